#include <gtest/gtest.h>

#include "classfile/listing.h"

#include "support/class_builder.h"
#include "support/loaded_class.h"

namespace {

using Bytes = std::vector<uint8_t>;

class SweepTest : public ClassTest {};

// An unreferenced Methodref Gone.vanish(J)V goes with its Class,
// NameAndType and Utf8 entries in one removeUnused, whether the pool lists
// the Methodref before or after what it names.
TEST_F(SweepTest, UnreferencedChainIsSweptWhateverThePoolOrder) {
  for (bool forward : {false, true}) {
    nameTable.reset();
    ClassBuilder b;
    b.thisClass = b.classRef("T");
    b.superClass = b.classRef("java/lang/Object");
    int methodref, classEntry, nameAndType, className, name, descriptor;
    if (forward) {
      // Methodref first: every index it holds points forward.
      methodref = 5;
      classEntry = 6;
      nameAndType = 7;
      className = 8;
      name = 9;
      descriptor = 10;
      ByteWriter w;
      EXPECT_EQ(b.rawEntry(w.u1(10).u2(classEntry).u2(nameAndType).bytes), methodref);
      EXPECT_EQ(b.classAt(className), classEntry);
      EXPECT_EQ(b.nameAndType(name, descriptor), nameAndType);
      EXPECT_EQ(b.utf8("Gone"), className);
      EXPECT_EQ(b.utf8("vanish"), name);
      EXPECT_EQ(b.utf8("(J)V"), descriptor);
    } else {
      className = b.utf8("Gone");
      classEntry = b.classAt(className);
      name = b.utf8("vanish");
      descriptor = b.utf8("(J)V");
      nameAndType = b.nameAndType(name, descriptor);
      methodref = b.memberRef(10, classEntry, nameAndType);
    }
    ClassFile* c = load(b.build());
    const size_t before = c->constants.count();
    c->removeUnused(Listing());
    for (int index : {methodref, classEntry, nameAndType, className, name, descriptor})
      EXPECT_EQ(c->constants.at(index)->tag, 0) << "entry " << index << (forward ? " (forward order)" : " (backward order)");
    EXPECT_EQ(c->constants.count(), before - 6);
    EXPECT_NE(c->thisClass->tag, 0);
  }
}

// Removal gives back exactly what reading counted, so a class processed
// with nothing removable keeps every entry, and a removed method's code,
// stack map and exceptions stop holding what only they used.
TEST_F(SweepTest, RemovedMethodGivesBackItsCodeAndStackMap) {
  ClassBuilder b;
  b.thisClass = b.classRef("T");
  b.superClass = b.classRef("java/lang/Object");
  const int code = b.utf8("Code");
  const int stackMapName = b.utf8("StackMapTable");
  const int onlyInFrames = b.classRef("OnlyInFrames");
  const int onlyInCode = b.string("only in code");
  const int name = b.utf8("unusedPrivate");
  const int descriptor = b.utf8("()V");
  // ldc "only in code"; pop; goto +3 (to return); return; with a frame
  // at offset 6 naming OnlyInFrames on the stack (same_locals_1_stack_item).
  ByteWriter frames;
  frames.u2(1).u1(64 + 6).u1(7).u2(onlyInFrames);
  const Bytes instructions = {18, static_cast<uint8_t>(onlyInCode), 87, 167, 0, 3, 177};
  b.methods = {{0x0002, name, descriptor,
                {{code, ClassBuilder::codeBody(instructions, {}, {{stackMapName, frames.bytes}})}}}};
  ClassFile* c = load(b.build());
  EXPECT_EQ(c->constants.at(onlyInFrames)->refCount, 1);
  EXPECT_EQ(c->constants.at(onlyInCode)->refCount, 1);
  EXPECT_EQ(c->constants.at(stackMapName)->refCount, 1);
  c->removeUnused(Listing());
  EXPECT_EQ(c->methods.count, 0);
  for (int index : {onlyInFrames, onlyInCode, stackMapName, code, name, descriptor})
    EXPECT_EQ(c->constants.at(index)->tag, 0) << "entry " << index;
}

}  // namespace
