// Which members must keep their place and which must keep their name.
//
// Two records carry every keep reason, on the member's NameRecord, so one
// reason protects every member of that name:
//   useCount  non-zero: members of the name are never removed;
//   pinned    members of the name are never renamed.
// Reasons recorded while a class is read: access that later compilations
// may see (public, and protected outside final mode), abstract members and
// the non-private members of abstract classes, a field and a method sharing
// one name entry, the method names of a class with a native method, members
// carrying runtime-visible annotations, names that are the text of a string
// constant, record components, the method that encloses a local or
// anonymous class, call-site names of invokedynamic, members reached by a
// method handle, serializable lambdas. Reasons recorded
// in the first pass: serialization (shrink/serialization_pinning.cpp) and,
// in final mode, protected methods that may override a library method
// (shrink/library_overrides.cpp). A new reason records itself through
// pinName/addKeepReason/keepName and is then honoured by mayRemove and
// mayRename without touching them.
#ifndef PARVELA_CLASSFILE_KEEP_RULES_H
#define PARVELA_CLASSFILE_KEEP_RULES_H

class ConstantEntry;
class Member;

// Members named by the Utf8 entry `name` are never renamed.
void pinName(ConstantEntry* name);
// Members named by `name` are never removed.
void addKeepReason(ConstantEntry* name);
// Both: the runtime finds members of this name by name.
void keepName(ConstantEntry* name);

// <init> and <clinit>: the virtual machine calls them by name.
bool isInitialiser(const Member& member);

#endif
