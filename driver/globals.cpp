#include "driver/globals.h"

int listingLevel = 0;
int finalMode = 0;
int64_t totalOldSize = 0;
int64_t totalNewSize = 0;
int processedCount = 0;
CursorList classes;

int reductionPercent(int64_t newSize, int64_t oldSize) {
  // C++ division truncates toward zero, as the negated-product form needs.
  return static_cast<int>(100 + (-(100 * newSize)) / oldSize);
}
