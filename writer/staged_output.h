// Putting written class files on disk without ever damaging an input.
//
// Each class is written to a temporary file next to its target. Only when
// every class of the run has been written are the temporary files renamed
// over their targets; if anything fails before that, every temporary file
// is removed and every input stays byte-identical. A target reached through
// a symbolic link is replaced at the link's destination (the link stays),
// and the replacement keeps the permission bits of the file it replaces.
#ifndef PARVELA_WRITER_STAGED_OUTPUT_H
#define PARVELA_WRITER_STAGED_OUTPUT_H

#include <cstdint>
#include <string>
#include <vector>

// Writes bytes to a temporary file for `fileName`. `path` (without suffix)
// names the class in the "Cannot write file" error.
void stageOutputFile(const std::string& path, const std::string& fileName, const std::vector<uint8_t>& bytes);
// Renames every staged file over its target. Until then, a fatal error
// removes every staged temporary file.
void commitStagedFiles();

#endif
