#include "classfile/name_table.h"

#include <gtest/gtest.h>

#include <string>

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
  EXPECT_TRUE(alpha->newName.empty());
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

}  // namespace
