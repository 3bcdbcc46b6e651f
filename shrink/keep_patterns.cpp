#include "shrink/keep_patterns.h"

#include <vector>

#include "classfile/class_file.h"
#include "classfile/keep_rules.h"

namespace {

// Characters of a name: what Java identifiers are made of, and every byte of
// a UTF-8 sequence (names outside ASCII).
bool isNameCharacter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '-' || c >= 0x80;
}

// Checks one part of a pattern (`separators`: whether '.' and '/' may
// stand between names); returns the problem, or "" when it is well formed.
std::string problemWith(std::string_view part, bool separators) {
  size_t stars = 0;
  bool nameStarted = false;
  for (size_t i = 0; i < part.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(part[i]);
    if (c == '*') {
      if (++stars > 2) return "more than two * in a row";
      nameStarted = true;
      continue;
    }
    stars = 0;
    if (separators && (c == '.' || c == '/')) {
      if (!nameStarted) return "an empty name between separators";
      nameStarted = false;
      continue;
    }
    if (!isNameCharacter(c)) {
      if (c < 0x20 || c == 0x7F) return "a control character";
      return std::string("the character '") + static_cast<char>(c) + "'";
    }
    nameStarted = true;
  }
  if (!nameStarted) return separators ? "an empty name at the end" : "an empty member name";
  return "";
}

// Glob matching by dynamic programming over (pattern position, text
// position), so that no pattern makes it slow: "**" matches any run of
// characters, "*" any run without '/' (in member names there is none), every
// other character itself.
bool globMatches(std::string_view glob, std::string_view text) {
  const size_t columns = text.size() + 1;
  // matches[j]: the glob from position i on matches the text from j on;
  // computed for i from the end of the glob backwards.
  std::vector<char> matches(columns, 0), next(columns, 0);
  next[text.size()] = 1;  // the empty glob matches the empty rest
  for (size_t i = glob.size(); i-- > 0;) {
    const bool doubleStar = glob[i] == '*' && i + 1 < glob.size() && glob[i + 1] == '*';
    if (glob[i] == '*' && i > 0 && glob[i - 1] == '*') {
      // The second star of "**" is handled with the first.
      continue;
    }
    const std::vector<char>& after = next;
    for (size_t j = columns; j-- > 0;) {
      if (glob[i] == '*') {
        // Match nothing here, or one more character and stay on the star.
        const bool one = j < text.size() && (doubleStar || text[j] != '/') && matches[j + 1];
        matches[j] = after[j] || one;
      } else {
        matches[j] = j < text.size() && text[j] == glob[i] && after[j + 1];
      }
    }
    next.swap(matches);
  }
  return next[0] != 0;
}

}  // namespace

std::optional<KeepPattern> KeepPattern::parse(std::string_view text, std::string& problem) {
  if (text.empty()) {
    problem = "empty";
    return std::nullopt;
  }
  const size_t hash = text.find('#');
  const std::string_view classPart = text.substr(0, hash);
  if (classPart.empty()) {
    problem = "no class name before #";
    return std::nullopt;
  }
  problem = problemWith(classPart, true);
  if (problem.empty() && hash != std::string_view::npos) {
    const std::string_view memberPart = text.substr(hash + 1);
    if (memberPart.find('#') != std::string_view::npos) {
      problem = "more than one #";
    } else {
      problem = problemWith(memberPart, false);
    }
  }
  if (!problem.empty()) return std::nullopt;

  KeepPattern pattern;
  pattern.original = std::string(text);
  pattern.classGlob = std::string(classPart);
  for (char& c : pattern.classGlob)
    if (c == '.') c = '/';
  if (hash != std::string_view::npos) {
    pattern.hasMember = true;
    pattern.memberGlob = std::string(text.substr(hash + 1));
  }
  return pattern;
}

bool KeepPattern::matchesClass(std::string_view internalName) const { return globMatches(classGlob, internalName); }

bool KeepPattern::matchesMember(std::string_view name) const { return !hasMember || globMatches(memberGlob, name); }

std::vector<const KeepPattern*> applyKeepPatterns(const CursorList& classes, const std::vector<KeepPattern>& patterns) {
  std::vector<const KeepPattern*> unmatched;
  for (const KeepPattern& pattern : patterns) {
    bool matched = false;
    for (ClassFile* c : elementsOf<ClassFile>(classes)) {
      if (c->isModule || !pattern.matchesClass(c->className())) continue;
      if (!pattern.namesMember()) matched = true;
      for (Member* field : elementsOf<Member>(c->fields))
        if (pattern.matchesMember(field->name->text())) {
          keepMember(*field, KeepReason::Pattern, pattern.text());
          matched = true;
        }
      for (Member* method : elementsOf<Member>(c->methods))
        if (pattern.matchesMember(method->name->text()) && !isInitialiser(*method)) {
          keepName(method->name, pinsMethods, KeepReason::Pattern, pattern.text());
          matched = true;
        }
    }
    if (!matched) unmatched.push_back(&pattern);
  }
  return unmatched;
}
