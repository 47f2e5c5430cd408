// Case folding and trimming of wide text that every folder of the engine shares: the
// system's case rules (with ASCII folded inline, since a call into them costs more
// than most names and words take) and trimming by a set of blank characters.
#pragma once

#include <stddef.h>

#include <string>
#include <string_view>

// The lower-case form of one character (the second form for one beyond ASCII).
wchar_t gvFoldWideChar(wchar_t c);
inline wchar_t gvFoldChar(wchar_t c) {
  if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
  return gvFoldWideChar(c);
}
// Lower-cases the text in place.
void gvLowerInPlace(std::wstring& text);
// Lower-cases a terminated name in place.
void gvLowerName(wchar_t* name);
// A lower-case copy of `length` characters of `text`.
std::wstring gvLowerCopy(const wchar_t* text, size_t length);

// `text` without its leading and trailing characters of `blanks`.
std::wstring gvTrim(std::wstring_view text, std::wstring_view blanks = L" ");
// `text` without its leading and trailing white space (iswspace); the second form
// keeps the leading white space.
std::wstring gvTrimSpace(std::wstring_view text);
std::wstring gvTrimSpaceRight(std::wstring_view text);
// `text` with every occurrence of `pattern` replaced by `by`, in one pass: a replacement
// is not searched again. An empty pattern replaces nothing.
std::wstring gvReplaceAll(std::wstring_view text, std::wstring_view pattern, std::wstring_view by);
// 1 when `text` holds nothing but characters of `blanks`.
bool gvIsBlank(std::wstring_view text, std::wstring_view blanks = L" \t\r\n");
