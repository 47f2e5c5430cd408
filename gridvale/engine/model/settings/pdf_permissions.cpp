// The restriction keywords and the password characters of the PDF settings.
#include <stdint.h>
#include <wchar.h>

#include <string>

#include "model/settings/template_lists.h"

namespace {

struct Permission {
  const wchar_t* keyword;
  int32_t flag;
};

// Each flag is a separate bit, so adding different keywords gives their combined mask. Keywords
// must be spelled in lower case here, because the input is lowered before an exact comparison.
constexpr Permission kPermissions[] = {
    {L"noprint!", 1},  {L"nohiresprint!", 2}, {L"nomodify!", 4},       {L"noassemble!", 8},      {L"noannots!", 16},
    {L"noforms!", 32}, {L"nocopy!", 64},      {L"noaccessible!", 128}, {L"plainmetadata!", 256},
};

int32_t permissionFlag(const std::wstring& piece) {
  for (const Permission& permission : kPermissions)
    if (piece == permission.keyword) return permission.flag;
  // No flag is negative, so -1 can mark an unknown or empty piece.
  return -1;
}

}  // namespace

// Splits at commas, trims spaces and adds the flags: " NoPrint!, nocopy!" gives 1 + 64 = 65. One
// bad piece fails the whole text, and so does a trailing comma, which leaves an empty last piece.
int GVPdfPermissionTable::ParseRestrictions(const wchar_t* text, int32_t* mask) const {
  int64_t sum = 0;
  bool good = text && text[0];
  if (good) {
    std::wstring lowered(text);
    for (wchar_t& c : lowered)
      if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
    size_t start = 0;
    for (;;) {
      const size_t comma = lowered.find(L',', start);
      const size_t end = comma == std::wstring::npos ? lowered.size() : comma;
      size_t first = start, last = end;
      while (first < last && lowered[first] == L' ') ++first;
      while (last > first && lowered[last - 1] == L' ') --last;
      const int32_t flag = permissionFlag(lowered.substr(first, last - first));
      if (flag < 0) {
        good = false;
        break;
      }
      // Summed in 64 bits so that the limit can be tested before the value is narrowed to the
      // mask.
      sum += flag;
      if (sum > INT32_MAX) {  // a keyword repeated beyond any mask
        good = false;
        break;
      }
      if (comma == std::wstring::npos) break;
      start = comma + 1;
    }
  }
  if (mask) *mask = good ? static_cast<int32_t>(sum) : -1;
  return good ? 0 : -1;
}

// Null or empty text gives -1, not a mask of 0.
int32_t GVPdfPermissionTable::Evaluate(const wchar_t* text) const {
  int32_t mask = -1;
  return ParseRestrictions(text, &mask) == 0 ? mask : -1;
}

const GVPdfPermissionTable* gvPdfPermissionTable() {
  // Made once, safely even when first asked from two threads.
  static const GVPdfPermissionTable table;
  return &table;
}

// Accepts printable ASCII only, space through tilde; an empty text passes, null does not.
int GVPdfPasswordCharset::IsValid(const wchar_t* text) const {
  if (!text) return 0;
  for (const wchar_t* p = text; *p; ++p)
    if (*p < 0x20 || *p > 0x7E) return 0;
  return 1;
}

const GVPdfPasswordCharset* gvPdfPasswordCharset() {
  static const GVPdfPasswordCharset charset;
  return &charset;
}
