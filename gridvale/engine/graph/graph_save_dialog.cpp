// The Save Graph As dialog: an old-style save-file dialog on the engine's template 2000,
// whose hook adds the encoding choice, the headers box and the format code of the file
// type chosen.
#include "graph/graph_save_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include <string.h>
#include <wchar.h>

#include "control/dialog_common.h"

namespace {

// Asks for a file name, format, encoding and headers choice through the common save dialog.
// ShowSaveGraphAsDialog works on a local copy of the request and passes its address as custom
// data; SaveGraphAsHook keeps that address in the dialog's user data and writes the choices into
// the copy. The caller's request is overwritten only when the dialog succeeds, so a cancelled one
// leaves it unchanged. The title, filter and dialog record come from the request's pool and are
// freed before returning.
constexpr int kTypeList = 1136;  // the dialog's file-type combo box (cmb1)
constexpr int kStringChars = 4096;
// OFN_EXPLORER is absent, which gives the old-style dialog; the hook relies on it, because it
// handles the dialog's own WM_COMMAND messages.
constexpr DWORD kFlags = OFN_NOREADONLYRETURN | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK |
                         OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
static_assert(kFlags == 0x8866);

struct Encoding {
  const wchar_t* text;
  int32_t code;
};
// The order is that of the combo box, and kStartEncoding is an index into it. The code travels as
// item data, so position 1 yields 8.
constexpr Encoding kEncodings[] = {{L"ANSI/DBCS", 2}, {L"Unicode LE", 8}, {L"Unicode BE", 9}, {L"UTF8", 4}};
constexpr int kStartEncoding = 1;  // "Unicode LE"

// A string of the module copied into the pool, or null.
wchar_t* LoadPoolString(KCPOOL pool, KCSUBPOOL sub, int32_t id) {
  wchar_t text[kStringChars] = {};
  const int length = LoadStringW(gvDialogModule(), static_cast<UINT>(id), text, kStringChars);
  if (length <= 0) return nullptr;
  // The two extra characters hold two terminators: a filter list must end with an empty string.
  // The caller frees the copy with KcPoolFree.
  auto* copy = static_cast<wchar_t*>(KcPoolAlloc(pool, (static_cast<size_t>(length) + 2) * sizeof(wchar_t), sub));
  if (!copy) return nullptr;
  wmemcpy(copy, text, static_cast<size_t>(length));
  copy[length] = copy[length + 1] = L'\0';
  return copy;
}

// Null until WM_INITDIALOG has stored the record, so the hook checks it before handling commands.
BGRSAVEREQUEST* RecordOf(HWND dialog) {
  return reinterpret_cast<BGRSAVEREQUEST*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

}  // namespace

// Centres on the primary screen: a 400 by 300 window on 1920 by 1080 goes to 760, 390. A window
// larger than the screen gets negative coordinates.
void CenterWindowOnScreen(HWND window) {
  RECT rect = {};
  if (!window || !GetWindowRect(window, &rect)) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

UINT_PTR CALLBACK SaveGraphAsHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
    auto* record = ofn ? reinterpret_cast<BGRSAVEREQUEST*>(ofn->lCustData) : nullptr;
    if (!record) {
      EndDialog(dialog, -1);
      return 1;
    }
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    CheckDlgButton(dialog, BGR_SAVE_HEADERS, record->headers ? BST_CHECKED : BST_UNCHECKED);
    HWND box = GetDlgItem(dialog, BGR_SAVE_ENCODING);
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (const Encoding& encoding : kEncodings) {
      const LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(encoding.text));
      // The code is attached at the index the box returned for the new entry.
      SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(at), encoding.code);
    }
    SendMessageW(box, CB_SETCURSEL, kStartEncoding, 0);
    EnableWindow(box, TRUE);
    CenterWindowOnScreen(dialog);
    return 0;
  }
  // Returning 0 leaves the message to the dialog's own handling, so OK still closes it after the
  // choices are read.
  if (message != WM_COMMAND) return 0;
  BGRSAVEREQUEST* record = RecordOf(dialog);
  if (!record) return 0;
  switch (LOWORD(wParam)) {
    case IDOK: {
      HWND box = GetDlgItem(dialog, BGR_SAVE_ENCODING);
      const LRESULT at = SendMessageW(box, CB_GETCURSEL, 0, 0);
      // With nothing selected the record keeps its earlier encoding; the format below is treated
      // likewise.
      if (at != CB_ERR) record->encoding = static_cast<int32_t>(SendMessageW(box, CB_GETITEMDATA, at, 0));
      // The selection counts from 0 and the format codes from 1: the first type gives 1, position
      // 13 gives 16.
      const LRESULT type = SendDlgItemMessageW(dialog, kTypeList, CB_GETCURSEL, 0, 0);
      // The Excel 2007 types (entries 14 and 15) have the codes 16 and 17.
      if (type != CB_ERR) record->format = static_cast<int32_t>(type) + (type == 13 || type == 14 ? 3 : 1);
      break;
    }
    case BGR_SAVE_HEADERS:
      record->headers = IsDlgButtonChecked(dialog, BGR_SAVE_HEADERS) == BST_CHECKED ? 1 : 0;
      break;
    default:
      break;
  }
  return 0;
}

// Returns 0 when a file was chosen, -1 without a request or when the dialog was cancelled or
// failed, -3 without memory for the record, -4 for a missing title and -5 for a missing filter. An
// id of 0 means none is wanted.
int32_t ShowSaveGraphAsDialog(HWND owner, BGRSAVEREQUEST* request, int32_t titleId, int32_t filterId) {
  if (!request) return -1;
  // The dialog holds pointers to this copy and its file name, which must therefore live until
  // GetSaveFileNameW returns.
  BGRSAVEREQUEST local = *request;
  auto* ofn = static_cast<OPENFILENAMEW*>(KcPoolAlloc(local.pool, sizeof(OPENFILENAMEW), local.subPool));
  if (!ofn) return -3;
  memset(ofn, 0, sizeof *ofn);
  wchar_t* title = nullptr;
  wchar_t* filter = nullptr;
  int32_t result = -1;
  if (titleId && !(title = LoadPoolString(local.pool, local.subPool, titleId))) {
    result = -4;
  } else if (filterId && !(filter = LoadPoolString(local.pool, local.subPool, filterId))) {
    result = -5;
  } else {
    if (filter) {
      // The text's last character separates the entries: zeros make the filter list.
      const size_t length = wcslen(filter);
      const wchar_t separator = length ? filter[length - 1] : L'\0';
      for (size_t i = 0; i < length; ++i)
        if (filter[i] == separator) filter[i] = L'\0';
    }
    ofn->lStructSize = sizeof *ofn;
    ofn->hwndOwner = owner;
    ofn->hInstance = gvDialogModule();
    ofn->lpstrTitle = title;
    ofn->lpstrFilter = filter;
    ofn->nFilterIndex = 2;  // "Text"
    ofn->lpstrFile = local.fileName;
    // The limit counts characters, not bytes.
    ofn->nMaxFile = static_cast<DWORD>(std::size(local.fileName));
    ofn->Flags = kFlags;
    ofn->lCustData = reinterpret_cast<LPARAM>(&local);
    ofn->lpfnHook = SaveGraphAsHook;
    ofn->lpTemplateName = MAKEINTRESOURCEW(BGR_DLG_SAVE_GRAPH_AS);
    if (GetSaveFileNameW(ofn)) {
      *request = local;
      result = 0;
    } else {
      CommDlgExtendedError();
    }
  }
  // Reached from each branch above, including a failed filter load after the title was loaded, so
  // only what was allocated is freed.
  if (title) KcPoolFree(local.pool, title);
  if (filter) KcPoolFree(local.pool, filter);
  KcPoolFree(local.pool, ofn);
  return result;
}
