#include "classfile/opcode_table.h"

#include "classfile/constant_entry.h"

namespace {
constexpr OpcodeInfo plain(uint8_t length) { return {length, 0, OperandKind::None}; }
constexpr OpcodeInfo indexed(uint8_t length, uint8_t width, OperandKind kind) { return {length, width, kind}; }
constexpr OpcodeInfo variable() { return {0, 0, OperandKind::None}; }

constexpr std::array<OpcodeInfo, 256> buildTable() {
  std::array<OpcodeInfo, 256> table{};
  for (int op = 0; op < 256; ++op) table[op] = plain(1);
  // 0-15 nop, aconst_null, iconst_m1..iconst_5, lconst_0/1, fconst_0..2, dconst_0/1: 1 byte
  table[16] = plain(2);                                  // bipush byte
  table[17] = plain(3);                                  // sipush short
  table[18] = indexed(2, 1, OperandKind::Loadable);      // ldc: one-byte index
  table[19] = indexed(3, 2, OperandKind::Loadable);      // ldc_w
  table[20] = indexed(3, 2, OperandKind::WideLoadable);  // ldc2_w
  for (int op = 21; op <= 25; ++op) table[op] = plain(2);  // iload..aload local
  // 26-53 iload_0..saload: 1 byte
  for (int op = 54; op <= 58; ++op) table[op] = plain(2);  // istore..astore local
  // 59-131 istore_0..lxor: 1 byte
  table[132] = plain(3);  // iinc local, const
  // 133-152 conversions and comparisons: 1 byte
  for (int op = 153; op <= 168; ++op) table[op] = plain(3);  // if*, goto, jsr: 2-byte offset
  table[169] = plain(2);                                     // ret local
  table[170] = variable();                                   // tableswitch
  table[171] = variable();                                   // lookupswitch
  // 172-177 ireturn..return: 1 byte
  table[178] = indexed(3, 2, OperandKind::Field);            // getstatic
  table[179] = indexed(3, 2, OperandKind::Field);            // putstatic
  table[180] = indexed(3, 2, OperandKind::Field);            // getfield
  table[181] = indexed(3, 2, OperandKind::Field);            // putfield
  table[182] = indexed(3, 2, OperandKind::Method);           // invokevirtual
  table[183] = indexed(3, 2, OperandKind::AnyMethod);        // invokespecial
  table[184] = indexed(3, 2, OperandKind::AnyMethod);        // invokestatic
  table[185] = indexed(5, 2, OperandKind::InterfaceMethod);  // invokeinterface index, count, 0
  table[186] = indexed(5, 2, OperandKind::InvokeDynamic);    // invokedynamic index, 0, 0
  table[187] = indexed(3, 2, OperandKind::Class);            // new
  table[188] = plain(2);                                     // newarray type
  table[189] = indexed(3, 2, OperandKind::Class);            // anewarray
  // 190-191 arraylength, athrow: 1 byte
  table[192] = indexed(3, 2, OperandKind::Class);  // checkcast
  table[193] = indexed(3, 2, OperandKind::Class);  // instanceof
  // 194-195 monitorenter, monitorexit: 1 byte
  table[196] = variable();                         // wide: 4 bytes, 6 for iinc
  table[197] = indexed(4, 2, OperandKind::Class);  // multianewarray index, dimensions
  table[198] = plain(3);                           // ifnull
  table[199] = plain(3);                           // ifnonnull
  table[200] = plain(5);                           // goto_w: 4-byte offset
  table[201] = plain(5);                           // jsr_w
  // 202-255 breakpoint, reserved and implementation-dependent: 1 byte
  return table;
}

}  // namespace

const std::array<OpcodeInfo, 256> opcodeTable = buildTable();
