#include "shrink/data_classes.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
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
    findReflectingLibraries();
    for (ClassFile* c : elementsOf<ClassFile>(classes)) {
      if (c->isModule) continue;
      current = c;
      findTypeTokenArguments(*c);
      if (c->namesClassesInAnnotations) findAnnotationClassValues(*c);
    }
    for (int round = 0; round < maxRounds; ++round) {
      markedMore = false;
      for (ClassFile* c : elementsOf<ClassFile>(classes)) {
        current = c;
        if (!c->isModule && (c->loadsClassLiterals || callsSink(*c))) followMethods(*c);
      }
      if (!markedMore) break;
    }
  }

  // Keeps the instance fields of every class the roots reach.
  void keepReached() {
    if (roots.empty()) return;
    std::unordered_map<const ClassFile*, std::vector<ClassFile*>> subtypes;
    for (ClassFile* c : elementsOf<ClassFile>(classes)) {
      if (ClassFile* superclass = c->loadedSuperclass()) subtypes[superclass].push_back(c);
      for (const ConstantEntry* entry : c->interfaces)
        if (ClassFile* implemented = entry->first()->nameRecord()->definingClass) subtypes[implemented].push_back(c);
    }
    std::deque<std::pair<ClassFile*, std::string_view>> queue(roots.begin(), roots.end());
    std::unordered_set<const ClassFile*> seen;
    for (const auto& [root, evidence] : roots) seen.insert(root);
    while (!queue.empty()) {
      auto [c, evidence] = queue.front();
      queue.pop_front();
      auto reach = [&, evidence = evidence](ClassFile* next) {
        if (next != nullptr && seen.insert(next).second) queue.emplace_back(next, evidence);
      };
      if (c->isModule || isJavaPlatformClass(c->className())) continue;
      // Enum constants are written by name.
      if (c->superClass != nullptr && c->superClass->first()->equalsText("java/lang/Enum")) continue;
      for (Member* field : elementsOf<Member>(c->fields)) {
        if (field->accessFlags & AccStatic) continue;
        keepMember(*field, KeepReason::DataClass, evidence);
        size_t length = 0;
        reach(loadedClass(describedType(field->descriptor->text(), length).className));
        if (const Attribute* signature = attributeOf(field->attributes, AttributeKind::Signature))
          for (const std::string& name : classesInFieldSignature(indexedText(*c, *signature))) reach(loadedClass(name));
      }
      reach(c->loadedSuperclass());
      for (ClassFile* subtype : subtypes[c]) reach(subtype);
    }
  }

 private:
  // ValueFlowObserver: where a value the walk follows is passed.
  void argument(const ConstantEntry& method, int position, std::string_view declaredClass,
                const FlowValue& value) override {
    const std::string_view owner = method.first()->first()->text();
    const bool platform = owner.empty() || owner[0] == '[' || isJavaPlatformClass(owner);
    if (position < 0) {
      if (platform && listsFieldsOfReceiver(owner, method.memberName()->text())) {
        if (value.classLiteral != nullptr) addRoot(value.classLiteral);
        if (value.parameter >= 0) markHandedOn(value.parameter);
      }
      return;
    }
    const bool loaded = method.first()->first()->nameRecord()->definingClass != nullptr;
    const bool library = !platform && (!loaded || isReflectingLibrary(owner));
    const bool handedOn = loaded && handsOn(method, position);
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

  // Whether a loaded class belongs to a library, processed with the
  // program, that reads fields by reflection, as seen from the class being
  // read: the library's calls among its own classes hand it nothing.
  bool isReflectingLibrary(std::string_view loadedClassName) const {
    const std::string_view root = packageRoot(loadedClassName);
    return reflectingRoots.count(root) != 0 && root != packageRoot(current->className());
  }

  static const NameRecord* loadedClassRecord(std::string_view name) {
    return name.empty() ? nullptr : nameTable.lookup(name, false);
  }

  void addRoot(const NameRecord* className) {
    ClassFile* c = className == nullptr ? nullptr : className->definingClass;
    if (c == nullptr || isJavaPlatformClass(c->className())) return;
    if (rooted.insert(c).second) roots.emplace_back(c, current->className());
  }

  void findReflectingLibraries() {
    for (ClassFile* c : elementsOf<ClassFile>(classes)) {
      if (c->isModule || isJavaPlatformClass(c->className())) continue;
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
    const std::string_view superclass = c.superClass->first()->text();
    if (isJavaPlatformClass(superclass)) return;
    if (loadedClass(superclass) != nullptr && !isReflectingLibrary(superclass)) return;
    const Attribute* signature = attributeOf(c.attributes, AttributeKind::Signature);
    if (signature == nullptr) return;
    for (const std::string& name : superclassTypeArguments(indexedText(c, *signature)))
      addRoot(loadedClassRecord(name));
  }

  void findAnnotationClassValues(ClassFile& c) {
    auto walkList = [&](const CursorList& attributes) {
      for (Attribute* attribute : elementsOf<Attribute>(attributes)) {
        switch (attribute->kind) {
          case AttributeKind::Annotations:
          case AttributeKind::ParameterAnnotations:
          case AttributeKind::TypeAnnotations:
          case AttributeKind::AnnotationDefault:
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
  bool callsSink(const ClassFile& c) const {
    bool found = false;
    c.constants.walk([&](ConstantEntry* entry) {
      if (found || !isMemberRef(entry->tag) || entry->tag == TagFieldref) return;
      const std::string_view owner = entry->first()->first()->text();
      if (owner.empty() || owner[0] == '[') return;
      if (isJavaPlatformClass(owner)) {
        found = listsFieldsOfReceiver(owner, entry->memberName()->text());
      } else {
        const bool loaded = entry->first()->first()->nameRecord()->definingClass != nullptr;
        found = !loaded || isReflectingLibrary(owner);
      }
      if (!found) found = handsOn(*entry, -1);
    });
    return found;
  }

  void followMethods(ClassFile& c) {
    current = &c;
    for (Member* method : elementsOf<Member>(c.methods)) {
      const Attribute* code = attributeOf(method->attributes, AttributeKind::Code);
      if (code == nullptr) continue;
      currentMethod = method;
      followValues(c, *method, *code, *this);
    }
  }

  using MethodKey = std::pair<const NameRecord*, const NameRecord*>;

  // Whether a loaded method of this name and descriptor hands its parameter
  // at `position` (any parameter for -1) on to a library.
  bool handsOn(const ConstantEntry& method, int position) const {
    auto found = handingOn.find({method.memberName()->nameRecord(), method.second()->second()->nameRecord()});
    if (found == handingOn.end()) return false;
    return position < 0 || (position < 64 && (found->second >> position & 1) != 0);
  }

  void markHandedOn(int parameter) {
    if (parameter >= 64) return;
    uint64_t& bits = handingOn[{currentMethod->name->nameRecord(), currentMethod->descriptor->nameRecord()}];
    const uint64_t bit = uint64_t{1} << parameter;
    if (!(bits & bit)) {
      bits |= bit;
      markedMore = true;
    }
  }

  const CursorList& classes;
  ClassFile* current = nullptr;
  const Member* currentMethod = nullptr;
  // The package roots of libraries processed with the program.
  std::set<std::string_view> reflectingRoots;
  // Loaded methods, by name and descriptor, and the parameters they hand on.
  std::map<MethodKey, uint64_t> handingOn;
  bool markedMore = false;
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
