#include "writer/staged_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <memory>

#include "classfile/fatal.h"

namespace {

struct StagedFile {
  std::string temporary;
  std::string target;
  std::string path;
};

std::vector<StagedFile> staged;

// The file a name finally designates, so that writing through a symbolic
// link replaces the link's destination and leaves the link in place.
std::string resolveLinks(const std::string& fileName) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(fileName.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : fileName;
}

bool writeAll(int descriptor, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(descriptor, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

void removeTemporaries() {
  for (const StagedFile& file : staged) ::unlink(file.temporary.c_str());
  staged.clear();
}

extern "C" void onSignal(int signalNumber) {
  // Only unlink, which is safe in a signal handler, then die of the signal.
  for (const StagedFile& file : staged) ::unlink(file.temporary.c_str());
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

void installCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  setFatalCleanup(&removeTemporaries);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) std::signal(signalNumber, onSignal);
}

}  // namespace

void stageOutputFile(const std::string& path, const std::string& fileName, const std::vector<uint8_t>& bytes) {
  installCleanup();
  struct stat original;
  bool exists = ::lstat(fileName.c_str(), &original) == 0;
  std::string target = fileName;
  if (exists && S_ISLNK(original.st_mode)) {
    target = resolveLinks(fileName);
    exists = ::stat(target.c_str(), &original) == 0;
  }
  // A file the user may not write is not replaced behind their back.
  if (exists && ::access(target.c_str(), W_OK) != 0) fatal("Cannot write file " + path);

  const size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporary = directory + "." + base + ".tmp-XXXXXX";
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) fatal("Cannot write file " + path);
  staged.push_back({temporary, target, path});

  if (exists) {
    // Keep the replaced file's owner where allowed, and its permission bits.
    if (::fchown(descriptor, original.st_uid, original.st_gid) != 0) {
      // Not allowed for this user: the file then belongs to whoever ran the tool.
    }
    ::fchmod(descriptor, original.st_mode & 07777);
  }
  const bool written = writeAll(descriptor, bytes.data(), bytes.size());
  const bool closed = ::close(descriptor) == 0;
  if (!written || !closed) fatal("File write error: " + fileName);
}

void commitStagedFiles() {
  // Every input is first given a second name, so that if any replacement
  // fails, the ones made before it can be undone.
  std::vector<std::string> backups(staged.size());
  auto undo = [&](size_t replaced) {
    for (size_t i = 0; i < replaced; ++i)
      if (!backups[i].empty()) ::rename(backups[i].c_str(), staged[i].target.c_str());
    for (const std::string& backup : backups)
      if (!backup.empty()) ::unlink(backup.c_str());
  };
  for (size_t i = 0; i < staged.size(); ++i) {
    std::string backup = staged[i].temporary;
    backup.replace(backup.rfind(".tmp-"), 5, ".old-");
    if (::link(staged[i].target.c_str(), backup.c_str()) == 0) {
      backups[i] = backup;
    } else if (errno != ENOENT) {
      undo(0);
      fatal("Cannot write file " + staged[i].path);
    }
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    if (::rename(staged[i].temporary.c_str(), staged[i].target.c_str()) != 0) {
      undo(i);
      fatal("Cannot write file " + staged[i].path);
    }
  }
  for (const std::string& backup : backups)
    if (!backup.empty()) ::unlink(backup.c_str());
  staged.clear();
}

