#pragma once
// A checked cast from a component to one of its derived (or other base)
// classes, as dynamic_cast answers it, for the loops that ask every frame
// which components are colliders, renderers or texts.
//
// dynamic_cast walks the class tree and compares type names on every call
// that fails. Here each target type keeps a small table from the concrete
// class of a component (its type_info, one load from the object) to the
// answer: no, or yes at this offset. A class's layout is fixed, so the
// answer found once for a class holds for every object of it. The game runs
// its frame on one thread; the tables are not shared between threads.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "platform/component.h"

namespace platform {
namespace detail {

struct CastSlot {
  const std::type_info* type = nullptr;
  std::ptrdiff_t offset = 0;
  bool hit = false;
};
inline constexpr size_t kCastSlots = 128;  // more than the game has component classes

template <class T>
T* CastBySlot(Component* c) {
  static CastSlot table[kCastSlots];
  const std::type_info* type = &typeid(*c);
  const size_t h = static_cast<size_t>(reinterpret_cast<uintptr_t>(type) >> 4);
  for (size_t n = 0; n < kCastSlots; ++n) {
    CastSlot& s = table[(h + n) & (kCastSlots - 1)];
    if (s.type == type) return s.hit ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset) : nullptr;
    if (!s.type) {
      T* t = dynamic_cast<T*>(c);
      s.type = type;
      s.hit = t != nullptr;
      s.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
      return t;
    }
  }
  return dynamic_cast<T*>(c);  // a full table: the slow answer is still right
}

}  // namespace detail

template <class T>
T* As(Component* c) {
  static_assert(std::is_polymorphic_v<T> && !std::is_const_v<T>);
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    return c ? detail::CastBySlot<T>(c) : nullptr;
  }
}

template <class T>
const T* As(const Component* c) {
  return As<T>(const_cast<Component*>(c));
}

}  // namespace platform
