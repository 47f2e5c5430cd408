// The library painter: the painter window of the IDE, its services (the service site that
// the views, browsers and items share, the publisher, drag and drop, undo, the docking
// view service), the painter's working record, the saved layout of its two views and the
// object-type configuration the browsers filter by. CPL_Painter is the generic part that
// owns the services; CPL_LibraryPainter the library painter made by PL_Create, also in a
// viewless form over a hidden window (PL_CreateLibraryPainterWindow) that runs the context
// menus' commands for its selection.
//
// User-interface thread only; only the reference counts are interlocked.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_dragdrop.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxdevcore/kxdevcore_views.h"
#include "kxlibrary/kxbrowserview.h"
#include "painter/library_painter_service.h"
#include "ui/kxwnd.h"

class CPL_View;
class CPL_ServiceSite;

// The saved layout's registry key and value, and the longest text read back.
inline constexpr wchar_t PL_LAYOUT_KEY[] = L"Layout\\Default";
inline constexpr wchar_t PL_LAYOUT_VALUE[] = L"Library";
inline constexpr size_t PL_LAYOUT_MAX = 2048;
// The layout the painter opens with when none is saved.
inline constexpr wchar_t PL_DEFAULT_LAYOUT[] =
    L"KXTV{0 _PL_TVBV_{1 [file://?type=Computer][]}36 _PL_LVBV_{1 [file://?type=Computer][][0,tna,]"
    L"[135,105,105,45,550,]}64 }";
// The view ids.
inline constexpr wchar_t PL_TREE_VIEW_ID[] = L"_PL_TVBV_";
inline constexpr wchar_t PL_LIST_VIEW_ID[] = L"_PL_LVBV_";

class CPL_Painter : public KXWnd, public IUnknown {
 public:
  // Services not registered on the painter's site are asked of `services`, else of the
  // context's service provider.
  explicit CPL_Painter(SyIdeContext* context, ISyServiceProvider* services = nullptr);
  ~CPL_Painter() override;
  CPL_Painter(const CPL_Painter&) = delete;
  CPL_Painter& operator=(const CPL_Painter&) = delete;

  // IUnknown: IUnknown gives the painter.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // Makes and registers the view service over the painter window; 0.
  virtual LRESULT OnCreate(CREATESTRUCTW* create);
  virtual void OnDestroy() {}
  // 1.
  virtual LRESULT OnCommand(UINT id, HWND control, UINT code);

  // KXWnd: the view service sees each message first.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  int OnAttach() override;
  int OnFinalMessage() override;

  SyIdeContext* IdeContext() const { return m_context; }
  // The service site (views, browsers and items take it as their host), no reference.
  IUnknown* Services() const;
  IKcServiceSite* Site() const;
  IKX_Publisher* Publisher() const { return m_publisher; }
  IVS_ViewService* ViewService() const { return m_viewService; }
  HWND Window() const { return window; }

 protected:
  // Revokes and releases the view service (the viewless and single-view forms).
  void DropViewService();

  SyIdeContext* m_context;
  IVS_ViewService* m_viewService = nullptr;
  IKX_Publisher* m_publisher = nullptr;
  IKX_DragDrop* m_dragDrop = nullptr;
  IKX_UndoManager* m_undo = nullptr;
  CPL_ServiceSite* m_site = nullptr;
  LONG m_references = 1;
};

class CPL_LibraryPainter final : public CPL_Painter, public IPL_LibraryPainterService {
 public:
  explicit CPL_LibraryPainter(SyIdeContext* context, ISyServiceProvider* services = nullptr);
  ~CPL_LibraryPainter() override;

  // The painter window in the frame SyGetFrameWindow makes (mode PL_MODE_PAINTER) or in
  // a pane (PL_MODE_WORKSPACE_BROWSER); null when no window was made.
  HWND CreatePainterWindow(int32_t mode);
  // The viewless form: a hidden window (a child of the parent, else a pop-up) of class
  // "KXLibraryPainter" whose commands act on the items Select gave.
  HWND CreateHiddenWindow(HWND parent);
  // The viewless form's selection: replaces it (add false) or adds the item; null clears.
  void Select(IUnknown* item, bool add);
  // The painter of a hidden or docked painter window, or null.
  static CPL_LibraryPainter* FromWindow(HWND window);

  // IUnknown (both parts)
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return CPL_Painter::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return CPL_Painter::Release(); }
  // IPL_LibraryPainterService
  STDMETHODIMP_(PL_PainterContext*) GetPainterContext() override { return &m_record; }
  STDMETHODIMP_(SyIdeContext*) GetIdeContext() override { return m_context; }
  STDMETHODIMP_(uint32_t) GetHostMode() override { return m_context ? m_context->mode : 0; }
  STDMETHODIMP_(int32_t) GetCreationMode() override { return m_record.creationMode; }
  STDMETHODIMP_(HWND) GetPainterWindow() override { return window; }
  STDMETHODIMP_(HFONT) GetPainterFont() override { return m_record.listFont; }
  STDMETHODIMP_(int32_t) Publish(IKX_Subscriber* sender, uint32_t code, void* data) override;
  STDMETHODIMP GetCommandBrowser(IUB_Browser** browser) override;
  STDMETHODIMP_(HWND) GetCommandViewWindow() override;
  STDMETHODIMP GetSearchLibrary(IKcString** path) override;
  STDMETHODIMP GetTypeConfiguration(IKcString** configuration) override;
  STDMETHODIMP GetRootURL(IKcString** url) override;
  STDMETHODIMP GetServiceSite(IUnknown** site) override;
  STDMETHODIMP GetViewBrowser(int32_t which, IUB_Browser** browser) override;

  // CPL_Painter
  LRESULT OnCreate(CREATESTRUCTW* create) override;
  void OnDestroy() override;
  // Options, the two view commands, the type configuration, Refresh; the rest to the views
  // as notice PL_NOTIFY_COMMAND, and in the viewless form to the item commands. 0.
  LRESULT OnCommand(UINT id, HWND control, UINT code) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // The views.
  CPL_View* GetActiveView() const { return m_activeView; }
  void SetActiveView(CPL_View* view) { m_activeView = view; }
  // The view that acts for commands: the one that took the focus last or a notice named.
  CPL_View* GetCommandView() const { return m_activeView; }
  CPL_View* GetFocusView() const { return m_focusView; }
  void SetFocusView(CPL_View* view) { m_focusView = view; }
  void SetTreeView(CPL_View* view);
  CPL_View* GetTreeView() const { return m_treeView; }
  void IncrementTreeViews() { ++m_treeViews; }
  void ReleaseTreeView();
  void SetListView(CPL_View* view);
  CPL_View* GetListView() const { return m_listView; }
  void IncrementListViews() { ++m_listViews; }
  void ReleaseListView();
  int GetViewCount() const { return m_treeViews + m_listViews; }
  bool HasBothViews() const { return m_treeViews && m_listViews; }

  // Drag and drop through the IDE's registration service.
  HRESULT RegisterDropTarget(HWND window, IKX_DropTarget* target);
  HRESULT RevokeDropTarget(HWND window);
  uint32_t DoDragLoop(uint32_t kind, void* data, IDropSource* source, uint32_t allowed, uint32_t reserved);
  // "&Copy Here" (20087) or "&Move Here" (20086) from the drop menu, 0 for none.
  UINT ChooseDropEffect(uint32_t keys);

  // Mode 1025: the most recent object command.
  void ShowMostRecentObject();
  // The object-type configuration from the include flags of the working record.
  void BuildTypeConfiguration();
  const std::wstring& TypeConfiguration() const { return m_typeConfiguration; }
  // The saved layout ("Layout\Default", "Library"), the default when none is saved, when
  // it is longer than PL_LAYOUT_MAX - 1 characters or when the view service refuses it.
  void LoadLayout();
  // Writes the view service's layout (never in mode 1025).
  void SaveLayout();
  void UpdateTitle();
  void ShowOptions();
  // The selection of the viewless form, in order (no references).
  const std::vector<IUnknown*>& Selection() const { return m_selection; }

  // The working record.
  void InitWindowRecord();
  void FreeWindowRecord();

 private:
  void RunHiddenCommand(UINT id);

  PL_PainterContext m_record{};
  std::wstring m_typeConfiguration;
  std::wstring m_rootURL;
  CPL_View* m_treeView = nullptr;
  CPL_View* m_listView = nullptr;
  CPL_View* m_activeView = nullptr;
  CPL_View* m_focusView = nullptr;
  int m_treeViews = 0;
  int m_listViews = 0;
  IKX_DragDrop* m_dropRegistration = nullptr;
  std::vector<IUnknown*> m_selection;
  bool m_hidden = false;
};

// The list font of the painter ("FontName", "FontHeight" ... of section "kx").
HFONT PL_CreatePainterFont(SyIdeContext* context);
