// The whole pipeline over one archive held in memory, for the fuzz target
// and the tests: its classes loaded, the passes run, the archive written
// anew into memory, just as a run over the archive on disk would write it.
#ifndef PARVELA_DRIVER_ARCHIVE_IN_MEMORY_H
#define PARVELA_DRIVER_ARCHIVE_IN_MEMORY_H

#include <cstdint>
#include <vector>

// The archive's name in messages, the names of its entries after it.
inline constexpr const char* inMemoryArchiveName = "input.jar";

// Returns the new archive, or the archive as it was when no class changed
// (or it is left unchanged). Errors go through fatal, as in a run. Starts
// from and leaves a fresh run state.
std::vector<uint8_t> shrinkArchiveInMemory(const std::vector<uint8_t>& archive);

#endif
