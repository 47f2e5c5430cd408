/*
 * Runs modal template dialogs through one shared message procedure and supplies the control,
 * report-grid and XML helpers they work with. Run passes the host as the dialog parameter; at
 * WM_INITDIALOG Open stores it in a window property, and DialogProc fetches it back through HostOf
 * for later messages until WM_DESTROY removes it. Commands pass through Help, the kind's command
 * handler, Cancel and OK in that order. The remaining helpers keep no state of their own: they act
 * on the window, grid or node they are given, and those that read text return their own copy.
 */
#include "templates/template_dialog_common.h"

#include <commctrl.h>

#include <cwchar>
#include <cwctype>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "layout/expression_check.h"
#include "layout/registered_services.h"
#include "templates/template_strings.h"

namespace template_dialogs {

namespace {

// Falls back to the XML name when the kind has no XHTML name, even for an XHTML document. Only
// Open can choose this way, because it already has the host; HostOf and Close have to try both
// names.
const wchar_t* PropertyName(const DialogKind& kind, const GvTemplateDialogHost* host) {
  return host && host->document && host->document->Xhtml() && kind.xhtmlProperty ? kind.xhtmlProperty
                                                                                 : kind.xmlProperty;
}

}  // namespace

INT_PTR Run(GvTemplateDialogHost* host, UINT resource, DLGPROC procedure) {
  if (!host || !host->document || !host->document->Document()) return -1;
  // Must come before the dialog is made: Windows fails to create a dialog whose template uses an
  // unregistered control class.
  GveRegisterControlClass();
  GvPainterContext* painter = host->document->Painter();
  HWND owner = host->owner ? host->owner : painter ? painter->viewWindow : nullptr;
  const int ended = KcDialogBoxParam(kxgvd::Module(), resource, owner, procedure, reinterpret_cast<LPARAM>(host));
  // Runs whatever the dialog's result was, including when it could not be created.
  host->document->ReleaseCheck();
  return ended;
}

bool Open(HWND dialog, const DialogKind& kind, LPARAM parameter) {
  auto* host = reinterpret_cast<GvTemplateDialogHost*>(parameter);
  if (!host || !host->document) {
    // Ending the dialog during WM_INITDIALOG closes it before it is shown, and Run then returns 0
    // as it does after Cancel.
    EndDialog(dialog, 0);
    return false;
  }
  if (!pgvDialogPropertyOpen(dialog, PropertyName(kind, host), host)) return false;
  KcDlgCenter(dialog);
  return true;
}

GvTemplateDialogHost* HostOf(HWND dialog, const DialogKind& kind) {
  void* found = pgvDialogPropertyGet(dialog, kind.xmlProperty);
  if (!found && kind.xhtmlProperty) found = pgvDialogPropertyGet(dialog, kind.xhtmlProperty);
  return static_cast<GvTemplateDialogHost*>(found);
}

void Close(HWND dialog, const DialogKind& kind) {
  pgvDialogPropertyRemove(dialog, kind.xmlProperty);
  if (kind.xhtmlProperty) pgvDialogPropertyRemove(dialog, kind.xhtmlProperty);
}

bool HandleHelp(GvTemplateDialogHost* host, const DialogKind& kind, int id) {
  if (id != kind.helpButton) return false;
  GvPainterContext* painter = host && host->document ? host->document->Painter() : nullptr;
  SyShowHelp(painter ? painter->ide : SyGetIdeContext(), kind.helpTopic);
  return true;
}

// Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, or after WM_DESTROY find no host
// and get FALSE, so the handlers of a kind can rely on a non-null host.
INT_PTR DialogProc(const DialogKind& kind, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    if (!Open(dialog, kind, lparam)) return TRUE;
    // The usual dialog rule applies to the answer of init: FALSE when it has set the focus itself,
    // TRUE to let Windows choose the first control.
    return kind.init ? kind.init(kind, dialog, reinterpret_cast<GvTemplateDialogHost*>(lparam)) : TRUE;
  }
  if (message == WM_DESTROY) {
    Close(dialog, kind);
    return FALSE;
  }
  GvTemplateDialogHost* host = HostOf(dialog, kind);
  if (!host) return FALSE;
  if (message != WM_COMMAND) {
    INT_PTR result = FALSE;
    // The result counts only when the handler returns true; otherwise FALSE leaves the message to
    // the default dialog handling.
    return kind.other && kind.other(kind, dialog, host, message, wparam, lparam, &result) ? result : FALSE;
  }
  const int id = LOWORD(wparam);
  if (HandleHelp(host, kind, id)) return TRUE;
  // The command handler also sees IDCANCEL and IDOK, so returning true for either of them replaces
  // the handling below.
  if (kind.command && kind.command(kind, dialog, host, id, HIWORD(wparam))) return TRUE;
  if (id == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  // Nothing here closes the dialog after OK, so the ok handler has to call EndDialog itself.
  // Without a handler, OK leaves the dialog open.
  return id == IDOK && kind.ok ? kind.ok(kind, dialog, host) : FALSE;
}

std::wstring Caption(const GvTemplateDialogHost* host) {
  const bool xhtml = host && host->document && host->document->Xhtml();
  return pgvTemplateMessage(xhtml ? GV_TEMPLATE_CAPTION_XHTML : GV_TEMPLATE_CAPTION_XML);
}

void ShowError(HWND dialog, const GvTemplateDialogHost* host, const std::wstring& text, int focus) {
  GvPainterContext* painter = host && host->document ? host->document->Painter() : nullptr;
  SyMessageBoxText(painter ? painter->ide : SyGetIdeContext(), dialog, Caption(host).c_str(), text.c_str(),
                   MB_OK | MB_ICONERROR);
  if (focus) SetFocus(GetDlgItem(dialog, focus));
}

// Passes 0 to ShowError and sets the focus itself, so the focus also moves when there is no error
// text to show.
void ShowLastError(HWND dialog, const GvTemplateDialogHost* host, int focus) {
  if (host && host->document && !host->document->lastError.empty())
    ShowError(dialog, host, host->document->lastError, 0);
  if (focus) SetFocus(GetDlgItem(dialog, focus));
}

std::wstring ModuleText(UINT id) {
  // Texts longer than 511 characters are cut by LoadStringW; an id that cannot be loaded gives an
  // empty text.
  wchar_t buffer[512] = {};
  LoadStringW(kxgvd::Module(), id, buffer, 512);
  return buffer;
}

std::wstring ItemText(HWND dialog, int id, size_t limit) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return std::wstring();
  const int length = GetWindowTextLengthW(control);
  if (length <= 0) return std::wstring();
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(control, text.data(), length + 1);
  // Copies up to the first terminator, not by the length asked for, because GetWindowTextLengthW
  // may report more characters than the text has.
  std::wstring out = text.data();
  if (limit && out.size() > limit) out.resize(limit);
  return out;
}

// Splices the name in instead of formatting it, so a percent sign in the name stays literal: in
// "'%s' is an invalid name." the placeholder is at 1, and the name goes between the first
// character and the rest from 3. A text without a placeholder is returned without the name.
std::wstring InvalidNameText(const std::wstring& name) {
  const std::wstring format = ModuleText(8369);
  const size_t at = format.find(L"%s");
  return at == std::wstring::npos ? format : format.substr(0, at) + name + format.substr(at + 2);
}

void SetItemText(HWND dialog, int id, const std::wstring& text) { SetDlgItemTextW(dialog, id, text.c_str()); }

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return std::wstring();
  // For "  ab " the first non-blank is at 2 and the last at 3, so 3 - 2 + 1 = 2 characters are
  // taken. Tabs and line breaks are kept.
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// Consumes the caller's reference, so the pointer must not be used afterwards. The text is copied
// before the release.
std::wstring Taken(IKcString* text) {
  std::wstring out = pgvTemplateText(text);
  if (text) text->Release();
  return out;
}

void SetListColumns(HWND list, const std::wstring (&titles)[2], const int (&widths)[2]) {
  // The first argument is a mask, so the list's other extended styles stay as they are.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = widths[i];
    column.pszText = const_cast<wchar_t*>(titles[i].c_str());
    column.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
}

int AppendListRow(HWND list, int row, const wchar_t* text, const wchar_t* second, int image) {
  LVITEMW entry = {};
  entry.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0);
  entry.iItem = row;
  entry.pszText = const_cast<wchar_t*>(text);
  entry.iImage = image;
  // The control may place the row at another index than the one asked for, for instance at the end
  // when `row` exceeds the item count, so the second text goes to the returned index.
  const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry)));
  if (at < 0 || !second || !second[0]) return at;
  LVITEMW next = {};
  next.iSubItem = 1;
  next.pszText = const_cast<wchar_t*>(second);
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&next));
  return at;
}

// Only the selected and focused bits change. Other rows of a multiple-selection list stay
// selected, and a row of -1 would apply the state to all rows.
void ChooseListRow(HWND list, int row) {
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
  SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

std::wstring ListRowText(HWND list, int row) {
  wchar_t text[512] = {};
  LVITEMW entry = {};
  entry.iSubItem = 0;
  entry.pszText = text;
  entry.cchTextMax = 512;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&entry));
  return text;
}

std::wstring Cell(HWND grid, int row, int column, size_t limit) {
  const int32_t length = GveGetItemTextLength(grid, row, column, 0, 0);
  if (length <= 0) return std::wstring();
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  GveGetItemString(grid, row, column, text.data(), length + 1, 0, 0);
  std::wstring out = text.data();
  if (limit && out.size() > limit) out.resize(limit);
  return out;
}

int Rows(HWND grid) { return static_cast<int>(GveSendMessage(grid, GV_MSG_ROW_COUNT, 0, 0)); }

int AppendRow(HWND grid) { return static_cast<int>(GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, 0)); }

// Turning drawing back on does not repaint by itself, hence the explicit redraw, which paints
// before it returns. Every call with false needs a later one with true, or the grid stays frozen.
void Redraw(HWND grid, bool on) {
  SendMessageW(grid, WM_SETREDRAW, on ? TRUE : FALSE, 0);
  if (on) RedrawWindow(grid, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void ResetGrid(HWND grid) {
  Redraw(grid, false);
  GveSendMessage(grid, GV_MSG_RESET, 0, 0);
  Redraw(grid, true);
}

void AppendRowFromKeyboard(HWND grid) {
  Redraw(grid, false);
  const int row = AppendRow(grid);
  // When no row was made the scrolling is skipped, but the focus and the drawing are still
  // restored below.
  if (row > 0) {
    GveSendMessage(grid, GV_MSG_SCROLL_TO_ROW, 0, row);
    GveSendMessage(grid, GV_MSG_FIRST_COLUMN, 0, row);
  }
  SetFocus(grid);
  Redraw(grid, true);
}

bool EditExpression(HWND owner, GvTemplateDialogHost* host, std::wstring* text) {
  GvPainterContext* painter = host && host->document ? host->document->Painter() : nullptr;
  if (!painter || !text) return false;
  wchar_t* start = KcPoolStrDup(painter->pool, text->c_str(), painter->subPool);
  // The dialog may replace `edited` with another pool text, so `start` keeps the original block;
  // each is then freed exactly once.
  wchar_t* edited = start;
  GvExpressionCheck* check = pgvNewExpressionCheck(painter);
  const int result = pgvRunExpressionDialog(painter, owner, check, &edited, -5, nullptr, nullptr, nullptr);
  if (check) pgvFreeExpressionCheck(painter, check);
  // Only the low word decides, and 32767 also counts as no change: 1 is a change, 0 and 0x10000
  // are not.
  const bool changed = (result & 0xFFFF) != 0 && result != 32767;
  // Must precede the frees below, since `edited` still points into the pool. Without a change,
  // `*text` keeps its old value.
  if (changed) *text = edited ? edited : L"";
  if (edited && edited != start) KcPoolFree(painter->pool, edited);
  if (start) KcPoolFree(painter->pool, start);
  return changed;
}

// Expects the object's name, a tab and the row from the grid: "b_expr\t3" opens the expression of
// row 3. Other objects are ignored.
void EditExpressionCell(HWND dialog, GvTemplateDialogHost* host, HWND grid) {
  wchar_t answer[512] = {};
  if (GveGetObjectAtPointer(grid, answer, 512) != 1) return;
  const wchar_t* tab = wcschr(answer, L'\t');
  if (!tab || std::wstring(answer, static_cast<size_t>(tab - answer)) != L"b_expr") return;
  const int row = _wtoi(tab + 1);
  // Also rejects an answer without a number, for which _wtoi gives 0.
  if (row <= 0 || row > Rows(grid)) return;
  // Sent before the cell is read, so that Cell sees the value the grid holds after accepting.
  GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  std::wstring text = Cell(grid, row, 4, 512);
  if (EditExpression(dialog, host, &text)) GveSetItemString(grid, row, 4, text.c_str());
}

namespace {

// The caller owns the returned reference and must release it. The iid has to belong to T, because
// the cast hides a mismatch from the compiler.
template <class T>
T* Typed(IKcXmlNode* node, const IID& iid) {
  T* typed = nullptr;
  if (node && FAILED(node->QueryInterface(iid, reinterpret_cast<void**>(&typed)))) typed = nullptr;
  return typed;
}

}  // namespace

std::wstring Attribute(IKcXmlNode* element, const wchar_t* name, bool* present) {
  if (present) *present = false;
  IKcXmlElement* typed = Typed<IKcXmlElement>(element, IID_IKcXmlElement);
  if (!typed) return std::wstring();
  const wchar_t* text = nullptr;
  int length = 0;
  std::wstring out;
  // Tests for S_OK exactly, so another success code such as S_FALSE counts as absent. An attribute
  // with an empty value can still be present, which `present` tells apart from a missing one.
  if (KcXmlGetAttributeText(typed, name, &text, &length) == S_OK && text) {
    out.assign(text, static_cast<size_t>(length));
    if (present) *present = true;
  }
  typed->Release();
  return out;
}

std::wstring NodeName(IKcXmlNode* node) { return pgvTemplateNodeName(node); }

std::wstring NodeValue(IKcXmlNode* node) { return pgvTemplateNodeValue(node); }

std::vector<std::pair<std::wstring, std::wstring>> AttributesOf(IKcXmlNode* element) {
  std::vector<std::pair<std::wstring, std::wstring>> out;
  int count = 0;
  if (element) element->GetAttributeCount(&count);
  for (int i = 0; i < count; ++i) {
    IKcXmlNode* attribute = nullptr;
    // An attribute that cannot be fetched is skipped, so the result can be shorter than the count.
    if (FAILED(element->GetAttributeItem(i, &attribute)) || !attribute) continue;
    out.emplace_back(NodeName(attribute), NodeValue(attribute));
    attribute->Release();
  }
  return out;
}

// Tests just the first two letters: "onclick" and "ONLOAD" match, but so would "one". The size
// check keeps the indexing valid for shorter names.
bool StartsOn(const std::wstring& name) {
  return name.size() >= 2 && towlower(name[0]) == L'o' && towlower(name[1]) == L'n';
}

bool IsElementKind(TemplateNodeKind kind) {
  return kind == RootElement || kind == DetailStartElement || kind == Element || kind == GroupHeaderStartElement;
}

IKcXmlNode* PartnerOf(GvTemplateDocument* document, IKcXmlNode* element) {
  return document->referenceDocument ? document->FindMatchingElement(element, document->referenceDocument) : nullptr;
}

// Gives E_FAIL when the node is null or no element, and E_OUTOFMEMORY when either string could not
// be made. Whatever was obtained is released on each path.
HRESULT SetAttribute(IKcXmlNode* element, const std::wstring& name, const std::wstring& value) {
  IKcXmlElement* typed = Typed<IKcXmlElement>(element, IID_IKcXmlElement);
  if (!typed) return E_FAIL;
  IKcString* n = pgvTemplateString(name.c_str());
  IKcString* v = pgvTemplateString(value.c_str());
  const HRESULT status = n && v ? typed->SetAttribute(n, v) : E_OUTOFMEMORY;
  if (n) n->Release();
  if (v) v->Release();
  typed->Release();
  return status;
}

// Does nothing, and reports nothing, when the node is no element or the name string cannot be
// made.
void RemoveAttribute(IKcXmlNode* element, const std::wstring& name) {
  IKcXmlElement* typed = Typed<IKcXmlElement>(element, IID_IKcXmlElement);
  if (!typed) return;
  if (IKcString* n = pgvTemplateString(name.c_str())) {
    typed->RemoveAttribute(n);
    n->Release();
  }
  typed->Release();
}

}  // namespace template_dialogs
