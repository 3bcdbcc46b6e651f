// Wildcard directory search on POSIX.
//
// A search is started with a pattern: a path whose last component may hold
// the wildcards '*' (any run of characters, dots included) and '?' (exactly
// one character). The directory part is everything up to and including the
// last '/', or the current directory when there is none. The pattern "*.*"
// matches every entry of the directory, "." and ".." included; a last
// component without wildcards matches the one entry of that name, file or
// directory. Wildcard matching ignores ASCII letter case; an exact name is
// looked up as given. Entries come in the order the operating system lists
// them; nothing is sorted.
#ifndef PARVELA_PLATFORM_DIRECTORY_SEARCH_H
#define PARVELA_PLATFORM_DIRECTORY_SEARCH_H

#include <string>

struct DirectoryEntry {
  std::string name;            // last path component only
  bool isDirectory = false;    // a directory, or a symbolic link to one
  bool isSymbolicLink = false; // the entry itself is a symbolic link
};

class DirectorySearch {
 public:
  DirectorySearch() = default;
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;
  ~DirectorySearch();

  // Starts a search; returns false when nothing matches (the search is then
  // closed). On success entry() is the first match.
  bool start(const std::string& pattern);
  // Advances to the next match; returns false at the end.
  bool next();
  const DirectoryEntry& entry() const { return current; }
  void close();

 private:
  struct State;
  State* state = nullptr;
  DirectoryEntry current;
};

// True when name matches the wildcard pattern ('*', '?', ASCII case ignored;
// "*.*" matches every name).
bool matchesWildcard(const std::string& pattern, const std::string& name);

#endif
