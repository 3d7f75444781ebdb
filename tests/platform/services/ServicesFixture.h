#pragma once
// A fresh runtime whose stand-in services are configured by the test: a remote defaults file in
// the temporary user-data folder, a fixed wall clock, and short headless videos.

#include <chrono>
#include <string>

#include "platform/services/Services.h"
#include "tests/support/TestSupport.h"

namespace services_testing {

class ServicesTest : public testing_support::EngineTest {
 protected:
  // 2026-12-27 10:00:00 UTC unless a test moves it.
  std::chrono::system_clock::time_point now =
      std::chrono::system_clock::time_point(std::chrono::seconds(1798365600));

  engine::ServiceConfig BaseConfig() {
    engine::ServiceConfig c;
    c.remoteFile =
        userData_->Write("remote.json", R"({"BalanceStartStop": 2, "control_g": "b", "Level": "7"})");
    c.clock = [this] { return now; };
    return c;
  }
  void Configure(engine::ServiceConfig c) { engine::Services::Configure(std::move(c)); }
  void SetUp() override {
    EngineTest::SetUp();
    Configure(BaseConfig());
  }
};

}  // namespace services_testing
