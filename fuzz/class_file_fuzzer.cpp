// libFuzzer target: one input is one class file (or, when the magic number
// occurs again inside it, also several; see fuzz/pipeline_check.h), run
// through the whole pipeline in memory. Malformed input must end in a fatal
// error, which the hook turns into an exception. Anything else that the
// sanitizers or libFuzzer notice (a crash, an out-of-bounds access,
// undefined behaviour, a leak, a timeout, an allocation beyond the limit) is
// a finding, and so is an error that names no input or a written class that
// is refused when read back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "classfile/fatal.h"
#include "fuzz/pipeline_check.h"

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
  const std::string problem = checkPipeline(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s", problem.c_str());
    std::abort();
  }
  return 0;
}
