/*
 * Runs the life cycle of objects and their components. Adding a component to an active object, or
 * switching an object on, leads to Awake once, then OnEnable, then a queued start; switching off
 * leads to OnDisable and stops the object's routines. Activation flows from parent to children,
 * each object caching its result in activeInHierarchy_. Callbacks may destroy or toggle objects,
 * so flags are set before a call and state is tested again after it. Creation, start queueing and
 * destruction go through the runtime.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/RuntimeInternal.h"
#include "platform/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), scene_(scene) {
  auto t = std::make_unique<Transform>();
  // The transform takes slot 0, which ReplaceTransform relies on, and counts as awoken so
  // activation never calls its Awake.
  transform_ = t.get();
  t->gameObject_ = this;
  t->awoken_ = true;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  MarkDead();
  for (auto& c : components_) c->MarkDead();
}

GameObject* GameObject::Create(std::string name, Scene* scene) {
  return RuntimeInternal::NewObject(Runtime::Get(), std::move(name), scene);
}

GameObject* GameObject::Find(std::string_view name) {
  for (const auto& scene : Runtime::Get().Scenes()) {
    // Pushing in reverse makes the stack pop in sibling order, depth first: roots A and B, with C
    // under A, are visited A, C, B.
    std::vector<Transform*> stack(scene->Roots().rbegin(), scene->Roots().rend());
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      GameObject* g = t->GetGameObject();
      if (g->ActiveInHierarchy() && g->name == name) return g;
      for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it) stack.push_back(*it);
    }
  }
  return nullptr;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (auto* t = dynamic_cast<Transform*>(component.get())) {
    // Ownership moves to the new pointer; without the release both would delete the transform.
    component.release();
    return ReplaceTransform(std::unique_ptr<Transform>(t));
  }
  return Attach(std::move(component));
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  Runtime& rt = Runtime::Get();
  RuntimeInternal::RegisterComponent(rt, c);
  // On an inactive object Awake waits until UpdateActiveInHierarchy first switches it on.
  if (activeInHierarchy_ && !destroyed_) {
    c->awoken_ = true;
    c->Awake();
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->IsAlive() && b->enabled_ && activeInHierarchy_) {
      b->enableCalled_ = true;
      b->OnEnable();
      if (b->IsAlive()) RuntimeInternal::QueueStart(rt, b);
    }
  }
  return c;
}

Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
  Transform* old = transform_;
  Transform* t = replacement.get();
  t->gameObject_ = this;
  t->awoken_ = true;
  // Must come before the assignment to components_[0], which frees the old transform.
  t->AdoptFrom(*old);
  components_[0] = std::move(replacement);
  transform_ = t;
  return t;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  Transform* parent = transform_->Parent();
  // A root counts as having an active parent. Under an inactive parent only activeSelf_ changes.
  UpdateActiveInHierarchy(parent ? parent->GetGameObject()->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // An unchanged result ends the walk, since the children depend on this object only through it.
  if (now == activeInHierarchy_ || destroyed_) return;
  activeInHierarchy_ = now;
  Runtime& rt = Runtime::Get();
  if (now) {
    // Indexed because a callback may add components and reallocate the vector.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
      Component* c = components_[i].get();
      if (!c->IsAlive()) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (auto* b = dynamic_cast<Behaviour*>(c);
          b && b->IsAlive() && b->enabled_ && !b->enableCalled_ && activeInHierarchy_) {
        b->enableCalled_ = true;
        b->OnEnable();
        if (!b->started_ && b->IsAlive()) RuntimeInternal::QueueStart(rt, b);
      }
    }
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(components_[i].get());
      // Only a behaviour that had OnEnable gets OnDisable, and clearing the flag first keeps a
      // nested switch from calling it twice.
      if (b && b->IsAlive() && b->enableCalled_) {
        b->enableCalled_ = false;
        b->OnDisable();
      }
    }
    RuntimeInternal::StopRoutinesOf(rt, this);
  }
  // If a callback flipped the state again, that nested call has already updated the children.
  if (!IsAlive() || activeInHierarchy_ != now) return;
  // A copy, since callbacks may change the live child list during the loop.
  std::vector<Transform*> children = transform_->Children();
  Ref<GameObject> self(this);
  for (Transform* child : children) {
    if (!self) return;
    Ref<Transform> guard(child);
    if (guard) child->GetGameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
  }
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (Transform* child : transform_->Children()) child->GetGameObject()->SetSceneRecursive(scene);
}

void Destroy(GameObject* object, float delay) {
  if (object) RuntimeInternal::ScheduleDestroy(Runtime::Get(), object, delay);
}
void Destroy(Component* component, float delay) {
  if (component) RuntimeInternal::ScheduleDestroy(Runtime::Get(), component, delay);
}
void DestroyImmediate(GameObject* object) {
  if (object) RuntimeInternal::DestroyNow(Runtime::Get(), object);
}
void DestroyImmediate(Component* component) {
  if (component) RuntimeInternal::DestroyNow(Runtime::Get(), component);
}

}  // namespace engine
