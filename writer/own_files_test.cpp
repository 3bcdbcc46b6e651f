/*
 * Checks that isLeftoverName accepts only the tool's own name shapes, using a table of accepted
 * names and near misses. It also checks that names built by stagedStem, secondNameOf and
 * journalStem are recognized again.
 */
#include "writer/own_files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_replacement.h"

namespace {

TEST(OwnFiles, LeftoverNamesAreTheToolsOwnShapesOnly) {
  struct Case {
    const char* name;
    bool leftover;
  };
  const Case cases[] = {
      {".A.class.parvela-123-abcDEF.new", true},
      {".A.class.parvela-123-abcDEF.old", true},
      {".A$1.class.parvela-4294967295-000000.new", true},
      {".x.parvela-1-aaaaaa.new", true},
      {".parvela-commit-journal.77-Zz09Aa.tmp", true},
      // What the tool leaves only while it runs, or keeps.
      {".parvela-commit-journal", false},
      {"A.class", false},
      // Near misses: someone else's files.
      {"A.class.parvela-123-abcDEF.new", false},    // not hidden
      {"..parvela-123-abcDEF.new", false},          // no name before the marker
      {".parvela-123-abcDEF.new", false},
      {".A.class.parvela--abcDEF.new", false},      // no process number
      {".A.class.parvela-12345678901-abcDEF.new", false},
      {".A.class.parvela-123-abcDE.new", false},    // five random letters
      {".A.class.parvela-123-abcDEFG.new", false},  // seven
      {".A.class.parvela-123-abc-EF.new", false},
      {".A.class.parvela-123-abcDEF.bak", false},
      {".A.class.parvela-123-abcDEF.new~", false},
      {".A.class.other-123-abcDEF.new", false},
      {".A.class.tmp-abcDEF", false},
      {".parvela-commit-journal.77-Zz09Aa.new", false},
      {".parvela-commit-journal.x77-Zz09Aa.tmp", false},
      {".parvela-commit-journal-77-Zz09Aa.tmp", false},
      {".new", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isLeftoverName(c.name), c.leftover) << c.name;
}

TEST(OwnFiles, NamesMadeForAStagingAreKnownAgain) {
  // The stem, six characters and stagedSuffix make a whole staged name. Its directory part keeps
  // the trailing separator.
  const std::string staged = stagedStem("dir/sub/A.class") + "q1W2e3" + stagedSuffix;
  EXPECT_EQ(directoryOf(staged), "dir/sub/");
  EXPECT_TRUE(isLeftoverName(lastComponentOf(staged))) << staged;
  EXPECT_TRUE(isLeftoverName(lastComponentOf(secondNameOf(staged)))) << secondNameOf(staged);
  // The second name must differ from the staged name, so the replaced file and the staged file can
  // exist side by side.
  EXPECT_NE(secondNameOf(staged), staged);
  const std::string journal = journalStem("dir/") + "q1W2e3" + journalSuffix;
  EXPECT_EQ(directoryOf(journal), "dir/");
  EXPECT_TRUE(isLeftoverName(lastComponentOf(journal))) << journal;
  // The process number is this process's.
  EXPECT_NE(staged.find("-" + std::to_string(processId()) + "-"), std::string::npos);
}

}  // namespace
