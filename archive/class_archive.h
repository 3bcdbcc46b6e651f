// An archive as the tool loads it: its checked directory, which entries
// hold the classes to load, and whether it must be left as it is.
//
// A class entry is one whose name ends in ".class" (in any case), other
// than the variants under META-INF/versions/. Everything else, nested
// archives included, is only ever copied. Reading refuses, besides what
// the directory refuses (zip_directory.h), a signed archive: a signature
// file META-INF/*.SF with its block (.RSA, .DSA or .EC), which any change
// to a class would invalidate. A multi-release archive (its manifest says
// "Multi-Release: true") that holds versioned classes other than module
// descriptors is left unchanged: its variants of a class would all have to
// agree on every new name.
#ifndef PARVELA_ARCHIVE_CLASS_ARCHIVE_H
#define PARVELA_ARCHIVE_CLASS_ARCHIVE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/zip_directory.h"

class ByteSource;
class EntryInflater;

struct ClassArchive {
  // The archive's path as named; messages and listings start with it.
  std::string path;
  ZipDirectory directory;
  // The entries to load as classes, in the order of their data.
  std::vector<size_t> classEntries;
  // Multi-release with versioned classes: nothing is loaded or written.
  bool leftUnchanged = false;

  // "<path>!/<entry name>", as messages and listings name an entry.
  std::string entryPath(size_t entry) const;
};

// Reads and checks the archive in `source`. Returns "" or the message to
// stop the run with.
std::string readClassArchive(ByteSource& source, const std::string& path, ClassArchive& archive,
                             EntryInflater& inflater);

// The bytes of one entry of the archive, inflated and checked against the
// size and CRC it declares. Returns "" or the message to stop the run with.
std::string readEntry(ByteSource& source, const ClassArchive& archive, size_t entry, EntryInflater& inflater,
                      std::unique_ptr<uint8_t[]>& bytes);

// True for an entry name the tool loads as a class (see above).
bool isClassEntryName(std::string_view name);

#endif
