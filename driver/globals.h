// Run-wide state: the options and the registry of loaded classes.
#ifndef PARVELA_DRIVER_GLOBALS_H
#define PARVELA_DRIVER_GLOBALS_H

#include <cstdint>
#include <vector>

#include "classfile/cursor_list.h"
#include "shrink/keep_patterns.h"

// 0 quiet, 1 listing of changes ("-l"), 2 detailed listing ("-d").
extern int listingLevel;
// 1 after "-f", 0 after "-nof"; read when a class is constructed.
extern int finalMode;
// "-s" anywhere on the command line: the reflection data goes too.
extern bool stripReflection;
// "-w" anywhere on the command line: say why each member keeps its name.
extern bool explainKeeps;
// The "-k" patterns, in command-line order.
extern std::vector<KeepPattern> keepPatterns;
extern int64_t totalOldSize;
extern int64_t totalNewSize;
extern int processedCount;
// The registry of loaded classes, in load order.
extern CursorList classes;

#endif
