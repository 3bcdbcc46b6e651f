// Writes hand-made malformed class files, one case at a time.
//
//   make_malformed <case> <directory>   writes the case's files into <directory>
//   make_malformed --list               prints every case name, one a line
//
// Each case breaks exactly one thing in an otherwise well-formed class, so
// the one error it must end with is known; tests/malformed/cases.txt holds
// the expected messages.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/class_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One output file: its name, later joined to the directory given on the command line, and the
// exact bytes written to it.
struct Fixture {
  std::string file;
  Bytes bytes;
};

// A public class `name` extending java/lang/Object. Pool as built here:
//   1 Utf8 name   2 Class name   3 Utf8 java/lang/Object   4 Class Object
//   5 Utf8 Code   6 Utf8 m       7 Utf8 ()V
// Cases add entries from 8 on.
struct Base {
  // Every case makes its own Base and then adds or patches entries, so cases never share pool
  // state or indices.
  ClassBuilder b;
  // These indices hold only because the constructor makes its entries in this order:
  // classRef(name) takes 1 and 2, classRef(superName) takes 3 and 4, then Code, m and ()V take 5,
  // 6 and 7, whatever names are passed.
  static constexpr int nameUtf8 = 1, code = 5, methodName = 6, methodDescriptor = 7;
  explicit Base(const std::string& name = "Bad", const std::string& superName = "java/lang/Object") {
    // Making this class's reference before the superclass's is what puts the name Utf8 at 1 and
    // its Class entry at 2; reordering these calls shifts every index listed above.
    b.thisClass = b.classRef(name);
    b.superClass = b.classRef(superName);
    b.utf8("Code");
    b.utf8("m");
    b.utf8("()V");
  }
  // Adds `public static void m()` with the given Code body.
  void method(const Bytes& codeBody) { b.methods.push_back({0x0009, methodName, methodDescriptor, {{code, codeBody}}}); }
  // Adds `static void m()` whose code is `code` (max_stack 4, max_locals 4, no handlers).
  void methodCode(const Bytes& code, const std::vector<ClassBuilder::AttributeBytes>& nested = {}) {
    // Wraps the code in a body built by ClassBuilder::codeBody and hands it to method, so the
    // method is written with flags 0x0009 like every method added through method.
    method(ClassBuilder::codeBody(code, {}, nested));
  }
  // Each call serializes the builder as it stands; cases that patch bytes do so on this returned
  // copy, which the builder then no longer matches.
  Bytes build() const { return b.build(); }
};

// Takes its input by value and keeps the first `size` bytes. Callers count back from the end of
// the full file, and `size` must not exceed its length, or resize would pad with zeros instead of
// cutting.
Bytes truncated(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// Writes value big-endian over two existing bytes, keeping only its low 16 bits; there is no
// bounds check, so `at + 1` must lie inside the vector.
void putU2At(Bytes& bytes, size_t at, int value) {
  bytes[at] = static_cast<uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value);
}

// Splits value into its high and low halves, so 1000 becomes the bytes 00 00 03 E8 at `at` to `at
// + 3`.
void putU4At(Bytes& bytes, size_t at, uint32_t value) {
  putU2At(bytes, at, static_cast<int>(value >> 16));
  putU2At(bytes, at + 2, static_cast<int>(value & 0xFFFF));
}

// A class whose last bytes are a SourceFile attribute:
// ... attributes_count, u2 name, u4 length = 2, u2 index.
Bytes withSourceFile() {
  Base base;
  // With the Base pool ending at 7, SourceFile becomes entry 8 and Bad.java entry 9.
  const int sourceFile = base.b.utf8("SourceFile");
  const int source = base.b.utf8("Bad.java");
  // The body is the two-byte index of the file name, so the class ends with exactly 8 bytes of
  // attribute, which the cases below count back from.
  base.b.attributes.push_back({sourceFile, {static_cast<uint8_t>(source >> 8), static_cast<uint8_t>(source)}});
  return base.build();
}

// Code bytes: a tableswitch or lookupswitch at offset 0 (three padding
// bytes), then the given 4-byte operands.
Bytes switchCode(int opcode, const std::vector<uint32_t>& operands) {
  // The opcode sits at code offset 0, so three zero padding bytes bring the operands to offset 4,
  // the four-byte boundary the switch instructions need; this holds only because nothing comes
  // before the switch.
  ByteWriter w;
  w.u1(opcode).u1(0).u1(0).u1(0);
  for (uint32_t operand : operands) w.u4(operand);
  return w.bytes;
}

// A named case whose make function runs only when that case is chosen and returns every file the
// case needs.
struct Case {
  const char* name;
  std::function<std::vector<Fixture>()> make;
};

// Most cases are one file named after the case.
std::function<std::vector<Fixture>()> single(const char* file, std::function<Bytes()> make) {
  // Captures the file name pointer and the maker by value, so the bytes are built anew each time
  // the returned function runs.
  return [file, make] { return std::vector<Fixture>{{file, make()}}; };
}

const std::vector<Case>& cases() {
  // A function-local static, built on first use and then shared by --list and the lookup in main;
  // its order is the order --list prints.
  static const std::vector<Case> all = {
      // --- not a class file at all ---
      {"empty_file", single("Empty.class", [] { return Bytes{}; })},
      {"three_bytes", single("Three.class", [] { return Bytes{0xCA, 0xFE, 0xBA}; })},
      {"wrong_magic", single("Magic.class",
                             [] {
                               Bytes bytes = Base().build();
                               // Only the last magic byte changes; everything after the magic is a
                               // valid class.
                               bytes[3] = 0xBF;  // CAFEBABF
                               return bytes;
                             })},

      // --- truncation ---
      // header (10 bytes), then entry 1: tag, u2 length 3, "Bad": cut after "B".
      {"truncated_in_pool", single("TruncPool.class", [] { return truncated(Base().build(), 14); })},
      // A field without attributes ends the members: field (8 bytes),
      // methods_count, attributes_count. Cut inside the field's name index.
      {"truncated_in_member", single("TruncMember.class",
                                     [] {
                                       Base base;
                                       base.b.fields.push_back({0x0002, base.methodName, base.b.utf8("I"), {}});
                                       Bytes bytes = base.build();
                                       // Trace: the last 12 bytes are the 8-byte field (access,
                                       // name, descriptor, attributes_count) plus methods_count
                                       // and attributes_count; keeping 3 of them leaves the access
                                       // flags and the first byte of the name index.
                                       return truncated(bytes, bytes.size() - 12 + 3);
                                     })},
      // SourceFile is last: u2 name, u4 length, u2 body. Cut inside the length.
      {"truncated_in_attribute", single("TruncAttribute.class",
                                        [] {
                                          Bytes bytes = withSourceFile();
                                          // Of the last 8 bytes (name, length, index), keeping 3
                                          // leaves the name index and one byte of the four-byte
                                          // length.
                                          return truncated(bytes, bytes.size() - 8 + 3);
                                        })},
      {"attribute_length_past_end", single("AttributePastEnd.class",
                                           [] {
                                             Bytes bytes = withSourceFile();
                                             // size - 6 is where the u4 length starts, and only
                                             // the 2-byte index follows it, so a length of 1000
                                             // claims 998 bytes that are not there.
                                             putU4At(bytes, bytes.size() - 6, 1000);
                                             return bytes;
                                           })},
      // interfaces_count is the fourth u2 from the end when there are no
      // members and no attributes.
      {"huge_interfaces_count", single("HugeInterfaces.class",
                                       [] {
                                         Bytes bytes = Base().build();
                                         // Of the last 8 bytes, interfaces_count comes first, then
                                         // fields_count, methods_count and attributes_count; 65535
                                         // interfaces would need 131070 bytes where only 6 remain.
                                         putU2At(bytes, bytes.size() - 8, 65535);
                                         return bytes;
                                       })},

      // --- constant pool entries ---
      {"pool_tag_13", single("Tag13.class",
                             [] {
                               Base base;
                               // Tag 13 with two zero bytes after it takes entry 8; the class file
                               // format assigns no entry kind to this tag.
                               base.b.rawEntry({13, 0, 0});
                               return base.build();
                             })},
      {"pool_tag_99", single("Tag99.class",
                             [] {
                               Base base;
                               // A second undefined tag, well above the highest tag the format
                               // defines.
                               base.b.rawEntry({99, 0, 0});
                               return base.build();
                             })},
      {"long_in_last_slot", single("LongLast.class",
                                   [] {
                                     Base base;
                                     base.b.longValue(1);  // entries 8 and 9; count 10
                                     Bytes bytes = base.build();
                                     // Offset 8 is constant_pool_count, right after the u4 magic
                                     // and the u2 minor and major versions.
                                     putU2At(bytes, 8, 9);  // count 9: the Long has one slot left
                                     return bytes;
                                   })},
      {"method_handle_kind_0", single("HandleKind0.class",
                                      [] {
                                        Base base;
                                        // The Methodref on java/lang/Object (entry 4) takes
                                        // entries 8 to 11: name, descriptor, NameAndType, then the
                                        // Methodref itself.
                                        const int method = base.b.methodref(4, "toString", "()Ljava/lang/String;");
                                        // Tag 15 is MethodHandle; reference kind 0 lies outside
                                        // the defined kinds 1 to 9, while the reference index
                                        // points at the valid Methodref.
                                        base.b.rawEntry({15, 0, static_cast<uint8_t>(method >> 8),
                                                         static_cast<uint8_t>(method)});
                                        return base.build();
                                      })},

      // --- indexes ---
      {"index_out_of_range", single("IndexRange.class",
                                    [] {
                                      Base base;
                                      // The pool holds only entries 1 to 7, so 200 is past
                                      // constant_pool_count.
                                      base.b.thisClass = 200;
                                      return base.build();
                                    })},
      {"index_zero", single("IndexZero.class",
                            [] {
                              Base base;
                              // Index 0 names no entry, because pool numbering starts at 1.
                              base.b.thisClass = 0;
                              return base.build();
                            })},
      {"index_second_slot_of_long", single("SecondSlot.class",
                                           [] {
                                             Base base;
                                             const int value = base.b.longValue(7);  // 8 and 9
                                             const int constantValue = base.b.utf8("ConstantValue");
                                             // Entry 9 is the second slot of the Long at 8, so the
                                             // ConstantValue below points at a slot that the count
                                             // covers but no entry occupies.
                                             const int second = value + 1;
                                             // Access 0x0018 is static final; the field is named
                                             // "m" and gets the fresh descriptor J.
                                             base.b.fields.push_back(
                                                 {0x0018, base.methodName, base.b.utf8("J"),
                                                  {{constantValue, {static_cast<uint8_t>(second >> 8),
                                                                    static_cast<uint8_t>(second)}}}});
                                             return base.build();
                                           })},
      {"index_wrong_kind", single("WrongKind.class",
                                  [] {
                                    Base base;
                                    // this_class must name a Class entry; entry 1 is the Utf8 with
                                    // the name, one step short of the Class entry at 2.
                                    base.b.thisClass = Base::nameUtf8;
                                    return base.build();
                                  })},
      // ldc of a Utf8 entry (only loadable constants may be pushed).
      {"instruction_wrong_kind", single("LdcUtf8.class",
                                        [] {
                                          Base base;
                                          base.methodCode({0x12, Base::nameUtf8, 0x57, 0xB1});  // ldc 1; pop; return
                                          return base.build();
                                        })},
      {"catch_type_wrong_kind", single("CatchKind.class",
                                       [] {
                                         Base base;
                                         // handler {start 0, end 1, handler 0, catch_type -> Utf8 "Code"}
                                         base.method(ClassBuilder::codeBody({0xB1}, {{0, 1, 0, Base::code}}));
                                         return base.build();
                                       })},

      // --- code ---
      {"code_length_past_attribute", single("CodeLength.class",
                                            [] {
                                              Base base;
                                              ByteWriter w;  // code_length 100, one byte of code
                                              // Trace: max_stack 1, max_locals 1, code_length 100,
                                              // the single return, then zero handlers and zero
                                              // attributes; that is 13 body bytes while the code
                                              // alone claims 100.
                                              w.u2(1).u2(1).u4(100).u1(0xB1).u2(0).u2(0);
                                              base.method(w.bytes);
                                              return base.build();
                                            })},
      {"tableswitch_past_code", single("TableSwitch.class",
                                       [] {
                                         Base base;
                                         // default, low 0, high 100: 101 offsets that are not there
                                         base.methodCode(switchCode(0xAA, {4, 0, 100}));
                                         return base.build();
                                       })},
      {"tableswitch_high_below_low", single("TableSwitchOrder.class",
                                            [] {
                                              Base base;
                                              // Operands are default 4, low 5, high 1; with high
                                              // below low, high - low + 1 gives -3 entries.
                                              base.methodCode(switchCode(0xAA, {4, 5, 1}));
                                              return base.build();
                                            })},
      {"lookupswitch_negative_pairs", single("LookupSwitch.class",
                                             [] {
                                               Base base;
                                               // npairs 0x80000000 read as a signed 32-bit count is
                                               // the most negative int, and no pairs follow it.
                                               base.methodCode(switchCode(0xAB, {4, 0x80000000u}));
                                               return base.build();
                                             })},
      // getstatic with one of its two index bytes.
      {"operand_past_code", single("Operand.class",
                                   [] {
                                     Base base;
                                     // The first instruction is a complete return, so the bytes go
                                     // wrong only at the getstatic at offset 1, which needs a
                                     // two-byte index but has one byte.
                                     base.methodCode({0xB1, 0xB2, 0x00});
                                     return base.build();
                                   })},
      {"wide_at_end", single("Wide.class",
                             [] {
                               Base base;
                               // wide (0xC4) as the last code byte has no instruction after it to
                               // modify.
                               base.methodCode({0xB1, 0xC4});
                               return base.build();
                             })},
      {"nested_attribute_past_code", single("Nested.class",
                                            [] {
                                              Base base;
                                              Bytes body = ClassBuilder::codeBody(
                                                  {0xB1}, {}, {{base.b.utf8("LineNumberTable"), {0, 0}}});
                                              // The body ends with the nested attribute's u2 name,
                                              // u4 length and 2-byte body, so size - 6 is that
                                              // length; 50 claims far more than the 2 bytes left
                                              // in the Code attribute.
                                              putU4At(body, body.size() - 6, 50);  // the nested length
                                              base.method(body);
                                              return base.build();
                                            })},
      {"stack_map_frame_128", single("Frame128.class",
                                     [] {
                                       Base base;
                                       // StackMapTable body: number_of_entries 1, then frame type
                                       // 128, which lies in the range 128 to 246 that the format
                                       // reserves.
                                       base.methodCode({0xB1}, {{base.b.utf8("StackMapTable"), {0, 1, 128}}});
                                       return base.build();
                                     })},
      // same_locals_1_stack_item (64) with Object_variable_info (7) naming a Utf8.
      {"stack_map_object_not_class", single("FrameObject.class",
                                            [] {
                                              Base base;
                                              // After the count come frame type 64, verification
                                              // tag 7, then the two-byte index 0, 1, which names
                                              // the Utf8 at entry 1 where a Class entry is
                                              // required.
                                              base.methodCode({0xB1}, {{base.b.utf8("StackMapTable"),
                                                                        {0, 1, 64, 7, 0, Base::nameUtf8}}});
                                              return base.build();
                                            })},

      // --- attributes ---
      {"constant_value_length_3", single("ConstantValue3.class",
                                         [] {
                                           Base base;
                                           // The Integer takes entry 8; the single byte written
                                           // below is its low byte, which holds the whole index
                                           // because 8 is below 256.
                                           const int value = base.b.integer(5);
                                           // A ConstantValue body is one u2 index; the trailing
                                           // zero makes it 3 bytes, so the index is valid and only
                                           // the length is wrong.
                                           base.b.fields.push_back(
                                               {0x0018, base.methodName, base.b.utf8("I"),
                                                {{base.b.utf8("ConstantValue"), {0, static_cast<uint8_t>(value), 0}}}});
                                           return base.build();
                                         })},
      // One bootstrap method claiming three arguments, with room for one.
      {"bootstrap_methods_past_length", single("Bootstrap.class",
                                               [] {
                                                 Base base;
                                                 // As in method_handle_kind_0, the Methodref is entry
                                                 // 11, after its name, descriptor and NameAndType.
                                                 const int method = base.b.methodref(4, "toString", "()Ljava/lang/String;");
                                                 // Kind 6 is invokeStatic, a valid kind, so the
                                                 // handle at entry 12 is well-formed and only the
                                                 // bootstrap table is broken.
                                                 const int handle = base.b.rawEntry(
                                                     {15, 6, static_cast<uint8_t>(method >> 8), static_cast<uint8_t>(method)});
                                                 // Body trace: one bootstrap method, its handle
                                                 // index, num_bootstrap_arguments 3, then one u2
                                                 // argument (0 and the handle's low byte), so two of
                                                 // the three arguments are missing.
                                                 base.b.attributes.push_back(
                                                     {base.b.utf8("BootstrapMethods"),
                                                      {0, 1, static_cast<uint8_t>(handle >> 8), static_cast<uint8_t>(handle), 0, 3, 0,
                                                       static_cast<uint8_t>(handle)}});
                                                 return base.build();
                                               })},

      // --- reflection data ---
      // One annotation with one int element whose constant index is cut off.
      {"annotation_past_length", single("AnnotationCut.class",
                                        [] {
                                          Base base;
                                          // The type descriptor Utf8 takes entry 8, before the
                                          // attribute name is added.
                                          const int type = base.b.utf8("LTag;");
                                          // Body: one annotation of type LTag; with one element
                                          // named "m" and tag I, then a single zero byte where the
                                          // two-byte const_value_index belongs.
                                          base.b.attributes.push_back(
                                              {base.b.utf8("RuntimeVisibleAnnotations"),
                                               ByteWriter().u2(1).u2(type).u2(1).u2(Base::methodName).u1('I').u1(0).bytes});
                                          return base.build();
                                        })},
      // An annotation default nested in 100 arrays.
      {"annotation_nested_too_deep", single("AnnotationDeep.class",
                                            [] {
                                              Base base;
                                              ByteWriter value;
                                              // Each level is an array tag '[' followed by
                                              // num_values 1, so the next level is its only
                                              // element; 100 levels wrap one value.
                                              for (int i = 0; i < 100; ++i) value.u1('[').u2(1);
                                              // The innermost value is a boolean constant that
                                              // points at a new Integer entry.
                                              value.u1('Z').u2(base.b.integer(1));
                                              // Access 0x0401 is public abstract, and the method
                                              // gets no Code attribute, only the
                                              // AnnotationDefault.
                                              base.b.methods.push_back({0x0401, Base::methodName, Base::methodDescriptor,
                                                                        {{base.b.utf8("AnnotationDefault"), value.bytes}}});
                                              return base.build();
                                            })},
      // Two classes announced, room for one.
      {"inner_classes_wrong_length", single("InnerCount.class",
                                            [] {
                                              Base base;
                                              // InnerClasses entries are 8 bytes each; the body
                                              // announces 2 but holds one entry (inner class 2,
                                              // outer 0, name 1, flags 0), which is 10 bytes
                                              // instead of 18.
                                              base.b.attributes.push_back(
                                                  {base.b.utf8("InnerClasses"), ByteWriter().u2(2).u2(2).u2(0).u2(1).u2(0).bytes});
                                              return base.build();
                                            })},
      {"enclosing_method_not_name_and_type", single("EnclosingKind.class",
                                                    [] {
                                                      Base base;
                                                      // class_index 4 is the valid Object Class entry;
                                                      // method_index 6 is the Utf8 "m", where a
                                                      // NameAndType entry or 0 belongs.
                                                      base.b.attributes.push_back({base.b.utf8("EnclosingMethod"),
                                                                                   ByteWriter().u2(4).u2(Base::methodName).bytes});
                                                      return base.build();
                                                    })},

      // --- between classes ---
      {"superclass_loop", [] {
         // Each file on its own is a well-formed class, so the loop shows up only when both are
         // read together and each names the other as its superclass.
         return std::vector<Fixture>{{"LoopA.class", Base("LoopA", "LoopB").build()},
                                     {"LoopB.class", Base("LoopB", "LoopA").build()}};
       }},
  };
  return all;
}

}  // namespace

// Exit status is 0 after --list or after writing every file of a case, 2 for bad arguments or an
// unknown case, and 1 when a file cannot be written.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Case& c : cases()) std::printf("%s\n", c.name);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_malformed <case> <directory> | --list\n");
    return 2;
  }
  // Cases are matched by exact name in table order, and only the first match is written.
  for (const Case& c : cases()) {
    if (c.name != std::string(argv[1])) continue;
    // Creates the directory and any missing parents before writing; this overload of
    // create_directories throws if that fails, and nothing here catches it.
    std::filesystem::create_directories(argv[2]);
    for (const Fixture& fixture : c.make()) {
      // Binary mode writes the bytes unchanged; an existing file with the same name is truncated
      // and replaced.
      std::ofstream out(std::filesystem::path(argv[2]) / fixture.file, std::ios::binary);
      out.write(reinterpret_cast<const char*>(fixture.bytes.data()), static_cast<std::streamsize>(fixture.bytes.size()));
      // The stream state records both a failed open and a failed write, so one check reports
      // either; files already written stay in place.
      if (!out) {
        std::fprintf(stderr, "make_malformed: cannot write %s\n", fixture.file.c_str());
        return 1;
      }
    }
    return 0;
  }
  std::fprintf(stderr, "make_malformed: no case named %s\n", argv[1]);
  return 2;
}
