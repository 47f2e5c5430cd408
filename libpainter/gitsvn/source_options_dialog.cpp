// The source options dialog: before a source-control command runs on the library
// painter's selection, the objects and files it applies to are listed with their statuses,
// the ones the command makes sense for checked, and the checked ones handed back with the
// comment and the provider's advanced options.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "browser/provider_item.h"
#include "sourcecontrol/scc_services.h"
#include "gitsvn_dialog.h"
#include "kxcommon/kc_checklist.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_propset.h"

extern "C" {
// Hands back an interface pointer that KX_ShowSourceOptionsDialog releases once the dialog is
// gone.
HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);
// The browser items' creators.
HRESULT WINAPI FP_CreateTargetItem(IUnknown* host, IKX_PropertySet* url, int32_t, REFIID iid, void** out);
HRESULT WINAPI FP_CreateWorkspaceItem(IUnknown* host, IKX_PropertySet* url, int32_t, REFIID iid, void** out);
HRESULT WINAPI FP_CreateFileItem(IUnknown* host, IKX_PropertySet* url, int32_t, REFIID iid, void** out);
HRESULT WINAPI PL_CreateLibraryItem(IUnknown* host, IKX_PropertySet* url, int32_t, REFIID iid, void** out);
HRESULT WINAPI LP_CreateObjectItem(IUnknown* host, IKX_PropertySet* url, int32_t, REFIID iid, void** out);
}

namespace {

using SourceControlNS::GitSvnDialog;

// These codes are compared with the command number the caller passes in and are not positions in
// kCommands: kHistory is 7 but stands at index 6 there, and kRefreshStatus is 12 at index 7. The
// constructor therefore searches the table by code.
enum : int {
  kGetLatest = 0,
  kCheckOut = 1,
  kCheckIn = 2,
  kUndoCheckOut = 3,
  kAdd = 4,
  kRemove = 5,
  kHistory = 7,
  kRefreshStatus = 12,
};
// Bits of one status word, combined freely: 0x21 is kControlled with kOutOfDate, 0x1001 is
// kControlled with kOutByUser. Decide reads them to choose which candidates are listed and
// checked, and ToggleAll and DrawLine read kOutByUser again from the stored status.
enum : int32_t {
  kControlled = 0x1,
  kCheckedOut = 0x2,
  kOutOther = 0x4,
  kOutExclusive = 0x8,
  kOutOfDate = 0x20,
  kDeleted = 0x40,
  kLocked = 0x80,
  kOutByUser = 0x1000,
  kPinned = 0x400,
};
enum { kList = 10165, kCommentLabel = 10182, kComment = 10168, kSelectAll = 10166, kAdvanced = 10167 };

// One row ties a command to its caption, to the capability bit that decides whether the comment
// box is shown, and to the slot that decides whether the advanced button is enabled. A command
// without a row still runs, with an empty title, no comment box and the advanced button disabled.
struct Command {
  int code;
  UINT caption;
  long capability;       // the provider's comment capability, 0 for none
  int optionSlot;        // the slot of the provider's advanced-options flags, -1 for none
  const wchar_t* label;  // in the log
};
const Command kCommands[] = {
    {kGetLatest, 30556, 0, 6, L" GLV "},
    {kCheckOut, 30552, 0x800, 3, L" CHECKOUT "},
    {kCheckIn, 30551, 0x1000, 2, L" CHECKIN "},
    {kUndoCheckOut, 30553, 0, 4, L" UNCHECKOUT "},
    {kAdd, 30554, 0x2000, 0, L" ADD "},
    {kRemove, 30555, 0x4000, 1, L" REMOVE "},
    {kHistory, 30586, 0, 5, L""},
    {kRefreshStatus, 30668, 0, -1, L" REFRESH STATUS "},
};

// Lowers one wchar_t at a time with towlower. AddItem builds its duplicate keys with it, so two
// spellings that differ in case count as one line.
std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// The part after the last "." of the file name, without it; empty when there is none.
std::wstring ExtensionOf(const std::wstring& path) {
  // A dot in a folder name must not count as the start of an extension. In "C:\a.b\file" the last
  // dot is at 4 and the last backslash at 6, so the result is empty.
  const size_t slash = path.find_last_of(L"\\/");
  const size_t dot = path.find_last_of(L'.');
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

// A library entry's compiled type and the extension its exported source takes.
struct ObjectKind {
  const wchar_t* type;
  const wchar_t* source;
};
// The table is read in both directions: SourceExtensionOf turns "win" into "srw", and TypeOfSource
// turns "srw" back into "win". A type missing here gives an empty string, and FromEntry drops a
// library entry that has no source extension.
const ObjectKind kObjectKinds[] = {{L"apl", L"sra"}, {L"gvo", L"srd"}, {L"fun", L"srf"}, {L"jjj", L"srj"},
                                   {L"men", L"srm"}, {L"pip", L"srp"}, {L"qry", L"srq"}, {L"str", L"srs"},
                                   {L"udo", L"sru"}, {L"win", L"srw"}, {L"xxy", L"srx"}};

// Compares without regard to case, so "WIN" and "win" both give "srw"; an unknown type gives an
// empty string, which callers test for.
std::wstring SourceExtensionOf(const std::wstring& type) {
  for (const ObjectKind& kind : kObjectKinds)
    if (!_wcsicmp(type.c_str(), kind.type)) return kind.source;
  return {};
}

// The inverse lookup, needed for map entries, which carry source file names while object items are
// made from the compiled type.
std::wstring TypeOfSource(const std::wstring& source) {
  for (const ObjectKind& kind : kObjectKinds)
    if (!_wcsicmp(source.c_str(), kind.source)) return kind.type;
  return {};
}

// What a selected item stands for: its kind, its path (a library entry's library) and a
// library entry's name with its type.
enum class Kind { Workspace, Target, Library, Object, File };
// For a library object, path is the library file and object is the entry with its type, such as
// "main.kxl" and "w_main.win". For a plain file object stays empty.
struct Selected {
  Kind kind = Kind::File;
  std::wstring path, object;
};

// A browser item of a workspace, target or library by its "Type" (such items answer the
// library painter's item interface too, as the file they stand on, but they list what they
// hold); else the library painter's item interface; else the browser item's "path" and
// "object"; false for an item that gives neither.
bool Classify(IUnknown* member, Selected& selected) {
  // The container test has to come before the QueryInterface below, because a container that
  // answered the painter's interface would be taken as a single file and its contents would not be
  // listed.
  const std::wstring type = UB_PropertyText(member, L"Type");
  const bool container = !_wcsicmp(type.c_str(), L"workspaces") || !_wcsicmp(type.c_str(), L"Targets") ||
                         !_wcsicmp(type.c_str(), L"Library");
  IKX_LibraryPainterItem* item = nullptr;
  if (!container && SUCCEEDED(member->QueryInterface(IID_IKX_LibraryPainterItem, reinterpret_cast<void**>(&item))) &&
      item) {
    int entry = 0;
    item->IsLibraryEntry(&entry);
    IKcString* text = nullptr;
    item->GetItemPath(&text);
    selected.path = UB_Text(text);
    if (text) text->Release();
    text = nullptr;
    // The entry name is asked for only when the item says it is a library entry; entry starts at
    // 0, so an item that leaves it untouched is treated as a file.
    if (entry) {
      item->GetEntryName(&text);
      selected.object = UB_Text(text);
      if (text) text->Release();
    }
    item->Release();
    selected.kind = entry ? Kind::Object : Kind::File;
    return !selected.path.empty();
  }
  selected.path = UB_UrlText(member, L"path");
  selected.object = UB_UrlText(member, L"object");
  if (!_wcsicmp(type.c_str(), L"workspaces")) selected.kind = Kind::Workspace;
  else if (!_wcsicmp(type.c_str(), L"Targets")) selected.kind = Kind::Target;
  else if (!_wcsicmp(type.c_str(), L"Library")) selected.kind = Kind::Library;
  else if (!selected.object.empty()) selected.kind = Kind::Object;
  else selected.kind = Kind::File;
  // A workspace may pass without a path because ExpandSelection handles it through FromWorkspace,
  // which reads the targets from the workspace model and does not use the selected path.
  return selected.kind == Kind::Workspace || !selected.path.empty();
}

// What a list line stands for. The item carries one reference, taken in AddItem and given up in
// OnDestroy or the destructor. The status is the one found when the line was added, and 0 when it
// was listed without a successful query.
struct Line {
  IUnknown* item;
  int32_t status;
};

// Where the dialog stood when it was last moved or sized in this process.
RECT g_lastRect = {};
// Keeps the zeroed rectangle from being applied as a position the first time; until Remember has
// stored one, the dialog is centred.
bool g_haveLastRect = false;

// Lives for one command. The constructor collects engine settings, OnInitDialog fills the list
// through ExpandSelection, and OnOk copies the outcome into result_, comment_ and advanced_, which
// the caller reads after DoModal. The selected items fan out by kind into the From methods, which
// end in ItemFilter for files or EntryFilter for library objects; both ask Query for the status,
// let Decide judge it, and add the line through AddItem. AddItem is the one place that writes
// keys_ and lines_ during the scan, so duplicates reached by different routes meet there.
class CKX_SourceOptionsDlg final : public GitSvnDialog {
 public:
  CKX_SourceOptionsDlg(SyIdeContext* context, IKX_SourceControl* engine, IKcObjectList* selection, int command)
      : GitSvnDialog(context, 8164), engine_(engine), selection_(selection), command_(command) {
    if (selection_) selection_->AddRef();
    // The checked items go into a list of the dialog's own, so the caller's list is untouched
    // until OK has been answered.
    KcObjectListCreate(&result_);
    for (const Command& known : kCommands)
      if (known.code == command_) known_ = &known;
    if (engine_) {
      // The dialog takes its own reference on the engine and gives it back in the destructor. If
      // the engine lacks one of the interfaces asked for below, the matching members keep their
      // defaults and the dialog still opens.
      engine_->AddRef();
      engine_->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&operations_));
      IKX_SourceControlProperties* settings = nullptr;
      if (SUCCEEDED(engine_->QueryInterface(IID_IKX_SourceControlProperties, reinterpret_cast<void**>(&settings)))) {
        settings->GetCheckinComments(&checkinComments_);
        settings->GetLogLevel(&logLevel_);
        settings->GetMapRefreshRate(&freshMinutes_);
        IKcString* provider = nullptr;
        if (SUCCEEDED(settings->GetProvider(&provider)) && provider) {
          perforce_ = UB_Text(provider) == L"Perforce SCM";
          provider->Release();
        }
        settings->Release();
      }
      int flag = 0;
      if (SUCCEEDED(engine_->IsMultiCheckout(&flag))) multiCheckout_ = flag != 0;
      flag = 0;
      if (SUCCEEDED(engine_->IsCaseSensitive(&flag))) caseSensitive_ = flag != 0;
      CKX_SccConnection* connection = nullptr;
      // The connection is kept only when it has a session. It is stored without a reference of its
      // own, so it must not be used once engine_ has been released.
      if (SUCCEEDED(engine_->GetConnection(&connection)) && connection && connection->session) connection_ = connection;
    }
  }
  ~CKX_SourceOptionsDlg() override {
    // Covers the case where OnDestroy has not run. After OnDestroy the map is empty, so no item is
    // released twice.
    for (auto& [text, line] : lines_)
      if (line.item) line.item->Release();
    if (selection_) selection_->Release();
    if (result_) result_->Release();
    if (operations_) operations_->Release();
    if (engine_) engine_->Release();
  }

  IKcObjectList* result() const { return result_; }
  const std::wstring& comment() const { return comment_; }
  bool hasComment() const { return hasComment_; }
  uint32_t advanced() const { return advanced_; }

  BOOL OnInitDialog() override {
    SyStatusText(owner_, kxscc::Module(), 30577, 0);
    // Where the last dialog was left, before this one's own sizing moves anything.
    const bool remembered = g_haveLastRect;
    const RECT last = g_lastRect;
    const HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    list_ = Item(kList);
    SetWindowTextW(window_, known_ ? kxscc::LoadText(known_->caption).c_str() : L"");
    const long capabilities = kxscc::ProviderCapabilities(connection_);
    // The comment box needs both a command that can carry a comment and a provider that reports
    // the matching bit. For check in, 0x1000 must be set in the capabilities; get latest has 0 in
    // the table, so its box stays hidden whatever the provider reports.
    commentShown_ = known_ && known_->capability && (capabilities & known_->capability);
    // Must follow the assignment of list_, since the lines are sent straight to that window, and
    // must precede the button text below, since one unchecked line sets selectAll_ to 0 and
    // changes the caption.
    ExpandSelection();
    SetDlgItemTextW(window_, kSelectAll, kxscc::LoadText(selectAll_ ? 30612 : 30611).c_str());
    const bool options = known_ && kxscc::ProviderOffersOptions(connection_, known_->optionSlot);
    EnableWindow(Item(kAdvanced), options ? TRUE : FALSE);
    if (!commentShown_) {
      // Without a comment the dialog is cut off just above the label. With the dialog's top at 100
      // and the label's top at 400, the new height is 400 - 2 - 100 = 298; the width is kept.
      RECT label = {}, dialog = {};
      GetWindowRect(Item(kCommentLabel), &label);
      GetWindowRect(window_, &dialog);
      ShowWindow(Item(kComment), SW_HIDE);
      ShowWindow(Item(kCommentLabel), SW_HIDE);
      SetWindowPos(window_, nullptr, 0, 0, dialog.right - dialog.left, label.top - 2 - dialog.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (checkinComments_ && command_ == kCheckIn) {
      // Check in with required comments starts with OK disabled; the EN_CHANGE case in OnCommand
      // enables it once the box holds text and disables it again when the box is emptied.
      EnableWindow(Item(IDOK), FALSE);
    }
    if (remembered)
      SetWindowPos(window_, nullptr, last.left, last.top, last.right - last.left, last.bottom - last.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    else Centre();
    Layout();
    // Set last, so that the size and move messages caused by the set-up above do not reach
    // Remember and replace the user's own placement.
    placed_ = true;
    SyStatusText(owner_, nullptr, 150, 0);
    SetCursor(before ? before : LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
  }

  INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_DRAWITEM:
        // For WM_DRAWITEM, wparam is the control's identifier. Other owner-drawn controls fall
        // through to the base class; the list's message goes to DrawLine, which may alter it
        // before passing it on.
        if (wparam != kList) break;
        return DrawLine(reinterpret_cast<DRAWITEMSTRUCT*>(lparam), wparam);
      case WM_SIZE:
        if (placed_) Remember();
        // list_ is null until OnInitDialog has run, and a WM_SIZE may arrive earlier; Layout would
        // then measure a window that does not exist.
        if (list_) Layout();
        break;
      case WM_MOVE:
        // A move is recorded only while the window is visible, so positions it is given while
        // hidden do not count as the user's choice.
        if (placed_ && IsWindowVisible(window_)) Remember();
        break;
      default:
        break;
    }
    return GitSvnDialog::DialogProc(message, wparam, lparam);
  }

  int OnCommand(int code, int id, HWND) override {
    switch (id) {
      case IDOK:
        OnOk();
        return 1;
      case IDCANCEL:
        EndDialog(window_, 0);
        return 1;
      case kSelectAll:
        ToggleAll();
        return 1;
      case kAdvanced:
        Advanced();
        return 1;
      case kComment:
        // Any change of the text re-evaluates the OK button, but only for a check in with required
        // comments; for other commands OK stays as it was.
        if (code == EN_CHANGE && checkinComments_ && command_ == kCheckIn)
          EnableWindow(Item(IDOK), GetWindowTextLengthW(Item(kComment)) > 0);
        return 1;
      default:
        return 0;
    }
  }

  void OnDestroy() override {
    // Gives up the item references as the window goes, then empties the map so that the destructor
    // finds nothing left to release. From here on LineAt finds no line.
    for (auto& [text, line] : lines_)
      if (line.item) line.item->Release();
    lines_.clear();
  }

 private:
  void Log(const std::wstring& text, int level) const { kxscc::EngineLog(engine_, text.c_str(), level, 3); }
  const wchar_t* Label() const { return known_ ? known_->label : L""; }

  // A browser item of the kind over a new URL bag ("path", and "object" when given).
  IUnknown* MakeItem(Kind kind, const std::wstring& path, const std::wstring& object = std::wstring()) const {
    IUnknown* host = owner_ ? owner_->services : nullptr;
    IKX_PropertySet* bag = nullptr;
    if (!host || FAILED(KcPropertyBagCreate(&bag)) || !bag) return nullptr;
    auto set = [bag](const wchar_t* key, const std::wstring& value) {
      // An empty value is left out of the bag, so an item made without an object has no "object"
      // property instead of an empty one.
      if (value.empty()) return;
      IKcString* name = nullptr;
      IKcString* text = nullptr;
      if (SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(KcStringCreate(value.c_str(), &text)))
        bag->SetPropertyAsString(name, text);
      if (text) text->Release();
      if (name) name->Release();
    };
    set(L"path", path);
    set(L"object", object);
    using Creator = HRESULT(WINAPI*)(IUnknown*, IKX_PropertySet*, int32_t, REFIID, void**);
    const Creator creator = kind == Kind::Workspace ? &FP_CreateWorkspaceItem
                            : kind == Kind::Target  ? &FP_CreateTargetItem
                            : kind == Kind::Library ? &PL_CreateLibraryItem
                            : kind == Kind::Object  ? &LP_CreateObjectItem
                                                    : &FP_CreateFileItem;
    IUnknown* item = nullptr;
    if (FAILED(creator(host, bag, 0, IID_IUnknown, reinterpret_cast<void**>(&item)))) item = nullptr;
    bag->Release();
    return item;
  }

  // A file of a folder or a map as a browser item by its extension.
  IUnknown* FileItem(const std::wstring& path) const {
    // Lowered first because the comparisons below are exact: "APP.KXL" must still give a library
    // item. An unknown or missing extension gives a plain file item.
    const std::wstring extension = Lower(ExtensionOf(path));
    const Kind kind = extension == L"kxw"   ? Kind::Workspace
                      : extension == L"kxt" ? Kind::Target
                      : extension == L"kxl" ? Kind::Library
                                            : Kind::File;
    return MakeItem(kind, path);
  }

  // Each selected item by its kind, in the selection's order.
  void ExpandSelection() {
    IKcEnumUnknown* members = nullptr;
    if (!selection_ || FAILED(selection_->GetEnumerator(&members)) || !members) return;
    IUnknown* member = nullptr;
    ULONG fetched = 0;
    // Next hands over a reference for each member, which is released at the foot of the loop.
    // Whatever AddItem keeps has its own reference, so the release does not affect listed items.
    while (members->Next(1, &member, &fetched) == S_OK && fetched == 1) {
      Selected selected;
      if (Classify(member, selected)) {
        switch (selected.kind) {
          case Kind::Workspace:
            FromWorkspace();
            break;
          case Kind::Target:
            FromTarget(member, selected.path);
            break;
          case Kind::Library:
            FromLibrary(selected.path);
            break;
          case Kind::Object: {
            // Turns the compiled name into its source name. With path "main.kxl" and object
            // "w_main.win", base is "w_main", mapped is "srw", entry becomes "w_main.srw" and the
            // line reads "main.kxl(w_main.srw)". An object without a dot keeps its bare name.
            const size_t dot = selected.object.find_last_of(L'.');
            const std::wstring base = dot == std::wstring::npos ? selected.object : selected.object.substr(0, dot);
            // A compiled type gives its source extension; any other is kept.
            const std::wstring extension = dot == std::wstring::npos ? std::wstring() : selected.object.substr(dot + 1);
            const std::wstring mapped = SourceExtensionOf(extension);
            const std::wstring source = mapped.empty() ? extension : mapped;
            const std::wstring entry = source.empty() ? base : base + L"." + source;
            EntryFilter(selected.path + L"(" + entry + L")", selected.path, entry, member);
            break;
          }
          case Kind::File:
            ItemFilter(selected.path, member);
            break;
        }
      }
      member->Release();
    }
    members->Release();
  }

  // Every target of the workspace model.
  void FromWorkspace() {
    ISyServiceProvider* services = SyGetWorkspace();
    ISyWorkspace* workspace = nullptr;
    ISyTargetEnum* targets = nullptr;
    if (services && SUCCEEDED(services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) &&
        workspace && SUCCEEDED(workspace->EnumTargets(&targets)) && targets) {
      // The release sits in the loop's step so that continue also passes through it; a target
      // whose path cannot be read is skipped without losing its reference.
      for (ISyTarget* target = nullptr; targets->Next(1, &target, nullptr) == S_OK && target; target->Release()) {
        IKcString* path = nullptr;
        if (FAILED(target->GetPath(&path)) || !path) continue;
        const std::wstring file = UB_Text(path);
        path->Release();
        // The model's target is not a browser item, so a new one is made from its path. It is
        // released after FromTarget because listed lines hold references of their own.
        if (IUnknown* item = file.empty() ? nullptr : MakeItem(Kind::Target, file)) {
          FromTarget(item, file);
          item->Release();
        }
      }
    }
    if (targets) targets->Release();
    if (workspace) workspace->Release();
    if (services) services->Release();
  }

  void FromTarget(IUnknown* item, const std::wstring& path) {
    if (logLevel_ >= 2) Log(std::wstring(L"\r\nSrcOptDlg ") + Label() + L"- BldObjListFromTarget: " + path, 2);
    const DWORD start = GetTickCount();
    // The target file itself is offered first, then what it holds. A target that names libraries
    // is expanded through them; one that names none is taken as a folder of files.
    ItemFilter(path, item);
    const std::vector<std::wstring> libraries = kxscc::TargetLibraries(path);
    if (!libraries.empty()) {
      FromTargetLibraries(libraries);
    } else {
      FromFolder(path.substr(0, path.find_last_of(L"\\/")));
      // The map can name files that are not on the disk, which the folder walk cannot find. Files
      // found by both routes are listed once, since AddItem rejects a key it has seen. Add skips
      // the map and works from the folder alone.
      if (command_ != kAdd) FromMap(path, 0);
    }
    if (logLevel_ > 1) {
      wchar_t text[96] = {};
      swprintf(text, 96, L"%lu Objects in Target. %ld milliseconds.\r\n",
               static_cast<unsigned long>(SendMessageW(list_, LB_GETCOUNT, 0, 0)),
               static_cast<long>(GetTickCount() - start));
      Log(text, 2);
    }
  }

  // The maps of the target's libraries fetched when their cached status says they
  // changed (except for the commands that synchronise by batch), then each library.
  void FromTargetLibraries(const std::vector<std::wstring>& libraries) {
    // This runs before the libraries are listed because FromLibrary may read the same maps: for
    // get latest the entries should come from a map that has just been fetched.
    if (engine_ && command_ != kCheckOut && command_ != kCheckIn && command_ != kUndoCheckOut) {
      std::vector<std::wstring> maps;
      for (const std::wstring& library : libraries) {
        // Guards the subtraction below: size() is unsigned, so a name shorter than four characters
        // would wrap to a huge count. "main.kxl" has 8 characters, keeps the first 4 and becomes
        // "main.kxg".
        if (library.size() < 4) continue;
        const std::wstring map = library.substr(0, library.size() - 4) + L".kxg";
        int32_t status = 0;
        wchar_t version[260] = {};
        // Anything but S_OK means there is no status to go by within freshMinutes_, and that map
        // is left alone; the other libraries are still examined.
        if (engine_->GetStatusIfFresh(map.c_str(), &status, version, freshMinutes_) != S_OK) continue;
        if (status & (0x4000 | kOutOfDate)) maps.push_back(map);
      }
      if (!maps.empty() && operations_) {
        std::vector<const wchar_t*> names;
        for (const std::wstring& map : maps) names.push_back(map.c_str());
        // The maps go to the provider in one call. The pointers in names refer to the strings in
        // maps, so maps must not change until the call has returned. A failure is logged and the
        // libraries are listed all the same.
        if (operations_->GetLatest(static_cast<int>(names.size()), names.data(), nullptr) != S_OK) {
          Log(L"Error detected while getting KXG files.", 1);
        } else {
          for (const std::wstring& map : maps) {
            const bool exists = GetFileAttributesW(map.c_str()) != INVALID_FILE_ATTRIBUTES;
            // Records for each fetched map whether it is now on the disk, 1 for present and 0 for
            // absent, instead of assuming that the fetch produced a file.
            engine_->SetRefreshStatus(map.c_str(), exists ? 1 : 0, nullptr);
            if (logLevel_ > 2) Log(L"Batch Synch: " + map, 3);
          }
        }
      }
    }
    for (const std::wstring& library : libraries) FromLibrary(library);
  }

  // Callback for the library enumeration. The name is copied into the caller's vector, so the
  // names remain usable after FromLibrary has closed the library and destroyed the pool.
  static int CollectEntry(KcLibEntryRecord* record, void* names) {
    if (record && record->name) static_cast<std::vector<std::wstring>*>(names)->push_back(record->name);
    return 0;
  }

  // The library's entries of a known type as object items; for get latest and refresh
  // status also the entries of its map.
  void FromLibrary(const std::wstring& path) {
    const std::wstring extension = ExtensionOf(path);
    // A path without an extension and a "kxd" file are passed over before any attempt to open them
    // as a library.
    if (extension.empty() || !_wcsicmp(extension.c_str(), L"kxd")) return;
    std::vector<std::wstring> names;
    KCPOOL pool = KcPoolCreate(0);
    KCLIB library = pool ? KcLibOpen(pool, path.c_str(), KC_LIB_READ, 0) : nullptr;
    if (library) {
      KcLibEnumEntriesMatching(library, L"^.*$", &CollectEntry, &names);
      KcLibClose(library);
    }
    if (pool) KcPoolDestroy(pool);
    // A library that cannot be opened adds no lines and its map is not read either; an opened one
    // that is empty goes on to the map step.
    if (!library) return;
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });
    if (logLevel_ > 2)
      Log(std::wstring(L"\r\nSrcOptDlg ") + Label() + L"- BldObjListFromLibrary: " + path + L"  Entries=" +
              std::to_wstring(names.size()),
          3);
    for (const std::wstring& name : names) {
      const size_t dot = name.find_last_of(L'.');
      // A name needs a dot with something after it, because the type is read from there; "w_main"
      // and "w_main." are both skipped.
      if (dot == std::wstring::npos || dot + 1 >= name.size()) continue;
      const std::wstring type = name.substr(dot + 1);
      // Entries whose type begins with "sr" are skipped here. Object lines come from the compiled
      // types, with the source extension derived from the table.
      if (!_wcsnicmp(type.c_str(), L"sr", 2)) continue;
      FromEntry(name.substr(0, dot), path, type, SourceExtensionOf(type));
    }
    // The map adds entries that the library file does not hold. It is read after the library's own
    // entries, so for an object found in both the line made from the library stays and the later
    // one is rejected as a duplicate.
    if (engine_ && (command_ == kGetLatest || command_ == kRefreshStatus)) FromMap(path, 0x10);
    else if (logLevel_ >= 3) Log(path + L" no longer uses KXG file to build SrcOpt dialog.", 3);
  }

  // A library entry's object item through the entry filter.
  void FromEntry(const std::wstring& name, const std::wstring& library, const std::wstring& type,
                 const std::wstring& source) {
    // Without a known source extension there is no name to ask the provider about, so the entry is
    // logged at the highest level and dropped.
    IUnknown* item = source.empty() ? nullptr : MakeItem(Kind::Object, library, name + L"." + type);
    if (!item) {
      if (logLevel_ > 3) Log(L"CreateKXLObject Filter: " + name + L"  ObjType=" + type, 3);
      return;
    }
    const std::wstring shown = library + L"(" + name + L"." + source + L")";
    const std::wstring key = Lower(shown);
    // Only writes a log line; the duplicate still runs through EntryFilter and is rejected in
    // AddItem by the same lower-case key.
    if (mapEntries_ && keys_.count(key) && logLevel_ > 3)
      Log(L"CreateKXLObject Filter: " + key + L"  ItemFromMap Duplicate", 3);
    // For a provider that ignores case, both the line and the entry name are lowered; a
    // case-sensitive one gets the spelling of the library or the map, since a lowered name could
    // miss the file.
    const std::wstring entry = caseSensitive_ ? name + L"." + source : Lower(name + L"." + source);
    EntryFilter(caseSensitive_ ? shown : key, library, entry, item);
    item->Release();
  }

  // The entries of the file's source-control map (0x10: a library's map), with the
  // map-entry rules.
  void FromMap(const std::wstring& file, uint32_t flags) {
    IKcString* name = nullptr;
    IKX_SourceControlMap* map = nullptr;
    IKcEnumUnknown* entries = nullptr;
    // The steps are chained so that read is true only when the map exists and has been opened. The
    // same flag decides about CloseMap below, while the release depends only on the pointer.
    const bool read = engine_ && SUCCEEDED(KcStringCreate(file.c_str(), &name)) &&
                      SUCCEEDED(engine_->GetSourceControlMap(nullptr, name, flags, &map)) && map &&
                      map->OpenMap(nullptr, 0) >= 0;
    if (name) name->Release();
    if (read && SUCCEEDED(map->ListEntries(&entries)) && entries) {
      // Raised only while the map's entries are handled. Decide reads it to list entries of status
      // 0 for get latest and to check library entries that are not out of date, so it must be
      // lowered before anything else is filtered.
      mapEntries_ = true;
      IUnknown* member = nullptr;
      ULONG fetched = 0;
      while (entries->Next(1, &member, &fetched) == S_OK && fetched == 1) {
        FromMapEntry(member);
        member->Release();
      }
      mapEntries_ = false;
      entries->Release();
    }
    if (read) map->CloseMap(0);
    if (map) map->Release();
  }

  void FromMapEntry(IUnknown* member) {
    // Entries that answer this interface are library objects and go through FromEntry. The others
    // are plain files and are handled by full path in the second half.
    IKX_SourceControlMapKXEntry* object = nullptr;
    if (SUCCEEDED(member->QueryInterface(IID_IKX_SourceControlMapKXEntry, reinterpret_cast<void**>(&object))) &&
        object) {
      IKcString* file = nullptr;
      IKcString* library = nullptr;
      object->GetEntryFileName(&file);
      object->GetEntryLibraryFullPath(&library);
      const std::wstring source = UB_Text(file), libraryPath = UB_Text(library);
      if (file) file->Release();
      if (library) library->Release();
      object->Release();
      const std::wstring extension = ExtensionOf(source);
      // Takes off the extension and its dot: "w_main.srw" has 10 characters, less 3 and 1, which
      // leaves "w_main". Without an extension nothing is taken off.
      const std::wstring base = source.substr(0, source.size() - extension.size() - (extension.empty() ? 0 : 1));
      if (!libraryPath.empty()) FromEntry(base, libraryPath, TypeOfSource(extension), extension);
      return;
    }
    IKX_SourceControlMapEntry* entry = nullptr;
    if (FAILED(member->QueryInterface(IID_IKX_SourceControlMapEntry, reinterpret_cast<void**>(&entry))) || !entry)
      return;
    IKcString* full = nullptr;
    entry->GetEntryFullPath(&full);
    const std::wstring path = UB_Text(full);
    if (full) full->Release();
    entry->Release();
    if (IUnknown* item = path.empty() ? nullptr : FileItem(path)) {
      ItemFilter(path, item);
      item->Release();
    }
  }

  // The folder's files (but "vssver.scc") by name, then its sub-folders.
  void FromFolder(const std::wstring& folder) {
    // Adds the separator only when it is missing, so the paths built here do not get a doubled
    // backslash, which would give the same file a second key. An empty folder stays empty and
    // means the current directory.
    const std::wstring prefix = folder.empty() || folder.back() == L'\\' ? folder : folder + L"\\";
    std::vector<std::wstring> files, folders;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((prefix + L"*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring name = found.cFileName;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A linked folder may lead back up the tree: it is not followed.
        if (name[0] != L'.' && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
          folders.push_back(prefix + name);
      } else if (_wcsicmp(name.c_str(), L"vssver.scc")) {
        files.push_back(prefix + name);
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    auto byName = [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; };
    // The directory search promises no order, so files and folders are sorted by name without
    // regard to case. Recursion starts only after the search handle is closed, so handles do not
    // pile up with depth.
    std::sort(files.begin(), files.end(), byName);
    std::sort(folders.begin(), folders.end(), byName);
    for (const std::wstring& file : files) {
      IUnknown* item = FileItem(file);
      if (!item) return;
      ItemFilter(file, item);
      item->Release();
    }
    for (const std::wstring& sub : folders) FromFolder(sub);
  }

  // Whether the command lists a candidate of this status, and checked; `entry` for the
  // entry filter's get-latest rule.
  bool Decide(int32_t status, bool entry, bool& checked) const {
    // Tested before the bits, because -1 has every bit set and would otherwise pass for deleted,
    // checked out and the rest at once.
    if (status == -1) return false;
    // Status 0 and deleted are treated alike: add offers them, checked. Get latest offers them
    // only for an entry read from a map under the named provider, and other commands leave them
    // out.
    if (status == 0 || (status & kDeleted)) {
      checked = true;
      if (command_ == kAdd) return true;
      return command_ == kGetLatest && perforce_ && mapEntries_;
    }
    checked = true;
    switch (command_) {
      case kGetLatest:
        // An item checked out by this user is listed but unchecked, since getting it could
        // overwrite work. With status 0x1 a library's own entry is unchecked and the same entry
        // from a map is checked; with 0x21 both are checked. Plain files need kOutOfDate even when
        // they come from a map.
        checked = entry ? !(status & kOutByUser) && (mapEntries_ || (status & kOutOfDate))
                        : (status & kOutOfDate) && !(status & kOutByUser);
        return true;
      case kCheckOut:
        checked = !(status & kLocked);
        // Items out by this user or held exclusively are left out. Status 0x5, controlled and out
        // elsewhere, is listed only when the provider allows several check-outs. A locked item may
        // still appear, but unchecked.
        if (status & (kOutByUser | kOutExclusive)) return false;
        return multiCheckout_ || !(status & (kCheckedOut | kOutOther));
      case kCheckIn:
      case kUndoCheckOut:
        // Both commands need something that is checked out: 0x3 or 0x1001 is listed, 0x1 is not.
        return (status & (kCheckedOut | kOutByUser)) != 0;
      case kAdd:
        return false;
      case kRemove:
        // Removal is offered for controlled items with none of the four blocking bits: 0x1 passes,
        // while 0x401 is pinned and does not.
        return (status & kControlled) && !(status & (kOutByUser | kPinned | kLocked | kOutOther));
      default:
        return true;
    }
  }

  // Asks the provider about a single name by wrapping each argument in an array of one. The status
  // may be used only when this returns true; without the operations interface it returns false.
  // Library and entry are null for plain files.
  bool Query(const std::wstring& name, const wchar_t* library, const wchar_t* entry, int32_t& status) {
    if (!operations_) return false;
    const wchar_t* names[] = {name.c_str()};
    const wchar_t* libraries[] = {library};
    const wchar_t* entries[] = {entry};
    status = 0;
    return operations_->StatusAndDiff(1, names, libraries, entries, 0x4, 0x1, &status, nullptr) == S_OK;
  }

  void ItemFilter(const std::wstring& name, IUnknown* item) {
    // Refresh status lists every candidate checked without asking for its status first, as finding
    // the status is the command's own work. The stored 0 means it was not queried.
    if (command_ == kRefreshStatus) return AddItem(name, item, true, 0);
    int32_t status = 0;
    // A file whose status cannot be read is still listed, unchecked, so the user can choose it.
    // EntryFilter differs here and drops the entry.
    if (!Query(name, nullptr, nullptr, status)) return AddItem(name, item, false, 0);
    bool checked = false;
    if (Decide(status, false, checked)) AddItem(name, item, checked, status);
  }

  void EntryFilter(const std::wstring& shown, const std::wstring& library, const std::wstring& entry, IUnknown* item) {
    if (command_ == kRefreshStatus) return AddItem(shown, item, true, 0);
    int32_t status = 0;
    // The entry's file is its source beside the library (the library's folder, a backslash
    // and the source name), the file the commands hand to the provider.
    const size_t slash = library.find_last_of(L"\\/");
    // For library "C:\app\main.kxl" and entry "w_main.srw" the file asked about is
    // "C:\app\w_main.srw", while the line in the list keeps the library form passed in shown.
    const std::wstring file = (slash == std::wstring::npos ? std::wstring() : library.substr(0, slash + 1)) + entry;
    if (!Query(file, library.c_str(), entry.c_str(), status)) return;
    bool checked = false;
    if (Decide(status, true, checked)) AddItem(shown, item, checked, status);
  }

  void AddItem(const std::wstring& text, IUnknown* item, bool checked, int32_t status) {
    const std::wstring key = Lower(text);
    // The insert both tests and records the key, so the first arrival wins, along with its item
    // and check mark. A null item stops before the insert and does not reserve the key, so a later
    // candidate of that name can still be added.
    if (!item || !keys_.insert(key).second) {
      if (logLevel_ > 3) Log(L"AddItem Duplicate: " + key, 3);
      return;
    }
    // The lowered key is the text shown by default. For a case-sensitive provider the engine is
    // asked for the real spelling, and the key remains the fallback if that fails.
    std::wstring shown = key;
    if (caseSensitive_ && engine_) {
      wchar_t real[MAX_PATH * 2] = {};
      if (SUCCEEDED(engine_->GetCaseSensitiveFileName(text.c_str(), real))) shown = real;
    }
    const LRESULT index = SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    // A negative index is the list box's error. Leaving before AddRef keeps the references in step
    // with the lines that exist.
    if (index < 0) return;
    item->AddRef();
    // The check list keeps its marks in the lines' data: the line's text finds its item.
    lines_[shown] = {item, status};
    SendMessageW(list_, KC_CHECKLIST_SETCHECK, static_cast<WPARAM>(index), checked ? 1 : 0);
    if (logLevel_ > 3) Log(L"AddItem: " + key, 3);
    // One unchecked line is enough to make the button offer selecting everything; it stays at 1
    // only if no line was added unchecked.
    if (!checked) selectAll_ = 0;
  }

  // Finds the item by the line's text and not by its position, so the order of the list box does
  // not matter. The text must equal the key stored by AddItem exactly; null means a bad index or
  // an unknown text, and callers test for it.
  const Line* LineAt(int index) const {
    const LRESULT length = SendMessageW(list_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return nullptr;
    // LB_GETTEXTLEN leaves out the terminating null but LB_GETTEXT writes it, hence one character
    // more. It is trimmed afterwards, as the extra null would make the map lookup fail.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    const auto found = lines_.find(text);
    return found == lines_.end() ? nullptr : &found->second;
  }

  // No is the default button, so pressing Enter at once does not agree to an overwrite.
  bool AskOverwrite() {
    return MessageBoxW(window_, kxscc::LoadText(30674).c_str(), kxscc::LoadText(30556).c_str(),
                       MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
  }

  // Sets every line to the opposite of selectAll_. When selecting for get latest, lines checked
  // out by this user take the answer to the overwrite question instead: it is asked at the first
  // such line, and the answer in overwrite_ serves the remaining ones and later presses.
  void ToggleAll() {
    const int value = selectAll_ ? 0 : 1;
    const int count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      int check = value;
      const Line* line = LineAt(i);
      if (value && command_ == kGetLatest && line && (line->status & kOutByUser)) {
        if (askOnce_) {
          askOnce_ = 0;
          overwrite_ = AskOverwrite() ? 1 : 0;
        }
        check = overwrite_;
      }
      SendMessageW(list_, KC_CHECKLIST_SETCHECK, static_cast<WPARAM>(i), check);
    }
    selectAll_ = value;
    SetDlgItemTextW(window_, kSelectAll, kxscc::LoadText(selectAll_ ? 30612 : 30611).c_str());
  }

  // A line of an object checked out by this user, drawn as becoming selected for get
  // latest: the overwrite question (until Select All has asked it), and no selection
  // drawn while the answer is No.
  INT_PTR DrawLine(DRAWITEMSTRUCT* draw, WPARAM wparam) {
    if (draw && command_ == kGetLatest && (draw->itemAction & ODA_SELECT) && (draw->itemState & ODS_SELECTED) &&
        static_cast<int>(draw->itemID) >= 0) {
      const Line* line = LineAt(static_cast<int>(draw->itemID));
      if (line && (line->status & kOutByUser)) {
        if (askOnce_) overwrite_ = AskOverwrite() ? 1 : 0;
        // The bit is cleared in the structure before it is forwarded below, so the check list
        // draws the line as not selected; the list box's own selection is not changed.
        if (!overwrite_) draw->itemState &= ~static_cast<UINT>(ODS_SELECTED);
      }
    }
    return SendMessageW(list_, WM_DRAWITEM, wparam, reinterpret_cast<LPARAM>(draw));
  }

  void Remember() {
    // A minimised window reports a parked position instead of its real one, and reopening there
    // would hide the dialog.
    if (!IsIconic(window_) && GetWindowRect(window_, &g_lastRect)) g_haveLastRect = true;
  }

  // The buttons 25 pixels in from the right edge, the list 20 pixels left of them; the
  // comment and its label at the bottom, 18 pixels above the edge; the list fills the
  // rest in whole lines.
  void Layout() {
    RECT client = {};
    GetClientRect(window_, &client);
    auto rectOf = [&](HWND control) {
      RECT rect = {};
      GetWindowRect(control, &rect);
      // GetWindowRect gives screen coordinates, but SetWindowPos on a child expects the parent's
      // client coordinates; the two points of the rectangle are converted together.
      MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
      return rect;
    };
    int buttonsLeft = client.right;
    const int buttons[] = {IDOK, IDCANCEL, kSelectAll, kAdvanced};
    for (int id : buttons) {
      const HWND button = Item(id);
      const RECT rect = rectOf(button);
      // With a client width of 600 and a button 75 wide, left is 600 - 25 - 75 = 500. The leftmost
      // button sets the limit, so a list starting at 10 becomes 500 - 20 - 10 = 470 wide.
      const int left = client.right - 25 - (rect.right - rect.left);
      SetWindowPos(button, nullptr, left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (left < buttonsLeft) buttonsLeft = left;
    }
    const RECT list = rectOf(list_);
    const int width = buttonsLeft - 20 - list.left;
    int bottom = client.bottom - 18;
    if (commentShown_) {
      const RECT edit = rectOf(Item(kComment)), label = rectOf(Item(kCommentLabel));
      const int editTop = bottom - (edit.bottom - edit.top);
      // Keeps the distance between label and edit box as it was: both rectangles are read before
      // either control is moved. bottom then shrinks to 6 pixels above the label, which is where
      // the list must end.
      const int labelTop = editTop - (edit.top - label.top);
      SetWindowPos(Item(kComment), nullptr, edit.left, editTop, width > 0 ? width : 0, edit.bottom - edit.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      SetWindowPos(Item(kCommentLabel), nullptr, label.left, labelTop, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      bottom = labelTop - 6;
    }
    TEXTMETRICW metrics = {};
    const HDC dc = GetDC(list_);
    // The list's own font has to be selected before measuring, or the metrics would be those of
    // the DC's default font. The old font is put back before the DC is released.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list_, WM_GETFONT, 0, 0)));
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(list_, dc);
    const int line = metrics.tmHeight + 4;
    int height = bottom - list.top;
    // Cuts off the part line at the bottom. With a text height of 16 a line is 20, and 133 pixels
    // become 133 - 13 = 120, six lines. A list no taller than one line is left as it is.
    if (line > 0 && height > line) height -= height % line;
    SetWindowPos(list_, nullptr, 0, 0, width > 0 ? width : 0, height > 0 ? height : 0,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window_, nullptr, TRUE);
  }

  void Advanced() {
    // A command without a table row does nothing here. advanced_ starts at 0 and is what the
    // caller receives after OK.
    if (known_) kxscc::ProviderCommandOptions(connection_, window_, command_, advanced_);
  }

  void OnOk() {
    // Removal asks for confirmation with No as the default; any other answer than Yes returns to
    // the open dialog with nothing collected.
    if (command_ == kRemove && MessageBoxW(window_, kxscc::LoadText(30678).c_str(), kxscc::LoadText(30555).c_str(),
                                           MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING) != IDYES)
      return;
    if (result_) result_->RemoveAll();
    // The comment is taken only from a visible, non-empty box. hasComment_ tells the caller
    // whether there is one, so an empty box gives a null comment and not an empty string.
    if (commentShown_ && GetWindowTextLengthW(Item(kComment)) > 0) {
      comment_ = Text(kComment, static_cast<size_t>(GetWindowTextLengthW(Item(kComment))));
      hasComment_ = true;
    }
    const int count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      const Line* line = LineAt(i);
      // Only lines whose check mark is exactly 1 are handed on, in the order of the list box. This
      // must happen before EndDialog, because the marks live in the list window and the items in
      // lines_, which OnDestroy empties.
      if (line && SendMessageW(list_, KC_CHECKLIST_GETCHECK, static_cast<WPARAM>(i), 0) == 1 && result_)
        result_->Append(line->item);
    }
    EndDialog(window_, 1);
  }

  IKX_SourceControl* engine_;
  IKX_SourceControlOperations* operations_ = nullptr;
  IKcObjectList* selection_;
  IKcObjectList* result_ = nullptr;
  const CKX_SccConnection* connection_ = nullptr;  // the engine's, with a provider session
  int command_;
  const Command* known_ = nullptr;
  HWND list_ = nullptr;
  bool placed_ = false;  // the dialog stands where it opens: moves and sizes are remembered
  int selectAll_ = 1;
  bool commentShown_ = false;
  int checkinComments_ = 0;
  int logLevel_ = 0;
  int freshMinutes_ = 0;
  bool perforce_ = false;
  bool multiCheckout_ = false;
  bool caseSensitive_ = false;
  bool mapEntries_ = false;
  // overwrite_ is the last answer to the overwrite question and askOnce_ says whether Select All
  // has yet to ask it. Both are shared by ToggleAll and DrawLine; once askOnce_ is 0 the stored
  // answer holds for the rest of the dialog.
  int overwrite_ = 1, askOnce_ = 1;
  uint32_t advanced_ = 0;
  std::wstring comment_;
  bool hasComment_ = false;
  // Lower-case texts of the lines accepted so far, whereas lines_ is keyed by the text as
  // displayed. The two differ when the provider is case-sensitive.
  std::set<std::wstring> keys_;
  std::map<std::wstring, Line> lines_;
};

}  // namespace

// The dialog over the selection for the command: 1 for OK with the checked items in
// `result`, 0 for Cancel or without a source-control engine.
extern "C" int KX_ShowSourceOptionsDialog(IUnknown* host, void* painter, IKcObjectList* selection, int command,
                                          IKcObjectList* result, IKcString** comment, uint32_t* advanced) {
  (void)painter;
  // Cleared before any early return, so the caller can test the pointer after every outcome.
  // advanced is written only after OK and otherwise keeps the caller's value.
  if (comment) *comment = nullptr;
  IKX_SourceControl* engine = nullptr;
  if (!host || FAILED(KX_GetSourceControl(host, &engine)) || !engine) return 0;
  // A window class has to be registered before a dialog that contains such a control is created,
  // so this comes ahead of DoModal.
  KcCheckListRegisterClass();
  int answer = 0;
  {
    // The inner block ends the dialog object, and with it the references it holds, before the
    // engine is released below.
    CKX_SourceOptionsDlg dialog(SyGetIdeContext(), engine, selection, command);
    answer = static_cast<int>(dialog.DoModal());
    if (answer == 1) {
      IKcEnumUnknown* members = nullptr;
      if (result && dialog.result() && SUCCEEDED(dialog.result()->GetEnumerator(&members)) && members) {
        IUnknown* member = nullptr;
        ULONG fetched = 0;
        while (members->Next(1, &member, &fetched) == S_OK && fetched == 1) {
          // Items are added to whatever the caller's list already holds; it is not emptied first.
          // The reference from Next is released after the append.
          result->Append(member);
          member->Release();
        }
        members->Release();
      }
      if (comment && dialog.hasComment()) KcStringCreate(dialog.comment().c_str(), comment);
      if (advanced) *advanced = dialog.advanced();
    }
  }
  engine->Release();
  return answer;
}
