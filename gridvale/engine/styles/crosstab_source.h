// The crosstab computation over a report's own rows: the definition's column, row
// and value lists are parsed afresh against the report's columns and evaluated for
// each row of the primary buffer. An aggregate value ("sum(x for crosstab)" and the
// other four functions) is computed over the rows of its cell; any other value is
// evaluated at the cell's last row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "styles/crosstab_build.h"

struct GVInstance;
struct GVCrosstabGobRecord;
struct GVExprNode;

// Messages of a computation.
enum : int {
  GV_CROSSTAB_MESSAGE_REFRESH = 100,   // "Please refresh your crosstab definition."
  GV_CROSSTAB_MESSAGE_OVERFLOW = 102,  // "Warning: Crosstab can hold only up to 300 columns."
};

// The outcome of gvCrosstabComputeRows.
struct GVCrosstabOutcome {
  bool computed = false;  // the build holds the crosstab of the report's rows
  int message = 0;        // 0, or the message the computation ends in
};

// Computes the crosstab of the instance's primary rows into `build` (made from the
// definition's shape). No crosstab object, no rows, or a definition without columns,
// rows or values: nothing is computed and no message is due. Lists that parse to no
// expression: message 100. A dropped column value: message 102 after the build. With
// `placeholder`, a dynamic definition over no rows computes a build of no crosstab rows
// with its one placeholder group (GVCrosstabBuild::AddPlaceholderGroup).
GVCrosstabOutcome gvCrosstabComputeRows(GVInstance* instance, std::unique_ptr<GVCrosstabBuild>* build,
                                        bool placeholder = false);

// The expressions of a definition list's text, as written and without the blanks around
// them: the text is split at the commas outside quotes (with "~" escaping) and
// parentheses. The text is not parsed: a generated report's definition names the columns
// of its source, which the report itself does not have. False when the list holds no
// expression or an empty one.
bool gvCrosstabListTexts(const GVExprNode* list, std::vector<std::wstring>* texts);

// A definition list's text parsed as an expression list against the instance's columns
// (its nodes in the instance's pool), as the crosstab object keeps it; null when it
// does not parse or names no expression.
GVExprNode* gvCrosstabParseListText(GVInstance* instance, const wchar_t* text);

// A definition list's text parsed in the pool of `instance` over the columns of the
// table of `over` (named by the source names of its definition), for a report whose
// own table is not the one its definition reads; null as above.
GVExprNode* gvCrosstabParseListOver(GVInstance* instance, GVInstance* over, const wchar_t* text);

// True when each of the three list texts holds at least one expression and every
// expression compiles over the source columns, named by the definition's source names.
bool gvCrosstabListsCompile(GVInstance* instance, const wchar_t* columns, const wchar_t* rows, const wchar_t* values);

// True when `text` compiles over the source columns (named as above) to a number, long
// or decimal result.
bool gvCrosstabNumericExpression(GVInstance* instance, const wchar_t* text);

// Results of gvCrosstabDefinitionLists.
enum : int {
  GV_CROSSTAB_LISTS_DONE = 1,
  GV_CROSSTAB_LISTS_NO_SOURCE = -1,  // no crosstab object, or no source table to name
  GV_CROSSTAB_LISTS_BAD_LIST = -2,   // a definition list does not parse or is empty
};

// The current definition as four lists of texts: the source columns' names (a name
// that begins with a digit as "#" and at most 389 characters of it, cut at its first
// "="), then the row, column and value expressions, each as written. The source table
// is the report's own unless it holds computed crosstab rows; such a report names its
// source columns by its definition's source names, else by the columns of the source it
// keeps, else it has none to name.
int gvCrosstabDefinitionLists(GVInstance* instance, std::vector<std::wstring>* sourceNames,
                              std::vector<std::wstring>* rows, std::vector<std::wstring>* columns,
                              std::vector<std::wstring>* values);

// The columns of a report whose table is its crosstab's source (not one showing
// computed rows) take its definition's source names for good, in order and the first
// included, as every retrieve and computation of its crosstab gives them. True when a
// column was renamed.
bool gvCrosstabNameSourceColumns(GVInstance* instance);

// Status notification 2338 with status text `id` (168-173) as its text argument, when
// the host asks for it (bit 0x2000 of the first event mask).
void gvCrosstabShowStatus(GVInstance* instance, int id);

// Shows the message as a task-modal warning box, unless the instance shows no boxes.
void gvCrosstabShowMessage(GVInstance* instance, int message);
