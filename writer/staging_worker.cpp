#include "writer/staging_worker.h"

#include <cstdio>
#include <system_error>

#include "classfile/fatal.h"
#include "platform/file_replacement.h"
#include "writer/staged_output.h"

namespace {
// Jobs waiting beyond this many bytes make the first thread wait: the
// written classes need not pile up in memory.
constexpr size_t queueLimit = 1024 * 1024;
// The second thread is woken when this many jobs or bytes wait.
constexpr size_t batchJobs = 64;
constexpr size_t batchBytes = 256 * 1024;

StagingWorker* active = nullptr;

std::string stage(const StagingJob& job) {
  const OriginalFile* original = job.originalKnown ? &job.original : nullptr;
  return job.content ? stageOutputFile(job.path, job.fileName, job.content, original)
                     : stageOutputFile(job.path, job.fileName, job.bytes, original);
}

void print(const std::string& text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
}
}  // namespace

StagingWorker::StagingWorker(const std::string* pending) : pending(pending) {
  active = this;
  setFatalPrelude(&StagingWorker::beforeFatal);
  try {
    thread = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No second thread to be had (a tight memory limit): staging happens
    // as each job is handed over.
  }
}

StagingWorker::~StagingWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  changed.notify_all();
  if (thread.joinable()) thread.join();
  setFatalPrelude(nullptr);
  active = nullptr;
}

void StagingWorker::run() {
  // Interrupts are the first thread's to handle: it may be holding them
  // back while it commits.
  InterruptsHeld held;
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    // Woken for a batch of jobs, not for each one: a hand-over per class
    // would cost more than the staging saves.
    changed.wait(lock,
                 [&] { return stopping || draining || urgent || jobs.size() >= batchJobs || queuedBytes >= batchBytes; });
    urgent = false;
    while (!jobs.empty() && error.empty()) {
      StagingJob job = std::move(jobs.front());
      jobs.pop_front();
      busy = true;
      lock.unlock();
      std::string failure = stage(job);
      print(job.textBefore);
      if (failure.empty()) print(job.textAfter);
      lock.lock();
      busy = false;
      queuedBytes -= job.bytes.size();
      if (!failure.empty()) {
        error = std::move(failure);
        // Nothing after a failed staging is staged or printed.
        jobs.clear();
        queuedBytes = 0;
      }
      // A first thread waiting for room is woken once half the room is free.
      if (waiting && (queuedBytes < queueLimit / 2 || !error.empty())) changed.notify_all();
    }
    if (waiting) changed.notify_all();
    if (stopping) return;
    if (draining && jobs.empty()) {
      // Wait for the next batch or the end, not in a loop.
      changed.wait(lock, [&] { return stopping || !draining; });
      if (stopping) return;
    }
  }
}

std::string StagingWorker::drain() {
  if (!thread.joinable()) return "";
  std::unique_lock<std::mutex> lock(mutex);
  draining = true;
  waiting = true;
  changed.notify_all();
  changed.wait(lock, [&] { return (jobs.empty() || !error.empty()) && !busy; });
  draining = false;
  waiting = false;
  changed.notify_all();
  return error;
}

void StagingWorker::submit(StagingJob job) {
  if (!thread.joinable()) {
    const std::string failure = stage(job);
    print(job.textBefore);
    if (!failure.empty()) fatal(failure);
    print(job.textAfter);
    return;
  }
  std::string failure;
  {
    std::unique_lock<std::mutex> lock(mutex);
    if (queuedBytes >= queueLimit && error.empty()) {
      waiting = true;
      changed.notify_all();
      changed.wait(lock, [&] { return queuedBytes < queueLimit / 2 || !error.empty(); });
      waiting = false;
    }
    failure = error;
    if (failure.empty()) {
      queuedBytes += job.bytes.size();
      if (job.content) urgent = true;
      jobs.push_back(std::move(job));
      if (jobs.size() == batchJobs || queuedBytes >= batchBytes || urgent) changed.notify_all();
    }
  }
  if (!failure.empty()) fatal(failure);
}

void StagingWorker::finish() {
  const std::string failure = drain();
  if (!failure.empty()) fatal(failure);
  setFatalPrelude(nullptr);
}

void StagingWorker::beforeFatal(std::string& message) {
  if (active == nullptr || std::this_thread::get_id() == active->thread.get_id()) return;
  const std::string failure = active->drain();
  if (!failure.empty()) {
    // A run in turn would have stopped at that staging.
    message = failure;
    return;
  }
  if (active->pending != nullptr) print(*active->pending);
}
