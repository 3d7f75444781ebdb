#include "ui/UIManager.h"

namespace game {

void UIManager::Describe(engine::Fields<UIManager>& f) {
  f.Field("screenController", &UIManager::screenController);
}

}  // namespace game
