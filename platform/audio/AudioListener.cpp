#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioMixer.h"

namespace engine {

float AudioListener::volume() {
  return AudioMixer::Get().masterVolume();
}
void AudioListener::SetVolume(float volume) {
  AudioMixer::Get().SetMasterVolume(volume);
}
bool AudioListener::pause() {
  return AudioMixer::Get().paused();
}
void AudioListener::SetPause(bool paused) {
  AudioMixer::Get().SetPaused(paused);
}

}  // namespace engine
