// The stored-password scrambler and the exported-source extension finder.
#include <cwctype>
#include <string>

#include "kxframework/kxg_heap.h"
#include "kxframework/kxg_helpers.h"

namespace {

// The shift of each position, taken in turn.
constexpr int kKeys[15] = {37, 91, 14, 203, 66, 129, 8, 177, 52, 140, 23, 199, 81, 110, 160};
// Scrambled and plain texts hold characters 32 to 255 only, so a scrambled text never
// holds a control character and every such text comes back whole.
constexpr int kLow = 32;
constexpr int kSpan = 256 - kLow;

HRESULT Transform(KXIString* source, KXIString** result, int direction) {
  if (!result) return KXG_FAIL;
  *result = nullptr;
  if (!source) return KXG_FAIL;
  const wchar_t* text = nullptr;
  if (FAILED(source->GetText(&text))) return KXG_FAIL;
  std::wstring changed = text ? text : L"";
  for (size_t i = 0; i < changed.size(); ++i) {
    const int code = static_cast<int>(changed[i]);
    if (code < kLow || code > 255) return KXG_FAIL;
    const int shifted = (code - kLow + direction * kKeys[i % 15]) % kSpan;
    changed[i] = static_cast<wchar_t>(kLow + (shifted < 0 ? shifted + kSpan : shifted));
  }
  // The source itself changes, as its holders expect; then a new string of the result.
  if (FAILED(source->SetText(changed.c_str()))) return KXG_FAIL;
  return CreateKXIString(changed.c_str(), result);
}

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

}  // namespace

HRESULT ScrambleText(KXIString* source, KXIString** result) { return Transform(source, result, 1); }

HRESULT UnscrambleText(KXIString* source, KXIString** result) { return Transform(source, result, -1); }

const wchar_t* FindSourceExtension(const wchar_t* text) {
  if (!text) return nullptr;
  for (const wchar_t* at = text; *at; ++at) {
    if (at[0] != L'.' || at[1] != L's' || at[2] != L'r') continue;
    const wchar_t letter = at[3];
    if (!IsAsciiLetter(letter)) continue;
    const wchar_t after = at[4];
    if (after == 0 || iswspace(after)) return at;
  }
  return nullptr;
}
