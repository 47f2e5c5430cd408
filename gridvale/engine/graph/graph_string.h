// The graph engine's wide string: a pool block of UTF-16 units, zero-terminated, or none.
//
// The block is exactly length + 1 units long, so every append copies the whole text;
// graph texts are short. A string without a block has length 0, and compares apart
// from an empty text: missing sorts before present. Comparison is by unsigned code
// unit. Allocation failures are silent: the string keeps its old text.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "ole/layer/pool_object.h"

class QFCPPSTRING : public QFCPPMEM {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };

  // The pool fields come from the allocation (or the owner, for a member string).
  QFCPPSTRING() noexcept;
  explicit QFCPPSTRING(const wchar_t* source) noexcept;
  // A string held inside another object: its blocks come from the owner's pool and
  // sub-pool (a zero-filled owner gives its members no pool of their own).
  QFCPPSTRING(const QFCPPMEM& owner, const wchar_t* source) noexcept;
  // A copy of the other's text, in this string's pool; a string built from itself is empty.
  QFCPPSTRING(const QFCPPSTRING& other) noexcept;
  // Construct, then Assign.
  static QFCPPSTRING* InitFromText(QFCPPSTRING* self, const wchar_t* source);

  // A copy of the text; null leaves the string as it is.
  QFCPPSTRING& Assign(const wchar_t* source);
  // Replaces the text (null empties it); the string's own block is left alone.
  QFCPPSTRING& operator=(const wchar_t* source);
  QFCPPSTRING& operator=(const QFCPPSTRING& other);
  QFCPPSTRING& operator+=(const wchar_t* source);
  QFCPPSTRING& operator+=(const QFCPPSTRING& other);

  // The text block, made (one terminator) when there is none. Only when that block
  // cannot be had is a shared empty text returned.
  const wchar_t* Text();
  // The string-table entry (up to 1023 units): the units loaded; an id without an
  // entry leaves (or, appending, keeps) the string as empty as it was.
  int LoadText(HMODULE module, UINT id);
  int AppendLoadedText(HMODULE module, UINT id);
  // This string's text followed by the other's, built in this string's pool, into `result`.
  void Concatenate(const QFCPPSTRING& other, QFCPPSTRING& result) const;

  int32_t Length() const { return length; }
  bool HasText() const { return text != nullptr; }

  static const Vtbl kVtbl;

  wchar_t* text;
  int32_t length;

 protected:
  // Frees the text block, then the QFCPPMEM end of the chain.
  static void* Destroy(QFCPPMEM* self, uint32_t flags);

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
  void Release();
  void Compose(const wchar_t* head, size_t headUnits, const wchar_t* tail, size_t tailUnits);
};

// The layouts are fixed; g++ lays out these single-inheritance records as C does.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(QFCPPSTRING, text) == sizeof(QFCPPMEM) &&
                  offsetof(QFCPPSTRING, length) == sizeof(QFCPPMEM) + sizeof(void*),
              "QFCPPSTRING: text, length after the base");
static_assert(sizeof(QFCPPSTRING) == sizeof(QFCPPMEM) + 2 * 4, "QFCPPSTRING holds two words");
#pragma GCC diagnostic pop

// A copy of the text in the owner's pool (freed with the owner's Free); null for a
// null text or when the pool is exhausted.
wchar_t* qfcppCopyText(const QFCPPMEM* owner, const wchar_t* text);

// Unit-by-unit comparison; a null wide text counts as a missing one.
bool operator==(const QFCPPSTRING& a, const QFCPPSTRING& b);
bool operator==(const QFCPPSTRING& a, const wchar_t* b);
bool operator<(const QFCPPSTRING& a, const QFCPPSTRING& b);
bool operator<(const QFCPPSTRING& a, const wchar_t* b);
bool operator>(const QFCPPSTRING& a, const QFCPPSTRING& b);
bool operator>(const QFCPPSTRING& a, const wchar_t* b);
