/*
 * Loads the game scene from disk and checks that the objects authored in it are wired the way the
 * managers expect: names, tags, component types, list sizes and active states. The fixture
 * registers the component types, loads scene 1 and lets two frames pass before a test body runs,
 * so the tests can reach the managers through their static agent handles. Some tests then drive
 * the scene, for example by losing a run, tapping a switch or setting a theme, and look at what
 * changes. Strings and counts here mirror scene data, so an edit to the scene may need a matching
 * edit here.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/Registry.h"
#include "core/AudioController.h"
#include "core/CameraMan.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/PoolManager.h"
#include "core/ThemeManager.h"
#include "core/_Settings.h"
#include "customization/CostumePuppet.h"
#include "finishes/FinishCastleAttack.h"
#include "finishes/FinishHandler.h"
#include "finishes/FinishLineRun.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/VirtualCamera.h"
#include "platform/render/WorldText.h"
#include "platform/spline/SplineComputer.h"
#include "platform/ui/Button.h"
#include "rope/RopeRenderer.h"
#include "runners/BonusBox.h"
#include "runners/CharacterManager.h"
#include "runners/PowerUpsController.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace game;

namespace {

// The shipped game scene and the core's templates in it.
class CoreDataTest : public testing_support::EngineTest {
 protected:
  // The component types are registered before the load so that the scene can create its
  // components. A failed load ends SetUp at the assertion, and gtest then skips the test body, so
  // no test runs against a missing scene.
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    ASSERT_NE(SceneManager::LoadScene(1), nullptr);
    Frames(2);
  }
};

TEST_F(CoreDataTest, ThePoolsHoldTheirAuthoredObjects) {
  PoolManager* pools = PoolManager::agent.Get();
  ASSERT_NE(pools, nullptr);
  // Nodes and splines are pinned to exact counts, so resizing either pool in the scene must change
  // this test too. The three item pools further down need just ten objects or more.
  EXPECT_EQ(pools->nodes.size(), 800u);
  ASSERT_EQ(pools->splines.size(), 47u);
  for (auto& s : pools->splines) {
    EXPECT_EQ(s->tag, "Idle Rope");
    // A pooled rope waits inactive but already carries its renderers, so taking one from the pool
    // needs no component added.
    EXPECT_FALSE(s->ActiveSelf());
    EXPECT_NE(s->GetComponent<RopeRenderer>(), nullptr);
    EXPECT_NE(s->GetComponent<MeshRenderer>(), nullptr);
  }
  EXPECT_NE(pools->ropePlayerMaterial, nullptr);
  // The braces form a list of pointers, which compiles only while the three pools share one type,
  // and looping over pointers avoids copying them.
  for (auto* pool : {&pools->yarnsPool, &pools->gemsPool, &pools->scrissorsPool})
    EXPECT_GE(pool->size(), 10u);
  EXPECT_EQ(pools->scrissorsPool[0]->tag, "Scrissors");
}

TEST_F(CoreDataTest, EverySoundKindHasItsOwnClip) {
  AudioController* audio = AudioController::agent.Get();
  ASSERT_NE(audio, nullptr);
  EXPECT_GE(audio->freeSources(), 4);
  std::set<std::string> clips;
  // Walks the enum by value from 0 up to HammerReach, so a kind added after HammerReach is not
  // covered until this bound moves.
  for (int k = 0; k <= static_cast<int>(SFX_Type::HammerReach); ++k) {
    AudioClipPreset* p = audio->Preset(static_cast<SFX_Type>(k));
    ASSERT_NE(p, nullptr) << EnumName(static_cast<SFX_Type>(k));
    ASSERT_EQ(p->clips.size(), 1u);
    // The two length bounds rule out a clip that is practically empty and one that drags on.
    EXPECT_GT(p->clips[0]->Length(), 0.05f);
    EXPECT_LT(p->clips[0]->Length(), 3.0f);
    // The set is keyed by file path, so two kinds that share one file count once and the total
    // below comes up short.
    clips.insert(AssetCache::PathOf(p->clips[0].get()));
  }
  EXPECT_EQ(clips.size(), 16u) << "sixteen distinct sounds";

  // A loss is heard: the game state asks for it, a pooled source plays it.
  int free = audio->freeSources();
  // One source must leave the free count during this call, before a frame runs. What it plays is
  // looked up a frame later, in whichever pooled source was taken.
  GameManager::agent->Lost();
  EXPECT_EQ(audio->freeSources(), free - 1);
  Frames(1);
  bool heard = false;
  for (auto& s : audio->audioSourcesPool)
    heard |= s->IsPlaying() && AssetCache::PathOf(s->clip.get()) == "sounds/level_fail.wav";
  EXPECT_TRUE(heard);
}

TEST_F(CoreDataTest, TheCamerasAndEffectsAreWired) {
  CameraMan* man = CameraMan::agent.Get();
  ASSERT_NE(man, nullptr);
  // The list is indexed by ActionCameraType further down, so its size and order belong to that
  // enum.
  ASSERT_EQ(man->cameras.size(), 10u);
  for (auto& c : man->cameras) ASSERT_NE(c->GetComponent<VirtualCamera>(), nullptr) << c->name;
  CameraMovement* rig = CameraMovement::agent.Get();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->target.Get(), GameManager::agent->characterManager->GetTransform());
  EXPECT_EQ(rig->camera.Get(), GameManager::agent->mainCamera.Get());
  // Cull distances differ by layer: layer 23 is drawn out to 5000 units, layer 8 only out to 120.
  EXPECT_FLOAT_EQ(rig->camera->CullDistance(23), 5000.0f);
  EXPECT_FLOAT_EQ(rig->camera->CullDistance(8), 120.0f);
  Camera* main = GameManager::agent->mainCamera.Get();
  EXPECT_EQ(main->GetComponent<CameraBrain>()->ActiveVirtualCamera(),
            man->cameras[static_cast<size_t>(ActionCameraType::MainMenu)]->GetComponent<VirtualCamera>())
      << "the main menu's shot until play starts";

  FXManager* fx = FXManager::agent.Get();
  ASSERT_NE(fx, nullptr);
  EXPECT_FALSE(fx->wrongCollectedPool.empty());
  EXPECT_FALSE(fx->changedColorPool.empty());
  EXPECT_FALSE(fx->brokenObstacles.empty());
  EXPECT_EQ(fx->hammerfx.size(), 2u);
  ASSERT_TRUE(fx->speedLines);
  GameObject* blast = fx->CreateGemBlast({0, 1, 5});
  ASSERT_NE(blast, nullptr);
  // The raw pointer cannot tell that its object is gone, while a Ref turns false once the object
  // is destroyed. The 120 frames are two seconds at sixty frames a second.
  Ref<GameObject> blastRef(blast);
  Frames(120);
  EXPECT_FALSE(blastRef) << "the blast removes itself";
}

// Each finish variant carries its trigger with the tag the contact dispatcher engages it by, and
// the trigger lies across the road just before the track's end, where the built level puts it.
TEST_F(CoreDataTest, EveryFinishHasItsTriggerAtTheTracksEnd) {
  LevelManager* levels = LevelManager::agent.Get();
  ASSERT_NE(levels, nullptr);
  Frames(120);  // the first level is built half a second in, then placed
  ASSERT_TRUE(levels->currentLevel);
  auto* track = levels->currentLevel->GetComponent<SplineComputer>();
  ASSERT_NE(track, nullptr);
  // The length turns a distance into a percent. Runners go from percent 1 toward 0, so 2 / length
  // lies two units short of the road's end: percent 0.02 on a 100-unit track. The point is then
  // raised by one unit to the runner's middle.
  const float length = track->CalculateLength(0.0f, 1.0f);
  // The runner's middle, a little before the end of the road.
  const Vector3 arriving = track->EvaluatePosition(2.0f / length) + Vector3(0, 1, 0);

  struct Case {
    const char* path;
    const char* tag;
  };
  for (const Case& c : {Case{"ChestFinish", "Race Finish"}, Case{"ChestLaneFinish", "Run Finish"},
                        Case{"CastleFinish", "Run Finish"}}) {
    SCOPED_TRACE(c.path);
    Transform* t = levels->finish->GetTransform()->Find(c.path);
    ASSERT_NE(t, nullptr);
    GameObject* finish = t->GetGameObject();
    EXPECT_EQ(finish->tag, c.tag);
    auto* trigger = finish->GetComponent<Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    // A finish variant may be switched off for the current level, so its state is saved, it is
    // switched on for measuring, and the state is put back before the next case.
    bool was = finish->ActiveSelf();
    finish->SetActive(true);
    // No frame runs between switching the finish on and reading its bounds, so the physics side is
    // synced by hand.
    Physics::SyncTransforms();
    EXPECT_TRUE(trigger->GetBounds().Contains(arriving)) << "the runner arrives in the trigger";
    Bounds b = trigger->GetBounds();
    // Extents are half sizes, so 3 here means a trigger at least 6 units wide along world x.
    EXPECT_GE(b.extents.x, 3.0f) << "the trigger spans the whole road";
    finish->SetActive(was);
  }
  Transform* finish = levels->finish->GetTransform();
  EXPECT_NE(finish->Find("ChestFinish")->GetGameObject()->GetComponent<FinishHandler>(), nullptr);
  EXPECT_NE(finish->Find("ChestLaneFinish")->GetGameObject()->GetComponent<FinishHandler>(), nullptr);
  EXPECT_NE(finish->Find("CastleFinish")->GetGameObject()->GetComponent<FinishCastleAttack>(), nullptr);
  auto* chest = finish->Find("ChestFinish/RaceChest")->GetGameObject();
  EXPECT_EQ(chest->tag, "Bonus Box");
  EXPECT_NE(chest->GetComponent<BonusBox>(), nullptr);

  // The score lanes, in order along the roll, each labelled with its multiplier.
  Transform* lanes = finish->Find("ChestLaneFinish");
  int count = 0;
  // Starts far below any real position so that the first lane passes the ordering check.
  float lastZ = -1e9f;
  for (int i = 0; i < lanes->ChildCount(); ++i) {
    GameObject* lane = lanes->GetChild(i)->GetGameObject();
    // Children with another tag are skipped, so the lane number comes from count and not from the
    // child index i.
    if (lane->tag != "Finish Lane") continue;
    ++count;
    EXPECT_GT(lane->GetTransform()->LocalPosition().z, lastZ);
    lastZ = lane->GetTransform()->LocalPosition().z;
    ASSERT_GE(lane->GetTransform()->ChildCount(), 1);
    // The label has to be the lane's first child. The third lane found, for example, must read
    // "x3".
    auto* label = lane->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<WorldText>();
    ASSERT_NE(label, nullptr) << lane->name;
    EXPECT_EQ(label->text, "x" + std::to_string(count));
    EXPECT_NE(lane->GetComponent<Collider>(), nullptr) << "the rolling ball touches the lane";
  }
  EXPECT_EQ(count, 10);
}

// The switches start on, each tap flips its stored value and its icon.
TEST_F(CoreDataTest, TheSettingsTogglesStoreTheirSwitches) {
  auto* settings = GameObject::Find("SettingsPanel")->GetComponent<_Settings>();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->enabled);
  ASSERT_TRUE(settings->disabled);
  // If both sprites were the same, the icon checks below could not tell on from off.
  EXPECT_NE(settings->enabled, settings->disabled);
  struct Case {
    const char* toggle;
    const char* key;
    // A pointer to member lets the table name which icon field belongs to which switch.
    Ref<ui::Image> _Settings::*icon;
  };
  for (const Case& c : {Case{"Sound", "SOUND", &_Settings::soundIcon},
                        Case{"Vibrations", "VIBRATIONS", &_Settings::vibrationsIcon}}) {
    SCOPED_TRACE(c.toggle);
    Transform* t = settings->GetTransform()->Find(std::string("Panel/Background/") + c.toggle);
    ASSERT_NE(t, nullptr);
    auto* button = t->GetGameObject()->GetComponent<ui::Button>();
    ASSERT_NE(button, nullptr);
    ui::Image* icon = (settings->*c.icon).Get();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->sprite, settings->enabled);
    button->Invoke();
    // The default of -1 keeps a value that was never stored apart from a stored 0. The second tap
    // below brings the switch back to 1.
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 0);
    EXPECT_EQ(icon->sprite, settings->disabled);
    button->Invoke();
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 1);
    EXPECT_EQ(icon->sprite, settings->enabled);
  }
  EXPECT_EQ(settings->musicIcon->sprite, settings->disabled) << "the music switch never turns on";
}

// Every theme has a sky of its own on the camera's sky plane, and the skies look different: the
// top of each gradient is far from every other's.
TEST_F(CoreDataTest, EveryThemeShowsItsOwnSkyOnTheSkyPlane) {
  ThemeManager* themes = ThemeManager::agent.Get();
  ASSERT_NE(themes, nullptr);
  CameraMovement* rig = CameraMovement::agent.Get();
  ASSERT_NE(rig, nullptr);
  // This is a copy, so adding the race and bonus themes leaves the manager's own list at four. Six
  // skies give fifteen pairs to compare.
  std::vector<Theme> all = themes->_themesB;
  ASSERT_EQ(all.size(), 4u);
  all.push_back(themes->raceTheme);
  all.push_back(themes->bonusTheme);
  std::vector<Color> tops;
  for (const Theme& theme : all) {
    ASSERT_TRUE(theme.skybox);
    EXPECT_EQ(theme.skybox->GetTransform()->Parent(), rig->skyboxRoot.Get());
    auto* renderer = theme.skybox->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << theme.skybox->name;
    auto texture = renderer->SharedMaterial()->GetTexture("_BaseMap");
    ASSERT_NE(texture, nullptr) << theme.skybox->name;
    tops.push_back(texture->GetPixelBilinear(0.5f, 0.99f));
  }
  for (size_t i = 0; i < tops.size(); ++i)
    for (size_t j = i + 1; j < tops.size(); ++j) {
      // The distance is the sum of the three channel differences. Tops of (0.2, 0.4, 0.8) and
      // (0.3, 0.4, 0.9) are 0.2 apart and would fail as too similar.
      float d = std::fabs(tops[i].r - tops[j].r) + std::fabs(tops[i].g - tops[j].g) +
                std::fabs(tops[i].b - tops[j].b);
      EXPECT_GT(d, 0.3f) << "skies " << i << " and " << j << " look alike";
    }
  for (int i = 0; i < 4; ++i) {
    // Going through the four themes in turn also checks that the sky shown before is hidden again.
    themes->SetTheme(i);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(themes->_themesB[static_cast<size_t>(k)].skybox->ActiveSelf(), k == i);
  }
}

// The shared rewarded-video pickups are taken by their tags: each has its trigger, and the skin
// pickup the puppet whose skin the reward grants.
TEST_F(CoreDataTest, TheRewardedPickupsCarryTheirTagsAndTriggers) {
  LevelManager* levels = LevelManager::agent.Get();
  ASSERT_NE(levels, nullptr);
  for (const Ref<Transform>* pickup : {&levels->RV_Bike, &levels->RV_Skin, &levels->RV_Skate}) {
    ASSERT_TRUE(*pickup);
    GameObject* g = (*pickup)->GetGameObject();
    SCOPED_TRACE(g->name);
    // The object's name doubles as its tag, so renaming a pickup without changing its tag fails
    // here.
    EXPECT_EQ(g->tag, g->name);
    auto* trigger = g->GetComponent<Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    EXPECT_GE((*pickup)->ChildCount(), 1) << "the model the placing spins";
  }
  // The true argument includes inactive children, so the puppet is found even while its figure is
  // hidden.
  EXPECT_NE(levels->RV_Skin->GetGameObject()->GetComponentInChildren<CostumePuppet>(true), nullptr)
      << "on its figure";
}

}  // namespace
