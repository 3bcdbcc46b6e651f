// Builds small class files byte by byte for tests: well-formed ones whose
// pool layout a test controls exactly, and malformed ones.
#ifndef PARVELA_TESTS_SUPPORT_CLASS_BUILDER_H
#define PARVELA_TESTS_SUPPORT_CLASS_BUILDER_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Appends values to `bytes` most significant byte first, as the class file format stores them;
// each call returns the writer, so calls chain.
class ByteWriter {
 public:
  // Keeps only the low 8 bits, so u1(0x1FF) writes FF.
  ByteWriter& u1(int value) {
    bytes.push_back(static_cast<uint8_t>(value));
    return *this;
  }
  // High byte first: u2(0x1234) writes 12 then 34, and the two u1 calls drop any bits above 16.
  ByteWriter& u2(int value) { return u1(value >> 8).u1(value); }
  // Splits the value into its upper and lower 16 bits, so 0xCAFEBABE becomes CA FE BA BE.
  ByteWriter& u4(uint32_t value) { return u2(static_cast<int>(value >> 16)).u2(static_cast<int>(value & 0xFFFF)); }
  ByteWriter& raw(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  // Copies the string's bytes as they are, with no length prefix and no conversion.
  ByteWriter& text(const std::string& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  std::vector<uint8_t> bytes;
};

// Pieces of method code, for code bodies written by hand.
namespace bytecode {
// A two-byte big-endian operand, for building instructions with join.
inline std::vector<uint8_t> u2(int value) { return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)}; }
inline std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const std::vector<uint8_t>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// Instructions with a two-byte pool index.
inline std::vector<uint8_t> ldc(int index) { return join({{0x13}, u2(index)}); }  // ldc_w
inline std::vector<uint8_t> invokestatic(int index) { return join({{0xB8}, u2(index)}); }
inline std::vector<uint8_t> invokevirtual(int index) { return join({{0xB6}, u2(index)}); }
}  // namespace bytecode

// Pool entries are appended in call order and numbered by nextIndex, so a test knows each index
// from how many slots it has used; build writes nextIndex as constant_pool_count.
class ClassBuilder {
 public:
  // --- constant pool: each call appends one entry and returns its index ---
  int utf8(const std::string& text) {
    pool.u1(1).u2(static_cast<int>(text.size())).text(text);
    // Returns the index just used, then moves past it.
    return nextIndex++;
  }
  // Adds two entries, the Utf8 name and then the Class pointing at it, and returns the Class
  // index.
  int classRef(const std::string& name) { return classAt(utf8(name)); }
  int classAt(int nameIndex) {
    pool.u1(7).u2(nameIndex);
    return nextIndex++;
  }
  int string(const std::string& text) {
    const int textIndex = utf8(text);
    pool.u1(8).u2(textIndex);
    return nextIndex++;
  }
  int integer(int32_t value) {
    pool.u1(3).u4(static_cast<uint32_t>(value));
    return nextIndex++;
  }
  // An 8-byte constant takes two pool slots; the returned index is the first, and the second stays
  // empty.
  int longValue(int64_t value) {
    pool.u1(5).u4(static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32)).u4(static_cast<uint32_t>(value));
    nextIndex += 2;
    return nextIndex - 2;
  }
  int nameAndType(int nameIndex, int descriptorIndex) {
    pool.u1(12).u2(nameIndex).u2(descriptorIndex);
    return nextIndex++;
  }
  int memberRef(int tag, int classIndex, int nameAndTypeIndex) {
    pool.u1(tag).u2(classIndex).u2(nameAndTypeIndex);
    return nextIndex++;
  }
  int fieldref(int classIndex, const std::string& name, const std::string& descriptor) {
    return memberRef(9, classIndex, nameAndType(utf8(name), utf8(descriptor)));
  }
  int methodref(int classIndex, const std::string& name, const std::string& descriptor) {
    return memberRef(10, classIndex, nameAndType(utf8(name), utf8(descriptor)));
  }
  // Any entry, written as given (tag included); `slots` is 2 for 8-byte constants.
  int rawEntry(const std::vector<uint8_t>& bytes, int slots = 1) {
    pool.raw(bytes);
    nextIndex += slots;
    return nextIndex - slots;
  }

  // --- class structure ---
  int accessFlags = 0x0021;
  int thisClass = 0;
  int superClass = 0;
  std::vector<int> interfaces;

  struct AttributeBytes {
    int name;
    std::vector<uint8_t> body;
  };
  struct MemberBytes {
    int accessFlags;
    int name;
    int descriptor;
    std::vector<AttributeBytes> attributes;
  };
  std::vector<MemberBytes> fields;
  std::vector<MemberBytes> methods;
  std::vector<AttributeBytes> attributes;

  // Body of a Code attribute: max_stack, max_locals, code, exception table
  // {start, end, handler, catch_type}, nested attributes.
  static std::vector<uint8_t> codeBody(const std::vector<uint8_t>& code,
                                       const std::vector<std::vector<int>>& handlers = {},
                                       const std::vector<AttributeBytes>& nested = {}) {
    ByteWriter w;
    // max_stack and max_locals are fixed at 4, and code_length is taken from the code's size.
    w.u2(4).u2(4).u4(static_cast<uint32_t>(code.size())).raw(code);
    w.u2(static_cast<int>(handlers.size()));
    // Each handler's values are written as u2 in the given order; four are expected, but the count
    // is not checked.
    for (const auto& handler : handlers)
      for (int value : handler) w.u2(value);
    writeAttributes(w, nested);
    return w.bytes;
  }

  std::vector<uint8_t> build(int major = 52) const {
    ByteWriter w;
    // Minor version is 0; nextIndex is one past the last used slot, which is exactly what
    // constant_pool_count means.
    w.u4(0xCAFEBABE).u2(0).u2(major).u2(nextIndex).raw(pool.bytes);
    w.u2(accessFlags).u2(thisClass).u2(superClass).u2(static_cast<int>(interfaces.size()));
    for (int index : interfaces) w.u2(index);
    writeMembers(w, fields);
    writeMembers(w, methods);
    writeAttributes(w, attributes);
    return w.bytes;
  }

 private:
  // Writes the count, then for each attribute its name index, a u4 length computed from the body,
  // and the body.
  static void writeAttributes(ByteWriter& w, const std::vector<AttributeBytes>& list) {
    w.u2(static_cast<int>(list.size()));
    for (const AttributeBytes& attribute : list)
      w.u2(attribute.name).u4(static_cast<uint32_t>(attribute.body.size())).raw(attribute.body);
  }
  static void writeMembers(ByteWriter& w, const std::vector<MemberBytes>& list) {
    w.u2(static_cast<int>(list.size()));
    for (const MemberBytes& member : list) {
      w.u2(member.accessFlags).u2(member.name).u2(member.descriptor);
      writeAttributes(w, member.attributes);
    }
  }

  ByteWriter pool;
  // Starts at 1 because pool index 0 never names an entry.
  int nextIndex = 1;
};

#endif
