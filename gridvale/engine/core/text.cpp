/*
 * Folds the case of wide text, trims it and replaces parts of it. ASCII is folded by arithmetic on
 * the character, and text with anything beyond it goes to the Windows case mapping. The trimmers
 * first find the bounds in the view and then copy just what remains, so the caller's text is left
 * as it was.
 */
#include "core/text.h"

#include <windows.h>

#include <wctype.h>

namespace {

bool isAscii(const wchar_t* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (text[i] >= 0x80) return false;
  return true;
}

void lowerAscii(wchar_t* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (text[i] >= L'A' && text[i] <= L'Z') text[i] = static_cast<wchar_t>(text[i] + 32);
}

}  // namespace

wchar_t gvFoldWideChar(wchar_t c) {
  // CharLowerW takes a pointer whose high part is zero as a single character and returns the
  // folded one the same way, so these casts carry a value and not an address.
  return static_cast<wchar_t>(
      reinterpret_cast<uintptr_t>(CharLowerW(reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(c)))));
}

// An ASCII text (every describe and modify request) is lowered inline: the system's case
// mapping costs a locale lookup a call.
void gvLowerInPlace(std::wstring& text) {
  if (text.empty()) return;
  if (isAscii(text.data(), text.size())) lowerAscii(text.data(), text.size());
  else CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
}

void gvLowerName(wchar_t* name) {
  // One pass lowering ASCII letters inline; a letter outside ASCII hands the whole name
  // (its lowered start unchanged by it) to the system's case mapping.
  for (wchar_t* c = name; *c; ++c) {
    if (*c >= 0x80) {
      CharLowerW(name);
      return;
    }
    if (*c >= L'A' && *c <= L'Z') *c = static_cast<wchar_t>(*c + 32);
  }
}

std::wstring gvLowerCopy(const wchar_t* text, size_t length) {
  std::wstring out(text, length);
  gvLowerInPlace(out);
  return out;
}

std::wstring gvTrim(std::wstring_view text, std::wstring_view blanks) {
  const size_t first = text.find_first_not_of(blanks);
  // Empty or all-blank text ends here; substr would throw for a start of npos.
  if (first == std::wstring_view::npos) return std::wstring();
  return std::wstring(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::wstring gvTrimSpace(std::wstring_view text) {
  // The second loop stops at begin, so text of white space alone ends with both equal and gives an
  // empty string.
  size_t begin = 0, end = text.size();
  while (begin < end && iswspace(text[begin])) ++begin;
  while (end > begin && iswspace(text[end - 1])) --end;
  return std::wstring(text.substr(begin, end - begin));
}

std::wstring gvTrimSpaceRight(std::wstring_view text) {
  size_t end = text.size();
  while (end > 0 && iswspace(text[end - 1])) --end;
  return std::wstring(text.substr(0, end));
}

bool gvIsBlank(std::wstring_view text, std::wstring_view blanks) {
  return text.find_first_not_of(blanks) == std::wstring_view::npos;
}

std::wstring gvReplaceAll(std::wstring_view text, std::wstring_view pattern, std::wstring_view by) {
  // An empty pattern is found at every position and would never move from forward, so the loop
  // would not end.
  if (pattern.empty()) return std::wstring(text);
  std::wstring out;
  out.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find(pattern); at != std::wstring_view::npos; at = text.find(pattern, from)) {
    out.append(text, from, at - from);
    out.append(by);
    // The search resumes behind the match in the source text: "aaa" with "aa" replaced by "b"
    // gives "ba".
    from = at + pattern.size();
  }
  out.append(text.substr(from));
  return out;
}
