#include "writer/staged_output.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "classfile/fatal.h"
#include "platform/directory_search.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "writer/own_files.h"

namespace {

// Fewer files than this are not worth starting a thread for.
constexpr size_t minimumForHelper = 64;

struct StagedFile {
  // The staged replacement; once swapped with its target, the old file.
  std::string temporary;
  std::string target;
  std::string path;
  KeptProperties kept;
  Fingerprint original;
  Fingerprint replacement;
};

std::vector<StagedFile> staged;

// The journal files of the commit under way, the primary last; and whether
// they must stay because the old contents of some input are only to be
// found through them.
std::vector<std::string> journalFiles;
bool journalsNeeded = false;

void removeJournals() {
  if (!journalsNeeded)
    for (const std::string& name : journalFiles) removeFile(name);
  journalFiles.clear();
}

// A temporary name is cleared when it holds the only copy of an input.
void removeTemporaries() {
  for (const StagedFile& file : staged)
    if (!file.temporary.empty()) removeFile(file.temporary);
  staged.clear();
  removeJournals();
}

// Staging may run on another thread than the interrupt's cleanup. The
// cleanup bars any staging from starting, then waits for one under way to
// list its file, so that no temporary file is made after the list is
// walked. The wait is bounded: when the interrupted thread is itself the
// one staging, the staging cannot go on.
std::atomic<bool> interrupted{false};
std::atomic<bool> stagingUnderWay{false};

// Runs when the user interrupts the run: only removes files (no allocation,
// no output), since on POSIX it runs inside a signal handler. Interrupts
// are held back during the commit, so no journal exists here.
void removeTemporariesOnInterrupt() {
  interrupted.store(true);
  for (long spins = 0; spins < 100000000 && stagingUnderWay.load(); ++spins) {
  }
  for (const StagedFile& file : staged)
    if (!file.temporary.empty()) removeFile(file.temporary);
}

// Removes the files, half of them on a second thread where one can be had:
// each removal waits on the file system, and the two halves mostly lie in
// different directories.
void removeFiles(const std::vector<const std::string*>& names) {
  const size_t half = names.size() / 2;
  auto removeRange = [&names](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) removeFile(*names[i]);
  };
  std::thread helper;
  if (half >= minimumForHelper) {
    try {
      helper = std::thread([&] {
        InterruptsHeld held;
        removeRange(half, names.size());
      });
    } catch (const std::system_error&) {
    }
  }
  removeRange(0, helper.joinable() ? half : names.size());
  if (helper.joinable()) helper.join();
}

void installCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  setFatalCleanup(&removeTemporaries);
  onInterrupt(&removeTemporariesOnInterrupt);
}

// The fingerprint of a file as it is now; an unreadable file gets that of
// no bytes, which recovery then finds matching nothing.
Fingerprint fingerprintOfFile(const std::string& name) {
  Fingerprint fingerprint;
  InputFile file;
  if (!file.open(name)) return fingerprint;
  uint8_t buffer[65536];
  for (;;) {
    const std::ptrdiff_t got = file.read(buffer, sizeof buffer);
    if (got <= 0) return fingerprint;
    fingerprint.add(buffer, static_cast<size_t>(got));
  }
}

// Journals by directory, in the order the directories first hold a target.
struct DirectoryJournal {
  std::string directory;          // as the targets name it
  std::string absoluteDirectory;  // with its separator
  std::string absolute;           // the journal's absolute name
  Journal journal;
};

std::vector<DirectoryJournal> planJournals() {
  std::vector<DirectoryJournal> journals;
  std::unordered_map<std::string, size_t> byDirectory;
  for (const StagedFile& file : staged) {
    const std::string directory = directoryOf(file.target);
    auto [slot, isNew] = byDirectory.try_emplace(directory, journals.size());
    if (isNew) {
      std::string absolute = absolutePath(directory.empty() ? "." : directory);
      if (absolute.empty() || !isPathSeparator(absolute.back())) absolute += pathSeparator();
      journals.push_back({directory, absolute, absolute + journalName, {}});
    }
    DirectoryJournal& entry = journals[slot->second];
    entry.journal.files.push_back({entry.absoluteDirectory + lastComponentOf(file.target),
                                   entry.absoluteDirectory + lastComponentOf(file.temporary), file.original,
                                   file.replacement});
  }
  for (DirectoryJournal& entry : journals) entry.journal.primary = journals.front().absolute;
  for (size_t i = 1; i < journals.size(); ++i) journals.front().journal.others.push_back(journals[i].absolute);
  return journals;
}

// Writes every journal under a temporary name, then gives each its own
// name, the primary last: until it has its name, the others describe a
// commit that has not begun. The data of the journals and of the staged
// files reaches the disk in between, and the names after.
void writeJournals(const std::vector<DirectoryJournal>& journals, const std::vector<std::string>& directories) {
  std::vector<std::string> temporaries;
  for (const DirectoryJournal& entry : journals) {
    TemporaryFile file;
    const std::string text = formatJournal(entry.journal);
    if (!file.create(journalStem(entry.directory), journalSuffix))
      fatal("Cannot write file " + entry.directory + journalName);
    journalFiles.push_back(file.name());
    const bool written = file.write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (!file.close(ReplacementTarget()) || !written) fatal("File write error: " + file.name());
    temporaries.push_back(file.name());
  }
  if (!syncFileSystems(directories)) fatal("File write error: the staged files could not be put on disk");
  for (size_t step = 1; step <= journals.size(); ++step) {
    const size_t which = step % journals.size();  // the others in order, the primary last
    const std::string finalName = journals[which].directory + journalName;
    if (!replaceFile(temporaries[which], finalName)) fatal("Cannot write file " + finalName);
    journalFiles[which] = finalName;
  }
  // Any cleanup removes the primary last, too.
  std::rotate(journalFiles.begin(), journalFiles.begin() + 1, journalFiles.end());
  if (!syncFileSystems(directories)) fatal("File write error: the staged files could not be put on disk");
}

}  // namespace

void prepareStaging(size_t files) {
  installCleanup();
  staged.reserve(staged.size() + files);
}

std::string stageOutputFile(const std::string& path, const std::string& fileName, const ContentWriter& content,
                            const OriginalFile* original) {
  installCleanup();
  const ReplacementTarget target = findReplacementTarget(fileName);
  // A file the user may not write is not replaced behind their back, and a
  // file that is gone is not made again.
  if (!target.mayReplace || !target.exists) return "Cannot write file " + path;
  // Nor is a file that another program wrote since it was read.
  if (original != nullptr && (target.size != original->contents.size || target.modified != original->modified))
    return "Input changed during the run: " + fileName;
  const Fingerprint originalFingerprint = original != nullptr ? original->contents : fingerprintOfFile(target.name);

  TemporaryFile temporary;
  stagingUnderWay.store(true);
  if (interrupted.load()) {
    // The run is being ended by the interrupt's cleanup: make nothing more.
    stagingUnderWay.store(false);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (!temporary.create(stagedStem(target.name), stagedSuffix)) {
    stagingUnderWay.store(false);
    return "Cannot write file " + path;
  }
  // The list has room for every file (prepareStaging), so this entry stays
  // where it is while it is filled in.
  staged.push_back({temporary.name(), target.name, path, target.kept, originalFingerprint, {}});
  StagedFile& entry = staged.back();
  stagingUnderWay.store(false);
  bool written = true;
  Fingerprint replacement;
  const std::string failure = content([&](const uint8_t* bytes, size_t count) {
    replacement.add(bytes, count);
    return written = written && temporary.write(bytes, count);
  });
  const bool closed = temporary.close(target);
  entry.replacement = replacement;
  if (!failure.empty() && written) return failure;
  if (!written || !closed) return "File write error: " + fileName;
  return "";
}

std::string stageOutputFile(const std::string& path, const std::string& fileName, const std::vector<uint8_t>& bytes,
                            const OriginalFile* original) {
  return stageOutputFile(
      path, fileName,
      [&bytes](const ByteSink& sink) {
        sink(bytes.data(), bytes.size());
        return std::string();
      },
      original);
}

void commitStagedFiles() {
  // Each replaced file keeps a second name until every input is replaced,
  // so that if any replacement fails, the ones made before it can be
  // undone. Where the file system can, a staged file and its target swap
  // names in one call: the old file then lives on under the staged name, and
  // a rename over an existing file (which may force its data to disk first)
  // is avoided. Elsewhere each target first gets a second name by a link and
  // the staged files are then renamed over their targets. While the names
  // are being swapped, a staged name may hold an old file, which the cleanup
  // after an interrupt would remove: interrupts wait for the end.
  InterruptsHeld held;
  if (staged.empty()) return;
  const std::vector<DirectoryJournal> journals = planJournals();
  std::vector<std::string> directories;
  for (const DirectoryJournal& entry : journals) directories.push_back(entry.directory);
  writeJournals(journals, directories);

  std::vector<bool> swapped(staged.size(), false);
  std::vector<std::string> backups(staged.size());
  std::vector<bool> replaced(staged.size(), false);
  auto undo = [&]() {
    for (size_t i = 0; i < staged.size(); ++i) {
      if (!replaced[i]) continue;
      if (swapped[i]) {
        // Kept where swapping back fails: it is the only copy of the input.
        if (exchangeFiles(staged[i].temporary, staged[i].target) != Exchange::made) {
          staged[i].temporary.clear();
          journalsNeeded = true;
        }
      } else if (replaceFile(backups[i], staged[i].target)) {
        restoreKeptProperties(staged[i].target, staged[i].kept);
        backups[i].clear();
      } else {
        // The second name keeps the only copy of the input.
        journalsNeeded = true;
      }
    }
    for (size_t i = 0; i < staged.size(); ++i)
      if (!backups[i].empty() && !replaced[i]) removeFile(backups[i]);
  };
  auto failAt = [&](size_t i) {
    undo();
    fatal("Cannot write file " + staged[i].path);
  };
  for (size_t i = 0; i < staged.size(); ++i) {
    switch (exchangeFiles(staged[i].temporary, staged[i].target)) {
      case Exchange::made:
        swapped[i] = replaced[i] = true;
        break;
      case Exchange::unsupported:
        break;
      case Exchange::failed:
        failAt(i);
    }
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    if (swapped[i]) continue;
    const std::string backup = secondNameOf(staged[i].temporary);
    switch (makeSecondName(staged[i].target, backup)) {
      case SecondName::made:
        backups[i] = backup;
        break;
      case SecondName::noSuchFile:
        // The input is gone since it was read: it is not made again.
      case SecondName::failed:
        failAt(i);
    }
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    if (swapped[i]) continue;
    if (!replaceFile(staged[i].temporary, staged[i].target)) failAt(i);
    replaced[i] = true;
  }
  // Every input is replaced: once that is on disk, the commit point is
  // marked in the primary journal. Before the mark a recovery undoes the
  // run, after it the recovery finishes it.
  if (!syncFileSystems(directories) || !appendDurably(journalFiles.back(), committedMark)) {
    undo();
    fatal("File write error: the written files could not be put on disk");
  }
  // The old files: under the staged names where swapped, else under their
  // second names.
  std::vector<const std::string*> oldFiles;
  oldFiles.reserve(staged.size());
  for (size_t i = 0; i < staged.size(); ++i) oldFiles.push_back(swapped[i] ? &staged[i].temporary : &backups[i]);
  removeFiles(oldFiles);
  staged.clear();
  removeJournals();
}
