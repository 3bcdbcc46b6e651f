// A retained attribute of a class or of a member.
//
// Every kept attribute holds its body in `body` (the bytes after
// attribute_length), with pool indexes as read until the writer rewrites
// them in place. The body is what will be written: the reader has already
// left out what is not kept (the debugging attributes nested in Code, the
// attributes of record components that are not kept) and pointed SourceFile
// at the class's own name. The layouts are in attribute_layout.cpp.
#ifndef PARVELA_CLASSFILE_ATTRIBUTE_H
#define PARVELA_CLASSFILE_ATTRIBUTE_H

#include <cstddef>
#include <cstdint>

#include "classfile/cursor_list.h"

class ConstantEntry;

enum class AttributeKind : uint8_t {
  Code,
  ConstantValue,
  Exceptions,
  SourceFile,
  BootstrapMethods,
  NestHost,
  NestMembers,
  PermittedSubclasses,
  Record,
  // What the running program can read through reflection, kept unless the
  // run strips it.
  Signature,
  InnerClasses,
  EnclosingMethod,
  MethodParameters,
  Annotations,           // RuntimeVisibleAnnotations
  ParameterAnnotations,  // RuntimeVisibleParameterAnnotations
  TypeAnnotations,       // RuntimeVisibleTypeAnnotations
  AnnotationDefault,
};

// What an attribute table belongs to.
enum class AttributeOwner { Class, Field, Method, RecordComponent };

class Attribute : public ListElement {
 public:
  ConstantEntry* name = nullptr;
  // The body, `length` bytes in the block of kept bodies that its class
  // owns (every body of a class is allocated at once).
  uint8_t* body = nullptr;
  uint32_t length = 0;
  AttributeKind kind = AttributeKind::Code;

  // From a pool of attributes (classfile/object_pool.h).
  static void* operator new(size_t size);
  static void operator delete(void* attribute, size_t size);
};

#endif
