// What both source forms read from the painter's records in the same way: the walk over
// the canvas objects (groups through their members) with each object's band and content
// start, the check of a sort list, the HTML settings as an ordered list of items, and the
// numbering of the blob columns. Each form renders what it reads in its own syntax.
#pragma once

#include <stdint.h>

#include <vector>

#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/report_records.h"
#include "sourcewriter/source_writer.h"

// One canvas object as the walk gives it: its gob and record, the band it lies in and that
// band's content start (0 in a layer or outside every band).
typedef struct GvControlVisit {
  KXDrawGob* gob;
  const GvControlRecord* record;
  KXDrawBand* band;
  int start;
} GvControlVisit;

typedef void (*GvControlWrite)(GvSourceWriter* writer, const GvControlVisit& visit);

// A source form's writer per control kind; a null writer leaves the kind out.
typedef struct GvControlForm {
  GvControlWrite text, column, shape, line, picture, compute, tableBlob, nested, ole, button, graph, groupBox,
      inkPicture;
} GvControlForm;

// Writes every object from `first` along the canvas list through the form's writers: a
// group through its members, an object without a record not at all.
void pgvWalkControls(GvSourceWriter* writer, KXDrawGob* first, const GvControlForm& form);

// Whether every expression of the sort list checks as a plain expression (an empty one
// passes); at the first that fails the checker's box and then message 8327 are shown.
bool pgvSortChecked(GvSourceWriter* writer, const GvSortList* sort);

// How an HTML setting is written: always as a number, as a number only when it is not 0 or
// has an expression, as a text with its expression, as a quoted text when it is not empty,
// or as a bare number.
enum GvSettingRule {
  GV_SETTING_NUMBER,
  GV_SETTING_NUMBER_IF_SET,
  GV_SETTING_TEXT,
  GV_SETTING_QUOTED_IF_SET,
  GV_SETTING_BARE
};

typedef struct GvSettingItem {
  const wchar_t* name;
  GvSettingRule rule;
  int32_t number;
  const wchar_t* text;
  const wchar_t* expression;
} GvSettingItem;

// The htmltable and htmlgen settings of the records in the order both forms write them.
std::vector<GvSettingItem> pgvHtmlTableItems(const GvHtmlSettings& html);
std::vector<GvSettingItem> pgvHtmlGenItems(const GvHtmlSettings& html);

// One blob column of the table as both forms write it: the control's name (null for none)
// and its database column name (null for none).
typedef struct GvBlobColumn {
  const wchar_t* name;
  const wchar_t* dbName;
} GvBlobColumn;

// The blob columns of the gobs of the list (the painter's table-blob or ink-picture list) in
// list order: each gob's record gets the next number after `*number` as its column id.
std::vector<GvBlobColumn> pgvNumberBlobColumns(GvSourceWriter* writer, struct KcList* gobs, int* number);
// 1 for a column of the loaded table that a blob control declares: no type the table
// section knows, no expression, and the name of a table blob or ink picture. The writers
// declare such a column again from its control, numbered on after the table's columns.
int pgvIsBlobControlColumn(GvSourceWriter* writer, const GvColumnEntry* column);
