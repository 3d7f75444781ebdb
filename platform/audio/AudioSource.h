#pragma once
// AudioSource: plays a clip on its object through the runtime's mixer.
//
//   auto* s = gem->AddComponent<engine::AudioSource>();
//   s->clip = engine::AssetCache::Load<engine::AudioClip>("sounds/gem.wav");
//   s->Play();                      // restarts the source's clip
//   s->PlayOneShot(otherClip, 0.5f);  // overlaps, without touching the clip playing
//
// Changes to volume, pitch and loop reach the playing sound at the end of the frame. Stop also
// ends the one-shots; disabling or destroying the source stops it. With playOnAwake the clip
// starts whenever the source is enabled.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate: 2 plays an octave up in half the time; 0..3
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  bool ignoreListenerPause = false;

  static void Describe(Fields<AudioSource>& f);

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
  // True while the clip or a one-shot plays (false while paused).
  bool IsPlaying() const;
  // Playback position of the clip in seconds (and in samples of the clip).
  float Time() const;
  void SetTime(float seconds);
  int TimeSamples() const;

  // Pushes the authored fields into the playing voices (the mixer calls it every frame).
  void SyncVoices();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct OneShot {
    int voice;
    float scale;
  };
  float EffectiveVolume() const;

  int voice_ = 0;
  std::vector<OneShot> oneShots_;
  bool registered_ = false;
};

}  // namespace engine
