#pragma once
// Fixed-size blocks that tweens are built in, so a game that keeps within its capacity never
// allocates per tween. Each runtime's tween manager owns a pool for tweens and one for sequences;
// a tween's memory returns to its pool when the last handle to it goes (the pool outlives the
// runtime while handles remain).

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace engine::tween::detail {

class BlockPool {
 public:
  // Room for the largest tween (a quaternion tween) with its shared-ownership header.
  static constexpr size_t kBlockSize = 320;

  // `what` names the blocks in the log line when the pool grows ("tweens", "sequences").
  BlockPool(const char* what, size_t blocks);
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // A free block; an empty pool doubles first, with one log line.
  void* Take();
  void Give(void* block);
  // Grows to `blocks`; shrinks too while no block is taken.
  void Resize(size_t blocks);
  size_t Capacity() const { return capacity_; }
  size_t InUse() const { return capacity_ - free_.size(); }

 private:
  struct alignas(std::max_align_t) Block {
    std::byte bytes[kBlockSize];
  };
  void Grow(size_t blocks);

  const char* what_;
  std::vector<std::unique_ptr<Block[]>> chunks_;
  std::vector<void*> free_;
  size_t capacity_ = 0;
};

// Allocates single objects that fit from a pool, anything else from the heap.
template <class T>
class PoolAllocator {
 public:
  using value_type = T;

  explicit PoolAllocator(std::shared_ptr<BlockPool> pool) : pool_(std::move(pool)) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& other) : pool_(other.Pool()) {}

  T* allocate(size_t n) {
    if (Pooled(n)) return static_cast<T*>(pool_->Take());
    return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
  }
  void deallocate(T* p, size_t n) {
    if (Pooled(n))
      pool_->Give(p);
    else
      ::operator delete(p, std::align_val_t(alignof(T)));
  }

  const std::shared_ptr<BlockPool>& Pool() const { return pool_; }
  template <class U>
  bool operator==(const PoolAllocator<U>& other) const {
    return pool_ == other.pool();
  }

 private:
  bool Pooled(size_t n) const {
    return pool_ && n == 1 && sizeof(T) <= BlockPool::kBlockSize && alignof(T) <= alignof(std::max_align_t);
  }
  std::shared_ptr<BlockPool> pool_;
};

}  // namespace engine::tween::detail
