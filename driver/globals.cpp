/*
 * Storage for the run-wide options, size totals and class registry, all starting at zero, off or
 * empty.
 */
#include "driver/globals.h"

int listingLevel = 0;
int finalMode = 0;
bool stripReflection = false;
bool explainKeeps = false;
std::vector<KeepPattern> keepPatterns;
int64_t totalOldSize = 0;
int64_t totalNewSize = 0;
int processedCount = 0;
CursorList classes;
