// Reading a class file into the model.
//
// Reading is already the first stage of shrinking: only Code, ConstantValue,
// SourceFile, Exceptions (outside final mode, where later compilations may
// see them) and the class attributes the virtual machine needs to link the
// class (BootstrapMethods, NestHost, NestMembers, PermittedSubclasses,
// Record) are kept. Inside Code only StackMapTable stays: the type-checking
// verifier cannot do without it. SourceFile is pointed at the class's own
// name so the source file's name leaves the pool. Every index is checked as
// it is read, so later walks over the kept bytes can trust them; and every
// reference that will survive into the output is counted once the whole
// class is known.
#include <algorithm>
#include <vector>

#include "classfile/class_file.h"
#include "classfile/name_table.h"
#include "classfile/fatal.h"
#include "shrink/code_walker.h"

namespace {
constexpr uint32_t utf8Tag = tagBit(TagUtf8);
constexpr uint32_t classTag = tagBit(TagClass);
}  // namespace

bool ClassFile::read(const std::string& classPath, const std::string& classSuffix) {
  path = classPath;
  suffix = classSuffix;
  if (!stream.openRead(fileName())) return false;
  readClassBody();
  return true;
}

void ClassFile::readFrom(std::vector<uint8_t> bytes, const std::string& classPath) {
  path = classPath;
  stream.openMemory(std::move(bytes), fileName());
  readClassBody();
}

void ClassFile::malformed(const std::string& what) const { fatal(what + ": " + fileName()); }

void ClassFile::readClassBody() {
  if (stream.remaining() < 4 || stream.readU4() != 0xCAFEBABE) fatal("Not a java .class file: " + fileName());
  minorVersion = stream.readU2();
  majorVersion = stream.readU2();
  readConstantPool();

  accessFlags = stream.readU2();
  if (accessFlags & AccAbstract) isAbstract = 1;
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
    if (interfaces[i]->first->equalsText("java/io/Serializable")) isSerializable = 1;
  }

  readMembers(fields);
  readMembers(methods);

  // A field and a method sharing one name entry keep that name.
  for (Member* method : elementsOf<Member>(methods))
    for (Member* field : elementsOf<Member>(fields))
      if (field->name == method->name) {
        method->name->nameRecord->pinned = 1;
        break;
      }

  readAttributes(attributes, 0);
  oldSize = static_cast<int64_t>(stream.position());
  stream.close();

  markCrossClassUses();
  countCodeBodies();
}

void ClassFile::readMembers(CursorList& list) {
  const bool isFields = &list == &fields;
  const int count = stream.readU2();
  for (int i = 0; i < count; ++i) {
    auto* member = new Member;
    list.append(member);
    member->accessFlags = stream.readU2();
    member->name = entryAt(stream.readU2(), utf8Tag, isFields ? "field name" : "method name");
    member->name->addRef(1);
    NameRecord* record = member->name->nameRecord;
    if (member->accessFlags & keepMask) {
      record->pinned = 1;
    } else if ((member->accessFlags & AccAbstract) || (isAbstract && !(member->accessFlags & AccPrivate))) {
      record->useCount += 1;
    }
    if (member->accessFlags & AccNative) hasNative = 1;
    member->descriptor = entryAt(stream.readU2(), utf8Tag, isFields ? "field descriptor" : "method descriptor");
    member->descriptor->addRef(1);
    int keepExceptions = 0;
    if (keepMask & AccProtected)
      keepExceptions = (member->accessFlags & (keepMask | AccNative | AccAbstract)) || isAbstract ? 1 : 0;
    readAttributes(member->attributes, isFields ? -1 : keepExceptions);
  }
}

// `keepExceptions` is -1 for the attributes of a field, 0 or 1 for those of a
// method (whether Exceptions stays), and 0 for the class's own attributes.
void ClassFile::readAttributes(CursorList& list, int keepExceptions) {
  const bool classLevel = &list == &attributes;
  const bool fieldLevel = keepExceptions < 0;
  const bool methodLevel = !classLevel && !fieldLevel;
  const int count = stream.readU2();
  for (int i = 0; i < count; ++i) {
    ConstantEntry* name = entryAt(stream.readU2(), utf8Tag, "attribute name");
    const uint32_t length = stream.readU4();
    const uint8_t* body = stream.readView(length);
    auto attribute = std::make_unique<Attribute>();
    attribute->name = name;
    attribute->length = length;
    auto keepBody = [&]() { attribute->data.assign(body, body + length); };

    if (methodLevel && name->equalsText("Code")) {
      attribute->kind = AttributeKind::Code;
      readCode(*attribute, body, length);
    } else if (fieldLevel && name->equalsText("ConstantValue")) {
      if (length != 2) malformed("ConstantValue attribute of length " + std::to_string(length));
      attribute->kind = AttributeKind::ConstantValue;
      attribute->value = entryAt(getU2(body),
                                 tagBit(TagInteger) | tagBit(TagFloat) | tagBit(TagLong) | tagBit(TagDouble) |
                                     tagBit(TagString),
                                 "ConstantValue attribute");
    } else if (methodLevel && keepExceptions > 0 && name->equalsText("Exceptions")) {
      attribute->kind = AttributeKind::Exceptions;
      checkIndexList(body, length, classTag, true, "Exceptions attribute");
      keepBody();
    } else if (classLevel && name->equalsText("SourceFile")) {
      if (length != 2) malformed("SourceFile attribute of length " + std::to_string(length));
      attribute->kind = AttributeKind::SourceFile;
      attribute->value = thisClass->first;
    } else if (classLevel && name->equalsText("BootstrapMethods")) {
      attribute->kind = AttributeKind::BootstrapMethods;
      // u2 count, then {u2 method handle, u2 argument count, u2 arguments[]}
      const uint32_t loadable = tagBit(TagInteger) | tagBit(TagFloat) | tagBit(TagLong) | tagBit(TagDouble) |
                                classTag | tagBit(TagString) | tagBit(TagMethodHandle) | tagBit(TagMethodType) |
                                tagBit(TagDynamic);
      if (length < 2) malformed("BootstrapMethods attribute too short");
      const int methodCount = getU2(body);
      uint64_t at = 2;
      for (int m = 0; m < methodCount; ++m) {
        if (at + 4 > length) malformed("BootstrapMethods attribute runs past its length");
        entryAt(getU2(body + at), tagBit(TagMethodHandle), "bootstrap method");
        const int arguments = getU2(body + at + 2);
        if (at + 4 + 2 * static_cast<uint64_t>(arguments) > length)
          malformed("BootstrapMethods attribute runs past its length");
        for (int a = 0; a < arguments; ++a) entryAt(getU2(body + at + 4 + 2 * a), loadable, "bootstrap argument");
        at += 4 + 2 * static_cast<uint64_t>(arguments);
      }
      keepBody();
    } else if (classLevel && name->equalsText("NestHost")) {
      if (length != 2) malformed("NestHost attribute of length " + std::to_string(length));
      attribute->kind = AttributeKind::NestHost;
      entryAt(getU2(body), classTag, "NestHost attribute");
      keepBody();
    } else if (classLevel && name->equalsText("NestMembers")) {
      attribute->kind = AttributeKind::NestMembers;
      checkIndexList(body, length, classTag, false, "NestMembers attribute");
      keepBody();
    } else if (classLevel && name->equalsText("PermittedSubclasses")) {
      attribute->kind = AttributeKind::PermittedSubclasses;
      checkIndexList(body, length, classTag, false, "PermittedSubclasses attribute");
      keepBody();
    } else if (classLevel && name->equalsText("Record")) {
      attribute->kind = AttributeKind::Record;
      readRecord(*attribute, body, length);
    } else {
      continue;  // dropped: nothing it names is counted
    }
    list.append(attribute.release());
  }
}

// u2 count, then count u2 indexes; an index of 0 stands for no class.
void ClassFile::checkIndexList(const uint8_t* body, uint32_t length, uint32_t accepted, bool allowZero,
                               const char* what) {
  if (length < 2 || 2 + 2 * static_cast<uint64_t>(getU2(body)) > length)
    malformed(std::string(what) + " runs past its length");
  const int count = getU2(body);
  for (int i = 0; i < count; ++i) {
    const int index = getU2(body + 2 + 2 * i);
    if (index != 0 || !allowZero) entryAt(index, accepted, what);
  }
}

void ClassFile::readCode(Attribute& attribute, const uint8_t* body, uint32_t length) {
  // u2 max_stack, u2 max_locals, u4 code_length: 8 bytes before the code
  if (length < 8) malformed("Code attribute too short");
  const uint32_t codeLength = getU4(body + 4);
  const uint64_t tableAt = 8 + static_cast<uint64_t>(codeLength);
  if (tableAt + 2 > length) malformed("Code attribute shorter than its code");
  const int handlers = getU2(body + tableAt);
  const uint64_t attributesAt = tableAt + 2 + 8 * static_cast<uint64_t>(handlers);
  if (attributesAt + 2 > length) malformed("Code attribute shorter than its exception table");

  validateCode(body + 8, codeLength);
  for (int i = 0; i < handlers; ++i) {
    const int catchType = getU2(body + tableAt + 2 + 8 * i + 6);  // skip start, end, handler: 6 bytes
    if (catchType != 0) entryAt(catchType, classTag, "exception handler");
  }

  // Keep the code and its exception table; of the nested attributes only
  // StackMapTable, moved right after the new attributes_count.
  const uint8_t* stackMap = nullptr;
  uint32_t stackMapLength = 0;
  int stackMapName = 0;
  const int nestedCount = getU2(body + attributesAt);
  uint64_t at = attributesAt + 2;
  for (int i = 0; i < nestedCount; ++i) {
    if (at + 6 > length) malformed("Code attribute shorter than its nested attributes");
    const int nameIndex = getU2(body + at);
    ConstantEntry* name = entryAt(nameIndex, utf8Tag, "attribute name");
    const uint32_t nestedLength = getU4(body + at + 2);
    if (at + 6 + nestedLength > length) malformed("nested attribute runs past its Code attribute");
    if (name->equalsText("StackMapTable")) {
      if (stackMap != nullptr) malformed("Code attribute with two StackMapTable attributes");
      stackMap = body + at + 6;
      stackMapLength = nestedLength;
      stackMapName = nameIndex;
      readStackMapTable(stackMap, stackMapLength);
    }
    at += 6 + static_cast<uint64_t>(nestedLength);
  }

  std::vector<uint8_t>& data = attribute.data;
  data.reserve(attributesAt + 2 + (stackMap ? 6 + stackMapLength : 0));
  data.assign(body, body + attributesAt);
  data.push_back(0);
  data.push_back(stackMap ? 1 : 0);
  if (stackMap) {
    data.push_back(static_cast<uint8_t>(stackMapName >> 8));
    data.push_back(static_cast<uint8_t>(stackMapName));
    for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<uint8_t>(stackMapLength >> shift));
    data.insert(data.end(), stackMap, stackMap + stackMapLength);
  }
  attribute.length = static_cast<uint32_t>(data.size());
}

void ClassFile::validateCode(const uint8_t* code, uint32_t codeLength) {
  // The walk does not write; it takes a mutable pointer because the same
  // walk rewrites indexes when the class is written.
  forEachInstructionIndex(
      const_cast<uint8_t*>(code), codeLength,
      [&](uint8_t* operand, int width, OperandKind kind) {
        entryAt(width == 1 ? operand[0] : getU2(operand), acceptedTags(kind), "instruction");
      },
      [&](const char* what) { malformed(what); });
}

void ClassFile::readStackMapTable(const uint8_t* body, uint32_t length) {
  forEachStackMapClass(
      const_cast<uint8_t*>(body), length, [&](uint8_t* index) { entryAt(getU2(index), classTag, "stack map frame"); },
      [&](const char* what) { malformed(what); });
}

// Record: u2 count, then {u2 name, u2 descriptor, u2 attributes_count,
// attributes}. The components' own attributes (generic signatures,
// annotations) are dropped.
void ClassFile::readRecord(Attribute& attribute, const uint8_t* body, uint32_t length) {
  if (length < 2) malformed("Record attribute too short");
  const int count = getU2(body);
  std::vector<uint8_t>& data = attribute.data;
  data.assign(body, body + 2);
  uint64_t at = 2;
  for (int i = 0; i < count; ++i) {
    if (at + 6 > length) malformed("Record attribute runs past its length");
    ConstantEntry* name = entryAt(getU2(body + at), utf8Tag, "record component");
    entryAt(getU2(body + at + 2), utf8Tag, "record component");
    // Reflection and serialization find a component's field and accessor
    // by the component's name.
    name->nameRecord->pinned = 1;
    data.insert(data.end(), body + at, body + at + 4);
    data.push_back(0);
    data.push_back(0);
    const int nested = getU2(body + at + 4);
    at += 6;
    for (int n = 0; n < nested; ++n) {
      if (at + 6 > length) malformed("Record attribute runs past its length");
      const uint32_t nestedLength = getU4(body + at + 2);
      if (at + 6 + nestedLength > length) malformed("Record attribute runs past its length");
      at += 6 + static_cast<uint64_t>(nestedLength);
    }
  }
  attribute.length = static_cast<uint32_t>(data.size());
}

// Decides, once per member reference, whether using it counts as a use of
// the member's name from outside the member's class. A reference through
// another class's entry does. So does one through this class's own entry to
// a name this class does not declare: javac names the static type of the
// qualifier, so that is how a subclass calls a member inherited from a
// loaded superclass.
void ClassFile::markCrossClassUses() {
  // The names this class declares, sorted, so each reference is one search.
  auto namesOf = [](const CursorList& list) {
    std::vector<const NameRecord*> names;
    for (Member* member : elementsOf<Member>(list)) names.push_back(member->name->nameRecord);
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<const NameRecord*> declaredFields = namesOf(fields);
  const std::vector<const NameRecord*> declaredMethods = namesOf(methods);
  auto declares = [](const std::vector<const NameRecord*>& names, const NameRecord* record) {
    return std::binary_search(names.begin(), names.end(), record);
  };
  bool deserializesLambdas = false;
  for (Member* method : elementsOf<Member>(methods))
    if (method->name->equalsText("$deserializeLambda$")) deserializesLambdas = true;

  for (ConstantEntry* entry : elementsOf<ConstantEntry>(constants)) {
    if (isMemberRef(entry->tag)) {
      if (entry->first != thisClass) {
        entry->crossClassUse = true;
      } else {
        const NameRecord* record = entry->memberName()->nameRecord;
        entry->crossClassUse = !declares(entry->tag == TagFieldref ? declaredFields : declaredMethods, record);
      }
    } else if (entry->tag == TagInvokeDynamic || entry->tag == TagDynamic) {
      // The name of a call site means something to its bootstrap method
      // (the interface method a lambda implements, the method a record's
      // ObjectMethods builds); it must not change.
      entry->second->first->nameRecord->pinned = 1;
    }
  }
  // A method handle reaches its member by name without any code: a use of
  // another class's member that stays for the whole run.
  for (ConstantEntry* entry : elementsOf<ConstantEntry>(constants))
    if (entry->tag == TagMethodHandle && entry->first->crossClassUse)
      entry->first->memberName()->nameRecord->useCount += 1;

  // Serializable lambdas are found again by the names of their bodies,
  // compared as strings inside $deserializeLambda$, which itself is called
  // only through reflection.
  if (deserializesLambdas)
    for (Member* method : elementsOf<Member>(methods)) {
      std::string_view name = method->name->text();
      if (name == "$deserializeLambda$" || name.substr(0, 7) == "lambda$") {
        method->name->nameRecord->pinned = 1;
        method->name->nameRecord->useCount += 1;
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
