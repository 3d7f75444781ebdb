#pragma once
// Disjoint sets over 0..size-1 with full path compression and union by rank: which castle pieces
// still hang together.

#include <cstddef>
#include <vector>

namespace game {

class UnionFind {
 public:
  explicit UnionFind(int size);

  // Every entry its own set again.
  void Initialize();
  int Find(int x);
  void Union(int x, int y);
  void Dispose();
  int Size() const { return size_; }

 private:
  std::vector<int> parent_;
  std::vector<int> rank_;
  int size_ = 0;
};

}  // namespace game
