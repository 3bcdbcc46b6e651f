// Finding the class files named on the command line and keeping the
// registry of loaded classes.
#ifndef PARVELA_DRIVER_REGISTRY_H
#define PARVELA_DRIVER_REGISTRY_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/directory_search.h"

class ClassFile;

// Loads every class file that the argument names or leads to: a class file,
// a class name without its suffix, a wildcard pattern, a directory (searched
// with its subdirectories) or ".". Warns when it finds none.
void scanPath(const std::string& argument);
// Reads the class file path + suffix and enters it in the registry, where it
// replaces an earlier class of the same name.
void loadClass(const std::string& path, const std::string& suffix = ".class");

// Calls `found(path, suffix)` for every class file the argument leads to,
// in the order scanPath loads them, and `empty(pattern)` for every
// directory searched in vain. Returns the number of class files and
// subdirectories met.
// `met(directory, listing)` is called for every directory the walk looks
// into, before any of its class files is delivered, with all its entries
// when they were listed (else null); it returns true when it changed the
// directory, which is then listed again.
using ClassFileFound = std::function<void(const std::string& path, const std::string& suffix)>;
using NothingFound = std::function<void(const std::string& pattern)>;
using DirectoryMet = std::function<bool(const std::string& directory, const std::vector<DirectoryEntry>* listing)>;
int forEachClassFile(const std::string& argument, const ClassFileFound& found, const NothingFound& empty,
                     const DirectoryMet& met = nullptr);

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

// Enters a class that has been read into the registry, where it replaces an
// earlier class of the same name. A module descriptor is not entered.
void registerClass(std::unique_ptr<ClassFile> loaded);

// Destroys every registered class (between in-process runs).
void resetRegistry();

#endif
