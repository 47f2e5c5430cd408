// The library painter view's Build Runtime Library (20015): the "Build Runtime Library"
// dialog (8130) for the selected source library, run in the target that holds the
// library, which builds the library's runtime library (".kxd") beside it; and the
// "Create Executable" dialog (8131), which rebuilds the current target's application and
// builds the runtime libraries of the libraries chosen from its library list.
#include <windows.h>

#include <commdlg.h>

#include <cwctype>
#include <string>
#include <vector>

#include "entry_utilities.h"
#include "kxdevcore/kxdevcore_migrate.h"
#include "export_import.h"
#include "sourcecontrol/library_module.h"
#include "view/command_table.h"
#include "view/library_view.h"

extern "C" int PL_LibraryBuildKXD(SyIdeContext* context, HWND owner, const wchar_t* library, const wchar_t* reserved);

namespace {

// The dialog's controls.
enum : int {
  kName = 10400,
  kPcode = 10401,
  kMachineCode = 10402,
  kFormat = 10403,
  kOptimization = 10404,
  kTrace = 10405,
  kErrorContext = 10406,
  kResourceFile = 10407,
  kBrowse = 10408,
};

// The runtime library's file name: the library's with the runtime extension (30107).
std::wstring RuntimeName(const std::wstring& library) {
  std::wstring name = library;
  const size_t dot = name.find_last_of(L'.');
  const size_t slash = name.find_last_of(L"\\/:");
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) name.resize(dot);
  return name + L"." + PL_LoadText(30107, 16);
}

std::wstring ControlText(HWND dialog, int id) {
  const int length = GetWindowTextLengthW(GetDlgItem(dialog, id));
  std::wstring text(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
  GetDlgItemTextW(dialog, id, text.data(), static_cast<int>(text.size()));
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

void BrowseResourceFile(HWND dialog) {
  wchar_t file[MAX_PATH + 1] = {};
  const std::wstring current = ControlText(dialog, kResourceFile);
  wcsncpy(file, current.c_str(), MAX_PATH);
  static const wchar_t kFilter[] = L"Resource Files (*.kxr)\0*.kxr\0All Files (*.*)\0*.*\0";
  OPENFILENAMEW open{};
  open.lStructSize = sizeof open;
  open.hwndOwner = dialog;
  open.lpstrFilter = kFilter;
  open.lpstrFile = file;
  open.nMaxFile = MAX_PATH;
  open.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (GetOpenFileNameW(&open)) SetDlgItemTextW(dialog, kResourceFile, file);
}

// OK: the runtime library built in the painter context's target context. A resource file
// that is named must exist. True when the dialog may end.
bool Build(HWND dialog, PL_PainterContext* painter) {
  SyIdeContext* context = painter->context ? painter->context : SyGetIdeContext();
  const std::wstring library = painter->runtimeLibraryPath ? painter->runtimeLibraryPath : L"";
  const std::wstring resource = ControlText(dialog, kResourceFile);
  if (!resource.empty() && GetFileAttributesW(resource.c_str()) == INVALID_FILE_ATTRIBUTES) {
    PL_MessageBoxWith(dialog, 30021, MB_OK | MB_ICONEXCLAMATION, resource.c_str());
    SetFocus(GetDlgItem(dialog, kResourceFile));
    return false;
  }
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const int result = PL_LibraryBuildKXD(context, context ? context->mainWindow : nullptr, library.c_str(), nullptr);
  SetCursor(cursor);
  if (result != 0) {
    // The earlier runtime library is kept: the developer may try again or cancel.
    PL_MessageBoxWith(dialog, 30020, MB_OK | MB_ICONEXCLAMATION, RuntimeName(library).c_str());
    return false;
  }
  return true;
}

}  // namespace

// The dialog procedure of "Build Runtime Library" (8130), given the painter context: it
// builds for the library of the context's runtime-build field in the context's target
// context and ends with 1 after a build, 2 when cancelled.
extern "C" INT_PTR CALLBACK PL_LibDynBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* painter = reinterpret_cast<PL_PainterContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
  try {
    switch (message) {
      case WM_INITDIALOG: {
        painter = reinterpret_cast<PL_PainterContext*>(lparam);
        SetWindowLongPtrW(dialog, DWLP_USER, lparam);
        if (!painter || !painter->runtimeLibraryPath || !*painter->runtimeLibraryPath) {
          EndDialog(dialog, 2);
          return TRUE;
        }
        SetDlgItemTextW(dialog, kName, RuntimeName(painter->runtimeLibraryPath).c_str());
        CheckRadioButton(dialog, kPcode, kMachineCode, kPcode);
        // Only the portable code form is built: the machine-code settings stay off.
        for (int id : {kMachineCode, kOptimization, kTrace, kErrorContext}) EnableWindow(GetDlgItem(dialog, id), FALSE);
        HWND format = GetDlgItem(dialog, kFormat);
        SendMessageW(format, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PL_LoadText(30022, 81).c_str()));
        SendMessageW(format, CB_SETCURSEL, 0, 0);
        HWND optimization = GetDlgItem(dialog, kOptimization);
        for (UINT id : {30023u, 30024u, 30026u})
          SendMessageW(optimization, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PL_LoadText(id, 81).c_str()));
        SendMessageW(optimization, CB_SETCURSEL, 0, 0);
        return TRUE;
      }
      case WM_COMMAND:
        switch (LOWORD(wparam)) {
          case IDOK:
            if (painter && Build(dialog, painter)) EndDialog(dialog, 1);
            return TRUE;
          case IDCANCEL:
            EndDialog(dialog, 2);
            return TRUE;
          case kBrowse:
            BrowseResourceFile(dialog);
            return TRUE;
          default:
            return FALSE;
        }
      default:
        return FALSE;
    }
  } catch (...) {
    return FALSE;
  }
}

namespace {

bool IsWritableLibraryItem(IUnknown* item) {
  return item && CPL_View::IsLibraryItem(item) && !CPL_View::IsRuntimeLibraryItem(item);
}

// 20015: the dialog for the selected source library in the target that holds it; the
// painter context's target is put back afterwards, also when the dialog was cancelled.
void RunBuildRuntimeLibrary(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  IUB_ProviderItem* item = nullptr;
  if (!painter || FAILED(view.GetFirstSelectedItem(&item)) || !item) return;
  SyIdeContext* saved = painter->context;
  if (IsWritableLibraryItem(item)) {
    const std::wstring caption = PL_LoadText(30639, 81);
    ISyTarget* target = view.ResolveItemTarget(item, caption.c_str(), nullptr, nullptr);
    SyIdeContext* context = target ? view.IdeContext() : nullptr;
    if (target) target->Release();
    if (!context || !context->session) {
      PL_MessageBox(painter->painterWindow, 30518, MB_OK | MB_ICONEXCLAMATION);
    } else {
      const std::wstring library = CPL_View::ItemPath(item);
      painter->context = context;
      painter->runtimeLibraryPath = const_cast<wchar_t*>(library.c_str());
      if (PL_DialogBox(painter, painter->painterWindow, 8130, PL_LibDynBoxProc) == 1)
        view.MakeOwningTargetCurrent(item);
      painter->runtimeLibraryPath = nullptr;
    }
  }
  painter->context = saved;
  item->Release();
}

constexpr PL_ViewCommand kCommands[] = {
    {20015, 20015, RunBuildRuntimeLibrary},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

constexpr int kExecutableLibraries = 10411;

// The libraries of the current target's library list (full paths, in its order).
std::vector<std::wstring> TargetLibraries(SyIdeContext* context) {
  std::vector<std::wstring> libraries;
  ISyWorkspace* workspace = nullptr;
  ISyTarget* target = nullptr;
  ISyTargetProperties* properties = nullptr;
  IKcString* list = nullptr;
  const wchar_t* text = nullptr;
  if (context && context->services &&
      SUCCEEDED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) && workspace &&
      SUCCEEDED(workspace->GetCurrentTarget(&target)) && target &&
      SUCCEEDED(target->QueryInterface(IID_ISyTargetProperties, reinterpret_cast<void**>(&properties))) && properties &&
      SUCCEEDED(properties->GetLibraryList(&list)) && list && SUCCEEDED(list->GetText(&text)) && text) {
    const std::wstring all = text;
    for (size_t start = 0; start < all.size();) {
      size_t end = all.find(L';', start);
      if (end == std::wstring::npos) end = all.size();
      std::wstring library = all.substr(start, end - start);
      while (!library.empty() && iswspace(library.back())) library.pop_back();
      while (!library.empty() && iswspace(library.front())) library.erase(library.begin());
      if (!library.empty() && libraries.size() < 4096) libraries.push_back(library);
      start = end + 1;
    }
  }
  if (list) list->Release();
  if (properties) properties->Release();
  if (target) target->Release();
  if (workspace) workspace->Release();
  return libraries;
}

struct ExecutableRequest {
  SyIdeContext* context;
  std::vector<std::wstring> libraries;
};

// OK: the application rebuilt in full, then the runtime library of each chosen library.
// True when the dialog may end; a library whose runtime library was not built is named.
bool CreateExecutable(HWND dialog, ExecutableRequest* request) {
  HWND list = GetDlgItem(dialog, kExecutableLibraries);
  std::vector<std::wstring> chosen;
  for (size_t i = 0; i < request->libraries.size(); ++i)
    if (SendMessageW(list, LB_GETSEL, i, 0) > 0) chosen.push_back(request->libraries[i]);
  SyIdeContext* context = request->context;
  if (!MigrateRebuildApplication(context, 1, 1)) return false;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  std::wstring failed;
  for (const std::wstring& library : chosen)
    if (PL_LibraryBuildKXD(context, context->mainWindow, library.c_str(), nullptr) != 0 && failed.empty())
      failed = RuntimeName(library);
  SetCursor(cursor);
  if (!failed.empty()) {
    PL_MessageBoxWith(dialog, 30020, MB_OK | MB_ICONEXCLAMATION, failed.c_str());
    return false;
  }
  return true;
}

INT_PTR CALLBACK ExecutableBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* request = reinterpret_cast<ExecutableRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
  try {
    switch (message) {
      case WM_INITDIALOG: {
        request = reinterpret_cast<ExecutableRequest*>(lparam);
        SetWindowLongPtrW(dialog, DWLP_USER, lparam);
        HWND list = GetDlgItem(dialog, kExecutableLibraries);
        for (const std::wstring& library : request->libraries)
          SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(library.c_str()));
        return TRUE;
      }
      case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
          if (request && CreateExecutable(dialog, request)) EndDialog(dialog, 1);
          return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
          EndDialog(dialog, 2);
          return TRUE;
        }
        return FALSE;
      default:
        return FALSE;
    }
  } catch (...) {
    return FALSE;
  }
}

}  // namespace

// The "Create Executable" dialog of the context's current target: its libraries listed,
// those chosen (none at first) made runtime libraries after a full rebuild of the
// application. Without a workspace target or a run-time session the painter's box 30518.
extern "C" void WINAPI PL_CreateExecutableDialog(SyIdeContext* context) {
  try {
    ExecutableRequest request{context, TargetLibraries(context)};
    if (!context || !context->session || request.libraries.empty()) {
      PL_MessageBox(context ? context->mainWindow : nullptr, 30518, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    PL_DialogBox(&request, context->mainWindow, 8131, ExecutableBoxProc);
  } catch (...) {
  }
}
