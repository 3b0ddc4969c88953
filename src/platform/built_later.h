#pragma once
// A neighbour built after the part it is handed to. The part is given, at
// its construction, a getter that Later() makes of the neighbour (or of the
// owner that will hold it) and keeps it; it reaches the neighbour only by
// calling the getter, which it does while the program runs, never while
// the program is being built. Until then the getter holds a reference to a
// place, not to the neighbour. Given an object already built, a BuiltLater
// simply refers to it.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

template <class T>
class BuiltLater;

// The one way to hand over a part built later, seen as a T when called:
//   Later<T>(part)               a part that will be built at that place
//   Later<T>(owner)              the part an owning pointer will hold
//   Later<T>(owner, &Owner::f)   what the owner it will hold gives out
template <class T, class Part>
BuiltLater<T> Later(Part& part);
template <class T, class Owner>
BuiltLater<T> Later(std::unique_ptr<Owner>& owner);
template <class T, class Owner, class Part>
BuiltLater<T> Later(std::unique_ptr<Owner>& owner, Part& (Owner::*part)());

template <class T>
class BuiltLater {
 public:
  // None: a part that is optional, such as a window a test leaves out.
  BuiltLater() = default;
  BuiltLater(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  // An object already built, or none for null.
  BuiltLater(T* built) {  // NOLINT(google-explicit-constructor)
    if (built != nullptr) get_ = [built]() -> T& { return *built; };
  }
  // An object already built.
  BuiltLater(T& built) : get_([&built]() -> T& { return built; }) {}  // NOLINT(google-explicit-constructor)
  // The same neighbour seen as one of its bases.
  template <class U>
  requires std::is_base_of_v<T, U> BuiltLater(const BuiltLater<U>& other) {  // NOLINT(google-explicit-constructor)
    if (other) get_ = [other]() -> T& { return *other; };
  }

  explicit operator bool() const { return static_cast<bool>(get_); }

  T& operator*() const { return get_(); }
  T* operator->() const { return &get_(); }

 private:
  template <class U, class Part>
  friend BuiltLater<U> Later(Part& part);
  template <class U, class Owner>
  friend BuiltLater<U> Later(std::unique_ptr<Owner>& owner);
  template <class U, class Owner, class Part>
  friend BuiltLater<U> Later(std::unique_ptr<Owner>& owner, Part& (Owner::*part)());

  explicit BuiltLater(std::function<T&()> get) : get_(std::move(get)) {}

  std::function<T&()> get_;
};

template <class T, class Part>
BuiltLater<T> Later(Part& part) {
  return BuiltLater<T>([&part]() -> T& { return part; });
}

template <class T, class Owner>
BuiltLater<T> Later(std::unique_ptr<Owner>& owner) {
  return BuiltLater<T>([&owner]() -> T& { return *owner; });
}

template <class T, class Owner, class Part>
BuiltLater<T> Later(std::unique_ptr<Owner>& owner, Part& (Owner::*part)()) {
  return BuiltLater<T>([&owner, part]() -> T& { return ((*owner).*part)(); });
}

}  // namespace platform
