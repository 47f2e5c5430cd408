// Painting the bands: header, footer, background and foreground bands, the detail
// rows with their groups, the summary band and the tree lines.
#include "control/paint_service.h"

#include "model/bands.h"
#include "model/gridvale.h"
#include "model/instance.h"

int GVPaintService::VisitBackgroundBand(GVBackgroundBand*) { return 1; }
int GVPaintService::VisitDetailBand(GVDetailBand*) { return 1; }
int GVPaintService::VisitFooterBand(GVFooterBand*) { return 1; }
int GVPaintService::VisitForegroundBand(GVForegroundBand*) { return 1; }
int GVPaintService::VisitHeaderBand(GVHeaderBand*) { return 1; }

void GVPaintService::PaintBandObjects(GVBand*, int32_t) {}
int GVPaintService::PumpPrintMessages() { return 0; }
