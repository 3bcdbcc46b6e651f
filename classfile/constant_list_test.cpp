/*
 * Checks ConstantList against CursorList, an intrusive list with one cursor. Random pools are run
 * through both side by side, comparing every visit, the order left after each step, and the tail.
 * Read entries get ids equal to their pool index, and added entries get 1000 plus their order of
 * addition, so both sides compare as lists of ints. A second test checks that added entries keep
 * their addresses and counts across 500 additions.
 */
#include "classfile/constant_list.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "classfile/cursor_list.h"

namespace {

// The constant list must visit, sweep and restart exactly as the intrusive
// list with one cursor that the pool used to be: the order of swept
// constants is printed, and which ones a round sweeps decides the output.
// Random pools, sweeps and additions are run through both, side by side.
struct Node : ListElement {
  explicit Node(int id) : id(id) {}
  int id;
};

class SideBySide {
 public:
  explicit SideBySide(std::mt19937& random) : random(random) {}

  void read(int slots, double liveShare) {
    constants.assign(slots);
    std::bernoulli_distribution live(liveShare);
    for (int index = 1; index < slots; ++index) {
      if (!live(random)) continue;
      // Any nonzero tag makes a slot live. The cursor side gets a node only for live slots, so
      // both sides start with the same members in pool order.
      constants.at(index)->tag = TagInteger;
      append(index);
    }
    constants.finishReading();
  }

  void add() {
    constants.add(TagUtf8);
    // addedCount already includes this entry, so minus one gives its order number, matching idOf.
    append(1000 + static_cast<int>(constants.addedCount()) - 1);
  }

  int idOf(const ConstantEntry* entry) const {
    const int index = constants.indexOf(entry);
    if (index >= 0) return index;
    // Searches the added entries in order; -1 for an entry of neither kind.
    for (size_t n = 0; n < constants.addedCount(); ++n)
      if (constants.addedEntry(n) == entry) return 1000 + static_cast<int>(n);
    return -1;
  }

  // One sweep round on each side; the k-th visit removes when the k-th
  // draw says so. Returns the visits of each side.
  void sweep(double removeShare, std::vector<int>& listVisits, std::vector<int>& cursorVisits) {
    // Both sides use the same draws in visit order, so they remove at the same visits only when
    // they visit in the same order. After 200 visits no visit removes.
    std::vector<bool> draws(200);
    std::bernoulli_distribution remove(removeShare);
    for (size_t i = 0; i < draws.size(); ++i) draws[i] = remove(random);
    size_t k = 0;
    constants.sweep([&](ConstantEntry* entry) {
      listVisits.push_back(idOf(entry));
      return k < draws.size() && draws[k++];
    });
    k = 0;
    cursor.rewind();
    while (Node* node = nextOf<Node>(cursor)) {
      cursorVisits.push_back(node->id);
      if (k < draws.size() && draws[k++]) cursor.removeCurrent();
    }
  }

  // A walk on each side that adds an entry at some visits, as reference
  // fix-up does.
  void walkAdding(double addShare, std::vector<int>& listVisits, std::vector<int>& cursorVisits) {
    std::vector<bool> draws(200);
    std::bernoulli_distribution addHere(addShare);
    for (size_t i = 0; i < draws.size(); ++i) draws[i] = addHere(random);
    size_t k = 0;
    std::vector<int> addedIds;
    constants.walk([&](ConstantEntry* entry) {
      listVisits.push_back(idOf(entry));
      if (k < draws.size() && draws[k++]) {
        constants.add(TagUtf8);
        addedIds.push_back(1000 + static_cast<int>(constants.addedCount()) - 1);
      }
    });
    k = 0;
    size_t nextAdded = 0;
    cursor.rewind();
    while (Node* node = nextOf<Node>(cursor)) {
      cursorVisits.push_back(node->id);
      // The n-th id the list side added is appended here, so the new nodes on the cursor side
      // carry the same ids in the same order. An extra addition on the cursor side shows up as id
      // -1.
      if (k < draws.size() && draws[k++]) append(nextAdded < addedIds.size() ? addedIds[nextAdded++] : -1);
    }
  }

  std::vector<int> listOrder() const {
    std::vector<int> ids;
    constants.walk([&](ConstantEntry* entry) { ids.push_back(idOf(entry)); });
    return ids;
  }
  std::vector<int> cursorOrder() const {
    std::vector<int> ids;
    for (Node* node : elementsOf<Node>(cursor)) ids.push_back(node->id);
    return ids;
  }
  int listTail() const { return constants.tail() ? idOf(constants.tail()) : -1; }
  int cursorTail() const { return cursor.tail ? static_cast<Node*>(cursor.tail)->id : -1; }

 private:
  void append(int id) {
    nodes.push_back(std::make_unique<Node>(id));
    cursor.append(nodes.back().get());
  }

  std::mt19937& random;
  ConstantList constants;
  CursorList cursor;
  std::vector<std::unique_ptr<Node>> nodes;
};

TEST(ConstantList, WalksSweepsAndAdditionsMatchACursorList) {
  // A fixed seed makes every run replay the same 2000 pools.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> slots(1, 40);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  for (int round = 0; round < 2000; ++round) {
    SideBySide lists(random);
    lists.read(slots(random), share(random));
    for (int step = 0; step < 6; ++step) {
      std::vector<int> listVisits, cursorVisits;
      // Steps cycle through a sweep, a walk that adds, and a plain add, twice per round.
      switch (step % 3) {
        case 0:
          lists.sweep(share(random), listVisits, cursorVisits);
          break;
        case 1:
          // Dividing by four keeps the chance of an addition at any visit below 0.25.
          lists.walkAdding(share(random) / 4, listVisits, cursorVisits);
          break;
        default:
          lists.add();
          break;
      }
      ASSERT_EQ(listVisits, cursorVisits) << "round " << round << " step " << step;
      ASSERT_EQ(lists.listOrder(), lists.cursorOrder()) << "round " << round << " step " << step;
      ASSERT_EQ(lists.listTail(), lists.cursorTail()) << "round " << round << " step " << step;
    }
  }
}

TEST(ConstantList, AddedEntriesKeepTheirAddresses) {
  ConstantList constants;
  constants.assign(3);
  // Slot 1 is live, so the tail before the additions is a read entry; each add must still take the
  // tail.
  constants.at(1)->tag = TagUtf8;
  constants.finishReading();
  std::vector<ConstantEntry*> added;
  for (int i = 0; i < 500; ++i) {
    added.push_back(constants.add(TagNameAndType));
    // The count marks each entry, so an entry moved or overwritten by later allocations would show
    // the wrong number.
    added.back()->refCount = i;
  }
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(constants.addedEntry(i), added[i]);
    EXPECT_EQ(added[i]->refCount, i);
    // Added entries lie outside the run of read entries, so indexOf must give -1.
    EXPECT_EQ(constants.indexOf(added[i]), -1);
  }
  EXPECT_EQ(constants.tail(), added.back());
  EXPECT_EQ(constants.indexOf(constants.at(1)), 1);
}

}  // namespace
