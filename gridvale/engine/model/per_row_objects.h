// Objects that a repeating band holds once per row (nested reports, graphs, OLE
// objects): each row's band-state record with one per-row object list per band kind.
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

// The chart refresh of a graph object; null without a report or object.
void* gvGraphObjectRefresh(GVGridvale* report, GVGob* graph, int32_t a, int32_t b, int32_t c);
// Frees (release nonzero) or only marks for release (0) the OLE objects of the control
// window's `ole(` gobs; nothing unless the report has OLE objects to release, and with
// `release` their mark is cleared. A freed object's data stays in its gob's data block.
void gvReleaseOleRowObjects(HWND window, int release);
