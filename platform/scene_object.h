#pragma once
// Scene objects: a name, an active flag, a place in the hierarchy, a local
// transform and a list of components.
//
// The local transform is plain data (position, rotation, scale relative to
// the parent); world values are derived on demand by walking up the parents,
// so nothing can go stale. Children are ordered and addressed by index, as
// the game finds many of its UI elements by child position.
//
// Objects are made and destroyed through the Engine (CreateObject, Clone,
// Destroy); destruction is deferred to the end of the frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/component_cast.h"
#include "platform/math.h"

namespace platform {

class Engine;

class SceneObject final : public Object {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  // Objects and their component lists live in the block pool, as components do.
  static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { BlockPool::Free(block, size); }
  using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::string tag;

  bool ActiveSelf() const { return active_; }
  // Kept up to date by every change of an active flag or a parent, so the
  // frame's many checks read one flag instead of walking up the parents.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Activating an object for the first time runs its components' OnCreate.
  void SetActive(bool active);

  // A template is never live: no lifecycle hooks run on it; it is only cloned.
  bool IsTemplate() const { return template_; }
  bool IsDestroyPending() const { return destroyPending_; }

  SceneObject* parent() const { return parent_; }
  // Keeps the world placement by default, as a designer dragging objects expects.
  void SetParent(SceneObject* parent, bool keepWorldTransform = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  // nullptr for an index out of range.
  SceneObject* Child(int index) const;
  const std::vector<SceneObject*>& children() const { return children_; }
  int SiblingIndex() const;
  // Moves the object after its siblings: UI is drawn (and hit) in child order.
  void SetAsLastSibling();

  // Local transform relative to the parent.
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale{1.0f, 1.0f, 1.0f};

  Vec3 LocalEulerAngles() const { return localRotation.ToEuler(); }
  void SetLocalEulerAngles(Vec3 degrees) { localRotation = Quat::Euler(degrees); }
  // Turns the object in its own local space by Euler degrees.
  void Rotate(Vec3 degrees) { localRotation = Normalized(localRotation * Quat::Euler(degrees)); }

  Mat4 LocalToWorld() const;
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return Rotation().ToEuler(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !active_) return;
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
    for (SceneObject* child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    std::vector<T*> all;
    GetComponentsInChildren(all, includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  const ComponentList& components() const { return components_; }

  // Finds a descendant by name, depth first (scene building and tests).
  SceneObject* FindDescendant(std::string_view name) const;

 private:
  friend class Engine;
  void Attach(std::unique_ptr<Component> component);
  void RemoveChild(SceneObject* child);
  // Recomputes the cached active-in-hierarchy flag here and below.
  void RefreshActive();

  Engine* engine_;
  std::string name_;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool template_ = false;
  bool keepAcrossLoads_ = false;
  bool destroyPending_ = false;
  int sceneGeneration_ = 0;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  ComponentList components_;
};

}  // namespace platform
