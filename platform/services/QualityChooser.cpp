// GCC 12 at -O3 reports a false -Wrestrict inside std::string's operator+ as inlined from the
// vector field codec of Fields.h (levelFrameRates); clang builds do not need this.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include "platform/services/QualityChooser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <typeindex>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Singleton.h"
#include "platform/core/Time.h"

namespace engine {

void AutoQualityChooser::Describe(Fields<AutoQualityChooser>& f) {
  f.Field("levelFrameRates", &AutoQualityChooser::levelFrameRates)
      .Field("sampleSeconds", &AutoQualityChooser::sampleSeconds)
      .Field("autoChoose", &AutoQualityChooser::autoChoose)
      .Field("currentQualityLevel", &AutoQualityChooser::currentQualityLevel)
      .Field("showFrameRateCounter", &AutoQualityChooser::showFrameRateCounter);
}

AutoQualityChooser& AutoQualityChooser::Instance() {
  if (AutoQualityChooser* existing = Existing()) return *existing;
  // The holder takes the chooser's registered name, or "Singleton" when the type has not been
  // registered.
  const ComponentType* type = ComponentRegistry::Get().Find(std::type_index(typeid(AutoQualityChooser)));
  GameObject* holder = GameObject::Create(type ? type->name : std::string("Singleton"));
  SceneManager::DontDestroyOnLoad(holder);
  AutoQualityChooser* made = holder->AddComponent<AutoQualityChooser>();
  // Points agent_ at the new chooser so that the next Existing() call finds it instead of building
  // another.
  agent_.Reset(made);
  return *made;
}

void AutoQualityChooser::Awake() {
  if (!ClaimSingleton(agent_, this, SingletonPolicy::KeepFirst)) return;
  // Must come before the clamp: with no levels its upper bound would be -1, below the lower bound,
  // which std::clamp does not allow.
  if (levelFrameRates.empty()) {
    Log("AutoQualityChooser: no levels in levelFrameRates; keeping one level");
    levelFrameRates = {0.0f};
  }
  currentQualityLevel = std::clamp(currentQualityLevel, 0, LevelCount() - 1);
}

void AutoQualityChooser::SetQualityLevel(int level) {
  autoChoose = false;
  currentQualityLevel = std::clamp(level, 0, LevelCount() - 1);
}

// The last entry reached wins, which is why the table must ascend. With the default table, 47 fps
// reaches 0, 20, 30 and 40 but not 50, giving level 3. A rate below every entry gives level 0.
int AutoQualityChooser::LevelFor(float fps) const {
  int level = 0;
  for (int i = 0; i < LevelCount(); ++i)
    if (fps >= levelFrameRates[static_cast<size_t>(i)]) level = i;
  return level;
}

void AutoQualityChooser::ShowFrameRateCounter(bool show) {
  showFrameRateCounter = show;
  if (overlay_) overlay_->SetVisible(show);
}

void AutoQualityChooser::SetOverlay(std::shared_ptr<FrameRateOverlay> overlay) {
  overlay_ = std::move(overlay);
  // SetText otherwise runs only when a sample ends, so a newly attached overlay is given the
  // current visibility and text here.
  if (overlay_) {
    overlay_->SetVisible(showFrameRateCounter);
    overlay_->SetText(fpsText_);
  }
}

void AutoQualityChooser::Update() {
  sampledTime_ += Time::UnscaledDeltaTime();
  ++sampledFrames_;
  // The slack keeps 60 frames of 1/60 s (a float sum a hair under 1) one sample of 1 s.
  if (sampledTime_ + 1e-4f < std::max(sampleSeconds, 1e-3f)) return;
  // Divides by the time really elapsed, not by sampleSeconds, so a long last frame does not
  // inflate the rate. The minimum sample length above keeps the divisor over zero.
  measuredFps_ = static_cast<float>(sampledFrames_) / sampledTime_;
  sampledTime_ = 0.0f;
  sampledFrames_ = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%ld FPS", std::lround(measuredFps_));
  fpsText_ = text;
  if (overlay_) overlay_->SetText(fpsText_);
  // The measurement, the text and the chosen level stay up to date even when autoChoose is off;
  // only the move below is skipped.
  chosenLevel_ = LevelFor(measuredFps_);
  if (!autoChoose) return;
  // One step per sample: from level 5 with 3 chosen, the level goes to 4 now and to 3 after the
  // next sample if the choice holds.
  if (chosenLevel_ > currentQualityLevel)
    ++currentQualityLevel;
  else if (chosenLevel_ < currentQualityLevel)
    --currentQualityLevel;
}

}  // namespace engine
