// Giving renamable fields and methods short generated names.
//
// The replacement belongs to the name text, not to the member: the first
// class (in registry order) that renames a text decides its new name, and
// every renamable member with that text in any class gets the same one. So
// overriding methods keep overriding each other and overloads stay overloads.
// A generated name is handed out only if it occurs nowhere as a text of the
// loaded classes and was not handed to another text before: two different
// texts never end up with one name.
#include <string>
#include <unordered_set>

#include "classfile/class_file.h"
#include "classfile/name_table.h"
#include "classfile/listing.h"
#include "rename/name_generator.h"
#include "rename/rename_state.h"

namespace {
std::unordered_set<std::string> handedOut;
}

void resetRenameState() { handedOut.clear(); }

void ClassFile::renameMembers(const Listing& listing) {
  renameList(fields, MemberKind::Field, fieldNames, listing);
  renameList(methods, MemberKind::Method, methodNames, listing);
  fieldNames.synchronize(methodNames);
}

void ClassFile::renameList(CursorList& list, MemberKind kind, NameGenerator& generator, const Listing& listing) {
  for (Member* member : elementsOf<Member>(list)) {
    if (!mayRename(*member, kind)) continue;
    NameRecord* record = member->name->nameRecord;
    if (record->newName.empty()) {
      char buffer[NameGenerator::nameBufferSize];
      do {
        generator.nextName(buffer);
      } while (nameTable.lookup(buffer, false) != nullptr || handedOut.count(buffer) != 0);
      record->newName = buffer;
      handedOut.insert(record->newName);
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
