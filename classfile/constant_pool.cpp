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

ConstantEntry* ClassFile::findOrAddUtf8(std::string_view text) {
  ListElement* found = constants.findDirect([&](ListElement* element) {
    auto* entry = static_cast<ConstantEntry*>(element);
    return entry->tag == TagUtf8 && entry->text() == text;
  });
  if (found) return static_cast<ConstantEntry*>(found);
  ConstantEntry* entry = newEntry(TagUtf8);
  entry->ownedBytes.reset(new uint8_t[text.size() + 1]);
  if (!text.empty()) std::memcpy(entry->ownedBytes.get(), text.data(), text.size());
  entry->ownedBytes[text.size()] = 0;
  entry->bytes = entry->ownedBytes.get();
  entry->length = static_cast<int>(text.size());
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

ConstantEntry* ClassFile::findOrAddNameAndType(ConstantEntry* name, ConstantEntry* descriptor) {
  ListElement* found = constants.findDirect([&](ListElement* element) {
    auto* entry = static_cast<ConstantEntry*>(element);
    return entry->tag == TagNameAndType && entry->first == name && entry->second == descriptor;
  });
  if (found) return static_cast<ConstantEntry*>(found);
  ConstantEntry* entry = newEntry(TagNameAndType);
  entry->first = name;
  entry->second = descriptor;
  constants.append(entry);
  return entry;
}
