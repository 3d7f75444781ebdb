#pragma once
// Scenes by build index (data/project.json): load single or additive, at once or asynchronously
// with activation held until allowed, reload, DontDestroyOnLoad.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace engine {

class Scene;
class GameObject;
class Transform;

enum class LoadSceneMode { Single, Additive };

// A scene load under way. Progress climbs to 0.9 while the file is read and stays there until
// `allowSceneActivation` is set; activation then completes and `IsDone()` turns true.
class AsyncOperation {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool allowSceneActivation = true;
  Scene* GetScene() const { return scene_; }
  // Called once the load is done (on the frame it completes).
  std::function<void(AsyncOperation&)> completed;

  // --- driven by the scene manager ---
  int buildIndex = -1;
  LoadSceneMode mode = LoadSceneMode::Single;
  int stage = 0;
  Json document;
  void SetProgress(float p) { progress_ = p; }
  void Finish(Scene* s);

 private:
  float progress_ = 0.0f;
  bool done_ = false;
  Scene* scene_ = nullptr;
};

namespace SceneManager {
// Loads a build scene at once; throws LoadError (naming file and place) on a bad scene file.
Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
// Loads over the next frames. A load error is logged and the operation finishes without a scene.
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
Scene* GetActiveScene();
Scene* GetSceneByBuildIndex(int buildIndex);
int SceneCountInBuildSettings();
// Reloads the active scene (single mode).
Scene* ReloadActiveScene();
// Keeps a root object alive across single-mode loads.
void DontDestroyOnLoad(GameObject* object);
// Builds a scene from a scene file (used by LoadScene, and by tests with their own fixtures).
Scene* LoadSceneFile(const std::string& path, LoadSceneMode mode = LoadSceneMode::Additive,
                     int buildIndex = -1);
// Called after every scene activation (modules that need a fresh state per scene use it).
int AddSceneLoadedListener(std::function<void(Scene&)> fn);
}  // namespace SceneManager

// Builds the objects of a template file (data path) under `parent`; throws LoadError on a bad file.
GameObject* InstantiateTemplate(const std::string& path, Transform* parent = nullptr);
GameObject* InstantiateTemplate(const std::string& path, Transform* parent, const Vector3& position,
                                const Quaternion& rotation);

}  // namespace engine
