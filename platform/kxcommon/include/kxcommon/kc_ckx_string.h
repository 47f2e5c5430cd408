// The holder of one reference-counted string object of the shared run-time. The
// report engine's export settings and writers and the generators' pages and builds
// keep names, template texts and option strings in such holders and hand them to
// each other as holders. Header-only: each module carries its own copy.
//
// A holder owns exactly one reference to its object, or holds nothing (the empty
// holder, which every operation accepts). Holders given back by value or through
// an out holder carry their own reference, so they stay valid after the holder
// they came from is gone.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>

#include "kxcommon/kc_string.h"

class CKX_String {
 public:
  CKX_String() = default;
  // A new string object holding a copy of the text; null text (or a failed
  // create) gives the empty holder. A text of length zero is not empty.
  explicit CKX_String(const wchar_t* text);
  // A holder of the object with one reference added (nothing for null).
  static CKX_String Attach(IKcString* object);

  CKX_String(const CKX_String& other);
  CKX_String(CKX_String&& other) noexcept;
  CKX_String& operator=(const CKX_String& other);
  CKX_String& operator=(CKX_String&& other) noexcept;
  ~CKX_String();

  // The held object, no reference added; null for the empty holder.
  IKcString* GetObject() const { return object_; }
  // The object's text (owned by it, valid while the holder keeps it); null when empty.
  const wchar_t* GetText() const;
  bool IsEmpty() const { return object_ == nullptr; }

  // Replaces the held object by a new one made from the text (null or a failed
  // create leaves the holder empty); `out`, when given, receives a counted copy.
  void AssignText(CKX_String* out, const wchar_t* text);
  // Appends the other string to this one; an empty holder takes the other's
  // object. A failed concatenation leaves this holder empty. `out`, when given,
  // receives a counted copy of the new value. An empty other leaves this string
  // as it is.
  void ConcatInPlace(CKX_String* out, const CKX_String& other);
  // This string followed by the other, leaving this holder as it is; an empty
  // holder gives the other string, an empty other this one. A failed
  // concatenation gives an empty result.
  void Concat(CKX_String* out, const CKX_String& other) const;

  // The pieces the XHTML side takes element texts apart with. Statuses are the
  // string object's; an empty holder gives E_POINTER to Mid and Find.
  // 1 when the holder holds a text of at least one character, else 0.
  int16_t HasText() const;
  // The number of characters, the terminator not counted (so the last one is at
  // length - 1); an empty holder gives 0 and S_OK.
  HRESULT GetLength(int* length) const;
  // `count` characters from `start` (0-based, clipped to the text) as a new string
  // in `out`, whose old string is released first.
  HRESULT Mid(int start, int count, CKX_String* out) const;
  // The position of `what` at or after `start`; a negative status (and -1) when it
  // does not occur.
  HRESULT Find(int start, CKX_String what, int* position) const;

  // Replaces the held object by `object` with one reference added (null empties).
  void Set(IKcString* object);
  // Drops the held object.
  void Clear();

 private:
  IKcString* object_ = nullptr;
};

inline CKX_String::CKX_String(const wchar_t* text) {
  if (!text) return;
  IKcString* made = nullptr;
  if (FAILED(KcStringCreate(text, &made))) made = nullptr;
  object_ = made;
}

inline CKX_String CKX_String::Attach(IKcString* object) {
  CKX_String holder;
  holder.Set(object);
  return holder;
}

inline CKX_String::CKX_String(const CKX_String& other) : object_(other.object_) {
  if (object_) object_->AddRef();
}

inline CKX_String::CKX_String(CKX_String&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }

inline CKX_String& CKX_String::operator=(const CKX_String& other) {
  if (this != &other) Set(other.object_);
  return *this;
}

inline CKX_String& CKX_String::operator=(CKX_String&& other) noexcept {
  if (this != &other) {
    Clear();
    object_ = other.object_;
    other.object_ = nullptr;
  }
  return *this;
}

inline CKX_String::~CKX_String() { Clear(); }

inline const wchar_t* CKX_String::GetText() const {
  if (!object_) return nullptr;
  const wchar_t* text = nullptr;
  if (FAILED(object_->GetText(&text))) return nullptr;
  return text;
}

inline void CKX_String::Set(IKcString* object) {
  // Add before releasing: the new object may be the one held.
  if (object) object->AddRef();
  if (object_) object_->Release();
  object_ = object;
}

inline void CKX_String::Clear() {
  if (object_) object_->Release();
  object_ = nullptr;
}

inline void CKX_String::AssignText(CKX_String* out, const wchar_t* text) {
  Clear();
  if (text) {
    IKcString* made = nullptr;
    if (SUCCEEDED(KcStringCreate(text, &made))) object_ = made;
  }
  if (out) *out = *this;
}

inline void CKX_String::ConcatInPlace(CKX_String* out, const CKX_String& other) {
  if (!object_) {
    Set(other.object_);
  } else if (other.object_) {
    // Appending an empty holder keeps this string: nothing is appended.
    IKcString* joined = nullptr;
    const HRESULT status = object_->Concat(other.object_, &joined);
    object_->Release();
    object_ = nullptr;
    if (SUCCEEDED(status)) object_ = joined;
    else if (joined) joined->Release();
  }
  if (out) *out = *this;
}

inline void CKX_String::Concat(CKX_String* out, const CKX_String& other) const {
  CKX_String result;
  if (!object_) {
    result.Set(other.object_);
  } else if (!other.object_) {
    result.Set(object_);
  } else {
    IKcString* joined = nullptr;
    const HRESULT status = object_->Concat(other.object_, &joined);
    if (SUCCEEDED(status)) result.object_ = joined;
    else if (joined) joined->Release();
  }
  if (out) *out = std::move(result);
}

inline int16_t CKX_String::HasText() const {
  const wchar_t* text = GetText();
  return text && text[0] ? 1 : 0;
}

inline HRESULT CKX_String::GetLength(int* length) const {
  if (!length) return E_POINTER;
  *length = 0;
  if (!object_) return S_OK;
  int units = 0;
  const HRESULT status = object_->GetLength(&units);
  if (SUCCEEDED(status)) *length = units > 0 ? units - 1 : 0;
  return status;
}

inline HRESULT CKX_String::Mid(int start, int count, CKX_String* out) const {
  if (!out) return E_POINTER;
  // `out` may be this holder: the object is kept until the piece is made.
  IKcString* held = object_;
  if (held) held->AddRef();
  out->Clear();
  if (!held) return E_POINTER;
  IKcString* piece = nullptr;
  const HRESULT status = held->Mid(start, count, &piece);
  held->Release();
  if (SUCCEEDED(status) && piece) {
    out->Set(piece);
    piece->Release();
  }
  return status;
}

inline HRESULT CKX_String::Find(int start, CKX_String what, int* position) const {
  if (!position) return E_POINTER;
  *position = -1;
  if (!object_) return E_POINTER;
  return object_->Find(what.GetText(), start, position);
}

// The held text as a string of its own; empty for the empty holder.
inline std::wstring TextOf(const CKX_String& value) {
  const wchar_t* text = value.GetText();
  return text ? text : L"";
}
