#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Registry.h"
#include "core/CheatcodeScript.h"
#include "core/DeveloperAids.h"
#include "core/DeveloperTools.h"
#include "core/GameManager.h"
#include "core/StartUp.h"
#include "economy/GameBalance.h"
#include "platform/core/Application.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Project.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/QualityChooser.h"
#include "platform/services/Services.h"
#include "services/AnalitycsManager.h"
#include "tests/platform/ui/UiFixture.h"

using namespace engine;
using namespace game;

namespace {

// Stand-in codes: the console must match whatever the data says, not words of its own.
CheatCodes TestCodes() {
  // The order is that of the struct's fields: the codes for A/B switch 1, A/B switch 2, 120 frames
  // a second and the frame-rate counter.
  return {"alpha-one", "beta-two", "fast", "counter"};
}

class DevToolsTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    app::RegisterAllComponents();
    AnalitycsManager::abTestValue = 0;
    DeveloperTools::Enable(TestCodes());
  }
  void TearDown() override {
    DeveloperTools::Disable();
    AnalitycsManager::abTestValue = 0;
    UiTest::TearDown();
  }
  // A console on a field with an image, as the developer canvas has it.
  CheatcodeScript* Console() {
    ui::Canvas* canvas = MakeCanvas("DevTools");
    RectTransform* r = MakeRect(canvas->GetTransform(), "CheatField",
                                {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100}});
    image = r->GetGameObject()->AddComponent<ui::Image>();
    field = r->GetGameObject()->AddComponent<ui::InputField>();
    auto* console = canvas->GetGameObject()->AddComponent<CheatcodeScript>();
    // The console reads its text from this reference, which is set by hand here in place of the
    // scene's wiring.
    console->_inputField.Reset(field);
    Screen(540, 960);
    Frames(1);
    return console;
  }
  // Puts the text in place and calls the handler directly, skipping the typing and the Return key.
  // Console() has to run first, since it sets the field used here.
  void Submit(CheatcodeScript* console, const std::string& text) {
    field->SetText(text);
    console->OnCheatcode();
  }
  ui::Image* image = nullptr;
  ui::InputField* field = nullptr;
};

}  // namespace

TEST_F(DevToolsTest, TheShippedCodesComeFromTheConfigFile) {
  CheatCodes codes = LoadCheatCodes(Project::DataPath("config/dev.json"));
  EXPECT_EQ(codes.abSwitch1, "plorkavindes");
  EXPECT_EQ(codes.abSwitch2, "brastoquilm");
  EXPECT_EQ(codes.frameRate120, "847kdw");
  EXPECT_EQ(codes.showFrameRate, "trumbel");
}

// Covers a missing object, a missing key, a value of the wrong type and an empty string. The error
// text must name both the file and the offending key.
TEST_F(DevToolsTest, ABadCodesFileNamesTheFileAndTheKey) {
  testing_support::TempDir dir;
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"codes": {}})", "needs an object \"cheatCodes\""},
      {R"({"cheatCodes": {"abSwitch1": "a", "abSwitch2": "b", "frameRate120": "c"}})",
       "cheatCodes.showFrameRate is missing"},
      {R"({"cheatCodes": {"abSwitch1": 7, "abSwitch2": "b", "frameRate120": "c", "showFrameRate": "d"}})",
       "cheatCodes.abSwitch1 must be a non-empty string"},
      {R"({"cheatCodes": {"abSwitch1": "a", "abSwitch2": "", "frameRate120": "c", "showFrameRate": "d"}})",
       "cheatCodes.abSwitch2 must be a non-empty string"},
  };
  for (const auto& c : cases) {
    std::string path = dir.Write("dev.json", c.json);
    try {
      LoadCheatCodes(path);
      // Reached only when no error was thrown. ADD_FAILURE does not end the test, so the remaining
      // cases still run.
      ADD_FAILURE() << "no error for " << c.json;
    } catch (const LoadError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("dev.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST_F(DevToolsTest, EachCodeDoesItsOwnThingAndOnlyTheExactTextCounts) {
  CheatcodeScript* console = Console();
  // The rate in force before any code is the expected value for the rows whose code leaves it
  // alone.
  const int frameRate = Application::TargetFrameRate();
  struct Case {
    const char* text;
    int abTestValue;
    int frameRate;
    bool counter, wrong;
  } cases[] = {
      {"alpha-one", 1, frameRate, false, false},
      {"beta-two", 2, frameRate, false, false},
      {"fast", 0, 120, false, false},
      {"counter", 0, frameRate, true, false},
      {"ALPHA-ONE", 0, frameRate, false, true},
      {"alpha-one ", 0, frameRate, false, true},
      {"alpha", 0, frameRate, false, true},
      {"", 0, frameRate, false, true},
  };
  for (const auto& c : cases) {
    // The three states a code can change are put back before each row, so a row shows the effect
    // of its own code and not that of an earlier one. The last four rows differ from a real code
    // by case, a trailing space, a cut end or being empty, and must count as wrong.
    AnalitycsManager::abTestValue = 0;
    Application::SetTargetFrameRate(frameRate);
    AutoQualityChooser::Instance().ShowFrameRateCounter(false);
    Submit(console, c.text);
    EXPECT_EQ(AnalitycsManager::abTestValue, c.abTestValue) << "'" << c.text << "'";
    EXPECT_EQ(Application::TargetFrameRate(), c.frameRate) << "'" << c.text << "'";
    EXPECT_EQ(AutoQualityChooser::Instance().showFrameRateCounter, c.counter) << "'" << c.text << "'";
    EXPECT_EQ(field->GetText() == CheatcodeScript::kWrongCode, c.wrong) << "'" << c.text << "'";
    // A wrong code's flash lasts about 90 frames, so 120 let it finish before the next text goes
    // into the same field.
    Frames(120);  // any flash over
  }
  Application::SetTargetFrameRate(frameRate);
}

TEST_F(DevToolsTest, AWrongCodeShakesFlashesRedAndClearsItself) {
  CheatcodeScript* console = Console();
  auto* rect = static_cast<RectTransform*>(field->GetTransform());
  const Vector2 rest = rect->AnchoredPosition();
  Submit(console, "nope");
  EXPECT_EQ(field->GetText(), "WRONG CODE");
  bool shook = false;
  std::vector<float> green;  // 1 while white, 0 at full red
  for (int frame = 1; frame <= 90; ++frame) {
    Frames(1);
    // The shake may pass through the rest position, so one frame away from it is enough and the
    // flag then stays set.
    shook = shook || glm::distance(rect->AnchoredPosition(), rest) > 0.01f;
    // Samples the tint at frames 30, 60 and 90, which are 0.5, 1 and 1.5 seconds in. Red shows as
    // green falling to 0.
    if (frame % 30 == 0) green.push_back(image->color.g);
    // The text is checked up to frame 88, leaving a little slack around the flash's end at frame
    // 90. The ten extra frames below get past it.
    if (frame < 89) EXPECT_EQ(field->GetText(), "WRONG CODE") << "frame " << frame;
  }
  EXPECT_TRUE(shook);
  ASSERT_EQ(green.size(), 3u);
  EXPECT_NEAR(green[0], 0.0f, 0.05f) << "red after half a second";
  EXPECT_NEAR(green[1], 1.0f, 0.05f) << "back to white after a second";
  Frames(10);
  EXPECT_EQ(field->GetText(), "") << "cleared when the flash ends";
  EXPECT_EQ(image->color, Color::White());
  EXPECT_LT(glm::distance(rect->AnchoredPosition(), rest), 1e-4f) << "the shake ends where it began";
}

TEST_F(DevToolsTest, WithoutDeveloperToolsACodeDoesNothingAndNothingIsLogged) {
  CheatcodeScript* console = Console();
  DeveloperTools::Disable();
  LogCapture log;
  for (const char* text : {"alpha-one", "plorkavindes", "nope"}) {
    Submit(console, text);
    EXPECT_EQ(AnalitycsManager::abTestValue, 0) << text;
    EXPECT_EQ(field->GetText(), text) << "no wrong-code flash either";
  }
  Frames(5);
  auto* rewards = GameObject::Create("Rewards")->AddComponent<DebugRewards>();
  rewards->Log();
  EXPECT_EQ(log.Text(), "");

  // The developer canvas goes as the scene wakes; with developer tools it stays.
  GameObject* hidden = GameObject::Create("DevCanvas");
  // Inactive while the component is added, so that it wakes at SetActive(true) with the object
  // complete.
  hidden->SetActive(false);
  hidden->AddComponent<DeveloperOnly>();
  Ref<GameObject> hiddenRef(hidden);
  hidden->SetActive(true);
  Frames(1);
  EXPECT_FALSE(hiddenRef) << "destroyed in a player's build";
  DeveloperTools::Enable(TestCodes());
  GameObject* shown = GameObject::Create("DevCanvas");
  shown->SetActive(false);
  shown->AddComponent<DeveloperOnly>();
  Ref<GameObject> shownRef(shown);
  shown->SetActive(true);
  Frames(1);
  ASSERT_TRUE(shownRef);
  EXPECT_TRUE(shown->ActiveSelf());
}

TEST_F(DevToolsTest, TheRewardLogListsTheHammerRewardOfLevelsOneTo29) {
  LogCapture log;
  GameObject::Create("Rewards")->AddComponent<DebugRewards>()->Log();
  EXPECT_EQ(log.Count("hammer reward: "), 29);
  // The expected number comes from GameBalance itself, so this checks that the log agrees with the
  // game and not what the values are. The arrow after the level keeps level 1 from matching level
  // 15, and the newline keeps a reward of 5 from matching 50.
  for (int level : {1, 15, 29})
    EXPECT_EQ(log.Count("hammer reward: level " + std::to_string(level) + " -> " +
                        std::to_string(GameBalance::GetHammerReward(level, 1.0f)) + "\n"),
              1)
        << log.Text();
  EXPECT_EQ(log.Count("level 30 "), 0);
}

TEST_F(DevToolsTest, TheDestroyerTakesOnlyInactiveChildrenLastToFirst) {
  // Two hidden children side by side: a first-to-last walk with immediate destruction skips the
  // second of them.
  auto* root = GameObject::Create("Root");
  auto* other = GameObject::Create("OtherRoot");
  std::vector<std::pair<const char*, bool>> children{
      {"A", true}, {"B", false}, {"C", false}, {"D", true}, {"E", false}};
  for (GameObject* parent : {root, other})
    for (const auto& [name, active] : children) {
      auto* g = GameObject::Create(name);
      g->GetTransform()->SetParent(parent->GetTransform());
      g->SetActive(active);
    }
  auto* destroyer = GameObject::Create("Tool")->AddComponent<Destroyer>();
  // The empty reference between the two roots must be passed over without ending the walk, or
  // OtherRoot would keep its hidden children.
  destroyer->roots = {Ref<Transform>(root->GetTransform()), Ref<Transform>(),
                      Ref<Transform>(other->GetTransform())};
  // Going from the end, E leaves index 4, C index 2 and B index 1, and none of these removals
  // shifts a child still to be visited. A and D remain, in their old order.
  destroyer->DestroyInactiveChilds();
  for (GameObject* parent : {root, other}) {
    ASSERT_EQ(parent->GetTransform()->ChildCount(), 2) << parent->name;
    EXPECT_EQ(parent->GetTransform()->GetChild(0)->GetGameObject()->name, "A");
    EXPECT_EQ(parent->GetTransform()->GetChild(1)->GetGameObject()->name, "D");
  }
}

TEST_F(DevToolsTest, EscapeQuits) {
  GameObject::Create("Quit")->AddComponent<Quit>();
  // Two frames without the key show that the request comes from Escape and not from the component
  // being there.
  Frames(2);
  EXPECT_FALSE(Application::QuitRequested());
  input::Key(KeyCode::Escape, true);
  Frames(1);
  EXPECT_TRUE(Application::QuitRequested());
}

namespace {

class ShippedDevToolsTest : public DevToolsTest {
 protected:
  // Points the services at the fixture's own user data directory, loads scene 0 and runs until a
  // game manager exists and allows play, giving up after the limit of 400.
  void StartGame() {
    ServiceConfig config;
    config.userDataDir = userData_->str();
    Services::Configure(std::move(config));
    SceneManager::LoadScene(0);
    ASSERT_TRUE(rt().RunUntil([] { return GameManager::agent && GameManager::agent->canStartPlaying; }, 400));
  }
  // Collects the components of type T from the loaded scenes. The true argument includes inactive
  // objects, so a console inside a closed screen is found as well.
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> found;
    for (const auto& scene : rt().Scenes())
      for (GameObject* root : scene->GetRootGameObjects())
        for (T* c : root->GetComponentsInChildren<T>(true)) found.push_back(c);
    return found;
  }
};

}  // namespace

TEST_F(ShippedDevToolsTest, TheFirstSwitchCodeReloadsTheGameWithTheSwitchKept) {
  DeveloperTools::Enable(LoadCheatCodes(Project::DataPath("config/dev.json")));
  StartGame();
  ASSERT_EQ(All<CheatcodeScript>().size(), 1u);
  CheatcodeScript* console = All<CheatcodeScript>()[0];
  ASSERT_TRUE(console->_inputField);
  GameManager* first = GameManager::agent.Get();
  // Typed into the field and submitted with Return, as a developer would.
  console->_inputField->ActivateInputField();
  console->_inputField->OnTextInput("plorkavindes");
  console->_inputField->OnEditKey(ui::EditKey::Submit);
  EXPECT_EQ(AnalitycsManager::abTestValue, 1);
  ASSERT_TRUE(rt().RunUntil(
      [&] {
        // During the reload the agent may be empty, which also differs from the first manager, so
        // the new one must exist before it is asked.
        return GameManager::agent.Get() != first && GameManager::agent && GameManager::agent->canStartPlaying;
      },
      400))
      << "the game scene reloads";
  EXPECT_EQ(AnalitycsManager::abTestValue, 1) << "the new scene plays with the switch";
  std::vector<RESCUE_MANAGER*> groups = All<RESCUE_MANAGER>();
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_FALSE(groups[0]->objectsB.empty());
  EXPECT_TRUE(groups[0]->objectsB[0]->ActiveSelf()) << "the alternative group shows";
}

TEST_F(ShippedDevToolsTest, APlayersGameHasNoDeveloperCanvas) {
  DeveloperTools::Disable();
  StartGame();
  EXPECT_TRUE(All<CheatcodeScript>().empty());
  EXPECT_TRUE(All<DeveloperOnly>().empty());
  // Searched at every depth: the panel lives inside the settings screen.
  GameObject* canvas = nullptr;
  // A lambda cannot call itself by name, so it is handed itself as self. The written return type
  // is needed because the recursive call is compiled before the type could be deduced.
  auto visit = [&canvas](auto& self, Transform* t) -> void {
    if (t->GetGameObject()->name == "DevToolsCanvas") canvas = t->GetGameObject();
    for (int i = 0; i < t->ChildCount(); ++i) self(self, t->GetChild(i));
  };
  for (const auto& scene : rt().Scenes())
    for (GameObject* root : scene->GetRootGameObjects()) visit(visit, root->GetTransform());
  EXPECT_EQ(canvas, nullptr);
}

TEST_F(DevToolsTest, TheTestBallRollsWithTheArrowAxesOnly) {
  auto* ball = GameObject::Create("Ball");
  ball->AddComponent<SphereCollider>();
  auto* body = ball->AddComponent<Rigidbody>();
  // Without gravity the ball hangs free, so its spin can come only from the torque under test.
  body->SetUseGravity(false);
  ball->AddComponent<PlayerController>()->Speed = 600.0f;
  Frames(10);
  EXPECT_EQ(body->AngularVelocity(), Vector3(0.0f)) << "no axis, no torque";
  input::Key(KeyCode::RightArrow, true);
  Frames(20);
  Vector3 spin = body->AngularVelocity();
  EXPECT_GT(spin.x, 0.0f) << "the horizontal axis turns about x";
  EXPECT_NEAR(spin.y, 0.0f, 1e-5f);
  EXPECT_NEAR(spin.z, 0.0f, 1e-5f);
  // The first key is released before the second is pressed. Spin about x may linger from before,
  // so just the z part is checked afterwards.
  input::Key(KeyCode::RightArrow, false);
  input::Key(KeyCode::UpArrow, true);
  Frames(20);
  EXPECT_GT(body->AngularVelocity().z, 0.0f) << "the vertical axis turns about z";
}
