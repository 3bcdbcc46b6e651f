#include "classfile/constant_store.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "classfile/constant_entry.h"

namespace {

// A class reaches its read entries as one array, so every run must be
// consecutive memory; and a number, once handed out, must keep naming the
// same entry while later runs fill the store.
TEST(ConstantStore, RunsAreConsecutiveAndNumbersStayPut) {
  ConstantStore store;
  struct Run {
    uint32_t first;
    size_t count;
    ConstantEntry* start;
  };
  std::vector<Run> runs;
  // Small pools, one as large as a pool can be, then more small ones.
  for (size_t count : {1, 3, 700, 1500, 65535, 65535, 2, 40000, 9000, 1})
    runs.push_back({store.allocate(count), count, nullptr});
  std::set<const ConstantEntry*> seen;
  for (Run& run : runs) {
    run.start = store.entry(run.first);
    for (size_t i = 0; i < run.count; ++i) {
      ConstantEntry* entry = store.entry(run.first + static_cast<uint32_t>(i));
      ASSERT_EQ(entry, run.start + i) << "run of " << run.count << " at " << i;
      EXPECT_EQ(entry->tag, 0);
      EXPECT_TRUE(seen.insert(entry).second);
      entry->refCount = static_cast<int32_t>(run.first + i);
    }
  }
  for (const Run& run : runs)
    for (size_t i = 0; i < run.count; i += 97)
      EXPECT_EQ(store.entry(run.first + static_cast<uint32_t>(i))->refCount, static_cast<int32_t>(run.first + i));

  store.reset();
  const uint32_t again = store.allocate(5);
  EXPECT_EQ(store.entry(again)->refCount, 0);
}

}  // namespace
