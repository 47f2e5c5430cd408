// The context menus of workspaces, targets, libraries and library objects: the library
// painter's own entries for the kind of item, then the Git, SVN or MSSCCI group, as one
// list of actions in menu order.
#include "menus.h"

#include <windows.h>

#include <cwchar>
#include <iterator>
#include <new>
#include <string>

#include "browser/plugin_commands.h"
#include "painter/painter_actions.h"
#include "sourcecontrol/scc_services.h"
#include "front_end.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_profile.h"
#include "kxdevcore/kxdevcore_component.h"
#include "library_view.h"
#include "srcctl_module.h"

namespace SourceControlNS {

namespace {

// Bits of the status that ResolveTarget returns. A status of -1 has all of them set, so Controlled
// must rule it out before a single bit means anything.
constexpr int32_t kOutOther = 0x4, kOutExclusive = 0x8, kDeleted = 0x40, kOutByUser = 0x1000;

std::wstring Text(UINT id) {
  // The buffer starts zeroed, so a string that cannot be loaded gives an empty text. Longer
  // strings are cut to 255 characters.
  wchar_t text[256] = {};
  LoadStringW(ThisModule(), id, text, 256);
  return text;
}

// Neither -1 nor 0 counts as controlled. For example 0x1000 does, but 0x1040 does not, because the
// 0x40 bit is set.
bool Controlled(int32_t status) { return status != -1 && status != 0 && !(status & kDeleted); }

// Appends actions to a run-time object list; the first failed creation spoils the build.
class MenuBuilder {
 public:
  // The item and provider are borrowed without a reference, so the builder must not outlive the
  // call that made it.
  MenuBuilder(IUnknown* item, CUB_ProviderItem* provider) : m_item(item), m_provider(provider) {
    if (FAILED(KcObjectListCreate(&m_list))) m_list = nullptr;
  }
  ~MenuBuilder() {
    if (m_list) m_list->Release();
  }
  MenuBuilder& Add(UINT label, UINT command) {
    // After one failure each further entry is skipped, and Finish reports E_FAIL instead of
    // handing out a menu with gaps.
    if (m_failed) return *this;
    IUnknown* action = nullptr;
    const HRESULT created = PL_CreateLibraryPainterAction(m_provider->Host(), m_provider->UrlBag(), label, command,
                                                          IID_IUnknown, reinterpret_cast<void**>(&action));
    return Keep(created, action);
  }
  MenuBuilder& Ready(PL_CreateReadyActionFn create) {
    if (m_failed) return *this;
    IUnknown* action = nullptr;
    const HRESULT created =
        create(m_provider->Host(), m_provider->UrlBag(), IID_IUnknown, reinterpret_cast<void**>(&action));
    return Keep(created, action);
  }
  // "InsertSeparatorAfter" = 1 on the last entry.
  MenuBuilder& Sep(bool when = true) {
    // The separator is a property of the entry and not an entry of its own. Sep().Off() therefore
    // still greys the entry before the separator, and Sep on an empty menu does nothing.
    if (when && m_last && !m_failed) PL_SetActionLong(m_last, L"InsertSeparatorAfter", 1);
    return *this;
  }
  // "IsEnabled" = 0 on the last entry.
  MenuBuilder& Off(bool when = true) {
    if (when && m_last && !m_failed) PL_SetActionLong(m_last, L"IsEnabled", 0);
    return *this;
  }
  // Borrowed, and null after a failure. BuildLibrary keeps it to add a separator once it knows
  // what follows.
  IUnknown* Last() const { return m_last; }
  // The commands plug-ins registered for the type; a host without a service registry
  // adds none.
  MenuBuilder& Plugins(const wchar_t* type) {
    if (m_failed || !m_list) return *this;
    // The plug-in commands go straight into the list and m_last does not move. A Sep or Off right
    // after this call would act on the last entry added before the plug-ins.
    const HRESULT result = UB_BuildPluginMenu(m_provider, m_list, type);
    if (FAILED(result) && result != E_NOINTERFACE) {
      m_failed = true;
      m_last = nullptr;
    }
    return *this;
  }
  // A module query on the item; a missing module or function counts as zero.
  bool Query(const char* name) const {
    const std::optional<long> answer = SrcctlItemQuery(name, m_provider->Host(), m_item);
    return answer && *answer != 0;
  }
  IUnknown* Item() const { return m_item; }
  CUB_ProviderItem* Provider() const { return m_provider; }
  long Finish(void** actions) {
    // Without a list, the first Add has already set the failure flag, so E_POINTER comes back only
    // for a menu to which nothing was added.
    if (m_failed) return E_FAIL;
    if (!m_list) return E_POINTER;
    IKcEnumUnknown* enumerator = nullptr;
    // The enumerator is taken before RemoveAll, which would leave it nothing to enumerate.
    const HRESULT result = m_list->GetEnumerator(&enumerator);
    *actions = SUCCEEDED(result) ? enumerator : nullptr;
    // m_last is not reset here, so Finish must be the last call on a builder.
    m_list->RemoveAll();
    return result;
  }

 private:
  MenuBuilder& Keep(HRESULT created, IUnknown* action) {
    // Add and Ready both end here, so a failed creation, a null action, a missing list and a
    // failed append are handled alike: the action's reference is released and the build is marked
    // as failed.
    if (FAILED(created) || !action || !m_list || FAILED(m_list->Append(action))) {
      if (action) action->Release();
      m_failed = true;
      m_last = nullptr;
      return *this;
    }
    action->Release();  // the list holds it
    // Kept without a reference of its own. It stays valid because the list holds one until Finish.
    m_last = action;
    return *this;
  }
  IUnknown* m_item;
  CUB_ProviderItem* m_provider;
  IKcObjectList* m_list = nullptr;
  IUnknown* m_last = nullptr;
  bool m_failed = false;
};

// The inputs every menu reads: the mode flags and the engine of an MSSCCI workspace.
struct Inputs {
  explicit Inputs(CUB_ProviderItem* item) : view(item->Host()) {
    SyIdeContext* context = item->Context();
    // Without a context the mode is 0, so all three mode tests below answer false.
    mode = context ? context->mode : 0;
    pool = context ? context->pool : nullptr;
  }
  ~Inputs() {
    // The build functions store the engine in scc and leave its release to this destructor, so
    // they must not release it themselves.
    if (scc) scc->Release();
  }
  // Every bit of this mask is also in Design's, so development implies design. Mode 0x08 is design
  // only.
  bool Development() const { return (mode & 0x31) != 0; }
  bool Design() const { return (mode & 0x39) != 0; }
  bool Reporting() const { return (mode & 0x06) != 0; }
  // The engine's connection state, -1 without an engine or a record.
  int32_t State() const {
    CKX_SccConnection* connection = nullptr;
    if (!scc || FAILED(scc->GetConnection(&connection)) || !connection) return -1;
    return connection->state;
  }
  // Online and Offline are not opposites: with no engine the state is -1 and both are false.
  // BuildTarget asks for not offline, BuildLibrary for online.
  bool Online() const { return State() == KX_SCC_CONNECTED || State() == KX_SCC_REFRESHED; }
  bool Offline() const { return State() == KX_SCC_OFFLINE || State() == KX_SCC_REFRESHING; }
  long Capabilities() const {
    CKX_SccConnection* connection = nullptr;
    // Without a connection the result is 0, so a test for any capability bit fails.
    if (!scc || FAILED(scc->GetConnection(&connection)) || !connection) return 0;
    return kxscc::ProviderCapabilities(connection);
  }
  uint32_t mode = 0;
  KCPOOL pool = nullptr;
  CPL_ViewLookups view;
  IKX_SourceControl* scc = nullptr;
};

// A group entry: a label, a command and the module query that must answer nonzero.
struct GroupEntry {
  UINT label;
  UINT command;
  // Null means that the entry is added without asking the module.
  const char* query;
};

void AddGroup(MenuBuilder& menu, const GroupEntry* entries, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!entries[i].query || menu.Query(entries[i].query)) menu.Add(entries[i].label, entries[i].command);
  // Closes the group after whichever entry was added last, so it works even when the final entries
  // were left out by their queries.
  menu.Sep();
}

template <size_t N>
void AddGroup(MenuBuilder& menu, const GroupEntry (&entries)[N]) {
  AddGroup(menu, entries, N);
}

// The order here is the menu order. Label 244 sends command 1657 in the Git tables and 1656 in the
// SVN ones, so rows cannot simply be copied between the systems.
constexpr GroupEntry kGitWorkspaceGroup[] = {{203, 1645, nullptr},           {202, 1646, nullptr},
                                             {204, 1648, nullptr},           {205, 1654, nullptr},
                                             {206, 1652, nullptr},           {208, 1662, "GitIsCanShowDiff"},
                                             {209, 1664, "GitIsCanShowLog"}, {243, 1655, nullptr},
                                             {244, 1657, nullptr},           {263, 1665, nullptr}};
// Also serves the SVN target menu, so a change here shows in both.
constexpr GroupEntry kSvnWorkspaceGroup[] = {{195, 1647, nullptr},
                                             {196, 1649, nullptr},
                                             {199, 1653, nullptr},
                                             {198, 1651, nullptr},
                                             {200, 1659, nullptr},
                                             {201, 1660, nullptr},
                                             {193, 1661, "GetFileCanShowDiff"},
                                             {194, 1663, "SVNIsCanShowLog"},
                                             {243, 1655, nullptr},
                                             {244, 1656, nullptr},
                                             {263, 1665, nullptr}};
// The workspace group without labels 203 and 204.
constexpr GroupEntry kGitTargetGroup[] = {
    {202, 1646, nullptr},           {205, 1654, nullptr}, {206, 1652, nullptr}, {208, 1662, "GitIsCanShowDiff"},
    {209, 1664, "GitIsCanShowLog"}, {243, 1655, nullptr}, {244, 1657, nullptr}, {263, 1665, nullptr}};
// The target group without the diff entry, label 208.
constexpr GroupEntry kGitLibraryGroup[] = {
    {202, 1646, nullptr}, {205, 1654, nullptr}, {206, 1652, nullptr}, {209, 1664, "GitIsCanShowLog"},
    {243, 1655, nullptr}, {244, 1657, nullptr}, {263, 1665, nullptr}};
// The SVN workspace group without label 193, the entry that depends on GetFileCanShowDiff.
constexpr GroupEntry kSvnLibraryGroup[] = {
    {195, 1647, nullptr}, {196, 1649, nullptr}, {199, 1653, nullptr},           {198, 1651, nullptr},
    {200, 1659, nullptr}, {201, 1660, nullptr}, {194, 1663, "SVNIsCanShowLog"}, {243, 1655, nullptr},
    {244, 1656, nullptr}, {263, 1665, nullptr}};
// The Git target group without label 244.
constexpr GroupEntry kGitObjectGroup[] = {
    {202, 1646, nullptr},           {205, 1654, nullptr}, {206, 1652, nullptr}, {208, 1662, "GitIsCanShowDiff"},
    {209, 1664, "GitIsCanShowLog"}, {243, 1655, nullptr}, {263, 1665, nullptr}};

// The SVN object group: the lock entries follow the module's answer for the folder.
void AddSvnObjectGroup(MenuBuilder& menu) {
  menu.Add(195, 1647).Add(196, 1649).Add(199, 1653).Add(198, 1651);
  wchar_t folder[260] = {};
  bool canLock = false, locked = false;
  const std::optional<long> asked =
      SrcctlObjectFolderCanLock(menu.Provider()->Host(), menu.Item(), folder, canLock, locked);
  // Labels 200 and 201 are unconditional in the other SVN groups but follow the answer here.
  // Lockable and not locked gives 200, locked and not lockable gives 201, and both or neither
  // gives no entry. A missing or nonzero answer also leaves both out.
  if (asked && *asked == 0) {
    if (canLock && !locked) menu.Add(200, 1659);
    if (locked && !canLock) menu.Add(201, 1660);
  }
  static constexpr GroupEntry rest[] = {
      {193, 1661, "GetFileCanShowDiff"}, {194, 1663, "SVNIsCanShowLog"}, {243, 1655, nullptr}, {263, 1665, nullptr}};
  AddGroup(menu, rest);
}

// The common frame of BuildActions: a null item or one without a host gives E_FAIL.
template <class Build>
long BuildMenu(void* item, void** actions, Build build) {
  // The out pointer is the one thing checked before it is cleared; from then on each failure
  // leaves the caller with null.
  if (!actions) return E_POINTER;
  *actions = nullptr;
  CUB_ProviderItem* provider = CUB_ProviderItem::From(static_cast<IUnknown*>(item));
  if (!provider || !provider->Host()) return E_FAIL;
  MenuBuilder menu(static_cast<IUnknown*>(item), provider);
  Inputs in(provider);
  // The build function reports nothing itself. Errors stay in the builder until Finish, and a
  // build that returns without adding entries still yields an empty enumerator.
  build(menu, in);
  return menu.Finish(actions);
}

using BuildFn = void (*)(MenuBuilder&, Inputs&, void (*)(MenuBuilder&));
using GroupFn = void (*)(MenuBuilder&);

// A menu class: the entries of its kind of item with the group of its system.
template <BuildFn Build, GroupFn Group>
class CSystemMenu final : public ISourceControlMenu {
 public:
  // The class has no data members: the entries and the group are fixed by the template arguments
  // and everything else comes from the item. One object can therefore be cached and used for many
  // items.
  long BuildActions(void* item, void** actions) override {
    return BuildMenu(item, actions, [](MenuBuilder& menu, Inputs& in) { Build(menu, in, Group); });
  }
  // Deletes the object itself, so it must have been made with new, as NewMenu does.
  void Destroy() override { delete this; }
};

// The painter's group of the open workspace: the MSSCCI entries while the engine has a
// connection record that is not offline or refreshing; while connected the provider's
// management tool (grey unless the provider has one); the status cache's backup last.
void PainterWorkspaceGroup(MenuBuilder& menu) {
  // A group receives only the builder and not the Inputs, so this one fetches the engine for
  // itself and releases it below.
  IKX_SourceControl* scc = PL_ItemSourceControl(menu.Provider());
  CKX_SccConnection* connection = nullptr;
  const bool usable = scc && SUCCEEDED(scc->GetConnection(&connection)) && connection &&
                      connection->state != KX_SCC_OFFLINE && connection->state != KX_SCC_REFRESHING;
  const bool connected = usable && connection->state == KX_SCC_CONNECTED;
  const bool tool = connected && (kxscc::ProviderCapabilities(connection) & 0x400) != 0;
  // All three flags are worked out before this release, and the connection is not touched after
  // it.
  if (scc) scc->Release();
  if (!usable) return;
  menu.Ready(PL_CreateCheckInAction);
  // The entry is present only while connected, and greyed when capability bit 0x400 is missing.
  if (connected) menu.Ready(PL_CreateRunSccAction).Off(!tool);
  menu.Add(30547, 20028).Ready(PL_CreateRefreshStatusAction).Ready(PL_CreateBackupSccStatusCacheAction).Sep();
}
// The painter's menus of targets, libraries and objects carry their MSSCCI entries in the
// menu itself and no group.
void NoGroup(MenuBuilder&) {}

// The workspace menus; the group is added for the open workspace in development mode.
void BuildWorkspace(MenuBuilder& menu, Inputs& in, void (*group)(MenuBuilder&)) {
  CUB_ProviderItem* item = menu.Provider();
  // With no workspace open, the item is recognised by its label, which is compared with string
  // 30514 without regard to case.
  const bool noWorkspace = _wcsicmp(item->Label().c_str(), Text(30514).c_str()) == 0;
  const bool open = _wcsicmp(item->Type().c_str(), L"workspaces") == 0 && !noWorkspace;
  menu.Add(30521, 20097).Sep();
  if (open) {
    menu.Add(30631, 20113).Sep().Add(30532, 20100).Add(30538, 114).Sep().Add(30524, 20093).Add(30525, 20094);
    menu.Add(30516, 20092).Sep().Add(30522, 20095).Add(30523, 20096).Sep();
  } else {
    menu.Add(30532, 20100).Sep(!noWorkspace);
  }
  // The item must be found in the view and the mode must be a development one; otherwise the
  // system's group is left out.
  if (in.view.GetItemByURL(item) && in.Development()) group(menu);
  if (!noWorkspace) menu.Add(30579, 20108).Sep().Plugins(L"Workspace").Add(30464, 20025);
  // The group function also tells the menus apart: all workspace menus except the painter's get
  // this entry when no workspace is open.
  if (noWorkspace && group != PainterWorkspaceGroup) menu.Add(118, 1643);
}

bool Answers(IUnknown* object, REFIID iid) {
  IUnknown* asked = nullptr;
  // A null object answers false, so BuildTarget can ask without checking whether it found a
  // target. The reference gained by the query is given back at once, as only the answer matters.
  if (!object || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&asked))) || !asked) return false;
  asked->Release();
  return true;
}

void BuildTarget(MenuBuilder& menu, Inputs& in, void (*group)(MenuBuilder&)) {
  CUB_ProviderItem* item = menu.Provider();
  IUnknown* parent = UB_ItemParent(menu.Item());
  CUB_ProviderItem* tested = parent ? CUB_ProviderItem::From(parent) : nullptr;
  // True when the parent is the workspace item. An item without a parent provider is tested by its
  // own type instead. The parent is released only after this, because the tested provider was
  // obtained from it.
  const bool p = _wcsicmp((tested ? tested : item)->Type().c_str(), L"workspaces") == 0;
  if (parent) parent->Release();
  ISyTarget* target = nullptr;
  const bool openTarget = in.view.GetItemByPath(item, &target) != 0;
  const bool a = Answers(target, IID_ISyTargetProperties);
  const bool n = Answers(target, IID_ISyTargetAssemblies);
  const bool e = Answers(target, IID_ISyTargetServer);
  // The three answers are already stored, so the target is not needed any longer.
  if (target) target->Release();
  // Must be set before Offline is asked, since the state is read through in.scc.
  in.scc = PL_ItemSourceControl(item);
  const bool m = in.scc != nullptr;
  const bool g = openTarget && in.Development() && m && !in.Offline();
  // Outside the source control case the status stays -1; it is read only where g holds.
  const int32_t s = g ? in.view.ResolveTarget(in.scc, item) : -1;

  // Each block below is conditional, so a separator goes to whichever entry really ends its
  // section. For a target with a but not n it follows 30785; with n as well it moves on to 30786.
  menu.Add(30521, 20097).Sep(!(p && !a));
  if (p && !a) menu.Add(30615, 20111).Sep().Add(30624, 1616).Add(30623, 20112).Sep();
  if (p && a) menu.Add(30473, 20090).Sep();
  if (p) menu.Add(30750, 20306).Ready(PL_CreateRemoveTargetAction).Sep();
  if (p && a) menu.Add(30785, 20308).Sep(!n);
  if (p && n) menu.Add(30786, 20309).Sep();
  if (p && a) menu.Add(30526, 20106);
  if (p && !a) menu.Add(30711, 20123);
  // The separator waits for 30709 when e holds, and otherwise comes here.
  if (p) menu.Add(30524, 20093).Add(30525, 20094).Add(30516, 20092).Sep(!e);
  if (p && e) menu.Add(30709, 20122).Sep();
  if (p) menu.Add(30522, 20095).Sep(!a);
  if (p && a) menu.Add(30523, 20096).Sep();
  if (g) {
    menu.Ready(PL_CreateGetLatestAction).Ready(PL_CreateCheckOutAction).Ready(PL_CreateCheckInAction);
    menu.Ready(PL_CreateUndoCheckOutAction).Sep().Add(30547, 20028).Ready(PL_CreateSccRemoveAction).Sep();
    // Compare and history are greyed for a status of -1 or 0 and for a deleted item. The
    // properties entry further down is greyed in every case.
    menu.Ready(PL_CreateCompareDifferencesAction).Off(!Controlled(s));
    menu.Ready(PL_CreateShowHistoryAction).Off(!Controlled(s));
    menu.Ready(PL_CreateSccPropertiesAction).Off().Ready(PL_CreateRefreshStatusAction).Sep();
  }
  menu.Add(30579, 20108).Sep();
  if (a) menu.Plugins(L"Target");
  // Needs an item without an engine, whereas the block above needs one with an engine, so a target
  // never shows both sets of entries.
  if (in.Development() && !m) group(menu);
  menu.Add(30464, 20025);
}

void BuildLibrary(MenuBuilder& menu, Inputs& in, void (*group)(MenuBuilder&)) {
  CUB_ProviderItem* item = menu.Provider();
  const std::wstring path = item->Url(L"path");
  // The count decides below which entries appear: several are offered only when it is 0.
  const int sel = UB_SelectedLibraryCount(item->Host(), menu.Item());
  const bool t = in.view.FindOwningTarget(path) != 0;
  // Kind 2 leaves out the import, 30730, 30470 and 30472 entries. An empty path is not examined
  // and counts as not compiled.
  const bool compiled = !path.empty() && KcLibFileKind(in.pool, path.c_str()) == 2;
  // Must come before Online, which would otherwise see no engine and answer false.
  in.scc = PL_ItemSourceControl(item);
  const bool l = in.Online();
  const bool dev = in.Development();

  if (!t) menu.Add(30473, 20090).Sep();
  // In development mode 30687 follows and carries the separator. Entry 30501 needs a mode outside
  // design, so it never appears together with 30687.
  menu.Ready(PL_CreateLibraryDeleteAction).Sep(!dev);
  if (!in.Design()) menu.Add(30501, 30501);
  if (dev) menu.Add(30687, 20116).Sep();
  const bool imports = !compiled && !in.Reporting() && !t;
  if (imports) menu.Add(30468, 1616);
  if (!compiled && (in.mode & 0x01)) menu.Add(30730, 1642);
  // Lands on the last entry added: on 30730 in a mode with bit 0x01, otherwise on 30468.
  if (imports) menu.Sep();
  if (!compiled) {
    menu.Add(30470, 20014).Sep(in.Reporting());
    // Remembered because the end of this section depends on the count. With 0 the separator
    // follows 30472; with a selection 30472 is missing and the separator goes to this entry. The
    // pointer is null if the build has failed.
    IUnknown* optimize = menu.Last();
    if (dev && sel == 0 && !t) menu.Add(30472, 20015).Sep();
    if (dev && sel != 0 && !t && optimize) PL_SetActionLong(optimize, L"InsertSeparatorAfter", 1);
  }
  if (sel == 0 && !t) menu.Add(30471, 20027).Sep();
  if (sel == 0 && dev && l) {
    menu.Ready(PL_CreateGetLatestAction).Ready(PL_CreateCheckOutAction).Ready(PL_CreateCheckInAction);
    // Undo check-out is always grey here, since no status is looked up for a library.
    menu.Ready(PL_CreateUndoCheckOutAction).Off().Add(30547, 20028).Ready(PL_CreateSccRemoveAction).Sep();
    menu.Ready(PL_CreateRefreshStatusAction).Sep();
  }
  menu.Add(30579, 20108).Sep().Plugins(L"Library");
  // Depends on the connection and not on the engine, unlike BuildTarget: a library whose engine is
  // not online still gets the group.
  if (dev && !l) group(menu);
  // Label 30464 sends 20022 here and 20025 in the other three menus.
  menu.Add(30464, 20022);
}

// "LPPREVIEWNOTWORK" of section "KX", read once per process (-1 while unread).
int g_previewNotWork = -1;

bool PreviewNotWork() {
  if (g_previewNotWork == -1) {
    // Room for two characters and the NUL. Any number other than 0 turns the answer on, and a text
    // that is no number counts as 0.
    wchar_t value[3] = {};
    KcProfileGetString(L"KX", L"LPPREVIEWNOTWORK", L"0", value, 3);
    g_previewNotWork = _wtoi(value);
  }
  return g_previewNotWork != 0;
}

// Also the third entry of the table below and, as text, the identifier given to LoadProject in
// CanPublish; the three must stay the same. Being in the table, such a project gets the run and
// debug entries too.
constexpr GUID kPublishGenerator = {0xBC707035, 0x5C76, 0x4FF9, {0xA7, 0xCF, 0xA3, 0x0D, 0x60, 0x0F, 0xED, 0x21}};
// The generators whose projects run, and debug unless they are the first, eighth, ninth
// or tenth of them.
constexpr GUID kRunGenerators[] = {{0x70E5D400, 0x94BA, 0x11D0, {0x98, 0xA8, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}},
                                   {0xB2862E0E, 0x86F1, 0x493E, {0x85, 0xA0, 0x17, 0x3B, 0x0D, 0xE2, 0x2A, 0x37}},
                                   {0xBC707035, 0x5C76, 0x4FF9, {0xA7, 0xCF, 0xA3, 0x0D, 0x60, 0x0F, 0xED, 0x21}},
                                   {0x8008E5F2, 0x833D, 0x4D59, {0x8B, 0x89, 0x92, 0x3A, 0xDF, 0x14, 0xD4, 0xCE}},
                                   {0x3DB3D5BD, 0x3352, 0x4EE9, {0xBD, 0x0A, 0x1C, 0x51, 0x0A, 0xB3, 0xF4, 0x31}},
                                   {0xDF93F2A2, 0xE504, 0x11D1, {0xB3, 0x0A, 0x00, 0x60, 0x08, 0x92, 0x5B, 0xD4}},
                                   {0x2AB2376B, 0xD545, 0x43D5, {0x83, 0x73, 0x0F, 0x9B, 0x4D, 0x90, 0xC7, 0x71}},
                                   {0x93E9FD66, 0x138B, 0x11D3, {0xBF, 0x8D, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xC2}},
                                   {0x3D326055, 0x5AB3, 0x11D1, {0x92, 0x81, 0x00, 0xA0, 0x24, 0x77, 0x12, 0xF1}},
                                   {0xCA82AC28, 0x36A9, 0x11D2, {0xB3, 0x0B, 0x00, 0x60, 0x08, 0x92, 0x5B, 0xD4}}};

// A function of a product library loaded beside this one, or null.
FARPROC ProductFunction(const wchar_t* library, const char* name) {
  // A module already in the process is used as it is; GetModuleHandleW takes no reference, and
  // none is released.
  HMODULE module = GetModuleHandleW(library);
  if (!module) {
    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(ThisModule(), self, MAX_PATH);
    std::wstring path(self);
    // Replaces this module's file name with the library's: from "C:\app\this.dll" comes
    // "C:\app\kxproject.dll".
    path = path.substr(0, path.find_last_of(L'\\') + 1) + library;
    module = LoadLibraryW(path.c_str());  // kept loaded for the process, like the IDE's own
  }
  return module ? GetProcAddress(module, name) : nullptr;
}

// Whether the project can be published now: its target (the URL's "target") is one of the
// open workspace, and the development core's component builder, over the IDE context,
// loads the project for the publishing generator and that generator answers its run
// flag with 1. False whenever a step fails.
bool CanPublish(CUB_ProviderItem* item, const std::wstring& library) {
  const std::wstring targetPath = item->Url(L"target");
  SyIdeContext* context = item->Context();
  if (targetPath.empty() || !context || !context->services) return false;
  // The workspace comes with a reference, which is given back below as soon as the target has been
  // looked up.
  ISyWorkspace* workspace = CPL_ViewLookups(item->Host()).Workspace();
  if (!workspace) return false;
  IKcString* name = nullptr;
  ISyTarget* target = nullptr;
  if (FAILED(KcStringCreate(targetPath.c_str(), &name)) || FAILED(workspace->FindTarget(name, &target)))
    target = nullptr;
  if (name) name->Release();
  workspace->Release();
  if (!target) return false;
  // Finding the target was the whole test, so the object is released without being used.
  target->Release();
  ICA_ComponentBuilder* builder = nullptr;
  if (FAILED(
          KX_CreateComponentBuilder(context->services, IID_ICA_ComponentBuilder, reinterpret_cast<void**>(&builder))) ||
      !builder)
    return false;
  IKcString* path = nullptr;
  IKcString* project = nullptr;
  IKcString* expected = nullptr;
  int status = -1, flag = 0;
  if (SUCCEEDED(KcStringCreate(library.c_str(), &path)) && SUCCEEDED(KcStringCreate(item->Label().c_str(), &project)) &&
      SUCCEEDED(KcStringCreate(L"{BC707035-5C76-4FF9-A7CF-A30D600FED21}", &expected)) &&
      builder->LoadProject(path, project, expected, nullptr, nullptr, &status) == S_OK)
    builder->GetRunFlag(&flag);
  // The pointers start as null, so this release works however far the chain above got.
  if (expected) expected->Release();
  if (project) project->Release();
  if (path) path->Release();
  builder->Release();
  return flag == 1;
}

void AddProjectEntries(MenuBuilder& menu, CUB_ProviderItem* item) {
  using GeneratorId = HRESULT (*)(void*, const wchar_t*, const wchar_t*, GUID*);
  auto read = reinterpret_cast<GeneratorId>(
      reinterpret_cast<void*>(ProductFunction(L"kxproject.dll", "GetProjectGeneratorID")));
  const std::wstring library = item->Url(L"path");
  GUID id{};
  // Stays false when the library or its function is missing, or when it reports a nonzero result.
  // The project then gets only the first entry.
  const bool known = read && read(nullptr, library.c_str(), item->Label().c_str(), &id) == 0;
  const bool publish = known && IsEqualGUID(id, kPublishGenerator);
  menu.Add(30516, 20092).Sep(!publish);
  // CanPublish loads the project, so it is asked only for the publishing generator. Its answer
  // greys the entry but does not remove it.
  if (publish) menu.Add(30787, 20310).Sep().Off(!CanPublish(item, library));
  if (!known) return;
  for (size_t i = 0; i < sizeof kRunGenerators / sizeof kRunGenerators[0]; ++i) {
    if (!IsEqualGUID(id, kRunGenerators[i])) continue;
    menu.Add(30740, 20300);
    // The decision goes by position in kRunGenerators. Inserting a row in the middle of the table
    // would shift the numbers tested here.
    if (i != 0 && i != 7 && i != 8 && i != 9) menu.Add(30741, 20303);
    menu.Sep();
    break;
  }
}

// Whether the path names an existing library file (".kxl", any case).
bool IsLibraryFile(const std::wstring& path) {
  // The length test keeps the suffix pointer from starting before the text.
  if (path.size() < 4 || _wcsicmp(path.c_str() + path.size() - 4, L".kxl") != 0) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void BuildObject(MenuBuilder& menu, Inputs& in, void (*group)(MenuBuilder&)) {
  CUB_ProviderItem* item = menu.Provider();
  const std::wstring path = item->Url(L"path");
  // Objects of a library of kind 2 get an empty menu, not an error: Finish runs after this return.
  if (!path.empty() && KcLibFileKind(in.pool, path.c_str()) == 2) return;
  in.scc = PL_ItemSourceControl(item);
  const int32_t s = in.scc ? in.view.ResolveTarget(in.scc, item) : -1;
  const bool owned = in.view.FindLibraryOwners(item) != 0;
  const std::wstring y = item->Type();
  // The type is compared exactly with a string resource, unlike MenuSlotFor, which compares fixed
  // names and ignores case.
  const bool proxy = y == Text(30455);
  const bool r = !proxy && y == Text(30453);
  // For type 30453 the section ends here, because AddProjectEntries starts the next one.
  if (!proxy) menu.Add(30459, 1630).Sep(r);
  const bool dev = in.Development();
  if (in.Design()) {
    if (!proxy && !r) menu.Add(30580, 20109).Sep();
    if (dev) menu.Add(30473, 1612).Sep();
    if (r) AddProjectEntries(menu, item);
    if (!r && (y == Text(30437) || y == Text(30439) || y == Text(30435))) menu.Add(30496, 1116).Sep();
  }
  // Type 30445 always gets this entry. Type 30437 loses it only outside development mode and with
  // the profile flag set.
  if ((y == Text(30437) || y == Text(30445)) && !(y == Text(30437) && !dev && PreviewNotWork()))
    menu.Add(30479, 1122).Sep();
  // Entry 30458 is always grey. Entry 30460 is grey only when there is an engine and the object is
  // controlled. The separator follows 30460.
  menu.Add(30457, 1262).Add(30458, 1618).Off().Add(30460, 1266).Off(in.scc && Controlled(s)).Sep().Add(30465, 1620);
  if (in.Design()) menu.Add(30466, 1614).Sep();
  if (dev) {
    menu.Add(30467, 1438).Sep(in.scc != nullptr);
    const int32_t state = in.State();
    if (owned && in.scc && state != -1 && state != KX_SCC_OFFLINE && state != KX_SCC_REFRESHING) {
      // An object that is not yet controlled is offered just the one entry 30547.
      if (!Controlled(s)) {
        menu.Add(30547, 20028).Sep();
      } else {
        // Starts at 0, so an engine that does not set it is treated as not allowing several
        // check-outs.
        int multi = 0;
        in.scc->IsMultiCheckout(&multi);
        menu.Ready(PL_CreateGetLatestAction);
        // Another user's check-out (0x4) greys this entry only if the engine does not allow
        // several check-outs. A check-out by this user or an exclusive one greys it in every case.
        menu.Ready(PL_CreateCheckOutAction)
            .Off((s & (kOutByUser | kOutExclusive | kDeleted)) || ((s & kOutOther) && !multi));
        // Check-in and undo need the user's own check-out. Removal is the other way round: it is
        // grey while anyone has the object checked out.
        menu.Ready(PL_CreateCheckInAction).Off(!(s & kOutByUser));
        menu.Ready(PL_CreateUndoCheckOutAction).Sep().Off(!(s & kOutByUser));
        menu.Ready(PL_CreateSccRemoveAction).Sep().Off(s & (kOutByUser | kOutOther));
        menu.Ready(PL_CreateCompareDifferencesAction).Ready(PL_CreateShowHistoryAction);
        // This 0x1000 is a capability bit of the provider. It only happens to equal kOutByUser,
        // which belongs to the status.
        menu.Ready(PL_CreateSccPropertiesAction).Off(!(in.Capabilities() & 0x1000));
        menu.Ready(PL_CreateRefreshStatusAction).Sep();
      }
    }
  }
  menu.Plugins(L"KXObject");
  // The Git or SVN group is offered only when the object's library exists on disk as a file.
  if (dev && IsLibraryFile(path)) group(menu);
  menu.Add(30464, 20025);
}

// Turns a table into a plain function, since CSystemMenu takes its group as a function and not as
// data.
template <const GroupEntry* Entries, size_t N>
void Group(MenuBuilder& menu) {
  AddGroup(menu, Entries, N);
}
void PublicGroup(MenuBuilder& menu) { menu.Add(119, 1644); }

using CPubWorkspaceMenu = CSystemMenu<BuildWorkspace, PublicGroup>;
using CGitWorkspaceMenu = CSystemMenu<BuildWorkspace, Group<kGitWorkspaceGroup, std::size(kGitWorkspaceGroup)>>;
using CSvnWorkspaceMenu = CSystemMenu<BuildWorkspace, Group<kSvnWorkspaceGroup, std::size(kSvnWorkspaceGroup)>>;
using CGitTargetMenu = CSystemMenu<BuildTarget, Group<kGitTargetGroup, std::size(kGitTargetGroup)>>;
using CSvnTargetMenu = CSystemMenu<BuildTarget, Group<kSvnWorkspaceGroup, std::size(kSvnWorkspaceGroup)>>;
using CGitLibraryMenu = CSystemMenu<BuildLibrary, Group<kGitLibraryGroup, std::size(kGitLibraryGroup)>>;
using CSvnLibraryMenu = CSystemMenu<BuildLibrary, Group<kSvnLibraryGroup, std::size(kSvnLibraryGroup)>>;
using CGitObjectMenu = CSystemMenu<BuildObject, Group<kGitObjectGroup, std::size(kGitObjectGroup)>>;
using CSvnObjectMenu = CSystemMenu<BuildObject, AddSvnObjectGroup>;
using CPainterWorkspaceMenu = CSystemMenu<BuildWorkspace, PainterWorkspaceGroup>;
using CPainterTargetMenu = CSystemMenu<BuildTarget, NoGroup>;
using CPainterLibraryMenu = CSystemMenu<BuildLibrary, NoGroup>;
using CPainterObjectMenu = CSystemMenu<BuildObject, NoGroup>;

// The menu cache: one object per class, in this order.
enum MenuSlot {
  // Within each of the three full systems the order is workspace, target, library, object.
  // MenuSlotFor relies on it by adding the row to the system's first slot.
  kPubWorkspace,
  kGitWorkspace,
  kGitTarget,
  kGitLibrary,
  kGitObject,
  kSvnWorkspace,
  kSvnTarget,
  kSvnLibrary,
  kSvnObject,
  kPainterWorkspace,
  kPainterTarget,
  kPainterLibrary,
  kPainterObject,
  // Not a menu but the number of slots, used as the size of the cache, so it has to stay last.
  kMenuSlots
};
// Filled on first use by EnumMenuActions and emptied by ReleaseMenus.
ISourceControlMenu* g_menus[kMenuSlots] = {};

// Returns null both when memory runs out and for a slot without a case. A new slot needs its case
// here, or its menu ends in E_FAIL.
ISourceControlMenu* NewMenu(int slot) {
  switch (slot) {
    case kPubWorkspace:
      return new (std::nothrow) CPubWorkspaceMenu;
    case kGitWorkspace:
      return new (std::nothrow) CGitWorkspaceMenu;
    case kGitTarget:
      return new (std::nothrow) CGitTargetMenu;
    case kGitLibrary:
      return new (std::nothrow) CGitLibraryMenu;
    case kGitObject:
      return new (std::nothrow) CGitObjectMenu;
    case kSvnWorkspace:
      return new (std::nothrow) CSvnWorkspaceMenu;
    case kSvnTarget:
      return new (std::nothrow) CSvnTargetMenu;
    case kSvnLibrary:
      return new (std::nothrow) CSvnLibraryMenu;
    case kSvnObject:
      return new (std::nothrow) CSvnObjectMenu;
    case kPainterWorkspace:
      return new (std::nothrow) CPainterWorkspaceMenu;
    case kPainterTarget:
      return new (std::nothrow) CPainterTargetMenu;
    case kPainterLibrary:
      return new (std::nothrow) CPainterLibraryMenu;
    case kPainterObject:
      return new (std::nothrow) CPainterObjectMenu;
    default:
      return nullptr;
  }
}

// The slot for the type text under the system; -1 for none.
int MenuSlotFor(MenuSystem system, const std::wstring& type) {
  // All these types share the object menu; BuildObject tells them apart later.
  static const wchar_t* const objects[] = {L"Application", L"Gridvale", L"Window",    L"Project",
                                           L"User Object", L"Menu",     L"Structure", L"Function",
                                           L"Pipeline",    L"Query",    L"Proxy"};
  int row = -1;  // 0 workspace, 1 target, 2 library, 3 object
  if (!_wcsicmp(type.c_str(), L"workspaces")) row = 0;
  else if (!_wcsicmp(type.c_str(), L"Targets")) row = 1;
  else if (!_wcsicmp(type.c_str(), L"Library")) row = 2;
  else
    for (const wchar_t* name : objects)
      if (!_wcsicmp(type.c_str(), name)) row = 3;
  if (row < 0) return -1;
  switch (system) {
    case MenuSystem::Public:
      // The public system has only a workspace menu. Its slot is 0, which is why "none" has to be
      // -1.
      return row == 0 ? kPubWorkspace : -1;
    case MenuSystem::Git:
      // A library has row 2, and kGitWorkspace is 1, so the sum 3 is kGitLibrary.
      return kGitWorkspace + row;
    case MenuSystem::Svn:
      return kSvnWorkspace + row;
    case MenuSystem::Painter:
      return kPainterWorkspace + row;
  }
  return -1;
}

}  // namespace

long EnumMenuActions(MenuSystem system, void* item, void** actions) {
  // The type text and the builders use strings that may throw; the catch turns any exception into
  // E_FAIL so that none reaches the caller.
  try {
    CUB_ProviderItem* provider = CUB_ProviderItem::From(static_cast<IUnknown*>(item));
    if (!provider) return E_FAIL;
    const int slot = MenuSlotFor(system, provider->Type());
    if (slot < 0) return E_FAIL;
    // A menu is created on its first request and then reused. If creation fails the slot stays
    // null, and the next request tries again.
    if (!g_menus[slot]) g_menus[slot] = NewMenu(slot);
    if (!g_menus[slot]) return E_FAIL;
    return g_menus[slot]->BuildActions(item, actions);
  } catch (...) {
    return E_FAIL;
  }
}

void ReleaseMenus() {
  for (ISourceControlMenu*& menu : g_menus) {
    if (menu) menu->Destroy();
    // Clearing the slot makes a second call harmless and lets a later request build the menu anew.
    menu = nullptr;
  }
}

}  // namespace SourceControlNS
