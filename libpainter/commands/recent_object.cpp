// Most Recent Object (1640): the first object of the IDE's most-recently-used list shown in
// the painter: the tree expands to it, the list shows its library (or target) and selects
// it. The list is the IDE host's, under the settings root of the running host: the key
// "MRUList" holds the value "MRUList" (the entry names, ";" between them, the most recent
// first) and one value per name, the entry's bag in URL text form with the keys "entry",
// "service", "path" and "target".
#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>

#include "browser/item_url.h"
#include "browser/provider_item.h"
#include "entry_utilities.h"
#include "view/command_table.h"
#include "view/library_view.h"

extern "C" {
HRESULT WINAPI PL_CreateLibraryItem(IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid, void** out);
HRESULT WINAPI FP_CreateTargetItem(IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid, void** out);
}

namespace {

constexpr IID kWorkspaceRoot = KXS_IDE_GUID(C2);
constexpr IID kProjectRoot = KXS_IDE_GUID(DB);
constexpr IID kOtherRoot = KXS_IDE_GUID(BA);
// {4D291CC4-070B-11D3-810B-00104BA05E59}: what an application target answers.
constexpr IID kApplicationTarget = {0x4D291CC4, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};

std::optional<std::wstring> Value(ISySettingsKey* key, const std::wstring& name) {
  IKcString* text = nullptr;
  IKcString* value = nullptr;
  std::optional<std::wstring> found;
  if (SUCCEEDED(KcStringCreate(name.c_str(), &text)) && text && SUCCEEDED(key->GetValue(text, &value)) && value)
    found = UB_Text(value);
  if (value) value->Release();
  if (text) text->Release();
  return found;
}

// The most recent entry's bag, or null.
IKX_PropertySet* MostRecentEntry(SyIdeContext* context) {
  if (!context || !context->services) return nullptr;
  const IID& root = (context->mode & SY_MODE_WORKSPACE)        ? kWorkspaceRoot
                    : (context->mode & SY_MODE_REPORT_PROJECT) ? kProjectRoot
                                                               : kOtherRoot;
  ISySettingsKey* settings = nullptr;
  if (FAILED(context->services->QueryService(root, reinterpret_cast<void**>(&settings))) || !settings) return nullptr;
  ISySettingsKey* key = nullptr;
  IKcString* name = nullptr;
  if (SUCCEEDED(KcStringCreate(L"MRUList", &name)) && name && FAILED(settings->OpenChild(name, 0xF003F, &key)))
    key = nullptr;
  if (name) name->Release();
  settings->Release();
  if (!key) return nullptr;
  IKX_PropertySet* bag = nullptr;
  if (const std::optional<std::wstring> list = Value(key, L"MRUList")) {
    const std::wstring first = list->substr(0, list->find(L';'));
    const std::optional<std::wstring> text = first.empty() ? std::nullopt : Value(key, first);
    if (!text || FAILED(UB_UrlFromText(text->c_str(), &bag))) bag = nullptr;
  }
  key->Release();
  return bag;
}

// The entry item's type text of a kind keyword ("window", "user object", "gridvale"), any
// letter case; the keyword itself when it names no entry type.
std::wstring EntryType(const std::wstring& keyword) {
  static const wchar_t* const kTypes[] = {L"Application", L"Gridvale", L"Function", L"Project",
                                          L"Menu",        L"Pipeline", L"Query",    L"Structure",
                                          L"User Object", L"Window",   L"Proxy",    L"Form"};
  for (const wchar_t* type : kTypes)
    if (_wcsicmp(type, keyword.c_str()) == 0) return type;
  if (_wcsicmp(keyword.c_str(), L"userobject") == 0) return L"User Object";
  return keyword;
}

IKX_PropertySet* Edited(IKX_PropertySet* url,
                        std::initializer_list<std::pair<const wchar_t*, std::optional<std::wstring>>> changes) {
  IKX_PropertySet* edited = nullptr;
  if (FAILED(UB_UrlEdit(url, changes, &edited))) edited = nullptr;
  return edited;
}

void OnMostRecentObject(CPL_View& view, UINT) {
  IUB_Browser* browser = view.Browser();
  SyIdeContext* ide = SyGetIdeContext();
  if (!browser || !ide) return;
  IKX_PropertySet* entryBag = MostRecentEntry(view.IdeContext());
  if (!entryBag) return;
  const bool workspaceMode = (ide->mode & SY_MODE_WORKSPACE) != 0;
  const std::optional<std::wstring> entry = UB_UrlValue(entryBag, L"entry");
  const std::optional<std::wstring> service = UB_UrlValue(entryBag, L"service");
  const std::optional<std::wstring> path = UB_UrlValue(entryBag, L"path");
  const std::optional<std::wstring> target =
      workspaceMode ? UB_UrlValue(entryBag, L"target") : std::optional<std::wstring>(L"");
  entryBag->Release();
  if (!entry || !service || !path || !target) return;
  // An entry of a target that is no application target is that target's file.
  bool targetURL = false;
  ISyWorkspace* workspace = nullptr;
  if (workspaceMode && SUCCEEDED(view.GetWorkspace(&workspace)) && workspace) {
    IKcString* name = nullptr;
    ISyTarget* found = nullptr;
    if (SUCCEEDED(KcStringCreate(target->c_str(), &name)) && name && SUCCEEDED(workspace->FindTarget(name, &found)) &&
        found) {
      IUnknown* application = nullptr;
      targetURL = FAILED(found->QueryInterface(kApplicationTarget, reinterpret_cast<void**>(&application)));
      if (application) application->Release();
      found->Release();
    }
    if (name) name->Release();
    workspace->Release();
  }
  IKX_PropertySet* url = nullptr;
  if (workspaceMode) {
    url = Edited(nullptr, {{L"service", std::wstring(L"file")},
                           {L"type", *service},
                           {L"target", *target},
                           {L"path", targetURL ? *target : *path},
                           {L"object", targetURL ? *path : *entry}});
  } else {
    url = Edited(nullptr,
                 {{L"service", std::wstring(L"file")}, {L"type", *service}, {L"path", *path}, {L"object", *entry}});
  }
  if (!url) return;
  const std::wstring kind = UB_PropertyText(browser, L"BrowserType");
  if (kind == L"Tree") {
    browser->RevealItem(url, targetURL ? 0 : 1);
  } else if (kind == L"List") {
    IUB_ProviderItem* parent = nullptr;
    const HRESULT made =
        targetURL
            ? FP_CreateTargetItem(view.Services(), url, -1, IID_IUB_ProviderItem, reinterpret_cast<void**>(&parent))
            : PL_CreateLibraryItem(view.Services(), url, 1, IID_IUB_ProviderItem, reinterpret_cast<void**>(&parent));
    if (SUCCEEDED(made) && parent) {
      browser->SetRoot(parent);
      std::wstring type = *service;
      if (!workspaceMode && _wcsicmp(type.c_str(), L"form") == 0) type = L"window";
      if (!workspaceMode && _wcsicmp(type.c_str(), L"report") == 0) type = L"gridvale";
      IKX_PropertySet* own = targetURL ? Edited(url, {{L"type", std::wstring(L"file")}, {L"path", *path}})
                                       : Edited(url, {{L"service", std::wstring(L"kxl")}, {L"type", EntryType(type)}});
      if (own) {
        browser->SelectItem(own, 0);
        own->Release();
      }
      parent->Release();
    }
  }
  url->Release();
}

constexpr PL_ViewCommand kCommands[] = {
    {1640, 1640, OnMostRecentObject},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace
