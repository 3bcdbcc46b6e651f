/*
 * Checks that ObjectPool<40, 8> gives each live object its own 8-byte-aligned 40 bytes, across
 * several blocks and after released places are handed out again.
 */
#include "classfile/object_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t objectSize = 40;
using Pool = ObjectPool<objectSize, 8>;

void fill(void* object, uint8_t value) { std::memset(object, value, objectSize); }

bool holds(const void* object, uint8_t value) {
  const auto* bytes = static_cast<const uint8_t*>(object);
  for (size_t i = 0; i < objectSize; ++i)
    if (bytes[i] != value) return false;
  return true;
}

// Live objects never share bytes, across blocks and after places are
// given back and handed out again.
TEST(ObjectPool, LiveObjectsNeverOverlap) {
  Pool pool;
  std::vector<void*> live;
  // At 40 bytes a slot, a 64 KB block holds 1638 objects, so 5000 objects span four blocks.
  for (size_t i = 0; i < 5000; ++i) {
    live.push_back(pool.allocate());
    ASSERT_EQ(reinterpret_cast<uintptr_t>(live.back()) % 8, 0u);
    fill(live.back(), static_cast<uint8_t>(i));
  }
  for (size_t i = 0; i < live.size(); i += 2) {
    pool.release(live[i]);
    live[i] = nullptr;
  }
  // Freed places come back from the free list, last released first, so these reuse the 2500 even
  // places.
  for (size_t i = 0; i < live.size(); i += 2) {
    live[i] = pool.allocate();
    fill(live[i], static_cast<uint8_t>(i));
  }
  for (size_t i = 0; i < live.size(); ++i) EXPECT_TRUE(holds(live[i], static_cast<uint8_t>(i))) << "object " << i;
  for (void* object : live) pool.release(object);
}

}  // namespace
