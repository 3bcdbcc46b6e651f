/*
 * Follows values through one method's bytecode in a single forward pass and tells a
 * ValueFlowObserver what each call receives. followValues reads the Code header and builds a Walk;
 * enter puts `this` and the parameters into the locals, then run steps through the instructions in
 * address order. Each stack slot and local holds a FlowValue with what is known of it: class
 * records, the parameter it came from, and an index into `arrays`, the lists of values stored into
 * an array or met on merging paths. A forward jump leaves a copy of the state in `pending`, merged
 * in at its target.
 */
#include "classfile/value_flow.h"

#include <array>
#include <map>
#include <vector>

#include "classfile/class_file.h"
#include "classfile/descriptors.h"
#include "classfile/name_table.h"
#include "classfile/opcode_table.h"

namespace {

// Bounds on what one walk tracks; beyond them values are unknown.
constexpr size_t maxLocals = 256;
constexpr size_t maxStack = 1024;
// Array numbers go in a 16-bit field; once 64 lists exist, anewarray values get no list and merges
// keep only their first value.
constexpr size_t maxArrays = 64;
constexpr size_t maxElements = 64;

// Stack effect in slots of the instructions whose effect does not depend
// on their operands; -1 for those handled one by one.
struct Effect {
  int8_t pop = -1;
  int8_t push = -1;
};

// Opcodes left at -1 have their own case in step or are unknown there, which clears the stack.
constexpr std::array<Effect, 256> effects = [] {
  std::array<Effect, 256> table{};
  auto set = [&](int first, int last, int pop, int push) {
    for (int op = first; op <= last; ++op) table[op] = {static_cast<int8_t>(pop), static_cast<int8_t>(push)};
  };
  set(0, 0, 0, 0);      // nop
  set(1, 8, 0, 1);      // aconst_null, iconst_*
  set(9, 10, 0, 2);     // lconst_*
  set(11, 13, 0, 1);    // fconst_*
  set(14, 15, 0, 2);    // dconst_*
  set(16, 17, 0, 1);    // bipush, sipush
  set(20, 20, 0, 2);    // ldc2_w
  set(21, 21, 0, 1);    // iload
  set(22, 22, 0, 2);    // lload
  set(23, 23, 0, 1);    // fload
  set(24, 24, 0, 2);    // dload
  set(26, 29, 0, 1);    // iload_*
  set(30, 33, 0, 2);    // lload_*
  set(34, 37, 0, 1);    // fload_*
  set(38, 41, 0, 2);    // dload_*
  set(46, 46, 2, 1);    // iaload
  set(47, 47, 2, 2);    // laload
  set(48, 48, 2, 1);    // faload
  set(49, 49, 2, 2);    // daload
  set(51, 53, 2, 1);    // baload, caload, saload
  set(79, 79, 3, 0);    // iastore
  set(80, 80, 4, 0);    // lastore
  set(81, 81, 3, 0);    // fastore
  set(82, 82, 4, 0);    // dastore
  set(84, 86, 3, 0);    // bastore, castore, sastore
  set(87, 87, 1, 0);    // pop
  set(88, 88, 2, 0);    // pop2
  // The twenty opcodes cycle int, long, float, double, so odd offsets are two-slot: ladd (97) pops
  // 4 and pushes 2, fadd (98) pops 2 and pushes 1.
  for (int op = 96; op <= 115; ++op) {  // add, sub, mul, div, rem: int, long, float, double
    const bool wide = (op - 96) % 2 == 1;
    set(op, op, wide ? 4 : 2, wide ? 2 : 1);
  }
  set(116, 116, 1, 1);  // ineg
  set(117, 117, 2, 2);  // lneg
  set(118, 118, 1, 1);  // fneg
  set(119, 119, 2, 2);  // dneg
  // Even opcodes are the int forms; a long shift pops its two-slot value and an int count, so lshl
  // (121) pops 3 and pushes 2.
  for (int op = 120; op <= 125; ++op) set(op, op, op % 2 == 0 ? 2 : 3, op % 2 == 0 ? 1 : 2);  // shifts
  for (int op = 126; op <= 131; ++op) set(op, op, op % 2 == 0 ? 2 : 4, op % 2 == 0 ? 1 : 2);  // and, or, xor
  set(132, 132, 0, 0);  // iinc
  set(133, 133, 1, 2);  // i2l
  set(134, 134, 1, 1);  // i2f
  set(135, 135, 1, 2);  // i2d
  set(136, 137, 2, 1);  // l2i, l2f
  set(138, 138, 2, 2);  // l2d
  set(139, 139, 1, 1);  // f2i
  set(140, 141, 1, 2);  // f2l, f2d
  set(142, 142, 2, 1);  // d2i
  set(143, 143, 2, 2);  // d2l
  set(144, 144, 2, 1);  // d2f
  set(145, 147, 1, 1);  // i2b, i2c, i2s
  set(148, 148, 4, 1);  // lcmp
  set(149, 150, 2, 1);  // fcmp*
  set(151, 152, 4, 1);  // dcmp*
  set(153, 158, 1, 0);  // if<cond>
  set(159, 166, 2, 0);  // if_icmp*, if_acmp*
  set(167, 167, 0, 0);  // goto
  set(168, 168, 0, 1);  // jsr
  set(169, 169, 0, 0);  // ret
  set(170, 171, 1, 0);  // tableswitch, lookupswitch
  set(172, 172, 1, 0);  // ireturn
  set(173, 173, 2, 0);  // lreturn
  set(174, 174, 1, 0);  // freturn
  set(175, 175, 2, 0);  // dreturn
  set(176, 176, 1, 0);  // areturn
  set(177, 177, 0, 0);  // return
  set(188, 188, 1, 1);  // newarray
  set(190, 190, 1, 1);  // arraylength
  set(191, 191, 1, 0);  // athrow
  set(193, 193, 1, 1);  // instanceof
  set(194, 195, 1, 0);  // monitorenter, monitorexit
  set(198, 199, 1, 0);  // ifnull, ifnonnull
  set(200, 200, 0, 0);  // goto_w
  set(201, 201, 0, 1);  // jsr_w
  return table;
}();

// Instructions after which the next one is reached only by a jump: goto, ret, both switches, the
// returns, athrow and goto_w; jsr and jsr_w fall through here.
bool endsPath(uint8_t op) {
  return op == 167 || op == 169 || op == 170 || op == 171 || (op >= 172 && op <= 177) || op == 191 || op == 200;
}

struct State {
  std::vector<FlowValue> stack;
  std::vector<FlowValue> locals;
};

int32_t s4(const uint8_t* at) { return static_cast<int32_t>(getU4(at)); }
int16_t s2(const uint8_t* at) { return static_cast<int16_t>(getU2(at)); }

class Walk {
 public:
  // The locals start unknown, max_locals of them but no more than 256; a slot past that reads as
  // unknown and ignores stores.
  Walk(const ClassFile& owner, const uint8_t* code, uint32_t length, size_t localCount, ValueFlowObserver& observer)
      : owner(owner), code(code), length(length), observer(observer) {
    state.locals.resize(localCount < maxLocals ? localCount : maxLocals);
  }

  // The method's own `this` and parameters in the first local variables.
  void enter(const Member& method) {
    // Slots count two for long and double, positions count parameters: for an instance method
    // (Ljava/lang/String;JI)V, slot 0 is this, slot 1 the String at position 0, slots 2-3 the
    // long, slot 4 the int; only the String gets a known value.
    size_t slot = 0;
    if (!(method.accessFlags & AccStatic)) setLocal(slot++, {nullptr, owner.thisClass->first()->nameRecord(), -1, -1});
    std::vector<DescribedType> parameters;
    methodParameters(method.descriptor->text(), parameters);
    int16_t position = 0;
    for (const DescribedType& parameter : parameters) {
      FlowValue value;
      if (parameter.slots == 1 && (!parameter.className.empty() || parameter.isArray)) {
        value.type = record(parameter.className);
        value.parameter = position;
      }
      setLocal(slot, value);
      slot += static_cast<size_t>(parameter.slots);
      ++position;
    }
  }

  void run() {
    uint64_t pc = 0;
    bool reachable = true;
    while (pc < length) {
      // A state left here by a forward jump joins the fall-through state, or replaces it after an
      // instruction that does not fall through; without one, such code starts with an empty stack
      // but keeps the locals.
      auto waiting = pending.find(static_cast<uint32_t>(pc));
      if (waiting != pending.end()) {
        if (reachable) {
          merge(state, waiting->second);
        } else {
          state = std::move(waiting->second);
        }
        pending.erase(waiting);
      } else if (!reachable) {
        // Reached only backwards or by an exception: nothing is known of
        // the stack.
        state.stack.clear();
      }
      reachable = true;
      const uint64_t next = step(pc, reachable);
      // A 0 from step, for an instruction that cannot be read, ends the walk, and so does an end
      // past the code.
      if (next <= pc || next > length) return;  // checked when read; stop at anything odd
      pc = next;
    }
  }

 private:
  const NameRecord* record(std::string_view className) const {
    return className.empty() ? nullptr : nameTable.lookup(className, false);
  }
  // The record of the element class of a Class entry's name ("p/X" or
  // "[[Lp/X;").
  const NameRecord* classRecord(const ConstantEntry* classEntry) const {
    const std::string_view name = classEntry->first()->text();
    // For "[[Lp/X;" describedType gives p/X; for a primitive array such as "[I" the class name is
    // empty and the result is null.
    if (name.empty() || name[0] != '[') return classEntry->first()->nameRecord();
    size_t length = 0;
    return record(describedType(name, length).className);
  }

  FlowValue pop() {
    if (state.stack.empty()) return {};
    const FlowValue value = state.stack.back();
    state.stack.pop_back();
    return value;
  }
  void push(const FlowValue& value) {
    if (state.stack.size() < maxStack) state.stack.push_back(value);
  }
  void popSlots(int count) {
    for (int i = 0; i < count; ++i) pop();
  }
  void pushSlots(int count) {
    for (int i = 0; i < count; ++i) push({});
  }
  FlowValue local(size_t slot) const { return slot < state.locals.size() ? state.locals[slot] : FlowValue{}; }
  void setLocal(size_t slot, const FlowValue& value) {
    if (slot < state.locals.size()) state.locals[slot] = value;
  }

  // Keeps what either state knows, slot by slot; stacks of another height
  // (which verified code does not have) leave `into` as it is.
  void merge(State& into, const State& other) {
    if (into.stack.size() == other.stack.size())
      for (size_t i = 0; i < into.stack.size(); ++i) mergeValue(into.stack[i], other.stack[i]);
    for (size_t i = 0; i < into.locals.size() && i < other.locals.size(); ++i) mergeValue(into.locals[i], other.locals[i]);
  }

  // A slot that holds different values on two paths holds either: the
  // second goes with the first as an element of a list made for it, so
  // that a call reports both.
  void mergeValue(FlowValue& into, const FlowValue& other) {
    // Example: into {type A} and other {type B}, neither with a list: `either` becomes [B], stored
    // as list n, and into becomes {type A, list n}, so report passes on A and then B. Lists of
    // either side are copied into the new one, up to 64 values.
    if (!other.known() || into == other) return;
    if (!into.known()) {
      into = other;
      return;
    }
    if (arrays.size() >= maxArrays) return;
    std::vector<FlowValue> either;
    if (into.array >= 0) either = arrays[static_cast<size_t>(into.array)];
    if (either.size() < maxElements) either.push_back(other);
    if (other.array >= 0)
      for (const FlowValue& element : arrays[static_cast<size_t>(other.array)])
        if (either.size() < maxElements) either.push_back(element);
    into.array = static_cast<int16_t>(arrays.size());
    arrays.push_back(std::move(either));
  }

  void branchTo(uint64_t pc, int64_t offset) {
    const int64_t target = static_cast<int64_t>(pc) + offset;
    // A target at or behind the jump, or past the code, is ignored: from pc 10, offset -7 gives 3
    // and is dropped. The first jump to a target stores a copy of the state; later ones merge into
    // it.
    if (target <= static_cast<int64_t>(pc) || target >= static_cast<int64_t>(length)) return;  // loops are not followed
    auto [at, inserted] = pending.try_emplace(static_cast<uint32_t>(target), state);
    if (!inserted) merge(at->second, state);
  }

  const ConstantEntry* entry(const uint8_t* at, int width) const {
    const int index = width == 1 ? at[0] : getU2(at);
    // Index 0, indexes past the pool and entries of tag 0 give null, so callers treat the operand
    // as unknown.
    if (index <= 0 || index >= owner.poolCount) return nullptr;
    const ConstantEntry* found = owner.constants.at(index);
    return found->tag == 0 ? nullptr : found;
  }

  void invoke(uint8_t op, const ConstantEntry* method) {
    const std::string_view descriptor = method->second()->second()->text();
    std::vector<DescribedType> parameters;
    methodParameters(descriptor, parameters);
    std::vector<FlowValue> arguments(parameters.size());
    // Arguments come off the stack last first, and a two-slot parameter drops one of its slots
    // first. For (ILjava/lang/String;)V the String goes to arguments[1], then the int to
    // arguments[0], then the receiver unless invokestatic or invokedynamic.
    for (size_t i = parameters.size(); i-- > 0;) {
      if (parameters[i].slots == 2) pop();
      arguments[i] = pop();
    }
    const bool hasReceiver = op != 184 && op != 186;  // invokestatic, invokedynamic
    FlowValue receiver;
    if (hasReceiver) receiver = pop();
    if (op != 186) {
      // The receiver is reported at position -1 against the class named by the method entry;
      // invokedynamic reports nothing.
      if (receiver.known()) report(*method, -1, method->first()->first()->text(), receiver);
      for (size_t i = 0; i < arguments.size(); ++i)
        if (arguments[i].known()) report(*method, static_cast<int>(i), parameters[i].className, arguments[i]);
    }
    const DescribedType result = methodReturnType(descriptor);
    // getClass pushes a value whose first field is the receiver's type and which keeps the
    // receiver's parameter position, so a Class taken from a parameter stays traced to it.
    if (op != 186 && method->memberName()->equalsText("getClass") && descriptor == "()Ljava/lang/Class;") {
      push({receiver.type, nullptr, receiver.parameter, -1});
      return;
    }
    // A reference result carries its declared class; void pushes nothing, long or double two
    // unknown slots.
    if (result.slots == 1 && (!result.className.empty() || result.isArray)) {
      push({nullptr, record(result.className), -1, -1});
    } else {
      pushSlots(result.slots);
    }
  }

  void report(const ConstantEntry& method, int position, std::string_view declaredClass, const FlowValue& value) {
    observer.argument(method, position, declaredClass, value);
    if (value.array >= 0)
      for (const FlowValue& element : arrays[static_cast<size_t>(value.array)])
        observer.argument(method, position, declaredClass, element);
  }

  // Interprets the instruction at `pc`; returns where the next one starts
  // (0 when it cannot be read) and clears `reachable` after an instruction
  // that does not fall through.
  uint64_t step(uint64_t pc, bool& reachable) {
    const uint8_t op = code[pc];
    const uint8_t* operand = code + pc + 1;
    const OpcodeInfo& info = opcodeTable[op];
    uint64_t next = pc + info.length;
    if (info.length == 0) return variableLength(pc, op, reachable);
    if (next > length) return 0;
    if (endsPath(op)) reachable = false;

    switch (op) {
      case 18:    // ldc
      case 19: {  // ldc_w
        const ConstantEntry* loaded = entry(operand, op == 18 ? 1 : 2);
        // Only a Class entry gives a known value: ldc of "[Lp/X;" pushes p/X's record as its first
        // field; a String or number pushes an unknown one.
        push(loaded != nullptr && loaded->tag == TagClass ? FlowValue{classRecord(loaded), nullptr, -1, -1} : FlowValue{});
        return next;
      }
      case 25:  // aload
        push(local(operand[0]));
        return next;
      case 42:
      case 43:
      case 44:
      case 45:  // aload_<n>
        push(local(op - 42u));
        return next;
      case 50: {  // aaload
        pop();
        // The stack holds array then index; the element gets the array's type, which for arrays
        // here is the element class, but not its list.
        const FlowValue array = pop();
        push({nullptr, array.type, -1, -1});
        return next;
      }
      case 54:
      case 56:
        popSlots(1);  // istore, fstore
        setLocal(operand[0], {});
        return next;
      case 55:
      case 57:
        popSlots(2);  // lstore, dstore
        setLocal(operand[0], {});
        setLocal(operand[0] + 1u, {});
        return next;
      case 58:  // astore
        // The whole value moves into the local, list included, so an array stored and loaded again
        // keeps collecting elements.
        setLocal(operand[0], pop());
        return next;
      case 83: {  // aastore
        const FlowValue value = pop();
        pop();
        const FlowValue array = pop();
        // Stack order is array, index, value. A known value is added to the array's list, up to
        // 64, so a call passed the array later reports each stored element.
        if (array.array >= 0 && value.known() && arrays[static_cast<size_t>(array.array)].size() < maxElements)
          arrays[static_cast<size_t>(array.array)].push_back(value);
        return next;
      }
      case 89: {  // dup
        // The dup forms move slots, not values, so each category form is the same code: dup_x1
        // turns ..., b, a into ..., a, b, a, and dup2 of a long copies its two slots.
        const FlowValue a = pop();
        push(a);
        push(a);
        return next;
      }
      case 90: {  // dup_x1
        const FlowValue a = pop(), b = pop();
        push(a);
        push(b);
        push(a);
        return next;
      }
      case 91: {  // dup_x2
        const FlowValue a = pop(), b = pop(), c = pop();
        push(a);
        push(c);
        push(b);
        push(a);
        return next;
      }
      case 92: {  // dup2
        const FlowValue a = pop(), b = pop();
        push(b);
        push(a);
        push(b);
        push(a);
        return next;
      }
      case 93: {  // dup2_x1
        const FlowValue a = pop(), b = pop(), c = pop();
        push(b);
        push(a);
        push(c);
        push(b);
        push(a);
        return next;
      }
      case 94: {  // dup2_x2
        const FlowValue a = pop(), b = pop(), c = pop(), d = pop();
        push(b);
        push(a);
        push(d);
        push(c);
        push(b);
        push(a);
        return next;
      }
      case 95: {  // swap
        const FlowValue a = pop(), b = pop();
        push(a);
        push(b);
        return next;
      }
      case 178:    // getstatic
      case 179:    // putstatic
      case 180:    // getfield
      case 181: {  // putfield
        const ConstantEntry* field = entry(operand, 2);
        size_t length = 0;
        const DescribedType type =
            field == nullptr ? DescribedType{} : describedType(field->second()->second()->text(), length);
        // putfield pops the value's slots and then the object; getfield pops the object and pushes
        // the field; putstatic pops only the value; getstatic pushes only the field.
        if (op == 180 || op == 181) {
          if (op == 181) popSlots(type.slots);
          pop();  // the object
          if (op == 181) return next;
        } else if (op == 179) {
          popSlots(type.slots);
          return next;
        }
        if (type.slots == 1 && (!type.className.empty() || type.isArray)) {
          push({nullptr, record(type.className), -1, -1});
        } else {
          pushSlots(type.slots);
        }
        return next;
      }
      case 182:
      case 183:
      case 184:
      case 185:
      case 186: {  // invokevirtual, invokespecial, invokestatic, invokeinterface, invokedynamic
        const ConstantEntry* method = entry(operand, 2);
        if (method == nullptr || method->second() == nullptr || method->second()->second() == nullptr) {
          // Without a descriptor the call's stack effect cannot be known, so the whole stack is
          // forgotten.
          state.stack.clear();
          return next;
        }
        invoke(op, method);
        return next;
      }
      case 187: {  // new
        const ConstantEntry* created = entry(operand, 2);
        push({nullptr, created != nullptr ? classRecord(created) : nullptr, -1, -1});
        return next;
      }
      case 189: {  // anewarray
        pop();
        const ConstantEntry* component = entry(operand, 2);
        FlowValue array{nullptr, component != nullptr ? classRecord(component) : nullptr, -1, -1};
        if (arrays.size() < maxArrays) {
          array.array = static_cast<int16_t>(arrays.size());
          arrays.emplace_back();
        }
        push(array);
        return next;
      }
      case 192: {  // checkcast
        FlowValue value = pop();
        const ConstantEntry* target = entry(operand, 2);
        if (target != nullptr) value.type = classRecord(target);
        push(value);
        return next;
      }
      case 197: {  // multianewarray
        const ConstantEntry* type = entry(operand, 2);
        // operand[2] is the dimension count, one int slot each; the pushed type is the element
        // class of the array class named.
        popSlots(operand[2]);
        push({nullptr, type != nullptr ? classRecord(type) : nullptr, -1, -1});
        return next;
      }
      default:
        break;
    }
    if (op >= 59 && op <= 78) {  // <kind>store_<n>
      // Opcodes 59-78 come in fours: kind istore, lstore, fstore, dstore, astore, slot 0-3.
      // dstore_0 (71) gives kind 3, slot 0, popping 2 and clearing locals 0 and 1; astore_1 (76)
      // gives kind 4, slot 1.
      const int kind = (op - 59) / 4, slot = (op - 59) % 4;
      if (kind == 4) {
        setLocal(static_cast<size_t>(slot), pop());
      } else {
        popSlots(kind == 1 || kind == 3 ? 2 : 1);
        setLocal(static_cast<size_t>(slot), {});
        if (kind == 1 || kind == 3) setLocal(static_cast<size_t>(slot) + 1, {});
      }
      return next;
    }
    const Effect effect = effects[op];
    if (effect.pop < 0) {
      state.stack.clear();  // an opcode the table does not know: nothing is known after it
      return next;
    }
    popSlots(effect.pop);
    pushSlots(effect.push);
    // The offset counts from the opcode; the state sent along is the one after the pops, as it
    // stands at the target.
    if ((op >= 153 && op <= 168) || op == 198 || op == 199) branchTo(pc, s2(operand));
    if (op == 200 || op == 201) branchTo(pc, s4(operand));
    return next;
  }

  // tableswitch, lookupswitch and wide.
  uint64_t variableLength(uint64_t pc, uint8_t op, bool& reachable) {
    if (op == OpWide) {
      // wide, opcode, u2 local index, and for iinc a u2 constant: 4 or 6 bytes. Only aload and
      // astore carry tracked values; iinc changes no slot here.
      if (pc + 2 > length) return 0;
      const uint8_t widened = code[pc + 1];
      const uint64_t next = pc + (widened == OpIinc ? 6 : 4);
      if (next > length) return 0;
      const size_t slot = getU2(code + pc + 2);
      if (widened == 25) {
        push(local(slot));
      } else if (widened == 58) {
        setLocal(slot, pop());
      } else if (widened >= 21 && widened <= 24) {
        pushSlots(widened == 22 || widened == 24 ? 2 : 1);
      } else if (widened >= 54 && widened <= 57) {
        popSlots(widened == 55 || widened == 57 ? 2 : 1);
        setLocal(slot, {});
      } else if (widened == 169) {
        reachable = false;  // ret
      }
      return next;
    }
    pop();  // the key
    reachable = false;
    // Operands start at the next multiple of four after the opcode: a switch at pc 5 has its
    // default offset at 8.
    uint64_t at = (pc + 1 + 3) & ~uint64_t{3};
    if (at + 8 > length) return 0;
    branchTo(pc, s4(code + at));  // default
    if (op == OpTableswitch) {
      if (at + 12 > length) return 0;
      const int64_t low = s4(code + at + 4), high = s4(code + at + 8);
      // The high - low + 1 offsets must fit in what is left: low 1 and high 3 need 12 bytes after
      // at + 12.
      if (high < low || static_cast<uint64_t>(high - low + 1) > (length - at - 12) / 4) return 0;
      for (int64_t i = 0; i <= high - low; ++i) branchTo(pc, s4(code + at + 12 + 4 * static_cast<uint64_t>(i)));
      return at + 12 + 4 * static_cast<uint64_t>(high - low + 1);
    }
    const int64_t pairs = s4(code + at + 4);
    if (pairs < 0 || static_cast<uint64_t>(pairs) > (length - at - 8) / 8) return 0;
    for (int64_t i = 0; i < pairs; ++i) branchTo(pc, s4(code + at + 8 + 8 * static_cast<uint64_t>(i) + 4));
    return at + 8 + 8 * static_cast<uint64_t>(pairs);
  }

  const ClassFile& owner;
  const uint8_t* code;
  const uint32_t length;
  ValueFlowObserver& observer;
  State state;
  // States waiting at later instructions that a jump reaches.
  std::map<uint32_t, State> pending;
  // The elements stored into each array created here.
  std::vector<std::vector<FlowValue>> arrays;
};

}  // namespace

void followValues(const ClassFile& owner, const Member& method, const Attribute& code, ValueFlowObserver& observer) {
  // u2 max_stack, u2 max_locals, u4 code_length, code
  if (code.length < 8) return;
  const uint32_t codeLength = getU4(code.body + 4);
  // A body of 20 bytes holds at most 12 bytes of code: a code_length of 13 stops here and nothing
  // is reported.
  if (codeLength > code.length - 8) return;
  Walk walk(owner, code.body + 8, codeLength, getU2(code.body + 2), observer);
  walk.enter(method);
  walk.run();
}
