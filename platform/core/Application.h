#pragma once
// Application services: paths, quitting, the target frame rate and the back key.

#include <string>

namespace engine {
namespace Application {
// The authored data root (--data, else the built-in data folder).
const std::string& DataPath();
// Where the preference store, analytics log and notification schedule live: --user-data, else
// $XDG_DATA_HOME/rope-run, else ~/.local/share/rope-run. Created on first use.
const std::string& PersistentDataPath();
const std::string& TemporaryCachePath();
void SetDataPath(const std::string& path);
void SetPersistentDataPath(const std::string& path);
// The default user-data folder from the environment.
std::string DefaultPersistentDataPath();

int TargetFrameRate();
void SetTargetFrameRate(int fps);
// Asks the main loop to stop after this frame (saves through the quit hooks).
void Quit();
bool QuitRequested();
// A failure the run cannot go on from (a scene that fails to load asynchronously): logged, the
// main loop stops and rope-run exits non-zero.
void Fail(const std::string& message);
const std::string& Failure();
// The platform's back key (Escape on desktop) is read through the input module.
}  // namespace Application
}  // namespace engine
