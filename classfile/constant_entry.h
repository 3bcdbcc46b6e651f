// One constant-pool entry of a loaded class.
//
// Entries are linked to what they name (`first`, `second`) instead of
// holding indexes, so the pool can lose entries and gain new ones and still
// be written with fresh numbers. Every entry takes 16 bytes: links are
// entry numbers in the constant store (constant_store.h). `refCount` counts the references that will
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
#include <type_traits>
#include <string_view>

#include "classfile/constant_store.h"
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
  ConstantEntry* first() const { return hasFirst() ? constantStore.entry(word[0]) : nullptr; }
  // The NameAndType of a member reference, Dynamic or InvokeDynamic, the
  // descriptor of a NameAndType. Null for other tags.
  ConstantEntry* second() const { return hasSecond() ? constantStore.entry(word[1]) : nullptr; }
  // Links by entry number (ConstantList::numberOf).
  void setFirst(uint32_t entryNumber) { word[0] = entryNumber; }
  void setSecond(uint32_t entryNumber) { word[1] = entryNumber; }

  // Utf8: the record of its text, which the entry shares. Null otherwise.
  NameRecord* nameRecord() const { return madeTag() == TagUtf8 ? &nameTable.record(word[0]) : nullptr; }
  void setText(const NameRecord* record) { word[0] = record->number; }
  // Utf8: the number of its name record; equal numbers, equal texts.
  uint32_t textNumber() const { return word[0]; }
  // Raw text: the bytes, kept by the constant store.
  void setRawText(uint32_t rawTextNumber, uint16_t length) {
    word[0] = rawTextNumber;
    word[1] = length;
  }
  // Integer, Float (4 bytes), Long, Double (8 bytes): the value as in the file.
  const uint8_t* value() const { return reinterpret_cast<const uint8_t*>(word); }
  uint8_t* value() { return reinterpret_cast<uint8_t*>(word); }

  // MethodHandle: the reference kind. Dynamic, InvokeDynamic: the bootstrap
  // method number. Written back unchanged.
  int rawOperand() const { return static_cast<int>(madeTag() == TagMethodHandle ? word[1] : word[0]); }

  // While the pool is read, before the links are resolved: the indexes as
  // read (the bootstrap method number of a Dynamic as its first).
  void setRead(uint16_t first, uint16_t second) {
    word[0] = first;
    word[1] = second;
  }
  int readFirst() const { return static_cast<int>(word[0]); }
  int readSecond() const { return static_cast<int>(word[1]); }

  // The text of a Utf8 or raw text entry, the value of a number; empty for
  // other tags.
  std::string_view text() const {
    if (madeTag() == TagUtf8) return nameTable.record(word[0]).view();
    switch (madeTag()) {
      case TagRawText:
        return {reinterpret_cast<const char*>(constantStore.rawText(word[0])), static_cast<size_t>(word[1])};
      case TagInteger:
      case TagFloat:
        return {reinterpret_cast<const char*>(value()), 4};
      case TagLong:
      case TagDouble:
        return {reinterpret_cast<const char*>(value()), 8};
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

  // What an entry links to or holds shares two words, chosen by the tag:
  // entry numbers, a name record's number, a raw text's number and length,
  // or the value of a number.
  uint32_t word[2] = {0, 0};
};

static_assert(sizeof(ConstantEntry) == 16, "a run holds millions of entries");
// The constant store hands out zeroed memory as empty entries.
static_assert(std::is_trivially_copyable_v<ConstantEntry> && std::is_trivially_destructible_v<ConstantEntry>);

inline ConstantEntry* ConstantStore::entry(uint32_t number) const {
  return chunks[number >> chunkBits].get() + (number & (chunkSize - 1));
}

inline bool isMemberRef(int tag) { return tag == TagFieldref || tag == TagMethodref || tag == TagInterfaceMethodref; }

// Bit for a tag in an accepted-tags mask.
constexpr uint32_t tagBit(int tag) { return 1u << tag; }

#endif
