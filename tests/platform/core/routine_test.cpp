/*
 * Checks when coroutines run, wait and stop, by starting them on a Behaviour and stepping frames
 * by hand. Starting a routine runs it up to its first wait; after that it moves only inside
 * Frames, so the tests compare counters, flags or ordered logs between steps. Routines report
 * through pointers to the test's locals, which must outlive the last resume.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {
class RoutineTest : public testing_support::EngineTest {
 protected:
  Behaviour* Host() { return GameObject::Create("host")->AddComponent<Behaviour>(); }
};

// Never returns, so the count shows whether it is still being resumed: one for the start plus one
// per frame it lives through.
Routine Counter(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame();
  }
}
}  // namespace

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWait) {
  int n = 0;
  Host()->StartCoroutine(Counter(&n));
  EXPECT_EQ(n, 1);
  Frames(3);
  EXPECT_EQ(n, 4);
}

TEST_F(RoutineTest, ZeroSecondWaitResumesOnALaterFrame) {
  bool resumed = false;
  // The flag is a parameter because parameters are copied into the coroutine frame, while a
  // capture would live in the closure, a temporary gone before the routine resumes.
  Host()->StartCoroutine([](bool* r) -> Routine {
    co_await WaitForSeconds(0.0f);
    *r = true;
  }(&resumed));
  EXPECT_FALSE(resumed);
  Frames(1);
  EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, ScaledWaitsStopAtTimeScaleZeroButRealtimeWaitsDoNot) {
  bool scaled = false, real = false;
  Behaviour* h = Host();
  h->StartCoroutine([](bool* r) -> Routine {
    co_await WaitForSeconds(0.5f);
    *r = true;
  }(&scaled));
  h->StartCoroutine([](bool* r) -> Routine {
    co_await WaitForSecondsRealtime(0.5f);
    *r = true;
  }(&real));
  Time::SetTimeScale(0.0f);
  Frames(60);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
  Time::SetTimeScale(1.0f);
  // The 60 stopped frames did not count towards the scaled wait: 29 frames at normal scale are
  // still too few and 31 are enough.
  Frames(29);
  EXPECT_FALSE(scaled);
  Frames(2);
  EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, DeactivationStopsButDisablingTheBehaviourDoesNot) {
  int n = 0, m = 0;
  Behaviour* a = Host();
  a->StartCoroutine(Counter(&n));
  a->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(n, 3) << "a disabled behaviour's routines keep running";
  Behaviour* b = Host();
  b->StartCoroutine(Counter(&m));
  b->GetGameObject()->SetActive(false);
  Frames(2);
  b->GetGameObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(m, 1) << "deactivation stops a routine for good";
  int atDestroy = n;
  DestroyImmediate(a->GetGameObject());
  Frames(2);
  EXPECT_EQ(n, atDestroy);
}

TEST_F(RoutineTest, NestedRoutinesResumeTheirCallerWhenDone) {
  std::vector<int> order;
  auto inner = [](std::vector<int>* o) -> Routine {
    o->push_back(2);
    co_await NextFrame();
    o->push_back(3);
  };
  // A capture works here because outer is a named local, so its copy of inner still exists when
  // the routine resumes and calls it again.
  auto outer = [inner](std::vector<int>* o) -> Routine {
    o->push_back(1);
    co_await inner(o);
    o->push_back(4);
    co_await inner(o);
    o->push_back(5);
  };
  RoutineHandle h = Host()->StartCoroutine(outer(&order));
  EXPECT_TRUE(h.IsRunning());
  Frames(3);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 2, 3, 5}));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, StopCoroutineAndStopAll) {
  int n = 0, m = 0;
  Behaviour* h = Host();
  RoutineHandle first = h->StartCoroutine(Counter(&n));
  h->StartCoroutine(Counter(&m));
  h->StopCoroutine(first);
  Frames(2);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(m, 3);
  h->StopAllCoroutines();
  Frames(2);
  EXPECT_EQ(m, 3);
}

TEST_F(RoutineTest, UntilWhileEndOfFrameAndFixedUpdate) {
  bool flag = false;
  std::vector<std::string> log;
  Behaviour* h = Host();
  h->StartCoroutine([](bool* f, std::vector<std::string>* l) -> Routine {
    co_await WaitUntil([f] { return *f; });
    l->push_back("until");
    co_await WaitWhile([f] { return *f; });
    l->push_back("while");
  }(&flag, &log));
  h->StartCoroutine([](std::vector<std::string>* l) -> Routine {
    co_await WaitForEndOfFrame();
    l->push_back("end");
    co_await WaitForFixedUpdate();
    l->push_back("fixed");
  }(&log));
  rt().AddHook(Phase::Physics, [&] { log.push_back("physics"); });
  Frames(1, 0.01f);  // no fixed step in this frame
  EXPECT_EQ(log, (std::vector<std::string>{"end"}));
  flag = true;
  Frames(1, 0.01f);  // the second half step completes one fixed step
  // Physics hooks run before the fixed-update wait resumes, and the WaitUntil condition is polled
  // after both.
  EXPECT_EQ(log, (std::vector<std::string>{"end", "physics", "fixed", "until"}));
  flag = false;
  Frames(1, 0.01f);
  EXPECT_EQ(log.back(), "while");
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObjectStopsSafely) {
  int after = 0;
  Behaviour* h = Host();
  h->StartCoroutine([](Behaviour* self, int* a) -> Routine {
    co_await NextFrame();
    DestroyImmediate(self->GetGameObject());
    // Code after the destroy still runs up to the next wait, so the count stops at 1. It touches
    // only a, since self is gone by now.
    ++*a;
    co_await NextFrame();
    ++*a;
  }(h, &after));
  Frames(3);
  EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  int n = 0;
  Behaviour* h = Host();
  h->GetGameObject()->SetActive(false);
  LogCapture capture;
  // Counter is called to build the argument, so a count of 0 also shows that making a Routine does
  // not run its body.
  RoutineHandle r = h->StartCoroutine(Counter(&n));
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(n, 0);
  EXPECT_EQ(capture.Count("inactive"), 1);
}
