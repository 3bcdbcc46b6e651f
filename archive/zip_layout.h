// The zip container's records, as jar and zip files hold them: signatures,
// fixed sizes and field offsets, all little-endian. The reader
// (zip_directory.cpp) and the writer (zip_writer.cpp) both take their
// knowledge of the layout from here.
//
//   [local header, data, data descriptor] per entry ... central directory
//   [zip64 end record, zip64 locator] end record (with the archive comment)
#ifndef PARVELA_ARCHIVE_ZIP_LAYOUT_H
#define PARVELA_ARCHIVE_ZIP_LAYOUT_H

#include <cstddef>
#include <cstdint>

namespace zip {

constexpr uint32_t localHeaderSignature = 0x04034b50;
constexpr uint32_t centralHeaderSignature = 0x02014b50;
constexpr uint32_t endSignature = 0x06054b50;
constexpr uint32_t zip64EndSignature = 0x06064b50;
constexpr uint32_t zip64LocatorSignature = 0x07064b50;
constexpr uint32_t descriptorSignature = 0x08074b50;

// Local header: signature, version needed, flags, method, time, date, CRC,
// compressed size, size, name length, extra length; then name and extra.
constexpr size_t localHeaderSize = 30;
constexpr size_t localFlags = 6;
constexpr size_t localMethod = 8;
constexpr size_t localCrc = 14;
constexpr size_t localCompressedSize = 18;
constexpr size_t localSize = 22;
constexpr size_t localNameLength = 26;
constexpr size_t localExtraLength = 28;

// Central directory record: signature, version made by, version needed,
// flags, method, time, date, CRC, compressed size, size, name, extra and
// comment lengths, first disk, internal and external attributes, offset of
// the local header; then name, extra and comment.
constexpr size_t centralHeaderSize = 46;
constexpr size_t centralFlags = 8;
constexpr size_t centralMethod = 10;
constexpr size_t centralCrc = 16;
constexpr size_t centralCompressedSize = 20;
constexpr size_t centralSize = 24;
constexpr size_t centralNameLength = 28;
constexpr size_t centralExtraLength = 30;
constexpr size_t centralCommentLength = 32;
constexpr size_t centralDisk = 34;
constexpr size_t centralLocalOffset = 42;

// End record: signature, this disk, the central directory's disk, entries
// on this disk, entries, central directory size and offset, comment length.
constexpr size_t endSize = 22;
constexpr size_t endDisk = 4;
constexpr size_t endCentralDisk = 6;
constexpr size_t endDiskEntries = 8;
constexpr size_t endEntries = 10;
constexpr size_t endCentralSize = 12;
constexpr size_t endCentralOffset = 16;
constexpr size_t endCommentLength = 20;
constexpr size_t maxCommentLength = 0xFFFF;

// Zip64 end record: signature, size of the rest, versions, disks, entries
// on this disk, entries, central directory size and offset; then
// extensible data.
constexpr size_t zip64EndSize = 56;
constexpr size_t zip64EndRestSize = 4;
constexpr size_t zip64EndDisk = 16;
constexpr size_t zip64EndCentralDisk = 20;
constexpr size_t zip64EndDiskEntries = 24;
constexpr size_t zip64EndEntries = 32;
constexpr size_t zip64EndCentralSize = 40;
constexpr size_t zip64EndCentralOffset = 48;

// Zip64 locator, just before the end record: signature, disk of the zip64
// end record, its offset, number of disks.
constexpr size_t zip64LocatorSize = 20;
constexpr size_t zip64LocatorDisk = 4;
constexpr size_t zip64LocatorOffset = 8;
constexpr size_t zip64LocatorDisks = 16;

// Extra fields: a sequence of (id, data size, data). The zip64 one holds,
// in this order and only for the fields saturated in the fixed part: size,
// compressed size, local header offset, disk.
constexpr uint16_t zip64ExtraId = 0x0001;
constexpr uint32_t saturated32 = 0xFFFFFFFF;
constexpr uint16_t saturated16 = 0xFFFF;

// General purpose flags.
constexpr uint16_t flagEncrypted = 0x0001;
constexpr uint16_t flagDescriptor = 0x0008;
constexpr uint16_t flagStrongEncryption = 0x0040;

constexpr uint16_t methodStored = 0;
constexpr uint16_t methodDeflated = 8;

inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t get64(const uint8_t* p) { return get32(p) | (static_cast<uint64_t>(get32(p + 4)) << 32); }
inline void put16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}
inline void put32(uint8_t* p, uint32_t value) {
  put16(p, static_cast<uint16_t>(value));
  put16(p + 2, static_cast<uint16_t>(value >> 16));
}
inline void put64(uint8_t* p, uint64_t value) {
  put32(p, static_cast<uint32_t>(value));
  put32(p + 4, static_cast<uint32_t>(value >> 32));
}

}  // namespace zip

#endif
