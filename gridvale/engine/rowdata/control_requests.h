// What the row-data layer asks of the report control above it: the dialogs through which
// the user gives what a caller left out (retrieval arguments, a filter, a sort), the
// value the in-place editor of the current item holds, and a new layout of the report
// after a filter or sort changed its rows, and the report's table object and objects by
// name, and the retrieve of a report showing computed crosstab rows. The control's
// instance set-up
// (control/instance.cpp) installs the table; until then, and for a member left null,
// nobody is asked: no dialog shows and the editor's window text is the value. Each is
// asked once per operation, never per row.
#pragma once

#include <stdint.h>

class GVTable;
struct GVGobRecord;
struct GVInstance;
struct GVRetrieveValues;

struct GVControlRequests {
  // The retrieval arguments through the argument dialog: 1 with a new argument block in
  // *arguments (the caller frees it with gvFreeRetrieveArgs), 0 cancelled or no dialog
  // allowed, -1 "Cancel All".
  int (*askRetrieveArguments)(GVInstance* instance, GVRetrieveValues** arguments);
  // A filter or sort text through the filter or sort dialog: a new pool text, or null
  // when cancelled or no dialog is allowed.
  wchar_t* (*askFilterText)(GVInstance* instance);
  wchar_t* (*askSortText)(GVInstance* instance);
  // Where the current item's editor shows something else than the value (a masked
  // edit's shape, a drop-down's display text, a rich-text document): 1 with *text the
  // value in the column's form (a pool text, null for a null value); 0 when the editor's
  // window text is the value.
  int (*editorValue)(GVInstance* instance, wchar_t** text);
  // Lays the instance's report out again (the layout pass over its current rows).
  void (*layOutReport)(GVInstance* instance);
  // The instance's report's table object, or null.
  GVTable* (*reportTable)(const GVInstance* instance);
  // The instance's report's object of that lower-cased name, or null.
  const GVGobRecord* (*reportObject)(const GVInstance* instance, const wchar_t* lowerName);
  // The instance's rows were cleared: the nested children's rows of those rows go with them.
  void (*rowsCleared)(GVInstance* instance);
  // A retrieve of a report that shows computed crosstab rows: 1 when the crosstab took
  // it over (the retrieve's result in *result), 0 when the rows are retrieved as usual.
  int (*crosstabRetrieve)(GVInstance* instance, int redraw, int32_t* result);
  // A retrieve filled the rows: the editor goes to the first row and item that can take
  // the focus, and the report shows its top.
  void (*placeEditor)(GVInstance* instance);
};

// Installs the table the row-data layer asks (null: nobody is asked). The table must
// outlive every instance.
void gvSetControlRequests(const GVControlRequests* requests);

// The requests through the installed table, answering as nobody asked when it has none.
int gvRequestRetrieveArguments(GVInstance* instance, GVRetrieveValues** arguments);
wchar_t* gvRequestFilterText(GVInstance* instance);
wchar_t* gvRequestSortText(GVInstance* instance);
int gvRequestEditorValue(GVInstance* instance, wchar_t** text);
void gvRequestLayout(GVInstance* instance);
// The report's table object and named object through the installed table; null when it
// has none or the instance has no report.
GVTable* gvRequestReportTable(const GVInstance* instance);
const GVGobRecord* gvRequestReportObject(const GVInstance* instance, const wchar_t* lowerName);
void gvRequestRowsCleared(GVInstance* instance);
int gvRequestCrosstabRetrieve(GVInstance* instance, int redraw, int32_t* result);
void gvRequestPlaceEditor(GVInstance* instance);
