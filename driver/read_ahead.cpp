#include "driver/read_ahead.h"

#include <system_error>

#include "classfile/class_stream.h"
#include "driver/registry.h"
#include "platform/file_replacement.h"

namespace {
// Bytes read but not yet taken, at most; loading keeps pace with reading.
constexpr size_t aheadLimit = 1024 * 1024;
}  // namespace

ReadAhead::ReadAhead(std::vector<std::string> paths) {
  try {
    thread = std::thread([this, paths = std::move(paths)] { run(paths); });
  } catch (const std::system_error&) {
    // No second thread to be had (a tight memory limit): loading reads.
    done = true;
  }
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  changed.notify_all();
  if (thread.joinable()) thread.join();
}

void ReadAhead::run(const std::vector<std::string>& paths) {
  // Interrupts are the first thread's to handle.
  InterruptsHeld held;
  struct Stop {};
  try {
    for (const std::string& path : paths)
      forEachClassFile(
          trimmedPath(path),
          [&](const std::string& classPath, const std::string& suffix) {
            File file;
            file.name = classPath + suffix;
            file.readable = ClassStream::readWhole(file.name, file.bytes, file.size);
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return queuedBytes < aheadLimit || stopping || abandoned; });
            if (stopping || abandoned) throw Stop();
            const bool wasEmpty = files.empty();
            queuedBytes += file.size;
            files.push_back(std::move(file));
            if (wasEmpty) changed.notify_all();
          },
          [](const std::string&) {});
  } catch (const Stop&) {
  }
  std::lock_guard<std::mutex> lock(mutex);
  done = true;
  changed.notify_all();
}

bool ReadAhead::take(const std::string& fileName, bool& readable, std::unique_ptr<uint8_t[]>& bytes, size_t& size) {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [&] { return !files.empty() || done || abandoned; });
  if (abandoned || files.empty()) return false;
  if (files.front().name != fileName) {
    abandoned = true;
    files.clear();
    changed.notify_all();
    return false;
  }
  File file = std::move(files.front());
  files.pop_front();
  const bool wasFull = queuedBytes >= aheadLimit;
  queuedBytes -= file.size;
  if (wasFull && queuedBytes < aheadLimit) changed.notify_all();
  readable = file.readable;
  bytes = std::move(file.bytes);
  size = file.size;
  return true;
}
