/*
 * Rewrites the sizes and, for central records, the local header offset of a zip record, choosing
 * for each field between its 32-bit fixed slot and the zip64 extra block. One routine serves both
 * record kinds through a table of field positions. It finds any zip64 block by walking the extra
 * field. It then either overwrites that block in place when the set of wide fields is unchanged,
 * or builds a new block and splices it in front of the other extra fields.
 */
#include "archive/zip_records.h"

#include <algorithm>
#include <cstddef>

#include "archive/zip_directory.h"
#include "archive/zip_layout.h"

using zip::get16;
using zip::get32;
using zip::put16;
using zip::put32;
using zip::put64;

namespace {

// Where the fields of a local header and of a central record lie.
struct RecordLayout {
  size_t fixedSize;
  size_t compressedAt;
  size_t sizeAt;
  size_t offsetAt;  // 0: the record has no offset field
  size_t diskAt;    // 0: the record has no disk field
  size_t nameLengthAt;
  size_t extraLengthAt;
  bool bothSizes;  // a zip64 block holds both sizes once either is wide
};
constexpr RecordLayout localLayout{zip::localHeaderSize, zip::localCompressedSize, zip::localSize, 0, 0,
                                   zip::localNameLength, zip::localExtraLength, true};
constexpr RecordLayout centralLayout{zip::centralHeaderSize, zip::centralCompressedSize, zip::centralSize,
                                     zip::centralLocalOffset, zip::centralDisk, zip::centralNameLength,
                                     zip::centralExtraLength, false};

// The zip64 block of a record's extra field: its offset in the record, or 0.
size_t zip64BlockAt(const std::vector<uint8_t>& record, const RecordLayout& layout) {
  const size_t extraAt = layout.fixedSize + get16(&record[layout.nameLengthAt]);
  const size_t extraEnd = extraAt + get16(&record[layout.extraLengthAt]);
  // Blocks are id, size, data. A block running past the extra field ends the search with 0, and 0
  // can mean none because the extra always starts past the fixed part.
  for (size_t at = extraAt; extraEnd - at >= 4;) {
    const size_t size = get16(&record[at + 2]);
    if (size > extraEnd - at - 4) return 0;
    if (get16(&record[at]) == zip::zip64ExtraId) return at;
    at += 4 + size;
  }
  return 0;
}

bool setRecordValues(std::vector<uint8_t>& record, const RecordLayout& layout, uint64_t size, uint64_t compressed,
                     uint64_t offset) {
  const uint64_t values[3] = {size, compressed, offset};
  const size_t at[3] = {layout.sizeAt, layout.compressedAt, layout.offsetAt};
  // A local header has no offset field, so the offset passed for it is ignored.
  const size_t fields = layout.offsetAt != 0 ? 3 : 2;
  bool wasWide[3] = {false, false, false};
  bool wide[3] = {false, false, false};
  for (size_t i = 0; i < fields; ++i) {
    wasWide[i] = get32(&record[at[i]]) == zip::saturated32;
    // Exactly 0xFFFFFFFF also goes wide, since the fixed field would read it as saturated.
    wide[i] = wasWide[i] || values[i] >= zip::saturated32;
  }
  if (layout.bothSizes) {
    wasWide[0] = wasWide[1] = wasWide[0] || wasWide[1];
    wide[0] = wide[1] = wide[0] || wide[1];
  }
  // A saturated central disk field means the block also ends with a 4-byte disk number, which a
  // rebuilt block must carry along.
  const bool diskWide = layout.diskAt != 0 && get16(&record[layout.diskAt]) == zip::saturated16;
  for (size_t i = 0; i < fields; ++i) put32(&record[at[i]], wide[i] ? zip::saturated32 : static_cast<uint32_t>(values[i]));
  if (!wide[0] && !wide[1] && !wide[2]) return true;

  const size_t block = zip64BlockAt(record, layout);
  // With the same wide fields as before, the block already has an 8-byte slot for each, in order,
  // so the record keeps its length.
  if (block != 0 && std::equal(wide, wide + 3, wasWide)) {
    size_t p = block + 4;
    for (size_t i = 0; i < fields; ++i)
      if (wide[i]) {
        put64(&record[p], values[i]);
        p += 8;
      }
    return true;
  }
  // A new block in front of the other extra fields, the old one dropped;
  // its id and size go into the first four bytes once it is complete.
  std::vector<uint8_t> data(4);
  auto append64 = [&data](uint64_t value) {
    uint8_t bytes[8];
    put64(bytes, value);
    data.insert(data.end(), bytes, bytes + 8);
  };
  for (size_t i = 0; i < fields; ++i)
    if (wide[i]) append64(values[i]);
  // The old disk number is found with the old wide flags, which decide where it sat in the old
  // block; if that read fails, 0 is written.
  if (diskWide) {
    Zip64Fields old;
    const size_t extraAt = layout.fixedSize + get16(&record[layout.nameLengthAt]);
    if (!readZip64Extra(&record[extraAt], get16(&record[layout.extraLengthAt]), wasWide[0], wasWide[1], wasWide[2],
                        true, old))
      old.disk = 0;
    uint8_t bytes[4];
    put32(bytes, old.disk);
    data.insert(data.end(), bytes, bytes + 4);
  }
  const size_t extraAt = layout.fixedSize + get16(&record[layout.nameLengthAt]);
  const size_t extraLength = get16(&record[layout.extraLengthAt]);
  const size_t oldBlockLength = block != 0 ? 4 + get16(&record[block + 2]) : 0;
  const size_t newExtraLength = extraLength - oldBlockLength + data.size();
  // For example, a 5-byte extra that gains a block for one offset becomes 5 + 12 = 17 bytes.
  if (newExtraLength > 0xFFFF) return false;
  // The old block lies at or after extraAt, so it is removed before an insertion there would shift
  // it.
  if (block != 0)
    record.erase(record.begin() + static_cast<std::ptrdiff_t>(block),
                 record.begin() + static_cast<std::ptrdiff_t>(block + oldBlockLength));
  put16(&data[0], zip::zip64ExtraId);
  put16(&data[2], static_cast<uint16_t>(data.size() - 4));
  record.insert(record.begin() + static_cast<std::ptrdiff_t>(extraAt), data.begin(), data.end());
  put16(&record[layout.extraLengthAt], static_cast<uint16_t>(newExtraLength));
  return true;
}

}  // namespace

bool setLocalSizes(std::vector<uint8_t>& header, uint64_t size, uint64_t compressedSize) {
  return setRecordValues(header, localLayout, size, compressedSize, 0);
}

bool setCentralValues(std::vector<uint8_t>& record, uint64_t size, uint64_t compressedSize, uint64_t localOffset) {
  return setRecordValues(record, centralLayout, size, compressedSize, localOffset);
}
