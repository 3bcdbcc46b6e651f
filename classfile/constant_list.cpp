// The constant list's storage: a run of read entries in the constant store
// and the numbers of the entries added since.
#include "classfile/constant_list.h"

#include <algorithm>

void ConstantList::assign(int slots) {
  // An empty pool still gets one slot, so `read` points at a real entry and slot 0 exists;
  // assign(0) and assign(1) both give readCount 1.
  readCount = slots > 0 ? static_cast<size_t>(slots) : 1;
  firstReadNumber = constantStore.allocate(readCount);
  read = constantStore.entry(firstReadNumber);
  addedNumbers.clear();
  extras.clear();
  tailPosition = none;
  liveCount = 0;
}

void ConstantList::finishReading() {
  // Walks back from the end to the last read slot with a nonzero tag; none when every read slot is
  // empty.
  tailPosition = lastLiveBefore(readCount);
  liveCount = 0;
  for (size_t at = 0; at < readCount; ++at)
    if (read[at].tag != 0) ++liveCount;
}

int ConstantList::extraSlot(ConstantEntry* entry) {
  for (size_t n = 0; n < extras.size(); ++n)
    if (extras[n] == entry) return static_cast<int>(readCount + n);
  // A second request for the same entry returns the slot it already has. With readCount 10 the
  // first extra gets 10 and the next gets 11; -1 once the next slot would pass 65535.
  if (readCount + extras.size() > 0xFFFF) return -1;
  extras.push_back(entry);
  return static_cast<int>(readCount + extras.size() - 1);
}

ConstantEntry* ConstantList::add(int tag) {
  addedNumbers.push_back(constantStore.allocate(1));
  ++liveCount;
  // An added entry is always last in list order, so it becomes the tail even when read entries are
  // live.
  tailPosition = readCount + addedNumbers.size() - 1;
  ConstantEntry* entry = addedEntry(addedNumbers.size() - 1);
  entry->setTag(tag);
  return entry;
}

uint32_t ConstantList::numberOf(const ConstantEntry* entry) const {
  const int index = indexOf(entry);
  if (index >= 0) return firstReadNumber + static_cast<uint32_t>(index);
  // Added entries are few; the most recent are the likeliest.
  auto found = std::find_if(addedNumbers.rbegin(), addedNumbers.rend(),
                            [&](uint32_t number) { return constantStore.entry(number) == entry; });
  // The entry must belong to this list; the search takes a match for granted.
  return *found;
}

size_t ConstantList::lastLiveBefore(size_t position) const {
  while (position > 0) {
    --position;
    if (entryAt(position)->tag != 0) return position;
  }
  return none;
}
