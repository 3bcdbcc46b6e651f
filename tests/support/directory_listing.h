// What a directory search delivers for a pattern, for the unit tests of
// the search on every system.
#ifndef PARVELA_TESTS_SUPPORT_DIRECTORY_LISTING_H
#define PARVELA_TESTS_SUPPORT_DIRECTORY_LISTING_H

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/directory_search.h"

// name, isDirectory, isSymbolicLink
using FoundEntries = std::set<std::tuple<std::string, bool, bool>>;

// Every entry with its types; an entry delivered twice fails the test.
inline FoundEntries collectEntries(const std::string& pattern) {
  FoundEntries found;
  DirectorySearch search;
  for (bool more = search.start(pattern); more; more = search.next()) {
    const DirectoryEntry& e = search.entry();
    EXPECT_TRUE(found.emplace(e.name, e.isDirectory, e.isSymbolicLink).second) << "delivered twice: " << e.name;
  }
  return found;
}

// The names in the order delivered.
inline std::vector<std::string> namesInOrder(const std::string& pattern) {
  std::vector<std::string> names;
  DirectorySearch search;
  for (bool more = search.start(pattern); more; more = search.next()) names.push_back(search.entry().name);
  return names;
}

#endif
