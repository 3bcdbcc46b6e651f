#include <gtest/gtest.h>

#include "support/class_builder.h"
#include "support/loaded_class.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ClassReaderTest : public ClassTest {
 protected:
  void TearDown() override {
    finalMode = 0;
    ClassTest::TearDown();
  }
};

// What reading records for a method, by its access flags, its class's
// flags and the mode: whether its name is pinned for methods, how many keep
// reasons the name gets, and whether its Exceptions attribute stays.
TEST_F(ClassReaderTest, KeepReasonsAndExceptionsFollowAccessAndMode) {
  struct Case {
    const char* what;
    int classFlags;
    int methodFlags;
    int finalMode;
    int pinned;
    int useCount;
    bool keepsExceptions;
  };
  const Case cases[] = {
      {"public method", 0x0021, 0x0001, 0, 1, 0, true},
      {"protected method", 0x0021, 0x0004, 0, 1, 0, true},
      {"protected method, final mode", 0x0021, 0x0004, 1, 0, 0, false},
      {"protected abstract, final mode", 0x0421, 0x0404, 1, 0, 1, false},
      {"public abstract", 0x0421, 0x0401, 0, 1, 0, true},
      {"package-private abstract", 0x0421, 0x0400, 0, 0, 1, true},
      {"package-private in abstract class", 0x0421, 0x0000, 0, 0, 1, true},
      {"private in abstract class", 0x0421, 0x0002, 0, 0, 0, true},
      {"private in concrete class", 0x0021, 0x0002, 0, 0, 0, false},
      {"package-private native", 0x0021, 0x0100, 0, 1, 0, true},  // a native class keeps its method names
      {"package-private in interface", 0x0601, 0x0000, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    nameTable.reset();
    finalMode = c.finalMode;
    ClassBuilder b;
    b.accessFlags = c.classFlags;
    b.thisClass = b.classRef("T");
    b.superClass = b.classRef("java/lang/Object");
    const int exceptions = b.utf8("Exceptions");
    const int thrown = b.classRef("java/io/IOException");
    ByteWriter body;
    body.u2(1).u2(thrown);
    b.methods = {{c.methodFlags, b.utf8("probe"), b.utf8("()V"), {{exceptions, body.bytes}}}};
    ClassFile* loaded = load(b.build());
    const NameRecord* record = nameTable.lookup("probe", false);
    EXPECT_EQ(record->pinned, c.pinned ? pinsMethods : 0) << c.what;
    EXPECT_EQ(record->useCount, c.useCount) << c.what;
    const auto* method = static_cast<Member*>(loaded->methods.head());
    EXPECT_EQ(method->attributes.count, c.keepsExceptions ? 1 : 0) << c.what;
    // A dropped Exceptions attribute counts nothing it names.
    EXPECT_EQ(loaded->constants.at(thrown)->refCount, c.keepsExceptions ? 1 : 0) << c.what;
  }
}

TEST_F(ClassReaderTest, SharedNameEntryOfAFieldAndAMethodIsPinned) {
  for (bool shared : {true, false}) {
    nameTable.reset();
    ClassBuilder b;
    b.thisClass = b.classRef("T");
    b.superClass = b.classRef("java/lang/Object");
    const int fieldName = b.utf8("level");
    const int methodName = shared ? fieldName : b.utf8("level");
    b.fields = {{0x0002, fieldName, b.utf8("I"), {}}};
    b.methods = {{0x0002, methodName, b.utf8("()I"), {}}};
    load(b.build());
    EXPECT_EQ(nameTable.lookup("level", false)->pinned, shared ? pinsBoth : 0) << (shared ? "one entry" : "two entries");
  }
}

// A class with a native method keeps its method names; the pin is on the
// names, so overrides in other classes keep them too. Fields are renamed.
TEST_F(ClassReaderTest, NativeClassPinsItsMethodNamesOnly) {
  for (bool native : {true, false}) {
    nameTable.reset();
    ClassBuilder b;
    b.thisClass = b.classRef("T");
    b.superClass = b.classRef("java/lang/Object");
    b.fields = {{0x0002, b.utf8("state"), b.utf8("I"), {}}};
    b.methods = {{0x0000, b.utf8("describe"), b.utf8("()V"), {}},
                 {native ? 0x0102 : 0x0002, b.utf8("poke"), b.utf8("()V"), {}}};
    load(b.build());
    const char* what = native ? "native class" : "plain class";
    EXPECT_EQ(nameTable.lookup("describe", false)->pinned, native ? pinsMethods : 0) << what;
    EXPECT_EQ(nameTable.lookup("poke", false)->pinned, native ? pinsMethods : 0) << what;
    EXPECT_FALSE(nameTable.lookup("state", false)->pinned) << what;
  }
}

// A type annotation may point into the throws clause, so a method whose
// type annotations stay keeps its Exceptions attribute, in final mode too.
TEST_F(ClassReaderTest, TypeAnnotationsKeepTheThrowsClause) {
  struct Case {
    const char* what;
    bool typeAnnotations;
    bool keepReflection;
    bool exceptionsKept;
  };
  const Case cases[] = {
      {"type annotations kept", true, true, true},
      {"type annotations stripped", true, false, false},
      {"no type annotations", false, true, false},
  };
  for (const Case& c : cases) {
    nameTable.reset();
    finalMode = true;
    keepsReflectionData = c.keepReflection;
    ClassBuilder b;
    b.thisClass = b.classRef("T");
    b.superClass = b.classRef("java/lang/Object");
    const int thrown = b.classRef("java/io/IOException");
    // @A on the first type of the throws clause: target 0x17, index 0, empty path.
    const Bytes onThrows = ByteWriter().u2(1).u1(0x17).u2(0).u1(0).u2(b.utf8("LA;")).u2(0).bytes;
    std::vector<ClassBuilder::AttributeBytes> attributes = {{b.utf8("Exceptions"), ByteWriter().u2(1).u2(thrown).bytes}};
    if (c.typeAnnotations) attributes.push_back({b.utf8("RuntimeVisibleTypeAnnotations"), onThrows});
    b.methods = {{0x0002, b.utf8("probe"), b.utf8("()V"), attributes}};
    ClassFile* loaded = load(b.build());
    int exceptions = 0;
    for (Attribute* a : elementsOf<Attribute>(static_cast<Member*>(loaded->methods.head())->attributes))
      if (a->kind == AttributeKind::Exceptions) ++exceptions;
    EXPECT_EQ(exceptions, c.exceptionsKept ? 1 : 0) << c.what;
    EXPECT_EQ(loaded->constants.at(thrown)->refCount, c.exceptionsKept ? 1 : 0) << c.what;
  }
}

// A member carrying a runtime-visible annotation (on itself or a parameter)
// keeps its name and place, also when the annotations are stripped: a
// method by its name (overrides keep it too), a field alone. Annotations
// that only tools read (nullness, Deprecated) keep nothing.
TEST_F(ClassReaderTest, AnnotatedMemberKeepsItsName) {
  struct Case {
    const char* what;
    const char* attribute;
    AttributeOwner owner;
    std::vector<std::string> annotations;  // types, as descriptors; empty: a body with none
    bool kept;
  };
  const Case cases[] = {
      {"annotated field", "RuntimeVisibleAnnotations", AttributeOwner::Field, {"Lorm/Column;"}, true},
      {"annotated method", "RuntimeVisibleAnnotations", AttributeOwner::Method, {"Lorg/junit/Test;"}, true},
      {"annotated parameter", "RuntimeVisibleParameterAnnotations", AttributeOwner::Method, {"Lweb/Param;"}, true},
      {"empty annotation table", "RuntimeVisibleAnnotations", AttributeOwner::Method, {}, false},
      {"nullness only", "RuntimeVisibleAnnotations", AttributeOwner::Field, {"Ljavax/annotation/CheckForNull;"}, false},
      {"nullness on a parameter", "RuntimeVisibleParameterAnnotations", AttributeOwner::Method,
       {"Lorg/checkerframework/checker/nullness/qual/Nullable;"}, false},
      {"deprecated and mapped", "RuntimeVisibleAnnotations", AttributeOwner::Method,
       {"Ljava/lang/Deprecated;", "Lorm/Column;"}, true},
      {"type annotation", "RuntimeVisibleTypeAnnotations", AttributeOwner::Field, {}, false},
      {"invisible annotation", "RuntimeInvisibleAnnotations", AttributeOwner::Method, {"Lorm/Column;"}, false},
  };
  for (const Case& c : cases) {
    for (bool strip : {false, true}) {
      nameTable.reset();
      keepsReflectionData = !strip;
      ClassBuilder b;
      b.thisClass = b.classRef("T");
      b.superClass = b.classRef("java/lang/Object");
      const bool isField = c.owner == AttributeOwner::Field;
      const int descriptor = b.utf8(isField ? "I" : "()I");
      ByteWriter body;
      if (std::string_view(c.attribute) == "RuntimeVisibleParameterAnnotations") body.u1(1);
      body.u2(static_cast<int>(c.annotations.size()));
      for (const std::string& type : c.annotations) body.u2(b.utf8(type)).u2(0);
      const ClassBuilder::MemberBytes member = {0x0002, b.utf8("probe"), descriptor, {{b.utf8(c.attribute), body.bytes}}};
      (isField ? b.fields : b.methods) = {member};
      ClassFile* loaded = load(b.build());
      const NameRecord* record = nameTable.lookup("probe", false);
      const auto* probe = static_cast<Member*>((isField ? loaded->fields : loaded->methods).head());
      const std::string what = std::string(c.what) + (strip ? ", stripped" : "");
      EXPECT_EQ(probe->keptAsIs, c.kept && isField) << what;
      EXPECT_EQ(record->pinned, c.kept && !isField ? pinsMethods : 0) << what;
      EXPECT_EQ(record->useCount, c.kept && !isField ? 1 : 0) << what;
    }
  }
}

// A name that is the text of a string constant of any class keeps every
// member of that name, here one in another class.
TEST_F(ClassReaderTest, StringConstantKeepsMembersOfItsText) {
  ClassBuilder lookup;
  lookup.thisClass = lookup.classRef("Lookup");
  lookup.superClass = lookup.classRef("java/lang/Object");
  lookup.string("hits");
  load(lookup.build(), "Lookup");
  ClassBuilder holder;
  holder.thisClass = holder.classRef("Holder");
  holder.superClass = holder.classRef("java/lang/Object");
  holder.fields = {{0x0042, holder.utf8("hits"), holder.utf8("I"), {}}, {0x0002, holder.utf8("misses"), holder.utf8("I"), {}}};
  load(holder.build(), "Holder");
  EXPECT_TRUE(nameTable.lookup("hits", false)->pinned);
  EXPECT_EQ(nameTable.lookup("hits", false)->useCount, 1);
  EXPECT_FALSE(nameTable.lookup("misses", false)->pinned);
  EXPECT_EQ(nameTable.lookup("misses", false)->useCount, 0);
}

// A reference through the class's own entry is a use from another class
// unless the class itself declares a member of that kind, name and
// descriptor: otherwise it reaches an inherited member.
TEST_F(ClassReaderTest, OwnEntryReferenceToAnUndeclaredMemberIsACrossClassUse) {
  struct Case {
    const char* what;
    int tag;
    const char* name;
    const char* descriptor;
    bool crossClass;
  };
  const Case cases[] = {
      {"declared method", 10, "helper", "(I)Ljava/lang/String;", false},
      {"overload of a declared method", 10, "helper", "()Ljava/lang/String;", true},
      {"method of another name", 10, "other", "(I)Ljava/lang/String;", true},
      {"declared field", 9, "level", "I", false},
      {"field of another type", 9, "level", "J", true},
      {"field named like a declared method", 9, "helper", "(I)Ljava/lang/String;", true},
  };
  for (const Case& c : cases) {
    nameTable.reset();
    ClassBuilder b;
    b.thisClass = b.classRef("Sub");
    b.superClass = b.classRef("Base");
    const int reference = b.memberRef(c.tag, b.thisClass, b.nameAndType(b.utf8(c.name), b.utf8(c.descriptor)));
    const int foreign = b.memberRef(c.tag, b.superClass, b.nameAndType(b.utf8(c.name), b.utf8(c.descriptor)));
    b.fields = {{0x0002, b.utf8("level"), b.utf8("I"), {}}};
    b.methods = {{0x0002, b.utf8("helper"), b.utf8("(I)Ljava/lang/String;"), {}}};
    ClassFile* loaded = load(b.build());
    EXPECT_EQ(loaded->constants.at(reference)->crossClassUse(), c.crossClass) << c.what;
    EXPECT_TRUE(loaded->constants.at(foreign)->crossClassUse()) << c.what;
  }
}

// Debugging attributes go; inside Code only StackMapTable stays; SourceFile
// is made to name the class itself, so the source file's name is left
// unreferenced.
TEST_F(ClassReaderTest, DropsWhatIsNotKeptAndShortensCode) {
  ClassBuilder b;
  const int className = b.utf8("p/q/Foo");
  b.thisClass = b.classAt(className);
  b.superClass = b.classRef("java/lang/Object");
  const int code = b.utf8("Code");
  const int lines = b.utf8("LineNumberTable");
  const int stackMap = b.utf8("StackMapTable");
  const int sourceFile = b.utf8("SourceFile");
  const int sourceName = b.utf8("Foo.java");
  const int invisible = b.utf8("RuntimeInvisibleAnnotations");
  const Bytes lineTable = {0, 1, 0, 0, 0, 7};
  const Bytes frames = {0, 1, 3};  // one same_frame at offset 3
  const Bytes instructions = {167, 0, 3, 177};  // goto +3; return
  b.methods = {{0x0001, b.utf8("run"), b.utf8("()V"),
                {{code, ClassBuilder::codeBody(instructions, {}, {{lines, lineTable}, {stackMap, frames}})},
                 {invisible, {0, 0}}}}};
  ByteWriter source;
  source.u2(sourceName);
  b.attributes = {{sourceFile, source.bytes}, {invisible, {0, 0}}};
  ClassFile* c = load(b.build());

  const auto* method = static_cast<Member*>(c->methods.head());
  ASSERT_EQ(method->attributes.count, 1);
  const auto* kept = static_cast<Attribute*>(method->attributes.head());
  // 12 + code + handlers, then the StackMapTable: name, length, body.
  EXPECT_EQ(kept->length, 12u + instructions.size() + 6 + frames.size());
  EXPECT_EQ(getU2(kept->body + 8 + instructions.size() + 2), 1);  // nested attributes_count
  EXPECT_EQ(c->constants.at(stackMap)->refCount, 1);
  EXPECT_EQ(c->constants.at(lines)->refCount, 0);
  EXPECT_EQ(c->constants.at(invisible)->refCount, 0);

  ASSERT_EQ(c->attributes.count, 1);
  EXPECT_EQ(getU2(static_cast<Attribute*>(c->attributes.head())->body), className);
  EXPECT_EQ(c->constants.at(sourceName)->refCount, 0);
}

// The reflection data stays by default, each index counted, and goes with
// everything it alone named when the run strips it. Inside Record only the
// components' own reflection data is kept.
TEST_F(ClassReaderTest, ReflectionDataStaysCountedUnlessStripped) {
  for (bool keep : {true, false}) {
    nameTable.reset();
    keepsReflectionData = keep;
    ClassBuilder b;
    b.thisClass = b.classRef("p/Outer$1Local");
    b.superClass = b.classRef("java/lang/Record");
    const int outer = b.classRef("p/Outer");
    const int enclosing = b.nameAndType(b.utf8("localIn"), b.utf8("(I)V"));
    const int simpleName = b.utf8("Local");
    const int signatureName = b.utf8("Signature");
    const int genericType = b.utf8("Ljava/util/List<TT;>;");
    const int componentType = b.utf8("Ljava/util/List<Ljava/lang/String;>;");
    const int annotationsName = b.utf8("RuntimeVisibleAnnotations");
    const int annotationType = b.utf8("Lp/Tag;");
    const int element = b.utf8("value");
    const int elementValue = b.integer(42);
    const int invisibleName = b.utf8("RuntimeInvisibleAnnotations");
    const int invisibleType = b.utf8("Lp/Hidden;");
    const int parameterName = b.utf8("count");
    const int recordName = b.utf8("Record");
    const int component = b.utf8("items");
    const int componentDescriptor = b.utf8("Ljava/util/List;");
    const int innerName = b.utf8("InnerClasses");
    const int enclosingName = b.utf8("EnclosingMethod");
    const int parametersName = b.utf8("MethodParameters");
    // One annotation @p.Tag(value = 42).
    const Bytes annotation = ByteWriter().u2(1).u2(annotationType).u2(1).u2(element).u1('I').u2(elementValue).bytes;
    const Bytes invisibleAnnotation = ByteWriter().u2(1).u2(invisibleType).u2(0).bytes;
    // Component items with a Signature, the annotation and an invisible one.
    ByteWriter record;
    record.u2(1).u2(component).u2(componentDescriptor).u2(3);
    record.u2(signatureName).u4(2).u2(componentType);
    record.u2(invisibleName).u4(static_cast<uint32_t>(invisibleAnnotation.size())).raw(invisibleAnnotation);
    record.u2(annotationsName).u4(static_cast<uint32_t>(annotation.size())).raw(annotation);
    b.methods = {{0x0001, b.utf8("run"), b.utf8("(I)V"),
                  {{parametersName, ByteWriter().u1(1).u2(parameterName).u2(0).bytes},
                   {annotationsName, annotation}}}};
    b.attributes = {{signatureName, ByteWriter().u2(genericType).bytes},
                    {innerName, ByteWriter().u2(1).u2(b.thisClass).u2(0).u2(simpleName).u2(0).bytes},
                    {enclosingName, ByteWriter().u2(outer).u2(enclosing).bytes},
                    {recordName, record.bytes}};
    ClassFile* c = load(b.build());
    const char* what = keep ? "kept" : "stripped";
    EXPECT_EQ(c->attributes.count, keep ? 4 : 1) << what;
    EXPECT_EQ(static_cast<Member*>(c->methods.head())->attributes.count, keep ? 2 : 0) << what;
    for (int index : {genericType, simpleName, outer, enclosing, parameterName, componentType})
      EXPECT_EQ(c->constants.at(index)->refCount, keep ? 1 : 0) << what << ", entry " << index;
    // The method's and the component's annotation share their entries.
    for (int index : {annotationsName, annotationType, element, elementValue})
      EXPECT_EQ(c->constants.at(index)->refCount, keep ? 2 : 0) << what << ", entry " << index;
    EXPECT_EQ(c->constants.at(invisibleType)->refCount, 0) << what;
    // Reflection finds the enclosing method by name: members of that name stay.
    EXPECT_EQ(nameTable.lookup("localIn", false)->useCount, keep ? 1 : 0) << what;
    EXPECT_EQ(c->constants.at(invisibleName)->refCount, 0) << what;

    // The Record body keeps each component's kept attributes, counted.
    Attribute* kept = nullptr;
    for (Attribute* a : elementsOf<Attribute>(c->attributes))
      if (a->kind == AttributeKind::Record) kept = a;
    ASSERT_NE(kept, nullptr) << what;
    ByteWriter expected;
    expected.u2(1).u2(component).u2(componentDescriptor);
    if (keep) {
      expected.u2(2).u2(signatureName).u4(2).u2(componentType);
      expected.u2(annotationsName).u4(static_cast<uint32_t>(annotation.size())).raw(annotation);
    } else {
      expected.u2(0);
    }
    EXPECT_EQ(std::vector<uint8_t>(kept->body, kept->body + kept->length), expected.bytes) << what;
    EXPECT_EQ(kept->length, expected.bytes.size()) << what;
  }
}

}  // namespace
