#pragma once
// A leaderboard of made-up rivals around the player, and the dialog to set the player's name.
// Nothing in the game's flow opens it; the scene reaches it (from the developer tools).
//
// The player's name is shown as plain text (no markup reaches the label) and capped in length.

#include <memory>
#include <string>
#include <vector>

#include "core/IntRange.h"
#include "core/NamesModel.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace game {

class LeaderboardItemView : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> characterNameText;
  engine::Ref<engine::ui::Text> characterRankText;
  engine::Ref<engine::ui::Text> characterScoreText;

  int CharacterScore() const { return characterScore_; }
  int CharacterRank() const { return characterRank_; }
  void PopulateUI(const std::string& name, int rank, int score);
  void SetCharacterName(const std::string& name);

  static void Describe(engine::Fields<LeaderboardItemView>& f);

 private:
  int characterScore_ = 0;
  int characterRank_ = 0;
};

class LeaderboardView : public engine::Behaviour {
 public:
  static constexpr int SPACES_BENEATH_PLAYER = 6;
  // Code points of a player's name kept; a longer one is cut.
  static constexpr int kMaxNameLength = 16;
  static constexpr const char* kDefaultName = "YOU";

  engine::Ref<LeaderboardItemView> playerItem;
  // The rows found under contentTransform when the screen is created (the player's row excluded).
  std::vector<engine::Ref<LeaderboardItemView>> npcItems;
  engine::Ref<engine::Transform> contentTransform;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  IntRange playerRankRange{100, 900};
  // The preference key of the player's name.
  std::string playerPrefsPlayerName = "PLAYER_NAME";
  std::shared_ptr<NamesModel> namesModel;
  engine::Ref<engine::GameObject> usernameDialog;
  engine::Ref<engine::ui::InputField> usernameInput;
  engine::Ref<engine::Animator> animatorComponent;
  std::string animatorTriggerName;
  // The draw of the ranks and names; tests replace it.
  engine::Random* random = nullptr;

  void SetLeaderboardInPlace(int playerScore);
  void DisplayLeaderboard();
  void HideLeaderboard();
  void Button_OpenUsernameDialog();
  void Button_CloseUsernameDialog();
  void Button_ConfirmUsername();
  void Editor_DisplayLeaderboard() {}

  // The stored name, capped, or "YOU" when there is none.
  std::string PlayerName() const;
  // `name` cut to kMaxNameLength code points.
  static std::string CapName(const std::string& name);

  static void Describe(engine::Fields<LeaderboardView>& f);

 protected:
  void Awake() override;

 private:
  engine::Random& Gen() { return random ? *random : engine::Random::Global(); }
  std::string RivalName();
};

}  // namespace game
