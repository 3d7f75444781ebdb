// castle-bake: builds each castle model the way the game does and bakes which pieces touch which.
//
//   castle-bake DATA_DIR castles/castle_01.json [castles/castle_02.json ...]
//
// Prints one JSON object to stdout: for every model path, its connection lists in piece order.
// The castle generator (generate_castles.py) writes them into the models. A model that does not
// load, or does not fit the pools, is an error naming it (exit 1).

#include <filesystem>
#include <iostream>

#include "finishes/CastleConnectionBaker.h"
#include "finishes/CastleModel.h"
#include "finishes/CastlePools.h"
#include "finishes/EnemyCastleManager.h"
#include "platform/core/AssetCache.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Primitives.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: castle-bake DATA_DIR MODEL.json...\n";
    return 2;
  }
  const std::filesystem::path store = std::filesystem::temp_directory_path() / "castle-bake-prefs";
  try {
    engine::Project::Load(argv[1]);
    engine::Runtime runtime;
    engine::PlayerPrefs::Open(store.string());  // empty: no saved damage replays while baking
    engine::Json out = engine::Json::object();
    for (int a = 2; a < argc; ++a) {
      const std::string path = argv[a];
      auto model = engine::AssetCache::Load<game::CastleModel>(path);
      game::CastlePoolSizes sizes;
      sizes.pieces = model->PieceCount();
      sizes.parts = static_cast<int>(model->castleParts.size());
      sizes.boxes = model->PieceCount();
      game::EnemyCastleManager* castle = game::CreateCastleWithPools("Castle", sizes);
      castle->castleModels = {model};
      if (!castle->LoadCastle(0)) {
        std::cerr << "castle-bake: " << path << ": the castle could not be built\n";
        return 1;
      }
      auto* baker = castle->partsPoolRoot->GetGameObject()->AddComponent<game::EnemyCastle>();
      baker->Reinit();
      engine::Json lists = engine::Json::array();
      for (const game::PartConnection& c : baker->GeneratePartConnections()) lists.push_back(c.connections);
      if (static_cast<int>(lists.size()) != model->PieceCount()) {
        std::cerr << "castle-bake: " << path << ": baked " << lists.size() << " pieces of "
                  << model->PieceCount() << "\n";
        return 1;
      }
      out[path] = std::move(lists);
      engine::DestroyImmediate(castle->GetGameObject());
    }
    engine::PlayerPrefs::Close();
    std::cout << out.dump() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "castle-bake: " << e.what() << "\n";
    return 1;
  }
  std::filesystem::remove_all(store);
  return 0;
}
