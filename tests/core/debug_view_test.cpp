// The developers' debug view and what it shows: the emitter marker's sphere, the cull-proof mesh
// (its own copy, so a shared primitive keeps its bounds), the view's switch (dead without
// developer tools), and a developer panel that comes and goes with its screen.

#include <gtest/gtest.h>

#include "core/DeveloperAids.h"
#include "core/DeveloperTools.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Canvas.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

class DebugViewTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    game::DeveloperTools::Disable();
    EngineTest::TearDown();
  }
  void DevTools() { game::DeveloperTools::Enable({"a", "b", "c", "d"}); }
};

TEST_F(DebugViewTest, TheEmitterMarkerDrawsItsSphereOnlyInTheView) {
  GameObject* limb = GameObject::Create("Limb");
  limb->GetTransform()->SetPosition(Vector3(1, 2, 3));
  GameObject* marker = GameObject::Create("EmitterDebugger");
  marker->GetTransform()->SetParent(limb->GetTransform(), false);
  marker->AddComponent<game::EmitterDebugger>()->percent = 0.5f;

  Frames(1);
  EXPECT_TRUE(DebugLines::Current().empty());
  DebugLines::SetEnabled(true);
  Frames(1);
  // Its LateUpdate gave them; read back before the next frame starts, they are still this frame's.
  std::vector<DebugLines::Vertex> drawn = DebugLines::Current();
  ASSERT_FALSE(drawn.empty()) << "a limb without a rope still gets its marker";
  for (const auto& v : drawn) EXPECT_NEAR(glm::length(v.position - Vector3(1, 2, 3)), 0.05f, 1e-5f);
}

TEST_F(DebugViewTest, TheCullProofMeshGetsHugeBoundsOfItsOwnInTheView) {
  GameObject* island = CreatePrimitive(PrimitiveType::Cube);
  GameObject* other = CreatePrimitive(PrimitiveType::Cube);
  island->GetTransform()->SetPosition(Vector3(0, 0, 900));
  island->AddComponent<game::FrustrumCullindDisabler>();
  const Bounds before = island->GetComponent<MeshRenderer>()->GetBounds();
  Frames(2);
  EXPECT_EQ(island->GetComponent<MeshRenderer>()->GetBounds().extents, before.extents)
      << "off outside the view";

  DebugLines::SetEnabled(true);
  Frames(1);
  Bounds now = island->GetComponent<MeshRenderer>()->GetBounds();
  EXPECT_GE(now.extents.x, 50000.0f);
  EXPECT_GE(now.extents.y, 50000.0f);
  EXPECT_GE(now.extents.z, 50000.0f);
  EXPECT_NEAR(other->GetComponent<MeshRenderer>()->GetBounds().extents.x, 0.5f, 1e-5f)
      << "the cube the two shared keeps its own bounds";

  // A camera at the origin with a 120-unit layer distance: the island 900 away is drawn after all.
  GameObject* eye = GameObject::Create("Camera");
  auto* camera = eye->AddComponent<Camera>();
  camera->farClipPlane = 5000;
  camera->layerCullDistances.fill(120.0f);
  EXPECT_TRUE(camera->SeesBounds(now, 0));
  EXPECT_FALSE(camera->SeesBounds(before, 0));
}

TEST_F(DebugViewTest, TheSwitchWorksOnlyWithDeveloperTools) {
  auto* toggle = GameObject::Create("Panel")->AddComponent<game::DebugViewToggle>();
  toggle->Toggle();
  EXPECT_FALSE(DebugLines::Enabled()) << "a player's build has no debug view";
  DevTools();
  toggle->Toggle();
  EXPECT_TRUE(DebugLines::Enabled());
  toggle->Toggle();
  EXPECT_FALSE(DebugLines::Enabled());
}

TEST_F(DebugViewTest, ADeveloperPanelIsDrawnOnlyWhileItsScreenIsShown) {
  DevTools();
  GameObject* screen = GameObject::Create("SettingsPanel");
  screen->SetActive(false);
  GameObject* panel = GameObject::Create("DevTools");
  panel->SetActive(false);
  auto* canvas = panel->AddComponent<ui::Canvas>();
  panel->AddComponent<game::DeveloperOnly>()->shownWith.Reset(screen);
  panel->SetActive(true);
  Frames(1);
  EXPECT_FALSE(canvas->Enabled());
  screen->SetActive(true);
  Frames(1);
  EXPECT_TRUE(canvas->Enabled());
  screen->SetActive(false);
  Frames(1);
  EXPECT_FALSE(canvas->Enabled());
}

}  // namespace
