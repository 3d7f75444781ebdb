#pragma once
// The runtime's side of the object model, for the engine's own .cpp files only: GameObject,
// Component and the routines register, start, destroy and schedule through here. Game code uses
// the public verbs (GameObject::Create, Object::Destroy, Behaviour::StartCoroutine, ...) instead.

#include <memory>
#include <string>

#include "platform/core/Routine.h"
#include "platform/core/Runtime.h"

namespace engine {

// The state of one top-level routine.
struct RoutineState {
  Ref<Behaviour> owner;
  const GameObject* ownerObject = nullptr;
  Routine::Handle top;
  std::coroutine_handle<> leaf;  // the innermost routine waiting
  WaitRequest wait;
  float startTime = 0.0f;
  int startFrame = 0;
  int startPhase = 0;
  int64_t fixedStepAtWait = 0;
  bool running = false;
  bool stopped = false;
  bool finished = false;
  ~RoutineState();
};

class RuntimeInternal {
 public:
  static GameObject* NewObject(Runtime& rt, std::string name, Scene* scene) {
    return rt.NewObject(std::move(name), scene);
  }
  static void RegisterComponent(Runtime& rt, Component* c) { rt.RegisterComponent(c); }
  // Start() runs before the next Update, in the order queued.
  static void QueueStart(Runtime& rt, Behaviour* b) { rt.QueueStart(b); }
  static void ScheduleDestroy(Runtime& rt, GameObject* g, float delay) { rt.ScheduleDestroy(g, delay); }
  static void ScheduleDestroy(Runtime& rt, Component* c, float delay) { rt.ScheduleDestroy(c, delay); }
  static void DestroyNow(Runtime& rt, GameObject* g) { rt.DestroyNow(g); }
  static void DestroyNow(Runtime& rt, Component* c) { rt.DestroyNow(c); }
  static RoutineHandle StartRoutine(Runtime& rt, Behaviour* owner, Routine routine) {
    return rt.StartRoutine(owner, std::move(routine));
  }
  static void StopRoutinesOf(Runtime& rt, const Behaviour* owner) { rt.StopRoutinesOf(owner); }
  static void StopRoutinesOf(Runtime& rt, const GameObject* owner) { rt.StopRoutinesOf(owner); }
  static void StopRoutine(Runtime& rt, const std::shared_ptr<RoutineState>& state) { rt.StopRoutine(state); }
  static void ScheduleInvoke(Runtime& rt, Behaviour* owner, std::string method, float delay) {
    rt.ScheduleInvoke(owner, std::move(method), delay);
  }
  static void CancelInvokes(Runtime& rt, const Behaviour* owner) { rt.CancelInvokes(owner); }
  // The frame phase running now, as the routines record it when they wait.
  static int CurrentPhase(const Runtime& rt) { return rt.CurrentPhase(); }
};

}  // namespace engine
