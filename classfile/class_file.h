// The in-memory model of one loaded class file, and every operation that
// works on one class: reading (class_reader.cpp, constant_pool.cpp),
// reference counting over the attribute layouts (reference_counting.cpp),
// member removal and the constant sweep (shrink/), renaming and reference
// fix-up (rename/), and writing (writer/).
#ifndef PARVELA_CLASSFILE_CLASS_FILE_H
#define PARVELA_CLASSFILE_CLASS_FILE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classfile/attribute.h"
#include "classfile/class_stream.h"
#include "classfile/constant_entry.h"
#include "classfile/constant_list.h"
#include "classfile/cursor_list.h"
#include "classfile/keep_rules.h"
#include "classfile/member.h"

class Listing;
class NameGenerator;
class NameRecord;

enum AccessFlag {
  AccPublic = 0x0001,
  AccPrivate = 0x0002,
  AccProtected = 0x0004,
  AccStatic = 0x0008,
  AccFinal = 0x0010,
  AccTransient = 0x0080,
  AccNative = 0x0100,
  AccInterface = 0x0200,
  AccAbstract = 0x0400,
  AccModule = 0x8000,
};

class ClassFile : public ListElement {
 public:
  // `finalMode`: loaded in final mode ("-f"), which decides keepMask.
  // `keepsReflectionData`: whether annotations, generic signatures, nesting
  // and parameter names stay (they go with "-s").
  explicit ClassFile(bool finalMode = false, bool keepsReflectionData = true);
  ~ClassFile() override;

  // --- model ---------------------------------------------------------------
  bool isAbstract = false;
  int accessFlags = 0;
  CursorList attributes;
  // The pool: the entries read, by pool index as read (constants.at), then
  // the entries renaming adds.
  ConstantList constants;
  ClassStream stream;
  CursorList fields;
  // The path without its suffix, as named in messages and listings.
  std::string path;
  // The suffix the file really has (".class", or the same in other case).
  std::string suffix = ".class";
  std::vector<ConstantEntry*> interfaces;
  int interfaceCount = 0;
  CursorList methods;
  // Declares a native method.
  bool hasNative = false;
  int poolCount = 0;
  int64_t oldSize = 0;
  int64_t newSize = 0;
  // The size and CRC-32 of the whole input file, which the commit's journal
  // records to tell the old contents from the new (set by the loader).
  uint64_t inputSize = 0;
  uint32_t inputChecksum = 0;
  // Its time of last change when read, by which a change that another
  // program makes during the run is noticed.
  int64_t inputModified = 0;
  int keepMask = AccPublic | AccProtected;
  // Serialized field by field (set by pinSerializable, before removal).
  bool isSerializable = false;
  ConstantEntry* superClass = nullptr;
  ConstantEntry* thisClass = nullptr;
  int minorVersion = 0;
  int majorVersion = 0;
  // A module descriptor (module-info): read to check it, never changed.
  bool isModule = false;
  // Loaded in final mode ("-f"), decided at construction like keepMask.
  bool finalMode = false;
  // Keeps the attributes that only reflection reads; decided at construction.
  bool keepsReflectionData = true;
  // Some code of the class loads a class literal (ldc of a Class).
  bool loadsClassLiterals = false;
  // A kept annotation of the class names a class as a value.
  bool namesClassesInAnnotations = false;

  std::string fileName() const { return path + suffix; }
  std::string_view className() const { return thisClass->first()->text(); }

  // --- reading -------------------------------------------------------------
  // Reads path + suffix; false when the file cannot be opened.
  bool read(const std::string& path, const std::string& suffix = ".class");
  // Reads path + suffix from its bytes, already read by ClassStream::readWhole.
  void read(const std::string& path, const std::string& suffix, std::unique_ptr<uint8_t[]> bytes, size_t size);
  // Reads from bytes in memory; `path` names the class in messages.
  void readFrom(std::vector<uint8_t> bytes, const std::string& path);
  void readConstantPool();
  void readMembers(CursorList& list, MemberKind kind);
  // `member`: the field or method the attributes belong to, or null.
  void readAttributes(CursorList& list, AttributeOwner owner, bool keepExceptions, Member* member = nullptr);
  // The Utf8 entry holding a generated name, made when there is none.
  ConstantEntry* findOrAddUtf8(NameRecord* generatedName);
  // The NameAndType entry of a generated name and a descriptor, made when
  // there is none; `repointed` lists the read entries that reference fix-up
  // has pointed at generated names.
  ConstantEntry* findOrAddNameAndType(ConstantEntry* name, ConstantEntry* descriptor,
                                      const std::vector<ConstantEntry*>& repointed);
  // The index by which attribute bodies (which hold indexes as read until
  // the writer renumbers them) name `entry`; an entry added after reading
  // is given a slot after the last one read.
  int indexAsRead(ConstantEntry* entry);

  // --- reference counting (reference_counting.cpp) ------------------------
  // Counts (+1/-1) one reference to the entry at a pool index as read.
  void countReference(int index, int delta);
  // Counts (+1/-1) every pool reference held by an attribute's body.
  void countAttribute(Attribute& attribute, int delta);
  // Rewrites every pool index in an attribute's body to the new numbering.
  void remapAttribute(Attribute& attribute);

  // --- shrinking -----------------------------------------------------------
  void pinSerializable();
  void pinLibraryOverrides();
  void removeUnused(const Listing& listing);
  void removeUnusedMembers(CursorList& list, MemberKind kind, const Listing& listing);
  void releaseAttributes(CursorList& list);
  int sweepConstants(const Listing& listing);
  // The loaded superclass, or null.
  ClassFile* loadedSuperclass() const;

  // --- keep rules (keep_rules.cpp) -----------------------------------------
  // While a member is read: the keep reasons its access and class give it.
  void recordKeepReasons(const Member& member, MemberKind kind);
  // Once the methods are read: the names a class with a native method keeps.
  void recordNativeClassReasons();
  // For each attribute of a member, kept or not: what it says about the
  // member's name.
  void recordAttributeReasons(Member& member, MemberKind kind, std::string_view attributeName, const uint8_t* body,
                              uint32_t length);
  // Whether a method's Exceptions attribute stays.
  bool keepsExceptions(const Member& method) const;
  // True when the member's access (and mode) keeps it from removal.
  bool isProtectedByAccess(const Member& member) const;
  bool mayRemove(const Member& member, MemberKind kind) const;
  bool mayRename(const Member& member, MemberKind kind) const;
  // Why a member that may not be renamed keeps its name (its access aside):
  // the best ranked reason recorded while keepWitnesses was enabled.
  KeepWitness whyNameKept(const Member& member, MemberKind kind) const;
  // Members of the same kind and name in the loaded superclasses.
  int countInheritedNamesakes(const Member& member, MemberKind kind) const;

  // --- renaming ------------------------------------------------------------
  void renameMembers(const Listing& listing);
  void renameList(CursorList& list, MemberKind kind, NameGenerator& generator, const Listing& listing);
  void fixReferences(const Listing& listing);
  // Points an EnclosingMethod attribute at its method's new name.
  // `repointed`: as for findOrAddNameAndType, kept up to date.
  void fixEnclosingMethod(Attribute& attribute, std::vector<ConstantEntry*>& repointed);
  // Gives a reference through `nameAndType` the name `newName`: changes the
  // NameAndType in place when the reference is its only user, else returns
  // a NameAndType of its own for the reference to name instead.
  ConstantEntry* renameThrough(ConstantEntry* nameAndType, ConstantEntry* newName,
                               std::vector<ConstantEntry*>& repointed);

  // --- writing -------------------------------------------------------------
  // The class in the class-file format, with the pool renumbered; sets
  // newSize. The one serialization, for files and for memory alike.
  std::vector<uint8_t> serialize();
  void writeTo(ClassStream& out);
  void writeMembers(ClassStream& out, CursorList& list);
  void writeAttributes(ClassStream& out, CursorList& list);
  void writeIndex(ClassStream& out, const ConstantEntry* entry);

  // Once the class is written for good, its attribute bodies are never read
  // again: their memory goes back while the other classes are written.
  void releaseBodies() { bodies.reset(); }

  [[noreturn]] void malformed(const std::string& what) const;

  // Entry at a pool index as read, checked: in range, not an empty slot, and
  // (when `acceptedTags` is not 0) of one of the tags whose bit is set.
  ConstantEntry* entryAt(int index, uint32_t acceptedTags, const char* what) const {
    if (index > 0 && index < poolCount) {
      ConstantEntry* entry = constants.at(index);
      if (entry->tag != 0 && (acceptedTags == 0 || (acceptedTags & tagBit(entry->tag)) != 0)) return entry;
    }
    badEntry(index, what);
  }

 private:
  void readClassBody();
  void resolvePool();
  void markCrossClassUses();
  void countCodeBodies();
  // Stops the run with the message for an index entryAt refuses (one that
  // is in range and not empty has the wrong tag).
  [[noreturn]] void badEntry(int index, const char* what) const;
  void resolvePair(ConstantEntry* entry, uint32_t firstTags, uint32_t secondTags, const char* what);

  void placeBodies();

  // The kept attribute bodies, end to end.
  std::unique_ptr<uint8_t[]> bodies;
};

#endif
