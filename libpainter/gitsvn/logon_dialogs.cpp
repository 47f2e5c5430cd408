// The author information, system choice and workspace logon dialogs.
#include <windows.h>

#include <shlobj.h>

#include <cwchar>
#include <string>

#include "dialogs.h"
#include "front_end.h"
#include "gitsvn_dialog.h"
#include "srcctl_module.h"

namespace SourceControlNS {

namespace {

// Copies at most `limit` characters and a NUL.
void CopyText(wchar_t* field, const std::wstring& text, size_t limit) {
  // The field must have room for limit + 1 characters. With a limit of 120 and a text of 130, 120
  // characters are copied and the NUL goes to field[120].
  const size_t count = text.size() < limit ? text.size() : limit;
  wmemcpy(field, text.c_str(), count);
  field[count] = L'\0';
}

// The offset counts bytes, not characters, so it is added to a char pointer before the cast to
// wchar_t. The result points into the record itself, and writing through it changes the record.
wchar_t* RecordField(SourceControlLogonRecord* record, uint32_t offset) {
  return reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(record) + offset);
}

// ---- Author information.

class CGitUserInfoDialog final : public GitSvnDialog {
 public:
  // The dialog keeps the caller's two text pointers and writes through them on OK, so both buffers
  // must outlive it.
  CGitUserInfoDialog(SyIdeContext* owner, wchar_t* author, long a, wchar_t* email, long b, long c)
      : GitSvnDialog(owner, 100), author_(author), a_(a), email_(email), b_(b), c_(c) {}

  BOOL OnInitDialog() override {
    caption_ = LoadText(kCaptionString);
    noName_ = LoadText(184);
    noEmail_ = LoadText(185);
    // Either pointer may be null. The control then stays as the template has it, and nothing is
    // written back for it on OK.
    if (author_) SetDlgItemTextW(window_, 1004, author_);
    if (email_) SetDlgItemTextW(window_, 1006, email_);
    Centre();
    return TRUE;
  }
  int OnCommand(int, int id, HWND) override {
    if (id == IDCANCEL) {
      EndDialog(window_, 0);
      return 1;
    }
    if (id != IDOK) return 0;
    // Both texts are limited to 120 characters, the same limit CopyText uses below, so a caller's
    // buffer needs 121 wide characters.
    const std::wstring name = Text(1004, 120), email = Text(1006, 120);
    // The name is tested before the email, so when both are empty only the name is reported. A
    // failed test does not reach EndDialog, so the dialog stays open for another try.
    if (name.empty()) {
      Message(noName_, caption_, kIconError, 1004);
    } else if (email.empty()) {
      Message(noEmail_, caption_, kIconError, 1006);
    } else {
      if (author_) CopyText(author_, name, 120);
      if (email_) CopyText(email_, email, 120);
      EndDialog(window_, 1);
    }
    return 1;
  }

 private:
  wchar_t* author_;
  long a_;
  wchar_t* email_;
  long b_, c_;
  std::wstring caption_, noName_, noEmail_;
};

// ---- System choice.

class CSelectSourceControlSystemTypeDialog final : public GitSvnDialog {
 public:
  // The pointer may be null. It is written only on OK, so cancelling leaves the caller's value as
  // it was.
  CSelectSourceControlSystemTypeDialog(SyIdeContext* owner, int* type) : GitSvnDialog(owner, 105), out_(type) {}

  BOOL OnInitDialog() override {
    SetDlgItemTextW(window_, 114, LoadText(143).c_str());
    CheckDlgButton(window_, 241, BST_CHECKED);
    // Setting the check box from code sends no BN_CLICKED, so the member is set here to match it.
    upload_ = 1;
    HWND list = Item(1036);
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadText(111).c_str()));
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadText(112).c_str()));
    SendMessageW(list, CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE either. Entry 0 is selected, which OnCommand would turn
    // into type 1.
    type_ = 1;
    Centre();
    return TRUE;
  }
  int OnCommand(int code, int id, HWND) override {
    if (id == 1036 && code == CBN_SELCHANGE) {
      // List index 0 is type 1 and anything else is type 2, so the order of the two CB_ADDSTRING
      // calls must not change.
      type_ = SendMessageW(Item(1036), CB_GETCURSEL, 0, 0) == 0 ? 1 : 2;
      return 1;
    }
    if (id == 241 && code == BN_CLICKED) {
      upload_ = IsDlgButtonChecked(window_, 241) == BST_CHECKED ? 1 : 0;
      return 1;
    }
    if (id == IDOK) {
      if (out_) *out_ = type_;
      EndDialog(window_, 1);
      return 1;
    }
    if (id == IDCANCEL) {
      EndDialog(window_, 0);
      return 1;
    }
    return 0;
  }
  // Holds the last state of the check box. ShowSystemChoice reads it after DoModal has returned,
  // when the control itself no longer exists.
  int upload() const { return upload_; }

 private:
  int* out_;
  int type_ = 0;
  int upload_ = 0;
};

// ---- Workspace logon.

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a path that does not exist
  // would pass as a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Every missing level made, from the fifth character on.
bool CreateDirectoryPath(std::wstring path) {
  // The closing backslash makes the loop below treat the last level like the others.
  if (path.empty() || path.back() != L'\\') path += L'\\';
  // The search starts at index 4 to step over the root's backslash at index 2. For "C:\work\app\"
  // it stops at 7 and 11, giving the prefixes "C:\work\" and "C:\work\app\".
  for (size_t slash = path.find(L'\\', 4); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1)) {
    const std::wstring prefix = path.substr(0, slash + 1);
    // Levels that exist are skipped, because CreateDirectoryW fails on them. When a level cannot
    // be made, those already created before it stay on disk.
    if (!IsFolder(prefix) && !CreateDirectoryW(prefix.c_str(), nullptr)) return false;
  }
  return true;
}

bool CheckoutFolderUsable(const std::wstring& path) {
  // Accepts only paths that begin with an ASCII drive letter and a colon. "C:\" is refused because
  // it has three characters, and a network path because its second character is not a colon. The
  // 0x7F bound is needed since iswalpha can also accept letters outside ASCII.
  if (path.size() < 4 || !iswalpha(path[0]) || path[0] > 0x7F || path[1] != L':') return false;
  // This is more than a test: the missing folders are created as a side effect, so callers should
  // ask only once everything else has been checked.
  return CreateDirectoryPath(path) && IsFolder(path);
}

// One dialog for two types and two modes. In mode 1 the workspace name and folder are locked; in
// mode 2 they are entered and the folder is created. Controls 1029, 1004 and 1006 hold address,
// user and password, 1028 and 1025 workspace and folder, 1026 and 1027 author and email. Values
// come from the logon record of the current type and go back to it in OnDestroy.
class CDownloadAndUploadWorkspaceDialog final : public GitSvnDialog {
 public:
  // A type of 0 becomes 1 and a mode of 0 becomes 2, so the methods below can rely on nonzero
  // values.
  CDownloadAndUploadWorkspaceDialog(SyIdeContext* owner, int type, int mode, SourceControlLogonList* logons)
      : GitSvnDialog(owner, 101), type_(type ? type : 1), mode_(mode ? mode : 2), logons_(logons) {
    if (SourceControlLogonRecord* record = Record(type_)) {
      // The workspace name sits in a different field for each type, the same fields FillFromRecord
      // and OnDestroy use for control 1028.
      const wchar_t* name = RecordField(record, type_ == 2 ? kRecordField1 : kRecordField2);
      wcsncpy(workspace_, name, 259);
      // wcsncpy writes no NUL when the name has 259 characters or more, so the last element is set
      // by hand.
      workspace_[259] = L'\0';
    }
  }
  void SetTitle(const wchar_t* title) { title_ = title ? title : L""; }

  BOOL OnInitDialog() override {
    // The other methods address these texts by position, not by string number, and the numbers are
    // not in order: texts_[9] is string 189, while texts_[11] is 187. A new text belongs at the
    // end, with the array size and the loop bound raised to match.
    static const UINT kTexts[14] = {175, 174, 180, 181, 182, 183, 184, 185, 186, 189, 191, 187, 188, 242};
    for (int i = 0; i < 14; ++i) texts_[i] = LoadText(kTexts[i]);
    required_.SetWindow(window_);
    // Pairs each control with the message for its being empty. LogonProcedure later names the
    // controls that count for the current mode and type.
    required_.Add(1029, texts_[1]);
    required_.Add(1028, texts_[2]);
    required_.Add(1025, texts_[9]);
    required_.Add(1026, texts_[6]);
    required_.Add(1027, texts_[7]);
    SetWindowTextW(window_, title_.c_str());
    SetDlgItemTextW(window_, 1023, LoadText(mode_ == 2 ? 118 : 142).c_str());
    SetDlgItemTextW(window_, 113, LoadText(type_ == 2 ? 112 : 111).c_str());
    // The sizes are taken before any control moves, because the layout methods below change these
    // rectangles and then work with the stored differences.
    RECT group = ScreenRect(1024), author = ScreenRect(1026), note = ScreenRect(137);
    authorRows_ = group.bottom - author.top;
    noteHeight_ = note.bottom - note.top;
    // The template is laid out for type 2, so only the other type needs a change here. applied_ is
    // still 0 at this point, which lets the call through its guard.
    if (type_ != 2) ApplyTypeLayout(type_);
    ApplyModeLayout(mode_);
    // Needed for type 2, where ApplyTypeLayout has not run. With applied_ left at 0, choosing type
    // 2 again would enlarge the dialog a second time.
    applied_ = type_;
    HWND list = Item(1036);
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadText(111).c_str()));
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadText(112).c_str()));
    SendMessageW(list, CB_SETCURSEL, type_ == 2 ? 1 : 0, 0);
    if (mode_ == 1) {
      EnableWindow(Item(1025), FALSE);
      EnableWindow(Item(1009), FALSE);
      SetDlgItemTextW(window_, 1028, workspace_);
      EnableWindow(Item(1028), FALSE);
    } else {
      // Only this branch creates the hint, so a null hint_ elsewhere means that the name field is
      // plain. OnDestroy deletes it.
      hint_ = new CHintEdit();
      hint_->Attach(Item(1028), LoadText(115));
    }
    // Must follow the creation of the hint, because PutWorkspaceName chooses between hint and text
    // by looking at hint_.
    FillFromRecord();
    if (type_ == 1) {
      wchar_t name[121] = {};
      GetDlgItemTextW(window_, 1028, name, 121);
      wchar_t note[1400] = {};
      // String 908 is the format and takes one wide string. While the hint is showing, the
      // control's text is not a name, so an empty string is passed. The buffer starts zeroed and
      // at most 1399 characters are written, so the last element stays NUL even when the text is
      // cut.
      _snwprintf(note, 1399, LoadText(908).c_str(), hint_ && hint_->hintShown() ? L"" : name);
      SetDlgItemTextW(window_, 137, note);
    } else {
      SetDlgItemTextW(window_, 137, LoadText(909).c_str());
    }
    Centre();
    return TRUE;
  }

  INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Windows sends this message with the edit's handle in lparam and its device context in
    // wparam. Only the hinted field gets the special colour; the returned brush paints its
    // background and, as a stock object, is never deleted.
    if (message == WM_CTLCOLOREDIT && hint_ && reinterpret_cast<HWND>(lparam) == hint_->edit()) {
      SetTextColor(reinterpret_cast<HDC>(wparam), hint_->Colour());
      return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    }
    return GitSvnDialog::DialogProc(message, wparam, lparam);
  }

  int OnCommand(int code, int id, HWND) override {
    switch (id) {
      case 1028:
        if (hint_ && (code == EN_SETFOCUS || code == EN_KILLFOCUS)) hint_->OnFocus();
        return 1;
      case 1009:
        ChooseFolder();
        return 1;
      case 1036:
        if (code != CBN_SELCHANGE) return 0;
        type_ = SendMessageW(Item(1036), CB_GETCURSEL, 0, 0) == 0 ? 1 : 2;
        // The layout changes first, then the fields are refilled from the other type's record.
        // Where that type has no record, the fields keep what was typed.
        ApplyTypeLayout(type_);
        FillFromRecord();
        return 1;
      case 1032:
        TestConnection();
        return 1;
      case IDOK:
        LogonProcedure();
        return 1;
      case IDCANCEL:
        EndDialog(window_, 0);
        return 1;
      default:
        return 0;
    }
  }

  // Writes the fields back to the record of the type selected last, without looking at whether the
  // dialog was confirmed or cancelled.
  void OnDestroy() override {
    // Comes before the fields are read, because the lambda below takes 1028 straight from the
    // control and not through the hint's Value().
    if (hint_) hint_->LeaveHint();
    if (SourceControlLogonRecord* record = Record(type_)) {
      auto put = [&](uint32_t offset, int id) {
        std::wstring text = Text(id, 1023);
        // Every record field written here must hold 1024 wide characters. The temporary is wiped
        // because one of the fields is the password.
        CopyText(RecordField(record, offset), text, 1023);
        WipeText(text);
      };
      if (type_ == 2) {
        put(kRecordField0, 1029);
        put(kRecordField1, 1028);
        put(kRecordField2, 1004);
        put(kRecordField3, 1006);
        put(kRecordField4, 1026);
        put(kRecordField5, 1027);
      } else {
        put(kRecordField3, 1004);
        put(kRecordField4, 1006);
        // Type 1 keeps its address in field 0 for mode 1 and in field 1 otherwise, the same choice
        // FillFromRecord makes. Workspace and folder are not written in mode 1, where their
        // controls are disabled.
        if (mode_ == 1) {
          put(kRecordField0, 1029);
        } else {
          // Connect mode: where the dialog filled them from.
          put(kRecordField1, 1029);
          put(kRecordField2, 1028);
          put(kRecordField5, 1025);
        }
      }
    }
    delete hint_;
    hint_ = nullptr;
  }

 private:
  // Returns the first record of the type, or null for a missing list or no match. The record still
  // belongs to the list.
  SourceControlLogonRecord* Record(int type) const {
    if (!logons_ || !logons_->records) return nullptr;
    for (int32_t i = 0; i < logons_->count; ++i) {
      SourceControlLogonRecord* record = logons_->records[i];
      if (record && record->GetType() == type) return record;
    }
    return nullptr;
  }

  RECT ScreenRect(int id) const {
    RECT rect = {};
    GetWindowRect(Item(id), &rect);
    return rect;
  }

  // Moves (dy) or grows (dh) a control, in the dialog's client coordinates.
  void Shift(int id, int dy, int dh) {
    HWND control = Item(id);
    RECT rect = ScreenRect(id);
    // GetWindowRect gives screen coordinates, but SetWindowPos places a child in its parent's
    // client area, so both corners are converted first.
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
    SetWindowPos(control, nullptr, rect.left, rect.top + dy, rect.right - rect.left, rect.bottom - rect.top + dh,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void GrowDialog(int dh) {
    RECT rect = {};
    GetWindowRect(window_, &rect);
    SetWindowPos(window_, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top + dh,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void ShowControl(int id, bool shown) {
    ShowWindow(Item(id), shown ? SW_SHOW : SW_HIDE);
    // Disabling goes with hiding, since a control that is hidden but enabled can still be reached
    // through its keyboard mnemonic.
    EnableWindow(Item(id), shown ? TRUE : FALSE);
  }

  void ApplyTypeLayout(int type) {
    // The moves are relative, so applying the same type twice would shift everything twice.
    if (type == applied_) return;
    applied_ = type;
    // With 50 pixels of author rows, changing to type 2 adds 50 and changing back takes 50 away,
    // which restores the first layout.
    const int d = type == 2 ? authorRows_ : -authorRows_;
    Shift(1024, 0, d);
    GrowDialog(d);
    Shift(137, d, 0);
    Shift(IDOK, d, 0);
    Shift(IDCANCEL, d, 0);
    Centre();
    for (int id : {1040, 1042, 1026, 1027}) ShowControl(id, type == 2);
  }

  // Has no guard against repetition, unlike ApplyTypeLayout, and is meant to run once, from
  // OnInitDialog. In mode 2 the note shrinks by its own full height to nothing, and the buttons
  // and the dialog's lower edge move up by as much.
  void ApplyModeLayout(int mode) {
    if (mode == 0 || mode == 2) {
      Shift(137, 0, -noteHeight_);
      GrowDialog(-noteHeight_);
      Shift(IDOK, -noteHeight_, 0);
      Shift(IDCANCEL, -noteHeight_, 0);
      ShowControl(1036, true);
      ShowControl(113, false);
    } else {
      ShowControl(1036, false);
      ShowControl(113, true);
    }
  }

  void PutWorkspaceName(const wchar_t* name) {
    if (hint_) {
      // An empty name brings the hint back instead of blanking the field. Otherwise the hint is
      // left first, so the name is not set while the field still counts as hinted.
      if (!name[0]) {
        hint_->ShowHint();
        return;
      }
      hint_->LeaveHint();
    }
    SetDlgItemTextW(window_, 1028, name);
  }

  // The two types number their fields differently: the user is field 2 for type 2 and field 3 for
  // type 1. OnDestroy must use the same numbers, or values would move between fields from one
  // opening to the next.
  void FillFromRecord() {
    SourceControlLogonRecord* record = Record(type_);
    if (!record) return;
    if (type_ == 2) {
      SetDlgItemTextW(window_, 1029, RecordField(record, kRecordField0));
      SetDlgItemTextW(window_, 1004, RecordField(record, kRecordField2));
      SetDlgItemTextW(window_, 1006, RecordField(record, kRecordField3));
      SetDlgItemTextW(window_, 1026, RecordField(record, kRecordField4));
      SetDlgItemTextW(window_, 1027, RecordField(record, kRecordField5));
      SetDlgItemTextW(window_, 1025, RecordField(record, kRecordField6));
      PutWorkspaceName(RecordField(record, kRecordField1));
    } else {
      SetDlgItemTextW(window_, 1004, RecordField(record, kRecordField3));
      SetDlgItemTextW(window_, 1006, RecordField(record, kRecordField4));
      SetDlgItemTextW(window_, 1025, RecordField(record, kRecordField5));
      SetDlgItemTextW(window_, 1029, RecordField(record, mode_ == 1 ? kRecordField0 : kRecordField1));
      PutWorkspaceName(RecordField(record, kRecordField2));
    }
  }

  void ChooseFolder() {
    BROWSEINFOW info = {};
    info.hwndOwner = window_;
    info.lpszTitle = L"";
    // The new dialog style needs COM initialised on the calling thread.
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_DONTGOBELOWDOMAIN | BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) return;
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(chosen, path)) SetDlgItemTextW(window_, 1025, path);
    // The shell allocates the item list and leaves it to the caller to free. A choice without a
    // file system path leaves the folder field unchanged.
    CoTaskMemFree(chosen);
  }

  // Asks the hint when there is one, so that the hint's own text is not taken for a workspace
  // name.
  std::wstring WorkspaceName() const { return hint_ ? hint_->Value().substr(0, 120) : Text(1028, 120); }

  // Turns a result code into a message and, where one field is to blame, the control it concerns.
  // Codes 4 and 5 reuse the texts for an empty author and email. The -1 used when a call could not
  // be made ends in the default case, under a different caption.
  void ShowLogonError(long code) {
    switch (code) {
      case 4:
        Message(texts_[6], texts_[0], kIconError, 1026);
        break;
      case 5:
        Message(texts_[7], texts_[0], kIconError, 1027);
        break;
      case 7:
        Message(texts_[4], texts_[0], kIconError);
        break;
      case 8:
        Message(texts_[5], texts_[0], kIconError, 1029);
        break;
      case 16:
      case 20:
        Message(texts_[13], texts_[0], kIconError, 1025);
        break;
      default:
        Message(texts_[8], texts_[11], kIconError);
        break;
    }
  }

  void TestConnection() {
    std::wstring user = Text(1004, 120), password = Text(1006, 120), url = Text(1029, 120);
    if (url.empty()) {
      Message(texts_[1], texts_[0], kIconError, 1029);
    } else if (mode_ == 2 && WorkspaceName().empty()) {
      Message(texts_[2], texts_[0], kIconError, 1028);
    } else {
      const long result = SrcctlVerifyServerInfo(type_, user.c_str(), password.c_str(), url.c_str()).value_or(-1);
      // Wiped before the message appears, so the password does not stay in this string while the
      // box waits for an answer. The wipe at the end serves the branches that made no call.
      WipeText(password);
      if (result == 0) Message(texts_[3], texts_[12], kIconSuccess);
      else ShowLogonError(result);
    }
    WipeText(password);
  }

  template <class Fn>
  Fn Find(const char* name) {
    // The cast checks nothing, so the name and the function type given by the caller must belong
    // together. A function that was not found stays null.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(SrcctlFunction(name)));
  }

  // Picks one of four Logon overloads: three strings for mode 1 and type 1, five for mode 1 and
  // type 2, six for mode 2 and type 2, four for mode 2 and type 1. A missing overload gives -1.
  long CallLogon(std::wstring& user, std::wstring& password, std::wstring& url) {
    std::wstring author = Text(1026, 1023), email = Text(1027, 1023), folder = Text(1025, 259);
    using Logon3 = long(__stdcall*)(int, wchar_t*, wchar_t*, wchar_t*);
    using Logon4 = long(__stdcall*)(int, wchar_t*, wchar_t*, wchar_t*, wchar_t*);
    using Logon5 = long(__stdcall*)(int, wchar_t*, wchar_t*, wchar_t*, wchar_t*, wchar_t*);
    using Logon6 = long(__stdcall*)(int, wchar_t*, wchar_t*, wchar_t*, wchar_t*, wchar_t*, wchar_t*);
    if (mode_ == 1 && type_ == 1) {
      auto logon = Find<Logon3>("?Logon@@YGJW4SourceControlType@@QA_W11@Z");
      return logon ? logon(1, user.data(), password.data(), url.data()) : -1;
    }
    if (mode_ == 1) {
      auto logon = Find<Logon5>("?Logon@@YGJW4SourceControlType@@QA_W1111@Z");
      return logon ? logon(2, user.data(), password.data(), url.data(), author.data(), email.data()) : -1;
    }
    if (type_ == 2) {
      auto logon = Find<Logon6>("?Logon@@YGJW4SourceControlType@@QA_W11111@Z");
      return logon ? logon(2, user.data(), password.data(), url.data(), folder.data(), author.data(), email.data())
                   : -1;
    }
    // For address U and workspace "demo" this gives "U/demo.kxw", and the check is made on that
    // file rather than on the bare address.
    std::wstring composed = url + L"/" + WorkspaceName() + L".kxw";
    const long verified = SrcctlVerifyServerInfo(1, user.c_str(), password.c_str(), composed.c_str()).value_or(-1);
    // The code goes back unchanged, so ShowLogonError can name the cause.
    if (verified != 0) return verified;
    auto logon = Find<Logon4>("?Logon@@YGJW4SourceControlType@@QA_W111@Z");
    if (!logon) return -1;
    // Cuts off the file name but keeps any folder typed with it: "U/demo.kxw" becomes "U", while
    // "U/sub/demo.kxw" becomes "U/sub".
    composed.resize(composed.rfind(L'/'));
    return logon(1, user.data(), password.data(), composed.data(), folder.data());
  }

  void LogonProcedure() {
    std::wstring user = Text(1004, 120), password = Text(1006, 120), url = Text(1029, 120);
    const std::wstring name = WorkspaceName();
    int empty = 0;
    std::wstring message;
    std::vector<int> fields;
    // Lists the further fields that must be filled. Type 2 adds author and email, mode 2 adds the
    // folder, and mode 1 with type 1 adds nothing.
    if (mode_ == 1 && type_ == 2) fields = {1026, 1027};
    if (mode_ == 2) fields = type_ == 2 ? std::vector<int>{1025, 1026, 1027} : std::vector<int>{1025};
    if (url.empty()) {
      Message(texts_[1], texts_[0], kIconError, 1029);
    } else if (name.empty()) {
      Message(texts_[2], texts_[0], kIconError, 1028);
    } else if (!required_.Check(fields, empty, message)) {
      Message(message, texts_[0], kIconError, empty);
    } else if (mode_ == 2 && !CheckoutFolderUsable(Text(1025, 259))) {
      Message(texts_[10], texts_[0], kIconError, 1025);
    } else {
      const long result = CallLogon(user, password, url);
      // The password is wiped before the dialog ends or an error box opens. The second wipe covers
      // the branches that stopped at a check.
      WipeText(password);
      if (result == 0) EndDialog(window_, 1);
      else ShowLogonError(result);
    }
    WipeText(password);
  }

  int type_;
  int mode_;
  // Not owned. The list must outlive the dialog, because OnDestroy writes into its records.
  SourceControlLogonList* logons_;
  int authorRows_ = 0, noteHeight_ = 0;
  // The type the layout currently shows; 0 until the first layout has been settled.
  int applied_ = 0;
  wchar_t workspace_[260] = {};
  CHintEdit* hint_ = nullptr;
  CRequiredFieldMap required_;
  std::wstring texts_[14];
  std::wstring title_;
};

}  // namespace

// Returns 1 after OK and 0 after cancel. Each buffer that is not null needs room for 121 wide
// characters.
INT_PTR ShowAuthorInfo(SyIdeContext* owner, wchar_t* author, long a, wchar_t* email, long b, long c) {
  CGitUserInfoDialog dialog(owner, author, a, email, b, c);
  return dialog.DoModal();
}

INT_PTR ShowSystemChoice(SyIdeContext* owner, int* type, int* upload) {
  CSelectSourceControlSystemTypeDialog dialog(owner, type);
  const INT_PTR result = dialog.DoModal();
  // The type is stored by the dialog and the upload choice here, but both only on OK, so a
  // cancelled dialog changes neither.
  if (result == 1 && upload) *upload = dialog.upload();
  return result;
}

INT_PTR ShowWorkspaceLogon(SyIdeContext* owner, int type, int mode, SourceControlLogonList* logons,
                           const wchar_t* title) {
  CDownloadAndUploadWorkspaceDialog dialog(owner, type, mode, logons);
  // Must come before DoModal, since OnInitDialog puts the title on the window.
  dialog.SetTitle(title);
  return dialog.DoModal();
}

}  // namespace SourceControlNS
