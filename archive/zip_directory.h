// The directory of a zip archive (a jar): every entry with where its
// records and data lie, read from the central directory and checked
// against the local headers before anything trusts it.
//
// Reading refuses what the tool cannot rewrite safely, each with one
// message naming the archive or the entry ("<what>: app.jar!/a/B.class"):
// an archive spread over several disks, an encrypted entry, a compression
// method other than stored or deflate, two entries of the same name, and an
// archive that is not well formed: no end record, a central directory that
// is not where the end record places it or holds another number of
// records, an entry or data descriptor that disagrees with its central
// record, an entry that runs past the central directory, or entries that
// overlap. Zip64 records and fields are read where present; data
// descriptors (with or without their signature) are found and checked.
#ifndef PARVELA_ARCHIVE_ZIP_DIRECTORY_H
#define PARVELA_ARCHIVE_ZIP_DIRECTORY_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ByteSource;

struct ZipEntry {
  uint64_t localOffset = 0;  // the local header
  uint64_t dataOffset = 0;   // the data, after the local header
  uint64_t recordEnd = 0;    // after the data and its descriptor
  uint64_t compressedSize = 0;
  uint64_t size = 0;
  uint32_t crc = 0;
  uint16_t flags = 0;  // from the local header
  uint16_t method = 0;
  // The central record as read, in ZipDirectory::records.
  size_t centralAt = 0;
  uint32_t centralLength = 0;
  // The CRC of the local header as read (dataOffset - localOffset bytes):
  // the writer reads the header again and finds a changed file by it.
  uint32_t localHeaderCrc = 0;
  uint16_t nameLength = 0;
  // The data descriptor after the data: its length (0 when there is none),
  // whether it starts with its signature and whether its sizes take 8 bytes.
  uint8_t descriptorLength = 0;
  bool descriptorSigned = false;
  bool descriptorZip64 = false;
};

struct ZipDirectory {
  // In the order of the central directory.
  std::vector<ZipEntry> entries;
  // Entry indexes in the order of their data in the file.
  std::vector<size_t> dataOrder;
  // The central directory as read.
  std::vector<uint8_t> records;
  uint64_t fileSize = 0;
  uint64_t centralOffset = 0;
  uint64_t centralSize = 0;
  // The end record with the archive comment, as read.
  std::vector<uint8_t> endRecord;
  // The zip64 end record with its extensible data, as read; empty when the
  // archive has none.
  std::vector<uint8_t> zip64End;

  std::string_view name(const ZipEntry& entry) const {
    return std::string_view(reinterpret_cast<const char*>(records.data() + entry.centralAt + 46), entry.nameLength);
  }
  const uint8_t* centralRecord(const ZipEntry& entry) const { return records.data() + entry.centralAt; }
};

// Reads and checks the directory of the archive in `source`; `where` names
// the archive in messages. Returns "" or the message to stop the run with.
std::string readZipDirectory(ByteSource& source, const std::string& where, ZipDirectory& directory);

// The zip64 fields of an extra-field block (central or local), in their
// order; `present` tells which of them the saturated fixed fields call for.
struct Zip64Fields {
  uint64_t size = 0;
  uint64_t compressedSize = 0;
  uint64_t localOffset = 0;
  uint32_t disk = 0;
};
// Finds the zip64 block in `extra` and reads the fields wanted, in order.
// False when a wanted field is missing or the extra data is malformed.
bool readZip64Extra(const uint8_t* extra, size_t length, bool wantSize, bool wantCompressed, bool wantOffset,
                    bool wantDisk, Zip64Fields& fields);

#endif
