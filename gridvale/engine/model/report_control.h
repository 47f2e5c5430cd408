// What the report object asks of the control above it for the members it declares and
// the control defines: the window-less data side and its retained rows, the release of
// the run-time side, the paint service's drawing objects, the current row and cell moved
// with the host's consent, the cell selection, and the rich-text host. The report object's
// members (model/report_control.cpp) ask through the table; the control's instance set-up
// (control/instance.cpp) installs it, and every program that links the engine's core takes
// that set-up (the core's link options name it). Until then, and for a member left null,
// nothing is set up, released, moved or selected, and no rich-text host is made. Each is
// asked once per operation, key or click, never per painted row.
#pragma once

#include <stdint.h>

class GVGridvale;
class GVRichTextHost;

struct GVReportControlRequests {
  // GVGridvale::InitData, LoadRetainedRows and ReleaseRuntime (control/instance_data.cpp).
  int (*initData)(GVGridvale* report);
  int32_t (*loadRetainedRows)(GVGridvale* report);
  void (*releaseRuntime)(GVGridvale* report);
  // GVGridvale::ReleasePaintObjects (control/paint_service.cpp).
  void (*releasePaintObjects)(GVGridvale* report);
  // GVGridvale::FireRowFocusChanging, ChangeCurrentRow and MoveEditControl
  // (control/current_cell.cpp).
  int (*fireRowFocusChanging)(GVGridvale* report, int32_t oldRow, int32_t newRow);
  void (*changeCurrentRow)(GVGridvale* report, int32_t newRow, int32_t oldRow, int notify);
  int32_t (*moveEditControl)(GVGridvale* report, int32_t row, int32_t item, int notify);
  // GVGridvale::SetSelectedCellsText, SelectedCellsText and SelectedCellsValues
  // (control/cell_selection.cpp).
  int (*setSelectedCellsText)(GVGridvale* report, const wchar_t* text);
  wchar_t* (*selectedCellsText)(GVGridvale* report);
  wchar_t* (*selectedCellsValues)(GVGridvale* report);
  // A new rich-text host for the report (control/richtext_host.h); null when it cannot be
  // made.
  GVRichTextHost* (*makeRichTextHost)(GVGridvale* report);
};

// Installs the table (it must outlive every report object); null: nobody is asked.
void gvSetReportControlRequests(const GVReportControlRequests* requests);
