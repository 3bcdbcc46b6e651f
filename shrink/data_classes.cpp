#include "shrink/data_classes.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "classfile/attribute_layout.h"
#include "classfile/class_file.h"
#include "classfile/descriptors.h"
#include "classfile/keep_rules.h"
#include "classfile/name_table.h"
#include "classfile/value_flow.h"
#include "shrink/java_platform.h"

namespace {

// Loaded methods that hand on a parameter to a library are found again in
// each round; a chain of helpers longer than this is not followed further.
constexpr int maxRounds = 8;

// Calls that read the fields of a class by reflection.
bool readsFieldsByReflection(std::string_view owner, std::string_view name) {
  return owner == "java/lang/Class" &&
         (name == "getDeclaredFields" || name == "getFields" || name == "getDeclaredField" || name == "getField");
}

// Calls that list the fields of their receiver, a Class: every name counts.
bool listsFieldsOfReceiver(std::string_view owner, std::string_view name) {
  return owner == "java/lang/Class" && (name == "getDeclaredFields" || name == "getFields");
}

// The first two package levels of a class (com/google of
// com/google/gson/Gson), the whole package when it has one level, "" for the
// unnamed package: what one library's classes share.
std::string_view packageRoot(std::string_view className) {
  const size_t first = className.find('/');
  if (first == std::string_view::npos) return {};
  const size_t second = className.find('/', first + 1);
  return second == std::string_view::npos ? className.substr(0, first) : className.substr(0, second);
}

ClassFile* loadedClass(std::string_view name) {
  if (name.empty()) return nullptr;
  const NameRecord* record = nameTable.lookup(name, false);
  return record == nullptr ? nullptr : record->definingClass;
}

const Attribute* attributeOf(const CursorList& attributes, AttributeKind kind) {
  for (Attribute* attribute : elementsOf<Attribute>(attributes))
    if (attribute->kind == kind) return attribute;
  return nullptr;
}

// The text a one-index attribute (Signature) names, as read.
std::string_view indexedText(const ClassFile& owner, const Attribute& attribute) {
  if (attribute.length != 2) return {};
  return owner.constants.at(getU2(attribute.body))->text();
}

class DataClassFinder : public ValueFlowObserver, public PoolIndexVisitor {
 public:
  explicit DataClassFinder(const CursorList& classes) : classes(classes) {}

  void findRoots() {
    // The platform's own code hands nothing to a library: when the platform
    // itself is processed, its classes are not read for it.
    std::vector<ClassFile*> readable;
    for (ClassFile* c : elementsOf<ClassFile>(classes))
      if (!c->isModule && !isJavaPlatformClass(c->className())) readable.push_back(c);
    findReflectingLibraries(readable);
    for (ClassFile* c : readable) {
      enter(c);
      findTypeTokenArguments(*c);
      if (c->namesClassesInAnnotations) findAnnotationClassValues(*c);
    }
    // A round finds the helpers that hand a parameter on; the next reads
    // again only the classes that call one found in the round before.
    for (ClassFile* c : readable) {
      enter(c);
      if (callsSink(*c)) {
        followMethods(*c, true);
      } else if (c->loadsClassLiterals) {
        followMethods(*c, false);
      }
    }
    for (int round = 1; round < maxRounds && !markedLast.empty(); ++round) {
      std::set<MethodKey> calledNow;
      calledNow.swap(markedLast);
      for (ClassFile* c : readable) {
        enter(c);
        if (callsOneOf(*c, calledNow)) followMethods(*c, true);
      }
    }
  }

  // Keeps the instance fields of every class the roots reach. A class the
  // library may be given (a root, the type of a field) may be any of its
  // subclasses at run time, and the object holds the fields of its
  // superclasses too; a superclass reached that way stands only for its own
  // part, not for its other subclasses.
  void keepReached() {
    if (roots.empty()) return;
    std::unordered_map<const ClassFile*, std::vector<ClassFile*>> subtypes;
    for (ClassFile* c : elementsOf<ClassFile>(classes)) {
      if (ClassFile* superclass = c->loadedSuperclass()) subtypes[superclass].push_back(c);
      for (const ConstantEntry* entry : c->interfaces)
        if (ClassFile* implemented = entry->first()->nameRecord()->definingClass) subtypes[implemented].push_back(c);
    }
    struct Reached {
      ClassFile* c;
      std::string_view evidence;
      bool asType;  // else as the superclass part of an object
    };
    std::deque<Reached> queue;
    std::unordered_set<const ClassFile*> seenAsType, seenAsPart;
    auto reach = [&](ClassFile* next, std::string_view evidence, bool asType) {
      if (next == nullptr || !(asType ? seenAsType : seenAsPart).insert(next).second) return;
      queue.push_back({next, evidence, asType});
    };
    for (const auto& [root, evidence] : roots) reach(root, evidence, true);
    while (!queue.empty()) {
      const Reached at = queue.front();
      queue.pop_front();
      ClassFile* c = at.c;
      if (c->isModule || isJavaPlatformClass(c->className())) continue;
      // Enum constants are written by name.
      if (c->superClass != nullptr && c->superClass->first()->equalsText("java/lang/Enum")) continue;
      for (Member* field : elementsOf<Member>(c->fields)) {
        if (field->accessFlags & AccStatic) continue;
        keepMember(*field, KeepReason::DataClass, at.evidence);
        size_t length = 0;
        reach(loadedClass(describedType(field->descriptor->text(), length).className), at.evidence, true);
        if (const Attribute* signature = attributeOf(field->attributes, AttributeKind::Signature))
          for (const std::string& name : classesInFieldSignature(indexedText(*c, *signature)))
            reach(loadedClass(name), at.evidence, true);
      }
      reach(c->loadedSuperclass(), at.evidence, false);
      if (at.asType)
        for (ClassFile* subtype : subtypes[c]) reach(subtype, at.evidence, true);
    }
  }

 private:
  // ValueFlowObserver: where a value the walk follows is passed.
  void argument(const ConstantEntry& method, int position, std::string_view declaredClass,
                const FlowValue& value) override {
    const std::string_view owner = method.first()->first()->text();
    const bool platform = isPlatform(*method.first()->first()->nameRecord());
    if (position < 0) {
      if (platform && listsFieldsOfReceiver(owner, method.memberName()->text())) {
        if (value.classLiteral != nullptr) addRoot(value.classLiteral);
        if (value.parameter >= 0) markHandedOn(value.parameter);
      }
      return;
    }
    const bool library = isLibrary(*method.first()->first()->nameRecord());
    const bool handedOn = !library && handsOn(method, position);
    if (!library && !handedOn) return;
    if (value.classLiteral != nullptr) addRoot(value.classLiteral);
    if (value.type != nullptr && (handedOn || declaredClass == "java/lang/Object")) addRoot(value.type);
    if (value.parameter >= 0) markHandedOn(value.parameter);
  }

  // PoolIndexVisitor: the class values of annotations.
  void index(uint8_t* at, int width, uint32_t, const char*, IndexRole role) override {
    if (role != IndexRole::ClassValue || width != 2) return;
    size_t length = 0;
    const std::string_view descriptor = current->constants.at(getU2(at))->text();
    addRoot(loadedClassRecord(describedType(descriptor, length).className));
  }

  // What the finder asks of a class it meets by name, found once per name
  // and kept by the name's number: bit 0 known, bit 1 the platform's (or an
  // array type), bit 2 in a package root where some loaded class reads
  // fields by reflection.
  static constexpr uint8_t known = 1, platformClass = 2, reflectingRoot = 4;

  uint8_t factsOf(const NameRecord& className) {
    if (facts.size() <= className.number) facts.resize(nameTable.size(), 0);
    uint8_t& bits = facts[className.number];
    if (bits == 0) {
      const std::string_view name = className.view();
      bits = known;
      if (name.empty() || name[0] == '[' || isJavaPlatformClass(name)) bits |= platformClass;
      if (reflectingRoots.count(packageRoot(name)) != 0) bits |= reflectingRoot;
    }
    return bits;
  }
  bool isPlatform(const NameRecord& className) { return (factsOf(className) & platformClass) != 0; }

  void enter(ClassFile* c) {
    current = c;
    currentRoot = packageRoot(c->className());
  }

  // Whether a class, as seen from the class being read, is a library's:
  // not the platform's, and either not loaded or of a library processed with
  // the program that reads fields by reflection (whose calls among its own
  // classes hand it nothing).
  bool isLibrary(const NameRecord& className) {
    const uint8_t bits = factsOf(className);
    if (bits & platformClass) return false;
    return className.definingClass == nullptr ||
           ((bits & reflectingRoot) && packageRoot(className.view()) != currentRoot);
  }

  static const NameRecord* loadedClassRecord(std::string_view name) {
    return name.empty() ? nullptr : nameTable.lookup(name, false);
  }

  void addRoot(const NameRecord* className) {
    ClassFile* c = className == nullptr ? nullptr : className->definingClass;
    if (c == nullptr || isPlatform(*className)) return;
    if (rooted.insert(c).second) roots.emplace_back(c, current->className());
  }

  void findReflectingLibraries(const std::vector<ClassFile*>& readable) {
    for (ClassFile* c : readable) {
      bool reflects = false;
      c->constants.walk([&](ConstantEntry* entry) {
        if (isMemberRef(entry->tag) && readsFieldsByReflection(entry->first()->first()->text(), entry->memberName()->text()))
          reflects = true;
      });
      if (reflects) reflectingRoots.insert(packageRoot(c->className()));
    }
  }

  // new Token<List<X>>() {}: a library reads the type arguments of the
  // generic superclass.
  void findTypeTokenArguments(const ClassFile& c) {
    if (c.superClass == nullptr) return;
    if (!isLibrary(*c.superClass->first()->nameRecord())) return;
    const Attribute* signature = attributeOf(c.attributes, AttributeKind::Signature);
    if (signature == nullptr) return;
    for (const std::string& name : superclassTypeArguments(indexedText(c, *signature)))
      addRoot(loadedClassRecord(name));
  }

  void findAnnotationClassValues(ClassFile& c) {
    auto walkList = [&](const CursorList& attributes) {
      for (Attribute* attribute : elementsOf<Attribute>(attributes)) {
        switch (attribute->kind) {
          // Not AnnotationDefault: the default of an annotation's element
          // (using = None.class) is a marker, not data.
          case AttributeKind::Annotations:
          case AttributeKind::ParameterAnnotations:
          case AttributeKind::TypeAnnotations:
          case AttributeKind::Record: {
            LayoutWalk walk(c, attribute->body, attribute->length, *this);
            walkAttribute(attribute->kind, walk);
            break;
          }
          default:
            break;
        }
      }
    };
    walkList(c.attributes);
    for (Member* field : elementsOf<Member>(c.fields)) walkList(field->attributes);
    for (Member* method : elementsOf<Member>(c.methods)) walkList(method->attributes);
  }

  // Whether the pool of `c` names a method that a followed value may reach
  // a library through.
  bool callsSink(const ClassFile& c) {
    bool found = false;
    c.constants.walk([&](ConstantEntry* entry) {
      if (found || !isMemberRef(entry->tag) || entry->tag == TagFieldref) return;
      const NameRecord& owner = *entry->first()->first()->nameRecord();
      if (isPlatform(owner)) {
        found = listsFieldsOfReceiver(owner.view(), entry->memberName()->text());
      } else {
        found = isLibrary(owner);
      }
    });
    return found;
  }

  // Whether the pool of `c` names a method of one of these names and
  // descriptors.
  static bool callsOneOf(const ClassFile& c, const std::set<std::pair<const NameRecord*, const NameRecord*>>& methods) {
    bool found = false;
    c.constants.walk([&](ConstantEntry* entry) {
      if (!found && (entry->tag == TagMethodref || entry->tag == TagInterfaceMethodref))
        found = methods.count({entry->memberName()->nameRecord(), entry->second()->second()->nameRecord()}) != 0;
    });
    return found;
  }

  // All methods of `c`, or only those that load a class literal.
  void followMethods(ClassFile& c, bool all) {
    for (Member* method : elementsOf<Member>(c.methods)) {
      if (!all && !method->loadsClassLiterals) continue;
      const Attribute* code = attributeOf(method->attributes, AttributeKind::Code);
      if (code == nullptr) continue;
      currentMethod = method;
      followValues(c, *method, *code, *this);
    }
  }

  // Whether the loaded method a call reaches (declared by the class it
  // names or inherited from a loaded superclass) hands its parameter at
  // `position` on to a library.
  bool handsOn(const ConstantEntry& method, int position) const {
    if (position >= 64 || handingOn.empty()) return false;
    const NameRecord* name = method.memberName()->nameRecord();
    const NameRecord* descriptor = method.second()->second()->nameRecord();
    ClassFile* owner = method.first()->first()->nameRecord()->definingClass;
    for (const ClassFile* c = owner; c != nullptr; c = c->loadedSuperclass()) {
      auto found = handingOn.find({c, name, descriptor});
      if (found != handingOn.end()) return (found->second >> position & 1) != 0;
    }
    return false;
  }

  void markHandedOn(int parameter) {
    if (parameter >= 64) return;
    const NameRecord* name = currentMethod->name->nameRecord();
    const NameRecord* descriptor = currentMethod->descriptor->nameRecord();
    uint64_t& bits = handingOn[{current, name, descriptor}];
    const uint64_t bit = uint64_t{1} << parameter;
    if (!(bits & bit)) {
      bits |= bit;
      markedLast.insert({name, descriptor});
    }
  }

  const CursorList& classes;
  // The class being read, and its package root.
  ClassFile* current = nullptr;
  std::string_view currentRoot;
  std::vector<uint8_t> facts;
  const Member* currentMethod = nullptr;
  // The package roots of libraries processed with the program.
  std::set<std::string_view> reflectingRoots;
  // Loaded methods, by name and descriptor, and the parameters they hand on.
  std::map<std::tuple<const ClassFile*, const NameRecord*, const NameRecord*>, uint64_t> handingOn;
  // The names and descriptors of the methods marked in the last round.
  using MethodKey = std::pair<const NameRecord*, const NameRecord*>;
  std::set<MethodKey> markedLast;
  // The classes handed to a library, in the order found, with the class
  // that hands each over.
  std::vector<std::pair<ClassFile*, std::string_view>> roots;
  std::unordered_set<const ClassFile*> rooted;
};

}  // namespace

void keepDataClassFields(const CursorList& classes) {
  DataClassFinder finder(classes);
  finder.findRoots();
  finder.keepReached();
}
