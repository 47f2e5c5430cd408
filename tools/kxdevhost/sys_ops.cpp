// --sys: the system tree's items as kxlibrary's exports make them.
#include "sys_ops.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "host_ops.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_url.h"
#include "kxlibrary/kxbrowser.h"
#include "kxsystem.h"

namespace {

template <class Fn>
Fn Library(const char* name) {
  HMODULE library = GetModuleHandleW(L"kxlibrary.dll");
  auto entry = library ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
  if (!entry) {
    fwprintf(stderr, L"kxdevhost: kxlibrary.dll has no %hs\n", name);
    exit(2);
  }
  return entry;
}

std::wstring Shown(const std::wstring& text) { return text.empty() ? std::wstring(L"-") : text; }

std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  return text && SUCCEEDED(text->GetText(&chars)) && chars ? std::wstring(chars) : std::wstring();
}

std::wstring Property(IUnknown* object, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return {};
  IKcString* name = nullptr;
  IKcString* value = nullptr;
  std::wstring text;
  if (SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(set->GetPropertyAsString(name, &value))) text = TextOf(value);
  if (value) value->Release();
  if (name) name->Release();
  set->Release();
  return text;
}

int32_t LongProperty(IUnknown* object, const wchar_t* key, int32_t fallback) {
  IKX_PropertySet* set = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set)
    return fallback;
  IKcString* name = nullptr;
  int32_t value = fallback;
  if (SUCCEEDED(KcStringCreate(key, &name)) && FAILED(set->GetPropertyAsLong(name, &value))) value = fallback;
  if (name) name->Release();
  set->Release();
  return value;
}

// The text of an item's "URL" bag.
std::wstring UrlText(IUnknown* item) {
  IKX_PropertySet* set = nullptr;
  if (!item || FAILED(item->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return {};
  IKcString* name = nullptr;
  IKcString* url = nullptr;
  std::wstring text;
  if (SUCCEEDED(KcStringCreate(L"URL", &name)) && SUCCEEDED(set->GetPropertyAsString(name, &url)) && url) {
    IKX_PropertySet* bag = nullptr;
    IKcString* shown = nullptr;
    if (SUCCEEDED(
            reinterpret_cast<IUnknown*>(url)->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&bag))) &&
        bag && SUCCEEDED(KcUrlFormat(bag, &shown)))
      text = TextOf(shown);
    if (shown) shown->Release();
    if (bag) bag->Release();
  }
  if (url) url->Release();
  if (name) name->Release();
  set->Release();
  return text;
}

IUnknown* ItemOf(GitSvnHost& host) {
  size_t index = static_cast<size_t>(-1);
  if (host.moreArguments()) {
    const std::wstring word = host.take(L"INDEX|-");
    if (word != L"-") index = wcstoul(word.c_str(), nullptr, 10);
  }
  IUnknown* item = GitSvnItem(index);
  if (!item) {
    fwprintf(stderr, L"kxdevhost: no item\n");
    exit(2);
  }
  return item;
}

IUB_ProviderItem* AsItem(IUnknown* object) {
  IUB_ProviderItem* item = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&item)))) return nullptr;
  return item;
}

void Keep(GitSvnHost& host, HRESULT result, IUnknown* item) {
  if (FAILED(result) || !item) {
    if (item) item->Release();
    host.line(L"- " + kxdevhost::HexCode(FAILED(result) ? result : E_FAIL));
    return;
  }
  const size_t index = GitSvnKeepItem(item);
  host.line(std::to_wstring(index) + L" " + kxdevhost::HexCode(result) + L" " + Shown(Property(item, L"Label")) + L" " +
            Shown(Property(item, L"Type")));
}

void ListChildren(GitSvnHost& host, IUB_ProviderItem* item, int level, int depth) {
  IKcEnumUnknown* children = nullptr;
  const HRESULT result = item->EnumChildren(&children);
  if (children) {
    IUnknown* child = nullptr;
    while (children->Next(1, &child, nullptr) == S_OK && child) {
      host.line(std::wstring(static_cast<size_t>(level) * 2, L' ') + Shown(Property(child, L"Type")) + L"|" +
                Shown(Property(child, L"Label")) + L"|" + Shown(UrlText(child)));
      if (level + 1 < depth) {
        if (IUB_ProviderItem* asked = AsItem(child)) {
          ListChildren(host, asked, level + 1, depth);
          asked->Release();
        }
      }
      child->Release();
      child = nullptr;
    }
    children->Release();
  }
  if (level == 0) host.line(kxdevhost::HexCode(result));
}

void UrlOperation(GitSvnHost& host) {
  const std::wstring text = host.take(L"TEXT");
  IKX_PropertySet* url = nullptr;
  HRESULT result = KcUrlParse(text.c_str(), &url);
  while (SUCCEEDED(result) && host.moreArguments()) {
    const std::wstring verb = host.take(L"set|remove");
    const std::wstring argument = host.take(verb == L"set" ? L"K=V" : L"K");
    IKX_PropertySet* editable = nullptr;
    result = KcPropBagEdit(url, &editable);
    const size_t equals = argument.find(L'=');
    IKcString* name = nullptr;
    if (SUCCEEDED(result))
      result = KcStringCreate(argument.substr(0, verb == L"set" ? equals : argument.size()).c_str(), &name);
    if (SUCCEEDED(result) && verb == L"set") {
      IKcString* value = nullptr;
      result = KcStringCreate(equals == std::wstring::npos ? L"" : argument.c_str() + equals + 1, &value);
      if (SUCCEEDED(result)) result = editable->SetPropertyAsString(name, value);
      if (value) value->Release();
    } else if (SUCCEEDED(result)) {
      result = editable->DeleteProperty(name);
    }
    if (name) name->Release();
    if (SUCCEEDED(result)) {
      url->Release();
      url = nullptr;
      result = KcPropBagFreeze(editable, &url);
    }
    if (editable) editable->Release();
  }
  if (FAILED(result) || !url) {
    if (url) url->Release();
    host.line(L"- " + kxdevhost::HexCode(FAILED(result) ? result : E_FAIL));
    return;
  }
  IKcString* shown = nullptr;
  result = KcUrlFormat(url, &shown);
  host.line(SUCCEEDED(result) ? TextOf(shown) : L"- " + kxdevhost::HexCode(result));
  if (shown) shown->Release();
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
  IEnumUnknown* names = nullptr;
  if (SUCCEEDED(url->Enumerate(&names)) && names) {
    IUnknown* member = nullptr;
    while (names->Next(1, &member, nullptr) == S_OK && member) {
      IKcString* name = nullptr;
      IKcString* value = nullptr;
      if (SUCCEEDED(member->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&name))) && name &&
          SUCCEEDED(url->GetPropertyAsString(name, &value)))
        pairs.emplace_back(TextOf(name), TextOf(value));
      if (value) value->Release();
      if (name) name->Release();
      member->Release();
      member = nullptr;
    }
    names->Release();
  }
  std::sort(pairs.begin(), pairs.end());
  for (const auto& pair : pairs) host.line(pair.first + L"=" + pair.second);
  url->Release();
}

// The hidden library painter window (made on first use) with the item as its selection;
// null when none can be made.
HWND PainterFor(IUnknown* services, IUnknown* item) {
  static HWND painter = nullptr;
  if (!painter || !IsWindow(painter)) {
    using Create = HRESULT(WINAPI*)(IUnknown*, HWND, HWND*);
    if (FAILED(Library<Create>("PL_CreateLibraryPainterWindow")(services, nullptr, &painter))) painter = nullptr;
  }
  if (!painter) return nullptr;
  using Select = HRESULT(WINAPI*)(HWND, IUnknown*, int);
  auto select = Library<Select>("PL_LibraryPainterSelect");
  select(painter, nullptr, 0);
  select(painter, item, 1);
  return painter;
}

}  // namespace

void SysOperation(GitSvnHost& host) {
  const std::wstring operation = host.take(L"OPERATION");
  SyIdeContext* context = SyGetIdeContext();
  IUnknown* services = context ? context->services : nullptr;
  if (operation == L"item") {
    const std::wstring text = host.takePath(L"URL");
    IKX_PropertySet* url = nullptr;
    HRESULT result = KcUrlParse(text.c_str(), &url);
    IUB_ProviderManager* manager = nullptr;
    if (SUCCEEDED(result))
      result = Library<PL_CreateProviderManagerFn>("PL_CreateProviderManager")(services, IID_IUB_ProviderManager,
                                                                               reinterpret_cast<void**>(&manager));
    IUB_ProviderItem* item = nullptr;
    if (SUCCEEDED(result) && manager) result = manager->CreateItem(url, &item);
    if (manager) manager->Release();
    if (url) url->Release();
    Keep(host, result, item);
  } else if (operation == L"children") {
    IUB_ProviderItem* item = AsItem(ItemOf(host));
    const int depth = host.moreArguments() ? static_cast<int>(wcstol(host.take(L"DEPTH").c_str(), nullptr, 10)) : 1;
    if (!item) {
      host.line(kxdevhost::HexCode(E_NOINTERFACE));
      return;
    }
    ListChildren(host, item, 0, depth < 1 ? 1 : depth);
    item->Release();
  } else if (operation == L"child") {
    const long wanted = wcstol(host.take(L"N").c_str(), nullptr, 10);
    IUB_ProviderItem* item = AsItem(ItemOf(host));
    IKcEnumUnknown* children = nullptr;
    HRESULT result = item ? item->EnumChildren(&children) : E_NOINTERFACE;
    IUnknown* found = nullptr;
    if (children) {
      IUnknown* child = nullptr;
      for (long n = 1; !found && children->Next(1, &child, nullptr) == S_OK && child; ++n) {
        if (n == wanted) found = child;
        else child->Release();
        child = nullptr;
      }
      children->Release();
    }
    if (item) item->Release();
    if (SUCCEEDED(result) && !found) result = E_FAIL;
    Keep(host, result, found);
  } else if (operation == L"has") {
    IUB_ProviderItem* item = AsItem(ItemOf(host));
    int32_t value = -1;
    const HRESULT result = item ? item->HasChildren(&value) : E_NOINTERFACE;
    host.line(kxdevhost::HexCode(result) + L" " + std::to_wstring(value));
    if (item) item->Release();
  } else if (operation == L"actions") {
    IUB_ProviderItem* item = AsItem(ItemOf(host));
    IKcEnumUnknown* actions = nullptr;
    const HRESULT result = item ? item->EnumActions(&actions) : E_NOINTERFACE;
    if (actions) {
      IUnknown* action = nullptr;
      while (actions->Next(1, &action, nullptr) == S_OK && action) {
        host.line(std::to_wstring(LongProperty(action, L"CommandId", -1)) + L" " + Shown(Property(action, L"Label")) +
                  (LongProperty(action, L"InsertSeparatorAfter", 0) == 1 ? L" sep" : L"") +
                  (LongProperty(action, L"IsEnabled", 1) == 0 ? L" off" : L""));
        action->Release();
        action = nullptr;
      }
      actions->Release();
    }
    host.line(kxdevhost::HexCode(result));
    if (item) item->Release();
  } else if (operation == L"run") {
    // The N-th action (from 1) runs on the hidden painter window; the commands it posts
    // run before the result is shown.
    const long wanted = wcstol(host.take(L"N").c_str(), nullptr, 10);
    IUB_ProviderItem* item = AsItem(ItemOf(host));
    IKcEnumUnknown* actions = nullptr;
    HRESULT result = item ? item->EnumActions(&actions) : E_NOINTERFACE;
    IUnknown* chosen = nullptr;
    if (actions) {
      IUnknown* action = nullptr;
      for (long n = 1; !chosen && actions->Next(1, &action, nullptr) == S_OK && action; ++n) {
        if (n == wanted) chosen = action;
        else action->Release();
        action = nullptr;
      }
      actions->Release();
    }
    IUB_Action* run = nullptr;
    if (chosen && FAILED(chosen->QueryInterface(IID_IUB_Action, reinterpret_cast<void**>(&run)))) run = nullptr;
    if (SUCCEEDED(result)) result = run ? run->Execute(PainterFor(services, item)) : E_FAIL;
    MSG message;
    for (int round = 0; round < 3; ++round)
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    host.line(kxdevhost::HexCode(result));
    if (run) run->Release();
    if (chosen) chosen->Release();
    if (item) item->Release();
  } else if (operation == L"kind") {
    const std::wstring path = host.takePath(L"PATH");
    host.line(std::to_wstring(Library<UB_GetPathKindFn>("UB_GetPathKind")(path.c_str())));
  } else if (operation == L"url") {
    UrlOperation(host);
  } else if (operation == L"live") {
    std::vector<wchar_t> buffer(65536);
    const int length = Library<UB_GetLiveCountsFn>("UB_GetLiveCounts")(buffer.data(), static_cast<int>(buffer.size()));
    std::wstring text = length > 0 ? std::wstring(buffer.data(), static_cast<size_t>(length)) : L"";
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find(L'\n', start);
      host.line(text.substr(start, end - start));
      start = end == std::wstring::npos ? text.size() : end + 1;
    }
  } else if (operation == L"runtime") {
    const std::wstring path = host.takePath(L"LIB");
    const std::wstring pattern = host.take(L"PATTERN");
    using List = HRESULT(WINAPI*)(IUnknown*, const wchar_t*, const wchar_t*, wchar_t*, int);
    std::vector<wchar_t> buffer(1 << 20);
    const HRESULT result = Library<List>("UB_ListRuntimeEntries")(services, path.c_str(), pattern.c_str(),
                                                                  buffer.data(), static_cast<int>(buffer.size()));
    const std::wstring text = SUCCEEDED(result) ? buffer.data() : L"";
    for (size_t start = 0; start < text.size();) {
      const size_t end = text.find(L'\n', start);
      host.line(text.substr(start, end - start));
      start = end == std::wstring::npos ? text.size() : end + 1;
    }
    host.line(kxdevhost::HexCode(result));
  } else if (operation == L"types") {
    // How many .NET types the current target's type table knows ("types N", -1 without one).
    int count = -1;
    ISyWorkspace* workspace = nullptr;
    ISyTarget* target = nullptr;
    ISyTargetAssemblies* assemblies = nullptr;
    ISyTypeTable* table = nullptr;
    if (services &&
        SUCCEEDED(reinterpret_cast<ISyServiceProvider*>(services)->QueryService(
            IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) &&
        workspace && SUCCEEDED(workspace->GetCurrentTarget(&target)) && target &&
        SUCCEEDED(target->QueryInterface(IID_ISyTargetAssemblies, reinterpret_cast<void**>(&assemblies))) &&
        assemblies && SUCCEEDED(assemblies->GetTypeTable(&table)) && table && FAILED(table->GetTypeCount(&count)))
      count = -1;
    if (table) table->Release();
    if (assemblies) assemblies->Release();
    if (target) target->Release();
    if (workspace) workspace->Release();
    host.line(L"types " + std::to_wstring(count));
  } else if (operation == L"make") {
    // An item of one of kxlibrary's creators (host, URL, iid, out) by its export name; it
    // joins the list as --sys item's does.
    const std::wstring name = host.take(L"CREATOR");
    const std::wstring text = host.takePath(L"URL");
    using Create = HRESULT(WINAPI*)(IUnknown*, IKX_PropertySet*, REFIID, void**);
    const std::string export_name(name.begin(), name.end());
    IKX_PropertySet* url = nullptr;
    HRESULT result = KcUrlParse(text.c_str(), &url);
    IUnknown* item = nullptr;
    if (SUCCEEDED(result))
      result =
          Library<Create>(export_name.c_str())(services, url, IID_IUB_ProviderItem, reinterpret_cast<void**>(&item));
    if (url) url->Release();
    Keep(host, result, item);
  } else if (operation == L"paste") {
    const std::wstring text = host.take(L"TEXT");
    using Paste = HRESULT(WINAPI*)(KCPOOL, const wchar_t*, wchar_t**);
    wchar_t* built = nullptr;
    const HRESULT result =
        Library<Paste>("PL_BuildPasteSignature")(context ? context->pool : nullptr, text.c_str(), &built);
    host.line(SUCCEEDED(result) && built ? std::wstring(built) : L"- " + kxdevhost::HexCode(result));
    if (built && context) KcPoolFree(context->pool, built);
  } else {
    fwprintf(stderr, L"kxdevhost: unknown --sys operation %ls\n", operation.c_str());
    exit(2);
  }
}
