// A fresh directory per test, made the current one, as the window runs.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tcollection/generator.h"

namespace tcollection {

class LoadTemplateTest : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    do {
      dir_ =
          std::filesystem::temp_directory_path() / ("tcollection-load-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(dir_));
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    // The list the failing cases must leave untouched.
    sentinel_.Append("keep me");
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::permissions(dir_ / "unreadable.txt", std::filesystem::perms::owner_all,
                                 ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  // Runs LoadTemplate on `name` expecting EFOpenError with the exact message
  // (and reason, when given) and the list unchanged; guarded so a blocking
  // open fails instead of hanging.
  void ExpectCannotOpen(const std::string& name, const std::string& reason = {}) {
    auto attempt = std::async(std::launch::async, [&] {
      TemplateLines list = sentinel_;
      try {
        LoadTemplate(list, name);
        return std::string("no error");
      } catch (const EFOpenError& e) {
        if (!(list == sentinel_)) return std::string("list changed");
        if (e.FileName() != name) return "file name " + e.FileName();
        if (!reason.empty() && e.Reason() != reason) return "reason " + e.Reason();
        return std::string(e.what());
      }
    });
    ASSERT_EQ(attempt.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << name << " blocked";
    EXPECT_EQ(attempt.get(), "Cannot open file " + name);
  }

  std::filesystem::path dir_;
  std::filesystem::path previous_;
  TemplateLines sentinel_;
};

}  // namespace tcollection
