/*
 * Switches the sky, environment and fog between authored themes. The level, race and bonus setters
 * first put the active list to rest, hidden and on its normal layers, and then show one theme. A
 * portal shows the next theme beside the current one on layers of its own, and the transition
 * later makes that remembered theme the current one. SetPortalTheme therefore has to follow the
 * level's own theme, because a reset hides the portal's theme and forgets its index.
 */
#include "core/ThemeManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "platform/core/Show.h"
#include "platform/core/Singleton.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace game {

int ThemeIndexForLevel(int level, int count) {
  if (count <= 0) return 0;
  level = std::max(level, 0);
  // The second formula takes over at 11 without a gap: level 5 gives 0, levels 6 and 10 give 1, 11
  // gives 2 and 16 gives 3. In a list of three themes, level 16 wraps to theme 0.
  int c = level <= 10 ? level / 6 : (level - 1) / 5;
  return c % count;
}

namespace {
void SetRenderersLayer(engine::GameObject* root, int layer) {
  for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>(true)) r->GetGameObject()->layer = layer;
}
using engine::Show;
void SetFog(const engine::Color& c) {
  engine::RenderSettings::Get().fogColor = c;
}
}  // namespace

void ThemeManager::Describe(engine::Fields<ThemeManager>& f) {
  f.Field("_themesChristmas", &ThemeManager::_themesChristmas)
      .Field("_themesB", &ThemeManager::_themesB)
      .Field("raceTheme", &ThemeManager::raceTheme)
      .Field("bonusTheme", &ThemeManager::bonusTheme)
      .Field("isChristmasThemes", &ThemeManager::isChristmasThemes);
  // An empty string means the data is valid. Only the list chosen by isChristmasThemes is checked,
  // and a missing environment is accepted.
  f.Validate([](const ThemeManager& t) -> std::string {
    const auto& list = t.isChristmasThemes ? t._themesChristmas : t._themesB;
    if (list.empty()) return "the active theme list is empty";
    for (const Theme& theme : list)
      if (!theme.skybox) return "every theme needs a skybox";
    if (!t.raceTheme.skybox || !t.bonusTheme.skybox) return "the race and bonus themes need a skybox";
    return "";
  });
}

void ThemeManager::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder);
}

void ThemeManager::ResetThemes() {
  Show(bonusTheme.enviroment, false);
  Show(bonusTheme.skybox, false);
  Show(raceTheme.skybox, false);
  currentPortalTheme = 0;
  for (Theme& theme : Active()) {
    if (theme.skybox) {
      // A theme shown through a portal was moved to the portal layers, so the resting layers are
      // put back before it can serve as the main theme.
      theme.skybox->layer = kSkyboxLayer;
      theme.skybox->SetActive(false);
    }
    if (theme.enviroment) {
      SetRenderersLayer(theme.enviroment.Get(), kEnvironmentLayer);
      theme.enviroment->SetActive(false);
    }
  }
}

void ThemeManager::SetTheme(int themeID) {
  ResetThemes();
  auto& list = Active();
  // An index outside the list leaves the list's themes hidden and the fog as it was.
  if (themeID < 0 || themeID >= static_cast<int>(list.size())) return;
  const Theme& theme = list[static_cast<size_t>(themeID)];
  Show(theme.skybox, true);
  SetFog(theme.fogColor);
  Show(theme.enviroment, true);
}

void ThemeManager::SetTheme(const Theme& theme) {
  ResetThemes();
  SetFog(theme.fogColor);
  Show(theme.skybox, true);
  Show(theme.enviroment, true);
}

void ThemeManager::SetRaceTheme() {
  ResetThemes();
  SetTheme(raceTheme);
}

void ThemeManager::SetBonusTheme() {
  ResetThemes();
  SetTheme(bonusTheme);
}

int ThemeManager::NextThemeID() const {
  int count = static_cast<int>(Active().size());
  if (count == 0) return 0;
  // Counts from the current level, not from the theme on show. With four themes, level 16 has
  // theme 3, so the next is 0.
  int c = ThemeIndexForLevel(GameManager::level(), count);
  return c + 1 < count ? c + 1 : 0;
}

void ThemeManager::SetPortalTheme() {
  auto& list = Active();
  int next = NextThemeID();
  if (next >= static_cast<int>(list.size())) return;
  const Theme& theme = list[static_cast<size_t>(next)];
  if (theme.enviroment) {
    theme.enviroment->SetActive(true);
    SetRenderersLayer(theme.enviroment.Get(), kPortalEnvironmentLayer);
  }
  if (theme.skybox) {
    theme.skybox->SetActive(true);
    theme.skybox->layer = kPortalSkyboxLayer;
  }
  // Fog is a single render setting, so the next theme's colour applies to the current surroundings
  // as well.
  SetFog(theme.fogColor);
  currentPortalTheme = next;
}

void ThemeManager::TransitionToPortalTheme() {
  // The index is passed by value, so it survives ResetThemes setting the member to 0.
  SetTheme(currentPortalTheme);
}

void ThemeManager::GetCurrentTheme(int level) {
  SetTheme(ThemeIndexForLevel(level, static_cast<int>(Active().size())));
}

void Theme::Describe(engine::Fields<Theme>& f) {
  f.Field("fogColor", &Theme::fogColor)
      .Field("enviroment", &Theme::enviroment)
      .Field("skybox", &Theme::skybox);
}

}  // namespace game
