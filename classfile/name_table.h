// The run-wide table of every Utf8 text read from any class file.
//
// One NameRecord per distinct text: what the tool learns about a name
// (which loaded class bears it, why members of that name must stay, whether
// they may be renamed, the short name that replaces it) is shared by every
// class that declares or references the same text. Records and their texts
// stay at fixed addresses for the whole run: Utf8 entries of every class
// point into them.
//
// Every Utf8 entry of every class passes through one lookup, a million and
// more per run over a large program, so the index is an open-addressing
// table of 8-byte slots (32 bits of the text's hash, 32-bit record number)
// probed linearly: a lookup touches one or two cache lines of slots and then
// the one record it finds. Records are kept in blocks and texts in a byte
// arena, so adding a name allocates nothing in the common case.
#ifndef PARVELA_CLASSFILE_NAME_TABLE_H
#define PARVELA_CLASSFILE_NAME_TABLE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class ClassFile;

class NameRecord {
 public:
  NameRecord(const char* text, uint32_t length, uint32_t number) : text(text), length(length), number(number) {}

  // The loaded class whose own class name is this text, or null.
  ClassFile* definingClass = nullptr;
  // NUL-terminated; `length` bytes before the terminator (a malformed file
  // may hold zero bytes inside a text, so the length is what counts).
  const char* text;
  // The record of the generated replacement, null until the first member of
  // this name is renamed; never changed after that.
  NameRecord* newName = nullptr;
  uint32_t length;
  // Reasons to keep members of this name; non-zero means never removed.
  int useCount = 0;
  // The record's number in its table (NameTable::record).
  uint32_t number;
  // The kinds of member of this name that never receive a new name: bit 1
  // fields, bit 2 methods (pinsFields, pinsMethods of keep_rules.h).
  uint8_t pinned = 0;
  // Some loaded class declares or references a field, or a method, of this
  // name: a generated name may serve one field text and one method text.
  bool namesField = false;
  bool namesMethod = false;
  // A generated name: the kinds of member it was handed out for (bit 1
  // fields, bit 2 methods); 0 for a text read from a class.
  uint8_t handedOutAs = 0;

  std::string_view view() const { return {text, length}; }
};

class NameTable {
 public:
  NameTable() = default;
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;
  ~NameTable() { reset(); }

  // Returns the record of `text`. When absent and `insert` is set, a record
  // holding a copy of the text is created; otherwise null.
  NameRecord* lookup(std::string_view text, bool insert) { return lookup(text, insert, hash(text)); }
  // The same, for a text whose hash the caller already has: a caller with
  // many texts in a row hashes each one first (prefetch), and looks it up a
  // few texts later, when its slot has had time to come in from memory.
  NameRecord* lookup(std::string_view text, bool insert, uint32_t textHash);
  uint32_t prefetch(std::string_view text) const {
    const uint32_t textHash = hash(text);
    if (!slots.empty()) __builtin_prefetch(&slots[textHash & (slots.size() - 1)]);
    return textHash;
  }
  // Forgets every record (used between in-process runs).
  void reset();
  size_t size() const { return count; }

  // The record with a number (NameRecord::number).
  NameRecord& record(uint32_t number) const {
    return reinterpret_cast<NameRecord*>(recordBlocks[number / recordsPerBlock].get())[number % recordsPerBlock];
  }

  // The hash of a text, over all its bytes; exposed for its test.
  static uint32_t hash(std::string_view text);

 private:
  static constexpr size_t recordsPerBlock = 1024;
  static constexpr size_t textBlockSize = 256 * 1024;

  NameRecord* add(std::string_view text);
  const char* copyText(std::string_view text);
  void grow();

  // Slot: hash in the high 32 bits, record number + 1 in the low 32 bits
  // (0: empty). The capacity is a power of two.
  std::vector<uint64_t> slots;
  size_t count = 0;
  std::vector<std::unique_ptr<std::byte[]>> recordBlocks;
  std::vector<std::unique_ptr<char[]>> textBlocks;
  char* textFree = nullptr;
  size_t textLeft = 0;
};

extern NameTable& nameTable;

#endif
