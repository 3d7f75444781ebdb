/*
 * Follows a NativeArray from allocation through move and disposal to rejected access. An array
 * that was moved from, disposed or default-constructed reports itself as not created, and bad
 * indices, lengths or copy sizes throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Math.h"
#include "platform/jobs/NativeArray.h"

using namespace engine;

namespace {

TEST(NativeArray, AllocatesZeroedAndRemembersItsAllocator) {
  NativeArray<Vector3> points(75, Allocator::TempJob);
  EXPECT_TRUE(points.IsCreated());
  EXPECT_EQ(points.Length(), 75);
  EXPECT_EQ(points.GetAllocator(), Allocator::TempJob);
  for (const Vector3& p : points) EXPECT_EQ(p, Vector3(0, 0, 0));
  NativeArray<int> counts(1000, Allocator::Persistent);
  for (int c : counts) ASSERT_EQ(c, 0);
}

TEST(NativeArray, DisposeAndMoveLeaveNothingBehind) {
  NativeArray<int> a(4, Allocator::Temp);
  a[3] = 7;
  NativeArray<int> b = std::move(a);
  EXPECT_FALSE(a.IsCreated());
  EXPECT_EQ(a.Length(), 0);
  EXPECT_EQ(b[3], 7);
  b.Dispose();
  // The second call finds nothing left to release and must do no harm.
  b.Dispose();
  EXPECT_FALSE(b.IsCreated());
  EXPECT_EQ(b.Length(), 0);
  NativeArray<int> empty;
  EXPECT_FALSE(empty.IsCreated());
}

TEST(NativeArray, RejectsIndicesOutsideItsLengthAndMismatchedCopies) {
  NativeArray<float> a(3, Allocator::Temp);
  // Valid indices run from 0 to 2, so 3 is the first one past the end.
  EXPECT_THROW(a[3], std::out_of_range);
  EXPECT_THROW(a[-1], std::out_of_range);
  a.Dispose();
  // Disposal drops the length to zero, so even index 0 is now out of range.
  EXPECT_THROW(a[0], std::out_of_range);
  NativeArray<float> b(std::vector<float>{1, 2}, Allocator::Temp);
  EXPECT_EQ(b.ToVector(), (std::vector<float>{1, 2}));
  EXPECT_THROW(b.CopyFrom({1, 2, 3}), std::invalid_argument);
  EXPECT_THROW(NativeArray<int>(-1, Allocator::Temp), std::invalid_argument);
}

}  // namespace
