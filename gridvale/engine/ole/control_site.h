// The control site interface of the OLE container (IROIControlSite): one definition, shared
// with the report painter, in the public headers.
#pragma once

#include "roi_control_site.h"
