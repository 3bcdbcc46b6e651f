/*
 * Checks the platform-independent parts of the directory search, wildcard matching and the
 * delivery order, as tables of cases. It then runs whole searches in a scratch tree built per
 * test, comparing the names, directory flags and link flags found, and the order they arrive in.
 * The last test drives DirectorySearch directly through start, next and close.
 */
#include "platform/directory_search.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/directory_listing.h"
#include "support/scratch_tree.h"

namespace {

TEST(MatchesWildcard, Table) {
  struct Case {
    std::string pattern;
    std::string name;
    bool expected;
  };
  // {"", ""} matches because the loop never runs and p already equals the empty pattern's size.
  // {"?", ""} fails because p stops before the '?'. "*.*" is special-cased, so it matches names
  // with no dot at all, and "." and "..".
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

// The matcher retries only from the most recent star rather than branching at each one, so 2000
// stars against 20000 characters still finish. Adding the final "b" makes the same pattern match.
TEST(MatchesWildcard, LongPathologicalPatternStaysFast) {
  std::string pattern;
  for (int i = 0; i < 2000; ++i) pattern += "a*";
  pattern += "b";
  const std::string name(20000, 'a');
  EXPECT_FALSE(matchesWildcard(pattern, name));
  EXPECT_TRUE(matchesWildcard(pattern, name + "b"));
}

// Each pair is also checked reversed, and an equal pair must give false, so the order is strict,
// as std::sort requires. Trace for "Beta.class" before "beta2.class": folded, both read "BETA",
// then '.' (0x2E) is below '2' (0x32).
TEST(ComesBefore, FoldsAsciiLettersThenComparesExactBytes) {
  struct Case {
    std::string a;
    std::string b;
  };
  // Each a comes strictly before its b.
  const Case cases[] = {
      {"", "a"},
      {"a", "B"},
      {"A", "b"},
      {"B", "b"},             // equal when folded: exact bytes, 'B' < 'b'
      {"ABC", "abc"},
      {"aBc", "abC"},
      {"Z", "_"},             // '_' is above the upper-case letters
      {"z", "_"},
      {"a", "["},             // folding to upper case, not lower: "a" is below "["
      {"Beta.class", "beta2.class"},
      {"x", "x.class"},
      {"~", "\xC3\x89"},      // bytes above 0x7F compare unsigned
      {"\xC3\xA9", "\xC3\xA9" "a"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(comesBefore(c.a, c.b)) << "\"" << c.a << "\" before \"" << c.b << "\"";
    EXPECT_FALSE(comesBefore(c.b, c.a)) << "\"" << c.b << "\" not before \"" << c.a << "\"";
  }
  EXPECT_FALSE(comesBefore("Same", "Same"));
}

TEST(DirectorySearch, FindsEntriesWithTypes) {
  ScratchTree tree;
  ASSERT_FALSE(tree.root.empty());
  tree.makeDirectory("dir");
  const std::string dir = tree.path("dir");
  tree.writeFile("dir/A.class");
  tree.writeFile("dir/b.CLASS");
  tree.writeFile("dir/c.class.bak");
  tree.writeFile("dir/README");
  tree.makeDirectory("dir/sub");
  tree.makeDirectory("dir/sub.class");

  const FoundEntries everything = {
      {".", true, false},          {"..", true, false},
      {"A.class", false, false},   {"b.CLASS", false, false},
      {"c.class.bak", false, false}, {"README", false, false},
      {"sub", true, false},        {"sub.class", true, false},
  };
  const FoundEntries classes = {
      {"A.class", false, false},
      {"b.CLASS", false, false},
      {"sub.class", true, false},
  };
  struct Case {
    std::string pattern;
    FoundEntries expected;
  };
  // "dir/" and "" have an empty last component, so nothing is listed. "nothing" fails lstat and
  // "absent" fails opendir. "*.none" lists the directory but matches nothing, so start fails on
  // the empty result. "*.class" includes the directory "sub.class", since no type filter applies.
  const Case cases[] = {
      {dir + "/*.*", everything},
      {dir + "/*", everything},
      {dir + "/*.class", classes},
      {dir + "/?.class", {{"A.class", false, false}, {"b.CLASS", false, false}}},
      {dir + "/README", {{"README", false, false}}},
      {dir + "/sub", {{"sub", true, false}}},
      {dir + "/nothing", {}},
      {dir + "/*.none", {}},
      {dir + "/", {}},
      {tree.root + "/absent/*.*", {}},
      {tree.root + "/absent/README", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(collectEntries(c.pattern), c.expected) << c.pattern;
  }

  // A pattern without a directory part searches the current directory.
  FoundEntries relative, exact;
  {
    // The searches run while inside dir, and their results are compared only after the block.
    InDirectory inDir(dir);
    relative = collectEntries("*.class");
    exact = collectEntries("sub");
  }
  EXPECT_EQ(relative, classes);
  EXPECT_EQ(exact, (FoundEntries{{"sub", true, false}}));
}

// Traced order: '.' (0x2E) puts "." and ".." first, and '1' (0x31) sits below every letter. Case
// is ignored, so "middle" lands between "beta2" and "Zeta". '_' is above 'Z', and the lead byte
// 0xC3 of the accented name is above all ASCII.
TEST(DirectorySearch, DeliversEntriesSortedWithLettersFolded) {
  ScratchTree tree;
  ASSERT_FALSE(tree.root.empty());
  // Created in an order unlike the sorted one.
  const std::vector<std::string> created = {"Zeta.class", "_under.class", "beta2.class", "\xC3\x89t\xC3\xA9.class",
                                            "alpha.class", "1num.class", "Beta.class"};
  for (const std::string& name : created) tree.writeFile(name);
  tree.makeDirectory("middle");
  const std::vector<std::string> sorted = {".",          "..",          "1num.class",   "alpha.class",
                                           "Beta.class", "beta2.class", "middle",       "Zeta.class",
                                           "_under.class", "\xC3\x89t\xC3\xA9.class"};
  EXPECT_EQ(namesInOrder(tree.path("*.*")), sorted);
  const std::vector<std::string> sortedBeta = {"Beta.class", "beta2.class"};
  // Matching ignores case, so "b*" finds both names; their exact bytes never decide because the
  // folded names already differ.
  EXPECT_EQ(namesInOrder(tree.path("b*")), sortedBeta);
}

// close empties the matches, so next finds no following entry and returns false. start closes
// first, so it can replace an unfinished search. After the only match, next closes the search, and
// a repeated next stays false.
TEST(DirectorySearch, CloseIsRepeatableAndEndsTheSearch) {
  ScratchTree tree;
  ASSERT_FALSE(tree.root.empty());
  tree.writeFile("one");
  tree.writeFile("two");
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
