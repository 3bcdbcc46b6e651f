// New sizes and offsets in local headers and central records: values past
// 32 bits move into a zip64 block, fields already there stay there.
#include "archive/zip_records.h"

#include <gtest/gtest.h>

#include "archive/zip_directory.h"
#include "archive/zip_layout.h"
#include "support/zip_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The central record and local header of a one-entry archive.
struct Records {
  Bytes local;
  Bytes central;
};
// The name is 9 bytes, hence the 9 added after each fixed part. The local header is cut from
// offset 0 by its own extra length, and the central part is taken from centralStart to endOffset.
Records recordsOf(bool zip64) {
  ZipBuilder builder;
  ZipBuilderEntry entry;
  entry.name = "a/B.class";
  entry.bytes = {1, 2, 3};
  entry.zip64 = zip64;
  entry.extra = {0x55, 0x54, 1, 0, 7};
  entry.comment = "c";
  builder.add(entry);
  const Bytes bytes = builder.build();
  // The archive starts with this entry's local header, so its extra length is read at the fixed
  // field offset.
  const size_t localLength = zip::localHeaderSize + 9 + zip::get16(&bytes[zip::localExtraLength]);
  return {Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(localLength)),
          Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(builder.centralStart),
                bytes.begin() + static_cast<std::ptrdiff_t>(builder.endOffset))};
}

Zip64Fields zip64Of(const Bytes& record, size_t fixedSize, size_t extraLengthAt, bool size, bool compressed,
                    bool offset) {
  Zip64Fields fields;
  // This never asks for the disk, and a failed read fails the calling test.
  EXPECT_TRUE(readZip64Extra(record.data() + fixedSize + 9, zip::get16(&record[extraLengthAt]), size, compressed,
                             offset, false, fields));
  return fields;
}

TEST(ZipRecords, ValuesPast32BitsMoveToAZip64Block) {
  // At 33 bits, only the offset goes wide in the central record; the sizes 10 and 20 stay in their
  // fixed fields.
  const uint64_t big = 0x1'2345'6789ull;
  Records r = recordsOf(false);
  ASSERT_TRUE(setCentralValues(r.central, 10, 20, big));
  EXPECT_EQ(zip::get32(&r.central[zip::centralSize]), 10u);
  EXPECT_EQ(zip::get32(&r.central[zip::centralCompressedSize]), 20u);
  EXPECT_EQ(zip::get32(&r.central[zip::centralLocalOffset]), zip::saturated32);
  EXPECT_EQ(zip64Of(r.central, zip::centralHeaderSize, zip::centralExtraLength, false, false, true).localOffset, big);
  // The other extra field and the comment follow, unchanged.
  EXPECT_EQ(Bytes(r.central.end() - 6, r.central.end()), (Bytes{0x55, 0x54, 1, 0, 7, 'c'}));

  // A local header holds both sizes in its block once either needs it.
  ASSERT_TRUE(setLocalSizes(r.local, big, 5));
  // Only the size needs 64 bits, yet the compressed size 5 is saturated too and read back from the
  // block.
  EXPECT_EQ(zip::get32(&r.local[zip::localSize]), zip::saturated32);
  EXPECT_EQ(zip::get32(&r.local[zip::localCompressedSize]), zip::saturated32);
  const Zip64Fields local = zip64Of(r.local, zip::localHeaderSize, zip::localExtraLength, true, true, false);
  EXPECT_EQ(local.size, big);
  EXPECT_EQ(local.compressedSize, 5u);
}

TEST(ZipRecords, FieldsAlreadyInZip64StayThereWithNewValues) {
  // Built with zip64 set, the records already hold their fields in the block, so even the small
  // 11, 12 and 13 go there.
  Records r = recordsOf(true);
  const size_t centralLength = r.central.size(), localLength = r.local.size();
  ASSERT_TRUE(setCentralValues(r.central, 11, 12, 13));
  ASSERT_TRUE(setLocalSizes(r.local, 11, 12));
  // Equal lengths show the block was rewritten in place rather than rebuilt.
  EXPECT_EQ(r.central.size(), centralLength);
  EXPECT_EQ(r.local.size(), localLength);
  const Zip64Fields central = zip64Of(r.central, zip::centralHeaderSize, zip::centralExtraLength, true, true, true);
  EXPECT_EQ(central.size, 11u);
  EXPECT_EQ(central.compressedSize, 12u);
  EXPECT_EQ(central.localOffset, 13u);
  // The fixed offset stays saturated even though 13 would fit in it.
  EXPECT_EQ(zip::get32(&r.central[zip::centralLocalOffset]), zip::saturated32);
  const Zip64Fields local = zip64Of(r.local, zip::localHeaderSize, zip::localExtraLength, true, true, false);
  EXPECT_EQ(local.size, 11u);
  EXPECT_EQ(local.compressedSize, 12u);
}

}  // namespace
