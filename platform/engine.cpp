// The engine: scene lifecycle, the frame, cloning and deferred destruction.
#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/animation.h"
#include "platform/memory_store.h"
#include "platform/printable_text.h"
#include "platform/ui.h"

namespace platform {
namespace {

Engine* g_current = nullptr;

}  // namespace

Engine::Engine(EngineServices services)
    : screen_(services.screen), random_(services.seed), store_(std::move(services.store)) {
  if (!store_) store_ = std::make_unique<MemoryStore>();
  realAnalytics_ = std::move(services.analytics);
  realAudio_ = std::move(services.audio);
  analytics_ = std::make_unique<AnalyticsTee>(realAnalytics_.get(), &analyticsRecord_);
  audio_ = std::make_unique<AudioTee>(realAudio_.get(), &audioRecord_);
  realHaptics_ = std::move(services.haptics);
  haptics_ = std::make_unique<HapticsTee>(realHaptics_.get(), &hapticsRecord_);
  tweens_.Seed(services.seed ^ 0x7ee17ee1ULL);
  g_current = this;
}

Engine::~Engine() {
  routines_.Clear();
  tweens_.KillAll();
  // Components may look at the engine while they go; keep it current.
  Engine* previous = g_current;
  g_current = this;
  // Components hear that they go, so nothing keeps pointing at them.
  for (Component* c : live_)
    if (c && !c->destroyPending_) c->OnDestroyed();
  live_.clear();
  frameSteps_.clear();
  lateSteps_.clear();
  guiSteps_.clear();
  liveColliders_.clear();
  liveAnimators_.clear();
  liveCameras_.clear();
  pendingStart_.clear();
  roots_.clear();
  objects_.clear();
  g_current = previous == this ? nullptr : previous;
}

Engine& Engine::Current() { return *g_current; }
bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::Warn(std::string message) {
  if (warned_.contains(message)) return;
  if (warnings_.size() >= kKeptWarnings) {
    if (warningsNotKept_++ == 0 && echoWarnings)
      std::fputs(
          ("skipline: more than " + std::to_string(kKeptWarnings) + " different warnings; the rest are not shown\n")
              .c_str(),
          stderr);
    return;
  }
  if (echoWarnings) std::fputs(("skipline: " + PrintableText(message) + "\n").c_str(), stderr);
  warned_.insert(message);
  warnings_.push_back(std::move(message));
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(int index, std::string name, SceneBuilder builder) {
  if (index < 0) return;
  if (static_cast<size_t>(index) >= scenes_.size()) scenes_.resize(static_cast<size_t>(index) + 1);
  scenes_[static_cast<size_t>(index)] = {std::move(name), std::move(builder)};
}

const std::string& Engine::ActiveSceneName() const {
  static const std::string none;
  if (activeScene_ < 0 || static_cast<size_t>(activeScene_) >= scenes_.size()) return none;
  return scenes_[static_cast<size_t>(activeScene_)].name;
}

void Engine::LoadScene(int index) {
  if (index < 0 || static_cast<size_t>(index) >= scenes_.size() || !scenes_[static_cast<size_t>(index)].builder) {
    Warn("there is no scene with index " + std::to_string(index) + "; the load is ignored");
    return;
  }
  if (inFrame_) {
    pendingScene_ = index;
  } else {
    g_current = this;
    DoLoadScene(index);
  }
}

void Engine::DoLoadScene(int index) {
  // Everything of the old scene goes, except what was kept across loads.
  for (auto& o : objects_)
    if (!o->keepAcrossLoads_ && !o->destroyPending_) {
      bool kept = false;
      for (SceneObject* p = o.get(); p; p = p->parent_) kept = kept || p->keepAcrossLoads_;
      if (!kept) MarkDestroy(*o);
    }
  RunDestroys();
  physics_.Clear();

  activeScene_ = index;
  ++sceneGeneration_;
  building_ = true;
  scenes_[static_cast<size_t>(index)].builder(*this);
  building_ = false;
  // Creation steps of every object of the new scene; its starts follow at the
  // end of the loading frame (or, loaded before the first frame, at its top).
  std::vector<SceneObject*> fresh;
  for (SceneObject* r : roots_)
    if (r->sceneGeneration_ == sceneGeneration_) fresh.push_back(r);
  for (SceneObject* r : fresh) CreateLive(*r);
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& o = *objects_.back();
  o.sceneGeneration_ = sceneGeneration_;
  o.parent_ = parent;
  if (parent) {
    o.template_ = parent->template_;
    parent->children_.push_back(&o);
  } else {
    roots_.push_back(&o);
  }
  o.RefreshActive();
  return o;
}

SceneObject& Engine::CreateTemplate(std::string name) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& o = *objects_.back();
  o.sceneGeneration_ = sceneGeneration_;
  o.template_ = true;
  o.RefreshActive();
  return o;
}

SceneObject& Engine::CloneRecursive(const SceneObject& src, SceneObject* parent,
                                    std::vector<std::pair<ObjectId, ObjectId>>& map) {
  bool wasBuilding = building_;
  building_ = true;  // hooks wait until the whole copy exists
  SceneObject& o = CreateObject(src.name(), parent);
  building_ = wasBuilding;
  if (!parent) o.template_ = false;
  o.tag = src.tag;
  o.active_ = src.active_;
  o.RefreshActive();  // before the children are made under it
  o.localPosition = src.localPosition;
  o.localRotation = src.localRotation;
  o.localScale = src.localScale;
  map.push_back({src.id(), o.id()});
  o.components_.reserve(src.components_.size());
  for (const auto& c : src.components_) {
    if (c->destroyPending_) continue;
    std::unique_ptr<Component> copy = c->CloneComponent();
    copy->owner_ = &o;
    map.push_back({c->id(), copy->id()});
    o.components_.push_back(std::move(copy));
  }
  for (SceneObject* child : src.children_)
    if (!child->destroyPending_) CloneRecursive(*child, &o, map);
  return o;
}

namespace {
class RemapRefs : public RefVisitor {
 public:
  explicit RemapRefs(const std::vector<std::pair<ObjectId, ObjectId>>& m) : map_(m) {}
  void Visit(ObjectId& id) override {
    for (const auto& [from, to] : map_)
      if (from == id) {
        id = to;
        return;
      }
  }

 private:
  const std::vector<std::pair<ObjectId, ObjectId>>& map_;
};

void VisitAll(SceneObject& o, RefVisitor& v) {
  for (const auto& c : o.components()) c->VisitRefs(v);
  for (SceneObject* child : o.children()) VisitAll(*child, v);
}
}  // namespace

// The id pairs of the copy are kept in one list of the engine's: it is done
// with before the copy's creation steps, the only place a copy can start another.
SceneObject& Engine::Clone(const SceneObject& original, SceneObject* parent) {
  std::vector<std::pair<ObjectId, ObjectId>>& map = cloneMap_;
  map.clear();
  SceneObject& o = CloneRecursive(original, parent, map);
  o.sceneGeneration_ = sceneGeneration_;
  RemapRefs remap(map);
  VisitAll(o, remap);
  if (!building_) CreateLive(o);
  return o;
}

SceneObject& Engine::Clone(const SceneObject& original, SceneObject* parent, Vec3 position, Quat rotation) {
  std::vector<std::pair<ObjectId, ObjectId>>& map = cloneMap_;
  map.clear();
  SceneObject& o = CloneRecursive(original, parent, map);
  o.SetPosition(position);
  o.SetRotation(rotation);
  RemapRefs remap(map);
  VisitAll(o, remap);
  if (!building_) CreateLive(o);
  return o;
}

void Engine::KeepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  root->keepAcrossLoads_ = true;
}

SceneObject* Engine::FindObject(std::string_view name) const {
  for (SceneObject* r : roots_) {
    if (r->destroyPending_) continue;
    if (r->name() == name) return r;
    if (SceneObject* d = r->FindDescendant(name)) return d;
  }
  return nullptr;
}

Camera* Engine::MainCamera() const {
  Camera* first = nullptr;
  for (Camera* cam : liveCameras_) {
    if (!cam || cam->dropped_ || !cam->IsActiveAndEnabled()) continue;
    if (cam->object().tag == "MainCamera") return cam;
    if (!first) first = cam;
  }
  return first;
}

void Engine::CreateLive(SceneObject& root) {
  if (!root.ActiveInHierarchy()) return;
  for (size_t i = 0; i < root.components_.size(); ++i) RegisterLive(*root.components_[i]);
  // The children as they are now (a creation step may add some), on a stack
  // the nested calls share: each pushes its own above and takes them off.
  const size_t base = liveStack_.size();
  liveStack_.insert(liveStack_.end(), root.children_.begin(), root.children_.end());
  const size_t end = liveStack_.size();
  for (size_t i = base; i < end; ++i) CreateLive(*liveStack_[i]);
  liveStack_.resize(base);
}

void Engine::Activated(SceneObject& o) {
  if (building_) return;
  CreateLive(o);
}

void Engine::RegisterLive(Component& c) {
  if (c.created_ || c.destroyPending_) return;
  c.created_ = true;
  live_.push_back(&c);
  frameSteps_.push_back(&c);
  lateSteps_.push_back(&c);
  guiSteps_.push_back(&c);
  if (auto* col = As<Collider>(&c)) liveColliders_.push_back(col);
  if (auto* a = As<Animator>(&c)) liveAnimators_.push_back(a);
  if (auto* cam = As<Camera>(&c)) liveCameras_.push_back(cam);
  pendingStart_.push_back(&c);
  c.OnCreate();
}

void Engine::MarkDestroy(SceneObject& o) {
  if (o.destroyPending_) return;
  o.destroyPending_ = true;
  destroyQueue_.push_back(&o);
  for (SceneObject* c : o.children_) MarkDestroy(*c);
}

void Engine::Destroy(SceneObject& object) { MarkDestroy(object); }

void Engine::Destroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  componentDestroyQueue_.push_back(&component);
}

void Engine::RunDestroys() {
  if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
  // Each destroyed component's hook runs in turn; then it is dropped, and
  // the look-ups skip it from then on. The engine's lists let go of every
  // dropped component at once, at the end of the pass: one walk of each list
  // a pass, not one for each destroyed component.
  auto drop = [](Component* c) {
    if (c->created_) c->OnDestroyed();
    c->dropped_ = true;
  };
  for (Component* c : componentDestroyQueue_) {
    if (c->object().destroyPending_) continue;  // goes with its object below
    drop(c);
    // Off its object now, freed once no list holds it.
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
      droppedComponents_.push_back(std::move(*it));
      list.erase(it);
    }
  }
  componentDestroyQueue_.clear();
  // Objects: hooks first, then unlink, then free.
  // Swap with a kept scratch list, so neither list gives up its capacity.
  std::vector<SceneObject*>& queue = destroyScratch_;
  queue.clear();
  queue.swap(destroyQueue_);
  for (SceneObject* o : queue)
    for (auto& c : o->components_) {
      c->destroyPending_ = true;
      drop(c.get());
    }
  for (SceneObject* o : queue) {
    if (o->parent_ && !o->parent_->destroyPending_) o->parent_->RemoveChild(o);
    if (!o->parent_) roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
  }
  const auto gone = [](const Component* c) { return !c || c->dropped_; };
  live_.erase(std::remove_if(live_.begin(), live_.end(), gone), live_.end());
  for (auto* list : {&frameSteps_, &lateSteps_, &guiSteps_, &pendingStart_})
    list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
  liveColliders_.erase(std::remove_if(liveColliders_.begin(), liveColliders_.end(), gone), liveColliders_.end());
  liveAnimators_.erase(std::remove_if(liveAnimators_.begin(), liveAnimators_.end(), gone), liveAnimators_.end());
  liveCameras_.erase(std::remove_if(liveCameras_.begin(), liveCameras_.end(), gone), liveCameras_.end());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& p) { return p->destroyPending_; }),
                 objects_.end());
  droppedComponents_.clear();
  // A destroy hook may have queued more.
  if (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) RunDestroys();
}

// ---------------------------------------------------------------- the frame

void Engine::RunPendingStarts() {
  // Starts of components created during earlier starts run in this pass too.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->started_ || c->destroyPending_) continue;
    if (!c->IsActiveAndEnabled()) continue;  // waits until it is active
    c->started_ = true;
    c->OnStart();
  }
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                     [](Component* c) { return !c || c->started_ || c->destroyPending_; }),
                      pendingStart_.end());
}

// One step of every live component in the list, in order; components made
// during the pass join it at the end and take the step in the same pass.
template <int step>
void Engine::RunSteps(std::vector<Component*>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    // IsActiveAndEnabled, spelled out: the frame's most frequent check.
    if (!c || !c->started_ || c->destroyPending_ || !c->enabled || !c->owner_ || !c->owner_->ActiveInHierarchy())
      continue;
    if constexpr (step == Component::kEmptyFrame) c->OnFrame();
    else if constexpr (step == Component::kEmptyLateFrame) c->OnLateFrame();
    else c->OnGui(gui_);
  }
}

void Component::FoundEmpty(uint8_t step) {
  emptySteps_ |= step;
  if (owner_) owner_->engine().stepFoundEmpty_ = true;
}

// Components found to keep a step empty leave that step's list (nothing is
// freed before the frame's destruction, so every entry is still alive).
void Engine::DropEmptySteps() {
  // Nothing to drop unless a step was found empty since the last time.
  if (!stepFoundEmpty_) return;
  stepFoundEmpty_ = false;
  const auto drop = [](std::vector<Component*>& list, uint8_t step) {
    list.erase(std::remove_if(list.begin(), list.end(), [step](Component* c) { return c && (c->emptySteps_ & step); }),
               list.end());
  };
  drop(frameSteps_, Component::kEmptyFrame);
  drop(lateSteps_, Component::kEmptyLateFrame);
  drop(guiSteps_, Component::kEmptyGui);
}

void Engine::Frame(float dt) {
  g_current = this;
  inFrame_ = true;
  if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
  time_.frameCount += 1;
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup += dt;
  Routines::now = time_.time;
  gui_.BeginFrame();

  RunPendingStarts();
  ProcessTaps();
  StepPhysics();

  RunSteps<Component::kEmptyFrame>(frameSteps_);

  routines_.Update(time_.time);
  tweens_.Update(time_.deltaTime);

  std::vector<Animator*>& animators = animatorScratch_;
  animators.clear();
  for (Animator* a : liveAnimators_)
    if (a && a->IsActiveAndEnabled()) animators.push_back(a);
  for (Animator* a : animators)
    if (a->started_) a->Advance(time_.deltaTime);
  for (Animator* a : animators) {
    if (a->destroyPending_) continue;
    for (auto& c : a->object().components_)
      if (!(c->emptySteps_ & Component::kEmptyIkPass) && c->started_ && !c->destroyPending_ && c->IsActiveAndEnabled())
        c->OnIkPass();
  }

  RunSteps<Component::kEmptyLateFrame>(lateSteps_);
  RunSteps<Component::kEmptyGui>(guiSteps_);
  DropEmptySteps();

  input_.EndFrame();
  RunDestroys();
  // A store that already runs from memory (in use by another game, read-only,
  // a failed write) has said why once; only a commit that fails now is news.
  if (const bool wasHealthy = store_->Healthy(); !store_->Commit() && wasHealthy)
    Warn("the progress store could not save this frame's changes; they are kept in memory");
  if (pendingScene_ >= 0) {
    int s = pendingScene_;
    pendingScene_ = -1;
    DoLoadScene(s);
    // Its start steps too: the frame's picture and dump show the new scene
    // started, never a row, a counter or a rope that its starts have not set.
    RunPendingStarts();
    RunDestroys();  // what the start steps let go
  }
  inFrame_ = false;
}

void Engine::Quit() {
  if (quitDone_) return;
  quitDone_ = true;
  g_current = this;
  for (size_t i = 0; i < live_.size(); ++i) {
    Component* c = live_[i];
    if (c && !c->destroyPending_ && c->IsActiveAndEnabled()) c->OnQuit();
  }
  if (const bool wasHealthy = store_->Healthy(); !store_->Commit() && wasHealthy)
    Warn("the progress store could not save the last changes at quit");
}

// ---------------------------------------------------------------- physics and taps

void Engine::StepPhysics() {
  colliderScratch_.clear();
  for (Collider* col : liveColliders_)
    if (col && !col->destroyPending_ && col->IsActiveAndEnabled()) colliderScratch_.push_back(col);
  entryScratch_.clear();
  physics_.Step(colliderScratch_, entryScratch_);
  for (const Physics::Entry& e : entryScratch_) {
    auto* trigger = static_cast<Collider*>(Object::Find(e.trigger));
    auto* other = static_cast<Collider*>(Object::Find(e.other));
    if (!trigger || !other) continue;
    for (size_t i = 0; i < trigger->object().components_.size(); ++i) {
      Component* c = trigger->object().components_[i].get();
      if (c->started_ && c->IsActiveAndEnabled()) c->OnTriggerEntry(*other);
    }
    for (size_t i = 0; i < other->object().components_.size(); ++i) {
      Component* c = other->object().components_[i].get();
      if (c->started_ && c->IsActiveAndEnabled()) c->OnTriggerEntry(*trigger);
    }
  }
}

SceneObject* Engine::HitTest(Vec2 p, bool* hitUi) {
  std::vector<Canvas*>& canvases = canvasScratch_;
  canvases.clear();
  Collect(canvases);
  SceneObject* top = UiHitTest(canvases, p);
  if (hitUi) *hitUi = top != nullptr;
  if (top) return top;
  return ColliderHit(p);
}

SceneObject* Engine::ColliderHit(Vec2 p) {
  colliderScratch_.clear();
  for (Collider* col : liveColliders_)
    if (col && !col->destroyPending_ && col->IsActiveAndEnabled() && !col->isTrigger) colliderScratch_.push_back(col);
  Camera* cam = MainCamera();
  if (!cam) return nullptr;
  auto hit = physics_.Raycast(cam->ScreenPointToRay(p, screen_), colliderScratch_);
  return hit ? &hit->collider->object() : nullptr;
}

void Engine::ProcessTaps() {
  // A copy: a tap's handler may tap again (that one waits for the next frame).
  tapScratch_.assign(input_.Taps().begin(), input_.Taps().end());
  for (Vec2 p : tapScratch_) DeliverTap(p);
}

void Engine::DeliverTap(Vec2 p) {
  bool ui = false;
  SceneObject* hit = HitTest(p, &ui);
  if (!hit) return;
  if (ui) {
    // A pointer-down surface lies under the play field: a tap it takes
    // also reaches what the camera sees there.
    if (!UiTap(*hit, p)) return;
    hit = ColliderHit(p);
    if (!hit) return;
  }
  for (size_t i = 0; i < hit->components_.size(); ++i) {
    Component* c = hit->components_[i].get();
    if (c->started_ && c->IsActiveAndEnabled()) c->OnTap();
  }
}

// ---------------------------------------------------------------- components

Engine& Component::engine() const { return owner_->engine(); }

bool Component::IsActiveAndEnabled() const { return enabled && owner_ && owner_->ActiveInHierarchy(); }

void Component::StartRoutine(Routine routine) { engine().routines().Start(*this, std::move(routine)); }

}  // namespace platform
