#include "classfile/class_file.h"

#include "classfile/name_table.h"

ClassFile::ClassFile(bool finalMode, bool keepsReflectionData)
    : keepMask(finalMode ? AccPublic : AccPublic | AccProtected),
      finalMode(finalMode),
      keepsReflectionData(keepsReflectionData) {}

ClassFile::~ClassFile() {
  for (CursorList* list : {&fields, &methods, &attributes}) {
    ListElement* element = list->head();
    for (int i = 0; i < list->count; ++i) {
      ListElement* following = element->next;
      delete element;
      element = following;
    }
    list->clear();
  }
}

Member::~Member() {
  ListElement* element = attributes.head();
  for (int i = 0; i < attributes.count; ++i) {
    ListElement* following = element->next;
    delete element;
    element = following;
  }
}

ClassFile* ClassFile::loadedSuperclass() const {
  if (superClass == nullptr) return nullptr;
  return superClass->first()->nameRecord()->definingClass;
}
