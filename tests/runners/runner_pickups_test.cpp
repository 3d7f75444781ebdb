// Pickup rows, yarn groups and the level's road frame, in code and in the shipped levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Registry.h"
#include "core/PoolManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/spline/SplineComputer.h"
#include "platform/spline/SplineMesh.h"
#include "runners/ColorLine.h"
#include "runners/Level.h"
#include "runners/PooledObject.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace runner_test {
namespace {

// Checks that pickup rows and yarn groups fill their child spots from shared pools, that a Level
// gives a road's meshes their frame, and that the shipped levels satisfy both. This fixture builds
// pools and spot groups by hand, and the two fixtures further down derive from it to add a track
// builder and the list of level files. Groups come back inactive, so a test sets their fields
// first, activates them, and then runs a frame, because the pickups are placed on that first
// frame. The pools must exist by then and outlive the pickups in use, so a test that builds
// several sets tears one down before making the next.
class PickupTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
  }

  // Pools of plain pickups, `count` of each kind, under their roots.
  void MakePools(int yarns, int gems, int scissors) {
    GameObject* g = GameObject::Create("Pools");
    // The object stays inactive until the lists and roots are filled, so the manager first becomes
    // active with complete pools.
    g->SetActive(false);
    pools = g->AddComponent<game::PoolManager>();
    auto fill = [g](std::vector<Ref<GameObject>>& pool, Ref<Transform>& root, const char* kind, int count) {
      GameObject* r = GameObject::Create(std::string(kind) + "s");
      r->GetTransform()->SetParent(g->GetTransform(), false);
      root.Reset(r->GetTransform());
      for (int i = 0; i < count; ++i) {
        GameObject* p = GameObject::Create(kind);
        p->GetTransform()->SetParent(r->GetTransform(), false);
        // Pickups start out inactive, so a later check that one is active proves that the row or
        // group switched it on.
        p->SetActive(false);
        pool.emplace_back(p);
      }
    };
    fill(pools->yarnsPool, pools->yarnsRoot, "Yarn", yarns);
    fill(pools->gemsPool, pools->gemsRoot, "Gem", gems);
    fill(pools->scrissorsPool, pools->scrissorsRoot, "Scrissors", scissors);
    g->SetActive(true);
  }

  // A group object with `spots` child spots one unit apart along z.
  template <class T>
  T* MakeGroup(int spots) {
    GameObject* g = GameObject::Create("Group");
    // Left inactive for the caller, which can then set flags, delays and positions before the
    // component first runs.
    g->SetActive(false);
    T* group = g->AddComponent<T>();
    for (int i = 0; i < spots; ++i) {
      GameObject* s = GameObject::Create("Spot" + std::to_string(i));
      s->GetTransform()->SetParent(g->GetTransform(), false);
      s->GetTransform()->SetLocalPosition(Vector3(0, 0, static_cast<float>(i)));
    }
    return group;
  }

  static Transform* Spot(Component* group, int i) { return group->GetTransform()->GetChild(i); }
  // The pickup placed under a spot, or null.
  static GameObject* PickupAt(Component* group, int i) {
    Transform* s = Spot(group, i);
    // Two children count as a failure too: a spot that was served twice gives null here, just like
    // an empty one.
    return s->ChildCount() == 1 ? s->GetChild(0)->GetGameObject() : nullptr;
  }

  // Not owned, and dangling once the pools object is destroyed; MakePools or the level test must
  // set it again before the next use.
  game::PoolManager* pools = nullptr;
};

TEST_F(PickupTest, ARowPlacesOnePickupOfItsKindUnderEachSpotOnItsFirstFrame) {
  struct Case {
    const char* name;
    bool diamonds, scissors;
    const char* pickup;
    float scale;  // the pickup's local scale
  } cases[] = {{"yarn", false, false, "Yarn", 1.0f},
               {"scissors", false, true, "Scrissors", 3.0f},
               {"diamonds", true, false, "Gem", 1.0f},
               {"diamonds win over scissors", true, true, "Gem", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakePools(4, 4, 4);
    auto* row = MakeGroup<game::ColorLine>(3);
    row->isDiamonds = c.diamonds;
    row->isScrissors = c.scissors;
    // Only scissors take their size from these two: 2.0 * 1.5 gives the 3.0 in the table, while
    // yarn and gems stay at 1.0 with the same values set.
    row->originalScale = 2.0f;
    row->scale = 1.5f;
    row->GetTransform()->SetPosition(Vector3(2, 0, 10));
    row->GetGameObject()->SetActive(true);
    EXPECT_EQ(PickupAt(row, 0), nullptr) << "nothing before the first frame";
    Frames(1);
    for (int i = 0; i < 3; ++i) {
      GameObject* p = PickupAt(row, i);
      ASSERT_NE(p, nullptr) << i;
      EXPECT_EQ(p->name, c.pickup);
      EXPECT_TRUE(p->ActiveSelf());
      // The row stands at z 10 and its spots at 0, 1 and 2 within it, so the pickups land at z 10,
      // 11 and 12.
      EXPECT_EQ(p->GetTransform()->Position(), Vector3(2, 0, 10 + i));
      EXPECT_EQ(p->GetTransform()->LocalScale(), Vector3(c.scale));
    }
    // Spots are served in order from the start of the ring.
    auto& pool = c.diamonds ? pools->gemsPool : c.scissors ? pools->scrissorsPool : pools->yarnsPool;
    EXPECT_EQ(PickupAt(row, 2), pool[2].Get());
    // The yarn counter moves only when yarn is handed out: three spots make 3, and a gem or
    // scissors row leaves it at 0.
    EXPECT_EQ(pools->currentYarnCount, c.diamonds || c.scissors ? 0 : 3);
    row->RandomizeColors();
    EXPECT_EQ(PickupAt(row, 0)->name, c.pickup) << "randomizing the colours changes nothing";
    // The pickups hang under the row's spots by now, so they go with it. The frame afterwards lets
    // both deferred destructions take effect before the next case builds its own pools.
    Destroy(row->GetGameObject());
    Destroy(pools->GetGameObject());
    Frames(1);
  }
}

TEST_F(PickupTest, AMovingRowSwingsEachSpotBackAndForthOneDelayAfterTheOther) {
  MakePools(4, 0, 0);
  auto* row = MakeGroup<game::ColorLine>(3);
  row->shouldMove = true;
  row->movementTime = 1.0f;
  row->delay = 0.5f;
  // Each target keeps its spot's own z and differs only in x, which is what makes the later check
  // on z meaningful.
  for (int i = 0; i < 3; ++i) row->movementPositions.push_back(Vector3(3, 0, static_cast<float>(i)));
  row->GetGameObject()->SetActive(true);
  auto x = [row](int i) { return Spot(row, i)->LocalPosition().x; };
  // Linear: a third of a unit per tenth of a second, within a frame's step.
  const float frame = 3.0f / 60.0f + 1e-3f;

  Frames(30);  // 0.5 s
  // Spot i sets off after i * 0.5 s. At 0.5 s the first spot is halfway to 3, the second is just
  // leaving, and the third has half a second still to wait.
  EXPECT_NEAR(x(0), 1.5f, frame);
  EXPECT_NEAR(x(1), 0.0f, frame);
  EXPECT_FLOAT_EQ(x(2), 0.0f) << "the third spot waits a whole second";
  Frames(30);  // 1 s: the first spot turns round
  EXPECT_NEAR(x(0), 3.0f, frame);
  EXPECT_NEAR(x(1), 1.5f, frame);
  Frames(30);  // 1.5 s
  EXPECT_NEAR(x(0), 1.5f, frame) << "on its way back";
  EXPECT_NEAR(x(1), 3.0f, frame);
  EXPECT_NEAR(x(2), 1.5f, frame);
  Frames(60);  // 2.5 s: forever, not once
  // There and back takes 2 s, so 2.5 s is half a second into the second round: 1.5 again. A spot
  // that made the trip only once would be resting at 0.
  EXPECT_NEAR(x(0), 1.5f, frame);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(Spot(row, i)->LocalPosition().z, static_cast<float>(i)) << "only x was asked to move";
    ASSERT_NE(PickupAt(row, i), nullptr);
    EXPECT_EQ(PickupAt(row, i)->GetTransform()->Position(), Spot(row, i)->Position())
        << "the pickup rides along";
  }
}

TEST_F(PickupTest, AMovingRowWithTooFewPositionsLeavesTheRestInPlace) {
  MakePools(4, 0, 0);
  auto* row = MakeGroup<game::ColorLine>(3);
  row->shouldMove = true;
  row->movementPositions = {Vector3(2, 0, 0)};
  // Capturing starts before activation, so the message about the missing positions is counted
  // whenever the row logs it. One message is expected for the whole row, not one for each of the
  // two spots without a target.
  LogCapture log;
  row->GetGameObject()->SetActive(true);
  Frames(20);
  EXPECT_GT(Spot(row, 0)->LocalPosition().x, 0.1f);
  EXPECT_EQ(Spot(row, 2)->LocalPosition(), Vector3(0, 0, 2));
  EXPECT_NE(PickupAt(row, 2), nullptr) << "every spot still gets its pickup";
  EXPECT_EQ(log.Count("1 movement positions"), 1);
}

TEST_F(PickupTest, AYarnGroupTakesAYarnForEveryChild) {
  MakePools(8, 8, 8);
  auto* group = MakeGroup<game::PooledObject>(5);
  group->GetGameObject()->SetActive(true);
  Frames(1);
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(PickupAt(group, i), nullptr) << i;
    // Yarn is taken in pool order from the front, one per child, so child 3 holds the pool's
    // fourth yarn.
    EXPECT_EQ(PickupAt(group, i), pools->yarnsPool[static_cast<size_t>(i)].Get());
    EXPECT_TRUE(PickupAt(group, i)->ActiveSelf());
  }
  EXPECT_EQ(pools->currentYarnCount, 5);
  // The gem pool keeps its own position, which serving yarn must not advance.
  EXPECT_EQ(pools->_currentGemsIndex, 0);
}

TEST_F(PickupTest, WithoutPickupsToHandOutRowsAndGroupsStayEmpty) {
  // Empty pools, then no pools at all: nothing to place, nothing breaks; without pools each says so.
  for (bool pooled : {true, false}) {
    SCOPED_TRACE(pooled ? "empty pools" : "no pools");
    if (pooled) MakePools(0, 0, 0);
    // A fresh capture in each pass keeps the counts apart: empty pools are a valid state and log
    // nothing, while missing pools give one message from the group and one from the row, hence 2.
    LogCapture log;
    auto* group = MakeGroup<game::PooledObject>(3);
    auto* row = MakeGroup<game::ColorLine>(2);
    group->GetGameObject()->SetActive(true);
    row->GetGameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(Spot(group, 0)->ChildCount(), 0);
    EXPECT_EQ(Spot(row, 1)->ChildCount(), 0);
    EXPECT_EQ(log.Count("no object pools"), pooled ? 0 : 2);
    // The second pass needs a scene without any pools, so these go now and the next frame
    // completes the removal.
    if (pooled) Destroy(pools->GetGameObject());
    Frames(1);
  }
}

// ---------------------------------------------------------------- the road frame

class LevelFrameTest : public PickupTest {
 protected:
  // A straight 20-unit track with a spline mesh of the given channels (cube meshes).
  SplineMesh* MakeTrack(std::vector<SplineMeshChannel> channels) {
    GameObject* g = GameObject::Create("Track");
    // Returned inactive so that a test can add a Level first; activating the object then starts
    // the spline, the road and the Level together.
    g->SetActive(false);
    auto* spline = g->AddComponent<SplineComputer>();
    spline->SetType(SplineType::Linear);
    spline->SetPoints({SplinePoint({0, 0, 0}), SplinePoint({0, 0, 20})});
    auto* road = g->AddComponent<SplineMesh>();
    road->spline.Reset(spline);
    road->channels = std::move(channels);
    return road;
  }
  static SplineMeshDefinition Cube(const Vector3& scale, const Vector3& offset) {
    SplineMeshDefinition d;
    d.mesh = "primitive:cube";
    d.scale = scale;
    d.offset = offset;
    return d;
  }
};

TEST_F(LevelFrameTest, EveryChannelsFirstMeshTakesTheRoadFrame) {
  SplineMeshChannel a, b, empty;
  a.clipTo = 0.4;
  a.meshes = {Cube({6, 0.4f, 1}, {0, -0.2f, 0}), Cube({2, 2, 2}, {1, 1, 1})};
  b.clipFrom = 0.6;
  b.meshes = {Cube({5, 1, 1}, {2, 0, 0})};
  a.meshes[0].rotation = b.meshes[0].rotation = Vector3(0, 90, 0);
  // The third channel has no meshes at all, so the Level also has to pass over a channel without a
  // first mesh to change.
  SplineMesh* road = MakeTrack({a, b, empty});
  road->GetGameObject()->AddComponent<game::Level>();
  road->GetGameObject()->SetActive(true);  // created: the Level sets the frame before the road builds

  for (int c = 0; c < 2; ++c) {
    const SplineMeshDefinition& first = road->channels[static_cast<size_t>(c)].meshes[0];
    EXPECT_EQ(first.offset, Vector3(0, -0.5f, 0)) << c;
    EXPECT_EQ(first.scale, Vector3(1, 3, 1)) << c;
    EXPECT_EQ(first.rotation, Vector3(0, 90, 0)) << "the turn stays as authored";
  }
  EXPECT_EQ(road->channels[0].meshes[1].scale, Vector3(2, 2, 2)) << "only the first mesh of a channel";
  EXPECT_EQ(road->channels[0].meshes[1].offset, Vector3(1, 1, 1));
  EXPECT_TRUE(road->channels[2].meshes.empty());

  Frames(1);
  // The built road: unit cubes three tall, sunk half a unit.
  const Bounds& built = road->GetMesh()->GetBounds();
  // A unit cube scaled to 3 spans -1.5 to 1.5, and the offset of -0.5 moves that to -2 to 1. The
  // quarter turn leaves a one by one footprint as it was, so the side stays at 0.5. The second
  // cube of the first channel would reach up to 2, so these bounds also show that it is not laid.
  EXPECT_NEAR(built.Min().y, -2.0f, 1e-4f);
  EXPECT_NEAR(built.Max().y, 1.0f, 1e-4f);
  EXPECT_NEAR(built.Max().x, 0.5f, 1e-4f) << "the first meshes' widths are gone";
}

TEST_F(LevelFrameTest, ALevelAddedToABuiltRoadRebuildsIt) {
  SplineMeshChannel a;
  a.meshes = {Cube({6, 0.4f, 1}, {0, 0, 0})};
  SplineMesh* road = MakeTrack({a});
  road->GetGameObject()->SetActive(true);
  Frames(1);
  // The authored width of 6 gives a half width of 3. Checking it first proves that the road was
  // really built before the Level arrives, so the 0.5 below can only come from a rebuild.
  EXPECT_NEAR(road->GetMesh()->GetBounds().Max().x, 3.0f, 1e-4f);
  road->GetGameObject()->AddComponent<game::Level>();
  Frames(1);
  EXPECT_NEAR(road->GetMesh()->GetBounds().Max().x, 0.5f, 1e-4f);
  EXPECT_NEAR(road->GetMesh()->GetBounds().Min().y, -2.0f, 1e-4f);

  LogCapture log;
  GameObject* bare = GameObject::Create("Bare");
  // Without a spline mesh beside it the Level has nothing to frame; it reports that once and the
  // test carries on.
  bare->AddComponent<game::Level>();
  EXPECT_EQ(log.Count("no spline mesh"), 1);
}

// ---------------------------------------------------------------- the shipped levels

class ShippedLevelsTest : public PickupTest {
 protected:
  static std::vector<std::string> LevelPaths() {
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::directory_iterator(testing_support::DataRoot() + "/levels"))
      if (e.path().extension() == ".json") paths.push_back("levels/" + e.path().filename().string());
    // Directory iteration has no guaranteed order; sorting makes the levels run in the same
    // sequence everywhere, which matters because they share one set of pools.
    std::sort(paths.begin(), paths.end());
    return paths;
  }
};

// Every level keeps its road frame and has pickups the runner can reach: each spot (and each moving
// spot's far end) holds a pickup with a trigger, above the road's top, inside its walls.
TEST_F(ShippedLevelsTest, EveryLevelCarriesItsLevelAndPickupsOnTheRoad) {
  GameObject* poolsObject = InstantiateTemplate("templates/pools.json");
  ASSERT_NE(poolsObject, nullptr);
  pools = poolsObject->GetComponent<game::PoolManager>();
  std::vector<std::string> paths = LevelPaths();
  // Guards against a missing or half-empty levels folder, with which the loop below would pass
  // having checked little or nothing.
  ASSERT_GE(paths.size(), 25u);
  int scissorsRows = 0, movingRows = 0;
  const uint32_t ground = LayerMask::GetMask({"Ground"});
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    GameObject* level = InstantiateTemplate(path);
    ASSERT_NE(level, nullptr);
    // The frame lets rows and groups place their pickups; the sync then brings the colliders to
    // the current transforms, so the rays below meet the road where it stands.
    Frames(1);
    Physics::SyncTransforms();
    ASSERT_NE(level->GetComponent<game::Level>(), nullptr);
    auto* road = level->GetComponent<SplineMesh>();
    auto* track = level->GetComponent<SplineComputer>();
    ASSERT_NE(road, nullptr);
    ASSERT_NE(track, nullptr);
    for (const auto& channel : road->channels) {
      EXPECT_EQ(channel.meshes[0].offset, Vector3(0, -0.5f, 0));
      EXPECT_EQ(channel.meshes[0].scale, Vector3(1, 3, 1));
    }

    auto rows = level->GetComponentsInChildren<game::ColorLine>();
    auto groups = level->GetComponentsInChildren<game::PooledObject>();
    EXPECT_GE(rows.size(), 2u);
    EXPECT_GE(groups.size(), 1u);
    bool gems = false, yarn = false;
    // A pickup's point: on the road within the runner's reach of the centre line, and the road's
    // top right under it (no gap, no step).
    auto onRoad = [&](const Vector3& p, const std::string& what) {
      SplineSample s = track->Project(p);
      // Signed distance from the centre line along the track's own right vector, so the limit of
      // 2.6 holds on bends as well as on straights.
      float side = glm::dot(p - s.position, s.right);
      EXPECT_LE(std::fabs(side), 2.6f) << what;
      EXPECT_NEAR(p.y, s.position.y, 0.2f) << what;
      RaycastHit hit;
      // Starts 3 above the pickup and runs 6 down, so it crosses the road's top even if the pickup
      // sits slightly above or below it. The mask keeps it to the ground layer. A failed ASSERT in
      // these lambdas leaves only the lambda, and the loops around it go on.
      ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 3, 0), Vector3(0, -1, 0), hit, 6.0f, ground)) << what;
      EXPECT_NEAR(hit.point.y, s.position.y, 0.05f) << what << ": the road's top is on the track line";
    };
    auto checkSpots = [&](Component* group, const std::string& kind) {
      for (int i = 0; i < group->GetTransform()->ChildCount(); ++i) {
        std::string what = group->Name() + "/" + std::to_string(i);
        GameObject* p = PickupAt(group, i);
        ASSERT_NE(p, nullptr) << what;
        EXPECT_TRUE(p->ActiveInHierarchy()) << what;
        // A prefix test: rfind from position 0 gives 0 only if the name begins with the kind, so
        // names with a suffix still pass.
        EXPECT_EQ(p->name.rfind(kind, 0), 0u) << what << " holds " << p->name;
        auto* trigger = p->GetComponent<Collider>();
        ASSERT_NE(trigger, nullptr) << what;
        EXPECT_TRUE(trigger->IsTrigger());
        onRoad(p->GetTransform()->Position(), what);
      }
    };
    for (auto* row : rows) {
      // Same precedence as in the row itself: with both flags set, diamonds win over scissors.
      const char* kind = row->isDiamonds ? "Gem" : row->isScrissors ? "Scrissors" : "Yarn";
      gems |= row->isDiamonds;
      yarn |= !row->isDiamonds && !row->isScrissors;
      scissorsRows += row->isScrissors;
      checkSpots(row, kind);
      if (!row->shouldMove) continue;
      ++movingRows;
      // One target per spot is demanded here, since a row with fewer would leave its remaining
      // spots standing still.
      ASSERT_EQ(row->movementPositions.size(), static_cast<size_t>(row->GetTransform()->ChildCount()));
      for (size_t i = 0; i < row->movementPositions.size(); ++i)
        onRoad(row->GetTransform()->TransformPoint(row->movementPositions[i]), row->Name() + " target");
    }
    for (auto* group : groups) checkSpots(group, "Yarn");
    EXPECT_TRUE(gems);
    EXPECT_TRUE(yarn);

    // As the restart does: the pickups go home before the level goes.
    pools->RestPoolz();
    DestroyImmediate(level);
  }
  // Counted over all levels, since a single level may have no scissors or moving rows; the totals
  // show that those checks were really exercised.
  EXPECT_GT(scissorsRows, 10);
  EXPECT_GT(movingRows, 10);
}

}  // namespace
}  // namespace runner_test
