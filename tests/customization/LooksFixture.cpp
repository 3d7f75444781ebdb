/*
 * Builds the scene that the looks tests share: the figure from its template, then on request a
 * manager wired to that figure and a rack of hats. Components are registered and the data root set
 * before a template is opened. MakeManager makes the figure first if there is none, since it needs
 * the colorizer and the head's transforms.
 */
#include "tests/customization/LooksFixture.h"

#include "app/Registry.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/tween/Tween.h"

using namespace engine;

namespace looks_test {

void LooksTest::SetUp() {
  EngineTest::SetUp();
  app::RegisterAllComponents();
  Project::SetDataRoot(testing_support::DataRoot());
}

// Tweens and the time scale are global, so both are reset before the engine goes down or they
// would leak into the next test.
void LooksTest::TearDown() {
  tween::KillAll();
  Time::SetTimeScale(1.0f);
  EngineTest::TearDown();
}

// A failed ASSERT returns from this helper only; the calling test goes on with null pointers.
void LooksTest::MakeFigure() {
  figureRoot = InstantiateTemplate("templates/figure.json");
  ASSERT_NE(figureRoot, nullptr);
  figure = figureRoot->GetComponent<game::StringCharacter>();
  colorizer = figureRoot->GetComponent<game::Colorizer>();
  ASSERT_NE(colorizer, nullptr);
  Frames(1);
}

game::CharacterSkinPreset LooksTest::Plain(const Color& c) {
  game::CharacterSkinPreset skin;
  skin.skinType = game::SkinType::singleColor;
  skin.baseColor = c;
  skin.baseMaterial = std::make_shared<Material>("Rope");
  return skin;
}

game::CharacterSkinPreset LooksTest::Helmeted() {
  game::CharacterSkinPreset skin = Plain(Color(0.5f, 0.5f, 0.5f, 1.0f));
  skin.disableHat = true;
  skin.hasAccessories = true;
  skin.accesories = {{"looks/templates/accessories/helmet.json", game::BodyPart::head},
                     {"looks/templates/accessories/belt.json", game::BodyPart::belly}};
  return skin;
}

void LooksTest::MakeManager(std::vector<game::CharacterSkinPreset> skins, int hatCount) {
  if (!figure) MakeFigure();
  GameObject* managers = GameObject::Create("Managers");
  gameManager = managers->AddComponent<game::GameManager>();
  manager = managers->AddComponent<game::CustomizationManager>();
  // All links and lists are filled in before the first frame runs at the end, because that frame
  // already puts on the saved skin and hat.
  gameManager->CustomizationManager.Reset(manager);
  manager->skinsPresets = std::move(skins);
  manager->characterColorizer.Reset(colorizer);
  manager->characterMaterial = std::make_shared<Material>("Rope");
  Transform* head = figureRoot->GetTransform()->Find("Rig/Hips/Spine/Head");
  ASSERT_NE(head, nullptr);
  manager->hatRoot.Reset(head->Find("HatRoot"));
  manager->eyesTransform.Reset(head->Find("EyesFrame/Eyes"));
  ASSERT_TRUE(manager->hatRoot && manager->eyesTransform);
  rack = GameObject::Create("Hats");
  for (int i = 0; i < hatCount; ++i) {
    GameObject* hat = GameObject::Create("Hat" + std::to_string(i));
    hat->GetTransform()->SetParent(rack->GetTransform(), false);
    // Each hat gets its own pose on the rack: hat 3 sits at height 0.3 with a tilt of 3 degrees.
    hat->GetTransform()->SetLocalPosition(Vector3(0.0f, 0.1f * static_cast<float>(i), 0.0f));
    hat->GetTransform()->SetLocalEulerAngles(Vector3(static_cast<float>(i), 0.0f, 0.0f));
    hat->SetActive(false);
    manager->hats.emplace_back(hat);
  }
  Frames(1);
}

// Returns rack indices in ascending order and passes over empty entries.
std::vector<int> LooksTest::ShownHats() const {
  std::vector<int> shown;
  for (size_t i = 0; i < manager->hats.size(); ++i)
    if (manager->hats[i] && manager->hats[i]->ActiveSelf()) shown.push_back(static_cast<int>(i));
  return shown;
}

}  // namespace looks_test
