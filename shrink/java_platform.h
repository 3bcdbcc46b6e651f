// What the tool knows about the Java platform's own classes, which a run
// over a program does not load: which classes are the platform's, which of
// them a program may extend without becoming serializable, and which of its
// interfaces make an implementing class serializable. The facts come from a
// table generated from a JDK (tools/make_java_platform_table.sh); a name the
// table does not know is treated the safe way by each question.
#ifndef PARVELA_SHRINK_JAVA_PLATFORM_H
#define PARVELA_SHRINK_JAVA_PLATFORM_H

#include <string_view>

// Whether the class (internal name) belongs to one of the platform's
// packages. Array types and names without a package are not the platform's.
bool isJavaPlatformClass(std::string_view className);

// True only for a platform class known not to be serializable through any
// of its supertypes; false for every other name.
bool isKnownNonSerializable(std::string_view className);

// Whether implementing the interface may make a class serializable: false
// only for a platform interface known not to extend java.io.Serializable.
bool mayMakeSerializable(std::string_view interfaceName);

#endif
