// What the Git and SVN front end's dialogs share: the modal dialog base with its three
// added operations, the message boxes with this library's icons, the hint edit and the
// required-field map.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "kxsystem.h"

namespace SourceControlNS {

enum { kIconSuccess = 1045, kIconError = 1046, kCaptionString = 175 };

class GitSvnDialog {
 public:
  GitSvnDialog(SyIdeContext* owner, UINT templateId) : owner_(owner), templateId_(templateId) {}
  virtual ~GitSvnDialog() = default;
  virtual INT_PTR DoModal();
  virtual HWND CreateModeless(HWND parent);
  virtual INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam);
  virtual BOOL OnInitDialog() = 0;
  virtual int OnCommand(int code, int id, HWND control) = 0;
  virtual void OnDestroy() {}

  HWND window() const { return window_; }

 protected:
  // The IDE's frame, or null.
  HWND Frame() const;
  // Centres the dialog over the IDE's frame (the screen without one).
  void Centre();
  std::wstring Text(int id, size_t limit) const;
  void Message(const std::wstring& text, const std::wstring& caption, UINT icon, int focus = 0);
  HWND Item(int id) const { return GetDlgItem(window_, id); }

  SyIdeContext* owner_;
  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
  UINT templateId_;

  // Hands each message to the dialog whose pointer WM_INITDIALOG's parameter carries.
  static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};

// This library's string, empty when it does not load.
std::wstring LoadText(UINT id);
// A message box over `owner` with this library's icon (kIconSuccess or kIconError);
// then the control `focus` (when not 0) of `owner` gets the focus and its text selected.
void ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT icon, int focus = 0);

// An edit showing a grey italic hint while it is empty and without the focus.
class CHintEdit {
 public:
  ~CHintEdit();
  void Attach(HWND edit, const std::wstring& hint);
  void ShowHint();
  void LeaveHint();
  // EN_SETFOCUS and EN_KILLFOCUS.
  void OnFocus();
  // The edit's text; empty while the hint shows.
  std::wstring Value() const;
  bool hintShown() const { return state_ == 1; }
  COLORREF Colour() const { return state_ == 1 ? kHintColour : normalColour_; }
  HWND edit() const { return edit_; }
  const std::wstring& hint() const { return hint_; }

  static constexpr COLORREF kHintColour = RGB(100, 100, 100);

 private:
  HFONT normalFont_ = nullptr;
  COLORREF normalColour_ = 0;
  HFONT italicFont_ = nullptr;
  int state_ = 0;
  std::wstring hint_, saved_;
  HWND edit_ = nullptr;
};

// Control ids and the message to give when one is empty.
class CRequiredFieldMap {
 public:
  void SetWindow(HWND window) { window_ = window; }
  void Add(int id, const std::wstring& message) { messages_[id] = message; }
  // True when every listed control has text; else the first empty one and its message.
  bool Check(const std::vector<int>& ids, int& empty, std::wstring& message) const;

 private:
  std::map<int, std::wstring> messages_;
  HWND window_ = nullptr;
};

}  // namespace SourceControlNS
