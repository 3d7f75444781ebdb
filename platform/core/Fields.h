#pragma once
// Field reflection for authored data. Every component (and every nested record) describes its
// fields once:
//
//   struct Gem : engine::Behaviour {
//     float spin = 90;
//     engine::Ref<engine::GameObject> glow;
//     static void Describe(engine::Fields<Gem>& f);
//     void Collect();
//   };
//
//   // Gem.cpp: the header stays the index of state and verbs.
//   void Gem::Describe(engine::Fields<Gem>& f) {
//     f.Field("spin", &Gem::spin).Field("glow", &Gem::glow).Method("Collect", &Gem::Collect);
//   }
//
// and is registered by name (ComponentRegistry::Register<Gem>("Gem")). The loader then fills the
// fields from JSON, and scene events, animation events and Invoke call the described methods.
// A derived component describes its base's fields too (member pointers of a base convert).
//
// Field kinds: bool, integers, floats, strings, enums (by name or number; see ENGINE_ENUM_NAMES),
// Vector2/3/4 ([x, y, z]), Quaternion (euler degrees [x, y, z]), Color ([r, g, b, a] or "#hex"),
// std::vector and std::array of any kind, nested records (a struct with a static Describe),
// Ref<GameObject> and Ref<Component type> ({"ref": "id/child/path"}), assets
// (std::shared_ptr<A> from a path, see AssetCache.h) and SceneEvent lists.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

class GameObject;
class Component;

// Where a value being read comes from, and what the loader resolves after the whole tree exists.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // "file.json: object path: field": the prefix of every error raised while reading a value.
  virtual std::string Where() const = 0;
  [[noreturn]] void Fail(const std::string& message) const { throw LoadError(Where() + ": " + message); }
  // Records a reference to resolve once the tree is built. `assign` gets the object the path names
  // and returns false when that object lacks what the field needs (a missing component).
  virtual void DeferRef(const std::string& path, std::function<bool(GameObject*)> assign) = 0;
  // Loads an asset through the cache, failing with a clear error when it cannot.
  virtual std::string ResolveAssetPath(const std::string& path) const { return path; }

  // The field being read (kept by the loader and the codecs for error messages).
  std::vector<std::string> fieldStack;
};

// Writing values back to JSON (used to copy live objects).
class SaveContext {
 public:
  virtual ~SaveContext() = default;
  // The reference text for an object, or empty when it cannot be named (written as null).
  virtual Json RefTo(const GameObject* target) = 0;
  // The path an asset was loaded from, or empty.
  virtual std::string AssetPath(const void* asset) = 0;
};

template <class T, class Enable = void>
struct FieldCodec;

// --- enums: names by value ---
// ENGINE_ENUM_NAMES(ScreenType, "MainMenu", "ShopRoom", ...) next to the enum, in its namespace.
#define ENGINE_ENUM_NAMES(E, ...)                                \
  inline const std::vector<std::string>& EngineEnumNames(E*) {   \
    static const std::vector<std::string> names = {__VA_ARGS__}; \
    return names;                                                \
  }

template <class E>
const std::vector<std::string>* EnumNamesOf() {
  if constexpr (requires(E * e) { EngineEnumNames(e); }) {
    return &EngineEnumNames(static_cast<E*>(nullptr));
  } else {
    return nullptr;
  }
}

// The name of an enum value, or its number as text.
template <class E>
std::string EnumName(E value) {
  auto* names = EnumNamesOf<E>();
  auto i = static_cast<long long>(value);
  if (names && i >= 0 && i < static_cast<long long>(names->size())) return (*names)[static_cast<size_t>(i)];
  return std::to_string(i);
}

// The value named `name`; false, leaving `out` as it was, when no name matches.
template <class E>
bool EnumFromName(std::string_view name, E& out) {
  auto* names = EnumNamesOf<E>();
  if (!names) return false;
  for (size_t i = 0; i < names->size(); ++i)
    if ((*names)[i] == name) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

// The names joined for a message or a usage line: (", ", " or ") gives "a, b or c".
template <class E>
std::string EnumNameList(std::string_view separator, std::string_view last) {
  std::string out;
  const auto* names = EnumNamesOf<E>();
  for (size_t i = 0; names && i < names->size(); ++i) {
    if (i > 0) out += i + 1 == names->size() ? last : separator;
    out += (*names)[i];
  }
  return out;
}

struct FieldInfo {
  std::string name;
  std::function<void(void* object, const Json& value, LoadContext& ctx)> read;
  std::function<Json(const void* object, SaveContext& ctx)> write;
};

struct MethodInfo {
  std::string name;
  // Calls the method on `object` with the scene event's argument (null for none).
  std::function<void(void* object, const Json& argument)> call;
};

template <class A>
bool ReadArgument(const std::string& method, const Json& argument, A& out);

template <class T>
class Fields {
 public:
  template <class M, class C>
  Fields& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo info;
    info.name = name;
    info.read = [member, name](void* obj, const Json& value, LoadContext& ctx) {
      ctx.fieldStack.push_back(name);
      FieldCodec<M>::Read(value, static_cast<T*>(obj)->*member, ctx);
      ctx.fieldStack.pop_back();
    };
    info.write = [member](const void* obj, SaveContext& ctx) {
      return FieldCodec<M>::Write(static_cast<const T*>(obj)->*member, ctx);
    };
    fields_.push_back(std::move(info));
    return *this;
  }

  // A method callable by name: no argument, or one argument of any field kind.
  template <class R, class C>
  Fields& Method(std::string name, R (C::*fn)()) {
    methods_.push_back({std::move(name), [fn](void* obj, const Json&) { (static_cast<T*>(obj)->*fn)(); }});
    return *this;
  }
  // The argument is written as a field of its kind would be ([x, y, z] for a Vector3); one that
  // does not read as that kind is logged and the method is not called.
  template <class R, class C, class A>
  Fields& Method(std::string name, R (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    // A text argument is held as a string for the call.
    using Held = std::conditional_t<std::is_same_v<Arg, std::string_view>, std::string, Arg>;
    methods_.push_back({name, [fn, name](void* obj, const Json& arg) {
                          Held value{};
                          if (!arg.is_null() && !ReadArgument(name, arg, value)) return;
                          (static_cast<T*>(obj)->*fn)(value);
                        }});
    return *this;
  }

  // A check of the whole component once its fields are read and its references resolved: it
  // returns what is wrong ("" when nothing is), which the loader reports as a load error.
  Fields& Validate(std::function<std::string(const T&)> check) {
    validate_ = [check = std::move(check)](const void* obj) { return check(*static_cast<const T*>(obj)); };
    return *this;
  }

  std::vector<FieldInfo>& GetFields() { return fields_; }
  std::vector<MethodInfo>& Methods() { return methods_; }
  std::function<std::string(const void*)>& Validator() { return validate_; }

 private:
  std::vector<FieldInfo> fields_;
  std::vector<MethodInfo> methods_;
  std::function<std::string(const void*)> validate_;
};

// Reads every described field of a record present in `j`; an unknown key is an error.
template <class T>
void ReadRecord(const Json& j, T& out, LoadContext& ctx) {
  static const std::vector<FieldInfo> fields = [] {
    Fields<T> f;
    T::Describe(f);
    return f.GetFields();
  }();
  if (!j.is_object()) ctx.Fail("expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* found = nullptr;
    for (const auto& fi : fields)
      if (fi.name == it.key()) found = &fi;
    if (!found) ctx.Fail("unknown field '" + it.key() + "'");
    found->read(&out, it.value(), ctx);
  }
}

template <class T>
Json WriteRecord(const T& value, SaveContext& ctx) {
  Fields<T> f;
  T::Describe(f);
  Json j = Json::object();
  for (const auto& fi : f.GetFields()) j[fi.name] = fi.write(&value, ctx);
  return j;
}

// ------------------------------------------------------------------ codecs

template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& out, LoadContext& ctx) {
    if (j.is_boolean())
      out = j.get<bool>();
    else if (j.is_number_integer())
      out = j.get<long long>() != 0;
    else
      ctx.Fail("expected true or false");
  }
  static Json Write(bool v, SaveContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& j, T& out, LoadContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
      out = j.get<T>();
    } else if (j.is_number_float() &&
               j.get<double>() == static_cast<double>(static_cast<long long>(j.get<double>()))) {
      out = static_cast<T>(j.get<double>());
    } else {
      ctx.Fail("expected a whole number");
    }
  }
  static Json Write(T v, SaveContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const Json& j, T& out, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number");
    out = j.get<T>();
  }
  static Json Write(T v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string");
    out = j.get<std::string>();
  }
  static Json Write(const std::string& v, SaveContext&) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const Json& j, E& out, LoadContext& ctx) {
    if (j.is_number_integer()) {
      out = static_cast<E>(j.get<long long>());
      return;
    }
    if (!j.is_string()) ctx.Fail("expected an enum name or number");
    std::string s = j.get<std::string>();
    if (!EnumFromName(s, out)) ctx.Fail("unknown enum value '" + s + "'");
  }
  static Json Write(E v, SaveContext&) {
    if (EnumNamesOf<E>()) return EnumName(v);
    return static_cast<long long>(v);
  }
};

// Free-form JSON (a scene event's argument).
template <>
struct FieldCodec<Json> {
  static void Read(const Json& j, Json& out, LoadContext&) { out = j; }
  static Json Write(const Json& v, SaveContext&) { return v; }
};

// "[i]" for error paths. Built by append: GCC 12 at -O3 reports a false -Wrestrict on
// `"[" + std::to_string(i) + "]"` inside these templates.
inline std::string IndexName(size_t i) {
  return std::string("[").append(std::to_string(i)).append("]");
}

template <int N>
inline void ReadFloats(const Json& j, float* out, LoadContext& ctx, int minCount = N) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N)
    ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
    out[i] = j[i].get<float>();
  }
}

template <>
struct FieldCodec<Vector2> {
  static void Read(const Json& j, Vector2& out, LoadContext& ctx) { ReadFloats<2>(j, &out.x, ctx); }
  static Json Write(const Vector2& v, SaveContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
  static void Read(const Json& j, Vector3& out, LoadContext& ctx) { ReadFloats<3>(j, &out.x, ctx); }
  static Json Write(const Vector3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vector4> {
  static void Read(const Json& j, Vector4& out, LoadContext& ctx) { ReadFloats<4>(j, &out.x, ctx); }
  static Json Write(const Vector4& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldCodec<Vector2Int> {
  static void Read(const Json& j, Vector2Int& out, LoadContext& ctx) {
    float f[2];
    ReadFloats<2>(j, f, ctx);
    out = Vector2Int(static_cast<int>(f[0]), static_cast<int>(f[1]));
  }
  static Json Write(const Vector2Int& v, SaveContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Quaternion> {
  static void Read(const Json& j, Quaternion& out, LoadContext& ctx) {
    Vector3 e;
    ReadFloats<3>(j, &e.x, ctx);
    out = Quat::Euler(e);
  }
  static Json Write(const Quaternion& q, SaveContext&) {
    Vector3 e = Quat::ToEuler(q);
    return Json::array({e.x, e.y, e.z});
  }
};
template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
      if (!Color::TryParse(j.get<std::string>(), out))
        ctx.Fail("unknown colour '" + j.get<std::string>() + "'");
      return;
    }
    float c[4] = {0, 0, 0, 1};
    ReadFloats<4>(j, c, ctx, 3);
    out = Color(c[0], c[1], c[2], c[3]);
  }
  static Json Write(const Color& c, SaveContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array");
    // Read in place: a reference inside an element is resolved later through its address.
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.fieldStack.push_back(IndexName(i));
      FieldCodec<T>::Read(j[i], out[i], ctx);
      ctx.fieldStack.pop_back();
    }
  }
  static Json Write(const std::vector<T>& v, SaveContext& ctx) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
    return a;
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static void Read(const Json& j, std::array<T, N>& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() > N)
      ctx.Fail("expected an array of at most " + std::to_string(N) + " elements");
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.fieldStack.push_back(IndexName(i));
      FieldCodec<T>::Read(j[i], out[i], ctx);
      ctx.fieldStack.pop_back();
    }
  }
  static Json Write(const std::array<T, N>& v, SaveContext& ctx) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
    return a;
  }
};

// Nested records: any class with a static Describe that is not a component.
template <class T>
    struct FieldCodec < T,
    std::enable_if_t < std::is_class_v<T> && !std::is_base_of_v<Object, T> && requires(Fields<T> & f) {
  T::Describe(f);
} >> {static void Read(const Json& j, T& out, LoadContext& ctx){ReadRecord(j, out, ctx);
}  // namespace engine
static Json Write(const T& v, SaveContext& ctx) {
  return WriteRecord(v, ctx);
}
}
;

namespace detail {
// Implemented in the loader: the object a Ref field points at, read back for writing.
Json RefToJson(const Object* target, SaveContext& ctx);
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
    out.Reset();
    if (j.is_null()) return;
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1)
      ctx.Fail("expected a reference {\"ref\": \"id/path\"} or null");
    Ref<T>* slot = &out;
    ctx.DeferRef(j["ref"].get<std::string>(), [slot](GameObject* target) -> bool {
      if constexpr (std::is_same_v<T, GameObject>) {
        slot->Reset(target);
        return target != nullptr;
      } else {
        T* c = target ? GameObjectGetComponent<T>(target) : nullptr;
        slot->Reset(c);
        return c != nullptr;
      }
    });
  }
  static Json Write(const Ref<T>& v, SaveContext& ctx) { return detail::RefToJson(v.Get(), ctx); }

  // Defined in GameObject.h's include chain; forward to avoid a cycle here.
  template <class U>
  static U* GameObjectGetComponent(GameObject* g);
};

// ------------------------------------------------------------------ method arguments

// Where a method's argument is read: at the call, after loading, so it names the method and
// cannot take a reference (nothing is left to resolve it).
class ArgumentContext : public LoadContext {
 public:
  explicit ArgumentContext(std::string method) : method_(std::move(method)) {}
  std::string Where() const override { return "argument of '" + method_ + "'"; }
  void DeferRef(const std::string&, std::function<bool(GameObject*)>) override {
    Fail("a reference cannot be passed to a method");
  }

 private:
  std::string method_;
};

// Reads a scene or animation event's argument with the field codec of its kind; false, with a log
// line, when it does not read.
template <class A>
bool ReadArgument(const std::string& method, const Json& argument, A& out) {
  ArgumentContext ctx(method);
  try {
    FieldCodec<A>::Read(argument, out, ctx);
    return true;
  } catch (const LoadError& e) {
    Log(std::string(e.what()) + " (got " + argument.dump() + "); not called");
    return false;
  }
}

}  // namespace engine

#include "platform/core/GameObject.h"

namespace engine {
template <class T>
template <class U>
U* FieldCodec<Ref<T>>::GameObjectGetComponent(GameObject* g) {
  return g->GetComponent<U>();
}

}  // namespace engine
