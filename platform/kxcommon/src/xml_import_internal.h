// The seam between the XML service and the XML import: the service hands out the
// import engine and its trace through these factories, which the import defines
// (xml_import*.cpp). Each gives S_OK, or a negative status with *out null.
#pragma once

#include "kxcommon/kc_xml.h"
#include "xml_parse_internal.h"

HRESULT kcXmlCreateImportEngine(IKcXmlImportEngine** out);
HRESULT kcXmlCreateTrace(IKcXmlTrace** out);
// An error object of the service's kind, for the import's own failures.
HRESULT kcXmlCreateError(const XmlMessage& message, IKcXmlError** out);
