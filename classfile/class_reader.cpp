// Reading a class file into the model.
//
// Reading is already the first stage of shrinking: only Code, ConstantValue,
// SourceFile, Exceptions (outside final mode, where later compilations may
// see them, and wherever type annotations point into it), the class
// attributes the virtual machine needs to link the class (BootstrapMethods,
// NestHost, NestMembers, PermittedSubclasses, Record) and, unless the run
// strips it, the reflection data (annotations, generic signatures, nesting,
// parameter names) are kept; the table is in attribute_layout.cpp. Inside
// Code only StackMapTable stays: the type-checking verifier cannot do without
// it. SourceFile is pointed at the class's own name so the source file's name
// leaves the pool. Every index is checked as it is read, so later walks over
// the kept bytes can trust them; and every reference that will survive into
// the output is counted once the whole class is known.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "classfile/attribute_layout.h"
#include "classfile/class_file.h"
#include "classfile/name_table.h"
#include "classfile/fatal.h"
#include "classfile/keep_rules.h"

namespace {
constexpr uint32_t utf8Tag = tagBit(TagUtf8);
constexpr uint32_t classTag = tagBit(TagClass);

// The kept bodies of the class being read, end to end, and their
// attributes in the same order; reused from class to class.
thread_local std::vector<uint8_t> keptBodies;
thread_local std::vector<Attribute*> bodiesToPlace;
}  // namespace

bool ClassFile::read(const std::string& classPath, const std::string& classSuffix) {
  path = classPath;
  suffix = classSuffix;
  if (!stream.openRead(fileName())) return false;
  readClassBody();
  return true;
}

void ClassFile::read(const std::string& classPath, const std::string& classSuffix, std::unique_ptr<uint8_t[]> bytes,
                     size_t size) {
  path = classPath;
  suffix = classSuffix;
  stream.openRead(std::move(bytes), size, fileName());
  readClassBody();
}

void ClassFile::readFrom(std::vector<uint8_t> bytes, const std::string& classPath) {
  path = classPath;
  stream.openMemory(std::move(bytes), fileName());
  readClassBody();
}

void ClassFile::malformed(const std::string& what) const { fatal(what + ": " + fileName()); }

void ClassFile::readClassBody() {
  keptBodies.clear();
  bodiesToPlace.clear();
  if (stream.remaining() < 4 || stream.readU4() != 0xCAFEBABE) fatal("Not a java .class file: " + fileName());
  minorVersion = stream.readU2();
  majorVersion = stream.readU2();
  readConstantPool();

  accessFlags = stream.readU2();
  if (accessFlags & AccAbstract) isAbstract = true;
  if (accessFlags & AccModule) isModule = true;

  thisClass = entryAt(stream.readU2(), classTag, "this_class");
  thisClass->addRef(1);
  const int superIndex = stream.readU2();
  if (superIndex != 0) {
    superClass = entryAt(superIndex, classTag, "super_class");
    superClass->addRef(1);
  }

  interfaceCount = stream.readU2();
  if (static_cast<size_t>(interfaceCount) * 2 > stream.remaining()) stream.malformed("unexpected end of file");
  interfaces.resize(interfaceCount);
  for (int i = 0; i < interfaceCount; ++i) {
    interfaces[i] = entryAt(stream.readU2(), classTag, "interface");
    interfaces[i]->addRef(1);
  }

  readMembers(fields, MemberKind::Field);
  readMembers(methods, MemberKind::Method);
  recordNativeClassReasons();

  // A field and a method sharing one name entry keep that name.
  for (Member* method : elementsOf<Member>(methods))
    for (Member* field : elementsOf<Member>(fields))
      if (field->name == method->name) {
        pinName(method->name, pinsBoth, KeepReason::SharedNameEntry, className());
        break;
      }

  readAttributes(attributes, AttributeOwner::Class, false);
  oldSize = static_cast<int64_t>(stream.position());
  stream.close();
  placeBodies();

  markCrossClassUses();
  countCodeBodies();
}

// One block of exactly the kept size holds every body of the class.
void ClassFile::placeBodies() {
  bodies.reset(new uint8_t[keptBodies.size() > 0 ? keptBodies.size() : 1]);
  if (!keptBodies.empty()) std::memcpy(bodies.get(), keptBodies.data(), keptBodies.size());
  size_t at = 0;
  for (Attribute* attribute : bodiesToPlace) {
    attribute->body = bodies.get() + at;
    at += attribute->length;
  }
  keptBodies.clear();
  bodiesToPlace.clear();
}

void ClassFile::readMembers(CursorList& list, MemberKind kind) {
  const bool isFields = kind == MemberKind::Field;
  const int count = stream.readU2();
  for (int i = 0; i < count; ++i) {
    auto* member = new Member;
    list.append(member);
    member->accessFlags = stream.readU2();
    member->name = entryAt(stream.readU2(), utf8Tag, isFields ? "field name" : "method name");
    member->name->addRef(1);
    (isFields ? member->name->nameRecord()->namesField : member->name->nameRecord()->namesMethod) = true;
    recordKeepReasons(*member, kind);
    member->descriptor = entryAt(stream.readU2(), utf8Tag, isFields ? "field descriptor" : "method descriptor");
    member->descriptor->addRef(1);
    readAttributes(member->attributes, isFields ? AttributeOwner::Field : AttributeOwner::Method,
                   !isFields && keepsExceptions(*member), member);
  }
}

namespace {

// Checks every index of a body as it is read and collects what the kept
// body leaves out.
class ReadCheck : public PoolIndexVisitor {
 public:
  // One check runs at a time; its lists are kept from one to the next.
  // `member`: the field or method whose attribute it is, or null.
  ReadCheck(ClassFile& owner, const uint8_t* body, Member* member) : owner(owner), body(body), member(member) {
    drops.clear();
    counts.clear();
  }

  void index(uint8_t* at, int width, uint32_t acceptedTags, const char* what, IndexRole role) override {
    ConstantEntry* entry = owner.entryAt(width == 1 ? at[0] : getU2(at), acceptedTags, what);
    if (role == IndexRole::MemberName) pinName(entry, pinsBoth, KeepReason::RecordComponent, owner.className());
    if (role == IndexRole::UsedMethod) addKeepReason(entry->first());
    if (role == IndexRole::LoadedConstant && entry->tag == TagClass) {
      owner.loadsClassLiterals = true;
      if (member != nullptr) member->loadsClassLiterals = true;
    }
    if (role == IndexRole::ClassValue) owner.namesClassesInAnnotations = true;
  }
  void drop(const uint8_t* at, uint64_t length) override { drops.push_back({static_cast<uint64_t>(at - body), length}); }
  void keepCount(const uint8_t* at, int count) override { counts.push_back({static_cast<uint64_t>(at - body), count}); }

  // Appends the body as kept to `data`: without the dropped ranges, with
  // the kept counts. Returns its length.
  uint32_t keptBody(uint32_t length, std::vector<uint8_t>& data) const {
    const size_t start = data.size();
    uint64_t from = 0;
    for (const Range& range : drops) {
      data.insert(data.end(), body + from, body + range.offset);
      from = range.offset + range.length;
    }
    data.insert(data.end(), body + from, body + length);
    for (const Count& count : counts) {
      uint64_t shift = 0;
      for (const Range& range : drops)
        if (range.offset < count.offset) shift += range.length;
      putU2(data.data() + start + (count.offset - shift), count.value);
    }
    return static_cast<uint32_t>(data.size() - start);
  }

 private:
  struct Range {
    uint64_t offset;
    uint64_t length;
  };
  struct Count {
    uint64_t offset;
    int value;
  };
  ClassFile& owner;
  const uint8_t* body;
  Member* member;
  static thread_local std::vector<Range> drops;
  static thread_local std::vector<Count> counts;
};

thread_local std::vector<ReadCheck::Range> ReadCheck::drops;
thread_local std::vector<ReadCheck::Count> ReadCheck::counts;

}  // namespace

void ClassFile::readAttributes(CursorList& list, AttributeOwner owner, bool keepExceptions, Member* member) {
  auto keep = [&](ConstantEntry* name, AttributeKind kind, const uint8_t* body, uint32_t length) {
    // SourceFile is pointed at the class's own name, so the source file's
    // name leaves the pool.
    uint8_t ownName[2];
    if (kind == AttributeKind::SourceFile && length == 2) {
      putU2(ownName, constants.indexOf(thisClass->first()));
      body = ownName;
    }
    auto attribute = std::make_unique<Attribute>();
    attribute->name = name;
    attribute->kind = kind;
    ReadCheck check(*this, body, member);
    // The check does not write; the walk takes a mutable body because the
    // same walk rewrites indexes when the class is written.
    LayoutWalk walk(*this, const_cast<uint8_t*>(body), length, check);
    walkAttribute(kind, walk);
    attribute->length = check.keptBody(length, keptBodies);
    bodiesToPlace.push_back(attribute.get());
    list.append(attribute.release());
  };

  // A type annotation on a throws clause names an entry of the method's
  // Exceptions attribute by position: reflection fails on it when that
  // attribute is gone, so a method keeping type annotations keeps it too.
  struct Deferred {
    ConstantEntry* name = nullptr;
    const uint8_t* body = nullptr;
    uint32_t length = 0;
  } exceptions;
  bool keepsTypeAnnotations = false;

  const MemberKind memberKind = owner == AttributeOwner::Field ? MemberKind::Field : MemberKind::Method;
  const int count = stream.readU2();
  for (int i = 0; i < count; ++i) {
    ConstantEntry* name = entryAt(stream.readU2(), utf8Tag, "attribute name");
    const uint32_t length = stream.readU4();
    const uint8_t* body = stream.readView(length);
    if (member != nullptr) recordAttributeReasons(*member, memberKind, name->text(), body, length);
    const AttributeKind* kind = keptAttributeKind(name->text(), owner, keepsReflectionData);
    // Dropped: nothing it names is counted.
    if (kind == nullptr) continue;
    if (*kind == AttributeKind::Exceptions && !keepExceptions) {
      exceptions = {name, body, length};
      continue;
    }
    if (*kind == AttributeKind::TypeAnnotations) keepsTypeAnnotations = true;
    keep(name, *kind, body, length);
  }
  if (exceptions.name != nullptr && keepsTypeAnnotations)
    keep(exceptions.name, AttributeKind::Exceptions, exceptions.body, exceptions.length);
}

// Decides, once per member reference, whether using it counts as a use of
// the member's name from outside the member's class. A reference through
// another class's entry does. So does one through this class's own entry to
// a member this class does not declare, by name and descriptor: javac names
// the static type of the qualifier, so that is how a subclass calls a member
// inherited from a loaded superclass, also when the subclass declares an
// overload of the same name.
void ClassFile::markCrossClassUses() {
  // The members this class declares, sorted, so each reference is one search.
  using Signature = std::pair<const NameRecord*, const NameRecord*>;
  auto membersOf = [](const CursorList& list) {
    std::vector<Signature> declared;
    for (Member* member : elementsOf<Member>(list))
      declared.emplace_back(member->name->nameRecord(), member->descriptor->nameRecord());
    std::sort(declared.begin(), declared.end());
    return declared;
  };
  const std::vector<Signature> declaredFields = membersOf(fields);
  const std::vector<Signature> declaredMethods = membersOf(methods);
  auto declares = [](const std::vector<Signature>& declared, const ConstantEntry* reference) {
    const Signature wanted(reference->memberName()->nameRecord(), reference->second()->second()->nameRecord());
    return std::binary_search(declared.begin(), declared.end(), wanted);
  };
  bool deserializesLambdas = false;
  for (Member* method : elementsOf<Member>(methods))
    if (method->name->equalsText("$deserializeLambda$")) deserializesLambdas = true;

  constants.walk([&](ConstantEntry* entry) {
    if (isMemberRef(entry->tag)) {
      NameRecord* name = entry->memberName()->nameRecord();
      (entry->tag == TagFieldref ? name->namesField : name->namesMethod) = true;
      if (entry->first() != thisClass) {
        entry->setCrossClassUse(true);
      } else {
        entry->setCrossClassUse(!declares(entry->tag == TagFieldref ? declaredFields : declaredMethods, entry));
      }
    } else if (entry->tag == TagString) {
      // Field updaters, VarHandles, reflection and the runtimes of other
      // languages find members by names held in strings.
      keepName(entry->first(), pinsBoth, KeepReason::String, className());
    } else if (entry->tag == TagInvokeDynamic || entry->tag == TagDynamic) {
      // The name of a call site means something to its bootstrap method
      // (the interface method a lambda implements, the method a record's
      // ObjectMethods builds); it must not change.
      pinName(entry->second()->first(), pinsMethods, KeepReason::CallSite, className());
    }
  });
  // A method handle reaches its member by name without any code: a use of
  // another class's member that stays for the whole run.
  constants.walk([&](ConstantEntry* entry) {
    if (entry->tag == TagMethodHandle && entry->first()->crossClassUse()) addKeepReason(entry->first()->memberName());
  });

  // Serializable lambdas are found again by the names of their bodies,
  // compared as strings inside $deserializeLambda$, which itself is called
  // only through reflection.
  if (deserializesLambdas)
    for (Member* method : elementsOf<Member>(methods)) {
      std::string_view name = method->name->text();
      if (name == "$deserializeLambda$" || name.substr(0, 7) == "lambda$") {
        keepName(method->name, pinsMethods, KeepReason::SerializableLambda, className());
      }
    }
}

void ClassFile::countCodeBodies() {
  for (Attribute* attribute : elementsOf<Attribute>(attributes)) countAttribute(*attribute, 1);
  for (Member* field : elementsOf<Member>(fields))
    for (Attribute* attribute : elementsOf<Attribute>(field->attributes)) countAttribute(*attribute, 1);
  for (Member* method : elementsOf<Member>(methods))
    for (Attribute* attribute : elementsOf<Attribute>(method->attributes)) countAttribute(*attribute, 1);
}
