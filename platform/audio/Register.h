#pragma once

namespace engine {
// Registers AudioSource, AudioListener and AudioSourcePool by name for scene data.
void RegisterAudioComponents();
}  // namespace engine
