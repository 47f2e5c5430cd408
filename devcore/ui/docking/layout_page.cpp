// The layout page: the named layouts of one painter, applied, made from the current
// arrangement, renamed and deleted. Run modally by the view service's Manage command or
// shown as a page of an options sheet. Its four small buttons are owner-drawn and kept
// so by CVS_ODButton.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "kxcommon/kc_controls.h"
#include "kxsystem.h"
#include "ui/docking/docking_internal.h"

namespace kxdv::docking {

namespace {

// Keeps a list of layout texts in step with the values under one key and passes a chosen text to
// the view service. InitDialog fills the list from the default text and the stored values and
// marks the row equal to the service's present arrangement. The buttons and label edits then
// change only the list and its entries, and Apply writes them back, removes dropped values and
// loads the selected row. A row finds its text through an index into entries_, while its current
// name lives in the list control. Both entry functions at the end make the same object, one for a
// property sheet and one for a modal run.
const wchar_t kListClass[] = L"VSListView";
constexpr int kApply = 1070, kNew = 1071, kRename = 1072, kDelete = 1073, kList = 1028;
constexpr size_t kNameLimit = 40;
constexpr size_t kTextLimit = 2048;

// Keeps an owner-drawn button owner-drawn whatever style the dialog manager asks for.
class CVS_ODButton final : public KXWnd {
 public:
  // The wrappers are array members of the page and die with it, so they must not delete
  // themselves.
  CVS_ODButton() { autoDelete = 0; }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_GETDLGCODE) {
      // The one-shot flag set by BM_SETSTYLE makes the next query report a default button; other
      // queries report a non-default push button. The dialog manager needs one of these codes to
      // treat an owner-drawn button as a push button.
      if (plainAsked_) {
        plainAsked_ = false;
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      }
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    }
    if (message == BM_SETSTYLE) {
      // Passing the requested style on would replace BS_OWNERDRAW and end the WM_DRAWITEM messages
      // that DrawButton relies on. The request is only remembered, for the next WM_GETDLGCODE.
      if (wparam == BS_PUSHBUTTON) plainAsked_ = true;
      return KXWnd::WindowProc(message, BS_OWNERDRAW, lparam);
    }
    return KXWnd::WindowProc(message, wparam, lparam);
  }

 private:
  bool plainAsked_ = false;
};

}  // namespace

// {C6B84541-0BB3-11D4-8E09-00104BA05E2D}
inline constexpr IID IID_IVS_LayoutPage = {
    0xC6B84541, 0x0BB3, 0x11D4, {0x8E, 0x09, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x2D}};

// Reference counted from 1 and deleted by the last Release. It holds a reference to the service
// for its whole life; the publisher is optional, and without one notifications are skipped.
class CVS_LayoutPage final : public IUnknown, public KXDialog {
 public:
  CVS_LayoutPage(IKcServiceSite* site, IVS_ViewService* service, const std::wstring& defaultLayout,
                 const std::wstring& key)
      : KXDialog(SyGetIdeContext(), kxdv::Module()), service_(service), default_(defaultLayout), key_(key) {
    templateId_ = 1025;
    service_->AddRef();
    if (site) site->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, publisher_.out());
    currentName_ = kxdv::String(50020);
    defaultName_ = kxdv::String(50092);
    // Registers a copy of the list view class under this module's own name, local to the module
    // and with double-click messages. This happens in the constructor, so the class exists before
    // the dialog's windows are created.
    WNDCLASSW list{};
    if (KcControlsRegisterClasses() && GetClassInfoW(nullptr, KC_LISTVIEW_CLASS, &list)) {
      list.style = (list.style & ~CS_GLOBALCLASS) | CS_DBLCLKS;
      list.hInstance = kxdv::Module();
      list.lpszClassName = kListClass;
      RegisterClassW(&list);
    }
    listImages_ = LoadPictureList(1027, 3, 16, 0, false);
    buttonImages_ = LoadPictureList(112, 4, 16, LR_LOADMAP3DCOLORS, false);
  }
  ~CVS_LayoutPage() override {
    if (listImages_) ImageList_Destroy(listImages_);
    if (buttonImages_) ImageList_Destroy(buttonImages_);
    service_->Release();
    // Windows refuses to unregister a class while a window of it exists, so the dialog must be
    // gone before the last Release.
    UnregisterClassW(kListClass, kxdv::Module());
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IVS_LayoutPage)) {
      *object = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    // The count is returned from the local copy because the members are gone after the delete.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  // IVS_LayoutPage slot 3.
  virtual STDMETHODIMP DoModalPage() {
    // This is the first virtual method the class adds after the three of IUnknown, which puts it
    // in slot 3; a new virtual declared above it would move it. The dialog's result is dropped.
    KXDialog::DoModal();
    return S_OK;
  }

  INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  struct Entry {
    // The name given at insertion. A rename changes only the text in the list, so the current name
    // comes from NameAt.
    std::wstring name;
    std::wstring text;
  };
  HWND List() const { return GetDlgItem(window_, kList); }
  int Count() const { return static_cast<int>(SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0)); }
  int SelectedIndex() const {
    // Searching from -1 includes row 0; the result is -1 when nothing is selected.
    return static_cast<int>(SendMessageW(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  std::wstring NameAt(int index) const {
    wchar_t name[kNameLimit + 1] = L"";
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = name;
    item.cchTextMax = static_cast<int>(kNameLimit + 1);
    SendMessageW(List(), LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return name;
  }
  // Stores the slot in entries_ as the row's lParam, so rows can go without renumbering the
  // others. With slots 0, 1 and 2, deleting row 1 moves the last row to index 1, but it still
  // finds entries_[2].
  void Append(const std::wstring& name, const std::wstring& text, bool select) {
    entries_.push_back(Entry{name, text});
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE | LVIF_IMAGE;
    item.iItem = Count();
    item.pszText = const_cast<wchar_t*>(name.c_str());
    item.lParam = static_cast<LPARAM>(entries_.size() - 1);
    item.state = item.stateMask = select ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageW(List(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // Null for a row that does not exist, -1 included. The pointer leads into entries_, so it is
  // good only until the next Append.
  Entry* EntryAt(int index) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!SendMessageW(List(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    const size_t slot = static_cast<size_t>(item.lParam);
    return slot < entries_.size() ? &entries_[slot] : nullptr;
  }
  std::wstring SavedLayout() {
    StringHandle text;
    service_->SaveLayout(text.out());
    return TextOf(text.get());
  }
  void InitDialog();
  void Apply();
  void EditName(int index) {
    // A list view starts a label edit only while it has the focus.
    SetFocus(List());
    SendMessageW(List(), LVM_EDITLABELW, static_cast<WPARAM>(index), 0);
  }
  bool Editing() const { return SendMessageW(List(), LVM_GETEDITCONTROL, 0, 0) != 0; }
  // Index -1 ends a running label edit instead of starting one.
  void EndEdit() { SendMessageW(List(), LVM_EDITLABELW, static_cast<WPARAM>(-1), 0); }
  void Publish(uint32_t code, int32_t* answer) {
    int32_t ignored = 0;
    if (publisher_) publisher_->PublishEx(nullptr, code, nullptr, answer ? answer : &ignored);
  }
  // The row being renamed is passed as `except`, so keeping its own name does not count as a
  // duplicate.
  bool Unique(const std::wstring& name, int except) const {
    for (int i = 0; i < Count(); ++i)
      if (i != except && NameAt(i) == name) return false;
    return true;
  }
  void DrawButton(const DRAWITEMSTRUCT* draw);

  LONG references_ = 1;
  IVS_ViewService* service_;
  Ref<IKX_Publisher> publisher_;
  std::wstring default_, key_, current_, currentName_, defaultName_;
  // Slots are not erased when a row is deleted, because the remaining rows' lParam values index
  // this vector.
  std::vector<Entry> entries_;
  // True while the row at currentIndex_ only stands for the present arrangement; Apply neither
  // stores nor loads that row.
  bool currentUnsaved_ = false;
  int currentIndex_ = -1;
  int editing_ = -1;
  // False after a rename to a name already in use. WM_CLOSE then leaves the dialog open until a
  // later rename succeeds.
  bool lastNameUnique_ = true;
  HWND tooltips_ = nullptr;
  // The entries' pictures (1027, every entry shows the first) and the buttons' (112).
  HIMAGELIST listImages_ = nullptr, buttonImages_ = nullptr;
  CVS_ODButton buttons_[4];
};

void CVS_LayoutPage::InitDialog() {
  const int ids[4] = {kApply, kNew, kRename, kDelete};
  if (listImages_) SendMessageW(List(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(listImages_));
  // Parallel to ids, so the third text belongs to Rename and the fourth to Delete although their
  // numbers run the other way.
  const UINT tips[4] = {50098, 50099, 50101, 50100};
  tooltips_ = CreateWindowExW(0, KC_TOOLTIPS_CLASS, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, window_, nullptr, kxdv::Module(), nullptr);
  for (int i = 0; i < 4; ++i) {
    HWND button = GetDlgItem(window_, ids[i]);
    if (!button) continue;
    buttons_[i].Attach(button);
    if (!tooltips_) continue;
    const std::wstring tip = kxdv::String(tips[i]);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    GetClientRect(button, &tool.rect);
    tool.lpszText = const_cast<wchar_t*>(tip.c_str());
    SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // Taken before any row is added, since each row's text is compared with it to find the one to
  // select.
  current_ = SavedLayout();
  RECT client;
  GetClientRect(List(), &client);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = client.right;
  SendMessageW(List(), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  bool selected = default_ == current_;
  // The default layout must go in first: Apply treats row 0 as the default and does not store it.
  Append(defaultName_, default_, selected);
  std::vector<wchar_t> names(kTextLimit * 8, L'\0');
  SyIdeContext* context = SyGetIdeContext();
  if (!key_.empty() &&
      SyRegGetString(context, key_.c_str(), nullptr, L"", names.data(), static_cast<int>(names.size())) > 0) {
    // The buffer holds the names one after another, each ended by a null, with an empty name at
    // the end. For "A", "BC" the walk reads offsets 0 and 2 and stops at 5.
    for (const wchar_t* name = names.data(); *name; name += wcslen(name) + 1) {
      std::vector<wchar_t> value(kTextLimit, L'\0');
      SyRegGetString(context, key_.c_str(), name, L"", value.data(), static_cast<int>(value.size()));
      // Only the first row with the current text is selected; the default row wins over a stored
      // layout with the same text.
      const bool match = !selected && current_ == value.data();
      selected = selected || match;
      Append(name, value.data(), match);
    }
  }
  if (!selected) {
    // Count is read before the row is added, so it is the new row's index: with the default and
    // two stored layouts it is 3.
    currentIndex_ = Count();
    Append(currentName_, current_, true);
    currentUnsaved_ = true;
  }
}

// Works in two stages: the stored values are brought in line with the list, even when nothing is
// selected, and then the selected layout is loaded if it differs from the current one.
void CVS_LayoutPage::Apply() {
  const int chosen = SelectedIndex();
  SyIdeContext* context = SyGetIdeContext();
  // The values listed are written first; then the values no longer listed go.
  std::vector<std::wstring> listed;
  for (int i = 0; i < Count(); ++i) {
    const std::wstring name = NameAt(i);
    const Entry* entry = EntryAt(i);
    // A skipped row is not added to `listed` either, so a stored value bearing its name is removed
    // below.
    if (!entry || name.empty() || (currentUnsaved_ && i == currentIndex_) || i == 0) continue;
    SyRegSetValue(context, key_.c_str(), name.c_str(), entry->text.c_str());
    listed.push_back(name);
  }
  std::vector<wchar_t> names(kTextLimit * 8, L'\0');
  if (!key_.empty() &&
      SyRegGetString(context, key_.c_str(), nullptr, L"", names.data(), static_cast<int>(names.size())) > 0) {
    std::vector<std::wstring> stale;
    // With "A" and "B" stored and row "B" deleted, `listed` holds only "A", so "B" is stale. This
    // is where a deletion in the list reaches the storage.
    for (const wchar_t* name = names.data(); *name; name += wcslen(name) + 1)
      if (std::find(listed.begin(), listed.end(), name) == listed.end()) stale.push_back(name);
    for (const std::wstring& name : stale) SyRegDeleteValue(context, key_.c_str(), name.c_str());
  }
  if (chosen < 0 || (currentUnsaved_ && chosen == currentIndex_)) return;
  const Entry* entry = EntryAt(chosen);
  if (!entry || entry->text == current_) return;
  int32_t answer = 0;
  // A nonzero answer from a subscriber stops the change before the service is touched; current_
  // then keeps its old text and a later Apply can try again.
  Publish(KXN_LAYOUT_CHANGING, &answer);
  if (answer) {
    Publish(KXN_LAYOUT_VETOED, nullptr);
    return;
  }
  StringHandle text(entry->text);
  service_->LoadLayout(text.get());
  Publish(KXN_LAYOUT_APPLIED, nullptr);
  current_ = entry->text;
}

void CVS_LayoutPage::DrawButton(const DRAWITEMSTRUCT* draw) {
  RECT rect = draw->rcItem;
  const bool pressed = draw->itemState & ODS_SELECTED;
  FillRect(draw->hDC, &rect, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(draw->hDC, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST);
  RECT inner = draw->rcItem;
  InflateRect(&inner, -3, -3);
  if (pressed) OffsetRect(&inner, 1, 1);
  // The button ids must stay consecutive and in the order of the pictures: Rename, 1072, less 1070
  // gives picture 2. Without the pictures the button shows up to seven characters of its window
  // text.
  const int image = static_cast<int>(draw->CtlID) - kApply;
  if (buttonImages_ && image >= 0 && image < 4) {
    ImageList_Draw(buttonImages_, image, draw->hDC, inner.left, inner.top, ILD_NORMAL);
  } else {
    wchar_t text[8] = L"";
    GetWindowTextW(draw->hwndItem, text, 8);
    SetBkMode(draw->hDC, TRANSPARENT);
    DrawTextW(draw->hDC, text, -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  if (draw->itemState & ODS_FOCUS) {
    RECT focus = draw->rcItem;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(draw->hDC, &focus);
  }
}

INT_PTR CVS_LayoutPage::DialogProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog();
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case kApply:
          Apply();
          return TRUE;
        case kNew:
          if (Editing()) EndEdit();
          else if (currentUnsaved_) {
            // Clearing the flag turns the placeholder into an ordinary row that Apply will store.
            // currentIndex_ stays, so the handler of WM_APP + 1 still recognises the row and
            // empties its edit box.
            currentUnsaved_ = false;
            EditName(currentIndex_);
          } else {
            // The new row has no name yet, and Apply passes over it until it gets one. Its text is
            // current_, the arrangement read at the start or last loaded.
            Append(L"", current_, false);
            EditName(Count() - 1);
          }
          return TRUE;
        case kRename:
          if (Editing()) EndEdit();
          else if (currentUnsaved_) {
            currentUnsaved_ = false;
            EditName(currentIndex_);
          } else if (SelectedIndex() >= 0) {
            EditName(SelectedIndex());
          }
          return TRUE;
        case kDelete: {
          const int index = SelectedIndex();
          if (index < 0) return TRUE;
          SendMessageW(List(), LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
          // Keeps currentIndex_ on the same row: if it is 3 and row 1 goes, it becomes 2. The
          // stored value stays until Apply runs.
          if (index == currentIndex_) {
            currentUnsaved_ = false;
            currentIndex_ = -1;
          } else if (currentIndex_ > index) {
            --currentIndex_;
          }
          return TRUE;
        }
        default:
          return FALSE;
      }
    case WM_APP + 1: {
      // Starting a label edit selects its row, so the selection tells which row is being edited.
      // The message is posted, so it runs after the list has returned from its begin-edit
      // notification.
      editing_ = SelectedIndex();
      if (HWND edit = reinterpret_cast<HWND>(SendMessageW(List(), LVM_GETEDITCONTROL, 0, 0))) {
        // The limit matches the buffer of NameAt, which holds 40 characters and the terminator.
        SendMessageW(edit, EM_LIMITTEXT, kNameLimit, 0);
        if (editing_ == currentIndex_ && NameAt(editing_) == currentName_) SetWindowTextW(edit, L"");
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->idFrom != kList) return FALSE;
      if (header->code == LVN_BEGINLABELEDITW) {
        PostMessageW(window_, WM_APP + 1, 0, 0);
        // A dialog procedure's notification answer travels in DWLP_MSGRESULT; FALSE here lets the
        // edit begin, and TRUE returned below marks the message as handled.
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, FALSE);
        return TRUE;
      }
      if (header->code == LVN_ENDLABELEDITW) {
        const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lparam);
        // A null text means the edit was cancelled, and the row keeps its name.
        if (!info->item.pszText) return TRUE;
        std::wstring name = info->item.pszText;
        if (name.size() > kNameLimit) name.resize(kNameLimit);
        const int index = info->item.iItem;
        if (Unique(name, index)) {
          LVITEMW item{};
          item.iSubItem = 0;
          item.pszText = const_cast<wchar_t*>(name.c_str());
          SendMessageW(List(), LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
          // Once named, the placeholder is a layout like the others, so no row is tracked as the
          // current one.
          if (index == currentIndex_) currentIndex_ = -1;
          editing_ = -1;
          lastNameUnique_ = true;
        } else {
          lastNameUnique_ = false;
          SyMessageBox(SyGetIdeContext(), window_, kxdv::String(50112).c_str(), MB_ICONHAND, kxdv::Module(), 50111,
                       name.c_str());
        }
        // FALSE stops the list from taking the typed text itself: an accepted name was set above,
        // and a duplicate leaves the old name in place.
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, FALSE);
        return TRUE;
      }
      if (header->code == NM_DBLCLK) {
        Apply();
        return TRUE;
      }
      return FALSE;
    }
    case WM_DRAWITEM:
      DrawButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_CLOSE:
      // Closing also stores the list and loads the selection. Apply reads the list control, so it
      // must run before the dialog ends.
      Apply();
      if (lastNameUnique_) EndDialog(window_, 0);
      return TRUE;
    case WM_DESTROY:
      // A list view without LVS_SHAREIMAGELISTS destroys its image list along with itself. Taking
      // the list back leaves the destructor as its one owner; otherwise it would be destroyed
      // twice.
      SendMessageW(List(), LVM_SETIMAGELIST, LVSIL_SMALL, 0);
      // Child windows still exist while their parent handles WM_DESTROY, so the buttons can be
      // released here before the wrappers go.
      for (CVS_ODButton& button : buttons_)
        if (button.window && IsWindow(button.window)) button.Detach();
      if (tooltips_) DestroyWindow(tooltips_);
      tooltips_ = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

namespace {

// A page of an options sheet: the page structure carries the object.
INT_PTR CALLBACK LayoutPageProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG && lparam) {
    // A property sheet passes the page structure in WM_INITDIALOG, not the object. The object's
    // pointer is taken from its lParam, so that KX_DialogBoxProc gets the same argument as for a
    // plain dialog.
    auto* page = reinterpret_cast<PROPSHEETPAGEW*>(lparam);
    return KX_DialogBoxProc(dialog, message, wparam, page->lParam);
  }
  return KX_DialogBoxProc(dialog, message, wparam, lparam);
}

}  // namespace

// The caller receives the object's first reference through `out`; without `out` the object is
// released at once. page->lParam holds no reference, so the caller's must last as long as the
// sheet uses the page.
HRESULT MakeLayoutPage(IKcServiceSite* site, IVS_ViewService* service, const std::wstring& defaultLayout,
                       const std::wstring& key, PROPSHEETPAGEW* page, IUnknown** out) {
  if (out) *out = nullptr;
  CVS_LayoutPage* made = Make<CVS_LayoutPage>(site, service, defaultLayout, key);
  if (!made) return E_OUTOFMEMORY;
  if (page) {
    *page = PROPSHEETPAGEW{};
    page->dwSize = 40;
    page->dwFlags = PSP_HASHELP;
    page->hInstance = kxdv::Module();
    page->pszTemplate = MAKEINTRESOURCEW(1025);
    page->pfnDlgProc = LayoutPageProc;
    // The cast to KXDialog comes first because that base does not lie at the start of the object;
    // a direct reinterpret_cast would hand the dialog procedure the wrong address.
    page->lParam = reinterpret_cast<LPARAM>(static_cast<KXDialog*>(made));
  }
  if (out) *out = made;
  else made->Release();
  return S_OK;
}

HRESULT RunLayoutDialog(IKcServiceSite* site, IVS_ViewService* service, const std::wstring& defaultLayout,
                        const std::wstring& key) {
  CVS_LayoutPage* made = Make<CVS_LayoutPage>(site, service, defaultLayout, key);
  if (!made) return E_OUTOFMEMORY;
  made->DoModalPage();
  // Gives up the creation reference once the modal loop is over, which deletes the page if nobody
  // else holds it. S_OK says only that the dialog was run, not that a layout was applied.
  made->Release();
  return S_OK;
}

}  // namespace kxdv::docking
