// The IDE's choice dialogs: the target chooser and the message box of named buttons. Both
// are modal dialogs made from templates built in memory (class "#32770"), so a dialog
// watcher answers them as any other dialog.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "kxs_internal.h"

namespace {

using kxs::DialogTemplate;

// Control ids of the dialogs.
constexpr WORD kPromptId = 1001;
constexpr WORD kTargetListId = 1002;
constexpr WORD kFirstButtonId = 101;

struct TargetChoice {
  std::wstring prompt;
  std::vector<std::wstring> lines;
  int chosen = -1;
};

INT_PTR CALLBACK TargetDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* choice = reinterpret_cast<TargetChoice*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      choice = reinterpret_cast<TargetChoice*>(lparam);
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      SetDlgItemTextW(dialog, kPromptId, choice->prompt.c_str());
      HWND list = GetDlgItem(dialog, kTargetListId);
      for (const std::wstring& line : choice->lines)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
      SendMessageW(list, LB_SETCURSEL, 0, 0);
      return TRUE;
    }
    case WM_COMMAND:
      if (!choice) break;
      if (LOWORD(wparam) == IDOK || (LOWORD(wparam) == kTargetListId && HIWORD(wparam) == LBN_DBLCLK)) {
        const LRESULT at = SendDlgItemMessageW(dialog, kTargetListId, LB_GETCURSEL, 0, 0);
        if (at == LB_ERR) return TRUE;
        choice->chosen = static_cast<int>(at);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

struct ButtonChoice {
  std::wstring text;
  int count = 0;
};

INT_PTR CALLBACK ButtonsDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* choice = reinterpret_cast<ButtonChoice*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      choice = reinterpret_cast<ButtonChoice*>(lparam);
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      SetDlgItemTextW(dialog, kPromptId, choice->text.c_str());
      return TRUE;
    case WM_COMMAND: {
      if (!choice) break;
      const int id = LOWORD(wparam);
      // Escape and the close box press the last button.
      if (id == IDCANCEL) {
        EndDialog(dialog, choice->count);
        return TRUE;
      }
      if (id >= kFirstButtonId && id < kFirstButtonId + choice->count) {
        EndDialog(dialog, id - kFirstButtonId + 1);
        return TRUE;
      }
      break;
    }
    default:
      break;
  }
  return FALSE;
}

std::wstring TargetLine(ISyTarget* target) {
  std::wstring title, path;
  ISyTargetInfo* info = nullptr;
  if (SUCCEEDED(target->QueryInterface(IID_ISyTargetInfo, reinterpret_cast<void**>(&info))) && info) {
    IKcString* text = nullptr;
    if (SUCCEEDED(info->GetTitle(&text))) title = kxs::Text(text);
    if (text) text->Release();
    info->Release();
  }
  IKcString* text = nullptr;
  if (SUCCEEDED(target->GetPath(&text))) path = kxs::Text(text);
  if (text) text->Release();
  if (title.empty()) return path;
  return path.empty() ? title : title + L" (" + path + L")";
}

}  // namespace

KXSAPI HRESULT SySelectTargetDialog(ISyServiceProvider*, const wchar_t* caption, const wchar_t* prompt,
                                    ISyTarget* const* candidates, int count, uint32_t, ISyTarget** chosen) {
  if (!chosen) return E_POINTER;
  *chosen = nullptr;
  if (!candidates || count <= 0) return E_INVALIDARG;
  try {
    TargetChoice choice;
    choice.prompt = prompt ? prompt : L"";
    for (int i = 0; i < count; ++i) {
      if (!candidates[i]) return E_INVALIDARG;
      choice.lines.push_back(TargetLine(candidates[i]));
    }
    DialogTemplate dialog(caption ? caption : L"", 260, 140);
    dialog.Item(0x0082, kPromptId, SS_LEFT, 7, 7, 246, 16, L"");
    dialog.Item(0x0083, kTargetListId, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 7, 26,
                246, 88, L"");
    dialog.Item(0x0080, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 146, 119, 50, 14, L"OK");
    dialog.Item(0x0080, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 203, 119, 50, 14, L"Cancel");
    SyIdeContext* context = SyGetIdeContext();
    HWND owner = context ? (context->ownerWindow ? context->ownerWindow : context->mainWindow) : nullptr;
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, TargetDialogProc,
                                                   reinterpret_cast<LPARAM>(&choice));
    if (answer != IDOK || choice.chosen < 0 || choice.chosen >= count) return answer == -1 ? E_FAIL : S_FALSE;
    *chosen = candidates[choice.chosen];
    (*chosen)->AddRef();
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

KXSAPI int SyMessageBoxButtons(SyIdeContext*, HWND owner, const wchar_t* caption, const wchar_t* text,
                               const wchar_t* buttons, UINT style) {
  try {
    std::vector<std::wstring> names;
    for (const wchar_t* at = buttons ? buttons : L""; *at;) {
      const wchar_t* end = wcschr(at, L'\n');
      names.emplace_back(at, end ? static_cast<size_t>(end - at) : wcslen(at));
      if (!end) break;
      at = end + 1;
    }
    if (names.empty() || names.size() > 8) return 0;
    kxs::Host& host = kxs::TheHost();
    if (host.listener) {
      kxs::Report(KXS_EVENT_BOX, style, 0, 0, caption ? caption : L"", text ? text : L"");
      if (host.answers.empty()) return 1;
      const int answer = host.answers.front();
      host.answers.pop_front();
      return answer >= 1 && answer <= static_cast<int>(names.size()) ? answer : static_cast<int>(names.size());
    }
    ButtonChoice choice;
    choice.text = text ? text : L"";
    choice.count = static_cast<int>(names.size());
    const short width = static_cast<short>(names.size() * 57 + 7 < 220 ? 220 : names.size() * 57 + 7);
    DialogTemplate dialog(caption ? caption : L"", width, 80);
    dialog.Item(0x0082, kPromptId, SS_LEFT, 7, 7, static_cast<short>(width - 14), 46, L"");
    for (size_t i = 0; i < names.size(); ++i)
      dialog.Item(0x0080, static_cast<WORD>(kFirstButtonId + i), (i ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON) | WS_TABSTOP,
                  static_cast<short>(7 + 57 * i), 59, 50, 14, names[i]);
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, ButtonsDialogProc,
                                                   reinterpret_cast<LPARAM>(&choice));
    return answer > 0 ? static_cast<int>(answer) : 0;
  } catch (...) {
    return 0;
  }
}
