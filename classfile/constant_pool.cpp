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

void ClassFile::badEntry(int index, const char* what) const {
  if (index <= 0 || index >= poolCount)
    malformed(std::string(what) + " names constant " + std::to_string(index) + ", outside the pool");
  ConstantEntry* entry = constants.at(index);
  if (entry->tag == 0)
    malformed(std::string(what) + " names constant " + std::to_string(index) + ", the second slot of a long or double");
  malformed(std::string(what) + " names constant " + std::to_string(index) + " of the wrong kind (tag " +
            std::to_string(entry->tag) + ")");
}

namespace {
// The Utf8 texts of a pool are looked up in the name table a few texts
// after they are read: the table is far larger than the caches, and the
// delay lets the slot each one hashes to arrive meanwhile. The order of the
// lookups, and so of the records they add, stays that of the pool.
class DelayedLookups {
 public:
  void add(ConstantEntry* entry, std::string_view text) {
    if (count == delay) {
      resolve(pending[first]);
      pending[first] = {entry, text, nameTable.prefetch(text)};
      first = (first + 1) % delay;
    } else {
      pending[(first + count++) % delay] = {entry, text, nameTable.prefetch(text)};
    }
  }
  void finish() {
    for (; count > 0; --count, first = (first + 1) % delay) resolve(pending[first]);
    first = 0;
  }

 private:
  struct Pending {
    ConstantEntry* entry;
    std::string_view text;
    uint32_t hash;
  };
  static void resolve(const Pending& text) { text.entry->setText(nameTable.lookup(text.text, true, text.hash)); }

  static constexpr size_t delay = 8;
  Pending pending[delay];
  size_t first = 0;
  size_t count = 0;
};
}  // namespace

void ClassFile::readConstantPool() {
  poolCount = stream.readU2();
  constants.assign(poolCount);
  DelayedLookups texts;
  for (int i = 1; i < poolCount; ++i) {
    const int tag = stream.readU1();
    ConstantEntry* entry = constants.at(i);
    entry->setTag(tag);
    switch (tag) {
      case TagUtf8: {
        const int length = stream.readU2();
        const uint8_t* text = stream.readView(length);
        texts.add(entry, {reinterpret_cast<const char*>(text), static_cast<size_t>(length)});
        break;
      }
      case TagRawText: {
        const int length = stream.readU2();
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[length + 1]);
        stream.readBytes(bytes.get(), length);
        bytes[length] = 0;
        entry->setRawText(constantStore.keepRawText(std::move(bytes)), static_cast<uint16_t>(length));
        break;
      }
      case TagInteger:
      case TagFloat:
        stream.readBytes(entry->value(), 4);
        break;
      case TagLong:
      case TagDouble:
        // An 8-byte constant takes two slots; it cannot stand in the last one.
        if (i + 1 >= poolCount) malformed("8-byte constant in the last slot of the constant pool");
        stream.readBytes(entry->value(), 8);
        ++i;
        break;
      case TagClass:
      case TagString:
      case TagMethodType:
      case TagModule:
      case TagPackage:
        entry->setRead(static_cast<uint16_t>(stream.readU2()), 0);
        break;
      case TagFieldref:
      case TagMethodref:
      case TagInterfaceMethodref:
      case TagNameAndType:
      case TagDynamic:
      case TagInvokeDynamic: {
        // Dynamic, InvokeDynamic: the bootstrap method number first.
        const int first = stream.readU2();
        entry->setRead(static_cast<uint16_t>(first), static_cast<uint16_t>(stream.readU2()));
        break;
      }
      case TagMethodHandle: {
        // Kept as the member reference first, the reference kind second.
        const int kind = stream.readU1();
        entry->setRead(static_cast<uint16_t>(stream.readU2()), static_cast<uint16_t>(kind));
        break;
      }
      default:
        std::printf("%d ", tag);
        fatal("unknown constant pool type: " + fileName());
    }
  }
  texts.finish();
  constants.finishReading();
  resolvePool();
}

// Both indexes are checked before either link replaces them.
void ClassFile::resolvePair(ConstantEntry* entry, uint32_t firstTags, uint32_t secondTags, const char* what) {
  ConstantEntry* first = entryAt(entry->readFirst(), firstTags, what);
  ConstantEntry* second = entryAt(entry->readSecond(), secondTags, what);
  entry->setFirst(constants.numberOf(first));
  entry->setSecond(constants.numberOf(second));
  first->addRef(1);
  second->addRef(1);
}

void ClassFile::resolvePool() {
  const uint32_t utf8 = tagBit(TagUtf8);
  for (int i = 1; i < poolCount; ++i) {
    ConstantEntry* entry = constants.at(i);
    switch (entry->tag) {
      case TagClass:
      case TagString:
      case TagMethodType:
      case TagModule:
      case TagPackage:
        entry->setFirst(constants.numberOf(entryAt(entry->readFirst(), utf8, "constant pool entry")));
        entry->first()->addRef(1);
        break;
      case TagFieldref:
      case TagMethodref:
      case TagInterfaceMethodref:
        resolvePair(entry, tagBit(TagClass), tagBit(TagNameAndType), "member reference");
        break;
      case TagNameAndType:
        resolvePair(entry, utf8, utf8, "name and type");
        break;
      case TagMethodHandle: {
        const int kind = entry->rawOperand();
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
        entry->setFirst(constants.numberOf(entryAt(entry->readFirst(), accepted, "method handle")));
        entry->first()->addRef(1);
        break;
      }
      case TagDynamic:
      case TagInvokeDynamic:
        entry->setSecond(constants.numberOf(entryAt(entry->readSecond(), tagBit(TagNameAndType), "dynamic constant")));
        entry->second()->addRef(1);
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
  for (size_t n = 0; n < constants.addedCount(); ++n) {
    ConstantEntry* made = constants.addedEntry(n);
    if (made->tag == TagUtf8 && made->nameRecord() == generatedName) return made;
  }
  ConstantEntry* entry = constants.add(TagUtf8);
  entry->setText(generatedName);
  return entry;
}

int ClassFile::indexAsRead(ConstantEntry* entry) {
  const int index = constants.indexOf(entry);
  if (index >= 0) return index;
  const int slot = constants.extraSlot(entry);
  if (slot < 0) malformed("constant pool would exceed 65535 entries");
  return slot;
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
    return entry->tag == TagNameAndType && entry->first() == name && entry->second() == descriptor;
  };
  ConstantEntry* tail = constants.tail();
  if (tail != nullptr && matches(tail)) return tail;
  ConstantEntry* found = nullptr;
  // Read entries share one array, so address order is pool order.
  for (ConstantEntry* entry : repointed)
    if (matches(entry) && (found == nullptr || entry < found)) found = entry;
  if (found != nullptr) return found;
  for (size_t n = 0; n < constants.addedCount(); ++n)
    if (matches(constants.addedEntry(n))) return constants.addedEntry(n);
  ConstantEntry* entry = constants.add(TagNameAndType);
  entry->setFirst(constants.numberOf(name));
  entry->setSecond(constants.numberOf(descriptor));
  return entry;
}
