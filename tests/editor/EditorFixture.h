#pragma once
// The drawing object of the level editor over the game core's scene: a camera looking straight
// down on the drawing plane, the start and end circles, the drawn and the final spline, and a
// finger that presses, moves and lifts at world points through that camera.

#include "editor/LevelEditorDraw.h"
#include "tests/core/GameCoreFixture.h"

namespace game_test {

class EditorTest : public GameCoreTest {
 protected:
  // Builds the game scene (when `withGame`) and the drawing object with its circles at `start`
  // and `end`; the drawing object is enabled last, as opening the editor does.
  void BuildEditor(engine::Vector3 start, engine::Vector3 end, bool withGame = false);

  engine::Vector3 Screen(engine::Vector3 world) const;
  // One frame of the finger at `world` (seen through the camera), then one engine frame.
  void Press(engine::Vector3 world);
  void Hold(engine::Vector3 world);
  void Release(engine::Vector3 world);
  // Holds along the straight line to `world` in steps of at most `step` units.
  void HoldTo(engine::Vector3 from, engine::Vector3 to, float step = 0.5f);
  std::vector<engine::Vector3> DrawnPoints() const;

  engine::Camera* camera = nullptr;
  engine::Transform* startCircle = nullptr;
  engine::Transform* endCircle = nullptr;
  engine::SplineComputer* drawn = nullptr;
  engine::SplineComputer* finalSpline = nullptr;
  game::LevelEditorDraw* draw = nullptr;
};

}  // namespace game_test
