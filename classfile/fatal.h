// The one way the tool stops on an unrecoverable error.
//
// fatal prints "Error: <message>" on standard output and ends the process
// with exit status 1. Before it exits it runs the registered cleanup (the
// writer uses it to remove temporary files, so a failed run leaves every
// input as it was). A harness that runs the pipeline in-process (the fuzz
// target, some tests) installs a hook that throws instead of exiting.
#ifndef PARVELA_CLASSFILE_FATAL_H
#define PARVELA_CLASSFILE_FATAL_H

#include <string>

[[noreturn]] void fatal(const std::string& message);
[[noreturn]] void outOfMemory();

// Ends the process with status 1 after running the cleanup, without printing.
// Used after messages that do not carry the "Error: " prefix.
[[noreturn]] void exitWithFailure();

// Called by fatal with the message instead of printing and exiting; it must
// not return (it throws). Pass nullptr to restore the default behaviour.
using FatalHook = void (*)(const std::string& message);
void setFatalHook(FatalHook hook);

// Runs before the process ends through fatal or exitWithFailure.
using FatalCleanup = void (*)();
void setFatalCleanup(FatalCleanup cleanup);

// Runs first in fatal, once, and may replace the message: the writer's
// thread uses it to finish what it owes the console, whose own error then
// comes first if it had one. Pass nullptr to remove it.
using FatalPrelude = void (*)(std::string& message);
void setFatalPrelude(FatalPrelude prelude);
// The prelude set now, so that a step may put its own in front of it.
FatalPrelude currentFatalPrelude();

#endif
