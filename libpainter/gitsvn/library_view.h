// The library painter view's queries that the context menus and file lists ask of an
// item: is it the open workspace or one of its targets, which target lists a library,
// and the item's source-control status. The painter's view window derives from them;
// the items and menus below the view ask them of a lookup object over the IDE host.
#pragma once

#include <string>

#include "browser/provider_item.h"
#include "kxcommon/kc_pool.h"
#include "kxlibrary/kxsourcecontrol.h"

// A library entry record: the entry name and its library's full path (pool texts, null
// when unknown), the record's state and the record made from the item's parent.
struct PL_EntryRecord {
  wchar_t* entry;
  wchar_t* library;
  int32_t state;  // PL_ENTRY_ values
  PL_EntryRecord* parent;
};
// The item a record was filled from: a library object, a library, something else.
enum : int32_t { PL_ENTRY_EMPTY = 0, PL_ENTRY_OBJECT = 1, PL_ENTRY_LIBRARY = 2, PL_ENTRY_OTHER = 3 };

// A new empty record from the pool; null when it cannot be allocated.
PL_EntryRecord* PL_NewEntryRecord(KCPOOL pool);
// Frees the record, its texts and the records of its parents.
void PL_FreeEntryRecords(KCPOOL pool, PL_EntryRecord* record);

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
  // For a library object: the target that lists the object's library.
  int FindLibraryOwners(CUB_ProviderItem* item) const { return FindOwningTarget(item->Url(L"path")); }
  // The item's MSSCCI status bits, or -1 when unknown.
  int32_t ResolveTarget(IKX_SourceControl* scc, CUB_ProviderItem* item) const;
  // Fills the record from the item and a new record per parent the browser gives, up to the
  // root: a library object's entry name and library, a library's path. Nonzero when the
  // chain names an entry and its library.
  int RefreshEntryChain(KCPOOL pool, CUB_ProviderItem* item, PL_EntryRecord* record) const;
  // The open workspace's model with a reference, or null.
  ISyWorkspace* Workspace() const;

 private:
  IUnknown* m_host;
};

// The source-control engine for the item's host, with a reference; null without one.
IKX_SourceControl* PL_ItemSourceControl(CUB_ProviderItem* item);
