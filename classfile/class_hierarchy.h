// Walking up the hierarchy of a class through the loaded classes only: a
// superclass or superinterface that is not loaded ends that branch.
//
//   for (ClassFile* c : loadedSuperclasses(start)) ...   nearest first
//   for (ClassFile* i : loadedSuperinterfaces(start)) ...
//
// Superclass loops are refused before the first pass (checkSuperclassChains
// counts the steps of this same walk), so every other walk of the chain
// ends. Interfaces are not checked that way: malformed input can make them
// extend each other in a circle, so the interface walk visits each once.
#ifndef PARVELA_CLASSFILE_CLASS_HIERARCHY_H
#define PARVELA_CLASSFILE_CLASS_HIERARCHY_H

#include <cstddef>
#include <iterator>
#include <vector>

#include "classfile/class_file.h"

class SuperclassRange {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ClassFile*;
    using difference_type = std::ptrdiff_t;
    using pointer = ClassFile* const*;
    using reference = ClassFile*;

    Iterator() = default;
    explicit Iterator(ClassFile* current) : current(current) {}
    ClassFile* operator*() const { return current; }
    Iterator& operator++() {
      current = current->loadedSuperclass();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return current == other.current; }

   private:
    ClassFile* current = nullptr;
  };

  explicit SuperclassRange(const ClassFile& start) : first(start.loadedSuperclass()) {}
  Iterator begin() const { return Iterator(first); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  ClassFile* first;
};

// The loaded superclasses of `start`, nearest first; `start` itself is not
// part of the range.
inline SuperclassRange loadedSuperclasses(const ClassFile& start) { return SuperclassRange(start); }

// The loaded interfaces `start` implements or extends, directly or through
// other interfaces (not through its superclasses), each once, depth first
// in declaration order: the order in which the virtual machine searches
// them for a member.
std::vector<ClassFile*> loadedSuperinterfaces(const ClassFile& start);

#endif
