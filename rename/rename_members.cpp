// Giving renamable fields and methods short generated names.
//
// The replacement belongs to the name text, not to the member: the first
// class (in registry order) that renames a text decides its new name, and
// every renamable member with that text in any class gets the same one. So
// overriding methods keep overriding each other and overloads stay overloads.
// A generated name is handed out only if it occurs nowhere as a text of the
// loaded classes. It may then serve two texts: one that names only fields
// and one that names only methods, in every loaded class (the class-file
// format keeps fields and methods apart, so no class can end up with two
// members of one kind, name and descriptor). Two texts of the same kind
// never share a name.
#include "classfile/class_file.h"
#include "classfile/name_table.h"
#include "classfile/listing.h"
#include "rename/name_generator.h"

namespace {
constexpr uint8_t fieldUse = 1;
constexpr uint8_t methodUse = 2;

uint8_t usesOf(const NameRecord& record) {
  return (record.namesField ? fieldUse : 0) | (record.namesMethod ? methodUse : 0);
}

// A generated name enters the table when it is handed out, marked with the
// kinds of member it stands for; a text read from a class has no such mark.
bool isFree(const char* name, uint8_t uses) {
  const NameRecord* record = nameTable.lookup(name, false);
  return record == nullptr || (record->handedOutAs != 0 && (record->handedOutAs & uses) == 0);
}
}  // namespace

void ClassFile::renameMembers(const Listing& listing) {
  renameList(fields, MemberKind::Field, fieldNames, listing);
  renameList(methods, MemberKind::Method, methodNames, listing);
  fieldNames.synchronize(methodNames);
}

void ClassFile::renameList(CursorList& list, MemberKind kind, NameGenerator& generator, const Listing& listing) {
  for (Member* member : elementsOf<Member>(list)) {
    if (!mayRename(*member, kind)) {
      if (listing.explainsKeeps()) {
        const KeepWitness witness = whyNameKept(*member, kind);
        if (witness.reason != KeepReason::None) listing.keptMember(className(), member->name->text(), describe(witness));
      }
      continue;
    }
    NameRecord* record = member->name->nameRecord();
    if (record->newName == nullptr) {
      const uint8_t uses = usesOf(*record) | (kind == MemberKind::Field ? fieldUse : methodUse);
      char buffer[NameGenerator::nameBufferSize];
      do {
        generator.nextName(buffer);
      } while (!isFree(buffer, uses));
      record->newName = nameTable.lookup(buffer, true);
      record->newName->handedOutAs |= uses;
    }
    member->rename(findOrAddUtf8(record->newName));
    listing.renamedMember(path, member->oldName->text(), member->name->text());
  }
}

void Member::rename(ConstantEntry* entry) {
  oldName = name;
  name->addRef(-1);
  name = entry;
  entry->addRef(1);
}
