#include "layout/help.h"

#include <windows.h>

#include <wchar.h>

#include <string>

#include "core/instance.h"

namespace {

constexpr UINT kHelpDisplayTopic = 0;    // HH_DISPLAY_TOPIC
constexpr UINT kHelpKeywordLookup = 13;  // HH_KEYWORD_LOOKUP
constexpr UINT kHelpContext = 15;        // HH_HELP_CONTEXT
constexpr size_t kContextChars = 256;

// The keyword request of HTML Help (its HH_AKLINK).
struct HelpKeywords {
  int size;
  BOOL reserved;
  const wchar_t* keywords;
  const wchar_t* url;
  const wchar_t* messageText;
  const wchar_t* messageTitle;
  const wchar_t* window;
  BOOL indexOnFail;
};
static_assert(sizeof(HelpKeywords) == 32, "the keyword request is 32 bytes");

typedef HWND(WINAPI* HtmlHelpFunction)(HWND, const wchar_t*, UINT, DWORD_PTR);

bool endsWith(const std::wstring& text, const wchar_t* ending) {
  const size_t length = wcslen(ending);
  return text.size() >= length && _wcsicmp(text.c_str() + text.size() - length, ending) == 0;
}

// HTML Help's entry, from hhctrl.ocx of the system directory only: a module of that
// name elsewhere on the search path is never loaded. Kept loaded once found.
HtmlHelpFunction htmlHelp() {
  static HtmlHelpFunction function = []() -> HtmlHelpFunction {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder) + L"\\hhctrl.ocx";
    HMODULE module = GetModuleHandleW(path.c_str());
    if (!module) module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) return nullptr;
    return reinterpret_cast<HtmlHelpFunction>(reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpW")));
  }();
  return function;
}

// A context text as a number: at most 256 characters read, 0 without a text.
ULONG contextNumber(const wchar_t* context) {
  if (!context) return 0;
  return static_cast<ULONG>(_wtol(std::wstring(context).substr(0, kContextChars).c_str()));
}

HWND ownerOf(const GVInstance* instance) {
  HWND window = instance->window && IsWindow(instance->window) ? instance->window : nullptr;
  return window ? GetAncestor(window, GA_ROOT) : nullptr;
}

}  // namespace

int gvShowHelp(GVInstance* instance, const wchar_t* context) {
  if (!instance || !instance->helpFile || !instance->helpFile[0]) return 0;
  if (!context) context = instance->helpContext;
  const std::wstring whole = instance->helpFile;
  const std::wstring file = whole.substr(0, whole.find(L'>'));
  HWND owner = ownerOf(instance);
  const bool html = (file.size() > 3 && (endsWith(file, L".chm") || endsWith(file, L".htm"))) ||
                    (file.size() >= 5 && endsWith(file, L".html"));
  if (!html) {
    switch (instance->helpKind) {
      case 1:
        return WinHelpW(owner, whole.c_str(), HELP_CONTEXT, contextNumber(context));
      case 2:
        return WinHelpW(owner, whole.c_str(), HELP_KEY, reinterpret_cast<ULONG_PTR>(context ? context : L""));
      default:
        return WinHelpW(owner, whole.c_str(), HELP_CONTENTS, 0);
    }
  }
  HtmlHelpFunction function = htmlHelp();
  if (!function) return 0;
  switch (instance->helpKind) {
    case 1:
      function(owner, whole.c_str(), kHelpContext, contextNumber(context));
      break;
    case 2: {
      HelpKeywords request = {sizeof(HelpKeywords), FALSE, context, nullptr, nullptr, nullptr, nullptr, TRUE};
      function(owner, whole.c_str(), kHelpKeywordLookup, reinterpret_cast<DWORD_PTR>(&request));
      break;
    }
    default:
      function(owner, whole.c_str(), kHelpDisplayTopic, 0);
      break;
  }
  return 1;
}
