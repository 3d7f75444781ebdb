#include "platform/ui/UIBehaviour.h"

#include <cstddef>
#include <typeinfo>
#include <vector>

namespace engine::ui {

UIBehaviour* AsUIBehaviour(Component* c) {
  if (!c) return nullptr;
  struct Entry {
    const std::type_info* type;
    std::ptrdiff_t offset;  // from the Component to the UIBehaviour subobject; fixed per type
    bool isUi;
  };
  // Per thread, so parallel runtimes in tests never share it.
  static thread_local std::vector<Entry> known;
  const std::type_info* type = &typeid(*c);
  char* base = reinterpret_cast<char*>(c);
  for (const Entry& e : known)
    if (e.type == type) return e.isUi ? reinterpret_cast<UIBehaviour*>(base + e.offset) : nullptr;
  UIBehaviour* u = dynamic_cast<UIBehaviour*>(c);
  known.push_back({type, u ? reinterpret_cast<char*>(u) - base : 0, u != nullptr});
  return u;
}

}  // namespace engine::ui
