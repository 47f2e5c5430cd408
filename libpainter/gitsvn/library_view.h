// The library painter view's queries that the context menus and file lists ask of an
// item: is it the open workspace or one of its targets, which target lists a library,
// and the item's source-control status. The painter's view window derives from them;
// the items and menus below the view ask them of a lookup object over the IDE host.
#pragma once

#include <string>

#include "browser/provider_item.h"
#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_pool.h"
#include "kxlibrary/kxsourcecontrol.h"

// A library entry record, the record the library dialogs and utilities work on: 70 bytes
// from a pool, its texts blocks of the same pool (KcPoolStrDup). The fields this module
// gives no meaning stay zero.
#pragma pack(push, 2)
struct PL_EntryRecord {
  int32_t value1;
  int32_t value2;
  int16_t value3;
  int32_t value4;
  int32_t value5;
  int32_t type;  // PL_ENTRY_ codes; 1 in a new record
  int32_t value6;
  int32_t value7;
  wchar_t* text1;
  wchar_t* comment;  // the item's "Comment", or null
  wchar_t* name;     // the entry's name: its "Label", "." and the entry extension
  wchar_t* path;     // the library (or folder) path
  wchar_t* text2;
  wchar_t* text3;
  PL_EntryRecord* parent;  // the record of the library (or of the item's parent)
  int32_t value8;
  wchar_t* text4;
  wchar_t* url;  // the entry's "open" URL text
};
#pragma pack(pop)
static_assert(sizeof(PL_EntryRecord) == 70, "the entry record is 70 bytes");

// The record's type codes; an expanded folder or library has the code below its own.
enum : int32_t {
  PL_ENTRY_FORM = 1,
  PL_ENTRY_FOLDER_OPEN = 2,
  PL_ENTRY_FOLDER = 3,
  PL_ENTRY_LIBRARY_OPEN = 4,
  PL_ENTRY_LIBRARY = 5,
  PL_ENTRY_APPLICATION = 6,
  PL_ENTRY_GRIDVALE = 7,
  PL_ENTRY_FUNCTION = 8,
  PL_ENTRY_MENU = 9,
  PL_ENTRY_PIPELINE = 11,
  PL_ENTRY_PROJECT = 12,
  PL_ENTRY_QUERY = 13,
  PL_ENTRY_STRUCTURE = 14,
  PL_ENTRY_USER_OBJECT = 15,
  PL_ENTRY_WINDOW = 16,
  PL_ENTRY_OWN_LIBRARY = 18,
  PL_ENTRY_PROXY = 23,
  PL_ENTRY_DRIVE = 24,
};

// A new record from the pool, zero but the type code 1; null when the pool gives no block.
PL_EntryRecord* PL_NewEntryRecord(KCPOOL pool);
// Frees the record's parent chain (the farthest parent first), then the record, each with
// its texts.
void PL_FreeEntryRecords(KCPOOL pool, PL_EntryRecord* record);
// Fills the record from a browser item: the type code and name from its "Label" and
// "Type", its "Comment", a new parent record, the URL's "path" into both records and the
// entry's open URL. Nonzero when the record was filled (zero without pool, item or record).
int PL_FillEntryRecord(KCPOOL pool, IUnknown* item, PL_EntryRecord* record);
// The file behind an item, at most 515 characters: a plain item's "path"; for a library
// entry ("service" "kxl") the exported source file beside its library ("D:\app\w_main.srw"),
// with the library (260 characters) and the source name (260) when asked. S_OK or E_FAIL
// (what was written is then not to be used).
HRESULT PL_GetItemFilePath(KCPOOL pool, IUnknown* item, wchar_t* path, wchar_t* library, wchar_t* object);

// 1 when the item's "Type" is one of the twelve entry types, "Application" to "Form".
int CUB_IsLibraryEntryItem(IUnknown* item);

// The query of the current library list that the system tree installs (its
// PL_IsInLibraryList); until then no library is in the list.
using PL_LibraryListQuery = int(WINAPI*)(SyIdeContext* context, const wchar_t* path);
void PL_SetLibraryListQuery(PL_LibraryListQuery query);

// The lookups over browser items and the open workspace. The targets handed out through
// an out pointer carry a reference; a null out asks only for the answer. The collectors
// empty the list first and stop at the first target unless `all` is set.
class CPL_ViewLookups {
 public:
  explicit CPL_ViewLookups(IUnknown* host) : m_host(host) {}
  // Nonzero when the item is a workspace item naming the workspace file open in the IDE.
  int GetItemByURL(CUB_ProviderItem* item) const;
  // Nonzero when the item is a target item naming a target of the open workspace; the
  // target with a reference when asked for.
  int GetItemByPath(CUB_ProviderItem* item, ISyTarget** target = nullptr) const;
  // Nonzero when a target of the workspace lists the library in its library list.
  int FindOwningTarget(const std::wstring& library) const;
  // Outside the development environment (no host-mode bit of 0x31): whether the item's
  // library is in the current library list. Otherwise whether a target of the open
  // workspace lists it; the first such target when asked for.
  int FindLibraryOwners(CUB_ProviderItem* item, ISyTarget** first = nullptr) const;
  // The targets whose library list (the application's library included) names the
  // item's "path", ignoring case.
  void CollectLibraryOwners(CUB_ProviderItem* item, IKcObjectList* list, int all) const;
  // 1 when the item's "path" is in the IDE context's current library list.
  int IsInContextLibraryList(CUB_ProviderItem* item) const;
  // The open workspace's item ("Workspaces" naming the open workspace file); the
  // workspace model when asked for.
  int IsOpenWorkspaceItem(CUB_ProviderItem* item, ISyWorkspace** workspace = nullptr) const;
  // A "Targets" item whose path the workspace knows as a target.
  int FindTargetOfItem(CUB_ProviderItem* item, ISyTarget** target = nullptr) const;
  // The folder targets (the files of their folder, IID_ISyTargetFolder) whose folder holds
  // the item's "path".
  int FindWorkspaceTargets(CUB_ProviderItem* item, ISyTarget** first = nullptr) const;
  void CollectWorkspaceTargets(CUB_ProviderItem* item, IKcObjectList* list, int all) const;
  // The application-server targets (IID_ISyTargetServer) whose folder holds the item's
  // "path", for an item whose URL has no "target" key.
  int FindOwningTarget(CUB_ProviderItem* item, ISyTarget** first) const;
  void CollectOwningTargets(CUB_ProviderItem* item, IKcObjectList* list, int all) const;
  // The item's MSSCCI status bits, or -1 when unknown.
  int32_t ResolveTarget(IKX_SourceControl* scc, CUB_ProviderItem* item) const;
  // The source-control status of the file behind the item (the workspace file, a target
  // file, an entry's source file, a plain file): S_OK with -1 outside the development
  // environment or without an engine; else the engine's query (refresh: the provider is
  // asked again). The version text has room for 260 characters.
  HRESULT QueryItemStatus(IKX_SourceControl* scc, CUB_ProviderItem* item, int32_t* status, wchar_t* version,
                          int refresh) const;
  // Fills the record from the item and a new record per parent the browser gives, up to the
  // root. Nonzero when the chain names an entry and its library.
  int RefreshEntryChain(KCPOOL pool, CUB_ProviderItem* item, PL_EntryRecord* record) const;
  // The open workspace's model with a reference, or null.
  ISyWorkspace* Workspace() const;
  IUnknown* Host() const { return m_host; }

 private:
  template <class Test>
  void CollectTargets(IKcObjectList* list, int all, Test test) const;
  IUnknown* m_host;
};

// The source-control engine for the item's host, with a reference; null without one.
IKX_SourceControl* PL_ItemSourceControl(CUB_ProviderItem* item);
