#include "runners/CharacterSizer.h"

#include "platform/core/Math.h"

namespace game {

namespace {
void ScaleRoot(const BoneGroup& group, size_t index, float scale) {
  if (index < group.roots.size() && group.roots[index])
    group.roots[index]->SetLocalScale(engine::Vector3(scale));
}
}  // namespace

void CharacterSizer::Describe(engine::Fields<CharacterSizer>& f) {
  f.Field("handsGroup", &CharacterSizer::handsGroup)
      .Field("bodyGroup", &CharacterSizer::bodyGroup)
      .Field("legsGroup", &CharacterSizer::legsGroup)
      .Field("headGroup", &CharacterSizer::headGroup)
      .Field("handsScale", &CharacterSizer::handsScale)
      .Field("bodyScale", &CharacterSizer::bodyScale)
      .Field("legsScale", &CharacterSizer::legsScale)
      .Field("headScale", &CharacterSizer::headScale)
      .Field("characterRoot", &CharacterSizer::characterRoot)
      .Field("maxRootHeight", &CharacterSizer::maxRootHeight);
}

// The groups hang below one another, so each child group undoes the scale of the body above it.
void CharacterSizer::Update() {
  if (legsScale == 0.0f) return;
  float a = bodyScale / legsScale;
  if (a == 0.0f) return;
  ScaleRoot(handsGroup, 0, handsScale / a);
  ScaleRoot(handsGroup, 1, handsScale / a);
  ScaleRoot(bodyGroup, 0, bodyScale / legsScale);
  ScaleRoot(headGroup, 0, headScale / a);
  ScaleRoot(legsGroup, 0, legsScale);
}

// The animation poses the root every frame; where nothing did since the last raise, the raise is
// taken back first so the root does not climb frame after frame.
void CharacterSizer::LateUpdate() {
  if (!characterRoot) return;
  engine::Vector3 p = characterRoot->Position();
  if (raised_ && p == lastWritten_) p.y -= lastRaise_;
  lastRaise_ = engine::Mathf::Clamp01(legsScale - 1.0f) * maxRootHeight;
  p.y += lastRaise_;
  characterRoot->SetPosition(p);
  lastWritten_ = characterRoot->Position();
  raised_ = true;
}

void BoneGroup::Describe(engine::Fields<BoneGroup>& f) {
  f.Field("roots", &BoneGroup::roots);
}

}  // namespace game
