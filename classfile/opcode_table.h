// The one table of bytecode instructions that every walk over method code
// uses: how long each instruction is and whether a constant-pool index
// follows the opcode, how wide it is, and what kind of constant it must name.
#ifndef PARVELA_CLASSFILE_OPCODE_TABLE_H
#define PARVELA_CLASSFILE_OPCODE_TABLE_H

#include <array>
#include <cstdint>

#include "classfile/constant_entry.h"

enum class OperandKind : uint8_t {
  None,
  Loadable,        // ldc, ldc_w: Integer, Float, String, Class, MethodHandle, MethodType, Dynamic
  WideLoadable,    // ldc2_w: Long, Double, Dynamic
  Field,           // Fieldref
  Method,          // Methodref
  AnyMethod,       // Methodref or InterfaceMethodref
  InterfaceMethod, // InterfaceMethodref
  Class,           // Class
  InvokeDynamic,   // InvokeDynamic
};

struct OpcodeInfo {
  // Total length with the opcode; 0 for the variable-length instructions
  // (tableswitch, lookupswitch, wide).
  uint8_t length;
  // Width of the pool index right after the opcode: 0, 1 or 2 bytes.
  uint8_t indexWidth;
  OperandKind kind;
};

extern const std::array<OpcodeInfo, 256> opcodeTable;

enum Opcode : uint8_t {
  OpLdc = 18,
  OpIinc = 132,
  OpTableswitch = 170,
  OpLookupswitch = 171,
  OpWide = 196,
};

// Tags a pool index of this operand kind may name, as a tag bit mask.
inline uint32_t acceptedTags(OperandKind kind) {
  switch (kind) {
    case OperandKind::None:
      return 0;
    case OperandKind::Loadable:
      return tagBit(TagInteger) | tagBit(TagFloat) | tagBit(TagString) | tagBit(TagClass) | tagBit(TagMethodHandle) |
             tagBit(TagMethodType) | tagBit(TagDynamic);
    case OperandKind::WideLoadable:
      return tagBit(TagLong) | tagBit(TagDouble) | tagBit(TagDynamic);
    case OperandKind::Field:
      return tagBit(TagFieldref);
    case OperandKind::Method:
      return tagBit(TagMethodref);
    case OperandKind::AnyMethod:
      return tagBit(TagMethodref) | tagBit(TagInterfaceMethodref);
    case OperandKind::InterfaceMethod:
      return tagBit(TagInterfaceMethodref);
    case OperandKind::Class:
      return tagBit(TagClass);
    case OperandKind::InvokeDynamic:
      return tagBit(TagInvokeDynamic);
  }
  return 0;
}

#endif
