// The library painter's view base: a child window of class "_PLViewClass_" that hosts
// one browser over the system tree, the docking service's window interface, a subscriber
// on the painter's publisher and a drop target. It answers the command handlers' questions
// about the browser's selection and the kind of an item, reaches the painter and its
// services, and hands the commands the painter does not know to the Git and SVN module.
// The tree and list views (view_factory.h) add the browser, the notices and the drops.
//
// User-interface thread only, except the status refresh's worker; only the reference
// count is changed with interlocked operations.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "gitsvn/library_view.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_dragdrop.h"
#include "kxdevcore/kxdevcore_views.h"
#include "kxlibrary/kxbrowserview.h"
#include "painter/library_painter_service.h"
#include "ui/kxwnd.h"

class CPL_LibraryPainter;

// The view class's name.
inline constexpr wchar_t PL_VIEW_CLASS[] = L"_PLViewClass_";

// What the sheet of a .NET item shows: the kind (the item's ".NetDetail"), then the URL's
// "path", the "Label", the "Paste" text, the URL's "target" and "object" (null when missing).
struct PL_NetItemRecord {
  int32_t kind;
  const wchar_t* path;
  const wchar_t* label;
  const wchar_t* paste;
  const wchar_t* target;
  const wchar_t* object;
};

class CPL_View : public KXWnd,
                 public CPL_ViewLookups,
                 public IVS_ViewWindow,
                 public IKX_Subscriber,
                 public IKX_DropTarget {
 public:
  // Takes a reference on the service site and the docking frame, asks the site for the
  // painter's publisher and registers the window class with the first live view.
  CPL_View(IUnknown* services, IVS_View* viewSite, CPL_LibraryPainter* painter, HINSTANCE instance);
  ~CPL_View() override;
  CPL_View(const CPL_View&) = delete;
  CPL_View& operator=(const CPL_View&) = delete;

  // KXWnd
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  int OnAttach() override;
  int OnFinalMessage() override;
  // A visible child window of the parent: S_OK, or E_FAIL when none was made.
  virtual HRESULT Create(HWND parent);
  // Subscribes to the publisher, registers the window and the drop target; 0.
  virtual LRESULT OnCreate(CREATESTRUCTW* create);
  // Unsubscribes, revokes the drop target and tells the frame the window goes.
  virtual void OnDestroy();
  // The painter's command dispatcher (command_table.h): the command view runs the handler
  // that holds the id, the plug-in commands go to their item, the rest to the Git and SVN
  // module. 0.
  virtual LRESULT OnCommand(UINT id, HWND control, UINT code);
  // Enables and checks the painter's menu items for the selection (WM_INITMENU of the
  // painter's frame, for the command view).
  void UpdateMenuState(HMENU menu);

  // IUnknown (one count for the three parts): IUnknown and IVS_ViewWindow give the window
  // part, IKX_Subscriber the subscriber part; the drop target is handed out by DropTarget().
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IVS_ViewWindow
  STDMETHODIMP GetCapabilities(uint32_t* flags) override;
  STDMETHODIMP QueryClose() override;
  STDMETHODIMP Destroy() override;
  STDMETHODIMP OnShow() override;
  STDMETHODIMP Move(const RECT* rect) override;
  STDMETHODIMP GetRect(RECT* rect) override;
  STDMETHODIMP SetParent(HWND parent) override;
  STDMETHODIMP SetFocus() override;
  STDMETHODIMP BringToTop() override;
  STDMETHODIMP GetViewId(IKcString** id) override;
  STDMETHODIMP GetState(IKcString** state) override;
  STDMETHODIMP SetState(IKcString* state) override;
  // IKX_Subscriber: the base answers 0.
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;
  STDMETHODIMP OnPublish(uint32_t value) override;
  // IKX_DropTarget: enter and leave do what DragOver does; the base refuses (E_NOTIMPL).
  STDMETHODIMP DragEnter(uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed,
                         uint32_t* effect) override;
  STDMETHODIMP DragOver(uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed,
                        uint32_t* effect) override;
  STDMETHODIMP DragLeave(uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed,
                         uint32_t* effect) override;
  STDMETHODIMP Drop(uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed,
                    uint32_t* effect) override;
  IKX_DropTarget* DropTarget() { return this; }

  // The painter and its services.
  CPL_LibraryPainter* Painter() const { return m_painter; }
  // The painter's working record (never null while the painter window lives).
  PL_PainterContext* Context() const;
  // The IDE context record the painter was made for.
  SyIdeContext* IdeContext() const;
  IUnknown* Services() const { return m_services; }
  IVS_View* ViewSite() const { return m_viewSite; }
  IKX_Publisher* Publisher() const { return m_publisher; }
  // The browser shown in the view (no reference), null before the subclass made it.
  IUB_Browser* Browser() const { return m_browser; }
  HWND Window() const { return window; }
  HINSTANCE Instance() const { return m_instance; }
  bool IsBusy() const { return m_busy != 0; }
  bool IsBuilding() const { return m_building != 0; }
  void SetBuilding(bool building) { m_building = building ? 1 : 0; }
  // True when the view is the painter's command view.
  bool IsCommandView() const;

  // The selection.
  // A view without a browser (the viewless painter's command view) takes its selection
  // from the list (no references; it must outlive the view's use), null the browser's.
  void SetGivenSelection(const std::vector<IUnknown*>* items) { m_givenSelection = items; }
  // The first selected item with a reference; E_FAIL when there is none.
  HRESULT GetFirstSelectedItem(IUB_ProviderItem** item) const;
  // The number of selected items (0 when the selection cannot be had).
  int GetSelectionCount() const;
  // The selection's enumerator with a reference, or null.
  IKcEnumUnknown* GetSelection() const;
  // Resets the enumerator, counts its elements and resets it again; 0 for null.
  static int CountItems(IKcEnumUnknown* items);
  // The browser's focused item with a reference, or null.
  IUB_ProviderItem* GetCurrentItem() const;

  // The item tests: the item's "Type" against the string table's text, exact.
  static bool IsLibraryItem(IUnknown* item);    // "Library"
  static bool IsDriveItem(IUnknown* item);      // "Drive"
  static bool IsWorkspaceItem(IUnknown* item);  // "Workspaces"
  static bool IsWorkspacesItem(IUnknown* item) { return IsWorkspaceItem(item); }
  static bool IsTargetItem(IUnknown* item);  // "Targets"
  static bool IsTargetsItem(IUnknown* item) { return IsTargetItem(item); }
  static bool IsFileItem(IUnknown* item);    // "File"
  static bool IsFolderItem(IUnknown* item);  // "Folders"
  static bool IsFoldersItem(IUnknown* item) { return IsFolderItem(item); }
  static bool IsComputerItem(IUnknown* item);         // "Computer"
  static bool IsApplicationItem(IUnknown* item);      // "Application"
  static bool IsWindowItem(IUnknown* item);           // "Window"
  static bool IsMenuItem(IUnknown* item);             // "Menu"
  static bool IsGridvaleItem(IUnknown* item);         // "Gridvale"
  static bool IsUserObjectItem(IUnknown* item);       // "User Object"
  static bool IsProxyItem(IUnknown* item);            // "Proxy"
  static bool IsLibraryListItem(IUnknown* item);      // "Library List" or "Gridvale Project"
  static bool IsGridvaleProjectItem(IUnknown* item);  // "Gridvale Project"
  // One of the twelve entry types, "Application" to "Form".
  static bool IsLibraryEntryItem(IUnknown* item);
  // The "path" of the item's "URL" ends in ".kxd", whatever the case.
  static bool IsRuntimeLibraryItem(IUnknown* item);
  static bool HasNetDetail(IUnknown* item);
  static bool IsNetDetailOff(IUnknown* item);
  // A target item whose workspace entry is an application target (a web target).
  bool IsApplicationTargetItem(IUnknown* item) const;
  bool IsWebTargetItem(IUnknown* item) const;
  // A target item of the open workspace.
  bool IsWorkspaceTargetItem(IUnknown* item) const;
  // A folder item a target of the workspace owns.
  bool IsTargetFolderItem(IUnknown* item) const;
  // The item's "Type", "Label" and URL "path" ("" when absent).
  static std::wstring ItemType(IUnknown* item);
  static std::wstring ItemLabel(IUnknown* item);
  static std::wstring ItemPath(IUnknown* item);

  // The painter and the browser.
  // Publishes through the painter's publisher; the answer.
  int32_t Publish(IKX_Subscriber* sender, uint32_t code, void* data) const;
  // The browser browses the painter's root URL.
  void ResetRoot();
  // The browser browses the URL; its result.
  HRESULT BrowseURL(IKX_PropertySet* url);
  // The browser reveals the item of the URL text.
  HRESULT RevealURL(const wchar_t* url);
  // Posts WM_INITMENU with the frame's menu to the painter's frame.
  void UpdateMenus() const;
  void RefreshFrameMenus() const { UpdateMenus(); }
  // The browser's RefreshAll (0).
  void RefreshBrowser();
  // The browser's SetObjectTypeConfiguration with the painter's configuration.
  void ApplyTypeConfiguration();
  // The frame's two texts from the browser's current item: its label on the tab (IVS_View
  // slot 14) and, in the title bar (slot 6), the status text: the label alone without a
  // path; a drive's folder ("C:\"), a workspace's file less its extension; else "LABEL in
  // FOLDER" with the folder before the path's last backslash.
  void UpdateViewCaption();
  // The status text of an item (UpdateViewCaption's).
  static std::wstring CaptionStatusText(IUnknown* item);
  void UpdateCaption() { UpdateViewCaption(); }
  // The Set Browser Root dialog when the view is the painter's active view.
  void ShowSetRootDialog();

  // Menus.
  static bool SetMenuItemText(HMENU menu, UINT id, IKcString* text);
  // The part of the item's text from its tab on; false without text or tab.
  static bool GetMenuAccelerator(HMENU menu, UINT id, std::wstring* accelerator);
  // The item's text (at most 120 characters); false when the item does not exist.
  static bool GetMenuItemText(HMENU menu, UINT id, std::wstring* text);

  // The layout state texts: "[" text "]", and the part before the first "]" taken off.
  static void AppendBracketed(std::wstring* text);
  static bool TakeBracketed(std::wstring* text, std::wstring* part);

  // The workspace model's current workspace with a reference (E_FAIL without a model).
  HRESULT GetWorkspace(ISyWorkspace** workspace) const;

  // Targets and open painters (target_checks.cpp).
  // Makes the target that owns the item (null: the first selected item) current.
  void MakeOwningTargetCurrent(IUnknown* item);
  // The target a command on the item runs in, with a reference: in a browsed workspace the
  // application target above the item, else a target whose library list names the item's
  // library (opening an application (caption "Open"): one of that application, else the
  // painter's box 30534). A single candidate becomes the current target; of several the
  // developer chooses one in the IDE's target chooser (titled with the caption; 30535),
  // which becomes current, and without a caption the first in the workspace's order is
  // taken. Null when none, or when the chooser was cancelled (`cancelled` then 1).
  ISyTarget* ResolveItemTarget(IUnknown* item, const wchar_t* caption, const wchar_t* application, int* cancelled);
  // The folder of the web target the item names ("" when none).
  void GetFolderPath(IUnknown* item, std::wstring* text) const;
  // The painter-window checks: 1 after the painter's box (30660, 30644) when a painter
  // window of the IDE's client window is open (of the context's / with a context), else 0.
  int IsAnyPainterWindowOpen() const;
  int IsTargetPainterOpen(SyIdeContext* context) const;
  int IsAnyPainterOpen() const;
  // 1 when a painter window shows the item's entry or file, or (for a Gridvale or query
  // entry) shows it in the SQL select painter.
  int IsItemOpenInPainter(IUnknown* item) const;
  int IsInSqlSelectPainter(IUnknown* item) const;
  // A new Gridvale entry record (kind 7) of the entry's library, named with the suffix
  // before the first "." and the extension "gvo"; null when the pool gives none.
  PL_EntryRecord* MakeGridvaleObjectEntry(const PL_EntryRecord* entry, const wchar_t* suffix) const;

  // Deletes and properties of items (the commands folder's entry_delete.cpp,
  // item_properties.cpp).
  // Deletes the library entry of the record (its name with the extension, its library),
  // asking first as `mode` says (0 Yes, No and Cancel; 1 the same with Yes to All, which
  // sets it to 2; 2 asks nothing) while the painter's confirm-delete option is on; a
  // Gridvale object outside the workspace takes its numbered companions ("@1", ...) with
  // it. The current application, or a class a painter holds, is refused with its box.
  // `cancel` is set when the developer stops the command. With `report` a failed delete
  // asks whether to go on (30253). 1 when the entry was deleted.
  int DeleteEntry(PL_EntryRecord* record, int* cancel, int* mode, int report);
  // A library file of the system tree deleted after the developer's Yes, in the context of
  // its owning target (30518, 30708 refuse a context without session or project); the
  // views then drop the item (painter notice 4).
  void RemoveLibraryItem(IUnknown* item);
  // A file item, or a target file the workspace does not hold (PL_RemoveFileOrTargetItem).
  void RemoveFileOrTargetItem(IUnknown* item);
  // After an entry was deleted: the painter's views drop its item, and the IDE frame is told
  // which object went (message 1033 with a record of its own; Proxies and other kinds
  // without a painter code are not told).
  void AnnounceDeletedEntry(IUnknown* item);
  // After a target file changed on disk (a source-control get or check-out): the libraries
  // it names are made where missing and become the application's library list, when the
  // workspace holds the target.
  void ReloadTarget(const wchar_t* targetFile);
  // The properties of the selection, in its order: a file or folder (a workspace or target
  // file listed in a folder too) shows its sheet and ends the walk; each library entry
  // outside a runtime library shows its sheet until one is cancelled (then the views are
  // told, painter notice 5 with 3); a target item shows its dialog and ends the walk, as a
  // workspace or project item ends it.
  void ShowEntryProperties();
  // The properties dialog of the workspace's target the item names (found by its path):
  // after a change on OK the target becomes current and the views are told (painter notice
  // 5 with 3); a target file that cannot be written gets box 30366.
  void ShowTargetProperties(IUnknown* item, HWND owner);
  // The read-only "Properties" sheet of a script: its prototype and signature (page
  // "General"; the sheet's one button reads Close).
  void ShowFunctionProperties(HWND owner, const wchar_t* prototype, const wchar_t* signature);
  // Command 20114 on a script item of the object tree: the script's sheet when the item's
  // target and class are found (nothing selected: an empty sheet); the item's owning target
  // becomes current.
  void OnScriptProperties();
  // The read-only "Properties" sheet of a .NET item, its page chosen by the record's kind
  // (0 an assembly, 1 a property, 2 and 3 a method, any other a type).
  void ShowNetItemProperties(HWND owner, const PL_NetItemRecord* record);
  // Command 20307: the sheet of the first selected .NET item (its "URL", ".NetDetail",
  // "Paste" and "Label"); the item's owning target becomes current.
  void OnNetItemProperties();

  // Copies and moves of library entries (the commands folder's entry_copy_move.cpp); the
  // command decides: 1262 copies, any other moves.
  // Copies or moves the entry item with its stored forms into the destination library: a
  // Gridvale object's own, source and binary entries, a query's, pipeline's or project's
  // source, any other object's class through the run-time session (RtCopyClassEntry). Every
  // form is copied before a move deletes any. In the development environment an entry under
  // source control is not moved, nor copied into a library of its own folder (30613, 30614:
  // Yes goes on with the next item, No sets `stop`); outside it a window takes its attached
  // report objects ("@1", ...). A destination entry is replaced only after the developer's
  // Yes (ConfirmReplaceEntry). After a success `changed` is set and the Git and SVN module
  // exports the entry for the destination (and, for a move, deletes it for the source);
  // with `report` a failure asks whether to go on (30251, 30252, 30262), No setting `stop`.
  void CopyMoveEntry(PL_PainterContext* painter, HWND owner, const wchar_t* destination, UINT command, IUnknown* item,
                     int* stop, int* changed, int report);
  // One attached report object of a window: 1 when its entries were copied or moved.
  int CopyMoveAttachedObject(PL_PainterContext* painter, HWND owner, const wchar_t* destination, UINT command,
                             PL_EntryRecord* record, int* stop, int* changed, int report);
  // 0 when the destination library holds the entry and the developer refused to replace it
  // (30345, with both modification times), else 1.
  static int ConfirmReplaceEntry(KCPOOL pool, HWND owner, const wchar_t* source, const wchar_t* destination,
                                 const wchar_t* entry, int copy);
  // Every selected entry item copied or moved (CopyMoveEntry) until `stop`; 0x70000057 after
  // a change.
  void CopyMoveSelection(PL_PainterContext* painter, HWND owner, const wchar_t* destination, UINT command);
  // A dropped entry item moved (1618) or copied (1262) into the library of the destination
  // item's URL "path": the changed flag.
  int DropMoveEntry(IUnknown* destination, IUnknown* dropped);
  int DropCopyEntry(IUnknown* destination, IUnknown* dropped);

  // Entry records.
  // Fills the record from the item and its parents in the browser; a library or folder that
  // is expanded in the browser has its state lowered.
  int RefreshEntryChain(IUnknown* item, PL_EntryRecord* record) const;
  using CPL_ViewLookups::RefreshEntryChain;
  // A record per selected item, filled, appended to the list; the names without their
  // extensions after commas (",a,b"). The number of records.
  int CollectSelectedEntries(std::vector<PL_EntryRecord*>* records, std::wstring* names) const;

  // The Git and SVN module's RequestHandle (selection, services, id); nothing without it.
  void ForwardToSourceControlModule(UINT id);

  // Drags the items from this view (the browser's drag notices): the dragging flag is set
  // while PL_DragItems runs; its result.
  HRESULT BeginDrag(IKcEnumUnknown* items);
  bool IsDragging() const { return m_busy != 0; }

  // The source-control status refresh (view_status.h): the worker's thread routine takes a
  // PL_StatusRefreshRecord, runs the engine's refresh over its files with timer 60 on the
  // IDE's main window showing the progress every 2000 ms (status text 161), frees the
  // record and shows the idle text (150). 0, at once without an IDE context or an engine.
  static DWORD WINAPI RefreshStatusThreadProc(void* parameter);
  // The timer's procedure on the user-interface thread: the engine's progress as text 161.
  static VOID CALLBACK RefreshStatusTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

 protected:
  void SetBrowser(IUB_Browser* browser) { m_browser = browser; }
  void SetBusy(bool busy) { m_busy = busy ? 1 : 0; }
  bool TargetAnswers(IUnknown* item, std::initializer_list<GUID> interfaces) const;

  IUnknown* m_services = nullptr;
  IVS_View* m_viewSite = nullptr;
  IKX_Publisher* m_publisher = nullptr;
  CPL_LibraryPainter* m_painter;
  IUB_Browser* m_browser = nullptr;
  HINSTANCE m_instance;
  int32_t m_busy = 0;
  LONG m_references = 1;
  int32_t m_building = 0;
  const std::vector<IUnknown*>* m_givenSelection = nullptr;
};
