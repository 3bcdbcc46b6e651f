// Writing an archive anew: what is not replaced stays byte for byte, and a
// replaced entry keeps the form of its records.
#include "archive/zip_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "archive/byte_source.h"
#include "archive/entry_codec.h"
#include "archive/zip_layout.h"
#include "archive/zip_records.h"
#include "support/zip_shapes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs writeZip over an in-memory copy of `original` and appends every byte the sink receives to
// `out`, which is cleared first so a reused buffer holds only this run. The sink never reports
// failure, so any message returned comes from the writer. The reported count must equal what was
// collected.
std::string write(const Bytes& original, const ZipDirectory& directory, const std::vector<bool>& mayReplace,
                  const ReplacementSupplier& supply, Bytes& out) {
  MemorySource source(original.data(), original.size());
  uint64_t written = 0;
  out.clear();
  const std::string problem = writeZip(directory, source, "t.jar", mayReplace, supply, [&out](const uint8_t* b, size_t n) {
    out.insert(out.end(), b, b + n);
    return true;
  }, written);
  EXPECT_EQ(written, out.size());
  return problem;
}

// Reads the directory of `bytes` and fails the test if reading reports a problem, though it still
// returns. It is used on both originals and written archives so they can be compared entry by
// entry.
ZipDirectory directoryOf(const Bytes& bytes) {
  MemorySource source(bytes.data(), bytes.size());
  ZipDirectory directory;
  EXPECT_EQ(readZipDirectory(source, "t.jar", directory), "");
  return directory;
}

// The entry's local header, data and any data descriptor: the bytes from its local offset up to
// recordEnd.
Bytes recordOf(const Bytes& bytes, const ZipEntry& entry) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(entry.localOffset),
               bytes.begin() + static_cast<std::ptrdiff_t>(entry.recordEnd));
}

Bytes centralOf(const ZipDirectory& d, const ZipEntry& entry) {
  return Bytes(d.centralRecord(entry), d.centralRecord(entry) + entry.centralLength);
}

// Every shape from zipShapes is written with each entry offered for replacement but kept, and the
// output must match the input exactly, bytes outside entries included.
TEST(ZipWriter, NothingReplacedGivesTheSameBytes) {
  for (const ZipShape& shape : zipShapes()) {
    SCOPED_TRACE(shape.label);
    const Bytes original = sampleArchive(shape).build();
    const ZipDirectory directory = directoryOf(original);
    // The supplier is asked for every entry and keeps each as it is.
    size_t asked = 0;
    Bytes out;
    ASSERT_EQ(write(original, directory, std::vector<bool>(directory.entries.size(), true),
                    [&asked](size_t, EntryReplacement&) {
                      ++asked;
                      return std::string();
                    },
                    out),
              "");
    EXPECT_EQ(asked, directory.entries.size());
    EXPECT_TRUE(out == original);
  }
}

TEST(ZipWriter, ReplacedEntryKeepsItsRecordsAndTheOthersTheirBytes) {
  const std::string newText = "new class bytes, shorter";
  const Bytes newBytes(newText.begin(), newText.end());
  for (const ZipShape& shape : zipShapes()) {
    SCOPED_TRACE(shape.label);
    const Bytes original = sampleArchive(shape).build();
    const ZipDirectory before = directoryOf(original);
    // The cases below depend on entry 2 being a/B.class in every sample archive; the assert stops
    // the shape if that stops holding.
    const size_t replaced = 2;
    ASSERT_EQ(before.name(before.entries[replaced]), "a/B.class");
    std::vector<bool> mayReplace(before.entries.size(), false);
    mayReplace[replaced] = true;
    Bytes out;
    ASSERT_EQ(write(original, before, mayReplace,
                    [&](size_t entry, EntryReplacement& replacement) {
                      EXPECT_EQ(entry, replaced);
                      replacement.unchanged = false;
                      replacement.crc = crcOf(newBytes.data(), newBytes.size());
                      replacement.size = newBytes.size();
                      // The supplier hands over data in the entry's stored form: the bytes as they
                      // are for a stored entry, deflated otherwise.
                      if (before.entries[entry].method == zip::methodStored)
                        replacement.data = newBytes;
                      else
                        EntryDeflater().deflate(newBytes.data(), newBytes.size(), replacement.data);
                      return std::string();
                    },
                    out),
              "");
    const ZipDirectory after = directoryOf(out);
    ASSERT_EQ(after.entries.size(), before.entries.size());
    EXPECT_EQ(after.dataOrder, before.dataOrder);
    // The end record past its fixed zip::endSize bytes is the archive comment. It is compared from
    // the end of both archives because the directory's offset and size move.
    EXPECT_TRUE(Bytes(out.end() - static_cast<std::ptrdiff_t>(before.endRecord.size()) + zip::endSize, out.end()) ==
                Bytes(before.endRecord.begin() + zip::endSize, before.endRecord.end()))
        << "archive comment";
    EXPECT_TRUE(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(before.entries[0].localOffset)) ==
                Bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(before.entries[0].localOffset)))
        << "bytes in front of the first entry";
    EXPECT_EQ(after.zip64End.empty(), before.zip64End.empty());
    for (size_t i = 0; i < before.entries.size(); ++i) {
      const ZipEntry& was = before.entries[i];
      const ZipEntry& is = after.entries[i];
      SCOPED_TRACE(std::string(before.name(was)));
      EXPECT_EQ(after.name(is), before.name(was));
      EXPECT_EQ(is.method, was.method);
      EXPECT_EQ(is.flags, was.flags);
      EXPECT_EQ(is.descriptorLength, was.descriptorLength);
      EXPECT_EQ(is.descriptorSigned, was.descriptorSigned);
      // The central record is the original's but for the values that moved.
      Bytes central = centralOf(after, is);
      // Puts the original sizes, offset and CRC back into the new central record. The result must
      // equal the original record byte for byte, so these are the only fields that changed.
      ASSERT_TRUE(setCentralValues(central, was.size, was.compressedSize, was.localOffset));
      zip::put32(&central[zip::centralCrc], was.crc);
      EXPECT_TRUE(central == centralOf(before, was)) << "central record";
      if (i != replaced) {
        EXPECT_TRUE(recordOf(out, is) == recordOf(original, was)) << "local header, data and descriptor";
        continue;
      }
      EXPECT_EQ(is.size, newBytes.size());
      EXPECT_EQ(is.crc, crcOf(newBytes.data(), newBytes.size()));
      std::unique_ptr<uint8_t[]> inflated;
      // Inflates the new data at its data offset using the written method, sizes and CRC, proving
      // the entry reads back as newBytes.
      ASSERT_EQ(EntryInflater().inflate(is.method, out.data() + is.dataOffset, static_cast<size_t>(is.compressedSize),
                                        is.size, is.crc, inflated),
                "");
      EXPECT_TRUE(Bytes(inflated.get(), inflated.get() + is.size) == newBytes);
      // Same name, extra field, time stamp and flags in the local header.
      EXPECT_EQ(is.dataOffset - is.localOffset, was.dataOffset - was.localOffset);
      EXPECT_TRUE(std::equal(out.begin() + static_cast<std::ptrdiff_t>(is.localOffset) + 4,
                             out.begin() + static_cast<std::ptrdiff_t>(is.localOffset) + 14,
                             original.begin() + static_cast<std::ptrdiff_t>(was.localOffset) + 4))
          << "version, flags, method, time and date";
      // Offset 26 holds the two u2 lengths, so 4 + nameLength bytes cover both lengths and the
      // name.
      EXPECT_TRUE(std::equal(out.begin() + static_cast<std::ptrdiff_t>(is.localOffset) + 26,
                             out.begin() + static_cast<std::ptrdiff_t>(is.localOffset + 26 + 4 + is.nameLength),
                             original.begin() + static_cast<std::ptrdiff_t>(was.localOffset) + 26))
          << "name";
    }
  }
}

TEST(ZipWriter, RefusesAnOriginalThatChangedSinceItWasRead) {
  const Bytes original = sampleArchive(zipShapes()[0]).build();
  const ZipDirectory directory = directoryOf(original);
  Bytes touched = original;
  // Changing one byte of the entry's name keeps the length the same, so only the content check can
  // notice it.
  touched[directory.entries[3].localOffset + zip::localHeaderSize] ^= 0x20;  // a letter of a name
  Bytes shorter(original.begin(), original.end() - 1);
  for (const Bytes* changed : {&touched, &shorter}) {
    MemorySource source(changed->data(), changed->size());
    uint64_t written = 0;
    // Nothing may be replaced, so the supplier is null and is never called. Both the altered and
    // the shortened original must be refused with the message naming "t.jar".
    EXPECT_EQ(writeZip(directory, source, "t.jar", std::vector<bool>(directory.entries.size(), false), nullptr,
                       [](const uint8_t*, size_t) { return true; }, written),
              "Archive changed while it was processed: t.jar");
  }
}

}  // namespace
