/*
 * Drives one engine instance: Frame moves the clock and then runs starts, fixed steps, updates,
 * invokes, routines, hooks and deferred destroys in a fixed order, with phase_ telling routines
 * where it is. Destruction has two stages: DestroyNow runs the callbacks, marks things dead and
 * puts them in a graveyard, and CollectGarbage later frees them, so raw pointers held by a loop
 * stay valid until then. Callbacks may create, destroy or schedule while a queue is being worked
 * through, so queues are swapped out or copied before they are run.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cassert>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RuntimeInternal.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;

// Frame-loop phase numbers as routines see them (for end-of-frame waits).
enum : int {
  // Numbers follow the frame steps listed in Runtime.h; step 2, the time advance, sets no phase.
  // RoutineReady compares them with <, so they must keep ascending.
  kPhaseIdle = 0,
  kPhaseInput = 1,
  kPhaseStart = 3,
  kPhaseFixed = 4,
  kPhaseUpdate = 5,
  kPhaseRoutines = 6,
  kPhaseTweens = 7,
  kPhaseAnimators = 8,
  kPhaseLate = 9,
  kPhaseRender = 10,
  kPhaseEndOfFrame = 11,
};
}  // namespace

RoutineState::~RoutineState() {
  // Covers routines still suspended at shutdown; ResumeRoutine and StopRoutine null top after
  // destroying it, so the frame is destroyed once.
  if (top) top.destroy();
}

Runtime::Runtime() {
  // Runtimes nest like a stack: each restores the one before it, so they must be destroyed in
  // reverse order of creation.
  previous_ = g_current;
  g_current = this;
  activeScene_ = CreateScene("Untitled");
}

Runtime::~Runtime() {
  // Objects go first (their OnDestroy may still reach module services), then the services.
  routines_.clear();
  pendingInvokes_.clear();
  pendingDestroys_.clear();
  for (auto& scene : scenes_) {
    std::vector<Transform*> roots = scene->Roots();
    for (Transform* t : roots) DestroyNow(t->GetGameObject());
  }
  CollectGarbage();
  objects_.clear();
  scenes_.clear();
  services_.clear();
  // Restored last, so OnDestroy callbacks and service destructors still reach this runtime through
  // Current().
  g_current = previous_;
}

Runtime* Runtime::Current() {
  return g_current;
}

Runtime& Runtime::Get() {
  assert(g_current && "no engine runtime exists");
  return *g_current;
}

// ---------------------------------------------------------------- scenes

Scene* Runtime::CreateScene(std::string name, int buildIndex) {
  scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
  return scenes_.back().get();
}

void Runtime::SetActiveScene(Scene* scene) {
  if (scene) activeScene_ = scene;
}

Scene* Runtime::DontDestroyOnLoadScene() {
  if (!dontDestroyScene_) dontDestroyScene_ = CreateScene("DontDestroyOnLoad");
  return dontDestroyScene_;
}

void Runtime::UnloadScene(Scene* scene) {
  if (!scene || scene == dontDestroyScene_) return;
  std::vector<Transform*> roots = scene->Roots();
  for (Transform* t : roots) DestroyNow(t->GetGameObject());
  scene->SetLoaded(false);
  // The scene object itself stays until no destroyed object points at it.
  if (activeScene_ == scene) {
    activeScene_ = nullptr;
    // No break: the last loaded scene in creation order wins.
    for (auto& s : scenes_)
      if (s.get() != scene && s.get() != dontDestroyScene_ && s->IsLoaded()) activeScene_ = s.get();
    if (!activeScene_) activeScene_ = CreateScene("Untitled");
  }
}

// ---------------------------------------------------------------- objects

GameObject* Runtime::NewObject(std::string name, Scene* scene) {
  if (!scene) scene = activeScene_;
  std::unique_ptr<GameObject> g(new GameObject(std::move(name), scene));
  GameObject* raw = g.get();
  objects_.push_back(std::move(g));
  scene->Roots().push_back(raw->GetTransform());
  return raw;
}

void Runtime::RegisterComponent(Component* c) {
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    // The slot lets DestroyNow clear this entry without a search; CollectGarbage renumbers it
    // after compacting.
    b->runtimeSlot_ = behaviours_.size();
    behaviours_.push_back(b);
  }
}

void Runtime::QueueStart(Behaviour* b) {
  if (b->started_ || b->startQueued_) return;
  b->startQueued_ = true;
  pendingStarts_.push_back(b);
}

void Runtime::ScheduleDestroy(GameObject* g, float delay) {
  if (!g->IsAlive() || g->destroyed_) return;
  // Due times use scaled time, so a positive delay does not elapse at time scale 0. The life token
  // lets RunDestroys see that the target is gone without touching its pointer.
  pendingDestroys_.push_back({g, g->LifeToken(), time_.time + std::max(0.0f, delay), true});
}

void Runtime::ScheduleDestroy(Component* c, float delay) {
  if (!c->IsAlive() || c->destroyed_) return;
  if (dynamic_cast<Transform*>(c)) {
    Log("Destroying the transform component is not allowed; destroy the game object instead");
    return;
  }
  pendingDestroys_.push_back({c, c->LifeToken(), time_.time + std::max(0.0f, delay), false});
}

void Runtime::DestroyNow(Component* c) {
  if (!c || c->destroyed_ || !c->IsAlive()) return;
  if (dynamic_cast<Transform*>(c)) return;
  // Set before any callback, so an OnDisable or OnDestroy that calls DestroyNow on this component
  // again returns at the top. Routines and invokes are stopped first, then OnDisable precedes
  // OnDestroy.
  c->destroyed_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    StopRoutinesOf(b);
    CancelInvokes(b);
    if (b->enableCalled_) {
      b->enableCalled_ = false;
      b->OnDisable();
    }
  }
  if (c->awoken_) c->OnDestroy();
  c->MarkDead();
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    // The slot, not a search: a scene unload destroys thousands of behaviours at once.
    if (b->runtimeSlot_ < behaviours_.size() && behaviours_[b->runtimeSlot_] == b) {
      // Nulled, not erased: ForEachBehaviour may be walking this list by index, and erasing would
      // shift later entries.
      behaviours_[b->runtimeSlot_] = nullptr;
      behavioursHaveHoles_ = true;
    }
    pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), b), pendingStarts_.end());
  }
  componentGraveyard_.push_back(c);
}

void Runtime::DestroyNow(GameObject* g) {
  if (!g || g->destroyed_ || !g->IsAlive()) return;
  DestroyObjectTree(g);
  // Detach the root of the destroyed tree from its parent or scene.
  Transform* t = g->GetTransform();
  auto& siblings =
      t->Parent() ? const_cast<std::vector<Transform*>&>(t->Parent()->Children()) : g->GetScene()->Roots();
  siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
  t->parent_ = nullptr;
}

void Runtime::DestroyObjectTree(GameObject* g) {
  g->destroyed_ = true;
  std::vector<Transform*> children = g->GetTransform()->Children();
  for (Transform* c : children) DestroyObjectTree(c->GetGameObject());
  StopRoutinesOf(g);
  // Runs from the last component down to index 1: with three components, 2 then 1. Index 0 is
  // never visited, and the transform is marked dead separately below.
  for (size_t i = g->components_.size(); i-- > 1;) {
    Component* c = g->components_[i].get();
    c->destroyed_ = false;  // DestroyNow skips destroyed components; these are being destroyed now
    DestroyNow(c);
  }
  g->MarkDead();
  g->GetTransform()->MarkDead();
  graveyard_.push_back(g);
}

void Runtime::CollectGarbage() {
  if (!componentGraveyard_.empty()) {
    std::vector<Component*> dead;
    dead.swap(componentGraveyard_);
    for (Component* c : dead) {
      GameObject* g = c->GetGameObject();
      if (!g || g->IsAlive() == false) continue;  // freed with its object below
      auto& comps = g->components_;
      comps.erase(std::remove_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; }),
                  comps.end());
    }
  }
  if (!graveyard_.empty()) {
    graveyard_.clear();
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(), [](const auto& g) { return g->destroyed_; }),
        objects_.end());
  }
  if (behavioursHaveHoles_) {
    // Keeps creation order and makes every slot match its index again. Must not happen during
    // ForEachBehaviour, whose saved count would then exceed the list.
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->runtimeSlot_ = i;
    behavioursHaveHoles_ = false;
  }
}

void Runtime::RunDestroys(bool) {
  if (pendingDestroys_.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& d : pendingDestroys_) (d.at <= time_.time ? due : later).push_back(d);
  // Stored before running, so destroys scheduled by an OnDestroy join the queue for a later pass.
  pendingDestroys_ = std::move(later);
  for (auto& d : due) {
    if (!d.life->alive) continue;
    if (d.isObject)
      DestroyNow(static_cast<GameObject*>(d.target));
    else
      DestroyNow(static_cast<Component*>(d.target));
  }
}

// ---------------------------------------------------------------- hooks

int Runtime::AddHook(engine::Phase phase, std::function<void()> fn, int order) {
  int id = nextHookId_++;
  hooks_.push_back({id, phase, order, std::move(fn)});
  std::stable_sort(hooks_.begin(), hooks_.end(), [](const Hook& a, const Hook& b) {
    return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
  });
  return id;
}

void Runtime::RemoveHook(int id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
               hooks_.end());
}

void Runtime::RunHooks(engine::Phase phase) {
  // Copy the functions so a hook may add or remove hooks.
  std::vector<std::function<void()>> due;
  // A hook removed during the pass still runs in it; one added waits for the phase's next run.
  for (const Hook& h : hooks_)
    if (h.phase == phase) due.push_back(h.fn);
  for (auto& fn : due) fn();
}

int Runtime::AddQuitHook(std::function<void()> fn) {
  quitHooks_.push_back(std::move(fn));
  return static_cast<int>(quitHooks_.size());
}

// ---------------------------------------------------------------- frame

template <class Fn>
void Runtime::ForEachBehaviour(Fn&& fn) {
  // Behaviours added during the loop run from the next frame on.
  size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    // No update comes before Start, so a behaviour created after RunStarts has to wait for the
    // next frame.
    if (!b || !b->enabled_ || !b->started_ || !b->enableCalled_) continue;
    fn(b);
  }
}

void Runtime::RunStarts() {
  // Repeats until empty, so behaviours queued from within a Start also start in this frame, before
  // its fixed steps and Update.
  while (!pendingStarts_.empty()) {
    std::vector<Behaviour*> batch;
    batch.swap(pendingStarts_);
    for (Behaviour* b : batch) {
      b->startQueued_ = false;
      if (!b->IsAlive() || b->started_) continue;
      if (!b->enabled_ || !b->enableCalled_) continue;  // queued again when enabled
      b->started_ = true;
      b->Start();
    }
  }
}

void Runtime::RunFixedSteps() {
  // Leftover time carries over: 0.05 s frames with 0.02 s steps run two steps and keep 0.01, then
  // the next frame has 0.06 and runs three.
  time_.accumulator += time_.deltaTime;
  int guard = 0;
  // A small tolerance keeps float drift from dropping a step at exact multiples.
  while (time_.accumulator + 1e-7 >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0.0f) {
    time_.accumulator -= time_.fixedDeltaTime;
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    ForEachBehaviour([](Behaviour* b) { b->FixedUpdate(); });
    RunHooks(engine::Phase::FixedTweens);
    RunHooks(engine::Phase::FixedAnimators);
    RunHooks(engine::Phase::Physics);
    // Counted before the resume, since RoutineReady needs a count above the one saved at the wait;
    // a wait begun in this step's FixedUpdate thus ends in this step.
    ++fixedStepCount_;
    ResumeRoutines(WaitKind::FixedUpdate);
    time_.inFixedStep = false;
    time_.deltaTime = time_.frameDeltaTime;
    // The 1001st step in one frame drops the remaining backlog, which bounds the steps a tiny
    // fixedDeltaTime can cause.
    if (++guard > 1000) {
      time_.accumulator = 0.0;
      break;
    }
  }
}

void Runtime::Frame(float dt) {
  if (dt < 0.0f) dt = 0.0f;
  phase_ = kPhaseInput;
  // Runs before the clock moves, so input hooks still see the previous frame's time and
  // frameCount.
  RunHooks(engine::Phase::Input);

  time_.frameCount++;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  // The cap applies before the scale: dt 0.5 at scale 2 gives 1/3 * 2, about 0.667, while
  // unscaledTime moves by the full 0.5.
  time_.deltaTime = std::min(dt, time_.maximumDeltaTime) * time_.timeScale;
  time_.frameDeltaTime = time_.deltaTime;
  time_.time += time_.deltaTime;

  phase_ = kPhaseStart;
  RunStarts();

  phase_ = kPhaseFixed;
  RunFixedSteps();

  phase_ = kPhaseUpdate;
  ForEachBehaviour([](Behaviour* b) { b->Update(); });

  phase_ = kPhaseRoutines;
  // Invokes come before routines and after Update, so a zero-delay invoke scheduled in Update runs
  // in the same frame.
  RunInvokes();
  ResumeRoutines(WaitKind::NextFrame);

  phase_ = kPhaseTweens;
  RunHooks(engine::Phase::Tweens);

  phase_ = kPhaseAnimators;
  RunHooks(engine::Phase::Animators);

  phase_ = kPhaseLate;
  ForEachBehaviour([](Behaviour* b) { b->LateUpdate(); });
  RunHooks(engine::Phase::LateTweens);

  phase_ = kPhaseRender;
  RunHooks(engine::Phase::Layout);
  RunHooks(engine::Phase::Render);

  phase_ = kPhaseEndOfFrame;
  ResumeRoutines(WaitKind::EndOfFrame);
  RunHooks(engine::Phase::EndOfFrame);
  RunDestroys(true);
  CollectGarbage();
  phase_ = kPhaseIdle;
}

void Runtime::RunFrames(int count, float dt) {
  for (int i = 0; i < count; ++i) Frame(dt);
}

bool Runtime::RunUntil(const std::function<bool()>& done, int maxFrames, float dt) {
  for (int i = 0; i < maxFrames; ++i) {
    // Checked before each frame, so an already true condition runs none; the last call covers the
    // final frame.
    if (done()) return true;
    Frame(dt);
  }
  return done();
}

// ---------------------------------------------------------------- application

void Runtime::SendApplicationPause(bool paused) {
  std::vector<Ref<Behaviour>> all(behaviours_.begin(), behaviours_.end());
  for (auto& b : all)
    if (b && b->enableCalled_) b->OnApplicationPause(paused);
  if (paused)
    for (auto& fn : quitHooks_) fn();
}

void Runtime::SendApplicationQuit() {
  std::vector<Ref<Behaviour>> all(behaviours_.begin(), behaviours_.end());
  for (auto& b : all)
    if (b && b->enableCalled_) b->OnApplicationQuit();
  for (auto& fn : quitHooks_) fn();
}

// ---------------------------------------------------------------- invokes

void Runtime::ScheduleInvoke(Behaviour* owner, std::string method, float delay) {
  pendingInvokes_.push_back({Ref<Behaviour>(owner), std::move(method), time_.time + std::max(0.0f, delay)});
}

void Runtime::CancelInvokes(const Behaviour* owner) {
  pendingInvokes_.erase(std::remove_if(pendingInvokes_.begin(), pendingInvokes_.end(),
                                       [owner](const PendingInvoke& p) { return p.owner.Get() == owner; }),
                        pendingInvokes_.end());
}

void Runtime::RunInvokes() {
  if (pendingInvokes_.empty()) return;
  std::vector<PendingInvoke> due, later;
  for (auto& p : pendingInvokes_) (p.at <= time_.time ? due : later).push_back(p);
  // Replaced first, so an invoke that schedules itself again waits for the next pass, even with
  // zero delay.
  pendingInvokes_ = std::move(later);
  for (auto& p : due) {
    Behaviour* b = p.owner.Get();
    // A due invoke whose owner is gone, inactive or disabled is dropped, not postponed.
    if (!b || !b->IsActiveAndEnabled()) continue;
    if (!ComponentRegistry::Get().InvokeMethod(b, p.method, {}))
      LogF("Invoke: '", b->TypeName(), "' has no method '", p.method, "'");
  }
}

}  // namespace engine
