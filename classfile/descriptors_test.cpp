/*
 * Checks the descriptor and signature readers against tables of inputs, including malformed and
 * deeply nested text, which must end with empty or partial results.
 */
#include "classfile/descriptors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(Descriptors, FieldTypesAndTheirSlots) {
  struct Case {
    const char* descriptor;
    const char* className;
    int slots;
    bool isArray;
    size_t length;  // 0: malformed
  };
  const Case cases[] = {
      {"I", "", 1, false, 1},
      {"J", "", 2, false, 1},
      {"D", "", 2, false, 1},
      {"[J", "", 1, true, 2},
      {"Lp/Book;", "p/Book", 1, false, 8},
      {"[[Lp/Book;Z", "p/Book", 1, true, 10},
      {"V", "", 0, false, 1},
      {"Lp/Book", "", 1, false, 0},
      {"[", "", 1, true, 0},
      {"[V", "", 1, true, 0},
      {"Q", "", 1, false, 0},
      {"", "", 1, false, 0},
  };
  for (const Case& c : cases) {
    // Starts at 99 so that a malformed case proves the function writes 0 rather than leaving the
    // value alone.
    size_t length = 99;
    const DescribedType type = describedType(c.descriptor, length);
    EXPECT_EQ(length, c.length) << c.descriptor;
    // The other fields of a malformed result are not specified, so only the length is checked.
    if (length == 0) continue;
    EXPECT_EQ(type.className, c.className) << c.descriptor;
    EXPECT_EQ(type.slots, c.slots) << c.descriptor;
    EXPECT_EQ(type.isArray, c.isArray) << c.descriptor;
  }
}

TEST(Descriptors, MethodParametersAndResult) {
  std::vector<DescribedType> parameters;
  ASSERT_TRUE(methodParameters("(IJLp/X;[Ljava/lang/String;D)Lp/Y;", parameters));
  ASSERT_EQ(parameters.size(), 5u);
  const int slots[] = {1, 2, 1, 1, 2};
  const char* classes[] = {"", "", "p/X", "java/lang/String", ""};
  for (size_t i = 0; i < parameters.size(); ++i) {
    EXPECT_EQ(parameters[i].slots, slots[i]) << i;
    EXPECT_EQ(parameters[i].className, classes[i]) << i;
  }
  EXPECT_TRUE(parameters[3].isArray);
  EXPECT_EQ(methodReturnType("(IJ)Lp/Y;").className, "p/Y");
  EXPECT_EQ(methodReturnType("()V").slots, 0);
  EXPECT_EQ(methodReturnType("()J").slots, 2);

  // "I)V" lacks the '(', "(I" lacks the ')', "(V)V" has a void parameter, "(Lp/X)V" has a class
  // name without ';', and "(Q)V" uses an unknown letter.
  for (const char* malformed : {"", "I)V", "(I", "(V)V", "(Lp/X)V", "(Q)V"})
    EXPECT_FALSE(methodParameters(malformed, parameters)) << malformed;
  // With no ')', the result is the same as for void.
  EXPECT_EQ(methodReturnType("(I").slots, 0);
}

TEST(Descriptors, ClassesAFieldSignatureNames) {
  struct Case {
    const char* signature;
    Names names;
  };
  // Names are expected in the order their ';' is read, so arguments come before the class that
  // holds them, and type variables name nothing.
  const Case cases[] = {
      {"Ljava/util/Map<Ljava/lang/String;Ljava/util/List<Lp/Book;>;>;",
       {"java/lang/String", "p/Book", "java/util/List", "java/util/Map"}},
      {"Lp/Outer<TT;>.Inner<Lp/X;>;", {"p/X", "p/Outer$Inner"}},
      {"Ljava/util/List<+Lp/X;>;", {"p/X", "java/util/List"}},
      {"Ljava/util/List<-[Lp/X;>;", {"p/X", "java/util/List"}},
      {"Ljava/util/List<*>;", {"java/util/List"}},
      {"[Lp/X;", {"p/X"}},
      {"TT;", {}},
      {"I", {}},
      // Malformed: what stands before the fault.
      {"Ljava/util/List<Lp/X;", {"p/X"}},
      {"Ljava/util/List<Lp/X;>", {"p/X"}},
      {"L", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(classesInFieldSignature(c.signature), c.names) << c.signature;
}

TEST(Descriptors, TypeArgumentsOfTheSuperclass) {
  struct Case {
    const char* signature;
    Names names;
  };
  // Type variables such as TT; and the bounds of type parameters are not recorded, and only the
  // superclass's arguments count.
  const Case cases[] = {
      {"Lcom/lib/Token<Ljava/util/List<Lp/Book;>;>;", {"p/Book", "java/util/List"}},
      {"<T:Ljava/lang/Object;>Lcom/lib/Base<TT;Lp/X;>;Ljava/io/Serializable;", {"p/X"}},
      {"<K::Ljava/lang/Comparable<TK;>;V:Ljava/lang/Object;>Lcom/lib/Base<Lp/X;>;", {"p/X"}},
      {"Lcom/lib/Base;Lp/Marker<Lp/Y;>;", {}},  // an interface's arguments are not the superclass's
      {"Lcom/lib/Token<Lp/X;", {}},
      {"<T", {}},
      {"", {}},
  };
  // A malformed signature yields no names at all, whereas classesInFieldSignature keeps what came
  // before the fault.
  for (const Case& c : cases) EXPECT_EQ(superclassTypeArguments(c.signature), c.names) << c.signature;
}

// Hostile nesting ends quietly.
TEST(Descriptors, DeepNestingStops) {
  std::string signature;
  // Ten thousand levels is far past the reader's maxDepth of 64.
  for (int i = 0; i < 10000; ++i) signature += "Ljava/util/List<";
  EXPECT_TRUE(classesInFieldSignature(signature).empty());
  EXPECT_TRUE(superclassTypeArguments(signature).empty());
  size_t length = 0;
  // Only '[' characters with no element type after them, so the length is 0.
  describedType(std::string(100000, '['), length);
  EXPECT_EQ(length, 0u);
}

}  // namespace
