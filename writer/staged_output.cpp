#include "writer/staged_output.h"

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "classfile/fatal.h"
#include "platform/file_replacement.h"

namespace {

// Fewer files than this are not worth starting a thread for.
constexpr size_t minimumForHelper = 64;

struct StagedFile {
  std::string temporary;
  std::string target;
  std::string path;
  KeptProperties kept;
};

std::vector<StagedFile> staged;

// A temporary name is cleared when it holds the only copy of an input.
void removeTemporaries() {
  for (const StagedFile& file : staged)
    if (!file.temporary.empty()) removeFile(file.temporary);
  staged.clear();
}

// Staging may run on another thread than the interrupt's cleanup. The
// cleanup bars any staging from starting, then waits for one under way to
// list its file, so that no temporary file is made after the list is
// walked. The wait is bounded: when the interrupted thread is itself the
// one staging, the staging cannot go on.
std::atomic<bool> interrupted{false};
std::atomic<bool> stagingUnderWay{false};

// Runs when the user interrupts the run: only removes files (no allocation,
// no output), since on POSIX it runs inside a signal handler.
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

}  // namespace

void prepareStaging(size_t files) {
  installCleanup();
  staged.reserve(staged.size() + files);
}

std::string stageOutputFile(const std::string& path, const std::string& fileName, const ContentWriter& content) {
  installCleanup();
  const ReplacementTarget target = findReplacementTarget(fileName);
  // A file the user may not write is not replaced behind their back.
  if (!target.mayReplace) return "Cannot write file " + path;

  TemporaryFile temporary;
  stagingUnderWay.store(true);
  if (interrupted.load()) {
    // The run is being ended by the interrupt's cleanup: make nothing more.
    stagingUnderWay.store(false);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (!temporary.create(target.name)) {
    stagingUnderWay.store(false);
    return "Cannot write file " + path;
  }
  staged.push_back({temporary.name(), target.name, path, target.kept});
  stagingUnderWay.store(false);
  bool written = true;
  const std::string failure =
      content([&](const uint8_t* bytes, size_t count) { return written = written && temporary.write(bytes, count); });
  const bool closed = temporary.close(target);
  if (!failure.empty() && written) return failure;
  if (!written || !closed) return "File write error: " + fileName;
  return "";
}

std::string stageOutputFile(const std::string& path, const std::string& fileName, const std::vector<uint8_t>& bytes) {
  return stageOutputFile(path, fileName, [&bytes](const ByteSink& sink) {
    sink(bytes.data(), bytes.size());
    return std::string();
  });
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
  std::vector<bool> swapped(staged.size(), false);
  std::vector<std::string> backups(staged.size());
  auto undo = [&](const std::vector<bool>& replaced) {
    for (size_t i = 0; i < staged.size(); ++i) {
      if (!replaced[i]) continue;
      if (swapped[i]) {
        // Kept where swapping back fails: it is the only copy of the input.
        if (exchangeFiles(staged[i].temporary, staged[i].target) != Exchange::made) staged[i].temporary.clear();
      } else if (!backups[i].empty() && replaceFile(backups[i], staged[i].target)) {
        restoreKeptProperties(staged[i].target, staged[i].kept);
      }
    }
    for (const std::string& backup : backups)
      if (!backup.empty()) removeFile(backup);
  };
  std::vector<bool> replaced(staged.size(), false);
  for (size_t i = 0; i < staged.size(); ++i) {
    switch (exchangeFiles(staged[i].temporary, staged[i].target)) {
      case Exchange::made:
        swapped[i] = replaced[i] = true;
        break;
      case Exchange::unsupported:
        break;
      case Exchange::failed:
        undo(replaced);
        fatal("Cannot write file " + staged[i].path);
    }
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    if (swapped[i]) continue;
    std::string backup = staged[i].temporary;
    backup.replace(backup.rfind(".tmp-"), 5, ".old-");
    switch (makeSecondName(staged[i].target, backup)) {
      case SecondName::made:
        backups[i] = backup;
        break;
      case SecondName::noSuchFile:
        break;
      case SecondName::failed:
        undo(replaced);
        fatal("Cannot write file " + staged[i].path);
    }
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    if (swapped[i]) continue;
    if (!replaceFile(staged[i].temporary, staged[i].target)) {
      undo(replaced);
      fatal("Cannot write file " + staged[i].path);
    }
    replaced[i] = true;
  }
  // The old files: under the staged names where swapped, else under their
  // second names.
  std::vector<const std::string*> oldFiles;
  oldFiles.reserve(staged.size());
  for (size_t i = 0; i < staged.size(); ++i) {
    if (swapped[i])
      oldFiles.push_back(&staged[i].temporary);
    else if (!backups[i].empty())
      oldFiles.push_back(&backups[i]);
  }
  removeFiles(oldFiles);
  staged.clear();
}
