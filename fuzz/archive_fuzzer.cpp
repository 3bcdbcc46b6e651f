// libFuzzer target: one input is one archive, run through the whole
// pipeline in memory (see fuzz/archive_check.h). Malformed input must end
// in a fatal error naming the archive, which the hook turns into an
// exception; anything else that the sanitizers or libFuzzer notice is a
// finding, and so is a written archive that lost or changed an entry that
// is not a class, or that is refused when processed again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "classfile/fatal.h"
#include "fuzz/archive_check.h"

namespace {
[[noreturn]] void throwRefusal(const std::string& message) { throw PipelineRefusal{message}; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setFatalHook(throwRefusal);
  // Listings go to standard output; libFuzzer reports on standard error.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string problem = checkArchivePipeline(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s", problem.c_str());
    std::abort();
  }
  return 0;
}
