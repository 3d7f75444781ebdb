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
// A thread waiting in Complete() runs pending batches itself instead of sleeping. An exception
// thrown by `fn` ends its job: the job's remaining batches still run, jobs that depend on it are
// skipped, and Complete() on either rethrows it.

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class JobSystem;

namespace detail {
struct Job {
  std::function<void(int begin, int end)> range;
  int count = 0;
  int batchSize = 1;
  int batchCount = 0;
  std::atomic<int> nextBatch{0};  // claimed by fetch_add, without the lock
  int batchesLeft = 0;            // guarded by the system's mutex
  std::vector<std::shared_ptr<Job>> dependencies;
  std::exception_ptr error;  // guarded by the system's mutex; read once done
  std::atomic<bool> done{false};
  JobSystem* system = nullptr;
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
    return Submit(count, batchSize,
                  [f = std::forward<F>(fn)](int begin, int end) {
                    for (int i = begin; i < end; ++i) f(i);
                  },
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
  JobHandle Submit(int count, int batchSize, std::function<void(int, int)> range,
                   std::vector<JobHandle> deps);
  void Wait(const std::shared_ptr<detail::Job>& job);
  void WorkerLoop();
  // The first job that can run a batch now (finishing jobs that have nothing left to run), or null.
  std::shared_ptr<detail::Job> FindRunnable();
  void RunBatches(std::unique_lock<std::mutex>& lock, const std::shared_ptr<detail::Job>& job);
  void Finish(detail::Job* job);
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
  std::vector<std::thread> workers_;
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
