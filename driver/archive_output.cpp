#include "driver/archive_output.h"

#include <cstdio>

#include "archive/byte_source.h"
#include "archive/class_archive.h"
#include "archive/class_replacement.h"
#include "archive/entry_codec.h"
#include "archive/zip_writer.h"
#include "classfile/class_file.h"
#include "classfile/fatal.h"
#include "classfile/listing.h"
#include "driver/archive_feed.h"
#include "driver/globals.h"

namespace {

ArchiveOutput* active = nullptr;

void print(const std::string& text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
}

// Closes the feed when the archive's writer is done with it, or when its
// job is dropped without ever running (after an earlier staging failed).
struct FeedCloser {
  ArchiveFeed& feed;
  ~FeedCloser() { feed.close(); }
};

// Writes the new archive through the staging's sink, on the staging thread.
std::string writeArchive(const ClassArchive& archive, const std::vector<bool>& mayReplace, ArchiveFeed& feed,
                         int listingLevel, const ByteSink& sink) {
  const FeedCloser closeAtEnd{feed};
  FileSource original;
  if (!original.open(archive.path)) return "Could not read " + archive.path;
  EntryDeflater deflater;
  bool abandoned = false;
  const ReplacementSupplier supply = [&](size_t entry, EntryReplacement& replacement) -> std::string {
    FeedItem item;
    switch (feed.take(entry, item)) {
      case ArchiveFeed::Taken::item:
        break;
      case ArchiveFeed::Taken::abandoned:
        abandoned = true;
        return "abandoned";
      case ArchiveFeed::Taken::missing:
        return "Class never handed over for writing: " + archive.entryPath(entry);
    }
    print(item.text);
    if (item.unchanged) return "";
    if (!item.encoded) encodeReplacement(archive, entry, std::move(item.bytes), item.crc, deflater, item.replacement);
    replacement = std::move(item.replacement);
    return "";
  };
  uint64_t written = 0;
  const std::string problem = writeZip(archive.directory, original, archive.path, mayReplace, supply, sink, written);
  // The run is stopping on the first thread's error, which it reports.
  if (abandoned) return "";
  if (!problem.empty()) return problem;
  std::string line;
  Listing listing(listingLevel);
  listing.captureInto(&line);
  listing.writtenFile(archive.path, static_cast<int64_t>(archive.directory.fileSize), static_cast<int64_t>(written));
  print(line);
  return "";
}

}  // namespace

// One archive's writing in pass 3.
class ArchiveSession {
 public:
  std::shared_ptr<const ClassArchive> archive;
  // The entries whose classes are registered, and how many are still to come.
  std::vector<bool> registered;
  size_t remaining = 0;
  // Written only once its last class is in (see archive_output.h).
  bool gather = false;
  bool started = false;
  std::shared_ptr<ArchiveFeed> feed;
  StagingJob job;
  // The original, read on the first thread to find classes that came out
  // the same.
  FileSource original;
  bool originalOpen = false;
};

// The first thread's own inflater and deflater, for every archive in turn.
struct ArchiveOutput::Codecs {
  EntryInflater inflater;
  EntryDeflater deflater;
};

ArchiveOutput::ArchiveOutput(StagingWorker& worker, int listingLevel) : worker(worker), listingLevel(listingLevel) {
  const std::vector<LoadedArchive>& archives = loadedArchives();
  if (archives.empty()) return;
  codecs = std::make_unique<Codecs>();
  for (const LoadedArchive& loaded : archives) {
    auto session = std::make_unique<ArchiveSession>();
    session->archive = loaded.archive;
    session->registered.assign(loaded.archive->directory.entries.size(), false);
    session->gather = !worker.threaded();
    // The staging refuses to replace an archive another program changed
    // since it was read.
    session->job.originalKnown = true;
    session->job.original = {{loaded.archive->directory.fileSize, loaded.checksum}, loaded.modified};
    sessions.emplace(loaded.archive.get(), std::move(session));
  }
  // Each archive's classes must come one after the other, in the order of
  // their entries, for its writer to take them as they come.
  std::vector<size_t> rank;
  const ClassArchive* current = nullptr;
  size_t lastRank = 0;
  for (ClassFile* c : elementsOf<ClassFile>(classes)) {
    const ClassOrigin* origin = originOf(*c);
    if (origin == nullptr) {
      current = nullptr;
      continue;
    }
    ArchiveSession& session = *sessions.at(origin->archive);
    if (origin->archive != current) {
      if (session.remaining > 0) session.gather = true;
      current = origin->archive;
      const ZipDirectory& directory = origin->archive->directory;
      rank.assign(directory.entries.size(), 0);
      for (size_t i = 0; i < directory.dataOrder.size(); ++i) rank[directory.dataOrder[i]] = i;
      lastRank = 0;
    } else if (rank[origin->entry] < lastRank) {
      session.gather = true;
    }
    lastRank = rank[origin->entry];
    session.registered[origin->entry] = true;
    ++session.remaining;
  }
  previousPrelude = currentFatalPrelude();
  active = this;
  setFatalPrelude(&ArchiveOutput::beforeFatal);
}

ArchiveOutput::~ArchiveOutput() { finish(); }

void ArchiveOutput::beforeFatal(std::string& message) {
  if (active == nullptr) return;
  for (auto& [archive, session] : active->sessions)
    if (session->feed) session->feed->abandon();
  if (active->previousPrelude != nullptr) active->previousPrelude(message);
}

std::string ArchiveOutput::add(const ClassOrigin& origin, StagingJob job) {
  ArchiveSession& session = *sessions.at(origin.archive);
  const ClassArchive& archive = *session.archive;
  --session.remaining;
  std::vector<uint8_t> bytes = std::move(job.bytes);
  const uint32_t crc = crcOf(bytes.data(), bytes.size());
  if (!session.originalOpen) {
    if (!session.original.open(archive.path)) fatal("Could not read " + archive.path);
    session.originalOpen = true;
  }
  bool same = false;
  const std::string unreadable =
      matchesEntry(session.original, archive, origin.entry, bytes.data(), bytes.size(), crc, codecs->inflater, same);
  if (!unreadable.empty()) fatal(unreadable);
  std::string text = std::move(job.textBefore) + job.textAfter;
  std::string notYetPrinted;

  if (!session.started && same) {
    // Copied as it is whether or not the archive is written in the end.
    session.registered[origin.entry] = false;
    notYetPrinted = std::move(text);
  } else {
    if (!session.started) {
      session.started = true;
      session.feed = std::make_shared<ArchiveFeed>();
      // The job holds the feed; dropped unrun, it closes it.
      std::shared_ptr<ArchiveFeed> held(session.feed.get(), [feed = session.feed](ArchiveFeed*) { feed->close(); });
      ArchiveFeed* feed = session.feed.get();
      std::shared_ptr<const ClassArchive> kept = session.archive;
      const int level = listingLevel;
      session.job.path = archive.path;
      session.job.fileName = archive.path;
      session.job.content = [kept, mayReplace = session.registered, feed, held, level](const ByteSink& sink) {
        return writeArchive(*kept, mayReplace, *feed, level, sink);
      };
      if (!session.gather) worker.submit(std::move(session.job));
    }
    FeedItem item;
    item.entry = origin.entry;
    item.unchanged = same;
    item.crc = crc;
    item.text = std::move(text);
    if (!same && (session.gather || session.feed->backedUp())) {
      encodeReplacement(archive, origin.entry, std::move(bytes), crc, codecs->deflater, item.replacement);
      item.encoded = true;
    } else if (!same) {
      item.bytes = std::move(bytes);
    }
    if (!session.feed->push(std::move(item), !session.gather)) {
      // The writer failed: the staging has the error to stop the run with.
      worker.finish();
      fatal("File write error: " + archive.path);
    }
  }

  if (session.remaining == 0) {
    session.original.close();
    if (session.started) {
      session.feed->finish();
      if (session.gather) worker.submit(std::move(session.job));
    }
  }
  return notYetPrinted;
}

void ArchiveOutput::finish() {
  if (active == this) {
    active = nullptr;
    if (currentFatalPrelude() == &ArchiveOutput::beforeFatal) setFatalPrelude(previousPrelude);
  }
}
