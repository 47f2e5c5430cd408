// The node dialogs of the export-template editors: XML declaration, document type,
// element attributes, control reference, CDATA section, comment and processing
// instruction, each handing its result to one operation of the view's document.
#include "templates/template_dialogs.h"

#include <cwchar>
#include <cwctype>
#include <map>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_templates.h"
#include "gvnetengine/gvnetengine.h"
#include "layout/control_record.h"
#include "templates/template_dialog_common.h"
#include "templates/template_strings.h"

using namespace template_dialogs;

namespace {

// Runs the node dialogs from constant DialogKind records, each pairing an init and an OK function
// with optional command and draw functions; the pgv...Dialog functions at the end start them
// through Run. Init fills the controls from the document's editItem when that has the kind the
// dialog edits, and OK reads the controls back and calls the document. Finish then shows the
// failure and leaves the dialog open, or puts the resulting item in editItem and ends with 1. The
// attributes dialog instead changes the element itself, row by row, once the names have passed.
// The held CDATA expression is kept in the host, not in a control.
constexpr int kRefuseCData = GV_TEMPLATE_REFUSE_CDATA;
constexpr int kRefuseComment = GV_TEMPLATE_REFUSE_COMMENT;
// Like the other refusal ids this must be positive, because Refuse shows a message only for a
// result above 0.
constexpr int kRefuseInstruction = 8368;

bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

// Nothing to do after an operation failed but show its text.
INT_PTR Finish(HWND dialog, GvTemplateDialogHost* host, HRESULT status, TemplateItem* made, int focus) {
  // EndDialog is not called here, so what was typed stays in the controls for another try, and
  // editItem keeps its old value.
  if (FAILED(status)) {
    ShowLastError(dialog, host, focus);
    return TRUE;
  }
  host->document->editItem = made;
  EndDialog(dialog, 1);
  return TRUE;
}

// Turns an empty field into null for the document's operations. The pointer leads into the
// argument's own buffer, so the string has to outlive the call it is passed to; the callers here
// pass named locals.
const wchar_t* OrNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

// ---- XML declaration ----------------------------------------------------------------------

void SelectText(HWND combo, const std::wstring& text) {
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t entry[128] = {};
    // CB_GETLBTEXT copies without a limit, so an entry is read only when its text and the
    // terminator fit: 127 characters are the most, and longer entries are passed over.
    if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= 128) continue;
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
    // Case is ignored, so "utf-8" in a template picks the entry "UTF-8". Without a match the
    // selection stays as it was.
    if (_wcsicmp(entry, text.c_str()) == 0) {
      SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

// Offers encodings by the widest character of the system's ANSI code page: code page 1252 has 1
// byte and gets the long list, 932 has 2 and gets the three Unicode names. Any other size adds
// neither list, so only the engine's own encoding is offered. A failed GetCPInfo counts as 1.
void FillEncodings(HWND combo) {
  CPINFO info = {};
  const UINT size = GetCPInfo(GetACP(), &info) ? info.MaxCharSize : 1;
  static const wchar_t* const kSingle[] = {L"US-ASCII", L"UTF-8",   L"latin1",      L"IBM819",  L"ISO-8859-1",
                                           L"UTF-16LE", L"UCS-4LE", L"UTF-16BE",    L"UCS-4BE", L"ebcdic-cp-us",
                                           L"IBM037",   L"IBM1140", L"windows-1252"};
  static const wchar_t* const kDouble[] = {L"UTF-8", L"UTF-16LE", L"UTF-16BE"};
  if (size == 1)
    for (const wchar_t* name : kSingle) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  else if (size == 2)
    for (const wchar_t* name : kDouble) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  // The encoding the XML service writes the engine's texts in, when the list lacks it.
  const wchar_t* own = GveGetNativeEncoding();
  // Starting at -1 searches the whole list, and the comparison ignores case, so a name that
  // differs only in case is not added a second time.
  if (own && SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(own)) == CB_ERR)
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(own));
}

INT_PTR DeclarationInit(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  HWND encodings = GetDlgItem(dialog, 3286), standalone = GetDlgItem(dialog, 3287);
  FillEncodings(encodings);
  // The order matters: DeclarationInit selects and DeclarationOk tests "yes" by its index 1.
  SendMessageW(standalone, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"no"));
  SendMessageW(standalone, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"yes"));
  TemplateItem* item = host->document->editItem;
  IKcXmlDeclaration* declaration = nullptr;
  // An item whose node does not give the interface is treated like a new declaration and gets the
  // defaults below.
  if (item && item->kind == XmlDeclaration && item->node &&
      FAILED(item->node->QueryInterface(IID_IKcXmlDeclaration, reinterpret_cast<void**>(&declaration))))
    declaration = nullptr;
  if (declaration) {
    IKcString *version = nullptr, *encoding = nullptr, *alone = nullptr;
    declaration->GetVersion(&version);
    declaration->GetEncoding(&encoding);
    declaration->GetStandalone(&alone);
    SetItemText(dialog, 3285, Taken(version));
    SelectText(encodings, Taken(encoding));
    // Noted before the pointer is handed to Taken, since an absent value and an empty one could
    // not be told apart in the string. A declaration without the value leaves the combo
    // unselected; any value but "yes" selects "no".
    const bool hasStandalone = alone != nullptr;
    const std::wstring value = Taken(alone);
    if (hasStandalone) SendMessageW(standalone, CB_SETCURSEL, value == L"yes" ? 1 : 0, 0);
    declaration->Release();
  } else {
    SetItemText(dialog, 3285, L"1.0");
    // The engine's own encoding is the default, and FillEncodings has made sure that it is in the
    // list.
    if (const wchar_t* native = GveGetNativeEncoding()) SelectText(encodings, native);
  }
  return TRUE;
}

INT_PTR DeclarationOk(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  const std::wstring version = ItemText(dialog, 3285, 511), encoding = ItemText(dialog, 3286, 511);
  // An empty selection gives CB_ERR, which is not 1, so it is stored as "no".
  const bool yes = SendDlgItemMessageW(dialog, 3287, CB_GETCURSEL, 0, 0) == 1;
  TemplateItem* made = nullptr;
  const HRESULT status =
      host->document->SetXmlDeclaration(&made, OrNull(version), OrNull(encoding), yes ? L"yes" : L"no");
  return Finish(dialog, host, status, made, 3285);
}

const DialogKind kDeclaration = {L"PXMLDECL_DLG170", nullptr, 3319, 632, DeclarationInit, DeclarationOk};

// ---- document type ---------------------------------------------------------------------

void ShowIdentifier(HWND dialog, bool system, bool on) {
  // Switches one identifier group, its box together with its fields. The text in the fields is
  // left alone, so it survives being switched off and on again; DocTypeOk reads the fields of a
  // checked group only.
  CheckDlgButton(dialog, system ? 3290 : 3292, on ? BST_CHECKED : BST_UNCHECKED);
  if (system) {
    EnableWindow(GetDlgItem(dialog, 3291), on);
  } else {
    EnableWindow(GetDlgItem(dialog, 3293), on);
    EnableWindow(GetDlgItem(dialog, 3294), on);
  }
}

INT_PTR DocTypeInit(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  TemplateItem* item = host->document->editItem;
  // Both groups start off, and stay so for a new document type or one without identifiers.
  ShowIdentifier(dialog, true, false);
  ShowIdentifier(dialog, false, false);
  if (item && item->kind == DocumentType) {
    const std::wstring publicId = pgvTemplateText(item->publicId), systemId = pgvTemplateText(item->systemId);
    // The public identifier decides the group, as its system identifier has a field of its own
    // there. With both set, they go to 3293 and 3294; a system identifier alone goes to 3291.
    if (!publicId.empty()) {
      ShowIdentifier(dialog, false, true);
      SetItemText(dialog, 3293, publicId);
      SetItemText(dialog, 3294, systemId);
    } else if (!systemId.empty()) {
      ShowIdentifier(dialog, true, true);
      SetItemText(dialog, 3291, systemId);
    }
    SetItemText(dialog, 3295, pgvTemplateText(item->internalSubset));
    SetItemText(dialog, 3289, NodeName(item->node));
  } else {
    // For a new document type the name of the document's root element is proposed, since XML wants
    // the two to agree. The reference handed out is released after the name is read.
    IKcXmlNode* root = nullptr;
    host->document->Document()->GetDocumentElement(&root);
    SetItemText(dialog, 3289, NodeName(root));
    if (root) root->Release();
  }
  return TRUE;
}

// The two identifier boxes: one checked unchecks the other.
bool DocTypeCommand(const DialogKind&, HWND dialog, GvTemplateDialogHost*, int id, WORD) {
  if (id != 3290 && id != 3292) return false;
  const bool system = id == 3290;
  // The state read is taken as the one before the click, and the code sets the opposite itself.
  // This needs boxes that do not toggle on their own: an automatic check box would already have
  // changed and be switched back here.
  const bool wasOn = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
  ShowIdentifier(dialog, system, !wasOn);
  // Only switching on touches the other group, so both may be off but a click never leaves both
  // on.
  if (!wasOn) ShowIdentifier(dialog, !system, false);
  return true;
}

INT_PTR DocTypeOk(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  const std::wstring name = ItemText(dialog, 3289, 511), subset = ItemText(dialog, 3295);
  std::wstring systemId, publicId;
  // Text left in an unchecked group is ignored. Both groups feed systemId, which works because at
  // most one box is checked; were both checked, the public group would win.
  if (IsDlgButtonChecked(dialog, 3290) == BST_CHECKED) systemId = ItemText(dialog, 3291);
  if (IsDlgButtonChecked(dialog, 3292) == BST_CHECKED) {
    publicId = ItemText(dialog, 3293);
    systemId = ItemText(dialog, 3294);
  }
  TemplateItem* made = nullptr;
  const HRESULT status =
      host->document->SetDocumentType(&made, OrNull(name), OrNull(systemId), OrNull(publicId), OrNull(subset));
  return Finish(dialog, host, status, made, 3289);
}

const DialogKind kDocType = {L"PXMLDOCTYPE_DLG170", nullptr, 3320, 633, DocTypeInit, DocTypeOk, DocTypeCommand};

// ---- comment, processing instruction, CDATA ---------------------------------------------

// A refusal of a node dialog's text: its message, the focus back on the field.
INT_PTR Refuse(HWND dialog, GvTemplateDialogHost* host, int check, int focus) {
  // A positive check is the id of a text to show. The negative one, for nothing to store, shows no
  // message and just moves the focus, and a focus of 0 leaves even that where it is.
  if (check > 0) ShowError(dialog, host, ModuleText(static_cast<UINT>(check)), focus);
  else if (focus) SetFocus(GetDlgItem(dialog, focus));
  return TRUE;
}

INT_PTR CommentInit(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  TemplateItem* item = host->document->editItem;
  if (item && item->kind == Comment) SetItemText(dialog, 3304, NodeValue(item->node));
  return TRUE;
}

INT_PTR CommentOk(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  const std::wstring text = ItemText(dialog, 3304);
  // Tested for nonzero rather than positive, so that the silent -1 stops the store as well as a
  // refusal with a message.
  if (const int check = pgvCheckTemplateComment(text.c_str())) return Refuse(dialog, host, check, 3304);
  TemplateItem* made = nullptr;
  return Finish(dialog, host, host->document->AddComment(&made, text.c_str(), nullptr, nullptr), made, 3304);
}

const DialogKind kComment = {L"PXMLCOMMENT_DLG170", nullptr, 3324, 637, CommentInit, CommentOk};

INT_PTR InstructionInit(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  TemplateItem* item = host->document->editItem;
  if (item && item->kind == ProcessingInstruction) {
    SetItemText(dialog, 3306, NodeName(item->node));
    SetItemText(dialog, 3307, NodeValue(item->node));
  }
  return TRUE;
}

INT_PTR InstructionOk(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  const std::wstring target = ItemText(dialog, 3306, 511), data = ItemText(dialog, 3307);
  // The only refusal with a message concerns the data, so the focus goes to field 3307. A missing
  // target or missing data gives -1, and the focus of 0 then leaves the user where he is.
  if (const int check = pgvCheckTemplateInstruction(target.c_str(), data.c_str()))
    return Refuse(dialog, host, check, check > 0 ? 3307 : 0);
  TemplateItem* made = nullptr;
  const HRESULT status =
      host->document->AddProcessingInstruction(&made, target.c_str(), data.c_str(), nullptr, nullptr);
  return Finish(dialog, host, status, made, 3306);
}

const DialogKind kInstruction = {L"PXMLPI_DLG170", nullptr, 3325, 638, InstructionInit, InstructionOk};

void DrawExpressionButton(const DRAWITEMSTRUCT* draw, const GvTemplateDialogHost* host) {
  RECT box = draw->rcItem;
  FillRect(draw->hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
  const bool pressed = (draw->itemState & ODS_SELECTED) != 0;
  DrawEdge(draw->hDC, &box, pressed ? EDGE_SUNKEN : EDGE_RAISED, 0x180F);
  // The face depends on the held expression, so whoever changes that while the dialog is open has
  // to invalidate the button, as CDataCommand does.
  const bool holding = !host->pendingExpression.empty();
  if (host->buttonGlyphs) {
    ImageList_Draw(host->buttonGlyphs, holding ? 1 : 0, draw->hDC, draw->rcItem.left + 3, draw->rcItem.top + 3,
                   ILD_TRANSPARENT);
  } else if (holding) {
    // Without the view's glyphs: a dot marks a held expression.
    const int x = (draw->rcItem.left + draw->rcItem.right) / 2, y = (draw->rcItem.top + draw->rcItem.bottom) / 2;
    // FillRect leaves out the right and bottom edges, so this is 3 by 3 pixels around the middle:
    // for x = 10 it covers columns 9, 10 and 11.
    RECT dot = {x - 1, y - 1, x + 2, y + 2};
    FillRect(draw->hDC, &dot, GetSysColorBrush(COLOR_BTNTEXT));
  }
}

INT_PTR CDataInit(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  // The host outlives the dialog, so an expression left from an earlier run is dropped first;
  // otherwise OK would append it to a section that never had one.
  host->pendingExpression.clear();
  TemplateItem* item = host->document->editItem;
  if (item && item->kind == CDataSection) {
    const std::wstring text = NodeValue(item->node);
    // The first "~t", a tilde and a letter t, parts the literal from the expression. "Sum: ~ta+b"
    // shows "Sum: " in the field and holds "a+b"; a value without it goes to the field whole.
    // CDataOk joins the two the same way.
    const size_t split = text.find(L"~t");
    if (split == std::wstring::npos) {
      SetItemText(dialog, 3302, text);
    } else {
      SetItemText(dialog, 3302, text.substr(0, split));
      host->pendingExpression = text.substr(split + 2);
    }
  }
  return TRUE;
}

bool CDataDraw(const DialogKind&, HWND, GvTemplateDialogHost* host, UINT message, WPARAM wparam, LPARAM lparam,
               INT_PTR* result) {
  if (message != WM_DRAWITEM || wparam != 3332) return false;
  DrawExpressionButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam), host);
  *result = TRUE;
  return true;
}

// The expression button: the expression dialog over the held part.
bool CDataCommand(const DialogKind&, HWND dialog, GvTemplateDialogHost* host, int id, WORD) {
  if (id != 3332) return false;
  // The expression dialog works on a copy, so the held one stays unchanged when EditExpression
  // returns false.
  std::wstring expression = host->pendingExpression;
  if (EditExpression(dialog, host, &expression)) host->pendingExpression = expression;
  InvalidateRect(GetDlgItem(dialog, 3332), nullptr, TRUE);
  return true;
}

INT_PTR CDataOk(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  const std::wstring text = ItemText(dialog, 3302);
  if (const int check = pgvCheckTemplateCData(text.c_str(), host->pendingExpression.c_str()))
    return Refuse(dialog, host, check, check > 0 ? 3302 : 0);
  std::wstring value = text;
  // The marker is added only with an expression, so that a plain text comes back unchanged. An
  // expression without text is stored as "~t" and the expression.
  if (!host->pendingExpression.empty()) value += L"~t" + host->pendingExpression;
  TemplateItem* made = nullptr;
  return Finish(dialog, host, host->document->AddCDataSection(&made, value.c_str(), nullptr, nullptr), made, 3302);
}

const DialogKind kCData = {
    L"PXMLCDATA_DLG170", L"PXHTMLCDATA_DLG170", 3323, 636, CDataInit, CDataOk, CDataCommand, CDataDraw};

// ---- control reference ------------------------------------------------------------------

// The report's named controls of the kinds `wanted` answers for, in the canvas's order,
// the painter's reserved objects left out.
template <class Wanted>
std::vector<GvControlRecord*> NamedControls(GvTemplateDocument* document, Wanted wanted) {
  // The records belong to the canvas and are only borrowed here, so the result is for use at once
  // and not for keeping. Without a painter or canvas it is empty, and the dialogs then simply list
  // no controls.
  std::vector<GvControlRecord*> out;
  GvPainterContext* painter = document->Painter();
  if (!painter || !painter->canvas) return out;
  // Ends the walk after a million objects, so that a chain that runs in a circle cannot hang the
  // dialog.
  int guard = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(painter->canvas); gob && guard < 1000000;
       gob = kxDrawGetGobNext(painter->canvas, gob), ++guard) {
    if (gob == painter->mainControl) continue;
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(painter->canvas, gob));
    // Objects without a record or without a name are passed over, since a template refers to a
    // control by its name. The tests run from left to right and guard each other against null.
    if (record && record->name && record->name[0] && wanted(record->kind)) out.push_back(record);
  }
  return out;
}

INT_PTR ReferenceInit(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  HWND list = GetDlgItem(dialog, 3300);
  SetListColumns(list, {ModuleText(3240), ModuleText(3241)}, {160, 180});
  // ILC_MASK is needed for the masked adding below, which turns the light grey of the bitmaps into
  // transparency.
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 13, 0);
  if (images) {
    // The order gives the image indexes used for the rows below: 1742 becomes 0 for columns, 1738
    // becomes 1 for computed fields, 1756 becomes 2 for reports and 1420 becomes 3 for texts. A
    // change here has to be made there too.
    for (int bitmap : {1742, 1738, 1756, 1420}) {
      HBITMAP picture = LoadBitmapW(kxgvd::Module(), MAKEINTRESOURCEW(bitmap));
      ImageList_AddMasked(images, picture, RGB(0xC0, 0xC0, 0xC0));
      // The image list holds its own copy of the picture, so the bitmap can be freed right away.
      if (picture) DeleteObject(picture);
    }
    // The list destroys its image list with it.
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  TemplateItem* item = host->document->editItem;
  // The range test takes in every kind declared between the two, so it depends on the order of
  // that enumeration. For other items the name stays empty and no row is chosen.
  const std::wstring current =
      item && item->kind >= ColumnReference && item->kind <= TextControlReference ? NodeValue(item->node) : L"";
  int row = 0, chosen = -1;
  for (GvControlRecord* record : NamedControls(host->document, [](int kind) {
         return kind == GV_KIND_TEXT || kind == GV_KIND_COLUMN || kind == GV_KIND_COMPUTE || kind == GV_KIND_REPORT;
       })) {
    const int image = record->kind == GV_KIND_COLUMN    ? 0
                      : record->kind == GV_KIND_COMPUTE ? 1
                      : record->kind == GV_KIND_REPORT  ? 2
                                                        : 3;
    const int at = AppendListRow(list, row, record->name, record->tag, image);
    // The row counter moves on only after a successful insertion, so a failed one leaves no gap in
    // the positions.
    if (at < 0) continue;
    // The comparison is exact in case, and the first control of that name wins.
    if (chosen < 0 && !current.empty() && current == record->name) chosen = at;
    ++row;
  }
  if (chosen >= 0) ChooseListRow(list, chosen);
  return TRUE;
}

// OK without a chosen control ends with 0.
INT_PTR ReferenceOk(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  HWND list = GetDlgItem(dialog, 3300);
  // Starting at -1 includes the first row in the search; the answer is -1 when no row is selected.
  const int selected = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (selected < 0) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  // The reference consists of the control's name alone, taken from the row's text. ReferenceInit
  // finds the row again by comparing this name with the node's value.
  const std::wstring name = ListRowText(list, selected);
  TemplateItem* made = nullptr;
  return Finish(dialog, host, host->document->AddText(&made, name.c_str(), nullptr, nullptr), made, 3300);
}

const DialogKind kReference = {L"PXMLGOBREF_DLG170", L"PXHTMLGOBREF_DLG170", 3322, 635, ReferenceInit, ReferenceOk};

// ---- element attributes -------------------------------------------------------------------

constexpr int kGrid = 3298;

// The names of controls an attribute value may name (text, column, computed field).
std::vector<std::wstring> ValueControls(GvTemplateDocument* document) {
  std::vector<std::wstring> names;
  for (GvControlRecord* record : NamedControls(document, [](int kind) {
         return kind == GV_KIND_TEXT || kind == GV_KIND_COLUMN || kind == GV_KIND_COMPUTE;
       }))
    names.push_back(record->name);
  return names;
}

// A row of the grid from an attribute: the value split at "~t", a literal that is exactly a
// control's name in column 2, else in column 3, an expression in column 4.
void AddAttributeRow(HWND grid, const std::wstring& name, const std::wstring& value,
                     const std::vector<std::wstring>& controls) {
  const int row = AppendRow(grid);
  if (row <= 0) return;
  GveSetItemString(grid, row, 1, name.c_str());
  // Without the marker the split is npos, and the substr below then takes the whole value. With a
  // control named qty, "qty~ta+b" puts "qty" in column 2 and "a+b" in column 4, while "Qty~ta+b"
  // puts "Qty" in column 3, as case counts.
  const size_t split = value.find(L"~t");
  const std::wstring literal = value.substr(0, split);
  if (!literal.empty()) {
    bool control = false;
    for (const std::wstring& known : controls) control = control || known == literal;
    GveSetItemString(grid, row, control ? 2 : 3, literal.c_str());
  }
  // A value that ends with the marker has no expression, and column 4 stays empty.
  if (split != std::wstring::npos && split + 2 < value.size())
    GveSetItemString(grid, row, 4, value.substr(split + 2).c_str());
}

// The attributes of the XHTML partner shown and compared: not its identity (name, src, id),
// styles, event handlers or band marker.
bool PartnerAttribute(const std::wstring& name) {
  return name != L"name" && name != L"src" && name != L"id" && name != L"style" && name != GV_TEMPLATE_BAND_MARKER &&
         !StartsOn(name);
}

void FillAttributes(HWND dialog, GvTemplateDialogHost* host) {
  HWND grid = GetDlgItem(dialog, kGrid);
  GvTemplateDocument* document = host->document;
  IKcXmlNode* element = document->editItem->node;
  // Drawing is off while the rows are built and comes back on at the end. A return added in
  // between would have to switch it on again.
  Redraw(grid, false);
  GveSendMessage(grid, GV_MSG_RESET, 0, 0);
  const std::vector<std::wstring> controls = ValueControls(document);
  GveClearValues(grid, 2);
  // The list of column 2 starts with an empty entry, so that a chosen control can be taken back;
  // the controls follow from position 2.
  GveSetValue(grid, 2, L"", 1);
  int index = 2;
  for (const std::wstring& name : controls) GveSetValue(grid, 2, name.c_str(), index++);
  const auto own = AttributesOf(element);
  if (!document->Xhtml()) {
    for (const auto& [name, value] : own) AddAttributeRow(grid, name, value, controls);
  } else {
    // The element's own attributes that get no row. Unlike PartnerAttribute this does not name the
    // band marker.
    const auto hidden = [](const std::wstring& name) {
      return name == L"name" || name == L"src" || name == L"id" || name == L"style" || StartsOn(name);
    };
    // Names the partner's loop has dealt with, whether they got a row or not; the loop over the
    // element's own attributes passes them over.
    std::map<std::wstring, bool> taken;
    if (IKcXmlNode* partner = PartnerOf(document, element)) {
      for (const auto& [name, value] : AttributesOf(partner)) {
        if (!PartnerAttribute(name)) continue;
        bool present = false;
        const std::wstring mine = Attribute(element, name.c_str(), &present);
        // Marked before the test for a hidden attribute. Otherwise the empty value that hides it
        // would come back as a row from the element's own attributes.
        taken[name] = true;
        if (present && mine.empty()) continue;  // the template hides it
        // The element's own value goes before the generated one. With a generated width of "50",
        // an own "80" shows 80, no own width shows 50, and an own empty one shows no row.
        AddAttributeRow(grid, name, present ? mine : value, controls);
      }
      partner->Release();
    }
    for (const auto& [name, value] : own)
      if (!hidden(name) && !taken.count(name)) AddAttributeRow(grid, name, value, controls);
  }
  // A grid without attributes still gets one empty row to type in.
  if (Rows(grid) <= 0) AppendRow(grid);
  Redraw(grid, true);
}

// The first attribute name of the grid that is no XML name (empty when all are names):
// checked before the element changes, so that a refused OK leaves it as it was.
std::wstring InvalidAttributeName(HWND grid) {
  // Takes over the cell still being edited, so that the name typed last is checked too.
  GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  const int rows = Rows(grid);
  for (int row = 1; row <= rows; ++row) {
    const std::wstring name = Cell(grid, row, 1);
    // Rows without a name pass, because WriteAttributes skips them as well.
    if (!name.empty() && !KcXmlIsName(name.c_str())) return name;
  }
  return std::wstring();
}

// The grid written into the element: false with the document's lastError set on a failure.
bool WriteAttributes(HWND dialog, GvTemplateDialogHost* host, IKcXmlNode* element) {
  HWND grid = GetDlgItem(dialog, kGrid);
  GvTemplateDocument* document = host->document;
  GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  const bool xhtml = document->Xhtml();
  for (const auto& [name, value] : AttributesOf(element)) {
    // In XML every attribute goes and the grid is written anew. In XHTML the attributes without a
    // row have to stay, or OK would lose them; type, value and class stay too and change only when
    // something below sets them.
    const bool kept = xhtml && (name == L"name" || name == L"src" || name == L"type" || name == L"value" ||
                                name == L"class" || name == L"id" || name == L"style" || StartsOn(name));
    if (!kept) RemoveAttribute(element, name);
  }
  // The attributes are copied as strings, so the partner can be released before the element is
  // changed.
  std::vector<std::pair<std::wstring, std::wstring>> partner;
  if (xhtml)
    if (IKcXmlNode* found = PartnerOf(document, element)) {
      for (const auto& attribute : AttributesOf(found))
        // Its "id" is compared as little as it is shown: a hiding empty "id" would cost the
        // element its match.
        if (PartnerAttribute(attribute.first)) partner.push_back(attribute);
      found->Release();
    }
  std::map<std::wstring, bool> named;
  const int rows = Rows(grid);
  for (int row = 1; row <= rows; ++row) {
    const std::wstring name = Cell(grid, row, 1);
    if (name.empty()) continue;
    // A literal goes before a control's name: with "5" in column 3 and "qty" in column 2 the value
    // is "5". The expression follows after "~t", also when there is nothing before it.
    std::wstring value = Cell(grid, row, 3);
    if (value.empty()) value = Cell(grid, row, 2);
    const std::wstring expression = Cell(grid, row, 4);
    if (!expression.empty()) value += L"~t" + expression;
    // The limit counts literal, marker and expression together, so a longer value loses its end.
    // The cut value is also the one compared with the partner's.
    if (value.size() > 511) value.resize(511);
    // Noted before the comparison below skips an unchanged value. Otherwise the last loop would
    // take that generated attribute for a deleted row and hide it with an empty value.
    named[name] = true;
    const std::pair<std::wstring, std::wstring>* generated = nullptr;
    for (const auto& attribute : partner)
      if (attribute.first == name) generated = &attribute;
    if (generated && generated->second == value) continue;  // the template keeps only differences
    if (FAILED(SetAttribute(element, name, value))) {
      // AttributesOk reports a false result through ShowLastError, so the text has to be set
      // before returning.
      document->lastError = pgvTemplateMessage(GV_TEMPLATE_ERROR_ELEMENT);
      return false;
    }
    // Reached only when the class differs from the generated one. An element with neither name nor
    // src then gets the generated class as its id: with "a" generated and "b" in the row, it ends
    // with class "b" and id "a".
    if (generated && name == L"class" && Attribute(element, L"name").empty() && Attribute(element, L"src").empty())
      SetAttribute(element, L"id", generated->second);
  }
  // A generated attribute no row names is hidden by an empty value.
  for (const auto& attribute : partner)
    if (!named.count(attribute.first)) SetAttribute(element, attribute.first, L"");
  return true;
}

INT_PTR AttributesInit(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  TemplateItem* item = host->document->editItem;
  if (!item || !IsElementKind(item->kind) || !item->node) {
    // Ending here, while the dialog is being initialised, closes it before it is shown.
    EndDialog(dialog, 0);
    return TRUE;
  }
  SetItemText(dialog, 3297, NodeName(item->node));
  FillAttributes(dialog, host);
  return TRUE;
}

// The grid's notices: a row appended from the keyboard, the expression button of a row.
bool AttributesCommand(const DialogKind&, HWND dialog, GvTemplateDialogHost* host, int id, WORD code) {
  if (id != kGrid) return false;
  HWND grid = GetDlgItem(dialog, kGrid);
  if (code == GV_NOTIFY_TAB_OUT || code == GV_NOTIFY_ROW_AFTER_LAST) AppendRowFromKeyboard(grid);
  else if (code == GV_NOTIFY_BUTTON_CLICKED) EditExpressionCell(dialog, host, grid);
  else return false;
  return true;
}

INT_PTR AttributesOk(const DialogKind&, HWND dialog, GvTemplateDialogHost* host) {
  GvTemplateDocument* document = host->document;
  TemplateItem* item = document->editItem;
  if (!item) return TRUE;
  // Comes before the renaming as well, since that already changes the document.
  const std::wstring invalid = InvalidAttributeName(GetDlgItem(dialog, kGrid));
  if (!invalid.empty()) {
    ShowError(dialog, host, InvalidNameText(invalid), kGrid);
    return TRUE;
  }
  const std::wstring name = ItemText(dialog, 3297, 511);
  // An emptied name field keeps the old name, and an unchanged one avoids remaking the element.
  if (!name.empty() && name != NodeName(item->node)) {
    TemplateItem* renamed = nullptr;
    // The root has an operation of its own; other elements go through AddElement, which works on
    // the editItem still set here.
    const HRESULT status = item->kind == RootElement ? document->SetRootElement(&renamed, name.c_str())
                                                     : document->AddElement(&renamed, name.c_str(), nullptr, nullptr);
    if (FAILED(status) || !renamed) {
      ShowLastError(dialog, host, 3297);
      return TRUE;
    }
    // From here on only the item handed back is used, as it need not be the old one. editItem
    // follows at once, so that after a failure below the next OK works on the renamed element.
    item = renamed;
    document->editItem = item;
  }
  if (!WriteAttributes(dialog, host, item->node)) {
    ShowLastError(dialog, host, 3297);
    return TRUE;
  }
  // Runs after the attributes are written, so the label is made from the element's final state.
  document->Relabel(item);
  document->editItem = item;
  EndDialog(dialog, 1);
  return TRUE;
}

const DialogKind kAttributes = {
    L"PXMLATTRIBUTES_DLG170", L"PXHTMLATTRIBUTES_DLG170", 3321, 634, AttributesInit, AttributesOk, AttributesCommand};

}  // namespace

int pgvCheckTemplateComment(const wchar_t* text) {
  const std::wstring value = text ? text : L"";
  if (value.empty()) return -1;
  // XML allows no "--" inside a comment, and a final "-" would run into the closing "-->". So
  // "a-b" passes, while "a--b" and "a-" are refused.
  if (Contains(value, L"--") || value.back() == L'-') return kRefuseComment;
  return 0;
}

int pgvCheckTemplateInstruction(const wchar_t* target, const wchar_t* data) {
  const std::wstring instruction = data ? data : L"";
  // "?>" would end the instruction early. It is tested before the missing parts, so data of "a?>"
  // gets its message even while the target is empty.
  if (Contains(instruction, L"?>")) return kRefuseInstruction;
  if (!target || !target[0] || instruction.empty()) return -1;
  return 0;
}

int pgvCheckTemplateCData(const wchar_t* text, const wchar_t* expression) {
  const std::wstring literal = text ? text : L"", part = expression ? expression : L"";
  if (literal.empty() && part.empty()) return -1;
  // The check looks at the joined value, the same one CDataOk stores, because "]]>" would end the
  // section. "a]]" with the expression ">b" gives "a]]~t>b" and passes, as the marker stands
  // between them.
  const std::wstring value = part.empty() ? literal : literal + L"~t" + part;
  return Contains(value, L"]]>") ? kRefuseCData : 0;
}

INT_PTR pgvXmlDeclarationDialog(GvTemplateDialogHost* host) {
  // The record is a template argument of ProcOf, so each dialog has a procedure of its own and the
  // record need not be passed along at run time.
  return Run(host, GV_TEMPLATE_DLG_DECLARATION, ProcOf<kDeclaration>);
}
INT_PTR pgvDocumentTypeDialog(GvTemplateDialogHost* host) {
  return Run(host, GV_TEMPLATE_DLG_DOCTYPE, ProcOf<kDocType>);
}
INT_PTR pgvElementAttributesDialog(GvTemplateDialogHost* host) {
  return Run(host, GV_TEMPLATE_DLG_ATTRIBUTES, ProcOf<kAttributes>);
}
INT_PTR pgvControlReferenceDialog(GvTemplateDialogHost* host) {
  return Run(host, GV_TEMPLATE_DLG_CONTROL_REFERENCE, ProcOf<kReference>);
}
INT_PTR pgvCDataSectionDialog(GvTemplateDialogHost* host) { return Run(host, GV_TEMPLATE_DLG_CDATA, ProcOf<kCData>); }
INT_PTR pgvCommentDialog(GvTemplateDialogHost* host) { return Run(host, GV_TEMPLATE_DLG_COMMENT, ProcOf<kComment>); }
INT_PTR pgvProcessingInstructionDialog(GvTemplateDialogHost* host) {
  return Run(host, GV_TEMPLATE_DLG_PI, ProcOf<kInstruction>);
}
