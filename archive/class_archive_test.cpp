// Which entries of an archive are loaded as classes, and which archives are
// refused or left as they are.
#include "archive/class_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/byte_source.h"
#include "archive/entry_codec.h"
#include "support/zip_builder.h"

namespace {

const char* const multiRelease = "Manifest-Version: 1.0\r\nMulti-Release: true\r\n\r\n";
const char* const plainManifest = "Manifest-Version: 1.0\r\n\r\n";

struct Case {
  const char* label;
  std::vector<std::pair<std::string, std::string>> entries;  // name, contents
  // The names of the class entries, in the order of their data, or the
  // start of the error.
  std::vector<std::string> classes;
  bool leftUnchanged = false;
  std::string error;
};

TEST(ClassArchive, ClassEntriesRefusalsAndMultiRelease) {
  const Case cases[] = {
      {"classes in any case; resources, directories and nested archives are not",
       {{"META-INF/MANIFEST.MF", plainManifest}, {"a/", ""}, {"a/B.class", "x"}, {"a/C.CLASS", "x"},
        {"a/notes.txt", "x"}, {"lib/inner.jar", "x"}, {"a/.class", "x"}, {"module-info.class", "x"}},
       {"a/B.class", "a/C.CLASS", "module-info.class"}, false, ""},
      {"versioned classes of an archive that is not multi-release are resources",
       {{"META-INF/MANIFEST.MF", plainManifest}, {"a/B.class", "x"}, {"META-INF/versions/11/a/B.class", "x"}},
       {"a/B.class"}, false, ""},
      {"a multi-release archive whose versions hold only module descriptors is processed",
       {{"META-INF/MANIFEST.MF", multiRelease}, {"a/B.class", "x"}, {"META-INF/versions/9/module-info.class", "x"}},
       {"a/B.class"}, false, ""},
      {"a multi-release archive with versioned classes is left as it is",
       {{"META-INF/MANIFEST.MF", multiRelease}, {"a/B.class", "x"}, {"META-INF/versions/11/a/B.class", "x"}},
       {},
       true, ""},
      {"a signature file without its block is no signature",
       {{"META-INF/MANIFEST.MF", plainManifest}, {"META-INF/A.SF", "x"}, {"a/B.class", "x"}},
       {"a/B.class"}, false, ""},
      {"signed", {{"META-INF/A.SF", "x"}, {"META-INF/A.RSA", "x"}, {"a/B.class", "x"}}, {}, false, "Signed archive"},
      {"signed, names in lower case",
       {{"meta-inf/a.sf", "x"}, {"meta-inf/a.ec", "x"}, {"a/B.class", "x"}},
       {},
       false,
       "Signed archive"},
      {"a block in a subdirectory of META-INF is no signature",
       {{"META-INF/A.SF", "x"}, {"META-INF/keys/A.DSA", "x"}, {"a/B.class", "x"}},
       {"a/B.class"}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ZipBuilder builder;
    for (const auto& [name, text] : c.entries) builder.add(name, text);
    const std::vector<uint8_t> bytes = builder.build();
    MemorySource source(bytes.data(), bytes.size());
    ClassArchive archive;
    EntryInflater inflater;
    const std::string problem = readClassArchive(source, "t.jar", archive, inflater);
    if (!c.error.empty()) {
      EXPECT_EQ(problem.rfind(c.error, 0), 0u) << problem;
      continue;
    }
    ASSERT_EQ(problem, "");
    EXPECT_EQ(archive.leftUnchanged, c.leftUnchanged);
    std::vector<std::string> classes;
    for (size_t entry : archive.classEntries) classes.emplace_back(archive.directory.name(archive.directory.entries[entry]));
    EXPECT_EQ(classes, c.classes);
  }
}

}  // namespace
