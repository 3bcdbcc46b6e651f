// Replays every input kept under fuzz/regressions/ (inputs that once broke
// the tool) through the check the fuzz target makes (fuzz/pipeline_check.h):
// the whole pipeline in memory, as a library and in final mode, must either
// refuse the input with an error that names it or succeed with classes that
// are accepted again when read back; and every archive kept under
// fuzz/regressions/archives/ through the check of the archive target
// (fuzz/archive_check.h). A crash or, in the sanitizer build, an
// out-of-bounds access or undefined behaviour shows up here as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "classfile/fatal.h"
#include "fuzz/archive_check.h"
#include "fuzz/pipeline_check.h"

namespace {

std::vector<uint8_t> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::filesystem::path> keptInputs(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.is_regular_file() && entry.path().filename().string().rfind("README", 0) != 0)
      inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

TEST(RegressionReplay, EveryKeptInputIsProcessedOrRefused) {
  const std::vector<std::filesystem::path> inputs = keptInputs(PARVELA_FUZZ_REGRESSIONS);
  ASSERT_FALSE(inputs.empty()) << "no input in " << PARVELA_FUZZ_REGRESSIONS;

  setFatalHook([](const std::string& message) { throw PipelineRefusal{message}; });
  for (const auto& input : inputs) {
    const std::vector<uint8_t> bytes = readFile(input);
    EXPECT_EQ(checkPipeline(bytes.data(), bytes.size()), "") << input.filename().string();
  }
  setFatalHook(nullptr);
}

TEST(RegressionReplay, EveryKeptArchiveIsProcessedOrRefused) {
  const std::filesystem::path directory = std::filesystem::path(PARVELA_FUZZ_REGRESSIONS) / "archives";
  const std::vector<std::filesystem::path> inputs = keptInputs(directory);
  ASSERT_FALSE(inputs.empty()) << "no input in " << directory.string();

  setFatalHook([](const std::string& message) { throw PipelineRefusal{message}; });
  for (const auto& input : inputs) {
    const std::vector<uint8_t> bytes = readFile(input);
    EXPECT_EQ(checkArchivePipeline(bytes.data(), bytes.size()), "") << input.filename().string();
  }
  setFatalHook(nullptr);
}

}  // namespace
