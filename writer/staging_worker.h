// Staging the written classes on a second thread while the first one goes
// on with the next class, with the console exactly as if one thread did
// everything in turn.
//
// The first thread hands over each class as a job: its bytes, the listing
// text that came before its staging (the swept constants of reference
// fix-up) and the text that comes after (the written-file line). The second
// thread stages the jobs in order and prints each job's text around it; at
// the first staging that fails it prints that job's text from before, keeps
// the error and stages nothing more. The first thread ends the run with
// that error when it next hands over or finishes; when it stops the run
// itself (fatal), the fatal prelude waits for the jobs handed over, and an
// earlier staging error, which a run in turn would have met first, is the
// one reported.
#ifndef PARVELA_WRITER_STAGING_WORKER_H
#define PARVELA_WRITER_STAGING_WORKER_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "writer/staged_output.h"

struct StagingJob {
  std::string path;
  std::string fileName;
  std::vector<uint8_t> bytes;
  // When set, the file's contents come from here instead of `bytes`; the
  // second thread starts on such a job at once, since its writer may wait
  // for what the first thread produces meanwhile.
  ContentWriter content;
  // The input file as it was read; when not known, it is read again.
  bool originalKnown = false;
  OriginalFile original;
  std::string textBefore;
  std::string textAfter;
};

class StagingWorker {
 public:
  // Starts the thread. `pending` is the listing text the first thread is
  // gathering for the class it works on: printed before the error when the
  // run stops there.
  explicit StagingWorker(const std::string* pending);
  StagingWorker(const StagingWorker&) = delete;
  StagingWorker& operator=(const StagingWorker&) = delete;
  ~StagingWorker();

  // Hands a job over; waits while the jobs not yet staged hold much memory.
  // A staging error met meanwhile stops the run (fatal).
  void submit(StagingJob job);
  // Waits until every job is staged; a staging error stops the run.
  void finish();
  // False when no second thread could be started: each job is then staged
  // as it is handed over, before submit returns.
  bool threaded() const { return thread.joinable(); }

 private:
  void run();
  // Waits until the thread is idle; returns its error ("" when none).
  std::string drain();
  static void beforeFatal(std::string& message);

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<StagingJob> jobs;
  size_t queuedBytes = 0;
  bool busy = false;
  bool stopping = false;
  // The first thread waits for the jobs to be staged, all of them or some.
  bool draining = false;
  bool waiting = false;
  // A job with a content writer waits: the thread starts on it at once.
  bool urgent = false;
  std::string error;
  const std::string* pending;
  std::thread thread;
};

#endif
