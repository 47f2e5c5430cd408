// The generators' file-dialog request: a string-table filter text made into the dialog's
// filter, and the open/save request over a MAX_PATH buffer.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <string>

// A filter text with "," between its parts made into the dialog's separators (each part
// ended by a null, the whole by another).
inline std::wstring KXGFileFilter(const std::wstring& text) {
  std::wstring filter = text;
  for (wchar_t& c : filter) {
    if (c == L',') c = L'\0';
  }
  filter += L'\0';
  return filter;
}

// A file dialog's request for a MAX_PATH buffer: the filter's first entry, the title, the
// default extension, the read-only box hidden. The request borrows the strings and the buffer.
inline OPENFILENAMEW KXGFileRequest(HWND owner, const std::wstring& filter, const std::wstring& title,
                                    const std::wstring& extension, wchar_t* file) {
  OPENFILENAMEW request = {};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = file;
  request.nMaxFile = MAX_PATH;
  request.lpstrTitle = title.c_str();
  request.lpstrDefExt = extension.c_str();
  request.Flags = OFN_HIDEREADONLY;
  return request;
}
