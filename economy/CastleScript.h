#pragma once
// The castle builder: a screen over the main menu where hammers build the player's own castles
// piece by piece, and where the main menu's preview browses them (finished ones whole, the current
// one as far as built, later ones as silhouettes).
//
// Its progress lives in two encrypted preferences, "CURRENT_CASTLE_LEVEL" (the castle being built)
// and "CURRENT_CASTLE_PROGRESS" (hammers counted into it), apart from the siege's enemy castle.
// A build tap plays the hammer burst; the burst's arrival (wired in the scene) starts the count,
// which runs the castle's pieces up and the hammer balance down. The balance and the new progress
// are committed together, and a completed castle stores the next castle level at once, so
// quitting on the completion screen never shows the finished castle empty again.

#include <vector>

#include "economy/Castle.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIParticleImage.h"

namespace game {

class CastleScript : public engine::Behaviour {
 public:
  static inline engine::Ref<CastleScript> agent;

  std::vector<Castle> castles;
  Castle* currentCastle = nullptr;
  int currentBallsVisual = 0;
  int hammersCount = 50;
  int currentPreviewIndex = 0;
  std::shared_ptr<engine::Material> previewMaterial;
  engine::Ref<engine::Transform> castlesRoot;  // its first child is the turntable
  engine::Ref<engine::MeshRenderer> plane_a, plane_b, island_base, island_top;
  std::shared_ptr<engine::Material> fakeShadowMat;
  engine::Ref<engine::Camera> castleCamera;
  engine::Ref<engine::GameObject> builderScene;  // the castles, backdrop and camera, shown while open
  engine::Ref<engine::GameObject> canvasUI, graphicsRoot, closeButton, previewArrows;
  engine::Ref<engine::ui::Text> castleTitle, castleProgressionText, hammersCountText;
  engine::Ref<engine::ui::Slider> castleProgressionBar;
  engine::Ref<engine::GameObject> completeText, nextCastleButton;
  engine::Ref<engine::ui::UIParticleImage> hammersParticles, confettiParticles;
  engine::Ref<engine::ParticleSystem> startParticles;
  engine::Ref<engine::AudioSource> hammerReachSFX, completeSFX;
  bool isPreviewState = false, isBuilding = false, isCompletedScreen = false, isChangingCastle = false;
  bool isOpen = false;

  // --- the stored progress ---
  static int GetCurrentCastleLevel();
  static void SetCurrentCastleLevel(int level);
  static int GetCastleProgress();
  static void SaveCastleProgress(int progress);
  // False while the stored level is below the number of castles; otherwise wraps it to 0.
  bool HasAllCastlesUnlocked();

  // --- the flow ---
  void OpenCastleBuilder(bool isPreview);
  void StartBuilding();
  void StartCounting();
  void NextCastle();
  void CloseCastleBuilder();
  void NextPreview();
  void PreviousPreview();
  // The main menu's preview control.
  void OpenPreview();

  // --- the reveal ---
  // Draws every piece of the shown castle for the counted hammers; `forceDraw` draws all whole.
  void UpdateCastle(float interpolationTime, bool forceDraw);
  // Where the next hammers land: the top of the piece being revealed.
  engine::Vector3 CurrentShootPosition() const;
  // Build progress: counted hammers over required ones, 0 for a castle that needs none.
  float Progress() const;
  // The reveal amount of piece `index` at the current progress, clamped to [0, 1] (0 past the list).
  float PieceProgress(int index) const;
  float ProgressionBarValue() const { return barValue_; }

  // Particles per second of a burst that spends `spend` hammers.
  static float BurstRate(int spend);
  // Seconds factor of a build: 8 at an empty castle down to 0.5 at a full one.
  float DurationFactor() const;
  int SpendOfThisBuild() const;

  void GetCurrentCastle(int castleIndex, bool isPreview);
  void ChangeCastle(bool isNext, int castleLevel, bool isPreview);
  void UpdateUI();
  void UpdateIslandColors();
  void CompleteCastleBuild();
  void ResetProgress();
  void DeactivateAllCastles();

  static void Describe(engine::Fields<CastleScript>& f);

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Interval {
    float a, b;
  };
  Interval IntervalOf(int index) const;
  void UpdateRendererMaterial(int index, float progression, float interpolationTime);
  void ResetRendererMaterial(int index);
  void UpdateProgressionBar(float globalProgression);
  void ActivateChildObjectsWithAnimation(int index);
  void SetText(const engine::Ref<engine::ui::Text>& t, int value);
  void Hide();
  engine::Transform* Turntable() const;
  engine::GameObject* ProgressionPanel() const;
  engine::GameObject* HammerPanel() const;
  engine::Transform* TitleHolder() const;

  engine::tween::Sequence scaleSequence_;
  float barValue_ = 0.0f;
  bool counted_ = true;  // the count of the current build tap has started
};

}  // namespace game
