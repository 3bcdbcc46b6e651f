#include "classfile/constant_store.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "classfile/constant_entry.h"

// Never destroyed, like the name table: the entries live until the process
// ends.
ConstantStore& constantStore = *new ConstantStore;

uint32_t ConstantStore::allocate(size_t count) {
  if (used + count > capacity) {
    // Numbers are 32 bits: running out of them is running out of memory.
    if (chunks.size() >= (size_t{1} << (32 - chunkBits))) {
      if (std::new_handler handler = std::get_new_handler()) handler();
      throw std::bad_alloc();
    }
    // Every chunk spans chunkSize numbers, but the first ones are given
    // less memory, so that a run over a few classes stays small.
    capacity = chunks.empty() ? firstCapacity : std::min(capacity * 2, chunkSize);
    if (capacity < count) capacity = count;
    void* memory = std::calloc(capacity, sizeof(ConstantEntry));
    if (memory == nullptr) {
      if (std::new_handler handler = std::get_new_handler()) handler();
      throw std::bad_alloc();
    }
    chunks.emplace_back(static_cast<ConstantEntry*>(memory));
    used = 0;
  }
  const size_t first = ((chunks.size() - 1) << chunkBits) + used;
  used += count;
  return static_cast<uint32_t>(first);
}

void ConstantStore::Free::operator()(ConstantEntry* entries) const { std::free(entries); }

void ConstantStore::reset() {
  chunks.clear();
  used = 0;
  capacity = 0;
  rawTexts.clear();
}

uint32_t ConstantStore::keepRawText(std::unique_ptr<uint8_t[]> bytes) {
  rawTexts.push_back(std::move(bytes));
  return static_cast<uint32_t>(rawTexts.size() - 1);
}
