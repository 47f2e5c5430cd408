// The reader of a settings section's attributes in the engine's source form.
#include "sourcewriter/kept_sections.h"

#include <cwctype>

namespace {

bool Blank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Reads the attributes from `at` up to the closing parenthesis of their group (or the end);
// `at` is left after that parenthesis.
std::vector<GvKeptAttribute> ReadGroup(const std::wstring& text, size_t& at) {
  // Calls itself for nested groups. All levels share the one position, so the caller goes on right
  // after the inner group's closing parenthesis.
  std::vector<GvKeptAttribute> out;
  const size_t size = text.size();
  while (at < size) {
    while (at < size && Blank(text[at])) ++at;
    if (at >= size) break;
    // The parenthesis is consumed here; otherwise the outer level would take it for its own end.
    if (text[at] == L')') {
      ++at;
      break;
    }
    GvKeptAttribute attribute;
    while (at < size && !Blank(text[at]) && text[at] != L'=' && text[at] != L'(' && text[at] != L')')
      attribute.name += static_cast<wchar_t>(towlower(text[at++]));
    while (at < size && Blank(text[at])) ++at;
    if (at < size && text[at] == L'=') {
      ++at;
      while (at < size && Blank(text[at])) ++at;
    }
    if (at < size && text[at] == L'"') {
      attribute.quoted = true;
      std::wstring value;
      for (++at; at < size && text[at] != L'"'; ++at) {
        wchar_t c = text[at];
        if (c == L'~' && at + 1 < size) {
          const wchar_t n = text[++at];
          // Only r, n and t have a special meaning after a tilde. Any other character stands for
          // itself, which covers ~" and ~~.
          c = n == L'r' ? L'\r' : n == L'n' ? L'\n' : n == L't' ? L'\t' : n;
        }
        value += c;
      }
      if (at < size) ++at;
      // The split comes after decoding, so "~t" and a real TAB both count. "1~ta > 0" gives the
      // value 1 and the expression a > 0; later TABs stay in the expression.
      const size_t tab = value.find(L'\t');
      if (tab != std::wstring::npos) {
        attribute.hasExpression = true;
        attribute.expression = value.substr(tab + 1);
        value.resize(tab);
      }
      attribute.value = value;
    } else if (at < size && text[at] == L'(') {
      ++at;
      attribute.group = ReadGroup(text, at);
    } else {
      while (at < size && !Blank(text[at]) && text[at] != L')') attribute.value += text[at++];
    }
    if (attribute.name.empty() && attribute.value.empty() && attribute.group.empty()) {
      ++at;  // a stray character: read on past it
      continue;
    }
    out.push_back(std::move(attribute));
  }
  return out;
}

}  // namespace

std::vector<GvKeptAttribute> pgvReadKeptSection(const std::wstring& section) {
  const size_t open = section.find(L'(');
  // Text without an opening parenthesis, an empty section included, gives an empty list.
  if (open == std::wstring::npos) return {};
  size_t at = open + 1;
  return ReadGroup(section, at);
}

// Names were folded to lower case when read, so `name` must be lower case to match. The first of
// several equal names wins. The pointer refers into the vector and is good only while that is
// alive and unchanged.
const GvKeptAttribute* pgvFindKeptAttribute(const std::vector<GvKeptAttribute>& attributes, const wchar_t* name) {
  for (const GvKeptAttribute& attribute : attributes)
    if (attribute.name == name) return &attribute;
  return nullptr;
}
