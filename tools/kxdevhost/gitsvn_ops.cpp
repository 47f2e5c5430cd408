// The operations of --gitsvn, each one call of the front end's objects:
//   factory KIND          "object" or "null"
//   get KEY               "RESULT VALUE"
//   set KEY VALUE|-       "RESULT" (- writes an empty value)
//   proxy                 "RESULT URL PORT USER PASS TIMEOUT" (- for an empty text)
//   libs workspace|target FILE   one "lib PATH" line per library, then "RESULT"
//   string ID             "RESULT TEXT"
//   sync MODE PATH [TARGET]                     "RESULT"
//   import FILE LIB [TARGET]                    "RESULT ERROR"
//   export LIB DIR ENC                          "RESULT ERROR"
//   export-object LIB NAME DIR ATTR TMP ENC     "RESULT ERROR"
//   source LIB NAME       the text's lines as "text LINE", then "RESULT LENGTH ERROR"
//   info LIB ENTRY        "RESULT TIME SIZE ERROR"
//   objects LIB           one "object NAME" line per object, then "RESULT"
//   menu public|git|svn [INDEX]   one "entry COMMAND SEP ENABLED LABEL" line per action of
//                         the item's menu (the last --item without INDEX), then "0x%08x"
//   itempath [INDEX]      "RESULT PATH ISWORKSPACE ISTARGET"
//   files [INDEX...]      for each item in turn (one object): one "file PATH" line per
//                         callback, then "RESULT EMPTY"
//   seltarget INDEX...    "RESULT TARGET" over a selection of those items
// The IDE object the importer gets is the host's service provider.
// --tscc: new [ex] [offline] PROVIDER USER PROJECT LOCAL AUX|- LOG|- [PASSWORD] ("0x%08x"),
// connect ("RESULT CAPABILITIES COMMENTLENGTH"), target FILE FLAGS ("lib PATH" lines, then
// the result), exclude LIBS, getlatest FILES ("|" between them, "-" a null one),
// refresh KIND, statusfile FILE, close: each "RESULT"; registered: "1" while the host's
// service provider hands out the object, else "0".
#include "gitsvn_ops.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "kxbrowser.h"
#include "kxcommon/kc_pool.h"
#include "kxsourcecontrol.h"
#include "kxsystem.h"
#include "kxtoolapi.h"

namespace {

// The slots the module reaches, as kxlibrary lays them out.
class UserUI {
 public:
  virtual long EnumPublicActions(void*, void**) = 0;
  virtual long EnumGitActions(void*, void**) = 0;
  virtual long EnumSvnActions(void*, void**) = 0;
  virtual long SelectSystemType(int*, int*, void*) = 0;
  virtual long ShowAddWorkspaceDialog(void*, int, void*, const wchar_t*) = 0;
  virtual long ShowConnectWorkspaceDialog(void*, int, void*, const wchar_t*) = 0;
  virtual long ShowCommitDialog(wchar_t*, long, int*, void*, void*, const wchar_t*, const wchar_t*, long) = 0;
  virtual long ShowConfirmDialog(void*, void*, const wchar_t*, const wchar_t*, long) = 0;
  virtual long ShowSettingsDialog(void*, int, long, const wchar_t*) = 0;
  virtual long ShowAuthorInfoDialog(void*, wchar_t*, long, wchar_t*, long, long) = 0;
  virtual long LoadResourceString(wchar_t*, long, unsigned) = 0;
  virtual void Release() = 0;
};

class SettingsFile {
 public:
  virtual long GetItemPath(void*, void*, void*, wchar_t*, long) = 0;
  virtual long EnumItemFiles(void*, void*, void*, void(__stdcall*)(const wchar_t*, void*), void*, int32_t*) = 0;
  virtual long GetSelectionTarget(void*, wchar_t*) = 0;
  virtual long IsWorkspaceItem(void*) = 0;
  virtual long IsTargetItem(void*) = 0;
  virtual long GetProxySettings(wchar_t*, long, int32_t*, wchar_t*, long, wchar_t*, long, int32_t*) = 0;
  virtual long GetSetting(const wchar_t*, wchar_t*) = 0;
  virtual long SetSetting(const wchar_t*, const wchar_t*) = 0;
  virtual void Destroy() = 0;
};

class Compiler {
 public:
  virtual long ExportLibrary(const wchar_t*, const wchar_t*, int32_t*, long) = 0;
  virtual long SyncFromSources(void*, long, const wchar_t*, const wchar_t*) = 0;
  virtual long ExportObject(const wchar_t*, const wchar_t*, const wchar_t*, uint32_t, int32_t*, unsigned char,
                            long) = 0;
  virtual long ImportObject(const wchar_t*, const wchar_t*, int32_t*, void*, const wchar_t*) = 0;
  virtual long GetObjectSource(const wchar_t*, const wchar_t*, wchar_t**, int32_t*, int32_t*) = 0;
  virtual long EnumWorkspaceLibraries(const wchar_t*, void(__stdcall*)(const wchar_t*, const wchar_t*)) = 0;
  virtual long EnumTargetLibraries(const wchar_t*, void(__stdcall*)(const wchar_t*, const wchar_t*)) = 0;
  virtual long EnumLibraryObjects(const wchar_t*, void(__stdcall*)(const wchar_t*, void*), void*) = 0;
  virtual long GetObjectInfo(const wchar_t*, const wchar_t*, int32_t*, int32_t*, int32_t*) = 0;
  virtual void Destroy() = 0;
};

HMODULE g_library = nullptr;
HMODULE g_srcctl = nullptr;
GitSvnHost* g_host = nullptr;

std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  std::wstring folder(self);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

void* Create(int kind) {
  if (!g_library) g_library = LoadLibraryW((ProgramFolder() + L"kxlibrary.dll").c_str());
  auto create = g_library ? reinterpret_cast<void* (*)(int)>(
                                reinterpret_cast<void*>(GetProcAddress(g_library, "CreateSourceControlInterface")))
                          : nullptr;
  if (!create) {
    fwprintf(stderr, L"kxdevhost: kxlibrary.dll has no CreateSourceControlInterface\n");
    exit(2);
  }
  return create(kind);
}

std::wstring Shown(const wchar_t* text) { return text && *text ? std::wstring(text) : std::wstring(L"-"); }

void __stdcall OnObject(const wchar_t* name, void*) { g_host->line(L"object " + Shown(name)); }

void __stdcall OnLibrary(const wchar_t* library, const wchar_t*) { g_host->line(L"lib " + Shown(library)); }

void Factory(GitSvnHost& host) {
  const std::wstring kind = host.take(L"KIND");
  const int number = kind == L"ui"         ? 0
                     : kind == L"file"     ? 1
                     : kind == L"compiler" ? 2
                     : kind == L"null"     ? 3
                                           : static_cast<int>(wcstol(kind.c_str(), nullptr, 0));
  void* object = Create(number);
  host.line(object ? L"object" : L"null");
  if (!object) return;
  if (number == 0 || (number & 0xFFFF) == 0) static_cast<UserUI*>(object)->Release();
  else if ((number & 0xFFFF) == 1) static_cast<SettingsFile*>(object)->Destroy();
  else static_cast<Compiler*>(object)->Destroy();
}

std::wstring Optional(GitSvnHost& host, const wchar_t* what) {
  return host.moreArguments() ? host.takePath(what) : std::wstring();
}

const wchar_t* OrNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

void CompilerOperation(GitSvnHost& host, const std::wstring& operation) {
  auto* compiler = static_cast<Compiler*>(Create(2));
  SyIdeContext* context = SyGetIdeContext();
  void* ideObject = context ? context->services : nullptr;
  int32_t error = 0;
  if (operation == L"sync") {
    const long mode = wcstol(host.take(L"MODE").c_str(), nullptr, 0);
    const std::wstring path = host.takePath(L"PATH");
    const std::wstring target = Optional(host, L"TARGET");
    host.line(std::to_wstring(compiler->SyncFromSources(ideObject, mode, path.c_str(), OrNull(target))));
  } else if (operation == L"import") {
    const std::wstring file = host.takePath(L"FILE");
    const std::wstring library = host.takePath(L"LIB");
    const std::wstring target = Optional(host, L"TARGET");
    const long result = compiler->ImportObject(file.c_str(), library.c_str(), &error,
                                               target.empty() ? nullptr : ideObject, OrNull(target));
    host.line(std::to_wstring(result) + L" " + std::to_wstring(error));
  } else if (operation == L"export") {
    const std::wstring library = host.takePath(L"LIB");
    const std::wstring folder = host.takePath(L"DIR");
    const long encoding = wcstol(host.take(L"ENC").c_str(), nullptr, 0);
    const long result = compiler->ExportLibrary(library.c_str(), folder.c_str(), &error, encoding);
    host.line(std::to_wstring(result) + L" " + std::to_wstring(error));
  } else if (operation == L"export-object") {
    const std::wstring library = host.takePath(L"LIB");
    const std::wstring name = host.take(L"NAME");
    const std::wstring folder = host.takePath(L"DIR");
    const uint32_t attributes = static_cast<uint32_t>(wcstoul(host.take(L"ATTR").c_str(), nullptr, 0));
    const auto temporary = static_cast<unsigned char>(wcstoul(host.take(L"TMP").c_str(), nullptr, 0));
    const long encoding = wcstol(host.take(L"ENC").c_str(), nullptr, 0);
    const long result =
        compiler->ExportObject(library.c_str(), name.c_str(), folder.c_str(), attributes, &error, temporary, encoding);
    host.line(std::to_wstring(result) + L" " + std::to_wstring(error));
  } else if (operation == L"source") {
    const std::wstring library = host.takePath(L"LIB");
    const std::wstring name = host.take(L"NAME");
    wchar_t* text = nullptr;
    int32_t length = 0;
    const long result = compiler->GetObjectSource(library.c_str(), name.c_str(), &text, &length, &error);
    if (text) {
      std::wstring all(text);
      size_t start = 0;
      while (start < all.size()) {
        size_t end = all.find(L'\n', start);
        if (end == std::wstring::npos) end = all.size();
        std::wstring line = all.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        host.line(L"text " + line);
        start = end + 1;
      }
      KcDelete(text);
    }
    host.line(std::to_wstring(result) + L" " + std::to_wstring(length) + L" " + std::to_wstring(error));
  } else if (operation == L"info") {
    const std::wstring library = host.takePath(L"LIB");
    const std::wstring entry = host.take(L"ENTRY");
    int32_t time = 0, size = 0;
    const long result = compiler->GetObjectInfo(library.c_str(), entry.c_str(), &time, &size, &error);
    host.line(std::to_wstring(result) + L" " + std::to_wstring(time) + L" " + std::to_wstring(size) + L" " +
              std::to_wstring(error));
  } else {
    const std::wstring library = host.takePath(L"LIB");
    host.line(std::to_wstring(compiler->EnumLibraryObjects(library.c_str(), OnObject, nullptr)));
  }
  compiler->Destroy();
}

// --tscc: the library API's source-control object, made over the host's services.
IKX_TilvarSourceControl* g_tool = nullptr;
KXTILVAR_SccConnectProperties g_info{};

std::vector<std::wstring> SplitBars(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t bar = text.find(L'|', start);
    if (bar == std::wstring::npos) bar = text.size();
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  return parts;
}

void CopyInto(wchar_t* field, size_t size, const std::wstring& text) {
  wcsncpy(field, text.c_str(), size - 1);
  field[size - 1] = L'\0';
}

// ---- Browser items (--item) and the front end's item operations.

std::vector<IUnknown*> g_items;
IUnknown* g_tree = nullptr;

template <class Fn>
Fn LibraryExport(const char* name) {
  Create(3);  // loads kxlibrary
  auto entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(g_library, name)));
  if (!entry) {
    fwprintf(stderr, L"kxdevhost: kxlibrary.dll has no %hs\n", name);
    exit(2);
  }
  return entry;
}

std::wstring Hex32(HRESULT value) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08x", static_cast<unsigned>(value));
  return text;
}

std::wstring StringProperty(IUnknown* object, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  std::wstring text;
  if (FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return text;
  IKcString* name = nullptr;
  IKcString* value = nullptr;
  const wchar_t* chars = nullptr;
  if (SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(set->GetPropertyAsString(name, &value)) && value &&
      SUCCEEDED(value->GetText(&chars)) && chars)
    text = chars;
  if (value) value->Release();
  if (name) name->Release();
  set->Release();
  return text;
}

int32_t LongProperty(IUnknown* object, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  int32_t value = -1;
  if (FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return value;
  IKcString* name = nullptr;
  if (SUCCEEDED(KcStringCreate(key, &name))) set->GetPropertyAsLong(name, &value);
  if (name) name->Release();
  set->Release();
  return value;
}

void SetBagText(IKX_PropertySet* bag, const wchar_t* key, const std::wstring& value) {
  if (value == L"-") return;
  IKcString* name = nullptr;
  IKcString* text = nullptr;
  if (SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(KcStringCreate(value.c_str(), &text)))
    bag->SetPropertyAsString(name, text);
  if (text) text->Release();
  if (name) name->Release();
}

// An item by the index --item printed; the last one without an index.
IUnknown* ItemArgument(GitSvnHost& host) {
  size_t index = g_items.size() - 1;
  if (host.moreArguments()) index = wcstoul(host.take(L"INDEX").c_str(), nullptr, 10);
  if (g_items.empty() || index >= g_items.size()) {
    fwprintf(stderr, L"kxdevhost: no item %u\n", static_cast<unsigned>(index));
    exit(2);
  }
  return g_items[index];
}

// An enumerator over the given items, as a selection.
IKcEnumUnknown* Selection(const std::vector<IUnknown*>& items) {
  IKcObjectList* list = nullptr;
  IKcEnumUnknown* selection = nullptr;
  if (FAILED(KcObjectListCreate(&list))) return nullptr;
  for (IUnknown* item : items) list->Append(item);
  list->GetEnumerator(&selection);
  list->Release();
  return selection;
}

void __stdcall OnItemFile(const wchar_t* path, void*) { g_host->line(L"file " + Shown(path)); }

// menu, itempath, files and seltarget; false for another operation.
bool ItemOperation(GitSvnHost& host, const std::wstring& operation) {
  SyIdeContext* context = SyGetIdeContext();
  void* ideObject = context ? context->services : nullptr;
  if (operation == L"menu") {
    const std::wstring system = host.take(L"public|git|svn");
    IUnknown* item = ItemArgument(host);
    auto* ui = static_cast<UserUI*>(Create(0));
    void* actions = nullptr;
    const long result = system == L"public" ? ui->EnumPublicActions(item, &actions)
                        : system == L"git"  ? ui->EnumGitActions(item, &actions)
                                            : ui->EnumSvnActions(item, &actions);
    if (auto* entries = static_cast<IKcEnumUnknown*>(actions)) {
      IUnknown* action = nullptr;
      while (entries->Next(1, &action, nullptr) == S_OK && action) {
        host.line(L"entry " + std::to_wstring(LongProperty(action, L"CommandId")) + L" " +
                  std::to_wstring(LongProperty(action, L"InsertSeparatorAfter")) + L" " +
                  std::to_wstring(LongProperty(action, L"IsEnabled")) + L" " +
                  Shown(StringProperty(action, L"Label").c_str()));
        action->Release();
        action = nullptr;
      }
      entries->Release();
    }
    host.line(Hex32(result));
    ui->Release();
  } else if (operation == L"itempath") {
    IUnknown* item = ItemArgument(host);
    auto* file = static_cast<SettingsFile*>(Create(1));
    wchar_t path[260] = {};
    const long result = file->GetItemPath(ideObject, g_tree, item, path, 260);
    host.line(std::to_wstring(result) + L" " + Shown(path) + L" " + std::to_wstring(file->IsWorkspaceItem(item)) +
              L" " + std::to_wstring(file->IsTargetItem(item)));
    file->Destroy();
  } else if (operation == L"files") {
    // One object collects for each item in turn.
    std::vector<IUnknown*> items;
    while (host.moreArguments()) items.push_back(ItemArgument(host));
    if (items.empty()) items.push_back(ItemArgument(host));
    auto* file = static_cast<SettingsFile*>(Create(1));
    for (IUnknown* item : items) {
      IKcEnumUnknown* selection = Selection({item});
      int32_t empty = -1;
      const long result = file->EnumItemFiles(ideObject, g_tree, selection, OnItemFile, &empty, &empty);
      host.line(std::to_wstring(result) + L" " + std::to_wstring(empty));
      if (selection) selection->Release();
    }
    file->Destroy();
  } else if (operation == L"seltarget") {
    std::vector<IUnknown*> items;
    while (host.moreArguments()) items.push_back(ItemArgument(host));
    auto* file = static_cast<SettingsFile*>(Create(1));
    IKcEnumUnknown* selection = Selection(items);
    wchar_t target[261] = {};
    const long result = file->GetSelectionTarget(selection, target);
    host.line(std::to_wstring(result) + L" " + Shown(target));
    if (selection) selection->Release();
    file->Destroy();
  } else {
    return false;
  }
  return true;
}

}  // namespace

void ItemCreate(GitSvnHost& host) {
  g_host = &host;
  const std::wstring kind = host.take(L"workspace|target|library|object|file");
  const std::wstring path = host.takePath(L"PATH|-");
  const std::wstring target = host.takePath(L"TARGET|-");
  const std::wstring object = host.take(L"OBJECT|-");
  const std::wstring parent = host.take(L"PARENT|-");
  const int selected = static_cast<int>(wcstol(host.take(L"SELECTED").c_str(), nullptr, 10));
  const char* creator = kind == L"workspace" ? "FP_CreateWorkspaceItem"
                        : kind == L"target"  ? "FP_CreateTargetItem"
                        : kind == L"library" ? "PL_CreateLibraryItem"
                        : kind == L"object"  ? "LP_CreateObjectItem"
                                             : "FP_CreateFileItem";
  SyIdeContext* context = SyGetIdeContext();
  IUnknown* services = context ? context->services : nullptr;
  IKX_PropertySet* url = nullptr;
  KcPropertyBagCreate(&url);
  SetBagText(url, L"path", path);
  SetBagText(url, L"target", target);
  SetBagText(url, L"object", object);
  if (!g_tree) LibraryExport<UB_CreateItemTreeFn>("UB_CreateItemTree")(services, &g_tree);
  IUnknown* item = nullptr;
  const HRESULT result =
      LibraryExport<UB_CreateItemFn>(creator)(services, url, 0, IID_IUnknown, reinterpret_cast<void**>(&item));
  url->Release();
  if (FAILED(result) || !item) {
    host.line(L"- " + Hex32(result));
    return;
  }
  IUnknown* parentItem = parent == L"-" ? nullptr : g_items.at(wcstoul(parent.c_str(), nullptr, 10));
  if (g_tree) LibraryExport<UB_TreeAddItemFn>("UB_TreeAddItem")(g_tree, item, parentItem, selected);
  g_items.push_back(item);
  host.line(std::to_wstring(g_items.size() - 1) + L" " + Hex32(result) + L" " +
            Shown(StringProperty(item, L"Label").c_str()) + L" " + Shown(StringProperty(item, L"Type").c_str()));
}

void TsccOperation(GitSvnHost& host) {
  const std::wstring operation = host.take(L"OPERATION");
  if (operation == L"registered") {
    // 1 when the host's service provider hands out this tool's object.
    SyIdeContext* context = SyGetIdeContext();
    IUnknown* registered = nullptr;
    if (context && context->services)
      context->services->QueryService(IID_IKX_TilvarSourceControl, reinterpret_cast<void**>(&registered));
    host.line(registered && registered == g_tool ? L"1" : L"0");
    if (registered) registered->Release();
    return;
  }
  if (operation == L"new") {
    std::wstring first = host.take(L"PROVIDER");
    bool ex = false, offline = false;
    if (first == L"ex") ex = true, first = host.take(L"PROVIDER");
    if (first == L"offline") offline = true, first = host.take(L"PROVIDER");
    g_info = KXTILVAR_SccConnectProperties{};
    CopyInto(g_info.provider, 32, first);
    CopyInto(g_info.userId, 32, host.take(L"USER"));
    CopyInto(g_info.project, 301, host.takePath(L"PROJECT"));
    CopyInto(g_info.localRoot, 301, host.takePath(L"LOCAL"));
    const std::wstring aux = host.take(L"AUX");
    CopyInto(g_info.auxProject, 301, aux == L"-" ? L"" : aux);
    const std::wstring log = host.takePath(L"LOG");
    CopyInto(g_info.logFile, 301, log == L"-" ? L"" : log);
    std::wstring password = host.moreArguments() ? host.take(L"PASSWORD") : std::wstring();
    if (!g_library) g_library = LoadLibraryW((ProgramFolder() + L"kxlibrary.dll").c_str());
    using Factory =
        HRESULT (*)(IUnknown*, KXTILVAR_SccConnectProperties*, IKX_TilvarSourceControl**, const wchar_t*, int32_t);
    auto factory = g_library ? reinterpret_cast<Factory>(reinterpret_cast<void*>(
                                   GetProcAddress(g_library, ex ? "KX_CreateTilvarSourceControlExUsingExtendedInfo"
                                                                : "KX_CreateTilvarSourceControlUsingExtendedInfo")))
                             : nullptr;
    if (!factory) {
      fwprintf(stderr, L"kxdevhost: kxlibrary.dll has no source-control factory\n");
      exit(2);
    }
    if (g_tool) g_tool->Release();
    g_tool = nullptr;
    SyIdeContext* context = SyGetIdeContext();
    const HRESULT result = factory(context ? context->services : nullptr, &g_info, &g_tool,
                                   password.empty() ? nullptr : password.c_str(), offline ? 1 : 0);
    SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
    wchar_t text[16];
    swprintf(text, 16, L"0x%08x", static_cast<unsigned>(result));
    host.line(text);
    return;
  }
  if (!g_tool) {
    fwprintf(stderr, L"kxdevhost: --tscc new first\n");
    exit(2);
  }
  long result = 0;
  if (operation == L"connect") {
    result = g_tool->SccConnect();
    host.line(std::to_wstring(result) + L" " + std::to_wstring(g_info.providerWord) + L" " +
              std::to_wstring(g_info.engineWord));
    return;
  } else if (operation == L"target") {
    const std::wstring file = host.takePath(L"FILE");
    const uint32_t flags = static_cast<uint32_t>(wcstoul(host.take(L"FLAGS").c_str(), nullptr, 0));
    IKcString* target = nullptr;
    KcStringCreate(file.c_str(), &target);
    IKcEnumUnknown* libraries = nullptr;
    result = g_tool->SccSetTarget(target, flags, &libraries);
    if (target) target->Release();
    if (libraries) {
      IUnknown* member = nullptr;
      ULONG fetched = 0;
      while (libraries->Next(1, &member, &fetched) == S_OK && fetched == 1) {
        IKcString* text = nullptr;
        if (SUCCEEDED(member->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&text))) && text) {
          const wchar_t* value = nullptr;
          text->GetText(&value);
          host.line(L"lib " + Shown(value));
          text->Release();
        }
        member->Release();
      }
      libraries->Release();
    }
  } else if (operation == L"exclude" || operation == L"getlatest") {
    std::vector<std::wstring> names = SplitBars(host.takePath(L"FILES"));
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& name : names) pointers.push_back(name == L"-" ? nullptr : name.c_str());
    result = operation == L"exclude" ? g_tool->SccExcludeLibraryList(pointers.data(), static_cast<int>(pointers.size()))
                                     : g_tool->SccGetLatestVer(static_cast<int>(pointers.size()), pointers.data());
  } else if (operation == L"refresh") {
    result = g_tool->SccRefreshTarget(static_cast<int>(wcstol(host.take(L"KIND").c_str(), nullptr, 0)));
  } else if (operation == L"statusfile") {
    result = g_tool->SetOfflineStatusFile(host.takePath(L"FILE").c_str());
  } else if (operation == L"close") {
    result = g_tool->SccClose();
    g_tool->Release();
    g_tool = nullptr;
  } else {
    fwprintf(stderr, L"kxdevhost: unknown --tscc operation %ls\n", operation.c_str());
    exit(2);
  }
  host.line(std::to_wstring(result));
}

void SrcctlLoad(GitSvnHost& host) {
  const std::wstring path = host.takePath(L"DLL");
  SyIdeContext* context = SyGetIdeContext();
  if (g_srcctl) FreeLibrary(g_srcctl);
  g_srcctl = LoadLibraryW(path.c_str());
  const DWORD error = g_srcctl ? 0 : GetLastError();
  if (context) context->sourceControlModule = g_srcctl;
  wchar_t text[16];
  swprintf(text, 16, L"0x%08x", static_cast<unsigned>(error));
  host.line(text);
}

void GitSvnOperation(GitSvnHost& host) {
  g_host = &host;
  const std::wstring operation = host.take(L"OPERATION");
  if (ItemOperation(host, operation)) return;
  if (operation == L"factory") {
    Factory(host);
  } else if (operation == L"get" || operation == L"set" || operation == L"proxy") {
    auto* file = static_cast<SettingsFile*>(Create(1));
    if (operation == L"get") {
      const std::wstring key = host.take(L"KEY");
      wchar_t value[261] = {};
      const long result = file->GetSetting(key.c_str(), value);
      host.line(std::to_wstring(result) + L" " + Shown(value));
    } else if (operation == L"set") {
      const std::wstring key = host.take(L"KEY");
      const std::wstring value = host.take(L"VALUE|-");
      host.line(std::to_wstring(file->SetSetting(key.c_str(), value == L"-" ? L"" : value.c_str())));
    } else {
      wchar_t url[261] = {}, user[261] = {}, password[261] = {};
      int32_t port = -1, timeout = -1;
      const long result = file->GetProxySettings(url, 261, &port, user, 261, password, 261, &timeout);
      host.line(std::to_wstring(result) + L" " + Shown(url) + L" " + std::to_wstring(port) + L" " + Shown(user) + L" " +
                Shown(password) + L" " + std::to_wstring(timeout));
      SecureZeroMemory(password, sizeof password);
    }
    file->Destroy();
  } else if (operation == L"libs") {
    const std::wstring kind = host.take(L"workspace|target");
    const std::wstring path = host.takePath(L"FILE");
    auto* compiler = static_cast<Compiler*>(Create(2));
    const long result = kind == L"workspace" ? compiler->EnumWorkspaceLibraries(path.c_str(), OnLibrary)
                                             : compiler->EnumTargetLibraries(path.c_str(), OnLibrary);
    host.line(std::to_wstring(result));
    compiler->Destroy();
  } else if (operation == L"sync" || operation == L"import" || operation == L"export" ||
             operation == L"export-object" || operation == L"source" || operation == L"info" ||
             operation == L"objects") {
    CompilerOperation(host, operation);
  } else if (operation == L"string") {
    const unsigned id = static_cast<unsigned>(wcstoul(host.take(L"ID").c_str(), nullptr, 0));
    auto* ui = static_cast<UserUI*>(Create(0));
    wchar_t text[512] = {};
    const long result = ui->LoadResourceString(text, 512, id);
    host.line(std::to_wstring(result) + L" " + Shown(text));
    ui->Release();
  } else {
    fwprintf(stderr, L"kxdevhost: unknown --gitsvn operation %ls\n", operation.c_str());
    exit(2);
  }
}

void GitSvnClose() {
  for (IUnknown* item : g_items) item->Release();
  g_items.clear();
  g_tree = nullptr;  // the host's notification service holds the tree to the end
  if (g_tool) g_tool->Release();
  g_tool = nullptr;
  if (SyIdeContext* context = SyGetIdeContext()) context->sourceControlModule = nullptr;
  if (g_srcctl) FreeLibrary(g_srcctl);
  g_srcctl = nullptr;
}
