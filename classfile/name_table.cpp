#include "classfile/name_table.h"

#include <cstring>
#include <new>

// Never destroyed: the records live until the process ends, and tearing
// down a million of them at exit would only cost time.
NameTable& nameTable = *new NameTable;

namespace {

inline uint64_t mix(uint64_t h, uint64_t word) {
  h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 29);
}

}  // namespace

// Eight bytes at a time, each step a multiply and a shift that spread every
// input bit over the word; the length goes into the seed so that texts that
// differ only by trailing zero bytes differ. Only compared within one run,
// so the byte order of the machine does not matter.
uint32_t NameTable::hash(std::string_view text) {
  const char* bytes = text.data();
  size_t left = text.size();
  uint64_t h = 0x9E3779B97F4A7C15ull * (text.size() + 1);
  while (left >= 8) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    h = mix(h, word);
    bytes += 8;
    left -= 8;
  }
  if (left > 0) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, left);
    h = mix(h, word);
  }
  h ^= h >> 32;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return static_cast<uint32_t>(h);
}

NameRecord* NameTable::lookup(std::string_view text, bool insert, uint32_t h) {
  // At most three quarters full: with the hash in the slot, even a long run
  // of probes stays within a cache line or two and touches no record.
  if (insert && (count + 1) * 4 > slots.size() * 3) grow();
  if (slots.empty()) return nullptr;
  const size_t mask = slots.size() - 1;
  size_t at = h & mask;
  for (;; at = (at + 1) & mask) {
    const uint64_t slot = slots[at];
    if (slot == 0) break;
    if (static_cast<uint32_t>(slot >> 32) != h) continue;
    NameRecord& found = record(static_cast<uint32_t>(slot) - 1);
    if (found.length == text.size() && (text.empty() || std::memcmp(found.text, text.data(), text.size()) == 0))
      return &found;
  }
  if (!insert) return nullptr;
  NameRecord* added = add(text);
  slots[at] = static_cast<uint64_t>(h) << 32 | count;  // count is now the new record's number + 1
  return added;
}

NameRecord* NameTable::add(std::string_view text) {
  // Record numbers live in 32 bits of a slot; running out of them is
  // running out of memory.
  if (count >= UINT32_MAX - 1) {
    if (std::new_handler handler = std::get_new_handler()) handler();
    throw std::bad_alloc();
  }
  if (count == recordBlocks.size() * recordsPerBlock)
    recordBlocks.emplace_back(new std::byte[sizeof(NameRecord) * recordsPerBlock]);
  const char* copy = copyText(text);
  NameRecord* place = &reinterpret_cast<NameRecord*>(recordBlocks.back().get())[count % recordsPerBlock];
  NameRecord* added = new (place) NameRecord(copy, static_cast<uint32_t>(text.size()), static_cast<uint32_t>(count));
  ++count;
  return added;
}

const char* NameTable::copyText(std::string_view text) {
  const size_t size = text.size() + 1;
  char* copy;
  if (size > textBlockSize / 4) {
    // A long text gets a block of its own; the current block stays in use.
    textBlocks.emplace_back(new char[size]);
    copy = textBlocks.back().get();
  } else {
    if (size > textLeft) {
      textBlocks.emplace_back(new char[textBlockSize]);
      textFree = textBlocks.back().get();
      textLeft = textBlockSize;
    }
    copy = textFree;
    textFree += size;
    textLeft -= size;
  }
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

void NameTable::grow() {
  std::vector<uint64_t> larger(slots.empty() ? 4096 : slots.size() * 2, 0);
  const size_t mask = larger.size() - 1;
  for (uint64_t slot : slots) {
    if (slot == 0) continue;
    size_t at = (slot >> 32) & mask;
    while (larger[at] != 0) at = (at + 1) & mask;
    larger[at] = slot;
  }
  slots.swap(larger);
}

void NameTable::reset() {
  for (uint32_t number = 0; number < count; ++number) record(number).~NameRecord();
  count = 0;
  std::vector<uint64_t>().swap(slots);
  recordBlocks.clear();
  textBlocks.clear();
  textFree = nullptr;
  textLeft = 0;
}
