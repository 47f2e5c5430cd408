// Edit styles of column controls: attribute texts by style, applied to the kept source,
// and the save step of the Edit Style dialog.
#include "layout/edit_style.h"

#include <cwchar>

#include "gvengine/gve_object.h"
#include "kxsystem.h"
#include "layout/column_controls.h"
#include "layout/control_record.h"

namespace {

GvControlRecord* RecordOf(const GvAttributeRequest* request) {
  if (!request || !request->context || !request->context->canvas || !request->gob) return nullptr;
  return static_cast<GvControlRecord*>(kxDrawGetUserData(request->context->canvas, request->gob));
}

// A text value in the report's syntax: in double quotes, with "~" before a quote or a tilde.
std::wstring Quoted(const wchar_t* text) {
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

struct Writer {
  std::wstring name;
  std::wstring text;
  void Text(const wchar_t* attribute, const wchar_t* value) {
    if (value) text += L" " + name + L"." + attribute + L"=" + Quoted(value);
  }
  void Word(const wchar_t* attribute, const wchar_t* value) {
    if (value && *value) text += L" " + name + L"." + attribute + L"=" + value;
  }
  void Number(const wchar_t* attribute, int value) {
    text += L" " + name + L"." + attribute + L"=" + std::to_wstring(value);
  }
  void Options(uint32_t style) { text += pgvEditStyleOptionText(name.c_str(), style); }
};

Writer WriterOf(const GvAttributeRequest* request) {
  Writer writer;
  if (const GvControlRecord* record = RecordOf(request); record && record->name) writer.name = record->name;
  return writer;
}

// The style's flag with the option bits the record gives for it.
uint32_t StyleWith(const GvEditStyleRecord* style, uint32_t flag) {
  return (style->style & 0xFF) == flag ? style->style : flag;
}

std::wstring CheckBoxText(const GvAttributeRequest* request, const GvEditStyleRecord* style) {
  Writer w = WriterOf(request);
  if (w.name.empty()) return L"";
  w.Text(L"checkbox.text", style->text ? style->text : L"");
  w.Text(L"checkbox.on", style->onValue);
  w.Text(L"checkbox.off", style->offValue);
  if (style->threeStates) w.Text(L"checkbox.other", style->otherValue);
  w.Options(StyleWith(style, GV_EDIT_CHECKBOX));
  return w.text;
}

std::wstring RadioButtonsText(const GvAttributeRequest* request, const GvEditStyleRecord* style) {
  Writer w = WriterOf(request);
  if (w.name.empty()) return L"";
  w.Number(L"radiobuttons.columns", style->columnsAcross > 0 ? style->columnsAcross : 1);
  w.Options(StyleWith(style, GV_EDIT_RADIOBUTTONS));
  return w.text;
}

std::wstring DropDownListText(const GvAttributeRequest* request, const GvEditStyleRecord* style) {
  Writer w = WriterOf(request);
  if (w.name.empty()) return L"";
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
  GveObject* scratch = context->syntax ? GveCreateFromSyntax(context->syntax, nullptr, nullptr, 0) : nullptr;
  if (!scratch) return nullptr;
  wchar_t* source = nullptr;
  if (wchar_t* error = GveModify(scratch, text.c_str())) {
    GveFreeString(error);
  } else {
    source = GveDescribe(scratch, L"gridvale.syntax");
  }
  GveDestroyObject(scratch);
  return source;
}

}  // namespace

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

std::wstring pgvEditStyleText(const GvAttributeRequest* request) {
  const GvEditStyleRecord* style = request ? request->style : nullptr;
  if (!style) return L"";
  static const uint32_t kOrder[] = {GV_EDIT_CHECKBOX, GV_EDIT_EDIT, GV_EDIT_RICHEDIT,     GV_EDIT_INKEDIT,
                                    GV_EDIT_DDDW,     GV_EDIT_DDLB, GV_EDIT_RADIOBUTTONS, GV_EDIT_EDITMASK};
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

int pgvModifyEditStyle(GvAttributeRequest* request) {
  GvControlRecord* record = RecordOf(request);
  if (!record || record->kind != GV_KIND_COLUMN) return 1;
  GvPainterContext* context = request->context;
  const std::wstring text = pgvEditStyleText(request);
  if (text.empty()) return 1;
  wchar_t* source = AppliedSource(context, text);
  if (!source) return 1;
  wchar_t* kept = KcPoolStrDup(context->pool, source, context->subPool);
  GveFreeString(source);
  if (!kept) return 1;
  if (context->syntax) KcPoolFree(context->pool, context->syntax);
  context->syntax = kept;
  record->editStyle = request->style->style;
  if (request->style->style & GV_EDIT_RADIOBUTTONS) record->columnsAcross = request->style->columnsAcross;
  // The control shows its new style in place.
  RECT r{};
  if (pgvGetGroupRect(context, request->gob, &r)) {
    GvColumnRequest rebuild{};
    rebuild.context = context;
    rebuild.band = kxDrawGetSection(context->canvas, request->gob);
    rebuild.group = request->gob;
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
  if ((record->style & 0xFF) != flag) record->style = flag;
  if (!record->request) return 1;
  record->request->style = record;
  record->request->changed = 0;
  pgvModifyEditStyle(record->request);
  return record->request->changed ? 1 : 0;
}

bool Empty(const wchar_t* text) { return !text || !*text; }

}  // namespace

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

int pgvSaveChosenEditStyle(HWND dialog, GvEditStyleRecord* record) {
  HWND list = dialog ? GetDlgItem(dialog, 113) : nullptr;
  if (!list) return 0;
  wchar_t type[32] = {};
  GetClassNameW(list, type, 32);
  const bool combo = _wcsicmp(type, L"ComboBox") == 0;
  const LRESULT selected = SendMessageW(list, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
  if (selected < 0) return 0;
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
