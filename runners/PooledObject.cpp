/*
 * Passes each direct child of this object to the pool manager's CreateYarn once at start; without
 * pools it only logs.
 */
#include "runners/PooledObject.h"

#include "core/PoolManager.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace game {

void PooledObject::Start() {
  PoolManager* pools = PoolManager::agent.Get();
  if (!pools) {
    engine::LogF("PooledObject '", Name(), "': no object pools; its yarn stays empty");
    return;
  }
  engine::Transform* t = GetTransform();
  for (int i = 0; i < t->ChildCount(); ++i) pools->CreateYarn(t->GetChild(i));
}

}  // namespace game
