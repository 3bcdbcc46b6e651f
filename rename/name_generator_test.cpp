/*
 * Checks NameGenerator through its public fields and its three calls: the shape of letterRanges,
 * the letter and '$' sequences at chosen positions, the base-26 pass suffix, uniqueness, buffer
 * fit at extreme counters, the symmetry of synchronize, and the fatal stop when the '$' counter
 * runs out. Tests often build generators by setting fields directly, so they rely on the declared
 * field order and starting values. The last test turns a fatal stop into a thrown exception so it
 * can be caught.
 */
#include "rename/name_generator.h"

#include "classfile/fatal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Copies the NUL-terminated name out of a stack buffer of the size the header requires.
std::string next(NameGenerator& generator) {
  char buffer[NameGenerator::nameBufferSize];
  generator.nextName(buffer);
  return buffer;
}

// Two-byte UTF-8 for a code in 0x80..0x7FF, written out independently of
// the generator.
std::string utf8(int code) {
  // For example, 0x00C0 gives 0xC0|3 = 0xC3 and 0x80|0 = 0x80, the first letter name "\xC3\x80".
  return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}

NameGenerator dollarGenerator() {
  NameGenerator generator;
  generator.useDollarNames();
  return generator;
}

TEST(LetterRanges, TableIsWellFormed) {
  int total = 0;
  // 35 pairs fill indexes 0 to 69; index 70 holds the terminating 0, checked below.
  for (int i = 0; i < 70; i += 2) {
    const int low = letterRanges[i];
    const int high = letterRanges[i + 1];
    SCOPED_TRACE(i);
    EXPECT_GE(low, 0x80);
    EXPECT_LE(high, 0x7FF);
    EXPECT_LE(low, high);
    if (i > 0) {
      // low must exceed the previous high plus one, so two ranges never touch.
      EXPECT_GT(low, letterRanges[i - 1] + 1) << "ranges must ascend with a gap";
    }
    total += high - low + 1;
  }
  EXPECT_EQ(letterRanges[0], 0x00C0);
  EXPECT_EQ(letterRanges[69], 0x06E6);
  EXPECT_EQ(letterRanges[70], 0);
  // 1004 letters make one pass, so name 1004 is the last without a suffix and 1005 the first with
  // one.
  EXPECT_EQ(total, 1004);
}

TEST(NameGenerator, InitialAndDollarState) {
  NameGenerator generator;
  EXPECT_EQ(generator.dollarMode, 0);
  EXPECT_EQ(generator.rangeIndex, 0);
  EXPECT_EQ(generator.current, 0x00C0);
  EXPECT_EQ(generator.cycle, 0);

  // The second call checks that switching again leaves the state as the first call left it.
  for (int call = 0; call < 2; ++call) {  // a repeated option changes nothing
    generator.useDollarNames();
    EXPECT_NE(generator.dollarMode, 0);
    EXPECT_EQ(generator.current, 0);
    EXPECT_EQ(generator.rangeIndex, 0);
    EXPECT_EQ(generator.cycle, 0);
  }
}

TEST(NameGenerator, LetterSequenceAtKnownPositions) {
  struct Case {
    int position;  // 1-based
    std::string name;
  };
  const std::vector<Case> cases = {
      {1, "\xC3\x80"},          // U+00C0
      {23, "\xC3\x96"},         // U+00D6, end of the first range
      {24, "\xC3\x98"},         // U+00D8; U+00D7 is skipped
      {1004, "\xDB\xA6"},       // U+06E6, last letter of the table
      {1005, "\xC3\x80" "B"},   // second pass starts over with a suffix
      {1006, "\xC3\x81" "B"},
  };
  NameGenerator generator;
  int position = 0;
  for (const Case& c : cases) {
    std::string name;
    // The generator is never reset, so positions accumulate and the cases must be in ascending
    // order.
    while (position < c.position) {
      name = next(generator);
      ++position;
    }
    EXPECT_EQ(name, c.name) << "name " << c.position;
  }
  // 1006 names span one completed pass, so cycle is 1.
  EXPECT_EQ(generator.cycle, 1);
}

TEST(NameGenerator, FirstPassWalksEveryRangeInOrder) {
  NameGenerator generator;
  for (int i = 0; letterRanges[i] != 0; i += 2) {
    for (int code = letterRanges[i]; code <= letterRanges[i + 1]; ++code) {
      ASSERT_EQ(next(generator), utf8(code)) << "code " << code;
    }
  }
  EXPECT_EQ(generator.cycle, 0);
}

TEST(NameGenerator, CycleSuffixIsBase26LeastSignificantFirst) {
  struct Case {
    int cycle;
    const char* suffix;
  };
  const Case cases[] = {
      {1, "B"}, {25, "Z"}, {26, "AB"}, {27, "BB"}, {52, "AC"}, {26 * 26, "AAB"},
  };
  for (const Case& c : cases) {
    NameGenerator generator;
    // Setting cycle skips the passes; the first name of any pass is U+00C0 followed by the suffix.
    // With 'A' as digit 0, 27 = 1 + 1*26 gives "BB" and 52 = 0 + 2*26 gives "AC".
    generator.cycle = c.cycle;
    EXPECT_EQ(next(generator), "\xC3\x80" + std::string(c.suffix)) << "cycle " << c.cycle;
  }
}

TEST(NameGenerator, DollarSequenceAtKnownPositions) {
  struct Case {
    int position;  // 1-based
    const char* name;
  };
  const Case cases[] = {
      {1, "$"},    {2, "$b"},   {26, "$z"},   {27, "$A"},   {52, "$Z"},
      {53, "$0"},  {62, "$9"},  {63, "$ab"},  {64, "$bb"},  {125, "$ac"},
      {3845, "$aab"},
  };
  // The counter equals position minus one, written in base 62 with digits a-z, A-Z, 0-9, least
  // significant first; 0 gives "$" alone, 62 gives "$ab" and 3844 = 62*62 gives "$aab".
  NameGenerator generator = dollarGenerator();
  int position = 0;
  for (const Case& c : cases) {
    std::string name;
    while (position < c.position) {
      name = next(generator);
      ++position;
    }
    EXPECT_EQ(name, c.name) << "name " << c.position;
  }
  // The '$' style never touches the letter-style fields.
  EXPECT_EQ(generator.cycle, 0);
  EXPECT_EQ(generator.rangeIndex, 0);
}

TEST(NameGenerator, NoNameRepeats) {
  for (bool dollar : {false, true}) {
    NameGenerator generator = dollar ? dollarGenerator() : NameGenerator{};
    std::set<std::string> seen;
    // 5000 exceeds one pass of 1004, so the letter run also covers suffixed names.
    for (int i = 0; i < 5000; ++i) {
      const std::string name = next(generator);
      ASSERT_TRUE(seen.insert(name).second) << (dollar ? "dollar" : "letter") << " name " << i + 1;
    }
  }
}

TEST(NameGenerator, LongestNamesFitTheBuffer) {
  NameGenerator letters;
  letters.cycle = INT_MAX;
  NameGenerator dollars = dollarGenerator();
  // INT_MAX - 1 still yields a name; INT_MAX itself triggers the stop tested below.
  dollars.current = INT_MAX - 1;  // as many base-62 digits as INT_MAX
  for (NameGenerator* generator : {&letters, &dollars}) {
    char buffer[NameGenerator::nameBufferSize];
    // Filling with 'x' means a name written without its NUL fails the memchr check.
    std::memset(buffer, 'x', sizeof buffer);
    generator->nextName(buffer);
    const void* nul = std::memchr(buffer, '\0', sizeof buffer);
    ASSERT_NE(nul, nullptr);
    // The NUL's offset plus one is the length with the NUL, which the header bounds at 10.
    EXPECT_LE(static_cast<const char*>(nul) - buffer + 1, 10);
  }
}

TEST(NameGenerator, SynchronizeMovesTheLaterPositionToBoth) {
  struct Position {
    int dollarMode, rangeIndex, current, cycle;  // field order of NameGenerator
  };
  struct Case {
    const char* what;
    Position a, b;
    Position expected;  // where both stand afterwards; its dollarMode is unused
  };
  // The cycle cases show cycle is compared before current, and "styles differ" shows current is
  // compared as a plain number whatever the style.
  const Case cases[] = {
      {"a ahead in current", {0, 2, 0x00E0, 0}, {0, 0, 0x00C5, 0}, {0, 2, 0x00E0, 0}},
      {"b ahead in current", {0, 0, 0x00C5, 0}, {0, 2, 0x00E0, 0}, {0, 2, 0x00E0, 0}},
      {"a ahead in current, behind in cycle", {0, 68, 0x06E6, 1}, {0, 0, 0x00C1, 2}, {0, 0, 0x00C1, 2}},
      {"a ahead in cycle, behind in current", {0, 0, 0x00C1, 3}, {0, 68, 0x06E6, 2}, {0, 0, 0x00C1, 3}},
      {"equal positions", {0, 6, 0x0200, 1}, {0, 6, 0x0200, 1}, {0, 6, 0x0200, 1}},
      {"dollar counters", {1, 0, 7, 0}, {1, 0, 70, 0}, {0, 0, 70, 0}},
      {"styles differ", {1, 0, 0x0300, 0}, {0, 0, 0x00C3, 0}, {0, 0, 0x0300, 0}},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {  // the call must be symmetric
      // Aggregate initialisation follows the Position fields, which mirror NameGenerator's field
      // order.
      NameGenerator a{c.a.dollarMode, c.a.rangeIndex, c.a.current, c.a.cycle};
      NameGenerator b{c.b.dollarMode, c.b.rangeIndex, c.b.current, c.b.cycle};
      if (reversed) {
        b.synchronize(a);
      } else {
        a.synchronize(b);
      }
      SCOPED_TRACE(std::string(c.what) + (reversed ? " (b.synchronize(a))" : ""));
      for (const NameGenerator* g : {&a, &b}) {
        EXPECT_EQ(g->cycle, c.expected.cycle);
        EXPECT_EQ(g->rangeIndex, c.expected.rangeIndex);
        EXPECT_EQ(g->current, c.expected.current);
      }
      EXPECT_EQ(a.dollarMode, c.a.dollarMode) << "dollarMode must never be copied";
      EXPECT_EQ(b.dollarMode, c.b.dollarMode) << "dollarMode must never be copied";
    }
  }
}

TEST(NameGenerator, StopsInsteadOfRepeatingAfterTheLastCounter) {
  struct Stop {
    std::string message;
  };
  setFatalHook([](const std::string& message) { throw Stop{message}; });
  NameGenerator dollars = dollarGenerator();
  dollars.current = INT_MAX;
  char buffer[NameGenerator::nameBufferSize];
  try {
    dollars.nextName(buffer);
    ADD_FAILURE() << "the counter wrapped around";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.message, "Out of generated names");
  }
  // Cleared so the throwing hook does not outlive this test.
  setFatalHook(nullptr);
}

}  // namespace
