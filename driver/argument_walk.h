// Walking the path arguments: every class file they lead to read whole, and
// every archive they name opened, checked and its classes inflated, handed
// on as steps in the order loading takes them. What an interrupted earlier
// run left in each directory met is put right before its files are read
// (writer/recovery.h).
//
// The walk is the same whether it runs on the reading thread
// (driver/read_ahead.h) or, when no second thread can be had, on the
// loading thread itself; either way loading sees the same steps, so every
// message and its place stay the same.
#ifndef PARVELA_DRIVER_ARGUMENT_WALK_H
#define PARVELA_DRIVER_ARGUMENT_WALK_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "driver/registry.h"

struct ClassArchive;

struct WalkStep {
  enum class Kind {
    classFile,      // `path` + `suffix` was found; `readable`, `bytes`, `size`, and
                    // for a class file `checksum`, `modified`; `archive` and
                    // `entry` when it is an archive's entry
    nothingFound,   // the directory pattern or archive `path` led to no class file
    archive,        // `archive` was opened; its classes follow; `checksum` and
                    // `modified` of the archive file as it was read
    leftUnchanged,  // the multi-release archive `path` is left as it is
    tidied,         // what an interrupted run left was put right: `text`, or the `error` to stop with
    failure,        // the run stops with the message `path`
    argumentDone,   // the argument is walked; `count` files and directories met, `leftovers` removed
  };
  Kind kind = Kind::argumentDone;
  std::string path;
  std::string suffix;
  bool readable = false;
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  uint32_t checksum = 0;
  int64_t modified = 0;
  int count = 0;
  std::string text;
  std::string error;
  int leftovers = 0;
  std::shared_ptr<const ClassArchive> archive;
  size_t entry = 0;
};

class ArgumentWalk {
 public:
  explicit ArgumentWalk(std::function<void(WalkStep)> take);

  // Walks `argument` (as scanPath takes it), handing every step to `take`;
  // the last step is argumentDone. False when the walk stopped at a step
  // that ends the run (a failure, an error putting a directory right):
  // nothing more is to be walked.
  bool walk(const std::string& argument);

 private:
  std::function<void(WalkStep)> take;
  // Shared by the arguments: a directory met twice is put right once.
  DirectoryMet tidy;
  int leftovers = 0;
};

#endif
