/*
 * Checks which trigger and collision hooks the physics world calls, on which objects and how
 * often. Tests place boxes or spheres so that they overlap or will meet, attach listeners, advance
 * the runtime, and then read the listeners' logs and the world's counts of pairs and collision
 * objects. Log entries are a hook's short name, a colon and the other object's name, such as
 * "TriggerEnter:Ball". Listeners go on before the first step where an Enter is expected, because a
 * pair already touching is past its Enter. Tests that loop over cases empty the world after each
 * round.
 */
#include <gtest/gtest.h>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Project.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::Body;
using physics_test::MakeBox;
using physics_test::Recorder;
using physics_test::Steps;

namespace {
class ContactsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // With no gravity, dynamic bodies stay where a test puts them unless a contact or a set
    // velocity moves them. The falling test sets its own gravity.
    Physics::SetGravity(Vec3::zero);
  }
};

// One row of the table: how A and B are built, and the kind of hook both should hear.
struct PairCase {
  const char* label;
  Body aKind;
  bool aTrigger;
  Body bKind;
  bool bTrigger;
  // B is switched off after its listener is added but before the first step, so the pair never
  // begins.
  bool bInactive;
  // Joined with "Enter:B" or "Stay" to form log entries, so the spelling has to match what
  // Recorder writes.
  const char* expected;  // "Trigger", "Collision" or "" for nothing
};

// Which hooks fire for two overlapping colliders, by what each side is.
const PairCase kPairs[] = {
    {"static-static", Body::Static, false, Body::Static, false, false, ""},
    {"static-kinematic", Body::Static, false, Body::Kinematic, false, false, ""},
    {"static-dynamic", Body::Static, false, Body::Dynamic, false, false, "Collision"},
    {"kinematic-kinematic", Body::Kinematic, false, Body::Kinematic, false, false, ""},
    {"kinematic-dynamic", Body::Kinematic, false, Body::Dynamic, false, false, "Collision"},
    {"dynamic-dynamic", Body::Dynamic, false, Body::Dynamic, false, false, "Collision"},
    {"static trigger-static", Body::Static, true, Body::Static, false, false, ""},
    {"static trigger-kinematic", Body::Static, true, Body::Kinematic, false, false, "Trigger"},
    {"static trigger-dynamic", Body::Static, true, Body::Dynamic, false, false, "Trigger"},
    {"kinematic trigger-static", Body::Kinematic, true, Body::Static, false, false, "Trigger"},
    {"static trigger-static trigger", Body::Static, true, Body::Static, true, false, ""},
    {"kinematic trigger-kinematic trigger", Body::Kinematic, true, Body::Kinematic, true, false, "Trigger"},
    {"dynamic trigger-dynamic", Body::Dynamic, true, Body::Dynamic, false, false, "Trigger"},
    {"static-dynamic on an inactive object", Body::Static, false, Body::Dynamic, false, true, ""},
    {"static trigger-dynamic on an inactive object", Body::Static, true, Body::Dynamic, false, true, ""},
};
// A behaviour with none of the contact hooks, as a renderer or a spinner is.
struct Spinner : Behaviour {
  // Overriding something other than a contact hook must not make the type a listener.
  void Update() override {}
};
// Hooks overridden out of AddComponent's sight still count.
class HiddenListener : public Behaviour {
 public:
  int heard = 0;

 protected:
  // Protected, so the override can't be named from outside the class; HasContactHooks has to find
  // it all the same.
  void OnCollisionStay(const Collision&) override { ++heard; }
};
// The hooks of a listener it derives from.
struct DerivedRecorder : Recorder {};

// Checked while compiling, so a wrong answer stops the build instead of failing a test.
static_assert(!HasContactHooks<Spinner>());
static_assert(!HasContactHooks<Rigidbody>());
// Behaviour supplies the virtual hooks that listeners override. Having them by inheritance alone
// must not count, or every behaviour would be a listener.
static_assert(!HasContactHooks<Behaviour>());
static_assert(!HasContactHooks<Transform>());
static_assert(HasContactHooks<Recorder>());
static_assert(HasContactHooks<HiddenListener>());
static_assert(HasContactHooks<DerivedRecorder>());
}  // namespace

// Follows one touching pair from no listener, to one on A, to one on B as well, and watches when
// the world starts tracking it.
TEST_F(ContactsTest, OnlyBehavioursWithContactHooksAreListenedFor) {
  ComponentRegistry& registry = ComponentRegistry::Get();
  registry.Register<Spinner>("ContactsTestSpinner");
  registry.Register<HiddenListener>("ContactsTestHiddenListener");
  registry.Register<DerivedRecorder>("ContactsTestRecorder");
  EXPECT_FALSE(registry.Find("ContactsTestSpinner")->hearsContacts);
  EXPECT_TRUE(registry.Find("ContactsTestHiddenListener")->hearsContacts);
  EXPECT_TRUE(registry.Find("ContactsTestRecorder")->hearsContacts);

  GameObject* a = MakeBox("A", {0, 0, 0}, Body::Dynamic);
  // The boxes are 1 wide, so centres 0.9 apart overlap by 0.1.
  GameObject* b = MakeBox("B", {0, 0.9f, 0}, Body::Dynamic);
  a->AddComponent<Spinner>();
  b->AddComponent<Spinner>();
  Steps(rt(), 3);
  // Nobody listens: the touching pair is not even tracked.
  EXPECT_EQ(Physics::World().ContactPairCount(), 0);

  // Added while the boxes already touch, so tracking has to start for an existing contact.
  auto* hidden = a->AddComponent<HiddenListener>();
  Steps(rt(), 3);
  // Two of the three steps are enough: the step that first notices the pair need not bring a Stay.
  EXPECT_GE(hidden->heard, 2);
  EXPECT_EQ(Physics::World().ContactPairCount(), 1);

  // A listener the registry does not know is heard too.
  auto* recorder = b->AddComponent<Recorder>();
  Steps(rt(), 2);
  // Only a Stay is asked for here, as the pair was being tracked before this listener joined.
  EXPECT_GE(recorder->Count("CollisionStay:A"), 1);
}

// Builds each row afresh, runs three steps and compares both logs with the expected kind of hook.
TEST_F(ContactsTest, PairTableDecidesWhichHooksFire) {
  for (const PairCase& c : kPairs) {
    SCOPED_TRACE(c.label);
    GameObject* a = MakeBox("A", {0, 0, 0}, c.aKind, c.aTrigger);
    GameObject* b = MakeBox("B", {0, 0.9f, 0}, c.bKind, c.bTrigger);
    auto* ra = a->AddComponent<Recorder>();
    auto* rb = b->AddComponent<Recorder>();
    // Comes after AddComponent and before Steps, so the listener exists but its object is inactive
    // from the first step on.
    if (c.bInactive) b->SetActive(false);
    Steps(rt(), 3);
    std::string kind = c.expected;
    if (kind.empty()) {
      // The streamed text is evaluated only when the check fails, which means the log has an
      // entry, so front() is never called on an empty log.
      EXPECT_TRUE(ra->log.empty()) << ra->log.front();
      EXPECT_TRUE(rb->log.empty()) << rb->log.front();
    } else {
      // Exactly one Enter over three steps, on both sides and each naming the other object.
      EXPECT_EQ(ra->Count(kind + "Enter:B"), 1);
      EXPECT_EQ(rb->Count(kind + "Enter:A"), 1);
      EXPECT_GE(ra->CountPrefix(kind + "Stay"), 1);
      // A pair is either a trigger pair or a collision pair, so no hook of the other family may
      // appear on either side.
      std::string other = kind == "Trigger" ? "Collision" : "Trigger";
      EXPECT_EQ(ra->CountPrefix(other), 0);
      EXPECT_EQ(rb->CountPrefix(other), 0);
    }
    // Both objects go before the next row, which reuses the names A and B; a leftover would
    // overlap the new boxes and add entries to their logs.
    DestroyImmediate(a);
    DestroyImmediate(b);
    rt().CollectGarbage();
  }
  EXPECT_EQ(Physics::World().CollisionObjectCount(), 0);
}

// The shapes and bodies match the "static trigger-dynamic" row, which does fire, so silence here
// can only come from the layer setting.
TEST_F(ContactsTest, LayersThatDoNotCollideNeverPair) {
  int ground = LayerMask::NameToLayer("Ground");
  int yarn = LayerMask::NameToLayer("Yarn");
  Project::Settings().SetLayersCollide(ground, yarn, false);
  GameObject* a = MakeBox("A", {0, 0, 0}, Body::Static, true);
  a->layer = ground;
  GameObject* b = MakeBox("B", {0, 0.5f, 0}, Body::Dynamic);
  b->layer = yarn;
  auto* ra = a->AddComponent<Recorder>();
  Steps(rt(), 3);
  EXPECT_TRUE(ra->log.empty());
  // Moving B to a layer that collides takes effect at the next step.
  b->layer = 0;
  Steps(rt(), 2);
  // The log was empty before the change, so this single Enter belongs to the new layer.
  EXPECT_EQ(ra->Count("TriggerEnter:B"), 1);
}

// The ball has radius 0.5 and the zone reaches from -1 to 1, so they touch while the ball's centre
// is between -1.5 and 1.5. At 5 u/s from -3 that is from 0.3 s to 0.9 s, or about steps 15 to 45
// of 60.
TEST_F(ContactsTest, EnterOnceStayEveryStepThenExit) {
  GameObject* trigger = MakeBox("Zone", {0, 0, 0}, Body::Static, true, Vector3(2.0f));
  GameObject* ball = physics_test::MakeSphere("Ball", {-3, 0, 0}, Body::Dynamic);
  auto* zone = trigger->AddComponent<Recorder>();
  ball->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
  Steps(rt(), 60);  // 1.2 s: crosses the 2-wide zone, 6 units in all
  EXPECT_EQ(zone->Count("TriggerEnter:Ball"), 1);
  EXPECT_EQ(zone->Count("TriggerExit:Ball"), 1);
  // Inside for about (2 + 1) / 5 s = 0.6 s = 30 steps.
  EXPECT_NEAR(zone->Count("TriggerStay:Ball"), 30, 3);
  // The order: enter, stays, exit.
  EXPECT_EQ(zone->log.front(), "TriggerEnter:Ball");
  EXPECT_EQ(zone->log.back(), "TriggerExit:Ball");
}

// The runner has no velocity of its own and is moved only through its parent's transform; physics
// must still follow it.
TEST_F(ContactsTest, KinematicBodyCarriedByMovingParentEntersStaticTrigger) {
  struct Mover : Behaviour {
    void Update() override {
      // At 60 frames a second this is 0.05 units a frame.
      GetTransform()->Translate({3.0f * Runtime::Get().Time().deltaTime, 0, 0}, Space::World);
    }
  };
  GameObject* carrier = GameObject::Create("Carrier");
  carrier->AddComponent<Mover>();
  GameObject* runner = MakeBox("Runner", {0, 0, 0}, Body::Kinematic);
  runner->GetTransform()->SetParent(carrier->GetTransform());
  GameObject* gate = MakeBox("Gate", {4, 0, 0}, Body::Static, true);
  auto* heard = gate->AddComponent<Recorder>();
  auto* runnerHeard = runner->AddComponent<Recorder>();
  rt().RunFrames(50);  // 3 u/s for 5/6 s: the runner's front face at 3.0, the gate's at 3.5
  EXPECT_EQ(heard->CountPrefix("TriggerEnter"), 0);
  // After 90 frames the runner's centre is at 4.5. It first touched the gate at 3.0, around frame
  // 60, and clears it at 5.0, around frame 100.
  rt().RunFrames(40);
  EXPECT_EQ(heard->Count("TriggerEnter:Runner"), 1);
  EXPECT_EQ(runnerHeard->Count("TriggerEnter:Gate"), 1);
  // After 150 frames the centre is at 7.5 and the back face at 7.0, well past the gate's far face
  // at 4.5.
  rt().RunFrames(60);
  EXPECT_EQ(heard->Count("TriggerExit:Runner"), 1);
}

TEST_F(ContactsTest, CollisionReportsContactsAndRelativeVelocity) {
  Physics::SetGravity({0, -26.9f, 0});
  // One unit thick and centred at -0.5, so its top lies at y = 0.
  GameObject* ground = MakeBox("Ground", {0, -0.5f, 0}, Body::Static, false, {20, 1, 20});
  GameObject* ball = physics_test::MakeSphere("Ball", {0, 3, 0}, Body::Dynamic);
  auto* heard = ball->AddComponent<Recorder>();
  auto* groundHeard = ground->AddComponent<Recorder>();
  // Stops as soon as the Enter is heard, so the data below is that of the impact. The fall takes
  // about 0.43 s, some 22 steps of 0.02 s.
  rt().RunUntil([&] { return heard->Count("CollisionEnter:Ground") > 0; }, 200, 0.02f);
  // An assertion, not an expectation, because the next line indexes the first entry.
  ASSERT_EQ(heard->collisions.size(), 1u);
  const Collision& c = heard->collisions[0];
  EXPECT_EQ(c.collider, ground->GetComponent<Collider>());
  // The ground is static and has no Rigidbody to report.
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_GT(c.ContactCount(), 0);
  // The normal points from the ground towards the ball.
  physics_test::ExpectNear(c.GetContact(0).normal, {0, 1, 0}, 1e-3f);
  // Found a step into the ground at 11 u/s, the contact may lie a little below its top.
  EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.15f);
  // Falling 2.5 units under 26.9: about 11.6 u/s downwards, so the ground rises towards it.
  EXPECT_GT(c.relativeVelocity.y, 10.0f);
  ASSERT_EQ(groundHeard->collisions.size(), 1u);
  // The ground gets the same contact from its own side: normal and relative velocity change sign,
  // and the rigidbody is now the ball's.
  physics_test::ExpectNear(groundHeard->collisions[0].GetContact(0).normal, {0, -1, 0}, 1e-3f);
  EXPECT_LT(groundHeard->collisions[0].relativeVelocity.y, -10.0f);
  EXPECT_EQ(groundHeard->collisions[0].rigidbody, ball->GetComponent<Rigidbody>());
}

// However the ball stops being a partner, the zone must hear exactly one exit and no second Enter.
TEST_F(ContactsTest, ExitFiresWhenAColliderLeaves) {
  enum class Leave { Disable, Destroy, DestroyImmediate, Deactivate, RemoveBody };
  for (Leave how :
       {Leave::Disable, Leave::Destroy, Leave::DestroyImmediate, Leave::Deactivate, Leave::RemoveBody}) {
    SCOPED_TRACE(static_cast<int>(how));
    GameObject* zone = MakeBox("Zone", {0, 0, 0}, Body::Static, true, Vector3(2.0f));
    GameObject* ball = physics_test::MakeSphere("Ball", {0, 0, 0}, Body::Kinematic);
    auto* zoneHeard = zone->AddComponent<Recorder>();
    // Held through Ref because some cases destroy the ball; the Ref then tests false, which the
    // clean-up below relies on.
    Ref<Recorder> ballHeard(ball->AddComponent<Recorder>());
    Ref<GameObject> ballRef(ball);
    Steps(rt(), 2);
    ASSERT_EQ(zoneHeard->Count("TriggerEnter:Ball"), 1);
    switch (how) {
      case Leave::Disable:
        ball->GetComponent<Collider>()->SetEnabled(false);
        break;
      case Leave::Destroy:
        // Takes effect at the end of the frame, unlike DestroyImmediate below; both must give the
        // exit within two steps.
        Destroy(ball);
        break;
      case Leave::DestroyImmediate:
        DestroyImmediate(ball);
        break;
      case Leave::Deactivate:
        ball->SetActive(false);
        break;
      case Leave::RemoveBody:
        // Without a body neither side can hold a trigger pair.
        DestroyImmediate(ball->GetComponent<Rigidbody>());
        break;
    }
    Steps(rt(), 2);
    EXPECT_EQ(zoneHeard->Count("TriggerExit:Ball"), 1);
    EXPECT_EQ(zoneHeard->Count("TriggerEnter:Ball"), 1);
    if (how == Leave::Disable) {
      // Its object stays active, so the ball's own behaviours hear the exit too.
      EXPECT_EQ(ballHeard->Count("TriggerExit:Zone"), 1);
      // Enabling it again inside the zone starts a new contact, so the Enter count goes from 1 to
      // 2.
      ball->GetComponent<Collider>()->SetEnabled(true);
      Steps(rt(), 1);
      EXPECT_EQ(zoneHeard->Count("TriggerEnter:Ball"), 2);
    }
    if (how == Leave::Deactivate) {
      // An inactive object gets no hooks, not even the exit its own deactivation caused.
      EXPECT_EQ(ballHeard->CountPrefix("TriggerExit"), 0);
    }
    DestroyImmediate(zone);
    if (ballRef) DestroyImmediate(ballRef.Get());
    rt().CollectGarbage();
  }
  EXPECT_EQ(Physics::World().ContactPairCount(), 0);
  EXPECT_EQ(Physics::World().CollisionObjectCount(), 0);
}

// Removes one side of a pair from inside a hook, while other pairs are still waiting for theirs.
// The world must come through and end up empty.
TEST_F(ContactsTest, HooksMayDestroyOrDeactivateEitherSide) {
  // Each reaction runs inside the first hook it hears.
  enum class Reaction {
    DestroyOther,
    DestroyImmediateOther,
    DestroyImmediateSelf,
    DeactivateSelf,
    DeactivateOther
  };
  // Carries out its reaction once. The reaction has no default, so it must be set before the first
  // step.
  struct Reactor : Behaviour {
    Reaction reaction;
    int heard = 0;
    void React(Collider& other) {
      // Counted before reacting, so a hook that arrives during or after the reaction does nothing
      // more. The reaction is also the last thing done: no member is read after the object may
      // have destroyed itself.
      if (heard++) return;
      switch (reaction) {
        case Reaction::DestroyOther:
          Destroy(other.GetGameObject());
          break;
        case Reaction::DestroyImmediateOther:
          DestroyImmediate(other.GetGameObject());
          break;
        case Reaction::DestroyImmediateSelf:
          DestroyImmediate(GetGameObject());
          break;
        case Reaction::DeactivateSelf:
          GetGameObject()->SetActive(false);
          break;
        case Reaction::DeactivateOther:
          other.GetGameObject()->SetActive(false);
          break;
      }
    }
    void OnTriggerEnter(Collider& other) override { React(other); }
    void OnCollisionEnter(const Collision& c) override { React(*c.collider); }
  };
  for (bool trigger : {true, false}) {
    for (Reaction r : {Reaction::DestroyOther, Reaction::DestroyImmediateOther,
                       Reaction::DestroyImmediateSelf, Reaction::DeactivateSelf, Reaction::DeactivateOther}) {
      SCOPED_TRACE(std::to_string(trigger) + " " + std::to_string(static_cast<int>(r)));
      // Several bodies in the zone at once, so hooks run after the reaction too.
      Ref<GameObject> zone(MakeBox("Zone", {0, 0, 0}, Body::Static, trigger, Vector3(3.0f)));
      zone->AddComponent<Reactor>()->reaction = r;
      std::vector<Ref<GameObject>> balls;
      for (int i = 0; i < 3; ++i) {
        // Centres at x = -1, 0 and 1 and y = 1.6 with radius 0.5: each ball reaches down to 1.1,
        // which is 0.4 below the zone's top at 1.5.
        GameObject* ball =
            physics_test::MakeSphere("Ball" + std::to_string(i), {i - 1.0f, 1.6f, 0}, Body::Dynamic);
        // A second listener on the same object, beside the one that may remove it.
        ball->AddComponent<Recorder>();
        ball->AddComponent<Reactor>()->reaction = r;
        balls.emplace_back(ball);
      }
      Steps(rt(), 5);
      // Which objects survive depends on the reaction, so each Ref is tested before its object is
      // destroyed.
      for (auto& b : balls)
        if (b) DestroyImmediate(b.Get());
      if (zone) DestroyImmediate(zone.Get());
      rt().CollectGarbage();
      EXPECT_EQ(Physics::World().CollisionObjectCount(), 0);
      EXPECT_EQ(Physics::World().ContactPairCount(), 0);
    }
  }
}

// The collider sits on a child without a Rigidbody. Only the child reaches the zone, yet the
// parent that owns the body hears it too.
TEST_F(ContactsTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
  GameObject* body = GameObject::Create("Body");
  // Kinematic, because a static collider would not pair with the static trigger.
  body->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* bodyHeard = body->AddComponent<Recorder>();
  GameObject* part = GameObject::Create("Part");
  part->GetTransform()->SetParent(body->GetTransform());
  part->GetTransform()->SetLocalPosition({2, 0, 0});
  part->AddComponent<BoxCollider>();
  auto* partHeard = part->AddComponent<Recorder>();
  GameObject* zone = MakeBox("Zone", {2, 0, 0}, Body::Static, true);
  Steps(rt(), 2);
  EXPECT_EQ(partHeard->Count("TriggerEnter:Zone"), 1);
  EXPECT_EQ(bodyHeard->Count("TriggerEnter:Zone"), 1);
  EXPECT_EQ(part->GetComponent<Collider>()->AttachedRigidbody(), body->GetComponent<Rigidbody>());
  (void)zone;
}

// Disabling the behaviour leaves its object active and its collider in the world, unlike
// deactivating the object, which silences it.
TEST_F(ContactsTest, DisabledBehavioursStillHearHooksSoTheyCanWakeUp) {
  GameObject* zone = MakeBox("Zone", {0, 0, 0}, Body::Static, true);
  auto* heard = zone->AddComponent<Recorder>();
  heard->SetEnabled(false);
  MakeBox("Visitor", {0, 0.5f, 0}, Body::Kinematic);
  Steps(rt(), 2);
  EXPECT_EQ(heard->Count("TriggerEnter:Visitor"), 1);
}

TEST_F(ContactsTest, TriggerOnABodyOutlivesItsBody) {
  // A pickup: a kinematic body carrying a trigger, whose body is taken away at run time.
  GameObject* pickup = MakeBox("Pickup", {0, 0, 0}, Body::Kinematic, true);
  auto* heard = pickup->AddComponent<Recorder>();
  MakeBox("Runner", {0, 0.8f, 0}, Body::Kinematic);
  Steps(rt(), 2);
  ASSERT_EQ(heard->Count("TriggerEnter:Runner"), 1);
  // Afterwards the pickup is a static trigger against a kinematic runner, a pairing that still
  // fires.
  Destroy(pickup->GetComponent<Rigidbody>());
  Steps(rt(), 3);  // freed at the end of the first frame; the trigger is still there after
  EXPECT_EQ(pickup->GetComponent<Collider>()->AttachedRigidbody(), nullptr);
  // The runner still has a body, so the pair holds.
  EXPECT_EQ(heard->Count("TriggerExit:Runner"), 0);
  EXPECT_GE(heard->Count("TriggerStay:Runner"), 3);
}
