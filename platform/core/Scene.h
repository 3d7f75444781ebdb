#pragma once
// A loaded scene: a name, its build index and its root objects.

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  bool IsLoaded() const { return loaded_; }
  // Root objects in hierarchy order.
  std::vector<GameObject*> GetRootGameObjects() const;
  // An object by a path of names from a root ("UI/MainMenu/PlayButton"), active or not.
  GameObject* FindByPath(std::string_view path) const;

  // --- kept by Transform and the runtime ---
  std::vector<Transform*>& Roots() { return roots_; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }

 private:
  std::string name_;
  int buildIndex_;
  bool loaded_ = true;
  std::vector<Transform*> roots_;
};

}  // namespace engine
