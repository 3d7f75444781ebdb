#include "core/DeveloperAids.h"

#include "core/DeveloperTools.h"
#include "economy/GameBalance.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void Quit::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) engine::Application::Quit();
}

void PlayerController::Describe(engine::Fields<PlayerController>& f) {
  f.Field("Speed", &PlayerController::Speed);
}

void PlayerController::Update() {
  auto* body = GetGameObject()->GetComponent<engine::Rigidbody>();
  if (!body) return;
  float step = Speed * engine::Time::DeltaTime();
  body->AddTorque(
      {engine::Input::GetAxis("Horizontal") * step, 0.0f, engine::Input::GetAxis("Vertical") * step});
}

void DebugRewards::Describe(engine::Fields<DebugRewards>& f) {
  f.Method("Log", &DebugRewards::Log);
}

void DebugRewards::Log() {
  if (!DeveloperTools::Enabled()) return;
  for (int level = 1; level <= 29; ++level)
    engine::LogF("hammer reward: level ", level, " -> ", GameBalance::GetHammerReward(level, 1.0f));
}

void Destroyer::Describe(engine::Fields<Destroyer>& f) {
  f.Field("roots", &Destroyer::roots);
  f.Method("DestroyInactiveChilds", &Destroyer::DestroyInactiveChilds);
}

void Destroyer::DestroyInactiveChilds() {
  for (const auto& root : roots) {
    if (!root) continue;
    for (int i = root->ChildCount() - 1; i >= 0; --i) {
      engine::GameObject* child = root->GetChild(i)->GetGameObject();
      if (!child->ActiveSelf()) engine::DestroyImmediate(child);
    }
  }
}

}  // namespace game
