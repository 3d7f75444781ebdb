/*
 * Loads, flips and saves the sound and vibration switches and keeps their icons in step. The
 * states are static, so all panels share them and they can be read without one, but they hold
 * their defaults until GetSettings has read the store.
 */
#include "core/_Settings.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/services/Services.h"

namespace game {

void _Settings::Describe(engine::Fields<_Settings>& f) {
  f.Field("vibrationsIcon", &_Settings::vibrationsIcon)
      .Field("soundIcon", &_Settings::soundIcon)
      .Field("musicIcon", &_Settings::musicIcon)
      // "enabled" is every component's own on/off key in authored data, so the sprites go by
      // longer names there.
      .Field("enabledSprite", &_Settings::enabled)
      .Field("disabledSprite", &_Settings::disabled);
  f.Method("SetVibrations", &_Settings::SetVibrations)
      .Method("SetSound", &_Settings::SetSound)
      .Method("OpenPrivacySettings", &_Settings::OpenPrivacySettings)
      .Method("OpenDataSettings", &_Settings::OpenDataSettings);
}

void _Settings::ShowIcon(const engine::Ref<engine::ui::Image>& icon, bool on) {
  if (icon) icon->sprite = on ? enabled : disabled;
}

void _Settings::GetSettings() {
  // Only a stored 1 counts as on: a missing key reads as on, a 2 as off.
  canVibrate = engine::PlayerPrefs::GetInt("VIBRATIONS", 1) == 1;
  canSound = engine::PlayerPrefs::GetInt("SOUND", 1) == 1;
  // The saved choice has to reach the listener here, or a muted game would stay audible until the
  // next toggle.
  engine::AudioListener::SetVolume(canSound ? 1.0f : 0.0f);
  ShowIcon(vibrationsIcon, canVibrate);
  ShowIcon(soundIcon, canSound);
  ShowIcon(musicIcon, canSing);
}

// Flips the state rather than taking one, so two calls cancel out. The new value is stored at
// once, for the next GetSettings to find.
void _Settings::SetVibrations() {
  canVibrate = !canVibrate;
  engine::PlayerPrefs::SetInt("VIBRATIONS", canVibrate ? 1 : 0);
  ShowIcon(vibrationsIcon, canVibrate);
}

void _Settings::SetSound() {
  canSound = !canSound;
  engine::PlayerPrefs::SetInt("SOUND", canSound ? 1 : 0);
  engine::AudioListener::SetVolume(canSound ? 1.0f : 0.0f);
  ShowIcon(soundIcon, canSound);
}

void _Settings::OpenPrivacySettings() {
  engine::Services::Publisher().ShowPrivacyScreen();
}

void _Settings::OpenDataSettings() {
  engine::Services::Publisher().RequestTrackingAuthorization();
}

}  // namespace game
