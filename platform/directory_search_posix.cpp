// The system part of the directory search on POSIX: readdir for wildcard
// patterns, the type readdir reports where the file system gives one (a
// tree of class files holds tens of thousands of entries), else lstat/stat.
#include <dirent.h>
#include <sys/stat.h>

#include "platform/directory_search.h"

namespace {

bool hasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Fills in the type flags of an entry from its full path. Entries that
// cannot be examined (vanished, dangling links, no permission) are plain
// non-directories.
void describe(const std::string& path, DirectoryEntry& entry) {
  entry.isDirectory = false;
  entry.isSymbolicLink = false;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return;
  if (S_ISLNK(info.st_mode)) {
    entry.isSymbolicLink = true;
    struct stat target;
    entry.isDirectory = stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
  } else {
    entry.isDirectory = S_ISDIR(info.st_mode);
  }
}

}  // namespace

std::size_t directoryPartLength(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

bool isPathSeparator(char c) { return c == '/'; }

char pathSeparator() { return '/'; }

bool listMatches(const std::string& pattern, std::vector<DirectoryEntry>& found) {
  const std::size_t directoryLength = directoryPartLength(pattern);
  const std::string prefix = pattern.substr(0, directoryLength);
  const std::string last = pattern.substr(directoryLength);
  if (last.empty()) return false;

  if (!hasWildcard(last)) {
    struct stat info;
    if (lstat(pattern.c_str(), &info) != 0) return false;
    DirectoryEntry entry;
    entry.name = last;
    describe(pattern, entry);
    found.push_back(std::move(entry));
    return true;
  }

  DIR* directory = opendir(prefix.empty() ? "." : prefix.c_str());
  if (directory == nullptr) return false;
  while (const dirent* raw = readdir(directory)) {
    DirectoryEntry entry;
    entry.name = raw->d_name;
    if (!matchesWildcard(last, entry.name)) continue;
#ifdef DT_DIR
    if (raw->d_type == DT_REG || raw->d_type == DT_DIR) {
      entry.isDirectory = raw->d_type == DT_DIR;
      entry.isSymbolicLink = false;
    } else {
      describe(prefix + entry.name, entry);
    }
#else
    describe(prefix + entry.name, entry);
#endif
    found.push_back(std::move(entry));
  }
  closedir(directory);
  return true;
}
