// A modal dialog's template built in memory (class "#32770"), so that a dialog watcher
// answers it as any other dialog.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxs {

// A dialog template of DS_SETFONT with its items, built word by word.
class DialogTemplate {
 public:
  DialogTemplate(const std::wstring& caption, short width, short height) {
    Align(4);
    Put32(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    Put32(0);
    countAt_ = words_.size();
    Put16(0);  // the item count, set as items come
    Put16(0);
    Put16(0);
    Put16(static_cast<WORD>(width));
    Put16(static_cast<WORD>(height));
    Put16(0);  // no menu
    Put16(0);  // the dialog class
    PutText(caption);
    Put16(8);
    PutText(L"MS Shell Dlg");
  }

  // An item of a predefined class (0x0080 button, 0x0081 edit, 0x0082 static, 0x0083 list
  // box).
  void Item(WORD atom, WORD id, DWORD style, short x, short y, short cx, short cy, const std::wstring& text) {
    Align(2);
    Put32(style | WS_CHILD | WS_VISIBLE);
    Put32(0);
    Put16(static_cast<WORD>(x));
    Put16(static_cast<WORD>(y));
    Put16(static_cast<WORD>(cx));
    Put16(static_cast<WORD>(cy));
    Put16(id);
    Put16(0xFFFF);
    Put16(atom);
    PutText(text);
    Put16(0);  // no creation data
    ++words_[countAt_];
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  // Items start on a DWORD boundary: words_ is DWORD-aligned at its start.
  void Align(size_t words) {
    while (words_.size() % words) words_.push_back(0);
  }
  void Put16(WORD value) { words_.push_back(value); }
  void Put32(DWORD value) {
    Put16(LOWORD(value));
    Put16(HIWORD(value));
  }
  void PutText(const std::wstring& text) {
    for (wchar_t c : text) Put16(static_cast<WORD>(c));
    Put16(0);
  }

  std::vector<WORD> words_;
  size_t countAt_ = 0;
};

}  // namespace kxs
