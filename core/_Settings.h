#pragma once
// The settings panel: the sound and vibration switches ("SOUND", "VIBRATIONS"; 1 = on, the
// default), kept in the preference store, and the publisher SDK's privacy and data screens. Sound
// is silenced through the listener's master volume only.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/Image.h"

namespace game {

class _Settings : public engine::Behaviour {
 public:
  static inline bool canVibrate = true;
  static inline bool canSound = true;
  // Never set: the music icon always shows `disabled`.
  static inline bool canSing = false;

  engine::Ref<engine::ui::Image> vibrationsIcon;
  engine::Ref<engine::ui::Image> soundIcon;
  engine::Ref<engine::ui::Image> musicIcon;
  std::shared_ptr<engine::ui::Sprite> enabled;
  std::shared_ptr<engine::ui::Sprite> disabled;

  void GetSettings();
  void SetVibrations();
  void SetSound();
  void OpenPrivacySettings();
  void OpenDataSettings();

  static void Describe(engine::Fields<_Settings>& f);

 protected:
  void Start() override { GetSettings(); }

 private:
  void ShowIcon(const engine::Ref<engine::ui::Image>& icon, bool on);
};

}  // namespace game
