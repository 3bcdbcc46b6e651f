// Reading the directory of archives in every shape real writers give them:
// where each entry's data lies, its sizes and CRC, whatever carries them.
#include "archive/zip_directory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "archive/byte_source.h"
#include "archive/entry_codec.h"
#include "support/zip_shapes.h"

namespace {

TEST(ZipDirectory, FindsEveryEntryOfEveryShape) {
  for (const ZipShape& shape : zipShapes()) {
    SCOPED_TRACE(shape.label);
    ZipBuilder builder = sampleArchive(shape);
    const std::vector<uint8_t> bytes = builder.build();
    MemorySource source(bytes.data(), bytes.size());
    ZipDirectory directory;
    ASSERT_EQ(readZipDirectory(source, "t.jar", directory), "");
    ASSERT_EQ(directory.entries.size(), builder.entries.size());
    EXPECT_EQ(directory.centralOffset, builder.centralStart);
    EntryInflater inflater;
    for (size_t i = 0; i < builder.entries.size(); ++i) {
      const ZipEntry& entry = directory.entries[i];
      const ZipBuilderEntry& expected = builder.entries[i];
      SCOPED_TRACE(expected.name);
      EXPECT_EQ(directory.name(entry), expected.name);
      EXPECT_EQ(entry.localOffset, builder.localOffsets[i]);
      EXPECT_EQ(directory.dataOrder[i], i);
      // Each record ends where the next one starts.
      EXPECT_EQ(entry.recordEnd, i + 1 < builder.entries.size() ? builder.localOffsets[i + 1] : builder.centralStart);
      std::vector<uint8_t> stored(static_cast<size_t>(entry.compressedSize));
      ASSERT_TRUE(source.readAt(entry.dataOffset, stored.data(), stored.size()));
      std::unique_ptr<uint8_t[]> inflated;
      ASSERT_EQ(inflater.inflate(entry.method, stored.data(), stored.size(), entry.size, entry.crc, inflated), "");
      EXPECT_EQ(std::vector<uint8_t>(inflated.get(), inflated.get() + entry.size), expected.bytes);
    }
  }
}

// The data order is the order in the file, whatever the central directory's.
TEST(ZipDirectory, OrdersEntriesByTheirDataWhenTheDirectoryDoesNot) {
  ZipBuilder builder = sampleArchive(zipShapes()[0]);
  std::vector<uint8_t> bytes = builder.build();
  // Swap the first two central records (both fixed-size parts and names).
  const size_t first = builder.centralOffsets[0], second = builder.centralOffsets[1], third = builder.centralOffsets[2];
  std::vector<uint8_t> a(bytes.begin() + first, bytes.begin() + second), b(bytes.begin() + second, bytes.begin() + third);
  std::copy(b.begin(), b.end(), bytes.begin() + first);
  std::copy(a.begin(), a.end(), bytes.begin() + first + b.size());
  MemorySource source(bytes.data(), bytes.size());
  ZipDirectory directory;
  ASSERT_EQ(readZipDirectory(source, "t.jar", directory), "");
  EXPECT_EQ(directory.name(directory.entries[0]), "META-INF/MANIFEST.MF");
  EXPECT_EQ(directory.dataOrder[0], 1u);
  EXPECT_EQ(directory.dataOrder[1], 0u);
}

}  // namespace
