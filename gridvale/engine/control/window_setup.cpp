// The window side of a control's creation: the control object is put on the window,
// the instance found (or loaded by the name in the window text), and the instance's
// run-time side set up for the window.
#include <string.h>
#include <wchar.h>

#include <string>

#include "control/control_object.h"
#include "control/instance_data_internal.h"
#include "control/row_ops.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/loader_requests.h"
#include "layout/scroll_manager.h"
#include "model/gridvale.h"

namespace {

constexpr int kWindowTextChars = 256;
constexpr int kObjectNameChars = 128;

GVInstance* instanceOfCreation(const CREATESTRUCTW* creation) {
  if (!creation || !creation->lpCreateParams) return nullptr;
  if (creation->style & GV_STYLE_CREATE_RECORD) {
    // A creation record whose fourth word is the instance.
    auto* const* record = static_cast<void* const*>(creation->lpCreateParams);
    return static_cast<GVInstance*>(record[3]);
  }
  return static_cast<GVInstance*>(creation->lpCreateParams);
}

// The engine's own file, found once for the process.
const std::wstring& ownModulePath() {
  static const std::wstring path = [] {
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
      const DWORD n = GetModuleFileNameW(gvModule().module, text.data(), static_cast<DWORD>(text.size()));
      if (n == 0) return std::wstring();
      if (n < text.size()) return text.substr(0, n);
      text.resize(text.size() * 2);
    }
  }();
  return path;
}

// The file of a module of the process, or empty when it is not loaded.
std::wstring loadedModulePath(const wchar_t* name) {
  HMODULE module = GetModuleHandleW(name);
  wchar_t text[MAX_PATH * 2] = {};
  const DWORD n = module ? GetModuleFileNameW(module, text, MAX_PATH * 2) : 0;
  return n > 0 && n < MAX_PATH * 2 ? std::wstring(text, n) : std::wstring();
}

// The library a window text names: "gvo" and "typ" stand for the type modules (the
// painter's gvobjtypes.dll and the run time's kxruntime.dll: the loaded module's file, else
// the file beside the engine, never one of the current folder), the engine's own file name
// for its full path; any other name as it stands.
std::wstring libraryOfName(const std::wstring& name) {
  const std::wstring& own = ownModulePath();
  const size_t slash = own.find_last_of(L"\\/");
  const bool painter = _wcsicmp(name.c_str(), L"gvo") == 0, runtime = _wcsicmp(name.c_str(), L"typ") == 0;
  if (painter || runtime) {
    const wchar_t* file = painter ? L"gvobjtypes.dll" : L"kxruntime.dll";
    const std::wstring loaded = loadedModulePath(file);
    if (!loaded.empty()) return loaded;
    return (slash == std::wstring::npos ? std::wstring() : own.substr(0, slash + 1)) + file;
  }
  const std::wstring ownName = slash == std::wstring::npos ? own : own.substr(slash + 1);
  if (!ownName.empty() && _wcsicmp(name.c_str(), ownName.c_str()) == 0) return own;
  return name;
}

// A report named by the window text "library(object)": the loaded instance, or null.
GVInstance* loadNamedReport(HWND window) {
  wchar_t text[kWindowTextChars + 1] = {};
  GetWindowTextW(window, text, kWindowTextChars + 1);
  const std::wstring whole = text;
  const size_t open = whole.find(L'(');
  if (open == std::wstring::npos || open == 0) return nullptr;
  const size_t close = whole.find(L')', open + 1);
  if (close == std::wstring::npos) return nullptr;
  const std::wstring object = whole.substr(open + 1, close - open - 1);
  if (object.empty() || object.size() > kObjectNameChars) return nullptr;
  const std::wstring library = libraryOfName(whole.substr(0, open));
  const wchar_t* libraries[] = {library.c_str()};
  return gvLoaderRequests().loadLibrary(libraries, 1, object.c_str(), nullptr);
}

}  // namespace

LRESULT GVGridvaleCtrl::OnCreate(HWND window, CREATESTRUCTW* creation) {
  SetPropW(window, GV_CONTROL_PROPERTY, this);
  GVInstance* instance = instanceOfCreation(creation);
  if (!gvIsKnownInstance(instance)) instance = nullptr;
  const uint32_t style = creation ? static_cast<uint32_t>(creation->style) : 0;
  bool named = false;
  if ((style & GV_STYLE_NAMED_REPORT) || !instance) {
    instance = loadNamedReport(window);
    named = instance != nullptr;
  }
  if (!instance) return DefWindowProcW(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(creation));
  Attach(window, instance);
  if (!gvSetUpWindowDataSide(instance, window, style)) return -1;
  scrollManager_ = report_ ? report_->ScrollManager() : nullptr;
  if (style & GV_STYLE_OWN_SCROLLBARS) UpdateOwnScrollBars();
  GVTableData* data = instance->rowData;
  const int32_t rows = report_ ? gvReportRowCount(report_) : 0;
  if (named && rows <= 0 && IsInDialogEditor()) {
    // Two empty rows show the designer what the report looks like.
    PostMessageW(window, GV_MSG_INSERT_ROW, 0, 0);
    PostMessageW(window, GV_MSG_INSERT_ROW, 0, 0);
  } else if (data && rows > 0 && !(style & GV_STYLE_DATA_ONLY)) {
    int16_t index = -1;
    int32_t column = 0, flag = 0;
    NextTabObject(&index, &column, &flag);
    SetCurrentTab(index);
    instance->stateFlags |= GV_STATE_AGGREGATES_DUE;
  }
  if (scrollManager_ && !(style & GV_STYLE_DATA_ONLY)) scrollManager_->UpdateScrollBars();
  instance->stateFlags &= ~(0x2000u | 0x8000u | 0x2000000u);
  return 0;
}

int GVGridvaleCtrl::IsInDialogEditor() {
  if (!window_) return 0;
  HWND top = GetAncestor(window_, GA_ROOT);
  if (!top) return 0;
  auto module = reinterpret_cast<HMODULE>(GetClassLongPtrW(top, GCLP_HMODULE));
  wchar_t path[MAX_PATH + 1] = {};
  if (!GetModuleFileNameW(module, path, MAX_PATH)) return 0;
  const wchar_t* name = path;
  for (const wchar_t* p = path; *p; ++p)
    if (*p == L'\\' || *p == L':') name = p + 1;
  return _wcsicmp(name, L"dlgedit.exe") == 0 ? 1 : 0;
}
