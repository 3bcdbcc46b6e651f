#include "archive/zip_directory.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "archive/byte_source.h"
#include "archive/entry_codec.h"
#include "archive/zip_layout.h"

using zip::get16;
using zip::get32;
using zip::get64;

namespace {

std::string malformed(const std::string& what, const std::string& where) {
  return "Malformed archive (" + what + "): " + where;
}

std::string entryWhere(const std::string& where, std::string_view name) { return where + "!/" + std::string(name); }

bool hasZip64Block(const uint8_t* extra, size_t length) {
  for (size_t at = 0; length - at >= 4;) {
    const size_t size = get16(extra + at + 2);
    if (size > length - at - 4) return false;
    if (get16(extra + at) == zip::zip64ExtraId) return true;
    at += 4 + size;
  }
  return false;
}

// The data descriptor forms, tried in turn: with the signature first, since
// most writers give it. Sizes take 8 bytes when the local header has a
// zip64 block; the other width is tried last, for writers that differ.
struct DescriptorForm {
  bool signature;
  bool zip64;
};

// Finds the descriptor after an entry's data that agrees with its central
// record; false when none does.
bool findDescriptor(ByteSource& source, ZipEntry& entry, bool wide, uint64_t dataEnd, uint64_t limit,
                    bool& readFailed) {
  uint8_t bytes[24];
  const size_t available = static_cast<size_t>(std::min<uint64_t>(sizeof bytes, limit - dataEnd));
  if (!source.readAt(dataEnd, bytes, available)) {
    readFailed = true;
    return false;
  }
  const DescriptorForm forms[] = {{true, wide}, {false, wide}, {true, !wide}, {false, !wide}};
  for (const DescriptorForm& form : forms) {
    const size_t length = (form.signature ? 4 : 0) + 4 + (form.zip64 ? 16 : 8);
    if (length > available) continue;
    const uint8_t* p = bytes;
    if (form.signature) {
      if (get32(p) != zip::descriptorSignature) continue;
      p += 4;
    }
    const uint64_t compressed = form.zip64 ? get64(p + 4) : get32(p + 4);
    const uint64_t size = form.zip64 ? get64(p + 12) : get32(p + 8);
    if (get32(p) != entry.crc || compressed != entry.compressedSize || size != entry.size) continue;
    entry.descriptorLength = static_cast<uint8_t>(length);
    entry.descriptorSigned = form.signature;
    entry.descriptorZip64 = form.zip64;
    return true;
  }
  return false;
}

}  // namespace

bool readZip64Extra(const uint8_t* extra, size_t length, bool wantSize, bool wantCompressed, bool wantOffset,
                    bool wantDisk, Zip64Fields& fields) {
  const bool wanted = wantSize || wantCompressed || wantOffset || wantDisk;
  size_t at = 0;
  while (length - at >= 4) {
    const uint16_t id = get16(extra + at);
    const size_t size = get16(extra + at + 2);
    if (size > length - at - 4) return !wanted;
    if (id == zip::zip64ExtraId) {
      const uint8_t* p = extra + at + 4;
      size_t left = size;
      auto take = [&](uint64_t& value) {
        if (left < 8) return false;
        value = get64(p);
        p += 8;
        left -= 8;
        return true;
      };
      if (wantSize && !take(fields.size)) return false;
      if (wantCompressed && !take(fields.compressedSize)) return false;
      if (wantOffset && !take(fields.localOffset)) return false;
      if (wantDisk) {
        if (left < 4) return false;
        fields.disk = get32(p);
      }
      return true;
    }
    at += 4 + size;
  }
  return !wanted;
}

std::string readZipDirectory(ByteSource& source, const std::string& where, ZipDirectory& d) {
  d = ZipDirectory();
  const std::string readError = "Could not read " + where;
  const uint64_t fileSize = source.size();
  d.fileSize = fileSize;
  if (fileSize < zip::endSize) return "Not a zip archive: " + where;

  // The end record closes the file: it is the last signature from which the
  // record and the comment it announces reach exactly to the end.
  const size_t tailSize = static_cast<size_t>(std::min<uint64_t>(fileSize, zip::endSize + zip::maxCommentLength));
  const uint64_t tailStart = fileSize - tailSize;
  std::vector<uint8_t> tail(tailSize);
  if (!source.readAt(tailStart, tail.data(), tailSize)) return readError;
  size_t found = tailSize;
  for (size_t at = tailSize - zip::endSize + 1; at-- > 0;) {
    if (get32(&tail[at]) == zip::endSignature && at + zip::endSize + get16(&tail[at + zip::endCommentLength]) == tailSize) {
      found = at;
      break;
    }
  }
  if (found == tailSize) return "Not a zip archive: " + where;
  const uint64_t endOffset = tailStart + found;
  d.endRecord.assign(tail.begin() + static_cast<std::ptrdiff_t>(found), tail.end());
  const uint8_t* end = d.endRecord.data();
  bool spanned = get16(end + zip::endDisk) != 0 || get16(end + zip::endCentralDisk) != 0 ||
                 get16(end + zip::endDiskEntries) != get16(end + zip::endEntries);
  uint64_t entryCount = get16(end + zip::endEntries);
  d.centralSize = get32(end + zip::endCentralSize);
  d.centralOffset = get32(end + zip::endCentralOffset);
  uint64_t centralEnd = endOffset;

  // A zip64 locator just before the end record leads to the zip64 end
  // record, whose fields then hold the true values.
  if (endOffset >= zip::zip64LocatorSize) {
    const uint64_t locatorAt = endOffset - zip::zip64LocatorSize;
    uint8_t locator[zip::zip64LocatorSize];
    if (!source.readAt(locatorAt, locator, sizeof locator)) return readError;
    if (get32(locator) == zip::zip64LocatorSignature) {
      if (get32(locator + zip::zip64LocatorDisk) != 0 || get32(locator + zip::zip64LocatorDisks) > 1)
        return "Archive spread over several disks: " + where;
      const uint64_t recordAt = get64(locator + zip::zip64LocatorOffset);
      if (recordAt > locatorAt || locatorAt - recordAt < zip::zip64EndSize)
        return malformed("the zip64 end record is out of place", where);
      uint8_t head[zip::zip64EndSize];
      if (!source.readAt(recordAt, head, sizeof head)) return readError;
      const uint64_t rest = get64(head + zip::zip64EndRestSize);
      if (get32(head) != zip::zip64EndSignature || rest != locatorAt - recordAt - 12)
        return malformed("the zip64 end record is out of place", where);
      d.zip64End.resize(static_cast<size_t>(locatorAt - recordAt));
      if (!source.readAt(recordAt, d.zip64End.data(), d.zip64End.size())) return readError;
      const uint8_t* record = d.zip64End.data();
      spanned = get32(record + zip::zip64EndDisk) != 0 || get32(record + zip::zip64EndCentralDisk) != 0 ||
                get64(record + zip::zip64EndDiskEntries) != get64(record + zip::zip64EndEntries);
      entryCount = get64(record + zip::zip64EndEntries);
      d.centralSize = get64(record + zip::zip64EndCentralSize);
      d.centralOffset = get64(record + zip::zip64EndCentralOffset);
      centralEnd = recordAt;
    }
  }
  if (spanned) return "Archive spread over several disks: " + where;
  if (d.centralOffset > centralEnd || centralEnd - d.centralOffset != d.centralSize)
    return malformed("the central directory is not where the end record places it", where);
  const std::string countDiffers = malformed("the central directory holds another number of entries than the end record", where);
  if (entryCount > d.centralSize / zip::centralHeaderSize) return countDiffers;

  d.records.resize(static_cast<size_t>(d.centralSize));
  if (!source.readAt(d.centralOffset, d.records.data(), d.records.size())) return readError;
  d.entries.reserve(static_cast<size_t>(entryCount));
  std::unordered_set<std::string_view> names;
  names.reserve(static_cast<size_t>(entryCount));
  size_t at = 0;
  for (uint64_t i = 0; i < entryCount; ++i) {
    const size_t left = d.records.size() - at;
    const uint8_t* record = d.records.data() + at;
    if (left < zip::centralHeaderSize || get32(record) != zip::centralHeaderSignature) return countDiffers;
    const size_t nameLength = get16(record + zip::centralNameLength);
    const size_t extraLength = get16(record + zip::centralExtraLength);
    const size_t length = zip::centralHeaderSize + nameLength + extraLength + get16(record + zip::centralCommentLength);
    if (length > left) return countDiffers;
    ZipEntry entry;
    entry.centralAt = at;
    entry.centralLength = static_cast<uint32_t>(length);
    entry.nameLength = static_cast<uint16_t>(nameLength);
    const std::string_view name(reinterpret_cast<const char*>(record + zip::centralHeaderSize), nameLength);
    const uint16_t flags = get16(record + zip::centralFlags);
    entry.flags = flags;
    entry.method = get16(record + zip::centralMethod);
    entry.crc = get32(record + zip::centralCrc);
    entry.compressedSize = get32(record + zip::centralCompressedSize);
    entry.size = get32(record + zip::centralSize);
    entry.localOffset = get32(record + zip::centralLocalOffset);
    const uint16_t disk = get16(record + zip::centralDisk);
    Zip64Fields wide;
    const bool wideSize = entry.size == zip::saturated32;
    const bool wideCompressed = entry.compressedSize == zip::saturated32;
    const bool wideOffset = entry.localOffset == zip::saturated32;
    const bool wideDisk = disk == zip::saturated16;
    if (!readZip64Extra(record + zip::centralHeaderSize + nameLength, extraLength, wideSize, wideCompressed, wideOffset,
                        wideDisk, wide))
      return malformed("a zip64 field is missing", entryWhere(where, name));
    if (wideSize) entry.size = wide.size;
    if (wideCompressed) entry.compressedSize = wide.compressedSize;
    if (wideOffset) entry.localOffset = wide.localOffset;
    if ((wideDisk ? wide.disk : disk) != 0) return "Archive spread over several disks: " + where;

    if ((flags & (zip::flagEncrypted | zip::flagStrongEncryption)) != 0)
      return "Encrypted entry: " + entryWhere(where, name);
    if (entry.method != zip::methodStored && entry.method != zip::methodDeflated)
      return "Unsupported compression method " + std::to_string(entry.method) +
             " (only stored and deflated entries can be rewritten): " + entryWhere(where, name);
    if (entry.method == zip::methodStored && entry.compressedSize != entry.size)
      return malformed("a stored entry whose two sizes differ", entryWhere(where, name));
    if (!names.insert(name).second) return "Duplicate entry: " + entryWhere(where, name);
    d.entries.push_back(entry);
    at += length;
  }
  if (at != d.records.size()) return countDiffers;
  names = std::unordered_set<std::string_view>();

  // Each local header must agree with its central record; the entry's data
  // and descriptor must lie before the central directory.
  std::vector<uint8_t> header;
  for (ZipEntry& entry : d.entries) {
    const std::string_view centralName = d.name(entry);
    const uint64_t limit = d.centralOffset;
    if (entry.localOffset > limit || limit - entry.localOffset < zip::localHeaderSize)
      return malformed("an entry lies outside the archive's data", entryWhere(where, centralName));
    uint8_t fixed[zip::localHeaderSize];
    if (!source.readAt(entry.localOffset, fixed, sizeof fixed)) return readError;
    const std::string disagrees =
        malformed("a local header disagrees with the central directory", entryWhere(where, centralName));
    if (get32(fixed) != zip::localHeaderSignature) return disagrees;
    const size_t nameLength = get16(fixed + zip::localNameLength);
    const size_t extraLength = get16(fixed + zip::localExtraLength);
    const size_t headerLength = zip::localHeaderSize + nameLength + extraLength;
    if (headerLength > limit - entry.localOffset)
      return malformed("an entry lies outside the archive's data", entryWhere(where, centralName));
    header.resize(headerLength);
    std::memcpy(header.data(), fixed, sizeof fixed);
    if (!source.readAt(entry.localOffset + zip::localHeaderSize, header.data() + zip::localHeaderSize,
                       headerLength - zip::localHeaderSize))
      return readError;
    const uint16_t localFlags = get16(fixed + zip::localFlags);
    if (nameLength != entry.nameLength ||
        std::memcmp(header.data() + zip::localHeaderSize, centralName.data(), nameLength) != 0 ||
        get16(fixed + zip::localMethod) != entry.method ||
        ((localFlags ^ entry.flags) & (zip::flagEncrypted | zip::flagStrongEncryption)) != 0)
      return disagrees;
    uint64_t localCompressed = get32(fixed + zip::localCompressedSize);
    uint64_t localSize = get32(fixed + zip::localSize);
    const uint8_t* localExtra = header.data() + zip::localHeaderSize + nameLength;
    Zip64Fields wide;
    if (localCompressed == zip::saturated32 || localSize == zip::saturated32) {
      // A local zip64 block holds both sizes.
      if (!readZip64Extra(localExtra, extraLength, true, true, false, false, wide)) return disagrees;
      localSize = wide.size;
      localCompressed = wide.compressedSize;
    }
    const bool localZip64 = hasZip64Block(localExtra, extraLength);
    const uint32_t localCrc = get32(fixed + zip::localCrc);
    // With a data descriptor, the local header may leave the values at 0.
    const bool described = (localFlags & zip::flagDescriptor) != 0;
    auto agrees = [described](uint64_t local, uint64_t central) { return local == central || (described && local == 0); };
    if (!agrees(localCrc, entry.crc) || !agrees(localCompressed, entry.compressedSize) || !agrees(localSize, entry.size))
      return disagrees;
    entry.flags = localFlags;
    entry.dataOffset = entry.localOffset + headerLength;
    if (entry.compressedSize > limit - entry.dataOffset)
      return malformed("an entry lies outside the archive's data", entryWhere(where, centralName));
    const uint64_t dataEnd = entry.dataOffset + entry.compressedSize;
    entry.recordEnd = dataEnd;
    if (described) {
      bool readFailed = false;
      if (!findDescriptor(source, entry, localZip64, dataEnd, limit, readFailed))
        return readFailed ? readError
                          : malformed("a data descriptor disagrees with the central directory",
                                      entryWhere(where, centralName));
      entry.recordEnd += entry.descriptorLength;
    }
    entry.localHeaderCrc = crcOf(header.data(), header.size());
  }

  d.dataOrder.resize(d.entries.size());
  for (size_t i = 0; i < d.dataOrder.size(); ++i) d.dataOrder[i] = i;
  std::sort(d.dataOrder.begin(), d.dataOrder.end(),
            [&d](size_t a, size_t b) { return d.entries[a].localOffset < d.entries[b].localOffset; });
  for (size_t i = 1; i < d.dataOrder.size(); ++i) {
    const ZipEntry& before = d.entries[d.dataOrder[i - 1]];
    const ZipEntry& entry = d.entries[d.dataOrder[i]];
    if (before.recordEnd > entry.localOffset) return malformed("entries overlap", entryWhere(where, d.name(entry)));
  }
  return "";
}
