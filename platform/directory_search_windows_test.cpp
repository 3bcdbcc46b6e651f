// Directory search on Windows: backslashes, drive-relative patterns and
// names outside the ANSI code page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/directory_search.h"
#include "support/directory_listing.h"
#include "support/scratch_tree.h"

namespace {

// The last separator of either kind counts, so "a/b\c.class" gives 4, and "c:\x.class" gives 3
// from the backslash. "c:" is all directory part, so listMatches rejects it as having no name.
TEST(DirectorySearchWindows, SeparatorsAndDriveRelativePaths) {
  struct Case {
    std::string path;
    std::size_t directoryLength;
  };
  const Case cases[] = {
      {"a\\b\\c.class", 4}, {"a/b\\c.class", 4}, {"c:x.class", 2}, {"c:\\x.class", 3},
      {"x.class", 0},       {"c:", 2},           {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(directoryPartLength(c.path), c.directoryLength) << c.path;
  EXPECT_EQ(pathSeparator(), '\\');
  EXPECT_TRUE(isPathSeparator('/'));
  EXPECT_TRUE(isPathSeparator('\\'));
}

TEST(DirectorySearchWindows, FindsWithBackslashesDriveRelativeAndUnicodeNames) {
  ScratchTree tree;
  ASSERT_FALSE(tree.root.empty());
  // The drive-relative case at the end needs the root to begin with a drive letter.
  ASSERT_EQ(tree.root[1], ':') << tree.root;
  tree.makeDirectory("sub");
  const std::string greek = "\xCE\xB1\xCE\xB2.class";  // "αβ.class", outside every ANSI code page here
  tree.writeFile("sub/" + greek);
  tree.writeFile("sub/Plain.class");
  std::string backslashed = tree.root;
  for (char& c : backslashed)
    if (c == '/') c = '\\';

  const std::vector<std::string> both = {"Plain.class", greek};
  // "Plain.class" comes first because 'P' (0x50) is below the lead byte 0xCE of the Greek name.
  EXPECT_EQ(namesInOrder(backslashed + "\\sub\\*.class"), both);
  EXPECT_EQ(namesInOrder(tree.path("sub/" + greek)), std::vector<std::string>{greek});

  // "c:*.class" searches the current directory of drive c:.
  InDirectory inSub(tree.path("sub"));
  // Only the drive letter and colon are kept, so the search runs in the current directory of that
  // drive, which is "sub" inside the InDirectory scope.
  EXPECT_EQ(namesInOrder(tree.root.substr(0, 2) + "*.class"), both);
}

}  // namespace
