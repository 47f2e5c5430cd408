// A graphic select given the retrieval arguments of its host's parameter text.
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "kxcommon/kc_pool.h"
#include "kxsqlpainter/kxsqlpainter.h"

namespace {

bool KnownType(std::wstring type) {
  for (wchar_t& c : type) c = static_cast<wchar_t>(towlower(c));
  if (type.size() > 4 && type.compare(type.size() - 4, 4, L"list") == 0) type.resize(type.size() - 4);
  for (const wchar_t* known : {L"number", L"string", L"datetime", L"date", L"time", L"decimal"})
    if (type == known) return true;
  return false;
}

bool Identifier(const std::wstring& name) {
  if (name.empty() || name.size() > 127) return false;
  for (wchar_t c : name)
    if (!(iswalnum(c) || c == L'_')) return false;
  return true;
}

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return std::wstring();
  return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

// Whether the text has an ARG group of the name (outside quoted texts, any case).
bool HasArgument(const std::wstring& text, const std::wstring& name) {
  const std::wstring group = L"ARG(NAME=\"" + name + L"\"";
  for (size_t i = 0; i + group.size() <= text.size(); ++i)
    if (_wcsnicmp(text.c_str() + i, group.c_str(), group.size()) == 0) return true;
  return false;
}

// The position of the bracket that closes the graphic select's first "(" (brackets in quoted
// texts, "~" escaping their next character, left out), or npos.
size_t ClosingBracket(const std::wstring& text) {
  size_t at = 8;
  while (at < text.size() && iswspace(text[at])) ++at;
  if (at >= text.size() || text[at] != L'(') return std::wstring::npos;
  int depth = 0;
  bool quoted = false;
  for (; at < text.size(); ++at) {
    const wchar_t c = text[at];
    if (quoted) {
      if (c == L'~') ++at;
      else if (c == L'"') quoted = false;
    } else if (c == L'"') {
      quoted = true;
    } else if (c == L'(') {
      ++depth;
    } else if (c == L')' && --depth == 0) {
      return at;
    }
  }
  return std::wstring::npos;
}

}  // namespace

SQAPI wchar_t* WINAPI SqRewriteSelect(const wchar_t* parameters, void* ide, const wchar_t* text) {
  (void)ide;
  if (!parameters || !text || _wcsnicmp(text, L"KXSELECT", 8) != 0) return nullptr;
  try {
    std::wstring select = text;
    // The groups go before the bracket that closes the select, which ends the text.
    const size_t last = select.find_last_not_of(L" \t\r\n");
    if (last == std::wstring::npos || ClosingBracket(select) != last) return nullptr;
    std::wstring groups;
    const std::wstring list = parameters;
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find_first_of(L";\r\n", start);
      if (end == std::wstring::npos) end = list.size();
      const std::wstring item = list.substr(start, end - start);
      start = end + 1;
      const size_t equals = item.find(L'=');
      if (equals == std::wstring::npos) continue;
      const std::wstring name = Trimmed(item.substr(0, equals)), type = Trimmed(item.substr(equals + 1));
      if (!Identifier(name) || !KnownType(type) || HasArgument(select + groups, name)) continue;
      groups += L" ARG(NAME=\"" + name + L"\" TYPE=" + type + L")";
    }
    if (groups.empty()) return nullptr;
    select.insert(last, groups);
    auto* out = static_cast<wchar_t*>(KcNew((select.size() + 1) * sizeof(wchar_t)));
    if (!out) return nullptr;
    wmemcpy(out, select.c_str(), select.size() + 1);
    return out;
  } catch (...) {
    return nullptr;
  }
}
