#pragma once
// What every stand-in service of one runtime shares: the configuration, the remote values, the
// later-frame queue and the clock.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/services/RemoteConfig.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/ServiceQueue.h"

namespace engine {

struct ServiceContext {
  ServiceConfig config;
  RemoteConfig remote;
  ServiceQueue queue;

  std::chrono::system_clock::time_point Now() const {
    return config.clock ? config.clock() : std::chrono::system_clock::now();
  }
  // A file in the user-data folder.
  std::string UserDataFile(const std::string& name) const;
};

// Wraps a callback so it does nothing once `owner` is gone: stand-ins post callbacks that use
// themselves, and a stand-in may be replaced while some are still queued.
template <class Fn>
auto WhileAlive(const std::shared_ptr<bool>& owner, Fn fn) {
  return [alive = std::weak_ptr<bool>(owner), fn = std::move(fn)](auto&&... args) {
    if (alive.lock()) fn(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace engine
