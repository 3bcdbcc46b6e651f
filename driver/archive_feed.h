// The hand-over of an archive's written classes from the first thread,
// which serializes them, to the archive's writer on the staging thread,
// which takes them in the order of their entries.
//
// The feed is bounded: the first thread waits while it holds too many
// bytes, and is told to deflate a class itself while the undeflated ones
// pile up. Either side may end it early: the writer when it fails or is
// dropped (the first thread's next hand-over then fails, and the run stops
// with the writer's error), the first thread when the run stops on its own
// error (the writer then stops quietly, its staged file to be removed).
#ifndef PARVELA_DRIVER_ARCHIVE_FEED_H
#define PARVELA_DRIVER_ARCHIVE_FEED_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "archive/zip_writer.h"

struct FeedItem {
  size_t entry = 0;
  // The class came out the same: the entry is copied as it is.
  bool unchanged = false;
  // `replacement` holds the data as stored; otherwise `bytes` still have to
  // be deflated (or stored).
  bool encoded = false;
  std::vector<uint8_t> bytes;
  uint32_t crc = 0;
  EntryReplacement replacement;
  // The class's listing text, printed as the archive's writer takes it.
  std::string text;
};

class ArchiveFeed {
 public:
  enum class Taken { item, abandoned, missing };

  // Hands an item over; with `bounded`, waits while the feed holds too many
  // bytes. False when the writer is gone.
  bool push(FeedItem item, bool bounded);
  // True when so many undeflated bytes wait that the first thread had
  // better deflate the next class itself.
  bool backedUp();
  // Waits for the item of `entry`; `abandoned` when the first thread ended
  // the run, `missing` when the feed was finished without it.
  Taken take(size_t entry, FeedItem& item);
  // First thread: every item has been handed over.
  void finish();
  // First thread: the run stops; the writer stops too.
  void abandon();
  // Writer: done or failed; hand-overs fail from now on.
  void close();

 private:
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<FeedItem> items;
  size_t rawBytes = 0;
  size_t heldBytes = 0;
  bool finished = false;
  bool abandoned = false;
  bool closed = false;
};

#endif
