#pragma once
// The hub with its screens (see UiGameFixture.h), awake and with no gems, and a room object under
// it that stays inactive while a test wires its fields.

#include <string>

#include "tests/ui/UiGameFixture.h"

namespace meta_test {

class MetaRoomTest : public ui_game_test::UiGameTest {
 protected:
  void SetUp() override {
    UiGameTest::SetUp();
    engine::PlayerPrefs::SetInt("GEMS", 0);
    Build();
    Activate();
  }
  // An inactive object under the hub; activate it once its fields are set.
  engine::GameObject* RoomObject(const std::string& name) {
    engine::GameObject* g = Rect(root->GetTransform(), name)->GetGameObject();
    g->SetActive(false);
    return g;
  }
  int Gems() { return engine::PlayerPrefs::GetInt("GEMS", 0); }
};

}  // namespace meta_test
