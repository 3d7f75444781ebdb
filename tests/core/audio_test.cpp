/*
 * Checks sound effects, haptic kicks and the settings switches by making static calls, stepping
 * frames and reading the state left behind. MakeController supplies a pool of sources and two
 * presets; PlaySFX then finds that controller through the static agent. Two clocks matter: sound
 * throttling counts frames while the haptic window counts seconds, so tests pass one long frame to
 * move time on without using up frames. The switches in _Settings are static and shared by all the
 * tests.
 */
#include <gtest/gtest.h>

#include "app/Registry.h"
#include "core/AudioController.h"
#include "core/Haptics.h"
#include "core/_Settings.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace game;

namespace {

class AudioTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Some tests flip these static switches, so each test starts with both on.
    _Settings::canVibrate = true;
    _Settings::canSound = true;
  }

  // A controller with `sources` sources and presets for gems (rising pitch allowed, light kick)
  // and hits (two clips, a heavy kick, at most one play every 3 frames).
  AudioController* MakeController(int sources = 4) {
    GameObject* g = GameObject::Create("Audio");
    // The controller is inactive while its pool and presets are filled, so it becomes active with
    // everything in place.
    g->SetActive(false);
    auto* a = g->AddComponent<AudioController>();
    for (int i = 0; i < sources; ++i) {
      GameObject* s = GameObject::Create("Source");
      s->GetTransform()->SetParent(g->GetTransform(), false);
      auto* src = s->AddComponent<AudioSource>();
      // Without this a source could start by itself and be mistaken for one the controller
      // started.
      src->playOnAwake = false;
      a->audioSourcesPool.emplace_back(src);
    }
    AudioClipPreset gem;
    gem.type = SFX_Type::CollectGem;
    gem.clips = {Clip("gem", 0.1f)};
    gem.volume = 0.6f;
    gem.HapticType = HapticType::Light;
    AudioClipPreset hit;
    hit.type = SFX_Type::RopeHit;
    hit.clips = {Clip("hitA", 0.2f), Clip("hitB", 0.2f)};
    hit.minFrameDelay = 3;
    hit.HapticType = HapticType::Heavy;
    a->audioClipsPresets = {gem, hit};
    g->SetActive(true);
    return a;
  }

  // One channel at 1000 samples per second makes the sample count equal the length in
  // milliseconds: 0.1 s is 100 samples. The tests on returning sources rely on these lengths.
  static std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    return AudioClip::Create(name, 1, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f));
  }

  // Steps ordinary frames at 60 per second, rounded to the nearest one: 0.2 s is 12 frames and
  // 0.15 s is 9.
  float Seconds(float s) {
    Frames(static_cast<int>(s * 60.0f + 0.5f));
    return s;
  }
  int Vibrations() { return Services::LocalVibrationService()->Count(); }
};

TEST_F(AudioTest, TheFirstControllerStaysAndALaterOneRemovesItself) {
  AudioController* first = MakeController();
  EXPECT_EQ(AudioController::agent.Get(), first);
  // Held by a Ref because it reads as empty once its object is destroyed, where a plain pointer
  // would dangle. The frame that follows lets the removal finish.
  Ref<AudioController> second(MakeController());
  Frames(1);
  EXPECT_EQ(AudioController::agent.Get(), first);
  EXPECT_FALSE(second) << "the later instance destroyed its own object";
}

TEST_F(AudioTest, RisingPitchWithinABurstAndItsResetAfterAPause) {
  AudioController* a = MakeController();
  std::vector<float> pitches;
  for (int i = 0; i < 4; ++i) {
    // The plays are 0.2 s apart, inside the 0.5 s that keeps a burst alive, so each one adds 0.02
    // to the pitch: 1.02, 1.04, 1.06, 1.08.
    AudioController::PlaySFX(SFX_Type::CollectGem, 0, true);
    pitches.push_back(a->Preset(SFX_Type::CollectGem)->Pitch());
    Seconds(0.2f);
  }
  EXPECT_NEAR(pitches[0], 1.02f, 1e-5f) << "the first of a burst already rises";
  EXPECT_NEAR(pitches[1], 1.04f, 1e-5f);
  EXPECT_NEAR(pitches[2], 1.06f, 1e-5f);
  EXPECT_NEAR(pitches[3], 1.08f, 1e-5f);
  // The loop already ended with 0.2 s of waiting, so the pause before the next play is 0.8 s in
  // all.
  Seconds(0.6f);
  AudioController::PlaySFX(SFX_Type::CollectGem, 0, true);
  EXPECT_NEAR(a->Preset(SFX_Type::CollectGem)->Pitch(), 1.02f, 1e-5f)
      << "a pause over 0.5 s starts a new burst";
  AudioController::PlaySFX(SFX_Type::CollectGem, 0, false);
  EXPECT_FLOAT_EQ(a->Preset(SFX_Type::CollectGem)->Pitch(), 1.0f) << "without progressive pitch";
}

TEST_F(AudioTest, ASourcePlaysItsClipAndReturnsToThePoolWhenItEnds) {
  AudioController* a = MakeController(2);
  AudioController::PlaySFX(SFX_Type::CollectGem);
  // The source leaves the pool during the call itself, before any frame has run.
  EXPECT_EQ(a->freeSources(), 1);
  Frames(1);
  AudioSource* playing = nullptr;
  for (auto& s : a->audioSourcesPool)
    if (s->IsPlaying()) playing = s.Get();
  ASSERT_NE(playing, nullptr);
  EXPECT_EQ(playing->clip->name, "gem");
  EXPECT_FLOAT_EQ(playing->volume, 0.6f);
  // Together with the frame above this passes the clip's 0.1 s with some frames to spare for the
  // return.
  Seconds(0.15f);
  EXPECT_EQ(a->freeSources(), 2) << "back after the clip's 0.1 s";
}

TEST_F(AudioTest, AThrottledRequestIsSilentButStillKicks) {
  AudioController* a = MakeController();
  AudioController::PlaySFX(SFX_Type::RopeHit);
  EXPECT_EQ(a->freeSources(), 3);
  EXPECT_EQ(Vibrations(), 1);
  // Past the haptic window, still within the three-frame throttle of the sound.
  Frames(1, 0.2f);
  AudioController::PlaySFX(SFX_Type::RopeHit);
  EXPECT_FALSE(a->Preset(SFX_Type::RopeHit)->canPlay);
  EXPECT_EQ(a->freeSources(), 3) << "its source came straight back";
  EXPECT_EQ(Vibrations(), 2) << "the haptic is attempted whether or not the sound plays";
  // This makes three frames since the first play but only two since the refused one, so the sound
  // is allowed again only because a refused request does not restart the count.
  Frames(2);
  AudioController::PlaySFX(SFX_Type::RopeHit);
  EXPECT_TRUE(a->Preset(SFX_Type::RopeHit)->canPlay);
}

TEST_F(AudioTest, NoFreeSourceOrNoPresetPlaysNothing) {
  // With a single source the gem empties the pool, so the next request has nowhere to play.
  AudioController* a = MakeController(1);
  AudioController::PlaySFX(SFX_Type::CollectGem);
  EXPECT_EQ(a->freeSources(), 0);
  // The long frame takes time past the haptic window, so the unchanged count below comes from the
  // dropped request and not from haptic throttling.
  Frames(1, 0.2f);
  AudioController::PlaySFX(SFX_Type::RopeHit);
  EXPECT_EQ(Vibrations(), 1) << "a dropped request kicks no haptic either";
  Seconds(0.2f);
  ASSERT_EQ(a->freeSources(), 1);
  // Asking twice would expose a source taken and not given back, since the pool has only one.
  for (int i = 0; i < 2; ++i) AudioController::PlaySFX(SFX_Type::WallBreak);
  EXPECT_EQ(a->freeSources(), 1) << "a kind without a preset keeps its source in the pool";
  EXPECT_EQ(Vibrations(), 1);
}

// The pause is held by the listener, which is static, so the test has to release it again before
// it ends.
TEST_F(AudioTest, PauseHoldsEverySound) {
  AudioController::PauseAudio();
  EXPECT_TRUE(AudioListener::Pause());
  AudioController::UnpauseAudio();
  EXPECT_FALSE(AudioListener::Pause());
}

TEST_F(AudioTest, HapticsAreThrottledAndFollowTheSetting) {
  struct Case {
    HapticType type;
    int ms;
  } cases[] = {{HapticType::Light, 30},
               {HapticType::Medium, 40},
               {HapticType::Heavy, 50},
               {HapticType::Selection, 25}};
  for (const auto& c : cases) {
    Haptics::Impact(c.type);
    EXPECT_EQ(Services::LocalVibrationService()->LastMilliseconds(), c.ms) << EnumName(c.type);
    // At 0.1 s the window of 0.15 s is still open and the second kick is refused. The next 0.1 s
    // brings the total to 0.2 s, so the following type can kick; that works only because a refused
    // kick does not extend the window.
    Frames(1, 0.1f);
    int before = Vibrations();
    Haptics::Impact(c.type);
    EXPECT_EQ(Vibrations(), before) << "0.1 s after the last kick";
    Frames(1, 0.1f);
  }
  int before = Vibrations();
  // Time is already past the last window here, so it is the type alone that prevents the kick.
  Haptics::Impact(HapticType::none);
  EXPECT_EQ(Vibrations(), before);
  Frames(1, 0.2f);
  _Settings::canVibrate = false;
  Haptics::Impact(HapticType::Heavy);
  EXPECT_EQ(Vibrations(), before);
  // The stored time is the end of the window, not the moment of the kick. It is set even with
  // vibration off, which is why the kick after switching back on, with no time passed, is still
  // refused.
  EXPECT_NEAR(Haptics::lastTimeImpact(), Time::UnscaledTime() + 0.15f, 1e-5f) << "the window starts anyway";
  _Settings::canVibrate = true;
  Haptics::Impact(HapticType::Heavy);
  EXPECT_EQ(Vibrations(), before) << "inside the window opened while vibration was off";
}

TEST_F(AudioTest, SettingsReadTheStoreAndTogglesPersist) {
  // Stored before the component exists, because the component reads its switches when it starts.
  PlayerPrefs::SetInt("SOUND", 0);
  GameObject* panel = GameObject::Create("Settings");
  auto* settings = panel->AddComponent<_Settings>();
  // Two separate sprite objects, so comparing pointers shows which one an icon was given.
  settings->enabled = std::make_shared<ui::Sprite>();
  settings->disabled = std::make_shared<ui::Sprite>();
  auto* soundIcon = GameObject::Create("SoundIcon")->AddComponent<ui::Image>();
  auto* musicIcon = GameObject::Create("MusicIcon")->AddComponent<ui::Image>();
  settings->soundIcon.Reset(soundIcon);
  settings->musicIcon.Reset(musicIcon);
  Frames(1);
  EXPECT_FALSE(_Settings::canSound);
  EXPECT_TRUE(_Settings::canVibrate) << "VIBRATIONS defaults to on";
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);
  EXPECT_EQ(soundIcon->sprite, settings->disabled);
  EXPECT_EQ(musicIcon->sprite, settings->disabled) << "the music switch is never on";

  settings->SetSound();
  EXPECT_TRUE(_Settings::canSound);
  EXPECT_EQ(PlayerPrefs::GetInt("SOUND", -1), 1);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
  EXPECT_EQ(soundIcon->sprite, settings->enabled);
  // Two calls in a row go from on to off and back to on, so the stored value ends at 1.
  settings->SetSound();
  settings->SetSound();
  EXPECT_EQ(PlayerPrefs::GetInt("SOUND", -1), 1) << "off and on again restores the sound";
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);

  settings->SetVibrations();
  EXPECT_FALSE(_Settings::canVibrate);
  EXPECT_EQ(PlayerPrefs::GetInt("VIBRATIONS", -1), 0);
  PlayerPrefs::Save();
  // Closing and reopening the same folder forces the value to come from the saved store and not
  // from memory.
  PlayerPrefs::Close();
  PlayerPrefs::Open(userData_->str());
  EXPECT_EQ(PlayerPrefs::GetInt("VIBRATIONS", -1), 0) << "the saved switch is read back from the store";
  EXPECT_EQ(PlayerPrefs::GetInt("SOUND", -1), 1);
  // The switch in memory is still off after the reopening, so this call turns it on and stores 1.
  settings->SetVibrations();
  EXPECT_EQ(PlayerPrefs::GetInt("VIBRATIONS", -1), 1);
}

}  // namespace
