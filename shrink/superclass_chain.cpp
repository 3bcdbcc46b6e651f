// Superclass chains among the loaded classes must end: the walks of the
// removal, serialization and renaming steps follow them without a limit of
// their own.
#include "shrink/superclass_chain.h"

#include <string>

#include "classfile/class_file.h"
#include "classfile/class_hierarchy.h"
#include "classfile/fatal.h"

void checkSuperclassChains(const CursorList& classes) {
  const int limit = classes.count;
  for (ClassFile* start : elementsOf<ClassFile>(classes)) {
    int steps = 0;
    for (ClassFile* c : loadedSuperclasses(*start)) {
      if (++steps > limit) {
        // After more steps than there are classes the walk is inside the loop.
        fatal("superclass chain loops through class " + std::string(c->className()) + ": " + c->fileName());
      }
    }
  }
}
