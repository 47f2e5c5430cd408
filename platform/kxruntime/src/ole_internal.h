// What the run-time OLE calls share inside kxruntime.
#pragma once

#include "kxruntime/rt_ole.h"

// The control site registered with an object: the run-time OLE object holding that object
// keeps it (the object's control holds the reference) and gives it to every object that replaces it.
void RtOleRememberSite(const RtOleObject* object, struct IROIControlSite* site);
