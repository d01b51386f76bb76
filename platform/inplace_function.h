#pragma once
// InplaceFunction: a copyable, movable callable kept inside the object itself.
//
// Tween callbacks, button hooks and the like are tiny lambdas (a pointer or
// two of captures). std::function may put them on the heap; this never does:
// the callable lives in `Capacity` bytes of inline storage, and a callable
// that does not fit, is over-aligned, or could throw while being moved is a
// compile error at the place that tries to store it. That is what lets the
// game start a tween on every rope pass without touching the allocator.
//
//   InplaceFunction<void(float)> f = [out](float v) { *out = v; };
//   f(0.5f);
//
// Pitfalls:
//  - Calling an empty function does nothing and returns a value-initialised
//    result (0, false, nullptr) instead of crashing; test it with `if (f)`.
//  - Copying a function copies the captured state. Callables must be copy
//    constructible (the tween pools copy nothing, but handles and UI code do).
//  - A moved-from function is empty.
//  - A function of a smaller capacity converts to a larger one; the other way
//    round does not compile.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <class Sig, size_t Capacity = 32>
class InplaceFunction;

namespace inplace_detail {

template <class T>
inline constexpr bool kIsInplaceFunction = false;
template <class Sig, size_t C>
inline constexpr bool kIsInplaceFunction<InplaceFunction<Sig, C>> = true;

// Scalars travel by value through the type-erased call (a float argument must
// not go through memory on the tweens' hot path); everything else by reference.
template <class T>
using Param = std::conditional_t<std::is_scalar_v<T>, T, T&&>;

enum class Op { Copy, Move, Destroy };
// Copy: construct *dst from *src. Move: construct *dst from *src and destroy
// *src. Destroy: destroy *dst. Null for trivially copyable callables, which
// are relocated with memcpy instead.
using Manager = void (*)(Op op, void* dst, void* src);

}  // namespace inplace_detail

template <class R, class... Args, size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
  static_assert(Capacity >= sizeof(void*), "InplaceFunction needs room for at least a pointer");

 public:
  static constexpr size_t kCapacity = Capacity;
  static constexpr size_t kAlignment = alignof(std::max_align_t);

  InplaceFunction() noexcept = default;
  InplaceFunction(std::nullptr_t) noexcept {}

  template <class F, class D = std::decay_t<F>>
  requires(!inplace_detail::kIsInplaceFunction<D> && std::is_invocable_r_v<R, D&, Args...>)
      InplaceFunction(F&& f) {  // NOLINT: implicit on purpose, like std::function
    static_assert(sizeof(D) <= Capacity,
                  "callable too large for this InplaceFunction: capture less (a pointer to a struct) "
                  "or raise the Capacity");
    static_assert(alignof(D) <= kAlignment, "callable is over-aligned for InplaceFunction storage");
    static_assert(std::is_nothrow_move_constructible_v<D>,
                  "InplaceFunction stores only callables that cannot throw while moved");
    static_assert(std::is_copy_constructible_v<D>, "InplaceFunction stores only copyable callables");
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      if (f == nullptr) return;  // a null function pointer makes an empty function
    }
    ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
    invoke_ = &Invoke<D>;
    if constexpr (!(std::is_trivially_copyable_v<D> && std::is_trivially_destructible_v<D>)) manage_ = &Manage<D>;
  }

  InplaceFunction(const InplaceFunction& other) { CopyFrom(other); }
  InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }

  template <size_t C2>
  requires(C2 < Capacity)
      InplaceFunction(const InplaceFunction<R(Args...), C2>& other) {  // NOLINT: widening is lossless
    CopyFrom(other);
  }
  template <size_t C2>
  requires(C2 < Capacity) InplaceFunction(InplaceFunction<R(Args...), C2>&& other)
  noexcept {  // NOLINT
    MoveFrom(other);
  }

  ~InplaceFunction() { Reset(); }

  InplaceFunction& operator=(const InplaceFunction& other) {
    if (this != &other) {
      Reset();
      CopyFrom(other);
    }
    return *this;
  }
  InplaceFunction& operator=(InplaceFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  InplaceFunction& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  template <class F>
  requires(!inplace_detail::kIsInplaceFunction<std::decay_t<F>> &&
           std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) InplaceFunction&
  operator=(F&& f) {
    return *this = InplaceFunction(std::forward<F>(f));
  }

  explicit operator bool() const noexcept { return invoke_ != nullptr; }

  R operator()(Args... args) const {
    if (invoke_ == nullptr) return EmptyResult();
    return invoke_(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
  }

  void Reset() noexcept {
    if (manage_ != nullptr) manage_(inplace_detail::Op::Destroy, storage_, nullptr);
    invoke_ = nullptr;
    manage_ = nullptr;
  }

 private:
  template <class, size_t>
  friend class InplaceFunction;

  using Invoker = R (*)(void* self, inplace_detail::Param<Args>... args);

  template <class D>
  static R Invoke(void* self, inplace_detail::Param<Args>... args) {
    D& f = *static_cast<D*>(self);
    if constexpr (std::is_void_v<R>) {
      std::invoke(f, std::forward<Args>(args)...);
    } else {
      return std::invoke(f, std::forward<Args>(args)...);
    }
  }

  template <class D>
  static void Manage(inplace_detail::Op op, void* dst, void* src) {
    switch (op) {
      case inplace_detail::Op::Copy: ::new (dst) D(*static_cast<const D*>(src)); break;
      case inplace_detail::Op::Move:
        ::new (dst) D(std::move(*static_cast<D*>(src)));
        static_cast<D*>(src)->~D();
        break;
      case inplace_detail::Op::Destroy: static_cast<D*>(dst)->~D(); break;
    }
  }

  static R EmptyResult() {
    if constexpr (std::is_void_v<R>) {
      return;
    } else if constexpr (std::is_default_constructible_v<R>) {
      return R{};
    } else {
      // No safe value exists for this result type; report loudly in debug runs.
      std::fputs("skipline: an empty InplaceFunction returning a reference was called\n", stderr);
      std::abort();
    }
  }

  // `other` may have a smaller capacity; its bytes all fit in ours.
  template <size_t C2>
  void CopyFrom(const InplaceFunction<R(Args...), C2>& other) {
    if (other.invoke_ == nullptr) return;
    if (other.manage_ != nullptr) {
      other.manage_(inplace_detail::Op::Copy, storage_, const_cast<unsigned char*>(other.storage_));
    } else {
      std::memcpy(storage_, other.storage_, C2);
    }
    invoke_ = other.invoke_;
    manage_ = other.manage_;
  }
  template <size_t C2>
  void MoveFrom(InplaceFunction<R(Args...), C2>& other) noexcept {
    if (other.invoke_ == nullptr) return;
    if (other.manage_ != nullptr) {
      other.manage_(inplace_detail::Op::Move, storage_, other.storage_);
    } else {
      std::memcpy(storage_, other.storage_, C2);
    }
    invoke_ = other.invoke_;
    manage_ = other.manage_;
    other.invoke_ = nullptr;
    other.manage_ = nullptr;
  }

  alignas(kAlignment) unsigned char storage_[Capacity];
  Invoker invoke_ = nullptr;
  inplace_detail::Manager manage_ = nullptr;
};

}  // namespace platform
