/*
 * Gathers the loaded superinterfaces of a class depth first, in declaration order, skipping those
 * not loaded.
 */
#include "classfile/class_hierarchy.h"

#include <algorithm>

#include "classfile/name_table.h"

namespace {
void collect(const ClassFile& c, std::vector<ClassFile*>& found) {
  for (const ConstantEntry* entry : c.interfaces) {
    ClassFile* loaded = entry->first()->nameRecord()->definingClass;
    // Skipping one already found ends circular interface chains and keeps each once.
    if (loaded == nullptr || std::find(found.begin(), found.end(), loaded) != found.end()) continue;
    found.push_back(loaded);
    collect(*loaded, found);
  }
}
}  // namespace

std::vector<ClassFile*> loadedSuperinterfaces(const ClassFile& start) {
  std::vector<ClassFile*> found;
  collect(start, found);
  return found;
}
