// Walks over a StackMapTable body, finding the class index of every
// Object_variable_info: the only constant-pool indexes a stack map holds.
//
// Layout: u2 number_of_entries, then frames: u1 frame_type, and by type
//   0-63 same_frame; 64-127 same_locals_1_stack_item: one type;
//   247 same_locals_1_stack_item_extended: u2 delta, one type;
//   248-250 chop_frame, 251 same_frame_extended: u2 delta;
//   252-254 append_frame: u2 delta, frame_type - 251 types;
//   255 full_frame: u2 delta, u2 locals, types, u2 stack items, types.
// A verification type is u1 tag, followed by u2 class index for tag 7 and
// u2 code offset for tag 8.
#ifndef PARVELA_CLASSFILE_STACK_MAP_WALKER_H
#define PARVELA_CLASSFILE_STACK_MAP_WALKER_H

#include <cstdint>

#include "classfile/class_stream.h"

// Calls visit(uint8_t* index) for the class index of every
// Object_variable_info in a StackMapTable body (number_of_entries first).
// Uninitialized_variable_info carries a code offset, not a pool index.
template <typename Visit, typename Fail>
void forEachStackMapClass(uint8_t* body, uint32_t length, Visit visit, Fail fail) {
  uint64_t position = 0;
  const uint64_t end = length;
  auto need = [&](uint64_t count) {
    if (position + count > end) fail("stack map table runs past its attribute");
  };
  auto typeInfo = [&]() {
    need(1);
    const uint8_t tag = body[position++];
    if (tag == 7) {  // Object_variable_info: u2 class index
      need(2);
      visit(body + position);
      position += 2;
    } else if (tag == 8) {  // Uninitialized_variable_info: u2 offset of the new instruction
      need(2);
      position += 2;
    } else if (tag > 8) {
      fail("stack map frame with an unknown verification type");
    }
  };
  need(2);
  const int frames = getU2(body);
  position = 2;
  for (int frame = 0; frame < frames; ++frame) {
    need(1);
    const uint8_t type = body[position++];
    if (type < 64) continue;  // same_frame
    if (type < 128) {         // same_locals_1_stack_item
      typeInfo();
    } else if (type < 247) {
      fail("stack map frame of a reserved type");
    } else if (type == 247) {  // same_locals_1_stack_item_extended: u2 delta, one type
      need(2);
      position += 2;
      typeInfo();
    } else if (type <= 251) {  // chop_frame, same_frame_extended: u2 delta
      need(2);
      position += 2;
    } else if (type <= 254) {  // append_frame: u2 delta, type - 251 types
      need(2);
      position += 2;
      for (int i = 0; i < type - 251; ++i) typeInfo();
    } else {  // full_frame: u2 delta, u2 locals, types, u2 stack items, types
      need(4);
      const int locals = getU2(body + position + 2);
      position += 4;
      for (int i = 0; i < locals; ++i) typeInfo();
      need(2);
      const int stack = getU2(body + position);
      position += 2;
      for (int i = 0; i < stack; ++i) typeInfo();
    }
  }
}

#endif
