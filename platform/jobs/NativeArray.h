#pragma once
// NativeArray<T>: a fixed-length buffer that jobs read and write by index.
//
//   engine::NativeArray<engine::Vector3> points(count, engine::Allocator::TempJob);
//   auto job = engine::Jobs::ParallelFor(count, 2, [&](int i) { points[i] = Sample(i); });
//   job.Complete();
//
// The memory is zeroed on allocation and freed when the array goes (or on Dispose). Each index
// of a parallel-for job writes only its own entries, so no lock is needed. The allocator tag only
// records what the caller asked for: every array lives on the heap until disposed.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

enum class Allocator { Temp, TempJob, Persistent };

template <class T>
class NativeArray {
 public:
  NativeArray() = default;
  NativeArray(int length, Allocator allocator) : allocator_(allocator) {
    if (length < 0) throw std::invalid_argument("NativeArray: negative length " + std::to_string(length));
    length_ = length;
    data_ = std::make_unique<T[]>(static_cast<size_t>(length));  // value-initialised: zeroed
  }
  NativeArray(const std::vector<T>& values, Allocator allocator)
      : NativeArray(static_cast<int>(values.size()), allocator) {
    std::copy(values.begin(), values.end(), data_.get());
  }
  NativeArray(NativeArray&& o) noexcept { Swap(o); }
  NativeArray& operator=(NativeArray&& o) noexcept {
    NativeArray gone(std::move(o));
    Swap(gone);
    return *this;
  }
  NativeArray(const NativeArray&) = delete;
  NativeArray& operator=(const NativeArray&) = delete;

  int Length() const { return length_; }
  bool IsCreated() const { return data_ != nullptr; }
  Allocator GetAllocator() const { return allocator_; }
  // Frees the memory; the array then reads as not created, with length 0. Disposing twice is harmless.
  void Dispose() {
    data_.reset();
    length_ = 0;
  }

  // An index outside [0, Length) throws std::out_of_range (inside a job, Complete() rethrows it).
  T& operator[](int i) { return data_[Checked(i)]; }
  const T& operator[](int i) const { return data_[Checked(i)]; }

  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  T* begin() { return data_.get(); }
  T* end() { return data_.get() + length_; }
  const T* begin() const { return data_.get(); }
  const T* end() const { return data_.get() + length_; }

  std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }
  // Copies `values` in; their count must equal Length().
  void CopyFrom(const std::vector<T>& values) {
    if (static_cast<int>(values.size()) != length_)
      throw std::invalid_argument("NativeArray::CopyFrom: " + std::to_string(values.size()) +
                                  " values into " + std::to_string(length_) + " entries");
    std::copy(values.begin(), values.end(), data_.get());
  }

 private:
  size_t Checked(int i) const {
    if (i < 0 || i >= length_)
      throw std::out_of_range("NativeArray index " + std::to_string(i) + " outside length " +
                              std::to_string(length_));
    return static_cast<size_t>(i);
  }
  void Swap(NativeArray& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(length_, o.length_);
    std::swap(allocator_, o.allocator_);
  }

  std::unique_ptr<T[]> data_;
  int length_ = 0;
  Allocator allocator_ = Allocator::Persistent;
};

}  // namespace engine
