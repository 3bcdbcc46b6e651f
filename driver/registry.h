// Finding the class files named on the command line and keeping the
// registry of loaded classes.
#ifndef PARVELA_DRIVER_REGISTRY_H
#define PARVELA_DRIVER_REGISTRY_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/directory_search.h"

class ClassFile;
struct ClassArchive;

// Loads every class file that the argument names or leads to: a class file,
// a class name without its suffix, a wildcard pattern, a directory (searched
// with its subdirectories) or ".", and every class of an archive (a .jar or
// .zip file) that it names or its own pattern matches; a directory search
// does not open archives. Warns when it finds none.
void scanPath(const std::string& argument);
// Reads the class file path + suffix and enters it in the registry, where it
// replaces an earlier class of the same name.
void loadClass(const std::string& path, const std::string& suffix = ".class");

// Calls `found(path, suffix)` for every class file the argument leads to,
// in the order scanPath loads them, `empty(pattern)` for every directory
// searched in vain and `archive(path)` for every archive the argument names
// or its pattern matches (not those in the directories it descends into),
// which returns what it counts for. Returns the number of class files,
// subdirectories and archives met.
// `met(directory, listing)` is called for every directory the walk looks
// into, before any of its class files is delivered, with all its entries
// when they were listed (else null); it returns true when it changed the
// directory, which is then listed again.
using ClassFileFound = std::function<void(const std::string& path, const std::string& suffix)>;
using NothingFound = std::function<void(const std::string& pattern)>;
using DirectoryMet = std::function<bool(const std::string& directory, const std::vector<DirectoryEntry>* listing)>;
using ArchiveFound = std::function<int(const std::string& path)>;
int forEachClassFile(const std::string& argument, const ClassFileFound& found, const NothingFound& empty,
                     const DirectoryMet& met = nullptr, const ArchiveFound& archive = nullptr);
// True for a file name ending in ".jar" or ".zip", in any case.
bool isArchiveName(const std::string& name);

// What an interrupted earlier run left in the directories a walk meets is
// put right before their class files are read (writer/recovery.h). The
// walk's `met`: hands over what was done (`report`), and counts the files
// removed that runs killed before their commit left.
struct Tidying;
DirectoryMet tidyingEachDirectory(std::function<void(const Tidying&)> report);
// The line for the files a run killed before its commit left, removed
// while `argument` was walked.
std::string leftoversLine(int removed, const std::string& argument);
// The argument as scanPath walks it: "dir/" names the directory "dir".
std::string trimmedPath(const std::string& argument);

class ReadAhead;
// While set (and walking), scanPath takes its class files and messages from
// this walk, which must be over the same path arguments in the same order.
void setReadAhead(ReadAhead* readAhead);

// Where a class loaded from an archive came from.
struct ClassOrigin {
  const ClassArchive* archive = nullptr;
  size_t entry = 0;
};

// Enters a class that has been read into the registry, where it replaces an
// earlier class of the same name. A module descriptor is not entered.
void registerClass(std::unique_ptr<ClassFile> loaded, const ClassOrigin& origin = {});
// The archive entry a registered class was loaded from, or null for a class
// file.
const ClassOrigin* originOf(const ClassFile& c);
// An archive opened in the run, with its file as it was read: the fingerprint
// of its bytes and its time of last change.
struct LoadedArchive {
  std::shared_ptr<const ClassArchive> archive;
  uint32_t checksum = 0;
  int64_t modified = 0;
};
// Keeps an opened archive for the run; its classes name it as their origin.
void registerArchive(LoadedArchive archive);
// Every archive opened in the run, in the order they were opened.
const std::vector<LoadedArchive>& loadedArchives();

// Destroys every registered class (between in-process runs).
void resetRegistry();

#endif
