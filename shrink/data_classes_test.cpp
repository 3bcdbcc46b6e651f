#include "shrink/data_classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/class_builder.h"
#include "support/loaded_class.h"

namespace {

using Bytes = std::vector<uint8_t>;

using namespace bytecode;

struct Field {
  const char* name;
  const char* descriptor;
  int flags = 0x0002;
  const char* signature = nullptr;
};

class DataClassTest : public ClassTest {
 protected:
  // Loads class `name` with its fields; `more` adds methods and attributes
  // with the builder's pool.
  void define(const std::string& name, const std::string& superclass, const std::vector<Field>& fields,
              const std::function<void(ClassBuilder&)>& more = {}, int classFlags = 0x0020) {
    ClassBuilder b;
    b.accessFlags = classFlags;
    b.thisClass = b.classRef(name);
    b.superClass = b.classRef(superclass);
    for (const Field& field : fields) {
      std::vector<ClassBuilder::AttributeBytes> attributes;
      if (field.signature) attributes.push_back({b.utf8("Signature"), u2(b.utf8(field.signature))});
      b.fields.push_back({field.flags, b.utf8(field.name), b.utf8(field.descriptor), attributes});
    }
    if (more) more(b);
    registry.append(load(b.build(), name));
  }
  // A static method "run" of the builder's class with the given code.
  static void method(ClassBuilder& b, const char* name, const char* descriptor, const Bytes& code) {
    b.methods.push_back({0x0008, b.utf8(name), b.utf8(descriptor), {{b.utf8("Code"), ClassBuilder::codeBody(code)}}});
  }
  // The names of the fields kept, as "Class.field", in registry order.
  std::vector<std::string> keptFields() {
    keepDataClassFields(registry);
    std::vector<std::string> kept;
    for (ClassFile* c : elementsOf<ClassFile>(registry))
      for (Member* field : elementsOf<Member>(c->fields))
        if (field->keptAsIs) kept.push_back(std::string(c->className()) + "." + std::string(field->name->text()));
    return kept;
  }
  // p/Book with a title, p/Note with a text: a data class and a bystander.
  void defineBookAndNote() {
    define("p/Book", "java/lang/Object", {{"title", "Ljava/lang/String;"}});
    define("p/Note", "java/lang/Object", {{"text", "Ljava/lang/String;"}});
  }
  // p/Main whose "run" hands p/Book.class to `owner`.`name`(Class).
  void handBookTo(const char* owner, const char* name) {
    define("p/Main", "java/lang/Object", {}, [&](ClassBuilder& b) {
      const int call = b.methodref(b.classRef(owner), name, "(Ljava/lang/Class;)Ljava/lang/Object;");
      method(b, "run", "()V", join({ldc(b.classRef("p/Book")), invokestatic(call), {0x57, 0xB1}}));
    });
  }

  CursorList registry;
};

using Kept = std::vector<std::string>;

// Where a class literal goes decides: a library keeps the class's fields,
// the platform (which reads no field by name) does not.
TEST_F(DataClassTest, ClassLiteralHandedToALibrary) {
  struct Case {
    const char* owner;
    const char* method;
    Kept kept;
  };
  const Case cases[] = {
      {"com/google/gson/Gson", "fromJson", {"p/Book.title"}},
      {"javax/persistence/EntityManager", "createQuery", {"p/Book.title"}},  // not the platform's
      {"java/util/EnumSet", "noneOf", {}},
      {"java/util/logging/Logger", "getLogger", {}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    registry.clear();
    defineBookAndNote();
    handBookTo(c.owner, c.method);
    EXPECT_EQ(keptFields(), c.kept) << c.owner;
  }
}

// From a data class, the classes it holds: field types, array elements, type
// arguments of field signatures, loaded subclasses and the loaded
// superclasses of all these (but not the superclasses' other subclasses).
// Static fields, enums and the platform keep nothing.
TEST_F(DataClassTest, WhatADataClassHoldsIsReached) {
  define("p/Person", "java/lang/Object", {{"fullName", "Ljava/lang/String;"}});
  define("p/Author", "p/Person", {{"born", "I"}});
  define("p/Editor", "p/Person", {{"desk", "I"}});
  define("p/Chapter", "java/lang/Object", {{"heading", "Ljava/lang/String;"}});
  define("p/Shelf", "java/lang/Object", {{"room", "I"}});
  define("p/Genre", "java/lang/Enum", {{"label", "Ljava/lang/String;"}, {"NOVEL", "Lp/Genre;", 0x4019}}, {}, 0x4030);
  define("p/Book", "java/lang/Object",
         {{"title", "Ljava/lang/String;"},
          {"author", "Lp/Author;"},
          {"chapters", "Ljava/util/List;", 0x0002, "Ljava/util/List<Lp/Chapter;>;"},
          {"shelves", "[[Lp/Shelf;"},
          {"genre", "Lp/Genre;"},
          {"COUNT", "I", 0x000A}});
  define("p/Hardback", "p/Book", {{"weight", "I"}});
  define("p/Note", "java/lang/Object", {{"text", "Ljava/lang/String;"}});
  handBookTo("com/google/gson/Gson", "fromJson");
  EXPECT_EQ(keptFields(), (Kept{"p/Person.fullName", "p/Author.born", "p/Chapter.heading", "p/Shelf.room",
                                "p/Book.title", "p/Book.author", "p/Book.chapters", "p/Book.shelves", "p/Book.genre",
                                "p/Hardback.weight"}));
}

// A helper of the program between the class literal and the library: found
// in a second round, since the caller comes first.
TEST_F(DataClassTest, LoadedHelperThatHandsItsParameterOn) {
  defineBookAndNote();
  define("p/Main", "java/lang/Object", {}, [](ClassBuilder& b) {
    const int load = b.methodref(b.classRef("p/Store"), "load", "(Ljava/lang/Class;)Ljava/lang/Object;");
    const int keep = b.methodref(b.classRef("p/Store"), "keep", "(Ljava/lang/Class;)Ljava/lang/Object;");
    method(b, "run", "()V",
           join({ldc(b.classRef("p/Book")), invokestatic(load), {0x57}, ldc(b.classRef("p/Note")), invokestatic(keep),
                 {0x57, 0xB1}}));
  });
  define("p/Store", "java/lang/Object", {}, [](ClassBuilder& b) {
    const int call = b.methodref(b.classRef("com/google/gson/Gson"), "fromJson", "(Ljava/lang/Class;)Ljava/lang/Object;");
    method(b, "load", "(Ljava/lang/Class;)Ljava/lang/Object;", join({{0x2A}, invokestatic(call), {0xB0}}));
  });
  EXPECT_EQ(keptFields(), (Kept{"p/Book.title"}));
}

// An object handed to a library's Object parameter keeps its class's
// fields; handed where the library wants its own type (a listener), not.
TEST_F(DataClassTest, ObjectsHandedToALibrary) {
  defineBookAndNote();
  define("p/Main", "java/lang/Object", {}, [](ClassBuilder& b) {
    const int gson = b.classRef("com/google/gson/Gson");
    const int toJson = b.methodref(gson, "toJson", "(Ljava/lang/Object;)Ljava/lang/String;");
    const int listen = b.methodref(gson, "listen", "(Lcom/google/gson/Listener;)V");
    method(b, "run", "(Lp/Book;Lp/Note;)V", join({{0x2A}, invokestatic(toJson), {0x57, 0x2B}, invokestatic(listen), {0xB1}}));
  });
  EXPECT_EQ(keptFields(), (Kept{"p/Book.title"}));
}

// The fields of a class whose fields the code lists itself.
TEST_F(DataClassTest, ClassLiteralWhoseFieldsAreListed) {
  defineBookAndNote();
  define("p/Main", "java/lang/Object", {}, [](ClassBuilder& b) {
    const int list = b.methodref(b.classRef("java/lang/Class"), "getDeclaredFields", "()[Ljava/lang/reflect/Field;");
    const int name = b.methodref(b.classRef("java/lang/Class"), "getName", "()Ljava/lang/String;");
    method(b, "run", "()V",
           join({ldc(b.classRef("p/Book")), {0xB6}, u2(list), {0x57}, ldc(b.classRef("p/Note")), {0xB6}, u2(name),
                 {0x57, 0xB1}}));
  });
  EXPECT_EQ(keptFields(), (Kept{"p/Book.title"}));
}

// new Token<List<Book>>() {}: the type arguments of a library superclass.
TEST_F(DataClassTest, TypeTokenArguments) {
  struct Case {
    const char* superclass;
    bool kept;
  };
  for (const Case c : {Case{"com/google/gson/reflect/TypeToken", true}, Case{"p/Base", false},
                       Case{"java/util/ArrayList", false}}) {
    TearDown();
    SetUp();
    registry.clear();
    defineBookAndNote();
    define("p/Base", "java/lang/Object", {});
    define("p/Main$1", c.superclass, {}, [&](ClassBuilder& b) {
      const std::string signature = "L" + std::string(c.superclass) + "<Ljava/util/List<Lp/Book;>;>;";
      b.attributes.push_back({b.utf8("Signature"), u2(b.utf8(signature))});
    });
    EXPECT_EQ(keptFields(), c.kept ? Kept{"p/Book.title"} : Kept{}) << c.superclass;
  }
}

// @Deserialize(as = Book.class) on a field of another class; the default
// of an annotation's element (Class<?> as() default Note.class) is a marker.
TEST_F(DataClassTest, ClassValueOfAnAnnotation) {
  defineBookAndNote();
  define("lib/Deserialize", "java/lang/Object", {}, [](ClassBuilder& b) {
    b.methods.push_back({0x0401, b.utf8("as"), b.utf8("()Ljava/lang/Class;"),
                         {{b.utf8("AnnotationDefault"), join({{'c'}, u2(b.utf8("Lp/Note;"))})}}});
  }, 0x2601);
  define("p/Holder", "java/lang/Object", {}, [](ClassBuilder& b) {
    // RuntimeVisibleAnnotations: one annotation, one pair as = class p/Book.
    const Bytes annotation = join({u2(1), u2(b.utf8("Llib/Deserialize;")), u2(1), u2(b.utf8("as")), {'c'},
                                   u2(b.utf8("Lp/Book;"))});
    b.fields.push_back({0x0002, b.utf8("value"), b.utf8("Ljava/lang/Object;"),
                        {{b.utf8("RuntimeVisibleAnnotations"), annotation}}});
  });
  EXPECT_EQ(keptFields(), (Kept{"p/Book.title", "p/Holder.value"}));  // the annotated field keeps itself
}

// A library processed with the program: its loaded methods count as a
// library's where some class of its package root reads fields by
// reflection, but not in the library's calls among its own classes.
TEST_F(DataClassTest, LibraryProcessedTogether) {
  for (bool reflects : {true, false}) {
    TearDown();
    SetUp();
    registry.clear();
    defineBookAndNote();
    define("com/lib/internal/Binder", "java/lang/Object", {{"cache", "Ljava/lang/Object;"}}, [&](ClassBuilder& b) {
      const int list = b.methodref(b.classRef("java/lang/Class"), reflects ? "getDeclaredFields" : "getName",
                                   "()[Ljava/lang/reflect/Field;");
      method(b, "bind", "(Ljava/lang/Class;)V", join({{0x2A, 0xB6}, u2(list), {0x57, 0xB1}}));
    });
    define("com/lib/Json", "java/lang/Object", {{"state", "I"}}, [](ClassBuilder& b) {
      const int read = b.methodref(b.classRef("com/lib/Json"), "read", "(Ljava/lang/Class;)Ljava/lang/Object;");
      method(b, "read", "(Ljava/lang/Class;)Ljava/lang/Object;", join({{0x01, 0xB0}}));
      method(b, "self", "()V", join({ldc(b.classRef("com/lib/Json")), invokestatic(read), {0x57, 0xB1}}));
    });
    handBookTo("com/lib/Json", "read");
    EXPECT_EQ(keptFields(), reflects ? Kept{"p/Book.title"} : Kept{}) << (reflects ? "reflects" : "does not reflect");
  }
}

}  // namespace
