// The seam between the XML service and the XML import: the service hands out the
// import engine and its trace through these factories, which the import defines
// (xml_import*.cpp). Each gives S_OK, or a negative status with *out null.
#pragma once

#include "kxcommon/kc_xml.h"

HRESULT kcXmlCreateImportEngine(IKcXmlImportEngine** out);
HRESULT kcXmlCreateTrace(IKcXmlTrace** out);
