// Edit styles of column controls: attribute texts by style, applied to the kept source,
// and the save step of the Edit Style dialog.
#include "layout/edit_style.h"

#include <cwchar>
#include <cwctype>
#include <iterator>
#include <vector>

#include "gvengine/gve_object.h"
#include "kxsystem.h"
#include "layout/column_controls.h"
#include "layout/control_record.h"

namespace {

// Gives null when the request lacks its context, canvas or gob, and may give null for a gob
// without user data, so callers test the result. The user data is cast as it stands: a caller that
// needs a column has to check `kind` itself, as pgvModifyEditStyle does.
GvControlRecord* RecordOf(const GvAttributeRequest* request) {
  if (!request || !request->context || !request->context->canvas || !request->gob) return nullptr;
  return static_cast<GvControlRecord*>(kxDrawGetUserData(request->context->canvas, request->gob));
}

// A text value in the report's syntax: in double quotes, with "~" before a quote or a tilde.
std::wstring Quoted(const wchar_t* text) {
  // For example `Say "hi"` becomes `"Say ~"hi~""`, and a null text becomes an empty pair of
  // quotes. Tabs and line ends take their two-character forms, so the written value stays on one
  // line.
  std::wstring out = L"\"";
  for (const wchar_t* c = text ? text : L""; *c; ++c) {
    if (*c == L'"' || *c == L'~') out += L'~';
    if (*c == L'\t' || *c == L'\n' || *c == L'\r') {
      out += *c == L'\t' ? L"~t" : *c == L'\n' ? L"~n" : L"~r";
      continue;
    }
    out += *c;
  }
  return out + L"\"";
}

// Collects attribute assignments for one control, each written as a blank, the name, a dot, the
// attribute and its value, as in ` amount.ddlb.limit=20`. The leading blank separates the items,
// so they can be appended in any number without a look at what is there already.
struct Writer {
  std::wstring name;
  std::wstring text;
  // A null value writes nothing and leaves the report's attribute alone, while an empty one is
  // written as `""` and clears it. Callers that want the clearing pass L"" for null themselves.
  void Text(const wchar_t* attribute, const wchar_t* value) {
    if (value) text += L" " + name + L"." + attribute + L"=" + Quoted(value);
  }
  // For names that go into the text without quotes. Here an empty value is left out like a null
  // one, since an assignment with nothing after the equals sign would have no value.
  void Word(const wchar_t* attribute, const wchar_t* value) {
    if (value && *value) text += L" " + name + L"." + attribute + L"=" + value;
  }
  void Number(const wchar_t* attribute, int value) {
    text += L" " + name + L"." + attribute + L"=" + std::to_wstring(value);
  }
  void Options(uint32_t style) { text += pgvEditStyleOptionText(name.c_str(), style); }
};

// Leaves the name empty when the gob has no record or the record has no name. The style writers
// below take that as the sign to return an empty text, which pgvModifyEditStyle in turn treats as
// nothing to apply.
Writer WriterOf(const GvAttributeRequest* request) {
  Writer writer;
  if (const GvControlRecord* record = RecordOf(request); record && record->name) writer.name = record->name;
  return writer;
}

// The style's flag with the option bits the record gives for it.
uint32_t StyleWith(const GvEditStyleRecord* style, uint32_t flag) {
  // The low byte holds the style and the bits above it hold options whose meaning depends on that
  // style. When the low byte names another style, only the bare flag is passed on, so that options
  // of one style are not read as options of another.
  return (style->style & 0xFF) == flag ? style->style : flag;
}

std::wstring CheckBoxText(const GvAttributeRequest* request, const GvEditStyleRecord* style) {
  Writer w = WriterOf(request);
  if (w.name.empty()) return L"";
  // The text is written even when the record has none, which clears an earlier label in the
  // report. The on and off values are left out when null.
  w.Text(L"checkbox.text", style->text ? style->text : L"");
  w.Text(L"checkbox.on", style->onValue);
  w.Text(L"checkbox.off", style->offValue);
  // An other value the record still holds is not written unless the box has three states.
  if (style->threeStates) w.Text(L"checkbox.other", style->otherValue);
  w.Options(StyleWith(style, GV_EDIT_CHECKBOX));
  return w.text;
}

std::wstring RadioButtonsText(const GvAttributeRequest* request, const GvEditStyleRecord* style) {
  Writer w = WriterOf(request);
  if (w.name.empty()) return L"";
  // Zero or a negative count becomes 1, so the buttons have at least one column.
  w.Number(L"radiobuttons.columns", style->columnsAcross > 0 ? style->columnsAcross : 1);
  w.Options(StyleWith(style, GV_EDIT_RADIOBUTTONS));
  return w.text;
}

std::wstring DropDownListText(const GvAttributeRequest* request, const GvEditStyleRecord* style) {
  Writer w = WriterOf(request);
  if (w.name.empty()) return L"";
  // A negative limit is written as 0; so are the limits in the edit and drop-down report writers.
  w.Number(L"ddlb.limit", style->limit > 0 ? style->limit : 0);
  w.Options(StyleWith(style, GV_EDIT_DDLB));
  return w.text;
}

std::wstring EditText(const GvAttributeRequest* request, const GvEditStyleRecord* style) {
  Writer w = WriterOf(request);
  if (w.name.empty()) return L"";
  w.Number(L"edit.limit", style->limit > 0 ? style->limit : 0);
  w.Options(StyleWith(style, GV_EDIT_EDIT));
  return w.text;
}

std::wstring EditMaskText(const GvAttributeRequest* request, const GvEditStyleRecord* style) {
  Writer w = WriterOf(request);
  if (w.name.empty()) return L"";
  w.Text(L"editmask.mask", style->mask ? style->mask : L"");
  w.Options(StyleWith(style, GV_EDIT_EDITMASK));
  return w.text;
}

// The kept source with the text applied: the changed source (the caller frees it with
// GveFreeString), or null when the report refuses the text.
wchar_t* AppliedSource(GvPainterContext* context, const std::wstring& text) {
  // The text is tried on a scratch report built from the kept source. A refused text therefore
  // spoils only the scratch, and `context->syntax` stays as it was until the caller swaps it.
  GveObject* scratch = context->syntax ? GveCreateFromSyntax(context->syntax, nullptr, nullptr, 0) : nullptr;
  if (!scratch) return nullptr;
  wchar_t* source = nullptr;
  // GveModify answers with an error text when it refuses and with null when it took the change.
  // The error is freed unread; the caller learns of the refusal from the null source.
  if (wchar_t* error = GveModify(scratch, text.c_str())) {
    GveFreeString(error);
  } else {
    source = GveDescribe(scratch, L"gridvale.syntax");
  }
  // The changed source has to be described before this, since it is read from the scratch report.
  GveDestroyObject(scratch);
  return source;
}

}  // namespace

// Choices without a case here give 0, which is no style flag. The rich-text and ink edits are not
// among the choices.
uint32_t pgvEditStyleOfChoice(int choice) {
  switch (choice) {
    case GV_STYLE_CHOICE_CHECKBOX:
      return GV_EDIT_CHECKBOX;
    case GV_STYLE_CHOICE_DDDW:
      return GV_EDIT_DDDW;
    case GV_STYLE_CHOICE_DDLB:
      return GV_EDIT_DDLB;
    case GV_STYLE_CHOICE_EDIT:
      return GV_EDIT_EDIT;
    case GV_STYLE_CHOICE_EDITMASK:
      return GV_EDIT_EDITMASK;
    case GV_STYLE_CHOICE_RADIOBUTTONS:
      return GV_EDIT_RADIOBUTTONS;
    default:
      return 0;
  }
}

// Checks the style as well as the name because it can be called from outside, whereas the writers
// above are reached through pgvEditStyleText, which has already tested the style. The three names
// go out unquoted and are left out when empty; the measures are written in every case, with
// negative ones as 0.
std::wstring pgvWriteDropDownReportStyle(const GvAttributeRequest* request, const GvEditStyleRecord* style) {
  Writer w = WriterOf(request);
  if (w.name.empty() || !style) return L"";
  w.Word(L"dddw.name", style->reportName);
  w.Word(L"dddw.datacolumn", style->dataColumn);
  w.Word(L"dddw.displaycolumn", style->displayColumn);
  w.Number(L"dddw.percentwidth", style->percentWidth > 0 ? style->percentWidth : 0);
  w.Number(L"dddw.lines", style->lines > 0 ? style->lines : 0);
  w.Number(L"dddw.limit", style->limit > 0 ? style->limit : 0);
  w.Options(StyleWith(style, GV_EDIT_DDDW));
  return w.text;
}

std::wstring pgvModifyDropDownReportStyle(const GvAttributeRequest* request, const GvEditStyleRecord* style) {
  return pgvWriteDropDownReportStyle(request, style);
}

// Picks the writer from the style's flags. An empty result means that there is no style, no known
// flag or, for the writers that check it, no control name.
std::wstring pgvEditStyleText(const GvAttributeRequest* request) {
  const GvEditStyleRecord* style = request ? request->style : nullptr;
  if (!style) return L"";
  static const uint32_t kOrder[] = {GV_EDIT_CHECKBOX, GV_EDIT_EDIT, GV_EDIT_RICHEDIT,     GV_EDIT_INKEDIT,
                                    GV_EDIT_DDDW,     GV_EDIT_DDLB, GV_EDIT_RADIOBUTTONS, GV_EDIT_EDITMASK};
  // The first flag in the order of `kOrder` wins, so a style word with several flags set gives the
  // text of one style. For example, with both the check box and the edit mask flag set, the check
  // box is written.
  for (uint32_t flag : kOrder) {
    if (!(style->style & flag)) continue;
    switch (flag) {
      case GV_EDIT_CHECKBOX:
        return CheckBoxText(request, style);
      case GV_EDIT_EDIT:
        return EditText(request, style);
      case GV_EDIT_DDDW:
        return pgvModifyDropDownReportStyle(request, style);
      case GV_EDIT_DDLB:
        return DropDownListText(request, style);
      case GV_EDIT_RADIOBUTTONS:
        return RadioButtonsText(request, style);
      case GV_EDIT_EDITMASK:
        return EditMaskText(request, style);
      default: {
        // The rich-text and ink edits have only their options.
        Writer w = WriterOf(request);
        w.Options(style->style);
        return w.text;
      }
    }
  }
  return L"";
}

// Applies the request's style to the kept source, then to the control's record and its picture on
// the canvas. It returns 1 on every path, including those where nothing was applied; whether the
// style took effect is told by `request->changed`, which is set only at the end. A caller has to
// clear that field before the call, as StorePage does.
int pgvModifyEditStyle(GvAttributeRequest* request) {
  GvControlRecord* record = RecordOf(request);
  if (!record || record->kind != GV_KIND_COLUMN) return 1;
  GvPainterContext* context = request->context;
  const std::wstring text = pgvEditStyleText(request);
  if (text.empty()) return 1;
  // From here on a failure leaves the context and the record untouched: the record, the modified
  // mark and the picture change only once the report has accepted the text and the new source is
  // in the pool.
  wchar_t* source = AppliedSource(context, text);
  if (!source) return 1;
  // The source from the engine is freed with GveFreeString while the context's own copy belongs to
  // its pool, so it is copied over. The copy is made before the old source is freed; if it fails,
  // the old one is still in place.
  wchar_t* kept = KcPoolStrDup(context->pool, source, context->subPool);
  GveFreeString(source);
  if (!kept) return 1;
  if (context->syntax) KcPoolFree(context->pool, context->syntax);
  context->syntax = kept;
  record->editStyle = request->style->style;
  // The column count belongs to radio buttons alone, so for another style the record keeps the
  // count it had.
  if (request->style->style & GV_EDIT_RADIOBUTTONS) record->columnsAcross = request->style->columnsAcross;
  // The control shows its new style in place.
  RECT r{};
  // The control is made again at the rectangle, band and text colour it has now, so a change of
  // style does not move or recolour it. When the group has no rectangle the picture is left alone,
  // but the source has changed all the same and the steps below still mark it.
  if (pgvGetGroupRect(context, request->gob, &r)) {
    GvColumnRequest rebuild{};
    rebuild.context = context;
    rebuild.band = kxDrawGetSection(context->canvas, request->gob);
    rebuild.group = request->gob;
    // The colour is read from the last object of the group, and has to be read before the control
    // is rebuilt.
    rebuild.textColor =
        static_cast<uint32_t>(kxDrawGetTextColor(context->canvas, kxDrawGetGroupLast(context->canvas, request->gob)));
    rebuild.x = r.left;
    rebuild.y = r.top;
    rebuild.width = r.right - r.left;
    rebuild.height = r.bottom - r.top;
    pgvCreateColumnControl(&rebuild);
  }
  context->modified = 1;
  request->changed = 1;
  return 1;
}

namespace {

// Stores the page's style: the record takes the page's flag (keeping its option bits when it
// was that style already) and the report takes its text.
int StorePage(GvEditStyleRecord* record, uint32_t flag) {
  // Changing to another style drops the old option bits, since the same bits would mean something
  // else under the new flag.
  if ((record->style & 0xFF) != flag) record->style = flag;
  // Without a request there is no report to write to; storing the flag in the record is then the
  // whole job and counts as saved.
  if (!record->request) return 1;
  record->request->style = record;
  // Cleared first because pgvModifyEditStyle sets this field but does not reset it, and its return
  // value is 1 even when the report refused the text.
  record->request->changed = 0;
  pgvModifyEditStyle(record->request);
  return record->request->changed ? 1 : 0;
}

bool Empty(const wchar_t* text) { return !text || !*text; }

}  // namespace

// Checks the values before anything is stored, so a refused page leaves the record and the report
// as they were. The first missing value is the one reported, in the order on, off, other; the
// other value is asked for only with three states. The label may be empty.
int pgvSaveCheckBoxStylePage(HWND dialog, GvEditStyleRecord* record) {
  if (!record) return 0;
  const wchar_t* missing = Empty(record->onValue)                             ? L"Need ON data value."
                           : Empty(record->offValue)                          ? L"Need OFF data value."
                           : record->threeStates && Empty(record->otherValue) ? L"Need OTHER data value."
                                                                              : nullptr;
  if (missing) {
    SyMessageBoxText(SyGetIdeContext(), dialog, L"Edit Style", missing, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  return StorePage(record, GV_EDIT_CHECKBOX);
}

int pgvSaveDropDownReportStylePage(HWND, GvEditStyleRecord* record) {
  return record ? StorePage(record, GV_EDIT_DDDW) : 0;
}
int pgvSaveDropDownListStylePage(HWND, GvEditStyleRecord* record) {
  return record ? StorePage(record, GV_EDIT_DDLB) : 0;
}
int pgvSaveEditStylePage(HWND, GvEditStyleRecord* record) { return record ? StorePage(record, GV_EDIT_EDIT) : 0; }
int pgvSaveEditMaskStylePage(HWND, GvEditStyleRecord* record) {
  return record ? StorePage(record, GV_EDIT_EDITMASK) : 0;
}
int pgvSaveRadioButtonsStylePage(HWND, GvEditStyleRecord* record) {
  return record ? StorePage(record, GV_EDIT_RADIOBUTTONS) : 0;
}

// Saves the page of the style chosen in the dialog's list. 0 covers a missing list, no selection,
// an unknown choice and a page that was not stored.
int pgvSaveChosenEditStyle(HWND dialog, GvEditStyleRecord* record) {
  HWND list = dialog ? GetDlgItem(dialog, 113) : nullptr;
  if (!list) return 0;
  wchar_t type[32] = {};
  GetClassNameW(list, type, 32);
  // The list may be a combo box or a list box, and the two answer different messages, so the
  // window class decides which set is sent. A class other than ComboBox is treated as a list box.
  const bool combo = _wcsicmp(type, L"ComboBox") == 0;
  const LRESULT selected = SendMessageW(list, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
  // CB_ERR and LB_ERR are both -1, so one test covers an empty selection in either kind of
  // control.
  if (selected < 0) return 0;
  // The choice is taken from the item's data and not from its position, so the order of the list
  // can change without touching the cases below.
  const int choice = static_cast<int>(SendMessageW(list, combo ? CB_GETITEMDATA : LB_GETITEMDATA, selected, 0));
  switch (choice) {
    case GV_STYLE_CHOICE_CHECKBOX:
      return pgvSaveCheckBoxStylePage(dialog, record);
    case GV_STYLE_CHOICE_DDDW:
      return pgvSaveDropDownReportStylePage(dialog, record);
    case GV_STYLE_CHOICE_DDLB:
      return pgvSaveDropDownListStylePage(dialog, record);
    case GV_STYLE_CHOICE_EDIT:
      return pgvSaveEditStylePage(dialog, record);
    case GV_STYLE_CHOICE_EDITMASK:
      return pgvSaveEditMaskStylePage(dialog, record);
    case GV_STYLE_CHOICE_RADIOBUTTONS:
      return pgvSaveRadioButtonsStylePage(dialog, record);
    default:
      return 0;
  }
}

// ---- The edit style record over a report control ----------------------------------------

namespace {

// What a describe answer does to the record.
enum class Take {
  Name,         // the column name: not kept in the record
  Accelerator,  // one character, "?" 0
  Bit,          // yes sets `bit`
  Case,         // "u..." sets `bit`, "l..." sets `extra`
  Limit,        // kindValue, "?" 0
  Increment,    // kindValue, "?" leaves it
  Text,         // texts[extra], "?" leaves it
  StyleName,    // the request's and the record's style name, at most 30 characters
  Focus,        // focusRectangle 1 on yes
  Values,       // the value list, "?" leaves it
  Password,     // yes sets `bit` and the request's password-format flag
  Width,        // kindShorts[0]
  Lines,        // kindShorts[1]
  Mask,         // texts[0] without enclosing double quotes, "?" leaves it
  SpinRange,    // texts[2] with a doubled tilde made single, "?" leaves it
  CalendarBit,  // yes sets calendarAlignment 0x1
  Colour,       // calendar colour `extra` (0 back, 1 text, 2 title back, 3 title text, 4 trailing)
  InkBit,       // yes sets inkFlags `bit`
  InkEditBit,   // yes sets inkEditFlags `bit`
  InkMode,
  Timer,
  Factoid,
  InkColour,
  InkWidth,
  InkHeight,
  PenTip,
  Transparency,
  CheckText,  // the check box's text, on, off and other values (`extra` 0-3)
};

// One row of a describe table: the attribute asked for and what its answer does. `bit` is the
// option bit the answer sets; `extra` depends on `take`: a slot of `texts`, a calendar colour, a
// check box part or, for Case, the lower-case bit.
struct Path {
  const wchar_t* path;
  Take take;
  uint32_t bit;
  int extra;
};

// DescribeStyle asks for the paths in table order and matches the answers by position. The `.name`
// row has to stay first in each of these tables, because its answer tells whether the report has
// the column at all. The bits are repeated as literals in the pgvModifyEs... writer of the same
// style, so a bit changed here must be changed there too.
const Path kEditPaths[] = {
    {L".name", Take::Name, 0, 0},
    {L".accelerator", Take::Accelerator, 0, 0},
    {L".edit.autohscroll", Take::Bit, 0x08000000, 0},
    {L".edit.autoselect", Take::Bit, 0x20000000, 0},
    {L".edit.autovscroll", Take::Bit, 0x04000000, 0},
    {L".edit.case", Take::Case, 0x80000000, 0x40000000},
    {L".edit.codetable", Take::Bit, 0x00800000, 0},
    {L".edit.displayonly", Take::Bit, 0x00200000, 0},
    {L".edit.focusrectangle", Take::Focus, 0, 0},
    {L".edit.format", Take::Text, 0, 0},
    {L".edit.hscrollbar", Take::Bit, 0x02000000, 0},
    {L".edit.limit", Take::Limit, 0, 0},
    {L".edit.name", Take::StyleName, 0, 0},
    {L".edit.nilisnull", Take::Bit, 0x00100000, 0},
    {L".edit.password", Take::Password, 0x10000000, 0},
    {L".edit.required", Take::Bit, 0x00080000, 0},
    {L".edit.validatecode", Take::Bit, 0x00400000, 0},
    {L".values", Take::Values, 0, 0},
    {L".edit.vscrollbar", Take::Bit, 0x01000000, 0},
};

// The option bits are particular to each style: 0x80000000 is autoselect here, upper case for an
// edit, required for an edit mask and sorted for a drop-down list. A style word can be read only
// together with its kind bit.
const Path kRichTextPaths[] = {
    {L".name", Take::Name, 0, 0},
    {L".richedit.autohscroll", Take::Bit, 0x40000000, 0},
    {L".richedit.autoselect", Take::Bit, 0x80000000, 0},
    {L".richedit.autovscroll", Take::Bit, 0x20000000, 0},
    {L".richedit.displayonly", Take::Bit, 0x04000000, 0},
    {L".richedit.focusrectangle", Take::Focus, 0, 0},
    {L".richedit.hscrollbar", Take::Bit, 0x10000000, 0},
    {L".richedit.limit", Take::Limit, 0, 0},
    {L".edit.name", Take::StyleName, 0, 0},
    {L".richedit.nilisnull", Take::Bit, 0x02000000, 0},
    {L".richedit.required", Take::Bit, 0x01080000, 0},
    {L".richedit.vscrollbar", Take::Bit, 0x08000000, 0},
};

// The pen and recognition settings do not go into the style word. They have fields of their own in
// the record, where the InkBit and InkEditBit rows set and clear single bits.
const Path kInkEditPaths[] = {
    {L".name", Take::Name, 0, 0},
    {L".accelerator", Take::Accelerator, 0, 0},
    {L".inkedit.autoselect", Take::Bit, 0x20000000, 0},
    {L".inkedit.displayonly", Take::Bit, 0x00200000, 0},
    {L".inkedit.focusrectangle", Take::Focus, 0, 0},
    {L".inkedit.hscrollbar", Take::Bit, 0x02000000, 0},
    {L".inkedit.limit", Take::Limit, 0, 0},
    {L".edit.name", Take::StyleName, 0, 0},
    {L".inkedit.nilisnull", Take::Bit, 0x00100000, 0},
    {L".inkedit.required", Take::Bit, 0x00080000, 0},
    {L".inkedit.vscrollbar", Take::Bit, 0x01000000, 0},
    {L".inkedit.usemouseforinput", Take::InkEditBit, 0x04, 0},
    {L".inkedit.inkmode", Take::InkMode, 0, 0},
    {L".inkedit.recognitiontimer", Take::Timer, 0, 0},
    {L".inkedit.factoid", Take::Factoid, 0, 0},
    {L".ink.antialiased", Take::InkBit, 0x0001, 0},
    {L".ink.ignorepressure", Take::InkBit, 0x0004, 0},
    {L".ink.color", Take::InkColour, 0, 0},
    {L".ink.width", Take::InkWidth, 0, 0},
    {L".ink.height", Take::InkHeight, 0, 0},
    {L".ink.pentip", Take::PenTip, 0, 0},
    {L".ink.transparency", Take::Transparency, 0, 0},
};

// Two text slots are in use here: `texts[0]` for the mask and `texts[2]` for the spin range.
// `kindValue`, which holds the limit of an edit, holds the spin increment for this style.
const Path kEditMaskPaths[] = {
    {L".name", Take::Name, 0, 0},
    {L".accelerator", Take::Accelerator, 0, 0},
    {L".editmask.focusrectangle", Take::Focus, 0, 0},
    {L".editmask.mask", Take::Mask, 0, 0},
    {L".editmask.required", Take::Bit, 0x80000000, 0},
    {L".edit.name", Take::StyleName, 0, 0},
    {L".editmask.codetable", Take::Bit, 0x08000000, 0},
    {L".editmask.readonly", Take::Bit, 0x10000000, 0},
    {L".editmask.autoskip", Take::Bit, 0x40000000, 0},
    {L".editmask.useformat", Take::Bit, 0x04000000, 0},
    {L".editmask.ddcalendar", Take::Bit, 0x02000000, 0},
    {L".editmask.ddcal_alignright", Take::CalendarBit, 0, 0},
    {L".editmask.ddcal_backcolor", Take::Colour, 0, 0},
    {L".editmask.ddcal_textcolor", Take::Colour, 0, 1},
    {L".editmask.ddcal_titlebackcolor", Take::Colour, 0, 2},
    {L".editmask.ddcal_titletextcolor", Take::Colour, 0, 3},
    {L".editmask.ddcal_trailingtextcolor", Take::Colour, 0, 4},
    {L".editmask.spin", Take::Bit, 0x20000000, 0},
    {L".editmask.spinincr", Take::Increment, 0, 0},
    {L".editmask.spinrange", Take::SpinRange, 0, 0},
    {L".values", Take::Values, 0, 0},
};

// The column count goes through Take::Limit and so lands in `kindValue`; an unanswered count gives
// 0.
const Path kRadioPaths[] = {
    {L".name", Take::Name, 0, 0},
    {L".radiobuttons.columns", Take::Limit, 0, 0},
    {L".radiobuttons.lefttext", Take::Bit, 0x80000000, 0},
    {L".edit.name", Take::StyleName, 0, 0},
    {L".values", Take::Values, 0, 0},
    {L".radiobuttons.3D", Take::Bit, 0x40000000, 0},
    {L".radiobuttons.scale", Take::Bit, 0x20000000, 0},
};

// Bit 0x40000000 is missing from the rows because it does not come from an answer of its own:
// DescribeStyle sets it when the box has an other value, and pgvModifyEsCheckBox tests it to find
// the third entry of the list.
const Path kCheckBoxPaths[] = {
    {L".name", Take::Name, 0, 0},
    {L".checkbox.lefttext", Take::Bit, 0x80000000, 0},
    {L".edit.name", Take::StyleName, 0, 0},
    {L".checkbox.text", Take::CheckText, 0, 0},
    {L".checkbox.on", Take::CheckText, 0, 1},
    {L".checkbox.off", Take::CheckText, 0, 2},
    {L".checkbox.other", Take::CheckText, 0, 3},
    {L".checkbox.3D", Take::Bit, 0x20000000, 0},
    {L".checkbox.scale", Take::Bit, 0x10000000, 0},
};

// Case rows carry two bits, upper case in `bit` and lower case in `extra`. Text that is neither
// sets none of them, which the writer turns back into "any".
const Path kListBoxPaths[] = {
    {L".name", Take::Name, 0, 0},
    {L".accelerator", Take::Accelerator, 0, 0},
    {L".ddlb.allowedit", Take::Bit, 0x40000000, 0},
    {L".ddlb.autohscroll", Take::Bit, 0x20000000, 0},
    {L".ddlb.case", Take::Case, 0x02000000, 0x01000000},
    {L".ddlb.limit", Take::Limit, 0, 0},
    {L".edit.name", Take::StyleName, 0, 0},
    {L".ddlb.nilisnull", Take::Bit, 0x00800000, 0},
    {L".ddlb.showlist", Take::Bit, 0x08000000, 0},
    {L".ddlb.sorted", Take::Bit, 0x80000000, 0},
    {L".ddlb.useasborder", Take::Bit, 0x04000000, 0},
    {L".values", Take::Values, 0, 0},
    {L".ddlb.vscrollbar", Take::Bit, 0x10000000, 0},
};

// The three names have slots of their own in `texts`: 1 for the report, 2 for the display column
// and 3 for the data column. pgvModifyEsDropDownGV reads the same slots.
const Path kDropDownPaths[] = {
    {L".name", Take::Name, 0, 0},
    {L".accelerator", Take::Accelerator, 0, 0},
    {L".ddgv.allowedit", Take::Bit, 0x80000000, 0},
    {L".ddgv.autohscroll", Take::Bit, 0x40000000, 0},
    {L".ddgv.case", Take::Case, 0x08000000, 0x04000000},
    {L".ddgv.datacolumn", Take::Text, 0, 3},
    {L".ddgv.displaycolumn", Take::Text, 0, 2},
    {L".ddgv.hscrollbar", Take::Bit, 0x02000000, 0},
    {L".ddgv.hsplitscroll", Take::Bit, 0x01000000, 0},
    {L".ddgv.limit", Take::Limit, 0, 0},
    {L".ddgv.name", Take::Text, 0, 1},
    {L".edit.name", Take::StyleName, 0, 0},
    {L".ddgv.nilisnull", Take::Bit, 0x00800000, 0},
    {L".ddgv.percentwidth", Take::Width, 0, 0},
    {L".ddgv.required", Take::Bit, 0x00400000, 0},
    {L".ddgv.useasborder", Take::Bit, 0x00200000, 0},
    {L".ddgv.showlist", Take::Bit, 0x10000000, 0},
    {L".ddgv.vscrollbar", Take::Bit, 0x20000000, 0},
    {L".ddgv.lines", Take::Lines, 0, 0},
};

// The calendar colours a "?" answer gives: back, text, title back, title text, trailing.
const int32_t kCalendarDefaults[] = {0x40000000, 0x02000000, 0x0800000D, 0x0800000E, 0x08000011};

// An empty string counts as an answer, so an attribute the report gives as empty does replace what
// the record held.
bool IsUnanswered(const wchar_t* value) { return !value || wcscmp(value, L"?") == 0; }
bool Yes(const wchar_t* value) { return value && (value[0] == L'y' || value[0] == L'Y'); }
// Reads the leading digits, so "12 units" gives 12, and a text without a number gives 0 just as
// "?" does.
long Number(const wchar_t* value) { return IsUnanswered(value) ? 0 : wcstol(value, nullptr, 10); }

// Null becomes an empty string, and the copy lives in the request's pool, as do the texts the
// record points to.
wchar_t* Copy(GvEditStyleRequest* request, const wchar_t* text) {
  return KcPoolStrDup(request->pool, text ? text : L"", request->subPool);
}

// The check box's list from its text, on, off and other values: "TEXT\tON/TEXT\tOFF" and,
// with an other value, "/TEXT\tOTHER/"; a value that is "?" or begins with "/" is empty.
wchar_t* CheckBoxList(GvEditStyleRequest* request, const std::wstring* parts, bool* other) {
  std::wstring clean[4];
  for (int i = 0; i < 4; ++i) {
    // A part that fails this test stays empty but keeps its place, so the on and off entries are
    // in the list whatever the report answered.
    if (parts[i] != L"?" && (parts[i].empty() || parts[i][0] != L'/')) clean[i] = parts[i];
  }
  std::wstring text;
  // A slash ends an entry of the list, so one inside the label is doubled. Label `Paid/Due` with
  // on `Y`, off `N` and no other value gives "Paid//Due\tY/Paid//Due\tN/".
  for (wchar_t c : clean[0]) text += c == L'/' ? std::wstring(L"//") : std::wstring(1, c);
  std::wstring list = text + L"\t" + clean[1] + L"/" + text + L"\t" + clean[2] + L"/";
  *other = !clean[3].empty();
  if (*other) list += text + L"\t" + clean[3] + L"/";
  return Copy(request, list.c_str());
}

// A text answer the report put between double quotes (with "~" before each one inside):
// the text itself.
std::wstring Unquoted(const wchar_t* value) {
  const size_t length = wcslen(value);
  // A text that is not quoted at both ends is returned as it is, with its tildes.
  if (length < 2 || value[0] != L'"' || value[length - 1] != L'"') return value;
  std::wstring out;
  for (size_t i = 1; i + 1 < length; ++i) {
    // The length test keeps the closing quote from being taken for an escaped character. For
    // example `"a~"b"` gives `a"b`, while in `"a~"` the tilde is the last character of the text
    // and is kept.
    if (value[i] == L'~' && i + 2 < length && (value[i + 1] == L'"' || value[i + 1] == L'~')) ++i;
    out += value[i];
  }
  return out;
}

// Reads one column's edit style from the report into the record. The paths of the table are asked
// for in a single describe call, the answer is cut into lines, and each line is stored as its
// row's `take` says. `kind` is the style's own bit, the start of the new style word. Nothing is
// touched when the request, report or column name is missing or the report does not answer.
void DescribeStyle(GvEditStyleRequest* request, const Path* paths, size_t count, uint32_t kind) {
  KcDbEditStyleBlock* record = request ? request->style : nullptr;
  if (!record || !request->report || !request->column || !request->column[0]) return;
  std::wstring ask;
  const size_t column = wcslen(request->column);
  ask.reserve(count * (column + 32));
  // Each item is the column name, the path and a tab, as in "amount.edit.limit\t". The order of
  // the items fixes the order of the answers.
  for (size_t i = 0; i < count; ++i) {
    ask.append(request->column, column);
    ask.append(paths[i].path);
    ask.push_back(L'\t');
  }
  wchar_t* answer = GveDescribeWindow(request->report, ask.c_str());
  if (!answer) return;
  // The values, one per line in the order of the paths.
  std::vector<std::wstring> values;
  values.reserve(count);
  // Stops at `count` values or at the last line, whichever comes first. `at` moves on only when a
  // line end was found, since the break comes before the step that uses `end`.
  for (const wchar_t *at = answer, *end = nullptr; values.size() < count; at = end + 1) {
    end = wcschr(at, L'\n');
    values.emplace_back(at, end ? static_cast<size_t>(end - at) : wcslen(at));
    if (!end) break;
  }
  GveFreeString(answer);
  // "!": the report has no such column; the record stays as it was.
  if (values.empty() || values[0] == L"!") return;
  // Lines the report did not give are filled with "?", so a short answer reads as unanswered and
  // the loop below can index each row.
  values.resize(count, L"?");
  // The style word is built afresh from the kind bit. Options that are answered with no, or not at
  // all, are therefore off without being cleared one by one.
  uint32_t word = kind;
  std::wstring check[4];
  bool checkBox = false;
  for (size_t i = 0; i < count; ++i) {
    const Path& path = paths[i];
    const wchar_t* value = values[i].c_str();
    switch (path.take) {
      case Take::Name:
        break;
      case Take::Accelerator:
        // A blank accelerator is the stand-in the writers give a column without one.
        record->accelerator = IsUnanswered(value) || value[0] == L' ' ? L'\0' : value[0];
        break;
      case Take::Bit:
        if (Yes(value)) word |= path.bit;
        break;
      case Take::Password:
        if (Yes(value)) {
          word |= path.bit;
          // The flag is only ever added here: a no leaves the request's flags as they were.
          request->flags |= GV_ES_PASSWORD_FORMAT;
        }
        break;
      case Take::Case:
        // The first letter decides, so "upper" sets the one bit, "lower" the other and "any"
        // neither.
        if (value[0] == L'u' || value[0] == L'U') word |= path.bit;
        if (value[0] == L'l' || value[0] == L'L') word |= static_cast<uint32_t>(path.extra);
        break;
      case Take::Limit:
        record->kindValue = static_cast<int16_t>(Number(value));
        break;
      case Take::Increment:
        // Unlike a limit, which falls to 0, an unanswered increment leaves the value the record
        // had.
        if (!IsUnanswered(value)) record->kindValue = static_cast<int16_t>(Number(value));
        break;
      case Take::Text:
        if (!IsUnanswered(value)) record->texts[path.extra] = Copy(request, Unquoted(value).c_str());
        break;
      case Take::StyleName: {
        wchar_t name[31] = {};
        // At most 30 characters are copied into a zeroed buffer of 31, so the name is ended even
        // when it is cut. The same 31 characters go to the request and to the record.
        if (!IsUnanswered(value)) wcsncpy(name, value, 30);
        wmemcpy(request->styleName, name, 31);
        // The record's field is longer than the name, so it is wiped whole first; nothing of a
        // longer earlier name remains behind the new one.
        wmemset(record->name, L'\0', 33);
        wmemcpy(record->name, name, 31);
        break;
      }
      case Take::Focus:
        record->focusRectangle = Yes(value) ? 1 : 0;
        break;
      case Take::Values:
        if (!IsUnanswered(value)) record->codeTable = Copy(request, value);
        break;
      case Take::Width:
        record->kindShorts[0] = static_cast<int16_t>(Number(value));
        break;
      case Take::Lines:
        record->kindShorts[1] = static_cast<int16_t>(Number(value));
        break;
      case Take::Mask:
        if (!IsUnanswered(value)) {
          std::wstring mask = value;
          // The closing quote is removed only when there was an opening one, so a mask that merely
          // ends in a quote keeps it.
          if (!mask.empty() && mask[0] == L'"') {
            mask.erase(0, 1);
            if (!mask.empty() && mask.back() == L'"') mask.pop_back();
          }
          record->texts[0] = Copy(request, mask.c_str());
        }
        break;
      case Take::SpinRange:
        if (!IsUnanswered(value)) {
          std::wstring range;
          for (const wchar_t* c = value; *c; ++c) {
            // Drops a tilde that another one follows, which turns the written form "1~~10" back
            // into "1~10". pgvModifyEsEditMask does the opposite when it writes the range.
            if (*c == L'~' && c[1] == L'~') continue;
            range += *c;
          }
          record->texts[2] = Copy(request, range.c_str());
        }
        break;
      case Take::CalendarBit:
        // The alignment sits in the record and not in the style word, so unlike the options above
        // it has to be cleared explicitly on a no.
        if (Yes(value)) record->calendarAlignment |= 0x0001;
        else record->calendarAlignment &= ~0x0001;
        break;
      case Take::Colour: {
        // Colours are read as unsigned and kept in a signed field with the same bits: "4294967295"
        // is stored as -1, and the writer's cast to uint32_t prints 4294967295 again. "?" takes
        // the default of that colour.
        const int32_t colour =
            IsUnanswered(value) ? kCalendarDefaults[path.extra] : static_cast<int32_t>(wcstoul(value, nullptr, 10));
        // The order of these fields is the order of `extra` in the table and of
        // `kCalendarDefaults`; the three have to agree.
        int32_t* fields[] = {&record->calendarBackColor, &record->calendarTextColor, &record->calendarTitleBackColor,
                             &record->calendarTitleTextColor, &record->calendarTrailingColor};
        *fields[path.extra] = colour;
        break;
      }
      case Take::InkBit:
        // These flags outlive the call in the record, so both answers act on the bit; the other
        // bits of the field are kept.
        if (Yes(value)) record->inkFlags = static_cast<int16_t>(record->inkFlags | path.bit);
        else record->inkFlags = static_cast<int16_t>(record->inkFlags & ~path.bit);
        break;
      case Take::InkEditBit:
        if (Yes(value)) record->inkEditFlags = static_cast<int16_t>(record->inkEditFlags | path.bit);
        else record->inkEditFlags = static_cast<int16_t>(record->inkEditFlags & ~path.bit);
        break;
      case Take::InkMode: {
        const long mode = Number(value);
        // Out-of-range modes go to the nearest end: -1 becomes 0 and 5 becomes 2.
        record->inkMode = static_cast<int16_t>(mode < 0 ? 0 : mode > 2 ? 2 : mode);
        break;
      }
      case Take::Timer:
        record->recognitionTimer = static_cast<int32_t>(IsUnanswered(value) ? 0 : wcstoul(value, nullptr, 10));
        break;
      case Take::Factoid:
        // An empty answer keeps the old text. Otherwise the old copy goes back to the pool before
        // the new one is made, and "?" stores an empty text and not null, which matters to the
        // writer: only null is written as DEFAULT.
        if (value[0]) {
          if (record->factoid) KcPoolFree(request->pool, record->factoid);
          record->factoid = Copy(request, IsUnanswered(value) ? L"" : value);
        }
        break;
      case Take::InkColour:
        record->inkColor = static_cast<int32_t>(IsUnanswered(value) ? 0 : wcstoul(value, nullptr, 10));
        break;
      case Take::InkWidth: {
        const long width = Number(value);
        // A width under 1, which includes an unanswered one, becomes 1.
        record->inkWidth = width < 1 ? 1 : static_cast<int32_t>(width);
        break;
      }
      case Take::InkHeight: {
        const long height = Number(value);
        // A height under 1, or none, takes 53; a larger one is stored unchanged.
        record->inkHeight = height < 1 ? 53 : static_cast<int32_t>(height);
        break;
      }
      case Take::PenTip: {
        const unsigned long tip = IsUnanswered(value) ? 0 : wcstoul(value, nullptr, 10);
        // Anything above 1 falls back to 0 and is not cut to 1.
        record->penTip = static_cast<int16_t>(tip > 1 ? 0 : tip);
        break;
      }
      case Take::Transparency: {
        const unsigned long level = IsUnanswered(value) ? 0 : wcstoul(value, nullptr, 10);
        // A level past 255 also falls back to 0, so 300 gives 0 and not 255.
        record->inkTransparency = static_cast<int16_t>(level > 255 ? 0 : level);
        break;
      }
      case Take::CheckText:
        // The four parts are only collected here. They arrive in separate rows but make up one
        // code table, so the list is built after the loop.
        check[path.extra] = value;
        checkBox = true;
        break;
    }
  }
  if (checkBox) {
    bool other = false;
    record->codeTable = CheckBoxList(request, check, &other);
    // Keeps the presence of a third state in the style word, where pgvModifyEsCheckBox looks for
    // it when it takes the list apart.
    if (other) word |= 0x40000000;
  }
  // The word is stored once, after the rows have been read, so the record does not hold a
  // half-built style in between.
  record->editStyle = static_cast<int32_t>(word);
}

// A text value between apostrophes: "~" before an apostrophe, a double quote and a tilde.
// A value list keeps its tabs in their "~t" form; a line end, and a tab of a one-line
// value, is left out (the answers are cut at line ends, so it could not come back).
std::wstring Apostrophes(const wchar_t* text, bool list = false) {
  // For example `Bob's` becomes `'Bob~'s'`, and as a list "Yes\tY/No\tN/" becomes
  // `'Yes~tY/No~tN/'`. Without `list` the tab is dropped.
  std::wstring out = L"'";
  for (const wchar_t* c = text ? text : L""; *c; ++c) {
    if (*c == L'\t' || *c == L'\n' || *c == L'\r') {
      if (list && *c == L'\t') out += L"~t";
      continue;
    }
    if (*c == L'\'' || *c == L'"' || *c == L'~') out += L'~';
    out += *c;
  }
  return out + L"'";
}

// A plain value (a column or report name): a character that would end the item or start a
// quoted value is left out.
std::wstring Plain(const wchar_t* text) {
  // Removes the characters and closes the gap, so "my col" gives "mycol". Nothing is escaped,
  // because the value is written without quotes.
  std::wstring out;
  for (const wchar_t* c = text ? text : L""; *c; ++c) {
    if (*c == L'\t' || *c == L'\n' || *c == L'\r' || *c == L' ' || *c == L'\'' || *c == L'"' || *c == L'=' ||
        *c == L'~')
      continue;
    out += *c;
  }
  return out;
}

// Builds the text a pgvModifyEs... function returns: items of column, path, equals sign and value,
// each ended by a tab, as in "amount.edit.limit=20\t". Both pointers have to outlive it, and Ready
// must have passed, since Item reads the column name and Done the pool without testing them.
struct ModifyText {
  GvEditStyleRequest* request;
  const KcDbEditStyleBlock* record;
  std::wstring text;
  uint32_t word() const { return static_cast<uint32_t>(record->editStyle); }
  void Item(const wchar_t* path, const std::wstring& value) {
    if (text.empty()) text.reserve(1024);
    text.append(request->column);
    text.append(path);
    text.push_back(L'=');
    text.append(value);
    text.push_back(L'\t');
  }
  void YesNo(const wchar_t* path, bool on) { Item(path, on ? L"yes" : L"no"); }
  void Bit(const wchar_t* path, uint32_t bit) { YesNo(path, (word() & bit) != 0); }
  void Case(const wchar_t* path, uint32_t upper, uint32_t lower) {
    // Upper case wins when both bits are set.
    Item(path, word() & upper ? L"upper" : word() & lower ? L"lower" : L"any");
  }
  void Accelerator() {
    // A column without an accelerator is written with a blank, which DescribeStyle reads back as
    // none. The item is thus written in either case and clears a key the report had.
    const wchar_t key[2] = {record->accelerator ? record->accelerator : L' ', L'\0'};
    Item(L".accelerator", Apostrophes(key));
  }
  void Signed(const wchar_t* path, long value) { Item(path, std::to_wstring(value)); }
  void Unsigned(const wchar_t* path, uint32_t value) { Item(path, std::to_wstring(value)); }
  void Quoted(const wchar_t* path, const wchar_t* value) { Item(path, Apostrophes(value)); }
  void List(const wchar_t* path, const wchar_t* value) { Item(path, Apostrophes(value, true)); }
  void StyleName() {
    wchar_t name[31] = {};
    // Cut to 30 characters, the same length DescribeStyle keeps; the zeroed last place ends the
    // name.
    wcsncpy(name, record->name, 30);
    Quoted(L".edit.name", name);
  }
  // The result belongs to the request's pool, not to GveFreeString.
  wchar_t* Done() { return KcPoolStrDup(request->pool, text.c_str(), request->subPool); }
};

// The shared precondition of the writers. The column name must not be empty because each item
// starts with it.
bool Ready(GvEditStyleRequest* request, const KcDbEditStyleBlock* record) {
  return request && record && request->column && request->column[0] && request->pool;
}

// The check box's list taken apart: its text, on, off and other values.
void SplitCheckBoxList(const wchar_t* list, bool withOther, std::wstring* parts) {
  const wchar_t* at = list;
  for (; *at && *at != L'\t'; ++at) {
    // A doubled slash stands for one in the label, so the first of the pair is stepped over and
    // the second is kept.
    if (*at == L'/' && at[1] == L'/') ++at;
    parts[0] += *at;
  }
  // Expects to stand on the tab before a value; anywhere else it stores nothing. It stops on the
  // slash that ends the entry and reports whether there was one. It shares `at` with `toTab`, so
  // the calls below depend on their order.
  auto value = [&at](std::wstring* out) -> bool {
    if (*at != L'\t') return false;
    for (++at; *at && *at != L'/'; ++at) *out += *at;
    return *at == L'/';
  };
  value(&parts[1]);
  if (*at == L'/') ++at;
  // The next entry's text is skipped to its tab.
  auto toTab = [&at] {
    while (*at && *at != L'\t') at += at[0] == L'/' && at[1] == L'/' ? 2 : 1;
  };
  toTab();
  const bool slash = value(&parts[2]);
  // A third entry is read only when the style word says there is an other value and the off entry
  // was properly ended.
  if (withOther && slash) {
    ++at;
    toTab();
    value(&parts[3]);
  }
}

}  // namespace

void pgvDescribeEsEdit(GvEditStyleRequest* request) {
  DescribeStyle(request, kEditPaths, std::size(kEditPaths), GV_ES_BIT_EDIT);
}
void pgvDescribeEsRichText(GvEditStyleRequest* request) {
  DescribeStyle(request, kRichTextPaths, std::size(kRichTextPaths), GV_ES_BIT_RICHTEXT);
}
void pgvDescribeEsInkEdit(GvEditStyleRequest* request) {
  DescribeStyle(request, kInkEditPaths, std::size(kInkEditPaths), GV_ES_BIT_INKEDIT);
}
void pgvDescribeEsEditMask(GvEditStyleRequest* request) {
  DescribeStyle(request, kEditMaskPaths, std::size(kEditMaskPaths), GV_ES_BIT_EDITMASK);
}
void pgvDescribeEsRadioButtons(GvEditStyleRequest* request) {
  DescribeStyle(request, kRadioPaths, std::size(kRadioPaths), GV_ES_BIT_RADIOBUTTONS);
}
void pgvDescribeEsCheckBox(GvEditStyleRequest* request) {
  DescribeStyle(request, kCheckBoxPaths, std::size(kCheckBoxPaths), GV_ES_BIT_CHECKBOX);
}
void pgvDescribeEsDropDownListBox(GvEditStyleRequest* request) {
  DescribeStyle(request, kListBoxPaths, std::size(kListBoxPaths), GV_ES_BIT_DDLB);
}
void pgvDescribeEsDropDownGV(GvEditStyleRequest* request) {
  DescribeStyle(request, kDropDownPaths, std::size(kDropDownPaths), GV_ES_BIT_DDGV);
}

wchar_t* pgvModifyEsEdit(GvEditStyleRequest* request, const KcDbEditStyleBlock* record) {
  if (!Ready(request, record)) return nullptr;
  ModifyText m{request, record, {}};
  m.Accelerator();
  m.List(L".values", record->codeTable);
  m.Bit(L".edit.autohscroll", 0x08000000);
  m.Bit(L".edit.autoselect", 0x20000000);
  m.Bit(L".edit.autovscroll", 0x04000000);
  m.Case(L".edit.case", 0x80000000, 0x40000000);
  m.Bit(L".edit.codetable", 0x00800000);
  m.Bit(L".edit.displayonly", 0x00200000);
  m.YesNo(L".edit.focusrectangle", record->focusRectangle != 0);
  m.Quoted(L".edit.format", record->texts[0]);
  m.Bit(L".edit.hscrollbar", 0x02000000);
  m.Signed(L".edit.limit", static_cast<int16_t>(record->kindValue));
  m.StyleName();
  m.Bit(L".edit.nilisnull", 0x00100000);
  m.Bit(L".edit.password", 0x10000000);
  m.Bit(L".edit.required", 0x00080000);
  m.Bit(L".edit.validatecode", 0x00400000);
  m.Bit(L".edit.vscrollbar", 0x01000000);
  return m.Done();
}

wchar_t* pgvModifyEsRichText(GvEditStyleRequest* request, const KcDbEditStyleBlock* record) {
  if (!Ready(request, record)) return nullptr;
  ModifyText m{request, record, {}};
  m.Bit(L".richedit.autohscroll", 0x40000000);
  m.Bit(L".richedit.autoselect", 0x80000000);
  m.Bit(L".richedit.autovscroll", 0x20000000);
  m.Bit(L".richedit.displayonly", 0x04000000);
  m.YesNo(L".richedit.focusrectangle", record->focusRectangle != 0);
  m.Bit(L".richedit.hscrollbar", 0x10000000);
  // The limit read by DescribeStyle into `kindValue` is not written back for this style.
  m.Signed(L".richedit.limit", 0);  // a rich-text edit has no limit of its own
  m.StyleName();
  m.Bit(L".richedit.nilisnull", 0x02000000);
  m.Bit(L".richedit.required", 0x01080000);
  m.Bit(L".richedit.vscrollbar", 0x08000000);
  return m.Done();
}

wchar_t* pgvModifyEsInkEdit(GvEditStyleRequest* request, const KcDbEditStyleBlock* record) {
  if (!Ready(request, record)) return nullptr;
  ModifyText m{request, record, {}};
  m.Accelerator();
  m.Bit(L".inkedit.autoselect", 0x20000000);
  m.Bit(L".inkedit.displayonly", 0x00200000);
  m.YesNo(L".inkedit.focusrectangle", record->focusRectangle != 0);
  m.Bit(L".inkedit.hscrollbar", 0x02000000);
  m.Signed(L".inkedit.limit", static_cast<int16_t>(record->kindValue));
  m.StyleName();
  m.Bit(L".inkedit.nilisnull", 0x00100000);
  m.Bit(L".inkedit.required", 0x00080000);
  m.Bit(L".inkedit.vscrollbar", 0x01000000);
  m.YesNo(L".inkedit.usemouseforinput", (record->inkEditFlags & 0x04) != 0);
  m.Signed(L".inkedit.inkmode", record->inkMode);
  m.Unsigned(L".inkedit.recognitiontimer", static_cast<uint32_t>(record->recognitionTimer));
  // A null text is written as the bare word DEFAULT, without apostrophes; an empty one is written
  // as an empty quoted value.
  if (record->factoid) m.Quoted(L".inkedit.factoid", record->factoid);
  else m.Item(L".inkedit.factoid", L"DEFAULT");
  m.YesNo(L".ink.antialiased", (record->inkFlags & 0x0001) != 0);
  m.YesNo(L".ink.ignorepressure", (record->inkFlags & 0x0004) != 0);
  m.Unsigned(L".ink.color", static_cast<uint32_t>(record->inkColor));
  m.Unsigned(L".ink.width", static_cast<uint32_t>(record->inkWidth));
  m.Unsigned(L".ink.height", static_cast<uint32_t>(record->inkHeight));
  // The cast to uint16_t comes before the widening, so a 16-bit field with its top bit set prints
  // as a positive number.
  m.Unsigned(L".ink.pentip", static_cast<uint16_t>(record->penTip));
  m.Unsigned(L".ink.transparency", static_cast<uint16_t>(record->inkTransparency));
  return m.Done();
}

// Escapes the text in place, so the buffer must have room for it to grow by one character for each
// quote, apostrophe and tilde, at worst to twice its length plus the end. "1~10" becomes "1~~10".
// If the copy cannot be made the text stays unescaped.
void pgvEscapeSpinRange(GvEditStyleRequest* request, wchar_t* text) {
  if (!request || !text) return;
  // The loop reads from a copy because the write position gets ahead of the read position after
  // the first tilde; within a single buffer it would overwrite characters not yet read.
  wchar_t* copy = KcPoolStrDup(request->pool, text, request->subPool);
  if (!copy) return;
  wchar_t* out = text;
  for (const wchar_t* c = copy; *c; ++c) {
    if (*c == L'"' || *c == L'\'' || *c == L'~') *out++ = L'~';
    *out++ = *c;
  }
  *out = L'\0';
  KcPoolFree(request->pool, copy);
}

wchar_t* pgvModifyEsEditMask(GvEditStyleRequest* request, const KcDbEditStyleBlock* record) {
  if (!Ready(request, record)) return nullptr;
  ModifyText m{request, record, {}};
  m.Accelerator();
  m.YesNo(L".editmask.focusrectangle", record->focusRectangle != 0);
  m.Bit(L".editmask.required", 0x80000000);
  m.Bit(L".editmask.codetable", 0x08000000);
  m.Bit(L".editmask.readonly", 0x10000000);
  m.Bit(L".editmask.autoskip", 0x40000000);
  m.Bit(L".editmask.useformat", 0x04000000);
  m.Bit(L".editmask.ddcalendar", 0x02000000);
  m.YesNo(L".editmask.ddcal_alignright", (record->calendarAlignment & 0x0001) != 0);
  m.Unsigned(L".editmask.ddcal_backcolor", static_cast<uint32_t>(record->calendarBackColor));
  m.Unsigned(L".editmask.ddcal_textcolor", static_cast<uint32_t>(record->calendarTextColor));
  m.Unsigned(L".editmask.ddcal_titlebackcolor", static_cast<uint32_t>(record->calendarTitleBackColor));
  m.Unsigned(L".editmask.ddcal_titletextcolor", static_cast<uint32_t>(record->calendarTitleTextColor));
  m.Unsigned(L".editmask.ddcal_trailingtextcolor", static_cast<uint32_t>(record->calendarTrailingColor));
  m.Quoted(L".editmask.mask", record->texts[0]);
  m.StyleName();
  m.Signed(L".editmask.spinincr", static_cast<int16_t>(record->kindValue));
  // The spin range keeps its one tilde between the bounds: escaped, it is written "~~".
  std::wstring range;
  // Written out here and not through Quoted, as the surrounding apostrophes are added below. Line
  // ends and tabs are dropped as in the other values.
  for (const wchar_t* c = record->texts[2] ? record->texts[2] : L""; *c; ++c) {
    if (*c == L'\t' || *c == L'\n' || *c == L'\r') continue;
    if (*c == L'"' || *c == L'\'' || *c == L'~') range += L'~';
    range += *c;
  }
  m.Item(L".editmask.spinrange", L"'" + range + L"'");
  m.List(L".values", record->codeTable);
  m.Bit(L".editmask.spin", 0x20000000);
  return m.Done();
}

wchar_t* pgvModifyEsRadioButtons(GvEditStyleRequest* request, const KcDbEditStyleBlock* record) {
  if (!Ready(request, record)) return nullptr;
  ModifyText m{request, record, {}};
  m.Signed(L".radiobuttons.columns", static_cast<int16_t>(record->kindValue));
  m.Bit(L".radiobuttons.lefttext", 0x80000000);
  m.StyleName();
  m.List(L".values", record->codeTable);
  m.Bit(L".radiobuttons.3D", 0x40000000);
  m.Bit(L".radiobuttons.scale", 0x20000000);
  return m.Done();
}

wchar_t* pgvModifyEsCheckBox(GvEditStyleRequest* request, const KcDbEditStyleBlock* record) {
  if (!Ready(request, record)) return nullptr;
  ModifyText m{request, record, {}};
  m.Bit(L".checkbox.lefttext", 0x80000000);
  m.StyleName();
  if (!record->codeTable) {
    m.Quoted(L".checkbox.text", L"");
    return m.Done();
  }
  std::wstring parts[4];
  // The bit tells whether the list has a third entry to read; without it the other part stays
  // empty and is written as an empty value.
  SplitCheckBoxList(record->codeTable, (m.word() & 0x40000000) != 0, parts);
  m.Quoted(L".checkbox.text", parts[0].c_str());
  m.Quoted(L".checkbox.on", parts[1].c_str());
  m.Quoted(L".checkbox.off", parts[2].c_str());
  m.Quoted(L".checkbox.other", parts[3].c_str());
  m.Bit(L".checkbox.3D", 0x20000000);
  m.Bit(L".checkbox.scale", 0x10000000);
  return m.Done();
}

wchar_t* pgvModifyEsDropDownListBox(GvEditStyleRequest* request, const KcDbEditStyleBlock* record) {
  if (!Ready(request, record)) return nullptr;
  ModifyText m{request, record, {}};
  m.Accelerator();
  m.Bit(L".ddlb.allowedit", 0x40000000);
  m.Bit(L".ddlb.autohscroll", 0x20000000);
  m.Case(L".ddlb.case", 0x02000000, 0x01000000);
  m.Signed(L".ddlb.limit", static_cast<int16_t>(record->kindValue));
  m.StyleName();
  m.Bit(L".ddlb.nilisnull", 0x00800000);
  m.Bit(L".ddlb.showlist", 0x08000000);
  m.Bit(L".ddlb.sorted", 0x80000000);
  m.Bit(L".ddlb.useasborder", 0x04000000);
  m.List(L".values", record->codeTable);
  m.Bit(L".ddlb.vscrollbar", 0x10000000);
  return m.Done();
}

wchar_t* pgvModifyEsDropDownGV(GvEditStyleRequest* request, const KcDbEditStyleBlock* record) {
  if (!Ready(request, record)) return nullptr;
  ModifyText m{request, record, {}};
  m.Accelerator();
  m.Bit(L".ddgv.allowedit", 0x80000000);
  m.Bit(L".ddgv.autohscroll", 0x40000000);
  m.Case(L".ddgv.case", 0x08000000, 0x04000000);
  // The column names are written even when empty, while the report name further down is left out
  // when there is none, so the report keeps the one it has.
  m.Item(L".ddgv.datacolumn", Plain(record->texts[3]));
  m.Item(L".ddgv.displaycolumn", Plain(record->texts[2]));
  m.Bit(L".ddgv.hscrollbar", 0x02000000);
  m.Bit(L".ddgv.hsplitscroll", 0x01000000);
  m.Signed(L".ddgv.limit", static_cast<int16_t>(record->kindValue));
  m.Signed(L".ddgv.lines", record->kindShorts[1]);
  if (record->texts[1] && record->texts[1][0]) m.Item(L".ddgv.name", Plain(record->texts[1]));
  m.StyleName();
  m.Bit(L".ddgv.nilisnull", 0x00800000);
  m.Bit(L".ddgv.showlist", 0x10000000);
  m.Bit(L".ddgv.useasborder", 0x00200000);
  m.Signed(L".ddgv.percentwidth", record->kindShorts[0]);
  m.Bit(L".ddgv.required", 0x00400000);
  m.Bit(L".ddgv.vscrollbar", 0x20000000);
  return m.Done();
}

// Chooses the writer by the kind bit. The tests run in a fixed order and the first match wins, so
// a word with several kind bits gets one text. Null means no record, no kind bit or a writer whose
// preconditions failed; otherwise the text is in the request's pool.
wchar_t* pgvEditStyleModifyText(GvEditStyleRequest* request) {
  const KcDbEditStyleBlock* record = request ? request->style : nullptr;
  if (!record) return nullptr;
  const uint32_t word = static_cast<uint32_t>(record->editStyle);
  if (word & GV_ES_BIT_CHECKBOX) return pgvModifyEsCheckBox(request, record);
  if (word & GV_ES_BIT_EDIT) return pgvModifyEsEdit(request, record);
  if (word & GV_ES_BIT_RICHTEXT) return pgvModifyEsRichText(request, record);
  if (word & GV_ES_BIT_INKEDIT) return pgvModifyEsInkEdit(request, record);
  if (word & GV_ES_BIT_DDGV) return pgvModifyEsDropDownGV(request, record);
  if (word & GV_ES_BIT_DDLB) return pgvModifyEsDropDownListBox(request, record);
  if (word & GV_ES_BIT_RADIOBUTTONS) return pgvModifyEsRadioButtons(request, record);
  if (word & GV_ES_BIT_EDITMASK) return pgvModifyEsEditMask(request, record);
  return nullptr;
}

// Rich-text and ink edits have no id of their own here and come out as the plain edit, as do a
// null record and a word without a kind bit. The drop-down list is tested before the check box,
// the reverse of pgvEditStyleModifyText, which shows only when both bits are set.
int pgvEditStyleKindId(const KcDbEditStyleBlock* record) {
  const uint32_t word = record ? static_cast<uint32_t>(record->editStyle) : 0;
  if (word & GV_ES_BIT_DDLB) return GV_ES_KIND_DROPDOWNLIST;
  if (word & GV_ES_BIT_CHECKBOX) return GV_ES_KIND_CHECKBOX;
  if (word & GV_ES_BIT_DDGV) return GV_ES_KIND_DROPDOWNREPORT;
  if (word & GV_ES_BIT_EDITMASK) return GV_ES_KIND_EDITMASK;
  if (word & GV_ES_BIT_RADIOBUTTONS) return GV_ES_KIND_RADIOBUTTONS;
  return GV_ES_KIND_EDIT;
}

// The way back from an id to its bit; an unknown id gives 0. It does not restore a rich-text or
// ink edit, because pgvEditStyleKindId has already made those a plain edit.
uint32_t pgvEditStyleKindBit(int kindId) {
  switch (kindId) {
    case GV_ES_KIND_CHECKBOX:
      return GV_ES_BIT_CHECKBOX;
    case GV_ES_KIND_DROPDOWNREPORT:
      return GV_ES_BIT_DDGV;
    case GV_ES_KIND_DROPDOWNLIST:
      return GV_ES_BIT_DDLB;
    case GV_ES_KIND_EDIT:
      return GV_ES_BIT_EDIT;
    case GV_ES_KIND_EDITMASK:
      return GV_ES_BIT_EDITMASK;
    case GV_ES_KIND_RADIOBUTTONS:
      return GV_ES_BIT_RADIOBUTTONS;
    default:
      return 0;
  }
}

// Turns the report's answer for a column's type into a code, or 0 for an unanswered, empty or
// unknown type.
int16_t pgvEditStyleColumnType(const wchar_t* answer) {
  if (IsUnanswered(answer) || !answer[0]) return 0;
  static const struct {
    const wchar_t* word;
    int16_t code;
  } kTypes[] = {{L"char", 1}, {L"number", 2},   {L"datetime", 3}, {L"date", 4},  {L"time", 5},  {L"timestamp", 6},
                {L"blob", 7}, {L"decimal", 10}, {L"real", 11},    {L"long", 12}, {L"ulong", 13}};
  std::wstring word;
  // Cuts the type at its length or precision and lowers its case, so "CHAR(20)" becomes "char" and
  // gives 1, and "decimal(2)" gives 10. The whole word is then compared, which keeps "date" apart
  // from "datetime".
  for (const wchar_t* c = answer; *c && *c != L'(' && *c != L'\t' && *c != L'\n'; ++c) word += towlower(*c);
  for (const auto& type : kTypes)
    if (word == type.word) return type.code;
  return 0;
}
