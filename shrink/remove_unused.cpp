// Removing the fields and methods that nothing can reach, and then the
// constants that nothing references any more.
//
// A member is removed when its access allows it, when its class has no
// native member, when nothing else in its class uses its name entry, when no
// other class uses its name and no keep reason was recorded for the name,
// when it is no initialiser, and, unless private, when no loaded superclass
// declares a member of the same kind and name. A removed member gives back
// every count its reading took, so the sweep can drop what only it used.
#include <cstdio>

#include "classfile/class_file.h"
#include "classfile/name_table.h"
#include "driver/globals.h"

bool ClassFile::isProtectedByAccess(const Member* member) const {
  return (member->accessFlags & (keepMask | AccNative | AccAbstract)) != 0 || member->libraryOverride;
}

void ClassFile::removeUnused() {
  if (hasNative == 0) {
    removeUnusedMembers(fields, 1);
    removeUnusedMembers(methods, 0);
  }
  while (sweepConstants()) {
  }
}

void ClassFile::removeUnusedMembers(CursorList& list, int isFields) {
  list.rewind();
  while (Member* member = nextOf<Member>(list)) {
    if (isProtectedByAccess(member)) continue;
    if (member->name->refCount != 1) continue;
    if (member->name->nameRecord->useCount != 0) continue;
    if (member->name->length > 0 && member->name->bytes[0] == '<') continue;
    if (!(member->accessFlags & AccPrivate) && countInheritedNamesakes(member, isFields) != 0) continue;

    if (listingLevel != 0) {
      std::string_view owner = className();
      std::string_view name = member->name->text();
      std::printf("%.*s.%.*s unused\n", static_cast<int>(owner.size()), owner.data(), static_cast<int>(name.size()),
                  name.data());
    }
    member->name->addRef(-1);
    member->descriptor->addRef(-1);
    releaseAttributes(member->attributes);
    list.removeCurrent();
    delete member;
  }
}

int ClassFile::countInheritedNamesakes(Member* member, int isFields) {
  int count = 0;
  const NameRecord* record = member->name->nameRecord;
  for (ClassFile* c = loadedSuperclass(); c != nullptr; c = c->loadedSuperclass())
    for (Member* namesake : elementsOf<Member>(isFields ? c->fields : c->methods))
      if (namesake->name->nameRecord == record) ++count;
  return count;
}

void ClassFile::releaseAttributes(CursorList& list) {
  list.rewind();
  while (Attribute* attribute = nextOf<Attribute>(list)) {
    countAttribute(*attribute, -1);
    list.removeCurrent();
    delete attribute;
  }
}

int ClassFile::sweepConstants() {
  int changed = 0;
  constants.rewind();
  while (ConstantEntry* entry = nextOf<ConstantEntry>(constants)) {
    if (entry->refCount != 0) continue;
    if (listingLevel == 2) {
      std::printf("Removed ");
      entry->print();
      std::printf("\n");
    }
    changed = 1;
    if (entry->first) entry->first->addRef(-1);
    if (entry->second) entry->second->addRef(-1);
    constants.removeCurrent();
    entry->tag = 0;
  }
  return changed;
}
