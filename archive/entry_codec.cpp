#include "archive/entry_codec.h"

#include <zlib.h>

#include <cstring>
#include <new>

#include "archive/zip_layout.h"

namespace {
// zlib counts in 32 bits; larger runs are handed over in parts.
constexpr size_t largestStep = 1u << 30;
// Memory for a declared size beyond this is taken only as the data really
// inflates that far, so that a size an archive merely claims costs nothing.
constexpr size_t trustedSize = 16u << 20;

uInt step(size_t left) { return static_cast<uInt>(left < largestStep ? left : largestStep); }
}  // namespace

uint32_t crcOf(const uint8_t* bytes, size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (size > 0) {
    const uInt part = step(size);
    crc = crc32(crc, bytes, part);
    bytes += part;
    size -= part;
  }
  return static_cast<uint32_t>(crc);
}

EntryInflater::EntryInflater() : stream(new z_stream_s()) {
  if (inflateInit2(stream.get(), -MAX_WBITS) != Z_OK) throw std::bad_alloc();
}

EntryInflater::~EntryInflater() { inflateEnd(stream.get()); }

std::string EntryInflater::inflate(uint16_t method, const uint8_t* data, size_t dataSize, uint64_t size, uint32_t crc,
                                   std::unique_ptr<uint8_t[]>& bytes) {
  if (method == zip::methodStored) {
    if (dataSize != size) return "a stored entry whose two sizes differ";
    bytes.reset(new uint8_t[dataSize > 0 ? dataSize : 1]);
    if (dataSize > 0) std::memcpy(bytes.get(), data, dataSize);
  } else {
    size_t capacity = static_cast<size_t>(size < trustedSize ? size : trustedSize);
    bytes.reset(new uint8_t[capacity > 0 ? capacity : 1]);
    size_t produced = 0;
    inflateReset(stream.get());
    z_stream_s& z = *stream;
    z.next_in = const_cast<Bytef*>(data);
    size_t inputLeft = dataSize;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
      if (produced == capacity) {
        if (capacity == size) {
          // Room for the declared size is full: one more byte is too many.
          uint8_t extra;
          z.next_out = &extra;
          z.avail_out = 1;
          if (z.avail_in == 0 && inputLeft > 0) {
            z.avail_in = step(inputLeft);
            inputLeft -= z.avail_in;
          }
          status = ::inflate(&z, Z_NO_FLUSH);
          if (status == Z_STREAM_END && z.avail_out == 1) break;
          return "the entry inflates to more than the " + std::to_string(size) + " bytes it declares";
        }
        const size_t larger = size - capacity < capacity ? static_cast<size_t>(size) : 2 * capacity;
        std::unique_ptr<uint8_t[]> grown(new uint8_t[larger]);
        std::memcpy(grown.get(), bytes.get(), produced);
        bytes = std::move(grown);
        capacity = larger;
      }
      if (z.avail_in == 0) {
        z.avail_in = step(inputLeft);
        inputLeft -= z.avail_in;
      }
      z.next_out = bytes.get() + produced;
      z.avail_out = step(capacity - produced);
      const uInt before = z.avail_out;
      status = ::inflate(&z, Z_NO_FLUSH);
      produced += before - z.avail_out;
      if (status == Z_BUF_ERROR && z.avail_in == 0 && inputLeft == 0) return "the entry's data ends too early";
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return "the entry's data is not valid deflate data";
    }
    if (produced != size)
      return "the entry inflates to " + std::to_string(produced) + " bytes, not the " + std::to_string(size) +
             " it declares";
  }
  if (crcOf(bytes.get(), static_cast<size_t>(size)) != crc) return "the entry's CRC does not match its bytes";
  return "";
}

EntryDeflater::EntryDeflater(int level) : stream(new z_stream_s()) {
  if (deflateInit2(stream.get(), level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
}

EntryDeflater::~EntryDeflater() { deflateEnd(stream.get()); }

void EntryDeflater::deflate(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out) {
  // Deflated into a buffer kept from call to call, then copied at its
  // exact size: the output waits in memory until the archive is written.
  z_stream_s& z = *stream;
  deflateReset(&z);
  const size_t bound = static_cast<size_t>(deflateBound(&z, static_cast<uLong>(size < largestStep ? size : largestStep)));
  if (scratch.size() < bound + 64) scratch.resize(bound + 64);
  z.next_in = const_cast<Bytef*>(bytes);
  size_t inputLeft = size;
  size_t produced = 0;
  for (;;) {
    if (z.avail_in == 0) {
      z.avail_in = step(inputLeft);
      inputLeft -= z.avail_in;
    }
    if (produced == scratch.size()) scratch.resize(2 * scratch.size());
    z.next_out = scratch.data() + produced;
    z.avail_out = step(scratch.size() - produced);
    const uInt before = z.avail_out;
    const int status = ::deflate(&z, inputLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    produced += before - z.avail_out;
    if (status == Z_STREAM_END) break;
  }
  out.assign(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(produced));
}
