#pragma once
// AudioListener: the ear of the scene. Its volume scales everything the mixer plays and its pause
// holds every sound (except sources that ignore the listener pause) where it is.
//
//   engine::AudioListener::SetVolume(0.0f);  // the game's sound switch
//   engine::AudioListener::SetPause(true);   // the game's pause screen

#include "platform/core/Component.h"

namespace engine {

class AudioListener : public Behaviour {
 public:
  static float Volume();
  static void SetVolume(float volume);
  static bool Pause();
  static void SetPause(bool paused);
};

}  // namespace engine
