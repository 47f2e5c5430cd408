/*
 * Keeps the count of one shared string object right through construction, copying, moving and
 * replacement, and builds the text operations on that. A borrowed object goes through Set, which
 * adds a reference; an object just made by a create or concatenation call already carries one and
 * is stored directly. Failed creates and joins end as an empty holder, while the length, piece and
 * search calls hand back a status.
 */
#include "model/settings/ckx_string.h"

#include <utility>

CKX_String::CKX_String(const wchar_t* text) {
  if (!text) return;
  IKcString* made = nullptr;
  if (FAILED(KcStringCreate(text, &made))) made = nullptr;
  object_ = made;
}

CKX_String CKX_String::Attach(IKcString* object) {
  CKX_String holder;
  holder.Set(object);
  return holder;
}

CKX_String::CKX_String(const CKX_String& other) : object_(other.object_) {
  if (object_) object_->AddRef();
}

CKX_String::CKX_String(CKX_String&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }

CKX_String& CKX_String::operator=(const CKX_String& other) {
  if (this != &other) Set(other.object_);
  return *this;
}

CKX_String& CKX_String::operator=(CKX_String&& other) noexcept {
  // Without this test a self-move would release the object and leave the holder empty.
  if (this != &other) {
    Clear();
    object_ = other.object_;
    other.object_ = nullptr;
  }
  return *this;
}

CKX_String::~CKX_String() { Clear(); }

const wchar_t* CKX_String::GetText() const {
  if (!object_) return nullptr;
  const wchar_t* text = nullptr;
  if (FAILED(object_->GetText(&text))) return nullptr;
  return text;
}

void CKX_String::Set(IKcString* object) {
  // Add before releasing: the new object may be the one held.
  if (object) object->AddRef();
  if (object_) object_->Release();
  object_ = object;
}

void CKX_String::Clear() {
  if (object_) object_->Release();
  object_ = nullptr;
}

void CKX_String::AssignText(CKX_String* out, const wchar_t* text) {
  Clear();
  if (text) {
    IKcString* made = nullptr;
    if (SUCCEEDED(KcStringCreate(text, &made))) object_ = made;
  }
  if (out) *out = *this;
}

void CKX_String::ConcatInPlace(CKX_String* out, const CKX_String& other) {
  if (!object_) {
    Set(other.object_);
  } else if (other.object_) {
    // Appending an empty holder keeps this string: nothing is appended.
    IKcString* joined = nullptr;
    // The join is made before the old object is released, so `other` may be this same holder: "ab"
    // appended to itself gives "abab".
    const HRESULT status = object_->Concat(other.object_, &joined);
    object_->Release();
    object_ = nullptr;
    if (SUCCEEDED(status)) object_ = joined;
    else if (joined) joined->Release();
  }
  if (out) *out = *this;
}

void CKX_String::Concat(CKX_String* out, const CKX_String& other) const {
  // Built in a local and moved out last, so `out` may be this holder or `other`.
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

int16_t CKX_String::HasText() const {
  const wchar_t* text = GetText();
  // An object holding a zero-length text gives 0 here, although IsEmpty is false for it.
  return text && text[0] ? 1 : 0;
}

HRESULT CKX_String::GetLength(int* length) const {
  if (!length) return E_POINTER;
  *length = 0;
  if (!object_) return S_OK;
  int units = 0;
  const HRESULT status = object_->GetLength(&units);
  // The object's count includes the terminator: "abc" reports 4 and gives 3.
  if (SUCCEEDED(status)) *length = units > 0 ? units - 1 : 0;
  return status;
}

HRESULT CKX_String::Mid(int start, int count, CKX_String* out) const {
  if (!out) return E_POINTER;
  // `out` may be this holder: the object is kept until the piece is made.
  IKcString* held = object_;
  if (held) held->AddRef();
  out->Clear();
  // Tested after the Clear, so an empty holder also leaves `out` empty.
  if (!held) return E_POINTER;
  IKcString* piece = nullptr;
  const HRESULT status = held->Mid(start, count, &piece);
  held->Release();
  if (SUCCEEDED(status) && piece) {
    out->Set(piece);
    // Set added its own reference; this drops the one Mid returned, leaving `out` with exactly
    // one.
    piece->Release();
  }
  return status;
}

HRESULT CKX_String::Find(int start, CKX_String what, int* position) const {
  if (!position) return E_POINTER;
  *position = -1;
  if (!object_) return E_POINTER;
  return object_->Find(what.GetText(), start, position);
}
