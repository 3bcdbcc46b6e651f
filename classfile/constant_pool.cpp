// Reading, resolving and counting the constant pool; the small operations on
// entries (printing, find-or-add) that the rest of the tool uses.
//
// After resolution every entry's `refCount` holds the references from inside
// the pool: one from each Class, String, MethodType, Module or Package entry
// naming it, one for each index of a member reference or NameAndType, one
// from each MethodHandle, and one from each Dynamic or InvokeDynamic to its
// NameAndType. The reader adds the references from the rest of the class.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classfile/class_file.h"
#include "classfile/name_table.h"
#include "classfile/fatal.h"

bool isMemberRef(int tag) { return tag == TagFieldref || tag == TagMethodref || tag == TagInterfaceMethodref; }

ConstantEntry* ClassFile::newEntry(int tag) {
  entryStore.push_back(std::make_unique<ConstantEntry>());
  ConstantEntry* entry = entryStore.back().get();
  entry->tag = tag;
  return entry;
}

ConstantEntry* ClassFile::entryAt(int index, uint32_t acceptedTags, const char* what) const {
  if (index <= 0 || index >= poolCount)
    malformed(std::string(what) + " names constant " + std::to_string(index) + ", outside the pool");
  ConstantEntry* entry = pool[index];
  if (entry == nullptr)
    malformed(std::string(what) + " names constant " + std::to_string(index) + ", the second slot of a long or double");
  if (acceptedTags != 0 && (acceptedTags & tagBit(entry->tag)) == 0)
    malformed(std::string(what) + " names constant " + std::to_string(index) + " of the wrong kind (tag " +
              std::to_string(entry->tag) + ")");
  return entry;
}

static void readPayload(ClassStream& stream, ConstantEntry* entry, size_t length) {
  entry->length = static_cast<int>(length);
  entry->ownedBytes.reset(new uint8_t[length + 1]);
  stream.readBytes(entry->ownedBytes.get(), length);
  entry->ownedBytes[length] = 0;
  entry->bytes = entry->ownedBytes.get();
}

void ClassFile::readConstantPool() {
  poolCount = stream.readU2();
  pool.assign(poolCount > 0 ? poolCount : 1, nullptr);
  // One allocation for every entry read (a few slots stay unused after
  // 8-byte constants); entries added later are allocated one by one.
  readEntries = std::make_unique<ConstantEntry[]>(pool.size());
  for (int i = 1; i < poolCount; ++i) {
    int tag = stream.readU1();
    ConstantEntry* entry = &readEntries[i];
    entry->tag = tag;
    pool[i] = entry;
    constants.append(entry);
    switch (tag) {
      case TagUtf8: {
        int length = stream.readU2();
        const uint8_t* text = stream.readView(length);
        NameRecord* record = nameTable.lookup({reinterpret_cast<const char*>(text), static_cast<size_t>(length)}, true);
        entry->bytes = reinterpret_cast<const uint8_t*>(record->text);
        entry->length = length;
        entry->nameRecord = record;
        break;
      }
      case TagRawText:
        readPayload(stream, entry, stream.readU2());
        break;
      case TagInteger:
      case TagFloat:
        readPayload(stream, entry, 4);
        break;
      case TagLong:
      case TagDouble:
        // An 8-byte constant takes two slots; it cannot stand in the last one.
        if (i + 1 >= poolCount) malformed("8-byte constant in the last slot of the constant pool");
        readPayload(stream, entry, 8);
        ++i;
        break;
      case TagClass:
      case TagString:
      case TagMethodType:
      case TagModule:
      case TagPackage:
        entry->index1 = stream.readU2();
        break;
      case TagFieldref:
      case TagMethodref:
      case TagInterfaceMethodref:
      case TagNameAndType:
        entry->index1 = stream.readU2();
        entry->index2 = stream.readU2();
        break;
      case TagMethodHandle:
        entry->rawOperand = stream.readU1();
        entry->index2 = stream.readU2();
        break;
      case TagDynamic:
      case TagInvokeDynamic:
        entry->rawOperand = stream.readU2();
        entry->index2 = stream.readU2();
        break;
      default:
        std::printf("%d ", tag);
        fatal("unknown constant pool type: " + fileName());
    }
  }
  resolvePool();
}

void ClassFile::resolvePool() {
  const uint32_t utf8 = tagBit(TagUtf8);
  for (int i = 1; i < poolCount; ++i) {
    ConstantEntry* entry = pool[i];
    if (entry == nullptr) continue;
    switch (entry->tag) {
      case TagClass:
      case TagString:
      case TagMethodType:
      case TagModule:
      case TagPackage:
        entry->first = entryAt(entry->index1, utf8, "constant pool entry");
        entry->first->addRef(1);
        break;
      case TagFieldref:
      case TagMethodref:
      case TagInterfaceMethodref:
        entry->first = entryAt(entry->index1, tagBit(TagClass), "member reference");
        entry->second = entryAt(entry->index2, tagBit(TagNameAndType), "member reference");
        entry->first->addRef(1);
        entry->second->addRef(1);
        break;
      case TagNameAndType:
        entry->first = entryAt(entry->index1, utf8, "name and type");
        entry->second = entryAt(entry->index2, utf8, "name and type");
        entry->first->addRef(1);
        entry->second->addRef(1);
        break;
      case TagMethodHandle: {
        int kind = entry->rawOperand;
        uint32_t accepted;
        if (kind >= 1 && kind <= 4)
          accepted = tagBit(TagFieldref);
        else if (kind == 5 || kind == 8)
          accepted = tagBit(TagMethodref);
        else if (kind == 6 || kind == 7)
          accepted = tagBit(TagMethodref) | tagBit(TagInterfaceMethodref);
        else if (kind == 9)
          accepted = tagBit(TagInterfaceMethodref);
        else
          malformed("method handle of unknown kind " + std::to_string(kind));
        entry->first = entryAt(entry->index2, accepted, "method handle");
        entry->first->addRef(1);
        break;
      }
      case TagDynamic:
      case TagInvokeDynamic:
        entry->second = entryAt(entry->index2, tagBit(TagNameAndType), "dynamic constant");
        entry->second->addRef(1);
        break;
      default:
        break;
    }
  }
}

// Generated names are chosen among the texts no loaded class holds, so no
// entry that was read can hold one: only the entries made by renaming need
// a look, and a swept one has tag 0. Of those, at most one live entry holds
// a given text, since one is made only when none is found.
ConstantEntry* ClassFile::findOrAddUtf8(NameRecord* generatedName) {
  for (const std::unique_ptr<ConstantEntry>& made : entryStore)
    if (made->tag == TagUtf8 && made->nameRecord == generatedName) return made.get();
  ConstantEntry* entry = newEntry(TagUtf8);
  entry->bytes = reinterpret_cast<const uint8_t*>(generatedName->text);
  entry->length = static_cast<int>(generatedName->length);
  entry->nameRecord = generatedName;
  constants.append(entry);
  return entry;
}

int ClassFile::indexAsRead(ConstantEntry* entry) {
  auto slot = std::find(pool.begin(), pool.end(), entry);
  if (slot != pool.end()) return static_cast<int>(slot - pool.begin());
  // An attribute body holds a u2.
  if (pool.size() > 0xFFFF) malformed("constant pool would exceed 65535 entries");
  pool.push_back(entry);
  return static_cast<int>(pool.size() - 1);
}

// `name` holds a generated name, so a match is either an entry made by
// renaming or a read entry that reference fix-up pointed at such a name (in
// `repointed`). Two can match, since fix-up points an entry at a new name
// without a look for an equal one; the answer is the one a walk over the
// list that looks at its last element first would give: the tail when it
// matches, otherwise the first match in list order (entries that were read,
// in pool order, before those made later, in the order they were made).
ConstantEntry* ClassFile::findOrAddNameAndType(ConstantEntry* name, ConstantEntry* descriptor,
                                               const std::vector<ConstantEntry*>& repointed) {
  auto matches = [&](const ConstantEntry* entry) {
    return entry->tag == TagNameAndType && entry->first == name && entry->second == descriptor;
  };
  auto* tail = static_cast<ConstantEntry*>(constants.tail);
  if (tail != nullptr && matches(tail)) return tail;
  ConstantEntry* found = nullptr;
  // Read entries share one array, so address order is pool order.
  for (ConstantEntry* entry : repointed)
    if (matches(entry) && (found == nullptr || entry < found)) found = entry;
  if (found != nullptr) return found;
  for (const std::unique_ptr<ConstantEntry>& made : entryStore)
    if (matches(made.get())) return made.get();
  ConstantEntry* entry = newEntry(TagNameAndType);
  entry->first = name;
  entry->second = descriptor;
  constants.append(entry);
  return entry;
}
