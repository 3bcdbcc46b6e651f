// The check that the fuzz target makes of every input and that
// driver/regression_replay_test.cpp repeats for every kept input.
//
// An input is one class file. When the magic number 0xCAFEBABE occurs again
// later in it, the input is also cut there into several class files (each
// piece starting at a magic number) that are run together, so the
// cross-class steps (superclass chains, inherited names, references
// resolved through other loaded classes, a later class replacing an earlier
// one of the same name) are exercised too.
//
// Each run goes through the whole pipeline in memory twice: as a library
// with no listing (reflection data kept), and in final mode with the
// reflection data stripped and the detailed listing (written to standard
// output). It must either be refused with a fatal error that names
// an input, or succeed; and then the classes it wrote, read back together,
// must be accepted.
#ifndef PARVELA_FUZZ_PIPELINE_CHECK_H
#define PARVELA_FUZZ_PIPELINE_CHECK_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/globals.h"

// What the fatal hook must throw while the check runs.
struct PipelineRefusal {
  std::string message;
};

// Returns "" when the input behaves, else what went wrong.
inline std::string checkPipeline(const uint8_t* data, size_t size) {
  std::vector<std::vector<std::vector<uint8_t>>> runs;
  runs.push_back({std::vector<uint8_t>(data, data + size)});
  static const uint8_t magic[4] = {0xCA, 0xFE, 0xBA, 0xBE};
  std::vector<size_t> starts = {0};
  for (size_t at = 1; at + 4 <= size; ++at)
    if (std::memcmp(data + at, magic, 4) == 0) starts.push_back(at);
  if (starts.size() > 1) {
    std::vector<std::vector<uint8_t>> pieces;
    for (size_t i = 0; i < starts.size(); ++i) {
      const size_t end = i + 1 < starts.size() ? starts[i + 1] : size;
      pieces.emplace_back(data + starts[i], data + end);
    }
    runs.push_back(std::move(pieces));
  }

  std::string problem;
  for (const auto& classes : runs) {
    for (int mode : {0, 1}) {
      finalMode = mode;
      stripReflection = mode != 0;
      listingLevel = mode ? 2 : 0;
      const std::string where = std::to_string(classes.size()) + (classes.size() == 1 ? " class" : " classes") +
                                (mode ? " in final mode" : " as a library");
      std::vector<std::vector<uint8_t>> written;
      try {
        written = shrinkInMemory(classes);
      } catch (const PipelineRefusal& refusal) {
        if (refusal.message.find(": input") == std::string::npos)
          problem += where + ": the error names no input: " + refusal.message + "\n";
        continue;
      }
      listingLevel = 0;
      try {
        shrinkInMemory(written);
      } catch (const PipelineRefusal& refusal) {
        problem += where + ": a written class is refused when read back: " + refusal.message + "\n";
      }
    }
  }
  finalMode = 0;
  stripReflection = false;
  listingLevel = 0;
  return problem;
}

#endif
