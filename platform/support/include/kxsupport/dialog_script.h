// Answers the modal dialogs of a thread from a script, on a watcher thread of its own
// (header only): what a user would type and click, for tests and gvtool's --dialog.
//
// The script is `|`-separated parts, one per dialog that appears, in order; a part is
// `;`-separated steps:
//   ID=TEXT    sets a control's text and sends the edit's change notification, or selects
//              the list or combo entry of that text (with its selection notification), or
//              the list-view row whose first column is that text (the list view tells its
//              parent of the change);
//   ID         clicks a button (BM_CLICK);
//   ID^CODE    scrolls: the control (an up-down control, a scroll bar) sends WM_VSCROLL with
//              the code to its parent;
//   ID#N       selects item N (from 1) of a list box, combo box or list view, with the
//              notifications a user's click gives; ID##N double-clicks it;
//   ID+PATH    ticks or clears a tree item's check box as a user does (the item selected,
//              then the space bar); PATH is the texts of the item and its parents, from the
//              root down, joined by `/` (`ID+PATH: no item` when none has that path);
//   ?ID        records the control's text (a list's entries joined by tabs; a list view's
//              rows joined by tabs, each row's columns joined by `|`) as `ID: text`;
//   ?ID*       records the items of a list box, combo box or list view as `ID: ITEM<TAB>...`;
//   ?focus     records the control that has the focus as `focus: ID` (`focus: -` for none);
//   page=N     shows page N (from 1) of a property sheet; its controls are searched first;
//   !PATH      writes the dialog as it is drawn to PATH, a 24-bit BMP (drawn and copied by
//              the dialog's thread);
//   ID@...     a step of a report control (class "kxgv170"), handed whole (with a leading
//              `?` when there is one) to the handler the host registers
//              (SetReportStepHandler), run on the thread that made the watcher.
// Each new dialog is recorded as `DIALOG: caption`. A dialog with no part left, or one
// still open 5 s after its part ran, is cancelled, and again each 5 s while it stays open.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <stdlib.h>
#include <wchar.h>
#include <wctype.h>

#include <atomic>
#include <cstdio>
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
  // Runs one report-control step: the dialog, the control the step's id names and the
  // step's text; lines to record go to `output`.
  using ReportStepHandler =
      std::function<void(HWND dialog, HWND control, const std::wstring& step, const Output& output)>;

  // The handler of report-control steps for every watcher of the process (none: such a
  // step is recorded as `ID@: no handler`).
  static void SetReportStepHandler(ReportStepHandler handler) { ReportHandler() = std::move(handler); }

  // A caption of a progress dialog that every watcher of the process leaves up, unrecorded,
  // when the script has no part left for it (a build's "Deploying..." dialog, whose cancel
  // button stops the build): set before the watchers start; empty for none.
  static void SetLeftAloneCaption(std::wstring caption) { LeftAloneCaption() = std::move(caption); }

  // Watches the top-level windows of `thread` (0: the calling thread).
  DialogScript(const std::wstring& script, Output output, DWORD thread = 0, DWORD cancelAfterMs = 5000)
      : output_(std::move(output)), thread_(thread ? thread : GetCurrentThreadId()), cancelAfter_(cancelAfterMs) {
    // Report-control steps run on the dialog's thread: a message window of the making
    // thread takes them while the dialog's loop runs.
    if (thread_ == GetCurrentThreadId()) MakeStepWindow();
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
      // The watcher may be sending to a window of this thread (reading a control, a dialog's
      // caption): such messages are answered while it is waited for, or neither would end.
      while (MsgWaitForMultipleObjects(1, &watcher_, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      }
      CloseHandle(watcher_);
    }
    if (stepWindow_) DestroyWindow(stepWindow_);
  }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  // Dialogs served so far (a part run, or cancelled for want of one).
  int Served() const { return served_; }

  // Sends a message to a window of the watched thread, giving up after 30 s (0): a thread
  // that stops answering leaves the watcher free to go on and to end.
  static LRESULT Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 30000, &result)) return 0;
    return static_cast<LRESULT>(result);
  }

  // The first descendant of `window` with control id `id` (direct children first).
  static HWND FindControl(HWND window, int id) {
    if (HWND direct = GetDlgItem(window, id)) return direct;
    Search search = {id, nullptr};
    EnumChildWindows(window, &DialogScript::MatchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // The system's list view, or the run-time's list view class over it (which answers every
  // list-view message as the system's does).
  static bool IsListView(const std::wstring& kind) {
    return _wcsicmp(kind.c_str(), L"SysListView32") == 0 || _wcsicmp(kind.c_str(), L"KXListView32_100") == 0;
  }

  // The text of a control as `?ID` records it.
  static std::wstring ControlText(HWND control) {
    wchar_t kind[32] = {};
    GetClassNameW(control, kind, 32);
    if (_wcsicmp(kind, L"ListBox") == 0) {
      std::wstring all;
      const LRESULT count = Ask(control, LB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = Ask(control, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring item(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
        Ask(control, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        item.resize(wcslen(item.c_str()));
        if (i > 0) all += L'\t';
        all += item;
      }
      return all;
    }
    if (IsListView(kind)) {
      std::wstring all;
      HWND header = reinterpret_cast<HWND>(Ask(control, LVM_GETHEADER, 0, 0));
      const LRESULT headerColumns = header ? Ask(header, HDM_GETITEMCOUNT, 0, 0) : 0;
      const int columns = headerColumns > 0 ? static_cast<int>(headerColumns) : 1;
      const LRESULT count = Ask(control, LVM_GETITEMCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i) {
        if (i > 0) all += L'\t';
        for (int column = 0; column < columns; ++column) {
          if (column > 0) all += L'|';
          all += CellText(control, static_cast<int>(i), column);
        }
      }
      return all;
    }
    const LRESULT length = Ask(control, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    Ask(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    return text;
  }

  // The items of a list box, combo box or list view (its first column), in order.
  static std::vector<std::wstring> Items(HWND control) {
    std::vector<std::wstring> items;
    const std::wstring kind = ClassOf(control);
    if (_wcsicmp(kind.c_str(), L"ListBox") == 0 || _wcsicmp(kind.c_str(), L"ComboBox") == 0) {
      const bool list = _wcsicmp(kind.c_str(), L"ListBox") == 0;
      const LRESULT count = Ask(control, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = Ask(control, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring item(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
        if (length > 0)
          Ask(control, list ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        item.resize(wcslen(item.c_str()));
        items.push_back(item);
      }
    } else if (IsListView(kind)) {
      const LRESULT count = Ask(control, LVM_GETITEMCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i) items.push_back(CellText(control, static_cast<int>(i), 0));
    }
    return items;
  }

  // The text of a list view's cell (row and column from 0).
  static std::wstring CellText(HWND control, int row, int column) {
    std::vector<wchar_t> text(1024, L'\0');
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    Ask(control, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text.data();
  }

  // Writes `window` as it is drawn (its whole rectangle, caption and frame included) to
  // `path` as a 24-bit BMP: false when it cannot. The window is drawn anew and copied from
  // its own device context, which holds what the window drew whether or not the screen
  // shows it yet (printing it, PrintWindow, leaves out its frame and some controls).
  static bool WritePicture(HWND window, const std::wstring& path) {
    RECT box = {};
    if (!GetWindowRect(window, &box)) return false;
    const int width = box.right - box.left, height = box.bottom - box.top;
    if (width <= 0 || height <= 0) return false;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    HDC screen = GetWindowDC(window);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    bool copied = false;
    HGDIOBJ previous = nullptr;
    if (bitmap && memory) {
      previous = SelectObject(memory, bitmap);
      copied = BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY) != FALSE;
      GdiFlush();
    }
    ReleaseDC(window, screen);
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD size = stride * static_cast<DWORD>(height);
    bool written = false;
    if (copied) {
      BITMAPFILEHEADER file = {};
      file.bfType = 0x4d42;
      file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
      file.bfSize = file.bfOffBits + size;
      info.bmiHeader.biSizeImage = size;
      if (FILE* out = _wfopen(path.c_str(), L"wb")) {
        written = fwrite(&file, sizeof(file), 1, out) == 1 &&
                  fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, out) == 1 && fwrite(bits, 1, size, out) == size;
        written = fclose(out) == 0 && written;
      }
    }
    if (memory) {
      if (previous) SelectObject(memory, previous);
      DeleteDC(memory);
    }
    if (bitmap) DeleteObject(bitmap);
    return written;
  }

 private:
  static std::wstring ClassOf(HWND window) {
    wchar_t kind[64] = {};
    GetClassNameW(window, kind, 64);
    return kind;
  }
  static ReportStepHandler& ReportHandler() {
    static ReportStepHandler handler;
    return handler;
  }

  // A report-control step as the watcher hands it to the dialog's thread.
  struct ReportStep {
    HWND dialog;
    HWND control;
    std::wstring step;
    std::vector<std::wstring> lines;
  };
  // A picture as the watcher hands it to the dialog's thread.
  struct PictureStep {
    HWND dialog;
    std::wstring path;
    bool written;
  };
  static constexpr UINT kRunReportStep = WM_APP + 0x3a1;
  static constexpr UINT kTakePicture = WM_APP + 0x3a2;
  static LRESULT CALLBACK StepWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kTakePicture) {
      // Drawn and copied by the thread that draws the dialog: what it copies is what it drew.
      auto* request = reinterpret_cast<PictureStep*>(lParam);
      request->written = WritePicture(request->dialog, request->path);
      return 1;
    }
    if (message != kRunReportStep) return DefWindowProcW(window, message, wParam, lParam);
    auto* request = reinterpret_cast<ReportStep*>(lParam);
    const ReportStepHandler& handler = ReportHandler();
    if (handler)
      handler(request->dialog, request->control, request->step,
              [request](const std::wstring& line) { request->lines.push_back(line); });
    return 1;
  }
  void MakeStepWindow() {
    WNDCLASSW kind = {};
    kind.lpfnWndProc = &DialogScript::StepWindowProc;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"KxDialogScriptSteps";
    RegisterClassW(&kind);  // fails harmlessly once the class exists
    stepWindow_ =
        CreateWindowExW(0, kind.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, kind.hInstance, nullptr);
  }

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
          // Asked again while the dialog stays: a cancel it took in a loop of its own (a
          // menu, a drag) is not lost.
          PostMessageW(it->dialog, WM_COMMAND, IDCANCEL, 0);
          it->cancelAt = now + cancelAfter_;
          ++it;
        } else {
          ++it;
        }
      }
    }
  }

  void Serve(HWND dialog) {
    wchar_t caption[256] = {};
    // A dialog destroyed before its caption could be read was never there for a user.
    if (Ask(dialog, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(caption)) == 0 && !IsWindow(dialog)) return;
    if (next_ >= parts_.size() && !LeftAloneCaption().empty() && LeftAloneCaption() == caption) return;
    output_(std::wstring(L"DIALOG: ") + caption);
    if (next_ < parts_.size()) RunPart(dialog, parts_[next_++]);
    ++served_;
    pending_.push_back({dialog, GetTickCount() + cancelAfter_});
  }

  void RunPart(HWND dialog, const std::wstring& part) {
    page_ = nullptr;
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

  // The control of `id`: on the shown sheet page first, then anywhere in the dialog.
  HWND Find(HWND dialog, int id) const {
    if (page_ && IsWindow(page_))
      if (HWND onPage = FindControl(page_, id)) return onPage;
    return FindControl(dialog, id);
  }

  void RunStep(HWND dialog, const std::wstring& step) {
    if (step[0] == L'!') {
      PictureStep request = {dialog, step.substr(1), false};
      if (stepWindow_) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(stepWindow_, kTakePicture, 0, reinterpret_cast<LPARAM>(&request), SMTO_NORMAL, 10000,
                            &ignored);
      } else {
        request.written = WritePicture(dialog, request.path);
      }
      if (!request.written) output_(L"picture: not written " + request.path);
      return;
    }
    const bool record = step[0] == L'?';
    const std::wstring body = step.substr(record ? 1 : 0);
    if (record && body == L"focus") {
      output_(L"focus: " + FocusId());
      return;
    }
    if (!record && body.compare(0, 5, L"page=") == 0) {
      ShowPage(dialog, _wtoi(body.c_str() + 5));
      return;
    }
    size_t digits = body[0] == L'-' ? 1 : 0;
    while (digits < body.size() && iswdigit(body[digits])) ++digits;
    const std::wstring idText = body.substr(0, digits);
    const wchar_t mark = digits < body.size() ? body[digits] : L'\0';
    const int id = _wtoi(idText.c_str());
    HWND control = Find(dialog, id);
    if (!control) {
      if (mark == L'@') output_(idText + L"@: no control");
      return;
    }
    HWND parent = GetParent(control);
    if (mark == L'@') {
      RunReportStep(dialog, control, step);
    } else if (record && mark == L'*') {
      std::wstring all;
      const std::vector<std::wstring> items = Items(control);
      for (size_t i = 0; i < items.size(); ++i) all += (i ? L"\t" : L"") + items[i];
      output_(idText + L": " + all);
    } else if (record) {
      output_(idText + L": " + ControlText(control));
    } else if (mark == L'^') {
      const int code = _wtoi(body.c_str() + digits + 1);
      Ask(parent, WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(control));
    } else if (mark == L'#') {
      const bool twice = digits + 1 < body.size() && body[digits + 1] == L'#';
      ChooseItem(control, parent, id, _wtoi(body.c_str() + digits + (twice ? 2 : 1)) - 1, twice);
    } else if (mark == L'=') {
      SetText(control, parent, id, body.substr(digits + 1));
    } else if (mark == L'+') {
      if (!TickTreeItem(control, body.substr(digits + 1))) output_(body + L": no item");
    } else {
      // A click may open a dialog of its own: the watcher does not wait for it to close. The
      // click is handed over without a time limit (a send that times out before the thread
      // takes it is dropped); a message sent after it returns once the click ran or a dialog
      // it opened pumps messages, so the steps after it see what it did.
      SendNotifyMessageW(control, BM_CLICK, 0, 0);
      Ask(control, WM_NULL, 0, 0);
    }
  }

  // The id of the control with the focus on the watched thread (a combo box's for its edit).
  std::wstring FocusId() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(thread_, &info) || !info.hwndFocus) return L"-";
    HWND focus = info.hwndFocus;
    HWND parent = GetParent(focus);
    if (parent && _wcsicmp(ClassOf(parent).c_str(), L"ComboBox") == 0) focus = parent;
    return std::to_wstring(GetDlgCtrlID(focus));
  }

  // Shows page `number` (from 1) of the sheet the dialog is or holds.
  void ShowPage(HWND dialog, int number) {
    if (number < 1) return;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(dialog, PSM_SETCURSEL, static_cast<WPARAM>(number - 1), 0, SMTO_NORMAL, 2000, &ignored);
    DWORD_PTR page = 0;
    SendMessageTimeoutW(dialog, PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_NORMAL, 2000, &page);
    page_ = reinterpret_cast<HWND>(page);
  }

  // The item of a tree at a path of texts joined by "/" (each compared whole), or null.
  static HTREEITEM FindTreePath(HWND tree, const std::wstring& path) {
    HTREEITEM parent = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
      const size_t slash = path.find(L'/', start);
      const std::wstring part = path.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
      HTREEITEM item = reinterpret_cast<HTREEITEM>(
          Ask(tree, TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT, reinterpret_cast<LPARAM>(parent)));
      while (item) {
        wchar_t text[1024] = {};
        TVITEMW request = {};
        request.mask = TVIF_TEXT;
        request.hItem = item;
        request.pszText = text;
        request.cchTextMax = 1024;
        if (Ask(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request)) && part == text) break;
        item = reinterpret_cast<HTREEITEM>(Ask(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
      }
      if (!item) return nullptr;
      if (slash == std::wstring::npos) return item;
      parent = item;
      start = slash + 1;
    }
    return nullptr;
  }

  // Selects the tree item at the path and presses the space bar on the tree, which toggles
  // its check box and tells the tree's parent (TVN_KEYDOWN). Wine's tree now and then lets a
  // press go without toggling: the box then gets the state the press gives. False when there
  // is no such item.
  static bool TickTreeItem(HWND tree, const std::wstring& path) {
    if (_wcsicmp(ClassOf(tree).c_str(), WC_TREEVIEWW) != 0) return false;
    HTREEITEM item = FindTreePath(tree, path);
    if (!item) return false;
    auto box = [&] {
      TVITEMW request = {};
      request.mask = TVIF_STATE;
      request.hItem = item;
      request.stateMask = TVIS_STATEIMAGEMASK;
      Ask(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request));
      return (request.state & TVIS_STATEIMAGEMASK) >> 12;
    };
    Ask(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    const UINT before = box();
    Ask(tree, WM_KEYDOWN, VK_SPACE, 0x00390001);
    Ask(tree, WM_CHAR, L' ', 0x00390001);
    Ask(tree, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
    if ((before == 1 || before == 2) && box() == before) {
      TVITEMW toggled = {};
      toggled.mask = TVIF_STATE;
      toggled.hItem = item;
      toggled.stateMask = TVIS_STATEIMAGEMASK;
      toggled.state = INDEXTOSTATEIMAGEMASK(before == 1 ? 2 : 1);
      Ask(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&toggled));
    }
    return true;
  }

  // Selects item `index` (from 0) as a click would, and double-clicks it when asked.
  static void ChooseItem(HWND control, HWND parent, int id, int index, bool twice) {
    const std::wstring kind = ClassOf(control);
    auto notify = [&](WORD code) { Ask(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control)); };
    if (index < 0) return;
    if (_wcsicmp(kind.c_str(), L"ListBox") == 0) {
      if (index >= Ask(control, LB_GETCOUNT, 0, 0)) return;
      const LONG style = GetWindowLongW(control, GWL_STYLE);
      if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
        Ask(control, LB_SETSEL, FALSE, -1);
        Ask(control, LB_SETSEL, TRUE, index);
        Ask(control, LB_SETCARETINDEX, static_cast<WPARAM>(index), 0);
      } else {
        Ask(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
      }
      notify(LBN_SELCHANGE);
      if (twice) notify(LBN_DBLCLK);
    } else if (_wcsicmp(kind.c_str(), L"ComboBox") == 0) {
      if (index >= Ask(control, CB_GETCOUNT, 0, 0)) return;
      Ask(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      notify(CBN_SELCHANGE);
      notify(CBN_SELENDOK);
      if (twice) notify(CBN_DBLCLK);
    } else if (IsListView(kind)) {
      if (index >= Ask(control, LVM_GETITEMCOUNT, 0, 0)) return;
      LVITEMW state = {};
      state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      state.state = 0;
      Ask(control, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
      state.state = LVIS_SELECTED | LVIS_FOCUSED;
      Ask(control, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
      if (twice) {
        NMITEMACTIVATE activate = {};
        activate.hdr.hwndFrom = control;
        activate.hdr.idFrom = static_cast<UINT_PTR>(id);
        activate.hdr.code = NM_DBLCLK;
        activate.iItem = index;
        Ask(parent, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&activate));
      }
    }
  }

  // Hands a report-control step to the host's handler on the dialog's thread.
  void RunReportStep(HWND dialog, HWND control, const std::wstring& step) {
    if (!ReportHandler()) {
      const size_t at = step.find(L'@');
      output_(step.substr(step[0] == L'?' ? 1 : 0, at - (step[0] == L'?' ? 1 : 0)) + L"@: no handler");
      return;
    }
    ReportStep request = {dialog, control, step, {}};
    if (stepWindow_) {
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(stepWindow_, kRunReportStep, 0, reinterpret_cast<LPARAM>(&request), SMTO_NORMAL, 10000,
                          &ignored);
    } else {
      ReportHandler()(dialog, control, step, [&request](const std::wstring& line) { request.lines.push_back(line); });
    }
    for (const std::wstring& line : request.lines) output_(line);
  }

  static void SetText(HWND control, HWND parent, int id, const std::wstring& text) {
    wchar_t kind[32] = {};
    GetClassNameW(control, kind, 32);
    auto notify = [&](WORD code) { Ask(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control)); };
    if (_wcsicmp(kind, L"ComboBox") == 0) {
      const LRESULT index =
          Ask(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
      if (index != CB_ERR) {
        Ask(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // As a user's choice: the change, then its confirmation (the file dialogs act on it).
        notify(CBN_SELCHANGE);
        notify(CBN_SELENDOK);
      } else {
        Ask(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        notify(CBN_EDITCHANGE);
      }
    } else if (_wcsicmp(kind, L"ListBox") == 0) {
      const LRESULT index =
          Ask(control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
      if (index == LB_ERR) return;
      Ask(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
      notify(LBN_SELCHANGE);
    } else if (IsListView(kind)) {
      const LRESULT count = Ask(control, LVM_GETITEMCOUNT, 0, 0);
      for (LRESULT row = 0; row < count; ++row) {
        if (CellText(control, static_cast<int>(row), 0) != text) continue;
        ChooseItem(control, parent, id, static_cast<int>(row), false);
        Ask(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        break;
      }
    } else {
      Ask(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      if (_wcsicmp(kind, L"Edit") == 0) notify(EN_CHANGE);
    }
  }

  static std::wstring& LeftAloneCaption() {
    static std::wstring caption;
    return caption;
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
  HWND stepWindow_ = nullptr;
  HWND page_ = nullptr;  // the sheet page `page=N` showed, searched first
};

}  // namespace kxsupport
