// Counting and renumbering the pool references that kept attribute bodies
// hold, through the one walk per layout (attribute_layout.h).
//
// A reference counts once on the entry it names; a member reference used
// through another class's entry counts on the member's name as well, since
// that keeps members of the name from being removed.
#include "classfile/attribute_layout.h"
#include "classfile/class_file.h"
#include "classfile/name_table.h"

namespace {

int indexAt(const uint8_t* at, int width) { return width == 1 ? at[0] : getU2(at); }

class Counting : public PoolIndexVisitor {
 public:
  Counting(ClassFile& owner, int delta) : owner(owner), delta(delta) {}
  void index(uint8_t* at, int width, uint32_t, const char*, IndexRole) override {
    owner.countReference(indexAt(at, width), delta);
  }

 private:
  ClassFile& owner;
  int delta;
};

class Renumbering : public PoolIndexVisitor {
 public:
  explicit Renumbering(const ClassFile& owner) : owner(owner) {}
  void index(uint8_t* at, int width, uint32_t, const char*, IndexRole) override {
    const int newIndex = owner.constants.at(indexAt(at, width))->newIndex;
    if (width == 1) {
      // The entry an ldc names was read, so its new index is no larger than
      // the old one and still fits the byte.
      at[0] = static_cast<uint8_t>(newIndex);
    } else {
      putU2(at, newIndex);
    }
  }

 private:
  const ClassFile& owner;
};

}  // namespace

void ClassFile::countReference(int index, int delta) {
  ConstantEntry* entry = constants.at(index);
  entry->addRef(delta);
  if (isMemberRef(entry->tag) && entry->crossClassUse()) entry->memberName()->nameRecord()->useCount += delta;
}

void ClassFile::countAttribute(Attribute& attribute, int delta) {
  attribute.name->addRef(delta);
  Counting counting(*this, delta);
  LayoutWalk walk(*this, attribute.body, attribute.length, counting);
  walkAttribute(attribute.kind, walk);
}

void ClassFile::remapAttribute(Attribute& attribute) {
  Renumbering renumbering(*this);
  LayoutWalk walk(*this, attribute.body, attribute.length, renumbering);
  walkAttribute(attribute.kind, walk);
}
