// What the layer's files share about report objects.
#pragma once

#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"

// The engine, loaded when first needed and kept for the life of the process: every report
// object, model, control and generation runs on it, and loading it again for each would map
// and relocate it every time. Null when it cannot be loaded.
HMODULE GveEngine();

// A report object over an instance the engine made (it takes the instance and destroys
// it with the object), or null.
GveObject* GveAdoptInstance(GVInstance* instance);
