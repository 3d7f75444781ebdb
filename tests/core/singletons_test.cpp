// Which instance of each scene singleton becomes `agent` when a second one wakes, and what
// happens to the other: the ads' and analytics' relays keep the first (a later one takes its own
// object with it); the stand-ins of the later subsystems take the newest and leave the older alone.

#include <gtest/gtest.h>

#include "customization/VehicleManager.h"
#include "economy/CurrencyManager.h"
#include "economy/UpgradeManager.h"
#include "finishes/EnemyCastleManager.h"
#include "finishes/FinishCastleAttack.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"
#include "services/Ads_Manager.h"
#include "services/AnalitycsManager.h"
#include "services/RewardedVideoManager.h"
#include "tests/support/TestSupport.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

class SingletonsTest : public testing_support::EngineTest {
 protected:
  template <class T>
  void ExpectPolicy(SingletonPolicy policy, const char* name) {
    SCOPED_TRACE(name);
    Ref<GameObject> first(GameObject::Create("first"));
    Ref<T> older(first->AddComponent<T>());
    Ref<GameObject> second(GameObject::Create("second"));
    Ref<T> newer(second->AddComponent<T>());
    Frames(1);
    switch (policy) {
      case SingletonPolicy::KeepFirst:
        EXPECT_EQ(T::agent.Get(), older.Get());
        EXPECT_FALSE(second) << "the later instance takes its own object with it";
        EXPECT_TRUE(first);
        break;
      case SingletonPolicy::TakeNewest:
        EXPECT_EQ(T::agent.Get(), newer.Get());
        EXPECT_TRUE(older) << "the older instance is left alone";
        EXPECT_TRUE(second);
        break;
      case SingletonPolicy::ReplaceOlder:
        EXPECT_EQ(T::agent.Get(), newer.Get());
        EXPECT_FALSE(older);
        EXPECT_TRUE(first) << "only the older component goes, not its object";
        break;
    }
  }
};

TEST_F(SingletonsTest, EachSingletonKeepsItsPolicy) {
  ExpectPolicy<game::AnalitycsManager>(SingletonPolicy::KeepFirst, "AnalitycsManager");
  ExpectPolicy<game::Ads_Manager>(SingletonPolicy::KeepFirst, "Ads_Manager");
  ExpectPolicy<game::RewardedVideoManager>(SingletonPolicy::TakeNewest, "RewardedVideoManager");
  ExpectPolicy<game::UIManager>(SingletonPolicy::ReplaceOlder, "UIManager");
  ExpectPolicy<game::CurrencyManager>(SingletonPolicy::TakeNewest, "CurrencyManager");
  ExpectPolicy<game::UpgradeManager>(SingletonPolicy::TakeNewest, "UpgradeManager");
  ExpectPolicy<game::VehicleManager>(SingletonPolicy::ReplaceOlder, "VehicleManager");
  ExpectPolicy<game::FinishCastleAttack>(SingletonPolicy::TakeNewest, "FinishCastleAttack");
  ExpectPolicy<game::EnemyCastleManager>(SingletonPolicy::TakeNewest, "EnemyCastleManager");
}

}  // namespace
