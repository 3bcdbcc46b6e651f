#include "writer/staged_output.h"

#include "classfile/fatal.h"
#include "platform/file_replacement.h"

namespace {

struct StagedFile {
  std::string temporary;
  std::string target;
  std::string path;
  KeptProperties kept;
};

std::vector<StagedFile> staged;

void removeTemporaries() {
  for (const StagedFile& file : staged) removeFile(file.temporary);
  staged.clear();
}

// Runs when the user interrupts the run: only removes files (no allocation,
// no output), since on POSIX it runs inside a signal handler.
void removeTemporariesOnInterrupt() {
  for (const StagedFile& file : staged) removeFile(file.temporary);
}

void installCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  setFatalCleanup(&removeTemporaries);
  onInterrupt(&removeTemporariesOnInterrupt);
}

}  // namespace

void stageOutputFile(const std::string& path, const std::string& fileName, const std::vector<uint8_t>& bytes) {
  installCleanup();
  const ReplacementTarget target = findReplacementTarget(fileName);
  // A file the user may not write is not replaced behind their back.
  if (!target.mayReplace) fatal("Cannot write file " + path);

  TemporaryFile temporary;
  if (!temporary.create(target.name)) fatal("Cannot write file " + path);
  staged.push_back({temporary.name(), target.name, path, target.kept});
  if (!temporary.writeAndClose(bytes, target)) fatal("File write error: " + fileName);
}

void commitStagedFiles() {
  // Every input is first given a second name, so that if any replacement
  // fails, the ones made before it can be undone.
  std::vector<std::string> backups(staged.size());
  auto undo = [&](size_t replaced) {
    for (size_t i = 0; i < replaced; ++i)
      if (!backups[i].empty() && replaceFile(backups[i], staged[i].target))
        restoreKeptProperties(staged[i].target, staged[i].kept);
    for (const std::string& backup : backups)
      if (!backup.empty()) removeFile(backup);
  };
  for (size_t i = 0; i < staged.size(); ++i) {
    std::string backup = staged[i].temporary;
    backup.replace(backup.rfind(".tmp-"), 5, ".old-");
    switch (makeSecondName(staged[i].target, backup)) {
      case SecondName::made:
        backups[i] = backup;
        break;
      case SecondName::noSuchFile:
        break;
      case SecondName::failed:
        undo(0);
        fatal("Cannot write file " + staged[i].path);
    }
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    if (!replaceFile(staged[i].temporary, staged[i].target)) {
      undo(i);
      fatal("Cannot write file " + staged[i].path);
    }
  }
  for (const std::string& backup : backups)
    if (!backup.empty()) removeFile(backup);
  staged.clear();
}
