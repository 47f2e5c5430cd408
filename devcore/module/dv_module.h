// What every part of kxdevcore shares: its module handle, its string table and the
// small handle of a string object.
#pragma once

#include <windows.h>

#include <string>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"

namespace kxdv {

HMODULE Module();
// String `id` of the module's table ("" when absent).
std::wstring String(UINT id);
// The module's folder with its last "\" ("" when it cannot be had).
std::wstring ModuleFolder();

// Owns one reference of a string object; made from a wide string (null gives none).
class StringHandle {
 public:
  StringHandle() = default;
  explicit StringHandle(const wchar_t* text) {
    if (text) KcStringCreate(text, &object_);
  }
  explicit StringHandle(const std::wstring& text) { KcStringCreate(text.c_str(), &object_); }
  ~StringHandle() { reset(); }
  StringHandle(const StringHandle&) = delete;
  StringHandle& operator=(const StringHandle&) = delete;
  IKcString* get() const { return object_; }
  IKcString** out() {
    reset();
    return &object_;
  }
  // The text, null without an object.
  const wchar_t* text() const {
    const wchar_t* text = nullptr;
    if (object_ && FAILED(object_->GetText(&text))) text = nullptr;
    return text;
  }
  void reset() {
    if (object_) object_->Release();
    object_ = nullptr;
  }

 private:
  IKcString* object_ = nullptr;
};

// Holds one interface reference.
template <class T>
class Ref {
 public:
  Ref() = default;
  ~Ref() { reset(); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void** out() {
    reset();
    return reinterpret_cast<void**>(&object_);
  }
  T** typed() {
    reset();
    return &object_;
  }
  void reset() {
    if (object_) object_->Release();
    object_ = nullptr;
  }

 private:
  T* object_ = nullptr;
};

// The service of an id from the context's service provider, or none.
template <class T>
bool QueryService(SyIdeContext* context, REFIID id, Ref<T>* out) {
  if (!context || !context->services) return false;
  return SUCCEEDED(context->services->QueryService(id, out->out())) && out->get();
}

}  // namespace kxdv
