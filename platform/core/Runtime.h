#pragma once
// The engine runtime: owns every game object, runs the frame loop and the routines, and lets the
// engine modules (physics, tweens, animation, UI, rendering) hook into their place in the frame.
//
// One frame, in order (a headless run does exactly the same without drawing):
//   1. Input            hooks of Phase::Input
//   2. time advance     deltaTime = min(dt, maximumDeltaTime) * timeScale
//   3. pending Start()s
//   4. fixed steps, while the accumulator holds one (fixedDeltaTime, 0.02 by default):
//        FixedUpdate()s -> Phase::FixedTweens -> Phase::FixedAnimators -> Phase::Physics (transforms
//        to bodies, simulate, bodies to transforms, contact hooks) -> WaitForFixedUpdate resumes
//   5. Update()s
//   6. routines (next frame, seconds, until, async loads)
//   7. Phase::Tweens (tweens and delayed calls)
//   8. Phase::Animators (and their events)
//   9. LateUpdate()s, then Phase::LateTweens
//  10. Phase::Layout (UI), then Phase::Render
//  11. end-of-frame routines, Phase::EndOfFrame, then deferred destroys
// Components run in creation order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Component;
class Behaviour;
class Scene;

enum class Phase {
  Input,
  FixedTweens,
  FixedAnimators,
  Physics,
  Tweens,
  Animators,
  LateTweens,
  Layout,
  Render,
  EndOfFrame,
};

struct TimeState {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float time = 0.0f;
  float unscaledTime = 0.0f;
  float fixedTime = 0.0f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;
  int frameCount = 0;
  bool inFixedStep = false;
  float frameDeltaTime = 0.0f;  // deltaTime of the frame, restored after the fixed steps
  double accumulator = 0.0;
};

class Runtime {
 public:
  // Creating a runtime makes it the current one; destroying it destroys every object it owns.
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* Current();
  static Runtime& Get();

  // Runs one frame of `dt` seconds of real time.
  void Frame(float dt);
  void RunFrames(int count, float dt = 1.0f / 60.0f);
  // Runs frames until `done` holds (true) or `maxFrames` ran (false).
  bool RunUntil(const std::function<bool()>& done, int maxFrames, float dt = 1.0f / 60.0f);

  TimeState& Time() { return time_; }
  Random& GetRandom() { return random_; }

  // Engine modules hook into the frame. Lower `order` runs first within a phase.
  int AddHook(Phase phase, std::function<void()> fn, int order = 0);
  void RemoveHook(int id);

  // Per-runtime services of engine modules (the physics world, the tween manager, ...), created on
  // first use and destroyed with the runtime, after every object.
  template <class T>
  T& Service() {
    for (auto& s : services_)
      if (auto* t = dynamic_cast<ServiceBox<T>*>(s.get())) return t->value;
    auto box = std::make_unique<ServiceBox<T>>();
    T& ref = box->value;
    services_.push_back(std::move(box));
    return ref;
  }
  template <class T>
  T* FindService() {
    for (auto& s : services_)
      if (auto* t = dynamic_cast<ServiceBox<T>*>(s.get())) return &t->value;
    return nullptr;
  }

  // Scenes. The runtime always has an active scene (an empty "Untitled" one at first).
  Scene* ActiveScene() const { return activeScene_; }
  void SetActiveScene(Scene* scene);
  Scene* CreateScene(std::string name, int buildIndex = -1);
  void UnloadScene(Scene* scene);
  Scene* DontDestroyOnLoadScene();
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }

  // Application pause and quit: calls OnApplicationPause / OnApplicationQuit on every behaviour
  // and runs the quit hooks (the preference store saves there).
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();
  int AddQuitHook(std::function<void()> fn);
  bool quitRequested = false;

  // Fixed steps run so far (physics, fixed tweens and fixed animators step once in each).
  int64_t FixedStepCount() const { return fixedStepCount_; }
  // Frees destroyed objects. The frame loop calls it at the end of each frame; outside a frame a
  // caller that destroyed objects may call it to free them at once.
  void CollectGarbage();

 private:
  // What GameObject, Component and routines ask of the runtime; the engine reaches these through
  // RuntimeInternal (platform/core/RuntimeInternal.h).
  friend class RuntimeInternal;
  GameObject* NewObject(std::string name, Scene* scene);
  void RegisterComponent(Component* c);
  void QueueStart(Behaviour* b);
  void ScheduleDestroy(GameObject* g, float delay);
  void ScheduleDestroy(Component* c, float delay);
  void DestroyNow(GameObject* g);
  void DestroyNow(Component* c);
  RoutineHandle StartRoutine(Behaviour* owner, Routine routine);
  void StopRoutinesOf(const Behaviour* owner);
  void StopRoutinesOf(const GameObject* owner);
  void StopRoutine(const std::shared_ptr<RoutineState>& state);
  void ScheduleInvoke(Behaviour* owner, std::string method, float delay);
  void CancelInvokes(const Behaviour* owner);
  int CurrentPhase() const { return phase_; }

  struct ServiceBase {
    virtual ~ServiceBase() = default;
  };
  template <class T>
  struct ServiceBox : ServiceBase {
    T value;
  };
  struct Hook {
    int id;
    engine::Phase phase;
    int order;
    std::function<void()> fn;
  };
  struct PendingDestroy {
    Object* target;
    std::shared_ptr<detail::Life> life;
    float at;
    bool isObject;
  };
  struct PendingInvoke {
    Ref<Behaviour> owner;
    std::string method;
    float at;
  };

  void RunHooks(engine::Phase phase);
  void RunStarts();
  void RunFixedSteps();
  template <class Fn>
  void ForEachBehaviour(Fn&& fn);
  void ResumeRoutines(WaitKind which);
  void ResumeRoutine(const std::shared_ptr<RoutineState>& s);
  bool RoutineReady(const RoutineState& s) const;
  void RunInvokes();
  void RunDestroys(bool endOfFrame);
  void DestroyObjectTree(GameObject* g);

  TimeState time_;
  Random random_;
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
  std::vector<std::function<void()>> quitHooks_;
  std::vector<std::unique_ptr<ServiceBase>> services_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* dontDestroyScene_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> graveyard_;  // destroyed, freed at a safe point
  std::vector<Component*> componentGraveyard_;
  std::vector<Behaviour*> behaviours_;  // creation order; null slots are compacted
  bool behavioursHaveHoles_ = false;
  std::vector<Behaviour*> pendingStarts_;
  std::vector<PendingDestroy> pendingDestroys_;
  std::vector<PendingInvoke> pendingInvokes_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  int phase_ = 0;
  int64_t fixedStepCount_ = 0;
  Runtime* previous_ = nullptr;
};

}  // namespace engine
