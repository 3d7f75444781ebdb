#pragma once
// Component types by name: how the loader builds a component from scene data, and how scene
// events, animation events and Invoke find a method by name.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace engine {

// Whether T overrides any contact hook. A hook it only inherits from Behaviour has Behaviour's
// member pointer type; an override (or one out of reach here, a non-public override) counts.
template <class T>
constexpr bool HasContactHooks() {
  if constexpr (!std::is_base_of_v<Behaviour, T>) {
    return false;
  } else {
    using OnTrigger = void (Behaviour::*)(Collider&);
    using OnCollision = void (Behaviour::*)(const Collision&);
    constexpr bool inheritsAll = requires {
      requires std::is_same_v<decltype(&T::OnTriggerEnter), OnTrigger>;
      requires std::is_same_v<decltype(&T::OnTriggerStay), OnTrigger>;
      requires std::is_same_v<decltype(&T::OnTriggerExit), OnTrigger>;
      requires std::is_same_v<decltype(&T::OnCollisionEnter), OnCollision>;
      requires std::is_same_v<decltype(&T::OnCollisionStay), OnCollision>;
      requires std::is_same_v<decltype(&T::OnCollisionExit), OnCollision>;
    };
    return !inheritsAll;
  }
}

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::function<void*(Component*)> cast;  // Component* -> the T* the fields are read into
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::function<std::string(const void*)> validate;  // may be empty
  // False for a type that overrides no contact hook: the physics world gathers no contacts for
  // objects that only such behaviours hold (a castle's 2,000 pieces carry a renderer each). An
  // unregistered behaviour counts as listening.
  bool hearsContacts = true;

  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();

  // Registers T under `name` (the name scene files use). T describes itself through a static
  // Describe(Fields<T>&) when it has fields or methods; registering twice is harmless.
  template <class T>
  void Register(std::string name) {
    ComponentType type;
    type.name = name;
    type.type = std::type_index(typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    type.cast = [](Component* c) -> void* { return static_cast<void*>(static_cast<T*>(c)); };
    type.hearsContacts = HasContactHooks<T>();
    if constexpr (requires(Fields<T> & f) { T::Describe(f); }) {
      Fields<T> f;
      T::Describe(f);
      type.fields = std::move(f.GetFields());
      type.methods = std::move(f.Methods());
      type.validate = std::move(f.Validator());
    }
    Add(std::move(type));
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  const ComponentType* Find(const Component* c) const { return Find(std::type_index(typeid(*c))); }
  std::vector<std::string> Names() const;

  // Calls a described method on `c`; false when its type has no such method.
  bool InvokeMethod(Component* c, std::string_view method, const Json& argument);

 private:
  void Add(ComponentType type);
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::unordered_map<std::string, ComponentType*> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

// Calls `method` on every component of `target` whose type has it, enabled or not (animation
// events, scene events). Returns how many were called.
int SendMessage(GameObject* target, std::string_view method, const Json& argument = nullptr);

}  // namespace engine
