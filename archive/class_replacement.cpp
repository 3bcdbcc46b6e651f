#include "archive/class_replacement.h"

#include <cstring>
#include <memory>

#include "archive/byte_source.h"
#include "archive/class_archive.h"
#include "archive/entry_codec.h"
#include "archive/zip_layout.h"

std::string matchesEntry(ByteSource& original, const ClassArchive& archive, size_t entry, const uint8_t* bytes,
                         size_t size, uint32_t crc, EntryInflater& inflater, bool& same) {
  const ZipEntry& e = archive.directory.entries[entry];
  same = false;
  if (e.size != size || e.crc != crc) return "";
  std::unique_ptr<uint8_t[]> before;
  const std::string problem = readEntry(original, archive, entry, inflater, before);
  if (!problem.empty()) return problem;
  same = size == 0 || std::memcmp(before.get(), bytes, size) == 0;
  return "";
}

void encodeReplacement(const ClassArchive& archive, size_t entry, std::vector<uint8_t> bytes, uint32_t crc,
                       EntryDeflater& deflater, EntryReplacement& replacement) {
  replacement.unchanged = false;
  replacement.crc = crc;
  replacement.size = bytes.size();
  if (archive.directory.entries[entry].method == zip::methodStored)
    replacement.data = std::move(bytes);
  else
    deflater.deflate(bytes.data(), bytes.size(), replacement.data);
}
