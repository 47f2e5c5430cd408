// The COM generator's Objects page.
#include "pages/com_objects_page.h"

#include <objbase.h>

#include <cwchar>
#include <cwctype>
#include <string>

#include "kxdevcore/kxdevcore_generators.h"
#include "kxdevcore/kxdevcore_images.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"
#include "pages/com_package_pages.h"

namespace {

// The page's strings.
enum : UINT {
  kDualInterface = 28,
  kCustomInterface = 29,
  kValidationCaption = 70,
  kBadClassId = 72,
  kBadInterfaceId = 73,
  kNullGuid = 87,
  kBadProgId = 89,
  kBadClassName = 90,
  kBadInterfaceName = 91,
};

const UINT kIdentityEdits[] = {KXCOM_OBJ_PROGID, KXCOM_OBJ_MAJOR,          KXCOM_OBJ_MINOR, KXCOM_OBJ_CLASS_NAME,
                               KXCOM_OBJ_CLSID,  KXCOM_OBJ_INTERFACE_NAME, KXCOM_OBJ_IID};

// Non-empty and without blanks.
bool IsName(const std::wstring& text) {
  if (text.empty()) return false;
  for (wchar_t c : text)
    if (iswspace(c)) return false;
  return true;
}

// A GUID in registry form "{8-4-4-4-12}": the GUID, else false.
bool ParseGuid(const std::wstring& text, GUID* guid) {
  // The shape is checked first: 2 braces, 32 hex digits and 4 dashes make 38 characters. The
  // groups of 8, 4, 4 and 4 digits put the dashes at indexes 9, 14, 19 and 24.
  if (text.size() != 38 || text.front() != L'{' || text.back() != L'}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? text[i] != L'-' : !iswxdigit(text[i])) return false;
  }
  GUID parsed{};
  if (FAILED(IIDFromString(text.c_str(), &parsed))) return false;
  // The caller's GUID is written after the parse has succeeded, so a bad text leaves it unchanged;
  // guid may be null when just the check is wanted.
  if (guid) *guid = parsed;
  return true;
}

// The record's GUID text when it has none: the GUID in registry form, or string 87.
void FillGuidText(KXCOMString& text, const GUID& guid) {
  // Text the record already has is kept, even if it is not a valid GUID; the checks report that
  // later.
  if (!text.IsNull() && *text.Text()) return;
  const std::wstring formatted = FormatGuidText(guid, 0);
  text.Set(formatted.empty() ? KXGCOMDialog::LoadText(kNullGuid).c_str() : formatted.c_str());
}

}  // namespace

KXGCOMObjectsPage::KXGCOMObjectsPage(KXGCOMProperties* owner) : KXGCOMDialog(KXCOM_IDD_OBJECTS, KXCOM_HELP_OBJECTS) {
  sheet = owner;
}

KXGCOMObjectsPage::~KXGCOMObjectsPage() = default;

// Takes a snapshot of a tree item. A null handle or a failed query gives a zeroed item; a library
// is told from an object by its null parent.
KXGCOMObjectsPage::Item KXGCOMObjectsPage::Read(HTREEITEM handle) const {
  Item item{};
  TVITEMW tv{};
  tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE | TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = handle;
  tv.stateMask = TVIS_STATEIMAGEMASK;
  tv.pszText = item.text;
  tv.cchTextMax = 260;
  if (handle && TreeView_GetItem(tree, &tv)) {
    item.image = tv.iImage;
    // The state image number sits in bits 12 to 15; the check box images are 1 for empty and 2 for
    // ticked, so 0x2000 >> 12 gives 2.
    item.checked = ((tv.state & TVIS_STATEIMAGEMASK) >> 12) == 2;
    item.record = reinterpret_cast<KXCOM_GenObjInfo*>(tv.lParam);
    item.parent = TreeView_GetParent(tree, handle);
  }
  return item;
}

void KXGCOMObjectsPage::SetChecked(HTREEITEM item, bool checked) const {
  TreeView_SetItemState(tree, item, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), TVIS_STATEIMAGEMASK);
}

// Replaces the item's pointer without deleting the one it held. The record then belongs to the
// tree item, and OnDestroy deletes it.
void KXGCOMObjectsPage::Attach(HTREEITEM item, KXCOM_GenObjInfo* record) const {
  TVITEMW tv{};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  tv.lParam = reinterpret_cast<LPARAM>(record);
  TreeView_SetItem(tree, &tv);
}

// Makes a record the caller owns: a copy of from when given, else a new one filled through the
// host's class lookup. Returns null when neither way works, so callers must be ready for an object
// without a record.
KXCOM_GenObjInfo* KXGCOMObjectsPage::MakeRecord(const wchar_t* className, const KXCOM_GenObjInfo* from) const {
  KXCOM_GenObjInfo* record = nullptr;
  if (from) {
    record = new KXCOM_GenObjInfo(*from);
  } else if (sheet && sheet->host) {
    KXIClassLookup* lookup = nullptr;
    if (SUCCEEDED(sheet->host->GetClassLookup(&lookup)) && lookup) {
      record = CreateObjInfoByName(lookup, className);
      lookup->Release();
    }
  }
  if (!record) return nullptr;
  // The page edits and checks GUIDs as text, so a record needs the text even when it came with the
  // binary ids alone.
  FillGuidText(record->text, record->clsid);
  FillGuidText(record->interfaces[0].text, record->interfaces[0].iid);
  return record;
}

INT_PTR KXGCOMObjectsPage::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == KXCOM_OBJ_TOGGLED) {
    OnToggled(reinterpret_cast<HTREEITEM>(lParam));
    return 1;
  }
  // A non-zero lParam is the control that scrolled, here the spin buttons; the page's own scroll
  // bars send zero.
  if (message == WM_VSCROLL && lParam) {
    OnSpin(static_cast<UINT>(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))), LOWORD(wParam));
    return 0;
  }
  return KXGCOMDialog::DialogProc(message, wParam, lParam);
}

INT_PTR KXGCOMObjectsPage::OnInitDialog() {
  filled = 1;
  tree = GetDlgItem(Window(), KXCOM_OBJ_TREE);
  // The check boxes: the tree makes its state images when the style is set on it.
  SetWindowLongPtrW(tree, GWL_STYLE, GetWindowLongPtrW(tree, GWL_STYLE) | TVS_CHECKBOXES);

  // Icons are optional: where a service or an image is missing, the index keeps its earlier value
  // and the tree is still filled.
  if (SyIdeContext* context = SyGetIdeContext(); context && context->services) {
    IKX_SysImageService* system = nullptr;
    if (SUCCEEDED(context->services->QueryService(IID_IKX_SysImageService, reinterpret_cast<void**>(&system))) &&
        system) {
      int index = -1;
      if (SUCCEEDED(system->GetImageIndex(KXCOM_BITMAP_LIBRARY, &index)) && index >= 0) libraryImage = index;
      index = -1;
      if (SUCCEEDED(system->GetImageIndex(KXCOM_BITMAP_OBJECT, &index)) && index >= 0) objectImage = index;
      system->Release();
    }
    IKX_ImageService* images = nullptr;
    if (SUCCEEDED(context->services->QueryService(IID_IKX_ImageService, reinterpret_cast<void**>(&images))) && images) {
      HIMAGELIST list = nullptr;
      if (SUCCEEDED(images->GetSmallImageList(&list)) && list) TreeView_SetImageList(tree, list, TVSIL_NORMAL);
      images->Release();
    }
  }

  RtSession* session = sheet ? sheet->session : nullptr;
  int count = 0;
  wchar_t** libraries = nullptr;
  if (session) {
    RtSessionRefresh(session);
    libraries = RtGetLibraryList(session, &count);
  }
  HTREEITEM firstLibrary = nullptr, firstObject = nullptr;
  KXIString* type = nullptr;
  CreateKXIString(L"NonVisualObject", &type);
  for (int i = 0; i < count && libraries; ++i) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
    insert.item.pszText = libraries[i];
    insert.item.iImage = insert.item.iSelectedImage = libraryImage;
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    insert.item.state = INDEXTOSTATEIMAGEMASK(1);
    HTREEITEM library = TreeView_InsertItem(tree, &insert);
    if (!library) continue;
    ++libraryCount;
    if (!firstLibrary) firstLibrary = library;

    KXIString* path = nullptr;
    KXIClassNameIterator* names = nullptr;
    CreateKXIString(libraries[i], &path);
    if (path && type) CreateKXIClassNameIterator(type, path, &names);
    KXIString* name = nullptr;
    // A missing iterator starts the loop with a failure code, so it ends at once. Each name is
    // released and cleared before Next is asked for another.
    for (HRESULT hr = names ? names->First(&name) : KX_GEN_FAIL; hr == S_OK && name; hr = names->Next(&name)) {
      const std::wstring className = KXCOMText(name);
      name->Release();
      name = nullptr;
      KXCOM_GenObjInfo* found = nullptr;
      KXCOM_GenObjInfo* record = nullptr;
      // Objects already in the list get a record now and come up ticked. The others get one when
      // they are selected, toggled or checked in IsAllowChanges, so no class lookup runs for them
      // here. The record is a copy, because RebuildObjects empties the list while the tree keeps
      // its records.
      if (objects && FindObjInfo(objects, className.c_str(), &found) == S_OK && found)
        record = MakeRecord(className.c_str(), found);
      TVINSERTSTRUCTW child{};
      child.hParent = library;
      child.hInsertAfter = TVI_SORT;
      child.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
      child.item.pszText = const_cast<wchar_t*>(className.c_str());
      child.item.iImage = child.item.iSelectedImage = objectImage;
      child.item.stateMask = TVIS_STATEIMAGEMASK;
      child.item.state = INDEXTOSTATEIMAGEMASK(record ? 2 : 1);
      child.item.lParam = reinterpret_cast<LPARAM>(record);
      HTREEITEM object = TreeView_InsertItem(tree, &child);
      if (!object) {
        delete record;
        continue;
      }
      ++objectCount;
      if (!firstObject) firstObject = object;
    }
    if (names) names->Release();
    if (path) path->Release();
    TreeView_Expand(tree, library, TVE_EXPAND);
    // The library's own tick comes from the sheet's names, not from its objects; SetChecked posts
    // no toggle, so the objects keep theirs.
    if (sheet && sheet->libraryNames.Find(libraries[i]) >= 0) SetChecked(library, true);
  }
  if (type) type->Release();
  if (libraries) RtSessionFree(session, libraries);

  HWND combo = GetDlgItem(Window(), KXCOM_OBJ_INTERFACE_TYPE);
  // OnCommand reads the type from the item data, but LoadControls selects by position, with 1 for
  // custom, so the order of this table matters.
  const struct {
    UINT text;
    int32_t type;
  } kinds[] = {{kDualInterface, KXCOM_INTERFACE_DUAL}, {kCustomInterface, KXCOM_INTERFACE_CUSTOM}};
  for (const auto& kind : kinds) {
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadText(kind.text).c_str()));
    if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), kind.type);
  }

  // Selecting an item sends TVN_SELCHANGED, which fills and enables the controls. With an empty
  // tree no notification comes, so the controls are disabled by hand.
  HTREEITEM first = firstObject ? firstObject : firstLibrary;
  if (first) TreeView_SelectItem(tree, first);
  else EnableControls(false);
  return 1;
}

INT_PTR KXGCOMObjectsPage::OnNotify(NMHDR* header) {
  if (!header) return 0;
  if (header->idFrom == KXCOM_OBJ_TREE && tree) {
    if (header->code == static_cast<UINT>(TVN_SELCHANGEDW)) {
      OnSelectionChanged(reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem);
      return 0;
    }
    if (header->code == static_cast<UINT>(NM_CLICK)) {
      TVHITTESTINFO hit{};
      // NM_CLICK carries no position, so it is taken from the message. GetMessagePos gives screen
      // coordinates, and the casts to short keep negative ones on a monitor left of or above the
      // main one: 0xFFF6 becomes -10.
      const DWORD at = GetMessagePos();
      hit.pt = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
      ScreenToClient(tree, &hit.pt);
      if (TreeView_HitTest(tree, &hit) && (hit.flags & TVHT_ONITEMSTATEICON)) {
        TreeView_SelectItem(tree, hit.hItem);
        // The click is reported before the tree flips the box. Posting lets the tree finish, so
        // OnToggled reads the new state.
        PostMessageW(Window(), KXCOM_OBJ_TOGGLED, 0, reinterpret_cast<LPARAM>(hit.hItem));
      }
      return 0;
    }
    if (header->code == static_cast<UINT>(TVN_KEYDOWN) && reinterpret_cast<NMTVKEYDOWN*>(header)->wVKey == VK_SPACE) {
      if (HTREEITEM selected = TreeView_GetSelection(tree))
        PostMessageW(Window(), KXCOM_OBJ_TOGGLED, 0, reinterpret_cast<LPARAM>(selected));
      return 0;
    }
  }
  if (header->code == static_cast<UINT>(PSN_KILLACTIVE)) {
    // Leaving the page brings the sheet's lists up to date without checking the records; that is
    // left to IsAllowChanges.
    if (changed) RebuildObjects();
    // A dialog procedure returns the notification's answer through DWLP_MSGRESULT: FALSE lets the
    // page be left, and the returned 1 says the message was handled.
    SetWindowLongPtrW(Window(), DWLP_MSGRESULT, FALSE);
    return 1;
  }
  return KXGCOMDialog::OnNotify(header);
}

void KXGCOMObjectsPage::OnSelectionChanged(HTREEITEM handle) {
  // Selecting the old item again below sends this notification once more from within
  // TreeView_SelectItem; the flag stops that nested call from checking the controls and reverting
  // again.
  if (reverting) return;
  if (editing && !CheckControls()) {
    reverting = 1;
    TreeView_SelectItem(tree, lastSelected);
    reverting = 0;
    return;
  }
  // Filling the edits raises EN_CHANGE as if the user had typed. Change tracking is switched off
  // for that time, and the old setting is put back at the end.
  const int track = TrackChanges();
  SetTrackChanges(0);
  // Must be cleared before LoadControls: OnCommand writes each EN_CHANGE into editing, so the new
  // object's values would land in the previous object's record.
  editing = nullptr;
  lastSelected = handle;
  Item item = Read(handle);
  const bool isObject = item.parent != nullptr;
  if (isObject && !item.record) {
    item.record = MakeRecord(item.text, nullptr);
    if (item.record) Attach(handle, item.record);
  }
  LoadControls(isObject ? item.record : nullptr);
  editing = isObject ? item.record : nullptr;
  // An unticked object is shown but can't be edited.
  EnableControls(isObject && item.checked && item.record);
  SetTrackChanges(track);
}

void KXGCOMObjectsPage::LoadControls(const KXCOM_GenObjInfo* record) {
  const HWND page = Window();
  SetDlgItemTextW(page, KXCOM_OBJ_PROGID, record ? record->progId.Text() : L"");
  SetDlgItemTextW(page, KXCOM_OBJ_MAJOR, record ? std::to_wstring(record->versionMajor).c_str() : L"");
  SetDlgItemTextW(page, KXCOM_OBJ_MINOR, record ? std::to_wstring(record->versionMinor).c_str() : L"");
  SetDlgItemTextW(page, KXCOM_OBJ_CLASS_NAME, record ? record->coclassName.Text() : L"");
  SetDlgItemTextW(page, KXCOM_OBJ_CLSID, record ? record->text.Text() : L"");
  SendDlgItemMessageW(page, KXCOM_OBJ_INTERFACE_TYPE, CB_SETCURSEL,
                      record && record->interfaces[0].type == KXCOM_INTERFACE_CUSTOM ? 1 : 0, 0);
  SetDlgItemTextW(page, KXCOM_OBJ_INTERFACE_NAME, record ? record->interfaces[0].name.Text() : L"");
  SetDlgItemTextW(page, KXCOM_OBJ_IID, record ? record->interfaces[0].text.Text() : L"");
  CheckDlgButton(page, KXCOM_OBJ_ACCESSORS, record && record->variableAccessors ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, KXCOM_OBJ_REF_VARIANTS, record && record->refArgsAsVariants ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, KXCOM_OBJ_OMIT_UNSUPPORTED, record && record->omitUnsupported ? BST_CHECKED : BST_UNCHECKED);
}

void KXGCOMObjectsPage::EnableControls(bool enable) const {
  for (HWND child = GetWindow(Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    if (id == KXCOM_OBJ_TREE || id == KXCOM_OBJ_TREE_LABEL) continue;
    EnableWindow(child, enable);
  }
}

// Checks what the edits show, before another item is selected. Needs editing to be set. Each bad
// field gets its own message, so one call can show up to five.
bool KXGCOMObjectsPage::CheckControls() {
  const wchar_t* name = editing->objectName.Text();
  bool valid = true;
  if (!IsName(ItemString(KXCOM_OBJ_PROGID))) {
    ErrorBox(kBadProgId, kValidationCaption, name);
    valid = false;
  }
  if (!ParseGuid(ItemString(KXCOM_OBJ_CLSID), nullptr)) {
    ErrorBox(kBadClassId, kValidationCaption, name);
    valid = false;
  }
  if (!IsName(ItemString(KXCOM_OBJ_CLASS_NAME))) {
    ErrorBox(kBadClassName, kValidationCaption, name);
    valid = false;
  }
  if (!ParseGuid(ItemString(KXCOM_OBJ_IID), nullptr)) {
    ErrorBox(kBadInterfaceId, kValidationCaption, name);
    valid = false;
  }
  if (!IsName(ItemString(KXCOM_OBJ_INTERFACE_NAME))) {
    ErrorBox(kBadInterfaceName, kValidationCaption, name);
    return false;
  }
  return valid;
}

// Applies the same rules to the stored record, for objects that may not be on screen. It also
// parses both GUID texts into clsid and iid: typing changes the text alone, so this is where typed
// ids reach the binary fields.
bool KXGCOMObjectsPage::CheckRecord(KXCOM_GenObjInfo* record) {
  const wchar_t* name = record->objectName.Text();
  bool valid = true;
  if (!IsName(record->progId.Text())) {
    ErrorBox(kBadProgId, kValidationCaption, name);
    valid = false;
  }
  if (!IsName(record->coclassName.Text())) {
    ErrorBox(kBadClassName, kValidationCaption, name);
    valid = false;
  }
  if (!ParseGuid(record->text.Text(), &record->clsid)) {
    ErrorBox(kBadClassId, kValidationCaption, name);
    valid = false;
  }
  if (!IsName(record->interfaces[0].name.Text())) {
    ErrorBox(kBadInterfaceName, kValidationCaption, name);
    valid = false;
  }
  if (!ParseGuid(record->interfaces[0].text.Text(), &record->interfaces[0].iid)) {
    ErrorBox(kBadInterfaceId, kValidationCaption, name);
    return false;
  }
  return valid;
}

void KXGCOMObjectsPage::OnToggled(HTREEITEM handle) {
  if (!tree || !handle) return;
  const Item item = Read(handle);
  if (!item.parent) {
    for (HTREEITEM child = TreeView_GetChild(tree, handle); child; child = TreeView_GetNextSibling(tree, child)) {
      SetChecked(child, item.checked);
      Item object = Read(child);
      if (!object.record) {
        if (KXCOM_GenObjInfo* record = MakeRecord(object.text, nullptr)) Attach(child, record);
      }
    }
    if (TreeView_GetParent(tree, TreeView_GetSelection(tree)) == handle) {
      const Item selected = Read(TreeView_GetSelection(tree));
      if (!editing) editing = selected.record;
      EnableControls(item.checked && selected.record);
    }
  } else {
    if (!item.record) {
      if (KXCOM_GenObjInfo* record = MakeRecord(item.text, nullptr)) Attach(handle, record);
    }
    // Clearing one object clears the library's box too; ticking the last one does not tick it.
    if (!item.checked) SetChecked(item.parent, false);
    if (TreeView_GetSelection(tree) == handle) EnableControls(item.checked);
  }
  changed = 1;
  NotifyChanged();
}

void KXGCOMObjectsPage::OnSpin(UINT spin, UINT code) {
  UINT edit = 0;
  if (spin == KXCOM_OBJ_MAJOR_SPIN) edit = KXCOM_OBJ_MAJOR;
  if (spin == KXCOM_OBJ_MINOR_SPIN) edit = KXCOM_OBJ_MINOR;
  if (!edit) return;
  // wcstol gives 0 for empty or non-numeric text, and 0 is also the lower limit: "9" up gives
  // "10", "0" down stays "0".
  long value = wcstol(ItemString(edit).c_str(), nullptr, 10);
  if (code == SB_LINEUP) ++value;
  else if (code == SB_LINEDOWN) --value;
  if (value < 0) value = 0;
  // Setting the text raises EN_CHANGE, through which OnCommand stores the number in the record.
  SetDlgItemTextW(Window(), edit, std::to_wstring(value).c_str());
}

// Needs editing to be set, as it is in OnCommand. The id and its text are changed together; if no
// GUID can be made, both stay as they were.
void KXGCOMObjectsPage::NewGuid(UINT edit) {
  GUID guid{};
  if (FAILED(CoCreateGuid(&guid))) return;
  const std::wstring text = FormatGuidText(guid, 0);
  if (edit == KXCOM_OBJ_CLSID) {
    editing->clsid = guid;
    editing->text.Set(text.c_str());
  } else {
    editing->interfaces[0].iid = guid;
    editing->interfaces[0].text.Set(text.c_str());
  }
  SetDlgItemTextW(Window(), edit, text.c_str());
}

INT_PTR KXGCOMObjectsPage::OnCommand(UINT code, UINT id, HWND control) {
  // Without an object being edited the controls change no record. Typing is stored at once, valid
  // or not; CheckControls and CheckRecord judge it later.
  if (editing) {
    if (code == EN_CHANGE) {
      const std::wstring text = ItemString(id);
      switch (id) {
        case KXCOM_OBJ_CLASS_NAME:
          editing->coclassName.Set(text.c_str());
          break;
        case KXCOM_OBJ_CLSID:
          editing->text.Set(text.c_str());
          break;
        case KXCOM_OBJ_INTERFACE_NAME:
          editing->interfaces[0].name.Set(text.c_str());
          break;
        case KXCOM_OBJ_IID:
          editing->interfaces[0].text.Set(text.c_str());
          break;
        case KXCOM_OBJ_PROGID:
          editing->progId.Set(text.c_str());
          break;
        case KXCOM_OBJ_MAJOR:
          editing->versionMajor = static_cast<int32_t>(wcstol(text.c_str(), nullptr, 10));
          break;
        case KXCOM_OBJ_MINOR:
          editing->versionMinor = static_cast<int32_t>(wcstol(text.c_str(), nullptr, 10));
          break;
        default:
          break;
      }
    } else if (code == BN_CLICKED) {
      const int checked = IsDlgButtonChecked(Window(), id) == BST_CHECKED ? 1 : 0;
      if (id == KXCOM_OBJ_NEW_CLSID) NewGuid(KXCOM_OBJ_CLSID);
      else if (id == KXCOM_OBJ_NEW_IID) NewGuid(KXCOM_OBJ_IID);
      else if (id == KXCOM_OBJ_ACCESSORS) editing->variableAccessors = checked;
      else if (id == KXCOM_OBJ_REF_VARIANTS) editing->refArgsAsVariants = checked;
      else if (id == KXCOM_OBJ_OMIT_UNSUPPORTED) editing->omitUnsupported = checked;
    } else if (code == CBN_SELCHANGE && id == KXCOM_OBJ_INTERFACE_TYPE) {
      const LRESULT at = SendMessageW(control, CB_GETCURSEL, 0, 0);
      if (at >= 0) editing->interfaces[0].type = static_cast<int32_t>(SendMessageW(control, CB_GETITEMDATA, at, 0));
    }
  }
  return KXGCOMDialog::OnCommand(code, id, control);
}

// Checks the ticked objects and, if they pass, rebuilds the sheet's lists. Returns 0 at the first
// bad record, before the lists are touched; 1 means the changes are in.
int KXGCOMObjectsPage::IsAllowChanges() {
  SendMessageW(GetParent(Window()), KXCOM_PSM_PAGE_UNCHANGED, reinterpret_cast<WPARAM>(Window()), 0);
  for (HTREEITEM library = tree ? TreeView_GetRoot(tree) : nullptr; library;
       library = TreeView_GetNextSibling(tree, library)) {
    for (HTREEITEM child = TreeView_GetChild(tree, library); child; child = TreeView_GetNextSibling(tree, child)) {
      Item object = Read(child);
      if (!object.checked) continue;
      // A ticked object can lack a record when the lookup failed earlier. It is tried once more
      // and skipped if that fails again, as RebuildObjects skips it.
      if (!object.record) {
        object.record = MakeRecord(object.text, nullptr);
        if (!object.record) continue;
        Attach(child, object.record);
      }
      if (!CheckRecord(object.record)) return 0;
      // The version text follows the two numbers, 1 and 2 giving "1.2", when the record had one;
      // an empty version stays empty.
      if (!object.record->version.IsNull() && *object.record->version.Text()) {
        const std::wstring version =
            std::to_wstring(object.record->versionMajor) + L"." + std::to_wstring(object.record->versionMinor);
        object.record->version.Set(version.c_str());
      }
    }
  }
  RebuildObjects();
  return 1;
}

void KXGCOMObjectsPage::RebuildObjects() {
  if (sheet) {
    sheet->libraryNames.Clear();
    sheet->objectNames.Clear();
  }
  if (objects) DeleteObjInfoList(objects);
  if (libraryCount > 0 && tree && objects) {
    for (HTREEITEM library = TreeView_GetRoot(tree); library; library = TreeView_GetNextSibling(tree, library)) {
      const Item lib = Read(library);
      if (lib.checked && sheet) sheet->libraryNames.Add(lib.text);
      for (HTREEITEM child = TreeView_GetChild(tree, library); child; child = TreeView_GetNextSibling(tree, child)) {
        const Item object = Read(child);
        if (!object.checked || !object.record) continue;
        // The list gets its own copy, because the tree's records go on being edited and are
        // deleted in OnDestroy. A copy the list refuses is deleted here.
        auto* copy = new KXCOM_GenObjInfo(*object.record);
        if (objects->Add(copy) < 0) delete copy;
      }
    }
    if (sheet) {
      // Names are taken from the list, not the tree, so they match the records that were really
      // added.
      for (auto* record = static_cast<KXCOM_GenObjInfo*>(objects->First()); record;
           record = static_cast<KXCOM_GenObjInfo*>(objects->Next()))
        sheet->objectNames.Add(record->objectName.Text());
    }
  }
  changed = 0;
  if (sheet && sheet->componentsPage) static_cast<CKX_MTSComponentPage*>(sheet->componentsPage)->RefreshFromObjects(1);
}

INT_PTR KXGCOMObjectsPage::OnDestroy() {
  for (HTREEITEM library = tree ? TreeView_GetRoot(tree) : nullptr; library;
       library = TreeView_GetNextSibling(tree, library)) {
    for (HTREEITEM child = TreeView_GetChild(tree, library); child; child = TreeView_GetNextSibling(tree, child)) {
      const Item object = Read(child);
      if (!object.record) continue;
      // The pointer is taken off the item before the record is deleted, so no tree item keeps a
      // dead one.
      Attach(child, nullptr);
      delete object.record;
    }
  }
  // editing may point to one of the records just deleted. With tree null as well, OnToggled and
  // the tree part of OnNotify do nothing for messages that still come in.
  editing = nullptr;
  lastSelected = nullptr;
  libraryCount = objectCount = 0;
  tree = nullptr;
  return KXGCOMDialog::OnDestroy();
}
