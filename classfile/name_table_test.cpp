#include "classfile/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(NameTable, LookupOnlyNeverInserts) {
  NameTable table;
  EXPECT_EQ(table.lookup("alpha", false), nullptr);
  EXPECT_EQ(table.size(), 0u);
  NameRecord* alpha = table.lookup("alpha", true);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(table.lookup("beta", false), nullptr);
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(alpha->definingClass, nullptr);
  EXPECT_EQ(alpha->useCount, 0);
  EXPECT_EQ(alpha->pinned, 0);
  EXPECT_EQ(alpha->newName, nullptr);
}

TEST(NameTable, OneRecordPerTextAtAFixedAddress) {
  NameTable table;
  NameRecord* first = table.lookup("counter", true);
  const char* text = first->text;
  for (int i = 0; i < 1000; ++i) table.lookup("name" + std::to_string(i), true);
  EXPECT_EQ(table.lookup("counter", true), first);
  EXPECT_EQ(table.lookup("counter", false), first);
  EXPECT_EQ(first->text, text);
  EXPECT_STREQ(first->text, "counter");
  EXPECT_EQ(table.size(), 1001u);
}

TEST(NameTable, TextsAreKeyedByAllTheirBytes) {
  NameTable table;
  // A malformed file may hold a zero byte inside a text; it must not make
  // two texts share a record whose text is shorter than either.
  const std::string withZero("ab\0cd", 5);
  NameRecord* shortText = table.lookup("ab", true);
  NameRecord* longText = table.lookup(withZero, true);
  EXPECT_NE(shortText, longText);
  EXPECT_EQ(longText->length, 5u);
  EXPECT_EQ(longText->view(), withZero);
  // Texts with bytes above 0x7F (generated names are such) are distinct.
  EXPECT_NE(table.lookup("\xC3\x80", true), table.lookup("\xC3\x81", true));
}

TEST(NameTable, EveryByteOfEveryLengthCounts) {
  // Texts of every length around the 8-byte steps of the hash, each next to
  // copies that differ in one byte (a zero byte too), through several
  // growths of the index: each keeps its own record at its first address,
  // and changing any one byte changes the hash.
  NameTable table;
  std::vector<std::pair<std::string, NameRecord*>> added;
  for (size_t length = 0; length <= 40; ++length) {
    const std::string base(length, 'a');
    added.emplace_back(base, table.lookup(base, true));
    for (size_t at = 0; at < length; ++at) {
      for (char other : {'\0', '\x80'}) {
        std::string changed = base;
        changed[at] = other;
        EXPECT_NE(NameTable::hash(changed), NameTable::hash(base)) << length << " " << at;
        added.emplace_back(changed, table.lookup(changed, true));
      }
    }
  }
  for (int i = 0; i < 20000; ++i) {
    const std::string text = "java/lang/Name" + std::to_string(i);
    added.emplace_back(text, table.lookup(text, true));
  }
  // Longer than an arena block: kept whole, apart from its prefix.
  const std::string longText(300 * 1024, 'x');
  added.emplace_back(longText, table.lookup(longText, true));
  added.emplace_back(longText.substr(1), table.lookup(longText.substr(1), true));

  EXPECT_EQ(table.size(), added.size());
  for (const auto& [text, record] : added) {
    EXPECT_EQ(table.lookup(text, false), record);
    EXPECT_EQ(record->view(), text);
    EXPECT_EQ(record->text[text.size()], '\0');
  }
  table.reset();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.lookup("a", false), nullptr);
  EXPECT_EQ(table.lookup("a", true)->view(), "a");
}

}  // namespace
