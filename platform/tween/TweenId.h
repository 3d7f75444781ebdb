#pragma once
// The id a tween is found by: an integer (int and int64 are one kind), a string, or an engine object
// instance. Ids of different kinds never match, so 7 and "7" and the object with instance id 7 are
// three ids.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/core/Object.h"

namespace engine::tween {

class TweenId {
 public:
  TweenId() = default;
  template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
  TweenId(I v) : value_(static_cast<int64_t>(v)) {}
  TweenId(const char* v) : value_(std::string(v ? v : "")) {}
  TweenId(std::string v) : value_(std::move(v)) {}
  TweenId(std::string_view v) : value_(std::string(v)) {}
  // An object id keeps only the instance id: it matches that object and never dangles.
  TweenId(const Object* object) {
    if (object) value_ = Instance{object->GetInstanceID()};
  }
  TweenId(const Object& object) : value_(Instance{object.GetInstanceID()}) {}

  bool IsSet() const { return !std::holds_alternative<std::monostate>(value_); }
  bool IsObject() const { return std::holds_alternative<Instance>(value_); }
  // The instance id of an object id, 0 otherwise.
  int InstanceId() const { return IsObject() ? std::get<Instance>(value_).id : 0; }

  bool operator==(const TweenId& o) const = default;

 private:
  struct Instance {
    int id = 0;
    bool operator==(const Instance&) const = default;
  };
  std::variant<std::monostate, int64_t, std::string, Instance> value_;
};

}  // namespace engine::tween
