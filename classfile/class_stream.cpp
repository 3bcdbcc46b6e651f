#include "classfile/class_stream.h"

#include <cstdio>
#include <cstring>

#include "driver/fatal.h"

bool ClassStream::openRead(const std::string& name) {
  fileName = name;
  writing = false;
  offset = 0;
  input.clear();
  FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return false;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) input.insert(input.end(), chunk, chunk + got);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

void ClassStream::openMemory(std::vector<uint8_t> bytes, const std::string& name) {
  fileName = name;
  writing = false;
  offset = 0;
  input = std::move(bytes);
}

void ClassStream::openWrite(const std::string& name) {
  fileName = name;
  writing = true;
  output.clear();
}

void ClassStream::close() {
  // Reading is finished for good: give the memory back.
  std::vector<uint8_t>().swap(input);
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
