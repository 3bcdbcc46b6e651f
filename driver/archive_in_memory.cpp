/*
 * Runs the whole pipeline over an archive held in a byte vector and returns the rewritten archive
 * as bytes. It reads the archive's directory, then loads each class entry and registers it with
 * its origin. It runs the passes into memory and maps the written classes, which come in registry
 * order, back to their entry indexes. It then writes the zip into a vector, replacing only entries
 * whose bytes differ. Run state is reset before the run, after it, and when an exception passes
 * through.
 */
#include "driver/archive_in_memory.h"

#include <memory>
#include <string>

#include "archive/byte_source.h"
#include "archive/class_archive.h"
#include "archive/class_replacement.h"
#include "archive/entry_codec.h"
#include "archive/zip_writer.h"
#include "classfile/class_file.h"
#include "classfile/fatal.h"
#include "driver/driver.h"
#include "driver/globals.h"
#include "driver/registry.h"

namespace {

std::vector<uint8_t> shrink(const std::vector<uint8_t>& bytes) {
  MemorySource source(bytes.data(), bytes.size());
  EntryInflater inflater;
  auto archive = std::make_shared<ClassArchive>();
  std::string problem = readClassArchive(source, inMemoryArchiveName, *archive, inflater);
  if (!problem.empty()) fatal(problem);
  // A multi-release archive comes back as it was, before anything is registered.
  if (archive->leftUnchanged) return bytes;
  registerArchive({archive, 0, 0});
  for (size_t entry : archive->classEntries) {
    std::unique_ptr<uint8_t[]> classBytes;
    problem = readEntry(source, *archive, entry, inflater, classBytes);
    if (!problem.empty()) fatal(problem);
    const std::string path = archive->entryPath(entry);
    auto loaded = std::make_unique<ClassFile>(finalMode != 0, !stripReflection);
    // Splits the entry path into the name and its last six characters, so "a/B.class" gives "a/B"
    // and ".class".
    loaded->read(path.substr(0, path.size() - 6), path.substr(path.size() - 6), std::move(classBytes),
                 static_cast<size_t>(archive->directory.entries[entry].size));
    registerClass(std::move(loaded), ClassOrigin{archive.get(), entry});
  }
  std::vector<std::vector<uint8_t>> written;
  runPasses(&written);

  // The written classes come in registry order.
  std::vector<std::vector<uint8_t>> newBytes(archive->directory.entries.size());
  std::vector<bool> mayReplace(archive->directory.entries.size(), false);
  // `at` advances for every registered class, origin or not, because `written` holds one element
  // per class in registry order.
  size_t at = 0;
  for (ClassFile* c : elementsOf<ClassFile>(classes)) {
    if (const ClassOrigin* origin = originOf(*c)) {
      // Only entries that had a loaded class may be replaced; the writer copies every other entry
      // from the source.
      mayReplace[origin->entry] = true;
      newBytes[origin->entry] = std::move(written[at]);
    }
    ++at;
  }
  EntryDeflater deflater;
  bool changed = false;
  const ReplacementSupplier supply = [&](size_t entry, EntryReplacement& replacement) {
    std::vector<uint8_t>& classBytes = newBytes[entry];
    const uint32_t crc = crcOf(classBytes.data(), classBytes.size());
    bool same = false;
    const std::string unreadable =
        matchesEntry(source, *archive, entry, classBytes.data(), classBytes.size(), crc, inflater, same);
    // An unreadable original stops the write with its message; an identical class adds no
    // replacement, so the entry is copied as stored.
    if (!unreadable.empty() || same) return unreadable;
    changed = true;
    encodeReplacement(*archive, entry, std::move(classBytes), crc, deflater, replacement);
    return std::string();
  };
  std::vector<uint8_t> out;
  uint64_t size = 0;
  problem = writeZip(archive->directory, source, archive->path, mayReplace, supply,
                     [&out](const uint8_t* b, size_t n) {
                       out.insert(out.end(), b, b + n);
                       return true;
                     },
                     size);
  if (!problem.empty()) fatal(problem);
  // If no entry differed, the input is returned rather than the rewritten zip, so the output
  // matches it byte for byte.
  return changed ? out : bytes;
}

}  // namespace

std::vector<uint8_t> shrinkArchiveInMemory(const std::vector<uint8_t>& archive) {
  resetRunState();
  std::vector<uint8_t> result;
  try {
    result = shrink(archive);
  } catch (...) {
    // Resets before rethrowing, so a failed call leaves no classes registered for the next one.
    resetRunState();
    throw;
  }
  resetRunState();
  return result;
}
