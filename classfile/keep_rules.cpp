#include "classfile/keep_rules.h"

#include "classfile/class_file.h"
#include "classfile/class_hierarchy.h"
#include "classfile/name_table.h"

void pinName(ConstantEntry* name) { name->nameRecord()->pinned = true; }

void addKeepReason(ConstantEntry* name) { name->nameRecord()->useCount += 1; }

void keepName(ConstantEntry* name) {
  pinName(name);
  addKeepReason(name);
}

bool isInitialiser(const Member& member) {
  const std::string_view name = member.name->text();
  return !name.empty() && name[0] == '<';
}

void ClassFile::recordKeepReasons(const Member& member) {
  if (member.accessFlags & keepMask) {
    pinName(member.name);
  } else if ((member.accessFlags & AccAbstract) || (isAbstract && !(member.accessFlags & AccPrivate))) {
    // Implemented or called through a subclass that may not be loaded.
    addKeepReason(member.name);
  }
  if (member.accessFlags & AccNative) hasNative = true;
}

void ClassFile::recordNativeClassReasons() {
  // Native code may call any method of its class by name, so the class keeps
  // its method names; pinned for the whole run, so that an override in any
  // loaded class keeps overriding them.
  if (!hasNative) return;
  for (Member* method : elementsOf<Member>(methods)) pinName(method->name);
}

void ClassFile::recordAttributeReasons(const Member& member, std::string_view attributeName) {
  // Frameworks find annotated members by reflection (test methods, injected
  // fields, mapped properties) and then use them by name. Decided before the
  // attribute may be stripped, so "-s" changes nothing here. Type
  // annotations describe types, not the member.
  if (attributeName == "RuntimeVisibleAnnotations" || attributeName == "RuntimeVisibleParameterAnnotations")
    keepName(member.name);
}

bool ClassFile::keepsExceptions(const Member& method) const {
  // Final mode: no later compilation sees the class.
  if (!(keepMask & AccProtected)) return false;
  return (method.accessFlags & (keepMask | AccNative | AccAbstract)) || isAbstract;
}

bool ClassFile::isProtectedByAccess(const Member& member) const {
  return (member.accessFlags & (keepMask | AccNative | AccAbstract)) != 0 || member.libraryOverride;
}

bool ClassFile::mayRemove(const Member& member, MemberKind kind) const {
  // A native method may be found by name from native code, which may call
  // any member of its class.
  if (hasNative) return false;
  if (isProtectedByAccess(member)) return false;
  // Something else in this class uses the name entry.
  if (member.name->refCount != 1) return false;
  if (member.name->nameRecord()->useCount != 0) return false;
  if (isInitialiser(member)) return false;
  // A namesake in a loaded superclass may be what callers reach.
  if (!(member.accessFlags & AccPrivate) && countInheritedNamesakes(member, kind) != 0) return false;
  return true;
}

bool ClassFile::mayRename(const Member& member, MemberKind kind) const {
  if (kind == MemberKind::Method && hasNative) return false;
  if (member.accessFlags & (keepMask | AccNative)) return false;
  if (member.libraryOverride) return false;
  if (isInitialiser(member)) return false;
  // A generated name would be no shorter.
  if (member.name->text().size() <= 2) return false;
  return !member.name->nameRecord()->pinned;
}

int ClassFile::countInheritedNamesakes(const Member& member, MemberKind kind) const {
  int count = 0;
  const NameRecord* record = member.name->nameRecord();
  for (ClassFile* c : loadedSuperclasses(*this))
    for (Member* namesake : elementsOf<Member>(kind == MemberKind::Field ? c->fields : c->methods))
      if (namesake->name->nameRecord() == record) ++count;
  return count;
}
