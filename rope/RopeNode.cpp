/*
 * Lowers a rope node frame by frame in a coroutine until it rests just above groundLevel, having
 * its emitter rebuild the rope after each move. GroundRoutine starts or restarts that fall.
 */
#include "rope/RopeNode.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "rope/StringEmitter.h"

using namespace engine;

namespace game {

void RopeNode::GroundRoutine(StringEmitter* emitter) {
  myEmitter.Reset(emitter);
  offset = Runtime::Get().GetRandom().Range(0.0f, 0.1f);
  // A node taken over while it still falls starts its fall again.
  StopCoroutine(fall_);
  if (GetGameObject()->ActiveInHierarchy()) fall_ = StartCoroutine(GroundMe());
}

void RopeNode::RebuildEmitter() {
  if (myEmitter) myEmitter->RebuildRopeEffect();
}

Routine RopeNode::GroundMe() {
  co_await NextFrame();
  RebuildEmitter();
  for (;;) {
    Transform* t = GetTransform();
    Vector3 p = t->Position();
    // The random offset varies the resting height: with groundLevel 0 and offset 0.05 a node falls
    // while above 0.25, stays put at 0.22, and is lifted to 0.2 if it overshot to 0.1.
    if (p.y > groundLevel + 0.2f + offset) {
      float step = Time::FixedDeltaTime();
      float k = step * 2.9f * 1.1f;
      t->Translate(Vec3::down + force * k, Space::Self);
      // The steep gain makes the sine nearly a square wave, so the sideways push below flips
      // between -0.25 and +0.25.
      float v = Mathf::Clamp01(std::sin(Time::Time() * 3.14159265f * 22.0f) * 22.5f + 0.5f);
      force = force + (Vec3::zero - force) * Mathf::Clamp01(2.0f * step) + right * (-0.25f + 0.5f * v);
      RebuildEmitter();
      co_await NextFrame();
      continue;
    }
    if (p.y < groundLevel + 0.2f) {
      t->SetPosition(Vector3(p.x, groundLevel + 0.2f, p.z));
      RebuildEmitter();
    }
    co_return;
  }
}

void RopeNode::Describe(engine::Fields<RopeNode>& f) {
  f.Field("groundLevel", &RopeNode::groundLevel);
}

}  // namespace game
