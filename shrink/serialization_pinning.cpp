// Keeping what Java serialization finds by name.
//
// In a serializable class (one that implements java/io/Serializable itself
// or through loaded superclasses) the stream names the non-static,
// non-transient fields, and the runtime looks up serialVersionUID,
// serialPersistentFields and the hook methods by name. Those names are
// pinned (never renamed, anywhere) and given a keep reason (never removed).
#include <algorithm>

#include "classfile/class_file.h"
#include "classfile/class_hierarchy.h"
#include "classfile/keep_rules.h"

namespace {
bool isSerializationMethod(std::string_view name) {
  return name == "readObject" || name == "writeObject" || name == "readObjectNoData" || name == "readResolve" ||
         name == "writeReplace";
}
}  // namespace

void ClassFile::pinSerializable() {
  const SuperclassRange superclasses = loadedSuperclasses(*this);
  if (std::any_of(superclasses.begin(), superclasses.end(), [](const ClassFile* c) { return c->isSerializable; }))
    isSerializable = true;
  if (!isSerializable) return;

  for (Member* method : elementsOf<Member>(methods))
    if (isSerializationMethod(method->name->text())) keepName(method->name);
  for (Member* field : elementsOf<Member>(fields)) {
    std::string_view name = field->name->text();
    if ((field->accessFlags & (AccStatic | AccTransient)) == 0 || name == "serialVersionUID" ||
        name == "serialPersistentFields")
      keepName(field->name);
  }
}
