// The browsers' history of roots, the item part of their context menus (actions under
// 5230-5259, the "S&how" entries under 5200-5229) and the object-type filters.
#include "browser.h"

#include <algorithm>
#include <cwchar>
#include <set>

#include "kxcommon/kc_pattern.h"
#include "kxscript/sc_editor.h"

namespace {

constexpr UINT kFirstShow = 5200, kLastShow = 5229, kFirstAction = 5230, kLastAction = 5259;

bool SameNoCase(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

void InsertText(HMENU menu, UINT position, UINT id, const std::wstring& text, bool checked, bool enabled, HMENU sub,
                ULONG_PTR data) {
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | (data ? MIIM_DATA : 0);
  info.fType = MFT_STRING;
  info.fState = checked ? MFS_CHECKED : !enabled ? MFS_GRAYED : 0;
  info.wID = id;
  info.hSubMenu = sub;
  info.dwItemData = data;
  std::wstring copy = text;
  info.dwTypeData = copy.data();
  InsertMenuItemW(menu, position, TRUE, &info);
}

void InsertSeparator(HMENU menu, UINT position) {
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_ID | MIIM_TYPE;
  info.fType = MFT_SEPARATOR;
  InsertMenuItemW(menu, position, TRUE, &info);
}

// The text of a menu entry's label without the accelerator mark.
std::wstring MenuText(HMENU menu, int position) {
  wchar_t text[512] = {};
  GetMenuStringW(menu, position, text, 512, MF_BYPOSITION);
  return text;
}

void Describe(HMENU menu, int depth, std::vector<std::wstring>& lines) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE;
    GetMenuItemInfoW(menu, i, TRUE, &info);
    std::wstring line(static_cast<size_t>(depth) * 2, L' ');
    if (info.fType & MFT_SEPARATOR) {
      lines.push_back(line + L"-");
      continue;
    }
    line += std::to_wstring(info.wID) + L" " + MenuText(menu, i);
    if (info.fState & MFS_GRAYED) line += L" grayed";
    if (info.fState & MFS_CHECKED) line += L" checked";
    lines.push_back(line);
    if (info.hSubMenu) Describe(info.hSubMenu, depth + 1, lines);
  }
}

}  // namespace

// ---- History.

IUB_ProviderItem* CUB_BrowserHistory::GetPrevious(IUB_ProviderItem* entry) const {
  for (size_t i = 1; i < m_list.size(); ++i)
    if (m_list[i] == entry) return m_list[i - 1];
  return nullptr;
}

IUB_ProviderItem* CUB_BrowserHistory::GetNext(IUB_ProviderItem* entry) const {
  bool met = false;
  for (IUB_ProviderItem* item : m_list) {
    if (met && item != entry) return item;
    if (item == entry) met = true;
  }
  return nullptr;
}

HRESULT CUB_BrowserHistory::CanGoBack(int32_t* flag, IUB_ProviderItem** item) const {
  if (!flag || !item) return E_INVALIDARG;
  *item = nullptr;
  if (!m_current) return E_FAIL;
  *item = GetPrevious(m_current);
  *flag = *item ? 1 : 0;
  if (*item) (*item)->AddRef();
  return S_OK;
}

HRESULT CUB_BrowserHistory::CanGoForward(int32_t* flag, IUB_ProviderItem** item) const {
  if (!flag || !item) return E_INVALIDARG;
  *item = nullptr;
  if (!m_current) return E_FAIL;
  *item = GetNext(m_current);
  *flag = *item ? 1 : 0;
  if (*item) (*item)->AddRef();
  return S_OK;
}

bool CUB_BrowserHistory::Holds(IUB_ProviderItem* item) const {
  return std::find(m_list.begin(), m_list.end(), item) != m_list.end();
}

void CUB_BrowserHistory::Add(IUB_ProviderItem* item) {
  if (!item || Holds(item)) return;
  item->AddRef();
  m_list.push_back(item);
}

void CUB_BrowserHistory::SetCurrent(IUB_ProviderItem* item) {
  if (item) item->AddRef();
  if (m_current) m_current->Release();
  m_current = item;
}

void CUB_BrowserHistory::Clear() {
  for (IUB_ProviderItem* item : m_list) item->Release();
  m_list.clear();
  SetCurrent(nullptr);
}

// ---- The item part of the context menu.

HMENU CUB_BrowserItem::AddItemActions(HMENU popup, int base) {
  IKcEnumUnknown* actions = nullptr;
  if (!m_browser->IsList()) {
    SyIdeContext* context = m_browser->Context();
    using EnumFn = long(__stdcall*)(void*, void**);
    EnumFn enumActions = context && context->sourceControlModule
                             ? reinterpret_cast<EnumFn>(reinterpret_cast<void*>(GetProcAddress(
                                   context->sourceControlModule, "?SourceControl_EnumActions@@YGJPAXPAPAX@Z")))
                             : nullptr;
    void* out = nullptr;
    // A busy script editor keeps the item from the module: it offers its general actions.
    void* handed = ScIsEditorBusy() == 1 ? nullptr : static_cast<void*>(m_item);
    if (!enumActions || enumActions(handed, &out) < 0 || !out) {
      if (FAILED(m_item->EnumActions(&actions))) actions = nullptr;
    } else {
      actions = static_cast<IKcEnumUnknown*>(out);
    }
    if (!actions) return nullptr;
    return AddActionsToMenu(popup, actions, base);
  }
  std::vector<IUB_ProviderItem*> selected;
  m_browser->CollectSelectedItems(selected);
  if (selected.size() <= 1) {
    if (FAILED(m_item->EnumActions(&actions)) || !actions) return nullptr;
    return AddActionsToMenu(popup, actions, base);
  }
  // A multiple selection offers the actions whose labels every chosen item has.
  std::vector<std::vector<IUnknown*>> all;
  for (IUB_ProviderItem* item : selected) {
    IKcEnumUnknown* list = nullptr;
    if (FAILED(item->EnumActions(&list)) || !list) {
      for (auto& members : all) UB_ReleaseAll(members);
      return nullptr;
    }
    all.push_back(UB_TakeAll(list));
  }
  std::map<std::wstring, IUnknown*> first;
  for (IUnknown* action : all[0]) first[UB_PropertyText(action, L"Label")] = action;
  std::set<std::wstring> offered;
  size_t source = 0;
  for (size_t i = 1; i < all.size(); ++i) {
    for (IUnknown* action : all[i]) {
      const std::wstring label = UB_PropertyText(action, L"Label");
      if (first.count(label)) offered.insert(label);
    }
    if (!all[i].empty() && all[i].size() <= first.size()) source = i;
  }
  IKcObjectList* list = nullptr;
  HMENU result = nullptr;
  if (SUCCEEDED(KcObjectListCreate(&list)) && list) {
    for (IUnknown* action : all[source]) {
      const std::wstring label = UB_PropertyText(action, L"Label");
      if (offered.count(label)) list->Append(first[label]);
    }
    if (SUCCEEDED(list->GetEnumerator(&actions)) && actions) result = AddActionsToMenu(popup, actions, base);
    list->Release();
  }
  for (auto& members : all) UB_ReleaseAll(members);
  return result;
}

HMENU CUB_BrowserItem::AddActionsToMenu(HMENU popup, IKcEnumUnknown* actions, int base) {
  m_browser->ReleaseActionCommands();
  const std::wstring showText = UB_String(30579, L"S&how"), propertiesText = UB_String(30464, L"P&roperties...");
  std::vector<IUnknown*> all = UB_TakeAll(actions);
  UINT position = 0, id = kFirstAction;
  HMENU result = nullptr;
  for (IUnknown* action : all) {
    if (id > kLastAction) break;
    const int32_t command = UB_PropertyLong(action, L"MenuCommandID", 0);
    const std::wstring label = UB_PropertyText(action, L"Label");
    const int32_t enabled = UB_PropertyLong(action, L"IsEnabled", -1);
    if (label.empty() || enabled == -1) break;
    if (SameNoCase(label, propertiesText.c_str())) {
      if (base > 0) {
        InsertSeparator(popup, base + position);
        ++position;
      } else if (position == 1) {
        InsertSeparator(popup, base + 1);
        position = 2;
      }
      InsertText(popup, base + position, id, label, false, enabled != 0, nullptr, static_cast<ULONG_PTR>(command));
    } else if (SameNoCase(label, showText.c_str())) {
      result = CreatePopupMenu();
      InsertText(popup, position, id, label, false, enabled != 0, result, static_cast<ULONG_PTR>(command));
    } else {
      InsertText(popup, position, id, label, false, enabled != 0, nullptr, static_cast<ULONG_PTR>(command));
    }
    action->AddRef();
    m_browser->m_actions[id] = action;
    ++position;
    ++id;
    if (UB_PropertyLong(action, L"InsertSeparatorAfter", 0)) {
      InsertSeparator(popup, position);
      ++position;
    }
  }
  UB_ReleaseAll(all);
  return result;
}

int CUB_BrowserItem::AddShowEntries(HMENU popup, HMENU sub) {
  m_browser->ClearShowCommands();
  HMENU menu = sub ? sub : popup;
  UINT position = 0, id = kFirstShow;
  int count = 0;
  const std::wstring type = Type();
  auto add = [&](const std::wstring& label, const std::wstring& childType, bool shown) {
    InsertText(menu, position, id, label, shown, true, nullptr, 0);
    m_browser->m_shows[id] = {type, childType, shown ? 1 : 0};
    ++count;
    ++position;
    ++id;
  };
  if (type == ub_type::kTargets) {
    struct Fixed {
      UINT id;
      const wchar_t* key;
    };
    static const Fixed workspaceTarget[] = {{30430, ub_type::kLibraries}, {30746, ub_type::kAssemblies}};
    static const Fixed other[] = {{30428, ub_type::kFolders},
                                  {30503, ub_type::kWorkspaces},
                                  {30507, ub_type::kTargets},
                                  {30430, ub_type::kLibraries},
                                  {30510, ub_type::kFiles}};
    const bool workspace = m_browser->IsWorkspaceTarget(m_item) == 1;
    const Fixed* entries = workspace ? workspaceTarget : other;
    const size_t n = workspace ? 2 : 5;
    for (size_t i = 0; i < n; ++i)
      add(UB_String(entries[i].id, entries[i].key), entries[i].key,
          m_browser->IsChildTypeShown(ub_type::kTargets, entries[i].key));
    return count;
  }
  IKcEnumUnknown* children = nullptr;
  if (FAILED(m_item->EnumChildren(&children)) || !children) return 0;
  std::vector<IUnknown*> all = UB_TakeAll(children);
  for (IUnknown* child : all) {
    if (id > kLastShow) break;
    const int32_t parents = UB_PropertyLong(child, L"IsDefaultParents", -1);
    if (parents == -1) break;
    if (parents) continue;
    const std::wstring label = UB_PropertyText(child, L"Label"), childType = UB_PropertyText(child, L"Type");
    if (label.empty() || childType.empty()) break;
    if (type == ub_type::kFile && childType == ub_type::kFiles) continue;
    add(label, childType, m_browser->IsChildTypeShown(type, childType));
  }
  UB_ReleaseAll(all);
  return count;
}

void CUB_Browser::InvokeActionCommand(UINT id) {
  auto found = m_actions.find(id);
  if (found != m_actions.end()) {
    IUB_Action* action = nullptr;
    if (SUCCEEDED(found->second->QueryInterface(IID_IUB_Action, reinterpret_cast<void**>(&action))) && action) {
      action->Execute(m_parent);
      action->Release();
    }
  }
  ReleaseActionCommands();
}

void CUB_Browser::InvokeShowCommand(UINT id) {
  auto found = m_shows.find(id);
  if (found != m_shows.end()) {
    const ShowRecord record = found->second;
    auto configuration = m_runtime.find(record.parentType);
    if (configuration != m_runtime.end()) {
      if (record.shown) configuration->second.HideType(record.childType);
      else configuration->second.shown.push_back(record.childType);
      ClearShowCommands();
      Refresh(0, nullptr);
      return;
    }
  }
  ClearShowCommands();
}

void CUB_Browser::ReleaseActionCommands() {
  for (auto& entry : m_actions) entry.second->Release();
  m_actions.clear();
}

void CUB_Browser::ClearShowCommands() { m_shows.clear(); }

HMENU CUB_Browser::BuildContextMenu(CUB_BrowserItem* clicked) {
  HMENU loaded = LoadMenuW(m_module, MAKEINTRESOURCEW(IsList() ? 20064 : 20063));
  if (!loaded) return nullptr;
  HMENU popup = GetSubMenu(loaded, 0);
  auto navigation = [&](UINT id, bool back, UINT toText, const wchar_t* toFallback, UINT plainText,
                        const wchar_t* plainFallback) {
    int32_t flag = 0;
    IUB_ProviderItem* entry = nullptr;
    if (back) CanGoBack(&flag, &entry);
    else CanGoForward(&flag, &entry);
    std::wstring text;
    if (flag && entry) {
      text = UB_String(toText, toFallback) + (!IsList() && UB_PropertyText(entry, L"Type") == ub_type::kWorkspaces
                                                  ? UB_String(30506, L"Current Workspace")
                                                  : UB_PropertyText(entry, L"Label"));
    } else {
      text = UB_String(plainText, plainFallback);
    }
    if (entry) entry->Release();
    ModifyMenuW(popup, id, MF_BYCOMMAND | MF_STRING | (flag ? MF_ENABLED : MF_GRAYED), id, text.c_str());
  };
  navigation(20077, true, 30074, L"&Back to ", 30077, L"&Back");
  navigation(20079, false, 30075, L"&Forward to ", 30078, L"&Forward");
  if (IsList()) {
    int32_t up = 0;
    CanGoUp(&up);
    EnableMenuItem(popup, 20081, MF_BYCOMMAND | (up ? MF_ENABLED : MF_GRAYED));
  }
  if (clicked) {
    // The navigation commands go first, so that none of the item's entries is taken for one.
    for (UINT id : {20077u, 20079u, 20083u, 20088u, 20081u}) DeleteMenu(popup, id, MF_BYCOMMAND);
    HMENU show = clicked->AddItemActions(popup, 0);
    EnsureTypeConfiguration(clicked);
    if (!clicked->Keys().values[2]) clicked->AddShowEntries(popup, show);
  }
  m_lastMenu.clear();
  Describe(popup, 0, m_lastMenu);
  return loaded;
}

void CUB_Browser::ShowContextMenu(CUB_BrowserItem* clicked, POINT at) {
  HMENU loaded = BuildContextMenu(clicked);
  if (!loaded) return;
  TrackPopupMenu(GetSubMenu(loaded, 0), TPM_RIGHTBUTTON, at.x, at.y, 0, m_window, nullptr);
  DestroyMenu(loaded);
}

// ---- Object-type configurations.

bool CUB_ObjectTypeConfiguration::CompilePattern(const std::wstring& text) {
  std::wstring pattern = L"^";
  for (wchar_t c : text) {
    if (c == L'*') pattern += L".*";
    else if (c == L'?') pattern += L'.';
    else pattern += c;
  }
  pattern += L'$';
  std::vector<wchar_t> buffer(pattern.size() * 3 + 1);
  if (KcPatternCompile(buffer.data(), pattern.c_str(), static_cast<int>(buffer.size())) != 0) return false;
  patternText = pattern;
  compiled = buffer.data();
  return true;
}

bool CUB_ObjectTypeConfiguration::Parse(const std::wstring& record) {
  std::vector<std::wstring> fields;
  std::wstring field;
  for (wchar_t c : record) {
    if (c == L',' || c == L';' || c == L'\n') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(field);
  if (fields.size() < 3) return false;
  bool taken = true;
  type = fields[0];
  if (fields[1] == L"None") mode = 0;
  else if (fields[1] == L"Select") mode = 1;
  else if (fields[1] == L"Root") mode = 2;
  else taken = false;
  if (!CompilePattern(fields[2])) taken = false;
  wildcard = fields[2];
  for (size_t i = 3; i < fields.size(); ++i) shown.push_back(fields[i]);
  return taken;
}

bool CUB_ObjectTypeConfiguration::MatchesLabel(const std::wstring& label) const {
  return KcPatternMatch(label.c_str(), compiled.c_str()) != 0;
}

bool CUB_ObjectTypeConfiguration::ShowsType(const std::wstring& child) const {
  return std::find(shown.begin(), shown.end(), child) != shown.end();
}

void CUB_ObjectTypeConfiguration::HideType(const std::wstring& child) {
  auto found = std::find(shown.begin(), shown.end(), child);
  if (found != shown.end()) shown.erase(found);
}

STDMETHODIMP CUB_Browser::SetObjectTypeConfiguration(IKcString* text) {
  if (!text) return E_INVALIDARG;
  text->AddRef();
  m_runtime.clear();
  m_loaded.clear();
  std::wstring rest = UB_Text(text);
  text->Release();
  int taken = 0;
  for (size_t end = rest.find(L';'); end != std::wstring::npos; end = rest.find(L';')) {
    CUB_ObjectTypeConfiguration configuration;
    const bool ok = configuration.Parse(rest.substr(0, end));
    rest.erase(0, end + 1);
    if (!ok) break;
    m_loaded[configuration.type] = std::move(configuration);
    ++taken;
  }
  if (!taken) return E_FAIL;
  Refresh(0, nullptr);
  return S_OK;
}

const CUB_ObjectTypeConfiguration* CUB_Browser::Configuration(const std::wstring& type) const {
  auto found = m_runtime.find(type);
  if (found != m_runtime.end()) return &found->second;
  found = m_loaded.find(type);
  return found != m_loaded.end() ? &found->second : nullptr;
}

bool CUB_Browser::IsChildTypeShown(const std::wstring& parentType, const std::wstring& childType) const {
  const CUB_ObjectTypeConfiguration* configuration = Configuration(parentType);
  return !configuration || configuration->ShowsType(childType);
}

bool CUB_Browser::IsItemShown(IUB_ProviderItem* item) const {
  return IsItemShown(UB_PropertyText(item, L"Label"), UB_PropertyText(item, L"Type"));
}

bool CUB_Browser::IsItemShown(const std::wstring& label, const std::wstring& type) const {
  return IsItemShown(label, type, DevelopmentEnvironment());
}

bool CUB_Browser::IsItemShown(const std::wstring& label, const std::wstring& type, bool development) const {
  if (label.empty()) return false;
  if (!development && (label.find(L"@1") != std::wstring::npos || label.find(L"@2") != std::wstring::npos))
    return false;
  if (type.empty()) return false;
  const CUB_ObjectTypeConfiguration* configuration = Configuration(type);
  return !configuration || configuration->MatchesLabel(label);
}

void CUB_Browser::EnsureTypeConfiguration(CUB_BrowserItem* item) {
  const std::wstring type = item->Type();
  if (SameNoCase(type, L"Category") || m_runtime.count(type)) return;
  CUB_ObjectTypeConfiguration configuration;
  configuration.type = type;
  const std::wstring wildcard = m_loaded.count(type) && m_loaded[type].wildcard ? *m_loaded[type].wildcard : L"*";
  configuration.compiled = wildcard;
  configuration.CompilePattern(wildcard);
  IKcEnumUnknown* children = nullptr;
  if (SUCCEEDED(item->Item()->EnumChildren(&children)) && children) {
    std::vector<IUnknown*> all = UB_TakeAll(children);
    for (IUnknown* child : all) {
      const std::wstring childType = UB_PropertyText(child, L"Type");
      if (childType.empty()) break;
      configuration.shown.push_back(childType);
    }
    UB_ReleaseAll(all);
  }
  if (SameNoCase(type, ub_type::kTargets)) {
    for (const wchar_t* extra : {ub_type::kWorkspaces, ub_type::kLibraries, ub_type::kTargets, ub_type::kAssemblies})
      configuration.shown.push_back(extra);
  } else if (SameNoCase(type, ub_type::kWorkspaces)) {
    configuration.shown.push_back(ub_type::kTargets);
  } else if (SameNoCase(type, ub_type::kProject)) {
    configuration.shown.push_back(ub_type::kLibraries);
    configuration.shown.push_back(ub_type::kProject);
  }
  m_runtime[type] = std::move(configuration);
}
