/*
 * Gives members and attributes memory from pools that are never freed, tears down a class's lists,
 * and finds a loaded superclass through the name table. A Member or Attribute of exactly its own
 * size comes from its pool and goes back to it on delete, while other sizes use the heap. The
 * destructors walk each list by its count, reading next before each delete, then clear the list.
 */
#include "classfile/class_file.h"

#include "classfile/keep_rules.h"
#include "classfile/name_table.h"
#include "classfile/object_pool.h"

namespace {
// Never destroyed, like the name table: members and attributes may outlive
// any static object.
auto& memberPool = *new ObjectPool<sizeof(Member), alignof(Member)>;
auto& attributePool = *new ObjectPool<sizeof(Attribute), alignof(Attribute)>;
}  // namespace

// A type derived from these, of another size, is given a heap block.
void* Member::operator new(size_t size) { return size == sizeof(Member) ? memberPool.allocate() : ::operator new(size); }
// The size passed here is the object's own, so a block goes back to the pool it came from.
void Member::operator delete(void* member, size_t size) {
  if (size == sizeof(Member))
    memberPool.release(member);
  else
    ::operator delete(member);
}

void* Attribute::operator new(size_t size) {
  return size == sizeof(Attribute) ? attributePool.allocate() : ::operator new(size);
}
void Attribute::operator delete(void* attribute, size_t size) {
  if (size == sizeof(Attribute))
    attributePool.release(attribute);
  else
    ::operator delete(attribute);
}

ClassFile::ClassFile(bool finalMode, bool keepsReflectionData)
    : keepMask(finalMode ? AccPublic : AccPublic | AccProtected),
      finalMode(finalMode),
      keepsReflectionData(keepsReflectionData) {}

ClassFile::~ClassFile() {
  for (CursorList* list : {&fields, &methods, &attributes}) {
    ListElement* element = list->head();
    for (int i = 0; i < list->count; ++i) {
      ListElement* following = element->next;
      delete element;
      element = following;
    }
    list->clear();
  }
}

Member::~Member() {
  keepWitnesses.forgetMember(*this);
  ListElement* element = attributes.head();
  for (int i = 0; i < attributes.count; ++i) {
    ListElement* following = element->next;
    delete element;
    element = following;
  }
}

ClassFile* ClassFile::loadedSuperclass() const {
  // A superclass that is named but not loaded gives the null definingClass of its name record.
  if (superClass == nullptr) return nullptr;
  return superClass->first()->nameRecord()->definingClass;
}
