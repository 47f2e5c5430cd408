// The data view (GVDA): the rows stored with the report in a spreadsheet grid whose
// columns are the data definition's; rows are inserted, appended, deleted and edited with
// undo records, and after each change the grid's rows become the definition's stored rows.
#pragma once

#include <windows.h>

#include <string>

#include "kxcommon/kc_site.h"
#include "kxdevcore/kxdevcore_views.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"
#include "shell/undo_records.h"

// The data view (id "GVDA").
extern "C" HRESULT __stdcall KXWS_CreateDataView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                 IVS_ViewWindow** out);

namespace gvd {

// The report source of the data view's grid: a spreadsheet with one column per column of
// the definition without a compute expression (named by its name, else its database name,
// when that is a control name, else "column_N" with its index), and the stored rows after
// it. Empty when the definition has no such column.
std::wstring pgvDataViewSource(GvPainterContext* context, const GvDataDefinition* data);

// The cells of a report control as the undo records read and set them (texts, numbers,
// decimals and dates): the data view's grid and the preview's control.
const GvGridCells* pgvReportControlCells();

}  // namespace gvd
