// Loading hand-made class files in-process for unit tests, with fatal errors
// turned into exceptions.
#ifndef PARVELA_TESTS_SUPPORT_LOADED_CLASS_H
#define PARVELA_TESTS_SUPPORT_LOADED_CLASS_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classfile/class_file.h"
#include "classfile/constant_store.h"
#include "classfile/name_table.h"
#include "classfile/fatal.h"

struct FatalError {
  std::string message;
};

// Resets the run-wide name table and makes fatal throw FatalError.
class ClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nameTable.reset();
    constantStore.reset();
    setFatalHook([](const std::string& message) { throw FatalError{message}; });
  }
  void TearDown() override {
    loaded.clear();
    nameTable.reset();
    constantStore.reset();
    setFatalHook(nullptr);
  }

  ClassFile* load(const std::vector<uint8_t>& bytes, const std::string& path = "T") {
    loaded.push_back(std::make_unique<ClassFile>(finalMode, keepsReflectionData));
    loaded.back()->readFrom(bytes, path);
    loaded.back()->thisClass->first()->nameRecord()->definingClass = loaded.back().get();
    return loaded.back().get();
  }

  // The message of the fatal error that reading `bytes` ends with, or "".
  std::string loadError(const std::vector<uint8_t>& bytes) {
    try {
      load(bytes);
    } catch (const FatalError& error) {
      return error.message;
    }
    return "";
  }

  std::vector<std::unique_ptr<ClassFile>> loaded;
  // The mode the next loaded class is read in.
  bool finalMode = false;
  bool keepsReflectionData = true;
};

#endif
