// The shipped scenes bind the castle finish's engage to the island's roof painter, and every roof
// it paints is an object of the scene that draws a mesh, so a siege's start repaints the cottages
// of whichever world the castle shows. The same engage bowls over the guards at the gate through a
// relay, each with a push of its own, and the next runner to come near makes them stand up.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

using nlohmann::json;

// A node's list under `key`, by reference (json::value would hand back a copy that pointers into
// it outlive).
const json& Items(const json& node, const char* key) {
  static const json kNone = json::array();
  auto it = node.find(key);
  return it == node.end() ? kNone : *it;
}

// The object a scene reference names: an object id, then child names below it.
const json* Resolve(const json& objects, const std::string& ref) {
  std::vector<std::string> parts;
  std::stringstream in(ref);
  for (std::string p; std::getline(in, p, '/');) parts.push_back(p);
  std::vector<const json*> stack;
  for (const json& o : objects) stack.push_back(&o);
  const json* at = nullptr;
  while (!stack.empty() && !at) {
    const json* n = stack.back();
    stack.pop_back();
    if (n->value("id", "") == parts[0]) at = n;
    for (const json& c : Items(*n, "children")) stack.push_back(&c);
  }
  for (size_t i = 1; at && i < parts.size(); ++i) {
    const json* next = nullptr;
    for (const json& c : Items(*at, "children"))
      if (c.value("name", "") == parts[i]) next = &c;
    at = next;
  }
  return at;
}

const json* Component(const json& node, const std::string& type) {
  for (const json& c : Items(node, "components"))
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

void Find(const json& n, const std::string& type, std::vector<const json*>& out) {
  if (const json* c = Component(n, type)) out.push_back(c);
  for (const json& child : Items(n, "children")) Find(child, type, out);
}

// The objects of a shipped scene (none when it cannot be read).
json SceneObjects(const char* scene) {
  std::ifstream in(testing_support::DataRoot() + "/" + scene);
  return in ? json::parse(in)["objects"] : json::array();
}

// The scene's one castle siege, or null when there is none or more than one.
const json* TheSiege(const json& objects) {
  std::vector<const json*> sieges;
  for (const json& o : objects) Find(o, "FinishCastleAttack", sieges);
  return sieges.size() == 1 ? sieges[0] : nullptr;
}

TEST(SceneBehavioursData, TheSiegeRepaintsEveryCottageRoofOfTheIsland) {
  for (const char* scene : {"scenes/game.json", "scenes/game_b.json"}) {
    SCOPED_TRACE(scene);
    const json objects = SceneObjects(scene);
    ASSERT_FALSE(objects.empty());
    const json* siege = TheSiege(objects);
    ASSERT_NE(siege, nullptr);

    int painters = 0;
    for (const json& call : Items(*siege, "onEngage")) {
      if (call.value("method", "") != "DOIT") continue;
      const json* target = Resolve(objects, call["target"].value("ref", ""));
      ASSERT_NE(target, nullptr) << call.dump();
      const json* painter = Component(*target, "RandomColorSetter");
      ASSERT_NE(painter, nullptr) << call.dump();
      ++painters;
      EXPECT_GE(painter->value("materials", json::array()).size(), 2u);
      const json& roofs = Items(*painter, "renderers");
      ASSERT_FALSE(roofs.empty());
      for (const json& roof : roofs) {
        const json* r = Resolve(objects, roof.value("ref", ""));
        ASSERT_NE(r, nullptr) << roof.dump();
        EXPECT_NE(Component(*r, "MeshRenderer"), nullptr) << roof.dump();
      }
    }
    EXPECT_EQ(painters, 1);
  }
}

// The calls a relay's authored action makes, the relay being the object `call` targets.
const json& RelayedCalls(const json& objects, const json& call) {
  static const json kNone = json::array();
  const json* relay = Resolve(objects, call["target"].value("ref", ""));
  const json* event = relay ? Component(*relay, "UniversalEvent") : nullptr;
  return event ? Items(*event, "action") : kNone;
}

TEST(SceneBehavioursData, TheSiegeBowlsOverTheGateGuardsAndTheNextRunnerStandsThemUp) {
  for (const char* scene : {"scenes/game.json", "scenes/game_b.json"}) {
    SCOPED_TRACE(scene);
    const json objects = SceneObjects(scene);
    ASSERT_FALSE(objects.empty());
    const json* siege = TheSiege(objects);
    ASSERT_NE(siege, nullptr);

    std::vector<std::string> fallen;
    for (const json& call : Items(*siege, "onEngage")) {
      if (call.value("method", "") != "DoMyAction") continue;
      for (const json& fall : RelayedCalls(objects, call)) {
        ASSERT_EQ(fall.value("method", ""), "EnableRagdoll") << fall.dump();
        const json& push = fall["argument"];
        ASSERT_TRUE(push.is_array() && push.size() == 3) << fall.dump();
        for (const json& c : push) EXPECT_TRUE(c.is_number()) << fall.dump();
        EXPECT_GT(push[1].get<double>(), 0.0) << "the parts are thrown up, not into the ground";
        std::string guard = fall["target"].value("ref", "");
        const json* g = Resolve(objects, guard);
        ASSERT_NE(g, nullptr) << guard;
        const json* ragdoll = Component(*g, "Ragdoll");
        ASSERT_NE(ragdoll, nullptr) << guard;
        EXPECT_NE(Component(*g, "Rigidbody"), nullptr) << guard;
        // Every part under the root is a body with a collider, and the pose it stands up into is
        // the one it was built in.
        const json* root = Resolve(objects, (*ragdoll)["root"].value("ref", ""));
        ASSERT_NE(root, nullptr) << guard;
        const json& parts = Items(*root, "children");
        ASSERT_EQ(parts.size(), 11u) << guard;
        const json& cached = Items(*ragdoll, "cachedPositions");
        ASSERT_EQ(cached.size(), parts.size()) << guard;
        for (size_t i = 0; i < parts.size(); ++i) {
          EXPECT_NE(Component(parts[i], "Rigidbody"), nullptr) << guard << " part " << i;
          EXPECT_NE(Component(parts[i], "BoxCollider"), nullptr) << guard << " part " << i;
          EXPECT_EQ(cached[i], parts[i]["position"]) << guard << " part " << i;
        }
        fallen.push_back(guard);
      }
    }
    ASSERT_EQ(fallen.size(), 2u);
    EXPECT_NE(fallen[0], fallen[1]);

    // A trigger the runner meets before the gate relays the stand-up to the same guards.
    std::vector<const json*> triggers;
    for (const json& o : objects) Find(o, "TriggerEvent", triggers);
    std::vector<std::string> standing;
    for (const json* trigger : triggers)
      for (const json& call : Items(*trigger, "myEvent"))
        for (const json& up : RelayedCalls(objects, call))
          if (up.value("method", "") == "DisableRagdoll") standing.push_back(up["target"].value("ref", ""));
    EXPECT_EQ(standing, fallen);
  }
}

}  // namespace
