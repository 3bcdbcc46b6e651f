// The byte layouts of the attributes the tool keeps, one routine per layout.
//
// Each routine walks an attribute body and hands every constant-pool index
// it meets, with the tags that index may name, to a PoolIndexVisitor. The
// one walk serves every purpose: the reader checks each index (and learns
// which parts of the body are dropped), counting adds or gives back a
// reference per index, and the writer rewrites each index to the new
// numbering. So each layout is decoded in exactly one place.
//
// Routines check every length against the body before they read: while
// reading, a body that does not fit its layout stops the run with a message
// naming the file. Kept bodies were checked when they were read, so later
// walks over them never fail.
//
// Adding a kept attribute: an AttributeKind, a line in the table of kept
// attributes (attribute_layout.cpp) and one routine. Nested structures (an
// annotation's element_value) are walked by a routine calling itself with
// the same LayoutWalk, checking each length with need() as it goes.
#ifndef PARVELA_CLASSFILE_ATTRIBUTE_LAYOUT_H
#define PARVELA_CLASSFILE_ATTRIBUTE_LAYOUT_H

#include <cstdint>
#include <string>
#include <string_view>

#include "classfile/attribute.h"
#include "classfile/class_stream.h"

class ClassFile;

// What an index names beyond a constant, for the keep rules the reader
// applies while it checks.
enum class IndexRole : uint8_t {
  Constant,
  // A Utf8 by which the runtime finds a member: the name must not change.
  MemberName,
  // A NameAndType by which reflection finds a method: members of that name
  // must stay (their name may change; the reference follows it).
  UsedMethod,
  // The operand of ldc: a constant the code loads (a class literal when it
  // names a Class).
  LoadedConstant,
  // The Utf8 descriptor of a class that an annotation names as a value.
  ClassValue,
};

class PoolIndexVisitor {
 public:
  virtual ~PoolIndexVisitor() = default;
  // An index of `width` bytes (1 or 2) at `at` that must name a constant
  // whose tag bit is in `acceptedTags`; `what` names it in messages.
  virtual void index(uint8_t* at, int width, uint32_t acceptedTags, const char* what, IndexRole role) = 0;
  // While reading: `length` bytes at `at` are left out of the kept body
  // (nested attributes that are dropped, bytes after the layout's end).
  virtual void drop(const uint8_t* /*at*/, uint64_t /*length*/) {}
  // While reading: the u2 count at `at` holds `count` in the kept body.
  virtual void keepCount(const uint8_t* /*at*/, int /*count*/) {}
};

// One walk over one attribute body.
class LayoutWalk {
 public:
  LayoutWalk(const ClassFile& owner, uint8_t* body, uint32_t length, PoolIndexVisitor& visitor)
      : owner(owner), body(body), length(length), visitor(visitor) {}

  // Stops the run: "<what>: <file name>".
  [[noreturn]] void fail(const std::string& what) const;
  // Fails with `what` unless `count` bytes stand at `offset` inside the body.
  void need(uint64_t offset, uint64_t count, const char* what) const {
    if (offset + count > length) fail(what);
  }
  // The u2 pool index at `offset` (already checked to lie inside the body).
  void index(uint64_t offset, uint32_t acceptedTags, const char* what, IndexRole role = IndexRole::Constant) {
    visitor.index(body + offset, 2, acceptedTags, what, role);
  }
  int u2(uint64_t offset) const { return getU2(body + offset); }
  uint32_t u4(uint64_t offset) const { return getU4(body + offset); }

  const ClassFile& owner;
  uint8_t* const body;
  const uint32_t length;
  PoolIndexVisitor& visitor;
};

// Walks a body of the given kind.
void walkAttribute(AttributeKind kind, LayoutWalk& walk);

// The kind an attribute named `name` is kept as when it belongs to `owner`,
// or null when the tool drops it; the reflection data (generic signatures,
// nesting, parameter names, runtime-visible annotations) only while
// `keepReflectionData`. (Whether a method's Exceptions stays is a keep rule;
// see keepsExceptions.)
const AttributeKind* keptAttributeKind(std::string_view name, AttributeOwner owner, bool keepReflectionData);

#endif
