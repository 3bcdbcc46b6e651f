// Pointing a class's member references at the new names.
//
// A reference names a class and a name and descriptor; it is resolved the
// way the virtual machine resolves it, but only through loaded classes: the
// named class, then for a field its superinterfaces and superclasses, for a
// method its superclasses and superinterfaces. javac names the static type
// of the qualifier, so a reference through a subclass must find the member
// its superclass declares. When the member found was renamed, the reference
// follows it. Members are compared by their name before renaming and their
// descriptor.
#include <algorithm>
#include <vector>

#include "classfile/class_file.h"
#include "classfile/listing.h"
#include "classfile/name_table.h"

namespace {

struct Resolution {
  ClassFile* owner = nullptr;
  Member* member = nullptr;
};

std::string_view originalName(const Member* member) {
  return (member->oldName ? member->oldName : member->name)->text();
}

class Resolver {
 public:
  Resolver(std::string_view name, std::string_view descriptor) : name(name), descriptor(descriptor) {}

  Resolution field(ClassFile* c) {
    if (c == nullptr || seen(c)) return {};
    if (Member* m = declared(c->fields)) return {c, m};
    for (ClassFile* i : superinterfaces(c))
      if (Resolution r = field(i); r.member) return r;
    return field(c->loadedSuperclass());
  }

  Resolution method(ClassFile* start) {
    for (ClassFile* c = start; c != nullptr; c = c->loadedSuperclass()) {
      if (seen(c)) return {};
      if (Member* m = declared(c->methods)) return {c, m};
    }
    for (ClassFile* c = start; c != nullptr; c = c->loadedSuperclass())
      for (ClassFile* i : superinterfaces(c))
        if (Resolution r = interfaceMethod(i); r.member) return r;
    return {};
  }

  Resolution interfaceMethod(ClassFile* c) {
    if (c == nullptr || seenInterface(c)) return {};
    if (Member* m = declared(c->methods)) return {c, m};
    for (ClassFile* i : superinterfaces(c))
      if (Resolution r = interfaceMethod(i); r.member) return r;
    return {};
  }

 private:
  Member* declared(const CursorList& list) {
    for (Member* member : elementsOf<Member>(list))
      if (originalName(member) == name && member->descriptor->text() == descriptor) return member;
    return nullptr;
  }

  static std::vector<ClassFile*> superinterfaces(ClassFile* c) {
    std::vector<ClassFile*> result;
    for (ConstantEntry* entry : c->interfaces)
      if (ClassFile* loaded = entry->first->nameRecord->definingClass) result.push_back(loaded);
    return result;
  }

  // Malformed input can make interfaces extend each other in a circle;
  // each class is searched once.
  bool seen(ClassFile* c) {
    if (std::find(visited.begin(), visited.end(), c) != visited.end()) return true;
    visited.push_back(c);
    return false;
  }
  bool seenInterface(ClassFile* c) {
    if (std::find(visitedInterfaces.begin(), visitedInterfaces.end(), c) != visitedInterfaces.end()) return true;
    visitedInterfaces.push_back(c);
    return false;
  }

  std::string_view name;
  std::string_view descriptor;
  std::vector<ClassFile*> visited;
  std::vector<ClassFile*> visitedInterfaces;
};

}  // namespace

void ClassFile::fixReferences(const Listing& listing) {
  constants.rewind();
  while (ConstantEntry* entry = nextOf<ConstantEntry>(constants)) {
    if (!isMemberRef(entry->tag)) continue;
    ConstantEntry* nameAndType = entry->second;
    ClassFile* target = entry->first->first->nameRecord->definingClass;
    if (target == nullptr) continue;
    Resolver resolver(nameAndType->first->text(), nameAndType->second->text());
    Resolution found = entry->tag == TagFieldref    ? resolver.field(target)
                       : entry->tag == TagMethodref ? resolver.method(target)
                                                    : resolver.interfaceMethod(target);
    if (found.member == nullptr || found.member->oldName == nullptr) continue;

    ConstantEntry* newName = found.owner == this ? found.member->name : findOrAddUtf8(found.member->name->text());
    if (nameAndType->refCount == 1) {
      nameAndType->first->addRef(-1);
      nameAndType->first = newName;
    } else {
      nameAndType->addRef(-1);
      ConstantEntry* split = findOrAddNameAndType(newName, nameAndType->second);
      entry->second = split;
      split->addRef(1);
    }
    newName->addRef(1);
  }
  while (sweepConstants(listing)) {
  }
}
