// The system part of the directory search on Windows: FindFirstFileExW,
// FindNextFileW and FindClose, which match the wildcards themselves and
// give each entry's attributes. Patterns and names cross the API as UTF-16.
#include <windows.h>

#include "platform/directory_search.h"
#include "platform/wide_text_windows.h"

namespace {

DirectoryEntry describe(const WIN32_FIND_DATAW& data) {
  DirectoryEntry entry;
  entry.name = toUtf8(data.cFileName, wcslen(data.cFileName));
  entry.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Symbolic links and junctions could lead back into the tree.
  entry.isSymbolicLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                         (data.dwReserved0 == IO_REPARSE_TAG_SYMLINK || data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
  return entry;
}

}  // namespace

std::size_t directoryPartLength(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return separator + 1;
  // A drive-relative path such as "c:*.class".
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

char pathSeparator() { return '\\'; }

bool listMatches(const std::string& pattern, std::vector<DirectoryEntry>& found) {
  if (pattern.size() == directoryPartLength(pattern)) return false;
  const std::wstring widePattern = toWidePath(pattern);
  if (widePattern.empty()) return false;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileExW(widePattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    found.push_back(describe(data));
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return true;
}
