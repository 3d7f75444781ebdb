/*
 * Looks objects up from a scene's list of roots, taking them in order and leaving the deeper part
 * of a path to Transform::Find.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (Transform* t : roots_) out.push_back(t->GetGameObject());
  return out;
}

GameObject* Scene::FindByPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Transform* t : roots_) {
    if (t->GetGameObject()->name != first) continue;
    if (slash == std::string_view::npos) return t->GetGameObject();
    // Several roots may share a name, so a miss here moves on to the next.
    if (Transform* found = t->Find(path.substr(slash + 1))) return found->GetGameObject();
  }
  return nullptr;
}

}  // namespace engine
