// Directory search over symbolic links, which only the POSIX build meets as
// ordinary directory entries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <tuple>

#include "platform/directory_search.h"
#include "support/directory_listing.h"
#include "support/scratch_tree.h"

namespace {

// A name without wildcards is looked up with lstat, so the dangling link still counts as found;
// describe then marks it a link but no directory, because stat of its missing destination fails.
// Through readdir, only the plain file has a reported type that skips describe.
TEST(DirectorySearchPosix, LinksAreMarkedAndTypedByTheirDestination) {
  ScratchTree tree;
  ASSERT_FALSE(tree.root.empty());
  tree.makeDirectory("sub");
  tree.writeFile("A.class");
  ASSERT_EQ(symlink("sub", tree.path("link.class").c_str()), 0);
  ASSERT_EQ(symlink("A.class", tree.path("file-link.class").c_str()), 0);
  ASSERT_EQ(symlink("missing", tree.path("dangling").c_str()), 0);

  struct Case {
    std::string pattern;
    FoundEntries expected;
  };
  // "*.class" leaves out "sub" and "dangling"; "link.class" is a directory by stat and a link by
  // lstat.
  const Case cases[] = {
      {tree.path("*.class"),
       {{"A.class", false, false}, {"link.class", true, true}, {"file-link.class", false, true}}},
      {tree.path("link.class"), {{"link.class", true, true}}},
      {tree.path("dangling"), {{"dangling", false, true}}},
      {tree.path("d*"), {{"dangling", false, true}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(collectEntries(c.pattern), c.expected) << c.pattern;
  }
}

TEST(DirectorySearchPosix, OnlySlashSeparatesPathComponents) {
  EXPECT_EQ(directoryPartLength("a/b/c.class"), 4u);
  // Backslash and a drive colon are ordinary name characters here, so neither path has a directory
  // part.
  EXPECT_EQ(directoryPartLength("a\\b.class"), 0u);
  EXPECT_EQ(directoryPartLength("c:x.class"), 0u);
  EXPECT_EQ(pathSeparator(), '/');
}

}  // namespace
