// Follows values through the code of one method to the calls that receive
// them, for the keep rules that ask where a value goes: a class literal
// (X.class) handed to a library, an object of a known class handed to a
// library, or a parameter of the method passed on.
//
// The walk is one pass over the instructions, with an abstract operand
// stack and local variables. A state is carried forward along jumps to
// later instructions and merged where paths meet (a slot that holds
// different values on the two paths reports both); where no state reaches
// an instruction (a loop head reached only backwards, an exception handler)
// the walk goes on with an empty stack. So it is exact for straight-line
// argument passing, the everyday case, and loses track only of values that
// flow through loops, fields or collections. Category-2 values (long,
// double) take two stack slots, as in the virtual machine.
#ifndef PARVELA_CLASSFILE_VALUE_FLOW_H
#define PARVELA_CLASSFILE_VALUE_FLOW_H

#include <cstdint>
#include <string_view>

class Attribute;
class ClassFile;
class ConstantEntry;
class Member;
class NameRecord;

// What the walk knows of one value; all empty for an unknown value.
struct FlowValue {
  // A Class object: X.class, or getClass() of a value of static type X.
  const NameRecord* classLiteral = nullptr;
  // The static type of an object: its class, or for an array the class of
  // its elements. Only classes whose name is a text of some loaded class
  // have a record; others stay unknown.
  const NameRecord* type = nullptr;
  // The walked method's parameter (0 for the first) this value is, or
  // whose getClass() it is.
  int16_t parameter = -1;
  // An array created in this method, whose stored elements are reported
  // with it; also the other values a slot holds where paths with different
  // values meet.
  int16_t array = -1;

  bool known() const { return classLiteral != nullptr || type != nullptr || parameter >= 0 || array >= 0; }
  bool operator==(const FlowValue&) const = default;
};

class ValueFlowObserver {
 public:
  virtual ~ValueFlowObserver() = default;
  // A call, through the Methodref or InterfaceMethodref `method`, receives
  // `value` as its argument at `position` (0 for the first; -1 for the
  // receiver), whose declared class is `declaredClass` (empty for a
  // primitive). A known element stored into an array argument is reported
  // as a value at the array's position too.
  virtual void argument(const ConstantEntry& method, int position, std::string_view declaredClass,
                        const FlowValue& value) = 0;
};

// Walks the Code attribute `code` of `method` in `owner`. The code was
// checked when the class was read; the walk still reads only inside it.
void followValues(const ClassFile& owner, const Member& method, const Attribute& code, ValueFlowObserver& observer);

#endif
