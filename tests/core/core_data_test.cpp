#include <gtest/gtest.h>

#include <set>

#include "app/Registry.h"
#include "core/AudioController.h"
#include "core/CameraMan.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/PoolManager.h"
#include "platform/core/SceneManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "rope/RopeRenderer.h"
#include "runners/CharacterManager.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace game;

namespace {

// The shipped game scene and the core's templates in it.
class CoreDataTest : public testing_support::EngineTest {
 protected:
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
  EXPECT_EQ(pools->nodes.size(), 800u);
  ASSERT_EQ(pools->splines.size(), 47u);
  for (auto& s : pools->splines) {
    EXPECT_EQ(s->tag, "Idle Rope");
    EXPECT_FALSE(s->activeSelf());
    EXPECT_NE(s->GetComponent<RopeRenderer>(), nullptr);
    EXPECT_NE(s->GetComponent<MeshRenderer>(), nullptr);
  }
  EXPECT_NE(pools->ropePlayerMaterial, nullptr);
  for (auto* pool : {&pools->yarnsPool, &pools->gemsPool, &pools->scrissorsPool})
    EXPECT_GE(pool->size(), 10u);
  EXPECT_EQ(pools->scrissorsPool[0]->tag, "Scrissors");
}

TEST_F(CoreDataTest, EverySoundKindHasItsOwnClip) {
  AudioController* audio = AudioController::agent.Get();
  ASSERT_NE(audio, nullptr);
  EXPECT_GE(audio->freeSources(), 4);
  std::set<std::string> clips;
  for (int k = 0; k <= static_cast<int>(SFX_Type::HammerReach); ++k) {
    AudioClipPreset* p = audio->Preset(static_cast<SFX_Type>(k));
    ASSERT_NE(p, nullptr) << EnumName(static_cast<SFX_Type>(k));
    ASSERT_EQ(p->clips.size(), 1u);
    EXPECT_GT(p->clips[0]->length(), 0.05f);
    EXPECT_LT(p->clips[0]->length(), 3.0f);
    clips.insert(AssetCache::PathOf(p->clips[0].get()));
  }
  EXPECT_EQ(clips.size(), 16u) << "sixteen distinct sounds";

  // A loss is heard: the game state asks for it, a pooled source plays it.
  int free = audio->freeSources();
  GameManager::agent->Lost();
  EXPECT_EQ(audio->freeSources(), free - 1);
  Frames(1);
  bool heard = false;
  for (auto& s : audio->audioSourcesPool)
    heard |= s->isPlaying() && AssetCache::PathOf(s->clip.get()) == "sounds/level_fail.wav";
  EXPECT_TRUE(heard);
}

TEST_F(CoreDataTest, TheCamerasAndEffectsAreWired) {
  CameraMan* man = CameraMan::agent.Get();
  ASSERT_NE(man, nullptr);
  ASSERT_EQ(man->cameras.size(), 10u);
  for (auto& c : man->cameras) ASSERT_NE(c->GetComponent<VirtualCamera>(), nullptr) << c->name;
  CameraMovement* rig = CameraMovement::agent.Get();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->target.Get(), GameManager::agent->characterManager->transform());
  EXPECT_EQ(rig->camera.Get(), GameManager::agent->mainCamera.Get());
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
  Ref<GameObject> blastRef(blast);
  Frames(120);
  EXPECT_FALSE(blastRef) << "the blast removes itself";
}

}  // namespace
