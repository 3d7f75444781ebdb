#pragma once
// A game object: a name, tag, layer, active flag, a transform and an ordered list of components.
// Objects are owned by the runtime; hold them through `Ref<GameObject>` when they may go away.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  // Creates an active object at the root of the active scene (or of `scene`).
  static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
  // Finds an active object by name anywhere in the loaded scenes (slow; for tools and tests).
  static GameObject* Find(std::string_view name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* GetTransform() const { return transform_; }
  Scene* GetScene() const { return scene_; }
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_base_of_v<Transform, T>) {
      return static_cast<T*>(ReplaceTransform(std::make_unique<T>(std::forward<A>(args)...)));
    } else {
      return static_cast<T*>(Attach(std::make_unique<T>(std::forward<A>(args)...)));
    }
  }
  // Adds a component built elsewhere (the data loader's registry).
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->IsAlive() && !c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (c->IsAlive() && !c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_->ChildCount(); ++i)
      if (auto* t = transform_->GetChild(i)->GetGameObject()->GetComponentInChildren<T>(includeInactive))
        return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g;
         g = g->transform_->Parent() ? g->transform_->Parent()->GetGameObject() : nullptr)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Moves the object and its children to `scene` (kept by the scene manager).
  void SetSceneRecursive(Scene* scene);

 private:
  friend class Runtime;
  friend class Transform;
  friend class Component;
  GameObject(std::string name, Scene* scene);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (int i = 0; i < transform_->ChildCount(); ++i)
      transform_->GetChild(i)->GetGameObject()->CollectInChildren<T>(out, includeInactive);
  }

  Component* Attach(std::unique_ptr<Component> component);
  Transform* ReplaceTransform(std::unique_ptr<Transform> replacement);
  void UpdateActiveInHierarchy(bool parentActive);

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

// Destruction: `Destroy` takes effect at the end of the frame (or after `delay` seconds of scaled
// time); `DestroyImmediate` at once. Refs to the target read as null from then on.
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

// Builds a deep copy of `original` (its components through the data registry), placed under `parent`.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

}  // namespace engine
