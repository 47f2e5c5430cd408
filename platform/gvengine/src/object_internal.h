// What the layer's files share about report objects.
#pragma once

#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"

// A report object over an instance the engine made (it takes the instance and destroys
// it with the object), or null.
GveObject* GveAdoptInstance(GVInstance* instance);
