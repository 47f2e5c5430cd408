// The library painter's two views and the factory the docking view service makes them
// with: the tree view ("_PL_TVBV_") over a tree browser and the list view ("_PL_LVBV_")
// over a list browser that shows what the tree selects. Their layout state is the root's
// and the selection's URL (and, for the list, its sorting and column widths) in brackets.
#pragma once

#include <windows.h>

#include <string>

#include "kxdevcore/kxdevcore_views.h"
#include "kxlibrary/kxbrowserview.h"
#include "library_view.h"

class CPL_LibraryPainter;

class CPL_BrowserView : public CPL_View {
 public:
  CPL_BrowserView(IUnknown* services, IVS_View* viewSite, CPL_LibraryPainter* painter, HINSTANCE instance, bool list);
  ~CPL_BrowserView() override;

  bool IsList() const { return m_list; }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  LRESULT OnCreate(CREATESTRUCTW* create) override;
  void OnDestroy() override;
  // The list: 20067 rebuilds the columns; the rest is the view's command road.
  LRESULT OnCommand(UINT id, HWND control, UINT code) override;
  STDMETHODIMP GetCapabilities(uint32_t* flags) override;
  STDMETHODIMP GetViewId(IKcString** id) override;
  // "[root URL][selected URL]", for the list also "[sorting][widths]"; E_FAIL without a browser.
  STDMETHODIMP GetState(IKcString** state) override;
  STDMETHODIMP SetState(IKcString* state) override;
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;
  // IKX_DropTarget (the commands folder's view_drops.cpp). An IDE drag (kind
  // KX_DRAG_GRIDVALE_OBJECT, data its PL_ObjectDragRecord) of library entries onto a library
  // (the item under the cursor; in the list also its root when the cursor is on no row)
  // copies them, or moves them with shift; a right drag asks (Move Here, Copy Here) once for
  // all. Nothing goes to or from a runtime library (".kxd"). Another item is linked: the tree
  // selects it, the list browses it. A file drag (an OLE drag of CF_HDROP) onto a folder or
  // a web target copies, or with shift moves, the files into its folder. After a change the
  // views are told (0x70000057) and the first dropped item is selected.
  STDMETHODIMP DragOver(uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed,
                        uint32_t* effect) override;
  STDMETHODIMP Drop(uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed,
                    uint32_t* effect) override;

  // The list's "ColumnLayout" and "ColumnWidths" from the working record's settings.
  void BuildColumns();
  static std::wstring ColumnLayout(const PL_PainterContext& record, std::wstring* widths);

 private:
  void OnBrowserNotice(uint32_t code, IUnknown* data, int32_t* answer);
  void OnPainterNotice(uint32_t code, void* data, int32_t* answer);
  void SetBrowserLong(const wchar_t* key, int32_t value);
  void SetBrowserText(const wchar_t* key, const std::wstring& value);
  std::wstring BrowserText(const wchar_t* key) const;

  bool m_list;
};

// A tree view in the parent window, registered with the painter; one reference, or null.
CPL_View* PL_NewTreeView(IUnknown* services, IVS_View* viewSite, CPL_LibraryPainter* painter, HINSTANCE instance,
                         HWND parent);
// The painter's view factory with one reference, or null.
IVS_ViewFactory* PL_NewViewFactory(IUnknown* services, CPL_LibraryPainter* painter);
// The item of a URL through the host's provider manager, with a reference; null when none.
IUB_ProviderItem* PL_ItemOfURL(IUnknown* services, IKX_PropertySet* url);
// The text of an item's "URL" ("" when it has none).
std::wstring PL_ItemURLText(IUnknown* item);
