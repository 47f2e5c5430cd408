// The holder of one reference-counted string object of the shared run-time. The
// export settings, their template lists and the XML, XSL-FO and PDF writers keep
// every name, template text and option string in such holders and hand them to
// each other as holders.
//
// A holder owns exactly one reference to its object, or holds nothing (the empty
// holder, which every operation accepts). Holders given back by value or through
// an out holder carry their own reference, so they stay valid after the holder
// they came from is gone.
#pragma once

#include <stdint.h>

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
