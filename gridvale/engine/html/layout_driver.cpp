// The layout driver: one band-and-row walk over the report for every text format.
#include "html/text_renderer.h"

void GVTextLayoutDriver::Run(GVTextBuffer*, int) {}
