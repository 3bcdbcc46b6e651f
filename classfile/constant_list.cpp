// The constant list's storage: one array of read entries, blocks of added
// ones (8, 16, 32, ... entries), positions running over both.
#include "classfile/constant_list.h"

#include <bit>

void ConstantList::assign(int slots) {
  readCount = slots > 0 ? static_cast<size_t>(slots) : 1;
  read = std::make_unique<ConstantEntry[]>(readCount);
  addedBlocks.clear();
  extras.clear();
  added = 0;
  tailPosition = none;
  liveCount = 0;
}

void ConstantList::finishReading() {
  tailPosition = lastLiveBefore(readCount);
  liveCount = 0;
  for (size_t at = 0; at < readCount; ++at)
    if (read[at].tag != 0) ++liveCount;
}

int ConstantList::extraSlot(ConstantEntry* entry) {
  for (size_t n = 0; n < extras.size(); ++n)
    if (extras[n] == entry) return static_cast<int>(readCount + n);
  if (readCount + extras.size() > 0xFFFF) return -1;
  extras.push_back(entry);
  return static_cast<int>(readCount + extras.size() - 1);
}

ConstantEntry* ConstantList::add(int tag) {
  const size_t number = added;
  if (number == firstBlockSize * ((size_t{1} << addedBlocks.size()) - 1))
    addedBlocks.push_back(std::make_unique<ConstantEntry[]>(firstBlockSize << addedBlocks.size()));
  ++added;
  ++liveCount;
  tailPosition = readCount + number;
  ConstantEntry* entry = entryAt(tailPosition);
  entry->setTag(tag);
  return entry;
}

ConstantEntry* ConstantList::addedAt(size_t number) const {
  const size_t block = static_cast<size_t>(std::bit_width(number / firstBlockSize + 1)) - 1;
  return &addedBlocks[block][number - firstBlockSize * ((size_t{1} << block) - 1)];
}

size_t ConstantList::lastLiveBefore(size_t position) const {
  while (position > 0) {
    --position;
    if (entryAt(position)->tag != 0) return position;
  }
  return none;
}
