/*
 * Builds test objects in one fixed order: create, place, add the body, add the collider, then set
 * its trigger flag and size. MakeBox and MakeSphere go through MakeShape, which calls AddBody, and
 * return the GameObject, from which a test fetches the components. Steps then advances the runtime
 * so that the physics acts on them, while a Recorder on an object keeps the hooks it receives as
 * text for counting.
 */
#pragma once
// Small scene builders for the physics tests: boxes and spheres of a given body kind, and a
// behaviour that records every contact hook it hears.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/TestSupport.h"

namespace physics_test {

// Static means no Rigidbody at all; the other two differ only in the kinematic flag.
enum class Body { Static, Kinematic, Dynamic };

// Records hooks as "TriggerEnter:Other" lines.
struct Recorder : engine::Behaviour {
  std::vector<std::string> log;
  std::vector<engine::Collision> collisions;

  // Matches whole lines, so "TriggerEnter:Ball" does not count "TriggerEnter:Ball2".
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : log) n += l == line;
    return n;
  }
  int CountPrefix(const std::string& prefix) const {
    int n = 0;
    // Searching back from position 0 can match only at the start, so "TriggerEnter:" counts
    // entries whatever the other object is called.
    for (const auto& l : log) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  void OnTriggerEnter(engine::Collider& c) override { log.push_back("TriggerEnter:" + c.Name()); }
  void OnTriggerStay(engine::Collider& c) override { log.push_back("TriggerStay:" + c.Name()); }
  void OnTriggerExit(engine::Collider& c) override { log.push_back("TriggerExit:" + c.Name()); }
  void OnCollisionEnter(const engine::Collision& c) override {
    log.push_back("CollisionEnter:" + c.gameObject->name);
    // Only the enter hook keeps the whole Collision; stay and exit leave just a line in the log.
    collisions.push_back(c);
  }
  void OnCollisionStay(const engine::Collision& c) override {
    log.push_back("CollisionStay:" + c.gameObject->name);
  }
  void OnCollisionExit(const engine::Collision& c) override {
    log.push_back("CollisionExit:" + c.gameObject->name);
  }
};

inline engine::Rigidbody* AddBody(engine::GameObject* g, Body kind) {
  if (kind == Body::Static) return nullptr;
  auto* rb = g->AddComponent<engine::Rigidbody>();
  rb->SetIsKinematic(kind == Body::Kinematic);
  return rb;
}

// Hands back the object through `out` and the typed collider as the result, so callers can set the
// size their shape needs.
template <class Shape>
Shape* MakeShape(engine::GameObject*& out, const std::string& name, const engine::Vector3& position,
                 Body kind, bool trigger) {
  out = engine::GameObject::Create(name);
  out->GetTransform()->SetPosition(position);
  AddBody(out, kind);
  auto* shape = out->AddComponent<Shape>();
  shape->SetIsTrigger(trigger);
  return shape;
}

inline engine::GameObject* MakeBox(const std::string& name, const engine::Vector3& position,
                                   Body kind = Body::Static, bool trigger = false,
                                   const engine::Vector3& size = engine::Vector3(1.0f)) {
  engine::GameObject* g;
  MakeShape<engine::BoxCollider>(g, name, position, kind, trigger)->SetSize(size);
  return g;
}

inline engine::GameObject* MakeSphere(const std::string& name, const engine::Vector3& position,
                                      Body kind = Body::Static, bool trigger = false, float radius = 0.5f) {
  engine::GameObject* g;
  MakeShape<engine::SphereCollider>(g, name, position, kind, trigger)->SetRadius(radius);
  return g;
}

// Runs `n` fixed steps of the physics (one 0.02 s frame each).
inline void Steps(engine::Runtime& rt, int n) {
  rt.RunFrames(n, rt.Time().fixedDeltaTime);
}

// Compares axis by axis, so the points may lie up to about 1.7 times eps apart.
inline void ExpectNear(const engine::Vector3& a, const engine::Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace physics_test
