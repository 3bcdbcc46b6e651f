#include "classfile/class_stream.h"

#include <cstring>

#include "classfile/fatal.h"
#include "platform/input_file.h"

bool ClassStream::openRead(const std::string& name) {
  fileName = name;
  writing = false;
  offset = 0;
  input.clear();
  // Only a regular file is read, and opening one never waits (see
  // platform/input_file.h).
  InputFile file;
  if (!file.open(name)) return false;
  input.resize(static_cast<size_t>(file.size()));
  size_t filled = 0;
  for (;;) {
    if (filled == input.size()) input.resize(input.size() + 65536);  // the file may have grown
    const std::ptrdiff_t got = file.read(input.data() + filled, input.size() - filled);
    if (got <= 0) {
      input.resize(filled);
      return got == 0;
    }
    filled += static_cast<size_t>(got);
  }
}

void ClassStream::openMemory(std::vector<uint8_t> bytes, const std::string& name) {
  fileName = name;
  writing = false;
  offset = 0;
  input.assign(bytes.begin(), bytes.end());
}

void ClassStream::openWrite(const std::string& name) {
  fileName = name;
  writing = true;
  output.clear();
}

void ClassStream::close() {
  // Reading is finished for good: give the memory back.
  decltype(input)().swap(input);
  offset = 0;
}

void ClassStream::malformed(const std::string& what) const { fatal(what + ": " + fileName); }

void ClassStream::need(size_t count) {
  if (count > input.size() - offset) malformed("unexpected end of file");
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
  const uint8_t* view = input.data() + offset;
  offset += count;
  return view;
}
