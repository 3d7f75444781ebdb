/*
 * Runs one limb of a rope figure, from whole through partly unwound to empty and back. KillMe and
 * StopHealthDecrease start tweens on fillMultiplier; SetFillAmount later receives that value and
 * from it sets the trail, the isDead flag, the material clip and the bone. shouldUpdate marks a
 * limb in between, so the work of entering or leaving that state runs once. Awake must have run
 * first, as SetFillAmount ignores calls before it. Drains and bone timers share one tween id, so
 * cancelling one cancels them all.
 */
#include "rope/StringPart.h"

#include <algorithm>
#include <cmath>

#include "core/AudioController.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/Haptics.h"
#include "core/PoolManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/SplineComputer.h"
#include "platform/spline/SplineMesh.h"
#include "platform/tween/Tween.h"
#include "rope/ShaderProprieties.h"
#include "rope/StringCharacter.h"
#include "rope/StringEmitter.h"
#include "runners/CharacterGravity.h"
#include "runners/CharacterManager.h"
#include "runners/ColorManager.h"
#include "runners/ObstacleData.h"

using namespace engine;
namespace tw = engine::tween;

namespace game {

namespace {

// Fills at or below this are treated as empty.
constexpr float kEmptyFill = 0.005f;
// The bone is found by position: it has to be the limb's third child, and a limb with fewer
// children has none.
constexpr int kBoneChild = 2;
// The bone may only drop straight down and turn.
constexpr auto kBoneConstraints =
    RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ;

// Brings angles into 0..360: -90 becomes 270 and 450 becomes 90. fmod keeps the sign of its input,
// hence the added turn.
Vector3 PositiveEuler(Vector3 e) {
  for (int i = 0; i < 3; ++i) {
    e[i] = std::fmod(e[i], 360.0f);
    if (e[i] < 0.0f) e[i] += 360.0f;
  }
  return e;
}

}  // namespace

void StringPart::Describe(Fields<StringPart>& f) {
  f.Field("CharacterGravity", &StringPart::CharacterGravity)
      .Field("bakedMesh", &StringPart::bakedMesh)
      .Field("isAI", &StringPart::isAI)
      .Field("hasBone", &StringPart::hasBone)
      .Field("isHead", &StringPart::isHead)
      .Field("isVehicle", &StringPart::isVehicle)
      .Field("shouldEmit", &StringPart::shouldEmit)
      .Field("hasCustomTexture", &StringPart::hasCustomTexture)
      .Field("shouldFlipColorTexture", &StringPart::shouldFlipColorTexture)
      .Method("ForceUpdate", &StringPart::ForceUpdate);
}

// The tween id for this limb's drain and bone timers, separate for each game object so that one
// limb's cancel leaves the others running.
int StringPart::myListnerID() const {
  return GetGameObject()->GetInstanceID();
}

// Inactive children are searched too, so a hidden mesh or emitter is still found.
void StringPart::FindChildren() {
  GameObject* go = GetGameObject();
  stringEmitter.Reset(go->GetComponentInChildren<StringEmitter>(true));
  dynamicMesh.Reset(go->GetComponentInChildren<SplineMesh>(true));
  mySpline.Reset(go->GetComponentInChildren<SplineComputer>(true));
  myRenderer.Reset(go->GetComponentInChildren<MeshRenderer>(true));
  Transform* t = GetTransform();
  boneTransform.Reset(t->ChildCount() > kBoneChild ? t->GetChild(kBoneChild) : nullptr);
}

void StringPart::Awake() {
  FindChildren();
  // A figure template cannot name its runner's ground sensor; the runner it is mounted on has it.
  if (!CharacterGravity) CharacterGravity.Reset(GetComponentInParent<game::CharacterGravity>());
  // The strip has to exist before the material is set up, because the material is given it as its
  // main texture.
  myColorTexture = MakeColorTexture();
  InitializePlaytimeMaterial();
  if (boneTransform) {
    // The attached pose is recorded before the bone can be released; ReapplyBonePose later puts
    // the bone back to these values.
    bonePosition = boneTransform->LocalPosition();
    boneRotation = PositiveEuler(boneTransform->LocalEulerAngles());
    originalBoneSize = boneTransform->LocalScale();
  }
  initialized = true;
  GetRootPosition();
  if (mySpline) mySpline->RebuildImmediate();
  if (!isVehicle && dynamicMesh && myMaterial) {
    Transform* holder = dynamicMesh->GetTransform();
    GameObject* target =
        holder->ChildCount() > 0 ? holder->GetChild(0)->GetGameObject() : holder->GetGameObject();
    MeshRenderer* renderer = target->GetComponent<MeshRenderer>();
    if (!renderer) renderer = dynamicMesh->GetComponent<MeshRenderer>();
    if (renderer) renderer->SetSharedMaterial(myMaterial);
  }
}

void StringPart::GetRootPosition() {
  initialRootPosition = GetTransform()->Position();
  initialRootRotation = GetTransform()->Rotation();
  initialRootScale = GetTransform()->LossyScale();
}

std::shared_ptr<Texture2D> StringPart::MakeColorTexture() const {
  int points = mySpline ? mySpline->PointCount() : 0;
  // A strip needs a row even for a spline with fewer than two points.
  auto strip = std::make_shared<Texture2D>(1, std::max(1, points / 2), true);
  strip->wrapMode = TextureWrapMode::Clamp;
  strip->name = Name() + " strip";
  return strip;
}

void StringPart::InitializePlaytimeMaterial() {
  if (!myRenderer) return;
  // Every run start comes back here. The limb keeps the instance it took the first time: taking
  // the renderer's again would copy it anew each run (or copy the fever look while that is on).
  std::shared_ptr<Material> instance = myMaterial ? myMaterial : myRenderer->GetMaterial();
  if (!instance) return;
  instance->SetFloat(ShaderProprieties::MeshSpline, 1.0f);
  myMaterial = instance;
  if (!myColorTexture) myColorTexture = MakeColorTexture();
  myMaterial->SetTexture(ShaderProprieties::MainTex, myColorTexture);
  myMaterial->renderQueue = 3001;
  // EnableDynamicMesh and EnableStaticMesh leave the clip alone until this is set.
  materialInitialised = true;
}

float StringPart::GetLenght() const {
  return mySpline ? static_cast<float>(mySpline->CalculateLength(0.0, 1.0)) : 0.0f;
}

Color StringPart::GetColorAtPercent(float percent) const {
  if (!myColorTexture) return Color::White();
  int height = myColorTexture->Height();
  // The clamp catches the top end: with four rows, 0.5 picks row 2, while 1.0 would pick row 4 and
  // is held at row 3.
  int row = std::clamp(static_cast<int>(percent * static_cast<float>(height)), 0, height - 1);
  return myColorTexture->GetPixel(0, row);
}

std::shared_ptr<Material> StringPart::CurrentMaterial() const {
  return myRenderer ? myRenderer->SharedMaterial() : nullptr;
}

float StringPart::GetStringTickness() const {
  return dynamicMesh ? dynamicMesh->size : 0.0f;
}

int StringPart::TotalPoints() const {
  SplineComputer* s = bakedMesh ? bakedMesh->GetComponent<SplineComputer>() : nullptr;
  return s ? s->PointCount() : 0;
}

void StringPart::SetRendererOn(bool on) {
  if (myRenderer) myRenderer->SetEnabled(on);
}

// ---------------------------------------------------------------- the fill

void StringPart::SetFillAmount(float value) {
  if (!initialized) return;
  const float old = _fillAmount;
  StringEmitter* emitter = stringEmitter;
  // While emission is forced, changes of fill do not steer the trail. Reaching 0 ends that mode
  // and closes the trail.
  if (forcedEmission) {
    if (value == 0.0f) {
      forcedEmission = false;
      if (value < old) {
        if (emitter) {
          emitter->canEmit = true;
          if (!isSwingRope) emitter->Emit(true, true);
        }
      } else if (value > old && emitter) {
        emitter->Emit(true, true);
      }
    }
  } else if (emitter) {
    if (value < old) {
      emitter->canEmit = true;
      // Reaching exactly 0 passes true and closes the trail; any other drop lays rope. The emitter
      // is still at the end point of the previous fill, since PositionEmitter runs further down.
      if (!isSwingRope) emitter->Emit(value == 0.0f, value == 0.0f);
    } else if (value > old) {
      emitter->Emit(true, true);
    }
  }
  // isDead follows the direction, so a healing limb counts as alive from its first rise. An
  // unchanged fill keeps the flag, which leaves a limb waiting for its delayed drain marked dead.
  if (value != old) isDead = value < old;
  _fillAmount = value;
  // A limb cut but still waiting to drain is also at 1; killed keeps it from being revived here.
  if (value == 1.0f && !killed) isDead = false;
  PositionEmitter();

  if (_fillAmount > kEmptyFill && _fillAmount < 1.0f) {
    EnableDynamicMesh();
  } else if (_fillAmount >= 1.0f) {
    _fillAmount = 1.0f;
    EnableStaticMesh();
  } else if (shouldUpdate || old > kEmptyFill) {
    // Whole straight to empty in one step counts as emptied too; left whole it would show a full
    // limb that has no health left. That step is also the head's first drop, at which it lets its
    // bone go (emptying keeps the head's bone only because the head gave it up before).
    if (!shouldUpdate && isHead && !forcedRestored && !boneReleased) ReleaseBone(false);
    // DisableDynamicMesh returns at once unless this is set, so a limb emptied straight from whole
    // needs it here.
    shouldUpdate = true;
    DisableDynamicMesh();
  }
}

void StringPart::EnableDynamicMesh() {
  // First step into the partly unwound state, from whole or from empty. A limb coming back from
  // empty still holding a loose bone body gets its bone back here.
  if (!shouldUpdate) {
    // A coroutine cannot start on an inactive object, so the activity check comes first.
    if (GetGameObject()->ActiveInHierarchy()) StartCoroutine(EnableWithWait());
    if (myBoneRigidbody && !isHead) RestoreBone();
    forcedRestored = false;
    shouldUpdate = true;
  }
  if (!materialInitialised || !myMaterial) return;
  if (isHead && !forcedRestored) {
    // The clip still holds the fill drawn last, so comparing it with the new one tells shrinking
    // from growing. At clip 1.0 and fill 0.98 the head lets its bone go; on a later rise it takes
    // it back. This must come before the clip is updated below.
    float clip = myMaterial->GetFloat(ShaderProprieties::MeshClip);
    if (clip > _fillAmount && !boneReleased) {
      ReleaseBone(false);
    } else if (clip < _fillAmount && boneReleased && !forcedReleased) {
      RestoreBone();
    }
  }
  if (myMaterial->GetFloat(ShaderProprieties::MeshClip) != _fillAmount)
    myMaterial->SetFloat(ShaderProprieties::MeshClip, Mathf::Clamp01(_fillAmount));
  SetRendererOn(true);
}

Routine StringPart::EnableWithWait() {
  co_await WaitForSeconds(0.1f);
  if (shouldEmit && stringEmitter) stringEmitter->canEmit = true;
}

void StringPart::EnableStaticMesh() {
  if (!shouldUpdate) return;
  // Becoming whole wipes the damage flags together, so a healed limb starts again like a fresh
  // one. A limb that was already whole returns above and keeps them.
  shouldUpdate = isDead = killed = forcedEmission = isDismounted = boneReleased = forcedRestored = false;
  if (stringEmitter) stringEmitter->canEmit = false;
  if (materialInitialised && myMaterial) {
    myMaterial->SetFloat(ShaderProprieties::MeshClip, 1.0f);
    SetRendererOn(true);
  }
}

void StringPart::DisableDynamicMesh() {
  if (!shouldUpdate) return;
  _fillAmount = 0.0f;
  if (myMaterial) myMaterial->SetFloat(ShaderProprieties::MeshClip, 0.0f);
  shouldUpdate = false;
  // From now on MultiPartsHealth skips this limb, until its bone is restored or it is whole again.
  isDismounted = true;
  // The head gives up its bone at its first loss and a forced release has already done so, so
  // neither lets go a second time.
  if (!isHead && !forcedReleased && !forcedRestored) ReleaseBone(false);
  forcedRestored = false;
  SetRendererOn(false);
}

void StringPart::PositionEmitter() {
  if (!stringEmitter || !mySpline) return;
  // The spline is kept in the limb's own space, so its world point already follows the limb's
  // current pose: the same point the recorded creation pose would map to.
  stringEmitter->GetTransform()->SetPosition(mySpline->EvaluatePosition(Mathf::Clamp01(_fillAmount)));
}

// Looks up the children itself, so it can place the emitter even before Awake has run.
void StringPart::PositionEmitter(float percent) {
  GetRootPosition();
  FindChildren();
  if (!stringEmitter || !mySpline) return;
  stringEmitter->GetTransform()->SetPosition(mySpline->EvaluatePosition(Mathf::Clamp01(percent)));
}

// ---------------------------------------------------------------- tears and heals

float StringPart::KillMe(float timeDelay) {
  if (isDead) return 0.0f;
  GameManager* gm = GameManager::agent;
  if (gm && gm->characterManager && gm->characterManager->StringCharacter) {
    StringCharacter* figure = gm->characterManager->StringCharacter;
    figure->scaleTarget = std::max(figure->scaleTarget - 0.2f, 0.0f);
  }
  // Set before the delay runs, so a second cut during the wait returns early.
  isDead = killed = true;
  if (FXManager::agent)
    FXManager::agent->CreateCollectedWrongFX(GetTransform()->Position(), Colors::Blue, 20, 1.3f);
  // Longer and fuller limbs take longer, up to two seconds: length 8 at full fill takes 1 s, and
  // length 20 would take 2.5 s and is held at 2.
  float d = Mathf::Clamp(GetLenght() * 0.125f * fillMultiplier, 0.0f, 2.0f);
  int id = myListnerID();
  Ref<StringPart> self(this);
  tw::DelayedCall(timeDelay,
                  [self, d, id] {
                    // The limb may be destroyed during the delay, so the reference is checked
                    // before the drain starts.
                    if (!self) return;
                    StringPart* part = self;
                    tw::To([part] { return part->fillMultiplier; },
                           [part](float v) { part->fillMultiplier = v; }, 0.0f, d)
                        .SetEase(tw::Ease::Linear)
                        .SetId(id)
                        .SetTarget(part);
                  })
      .SetId(id)
      .SetTarget(this);
  return d;
}

void StringPart::StopHealthDecrease(float duration) {
  // The drain has to stop first, or both tweens would write fillMultiplier in opposite directions.
  KillHealthDecrease();
  // The head's bone is left to EnableDynamicMesh, which takes it back when the fill is seen to
  // rise.
  if (!isHead) RestoreBone();
  killed = false;
  // The heal has its own id, so a KillHealthDecrease called by a bone restore on the way does not
  // stop it.
  tw::To([this] { return fillMultiplier; }, [this](float v) { fillMultiplier = v; }, 1.0f, duration)
      .SetEase(tw::Ease::Linear)
      .SetId("heal_tween")
      .SetTarget(this);
}

void StringPart::KillHealthDecrease() {
  tw::Kill(myListnerID());
}

void StringPart::ForceRestore() {
  KillHealthDecrease();
  // shouldUpdate is raised so that SetFillAmount(1) gets past the guard in EnableStaticMesh even
  // if the limb was empty or already whole; that clears the flags and opens the clip in one call.
  forcedRestored = shouldUpdate = true;
  fillMultiplier = 1.0f;
  SetFillAmount(1.0f);
  RestoreBone();
}

void StringPart::ResetMe(const std::shared_ptr<Material>&) {
  KillHealthDecrease();
  ForceRestore();
  // A reset in the middle of a swing must not leave the forearm a swing rope that never trails.
  isDead = killed = isDismounted = boneReleased = forcedEmission = forcedRestored = isSwingRope = false;
  RestoreBone();
  // The emitter goes last, because the restore above can still drive it through SetFillAmount.
  if (stringEmitter) stringEmitter->ResetMe();
}

// ---------------------------------------------------------------- the bone

Rigidbody* StringPart::TakeBoneBody() {
  Rigidbody* body = myBoneRigidbody;
  if (!body) body = boneTransform->GetGameObject()->GetComponent<Rigidbody>();
  if (!body) body = boneTransform->GetGameObject()->AddComponent<Rigidbody>();
  body->SetConstraints(kBoneConstraints);
  myBoneRigidbody.Reset(body);
  return body;
}

// The loose bone falls for a second of unscaled time, then stays where it lies.
void StringPart::DropBoneBodyLater() {
  Ref<StringPart> self(this);
  tw::DelayedCall(1.0f,
                  [self] {
                    // A restore may have removed the body in the meantime, leaving nothing to
                    // destroy.
                    if (!self || !self->myBoneRigidbody) return;
                    DestroyImmediate(self->myBoneRigidbody.Get());
                    self->myBoneRigidbody.Reset();
                  })
      .SetId(myListnerID())
      .SetTarget(this);
}

void StringPart::ReleaseBone(bool deactivate) {
  // Set even for a limb without a bone, since the damage pose and the healing order read these
  // flags.
  isDead = boneReleased = true;
  if (!hasBone || !boneTransform) return;
  // Detached with its world pose kept, so the bone falls from where it was seen.
  boneTransform->SetParent(nullptr, true);
  if (deactivate) boneTransform->GetGameObject()->SetActive(false);
  TakeBoneBody();
  DropBoneBodyLater();
}

// Lets the bone go without marking the limb dead. forcedReleased then stops the head from taking
// its bone back when its fill rises, and stops an emptied limb from releasing it again.
void StringPart::ForceReleaseBone() {
  if (!hasBone || !boneTransform) {
    forcedReleased = boneReleased = true;
    return;
  }
  if (!boneReleased) {
    boneReleased = true;
    TakeBoneBody();
    boneTransform->SetParent(nullptr, true);
    DropBoneBodyLater();
  }
  forcedReleased = true;
}

void StringPart::ReapplyBonePose() {
  if (!boneTransform) return;
  // Parented without keeping the world pose, because the recorded local values are written
  // straight after.
  boneTransform->SetParent(GetTransform(), false);
  boneTransform->SetLocalPosition(bonePosition);
  boneTransform->SetLocalEulerAngles(boneRotation);
  boneTransform->SetLocalScale(originalBoneSize);
}

void StringPart::RestoreBone() {
  // Cleared even without a bone, so the limb counts in MultiPartsHealth again as soon as it starts
  // to heal.
  isDismounted = boneReleased = false;
  if (!hasBone || !boneTransform) return;
  boneTransform->GetGameObject()->SetActive(true);
  if (!myBoneRigidbody) myBoneRigidbody.Reset(boneTransform->GetGameObject()->GetComponent<Rigidbody>());
  if (myBoneRigidbody) {
    // Cancels the pending body removal; left running, it could destroy the body of a new release
    // too early. A drain of this limb has the same id and stops too.
    KillHealthDecrease();
    // Removed at once, so a release later in the same frame does not find the old body and reuse
    // it.
    DestroyImmediate(myBoneRigidbody.Get());
    myBoneRigidbody.Reset();
    Ref<StringPart> self(this);
    tw::DelayedCall(
        0.15f,
        [self] {
          // A bone let go again meanwhile stays loose.
          if (self && !self->boneReleased) self->ReapplyBonePose();
        },
        false)
        .SetId(myListnerID())
        .SetTarget(this);
  }
  // The pose is set now, and once more after 0.15 s if a body had to be removed.
  ReapplyBonePose();
}

void StringPart::DisableBone() {
  if (myBoneRigidbody) myBoneRigidbody->GetGameObject()->SetActive(false);
}

// ---------------------------------------------------------------- trail and swing rope

void StringPart::SetEmitting(bool status) {
  if (!stringEmitter) stringEmitter.Reset(GetComponentInChildren<StringEmitter>(true));
  // A whole limb has no loose end and an empty one no rope left, so status counts only for fills
  // in between.
  if (stringEmitter) stringEmitter->canEmit = status && _fillAmount != 1.0f && _fillAmount != 0.0f;
}

void StringPart::CreateSwingRope(Transform* t) {
  // killed keeps the limb marked as damaged during the swing, so HealIfDamaged can pick it for
  // repair afterwards.
  isSwingRope = killed = true;
  if (stringEmitter) stringEmitter->CreateSwingRope(t);
}

void StringPart::ReleaseSwingRope() {
  isSwingRope = false;
  if (stringEmitter) stringEmitter->ReleaseSwingRope();
}

// ---------------------------------------------------------------- looks

void StringPart::UpdateMyMaterialPreset(const std::shared_ptr<Material>& target,
                                        bool shouldInitializeColorTexture) {
  if (!myMaterial) return;
  if (target) myMaterial->CopyPropertiesFromMaterial(*target);
  if (shouldInitializeColorTexture) myColorTexture = MakeColorTexture();
  // Copying properties can replace the main texture, so the limb's own strip is put back
  // afterwards.
  myMaterial->SetTexture(ShaderProprieties::MainTex, myColorTexture);
}

void StringPart::UpdateColorTexture(const std::shared_ptr<Texture2D>& targetTexture,
                                    const std::shared_ptr<Material>& targetMaterial) {
  if (!myMaterial) return;
  if (targetMaterial) myMaterial->CopyPropertiesFromMaterial(*targetMaterial);
  // The texture is shared, not copied: a later SetPointsColor paints into it unless
  // hasCustomTexture is set.
  if (targetTexture) myColorTexture = targetTexture;
  myMaterial->SetTexture(ShaderProprieties::MainTex, myColorTexture);
}

void StringPart::SetPointsColor(const Gradient& gradientColor, float from, float to) {
  if (hasCustomTexture || !myColorTexture) return;
  int h = myColorTexture->Height();
  for (int k = 0; k < h; ++k) {
    // Flipping reverses the row written, not the gradient position. With five rows, k = 1 samples
    // a quarter of the way from "from" to "to" and lands in row 1, or in row 3 when flipped. A
    // single row takes the colour at "from".
    int row = shouldFlipColorTexture ? h - 1 - k : k;
    float along = h > 1 ? static_cast<float>(k) / static_cast<float>(h - 1) : 0.0f;
    myColorTexture->SetPixel(0, row, gradientColor.Evaluate(from + (to - from) * along));
  }
  // Pixel writes reach the drawn texture only after Apply, so it runs once when all rows are set.
  myColorTexture->Apply();
  shouldUpdateColors = true;
  if (mySpline) mySpline->Rebuild();
}

void StringPart::RestorMyExMaterial() {
  // Puts the limb's own instance back after another material was shown; clip and strip live on
  // that instance, so the fill looks right at once.
  if (myRenderer && myMaterial) myRenderer->SetSharedMaterial(myMaterial);
}

void StringPart::SetStringTickness(float tickness, bool) {
  // Changes the width of the trail. GetStringTickness reads the mesh size instead, so it does not
  // return this value.
  if (stringEmitter) stringEmitter->particleSize = tickness;
}

void StringPart::GetPartSettings() {
  if (!dynamicMesh || dynamicMesh->ChannelCount() == 0) return;
  // The count is recorded before automatic counting is turned off for the first channel.
  originalCount = dynamicMesh->GetChannel(0)->count;
  dynamicMesh->SetAutoCount(0, false);
}

}  // namespace game
