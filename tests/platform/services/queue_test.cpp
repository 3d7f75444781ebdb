/*
 * Checks when callbacks posted to the service queue are delivered: on a later frame, in posting
 * order, and after any delay in frames or real seconds. The callbacks append to a list owned by
 * the fixture, so the list's contents after a given number of frames show both timing and order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

class QueueTest : public testing_support::EngineTest {
 protected:
  ServiceQueue& queue() { return Services::Context().queue; }
  std::vector<std::string> order;
};

TEST_F(QueueTest, CallbacksArriveOnALaterFrameInTheOrderPosted) {
  queue().Post([this] { order.push_back("a"); });
  queue().Post([this] { order.push_back("b"); });
  EXPECT_TRUE(order.empty());
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

TEST_F(QueueTest, ACallbackPostedWhileDeliveringWaitsForTheNextFrame) {
  queue().Post([this] {
    order.push_back("first");
    // Posted from inside a delivery. A queue that drained until empty would run it at once, and
    // both entries would show after the first frame.
    queue().Post([this] { order.push_back("second"); });
  });
  Frames(1);
  EXPECT_EQ(order, std::vector<std::string>{"first"});
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(QueueTest, ACallbackPostedDuringAnUpdateIsNotDeliveredInThatFrame) {
  struct Poster : Behaviour {
    std::vector<std::string>* order;
    bool posted = false;
    void Update() override {
      // Posts once, so the second frame can add no further entry.
      if (posted) return;
      posted = true;
      // Captures a copy of the pointer, not the component, so the callback does not depend on the
      // poster still existing.
      Services::Context().queue.Post([o = order] { o->push_back("answered"); });
    }
  };
  GameObject::Create("poster")->AddComponent<Poster>()->order = &order;
  Frames(1);
  EXPECT_TRUE(order.empty());
  Frames(1);
  EXPECT_EQ(order, std::vector<std::string>{"answered"});
}

TEST_F(QueueTest, FramesAndRealSecondsDelayDelivery) {
  queue().Post([this] { order.push_back("frames"); }, 3);
  // Both delays must pass: at least one frame and 0.5 s, which is 30 frames at 60 a second.
  queue().Post([this] { order.push_back("seconds"); }, 1, 0.5f);
  Frames(2);
  EXPECT_TRUE(order.empty());
  Frames(1);
  EXPECT_EQ(order, std::vector<std::string>{"frames"});
  Frames(26);  // 29 frames: 0.483 s have passed at the start of the last one
  EXPECT_EQ(order.size(), 1u);
  // Two frames, because the thirtieth lands right on 0.5 s, where float rounding could decide; the
  // next is clearly past it.
  Frames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"frames", "seconds"}));
}

TEST_F(QueueTest, AFailingCallbackIsLoggedAndTheOthersStillRun) {
  LogCapture log;
  // The failing callback goes first, so the entry from the second shows that delivery carried on.
  queue().Post([] { throw std::runtime_error("boom"); });
  queue().Post([this] { order.push_back("after"); });
  Frames(1);
  EXPECT_EQ(order, std::vector<std::string>{"after"});
  EXPECT_EQ(log.Count("a callback failed: boom"), 1);
}

}  // namespace
