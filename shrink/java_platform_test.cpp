/*
 * Checks the platform lookups against the generated table. The three lists must be strictly
 * ascending, which the binary searches need. Then each of the three questions is asked of platform
 * classes and interfaces, library classes, an unpackaged name, an array and the empty name.
 */
#include "shrink/java_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "shrink/java_platform_table.inc"

namespace {

// The lookups search the generated lists by halves.
TEST(JavaPlatform, GeneratedListsAreSortedAndUnique) {
  // adjacent_find with greater_equal stops at the first pair whose left element is not smaller
  // than the right; reaching the end means every element is below the next, so the list is sorted
  // and has no duplicates.
  auto strictlySorted = [](auto begin, auto end) { return std::adjacent_find(begin, end, std::greater_equal<>()) == end; };
  EXPECT_TRUE(strictlySorted(std::begin(javaPlatformPackages), std::end(javaPlatformPackages)));
  EXPECT_TRUE(strictlySorted(std::begin(nonSerializableJavaClasses), std::end(nonSerializableJavaClasses)));
  EXPECT_TRUE(strictlySorted(std::begin(serializableJavaInterfaces), std::end(serializableJavaInterfaces)));
}

TEST(JavaPlatform, AnswersForKnownAndUnknownNames) {
  struct Case {
    std::string_view name;
    bool platform;
    bool knownNonSerializable;
    bool mayMakeSerializable;  // asked of interfaces; classes of the platform are not in its list
  };
  // Only java/security/Key of the platform names may make a class serializable. Every name outside
  // the platform's packages answers true to that and false to the other two, the array and the
  // empty name included.
  const Case cases[] = {
      {"java/lang/Object", true, true, false},
      {"java/util/AbstractMap", true, true, false},
      {"java/lang/Thread", true, true, false},
      {"java/util/HashMap", true, false, false},  // serializable
      {"java/lang/RuntimeException", true, false, false},
      {"java/lang/Runnable", true, false, false},
      {"java/security/Key", true, false, true},  // extends Serializable
      {"java/util/Map$Entry", true, false, false},
      {"jdk/internal/misc/Unsafe", true, false, false},
      {"javax/persistence/Entity", false, false, true},  // a library's, not the platform's
      {"com/google/gson/Gson", false, false, true},
      {"Unpackaged", false, false, true},
      {"[Ljava/lang/Object;", false, false, true},
      {"", false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isJavaPlatformClass(c.name), c.platform) << c.name;
    EXPECT_EQ(isKnownNonSerializable(c.name), c.knownNonSerializable) << c.name;
    EXPECT_EQ(mayMakeSerializable(c.name), c.mayMakeSerializable) << c.name;
  }
}

}  // namespace
