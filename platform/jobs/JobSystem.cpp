#include "platform/jobs/JobSystem.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"

namespace engine {

namespace {
constexpr int kSpinsBeforeSleep = 200;
constexpr auto kWakeHelperAfter = std::chrono::microseconds(20);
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
  }
  work_.notify_all();
  for (auto& t : workers_) t.join();
  workers_.clear();
}

JobHandle JobSystem::Submit(int count, int batchSize, std::function<void(int, int)> range,
                            std::vector<JobHandle> deps) {
  auto job = std::make_shared<detail::Job>();
  job->system = this;
  job->count = std::max(0, count);
  job->batchSize = std::max(1, batchSize);
  job->batchCount =
      static_cast<int>((static_cast<long long>(job->count) + job->batchSize - 1) / job->batchSize);
  job->batchesLeft = job->batchCount;
  job->range = std::move(range);
  // A dependency that already failed is kept so its failure carries on to this job.
  for (auto& d : deps)
    if (d.job_ && (!d.IsCompleted() || d.job_->error)) job->dependencies.push_back(d.job_);
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(job);
    ++unfinished_;
  }
  // A few large batches get a worker each at once. Otherwise one worker is woken (so the job
  // progresses without a Complete()), and each thread that has been at it a while wakes the next:
  // a short job does not pay for waking every worker, and a long one soon has them all.
  int wake = job->batchCount <= WorkerCount() ? job->batchCount : 1;
  for (int i = 0; i < wake; ++i) work_.notify_one();
  progress_.notify_all();
  if (workers_.empty()) Wait(job);  // no workers: run it here and now
  return JobHandle(job);
}

JobHandle JobSystem::Schedule(std::function<void()> fn, JobHandle dependency) {
  return Submit(1, 1, [f = std::move(fn)](int, int) { f(); }, {std::move(dependency)});
}

JobHandle JobSystem::CombineDependencies(std::initializer_list<JobHandle> handles) {
  return Submit(0, 1, nullptr, std::vector<JobHandle>(handles));
}

void JobSystem::CompleteAll() {
  std::unique_lock lock(mutex_);
  while (unfinished_ > 0) {
    if (auto job = FindRunnable())
      RunBatches(lock, job);
    else if (unfinished_ > 0)
      progress_.wait(lock);
  }
}

void JobSystem::Wait(const std::shared_ptr<detail::Job>& job) {
  auto done = [&job] { return job->done.load(std::memory_order_acquire); };
  std::unique_lock lock(mutex_);
  bool spun = false;
  while (!done()) {
    if (auto runnable = FindRunnable()) {
      RunBatches(lock, runnable);
      spun = false;
    } else if (!done() && !spun) {
      // The last batches are usually a moment from done: a short spin outside the lock is far
      // cheaper than sleeping and being woken (the rope tubes wait like this twice per rebuild).
      lock.unlock();
      for (int i = 0; i < kSpinsBeforeSleep && !done(); ++i) std::this_thread::yield();
      lock.lock();
      spun = true;
    } else if (!done()) {
      progress_.wait(lock);
      spun = false;
    }
  }
}

void JobSystem::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    std::shared_ptr<detail::Job> job;
    work_.wait(lock, [&] { return stopping_ || (job = FindRunnable()) != nullptr; });
    if (stopping_) return;
    RunBatches(lock, job);
  }
}

std::shared_ptr<detail::Job> JobSystem::FindRunnable() {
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
      auto keep = queue_[i];
      queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
      Finish(job);
      continue;
    }
    if (job->nextBatch.load(std::memory_order_relaxed) >= job->batchCount) {
      ++i;  // all handed out; the threads running them take it off the queue
      continue;
    }
    return queue_[i];
  }
  return nullptr;
}

// Batches are claimed without the lock, so a thread keeps taking them until none are left. `job`
// is held by the caller: the thread that finishes a job may not be the last one inside it.
void JobSystem::RunBatches(std::unique_lock<std::mutex>& lock, const std::shared_ptr<detail::Job>& job) {
  lock.unlock();
  int ran = 0;
  bool wokeHelper = false;
  auto started = std::chrono::steady_clock::now();
  std::exception_ptr error;
  for (;;) {
    int batch = job->nextBatch.fetch_add(1, std::memory_order_relaxed);
    if (batch >= job->batchCount) break;
    long long first = static_cast<long long>(batch) * job->batchSize;
    int begin = static_cast<int>(first);
    int end = static_cast<int>(std::min<long long>(job->count, first + job->batchSize));
    try {
      job->range(begin, end);
    } catch (...) {
      if (!error) error = std::current_exception();
    }
    ++ran;
    // A helper is woken once this thread has been at the job a while with batches left: a
    // sleeping worker takes tens of microseconds to start, longer than a short job (the rope
    // tubes' 38 tiny batches) takes alone, and would then hold up the batch it took.
    if (!wokeHelper && job->nextBatch.load(std::memory_order_relaxed) < job->batchCount &&
        std::chrono::steady_clock::now() - started > kWakeHelperAfter) {
      wokeHelper = true;
      work_.notify_one();
    }
  }
  lock.lock();
  // Every batch is handed out now: nobody needs to find this job in the queue any more.
  if (auto it = std::find(queue_.begin(), queue_.end(), job); it != queue_.end()) queue_.erase(it);
  if (error && !job->error) job->error = error;
  job->batchesLeft -= ran;
  if (ran > 0 && job->batchesLeft == 0) Finish(job.get());
}

void JobSystem::Finish(detail::Job* job) {
  job->range = nullptr;  // frees what the loop captured
  job->dependencies.clear();
  job->done.store(true, std::memory_order_release);
  --unfinished_;
  progress_.notify_all();
  // Jobs that waited for this one may be runnable now.
  if (!queue_.empty()) work_.notify_all();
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
