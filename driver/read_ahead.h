// Reading the class files of a run on a second thread, ahead of the first
// one, which parses them.
//
// The second thread walks the same paths in the same order as the loading
// does (forEachClassFile) and reads each class file whole, keeping up to a
// few megabytes ahead. Loading takes each file's bytes, or the fact that
// it could not be read, in its turn, so messages and their order stay as
// they are. Should the two walks ever disagree (the tree changed between
// them), or no second thread can be started, loading reads for itself.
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

class ReadAhead {
 public:
  // Starts reading what the path arguments lead to, in their order.
  explicit ReadAhead(std::vector<std::string> paths);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead();

  // The next file read, when it is `fileName`: true, with `readable` and,
  // if so, its bytes. False when the caller must read the file itself.
  bool take(const std::string& fileName, bool& readable, std::unique_ptr<uint8_t[]>& bytes, size_t& size);

 private:
  struct File {
    std::string name;
    bool readable = false;
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
  };

  void run(const std::vector<std::string>& paths);

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<File> files;
  size_t queuedBytes = 0;
  bool done = false;
  bool stopping = false;
  // The walks disagreed: nothing more is taken.
  bool abandoned = false;
  std::thread thread;
};

#endif
