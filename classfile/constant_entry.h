// One constant-pool entry of a loaded class.
//
// Entries are linked to what they name (`first`, `second`) instead of
// holding indexes, so the pool can lose entries and gain new ones and still
// be written with fresh numbers. `refCount` counts the references that will
// survive into the output; an entry whose count reaches zero is swept.
//
// Layouts after the tag byte (all big-endian):
//   1 Utf8                u2 length, bytes        2 (raw text)  u2 length, bytes
//   3 Integer, 4 Float    u4                      5 Long, 6 Double  u8, two slots
//   7 Class, 8 String     u2 -> Utf8              16 MethodType u2 -> Utf8
//   19 Module, 20 Package u2 -> Utf8
//   9 Fieldref, 10 Methodref, 11 InterfaceMethodref   u2 -> Class, u2 -> NameAndType
//   12 NameAndType        u2 -> Utf8 name, u2 -> Utf8 descriptor
//   15 MethodHandle       u1 reference kind, u2 -> Fieldref/Methodref/InterfaceMethodref
//   17 Dynamic, 18 InvokeDynamic   u2 bootstrap method number (not a pool index),
//                                  u2 -> NameAndType
#ifndef PARVELA_CLASSFILE_CONSTANT_ENTRY_H
#define PARVELA_CLASSFILE_CONSTANT_ENTRY_H

#include <cstdint>
#include <memory>
#include <string_view>

#include "classfile/cursor_list.h"

class NameRecord;

enum ConstantTag {
  TagUtf8 = 1,
  TagRawText = 2,
  TagInteger = 3,
  TagFloat = 4,
  TagLong = 5,
  TagDouble = 6,
  TagClass = 7,
  TagString = 8,
  TagFieldref = 9,
  TagMethodref = 10,
  TagInterfaceMethodref = 11,
  TagNameAndType = 12,
  TagMethodHandle = 15,
  TagMethodType = 16,
  TagDynamic = 17,
  TagInvokeDynamic = 18,
  TagModule = 19,
  TagPackage = 20,
};

class ConstantEntry : public ListElement {
 public:
  // Tags 1 to 6: the text or payload. A Utf8 entry read from a file points
  // at its NameRecord's text; every other payload is owned by `ownedBytes`.
  const uint8_t* bytes = nullptr;
  // Tags 7 to 20: the first index as read.
  int index1 = 0;
  // Tags 9 to 12, 15, 17, 18: the second index as read.
  int index2 = 0;
  // The entry's index in the written pool, set when the writer numbers it.
  int newIndex = 0;
  int length = 0;
  ConstantEntry* first = nullptr;
  ConstantEntry* second = nullptr;
  int refCount = 0;
  NameRecord* nameRecord = nullptr;
  int tag = 0;
  // MethodHandle: reference_kind. Dynamic, InvokeDynamic: the bootstrap
  // method number. Written back unchanged.
  int rawOperand = 0;
  // Fieldref/Methodref/InterfaceMethodref: a use of this entry counts as a
  // use of the member's name from outside the member's class, so it keeps
  // members of that name from being removed.
  bool crossClassUse = false;

  std::unique_ptr<uint8_t[]> ownedBytes;

  void addRef(int delta) { refCount += delta; }
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)}; }
  bool equalsText(std::string_view other) const { return text() == other; }
  bool sameText(const ConstantEntry& other) const { return text() == other.text(); }
  // For a member reference: the Utf8 entry of the member's name.
  ConstantEntry* memberName() const { return second->first; }
  // Slots the entry takes in the pool.
  int slots() const { return tag == TagLong || tag == TagDouble ? 2 : 1; }
};

bool isMemberRef(int tag);

// Bit for a tag in an accepted-tags mask.
constexpr uint32_t tagBit(int tag) { return 1u << tag; }

#endif
