#include "classfile/class_stream.h"

#include <cstring>

#include "classfile/fatal.h"
#include "platform/input_file.h"

namespace {
// The buffer of the last stream closed, handed to the next one that reads:
// classes are read one after the other, so one buffer, grown to the largest
// file, serves the whole run.
thread_local std::unique_ptr<uint8_t[]> spareInput;
thread_local size_t spareCapacity = 0;
}  // namespace

void ClassStream::reserveInput(size_t size, size_t keep) {
  if (size <= inputCapacity) return;
  if (keep == 0 && input == nullptr && size <= spareCapacity) {
    input = std::move(spareInput);
    inputCapacity = spareCapacity;
    spareCapacity = 0;
    return;
  }
  const size_t capacity = size > 2 * inputCapacity ? size : 2 * inputCapacity;
  std::unique_ptr<uint8_t[]> larger(new uint8_t[capacity]);
  if (keep > 0) std::memcpy(larger.get(), input.get(), keep);
  input = std::move(larger);
  inputCapacity = capacity;
}

bool ClassStream::openRead(const std::string& name) {
  fileName = name;
  writing = false;
  offset = 0;
  inputSize = 0;
  return fill(name);
}

bool ClassStream::fill(const std::string& name) {
  // Only a regular file is read, and opening one never waits (see
  // platform/input_file.h).
  InputFile file;
  if (!file.open(name)) return false;
  inputModified = file.modified();
  // One byte more than the size, so that a file read whole is one read and
  // the one after it finds the end.
  reserveInput(static_cast<size_t>(file.size()) + 1, 0);
  for (;;) {
    if (inputSize == inputCapacity) reserveInput(inputCapacity + 65536, inputSize);  // the file has grown
    const std::ptrdiff_t got = file.read(input.get() + inputSize, inputCapacity - inputSize);
    if (got <= 0) return got == 0;
    inputSize += static_cast<size_t>(got);
  }
}

bool ClassStream::readWhole(const std::string& name, std::unique_ptr<uint8_t[]>& bytes, size_t& size,
                            int64_t* modified) {
  ClassStream stream;
  const bool read = stream.fill(name);
  if (modified != nullptr) *modified = stream.inputModified;
  bytes = std::move(stream.input);
  size = stream.inputSize;
  return read;
}

void ClassStream::openRead(std::unique_ptr<uint8_t[]> bytes, size_t size, const std::string& name) {
  fileName = name;
  writing = false;
  offset = 0;
  input = std::move(bytes);
  inputSize = size;
  inputCapacity = size;
}

void ClassStream::openMemory(std::vector<uint8_t> bytes, const std::string& name) {
  fileName = name;
  writing = false;
  offset = 0;
  inputSize = 0;
  reserveInput(bytes.size() + 1, 0);
  if (!bytes.empty()) std::memcpy(input.get(), bytes.data(), bytes.size());
  inputSize = bytes.size();
}

void ClassStream::openWrite(const std::string& name) {
  fileName = name;
  writing = true;
  output.clear();
}

void ClassStream::close() {
  // Reading is finished for good: the buffer goes to the next stream.
  if (input != nullptr && inputCapacity > spareCapacity) {
    spareInput = std::move(input);
    spareCapacity = inputCapacity;
  }
  input.reset();
  inputCapacity = 0;
  inputSize = 0;
  offset = 0;
  // Only reading reports under this name; the class lives on with its own.
  std::string().swap(fileName);
}

void ClassStream::malformed(const std::string& what) const { fatal(what + ": " + fileName); }

void ClassStream::need(size_t count) {
  if (count > inputSize - offset) malformed("unexpected end of file");
}

int ClassStream::readU1() {
  need(1);
  return input[offset++];
}

int ClassStream::readU2() {
  need(2);
  int value = getU2(&input[offset]);
  offset += 2;
  return value;
}

uint32_t ClassStream::readU4() {
  need(4);
  uint32_t value = getU4(&input[offset]);
  offset += 4;
  return value;
}

void ClassStream::readBytes(uint8_t* buffer, size_t count) {
  need(count);
  if (count) std::memcpy(buffer, &input[offset], count);
  offset += count;
}

const uint8_t* ClassStream::readView(size_t count) {
  need(count);
  const uint8_t* view = input.get() + offset;
  offset += count;
  return view;
}
