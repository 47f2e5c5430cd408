// The XML import's engine and trace: not built yet, so the service has none to give.
#include "xml_import_internal.h"

HRESULT kcXmlCreateImportEngine(IKcXmlImportEngine** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return E_NOTIMPL;
}

HRESULT kcXmlCreateTrace(IKcXmlTrace** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return E_NOTIMPL;
}
