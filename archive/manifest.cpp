#include "archive/manifest.h"

#include <string>

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Checks one header of the main section, its continuation lines joined.
bool isMultiReleaseHeader(const std::string& header) {
  const size_t colon = header.find(": ");
  return colon != std::string::npos && equalsIgnoringCase(std::string_view(header).substr(0, colon), "Multi-Release") &&
         equalsIgnoringCase(std::string_view(header).substr(colon + 2), "true");
}

}  // namespace

bool declaresMultiRelease(std::string_view manifest) {
  // Lines end in CR LF, LF or CR; a line starting with a space continues
  // the header before it; the main section ends at the first empty line.
  std::string header;
  size_t at = 0;
  while (at < manifest.size()) {
    size_t end = at;
    while (end < manifest.size() && manifest[end] != '\r' && manifest[end] != '\n') ++end;
    const std::string_view line = manifest.substr(at, end - at);
    at = end;
    if (at < manifest.size() && manifest[at] == '\r') ++at;
    if (at < manifest.size() && manifest[at] == '\n') ++at;
    if (line.empty()) break;
    if (line[0] == ' ') {
      header.append(line.substr(1));
      continue;
    }
    if (isMultiReleaseHeader(header)) return true;
    header.assign(line);
  }
  return isMultiReleaseHeader(header);
}
