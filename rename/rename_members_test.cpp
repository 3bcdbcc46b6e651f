#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "classfile/listing.h"
#include "rename/name_generator.h"
#include "support/class_builder.h"
#include "support/loaded_class.h"

namespace {

class RenameTest : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    fieldNames = NameGenerator();
    methodNames = NameGenerator();
  }
  void TearDown() override {
    fieldNames = NameGenerator();
    methodNames = NameGenerator();
    ClassTest::TearDown();
  }
  // A class with private fields and methods of the given names; `references`
  // adds a Fieldref or Methodref (tag, name) through another class.
  ClassFile* loadClass(const std::string& name, const std::vector<std::string>& fields,
                       const std::vector<std::string>& methods, const std::vector<std::pair<int, std::string>>& references = {}) {
    ClassBuilder b;
    b.thisClass = b.classRef(name);
    b.superClass = b.classRef("java/lang/Object");
    const int other = b.classRef("Other");
    for (const auto& [tag, member] : references)
      b.memberRef(tag, other, b.nameAndType(b.utf8(member), b.utf8(tag == 9 ? "I" : "()V")));
    for (const std::string& field : fields) b.fields.push_back({0x0002, b.utf8(field), b.utf8("I"), {}});
    for (const std::string& method : methods) b.methods.push_back({0x0002, b.utf8(method), b.utf8("()V"), {}});
    return load(b.build(), name);
  }
  // Old name -> new name of every renamed member of the classes.
  static std::map<std::string, std::string> renames(const std::vector<ClassFile*>& classes) {
    std::map<std::string, std::string> result;
    for (ClassFile* c : classes)
      for (CursorList* list : {&c->fields, &c->methods})
        for (Member* m : elementsOf<Member>(*list))
          if (m->oldName) result[std::string(m->oldName->text())] = std::string(m->name->text());
    return result;
  }
};

// One generated name serves a text that names only fields and a text that
// names only methods; a text that names both kinds anywhere gets a name of
// its own, and two texts of one kind never share.
TEST_F(RenameTest, FieldAndMethodTextsShareGeneratedNames) {
  ClassFile* a = loadClass("A", {"count", "total"}, {"compute", "render"});
  // "mixed" is a field here and a method in B; "other" is a method name
  // that C also uses as a field through a reference.
  ClassFile* b = loadClass("B", {"mixed"}, {"update"});
  ClassFile* c = loadClass("C", {}, {"mixed", "other"}, {{9, "other"}});
  std::vector<ClassFile*> classes = {a, b, c};
  for (ClassFile* each : classes) each->renameMembers(Listing());
  const auto names = renames(classes);
  ASSERT_EQ(names.size(), 7u);
  const std::string first = "\xC3\x80", second = "\xC3\x81";
  EXPECT_EQ(names.at("count"), first);
  EXPECT_EQ(names.at("compute"), first);
  EXPECT_EQ(names.at("total"), second);
  EXPECT_EQ(names.at("render"), second);
  // B: "mixed" may not share; "update" takes the next name free for methods.
  std::map<std::string, int> uses;
  for (const auto& [before, after] : names) ++uses[after];
  EXPECT_EQ(uses.at(names.at("mixed")), 1) << "a text naming both kinds shares its name";
  EXPECT_EQ(uses.at(names.at("other")), 1) << "a text named as a field by a reference shares its name";
  for (const auto& [name, count] : uses) EXPECT_LE(count, 2) << name;
}

}  // namespace
