// Which manifests declare a multi-release archive, as the runtime reads them.
#include "archive/manifest.h"

#include <gtest/gtest.h>

namespace {

TEST(Manifest, MultiReleaseOnlyInTheMainSectionAndOnlyTrue) {
  const struct {
    const char* manifest;
    bool multiRelease;
  } cases[] = {
      {"Manifest-Version: 1.0\r\nMulti-Release: true\r\n\r\n", true},
      {"Manifest-Version: 1.0\nmulti-release: TRUE\n", true},
      {"Manifest-Version: 1.0\rMulti-Release: true", true},
      // A header continued on the next line, here in the middle of its name.
      {"Manifest-Version: 1.0\r\nMulti-Rel\r\n ease: true\r\n", true},
      {"Manifest-Version: 1.0\r\nMulti-Release: false\r\n", false},
      {"Manifest-Version: 1.0\r\nMulti-Release: true \r\n", false},
      {"Manifest-Version: 1.0\r\nX-Multi-Release: true\r\n", false},
      // An entry's section, after the empty line, is not the main section.
      {"Manifest-Version: 1.0\r\n\r\nName: a/B.class\r\nMulti-Release: true\r\n", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(declaresMultiRelease(c.manifest), c.multiRelease) << c.manifest;
}

}  // namespace
