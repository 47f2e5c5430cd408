// The parse requests of a crosstab definition: each of its columns, rows and values texts
// is read by the engine into its terms, which are matched against the leading table
// columns of the data definition.
#pragma once

#include <cstdint>

#include "gvengine/gve_object.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "layout/control_record.h"

struct GvArgumentList;

// A leading table column as a parse request sees it: its type, its name when it begins
// with a letter (else null), its number from 1.
typedef struct GvCrosstabColumn {
  int16_t type;
  const wchar_t* name;
  int16_t number;
} GvCrosstabColumn;

// One term of a parsed text: the text (a pool copy) and the number of the leading table
// column it names, 0 for an expression.
typedef struct GvCrosstabTerm {
  wchar_t* text;
  int16_t column;
  int16_t type;
} GvCrosstabTerm;

typedef struct GvCrosstabParsed {
  int16_t count;
  GvCrosstabTerm terms[1];
} GvCrosstabParsed;

// Which text of the definition a request parses.
enum GvCrosstabPart { GV_CROSSTAB_PART_COLUMNS = 0, GV_CROSSTAB_PART_ROWS = 1, GV_CROSSTAB_PART_VALUES = 2 };

typedef struct GvCrosstabParseRequest {
  KCPOOL pool;
  KCSUBPOOL subPool;
  void* session;
  KCHASH names;  // the painter's control-name table
  const GvArgumentList* arguments;
  const GvCrosstabColumn* columns;  // the leading table columns
  int16_t columnCount;
  int part;                       // GvCrosstabPart
  const wchar_t* text;            // the definition's text of that part
  const GveCrosstabNames* lists;  // the engine's parsed lists of the report
} GvCrosstabParseRequest;

// The parsed form of the request's text (in the request's pool), or null when the text is
// empty, the engine gave no list for it or memory ran out.
GvCrosstabParsed* pgvParseCrosstabText(const GvCrosstabParseRequest* request);
void pgvFreeCrosstabParsed(KCPOOL pool, GvCrosstabParsed* parsed);

struct GvPainterContext;
// Fills the crosstab record's parsed forms of its three texts and its source names from
// the report's engine lists (released before it returns): the number of texts parsed.
int pgvParseCrosstabDefinition(GvPainterContext* context, GveObject* report, GvControlRecord* record);
