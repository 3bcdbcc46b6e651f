// Removing the fields and methods that nothing can reach, and then the
// constants that nothing references any more.
//
// Whether a member may go is the keep rules' answer (classfile/keep_rules.h).
// A removed member gives back every count its reading took, so the sweep can
// drop what only it used.
#include "classfile/class_file.h"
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
  return constants.sweep([&](ConstantEntry* entry) {
    if (entry->refCount != 0) return false;
    listing.removedConstant(*entry);
    if (ConstantEntry* first = entry->first()) first->addRef(-1);
    if (ConstantEntry* second = entry->second()) second->addRef(-1);
    return true;
  });
}
