// In final mode protected members may be removed and renamed, which is only
// sound when every class that could call them is loaded. A protected method
// of a class whose superclass chain leaves the loaded classes (other than at
// java/lang/Object) may override a method of that library class and be
// called by it; finalize and clone override Object's own protected methods.
// Such methods keep their place and their name.
#include "classfile/class_file.h"
#include "classfile/class_hierarchy.h"
#include "classfile/keep_rules.h"

namespace {
// The first superclass that is not loaded, when it is not java/lang/Object;
// otherwise null.
const ConstantEntry* libraryClassExtended(const ClassFile& start) {
  // The topmost loaded class of the chain names the first one not loaded.
  const ClassFile* top = &start;
  for (const ClassFile* c : loadedSuperclasses(start)) top = c;
  if (top->superClass == nullptr || top->superClass->first()->equalsText("java/lang/Object")) return nullptr;
  return top->superClass;
}

bool overridesObjectMethod(const Member* method) {
  return (method->name->equalsText("finalize") && method->descriptor->equalsText("()V")) ||
         (method->name->equalsText("clone") && method->descriptor->equalsText("()Ljava/lang/Object;"));
}
}  // namespace

void ClassFile::pinLibraryOverrides() {
  if (!finalMode) return;  // outside final mode protected members are kept anyway
  const ConstantEntry* library = libraryClassExtended(*this);
  for (Member* method : elementsOf<Member>(methods)) {
    if (!(method->accessFlags & AccProtected)) continue;
    if (library != nullptr || overridesObjectMethod(method)) {
      method->libraryOverride = true;
      pinName(method->name, pinsMethods, KeepReason::LibraryOverride,
              library != nullptr ? library->first()->text() : "java/lang/Object");
    }
  }
}
