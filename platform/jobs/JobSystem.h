#pragma once
// Jobs: a fixed pool of worker threads running parallel-for loops.
//
//   engine::NativeArray<float> out(n, engine::Allocator::TempJob);
//   engine::JobHandle a = engine::Jobs::ParallelFor(n, 64, [&](int i) { out[i] = Sample(i); });
//   engine::JobHandle b = engine::Jobs::ParallelFor(n, 64, [&](int i) { out[i] *= 2; }, a);
//   b.Complete();  // waits for b, which started only after a was complete
//
// A loop over `count` indices is cut into batches of `batchSize` consecutive indices; workers take
// whole batches, so `fn` is called for every index exactly once, on some thread, and must only
// write what belongs to its own index. That is why a result does not depend on how many workers
// ran it (0, 1 or many). With 0 workers everything runs inline on the scheduling thread.
//
// A thread waiting in Complete() runs pending batches itself (the awaited job's first, from its
// front) instead of sleeping. Sharing a loop costs every thread in it cache misses on what the
// others wrote, more than a loop of a few microseconds gains, so a job someone is running stays
// theirs until it has run about 20 us; then workers join from the back end, each waking the next.
// A job nobody runs yet goes to a worker after about 2 us. One idle worker stays awake a moment
// before it sleeps, so a run of small jobs does not pay for waking a thread each time.
//
// An exception thrown by `fn` ends its job: the job's remaining batches still run, jobs that
// depend on it are skipped, and Complete() on either rethrows it.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine {

class JobSystem;

namespace detail {
// A scheduled loop. The loop body lives in the derived LoopJob, in the same allocation.
struct Job {
  virtual ~Job() = default;
  virtual void Run(int begin, int end) = 0;
  virtual void Release() = 0;  // frees what the loop captured, once the job is done

  int count = 0;
  int batchSize = 1;
  int batchCount = 0;
  // Batches not yet handed out: [front, back), packed as back << 32 | front and claimed without
  // the lock. The thread waiting for the job takes from the front, workers from the back, so each
  // writes a run of neighbouring entries instead of interleaving with the others batch by batch
  // (which would bounce every shared cache line between their cores). On a line of its own: it is
  // written by every claim.
  alignas(64) std::atomic<unsigned long long> unclaimed{0};
  // Claims a run of batches from the front or the back: their first index into `first`, their
  // number returned (0 once every batch is handed out). A run is a few batches while many are
  // left, so that threads sharing a loop of tiny batches are not all the time contending for
  // this line, and one batch near the end, so that none is left holding much more than the others.
  int Claim(bool fromFront, int& first) {
    unsigned long long range = unclaimed.load(std::memory_order_relaxed);
    for (;;) {
      auto front = static_cast<unsigned>(range);
      auto back = static_cast<unsigned>(range >> 32);
      if (front >= back) return 0;
      unsigned run = std::clamp((back - front) / 8u, 1u, 4u);
      unsigned long long next =
          fromFront ? range + run : range - (static_cast<unsigned long long>(run) << 32);
      if (unclaimed.compare_exchange_weak(range, next, std::memory_order_relaxed)) {
        first = static_cast<int>(fromFront ? front : back - run);
        return static_cast<int>(run);
      }
    }
  }
  bool AllClaimed() const {
    unsigned long long range = unclaimed.load(std::memory_order_relaxed);
    return static_cast<unsigned>(range) >= static_cast<unsigned>(range >> 32);
  }
  alignas(64) int batchesLeft = 0;  // guarded by the system's mutex
  bool taken = false;               // a thread has started it (or found nothing to run); guarded likewise
  std::vector<std::shared_ptr<Job>> dependencies;  // guarded by the system's mutex
  std::exception_ptr error;                        // guarded by the system's mutex; read once done
  std::atomic<bool> done{false};
  std::atomic<int> runners{0};  // threads inside RunBatches for this job
  std::chrono::steady_clock::time_point queuedAt;
  JobSystem* system = nullptr;
};

template <class F>
struct LoopJob final : Job {
  template <class G>
  explicit LoopJob(G&& g) : fn(std::forward<G>(g)) {}
  void Run(int begin, int end) override {
    for (int i = begin; i < end; ++i) (*fn)(i);
  }
  void Release() override { fn.reset(); }
  std::optional<F> fn;
};
}  // namespace detail

// Names a scheduled job. A default-constructed handle is already complete.
class JobHandle {
 public:
  JobHandle() = default;
  // Waits until the job (and so everything it depends on) is complete; rethrows its exception.
  void Complete() const;
  bool IsCompleted() const { return !job_ || job_->done.load(std::memory_order_acquire); }

 private:
  friend class JobSystem;
  explicit JobHandle(std::shared_ptr<detail::Job> job) : job_(std::move(job)) {}
  std::shared_ptr<detail::Job> job_;
};

class JobSystem {
 public:
  // cores - 1 (the main thread is the remaining core), at least 0.
  static int DefaultWorkerCount();

  explicit JobSystem(int workers = DefaultWorkerCount());
  // Completes every scheduled job, then stops the workers.
  ~JobSystem();
  JobSystem(const JobSystem&) = delete;
  JobSystem& operator=(const JobSystem&) = delete;

  int WorkerCount() const { return static_cast<int>(workers_.size()); }
  // Completes every scheduled job and restarts with `workers` threads (negative counts as 0).
  void SetWorkerCount(int workers);

  // Calls fn(i) for i in [0, count), in batches of `batchSize`, once `dependency` is complete.
  // A batch size below 1 counts as 1; a count of 0 or less schedules nothing.
  template <class F>
  JobHandle ParallelFor(int count, int batchSize, F&& fn, JobHandle dependency = {}) {
    return Submit(std::make_shared<detail::LoopJob<std::decay_t<F>>>(std::forward<F>(fn)), count, batchSize,
                  {std::move(dependency)});
  }
  // One call of fn, once `dependency` is complete.
  JobHandle Schedule(std::function<void()> fn, JobHandle dependency = {});
  // A handle that is complete once all of `handles` are.
  JobHandle CombineDependencies(std::initializer_list<JobHandle> handles);
  // Waits for every job scheduled so far.
  void CompleteAll();

 private:
  friend class JobHandle;
  JobHandle Submit(std::shared_ptr<detail::Job> job, int count, int batchSize,
                   std::initializer_list<JobHandle> deps);
  void Wait(const std::shared_ptr<detail::Job>& job);
  void WorkerLoop();
  // A job that can run a batch now, `preferred` first (finishing jobs that have nothing left to
  // run on the way), or null. For a worker (`upcoming` given) only a job it may join now; the one
  // that opens to it soonest goes to `upcoming`.
  std::shared_ptr<detail::Job> FindRunnable(const detail::Job* preferred = nullptr,
                                            std::shared_ptr<detail::Job>* upcoming = nullptr);
  // An idle worker stays awake a moment outside the lock, watching `upcoming` (if any) and new
  // work. True if it should look at the queue again, false if it should sleep.
  bool StayAwake(std::unique_lock<std::mutex>& lock, std::shared_ptr<detail::Job> upcoming);
  void RunBatches(std::unique_lock<std::mutex>& lock, const std::shared_ptr<detail::Job>& job,
                  bool fromFront);
  // Marks `job` as taken up by a thread, once.
  void Take(detail::Job& job);
  void Finish(detail::Job* job);
  // Wakes a sleeping worker unless an idle one is awake already.
  void WakeWorker();
  // Whether a job other than `besides` has batches not yet handed out.
  bool OtherWorkQueued(const detail::Job* besides) const;
  void StartWorkers(int count);
  void StopWorkers();

  std::mutex mutex_;
  // Idle workers wait on `work_`; threads inside Complete() wait on `progress_` (a job finished or
  // new work came). Kept apart so a finishing batch does not wake every idle worker.
  std::condition_variable work_;
  std::condition_variable progress_;
  std::vector<std::shared_ptr<detail::Job>> queue_;  // jobs with batches not yet handed out
  int unfinished_ = 0;
  bool stopping_ = false;
  // Bumped under the lock whenever there may be new work (a job queued or a dependency done, or
  // the pool stopping): threads spinning outside the lock watch it instead of taking the lock.
  // Each on a line of its own: spinning threads read them all the time.
  alignas(64) std::atomic<unsigned> generation_{0};
  // Queued jobs no thread has taken up yet; changed under the lock. An awake worker that sees
  // new work but none untaken leaves the queue alone: the jobs are their owners' for a while.
  alignas(64) std::atomic<int> untaken_{0};
  // Workers neither asleep nor running a job; changed under the lock, read without it to decide
  // whether new work needs a sleeping worker woken.
  alignas(64) std::atomic<int> awake_{0};
  alignas(64) std::vector<std::thread> workers_;
};

// The process-wide job system the game schedules on (created on first use).
namespace Jobs {
JobSystem& Default();
int WorkerCount();
void SetWorkerCount(int workers);
void CompleteAll();
template <class F>
JobHandle ParallelFor(int count, int batchSize, F&& fn, JobHandle dependency = {}) {
  return Default().ParallelFor(count, batchSize, std::forward<F>(fn), std::move(dependency));
}
}  // namespace Jobs

}  // namespace engine
