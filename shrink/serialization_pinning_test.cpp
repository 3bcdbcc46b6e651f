/*
 * Checks pinSerializable on classes built in memory. Each test loads helper classes and a probe
 * into the shared name table and loaded list, calls pinSerializable, then reads back
 * isSerializable and what stayed. A field counts as kept by its keptAsIs flag, found by name in
 * any loaded class; any other name counts as kept when its name record is pinned for methods and
 * still in use. Looping tests reset the name table and the loaded list first, since every load
 * adds to both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/class_builder.h"
#include "support/loaded_class.h"

namespace {

class SerializationTest : public ClassTest {
 protected:
  // Loads class `name` with the given superclass and interfaces and the
  // members the test names; returns it.
  ClassFile* loadClass(const std::string& name, const std::string& superclass,
                       const std::vector<std::string>& interfaces, int classFlags = 0x0020,
                       const std::vector<std::pair<int, std::string>>& fields = {},
                       const std::vector<std::pair<int, std::string>>& methods = {}) {
    ClassBuilder b;
    // 0x0020 is ACC_SUPER; the tests pass 0x0600 (interface, abstract) for interfaces and 0x0030
    // (super, final) for the probe.
    b.accessFlags = classFlags;
    b.thisClass = b.classRef(name);
    b.superClass = b.classRef(superclass);
    for (const std::string& i : interfaces) b.interfaces.push_back(b.classRef(i));
    // Every field is an int except serialVersionUID, which gets the long descriptor J, so a static
    // final one (flags 0x001A) is a serialVersionUID the runtime uses.
    for (const auto& [flags, field] : fields) b.fields.push_back({flags, b.utf8(field), b.utf8(field == "serialVersionUID" ? "J" : "I"), {}});
    for (const auto& [flags, method] : methods) b.methods.push_back({flags, b.utf8(method), b.utf8("()Ljava/lang/Object;"), {}});
    return load(b.build(), name);
  }
  // A field keeps its own name and place; a method keeps its name in every
  // class.
  bool kept(const char* name) {
    // Fields are searched first, so a field and a method sharing a name are judged by the field.
    for (const auto& c : loaded)
      for (Member* field : elementsOf<Member>(c->fields))
        if (field->name->equalsText(name)) return field->keptAsIs;
    const NameRecord* record = nameTable.lookup(name, false);
    return (record->pinned & pinsMethods) && record->useCount > 0;
  }
};

// Which classes are serializable: through what they name, what their loaded
// supertypes name, and what cannot be seen.
TEST_F(SerializationTest, SerializableThroughLoadedAndUnseenSupertypes) {
  struct Case {
    const char* what;
    std::string superclass;
    std::vector<std::string> interfaces;
    bool serializable;
  };
  // Several rows rest on the helpers below. p/Plain only extends java/lang/Comparable, so it adds
  // nothing. An enum stays unserializable even with Serializable listed, because the Enum
  // superclass returns before any interface is checked.
  const std::vector<Case> cases = {
      {"names Serializable", "java/lang/Object", {"java/io/Serializable"}, true},
      {"names Externalizable", "java/lang/Object", {"java/io/Externalizable"}, true},
      {"loaded interface extending Serializable", "java/lang/Object", {"p/Persistent"}, true},
      {"loaded interface extending a loaded plain interface", "java/lang/Object", {"p/Plain"}, false},
      {"platform interface that is not loaded", "java/lang/Object", {"java/lang/Runnable"}, false},
      {"library interface that is not loaded", "java/lang/Object", {"org/lib/Entity"}, true},
      {"exception", "java/lang/RuntimeException", {}, true},
      {"subclass of a loaded exception", "p/Failure", {}, true},
      {"through a loaded superclass's interface", "p/Base", {}, true},
      {"plain object", "java/lang/Object", {}, false},
      {"platform superclass that is not serializable", "java/util/AbstractMap", {}, false},
      {"platform superclass that is serializable", "java/util/ArrayList", {}, true},
      {"platform class the table does not know", "java/util/NotInThisJdk", {}, true},
      {"library superclass", "org/lib/Entity", {}, true},
      {"platform interface extending Serializable", "java/lang/Object", {"java/security/PrivateKey"}, true},
      {"platform interface of another package", "java/lang/Object", {"javax/swing/Action"}, false},
      {"record", "java/lang/Record", {}, false},
      {"serializable record", "java/lang/Record", {"java/io/Serializable"}, true},
      {"enum", "java/lang/Enum", {"java/io/Serializable"}, false},
  };
  for (const Case& c : cases) {
    nameTable.reset();
    loaded.clear();
    // p/Persistent is an interface extending p/Plain and Serializable, and p/Base implements it,
    // so a probe extending p/Base is serializable through its loaded superclass; p/Failure extends
    // the unloaded java/lang/Exception.
    loadClass("p/Persistent", "java/lang/Object", {"p/Plain", "java/io/Serializable"}, 0x0600);
    loadClass("p/Plain", "java/lang/Object", {"java/lang/Comparable"}, 0x0600);
    loadClass("p/Failure", "java/lang/Exception", {});
    loadClass("p/Base", "java/lang/Object", {"p/Persistent"});
    // The probe's one private instance field, state, is named by the stream, so it should be kept
    // exactly when the probe is serializable.
    ClassFile* probe = loadClass("p/Probe", c.superclass, c.interfaces, 0x0030, {{0x0002, "state"}});
    probe->pinSerializable();
    EXPECT_EQ(probe->isSerializable, c.serializable) << c.what;
    EXPECT_EQ(kept("state"), c.serializable) << c.what;
  }
}

// Without a declared serialVersionUID the members that enter the computed
// one stay as they are; with one, only what the stream names.
TEST_F(SerializationTest, ComputedUidKeepsTheMembersItIsComputedFrom) {
  // This local struct hides the class file's Member type inside the test body.
  struct Member {
    int flags;
    const char* name;
    bool keptWithoutUid;
    bool keptWithUid;  // named by the stream
  };
  // Flags: 0x0008 static, 0x0080 transient, 0x0002 private. Without a declared UID only
  // privateStatic and privateTransient drop out of the computed one; with it, only the non-static,
  // non-transient counter and privateState stay.
  const std::vector<Member> fields = {
      {0x0000, "counter", true, true},          {0x0008, "shared", true, false},
      {0x000A, "privateStatic", false, false},  {0x0082, "privateTransient", false, false},
      {0x0080, "packageTransient", true, false}, {0x0002, "privateState", true, true},
  };
  // Non-private methods enter the computed UID, so helper and factory stay only without a declared
  // one; none is a hook, so nothing stays with one.
  const std::vector<Member> methods = {
      {0x0000, "helper", true, false},  {0x0008, "factory", true, false},
      {0x0002, "secret", false, false}, {0x000A, "secretStatic", false, false},
  };
  for (bool declaresUid : {false, true}) {
    nameTable.reset();
    loaded.clear();
    std::vector<std::pair<int, std::string>> fieldList, methodList;
    for (const Member& m : fields) fieldList.push_back({m.flags, m.name});
    for (const Member& m : methods) methodList.push_back({m.flags, m.name});
    if (declaresUid) fieldList.push_back({0x001A, "serialVersionUID"});
    ClassFile* c = loadClass("p/Settings", "java/lang/Object", {"java/io/Serializable"}, 0x0020, fieldList, methodList);
    c->pinSerializable();
    for (const std::vector<Member>* list : {&fields, &methods})
      for (const Member& m : *list)
        EXPECT_EQ(kept(m.name), declaresUid ? m.keptWithUid : m.keptWithoutUid)
            << m.name << (declaresUid ? " (UID declared)" : "");
  }
}

// writeReplace and readResolve are found in superclasses too, serializable
// or not; the hooks of the class itself are kept whatever their access.
TEST_F(SerializationTest, HooksStayAlsoWhereTheyAreInherited) {
  // p/Replaceable is not serializable itself, yet its package-private writeReplace must stay
  // because p/Token extends it.
  loadClass("p/Replaceable", "java/lang/Object", {}, 0x0020, {}, {{0x0000, "writeReplace"}, {0x0000, "unrelated"}});
  // Token declares its serialVersionUID, so the computed-UID step is skipped; its private
  // readResolve still stays as a hook, and unrelated does not.
  ClassFile* token = loadClass("p/Token", "p/Replaceable", {"java/io/Serializable"}, 0x0020,
                               {{0x001A, "serialVersionUID"}}, {{0x0002, "readResolve"}});
  token->pinSerializable();
  EXPECT_TRUE(kept("writeReplace"));
  EXPECT_TRUE(kept("readResolve"));
  EXPECT_TRUE(kept("serialVersionUID"));
  EXPECT_FALSE(kept("unrelated"));
}

}  // namespace
