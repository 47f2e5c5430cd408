// Answers the modal dialogs of a thread from a script, on a watcher thread of its own
// (header only): what a user would type and click, for tests and gvtool's --dialog.
//
// The script is `|`-separated parts, one per dialog that appears, in order; a part is
// `;`-separated steps: `ID=TEXT` sets a control's text and sends the edit's change
// notification, or selects the list or combo entry of that text (with its selection
// notification); `ID` clicks a button (BM_CLICK); `ID^CODE` scrolls: the control (an
// up-down control, a scroll bar) sends WM_VSCROLL with the code to its parent; `?ID`
// records the control's text (a list's entries joined by tabs). Each new dialog is
// recorded as `DIALOG: caption`, each `?ID` as `ID: text`. A dialog with no part left,
// or one still open 5 s after its part ran, is cancelled.
#pragma once

#include <windows.h>

#include <stdlib.h>
#include <wchar.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kxsupport {

// The first dialog box of this process with the caption (any caption for null), or
// null. Programs on one desktop see each other's windows; a test must not answer
// another program's dialog.
struct ProcessDialogSearch {
  const wchar_t* caption;
  HWND found;
};
inline BOOL CALLBACK MatchProcessDialog(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<ProcessDialogSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  wchar_t name[16] = {};
  if (!GetClassNameW(window, name, 16) || wcscmp(name, L"#32770") != 0) return TRUE;
  if (search->caption) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (wcscmp(text, search->caption) != 0) return TRUE;
  }
  search->found = window;
  return FALSE;
}
inline HWND FindProcessDialog(const wchar_t* caption) {
  ProcessDialogSearch search = {caption, nullptr};
  EnumWindows(&MatchProcessDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class DialogScript {
 public:
  using Output = std::function<void(const std::wstring& line)>;

  // Watches the top-level windows of `thread` (0: the calling thread).
  DialogScript(const std::wstring& script, Output output, DWORD thread = 0, DWORD cancelAfterMs = 5000)
      : output_(std::move(output)), thread_(thread ? thread : GetCurrentThreadId()), cancelAfter_(cancelAfterMs) {
    size_t start = 0;
    while (!script.empty()) {
      const size_t bar = script.find(L'|', start);
      parts_.push_back(script.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
      if (bar == std::wstring::npos) break;
      start = bar + 1;
    }
    watcher_ = CreateThread(nullptr, 0, &DialogScript::Run, this, 0, nullptr);
  }
  ~DialogScript() {
    stop_ = true;
    if (watcher_) {
      WaitForSingleObject(watcher_, INFINITE);
      CloseHandle(watcher_);
    }
  }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  // Dialogs served so far (a part run, or cancelled for want of one).
  int Served() const { return served_; }

  // The first descendant of `window` with control id `id` (direct children first).
  static HWND FindControl(HWND window, int id) {
    if (HWND direct = GetDlgItem(window, id)) return direct;
    Search search = {id, nullptr};
    EnumChildWindows(window, &DialogScript::MatchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // The text of a control as `?ID` records it.
  static std::wstring ControlText(HWND control) {
    wchar_t kind[32] = {};
    GetClassNameW(control, kind, 32);
    if (_wcsicmp(kind, L"ListBox") == 0) {
      std::wstring all;
      const LRESULT count = SendMessageW(control, LB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(control, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring item(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
        SendMessageW(control, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        item.resize(wcslen(item.c_str()));
        if (i > 0) all += L'\t';
        all += item;
      }
      return all;
    }
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
    return text;
  }

 private:
  struct Search {
    int id;
    HWND found;
  };
  static BOOL CALLBACK MatchId(HWND child, LPARAM data) {
    auto* s = reinterpret_cast<Search*>(data);
    if (GetDlgCtrlID(child) != s->id) return TRUE;
    s->found = child;
    return FALSE;
  }
  static BOOL CALLBACK CollectOpen(HWND window, LPARAM data) {
    if (IsOpenDialog(window)) reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
  }

  struct Pending {
    HWND dialog;
    DWORD cancelAt;
  };

  static DWORD WINAPI Run(void* self) {
    static_cast<DialogScript*>(self)->Watch();
    return 0;
  }

  // A modal dialog: a modeless one (a page the program drives itself) leaves its owner
  // enabled, and is nobody's to answer.
  static bool IsOpenDialog(HWND window) {
    wchar_t kind[16] = {};
    GetClassNameW(window, kind, 16);
    if (wcscmp(kind, L"#32770") != 0 || !IsWindowVisible(window) || !IsWindowEnabled(window)) return false;
    HWND owner = GetWindow(window, GW_OWNER);
    return !owner || !IsWindowEnabled(owner);
  }

  void Watch() {
    while (!stop_) {
      Sleep(20);
      std::vector<HWND> open;
      EnumThreadWindows(thread_, &DialogScript::CollectOpen, reinterpret_cast<LPARAM>(&open));
      for (auto it = seen_.begin(); it != seen_.end();) it = IsWindow(*it) ? std::next(it) : seen_.erase(it);
      for (HWND dialog : open) {
        if (seen_.count(dialog)) continue;
        seen_.insert(dialog);
        Serve(dialog);
      }
      const DWORD now = GetTickCount();
      for (auto it = pending_.begin(); it != pending_.end();) {
        if (!IsWindow(it->dialog)) {
          it = pending_.erase(it);
        } else if (static_cast<LONG>(now - it->cancelAt) >= 0 && IsWindowEnabled(it->dialog)) {
          PostMessageW(it->dialog, WM_COMMAND, IDCANCEL, 0);
          it = pending_.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

  void Serve(HWND dialog) {
    wchar_t caption[256] = {};
    GetWindowTextW(dialog, caption, 256);
    output_(std::wstring(L"DIALOG: ") + caption);
    if (next_ < parts_.size()) RunPart(dialog, parts_[next_++]);
    ++served_;
    pending_.push_back({dialog, GetTickCount() + cancelAfter_});
  }

  void RunPart(HWND dialog, const std::wstring& part) {
    size_t start = 0;
    while (start <= part.size()) {
      const size_t semicolon = part.find(L';', start);
      const std::wstring step =
          part.substr(start, semicolon == std::wstring::npos ? std::wstring::npos : semicolon - start);
      if (!step.empty() && IsWindow(dialog)) RunStep(dialog, step);
      if (semicolon == std::wstring::npos) break;
      start = semicolon + 1;
    }
  }

  void RunStep(HWND dialog, const std::wstring& step) {
    const bool record = step[0] == L'?';
    const size_t equals = step.find(L'=');
    const size_t caret = equals == std::wstring::npos ? step.find(L'^') : std::wstring::npos;
    const size_t idEnd = equals != std::wstring::npos ? equals : caret;
    const std::wstring idText =
        step.substr(record ? 1 : 0, idEnd == std::wstring::npos ? std::wstring::npos : idEnd - (record ? 1 : 0));
    const int id = _wtoi(idText.c_str());
    HWND control = FindControl(dialog, id);
    if (!control) return;
    HWND parent = GetParent(control);
    if (record) {
      output_(idText + L": " + ControlText(control));
    } else if (caret != std::wstring::npos) {
      const int code = _wtoi(step.c_str() + caret + 1);
      SendMessageW(parent, WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(control));
    } else if (equals != std::wstring::npos) {
      SetText(control, parent, id, step.substr(equals + 1));
    } else {
      DWORD_PTR ignored = 0;
      // A click may open a dialog of its own: the watcher does not wait for it to close.
      SendMessageTimeoutW(control, BM_CLICK, 0, 0, SMTO_NORMAL, 1000, &ignored);
    }
  }

  static void SetText(HWND control, HWND parent, int id, const std::wstring& text) {
    wchar_t kind[32] = {};
    GetClassNameW(control, kind, 32);
    auto notify = [&](WORD code) {
      SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
    };
    if (_wcsicmp(kind, L"ComboBox") == 0) {
      const LRESULT index =
          SendMessageW(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
      if (index != CB_ERR) {
        SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // As a user's choice: the change, then its confirmation (the file dialogs act on it).
        notify(CBN_SELCHANGE);
        notify(CBN_SELENDOK);
      } else {
        SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        notify(CBN_EDITCHANGE);
      }
    } else if (_wcsicmp(kind, L"ListBox") == 0) {
      const LRESULT index =
          SendMessageW(control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
      if (index == LB_ERR) return;
      SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
      notify(LBN_SELCHANGE);
    } else {
      SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      if (_wcsicmp(kind, L"Edit") == 0) notify(EN_CHANGE);
    }
  }

  Output output_;
  DWORD thread_;
  DWORD cancelAfter_;
  std::vector<std::wstring> parts_;
  size_t next_ = 0;
  std::set<HWND> seen_;
  std::vector<Pending> pending_;
  std::atomic<bool> stop_{false};
  std::atomic<int> served_{0};
  HANDLE watcher_ = nullptr;
};

}  // namespace kxsupport
