/*
 * Parses field and method descriptors by hand, and reads generic signatures with SignatureReader.
 * SignatureReader is a cursor that advances `at`; on any fault it sets `broken` and jumps to the
 * end, so every later read sees nothing. Its type, classType and typeArguments call each other
 * recursively and carry a depth, so hostile nesting ends in failure instead of deep recursion. A
 * class name is pushed only when its closing ';' is read, so type arguments come before the class
 * that holds them.
 */
#include "classfile/descriptors.h"

namespace {

// Nesting deeper than this (type arguments within type arguments, arrays of
// arrays) is taken as hostile.
constexpr int maxDepth = 64;

class SignatureReader {
 public:
  explicit SignatureReader(std::string_view text) : text(text) {}

  // A type: base type, class type, type variable or array. Class names go
  // to `found` when it is set.
  void type(std::vector<std::string>* found, int depth = 0) {
    // Depth grows by one for each array dimension and each level of type arguments; once it passes
    // maxDepth the whole read fails.
    if (!more() || depth > maxDepth) return fail();
    switch (text[at]) {
      case 'B':
      case 'C':
      case 'D':
      case 'F':
      case 'I':
      case 'J':
      case 'S':
      case 'Z':
      case 'V':
        ++at;
        return;
      case 'L':
        // The class and its type arguments go to the same list, so every nested class lands in
        // `found`.
        return classType(found, found, depth);
      case 'T':
        return typeVariable();
      case '[':
        ++at;
        return type(found, depth + 1);
      default:
        return fail();
    }
  }

  // Lname<arguments>.Inner<arguments>; with the class itself going to
  // `self` and the classes of its type arguments to `arguments`.
  void classType(std::vector<std::string>* self, std::vector<std::string>* arguments, int depth) {
    if (!more() || text[at] != 'L' || depth > maxDepth) return fail();
    ++at;
    std::string name;
    while (more()) {
      const char c = text[at];
      if (c == ';') {
        ++at;
        // Because the push waits for ';',
        // "Ljava/util/Map<Ljava/lang/String;Ljava/util/List<Lp/Book;>;>;" yields String, Book,
        // List, Map in that order, and a signature cut off inside its arguments never records the
        // outer class.
        if (self != nullptr && !name.empty()) self->push_back(name);
        return;
      }
      if (c == '<') {
        typeArguments(arguments, depth + 1);
      } else if (c == '.') {
        ++at;
        // An inner class after a parameterized outer one is named with '$', so
        // "Lp/Outer<TT;>.Inner<Lp/X;>;" records p/Outer$Inner.
        name += '$';
      } else {
        name += c;
        ++at;
      }
    }
    fail();
  }

  // <T:bound;U::bound;...>, read past; what the bounds name is not wanted.
  void typeParameters() {
    if (!more() || text[at] != '<') return;
    ++at;
    while (more() && text[at] != '>') {
      while (more() && text[at] != ':') ++at;  // the identifier
      while (more() && text[at] == ':') {
        ++at;
        // There is no bound to read when a second ':' follows at once (only interface bounds) or
        // when the list closes.
        if (more() && text[at] != ':' && text[at] != '>') type(nullptr);
      }
    }
    if (more()) ++at;  // '>'
  }

  bool failed() const { return broken; }

 private:
  // Once the reader is broken, more() is false everywhere, which ends every loop in the reader.
  bool more() const { return !broken && at < text.size(); }
  void fail() {
    broken = true;
    at = text.size();
  }

  void typeVariable() {
    while (more() && text[at] != ';') ++at;
    if (!more()) return fail();
    ++at;
  }

  // <argument...>: each "*" or an optionally bounded (+ or -) type.
  void typeArguments(std::vector<std::string>* found, int depth) {
    ++at;  // '<'
    while (more() && text[at] != '>') {
      if (text[at] == '*') {
        ++at;
        continue;
      }
      if (text[at] == '+' || text[at] == '-') ++at;
      type(found, depth);
    }
    if (!more()) return fail();
    ++at;  // '>'
  }

  std::string_view text;
  size_t at = 0;
  bool broken = false;
};

}  // namespace

DescribedType describedType(std::string_view descriptor, size_t& length) {
  DescribedType type;
  size_t at = 0;
  while (at < descriptor.size() && descriptor[at] == '[') ++at;
  type.isArray = at > 0;
  length = 0;
  if (at >= descriptor.size()) return type;
  switch (descriptor[at]) {
    case 'J':
    case 'D':
      // An array of long or double is a single reference slot; only the bare type takes two.
      type.slots = type.isArray ? 1 : 2;
      length = at + 1;
      return type;
    case 'V':
      if (type.isArray) return type;
      type.slots = 0;
      length = 1;
      return type;
    case 'B':
    case 'C':
    case 'F':
    case 'I':
    case 'S':
    case 'Z':
      length = at + 1;
      return type;
    case 'L': {
      const size_t end = descriptor.find(';', at);
      // Without ';' the length stays 0, which marks the descriptor as malformed.
      if (end == std::string_view::npos) return type;
      type.className = descriptor.substr(at + 1, end - at - 1);
      length = end + 1;
      return type;
    }
    default:
      return type;
  }
}

bool methodParameters(std::string_view descriptor, std::vector<DescribedType>& parameters) {
  parameters.clear();
  if (descriptor.empty() || descriptor[0] != '(') return false;
  size_t at = 1;
  while (at < descriptor.size() && descriptor[at] != ')') {
    size_t length = 0;
    const DescribedType type = describedType(descriptor.substr(at), length);
    // A void parameter (slots 0) is rejected along with malformed ones.
    if (length == 0 || type.slots == 0) return false;
    parameters.push_back(type);
    at += length;
  }
  // Returns true only when the closing ')' was reached.
  return at < descriptor.size();
}

DescribedType methodReturnType(std::string_view descriptor) {
  const size_t close = descriptor.find(')');
  size_t length = 0;
  // A missing ')' or a malformed return type gives slots 0 with no class, the same value as void.
  if (close == std::string_view::npos) return {{}, 0, false};
  DescribedType type = describedType(descriptor.substr(close + 1), length);
  if (length == 0) return {{}, 0, false};
  return type;
}

std::vector<std::string> classesInFieldSignature(std::string_view signature) {
  std::vector<std::string> found;
  SignatureReader reader(signature);
  reader.type(&found);
  return found;
}

std::vector<std::string> superclassTypeArguments(std::string_view classSignature) {
  std::vector<std::string> found;
  SignatureReader reader(classSignature);
  reader.typeParameters();
  // Only the first class type after the parameters is read, which is the superclass; the
  // interfaces after it are never reached, and a fault anywhere discards every name.
  reader.classType(nullptr, &found, 0);
  if (reader.failed()) found.clear();
  return found;
}
