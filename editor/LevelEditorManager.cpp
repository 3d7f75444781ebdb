/*
 * Fills a spline with objects and runs the small animations of the editor's screen.
 * CreateLevelWithDifficulty is the way in: GenerateRandomLevel walks the slots, CreateObstacle or
 * CreateCollectable picks an entry, and Place instantiates it under Holder. All of these draw from
 * the shared random source, so the order of the draws decides the level. Awake publishes the
 * instance as agent and ties clearing and closing to the game manager's restart and start events.
 */
#include "editor/LevelEditorManager.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "editor/LevelEditorCamera.h"
#include "editor/LevelObjectGroup.h"
#include "editor/LevelObjectPreset.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "runners/CharacterManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {
// Track units between two generated slots, by difficulty.
float SlotSpacing(int difficulty) {
  // Values other than 0 and 1 share the last spacing, so difficulty 2 is sparser than 1.
  if (difficulty == 0) return 20.0f;
  if (difficulty == 1) return 10.0f;
  return 12.0f;
}
// Collectables come only from the first entries of their palette (the single rows).
constexpr int kCollectableEntries = 3;
}  // namespace

engine::SplineComputer* LevelEditorManager::LevelSpline() {
  return agent ? agent->levelSpline.Get() : nullptr;
}

void LevelEditorManager::Describe(engine::Fields<LevelEditorManager>& f) {
  f.Field("hand", &LevelEditorManager::hand)
      .Field("drawUI", &LevelEditorManager::drawUI)
      .Field("designUI", &LevelEditorManager::designUI)
      .Field("LevelEditorCamera", &LevelEditorManager::LevelEditorCamera)
      .Field("levelSpline", &LevelEditorManager::levelSpline)
      .Field("obstaclesPreset", &LevelEditorManager::obstaclesPreset)
      .Field("collectablePreset", &LevelEditorManager::collectablePreset)
      .Field("draggables", &LevelEditorManager::draggables)
      .Field("placeholders", &LevelEditorManager::placeholders)
      .Field("enviroments", &LevelEditorManager::enviroments);
  f.Validate([](const LevelEditorManager& m) -> std::string {
    if (!m.obstaclesPreset || !m.collectablePreset)
      return "obstaclesPreset and collectablePreset must be set";
    if (m.draggables.size() != m.placeholders.size()) return "draggables and placeholders differ in count";
    return "";
  });
}

void LevelEditorManager::Awake() {
  // The newest editor takes over without touching the older one.
  agent.Reset(this);
  // The listeners are added only if the game manager exists by now; they are not tried again
  // later.
  if (GameManager::agent) {
    GameManager::agent->onRestartEvent.AddListener(this, [this] { ClearCustomLevel(); });
    // A run started from the design stage is watched through the game's camera, not the editor's.
    GameManager::agent->onGameStart.AddListener(this, [this] { CloseEditor(); });
  }
}

void LevelEditorManager::ClearCustomLevel() {
  // A restart builds a normal level where the drawn one lay; its road and objects must not stay.
  if (generated_) engine::Destroy(generated_.Get());
  // With the reference emptied, the next call to Holder creates a fresh parent instead of using
  // the destroyed one.
  generated_.Reset();
  if (levelSpline) levelSpline->GetGameObject()->SetActive(false);
}

void LevelEditorManager::CloseEditor() {
  GameManager* gm = GameManager::agent.Get();
  if (gm && gm->levelEditorRoot) gm->levelEditorRoot->SetActive(false);
}

void LevelEditorManager::OnDestroy() {
  // A newer editor may have taken over agent, and its reference must survive the end of this one.
  if (agent.Get() == this) agent.Reset();
}

void LevelEditorManager::Update() {
  float dt = engine::Time::DeltaTime();
  // The share of the gap closed this frame: 0.25 at 60 frames a second. The clamp stops a long
  // frame from overshooting the target.
  float follow = std::clamp(15.0f * dt, 0.0f, 1.0f);
  size_t pairs = std::min(draggables.size(), placeholders.size());
  for (size_t i = 0; i < pairs; ++i) {
    if (!draggables[i] || !placeholders[i]) continue;
    placeholders[i]->SetPosition(glm::mix(placeholders[i]->Position(), draggables[i]->Position(), follow));
  }
  if (!hand) return;
  engine::Vector3 pointer = engine::Input::MousePosition();
  hand->SetPosition(glm::mix(hand->Position(), engine::Vector3(pointer.x, pointer.y, 0.0f), follow));
  // The hand shrinks to about 0.83 while the button is held and eases back to 1.2 on release.
  float scale = engine::Input::GetMouseButton(0) ? 1.0f / 1.2f : 1.2f;
  hand->SetLocalScale(
      glm::mix(hand->LocalScale(), engine::Vector3(scale), std::clamp(8.0f * dt, 0.0f, 1.0f)));
}

void LevelEditorManager::ActivateDesignStage() {
  if (drawUI) drawUI->SetActive(false);
  if (designUI) designUI->SetActive(true);
}

// Generates first, then sets the scenery 30 units below the player, keeping its x and z. The
// editor's parent object is hidden last, as the level no longer needs the editor on screen.
void LevelEditorManager::CreateLevelWithDifficulty(int difficulty) {
  GenerateRandomLevel(difficulty);
  CharacterManager* player = GameManager::Player();
  if (enviroments && player) {
    engine::Transform* t = enviroments->GetTransform();
    engine::Vector3 p = t->Position();
    t->SetPosition(engine::Vector3(p.x, player->GetTransform()->Position().y - 30.0f, p.z));
  }
  if (engine::Transform* parent = GetTransform()->Parent()) parent->GetGameObject()->SetActive(false);
  if (UIManager::agent) UIManager::agent->GetGameObject()->SetActive(true);
}

// Slots lie at whole multiples of the spacing, and the first and last are left free. A track of
// 100 at difficulty 1 gives n = 10, so i runs from 1 to 8 and objects can stand at 0.1 to 0.8. A
// track too short for three slots gets nothing.
void LevelEditorManager::GenerateRandomLevel(int difficulty) {
  if (!levelSpline) return;
  float length = static_cast<float>(levelSpline->CalculateLength());
  float spacing = SlotSpacing(difficulty);
  if (length <= 0.0f) return;
  int n = static_cast<int>(std::nearbyint(length / spacing));
  for (int i = 1; i < n - 1; ++i) {
    // The draw is 0 to 99, so 19 of the 100 values leave the slot empty, which breaks up the
    // rhythm.
    if (random.rangeInt(0, 100) > 80) continue;
    float percent = spacing * static_cast<float>(i) / length;
    if (percent >= 1.0f) break;
    // 71 of the 100 values give an obstacle, the other 29 a collectable.
    if (random.rangeInt(0, 100) < 71)
      CreateObstacle(percent);
    else
      CreateCollectable(percent);
  }
}

// Hands the sideways offset back through x, so that a caller can line up further objects with it.
// The offset is drawn before loading, so a template that fails still uses up one draw. The failure
// ends as null and generation goes on with the next slot.
engine::GameObject* LevelEditorManager::Place(const LevelObject& object, float percent, float& x) {
  x = random.rangeFloat(object.minX, object.maxX);
  engine::SplineSample s = levelSpline->Evaluate(percent);
  try {
    return engine::InstantiateTemplate(object.levelObjectPrefab, Holder(), s.position + s.right * x,
                                       engine::Quat::LookRotation(s.forward, s.up));
  } catch (const engine::LoadError& e) {
    engine::LogF("level editor: ", e.what());
    return nullptr;
  }
}

engine::GameObject* LevelEditorManager::CreateObstacle(float percent) {
  if (!obstaclesPreset || obstaclesPreset->levelObjects.empty() || !levelSpline) return nullptr;
  const auto& objects = obstaclesPreset->levelObjects;
  // The upper bound is excluded, so the index stays inside the palette; the empty case has
  // returned above.
  const LevelObject& object =
      objects[static_cast<size_t>(random.rangeInt(0, static_cast<int>(objects.size())))];
  float x = 0.0f;
  return Place(object, percent, x);
}

engine::GameObject* LevelEditorManager::CreateCollectable(float percent) {
  if (!collectablePreset || collectablePreset->levelObjects.empty() || !levelSpline) return nullptr;
  const auto& objects = collectablePreset->levelObjects;
  // A palette with fewer than three entries limits the draw to what it has.
  int entries = std::min(kCollectableEntries, static_cast<int>(objects.size()));
  const LevelObject& object = objects[static_cast<size_t>(random.rangeInt(0, entries))];
  float x = 0.0f;
  engine::GameObject* instance = Place(object, percent, x);
  // The group gets the same percent and offset as the instance, so its copies form a row in line
  // with it.
  if (instance)
    if (auto* group = instance->GetComponent<LevelObjectGroup>())
      group->UpdateObject(percent, levelSpline.Get(), x);
  return instance;
}

// Creates the parent on first use, and again after a custom level has been cleared.
engine::Transform* LevelEditorManager::Holder() {
  if (!generated_) generated_.Reset(engine::GameObject::Create("GeneratedLevelObjects"));
  return generated_->GetTransform();
}

// 51 of the 100 values choose the obstacles. Unlike CreateCollectable, this draws from the whole
// collectable palette. The result points into the preset's own list, so it holds only while that
// list is unchanged; a missing or empty preset gives null.
const LevelObject* LevelEditorManager::GetRandomLevelObject() {
  LevelObjectPreset* preset = random.rangeInt(0, 100) <= 50 ? obstaclesPreset.Get() : collectablePreset.Get();
  if (!preset || preset->levelObjects.empty()) return nullptr;
  int index = random.rangeInt(0, static_cast<int>(preset->levelObjects.size()));
  return &preset->levelObjects[static_cast<size_t>(index)];
}

}  // namespace game
