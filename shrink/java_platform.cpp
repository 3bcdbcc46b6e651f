/*
 * Answers each platform question with a binary search in one of the generated table's sorted
 * lists; the package question first cuts the class name down to its package.
 */
#include "shrink/java_platform.h"

#include <algorithm>
#include <iterator>

#include "shrink/java_platform_table.inc"

namespace {
template <size_t size>
bool contains(const std::string_view (&sorted)[size], std::string_view name) {
  return std::binary_search(std::begin(sorted), std::end(sorted), name);
}
}  // namespace

bool isJavaPlatformClass(std::string_view className) {
  const size_t slash = className.rfind('/');
  // An empty name has no '/', so front() is read only on a non-empty name; for "java/util/HashMap"
  // the package looked up is "java/util".
  if (slash == std::string_view::npos || className.front() == '[') return false;
  return contains(javaPlatformPackages, className.substr(0, slash));
}

bool isKnownNonSerializable(std::string_view className) { return contains(nonSerializableJavaClasses, className); }

bool mayMakeSerializable(std::string_view interfaceName) {
  // A name outside the platform's packages always may make a class serializable.
  if (!isJavaPlatformClass(interfaceName)) return true;
  return contains(serializableJavaInterfaces, interfaceName);
}
