/*
 * Writes and reads the text of commit journals and computes the size-and-CRC fingerprints they
 * record. formatJournal escapes each path, writes the primary line, the other journals and the
 * file lines in that order, then closes with an end line holding the CRC-32 of everything before
 * it. parseJournal undoes this and rejects any text that formatJournal could not have produced. It
 * then checks that CRC and accepts nothing after the end line but the committed mark or a leading
 * part of it. Fingerprint::add runs zlib's crc32 over the bytes in chunks.
 */
#include "writer/commit_journal.h"

#include <zlib.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Compared byte for byte at the start of every journal parsed.
const char* const header = "parvela commit journal 1\n";

// Backslash is escaped as well, so every output decodes to exactly one input. Tabs and newlines
// inside a path cannot split fields or lines: "a<TAB>b" becomes "a\tb".
void escapeInto(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

// A lone trailing backslash or an unknown escape returns false, which makes parseJournal reject
// the whole journal.
bool unescape(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

// Always returns at least one field, an empty line giving one empty string, so fields[0] is safe
// in parseJournal; adjacent tabs give empty fields.
std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// A decimal or hexadecimal number that is the whole field and fits.
bool parseNumber(const std::string& field, int base, uint64_t limit, uint64_t& value) {
  // Twenty characters is the length of UINT64_MAX in decimal. Signs, spaces and uppercase hex
  // digits are rejected.
  if (field.empty() || field.size() > 20) return false;
  value = 0;
  for (char c : field) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return false;
    // Ensures value * base + digit <= limit without overflowing: with limit UINT32_MAX and base
    // 16, "ffffffff" fits but a ninth digit fails.
    if (value > (limit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) return false;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  return true;
}

// Lowercase and zero-padded to eight digits, the only CRC form the parser accepts.
std::string hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08" PRIx32, value);
  return text;
}

// The CRC must be exactly eight digits, so only the text formatJournal writes is accepted.
bool parseFingerprint(const std::string& size, const std::string& crc, Fingerprint& fingerprint) {
  uint64_t crcValue = 0;
  if (!parseNumber(size, 10, UINT64_MAX, fingerprint.size) || crc.size() != 8 ||
      !parseNumber(crc, 16, UINT32_MAX, crcValue))
    return false;
  fingerprint.crc = static_cast<uint32_t>(crcValue);
  return true;
}

}  // namespace

const char* const committedMark = "committed\n";

// The crc carries on from its current value, so several calls give the CRC of all the bytes
// together; a default Fingerprint starts at zlib's initial value 0.
void Fingerprint::add(const uint8_t* bytes, size_t count) {
  size += count;
  // zlib's crc32 takes at most 4 GB at a time (its length is a uInt).
  while (count > 0) {
    // Chunks of 1 GiB stay well within uInt.
    const uInt chunk = count > (1u << 30) ? (1u << 30) : static_cast<uInt>(count);
    crc = static_cast<uint32_t>(::crc32(crc, bytes, chunk));
    bytes += chunk;
    count -= chunk;
  }
}

Fingerprint fingerprintOf(const uint8_t* bytes, size_t count) {
  Fingerprint fingerprint;
  fingerprint.add(bytes, count);
  return fingerprint;
}

std::string formatJournal(const Journal& journal) {
  std::string text = header;
  text += "primary\t";
  escapeInto(text, journal.primary);
  text += '\n';
  for (const std::string& other : journal.others) {
    text += "journal\t";
    escapeInto(text, other);
    text += '\n';
  }
  for (const JournalFile& file : journal.files) {
    text += "file\t" + std::to_string(file.original.size) + '\t' + hex8(file.original.crc) + '\t' +
            std::to_string(file.replacement.size) + '\t' + hex8(file.replacement.crc) + '\t';
    escapeInto(text, file.target);
    text += '\t';
    escapeInto(text, file.staged);
    text += '\n';
  }
  // The CRC covers the header and every line up to and including the newline before "end".
  const uint32_t crc = fingerprintOf(reinterpret_cast<const uint8_t*>(text.data()), text.size()).crc;
  text += "end\t" + hex8(crc) + '\n';
  return text;
}

bool parseJournal(const std::string& text, Journal& journal, std::string& problem) {
  journal = Journal();
  // Preset so that every false return carries the reason; cleared only on success.
  problem = "it is cut short or damaged";
  if (text.compare(0, std::strlen(header), header) != 0) return false;
  size_t position = std::strlen(header);
  bool sawPrimary = false;
  for (;;) {
    const size_t newline = text.find('\n', position);
    // A last line without its newline fails, so a journal cut short mid-line is rejected.
    if (newline == std::string::npos) return false;
    const std::string line = text.substr(position, newline - position);
    const size_t lineStart = position;
    position = newline + 1;
    const std::vector<std::string> fields = splitFields(line);
    const std::string& kind = fields[0];
    if (kind == "end") {
      uint64_t crc = 0;
      if (fields.size() != 2 || fields[1].size() != 8 || !parseNumber(fields[1], 16, UINT32_MAX, crc)) return false;
      // lineStart is where the end line begins, so this hashes exactly the span formatJournal
      // hashed.
      if (fingerprintOf(reinterpret_cast<const uint8_t*>(text.data()), lineStart).crc != crc) return false;
      break;
    }
    // The primary line must come first and only once; journal and file lines are accepted only
    // after it. A second primary, an unknown kind or a wrong field count rejects the text.
    if (kind == "primary" && fields.size() == 2 && !sawPrimary) {
      if (!unescape(fields[1], journal.primary) || journal.primary.empty()) return false;
      sawPrimary = true;
    } else if (kind == "journal" && fields.size() == 2 && sawPrimary) {
      std::string other;
      if (!unescape(fields[1], other) || other.empty()) return false;
      journal.others.push_back(std::move(other));
    } else if (kind == "file" && fields.size() == 7 && sawPrimary) {
      JournalFile file;
      if (!parseFingerprint(fields[1], fields[2], file.original) ||
          !parseFingerprint(fields[3], fields[4], file.replacement) || !unescape(fields[5], file.target) ||
          !unescape(fields[6], file.staged) || file.target.empty() || file.staged.empty())
        return false;
      journal.files.push_back(std::move(file));
    } else {
      return false;
    }
  }
  if (!sawPrimary) return false;
  // After the end: nothing, the mark, or the beginning of the mark that a
  // crash cut short.
  const std::string rest = text.substr(position);
  const std::string mark = committedMark;
  if (rest == mark) {
    journal.committed = true;
  } else if (rest.size() >= mark.size() || mark.compare(0, rest.size(), rest) != 0) {
    return false;
  }
  problem.clear();
  return true;
}
