#pragma once
// The player's authored figure (templates/figure.json) with a looks manager built in code: a few
// skins, five hats hung on a rack, and the game manager that the hat pickup reaches it through.

#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "customization/CharacterSkinPreset.h"
#include "customization/Colorizer.h"
#include "customization/CustomizationManager.h"
#include "platform/core/GameObject.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "tests/support/TestSupport.h"

namespace looks_test {

class LooksTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The figure from the shipped template, its colorizer and its limbs in colouring order.
  void MakeFigure();
  // The manager on the figure's eyes and hat root, with `hatCount` hats (0 the bare head) on a rack,
  // and `skins`; its first frame runs (the saved skin and hat go on).
  void MakeManager(std::vector<game::CharacterSkinPreset> skins, int hatCount = 5);

  static game::CharacterSkinPreset Plain(const engine::Color& c);
  // A skin worn without a hat, with a head accessory and one on the body.
  static game::CharacterSkinPreset Helmeted();

  game::StringPart* Limb(int colouringSlot) const {
    return colorizer->_stringParts[static_cast<size_t>(colouringSlot)];
  }
  engine::GameObject* Hat(int id) const { return manager->hats[static_cast<size_t>(id)]; }
  std::vector<int> ShownHats() const;

  engine::GameObject* figureRoot = nullptr;
  game::StringCharacter* figure = nullptr;
  game::Colorizer* colorizer = nullptr;
  game::CustomizationManager* manager = nullptr;
  game::GameManager* gameManager = nullptr;
  engine::GameObject* rack = nullptr;
};

}  // namespace looks_test
