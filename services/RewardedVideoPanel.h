#pragma once
// What the local publisher SDK shows as a rewarded video: a full-screen panel over the game with
// the placement, a countdown of real seconds and a close control. Running to the end earns the
// reward; the close ends the video early without it.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/services/RewardedVideoPresenter.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class RewardedVideoPanel : public engine::RewardedVideoPresenter {
 public:
  void Present(const std::string& placement, float seconds,
               std::function<void(bool watchedToEnd)> closed) override;
  // The panel on screen, or null.
  engine::GameObject* Panel() const { return panel_.Get(); }
  // Ends the video now, as the close control does.
  void Close() { Finish(false); }

 private:
  void Tick();
  void Finish(bool watchedToEnd);

  engine::Ref<engine::GameObject> panel_;
  engine::Ref<engine::ui::Text> countdown_;
  std::function<void(bool)> closed_;
  float endsAt_ = 0.0f;
  // The frame hook outlives nothing: it checks this before touching the panel.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool hooked_ = false;
};

}  // namespace game
