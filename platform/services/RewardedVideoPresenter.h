#pragma once
// What puts a stand-in rewarded video on screen. Headless runs use HeadlessRewardedVideo: the
// video "plays" for a set time of real time and then closes by itself. In a window the UI module
// supplies a full-screen countdown panel with a close control (Services::SetRewardedVideoPresenter).

#include <functional>
#include <string>

namespace engine {

class ServiceQueue;

class RewardedVideoPresenter {
 public:
  virtual ~RewardedVideoPresenter() = default;
  // Shows a video for `placement` lasting `seconds` of real time. `closed` runs exactly once, when
  // it leaves the screen: true when it ran to the end, false when the viewer closed it early.
  virtual void Present(const std::string& placement, float seconds,
                       std::function<void(bool watchedToEnd)> closed) = 0;
};

class HeadlessRewardedVideo : public RewardedVideoPresenter {
 public:
  explicit HeadlessRewardedVideo(ServiceQueue& queue) : queue_(queue) {}
  void Present(const std::string& placement, float seconds,
               std::function<void(bool watchedToEnd)> closed) override;

 private:
  ServiceQueue& queue_;
};

}  // namespace engine
