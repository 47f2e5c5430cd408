// The export-template editors' Save Template, Open Template and Schema Options dialogs: the
// report's stored templates of the editor's kind listed, saved under a checked name, loaded
// and deleted; the XML schema's namespace prefix, URI and inline root name.
#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas_module.h"
#include "layout/painter_utils.h"
#include "templates/template_dialog_common.h"
#include "templates/template_dialogs.h"
#include "templates/template_store.h"
#include "templates/template_strings.h"

using namespace template_dialogs;

namespace {

constexpr UINT kReplaceQuery = 3608;
// This id arrives by two ways, as the choice returned by the list's context menu and as a command
// of the dialog itself; both end in DeleteSelected.
constexpr int kDeleteCommand = 3259;
constexpr UINT kListMenu = 3196;

// The stored templates of the document's kind in the store's order: name and comment.
std::vector<std::pair<std::wstring, std::wstring>> StoredTemplates(GvTemplateDocument* document) {
  std::vector<std::pair<std::wstring, std::wstring>> out;
  IGV_DataTemplateList* list = pgvTemplateList(document, false);
  auto* at = list ? static_cast<IGV_DataTemplateEntry*>(list->GetFirstTemplate()) : nullptr;
  // The guard bounds the walk, so a chain that ran back into itself would end after 100000 entries
  // instead of hanging the dialog. A null next entry is the normal end; a failing GetNext keeps
  // what was collected so far.
  for (int guard = 0; at && guard < 100000; ++guard) {
    out.emplace_back(pgvTemplateText(at->GetName()), pgvTemplateText(at->GetComment()));
    IGV_DataTemplateEntry* next = nullptr;
    if (FAILED(at->GetNext(&next))) break;
    at = next;
  }
  return out;
}

// The dialog's resource caption followed by " - " and the editor's short name.
void SuffixCaption(HWND dialog, const GvTemplateDialogHost* host) {
  // The suffix is added to whatever caption the window has at that moment, so this belongs in a
  // dialog's init step: a second call would append the name twice.
  wchar_t caption[128] = {};
  GetWindowTextW(dialog, caption, 128);
  const std::wstring text = std::wstring(caption) + L" - " + ModuleText(host->document->Xhtml() ? 4037 : 4035);
  SetWindowTextW(dialog, text.c_str());
}

// Compares without regard to case. It serves to match what the user typed against stored names;
// where the exact stored entry is meant, the code below uses == instead.
bool SameText(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

void SelectField(HWND dialog, int id) {
  SendDlgItemMessageW(dialog, id, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dialog, id));
}

// ---- Save Template -------------------------------------------------------------------

INT_PTR SaveOk(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  // Each refusal returns TRUE without EndDialog, which keeps the dialog open with the user's
  // input. The order matters: the name is checked and matched against the stored ones before
  // pgvSaveTemplate changes anything.
  GvTemplateDocument* document = host->document;
  std::wstring name;
  // The check trims the ends and refuses white space inside: " orders " passes as "orders", "my
  // orders" is refused.
  if (!pgvCheckTemplateName(ItemText(dialog, 3309, 254).c_str(), &name)) {
    ShowError(dialog, host, InvalidNameText(Trimmed(ItemText(dialog, 3309, 254))), 0);
    SelectField(dialog, 3309);
    return TRUE;
  }
  // An empty or blank field passes the check as an empty name, so it is caught here: the
  // document's current name is put back for the user to confirm or change.
  if (name.empty()) {
    SetItemText(dialog, 3309, document->templateName);
    SelectField(dialog, 3309);
    return TRUE;
  }
  const std::wstring comment = ItemText(dialog, 3311, 254);
  for (const auto& stored : StoredTemplates(document))
    if (SameText(stored.first, name)) {
      // Answering No ends the command but not the dialog, so another name can be typed.
      if (pgvMessageBox(document->Painter(), dialog, MB_YESNO | MB_ICONQUESTION, kReplaceQuery, name.c_str()) != IDYES)
        return TRUE;
      // The stored template is replaced under its own name: the store finds names as they
      // are written, and a second template differing only in case would be made.
      name = stored.first;
      break;
    }
  if (FAILED(pgvSaveTemplate(document, name.c_str(), comment.c_str()))) {
    ShowLastError(dialog, host, 3309);
    return TRUE;
  }
  EndDialog(dialog, 1);
  return TRUE;
}

// Returns FALSE because SelectField has already placed the focus; TRUE from a dialog's
// initialization would let Windows move it to the default control.
INT_PTR SaveInit(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  SuffixCaption(dialog, host);
  SendDlgItemMessageW(dialog, 3309, EM_LIMITTEXT, 256, 0);
  SendDlgItemMessageW(dialog, 3311, EM_LIMITTEXT, 255, 0);
  SetItemText(dialog, 3309, host->document->templateName);
  SetItemText(dialog, 3311, host->document->templateComment);
  for (const auto& stored : StoredTemplates(host->document))
    SendDlgItemMessageW(dialog, 3310, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(stored.first.c_str()));
  SelectField(dialog, 3309);
  return FALSE;
}

// A stored name chosen in the list: it and its comment in the fields.
bool SaveCommand(const DialogKind&, HWND dialog, GvTemplateDialogHost* host, int id, WORD code) {
  if (id != 3310 || code != LBN_SELCHANGE) return false;
  const LRESULT at = SendDlgItemMessageW(dialog, 3310, LB_GETCURSEL, 0, 0);
  // With no row selected the notice still counts as handled, and both fields stay as they are.
  if (at == LB_ERR) return true;
  // The length leaves out the terminating null, hence the extra element. A negative answer
  // (LB_ERR) is taken as 0, so the buffer still holds one null character.
  const LRESULT length = SendDlgItemMessageW(dialog, 3310, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
  std::vector<wchar_t> entry(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  SendDlgItemMessageW(dialog, 3310, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(entry.data()));
  const std::wstring name = entry.data();
  // The field is rewritten only when it differs by more than case: with "ORDERS" typed, choosing
  // "orders" leaves the typed text alone. SaveOk later finds the stored spelling.
  if (!SameText(ItemText(dialog, 3309), name)) SetItemText(dialog, 3309, name);
  std::wstring comment;
  // An exact comparison is right here, since the list's rows were filled from these same stored
  // names. The comment is cut to 256 characters.
  for (const auto& stored : StoredTemplates(host->document))
    if (stored.first == name) comment = stored.second.substr(0, 256);
  const std::wstring shown = ItemText(dialog, 3311);
  if (!SameText(shown, comment)) SetItemText(dialog, 3311, comment);
  return true;
}

const DialogKind kSave = {
    L"PXMLSAVETEMPLATE_DLG170", L"PXHTMLSAVETEMPLATE_DLG170", 3317, 630, SaveInit, SaveOk, SaveCommand};

// ---- Open Template -------------------------------------------------------------------

void SetListMode(HWND dialog, GvTemplateDialogHost* host, int mode) {
  // The mode is the id of the button that stands for it: OpenCommand passes 3313 or 3314 straight
  // through. A value other than the list mode gives the report view with its columns.
  HWND list = GetDlgItem(dialog, 3315);
  const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  // Only the view type bits are exchanged; the list's other style bits must survive, so the old
  // style is masked and not replaced.
  SetWindowLongPtrW(list, GWL_STYLE,
                    (style & ~LVS_TYPEMASK) | (mode == GV_TEMPLATE_OPEN_LIST_MODE ? LVS_LIST : LVS_REPORT));
  host->openListMode = mode;
  InvalidateRect(list, nullptr, TRUE);
  // Both buttons are drawn from openListMode, so a change of mode alters the look of both and they
  // are repainted together, after the new mode was stored.
  InvalidateRect(GetDlgItem(dialog, 3313), nullptr, TRUE);
  InvalidateRect(GetDlgItem(dialog, 3314), nullptr, TRUE);
}

void FillOpenList(HWND dialog, GvTemplateDialogHost* host) {
  HWND list = GetDlgItem(dialog, 3315);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  // `row` counts the rows really added, so an entry the list refuses leaves no gap in the
  // positions. `chosen` remains -1 when the document's own template is not among the stored ones,
  // and then no row is chosen.
  int row = 0, chosen = -1;
  for (const auto& stored : StoredTemplates(host->document)) {
    const int at = AppendListRow(list, row, stored.first.c_str(), stored.second.c_str());
    if (at < 0) continue;
    if (chosen < 0 && stored.first == host->document->templateName) chosen = at;
    ++row;
  }
  if (chosen >= 0) ChooseListRow(list, chosen);
}

int SelectedRow(HWND dialog) {
  // The search starts before the first row (-1) and answers -1 when nothing is selected, which the
  // callers test as a negative row.
  return static_cast<int>(SendDlgItemMessageW(dialog, 3315, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Reached from the Delete key, the context menu and the dialog's command. The question to the user
// is asked inside pgvDeleteTemplate, which answers S_OK for a No as well; the list is then simply
// filled again with the same templates.
void DeleteSelected(HWND dialog, GvTemplateDialogHost* host) {
  const int row = SelectedRow(dialog);
  if (row < 0) return;
  const std::wstring name = ListRowText(GetDlgItem(dialog, 3315), row);
  if (FAILED(pgvDeleteTemplate(host->document, name.c_str(), true))) {
    ShowLastError(dialog, host, 3316);
    return;
  }
  SetFocus(dialog);
  // The name is read from the document again, because deleting the document's own template makes
  // the store load another in its place.
  SetItemText(dialog, 3316, host->document->templateName);
  FillOpenList(dialog, host);
}

void DrawModeButton(const DRAWITEMSTRUCT* draw, const GvTemplateDialogHost* host) {
  const bool list = draw->CtlID == 3313;
  const bool current = host->openListMode == (list ? GV_TEMPLATE_OPEN_LIST_MODE : GV_TEMPLATE_OPEN_DETAILS_MODE);
  const bool pressed = (draw->itemState & ODS_SELECTED) != 0;
  // The image list holds three glyphs for each button, in the order normal, pressed, current. The
  // details button held down while the list mode is on gives 3 + 1 = 4; the list button of the
  // current mode gives 0 + 2 = 2, pressed or not.
  const int glyph = (list ? 0 : 3) + (current ? 2 : pressed ? 1 : 0);
  RECT box = draw->rcItem;
  FillRect(draw->hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
  if (host->viewModeGlyphs) {
    ImageList_Draw(host->viewModeGlyphs, glyph, draw->hDC, box.left, box.top, ILD_TRANSPARENT);
    return;
  }
  // Without the view's glyphs: an edge and the mode's initial.
  DrawEdge(draw->hDC, &box, current || pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  SetBkMode(draw->hDC, TRANSPARENT);
  DrawTextW(draw->hDC, list ? L"L" : L"D", 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

INT_PTR OpenNotify(HWND dialog, GvTemplateDialogHost* host, const NMHDR* header) {
  if (header->idFrom != 3315) return FALSE;
  HWND list = header->hwndFrom;
  if (header->code == LVN_ITEMCHANGED) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // The list also reports changes of a row's text or image; the name field follows changes of
    // state alone.
    if (!(change->uChanged & LVIF_STATE)) return FALSE;
    // The selection is asked of the list and not taken from the notice: moving from one row to
    // another sends a notice for the row that loses the selection too. With no row selected the
    // field is emptied.
    const int row = SelectedRow(dialog);
    SetItemText(dialog, 3316, row >= 0 ? ListRowText(list, row).substr(0, 511) : std::wstring());
    return TRUE;
  }
  if (header->code == NM_DBLCLK) {
    // Posted, not called: OpenOk may end the dialog, and the list must first return from the
    // notification it is in the middle of sending.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return TRUE;
  }
  if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) {
    DeleteSelected(dialog, host);
    return TRUE;
  }
  if (header->code == NM_RCLICK && SelectedRow(dialog) >= 0) {
    HMENU menu = LoadMenuW(kxgvd::Module(), MAKEINTRESOURCEW(kListMenu));
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    POINT at = {};
    // The popup menu is placed in screen coordinates, which is what GetCursorPos gives. With
    // TPM_RETURNCMD the choice comes back as the return value, 0 when the menu is dismissed, and
    // no command message is sent for it.
    GetCursorPos(&at);
    const int chosen =
        popup ? static_cast<int>(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, dialog, nullptr))
              : 0;
    // Destroying the loaded menu also destroys its submenu, so `popup` needs no call of its own.
    if (menu) DestroyMenu(menu);
    if (chosen == kDeleteCommand) DeleteSelected(dialog, host);
    return TRUE;
  }
  return FALSE;
}

INT_PTR OpenInit(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  SuffixCaption(dialog, host);
  SetItemText(dialog, 3316, host->document->templateName);
  // The columns must exist before FillOpenList, which writes the comment beside the name.
  SetListColumns(GetDlgItem(dialog, 3315), {ModuleText(8338), ModuleText(8339)}, {185, 285});
  FillOpenList(dialog, host);
  // The name field shows the template's name, whatever the selection made of it.
  SetItemText(dialog, 3316, host->document->templateName);
  // The host remembers the mode between dialogs, while the list control is new each time, so the
  // remembered list mode has to be applied again.
  if (host->openListMode == GV_TEMPLATE_OPEN_LIST_MODE) SetListMode(dialog, host, GV_TEMPLATE_OPEN_LIST_MODE);
  return TRUE;
}

// The mode buttons drawn; the list's notices.
bool OpenOther(const DialogKind&, HWND dialog, GvTemplateDialogHost* host, UINT message, WPARAM wparam, LPARAM lparam,
               INT_PTR* result) {
  if (message == WM_DRAWITEM && (wparam == 3313 || wparam == 3314)) {
    DrawModeButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam), host);
    *result = TRUE;
    return true;
  }
  if (message != WM_NOTIFY) return false;
  *result = OpenNotify(dialog, host, reinterpret_cast<const NMHDR*>(lparam));
  // A dialog procedure's TRUE merely says that the notice was handled; the answer the list
  // receives is the one stored in DWLP_MSGRESULT.
  if (*result) SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
  return true;
}

// The mode buttons and Delete.
bool OpenCommand(const DialogKind&, HWND dialog, GvTemplateDialogHost* host, int id, WORD) {
  if (id == 3313 || id == 3314) SetListMode(dialog, host, id);
  else if (id == kDeleteCommand) DeleteSelected(dialog, host);
  else return false;
  return true;
}

// The name comes from the field and not from the selected row, so a typed name can be opened as
// well. A name that is not stored makes pgvLoadTemplate fail, and the dialog stays open with its
// message.
INT_PTR OpenOk(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  const std::wstring name = ItemText(dialog, 3316, 511);
  // Must stop here: pgvLoadTemplate takes an empty name as a request for the template in use or
  // the first one.
  if (name.empty()) return TRUE;
  if (FAILED(pgvLoadTemplate(host->document, name.c_str()))) {
    ShowLastError(dialog, host, 3316);
    return TRUE;
  }
  EndDialog(dialog, 1);
  return TRUE;
}

const DialogKind kOpenKind = {
    L"PXMLOPENTEMPLATE_DLG170", L"PXHTMLOPENTEMPLATE_DLG170", 3318, 631, OpenInit, OpenOk, OpenCommand, OpenOther};

// ---- Schema Options --------------------------------------------------------------------

// Stores the field's text into `field` when the document can make an element of that name:
// false (the field cleared, the reason shown, the focus on the control) when it cannot.
bool TakeSchemaName(HWND dialog, GvTemplateDialogHost* host, int id, std::wstring* field) {
  const std::wstring text = ItemText(dialog, id, 255);
  *field = text;
  // An empty text is accepted and clears the option; pgvBuildSchemaOptions then leaves its element
  // out.
  if (text.empty()) return true;
  IKcXmlDocument* document = host->document->Document();
  IKcString* name = pgvTemplateString(text.c_str());
  IKcXmlNode* element = nullptr;
  // The element is made just to have the XML document judge the name. It is released without being
  // added to the tree, so the template does not change.
  const HRESULT status = document && name ? document->CreateElement(name, &element) : E_FAIL;
  if (name) name->Release();
  if (element) element->Release();
  if (SUCCEEDED(status)) return true;
  field->clear();
  IKcString* failure = nullptr;
  std::wstring reason = document && document->GetFailureText(&failure) == S_OK ? Taken(failure) : std::wstring();
  // The document names no reason for a name that is no XML name: the name is.
  if (reason.empty()) reason = InvalidNameText(text);
  ShowError(dialog, host, reason, id);
  return false;
}

// The limit of 255 characters equals the length at which TakeSchemaName and SchemaOk read the
// fields.
INT_PTR SchemaInit(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  for (int id : {3328, 3329, 3330}) SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, 255, 0);
  SetItemText(dialog, 3328, host->document->schemaPrefix);
  SetItemText(dialog, 3329, host->document->schemaUri);
  SetItemText(dialog, 3330, host->document->schemaRootName);
  return TRUE;
}

INT_PTR SchemaOk(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  GvTemplateDocument* document = host->document;
  if (!TakeSchemaName(dialog, host, 3330, &document->schemaRootName)) return TRUE;
  if (!TakeSchemaName(dialog, host, 3328, &document->schemaPrefix)) return TRUE;
  // The URI is taken without a check, as it never serves as an element name; characters special to
  // XML are escaped when the options are written.
  document->schemaUri = ItemText(dialog, 3329, 255);
  EndDialog(dialog, 1);
  return TRUE;
}

// There is no resource for XHTML documents, which is why pgvSchemaOptionsDialog turns them away
// before this kind is used.
const DialogKind kSchema = {L"PXMLSCHEMAOPTIONS_DLG170", nullptr, 3331, 663, SchemaInit, SchemaOk};

}  // namespace

// True with an empty result for a null, empty or blank name, so a caller that needs a name must
// test for that itself, as SaveOk does. `trimmed` may be null; after a refusal it is empty and
// does not hold the rejected text.
bool pgvCheckTemplateName(const wchar_t* name, std::wstring* trimmed) {
  const std::wstring text = Trimmed(name ? name : L"");
  if (trimmed) trimmed->clear();
  for (wchar_t c : text)
    if (iswspace(c)) return false;
  if (trimmed) *trimmed = text;
  return true;
}

INT_PTR pgvSaveTemplateDialog(GvTemplateDialogHost* host) { return Run(host, GV_TEMPLATE_DLG_SAVE, ProcOf<kSave>); }
INT_PTR pgvOpenTemplateDialog(GvTemplateDialogHost* host) { return Run(host, GV_TEMPLATE_DLG_OPEN, ProcOf<kOpenKind>); }
INT_PTR pgvSchemaOptionsDialog(GvTemplateDialogHost* host) {
  if (host && host->document && host->document->Xhtml()) return -1;
  return Run(host, GV_TEMPLATE_DLG_SCHEMA_OPTIONS, ProcOf<kSchema>);
}
