// Walking one path argument: every class file it leads to read whole, and
// every archive it names opened, checked and its classes inflated, handed
// on as steps in the order loading takes them.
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

struct ClassArchive;

struct WalkStep {
  enum class Kind {
    classFile,      // `path` + `suffix` was found; `readable`, `bytes`, `size`;
                    // `archive` and `entry` when it is an archive's entry
    nothingFound,   // the directory pattern or archive `path` led to no class file
    archive,        // `archive` was opened; its classes follow
    leftUnchanged,  // the multi-release archive `path` is left as it is
    failure,        // the run stops with the message `path`
    argumentDone,   // the argument is walked; `count` files and directories met
  };
  Kind kind = Kind::argumentDone;
  std::string path;
  std::string suffix;
  bool readable = false;
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  int count = 0;
  std::shared_ptr<const ClassArchive> archive;
  size_t entry = 0;
};

// Walks `argument` (as scanPath takes it), handing every step to `take`; the
// last step is argumentDone. After a failure step nothing more is walked.
void walkArgument(const std::string& argument, const std::function<void(WalkStep)>& take);

#endif
