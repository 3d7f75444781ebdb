#pragma once
// A generic singleton base for engine components:
//
//   class AutoQualityChooser : public engine::Singleton<AutoQualityChooser> { ... };
//   int level = AutoQualityChooser::Instance().currentQualityLevel;
//
// The first instance to wake is kept; a later one removes itself. Instance() makes a persistent
// object carrying the component when none exists. The instance is a weak reference, so it reads
// as missing once its object is destroyed (a new runtime starts without one).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

namespace engine {

template <class T>
class Singleton : public Behaviour {
 public:
  static T& Instance() {
    if (T* existing = Existing()) return *existing;
    const ComponentType* type = ComponentRegistry::Get().Find(std::type_index(typeid(T)));
    GameObject* holder = GameObject::Create(type ? type->name : std::string("Singleton"));
    SceneManager::DontDestroyOnLoad(holder);
    T* made = holder->AddComponent<T>();
    instance_.Reset(made);
    return *made;
  }
  // The instance, or null when there is none.
  static T* Existing() { return instance_.Get(); }

 protected:
  // A component that overrides Awake calls this first and stops when it returns false.
  bool ClaimInstance() {
    T* self = static_cast<T*>(this);
    if (T* other = instance_.Get(); other && other != self) {
      Destroy(this);
      return false;
    }
    instance_.Reset(self);
    return true;
  }
  void Awake() override { ClaimInstance(); }

 private:
  static inline Ref<T> instance_;
};

}  // namespace engine
