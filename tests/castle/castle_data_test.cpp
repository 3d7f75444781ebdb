// The shipped castles: every model loads and builds on the pools, its connections hold both ways
// once mirrored, every piece reaches the ground through them, and the castles grow tier by tier.

#include <gtest/gtest.h>

#include <cstdio>
#include <queue>

#include "finishes/CastlePiece.h"
#include "platform/core/AssetCache.h"
#include "platform/core/GameObject.h"
#include "tests/castle/CastleFixture.h"

namespace castle_test {
namespace {

// The tier is padded to two digits, so tier 1 gives castles/castle_01.json and tier 10 gives
// castles/castle_10.json.
std::string ModelPath(int tier) {
  char name[64];
  std::snprintf(name, sizeof name, "castles/castle_%02d.json", tier);
  return name;
}

class ShippedCastleTest : public CastleTest {
 protected:
  // Calls the engine fixture's SetUp directly and passes over CastleTest's own, because these
  // tests need a castle with larger pools. The breaker is read from the castle, so it can be set
  // only after MakeCastle.
  void SetUp() override {
    testing_support::EngineTest::SetUp();
    castle = MakeCastle({2000, 64, 400});
    breaker = castle->CastleBreaker.Get();
  }
};

// One castle object loads all ten tiers in turn, so each load also has to replace the pieces,
// connections and ground list of the tier before.
TEST_F(ShippedCastleTest, EveryCastleStandsOnTheGroundThroughItsConnections) {
  int previous = 0;
  for (int tier = 1; tier <= 10; ++tier) {
    auto model = engine::AssetCache::Load<game::CastleModel>(ModelPath(tier));
    ASSERT_TRUE(model->IsBaked()) << tier;
    // The list holds just the tier under test, which is why the index passed to LoadCastle is 0
    // each time.
    castle->castleModels = {model};
    ASSERT_TRUE(castle->LoadCastle(0)) << tier;
    const int n = castle->maxPieceIndex;
    EXPECT_GT(n, previous) << "tier " << tier << " has more pieces than the one before";
    previous = n;
    for (int i = 0; i < n; ++i)
      for (int c : castle->piecesPool[static_cast<size_t>(i)].connectedPieceIndices) {
        // A link from i to c counts only if c also lists i; a one-way link would make the walk
        // below depend on its direction.
        const auto& back = castle->piecesPool[static_cast<size_t>(c)].connectedPieceIndices;
        EXPECT_NE(std::find(back.begin(), back.end(), i), back.end())
            << "tier " << tier << ": " << i << "-" << c;
      }
    // Walk from the ground pieces over the connections: every piece is reached.
    std::vector<bool> reached(static_cast<size_t>(n), false);
    // A breadth-first walk. A piece is marked when it is pushed, not when it is popped, so it
    // enters the queue once even where connections form loops. Ground and connection indices must
    // stay below n, the size of the marks.
    std::queue<int> open;
    for (int g : breaker->groundPieceIndices) {
      reached[static_cast<size_t>(g)] = true;
      open.push(g);
    }
    while (!open.empty()) {
      const int i = open.front();
      open.pop();
      for (int c : castle->piecesPool[static_cast<size_t>(i)].connectedPieceIndices)
        if (!reached[static_cast<size_t>(c)]) {
          reached[static_cast<size_t>(c)] = true;
          open.push(c);
        }
    }
    // A count below n means some piece or cluster has no path to the ground.
    EXPECT_EQ(std::count(reached.begin(), reached.end(), true), n) << "tier " << tier;
    EXPECT_FLOAT_EQ(castle->currentCastleHealth(), 1.0f) << tier;
  }
  // After the loop this still holds the count of tier 10.
  EXPECT_GE(previous, 1800) << "the last castle uses most of the pool";
  EXPECT_LE(previous, 2000);
}

TEST_F(ShippedCastleTest, AnExplosionInTheLastCastleBreaksWhatItReaches) {
  castle->castleModels = {engine::AssetCache::Load<game::CastleModel>(ModelPath(10))};
  ASSERT_TRUE(castle->LoadCastle(0));
  // A blast at the foot of the left front tower takes a bite out of the castle; the rest stands.
  breaker->DestroyStaticPieces({{-20, 1, -10}}, {3.0f});
  const float health = castle->currentCastleHealth();
  EXPECT_LT(health, 1.0f);
  EXPECT_GT(health, 0.8f);
  breaker->DestroyAllPieces();
  EXPECT_NEAR(castle->currentCastleHealth(), 0.0f, 1e-4f);
}

// Calls the loader directly with a made-up asset name and the real path of the text, so the error
// must carry the name it was given and not the path on disk.
TEST(CastleModelFileTest, BadModelsAreErrorsNamingTheFileAndPlace) {
  testing_support::TempDir dir;
  // A valid body left without its closing brace, so that a case can append its own connections. It
  // has one fence made of one cube, hence a single piece: index 1 is the first one out of range
  // and two lists are one too many.
  const std::string parts =
      R"("castlePartsModels": [{"staticMesh": "primitive:cube", "partsMeshes": ["primitive:cube"],
          "partsLocalPositions": [[0, 0.5, 0]]}, {"staticMesh": "primitive:cube"}, {"staticMesh": "primitive:cube"}],
         "castleParts": [{"type": "fence"}])";
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"index past the pieces", "{" + parts + R"(, "connections": [[1]]})", "connections[0]: piece 1"},
      {"lists out of step", "{" + parts + R"(, "connections": [[], []]})", "2 lists for 1 pieces"},
      {"two part kinds",
       R"({"castlePartsModels": [{"staticMesh": "primitive:cube"}, {"staticMesh": "primitive:cube"}]})",
       "one part model per kind"},
      {"positions out of step",
       R"({"castlePartsModels": [{"staticMesh": "primitive:cube", "partsMeshes": ["primitive:cube"]},
           {"staticMesh": "primitive:cube"}, {"staticMesh": "primitive:cube"}]})",
       "1 partsMeshes for 0 partsLocalPositions"},
  };
  for (const Case& c : cases) {
    const std::string file = dir.Write("castle.json", c.text);
    try {
      engine::AssetLoader<game::CastleModel>::Load("castles/bad.json", file);
      // A load that returns instead of throwing is recorded as a failure, and the loop goes on to
      // the next case.
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const std::exception& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("castles/bad.json"), std::string::npos) << c.name << ": " << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << c.name << ": " << what;
    }
  }
}

}  // namespace
}  // namespace castle_test
