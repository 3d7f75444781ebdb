/*
 * Gives each engine test its own world: settings from the project's data folder, a seeded runtime
 * and an empty temporary folder for saved data. SetUp builds on the folder, and TearDown closes
 * the store and the runtime before removing it.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <random>

#include "platform/core/Application.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"

namespace testing_support {

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("rope-test-" + std::to_string(rd()) + std::to_string(rd()));
    // create_directory returns false when the name is already taken, so the loop draws new numbers
    // until it has made a folder of its own.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
  auto p = path_ / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

std::string ProjectRoot() {
  if (const char* root = std::getenv("ROPE_SOURCE_DIR"); root && *root) return root;
  return ROPE_SOURCE_DIR_DEFAULT;
}

std::string DataRoot() {
  return ProjectRoot() + "/data";
}

void EngineTest::SetUp() {
  userData_ = std::make_unique<TempDir>();
  engine::Project::Load(DataRoot());
  engine::Application::SetPersistentDataPath(userData_->str());
  runtime_ = std::make_unique<engine::Runtime>();
  runtime_->GetRandom().Seed(1);
  engine::PlayerPrefs::Open(userData_->str());  // the runtime's own store
}

void EngineTest::TearDown() {
  engine::PlayerPrefs::Close();
  runtime_.reset();
  userData_.reset();
}

}  // namespace testing_support
