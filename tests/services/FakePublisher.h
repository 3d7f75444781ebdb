#pragma once
// A publisher SDK a test drives by hand: it answers availability as told, records the placements
// shown, and raises the opened, rewarded and closed events only when the test says so (or at once,
// inside the show, like an SDK that delivers synchronously). Level reports keep their callbacks
// until the test runs or drops them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/services/PublisherSdk.h"
#include "platform/services/Services.h"
#include "tests/platform/services/ServicesFixture.h"

namespace services_testing {

class FakePublisher : public engine::PublisherSdk {
 public:
  bool ready = true;
  bool available = true;
  // Raise opened, rewarded and closed inside ShowRewardedVideo.
  bool deliverInsideShow = false;
  std::vector<std::string> shown;
  struct Report {
    std::string kind;
    int64_t level;
    engine::SdkCallback done;
  };
  std::vector<Report> reports;
  engine::AdUnit rewardedUnit{"rv"};
  engine::AdUnit otherUnit{"interstitial"};

  void Open(const engine::AdUnit& unit) {
    for (auto& l : Copy())
      if (l.opened) l.opened(unit);
  }
  void Reward() {
    for (auto& l : Copy())
      if (l.rewarded) l.rewarded({"", rewardedUnit});
  }
  void Close(const engine::AdUnit& unit) {
    for (auto& l : Copy())
      if (l.closed) l.closed(unit);
  }
  // A whole video: opened, rewarded when earned, closed.
  void Play(bool earned) {
    Open(rewardedUnit);
    if (earned) Reward();
    Close(rewardedUnit);
  }

  void Initialize(engine::SdkCallback onReady) override {
    if (onReady) onReady();
  }
  bool IsReady() const override { return ready; }
  int GetRemoteInt(const std::string&, int d) override { return d; }
  void LevelStarted(engine::LevelType, int64_t l, engine::SdkCallback c, const std::string&) override {
    reports.push_back({"started", l, std::move(c)});
  }
  void LevelCompleted(engine::LevelType, int64_t l, engine::SdkCallback c, const std::string&) override {
    reports.push_back({"completed", l, std::move(c)});
  }
  void LevelFailed(engine::LevelType, int64_t l, engine::SdkCallback c, const std::string&) override {
    reports.push_back({"failed", l, std::move(c)});
  }
  void LevelSkipped(engine::LevelType, int64_t l, engine::SdkCallback c, const std::string&) override {
    reports.push_back({"skipped", l, std::move(c)});
  }
  void LevelRevived(engine::LevelType, int64_t l, engine::SdkCallback c, const std::string&) override {
    reports.push_back({"revived", l, std::move(c)});
  }
  void NotifyMissedRewardedVideo(engine::SdkCallback c) override {
    if (c) c();
  }
  bool IsRewardedVideoAvailable() const override { return available; }
  void ShowRewardedVideo(const std::string& placement) override {
    shown.push_back(placement);
    if (deliverInsideShow) Play(true);
  }
  const engine::AdUnit& RewardedVideoUnit() const override { return rewardedUnit; }
  int AddRewardedListener(engine::RewardedListener l) override {
    return Add({0, std::move(l), nullptr, nullptr});
  }
  int AddAdOpenedListener(engine::AdListener l) override { return Add({0, nullptr, std::move(l), nullptr}); }
  int AddAdClosedListener(engine::AdListener l) override { return Add({0, nullptr, nullptr, std::move(l)}); }
  void RemoveListener(int id) override {
    std::erase_if(listeners_, [id](const L& l) { return l.id == id; });
  }
  void ShowPrivacyScreen() override {}
  void RequestTrackingAuthorization() override {}

 private:
  struct L {
    int id;
    engine::RewardedListener rewarded;
    engine::AdListener opened;
    engine::AdListener closed;
  };
  int Add(L l) {
    l.id = next_++;
    listeners_.push_back(std::move(l));
    return listeners_.back().id;
  }
  std::vector<L> Copy() const { return listeners_; }
  std::vector<L> listeners_;
  int next_ = 1;
};

// Services whose publisher SDK is a FakePublisher the test drives, at time scale 1.
class FakePublisherTest : public ServicesTest {
 protected:
  FakePublisher* sdk = nullptr;
  void SetUp() override {
    ServicesTest::SetUp();
    auto fake = std::make_unique<FakePublisher>();
    sdk = fake.get();
    engine::Services::SetPublisher(std::move(fake));
    engine::Time::SetTimeScale(1.0f);
  }
};

}  // namespace services_testing
