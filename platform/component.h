#pragma once
// Components: the behaviour and data attached to scene objects.
//
// Lifecycle, as the engine drives it:
//   OnCreate   once, when the object is first active in the live scene: for a
//              loaded scene after every object of it exists, for a clone at
//              the moment it is cloned.
//   OnStart    once, before the component's first frame step.
//   Each frame: OnTriggerEntry (physics), OnFrame, [routines, tweens],
//              [animation, OnIkPass], OnLateFrame, OnGui.
//   OnTap      a tap hit this object's collider (after the UI declined it).
//   OnQuit     application quit; OnDestroyed just before the component goes.
// Hooks run only while the component is enabled and its object is active in
// the hierarchy.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/block_pool.h"
#include "platform/object.h"
#include "platform/type_key.h"

namespace platform {

class SceneObject;
class Collider;
class Gui;
class Engine;
class Routine;

// Walks the references a component holds, so that a clone can re-point the
// ones that lead into the template's own hierarchy at the clone's copies.
class RefVisitor {
 public:
  virtual ~RefVisitor() = default;
  virtual void Visit(ObjectId& id) = 0;
  template <class T>
  void operator()(Ref<T>& ref) {
    ObjectId id = ref.id();
    Visit(id);
    ref = Ref<T>(static_cast<T*>(Object::Find(id)));
  }
  template <class T>
  void operator()(std::vector<Ref<T>>& refs) {
    for (Ref<T>& r : refs) (*this)(r);
  }
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other) : Object(other), enabled(other.enabled) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;
  // Components live in the block pool: made and destroyed in play, they
  // take no heap allocation once the pool has grown.
  static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { BlockPool::Free(block, size); }

  SceneObject& object() const { return *owner_; }
  Engine& engine() const;
  bool IsActiveAndEnabled() const;
  // Starts a timed routine owned by this component: it ends when the component does.
  void StartRoutine(Routine routine);

  virtual void OnCreate() {}
  virtual void OnStart() {}
  // The three steps of every frame. A class that keeps one of them empty is
  // found out at its first call, and the engine calls that step no more.
  virtual void OnFrame() { FoundEmpty(kEmptyFrame); }
  virtual void OnLateFrame() { FoundEmpty(kEmptyLateFrame); }
  virtual void OnTriggerEntry(Collider& /*other*/) {}
  virtual void OnTap() {}
  virtual void OnGui(Gui& /*gui*/) { FoundEmpty(kEmptyGui); }
  // After the animation step (the IK step); an empty one is skipped the same way.
  virtual void OnIkPass() { emptySteps_ |= kEmptyIkPass; }
  virtual void OnQuit() {}
  virtual void OnDestroyed() {}
  // An animation event by handler name; true when this component handled it.
  virtual bool OnAnimationEvent(std::string_view /*handler*/) { return false; }

  virtual std::unique_ptr<Component> CloneComponent() const = 0;
  virtual void VisitRefs(RefVisitor& /*visit*/) {}
  // This component as the class TypeKey<T>() names, or nullptr when it is
  // none (As<T>, platform/component_cast.h). ComponentOf answers for its
  // classes; a class between two of them answers through the one below it.
  virtual void* CastTo(const void* key) { return key == TypeKey<Component>() ? this : nullptr; }

  bool enabled = true;

 private:
  friend class SceneObject;
  friend class Engine;
  static constexpr uint8_t kEmptyFrame = 1, kEmptyLateFrame = 2, kEmptyGui = 4, kEmptyIkPass = 8;
  SceneObject* owner_ = nullptr;
  uint8_t emptySteps_ = 0;  // the steps this component's class keeps empty
  // Marks the step as one this component keeps empty, and tells its engine
  // to sweep its step lists (engine.cpp).
  void FoundEmpty(uint8_t step);
  bool created_ = false;
  bool started_ = false;
  bool destroyPending_ = false;
  bool dropped_ = false;  // its destroy hook ran; the engine's lists let go of it at the pass' end
};

// Gives a component class its clone operation through its copy constructor,
// and its answer to the component casts: Derived, Base, or what Base answers.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  std::unique_ptr<Component> CloneComponent() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  void* CastTo(const void* key) override {
    if (key == TypeKey<Derived>()) return static_cast<Derived*>(this);
    if (key == TypeKey<Base>()) return static_cast<Base*>(this);
    return Base::CastTo(key);
  }
};

}  // namespace platform
