// "-k" patterns: members the user keeps by name, for what no analysis can
// see (names built at run time, names read from configuration files).
//
// A pattern is a class name, in the internal (com/acme/Config) or the
// dotted (com.acme.Config) form, optionally followed by "#" and a member
// name. In the class name "*" matches within one package level and "**"
// across levels; in the member name "*" matches anything. Without a member
// name the pattern keeps every field and method of the classes it matches.
// A kept field keeps its own name and place; a kept method's name is kept in
// every class, so that overriding methods keep overriding.
#ifndef PARVELA_SHRINK_KEEP_PATTERNS_H
#define PARVELA_SHRINK_KEEP_PATTERNS_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CursorList;

class KeepPattern {
 public:
  // The pattern of `text`, or nothing with `problem` saying what is wrong
  // with it.
  static std::optional<KeepPattern> parse(std::string_view text, std::string& problem);

  bool matchesClass(std::string_view internalName) const;
  // Always true for a pattern without a member name.
  bool matchesMember(std::string_view name) const;
  bool namesMember() const { return hasMember; }
  // As the user wrote it.
  const std::string& text() const { return original; }

 private:
  std::string original;
  std::string classGlob;  // internal form
  std::string memberGlob;
  bool hasMember = false;
};

// Keeps what each pattern matches among the loaded classes (`classes`, the
// registry) and returns the patterns that matched nothing, in their order.
// The patterns must outlive the run: "-w" names them as evidence.
std::vector<const KeepPattern*> applyKeepPatterns(const CursorList& classes, const std::vector<KeepPattern>& patterns);

#endif
