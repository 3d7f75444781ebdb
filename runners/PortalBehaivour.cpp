/*
 * Runs a portal through two coroutines. A player entering the trigger starts a wait until the
 * portal is at least two units away along z; then the theme changes, the portal hides and
 * onTransitionEnd fires. AnnounceMyTheme separately has the theme manager set its portal theme at
 * the end of the frame.
 */
#include "runners/PortalBehaivour.h"

#include <cmath>

#include "core/ThemeManager.h"
#include "platform/core/GameObject.h"

namespace game {

void PortalBehaivour::Describe(engine::Fields<PortalBehaivour>& f) {
  f.Field("myEnviromentTarget", &PortalBehaivour::myEnviromentTarget)
      .Field("myInTrigger", &PortalBehaivour::myInTrigger)
      .Field("onTransitionEnd", &PortalBehaivour::onTransitionEnd);
  f.Method("AnnounceMyTheme", &PortalBehaivour::AnnounceMyTheme);
}

// Hidden until the level's own scene events show it.
void PortalBehaivour::Start() {
  GetGameObject()->SetActive(false);
}

void PortalBehaivour::OnTriggerEnter(engine::Collider& other) {
  if (passedThrough || !other.GetGameObject()->CompareTag("Player")) return;
  // Set before the coroutine starts, so a second collider of the player cannot start another
  // transition.
  passedThrough = true;
  if (myInTrigger) myInTrigger->SetEnabled(false);
  StartCoroutine(TransitionWhenPast(engine::Ref<engine::Transform>(other.GetTransform())));
}

engine::Routine PortalBehaivour::TransitionWhenPast(engine::Ref<engine::Transform> player) {
  auto distance = [this, player] {
    // A player object lost during the wait counts as 2.0 away, which ends the loop instead of
    // leaving it waiting.
    return player ? std::fabs(GetTransform()->Position().z - player->Position().z) : 2.0f;
  };
  while (distance() < 2.0f) co_await engine::WaitForFixedUpdate();
  if (ThemeManager* themes = ThemeManager::agent.Get()) themes->SetTheme(themes->currentPortalTheme);
  GetGameObject()->SetActive(false);
  onTransitionEnd.Invoke();
}

void PortalBehaivour::AnnounceMyTheme() {
  StartCoroutine(AnnounceAtEndOfFrame());
}

engine::Routine PortalBehaivour::AnnounceAtEndOfFrame() {
  co_await engine::WaitForEndOfFrame();
  if (ThemeManager* themes = ThemeManager::agent.Get()) themes->SetPortalTheme();
}

}  // namespace game
