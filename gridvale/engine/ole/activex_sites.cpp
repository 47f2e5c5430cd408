// The ActiveX control sites of an OLE control.
#include "ole/ole_sites.h"

void* kxOleControlSiteLookup(KXOLECONTROL*, REFIID) { return nullptr; }
