// Wildcard directory search, delivering entries in one defined order.
//
// A search is started with a pattern: a path whose last component may hold
// the wildcards '*' (any run of characters, dots included) and '?' (exactly
// one character). The directory part is everything up to and including the
// last path separator ('/'; on Windows also '\', or the ':' of a drive as in
// "c:*.class"), or the current directory when there is none. The pattern
// "*.*" matches every entry of the directory, "." and ".." included; a last
// component without wildcards matches the one entry of that name, file or
// directory. On POSIX wildcards are matched here, ignoring ASCII letter
// case (matchesWildcard); on Windows the system's FindFirstFileW matches
// them.
//
// The entries of a directory are delivered sorted by name: names compared
// byte by byte with the ASCII letters folded to upper case, equal ones then
// by their exact bytes (the order NTFS lists such names in). So the same
// tree is loaded in the same order on every file system, and the tool's
// output, whose generated names follow the load order, is reproducible.
//
// The build picks directory_search_posix.cpp or directory_search_windows.cpp
// for the parts that call the system.
#ifndef PARVELA_PLATFORM_DIRECTORY_SEARCH_H
#define PARVELA_PLATFORM_DIRECTORY_SEARCH_H

#include <cstddef>
#include <string>
#include <vector>

struct DirectoryEntry {
  std::string name;            // last path component only
  bool isDirectory = false;    // a directory, or a symbolic link to one
  bool isSymbolicLink = false; // the entry itself is a symbolic link (or junction)
};

class DirectorySearch {
 public:
  DirectorySearch() = default;
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;

  // Starts a search; returns false when nothing matches (the search is then
  // closed). On success entry() is the first match.
  bool start(const std::string& pattern);
  // Advances to the next match; returns false at the end.
  bool next();
  const DirectoryEntry& entry() const { return matches[position]; }
  // Every entry matched, in the order of delivery.
  const std::vector<DirectoryEntry>& entries() const { return matches; }
  void close();

 private:
  std::vector<DirectoryEntry> matches;
  std::size_t position = 0;
};

// True when name matches the wildcard pattern ('*', '?', ASCII case ignored;
// "*.*" matches every name).
bool matchesWildcard(const std::string& pattern, const std::string& name);

// The order of delivery: true when name `a` comes before name `b`.
bool comesBefore(const std::string& a, const std::string& b);

// Length of the directory part of a path (see above); 0 when it has none.
std::size_t directoryPartLength(const std::string& path);
// True for a character that separates path components.
bool isPathSeparator(char c);
// The separator put between a directory and a name when descending.
char pathSeparator();

// The system part of a search: appends every entry that `pattern` matches,
// in any order; false when the directory cannot be listed or, for a name
// without wildcards, the entry does not exist.
bool listMatches(const std::string& pattern, std::vector<DirectoryEntry>& found);

#endif
