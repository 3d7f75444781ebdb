/*
 * Checks when objects and components die, and how references, event listeners, singletons and
 * delayed calls behave around that moment. Tests create objects, remove them at once with
 * DestroyImmediate or later with Destroy, step frames and look at what is left. Manager keeps its
 * singleton slot and policy in statics, which outlive a single case, so the table test sets both
 * before creating its objects.
 */
#include <gtest/gtest.h>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Singleton.h"
#include "platform/core/Time.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {
class LifetimeTest : public testing_support::EngineTest {};

struct Manager : Behaviour {
  static inline Ref<Manager> agent;
  static inline SingletonPolicy policy = SingletonPolicy::ReplaceOlder;
  bool claimed = false;
  // Claiming happens in Awake, so on an active object the policy is applied while AddComponent is
  // still running.
  void Awake() override { claimed = ClaimSingleton(agent, this, policy); }
};
}  // namespace

TEST_F(LifetimeTest, RefsReadNullOnceTheTargetIsDestroyed) {
  GameObject* g = GameObject::Create("g");
  Behaviour* b = g->AddComponent<Behaviour>();
  Ref<GameObject> rg(g);
  Ref<Behaviour> rb(b);
  Ref<Component> base = rb;
  EXPECT_EQ(base.Get(), b);
  // Only the component is destroyed; its object must survive. At the default frame step, 10 frames
  // fall short of 0.5 s and 35 go past it.
  Destroy(b, 0.5f);
  Frames(10);
  EXPECT_TRUE(rb) << "not yet: the delay is half a second";
  Frames(25);
  EXPECT_FALSE(rb);
  EXPECT_FALSE(base);
  EXPECT_TRUE(rg);
  EXPECT_EQ(g->GetComponent<Behaviour>(), nullptr);
  DestroyImmediate(g);
  EXPECT_FALSE(rg) << "DestroyImmediate takes effect at once";
}

TEST_F(LifetimeTest, DestroyingAParentDestroysItsChildren) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c");
  child->GetTransform()->SetParent(parent->GetTransform());
  Ref<GameObject> rc(child);
  Destroy(parent);
  Frames(1);
  EXPECT_FALSE(rc);
  EXPECT_TRUE(rt().ActiveScene()->GetRootGameObjects().empty());
}

TEST_F(LifetimeTest, EventsDropListenersWhoseOwnerWasDestroyed) {
  Event<int> e;
  std::vector<std::string> calls;
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  e.AddListener(a, [&](int v) { calls.push_back("a" + std::to_string(v)); });
  e.AddListener(b, [&](int v) { calls.push_back("b" + std::to_string(v)); });
  // This listener has no owner, so no destruction removes it. Together with b's it makes the count
  // of 2 at the end.
  e.AddListener([&](int v) { calls.push_back("free" + std::to_string(v)); });
  e.Invoke(1);
  DestroyImmediate(a);
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "free1", "b2", "free2"}));
  EXPECT_EQ(e.ListenerCount(), 2u);
}

TEST_F(LifetimeTest, AListenerThatSubscribesDuringInvokeRunsNextTime) {
  Event<> e;
  int late = 0;
  // Every Invoke adds one more inner listener. The first call adds one without running it; the
  // second runs that one, giving late == 1, and adds another that waits in turn.
  e.AddListener([&] { e.AddListener([&] { ++late; }); });
  e.Invoke();
  EXPECT_EQ(late, 0);
  e.Invoke();
  EXPECT_EQ(late, 1);
}

TEST_F(LifetimeTest, SingletonPolicies) {
  // ReplaceOlder ends the first Manager, KeepFirst the second and TakeNewest neither. The slot
  // names the second except under KeepFirst.
  struct Case {
    SingletonPolicy policy;
    bool firstAlive, secondAlive, agentIsSecond;
  } cases[] = {
      {SingletonPolicy::ReplaceOlder, false, true, true},
      {SingletonPolicy::KeepFirst, true, false, false},
      {SingletonPolicy::TakeNewest, true, true, true},
  };
  for (const auto& c : cases) {
    Manager::agent.Reset();
    Manager::policy = c.policy;
    Manager* first = GameObject::Create("first")->AddComponent<Manager>();
    Manager* second = GameObject::Create("second")->AddComponent<Manager>();
    Ref<Manager> r1(first), r2(second);
    Ref<GameObject> g2(second->GetGameObject());
    // Destroy takes effect at the end of a frame, so one has to pass before the references can
    // tell who survived.
    Frames(1);
    EXPECT_EQ(static_cast<bool>(r1), c.firstAlive);
    EXPECT_EQ(static_cast<bool>(r2) && static_cast<bool>(g2), c.secondAlive);
    EXPECT_EQ(Manager::agent.Get() == second, c.agentIsSecond);
    if (r1) DestroyImmediate(first->GetGameObject());
    if (g2) DestroyImmediate(g2.Get());
  }
  // Empties the static slot so that nothing from the last case stays behind for later tests.
  Manager::agent.Reset();
}

TEST_F(LifetimeTest, InvokeByNameCallsADescribedMethodAfterItsDelay) {
  struct Caller : Behaviour {
    int calls = 0;
    void Ping() { ++calls; }
    // Invoke finds its target among the names listed here, so "Missing" ends in a log message and
    // not in a call.
    static void Describe(Fields<Caller>& f) { f.Method("Ping", &Caller::Ping); }
  };
  ComponentRegistry::Get().Register<Caller>("Caller");
  Caller* c = GameObject::Create("c")->AddComponent<Caller>();
  c->Invoke("Ping", 0.1f);
  Frames(5);
  EXPECT_EQ(c->calls, 0);
  Frames(2);
  EXPECT_EQ(c->calls, 1);
  // Opened before the call, so the message is caught whether it is logged by Invoke itself or
  // during the next frame.
  LogCapture capture;
  c->Invoke("Missing", 0.0f);
  Frames(1);
  EXPECT_EQ(capture.Count("no method 'Missing'"), 1);
}
