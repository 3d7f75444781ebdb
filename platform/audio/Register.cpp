/*
 * Fills the process-wide component registry with the audio types; a repeated call overwrites the
 * same entries, and lookups by these names succeed only after it has run.
 */
#include "platform/audio/Register.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSourcePool.h"
#include "platform/core/ComponentRegistry.h"

namespace engine {

void RegisterAudioComponents() {
  ComponentRegistry::Get().Register<AudioSource>("AudioSource");
  ComponentRegistry::Get().Register<AudioListener>("AudioListener");
  ComponentRegistry::Get().Register<AudioSourcePool>("AudioSourcePool");
}

}  // namespace engine
