// Print preview geometry, the preview sheet with its rulers, and margin dragging.
#include "layout/print_preview.h"

#include "model/instance.h"

int32_t gvPreviewRulerSize(const GVInstance*, int) { return 0; }
void gvUpdatePreviewLayout(GVGridvale*) {}
void gvFitPreviewZoom(GVInstance*) {}
void gvDrawPreviewPage(GVPaintContext*, GVInstance*) {}
int32_t gvRulerTickLength(int32_t, int32_t, int) { return 0; }
void gvDrawMarginMarker(GVPaintContext*, GVInstance*, int32_t, int, int32_t) {}
int16_t gvPreviewMarginAt(GVInstance*, int32_t, int32_t) { return 0; }
void gvBeginMarginDrag(GVInstance*, int32_t, int32_t) {}
void gvTrackMarginLine(GVInstance*, int32_t, int32_t) {}
void gvApplyMarginDrag(GVInstance*, int32_t, int32_t) {}
