// The code assistants of kxdevcore: for a non-visual class of the open application they
// edit the settings under which it is deployed as a component (named properties of the
// class, through a property sheet) and list what keeps it from being deployed.
//
// An assistant is made by its factory over the host's service provider and handed out as
// the interface asked for (one reference). The class is the class definition's type
// (IMT_TypeQuery, platform/kxruntime/include/kxmetamodel.h); the context object is the caller's. Messages
// are kxcommon string objects written into the caller's array, which the caller releases.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <stdint.h>

#include "kxcommon/kc_propset.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxmetamodel.h"
#include "kxsystem.h"

#ifdef __cplusplus
// {331E3E8E-E5BC-11D1-92C0-00A0247712F1}
inline constexpr IID IID_ICA_ObjectCodeGen = {
    0x331E3E8E, 0xE5BC, 0x11D1, {0x92, 0xC0, 0x00, 0xA0, 0x24, 0x77, 0x12, 0xF1}};
// {331E3E8D-E5BC-11D1-92C0-00A0247712F1}
inline constexpr IID IID_ICA_Validate = {0x331E3E8D, 0xE5BC, 0x11D1, {0x92, 0xC0, 0x00, 0xA0, 0x24, 0x77, 0x12, 0xF1}};
// The editor's change notification service. {331E3E90-E5BC-11D1-92C0-00A0247712F1}
inline constexpr IID IID_ICA_ChangeNotify = {
    0x331E3E90, 0xE5BC, 0x11D1, {0x92, 0xC0, 0x00, 0xA0, 0x24, 0x77, 0x12, 0xF1}};
#endif

// The settings of a class.
#undef INTERFACE
#define INTERFACE ICA_ObjectCodeGen
DECLARE_INTERFACE_(ICA_ObjectCodeGen, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: shows the settings sheet and stores the settings as the class's named properties
  // (also when the sheet is cancelled); E_FAIL when the class gives no name or no
  // property set.
  STDMETHOD(ShowProperties)(THIS_ IUnknown * context, IMT_TypeQuery * cls, void* reserved) PURE;
};
#undef INTERFACE

// The deployment checks. Both checks answer E_ABORT before Init and E_INVALIDARG for a
// null array or count.
#undef INTERFACE
#define INTERFACE ICA_Validate
DECLARE_INTERFACE_(ICA_Validate, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;      // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                                 // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                                // 2
  STDMETHOD(Init)(THIS_ IUnknown * context, IMT_TypeQuery * cls) PURE;  // 3
  // 4: 0 when the class can be deployed, E_FAIL with the messages when not.
  STDMETHOD(Validate)(THIS_ int32_t maximum, IKcString * *messages, int32_t * count) PURE;
  STDMETHOD(Reserved5)(THIS) PURE;  // 5-9: E_NOTIMPL
  STDMETHOD(Reserved6)(THIS) PURE;
  STDMETHOD(Reserved7)(THIS) PURE;
  STDMETHOD(Reserved8)(THIS) PURE;
  STDMETHOD(Reserved9)(THIS) PURE;
  // 10: the check of the public instance variables alone.
  STDMETHOD(ValidateVariables)(THIS_ int32_t maximum, IKcString * *messages, int32_t * count) PURE;
  STDMETHOD(Reserved11)(THIS) PURE;  // 11-12: E_NOTIMPL
  STDMETHOD(Reserved12)(THIS) PURE;
};
#undef INTERFACE

// What the host registers under IID_ICA_ChangeNotify: its first own operation marks the
// edited object as modified.
#undef INTERFACE
#define INTERFACE ICA_ChangeNotify
DECLARE_INTERFACE_(ICA_ChangeNotify, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(SetModified)(THIS) PURE;                                // 3
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(ICA_ObjectCodeGen, 0x331E3E8E, 0xE5BC, 0x11D1, 0x92, 0xC0, 0x00, 0xA0, 0x24, 0x77, 0x12, 0xF1)
__CRT_UUID_DECL(ICA_Validate, 0x331E3E8D, 0xE5BC, 0x11D1, 0x92, 0xC0, 0x00, 0xA0, 0x24, 0x77, 0x12, 0xF1)
__CRT_UUID_DECL(ICA_ChangeNotify, 0x331E3E90, 0xE5BC, 0x11D1, 0x92, 0xC0, 0x00, 0xA0, 0x24, 0x77, 0x12, 0xF1)
#endif

// The factories: E_INVALIDARG for a null provider or out pointer, E_OUTOFMEMORY when the
// object cannot be made, else the result of its interface query.
// The COM (and COM+) component assistant: ICA_ObjectCodeGen, ICA_Validate, IKX_PropertySet.
KXDVAPI HRESULT KX_CreateCOMCodeAsst(ISyServiceProvider* provider, REFIID iid, void** out);
// The application-server component assistant: the same interfaces.
KXDVAPI HRESULT KX_CreateOclCodeAsst(ISyServiceProvider* provider, REFIID iid, void** out);
// The .NET web-service assistant: ICA_Validate and IKX_PropertySet; ICA_ObjectCodeGen
// gives a face whose ShowProperties only records the context and the class. It loads the
// web-service generator ("kxwsgen.dll" from kxdevcore's own folder) for its decision
// function; without it no script counts as deployable.
KXDVAPI HRESULT KX_CreateDotnetWebserviceCodeAsst(ISyServiceProvider* provider, REFIID iid, void** out);
