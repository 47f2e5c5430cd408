// The source options dialog: before a source-control command runs on the library
// painter's selection, the objects and files it applies to are listed with their statuses,
// the ones the command makes sense for checked, and the checked ones handed back with the
// comment and the provider's advanced options.
#include <windows.h>

#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../gitsvn/gitsvn_dialog.h"
#include "kxcommon/kc_checklist.h"
#include "kxcommon/kc_objlist.h"
#include "sourcecontrol_internal.h"

// Runs a modal dialog that narrows a selection to the items a source-control command should act
// on. The constructor gathers the engine's settings and session, and OnInitDialog expands the
// selection. Except for a status refresh, each candidate's status is queried and Decide chooses
// whether it is listed and checked. AddItem ties each list line to its object through the line's
// text, which the toggle and OK handlers look up again. OK fills the result list and comment, and
// KX_ShowSourceOptionsDialog copies them out while the dialog object still exists.
extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);

namespace {

using SourceControlNS::GitSvnDialog;

// These codes are also passed unchanged to the provider's options call in Advanced, so they cannot
// be renumbered freely.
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
// Bits of one status word, so several can hold at once: 0x1003 is controlled, checked out, and
// checked out by this user.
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

struct Command {
  int code;
  UINT caption;
  long capability;  // the provider's comment capability, 0 for none
  int optionSlot;   // the slot of the provider's advanced-options flags, -1 for none
};
// A slot indexes optionFlags, which has 8 elements, so a new row needs a slot from 0 to 7, or -1.
// A command without a row still gets a dialog, with an empty title, no comment field and the
// advanced button disabled.
const Command kCommands[] = {
    {kGetLatest, 30556, 0, 6},    {kCheckOut, 30552, 0x800, 3},   {kCheckIn, 30551, 0x1000, 2},
    {kUndoCheckOut, 30553, 0, 4}, {kAdd, 30554, 0x2000, 0},       {kRemove, 30555, 0x4000, 1},
    {kHistory, 30586, 0, 5},      {kRefreshStatus, 30668, 0, -1},
};

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// A null object, a failed call and a null text all become an empty string, so callers need no
// checks of their own.
std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  return text && SUCCEEDED(text->GetText(&chars)) && chars ? std::wstring(chars) : std::wstring();
}

struct Line {
  // Holds one reference, taken in AddItem and given back in OnDestroy.
  IUnknown* item;
  int32_t status;
};

class CKX_SourceOptionsDlg final : public GitSvnDialog {
 public:
  CKX_SourceOptionsDlg(SyIdeContext* context, IKX_SourceControl* engine, IKcObjectList* selection, int command)
      : GitSvnDialog(context, 8164), engine_(engine), selection_(selection), command_(command) {
    if (selection_) selection_->AddRef();
    KcObjectListCreate(&result_);
    for (const Command& known : kCommands)
      if (known.code == command_) known_ = &known;
    if (engine_) {
      engine_->AddRef();
      // On failure operations_ stays null and Query then answers false: files are listed unchecked
      // and library entries are left out, except for a status refresh.
      engine_->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&operations_));
      IKX_SourceControlProperties* settings = nullptr;
      if (SUCCEEDED(engine_->QueryInterface(IID_IKX_SourceControlProperties, reinterpret_cast<void**>(&settings)))) {
        settings->GetCheckinComments(&checkinComments_);
        IKcString* provider = nullptr;
        if (SUCCEEDED(settings->GetProvider(&provider)) && provider) {
          perforce_ = TextOf(provider) == L"Perforce SCM";
          provider->Release();
        }
        settings->Release();
      }
      int flag = 0;
      if (SUCCEEDED(engine_->IsMultiCheckout(&flag))) multiCheckout_ = flag != 0;
      CKX_SccConnection* connection = nullptr;
      // The session is borrowed: the dialog neither owns nor frees it and relies on the engine to
      // keep it.
      if (SUCCEEDED(engine_->GetConnection(&connection)) && connection && connection->session)
        session_ = static_cast<kxscc::SMS_Session*>(connection->session);
    }
  }
  ~CKX_SourceOptionsDlg() override {
    // The result list goes with the dialog, so whatever result() returns must be copied before the
    // dialog object is destroyed.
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
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    list_ = Item(kList);
    SetWindowTextW(window_, known_ ? kxscc::LoadText(known_->caption).c_str() : L"");
    const long capabilities = session_ && session_->provider ? session_->provider->capabilities : 0;
    // The comment field needs both a capability bit in the command's row and the same bit from the
    // provider; a row with 0, such as history, never shows it.
    commentShown_ = known_ && known_->capability && (capabilities & known_->capability);
    // Must come after list_ is set, since it fills that list, and before the button text is
    // chosen, since an unchecked line clears selectAll_.
    ExpandSelection();
    SetDlgItemTextW(window_, kSelectAll, kxscc::LoadText(selectAll_ ? 30612 : 30611).c_str());
    const bool options = known_ && known_->optionSlot >= 0 && session_ && session_->provider &&
                         session_->provider->optionFlags[known_->optionSlot];
    EnableWindow(Item(kAdvanced), options ? TRUE : FALSE);
    if (!commentShown_) {
      RECT label = {}, dialog = {};
      GetWindowRect(Item(kCommentLabel), &label);
      GetWindowRect(window_, &dialog);
      ShowWindow(Item(kComment), SW_HIDE);
      ShowWindow(Item(kCommentLabel), SW_HIDE);
      // Cuts the window off 2 pixels above the hidden label. Both rectangles are in screen
      // coordinates: a dialog top of 100 and a label top of 300 give a height of 198.
      SetWindowPos(window_, nullptr, 0, 0, dialog.right - dialog.left, label.top - 2 - dialog.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (checkinComments_ && command_ == kCheckIn) {
      // A required comment keeps OK disabled until the EN_CHANGE handler sees text. This is done
      // only while the field is visible, as otherwise nothing could enable the button again.
      EnableWindow(Item(IDOK), FALSE);
    }
    Centre();
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
  }

  INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Windows sends this message to the parent of an owner-drawn control, so it is passed back to
    // the check list to draw its own lines.
    if (message == WM_DRAWITEM && wparam == kList) return SendMessageW(list_, WM_DRAWITEM, wparam, lparam);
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
        if (code == EN_CHANGE && checkinComments_ && command_ == kCheckIn)
          EnableWindow(Item(IDOK), GetWindowTextLengthW(Item(kComment)) > 0);
        return 1;
      default:
        return 0;
    }
  }

  void OnDestroy() override {
    for (auto& [text, line] : lines_)
      if (line.item) line.item->Release();
    // Emptied after the releases so that a second call would not release the items again.
    lines_.clear();
  }

 private:
  // Each selected item: a library entry through the entry filter, a file through the item
  // filter.
  void ExpandSelection() {
    IKcEnumUnknown* members = nullptr;
    if (!selection_ || FAILED(selection_->GetEnumerator(&members)) || !members) return;
    IUnknown* member = nullptr;
    ULONG fetched = 0;
    // Each fetched member carries a reference that is released at the end of the pass; a listed
    // line keeps its own from AddItem.
    while (members->Next(1, &member, &fetched) == S_OK && fetched == 1) {
      IKX_LibraryPainterItem* item = nullptr;
      if (SUCCEEDED(member->QueryInterface(IID_IKX_LibraryPainterItem, reinterpret_cast<void**>(&item))) && item) {
        int entry = 0;
        item->IsLibraryEntry(&entry);
        IKcString* path = nullptr;
        item->GetItemPath(&path);
        const std::wstring where = TextOf(path);
        if (path) path->Release();
        if (entry) {
          IKcString* name = nullptr;
          item->GetEntryName(&name);
          const std::wstring entryName = TextOf(name);
          if (name) name->Release();
          // Entry w_main of c:\app\a.kxl is shown as c:\app\a.kxl(w_main), while EntryFilter
          // queries it as c:\app\a.kxl\w_main.
          EntryFilter(where + L"(" + entryName + L")", where, entryName, member);
        } else if (!where.empty()) {
          ItemFilter(where, member);
        }
        item->Release();
      }
      member->Release();
    }
    members->Release();
  }

  // Whether the command lists a candidate of this status, and checked; `entry` for the
  // entry filter's get-latest rule.
  bool Decide(int32_t status, bool entry, bool& checked) const {
    // Must be tested before any bit: -1 has all of them set and would otherwise pass for a deleted
    // file.
    if (status == -1) return false;
    // A deleted file is treated like an uncontrolled one, so 0x41 is offered for adding but not
    // for removal or check-out.
    if (status == 0 || (status & kDeleted)) {
      checked = true;
      if (command_ == kAdd) return true;
      return command_ == kGetLatest && perforce_ && mapEntries_;
    }
    checked = true;
    switch (command_) {
      case kGetLatest:
        checked = entry ? !(status & kOutByUser) && (mapEntries_ || (status & kOutOfDate))
                        : (status & kOutOfDate) && !(status & kOutByUser);
        return true;
      case kCheckOut:
        checked = !(status & kLocked);
        // An exclusive check-out or this user's own rules the file out even with multiple
        // check-out. Otherwise 0x3 is listed only when multiple check-out is on, and a locked file
        // is listed but left unchecked.
        if (status & (kOutByUser | kOutExclusive)) return false;
        return multiCheckout_ || !(status & (kCheckedOut | kOutOther));
      case kCheckIn:
      case kUndoCheckOut:
        return (status & (kCheckedOut | kOutByUser)) != 0;
      case kAdd:
        return false;
      case kRemove:
        // Plain 0x1 can be removed; 0x401 (pinned) or 0x5 (out to another user) is left out.
        return (status & kControlled) && !(status & (kOutByUser | kPinned | kLocked | kOutOther));
      default:
        return true;
    }
  }

  bool Query(const std::wstring& name, const wchar_t* library, const wchar_t* entry, int32_t& status) {
    if (!operations_) return false;
    const wchar_t* names[] = {name.c_str()};
    const wchar_t* libraries[] = {library};
    const wchar_t* entries[] = {entry};
    status = 0;
    // Only S_OK counts as an answer; another success code is treated like a failure.
    return operations_->StatusAndDiff(1, names, libraries, entries, 0x4, 0x1, &status, nullptr) == S_OK;
  }

  void ItemFilter(const std::wstring& name, IUnknown* item) {
    if (command_ == kRefreshStatus) return AddItem(name, item, true, 0);
    int32_t status = 0;
    // A file whose status cannot be had is still listed, unchecked and with status 0, whereas
    // EntryFilter drops such an entry.
    if (!Query(name, nullptr, nullptr, status)) return AddItem(name, item, false, 0);
    bool checked = false;
    if (Decide(status, false, checked)) AddItem(name, item, checked, status);
  }

  void EntryFilter(const std::wstring& shown, const std::wstring& library, const std::wstring& entry, IUnknown* item) {
    if (command_ == kRefreshStatus) return AddItem(shown, item, true, 0);
    int32_t status = 0;
    if (!Query(library + L"\\" + entry, library.c_str(), entry.c_str(), status)) return;
    bool checked = false;
    if (Decide(status, true, checked)) AddItem(shown, item, checked, status);
  }

  void AddItem(const std::wstring& text, IUnknown* item, bool checked, int32_t status) {
    const std::wstring key = Lower(text);
    // The insertion both tests for and records a duplicate. The key is in lower case, so C:\A.kxl
    // and c:\a.kxl share one line, that of the first to arrive.
    if (!item || !keys_.insert(key).second) return;
    std::wstring shown = key;
    int caseSensitive = 0;
    if (engine_ && SUCCEEDED(engine_->IsCaseSensitive(&caseSensitive)) && caseSensitive) {
      wchar_t real[MAX_PATH * 2] = {};
      if (SUCCEEDED(engine_->GetCaseSensitiveFileName(text.c_str(), real))) shown = real;
    }
    const LRESULT index = SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    if (index < 0) return;
    // Taken only once the line is in the list, so a failed insertion leaves no reference behind.
    item->AddRef();
    // The check list keeps its marks in the lines' data: the line's text finds its item.
    lines_[shown] = {item, status};
    SendMessageW(list_, KC_CHECKLIST_SETCHECK, static_cast<WPARAM>(index), checked ? 1 : 0);
    // A single unchecked line is enough to make the button's first press check everything.
    if (!checked) selectAll_ = 0;
  }

  const Line* LineAt(int index) const {
    const LRESULT length = SendMessageW(list_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return nullptr;
    // LB_GETTEXT also writes a terminating null, hence the extra character. It is cut off again
    // below, because a key with a trailing null would not be found in lines_.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    const auto found = lines_.find(text);
    return found == lines_.end() ? nullptr : &found->second;
  }

  void ToggleAll() {
    // The direction comes from selectAll_, not from the marks in the list: marks the user changes
    // by hand do not alter it.
    const int value = selectAll_ ? 0 : 1;
    const int count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      int check = value;
      const Line* line = LineAt(i);
      // For get latest, a file this user has checked out is checked only after a yes. The question
      // comes at most once per dialog, with No as its default, and the answer serves later lines
      // and later presses.
      if (value && command_ == kGetLatest && line && (line->status & kOutByUser)) {
        if (askOnce_) {
          askOnce_ = 0;
          overwrite_ = MessageBoxW(window_, kxscc::LoadText(30674).c_str(), kxscc::LoadText(30556).c_str(),
                                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
        }
        check = overwrite_ ? 1 : 0;
      }
      SendMessageW(list_, KC_CHECKLIST_SETCHECK, static_cast<WPARAM>(i), check);
    }
    selectAll_ = value;
    SetDlgItemTextW(window_, kSelectAll, kxscc::LoadText(selectAll_ ? 30612 : 30611).c_str());
  }

  void Advanced() {
    if (!known_ || !session_ || !session_->provider || !session_->provider->context) return;
    auto options = session_->provider->Get<SccGetCommandOptionsFn>(kxscc::kSccGetCommandOptions);
    // The 32-bit option value travels in a pointer-sized argument. The provider is given the
    // present value, and its changed one is kept only on SCC_OK.
    LPCMDOPTS word = reinterpret_cast<LPCMDOPTS>(static_cast<uintptr_t>(advanced_));
    if (options && options(session_->provider->context, window_, command_, &word) == SCC_OK)
      advanced_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(word));
  }

  void OnOk() {
    // Any answer but Yes returns before EndDialog, so the dialog stays open with its marks and
    // result list untouched.
    if (command_ == kRemove && MessageBoxW(window_, kxscc::LoadText(30678).c_str(), kxscc::LoadText(30555).c_str(),
                                           MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING) != IDYES)
      return;
    if (result_) result_->RemoveAll();
    // An empty or hidden field leaves hasComment_ false, and the caller then gets a null comment
    // instead of an empty one.
    if (commentShown_ && GetWindowTextLengthW(Item(kComment)) > 0) {
      comment_ = Text(kComment, static_cast<size_t>(GetWindowTextLengthW(Item(kComment))));
      hasComment_ = true;
    }
    const int count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      const Line* line = LineAt(i);
      if (line && SendMessageW(list_, KC_CHECKLIST_GETCHECK, static_cast<WPARAM>(i), 0) == 1 && result_)
        result_->Append(line->item);
    }
    // Also reached with nothing checked, so an answer of 1 can come with an empty result list.
    EndDialog(window_, 1);
  }

  IKX_SourceControl* engine_;
  IKX_SourceControlOperations* operations_ = nullptr;
  IKcObjectList* selection_;
  IKcObjectList* result_ = nullptr;
  kxscc::SMS_Session* session_ = nullptr;
  int command_;
  const Command* known_ = nullptr;
  HWND list_ = nullptr;
  int selectAll_ = 1;
  bool commentShown_ = false;
  int checkinComments_ = 0;
  bool perforce_ = false;
  bool multiCheckout_ = false;
  bool mapEntries_ = false;
  int overwrite_ = 1, askOnce_ = 1;
  uint32_t advanced_ = 0;
  std::wstring comment_;
  bool hasComment_ = false;
  // Lower-case names for spotting duplicates; lines_ is keyed by the text as shown, which may be
  // in real case.
  std::set<std::wstring> keys_;
  std::map<std::wstring, Line> lines_;
};

}  // namespace

// The dialog over the selection for the command: 1 for OK with the checked items in
// `result`, 0 for Cancel or without a source-control engine.
extern "C" int KX_ShowSourceOptionsDialog(IUnknown* host, void* painter, IKcObjectList* selection, int command,
                                          IKcObjectList* result, IKcString** comment, uint32_t* advanced) {
  (void)painter;
  // Cleared before any early return. The result list and the advanced options are written only
  // after OK, so on 0 the caller's values there stand.
  if (comment) *comment = nullptr;
  IKX_SourceControl* engine = nullptr;
  if (!host || FAILED(KX_GetSourceControl(host, &engine)) || !engine) return 0;
  // The check list's window class has to exist before DoModal creates a dialog that uses it.
  KcCheckListRegisterClass();
  int answer = 0;
  {
    CKX_SourceOptionsDlg dialog(SyGetIdeContext(), engine, selection, command);
    answer = static_cast<int>(dialog.DoModal());
    if (answer == 1) {
      IKcEnumUnknown* members = nullptr;
      if (result && dialog.result() && SUCCEEDED(dialog.result()->GetEnumerator(&members)) && members) {
        IUnknown* member = nullptr;
        ULONG fetched = 0;
        while (members->Next(1, &member, &fetched) == S_OK && fetched == 1) {
          // Items are added to whatever the caller's list already holds; it is not emptied first.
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
