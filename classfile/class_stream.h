// Big-endian byte stream over one class file.
//
// Reading loads the whole file into memory when it is opened, so every read
// is a bounds-checked copy out of a buffer and the size of the file is known
// before any length field is trusted. A read past the end stops the run with
// a message naming the file: nothing downstream ever acts on bytes that were
// not in the file.
//
// Writing appends to a memory buffer; the writer hands the finished bytes to
// the output staging (writer/staged_output.h), which puts them on disk.
#ifndef PARVELA_CLASSFILE_CLASS_STREAM_H
#define PARVELA_CLASSFILE_CLASS_STREAM_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

class ClassStream {
 public:
  // Reads the whole file `fileName`; false when it cannot be opened or read.
  bool openRead(const std::string& fileName);
  // Reads from bytes already in memory (tests, the fuzz target).
  void openMemory(std::vector<uint8_t> bytes, const std::string& fileName);
  // Reads from the bytes of a file read by readWhole (on another thread).
  void openRead(std::unique_ptr<uint8_t[]> bytes, size_t size, const std::string& fileName);
  // Reads the whole file `fileName` into `bytes`, sized to fit; false when
  // it cannot be opened or read (as openRead).
  // `modified`, when given, receives the file's time of last change.
  static bool readWhole(const std::string& fileName, std::unique_ptr<uint8_t[]>& bytes, size_t& size,
                        int64_t* modified = nullptr);
  // Starts an empty output buffer.
  void openWrite(const std::string& fileName);
  void close();

  int readU1();
  int readU2();
  uint32_t readU4();
  void readBytes(uint8_t* buffer, size_t count);
  // Returns a view of the next `count` bytes and skips them.
  const uint8_t* readView(size_t count);
  size_t remaining() const { return inputSize - offset; }

  void writeU1(int value) { output.push_back(static_cast<uint8_t>(value)); }
  void writeU2(int value) {
    output.push_back(static_cast<uint8_t>(value >> 8));
    output.push_back(static_cast<uint8_t>(value));
  }
  void writeU4(uint32_t value) {
    writeU2(static_cast<int>(value >> 16));
    writeU2(static_cast<int>(value & 0xFFFF));
  }
  void writeBytes(const uint8_t* buffer, size_t count) {
    output.insert(output.end(), buffer, buffer + count);
  }

  // Read mode: bytes consumed so far. Write mode: bytes written so far.
  size_t position() const { return writing ? output.size() : offset; }

  const std::string& name() const { return fileName; }
  std::vector<uint8_t>& written() { return output; }

  // Stops the run: "<what>: <file name>".
  [[noreturn]] void malformed(const std::string& what) const;

 private:
  void need(size_t count);

  std::string fileName;
  // Reads the file into the input buffer.
  bool fill(const std::string& fileName);
  int64_t inputModified = 0;
  // Makes room for `size` input bytes, keeping the first `keep`; the bytes
  // are left uninitialised.
  void reserveInput(size_t size, size_t keep);

  // The input: `inputSize` bytes of a buffer of `inputCapacity`.
  std::unique_ptr<uint8_t[]> input;
  size_t inputSize = 0;
  size_t inputCapacity = 0;
  std::vector<uint8_t> output;
  size_t offset = 0;
  bool writing = false;
};

// Big-endian access to bytes that were already bounds-checked.
inline int getU2(const uint8_t* bytes) { return (bytes[0] << 8) | bytes[1]; }
inline uint32_t getU4(const uint8_t* bytes) {
  return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
         (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}
inline void putU2(uint8_t* bytes, int value) {
  bytes[0] = static_cast<uint8_t>(value >> 8);
  bytes[1] = static_cast<uint8_t>(value);
}

#endif
