// Walking the path arguments and reading their class files on a second
// thread, ahead of the first one, which parses them.
//
// The second thread is the only walk of the run: it goes through the path
// arguments in their order (driver/argument_walk.h), reads each class file
// whole, opens each archive and inflates its classes, and hands over, in
// order, one step per class found, per directory searched in vain, per
// archive and per argument finished, keeping up to 512 KB of class bytes
// ahead. Loading takes the steps in
// turn, so every message and its place stay what a walk on the first thread
// would give; and since the tree is listed once, a file that vanishes while
// the run goes on is either loaded or reported, never half of each. The
// walk also puts right what an interrupted earlier run left in each
// directory before reading its files (writer/recovery.h); an error there
// ends the walk.
#ifndef PARVELA_DRIVER_READ_AHEAD_H
#define PARVELA_DRIVER_READ_AHEAD_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "driver/argument_walk.h"

class ReadAhead {
 public:
  // Starts walking the path arguments, in their order.
  explicit ReadAhead(std::vector<std::string> paths);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead();

  // False when no second thread could be started: the caller walks itself.
  bool walking() const { return thread.joinable(); }
  // The next step of the walk; waits for it.
  WalkStep next();
  // Ends the walk and waits for the thread, so that the run can end (it
  // also happens before a fatal error is printed).
  void stop();

 private:
  void run(const std::vector<std::string>& paths);
  void hand(WalkStep step);
  static void beforeFatal(std::string& message);

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<WalkStep> steps;
  size_t queuedBytes = 0;
  bool stopping = false;
  // Who waits, so that the other side wakes it only then.
  bool waitingForStep = false;
  bool waitingForRoom = false;
  std::thread thread;
};

#endif
