// The dotted paths by which Describe and Modify reach the report's sub-objects.
#pragma once

#include <wchar.h>
#include <wctype.h>

#include <string>

#include "model/bands.h"
#include "model/gridvale.h"
#include "expr/section_readers.h"
#include "expr/syntax_context.h"
#include "model/syntax_sections.h"

// _wcsicmp(text, word) == 0, ASCII letters folded inline (every request of a report's
// path compares its head with several names, and the run-time's comparison takes a locale
// lookup a call); a text or word with any other character is compared by _wcsicmp itself.
inline bool gvSameWord(const wchar_t* text, const wchar_t* word) {
  for (size_t i = 0;; ++i) {
    wchar_t a = text[i], b = word[i];
    if (a >= 0x80 || b >= 0x80) return _wcsicmp(text, word) == 0;
    if (a >= L'A' && a <= L'Z') a = static_cast<wchar_t>(a + 32);
    if (b >= L'A' && b <= L'Z') b = static_cast<wchar_t>(b + 32);
    if (a != b) return false;
    if (!a) return true;
  }
}

// 1 when a path's head is `name`, compared without regard to case.
inline bool gvPathHeadIs(const std::wstring& head, const wchar_t* name) { return gvSameWord(head.c_str(), name); }

// Longest attribute after "header.N." or "trailer.N.".
constexpr size_t kGVMaxGroupPath = 40;

// header.N.attribute / trailer.N.attribute: group N (from 1), with the attribute it
// is given in `attribute` ("header.attribute" or "trailer.attribute"); null when the
// path names no group. `digitsOnly` refuses a number followed by anything but the dot.
inline GVGroup* gvGroupOfPath(GVGridvale* report, const wchar_t* path, bool digitsOnly, std::wstring* attribute) {
  const bool header = _wcsnicmp(path, L"header.", 7) == 0;
  const wchar_t* number = path + (header ? 7 : 8);
  if (wcslen(number) > kGVMaxGroupPath) return nullptr;
  const wchar_t* dot = wcschr(number, L'.');
  if (!dot || !dot[1]) return nullptr;
  if (digitsOnly)
    for (const wchar_t* p = number; p < dot; ++p)
      if (!iswdigit(*p)) return nullptr;
  const int level = _wtoi(number);
  GVGroup* group = report->FirstGroup();
  for (int n = 1; group && n < level; ++n) group = group->next;
  if (level < 1 || !group) return nullptr;
  *attribute = header ? L"header." : L"trailer.";
  *attribute += dot + 1;
  return group;
}

// Cuts `attribute` at its first dot (`dot`) into the head and what follows; the
// export and import settings take two words as their head (export.xml.rest). True
// when the head names one of the report's sections.
inline bool gvSplitSectionPath(const wchar_t* attribute, const wchar_t* dot, std::wstring* head, const wchar_t** rest) {
  head->assign(attribute, static_cast<size_t>(dot - attribute));
  *rest = dot + 1;
  if (_wcsicmp(head->c_str(), L"export") == 0 || _wcsicmp(head->c_str(), L"import") == 0) {
    if (const wchar_t* second = wcschr(*rest, L'.')) {
      head->assign(attribute, static_cast<size_t>(second - attribute));
      *rest = second + 1;
    }
  }
  return gvLookupKeyword(head->c_str(), gvSectionKeywords, GV_SECTION_COUNT) >= 0;
}
