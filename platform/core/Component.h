#pragma once
// Components and behaviours: the units of game code attached to game objects, with the lifecycle
// hooks the frame loop calls.

#include <functional>
#include <string>
#include <typeinfo>

#include "platform/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Routine;
class RoutineHandle;

class Component : public Object {
 public:
  ~Component() override;

  GameObject* GetGameObject() const { return gameObject_; }
  Transform* GetTransform() const;
  const std::string& Name() const;
  const std::string& Tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // The registered type name (the one scene files use), or the C++ name when unregistered.
  virtual std::string TypeName() const;

 protected:
  friend class GameObject;
  friend class Runtime;

  // Lifecycle hooks; see the frame order in platform/core/Runtime.h.
  virtual void Awake() {}
  virtual void OnDestroy() {}

 private:
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool destroyed_ = false;
};

// A component that can be switched on and off and receives the per-frame hooks.
class Behaviour : public Component {
 public:
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Routines: started at once, running until their first wait. They stop when the object is
  // deactivated or destroyed (not when only this behaviour is disabled).
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  // Invoke-by-name (delayed, scaled time), as scene data and older code call methods.
  void Invoke(const std::string& method, float delay);
  void CancelInvoke();

 protected:
  friend class GameObject;
  friend class Runtime;

  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}

 public:
  // Contact and application hooks, called by the physics module and the application.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationQuit() {}

 private:
  bool enabled_ = true;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable is owed
  size_t runtimeSlot_ = 0;     // its index in the runtime's creation-order list
  bool started_ = false;
  bool startQueued_ = false;
};

}  // namespace engine
