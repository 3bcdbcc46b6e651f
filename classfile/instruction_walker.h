// Walks over the code array of a method, finding every constant-pool index
// among the instruction operands. The same walk serves three purposes:
// checking code when it is read (fail stops the run), counting references up
// and down, and rewriting indexes when the pool has been renumbered. Nothing
// else in the code is changed, and every index keeps its width, so no
// instruction moves and no branch offset or stack-map offset needs adjusting.
//
// Instruction layout: u1 opcode, then operands whose length the opcode table
// gives; wide, tableswitch and lookupswitch have the variable layouts below.
#ifndef PARVELA_CLASSFILE_INSTRUCTION_WALKER_H
#define PARVELA_CLASSFILE_INSTRUCTION_WALKER_H

#include <cstdint>

#include "classfile/class_stream.h"
#include "classfile/opcode_table.h"

// Calls visit(uint8_t* operand, int width, OperandKind kind) for every pool
// index in the code array, in code order. Calls fail(const char*) (which
// must not return) when an instruction runs past codeLength.
template <typename Visit, typename Fail>
void forEachInstructionIndex(uint8_t* code, uint32_t codeLength, Visit visit, Fail fail) {
  uint64_t position = 0;
  const uint64_t end = codeLength;
  while (position < end) {
    const uint64_t start = position;
    const uint8_t opcode = code[position];
    const OpcodeInfo& info = opcodeTable[opcode];
    if (info.length != 0) {
      if (start + info.length > end) fail("instruction runs past the end of the code");
      if (info.indexWidth != 0) visit(code + start + 1, info.indexWidth, info.kind);
      position = start + info.length;
      continue;
    }
    if (opcode == OpWide) {
      // wide iinc: opcode, iinc, u2 local, s2 constant; any other: opcode, op, u2 local.
      if (start + 2 > end) fail("instruction runs past the end of the code");
      const uint64_t length = code[start + 1] == OpIinc ? 6 : 4;
      if (start + length > end) fail("instruction runs past the end of the code");
      position = start + length;
      continue;
    }
    // tableswitch and lookupswitch: 0-3 padding bytes so that the 4-byte
    // operands start at a multiple of 4 from the start of the code.
    position = (start + 1 + 3) & ~uint64_t{3};
    if (opcode == OpTableswitch) {
      // default, low, high, then (high - low + 1) jump offsets
      if (position + 12 > end) fail("switch table runs past the end of the code");
      const int32_t low = static_cast<int32_t>(getU4(code + position + 4));
      const int32_t high = static_cast<int32_t>(getU4(code + position + 8));
      if (high < low) fail("switch table with high below low");
      const uint64_t offsets = static_cast<uint64_t>(static_cast<int64_t>(high) - low + 1);
      if (offsets > (end - position - 12) / 4) fail("switch table runs past the end of the code");
      position += 12 + 4 * offsets;
    } else {
      // default, npairs, then npairs (match, offset) pairs
      if (position + 8 > end) fail("switch table runs past the end of the code");
      const int32_t pairs = static_cast<int32_t>(getU4(code + position + 4));
      if (pairs < 0) fail("switch table with a negative number of pairs");
      if (static_cast<uint64_t>(pairs) > (end - position - 8) / 8) fail("switch table runs past the end of the code");
      position += 8 + 8 * static_cast<uint64_t>(pairs);
    }
  }
}

#endif
