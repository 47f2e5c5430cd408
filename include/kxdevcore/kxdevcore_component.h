// The development core's component builder: it loads a project entry (".srj") of a
// library, creates the generator that owns the project through the run-time's generator
// registry, and builds, runs or debugs the project through that generator.
//
// Texts cross as shared run-time string objects (IKcString); a builder is made by
// KX_CreateComponentBuilder (ordinal 910) and released by its caller.
#pragma once

#include <windows.h>

#include "kxcommon/kc_propset.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"

#ifdef __cplusplus
// {331E3E91-E5BC-11D1-92C0-00A0247712F1}
inline constexpr IID IID_ICA_ComponentBuilder = {
    0x331E3E91, 0xE5BC, 0x11D1, {0x92, 0xC0, 0x00, 0xA0, 0x24, 0x77, 0x12, 0xF1}};
#endif

// What LoadProject writes to its status on a failure.
#define CA_LOAD_ENTRY 0         // the entry is missing, empty, unreadable or its build list damaged
#define CA_LOAD_GENERATOR_ID 1  // no generator header, or not the expected generator
#define CA_LOAD_CREATE 2        // the generator cannot be created
#define CA_LOAD_OBJECT 3        // the named object is not part of the project
#define CA_LOAD_LIBRARY 4       // a library of the project is not in the current library list

#undef INTERFACE
#define INTERFACE ICA_ComponentBuilder
DECLARE_INTERFACE_(ICA_ComponentBuilder, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: library file path, project entry name without ".srj", the expected generator's
  // class id text or null, an object name or null, build overrides or null; the status
  // receives a CA_LOAD_ kind on a failure of the load itself (E_FAIL).
  STDMETHOD(LoadProject)
  (THIS_ IKcString * library, IKcString * project, IKcString * expectedId, IKcString * object,
   IKX_PropertySet * overrides, int* status) PURE;
  // 4: the generator's build result. After a failure the messages' first min(maximum,
  // count) slots receive new string objects (released by the caller); the count is the
  // full number of messages, which may exceed maximum.
  STDMETHOD(Build)(THIS_ int maximum, IKcString** messages, int* count) PURE;
  STDMETHOD(Run)(THIS) PURE;    // 5
  STDMETHOD(Debug)(THIS) PURE;  // 6
  // 7: the run interface's third operation, or the collected messages as Build gives them.
  STDMETHOD(RunThird)(THIS_ int maximum, IKcString** messages, int* count) PURE;
  // 8: 1 or 0 when the generator runs projects; the flag is left as it is otherwise.
  STDMETHOD(GetRunFlag)(THIS_ int* flag) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(ICA_ComponentBuilder, 0x331E3E91, 0xE5BC, 0x11D1, 0x92, 0xC0, 0x00, 0xA0, 0x24, 0x77, 0x12, 0xF1)
#endif

// A new builder over the IDE's service provider (one reference is taken on it), asked for
// the interface: E_INVALIDARG for a null provider or out pointer, E_OUTOFMEMORY, else the
// builder's interface query (IUnknown or ICA_ComponentBuilder; E_NOINTERFACE otherwise).
KXDVAPI HRESULT KX_CreateComponentBuilder(ISyServiceProvider* services, REFIID iid, void** out);
