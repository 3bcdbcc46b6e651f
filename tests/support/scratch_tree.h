// A scratch directory for unit tests that touch the file system, built on
// std::filesystem so that the same tests run on POSIX and on Windows.
// Paths are UTF-8 text joined with '/', which both systems accept.
#ifndef PARVELA_TESTS_SUPPORT_SCRATCH_TREE_H
#define PARVELA_TESTS_SUPPORT_SCRATCH_TREE_H

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

inline std::string utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

inline std::filesystem::path pathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

class ScratchTree {
 public:
  // A new, empty directory under the system's temporary directory; `root`
  // stays empty when none could be made.
  ScratchTree() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return;
    auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      const std::filesystem::path candidate = base / ("parvela-test-" + std::to_string(seed >> 20));
      if (std::filesystem::create_directory(candidate, error)) {
        root = utf8Of(candidate);
        return;
      }
    }
  }
  ~ScratchTree() {
    if (root.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(pathOf(root), ignored);
  }
  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;

  std::string path(const std::string& relative) const { return root + "/" + relative; }
  void makeDirectory(const std::string& relative) const {
    std::error_code error;
    ASSERT_TRUE(std::filesystem::create_directory(pathOf(path(relative)), error)) << relative << ": " << error.message();
  }
  void writeFile(const std::string& relative, const std::string& bytes = std::string()) const {
    std::ofstream out(pathOf(path(relative)), std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << relative;
  }

  std::string root;
};

// Makes `directory` the current directory for its lifetime.
class InDirectory {
 public:
  explicit InDirectory(const std::string& directory) : previous(std::filesystem::current_path()) {
    std::filesystem::current_path(pathOf(directory));
  }
  ~InDirectory() { std::filesystem::current_path(previous); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path previous;
};

#endif
