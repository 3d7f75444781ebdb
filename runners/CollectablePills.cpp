/*
 * Chooses one model per pill slot on the first frame, then leaves the whole pickup inactive until
 * Show is called. Start clears the models and both slots before turning on what the two types
 * name, so Show has nothing left to choose.
 */
#include "runners/CollectablePills.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

namespace {
void ShowModel(engine::Transform* slot, PillType type) {
  slot->GetGameObject()->SetActive(true);
  // The enum value doubles as the child index: Red is 1, the slot's second child. None is 3 and
  // would pick a fourth child, hence its own test.
  int index = static_cast<int>(type);
  if (type != PillType::None && index < slot->ChildCount())
    slot->GetChild(index)->GetGameObject()->SetActive(true);
}
}  // namespace

void CollectablePills::Start() {
  GetGameObject()->SetActive(false);
  engine::Transform* t = GetTransform();
  if (t->ChildCount() < 2) {
    engine::LogF("CollectablePills: ", GetGameObject()->name, " needs two model slots, has ",
                 t->ChildCount());
    return;
  }
  engine::Transform* a = t->GetChild(0);
  engine::Transform* b = t->GetChild(1);
  for (int i = 0; i < a->ChildCount(); ++i) {
    a->GetChild(i)->GetGameObject()->SetActive(false);
    if (i < b->ChildCount()) b->GetChild(i)->GetGameObject()->SetActive(false);
  }
  a->GetGameObject()->SetActive(false);
  b->GetGameObject()->SetActive(false);
  if (myTypeB != PillType::None) ShowModel(b, myTypeB);
  ShowModel(a, myTypeA);
}

void CollectablePills::Show() {
  GetGameObject()->SetActive(true);
}

void CollectablePills::Describe(engine::Fields<CollectablePills>& f) {
  f.Field("myTypeA", &CollectablePills::myTypeA).Field("myTypeB", &CollectablePills::myTypeB);
  f.Method("Show", &CollectablePills::Show);
}

}  // namespace game
