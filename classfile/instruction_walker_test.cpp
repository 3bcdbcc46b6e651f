#include "classfile/instruction_walker.h"

#include <gtest/gtest.h>

#include "support/class_builder.h"
#include "support/loaded_class.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A class T with one method m whose code the test supplies. Constants that
// tests use as operands: a String (stringIndex), an Integer, a Class "Other",
// a Methodref through T itself and one through Other.
struct CodeClass {
  CodeClass() {
    thisName = b.utf8("T");
    b.thisClass = b.classAt(thisName);
    b.superClass = b.classRef("java/lang/Object");
    code = b.utf8("Code");
    stringIndex = b.string("text");
    integerIndex = b.integer(7);
    otherClass = b.classRef("Other");
    ownCall = b.methodref(b.thisClass, "m", "()V");
    foreignCall = b.methodref(otherClass, "helper", "()V");
    methodName = b.utf8("m");
    methodDescriptor = b.utf8("()V");
  }
  Bytes build(const Bytes& instructions, const std::vector<std::vector<int>>& handlers = {}) {
    b.methods = {{0x0002, methodName, methodDescriptor, {{code, ClassBuilder::codeBody(instructions, handlers)}}}};
    return b.build();
  }
  ClassBuilder b;
  int thisName, code, stringIndex, integerIndex, otherClass, ownCall, foreignCall, methodName, methodDescriptor;
};

class InstructionWalkerTest : public ClassTest {};

TEST_F(InstructionWalkerTest, SwitchPaddingDependsOnTheOffsetOfTheOpcode) {
  for (int offset : {0, 1, 2, 3, 6}) {
    for (int opcode : {OpTableswitch, OpLookupswitch}) {
      CodeClass c;
      ByteWriter w;
      for (int i = 0; i < offset; ++i) w.u1(0);  // nop
      w.u1(opcode);
      while (w.bytes.size() % 4 != 0) w.u1(0);  // padding up to a multiple of 4
      if (opcode == OpTableswitch)
        w.u4(0).u4(5).u4(5).u4(0);  // default, low = high = 5, one jump offset
      else
        w.u4(0).u4(1).u4(5).u4(0);  // default, one pair
      w.u1(19).u2(c.stringIndex);     // ldc_w right after the table
      w.u1(177);                      // return
      ClassFile* loaded = load(c.build(w.bytes));
      EXPECT_EQ(loaded->constants.at(c.stringIndex)->refCount, 1) << "opcode " << opcode << " at offset " << offset;
    }
  }
}

TEST_F(InstructionWalkerTest, InstructionLengthsAroundPoolOperands) {
  CodeClass c;
  ByteWriter w;
  w.u1(196).u1(132).u2(1).u2(100);               // wide iinc: 6 bytes
  w.u1(196).u1(21).u2(300);                       // wide iload: 4 bytes
  w.u1(185).u2(c.foreignCall).u1(1).u1(0);        // invokeinterface-shaped: 5 bytes
  w.u1(197).u2(c.otherClass).u1(2);               // multianewarray: 4 bytes
  w.u1(18).u1(c.integerIndex);                    // ldc: 2 bytes
  w.u1(19).u2(c.stringIndex);                     // ldc_w: 3 bytes
  w.u1(182).u2(c.ownCall);                        // invokevirtual
  w.u1(177);
  // invokeinterface needs an InterfaceMethodref: retag the foreign call.
  Bytes bytes = c.build(w.bytes);
  // Find "0a <other> <nat>" of the foreign call in the pool and make it 0x0b.
  for (size_t i = 0; i + 4 < bytes.size(); ++i)
    if (bytes[i] == 10 && getU2(&bytes[i + 1]) == c.otherClass) bytes[i] = 11;
  ClassFile* loaded = load(bytes);
  EXPECT_EQ(loaded->constants.at(c.integerIndex)->refCount, 1);
  EXPECT_EQ(loaded->constants.at(c.stringIndex)->refCount, 1);
  EXPECT_EQ(loaded->constants.at(c.foreignCall)->refCount, 1);
  EXPECT_EQ(loaded->constants.at(c.ownCall)->refCount, 1);
  // Other: named by its pool entry for the call and by multianewarray.
  EXPECT_EQ(loaded->constants.at(c.otherClass)->refCount, 2);
}

TEST_F(InstructionWalkerTest, CatchTypesAreCountedExceptZero) {
  CodeClass c;
  Bytes code = {0, 0, 177};
  ClassFile* loaded = load(c.build(code, {{0, 2, 2, c.otherClass}, {0, 2, 2, 0}}));
  EXPECT_EQ(loaded->constants.at(c.otherClass)->refCount, 2);  // the Methodref's class and the handler
}

TEST_F(InstructionWalkerTest, CrossClassUsesReachTheNameRecord) {
  CodeClass c;
  ByteWriter w;
  w.u1(183).u2(c.ownCall).u1(184).u2(c.foreignCall).u1(184).u2(c.foreignCall).u1(177);
  ClassFile* loaded = load(c.build(w.bytes));
  // T declares m, so its own call is not a use from outside.
  EXPECT_EQ(nameTable.lookup("m", false)->useCount, 0);
  EXPECT_EQ(nameTable.lookup("helper", false)->useCount, 2);

  // Counting the body down and up again restores every count.
  std::vector<int> before;
  loaded->constants.walk([&](ConstantEntry* entry) { before.push_back(entry->refCount); });
  Attribute* code = static_cast<Attribute*>(static_cast<Member*>(loaded->methods.head())->attributes.head());
  loaded->countAttribute(*code, -1);
  EXPECT_EQ(nameTable.lookup("helper", false)->useCount, 0);
  EXPECT_EQ(loaded->constants.at(c.foreignCall)->refCount, 0);
  loaded->countAttribute(*code, 1);
  std::vector<int> after;
  loaded->constants.walk([&](ConstantEntry* entry) { after.push_back(entry->refCount); });
  EXPECT_EQ(before, after);
  EXPECT_EQ(nameTable.lookup("helper", false)->useCount, 2);
}

TEST_F(InstructionWalkerTest, RemapRewritesOnlyIndexBytes) {
  CodeClass c;
  ByteWriter w;
  w.u1(16).u1(c.stringIndex);   // bipush: an operand that merely equals an index
  w.u1(18).u1(c.stringIndex);   // ldc
  w.u1(19).u2(c.integerIndex);  // ldc_w
  w.u1(177);
  ClassFile* loaded = load(c.build(w.bytes));
  // Give every entry a new index far from its old one.
  int next = 200;
  loaded->constants.walk([&](ConstantEntry* entry) { entry->newIndex = static_cast<uint16_t>(next++); });
  Attribute* attribute = static_cast<Attribute*>(static_cast<Member*>(loaded->methods.head())->attributes.head());
  loaded->remapAttribute(*attribute);
  const uint8_t* code = attribute->body + 8;  // after max_stack, max_locals, code_length
  EXPECT_EQ(code[1], c.stringIndex);
  EXPECT_EQ(code[3], loaded->constants.at(c.stringIndex)->newIndex & 0xFF);
  EXPECT_EQ(getU2(&code[5]), loaded->constants.at(c.integerIndex)->newIndex);
  EXPECT_EQ(code[7], 177);
}

TEST_F(InstructionWalkerTest, MalformedCodeIsRejected) {
  struct Case {
    const char* what;
    Bytes code;
    std::string message;
  };
  CodeClass probe;
  const int string = probe.stringIndex;
  const Case cases[] = {
      {"operand past the end", {19, 0}, "instruction runs past the end of the code: T.class"},
      {"wide past the end", {196}, "instruction runs past the end of the code: T.class"},
      {"switch past the end", {170, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "switch table runs past the end of the code: T.class"},
      {"switch high below low", {170, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 1}, "switch table with high below low: T.class"},
      {"index zero", {18, 0, 177}, "instruction names constant 0, outside the pool: T.class"},
      {"index past the pool", {19, 0x7F, 0xFF, 177}, "instruction names constant 32767, outside the pool: T.class"},
      {"wrong kind", {187, 0, static_cast<uint8_t>(string), 177}, "instruction names constant " + std::to_string(string) + " of the wrong kind (tag 8): T.class"},
  };
  for (const Case& c : cases) {
    nameTable.reset();
    CodeClass fresh;
    EXPECT_EQ(loadError(fresh.build(c.code)), c.message) << c.what;
  }
}

}  // namespace
