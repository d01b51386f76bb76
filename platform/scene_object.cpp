// Scene objects: hierarchy, transforms, activation.
#include "platform/scene_object.h"

#include <algorithm>

#include "platform/engine.h"

namespace platform {

// Maintains the object tree and what follows from it. Local transforms are the stored truth, and
// world values are composed up the parent chain on each call, while the active state is cached and
// pushed down by RefreshActive. SetActive and SetParent both note the old state, change the tree,
// refresh, and only then tell the engine that the object has become active.
SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::RefreshActive() {
  const bool now = active_ && !template_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // then so is every descendant's
  activeInHierarchy_ = now;
  for (SceneObject* c : children_) c->RefreshActive();
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  bool was = ActiveInHierarchy();
  active_ = active;
  RefreshActive();
  // Only this object is passed on, although the refresh may have turned on descendants as well.
  if (!was && ActiveInHierarchy()) engine_->Activated(*this);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldTransform) {
  if (parent == parent_) return;
  // Read before the links change: Position and Rotation walk parent_, so later they would already
  // answer for the new parent.
  Vec3 worldPos = Position();
  Quat worldRot = Rotation();
  bool was = ActiveInHierarchy();
  if (parent_) {
    parent_->RemoveChild(this);
  } else {
    auto& roots = engine_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else if (!template_) {
    engine_->roots_.push_back(this);
  }
  RefreshActive();
  // Local scale is left alone, so the object's size can change under a scaled parent.
  if (keepWorldTransform) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  if (!was && ActiveInHierarchy()) engine_->Activated(*this);
}

SceneObject* SceneObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int SceneObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : engine_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void SceneObject::SetAsLastSibling() {
  auto& list = parent_ ? parent_->children_ : engine_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  // Shifts the later siblings down one place and keeps their order: moving B in A, B, C, D gives
  // A, C, D, B.
  if (it != list.end()) std::rotate(it, it + 1, list.end());
}

void SceneObject::RemoveChild(SceneObject* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

Mat4 SceneObject::LocalToWorld() const {
  Mat4 m = Mat4::Trs(localPosition, localRotation, localScale);
  for (const SceneObject* p = parent_; p; p = p->parent_)
    m = Mat4::TrsTimes(p->localPosition, p->localRotation, p->localScale, m);
  return m;
}

Vec3 SceneObject::Position() const {
  if (!parent_) return localPosition;
  return parent_->LocalToWorld().TransformPoint(localPosition);
}

void SceneObject::SetPosition(Vec3 world) {
  // With an unrotated, unscaled parent at x = 10, a world x of 12 is stored as 2.
  localPosition = parent_ ? parent_->LocalToWorld().InverseAffine().TransformPoint(world) : world;
}

Quat SceneObject::Rotation() const {
  Quat r = localRotation;
  for (const SceneObject* p = parent_; p; p = p->parent_) r = p->localRotation * r;
  return r;
}

void SceneObject::SetRotation(Quat world) {
  // Undoes the parent's rotation on the left, mirroring the order in Rotation; normalizing stops
  // rounding errors from building up.
  localRotation = parent_ ? Normalized(Conjugate(parent_->Rotation()) * world) : world;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  // Taken before the move below empties the unique_ptr.
  Component* c = component.get();
  components_.push_back(std::move(component));
  // A component added to a live, active object becomes live at once.
  if (!template_ && !engine_->building_ && ActiveInHierarchy()) engine_->RegisterLive(*c);
}

SceneObject* SceneObject::FindDescendant(std::string_view name) const {
  for (SceneObject* c : children_) {
    if (c->name_ == name) return c;
    if (SceneObject* d = c->FindDescendant(name)) return d;
  }
  return nullptr;
}

}  // namespace platform
