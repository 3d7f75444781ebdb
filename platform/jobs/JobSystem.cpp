#include "platform/jobs/JobSystem.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// Waking a sleeping thread costs the waker a system call and the sleeper tens of microseconds
// before it runs: longer than a small job (a rope tube's 38 batches of two samples) takes whole.
// So an idle worker first watches for work for a moment, one at a time.
constexpr auto kWorkerStaysAwake = std::chrono::microseconds(60);
constexpr auto kWaiterStaysAwake = std::chrono::microseconds(60);
constexpr int kMaxAwakeIdleWorkers = 1;
// Sharing a loop costs each thread in it cache misses on everything the others wrote (a few
// microseconds in all), so a job that a thread is already running stays its own until it has run
// this long; then a worker joins, wakes the next, and a long job soon has every worker.
constexpr auto kWakeHelperAfter = std::chrono::microseconds(20);
// A job nobody runs yet is left this long to the thread that scheduled it, which usually
// completes it at once; after that a worker takes it up.
constexpr auto kOwnerGrace = std::chrono::microseconds(2);
// Reading the clock is dear next to a tiny batch: look at it every few claims only.
constexpr int kClaimsPerClockRead = 4;
// A lock held by another thread is nearly always released within a few hundred cycles; sleeping
// on it would cost a wake-up.
constexpr int kLockTries = 64;

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

void LockBriefly(std::unique_lock<std::mutex>& lock) {
  for (int i = 0; i < kLockTries; ++i) {
    if (lock.try_lock()) return;
    CpuRelax();
  }
  lock.lock();
}

// Spins until `until` holds or `limit` has passed; true if it holds. Pauses first, then yields so
// a busy machine gets the core back.
template <class Pred>
bool SpinFor(Clock::duration limit, Pred until) {
  auto giveUp = Clock::now() + limit;
  for (int i = 0;; ++i) {
    if (until()) return true;
    if (i < 64)
      CpuRelax();
    else
      std::this_thread::yield();
    if (i % 16 == 15 && Clock::now() > giveUp) return until();
  }
}

// A combined handle: nothing to run, done once its inputs are.
struct EmptyJob final : detail::Job {
  void Run(int, int) override {}
  void Release() override {}
};

}  // namespace

void JobHandle::Complete() const {
  if (!job_) return;
  if (!IsCompleted()) job_->system->Wait(job_);
  if (job_->error) std::rethrow_exception(job_->error);
}

int JobSystem::DefaultWorkerCount() {
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(0, cores - 1);
}

JobSystem::JobSystem(int workers) {
  StartWorkers(workers);
}

JobSystem::~JobSystem() {
  CompleteAll();
  StopWorkers();
}

void JobSystem::SetWorkerCount(int workers) {
  CompleteAll();
  StopWorkers();
  StartWorkers(workers);
}

void JobSystem::StartWorkers(int count) {
  stopping_ = false;
  for (int i = 0; i < std::max(0, count); ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

void JobSystem::StopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    generation_.fetch_add(1, std::memory_order_release);
  }
  work_.notify_all();
  for (auto& t : workers_) t.join();
  workers_.clear();
}

JobHandle JobSystem::Submit(std::shared_ptr<detail::Job> job, int count, int batchSize,
                            std::initializer_list<JobHandle> deps) {
  job->system = this;
  job->count = std::max(0, count);
  job->batchSize = std::max(1, batchSize);
  job->batchCount =
      static_cast<int>((static_cast<long long>(job->count) + job->batchSize - 1) / job->batchSize);
  job->batchesLeft = job->batchCount;
  job->queuedAt = Clock::now();
  job->unclaimed.store(static_cast<unsigned long long>(job->batchCount) << 32, std::memory_order_relaxed);
  // A dependency that already failed is kept so its failure carries on to this job.
  for (const JobHandle& d : deps)
    if (d.job_ && (!d.IsCompleted() || d.job_->error)) job->dependencies.push_back(d.job_);
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(job);
    ++unfinished_;
    untaken_.fetch_add(1, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
  }
  if (job->dependencies.empty()) WakeWorker();
  progress_.notify_all();
  if (workers_.empty()) Wait(job);  // no workers: run it here and now
  return JobHandle(job);
}

// One worker at a time, so the job progresses without a Complete(); the workers that join it wake
// the next ones.
void JobSystem::WakeWorker() {
  if (awake_.load(std::memory_order_relaxed) == 0) work_.notify_one();
}

JobHandle JobSystem::Schedule(std::function<void()> fn, JobHandle dependency) {
  return ParallelFor(
      1, 1, [f = std::move(fn)](int) { f(); }, std::move(dependency));
}

JobHandle JobSystem::CombineDependencies(std::initializer_list<JobHandle> handles) {
  return Submit(std::make_shared<EmptyJob>(), 0, 1, handles);
}

void JobSystem::CompleteAll() {
  std::unique_lock lock(mutex_);
  while (unfinished_ > 0) {
    if (auto job = FindRunnable())
      RunBatches(lock, job, true);
    else if (unfinished_ > 0)
      progress_.wait(lock);
  }
}

void JobSystem::Wait(const std::shared_ptr<detail::Job>& job) {
  auto done = [&job] { return job->done.load(std::memory_order_acquire); };
  std::unique_lock lock(mutex_, std::defer_lock);
  LockBriefly(lock);
  while (!done()) {
    if (auto runnable = FindRunnable(job.get())) {
      RunBatches(lock, runnable, true);
      continue;
    }
    // What is left of the job is running on other threads, usually a moment from done.
    unsigned seen = generation_.load(std::memory_order_acquire);
    auto moved = [&] { return done() || generation_.load(std::memory_order_acquire) != seen; };
    lock.unlock();
    bool woke = SpinFor(kWaiterStaysAwake, moved);
    LockBriefly(lock);
    if (!woke) progress_.wait(lock, moved);
  }
}

bool JobSystem::OtherWorkQueued(const detail::Job* besides) const {
  return std::any_of(queue_.begin(), queue_.end(),
                     [besides](const auto& job) { return job.get() != besides && !job->AllClaimed(); });
}

// When a worker may join `job`: a job already running stays its owner's for a while.
Clock::time_point OpensToWorkers(const detail::Job& job) {
  bool owned = job.runners.load(std::memory_order_relaxed) > 0;
  return job.queuedAt + (owned ? kWakeHelperAfter : kOwnerGrace);
}

void JobSystem::WorkerLoop() {
  std::unique_lock lock(mutex_);
  awake_.fetch_add(1, std::memory_order_relaxed);
  while (!stopping_) {
    std::shared_ptr<detail::Job> upcoming;
    if (auto job = FindRunnable(nullptr, &upcoming)) {
      awake_.fetch_sub(1, std::memory_order_relaxed);
      // The thread woken for the other jobs may have been this one.
      if (OtherWorkQueued(job.get())) WakeWorker();
      RunBatches(lock, job, false);
      awake_.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    unsigned seen = generation_.load(std::memory_order_acquire);
    if (awake_.load(std::memory_order_relaxed) <= kMaxAwakeIdleWorkers &&
        StayAwake(lock, std::move(upcoming)))
      continue;
    // `seen` was read under the lock and every bump happens under it: no wake-up is missed.
    awake_.fetch_sub(1, std::memory_order_relaxed);
    work_.wait(lock, [&] { return stopping_ || generation_.load(std::memory_order_acquire) != seen; });
    awake_.fetch_add(1, std::memory_order_relaxed);
  }
  awake_.fetch_sub(1, std::memory_order_relaxed);
}

bool JobSystem::StayAwake(std::unique_lock<std::mutex>& lock, std::shared_ptr<detail::Job> upcoming) {
  unsigned seen = generation_.load(std::memory_order_acquire);
  auto moved = [&] { return generation_.load(std::memory_order_acquire) != seen; };
  lock.unlock();
  auto sleepAt = Clock::now() + kWorkerStaysAwake;
  // When a job its owner is running may have opened to workers. Watched without the lock, and
  // without reading the job's lines while the owner writes them.
  auto rescanAt = upcoming ? OpensToWorkers(*upcoming) : Clock::time_point::max();
  bool again = false;
  for (;;) {
    if (!SpinFor(std::min(rescanAt, sleepAt) - Clock::now(), moved)) {
      if (Clock::now() < rescanAt) break;  // idle long enough: sleep
      if (upcoming && upcoming->AllClaimed()) {
        upcoming.reset();  // its owner handed out every batch first, as it usually does
        rescanAt = Clock::time_point::max();
        continue;
      }
      if (upcoming && OpensToWorkers(*upcoming) > Clock::now()) {
        rescanAt = OpensToWorkers(*upcoming);  // its owner has just started it
        continue;
      }
      again = true;
      break;
    }
    // New work is nearly always a job its scheduler is about to complete: leave it the first go,
    // then look at the queue only if something is still untaken.
    seen = generation_.load(std::memory_order_acquire);
    SpinFor(kOwnerGrace, [] { return false; });
    if (untaken_.load(std::memory_order_acquire) > 0) {
      again = true;
      break;
    }
    rescanAt = std::min(rescanAt, Clock::now() + kWakeHelperAfter);
    sleepAt = Clock::now() + kWorkerStaysAwake;
  }
  LockBriefly(lock);
  return again;
}

void JobSystem::Take(detail::Job& job) {
  if (job.taken) return;
  job.taken = true;
  untaken_.fetch_sub(1, std::memory_order_release);
}

std::shared_ptr<detail::Job> JobSystem::FindRunnable(const detail::Job* preferred,
                                                     std::shared_ptr<detail::Job>* upcoming) {
  std::shared_ptr<detail::Job> found;
  auto now = upcoming ? Clock::now() : Clock::time_point();
  for (size_t i = 0; i < queue_.size();) {
    detail::Job* job = queue_[i].get();
    bool ready = true;
    std::exception_ptr failed;
    for (const auto& d : job->dependencies) {
      if (!d->done.load(std::memory_order_acquire))
        ready = false;
      else if (d->error && !failed)
        failed = d->error;
    }
    if (!ready) {
      ++i;
      continue;
    }
    if (failed || job->batchCount == 0) {
      // Nothing to run: a combined handle, an empty loop, or a job whose input failed.
      job->error = failed;
      Take(*job);
      auto keep = queue_[i];
      queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
      Finish(job);
      continue;
    }
    if (job->AllClaimed()) {
      ++i;  // all handed out; the threads running them take it off the queue
      continue;
    }
    if (upcoming) {
      auto opens = OpensToWorkers(*job);
      if (now < opens) {
        if (!*upcoming || opens < OpensToWorkers(**upcoming)) *upcoming = queue_[i];
        ++i;
        continue;
      }
    }
    if (job == preferred || !preferred) return queue_[i];
    if (!found) found = queue_[i];
    ++i;
  }
  return found;
}

// Batches are claimed without the lock, so a thread keeps taking them until none are left. `job`
// is held by the caller: the thread that finishes a job may not be the last one inside it.
void JobSystem::RunBatches(std::unique_lock<std::mutex>& lock, const std::shared_ptr<detail::Job>& job,
                           bool fromFront) {
  Take(*job);
  job->runners.fetch_add(1, std::memory_order_relaxed);
  lock.unlock();
  int ran = 0;
  int claims = 0;
  bool wokeHelper = false;
  auto started = Clock::now();
  std::exception_ptr error;
  for (;;) {
    int first = 0;
    int run = job->Claim(fromFront, first);
    if (run == 0) break;
    ++claims;
    // A worker only joins a job worth sharing: it wakes the next one at once if batches are left,
    // before its own batches, which may be long.
    if (!fromFront && claims == 1 && !job->AllClaimed()) {
      wokeHelper = true;
      WakeWorker();
    }
    for (int batch = first; batch < first + run; ++batch) {
      long long begin = static_cast<long long>(batch) * job->batchSize;
      long long end = std::min<long long>(job->count, begin + job->batchSize);
      try {
        job->Run(static_cast<int>(begin), static_cast<int>(end));
      } catch (...) {
        if (!error) error = std::current_exception();
      }
    }
    ran += run;
    if (!wokeHelper && claims % kClaimsPerClockRead == 0 && !job->AllClaimed() &&
        Clock::now() - started > kWakeHelperAfter) {
      wokeHelper = true;
      WakeWorker();
    }
  }
  job->runners.fetch_sub(1, std::memory_order_relaxed);
  LockBriefly(lock);
  // Every batch is handed out now: nobody needs to find this job in the queue any more.
  if (auto it = std::find(queue_.begin(), queue_.end(), job); it != queue_.end()) queue_.erase(it);
  if (error && !job->error) job->error = error;
  job->batchesLeft -= ran;
  if (ran > 0 && job->batchesLeft == 0) Finish(job.get());
}

void JobSystem::Finish(detail::Job* job) {
  job->Release();
  job->dependencies.clear();
  job->done.store(true, std::memory_order_release);
  --unfinished_;
  // Jobs that waited for this one may be runnable now.
  if (!queue_.empty()) {
    generation_.fetch_add(1, std::memory_order_release);
    WakeWorker();
  }
  progress_.notify_all();
}

namespace Jobs {

JobSystem& Default() {
  static JobSystem system;  // made on first use (thread-safe); joins its workers at exit
  return system;
}
int WorkerCount() {
  return Default().WorkerCount();
}
void SetWorkerCount(int workers) {
  if (workers < 0) LogF("jobs: worker count ", workers, " is negative; running jobs inline");
  Default().SetWorkerCount(workers);
}
void CompleteAll() {
  Default().CompleteAll();
}
}  // namespace Jobs

}  // namespace engine
