// A field or a method of a loaded class.
#ifndef PARVELA_CLASSFILE_MEMBER_H
#define PARVELA_CLASSFILE_MEMBER_H

#include <cstddef>

#include "classfile/attribute.h"
#include "classfile/cursor_list.h"

class ConstantEntry;

enum class MemberKind { Field, Method };

class Member : public ListElement {
 public:
  ~Member() override;

  int accessFlags = 0;
  ConstantEntry* name = nullptr;
  // The name entry from before renaming; null while not renamed.
  ConstantEntry* oldName = nullptr;
  ConstantEntry* descriptor = nullptr;
  CursorList attributes;
  // In final mode: a protected method that may override a method of a class
  // that is not loaded, so it keeps its place and its name.
  bool libraryOverride = false;
  // A keep rule about this member alone (a serialized or annotated field, a
  // field of a data class): it keeps its name and its place.
  bool keptAsIs = false;
  // Its code loads a class literal (ldc of a Class).
  bool loadsClassLiterals = false;

  // Points the member at the Utf8 entry `entry` of its own class.
  void rename(ConstantEntry* entry);

  // From a pool of members (classfile/object_pool.h).
  static void* operator new(size_t size);
  static void operator delete(void* member, size_t size);
};

#endif
