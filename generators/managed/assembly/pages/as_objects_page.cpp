// The Objects page of the .NET assembly sheet: the tree of libraries and deployable objects,
// the chosen object's class name and description, its function list with method names
// edited in place and descriptions edited in an editor laid over the list.
#include "pages/as_objects_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "mg_module.h"
#include "mg_pages.h"
#include "pages/as_pages.h"

using kxmgpages::IdeIcon;

namespace {

// Lets the user edit working copies of the object model and commits them in OnApply. OnInitDialog
// refreshes the copies, fills the tree and selects the first object; that selection comes back as
// a notification, and OnTreeSelection stores the object shown before and shows the new one with
// its functions. Tree items and list rows carry pointers to the model's own elements, so these
// must not move while the page is open. m_filling and m_ready tell the page's own changes to the
// controls from the user's. The two subclass procedures add focus and key handling to the list and
// the description editor.
constexpr UINT_PTR kListSubclass = 1;
constexpr UINT_PTR kEditorSubclass = 2;
// Serves both as the limit set on the edits and as the size of the reading buffer; the two must
// agree, or typed text would be cut.
constexpr int kTextLimit = 500;

const wchar_t* Text(const CKX_String& s) {
  const wchar_t* t = s.GetText();
  return t ? t : L"";
}

// Strips spaces only, and is applied when names are committed: " getName " is kept as typed in the
// working copy and becomes "getName" in OnApply.
CKX_String Trimmed(const CKX_String& s) {
  const std::wstring text = Text(s);
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return CKX_String(L"");
  return CKX_String(text.substr(first, text.find_last_not_of(L' ') - first + 1).c_str());
}

// The model holds descriptions in escaped form, the controls show them unescaped; each way back
// into the model goes through AsEscapeDescription.
std::wstring Unescaped(const CKX_String& s) { return AsUnescapeDescription(Text(s)); }

// The control's text, at most kTextLimit characters.
std::wstring LimitedText(HWND window) {
  wchar_t text[kTextLimit + 1] = L"";
  GetWindowTextW(window, text, kTextLimit + 1);
  return text;
}

// The controls of the shown object, enabled and disabled together.
const UINT kObjectControls[] = {AS_OBJ_NAME_LABEL,        AS_OBJ_NAME,         AS_OBJ_CLASS_LABEL,
                                AS_OBJ_NAMESPACE_LABEL,   AS_OBJ_CLASS_NAME,   AS_OBJ_NAMESPACE,
                                AS_OBJ_SELECT_ALL,        AS_OBJ_UNSELECT_ALL, AS_OBJ_FUNCTIONS,
                                AS_OBJ_DESCRIPTION_LABEL, AS_OBJ_DESCRIPTION};

// Gives the model function behind a row, or null when the list has no such row.
FuncInfo* FunctionOf(HWND list, int item) {
  LVITEMW record{};
  record.mask = LVIF_PARAM;
  record.iItem = item;
  if (!ListView_GetItem(list, &record)) return nullptr;
  return reinterpret_cast<FuncInfo*>(record.lParam);
}

}  // namespace

NVOAssNVOSettingPage::NVOAssNVOSettingPage(KXGPageGenerator* generator, NVOAssSettings* settings)
    : PropBasePage(generator, AS_IDD_OBJECTS, 32, AS_HELP_OBJECTS), m_settings(settings) {}

NVOAssNVOSettingPage::~NVOAssNVOSettingPage() {
  // A tree view does not destroy the image list it was given, so the page must.
  if (m_treeImages) ImageList_Destroy(m_treeImages);
  if (m_functionImages) ImageList_Destroy(m_functionImages);
}

BOOL NVOAssNVOSettingPage::OnInitDialog() {
  m_ready = 0;
  NVOsInfo* model = Model();
  if (model) {
    // With no current object, the StoreShownObject call of the first tree selection does nothing.
    // An object left over from an earlier opening would otherwise be overwritten with the texts of
    // the still unfilled edits.
    model->currentNVO = nullptr;
    for (KXLInfo& l : model->kxls)
      for (NVOInfo& o : l.nvos) {
        // Starting from the committed values discards whatever a cancelled opening left in the
        // working copies.
        o.editClassName = o.className;
        o.editDescription = o.description;
        for (FuncInfo& f : o.funcs) {
          f.editMessageName = f.messageName;
          f.editDescription = f.description;
          f.editSelected = f.selected;
        }
      }
  }
  HWND editor = Item(AS_OBJ_FUNCTION_DESCRIPTION);
  ShowWindow(editor, SW_HIDE);
  // The texts are stored as far as they are read: the edits take no more, so that nothing a
  // user typed is cut away unseen.
  for (UINT id : {AS_OBJ_CLASS_NAME, AS_OBJ_DESCRIPTION, AS_OBJ_FUNCTION_DESCRIPTION})
    SendMessageW(Item(id), EM_SETLIMITTEXT, kTextLimit, 0);
  SetWindowSubclass(editor, EditorProc, kEditorSubclass, reinterpret_cast<DWORD_PTR>(this));

  // The library image at 0 and the object image at 1; without the IDE's images the list
  // stays empty and the indexes show nothing.
  SyIdeContext* context = m_generator ? m_generator->GetPageContext() : nullptr;
  m_treeImages = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
  HICON library = IdeIcon(context, AS_IDE_IMAGE_LIBRARY);
  HICON object = IdeIcon(context, AS_IDE_IMAGE_OBJECT);
  // Both or neither: if only the object image were added, it would land at index 0, the library's
  // place.
  if (library && object && m_treeImages) {
    ImageList_AddIcon(m_treeImages, library);
    ImageList_AddIcon(m_treeImages, object);
  }
  // ImageList_AddIcon copies the picture, so the icons can go at once.
  if (library) DestroyIcon(library);
  if (object) DestroyIcon(object);
  m_functionImages = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
  if (HICON icon = LoadIconW(kxmg::Module(), MAKEINTRESOURCEW(AS_IDI_FUNCTION))) {
    m_functionImage = m_functionImages ? ImageList_AddIcon(m_functionImages, icon) : 0;
    // ImageList_AddIcon returns -1 on failure; the index is brought back to 0.
    if (m_functionImage < 0) m_functionImage = 0;
  }

  if (CountNVOs(model) == 0) {
    ShowNoObjects();
    return TRUE;
  }
  FillTree();

  HWND list = Item(AS_OBJ_FUNCTIONS);
  RECT client{};
  GetClientRect(list, &client);
  ListView_SetImageList(list, m_functionImages, LVSIL_SMALL);
  const std::wstring columns[3] = {kxmg::LoadText(AS_IDS_METHOD_NAME), kxmg::LoadText(AS_IDS_DESCRIPTION),
                                   kxmg::LoadText(AS_IDS_FUNCTION_PROTOTYPE)};
  // The widths add up to one and a half times the client width: 400 pixels give 100, 200 and 300,
  // so the list scrolls sideways.
  const int widths[3] = {client.right / 4, client.right / 2, client.right * 3 / 4};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(columns[i].c_str());
    column.cx = widths[i];
    ListView_InsertColumn(list, i, &column);
  }
  m_ready = 0;
  ListView_SetExtendedListViewStyle(list, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  m_ready = 1;
  SetWindowSubclass(list, ListProc, kListSubclass, reinterpret_cast<DWORD_PTR>(this));

  // The selection notification fills the function list, which writes to columns 1 and 2; the
  // columns must exist before this call.
  if (m_firstObject) TreeView_SelectItem(Item(AS_OBJ_TREE), m_firstObject);
  return TRUE;
}

void NVOAssNVOSettingPage::ShowNoObjects() {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (GetDlgCtrlID(child) != static_cast<int>(AS_OBJ_NO_OBJECTS)) ShowWindow(child, SW_HIDE);
  HWND note = Item(AS_OBJ_NO_OBJECTS);
  RECT client{};
  GetClientRect(m_hWnd, &client);
  SetWindowPos(note, nullptr, 12, 12, client.right, client.bottom, SWP_NOZORDER);
  SetWindowTextW(note, kxmg::LoadText(AS_IDS_NO_OBJECTS).c_str());
  ShowWindow(note, SW_SHOW);
}

// Needs a model: it is used here without a check.
void NVOAssNVOSettingPage::FillTree() {
  HWND tree = Item(AS_OBJ_TREE);
  TreeView_SetImageList(tree, m_treeImages, TVSIL_NORMAL);
  m_firstObject = nullptr;
  NVOsInfo* model = Model();
  // The count stored in the model may differ from the number of libraries present; the smaller one
  // wins and a negative count shows none. Five libraries with a count of 3 show three, a count of
  // -1 shows no library.
  const size_t kept = std::min(model->kxls.size(), static_cast<size_t>(std::max(model->kxlCount, 0)));
  for (size_t k = 0; k < kept; ++k) {
    KXLInfo& l = model->kxls[k];
    HTREEITEM libraryItem =
        kxmgpages::InsertLibraryItem(tree, Text(l.libraryName), m_libraryImage, reinterpret_cast<LPARAM>(&l));
    if (!libraryItem) continue;
    for (NVOInfo& o : l.nvos) {
      TVINSERTSTRUCTW child{};
      child.hParent = libraryItem;
      child.hInsertAfter = TVI_LAST;
      child.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
      child.item.pszText = const_cast<wchar_t*>(Text(o.name));
      // AS_NO_IMAGE lies past the end of the two-image list, so an object without a selected
      // function is drawn without a picture.
      child.item.iImage = child.item.iSelectedImage = CountSelectedFuncs(&o) >= 1 ? m_objectImage : AS_NO_IMAGE;
      child.item.lParam = reinterpret_cast<LPARAM>(&o);
      HTREEITEM item = TreeView_InsertItem(tree, &child);
      if (item && !m_firstObject) m_firstObject = item;
    }
    TreeView_Expand(tree, libraryItem, TVE_EXPAND);
  }
}

// Class name and description of the shown object live only in the controls while they are typed.
// This must run before another object becomes current and before a commit, or the typing is lost.
void NVOAssNVOSettingPage::StoreShownObject() {
  NVOsInfo* model = Model();
  if (!model || !model->currentNVO) return;
  model->currentNVO->editClassName = CKX_String(LimitedText(Item(AS_OBJ_CLASS_NAME)).c_str());
  model->currentNVO->editDescription = CKX_String(AsEscapeDescription(LimitedText(Item(AS_OBJ_DESCRIPTION))).c_str());
}

void NVOAssNVOSettingPage::OnTreeSelection(const NMTREEVIEWW* change) {
  StoreShownObject();
  HWND tree = Item(AS_OBJ_TREE);
  HTREEITEM item = change->itemNew.hItem;
  // Only objects have a parent item. A library item carries a KXLInfo pointer, which must not be
  // read as an NVOInfo.
  if (item && TreeView_GetParent(tree, item)) {
    auto* object = reinterpret_cast<NVOInfo*>(kxmgpages::TreeItemData(tree, item));
    Model()->currentNVO = object;
    EnableObjectControls(true);
    ShowObject(object);
  } else {
    // The current object stays set and its texts stay in the disabled controls, so a later
    // StoreShownObject writes the same texts back to the same object.
    EnableObjectControls(false);
  }
}

void NVOAssNVOSettingPage::EnableObjectControls(bool enable) {
  for (UINT id : kObjectControls) EnableWindow(Item(id), enable);
}

void NVOAssNVOSettingPage::ShowObject(NVOInfo* object) {
  m_ready = 0;
  // Filling the controls is not a change by the user. The former tracking value is put back
  // afterwards, rather than a fixed one.
  const int tracking = GetTrackChanges();
  SetTrackChanges(0);
  SetDlgItemTextW(m_hWnd, AS_OBJ_NAME, Text(object->name));
  SetDlgItemTextW(m_hWnd, AS_OBJ_CLASS_NAME, Text(object->editClassName));
  SetDlgItemTextW(m_hWnd, AS_OBJ_DESCRIPTION, Unescaped(object->editDescription).c_str());
  SetDlgItemTextW(m_hWnd, AS_OBJ_NAMESPACE, Text(m_settings->Namespace));
  FillFunctions(object);
  EnableObjectControls(true);
  SetTrackChanges(tracking);
  m_ready = 1;
}

void NVOAssNVOSettingPage::FillFunctions(NVOInfo* object) {
  HWND list = Item(AS_OBJ_FUNCTIONS);
  // Inserting rows and setting check marks raises LVN_ITEMCHANGED. Without this flag the handler
  // would take these for clicks, write editSelected and judge the tree image from a half-filled
  // list.
  m_filling = 1;
  ListView_DeleteAllItems(list);
  int row = 0;
  // The object's own functions come first, then the inherited ones, each group in model order: an
  // inherited a followed by own b and c is listed as b, c, a.
  for (int pass = 0; pass < 2; ++pass)
    for (FuncInfo& f : object->funcs) {
      if ((f.inherited ? 1 : 0) != pass) continue;
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
      item.iItem = row;
      item.pszText = const_cast<wchar_t*>(Text(f.editMessageName));
      // The image list holds one image at most, so the index after it leaves inherited functions
      // without a picture.
      item.iImage = pass == 0 ? m_functionImage : m_functionImage + 1;
      item.lParam = reinterpret_cast<LPARAM>(&f);
      const int at = ListView_InsertItem(list, &item);
      if (at < 0) continue;
      std::wstring description = Unescaped(f.editDescription);
      ListView_SetItemText(list, at, 1, description.data());
      ListView_SetItemText(list, at, 2, const_cast<wchar_t*>(Text(f.prototype)));
      ListView_SetCheckState(list, at, f.editSelected == 1);
      ++row;
    }
  m_filling = 0;
}

void NVOAssNVOSettingPage::UpdateObjectImage() {
  HWND tree = Item(AS_OBJ_TREE);
  HWND list = Item(AS_OBJ_FUNCTIONS);
  HTREEITEM item = TreeView_GetSelection(tree);
  // With a library selected, the list still holds the functions of the object shown before, which
  // say nothing about the selected item.
  if (!item || !TreeView_GetParent(tree, item)) return;
  bool any = false;
  for (int i = 0, n = ListView_GetItemCount(list); i < n && !any; ++i) any = ListView_GetCheckState(list, i) != 0;
  TVITEMW data{};
  data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  data.hItem = item;
  data.iImage = data.iSelectedImage = any ? m_objectImage : AS_NO_IMAGE;
  TreeView_SetItem(tree, &data);
}

void NVOAssNVOSettingPage::StartDescriptionEdit() {
  HWND list = Item(AS_OBJ_FUNCTIONS);
  // If the editor is still open, taking the focus from it runs EndDescriptionEdit, which saves the
  // old text before another function is recorded below.
  SetFocus(list);
  const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  if (selected < 0) return;
  FuncInfo* function = FunctionOf(list, selected);
  if (!function) return;
  m_editedItem = selected;
  m_editedFunction = function;
  RECT cell{};
  ListView_GetSubItemRect(list, selected, 1, LVIR_LABEL, &cell);
  // The cell is measured in the list's coordinates but the editor is a child of the page. Two
  // points convert the whole rectangle: with the list's client origin at (10, 60), a corner at
  // (100, 20) becomes (110, 80).
  MapWindowPoints(list, m_hWnd, reinterpret_cast<POINT*>(&cell), 2);
  HWND editor = Item(AS_OBJ_FUNCTION_DESCRIPTION);
  SetWindowPos(editor, HWND_TOP, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, 0);
  SetWindowTextW(editor, Unescaped(function->editDescription).c_str());
  ShowWindow(editor, SW_SHOW);
  SetFocus(editor);
}

void NVOAssNVOSettingPage::EndDescriptionEdit() {
  HWND editor = Item(AS_OBJ_FUNCTION_DESCRIPTION);
  if (m_editedFunction) {
    const std::wstring typed = LimitedText(editor);
    m_editedFunction->editDescription = CKX_String(AsEscapeDescription(typed).c_str());
    // The text is taken through escaping and back, so the row shows what a later reading of the
    // stored description will show.
    std::wstring shown = AsUnescapeDescription(AsEscapeDescription(typed));
    ListView_SetItemText(Item(AS_OBJ_FUNCTIONS), m_editedItem, 1, shown.data());
    // Cleared before the editor is hidden: hiding a focused window sends EN_KILLFOCUS, which calls
    // this method again, and that second call must find nothing to store.
    m_editedFunction = nullptr;
    m_editedItem = -1;
  }
  ShowWindow(editor, SW_HIDE);
}

void NVOAssNVOSettingPage::MoveDescriptionEdit(int by) {
  HWND list = Item(AS_OBJ_FUNCTIONS);
  const int from = m_editedItem;
  const int to = from + by;
  // At either end of the list nothing happens and the editor stays open: from row 0, a step of -1
  // gives -1 and returns.
  if (from < 0 || to < 0 || to >= ListView_GetItemCount(list)) return;
  // StartDescriptionEdit opens the first selected row. Were the old row still selected, a step
  // down would open it again.
  ListView_SetItemState(list, from, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemState(list, to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EndDescriptionEdit();
  StartDescriptionEdit();
}

int NVOAssNVOSettingPage::OnCommand(UINT code, UINT id, HWND control) {
  switch (id) {
    case AS_OBJ_CHANGE_NAME: {
      HWND list = Item(AS_OBJ_FUNCTIONS);
      // A list view edits a label only while it has the focus, which the button has just taken.
      SetFocus(list);
      const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
      if (selected >= 0) ListView_EditLabel(list, selected);
      break;
    }
    case AS_OBJ_SELECT_ALL:
    case AS_OBJ_UNSELECT_ALL: {
      HWND list = Item(AS_OBJ_FUNCTIONS);
      // Each check mark that changes comes back as LVN_ITEMCHANGED, where editSelected is written,
      // so the model is not touched here.
      for (int i = 0, n = ListView_GetItemCount(list); i < n; ++i)
        ListView_SetCheckState(list, i, id == AS_OBJ_SELECT_ALL);
      break;
    }
    case AS_OBJ_CHANGE_DESCRIPTION:
      if (code == BN_CLICKED) StartDescriptionEdit();
      break;
    case AS_OBJ_FUNCTION_DESCRIPTION:
      if (code == EN_KILLFOCUS) EndDescriptionEdit();
      break;
    default:
      break;
  }
  return PropBasePage::OnCommand(code, id, control);
}

LRESULT NVOAssNVOSettingPage::OnPageNotify(NMHDR* header) {
  if (!header) return 0;
  // The namespace belongs to the settings and can be changed on the General page, so the copy
  // shown here is refreshed with each notification.
  if (m_settings) SetDlgItemTextW(m_hWnd, AS_OBJ_NAMESPACE, Text(m_settings->Namespace));
  if (header->code == PSN_KILLACTIVE || header->code == PSN_QUERYCANCEL) {
    if (!m_nameEditor || !IsWindow(m_nameEditor)) return FALSE;
    // One request to leave the page or to cancel the sheet is refused while the edit ends.
    m_accept = header->code == PSN_KILLACTIVE ? 1 : 0;
    // m_accept has to be set before this call, because the list sends LVN_ENDLABELEDITW while it
    // runs. Leaving the page keeps the typed name, cancelling the sheet drops it.
    ListView_EditLabel(Item(AS_OBJ_FUNCTIONS), -1);
    return TRUE;
  }
  if (header->idFrom == AS_OBJ_TREE && header->code == TVN_SELCHANGEDW) {
    OnTreeSelection(reinterpret_cast<NMTREEVIEWW*>(header));
    return 0;
  }
  if (header->idFrom != AS_OBJ_FUNCTIONS) return 0;
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_ITEMACTIVATE: {
      const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
      if (activate->iItem >= 0) ListView_EditLabel(list, activate->iItem);
      return 0;
    }
    case LVN_BEGINLABELEDITW:
      m_nameEditor = ListView_GetEditControl(list);
      return FALSE;
    case LVN_ENDLABELEDITW: {
      const auto* edit = reinterpret_cast<const NMLVDISPINFOW*>(header);
      m_nameEditor = nullptr;  // the list destroys its editor as the edit ends
      // A null text means that the edit was cancelled. Returning TRUE lets the list show the new
      // name; FALSE leaves the old one.
      if (m_accept == 1 && edit->item.pszText) {
        if (FuncInfo* f = FunctionOf(list, edit->item.iItem)) f->editMessageName = CKX_String(edit->item.pszText);
        return TRUE;
      }
      // A refusal holds for one edit only; the next one is accepted again.
      m_accept = 1;
      return FALSE;
    }
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      if (change->uChanged != LVIF_STATE) return 0;
      EnableWindow(Item(AS_OBJ_CHANGE_NAME), ListView_GetSelectedCount(list) > 0);
      // Selection and focus changes arrive here too. Only a difference in the state-image bits is
      // a change of the check mark.
      if (m_filling || change->iItem < 0 || ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) == 0)
        return 0;
      if (auto* f = reinterpret_cast<FuncInfo*>(change->lParam))
        f->editSelected = ((change->uNewState & LVIS_STATEIMAGEMASK) >> 12) == 2 ? 1 : 0;
      UpdateObjectImage();
      if (m_ready) SetDirty();
      return 0;
    }
    default:
      return 0;
  }
}

int NVOAssNVOSettingPage::OnApply() {
  StoreShownObject();
  NVOsInfo* model = Model();
  if (!model) return 1;
  for (KXLInfo& l : model->kxls)
    for (NVOInfo& o : l.nvos) {
      // Names are trimmed only here, while descriptions are taken over as they are. The loops
      // cover every object in the model, not just the one shown.
      o.className = Trimmed(o.editClassName);
      o.description = o.editDescription;
      for (FuncInfo& f : o.funcs) {
        f.messageName = Trimmed(f.editMessageName);
        f.description = f.editDescription;
        f.selected = f.editSelected;
      }
    }
  return 1;
}

LRESULT CALLBACK NVOAssNVOSettingPage::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                DWORD_PTR data) {
  auto* page = reinterpret_cast<NVOAssNVOSettingPage*>(data);
  if (message == WM_KILLFOCUS) {
    HWND button = page->Item(AS_OBJ_CHANGE_NAME);
    // wParam is the window receiving the focus. If it is the button itself, disabling it now would
    // lose the click that is under way.
    if (reinterpret_cast<HWND>(wParam) != button) EnableWindow(button, FALSE);
  } else if (message == WM_SETFOCUS) {
    if (ListView_GetSelectedCount(window) > 0) {
      EnableWindow(page->Item(AS_OBJ_CHANGE_NAME), TRUE);
      EnableWindow(page->Item(AS_OBJ_CHANGE_DESCRIPTION), TRUE);
    }
  } else if (message == WM_NCDESTROY) {
    // A subclass must be removed before its window is gone, and this is the last message the
    // window receives; it is still passed on below.
    RemoveWindowSubclass(window, ListProc, kListSubclass);
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK NVOAssNVOSettingPage::EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                  DWORD_PTR data) {
  auto* page = reinterpret_cast<NVOAssNVOSettingPage*>(data);
  // The editor keeps Escape, Enter and the arrows from the sheet's dialog keys.
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS | DefSubclassProc(window, message, wParam, lParam);
  // Escape acts when the key is released; its press and its character are swallowed so that the
  // edit control does not handle them itself.
  if ((message == WM_KEYDOWN || message == WM_CHAR) && wParam == VK_ESCAPE) return 0;
  if (message == WM_KEYUP) {
    if (wParam == VK_ESCAPE) {
      // Forgetting the function before hiding makes the EN_KILLFOCUS that follows store nothing,
      // so Escape drops the typed text and the row keeps its old description.
      page->m_editedFunction = nullptr;
      page->m_editedItem = -1;
      ShowWindow(window, SW_HIDE);
      return 0;
    }
    if (wParam == VK_UP || wParam == VK_DOWN) {
      // Stepping to a neighbouring row saves the current description first. As it happens on
      // release, holding an arrow down moves one row only.
      page->MoveDescriptionEdit(wParam == VK_UP ? -1 : 1);
      return 0;
    }
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, EditorProc, kEditorSubclass);
  }
  return DefSubclassProc(window, message, wParam, lParam);
}
