/*
 * Answers a component's questions through its game object and hands a behaviour's routines,
 * delayed calls and Start to the runtime. A component without a game object still gives usable
 * answers: a null transform, an empty name and the tag "Untagged". SetEnabled keeps OnEnable and
 * OnDisable strictly paired through enableCalled_.
 */
#include "platform/core/Component.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/RuntimeInternal.h"

namespace engine {

Component::~Component() = default;

Transform* Component::GetTransform() const {
  return gameObject_ ? gameObject_->GetTransform() : nullptr;
}

const std::string& Component::Name() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string empty;
  return gameObject_ ? gameObject_->name : empty;
}

const std::string& Component::Tag() const {
  static const std::string untagged = "Untagged";
  return gameObject_ ? gameObject_->tag : untagged;
}

bool Component::CompareTag(std::string_view t) const {
  return Tag() == t;
}

std::string Component::TypeName() const {
  if (const ComponentType* type = ComponentRegistry::Get().Find(std::type_index(typeid(*this))))
    return type->name;
  return typeid(*this).name();
}

void Behaviour::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // The flag is stored even when the object is inactive or dead; only the hooks are skipped then.
  enabled_ = on;
  GameObject* g = GetGameObject();
  if (!g || !g->ActiveInHierarchy() || !IsAlive()) return;
  if (on && !enableCalled_) {
    // Set before the hook, so if OnEnable disables this behaviour again, the nested call sees that
    // OnDisable is owed and runs it.
    enableCalled_ = true;
    OnEnable();
    // OnEnable may have destroyed this behaviour, hence the second IsAlive check. Start is queued,
    // not called here, and not queued again once it has run.
    if (!started_ && IsAlive()) RuntimeInternal::QueueStart(Runtime::Get(), this);
  } else if (!on && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

bool Behaviour::IsActiveAndEnabled() const {
  return enabled_ && GetGameObject() && GetGameObject()->ActiveInHierarchy() && IsAlive();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  // Being disabled is no obstacle: only an inactive or missing object, or a dead behaviour,
  // refuses the routine.
  if (!GetGameObject() || !GetGameObject()->ActiveInHierarchy() || !IsAlive()) {
    LogF("Coroutine couldn't be started because the game object '", Name(), "' is inactive");
    return {};
  }
  return RuntimeInternal::StartRoutine(Runtime::Get(), this, std::move(routine));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  if (auto s = handle.State()) RuntimeInternal::StopRoutine(Runtime::Get(), s);
}

void Behaviour::StopAllCoroutines() {
  RuntimeInternal::StopRoutinesOf(Runtime::Get(), this);
}

void Behaviour::Invoke(const std::string& method, float delay) {
  RuntimeInternal::ScheduleInvoke(Runtime::Get(), this, method, delay);
}

void Behaviour::CancelInvoke() {
  RuntimeInternal::CancelInvokes(Runtime::Get(), this);
}

}  // namespace engine
