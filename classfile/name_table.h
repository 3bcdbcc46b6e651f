// The run-wide table of every Utf8 text read from any class file.
//
// One NameRecord per distinct text: what the tool learns about a name
// (which loaded class bears it, why members of that name must stay, whether
// they may be renamed, the short name that replaces it) is shared by every
// class that declares or references the same text. Records and their texts
// stay at fixed addresses for the whole run: Utf8 entries of every class
// point into them.
#ifndef PARVELA_CLASSFILE_NAME_TABLE_H
#define PARVELA_CLASSFILE_NAME_TABLE_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ClassFile;

class NameRecord {
 public:
  NameRecord(const char* text, size_t length) : text(text), length(length) {}

  // The loaded class whose own class name is this text, or null.
  ClassFile* definingClass = nullptr;
  // NUL-terminated; `length` bytes before the terminator (a malformed file
  // may hold zero bytes inside a text, so the length is what counts).
  const char* text;
  size_t length;
  // The generated replacement, empty until the first member of this name is
  // renamed; never changed after that.
  std::string newName;
  // Reasons to keep members of this name; non-zero means never removed.
  int useCount = 0;
  // Members of this name never receive a new name.
  bool pinned = false;
  // Some loaded class declares or references a field, or a method, of this
  // name: a generated name may serve one field text and one method text.
  bool namesField = false;
  bool namesMethod = false;

  std::string_view view() const { return {text, length}; }
};

class NameTable {
 public:
  // Returns the record of `text`. When absent and `insert` is set, a record
  // holding a copy of the text is created; otherwise null.
  NameRecord* lookup(std::string_view text, bool insert);
  // Forgets every record (used between in-process runs).
  void reset();
  size_t size() const { return records.size(); }

 private:
  std::unordered_map<std::string_view, NameRecord*> index;
  std::vector<std::unique_ptr<NameRecord>> records;
  std::vector<std::unique_ptr<char[]>> texts;
};

extern NameTable& nameTable;

#endif
