// The format and validation pages of a rich-text report's fields.
#include "dialogs/richtext_pages.h"

#include <prsht.h>

#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "dialogs/richtext_host.h"
#include "dialogs/richtext_input_fields.h"
#include "kxcommon/kc_pool.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/painter_utils.h"
#include "layout/report_records.h"

namespace {

constexpr UINT kFormatTitle = 3750, kValidationTitle = 3562;
// The limit applies to the name as shown, including a "#" put in front of it.
constexpr size_t kColumnNameLimit = 389;

// The page records rely on the zeros: flags, the column type and pointers that are not set later
// keep them. The result is null when the pool gives no block.
void* Zeroed(GvPainterContext* painter, size_t size) {
  void* block = KcPoolAlloc(painter->pool, size, painter->subPool);
  if (block) memset(block, 0, size);
  return block;
}

// A null text becomes an empty copy, so the dialogs get a text where the report has none. Members
// that should stay null are tested before this is called.
wchar_t* Copy(GvPainterContext* painter, const wchar_t* text) {
  return KcPoolStrDup(painter->pool, text ? text : L"", painter->subPool);
}

std::wstring Lower(const wchar_t* text) {
  std::wstring out = text ? text : L"";
  for (wchar_t& c : out) c = static_cast<wchar_t>(towlower(c));
  return out;
}

const GvDataDefinition* Data(GvPainterContext* painter) {
  return painter && painter->layout ? painter->layout->data : nullptr;
}

// The title of a page: a pool copy of the string, at most 31 characters.
wchar_t* Title(GvPainterContext* painter, UINT id) {
  std::wstring title = pgvFormatString(id);
  if (title.size() > 31) title.resize(31);
  return Copy(painter, title.c_str());
}

// Clears and fills just the first-version part of the structure, so a caller's smaller block is
// not overrun. The title is stored as a pointer and must outlive the page, which is why Title
// makes a pool copy.
void Describe(PROPSHEETPAGEW* page, UINT resource, DLGPROC procedure, void* record, const wchar_t* title) {
  memset(page, 0, PROPSHEETPAGEW_V1_SIZE);
  page->dwSize = PROPSHEETPAGEW_V1_SIZE;
  page->dwFlags = PSP_USETITLE | PSP_HASHELP;
  page->hInstance = kxgvd::Module();
  page->pszTemplate = MAKEINTRESOURCEW(resource);
  page->pfnDlgProc = procedure;
  // The property sheet hands this structure to the dialog procedure in WM_INITDIALOG, and this
  // member is how the procedure reaches its record.
  page->lParam = reinterpret_cast<LPARAM>(record);
  page->pszTitle = title;
}

// Adapts the callback's type. The cast holds as long as `head` is the first member of
// GvFormatPage.
int FormatApplied(GvPropertyPage* head) { return PGV_RTE_FormatUpdate(reinterpret_cast<GvFormatPage*>(head)); }

}  // namespace

extern "C" {

const wchar_t* __stdcall PGV_RTE_FormatPropSheet(GvPainterContext* painter, const wchar_t* name, PROPSHEETPAGEW* page,
                                                 int32_t inputField) {
  if (!painter || !page) return nullptr;
  auto* record = static_cast<GvFormatPage*>(Zeroed(painter, sizeof(GvFormatPage)));
  if (!record) return nullptr;
  record->head.painter = painter;
  record->head.ide = painter->ide;
  record->head.pool = painter->pool;
  record->head.subPool = painter->subPool;
  record->head.update = &FormatApplied;
  record->module = kxgvd::Module();
  record->caption = Copy(painter, painter->painterName);
  record->check = pgvNewExpressionCheck(painter);
  record->connection = painter->ide ? static_cast<KcDbTransaction*>(painter->ide->transaction) : nullptr;
  // The page works on its own copy of the name: the caller's is const, while the lookups below
  // lower the name in place. With no name the member stays null and no field is looked up.
  if (name) record->name = Copy(painter, name);
  const wchar_t* format = nullptr;
  if (inputField) {
    // An input field shows its column's value: the column's type, compared lower case.
    record->mode = GV_FORMAT_PAGE_COLUMN;
    const std::wstring lower = Lower(name);
    const GvDataDefinition* data = Data(painter);
    // There is no break, so with several columns of the same name the last one gives the type. A
    // name that matches none leaves the type at 0.
    for (int i = 0; data && data->columns && i < data->columnCount; ++i)
      if (data->columns[i].name && Lower(data->columns[i].name) == lower) record->columnType = data->columns[i].type;
    if (record->name) format = pgvGetInputFieldFormat(painter, record->name);
  } else {
    record->mode = GV_FORMAT_PAGE_COMPUTE;
    if (record->name) {
      // This call lowers record->name, and the expression returned belongs to the field, so the
      // page takes a copy that outlasts a later change of it.
      const wchar_t* expression = PGV_RTE_GetComputeExpression(painter, record->name);
      record->expression = expression ? Copy(painter, expression) : nullptr;
      format = pgvGetComputeFormat(painter, record->name);
    }
  }
  record->format = Copy(painter, format && *format ? format : L"[general]");
  // For a computed field the column type is still 0 here, so the kind is the one that belongs to
  // type 0.
  record->kind = pgvFormatKindOfColumnType(record->columnType);
  const wchar_t* title = Title(painter, kFormatTitle);
  Describe(page, 3418, &PGV_QFXfmtdDlgProc, record, title);
  return title;
}

// Copies the format from the page's record to the field, with the mode choosing between the input
// and the computed fields. The stored flag and the modified mark are set first, so they also apply
// to a page without a name, which still answers 1.
int __stdcall PGV_RTE_FormatUpdate(GvFormatPage* page) {
  if (!page || !page->head.painter) return 0;
  GvPainterContext* painter = page->head.painter;
  page->head.flags |= GV_RTE_FORMAT_STORED;
  painter->modified = 1;
  if (!page->format || !page->name) return 1;
  if (page->mode == GV_FORMAT_PAGE_COLUMN) pgvSetInputFieldFormat(painter, page->name, page->format);
  else pgvSetComputeFormat(painter, page->name, page->format);
  return 1;
}

const wchar_t* __stdcall PGV_RTE_ValidationPropSheet(GvPainterContext* painter, const wchar_t* name,
                                                     PROPSHEETPAGEW* page) {
  if (!painter || !page) return nullptr;
  auto* record = static_cast<GvValidationPage*>(Zeroed(painter, sizeof(GvValidationPage)));
  if (!record) return nullptr;
  record->apply = &pgvApplyRichTextValidation;
  record->painter = painter;
  record->ide = painter->ide;
  record->pool = painter->pool;
  record->subPool = painter->subPool;
  record->instance = kxgvd::Module();
  record->caption = Copy(painter, painter->painterName);
  record->check = pgvNewExpressionCheck(painter);
  const GvDataDefinition* data = Data(painter);
  const int count = data && data->columns ? data->columnCount : 0;
  // One zeroed slot per column. If the block cannot be had, the page is still prepared, with no
  // names and a count of 0.
  auto** names =
      count > 0 ? static_cast<wchar_t**>(Zeroed(painter, sizeof(wchar_t*) * static_cast<size_t>(count))) : nullptr;
  const std::wstring lower = Lower(name);
  // A name that matches no column leaves the first one selected. Without any columns the index 0
  // fails the test against `count` further down, and no rule is read.
  int column = 0;
  for (int i = 0; names && i < count; ++i) {
    // A column without a name still takes its slot as an empty text, so that an index into the
    // list is also an index into the report's columns.
    const wchar_t* columnName = data->columns[i].name ? data->columns[i].name : L"";
    std::wstring shown = columnName;
    // A name that starts with a digit is shown as "#" and the part before the first "=":
    // "12=total" becomes "#12", and "12" without the sign also becomes "#12".
    if (!shown.empty() && iswdigit(shown[0])) shown = L"#" + shown.substr(0, shown.find(L'='));
    if (shown.size() > kColumnNameLimit) shown.resize(kColumnNameLimit);
    names[i] = Copy(painter, shown.c_str());
    if (Lower(columnName) == lower) column = i;
  }
  record->names = names;
  record->nameCount = names ? count : 0;
  // The apply callback finds its column through this index in the settings, not through a name, so
  // the index has to be in step with the column shown on the page.
  if (GvRichTextSettings* rich = pgvRichTextSettings(painter)) rich->validationColumn = static_cast<int16_t>(column);
  if (column < count) {
    const GvColumnEntry& entry = data->columns[column];
    // Both texts are copied because the apply callback frees the column's own. A column without a
    // rule or message leaves the member null.
    if (entry.validation) record->initialRule = Copy(painter, entry.validation);
    if (entry.validationMessage) record->initialMessage = Copy(painter, entry.validationMessage);
  }
  const wchar_t* title = Title(painter, kValidationTitle);
  Describe(page, 3412, &PGV_QFXvalDlgProc, record, title);
  return title;
}

// Stores the rule and message in the column whose index the settings hold. The stored flag and the
// modified mark are set before the index is tested.
void __stdcall pgvApplyRichTextValidation(GvValidationPage* page) {
  GvPainterContext* painter = page ? page->painter : nullptr;
  if (!painter) return;
  page->flags |= GV_VALIDATION_STORED;
  painter->modified = 1;
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  const GvDataDefinition* data = Data(painter);
  // For a report of another style the index becomes -1, which the range test below turns into a
  // return. That test also stops an index the current columns no longer reach.
  const int column = rich ? rich->validationColumn : -1;
  if (!data || !data->columns || column < 0 || column >= data->columnCount) return;
  GvColumnEntry& entry = data->columns[column];
  auto replace = [&](wchar_t*& slot, const wchar_t* text) {
    // The old text is freed before the new one is copied, so `text` must not be the slot's own
    // block. The page is given copies of the column's texts for this reason.
    if (slot) KcPoolFree(painter->pool, slot);
    slot = text && *text ? Copy(painter, text) : nullptr;
  };
  replace(entry.validation, page->rule);
  replace(entry.validationMessage, page->message);
}

}  // extern "C"
