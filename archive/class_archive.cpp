#include "archive/class_archive.h"

#include "archive/byte_source.h"
#include "archive/entry_codec.h"
#include "archive/manifest.h"
#include "archive/zip_layout.h"

namespace {

constexpr std::string_view versionsPrefix = "META-INF/versions/";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (lower(text[i]) != lower(prefix[i])) return false;
  return true;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && startsWithIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view lastComponent(std::string_view name) {
  const size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// A file directly in META-INF/, where the runtime looks for the manifest
// and the signature files, naming them without regard to case.
bool isMetaFile(std::string_view name) {
  return startsWithIgnoringCase(name, "META-INF/") && name.find('/', 9) == std::string_view::npos;
}

}  // namespace

bool isClassEntryName(std::string_view name) {
  return lastComponent(name).size() > 6 && endsWithIgnoringCase(name, ".class") && !name.starts_with(versionsPrefix);
}

std::string ClassArchive::entryPath(size_t entry) const {
  return path + "!/" + std::string(directory.name(directory.entries[entry]));
}

std::string readEntry(ByteSource& source, const ClassArchive& archive, size_t entry, EntryInflater& inflater,
                      std::unique_ptr<uint8_t[]>& bytes) {
  const ZipEntry& e = archive.directory.entries[entry];
  // Not kept per thread: mingw-w64's runtime may run a thread_local's
  // destructor over memory it has already let go of.
  std::vector<uint8_t> stored(static_cast<size_t>(e.compressedSize));
  if (!source.readAt(e.dataOffset, stored.data(), stored.size())) return "Could not read " + archive.path;
  const std::string problem = inflater.inflate(e.method, stored.data(), stored.size(), e.size, e.crc, bytes);
  if (!problem.empty()) return "Malformed archive (" + problem + "): " + archive.entryPath(entry);
  return "";
}

std::string readClassArchive(ByteSource& source, const std::string& path, ClassArchive& archive,
                             EntryInflater& inflater) {
  archive.path = path;
  archive.classEntries.clear();
  archive.leftUnchanged = false;
  const std::string problem = readZipDirectory(source, path, archive.directory);
  if (!problem.empty()) return problem;
  const ZipDirectory& d = archive.directory;

  bool signatureFile = false;
  bool signatureBlock = false;
  bool versionedClasses = false;
  size_t manifest = d.entries.size();
  for (size_t i = 0; i < d.entries.size(); ++i) {
    const std::string_view name = d.name(d.entries[i]);
    if (isMetaFile(name)) {
      if (endsWithIgnoringCase(name, ".SF")) signatureFile = true;
      if (endsWithIgnoringCase(name, ".RSA") || endsWithIgnoringCase(name, ".DSA") || endsWithIgnoringCase(name, ".EC"))
        signatureBlock = true;
      if (endsWithIgnoringCase(name, "/MANIFEST.MF")) manifest = i;
    }
    if (name.starts_with(versionsPrefix) && endsWithIgnoringCase(name, ".class") &&
        lastComponent(name) != "module-info.class")
      versionedClasses = true;
  }
  if (signatureFile && signatureBlock) return "Signed archive (processing would invalidate its signature): " + path;

  if (versionedClasses && manifest < d.entries.size()) {
    std::unique_ptr<uint8_t[]> bytes;
    const std::string unreadable = readEntry(source, archive, manifest, inflater, bytes);
    if (!unreadable.empty()) return unreadable;
    const size_t size = static_cast<size_t>(d.entries[manifest].size);
    if (declaresMultiRelease(std::string_view(reinterpret_cast<const char*>(bytes.get()), size))) {
      archive.leftUnchanged = true;
      return "";
    }
  }

  for (size_t i : d.dataOrder)
    if (isClassEntryName(d.name(d.entries[i]))) archive.classEntries.push_back(i);
  return "";
}
