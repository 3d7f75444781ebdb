#include "app/Registry.h"

#include "platform/anim/Register.h"
#include "platform/audio/Register.h"
#include "platform/input/Register.h"

namespace app {

void RegisterAllComponents() {
  engine::RegisterAnimComponents();
  engine::RegisterAudioComponents();
  engine::RegisterInputComponents();
}

}  // namespace app
