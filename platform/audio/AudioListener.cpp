/*
 * Keeps no state of its own: volume and pause live in the shared AudioMixer, so all listeners see
 * the same values.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioMixer.h"

namespace engine {

float AudioListener::Volume() {
  return AudioMixer::Get().MasterVolume();
}
void AudioListener::SetVolume(float volume) {
  AudioMixer::Get().SetMasterVolume(volume);
}
bool AudioListener::Pause() {
  return AudioMixer::Get().Paused();
}
void AudioListener::SetPause(bool paused) {
  AudioMixer::Get().SetPaused(paused);
}

}  // namespace engine
