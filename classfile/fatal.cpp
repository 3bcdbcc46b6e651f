/*
 * Ends the process on an error. A hook set by setFatalHook takes over entirely and must not
 * return. Otherwise an optional prelude may rewrite the message once; the message is then printed,
 * and exitWithFailure runs the cleanup at most once before exiting with status 1.
 */
#include "classfile/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace {
FatalHook fatalHook = nullptr;
FatalCleanup fatalCleanup = nullptr;
FatalPrelude fatalPrelude = nullptr;
}

void setFatalPrelude(FatalPrelude prelude) { fatalPrelude = prelude; }

FatalPrelude currentFatalPrelude() { return fatalPrelude; }

void setFatalHook(FatalHook hook) { fatalHook = hook; }

void setFatalCleanup(FatalCleanup cleanup) { fatalCleanup = cleanup; }

void exitWithFailure() {
  if (fatalCleanup) {
    FatalCleanup cleanup = fatalCleanup;
    fatalCleanup = nullptr;  // a failure inside the cleanup must not loop
    cleanup();
  }
  std::exit(1);
}

void fatal(const std::string& message) {
  if (fatalHook) {
    fatalHook(message);
    std::abort();  // a hook that returns breaks the contract
  }
  if (fatalPrelude) {
    // The prelude is cleared before it is called, so a fatal raised inside it prints the message
    // plainly.
    FatalPrelude prelude = fatalPrelude;
    fatalPrelude = nullptr;
    std::string said = message;
    prelude(said);
    std::printf("Error: %s\n", said.c_str());
    exitWithFailure();
  }
  std::printf("Error: %s\n", message.c_str());
  exitWithFailure();
}

void outOfMemory() { fatal("Out of memory"); }
