// The design stage's tiles: where a tile dragged over the track puts its object (the sideways
// clamp of each side, a pickup row's offset), how a tile finds its place in the row, and what a
// drop after reaching the track does (a new object, the camera one section on, the tile last).

#include <gtest/gtest.h>

#include <deque>

#include "editor/DraggableObstacle.h"
#include "editor/LevelEditorCamera.h"
#include "editor/LevelEditorManager.h"
#include "editor/LevelObjectGroup.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "tests/core/GameCoreFixture.h"

using namespace engine;

namespace game_test {
namespace {

class DragTest : public GameCoreTest {
 protected:
  void SetUp() override {
    GameCoreTest::SetUp();
    data.Write("templates/block.json", R"({"name": "Block"})");
    data.Write("templates/row.json", R"({"id": "row", "name": "Row", "components": [
      {"type": "LevelObjectGroup", "cloners": [{"objects": [{"ref": "row/S0"}], "distance": 5,
        "offsetX": 0}]}], "children": [{"name": "S0"}]})");
    // A straight 100-unit track from z = 100 to z = 0: its forward is -z, as a reversed drawing's.
    GameObject* track = GameObject::Create("Track");
    spline = track->AddComponent<SplineComputer>();
    spline->SetType(SplineType::Linear);
    SplinePoint a, b;
    a.position = Vector3(0, 0, 100);
    b.position = Vector3(0, 0, 0);
    spline->SetPoints({a, b});
    spline->RebuildImmediate();

    GameObject* rig = GameObject::Create("Rig");
    camera = rig->AddComponent<game::LevelEditorCamera>();
    camera->levelSpline.Reset(spline);
    GameObject::Create("Camera")->GetTransform()->SetParent(rig->GetTransform(), false);

    auto* palette = GameObject::Create("Palette")->AddComponent<game::LevelObjectPreset>();
    palette->levelObjects.push_back({nullptr, "templates/block.json", -2.0f, 3.0f});
    palette->levelObjects.push_back({nullptr, "templates/row.json", -2.0f, 3.0f});
    manager = GameObject::Create("LevelEditorManager")->AddComponent<game::LevelEditorManager>();
    manager->levelSpline.Reset(spline);
    manager->obstaclesPreset.Reset(palette);
    manager->collectablePreset.Reset(palette);
    manager->LevelEditorCamera.Reset(camera);
    manager->random.rangeInt = [this](int min, int) {
      if (ints.empty()) return min;
      int v = ints.front();
      ints.pop_front();
      return v;
    };

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    row = GameObject::Create("Row");
    row->GetTransform()->SetParent(canvas->GetTransform(), false);
    row->AddComponent<ui::HorizontalLayoutGroup>();
    for (int i = 0; i < 3; ++i) {
      GameObject* t = GameObject::Create("Tile" + std::to_string(i));
      t->AddComponent<RectTransform>();
      t->GetTransform()->SetParent(row->GetTransform(), false);
      tiles.push_back(t->AddComponent<game::DraggableObstacle>());
    }
    // Every tile draws entry 0 (the block) as it starts.
    Frames(1);
  }

  // The tile's object placed at the track point nearest `hit` and the instance it moved.
  Transform* PlaceAt(game::DraggableObstacle* tile, Vector3 hit) {
    tile->PlaceOnTrack(hit);
    return tile->instance ? tile->instance->GetTransform() : nullptr;
  }

  SplineComputer* spline = nullptr;
  game::LevelEditorCamera* camera = nullptr;
  game::LevelEditorManager* manager = nullptr;
  GameObject* row = nullptr;
  std::vector<game::DraggableObstacle*> tiles;
  std::deque<int> ints;
};

TEST_F(DragTest, OverTheTrackTheObjectStaysWithinItsRangeOnEachSide) {
  game::DraggableObstacle* tile = tiles[0];
  ASSERT_TRUE(tile->instance);
  EXPECT_FALSE(tile->instance->ActiveSelf()) << "a tile's instance waits hidden";
  EXPECT_EQ(tile->myLevelObject.levelObjectPrefab, "templates/block.json");
  struct Case {
    float hitX;  // sideways from the track's centre at z = 50, in world x
    float placedX;
  };
  // The track runs toward -z: world +x lies on its negative side, limited by maxX (3); world -x on
  // its positive side, limited by |minX| (2); closer than the limit the object goes where pointed.
  const Case cases[] = {{10.0f, 3.0f}, {-10.0f, -2.0f}, {1.5f, 1.5f}, {-1.0f, -1.0f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    Transform* placed = PlaceAt(tile, Vector3(c.hitX, 0, 50));
    ASSERT_TRUE(placed);
    EXPECT_NEAR(placed->Position().x, c.placedX, 1e-4f) << "hit at x " << c.hitX;
    // Along the track only as close as the spline's projection finds the nearest point.
    EXPECT_NEAR(placed->Position().z, 50.0f, 5e-3f) << "hit at x " << c.hitX;
    // Facing along the track.
    EXPECT_NEAR(placed->Forward().z, -1.0f, 1e-4f) << "hit at x " << c.hitX;
  }
  EXPECT_TRUE(tile->isInLevelRange);
}

TEST_F(DragTest, APickupRowOverTheTrackLaysItsCopiesAtTheSignedOffset) {
  game::DraggableObstacle* tile = tiles[0];
  tile->TakeObject(manager->obstaclesPreset->levelObjects[1]);
  Transform* placed = PlaceAt(tile, Vector3(-10.0f, 0, 40));
  ASSERT_TRUE(placed);
  Transform* copy = placed->Find("S0");
  ASSERT_TRUE(copy);
  // The positive side (world -x here) passes +e, 2 after the clamp; the copy stands that far along
  // the sample's right, which is world -x on this track, one unit up.
  SplineSample s = spline->Evaluate(0.6);
  Vector3 expected = s.position + s.up + s.right * 2.0f;
  EXPECT_NEAR(copy->Position().x, expected.x, 1e-3f);
  EXPECT_NEAR(copy->Position().y, expected.y, 1e-3f);
  EXPECT_NEAR(copy->Position().z, expected.z, 5e-3f);
}

TEST_F(DragTest, ATileTakesItsPlaceInTheRowByScreenX) {
  // Tiles at x 100, 200, 300; tile 0 moved to 250 goes between the others, to 350 last.
  for (int i = 0; i < 3; ++i)
    tiles[static_cast<size_t>(i)]->GetTransform()->SetPosition(Vector3(100.0f * (i + 1), 0, 0));
  struct Case {
    float x;
    int index;
  };
  const Case cases[] = {{250.0f, 1}, {350.0f, 2}, {50.0f, 0}};
  for (const Case& c : cases) {
    Transform* t = tiles[0]->GetTransform();
    t->SetPosition(Vector3(c.x, 0, 0));
    tiles[0]->currentObjectPosition = Vector2(c.x, 0);
    tiles[0]->Reorder();
    EXPECT_EQ(t->GetSiblingIndex(), c.index) << "at x " << c.x;
    EXPECT_NEAR(t->Position().x, c.x, 1e-4f) << "the dragged tile stays under the finger";
    // The others keep their places for the next case.
    tiles[1]->GetTransform()->SetPosition(Vector3(200, 0, 0));
    tiles[2]->GetTransform()->SetPosition(Vector3(300, 0, 0));
  }
}

TEST_F(DragTest, ADropAfterReachingTheTrackLeavesTheObjectAndMovesTheCameraOn) {
  game::DraggableObstacle* tile = tiles[0];
  ui::PointerEventData e;
  tile->OnBeginDrag(e);
  Transform* placed = PlaceAt(tile, Vector3(1, 0, 70));
  ASSERT_TRUE(placed);
  Ref<GameObject> dropped(placed->GetGameObject());
  const Vector3 where = placed->Position();
  ints = {99, 1};  // the next draw: the second palette, its entry 1 (the row)
  tile->OnEndDrag(e);
  Frames(1);
  ASSERT_TRUE(dropped) << "the placed object stays in the world";
  EXPECT_EQ(dropped->GetTransform()->Position(), where);
  EXPECT_NE(tile->instance.Get(), dropped.Get());
  EXPECT_EQ(tile->myLevelObject.levelObjectPrefab, "templates/row.json");
  EXPECT_EQ(camera->currentObstacleIndex, 1);
  EXPECT_EQ(tile->GetTransform()->GetSiblingIndex(), 2) << "the tile goes last in the row";
  Frames(40);
  EXPECT_NEAR(camera->currentPercent, 1.0f - 1.0f / 7.0f, 1e-4f) << "one section on";
}

TEST_F(DragTest, ADropThatNeverReachedTheTrackPlacesNothing) {
  game::DraggableObstacle* tile = tiles[1];
  GameObject* held = tile->instance.Get();
  ui::PointerEventData e;
  tile->OnBeginDrag(e);
  tile->OnEndDrag(e);
  EXPECT_EQ(tile->instance.Get(), held);
  EXPECT_FALSE(held->ActiveSelf());
  EXPECT_EQ(camera->currentObstacleIndex, 0);
}

}  // namespace
}  // namespace game_test
