// What the dual profile managers share: their type information, taken from the registered
// type library, the four IDispatch operations over it, and the name lists they hand out as
// arrays of BSTR.
#pragma once

#include <oaidl.h>

#include "kxcommon/kc_objlist.h"

namespace kxsrv {

class DispatchFace {
 public:
  // Takes the type information of the interface from the registered library (none when
  // the library is not registered: the IDispatch operations then answer E_FAIL).
  explicit DispatchFace(REFIID iid);
  ~DispatchFace();
  DispatchFace(const DispatchFace&) = delete;
  DispatchFace& operator=(const DispatchFace&) = delete;

  HRESULT GetTypeInfoCount(UINT* count);
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info);
  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids);
  HRESULT Invoke(void* object, DISPID member, REFIID iid, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError);

 private:
  ITypeInfo* info_ = nullptr;
};

// The names of an enumerator of string items as a CoTaskMemAlloc'd array of BSTR (each a
// SysAllocString copy); the enumerator is walked twice (count, reset, fill). S_OK;
// E_OUTOFMEMORY with nothing handed out.
HRESULT NamesToBstrArray(IKcEnumUnknown* names, long* count, BSTR** array);

}  // namespace kxsrv
