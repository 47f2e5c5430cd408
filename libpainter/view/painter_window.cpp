// The library painter's viewless form: a hidden window of class "KXLibraryPainter" whose
// commands act on the items the context menus selected. Plug-in commands go to their
// plug-in, the source-control commands through the source options dialog to the
// source-control engine, and every other command to the Git and SVN module's request
// handler.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "browser/plugin_commands.h"
#include "browser/provider_item.h"
#include "gitsvn/library_view.h"
#include "gitsvn/srcctl_module.h"
#include "kxcommon/kc_objlist.h"
#include "kxlibrary/kxsourcecontrol.h"
#include "library_painter.h"

extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);
extern "C" int KX_ShowSourceOptionsDialog(IUnknown* host, void* painter, IKcObjectList* selection, int command,
                                          IKcObjectList* result, IKcString** comment, uint32_t* advanced);

namespace {

// The painter's source-control commands and the source options dialog's command codes.
struct SccCommand {
  UINT id;
  int code;
};
constexpr SccCommand kSccCommands[] = {{20104, 0}, {1624, 1},  {1622, 2},  {20023, 3},
                                       {20028, 4}, {20030, 5}, {20036, 7}, {20058, 12}};

IKcObjectList* SelectionList(const std::vector<IUnknown*>& items) {
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return nullptr;
  for (IUnknown* item : items) list->Append(item);
  return list;
}

// The engine's name of a checked item: a library entry's library path and entry name,
// another item's file.
std::wstring NameOf(IUnknown* item) {
  IKX_LibraryPainterItem* painterItem = nullptr;
  if (FAILED(item->QueryInterface(IID_IKX_LibraryPainterItem, reinterpret_cast<void**>(&painterItem))) || !painterItem)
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

void SourceOptions(IUnknown* host, const std::vector<IUnknown*>& items, HWND window, int code) {
  IKcObjectList* selection = SelectionList(items);
  IKcObjectList* checked = nullptr;
  KcObjectListCreate(&checked);
  IKcString* comment = nullptr;
  uint32_t advanced = 0;
  // The engine is the open workspace's: the dialog and the operations find it through
  // the workspace model.
  ISyWorkspace* workspace = CPL_ViewLookups(host).Workspace();
  if (workspace && selection && checked &&
      KX_ShowSourceOptionsDialog(workspace, window, selection, code, checked, &comment, &advanced) == 1)
    Run(workspace, code, checked, comment ? UB_Text(comment) : std::wstring(), comment != nullptr);
  if (workspace) workspace->Release();
  if (comment) comment->Release();
  if (checked) checked->Release();
  if (selection) selection->Release();
}

}  // namespace

void CPL_LibraryPainter::RunHiddenCommand(UINT id) {
  if (id >= UB_PLUGIN_COMMAND_FIRST && id <= UB_PLUGIN_COMMAND_LAST) {
    if (!m_selection.empty()) UB_RunPluginCommand(m_selection.front(), id);
    return;
  }
  for (const SccCommand& scc : kSccCommands)
    if (scc.id == id) return SourceOptions(Services(), m_selection, window, scc.code);
  IKcObjectList* list = SelectionList(m_selection);
  IKcEnumUnknown* selection = nullptr;
  if (list) list->GetEnumerator(&selection);
  SourceControlNS::SrcctlRequestHandle(selection, Services(), id);
  if (selection) selection->Release();
  if (list) list->Release();
}

extern "C" {

HRESULT WINAPI PL_CreateLibraryPainterWindow(IUnknown* host, HWND parent, HWND* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!host) return E_INVALIDARG;
  try {
    auto* services = reinterpret_cast<ISyServiceProvider*>(host);
    SyIdeContext* context = nullptr;
    if (FAILED(services->QueryService(IID_ISyIdeContext, reinterpret_cast<void**>(&context)))) context = nullptr;
    auto* painter = new CPL_LibraryPainter(context ? context : SyGetIdeContext(), services);
    HWND window = painter->CreateHiddenWindow(parent);
    if (!window) {
      const DWORD error = GetLastError();
      delete painter;
      return HRESULT_FROM_WIN32(error ? error : ERROR_INVALID_WINDOW_HANDLE);
    }
    *out = window;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT WINAPI PL_LibraryPainterSelect(HWND window, IUnknown* item, int add) {
  CPL_LibraryPainter* painter = CPL_LibraryPainter::FromWindow(window);
  if (!painter) return E_INVALIDARG;
  try {
    painter->Select(item, add != 0);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // extern "C"
