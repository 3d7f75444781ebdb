/*
 * Holds small independent components for testing, governed by two switches.
 * DeveloperTools::Enabled gates the reward log and the debug view toggle, while
 * DebugLines::Enabled gates the emitter markers and the enlarged mesh bounds. DebugViewToggle
 * joins the two, since it flips the second only while the first is on. EmitterDebugRig creates its
 * markers once in Start, and each marker then works by itself every frame.
 */
#include "core/DeveloperAids.h"

#include "core/DeveloperTools.h"
#include "economy/GameBalance.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/DebugLines.h"
#include "platform/render/MeshFilter.h"
#include "rope/StringPart.h"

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
  // With Speed 10, a frame of 0.02 seconds and an axis fully pressed, the torque on that axis is
  // 0.2.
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
    // Walks backwards because DestroyImmediate takes the child out at once and moves later
    // siblings down. Removing child 3 of 0 to 3 leaves 0 to 2 where they were; a forward walk
    // would step over the sibling after each removed one.
    for (int i = root->ChildCount() - 1; i >= 0; --i) {
      engine::GameObject* child = root->GetChild(i)->GetGameObject();
      if (!child->ActiveSelf()) engine::DestroyImmediate(child);
    }
  }
}

void EmitterDebugger::Describe(engine::Fields<EmitterDebugger>& f) {
  f.Field("percent", &EmitterDebugger::percent);
}

void EmitterDebugger::LateUpdate() {
  if (!engine::DebugLines::Enabled()) return;
  engine::Transform* parent = GetTransform()->Parent();
  // A marker without a parent, or whose parent has no StringPart, moves no emitter but still draws
  // its sphere.
  if (auto* limb = parent ? parent->GetGameObject()->GetComponent<StringPart>() : nullptr)
    limb->PositionEmitter(percent);
  engine::DebugLines::WireSphere(GetTransform()->Position(), 0.05f, engine::Color(1.0f, 0.2f, 0.9f, 1.0f));
}

void EmitterDebugRig::Describe(engine::Fields<EmitterDebugRig>& f) {
  f.Field("figure", &EmitterDebugRig::figure).Field("percent", &EmitterDebugRig::percent);
}

void EmitterDebugRig::Start() {
  if (!figure) return;
  for (StringPart* limb : figure->GetComponentsInChildren<StringPart>(true)) {
    // A limb that already has a child of this name keeps it, along with that marker's own percent,
    // so running two rigs on one figure does not double the markers.
    if (limb->GetTransform()->Find("EmitterDebugger")) continue;
    engine::GameObject* marker = engine::GameObject::Create("EmitterDebugger");
    marker->GetTransform()->SetParent(limb->GetTransform(), false);
    // The percent is copied here, so changing it on the rig later does not reach markers already
    // made.
    marker->AddComponent<EmitterDebugger>()->percent = percent;
  }
}

void DebugViewToggle::Describe(engine::Fields<DebugViewToggle>& f) {
  f.Method("Toggle", &DebugViewToggle::Toggle);
}

void DebugViewToggle::Toggle() {
  if (!DeveloperTools::Enabled()) return;
  engine::DebugLines::SetEnabled(!engine::DebugLines::Enabled());
}

void FrustrumCullindDisabler::Update() {
  // The flag is set only after the bounds are changed, so a frame without the debug view or
  // without a mesh is simply tried again on the next. Once applied, the bounds stay large even if
  // the view is switched off.
  if (applied_ || !engine::DebugLines::Enabled()) return;
  auto* filter = GetGameObject()->GetComponent<engine::MeshFilter>();
  if (!filter || !filter->SharedMesh()) return;
  // Its own copy: the mesh may be a primitive every other cube in the scene shares.
  const std::shared_ptr<engine::Mesh>& mesh = filter->GetMesh();
  // Bounds takes a full size, hence the doubling: 100000 across leaves 50000 on each side of the
  // centre.
  mesh->SetBounds(engine::Bounds(GetTransform()->Position(), engine::Vector3(2.0f * 50000.0f)));
  applied_ = true;
}

}  // namespace game
