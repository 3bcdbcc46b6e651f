// A retained attribute of a class or of a member.
//
// Code, Exceptions and the kept class attributes hold their body in `data`
// (the bytes after attribute_length), with pool indexes still as read until
// the writer rewrites them in place. ConstantValue and SourceFile hold their
// single constant as `value` instead.
#ifndef PARVELA_CLASSFILE_ATTRIBUTE_H
#define PARVELA_CLASSFILE_ATTRIBUTE_H

#include <cstdint>
#include <vector>

#include "classfile/cursor_list.h"

class ConstantEntry;

enum class AttributeKind {
  Code,
  ConstantValue,
  Exceptions,
  SourceFile,
  BootstrapMethods,
  NestHost,
  NestMembers,
  PermittedSubclasses,
  Record,
};

class Attribute : public ListElement {
 public:
  std::vector<uint8_t> data;
  ConstantEntry* name = nullptr;
  uint32_t length = 0;
  ConstantEntry* value = nullptr;
  AttributeKind kind = AttributeKind::Code;
};

#endif
