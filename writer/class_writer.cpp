// Writing a class back in the class-file format with its pool renumbered.
//
// The surviving entries are numbered 1, 2, 3, ... in list order (a Long or
// Double takes two numbers). Entries that were read keep their relative
// order and entries created by renaming come after all of them, so an entry
// that was read never gets a larger index than it had: the one-byte operand
// of ldc still fits. Every index inside the kept attributes, bytecode
// operands included, is rewritten through the pool slots as read.
#include "classfile/class_file.h"
#include "classfile/fatal.h"
#include "classfile/listing.h"
#include "writer/staged_output.h"

void ClassFile::writeIndex(ClassStream& out, const ConstantEntry* entry) { out.writeU2(entry->newIndex); }

void ClassFile::writeTo(ClassStream& out) {
  out.writeU4(0xCAFEBABE);
  out.writeU2(minorVersion);
  out.writeU2(majorVersion);

  int counter = 0;
  constants.walk([&](ConstantEntry* entry) {
    entry->newIndex = static_cast<uint16_t>(++counter);
    counter += entry->slots() - 1;
  });
  // constant_pool_count is a u2 holding the number of slots plus one.
  if (counter + 1 > 0xFFFF) malformed("constant pool would exceed 65535 entries");
  out.writeU2(counter + 1);

  constants.walk([&](const ConstantEntry* entry) {
    out.writeU1(entry->tag);
    switch (entry->tag) {
      case TagUtf8:
      case TagRawText: {
        const std::string_view text = entry->text();
        out.writeU2(static_cast<int>(text.size()));
        out.writeBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        break;
      }
      case TagInteger:
      case TagFloat:
      case TagLong:
      case TagDouble:
        out.writeBytes(entry->value(), entry->slots() * 4);
        break;
      case TagMethodHandle:
        out.writeU1(entry->rawOperand());
        writeIndex(out, entry->first());
        break;
      case TagDynamic:
      case TagInvokeDynamic:
        out.writeU2(entry->rawOperand());
        writeIndex(out, entry->second());
        break;
      default:
        writeIndex(out, entry->first());
        if (entry->second()) writeIndex(out, entry->second());
        break;
    }
  });

  out.writeU2(accessFlags);
  writeIndex(out, thisClass);
  if (superClass)
    writeIndex(out, superClass);
  else
    out.writeU2(0);
  out.writeU2(interfaceCount);
  for (ConstantEntry* entry : interfaces) writeIndex(out, entry);
  writeMembers(out, fields);
  writeMembers(out, methods);
  writeAttributes(out, attributes);
}

void ClassFile::writeMembers(ClassStream& out, CursorList& list) {
  out.writeU2(list.count);
  for (Member* member : elementsOf<Member>(list)) {
    out.writeU2(member->accessFlags);
    writeIndex(out, member->name);
    writeIndex(out, member->descriptor);
    writeAttributes(out, member->attributes);
  }
}

void ClassFile::writeAttributes(ClassStream& out, CursorList& list) {
  out.writeU2(list.count);
  for (Attribute* attribute : elementsOf<Attribute>(list)) {
    writeIndex(out, attribute->name);
    out.writeU4(attribute->length);
    remapAttribute(*attribute);
    out.writeBytes(attribute->body, attribute->length);
  }
}

std::vector<uint8_t> ClassFile::serialize() {
  ClassStream out;
  out.openWrite(fileName());
  // Room for the class once: it rarely grows beyond its old size.
  out.written().reserve(static_cast<size_t>(oldSize + oldSize / 8 + 64));
  writeTo(out);
  newSize = static_cast<int64_t>(out.position());
  return std::move(out.written());
}
