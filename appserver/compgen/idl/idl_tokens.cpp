// The readers of attribute and operation declarations of an IDL text.
#include "idl_tokens.h"

#include <cwchar>
#include <cwctype>

#include "kxcommon/kc_pool.h"
#include "kxframework/kxg_heap.h"

namespace {

bool Space(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f' || c == L'\v'; }

// A new text of [from, to), null when memory runs out.
wchar_t* Copy(const wchar_t* from, const wchar_t* to) {
  const size_t length = static_cast<size_t>(to - from);
  auto* text = static_cast<wchar_t*>(KcNew((length + 1) * sizeof(wchar_t)));
  if (text) wmemcpy(text, from, length);
  return text;
}

// Skips white space from `at`, not past `end` (nor past a terminator).
const wchar_t* SkipSpace(const wchar_t* at, const wchar_t* end) {
  while (at < end && *at && Space(*at)) ++at;
  return at;
}

// The word from `at` up to white space (or `stop`), not past `end`; `out` receives a copy
// when the word is not empty. The position after the word.
const wchar_t* Word(const wchar_t* at, const wchar_t* end, wchar_t stop, wchar_t** out) {
  const wchar_t* from = at;
  while (at < end && *at && !Space(*at) && *at != stop) ++at;
  if (at > from && out)
    if (wchar_t* text = Copy(from, at)) *out = text;
  return at;
}

}  // namespace

HRESULT KXOCGParseTypeAndName(const wchar_t* start, const wchar_t* end, wchar_t** name, wchar_t** type) {
  if (!start || !end || end < start) return KXG_FAIL;
  const wchar_t* at = SkipSpace(start, end);
  at = Word(at, end, 0, type);
  at = SkipSpace(at, end);
  Word(at, end, L';', name);
  return S_OK;
}

HRESULT KXOCGParseArgument(const wchar_t* start, const wchar_t* end, wchar_t** mode, wchar_t** name, wchar_t** type) {
  if (!start || !end || end < start) return KXG_FAIL;
  const wchar_t* at = SkipSpace(start, end);
  at = Word(at, end, 0, mode);
  return KXOCGParseTypeAndName(at, end, name, type);
}

HRESULT KXOCGParseOperation(const wchar_t* limit, const wchar_t* open, const wchar_t* declarationEnd,
                            wchar_t** returnType, wchar_t** name, int32_t* argumentCount, wchar_t*** modes,
                            wchar_t*** names, wchar_t*** types) {
  if (!limit || !open || !declarationEnd || open < limit || declarationEnd <= open || !argumentCount || !modes ||
      !names || !types)
    return KXG_FAIL;
  // The ")" of the "(": it must come before the declaration's end.
  const wchar_t* close = open + 1;
  while (close < declarationEnd && *close && *close != L')') ++close;
  if (close >= declarationEnd || *close != L')') return KXG_FAIL;

  // Backwards from the "(": the name, then the return type.
  const wchar_t* at = open;
  while (at > limit && Space(at[-1])) --at;
  const wchar_t* nameEnd = at;
  while (at > limit && !Space(at[-1])) --at;
  if (at < nameEnd && name)
    if (wchar_t* text = Copy(at, nameEnd)) *name = text;
  while (at > limit && Space(at[-1])) --at;
  const wchar_t* typeEnd = at;
  while (at > limit && !Space(at[-1])) --at;
  if (at < typeEnd && returnType)
    if (wchar_t* text = Copy(at, typeEnd)) *returnType = text;

  int32_t count = 0;
  if (SkipSpace(open + 1, close) < close) {
    count = 1;
    for (const wchar_t* p = open + 1; p < close; ++p)
      if (*p == L',') ++count;
  }
  *argumentCount = count;
  if (count == 0) return S_OK;
  auto** m = static_cast<wchar_t**>(KcNew(count * sizeof(wchar_t*)));
  auto** n = static_cast<wchar_t**>(KcNew(count * sizeof(wchar_t*)));
  auto** t = static_cast<wchar_t**>(KcNew(count * sizeof(wchar_t*)));
  if (!m || !n || !t) {
    KcDelete(m);
    KcDelete(n);
    KcDelete(t);
    *argumentCount = 0;
    return KXG_FAIL;
  }
  *modes = m;
  *names = n;
  *types = t;
  HRESULT result = S_OK;
  const wchar_t* from = open + 1;
  for (int32_t i = 0; i < count; ++i) {
    const wchar_t* to = from;
    while (to < close && *to != L',') ++to;
    result = KXOCGParseArgument(from, to, &m[i], &n[i], &t[i]);
    from = to + 1;
  }
  return result;
}
