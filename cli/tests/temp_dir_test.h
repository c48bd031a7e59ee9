// A test with a fresh directory of its own, removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "run_program.h"

namespace tcollection::testing {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDirectory(); }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  void Write(const std::string& name, const std::string& bytes) { WriteFile(dir_ / name, bytes); }

  std::filesystem::path dir_;
};

}  // namespace tcollection::testing
