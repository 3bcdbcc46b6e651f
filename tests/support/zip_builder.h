// Builds small zip archives byte by byte for tests: well-formed ones in the
// shapes real writers produce (data descriptors with and without their
// signature, zip64 fields and end records, a launcher script in front, extra
// fields and comments), and, through the offsets it reports, the raw
// material for malformed ones.
#ifndef PARVELA_TESTS_SUPPORT_ZIP_BUILDER_H
#define PARVELA_TESTS_SUPPORT_ZIP_BUILDER_H

#include <cstdint>
#include <string>
#include <vector>

#include "archive/entry_codec.h"
#include "archive/zip_layout.h"

// One entry as build() will write it. The defaults give a deflated entry with its CRC and sizes in
// the local header and no extra field or comment.
struct ZipBuilderEntry {
  std::string name;
  std::vector<uint8_t> bytes;
  uint16_t method = zip::methodDeflated;
  uint16_t flags = 0;
  // signed32 writes a signature, the CRC and 4-byte sizes after the data; unsigned32 leaves out
  // the signature; signed64 writes 8-byte sizes. Any of them zeroes the local header's CRC and
  // non-zip64 sizes.
  enum class Descriptor { none, signed32, unsigned32, signed64 } descriptor = Descriptor::none;
  // Sizes (and, centrally, the offset) saturated and held in zip64 blocks.
  bool zip64 = false;
  // Written as given, after the zip64 block that build() puts in front of it.
  std::vector<uint8_t> extra;
  std::string comment;
  uint16_t time = 0x6000;
  uint16_t date = 0x5a21;
  uint32_t externalAttributes = 0x81a40000;
};

class ZipBuilder {
 public:
  std::vector<ZipBuilderEntry> entries;
  // Written before the first local header. Every reported offset counts from the start of the
  // output, prefix included.
  std::vector<uint8_t> prefix;
  std::string comment;
  // Adds the zip64 end record and its locator, and saturates the counts, size and offset in the
  // ordinary end record.
  bool zip64End = false;

  // Where build() put each entry's local header and central record.
  std::vector<size_t> localOffsets;
  std::vector<size_t> centralOffsets;
  size_t centralStart = 0;
  // Offset of the ordinary end record's signature, after any zip64 records.
  size_t endOffset = 0;

  // Takes the text's bytes as the uncompressed contents and returns the builder for chaining.
  ZipBuilder& add(const std::string& name, const std::string& text, uint16_t method = zip::methodDeflated) {
    ZipBuilderEntry entry;
    entry.name = name;
    entry.bytes.assign(text.begin(), text.end());
    entry.method = method;
    entries.push_back(entry);
    return *this;
  }
  ZipBuilder& add(ZipBuilderEntry entry) {
    entries.push_back(std::move(entry));
    return *this;
  }

  // Writes the local headers with their data, then the central directory, then the optional zip64
  // records, then the end record. The offset fields are refilled on each call.
  std::vector<uint8_t> build() {
    std::vector<uint8_t> out = prefix;
    localOffsets.clear();
    centralOffsets.clear();
    std::vector<std::vector<uint8_t>> stored;
    for (const ZipBuilderEntry& e : entries) {
      std::vector<uint8_t> data = e.bytes;
      // Level-6 deflate; any other method stores the bytes unchanged, so data always holds what is
      // written.
      if (e.method == zip::methodDeflated) {
        EntryDeflater deflater(6);
        deflater.deflate(e.bytes.data(), e.bytes.size(), data);
      }
      // Taken over the uncompressed bytes, whatever the method.
      const uint32_t crc = crcOf(e.bytes.data(), e.bytes.size());
      const bool described = e.descriptor != ZipBuilderEntry::Descriptor::none;
      const uint16_t flags = static_cast<uint16_t>(e.flags | (described ? zip::flagDescriptor : 0));
      localOffsets.push_back(out.size());
      std::vector<uint8_t> extra = e.extra;
      if (e.zip64) {
        // The first two bytes are the block's id, the next two its length: 16 for the two 8-byte
        // sizes that follow.
        std::vector<uint8_t> block = {0x01, 0x00, 16, 0};
        append64(block, e.bytes.size());
        append64(block, data.size());
        extra.insert(extra.begin(), block.begin(), block.end());
      }
      put32(out, zip::localHeaderSignature);
      put16(out, e.zip64 ? 45 : 20);
      put16(out, flags);
      put16(out, e.method);
      put16(out, e.time);
      put16(out, e.date);
      // With a descriptor the local header carries CRC 0. A zip64 entry saturates its sizes even
      // when it also has a descriptor.
      put32(out, described ? 0 : crc);
      put32(out, e.zip64 ? zip::saturated32 : described ? 0 : static_cast<uint32_t>(data.size()));
      put32(out, e.zip64 ? zip::saturated32 : described ? 0 : static_cast<uint32_t>(e.bytes.size()));
      put16(out, static_cast<uint16_t>(e.name.size()));
      put16(out, static_cast<uint16_t>(extra.size()));
      out.insert(out.end(), e.name.begin(), e.name.end());
      out.insert(out.end(), extra.begin(), extra.end());
      out.insert(out.end(), data.begin(), data.end());
      if (described) {
        // Order after the optional signature: CRC, compressed size, uncompressed size.
        if (e.descriptor != ZipBuilderEntry::Descriptor::unsigned32) put32(out, zip::descriptorSignature);
        put32(out, crc);
        if (e.descriptor == ZipBuilderEntry::Descriptor::signed64) {
          append64(out, data.size());
          append64(out, e.bytes.size());
        } else {
          put32(out, static_cast<uint32_t>(data.size()));
          put32(out, static_cast<uint32_t>(e.bytes.size()));
        }
      }
      // Kept so the central records can give the compressed size.
      stored.push_back(std::move(data));
    }
    centralStart = out.size();
    for (size_t i = 0; i < entries.size(); ++i) {
      const ZipBuilderEntry& e = entries[i];
      const bool described = e.descriptor != ZipBuilderEntry::Descriptor::none;
      std::vector<uint8_t> extra = e.extra;
      if (e.zip64) {
        // Length 24 for three 8-byte values: uncompressed size, compressed size and local header
        // offset.
        std::vector<uint8_t> block = {0x01, 0x00, 24, 0};
        append64(block, e.bytes.size());
        append64(block, stored[i].size());
        append64(block, localOffsets[i]);
        extra.insert(extra.begin(), block.begin(), block.end());
      }
      centralOffsets.push_back(out.size());
      put32(out, zip::centralHeaderSignature);
      put16(out, 0x031e);
      put16(out, e.zip64 ? 45 : 20);
      put16(out, static_cast<uint16_t>(e.flags | (described ? zip::flagDescriptor : 0)));
      put16(out, e.method);
      put16(out, e.time);
      put16(out, e.date);
      // The central record always holds the real CRC, even when the local header holds 0.
      put32(out, crcOf(e.bytes.data(), e.bytes.size()));
      put32(out, e.zip64 ? zip::saturated32 : static_cast<uint32_t>(stored[i].size()));
      put32(out, e.zip64 ? zip::saturated32 : static_cast<uint32_t>(e.bytes.size()));
      put16(out, static_cast<uint16_t>(e.name.size()));
      put16(out, static_cast<uint16_t>(extra.size()));
      put16(out, static_cast<uint16_t>(e.comment.size()));
      // Disk number start and internal attributes, both zero.
      put16(out, 0);
      put16(out, 0);
      put32(out, e.externalAttributes);
      put32(out, e.zip64 ? zip::saturated32 : static_cast<uint32_t>(localOffsets[i]));
      out.insert(out.end(), e.name.begin(), e.name.end());
      out.insert(out.end(), extra.begin(), extra.end());
      out.insert(out.end(), e.comment.begin(), e.comment.end());
    }
    // Counts only the central records; the zip64 records that follow are not included.
    const size_t centralSize = out.size() - centralStart;
    if (zip64End) {
      const size_t recordAt = out.size();
      put32(out, zip::zip64EndSignature);
      // The size field counts the record without its 4-byte signature and this 8-byte field.
      append64(out, zip::zip64EndSize - 12);
      put16(out, 45);
      put16(out, 45);
      put32(out, 0);
      put32(out, 0);
      append64(out, entries.size());
      append64(out, entries.size());
      append64(out, centralSize);
      append64(out, centralStart);
      // The locator gives the disk of the zip64 end record (0), its offset and a total of one
      // disk.
      put32(out, zip::zip64LocatorSignature);
      put32(out, 0);
      append64(out, recordAt);
      put32(out, 1);
    }
    endOffset = out.size();
    put32(out, zip::endSignature);
    put16(out, 0);
    put16(out, 0);
    put16(out, zip64End ? zip::saturated16 : static_cast<uint16_t>(entries.size()));
    put16(out, zip64End ? zip::saturated16 : static_cast<uint16_t>(entries.size()));
    put32(out, zip64End ? zip::saturated32 : static_cast<uint32_t>(centralSize));
    put32(out, zip64End ? zip::saturated32 : static_cast<uint32_t>(centralStart));
    put16(out, static_cast<uint16_t>(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    return out;
  }

  // Little-endian, low byte first, keeping only the low 16 bits. put32 of 0x12345678 writes 78 56
  // 34 12.
  static void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
  }
  static void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
  }
  static void append64(std::vector<uint8_t>& out, uint64_t value) {
    put32(out, static_cast<uint32_t>(value));
    put32(out, static_cast<uint32_t>(value >> 32));
  }
};

#endif
