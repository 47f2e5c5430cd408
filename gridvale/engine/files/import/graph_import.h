// A graph's data imported through the engine's import readers (bgrImport, exported).
#pragma once

#include <stdint.h>

#include "gvnetengine/gvnetengine.h"

extern "C" int32_t GV_STDCALL bgrImport(BGRGRAPH* graph, BGRIMPORTREQUEST* request);
