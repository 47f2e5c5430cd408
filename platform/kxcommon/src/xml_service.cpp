// The XML service object.
#include "kxcommon/kc_xml.h"

KCAPI HRESULT KcXmlServiceCreate(IKcXmlService** service) {
  if (!service) return E_POINTER;
  *service = nullptr;
  return E_NOTIMPL;
}

KCAPI int KcXmlIsName(const wchar_t*) { return 0; }
