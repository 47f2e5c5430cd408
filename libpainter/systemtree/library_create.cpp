// The new-library dialog (library_create.h).
#include "library_create.h"

#include <windows.h>

#include <string>

#include "gitsvn/front_end.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"

namespace {

// The buffer holds 240 characters and the terminator, so a longer string is cut. When LoadStringW
// finds nothing it returns 0 and the result is an empty string.
std::wstring Text(UINT id) {
  wchar_t text[241] = {};
  const int length = LoadStringW(SourceControlNS::ThisModule(), id, text, 241);
  return std::wstring(text, length > 0 ? static_cast<size_t>(length) : 0);
}

// The painter must not be null. Its own context is preferred, with SyGetIdeContext as the
// fallback.
void Box(PL_PainterContext* painter, UINT id, const std::wstring& path) {
  SyIdeContext* context = painter->context ? painter->context : SyGetIdeContext();
  SyMessageBox(context, painter->painterWindow, Text(30079).c_str(), MB_OK | MB_ICONEXCLAMATION,
               SourceControlNS::ThisModule(), id, path.c_str());
}

}  // namespace

int PL_SaveCreateLibrary(PL_PainterContext* painter) {
  if (!painter) return 0;
  const std::wstring title = Text(30362);
  const std::wstring filter = Text(30363);
  KcFileDialogRequest request{};
  request.owner = painter->painterWindow;
  request.title = title.c_str();
  request.defaultExtension = L"kxl";
  request.filter = filter.c_str();
  request.filterIndex = 1;
  request.save = 1;
  wchar_t chosen[MAX_PATH + 1] = {};
  if (!KcFileDialog(&request, chosen, MAX_PATH + 1) || !chosen[0]) return 0;
  std::wstring path = chosen;
  const size_t slash = path.find_last_of(L"\\/");
  const size_t dot = path.rfind(L'.');
  // A dot before the last slash belongs to a folder: in "C:\lib.d\new" the dot is at 6 and the
  // slash at 8, so the path becomes "C:\lib.d\new.kxl".
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) path += L".kxl";
  // The length is tested after the extension was added, and the box names just the first 64
  // characters.
  if (path.size() > MAX_PATH - 1) {
    Box(painter, 30365, path.substr(0, 64) + L"...");
    return 0;
  }
  const int made = KcLibCreateEx(painter->pool, path.c_str(), nullptr, KC_LIB_FORM_UNICODE);
  if (made != 0) {
    Box(painter, made == KC_LIB_E_EXISTS ? 30364 : 30365, path);
    return 0;
  }
  return 1;
}
