// Where an archive's bytes are read from: the file itself, read at the
// offsets its directory gives, or bytes in memory (tests, the fuzz target).
// The reader and the writer of archives see only this interface, so that
// the same code checks and copies an archive on disk and one in memory.
#ifndef PARVELA_ARCHIVE_BYTE_SOURCE_H
#define PARVELA_ARCHIVE_BYTE_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/input_file.h"

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t size() const = 0;
  // Reads exactly `count` bytes at `offset`; false when they are not all
  // there (past the end, or a read error).
  virtual bool readAt(uint64_t offset, uint8_t* buffer, size_t count) = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* bytes, size_t size) : bytes(bytes), length(size) {}
  uint64_t size() const override { return length; }
  bool readAt(uint64_t offset, uint8_t* buffer, size_t count) override;

 private:
  const uint8_t* bytes;
  size_t length;
};

// A file read at offsets. Reading an archive goes mostly forward through
// it in small steps (a local header, then its data), so reads are served
// from a window of the file read ahead in one call.
class FileSource : public ByteSource {
 public:
  // False when the file cannot be opened or is not a regular file.
  bool open(const std::string& name);
  void close() { file.close(); }
  uint64_t size() const override { return length; }
  // The file's time of last change when it was opened (platform/input_file.h).
  int64_t modified() const { return file.modified(); }
  bool readAt(uint64_t offset, uint8_t* buffer, size_t count) override;

 private:
  bool readDirect(uint64_t offset, uint8_t* buffer, size_t count);

  InputFile file;
  uint64_t length = 0;
  std::unique_ptr<uint8_t[]> window;
  uint64_t windowStart = 0;
  size_t windowSize = 0;
};

#endif
