// kxdevhost's printing and window group:
//   --print-to FILE         every print job (the report painter's and kxentryprint's) writes
//                           FILE in place of its printer's port
//   --print-entry LIB ENTRY starts a document on the default printer, prints the entry's
//                           definition with an abort window, ends it; prints the result
//   --window CLASS TEXT     a window of the class as child 1 of the host window; each
//                           WM_COMMAND from it prints "child ID CODE"
//   --click-window X Y      a left click at the point of that window
//   --prefixes ID=TEXT...   the report painter's Prefixes page in an options sheet: the
//                           text of each field ID replaced by TEXT as typed, then Apply;
//                           prints "applied"
#include "print_ops.h"

#include <commctrl.h>

#include "gvdesign/gvdesign.h"
#include "host_ops.h"
#include "kxentryprint/kxentryprint.h"
#include "kxsystem.h"
#include "painter_ops.h"

namespace kxdevhost {
namespace {

std::wstring g_printTo;
HWND g_window = nullptr;

LRESULT CALLBACK HostCommands(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  if (message == WM_COMMAND && g_window && reinterpret_cast<HWND>(lparam) == g_window) {
    HostLine(L"child " + std::to_wstring(LOWORD(wparam)) + L" " + std::to_wstring(HIWORD(wparam)));
    fflush(stdout);
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

HDC DefaultPrinterDC() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (!size) return nullptr;
  std::wstring name(size, L'\0');
  if (!GetDefaultPrinterW(name.data(), &size)) return nullptr;
  return CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
}

void OpPrintEntry(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring library = WinePathOf(TakeArgument(args, next, L"LIB"));
  const std::wstring entry = TakeArgument(args, next, L"ENTRY");
  auto print =
      reinterpret_cast<PGV_PrintLibraryEntryFn>(reinterpret_cast<void*>(PainterExport("PGV_PrintLibraryEntry")));
  HDC dc = DefaultPrinterDC();
  if (!dc) {
    HostLine(L"no printer");
    return;
  }
  DOCINFOW doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = entry.c_str();
  doc.lpszOutput = g_printTo.empty() ? nullptr : g_printTo.c_str();
  if (StartDocW(dc, &doc) <= 0) {
    DeleteDC(dc);
    HostLine(L"not started");
    return;
  }
  HWND abortWindow = CreateWindowExW(0, L"STATIC", L"Printing", WS_POPUP, 0, 0, 10, 10, SyGetIdeContext()->mainWindow,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
  const int result = print(SyGetIdeContext(), library.c_str(), entry.c_str(), abortWindow, dc);
  EndDoc(dc);
  DeleteDC(dc);
  if (abortWindow) DestroyWindow(abortWindow);
  Settle();
  HostLine(std::to_wstring(result));
}

void OpWindow(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring klass = TakeArgument(args, next, L"CLASS");
  const std::wstring text = TakeArgument(args, next, L"TEXT");
  PainterExport("kxDrawPrint");  // gvdesign's classes are registered once it is loaded
  HWND host = SyGetIdeContext()->mainWindow;
  if (g_window && IsWindow(g_window)) DestroyWindow(g_window);
  g_window = CreateWindowExW(0, klass.c_str(), text.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 120, 80, host,
                             reinterpret_cast<HMENU>(1), GetModuleHandleW(nullptr), nullptr);
  if (!g_window) {
    HostLine(L"no window");
    return;
  }
  SetWindowSubclass(host, HostCommands, 1, 0);
  Settle();
  HostLine(L"window");
}

void OpClickWindow(const std::vector<std::wstring>& args, size_t& next) {
  const long x = TakeNumber(args, next, L"X");
  const long y = TakeNumber(args, next, L"Y");
  if (!g_window || !IsWindow(g_window)) Fail(L"--click-window needs --window first");
  const LPARAM at = MAKELPARAM(x, y);
  SendMessageW(g_window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(g_window, WM_LBUTTONUP, 0, at);
  Settle();
}

void OpPrefixes(const std::vector<std::wstring>& args, size_t& next) {
  std::vector<std::pair<int, std::wstring>> typed;
  while (HasArgument(args, next)) {
    const std::wstring pair = TakeArgument(args, next, L"ID=TEXT");
    const size_t equals = pair.find(L'=');
    if (equals == std::wstring::npos) Fail(L"--prefixes takes ID=TEXT");
    typed.emplace_back(_wtoi(pair.substr(0, equals).c_str()), pair.substr(equals + 1));
  }
  InitCommonControls();
  // The options record the Prefixes page is given.
  GvOptionsRecord record{SyGetIdeContext(), 0};
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  // The page's procedure first: it loads gvdesign, whose resources hold the page.
  page.pfnDlgProc = reinterpret_cast<DLGPROC>(reinterpret_cast<void*>(PainterExport("pgvPrefixesPageProc")));
  page.hInstance = reinterpret_cast<HINSTANCE>(GetModuleHandleW(L"gvdesign.dll"));
  page.pszTemplate = MAKEINTRESOURCEW(3208);
  page.lParam = reinterpret_cast<LPARAM>(&record);
  HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_MODELESS;
  header.hwndParent = SyGetIdeContext()->mainWindow;
  header.pszCaption = L"Gridvale Options";
  header.nPages = 1;
  header.phpage = &handle;
  HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
  if (!sheet) {
    HostLine(L"no sheet");
    return;
  }
  ShowWindow(sheet, SW_SHOW);
  HWND shown = PropSheet_GetCurrentPageHwnd(sheet);
  if (!shown) {
    DestroyWindow(sheet);
    HostLine(L"no page");
    return;
  }
  // Each text replaces the field's as typing does, so that the field's limit holds.
  for (const auto& field : typed) {
    SendDlgItemMessageW(shown, field.first, EM_SETSEL, 0, -1);
    SendDlgItemMessageW(shown, field.first, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(field.second.c_str()));
  }
  PropSheet_Apply(sheet);
  DestroyWindow(sheet);
  Settle();
  HostLine(L"applied");
}

}  // namespace

bool IsPrintOperation(const std::wstring& name) {
  return name == L"--print-to" || name == L"--print-entry" || name == L"--window" || name == L"--click-window" ||
         name == L"--prefixes";
}

HWND TestWindow() { return g_window && IsWindow(g_window) ? g_window : nullptr; }

void PrintOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  if (name == L"--print-to") {
    g_printTo = WinePathOf(TakeArgument(args, next, L"FILE"));
    reinterpret_cast<PGV_SetPrintOutputFn>(reinterpret_cast<void*>(PainterExport("PGV_SetPrintOutput")))(
        g_printTo.c_str());
    // The library painter's entry printing writes its jobs there too.
    if (HMODULE entryPrint = LoadBeside(L"kxentryprint.dll"))
      if (auto set = reinterpret_cast<EpSetPrintOutputFn>(
              reinterpret_cast<void*>(GetProcAddress(entryPrint, "EpSetPrintOutput"))))
        set(g_printTo.c_str());
  } else if (name == L"--print-entry") {
    OpPrintEntry(args, next);
  } else if (name == L"--window") {
    OpWindow(args, next);
  } else if (name == L"--click-window") {
    OpClickWindow(args, next);
  } else if (name == L"--prefixes") {
    OpPrefixes(args, next);
  }
}

}  // namespace kxdevhost
