// The library painter window: it keeps the selected browser items and runs the commands
// its context-menu actions post. Plug-in commands go to their plug-in, the source-control
// commands through the source options dialog to the source-control engine, and every
// other command to the Git and SVN module's request handler.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "browser/plugin_commands.h"
#include "browser/provider_item.h"
#include "front_end.h"
#include "kxcommon/kc_objlist.h"
#include "kxlibrary/kxsourcecontrol.h"
#include "library_view.h"
#include "srcctl_module.h"

extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);
extern "C" int KX_ShowSourceOptionsDialog(IUnknown* host, void* painter, IKcObjectList* selection, int command,
                                          IKcObjectList* result, IKcString** comment, uint32_t* advanced);

namespace {

constexpr wchar_t kClass[] = L"KXLibraryPainter";

// The painter's source-control commands and the source options dialog's command codes.
struct SccCommand {
  UINT id;
  int code;
};
constexpr SccCommand kSccCommands[] = {{20104, 0}, {1624, 1},  {1622, 2},  {20023, 3},
                                       {20028, 4}, {20030, 5}, {20036, 7}, {20058, 12}};

class CPL_PainterWindow {
 public:
  explicit CPL_PainterWindow(IUnknown* host) : m_host(host) {
    if (m_host) m_host->AddRef();
  }
  ~CPL_PainterWindow() {
    Select(nullptr, false);
    if (m_host) m_host->Release();
  }
  void Select(IUnknown* item, bool add) {
    if (!add) {
      for (IUnknown* kept : m_selection) kept->Release();
      m_selection.clear();
    }
    if (item) {
      item->AddRef();
      m_selection.push_back(item);
    }
  }
  void Command(HWND window, UINT id) {
    if (id >= UB_PLUGIN_COMMAND_FIRST && id <= UB_PLUGIN_COMMAND_LAST) {
      if (!m_selection.empty()) UB_RunPluginCommand(m_selection.front(), id);
      return;
    }
    for (const SccCommand& scc : kSccCommands)
      if (scc.id == id) return SourceOptions(window, scc.code);
    IKcObjectList* list = SelectionList();
    IKcEnumUnknown* selection = nullptr;
    if (list) list->GetEnumerator(&selection);
    SourceControlNS::SrcctlRequestHandle(selection, m_host, id);
    if (selection) selection->Release();
    if (list) list->Release();
  }

 private:
  IKcObjectList* SelectionList() const {
    IKcObjectList* list = nullptr;
    if (FAILED(KcObjectListCreate(&list)) || !list) return nullptr;
    for (IUnknown* item : m_selection) list->Append(item);
    return list;
  }

  // The engine's name of a checked item: a library entry's library path and entry name,
  // another item's file.
  static std::wstring NameOf(IUnknown* item) {
    IKX_LibraryPainterItem* painterItem = nullptr;
    if (FAILED(item->QueryInterface(IID_IKX_LibraryPainterItem, reinterpret_cast<void**>(&painterItem))) ||
        !painterItem)
      return UB_UrlText(item, L"path");
    int entry = 0;
    IKcString* path = nullptr;
    IKcString* name = nullptr;
    std::wstring text;
    if (SUCCEEDED(painterItem->GetItemPath(&path))) text = UB_Text(path);
    if (SUCCEEDED(painterItem->IsLibraryEntry(&entry)) && entry && SUCCEEDED(painterItem->GetEntryName(&name)))
      text += L"\\" + UB_Text(name);
    if (name) name->Release();
    if (path) path->Release();
    painterItem->Release();
    return text;
  }

  void SourceOptions(HWND window, int code) {
    IKcObjectList* selection = SelectionList();
    IKcObjectList* checked = nullptr;
    KcObjectListCreate(&checked);
    IKcString* comment = nullptr;
    uint32_t advanced = 0;
    // The engine is the open workspace's: the dialog and the operations find it through
    // the workspace model.
    ISyWorkspace* workspace = CPL_ViewLookups(m_host).Workspace();
    if (workspace && selection && checked &&
        KX_ShowSourceOptionsDialog(workspace, window, selection, code, checked, &comment, &advanced) == 1)
      Run(workspace, code, checked, comment ? UB_Text(comment) : std::wstring(), comment != nullptr);
    if (workspace) workspace->Release();
    if (comment) comment->Release();
    if (checked) checked->Release();
    if (selection) selection->Release();
  }

  void Run(IUnknown* workspace, int code, IKcObjectList* checked, const std::wstring& comment, bool withComment) {
    std::vector<std::wstring> names;
    IKcEnumUnknown* members = nullptr;
    if (SUCCEEDED(checked->GetEnumerator(&members)) && members) {
      IUnknown* member = nullptr;
      ULONG fetched = 0;
      while (members->Next(1, &member, &fetched) == S_OK && fetched == 1) {
        const std::wstring name = NameOf(member);
        if (!name.empty()) names.push_back(name);
        member->Release();
      }
      members->Release();
    }
    if (names.empty()) return;
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& name : names) pointers.push_back(name.c_str());
    IKX_SourceControl* engine = nullptr;
    if (FAILED(KX_GetSourceControl(workspace, &engine)) || !engine) return;
    IKX_SourceControlOperations* operations = nullptr;
    engine->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&operations));
    if (operations) {
      const int count = static_cast<int>(pointers.size());
      const wchar_t* const* list = pointers.data();
      const wchar_t* text = withComment ? comment.c_str() : nullptr;
      switch (code) {
        case 0:
          operations->GetLatest(count, list, nullptr);
          break;
        case 1:
          operations->Checkout(count, list, text, nullptr);
          break;
        case 2:
          operations->Checkin(count, list, text, nullptr);
          break;
        case 3:
          operations->Uncheckout(count, list, nullptr);
          break;
        case 4: {
          std::vector<long> options(pointers.size(), 0);
          operations->Add(count, list, text, nullptr, options.data());
          break;
        }
        case 5:
          operations->Remove(count, list, text, nullptr);
          break;
        case 7:
          operations->History(count, list, nullptr);
          break;
        default: {
          std::vector<int32_t> statuses(pointers.size(), 0);
          operations->Status(count, list, 0x1 | 0x4, statuses.data(), nullptr, nullptr);
          break;
        }
      }
      operations->Release();
    }
    engine->Release();
  }

  IUnknown* m_host;
  std::vector<IUnknown*> m_selection;
};

// The painter being created on this thread until its window takes it over.
thread_local CPL_PainterWindow* t_creating = nullptr;

LRESULT CALLBACK PainterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* painter = reinterpret_cast<CPL_PainterWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      t_creating = nullptr;  // the window frees it when it goes
      break;
    }
    case WM_COMMAND:
      if (painter) {
        try {
          painter->Command(window, LOWORD(wParam));
        } catch (...) {
        }
        return 0;
      }
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      delete painter;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterPainterClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(SourceControlNS::ThisModule(), kClass, &windowClass)) return true;
  windowClass.lpfnWndProc = PainterProc;
  windowClass.hInstance = SourceControlNS::ThisModule();
  windowClass.lpszClassName = kClass;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

CPL_PainterWindow* PainterOf(HWND window) {
  wchar_t name[64] = {};
  if (!window || !IsWindow(window) || !GetClassNameW(window, name, 64) || wcscmp(name, kClass) != 0) return nullptr;
  return reinterpret_cast<CPL_PainterWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace

extern "C" {

HRESULT WINAPI PL_CreateLibraryPainterWindow(IUnknown* host, HWND parent, HWND* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!host) return E_INVALIDARG;
  try {
    if (!RegisterPainterClass()) return HRESULT_FROM_WIN32(GetLastError());
    auto* painter = new (std::nothrow) CPL_PainterWindow(host);
    if (!painter) return E_OUTOFMEMORY;
    t_creating = painter;
    HWND window = CreateWindowExW(0, kClass, L"", parent ? WS_CHILD : WS_POPUP, 0, 0, 0, 0, parent, nullptr,
                                  SourceControlNS::ThisModule(), painter);
    if (!window) {
      const DWORD error = GetLastError();
      if (t_creating == painter) delete painter;  // no window took it over
      t_creating = nullptr;
      return HRESULT_FROM_WIN32(error ? error : ERROR_INVALID_WINDOW_HANDLE);
    }
    *out = window;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT WINAPI PL_LibraryPainterSelect(HWND window, IUnknown* item, int add) {
  CPL_PainterWindow* painter = PainterOf(window);
  if (!painter) return E_INVALIDARG;
  try {
    painter->Select(item, add != 0);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // extern "C"
