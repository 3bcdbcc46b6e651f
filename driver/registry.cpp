#include "driver/registry.h"

#include <cstdio>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "archive/class_archive.h"
#include "classfile/class_file.h"
#include "classfile/class_stream.h"
#include "classfile/name_table.h"
#include "classfile/fatal.h"
#include "driver/argument_walk.h"
#include "driver/globals.h"
#include "driver/read_ahead.h"
#include "platform/directory_search.h"
#include "writer/commit_journal.h"
#include "writer/recovery.h"

namespace {

// Registered classes by name. The keys are name-table texts, which stay in
// place for the whole run.
std::unordered_map<std::string_view, ClassFile*> classesByName;
// The archive entry of each registered class loaded from an archive.
std::unordered_map<const ClassFile*, ClassOrigin> origins;
// Every archive opened, kept for the writing of its classes.
std::vector<LoadedArchive> archives;

ReadAhead* readAhead = nullptr;

// True when the name is longer than the suffix and ends in it, in any case.
bool endsWithSuffix(const std::string& name, const char* suffix, size_t length) {
  if (name.size() <= length) return false;
  for (size_t i = 0; i < length; ++i) {
    char c = name[name.size() - length + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

bool endsWithClassSuffix(const std::string& name) { return endsWithSuffix(name, ".class", 6); }

}  // namespace

bool isArchiveName(const std::string& name) { return endsWithSuffix(name, ".jar", 4) || endsWithSuffix(name, ".zip", 4); }

int forEachClassFile(const std::string& argument, const ClassFileFound& found, const NothingFound& empty,
                     const DirectoryMet& met, const ArchiveFound& archive) {
  const std::string pattern = argument == "." ? "*.*" : argument;
  DirectorySearch search;
  auto start = [&] { return search.start(pattern) || search.start(pattern + ".class"); };
  if (!start()) return 0;

  const std::string directory = argument.substr(0, directoryPartLength(argument));
  if (met) {
    const bool listsAll = argument.compare(directory.size(), std::string::npos, "*.*") == 0 || argument == ".";
    if (met(directory, listsAll ? &search.entries() : nullptr) && !start()) return 0;
  }
  int count = 0;
  do {
    const DirectoryEntry& entry = search.entry();
    const std::string full = directory + entry.name;
    if (entry.isDirectory && entry.name[0] != '.') {
      // A link to a directory is searched when the command line names it
      // (as "grep -r" and "find -H" do); links met while descending could
      // lead back into the tree or out of it.
      if (entry.isSymbolicLink && full != argument) continue;
      const std::string subPattern = full + pathSeparator() + "*.*";
      // A directory search finds class files only: archives in a tree may
      // be fixtures or nested libraries, not the user's to change unasked.
      if (forEachClassFile(subPattern, found, empty, met) == 0) empty(subPattern);
      ++count;
    } else if (!entry.isDirectory && endsWithClassSuffix(entry.name)) {
      found(full.substr(0, full.size() - 6), full.substr(full.size() - 6));
      ++count;
    } else if (!entry.isDirectory && archive && argument != "." && isArchiveName(entry.name)) {
      count += archive(full);
    }
  } while (search.next());
  search.close();
  return count;
}

DirectoryMet tidyingEachDirectory(std::function<void(const Tidying&)> report) {
  // A directory met twice (named by two arguments) is tidied once.
  auto tidied = std::make_shared<std::unordered_set<std::string>>();
  return [tidied, report = std::move(report)](const std::string& directory,
                                              const std::vector<DirectoryEntry>* listing) {
    if (!tidied->insert(directory).second) return false;
    const Tidying result = tidyDirectory(directory, listing);
    if (!result.text.empty() || !result.error.empty() || result.leftoversRemoved != 0) report(result);
    return result.changed;
  };
}

std::string leftoversLine(int removed, const std::string& argument) {
  if (removed == 0) return "";
  return "Removed " + std::to_string(removed) + " temporary files of an interrupted run in " + argument + "\n";
}

std::string trimmedPath(const std::string& argument) {
  // "dir/" names the directory "dir" (but "c:\\" stays the root of drive c:).
  std::string trimmed = argument;
  while (trimmed.size() > 1 && isPathSeparator(trimmed.back()) && trimmed[trimmed.size() - 2] != ':')
    trimmed.pop_back();
  return trimmed;
}

namespace {
void warnNothingFound(const std::string& pattern) { std::printf("No class file found in %s\n", pattern.c_str()); }

void enter(std::unique_ptr<ClassFile> loaded, const std::string& path, bool readable, const ClassOrigin& origin) {
  if (!readable) {
    std::printf("Could not read %s\n", path.c_str());
    if (readAhead != nullptr) readAhead->stop();
    exitWithFailure();
  }
  registerClass(std::move(loaded), origin);
}

// Loading's side of one step of the walk.
void takeStep(WalkStep step, const std::string& argument) {
  switch (step.kind) {
    case WalkStep::Kind::classFile: {
      auto loaded = std::make_unique<ClassFile>(finalMode != 0, !stripReflection);
      loaded->inputSize = step.size;
      loaded->inputChecksum = step.checksum;
      loaded->inputModified = step.modified;
      if (step.readable) loaded->read(step.path, step.suffix, std::move(step.bytes), step.size);
      enter(std::move(loaded), step.path, step.readable, ClassOrigin{step.archive.get(), step.entry});
      break;
    }
    case WalkStep::Kind::nothingFound:
      warnNothingFound(step.path);
      break;
    case WalkStep::Kind::archive:
      registerArchive({std::move(step.archive), step.checksum, step.modified});
      break;
    case WalkStep::Kind::tidied:
      std::printf("%s", step.text.c_str());
      if (!step.error.empty()) fatal(step.error);
      break;
    case WalkStep::Kind::leftUnchanged:
      std::printf("Multi-release archive left unchanged: %s\n", step.path.c_str());
      break;
    case WalkStep::Kind::failure:
      fatal(step.path);
    case WalkStep::Kind::argumentDone:
      std::printf("%s", leftoversLine(step.leftovers, argument).c_str());
      if (step.count == 0) warnNothingFound(argument);
      break;
  }
}
}  // namespace

void scanPath(const std::string& argument) {
  if (readAhead == nullptr || !readAhead->walking()) {
    ArgumentWalk walk([&argument](WalkStep step) { takeStep(std::move(step), argument); });
    walk.walk(argument);
    return;
  }
  // The walk of the second thread, taken step by step.
  for (;;) {
    WalkStep step = readAhead->next();
    const bool done = step.kind == WalkStep::Kind::argumentDone;
    takeStep(std::move(step), argument);
    if (done) return;
  }
}

void setReadAhead(ReadAhead* ahead) { readAhead = ahead; }

void loadClass(const std::string& path, const std::string& suffix) {
  auto loaded = std::make_unique<ClassFile>(finalMode != 0, !stripReflection);
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  const bool readable = ClassStream::readWhole(path + suffix, bytes, size, &loaded->inputModified);
  if (readable) {
    loaded->inputSize = size;
    loaded->inputChecksum = fingerprintOf(bytes.get(), size).crc;
    loaded->read(path, suffix, std::move(bytes), size);
  }
  enter(std::move(loaded), path, readable, ClassOrigin{});
}

void registerArchive(LoadedArchive archive) { archives.push_back(std::move(archive)); }

const std::vector<LoadedArchive>& loadedArchives() { return archives; }

const ClassOrigin* originOf(const ClassFile& c) {
  if (origins.empty()) return nullptr;
  const auto found = origins.find(&c);
  return found == origins.end() ? nullptr : &found->second;
}

void registerClass(std::unique_ptr<ClassFile> loaded, const ClassOrigin& origin) {
  // A module descriptor has nothing to shrink; it is left as it is.
  if (loaded->isModule) return;
  loaded->thisClass->first()->nameRecord()->definingClass = loaded.get();

  // The index answers "is a class of this name registered?" without a walk
  // over the registry; the walk is made only to unlink the one it found.
  auto [slot, isNew] = classesByName.try_emplace(loaded->className(), loaded.get());
  if (!isNew) {
    classes.rewind();
    while (ClassFile* registered = nextOf<ClassFile>(classes)) {
      if (registered->thisClass->first()->sameText(*loaded->thisClass->first())) {
        classes.removeCurrent();
        origins.erase(registered);
        delete registered;
      }
    }
    slot->second = loaded.get();
  }
  if (origin.archive != nullptr) origins[loaded.get()] = origin;
  classes.append(loaded.release());
}

void resetRegistry() {
  classesByName.clear();
  origins.clear();
  archives.clear();
  classes.rewind();
  while (ClassFile* registered = nextOf<ClassFile>(classes)) {
    classes.removeCurrent();
    delete registered;
  }
}
