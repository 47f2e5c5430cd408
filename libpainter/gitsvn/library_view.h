// The library painter view's queries that the context menus and file lists ask of an
// item: is it the open workspace or one of its targets, which target lists a library,
// and the item's source-control status.
#pragma once

#include <string>

#include "../browser/provider_item.h"
#include "kxsourcecontrol.h"

class CPL_View {
 public:
  explicit CPL_View(IUnknown* host) : m_host(host) {}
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
  // The open workspace's model with a reference, or null.
  ISyWorkspace* Workspace() const;

 private:
  IUnknown* m_host;
};

// The source-control engine for the item's host, with a reference; null without one.
IKX_SourceControl* PL_ItemSourceControl(CUB_ProviderItem* item);
