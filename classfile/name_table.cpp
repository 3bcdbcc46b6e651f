#include "classfile/name_table.h"

#include <cstring>

// Never destroyed: the records live until the process ends, and tearing
// down a million of them at exit would only cost time.
NameTable& nameTable = *new NameTable;

NameRecord* NameTable::lookup(std::string_view text, bool insert) {
  auto found = index.find(text);
  if (found != index.end()) return found->second;
  if (!insert) return nullptr;
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  if (!text.empty()) std::memcpy(copy.get(), text.data(), text.size());
  copy[text.size()] = '\0';
  auto record = std::make_unique<NameRecord>(copy.get(), text.size());
  NameRecord* result = record.get();
  texts.push_back(std::move(copy));
  records.push_back(std::move(record));
  index.emplace(result->view(), result);
  return result;
}

void NameTable::reset() {
  index.clear();
  records.clear();
  texts.clear();
}
