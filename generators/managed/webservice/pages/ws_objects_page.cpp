// The Objects page: the tree of libraries and deployable objects, the chosen object's names
// and addresses, its function list with editable message names.
#include "pages/ws_objects_page.h"

#include <string>
#include <vector>

#include "kxcommon/kc_process.h"
#include "kxgenshare/kxgenshare_names.h"
#include "mg_module.h"
#include "mg_pages.h"

using kxmgpages::IdeIcon;

namespace {

// Runs a property page on which the user picks an object in a tree and edits its names, its
// functions' check marks and their message names. Opening the page copies the model's stored
// values into edit fields, and OnApply trims the edited texts and writes them back. A tree
// selection first saves the texts of the object being left, then loads the new one. Check marks
// and message names go into the edit fields at once, through list notifications. Tree and list
// items carry raw pointers into the model, so its containers must not move or lose elements while
// the page is open.
const wchar_t kNoObjectsText[] =
    L"The target has no custom class user objects that can be deployed as Web services. \n\nThe following "
    L"conditions must be met for a user object to be a candidate for deployment as a Web service:\n\n1. Property "
    L"\"AutoInstantiate\" must be false.\n\n2. There must be at least one public function in the object, either "
    L"implemented in the object or inherited from a parent class.\n";

// A null text becomes an empty one, because appending a null pointer to a std::wstring is
// undefined.
const wchar_t* Text(const CKX_String& s) {
  const wchar_t* t = s.GetText();
  return t ? t : L"";
}

// Null and all-blank texts both give an empty string. Only blanks and tabs at the ends go: for "
// a b\t" the first kept index is 2 and the last 4, so 4 - 2 + 1 = 3 characters, "a b", remain.
std::wstring Trimmed(const wchar_t* text) {
  std::wstring s = text ? text : L"";
  const size_t first = s.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::wstring();
  return s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

CKX_String TrimmedString(const CKX_String& s) { return CKX_String(Trimmed(s.GetText()).c_str()); }

// The controls of the chosen object (the right-hand side), and those the no-objects view hides.
const UINT kObjectControls[] = {kWSObjNameLabel,
                                kWSObjName,
                                kWSObjWebServiceLabel,
                                kWSObjWebServiceName,
                                kWSObjNamespaceLabel,
                                kWSObjNamespace,
                                kWSObjUrlLabel,
                                kWSObjUrl,
                                kWSObjWsdlLabel,
                                kWSObjWsdl,
                                kWSObjRun,
                                kWSObjViewWsdl,
                                kWSObjFunctions,
                                kWSObjSelectAll,
                                kWSObjUnselectAll};
// Holds all of kObjectControls plus the tree, its label, the note and the change-message button.
// That button is not in kObjectControls because its state follows the function list's selection
// and focus, not the chosen object.
const UINT kHiddenWithoutObjects[] = {
    kWSObjTree,           kWSObjTreeLabel,      kWSObjNameLabel,   kWSObjName,     kWSObjWebServiceLabel,
    kWSObjWebServiceName, kWSObjNamespaceLabel, kWSObjNamespace,   kWSObjUrlLabel, kWSObjUrl,
    kWSObjWsdlLabel,      kWSObjWsdl,           kWSObjRun,         kWSObjViewWsdl, kWSObjFunctions,
    kWSObjChangeMessage,  kWSObjSelectAll,      kWSObjUnselectAll, kWSObjNote};
const UINT kAddressControls[] = {kWSObjUrlLabel, kWSObjUrl, kWSObjWsdlLabel, kWSObjWsdl, kWSObjRun, kWSObjViewWsdl};

}  // namespace

// The settings are kept as a plain pointer and not freed here, so they must outlive the page.
NVOWebNVOSettingPage::NVOWebNVOSettingPage(KXGPageGenerator* generator, NVOWebSettings* settings)
    : PropBasePage(generator, WS_OBJECTS_PAGE, 32, WS_OBJECTS_HELP), m_settings(settings) {}

NVOWebNVOSettingPage::~NVOWebNVOSettingPage() {
  if (m_treeImages) ImageList_Destroy(m_treeImages);
  if (m_functionImages) ImageList_Destroy(m_functionImages);
}

std::wstring NVOWebNVOSettingPage::ServiceAddress(const NVOWebSettings& settings, const std::wstring& serviceName) {
  std::wstring address = L"http://";
  address += settings.BuildSetupFile == 1 ? L"<WebServerName>" : Trimmed(settings.ServerName.GetText());
  address += L"/";
  address += Text(settings.VirtualDirectoryName);
  address += L"/" + serviceName + L".asmx";
  return address;
}

// The order matters: edit fields first, then images, tree and list columns, and the selection of
// the first object last, since that selection already fills the right-hand side.
BOOL NVOWebNVOSettingPage::OnInitDialog() {
  NVOsInfo* model = Model();
  if (model) {
    // Cleared so that the first tree selection does not store the still empty controls into an
    // object left over from an earlier opening; TakeObjectTexts does nothing while this is null.
    model->currentNVO = nullptr;
    for (KXLInfo& l : model->kxls)
      for (NVOInfo& o : l.nvos) {
        o.editWebServiceName = o.webServiceName;
        o.editTargetNamespace = o.targetNamespace;
        for (FuncInfo& f : o.funcs) {
          f.editMessageName = f.messageName;
          f.editSelected = f.selected;
        }
      }
  }
  // The tree's images (left empty without the IDE's image services) and the function icon.
  SyIdeContext* context = m_generator ? m_generator->GetPageContext() : nullptr;
  // The library icon at 0 and the object icon at 1; without the IDE's icons the list stays
  // empty and the indexes show nothing.
  m_treeImages = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
  HICON library = IdeIcon(context, WS_IDE_IMAGE_LIBRARY);
  HICON object = IdeIcon(context, WS_IDE_IMAGE_OBJECT);
  // Both icons are added or neither, since one alone could land on the other's index.
  if (library && object && m_treeImages) {
    ImageList_AddIcon(m_treeImages, library);
    ImageList_AddIcon(m_treeImages, object);
  }
  // The image list keeps its own copy of an added icon, so the loaded ones can be destroyed here.
  if (library) DestroyIcon(library);
  if (object) DestroyIcon(object);
  m_libraryImage = 0;
  m_objectImage = 1;
  m_functionImages = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
  // LoadIconW returns a shared icon, which must not be destroyed, unlike the two above.
  if (HICON icon = LoadIconW(kxmg::Module(), MAKEINTRESOURCEW(WS_FUNCTION_ICON))) {
    m_functionImage = m_functionImages ? ImageList_AddIcon(m_functionImages, icon) : 0;
    if (m_functionImage < 0) m_functionImage = 0;
  }

  // Without objects the tree, the columns and the list's subclass are not set up; the page shows
  // just the explanation.
  if (CountNVOs(model) == 0) {
    ShowNoObjects();
    return TRUE;
  }
  FillTree();

  HWND list = GetDlgItem(m_hWnd, kWSObjFunctions);
  RECT client{};
  GetClientRect(list, &client);
  ListView_SetImageList(list, m_functionImages, LVSIL_SMALL);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<wchar_t*>(L"Message Name");
  column.cx = client.right / 4;
  ListView_InsertColumn(list, 0, &column);
  column.pszText = const_cast<wchar_t*>(L"Function Prototype");
  // The second column takes the remainder instead of three quarters, so rounding loses no pixel: a
  // width of 401 gives 100 and 301.
  column.cx = client.right - client.right / 4;
  ListView_InsertColumn(list, 1, &column);
  // Tracking is off around the style change so that nothing it raises counts as a user's edit.
  SetTrackChanges(0);
  ListView_SetExtendedListViewStyle(list, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  SetTrackChanges(1);
  // The subclass gets this page as its data, so the page must live as long as the list window.
  SetWindowSubclass(list, ListProc, 1, reinterpret_cast<DWORD_PTR>(this));

  // Selecting the item raises TVN_SELCHANGEDW, and OnTreeSelection then loads the object. The
  // list's columns must exist by then, because FillFunctions writes into column 1.
  if (m_firstObject) TreeView_SelectItem(GetDlgItem(m_hWnd, kWSObjTree), m_firstObject);
  if (m_settings && m_settings->targetKind == kWSTargetKindScript) PlaceForScriptTarget();
  return TRUE;
}

void NVOWebNVOSettingPage::ShowNoObjects() {
  for (UINT id : kHiddenWithoutObjects) ShowWindow(GetDlgItem(m_hWnd, id), SW_HIDE);
  HWND note = GetDlgItem(m_hWnd, kWSObjNoObjects);
  RECT client{};
  GetClientRect(m_hWnd, &client);
  SetWindowPos(note, nullptr, 12, 12, client.right, client.bottom, SWP_NOZORDER);
  SetWindowTextW(note, kNoObjectsText);
  ShowWindow(note, SW_SHOW);
}

void NVOWebNVOSettingPage::FillTree() {
  HWND tree = GetDlgItem(m_hWnd, kWSObjTree);
  TreeView_SetImageList(tree, m_treeImages, TVSIL_NORMAL);
  m_firstObject = nullptr;
  for (KXLInfo& l : Model()->kxls) {
    // A library without objects gets no tree item, so a library shown has at least one object to
    // offer.
    if (l.nvos.empty()) continue;
    HTREEITEM library =
        kxmgpages::InsertLibraryItem(tree, Text(l.libraryName), m_libraryImage, reinterpret_cast<LPARAM>(&l));
    if (!library) continue;
    for (NVOInfo& o : l.nvos) {
      TVINSERTSTRUCTW child{};
      child.hParent = library;
      child.hInsertAfter = TVI_LAST;
      child.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
      child.item.pszText = const_cast<wchar_t*>(Text(o.name));
      // WS_NO_IMAGE is 100, far past the two images of the list, so an object without a selected
      // function shows no icon. UpdateObjectImage keeps this up to date as check marks change.
      child.item.iImage = child.item.iSelectedImage = CountSelectedFuncs(&o) >= 1 ? m_objectImage : WS_NO_IMAGE;
      child.item.cChildren = 0;
      // Object items point to an NVOInfo while library items point to a KXLInfo. Whoever reads the
      // data must first tell them apart, which is done by whether the item has a parent.
      child.item.lParam = reinterpret_cast<LPARAM>(&o);
      HTREEITEM item = TreeView_InsertItem(tree, &child);
      if (item && !m_firstObject) m_firstObject = item;
    }
    TreeView_Expand(tree, library, TVE_EXPAND);
  }
}

// Copies the two edit controls into the current object's edit fields. It must run before
// currentNVO changes, or the texts would end up in the wrong object.
void NVOWebNVOSettingPage::TakeObjectTexts() {
  NVOsInfo* model = Model();
  if (!model || !model->currentNVO) return;
  GetItemTextToCKX_String(kWSObjWebServiceName, &model->currentNVO->editWebServiceName);
  GetItemTextToCKX_String(kWSObjNamespace, &model->currentNVO->editTargetNamespace);
}

void NVOWebNVOSettingPage::OnTreeSelection(const NMTREEVIEWW* change) {
  TakeObjectTexts();
  HWND tree = GetDlgItem(m_hWnd, kWSObjTree);
  HTREEITEM item = change->itemNew.hItem;
  // Only object items have a parent. Without this test a library's KXLInfo pointer would be read
  // as an NVOInfo.
  if (item && TreeView_GetParent(tree, item)) {
    auto* object = reinterpret_cast<NVOInfo*>(kxmgpages::TreeItemData(tree, item));
    Model()->currentNVO = object;
    EnableObjectControls(true);
    FillObject(object);
  } else {
    // currentNVO stays on the last object when a library is selected. The disabled controls still
    // hold that object's texts, so storing them again later changes nothing.
    EnableObjectControls(false);
  }
}

void NVOWebNVOSettingPage::EnableObjectControls(bool enable) {
  for (UINT id : kObjectControls) EnableWindow(GetDlgItem(m_hWnd, id), enable);
  // Comes after the loop, which has just enabled everything: the two browser buttons stay on only
  // when no setup file is built, since the address otherwise holds a placeholder for the server.
  if (enable && m_settings) {
    EnableWindow(GetDlgItem(m_hWnd, kWSObjRun), m_settings->BuildSetupFile == 0);
    EnableWindow(GetDlgItem(m_hWnd, kWSObjViewWsdl), m_settings->BuildSetupFile == 0);
  }
}

void NVOWebNVOSettingPage::FillObject(NVOInfo* object) {
  // The earlier tracking value is saved and put back, not simply set to 1, because these calls
  // nest: UpdateAddresses does the same inside this method.
  const int tracking = GetTrackChanges();
  SetTrackChanges(0);
  SetDlgItemTextW(m_hWnd, kWSObjName, Text(object->name));
  SetDlgItemTextW(m_hWnd, kWSObjWebServiceName, Text(object->editWebServiceName));
  SetDlgItemTextW(m_hWnd, kWSObjNamespace, Text(object->editTargetNamespace));
  FillFunctions(object);
  EnableObjectControls(true);
  UpdateAddresses();
  SetTrackChanges(tracking);
}

void NVOWebNVOSettingPage::FillFunctions(NVOInfo* object) {
  HWND list = GetDlgItem(m_hWnd, kWSObjFunctions);
  // Filling the list raises LVN_ITEMCHANGED. Without this flag a new row's unchecked state could
  // be written to editSelected before the stored value has been applied to its check box, and the
  // page would become dirty.
  m_loading = 1;
  ListView_DeleteAllItems(list);
  int row = 0;
  // The object's own functions (inherited 0) come first, then the inherited ones (1), each group
  // in model order.
  for (int pass = 0; pass < 2; ++pass)
    for (FuncInfo& f : object->funcs) {
      if (f.inherited != pass) continue;
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
      item.iItem = row;
      item.pszText = const_cast<wchar_t*>(Text(f.editMessageName));
      // The image list holds just the one function icon, so the next index leaves inherited
      // functions without it.
      item.iImage = f.inherited == 0 ? m_functionImage : m_functionImage + 1;
      item.lParam = reinterpret_cast<LPARAM>(&f);
      const int at = ListView_InsertItem(list, &item);
      if (at < 0) continue;
      ListView_SetItemText(list, at, 1, const_cast<wchar_t*>(Text(f.prototype)));
      ListView_SetCheckState(list, at, f.editSelected == 1);
      ++row;
    }
  m_loading = 0;
}

void NVOWebNVOSettingPage::UpdateAddresses() {
  if (!m_settings) return;
  // The name comes from the control, not from editWebServiceName, which is not updated until the
  // object is left or the page applied. That way the addresses follow each keystroke.
  const std::wstring base = ServiceAddress(*m_settings, GetItemText(kWSObjWebServiceName));
  const int tracking = GetTrackChanges();
  SetTrackChanges(0);
  SetDlgItemTextW(m_hWnd, kWSObjUrl, base.c_str());
  SetDlgItemTextW(m_hWnd, kWSObjWsdl, (base + L"?WSDL").c_str());
  SetTrackChanges(tracking);
  EnableWindow(GetDlgItem(m_hWnd, kWSObjRun), m_settings->BuildSetupFile == 0);
  EnableWindow(GetDlgItem(m_hWnd, kWSObjViewWsdl), m_settings->BuildSetupFile == 0);
}

void NVOWebNVOSettingPage::UpdateObjectImage() {
  HWND tree = GetDlgItem(m_hWnd, kWSObjTree);
  HWND list = GetDlgItem(m_hWnd, kWSObjFunctions);
  HTREEITEM item = TreeView_GetSelection(tree);
  if (!item || !TreeView_GetParent(tree, item)) return;
  bool any = false;
  // Reads the check marks from the list, which shows the functions of the selected object, and
  // stops at the first one set. One checked function is enough for the object icon.
  for (int i = 0, n = ListView_GetItemCount(list); i < n && !any; ++i) any = ListView_GetCheckState(list, i) != 0;
  TVITEMW data{};
  data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  data.hItem = item;
  data.iImage = data.iSelectedImage = any ? m_objectImage : WS_NO_IMAGE;
  TreeView_SetItem(tree, &data);
}

void NVOWebNVOSettingPage::OpenInBrowser(UINT addressId) {
  SyIdeContext* context = m_generator ? m_generator->GetPageContext() : nullptr;
  KXGRunSettings run{};
  run.context = context;
  if (!GetDefaultBrowserExePath(&run) || !run.application) return;
  const wchar_t* browser = nullptr;
  if (SUCCEEDED(run.application->GetText(&browser)) && browser) {
    // The browser's path is quoted because it may contain blanks, as in "C:\Program Files\...",
    // which would otherwise split the command line.
    const std::wstring command = L"\"" + std::wstring(browser) + L"\" " + GetItemText(addressId);
    KcProcessStart(command.c_str(), nullptr, SW_SHOWNORMAL, nullptr);
  }
  // The string object received from GetDefaultBrowserExePath is released here whether or not its
  // text could be read; the early return above has nothing to release when it is null.
  run.application->Release();
}

// Hides the address controls and stretches the function list over their place. With the label's
// top at 60 and the note's at 300, the list becomes 300 - 5 - 60 = 235 high; its right edge ends 8
// pixels before the button.
void NVOWebNVOSettingPage::PlaceForScriptTarget() {
  for (UINT id : kAddressControls) ShowWindow(GetDlgItem(m_hWnd, id), SW_HIDE);
  auto box = [this](UINT id) {
    RECT r{};
    GetWindowRect(GetDlgItem(m_hWnd, id), &r);
    // Screen coordinates become the page's client coordinates, as SetWindowPos expects for a
    // child; the count of 2 converts both corners of the rectangle.
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  const RECT label = box(kWSObjUrlLabel);
  const RECT list = box(kWSObjFunctions);
  const RECT button = box(kWSObjChangeMessage);
  const RECT note = box(kWSObjNote);
  SetWindowPos(GetDlgItem(m_hWnd, kWSObjFunctions), nullptr, list.left, label.top, button.left - 8 - list.left,
               note.top - 5 - label.top, SWP_NOZORDER);
}

int NVOWebNVOSettingPage::OnCommand(UINT code, UINT id, HWND control) {
  switch (id) {
    case kWSObjWebServiceName:
      if (code == EN_CHANGE) UpdateAddresses();
      break;
    case kWSObjChangeMessage: {
      HWND list = GetDlgItem(m_hWnd, kWSObjFunctions);
      // The list must have the focus before ListView_EditLabel can open its editor, and the click
      // has just moved the focus to the button.
      SetFocus(list);
      const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
      if (selected >= 0) ListView_EditLabel(list, selected);
      break;
    }
    case kWSObjSelectAll:
    case kWSObjUnselectAll: {
      HWND list = GetDlgItem(m_hWnd, kWSObjFunctions);
      // Each changed check box comes back as LVN_ITEMCHANGED, where the edit field, the tree image
      // and the dirty mark are handled, so nothing is written here.
      for (int i = 0, n = ListView_GetItemCount(list); i < n; ++i)
        ListView_SetCheckState(list, i, id == kWSObjSelectAll);
      break;
    }
    case kWSObjRun:
      OpenInBrowser(kWSObjUrl);
      break;
    case kWSObjViewWsdl:
      OpenInBrowser(kWSObjWsdl);
      break;
    default:
      break;
  }
  return PropBasePage::OnCommand(code, id, control);
}

LRESULT NVOWebNVOSettingPage::OnPageNotify(NMHDR* header) {
  if (!header) return 0;
  switch (header->code) {
    case PSN_SETACTIVE:
      // Server, directory and setup mode may have changed on other pages since this one was last
      // shown.
      if (Model() && Model()->currentNVO) UpdateAddresses();
      return 0;
    case PSN_KILLACTIVE:
    case PSN_QUERYCANCEL:
      if (m_editor) {
        // Leaving the page keeps the text being typed, cancelling the sheet drops it. The flag
        // must be set before the key is sent, since LVN_ENDLABELEDITW reads it while SendMessageW
        // is still running.
        m_keepEdit = header->code == PSN_KILLACTIVE ? 1 : 0;
        // Enter ends the edit with the editor's text; the keep flag then decides.
        SendMessageW(m_editor, WM_KEYDOWN, VK_RETURN, 0);
      }
      return FALSE;
    default:
      break;
  }
  if (header->idFrom == kWSObjTree && header->code == TVN_SELCHANGEDW) {
    OnTreeSelection(reinterpret_cast<NMTREEVIEWW*>(header));
    return 0;
  }
  if (header->idFrom != kWSObjFunctions) return 0;
  HWND list = header->hwndFrom;
  switch (header->code) {
    case NM_DBLCLK:
    case LVN_ITEMACTIVATE: {
      const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
      if (selected >= 0) ListView_EditLabel(list, selected);
      return 0;
    }
    case LVN_BEGINLABELEDITW:
      m_editor = ListView_GetEditControl(list);
      // FALSE lets the edit begin; the editor window is remembered so that leaving the page can
      // end it.
      return FALSE;
    case LVN_ENDLABELEDITW: {
      auto* edit = reinterpret_cast<NMLVDISPINFOW*>(header);
      m_editor = nullptr;
      // The text is null when the user gave up the edit, for example with Escape; the function
      // then keeps its message name.
      if (m_keepEdit == 1 && edit->item.pszText) {
        auto* f = reinterpret_cast<FuncInfo*>(edit->item.lParam);
        if (!f) {
          LVITEMW item{};
          item.mask = LVIF_PARAM;
          item.iItem = edit->item.iItem;
          ListView_GetItem(list, &item);
          f = reinterpret_cast<FuncInfo*>(item.lParam);
        }
        if (f) f->editMessageName.AssignText(nullptr, edit->item.pszText);
        // TRUE makes the list take over the new label. The name is stored as typed and trimmed in
        // OnApply.
        return TRUE;
      }
      // Set back to 1 so that a discarded edit does not affect the next one.
      m_keepEdit = 1;
      return FALSE;
    }
    case LVN_ITEMCHANGED: {
      if (m_loading) return 0;
      auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      EnableWindow(GetDlgItem(m_hWnd, kWSObjChangeMessage), ListView_GetSelectedCount(list) > 0);
      if ((change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) &&
          change->iItem >= 0) {
        auto* f = reinterpret_cast<FuncInfo*>(change->lParam);
        // The check box is state image 1 (clear) or 2 (checked), held from bit 12 up: 0x2000 >> 12
        // is 2, which gives 1, and 0x1000 >> 12 is 1, which gives 0.
        if (f) f->editSelected = ((change->uNewState & LVIS_STATEIMAGEMASK) >> 12) == 2 ? 1 : 0;
        UpdateObjectImage();
        if (GetTrackChanges()) SetDirty();
      }
      return 0;
    }
    default:
      return 0;
  }
}

int NVOWebNVOSettingPage::OnApply() {
  // The shown object's texts may so far exist only in the controls, so they are fetched before the
  // loop commits every object, visited or not.
  TakeObjectTexts();
  NVOsInfo* model = Model();
  if (!model) return 1;
  for (KXLInfo& l : model->kxls)
    for (NVOInfo& o : l.nvos) {
      o.webServiceName = TrimmedString(o.editWebServiceName);
      o.targetNamespace = TrimmedString(o.editTargetNamespace);
      for (FuncInfo& f : o.funcs) {
        f.messageName = TrimmedString(f.editMessageName);
        f.selected = f.editSelected;
      }
    }
  return 1;
}

LRESULT CALLBACK NVOWebNVOSettingPage::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                DWORD_PTR data) {
  auto* page = reinterpret_cast<NVOWebNVOSettingPage*>(data);
  if (message == WM_KILLFOCUS) {
    HWND button = GetDlgItem(page->m_hWnd, kWSObjChangeMessage);
    // When the focus goes to the change-message button itself, the button stays enabled; disabling
    // it at that moment would swallow the click that is about to start the edit.
    if (reinterpret_cast<HWND>(wParam) != button) EnableWindow(button, FALSE);
  } else if (message == WM_SETFOCUS) {
    if (ListView_GetSelectedCount(window) > 0) EnableWindow(GetDlgItem(page->m_hWnd, kWSObjChangeMessage), TRUE);
  } else if (message == WM_NCDESTROY) {
    // The subclass is taken off with the window's last message, using the same procedure and id it
    // was installed with.
    RemoveWindowSubclass(window, ListProc, 1);
  }
  return DefSubclassProc(window, message, wParam, lParam);
}
