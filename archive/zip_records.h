// Giving a local header or a central record new sizes (and, centrally, a
// new local header offset) while keeping its form: a field the record held
// in its zip64 extra block stays there, and one whose value no longer fits
// in 32 bits moves there, the block being rebuilt in front of the other
// extra fields when the set of its fields changes.
#ifndef PARVELA_ARCHIVE_ZIP_RECORDS_H
#define PARVELA_ARCHIVE_ZIP_RECORDS_H

#include <cstdint>
#include <vector>

// Each returns false when the extra field would grow past its 64 KB.
bool setLocalSizes(std::vector<uint8_t>& header, uint64_t size, uint64_t compressedSize);
bool setCentralValues(std::vector<uint8_t>& record, uint64_t size, uint64_t compressedSize, uint64_t localOffset);

#endif
