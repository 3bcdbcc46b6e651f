// Removing the fields and methods that nothing can reach, and then the
// constants that nothing references any more.
//
// A member is removed when its access allows it, when its class has no
// native member, when nothing else in its class uses its name entry, when no
// other class uses its name and no keep reason was recorded for the name,
// when it is no initialiser, and, unless private, when no loaded superclass
// declares a member of the same kind and name. A removed member gives back
// every count its reading took, so the sweep can drop what only it used.
#include "classfile/class_file.h"
#include "classfile/name_table.h"
#include "classfile/listing.h"

void ClassFile::removeUnused(const Listing& listing) {
  removeUnusedMembers(fields, MemberKind::Field, listing);
  removeUnusedMembers(methods, MemberKind::Method, listing);
  while (sweepConstants(listing)) {
  }
}

void ClassFile::removeUnusedMembers(CursorList& list, MemberKind kind, const Listing& listing) {
  list.rewind();
  while (Member* member = nextOf<Member>(list)) {
    if (!mayRemove(*member, kind)) continue;

    listing.unusedMember(className(), member->name->text());
    member->name->addRef(-1);
    member->descriptor->addRef(-1);
    releaseAttributes(member->attributes);
    list.removeCurrent();
    delete member;
  }
}

void ClassFile::releaseAttributes(CursorList& list) {
  list.rewind();
  while (Attribute* attribute = nextOf<Attribute>(list)) {
    countAttribute(*attribute, -1);
    list.removeCurrent();
    delete attribute;
  }
}

int ClassFile::sweepConstants(const Listing& listing) {
  int changed = 0;
  constants.rewind();
  while (ConstantEntry* entry = nextOf<ConstantEntry>(constants)) {
    if (entry->refCount != 0) continue;
    listing.removedConstant(*entry);
    changed = 1;
    if (entry->first) entry->first->addRef(-1);
    if (entry->second) entry->second->addRef(-1);
    constants.removeCurrent();
    entry->tag = 0;
  }
  return changed;
}
