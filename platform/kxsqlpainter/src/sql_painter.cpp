// The SQL painter window: the statement in a multi-line edit over a Return and a Cancel
// button. Return hands the edit's text back to the parent, Cancel hands back none; either
// way the window closes. With a dialog answerer set, the answer stands for the user's.
#include "kxsqlpainter/kxsqlpainter.h"

#include <cwchar>
#include <string>

#include "kxcommon/kc_dialogs.h"

namespace {

constexpr wchar_t kClass[] = L"KxSqlPainter";
constexpr int kEditId = 100;
constexpr int kButtonHeight = 24;
constexpr int kButtonWidth = 80;
// Posted to the window itself: hand back (wParam 1: the kept answer, 0: none).
constexpr UINT kFinish = WM_APP + 0x4FB;
constexpr int kAnswerUnits = 32768;
// Set when the window being made took its painter over (WM_NCCREATE): from then on its
// WM_NCDESTROY frees the painter and the record.
thread_local bool g_adopted = false;

struct Painter {
  HWND window = nullptr;
  HWND host = nullptr;
  HGLOBAL data = nullptr;
  void* arguments = nullptr;
  std::wstring statement;
  std::wstring caption;
  std::wstring answer;
  bool handedBack = false;
};

Painter* Of(HWND window) { return reinterpret_cast<Painter*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// The record's texts as they stand in it: the caption never read past its field.
void ReadRecord(Painter* painter) {
  auto* record = painter->data ? static_cast<SqPainterData*>(GlobalLock(painter->data)) : nullptr;
  if (!record) return;
  painter->arguments = record->arguments;
  if (record->statement) painter->statement = record->statement;
  painter->caption.assign(record->caption, wcsnlen(record->caption, SQ_CAPTION_UNITS));
  GlobalUnlock(painter->data);
}

void Layout(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const int width = client.right, height = client.bottom;
  const int buttons = height - kButtonHeight - 4;
  MoveWindow(GetDlgItem(window, kEditId), 0, 0, width, buttons > 0 ? buttons - 4 : 0, TRUE);
  MoveWindow(GetDlgItem(window, IDOK), width - 2 * (kButtonWidth + 4), buttons, kButtonWidth, kButtonHeight, TRUE);
  MoveWindow(GetDlgItem(window, IDCANCEL), width - (kButtonWidth + 4), buttons, kButtonWidth, kButtonHeight, TRUE);
}

// Hands the statement (or none) back to the parent once, then closes.
void HandBack(Painter* painter, const std::wstring* statement) {
  if (painter->handedBack) return;
  painter->handedBack = true;
  HWND parent = GetParent(painter->window);
  if (parent)
    SendMessageW(parent, SQ_MSG_HANDBACK, reinterpret_cast<WPARAM>(statement ? statement->c_str() : nullptr),
                 reinterpret_cast<LPARAM>(painter->arguments));
  DestroyWindow(painter->window);
}

std::wstring EditText(HWND window) {
  HWND edit = GetDlgItem(window, kEditId);
  const int length = GetWindowTextLengthW(edit);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(edit, text.data(), length + 1);
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

// The answerer's answer, when one is set: the statement, or a cancel.
void Ask(Painter* painter) {
  const std::wstring request = painter->caption + L"|" + painter->statement;
  std::wstring answer(kAnswerUnits, L'\0');
  int ok = 0;
  if (!KcDialogAsk(L"sql-painter", request.c_str(), answer.data(), kAnswerUnits, &ok) || ok < 0) return;
  answer.resize(wcsnlen(answer.c_str(), answer.size()));
  painter->answer = answer;
  PostMessageW(painter->window, kFinish, ok ? 1 : 0, 0);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Painter* painter = Of(window);
  switch (message) {
    case WM_NCCREATE: {
      auto* creation = reinterpret_cast<CREATESTRUCTW*>(lparam);
      painter = static_cast<Painter*>(creation->lpCreateParams);
      painter->window = window;
      g_adopted = true;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(painter));
      break;
    }
    case WM_CREATE: {
      HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
      HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
      const struct {
        const wchar_t* cls;
        const wchar_t* text;
        DWORD style;
        int id;
      } children[] = {
          {L"EDIT", painter->statement.c_str(),
           WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
           kEditId},
          {L"BUTTON", L"&Return", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK},
          {L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL},
      };
      for (const auto& child : children) {
        HWND made = CreateWindowExW(0, child.cls, child.text, child.style, 0, 0, 10, 10, window,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(child.id)), module, nullptr);
        if (!made) return -1;
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      }
      SendMessageW(GetDlgItem(window, kEditId), EM_SETLIMITTEXT, 0, 0);
      Layout(window);
      return 0;
    }
    case WM_SIZE:
      Layout(window);
      return 0;
    case SQ_MSG_ATTACH:
      painter->host = reinterpret_cast<HWND>(wparam);
      Ask(painter);
      return 0;
    case kFinish:
      if (wparam) {
        const std::wstring statement = painter->answer;
        HandBack(painter, &statement);
      } else {
        HandBack(painter, nullptr);
      }
      return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        const std::wstring statement = EditText(window);
        HandBack(painter, &statement);
        return 0;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        HandBack(painter, nullptr);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      SetFocus(GetDlgItem(window, kEditId));
      return 0;
    case WM_NCDESTROY:
      if (painter) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (painter->data) GlobalFree(painter->data);
        delete painter;
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&WindowProc), &module);
  return module;
}

bool RegisterOnce(HINSTANCE module) {
  WNDCLASSEXW existing{sizeof(WNDCLASSEXW)};
  if (GetClassInfoExW(module, kClass, &existing)) return true;
  WNDCLASSEXW cls{sizeof(WNDCLASSEXW)};
  cls.lpfnWndProc = WindowProc;
  cls.hInstance = module;
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = kClass;
  return RegisterClassExW(&cls) != 0;
}

}  // namespace

SQAPI HWND WINAPI SqCreatePainterWindow(HWND parent, int id, int mode, int, void*, HGLOBAL data, int) {
  try {
    if (!parent || !IsWindow(parent) || !data || GlobalSize(data) < sizeof(SqPainterData)) {
      if (data) GlobalFree(data);
      return nullptr;
    }
    HINSTANCE module = ThisModule();
    if (!RegisterOnce(module)) {
      GlobalFree(data);
      return nullptr;
    }
    auto* painter = new Painter;
    painter->data = data;
    ReadRecord(painter);
    RECT client{};
    GetClientRect(parent, &client);
    // A library entry's painter is told in the window's text.
    const std::wstring title = painter->caption + (mode == 1028 ? L" (entry)" : L"");
    g_adopted = false;
    HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, kClass, title.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                  0, 0, client.right, client.bottom, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, painter);
    // A window that could not be made has freed the painter and the record in WM_NCDESTROY
    // when it got that far; otherwise they are freed here.
    if (!window && !g_adopted) {
      GlobalFree(data);
      delete painter;
    }
    return window;
  } catch (...) {
    return nullptr;
  }
}
