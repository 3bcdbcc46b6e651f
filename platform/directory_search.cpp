#include "platform/directory_search.h"

#include <dirent.h>
#include <sys/stat.h>

namespace {

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool hasWildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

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

struct DirectorySearch::State {
  DIR* directory = nullptr;  // null for an exact-name search
  std::string prefix;        // directory part with trailing '/', or empty
  std::string wildcard;      // last component of the pattern
};

DirectorySearch::~DirectorySearch() { close(); }

void DirectorySearch::close() {
  if (state != nullptr) {
    if (state->directory != nullptr) closedir(state->directory);
    delete state;
    state = nullptr;
  }
}

bool DirectorySearch::start(const std::string& pattern) {
  close();
  current = DirectoryEntry();
  const std::size_t slash = pattern.rfind('/');
  std::string prefix = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
  std::string last = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (last.empty()) return false;

  if (!hasWildcard(last)) {
    struct stat info;
    if (lstat(pattern.c_str(), &info) != 0) return false;
    state = new State;
    current.name = last;
    describe(pattern, current);
    return true;
  }

  DIR* directory = opendir(prefix.empty() ? "." : prefix.c_str());
  if (directory == nullptr) return false;
  state = new State;
  state->directory = directory;
  state->prefix = std::move(prefix);
  state->wildcard = std::move(last);
  if (next()) return true;
  close();
  return false;
}

bool DirectorySearch::next() {
  if (state == nullptr) return false;
  if (state->directory == nullptr) {
    // An exact-name search has exactly one match, delivered by start().
    close();
    return false;
  }
  while (const dirent* raw = readdir(state->directory)) {
    std::string name = raw->d_name;
    if (!matchesWildcard(state->wildcard, name)) continue;
    current.name = std::move(name);
    describe(state->prefix + current.name, current);
    return true;
  }
  close();
  return false;
}

bool matchesWildcard(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*") return true;
  // Greedy two-pointer match: on a mismatch, retry from the most recent
  // star with it absorbing one more character of the name.
  std::size_t p = 0, n = 0;
  std::size_t starPattern = std::string::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starPattern != std::string::npos) {
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}
