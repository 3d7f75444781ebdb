#pragma once
// Shared test fixtures: a fresh engine runtime per test with the project's settings, a fixed
// seed and a temporary user-data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Runtime.h"

namespace testing_support {

// A folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // Writes `text` to a file in the folder and returns its path.
  std::string Write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// The project root (tests run from it; ROPE_SOURCE_DIR overrides).
std::string ProjectRoot();
std::string DataRoot();

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  engine::Runtime& rt() { return *runtime_; }
  // Runs frames of 1/60 s (or dt).
  void Frames(int n, float dt = 1.0f / 60.0f) { runtime_->RunFrames(n, dt); }

  std::unique_ptr<TempDir> userData_;
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace testing_support
