#include "classfile/keep_rules.h"

#include "classfile/annotation_walker.h"
#include "classfile/class_file.h"
#include "classfile/class_hierarchy.h"
#include "classfile/name_table.h"

KeepWitnesses& keepWitnesses = *new KeepWitnesses;

std::string describe(const KeepWitness& witness) {
  const std::string evidence(witness.evidence);
  switch (witness.reason) {
    case KeepReason::None:
      break;
    case KeepReason::Serialization:
      return "serialization of " + evidence;
    case KeepReason::Annotation:
      return "runtime-visible annotation in " + evidence;
    case KeepReason::String:
      return "named by a string in " + evidence;
    case KeepReason::NativeClass:
      return "native class " + evidence;
    case KeepReason::LibraryOverride:
      return "may override a library method of " + evidence;
    case KeepReason::DataClass:
      return "data class handed to a library in " + evidence;
    case KeepReason::Pattern:
      return "matched by -k pattern " + evidence;
    case KeepReason::RecordComponent:
      return "record component of " + evidence;
    case KeepReason::CallSite:
      return "invokedynamic call site in " + evidence;
    case KeepReason::SerializableLambda:
      return "serializable lambda in " + evidence;
    case KeepReason::SharedNameEntry:
      return "a field and a method share its name entry in " + evidence;
    case KeepReason::AccessibleNamesake:
      return "accessible method of the same name in " + evidence;
  }
  return "no reason";
}

void KeepWitnesses::reset() {
  on = false;
  names.clear();
  members.clear();
}

void KeepWitnesses::improve(KeepWitness& held, const KeepWitness& offered) {
  if (held.reason == KeepReason::None || offered.reason < held.reason) held = offered;
}

namespace {
uint64_t nameKey(const NameRecord& name, MemberKind kind) {
  return uint64_t{name.number} << 1 | (kind == MemberKind::Method ? 1 : 0);
}
}  // namespace

void KeepWitnesses::recordName(const NameRecord& name, uint8_t kinds, const KeepWitness& witness) {
  if (!on) return;
  if (kinds & pinsFields) improve(names[nameKey(name, MemberKind::Field)], witness);
  if (kinds & pinsMethods) improve(names[nameKey(name, MemberKind::Method)], witness);
}

void KeepWitnesses::recordMember(const Member& member, const KeepWitness& witness) {
  if (on) improve(members[&member], witness);
}

KeepWitness KeepWitnesses::ofName(const NameRecord& name, MemberKind kind) const {
  auto found = names.find(nameKey(name, kind));
  return found == names.end() ? KeepWitness{} : found->second;
}

KeepWitness KeepWitnesses::ofMember(const Member& member) const {
  auto found = members.find(&member);
  return found == members.end() ? KeepWitness{} : found->second;
}

void pinName(ConstantEntry* name, uint8_t kinds, KeepReason reason, std::string_view evidence) {
  NameRecord* record = name->nameRecord();
  record->pinned |= kinds;
  keepWitnesses.recordName(*record, kinds, {reason, evidence});
}

void addKeepReason(ConstantEntry* name) { name->nameRecord()->useCount += 1; }

void keepName(ConstantEntry* name, uint8_t kinds, KeepReason reason, std::string_view evidence) {
  pinName(name, kinds, reason, evidence);
  addKeepReason(name);
}

void keepMember(Member& member, KeepReason reason, std::string_view evidence) {
  member.keptAsIs = true;
  keepWitnesses.recordMember(member, {reason, evidence});
}

bool isInitialiser(const Member& member) {
  const std::string_view name = member.name->text();
  return !name.empty() && name[0] == '<';
}

void ClassFile::recordKeepReasons(const Member& member, MemberKind kind) {
  // A field's own access keeps it (mayRename); only a method's name must
  // stay for the methods that override or are overridden by it.
  if (member.accessFlags & keepMask) {
    if (kind == MemberKind::Method) pinName(member.name, pinsMethods, KeepReason::AccessibleNamesake, className());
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
  for (Member* method : elementsOf<Member>(methods))
    pinName(method->name, pinsMethods, KeepReason::NativeClass, className());
}

namespace {

// Annotations that only tools read (the compiler, static analysis): no
// framework finds a member by them. Whole packages end in '/'.
constexpr std::string_view toolAnnotations[] = {
    "Ljava/lang/Deprecated;",
    "Ljava/lang/SafeVarargs;",
    "Ljavax/annotation/CheckForNull;",
    "Ljavax/annotation/CheckReturnValue;",
    "Ljavax/annotation/Nonnull;",
    "Ljavax/annotation/Nullable;",
    "Ljavax/annotation/OverridingMethodsMustInvokeSuper;",
    "Ljavax/annotation/ParametersAreNonnullByDefault;",
    "Ljavax/annotation/concurrent/",
    "Ljavax/annotation/meta/",
    "Lcom/google/errorprone/annotations/",
    "Lcom/google/j2objc/annotations/",
    "Ledu/umd/cs/findbugs/annotations/",
    "Lorg/checkerframework/",
    "Lorg/jspecify/",
};

bool isToolAnnotation(std::string_view descriptor) {
  // Most annotations are none of these: the letter after 'L' rules out most.
  if (descriptor.size() < 2 || (descriptor[1] != 'j' && descriptor[1] != 'c' && descriptor[1] != 'e' && descriptor[1] != 'o'))
    return false;
  for (std::string_view known : toolAnnotations)
    if (known.back() == '/' ? descriptor.substr(0, known.size()) == known : descriptor == known) return true;
  return false;
}

// Whether an annotation attribute names only tool annotations. Every text
// the body names that looks like a type (the annotations, nested ones, enum
// and class values) must be one; a body that does not parse counts as
// naming something else.
bool namesOnlyToolAnnotations(const ClassFile& c, const uint8_t* body, uint32_t length, AnnotationLayout layout) {
  struct Malformed {};
  bool onlyTools = true;
  try {
    // The walk does not write; it takes a mutable body for the writer's use.
    forEachAnnotationIndex(
        const_cast<uint8_t*>(body), length, layout,
        [&](uint8_t* at, uint32_t, bool) {
          const int index = getU2(at);
          if (index <= 0 || index >= c.poolCount || c.constants.at(index)->tag != TagUtf8) throw Malformed{};
          const std::string_view text = c.constants.at(index)->text();
          const bool looksLikeType = text.size() > 2 && text.front() == 'L' && text.back() == ';';
          if (looksLikeType && !isToolAnnotation(text)) onlyTools = false;
        },
        [](const char*) -> void { throw Malformed{}; });
  } catch (const Malformed&) {
    return false;
  }
  return onlyTools;
}

}  // namespace

void ClassFile::recordAttributeReasons(Member& member, MemberKind kind, std::string_view attributeName,
                                       const uint8_t* body, uint32_t length) {
  // Frameworks find annotated members by reflection (test methods, injected
  // fields, mapped properties) and then use them by name; annotations that
  // only tools read (nullness, Deprecated) do not count. Decided before the
  // attribute may be stripped, so "-s" changes nothing here. Type
  // annotations describe types, not the member.
  AnnotationLayout layout;
  if (attributeName == "RuntimeVisibleAnnotations") {
    layout = AnnotationLayout::Annotations;
  } else if (attributeName == "RuntimeVisibleParameterAnnotations") {
    layout = AnnotationLayout::ParameterAnnotations;
  } else {
    return;
  }
  if (namesOnlyToolAnnotations(*this, body, length, layout)) return;
  if (kind == MemberKind::Field) {
    keepMember(member, KeepReason::Annotation, className());
  } else {
    keepName(member.name, pinsMethods, KeepReason::Annotation, className());
  }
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
  if (member.keptAsIs) return false;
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
  if (member.libraryOverride || member.keptAsIs) return false;
  if (isInitialiser(member)) return false;
  // A generated name would be no shorter.
  if (member.name->text().size() <= 2) return false;
  return !(member.name->nameRecord()->pinned & pinsOf(kind));
}

KeepWitness ClassFile::whyNameKept(const Member& member, MemberKind kind) const {
  // Kept by its access, or not worth renaming: nothing to explain.
  if (member.accessFlags & keepMask) return {};
  if (isInitialiser(member) || member.name->text().size() <= 2) return {};
  KeepWitness best = keepWitnesses.ofMember(member);
  if (member.name->nameRecord()->pinned & pinsOf(kind)) {
    const KeepWitness ofName = keepWitnesses.ofName(*member.name->nameRecord(), kind);
    if (best.reason == KeepReason::None || (ofName.reason != KeepReason::None && ofName.reason < best.reason))
      best = ofName;
  }
  return best;
}

int ClassFile::countInheritedNamesakes(const Member& member, MemberKind kind) const {
  int count = 0;
  const NameRecord* record = member.name->nameRecord();
  for (ClassFile* c : loadedSuperclasses(*this))
    for (Member* namesake : elementsOf<Member>(kind == MemberKind::Field ? c->fields : c->methods))
      if (namesake->name->nameRecord() == record) ++count;
  return count;
}
