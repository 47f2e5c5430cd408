// Crosstab parse requests: the engine reads the definition's texts into terms (its
// crosstab lists); each term is matched against the leading table columns of the data
// definition, which tells the column a row or column key names from an expression.
#include "layout/crosstab_parse.h"

#include <cwchar>
#include <cwctype>
#include <new>

#include "layout/control_kinds.h"
#include "layout/data_definition.h"
#include "layout/report_loader.h"

namespace {

// The engine list of each part: columns, rows, values.
const int kEngineList[] = {GVE_CROSSTAB_COLUMNS, GVE_CROSSTAB_ROWS, GVE_CROSSTAB_VALUES};

wchar_t* Dup(KCPOOL pool, KCSUBPOOL sub, const wchar_t* text) { return text ? KcPoolStrDup(pool, text, sub) : nullptr; }

// Case is ignored and the first match wins. A column whose name is null can't match, nor can a
// null text.
const GvCrosstabColumn* Named(const GvCrosstabParseRequest* request, const wchar_t* text) {
  for (int i = 0; text && i < request->columnCount; ++i) {
    const GvCrosstabColumn& column = request->columns[i];
    if (column.name && _wcsicmp(column.name, text) == 0) return &column;
  }
  return nullptr;
}

}  // namespace

// Frees the texts of the first count terms and then the block that holds them all, so count must
// never run ahead of the texts stored. Null is accepted.
void pgvFreeCrosstabParsed(KCPOOL pool, GvCrosstabParsed* parsed) {
  if (!parsed) return;
  for (int i = 0; i < parsed->count; ++i)
    if (parsed->terms[i].text) KcPoolFree(pool, parsed->terms[i].text);
  KcPoolFree(pool, parsed);
}

// The request's text only decides whether there is anything to parse: an empty one gives null. The
// terms themselves come from the engine's lists, already split.
GvCrosstabParsed* pgvParseCrosstabText(const GvCrosstabParseRequest* request) {
  if (!request || !request->pool || !request->lists || !request->text || !request->text[0]) return nullptr;
  // The part indexes kEngineList below, so it is checked first.
  if (request->part < GV_CROSSTAB_PART_COLUMNS || request->part > GV_CROSSTAB_PART_VALUES) return nullptr;
  const int list = kEngineList[request->part];
  const int count = request->lists->counts[list];
  wchar_t* const* texts = request->lists->lists[list];
  if (!texts || count <= 0 || count > 0x7FFF) return nullptr;
  // The struct has room for one term; three terms add two more. The limit above keeps the count
  // within its 16-bit field.
  const size_t bytes = sizeof(GvCrosstabParsed) + sizeof(GvCrosstabTerm) * static_cast<size_t>(count - 1);
  auto* parsed = static_cast<GvCrosstabParsed*>(KcPoolAlloc(request->pool, bytes, request->subPool));
  if (!parsed) return nullptr;
  memset(parsed, 0, bytes);
  for (int i = 0; i < count; ++i) {
    GvCrosstabTerm& term = parsed->terms[i];
    // A missing engine text becomes an empty one, so a null here can only mean that the copy
    // failed.
    term.text = Dup(request->pool, request->subPool, texts[i] ? texts[i] : L"");
    if (!term.text) {
      pgvFreeCrosstabParsed(request->pool, parsed);
      return nullptr;
    }
    // Raised only once the term has its text, so that the cleanup above frees the right ones: a
    // failure at i = 2 finds count 2 and frees terms 0 and 1.
    parsed->count = static_cast<int16_t>(i + 1);
    // Values are always expressions; a row or column key may name a table column.
    if (const GvCrosstabColumn* column =
            request->part != GV_CROSSTAB_PART_VALUES ? Named(request, texts[i]) : nullptr) {
      // A term without a match keeps column 0 from the memset; pgvParseCrosstabDefinition numbers
      // columns from 1, so 0 stands for none.
      term.column = column->number;
      term.type = column->type;
    }
  }
  return parsed;
}

// Gives the number of parts that yielded terms, 0 to 3. The record may have been parsed before:
// its old parts are replaced, its source list is kept.
int pgvParseCrosstabDefinition(GvPainterContext* context, GveObject* report, GvControlRecord* record) {
  if (!context || !report || !record || record->kind != GV_KIND_CROSSTAB) return 0;
  GveCrosstabNames lists{};
  // From here on the lists are held until the release at the end, so a return added in between has
  // to release them too, and delete the columns.
  if (GveGetCrosstabNames(report, &lists) <= 0) return 0;
  // The leading table columns: those before the first computed one.
  const GvDataDefinition* data = context->layout ? context->layout->data : nullptr;
  const int available = data && data->columns ? data->columnCount : 0;
  // At least one entry is asked for, so null means just that memory ran out; both loops over the
  // columns are then skipped and the record keeps its earlier parts.
  auto* columns = new (std::nothrow) GvCrosstabColumn[available > 0 ? available : 1];
  int16_t leading = 0;
  for (int i = 0; columns && i < available; ++i) {
    const GvColumnEntry& entry = data->columns[i];
    // Columns id, dept, total (computed) and city leave two to match: city comes after the
    // computed one and is left out.
    if (entry.compute && entry.compute[0]) break;
    const bool letter = entry.name && iswalpha(entry.name[0]);
    // A name that doesn't start with a letter is entered as null: it can't be matched, but the
    // column keeps its place and number.
    columns[leading++] = GvCrosstabColumn{entry.type, letter ? entry.name : nullptr, static_cast<int16_t>(i + 1)};
  }
  // The request borrows the columns and the lists, both local to this call. Part and text are
  // filled in for each pass below.
  GvCrosstabParseRequest request{context->pool,
                                 context->subPool,
                                 context->ide ? context->ide->session : nullptr,
                                 context->names,
                                 data ? data->arguments : nullptr,
                                 columns,
                                 leading,
                                 0,
                                 nullptr,
                                 &lists};
  static const wchar_t* const kTexts[] = {L"columns", L"rows", L"values"};
  int parsedTexts = 0;
  for (int part = GV_CROSSTAB_PART_COLUMNS; columns && part <= GV_CROSSTAB_PART_VALUES; ++part) {
    // Freed before the new parse, so a part whose text is now empty ends up null instead of
    // keeping old terms.
    pgvFreeCrosstabParsed(context->pool, record->crosstabParsed[part]);
    request.part = part;
    request.text = pgvKindField(record, kTexts[part]);
    record->crosstabParsed[part] = pgvParseCrosstabText(&request);
    if (record->crosstabParsed[part]) ++parsedTexts;
  }
  delete[] columns;
  // The source names the definition is read over.
  const int sources = lists.counts[GVE_CROSSTAB_SOURCES];
  // A list already there, such as the one pgvRebuildCrosstab makes from the data definition, wins
  // over the engine's names.
  if (!record->crosstabSources && sources > 0 && sources <= 0x7FFF) {
    const size_t bytes = sizeof(GvTextList) + sizeof(wchar_t*) * static_cast<size_t>(sources - 1);
    if (auto* list = static_cast<GvTextList*>(KcPoolAlloc(context->pool, bytes, context->subPool))) {
      memset(list, 0, bytes);
      for (int i = 0; i < sources; ++i) {
        list->texts[i] = Dup(context->pool, context->subPool, lists.lists[GVE_CROSSTAB_SOURCES][i]);
        // A null name or a failed copy ends the list here, with count covering the names before
        // it.
        if (!list->texts[i]) break;
        list->count = static_cast<int16_t>(i + 1);
      }
      record->crosstabSources = list;
    }
  }
  // Safe to release only now: the terms and source names above are pool copies, made while the
  // engine's texts were still held.
  GveReleaseCrosstabNames(report, &lists);
  return parsedTexts;
}
