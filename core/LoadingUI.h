#pragma once
// The loading overlay that covers the screen while a level is built. It lives across scene loads.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class LoadingUI : public engine::Behaviour {
 public:
  static inline engine::Ref<LoadingUI> agent;
  // The last value given to SetActive.
  static inline bool isLoading = true;

  std::vector<std::string> quotes;
  engine::Ref<engine::ui::Text> quoteText;
  engine::Ref<engine::ui::Image> bgImage;
  float scrollSpeed = 0.0f;
  engine::Ref<engine::ui::CanvasGroup> group;

  // Shows or hides the overlay, faded in 0.2 s or at once. Without an overlay in the scene only
  // `isLoading` changes.
  static void SetActive(bool value, bool animate);

  static void Describe(engine::Fields<LoadingUI>& f);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Show(bool value, bool animate);
  engine::tween::Tween fade_;
};

}  // namespace game
