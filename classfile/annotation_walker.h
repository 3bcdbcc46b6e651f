// Walks over the bodies of the annotation attributes and finds every
// constant-pool index in them. One routine serves checking (when a class is
// read), counting references and rewriting indexes, like the walks over
// method code: the element values nest, and every read is checked against
// the end of the body, so a hostile body can neither run past it nor nest
// without limit.
//
// Layouts (u1/u2 big-endian; "cp" marks a pool index, everything else is
// copied as it is):
//   RuntimeVisibleAnnotations        u2 count, annotation[count]
//   RuntimeVisibleParameterAnnotations
//                                    u1 parameters, {u2 count, annotation[count]}[parameters]
//   RuntimeVisibleTypeAnnotations    u2 count, type_annotation[count]
//   AnnotationDefault                element_value
//   annotation       cp u2 type (Utf8 field descriptor), u2 pairs,
//                    {cp u2 element name (Utf8), element_value}[pairs]
//   element_value    u1 tag, then by tag:
//                      B C I S Z  cp u2 Integer      D cp u2 Double
//                      F  cp u2 Float                J cp u2 Long
//                      s  cp u2 Utf8
//                      e  cp u2 Utf8 enum descriptor, cp u2 Utf8 constant name
//                      c  cp u2 Utf8 return descriptor
//                      @  annotation
//                      [  u2 count, element_value[count]
//   type_annotation  u1 target_type, target_info, type_path, then the rest
//                    of an annotation (type, pairs). target_info by type:
//                      0x00 0x01        u1 type parameter
//                      0x10             u2 supertype (index into interfaces, or 0xFFFF)
//                      0x11 0x12        u1 type parameter, u1 bound
//                      0x13 0x14 0x15   nothing
//                      0x16             u1 formal parameter
//                      0x17             u2 throws (index into Exceptions)
//                      0x40 0x41        u2 count, {u2 start, u2 length, u2 local}[count]
//                      0x42             u2 exception table entry
//                      0x43-0x46        u2 code offset
//                      0x47-0x4B        u2 code offset, u1 type argument
//                    type_path: u1 length, {u1 kind, u1 type argument}[length]
//                    None of target_info and type_path is a pool index.
// (0x40 to 0x4B belong inside Code; their layout is known, so they are
// walked wherever they stand.)
#ifndef PARVELA_CLASSFILE_ANNOTATION_WALKER_H
#define PARVELA_CLASSFILE_ANNOTATION_WALKER_H

#include <cstdint>

#include "classfile/class_stream.h"
#include "classfile/constant_entry.h"

enum class AnnotationLayout : uint8_t {
  Annotations,           // RuntimeVisibleAnnotations (and the invisible kind)
  ParameterAnnotations,  // RuntimeVisibleParameterAnnotations
  TypeAnnotations,       // RuntimeVisibleTypeAnnotations
  ElementValue,          // AnnotationDefault
};

// Nesting of annotations and arrays deeper than this is taken as hostile:
// javac writes a few levels at most.
constexpr int maxAnnotationDepth = 64;

// Calls visit(uint8_t* index, uint32_t acceptedTags, bool classValue) for
// every u2 pool index of the body, in order; acceptedTags has bit 1 << tag
// set for each tag the index may name, and classValue is set for the
// descriptor of a class value ('c': the class an annotation names). Calls fail(const char*) (which must not return)
// when the body is malformed: a read past `length`, bytes left over after
// the last item, an unknown element tag or target type, or nesting deeper
// than maxAnnotationDepth.
template <typename Visit, typename Fail>
void forEachAnnotationIndex(uint8_t* body, uint32_t length, AnnotationLayout layout, Visit visit, Fail fail) {
  constexpr uint32_t utf8 = 1u << TagUtf8;
  uint64_t position = 0;
  const uint64_t end = length;
  // position never passes end, so end - position cannot wrap.
  auto need = [&](uint64_t count) {
    if (count > end - position) fail("annotation runs past its attribute");
  };
  auto u1 = [&]() {
    need(1);
    return body[position++];
  };
  auto u2 = [&]() {
    need(2);
    const int value = getU2(body + position);
    position += 2;
    return value;
  };
  auto index = [&](uint32_t accepted, bool classValue = false) {
    need(2);
    visit(body + position, accepted, classValue);
    position += 2;
  };

  // The two kinds of item call each other; depth counts the nesting.
  struct Walk {
    decltype(u1)& readU1;
    decltype(u2)& readU2;
    decltype(index)& readIndex;
    Fail& failWith;

    void annotation(int depth) {
      if (depth > maxAnnotationDepth) failWith("annotation nested too deeply");
      readIndex(utf8);  // type
      const int pairs = readU2();
      for (int i = 0; i < pairs; ++i) {
        readIndex(utf8);  // element name
        elementValue(depth + 1);
      }
    }

    void elementValue(int depth) {
      if (depth > maxAnnotationDepth) failWith("annotation nested too deeply");
      const uint8_t tag = readU1();
      switch (tag) {
        case 'B':
        case 'C':
        case 'I':
        case 'S':
        case 'Z':
          readIndex(1u << TagInteger);
          break;
        case 'D':
          readIndex(1u << TagDouble);
          break;
        case 'F':
          readIndex(1u << TagFloat);
          break;
        case 'J':
          readIndex(1u << TagLong);
          break;
        case 's':
          readIndex(utf8);
          break;
        case 'c':
          readIndex(utf8, true);
          break;
        case 'e':
          readIndex(utf8);  // enum type descriptor
          readIndex(utf8);  // constant name
          break;
        case '@':
          annotation(depth + 1);
          break;
        case '[': {
          const int count = readU2();
          for (int i = 0; i < count; ++i) elementValue(depth + 1);
          break;
        }
        default:
          failWith("annotation element value of an unknown kind");
      }
    }

    void typeAnnotation() {
      const uint8_t target = readU1();
      switch (target) {
        case 0x00:
        case 0x01:
        case 0x16:
          readU1();
          break;
        case 0x10:
        case 0x17:
        case 0x42:
        case 0x43:
        case 0x44:
        case 0x45:
        case 0x46:
          readU2();
          break;
        case 0x11:
        case 0x12:
          readU2();  // u1 type parameter, u1 bound
          break;
        case 0x13:
        case 0x14:
        case 0x15:
          break;
        case 0x40:
        case 0x41: {
          const int entries = readU2();
          for (int i = 0; i < entries; ++i) {
            readU2();  // start_pc
            readU2();  // length
            readU2();  // local variable index
          }
          break;
        }
        case 0x47:
        case 0x48:
        case 0x49:
        case 0x4A:
        case 0x4B:
          readU2();  // offset
          readU1();  // type argument
          break;
        default:
          failWith("type annotation of an unknown target type");
      }
      const int steps = readU1();
      for (int i = 0; i < steps; ++i) readU2();  // kind, type argument
      annotation(0);
    }
  };
  Walk walk{u1, u2, index, fail};

  switch (layout) {
    case AnnotationLayout::Annotations: {
      const int count = u2();
      for (int i = 0; i < count; ++i) walk.annotation(0);
      break;
    }
    case AnnotationLayout::ParameterAnnotations: {
      const int parameters = u1();
      for (int p = 0; p < parameters; ++p) {
        const int count = u2();
        for (int i = 0; i < count; ++i) walk.annotation(0);
      }
      break;
    }
    case AnnotationLayout::TypeAnnotations: {
      const int count = u2();
      for (int i = 0; i < count; ++i) walk.typeAnnotation();
      break;
    }
    case AnnotationLayout::ElementValue:
      walk.elementValue(0);
      break;
  }
  if (position != end) fail("annotation attribute longer than its contents");
}

#endif
