// Which members must keep their place and which must keep their name.
//
// Keep reasons are recorded in three places:
//   NameRecord::useCount  non-zero: members of the name are never removed;
//   NameRecord::pinned    the kinds of member (fields, methods) of the name
//                         that are never renamed, in any class;
//   Member::keptAsIs      this one member keeps its name and its place.
// A method's name is kept wherever it stands, so that overriding methods
// keep overriding; a field does not override, so a rule about a field (it
// is serialized, annotated, read by a library) keeps that field alone, and
// a public field does not hold back the private fields of its name.
// Reasons recorded while a class is read: access that later compilations
// may see (public, and protected outside final mode), abstract members and
// the non-private members of abstract classes, a field and a method sharing
// one name entry, the method names of a class with a native method, members
// carrying runtime-visible annotations, names that are the text of a string
// constant, record components, the method that encloses a local or
// anonymous class, call-site names of invokedynamic, members reached by a
// method handle, serializable lambdas. Reasons recorded in the first pass:
// serialization (shrink/serialization_pinning.cpp), in final mode protected
// methods that may override a library method (shrink/library_overrides.cpp),
// the fields of data classes handed to reflection (shrink/data_classes.cpp)
// and "-k" patterns (shrink/keep_patterns.cpp). A new reason records itself
// through pinName/addKeepReason/keepName/keepMember and is then honoured by
// mayRemove and mayRename without touching them.
//
// With "-w" every reason is also remembered with its evidence (keepWitnesses),
// so that a member that keeps its name can say why.
#ifndef PARVELA_CLASSFILE_KEEP_RULES_H
#define PARVELA_CLASSFILE_KEEP_RULES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "classfile/member.h"

class ConstantEntry;
class NameRecord;

// Why a member keeps its name, in the order "-w" ranks them: of several
// reasons, the first is shown.
enum class KeepReason : uint8_t {
  None,
  Serialization,
  Annotation,
  String,
  NativeClass,
  LibraryOverride,
  DataClass,
  Pattern,
  RecordComponent,
  CallSite,
  SerializableLambda,
  SharedNameEntry,
  AccessibleNamesake,
};

struct KeepWitness {
  KeepReason reason = KeepReason::None;
  // The class the reason was found in (or the "-k" pattern); its text lives
  // as long as the run.
  std::string_view evidence;
};

// "<reason> <evidence>", as "-w" prints it.
std::string describe(const KeepWitness& witness);

// The kinds of member a pin holds for.
constexpr uint8_t pinsFields = 1;
constexpr uint8_t pinsMethods = 2;
constexpr uint8_t pinsBoth = pinsFields | pinsMethods;
constexpr uint8_t pinsOf(MemberKind kind) { return kind == MemberKind::Field ? pinsFields : pinsMethods; }

// Members of the given kinds named by the Utf8 entry `name` are never renamed.
void pinName(ConstantEntry* name, uint8_t kinds, KeepReason reason, std::string_view evidence);
// Members named by `name` are never removed.
void addKeepReason(ConstantEntry* name);
// Both: the runtime finds members of this name by name.
void keepName(ConstantEntry* name, uint8_t kinds, KeepReason reason, std::string_view evidence);
// The member itself keeps its name and its place; for a field, whose name
// nothing else needs.
void keepMember(Member& member, KeepReason reason, std::string_view evidence);

// <init> and <clinit>: the virtual machine calls them by name.
bool isInitialiser(const Member& member);

// The reasons recorded so far, each with the evidence of its first (best
// ranked) occurrence; recorded only once enabled.
class KeepWitnesses {
 public:
  void enable() { on = true; }
  bool enabled() const { return on; }
  // Forgets everything and turns recording off.
  void reset();

  void recordName(const NameRecord& name, uint8_t kinds, const KeepWitness& witness);
  void recordMember(const Member& member, const KeepWitness& witness);
  // A member that is destroyed (its class replaced by a later one of the
  // same name): another may take its place in memory.
  void forgetMember(const Member& member) {
    if (on) members.erase(&member);
  }
  KeepWitness ofName(const NameRecord& name, MemberKind kind) const;
  KeepWitness ofMember(const Member& member) const;

 private:
  static void improve(KeepWitness& held, const KeepWitness& offered);
  bool on = false;
  std::unordered_map<uint64_t, KeepWitness> names;
  std::unordered_map<const Member*, KeepWitness> members;
};

extern KeepWitnesses& keepWitnesses;

#endif
