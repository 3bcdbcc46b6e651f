// Keeping what Java serialization finds by name.
//
// A class is serializable when it, a loaded superclass or a loaded
// superinterface at any depth names java/io/Serializable or
// java/io/Externalizable. Where the hierarchy leaves the loaded classes, the
// platform's own classes are known (shrink/java_platform.h): a superclass
// chain that leaves them at a platform class that is not serializable
// (java/lang/Object, java/lang/Record, AbstractMap, Thread, InputStream...)
// or an interface of the platform that does not extend Serializable adds
// nothing; at any other class (every exception, Number, the collections,
// Swing, a library's class) or interface (java/security/Key, a library's)
// the class may be serializable, so it is treated as such. An enum's
// java/lang/Enum is serializable, but enum constants travel by name alone,
// so an enum keeps nothing here.
//
// In a serializable class the stream names the non-static, non-transient
// fields, and the runtime looks up serialVersionUID, serialPersistentFields
// and the hook methods by name; writeReplace and readResolve also in the
// superclasses, serializable or not. A class that declares no
// serialVersionUID gets one computed from its name, modifiers and
// interfaces and from its members: every field but the private static and
// private transient ones, and every non-private constructor and method. All
// of those keep their names and places too, so the computed value does not
// change (not for records: theirs is 0 unless declared). A kept field keeps
// its own name and place; a kept method's name is pinned (never renamed,
// anywhere, so overrides stay overrides) and given a keep reason (never
// removed).
#include <algorithm>
#include <string_view>
#include <vector>

#include "classfile/class_file.h"
#include "classfile/class_hierarchy.h"
#include "classfile/keep_rules.h"
#include "classfile/name_table.h"
#include "shrink/java_platform.h"

namespace {

bool isSerializationMethod(std::string_view name) {
  return name == "readObject" || name == "writeObject" || name == "readObjectNoData" || name == "readResolve" ||
         name == "writeReplace";
}

// Hooks the runtime also finds in a superclass.
bool isInheritedHook(std::string_view name) { return name == "readResolve" || name == "writeReplace"; }

// Whether implementing the interface named by `entry` (a Class entry) may
// make a class serializable. `seen` guards against interfaces that extend
// each other in a circle (malformed input).
bool interfaceSerializes(const ConstantEntry* entry, std::vector<const ClassFile*>& seen) {
  const std::string_view name = entry->first()->text();
  if (name == "java/io/Serializable" || name == "java/io/Externalizable") return true;
  const ClassFile* loaded = entry->first()->nameRecord()->definingClass;
  if (loaded == nullptr) return mayMakeSerializable(name);
  if (std::find(seen.begin(), seen.end(), loaded) != seen.end()) return false;
  seen.push_back(loaded);
  return std::any_of(loaded->interfaces.begin(), loaded->interfaces.end(),
                     [&](const ConstantEntry* superinterface) { return interfaceSerializes(superinterface, seen); });
}

enum class Serialization {
  None,
  ByFields,  // an ordinary serializable class
  ByName,    // an enum: only the constant's name travels
};

// `isRecord` is set for a record class.
Serialization serializationOf(const ClassFile& c, bool& isRecord) {
  isRecord = false;
  if (c.accessFlags & AccInterface) return Serialization::None;
  std::vector<const ClassFile*> chain = {&c};
  for (const ClassFile* superclass : loadedSuperclasses(c)) chain.push_back(superclass);

  bool serializable = false;
  const ConstantEntry* outside = chain.back()->superClass;  // the first superclass not loaded
  if (outside != nullptr) {
    const std::string_view name = outside->first()->text();
    if (name == "java/lang/Enum") return Serialization::ByName;
    isRecord = name == "java/lang/Record";
    serializable = !isKnownNonSerializable(name);
  }
  std::vector<const ClassFile*> seen;
  for (const ClassFile* member : chain)
    for (const ConstantEntry* entry : member->interfaces)
      if (!serializable && interfaceSerializes(entry, seen)) serializable = true;
  return serializable ? Serialization::ByFields : Serialization::None;
}

// A serialVersionUID the runtime uses: a static final long.
bool declaresSerialVersionUid(const ClassFile& c) {
  for (const Member* field : elementsOf<Member>(c.fields))
    if (field->name->equalsText("serialVersionUID") && field->descriptor->equalsText("J") &&
        (field->accessFlags & (AccStatic | AccFinal)) == (AccStatic | AccFinal))
      return true;
  return false;
}

// Members whose name, modifiers and descriptor enter the computed
// serialVersionUID.
bool entersComputedUid(const Member& member, MemberKind kind) {
  const int flags = member.accessFlags;
  if (kind == MemberKind::Field)
    return !((flags & AccPrivate) && (flags & (AccStatic | AccTransient)));
  return !(flags & AccPrivate);
}

}  // namespace

void ClassFile::pinSerializable() {
  bool isRecord = false;
  isSerializable = serializationOf(*this, isRecord) == Serialization::ByFields;
  if (!isSerializable) return;

  const std::string_view self = className();
  auto keepMethod = [&](Member* method) { keepName(method->name, pinsMethods, KeepReason::Serialization, self); };
  for (Member* method : elementsOf<Member>(methods))
    if (isSerializationMethod(method->name->text())) keepMethod(method);
  for (Member* field : elementsOf<Member>(fields)) {
    std::string_view name = field->name->text();
    if ((field->accessFlags & (AccStatic | AccTransient)) == 0 || name == "serialVersionUID" ||
        name == "serialPersistentFields")
      keepMember(*field, KeepReason::Serialization, self);
  }
  for (ClassFile* superclass : loadedSuperclasses(*this))
    for (Member* method : elementsOf<Member>(superclass->methods))
      if (isInheritedHook(method->name->text())) keepMethod(method);

  if (isRecord || declaresSerialVersionUid(*this)) return;
  for (Member* field : elementsOf<Member>(fields))
    if (entersComputedUid(*field, MemberKind::Field)) keepMember(*field, KeepReason::Serialization, self);
  for (Member* method : elementsOf<Member>(methods))
    if (entersComputedUid(*method, MemberKind::Method) && !isInitialiser(*method)) keepMethod(method);
}
