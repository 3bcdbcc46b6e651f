// The new contents of a class entry once its class has been written: the
// entry stays as it is when the class came out byte for byte the same, and
// is otherwise stored anew the way it was stored before (deflated, or
// stored when it was stored).
#ifndef PARVELA_ARCHIVE_CLASS_REPLACEMENT_H
#define PARVELA_ARCHIVE_CLASS_REPLACEMENT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/zip_writer.h"

class ByteSource;
class EntryDeflater;
class EntryInflater;
struct ClassArchive;

// Sets `same` when the `size` bytes (with the CRC `crc`) are exactly those
// of `entry` in the original archive. Only when size and CRC agree is the
// entry inflated again to compare. Returns "" or the message to stop with.
std::string matchesEntry(ByteSource& original, const ClassArchive& archive, size_t entry, const uint8_t* bytes,
                         size_t size, uint32_t crc, EntryInflater& inflater, bool& same);

// Makes `replacement` hold `bytes` (with the CRC `crc`) as `entry` stores
// its data.
void encodeReplacement(const ClassArchive& archive, size_t entry, std::vector<uint8_t> bytes, uint32_t crc,
                       EntryDeflater& deflater, EntryReplacement& replacement);

#endif
