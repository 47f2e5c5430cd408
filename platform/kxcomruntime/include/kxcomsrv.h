// kxcomruntime: the definitions a component server's data source and classes use: the kinds of
// server, session, threading and interface, the object and server data tables that the
// generated "_tmpserv.cpp" fills, the object control of a transaction server and the
// kxcomruntime functions the generated entry points call. The COM generator copies this text
// from its guard line on into every server's "_tmpserv.h".
#ifndef KXCOMSRV_H
#define KXCOMSRV_H

#ifndef KXGTYPES_H
#include "kxgtypes.h"
#endif
#ifndef KXGRUNIF_H
#include "kxgrunif.h"
#endif

#include <objbase.h>
#include <oaidl.h>

// The kinds of server.
typedef enum KXCOM_ESERVERTYPE {
  KXCOM_ESERVER_INPROC = 0,  // in-process server (DLL)
  KXCOM_ESERVER_LOCAL = 1,   // out-of-process server (EXE)
  KXCOM_ESERVER_REMOTE = 2   // remote server through DCOM
} KXCOM_ESERVERTYPE;

// How the objects of a server share sessions.
typedef enum KXCOM_ESESSIONTYPE { KXCOM_ESESSION_APARTMENT = 0, KXCOM_ESESSION_UNIQUE = 1 } KXCOM_ESESSIONTYPE;

// The server's threading model.
typedef enum KXCOM_ESERVERTHREADMODEL {
  KXCOM_ETHREAD_STA = 0,    // single-threaded apartment (the default)
  KXCOM_ETHREAD_MTA = 1,    // multithreaded apartment
  KXCOM_ETHREAD_RENTAL = 2  // rental (not implemented)
} KXCOM_ESERVERTHREADMODEL;

// The kinds of interface.
typedef enum KXCOM_EINTERFACETYPE {
  KXCOM_EINTERFACE_DUAL = 1,            // dual, VARIANT-compatible types only
  KXCOM_EINTERFACE_CUSTOM = 2,          // custom, VARIANT-compatible types only
  KXCOM_EINTERFACE_CUSTOM_USERDATA = 3  // custom with user-defined data types (needs a proxy/stub)
} KXCOM_EINTERFACETYPE;

// Each class's static create function.
typedef KXRESULT(__cdecl* KXCOM_PFCREATE)(IUnknown** ppUnk);

#define KXCOM_MAXNAME 256
#define KXCOM_PATHSIZE 256
#define KXCOM_MAXINTERFACES 1

typedef struct KXCOM_InterfaceData {
  const IID* piid;
  KXCHAR szInterfaceName[KXCOM_MAXNAME];
  KXCOM_EINTERFACETYPE eType;
} KXCOM_InterfaceData;

// One COM class of the server.
typedef struct KXCOM_OBJECTDATA {
  const CLSID* pclsid;
  int cInterfaces;
  KXCOM_InterfaceData aInterfaceData[KXCOM_MAXINTERFACES];
  KXCHAR szCOMClassName[KXCOM_MAXNAME];
  KXCHAR szKXObjectName[KXCOM_MAXNAME];  // the Korlang object's name
  KXCHAR szVerIndProgID[KXCOM_MAXNAME];
  KXCHAR szProgID[KXCOM_MAXNAME];
  KXBOOL bProgrammable;  // an OLE automation object
  KXBOOL nInsertable;    // shown in insert-object dialogs
  KXCHAR szVersion[KXCOM_MAXNAME];
  IClassFactory* pCF;  // the cached class factory
  KXCOM_PFCREATE pfCreate;
} KXCOM_OBJECTDATA, *PKXCOM_OBJECTDATA;

typedef GUID LIBID;

// The server: its classes, libraries, type and type library.
typedef struct KXCOM_SERVERDATA {
  int cObjects;
  KXCHAR* lpszLibList;
  KXCHAR* lpszAppName;
  KXCOM_ESERVERTYPE eServerType;
  KXCOM_ESERVERTHREADMODEL eServerThreadModel;
  KXCHAR szServerName[KXCOM_PATHSIZE];
  KXCHAR* lpszServerFullName;
  BOOL bEmbeddedTLB;
  KXCHAR szTypeLibName[KXCOM_PATHSIZE];
  KXCHAR szTypeLibHelpString[KXCOM_PATHSIZE];
  int nTypelibMajorNum;
  int nTypelibMinorNum;
  const LIBID* plibid;
  KXCOM_OBJECTDATA* pObjDataList;
  const GUID* pAppID;
} KXCOM_SERVERDATA, *PKXCOM_SERVERDATA;

// The object control interface of Microsoft Transaction Server.
#ifndef __IObjectControl_INTERFACE_DEFINED__
#define __IObjectControl_INTERFACE_DEFINED__
static const IID IID_IObjectControl = {0x51372aec, 0xcae7, 0x11cf, {0xbe, 0x81, 0x00, 0xaa, 0x00, 0xa2, 0xfa, 0x25}};
#if defined(__cplusplus) && !defined(CINTERFACE)
struct IObjectControl : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Activate(void) = 0;
  virtual void STDMETHODCALLTYPE Deactivate(void) = 0;
  virtual BOOL STDMETHODCALLTYPE CanBePooled(void) = 0;
};
#else
typedef struct IObjectControl IObjectControl;
typedef struct IObjectControlVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(IObjectControl* This, REFIID riid, void** ppvObject);
  ULONG(STDMETHODCALLTYPE* AddRef)(IObjectControl* This);
  ULONG(STDMETHODCALLTYPE* Release)(IObjectControl* This);
  HRESULT(STDMETHODCALLTYPE* Activate)(IObjectControl* This);
  void(STDMETHODCALLTYPE* Deactivate)(IObjectControl* This);
  BOOL(STDMETHODCALLTYPE* CanBePooled)(IObjectControl* This);
} IObjectControlVtbl;
struct IObjectControl {
  const IObjectControlVtbl* lpVtbl;
};
#ifdef COBJMACROS
#define IObjectControl_QueryInterface(This, riid, ppvObject) (This)->lpVtbl->QueryInterface(This, riid, ppvObject)
#define IObjectControl_AddRef(This) (This)->lpVtbl->AddRef(This)
#define IObjectControl_Release(This) (This)->lpVtbl->Release(This)
#define IObjectControl_Activate(This) (This)->lpVtbl->Activate(This)
#define IObjectControl_Deactivate(This) (This)->lpVtbl->Deactivate(This)
#define IObjectControl_CanBePooled(This) (This)->lpVtbl->CanBePooled(This)
#endif
#endif
#endif  // __IObjectControl_INTERFACE_DEFINED__

// A class's object control: forwards the three events to the Korlang instance's "activate",
// "deactivate" and "canbepooled" routines when it has them (CanBePooled answers what
// "canbepooled" returns, FALSE without it). QueryInterface, AddRef and Release are the
// parent's but for IObjectControl itself.
class KXCOM_MTSOBJECTCONTROL : public IObjectControl {
 protected:
  enum { KXCOM_IOC_EVENT_ACTIVATE, KXCOM_IOC_EVENT_DEACTIVATE, KXCOM_IOC_EVENT_CANBEPOOLED };

  IUnknown* m_pKXCOMObject;
  KXISession* m_pSession;
  KXIInstance* m_pInstance;

  KXRESULT FireUserEvent(int event, KXBOOL* answer);

 public:
  KXCOM_MTSOBJECTCONTROL(IUnknown* pParent, KXISession* pSession, KXIInstance* pInstance);
  virtual ~KXCOM_MTSOBJECTCONTROL();

  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv);
  virtual ULONG STDMETHODCALLTYPE AddRef(void);
  virtual ULONG STDMETHODCALLTYPE Release(void);
  virtual HRESULT STDMETHODCALLTYPE Activate(void);
  virtual void STDMETHODCALLTYPE Deactivate(void);
  virtual BOOL STDMETHODCALLTYPE CanBePooled(void);
};

extern "C" {

typedef void(__cdecl* FN_LockServer)(BOOL bLock);

// The server's type library: the server file's own (bEmbeddedTLB) or the file szTypeLibName
// beside it.
KXWINAPI(HRESULT, KXCOM_LoadServerTypeLib)(PKXCOM_SERVERDATA pServerData, ITypeLib** ppTypeLib);
// Writes the classes' keys under HKEY_CLASSES_ROOT: CLSID\{C} (InprocServer32 or LocalServer32
// with ThreadingModel, ProgID, VersionIndependentProgID, TypeLib, Programmable for an
// automation object, AppID), the ProgIDs P.V and P (CurVer) and AppID\{A}.
KXWINAPI(HRESULT, KXCOM_RegisterServer)(PKXCOM_SERVERDATA pServerData);
// Removes those keys and the registration of the server's type library.
KXWINAPI(HRESULT, KXCOM_UnregisterServer)(PKXCOM_SERVERDATA pServerData);
// The class factory of a class of the server (CLASS_E_CLASSNOTAVAILABLE for another class).
KXWINAPI(HRESULT, KXCOM_DllGetClassObject)
(PKXCOM_SERVERDATA pServerData, REFCLSID rclsid, REFIID riid, void** ppv, FN_LockServer pfnLockServer);
// Notes whether the process runs under a transaction server.
KXWINAPI(void, KXCOM_InTransactionServer)(void);
KXWINAPI(HRESULT, KXCOM_InitProcessData)(void);
KXWINAPI(HRESULT, KXCOM_UnInitProcessData)(void);
KXWINAPI(HRESULT, KXCOM_UnInitThreadData)(DWORD dwThreadId);
// Counts the server's locks up or down.
KXWINAPI(void, KXCOM_LockServer)(LONG* pcLocks, BOOL bLock);
KXWINAPI(KXCOM_MTSOBJECTCONTROL*, KXCOM_GetMTSOBJECTCONTROL)
(IUnknown* pParent, KXISession* pSession, KXIInstance* pInstance);
KXWINAPI(void, KXCOM_ReleaseMTSOBJECTCONTROL)(KXCOM_MTSOBJECTCONTROL* pControl);
}

// The library list registered for the AppID (value "LibraryList" of HKEY_CLASSES_ROOT\AppID\{A})
// or, without one, a copy of `pszLibList`; freed with CoTaskMemFree.
KXWINAPI(HRESULT, KXCOM_CreateRegLibList)(const GUID* pAppID, const KXCHAR* pszLibList, KXCHAR** ppszRegLibList);

#endif
