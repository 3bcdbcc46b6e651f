// The constant pool of one loaded class as a list: the entries read, in
// pool order, followed by the entries renaming adds, in the order they are
// added. An entry leaves the list by being swept (its tag becomes 0).
//
// The entries read are one run of consecutive entries in the constant store
// (constant_store.h), indexed by their pool index as read (slot 0 and the
// second slots of 8-byte constants stay empty, tag 0), so the list needs no
// links and no index table: a run over a large program holds millions of
// entries. Added entries are allocated one by one and listed by number.
//
// Walks behave exactly as the walk of an intrusive circular list with one
// cursor would: a walk reaches entries added while it runs, and when a sweep
// removes the last entry of the list it starts over from the first, so that
// entries whose count dropped meanwhile are swept in the same round.
#ifndef PARVELA_CLASSFILE_CONSTANT_LIST_H
#define PARVELA_CLASSFILE_CONSTANT_LIST_H

#include <cstddef>
#include <vector>

#include "classfile/constant_entry.h"

class ConstantList {
 public:
  // Makes `slots` empty read entries, pool indexes 0 to slots - 1.
  void assign(int slots);
  int slotCount() const { return static_cast<int>(readCount); }
  // The entry at a pool index as read: a read one below slotCount(), then
  // the added ones given a slot by extraSlot.
  ConstantEntry* at(int index) const {
    return static_cast<size_t>(index) < readCount ? read + index : extras[index - readCount];
  }
  // The slot after the read ones by which attribute bodies name an entry
  // added after reading, given on first use; -1 when none is left below
  // 65536 (a body holds a u2).
  int extraSlot(ConstantEntry* entry);
  // Pool index of an entry that was read; -1 for an added one.
  int indexOf(const ConstantEntry* entry) const {
    return entry >= read && entry < read + readCount ? static_cast<int>(entry - read) : -1;
  }
  // The number of an entry of this list in the constant store, for links.
  uint32_t numberOf(const ConstantEntry* entry) const;
  // Marks the end of reading: the last read entry becomes the tail.
  void finishReading();

  // Appends a new entry, which becomes the tail.
  ConstantEntry* add(int tag);
  // Entries in the list.
  size_t count() const { return liveCount; }
  // The last entry of the list, or null when the list is empty.
  ConstantEntry* tail() const { return tailPosition == none ? nullptr : entryAt(tailPosition); }
  // Entries added so far, swept ones included, in the order they were added.
  size_t addedCount() const { return addedNumbers.size(); }
  ConstantEntry* addedEntry(size_t number) const { return constantStore.entry(addedNumbers[number]); }

  // Visits every entry of the list in order, entries added meanwhile too.
  template <typename Visit>
  void walk(Visit visit) const {
    for (ConstantEntry* entry = read, *last = read + readCount; entry != last; ++entry)
      if (entry->tag != 0) visit(entry);
    for (size_t number = 0; number < addedNumbers.size(); ++number) {
      ConstantEntry* entry = addedEntry(number);
      if (entry->tag != 0) visit(entry);
    }
  }

  // Visits every entry of the list in order; an entry for which `remove`
  // returns true is swept. Removing the tail starts the walk over from the
  // first entry. Returns whether anything was swept.
  template <typename Remove>
  bool sweep(Remove remove) {
    bool changed = false;
    auto visit = [&](ConstantEntry* entry, size_t position) {
      if (entry->tag == 0 || !remove(entry)) return false;
      changed = true;
      entry->tag = 0;
      --liveCount;
      if (position != tailPosition) return false;
      tailPosition = lastLiveBefore(position);
      return true;
    };
  startOver:
    // Past the tail every slot is empty, so going on to the end visits
    // nothing more.
    for (size_t at = 0; at < readCount; ++at)
      if (visit(read + at, at)) goto startOver;
    for (size_t number = 0; number < addedNumbers.size(); ++number)
      if (visit(addedEntry(number), readCount + number)) goto startOver;
    return changed;
  }

 private:
  static constexpr size_t none = static_cast<size_t>(-1);

  // Position: pool index for read entries, readCount + n for the n-th added.
  ConstantEntry* entryAt(size_t position) const {
    return position < readCount ? read + position : addedEntry(position - readCount);
  }
  size_t lastLiveBefore(size_t position) const;

  ConstantEntry* read = nullptr;
  uint32_t firstReadNumber = 0;
  size_t readCount = 0;
  std::vector<uint32_t> addedNumbers;
  std::vector<ConstantEntry*> extras;
  size_t tailPosition = none;
  size_t liveCount = 0;
};

#endif
