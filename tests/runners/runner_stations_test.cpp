// The track stations of the shipped levels: which level teaches what, that every station is met
// within the first levels, that the hidden-by-default ones stay in sight, and that a runner who
// steers can always pass the ones that block the road.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/spline/SplineComputer.h"
#include "runners/BarrelScript.h"
#include "runners/BrickCluster.h"
#include "runners/CollectablePills.h"
#include "runners/GateScript.h"
#include "runners/JumpPad.h"
#include "runners/ObstacleData.h"
#include "runners/PortalBehaivour.h"
#include "runners/PowerUp.h"
#include "runners/RV_BikeRoot.h"
#include "runners/RV_SkinRoot.h"
#include "runners/SwingRope.h"
#include "runners/TriggerEvent.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace runner_test {
namespace {

constexpr int kLevels = 25;
constexpr float kHalfRoad = 3.0f;
constexpr float kRunnerWidth = 1.2f;  // the runner's capsule and a margin to steer by

// What one shipped level holds, by station kind.
struct LevelContent {
  std::map<std::string, int> kinds;
  bool Has(const std::string& k) const { return kinds.count(k) > 0; }
};

class ShippedStationsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
  }

  static std::string Path(int i) {
    char name[32];
    std::snprintf(name, sizeof(name), "levels/level_%02d.json", i);
    return name;
  }

  static LevelContent Read(GameObject* level) {
    LevelContent c;
    auto add = [&c](const std::string& k, size_t n) {
      if (n) c.kinds[k] += static_cast<int>(n);
    };
    add("jump", level->GetComponentsInChildren<game::JumpPad>(true).size());
    add("swing", level->GetComponentsInChildren<game::SwingRope>(true).size());
    add("bricks", level->GetComponentsInChildren<game::BrickCluster>(true).size());
    add("gate", level->GetComponentsInChildren<game::GateScript>(true).size());
    add("barrels", level->GetComponentsInChildren<game::BarrelScript>(true).size());
    add("portal", level->GetComponentsInChildren<game::PortalBehaivour>(true).size());
    add("pills", level->GetComponentsInChildren<game::CollectablePills>(true).size());
    add("rv_skin", level->GetComponentsInChildren<game::RV_SkinRoot>(true).size());
    for (auto* spot : level->GetComponentsInChildren<game::RV_BikeRoot>(true))
      add(spot->isSkate ? "rv_skate" : "rv_bike", 1);
    for (auto* o : level->GetComponentsInChildren<game::ObstacleData>(true))
      add(o->GetGameObject()->tag == "DeadlyObs" ? "deadly" : "obstacle", 1);
    return c;
  }
};

// Level 1 is steering and pickups only, level 2 adds a jump, level 3 a swing; every station is
// met within the first 25 levels, and later levels mix several.
TEST_F(ShippedStationsTest, TheFirstLevelsTeachAndTheRestMixEveryStation) {
  std::vector<LevelContent> levels;
  for (int i = 0; i < kLevels; ++i) {
    SCOPED_TRACE(Path(i));
    GameObject* level = InstantiateTemplate(Path(i));
    ASSERT_NE(level, nullptr);
    levels.push_back(Read(level));
    DestroyImmediate(level);
  }
  EXPECT_TRUE(levels[0].kinds.empty()) << "level 1 has only rows of pickups";
  EXPECT_TRUE(levels[1].Has("jump"));
  EXPECT_FALSE(levels[1].Has("swing"));
  EXPECT_FALSE(levels[1].Has("obstacle"));
  EXPECT_TRUE(levels[2].Has("swing"));
  EXPECT_FALSE(levels[2].Has("jump"));

  std::set<std::string> met;
  int mixed = 0;
  for (int i = 0; i < kLevels; ++i) {
    for (const auto& [k, n] : levels[static_cast<size_t>(i)].kinds) met.insert(k);
    mixed += levels[static_cast<size_t>(i)].kinds.size() >= 5;
    // The level manager has one pickup of each kind: one spot of each at most.
    for (const char* spot : {"rv_bike", "rv_skate", "rv_skin"})
      EXPECT_LE(levels[static_cast<size_t>(i)].kinds[spot], 1) << Path(i) << " " << spot;
    // A gate announces the theme its portal then installs: they come in pairs.
    EXPECT_EQ(levels[static_cast<size_t>(i)].kinds["gate"], levels[static_cast<size_t>(i)].kinds["portal"])
        << Path(i);
  }
  for (const char* k : {"jump", "swing", "bricks", "gate", "barrels", "portal", "pills", "rv_bike",
                        "rv_skate", "rv_skin", "obstacle", "deadly"})
    EXPECT_TRUE(met.count(k)) << k << " is never met";
  EXPECT_GE(mixed, 15);
}

// After its first frame the portals are still in sight (the portal would hide itself for a scene
// event to show it, and the shipped levels have no such event). The pills hide themselves and a
// trigger across the road ahead of them shows them as the player passes; each shown model is a
// pickup of its slot's pill. The gate's reactions announce its portal's theme.
TEST_F(ShippedStationsTest, PortalsStayInSightPillsAppearAheadAndGatesAreWired) {
  int portals = 0, pills = 0;
  std::set<game::PillType> ahead;  // the pills in the middle lane, met without steering
  for (int i = 0; i < kLevels; ++i) {
    SCOPED_TRACE(Path(i));
    GameObject* level = InstantiateTemplate(Path(i));
    ASSERT_NE(level, nullptr);
    Frames(2);
    for (auto* portal : level->GetComponentsInChildren<game::PortalBehaivour>(true)) {
      ++portals;
      EXPECT_TRUE(portal->GetGameObject()->ActiveInHierarchy());
      ASSERT_TRUE(portal->myInTrigger);
      EXPECT_TRUE(portal->myInTrigger->IsTrigger());
    }
    for (auto* p : level->GetComponentsInChildren<game::CollectablePills>(true)) {
      ++pills;
      ahead.insert(p->myTypeA);
      EXPECT_NE(p->myTypeA, p->myTypeB);
      EXPECT_FALSE(p->GetGameObject()->ActiveSelf()) << "hidden until the runner nears it";
      Transform* station = p->GetTransform()->Parent();
      ASSERT_NE(station, nullptr);
      auto* reveal = station->GetGameObject()->GetComponentInChildren<game::TriggerEvent>(true);
      ASSERT_NE(reveal, nullptr);
      auto* area = reveal->GetComponent<Collider>();
      ASSERT_NE(area, nullptr);
      EXPECT_TRUE(area->IsTrigger());
      // Met before the pills: the station's forward is the way the runner goes.
      EXPECT_LT(reveal->GetTransform()->LocalPosition().z, p->GetTransform()->LocalPosition().z - 5.0f);
      reveal->myEvent.Invoke();
      EXPECT_TRUE(p->GetGameObject()->ActiveInHierarchy());
      // Each slot shows exactly the model of its type, and that model is its pill's pickup.
      const game::PillType types[] = {p->myTypeA, p->myTypeB};
      for (int s = 0; s < 2; ++s) {
        Transform* slot = p->GetTransform()->GetChild(s);
        for (int m = 0; m < slot->ChildCount(); ++m) {
          GameObject* model = slot->GetChild(m)->GetGameObject();
          EXPECT_EQ(model->ActiveInHierarchy(), m == static_cast<int>(types[s])) << slot->Name() << "/" << m;
          EXPECT_EQ(model->tag, "Powerup");
          auto* power = model->GetComponent<game::PowerUp>();
          ASSERT_NE(power, nullptr) << slot->Name() << "/" << m;
          EXPECT_EQ(static_cast<int>(power->type), static_cast<int>(game::PowerUps::Pill_Blue) + m);
          auto* body = model->GetComponent<Collider>();
          ASSERT_NE(body, nullptr);
          EXPECT_TRUE(body->IsTrigger());
        }
      }
    }
    for (auto* gate : level->GetComponentsInChildren<game::GateScript>(true)) {
      ASSERT_TRUE(gate->pointA);
      ASSERT_TRUE(gate->pointB);
      EXPECT_LT(gate->pointA->LocalPosition().x, gate->pointB->LocalPosition().x);
      for (const SceneEvent* e : {&gate->eventA, &gate->eventB}) {
        ASSERT_EQ(e->calls.size(), 1u);
        ASSERT_TRUE(e->calls[0].target);
        EXPECT_NE(e->calls[0].target->GetComponent<game::PortalBehaivour>(), nullptr);
        EXPECT_EQ(e->calls[0].method, "AnnounceMyTheme");
      }
    }
    DestroyImmediate(level);
  }
  EXPECT_GE(portals, 3);
  EXPECT_GE(pills, 3);
  EXPECT_EQ(ahead,
            (std::set<game::PillType>{game::PillType::Blue, game::PillType::Red, game::PillType::Rainbow}));
}

// Every obstacle (and every deadly one) leaves a lane of the road free beside it.
TEST_F(ShippedStationsTest, EveryObstacleLeavesALaneFree) {
  int checked = 0;
  for (int i = 0; i < kLevels; ++i) {
    SCOPED_TRACE(Path(i));
    GameObject* level = InstantiateTemplate(Path(i));
    ASSERT_NE(level, nullptr);
    auto* track = level->GetComponent<SplineComputer>();
    ASSERT_NE(track, nullptr);
    Physics::SyncTransforms();
    for (auto* o : level->GetComponentsInChildren<game::ObstacleData>(true)) {
      auto* hit = o->GetComponent<Collider>();
      ASSERT_NE(hit, nullptr) << o->Name();
      Bounds b = hit->GetBounds();
      SplineSample s = track->Project(b.center);
      // The sideways span the obstacle blocks, measured across the road.
      float lo = 1e9f, hi = -1e9f;
      for (int cx = -1; cx <= 1; cx += 2)
        for (int cz = -1; cz <= 1; cz += 2) {
          Vector3 corner = b.center + Vector3(cx * b.extents.x, 0, cz * b.extents.z);
          float side = glm::dot(corner - s.position, s.right);
          lo = std::min(lo, side);
          hi = std::max(hi, side);
        }
      float freeLeft = lo + kHalfRoad, freeRight = kHalfRoad - hi;
      EXPECT_GE(std::max(freeLeft, freeRight), kRunnerWidth)
          << o->Name() << " blocks " << lo << " to " << hi << " of the road";
      ++checked;
    }
    DestroyImmediate(level);
  }
  EXPECT_GT(checked, 30);
}

}  // namespace
}  // namespace runner_test
