// The control-site interface of the OLE container, as the public header lays it out.
#pragma once

#include "kxroicontrolsite.h"
