/*
 * Feeds JSON scenes, templates and raw text to the loaders, then checks either the objects built
 * or the error text thrown. Probe and Kinded list their members in Describe, which ties JSON keys
 * to fields and makes methods reachable by name. The fixture registers both types and points the
 * project's data root at a temporary directory, so a file must be written there before a test
 * loads it. Failing scenes go through LoadError, which turns the exception into its message for
 * comparison.
 */
#include <gtest/gtest.h>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

enum class Mood { Calm, Angry };
// The strings stand in the order of the enumerators, so "Angry" in a file becomes Mood::Angry. A
// string outside the list, such as "Sad", is a load error.
ENGINE_ENUM_NAMES(Mood, "Calm", "Angry")

struct Stats {
  int hp = 0;
  std::vector<float> weights;
  // A nested type is described the same way as a component, and errors join the names with a dot,
  // as in "stats.hp".
  static void Describe(Fields<Stats>& f) { f.Field("hp", &Stats::hp).Field("weights", &Stats::weights); }
};

struct Probe : Behaviour {
  float speed = 1;
  bool flag = false;
  std::string label;
  Mood mood = Mood::Calm;
  Vector3 offset{0};
  Color tint;
  Stats stats;
  Ref<GameObject> friendObject;
  Ref<Probe> friendProbe;
  SceneEvent onHit;
  // -1 means Awake has not run, 0 that it ran with friendObject still null, and 1 that the
  // reference was already set.
  int awakeFriendSeen = -1;  // whether refs were resolved before Awake
  int hits = 0;
  void Awake() override { awakeFriendSeen = friendObject ? 1 : 0; }
  void Hit() { ++hits; }
  static void Describe(Fields<Probe>& f) {
    // An empty string accepts the component; other text becomes the error. With speed -1 the
    // loader reports "A: component Probe: speed must not be negative", putting the object and
    // component in front.
    f.Validate([](const Probe& p) {
      return p.speed < 0 ? std::string("speed must not be negative") : std::string();
    });
    f.Field("speed", &Probe::speed).Field("flag", &Probe::flag).Field("label", &Probe::label);
    f.Field("mood", &Probe::mood).Field("offset", &Probe::offset).Field("tint", &Probe::tint);
    f.Field("stats", &Probe::stats)
        .Field("friend", &Probe::friendObject)
        .Field("friendProbe", &Probe::friendProbe);
    // Naming Hit here is what lets an "onHit" entry in a scene file call it through "method":
    // "Hit".
    f.Field("onHit", &Probe::onHit).Method("Hit", &Probe::Hit);
  }
};

// A component whose fields share their names with the keys of a component object.
struct Kinded : Behaviour {
  Mood type = Mood::Calm;
  bool enabled = false;
  int count = 0;
  static void Describe(Fields<Kinded>& f) {
    // Directly on the component object, "type" and "enabled" mean the component's own keys, so
    // these two fields can only be set inside the nested "fields" object. "count" clashes with
    // nothing and may stand in either place, but not in both.
    f.Field("type", &Kinded::type).Field("enabled", &Kinded::enabled).Field("count", &Kinded::count);
  }
};

class LoaderTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ComponentRegistry::Get().Register<Probe>("Probe");
    ComponentRegistry::Get().Register<Kinded>("Kinded");
    // From here on a relative path such as "templates/gem.json" is looked up in the temporary
    // directory.
    Project::SetDataRoot(dir.str());
  }
  void TearDown() override {
    // The root is set through a static call and would outlast this fixture, whose temporary
    // directory does not, so it is put back after each test.
    Project::SetDataRoot(testing_support::DataRoot());
    EngineTest::TearDown();
  }
  // Returns the error message, or an empty string when the scene loads, which then fails the
  // caller's search for the expected text. Inside the fixture and its tests this name hides the
  // exception type, so the type has to be written engine::LoadError.
  std::string LoadError(const std::string& text) {
    std::string path = dir.Write("scene.json", text);
    try {
      SceneManager::LoadSceneFile(path);
    } catch (const engine::LoadError& e) {
      return e.what();
    }
    return "";
  }
  testing_support::TempDir dir;
};

}  // namespace

TEST_F(LoaderTest, BuildsObjectsFieldsAndReferences) {
  std::string path = dir.Write("scene.json", R"({
    "name": "Test",
    "objects": [
      {"id": "a", "name": "A", "tag": "Player", "layer": "Ground", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "speed": 2.5, "flag": true, "label": "hi", "mood": "Angry",
                       "offset": [1, 0, 0], "tint": "#FF000080", "stats": {"hp": 3, "weights": [0.5, 1]},
                       "friend": {"ref": "b/Inner"}, "friendProbe": {"ref": "b"},
                       "onHit": [{"target": {"ref": "b"}, "method": "Hit"}]}],
       "children": [{"name": "Child", "active": false}]},
      {"id": "b", "name": "B", "components": [{"type": "Probe", "enabled": false}],
       "children": [{"name": "Inner"}]}
    ]})");
  Scene* scene = SceneManager::LoadSceneFile(path);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->Name(), "Test");
  GameObject* a = scene->FindByPath("A");
  GameObject* b = scene->FindByPath("B");
  ASSERT_TRUE(a && b);
  Probe* p = a->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(a->tag, "Player");
  // The layer is given by name in the file but held as a number; "Ground" is 8.
  EXPECT_EQ(a->layer, 8);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "hi");
  EXPECT_EQ(p->mood, Mood::Angry);
  // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, so about 0.502.
  EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(p->stats.hp, 3);
  EXPECT_EQ(p->stats.weights.size(), 2u);
  // The first part of "b/Inner" is an id and the rest a path of child names. Object a comes before
  // b in the file, so references can only be resolved once all the objects exist.
  EXPECT_EQ(p->friendObject.Get(), scene->FindByPath("B/Inner"));
  // The reference names the object b; the type of the field decides that its Probe component is
  // stored.
  EXPECT_EQ(p->friendProbe.Get(), b->GetComponent<Probe>());
  EXPECT_EQ(p->awakeFriendSeen, 1) << "references are resolved before anything wakes";
  EXPECT_FALSE(b->GetComponent<Probe>()->Enabled());
  EXPECT_FALSE(scene->FindByPath("A/Child")->ActiveSelf());
  // A yaw of 90 degrees turns the forward axis from +z to +x.
  EXPECT_NEAR(a->GetTransform()->Forward().x, 1.0f, 1e-5f);
  p->onHit.Invoke();
  EXPECT_EQ(b->GetComponent<Probe>()->hits, 1) << "scene events reach disabled components too";
}

TEST_F(LoaderTest, TemplateInstancesKeepTheirOwnIdsAndTakeOverrides) {
  // The template refers to itself as "root/Glow". It is used twice in one scene, so each instance
  // has to resolve "root" to itself, while other objects reach an instance by the id given in the
  // scene, as the watcher does with "g2/Glow".
  dir.Write("templates/gem.json", R"({"id": "root", "name": "Gem",
    "components": [{"type": "Probe", "speed": 1, "friend": {"ref": "root/Glow"}}],
    "children": [{"id": "glow", "name": "Glow"}]})");
  std::string path = dir.Write("scene.json", R"({"objects": [
    {"template": "templates/gem.json", "id": "g1", "name": "Gem1", "position": [0, 0, 5],
     "overrides": [{"path": "", "component": "Probe", "fields": {"speed": 7}}, {"path": "Glow", "active": false}]},
    {"template": "templates/gem.json", "id": "g2"},
    {"id": "watcher", "name": "Watcher", "components": [{"type": "Probe", "friend": {"ref": "g2/Glow"}}]}
  ]})");
  Scene* scene = SceneManager::LoadSceneFile(path);
  GameObject* g1 = scene->FindByPath("Gem1");
  // The second instance gives no name and so keeps the template's, "Gem".
  GameObject* g2 = scene->FindByPath("Gem");
  ASSERT_TRUE(g1 && g2);
  // An override with an empty path applies to the instance's root, and "Glow" to that child. The 7
  // must reach g1 alone, so g2 still shows the template's 1.
  EXPECT_FLOAT_EQ(g1->GetComponent<Probe>()->speed, 7.0f);
  EXPECT_FLOAT_EQ(g2->GetComponent<Probe>()->speed, 1.0f);
  EXPECT_EQ(g1->GetComponent<Probe>()->friendObject.Get(), g1->GetTransform()->Find("Glow")->GetGameObject());
  EXPECT_EQ(g2->GetComponent<Probe>()->friendObject.Get(), g2->GetTransform()->Find("Glow")->GetGameObject());
  EXPECT_FALSE(g1->GetTransform()->Find("Glow")->GetGameObject()->ActiveSelf());
  EXPECT_EQ(scene->FindByPath("Watcher")->GetComponent<Probe>()->friendObject.Get(),
            g2->GetTransform()->Find("Glow")->GetGameObject());
  EXPECT_FLOAT_EQ(g1->GetTransform()->Position().z, 5.0f);

  // The same template built at run time, outside a scene file: its inner reference must again lead
  // to its own Glow.
  GameObject* spawned = InstantiateTemplate("templates/gem.json", nullptr, {1, 2, 3}, Quat::Identity());
  EXPECT_FLOAT_EQ(spawned->GetTransform()->Position().y, 2.0f);
  EXPECT_EQ(spawned->GetComponent<Probe>()->friendObject.Get(),
            spawned->GetTransform()->Find("Glow")->GetGameObject());
}

TEST_F(LoaderTest, InstantiateCopiesALiveObjectAndRemapsInnerReferences) {
  std::string path = dir.Write("scene.json", R"({"objects": [
    {"id": "o", "name": "Orig", "components": [{"type": "Probe", "speed": 4, "friend": {"ref": "o/Kid"},
                                                 "friendProbe": {"ref": "other"}}],
     "children": [{"name": "Kid"}]},
    {"id": "other", "name": "Other", "components": [{"type": "Probe"}]}]})");
  Scene* scene = SceneManager::LoadSceneFile(path);
  GameObject* orig = scene->FindByPath("Orig");
  GameObject* copy = Instantiate(orig);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, orig);
  // Orig holds one reference into its own subtree (Kid) and one out of it (Other). Keeping both as
  // they are would tie the copy to Orig's Kid; remapping both would lose Other.
  Probe* p = copy->GetComponent<Probe>();
  EXPECT_FLOAT_EQ(p->speed, 4.0f);
  EXPECT_EQ(p->friendObject.Get(), copy->GetTransform()->Find("Kid")->GetGameObject())
      << "inner refs point into the copy";
  EXPECT_EQ(p->friendProbe.Get(), scene->FindByPath("Other")->GetComponent<Probe>()) << "outer refs stay";
}

TEST_F(LoaderTest, FieldsNamedLikeComponentKeysLoadFromFieldsAndSurviveACopy) {
  // A gives the switch and the field named "enabled" opposite values, so mixing the two up shows
  // in either check. B sets count through "fields", although nothing clashes with that name.
  std::string path = dir.Write("scene.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Kinded", "enabled": false, "count": 2,
                                  "fields": {"type": "Angry", "enabled": true}}]},
    {"name": "B", "components": [{"type": "Kinded", "fields": {"count": 5}}]}]})");
  Scene* scene = SceneManager::LoadSceneFile(path);
  Kinded* a = scene->FindByPath("A")->GetComponent<Kinded>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->type, Mood::Angry);
  EXPECT_TRUE(a->enabled) << "the field, not the behaviour's switch";
  EXPECT_FALSE(a->Enabled()) << "the behaviour's switch, not the field";
  EXPECT_EQ(a->count, 2);
  EXPECT_EQ(scene->FindByPath("B")->GetComponent<Kinded>()->count, 5);

  // Copying has to carry the switch and the field separately, just as loading does.
  GameObject* copy = Instantiate(scene->FindByPath("A"));
  ASSERT_NE(copy, nullptr);
  Kinded* c = copy->GetComponent<Kinded>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->type, Mood::Angry);
  EXPECT_TRUE(c->enabled);
  EXPECT_FALSE(c->Enabled());
  EXPECT_EQ(c->count, 2);
}

TEST_F(LoaderTest, MalformedFilesGiveClearErrors) {
  // expected is a piece of the message, not all of it. Some rows mark finer rules: 1.5 for hp is
  // refused and not truncated, "x/K" names a real object that lacks the Probe the field needs, and
  // a count given both directly and in "fields" is an error, with neither value winning.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"{\"objects\": [ {\"name\": \"A\",} ]}", "scene.json:1:"},
      {"[1, 2]", "a scene file is an object"},
      {"{\"objects\": [{\"name\": \"A\", \"bogus\": 1}]}", "A: unknown key 'bogus'"},
      {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}",
       "unknown component type 'Nope'"},
      {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", \"speed\": \"fast\"}]}]}",
       "A: component Probe: field speed: expected a number"},
      {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", \"stats\": {\"hp\": "
       "1.5}}]}]}",
       "field stats.hp: expected a whole number"},
      {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", \"mood\": \"Sad\"}]}]}",
       "unknown enum value 'Sad'"},
      {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", \"friend\": {\"ref\": "
       "\"zz\"}}]}]}",
       "unresolved reference 'zz'"},
      {"{\"objects\": [{\"id\": \"x\", \"name\": \"A\", \"components\": [{\"type\": \"Probe\", "
       "\"friendProbe\": "
       "{\"ref\": \"x/K\"}}], \"children\": [{\"name\": \"K\"}]}]}",
       "has no component"},
      {"{\"objects\": [{\"name\": \"A\", \"layer\": \"Lava\"}]}", "unknown layer"},
      {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", \"speed\": -1}]}]}",
       "A: component Probe: speed must not be negative"},
      {"{\"objects\": [{\"name\": \"A\", \"tag\": \"Nope\"}]}", "tag 'Nope' is not listed"},
      {"{\"objects\": [{\"name\": \"A\", \"position\": [1, 2]}]}", "field position: expected an array of 3"},
      {"{\"objects\": [{\"id\": \"d\"}, {\"id\": \"d\"}]}", "duplicate id 'd'"},
      {"{\"objects\": [{\"template\": \"templates/missing.json\"}]}", "cannot open file"},
      {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Kinded\", \"count\": 1, "
       "\"fields\": {\"count\": 2}}]}]}",
       "A: component Kinded: field 'count' is given twice"},
      {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Kinded\", \"fields\": [1]}]}]}",
       "expected an object of fields"},
      {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Kinded\", \"fields\": "
       "{\"kind\": 1}}]}]}",
       "unknown field 'kind'"},
  };
  for (const auto& c : cases) {
    std::string error = LoadError(c.text);
    EXPECT_NE(error.find(c.expected), std::string::npos) << "for " << c.text << "\n got: " << error;
    // Every message must name the scene file, even when the cause is a template that cannot be
    // opened.
    EXPECT_NE(error.find("scene.json"), std::string::npos) << error;
  }
  // A failed load leaves nothing half-built behind.
  Frames(1);
  for (const auto& s : rt().Scenes())
    if (s->IsLoaded()) {
      EXPECT_TRUE(s->GetRootGameObjects().empty()) << s->Name();
    }
}

TEST_F(LoaderTest, ErrorsNameTheLineOfTheBadValue) {
  std::string error = LoadError(
      "{\"objects\": [\n"
      "  {\"name\": \"A\"},\n"
      "  {\"name\": \"B\", \"children\": [\n"
      "    {\"name\": \"C\", \"components\": [\n"
      "      {\"type\": \"Probe\",\n"
      "       \"stats\": {\"weights\": [1,\n"
      "                  \"x\"]}}]}]}]}");
  // The bad "x" is element 1 of weights and stands on the seventh line of the text, two lines
  // below the start of its component. "B/C" is the chain of object names leading to it.
  EXPECT_NE(error.find("scene.json:7: B/C: component Probe: field stats.weights[1]: expected a number"),
            std::string::npos)
      << error;
  EXPECT_EQ(LineOfValue("{\"a\": {\"b\": [0,\n 1, {\"c\": \"}\\\"\"},\n 3]}}", {"a", "b", "3"}), 3);
  // Lines count from 1, which leaves 0 free to mean that the path was not found.
  EXPECT_EQ(LineOfValue("{\"a\": 1}", {"missing"}), 0);
}

TEST_F(LoaderTest, ASelfIncludingTemplateIsAnErrorNotAStackOverflow) {
  // The child names the very file being expanded, so without a check each level would open
  // another.
  dir.Write("templates/loop.json", R"({"name": "Loop", "children": [{"template": "templates/loop.json"}]})");
  EXPECT_THROW(InstantiateTemplate("templates/loop.json"), engine::LoadError);
}

// nlohmann reports a number too large for a double as out_of_range, without a place; it used to
// escape the loaders and abort the program.
TEST(JsonReader, EveryMalformedTextIsALoadErrorNamingTheLineAndColumn) {
  // The column is that of the last character read. In {"a": 1e999} the number ends at column 11.
  // Text that breaks off is reported one past its end: "[1, 2" has five characters and gives
  // column 6, and empty text gives 1:1.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"{\"a\": 1e999}", "f.json:1:11: malformed JSON: number overflow parsing '1e999'"},
      {"{\n \"a\": [1,\n   -1e999]\n}", "f.json:3:9: malformed JSON: number overflow parsing '-1e999'"},
      {"{\"a\":\n 1,}", "f.json:2:4: malformed JSON: syntax error while parsing object key"},
      {"[1, 2", "f.json:1:6: malformed JSON: syntax error while parsing array"},
      {"", "f.json:1:1: malformed JSON: syntax error while parsing value"},
  };
  for (const auto& c : cases) {
    try {
      ParseJson(c.text, "f.json");
      // Reached only if ParseJson returns normally. An exception of another type is not caught by
      // the handler below and fails the test as well.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << c.text << "\n got: " << e.what();
    }
  }
  // Both numbers lie near the limits of a double but can be held: 1e308 is below the maximum of
  // about 1.8e308, and -1e-320 is subnormal. Neither may be taken for an overflow.
  Json big = ParseJson("{\"a\": 1e308, \"b\": -1e-320}", "f.json");
  EXPECT_EQ(big["a"].get<double>(), 1e308);
}
