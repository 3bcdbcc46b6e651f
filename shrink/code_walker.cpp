// Counting and rewriting the pool references held by method code and by the
// kept attributes.
//
// Code attribute body as kept (the reader has dropped every nested attribute
// but StackMapTable):
//   u2 max_stack, u2 max_locals, u4 code_length, code[code_length],
//   u2 exception_table_length, {u2 start, u2 end, u2 handler, u2 catch_type}[],
//   u2 attributes_count (0 or 1), [u2 name, u4 length, StackMapTable body]
#include "shrink/code_walker.h"

#include "classfile/class_file.h"
#include "classfile/name_table.h"

namespace {

// Calls visit(uint8_t*) for each non-zero catch_type of the exception table
// that follows the code.
template <typename Visit>
void forEachCatchType(uint8_t* code, uint32_t codeLength, Visit visit) {
  uint8_t* table = code + codeLength;
  const int entries = getU2(table);
  for (int i = 0; i < entries; ++i) {
    uint8_t* catchType = table + 2 + 8 * i + 6;  // skip start_pc, end_pc, handler_pc: 6 bytes
    if (getU2(catchType) != 0) visit(catchType);
  }
}

// The nested StackMapTable of a kept Code body, or null.
uint8_t* nestedAttribute(Attribute& code, uint32_t& length) {
  uint8_t* data = code.data.data();
  const uint32_t codeLength = getU4(data + 4);
  uint8_t* counts = data + 8 + codeLength;
  const int entries = getU2(counts);
  uint8_t* attributes = counts + 2 + 8 * entries;
  if (getU2(attributes) == 0) return nullptr;
  length = getU4(attributes + 4);
  return attributes + 2;  // at the attribute's name index
}

// Calls visit(uint8_t*) for every u2 pool index held by an attribute other
// than the code array itself and its catch types. The layouts were checked
// when the class was read.
template <typename Visit>
void forEachAttributeIndex(Attribute& attribute, Visit visit) {
  uint8_t* data = attribute.data.data();
  auto list = [&](uint8_t* at) {  // u2 count, then count u2 indexes (0 means none)
    const int count = getU2(at);
    for (int i = 0; i < count; ++i)
      if (getU2(at + 2 + 2 * i) != 0) visit(at + 2 + 2 * i);
  };
  switch (attribute.kind) {
    case AttributeKind::Code: {
      uint32_t length = 0;
      if (uint8_t* nested = nestedAttribute(attribute, length)) {
        visit(nested);  // the name "StackMapTable"
        forEachStackMapClass(nested + 6, length, visit, [](const char*) {});
      }
      break;
    }
    case AttributeKind::Exceptions:
    case AttributeKind::NestMembers:
    case AttributeKind::PermittedSubclasses:
      list(data);
      break;
    case AttributeKind::NestHost:
      visit(data);
      break;
    case AttributeKind::BootstrapMethods: {
      // u2 count, then {u2 method handle, u2 argument count, u2 arguments[]}
      const int count = getU2(data);
      uint8_t* at = data + 2;
      for (int i = 0; i < count; ++i) {
        visit(at);
        const int arguments = getU2(at + 2);
        for (int j = 0; j < arguments; ++j) visit(at + 4 + 2 * j);
        at += 4 + 2 * arguments;
      }
      break;
    }
    case AttributeKind::Record: {
      // u2 count, then {u2 name, u2 descriptor, u2 attributes_count = 0}
      const int count = getU2(data);
      for (int i = 0; i < count; ++i) {
        visit(data + 2 + 6 * i);
        visit(data + 2 + 6 * i + 2);
      }
      break;
    }
    case AttributeKind::ConstantValue:
    case AttributeKind::SourceFile:
      break;
  }
}

}  // namespace

void ClassFile::countReference(int index, int delta) {
  ConstantEntry* entry = pool[index];
  entry->addRef(delta);
  if (isMemberRef(entry->tag) && entry->crossClassUse) entry->memberName()->nameRecord->useCount += delta;
}

void ClassFile::walkCode(uint8_t* code, uint32_t codeLength, int delta) {
  forEachInstructionIndex(
      code, codeLength,
      [&](uint8_t* operand, int width, OperandKind) {
        countReference(width == 1 ? operand[0] : getU2(operand), delta);
      },
      [&](const char* what) { malformed(what); });
  forEachCatchType(code, codeLength, [&](uint8_t* catchType) { countReference(getU2(catchType), delta); });
}

void ClassFile::remapCode(uint8_t* code, uint32_t codeLength) {
  forEachInstructionIndex(
      code, codeLength,
      [&](uint8_t* operand, int width, OperandKind) {
        if (width == 1) {
          // The entry an ldc names was read, so its new index is no larger
          // than the old one and still fits the byte.
          operand[0] = static_cast<uint8_t>(pool[operand[0]]->index1);
        } else {
          putU2(operand, pool[getU2(operand)]->index1);
        }
      },
      [&](const char* what) { malformed(what); });
  forEachCatchType(code, codeLength, [&](uint8_t* catchType) { putU2(catchType, pool[getU2(catchType)]->index1); });
}

void ClassFile::countAttribute(Attribute& attribute, int delta) {
  attribute.name->addRef(delta);
  if (attribute.value) attribute.value->addRef(delta);
  if (attribute.kind == AttributeKind::Code) walkCode(attribute.data.data() + 8, getU4(attribute.data.data() + 4), delta);
  forEachAttributeIndex(attribute, [&](uint8_t* index) { pool[getU2(index)]->addRef(delta); });
}

void ClassFile::remapAttribute(Attribute& attribute) {
  if (attribute.kind == AttributeKind::Code) remapCode(attribute.data.data() + 8, getU4(attribute.data.data() + 4));
  forEachAttributeIndex(attribute, [&](uint8_t* index) { putU2(index, pool[getU2(index)]->index1); });
}
