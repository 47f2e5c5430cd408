// The "Files" heading of a workspace target: the target's libraries and .NET assemblies, or
// the top-level namespaces of its entries; a folder target lists its folder.
#include <windows.h>

#include <cwchar>
#include <vector>

#include "browser/item_url.h"
#include "file_items.h"
#include "kxcommon/kc_list.h"
#include "kxdevcore/kxdevcore.h"
#include "namespace_items.h"
#include "net_items.h"
#include "system_items.h"
#include "tree_support.h"

namespace {

// The workspace targets a "Files" heading lists: those whose file is the heading's "path"
// (any case; every target when the heading has none).
struct UsedTargets {
  HRESULT result = E_FAIL;
  std::vector<ISyTarget*> targets;
  ~UsedTargets() {
    for (ISyTarget* target : targets) target->Release();
  }
};

void FindUsedTargets(CUB_ProviderItem* heading, UsedTargets& used) {
  SyIdeContext* context = heading->Context();
  ISyWorkspace* workspace = nullptr;
  if (!context || !context->services ||
      FAILED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) || !workspace)
    return;
  ISyTargetEnum* targets = nullptr;
  if (FAILED(workspace->EnumTargets(&targets)) || !targets) {
    workspace->Release();
    return;
  }
  const std::wstring path = heading->Url(L"path");
  used.result = S_OK;
  ISyTarget* target = nullptr;
  while (targets->Next(1, &target, nullptr) == S_OK && target) {
    ISyTargetInfo* info = nullptr;
    if (FAILED(target->QueryInterface(IID_ISyTargetInfo, reinterpret_cast<void**>(&info))) || !info) {
      used.result = E_FAIL;
      target->Release();
      break;
    }
    info->Release();
    const std::wstring file = UB_TargetPath(target);
    if (path.empty() || file.empty() || !_wcsicmp(file.c_str(), path.c_str())) used.targets.push_back(target);
    else target->Release();
    target = nullptr;
  }
  targets->Release();
  workspace->Release();
}

// A folder target's folder (its {4D291CC5-...} or {D8D8F0D3-...} part), or "".
std::wstring TargetFolder(ISyTarget* target) {
  for (const IID& id : {IID_ISyTargetFolder, IID_ISyTargetServer}) {
    IUnknown* part = nullptr;
    if (SUCCEEDED(target->QueryInterface(id, reinterpret_cast<void**>(&part))) && part) {
      part->Release();
      const std::wstring file = UB_TargetPath(target);
      const size_t slash = file.find_last_of(L"\\/");
      return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash);
    }
  }
  return {};
}

// The entries (libraries too) of a folder target's folder: what the target listings give for
// such a target.
HRESULT ListTargetFolder(CFP_FileExpansions* heading, const std::wstring& folder, IKcEnumUnknown** out) {
  IKX_PropertySet* url = nullptr;
  HRESULT made = UB_UrlEdit(heading->UrlBag(), {{L"path", folder}}, &url);
  if (SUCCEEDED(made)) made = heading->ListFolderEntries(out, url, true);
  if (url) url->Release();
  return made;
}

}  // namespace

HRESULT CFP_FileExpansions::ListTargetLibraries(IKcEnumUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  UsedTargets used;
  FindUsedTargets(this, used);
  if (FAILED(used.result)) return E_FAIL;
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
  HRESULT result = S_OK;
  for (ISyTarget* target : used.targets) {
    const std::wstring folder = TargetFolder(target);
    if (!folder.empty()) {
      list->Release();
      return ListTargetFolder(this, folder, out);
    }
    const std::wstring file = UB_TargetPath(target);
    for (const std::wstring& library : ST_SplitLibraryList(ST_LibraryListOf(target))) {
      IKX_PropertySet* url = nullptr;
      void* item = nullptr;
      HRESULT made = UB_UrlEdit(UrlBag(), {{L"path", library}, {L"target", file}, {L"type", std::nullopt}}, &url);
      if (SUCCEEDED(made)) {
        made = FP_CallCreator("PL_CreateLibraryItem", Host(), url, 1, IID_IUB_ProviderItem, &item);
        url->Release();
      }
      result = UB_AppendItem(list, made, static_cast<IUnknown*>(item));
      if (FAILED(result)) break;
    }
    ISyTargetAssemblies* assemblies = nullptr;
    SyIdeContext* context = Context();
    if (SUCCEEDED(result) && context &&
        SUCCEEDED(target->QueryInterface(IID_ISyTargetAssemblies, reinterpret_cast<void**>(&assemblies))) &&
        assemblies) {
      KCLIST references = KcListCreate(context->pool, nullptr);
      if (references && SUCCEEDED(assemblies->GetAssemblies(references))) {
        for (void* entry = KcListFirst(references); entry && SUCCEEDED(result); entry = KcListNext(references)) {
          wchar_t name[262] = {}, path[262] = {};
          if (!kxdv_DNAEntryDeFormat(static_cast<const wchar_t*>(entry), name, path)) continue;
          IKX_PropertySet* url = nullptr;
          IKcString *nameText = nullptr, *pathText = nullptr;
          void* item = nullptr;
          HRESULT made = UB_UrlEdit(UrlBag(), {{L"target", name}, {L"path", path}, {L"type", std::nullopt}}, &url);
          if (SUCCEEDED(made)) made = KcStringCreate(name, &nameText);
          if (SUCCEEDED(made)) made = KcStringCreate(path, &pathText);
          if (SUCCEEDED(made))
            made = PL_CreateDotNetAssemblyItem(Host(), url, assemblies, nameText, pathText, 1, IID_IUB_ProviderItem,
                                               &item);
          if (pathText) pathText->Release();
          if (nameText) nameText->Release();
          if (url) url->Release();
          result = UB_AppendItem(list, made, static_cast<IUnknown*>(item));
        }
        for (void* entry = KcListFirst(references); entry; entry = KcListNext(references))
          KcPoolFree(context->pool, entry);
      }
      if (references) KcListDestroy(references);
      assemblies->Release();
    }
    if (FAILED(result)) break;
  }
  if (FAILED(result)) {
    list->Release();
    return E_FAIL;
  }
  return UB_FinishList(list, out);
}

HRESULT CFP_FileExpansions::ListTargetNamespaces(IKcEnumUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  UsedTargets used;
  FindUsedTargets(this, used);
  if (FAILED(used.result)) return E_FAIL;
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
  HRESULT result = S_OK;
  const std::vector<std::wstring>& patterns = ST_NamespaceEntryPatterns();
  for (ISyTarget* target : used.targets) {
    const std::wstring folder = TargetFolder(target);
    if (!folder.empty()) {
      list->Release();
      return ListTargetFolder(this, folder, out);
    }
    const std::wstring file = UB_TargetPath(target);
    std::vector<std::wstring> names;
    std::vector<std::wstring> lines;
    for (const std::wstring& library : ST_SplitLibraryList(ST_LibraryListOf(target))) {
      if (!LP_ListLibraryLines(Host(), library, patterns, lines)) continue;
      for (const std::wstring& line : lines) {
        const size_t dot = line.find(L'.');
        if (dot == std::wstring::npos || dot < 1) continue;
        const std::wstring name = line.substr(1, dot - 1);
        const size_t colons = name.find(L"::");
        if (colons == std::wstring::npos || colons == 0) continue;
        ST_AddNamespaceName(names, name.substr(0, colons < 514 ? colons : 514));
      }
    }
    names.push_back(ST_Text(30716));
    for (const std::wstring& name : names) {
      IKX_PropertySet* url = nullptr;
      void* item = nullptr;
      HRESULT made = UB_UrlEdit(UrlBag(), {{L"target", file}, {L"nsName", name}, {L"type", std::nullopt}}, &url);
      if (SUCCEEDED(made)) {
        made = FP_CallCreator("PL_CreateNamespaceItem", Host(), url, 1, IID_IUB_ProviderItem, &item);
        url->Release();
      }
      result = UB_AppendItem(list, made, static_cast<IUnknown*>(item));
      if (FAILED(result)) break;
    }
    if (FAILED(result)) break;
  }
  if (FAILED(result)) {
    list->Release();
    return E_FAIL;
  }
  return UB_FinishList(list, out);
}
