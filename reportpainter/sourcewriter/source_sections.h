// The section writers of the report source's text form, in the order the source lists
// them: the header, bands, table and groups; the controls; the crosstab clause; the
// trailing settings. Each appends to a writer context (source_writer.h).
#pragma once

#include <stddef.h>

#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "propertymodel/report/report_viewport_props.h"
#include "sourcewriter/source_writer.h"

// The release line, the gridvale(...) section, the band sections, the table section and the
// group sections: 0.
int pgvWriteReportHeader(GvSourceWriter* writer);
// "NAME(height=... )" with the band's background and pointer; nothing for a null band.
void pgvWriteBand(GvSourceWriter* writer, HWND canvas, const wchar_t* name, KXDrawBand* band);
// A band's height in report units: a loaded band keeps its source height, changed by what
// changed on the canvas (which keeps whole pixels).
long pgvBandHeight(HWND canvas, KXDrawBand* band);
// The label shape code: 3 oval, 5 rectangle, any other a round rectangle.
int pgvLabelShape(GvSourceWriter* writer);
// The source name of the band a control lies in ("detail" for one found nowhere).
void pgvBandName(GvSourceWriter* writer, KXDrawBand* band, wchar_t* out, size_t capacity);

// The table(...) section of the data definition and the retained rows after it.
void pgvWriteTable(GvSourceWriter* writer, const GvDataDefinition* table);
// " sort=\"EXPR A|D ...\" " after every expression checked; nothing (after message 8327) at
// the first that fails.
void pgvWriteSort(GvSourceWriter* writer, const GvSortList* sort);
void pgvWriteArguments(GvSourceWriter* writer, const GvArgumentList* arguments);

// A control's x, y, height and width (each below 1 as 0) in report units for its canvas
// rectangle and its band's content start: a control keeps its report values (loaded, or
// typed in the property list), moved and sized by what changed on the canvas since.
void pgvControlGeometry(const GvControlRecord* record, const RECT& rect, int start, int32_t out[4]);
// The canvas rectangle of a control the geometry is taken from: the gob's, but for the graph
// the graph style shows filling the window, the one its report values were kept at.
RECT pgvControlRect(GvSourceWriter* writer, KXDrawGob* gob, const GvControlRecord* record);
// A line's x1, y1, x2, y2 the same way.
void pgvLineEnds(const GvControlRecord* record, const RECT& rect, int start, int32_t out[4]);
// A round rectangle's corner (left the width, top the height) with the report's values
// where the canvas still shows them as loaded.
void pgvRoundRectCorner(GvSourceWriter* writer, KXDrawGob* gob, const GvControlRecord* record, RECT* corner);

// Every control section from the object along the canvas list (groups by their members).
void pgvWriteControls(GvSourceWriter* writer, KXDrawGob* first);
// The nested reports of the report kept at load that the canvas does not show (the loader
// puts none on it), from what that report gives them.
void pgvWriteKeptNestedReports(GvSourceWriter* writer);

// The attribute groups of controls and bands.
void pgvWriteBackground(GvSourceWriter* writer, KXDrawGob* gob, const GvControlRecord* record);
// Which of a control's background mode and colour its section carries: what the report
// gives, what the layout changed since the load, a colour with its expression, and both for
// a control the load did not make. A background the report leaves out stays out.
void pgvBackgroundWritten(GvSourceWriter* writer, KXDrawGob* gob, const GvControlRecord* record, bool* mode,
                          bool* color);
void pgvWriteBandBackground(GvSourceWriter* writer, KXDrawBand* band, const GvBandRecord* record,
                            const wchar_t* prefix);
void pgvWriteTooltip(GvSourceWriter* writer, KXDrawGob* gob, const GvControlRecord* record);
void pgvWriteTransparency(GvSourceWriter* writer, KXDrawGob* gob, const wchar_t* expression);
void pgvWriteBrush(GvSourceWriter* writer, KXDrawGob* gob, const GvControlRecord* record);
void pgvWritePen(GvSourceWriter* writer, KXDrawGob* gob, const GvControlRecord* record);
void pgvWriteFont(GvSourceWriter* writer, KXDrawGob* gob, const GvControlRecord* record);
void pgvWriteCommonAttrs(GvSourceWriter* writer, const GvControlRecord* record);

// The check box's text and values of a column's values text ("label\tON/OFF/OTHER").
void pgvWriteCheckBoxTexts(GvSourceWriter* writer, const wchar_t* values);
// The edit-style block of a column: the first style bit set of 0x01, 0x80, 0x40, 0x02, 0x04,
// 0x10, 0x08, 0x20 chooses it.
void pgvWriteEditStyle(GvSourceWriter* writer, const GvControlRecord* record, const wchar_t* values);
// The style bit that chooses a column's edit-style block, or 0.
unsigned pgvEditStyleKind(uint32_t editStyle);
// The written graph type of an engine graph type.
int pgvGraphTypeCode(int engineType);

// The tree(...) section with its levels; nothing without a tree definition. It follows the
// group sections: the controls of the tree's levels name its bands.
void pgvWriteTree(GvSourceWriter* writer);

// " crosstab(band = foreground ... sourcenames = \"...\")" of the report's definition.
void pgvAppendCrosstab(GvSourceWriter* writer);
// The sparse clause and the trailing settings sections, ended by one blank.
void pgvWriteSettings(GvSourceWriter* writer);
// The text of a rich-text report's band 0 detail, 1 header, 2 footer: its editor's when the
// rich-text view made one, else the text as loaded; a pool text the caller frees, or null.
wchar_t* pgvRichTextBandText(GvSourceWriter* writer, int band);

// The whole source of the painter's report (a pool text the caller frees) and its length;
// 0 when it cannot be written.
int pgvPrepareSource(GvPainterContext* painter, wchar_t** out);
// The report header, the crosstab clause and the trailing sections only.
int pgvPrepareCrosstabSource(GvPainterContext* painter, wchar_t** out);
