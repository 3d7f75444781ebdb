#pragma once
// Every sound effect of the game, by kind. Each kind has an authored preset (clips, volume, a
// throttle in frames, an optional rising pitch for quick repeats, a haptic kick); a fixed set of
// audio sources is shared as a pool, so a request while every source is busy is dropped.

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "core/GameTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"

namespace game {

struct AudioClipPreset {
  SFX_Type type = SFX_Type::RopeHit;
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  float volume = 1.0f;
  int minFrameDelay = 1;
  bool progressivePitch = false;
  int consecutivePlays = 0;
  bool canPlay = true;
  // Before any request, so the first one is never throttled (frames count from 0).
  int lastFramePlayed = -1000000;
  HapticType HapticType = HapticType::none;

  // Decides whether this request may sound and advances the burst; the clip to play (null
  // without clips).
  std::shared_ptr<engine::AudioClip> GetClip(engine::Random& gen = engine::Random::Global());
  // 1 + consecutivePlays / 50: 1.02, 1.04, ... within a burst.
  float Pitch() const { return 1.0f + static_cast<float>(consecutivePlays) / 50.0f; }

  static void Describe(engine::Fields<AudioClipPreset>& f);

 private:
  // Before any request, so the first one never counts as part of a burst.
  float lastTimePlayed = -1.0e9f;
};

class AudioController : public engine::Behaviour {
 public:
  static inline engine::Ref<AudioController> agent;

  std::vector<engine::Ref<engine::AudioSource>> audioSourcesPool;
  std::vector<AudioClipPreset> audioClipsPresets;
  std::deque<engine::Ref<engine::AudioSource>> pool;
  std::map<SFX_Type, AudioClipPreset*> clipsDictionary;

  // Plays a sound effect of `type` after `delay` seconds (scaled), through the one instance.
  static void PlaySFX(SFX_Type type, float delay = 0.0f, bool progressPitch = false);
  static void PauseAudio();
  static void UnpauseAudio();

  AudioClipPreset* Preset(SFX_Type type);
  int freeSources() const { return static_cast<int>(pool.size()); }

  static void Describe(engine::Fields<AudioController>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Play(SFX_Type type, float delay, bool progressPitch);
  bool TakeSource(engine::Ref<engine::AudioSource>& out);
  engine::Routine PlayAndReturn(engine::Ref<engine::AudioSource> source, float delay, float length);
  std::vector<bool> warnedMissing_;
};

}  // namespace game
