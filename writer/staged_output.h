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

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Before the first staging of a run that stages about `files` files:
// installs the cleanup that removes staged files when the run fails or is
// interrupted, and makes room to list them all, so that the list never
// moves while a second thread stages (the interrupt's cleanup reads it).
void prepareStaging(size_t files);
// Writes bytes to a temporary file for `fileName`. Returns "" or the error
// to stop the run with: "Cannot write file <path>" (`path` is without the
// suffix) or "File write error: <fileName>".
std::string stageOutputFile(const std::string& path, const std::string& fileName, const std::vector<uint8_t>& bytes);

// Takes the bytes of a staged file in order; false when writing them failed.
using ByteSink = std::function<bool(const uint8_t* bytes, size_t count)>;
// Produces a staged file's whole contents through the sink, for a file too
// large to be held in memory at once (an archive whose unchanged entries are
// copied from the original). Returns "" or the error to stop the run with;
// a sink that returned false makes the staging fail with the write error.
using ContentWriter = std::function<std::string(const ByteSink& sink)>;
std::string stageOutputFile(const std::string& path, const std::string& fileName, const ContentWriter& content);
// Renames every staged file over its target. Until then, a fatal error
// removes every staged temporary file.
void commitStagedFiles();

#endif
