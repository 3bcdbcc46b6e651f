// Writes archives the tool must refuse, one case at a time.
//
//   make_refused <case> <directory>   writes <directory>/app.jar
//   make_refused --list               prints every case name, one a line
//
// Each case breaks exactly one thing in an otherwise well-formed jar (a
// manifest, a class v/Valid.class, two text files and a data file), so the
// one error it must end with is known; tests/archives/refusals.txt holds
// the expected messages.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/class_builder.h"
#include "support/zip_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Entry indexes of the base archive.
enum { manifestEntry, classEntry, aEntry, bEntry, dataEntry };

// Builds the well-formed jar every case starts from. Entries are added in the order of the index
// enum above, which the cases use to reach the class, b.txt and data.bin.
ZipBuilder base() {
  ClassBuilder c;
  c.thisClass = c.classRef("v/Valid");
  c.superClass = c.classRef("java/lang/Object");
  ZipBuilder builder;
  builder.add("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nCreated-By: make_refused\r\n\r\n");
  ZipBuilderEntry valid;
  valid.name = "v/Valid.class";
  valid.bytes = c.build();
  builder.add(valid);
  builder.add("a.txt", "the first text, long enough to be worth deflating: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n");
  builder.add("b.txt", "the second text\n");
  builder.add("data.bin", std::string(64, '\x7f'), zip::methodStored);
  return builder;
}

void put16(Bytes& bytes, size_t at, uint16_t value) { zip::put16(&bytes[at], value); }
void put32(Bytes& bytes, size_t at, uint32_t value) { zip::put32(&bytes[at], value); }
uint32_t get32(const Bytes& bytes, size_t at) { return zip::get32(&bytes[at]); }

// Sets a 32-bit field of an entry's local header and central record alike.
void putBoth(Bytes& bytes, const ZipBuilder& b, size_t entry, size_t localAt, size_t centralAt, uint32_t value) {
  put32(bytes, b.localOffsets[entry] + localAt, value);
  put32(bytes, b.centralOffsets[entry] + centralAt, value);
}

struct Case {
  const char* name;
  std::function<Bytes()> make;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"signed",
       [] {
         ZipBuilder b = base();
         b.add("META-INF/SIGNER.SF", "Signature-Version: 1.0\r\n\r\n");
         b.add("META-INF/SIGNER.RSA", "block", zip::methodStored);
         return b.build();
       }},
      {"signed_lower_case",
       [] {
         ZipBuilder b = base();
         b.add("meta-inf/signer.sf", "Signature-Version: 1.0\r\n\r\n");
         b.add("meta-inf/signer.ec", "block", zip::methodStored);
         return b.build();
       }},
      {"encrypted_entry",
       [] {
         ZipBuilder b = base();
         b.entries[classEntry].flags = zip::flagEncrypted;
         return b.build();
       }},
      {"bzip2_method",
       [] {
         ZipBuilder b = base();
         // Method 12 is bzip2 in the zip format; it is set on data.bin, whose bytes stay stored as
         // they are.
         b.entries[dataEntry].method = 12;
         return b.build();
       }},
      {"duplicate_names",
       [] {
         ZipBuilder b = base();
         // A second copy of the class entry, so two entries are named v/Valid.class.
         b.add(b.entries[classEntry]);
         return b.build();
       }},
      {"entries_overlap",
       [] {
         // a.txt claims 10 bytes more data, which run into b.txt's header.
         ZipBuilder b = base();
         Bytes bytes = b.build();
         const uint32_t size = get32(bytes, b.centralOffsets[aEntry] + zip::centralCompressedSize);
         putBoth(bytes, b, aEntry, zip::localCompressedSize, zip::centralCompressedSize, size + 10);
         return bytes;
       }},
      {"offset_past_end",
       [] {
         ZipBuilder b = base();
         Bytes bytes = b.build();
         // b.txt's central record points at a local header 100 bytes past the end of the file.
         put32(bytes, b.centralOffsets[bEntry] + zip::centralLocalOffset, static_cast<uint32_t>(bytes.size() + 100));
         return bytes;
       }},
      {"data_past_end",
       [] {
         ZipBuilder b = base();
         Bytes bytes = b.build();
         putBoth(bytes, b, bEntry, zip::localCompressedSize, zip::centralCompressedSize, 0x7ffffff0);
         return bytes;
       }},
      {"local_name_differs",
       [] {
         ZipBuilder b = base();
         Bytes bytes = b.build();
         // The local name starts right after the fixed header, so this makes the local header say
         // c.txt while the central record still says b.txt.
         bytes[b.localOffsets[bEntry] + zip::localHeaderSize] = 'c';
         return bytes;
       }},
      {"local_crc_differs",
       [] {
         ZipBuilder b = base();
         Bytes bytes = b.build();
         // Flips the low bit of b.txt's CRC in its local header only, so it no longer matches the
         // central record.
         put32(bytes, b.localOffsets[bEntry] + zip::localCrc, get32(bytes, b.localOffsets[bEntry] + zip::localCrc) ^ 1);
         return bytes;
       }},
      {"descriptor_differs",
       [] {
         // b.txt's descriptor (signature, CRC, two sizes) ends where data.bin starts.
         ZipBuilder b = base();
         b.entries[bEntry].descriptor = ZipBuilderEntry::Descriptor::signed32;
         Bytes bytes = b.build();
         // Four signature bytes precede the CRC and two 4-byte sizes follow it, so in the 16-byte
         // descriptor the CRC starts 12 bytes before data.bin's header.
         const size_t crcAt = b.localOffsets[dataEntry] - 12;
         put32(bytes, crcAt, get32(bytes, crcAt) ^ 1);
         return bytes;
       }},
      {"central_offset_wrong",
       [] {
         ZipBuilder b = base();
         Bytes bytes = b.build();
         put32(bytes, b.endOffset + zip::endCentralOffset, get32(bytes, b.endOffset + zip::endCentralOffset) + 1);
         return bytes;
       }},
      {"entry_count_wrong",
       [] {
         ZipBuilder b = base();
         Bytes bytes = b.build();
         // The base has five entries; the end record's total and per-disk counts both become 6, so
         // they agree with each other but not with the records.
         put16(bytes, b.endOffset + zip::endEntries, static_cast<uint16_t>(b.entries.size() + 1));
         put16(bytes, b.endOffset + zip::endDiskEntries, static_cast<uint16_t>(b.entries.size() + 1));
         return bytes;
       }},
      {"spanned",
       [] {
         ZipBuilder b = base();
         Bytes bytes = b.build();
         put16(bytes, b.endOffset + zip::endDisk, 1);
         return bytes;
       }},
      {"zip64_field_missing",
       [] {
         ZipBuilder b = base();
         Bytes bytes = b.build();
         // b.txt's central uncompressed size becomes the saturated value, yet the entry has no
         // zip64 field to give the real one.
         put32(bytes, b.centralOffsets[bEntry] + zip::centralSize, zip::saturated32);
         return bytes;
       }},
      {"inflates_larger",
       [] {
         ZipBuilder b = base();
         Bytes bytes = b.build();
         const uint32_t size = get32(bytes, b.centralOffsets[classEntry] + zip::centralSize);
         // The class's uncompressed size is declared one byte short in both copies, so its data
         // inflates to more; the next case declares one byte too many.
         putBoth(bytes, b, classEntry, zip::localSize, zip::centralSize, size - 1);
         return bytes;
       }},
      {"inflates_smaller",
       [] {
         ZipBuilder b = base();
         Bytes bytes = b.build();
         const uint32_t size = get32(bytes, b.centralOffsets[classEntry] + zip::centralSize);
         putBoth(bytes, b, classEntry, zip::localSize, zip::centralSize, size + 1);
         return bytes;
       }},
      {"crc_mismatch",
       [] {
         ZipBuilder b = base();
         Bytes bytes = b.build();
         const uint32_t crc = get32(bytes, b.centralOffsets[classEntry] + zip::centralCrc);
         // Both copies agree on a CRC that differs from the data's in its low bit.
         putBoth(bytes, b, classEntry, zip::localCrc, zip::centralCrc, crc ^ 1);
         return bytes;
       }},
      {"bad_deflate_data",
       [] {
         // A first block of the reserved type 3.
         ZipBuilder b = base();
         Bytes bytes = b.build();
         // The byte chosen is the first after the fixed local header and the name; 0xff sets the
         // final-block bit and both block-type bits, 11 being type 3.
         bytes[b.localOffsets[classEntry] + zip::localHeaderSize + b.entries[classEntry].name.size()] = 0xff;
         return bytes;
       }},
      {"not_a_zip",
       [] {
         const std::string text = "a text file named like an archive\n";
         return Bytes(text.begin(), text.end());
       }},
      {"truncated",
       [] {
         Bytes bytes = base().build();
         // Keeps only the first half of the bytes, so the end record at the tail is lost.
         bytes.resize(bytes.size() / 2);
         return bytes;
       }},
  };
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Case& c : cases()) std::printf("%s\n", c.name);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_refused <case> <directory> | --list\n");
    return 2;
  }
  // Exit codes: 0 once written, 1 when the file could not be opened or written, 2 for a bad
  // command line or an unknown case.
  for (const Case& c : cases()) {
    if (std::strcmp(c.name, argv[1]) != 0) continue;
    const Bytes bytes = c.make();
    // The directory must already exist; a failed open leaves the stream not good, so that run also
    // ends with 1.
    std::ofstream out(std::filesystem::path(argv[2]) / "app.jar", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out.good() ? 0 : 1;
  }
  std::fprintf(stderr, "make_refused: no case %s\n", argv[1]);
  return 2;
}
