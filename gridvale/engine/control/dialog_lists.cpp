// The column and function lists of the expression, filter and sort dialogs.
#include "control/dialog_lists_internal.h"

#include <wctype.h>

#include <vector>

#include "control/report_ops.h"
#include "core/instance.h"
#include "control/report_description.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "model/band_records.h"
#include "rowstore/table_data.h"

namespace {

// Builds the texts that the dialogs' column and function lists show, and turns a chosen entry back
// into text in an edit control. gvDialogColumnNames gathers the names and gvDialogFillColumns
// sends them to a list box. When the user picks an entry, gvDialogTakeChoice reads and deselects
// it, gvDialogColumnInsert shapes a column entry for insertion, and gvDialogInsert puts text into
// the edit and selects its placeholder. No state is kept here between calls; it all lives in the
// controls and the instance.
constexpr uint16_t kHandledLikeBlob = 0x2000;
constexpr size_t kDbNameChars = 400;

bool listable(const GVColumnEntry& column) {
  return !column.IsBlob() && !(column.flags & kHandledLikeBlob) && !column.IsComputed();
}

// The last part of a database name: after its last ".", else its last ")".
std::wstring lastPart(const std::wstring& name) {
  // "dbo.orders.total" gives "total". The parenthesis counts only when there is no dot, and a name
  // with neither comes back whole.
  size_t cut = name.find_last_of(L'.');
  if (cut == std::wstring::npos) cut = name.find_last_of(L')');
  return cut == std::wstring::npos ? name : name.substr(cut + 1);
}

// The named computed fields, band by band from the top.
void addComputedFields(std::vector<std::wstring>* names, GVInstance* instance) {
  // The bands are collected first and walked afterwards, so this order alone decides the order of
  // the names. Group headers and group trailers both follow the order of the group list.
  std::vector<const GVBandRecord*> bands;
  for (const GVBandRecord* band = instance->headerBands; band; band = band->next) bands.push_back(band);
  for (const GVGroupRecord* group = instance->groups; group; group = group->next) bands.push_back(&group->header);
  bands.push_back(instance->detailBand);
  for (const GVGroupRecord* group = instance->groups; group; group = group->next) bands.push_back(&group->trailer);
  for (const GVBandRecord* band :
       {instance->summaryBand, instance->footerBand, instance->backgroundBand, instance->foregroundBand})
    bands.push_back(band);
  for (const GVBandRecord* band : bands) {
    // The single bands are pushed without a check, so a null one is dropped here.
    if (!band) continue;
    for (const GVGobRecord* gob = band->firstGob; gob; gob = gob->next)
      if (gob->kind == GV_GOB_COMPUTE && gob->name && gob->name[0]) names->push_back(gob->name);
  }
}

}  // namespace

std::vector<std::wstring> gvDialogColumnNames(GVInstance* instance, GVDialogColumnNames unnamed) {
  std::vector<std::wstring> names;
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return names;
  // Columns count from 1, and the number shown after "#" is this column number, so skipped columns
  // leave gaps in the numbering.
  for (int c = 1; c <= data->ColumnCount(); ++c) {
    const GVColumnEntry& column = data->columns[c];
    if (!listable(column)) continue;
    if (column.name && column.name[0]) {
      names.push_back(column.name);
      continue;
    }
    std::wstring text = L"#" + std::to_wstring(c);
    const std::wstring dbName = column.dbName ? column.dbName : L"";
    // The limit applies to the database name part alone; the "#3=" in front of it is not counted.
    // Without a database name the entry ends at the equals sign.
    if (unnamed == GV_DIALOG_COLUMNS_DBNAME) text += L"=" + lastPart(dbName).substr(0, kDbNameChars);
    if (unnamed == GV_DIALOG_COLUMNS_SORT && !dbName.empty()) text += L" /* " + dbName + L" */";
    names.push_back(text);
  }
  if (unnamed == GV_DIALOG_COLUMNS_SORT) addComputedFields(&names, instance);
  return names;
}

void gvDialogFillColumns(HWND list, GVInstance* instance, GVDialogColumnNames unnamed) {
  if (!list) return;
  for (const std::wstring& name : gvDialogColumnNames(instance, unnamed))
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

void gvDialogFillFunctions(HWND list, GVInstance* instance) {
  if (!list || !instance) return;
  int32_t count = 0;
  gvFillFunctionList(instance->pool, list, 0, &count, nullptr);
}

std::wstring gvDialogColumnInsert(const std::wstring& item, int index, size_t maxChars) {
  // An entry such as "#3=b" does not begin with a letter, so it is inserted by its place instead:
  // index 2 gives " #3 ". The blanks around the text keep it apart from its neighbours in the
  // expression.
  if (!item.empty() && iswalpha(item[0])) return L" " + (maxChars ? item.substr(0, maxChars) : item) + L" ";
  return L" #" + std::to_wstring(index + 1) + L" ";
}

std::wstring gvDialogListText(HWND list, int index) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return std::wstring();
  // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra character,
  // which the resize below cuts off again.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

std::wstring gvDialogItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  const int length = item ? GetWindowTextLengthW(item) : 0;
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  // The count actually copied sets the final size, because GetWindowTextLengthW may report more
  // than the text holds. A missing control gives an empty string.
  text.resize(item ? static_cast<size_t>(GetWindowTextW(item, text.data(), length + 1)) : 0);
  return text;
}

std::wstring gvDialogCurrentFilter(GVInstance* instance) {
  if (!instance || !instance->report) return std::wstring();
  wchar_t* answer = gvReportDescribe(instance->report, L"gridvale.table.filter");
  std::wstring text = answer ? answer : L"";
  // The answer belongs to the instance's pool and is released once its text has been copied.
  if (answer) KcPoolFree(instance->pool, answer);
  // Answers of just "?" or "!" count as no filter, so they never reach the edit as if they were
  // filter text.
  return text == L"?" || text == L"!" ? std::wstring() : text;
}

int gvDialogTakeChoice(HWND dialog, int id, std::wstring* text) {
  HWND list = GetDlgItem(dialog, id);
  const int index = list ? static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)) : -1;
  if (index < 0) return -1;
  *text = gvDialogListText(list, index);
  // The text has to be read before this, since the index comes from the selection being cleared.
  // When nothing is chosen, the function has already returned and the caller's text is untouched.
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return index;
}

void gvDialogInsert(HWND edit, const std::wstring& text, bool hash) {
  DWORD start = 0;
  // The start is taken before the replacement, because afterwards the caret stands behind the
  // inserted text. The placeholder positions below are offsets from it.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  const size_t sharp = hash ? text.find(L'#') : std::wstring::npos;
  if (sharp != std::wstring::npos) {
    // With " #3 " inserted at 10, the "#" is at offset 1 and the next blank at 3, so 11 to 13 is
    // selected, which is "#3".
    size_t end = text.find_first_of(L" ,", sharp + 1);
    if (end == std::wstring::npos) end = text.size();
    SendMessageW(edit, EM_SETSEL, start + sharp, start + end);
  } else if (const size_t open = text.find(L'('); open != std::wstring::npos) {
    // With "abs(x)" inserted at 10, the parentheses are at offsets 3 and 5, so 14 to 15 is
    // selected, which is "x". For "today()" nothing stands between them and the caret stays behind
    // the text.
    const size_t close = text.find(L')', open);
    if (close != std::wstring::npos && close > open + 1) SendMessageW(edit, EM_SETSEL, start + open + 1, start + close);
  }
  SetFocus(edit);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}
