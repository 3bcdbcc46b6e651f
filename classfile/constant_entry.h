// One constant-pool entry of a loaded class.
//
// Entries are linked to what they name (`first`, `second`) instead of
// holding indexes, so the pool can lose entries and gain new ones and still
// be written with fresh numbers. Every entry takes 24 bytes. `refCount` counts the references that will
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
#include <string_view>

#include "classfile/name_table.h"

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

class ConstantEntry {
 public:
  // 0 in the unused second slot of an 8-byte constant and once the entry has
  // been swept from the pool. A swept entry keeps its links and its text:
  // a renamed member's old name is still compared after it is swept.
  uint8_t tag = 0;
  void setTag(int value) {
    tag = static_cast<uint8_t>(value);
    madeAs = static_cast<uint8_t>((madeAs & crossClassBit) | value);
  }

 private:
  // The tag the entry was read or made with, which sweeping leaves alone,
  // and the cross-class bit. Declared here to share the first word.
  uint8_t madeAs = 0;

 public:
  // The entry's index in the written pool, set when the writer numbers it.
  uint16_t newIndex = 0;
  int32_t refCount = 0;

  void addRef(int delta) { refCount += delta; }

  // Fieldref/Methodref/InterfaceMethodref: a use of this entry counts as a
  // use of the member's name from outside the member's class, so it keeps
  // members of that name from being removed.
  bool crossClassUse() const { return (madeAs & crossClassBit) != 0; }
  void setCrossClassUse(bool value) {
    madeAs = static_cast<uint8_t>(value ? madeAs | crossClassBit : madeAs & ~crossClassBit);
  }

  // The entry named first: the Utf8 of a Class, String, MethodType, Module
  // or Package, the Class of a member reference, the name of a NameAndType,
  // the member reference of a MethodHandle. Null for other tags.
  ConstantEntry* first() const { return hasFirst() ? a.entry : nullptr; }
  // The NameAndType of a member reference, Dynamic or InvokeDynamic, the
  // descriptor of a NameAndType. Null for other tags.
  ConstantEntry* second() const { return hasSecond() ? b.entry : nullptr; }
  void setFirst(ConstantEntry* entry) { a.entry = entry; }
  void setSecond(ConstantEntry* entry) { b.entry = entry; }

  // Utf8: the record of its text, which the entry shares. Null otherwise.
  NameRecord* nameRecord() const { return madeTag() == TagUtf8 ? a.record : nullptr; }
  void setText(NameRecord* record) { a.record = record; }
  // Raw text: the bytes, owned by the class.
  void setRawText(const uint8_t* bytes, uint16_t length) {
    a.bytes = bytes;
    b.number = length;
  }
  // Integer, Float (4 bytes), Long, Double (8 bytes): the value as in the file.
  const uint8_t* value() const { return a.value; }
  uint8_t* value() { return a.value; }

  // MethodHandle: the reference kind. Dynamic, InvokeDynamic: the bootstrap
  // method number. Written back unchanged.
  int rawOperand() const { return static_cast<int>(madeTag() == TagMethodHandle ? b.number : a.number); }

  // While the pool is read, before the links are resolved: the indexes as
  // read (the bootstrap method number of a Dynamic as its first).
  void setRead(uint16_t first, uint16_t second) {
    a.number = first;
    b.number = second;
  }
  int readFirst() const { return static_cast<int>(a.number); }
  int readSecond() const { return static_cast<int>(b.number); }

  // The text of a Utf8 or raw text entry, the value of a number; empty for
  // other tags.
  std::string_view text() const {
    if (madeTag() == TagUtf8) return a.record->view();
    switch (madeTag()) {
      case TagRawText:
        return {reinterpret_cast<const char*>(a.bytes), static_cast<size_t>(b.number)};
      case TagInteger:
      case TagFloat:
        return {reinterpret_cast<const char*>(a.value), 4};
      case TagLong:
      case TagDouble:
        return {reinterpret_cast<const char*>(a.value), 8};
      default:
        return {};
    }
  }
  bool equalsText(std::string_view other) const { return text() == other; }
  bool sameText(const ConstantEntry& other) const { return text() == other.text(); }
  // For a member reference: the Utf8 entry of the member's name.
  ConstantEntry* memberName() const { return second()->first(); }
  // Slots the entry takes in the pool.
  int slots() const { return madeTag() == TagLong || madeTag() == TagDouble ? 2 : 1; }

 private:
  static constexpr uint8_t crossClassBit = 0x80;
  int madeTag() const { return madeAs & ~crossClassBit; }
  bool hasFirst() const { return (tagBitsWithFirst >> madeTag() & 1) != 0; }
  bool hasSecond() const { return (tagBitsWithSecond >> madeTag() & 1) != 0; }
  static constexpr uint32_t tagBitsWithFirst = 1u << TagClass | 1u << TagString | 1u << TagFieldref |
                                               1u << TagMethodref | 1u << TagInterfaceMethodref |
                                               1u << TagNameAndType | 1u << TagMethodHandle |
                                               1u << TagMethodType | 1u << TagModule | 1u << TagPackage;
  static constexpr uint32_t tagBitsWithSecond = 1u << TagFieldref | 1u << TagMethodref |
                                                1u << TagInterfaceMethodref | 1u << TagNameAndType |
                                                1u << TagDynamic | 1u << TagInvokeDynamic;

  // A run over a large program holds millions of entries, so what an entry
  // links to or holds shares two words, chosen by the tag.
  union Word {
    ConstantEntry* entry;
    NameRecord* record;
    const uint8_t* bytes;
    uint8_t value[8];
    uint64_t number;
  };
  Word a{.number = 0};
  Word b{.number = 0};
};

static_assert(sizeof(ConstantEntry) <= 24, "a run holds millions of entries");

bool isMemberRef(int tag);

// Bit for a tag in an accepted-tags mask.
constexpr uint32_t tagBit(int tag) { return 1u << tag; }

#endif
