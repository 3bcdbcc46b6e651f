#include "driver/read_ahead.h"

#include <system_error>

#include "classfile/class_stream.h"
#include "classfile/fatal.h"
#include "driver/registry.h"
#include "platform/file_replacement.h"
#include "writer/commit_journal.h"
#include "writer/recovery.h"

namespace {
// Bytes read but not yet taken, at most; loading keeps pace with reading.
constexpr size_t aheadLimit = 512 * 1024;
// Thrown inside the walk to leave it when the run no longer wants it.
struct Stop {};

ReadAhead* active = nullptr;
}  // namespace

ReadAhead::ReadAhead(std::vector<std::string> paths) {
  try {
    thread = std::thread([this, paths = std::move(paths)] { run(paths); });
  } catch (const std::system_error&) {
    // No second thread to be had (a tight memory limit): loading walks.
    return;
  }
  active = this;
  setFatalPrelude(&ReadAhead::beforeFatal);
}

ReadAhead::~ReadAhead() {
  stop();
  if (active == this) {
    setFatalPrelude(nullptr);
    active = nullptr;
  }
}

void ReadAhead::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  changed.notify_all();
  if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
}

void ReadAhead::beforeFatal(std::string&) {
  if (active != nullptr) active->stop();
}

void ReadAhead::hand(WalkStep step) {
  std::unique_lock<std::mutex> lock(mutex);
  if (queuedBytes >= aheadLimit) {
    // Once full, reading waits until half the room is free again: a wake-up
    // for every file taken would cost the first thread a system call each.
    waitingForRoom = true;
    changed.wait(lock, [&] { return queuedBytes < aheadLimit / 2 || stopping; });
    waitingForRoom = false;
  }
  if (stopping) throw Stop();
  const bool wasEmpty = steps.empty();
  queuedBytes += step.size;
  steps.push_back(std::move(step));
  if (wasEmpty && waitingForStep) changed.notify_all();
}

void ReadAhead::run(const std::vector<std::string>& paths) {
  // Interrupts are the first thread's to handle.
  InterruptsHeld held;
  try {
    int leftovers = 0;
    const DirectoryMet tidy = tidyingEachDirectory([&](const Tidying& result) {
      leftovers += result.leftoversRemoved;
      if (result.text.empty() && result.error.empty()) return;
      WalkStep step;
      step.kind = WalkStep::Kind::tidied;
      step.text = result.text;
      step.error = result.error;
      hand(std::move(step));
      // Nothing more is read: the run ends with the error.
      if (!result.error.empty()) throw Stop();
    });
    for (const std::string& path : paths) {
      WalkStep done;
      leftovers = 0;
      done.count = forEachClassFile(
          trimmedPath(path),
          [&](const std::string& classPath, const std::string& suffix) {
            WalkStep step;
            step.kind = WalkStep::Kind::classFile;
            step.path = classPath;
            step.suffix = suffix;
            step.readable = ClassStream::readWhole(classPath + suffix, step.bytes, step.size, &step.modified);
            if (step.readable) step.checksum = fingerprintOf(step.bytes.get(), step.size).crc;
            hand(std::move(step));
          },
          [&](const std::string& pattern) {
            WalkStep step;
            step.kind = WalkStep::Kind::nothingFound;
            step.path = pattern;
            hand(std::move(step));
          },
          tidy);
      done.leftovers = leftovers;
      hand(std::move(done));
    }
  } catch (const Stop&) {
  }
}

WalkStep ReadAhead::next() {
  std::unique_lock<std::mutex> lock(mutex);
  if (steps.empty()) {
    waitingForStep = true;
    changed.wait(lock, [&] { return !steps.empty(); });
    waitingForStep = false;
  }
  WalkStep step = std::move(steps.front());
  steps.pop_front();
  const bool wasAbove = queuedBytes >= aheadLimit / 2;
  queuedBytes -= step.size;
  if (waitingForRoom && wasAbove && queuedBytes < aheadLimit / 2) changed.notify_all();
  return step;
}
