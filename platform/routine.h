#pragma once
// Timed routines: coroutines that wait in scaled game time.
//
//   Routine Blink(SceneObject& o) {
//     co_await Wait(0.3f);   // resumes in the routine slot of the first frame
//     o.SetActive(false);    // whose game time has reached start + 0.3 s
//   }
//   component.StartRoutine(Blink(obj));
//
// A routine runs synchronously up to its first wait when it is started. It is
// owned by the component that started it and ends, without resuming, when
// that component is destroyed. Routines never resume on another thread.
// Coroutine frames come from a small free-list pool, so routines started
// every rope pass do not churn the heap.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/coro.h"
#include "platform/object.h"

namespace platform {

class Routine {
 public:
  struct promise_type {
    double wakeTime = 0.0;  // game time (seconds) at which to resume
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_{};
};

// co_await Wait(seconds): seconds of scaled game time. Wait(0) resumes in the
// next frame's routine slot.
struct Wait {
  float seconds;
  explicit Wait(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// The engine's list of running routines.
class Routines {
 public:
  // Runs the routine up to its first wait; keeps it if it did not finish.
  void Start(const Object& owner, Routine routine);
  // The routine slot of the frame: resumes every routine whose wait is over.
  void Update(double gameTime);
  // Ends every routine without resuming it (engine shutdown).
  void Clear();
  size_t Count() const { return running_.size(); }
  // Game time the awaiting routines measure from; set by the engine each frame.
  static double now;

 private:
  struct Running {
    ObjectId owner;
    Routine::Handle handle;
  };
  std::vector<Running> running_;
  std::vector<Running> started_;  // started during Update; joined afterwards
  bool updating_ = false;
};

}  // namespace platform
