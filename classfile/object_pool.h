// Storage for the many small objects of one type that a run keeps until it
// ends (fields, methods, attributes): a run over a large program makes a
// million of them, and a heap block each would add its header (16 bytes)
// to every one and scatter them over the heap.
//
// Objects are carved from 64 KB blocks; a deleted object's place is put on
// a free list and given to the next one made. Blocks go back only when the
// process ends. One thread only. Under AddressSanitizer every object gets
// its own heap block, so that use after delete is still caught.
#ifndef PARVELA_CLASSFILE_OBJECT_POOL_H
#define PARVELA_CLASSFILE_OBJECT_POOL_H

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PARVELA_POOL_USES_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARVELA_POOL_USES_HEAP 1
#endif
#endif

template <size_t Size, size_t Align>
class ObjectPool {
 public:
  void* allocate() {
#ifdef PARVELA_POOL_USES_HEAP
    return ::operator new(Size);
#else
    if (freeList != nullptr) {
      Slot* slot = freeList;
      freeList = slot->next;
      return slot;
    }
    if (left == 0) {
      blocks.emplace_back(new Slot[slotsPerBlock]);
      free = blocks.back().get();
      left = slotsPerBlock;
    }
    --left;
    return free++;
#endif
  }

  void release(void* object) {
#ifdef PARVELA_POOL_USES_HEAP
    ::operator delete(object);
#else
    Slot* slot = static_cast<Slot*>(object);
    slot->next = freeList;
    freeList = slot;
#endif
  }

 private:
  union alignas(Align) Slot {
    Slot* next;
    std::byte bytes[Size];
  };
  static constexpr size_t slotsPerBlock = 64 * 1024 / sizeof(Slot);

  std::vector<std::unique_ptr<Slot[]>> blocks;
  Slot* free = nullptr;
  size_t left = 0;
  Slot* freeList = nullptr;
};

#endif
