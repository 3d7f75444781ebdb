/*
 * Numbers objects from 1 and clears their shared life flag on destruction.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> g_nextId{1};
}

Object::Object() : id_(g_nextId++), life_(std::make_shared<detail::Life>()) {}

Object::~Object() {
  life_->alive = false;
}

}  // namespace engine
