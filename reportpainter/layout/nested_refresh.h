// Nested reports brought up to date after the IDE saved the report they show: their
// declared retrieval arguments, the argument values passed to them and their height.
#pragma once

#include "gvengine/gve_object.h"
#include "layout/control_record.h"
#include "layout/painter_context.h"

// The height of the report's bands (header, groups, detail, summary, footer) in pixels,
// converted from the report's own units by the canvas's conversion, which then goes back
// to `ownUnits`; 0 without either.
int pgvNestedReportHeight(HWND canvas, int ownUnits, GveObject* report);
// The width of the report's controls (the right edge of the rightmost, a line's farther
// end) in pixels, converted as pgvNestedReportHeight converts; 0 without either.
int pgvNestedReportWidth(HWND canvas, int ownUnits, GveObject* report);
// Frees the argument values a nested report's record passes (the list and its texts).
void pgvFreeNestedArgumentValues(GvPainterContext* context, GvNestedReport* nested);
// Message 1224: when the IDE's last-saved-object record is a painter's open request of
// record kind 1006 or 1034, every canvas gob whose record is a nested report naming the
// saved entry (compared without regard to case, also without the entry's extension) is
// refreshed from the saved report, loaded from the record's library: its declared
// arguments are replaced by the report's; the kept argument values stay when both lists
// hold the same count (above 0) of entries with the same types and names, and are freed
// when either list is missing or the counts are equal and an entry differs; the gob takes
// the report's height in pixels plus 8 (converted to layout units), keeping its top; its
// properties are told ("Height") with the frame's redrawing off, then the frame is redrawn
// with its children. The number of gobs refreshed; -1 for a missing or other record, when
// nothing is looked at.
int pgvRefreshNestedReports(GvPainterContext* context, HWND frame);
