/*
 * Runs the castle builder, either to spend hammers on the stored castle or to browse the list in
 * preview. OpenCastleBuilder selects a castle through GetCurrentCastle; a tap runs StartBuilding
 * and then StartCounting, whose tween raises currentBallsVisual, from which UpdateCastle derives
 * how much of each piece is drawn. Level and progress are stored when the count ends, after which
 * the builder closes or waits on the completion screen for NextCastle. The state flags decide
 * which input is accepted. currentCastle points into castles, so that list must keep its storage
 * while the builder is in use.
 */
#include "economy/CastleScript.h"

#include <algorithm>
#include <string>

#include "core/_Settings.h"
#include "economy/CurrencyManager.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Singleton.h"
#include "platform/core/Time.h"
#include "platform/tween/Shortcuts.h"
#include "prefs/PlayerPrefsUtility.h"
#include "rope/ShaderProprieties.h"
#include "runners/InputHelper.h"
#include "ui/UIManager.h"
#include "ui/UIScreenController.h"

namespace game {

namespace tw = engine::tween;
using engine::Mathf::Clamp01;
using engine::Mathf::Round;

namespace {

constexpr const char* kLevelKey = "CURRENT_CASTLE_LEVEL";
constexpr const char* kProgressKey = "CURRENT_CASTLE_PROGRESS";
// Groups the mask tweens so that StartCounting can finish them together before it draws a
// completed castle.
constexpr const char* kChargeTween = "charge_tween";
constexpr const char* kChangeTween = "CASTLE_CHANGE_TWEEN";
// Local y of the title while building or browsing; CompleteCastleBuild moves it to -176 and
// ResetProgress brings it back.
constexpr float kTitleHeight = -100.0f;

void SetActive(const engine::Ref<engine::GameObject>& o, bool v) {
  if (o) o->SetActive(v);
}

void SetActive(engine::GameObject* o, bool v) {
  if (o) o->SetActive(v);
}

// Null without a UI manager, which turns the menu and screen helpers below into no-ops.
UIScreenController* Screens() {
  return UIManager::agent ? UIManager::agent->screenController.Get() : nullptr;
}

// The main menu's sliding content: the first child of screen view 0.
engine::Transform* MainMenuContent() {
  UIScreenController* s = Screens();
  if (!s || s->screenViews.empty() || !s->screenViews[0].uiScreen) return nullptr;
  engine::Transform* t = s->screenViews[0].uiScreen->GetTransform();
  return t->ChildCount() > 0 ? t->GetChild(0) : nullptr;
}

// Turned off when a preview opens over the menu and back on when the builder has slid away.
void MainMenuRaycasters(bool on) {
  UIScreenController* s = Screens();
  if (s && !s->screenViews.empty() && s->screenViews[0].uiScreen)
    s->screenViews[0].uiScreen->SetRaycasters(on);
}

void SwitchScreen(ScreenType type, bool rewarded) {
  if (UIScreenController* s = Screens()) s->SetScreen(type, rewarded);
}

}  // namespace

void CastleScript::Describe(engine::Fields<CastleScript>& f) {
  f.Field("castles", &CastleScript::castles)
      .Field("hammersCount", &CastleScript::hammersCount)
      .Field("previewMaterial", &CastleScript::previewMaterial)
      .Field("castlesRoot", &CastleScript::castlesRoot)
      .Field("plane_a", &CastleScript::plane_a)
      .Field("plane_b", &CastleScript::plane_b)
      .Field("island_base", &CastleScript::island_base)
      .Field("island_top", &CastleScript::island_top)
      .Field("fakeShadowMat", &CastleScript::fakeShadowMat)
      .Field("castleCamera", &CastleScript::castleCamera)
      .Field("builderScene", &CastleScript::builderScene)
      .Field("canvasUI", &CastleScript::canvasUI)
      .Field("graphicsRoot", &CastleScript::graphicsRoot)
      .Field("closeButton", &CastleScript::closeButton)
      .Field("previewArrows", &CastleScript::previewArrows)
      .Field("castleTitle", &CastleScript::castleTitle)
      .Field("castleProgressionText", &CastleScript::castleProgressionText)
      .Field("hammersCountText", &CastleScript::hammersCountText)
      .Field("castleProgressionBar", &CastleScript::castleProgressionBar)
      .Field("completeText", &CastleScript::completeText)
      .Field("nextCastleButton", &CastleScript::nextCastleButton)
      .Field("hammersParticles", &CastleScript::hammersParticles)
      .Field("confettiParticles", &CastleScript::confettiParticles)
      .Field("startParticles", &CastleScript::startParticles)
      .Field("hammerReachSFX", &CastleScript::hammerReachSFX)
      .Field("completeSFX", &CastleScript::completeSFX)
      .Method("StartBuilding", &CastleScript::StartBuilding)
      .Method("StartCounting", &CastleScript::StartCounting)
      .Method("NextCastle", &CastleScript::NextCastle)
      .Method("CloseCastleBuilder", &CastleScript::CloseCastleBuilder)
      .Method("NextPreview", &CastleScript::NextPreview)
      .Method("PreviousPreview", &CastleScript::PreviousPreview)
      .Method("OpenPreview", &CastleScript::OpenPreview);
}

// --- the stored progress ---

int CastleScript::GetCurrentCastleLevel() {
  // A negative stored value reads as 0. Right after the last castle is finished the value equals
  // castles.size(), until HasAllCastlesUnlocked wraps it.
  return std::max(0, PlayerPrefsUtility::GetEncryptedInt(kLevelKey, 0));
}
void CastleScript::SetCurrentCastleLevel(int level) {
  PlayerPrefsUtility::SetEncryptedInt(kLevelKey, level);
}
int CastleScript::GetCastleProgress() {
  return std::max(0, PlayerPrefsUtility::GetEncryptedInt(kProgressKey, 0));
}
void CastleScript::SaveCastleProgress(int progress) {
  PlayerPrefsUtility::SetEncryptedInt(kProgressKey, progress);
}

// Not a plain query: a level past the list is also reset to 0. With 3 castles, a stored 2 returns
// false and changes nothing, while a stored 3 returns true and stores 0.
bool CastleScript::HasAllCastlesUnlocked() {
  if (GetCurrentCastleLevel() < static_cast<int>(castles.size())) return false;
  SetCurrentCastleLevel(0);
  return true;
}

// --- set-up and frame ---

void CastleScript::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest);
  // Castle::Initialize compares myLevel with the stored level, so the indices are assigned before
  // a castle can be opened.
  for (size_t i = 0; i < castles.size(); ++i) castles[i].myLevel = static_cast<int>(i);
  if (engine::GameObject* panel = ProgressionPanel()) {
    engine::Transform* t = panel->GetTransform();
    scaleSequence_ = tw::NewSequence();
    scaleSequence_.Append(tw::Scale(t, 1.05f, 0.025f));
    scaleSequence_.Append(tw::Scale(t, 1.0f, 0.025f).SetDelay(0.025f));
    // Without auto-kill the finished bounce stays alive, so StartCounting can restart the same
    // sequence throughout the count.
    scaleSequence_.SetAutoKill(false).SetId("progressionTextScale").SetTarget(t);
    scaleSequence_.Pause();
  }
  if (engine::Transform* title = TitleHolder()) tw::LocalMove(title, {0, kTitleHeight, 0}, 0.1f);
}

void CastleScript::Update() {
  if (!isOpen) return;
  if (engine::GameObject* panel = ProgressionPanel(); panel && castleCamera) {
    // The progress panel is a screen element that follows a world point, so it is projected again
    // each frame as the building rises.
    engine::Vector3 p = castleCamera->WorldToScreenPoint(CurrentShootPosition());
    panel->GetTransform()->SetPosition({p.x, p.y, 0.0f});
  }
  engine::Transform* turntable = Turntable();
  if (isCompletedScreen || isPreviewState) {
    SetActive(startParticles ? startParticles->GetGameObject() : nullptr, false);
    if (!turntable) return;
    const auto& touches = InputHelper::GetTouches();
    if (engine::Input::GetMouseButton(0) && !touches.empty()) {
      // The target yaw moves one degree per pixel, but the slerp covers just part of it. At 60
      // frames a second the factor is about 0.09, so a 10 pixel drag turns the castle by roughly
      // 0.9 degrees in that frame.
      float yaw = turntable->EulerAngles().y - touches[0].deltaPosition.x;
      engine::Quaternion to = engine::Quat::Euler({0, yaw, 0});
      turntable->SetRotation(
          engine::Quat::Slerp(turntable->Rotation(), to, engine::Time::DeltaTime() * 5.5f));
    } else if (isCompletedScreen) {
      // The celebrated castle makes a full turn in 12 seconds while nobody drags it; a previewed
      // castle stands still.
      turntable->Rotate({0, 30.0f * engine::Time::DeltaTime(), 0});
    }
  } else if (startParticles) {
    // In build mode the emitter is kept on and moved to the point where the current piece is
    // growing.
    SetActive(startParticles->GetGameObject(), true);
    startParticles->GetTransform()->SetPosition(CurrentShootPosition());
  }
}

// --- layout the code relies on ---

engine::Transform* CastleScript::Turntable() const {
  // The castle turns on this child, while castlesRoot itself stays free for the sideways slide in
  // ChangeCastle.
  return castlesRoot && castlesRoot->ChildCount() > 0 ? castlesRoot->GetChild(0) : nullptr;
}
// The panel is the grandparent of the progress text, so this hierarchy must be kept in the scene;
// a missing link gives null and callers skip the panel.
engine::GameObject* CastleScript::ProgressionPanel() const {
  if (!castleProgressionText) return nullptr;
  engine::Transform* p = castleProgressionText->GetTransform()->Parent();
  p = p ? p->Parent() : nullptr;
  return p ? p->GetGameObject() : nullptr;
}
engine::GameObject* CastleScript::HammerPanel() const {
  engine::Transform* p = hammersCountText ? hammersCountText->GetTransform()->Parent() : nullptr;
  return p ? p->GetGameObject() : nullptr;
}
engine::Transform* CastleScript::TitleHolder() const {
  return castleTitle ? castleTitle->GetTransform()->Parent() : nullptr;
}

void CastleScript::SetText(const engine::Ref<engine::ui::Text>& t, int value) {
  if (t) t->text = std::to_string(value);
}

// --- the reveal ---

float CastleScript::Progress() const {
  // The check also covers a castle that needs no hammers, which would otherwise divide by zero.
  if (!currentCastle || currentCastle->requiredHammers <= 0) return 0.0f;
  return static_cast<float>(currentBallsVisual) / static_cast<float>(currentCastle->requiredHammers);
}

// Piece index owns the span from the summed shares before it to that sum plus its own share.
// Volumes 100, 300 and 600 give 0 to 0.1, 0.1 to 0.4 and 0.4 to 1. A missing piece has volume 0
// and so an empty span.
CastleScript::Interval CastleScript::IntervalOf(int index) const {
  float a = 0.0f;
  const float total = currentCastle ? currentCastle->totalVolume : 0.0f;
  if (total <= 0.0f) return {0.0f, 0.0f};
  for (int i = 0; i < index; ++i) a += currentCastle->GetVolume(i) / total;
  return {a, a + currentCastle->GetVolume(index) / total};
}

float CastleScript::PieceProgress(int index) const {
  Interval iv = IntervalOf(index);
  if (iv.b <= iv.a) return 0.0f;
  return Clamp01((Progress() - iv.a) / (iv.b - iv.a));
}

// Redraws the castle from currentBallsVisual, or whole when forceDraw is set. interpolationTime is
// the length of the mask tweens, and a fifth of the time a new piece takes to grow; 0 is used when
// a castle is loaded.
void CastleScript::UpdateCastle(float interpolationTime, bool forceDraw) {
  if (!currentCastle) return;
  const int n = static_cast<int>(currentCastle->renderers.size());
  // Without volume no spans can be formed, so just the bar is set.
  if (n == 0 || currentCastle->totalVolume <= 0.0f) {
    engine::LogF("Castle \"", currentCastle->castleName, "\" has no pieces with volume; nothing is drawn");
    UpdateProgressionBar(forceDraw ? 1.0f : 0.0f);
    return;
  }
  // The forced path leaves the bar alone; ChangeCastle sets it separately for finished castles.
  if (forceDraw) {
    for (int i = 0; i < n; ++i) UpdateRendererMaterial(i, 1.0f, 0.0f);
    return;
  }
  const float P = Progress();
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) {
    Interval iv = IntervalOf(i);
    // Not clamped yet, since the sign and the excess sort the pieces: below 0 is not started,
    // above 1 is finished. With the spans 0 to 0.1, 0.1 to 0.4 and 0.4 to 1 and a progress of
    // 0.25, the pieces get 1.5, 0.5 and -0.25. An empty span is treated as not started.
    float p = iv.b > iv.a ? (P - iv.a) / (iv.b - iv.a) : -1.0f;
    if (p < 0.0f) {
      ResetRendererMaterial(i);
    } else if (p > 1.0f) {
      UpdateRendererMaterial(i, 1.0f, interpolationTime);
      sum += 1.0f;
    } else {
      sum += p;
      if (p > 0.0f)
        UpdateRendererMaterial(i, p, interpolationTime);
      else
        ResetRendererMaterial(i);
    }
  }
  // The bar averages the pieces without weighing their volume: one finished, one half done and one
  // not started give 1.5 / 3 = 0.5.
  UpdateProgressionBar(sum / static_cast<float>(n));
}

// Brings one piece to the given share. currentCastle must be set and index must lie within its
// renderers, as neither is checked here.
void CastleScript::UpdateRendererMaterial(int index, float progression, float interpolationTime) {
  engine::MeshRenderer* r = currentCastle->renderers[static_cast<size_t>(index)].Get();
  if (!r) return;
  engine::GameObject* piece = r->GetGameObject();
  engine::Transform* t = piece->GetTransform();
  // An inactive piece is one that has not appeared yet, so the grow-in starts here once and later
  // steps leave its scale alone.
  if (!piece->ActiveSelf()) {
    piece->SetActive(true);
    // The bounds must be read before the scale drops to 0, or the particle box would be empty.
    engine::Bounds b = r->GetBounds();
    if (startParticles) {
      startParticles->shape = engine::ParticleShape::Box;
      startParticles->boxScale = {b.Size().x / 1.75f, 0.1f, b.Size().z / 1.75f};
    }
    engine::Vector3 scale = static_cast<size_t>(index) < currentCastle->pieceScales.size()
                                ? currentCastle->pieceScales[static_cast<size_t>(index)]
                                : t->LocalScale();
    t->SetLocalScale(engine::Vector3(0.0f));
    // During a count interpolationTime is 0.05, so a piece pops up in 0.25 seconds.
    tw::Scale(t, scale, interpolationTime * 5.0f).SetEase(tw::Ease::OutBack);
  }
  progression = Clamp01(progression);
  std::shared_ptr<engine::Material> m = r->GetMaterial();
  // A piece without a material counts as fully drawn, so no mask is written for it.
  float current = m ? m->GetFloat(ShaderProprieties::MaskAmount) : 1.0f;
  if (progression > 0.0f && progression < 1.0f) {
    // The label shows the hammers still needed: 70 of 100 placed reads 30.
    SetText(castleProgressionText, currentCastle->requiredHammers - currentBallsVisual);
    if (m) {
      // The lambdas don't share ownership, so the material must outlive the tween; the renderer or
      // the castle's cache has to keep holding it.
      engine::Material* raw = m.get();
      tw::To([raw] { return raw->GetFloat(ShaderProprieties::MaskAmount); },
             [raw](float v) { raw->SetFloat(ShaderProprieties::MaskAmount, v); }, progression,
             interpolationTime)
          .SetId(kChargeTween)
          .SetTarget(piece);
    }
  } else if (progression >= 1.0f && current != 1.0f && m) {
    m->SetFloat(ShaderProprieties::MaskAmount, 1.0f);
  }
  // Finished pieces come through here again on later steps; the callee skips children that are
  // already active, so the pop-in isn't replayed.
  if (progression >= 1.0f) ActivateChildObjectsWithAnimation(index);
}

void CastleScript::ActivateChildObjectsWithAnimation(int index) {
  engine::MeshRenderer* r = currentCastle->renderers[static_cast<size_t>(index)].Get();
  engine::Transform* t = r ? r->GetTransform() : nullptr;
  if (!t) return;
  for (int c = 0; c < t->ChildCount(); ++c) {
    engine::Transform* child = t->GetChild(c);
    if (child->GetGameObject()->ActiveSelf()) continue;
    child->GetGameObject()->SetActive(true);
    engine::Vector3 scale = child->LocalScale();
    // A child with zero scale would grow to nothing, so it gets unit scale instead.
    if (scale.x == 0.0f && scale.y == 0.0f && scale.z == 0.0f) scale = engine::Vector3(1.0f);
    child->SetLocalScale(engine::Vector3(0.0f));
    tw::Scale(child, scale, 0.75f).SetEase(tw::Ease::OutBack);
  }
}

// Deactivating matters as much as clearing the mask: it makes UpdateRendererMaterial treat the
// piece as new and grow it in.
void CastleScript::ResetRendererMaterial(int index) {
  engine::MeshRenderer* r = currentCastle->renderers[static_cast<size_t>(index)].Get();
  if (!r) return;
  if (auto m = r->GetMaterial()) m->SetFloat(ShaderProprieties::MaskAmount, 0.0f);
  r->GetGameObject()->SetActive(false);
}

void CastleScript::UpdateProgressionBar(float globalProgression) {
  barValue_ = globalProgression;
  if (castleProgressionBar) castleProgressionBar->SetValue(globalProgression);
}

// Finds the piece under construction and returns a point that climbs with it: a piece 4 units high
// at a quarter done gives its position plus 1 in y. If no piece is partly built, as at progress 0
// or exactly between two pieces, the first piece's position is used, and the script's own when
// there is none.
engine::Vector3 CastleScript::CurrentShootPosition() const {
  if (!currentCastle || currentCastle->renderers.empty()) return GetTransform()->Position();
  const float P = Progress();
  const int n = static_cast<int>(currentCastle->renderers.size());
  for (int i = 0; i < n; ++i) {
    engine::MeshRenderer* r = currentCastle->renderers[static_cast<size_t>(i)].Get();
    Interval iv = IntervalOf(i);
    if (!r || iv.b <= iv.a) continue;
    float p = std::min(1.0f, (P - iv.a) / (iv.b - iv.a));
    if (p > 0.0f && p < 1.0f)
      return r->GetTransform()->Position() + engine::Vector3(0, p * r->GetBounds().Size().y, 0);
  }
  engine::MeshRenderer* first = currentCastle->renderers[0].Get();
  return first ? first->GetTransform()->Position() : GetTransform()->Position();
}

// --- the build ---

float CastleScript::BurstRate(int spend) {
  // Small spends emit at their own count per second; larger ones follow a line capped at 250. A
  // spend of 125 gives 125.5, and 250 or more gives 250.
  if (spend <= 10) return static_cast<float>(spend);
  return 1.0f + 249.0f * Clamp01(static_cast<float>(spend) / 250.0f);
}

float CastleScript::DurationFactor() const {
  // Falls from 8 for an empty castle to 0.5 for a full one, so later hammers land faster; 40 of
  // 100 gives 5.
  return 8.0f - 7.5f * Clamp01(Progress());
}

// In effect the smaller of the hammers held and those still needed: with 60 needed, 30 held spends
// 30 and 80 held spends 60. A negative balance spends 0.
int CastleScript::SpendOfThisBuild() const {
  if (!currentCastle) return 0;
  int remaining = currentCastle->requiredHammers - currentBallsVisual;
  if (remaining <= 0) return 0;
  float r = static_cast<float>(remaining);
  return static_cast<int>(Round(Clamp01(static_cast<float>(hammersCount) / r) * r));
}

void CastleScript::StartBuilding() {
  // The whole screen is the build tap; browsing castles or celebrating one never spends hammers.
  if (isBuilding || isPreviewState || isCompletedScreen || !currentCastle) return;
  // Stays set after the count so that more taps do nothing; NextCastle or the next opening clears
  // it.
  isBuilding = true;
  counted_ = false;
  SetActive(startParticles ? startParticles->GetGameObject() : nullptr, true);
  int remaining = currentCastle->requiredHammers - currentBallsVisual;
  int spend = SpendOfThisBuild();
  // With no particle system there is no burst to wait for, so the count begins directly.
  if (!hammersParticles) {
    StartCounting();
    return;
  }
  hammersParticles->Stop();
  hammersParticles->rateOverLifetime = BurstRate(spend);
  // Uses the same formula as the count in StartCounting, so burst and counter last equally long.
  // At 40 of 100 with 30 hammers this is 30 / 60 * 5 = 2.5 seconds.
  hammersParticles->duration =
      remaining > 0 ? static_cast<float>(spend) / static_cast<float>(remaining) * DurationFactor() : 0.0f;
  hammersParticles->Play();
  // A burst that emits nothing never arrives: count at once so the builder still closes.
  if (spend == 0) StartCounting();
}

// Turns the hammers into progress. counted_ lets a build be counted once, however many times this
// is called for the same burst.
void CastleScript::StartCounting() {
  if (counted_ || !currentCastle) return;
  counted_ = true;
  const int required = currentCastle->requiredHammers;
  const int start = currentBallsVisual;
  // From 40 of 100, 30 hammers lead to 70 and 80 hammers stop at 100. The inner max keeps the
  // clamp bounds ordered if start is already past the need.
  const int target = std::clamp(start + hammersCount, start, std::max(start, required));
  const int remaining = required - start;
  // Taken before the tween starts, because SpendOfThisBuild depends on currentBallsVisual, which
  // the tween changes.
  const int spent = SpendOfThisBuild();
  const float duration =
      remaining > 0 ? static_cast<float>(spent) / static_cast<float>(remaining) * DurationFactor() : 0.0f;
  // A fixed copy for the countdown on the label, which works from the opening balance.
  const int balance = hammersCount;
  int value = start;
  tw::To([this] { return currentBallsVisual; },
         [this, start, target, spent, balance](int v) {
           // The value must be set before UpdateCastle, which reads it through Progress.
           currentBallsVisual = v;
           UpdateCastle(0.05f, false);
           float f = target != start
                         ? Clamp01(static_cast<float>(v - start) / static_cast<float>(target - start))
                         : 0.0f;
           // Halfway through spending 30 of 30 hammers, the label reads 30 - 15 = 15.
           SetText(hammersCountText, balance - static_cast<int>(Round(f * static_cast<float>(spent))));
           // Restarting just a finished bounce lets it play out instead of being cut off by each
           // step.
           if (!scaleSequence_.IsPlaying()) scaleSequence_.Restart();
           if (_Settings::canSound && hammerReachSFX && !hammerReachSFX->IsPlaying()) {
             // The pitch climbs from 0.5 to 2 over the count, with 1.25 at the middle.
             hammerReachSFX->pitch = 0.5f + 1.5f * f;
             hammerReachSFX->Play();
           }
         },
         target, duration)
      .From(value)
      .SetEase(tw::Ease::Linear)
      .SetTarget(this)
      .OnComplete([this, spent, required] {
        // Hammers are charged here and not at the tap, together with the progress they buy, so a
        // count that is cut short changes neither.
        CurrencyManager::SetHammerCount(std::max(0, CurrencyManager::HammerCount() - spent));
        hammersCount = std::max(0, hammersCount - spent);
        if (currentBallsVisual >= required) {
          // Running mask tweens must end first, or they could write a partial mask over the full
          // one set next.
          tw::Complete(kChargeTween);
          UpdateCastle(0.0f, true);
          CompleteCastleBuild();
          // The next castle is stored at once, so quitting here never shows this one empty again.
          SetCurrentCastleLevel(GetCurrentCastleLevel() + 1);
          // Progress belongs to the stored level, so it has to be cleared when the level moves on.
          SaveCastleProgress(0);
        } else {
          SaveCastleProgress(currentBallsVisual);
          // The short pause leaves the partly built castle in view before the builder closes
          // itself.
          tw::DelayedCall(0.75f, [this] { CloseCastleBuilder(); }).SetTarget(this);
        }
        // The spent hammers and the new progress land in one store transaction.
        engine::PlayerPrefs::Save();
        engine::LogF("Castle builder: ", spent, " hammers built into castle ", currentCastle->myLevel, "; ",
                     currentBallsVisual, " of ", required, ", balance ", CurrencyManager::HammerCount());
      });
}

// Swaps the building controls for the celebration. It stores nothing; StartCounting does that
// straight afterwards.
void CastleScript::CompleteCastleBuild() {
  if (completeText) {
    completeText->SetActive(true);
    engine::Transform* t = completeText->GetTransform();
    t->SetLocalScale(engine::Vector3(0.0f));
    tw::Scale(t, 1.0f, 0.75f).SetEase(tw::Ease::OutBack);
  }
  if (_Settings::canSound && completeSFX) completeSFX->Play();
  SetActive(HammerPanel(), false);
  SetActive(hammersParticles ? hammersParticles->GetGameObject() : nullptr, false);
  if (engine::Transform* title = TitleHolder()) tw::LocalMove(title, {0, -176.0f, 0}, 0.1f);
  SetActive(ProgressionPanel(), false);
  if (nextCastleButton) {
    nextCastleButton->SetActive(true);
    engine::Transform* t = nextCastleButton->GetTransform();
    t->SetLocalScale(engine::Vector3(0.0f));
    // The button starts at scale 0 and waits a second, so the celebration is seen before it grows
    // in.
    tw::Scale(t, 1.0f, 1.0f).SetDelay(1.0f);
  }
  if (confettiParticles) confettiParticles->Play();
  // From here Update spins the castle and StartBuilding refuses taps.
  isCompletedScreen = true;
}

// Moves on from the completion screen, or closes when the list is finished or no hammers are left.
// HasAllCastlesUnlocked must stay first in that test: it wraps the stored level, and would be
// skipped if a zero balance were tested before it.
void CastleScript::NextCastle() {
  isBuilding = false;
  isCompletedScreen = false;
  if (currentCastle && currentCastle->castleRoot)
    currentCastle->castleRoot->GetTransform()->SetLocalRotation(engine::Quat::Identity());
  // The completed castle already stored the next level.
  if (HasAllCastlesUnlocked() || CurrencyManager::HammerCount() <= 0) {
    CloseCastleBuilder();
    return;
  }
  hammersCount = CurrencyManager::HammerCount();
  // UpdateUI compares this index with the stored level to decide on the progress panel, so it has
  // to be set first.
  currentPreviewIndex = GetCurrentCastleLevel();
  ResetProgress();
  UpdateUI();
  SetActive(nextCastleButton, false);
  SetActive(completeText, false);
  if (hammersParticles) {
    hammersParticles->rateOverLifetime = 0.0f;
    hammersParticles->Stop();
  }
  SetText(hammersCountText, hammersCount);
  ChangeCastle(true, GetCurrentCastleLevel(), false);
}

// Restores what CompleteCastleBuild hid or moved, apart from the completion text and button, which
// NextCastle hides.
void CastleScript::ResetProgress() {
  currentBallsVisual = 0;
  if (hammerReachSFX) hammerReachSFX->pitch = 1.0f;
  if (engine::Transform* title = TitleHolder()) tw::LocalMove(title, {0, kTitleHeight, 0}, 0.1f);
  SetActive(HammerPanel(), true);
  SetActive(hammersParticles ? hammersParticles->GetGameObject() : nullptr, true);
}

// --- opening, showing and closing ---

void CastleScript::OpenCastleBuilder(bool isPreview) {
  if (castles.empty()) {
    engine::Log("Castle builder: no castles in the scene; it stays closed");
    return;
  }
  isOpen = true;
  isPreviewState = isPreview;
  // Cleared on opening because a partial build closes the builder with this flag still set.
  isBuilding = false;
  isCompletedScreen = false;
  SetActive(builderScene, true);
  // A stored level past the list (a shorter castle list after an update) starts over.
  HasAllCastlesUnlocked();
  currentPreviewIndex = GetCurrentCastleLevel();
  GetCurrentCastle(currentPreviewIndex, isPreview);
  SetActive(previewArrows, isPreview);
  if (hammerReachSFX) hammerReachSFX->pitch = 1.0f;
  if (engine::Transform* t = Turntable()) t->SetLocalRotation(engine::Quat::Identity());
  SetActive(startParticles ? startParticles->GetGameObject() : nullptr, false);
  if (castleProgressionText)
    SetActive(castleProgressionText->GetTransform()->Parent()->GetGameObject(), true);
  SetActive(completeText, false);
  SetActive(nextCastleButton, false);
  if (isPreview) {
    SetActive(plane_b ? plane_b->GetGameObject() : nullptr, false);
    // In preview the builder starts 450 units to the right and slides in while the menu slides out
    // to the left.
    if (graphicsRoot) graphicsRoot->GetTransform()->SetLocalPosition({450, 0, 0});
    MainMenuRaycasters(false);
    if (engine::Transform* menu = MainMenuContent()) {
      menu->SetLocalPosition({0, 0, 0});
      tw::LocalMoveX(menu, -500.0f, 0.5f);
    }
    SetActive(HammerPanel(), false);
    // Runs when the slide ends, or at once without graphicsRoot, so the canvas and close button
    // don't appear over moving graphics.
    auto shown = [this] {
      SetActive(canvasUI, true);
      SwitchScreen(ScreenType::CastleBuilder, false);
      SetActive(plane_b ? plane_b->GetGameObject() : nullptr, true);
      SetActive(closeButton, true);
    };
    if (graphicsRoot)
      tw::LocalMoveX(graphicsRoot->GetTransform(), 0.0f, 0.5f).OnComplete(shown);
    else
      shown();
  } else {
    // A build has no close button: it closes itself after a partial count, or through NextCastle
    // after a full one.
    SetActive(closeButton, false);
    SetActive(plane_b ? plane_b->GetGameObject() : nullptr, true);
    SetActive(canvasUI, true);
    SwitchScreen(ScreenType::CastleBuilder, false);
    hammersCount = CurrencyManager::HammerCount();
    SetText(hammersCountText, hammersCount);
    SetActive(HammerPanel(), true);
    SetActive(hammersParticles ? hammersParticles->GetGameObject() : nullptr, true);
    if (graphicsRoot) graphicsRoot->GetTransform()->SetLocalPosition({0, 0, 0});
  }
  UpdateUI();
}

void CastleScript::DeactivateAllCastles() {
  for (Castle& c : castles) SetActive(c.castleRoot, false);
}

// Makes one castle current and draws it in its stored state: finished below the stored level,
// partly built at it, and as Initialize left it above. An index outside the list is clamped.
void CastleScript::GetCurrentCastle(int castleIndex, bool isPreview) {
  DeactivateAllCastles();
  if (castles.empty()) return;
  castleIndex = std::clamp(castleIndex, 0, static_cast<int>(castles.size()) - 1);
  currentCastle = &castles[static_cast<size_t>(castleIndex)];
  // Must be set before Initialize, which applies it to castles that have not been reached.
  currentCastle->previewMaterial = previewMaterial;
  if (castleTitle) castleTitle->text = currentCastle->castleName;
  const int stored = GetCurrentCastleLevel();
  currentCastle->Initialize(isPreview, stored);
  currentBallsVisual = GetCastleProgress();
  UpdateIslandColors();
  if (castleIndex == stored) {
    // A stored progress past this castle's need (a rebalanced castle) counts as full.
    currentBallsVisual = std::min(currentBallsVisual, std::max(0, currentCastle->requiredHammers));
    SetText(castleProgressionText, currentCastle->requiredHammers - currentBallsVisual);
    // Initialize left the masks full, so the stored stage has to be drawn after it; a time of 0
    // gives the tweens no length.
    UpdateCastle(0.0f, false);
  } else if (castleIndex < stored) {
    // Forced, since the loaded progress belongs to the stored castle and says nothing about this
    // finished one.
    UpdateCastle(0.0f, true);
  }
  engine::LogF("Castle builder: castle ", castleIndex, " \"", currentCastle->castleName, "\" ",
               castleIndex < stored    ? std::string("finished")
               : castleIndex == stored ? std::to_string(currentBallsVisual) + " of " +
                                             std::to_string(currentCastle->requiredHammers) + " hammers"
                                       : std::string("not reached"),
               isPreview ? " (preview)" : "");
  if (engine::Transform* t = Turntable()) t->SetLocalRotation(engine::Quat::Identity());
}

void CastleScript::UpdateIslandColors() {
  if (!currentCastle) return;
  const Castle& c = *currentCastle;
  if (plane_a)
    if (auto m = plane_a->GetMaterial()) m->SetColor(ShaderProprieties::BaseColor, c.backgroundColor);
  if (island_base) {
    // Slot 0 takes the bottom colour and slot 1 the top colour, so the mesh's material order
    // matters.
    auto mats = island_base->Materials();
    if (!mats.empty() && mats[0]) {
      mats[0]->SetColor(ShaderProprieties::BaseColor, c.islandBottom);
      mats[0]->SetColor(ShaderProprieties::VerticalFogColor, c.backgroundColor);
    }
    if (mats.size() > 1 && mats[1]) mats[1]->SetColor(ShaderProprieties::Color, c.islandTop);
  }
  if (island_top)
    if (auto m = island_top->GetMaterial()) m->SetColor(ShaderProprieties::Color, c.islandTop);
  if (fakeShadowMat) {
    // The shadow is the island's top colour at half brightness: (0.8, 0.6, 0.4) becomes (0.4, 0.3,
    // 0.2), fully opaque.
    engine::Color s = c.islandTop;
    fakeShadowMat->SetColor(ShaderProprieties::ShadowColor,
                            engine::Color(s.r * 0.5f, s.g * 0.5f, s.b * 0.5f, 1.0f));
  }
}

// The first arrow leads forward and the second back, and each is hidden at its end of the list.
// The progress panel belongs to the stored castle alone.
void CastleScript::UpdateUI() {
  const int last = static_cast<int>(castles.size()) - 1;
  if (previewArrows) {
    engine::Transform* a = previewArrows->GetTransform();
    if (a->ChildCount() > 0) a->GetChild(0)->GetGameObject()->SetActive(currentPreviewIndex < last);
    if (a->ChildCount() > 1) a->GetChild(1)->GetGameObject()->SetActive(currentPreviewIndex > 0);
  }
  SetActive(ProgressionPanel(), currentPreviewIndex == GetCurrentCastleLevel());
}

// Slides the old castle out, swaps it while it is away and slides the new one in from the opposite
// side, turning the backdrop meanwhile. It doesn't update currentPreviewIndex or the arrows;
// callers do that first.
void CastleScript::ChangeCastle(bool isNext, int castleLevel, bool isPreview) {
  if (castles.empty()) return;
  castleLevel = std::clamp(castleLevel, 0, static_cast<int>(castles.size()) - 1);
  // Going forward, the old castle leaves to -180 and the new one enters from 180; going back
  // mirrors both.
  const float dir = isNext ? 1.0f : -1.0f;
  // plane_b takes the new backdrop colour before the turn, whereas plane_a changes when
  // GetCurrentCastle runs.
  if (plane_b)
    if (auto m = plane_b->GetMaterial())
      m->SetColor(ShaderProprieties::BaseColor, castles[static_cast<size_t>(castleLevel)].backgroundColor);
  engine::Transform* title = TitleHolder();
  if (title) tw::LocalMoveX(title, -2000.0f * dir, 0.25f);
  if (plane_a)
    if (engine::Transform* p = plane_a->GetTransform()->Parent())
      tw::LocalRotate(p, {0, 0, 60.0f * dir}, 0.25f).SetEase(tw::Ease::Linear).OnComplete([this, p] {
        // Snapping back to identity lets the next change start its 60 degree turn from the same
        // pose.
        p->SetLocalRotation(engine::Quat::Identity());
        isChangingCastle = false;
      });
  // Runs after this function has returned, so the arguments are captured by value.
  auto arrive = [this, title, dir, castleLevel, isPreview] {
    if (title) {
      title->SetLocalPosition({2000.0f * dir, kTitleHeight, 0});
      tw::LocalMove(title, {0, kTitleHeight, 0}, 0.25f);
    }
    // This hides the old castle and loads the stored progress, so it must wait for the slide-out
    // and come before the bar is worked out.
    GetCurrentCastle(castleLevel, isPreview);
    if (castlesRoot) {
      engine::Vector3 p = castlesRoot->LocalPosition();
      castlesRoot->SetLocalPosition({180.0f * dir, p.y, p.z});
      tw::LocalMoveX(castlesRoot.Get(), 0.0f, 0.25f).SetId(kChangeTween);
    }
    const int stored = GetCurrentCastleLevel();
    // Finished castles fill the bar and later ones empty it; the stored one shows hammers placed
    // over needed, so 25 of 100 gives 0.25.
    float bar = castleLevel < stored ? 1.0f : 0.0f;
    if (castleLevel == stored && currentCastle && currentCastle->requiredHammers > 0)
      bar = static_cast<float>(currentBallsVisual) / static_cast<float>(currentCastle->requiredHammers);
    UpdateProgressionBar(bar);
  };
  if (castlesRoot)
    tw::LocalMoveX(castlesRoot.Get(), -180.0f * dir, 0.25f).OnComplete(arrive);
  else
    arrive();
  // Without a backdrop to turn, no callback would release the lock and the arrows would stay dead.
  if (!plane_a || !plane_a->GetTransform()->Parent()) isChangingCastle = false;
}

void CastleScript::NextPreview() {
  // Ignoring taps during a change keeps two slides from competing for the same transforms.
  if (isChangingCastle || currentPreviewIndex >= static_cast<int>(castles.size()) - 1) return;
  if (engine::Transform* t = Turntable()) t->SetLocalRotation(engine::Quat::Identity());
  ++currentPreviewIndex;
  UpdateUI();
  // Set before ChangeCastle, which may clear it again before returning.
  isChangingCastle = true;
  // The stored castle is shown as a build in progress and the others as previews; isPreviewState
  // stays set either way, so no hammers can be spent.
  ChangeCastle(true, currentPreviewIndex, currentPreviewIndex != GetCurrentCastleLevel());
}

void CastleScript::PreviousPreview() {
  if (isChangingCastle || currentPreviewIndex <= 0) return;
  --currentPreviewIndex;
  UpdateUI();
  isChangingCastle = true;
  ChangeCastle(false, currentPreviewIndex, currentPreviewIndex != GetCurrentCastleLevel());
}

void CastleScript::OpenPreview() {
  OpenCastleBuilder(true);
}

// Returns to the main menu by reversing the opening slide. Builds end here as well as previews,
// and nothing is saved because StartCounting has already done so.
void CastleScript::CloseCastleBuilder() {
  SetActive(canvasUI, false);
  SwitchScreen(ScreenType::MainMenu, true);
  if (engine::Transform* menu = MainMenuContent()) {
    menu->SetLocalPosition({-500, 0, 0});
    tw::LocalMoveX(menu, 0.0f, 0.5f);
  }
  // The scene is hidden after the slide, so the castle stays visible on its way out, and the menu
  // takes input again at that point.
  auto hide = [this] {
    MainMenuRaycasters(true);
    Hide();
  };
  if (graphicsRoot)
    tw::LocalMoveX(graphicsRoot->GetTransform(), 450.0f, 0.5f).OnComplete(hide);
  else
    hide();
}

// Clearing isOpen stops the work in Update; the other two flags are cleared so that the next
// opening doesn't inherit them.
void CastleScript::Hide() {
  isOpen = false;
  isPreviewState = false;
  isCompletedScreen = false;
  SetActive(builderScene, false);
}

}  // namespace game
