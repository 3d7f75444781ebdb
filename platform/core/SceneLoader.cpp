/*
 * Turns JSON node trees into live objects, and live trees back into JSON so they can be copied.
 * Every build runs a Builder inside Staged: BuildNode creates the objects under an inactive
 * staging object, ResolveRefs connects the references queued on the way and runs the component
 * checks, and Staged then moves the roots out, which wakes them. The order matters, since a
 * reference may name an object built later and a check may read a resolved reference. Instantiate
 * takes the same route: Serialise writes the original as a node and BuildCopy reads it back.
 * Parsed templates are shared between builds through one cache.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace engine {
namespace SceneLoader {
namespace {

// The ids a reference can start from, for one document or one template instance. Two instances of
// the same template can therefore both hold an id "glow" without a clash.
struct IdScope {
  std::map<std::string, Ref<GameObject>> ids;
};

// Where in the scene files something was read: kept as its parts and turned into text only when
// an error names it, since finding the line scans the file from its start (a scene with thousands
// of references would otherwise pay that scan once per reference).
struct Location {
  std::string file;
  std::vector<std::string> pointer;
  std::vector<std::string> objectPath;
  std::string component;
  std::vector<std::string> fieldStack;

  std::string Describe() const {
    std::vector<std::string> full = pointer;
    // A list index is on the field stack in brackets, but the pointer needs the bare key. The
    // parts "targets" and "[3]" add "targets" and "3" to the pointer, while the message below
    // joins them as "targets[3]".
    for (const auto& f : fieldStack) full.push_back(f[0] == '[' ? f.substr(1, f.size() - 2) : f);
    int line = LineOf(file, full);
    std::string w = file + (line > 0 ? ":" + std::to_string(line) : "") + ": ";
    std::string path;
    for (const auto& p : objectPath) path += (path.empty() ? "" : "/") + p;
    w += path.empty() ? "(root)" : path;
    if (!component.empty()) w += ": component " + component;
    if (!fieldStack.empty()) {
      std::string f;
      for (const auto& part : fieldStack) f += (f.empty() || part[0] == '[' ? "" : ".") + part;
      w += ": field " + f;
    }
    return w;
  }
};

// A reference that waits for the whole tree. It keeps the scope and holder current when it was
// read, since both will have moved on by the time it is resolved; `assign` returns false if the
// object lacks the component the field wants.
struct PendingRef {
  std::string path;
  std::function<bool(GameObject*)> assign;
  Location where;
  Ref<GameObject> holder;
  IdScope* scope;
};

// Keys outside these lists are errors, so a misspelt key stops the load instead of being ignored.
// A new key has to be listed here as well as read, or BuildNode rejects it.
const std::vector<std::string> kNodeKeys = {"id",       "name",     "tag",   "layer",      "active",
                                            "position", "rotation", "scale", "components", "children"};
// The keys of a component object that are not its fields.
const std::vector<std::string> kComponentKeys = {"type", "enabled", "fields"};
const std::vector<std::string> kInstanceKeys = {"template", "id",        "name",     "tag",
                                                "layer",    "active",    "position", "rotation",
                                                "scale",    "overrides", "children"};

// Builds one document. The file, pointer, object path and component name follow the node being
// read, so each push needs its pop or later errors name the wrong place. A throw leaves them half
// unwound, which is acceptable because it also ends the build.
class Builder : public LoadContext {
 public:
  Builder(std::string file, Scene* scene) : file_(std::move(file)), scene_(scene) {
    scopes_.push_back(std::make_unique<IdScope>());
    scope_ = scopes_.back().get();
  }

  std::string Where() const override { return Here().Describe(); }
  Location Here() const { return {file_, pointer_, objectPath_, component_, fieldStack}; }

  void DeferRef(const std::string& path, std::function<bool(GameObject*)> assign) override {
    refs_.push_back({path, std::move(assign), Here(), Ref<GameObject>(holder_), scope_});
  }

  // The live objects that "@0", "@1" and so on stand for when a copy is built; null for authored
  // files.
  const std::vector<GameObject*>* external = nullptr;
  // Replaces the whole pointer, so every root starts from a known position. A template build never
  // calls this, as its node is the document itself and its pointer starts empty.
  void EnterRoot(size_t index) { pointer_ = {"objects", std::to_string(index)}; }

  GameObject* BuildNode(const Json& node, Transform* parent, int depth = 0) {
    // Depth grows only when BuildInstance enters a template, not with ordinary children, so a deep
    // hierarchy passes while a template that includes itself is stopped at level 65.
    if (depth > 64) Fail("templates nest deeper than 64 levels (a template that includes itself?)");
    if (!node.is_object()) Fail("expected an object node");
    if (node.contains("template")) return BuildInstance(node, parent, depth);
    std::string name = StringAt(node, "name", "GameObject");
    objectPath_.push_back(name);
    for (auto it = node.begin(); it != node.end(); ++it)
      if (std::find(kNodeKeys.begin(), kNodeKeys.end(), it.key()) == kNodeKeys.end())
        Fail("unknown key '" + it.key() + "'");

    GameObject* g = GameObject::Create(name, scene_);
    g->GetTransform()->SetParent(parent, false);
    // Set before any field is read, because DeferRef takes the object that "." means from here.
    holder_ = g;
    ApplyObjectKeys(node, g);
    RegisterId(node, g);

    if (node.contains("components")) {
      const Json& comps = node["components"];
      pointer_.push_back("components");
      if (!comps.is_array()) Fail("'components' must be an array");
      for (size_t k = 0; k < comps.size(); ++k) {
        pointer_.push_back(std::to_string(k));
        BuildComponent(comps[k], g);
        pointer_.pop_back();
      }
      pointer_.pop_back();
    }
    BuildChildren(node, g, depth);
    objectPath_.pop_back();
    return g;
  }

  // Must run after every root is built and while the tree is still under the inactive staging
  // object. All references are assigned before the first check runs, so a check sees complete
  // components.
  void ResolveRefs() {
    for (auto& r : refs_) {
      GameObject* target = Resolve(r);
      if (!target) throw LoadError(r.where.Describe() + ": unresolved reference '" + r.path + "'");
      if (!r.assign(target))
        throw LoadError(r.where.Describe() + ": the object '" + r.path +
                        "' has no component of the type the field needs");
    }
    refs_.clear();
    for (auto& v : validations_) {
      // The reference is empty if the component has gone since it was read, and then there is
      // nothing to check.
      if (!v.component) continue;
      std::string problem = v.type->validate(v.type->cast(v.component.Get()));
      if (!problem.empty()) throw LoadError(v.where.Describe() + ": " + problem);
    }
    validations_.clear();
  }

 private:
  GameObject* BuildInstance(const Json& node, Transform* parent, int depth) {
    for (auto it = node.begin(); it != node.end(); ++it)
      if (std::find(kInstanceKeys.begin(), kInstanceKeys.end(), it.key()) == kInstanceKeys.end())
        Fail("unknown key '" + it.key() + "' in a template instance");
    if (!node["template"].is_string()) Fail("'template' must be a data path");
    std::string path = node["template"].get<std::string>();
    const Json* doc = nullptr;
    try {
      doc = &TemplateDocument(path);
    } catch (const LoadError& e) {
      // Rethrown through Fail so the message also names the instance that asked for the template,
      // not just the file that could not be read.
      Fail(std::string("template: ") + e.what());
    }

    // The template's own ids and references live in a scope of their own.
    std::string outerFile = file_;
    IdScope* outerScope = scope_;
    auto outerPath = objectPath_;
    auto outerPointer = pointer_;
    scopes_.push_back(std::make_unique<IdScope>());
    scope_ = scopes_.back().get();
    file_ = Project::DataPath(path);
    objectPath_.clear();
    pointer_.clear();
    // The document stays valid even if nested templates add to the cache during this call, since
    // an unordered_map keeps references to its elements when it grows.
    GameObject* g = BuildNode(*doc, parent, depth + 1);
    // Back to the outer file before the instance's own keys are read. Its id, the references in
    // its overrides and its extra children therefore use the outer ids, while references read
    // inside the template keep the inner scope.
    file_ = outerFile;
    scope_ = outerScope;
    objectPath_ = outerPath;
    pointer_ = outerPointer;

    // Renamed before the push, so errors in the overrides and children show the instance's name.
    if (node.contains("name")) g->name = StringAt(node, "name", g->name);
    objectPath_.push_back(g->name);
    holder_ = g;
    ApplyObjectKeys(node, g);
    RegisterId(node, g);
    if (node.contains("overrides")) ApplyOverrides(node["overrides"], g);
    BuildChildren(node, g, depth);
    objectPath_.pop_back();
    return g;
  }

  void ApplyOverrides(const Json& overrides, GameObject* root) {
    pointer_.push_back("overrides");
    if (!overrides.is_array()) Fail("'overrides' must be an array");
    for (size_t oi = 0; oi < overrides.size(); ++oi) {
      const Json& o = overrides[oi];
      pointer_.push_back(std::to_string(oi));
      if (!o.is_object()) Fail("an override must be an object");
      std::string path = StringAt(o, "path", "");
      Transform* t = path.empty() ? root->GetTransform() : root->GetTransform()->Find(path);
      if (!t) Fail("override path '" + path + "' names no child of the template");
      GameObject* target = t->GetGameObject();
      // Makes "." in an overridden field mean the object being overridden, not the root of the
      // instance.
      holder_ = target;
      // All keys are checked before any is applied. The object keys accepted here are the ones
      // ApplyObjectKeys reads; "id" and "children" are refused.
      for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string& k = it.key();
        if (k == "path" || k == "component" || k == "fields") continue;
        if (k == "active" || k == "name" || k == "tag" || k == "layer" || k == "position" ||
            k == "rotation" || k == "scale")
          continue;
        Fail("unknown key '" + k + "' in an override");
      }
      ApplyObjectKeys(o, target);
      if (o.contains("component")) {
        if (!o["component"].is_string()) Fail("'component' must be a type name");
        std::string typeName = o["component"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Get().Find(typeName);
        if (!type) Fail("unknown component type '" + typeName + "'");
        Component* found = nullptr;
        // Takes the first live component whose registered type is the named one, so with two of
        // the same type the override reaches the earlier.
        for (const auto& c : target->Components())
          if (c->IsAlive() && ComponentRegistry::Get().Find(c.get()) == type) {
            found = c.get();
            break;
          }
        if (!found) Fail("override: '" + path + "' has no component " + typeName);
        component_ = typeName;
        pointer_.push_back("fields");
        if (o.contains("fields")) ReadFields(*type, found, o["fields"], {});
        pointer_.pop_back();
        component_.clear();
      }
      holder_ = root;
      pointer_.pop_back();
    }
    pointer_.pop_back();
  }

  void BuildChildren(const Json& node, GameObject* g, int depth) {
    if (!node.contains("children")) return;
    const Json& children = node["children"];
    pointer_.push_back("children");
    if (!children.is_array()) Fail("'children' must be an array");
    for (size_t j = 0; j < children.size(); ++j) {
      pointer_.push_back(std::to_string(j));
      // Passes the depth on unchanged, since a child is not a further level of template nesting.
      BuildNode(children[j], g->GetTransform(), depth);
      pointer_.pop_back();
    }
    pointer_.pop_back();
    holder_ = g;
  }

  void BuildComponent(const Json& c, GameObject* g) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      Fail("a component needs a \"type\" name");
    std::string typeName = c["type"].get<std::string>();
    component_ = typeName;
    // A bare {"type": "Transform"} is accepted and skipped, because the object already has its
    // transform; any further key is an error.
    if (typeName == "Transform") {
      if (c.size() > 1) Fail("Transform takes no fields here; use the node's position, rotation and scale");
      component_.clear();
      return;
    }
    const ComponentType* type = ComponentRegistry::Get().Find(typeName);
    if (!type) Fail("unknown component type '" + typeName + "'");
    if (!type->create) Fail("component type '" + typeName + "' cannot be created from data");
    // The hierarchy is inactive at this point, so the component does not wake before its enabled
    // flag and fields are set.
    Component* comp = g->AddComponent(type->create());
    if (c.contains("enabled")) {
      if (!c["enabled"].is_boolean()) Fail("'enabled' must be true or false");
      // Only a Behaviour has an enabled state; on other components the value is checked for its
      // type and has no further effect.
      if (auto* b = dynamic_cast<Behaviour*>(comp)) b->SetEnabled(c["enabled"].get<bool>());
    }
    // A field whose name is one of the component's own keys ("type", "enabled", "fields") goes
    // in a "fields" object, the form overrides use; any other field may go either way, once.
    ReadFields(*type, comp, c, kComponentKeys);
    if (c.contains("fields")) {
      const Json& inner = c["fields"];
      pointer_.push_back("fields");
      // With {"type": "Gem", "spin": 1, "fields": {"spin": 10}} neither value clearly wins, so it
      // is an error. A "fields" that is not an object skips this test and is refused by
      // ReadFields.
      if (inner.is_object())
        for (auto it = inner.begin(); it != inner.end(); ++it)
          if (c.contains(it.key()) &&
              std::find(kComponentKeys.begin(), kComponentKeys.end(), it.key()) == kComponentKeys.end())
            Fail("field '" + it.key() + "' is given twice");
      ReadFields(*type, comp, inner, {});
      pointer_.pop_back();
    }
    // Queued rather than run here, because fields that hold references are still unassigned. The
    // location is stored now, while it still names this component.
    if (type->validate) validations_.push_back({Ref<Component>(comp), type, Here()});
    component_.clear();
  }

  void ReadFields(const ComponentType& type, Component* comp, const Json& j,
                  const std::vector<std::string>& skip) {
    if (!j.is_object()) Fail("expected an object of fields");
    // The field readers take an untyped pointer, so the type's own cast must supply the address
    // they expect; passing `comp` directly would bypass that.
    void* obj = type.cast(comp);
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (std::find(skip.begin(), skip.end(), it.key()) != skip.end()) continue;
      const FieldInfo* f = type.FindField(it.key());
      if (!f) Fail("unknown field '" + it.key() + "'");
      // A reader may queue a reference through this context instead of setting the field at once,
      // so a field just read is not yet sure to hold its final value.
      f->read(obj, it.value(), *this);
    }
  }

  // Applies only the keys that are present. Instances and overrides rely on this: whatever they
  // leave out keeps the value the template gave it.
  void ApplyObjectKeys(const Json& node, GameObject* g) {
    if (node.contains("tag")) {
      std::string tag = StringAt(node, "tag", "Untagged");
      const auto& tags = Project::Settings().tags;
      // With no tag or a single one listed in the project, any tag is accepted; the check starts
      // with the second.
      if (tags.size() > 1 && std::find(tags.begin(), tags.end(), tag) == tags.end())
        Fail("tag '" + tag + "' is not listed in project.json");
      g->tag = tag;
    }
    if (node.contains("layer")) {
      const Json& l = node["layer"];
      // Stays -1 for a value that is neither an integer nor a string, so `true` or 2.5 ends in the
      // same error as 32. Valid layers are 0 to 31.
      int layer = -1;
      if (l.is_number_integer())
        layer = l.get<int>();
      else if (l.is_string())
        layer = LayerMask::NameToLayer(l.get<std::string>());
      if (layer < 0 || layer > 31) Fail("unknown layer " + l.dump());
      g->layer = layer;
    }
    Transform* t = g->GetTransform();
    // One slot on the stack is reused for all three keys, so an error inside a codec names the key
    // being read.
    fieldStack.push_back("position");
    if (node.contains("position")) {
      Vector3 p;
      FieldCodec<Vector3>::Read(node["position"], p, *this);
      t->SetLocalPosition(p);
    }
    fieldStack.back() = "rotation";
    if (node.contains("rotation")) {
      Quaternion q;
      FieldCodec<Quaternion>::Read(node["rotation"], q, *this);
      t->SetLocalRotation(q);
    }
    fieldStack.back() = "scale";
    if (node.contains("scale")) {
      Vector3 s;
      FieldCodec<Vector3>::Read(node["scale"], s, *this);
      t->SetLocalScale(s);
    }
    fieldStack.pop_back();
    if (node.contains("active")) {
      if (!node["active"].is_boolean()) Fail("'active' must be true or false");
      g->SetActive(node["active"].get<bool>());
    }
  }

  void RegisterId(const Json& node, GameObject* g) {
    if (!node.contains("id")) return;
    if (!node["id"].is_string()) Fail("'id' must be a string");
    std::string id = node["id"].get<std::string>();
    // Resolve cuts a reference at its first "/" and takes "." as the holder, so an id of either
    // form could never be reached.
    if (id.empty() || id.find('/') != std::string::npos || id == ".") Fail("bad id '" + id + "'");
    if (scope_->ids.count(id)) Fail("duplicate id '" + id + "'");
    scope_->ids[id] = g;
  }

  // Finds the starting object by the part before the first slash, then walks the child names:
  // "player/Hand/Sword" starts at id "player" and looks for "Hand/Sword". Null means unresolved,
  // and ResolveRefs turns it into an error.
  GameObject* Resolve(const PendingRef& r) {
    std::string_view path = r.path;
    size_t slash = path.find('/');
    std::string first(path.substr(0, slash));
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    GameObject* base = nullptr;
    if (first == ".") {
      base = r.holder.Get();
    } else if (!first.empty() && first[0] == '@' && external) {
      size_t i = static_cast<size_t>(std::strtoul(first.c_str() + 1, nullptr, 10));
      base = i < external->size() ? (*external)[i] : nullptr;
    } else if (auto it = r.scope->ids.find(first); it != r.scope->ids.end()) {
      base = it->second.Get();
    }
    if (!base) return nullptr;
    // Reached by "player" and also by "player/", as both leave no child path.
    if (rest.empty()) return base;
    Transform* t = base->GetTransform()->Find(rest);
    return t ? t->GetGameObject() : nullptr;
  }

  // The fallback serves only a missing key; a key that is present with null or a number is an
  // error.
  std::string StringAt(const Json& node, const char* key, const std::string& fallback) {
    if (!node.contains(key)) return fallback;
    if (!node[key].is_string()) Fail(std::string("'") + key + "' must be a string");
    return node[key].get<std::string>();
  }

  std::string file_;
  Scene* scene_;
  std::vector<std::string> objectPath_;
  std::vector<std::string> pointer_;  // keys and indices from the file's root to the current node
  std::string component_;
  std::vector<PendingRef> refs_;
  struct Validation {
    Ref<Component> component;
    const ComponentType* type;
    Location where;
  };
  std::vector<Validation> validations_;
  // Held by pointer because pending references keep raw IdScope pointers, which must survive the
  // growth of this vector. Scopes stay until the Builder goes, long after their instance is built.
  std::vector<std::unique_ptr<IdScope>> scopes_;
  IdScope* scope_;
  GameObject* holder_ = nullptr;
};

// Builds under an inactive staging object, so nothing wakes before the tree is whole; then moves
// each root to where it belongs, which wakes it.
template <class BuildFn>
std::vector<GameObject*> Staged(Scene* scene, Transform* parent, BuildFn&& build,
                                const Pose* pose = nullptr) {
  GameObject* staging = GameObject::Create("(loading)", scene);
  staging->SetActive(false);
  std::vector<GameObject*> roots;
  try {
    build(staging->GetTransform(), roots);
  } catch (...) {
    // Takes the half-built tree with it, so a failed load leaves no objects behind and none of
    // them has woken.
    DestroyImmediate(staging);
    throw;
  }
  for (GameObject* g : roots) {
    // Moving an earlier root out wakes it, and its code may destroy a later one before its turn.
    if (!g->IsAlive()) continue;
    if (pose) {
      // The staging object sits at the origin, so this local pose is the world pose kept below.
      g->GetTransform()->SetLocalPosition(pose->position);
      g->GetTransform()->SetLocalRotation(pose->rotation);
    }
    // With a pose the world placement is kept under the new parent; without one the authored local
    // values are kept and count relative to that parent.
    g->GetTransform()->SetParent(parent, pose != nullptr);
  }
  DestroyImmediate(staging);
  return roots;
}

// One cache for the process, keyed by full path. Builds read the documents in place, so an entry
// must not be changed or erased while a build is using it.
std::unordered_map<std::string, Json>& TemplateCache() {
  static std::unordered_map<std::string, Json> cache;
  return cache;
}

}  // namespace

const Json& TemplateDocument(const std::string& path) {
  auto& cache = TemplateCache();
  std::string full = Project::DataPath(path);
  auto it = cache.find(full);
  if (it != cache.end()) return it->second;
  // Read before anything is stored, so a failed read leaves no entry and the next request tries
  // the file again.
  Json doc = ReadJsonFile(full);
  return cache.emplace(full, std::move(doc)).first->second;
}

std::vector<GameObject*> BuildScene(Scene& scene, const Json& document, const std::string& file) {
  Builder b(file, &scene);
  // These checks come before Staged, so a malformed document fails without creating any object.
  if (!document.is_object()) b.Fail("a scene file is an object with \"objects\"");
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "name" && it.key() != "objects") b.Fail("unknown key '" + it.key() + "'");
  if (!document.contains("objects") || !document["objects"].is_array())
    b.Fail("\"objects\" must be an array");
  return Staged(&scene, nullptr, [&](Transform* staging, std::vector<GameObject*>& roots) {
    const Json& objects = document["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
      b.EnterRoot(i);
      roots.push_back(b.BuildNode(objects[i], staging));
    }
    // Called once after the last root, so a root can refer to another that comes later in the
    // file.
    b.ResolveRefs();
  });
}

GameObject* BuildTemplate(const Json& node, const std::string& file, Transform* parent, const Pose* pose) {
  // The parent decides the scene; without one the object goes to the active scene.
  Scene* scene = parent ? parent->GetGameObject()->GetScene() : Runtime::Get().ActiveScene();
  Builder b(file, scene);
  auto roots = Staged(
      scene, parent,
      [&](Transform* staging, std::vector<GameObject*>& out) {
        out.push_back(b.BuildNode(node, staging));
        b.ResolveRefs();
      },
      pose);
  return roots.front();
}

namespace {
// Writes references in the two forms Resolve understands: "#n" for an object inside the copied
// tree, which becomes the matching object of the copy, and "@n" for one outside it, which the copy
// shares with the original.
class CopyWriter : public SaveContext {
 public:
  std::unordered_map<const GameObject*, int> ids;
  std::vector<GameObject*>* external = nullptr;
  Json RefTo(const GameObject* target) override {
    if (!target) return nullptr;
    if (auto it = ids.find(target); it != ids.end()) return Json{{"ref", "#" + std::to_string(it->second)}};
    // Searched first so that a target is listed once: two fields that point at the same outside
    // object both get "@0", and the next new target gets "@1".
    for (size_t i = 0; i < external->size(); ++i)
      if ((*external)[i] == target) return Json{{"ref", "@" + std::to_string(i)}};
    external->push_back(const_cast<GameObject*>(target));
    return Json{{"ref", "@" + std::to_string(external->size() - 1)}};
  }
  std::string AssetPath(const void*) override { return ""; }

  // Numbers the tree parent first. A root with children A and B, where A has a child C, gives root
  // #0, A #1, C #2 and B #3.
  void AssignIds(const GameObject& g) {
    int id = static_cast<int>(ids.size());
    ids[&g] = id;
    for (Transform* c : g.GetTransform()->Children()) AssignIds(*c->GetGameObject());
  }

  Json Write(const GameObject& g) {
    Json node = Json::object();
    node["id"] = "#" + std::to_string(ids[&g]);
    node["name"] = g.name;
    node["tag"] = g.tag;
    node["layer"] = g.layer;
    node["active"] = g.ActiveSelf();
    Transform* t = g.GetTransform();
    node["position"] = FieldCodec<Vector3>::Write(t->LocalPosition(), *this);
    node["rotation"] = FieldCodec<Quaternion>::Write(t->LocalRotation(), *this);
    node["scale"] = FieldCodec<Vector3>::Write(t->LocalScale(), *this);
    Json comps = Json::array();
    for (const auto& c : g.Components()) {
      if (!c->IsAlive()) continue;
      const ComponentType* type = ComponentRegistry::Get().Find(c.get());
      if (!type) {
        const Component& unregistered = *c;
        // The object's own transform is left out quietly, as its values are already in the node's
        // position, rotation and scale.
        if (c.get() != t)
          LogF("Instantiate: component ", typeid(unregistered).name(), " of '", g.name,
               "' is not registered and is not copied");
        continue;
      }
      Json cj = Json::object();
      cj["type"] = type->name;
      if (auto* b = dynamic_cast<const Behaviour*>(c.get())) cj["enabled"] = b->Enabled();
      void* obj = type->cast(c.get());
      for (const auto& f : type->fields) {
        // The counterpart of BuildComponent: a field named "type", "enabled" or "fields" would
        // collide with the component's own key, so it goes in the inner "fields" object.
        bool reserved =
            std::find(kComponentKeys.begin(), kComponentKeys.end(), f.name) != kComponentKeys.end();
        (reserved ? cj["fields"][f.name] : cj[f.name]) = f.write(obj, *this);
      }
      comps.push_back(std::move(cj));
    }
    node["components"] = std::move(comps);
    Json children = Json::array();
    for (Transform* c : t->Children()) children.push_back(Write(*c->GetGameObject()));
    node["children"] = std::move(children);
    return node;
  }
};
}  // namespace

Json Serialise(const GameObject& root, std::vector<GameObject*>& externalRefs) {
  CopyWriter w;
  w.external = &externalRefs;
  // Every object needs its number before writing starts, or a field pointing at a later child
  // would be taken for an outside reference.
  w.AssignIds(root);
  return w.Write(root);
}

GameObject* BuildCopy(const Json& node, const std::vector<GameObject*>& externalRefs, Transform* parent) {
  Scene* scene = parent ? parent->GetGameObject()->GetScene() : Runtime::Get().ActiveScene();
  Builder b("(copy)", scene);
  // Only borrowed, which is enough because ResolveRefs reads the list before this function
  // returns.
  b.external = &externalRefs;
  auto roots = Staged(scene, parent, [&](Transform* staging, std::vector<GameObject*>& out) {
    out.push_back(b.BuildNode(node, staging));
    b.ResolveRefs();
  });
  return roots.front();
}

}  // namespace SceneLoader

namespace detail {
Json RefToJson(const Object* target, SaveContext& ctx) {
  if (!target) return nullptr;
  if (auto* g = dynamic_cast<const GameObject*>(target)) return ctx.RefTo(g);
  // A component is written as its object alone; on reading, the type of the field selects the
  // component again.
  if (auto* c = dynamic_cast<const Component*>(target)) return ctx.RefTo(c->GetGameObject());
  return nullptr;
}
}  // namespace detail

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  std::vector<GameObject*> external;
  Json node = SceneLoader::Serialise(*original, external);
  GameObject* copy = SceneLoader::BuildCopy(node, external, parent);
  // Under a plain parent at x = 10, an original with local x = 1 is first built at x = 1, since
  // only local values are serialised, and is moved here to x = 11. With a parent given, the local
  // values stand.
  if (copy && !parent) {
    // A copy at the root keeps the original's world pose.
    copy->GetTransform()->SetPositionAndRotation(original->GetTransform()->Position(),
                                                 original->GetTransform()->Rotation());
  }
  return copy;
}

}  // namespace engine
