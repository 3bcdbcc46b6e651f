#include "driver/read_ahead.h"

#include <system_error>

#include "classfile/fatal.h"
#include "platform/file_replacement.h"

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
    ArgumentWalk walk([this](WalkStep step) { hand(std::move(step)); });
    for (const std::string& path : paths)
      if (!walk.walk(path)) break;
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
