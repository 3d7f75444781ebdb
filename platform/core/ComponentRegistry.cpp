/*
 * Stores component descriptions, finds them by name or C++ type, and calls described methods on
 * live components. The types_ list owns the descriptions, while both maps hold plain pointers into
 * it. SendMessage passes each component to InvokeMethod, which finds the description, then the
 * method, then makes the call.
 */
#include "platform/core/ComponentRegistry.h"

#include "platform/core/GameObject.h"

namespace engine {

// The result points into the fields vector, so registering the type again leaves it dangling.
const FieldInfo* ComponentType::FindField(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view n) const {
  for (const auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Add(ComponentType type) {
  // A known name is overwritten in place, so ComponentType pointers handed out earlier keep their
  // address and see the new contents.
  if (auto it = byName_.find(type.name); it != byName_.end()) {
    *it->second = std::move(type);
    byType_[it->second->type] = it->second;
    return;
  }
  // Each description has its own allocation, so the map pointers stay valid when the vector grows.
  types_.push_back(std::make_unique<ComponentType>(std::move(type)));
  ComponentType* t = types_.back().get();
  byName_[t->name] = t;
  byType_[t->type] = t;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& t : types_) names.push_back(t->name);
  return names;
}

bool ComponentRegistry::InvokeMethod(Component* c, std::string_view method, const Json& argument) {
  const ComponentType* type = Find(c);
  if (!type) return false;
  const MethodInfo* m = type->FindMethod(method);
  if (!m) return false;
  // The method expects the address of the concrete type, which can differ from the Component
  // address under multiple inheritance, so it is cast first.
  m->call(type->cast(c), argument);
  return true;
}

int SendMessage(GameObject* target, std::string_view method, const Json& argument) {
  if (!target) return 0;
  std::vector<Ref<Component>> comps;
  // Works on a snapshot, since a called method may add or remove components and upset iteration
  // over the live list.
  for (const auto& c : target->Components()) comps.emplace_back(c.get());
  int called = 0;
  for (auto& c : comps) {
    // Disabled components are called too; only a destroyed one is skipped.
    if (!c) continue;
    if (ComponentRegistry::Get().InvokeMethod(c.Get(), method, argument)) ++called;
  }
  return called;
}

}  // namespace engine
