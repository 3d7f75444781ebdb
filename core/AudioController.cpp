/*
 * Plays sound effects from a fixed pool of audio sources. PlaySFX passes a request to the current
 * controller, whose Play finds the preset for the type, takes a source from the front of the pool
 * and loads it with clip, volume and pitch. A coroutine then plays the source and puts it back, so
 * a source in use cannot be taken twice, and a request that finds the pool empty is dropped. Awake
 * has to run first, since it fills both the preset lookup and the pool.
 */
#include "core/AudioController.h"

#include "core/Haptics.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Singleton.h"
#include "platform/core/Time.h"

namespace game {

void AudioClipPreset::Describe(engine::Fields<AudioClipPreset>& f) {
  f.Field("type", &AudioClipPreset::type)
      .Field("clips", &AudioClipPreset::clips)
      .Field("volume", &AudioClipPreset::volume)
      .Field("minFrameDelay", &AudioClipPreset::minFrameDelay)
      .Field("progressivePitch", &AudioClipPreset::progressivePitch)
      .Field("HapticType", &AudioClipPreset::HapticType);
}

std::shared_ptr<engine::AudioClip> AudioClipPreset::GetClip(engine::Random& gen) {
  const int frame = engine::Time::FrameCount();
  // With minFrameDelay 3 and a last play on frame 10, frames 11 and 12 are refused and 13 passes.
  // A refused call leaves lastFramePlayed alone, so steady requests still get through.
  canPlay = frame >= lastFramePlayed + minFrameDelay;
  if (canPlay) lastFramePlayed = frame;
  const float now = engine::Time::Time();
  // Calls up to 0.5 s apart extend the run by one, and a longer gap restarts it at 1. Refused
  // calls count too, because lastTimePlayed is stamped on every call.
  if (!progressivePitch)
    consecutivePlays = 0;
  else
    consecutivePlays = now - lastTimePlayed > 0.5f ? 1 : consecutivePlays + 1;
  lastTimePlayed = now;
  if (clips.empty()) return nullptr;
  if (clips.size() == 1) return clips[0];
  return clips[static_cast<size_t>(gen.Range(0, static_cast<int>(clips.size())))];
}

void AudioController::Describe(engine::Fields<AudioController>& f) {
  f.Field("audioSourcesPool", &AudioController::audioSourcesPool)
      .Field("audioClipsPresets", &AudioController::audioClipsPresets);
  // The lookup built in Awake keeps one preset per type, so a second one would silently replace
  // the first.
  f.Validate([](const AudioController& a) -> std::string {
    std::vector<bool> seen(16, false);
    for (const auto& p : a.audioClipsPresets) {
      auto i = static_cast<size_t>(p.type);
      if (i < seen.size() && seen[i]) return "two presets for " + engine::EnumName(p.type);
      if (i < seen.size()) seen[i] = true;
    }
    return "";
  });
}

void AudioController::Awake() {
  if (!engine::ClaimSingleton(agent, this, engine::SingletonPolicy::KeepFirst)) return;
  engine::SceneManager::DontDestroyOnLoad(GetTransform()->Root()->GetGameObject());
  clipsDictionary.clear();
  // The lookup points into audioClipsPresets, so that vector must not grow or be reassigned
  // afterwards.
  for (auto& p : audioClipsPresets) clipsDictionary[p.type] = &p;
  pool.clear();
  for (const auto& s : audioSourcesPool)
    if (s) pool.push_back(s);
}

void AudioController::OnDestroy() {
  if (agent.Get() == this) agent.Reset();
}

void AudioController::PlaySFX(SFX_Type type, float delay, bool progressPitch) {
  if (AudioController* a = agent.Get()) a->Play(type, delay, progressPitch);
}

void AudioController::PauseAudio() {
  engine::AudioListener::SetPause(true);
}
void AudioController::UnpauseAudio() {
  engine::AudioListener::SetPause(false);
}

AudioClipPreset* AudioController::Preset(SFX_Type type) {
  auto it = clipsDictionary.find(type);
  return it == clipsDictionary.end() ? nullptr : it->second;
}

// On false, out may hold a dead reference, so test the result before using it.
bool AudioController::TakeSource(engine::Ref<engine::AudioSource>& out) {
  // A source destroyed with its object is dropped from the pool for good.
  while (!pool.empty()) {
    out = pool.front();
    pool.pop_front();
    if (out) return true;
  }
  return false;
}

void AudioController::Play(SFX_Type type, float delay, bool progressPitch) {
  if (pool.empty()) return;
  AudioClipPreset* p = Preset(type);
  if (!p) {
    auto i = static_cast<size_t>(type);
    // Grown to fit the type's index, so each missing type is logged once per controller.
    if (warnedMissing_.size() <= i) warnedMissing_.resize(i + 1, false);
    if (!warnedMissing_[i]) engine::LogF("AudioController: no sound preset for ", engine::EnumName(type));
    warnedMissing_[i] = true;
    return;
  }
  engine::Ref<engine::AudioSource> source;
  if (!TakeSource(source)) return;
  // Set before GetClip, which reads it to count or clear the run of plays.
  p->progressivePitch = progressPitch;
  std::shared_ptr<engine::AudioClip> clip = p->GetClip();
  source->clip = clip;
  source->volume = p->volume;
  source->pitch = p->Pitch();
  // A source that will not play goes back at once; otherwise the coroutine returns it.
  if (p->canPlay && clip)
    StartCoroutine(PlayAndReturn(source, delay, clip->Length()));
  else
    pool.push_back(source);
  Haptics::Impact(p->HapticType);
}

// The source can be destroyed during either wait, so it is tested after both.
engine::Routine AudioController::PlayAndReturn(engine::Ref<engine::AudioSource> source, float delay,
                                               float length) {
  co_await engine::WaitForSeconds(delay);
  if (source) source->Play();
  co_await engine::WaitForSeconds(length);
  if (source) pool.push_back(source);
}

}  // namespace game
