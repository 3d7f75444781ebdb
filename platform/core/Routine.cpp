/*
 * Suspends coroutines on waits and resumes them from the frame loop. A wait's await_suspend stores
 * the innermost coroutine, the request and the current frame, phase, time and fixed-step count in
 * the RoutineState; ResumeRoutines later has RoutineReady compare these with the clock and resumes
 * that coroutine through ResumeRoutine. The state owns the top coroutine frame, and routines_
 * holds the state until the routine finishes or stops. A routine that is executing can only be
 * flagged as stopped; its frame is destroyed once control is back in ResumeRoutine.
 */
#include "platform/core/Routine.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/RuntimeInternal.h"
#include "platform/core/SceneManager.h"

namespace engine {

namespace {
// Both values must match the phase enum in Runtime.cpp, since they are compared with the phase_
// set there.
constexpr int kPhaseRoutines = 6;
constexpr int kPhaseEndOfFrame = 11;
}  // namespace

bool RoutineStopped(const RoutineState* state) {
  return state && state->stopped;
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    LogF("Routine stopped by an error: ", e.what());
  } catch (...) {
    Log("Routine stopped by an unknown error");
  }
  // The flag makes FinalAwaiter skip the awaiting routine, so an error in a nested routine ends
  // the whole chain.
  if (state) state->stopped = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool WaitAwaiter::await_ready() const noexcept {
  if (request.kind == WaitKind::Until) return request.until();
  if (request.kind == WaitKind::Async) return !request.operation || request.operation->IsDone();
  return false;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
  RoutineState* s = h.promise().state;
  if (!s) return;
  Runtime& rt = Runtime::Get();
  // Under nesting this is the inner routine, so resuming goes straight to it and not to top.
  s->leaf = h;
  s->wait = request;
  s->startFrame = rt.Time().frameCount;
  s->startPhase = RuntimeInternal::CurrentPhase(rt);
  s->startTime = request.kind == WaitKind::SecondsRealtime ? rt.Time().unscaledTime : rt.Time().time;
  s->fixedStepAtWait = rt.FixedStepCount();
}

static WaitAwaiter Wait(WaitKind kind, float seconds = 0.0f) {
  WaitAwaiter w;
  w.request.kind = kind;
  w.request.seconds = seconds;
  return w;
}

WaitAwaiter NextFrame() {
  return Wait(WaitKind::NextFrame);
}
WaitAwaiter WaitForSeconds(float seconds) {
  return Wait(WaitKind::Seconds, seconds);
}
WaitAwaiter WaitForSecondsRealtime(float seconds) {
  return Wait(WaitKind::SecondsRealtime, seconds);
}
WaitAwaiter WaitForEndOfFrame() {
  return Wait(WaitKind::EndOfFrame);
}
WaitAwaiter WaitForFixedUpdate() {
  return Wait(WaitKind::FixedUpdate);
}
WaitAwaiter WaitUntil(std::function<bool()> condition) {
  WaitAwaiter w = Wait(WaitKind::Until);
  w.request.until = std::move(condition);
  return w;
}
WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return WaitUntil([c = std::move(condition)] { return !c(); });
}
WaitAwaiter Await(std::shared_ptr<AsyncOperation> operation) {
  WaitAwaiter w = Wait(WaitKind::Async);
  w.request.operation = std::move(operation);
  return w;
}

bool RoutineHandle::IsRunning() const {
  auto s = state_.lock();
  return s && !s->finished && !s->stopped;
}

// ---------------------------------------------------------------- scheduling in the runtime

RoutineHandle Runtime::StartRoutine(Behaviour* owner, Routine routine) {
  if (!routine.Valid()) return {};
  auto state = std::make_shared<RoutineState>();
  state->owner.Reset(owner);
  state->ownerObject = owner ? owner->GetGameObject() : nullptr;
  // Release hands the frame to the state, whose destructor destroys it. The promise needs its
  // state pointer before the first resume, because await_suspend records waits there.
  state->top = routine.Release();
  state->top.promise().state = state.get();
  state->leaf = state->top;
  // Listed before the first resume so that a routine ending at once is also removed by
  // ResumeRoutine.
  routines_.push_back(state);
  ResumeRoutine(state);
  return RoutineHandle(state);
}

void Runtime::ResumeRoutine(const std::shared_ptr<RoutineState>& s) {
  if (s->stopped || s->finished || !s->top) return;
  auto keep = s;  // the routine may stop itself and drop the list's reference
  s->running = true;
  s->wait = WaitRequest{};
  std::coroutine_handle<> leaf = s->leaf;
  leaf.resume();
  s->running = false;
  // Tests top, not the leaf: a nested routine that ends passes control to its caller within the
  // same resume.
  if (s->top && s->top.done()) s->finished = true;
  if (s->finished || s->stopped) {
    if (s->top) {
      s->top.destroy();
      s->top = nullptr;
    }
    routines_.erase(std::remove(routines_.begin(), routines_.end(), s), routines_.end());
  }
}

bool Runtime::RoutineReady(const RoutineState& s) const {
  const WaitRequest& w = s.wait;
  switch (w.kind) {
    case WaitKind::None:
      return false;
    case WaitKind::NextFrame:
      return time_.frameCount > s.startFrame;
    case WaitKind::Seconds:
      // The frame test makes a 0 second wait take a frame. With 0.25 s frames, a 0.5 s wait begun
      // at time 2.0 in frame 10 sees 0.25 in frame 11 and resumes in frame 12.
      return time_.frameCount > s.startFrame && time_.time - s.startTime >= w.seconds;
    case WaitKind::SecondsRealtime:
      return time_.frameCount > s.startFrame && time_.unscaledTime - s.startTime >= w.seconds;
    case WaitKind::EndOfFrame:
      // A wait begun in Update (phase 5) ends this frame; one begun in phase 11 waits for the
      // next.
      return time_.frameCount > s.startFrame || s.startPhase < kPhaseEndOfFrame;
    case WaitKind::FixedUpdate:
      return fixedStepCount_ > s.fixedStepAtWait;
    case WaitKind::Until:
      return w.until();
    case WaitKind::Async:
      return !w.operation || w.operation->IsDone();
  }
  return false;
}

void Runtime::ResumeRoutines(WaitKind which) {
  if (routines_.empty()) return;
  // Resumed routines may start or stop others; the copy keeps iteration and states valid, and new
  // routines wait for a later pass.
  std::vector<std::shared_ptr<RoutineState>> snapshot = routines_;
  for (auto& s : snapshot) {
    if (s->stopped || s->finished || s->running) continue;
    WaitKind kind = s->wait.kind;
    bool matches = which == WaitKind::NextFrame ? (kind == WaitKind::NextFrame || kind == WaitKind::Seconds ||
                                                   kind == WaitKind::SecondsRealtime ||
                                                   kind == WaitKind::Until || kind == WaitKind::Async)
                                                : kind == which;
    if (!matches) continue;
    if (which == WaitKind::NextFrame && phase_ != kPhaseRoutines && kind != WaitKind::Async) continue;
    Behaviour* owner = s->owner.Get();
    // Disabling the owner alone does not stop its routine; destroying it or deactivating its
    // object does. Routines started without an owner skip this test.
    if (s->ownerObject && (!owner || !owner->GetGameObject()->ActiveInHierarchy())) {
      StopRoutine(s);
      continue;
    }
    if (RoutineReady(*s)) ResumeRoutine(s);
  }
}

void Runtime::StopRoutine(const std::shared_ptr<RoutineState>& s) {
  if (!s || s->stopped || s->finished) return;
  s->stopped = true;
  if (s->running) return;  // destroyed when it returns to the scheduler
  if (s->top) {
    s->top.destroy();
    s->top = nullptr;
  }
  routines_.erase(std::remove(routines_.begin(), routines_.end(), s), routines_.end());
}

void Runtime::StopRoutinesOf(const Behaviour* owner) {
  // Collected first because StopRoutine erases from routines_.
  std::vector<std::shared_ptr<RoutineState>> mine;
  for (auto& s : routines_)
    if (s->owner.Get() == owner) mine.push_back(s);
  for (auto& s : mine) StopRoutine(s);
}

void Runtime::StopRoutinesOf(const GameObject* owner) {
  std::vector<std::shared_ptr<RoutineState>> mine;
  for (auto& s : routines_)
    if (s->ownerObject == owner) mine.push_back(s);
  for (auto& s : mine) StopRoutine(s);
}

}  // namespace engine
