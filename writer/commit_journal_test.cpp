/*
 * Tests the commit journal's text form and the fingerprint it depends on. A journal written by
 * formatJournal must parse back field for field with parseJournal and take exactly one line per
 * record. It counts as committed only when the whole committedMark follows it. Every cut-short
 * copy, every copy with one flipped bit and a set of malformed bodies carrying a correct checksum
 * must all be refused. sampleJournal and expectSame are shared by the round-trip tests.
 */
#include "writer/commit_journal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a journal with one other journal and three files whose names and numbers push the
// format's edges: tabs, line ends and backslashes in a name, and bytes outside ASCII.
Journal sampleJournal() {
  Journal journal;
  journal.primary = "/work/tree/.parvela-commit-journal";
  journal.others = {"/work/tree/sub dir/.parvela-commit-journal"};
  // Names may hold any byte but the separator: tabs, line ends, backslashes.
  journal.files.push_back({"/work/tree/A.class", "/work/tree/.A.class.parvela-7-abcdef.new", {294, 0x98e15516},
                           {180, 0x58536db4}});
  // The first fingerprint pair is all zeros and the second holds the largest unsigned 64-bit value
  // and the largest 32-bit value, so the parser must accept both extremes.
  journal.files.push_back({"/work/tree/odd\tname\\with\nbreaks\r.class", "/work/tree/.odd.parvela-7-ABCDEF.new",
                           {0, 0}, {18446744073709551615ull, 0xffffffff}});
  journal.files.push_back({"/work/tree/\xc3\xa9t\xc3\xa9.class", "/work/tree/.x.parvela-7-zzzzzz.new", {1, 1}, {2, 2}});
  return journal;
}

// Fingerprints are compared through == rather than EXPECT_EQ, with the index streamed to show
// which entry differs. The ASSERT on size stops the loop from indexing past the shorter list.
void expectSame(const Journal& a, const Journal& b) {
  EXPECT_EQ(a.primary, b.primary);
  EXPECT_EQ(a.others, b.others);
  ASSERT_EQ(a.files.size(), b.files.size());
  for (size_t i = 0; i < a.files.size(); ++i) {
    EXPECT_EQ(a.files[i].target, b.files[i].target);
    EXPECT_EQ(a.files[i].staged, b.files[i].staged);
    EXPECT_TRUE(a.files[i].original == b.files[i].original) << i;
    EXPECT_TRUE(a.files[i].replacement == b.files[i].replacement) << i;
  }
}

// add() must carry its state between calls, so feeding 4 bytes and then 5 gives the same size and
// crc as one call over all 9.
TEST(Fingerprint, IsCrc32AndSizeWhetherFedWholeOrInPieces) {
  const std::string text = "123456789";
  const Fingerprint whole = fingerprintOf(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  EXPECT_EQ(whole.size, 9u);
  EXPECT_EQ(whole.crc, 0xCBF43926u);  // the check value of CRC-32
  Fingerprint pieces;
  pieces.add(reinterpret_cast<const uint8_t*>(text.data()), 4);
  pieces.add(reinterpret_cast<const uint8_t*>(text.data()) + 4, 5);
  EXPECT_TRUE(pieces == whole);
}

TEST(CommitJournal, ReadsBackWhatItWrote) {
  const Journal written = sampleJournal();
  const std::string text = formatJournal(written);
  Journal read;
  std::string problem;
  ASSERT_TRUE(parseJournal(text, read, problem)) << problem;
  expectSame(written, read);
  // Without the mark appended, the journal reads as not committed.
  EXPECT_FALSE(read.committed);
  // Each record is one line, whatever the names hold.
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  // One header line, the primary line, one line per other journal, one per file and the end line:
  // 1 + 1 + 1 + 3 + 1 = 7 for the sample. An unescaped tab or line end in a name would change this
  // count.
  EXPECT_EQ(lines, 1 + 1 + written.others.size() + written.files.size() + 1);
}

// Each prefix of committedMark, from none to all of it, must still parse, because writing the mark
// may itself be cut short. Only the whole mark sets committed. The mark written twice, or any
// other byte after the journal, is refused.
TEST(CommitJournal, TheMarkCommitsOnlyWhenWhole) {
  const std::string text = formatJournal(sampleJournal());
  const std::string mark = committedMark;
  for (size_t cut = 0; cut <= mark.size(); ++cut) {
    Journal read;
    std::string problem;
    ASSERT_TRUE(parseJournal(text + mark.substr(0, cut), read, problem)) << cut;
    EXPECT_EQ(read.committed, cut == mark.size()) << cut;
  }
  Journal read;
  std::string problem;
  EXPECT_FALSE(parseJournal(text + mark + mark, read, problem));
  EXPECT_FALSE(parseJournal(text + "x", read, problem));
}

TEST(CommitJournal, AJournalCutShortAnywhereIsRefused) {
  const std::string text = formatJournal(sampleJournal());
  // Cuts at every length from 0 up to one byte short, so even a journal missing only its final
  // newline must fail and name a problem.
  for (size_t cut = 0; cut < text.size(); ++cut) {
    Journal read;
    std::string problem;
    EXPECT_FALSE(parseJournal(text.substr(0, cut), read, problem)) << "cut at " << cut;
    EXPECT_FALSE(problem.empty());
  }
}

TEST(CommitJournal, AnyChangedByteIsRefused) {
  const std::string text = formatJournal(sampleJournal());
  for (size_t i = 0; i < text.size(); ++i) {
    std::string damaged = text;
    // Flips the low bit of each byte in turn. Each damaged copy must fail, whether through a
    // broken form or a checksum that no longer matches.
    damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
    Journal read;
    std::string problem;
    EXPECT_FALSE(parseJournal(damaged, read, problem)) << "byte " << i;
  }
}

TEST(CommitJournal, MalformedRecordsAreRefusedEvenWithAGoodChecksum) {
  // Rebuilds the end line over a body, so that only the body's form is tested.
  auto sealed = [](const std::string& body) {
    const uint32_t crc = fingerprintOf(reinterpret_cast<const uint8_t*>(body.data()), body.size()).crc;
    char end[32];
    std::snprintf(end, sizeof end, "end\t%08x\n", crc);
    return body + end;
  };
  const std::string header = "parvela commit journal 1\n";
  const std::string primary = "primary\t/t/.parvela-commit-journal\n";
  // The fields are a size, a crc as eight hex digits, a second size and crc, then the target and
  // staged names.
  const std::string good = "file\t1\t00000001\t2\t00000002\t/t/A.class\t/t/.A.class.parvela-1-aaaaaa.new\n";
  {
    Journal read;
    std::string problem;
    // This minimal body must be accepted, so each bad body below differs from a good one by a
    // single flaw.
    ASSERT_TRUE(parseJournal(sealed(header + primary + good), read, problem)) << problem;
  }
  // The unmarked cases are a negative size, a crc with a non-hex digit, an unknown record kind and
  // a header with another version number.
  const std::string bad[] = {
      header,                                                        // no primary
      header + good,                                                 // a file before the primary
      header + primary + primary,                                    // two primaries
      header + primary + "file\t1\t1\t2\t00000002\t/t/A\t/t/B\n",    // a short crc
      header + primary + "file\t-1\t00000001\t2\t00000002\t/t/A\t/t/B\n",
      header + primary + "file\t99999999999999999999\t00000001\t2\t00000002\t/t/A\t/t/B\n",  // too large
      header + primary + "file\t1\t0000000G\t2\t00000002\t/t/A\t/t/B\n",
      header + primary + "file\t1\t00000001\t2\t00000002\t/t/A\n",                // a field missing
      header + primary + "file\t1\t00000001\t2\t00000002\t\t/t/B\n",              // an empty name
      header + primary + "file\t1\t00000001\t2\t00000002\t/t/A\\q\t/t/B\n",       // an unknown escape
      header + primary + "file\t1\t00000001\t2\t00000002\t/t/A\\\t/t/B\n",        // an escape cut short
      header + primary + "something\telse\n",
      "parvela commit journal 2\n" + primary,
  };
  for (const std::string& body : bad) {
    Journal read;
    std::string problem;
    EXPECT_FALSE(parseJournal(sealed(body), read, problem)) << body;
  }
}

}  // namespace
