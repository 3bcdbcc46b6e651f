/*
 * Drives tidyDirectory over real scratch trees and compares every regular file before and after.
 * Interrupted lays out the three names of one file (target, staged, second name) with chosen
 * contents. writeJournal writes a journal with or without the commit mark. snapshot records what
 * recovery left, or shows that a refusal changed nothing. The cases cover each state a killed
 * commit can be found in, a commit spread over two directories, a missing primary journal, a
 * damaged journal and plain leftovers.
 */
#include "writer/recovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/scratch_tree.h"
#include "platform/file_replacement.h"
#include "writer/commit_journal.h"
#include "writer/own_files.h"

namespace {

// The three contents are 27, 16 and 26 bytes long, so otherBytes differs from both journal
// fingerprints by size alone.
const std::string oldBytes = "the old contents of A.class";
const std::string newBytes = "the new contents";
const std::string otherBytes = "changed by another program";

Fingerprint fingerprintOfText(const std::string& text) {
  return fingerprintOf(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Every file of a directory tree with its contents.
std::map<std::string, std::string> snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(pathOf(root))) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[utf8Of(entry.path())] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// One file of an interrupted commit in `tree`, with what each of its three
// names holds ("" for no file).
struct Interrupted {
  // Held by reference, so the tree must outlive the Interrupted built on it.
  const ScratchTree& tree;
  std::string target, staged, second;

  // Uses process number 42, so the staged name has the shape of a file left by another run.
  explicit Interrupted(const ScratchTree& tree, const std::string& directory = "")
      : tree(tree),
        target(tree.path(directory + "A.class")),
        staged(tree.path(directory + ".A.class.parvela-42-aBcDeF.new")),
        second(secondNameOf(staged)) {}

  // An empty string lays no file at all, so a zero-length file cannot be laid this way.
  void set(const std::string& name, const std::string& bytes) const {
    if (!bytes.empty()) {
      std::ofstream(pathOf(name), std::ios::binary) << bytes;
    }
  }
  void lay(const std::string& targetBytes, const std::string& stagedBytes, const std::string& secondBytes) const {
    set(target, targetBytes);
    set(staged, stagedBytes);
    set(second, secondBytes);
  }
  // The journal entry always records oldBytes as the original and newBytes as the replacement,
  // whatever lay put under each name.
  JournalFile file() const { return {target, staged, fingerprintOfText(oldBytes), fingerprintOfText(newBytes)}; }
};

// The name of the journal in a directory of the tree, as the tool writes
// it: absolute, in the system's own form.
std::string journalIn(const ScratchTree& tree, const std::string& directory) {
  // The name is made absolute because recovery messages show the primary name in the same form.
  return absolutePath(tree.path(directory + journalName));
}

// The directory a recovery line names for a journal.
std::string shownDirectoryOf(const std::string& journal) {
  std::string directory = directoryOf(journal);
  // Drops the trailing separator, as run does for the directory it names.
  directory.pop_back();
  return directory;
}

void writeJournal(const std::string& name, const Journal& journal, bool committed) {
  // The commit mark appended after the formatted journal is what makes it committed.
  std::ofstream(pathOf(name), std::ios::binary) << formatJournal(journal) << (committed ? committedMark : "");
}

// The ways a commit can be found, and what recovery must make of each.
TEST(Recovery, PutsEachFileRightOrRefusesWithoutChangingAnything) {
  struct Case {
    const char* what;
    bool committed;
    std::string target, staged, second;  // as found
    std::string expectedTarget;          // "" when recovery must refuse
    const char* line;
  };
  // For example, "killed after its swap" finds new under the target and old under the staged name,
  // so recovery puts the staged file back: "Restored 1". "committed, target still old" has the
  // mark but the target holds the original, so recovery refuses.
  const Case cases[] = {
      {"killed before its swap", false, oldBytes, newBytes, "", oldBytes, "Restored 0 files"},
      {"killed after its swap", false, newBytes, oldBytes, "", oldBytes, "Restored 1 files"},
      {"second name made, not replaced", false, oldBytes, newBytes, oldBytes, oldBytes, "Restored 0 files"},
      {"replaced over a second name", false, newBytes, "", oldBytes, oldBytes, "Restored 1 files"},
      {"already restored", false, oldBytes, "", "", oldBytes, "Restored 0 files"},
      {"committed, old file under the staged name", true, newBytes, oldBytes, "", newBytes, "Finished removing 1"},
      {"committed, old file under a second name", true, newBytes, "", oldBytes, newBytes, "Finished removing 1"},
      {"committed, old file removed", true, newBytes, "", "", newBytes, "Finished removing 0"},
      {"target changed since", false, otherBytes, newBytes, "", "", nullptr},
      {"target changed after its swap", false, otherBytes, oldBytes, "", "", nullptr},
      {"target gone", false, "", newBytes, "", "", nullptr},
      {"old contents gone", false, newBytes, "", "", "", nullptr},
      {"staged file changed", false, oldBytes, otherBytes, "", "", nullptr},
      {"second name changed", false, newBytes, "", otherBytes, "", nullptr},
      {"committed, target changed since", true, otherBytes, oldBytes, "", "", nullptr},
      {"committed, target still old", true, oldBytes, newBytes, "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchTree tree;
    ASSERT_FALSE(tree.root.empty());
    const Interrupted file(tree);
    file.lay(c.target, c.staged, c.second);
    Journal journal;
    journal.primary = journalIn(tree, "");
    journal.files.push_back(file.file());
    writeJournal(journal.primary, journal, c.committed);
    // Taken after the journal is written, so a refusal must leave the journal as well as the three
    // names untouched.
    const auto before = snapshot(tree.root);

    // The directory is passed with its trailing separator, as tidyDirectory requires.
    const Tidying result = tidyDirectory(tree.root + "/", nullptr);
    if (c.expectedTarget.empty()) {
      EXPECT_NE(result.error.find("Cannot recover the interrupted run recorded in " + journal.primary),
                std::string::npos)
          << result.error;
      // A refusal must leave the tree byte for byte as it was.
      EXPECT_EQ(snapshot(tree.root), before);
      continue;
    }
    EXPECT_EQ(result.error, "");
    // rfind from position 0 checks that the text starts with the expected line.
    EXPECT_EQ(result.text.rfind(c.line, 0), 0u) << result.text;
    EXPECT_NE(result.text.find(" of an interrupted run in " + shownDirectoryOf(journal.primary) + "\n"),
              std::string::npos)
        << result.text;
    const std::map<std::string, std::string> expected = {{file.target, c.expectedTarget}};
    // Only the target may remain: the journal, staged file and second name are all gone.
    EXPECT_EQ(snapshot(tree.root), expected);
  }
}

TEST(Recovery, ARunOverOneDirectoryPutsTheWholeCommitRight) {
  ScratchTree tree;
  ASSERT_FALSE(tree.root.empty());
  tree.makeDirectory("a");
  tree.makeDirectory("b");
  const Interrupted inA(tree, "a/"), inB(tree, "b/");
  inA.lay(newBytes, oldBytes, "");  // swapped
  inB.lay(oldBytes, newBytes, "");  // not yet
  Journal primary, other;
  primary.primary = other.primary = journalIn(tree, "a/");
  primary.others = {journalIn(tree, "b/")};
  primary.files = {inA.file()};
  other.files = {inB.file()};
  writeJournal(primary.primary, primary, false);
  writeJournal(primary.others[0], other, false);

  // Starting from b/ finds b's journal, which leads to the primary in a/. Both files come back,
  // but only a's was swapped, so the count is 1 and the line names a's directory.
  const Tidying result = tidyDirectory(tree.path("b/"), nullptr);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.text, "Restored 1 files of an interrupted run in " + shownDirectoryOf(primary.primary) + "\n");
  const std::map<std::string, std::string> expected = {{inA.target, oldBytes}, {inB.target, oldBytes}};
  EXPECT_EQ(snapshot(tree.root), expected);
}

TEST(Recovery, WithoutItsPrimaryJournalOnlyAnUntouchedCommitIsUndone) {
  for (bool swapped : {false, true}) {
    ScratchTree tree;
    ASSERT_FALSE(tree.root.empty());
    const Interrupted file(tree);
    if (swapped)
      file.lay(newBytes, oldBytes, "");
    else
      file.lay(oldBytes, newBytes, "");
    Journal journal;
    // The primary is named in a directory that does not exist, so recovery can rely only on which
    // files look untouched.
    journal.primary = journalIn(tree, "elsewhere/");
    journal.files = {file.file()};
    writeJournal(tree.path(journalName), journal, false);
    const auto before = snapshot(tree.root);

    const Tidying result = tidyDirectory(tree.root + "/", nullptr);
    if (swapped) {
      EXPECT_NE(result.error.find("its primary journal " + journal.primary + " is missing"), std::string::npos)
          << result.error;
      EXPECT_EQ(snapshot(tree.root), before);
    } else {
      EXPECT_EQ(result.error, "");
      const std::map<std::string, std::string> expected = {{file.target, oldBytes}};
      EXPECT_EQ(snapshot(tree.root), expected);
    }
  }
}

TEST(Recovery, ADamagedJournalIsRefused) {
  ScratchTree tree;
  ASSERT_FALSE(tree.root.empty());
  const Interrupted file(tree);
  file.lay(newBytes, oldBytes, "");
  Journal journal;
  journal.primary = journalIn(tree, "");
  journal.files = {file.file()};
  const std::string text = formatJournal(journal);
  // Dropping the last five bytes must produce the "it is cut short or damaged" refusal and change
  // nothing.
  std::ofstream(pathOf(journal.primary), std::ios::binary) << text.substr(0, text.size() - 5);
  const auto before = snapshot(tree.root);
  const Tidying result = tidyDirectory(tree.root + "/", nullptr);
  EXPECT_EQ(result.error, "Cannot recover the interrupted run recorded in " + journal.primary +
                              ": it is cut short or damaged");
  EXPECT_EQ(snapshot(tree.root), before);
}

TEST(Recovery, LeftoversOfARunKilledBeforeItsCommitGoAndNothingElse) {
  ScratchTree tree;
  ASSERT_FALSE(tree.root.empty());
  tree.writeFile("A.class", oldBytes);
  tree.writeFile(".A.class.parvela-42-aBcDeF.new", newBytes);
  tree.writeFile(".parvela-commit-journal.42-aBcDeF.tmp", "parvela commit journal 1\n");
  tree.writeFile(".A.class.tmp-aBcDeF", "someone else's");
  tree.writeFile(".hidden", "someone else's");
  // Only the staged file and the journal being written match the tool's shapes, whatever they
  // hold, so exactly two files go. There is no journal, so no recovery line is written.
  const Tidying result = tidyDirectory(tree.root + "/", nullptr);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.text, "");
  EXPECT_EQ(result.leftoversRemoved, 2);
  const std::map<std::string, std::string> expected = {{tree.path("A.class"), oldBytes},
                                                       {tree.path(".A.class.tmp-aBcDeF"), "someone else's"},
                                                       {tree.path(".hidden"), "someone else's"}};
  EXPECT_EQ(snapshot(tree.root), expected);
}

}  // namespace
