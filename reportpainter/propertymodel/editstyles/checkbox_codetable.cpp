// The check box column's code table, read into its items and composed from them.
#include "propertymodel/editstyles/checkbox_codetable.h"

namespace gvprop {

namespace {

std::wstring Capped(const std::wstring& part) { return part.substr(0, kCheckboxItemMax); }

// "/" doubled.
std::wstring Escaped(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() + 4);
  for (wchar_t c : text) {
    out += c;
    if (c == L'/') out += L'/';
  }
  return out;
}

// The display text as a row writes it: a leading "/" gets a blank in front.
std::wstring EscapedText(const std::wstring& text) {
  return (!text.empty() && text[0] == L'/' ? L" " : L"") + Escaped(text);
}

}  // namespace

GvCheckboxValues ParseCheckboxCodeTable(const wchar_t* table) {
  GvCheckboxValues values;
  if (!table || !*table) return values;
  const wchar_t* p = table;
  if (*p == L'/') ++p;
  int state = 1;
  std::wstring part;
  // Whether the part holds anything read since it last ended (a doubled slash included).
  bool pending = false;
  auto endValue = [&]() {
    if (state == 1) values.on = Capped(part);
    else if (state == 2) values.off = Capped(part);
    else if (state == 3) values.other = Capped(part);
    ++state;
    part.clear();
    pending = false;
    return state <= 3;
  };
  while (*p) {
    const wchar_t c = *p;
    if (c == L'/' && p[1] == L'/') {
      part += L'/';
      pending = true;
      p += 2;
      continue;
    }
    if (c == L'\t') {
      if (state == 1) values.text = Capped(part);
      part.clear();
      pending = false;
      ++p;
      continue;
    }
    if (c == L'/') {
      // A single slash, or the last character: the part is a data value.
      ++p;
      if (!endValue()) return values;
      continue;
    }
    part += c;
    pending = true;
    ++p;
    if (!*p && !endValue()) return values;
  }
  // A value that ends in a doubled slash at the very end is a value too.
  if (pending) endValue();
  return values;
}

std::wstring ComposeCheckboxCodeTable(GvCheckboxValues& values, bool threeStates) {
  const std::wstring text = EscapedText(values.text);
  for (std::wstring* value : {&values.on, &values.off})
    if (value->empty()) *value = L"0";
  std::wstring table = text + L"\t" + Escaped(values.on) + L"/" + text + L"\t" + Escaped(values.off);
  if (threeStates) {
    if (values.other.empty()) values.other = L"0";
    table += L"/" + text + L"\t" + Escaped(values.other);
  }
  return table;
}

bool CheckboxValuesClash(const GvCheckboxValues& values, bool threeStates) {
  if (values.on == values.off) return true;
  return threeStates && (values.on == values.other || values.off == values.other);
}

}  // namespace gvprop
