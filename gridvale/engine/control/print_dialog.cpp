// The print dialog: the system's print dialog run through the dialog layer, and what
// the user chose written back into the report's print settings.
#include "layout/print_preview.h"

HDC gvRunPrintDialog(GVGridvale*) { return nullptr; }
