// The check that the archive fuzz target makes of every input and that
// driver/regression_replay_test.cpp repeats for every kept archive.
//
// An input is one archive, run through the whole pipeline in memory
// (driver/archive_in_memory.h) twice: as a library with no listing, and in
// final mode with the reflection data stripped and the detailed listing.
// Each run must either be refused with a fatal error that names the
// archive, or succeed; and then the archive written must hold the same
// entries in the same order, every entry that is not a class byte for byte
// as it was (records, data and descriptor, the central record but for the
// offset), and must be accepted when run through the pipeline again.
#ifndef PARVELA_FUZZ_ARCHIVE_CHECK_H
#define PARVELA_FUZZ_ARCHIVE_CHECK_H

#include <cstdint>
#include <string>
#include <vector>

#include "archive/byte_source.h"
#include "archive/class_archive.h"
#include "archive/zip_directory.h"
#include "archive/zip_layout.h"
#include "archive/zip_records.h"
#include "driver/archive_in_memory.h"
#include "driver/globals.h"
#include "fuzz/pipeline_check.h"

// What differs between the entries of an archive and of the archive written
// from it; "" when only classes differ.
inline std::string compareArchives(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  MemorySource beforeSource(before.data(), before.size()), afterSource(after.data(), after.size());
  ZipDirectory was, is;
  if (!readZipDirectory(beforeSource, "before", was).empty()) return "the input's directory cannot be read again\n";
  const std::string unreadable = readZipDirectory(afterSource, "after", is);
  if (!unreadable.empty()) return "the written archive is refused: " + unreadable + "\n";
  if (is.entries.size() != was.entries.size()) return "the written archive holds another number of entries\n";
  for (size_t i = 0; i < was.entries.size(); ++i) {
    const ZipEntry& a = was.entries[i];
    const ZipEntry& b = is.entries[i];
    const std::string name(was.name(a));
    if (is.name(b) != name) return "entry " + std::to_string(i) + " is named otherwise\n";
    if (is.dataOrder[i] != was.dataOrder[i]) return "the entries' data come in another order\n";
    if (isClassEntryName(name)) continue;
    if (a.recordEnd - a.localOffset != b.recordEnd - b.localOffset ||
        !std::equal(before.begin() + static_cast<std::ptrdiff_t>(a.localOffset),
                    before.begin() + static_cast<std::ptrdiff_t>(a.recordEnd),
                    after.begin() + static_cast<std::ptrdiff_t>(b.localOffset)))
      return "the records or data of " + name + " changed\n";
    std::vector<uint8_t> central(is.centralRecord(b), is.centralRecord(b) + b.centralLength);
    if (!setCentralValues(central, a.size, a.compressedSize, a.localOffset) ||
        central != std::vector<uint8_t>(was.centralRecord(a), was.centralRecord(a) + a.centralLength))
      return "the central record of " + name + " changed\n";
  }
  return "";
}

// Returns "" when the input behaves, else what went wrong.
inline std::string checkArchivePipeline(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> input(data, data + size);
  std::string problem;
  for (int mode : {0, 1}) {
    finalMode = mode;
    stripReflection = mode != 0;
    listingLevel = mode ? 2 : 0;
    const std::string where = mode ? "in final mode: " : "as a library: ";
    std::vector<uint8_t> written;
    try {
      written = shrinkArchiveInMemory(input);
    } catch (const PipelineRefusal& refusal) {
      if (refusal.message.find(inMemoryArchiveName) == std::string::npos)
        problem += where + "the error names no archive: " + refusal.message + "\n";
      continue;
    }
    listingLevel = 0;
    if (written != input) {
      const std::string differs = compareArchives(input, written);
      if (!differs.empty()) problem += where + differs;
    }
    try {
      shrinkArchiveInMemory(written);
    } catch (const PipelineRefusal& refusal) {
      problem += where + "the written archive is refused when processed again: " + refusal.message + "\n";
    }
  }
  finalMode = 0;
  stripReflection = false;
  listingLevel = 0;
  return problem;
}

#endif
