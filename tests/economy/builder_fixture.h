/*
 * Provides the scene in which the castle builder tests run, with no shipped data. A test first
 * adds its castles, then calls MakeBuilder, which copies them into the component and only then
 * activates it, so castles added later do not reach the builder. Level, progress and hammers go
 * through the static store, which has to be written before the builder is opened or a castle is
 * picked. From then on tests drive the builder directly, let time pass with Run and read the
 * result from the builder's own castle list.
 */
#pragma once
// A castle builder built in code: castles of box pieces whose sizes the tests choose, the labels,
// bar and panels the builder reaches, and a hammer burst. The volume clamp is opened (0 to 1000)
// unless a test sets it, so a piece's volume is its box's.

#include <memory>
#include <string>
#include <vector>

#include "economy/CastleScript.h"
#include "economy/CurrencyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Geometry.h"
#include "platform/core/Json.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIParticleImage.h"
#include "rope/ShaderProprieties.h"
#include "tests/platform/ui/UiFixture.h"

namespace builder_test {

// A box mesh of the given size standing on y = 0.
inline std::shared_ptr<engine::Mesh> BoxMesh(const engine::Vector3& s) {
  // Two opposite corners are enough to span the box, and the third vertex completes one triangle.
  // A size of {1, 1, 3} reaches from -0.5 to 0.5 in x, 0 to 1 in y and -1.5 to 1.5 in z.
  engine::Json j = {{"vertices", {{-s.x / 2, 0, -s.z / 2}, {s.x / 2, s.y, s.z / 2}, {s.x / 2, 0, -s.z / 2}}},
                    {"triangles", {0, 1, 2}}};
  return engine::MeshFromJson(j, "test box");
}

// The builder and burst pointers stay null until MakeBuilder has run, so a test must add its
// castles and call it before using them.
class BuilderTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Screen(540, 960);
    canvas = MakeCanvas("Canvas");
  }

  // Adds a castle whose pieces have the given box sizes, at x = 100 × its index.
  game::Castle& AddCastle(const std::vector<engine::Vector3>& sizes, int requiredHammers) {
    game::Castle c;
    c.castleName = "Castle" + std::to_string(castles.size());
    engine::GameObject* root = engine::GameObject::Create(c.castleName);
    // The castle is not in the list yet, so the list's size is its index: the first stands at x =
    // 0, the second at 100.
    root->GetTransform()->SetPosition({100.0f * static_cast<float>(castles.size()), 0, 0});
    c.castleRoot.Reset(root);
    for (size_t i = 0; i < sizes.size(); ++i) {
      engine::GameObject* piece = engine::GameObject::Create("Piece" + std::to_string(i));
      piece->GetTransform()->SetParent(root->GetTransform(), false);
      // Pieces stand 10 apart in height, so a point on one piece cannot be mistaken for a point on
      // its neighbour.
      piece->GetTransform()->SetLocalPosition({0, 10.0f * static_cast<float>(i), 0});
      piece->AddComponent<engine::MeshFilter>()->SetSharedMesh(BoxMesh(sizes[i]));
      auto* r = piece->AddComponent<engine::MeshRenderer>();
      // Each piece has its own material, since its mask must change without touching the others.
      // It starts at 1, fully revealed, so a mask of 0 read later was written by the builder.
      auto m = std::make_shared<engine::Material>("CastleReveal");
      m->SetFloat(game::ShaderProprieties::MaskAmount, 1.0f);
      r->SetSharedMaterial(m);
      c.renderers.emplace_back(r);
    }
    c.requiredHammers = requiredHammers;
    // Under the default range of 15 to 300, boxes of {1, 1, 1} and {1, 1, 3} would both count 15 ×
    // 15 × 15 = 3375 and own equal shares.
    c.minSize = 0.0f;
    c.maxSize = 1000.0f;
    castles.push_back(std::move(c));
    // The reference points into the vector, so the next AddCastle may invalidate it. It is also
    // not the castle the builder uses, which is a copy.
    return castles.back();
  }

  engine::RectTransform* Rect(engine::Transform* parent, const std::string& name) {
    return MakeRect(parent, name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80}});
  }

  // Builds the builder over the castles added so far (its Awake numbers them).
  game::CastleScript* MakeBuilder() {
    engine::GameObject* g = engine::GameObject::Create("Builder");
    // Kept inactive while the fields are filled, so that Awake finds the castles and labels in
    // place when the object is activated at the end.
    g->SetActive(false);
    builder = g->AddComponent<game::CastleScript>();
    // The castle records are copied but refer to the same scene objects. Tests therefore compare
    // against builder->castles, not this list.
    builder->castles = castles;
    engine::Transform* ui = canvas->GetTransform();
    // No builder field is set to this panel or to the other label holders, so the builder can
    // reach them only as parents of its labels. Keep the nesting.
    engine::RectTransform* panel = Rect(ui, "Progression");
    engine::RectTransform* holder = Rect(panel, "Holder");
    builder->castleProgressionText.Reset(
        Rect(holder, "Missing")->GetGameObject()->AddComponent<engine::ui::Text>());
    engine::RectTransform* hammerPanel = Rect(ui, "HammerPanel");
    builder->hammersCountText.Reset(
        Rect(hammerPanel, "Count")->GetGameObject()->AddComponent<engine::ui::Text>());
    engine::RectTransform* titleHolder = Rect(ui, "TitleHolder");
    builder->castleTitle.Reset(Rect(titleHolder, "Title")->GetGameObject()->AddComponent<engine::ui::Text>());
    engine::RectTransform* bar = Rect(ui, "Bar");
    builder->castleProgressionBar.Reset(bar->GetGameObject()->AddComponent<engine::ui::Slider>());
    builder->completeText.Reset(Rect(ui, "Complete")->GetGameObject());
    builder->nextCastleButton.Reset(Rect(ui, "NextCastle")->GetGameObject());
    builder->completeText->SetActive(false);
    builder->nextCastleButton->SetActive(false);
    burst = Rect(ui, "Burst")->GetGameObject()->AddComponent<engine::ui::UIParticleImage>();
    // The burst must stay silent until a build starts it, or a test could not tell that the tap
    // played it.
    burst->playOnEnable = false;
    burst->target.Reset(panel);
    burst->flightTime = 0.5f;
    builder->hammersParticles.Reset(burst);
    engine::GameObject* arrows = engine::GameObject::Create("Arrows");
    engine::GameObject::Create("Next")->GetTransform()->SetParent(arrows->GetTransform(), false);
    engine::GameObject::Create("Previous")->GetTransform()->SetParent(arrows->GetTransform(), false);
    builder->previewArrows.Reset(arrows);
    g->SetActive(true);
    return builder;
  }

  // Writes the store only. A builder that is already open does not have its fields set by this
  // call.
  static void Store(int level, int progress, int hammers) {
    game::CastleScript::SetCurrentCastleLevel(level);
    game::CastleScript::SaveCastleProgress(progress);
    game::CurrencyManager::SetHammerCount(hammers);
  }

  // The piece index is not checked. The value runs from 0, hidden, to 1, whole.
  float Mask(const game::Castle& c, int piece) const {
    return c.renderers[static_cast<size_t>(piece)]->GetMaterial()->GetFloat(
        game::ShaderProprieties::MaskAmount);
  }
  bool Shown(const game::Castle& c, int piece) const {
    return c.renderers[static_cast<size_t>(piece)]->GetGameObject()->ActiveSelf();
  }
  // Seconds of 1/60 s frames.
  void Run(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  engine::ui::Canvas* canvas = nullptr;
  std::vector<game::Castle> castles;
  game::CastleScript* builder = nullptr;
  engine::ui::UIParticleImage* burst = nullptr;
};

}  // namespace builder_test
