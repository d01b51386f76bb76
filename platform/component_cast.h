#pragma once
// A checked cast from a component to one of its derived (or other base)
// component classes, for the loops that ask every frame which components are
// colliders, renderers or texts.
//
// Each component class answers for itself: ComponentOf<Derived, Base> knows
// Derived and Base and hands any other class on to Base, so a cast is one
// virtual call and a compare or two for each class between the object's own
// and Component. The game is built without the compiler's type information
// (the page is smaller by its type names): no typeid, no dynamic_cast.
#include <type_traits>

#include "platform/component.h"

namespace platform {

template <class T>
T* As(Component* c) {
  static_assert(std::is_polymorphic_v<T> && !std::is_const_v<T>);
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    static_assert(std::is_base_of_v<Component, T>, "As<T> casts to component classes only");
    return c ? static_cast<T*>(c->CastTo(TypeKey<T>())) : nullptr;
  }
}

template <class T>
const T* As(const Component* c) {
  return As<T>(const_cast<Component*>(c));
}

}  // namespace platform
