#pragma once
// The mixer: every playing sound of the runtime (a "voice"), summed into stereo float frames at the
// device rate. Each voice steps through its clip at clip rate * pitch / device rate, with linear
// interpolation between samples, so clips of any rate and any pitch play at the right speed.
//
// Where the frames go: with a window, an SDL2 audio device pulls them from its own thread
// (OpenSdlAudioDevice); otherwise a null device consumes them at the end of every frame by the
// frame's unscaled time, the way a real device plays on while the game is paused, so isPlaying and
// playback time behave the same with or without sound.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"

namespace engine {

class AudioSource;
class Runtime;

struct VoiceSettings {
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool ignoreListenerPause = false;
};

// Where mixed frames go. The null device is the default; tests never open a real one.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual int SampleRate() const = 0;
  // True when the device pulls frames itself; otherwise the mixer consumes them with game time.
  virtual bool PullsFrames() const = 0;
};

class AudioMixer {
 public:
  static constexpr int kDefaultRate = 48000;

  AudioMixer();
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  static AudioMixer& Get();

  int SampleRate() const { return rate_; }
  void UseDevice(std::unique_ptr<AudioDevice> device);

  // Listener-wide volume and pause of every voice (except those that ignore the pause).
  float MasterVolume() const;
  void SetMasterVolume(float volume);
  bool Paused() const;
  void SetPaused(bool paused);

  // Voices, by the id Play returns. `owner` groups the voices of one source.
  int Play(int owner, std::shared_ptr<AudioClip> clip, const VoiceSettings& settings,
           double startFrame = 0.0);
  void Update(int voice, const VoiceSettings& settings);
  void Stop(int voice);
  void StopOwner(int owner);
  void SetOwnerPaused(int owner, bool paused);
  bool IsPlaying(int voice) const;
  bool IsOwnerPlaying(int owner) const;
  // Playback position in frames of the voice's clip.
  double Position(int voice) const;
  void SetPosition(int voice, double frame);
  int VoiceCount() const;

  // Adds `frames` stereo frames of every voice into `out` (interleaved L, R; cleared first) and
  // advances them. Output is clamped to [-1, 1].
  void Mix(float* out, int frames);

  // Sources keep their authored fields (volume, pitch, loop) in step with their voices each frame.
  void AddSource(AudioSource* source);

 private:
  struct Voice {
    int id;
    int owner;
    std::shared_ptr<AudioClip> clip;
    double position;
    VoiceSettings settings;
    bool ownerPaused = false;
    bool done = false;
  };
  void EndOfFrame();
  Voice* Find(int voice);
  const Voice* Find(int voice) const;
  void MixVoice(Voice& v, float* out, int frames, float master);

  Runtime* runtime_;
  int hook_;
  mutable std::mutex mutex_;  // the SDL device mixes on its own thread
  std::vector<Voice> voices_;
  int nextId_ = 1;
  int rate_ = kDefaultRate;
  float master_ = 1.0f;
  bool paused_ = false;
  double carry_ = 0.0;  // fractional frames the null device still owes
  std::vector<float> scratch_;
  std::vector<Ref<AudioSource>> sources_;
  std::unique_ptr<AudioDevice> device_;
};

// Opens the default SDL2 audio output and mixes into it from then on. Call it once a window runs;
// false (logged) when no device could be opened, and the null device keeps playback going.
bool OpenSdlAudioDevice();

}  // namespace engine
