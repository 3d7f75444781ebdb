#pragma once
// The environment themes: fog colour, skybox and environment objects of castle, race and bonus
// levels, and the next theme a portal announces.

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace game {

struct Theme {
  engine::Color fogColor;
  engine::Ref<engine::GameObject> enviroment;  // may be absent
  engine::Ref<engine::GameObject> skybox;
  static void Describe(engine::Fields<Theme>& f);
};

// The theme of a level index in a list of `count` themes: levels 0 to 5 have theme 0, 6 to 10
// theme 1, then a new theme every 5 levels, wrapping.
int ThemeIndexForLevel(int level, int count);

class ThemeManager : public engine::Behaviour {
 public:
  static inline engine::Ref<ThemeManager> agent;
  // Layers of a theme at rest, and seen through a portal.
  static constexpr int kSkyboxLayer = 17, kEnvironmentLayer = 23;
  static constexpr int kPortalSkyboxLayer = 7, kPortalEnvironmentLayer = 6;

  std::vector<Theme> _themesChristmas;
  std::vector<Theme> _themesB;
  Theme raceTheme;
  Theme bonusTheme;
  bool isChristmasThemes = false;
  int currentPortalTheme = 0;

  void SetTheme(int themeID);
  void SetTheme(const Theme& theme);
  void SetRaceTheme();
  void SetBonusTheme();
  void ResetThemes();
  void SetPortalTheme();
  void TransitionToPortalTheme();
  int NextThemeID() const;
  void GetCurrentTheme(int level);

  static void Describe(engine::Fields<ThemeManager>& f);

 protected:
  void Awake() override;

 private:
  std::vector<Theme>& Active() { return isChristmasThemes ? _themesChristmas : _themesB; }
  const std::vector<Theme>& Active() const { return isChristmasThemes ? _themesChristmas : _themesB; }
};

}  // namespace game
