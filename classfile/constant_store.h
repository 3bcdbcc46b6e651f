// Where every constant-pool entry of the run lives: chunks of up to 65,536
// entries, each entry known by a 32-bit number (chunk, then place in it).
//
// Entries link to each other by number, which keeps an entry at 16 bytes; a
// run over a large program holds millions. The entries a class reads are
// one run of consecutive numbers inside one chunk, so the class reaches them
// by pool index without any lookup. Entries stay in place until the store
// is reset (between in-process runs): the entries of a class replaced by a
// later one of the same name are not given back.
#ifndef PARVELA_CLASSFILE_CONSTANT_STORE_H
#define PARVELA_CLASSFILE_CONSTANT_STORE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ConstantEntry;

class ConstantStore {
 public:
  static constexpr unsigned chunkBits = 16;
  static constexpr size_t chunkSize = size_t{1} << chunkBits;

  ConstantStore() = default;
  ConstantStore(const ConstantStore&) = delete;
  ConstantStore& operator=(const ConstantStore&) = delete;

  // `count` (at most chunkSize) consecutive empty entries; returns the
  // number of the first.
  uint32_t allocate(size_t count);
  // Defined with ConstantEntry (constant_entry.h).
  inline ConstantEntry* entry(uint32_t number) const;
  // Forgets every entry.
  void reset();

  // The bytes of a raw text entry (tag 2), which only old compilers wrote,
  // by number.
  uint32_t keepRawText(std::unique_ptr<uint8_t[]> bytes);
  const uint8_t* rawText(uint32_t number) const { return rawTexts[number].get(); }

 private:
  static constexpr size_t firstCapacity = 1024;

  struct Free {
    void operator()(ConstantEntry* entries) const;
  };
  // Zeroed memory, as the system hands it out: an entry that is all zero
  // bytes is an empty one, so the chunk need not be written before use.
  std::vector<std::unique_ptr<ConstantEntry, Free>> chunks;
  // Entries the last chunk has room for, and those of them used.
  size_t capacity = 0;
  size_t used = 0;
  std::vector<std::unique_ptr<uint8_t[]>> rawTexts;
};

extern ConstantStore& constantStore;

#endif
