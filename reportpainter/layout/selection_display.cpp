// A control's text as the frame's edit pane shows it.
#include "layout/selection_display.h"

#include <cwchar>

// Copies the text character by character, writing control characters and tildes as escapes. The
// length is tested before each character, so a tab met at 255 characters gives 257; null gives an
// empty text.
std::wstring pgvEscapePaneText(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* c = text; c && *c && out.size() < 256; ++c) {
    switch (*c) {
      case L'\t':
        out += L"~t";
        break;
      case L'\n':
        out += L"~n";
        break;
      case L'\v':
        out += L"~v";
        break;
      case L'\f':
        out += L"~f";
        break;
      case L'\r':
        out += L"~r";
        break;
      case L'~':
        out += L"~~";
        break;
      default:
        out += *c;
        break;
    }
  }
  return out;
}
