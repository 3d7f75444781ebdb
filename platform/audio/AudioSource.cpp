/*
 * Plays a main clip and overlapping one-shots as mixer voices grouped under the source's instance
 * id. Play and PlayOneShot start voices and keep their ids, while Stop ends the whole group, also
 * on disable and destroy. Awake registers the source with the mixer, which calls SyncVoices at the
 * end of each frame to pass on changed fields.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioMixer.h"

namespace engine {

void AudioSource::Describe(Fields<AudioSource>& f) {
  f.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

void AudioSource::Awake() {
  // Registers once only; a second entry would sync the same voices twice per frame.
  if (!registered_) AudioMixer::Get().AddSource(this);
  registered_ = true;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

// Muting only zeroes the volume, so the voice keeps advancing and unmuting picks the sound up
// further on.
float AudioSource::EffectiveVolume() const {
  return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Play() {
  AudioMixer& mixer = AudioMixer::Get();
  // Stops just the main voice, so running one-shots play on. An id of 0 is harmless here.
  mixer.Stop(voice_);
  voice_ = 0;
  if (!clip || !IsActiveAndEnabled()) return;
  voice_ = mixer.Play(GetInstanceID(), clip,
                      {EffectiveVolume(), std::clamp(pitch, 0.0f, 3.0f), loop, ignoreListenerPause});
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot || !IsActiveAndEnabled()) return;
  AudioMixer& mixer = AudioMixer::Get();
  int id = mixer.Play(
      GetInstanceID(), std::move(oneShot),
      {EffectiveVolume() * volumeScale, std::clamp(pitch, 0.0f, 3.0f), false, ignoreListenerPause});
  // The mixer returns 0 for an empty clip, which leaves nothing to track. The scale is kept so
  // SyncVoices can recompute the volume: source volume 0.5 with scale 0.4 plays at 0.2.
  if (id) oneShots_.push_back({id, volumeScale});
}

void AudioSource::Stop() {
  AudioMixer::Get().StopOwner(GetInstanceID());
  voice_ = 0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  AudioMixer::Get().SetOwnerPaused(GetInstanceID(), true);
}
void AudioSource::UnPause() {
  AudioMixer::Get().SetOwnerPaused(GetInstanceID(), false);
}

bool AudioSource::IsPlaying() const {
  return AudioMixer::Get().IsOwnerPlaying(GetInstanceID());
}

float AudioSource::Time() const {
  if (!clip || clip->Frequency() <= 0) return 0.0f;
  // Frame 22050 of a 44100 Hz clip reads as 0.5 s. Without a live voice the position is 0, so the
  // time is too.
  return float(AudioMixer::Get().Position(voice_) / clip->Frequency());
}

void AudioSource::SetTime(float seconds) {
  // Has no effect unless the main voice is live; the mixer clamps the target to the clip.
  if (clip) AudioMixer::Get().SetPosition(voice_, double(seconds) * clip->Frequency());
}

int AudioSource::TimeSamples() const {
  return int(AudioMixer::Get().Position(voice_));
}

void AudioSource::SyncVoices() {
  AudioMixer& mixer = AudioMixer::Get();
  float p = std::clamp(pitch, 0.0f, 3.0f);
  if (voice_) mixer.Update(voice_, {EffectiveVolume(), p, loop, ignoreListenerPause});
  // Forgets ended one-shots first, so the list does not grow with each sound fired.
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [&](const OneShot& o) { return !mixer.IsPlaying(o.voice); }),
                  oneShots_.end());
  for (const OneShot& o : oneShots_)
    mixer.Update(o.voice, {EffectiveVolume() * o.scale, p, false, ignoreListenerPause});
}

}  // namespace engine
