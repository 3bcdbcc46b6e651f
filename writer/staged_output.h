// Putting written class files on disk without ever damaging an input,
// however the run ends.
//
// Each class is written to a staged file next to its target. Only when
// every class of the run has been written are the staged files put in
// place; if anything fails before that, every staged file is removed and
// every input stays byte-identical. A target reached through a symbolic
// link is replaced at the link's destination (the link stays), and the
// replacement keeps the permission bits of the file it replaces.
//
// The commit is crash-safe: before the first input is replaced, the staged
// data and a journal (writer/commit_journal.h) are on stable storage; the
// journal is marked committed once every input is replaced, and removed
// once the old files are gone. A run killed outright at any point is undone
// or finished by the next run (writer/recovery.h).
#ifndef PARVELA_WRITER_STAGED_OUTPUT_H
#define PARVELA_WRITER_STAGED_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "writer/commit_journal.h"

// Before the first staging of a run that stages about `files` files:
// installs the cleanup that removes staged files when the run fails or is
// interrupted, and makes room to list them all, so that the list never
// moves while a second thread stages (the interrupt's cleanup reads it).
void prepareStaging(size_t files);

// Takes the bytes of a staged file in order; false when writing them failed.
using ByteSink = std::function<bool(const uint8_t* bytes, size_t count)>;
// Produces a staged file's whole contents through the sink, for a file too
// large to be held in memory at once (an archive whose unchanged entries are
// copied from the original). Returns "" or the error to stop the run with;
// a sink that returned false makes the staging fail with the write error.
using ContentWriter = std::function<std::string(const ByteSink& sink)>;

// The input file as it was read: the fingerprint of its contents, and its
// time of last change, by which a change made meanwhile is noticed.
struct OriginalFile {
  Fingerprint contents;
  int64_t modified = 0;
};

// Writes a staged file for `fileName`. Returns "" or the error to stop the
// run with: "Cannot write file <path>" (`path` is without the suffix),
// "File write error: <fileName>", or "Input changed during the run:
// <fileName>" when the file is not as it was read. `original` describes
// the file as it was read; when null, the file is read again here.
std::string stageOutputFile(const std::string& path, const std::string& fileName, const ContentWriter& content,
                            const OriginalFile* original = nullptr);
std::string stageOutputFile(const std::string& path, const std::string& fileName, const std::vector<uint8_t>& bytes,
                            const OriginalFile* original = nullptr);

// Puts every staged file in place of its target, all or none. Until then,
// a fatal error removes every staged file.
void commitStagedFiles();

#endif
