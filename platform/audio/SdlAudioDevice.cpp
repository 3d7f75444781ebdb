// The SDL2 output behind OpenSdlAudioDevice: SDL pulls stereo float frames from the mixer on its
// own audio thread.
#include <SDL.h>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// Owns the open device and one reference on SDL's audio subsystem, and gives both back in its
// destructor.
class SdlAudioDevice : public AudioDevice {
 public:
  SdlAudioDevice(SDL_AudioDeviceID id, int rate) : id_(id), rate_(rate) {}
  ~SdlAudioDevice() override {
    // Closing comes first because the callback no longer runs once it returns, so the subsystem is
    // not released under Pull.
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  int SampleRate() const override { return rate_; }
  bool PullsFrames() const override { return true; }

 private:
  SDL_AudioDeviceID id_;
  int rate_;
};

void Pull(void* user, Uint8* stream, int bytes) {
  // A stereo float frame takes 8 bytes, so an 8192-byte buffer asks the mixer for 1024 frames.
  static_cast<AudioMixer*>(user)->Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

}  // namespace

bool OpenSdlAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogF("Audio: no sound (", SDL_GetError(), ")");
    return false;
  }
  AudioMixer& mixer = AudioMixer::Get();
  SDL_AudioSpec want{}, have{};
  want.freq = AudioMixer::kDefaultRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Pull;
  want.userdata = &mixer;
  // Only the frequency may differ from the request. SDL converts format and channels, so Pull can
  // rely on stereo floats, while the rate must be taken from have.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    LogF("Audio: no sound (", SDL_GetError(), ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mixer.UseDevice(std::make_unique<SdlAudioDevice>(id, have.freq));
  // SDL opens devices paused, so the mixer already holds the device when the first callback
  // arrives.
  SDL_PauseAudioDevice(id, 0);
  return true;
}

}  // namespace engine
