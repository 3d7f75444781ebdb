/*
 * Brings the engine up in steps: project settings, then user data, then the registered components
 * and the first scene.
 */
#include "app/Boot.h"

#include "app/Registry.h"
#include "platform/core/Application.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace app {

void LoadProject(const std::string& dataDir) {
  engine::Project::Load(dataDir);
  engine::Time::SetFixedDeltaTime(engine::Project::Settings().fixedTimestep);
}

void OpenUserData(const std::string& dir) {
  engine::Application::SetPersistentDataPath(dir);
  engine::PlayerPrefs::Open(dir);
}

void StartBootScene() {
  // Scene data names component types, so they must be registered before LoadScene builds anything.
  RegisterAllComponents();
  engine::SceneManager::LoadScene(0);
}

}  // namespace app
