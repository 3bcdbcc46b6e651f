// Pointing a class's member references at the new names.
//
// A reference names a class and a name and descriptor; it is resolved the
// way the virtual machine resolves it, but only through loaded classes: the
// named class, then for a field its superinterfaces and superclasses, for a
// method its superclasses and then their superinterfaces (class_hierarchy.h
// gives both walks). javac names the static type of the qualifier, so a
// reference through a subclass must find the member its superclass declares.
// When the member found was renamed, the reference follows it. Members are
// compared by their name before renaming and their descriptor.
//
// A local or anonymous class names the method that encloses it in its
// EnclosingMethod attribute (a class and a NameAndType); reflection looks the
// method up by that name and descriptor, so the attribute follows a rename
// of the method too.
#include "classfile/class_file.h"
#include "classfile/class_hierarchy.h"
#include "classfile/listing.h"
#include "classfile/name_table.h"

namespace {

struct Resolution {
  ClassFile* owner = nullptr;
  Member* member = nullptr;
};

// Names are compared by the numbers of their records: one record per text.
uint32_t originalName(const Member* member) {
  return (member->oldName ? member->oldName : member->name)->textNumber();
}

class Resolver {
 public:
  Resolver(uint32_t name, uint32_t descriptor) : name(name), descriptor(descriptor) {}

  Resolution field(ClassFile* target) {
    if (Resolution r = fieldOf(target); r.member) return r;
    for (ClassFile* c : loadedSuperclasses(*target))
      if (Resolution r = fieldOf(c); r.member) return r;
    return {};
  }

  Resolution method(ClassFile* target) {
    if (Member* m = declared(target->methods)) return {target, m};
    for (ClassFile* c : loadedSuperclasses(*target))
      if (Member* m = declared(c->methods)) return {c, m};
    if (Resolution r = superinterfaceMethod(target); r.member) return r;
    for (ClassFile* c : loadedSuperclasses(*target))
      if (Resolution r = superinterfaceMethod(c); r.member) return r;
    return {};
  }

  Resolution interfaceMethod(ClassFile* target) {
    if (Member* m = declared(target->methods)) return {target, m};
    return superinterfaceMethod(target);
  }

 private:
  // A field declared by `c` or by one of its superinterfaces.
  Resolution fieldOf(ClassFile* c) {
    if (Member* m = declared(c->fields)) return {c, m};
    for (ClassFile* i : loadedSuperinterfaces(*c))
      if (Member* m = declared(i->fields)) return {i, m};
    return {};
  }

  // A method declared by one of the superinterfaces of `c`.
  Resolution superinterfaceMethod(ClassFile* c) {
    for (ClassFile* i : loadedSuperinterfaces(*c))
      if (Member* m = declared(i->methods)) return {i, m};
    return {};
  }

  Member* declared(const CursorList& list) {
    for (Member* member : elementsOf<Member>(list))
      if (originalName(member) == name && member->descriptor->textNumber() == descriptor) return member;
    return nullptr;
  }

  uint32_t name;
  uint32_t descriptor;
};

}  // namespace

namespace {
// The method `target` itself declares under this name before renaming and
// this descriptor.
Member* declaredMethod(ClassFile& target, uint32_t name, uint32_t descriptor) {
  for (Member* method : elementsOf<Member>(target.methods))
    if (originalName(method) == name && method->descriptor->textNumber() == descriptor) return method;
  return nullptr;
}
}  // namespace

void ClassFile::fixEnclosingMethod(Attribute& attribute, std::vector<ConstantEntry*>& repointed) {
  uint8_t* data = attribute.body;
  const int methodIndex = getU2(data + 2);
  if (methodIndex == 0) return;  // declared in an initializer
  ConstantEntry* nameAndType = constants.at(methodIndex);
  ClassFile* target = constants.at(getU2(data))->first()->nameRecord()->definingClass;
  if (target == nullptr) return;
  Member* method = declaredMethod(*target, nameAndType->first()->textNumber(), nameAndType->second()->textNumber());
  if (method == nullptr || method->oldName == nullptr) return;

  ConstantEntry* newName = target == this ? method->name : findOrAddUtf8(method->name->nameRecord());
  ConstantEntry* named = renameThrough(nameAndType, newName, repointed);
  if (named != nameAndType) putU2(data + 2, indexAsRead(named));
}

ConstantEntry* ClassFile::renameThrough(ConstantEntry* nameAndType, ConstantEntry* newName,
                                        std::vector<ConstantEntry*>& repointed) {
  ConstantEntry* named = nameAndType;
  if (nameAndType->refCount == 1) {
    nameAndType->first()->addRef(-1);
    nameAndType->setFirst(constants.numberOf(newName));
    repointed.push_back(nameAndType);
  } else {
    nameAndType->addRef(-1);
    named = findOrAddNameAndType(newName, nameAndType->second(), repointed);
    named->addRef(1);
  }
  newName->addRef(1);
  return named;
}

void ClassFile::fixReferences(const Listing& listing) {
  std::vector<ConstantEntry*> repointed;
  constants.walk([&](ConstantEntry* entry) {
    if (!isMemberRef(entry->tag)) return;
    ConstantEntry* nameAndType = entry->second();
    ClassFile* target = entry->first()->first()->nameRecord()->definingClass;
    if (target == nullptr) return;
    Resolver resolver(nameAndType->first()->textNumber(), nameAndType->second()->textNumber());
    Resolution found = entry->tag == TagFieldref    ? resolver.field(target)
                       : entry->tag == TagMethodref ? resolver.method(target)
                                                    : resolver.interfaceMethod(target);
    if (found.member == nullptr || found.member->oldName == nullptr) return;

    ConstantEntry* newName = found.owner == this ? found.member->name : findOrAddUtf8(found.member->name->nameRecord());
    ConstantEntry* named = renameThrough(nameAndType, newName, repointed);
    if (named != nameAndType) entry->setSecond(constants.numberOf(named));
  });
  for (Attribute* attribute : elementsOf<Attribute>(attributes))
    if (attribute->kind == AttributeKind::EnclosingMethod) fixEnclosingMethod(*attribute, repointed);
  while (sweepConstants(listing)) {
  }
}
