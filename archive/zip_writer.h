// Writing an archive anew from its original: every entry in its original
// place in the order, each one copied byte for byte from the original (its
// local header, data and data descriptor, compressed as they were) unless
// new data replaces it, and a central directory rebuilt from the original
// records with the new offsets, sizes and CRCs. Bytes of the original that
// belong to no entry (a launcher script before the first entry, gaps) are
// copied where they stood; the archive comment, and zip64 end records where
// the original had them, are kept.
//
// A replaced entry keeps its local header and central record (name, time
// stamp, extra fields, comment, attributes, flags, method) with only its
// CRC and sizes changed; a data descriptor, when it had one, is written in
// the same form. Offsets and sizes that no longer fit in 32 bits move to
// zip64 fields, and zip64 end records are added when the archive needs them.
#ifndef PARVELA_ARCHIVE_ZIP_WRITER_H
#define PARVELA_ARCHIVE_ZIP_WRITER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/zip_directory.h"

class ByteSource;

// The new contents of one entry.
struct EntryReplacement {
  // True when the entry stays exactly as it was.
  bool unchanged = true;
  // The data as the entry stores it: deflated for a deflated entry.
  std::vector<uint8_t> data;
  uint32_t crc = 0;
  uint64_t size = 0;
};

// Gives the new contents of `entry`; called once for each entry that the
// writer is told may be replaced, in the order of the entries' data.
// Returns "" or the message to stop with.
using ReplacementSupplier = std::function<std::string(size_t entry, EntryReplacement& replacement)>;
// Takes the archive's bytes in order; false when writing them failed.
using ZipSink = std::function<bool(const uint8_t* bytes, size_t count)>;

// Writes the new archive through `sink`, reading the original from
// `original`, which must still be the archive the directory was read from
// (`where` names it in messages). `mayReplace[i]` tells whether the
// supplier is asked for entry i. Returns "" or the message to stop with;
// `written` is the number of bytes written.
std::string writeZip(const ZipDirectory& directory, ByteSource& original, const std::string& where,
                     const std::vector<bool>& mayReplace, const ReplacementSupplier& supply, const ZipSink& sink,
                     uint64_t& written);

#endif
