/*
 * Builds a playable scene without any scene file and wires by hand the references its managers
 * need. SetUp registers the components and points the data root at the fixture's temporary folder,
 * BuildScene writes the level templates there and creates the objects, and RunUntilPlayable then
 * steps frames until the game manager allows play. The fixture's members are plain pointers into
 * the scene: they are null before BuildScene and stale after ClearScenes until the scene is built
 * again.
 */
#include "tests/core/GameCoreFixture.h"

#include "app/Registry.h"
#include "economy/CastleScript.h"
#include "finishes/FinishLineRun.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/spline/SplineFollower.h"
#include "platform/ui/Canvas.h"
#include "runners/CharacterManager.h"
#include "runners/StringCharacterAI.h"
#include "services/AnalitycsManager.h"
#include "ui/UIManager.h"
#include "ui/UIScreenController.h"

using namespace engine;

namespace game_test {

void GameCoreTest::SetUp() {
  EngineTest::SetUp();
  app::RegisterAllComponents();
  // Level paths are relative, so this makes levels/level_0.json resolve to the file WriteLevels
  // puts in the temporary folder.
  engine::Project::SetDataRoot(data.str());
  // This value is static and would otherwise carry over from an earlier test.
  game::AnalitycsManager::abTestValue = 0;
}

// The data root is shared by the whole process, so it goes back to the common test data before
// later tests load from it.
void GameCoreTest::TearDown() {
  engine::Project::SetDataRoot(testing_support::DataRoot());
  EngineTest::TearDown();
}

// Files are numbered from 0, so a count of 2 writes level_0.json and level_1.json, named Level0
// and Level1. Each track runs from z = 100 down to z = 0. The returned paths stay relative to the
// data root.
std::vector<std::string> GameCoreTest::WriteLevels(int count) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    std::string path = "levels/level_" + std::to_string(i) + ".json";
    data.Write(path, R"({"name": "Level)" + std::to_string(i) + R"(", "components": [
      {"type": "SplineComputer", "points": [{"position": [0, 0, 100]}, {"position": [0, 0, 0]}]},
      {"type": "SplineMesh", "channels": [{"clipFrom": 0, "clipTo": 1}]}]})");
    paths.push_back(path);
  }
  return paths;
}

void GameCoreTest::BuildScene(int levelCount) {
  auto make = [](const char* name) { return GameObject::Create(name); };
  // The overlay comes first, as the boot scene makes it before any game scene.
  overlay = make("Loading");
  // The overlay stays inactive while it is put together, so the loading screen already has its
  // group when the object becomes active.
  overlay->SetActive(false);
  overlayGroup = overlay->AddComponent<ui::CanvasGroup>();
  loading = overlay->AddComponent<game::LoadingUI>();
  loading->group.Reset(overlayGroup);
  overlay->SetActive(true);

  GameObject* managers = make("GameManager");
  gm = managers->AddComponent<game::GameManager>();

  GameObject* uiRoot = make("UI");
  auto* screens = uiRoot->AddComponent<game::UIScreenController>();
  ui = uiRoot->AddComponent<game::UIManager>();
  ui->screenController.Reset(screens);

  GameObject* cams = make("Cameras");
  cameraMan = cams->AddComponent<game::CameraMan>();
  // Ten objects, one for each camera index from 0 to 9.
  for (int i = 0; i < 10; ++i)
    cameraMan->cameras.emplace_back(make(("ActionCamera" + std::to_string(i)).c_str()));
  cams->AddComponent<game::CameraMovement>();

  // The player: a follower carrying a mount, the runner's body parented to it.
  GameObject* follower = make("PlayerFollower");
  auto* sf = follower->AddComponent<SplineFollower>();
  // The follower starts with following off, so it does not travel by itself before something turns
  // it on.
  sf->follow = false;
  GameObject* mount = make("Mount");
  mount->GetTransform()->SetParent(follower->GetTransform(), false);
  GameObject* body = make("Player");
  body->GetTransform()->SetParent(mount->GetTransform(), false);
  player = body->AddComponent<game::CharacterManager>();
  auto* rb = body->AddComponent<Rigidbody>();
  // Kinematic and without gravity, the body is moved by its parents and by code, and physics
  // neither pushes it nor lets it fall.
  rb->SetIsKinematic(true);
  rb->SetUseGravity(false);
  player->myRigidbody.Reset(rb);
  gm->characterManager.Reset(player);

  // The opponent is set up like the player, except that its body hangs directly on the follower
  // with no mount between.
  GameObject* opponentFollower = make("OpponentFollower");
  auto* of = opponentFollower->AddComponent<SplineFollower>();
  of->follow = false;
  GameObject* opponentBody = make("Opponent");
  opponentBody->GetTransform()->SetParent(opponentFollower->GetTransform(), false);
  opponent = opponentBody->AddComponent<game::StringCharacterAI>();
  auto* orb = opponentBody->AddComponent<Rigidbody>();
  orb->SetIsKinematic(true);
  orb->SetUseGravity(false);
  gm->aiCharacter.Reset(opponent);

  GameObject* finishMarker = make("Finish");
  auto* finishRun = finishMarker->AddComponent<game::FinishLineRun>();
  GameObject* gemGroup = make("GemGroup");
  gemGroup->GetTransform()->SetParent(finishMarker->GetTransform(), false);
  finishGems = make("Gems");
  finishGems->GetTransform()->SetParent(gemGroup->GetTransform(), false);
  // The list takes the group, while finishGems points at the group's child, the object tests look
  // at.
  finishRun->secondGems.emplace_back(gemGroup);
  chestLane = make("ChestLaneFinish");
  chest = make("ChestFinish");
  castle = make("CastleFinish");
  for (GameObject* f : {chestLane, chest, castle})
    f->GetTransform()->SetParent(finishMarker->GetTransform(), false);

  GameObject* level = make("Level");
  themes = level->AddComponent<game::ThemeManager>();
  for (int i = 0; i < 4; ++i) {
    game::Theme t;
    // The red of the fog rises by 0.1 per theme, from 0 to 0.3, so a test can tell from the colour
    // which theme was applied.
    t.fogColor = Color(0.1f * static_cast<float>(i), 0, 0, 1);
    t.skybox.Reset(make(("Sky" + std::to_string(i)).c_str()));
    t.enviroment.Reset(make(("Env" + std::to_string(i)).c_str()));
    themes->_themesB.push_back(t);
  }
  // The race theme gets a sky but no surroundings, unlike the bonus theme, so code applying it
  // meets an empty reference.
  themes->raceTheme.skybox.Reset(make("RaceSky"));
  themes->bonusTheme.skybox.Reset(make("BonusSky"));
  themes->bonusTheme.enviroment.Reset(make("BonusEnv"));

  lm = level->AddComponent<game::LevelManager>();
  // The templates are written here, before any frame runs, so they exist by the time a level is
  // loaded.
  lm->levelsVariantA = WriteLevels(levelCount);
  lm->chestLaneFinish.Reset(chestLane);
  lm->chestFinish.Reset(chest);
  lm->castleFinish.Reset(castle);
  lm->finish.Reset(finishRun);
  lm->start.Reset(make("Start")->GetTransform());
  lm->_splineFollower.Reset(sf);
  lm->_opponentFollower.Reset(of);
  lm->_opponent.Reset(opponent);
  // Walks over the addresses of the three pickup slots, so Reset changes the manager's own fields
  // and not copies. Each slot gets its own pickup with one model child.
  for (auto* slot : {&lm->RV_Bike, &lm->RV_Skin, &lm->RV_Skate}) {
    GameObject* pickup = make("Pickup");
    make("Model")->GetTransform()->SetParent(pickup->GetTransform(), false);
    slot->Reset(pickup->GetTransform());
  }
  lm->bonusTitle.Reset(make("BonusTitle"));
  lm->raceTitle.Reset(make("RaceTitle"));
  gm->levelManager.Reset(lm);

  GameObject* castleBuilder = make("CastleBuilder");
  builder = castleBuilder->AddComponent<game::CastleScript>();
  builder->castles.emplace_back();  // one castle still to build, so hammers open the builder
  gm->castleBuilder.Reset(builder);

  GameObject* reset = make("PlayScene");
  psm = reset->AddComponent<game::PlaySceneManager>();
  psm->_levelManager.Reset(lm);
  psm->myFinishLineRun.Reset(finishRun);

  dispatcher = make("Dispatcher")->AddComponent<game::GlobalUpdateManager>();
}

// Destroys at once instead of at the end of a frame, so a scene built right afterwards does not
// share a frame with the old one.
void GameCoreTest::ClearScenes() {
  for (const auto& scene : rt().Scenes())
    for (GameObject* g : scene->GetRootGameObjects()) DestroyImmediate(g);
}

// Seconds become frames at 60 per second, so the default 5 seconds allow 300. The condition reads
// gm, so BuildScene must have run.
bool GameCoreTest::RunUntilPlayable(float seconds) {
  return rt().RunUntil([this] { return gm->canStartPlaying; }, static_cast<int>(seconds * 60.0f));
}

}  // namespace game_test
