#include "classfile/value_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classfile/class_file.h"
#include "classfile/name_table.h"
#include "support/class_builder.h"
#include "support/loaded_class.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One argument the walk reported, in words.
struct Seen {
  std::string call;  // name of the method called
  int position;
  std::string declaredClass;
  std::string value;  // "literal X", "type X", "parameter N", "array"; joined with " + "
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << seen.call << "#" << seen.position << " (" << seen.declaredClass << "): " << seen.value;
}

class Recorder : public ValueFlowObserver {
 public:
  void argument(const ConstantEntry& method, int position, std::string_view declaredClass,
                const FlowValue& value) override {
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : " + ") + part; };
    if (value.classLiteral) add("literal " + std::string(value.classLiteral->view()));
    if (value.type) add("type " + std::string(value.type->view()));
    if (value.parameter >= 0) add("parameter " + std::to_string(value.parameter));
    if (value.array >= 0) add("array");
    seen.push_back({std::string(method.memberName()->text()), position, std::string(declaredClass), text});
  }
  std::vector<Seen> seen;
};

class ValueFlowTest : public ClassTest {
 protected:
  // Pool indexes the code of a test names, in one class "p/Main".
  struct Pool {
    int book, author, string, objectClass, listFields, getClass, read, readPair, readLong, readArray, write, init;
  };

  // Loads p/Main with one method (static unless `instance`) of the given
  // descriptor whose code `code` makes from the pool; returns what the walk
  // of that code reported.
  std::vector<Seen> follow(const char* descriptor, Bytes (*code)(const Pool&), bool instance = false) {
    ClassBuilder b;
    b.thisClass = b.classRef("p/Main");
    b.superClass = b.classRef("java/lang/Object");
    Pool pool;
    pool.book = b.classRef("p/Book");
    pool.author = b.classRef("p/Author");
    pool.string = b.string("text");
    pool.objectClass = b.classRef("java/lang/Object");
    const int classClass = b.classRef("java/lang/Class");
    const int json = b.classRef("lib/Json");
    pool.listFields = b.methodref(classClass, "getDeclaredFields", "()[Ljava/lang/reflect/Field;");
    pool.getClass = b.methodref(pool.objectClass, "getClass", "()Ljava/lang/Class;");
    pool.read = b.methodref(json, "read", "(Ljava/lang/Class;)V");
    pool.readPair = b.methodref(json, "readPair", "(Ljava/lang/Class;Ljava/lang/String;)V");
    pool.readLong = b.methodref(json, "readLong", "(JLjava/lang/Class;)V");
    pool.readArray = b.methodref(json, "readArray", "([Ljava/lang/Class;)V");
    pool.write = b.methodref(json, "write", "(Ljava/lang/Object;)Lp/Author;");
    pool.init = b.methodref(pool.book, "<init>", "()V");
    b.methods = {{instance ? 0x0000 : 0x0008, b.utf8("probe"), b.utf8(descriptor),
                  {{b.utf8("Code"), ClassBuilder::codeBody(code(pool))}}}};
    // The classes the values name exist as texts; a run would load them.
    ClassFile* main = load(b.build(), "p/Main");
    Recorder recorder;
    for (Member* method : elementsOf<Member>(main->methods))
      followValues(*main, *method, *static_cast<Attribute*>(method->attributes.head()), recorder);
    return recorder.seen;
  }
};

using namespace bytecode;

TEST_F(ValueFlowTest, ClassLiteralStraightToACall) {
  EXPECT_EQ(follow("()V", [](const Pool& p) { return join({ldc(p.book), invokestatic(p.read), {0xB1}}); }),
            (std::vector<Seen>{{"read", 0, "java/lang/Class", "literal p/Book"}}));
}

TEST_F(ValueFlowTest, ThroughALocalVariable) {
  // ldc Book; astore_1; aload_1; invokestatic read
  EXPECT_EQ(follow("(I)V", [](const Pool& p) { return join({ldc(p.book), {0x4C, 0x2B}, invokestatic(p.read), {0xB1}}); }),
            (std::vector<Seen>{{"read", 0, "java/lang/Class", "literal p/Book"}}));
}

TEST_F(ValueFlowTest, PositionsCountArgumentsNotSlots) {
  // lconst_0; ldc Book; invokestatic readLong(J, Class): the long takes two slots.
  EXPECT_EQ(follow("()V", [](const Pool& p) { return join({{0x09}, ldc(p.book), invokestatic(p.readLong), {0xB1}}); }),
            (std::vector<Seen>{{"readLong", 1, "java/lang/Class", "literal p/Book"}}));
  // ldc "text"; ldc Book; swap; invokestatic readPair(Class, String)
  EXPECT_EQ(follow("()V", [](const Pool& p) {
              return join({ldc(p.string), ldc(p.book), {0x5F}, invokestatic(p.readPair), {0xB1}});
            }),
            (std::vector<Seen>{{"readPair", 0, "java/lang/Class", "literal p/Book"}}));
}

TEST_F(ValueFlowTest, ElementsOfAnArrayGoWithIt) {
  // iconst_2; anewarray Object; dup; iconst_0; ldc Book; aastore;
  // dup; iconst_1; ldc Author; aastore; invokestatic readArray
  EXPECT_EQ(follow("()V",
                   [](const Pool& p) {
                     return join({{0x05, 0xBD}, u2(p.objectClass), {0x59, 0x03}, ldc(p.book), {0x53, 0x59, 0x04},
                                  ldc(p.author), {0x53}, invokestatic(p.readArray), {0xB1}});
                   }),
            (std::vector<Seen>{{"readArray", 0, "java/lang/Class", "type java/lang/Object + array"},
                               {"readArray", 0, "java/lang/Class", "literal p/Book"},
                               {"readArray", 0, "java/lang/Class", "literal p/Author"}}));
}

TEST_F(ValueFlowTest, ParametersAndObjectsOfKnownTypes) {
  // A parameter handed on: aload_0; invokestatic read
  EXPECT_EQ(follow("(Ljava/lang/Class;)V", [](const Pool& p) { return join({{0x2A}, invokestatic(p.read), {0xB1}}); }),
            (std::vector<Seen>{{"read", 0, "java/lang/Class", "type java/lang/Class + parameter 0"}}));
  // new Book; dup; invokespecial <init>; invokestatic write; invokestatic
  // write again with what the first returned.
  EXPECT_EQ(follow("()V",
                   [](const Pool& p) {
                     return join({{0xBB}, u2(p.book), {0x59, 0xB7}, u2(p.init), invokestatic(p.write),
                                  invokestatic(p.write), {0x57, 0xB1}});
                   }),
            (std::vector<Seen>{{"<init>", -1, "p/Book", "type p/Book"},
                               {"write", 0, "java/lang/Object", "type p/Book"},
                               {"write", 0, "java/lang/Object", "type p/Author"}}));
}

TEST_F(ValueFlowTest, GetClassOfAValueIsItsClassLiteral) {
  // An instance method of p/Main with a p/Book parameter:
  // aload_1; invokevirtual getClass; invokevirtual getDeclaredFields; pop
  EXPECT_EQ(follow("(Lp/Book;)V",
                   [](const Pool& p) {
                     return join({{0x2B}, invokevirtual(p.getClass), invokevirtual(p.listFields), {0x57, 0xB1}});
                   },
                   true),
            (std::vector<Seen>{{"getClass", -1, "java/lang/Object", "type p/Book + parameter 0"},
                               {"getDeclaredFields", -1, "java/lang/Class", "literal p/Book + parameter 0"}}));
}

TEST_F(ValueFlowTest, ValuesFollowJumpsForward) {
  // iload_0; ifne +8 (to aload_1); ldc Book; astore_1; nop; nop;
  // aload_1; invokestatic read: the state at the join keeps what the path
  // that stored it knows.
  EXPECT_EQ(follow("(I)V",
                   [](const Pool& p) {
                     return join({{0x1A, 0x9A}, u2(8), ldc(p.book), {0x4C, 0x00, 0x00, 0x2B}, invokestatic(p.read), {0xB1}});
                   }),
            (std::vector<Seen>{{"read", 0, "java/lang/Class", "literal p/Book"}}));
  // cond ? Book.class : Author.class: iload_0; ifeq +9 (to ldc Author);
  // ldc Book; goto +6 (to invokestatic); ldc Author; invokestatic read.
  // Either may arrive: both are reported.
  EXPECT_EQ(follow("(I)V",
                   [](const Pool& p) {
                     return join({{0x1A, 0x99}, u2(9), ldc(p.book), {0xA7}, u2(6), ldc(p.author), invokestatic(p.read),
                                  {0xB1}});
                   }),
            (std::vector<Seen>{{"read", 0, "java/lang/Class", "literal p/Author + array"},
                               {"read", 0, "java/lang/Class", "literal p/Book"}}));
}

}  // namespace
