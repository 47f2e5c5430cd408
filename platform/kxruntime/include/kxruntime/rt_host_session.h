// Host sessions: a run-time session of a Korlang application that a program not written in
// Korlang starts to run the application's dialogs and child windows.
//
// The run-time executes no p-code. A host session knows the routines its application
// object declares (the functions, subroutines and events of the application's source
// entry "APP.sra" in its library); calling one of them by name (RtInvokeMethod) answers
// the value the host set for that routine (RtSetInvokeAnswer, 0 when none was set), and
// calling a routine the application lacks fails. The host hears every triggered event as
// "rt event N" and every call as "rt invoke NAME TEXT" (its first string argument; "null"
// for none) through the listener it set (RtSetHostSessionListener).
#pragma once

#include <unknwn.h>

#include "kxruntime/rt_base.h"
#include "kxruntime/rt_debug.h"

// The session interface a factory hands out (one reference): 6 ends the session (it is
// destroyed; a second end answers S_FALSE), 13 gives the run-time session (null once
// ended). The other slots answer E_NOTIMPL.
#undef INTERFACE
#define INTERFACE IRtHostSession
DECLARE_INTERFACE_(IRtHostSession, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(Reserved3)(THIS) PURE;
  STDMETHOD(Reserved4)(THIS) PURE;
  STDMETHOD(Reserved5)(THIS) PURE;
  STDMETHOD(End)(THIS) PURE;  // 6
  STDMETHOD(Reserved7)(THIS) PURE;
  STDMETHOD(Reserved8)(THIS) PURE;
  STDMETHOD(Reserved9)(THIS) PURE;
  STDMETHOD(Reserved10)(THIS) PURE;
  STDMETHOD(Reserved11)(THIS) PURE;
  STDMETHOD(Reserved12)(THIS) PURE;
  STDMETHOD(GetSession)(THIS_ RtSession * *session) PURE;  // 13
};
#undef INTERFACE

// The session factory (one for the process, not reference counted). 3 makes a session over
// the library list (";"-separated), the application's library and the application's name
// (`reserved` 0): S_OK and the session interface; E_INVALIDARG for a missing text or out,
// E_OUTOFMEMORY, or HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when the library holds no readable
// source entry of the application.
#undef INTERFACE
#define INTERFACE IRtSessionFactory
DECLARE_INTERFACE_(IRtSessionFactory, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(CreateSession)
  (THIS_ const wchar_t* libraryList, const wchar_t* library, const wchar_t* application, uint32_t reserved,
   IRtHostSession** session) PURE;  // 3
};
#undef INTERFACE

RTAPI IRtSessionFactory* RtSessionFactory(void);

// The object number of a host session's application object.
#define RT_HOST_APPLICATION_OBJECT 1u

// The session's start (`ready` 1: the application object may run) and close: 1, 0 for a
// session that is not a host session.
RTAPI int RtSessionAfterCreate(RtSession* session, int ready);
RTAPI int RtSessionBeforeClose(RtSession* session, int a, int b);
// The value the host hands the session before a call (the owner of the dialog to come).
RTAPI int RtSessionSetHostValue(RtSession* session, uint32_t value);
RTAPI uint32_t RtSessionHostValue(RtSession* session);
// Triggers event `event` of an object of the session with `count` arguments: 1 when the
// session is a host session and the object its application object, else 0.
RTAPI int RtTriggerEvent(RtSession* session, uint32_t object, uint32_t event, int count, const RtValueItem* args, int a,
                         int b);

// The answer of every later call of a routine of that name (any case) in a host session.
RTAPI void RtSetInvokeAnswer(const wchar_t* routine, int32_t value);
// The host's listener of host-session lines (null: none).
typedef void(__stdcall* RtHostSessionListener)(const wchar_t* line);
RTAPI void RtSetHostSessionListener(RtHostSessionListener listener);
