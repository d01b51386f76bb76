#pragma once
// A component class whose one live component the rest of the game calls
// directly through its static `instance` (`RopeBend::instance->JumperEvent()`).
// The class declares `static T* instance;` and derives from
// InstanceComponentOf<T>: the creation step sets the reference and the
// destruction step clears it. A copy made later (a scene loaded again) takes
// the reference over, and the older one's destruction then leaves it alone.
// A class with more to do at creation calls InstanceComponentOf::OnCreate()
// where it takes the reference.
#include "platform/component.h"

namespace platform {

template <class Derived, class Base = Component>
class InstanceComponentOf : public ComponentOf<Derived, Base> {
 public:
  void OnCreate() override { Derived::instance = static_cast<Derived*>(this); }
  void OnDestroyed() override {
    if (Derived::instance == static_cast<Derived*>(this)) Derived::instance = nullptr;
  }
};

}  // namespace platform
