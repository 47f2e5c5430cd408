// The namespace view of a target: the namespace items ("a", "a::b", "<No Namespace Items>"),
// the "Namespace" heading of sub-namespaces and the per-kind headings that list a
// namespace's entries from every library of the target.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <new>
#include <unordered_map>
#include <vector>

#include "browser/item_url.h"
#include "file_items.h"
#include "namespace_items.h"
#include "painter/painter_actions.h"
#include "sourcecontrol/library_module.h"
#include "system_items.h"
#include "tree_support.h"

namespace {

// {5D7B11A4-3C2E-4F1B-9A55-6E0C2B7D4A01}, {5D7B11A5-...}: the images of namespaces and of
// the no-namespace node (closed, open), registered once.
constexpr GUID kNamespaceImages = {0x5D7B11A4, 0x3C2E, 0x4F1B, {0x9A, 0x55, 0x6E, 0x0C, 0x2B, 0x7D, 0x4A, 0x01}};
constexpr GUID kNoNamespaceImages = {0x5D7B11A5, 0x3C2E, 0x4F1B, {0x9A, 0x55, 0x6E, 0x0C, 0x2B, 0x7D, 0x4A, 0x01}};

constexpr UINT kNoNamespaceText = 30716, kNamespaceType = 30718;

bool Development(uint32_t mode) { return (mode & 0x31) != 0; }
bool FormsOffered(uint32_t mode) { return (!(mode & 0x06) || (mode & 0x100)) && !(mode & 0x08); }

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                        static_cast<int>(b.size())) == CSTR_EQUAL;
}

bool BeforeIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                        static_cast<int>(b.size())) == CSTR_LESS_THAN;
}

std::wstring Lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// The entry name of a listing line: the text after the kind letter up to the first "."
// (empty for a line without one).
std::wstring EntryName(const std::wstring& line) {
  const size_t dot = line.find(L'.');
  return dot == std::wstring::npos || dot < 1 ? std::wstring() : line.substr(1, dot - 1);
}

// The per-kind headings: the row of the entry type, the class name, whether the namespace
// filter applies, the letter two places after the first "." a line needs (0: none), and
// whether the source entry's line is looked up.
struct NSKind {
  int row;
  const wchar_t* className;
  bool filter;
  wchar_t letter;
  bool source;
};
constexpr NSKind kKinds[] = {
    {LP_WINDOW, L"CUB_NSWindowExpansions", true, 0, true},
    {LP_USEROBJECT, L"CUB_NSUserObjectExpansions", true, 0, true},
    {LP_FUNCTION, L"CUB_NSFunctionExpansions", true, 0, true},
    {LP_MENU, L"CUB_NSMenuExpansions", true, 0, true},
    {LP_STRUCTURE, L"CUB_NSStructureExpansions", true, L't', true},
    {LP_GRIDVALE, L"CUB_NSGridvaleExpansions", false, 0, true},
    {LP_APPLICATION, L"CUB_NSApplicationExpansions", false, 0, true},
    {LP_PIPELINE, L"CUB_NSPipeLineExpansions", false, L'i', false},
    {LP_PROJECT, L"CUB_NSProjectExpansions", false, 0, false},
    {LP_QUERY, L"CUB_NSQueryExpansions", false, 0, false},
    {LP_PROXY, L"CUB_NSProxyExpansions", false, 0, true},
};
enum {
  NS_WINDOW,
  NS_USEROBJECT,
  NS_FUNCTION,
  NS_MENU,
  NS_STRUCTURE,
  NS_GRIDVALE,
  NS_APPLICATION,
  NS_PIPELINE,
  NS_PROJECT,
  NS_QUERY,
  NS_PROXY
};

HRESULT CreateKindHeading(int kind, IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);

}  // namespace

bool ST_IsNoNamespace(const std::wstring& path) { return SameIgnoringCase(path, ST_Text(kNoNamespaceText)); }

HRESULT ST_TargetLibraryList(IUnknown* host, const std::wstring& targetPath, std::wstring& list) {
  list.clear();
  auto* context = static_cast<SyIdeContext*>(ST_Service(host, IID_ISyIdeContext));
  if (!context) context = SyGetIdeContext();
  ISyWorkspace* workspace = nullptr;
  if (!context || !context->services ||
      FAILED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) || !workspace)
    return E_FAIL;
  IKcString* path = nullptr;
  ISyTarget* target = nullptr;
  HRESULT result = KcStringCreate(targetPath.c_str(), &path);
  if (SUCCEEDED(result) && (FAILED(workspace->FindTarget(path, &target)) || !target)) result = E_FAIL;
  if (path) path->Release();
  workspace->Release();
  if (FAILED(result)) return E_FAIL;
  list = ST_LibraryListOf(target);
  target->Release();
  return S_OK;
}

std::wstring ST_LibraryListOf(ISyTarget* target) {
  std::wstring list;
  ISyTargetProperties* properties = nullptr;
  if (SUCCEEDED(target->QueryInterface(IID_ISyTargetProperties, reinterpret_cast<void**>(&properties))) && properties) {
    IKcString* text = nullptr;
    if (SUCCEEDED(properties->GetLibraryList(&text))) list = UB_Text(text);
    if (text) text->Release();
    properties->Release();
  }
  return list;
}

const std::vector<std::wstring>& ST_NamespaceEntryPatterns() {
  static const std::vector<std::wstring> patterns = {L".*srw$", L".*srs$", L".*sru$", L".*srf$", L".*srm$"};
  return patterns;
}

std::vector<std::wstring> ST_SplitLibraryList(const std::wstring& list) {
  std::vector<std::wstring> paths;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(L';', start);
    if (end == std::wstring::npos) end = list.size();
    if (end > start) paths.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

void ST_AddNamespaceName(std::vector<std::wstring>& names, const std::wstring& name) {
  for (const std::wstring& known : names)
    if (SameIgnoringCase(known, name)) return;
  const auto at = std::upper_bound(names.begin(), names.end(), name, BeforeIgnoringCase);
  names.insert(at, name);
}

namespace {

// ---- The namespace item.

class CUB_Namespace final : public CUB_ObjectItem {
 public:
  CUB_Namespace(IUnknown* host, IKX_PropertySet* url, std::wstring comment)
      : CUB_ObjectItem(host, url), m_comment(std::move(comment)) {
    SetHasChildrenFlag(1);
    SetTypeFromStringId(kNamespaceType);
    const std::optional<std::wstring> path = UB_UrlValue(UrlBag(), L"nsName");
    if (!path) return;
    SetLabel(*path);
    const bool none = ST_IsNoNamespace(*path);
    const int32_t first = none ? UB_EnsureImages(host, kNoNamespaceImages, {30721, 30722})
                               : UB_EnsureImages(host, kNamespaceImages, {30719, 30720});
    SetImage(0, first);
    SetImage(2, first < 0 ? -1 : first + 1);
  }

  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (name && UB_Text(name) == L"Comment") return KcStringCreate(m_comment.c_str(), value);
    return CUB_ObjectItem::GetPropertyAsString(name, value);
  }

  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      IKX_PropertySet* copy = nullptr;
      if (FAILED(KcPropBagEdit(UrlBag(), &copy)) || !copy) return E_FAIL;
      copy->Release();
      // Only the workspace model is needed here; the target is asked by the headings.
      SyIdeContext* context = Context();
      ISyWorkspace* workspace = nullptr;
      if (!context || !context->services ||
          FAILED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) || !workspace)
        return E_FAIL;
      workspace->Release();
      return FP_FillList(children, [&](IKcObjectList* list) {
        const uint32_t mode = HostMode();
        const bool none = ST_IsNoNamespace(Url(L"nsName"));
        IUB_ProviderItem* parents = nullptr;
        HRESULT result = GetParentExpansions(&parents);
        result = UB_AppendItem(list, result, parents);
        auto heading = [&](int kind) {
          if (FAILED(result)) return;
          void* made = nullptr;
          const HRESULT created = CreateKindHeading(kind, Host(), UrlBag(), IID_IUB_ProviderItem, &made);
          result = UB_AppendItem(list, created, static_cast<IUnknown*>(made));
        };
        if (Development(mode))
          for (int kind : {NS_FUNCTION, NS_MENU, NS_STRUCTURE, NS_USEROBJECT}) heading(kind);
        if (FormsOffered(mode)) heading(NS_WINDOW);
        if (none) {
          if (Development(mode)) heading(NS_APPLICATION);
          heading(NS_GRIDVALE);
          if (FormsOffered(mode)) heading(NS_PIPELINE);
          if (Development(mode)) {
            heading(NS_PROJECT);
            heading(NS_PROXY);
          }
          heading(NS_QUERY);
        }
        if (FormsOffered(mode) && SUCCEEDED(result)) {
          void* made = nullptr;
          const HRESULT created = PL_CreateNamespaceExpansions(Host(), UrlBag(), IID_IUB_ProviderItem, &made);
          result = UB_AppendItem(list, created, static_cast<IUnknown*>(made));
        }
        return result;
      });
    } catch (...) {
      return E_FAIL;
    }
  }

  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override {
    if (!actions) return E_POINTER;
    *actions = nullptr;
    return FP_FillList(actions, [&](IKcObjectList* list) {
      IUnknown* show = nullptr;
      if (!FP_AddAction(list, this, 30579, 20108, &show)) return E_FAIL;
      PL_SetActionLong(show, L"InsertSeparatorAfter", 1);
      return S_OK;
    });
  }

 private:
  std::wstring m_comment;
  UB_LiveCount m_live{L"CUB_Namespace"};
};

// ---- The "Namespace" heading: the sub-namespaces of a namespace.

class CUB_NamespaceExpansions final : public CUB_ExpansionItem {
 public:
  CUB_NamespaceExpansions(IUnknown* host, IKX_PropertySet* url) : CUB_ExpansionItem(host, url) {
    MarkHeading();
    SetHasChildrenFlag(1);
    SetTypeFromStringId(kNamespaceType);
    SetLabel(ST_Text(Development(HostMode()) ? kNamespaceType : 30450));
  }

  STDMETHODIMP HasChildren(int32_t* value) override {
    if (!value) return E_INVALIDARG;
    *value = HasChildrenFlag();
    return S_OK;
  }

  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      std::wstring libraries;
      if (FAILED(ST_TargetLibraryList(Host(), Url(L"target"), libraries))) return E_FAIL;
      return FP_FillList(children, [&](IKcObjectList* list) {
        std::vector<std::wstring> names;
        const std::wstring path = Url(L"nsName");
        const std::wstring prefix = path + L"::";
        if (libraries.find(L';') != std::wstring::npos) {
          const std::vector<std::wstring>& patterns = ST_NamespaceEntryPatterns();
          std::vector<std::wstring> lines;
          for (const std::wstring& library : ST_SplitLibraryList(libraries)) {
            if (!LP_ListLibraryLines(Host(), library, patterns, lines)) continue;
            for (const std::wstring& line : lines) {
              const std::wstring name = EntryName(line);
              if (name.size() <= prefix.size() || _wcsnicmp(name.c_str(), prefix.c_str(), prefix.size()) != 0) continue;
              const std::wstring rest = name.substr(prefix.size());
              const size_t colon = rest.find(L':');
              if (colon == std::wstring::npos || colon == 0) continue;
              ST_AddNamespaceName(names, rest.substr(0, colon < 514 ? colon : 514));
            }
          }
        }
        HRESULT result = S_OK;
        for (const std::wstring& name : names) {
          IKX_PropertySet* bag = nullptr;
          void* item = nullptr;
          HRESULT made = UB_UrlEdit(UrlBag(), {{L"nsName", prefix + name}, {L"type", std::nullopt}}, &bag);
          if (SUCCEEDED(made)) {
            made = PL_CreateNamespaceItem(Host(), bag, 1, IID_IUB_ProviderItem, &item);
            bag->Release();
          }
          result = UB_AppendItem(list, made, static_cast<IUnknown*>(item));
          if (FAILED(result)) break;
        }
        return result;
      });
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  UB_LiveCount m_live{L"CUB_NamespaceExpansions"};
};

// ---- The per-kind headings of a namespace.

class CUB_NSEntryExpansions final : public CUB_ExpansionItem {
 public:
  CUB_NSEntryExpansions(IUnknown* host, IKX_PropertySet* url, int kind)
      : CUB_ExpansionItem(host, url), m_kind(kKinds[kind]), m_live(kKinds[kind].className) {
    MarkHeading();
    const LP_EntryType& type = LP_Type(m_kind.row);
    SetTypeFromStringId(type.heading);
    UINT label = type.heading;
    if (m_kind.row == LP_WINDOW && !Development(HostMode())) label = 30450;
    if (m_kind.row == LP_GRIDVALE && !(HostMode() & 0x39)) label = 30480;
    SetLabel(ST_Text(label));
  }

  // Whether a library of the target holds an entry of the kind (the heading's own "path"
  // names the target file, not a library).
  STDMETHODIMP HasChildren(int32_t* value) override {
    if (!value) return E_INVALIDARG;
    std::wstring libraries;
    if (SUCCEEDED(ST_TargetLibraryList(Host(), Url(L"target"), libraries))) {
      const LP_EntryType& type = LP_Type(m_kind.row);
      const std::vector<std::wstring> patterns = {std::wstring(L".*") + type.compiled + L"$"};
      std::vector<std::wstring> lines;
      int32_t found = 0;
      for (const std::wstring& library : ST_SplitLibraryList(libraries)) {
        if (!LP_ListLibraryLines(Host(), library, patterns, lines)) continue;
        for (const std::wstring& line : lines)
          if (Takes(line)) found = 1;
        if (found) break;
      }
      SetHasChildrenFlag(found);
    }
    *value = HasChildrenFlag();
    return S_OK;
  }

  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      IKX_PropertySet* copy = nullptr;
      if (FAILED(KcPropBagEdit(UrlBag(), &copy)) || !copy) return E_FAIL;
      copy->Release();
      std::wstring libraries;
      if (FAILED(ST_TargetLibraryList(Host(), Url(L"target"), libraries))) return E_FAIL;
      return FP_FillList(children, [&](IKcObjectList* list) {
        const HRESULT result = ListEntries(list, libraries);
        return result;
      });
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  // A compiled entry of the heading's type.
  bool Takes(const std::wstring& line) const {
    const LP_EntryType& type = LP_Type(m_kind.row);
    if (line.empty() || line[0] != type.source[2]) return false;
    if (!m_kind.letter) return true;
    const size_t dot = line.find(L'.');
    return dot != std::wstring::npos && dot + 2 < line.size() && line[dot + 2] == m_kind.letter;
  }

  // Whether an entry of the name lies in the heading's namespace: a name with the prefix and
  // no further "::" after it; without the prefix, a name without "::" under the no-namespace
  // node. The namespace is read from the entry's name alone (not from its comment).
  static bool InNamespace(const std::wstring& line, const std::wstring& prefix, bool none) {
    const size_t dot = line.find(L'.');
    const std::wstring head = dot == std::wstring::npos ? line : line.substr(0, dot);
    const size_t at = head.find(prefix);
    if (at != std::wstring::npos) return head.find(L"::", prefix.size() + 1) == std::wstring::npos;
    return none && head.find(L"::") == std::wstring::npos;
  }

  HRESULT ListEntries(IKcObjectList* list, const std::wstring& libraries) {
    const LP_EntryType& type = LP_Type(m_kind.row);
    const std::wstring path = Url(L"nsName");
    const bool none = ST_IsNoNamespace(path);
    const std::wstring prefix = path.substr(0, 257) + L"::";
    const std::vector<std::wstring> patterns = {std::wstring(L".*") + type.compiled + L"$",
                                                std::wstring(L".*") + type.source + L"$"};
    const std::wstring sourceSuffix = std::wstring(L".") + type.source;
    // With the host's run-time listing service the applications are read through the run
    // time's library calls: the run time is loaded by its name before the first library and
    // freed once after the last.
    struct Runtime {
      HMODULE module = nullptr;
      ~Runtime() {
        if (module) FreeLibrary(module);
      }
    } runtime;
    const bool runtimeRoute = m_kind.row == LP_APPLICATION && LP_RuntimeListingOffered(*this);
    if (runtimeRoute) runtime.module = LoadLibraryW(L"kxruntime.dll");
    std::vector<std::wstring> lines;
    for (const std::wstring& library : ST_SplitLibraryList(libraries)) {
      const bool listed = runtimeRoute ? LP_ListRuntimeLibraryLines(*this, runtime.module, library, patterns, lines)
                                       : LP_ListLibraryLines(Host(), library, patterns, lines);
      if (!listed || lines.empty()) continue;
      // The first source line of each key ("s", the name, the source extension), letters'
      // case ignored as the list box's prefix search does.
      std::unordered_map<std::wstring, const std::wstring*> sources;
      if (m_kind.source)
        for (const std::wstring& text : lines) {
          const size_t dot = text.find(L'.');
          if (text.empty() || text[0] != L's' || dot == std::wstring::npos) continue;
          if (_wcsnicmp(text.c_str() + dot, sourceSuffix.c_str(), sourceSuffix.size()) != 0) continue;
          sources.emplace(Lower(text.substr(0, dot + sourceSuffix.size())), &text);
        }
      for (const std::wstring& text : lines) {
        if (!Takes(text)) continue;
        if (m_kind.filter && !InNamespace(text, prefix, none)) continue;
        const std::wstring name = EntryName(text);
        if (name.empty()) continue;
        std::wstring entryLine = text;
        if (m_kind.source) {
          const auto found = sources.find(Lower(L"s" + name + sourceSuffix));
          if (found != sources.end()) entryLine += *found->second;
        }
        IKX_PropertySet* bag = nullptr;
        IKcString* line = nullptr;
        void* item = nullptr;
        HRESULT made = UB_UrlEdit(UrlBag(), {{L"path", library}, {L"object", name}, {L"type", std::nullopt}}, &bag);
        if (SUCCEEDED(made)) made = KcStringCreate(entryLine.c_str(), &line);
        if (SUCCEEDED(made)) made = LP_CreateEntryItem(m_kind.row, Host(), bag, line, IID_IUB_ProviderItem, &item);
        if (line) line->Release();
        if (bag) bag->Release();
        if (FAILED(UB_AppendItem(list, made, static_cast<IUnknown*>(item)))) return E_FAIL;
      }
    }
    return S_OK;
  }

  NSKind m_kind;
  UB_LiveCount m_live;
};

HRESULT CreateKindHeading(int kind, IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewUrlItem<CUB_NSEntryExpansions>(iid, out, host, url, kind);
}

}  // namespace

extern "C" {

HRESULT WINAPI PL_CreateNamespaceItem(IUnknown* host, IKX_PropertySet* url, int32_t, REFIID iid, void** out) {
  return FP_NewUrlItem<CUB_Namespace>(iid, out, host, url, std::wstring(L" "));
}

HRESULT WINAPI PL_CreateNamespaceExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewUrlItem<CUB_NamespaceExpansions>(iid, out, host, url);
}

#define KX_NS_HEADING_CREATOR(NAME, KIND)                                             \
  HRESULT WINAPI NAME(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) { \
    try {                                                                             \
      return CreateKindHeading(KIND, host, url, iid, out);                            \
    } catch (...) {                                                                   \
      return E_FAIL;                                                                  \
    }                                                                                 \
  }
KX_NS_HEADING_CREATOR(PL_CreateNSWindowExpansions, NS_WINDOW)
KX_NS_HEADING_CREATOR(PL_CreateNSUserObjectExpansions, NS_USEROBJECT)
KX_NS_HEADING_CREATOR(PL_CreateNSFunctionExpansions, NS_FUNCTION)
KX_NS_HEADING_CREATOR(PL_CreateNSMenuExpansions, NS_MENU)
KX_NS_HEADING_CREATOR(PL_CreateNSStructureExpansions, NS_STRUCTURE)
KX_NS_HEADING_CREATOR(PL_CreateNSGridvaleExpansions, NS_GRIDVALE)
KX_NS_HEADING_CREATOR(PL_CreateNSApplicationExpansions, NS_APPLICATION)
KX_NS_HEADING_CREATOR(PL_CreateNSPipeLineExpansions, NS_PIPELINE)
KX_NS_HEADING_CREATOR(PL_CreateNSProjectExpansions, NS_PROJECT)
KX_NS_HEADING_CREATOR(PL_CreateNSQueryExpansions, NS_QUERY)
KX_NS_HEADING_CREATOR(PL_CreateNSProxyExpansions, NS_PROXY)
#undef KX_NS_HEADING_CREATOR

}  // extern "C"
