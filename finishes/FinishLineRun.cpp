/*
 * Greys and labels the lanes at start, lights one per ColorLane call and undoes the lighting in
 * ResetMe. Both shades of a lane come from LaneColor, so its grey and its lit colour share one
 * spot on the gradient. ColorLane also records the reward that the roll finish reads, and
 * UpdateTexts replaces the plain "x1", "x2" labels written by Start with gem amounts.
 */
#include "finishes/FinishLineRun.h"

#include <algorithm>
#include <string>

#include "core/CameraMan.h"
#include "finishes/FinishColors.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "rope/ShaderProprieties.h"
#include "runners/BonusBox.h"

namespace game {

namespace tw = engine::tween;

namespace {

engine::WorldText* LabelOf(engine::Transform* lane) {
  engine::Transform* child = FirstChild(lane);
  return child ? child->GetGameObject()->GetComponentInChildren<engine::WorldText>(true) : nullptr;
}

}  // namespace

void FinishLineRun::Describe(engine::Fields<FinishLineRun>& f) {
  f.Field("contentB", &FinishLineRun::contentB)
      .Field("myGradientB", &FinishLineRun::myGradientB)
      .Field("finalBox2", &FinishLineRun::finalBox2)
      .Field("finalBox3", &FinishLineRun::finalBox3)
      .Field("secondGems", &FinishLineRun::secondGems);
  f.Method("Engage", &FinishLineRun::Engage)
      .Method("UpdateTexts", &FinishLineRun::UpdateTexts)
      .Method("ResetMe", &FinishLineRun::ResetMe);
}

// With five lanes, lane 2 takes the gradient at 2 / 4 = 0.5 and lane 4 takes it at 1.
engine::Color FinishLineRun::LaneColor(int lane) const {
  int n = static_cast<int>(contentB.size());
  // One lane has no span to spread the gradient over: it takes the start colour.
  float t = n > 1 ? static_cast<float>(lane) / static_cast<float>(n - 1) : 0.0f;
  return myGradientB.Evaluate(t);
}

// A luminance of 0.5 gives 0.625; 0.3 gives 0.375, raised to 0.55, and 0.7 gives 0.875, lowered to
// 0.75.
float FinishLineRun::LaneGrey(const engine::Color& c) {
  return std::clamp(1.25f * Luminance(c), 0.55f, 0.75f);
}

void FinishLineRun::Start() {
  if (CameraMan::agent && CameraMan::agent->cameraRollB) CameraMan::agent->cameraRollB->SetActive(true);
  GreyLanes();
  for (size_t i = 0; i < contentB.size(); ++i)
    if (engine::WorldText* label = LabelOf(contentB[i].Get())) label->text = "x" + std::to_string(i + 1);
}

void FinishLineRun::GreyLanes() {
  for (size_t i = 0; i < contentB.size(); ++i) {
    float g = LaneGrey(LaneColor(static_cast<int>(i)));
    SetBaseColor(contentB[i].Get(), engine::Color(g, g, g, 1.0f));
  }
}

void FinishLineRun::ColorLane(int siblingIndex) {
  if (siblingIndex < 0 || siblingIndex >= static_cast<int>(contentB.size())) return;
  engine::Transform* lane = contentB[static_cast<size_t>(siblingIndex)].Get();
  if (!lane) return;
  if (auto* renderer = lane->GetGameObject()->GetComponent<engine::MeshRenderer>()) {
    if (std::shared_ptr<engine::Material> material = renderer->GetMaterial()) {
      int id = ShaderProprieties::BaseColor;
      // Both callbacks hold the material by shared pointer, so it stays alive for the tween after
      // this call returns.
      tw::To([material, id] { return material->GetColor(id); },
             [material, id](const engine::Color& c) { material->SetColor(id, c); },
             LaneColor(siblingIndex) * 1.1f, 0.25f)
          .SetEase(tw::Ease::OutBack)
          .SetTarget(renderer);
    }
  }
  if (engine::Transform* label = FirstChild(lane)) {
    // Still pulsing from an earlier hit: the lane was already counted.
    if (tw::IsTweening(label)) return;
    // Read only at rest, thanks to the check above; a scale taken in mid-pulse would become the
    // new resting size and the label would grow with repeated hits.
    engine::Vector3 scale = label->LocalScale();
    tw::Sequence pulse = tw::NewSequence();
    pulse.Append(tw::Scale(label, scale * 1.1f, 0.15f)).Append(tw::Scale(label, scale, 0.15f));
    pulse.SetTarget(label);
  }
  // The latest counted hit decides, not the highest lane; index 4 stores 5. A lane without a label
  // child gets here too.
  currentReward = siblingIndex + 1;
}

void FinishLineRun::ResetMe() {
  if (finalBox2) finalBox2->ResetMe();
  if (finalBox3) finalBox3->ResetMe();
  GreyLanes();
  ShowSecondGems(false);
}

void FinishLineRun::Engage() {
  ShowSecondGems(true);
}

void FinishLineRun::ShowSecondGems(bool show) {
  for (auto& group : secondGems)
    if (engine::Transform* first = group ? FirstChild(group->GetTransform()) : nullptr)
      first->GetGameObject()->SetActive(show);
}

void FinishLineRun::UpdateTexts() {
  // Level 1 gives 5, 10, 15; level 3 gives 7, 12, 17. The step advances even past a lane with no
  // label, so amounts stay tied to lane position.
  int step = engine::PlayerPrefs::GetInt("SCORE_LVL", 1) + 4;
  for (size_t i = 0; i < contentB.size(); ++i, step += 5)
    if (engine::WorldText* label = LabelOf(contentB[i].Get()))
      label->text = std::to_string(step) + "<sprite=0>";
  if (finalBox3) finalBox3->UpdateText();
}

}  // namespace game
