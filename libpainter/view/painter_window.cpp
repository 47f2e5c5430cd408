// The library painter's viewless form: a hidden window of class "KXLibraryPainter" whose
// commands act on the items the context menus selected. Plug-in commands go to their
// plug-in; the commands the view's table lets the viewless painter run (the source-control
// commands) run there in a command view of the painter's own, a hidden child window without
// a browser whose selection is the painter's; every other command goes to the Git and SVN
// module's request handler.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "browser/plugin_commands.h"
#include "command_table.h"
#include "gitsvn/srcctl_module.h"
#include "kxcommon/kc_objlist.h"
#include "library_painter.h"
#include "library_view.h"
#include "sourcecontrol/library_module.h"

namespace {

IKcObjectList* SelectionList(const std::vector<IUnknown*>& items) {
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return nullptr;
  for (IUnknown* item : items) list->Append(item);
  return list;
}

}  // namespace

void CPL_LibraryPainter::RunHiddenCommand(UINT id) {
  if (id >= UB_PLUGIN_COMMAND_FIRST && id <= UB_PLUGIN_COMMAND_LAST) {
    if (!m_selection.empty()) UB_RunPluginCommand(m_selection.front(), id);
    return;
  }
  const PL_ViewCommand* entry = PL_FindViewCommand(id);
  if (entry && (entry->flags & PL_COMMAND_VIEWLESS)) {
    // The view's own handler, in a command view over this painter's selection; the view
    // goes when the command ended (the painter's active view is put back).
    CPL_View* view = nullptr;
    try {
      view = new CPL_View(Services(), nullptr, this, PL_LibraryModule());
    } catch (...) {
      return;
    }
    const std::vector<IUnknown*> selection = m_selection;
    for (IUnknown* item : selection) item->AddRef();
    view->SetGivenSelection(&selection);
    if (SUCCEEDED(view->Create(window))) {
      CPL_View* saved = m_activeView;
      m_activeView = view;
      try {
        entry->run(*view, id);
      } catch (...) {
      }
      m_activeView = saved;
      view->SetGivenSelection(nullptr);
      DestroyWindow(view->Window());
    }
    view->SetGivenSelection(nullptr);
    view->Release();
    for (IUnknown* item : selection) item->Release();
    return;
  }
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
