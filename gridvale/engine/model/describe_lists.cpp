// The describe answers built from the whole report: the attribute list, the object
// and band lists, the rows as display text and as syntax.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <iterator>
#include <string>

#include "core/instance.h"
#include "expr/expr_context.h"
#include "expr/item_text.h"
#include "model/settings/settings.h"
#include "gobs/gob_keywords.h"
#include "gobs/gob_objects.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_numtext.h"
#include "model/bands.h"
#include "model/describe_internal.h"
#include "model/gridvale.h"
#include "model/gridvale_keywords_internal.h"
#include "model/syntax_internal.h"
#include "model/syntax_sections.h"
#include "rowdata/table_syntax.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// --- attributes -----------------------------------------------------------------------------

void bandNames(GVDescribeContext* context, int bandKeywordCount, const wchar_t* prefix) {
  // Both tables are appended under the same prefix, so a background attribute is listed as if it
  // were the band's own. bandKeywordCount shortens the band table only; the background table is
  // listed whole for whichever band is named.
  gvDescribeAttributeNames(context, gvBandKeywords, bandKeywordCount, 0, prefix);
  gvDescribeAttributeNames(context, gvBackgroundKeywords.entries, gvBackgroundKeywords.count, 0, prefix);
}

// --- objects ---------------------------------------------------------------------------------

class NameList {
 public:
  // A TAB follows each name as it is added, so a caller never needs to know whether a name is the
  // first or the last.
  void Add(const wchar_t* name) {
    text_ += name;
    text_ += L'\t';
  }
  // The names TAB-separated, without the last TAB.
  std::wstring Text() const { return text_.empty() ? text_ : text_.substr(0, text_.size() - 1); }

 private:
  std::wstring text_;
};

// Gives a column without a name a generated one, known to expressions from now on.
const wchar_t* nameColumn(GVDescribeContext* context, int column) {
  GVInstance* instance = context->instance;
  GVColumnEntry& entry = instance->rowData->columns[column];
  // A name once given is found here on the next describe, so the same column keeps answering the
  // same name.
  if (entry.name && entry.name[0]) return entry.name;
  // There is no gob record to pass for a column, so the new name is stored by this function, in
  // the table's entry and in the expression context.
  wchar_t* name = gvDescribeMakeObjectName(context, nullptr);
  if (!name) return nullptr;
  // An empty but non-null name still occupies a pool block, which would be lost once the pointer
  // is replaced. It is freed only after a new name exists, so a failure above leaves the entry as
  // it was.
  if (entry.name) KcPoolFree(instance->pool, entry.name);
  entry.name = name;
  GVExprContext* expr = instance->exprContext;
  // columnBound is exclusive: with a bound of 4, columns 1 to 3 have an entry here and column 4 is
  // passed over.
  if (expr && column < expr->columnBound) {
    // The expression column shares the pointer with the table's entry, not a copy, so code that
    // frees or replaces one must update the other.
    expr->columns[column].name = name;
    if (expr->columnNames) KcHashInsert(expr->columnNames, &expr->columns[column]);
  }
  return name;
}

// Gives an unnamed gob a generated name, registered with the report so that it stays.
const wchar_t* nameGob(GVDescribeContext* context, GVGob* gob) {
  GVGobRecord* record = gob->Record();
  if (record->name && record->name[0]) return record->name;
  return gvDescribeMakeObjectName(context, record);
}

// Adds the names of a band's gobs in list order, naming the unnamed ones on the way. A null band
// adds nothing, so callers pass optional bands without testing them.
void bandObjects(GVDescribeContext* context, GVBand* band, NameList& names, bool skipPlaced, bool skipCrosstab) {
  if (!band) return;
  for (GVGob* gob = band->FirstGob(); gob; gob = gob->next) {
    const GVGobRecord* record = gob->Record();
    // nameGob reads the record without a test of its own, so a gob without one has to be dropped
    // here.
    if (!record) continue;
    if (skipPlaced && (record->flags & GV_GOB_FLAG_LABEL_PLACED)) continue;
    if (skipCrosstab && record->kind == GV_GOB_CROSSTAB) continue;
    // A gob for which no name could be made is left out, so the list holds no blank entry.
    if (const wchar_t* name = nameGob(context, gob)) names.Add(name);
  }
}

// --- rows ---------------------------------------------------------------------------------

bool isShownColumn(const GVColumnEntry& column) {
  // Both row listings use this test, which keeps their columns alike. A removed column keeps its
  // index, so the callers' loops still pass over it.
  return column.type != GV_COL_BLOB && !(column.flags & GV_COLF_REMOVED);
}

// Fetches a cell for reading, whatever the table's storage, and lets it go after.
class Cell {
 public:
  // The storage kind is kept from construction, so that the release in the destructor names the
  // same kind as the fetch did.
  Cell(GVInstance* instance, const GVTableData* data, void** row, int column)
      : instance_(instance), column_(column), storage_(data->storageKind) {
    // Slot c of a row belongs to column c, without an offset. A missing row reads as a null value
    // and nothing is fetched.
    value_ = row ? gvFetchItemValue(instance, column, storage_, row[column]) : nullptr;
  }
  ~Cell() {
    if (value_) gvReleaseItemValue(instance_, column_, storage_, value_);
  }
  // A copy would release the same value a second time.
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;
  const void* Value() const { return value_; }

 private:
  GVInstance* instance_;
  int column_;
  uint16_t storage_;
  void* value_;
};

// A number of a column as plain syntax text ("." as the decimal point, no grouping).
std::wstring plainNumber(int type, const void* value) {
  wchar_t text[400] = {};
  switch (type) {
    case GV_COL_NUMBER:
      KcFormatNumber(text, 400, nullptr, *static_cast<const double*>(value), 0);
      break;
    case GV_COL_DECIMAL:
      KcFormatDec(text, 400, nullptr, static_cast<const KcDecimal*>(value), 0);
      break;
    case GV_COL_REAL:
      KcFormatReal(text, 400, nullptr, static_cast<const float*>(value), 0);
      break;
    case GV_COL_LONG:
      // The cell is read as exactly 32 bits and then cast, because %ld takes a long.
      wsprintfW(text, L"%ld", static_cast<long>(*static_cast<const int32_t*>(value)));
      break;
    case GV_COL_ULONG:
      wsprintfW(text, L"%lu", static_cast<unsigned long>(*static_cast<const uint32_t*>(value)));
      break;
    default:
      break;
  }
  wchar_t plain[400] = {};
  // When the conversion to plain form is refused, the formatted text is answered unchanged instead
  // of nothing. A type not listed above leaves that text empty.
  if (KcNumberTextToPlain(plain, text, 400) != KC_NUMTEXT_OK) return text;
  return plain;
}

// Years are stored from 1900 and months from 0: year 124, month 0, day 5 at 9:07:03 with 250
// microseconds gives "2024-01-05 09:07:03:000250".
std::wstring syntaxDateTime(int type, const KcDateTime& value) {
  wchar_t text[64] = {};
  const int year = value.year + 1900, month = value.month + 1;
  switch (type) {
    case GV_COL_DATETIME:
      wsprintfW(text, L"%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d:%6.6ld", year, month, value.day, value.hour, value.minute,
                value.second, static_cast<long>(value.microseconds));
      break;
    case GV_COL_DATE:
      wsprintfW(text, L"%4.4d-%2.2d-%2.2d", year, month, value.day);
      break;
    default:
      // This branch serves GV_COL_TIME: the caller passes date-time, date and time columns only,
      // and the first two have their own cases.
      wsprintfW(text, L"%2.2d:%2.2d:%2.2d:%6.6ld", value.hour, value.minute, value.second,
                static_cast<long>(value.microseconds));
      break;
  }
  return text;
}

}  // namespace

// The order of the calls is the order of the names in the answer: the report's own, without a
// prefix, then the bands, the table and the settings.
int gvDescribeAttributeList(GVDescribeContext* context) {
  gvDescribeAttributeNames(context, gvGridvaleKeywords, gvGridvaleKeywordCount, 1, nullptr);
  // The summary band has no rich text: its table stops before TEXT.
  bandNames(context, GV_BAND_KEYWORD_COUNT, L"detail.");
  bandNames(context, GV_BAND_KEYWORD_COUNT, L"footer.");
  bandNames(context, GV_BAND_KEYWORD_COUNT, L"header.");
  bandNames(context, GV_BANDKW_TEXT, L"summary.");
  gvDescribeAttributeNames(context, gvTableKeywords, static_cast<int>(std::size(gvTableKeywords)), 0, L"table.");
  gvDescribeSettingsAttributeNames(context);
  // The tree lists its own names once it exists.
  return 0;
}

// Lists the columns first and then the gobs band by band; a nonzero visualOnly leaves the columns
// out. Unnamed columns and gobs receive names on the way, so asking for the list can change the
// report.
int gvDescribeObjectList(GVGridvale* report, GVDescribeContext* context, int visualOnly) {
  GVInstance* instance = context->instance;
  if (!report || !instance) return 1;
  if (!instance->nameTable) report->RebuildNameTables();
  // nameColumn files generated names in the expression context, so the context is set up before
  // the columns are walked.
  gvExprContextInit(instance);
  NameList names;
  if (!visualOnly && instance->rowData) {
    GVTableData* data = instance->rowData;
    // Columns are numbered from 1, so the count itself is the last valid index.
    for (int c = 1; c <= data->ColumnCount(); ++c) {
      const GVColumnEntry& column = data->columns[c];
      if (column.flags & GV_COLF_REMOVED) continue;
      // A column sharing its name with an object is left to the band walks below. A column "price"
      // shown by a control "price" is therefore not added twice.
      if (column.name && column.name[0] && report->FindObjectByName(column.name)) continue;
      if (const wchar_t* name = nameColumn(context, c)) names.Add(name);
    }
  }
  // Label-placed gobs are skipped in the background, detail and foreground bands; the foreground
  // walk skips crosstab objects too.
  bandObjects(context, report->BackgroundBand(), names, true, false);
  for (GVHeaderBand* band = report->FirstHeaderBand(); band; band = band->next)
    bandObjects(context, band, names, false, false);
  bandObjects(context, report->DetailBand(), names, true, false);
  bandObjects(context, report->FooterBand(), names, false, false);
  bandObjects(context, report->SummaryBand(), names, false, false);
  for (GVGroup* group = report->FirstGroup(); group; group = group->next) {
    bandObjects(context, group->Header(), names, false, false);
    bandObjects(context, group->Trailer(), names, false, false);
  }
  bandObjects(context, report->ForegroundBand(), names, true, true);
  gvDescribeAppend(context, names.Text().c_str());
  return 0;
}

// Builds the band names from fixed words and counters; no band is asked for a name. Parts written
// before "detail" end with a TAB and parts after "footer" begin with one, so the list has no TAB
// at either end.
int gvDescribeBandList(GVGridvale* report, GVDescribeContext* context) {
  if (!report) return 1;
  std::wstring text;
  if (report->BackgroundBand()) text += L"background\t";
  const GVHeaderBand* first = report->FirstHeaderBand();
  // Numbers appear only from two header bands on: two give "header[1]" and "header[2]", while one
  // or none gives plain "header".
  if (first && first->next) {
    int number = 1;
    for (const GVHeaderBand* band = first; band; band = band->next, ++number)
      text += L"header[" + std::to_wstring(number) + L"]\t";
    text += L"detail\tsummary\tfooter";
  } else {
    text += L"header\tdetail\tsummary\tfooter";
  }
  const bool tree = report->IsTreeReport();
  int level = 1;
  for (const GVGroup* group = report->FirstGroup(); group; group = group->next, ++level) {
    const std::wstring n = std::to_wstring(level);
    // Group levels count from 1, the numbering that "header.N." paths use. The first group adds
    // "header.1" and "trailer.1", or "tree.level.1" and "trailer.1" in a tree report.
    text += (tree ? L"\ttree.level." : L"\theader.") + n + L"\ttrailer." + n;
  }
  if (report->ForegroundBand()) text += L"\tforeground";
  gvDescribeAppend(context, text.c_str());
  return 0;
}

// Writes the primary buffer as display text, with a TAB between columns and CR LF between rows but
// none after the last row.
int gvDescribeData(GVDescribeContext* context) {
  GVInstance* instance = context->instance;
  GVTableData* data = instance ? instance->rowData : nullptr;
  GVDataBuffer* primary = data ? data->primary : nullptr;
  if (!primary || primary->rowCount <= 0) return 0;  // no rows: no line at all
  // Every value comes from the buffer, none from an editor being typed in.
  const int16_t savedEdit = instance->currentEdit;
  instance->currentEdit = -1;
  const bool queryMode = (instance->stateFlags & GV_STATE_QUERY_MODE) != 0;
  std::wstring text;
  for (int32_t r = 0; r < primary->rowCount; ++r) {
    if (r > 0) text += L"\r\n";
    void** row = primary->RowAt(r);
    bool firstValue = true;
    for (int c = 1; c <= data->ColumnCount(); ++c) {
      const GVColumnEntry& column = data->columns[c];
      if (!isShownColumn(column)) continue;
      // The separator depends on the first shown column, not on column 1. With column 1 removed,
      // columns 2 and 3 give "v2", TAB, "v3" without a leading TAB.
      if (!firstValue) text += L'\t';
      firstValue = false;
      // Declared inside the loop, so the value is released at the end of each pass, including the
      // query mode pass that leaves through continue.
      Cell cell(instance, data, row, c);
      if (queryMode) {
        // In query mode a cell is read as text whatever the column's type. A null adds nothing,
        // but its TAB is already written, so later values keep their position.
        if (cell.Value()) text += static_cast<const wchar_t*>(cell.Value());
        continue;
      }
      const GVGobRecord* gob = column.boundControl;
      // The cast is valid only for a column gob, so the kind is checked first; a column bound to
      // another kind is formatted without a control.
      const auto* columnGob =
          gob && gob->kind == GV_GOB_COLUMN ? reinterpret_cast<const GVColumnGobRecord*>(gob) : nullptr;
      wchar_t* shown = gvFormatValue(instance, cell.Value(), column.type, columnGob);
      if (shown) {
        text += shown;
        KcPoolFree(instance->pool, shown);
      }
    }
  }
  // No return lies between the change of currentEdit and this restore. An exit added in between
  // has to restore it too, or the instance stays without its current edit.
  instance->currentEdit = savedEdit;
  return gvDescribeAppend(context, text.c_str()) ? 0 : 1;
}

// Writes the rows as one data(...) section with no mark between rows. Unlike the display text, it
// leaves out computed columns and still answers "data() " when there are no rows or no table.
int gvDescribeSyntaxData(GVDescribeContext* context) {
  GVInstance* instance = context->instance;
  GVTableData* data = instance ? instance->rowData : nullptr;
  std::wstring text = L"data(";
  GVDataBuffer* primary = data ? data->primary : nullptr;
  for (int32_t r = 0; primary && r < primary->rowCount; ++r) {
    void** row = primary->RowAt(r);
    for (int c = 1; c <= data->ColumnCount(); ++c) {
      const GVColumnEntry& column = data->columns[c];
      if (!isShownColumn(column) || column.IsComputed()) continue;
      Cell cell(instance, data, row, c);
      const void* value = cell.Value();
      if (!value) {
        // A null is the bare word and a blank, without the comma that closes other values. A long
        // 5, a null and the text a give: data( 5,null "a",) with a blank at the end.
        text += L"null ";
        continue;
      }
      switch (column.type) {
        case GV_COL_CHAR:
        case GV_COL_TIMESTAMP: {
          // The value stands between double quotes, so its text is escaped first. The escaped copy
          // comes from the context's pool and goes back there once appended.
          wchar_t* escaped = gvDescribeEscape(context, static_cast<const wchar_t*>(value));
          text += L'"';
          if (escaped) text += escaped;
          text += L'"';
          if (escaped) KcPoolFree(context->pool, escaped);
          break;
        }
        case GV_COL_NUMBER:
        case GV_COL_DECIMAL:
        case GV_COL_REAL:
        case GV_COL_LONG:
        case GV_COL_ULONG:
          text += L' ';
          text += plainNumber(column.type, value);
          break;
        case GV_COL_DATETIME:
        case GV_COL_DATE:
        case GV_COL_TIME:
          text += syntaxDateTime(column.type, *static_cast<const KcDateTime*>(value));
          break;
        // A type without a case adds only its comma, which still holds its place among the values.
        default:
          break;
      }
      text += L',';
    }
  }
  text += L") ";
  return gvDescribeAppend(context, text.c_str()) ? 0 : 1;
}
