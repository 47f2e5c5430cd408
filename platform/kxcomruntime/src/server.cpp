// The component servers' run-time entry points: registration of their classes, the class
// factory, the type library, the process's data and locks, the object control of a
// transaction server and the registered library list.
#include <olectl.h>

#include <new>
#include <string>
#include <vector>

#include "cr_internal.h"
#include "kxcomsrv.h"

namespace {

using kxcr::TextOf;

LONG g_processUsers = 0;
BOOL g_inTransactionServer = FALSE;

std::wstring GuidText(const GUID& id) {
  wchar_t text[40] = {0};
  StringFromGUID2(id, text, 40);
  return text;
}

bool SetKey(const std::wstring& path, const wchar_t* name, const std::wstring& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const LONG rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

std::wstring ReadDefault(const std::wstring& path, const wchar_t* name = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::wstring();
  DWORD type = 0, bytes = 0;
  std::wstring value;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS && type == REG_SZ && bytes) {
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) == ERROR_SUCCESS)
      value = buffer.data();  // a text of any length, terminated or not
  }
  RegCloseKey(key);
  return value;
}

bool DeleteTree(const std::wstring& path) {
  const LONG rc = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
  if (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) {
    RegDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());
    return true;
  }
  return false;
}

// A ProgID key goes only when it names this class: another server's ProgID of the same text
// stays.
bool DeleteProgId(const std::wstring& progId, const std::wstring& clsid) {
  if (progId.empty()) return true;
  const std::wstring named = ReadDefault(progId + L"\\CLSID");
  if (!named.empty() && _wcsicmp(named.c_str(), clsid.c_str()) != 0) return true;
  return DeleteTree(progId);
}

bool HasAppId(const KXCOM_SERVERDATA* data) { return data->pAppID && !IsEqualGUID(*data->pAppID, GUID_NULL); }

HRESULT RegisterComClass(const KXCOM_SERVERDATA* data, const KXCOM_OBJECTDATA& object) {
  if (!object.pclsid) return SELFREG_E_CLASS;
  const std::wstring clsid = GuidText(*object.pclsid);
  const std::wstring key = L"CLSID\\" + clsid;
  const std::wstring name = object.szCOMClassName;
  const std::wstring server = data->lpszServerFullName ? data->lpszServerFullName : L"";
  bool ok = SetKey(key, nullptr, name);
  if (data->eServerType == KXCOM_ESERVER_INPROC) {
    ok = ok && SetKey(key + L"\\InprocServer32", nullptr, server) &&
         SetKey(key + L"\\InprocServer32", L"ThreadingModel",
                data->eServerThreadModel == KXCOM_ETHREAD_STA ? L"Apartment" : L"Free");
  } else {
    ok = ok && SetKey(key + L"\\LocalServer32", nullptr, server);
  }
  if (object.szProgID[0]) ok = ok && SetKey(key + L"\\ProgID", nullptr, object.szProgID);
  if (object.szVerIndProgID[0]) ok = ok && SetKey(key + L"\\VersionIndependentProgID", nullptr, object.szVerIndProgID);
  if (data->plibid) ok = ok && SetKey(key + L"\\TypeLib", nullptr, GuidText(*data->plibid));
  if (object.bProgrammable) ok = ok && SetKey(key + L"\\Programmable", nullptr, L"");
  if (HasAppId(data)) ok = ok && SetKey(key, L"AppID", GuidText(*data->pAppID));
  if (object.szProgID[0]) {
    ok = ok && SetKey(object.szProgID, nullptr, name) &&
         SetKey(std::wstring(object.szProgID) + L"\\CLSID", nullptr, clsid);
  }
  if (object.szVerIndProgID[0]) {
    const std::wstring progId = object.szVerIndProgID;
    ok = ok && SetKey(progId, nullptr, name) && SetKey(progId + L"\\CLSID", nullptr, clsid);
    if (object.szProgID[0]) ok = ok && SetKey(progId + L"\\CurVer", nullptr, object.szProgID);
  }
  return ok ? S_OK : SELFREG_E_CLASS;
}

class ClassFactory : public IClassFactory {
 public:
  ClassFactory(KXCOM_PFCREATE create, FN_LockServer lock) : create_(create), lock_(lock) {}
  virtual ~ClassFactory() = default;
  HRESULT __stdcall QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG __stdcall AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG __stdcall Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  HRESULT __stdcall CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!create_) return E_UNEXPECTED;
    IUnknown* object = nullptr;
    HRESULT hr = create_(&object);
    if (FAILED(hr)) return hr;
    if (!object) return E_UNEXPECTED;
    // A class's create function hands its object out without a reference: hold one while
    // asking for the interface, so that a refused interface frees the object.
    object->AddRef();
    hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  HRESULT __stdcall LockServer(BOOL lock) override {
    if (lock_) lock_(lock);
    return S_OK;
  }

 private:
  LONG refs_ = 1;
  KXCOM_PFCREATE create_;
  FN_LockServer lock_;
};

}  // namespace

KXCOM_MTSOBJECTCONTROL::KXCOM_MTSOBJECTCONTROL(IUnknown* pParent, KXISession* pSession, KXIInstance* pInstance)
    : m_pKXCOMObject(pParent), m_pSession(pSession), m_pInstance(pInstance) {
  if (m_pSession) m_pSession->AddRef();
  if (m_pInstance) m_pInstance->AddRef();
}

KXCOM_MTSOBJECTCONTROL::~KXCOM_MTSOBJECTCONTROL() {
  if (m_pInstance) m_pInstance->Release();
  if (m_pSession) m_pSession->Release();
}

KXRESULT KXCOM_MTSOBJECTCONTROL::FireUserEvent(int event, KXBOOL* answer) {
  static const wchar_t* const kNames[] = {L"activate", L"deactivate", L"canbepooled"};
  if (answer) *answer = FALSE;
  if (!m_pInstance || event < KXCOM_IOC_EVENT_ACTIVATE || event > KXCOM_IOC_EVENT_CANBEPOOLED) return KXRESULT_OK;
  KXIString* name = nullptr;
  KXRESULT hr = CreateKXIString(kNames[event], &name);
  if (FAILED(hr)) return hr;
  KXIValue* result = nullptr;
  KXIException* exception = nullptr;
  KXINDEX bad = -1;
  m_pInstance->PreDoMethod();
  hr = m_pInstance->DoMethod(name, nullptr, 0, &result, &exception, &bad);
  m_pInstance->PostDoMethod();
  if (hr == KXCOM_ERR_NO_SUCH_METHOD) hr = KXRESULT_OK;  // the object does not handle the event
  if (SUCCEEDED(hr) && result && answer) {
    KXBOOL flag = FALSE;
    if (SUCCEEDED(result->GetValueAsBoolean(&flag))) *answer = flag;
  }
  if (result) result->Release();
  if (exception) exception->Release();
  name->Release();
  return hr;
}

HRESULT STDMETHODCALLTYPE KXCOM_MTSOBJECTCONTROL::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IObjectControl) {
    *ppv = static_cast<IObjectControl*>(this);
    AddRef();
    return S_OK;
  }
  if (!m_pKXCOMObject) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  return m_pKXCOMObject->QueryInterface(riid, ppv);
}

ULONG STDMETHODCALLTYPE KXCOM_MTSOBJECTCONTROL::AddRef() { return m_pKXCOMObject ? m_pKXCOMObject->AddRef() : 1; }

ULONG STDMETHODCALLTYPE KXCOM_MTSOBJECTCONTROL::Release() { return m_pKXCOMObject ? m_pKXCOMObject->Release() : 1; }

HRESULT STDMETHODCALLTYPE KXCOM_MTSOBJECTCONTROL::Activate() {
  return FAILED(FireUserEvent(KXCOM_IOC_EVENT_ACTIVATE, nullptr)) ? E_FAIL : S_OK;
}

void STDMETHODCALLTYPE KXCOM_MTSOBJECTCONTROL::Deactivate() { FireUserEvent(KXCOM_IOC_EVENT_DEACTIVATE, nullptr); }

BOOL STDMETHODCALLTYPE KXCOM_MTSOBJECTCONTROL::CanBePooled() {
  KXBOOL answer = FALSE;
  return SUCCEEDED(FireUserEvent(KXCOM_IOC_EVENT_CANBEPOOLED, &answer)) && answer ? TRUE : FALSE;
}

extern "C" {

KXWINAPI(HRESULT, KXCOM_LoadServerTypeLib)(PKXCOM_SERVERDATA pServerData, ITypeLib** ppTypeLib) {
  if (!ppTypeLib) return E_POINTER;
  *ppTypeLib = nullptr;
  if (!pServerData || !pServerData->lpszServerFullName || !pServerData->lpszServerFullName[0]) return E_INVALIDARG;
  try {
    std::wstring path = pServerData->lpszServerFullName;
    if (!pServerData->bEmbeddedTLB) {
      const size_t slash = path.find_last_of(L"\\/");
      path = (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + pServerData->szTypeLibName;
    }
    return LoadTypeLibEx(path.c_str(), REGKIND_NONE, ppTypeLib);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

KXWINAPI(HRESULT, KXCOM_RegisterServer)(PKXCOM_SERVERDATA pServerData) {
  if (!pServerData || pServerData->cObjects < 0 || (pServerData->cObjects && !pServerData->pObjDataList))
    return E_INVALIDARG;
  try {
    for (int i = 0; i < pServerData->cObjects; ++i) {
      const HRESULT hr = RegisterComClass(pServerData, pServerData->pObjDataList[i]);
      if (FAILED(hr)) return hr;
    }
    if (HasAppId(pServerData) &&
        !SetKey(L"AppID\\" + GuidText(*pServerData->pAppID), nullptr, pServerData->szServerName))
      return SELFREG_E_CLASS;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

KXWINAPI(HRESULT, KXCOM_UnregisterServer)(PKXCOM_SERVERDATA pServerData) {
  if (!pServerData || pServerData->cObjects < 0 || (pServerData->cObjects && !pServerData->pObjDataList))
    return E_INVALIDARG;
  bool ok = true;
  try {
    for (int i = 0; i < pServerData->cObjects; ++i) {
      const KXCOM_OBJECTDATA& object = pServerData->pObjDataList[i];
      if (!object.pclsid) continue;
      const std::wstring clsid = GuidText(*object.pclsid);
      ok = DeleteProgId(object.szProgID, clsid) && ok;
      ok = DeleteProgId(object.szVerIndProgID, clsid) && ok;
      ok = DeleteTree(L"CLSID\\" + clsid) && ok;
    }
    if (HasAppId(pServerData)) ok = DeleteTree(L"AppID\\" + GuidText(*pServerData->pAppID)) && ok;
    // The type library as the server's own file describes it, else as the server data does.
    ITypeLib* library = nullptr;
    if (SUCCEEDED(KXCOM_LoadServerTypeLib(pServerData, &library))) {
      TLIBATTR* attributes = nullptr;
      if (SUCCEEDED(library->GetLibAttr(&attributes))) {
        UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum, attributes->lcid,
                          attributes->syskind);
        library->ReleaseTLibAttr(attributes);
      }
      library->Release();
    } else if (pServerData->plibid) {
      UnRegisterTypeLib(*pServerData->plibid, static_cast<WORD>(pServerData->nTypelibMajorNum),
                        static_cast<WORD>(pServerData->nTypelibMinorNum), 0, SYS_WIN32);
    }
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return ok ? S_OK : SELFREG_E_CLASS;
}

KXWINAPI(HRESULT, KXCOM_DllGetClassObject)
(PKXCOM_SERVERDATA pServerData, REFCLSID rclsid, REFIID riid, void** ppv, FN_LockServer pfnLockServer) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!pServerData || (pServerData->cObjects && !pServerData->pObjDataList)) return E_INVALIDARG;
  for (int i = 0; i < pServerData->cObjects; ++i) {
    KXCOM_OBJECTDATA& object = pServerData->pObjDataList[i];
    if (!object.pclsid || !IsEqualCLSID(*object.pclsid, rclsid)) continue;
    if (!object.pCF) {
      object.pCF = new (std::nothrow) ClassFactory(object.pfCreate, pfnLockServer);
      if (!object.pCF) return E_OUTOFMEMORY;
    }
    return object.pCF->QueryInterface(riid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

KXWINAPI(void, KXCOM_InTransactionServer)(void) {
  g_inTransactionServer = GetModuleHandleW(L"mtxex.dll") != nullptr ? TRUE : FALSE;
}

KXWINAPI(HRESULT, KXCOM_InitProcessData)(void) {
  InterlockedIncrement(&g_processUsers);
  return S_OK;
}

KXWINAPI(HRESULT, KXCOM_UnInitProcessData)(void) {
  if (InterlockedDecrement(&g_processUsers) < 0) InterlockedIncrement(&g_processUsers);
  return S_OK;
}

KXWINAPI(HRESULT, KXCOM_UnInitThreadData)(DWORD) { return S_OK; }

KXWINAPI(void, KXCOM_LockServer)(LONG* pcLocks, BOOL bLock) {
  if (!pcLocks) return;
  if (bLock) InterlockedIncrement(pcLocks);
  else if (InterlockedDecrement(pcLocks) < 0) InterlockedIncrement(pcLocks);
}

KXWINAPI(KXCOM_MTSOBJECTCONTROL*, KXCOM_GetMTSOBJECTCONTROL)
(IUnknown* pParent, KXISession* pSession, KXIInstance* pInstance) {
  return new (std::nothrow) KXCOM_MTSOBJECTCONTROL(pParent, pSession, pInstance);
}

KXWINAPI(void, KXCOM_ReleaseMTSOBJECTCONTROL)(KXCOM_MTSOBJECTCONTROL* pControl) { delete pControl; }

}  // extern "C"

KXWINAPI(HRESULT, KXCOM_CreateRegLibList)(const GUID* pAppID, const KXCHAR* pszLibList, KXCHAR** ppszRegLibList) {
  if (!ppszRegLibList) return E_POINTER;
  *ppszRegLibList = nullptr;
  try {
    std::wstring list;
    if (pAppID && !IsEqualGUID(*pAppID, GUID_NULL)) list = ReadDefault(L"AppID\\" + GuidText(*pAppID), L"LibraryList");
    if (list.empty()) list = pszLibList ? pszLibList : L"";
    KXCHAR* copy = static_cast<KXCHAR*>(CoTaskMemAlloc((list.size() + 1) * sizeof(KXCHAR)));
    if (!copy) return E_OUTOFMEMORY;
    wcscpy(copy, list.c_str());
    *ppszRegLibList = copy;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}
