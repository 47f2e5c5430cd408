// What the layout's navigation, grid mouse handling and print proxy ask of the control
// above it: the current item, which the control object keeps when the current object is
// not a column, the cell selection a click on a column header makes, and the discard of
// rows the proxy does not print. The control's
// instance set-up (control/instance.cpp) installs the table; until then, and for a
// member left null, no item is current and nothing is selected. Each is asked once per
// command, key or click, never while painting.
#pragma once

#include <stdint.h>

struct GVInstance;

struct GVNavigationRequests {
  // The current item's tab-order index, -1 none (control/current_cell.h).
  int32_t (*currentItem)(const GVInstance* instance);
  // Selects the cells a range text names ("first/last/column") through the control.
  void (*selectCells)(GVInstance* instance, const wchar_t* range);
  // Discards rows start..end of a buffer (control/report_ops.h's gvReportRowsDiscard): 1,
  // or what that answers.
  int32_t (*discardRows)(GVInstance* instance, int32_t start, int32_t end, int32_t buffer);
};

// Installs the table the layout asks (null: nobody is asked). The table must outlive
// every instance.
void gvSetNavigationRequests(const GVNavigationRequests* requests);

// The members through the installed table, with the answers above where it has none.
int32_t gvRequestCurrentItem(const GVInstance* instance);
void gvRequestSelectCells(GVInstance* instance, const wchar_t* range);
// -1 where nobody discards.
int32_t gvRequestDiscardRows(GVInstance* instance, int32_t start, int32_t end, int32_t buffer);
