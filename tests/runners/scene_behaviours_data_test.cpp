// The shipped scenes bind the castle finish's engage to the island's roof painter, and every roof
// it paints is an object of the scene that draws a mesh, so a siege's start repaints the cottages
// of whichever world the castle shows.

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

TEST(SceneBehavioursData, TheSiegeRepaintsEveryCottageRoofOfTheIsland) {
  for (const char* scene : {"scenes/game.json", "scenes/game_b.json"}) {
    SCOPED_TRACE(scene);
    std::ifstream in(testing_support::DataRoot() + "/" + scene);
    ASSERT_TRUE(in);
    const json objects = json::parse(in)["objects"];
    std::vector<const json*> sieges;
    for (const json& o : objects) Find(o, "FinishCastleAttack", sieges);
    ASSERT_EQ(sieges.size(), 1u);

    int painters = 0;
    for (const json& call : Items(*sieges[0], "onEngage")) {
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

}  // namespace
