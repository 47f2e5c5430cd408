// Column operations of the report object: validation rules, value lists, the column
// object's text attribute (its display format), style code (its border), type codes
// and tab order. Setters of attributes go through modify, so that a change is parsed,
// checked and repainted as a modify text would be.
#include "control/report_ops.h"

#include <wchar.h>

#include <string>
#include <vector>

#include "control/report_ops_internal.h"
#include "core/recovery.h"
#include "expr/attr_eval.h"
#include "expr/expr_node.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "model/modify.h"
#include "rowdata/code_tables.h"
#include "rowstore/table_data.h"

namespace {

bool nestedChild(const GVInstance* instance) { return (instance->modeFlags & GV_MODE_NESTED_CHILD) != 0; }

// The column entry of a 1-based column of the report's own table, or null.
GVColumnEntry* columnOf(GVGridvale* report, int32_t column) {
  // Both the instance and its row data may be missing, and callers rely on getting null then
  // instead of checking again.
  GVInstance* instance = gvOpInstance(report);
  GVTableData* data = instance ? instance->rowData : nullptr;
  // The columns array is indexed by the 1-based number itself, so the upper bound is the count
  // inclusive and element 0 is not handed out.
  return data && column >= 1 && column <= data->ColumnCount() ? &data->columns[column] : nullptr;
}

// Takes a null entry, so that columnOf can be passed straight in. The kind test must come before
// the cast: a column can be bound to no object, and other kinds of record do not have the column
// layout.
GVColumnGobRecord* columnObject(const GVColumnEntry* entry) {
  GVGobRecord* record = entry ? entry->boundControl : nullptr;
  return record && record->kind == GV_GOB_COLUMN ? reinterpret_cast<GVColumnGobRecord*>(record) : nullptr;
}

// The source text an attribute value keeps, or null.
const wchar_t* sourceText(const GVExprNode* value) {
  // The pointer returned lies inside the expression node. Copy it before a modify that could
  // replace the attribute.
  if (!value) return nullptr;
  const uint16_t code = value->code;
  // These codes mark nodes that are read as GVExprValue, which has the text field. Another code
  // gives null, because the cast below would read a node of a different shape.
  const bool kept = (code >= GV_EXPR_VALUE_BOOLEAN && code <= GV_EXPR_VALUE_STRING_CURSOR) || code == 182 ||
                    code == GV_EXPR_VALUE_DECIMAL || code == GV_EXPR_VALUE_PAINT || code == GV_EXPR_VALUE_RICHTEXT ||
                    code == GV_EXPR_VALUE_RICHTEXTFILE;
  return kept ? reinterpret_cast<const GVExprValue*>(value)->text : nullptr;
}

// A modify text's quoted value: "~" before each double quote and tilde.
std::wstring quoted(const wchar_t* text) {
  // Example: the text a"b~c becomes "a~"b~~c" with its outer quotes. Without the tildes an inner
  // quote would end the value early and the rest would be read as more modify text. A null text
  // gives an empty quoted value.
  std::wstring out = L"\"";
  for (const wchar_t* p = text ? text : L""; *p; ++p) {
    if (*p == L'"' || *p == L'~') out += L'~';
    out += *p;
  }
  return out + L"\"";
}

// Runs one modify request: 0, or -7 when the report refuses it.
int32_t modify(GVGridvale* report, const std::wstring& text) {
  // gvModify answers null for success and otherwise an error text. That text belongs to the
  // instance's pool, so it is freed here and the caller learns just that the request was refused.
  wchar_t* error = gvModify(report, text.c_str());
  if (!error) return 0;
  KcPoolFree(report->Instance()->pool, error);
  return -7;
}

// The result is 0 whether or not the text fitted the buffer. A host that needs the full size asks
// the matching length function.
int32_t copyOut(const wchar_t* text, wchar_t* buffer, int32_t length) {
  gvOpCopyText(text, buffer, length);
  return 0;
}

// --- value lists: the code table is the compiled form of the column's values text ---

GVCodeTable* valueList(GVGridvale* report, int32_t column) { return gvBuildValueList(gvOpInstance(report), column); }

// Entry `index` (1-based) as display text, a tab and data text.
std::wstring entryText(const GVCodeEntry& entry) {
  std::wstring text = entry.display ? entry.display : L"";
  // An entry without a data text uses its display text for both halves: display Open with data 1
  // gives Open, tab, 1, while display Open alone gives Open, tab, Open.
  return text + L"\t" + (entry.data ? entry.data : text.c_str());
}

// The values text of a code table: the entries joined by "/", a "/" inside a text
// doubled.
std::wstring valuesText(const GVCodeTable* table) {
  // Example: the entries A/B with data 1 and C without data give A//B, tab, 1, a slash, then C,
  // tab, C, and a slash. The last entry is closed by a slash too.
  std::wstring out;
  auto add = [&](const wchar_t* text) {
    for (const wchar_t* p = text ? text : L""; *p; ++p) {
      if (*p == L'/') out += L'/';
      out += *p;
    }
  };
  // A null table runs the loop zero times and gives an empty text.
  for (int16_t i = 0; table && i < table->count; ++i) {
    add(table->entries[i].display);
    out += L'\t';
    add(table->entries[i].data ? table->entries[i].data : table->entries[i].display);
    out += L'/';
  }
  return out;
}

}  // namespace

// --- validation rules ------------------------------------------------------------------

int32_t gvReportGetValidationRule(GVGridvale* report, int32_t column, wchar_t* buffer, int32_t length) {
  // The buffer is written before the first check, so that an error return does not leave the
  // caller with old contents. The other text getters start the same way.
  gvOpCopyText(nullptr, buffer, length);
  if (!report || !report->Instance()->rowData) return GV_ERR_NOT_REPORT;
  const GVColumnEntry* entry = columnOf(report, column);
  if (!entry) return -2;
  // A column without a rule is no error: sourceText gives null, and the result is still 0.
  return copyOut(sourceText(entry->validation), buffer, length);
}

int32_t gvReportValidationRuleLength(GVGridvale* report, int32_t column) {
  if (!report || !report->Instance()->rowData) return GV_ERR_NOT_REPORT;
  const GVColumnEntry* entry = columnOf(report, column);
  // Length and error share one result, so a caller tests for a negative value before using it as a
  // size.
  return entry ? gvOpTextLength(sourceText(entry->validation)) : -2;
}

int32_t gvReportSetValidationRule(GVGridvale* report, int32_t column, const wchar_t* text) {
  GVInstance* instance = gvOpInstance(report);
  // A nested child report is refused here, before its column is looked at, with the same code as a
  // missing report.
  if (!instance || !instance->rowData || nestedChild(instance)) return GV_ERR_NOT_REPORT;
  // A crosstab shares -2 with a column number that is out of range.
  if (!columnOf(report, column) || instance->presentationStyle == GV_PRESENTATION_CROSSTAB) return -2;
  // The column is addressed by number, so it needs no name. Column 3 with the rule x > 0 sends
  // #3.validation="x > 0"; a null text sends an empty value.
  return modify(report, L"#" + std::to_wstring(column) + L".validation=" + quoted(text));
}

// --- value lists ---------------------------------------------------------------------------

int32_t gvReportGetValueListItem(GVGridvale* report, int32_t column, wchar_t* buffer, int32_t length, int32_t index) {
  gvOpCopyText(nullptr, buffer, length);
  if (!report || !report->Instance()->rowData) return GV_ERR_NOT_REPORT;
  if (!columnOf(report, column)) return -2;
  const GVCodeTable* table = valueList(report, column);
  if (!table) return -4;
  // The index is 1-based while entries start at 0: index 1 reads entries[0], and with a count of
  // 4, index 5 gives -15.
  if (index < 1 || index > table->count) return -15;
  return copyOut(entryText(table->entries[index - 1]).c_str(), buffer, length);
}

int32_t gvReportValueListItemLength(GVGridvale* report, int32_t column, int32_t index) {
  if (!report || !report->Instance()->rowData) return GV_ERR_NOT_REPORT;
  if (!columnOf(report, column)) return -2;
  const GVCodeTable* table = valueList(report, column);
  if (!table) return -4;
  if (index < 1 || index > table->count) return -15;
  // The length comes from building the same text as gvReportGetValueListItem, so the two agree. It
  // counts the tab but no terminator: Open, tab, 1 is 6.
  return static_cast<int32_t>(entryText(table->entries[index - 1]).size());
}

int32_t gvReportSetValueListItem(GVGridvale* report, int32_t column, const wchar_t* text, int32_t index) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !instance->rowData || nestedChild(instance)) return GV_ERR_NOT_REPORT;
  GVColumnEntry* entry = columnOf(report, column);
  if (!entry || instance->presentationStyle == GV_PRESENTATION_CROSSTAB) return -2;
  if (index < 1) return -15;
  const std::wstring given = text ? text : L"";
  // The first tab splits display from data, and later tabs stay in the data half. Without a tab,
  // substr up to npos takes the whole text, which then serves as both halves.
  const size_t tab = given.find(L'\t');
  const std::wstring display = given.substr(0, tab);
  const std::wstring dataText = tab == std::wstring::npos ? display : given.substr(tab + 1);
  return gvRecover(instance, int32_t{-1}, [&] {
    GVCodeTable* table = valueList(report, column);
    // Turns the 1-based index into a 0-based place. In a list of 3 entries, index 2 gives place 1
    // and replaces, while index 10 gives place 3 and appends directly after the last, leaving no
    // gap. A column without a list starts at place 0.
    const int32_t at = table && index <= table->count ? index - 1 : (table ? table->count : 0);
    // The last argument picks the half to write, 0 for display and 1 for data. The returned table
    // replaces the local pointer, since there may have been none before and the next steps must
    // work on the one returned.
    table = gvValueListSet(instance, table, at, display.c_str(), 0);
    if (!table) return int32_t{-1};
    gvValueListSet(instance, table, at, dataText.c_str(), 1);
    // The values text follows, so that syntax and describe show the list as it is; the
    // table is made again from it, with its indexes, on its next use.
    wchar_t* values = gvInstanceStrDup(instance, valuesText(table).c_str());
    // The values text has to be made before this line, because it is read from the entries freed
    // here. The entry's pointer is cleared right after, so that later calls build a new table
    // instead of using freed memory.
    gvFreeValueList(instance, table);
    entry->codeTable = nullptr;
    // When the copy could not be made, the old values text is still in place, and the next build
    // of the table gives the list as it was before the call.
    if (!values) return int32_t{-1};
    // The old text is given up once its replacement exists, so the column keeps a valid values
    // text throughout.
    KcPoolFree(instance->pool, entry->valuesText);
    entry->valuesText = values;
    // The displayed texts may have changed, so the window is marked for repainting if there is
    // one. FALSE leaves the background unerased; the painting itself comes with a later paint
    // message.
    if (instance->window && IsWindow(instance->window)) InvalidateRect(instance->window, nullptr, FALSE);
    return int32_t{0};
  });
}

int32_t gvReportClearColumnValues(GVGridvale* report, int32_t column) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !instance->rowData || instance->presentationStyle == GV_PRESENTATION_CROSSTAB)
    return GV_ERR_NOT_REPORT;
  GVColumnEntry* entry = columnOf(report, column);
  if (!entry) return -2;
  // -4 means there is neither a table nor a values text to clear. A text for which no table could
  // be built is still removed below.
  if (!valueList(report, column) && !entry->valuesText) return -4;
  // Table and text go together. If the text stayed, the next use would build the cleared list
  // again from it.
  gvFreeValueList(instance, static_cast<GVCodeTable*>(entry->codeTable));
  entry->codeTable = nullptr;
  KcPoolFree(instance->pool, entry->valuesText);
  entry->valuesText = nullptr;
  if (instance->window && IsWindow(instance->window)) InvalidateRect(instance->window, nullptr, FALSE);
  return 0;
}

int32_t gvReportColumnHasValueList(GVGridvale* report, int32_t column, int32_t* flag) {
  // A missing flag pointer gets the same code as a missing report. On an error return the flag
  // keeps its earlier value.
  if (!report || !report->Instance()->rowData || !flag) return GV_ERR_NOT_REPORT;
  if (!columnOf(report, column)) return -2;
  *flag = valueList(report, column) ? 1 : 0;
  return 0;
}

// --- the column object's attributes ---------------------------------------------------------

int32_t gvReportColumnTextAttribute(GVGridvale* report, int32_t column, wchar_t* buffer, int32_t length) {
  gvOpCopyText(nullptr, buffer, length);
  if (!report || !report->Instance()->rowData) return GV_ERR_NOT_REPORT;
  const GVColumnEntry* entry = columnOf(report, column);
  if (!entry) return -2;
  const GVColumnGobRecord* gob = columnObject(entry);
  // -4 separates a column that exists in the table but has no column object from a column number
  // that does not exist, which is -2.
  if (!gob) return -4;
  return copyOut(sourceText(gob->format), buffer, length);
}

int32_t gvReportColumnTextLength(GVGridvale* report, int32_t column) {
  if (!report || !report->Instance()->rowData) return GV_ERR_NOT_REPORT;
  const GVColumnEntry* entry = columnOf(report, column);
  if (!entry) return -2;
  const GVColumnGobRecord* gob = columnObject(entry);
  // Gives the same codes as the getter above, with the length in place of 0.
  return gob ? gvOpTextLength(sourceText(gob->format)) : -4;
}

namespace {

// Sets an attribute of the column's object by a modify text: 0, -2 bad column, -4 no
// named object, -5 no text or data, -7 refused.
int32_t setObjectAttribute(GVGridvale* report, int32_t column, const wchar_t* attribute, const wchar_t* text) {
  if (!report || !report->Instance()->rowData || !text) return GV_ERR_NOT_REPORT;
  const GVColumnEntry* entry = columnOf(report, column);
  if (!entry) return -2;
  const GVColumnGobRecord* gob = columnObject(entry);
  // The request addresses the object by its name, so an object without one cannot be reached this
  // way, even though the getters can read it.
  if (!gob || !gob->head.name) return -4;
  // Example: an object named price, the attribute format and the text 0.00 give
  // price.format="0.00". The name is copied into the request before modify runs, so the request
  // does not depend on the object's record during the change.
  return modify(report, std::wstring(gob->head.name) + L"." + attribute + L"=" + quoted(text));
}

}  // namespace

int32_t gvReportSetColumnTextAttribute(GVGridvale* report, int32_t column, const wchar_t* text) {
  // A null text is refused with GV_ERR_NOT_REPORT. To set an empty format, pass an empty string.
  return setObjectAttribute(report, column, L"format", text);
}

int32_t gvReportSetColumnExpression(GVGridvale* report, int32_t column, const wchar_t* text) {
  // What is written is the object's edit.format attribute, which is separate from the format set
  // by gvReportSetColumnTextAttribute.
  return setObjectAttribute(report, column, L"edit.format", text);
}

int32_t gvReportColumnStyleCode(GVGridvale* report, int32_t column) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !instance->rowData) return GV_ERR_NOT_REPORT;
  const GVColumnEntry* entry = columnOf(report, column);
  if (!entry) return -2;
  GVColumnGobRecord* gob = columnObject(entry);
  if (!gob) return -4;
  // The border is an attribute expression and is evaluated on each call. A column object without
  // one reports 0.
  return gob->border ? gvEvalAttrLong(instance, gob->border) : 0;
}

int32_t gvReportSetColumnStyleCode(GVGridvale* report, int32_t column, int32_t code) {
  if (!report || !report->Instance()->rowData) return GV_ERR_NOT_REPORT;
  const GVColumnEntry* entry = columnOf(report, column);
  if (!entry) return -2;
  // Column and object are checked before the code's range, so a bad column gives -2 even when the
  // code is bad too.
  if (!columnObject(entry)) return -4;
  if (code < 0 || code > 6) return GV_ERR_NOT_REPORT;
  // The temporary string lives until the whole call has returned, so its c_str pointer holds
  // through the modify.
  return setObjectAttribute(report, column, L"border", std::to_wstring(code).c_str());
}

int32_t gvReportColumnTypeCode(GVGridvale* report, int32_t id) {
  if (!report || !report->Instance()->rowData) return GV_ERR_NOT_REPORT;
  // Ids above 1000 stand for computed fields and the rest are table column numbers, so one
  // function answers for both.
  if (id > 1000) {
    const GVComputeGobRecord* field = gvOpComputedField(report, id);
    if (!field) return -2;
    // A computed field has no table column to take a type from, so the code of its expression node
    // decides. A field without an expression is switched on as 0, which keeps a null node from
    // being read.
    switch (field->expression ? field->expression->code : 0) {
      case GV_EXPR_VALUE_STRING:
      case GV_EXPR_VALUE_STRING_TYPED:
        return 1;
      case GV_EXPR_VALUE_NUMBER:
      case GV_EXPR_VALUE_INTEGER:
        return GV_COL_NUMBER;
      case GV_EXPR_VALUE_DATETIME:
        return GV_COL_DATETIME;
      case GV_EXPR_VALUE_DATE:
        return GV_COL_DATE;
      case GV_EXPR_VALUE_TIME:
        return GV_COL_TIME;
      case GV_EXPR_VALUE_DECIMAL:
        return GV_COL_DECIMAL;
      default:
        return GV_ERR_NOT_REPORT;
    }
  }
  const GVColumnEntry* entry = columnOf(report, id);
  if (!entry) return -2;
  // Unlike a computed field, a table column has a type of its own. Char and timestamp both answer
  // 1, the code the string expressions above give; the listed number and date types answer with
  // their own code.
  switch (entry->type) {
    case GV_COL_CHAR:
    case GV_COL_TIMESTAMP:
      return 1;
    case GV_COL_NUMBER:
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME:
    case GV_COL_DECIMAL:
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      return entry->type;
    default:
      return GV_ERR_NOT_REPORT;
  }
}

// --- tab order ---------------------------------------------------------------------------------

int32_t gvReportSetTabOrder(GVGridvale* report, int32_t column, int32_t value) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !instance->rowData) return GV_ERR_NOT_REPORT;
  // The upper limit keeps the value within the int16_t field that it is stored in.
  if (value < 0 || value > 32765 || nestedChild(instance)) return GV_ERR_NOT_REPORT;
  // A number below 1 gives -1, while one past the last column gives -2, as does a column without
  // an object.
  if (column < 1) return -1;
  const GVColumnEntry* entry = columnOf(report, column);
  GVColumnGobRecord* gob = columnObject(entry);
  if (!gob) return -2;
  // Read before the field is overwritten, since the previous value is the result on success.
  // GV_TAB_SEQUENCE_NONE is shown to the host as 0.
  const int32_t previous = gob->tabSequence == GV_TAB_SEQUENCE_NONE ? 0 : gob->tabSequence;
  gob->tabSequence = static_cast<int16_t>(value);
  // The record already holds the new value when the report is told of the change. A negative
  // answer is passed on in place of the previous value: going from 20 to 30 returns 20 if the
  // report accepts it.
  const int result = report->OnTabSequenceChanged(&gob->head, value);
  return result < 0 ? result : previous;
}

int32_t gvReportTabOrder(GVGridvale* report, const wchar_t* name, int32_t* value) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !name || !value) return GV_ERR_NOT_REPORT;
  // At most 390 characters of the name are taken, and wcsnlen stops reading there even if no
  // terminator was found.
  std::wstring key(name, wcsnlen(name, 390));
  // The search uses a lower-cased copy, so the host's spelling of the name does not matter and its
  // own string is left unchanged.
  CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
  const GVGobRecord* record = report->FindObjectByName(key.c_str());
  // Names are shared with other kinds of object. These have no column record, so the cast below
  // must not reach them.
  if (!record || record->kind != GV_GOB_COLUMN) return GV_ERR_NOT_REPORT;
  const int16_t sequence = reinterpret_cast<const GVColumnGobRecord*>(record)->tabSequence;
  *value = sequence == GV_TAB_SEQUENCE_NONE ? 0 : sequence;
  return 0;
}
