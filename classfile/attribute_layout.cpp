// The layouts of the kept attributes (all big-endian, after u2
// attribute_name_index and u4 attribute_length):
//
//   Code                 u2 max_stack, u2 max_locals, u4 code_length,
//                        code[code_length], u2 exception_table_length,
//                        {u2 start_pc, u2 end_pc, u2 handler_pc,
//                        u2 catch_type}[], u2 attributes_count, attributes[];
//                        of the nested attributes only StackMapTable is kept
//   ConstantValue        u2 -> Integer, Float, Long, Double or String
//   SourceFile           u2 -> Utf8
//   Exceptions           u2 count, u2 -> Class [count] (0 for none)
//   NestHost             u2 -> Class
//   NestMembers,
//   PermittedSubclasses  u2 count, u2 -> Class [count]
//   BootstrapMethods     u2 count, {u2 -> MethodHandle, u2 argument count,
//                        u2 -> loadable constant [argument count]}[]
//   Record               u2 count, {u2 -> Utf8 name, u2 -> Utf8 descriptor,
//                        u2 attributes_count, attributes[]}[]; of the
//                        components' own attributes only the reflection
//                        data is kept
//   Signature            u2 -> Utf8 (class names only, never member names)
//   InnerClasses         u2 count, {u2 -> Class inner, u2 -> Class outer or 0,
//                        u2 -> Utf8 simple name or 0, u2 flags}[count]
//   EnclosingMethod      u2 -> Class, u2 -> NameAndType of the method or 0
//                        (a class declared in an initializer)
//   MethodParameters     u1 count, {u2 -> Utf8 name or 0, u2 flags}[count]
//   RuntimeVisibleAnnotations, RuntimeVisibleParameterAnnotations,
//   RuntimeVisibleTypeAnnotations, AnnotationDefault
//                        annotation_walker.h
//
// A nested attribute is u2 -> Utf8 name, u4 length, length bytes.
#include "classfile/attribute_layout.h"

#include "classfile/annotation_walker.h"
#include "classfile/class_file.h"
#include "classfile/instruction_walker.h"
#include "classfile/opcode_table.h"
#include "classfile/stack_map_walker.h"

namespace {

constexpr uint32_t utf8Tag = tagBit(TagUtf8);
constexpr uint32_t classTag = tagBit(TagClass);
constexpr uint32_t constantValueTags =
    tagBit(TagInteger) | tagBit(TagFloat) | tagBit(TagLong) | tagBit(TagDouble) | tagBit(TagString);
constexpr uint32_t loadableTags = tagBit(TagInteger) | tagBit(TagFloat) | tagBit(TagLong) | tagBit(TagDouble) |
                                  classTag | tagBit(TagString) | tagBit(TagMethodHandle) | tagBit(TagMethodType) |
                                  tagBit(TagDynamic);

struct KeptAttribute {
  std::string_view name;
  AttributeOwner owner;
  AttributeKind kind;
  // Read only through reflection: dropped when the run strips it.
  bool reflection = false;
};

constexpr KeptAttribute keptAttributes[] = {
    {"Code", AttributeOwner::Method, AttributeKind::Code},
    {"Exceptions", AttributeOwner::Method, AttributeKind::Exceptions},
    {"ConstantValue", AttributeOwner::Field, AttributeKind::ConstantValue},
    {"SourceFile", AttributeOwner::Class, AttributeKind::SourceFile},
    {"BootstrapMethods", AttributeOwner::Class, AttributeKind::BootstrapMethods},
    {"NestHost", AttributeOwner::Class, AttributeKind::NestHost},
    {"NestMembers", AttributeOwner::Class, AttributeKind::NestMembers},
    {"PermittedSubclasses", AttributeOwner::Class, AttributeKind::PermittedSubclasses},
    {"Record", AttributeOwner::Class, AttributeKind::Record},
    {"Signature", AttributeOwner::Class, AttributeKind::Signature, true},
    {"Signature", AttributeOwner::Field, AttributeKind::Signature, true},
    {"Signature", AttributeOwner::Method, AttributeKind::Signature, true},
    {"Signature", AttributeOwner::RecordComponent, AttributeKind::Signature, true},
    {"InnerClasses", AttributeOwner::Class, AttributeKind::InnerClasses, true},
    {"EnclosingMethod", AttributeOwner::Class, AttributeKind::EnclosingMethod, true},
    {"MethodParameters", AttributeOwner::Method, AttributeKind::MethodParameters, true},
    {"RuntimeVisibleAnnotations", AttributeOwner::Class, AttributeKind::Annotations, true},
    {"RuntimeVisibleAnnotations", AttributeOwner::Field, AttributeKind::Annotations, true},
    {"RuntimeVisibleAnnotations", AttributeOwner::Method, AttributeKind::Annotations, true},
    {"RuntimeVisibleAnnotations", AttributeOwner::RecordComponent, AttributeKind::Annotations, true},
    {"RuntimeVisibleParameterAnnotations", AttributeOwner::Method, AttributeKind::ParameterAnnotations, true},
    {"RuntimeVisibleTypeAnnotations", AttributeOwner::Class, AttributeKind::TypeAnnotations, true},
    {"RuntimeVisibleTypeAnnotations", AttributeOwner::Field, AttributeKind::TypeAnnotations, true},
    {"RuntimeVisibleTypeAnnotations", AttributeOwner::Method, AttributeKind::TypeAnnotations, true},
    {"RuntimeVisibleTypeAnnotations", AttributeOwner::RecordComponent, AttributeKind::TypeAnnotations, true},
    {"AnnotationDefault", AttributeOwner::Method, AttributeKind::AnnotationDefault, true},
};

// A body that must be exactly one u2 index.
void walkSingleIndex(LayoutWalk& walk, uint32_t acceptedTags, const char* what) {
  if (walk.length != 2) walk.fail(std::string(what) + " of length " + std::to_string(walk.length));
  walk.index(0, acceptedTags, what);
}

// u2 count, then count u2 indexes; with `allowZero` an index of 0 stands for
// no class and names nothing.
void walkIndexList(LayoutWalk& walk, uint32_t acceptedTags, bool allowZero, const char* what) {
  if (walk.length < 2 || 2 + 2 * static_cast<uint64_t>(walk.u2(0)) > walk.length)
    walk.fail(std::string(what) + " runs past its length");
  const int count = walk.u2(0);
  for (int i = 0; i < count; ++i) {
    const uint64_t at = 2 + 2 * static_cast<uint64_t>(i);
    if (walk.u2(at) != 0 || !allowZero) walk.index(at, acceptedTags, what);
  }
}

void walkCode(LayoutWalk& walk) {
  // u2 max_stack, u2 max_locals, u4 code_length: 8 bytes before the code
  if (walk.length < 8) walk.fail("Code attribute too short");
  const uint32_t codeLength = walk.u4(4);
  const uint64_t tableAt = 8 + static_cast<uint64_t>(codeLength);
  walk.need(tableAt, 2, "Code attribute shorter than its code");
  const int handlers = walk.u2(tableAt);
  const uint64_t attributesAt = tableAt + 2 + 8 * static_cast<uint64_t>(handlers);
  walk.need(attributesAt, 2, "Code attribute shorter than its exception table");

  forEachInstructionIndex(
      walk.body + 8, codeLength,
      [&](uint8_t* operand, int width, OperandKind kind) {
        walk.visitor.index(operand, width, acceptedTags(kind), "instruction",
                           kind == OperandKind::Loadable ? IndexRole::LoadedConstant : IndexRole::Constant);
      },
      [&](const char* what) { walk.fail(what); });
  for (int i = 0; i < handlers; ++i) {
    const uint64_t catchType = tableAt + 2 + 8 * static_cast<uint64_t>(i) + 6;  // after start, end, handler
    if (walk.u2(catchType) != 0) walk.index(catchType, classTag, "exception handler");
  }

  const int nestedCount = walk.u2(attributesAt);
  uint64_t at = attributesAt + 2;
  int kept = 0;
  for (int i = 0; i < nestedCount; ++i) {
    walk.need(at, 6, "Code attribute shorter than its nested attributes");
    // Read before the visit: the writer's visit rewrites the index.
    const int nameIndex = walk.u2(at);
    walk.index(at, utf8Tag, "attribute name");
    const uint32_t nestedLength = walk.u4(at + 2);
    walk.need(at + 6, nestedLength, "nested attribute runs past its Code attribute");
    if (walk.owner.constants.at(nameIndex)->equalsText("StackMapTable")) {
      // The type-checking verifier cannot do without it.
      if (kept != 0) walk.fail("Code attribute with two StackMapTable attributes");
      kept = 1;
      forEachStackMapClass(
          walk.body + at + 6, nestedLength,
          [&](uint8_t* index) { walk.visitor.index(index, 2, classTag, "stack map frame", IndexRole::Constant); },
          [&](const char* what) { walk.fail(what); });
    } else {
      walk.visitor.drop(walk.body + at, 6 + static_cast<uint64_t>(nestedLength));
    }
    at += 6 + static_cast<uint64_t>(nestedLength);
  }
  walk.visitor.keepCount(walk.body + attributesAt, kept);
  if (at < walk.length) walk.visitor.drop(walk.body + at, walk.length - at);
}

void walkBootstrapMethods(LayoutWalk& walk) {
  if (walk.length < 2) walk.fail("BootstrapMethods attribute too short");
  const int methodCount = walk.u2(0);
  uint64_t at = 2;
  for (int m = 0; m < methodCount; ++m) {
    walk.need(at, 4, "BootstrapMethods attribute runs past its length");
    walk.index(at, tagBit(TagMethodHandle), "bootstrap method");
    const int arguments = walk.u2(at + 2);
    walk.need(at + 4, 2 * static_cast<uint64_t>(arguments), "BootstrapMethods attribute runs past its length");
    for (int a = 0; a < arguments; ++a)
      walk.index(at + 4 + 2 * static_cast<uint64_t>(a), loadableTags, "bootstrap argument");
    at += 4 + 2 * static_cast<uint64_t>(arguments);
  }
}

void walkRecord(LayoutWalk& walk) {
  if (walk.length < 2) walk.fail("Record attribute too short");
  const int count = walk.u2(0);
  uint64_t at = 2;
  for (int i = 0; i < count; ++i) {
    walk.need(at, 6, "Record attribute runs past its length");
    // Reflection and serialization find a component's field and accessor
    // by the component's name.
    walk.index(at, utf8Tag, "record component", IndexRole::MemberName);
    walk.index(at + 2, utf8Tag, "record component");
    const uint64_t countAt = at + 4;
    const int nested = walk.u2(countAt);
    at += 6;
    int kept = 0;
    for (int n = 0; n < nested; ++n) {
      walk.need(at, 6, "Record attribute runs past its length");
      // Read before the visit: the writer's visit rewrites the index.
      const int nameIndex = walk.u2(at);
      walk.index(at, utf8Tag, "attribute name");
      const uint32_t nestedLength = walk.u4(at + 2);
      walk.need(at + 6, nestedLength, "Record attribute runs past its length");
      const AttributeKind* kind = keptAttributeKind(walk.owner.constants.at(nameIndex)->text(),
                                                    AttributeOwner::RecordComponent, walk.owner.keepsReflectionData);
      if (kind != nullptr) {
        LayoutWalk nestedWalk(walk.owner, walk.body + at + 6, nestedLength, walk.visitor);
        walkAttribute(*kind, nestedWalk);
        ++kept;
      } else {
        walk.visitor.drop(walk.body + at, 6 + static_cast<uint64_t>(nestedLength));
      }
      at += 6 + static_cast<uint64_t>(nestedLength);
    }
    walk.visitor.keepCount(walk.body + countAt, kept);
  }
  if (at < walk.length) walk.visitor.drop(walk.body + at, walk.length - at);
}

// u2 count, then count entries of 8 bytes: inner class, outer class or 0,
// simple name or 0, flags.
void walkInnerClasses(LayoutWalk& walk) {
  if (walk.length < 2 || walk.length != 2 + 8 * static_cast<uint64_t>(walk.u2(0)))
    walk.fail("InnerClasses attribute of length " + std::to_string(walk.length));
  const int count = walk.u2(0);
  for (int i = 0; i < count; ++i) {
    const uint64_t at = 2 + 8 * static_cast<uint64_t>(i);
    walk.index(at, classTag, "InnerClasses attribute");
    if (walk.u2(at + 2) != 0) walk.index(at + 2, classTag, "InnerClasses attribute");
    if (walk.u2(at + 4) != 0) walk.index(at + 4, utf8Tag, "InnerClasses attribute");
  }
}

void walkEnclosingMethod(LayoutWalk& walk) {
  if (walk.length != 4) walk.fail("EnclosingMethod attribute of length " + std::to_string(walk.length));
  walk.index(0, classTag, "EnclosingMethod attribute");
  if (walk.u2(2) != 0) walk.index(2, tagBit(TagNameAndType), "EnclosingMethod attribute", IndexRole::UsedMethod);
}

// u1 count, then count entries: name or 0, flags.
void walkMethodParameters(LayoutWalk& walk) {
  if (walk.length < 1 || walk.length != 1 + 4 * static_cast<uint64_t>(walk.body[0]))
    walk.fail("MethodParameters attribute of length " + std::to_string(walk.length));
  const int count = walk.body[0];
  for (int i = 0; i < count; ++i) {
    const uint64_t at = 1 + 4 * static_cast<uint64_t>(i);
    if (walk.u2(at) != 0) walk.index(at, utf8Tag, "MethodParameters attribute");
  }
}

void walkAnnotations(LayoutWalk& walk, AnnotationLayout layout) {
  forEachAnnotationIndex(
      walk.body, walk.length, layout,
      [&](uint8_t* at, uint32_t acceptedTags, bool classValue) {
        walk.visitor.index(at, 2, acceptedTags, "annotation", classValue ? IndexRole::ClassValue : IndexRole::Constant);
      },
      [&](const char* what) { walk.fail(what); });
}

}  // namespace

void LayoutWalk::fail(const std::string& what) const { owner.malformed(what); }

void walkAttribute(AttributeKind kind, LayoutWalk& walk) {
  switch (kind) {
    case AttributeKind::Code:
      walkCode(walk);
      break;
    case AttributeKind::ConstantValue:
      walkSingleIndex(walk, constantValueTags, "ConstantValue attribute");
      break;
    case AttributeKind::SourceFile:
      walkSingleIndex(walk, utf8Tag, "SourceFile attribute");
      break;
    case AttributeKind::Exceptions:
      walkIndexList(walk, classTag, true, "Exceptions attribute");
      break;
    case AttributeKind::NestHost:
      walkSingleIndex(walk, classTag, "NestHost attribute");
      break;
    case AttributeKind::NestMembers:
      walkIndexList(walk, classTag, false, "NestMembers attribute");
      break;
    case AttributeKind::PermittedSubclasses:
      walkIndexList(walk, classTag, false, "PermittedSubclasses attribute");
      break;
    case AttributeKind::BootstrapMethods:
      walkBootstrapMethods(walk);
      break;
    case AttributeKind::Record:
      walkRecord(walk);
      break;
    case AttributeKind::Signature:
      walkSingleIndex(walk, utf8Tag, "Signature attribute");
      break;
    case AttributeKind::InnerClasses:
      walkInnerClasses(walk);
      break;
    case AttributeKind::EnclosingMethod:
      walkEnclosingMethod(walk);
      break;
    case AttributeKind::MethodParameters:
      walkMethodParameters(walk);
      break;
    case AttributeKind::Annotations:
      walkAnnotations(walk, AnnotationLayout::Annotations);
      break;
    case AttributeKind::ParameterAnnotations:
      walkAnnotations(walk, AnnotationLayout::ParameterAnnotations);
      break;
    case AttributeKind::TypeAnnotations:
      walkAnnotations(walk, AnnotationLayout::TypeAnnotations);
      break;
    case AttributeKind::AnnotationDefault:
      walkAnnotations(walk, AnnotationLayout::ElementValue);
      break;
  }
}

const AttributeKind* keptAttributeKind(std::string_view name, AttributeOwner owner, bool keepReflectionData) {
  for (const KeptAttribute& kept : keptAttributes)
    if (kept.owner == owner && kept.name == name && (keepReflectionData || !kept.reflection)) return &kept.kind;
  return nullptr;
}
