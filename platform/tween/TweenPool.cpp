/*
 * Keeps free blocks on a stack: taking pops one, giving back pushes it, and an empty stack gains a
 * whole new chunk, so blocks already handed out never move.
 */
#include "platform/tween/TweenPool.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace engine::tween::detail {

BlockPool::BlockPool(const char* what, size_t blocks) : what_(what) {
  Grow(std::max<size_t>(1, blocks));
}

void* BlockPool::Take() {
  if (free_.empty()) {
    const size_t grown = capacity_ * 2;
    LogF("tween: more than ", capacity_, " ", what_, " alive; capacity grows to ", grown);
    Grow(grown - capacity_);
  }
  void* block = free_.back();
  free_.pop_back();
  return block;
}

void BlockPool::Give(void* block) {
  free_.push_back(block);
}

void BlockPool::Resize(size_t blocks) {
  blocks = std::max<size_t>(1, blocks);
  // Chunks can be dropped only while no block is out; otherwise a smaller request changes nothing.
  if (InUse() == 0 && blocks < capacity_) {
    chunks_.clear();
    free_.clear();
    capacity_ = 0;
  }
  if (blocks > capacity_) Grow(blocks - capacity_);
}

void BlockPool::Grow(size_t blocks) {
  auto chunk = std::make_unique<Block[]>(blocks);
  // Reserves room for every block of the pool, so Give never has to allocate.
  free_.reserve(capacity_ + blocks);
  // Handed out from the front of the chunk first, so tweens made together sit together.
  for (size_t i = blocks; i-- > 0;) free_.push_back(&chunk[i]);
  chunks_.push_back(std::move(chunk));
  capacity_ += blocks;
}

}  // namespace engine::tween::detail
