#pragma once
// AudioSourcePool: a handful of audio sources on one object for a sound controller that fires many
// short sounds. Play takes a source that is not playing; when all are busy it adds one, up to
// `maxSize`, and past that it takes over the source whose sound started longest ago.
//
//   auto* pool = soundController->AddComponent<engine::AudioSourcePool>();
//   pool->Play(gemClip, 0.8f, engine::Random::Range(0.9f, 1.1f));

#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"

namespace engine {

class AudioSourcePool : public Behaviour {
 public:
  int size = 4;      // sources made when the pool wakes
  int maxSize = 16;  // the most it grows to

  static void Describe(Fields<AudioSourcePool>& f);

  // Plays `clip` on a pooled source and returns it (null without a clip or when inactive).
  AudioSource* Play(std::shared_ptr<AudioClip> clip, float volume = 1.0f, float pitch = 1.0f,
                    bool loop = false);
  void StopAll();
  int Count() const { return int(sources_.size()); }

 protected:
  void Awake() override;

 private:
  AudioSource* AddSource();
  AudioSource* Acquire();

  std::vector<Ref<AudioSource>> sources_;  // least recently started first
};

}  // namespace engine
