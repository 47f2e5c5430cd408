// The end of the wizard: the painter opened over a wizard request, or the request's report
// saved into the host's library entry without a painter.
#pragma once

#include <windows.h>

#include "gvdesign/gvdesign.h"
#include "kxsystem.h"

struct GvPainterContext;

// Consumes the request: the layout-only host (mode 0x10000) and the database-components
// host (0x8000) save it without a painter; the development environment opens the painter
// in the wizard's mode (PGV_Create mode 1046) with the retrieval of its preview held until
// it is open. Then the SELECT host is forgotten (its frame closed) and the stored-procedure
// host destroyed.
void pgvWizardFinish(void* ignored, GvNewReportRequest* request, SyIdeContext* ide);
// The request's report built on a hidden canvas and stored as source and compiled object
// in the host's library entry: 1, or 0 (after a message where the save names a reason).
int pgvWizardSaveForLayoutHost(SyIdeContext* ide, GvNewReportRequest* request);
int pgvWizardSaveForComponentHost(SyIdeContext* ide, GvNewReportRequest* request);
// A painter context with a hidden canvas and the painter's settings (its parent window in
// `view`, destroyed by the caller after pgvFreeLayoutContext), or null.
GvPainterContext* pgvWizardCreateCanvas(SyIdeContext* ide, HWND* view);
