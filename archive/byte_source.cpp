#include "archive/byte_source.h"

#include <cstring>

namespace {
// Reads of at least this size go straight to the caller's buffer.
constexpr size_t windowCapacity = 256 * 1024;
}  // namespace

bool MemorySource::readAt(uint64_t offset, uint8_t* buffer, size_t count) {
  if (offset > length || count > length - offset) return false;
  if (count > 0) std::memcpy(buffer, bytes + offset, count);
  return true;
}

bool FileSource::open(const std::string& name) {
  windowSize = 0;
  if (!file.open(name)) return false;
  length = file.size();
  return true;
}

bool FileSource::readDirect(uint64_t offset, uint8_t* buffer, size_t count) {
  while (count > 0) {
    const std::ptrdiff_t got = file.readAt(offset, buffer, count);
    if (got <= 0) return false;
    offset += static_cast<uint64_t>(got);
    buffer += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

bool FileSource::readAt(uint64_t offset, uint8_t* buffer, size_t count) {
  if (offset > length || count > length - offset) return false;
  if (offset >= windowStart && offset - windowStart <= windowSize && count <= windowSize - (offset - windowStart)) {
    if (count > 0) std::memcpy(buffer, window.get() + (offset - windowStart), count);
    return true;
  }
  if (count >= windowCapacity) return readDirect(offset, buffer, count);
  if (!window) window.reset(new uint8_t[windowCapacity]);
  const uint64_t rest = length - offset;
  const size_t fill = rest < windowCapacity ? static_cast<size_t>(rest) : windowCapacity;
  windowSize = 0;
  if (!readDirect(offset, window.get(), fill)) return false;
  windowStart = offset;
  windowSize = fill;
  std::memcpy(buffer, window.get(), count);
  return true;
}
