// The frame menu's state for the view's selection: the navigation items' texts, which
// entry, library, target, build and source-control commands are available, and the
// painter's four toolbar buttons.
#include <windows.h>

#include <cwchar>
#include <string>

#include "kxlibrary/kxsourcecontrol.h"
#include "gitsvn/front_end.h"
#include "library_view.h"
#include "sourcecontrol/scc_services.h"

// Recomputes a frame menu from scratch each time UpdateMenuState is called. Navigation comes
// first, then the selection is boiled down to one Facts record, and the entry, import, build and
// library commands are set from it, followed by the toolbar. SourceControl runs last on the same
// Facts and the same item, after the target and workspace facts may have been cleared. Later calls
// deliberately override earlier ones for the same command id, so the order of the Enable and Gray
// calls is part of the result.
extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);

namespace {

std::wstring Text(UINT id) {
  wchar_t text[121] = {};
  // LoadStringW cuts the text to 120 characters plus the terminator; an id without a string
  // returns 0 and gives an empty text.
  const int length = LoadStringW(SourceControlNS::ThisModule(), id, text, 121);
  return std::wstring(text, length > 0 ? static_cast<size_t>(length) : 0);
}

void Enable(HMENU menu, UINT id, bool enabled) {
  // An id that this menu does not hold makes EnableMenuItem return -1, which is ignored, so
  // callers may pass ids without checking for them.
  EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void Gray(HMENU menu, std::initializer_list<UINT> ids) {
  for (UINT id : ids) Enable(menu, id, false);
}

void EnableAll(HMENU menu, std::initializer_list<UINT> ids) {
  for (UINT id : ids) Enable(menu, id, true);
}

void SetText(HMENU menu, UINT id, const std::wstring& text) {
  IKcString* string = nullptr;
  // If the string cannot be created, the menu item keeps its present text.
  if (SUCCEEDED(KcStringCreate(text.c_str(), &string)) && string) CPL_View::SetMenuItemText(menu, id, string);
  if (string) string->Release();
}

bool TypeIs(IUnknown* item, UINT id) {
  return item && _wcsicmp(CPL_View::ItemType(item).c_str(), Text(id).c_str()) == 0;
}

// A library whose file may be written: not a run-time library, not write-protected.
bool IsWritableLibrary(IUnknown* item) {
  if (!CPL_View::IsLibraryItem(item) || CPL_View::IsRuntimeLibraryItem(item)) return false;
  const DWORD attributes = GetFileAttributesW(CPL_View::ItemPath(item).c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a file whose attributes
  // cannot be read would look read-only; here it counts as writable.
  return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY);
}

// The item is a proxy or a run-time library.
bool IsProxyOrRuntime(IUnknown* item) { return CPL_View::IsProxyItem(item) || CPL_View::IsRuntimeLibraryItem(item); }

// Navigation: the Back and Forward texts with the previous and next item's labels.
void Navigation(HMENU menu, IUB_Browser* browser) {
  std::wstring suffix;
  CPL_View::GetMenuAccelerator(menu, 20077, &suffix);
  struct Step {
    UINT id, plain, to;
    bool back;
  };
  // Each row holds the command, its plain text, the prefix used before a label, and the direction.
  // For 20077 that means string 30077 alone when there is nothing to go back to, and string 30074
  // followed by the label otherwise.
  for (const Step& step : {Step{20077, 30077, 30074, true}, Step{20079, 30078, 30075, false}}) {
    int32_t flag = 0;
    IUB_ProviderItem* next = nullptr;
    const HRESULT result = step.back ? browser->CanGoBack(&flag, &next) : browser->CanGoForward(&flag, &next);
    // A failed call is treated like a clear flag. The plain text is put back so that a label from
    // an earlier update does not linger on a grayed item.
    if (FAILED(result) || !flag) {
      Enable(menu, step.id, false);
      SetText(menu, step.id, Text(step.plain) + suffix);
    } else {
      Enable(menu, step.id, true);
      const std::wstring label = next ? CPL_View::ItemLabel(next) : std::wstring();
      if (!label.empty()) SetText(menu, step.id, Text(step.to) + label + suffix);
    }
    // Released on both paths, as the browser may hand out an item even when the flag is clear.
    if (next) next->Release();
  }
  int32_t up = 0;
  Enable(menu, 20081, SUCCEEDED(browser->CanGoUp(&up)) && up);
}

// The source-control engine of the view's services (or of the open workspace), with a
// reference.
IKX_SourceControl* EngineOf(CPL_View& view) {
  // Tries the view's services first and falls back to the workspace, returning null when neither
  // gives an engine. The caller must release the result.
  IKX_SourceControl* engine = nullptr;
  if (view.Services() && SUCCEEDED(KX_GetSourceControl(view.Services(), &engine)) && engine) return engine;
  // Cleared again so that nothing from the failed first attempt can be returned.
  engine = nullptr;
  ISyWorkspace* workspace = nullptr;
  if (SUCCEEDED(view.GetWorkspace(&workspace)) && workspace) {
    if (FAILED(KX_GetSourceControl(workspace, &engine))) engine = nullptr;
    workspace->Release();
  }
  return engine;
}

// Returns an empty name on any failure, which SourceControl takes as a reason to gray the two
// commands that show it. The engine must not be null.
std::wstring ProviderName(IKX_SourceControl* engine) {
  IKX_SourceControlProperties* properties = nullptr;
  std::wstring name;
  if (SUCCEEDED(engine->QueryInterface(IID_IKX_SourceControlProperties, reinterpret_cast<void**>(&properties))) &&
      properties) {
    IKcString* text = nullptr;
    const wchar_t* chars = nullptr;
    if (SUCCEEDED(properties->GetProvider(&text)) && text && SUCCEEDED(text->GetText(&chars)) && chars) name = chars;
    if (text) text->Release();
    properties->Release();
  }
  return name;
}

// The facts of the selection the rules read.
struct Facts {
  // Without a selection only library, writable and several can become true, because the first two
  // are then taken from the browser's current item. The remaining facts describe a real selection.
  bool selected = false, library = false, writable = false, runtime = false, several = false;
  bool web = false, application = false, target = false, targetFolder = false, workspace = false;
  bool file = false, folder = false, entry = false;
  bool Entry() const { return entry && !runtime; }
};

void SourceControl(CPL_View& view, HMENU menu, IUB_ProviderItem* item, const Facts& facts) {
  SyIdeContext* context = view.IdeContext();
  // With this mode bit set, the source-control items are left exactly as they were.
  if (context && (context->mode & 0x20)) return;
  static const std::initializer_list<UINT> kAll = {20104, 1624,  1622,  20023, 20028, 20030, 1632,
                                                   20036, 20058, 20110, 20037, 1634,  20115};
  IKX_SourceControl* engine = EngineOf(view);
  CKX_SccConnection* connection = nullptr;
  if (engine && FAILED(engine->GetConnection(&connection))) connection = nullptr;
  CUB_ProviderItem* provider = item ? CUB_ProviderItem::From(item) : nullptr;
  const bool owner = provider && view.FindLibraryOwners(provider, nullptr);
  const bool workspaceTarget =
      provider && (view.FindWorkspaceTargets(provider, nullptr) || view.FindOwningTarget(provider, nullptr));
  const bool ownWorkspace = provider && view.GetItemByURL(provider);
  const bool ownTarget = provider && view.GetItemByPath(provider);
  // One relation is enough to go on; the four are kept apart because later rules accept only some
  // of them.
  const bool related = owner || workspaceTarget || ownWorkspace || ownTarget;
  const int32_t state = connection ? connection->state : -1;
  // True without a connection or in one of the three listed states. Any other state that is
  // neither connected nor refreshed falls to the next branch, which grays the commands but enables
  // 20115.
  const bool none =
      !connection || ((state != KX_SCC_CONNECTED && state != KX_SCC_REFRESHED) &&
                      (state == KX_SCC_NOT_CONNECTED || state == KX_SCC_OFFLINE || state == KX_SCC_REFRESHING));
  if (none) {
    SetText(menu, 1634, Text(30546));
    SetText(menu, 20110, Text(30546));
    Gray(menu, kAll);
  } else if ((state != KX_SCC_CONNECTED && state != KX_SCC_REFRESHED) || !related) {
    Gray(menu, {20104, 1622, 1624, 20023, 20028, 20030, 1632, 20036, 20058, 20110, 1634});
    Enable(menu, 20115, true);
  } else {
    const long caps = kxscc::ProviderCapabilities(connection);
    std::wstring name;
    // The name is fetched only when bit 0x400 (for 1634) or 0x1000 (for 20110) calls for a text
    // that contains it.
    if (caps & (0x400 | 0x1000)) name = ProviderName(engine);
    if ((caps & (0x400 | 0x1000)) && name.empty()) {
      Gray(menu, {1634, 20110});
    } else {
      if (caps & 0x400) {
        wchar_t text[300] = {};
        // At most 299 characters go into a zeroed buffer of 300, so the text stays terminated even
        // when _snwprintf cuts it short.
        _snwprintf(text, 299, Text(30541).c_str(), name.c_str());
        SetText(menu, 1634, text);
      }
      Enable(menu, 1634, (caps & 0x400) != 0);
      if (caps & 0x1000) {
        wchar_t text[300] = {};
        _snwprintf(text, 299, Text(30610).c_str(), name.c_str());
        SetText(menu, 20110, text);
      }
      Enable(menu, 20110, (caps & 0x1000) && (owner || workspaceTarget || ownTarget));
    }
    Enable(menu, 20037, kxscc::ProviderOffersOptions(connection, 0));
    Enable(menu, 20089, (caps & 0x800) != 0);
    // Turned off for a live connection; of the branches below, only the workspace one turns it on
    // again.
    Enable(menu, 20115, false);
    // Targets and writable libraries get their commands without a status query. The target test
    // comes before the workspace test, so it wins if both facts hold.
    if (facts.target || facts.writable) {
      EnableAll(menu, {20104, 1622, 1624, 20023, 20030, 20028, 20058});
      if (facts.target) {
        Enable(menu, 1632, true);
        if (caps & 0x1) Enable(menu, 20036, true);
      } else {
        // Takes back what was granted above: a writable library with an owner and caps 0x1000 has
        // 20110 enabled a few lines earlier and grayed here.
        Gray(menu, {1632, 20110, 20036});
      }
    } else if (facts.workspace) {
      EnableAll(menu, {1622, 20030, 20028, 20058, 20115});
      Gray(menu, {20104, 1624, 20023, 20036, 1632});
    } else if ((!owner || facts.runtime) && !workspaceTarget && !ownTarget) {
      // Reached when the item is related only as a workspace, or through an owner while being in a
      // run-time library; neither has a status worth asking for.
      Gray(menu, {20104, 1622, 1624, 20023, 20030, 20028, 20036, 1632, 20058});
    } else {
      // Starts at -1 so that a query that fails without writing a status ends in the unknown
      // branch.
      int32_t status = -1;
      view.QueryItemStatus(engine, provider, &status, nullptr, 0);
      bool known = true;
      // The tests run in order of precedence, since several bits can be set together. Status 0x41
      // stops here because of 0x40, 0x1001 is handled as 0x1000, and 0x5 is handled as 0x4 rather
      // than 0x1.
      if (status == -1 || status == 0 || (status & 0x40)) {
        EnableAll(menu, {20028, 20058});
        Gray(menu, {20104, 1622, 1624, 20023, 20030, 20036, 1632});
        known = false;
      } else if (status & 0x1000) {
        EnableAll(menu, {20104, 1622, 20023});
        Gray(menu, {1624, 20030, 20028});
      } else if (status & 0x4) {
        int multi = 0;
        engine->IsMultiCheckout(&multi);
        Enable(menu, 20104, true);
        // Under status 0x4 this command depends on the engine's answer; multi stays 0 if the call
        // does not write it.
        Enable(menu, 1624, multi != 0);
        Gray(menu, {1622, 20023, 20030, 20028});
      } else if (status & 0x1) {
        EnableAll(menu, {20104, 1624, 20030});
        Gray(menu, {1622, 20023, 20028});
      } else {
        // A status such as 0x2 matches no branch, so the status-dependent items keep their state
        // and the block below is skipped.
        known = false;
      }
      if (known) {
        Enable(menu, 20036, (caps & 0x1) != 0);
        Enable(menu, 1632, (caps & 0x200) != 0);
        Enable(menu, 20058, true);
      }
      // Must follow the status branches, because some of them gray 20028 and this enables it again
      // for an item that is itself a workspace or target.
      if (ownWorkspace || ownTarget) Enable(menu, 20028, true);
    }
  }
  if (engine) engine->Release();
}

}  // namespace

// Does nothing without a menu or a browser. Exceptions stop here and do not reach the caller;
// items already updated by then keep their new state.
void CPL_View::UpdateMenuState(HMENU menu) {
  IUB_Browser* browser = Browser();
  if (!menu || !browser) return;
  try {
    Navigation(menu, browser);

    // The facts of the first selected item, or of the browser's current item.
    IUB_ProviderItem* selected = nullptr;
    if (FAILED(GetFirstSelectedItem(&selected))) selected = nullptr;
    // The item the browser shows (its root), with a reference.
    IUB_ProviderItem* current = nullptr;
    if (FAILED(browser->GetRoot(&current))) current = nullptr;
    // A borrowed pointer to one of the two items. Both references are therefore held until
    // SourceControl has finished with it.
    IUB_ProviderItem* item = selected ? selected : current;
    Facts facts;
    facts.selected = selected != nullptr;
    facts.library = IsLibraryItem(item);
    facts.writable = facts.library && IsWritableLibrary(item);
    if (selected) facts.runtime = IsRuntimeLibraryItem(item);
    if (selected) {
      facts.web = IsWebTargetItem(item);
      facts.application = IsApplicationTargetItem(item);
      facts.target = IsTargetItem(item);
      facts.targetFolder = IsTargetFolderItem(item);
      facts.workspace = IsWorkspaceItem(item);
      facts.file = IsFileItem(item);
      facts.folder = IsFolderItem(item);
      facts.entry = !facts.library && IsLibraryEntryItem(item);
      // An entry inside a run-time library: its "path" is the library's.
      if (facts.entry) facts.runtime = IsRuntimeLibraryItem(item);
    }
    bool mixed = false;
    int libraries = 0;
    // Walks the whole selection, while the facts above describe only its first item.
    if (IKcEnumUnknown* selection = GetSelection()) {
      IUnknown* member = nullptr;
      int count = 0;
      bool odd = false;
      selection->Reset();
      while (selection->Next(1, &member, nullptr) == S_OK && member) {
        ++count;
        if (IsLibraryItem(member)) ++libraries;
        if (IsProxyOrRuntime(member)) odd = true;
        member->Release();
        member = nullptr;
      }
      selection->Release();
      // Three selected entries with one proxy among them count as mixed, which grays Edit. A
      // single proxy does not, so the Edit rule tests for that case itself.
      mixed = count > 1 && odd;
    }
    facts.several = libraries >= 2;
    // Any browser type other than "List", an empty one included, is handled as a tree.
    const bool tree = UB_PropertyText(browser, L"BrowserType") != L"List";

    // Select All.
    if (tree) {
      // In a tree the selected item decides, and with no selection 1268 keeps its state; in a list
      // the browser's root decides.
      if (facts.selected) Enable(menu, 1268, IsWritableLibrary(selected));
    } else {
      Enable(menu, 1268, current && IsWritableLibrary(current));
    }
    // Edit.
    const bool editable = facts.entry && !facts.runtime && !IsProxyItem(item) && !mixed;
    Enable(menu, 1630, editable);
    // For a file this replaces the Edit state set just above, which is false for anything but a
    // library entry.
    if (facts.selected && facts.file) {
      CUB_ProviderItem* provider = CUB_ProviderItem::From(item);
      ISyTarget* owner = nullptr;
      if (provider && !FindWorkspaceTargets(provider, &owner)) FindOwningTarget(provider, &owner);
      ISyWorkspace* workspace = nullptr;
      if (owner && SUCCEEDED(GetWorkspace(&workspace)) && workspace) {
        // Updating the menu has a side effect here: the target that owns the selected file becomes
        // the workspace's current target.
        workspace->SetCurrentTarget(owner);
        workspace->Release();
      }
      if (owner) owner->Release();
      const std::wstring path = ItemPath(item).substr(0, 260);
      Enable(menu, 1630, !path.empty() && SyOpenDocument(path.c_str(), 0) != 0);
    }
    // Entry commands.
    for (UINT id : {1620u, 1612u, 1262u, 1618u, 1614u, 20016u}) Enable(menu, id, facts.Entry());
    CUB_ProviderItem* itemProvider = item ? CUB_ProviderItem::From(item) : nullptr;
    // Comes after the loop because it can gray 1620 again: an entry with no library owner keeps
    // 1612 but loses 1620.
    if (!item || !itemProvider || !FindLibraryOwners(itemProvider, nullptr)) Gray(menu, {1620, 20027});
    else Enable(menu, 20027, facts.library && !facts.several);
    // Import.
    Enable(menu, 1616, facts.writable || facts.web || facts.targetFolder);
    Enable(menu, 20112, facts.web || facts.targetFolder);
    Enable(menu, 20123, facts.web);
    // Builds.
    SyIdeContext* context = IdeContext();
    // Any one of these three mode bits enables 20057, 20056 and 20026 whatever is selected.
    const bool reporting = context && (context->mode & (0x02 | 0x04 | 0x08));
    Enable(menu, 20057, reporting || facts.application || facts.web);
    Enable(menu, 20056, reporting || facts.application || facts.web);
    Enable(menu, 20026, reporting || facts.application);
    Enable(menu, 20090, facts.application);
    for (UINT id : {20092u, 20096u, 20095u}) Enable(menu, id, facts.application || facts.web);
    // The target and workspace facts hold only while the browser shows a workspace.
    if (!current || !(TypeIs(current, 30503) || TypeIs(current, 30507)) || ItemPath(current).empty()) {
      // Cleared before the Properties rule and SourceControl read them, so outside a workspace
      // view a selected target is not offered target commands.
      facts.target = false;
      facts.workspace = false;
    }
    // Properties, library and other commands.
    Enable(menu, 20025, facts.Entry() || facts.target || facts.workspace || facts.writable || facts.file);
    Enable(menu, 20022, facts.writable);
    Enable(menu, 20012, facts.writable);
    Enable(menu, 20014, facts.writable && !facts.several);
    Enable(menu, 20015, facts.writable && !facts.several);
    Enable(menu, 1266, facts.Entry() || facts.writable || facts.file || facts.folder);
    Enable(menu, 1640, true);
    Enable(menu, 20101, facts.folder || facts.file);
    // The toolbar.
    PL_PainterContext* record = Context();
    if (record && record->toolbarShown) {
      HWND frame = GetParent(record->painterWindow);
      // A painter window without a parent stands in as its own frame.
      if (!frame) frame = record->painterWindow;
      const bool entryOrLibrary = facts.entry || facts.library;
      // The state passed is 0 when the condition holds and 2 when it does not. The conditions are
      // not always the menu's: 1268 needs a list view here.
      SySetCommandState(record, frame, 1438, entryOrLibrary ? 0 : 2);
      SySetCommandState(record, frame, 1456, facts.selected && (facts.entry || facts.writable) ? 0 : 2);
      SySetCommandState(record, frame, 1268, !tree && (facts.entry || facts.writable) ? 0 : 2);
      SySetCommandState(record, frame, 1640, 0);
    }
    // Source control.
    SourceControl(*this, menu, item, facts);
    if (current) current->Release();
    if (selected) selected->Release();
  } catch (...) {
  }
}
