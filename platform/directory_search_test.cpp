#include "platform/directory_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

TEST(MatchesWildcard, Table) {
  struct Case {
    std::string pattern;
    std::string name;
    bool expected;
  };
  const Case cases[] = {
      {"*", "", true},
      {"*", "anything.at.all", true},
      {"?", "", false},
      {"?", "a", true},
      {"?", "ab", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"", "", true},
      {"", "a", false},
      {"abc", "ABC", true},
      {"A*.CLASS", "app.class", true},
      {"abc", "abd", false},
      {"*.*", "Makefile", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*.class", "x.class", true},
      {"*.class", "x.class.bak", false},
      {"*.class", "a.b.class", true},
      {"*.class", ".class", true},
      {"*.class", "class", false},
      {"*a", "banana", true},
      {"*b*", "abc", true},
      {"a**b", "ab", true},
      {"x*y?z", "x123yqz", true},
      {"x*y?z", "x123yz", false},
      {"a*a*a*a*a*a*a*a*b", std::string(200, 'a'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.expected)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
  }
}

TEST(MatchesWildcard, LongPathologicalPatternStaysFast) {
  std::string pattern;
  for (int i = 0; i < 2000; ++i) pattern += "a*";
  pattern += "b";
  const std::string name(20000, 'a');
  EXPECT_FALSE(matchesWildcard(pattern, name));
  EXPECT_TRUE(matchesWildcard(pattern, name + "b"));
}

class TempTree {
 public:
  TempTree() {
    char templ[] = "/tmp/parvela-search-XXXXXX";
    const char* made = mkdtemp(templ);
    if (made != nullptr) root = made;
  }
  ~TempTree() {
    if (!root.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
    }
  }
  std::string root;
};

void touch(const std::string& path) {
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0) << path;
  ::close(fd);
}

// name, isDirectory, isSymbolicLink
using Found = std::set<std::tuple<std::string, bool, bool>>;

Found collect(const std::string& pattern) {
  Found found;
  DirectorySearch search;
  for (bool more = search.start(pattern); more; more = search.next()) {
    const DirectoryEntry& e = search.entry();
    EXPECT_TRUE(found.emplace(e.name, e.isDirectory, e.isSymbolicLink).second)
        << "delivered twice: " << e.name;
  }
  return found;
}

TEST(DirectorySearch, FindsEntriesWithTypes) {
  TempTree tree;
  ASSERT_FALSE(tree.root.empty());
  const std::string dir = tree.root + "/dir";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  touch(dir + "/A.class");
  touch(dir + "/b.CLASS");
  touch(dir + "/c.class.bak");
  touch(dir + "/README");
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("sub", (dir + "/link.class").c_str()), 0);
  ASSERT_EQ(symlink("missing", (dir + "/dangling").c_str()), 0);

  const Found everything = {
      {".", true, false},          {"..", true, false},
      {"A.class", false, false},   {"b.CLASS", false, false},
      {"c.class.bak", false, false}, {"README", false, false},
      {"sub", true, false},        {"link.class", true, true},
      {"dangling", false, true},
  };
  const Found classes = {
      {"A.class", false, false},
      {"b.CLASS", false, false},
      {"link.class", true, true},
  };
  struct Case {
    std::string pattern;
    Found expected;
  };
  const Case cases[] = {
      {dir + "/*.*", everything},
      {dir + "/*", everything},
      {dir + "/*.class", classes},
      {dir + "/?.class", {{"A.class", false, false}, {"b.CLASS", false, false}}},
      {dir + "/README", {{"README", false, false}}},
      {dir + "/sub", {{"sub", true, false}}},
      {dir + "/dangling", {{"dangling", false, true}}},
      {dir + "/nothing", {}},
      {dir + "/*.none", {}},
      {dir + "/", {}},
      {tree.root + "/absent/*.*", {}},
      {tree.root + "/absent/README", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(collect(c.pattern), c.expected) << c.pattern;
  }

  // A pattern without '/' searches the current directory.
  const std::string previous = std::filesystem::current_path();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const Found relative = collect("*.class");
  const Found exact = collect("sub");
  ASSERT_EQ(chdir(previous.c_str()), 0);
  EXPECT_EQ(relative, classes);
  EXPECT_EQ(exact, (Found{{"sub", true, false}}));
}

TEST(DirectorySearch, CloseIsRepeatableAndEndsTheSearch) {
  TempTree tree;
  ASSERT_FALSE(tree.root.empty());
  touch(tree.root + "/one");
  touch(tree.root + "/two");
  DirectorySearch search;
  ASSERT_TRUE(search.start(tree.root + "/*"));
  search.close();
  EXPECT_FALSE(search.next());
  search.close();
  // The object can be reused after closing, and a new start replaces an
  // unfinished one.
  ASSERT_TRUE(search.start(tree.root + "/o*"));
  EXPECT_EQ(search.entry().name, "one");
  ASSERT_TRUE(search.start(tree.root + "/two"));
  EXPECT_EQ(search.entry().name, "two");
  EXPECT_FALSE(search.next());
  EXPECT_FALSE(search.next());
}

}  // namespace
