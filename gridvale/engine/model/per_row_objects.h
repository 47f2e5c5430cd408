// Objects that a repeating band holds once per row (nested reports, graphs, OLE
// objects): each row's band-state record with one per-row object list per band kind,
// and the pushes of the parent's display state (preview, zoom, printing, the print
// pass) down to every nested child, recursively.
#pragma once

#include <stdint.h>

#include "model/gridvale.h"

// A row's band state: one pool block of the instance, zeroed when made, reached from
// the row's layout record. Each slot holds the per-row object list of one band kind
// (a 32-bit count followed by one entry per nested-report object, by its 1-based
// number), or null.
struct GVRowBandState {
  void* lists[9];
};

// The slot of each band kind in GVRowBandState::lists.
enum : int {
  GV_ROWSTATE_DETAIL = 0,
  GV_ROWSTATE_HEADER = 1,
  GV_ROWSTATE_FOOTER = 2,
  GV_ROWSTATE_GROUP_HEADER = 3,
  GV_ROWSTATE_GROUP_TRAILER = 4,
  GV_ROWSTATE_FOREGROUND = 5,
  GV_ROWSTATE_BACKGROUND = 6,
  GV_ROWSTATE_SUMMARY = 8,
};

// Nested-state pushes: GobPredicate callbacks for GVGridvale::FindGobIf over kind 11
// (the argument carries the value as an integer); each visits every row's child of the
// nested-report object and recurses into children that hold nested reports. All
// answer 0, so that the walk visits every object.
//   preview: 1 preview on (printing off), 0 preview off (printing on)
int gvNestedSetPreview(GVGridvale* report, GVGob* nested, void* flag);
//   the preview zoom word; bit 0x8000 fits the preview to the window
int gvNestedSetPreviewZoom(GVGridvale* report, GVGob* nested, void* zoom);
int gvNestedSetZoom(GVGridvale* report, GVGob* nested, void* zoom);
//   the parent's print state before a job's layout
int gvNestedPrintPrepare(GVGridvale* report, GVGob* nested, void* flag);
//   the print pass (row 0's child only)
int gvNestedSetPrintPass(GVGridvale* report, GVGob* nested, void* value);
// Runs one of the pushes over every nested-report object of the report.
void gvNestedPushState(GVGridvale* report, GVGridvale::GobPredicate push, int32_t value);

// The chart refresh of a graph object; null without a report or object.
void* gvGraphObjectRefresh(GVGridvale* report, GVGob* graph, int32_t a, int32_t b, int32_t c);
// Frees (release nonzero) or only marks for release (0) the per-row OLE objects of the
// control window's report; nothing unless the report has per-row OLE objects, and
// with `release` their mark is cleared.
void gvReleaseOleRowObjects(HWND window, int release);
