// The file browser over library files: the system's open-file dialog.
#include <windows.h>

#include <commdlg.h>

#include <cwchar>
#include <string>

#include "kxcommon/kc_file.h"

KCAPI int KcBrowseResourceDialog(HWND owner, int kind, wchar_t* buffer, int size, uint32_t flags) {
  if (!buffer || size < 2) return 0;
  static const wchar_t kFilter[] = L"Libraries (*.kxl)\0*.kxl\0All files (*.*)\0*.*\0";
  const wchar_t* title = kind == 8    ? L"Select Libraries of the Earlier Form"
                         : kind == 13 ? L"Select Libraries to Convert"
                                      : L"Select Libraries";
  std::wstring folder(buffer, wcsnlen(buffer, static_cast<size_t>(size)));
  buffer[0] = L'\0';
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = static_cast<DWORD>(size);
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  if (flags & KC_BROWSE_MULTIPLE) ofn.Flags |= OFN_ALLOWMULTISELECT;
  if (flags & KC_BROWSE_MUST_EXIST) ofn.Flags |= OFN_FILEMUSTEXIST;
  if (GetOpenFileNameW(&ofn)) return 1;
  buffer[0] = L'\0';
  return 0;
}
