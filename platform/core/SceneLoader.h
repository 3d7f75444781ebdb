#pragma once
// Builds objects from authored data.
//
// A scene file:    { "name": "Game", "objects": [ node, ... ] }
// A template file: one node (the root of the template).
// A node:
//   { "id": "player", "name": "Player", "tag": "Player", "layer": "Ground" | 8, "active": true,
//     "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//     "components": [ { "type": "CharacterManager", "enabled": true, ...fields } ],
//     "children": [ node, ... ] }
// or an instance of a template with overrides:
//   { "template": "templates/gem.json", "id": "gem1", "name": ..., "position": ..., "active": ...,
//     "overrides": [ { "path": "Glow", "active": false },
//                    { "path": "", "component": "Gem", "fields": { "spin": 10 } } ],
//     "children": [ node, ... ] }
// A field that points at an object or a component is {"ref": "id/child/path"}: an id of the same
// file (ids inside an instance are that instance's own) followed by child names; "." is the object
// holding the field. Every problem is a LoadError naming the file, the object path and the field.

#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

namespace SceneLoader {
// Builds every root node of a parsed scene document into `scene`. The objects wake (Awake,
// OnEnable) only after the whole tree exists and its references are resolved.
std::vector<GameObject*> BuildScene(Scene& scene, const Json& document, const std::string& file);
struct Pose {
  Vector3 position;
  Quaternion rotation;
};
// Builds one node tree (a template document) under `parent`; with a world pose, the root is
// placed there before anything wakes.
GameObject* BuildTemplate(const Json& node, const std::string& file, Transform* parent,
                          const Pose* pose = nullptr);
// A template file by data path, cached after its first read.
const Json& TemplateDocument(const std::string& path);
// Serialises a live object tree, so Instantiate can copy it.
Json Serialise(const GameObject& root, std::vector<GameObject*>& externalRefs);
GameObject* BuildCopy(const Json& node, const std::vector<GameObject*>& externalRefs, Transform* parent);
}  // namespace SceneLoader

}  // namespace engine
