// What lies under a client point of a report control, as the pointer entry points
// ask for it. Once the paint service has laid the bands out, the header, detail and
// footer bands stand where it put them; before that the view is taken as the layout
// leaves it: the header bands stacked from the top, the rows of
// the primary buffer below them from the first row shown on (each with the group
// headers that start at it and the trailers that end after it, as the last layout
// pass placed them), the summary after the last row, the footer at the bottom of the
// client area. Split views and N-up columns are not told apart: their points count
// as the detail band's.
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;
struct GVBandRecord;
struct GVGobRecord;

struct GVWndHit {
  GVBandRecord* band;   // null when the point lies outside the client area
  int32_t row;          // 0-based; -1 none
  GVGobRecord* object;  // the topmost visible object under the point, or null
};

// Fills the hit: 1 when an object lies under the point, 0 otherwise.
int gvWndHitTest(GVInstance* instance, int32_t x, int32_t y, GVWndHit* hit);

// 1 for a group header or trailer band of the instance.
int gvWndIsGroupBand(const GVInstance* instance, const GVBandRecord* band);

// The client y where a band's own coordinates start (for the detail band, where the
// rows start; 0 for group bands, whose place depends on the row).
int32_t gvWndBandClientTop(GVInstance* instance, const GVBandRecord* band);
