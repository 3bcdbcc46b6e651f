/*
 * Streams a new archive to a sink from the original bytes and the directory read from them,
 * replacing the data of entries that a supplier hands new data for. Entries go out in file order,
 * and the bytes between records are copied as they are. Each local header is read again and
 * checked by its CRC, and each record is then either copied whole or rebuilt around the new data,
 * keeping its header and descriptor in their original form. The central directory, any zip64 end
 * record and locator, and the end record follow, carrying the offsets and sizes gathered per
 * entry.
 */
#include "archive/zip_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "archive/byte_source.h"
#include "archive/entry_codec.h"
#include "archive/zip_layout.h"
#include "archive/zip_records.h"

using zip::get16;
using zip::get32;
using zip::get64;
using zip::put16;
using zip::put32;
using zip::put64;

namespace {

// Writes are gathered into blocks: an archive is mostly small records.
constexpr size_t blockSize = 256 * 1024;
// Copies from the original go through a buffer of this size.
constexpr size_t copySize = 256 * 1024;

// Gathers writes into blocks for the sink and counts every byte. After a refused write it stops
// calling the sink but still advances position, and the caller checks failed.
class Output {
 public:
  explicit Output(const ZipSink& sink) : sink(sink) { block.reserve(blockSize); }

  void write(const uint8_t* bytes, size_t count) {
    position += count;
    if (failed) return;
    // Flushing first keeps the bytes in order when a large write then goes straight to the sink.
    if (block.size() + count > blockSize) flush();
    if (count >= blockSize) {
      failed = !sink(bytes, count);
      return;
    }
    block.insert(block.end(), bytes, bytes + count);
  }
  void write(const std::vector<uint8_t>& bytes) { write(bytes.data(), bytes.size()); }
  // False when the sink refused a write.
  bool flush() {
    if (!failed && !block.empty()) failed = !sink(block.data(), block.size());
    block.clear();
    return !failed;
  }

  uint64_t position = 0;
  bool failed = false;

 private:
  const ZipSink& sink;
  std::vector<uint8_t> block;
};

// A 32-bit field of an end record: saturated where the original saturated
// it or the value no longer fits, the zip64 end record then holding it.
void putEndField(uint8_t* field, uint64_t value) {
  // For example, an original 0xFFFFFFFF stays saturated even for a small value, and a value of
  // 2^32 saturates a field that was not.
  const bool wide = get32(field) == zip::saturated32 || value >= zip::saturated32;
  put32(field, wide ? zip::saturated32 : static_cast<uint32_t>(value));
}

}  // namespace

std::string writeZip(const ZipDirectory& d, ByteSource& original, const std::string& where,
                     const std::vector<bool>& mayReplace, const ReplacementSupplier& supply, const ZipSink& sink,
                     uint64_t& written) {
  written = 0;
  const std::string changed = "Archive changed while it was processed: " + where;
  const std::string readError = "Could not read " + where;
  const std::string writeError = "File write error: " + where;
  // A size that differs from the one the directory was read at means the file changed in between.
  if (original.size() != d.fileSize) return changed;
  Output out(sink);
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[copySize]);
  // Copies the original's bytes from `from` up to `to` through the buffer, at most copySize at a
  // time; it returns false on a read failure.
  auto copy = [&](uint64_t from, uint64_t to) {
    while (from < to) {
      const size_t count = static_cast<size_t>(std::min<uint64_t>(copySize, to - from));
      if (!original.readAt(from, buffer.get(), count)) return false;
      out.write(buffer.get(), count);
      from += count;
    }
    return true;
  };

  struct Written {
    uint64_t offset = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    uint32_t crc = 0;
    bool replaced = false;
  };
  std::vector<Written> result(d.entries.size());
  std::vector<uint8_t> record;
  EntryReplacement replacement;
  uint64_t cursor = 0;
  for (size_t index : d.dataOrder) {
    const ZipEntry& entry = d.entries[index];
    // Copies whatever lies between the previous record's end (or the file start) and this local
    // header, so bytes outside records are kept.
    if (!copy(cursor, entry.localOffset)) return readError;
    Written& w = result[index];
    // This is the entry's new local offset, taken before any of it is written; its central record
    // uses it later.
    w.offset = out.position;
    // Reset for each entry, so an entry that may not be replaced sees nothing left over from the
    // one before.
    replacement = EntryReplacement();
    if (mayReplace[index]) {
      const std::string problem = supply(index, replacement);
      if (!problem.empty()) return problem;
    }
    // The local header must still be the one read, or the offsets of the
    // directory no longer describe this file.
    record.resize(static_cast<size_t>(entry.dataOffset - entry.localOffset));
    if (!original.readAt(entry.localOffset, record.data(), record.size())) return readError;
    if (crcOf(record.data(), record.size()) != entry.localHeaderCrc) return changed;
    // An unchanged entry is copied whole from the original: header, data and descriptor.
    if (replacement.unchanged) {
      if (!copy(entry.localOffset, entry.recordEnd)) return readError;
    } else {
      w.replaced = true;
      w.crc = replacement.crc;
      w.size = replacement.size;
      w.compressedSize = replacement.data.size();
      // With a data descriptor, values the local header left at 0 stay 0.
      const bool described = (entry.flags & zip::flagDescriptor) != 0;
      // Streaming writers leave the CRC, or both sizes, at 0 in the header and carry them in the
      // descriptor. Those zeros are kept, and only a header that held the values gets the new
      // ones, perhaps in a zip64 block.
      const bool zeroCrc = described && get32(&record[zip::localCrc]) == 0;
      const bool zeroSizes = described && get32(&record[zip::localCompressedSize]) == 0 && get32(&record[zip::localSize]) == 0;
      if (!zeroCrc) put32(&record[zip::localCrc], w.crc);
      // setLocalSizes fails when the header's extra field would pass 64 KB.
      if (!zeroSizes && !setLocalSizes(record, w.size, w.compressedSize))
        return "Entry too large for its archive: " + where + "!/" + std::string(d.name(entry));
      out.write(record);
      out.write(replacement.data);
      // The descriptor keeps the form it had: optional signature, CRC, then compressed size and
      // size at 8 or 4 bytes each, at most 4 + 4 + 16 = 24 bytes.
      if (entry.descriptorLength != 0) {
        uint8_t descriptor[24];
        size_t length = 0;
        if (entry.descriptorSigned) {
          put32(descriptor, zip::descriptorSignature);
          length = 4;
        }
        put32(descriptor + length, w.crc);
        if (entry.descriptorZip64) {
          put64(descriptor + length + 4, w.compressedSize);
          put64(descriptor + length + 12, w.size);
          length += 20;
        } else {
          // The 4-byte form cannot hold 0xFFFFFFFF or more.
          if (w.compressedSize >= zip::saturated32 || w.size >= zip::saturated32)
            return "Entry too large for its archive: " + where + "!/" + std::string(d.name(entry));
          put32(descriptor + length + 4, static_cast<uint32_t>(w.compressedSize));
          put32(descriptor + length + 8, static_cast<uint32_t>(w.size));
          length += 12;
        }
        out.write(descriptor, length);
      }
      // Releases the replacement's data before the next entry.
      replacement.data = std::vector<uint8_t>();
    }
    // The next gap copy starts at this record's end in the original.
    cursor = entry.recordEnd;
    if (out.failed) return writeError;
  }
  // Copies the bytes after the last record up to the central directory.
  if (!copy(cursor, d.centralOffset)) return readError;

  const uint64_t centralOffset = out.position;
  // Central records keep their original order, with the new local offset for every entry and a new
  // CRC and sizes for replaced ones.
  for (size_t index = 0; index < d.entries.size(); ++index) {
    const ZipEntry& entry = d.entries[index];
    const Written& w = result[index];
    record.assign(d.centralRecord(entry), d.centralRecord(entry) + entry.centralLength);
    if (w.replaced) put32(&record[zip::centralCrc], w.crc);
    const uint64_t size = w.replaced ? w.size : entry.size;
    const uint64_t compressedSize = w.replaced ? w.compressedSize : entry.compressedSize;
    if (!setCentralValues(record, size, compressedSize, w.offset))
      return "Entry too large for its archive: " + where + "!/" + std::string(d.name(entry));
    out.write(record);
  }
  const uint64_t centralSize = out.position - centralOffset;

  // The end record keeps its entry counts and comment; only the central directory size and offset
  // change.
  std::vector<uint8_t> end = d.endRecord;
  putEndField(&end[zip::endCentralSize], centralSize);
  putEndField(&end[zip::endCentralOffset], centralOffset);
  // A zip64 end record is written when the original had one or either end field is now saturated,
  // with the locator pointing at it just before the end record.
  if (!d.zip64End.empty() || get32(&end[zip::endCentralSize]) == zip::saturated32 ||
      get32(&end[zip::endCentralOffset]) == zip::saturated32) {
    std::vector<uint8_t> zip64End = d.zip64End;
    if (zip64End.empty()) {
      // Made by and needed: version 4.5, the first with zip64.
      zip64End.assign(zip::zip64EndSize, 0);
      put32(&zip64End[0], zip::zip64EndSignature);
      // The size field counts what follows itself: 56 - 12 = 44 bytes.
      put64(&zip64End[zip::zip64EndRestSize], zip::zip64EndSize - 12);
      put16(&zip64End[12], 45);
      put16(&zip64End[14], 45);
      // The disk fields stay 0 from the zero fill.
      put64(&zip64End[zip::zip64EndDiskEntries], d.entries.size());
      put64(&zip64End[zip::zip64EndEntries], d.entries.size());
    }
    put64(&zip64End[zip::zip64EndCentralSize], centralSize);
    put64(&zip64End[zip::zip64EndCentralOffset], centralOffset);
    const uint64_t zip64EndOffset = out.position;
    out.write(zip64End);
    uint8_t locator[zip::zip64LocatorSize];
    put32(locator, zip::zip64LocatorSignature);
    put32(locator + zip::zip64LocatorDisk, 0);
    put64(locator + zip::zip64LocatorOffset, zip64EndOffset);
    put32(locator + zip::zip64LocatorDisks, 1);
    out.write(locator, sizeof locator);
  }
  out.write(end);
  if (!out.flush()) return writeError;
  // written is set only here, so it stays 0 on every failure.
  written = out.position;
  return "";
}
