#include "driver/archive_feed.h"

namespace {
// Beyond this many undeflated bytes the first thread deflates too.
constexpr size_t rawLimit = 256 * 1024;
// Beyond this many bytes in all the first thread waits.
constexpr size_t heldLimit = 1024 * 1024;

size_t heldBy(const FeedItem& item) { return item.bytes.size() + item.replacement.data.size(); }
}  // namespace

bool ArchiveFeed::push(FeedItem item, bool bounded) {
  std::unique_lock<std::mutex> lock(mutex);
  if (bounded) changed.wait(lock, [&] { return closed || heldBytes < heldLimit; });
  if (closed) return false;
  heldBytes += heldBy(item);
  if (!item.encoded) rawBytes += item.bytes.size();
  items.push_back(std::move(item));
  changed.notify_all();
  return true;
}

bool ArchiveFeed::backedUp() {
  std::lock_guard<std::mutex> lock(mutex);
  return rawBytes >= rawLimit;
}

ArchiveFeed::Taken ArchiveFeed::take(size_t entry, FeedItem& item) {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    if (abandoned) return Taken::abandoned;
    // The item wanted is the first one, unless the feed was filled whole
    // before the writer started.
    for (auto at = items.begin(); at != items.end(); ++at) {
      if (at->entry != entry) continue;
      item = std::move(*at);
      items.erase(at);
      heldBytes -= heldBy(item);
      if (!item.encoded) rawBytes -= item.bytes.size();
      changed.notify_all();
      return Taken::item;
    }
    if (finished || closed) return Taken::missing;
    changed.wait(lock);
  }
}

void ArchiveFeed::finish() {
  std::lock_guard<std::mutex> lock(mutex);
  finished = true;
  changed.notify_all();
}

void ArchiveFeed::abandon() {
  std::lock_guard<std::mutex> lock(mutex);
  abandoned = true;
  changed.notify_all();
}

void ArchiveFeed::close() {
  std::lock_guard<std::mutex> lock(mutex);
  closed = true;
  changed.notify_all();
}
