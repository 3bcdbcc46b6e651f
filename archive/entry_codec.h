// Turning an entry's stored data into its bytes and back, through zlib:
// inflating an entry read from an archive (checked against the size and
// CRC it declares) and deflating the new bytes of a changed class.
#ifndef PARVELA_ARCHIVE_ENTRY_CODEC_H
#define PARVELA_ARCHIVE_ENTRY_CODEC_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct z_stream_s;

// The level changed classes are deflated at: on class files, level 1 gives
// output about 4% larger than level 6 in two thirds of the time, and
// deflating is the largest single cost of rewriting an archive (README).
constexpr int classDeflateLevel = 1;

uint32_t crcOf(const uint8_t* bytes, size_t size);

class EntryInflater {
 public:
  EntryInflater();
  ~EntryInflater();
  EntryInflater(const EntryInflater&) = delete;
  EntryInflater& operator=(const EntryInflater&) = delete;

  // The bytes of an entry from its data as stored (`method` stored or
  // deflated), which must come to exactly `size` bytes with the CRC `crc`.
  // Returns "" or what is wrong with the data.
  std::string inflate(uint16_t method, const uint8_t* data, size_t dataSize, uint64_t size, uint32_t crc,
                      std::unique_ptr<uint8_t[]>& bytes);

 private:
  std::unique_ptr<z_stream_s> stream;
};

class EntryDeflater {
 public:
  explicit EntryDeflater(int level = classDeflateLevel);
  ~EntryDeflater();
  EntryDeflater(const EntryDeflater&) = delete;
  EntryDeflater& operator=(const EntryDeflater&) = delete;

  // Deflates `size` bytes (raw deflate, as zip entries hold it) into `out`.
  void deflate(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out);

 private:
  std::unique_ptr<z_stream_s> stream;
  std::vector<uint8_t> scratch;
};

#endif
