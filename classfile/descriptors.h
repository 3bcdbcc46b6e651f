// Type descriptors and generic signatures: the classes they name.
//
//   field descriptor    I J ... | Lpkg/Name; | [descriptor
//   method descriptor   ( field descriptor* ) field descriptor | V
//   signature           as a descriptor, with type arguments <...>, type
//                       variables TName;, inner classes Outer<...>.Inner,
//                       and for a class: <type parameters> superclass
//                       interface*
//
// Every routine reads only inside the text it is given and stops quietly at
// anything it cannot parse: a descriptor comes from a class file, which may
// be hostile.
#ifndef PARVELA_CLASSFILE_DESCRIPTORS_H
#define PARVELA_CLASSFILE_DESCRIPTORS_H

#include <string>
#include <string_view>
#include <vector>

// One parameter (or the return type) of a method descriptor.
struct DescribedType {
  // The class of an object, or of the elements of an array of objects; empty
  // for primitives and arrays of them.
  std::string_view className;
  // Operand-stack slots: 2 for long and double, 0 for void, else 1.
  int slots = 1;
  bool isArray = false;
};

// The type a field descriptor starts with, and its length in `length`
// (0 when it is malformed).
DescribedType describedType(std::string_view descriptor, size_t& length);

// The parameters of a method descriptor, in order; false (with what was
// read so far) when it is malformed.
bool methodParameters(std::string_view descriptor, std::vector<DescribedType>& parameters);

// The return type of a method descriptor (slots 0 for void).
DescribedType methodReturnType(std::string_view descriptor);

// Every class a field signature names, type arguments included, an inner
// class of a parameterized class as Outer$Inner. What a malformed signature
// names up to the fault.
std::vector<std::string> classesInFieldSignature(std::string_view signature);

// The classes named in the type arguments of the superclass of a class
// signature: for "<T:Ljava/lang/Object;>Lcom/lib/Token<Ljava/util/List<Lp/Book;>;>;"
// java/util/List and p/Book.
std::vector<std::string> superclassTypeArguments(std::string_view classSignature);

#endif
