// The lookups of a browser item made from a URL text, as the development host shows them:
// the item's entry record, the targets that own it, its source-control status.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "browser/provider.h"
#include "gitsvn/library_view.h"
#include "kxcommon/kc_url.h"

extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);

namespace {

// The item of the URL text with a reference.
HRESULT ItemOf(IUnknown* host, const wchar_t* text, IUB_ProviderItem** item) {
  *item = nullptr;
  IKX_PropertySet* url = nullptr;
  HRESULT result = KcUrlParse(text, &url);
  if (SUCCEEDED(result)) result = UB_CreateItemFromUrl(host, url, item);
  if (url) url->Release();
  if (SUCCEEDED(result) && !*item) result = E_FAIL;
  return result;
}

// Copies the lines into the buffer: S_OK, or E_OUTOFMEMORY (nothing written but an empty
// text) when they do not fit.
HRESULT Give(const std::wstring& lines, wchar_t* buffer, int size) {
  if (!buffer || size <= 0) return E_POINTER;
  buffer[0] = 0;
  if (lines.size() >= static_cast<size_t>(size)) return E_OUTOFMEMORY;
  wcscpy(buffer, lines.c_str());
  return S_OK;
}

// The lines that describe(item, lines) makes of the URL's item, copied into the buffer
// (Give); the buffer's, the item's or describe's failure, or describe's success code.
template <class Describe>
HRESULT DescribeItem(IUnknown* host, const wchar_t* url, wchar_t* buffer, int size, Describe describe) {
  try {
    if (!buffer || size <= 0) return E_POINTER;
    buffer[0] = 0;
    IUB_ProviderItem* item = nullptr;
    HRESULT result = ItemOf(host, url, &item);
    if (FAILED(result)) return result;
    std::wstring lines;
    result = describe(item, lines);
    if (SUCCEEDED(result)) {
      const HRESULT given = Give(lines, buffer, size);
      if (FAILED(given)) result = given;
    }
    item->Release();
    return result;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

std::wstring Shown(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(L"-"); }

void Field(std::wstring& lines, const wchar_t* name, const std::wstring& value) {
  lines += name;
  lines += L"=";
  lines += value;
  lines += L"\n";
}

void Field(std::wstring& lines, const wchar_t* name, int32_t value) { Field(lines, name, std::to_wstring(value)); }

void Append(std::vector<ISyTarget*>& targets, IKcObjectList* list) {
  IKcEnumUnknown* members = nullptr;
  if (FAILED(list->GetEnumerator(&members)) || !members) return;
  IUnknown* member = nullptr;
  while (members->Next(1, &member, nullptr) == S_OK && member) {
    auto* target = reinterpret_cast<ISyTarget*>(member);
    bool known = false;
    for (ISyTarget* kept : targets)
      known = known || _wcsicmp(UB_TargetPath(kept).c_str(), UB_TargetPath(target).c_str()) == 0;
    if (known) target->Release();
    else targets.push_back(target);
    member = nullptr;
  }
  members->Release();
}

}  // namespace

extern "C" {

// The entry record of the URL's item in its fields' order, "FIELD=VALUE" lines (texts as
// they are, absent ones "-"; the parent as "TYPE|NAME|PATH"); the item's or the record's
// failure.
HRESULT WINAPI PL_DescribeEntryRecord(IUnknown* host, const wchar_t* url, wchar_t* buffer, int size) {
  return DescribeItem(host, url, buffer, size, [host](IUB_ProviderItem* item, std::wstring& lines) {
    HRESULT result = S_OK;
    KCPOOL pool = KcPoolCreate(0);
    PL_EntryRecord* record = pool ? PL_NewEntryRecord(pool) : nullptr;
    CUB_ProviderItem* provider = CUB_ProviderItem::From(item);
    if (!record || !provider) {
      result = E_OUTOFMEMORY;
    } else {
      CPL_ViewLookups(host).RefreshEntryChain(pool, provider, record);
      Field(lines, L"value1", record->value1);
      Field(lines, L"value2", record->value2);
      Field(lines, L"value3", record->value3);
      Field(lines, L"value4", record->value4);
      Field(lines, L"value5", record->value5);
      Field(lines, L"type", record->type);
      Field(lines, L"value6", record->value6);
      Field(lines, L"value7", record->value7);
      Field(lines, L"text1", Shown(record->text1));
      Field(lines, L"comment", Shown(record->comment));
      Field(lines, L"name", Shown(record->name));
      Field(lines, L"path", Shown(record->path));
      Field(lines, L"text2", Shown(record->text2));
      Field(lines, L"text3", Shown(record->text3));
      const PL_EntryRecord* parent = record->parent;
      Field(lines, L"parent",
            parent ? std::to_wstring(parent->type) + L"|" + Shown(parent->name) + L"|" + Shown(parent->path)
                   : std::wstring(L"-"));
      Field(lines, L"value8", record->value8);
      Field(lines, L"text4", Shown(record->text4));
      Field(lines, L"url", Shown(record->url));
    }
    if (record) PL_FreeEntryRecords(pool, record);
    if (pool) KcPoolDestroy(pool);
    return result;
  });
}

// The targets of the open workspace that own the URL's item, one target file a line in
// the workspace's order: those whose library list names its library, the folder targets
// and the application-server targets whose folder holds it. S_FALSE when none does.
HRESULT WINAPI PL_DescribeItemOwners(IUnknown* host, const wchar_t* url, wchar_t* buffer, int size) {
  return DescribeItem(host, url, buffer, size, [host](IUB_ProviderItem* item, std::wstring& lines) {
    CUB_ProviderItem* provider = CUB_ProviderItem::From(item);
    IKcObjectList* list = nullptr;
    std::vector<ISyTarget*> targets;
    if (provider && SUCCEEDED(KcObjectListCreate(&list)) && list) {
      const CPL_ViewLookups lookups(host);
      lookups.CollectLibraryOwners(provider, list, 1);
      Append(targets, list);
      lookups.CollectWorkspaceTargets(provider, list, 1);
      Append(targets, list);
      lookups.CollectOwningTargets(provider, list, 1);
      Append(targets, list);
      list->Release();
    }
    for (ISyTarget* target : targets) {
      lines += UB_TargetPath(target) + L"\n";
      target->Release();
    }
    return lines.empty() ? S_FALSE : S_OK;
  });
}

// The source-control status word of the file behind the URL's item and its version text
// (260 characters), through the open workspace's engine; -1 when unknown.
HRESULT WINAPI PL_DescribeItemStatus(IUnknown* host, const wchar_t* url, int32_t* status, wchar_t* version) {
  try {
    if (!status) return E_POINTER;
    *status = -1;
    if (version) version[0] = 0;
    IUB_ProviderItem* item = nullptr;
    HRESULT result = ItemOf(host, url, &item);
    if (FAILED(result)) return result;
    const CPL_ViewLookups lookups(host);
    ISyWorkspace* workspace = lookups.Workspace();
    IKX_SourceControl* engine = nullptr;
    if (workspace && FAILED(KX_GetSourceControl(workspace, &engine))) engine = nullptr;
    if (CUB_ProviderItem* provider = CUB_ProviderItem::From(item))
      result = lookups.QueryItemStatus(engine, provider, status, version, 0);
    if (engine) engine->Release();
    if (workspace) workspace->Release();
    item->Release();
    return result;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // extern "C"
