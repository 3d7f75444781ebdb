/*
 * Mixes the live voices into stereo frames and retires them when they end. Play appends a voice,
 * other calls change it by id or owner, and Mix advances the audible ones and erases the finished
 * ones. At the end of a frame the sources first refresh their voices, then the mixer consumes
 * frames itself unless the device pulls them. Mix may run on a device thread, so a mutex guards
 * the voices, master volume and pause; Find and MixVoice expect the caller to hold it.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace engine {

AudioMixer::AudioMixer() : runtime_(&Runtime::Get()) {
  hook_ = runtime_->AddHook(Phase::EndOfFrame, [this] { EndOfFrame(); });
}

AudioMixer::~AudioMixer() {
  // The hook captures this, so it must not outlive the mixer.
  runtime_->RemoveHook(hook_);
  device_.reset();  // stops the device thread before the voices go
}

AudioMixer& AudioMixer::Get() {
  return Runtime::Get().Service<AudioMixer>();
}

void AudioMixer::UseDevice(std::unique_ptr<AudioDevice> device) {
  // Declared outside the locked block so the old device is destroyed after the mutex is released.
  // If its destructor waits for a thread that is inside Mix, destroying it under the lock would
  // deadlock.
  std::unique_ptr<AudioDevice> old;
  {
    std::lock_guard lock(mutex_);
    old = std::move(device_);
    device_ = std::move(device);
    rate_ = device_ ? device_->SampleRate() : kDefaultRate;
    // The leftover fraction was counted at the previous rate, so it is dropped.
    carry_ = 0.0;
  }
}

float AudioMixer::MasterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::max(0.0f, volume);
}

bool AudioMixer::Paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

void AudioMixer::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

// A voice marked done counts as gone even before Mix erases it. Ids start at 1, so 0 matches no
// voice.
AudioMixer::Voice* AudioMixer::Find(int voice) {
  for (auto& v : voices_)
    if (v.id == voice && !v.done) return &v;
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(int voice) const {
  for (const auto& v : voices_)
    if (v.id == voice && !v.done) return &v;
  return nullptr;
}

int AudioMixer::Play(int owner, std::shared_ptr<AudioClip> clip, const VoiceSettings& settings,
                     double startFrame) {
  // An empty clip must not become a voice: MixVoice wraps loops with fmod by the length, and a
  // length of 0 would yield NaN.
  if (!clip || clip->Samples() == 0) return 0;
  std::lock_guard lock(mutex_);
  int id = nextId_++;
  voices_.push_back({id, owner, std::move(clip), std::max(0.0, startFrame), settings});
  return id;
}

void AudioMixer::Update(int voice, const VoiceSettings& settings) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->settings = settings;
}

void AudioMixer::Stop(int voice) {
  std::lock_guard lock(mutex_);
  // Only marks the voice; the next Mix erases it.
  if (Voice* v = Find(voice)) v->done = true;
}

void AudioMixer::StopOwner(int owner) {
  std::lock_guard lock(mutex_);
  for (auto& v : voices_)
    if (v.owner == owner) v.done = true;
}

// Flags the voices that exist now; one started later begins unpaused.
void AudioMixer::SetOwnerPaused(int owner, bool paused) {
  std::lock_guard lock(mutex_);
  for (auto& v : voices_)
    if (v.owner == owner) v.ownerPaused = paused;
}

bool AudioMixer::IsPlaying(int voice) const {
  std::lock_guard lock(mutex_);
  return Find(voice) != nullptr;
}

bool AudioMixer::IsOwnerPlaying(int owner) const {
  std::lock_guard lock(mutex_);
  for (const auto& v : voices_)
    if (v.owner == owner && !v.done && !v.ownerPaused) return true;
  return false;
}

double AudioMixer::Position(int voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  return v ? v->position : 0.0;
}

void AudioMixer::SetPosition(int voice, double frame) {
  std::lock_guard lock(mutex_);
  // The end itself is allowed: the next mix then wraps a looping voice to its start or finishes
  // any other.
  if (Voice* v = Find(voice)) v->position = std::clamp(frame, 0.0, double(v->clip->Samples()));
}

int AudioMixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.done; }));
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames, float master) {
  const AudioClip& clip = *v.clip;
  const std::vector<float>& d = clip.Data();
  const int channels = clip.Channels();
  const double length = clip.Samples();
  // Clip frames per output frame: 44100 Hz at pitch 2 on a 48000 Hz device gives 1.8375. A
  // negative pitch counts as 0 and holds the position.
  const double step = double(clip.Frequency()) * std::max(0.0f, v.settings.pitch) / double(rate_);
  const float gain = v.settings.volume * master;
  for (int i = 0; i < frames; ++i) {
    if (v.position >= length) {
      if (!v.settings.loop) break;
      v.position = std::fmod(v.position, length);
    }
    size_t i0 = size_t(v.position);
    // The last frame blends towards the first in a loop, otherwise towards itself, so the read
    // stays in range. In a looping 4-frame clip, position 3.5 is halfway between frames 3 and 0.
    size_t i1 = i0 + 1 < size_t(length) ? i0 + 1 : (v.settings.loop ? 0 : i0);
    float frac = float(v.position - double(i0));
    float left = d[i0 * channels] + (d[i1 * channels] - d[i0 * channels]) * frac;
    float right = left;
    if (channels == 2) right = d[i0 * 2 + 1] + (d[i1 * 2 + 1] - d[i0 * 2 + 1]) * frac;
    out[i * 2] += left * gain;
    out[i * 2 + 1] += right * gain;
    v.position += step;
  }
  // Checked again after the loop, so a clip that ends exactly with this block is finished now and
  // not one call later.
  if (v.position >= length) {
    // A loop reads as back at its start, never as its length.
    if (v.settings.loop)
      v.position = std::fmod(v.position, length);
    else
      v.done = true;
  }
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + size_t(frames) * 2, 0.0f);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    // A paused voice is skipped without advancing, so it resumes where it was.
    if (v.done || v.ownerPaused || (paused_ && !v.settings.ignoreListenerPause)) continue;
    MixVoice(v, out, frames, master_);
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done; }),
                voices_.end());
  // Clamps only the full sum, so voices can still cancel out: 0.8 + 0.7 - 0.6 gives 0.9, not the
  // 0.4 of clamping midway.
  for (size_t i = 0; i < size_t(frames) * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::AddSource(AudioSource* source) {
  sources_.emplace_back(source);
}

void AudioMixer::EndOfFrame() {
  sources_.erase(
      std::remove_if(sources_.begin(), sources_.end(), [](const Ref<AudioSource>& s) { return !s; }),
      sources_.end());
  // Runs without the lock, because SyncVoices calls Update and IsPlaying, which take this
  // non-recursive mutex themselves.
  for (auto& s : sources_) s->SyncVoices();
  bool pulled;
  {
    std::lock_guard lock(mutex_);
    pulled = device_ && device_->PullsFrames();
  }
  if (pulled) return;
  // Carries the fraction so rounding does not slow playback: 0.0125 s at 44100 Hz owes 551.25
  // frames, so 551 are mixed and 0.25 waits for the next frame.
  double owed = double(Time::UnscaledDeltaTime()) * rate_ + carry_;
  int frames = int(std::floor(owed));
  carry_ = owed - frames;
  scratch_.resize(size_t(frames) * 2);
  if (frames > 0) Mix(scratch_.data(), frames);
}

}  // namespace engine
