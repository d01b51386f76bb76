#pragma once
// A key for each class: the address of a variable of its own, the same in
// every file that names the class. The component casts and the resource
// table compare these; the game is built without the compiler's type
// information.
namespace platform {

template <class T>
inline char kTypeKey = 0;  // not const: no two may share an address

template <class T>
const void* TypeKey() {
  return &kTypeKey<T>;
}

}  // namespace platform
