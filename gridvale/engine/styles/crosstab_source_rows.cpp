/*
 * Lets a crosstab report get back to the source its rows were computed from, by keeping that
 * source as report syntax plus a stream file of its rows. The syntax comes either from a live
 * source report or, for a table marked as holding computed rows, from the table's own SELECT and
 * the crosstab's lists. Both ways fill the same cache only while its syntax is empty, and renewing
 * the rows or rebuilding the source needs that syntax first. Rebuilding compiles the syntax into a
 * new instance and, on request, reads the rows back. A second compiled copy, held by the report,
 * serves only for reading definition lists.
 */
#include "styles/crosstab_source_rows.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/loader_requests.h"
#include "core/table_args.h"
#include "expr/expr_node.h"
#include "expr/syntax_context.h"
#include "kxcommon/kc_pool.h"
#include "model/describe.h"
#include "model/generate/syntax_generator.h"
#include "model/gridvale.h"
#include "rowdata/retrieve_db.h"
#include "rowstore/table_data.h"
#include "styles/crosstab_names.h"
#include "styles/crosstab_source.h"
#include "styles/report_styles.h"

namespace {

// The style test is what makes the downcast valid, so callers take null as "not a crosstab".
GVCrosstabGV* crosstabReport(const GVInstance* instance) {
  return instance && instance->report && instance->presentationStyle == GV_PRESENTATION_CROSSTAB
             ? static_cast<GVCrosstabGV*>(instance->report)
             : nullptr;
}

const wchar_t* listText(const GVExprNode* node) {
  return node && node->code == GV_EXPR_LIST ? reinterpret_cast<const GVExprList*>(node)->text : nullptr;
}

// True when `name` is a name the crosstab makes from `stem`: the stem itself or the stem,
// "_" and a number, letters compared without regard to case.
bool madeFrom(const wchar_t* name, const std::wstring& stem) {
  // For the stem "qty", the names "QTY" and "qty_12" pass, while "qty_", "qty_1a" and "qty2" fail.
  if (!name || stem.empty() || _wcsnicmp(name, stem.c_str(), stem.size()) != 0) return false;
  const wchar_t* rest = name + stem.size();
  if (!*rest) return true;
  if (*rest++ != L'_' || !*rest) return false;
  for (; *rest; ++rest)
    if (!std::iswdigit(*rest)) return false;
  return true;
}

// True when the table has the columns of a crosstab computed by the definition: one row
// column for each row expression, named from it, then whole groups of data columns, one
// for each value, each named from its value's stem.
bool computedShape(const GVTableData* table, const std::vector<std::wstring>& rows,
                   const std::vector<std::wstring>& values) {
  const int rowColumns = static_cast<int>(rows.size());
  const int valueCount = static_cast<int>(values.size());
  // With 1 row expression and 2 values, 7 columns leave 6 data columns, or 3 whole groups; 8
  // columns leave 7, and 7 % 2 = 1 rejects the table.
  const int dataColumns = table->ColumnCount() - rowColumns;
  if (rowColumns < 1 || valueCount < 1 || dataColumns < 1 || dataColumns % valueCount != 0) return false;
  for (int c = 1; c <= rowColumns; ++c)
    if (!madeFrom(table->columns[c].name, gvCrosstabRowColumnName(rows[static_cast<size_t>(c - 1)]))) return false;
  // Table columns count from 1 and the lists from 0. With 1 row column and 2 values, d = 3 tests
  // column 5 against value 3 % 2 = 1, the second one.
  for (int d = 0; d < dataColumns; ++d)
    if (!madeFrom(table->columns[rowColumns + 1 + d].name,
                  gvCrosstabValueStem(values[static_cast<size_t>(d % valueCount)])))
      return false;
  return true;
}

}  // namespace

// Rebuilds the statement with its bind names: each \x0001 mark takes the next name in list order,
// and a mark with no name to take is copied as it stands. A table that is neither a SELECT nor a
// procedure source gives an empty text. The instance must not be null.
std::wstring gvCrosstabSourceSelect(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  if (!data || (data->sourceKind != GV_SOURCE_SELECT && data->sourceKind != GV_SOURCE_PROCEDURE) || !data->sqlText)
    return L"";
  const GVBindVariableList* binds = data->bindVariables;
  std::wstring text;
  uint16_t next = 0;
  for (const wchar_t* p = data->sqlText; *p; ++p) {
    if (*p == L'\x0001' && binds && next < binds->count && binds->entries[next].name)
      text += binds->entries[next++].name;
    else text += *p;
  }
  return text;
}

// Lays out the argument list in a byte vector that owns the memory, so a pointer to the list is
// good only while the vector lives. No arguments give an empty vector, which the caller passes on
// as null.
std::vector<uint8_t> gvCrosstabSourceArguments(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  const GVRetrieveArgList* args = data ? data->retrieveArgs : nullptr;
  std::vector<uint8_t> bytes;
  if (!args || args->count == 0) return bytes;
  bytes.assign(GV_SQLARG_LIST_SIZE(args->count), 0);
  auto* list = reinterpret_cast<GV_SqlArgumentList*>(bytes.data());
  list->count = args->count;
  for (uint16_t i = 0; i < args->count; ++i) {
    const GVRetrieveArg& arg = args->entries[i];
    GV_SqlArgument& entry = list->entries[i];
    // wcsncpy adds no terminator when it cuts a name at 127 characters; the zero fill of the
    // buffer supplies it.
    if (arg.name) wcsncpy(entry.name, arg.name, 127);
    uint8_t single = GV_SQLARG_STRING;
    switch (arg.type) {
      case GV_ARG_NUMBER:
        single = GV_SQLARG_NUMBER;
        break;
      case GV_ARG_DATETIME:
        single = GV_SQLARG_DATETIME;
        break;
      case GV_ARG_DATE:
        single = GV_SQLARG_DATE;
        break;
      case GV_ARG_TIME:
        single = GV_SQLARG_TIME;
        break;
      case GV_ARG_DECIMAL:
        single = GV_SQLARG_DECIMAL;
        break;
      default:
        break;
    }
    // Relies on each list type's code being one above its single type's code. Types without a case
    // go as strings.
    entry.type = static_cast<uint8_t>(single + (arg.listFlag ? 1 : 0));
  }
  return bytes;
}

bool gvCrosstabDescribeSource(GVInstance* instance) {
  GVCrosstabGV* report = crosstabReport(instance);
  auto* crosstab = report ? reinterpret_cast<GVCrosstabGobRecord*>(report->FindCrosstabObject()) : nullptr;
  // Syntax already kept is never overwritten here, and the table must carry the computed-rows
  // mark.
  if (!crosstab || !report->Source().syntax.empty() || !gvCrosstabHoldsComputedRows(instance)) return false;
  const wchar_t* lists[] = {listText(crosstab->columns), listText(crosstab->rows), listText(crosstab->values)};
  const std::wstring select = gvCrosstabSourceSelect(instance);
  if (select.empty() || !lists[0] || !lists[1] || !lists[2]) return false;
  const std::vector<uint8_t> arguments = gvCrosstabSourceArguments(instance);
  GVDbStatement statement{};
  if (!gvDbTransactionInit(instance, &statement)) return false;
  std::wstring syntax;
  if (KCPOOL pool = KcPoolCreate(0)) {
    GVSyntaxError error{};
    wchar_t* text =
        gvSyntaxFromSQL(pool, 0, statement.transaction, select.c_str(),
                        arguments.empty() ? nullptr : reinterpret_cast<const GV_SqlArgumentList*>(arguments.data()),
                        L" style(type=grid) ", &error);
    // The text is copied out before the pool it was made in is destroyed.
    if (text) syntax = text;
    KcPoolDestroy(pool);
  }
  // The host's transaction stays the host's; one made from the settings goes.
  if (statement.transaction != instance->rowData->hostTransaction) gvDbStatementClose(&statement);
  // Tested only after the pool and the statement are released, so a failed generation leaves
  // neither behind.
  if (syntax.empty()) return false;
  // The lists go inside quoted attributes, so each is escaped first; a raw quote would end its
  // attribute early.
  syntax += L"\r\ncrosstab(band=foreground crosstabonly=yes columns=\"" + gvCrosstabEscape(lists[0]) + L"\" rows=\"" +
            gvCrosstabEscape(lists[1]) + L"\" values=\"" + gvCrosstabEscape(lists[2]) + L"\"";
  if (crosstab->sourceNames) syntax += L" sourcenames=\"" + gvCrosstabEscape(crosstab->sourceNames) + L"\"";
  syntax += L")\r\n";
  // Kept only when it makes a report.
  wchar_t error[512] = {};
  GVInstance* made = gvCompile(syntax.c_str(), error, nullptr, nullptr);
  if (!made) return false;
  gvDestroyInstance(made);
  report->Source().syntax = std::move(syntax);
  return true;
}

const wchar_t* gvCrosstabSourceStreamName(const GVInstance*) { return L"data"; }

// Marks a table whose columns look computed, going by names and counts alone, since the rows are
// not read. Returns true only when this call sets the mark; a table already marked gives false.
bool gvCrosstabNoteComputedRows(GVInstance* instance) {
  GVCrosstabGV* report = crosstabReport(instance);
  GVTableData* table = report ? instance->rowData : nullptr;
  auto* crosstab = table ? reinterpret_cast<GVCrosstabGobRecord*>(report->FindCrosstabObject()) : nullptr;
  if (!crosstab || table->crosstabData) return false;
  std::vector<std::wstring> columns, rows, values;
  if (!gvCrosstabListTexts(crosstab->columns, &columns) || !gvCrosstabListTexts(crosstab->rows, &rows) ||
      !gvCrosstabListTexts(crosstab->values, &values) || !computedShape(table, rows, values))
    return false;
  // A definition that reads over the report's own columns computes from them. The names
  // of column objects are left out: they name their columns too, and the objects of a
  // generated crosstab bear the names of the source columns its definition reads.
  KCHASH objects = instance->nameTable;
  // Taken away only for the compile test and put back before any return, since the instance needs
  // it afterwards.
  instance->nameTable = nullptr;
  const bool own = gvCrosstabListsCompile(instance, listText(crosstab->columns), listText(crosstab->rows),
                                          listText(crosstab->values));
  instance->nameTable = objects;
  gvExprContextInit(instance);
  if (own) return false;
  // The mark is the pointer itself, so an empty list is enough. It is allocated through the
  // instance.
  auto* list = static_cast<GVTextList*>(gvInstanceAlloc(instance, sizeof(GVTextList)));
  if (!list) return false;
  list->count = 0;
  list->texts[0] = nullptr;
  table->crosstabData = list;
  return true;
}

bool gvCrosstabHoldsComputedRows(const GVInstance* instance) {
  return instance && instance->rowData && instance->rowData->crosstabData;
}

bool gvCrosstabKeepSource(GVInstance* source, GVInstance* made) {
  GVCrosstabGV* report = crosstabReport(made);
  if (!source || !source->report || !report || !report->Source().syntax.empty()) return false;
  wchar_t* syntax = gvGridvaleDescribe(source->report, L"gridvale.syntax");
  if (!syntax) return false;
  report->Source().syntax = syntax;
  // The description was allocated in the source's pool, so it is freed there once the cache has
  // its own copy.
  KcPoolFree(source->pool, syntax);
  wchar_t path[MAX_PATH + 1] = {};
  // A failure here still returns true: the source can then be rebuilt without rows, but a request
  // with rows gets null.
  if (gvLoaderRequests().keepCrosstabSource(source, gvCrosstabSourceStreamName(source), path) == 0)
    report->Source().streamFile = path;
  return true;
}

bool gvCrosstabRenewSource(GVInstance* source, GVInstance* made) {
  GVCrosstabGV* report = crosstabReport(made);
  if (!source || !report || report->Source().syntax.empty()) return false;
  GVCrosstabGV::SourceCache& cache = report->Source();
  if (!cache.streamFile.empty()) gvLoaderRequests().dropCrosstabSource(cache.streamFile.c_str());
  // Cleared before the new file is written, so a failed write leaves no name of a dropped file.
  // The syntax stays either way.
  cache.streamFile.clear();
  wchar_t path[MAX_PATH + 1] = {};
  if (gvLoaderRequests().keepCrosstabSource(source, gvCrosstabSourceStreamName(source), path) != 0) return false;
  cache.streamFile = path;
  return true;
}

// The caller owns the returned instance and must destroy it. Having no syntax, or no stream file
// when rows are wanted, returns null without any status text.
GVInstance* gvCrosstabSourceReport(GVInstance* instance, bool withRows) {
  GVCrosstabGV* report = crosstabReport(instance);
  if (!report || report->Source().syntax.empty() || (withRows && report->Source().streamFile.empty())) return nullptr;
  if (withRows) gvCrosstabShowStatus(instance, 172);
  wchar_t error[512] = {};
  GVInstance* source = gvCompile(report->Source().syntax.c_str(), error, nullptr, nullptr);
  // The rows are read only into an instance that has a report; a nonzero result discards the whole
  // instance.
  if (source && (!source->report ||
                 (withRows && gvLoaderRequests().readCrosstabSource(source, report->Source().streamFile.c_str(),
                                                                    gvCrosstabSourceStreamName(source)) != 0))) {
    gvDestroyInstance(source);
    source = nullptr;
  }
  if (!source && withRows) gvCrosstabShowStatus(instance, 173);
  return source;
}

GVInstance* gvCrosstabReadSource(GVInstance* instance) { return gvCrosstabSourceReport(instance, true); }

// The returned table belongs to the cached instance, so callers must not free it. It lasts until a
// call finds the source syntax changed and destroys that instance.
GVTableData* GVCrosstabGV::CrosstabSourceTable() {
  GVInstance* in = Instance();
  if (!gvCrosstabHoldsComputedRows(in) || source_.syntax.empty()) return nullptr;
  if (definer_ && definerSyntax_ == source_.syntax) return definer_->rowData;
  if (definer_) gvDestroyInstance(definer_);
  // Reset before compiling, so a failure below leaves no pointer to the destroyed instance.
  definer_ = nullptr;
  definerSyntax_.clear();
  wchar_t error[512] = {};
  GVInstance* made = gvCompile(source_.syntax.c_str(), error, nullptr, nullptr);
  if (!made) return nullptr;
  gvInitDataSide(made);
  auto* crosstab = made->report ? reinterpret_cast<GVCrosstabGobRecord*>(made->report->FindCrosstabObject()) : nullptr;
  GVTableData* table = made->rowData;
  if (!crosstab || !table) {
    gvDestroyInstance(made);
    return nullptr;
  }
  // The columns take the source names for good: the report serves only to read lists.
  std::vector<std::wstring> names;
  if (crosstab->sourceNames && gvCrosstabSourceNames(crosstab->sourceNames, &names)) {
    // Pairs names and columns up to the shorter count: 5 names over 3 columns rename 3, and 2
    // names over 3 columns leave the third as it was.
    const int count = std::min(static_cast<int>(names.size()), static_cast<int>(table->ColumnCount()));
    for (int c = 1; c <= count; ++c) {
      std::wstring name = names[static_cast<size_t>(c - 1)];
      if (!name.empty()) CharLowerBuffW(&name[0], static_cast<DWORD>(name.size()));
      // The copy comes from the new instance's pool because the local string ends with this pass.
      // If the copy fails, the column keeps its name.
      if (wchar_t* copy = KcPoolStrDup(made->pool, name.c_str(), made->subPool)) table->columns[c].name = copy;
    }
  }
  // Cached only once complete, so after a failure the next call tries again.
  definer_ = made;
  definerSyntax_ = source_.syntax;
  return table;
}
