#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeArray.h"

using namespace engine;

namespace {

constexpr int kElements = 1'000'000;

float Sample(int i) {
  return std::sin(static_cast<float>(i) * 0.001f) * static_cast<float>(i % 977);
}

// The second pass reads an entry far from its own index, written by another batch of the first
// pass: it only matches the serial result when the first pass was complete before it started.
float Blend(const float* first, int i, int n) {
  return first[i] * 0.5f + first[(i + n / 2) % n] * 0.25f;
}

std::vector<float> SerialResult(int n) {
  std::vector<float> first(n), second(n);
  for (int i = 0; i < n; ++i) first[i] = Sample(i);
  for (int i = 0; i < n; ++i) second[i] = Blend(first.data(), i, n);
  return second;
}

class JobsByWorkers : public testing::TestWithParam<int> {};

TEST_P(JobsByWorkers, TwoDependentPassesMatchTheSerialLoopBitForBit) {
  static const std::vector<float> expected = SerialResult(kElements);
  JobSystem jobs(GetParam());
  NativeArray<float> first(kElements, Allocator::TempJob);
  NativeArray<float> second(kElements, Allocator::TempJob);
  float* a = first.data();
  float* b = second.data();
  JobHandle sample = jobs.ParallelFor(kElements, 512, [a](int i) { a[i] = Sample(i); });
  JobHandle blend = jobs.ParallelFor(
      kElements, 512, [a, b](int i) { b[i] = Blend(a, i, kElements); }, sample);
  blend.Complete();
  EXPECT_TRUE(sample.IsCompleted());
  ASSERT_EQ(second.Length(), kElements);
  EXPECT_EQ(std::memcmp(second.data(), expected.data(), sizeof(float) * kElements), 0);
}

TEST_P(JobsByWorkers, EveryIndexRunsExactlyOnceWhateverTheBatching) {
  struct Case {
    int count, batch;
  };
  // Uneven tails, a batch larger than the loop, and batch sizes below 1 (taken as 1).
  const Case cases[] = {{1000, 7}, {1000, 1000}, {10, 64}, {1, 1}, {257, 0}, {33, -5}};
  JobSystem jobs(GetParam());
  for (const Case& c : cases) {
    std::vector<std::atomic<int>> calls(c.count);
    jobs.ParallelFor(c.count, c.batch, [&calls](int i) { calls[i].fetch_add(1); }).Complete();
    for (int i = 0; i < c.count; ++i)
      ASSERT_EQ(calls[i].load(), 1) << "count " << c.count << " batch " << c.batch << " index " << i;
  }
}

TEST_P(JobsByWorkers, EmptyLoopsAndDefaultHandlesAreAlreadyComplete) {
  JobSystem jobs(GetParam());
  int ran = 0;
  JobHandle none = jobs.ParallelFor(0, 8, [&ran](int) { ++ran; });
  JobHandle negative = jobs.ParallelFor(-3, 8, [&ran](int) { ++ran; });
  none.Complete();
  negative.Complete();
  EXPECT_TRUE(JobHandle().IsCompleted());
  JobHandle().Complete();
  EXPECT_EQ(ran, 0);
}

TEST_P(JobsByWorkers, CombinedDependenciesWaitForEveryInput) {
  JobSystem jobs(GetParam());
  const int n = 20000;
  NativeArray<int> left(n, Allocator::TempJob), right(n, Allocator::TempJob), sum(n, Allocator::TempJob);
  int* l = left.data();
  int* r = right.data();
  int* s = sum.data();
  JobHandle a = jobs.ParallelFor(n, 16, [l](int i) { l[i] = i; });
  JobHandle b = jobs.ParallelFor(n, 16, [r](int i) { r[i] = 2 * i; });
  JobHandle both = jobs.CombineDependencies({a, b});
  // Reads the mirrored index so a batch cannot get away with only its own inputs being ready.
  JobHandle c = jobs.ParallelFor(
      n, 16, [l, r, s](int i) { s[i] = l[n - 1 - i] + r[n - 1 - i]; }, both);
  c.Complete();
  for (int i = 0; i < n; ++i) ASSERT_EQ(s[i], 3 * (n - 1 - i)) << i;
}

TEST_P(JobsByWorkers, AnExceptionReachesCompleteAndSkipsTheJobsThatDependOnIt) {
  JobSystem jobs(GetParam());
  std::atomic<int> dependentRan{0};
  JobHandle bad = jobs.ParallelFor(100, 4, [](int i) {
    if (i == 17) throw std::runtime_error("index 17 broke");
  });
  JobHandle after = jobs.ParallelFor(
      100, 4, [&dependentRan](int) { dependentRan++; }, bad);
  EXPECT_THROW(after.Complete(), std::runtime_error);
  EXPECT_THROW(bad.Complete(), std::runtime_error);
  EXPECT_EQ(dependentRan.load(), 0);
  // The pool keeps working.
  std::atomic<int> ran{0};
  jobs.ParallelFor(50, 5, [&ran](int) { ran++; }).Complete();
  EXPECT_EQ(ran.load(), 50);
}

TEST_P(JobsByWorkers, CompleteAllAndTheDestructorFinishEveryScheduledJob) {
  std::vector<int> out(5000, 0);
  std::atomic<int> singles{0};
  {
    JobSystem jobs(GetParam());
    JobHandle first = jobs.ParallelFor(5000, 10, [&out](int i) { out[i] = i; });
    jobs.Schedule([&singles] { singles++; }, first);
    jobs.CompleteAll();
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_EQ(singles.load(), 1);
    jobs.ParallelFor(5000, 10, [&out](int i) { out[i] += 1; });  // never completed by hand
  }
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(out[i], i + 1) << i;
}

TEST_P(JobsByWorkers, ManySmallDependentJobsInARowAreExact) {
  // A frame's worth of rope tubes: tiny loops in batches of 2, each pair completed before the
  // next is scheduled, the second reading entries the other batches of the first wrote.
  JobSystem jobs(GetParam());
  const int n = 75;
  std::vector<float> first(n), second(n);
  for (int round = 0; round < 300; ++round) {
    float* a = first.data();
    float* b = second.data();
    JobHandle sample = jobs.ParallelFor(n, 2, [a, round](int i) { a[i] = Sample(i + round); });
    sample.Complete();
    jobs.ParallelFor(
            n, 2, [a, b](int i) { b[i] = a[n - 1 - i] - a[i]; }, sample)
        .Complete();
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(second[i], Sample(n - 1 - i + round) - Sample(i + round))
          << "round " << round << " index " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Workers, JobsByWorkers, testing::Values(0, 1, 8),
                         [](const testing::TestParamInfo<int>& p) {
                           return std::to_string(p.param) + "workers";
                         });

TEST(JobSystem, ZeroWorkersRunsOnTheSchedulingThread) {
  JobSystem jobs(0);
  std::thread::id seen;
  JobHandle h = jobs.ParallelFor(1, 1, [&seen](int) { seen = std::this_thread::get_id(); });
  // Inline means done before ParallelFor returns, without a Complete().
  EXPECT_TRUE(h.IsCompleted());
  EXPECT_EQ(seen, std::this_thread::get_id());
}

TEST(JobSystem, AFewLargeBatchesEachGetAWorkerWithoutAComplete) {
  // Each batch waits until all three are running: only true parallel workers get past it. The
  // waits give up after a long while so a fault fails the test instead of hanging it.
  JobSystem jobs(4);
  // Fresh threads would find the job on their own; let them fall asleep first.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::atomic<int> running{0};
  std::atomic<int> sawAll{0};
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  JobHandle h = jobs.ParallelFor(3, 1, [&](int) {
    running++;
    while (running.load() < 3 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    if (running.load() == 3) sawAll++;
  });
  while (!h.IsCompleted() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  h.Complete();
  EXPECT_EQ(sawAll.load(), 3);
}

// Each batch records it started; `waitFor` blocks until another index has started too, giving up
// after a long while so that a fault fails the test instead of hanging it.
struct StartedIndices {
  explicit StartedIndices(int n) : started(n) {}
  void Start(int i) { started[i].store(true); }
  bool WaitFor(int i) const {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!started[i].load() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    return started[i].load();
  }
  std::vector<std::atomic<bool>> started;
};

TEST(JobSystem, CompleteRunsTheJobOnTheCallerWhileEveryWorkerIsBusy) {
  const int workers = 3;
  JobSystem jobs(workers);
  std::atomic<bool> release{false};
  std::atomic<int> blocked{0};
  std::vector<JobHandle> busy;
  for (int w = 0; w < workers; ++w)
    busy.push_back(jobs.Schedule([&] {
      blocked++;
      auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!release.load() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    }));
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (blocked.load() < workers && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  ASSERT_EQ(blocked.load(), workers);

  std::vector<std::thread::id> ranOn(200);
  std::vector<int> out(200, 0);
  JobHandle mine = jobs.ParallelFor(200, 2, [&](int i) {
    ranOn[i] = std::this_thread::get_id();
    out[i] = i * i;
  });
  mine.Complete();
  EXPECT_FALSE(busy[0].IsCompleted());  // the workers were held the whole time
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(out[i], i * i) << i;
    ASSERT_EQ(ranOn[i], std::this_thread::get_id()) << i;
  }
  release = true;
  for (JobHandle& h : busy) h.Complete();
}

TEST(JobSystem, AWorkerJoinsALongJobTheCallerIsRunningFromTheOtherEnd) {
  // The first and last batches each wait for the other to start: only a caller working from the
  // front and a worker from the back at the same time get past them.
  JobSystem jobs(1);
  const int n = 64;
  StartedIndices started(n);
  std::vector<std::atomic<int>> calls(n);
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id firstRanOn;
  std::atomic<int> workersFirst{-1};  // the first index run by a worker
  bool firstSawLast = false;          // each written by the one thread running that batch
  bool lastSawFirst = false;
  JobHandle h = jobs.ParallelFor(n, 1, [&](int i) {
    calls[i]++;
    int none = -1;
    if (std::this_thread::get_id() != caller) workersFirst.compare_exchange_strong(none, i);
    started.Start(i);
    if (i == 0) {
      firstRanOn = std::this_thread::get_id();
      firstSawLast = started.WaitFor(n - 1);
    }
    if (i == n - 1) lastSawFirst = started.WaitFor(0);
  });
  h.Complete();
  EXPECT_TRUE(firstSawLast);
  EXPECT_TRUE(lastSawFirst);
  EXPECT_EQ(firstRanOn, caller);
  EXPECT_GE(workersFirst.load(), n / 2);  // started at the far end, away from the caller's entries
  for (int i = 0; i < n; ++i) ASSERT_EQ(calls[i].load(), 1) << i;
}

TEST(JobSystem, ChangingTheWorkerCountFinishesPendingWorkFirst) {
  JobSystem jobs(2);
  std::vector<int> out(10000, 0);
  JobHandle h = jobs.ParallelFor(10000, 100, [&out](int i) { out[i] = 1; });
  jobs.SetWorkerCount(0);
  EXPECT_TRUE(h.IsCompleted());
  EXPECT_EQ(jobs.WorkerCount(), 0);
  jobs.SetWorkerCount(-4);
  EXPECT_EQ(jobs.WorkerCount(), 0);
  for (int v : out) ASSERT_EQ(v, 1);
}

TEST(JobSystem, TheDefaultPoolLeavesOneCoreToTheMainThread) {
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  EXPECT_EQ(JobSystem::DefaultWorkerCount(), std::max(0, cores - 1));
  EXPECT_EQ(Jobs::WorkerCount(), JobSystem::DefaultWorkerCount());
  std::atomic<long long> total{0};
  Jobs::ParallelFor(1000, 10, [&total](int i) { total += i; }).Complete();
  EXPECT_EQ(total.load(), 999LL * 1000 / 2);
}

}  // namespace
