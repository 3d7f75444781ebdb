/*
 * Each entry points at a parent and a root points at itself, so two entries are in one set exactly
 * when Find gives the same root. Indices are not checked: callers must stay within 0..Size()-1.
 */
#include "finishes/UnionFind.h"

namespace game {

UnionFind::UnionFind(int size) : size_(size < 0 ? 0 : size) {
  Initialize();
}

void UnionFind::Initialize() {
  parent_.resize(static_cast<std::size_t>(size_));
  rank_.assign(static_cast<std::size_t>(size_), 0);
  for (int i = 0; i < size_; ++i) parent_[static_cast<std::size_t>(i)] = i;
}

int UnionFind::Find(int x) {
  // Iterative, so a long chain cannot overflow the stack; every entry on the way ends on the root.
  int root = x;
  while (parent_[static_cast<std::size_t>(root)] != root) root = parent_[static_cast<std::size_t>(root)];
  // With the chain 3 -> 2 -> 1 -> 0, Find(3) leaves 3 and 2 pointing straight at 0.
  while (parent_[static_cast<std::size_t>(x)] != root) {
    const int next = parent_[static_cast<std::size_t>(x)];
    parent_[static_cast<std::size_t>(x)] = root;
    x = next;
  }
  return root;
}

void UnionFind::Union(int x, int y) {
  const int a = Find(x), b = Find(y);
  if (a == b) return;
  // Ranks are compared at the roots only. The lower root goes under the higher, and only a tie
  // adds one.
  int& ra = rank_[static_cast<std::size_t>(a)];
  int& rb = rank_[static_cast<std::size_t>(b)];
  if (rb < ra) {
    parent_[static_cast<std::size_t>(b)] = a;
  } else if (ra < rb) {
    parent_[static_cast<std::size_t>(a)] = b;
  } else {
    parent_[static_cast<std::size_t>(b)] = a;
    ++ra;
  }
}

// Leaves a set of size 0, so no index is valid afterwards, not even after Initialize.
void UnionFind::Dispose() {
  parent_.clear();
  parent_.shrink_to_fit();
  rank_.clear();
  rank_.shrink_to_fit();
  size_ = 0;
}

}  // namespace game
