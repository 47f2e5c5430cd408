// The input fields and computed fields of a rich-text report.
#include "dialogs/richtext_input_fields.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "dialogs/richtext_host.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/layout_context.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "layout/report_records.h"

namespace {

// Works in place, so a caller must pass a writable buffer. Null is accepted, which lets the
// exported functions call it before they have tested the name.
void Lower(wchar_t* name) {
  if (!name) return;
  for (wchar_t* at = name; *at; ++at) *at = static_cast<wchar_t>(towlower(*at));
}

// Null stays null here rather than becoming an empty text, so a slot filled through it can mean
// "not set". The copy belongs to the context's pool and is released with KcPoolFree.
wchar_t* Dup(GvPainterContext* painter, const wchar_t* text) {
  return text ? KcPoolStrDup(painter->pool, text, painter->subPool) : nullptr;
}

// The copy is taken before the old text is freed, so `text` may point at the very block the slot
// holds. A null `text`, or a failed copy, leaves the slot null.
void Replace(GvPainterContext* painter, wchar_t*& slot, const wchar_t* text) {
  wchar_t* copy = Dup(painter, text);
  if (slot) KcPoolFree(painter->pool, slot);
  slot = copy;
}

// Names are compared as the lower-case texts they are kept in: equal when their characters are.
bool Same(const wchar_t* a, const wchar_t* b) { return a && b && wcscmp(a, b) == 0; }

// The comparison is exact, so the name must already be lower case. A null name matches nothing,
// not even an entry without a name.
GvInputField* Find(GvInputField* list, const wchar_t* name) {
  for (; list; list = list->next)
    if (Same(list->name, name)) return list;
  return nullptr;
}

// The text is cut to 50 characters before it is compared, so a field created under a longer form
// of the name would not count as a default one.
std::wstring DefaultName(UINT id) {
  std::wstring text = pgvFormatString(id);
  if (text.size() > 50) text.resize(50);
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// Whether the lower-case name is one of the default field names ("GVDATE", "GVPAGE").
bool IsDefaultName(const wchar_t* lower) {
  // The module's strings do not change while it is loaded.
  static const std::wstring kNames[2] = {DefaultName(3890), DefaultName(3889)};
  // An empty string from the module is passed over; otherwise an empty name would count as a
  // default field.
  for (const std::wstring& name : kNames)
    if (!name.empty() && Same(lower, name.c_str())) return true;
  return false;
}

// A computed field's painter record (kind 8) registered under its name.
GvControlRecord* Register(GvPainterContext* painter, const wchar_t* name, const wchar_t* expression, int16_t type) {
  // The record comes from the pool uncleared, and the memset below gives null pointers and zeros
  // to the members not set here. FreeRecord relies on that when it tests `name` and `source`.
  auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(painter->pool, sizeof(GvControlRecord), painter->subPool));
  if (!record) return nullptr;
  memset(record, 0, sizeof(GvControlRecord));
  record->kind = GV_KIND_COMPUTE;
  record->visible = 1;
  // The record holds its own copy of the expression, separate from the field's, so each can be
  // freed without touching the other. A null expression leaves the source null.
  record->source = Dup(painter, expression);
  (void)type;
  pgvRegisterControlName(painter, record, name);
  return record;
}

// Undoes Register and clears the caller's pointer, so a second call does nothing.
void FreeRecord(GvPainterContext* painter, GvControlRecord*& record) {
  if (!record) return;
  if (record->name) {
    // The name is taken out of the table while its text still exists, because that text is the key
    // passed to the call.
    pgvUnregisterControlName(painter, record->name);
    KcPoolFree(painter->pool, record->name);
  }
  if (record->source) KcPoolFree(painter->pool, record->source);
  KcPoolFree(painter->pool, record);
  record = nullptr;
}

// Report columns keep the case they were defined with while field names are lower case, hence the
// comparison without case. Of several columns with the same name the first is found.
const GvColumnEntry* Column(GvPainterContext* painter, const wchar_t* lower) {
  const GvDataDefinition* data = painter->layout ? painter->layout->data : nullptr;
  for (int i = 0; data && data->columns && i < data->columnCount; ++i) {
    const wchar_t* name = data->columns[i].name;
    if (name && _wcsicmp(name, lower) == 0) return &data->columns[i];
  }
  return nullptr;
}

// The display formats of the data source's result columns as the connected database
// describes them (the catalogue's format, empty for none), in result order: false without a
// connection or a description.
bool DescribedFormats(GvPainterContext* painter, std::vector<std::wstring>* formats) {
  // The chain of tests lets callers pass a null painter, or one without an IDE or a layout; such a
  // context gives false and an untouched vector.
  KcDbTransaction* t = painter && painter->ide ? static_cast<KcDbTransaction*>(painter->ide->transaction) : nullptr;
  const GvDataDefinition* data = painter && painter->layout ? painter->layout->data : nullptr;
  // Without a select text there is nothing to describe, so the database is not called.
  if (!t || !data || !data->source || !*data->source) return false;
  KCLIST list = nullptr;
  // A result of 1 without a list counts as not described, so `true` means that the loop below had
  // a list to read.
  const bool described = KcDbDescribeSelect(t, data->source, nullptr, 0, &list) == 1 && list;
  for (auto* column = described ? static_cast<GVSelectColumn*>(KcListFirst(list)) : nullptr; column;
       column = static_cast<GVSelectColumn*>(KcListNext(list)))
    formats->push_back(column->format ? column->format : L"");
  // The list is tested on its own, not through `described`, so one handed back by a failed
  // describe is freed too. The formats were copied into strings before this point.
  if (list) KcDbFreeSelectColumns(t, list);
  // The error state is finished and reset after success and failure alike, so a select that cannot
  // be described leads to the default formats rather than to an error kept on the transaction.
  KcDbErrorDone(t);
  KcDbResetError(t);
  return described;
}

// The format described at the position of the report column of that name, or empty.
std::wstring ExtendedFormat(GvPainterContext* painter, const std::vector<std::wstring>& formats, const wchar_t* name) {
  const GvDataDefinition* data = painter->layout ? painter->layout->data : nullptr;
  // Columns are matched by position, not by the name in the description: if "salary" is the third
  // report column, i is 2 and formats[2] is its format. The report's columns must therefore be in
  // the order of the select's result.
  for (int i = 0; data && data->columns && i < data->columnCount; ++i) {
    // The description may have fewer columns than the report; a column past its end gets no
    // described format.
    if (static_cast<size_t>(i) >= formats.size()) break;
    if (data->columns[i].name && name && _wcsicmp(data->columns[i].name, name) == 0) return formats[i];
  }
  return L"";
}

// Sets an input field with the format described for its column (none: "[time]" for a time
// column, else "[general]").
int SetInputField(GvPainterContext* painter, wchar_t* name, uint16_t attributes, int16_t width,
                  const std::vector<std::wstring>* formats);

// Null and the empty text count as blank. Just space, tab, line feed and carriage return are
// skipped, so other white space makes the text non-blank.
bool Blank(const wchar_t* text) {
  for (; text && *text; ++text)
    if (*text != L' ' && *text != L'\t' && *text != L'\n' && *text != L'\r') return false;
  return true;
}

}  // namespace

GvInputField* pgvFindComputeField(GvPainterContext* painter, const wchar_t* name) {
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  return rich ? Find(rich->computedFields, name) : nullptr;
}

GvInputField* pgvFindInputField(GvPainterContext* painter, const wchar_t* name) {
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  return rich ? Find(rich->columnFields, name) : nullptr;
}

// Null covers a column whose described format is empty as well. The select is described anew on
// each call, so a loop over columns should fetch the formats once, as pgvSyncRichTextInputFields
// does.
wchar_t* pgvColumnExtendedFormat(GvPainterContext* painter, const wchar_t* name) {
  std::vector<std::wstring> formats;
  if (!painter || !name || !DescribedFormats(painter, &formats)) return nullptr;
  const std::wstring format = ExtendedFormat(painter, formats, name);
  return format.empty() ? nullptr : Dup(painter, format.c_str());
}

// Unlike PGV_RTE_ModifyColumn, this adds a missing field and also resets the format of one already
// there.
int pgvSetRichTextInputField(GvPainterContext* painter, wchar_t* name, uint16_t attributes, int16_t width) {
  std::vector<std::wstring> formats;
  // The settings are tested first so that a report of another style costs no database call. The
  // null passed on when nothing was described selects the "[time]" or "[general]" default.
  const bool described = pgvRichTextSettings(painter) && DescribedFormats(painter, &formats);
  return SetInputField(painter, name, attributes, width, described ? &formats : nullptr);
}

// Passes each named column through SetInputField and then puts back the format the field had,
// because SetInputField overwrites it. Two columns named "ID" and "id" share one field: the first
// adds it, the second finds it, and the count rises by one.
int pgvSyncRichTextInputFields(GvPainterContext* painter) {
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  const GvDataDefinition* data = painter && painter->layout ? painter->layout->data : nullptr;
  if (!rich || !data || !data->columns) return 0;
  std::vector<std::wstring> formats;
  const bool described = DescribedFormats(painter, &formats);
  int changed = 0;
  for (int i = 0; i < data->columnCount; ++i) {
    if (!data->columns[i].name || !*data->columns[i].name) continue;
    // The name is lowered in a copy, because Lower writes in place and the column must keep its
    // own spelling.
    std::wstring copy = data->columns[i].name;
    Lower(copy.data());
    const GvInputField* field = Find(rich->columnFields, copy.c_str());
    // This has to be a copy of the text and not the pointer: SetInputField frees the field's
    // format when it stores the new one.
    const std::wstring format = field && field->format ? field->format : L"";
    const uint16_t attributes = field ? field->flags : 0;
    const int16_t width = field ? field->width : 0;
    if (!field) ++changed;
    SetInputField(painter, copy.data(), attributes, width, described ? &formats : nullptr);
    // A field that had no format, or an empty one, keeps what SetInputField has just given it;
    // this is also the path of a new field.
    if (!format.empty()) pgvSetInputFieldFormat(painter, copy.data(), format.c_str());
  }
  // Only a field added changes the report: the fields kept keep what they had.
  if (changed) painter->modified = 1;
  return changed;
}

namespace {
int SetInputField(GvPainterContext* painter, wchar_t* name, uint16_t attributes, int16_t width,
                  const std::vector<std::wstring>* formats) {
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  if (!rich || !name || !*name) return 0;
  Lower(name);
  const GvColumnEntry* column = Column(painter, name);
  const std::wstring extended = formats ? ExtendedFormat(painter, *formats, name) : L"";
  // The described format comes first, then the column type. A type 5 column without a description
  // gets "[time]", and a name that is no report column gets "[general]". The pointer may refer
  // into `extended`, which lives to the end of the function.
  const wchar_t* format = !extended.empty() ? extended.c_str() : column && column->type == 5 ? L"[time]" : L"[general]";
  if (GvInputField* field = Find(rich->columnFields, name)) {
    field->flags = attributes;
    field->width = width;
    Replace(painter, field->format, format);
    return 1;
  }
  auto* field = static_cast<GvInputField*>(KcPoolAlloc(painter->pool, sizeof(GvInputField), painter->subPool));
  if (!field) return 0;
  memset(field, 0, sizeof(GvInputField));
  field->name = Dup(painter, name);
  field->format = Dup(painter, format);
  field->flags = attributes;
  field->width = width;
  // New fields go to the head, so syncing columns a, b, c into an empty list leaves it as c, b, a,
  // and PGV_RTE_FieldList reports them in that order.
  field->next = rich->columnFields;
  rich->columnFields = field;
  return 1;
}

}  // namespace

// The pointer returned is the field's own text, not a copy; it is valid until the format is next
// replaced or the field is freed.
const wchar_t* pgvGetInputFieldFormat(GvPainterContext* painter, wchar_t* name) {
  Lower(name);
  const GvInputField* field = pgvFindInputField(painter, name);
  return field ? field->format : nullptr;
}

const wchar_t* pgvGetComputeFormat(GvPainterContext* painter, wchar_t* name) {
  Lower(name);
  const GvInputField* field = pgvFindComputeField(painter, name);
  return field ? field->format : nullptr;
}

// Changes the format alone and does not mark the painter modified; PGV_RTE_FormatUpdate does that
// for the format page.
int pgvSetInputFieldFormat(GvPainterContext* painter, wchar_t* name, const wchar_t* format) {
  Lower(name);
  GvInputField* field = pgvFindInputField(painter, name);
  if (!field) return 0;
  Replace(painter, field->format, format);
  return 1;
}

int pgvSetComputeFormat(GvPainterContext* painter, wchar_t* name, const wchar_t* format) {
  Lower(name);
  GvInputField* field = pgvFindComputeField(painter, name);
  if (!field) return 0;
  Replace(painter, field->format, format);
  return 1;
}

// The type doubles as the verdict, so a caller can test the result for nonzero. A text that fails
// the blank test never reaches the engine.
int pgvVerifyRichTextExpression(GvPainterContext* painter, HWND owner, const wchar_t* text, int showOk) {
  if (!painter) return 0;
  if (Blank(text)) {
    pgvMessageBox(painter, owner, MB_ICONEXCLAMATION, 3766);
    return 0;
  }
  GvExpressionCheck* check = pgvNewExpressionCheck(painter);
  if (!check) return 0;
  const int valid = pgvCheckExpression(painter, check, text, owner, 0);
  // The type is read before the check is freed on the next line, as it lives in that object. Just
  // the low byte is passed on, so a resultType of 0x0102 would come back as 2.
  const int type = valid == 1 ? (check->resultType & 0xFF) : 0;
  pgvFreeExpressionCheck(painter, check);
  if (valid == 1 && showOk) pgvMessageBox(painter, owner, MB_ICONEXCLAMATION, 3765);
  return type;
}

extern "C" {

int32_t __stdcall PGV_RTE_AddCompute(GvPainterContext* painter, wchar_t* name, const wchar_t* expression,
                                     uint16_t attributes, int16_t width, int16_t type) {
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  if (!rich || !name || !*name) return 0;
  // The caller's buffer is lowered even when the call then refuses the name as taken.
  Lower(name);
  // One name, one field: a second field of a name would leave the text's field ambiguous.
  if (Find(rich->computedFields, name) || Find(rich->columnFields, name)) return 0;
  auto* field = static_cast<GvInputField*>(KcPoolAlloc(painter->pool, sizeof(GvInputField), painter->subPool));
  if (!field) return 0;
  memset(field, 0, sizeof(GvInputField));
  field->name = Dup(painter, name);
  // A missing expression is kept as an empty text, so PGV_RTE_GetComputeExpression can tell an
  // existing field (empty) from an unknown one (null), as long as the copy succeeded.
  field->expression = Dup(painter, expression ? expression : L"");
  field->format = Dup(painter, type == 5 ? L"[time]" : L"[general]");
  field->flags = attributes;
  field->width = width;
  field->type = type;
  // The default date and page fields get no painter record, so their names are not entered in the
  // control-name table from here.
  if (!IsDefaultName(name)) field->record = Register(painter, name, expression, type);
  field->next = rich->computedFields;
  rich->computedFields = field;
  return 1;
}

// Removes the first field of that name, but answers 0 for the default date and page fields and
// leaves them in the list.
int32_t __stdcall PGV_RTE_DeleteCompute(GvPainterContext* painter, wchar_t* name) {
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  if (!rich || !name) return 0;
  Lower(name);
  // Walks the links rather than the fields, so taking out the head needs no case of its own:
  // `link` is then the settings' list pointer itself.
  for (GvInputField** link = &rich->computedFields; *link; link = &(*link)->next) {
    GvInputField* field = *link;
    if (!Same(field->name, name) || IsDefaultName(field->name)) continue;
    *link = field->next;
    // The field is cut from its successor before it is freed, so that the call below gets a list
    // of one entry and the rest of the computed fields stay.
    field->next = nullptr;
    pgvFreeInputFields(painter, &field);
    return 1;
  }
  return 0;
}

// Applies to all computed fields of the name and returns how many there were, 0 meaning none. The
// display format is left as it was, even when the type changes.
int32_t __stdcall PGV_RTE_ModifyCompute(GvPainterContext* painter, wchar_t* name, const wchar_t* expression,
                                        uint16_t attributes, int16_t width, int16_t type) {
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  if (!rich || !name) return 0;
  Lower(name);
  int changed = 0;
  for (GvInputField* field = rich->computedFields; field; field = field->next) {
    if (!Same(field->name, name)) continue;
    field->flags = attributes;
    field->width = width;
    field->type = type;
    Replace(painter, field->expression, expression ? expression : L"");
    // A record is made anew rather than edited, so its source and its entry in the name table are
    // rebuilt together. A default field without a record stays without one.
    if (field->record || !IsDefaultName(name)) {
      FreeRecord(painter, field->record);
      field->record = Register(painter, name, expression, type);
    }
    ++changed;
  }
  return changed;
}

// The field itself is not changed; the caller stores the result, for example through
// PGV_RTE_ModifyCompute. On OK the result is a pool text, otherwise it is the caller's own
// `expression` pointer, so compare the two before freeing anything.
const wchar_t* __stdcall PGV_RTE_ModifyExpr(GvPainterContext* painter, HWND parent, const wchar_t* expression,
                                            wchar_t* name) {
  if (!painter) return expression;
  Lower(name);
  GvInputField* field = name ? pgvFindComputeField(painter, name) : nullptr;
  // The dialog receives the address of this copy and may exchange the text, which is why the
  // result is read from `text` afterwards.
  wchar_t* text = Dup(painter, expression);
  GvExpressionCheck* check = pgvNewExpressionCheck(painter);
  const int result =
      pgvRunExpressionDialog(painter, parent, check, &text, 0, nullptr, field ? field->record : nullptr, nullptr);
  if (check) pgvFreeExpressionCheck(painter, check);
  // An accepted dialog without a text gives an empty text, to keep it apart from a cancelled one.
  if (result == 1) return text ? text : Dup(painter, L"");
  if (text && text != expression) KcPoolFree(painter->pool, text);
  return expression;
}

const wchar_t* __stdcall PGV_RTE_GetComputeExpression(GvPainterContext* painter, wchar_t* name) {
  Lower(name);
  const GvInputField* field = pgvFindComputeField(painter, name);
  return field ? field->expression : nullptr;
}

// A result of 0 means either no attributes or no such field; PGV_RTE_GetComputeExpression can tell
// these apart.
uint16_t __stdcall PGV_RTE_GetComputeAttributes(GvPainterContext* painter, wchar_t* name) {
  Lower(name);
  const GvInputField* field = pgvFindComputeField(painter, name);
  return field ? field->flags : 0;
}

int16_t __stdcall PGV_RTE_GetComputeWidth(GvPainterContext* painter, wchar_t* name) {
  Lower(name);
  const GvInputField* field = pgvFindComputeField(painter, name);
  return field ? field->width : 0;
}

uint16_t __stdcall PGV_RTE_GetColumnAttributes(GvPainterContext* painter, wchar_t* name) {
  Lower(name);
  const GvInputField* field = pgvFindInputField(painter, name);
  return field ? field->flags : 0;
}

int16_t __stdcall PGV_RTE_GetColumnWidth(GvPainterContext* painter, wchar_t* name) {
  Lower(name);
  const GvInputField* field = pgvFindInputField(painter, name);
  return field ? field->width : 0;
}

// Adds nothing: 0 means that no input field has the name. The format is left alone, in contrast to
// pgvSetRichTextInputField.
int32_t __stdcall PGV_RTE_ModifyColumn(GvPainterContext* painter, wchar_t* name, uint16_t attributes, int16_t width) {
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  if (!rich || !name) return 0;
  Lower(name);
  int changed = 0;
  for (GvInputField* field = rich->columnFields; field; field = field->next) {
    if (!Same(field->name, name)) continue;
    field->flags = attributes;
    field->width = width;
    ++changed;
  }
  return changed;
}

// Answers 1 for a name that can be used: it must pass the painter's rules for control names and no
// computed field may have it yet.
int32_t __stdcall PGV_RTE_VerifyComputeName(GvPainterContext* painter, wchar_t* name) {
  if (!painter || !name) return 0;
  Lower(name);
  if (!pgvIsValidControlName(painter, name, 0)) return 0;
  return pgvFindComputeField(painter, name) ? 0 : 1;
}

int32_t __stdcall PGV_RTE_VerifyExpr(GvPainterContext* painter, HWND dialog, int32_t showOk) {
  if (!painter) return 0;
  HWND edit = dialog ? GetDlgItem(dialog, 2022) : nullptr;
  const int length = edit ? GetWindowTextLengthW(edit) : 0;
  // One character more than the length, for the terminator that GetWindowTextW writes. Without an
  // edit control the text stays empty and the check ends with message 3766.
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  if (edit && length > 0) GetWindowTextW(edit, text.data(), length + 1);
  // GetWindowTextLengthW may report more than the text really has, so the string is cut at its
  // first null character.
  text.resize(wcslen(text.c_str()));
  return pgvVerifyRichTextExpression(painter, dialog, text.c_str(), showOk);
}

GvPainterContext* __stdcall PGV_RTE_SetNeedSave(GvPainterContext* painter) {
  if (painter) painter->modified = 1;
  return painter;
}

// Joins the names with tabs and returns the number of fields, not of characters. With null `names`
// it just counts, and a result larger than the buffer is cut: "ab", "cd" with size 4 gives "ab"
// and a tab, and still returns 2.
int32_t __stdcall PGV_RTE_FieldList(GvPainterContext* painter, int32_t computed, wchar_t* names, int32_t size) {
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  std::wstring text;
  int32_t count = 0;
  for (const GvInputField* field = rich ? (computed ? rich->computedFields : rich->columnFields) : nullptr; field;
       field = field->next) {
    // The tab goes before each name but the first. A field without a name still takes a place, as
    // an empty entry.
    if (count++) text += L'\t';
    text += field->name ? field->name : L"";
  }
  if (names && size > 0) {
    wcsncpy(names, text.c_str(), static_cast<size_t>(size - 1));
    names[size - 1] = L'\0';
  }
  return count;
}

// Starts at the window itself and climbs. For a popup GetParent gives the owner, so a dialog owned
// by a window under the painter finds the context as well.
GvPainterContext* __stdcall PGV_RTE_PainterOf(HWND window) {
  for (HWND at = window; at; at = GetParent(at))
    if (GvPainterContext* context = pgvContextOfWindow(at)) return context;
  return nullptr;
}

}  // extern "C"
