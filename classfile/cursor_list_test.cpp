#include "classfile/cursor_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Named : ListElement {
  explicit Named(char letter) : letter(letter) {}
  char letter;
};

// Holds elements A, B, C... and records what scans return.
struct Fixture {
  explicit Fixture(const std::string& letters) {
    for (char letter : letters) elements.emplace_back(letter);
    for (Named& element : elements) list.append(&element);
  }
  // Calls next() `count` times; returns the letters ('-' for null).
  std::string take(int count) {
    std::string seen;
    for (int i = 0; i < count; ++i) {
      auto* element = static_cast<Named*>(list.next());
      seen += element ? element->letter : '-';
    }
    return seen;
  }
  std::vector<Named> elements;
  CursorList list;
};

TEST(CursorList, EmptyListScansNothing) {
  Fixture empty("");
  empty.list.rewind();
  EXPECT_EQ(empty.take(3), "---");
  EXPECT_EQ(empty.list.tail, nullptr);
  EXPECT_EQ(empty.list.count, 0);
}

TEST(CursorList, RemovalDuringScanContinuesAsSpecified) {
  struct Case {
    std::string letters;
    int takenBeforeRemoval;  // the last one taken is removed
    std::string afterRemoval;
    int countAfter;
  };
  const Case cases[] = {
      {"A", 1, "--", 0},        // the only element: list becomes empty
      {"ABC", 1, "BC-", 2},     // the head: continue with its follower
      {"ABC", 2, "C-", 2},      // a middle element: continue with its follower
      {"ABC", 3, "AB-", 2},     // the tail: the scan starts over at the head
      {"AB", 2, "A-", 1},       // the tail of two
  };
  for (const Case& c : cases) {
    Fixture f(c.letters);
    f.list.rewind();
    f.take(c.takenBeforeRemoval);
    f.list.removeCurrent();
    EXPECT_EQ(f.take(static_cast<int>(c.afterRemoval.size())), c.afterRemoval)
        << c.letters << " removing element " << c.takenBeforeRemoval;
    EXPECT_EQ(f.list.count, c.countAfter);
    EXPECT_EQ(f.list.tail == nullptr, c.countAfter == 0);
  }
}

TEST(CursorList, RemovingEveryElementNeverRevisits) {
  Fixture f("ABCD");
  f.list.rewind();
  std::string visited;
  while (auto* element = static_cast<Named*>(f.list.next())) {
    visited += element->letter;
    f.list.removeCurrent();
  }
  EXPECT_EQ(visited, "ABCD");
  EXPECT_EQ(f.list.count, 0);
  EXPECT_EQ(f.list.tail, nullptr);
}

TEST(CursorList, AppendOnTailIsReturnedBeforeScanEnds) {
  Fixture f("AB");
  Named extra('X');
  f.list.rewind();
  EXPECT_EQ(f.take(2), "AB");
  f.list.append(&extra);
  EXPECT_EQ(f.take(2), "X-");
  // An ended scan stands before the head again, without rewind.
  EXPECT_EQ(f.take(1), "A");
}

TEST(CursorList, DirectSearchStartsAtTailAndKeepsScanPosition) {
  Fixture f("ABC");
  f.list.rewind();
  f.take(1);
  std::string order;
  f.list.findDirect([&](ListElement* element) {
    order += static_cast<Named*>(element)->letter;
    return false;
  });
  EXPECT_EQ(order, "CAB");
  EXPECT_EQ(f.take(3), "BC-");
}

}  // namespace
