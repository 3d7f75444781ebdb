/*
 * Lights the strip from a per-frame check of the player's z. currentBonusIndex names the next
 * chunk to light and currentPlayerTarget the z that triggers it; Update moves the two on together.
 * Start saves the index it was given, and ResetMe, which Start binds to the restart event, goes
 * back to it.
 */
#include "finishes/FinishScript.h"

#include <charconv>

#include "core/GameManager.h"
#include "finishes/FinishColors.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "rope/ShaderProprieties.h"

namespace game {

namespace {

// Distance before a chunk at which the runner lights it.
constexpr float kLead = 3.0f;

// A chunk is painted through its first child, the tile.
void SetChunkColor(engine::Transform* chunk, const engine::Color& c) {
  SetBaseColor(FirstChild(chunk), c);
}

}  // namespace

void FinishScript::Describe(engine::Fields<FinishScript>& f) {
  f.Field("chuncks", &FinishScript::chuncks)
      .Field("enabledGradient", &FinishScript::enabledGradient)
      .Field("player", &FinishScript::player)
      .Field("currentBonusIndex", &FinishScript::currentBonusIndex);
  f.Method("ResetMe", &FinishScript::ResetMe);
}

// Chunk 2 gives 1 + 2 * 0.3448276 = 1.69, written as "x1.7".
std::string FinishScript::ChunkLabel(int chunk) {
  char digits[32];
  // to_chars ignores the process locale: the decimal point is always ".".
  auto end = std::to_chars(digits, digits + sizeof digits, 1.0f + kStep * static_cast<float>(chunk),
                           std::chars_format::fixed, 1)
                 .ptr;
  return "x" + std::string(digits, end);
}

// A chunk at z 50 gives 47. For an index out of range or an empty entry the old target stays.
float FinishScript::TargetBefore(int chunk) const {
  if (chunk < 0 || chunk >= static_cast<int>(chuncks.size()) || !chuncks[static_cast<size_t>(chunk)])
    return currentPlayerTarget;
  return chuncks[static_cast<size_t>(chunk)]->Position().z - kLead;
}

void FinishScript::Start() {
  firstBonusIndex_ = currentBonusIndex;
  GreyChunks();
  for (size_t i = 0; i < chuncks.size(); ++i)
    if (auto* label = chuncks[i]
                          ? chuncks[i]->GetGameObject()->GetComponentInChildren<engine::WorldText>(true)
                          : nullptr)
      label->text = ChunkLabel(static_cast<int>(i));
  currentPlayerTarget = TargetBefore(currentBonusIndex);
  if (GameManager* gm = GameManager::agent.Get()) gm->onRestartEvent.AddListener(this, [this] { ResetMe(); });
}

void FinishScript::GreyChunks() {
  // Divides by the count, as Update does, so each grey matches its lit colour; with 30 chunks the
  // last takes 29 / 30, short of the gradient's end.
  const float n = static_cast<float>(chuncks.size());
  for (size_t i = 0; i < chuncks.size(); ++i) {
    engine::Color c = enabledGradient.Evaluate(static_cast<float>(i) / n);
    float l = Luminance(c);
    SetChunkColor(chuncks[i].Get(), engine::Color(l, l, l, 1.0f));
  }
}

void FinishScript::ResetMe() {
  GreyChunks();
  currentBonusIndex = firstBonusIndex_;
  currentMulti = 1.0f;
  currentPlayerTarget = TargetBefore(currentBonusIndex);
}

void FinishScript::Update() {
  if (!player || chuncks.empty()) return;
  const int n = static_cast<int>(chuncks.size());
  float z = player->Position().z;
  engine::Transform* last = chuncks.back().Get();
  // Tested before the index guard, because once the last chunk is lit the index equals n and the
  // guard returns.
  if (last && z > last->Position().z + kLead) currentMulti = kPastTheStrip;
  if (currentBonusIndex < 0 || currentBonusIndex >= n) return;
  if (z <= currentPlayerTarget) return;
  // One chunk per frame at most: a runner who jumps past several lights them over the next frames.
  SetChunkColor(chuncks[static_cast<size_t>(currentBonusIndex)].Get(),
                enabledGradient.Evaluate(static_cast<float>(currentBonusIndex) / static_cast<float>(n)));
  ++currentBonusIndex;
  // The first chunk takes this from 1 to 1.345, and multiplier() subtracts the step again to give
  // 1, that chunk's own label.
  currentMulti += kStep;
  if (currentBonusIndex < n) currentPlayerTarget = TargetBefore(currentBonusIndex);
}

}  // namespace game
