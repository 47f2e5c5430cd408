// Temporary bodies of the gob painters' visits: every gob is skipped and the walk
// goes on. The gob painters replace this file.
#include "control/paint_service.h"

int GVPaintService::VisitBitmap(GVBitmapGob*) { return 1; }
int GVPaintService::VisitButton(GVButtonGob*) { return 1; }
int GVPaintService::VisitEllipse(GVEllipseGob*) { return 1; }
int GVPaintService::VisitGraph(GVGraphGob*) { return 1; }
int GVPaintService::VisitGroupBox(GVGroupBoxGob*) { return 1; }
int GVPaintService::VisitInkPic(GVInkPicGob*) { return 1; }
int GVPaintService::VisitLine(GVLineGob*) { return 1; }
int GVPaintService::VisitOle(GVOleGob*) { return 1; }
int GVPaintService::VisitRect(GVRectGob*) { return 1; }
int GVPaintService::VisitReport(GVReportGob*) { return 1; }
int GVPaintService::VisitRoundRect(GVRoundRectGob*) { return 1; }
int GVPaintService::VisitTableBlob(GVTableBlobGob*) { return 1; }
int GVPaintService::VisitNode(GVVisualObject*) { return 1; }
