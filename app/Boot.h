#pragma once
// The steps every in-process start of the game takes before its first frame: rope-run, and the
// benchmarks that run the shipped game. In this order: LoadProject, (open the display), OpenUserData,
// (configure the services), StartBootScene.

#include <string>

namespace app {

// data/project.json and the fixed step it sets.
void LoadProject(const std::string& dataDir);
// Where the preference store and the services' files live, and the store opened there.
void OpenUserData(const std::string& dir);
// Every component type registered, then build scene 0 (the boot scene) loaded.
void StartBootScene();

}  // namespace app
