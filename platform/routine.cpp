// Timed routines: the scheduler and the pooled coroutine frames.
#include "platform/routine.h"

#include "platform/block_pool.h"

namespace platform {

double Routines::now = 0.0;

// Coroutine frames come from the engine's block pool: a routine started
// frame after frame (a payment's wait, a money text's drift) reuses a frame
// of its size instead of taking one from the heap.
void* Routine::promise_type::operator new(std::size_t size) { return BlockPool::Allocate(size); }

void Routine::promise_type::operator delete(void* p, std::size_t size) { BlockPool::Free(p, size); }

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Wait::await_suspend(Routine::Handle h) const noexcept {
  // Tolerance: a wait of 0.3 s started on a frame boundary at 60 fps ends on
  // frame 18, not 19, despite 0.3f being a hair above 0.3.
  double s = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
  h.promise().wakeTime = Routines::now + s - 1e-5;
  if (s == 0.0) h.promise().wakeTime = Routines::now + 1e-9;  // next frame
}

void Routines::Start(const Object& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  (updating_ ? started_ : running_).push_back({owner.id(), h});
}

void Routines::Update(double gameTime) {
  now = gameTime;
  updating_ = true;
  // Index loop: a resumed routine may start others (they go to started_).
  size_t keep = 0;
  for (size_t i = 0; i < running_.size(); ++i) {
    Running r = running_[i];
    if (!Object::Find(r.owner)) {
      r.handle.destroy();
      continue;
    }
    if (gameTime >= r.handle.promise().wakeTime) {
      r.handle.resume();
      if (r.handle.done()) {
        r.handle.destroy();
        continue;
      }
    }
    running_[keep++] = r;
  }
  running_.resize(keep);
  updating_ = false;
  running_.insert(running_.end(), started_.begin(), started_.end());
  started_.clear();
}

void Routines::Clear() {
  for (Running& r : running_) r.handle.destroy();
  for (Running& r : started_) r.handle.destroy();
  running_.clear();
  started_.clear();
}

}  // namespace platform
