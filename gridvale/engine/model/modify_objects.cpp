// The request forms that make and remove objects and columns, address a column by
// number, or apply one attribute to every named object.
#include <windows.h>

#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "expr/deps.h"
#include "expr/expr_context.h"
#include "gobs/gob_compile.h"
#include "gobs/graph_requests.h"
#include "gobs/gob_base.h"
#include "gobs/gob_modify.h"
#include "gobs/gob_nested.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxcommon/kc_hash.h"
#include "model/band_records.h"
#include "model/bands.h"
#include "model/gridvale.h"
#include "model/modify_internal.h"
#include "expr/section_readers.h"
#include "model/syntax_sections.h"
#include "model/tab_order.h"
#include "rowdata/table_modify.h"
#include "rowdata/table_object.h"
#include "rowstore/table_data.h"

namespace {

// Longest attribute after "#n." and column name after "destroy column".
constexpr size_t kMaxColumnWord = 389;

// The gob kind each create word makes; -1 for the table column, -2 for a word that
// makes nothing.
int createdKind(int16_t section) {
  switch (section) {
    case GV_SECTION_BITMAP:
      return GV_GOB_BITMAP;
    case GV_SECTION_BUTTON:
      return GV_GOB_BUTTON;
    case GV_SECTION_COLUMN:
      return GV_GOB_COLUMN;
    case GV_SECTION_COMPUTE:
      return GV_GOB_COMPUTE;
    case GV_SECTION_ELLIPSE:
    case GV_SECTION_OVAL:
      return GV_GOB_ELLIPSE;
    case GV_SECTION_GRAPH:
      return GV_GOB_GRAPH;
    case GV_SECTION_GROUPBOX:
      return GV_GOB_GROUPBOX;
    case GV_SECTION_INKPIC:
      return GV_GOB_INKPIC;
    case GV_SECTION_LINE:
      return GV_GOB_LINE;
    case GV_SECTION_RECTANGLE:
      return GV_GOB_RECTANGLE;
    case GV_SECTION_REPORT:
      return GV_GOB_REPORT;
    case GV_SECTION_ROUNDRECTANGLE:
      return GV_GOB_ROUNDRECTANGLE;
    case GV_SECTION_TABLEBLOB:
      return GV_GOB_TABLEBLOB;
    case GV_SECTION_TABLECOLUMN:
      return -1;
    case GV_SECTION_TEXT:
      return GV_GOB_TEXT;
    default:
      return -2;
  }
}

// 1 when the record is linked into one of the instance's bands.
bool isPlaced(GVInstance* instance, const GVGobRecord* record) {
  bool found = false;
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band->firstGob; gob && !found; gob = gob->next)
      if (gob == record) found = true;
  });
  return found;
}

// A column's bound object that was made but never placed (a column section that
// failed late) is no object of the column.
void dropUnplacedControls(GVInstance* instance) {
  GVTableData* data = instance->rowData;
  for (int c = 1; data && c <= data->ColumnCount(); ++c)
    if (data->columns[c].boundControl && !isPlaced(instance, data->columns[c].boundControl))
      data->columns[c].boundControl = nullptr;
}

// Takes a record a create placed in its band out again and frees it: the create did
// not complete.
void withdrawRecord(GVModifyContext* context, GVGobRecord* record) {
  GVInstance* instance = context->instance;
  if (record->name) {
    if (instance->nameTable && KcHashFind(instance->nameTable, record->name) == record)
      KcHashRemoveCurrent(instance->nameTable);
    if (instance->namedObjectCount > 0) --instance->namedObjectCount;
  }
  if (GVBandRecord* band = record->band) {
    if (band->firstGob == record) band->firstGob = record->next;
    if (band->lastGob == record) band->lastGob = record->previous;
  }
  if (record->previous) record->previous->next = record->next;
  if (record->next) record->next->previous = record->previous;
  if (record->kind == GV_GOB_COLUMN) {
    GVTableData* data = instance->rowData;
    const int column = reinterpret_cast<GVColumnGobRecord*>(record)->columnNumber;
    if (data && column >= 1 && column <= data->ColumnCount() && data->columns[column].boundControl == record)
      data->columns[column].boundControl = nullptr;
  }
  gvFreeGobValues(context, record);
  KcPoolFree(context->pool, record);
}

// "create tablecolumn(" ...: either the column's own "(" attributes ")" inside the
// create's brackets, or the attributes directly.
int createTableColumn(GVGridvale* report, GVModifyContext* context, KcLexToken* open) {
  GVInstance* instance = context->instance;
  GVTableData* data = instance->rowData;
  if (!data) {
    KcLexRelease(context->pool, open);
    return 1;
  }
  const bool bracketed = KcLexNextKind(context->scanner) == KC_LEX_OPEN;
  if (bracketed) KcLexRelease(context->pool, open);
  else if (!KcLexPushBack(context->scanner, open, 1)) {
    KcLexRelease(context->pool, open);
    return 1;
  }
  const int before = data->ColumnCount();
  int reused = 0;
  for (int c = 1; c <= before && !reused; ++c)
    if (data->columns[c].flags & GV_COLF_REMOVED) reused = c;
  if (gvTableAddColumn(gvModifyParser(context)) != 0) {
    gvModifyParser(context);
    return 1;
  }
  gvModifyParser(context);
  if (bracketed && !KcLexTakeToken(context->scanner, KC_LEX_CLOSE)) {
    // The request did not end: the column it made goes again.
    const int made = reused ? reused : instance->rowData->ColumnCount();
    gvDestroyColumnNumbered(instance, made);
    gvModifyParser(context);
    return 1;
  }
  (void)report;
  context->flags.gridRebuild = 1;
  return 0;
}

}  // namespace

// --- create ------------------------------------------------------------------------------------

int gvModifyCreate(GVGridvale* report, GVModifyContext* context) {
  if (!report || !context || !context->instance) return 1;
  GVInstance* instance = context->instance;
  KcLexToken* word = KcLexTakeValue(context->scanner, KC_LEX_WORD);
  if (!word) return 1;
  const int16_t section = gvLookupKeyword(word->text, gvSectionKeywords, GV_SECTION_COUNT);
  KcLexRelease(context->pool, word);
  if (section == GV_SECTION_HEADER || section == GV_SECTION_GROUP)
    return gvModifyCreateBand(report, context, section == GV_SECTION_GROUP);
  const int kind = section < 0 ? -2 : createdKind(section);
  if (kind == -2) return 1;
  KcLexToken* open = KcLexTakeValue(context->scanner, KC_LEX_OPEN);
  if (!open) return 1;
  if (kind == -1) return createTableColumn(report, context, open);
  KcLexRelease(context->pool, open);
  const bool crosstab = instance->presentationStyle == GV_PRESENTATION_CROSSTAB;
  if (crosstab && (kind == GV_GOB_COLUMN || kind == GV_GOB_INKPIC || kind == GV_GOB_REPORT || kind == GV_GOB_TABLEBLOB))
    return 1;

  // The section is read as the compiler reads it; texts that do not parse are
  // errors here, not placeholders for a later pass.
  GVCompileContext* parser = gvModifyParser(context);
  parser->placeholders = KcListCreate(context->pool, context->sub);
  parser->computeTypes = nullptr;
  parser->constants = nullptr;
  parser->fonts = nullptr;
  GVGobRecord* record = nullptr;
  const int read = parser->placeholders ? gvSyntaxParseGobSection(parser, static_cast<uint16_t>(kind), &record) : 1;
  const bool unresolved = parser->placeholders && KcListCount(parser->placeholders) > 0;
  if (parser->placeholders) KcListDestroyWithItems(parser->placeholders);
  parser->placeholders = nullptr;
  if (read != 0 || !record) {
    if (parser->computeTypes) KcListDestroyWithItems(parser->computeTypes);
    parser->computeTypes = nullptr;
    dropUnplacedControls(instance);
    return 1;
  }
  gvSyntaxSettleComputeTypes(parser);
  if (parser->computeTypes) KcListDestroyWithItems(parser->computeTypes);
  parser->computeTypes = nullptr;

  // A name that another object has would make the new object unreachable.
  bool taken = false;
  if (record->name) {
    GVGobRecord* holder = report->FindObjectByName(record->name);
    taken = holder && holder != record;
  }
  if (unresolved || taken || !KcLexTakeToken(context->scanner, KC_LEX_CLOSE)) {
    withdrawRecord(context, record);
    return 1;
  }

  GVBand* band = report->FindBand(record->band);
  if (!band) {
    report->CreateBandObjectFor(record->band);
    band = report->FindBand(record->band);
  }
  GVGob* gob = band ? band->CreateGob(record) : nullptr;
  if (!gob) {
    withdrawRecord(context, record);
    return 1;
  }
  report->RegisterGobName(gob);
  gvExprDependsAddGob(instance, record);
  if (kind == GV_GOB_COLUMN) {
    auto* column = reinterpret_cast<GVColumnGobRecord*>(record);
    column->editIndex = -1;
    gvIndexColumnGobs(instance);
    gvModifyTrackChangedGob(context, record);
  }
  if (kind == GV_GOB_COMPUTE) {
    const GVExprNode* expression = reinterpret_cast<GVComputeGobRecord*>(record)->expression;
    if (expression && gvExprHasAggregate(gvAttrValue(expression)->tree)) context->flags.aggregates = 1;
  }
  const int16_t sequence = gvGobTabSequence(record);
  if (sequence >= 1 && sequence < GV_TAB_SEQUENCE_NONE) report->OnTabSequenceChanged(record, sequence);
  gvModifyInvalidateGob(context, record);
  if (record->band == instance->backgroundBand || record->band == instance->foregroundBand) context->displaySize = 1;
  if (instance->presentationStyle == GV_PRESENTATION_LABEL) context->flags.labelHooks = 1;
  context->flags.gridRebuild = 1;
  return 0;
}

// --- destroy -------------------------------------------------------------------------------------

void gvModifyDestroyGob(GVGridvale* report, GVModifyContext* context, GVGob* gob) {
  if (!report || !gob) return;
  GVGobRecord* record = gob->Record();
  // An object whose editor was to be rebuilt is gone.
  if (context && context->changedObjects) {
    for (void* item = KcListFirst(context->changedObjects); item; item = KcListNext(context->changedObjects))
      if (item == record) {
        KcListRemoveCurrent(context->changedObjects);
        break;
      }
  }
  // A nested object's child and row entries go before its record does.
  if (record && record->kind == GV_GOB_REPORT && context) gvReportGobUnlink(context->instance, record);
  // A graph object's graph goes with it.
  if (record && record->kind == GV_GOB_GRAPH && context) gvGraphGobRequests().freeGraphs(context->instance, record);
  report->DestroyGob(context, gob);
}

int gvModifyDestroyColumn(GVGridvale* report, GVModifyContext* context) {
  GVInstance* instance = context->instance;
  const int next = KcLexNextKind(context->scanner);
  if (next != KC_LEX_WORD && next != KC_LEX_COLUMN) return 1;
  if (next == KC_LEX_WORD) {
    KcLexToken* word = KcLexTakeValue(context->scanner, KC_LEX_WORD);
    const bool overlong = word && wcslen(word->text) > kMaxColumnWord;
    if (overlong || !word) {
      if (word) KcLexRelease(context->pool, word);
      return 1;
    }
    if (!KcLexPushBack(context->scanner, word, 1)) {
      KcLexRelease(context->pool, word);
      return 1;
    }
  }
  const int result = gvDestroyColumnFrom(instance, context->scanner, context->pool);
  if (result != 0) return 1;
  (void)report;
  gvModifyRebuildExprContext(context);
  gvTableRebuildKeyColumns(instance);
  context->flags.gridRebuild = 1;
  return 0;
}

int gvModifyDestroy(GVGridvale* report, GVModifyContext* context) {
  if (!report || !context || !context->instance) return 1;
  GVInstance* instance = context->instance;
  KcLexToken* word = KcLexTakeValue(context->scanner, KC_LEX_WORD);
  if (!word) return 1;
  std::wstring name(word->text);
  KcLexRelease(context->pool, word);
  int result = 1;
  if (_wcsicmp(name.c_str(), L"column") == 0) {
    result = gvModifyDestroyColumn(report, context);
  } else if ((_wcsicmp(name.c_str(), L"header") == 0 && KcLexNextKind(context->scanner) == KC_LEX_PUNCT) ||
             (_wcsicmp(name.c_str(), L"group") == 0 && KcLexNextKind(context->scanner) == KC_LEX_INTEGER)) {
    result = gvModifyDestroyBand(report, context, name[0] == L'g' || name[0] == L'G');
  } else if (name.size() <= kMaxColumnWord) {
    CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
    GVGobRecord* record = report->FindObjectByName(name.c_str());
    GVGob* gob = record ? report->FindGob(record) : nullptr;
    if (gob) {
      gvModifyDestroyGob(report, context, gob);
      context->focusLost = 1;
      result = 0;
    }
  }
  if (result != 0) return 1;
  if (instance->report) instance->report->BuildSparseList();
  if (GVTableData* data = instance->rowData)
    if (data->tabColumnGobCount == 0) data->currentColumnGob = -1;
  return 0;
}

// --- a column by number --------------------------------------------------------------------------

int gvModifyColumnNumber(GVGridvale* report, GVModifyContext* context, int column) {
  if (!report || !context || !context->instance) return 1;
  if (!KcLexTakeToken(context->scanner, KC_LEX_COLUMN_PERIOD)) return 1;
  KcLexToken* word = KcLexTakeValue(context->scanner, KC_LEX_WORD);
  if (!word) return 1;
  std::wstring attribute(word->text);
  KcLexRelease(context->pool, word);
  if (attribute.size() > kMaxColumnWord || !gvModifyTakeEquals(context)) return 1;
  CharLowerBuffW(attribute.data(), static_cast<DWORD>(attribute.size()));
  GVInstance* instance = context->instance;
  GVTableData* data = instance->rowData;
  if (!data || column < 1 || column > data->ColumnCount()) return 1;
  GVGobRecord* record = data->columns[column].boundControl;
  if (record && record->kind != GV_GOB_COLUMN) record = nullptr;
  const int result = gvModifyColumn(context, record, attribute.c_str(), column);
  if (result == 0 && instance->presentationStyle == GV_PRESENTATION_LABEL) context->flags.labelHooks = 1;
  return result;
}

// --- every named object ----------------------------------------------------------------------------

namespace {

// The offset in `text` of the scanner's next token.
size_t offsetOfNext(const wchar_t* text, KCLEX scanner) {
  const size_t length = wcslen(text);
  const int line = KcLexLine(scanner);
  const int column = KcLexColumn(scanner);
  if (line < 1 || column < 1) return length;
  size_t offset = 0;
  for (int l = 1; l < line && offset < length; ++offset) {
    if (text[offset] == L'\r') {
      if (offset + 1 < length && text[offset + 1] == L'\n') ++offset;
      ++l;
    } else if (text[offset] == L'\n') {
      ++l;
    }
  }
  offset += static_cast<size_t>(column) - 1;
  return offset < length ? offset : length;
}

// Set while the requests of a "*." run: a "*." inside them would run the rest of
// the text for every object once more for each object, without bound.
thread_local bool runningForEveryObject = false;

int collectName(GVGridvale*, GVGob* gob, void* argument) {
  const wchar_t* name = gob ? gob->Name() : nullptr;
  if (name && name[0]) static_cast<std::vector<std::wstring>*>(argument)->push_back(name);
  return 0;
}

}  // namespace

int gvModifyAllObjects(GVGridvale* report, GVModifyContext* context) {
  if (!report || !context || runningForEveryObject) return 1;
  // "*" must be followed at once by a period and the rest of a path.
  const wchar_t* text = context->text;
  const size_t dot = offsetOfNext(text, context->scanner);
  if (!gvModifyTakePunctuation(context, L".")) return 1;
  const size_t length = wcslen(text);
  if (dot == 0 || dot >= length || text[dot] != L'.' || text[dot - 1] != L'*') return 1;
  std::wstring rest(text + dot + 1);
  if (rest.empty() || iswspace(rest[0])) return 1;
  // The names are taken first: the requests may change the objects.
  std::vector<std::wstring> names;
  report->FindGobIf(&names, collectName, 0);
  runningForEveryObject = true;
  for (const std::wstring& name : names) {
    const std::wstring request = name + L"." + rest;
    if (wchar_t* error = gvModify(report, request.c_str())) KcPoolFree(report->Instance()->pool, error);
  }
  runningForEveryObject = false;
  // The rest of the text has been used up.
  while (KcLexNextKind(context->scanner) != KC_LEX_END) {
    const int kind = KcLexNextKind(context->scanner);
    if (KcLexToken* token = KcLexTakeValue(context->scanner, kind)) KcLexRelease(context->pool, token);
    else break;
  }
  return -1;
}
