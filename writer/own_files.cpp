/*
 * Builds the names a run gives its staged replacements, second names and journals being written,
 * and recognizes them again from a last component alone. Each staged or journal stem ends in this
 * process's id and a dash. Six letters or digits and a suffix then complete the name.
 * isLeftoverName checks for exactly that tail with processAndRandomStart, so names made by other
 * programs do not count as leftovers.
 */
#include "writer/own_files.h"

#include <cstring>

#include "platform/directory_search.h"
#include "platform/file_replacement.h"

const char* const journalName = ".parvela-commit-journal";
const char* const stagedSuffix = ".new";
const char* const journalSuffix = ".tmp";

namespace {

const char* const marker = ".parvela-";
const char* const secondNameSuffix = ".old";
constexpr size_t randomLength = 6;

bool endsWith(const std::string& text, const char* tail) {
  const size_t length = std::strlen(tail);
  return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetterOrDigit(char c) { return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Where "<digits>-<6 letters or digits>" starts when `text` ends with it at
// `end`; npos when it does not.
size_t processAndRandomStart(const std::string& text, size_t end) {
  // end must leave room for six random characters, a dash and at least one digit (8 characters).
  // The same check keeps the subtractions below from wrapping.
  if (end > text.size() || end < randomLength + 2) return std::string::npos;
  for (size_t i = end - randomLength; i < end; ++i)
    if (!isLetterOrDigit(text[i])) return std::string::npos;
  size_t position = end - randomLength - 1;
  if (text[position] != '-') return std::string::npos;
  size_t digits = 0;
  // Digits are counted backward from the dash. At most ten are allowed, which is enough for
  // 4294967295.
  while (position > 0 && isDigit(text[position - 1])) {
    --position;
    ++digits;
  }
  return digits > 0 && digits <= 10 ? position : std::string::npos;
}

std::string processPart() {
  // Computed once and kept for the rest of the process.
  static const std::string part = std::to_string(processId()) + "-";
  return part;
}

}  // namespace

std::string directoryOf(const std::string& path) { return path.substr(0, directoryPartLength(path)); }

std::string lastComponentOf(const std::string& path) { return path.substr(directoryPartLength(path)); }

std::string stagedStem(const std::string& target) {
  return directoryOf(target) + "." + lastComponentOf(target) + marker + processPart();
}

std::string journalStem(const std::string& directory) {
  return directory + journalName + "." + processPart();
}

std::string secondNameOf(const std::string& staged) {
  // Expects staged to end in stagedSuffix and swaps it for ".old":
  // ".A.class.parvela-42-aBcDeF.new" becomes ".A.class.parvela-42-aBcDeF.old".
  return staged.substr(0, staged.size() - std::strlen(stagedSuffix)) + secondNameSuffix;
}

bool isLeftoverName(const std::string& name) {
  if (name.empty() || name[0] != '.') return false;
  if (endsWith(name, stagedSuffix) || endsWith(name, secondNameSuffix)) {
    // ".<name>.parvela-<pid>-<random>.new", with a name of at least one
    // character.
    const size_t start = processAndRandomStart(name, name.size() - 4);
    const size_t markerLength = std::strlen(marker);
    // The lower bound on start requires the leading dot and at least one character before
    // ".parvela-". In "..parvela-123-abcDEF.new", start is 10 but the bound is 11, so it is
    // refused. ".x.parvela-1-aaaaaa.new" gives 11 and is accepted.
    return start != std::string::npos && start >= markerLength + 2 &&
           name.compare(start - markerLength, markerLength, marker) == 0;
  }
  if (endsWith(name, journalSuffix)) {
    const std::string stem = std::string(journalName) + ".";
    // The process number must begin right after ".parvela-commit-journal.". Since the digit scan
    // stops at the first non-digit, ".x77" yields a start past the stem and is refused.
    return name.compare(0, stem.size(), stem) == 0 &&
           processAndRandomStart(name, name.size() - std::strlen(journalSuffix)) == stem.size();
  }
  return false;
}
