#pragma once
// Identity of everything that can be destroyed: scene objects and components.
//
// Every Object gets a generational id from a process-wide table when it is
// constructed; the slot's generation moves on when it is destroyed. A Ref<T>
// keeps only the id, so a routine or tween that outlives its target finds it
// gone instead of touching freed memory. Refs are cheap to copy and to test.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace platform {

struct ObjectId {
  uint32_t index = 0;  // 0 is the null id
  uint32_t generation = 0;
  friend constexpr bool operator==(ObjectId a, ObjectId b) = default;
};

class Object;
namespace detail {
// One slot of the table: the object living in it and the generation its ids carry.
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};
// Where the table's slots are now, kept by object.cpp whenever they move, so
// that a look-up (every Ref's Get) is a few instructions where it is made.
// Plain pointers and a count: set before any object is made.
struct ObjectSlots {
  const ObjectSlot* data = nullptr;
  size_t size = 0;
};
extern ObjectSlots objectSlots;
}  // namespace detail

class Object {
 public:
  Object();
  // A copy is a new object with an identity of its own (cloning).
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  ObjectId id() const { return id_; }

  // The live object with this id, or nullptr once it is gone.
  static Object* Find(ObjectId id) {
    const detail::ObjectSlots& t = detail::objectSlots;
    if (id.index == 0 || id.index >= t.size) return nullptr;
    const detail::ObjectSlot& s = t.data[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }
  // Objects alive right now (leak checks in tests).
  static size_t LiveCount();

 private:
  ObjectId id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? object->id() : ObjectId{}) {}
  Ref(T& object) : id_(object.id()) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : id_(other.id()) {}

  // nullptr when never set or when the object has been destroyed.
  T* Get() const { return static_cast<T*>(Object::Find(id_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsSet() const { return id_.index != 0; }
  ObjectId id() const { return id_; }
  void Reset() { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

 private:
  ObjectId id_;
};

}  // namespace platform
