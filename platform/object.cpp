// The process-wide table of live objects behind Ref<T>.
#include "platform/object.h"

namespace platform {

detail::ObjectSlots detail::objectSlots;

namespace {

using Slot = detail::ObjectSlot;

struct Table {
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty: the null id
  uint32_t firstFree = 0;
  size_t live = 0;
};

Table& table() {
  static Table t;
  return t;
}

ObjectId Register(Object* o) {
  Table& t = table();
  uint32_t index;
  if (t.firstFree != 0) {
    index = t.firstFree;
    t.firstFree = t.slots[index].nextFree;
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
    detail::objectSlots = {t.slots.data(), t.slots.size()};
  }
  t.slots[index].object = o;
  ++t.live;
  return {index, t.slots[index].generation};
}

void Unregister(ObjectId id) {
  Table& t = table();
  Slot& s = t.slots[id.index];
  s.object = nullptr;
  ++s.generation;  // every Ref to the old object now reads as gone
  s.nextFree = t.firstFree;
  t.firstFree = id.index;
  --t.live;
}

}  // namespace

Object::Object() : id_(Register(this)) {}
Object::Object(const Object&) : id_(Register(this)) {}
Object::~Object() { Unregister(id_); }

size_t Object::LiveCount() { return table().live; }

}  // namespace platform
