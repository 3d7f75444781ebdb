#pragma once
// One rope limb of a figure: a strand wound along the limb's own spline, drawn by a material that
// clips the rope at the limb's fill. Its health `fillMultiplier` is what tears and heals tween; the
// drawn fill `FillAmount` follows it once per physics step and decides what is drawn, where the
// trail emitter sits and when the limb drops its bone.

#include <memory>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Curves.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/spline/SplineComputer.h"

namespace engine {
class MeshRenderer;
class Rigidbody;
class SplineMesh;
}  // namespace engine

namespace game {

class CharacterGravity;
class StringEmitter;

class StringPart : public engine::Behaviour {
 public:
  engine::Ref<game::CharacterGravity> CharacterGravity;
  float _fillAmount = 1.0f;
  engine::Ref<engine::GameObject> bakedMesh;
  engine::Ref<engine::SplineMesh> dynamicMesh;
  engine::Ref<StringEmitter> stringEmitter;
  float fillMultiplier = 1.0f;
  engine::Vector3 bonePosition{0.0f};
  engine::Vector3 boneRotation{0.0f};
  engine::Ref<engine::Rigidbody> myBoneRigidbody;
  engine::Vector3 originalBoneSize{1.0f};
  bool shouldUpdate = false;
  bool isDead = false;
  bool hasCustomTexture = false;
  bool isAI = false;
  engine::Ref<engine::Transform> boneTransform;
  bool boneReleased = false;
  engine::Ref<engine::MeshRenderer> myRenderer;
  bool killed = false;
  bool forcedEmission = false;
  bool forcedRestored = false;
  bool hasBone = true;
  std::shared_ptr<engine::Texture2D> myColorTexture;
  bool isHead = false;
  std::shared_ptr<engine::Material> myMaterial;
  bool isVehicle = false;
  bool initialized = false;
  engine::Ref<engine::SplineComputer> mySpline;
  bool materialInitialised = false;
  bool isDismounted = false;
  bool shouldEmit = true;
  int originalCount = 0;
  bool forcedReleased = false;
  bool isSwingRope = false;
  engine::Vector3 initialRootPosition{0.0f};
  engine::Quaternion initialRootRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Vector3 initialRootScale{1.0f};
  bool shouldFlipColorTexture = false;
  bool shouldUpdateColors = false;

  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float value);
  int myListnerID() const;

  float GetLenght() const;
  float GetPartLenght() const { return GetLenght(); }
  engine::Color GetColorAtCurrenHealth() const { return GetColorAtPercent(_fillAmount); }
  engine::Color GetColorAtPercent(float percent) const;
  std::shared_ptr<engine::Material> CurrentMaterial() const;
  float GetStringTickness() const;
  int TotalPoints() const;
  bool IsVisaulDead() const { return isDismounted; }

  float KillMe(float timeDelay);
  void StopHealthDecrease(float duration);
  void KillHealthDecrease();
  void ForceRestore();
  void ResetMe(const std::shared_ptr<engine::Material>& characterMaterial = nullptr);
  void ForceUpdate() { SetFillAmount(fillMultiplier); }

  void ReleaseBone(bool deactivate);
  void RestoreBone();
  void ForceReleaseBone();
  void DisableBone();

  void SetEmitting(bool status);
  void SetForceStopEmission(bool status) { forcedEmission = status; }
  void CreateSwingRope(engine::Transform* t);
  void ReleaseSwingRope();
  void PositionEmitter();
  void PositionEmitter(float percent);

  void InitializePlaytimeMaterial();
  void UpdateMyMaterialPreset(const std::shared_ptr<engine::Material>& target,
                              bool shouldInitializeColorTexture);
  void UpdateColorTexture(const std::shared_ptr<engine::Texture2D>& targetTexture,
                          const std::shared_ptr<engine::Material>& targetMaterial);
  void SetPointsColor(const engine::Gradient& gradientColor, float from, float to);
  void RestorMyExMaterial();
  void SetStringTickness(float tickness, bool rebuild);
  // The tube is rebuilt every frame anyway; the request is kept so the looks that ask for it can
  // be checked.
  void DelayedRebuild(int framesDelay) { requestedRebuildFrames = framesDelay; }
  int requestedRebuildFrames = 0;
  void ForceRebuild(bool) {}
  void GetPartSettings();

  static void Describe(engine::Fields<StringPart>& f);

 protected:
  void Awake() override;

 private:
  void EnableDynamicMesh();
  void EnableStaticMesh();
  void DisableDynamicMesh();
  void GetRootPosition();
  void FindChildren();
  std::shared_ptr<engine::Texture2D> MakeColorTexture() const;
  engine::Rigidbody* TakeBoneBody();
  void ReapplyBonePose();
  void DropBoneBodyLater();
  engine::Routine EnableWithWait();
  void SetRendererOn(bool on);
};

}  // namespace game
