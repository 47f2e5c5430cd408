// The library painter view's queries over the open workspace and its targets.
#include "library_view.h"

#include <cwchar>
#include <vector>

#include "front_end.h"

extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);

namespace {

std::wstring Full(const std::wstring& path) {
  wchar_t full[1024];
  const DWORD n = GetFullPathNameW(path.c_str(), 1024, full, nullptr);
  return n && n < 1024 ? std::wstring(full, n) : path;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && _wcsicmp(Full(a).c_str(), Full(b).c_str()) == 0;
}

}  // namespace

PL_EntryRecord* PL_NewEntryRecord(KCPOOL pool) {
  if (!pool) return nullptr;
  auto* record = static_cast<PL_EntryRecord*>(KcPoolAlloc(pool, sizeof(PL_EntryRecord), nullptr));
  if (record) *record = PL_EntryRecord{nullptr, nullptr, PL_ENTRY_EMPTY, nullptr};
  return record;
}

void PL_FreeEntryRecords(KCPOOL pool, PL_EntryRecord* record) {
  while (pool && record) {
    PL_EntryRecord* parent = record->parent;
    if (record->entry) KcPoolFree(pool, record->entry);
    if (record->library) KcPoolFree(pool, record->library);
    KcPoolFree(pool, record);
    record = parent;
  }
}

int CPL_ViewLookups::RefreshEntryChain(KCPOOL pool, CUB_ProviderItem* item, PL_EntryRecord* record) const {
  if (!pool || !item || !record) return 0;
  IUnknown* held = nullptr;  // the parent being walked, with a reference
  CUB_ProviderItem* current = item;
  PL_EntryRecord* filling = record;
  const wchar_t* entry = nullptr;
  const wchar_t* library = nullptr;
  // Stops at the root, or after a long chain (a browser whose parents loop).
  for (int depth = 0; current && filling && depth < 64; ++depth) {
    const ItemKind kind = current->Kind();
    const std::wstring object = current->Url(L"object"), path = current->Url(L"path");
    filling->state = kind == ItemKind::Object    ? PL_ENTRY_OBJECT
                     : kind == ItemKind::Library ? PL_ENTRY_LIBRARY
                                                 : PL_ENTRY_OTHER;
    if (kind == ItemKind::Object && !object.empty()) filling->entry = KcPoolStrDup(pool, object.c_str(), nullptr);
    if ((kind == ItemKind::Object || kind == ItemKind::Library) && !path.empty())
      filling->library = KcPoolStrDup(pool, path.c_str(), nullptr);
    if (!entry && filling->entry) entry = filling->entry;
    if (!library && filling->library) library = filling->library;
    IUnknown* parent = UB_ItemParent(static_cast<IUB_ProviderItem*>(current));
    if (held) held->Release();
    held = parent;
    current = parent ? CUB_ProviderItem::From(parent) : nullptr;
    if (current) {
      filling->parent = PL_NewEntryRecord(pool);
      filling = filling->parent;
    }
  }
  if (held) held->Release();
  return entry && library ? 1 : 0;
}

ISyWorkspace* CPL_ViewLookups::Workspace() const {
  ISyWorkspace* workspace = nullptr;
  if (!m_host || FAILED(reinterpret_cast<ISyServiceProvider*>(m_host)->QueryService(
                     IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))))
    return nullptr;
  return workspace;
}

int CPL_ViewLookups::GetItemByURL(CUB_ProviderItem* item) const {
  if (!item || item->Kind() != ItemKind::Workspace) return 0;
  wchar_t open[MAX_PATH + 1] = {};
  if (!SyGetWorkspaceFileName(open, MAX_PATH + 1)) return 0;
  const std::wstring path = item->Url(L"path");
  if (path.size() < 4 || _wcsicmp(path.c_str() + path.size() - 4, L".kxw") != 0) return 0;
  return SamePath(path, open) ? 1 : 0;
}

int CPL_ViewLookups::GetItemByPath(CUB_ProviderItem* item, ISyTarget** out) const {
  if (out) *out = nullptr;
  if (!item || item->Kind() != ItemKind::Target) return 0;
  ISyWorkspace* workspace = Workspace();
  if (!workspace) return 0;
  IKcString* path = nullptr;
  ISyTarget* target = nullptr;
  if (SUCCEEDED(KcStringCreate(Full(item->Url(L"path")).c_str(), &path))) workspace->FindTarget(path, &target);
  if (path) path->Release();
  workspace->Release();
  if (!target) return 0;
  if (out) *out = target;
  else target->Release();
  return 1;
}

int CPL_ViewLookups::FindOwningTarget(const std::wstring& library) const {
  if (library.empty()) return 0;
  ISyWorkspace* workspace = Workspace();
  if (!workspace) return 0;
  ISyTargetEnum* targets = nullptr;
  int found = 0;
  if (SUCCEEDED(workspace->EnumTargets(&targets)) && targets) {
    ISyTarget* target = nullptr;
    while (!found && targets->Next(1, &target, nullptr) == S_OK && target) {
      std::wstring application, applicationLibrary;
      std::vector<std::wstring> libraries;
      if (SourceControlNS::ReadTargetFile(UB_TargetPath(target).c_str(), application, applicationLibrary, libraries))
        for (const std::wstring& listed : libraries)
          if (SamePath(listed, library)) found = 1;
      // The application's library belongs to the list too.
      if (SamePath(applicationLibrary, library)) found = 1;
      target->Release();
      target = nullptr;
    }
    targets->Release();
  }
  workspace->Release();
  return found;
}

int32_t CPL_ViewLookups::ResolveTarget(IKX_SourceControl* scc, CUB_ProviderItem* item) const {
  int32_t status = -1;
  SyIdeContext* context = item ? item->Context() : nullptr;
  if (!scc || !context || !(context->mode & SY_MODE_WORKSPACE)) return status;
  std::wstring file = item->Url(L"path");
  if (item->Kind() == ItemKind::Object) file += L"\\" + item->Url(L"object");
  wchar_t version[MAX_PATH + 1] = {};
  int32_t found = -1;
  if (!file.empty() && SUCCEEDED(scc->GetStatus(file.c_str(), &found, version))) status = found;
  return status;
}

IKX_SourceControl* PL_ItemSourceControl(CUB_ProviderItem* item) {
  if (!item) return nullptr;
  CPL_ViewLookups view(item->Host());
  ISyWorkspace* workspace = view.Workspace();
  if (!workspace) return nullptr;
  IKX_SourceControl* scc = nullptr;
  if (FAILED(KX_GetSourceControl(workspace, &scc))) scc = nullptr;
  workspace->Release();
  return scc;
}
