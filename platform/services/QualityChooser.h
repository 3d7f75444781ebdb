#pragma once
// The automatic quality chooser: measures the frame time and picks a quality level from it, and
// keeps the text of a frame-rate counter that can be shown over the game.
//
//   if (engine::AutoQualityChooser::Instance().currentQualityLevel > 2) ...
//
// Every `sampleSeconds` of real time the measured frame rate picks the highest level whose entry
// in `levelFrameRates` it reaches; the current level then moves one step toward it, so one slow
// sample does not throw the quality down at once. Setting a level by hand stops the choosing.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace engine {

// Draws the frame-rate counter; the UI module supplies one that puts a label on screen.
class FrameRateOverlay {
 public:
  virtual ~FrameRateOverlay() = default;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetText(const std::string& text) = 0;
};

// One chooser runs: the first to wake is kept and a later one destroys its own object. Instance()
// makes a persistent object carrying the chooser when none exists. The instance is a weak
// reference, so it reads as missing once its object is destroyed (a new runtime starts without one).
class AutoQualityChooser : public Behaviour {
 public:
  static AutoQualityChooser& Instance();
  // The instance, or null when there is none.
  static AutoQualityChooser* Existing() { return agent_.Get(); }

  // The lowest frame rate each level needs, level 0 first (ascending).
  std::vector<float> levelFrameRates{0.0f, 20.0f, 30.0f, 40.0f, 50.0f, 55.0f};
  float sampleSeconds = 1.0f;
  bool autoChoose = true;
  int currentQualityLevel = 5;
  bool showFrameRateCounter = false;

  static void Describe(Fields<AutoQualityChooser>& f);

  int LevelCount() const { return static_cast<int>(levelFrameRates.size()); }
  // Sets the level (clamped to the levels there are) and stops the automatic choice.
  void SetQualityLevel(int level);
  // The level the last sample's frame rate reached (before the one-step move).
  int ChosenLevel() const { return chosenLevel_; }
  float MeasuredFrameRate() const { return measuredFps_; }
  const std::string& FrameRateText() const { return fpsText_; }

  void ShowFrameRateCounter(bool show);
  void SetOverlay(std::shared_ptr<FrameRateOverlay> overlay);

 protected:
  void Awake() override;
  void Update() override;

 private:
  int LevelFor(float fps) const;

  static inline Ref<AutoQualityChooser> agent_;

  float sampledTime_ = 0.0f;
  int sampledFrames_ = 0;
  float measuredFps_ = 0.0f;
  int chosenLevel_ = -1;
  std::string fpsText_;
  std::shared_ptr<FrameRateOverlay> overlay_;
};

}  // namespace engine
