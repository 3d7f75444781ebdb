#pragma once
// Routines: work that spans frames, written as C++20 coroutines.
//
//   engine::Routine Blink(Renderer* r) {
//     for (int i = 0; i < 3; ++i) {
//       r->SetEnabled(false);
//       co_await engine::WaitForSeconds(0.1f);
//       r->SetEnabled(true);
//       co_await engine::NextFrame();
//     }
//   }
//   behaviour->StartCoroutine(Blink(renderer));
//
// A routine runs at once until its first wait; then the frame loop resumes it (see Runtime.h for
// when each wait resumes). Awaiting another `Routine` runs it nested, resuming the caller when it
// ends. A wait of 0 seconds still resumes on a later frame.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class Behaviour;
class AsyncOperation;
struct RoutineState;
bool RoutineStopped(const RoutineState* state);

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, FixedUpdate, Until, Async };

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  float seconds = 0.0f;
  std::function<bool()> until;  // resumes once it returns true
  std::shared_ptr<AsyncOperation> operation;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;         // the top-level routine this frame runs under
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        // A stopped routine does not hand control back to the routine awaiting it.
        auto next = h.promise().continuation;
        if (!next || RoutineStopped(h.promise().state)) return std::noop_coroutine();
        return next;
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

  // Awaiting a routine runs it nested inside the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    handle_.promise().state = parent.promise().state;
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// Base of the wait awaitables: records the wait on the running routine's state.
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};

// Resumes in the routine phase of the next frame.
WaitAwaiter NextFrame();
// Resumes once this many seconds of scaled time passed (never at time scale 0).
WaitAwaiter WaitForSeconds(float seconds);
// Resumes once this many seconds of unscaled time passed.
WaitAwaiter WaitForSecondsRealtime(float seconds);
// Resumes at the end of this frame, after rendering.
WaitAwaiter WaitForEndOfFrame();
// Resumes after the next physics step.
WaitAwaiter WaitForFixedUpdate();
// Resumes in the routine phase of the first frame `condition` holds (at once when it already does).
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter WaitWhile(std::function<bool()> condition);
// Resumes once the scene load is done.
WaitAwaiter Await(std::shared_ptr<AsyncOperation> operation);

// What StartCoroutine returns: identifies a running routine, to stop or to wait for it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const;
  std::shared_ptr<RoutineState> State() const { return state_.lock(); }
  explicit operator bool() const { return IsRunning(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

}  // namespace engine
