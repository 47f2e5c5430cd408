// The plain utilities over exported source text: size and copy, find, replace a name,
// strip comments, the ancestor of a class and the section of the source in which a text
// occurs. Texts handed out are allocated with GlobalAlloc and freed with GlobalFree
// (CP_UnloadObject), as the texts of CP_LoadObject are.
#include <windows.h>

#include <cwctype>
#include <string>
#include <string_view>

#include "cp_internal.h"

namespace {

// The current type name of the section parser, kept between calls.
wchar_t g_typeName[256] = L"";

// Word characters of the comment stripper: digits, letters, "#", "$", "%", "-" and "_";
// characters above 255 are none.
bool IsStripWordChar(wchar_t c) {
  static bool table[256];
  static bool filled = false;
  if (!filled) {
    for (int i = 0; i < 256; ++i)
      table[i] = (i >= '0' && i <= '9') || (i >= 'A' && i <= 'Z') || (i >= 'a' && i <= 'z') || i == '#' || i == '$' ||
                 i == '%' || i == '-' || i == '_';
    filled = true;
  }
  return c < 256 && table[c];
}

// Word characters of the subroutine and function test: no "-".
bool IsDeclWordChar(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'#' || c == L'$' ||
         c == L'%' || c == L'_';
}

void LowerInPlace(wchar_t* text) {
  for (; *text; ++text) *text = static_cast<wchar_t>(towlower(*text));
}

void CopyCut(wchar_t* out, std::wstring_view text, size_t capacity) {
  const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  text.copy(out, n);
  out[n] = L'\0';
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Word `index` (0 first) of the unit, words separated by blanks and tabs.
std::wstring_view Word(std::wstring_view unit, int index) {
  size_t at = 0;
  for (int i = 0;; ++i) {
    at = unit.find_first_not_of(L" \t", at);
    if (at == std::wstring_view::npos) return {};
    const size_t end = std::min(unit.find_first_of(L" \t", at), unit.size());
    if (i == index) return unit.substr(at, end - at);
    at = end;
  }
}

std::wstring_view UpTo(std::wstring_view text, wchar_t stop) { return text.substr(0, text.find(stop)); }

// "word" occurs in the unit at the start of a word.
bool HasWordStart(std::wstring_view unit, std::wstring_view word) {
  for (size_t at = unit.find(word); at != std::wstring_view::npos; at = unit.find(word, at + 1))
    if (at == 0 || !IsDeclWordChar(unit[at - 1])) return true;
  return false;
}

}  // namespace

namespace kxdv {

wchar_t* CpAllocText(size_t characters) {
  return static_cast<wchar_t*>(GlobalAlloc(GPTR, (characters + 1) * sizeof(wchar_t)));
}

void CpFreeText(const wchar_t* text) {
  if (text) GlobalFree(const_cast<wchar_t*>(text));
}

wchar_t* CpAllocFailed() {
  CP_DisplayMessage(L"GlobalAllocPtr Failed, Serious Error", L"System Error");
  return nullptr;
}

}  // namespace kxdv

KXDVAPI int CP_GetSourceSize(const wchar_t* text) { return text ? static_cast<int>(wcslen(text)) : 0; }

KXDVAPI void CP_GetSource(const wchar_t* text, wchar_t* buffer) {
  if (!buffer) return;
  CopyCut(buffer, text ? std::wstring_view(text) : std::wstring_view(), 64000);
}

KXDVAPI int CP_FindGeneric(wchar_t* text, int start, const wchar_t* pattern, int, int caseSensitive) {
  if (!text || !pattern || start < 0) return -1;
  if (caseSensitive == 0) LowerInPlace(text);
  const std::wstring_view view(text);
  if (static_cast<size_t>(start) > view.size()) return -1;
  const size_t at = view.find(pattern, static_cast<size_t>(start));
  return at == std::wstring_view::npos ? -1 : static_cast<int>(at);
}

KXDVAPI wchar_t* CP_ReplaceName(wchar_t* text, int position, int oldLength, const wchar_t* name) {
  if (!text || !name || position < 0 || oldLength < 0) return nullptr;
  const size_t length = wcslen(text);
  if (static_cast<size_t>(position) > length || static_cast<size_t>(oldLength) > length - position) return nullptr;
  const size_t nameLength = wcslen(name);
  wchar_t* out = kxdv::CpAllocText(length - oldLength + nameLength);
  if (!out) return kxdv::CpAllocFailed();
  wmemcpy(out, text, position);
  wmemcpy(out + position, name, nameLength);
  wmemcpy(out + position + nameLength, text + position + oldLength, length - position - oldLength);
  kxdv::CpFreeText(text);
  return out;
}

KXDVAPI wchar_t* CP_StripComments(wchar_t* text) {
  if (!text) return nullptr;
  const size_t length = wcslen(text);
  wchar_t* out = kxdv::CpAllocText(length);
  if (!out) return kxdv::CpAllocFailed();
  size_t o = 0;
  for (size_t i = 0; i < length;) {
    const wchar_t c = text[i];
    if (c == L'\'' || c == L'"') {
      out[o++] = c;
      ++i;
      while (i < length) {
        if (text[i] == L'~') {
          out[o++] = text[i++];
          if (i < length) out[o++] = text[i++];
        } else if (text[i] == c) {
          out[o++] = text[i++];
          break;
        } else {
          ++i;
        }
      }
    } else if (c == L'/' && i + 1 < length && text[i + 1] == L'/') {
      while (i < length && text[i] != L'\n') ++i;
    } else if (c == L'/' && i + 1 < length && text[i + 1] == L'*') {
      i += 2;
      while (i < length && !(text[i] == L'*' && i + 1 < length && text[i + 1] == L'/')) ++i;
      i = i < length ? i + 2 : length;
      while (i < length && text[i] != L'\n' && !IsStripWordChar(text[i])) ++i;
    } else {
      out[o++] = c;
      ++i;
    }
  }
  out[o] = L'\0';
  kxdv::CpFreeText(text);
  return out;
}

KXDVAPI int CP_GetClassName(const wchar_t* text, const wchar_t* className, wchar_t* ancestor, int) {
  if (ancestor) ancestor[0] = L'\0';
  if (!text || !className || !ancestor) return 0;
  const std::wstring_view view(text);
  const std::wstring pattern = std::wstring(L"global type ") + className + L" from ";
  size_t at = view.find(pattern);
  if (at == std::wstring_view::npos) return 0;
  // The first occurrence stands in the forward declarations.
  const size_t second = view.find(pattern, at + 1);
  if (second != std::wstring_view::npos) at = second;
  if (at < 1) return 0;
  const std::wstring_view taken = view.substr(at + pattern.size(), 255);
  const size_t feed = taken.find(L'\n');
  std::wstring_view name = taken.substr(0, feed);
  if (feed != std::wstring_view::npos && !name.empty() && name.back() == L'\r') name.remove_suffix(1);
  CopyCut(ancestor, name, 256);
  const size_t end = view.find(L"end type", at);
  if (end != std::wstring_view::npos && end > at) return static_cast<int>(2 * (end - at) + 1);
  return feed == std::wstring_view::npos ? 0 : static_cast<int>(feed);
}

KXDVAPI int CP_GetSourceContext(wchar_t* text, int resume, int start, const wchar_t* pattern, wchar_t* line,
                                wchar_t* section, int length, int caseSensitive, int mode) {
  if (!text || !pattern || !line || !section) return -1;
  if (caseSensitive == 0) LowerInPlace(text);
  const std::wstring_view view(text);
  const bool words = mode == 1;
  const wchar_t separator = words ? L' ' : L'\n';
  const size_t limit = length < 0 ? 0 : std::min(static_cast<size_t>(length), view.size());
  int state = resume;
  size_t at = start == -1 ? 1 : (start < 0 ? 0 : static_cast<size_t>(start));
  while (at < limit) {
    const size_t stop = view.find(separator, at);
    if (stop == std::wstring_view::npos) return -1;  // a last unit without its separator
    const size_t next = stop + 1;
    std::wstring_view unit = view.substr(at, stop - at);
    at = next;
    if (!words && !unit.empty() && unit.back() == L'\r') unit.remove_suffix(1);
    if (unit.empty() || unit.size() > 255) continue;
    if (state != 1) CopyCut(section, words ? L"Gridvale Attributes" : L"Forward Declarations", 256);
    if (StartsWith(unit, L"end forward")) {
      CopyCut(section, L"Object Type Definition", 256);
      continue;
    }
    if (StartsWith(unit, L"type variables")) {
      CopyCut(section, L"Instance Variables", 256);
      continue;
    }
    if (StartsWith(unit, L"shared variables")) {
      CopyCut(section, L"Shared Variables", 256);
      continue;
    }
    if (StartsWith(unit, L"forward prototypes")) {
      CopyCut(section, L"Function Prototypes", 256);
      continue;
    }
    if (StartsWith(unit, L"event type")) continue;
    std::wstring_view searched = unit;
    if (StartsWith(unit, L"event ")) {
      if (unit.find(L"kxm_") != std::wstring_view::npos) continue;
      if (unit.find(L';') != std::wstring_view::npos)
        CopyCut(section, std::wstring(UpTo(unit.substr(6), L';')) + L" event for " + g_typeName, 256);
    } else if (StartsWith(unit, L"global type")) {
      CopyCut(g_typeName, Word(unit, 2), 256);
      CopyCut(section, L"Object Type Definition", 256);
      continue;
    } else if (StartsWith(unit, L"type ")) {
      const std::wstring_view name = Word(unit, 1);
      CopyCut(section, std::wstring(L"Type Definition for ") + std::wstring(name), 256);
      if (unit.find(L"variables") == std::wstring_view::npos) CopyCut(g_typeName, name, 256);
      continue;
    } else if (StartsWith(unit, L"on ")) {
      const std::wstring_view rest = unit.substr(3);
      if (unit.find(L".create") != std::wstring_view::npos) {
        CopyCut(section, std::wstring(L"Create for ") + std::wstring(UpTo(rest, L'.')), 256);
        continue;
      }
      if (unit.find(L".destroy") != std::wstring_view::npos) {
        CopyCut(section, std::wstring(L"Destroy for ") + std::wstring(UpTo(rest, L'.')), 256);
        continue;
      }
      CopyCut(section, std::wstring(UpTo(rest, L';')) + L" event for " + g_typeName, 256);
      searched = Word(unit, 0);
    } else if (StartsWith(unit, L"public") || StartsWith(unit, L"private") || StartsWith(unit, L"protected")) {
      if (HasWordStart(unit, L"subroutine"))
        CopyCut(section, std::wstring(UpTo(Word(unit, 2), L'(')) + L" subroutine", 256);
      else if (HasWordStart(unit, L"function"))
        CopyCut(section, std::wstring(UpTo(Word(unit, 3), L'(')) + L" function", 256);
    }
    CopyCut(line, unit, 256);
    if (searched.find(pattern) != std::wstring_view::npos) return static_cast<int>(next);
    state = 1;
  }
  return -1;
}
