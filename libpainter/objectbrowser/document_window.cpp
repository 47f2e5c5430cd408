// The object browser's Document window (dialog 8147): the listing of both panes as an RTF
// document in a rich-text control, printed, exported to an RTF file or copied as
// "Rich Text Format".
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_file.h"
#include "kxrichtext/kxrichtext.h"
#include "kxsystem.h"
#include "objectbrowser/browser_items.h"
#include "objectbrowser/document_window.h"
#include "objectbrowser/rtf_export.h"

namespace {

HWND g_documentGrip = nullptr;

BrowseWindow* Record(HWND dialog) { return reinterpret_cast<BrowseWindow*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

SyIdeContext* Context(const BrowseWindow* window) { return window && window->data ? window->data->context : nullptr; }

void Box(const BrowseWindow* window, HWND owner, UINT captionId, UINT textId) {
  wchar_t caption[151], text[151];
  SyMessageBoxText(Context(window), owner, BR_LoadText(captionId, caption, 151), BR_LoadText(textId, text, 151), MB_OK);
}

// The control's document as RTF text.
std::wstring DocumentText(HWND control) {
  const LRESULT length = SendMessageW(control, KXRTC_MSG_GET_TEXT_LENGTH, 0, 0);
  if (length <= 0) return L"";
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, 0);
  SendMessageW(control, KXRTC_MSG_GET_TEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.back() = 0;
  return text.data();
}

// The text in the system's multibyte code page, as the file and the clipboard take it.
std::string Multibyte(const std::wstring& text) {
  const size_t size = wcstombs(nullptr, text.c_str(), 0);
  if (size == static_cast<size_t>(-1)) return std::string();
  std::string bytes(size, '\0');
  wcstombs(bytes.data(), text.c_str(), size);
  return bytes;
}

void Export(HWND dialog, BrowseWindow* window) {
  wchar_t title[151], extension[151], filter[151];
  BR_LoadText(kBrStrExportTitle, title, 151);
  BR_LoadText(kBrStrExportExtension, extension, 151);
  BR_LoadText(kBrStrExportFilter, filter, 151);
  // The stored filter separates its pieces by commas, the dialog's request by "|".
  std::wstring pieces = filter;
  while (!pieces.empty() && pieces.back() == L',') pieces.pop_back();
  for (wchar_t& c : pieces)
    if (c == L',') c = L'|';
  KcFileDialogRequest request{};
  request.owner = dialog;
  request.title = title;
  request.defaultExtension = extension;
  request.filter = pieces.c_str();
  request.filterIndex = 1;
  request.save = 1;
  wchar_t chosen[MAX_PATH + 1] = {};
  if (!KcFileDialog(&request, chosen, MAX_PATH + 1) || !chosen[0]) return;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const std::string bytes = Multibyte(DocumentText(window->richText));
  HANDLE file = CreateFileW(chosen, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    SetCursor(cursor);
    Box(window, dialog, kBrStrExportTitle, kBrStrExportOpenFailed);
    return;
  }
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  SetCursor(cursor);
  if (!ok || written != bytes.size()) Box(window, dialog, kBrStrExportTitle, kBrStrExportWriteFailed);
}

void CopyRtf(HWND dialog, BrowseWindow* window) {
  const std::wstring text = DocumentText(window->richText);
  if (text.empty()) {
    Box(window, dialog, kBrStrRtfFormat, kBrStrCopyFailed);
    return;
  }
  const std::string bytes = Multibyte(text);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, text.size() * 2 + 1);
  if (!block) return;
  void* locked = GlobalLock(block);
  if (!locked) {
    GlobalFree(block);
    return;
  }
  memcpy(locked, bytes.c_str(), bytes.size() + 1 <= text.size() * 2 + 1 ? bytes.size() + 1 : text.size() * 2 + 1);
  GlobalUnlock(block);
  wchar_t format[151];
  const UINT id = RegisterClipboardFormatW(BR_LoadText(kBrStrRtfFormat, format, 151));
  if (!OpenClipboard(dialog)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(id, block)) GlobalFree(block);
  CloseClipboard();
}

void Print(BrowseWindow* window) {
  PRINTDLGW setup{};
  setup.lStructSize = sizeof setup;
  setup.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  if (!PrintDlgW(&setup) || !setup.hDC) return;
  const std::wstring text = DocumentText(window->richText);
  DOCINFOW document{};
  document.cbSize = sizeof document;
  document.lpszDocName = L"Browser";
  if (StartDocW(setup.hDC, &document) > 0) {
    KXRTC_PRINT_REQUEST request{};
    request.dc = setup.hDC;
    request.value = text.c_str();
    request.twipsPerPixelY = 1440.0 / GetDeviceCaps(setup.hDC, LOGPIXELSY);
    SendMessageW(window->richText, KXRTC_MSG_PRINT_TEXT, sizeof request, reinterpret_cast<LPARAM>(&request));
    EndDoc(setup.hDC);
  }
  DeleteDC(setup.hDC);
  if (setup.hDevMode) GlobalFree(setup.hDevMode);
  if (setup.hDevNames) GlobalFree(setup.hDevNames);
}

void Layout(HWND dialog, BrowseWindow* window) {
  RECT client{};
  GetClientRect(dialog, &client);
  if (g_documentGrip)
    SetWindowPos(g_documentGrip, nullptr, client.right - 16, client.bottom - 16, 16, 16, SWP_NOZORDER);
  HWND print = GetDlgItem(dialog, kBrDocPrint);
  RECT button{};
  GetWindowRect(print, &button);
  const int w = button.right - button.left, h = button.bottom - button.top;
  const int y = client.bottom - h - 6;
  const UINT flags = SWP_NOZORDER | SWP_NOSIZE;
  SetWindowPos(GetDlgItem(dialog, kBrDocHelp), nullptr, client.right - w - 18, y, 0, 0, flags);
  SetWindowPos(GetDlgItem(dialog, kBrDocClose), nullptr, client.right - w - 18 - (w + 6), y, 0, 0, flags);
  SetWindowPos(print, nullptr, client.right - w - 18 - (2 * w + 12), y, 0, 0, flags);
  SetWindowPos(GetDlgItem(dialog, kBrDocExport), nullptr, client.left + 12, y, 0, 0, flags);
  SetWindowPos(GetDlgItem(dialog, kBrDocCopy), nullptr, client.left + 12 + w + 6, y, 0, 0, flags);
  if (window && window->richText)
    SetWindowPos(window->richText, nullptr, 6, 6, client.right - 12, client.bottom - 12 - (h + 6), SWP_NOZORDER);
  for (UINT id : {kBrDocCopy, kBrDocExport, kBrDocPrint, kBrDocClose, kBrDocHelp})
    InvalidateRect(GetDlgItem(dialog, static_cast<int>(id)), nullptr, TRUE);
}

BOOL Init(HWND dialog, BrowseWindow* window) {
  ShowWindow(dialog, SW_HIDE);
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(window));
  KCPOOL pool = window->data ? window->data->pool : nullptr;
  BR_TextFree(pool, &window->document);
  BR_RtfWriteDocument(pool, window->tabs, window->twoPane, &window->document);
  window->richTextModule = KcDllAvailable(KXRTC_MODULE_NAME) ? LoadLibraryW(KXRTC_MODULE_NAME) : nullptr;
  if (!window->richTextModule) {
    BR_TextFree(pool, &window->document);
    Box(window, dialog, kBrStrNoRichTextCaption, kBrStrNoRichText);
    EndDialog(dialog, 0);
    return TRUE;
  }
  window->richText =
      CreateWindowExW(0, KXRTC_WINDOW_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER, 0, 0, 0, 0,
                      dialog, reinterpret_cast<HMENU>(kBrDocRichText), BR_ResourceModule(), nullptr);
  if (window->richText && window->document.text)
    SendMessageW(window->richText, KXRTC_MSG_LOAD_TEXT, 0, reinterpret_cast<LPARAM>(window->document.text));
  g_documentGrip = CreateWindowExW(0, L"SCROLLBAR", L"",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_SIZEGRIP | SBS_SIZEBOXBOTTOMRIGHTALIGN,
                                   0, 0, 16, 16, dialog, nullptr, BR_ResourceModule(), nullptr);
  // The control keeps its own copy.
  BR_TextFree(pool, &window->document);
  RECT button{};
  GetWindowRect(GetDlgItem(dialog, kBrDocPrint), &button);
  window->minimumWidth = (button.right - button.left) * 5 + 66;
  window->minimumHeight = (button.bottom - button.top) * 6 + 18;
  const int desktopWidth = GetSystemMetrics(SM_CXSCREEN), desktopHeight = GetSystemMetrics(SM_CYSCREEN);
  const int width = desktopWidth / 2 > window->minimumWidth ? desktopWidth / 2 : window->minimumWidth;
  const int height = desktopHeight / 2;
  SetWindowPos(dialog, nullptr, (desktopWidth - width) / 2, (desktopHeight - height) / 4, width, height, SWP_NOZORDER);
  ShowWindow(dialog, SW_SHOW);
  Layout(dialog, window);
  return TRUE;
}

}  // namespace

extern "C" INT_PTR CALLBACK PL_BrowsePrintProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  BrowseWindow* window = Record(dialog);
  INT_PTR result = 0;
  switch (message) {
    case WM_INITDIALOG:
      result = lParam ? Init(dialog, reinterpret_cast<BrowseWindow*>(lParam)) : (EndDialog(dialog, 0), TRUE);
      break;
    case WM_GETMINMAXINFO:
      if (window) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = window->minimumWidth;
        info->ptMinTrackSize.y = window->minimumHeight;
      }
      break;
    case WM_SIZE:
      Layout(dialog, window);
      break;
    case WM_COMMAND:
      if (!window) break;
      switch (LOWORD(wParam)) {
        case kBrDocPrint:
          Print(window);
          return TRUE;
        case kBrDocExport:
          Export(dialog, window);
          return TRUE;
        case kBrDocCopy:
          CopyRtf(dialog, window);
          return TRUE;
        case kBrDocClose:
        case IDCANCEL:
          SendMessageW(dialog, WM_CLOSE, 0, 0);
          return TRUE;
        case kBrDocHelp:
          SyShowHelp(Context(window), 273);
          return TRUE;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
    case WM_NCDESTROY:
      g_documentGrip = nullptr;
      if (window && window->richTextModule) {
        // The control goes with the dialog before its module is let go.
        window->richText = nullptr;
        FreeLibrary(window->richTextModule);
        window->richTextModule = nullptr;
      }
      break;
    default:
      break;
  }
  KcDlgDefaultMessage(dialog, message);
  return result;
}
