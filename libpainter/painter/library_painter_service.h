// The library painter as a service of its window's service site: what the actions, the
// item lookups, the items and the dialogs below the painter's views ask of the painter
// that shows them. The painter registers an object with this interface under the library
// painter service id; a holder of the site (an item's host, an action's host) finds it
// with PL_FindLibraryPainter. The painter's working record (PL_PainterContext) is the
// one record of a painter window that the painter fills when the window is created and
// empties when it goes; its fields are read and written by the painter's commands.
//
// User-interface thread only. No exception leaves an operation.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxlibrary/kxbrowserview.h"
#include "kxsystem.h"

// The library painter service's id on the painter's service site.
inline constexpr GUID SID_PL_LibraryPainter = {
    0x23D9B52F, 0xBDCA, 0x11D1, {0x98, 0x6F, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97}};
// The interface the painter's service object answers.
inline constexpr IID IID_IPL_LibraryPainterService = {
    0x5C0D7A31, 0x2E64, 0x4B8F, {0x9A, 0x1D, 0x3F, 0x62, 0x84, 0xC7, 0x0B, 0x15}};

// Creation modes of the painter: the IDE's library painter, and the workspace browser that
// follows the IDE's workspace (its layout is never saved).
#define PL_MODE_PAINTER 0
#define PL_MODE_WORKSPACE_BROWSER 1025

// The painter's own notification codes on its publisher (Publish).
#define PL_NOTIFY_VIEW_FOCUSED 1
#define PL_NOTIFY_ACTIVE_VIEW_GONE 2
#define PL_NOTIFY_TREE_OR_LIST_VIEW_GONE 3
#define PL_NOTIFY_ITEM_REMOVED 4  // data: the IUB_ProviderItem that is gone
#define PL_NOTIFY_REFRESH 5       // data 1 library created, 2, 3 targets changed, 4
#define PL_NOTIFY_COMMAND 256     // data: PL_CommandNotice

// The menu command offered to the views (PL_NOTIFY_COMMAND).
struct PL_CommandNotice {
  UINT id;
  HWND control;
  UINT code;
};

// The painter's working record of one painter window. Pool texts are the pool's
// (KcPoolStrDup) and freed with it; interface pointers hold one reference.
struct PL_PainterContext {
  // Options, settings of section "Library" (and "kx") of the IDE initialization file.
  int32_t confirmDelete;    // "DeletePrompt"
  int32_t displayComments;  // "DisplayComments"
  int32_t displayDates;     // "DisplayDates"
  int32_t displayModDates;  // "DisplayModDate"
  int32_t displaySizes;     // "DisplaySizes"
  int32_t displayVersion;   // "DisplayVersion"
  // The entry types and system-tree kinds the browsers show ("Include..." settings).
  int32_t includeApplications, includeGridvales, includeFunctions, includeMenus, includePipelines;
  int32_t includeProjects, includeQueries, includeStructures, includeUserObjects, includeWindows;
  int32_t includeProxies;
  int32_t includeFolders, includeWorkspaces, includeTargets, includeLibraries, includeFiles;
  int32_t includeAssemblies, includeNetTypes, includeNetStructs, includeNetEnums;
  int32_t saveBackupsOnOptimize;
  int32_t informationMessages;   // section "kx"
  int32_t obsoleteMessages;      // section "kx"
  int32_t batchCompileMessages;  // "BatchCompileMessages"
  int32_t directoryFromDefaultLibrary;
  int32_t toolbarShown;

  // The window, the IDE and the memory.
  HWND painterWindow;
  HWND focusWindow;       // message 1124 gives it the focus
  int32_t creationMode;   // PL_MODE_ values
  SyIdeContext* context;  // replaced for their length by commands acting in a target's context
  KCPOOL pool;
  KCSUBPOOL subPool;

  // Drawing.
  HFONT listFont;  // PL_CreatePainterFont
  HBRUSH highlightBrush;
  HBRUSH windowBrush;
  HPEN textPen;
  int32_t borderWidth, borderHeight;
  wchar_t* currentDirectory;  // pool text
  wchar_t* wildcard;          // pool text "*"

  // Entries and source control.
  void* entryTable;
  IKcObjectList* entryList;
  IUnknown* fileSourceIO;     // IKX_SourceControlIOObject over plain files, or null
  IUnknown* librarySourceIO;  // over library entries, or null

  // Export, import, print.
  wchar_t* exportFolder;  // pool texts
  wchar_t* lastExportFolder;
  wchar_t* exportEntryName;
  wchar_t* exportLibrary;
  void* printOptions;
  wchar_t* importFileBuffer;    // the import dialogs' multi-select buffer
  SyIdeContext* commandTarget;  // the target context selected for commands, or null
  HWND scratchListBox;
  wchar_t* propertiesLibrary;   // the library property sheet's library
  wchar_t* runtimeLibraryPath;  // the run-time library build's library

  // Search.
  int32_t searchOptions;
  wchar_t* searchText;     // pool text
  int32_t searchScope;     // 0 the selected entries, 1 a library or a whole target
  IUnknown* searchView;    // the calling view's IVS_ViewWindow, no reference
  HWND searchWindow;       // the search results' window
  HWND searchPainter;      // the calling painter's window
  wchar_t* searchLibrary;  // the library to search (pool text), null for the whole target
  IKcObjectList* searchEntries;
  IKcObjectList* matches;
  int32_t matchCount;
  int32_t pieceCounter;
};

#undef INTERFACE
#define INTERFACE IPL_LibraryPainterService
DECLARE_INTERFACE_(IPL_LibraryPainterService, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the painter's working record (no copy; it lives as long as the painter window).
  STDMETHOD_(PL_PainterContext*, GetPainterContext)(THIS) PURE;
  // 4: the IDE context record the painter was made for (never replaced by a command).
  STDMETHOD_(SyIdeContext*, GetIdeContext)(THIS) PURE;
  // 5: the host-mode word of that context.
  STDMETHOD_(uint32_t, GetHostMode)(THIS) PURE;
  // 6: the creation mode (PL_MODE_ values).
  STDMETHOD_(int32_t, GetCreationMode)(THIS) PURE;
  // 7: the painter window (the actions post their commands to it).
  STDMETHOD_(HWND, GetPainterWindow)(THIS) PURE;
  // 8: the painter's list font (the record's; not to be deleted).
  STDMETHOD_(HFONT, GetPainterFont)(THIS) PURE;
  // 9: publishes a notification on the painter's publisher to every subscriber but the
  // sender until one answers; the answer (0 when none did).
  STDMETHOD_(int32_t, Publish)(THIS_ IKX_Subscriber * sender, uint32_t code, void* data) PURE;
  // 10: the command view's browser with a reference; E_FAIL before a view acted.
  STDMETHOD(GetCommandBrowser)(THIS_ IUB_Browser * *browser) PURE;
  // 11: the command view's window, null before a view acted.
  STDMETHOD_(HWND, GetCommandViewWindow)(THIS) PURE;
  // 12: the library the search commands search (a copy), E_FAIL for none.
  STDMETHOD(GetSearchLibrary)(THIS_ IKcString * *path) PURE;
  // 13: the object-type configuration the browsers filter by, with a reference.
  STDMETHOD(GetTypeConfiguration)(THIS_ IKcString * *configuration) PURE;
  // 14: the painter's root URL text (empty when unset), with a reference.
  STDMETHOD(GetRootURL)(THIS_ IKcString * *url) PURE;
  // 15: the painter's service site, with a reference.
  STDMETHOD(GetServiceSite)(THIS_ IUnknown * *site) PURE;
  // 16: the tree view's (0) or the list view's (1) browser with a reference; E_FAIL without.
  STDMETHOD(GetViewBrowser)(THIS_ int32_t which, IUB_Browser * *browser) PURE;
};
#undef INTERFACE

// The painter that serves the host (an item's, an action's or a browser's service
// provider), with a reference; null when the host serves no painter.
inline IPL_LibraryPainterService* PL_FindLibraryPainter(IUnknown* host) {
  if (!host) return nullptr;
  IUnknown* object = nullptr;
  if (FAILED(reinterpret_cast<ISyServiceProvider*>(host)->QueryService(SID_PL_LibraryPainter,
                                                                       reinterpret_cast<void**>(&object))) ||
      !object)
    return nullptr;
  IPL_LibraryPainterService* painter = nullptr;
  if (FAILED(object->QueryInterface(IID_IPL_LibraryPainterService, reinterpret_cast<void**>(&painter))))
    painter = nullptr;
  object->Release();
  return painter;
}
