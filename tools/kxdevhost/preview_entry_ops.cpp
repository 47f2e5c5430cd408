// --preview-object LIB ENTRY [FLAGS]: the entry's compiled report (kept until the program
// ends) opened by pgvPreview over the IDE's main window with FLAGS (0 without): its result,
// then "opened" when a run window came up (the run window group's operations then act on
// it) or "not opened". --object-catalogue LIB ENTRY: pgvPreviewObjects's catalogue, a line
// of output per line of it with each tab written as \t, or "none".
#include "preview_entry_ops.h"

#include <windows.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_object.h"
#include "host_ops.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "painter_ops.h"
#include "run_ops.h"

namespace kxdevhost {
namespace {

// The run windows of the process: the windows whose first child holds a report control
// under the run window's id (5007).
BOOL CALLBACK CollectRunSheet(HWND window, LPARAM data) {
  HWND frame = GetWindow(window, GW_CHILD);
  wchar_t name[16] = L"";
  HWND control = frame ? GetDlgItem(frame, 5007) : nullptr;
  if (control && GetClassNameW(control, name, 16) && wcscmp(name, GVE_CONTROL_CLASS) == 0)
    reinterpret_cast<std::set<HWND>*>(data)->insert(window);
  return TRUE;
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM data) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  CollectRunSheet(window, data);
  EnumChildWindows(window, CollectRunSheet, data);
  return TRUE;
}

std::set<HWND> RunSheets() {
  std::set<HWND> sheets;
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&sheets));
  return sheets;
}

std::wstring Escaped(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\t') out += L"\\t";
    else out += c;
  }
  return out;
}

}  // namespace

bool IsPreviewEntryOperation(const std::wstring& name, const std::vector<std::wstring>&, size_t) {
  return name == L"--preview-object" || name == L"--object-catalogue";
}

void PreviewEntryOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring library = WinePathOf(TakeArgument(args, next, L"LIB"));
  const std::wstring entry = TakeArgument(args, next, L"ENTRY");
  SyIdeContext* ide = SyGetIdeContext();
  if (name == L"--object-catalogue") {
    auto catalogue = reinterpret_cast<pgvPreviewObjectsFn>(reinterpret_cast<void*>(PainterExport("pgvPreviewObjects")));
    wchar_t* text = catalogue(ide->mainWindow, ide->pool, nullptr, library.c_str(), 0, entry.c_str());
    if (!text) {
      HostLine(L"none");
      return;
    }
    const std::wstring whole = text;
    KcPoolFree(ide->pool, text);
    for (size_t start = 0; start <= whole.size();) {
      size_t end = whole.find(L'\n', start);
      if (end == std::wstring::npos) end = whole.size();
      HostLine(Escaped(whole.substr(start, end - start)));
      start = end + 1;
    }
    return;
  }
  const uint32_t flags = HasArgument(args, next) ? static_cast<uint32_t>(TakeNumber(args, next, L"FLAGS")) : 0;
  GveObject* report = GveLoadObject(library.c_str(), entry.c_str());
  if (!report) {
    HostLine(L"no report");
    return;
  }
  auto preview = reinterpret_cast<pgvPreviewFn>(reinterpret_cast<void*>(PainterExport("pgvPreview")));
  const std::set<HWND> before = RunSheets();
  HostLine(std::to_wstring(preview(ide->mainWindow, ide, 0, L"Previewed", 0, report, flags, nullptr)));
  Settle();
  HWND opened = nullptr;
  for (HWND sheet : RunSheets())
    if (!before.count(sheet)) opened = sheet;
  if (opened) AdoptRunSheet(opened);
  HostLine(opened ? L"opened" : L"not opened");
}

}  // namespace kxdevhost
