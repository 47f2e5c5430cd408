// One held reference of a run-time object, given back at the end of the scope.
#pragma once

template <class T>
class KXGHeld {
 public:
  KXGHeld() = default;
  explicit KXGHeld(T* object) : object_(object) {}
  KXGHeld(const KXGHeld&) = delete;
  KXGHeld& operator=(const KXGHeld&) = delete;
  ~KXGHeld() { Reset(); }
  // The slot a query fills; what was held before is given back first.
  T** Out() {
    Reset();
    return &object_;
  }
  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Hands the reference to the caller.
  T* Take() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }
  void Reset() {
    if (object_) object_->Release();
    object_ = nullptr;
  }

 private:
  T* object_ = nullptr;
};
