#include "classfile/class_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "classfile/fatal.h"

bool ClassStream::openRead(const std::string& name) {
  fileName = name;
  writing = false;
  offset = 0;
  input.clear();
  // Non-blocking, so that a named pipe cannot stall the run; only a regular
  // file is read.
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status;
  bool ok = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  if (ok) {
    input.resize(static_cast<size_t>(status.st_size));
    size_t filled = 0;
    for (;;) {
      if (filled == input.size()) input.resize(input.size() + 65536);  // the file may have grown
      const ssize_t got = ::read(descriptor, input.data() + filled, input.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ok = got == 0;
        break;
      }
      filled += static_cast<size_t>(got);
    }
    input.resize(filled);
  }
  ::close(descriptor);
  return ok;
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
