/*
 * Loads scenes at once or over several frames and keeps track of which are loaded and active. Both
 * ways end in Activate, which creates the scene, unloads the old ones in Single mode, builds the
 * objects and then tells the listeners. LoadSceneAsync only queues an operation; TickLoads, hooked
 * into the input phase, moves it on one stage per call. The queue and the listeners belong to the
 * current Runtime.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"

namespace engine {

// The state is set before the callback, so `completed` already sees a finished operation. The
// scene is null when the load failed.
void AsyncOperation::Finish(Scene* s) {
  scene_ = s;
  progress_ = 1.0f;
  done_ = true;
  if (completed) completed(*this);
}

namespace {

// Per-runtime state: the loads under way and the listeners.
struct SceneManagerState {
  std::vector<std::shared_ptr<AsyncOperation>> loads;
  std::vector<std::function<void(Scene&)>> loadedListeners;
  int hook = 0;
};

SceneManagerState& State() {
  return Runtime::Get().Service<SceneManagerState>();
}

std::string ScenePath(int buildIndex) {
  const auto& scenes = Project::Settings().buildScenes;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size()))
    throw LoadError(Project::DataRoot() + "/project.json: no build scene with index " +
                    std::to_string(buildIndex) + " (the project lists " + std::to_string(scenes.size()) +
                    ")");
  return Project::DataPath(scenes[static_cast<size_t>(buildIndex)]);
}

Scene* Activate(const Json& document, const std::string& file, int buildIndex, LoadSceneMode mode) {
  Runtime& rt = Runtime::Get();
  std::string name = document.is_object() && document.contains("name") && document["name"].is_string()
                         ? document["name"].get<std::string>()
                         : file;
  Scene* scene = rt.CreateScene(name, buildIndex);
  if (mode == LoadSceneMode::Single) {
    // Gathered first, so that unloading cannot disturb the list being walked. The new scene and
    // the one for kept objects are left out.
    std::vector<Scene*> old;
    Scene* kept = rt.DontDestroyOnLoadScene();
    for (const auto& s : rt.Scenes())
      if (s.get() != scene && s.get() != kept && s->IsLoaded()) old.push_back(s.get());
    rt.SetActiveScene(scene);
    for (Scene* s : old) rt.UnloadScene(s);
  }
  try {
    SceneLoader::BuildScene(*scene, document, file);
  } catch (...) {
    // Removes the partly built scene. In Single mode the old scenes are already unloaded by now.
    rt.UnloadScene(scene);
    throw;
  }
  if (mode == LoadSceneMode::Single) rt.SetActiveScene(scene);
  // Copied, so a listener may add another without upsetting this loop; the added one hears of the
  // next load.
  auto listeners = State().loadedListeners;
  for (auto& fn : listeners) fn(*scene);
  return scene;
}

void TickLoads() {
  auto& st = State();
  if (st.loads.empty()) return;
  // Activation runs game code that may queue more loads. The copy keeps this loop valid and the
  // operations alive, and new loads start on the next tick.
  auto loads = st.loads;
  for (auto& op : loads) {
    if (op->IsDone()) continue;
    try {
      switch (op->stage) {
        case 0: {
          std::string file = ScenePath(op->buildIndex);
          op->document = ReadJsonFile(file);
          op->SetProgress(0.5f);
          op->stage = 1;
          break;
        }
        case 1:
          op->SetProgress(0.9f);
          op->stage = 2;
          break;
        default:
          // Until activation is allowed the operation waits here at 0.9, with its document already
          // read. A load therefore takes at least three ticks.
          if (op->allowSceneActivation) {
            Scene* s = Activate(op->document, ScenePath(op->buildIndex), op->buildIndex, op->mode);
            op->document = Json();
            op->Finish(s);
          }
          break;
      }
    } catch (const LoadError& e) {
      Application::Fail(std::string("Scene load failed: ") + e.what());
      // Finished even on failure, so code waiting for the operation is released and the entry is
      // dropped below.
      op->Finish(nullptr);
    }
  }
  std::erase_if(st.loads, [](const auto& op) { return op->IsDone(); });
}

}  // namespace

namespace SceneManager {

Scene* LoadScene(int buildIndex, LoadSceneMode mode) {
  std::string file = ScenePath(buildIndex);
  return Activate(ReadJsonFile(file), file, buildIndex, mode);
}

Scene* LoadSceneFile(const std::string& path, LoadSceneMode mode, int buildIndex) {
  return Activate(ReadJsonFile(path), path, buildIndex, mode);
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  auto& st = State();
  // Zero means no hook is set yet, so the first asynchronous load adds it and later ones reuse it.
  if (!st.hook) st.hook = Runtime::Get().AddHook(Phase::Input, TickLoads, 100);
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex = buildIndex;
  op->mode = mode;
  st.loads.push_back(op);
  return op;
}

Scene* GetActiveScene() {
  return Runtime::Get().ActiveScene();
}

Scene* GetSceneByBuildIndex(int buildIndex) {
  for (const auto& s : Runtime::Get().Scenes())
    if (s->IsLoaded() && s->BuildIndex() == buildIndex) return s.get();
  return nullptr;
}

int SceneCountInBuildSettings() {
  return static_cast<int>(Project::Settings().buildScenes.size());
}

Scene* ReloadActiveScene() {
  Scene* active = GetActiveScene();
  // A scene with a negative build index has no project entry to load again.
  if (!active || active->BuildIndex() < 0) return nullptr;
  return LoadScene(active->BuildIndex(), LoadSceneMode::Single);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // The whole tree moves, even when a child is passed, because only roots are listed in a scene.
  Transform* root = object->GetTransform()->Root();
  Runtime& rt = Runtime::Get();
  Scene* keep = rt.DontDestroyOnLoadScene();
  GameObject* g = root->GetGameObject();
  // Without this, a second call would remove the root from the list and append it again, changing
  // its order.
  if (g->GetScene() == keep) return;
  auto& roots = g->GetScene()->Roots();
  std::erase(roots, root);
  keep->Roots().push_back(root);
  g->SetSceneRecursive(keep);
}

int AddSceneLoadedListener(std::function<void(Scene&)> fn) {
  auto& st = State();
  st.loadedListeners.push_back(std::move(fn));
  return static_cast<int>(st.loadedListeners.size());
}

}  // namespace SceneManager

GameObject* InstantiateTemplate(const std::string& path, Transform* parent) {
  const Json& doc = SceneLoader::TemplateDocument(path);
  return SceneLoader::BuildTemplate(doc, Project::DataPath(path), parent);
}

GameObject* InstantiateTemplate(const std::string& path, Transform* parent, const Vector3& position,
                                const Quaternion& rotation) {
  const Json& doc = SceneLoader::TemplateDocument(path);
  // A world pose, even when there is a parent.
  SceneLoader::Pose pose{position, rotation};
  return SceneLoader::BuildTemplate(doc, Project::DataPath(path), parent, &pose);
}

}  // namespace engine
