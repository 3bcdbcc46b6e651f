// The platform-independent half of the directory search: wildcard matching,
// the order of delivery, and walking the sorted entries.
#include "platform/directory_search.h"

#include <algorithm>

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

unsigned char upperAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

}  // namespace

bool DirectorySearch::start(const std::string& pattern) {
  close();
  if (!listMatches(pattern, matches) || matches.empty()) {
    close();
    return false;
  }
  std::sort(matches.begin(), matches.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return comesBefore(a.name, b.name); });
  return true;
}

bool DirectorySearch::next() {
  if (position + 1 < matches.size()) {
    ++position;
    return true;
  }
  close();
  return false;
}

void DirectorySearch::close() {
  matches.clear();
  position = 0;
}

bool comesBefore(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = upperAscii(a[i]), y = upperAscii(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Names equal but for letter case: their exact bytes decide.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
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
