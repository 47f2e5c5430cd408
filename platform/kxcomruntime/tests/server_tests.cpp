// A component server's run-time entry points, over a server written the way the generator
// writes one (its object and server data tables, a class with its static create function):
// the registry keys registration writes, read back, and removes; the class factory; the type
// library beside the server; the lock count; the object control's events; the registered
// library list.
#define QF_UNICODE
#include <gtest/gtest.h>

#include <olectl.h>

#include <string>

#include "kxcomsrv.h"
#include "kxgreslt.h"
#include "kxsupport/temp.h"

namespace {

LONG g_cLocks = 0;
void __cdecl s_LockServer(BOOL bLock) { KXCOM_LockServer(&g_cLocks, bLock); }

GUID NewGuid() {
  GUID id;
  CoCreateGuid(&id);
  return id;
}

// Each run registers identities of its own: tests share the prefix's HKEY_CLASSES_ROOT.
const GUID kClsid = NewGuid();
const GUID kLibid = NewGuid();
const GUID kAppId = NewGuid();
const GUID kIid = NewGuid();

std::wstring GuidText(const GUID& id) {
  wchar_t text[40];
  StringFromGUID2(id, text, 40);
  return text;
}

// A class as the generator writes it: created without a reference, counted from 0.
class CoClass_order : public IUnknown {
 public:
  static int live;
  CoClass_order() { ++live; }
  virtual ~CoClass_order() { --live; }
  static HRESULT __cdecl Create(LPUNKNOWN* ppUnk) {
    *ppUnk = new CoClass_order();
    return S_OK;
  }
  HRESULT __stdcall QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == kIid) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG __stdcall AddRef() override {
    if (m_cRef == 0) s_LockServer(TRUE);
    return ++m_cRef;
  }
  ULONG __stdcall Release() override {
    const ULONG left = --m_cRef;
    if (left == 0) {
      delete this;
      s_LockServer(FALSE);
    }
    return left;
  }

 private:
  long m_cRef = 0;
};
int CoClass_order::live = 0;

std::wstring ProgId() { return L"KX170Test." + GuidText(kClsid).substr(1, 8); }

class Server : public ::testing::Test {
 protected:
  void SetUp() override {
    full_ = kxsupport::FreshTempPath(L"kxcomsrv", L"orders.dll");
    CopyFileW(L"C:\\windows\\system32\\kernel32.dll", full_.c_str(), FALSE);
    const std::wstring progId = ProgId(), versioned = progId + L".1";
    object_ = KXCOM_OBJECTDATA{&kClsid,
                               1,
                               {{&kIid, L"Iorder", KXCOM_EINTERFACE_DUAL}},
                               L"CoClass_order",
                               L"n_order",
                               L"",
                               L"",
                               TRUE,
                               FALSE,
                               L"1",
                               nullptr,
                               CoClass_order::Create};
    wcscpy(object_.szVerIndProgID, progId.c_str());
    wcscpy(object_.szProgID, versioned.c_str());
    data_ = KXCOM_SERVERDATA{1,
                             &full_[0],
                             nullptr,
                             KXCOM_ESERVER_INPROC,
                             KXCOM_ETHREAD_STA,
                             L"orders",
                             &full_[0],
                             FALSE,
                             L"orders.tlb",
                             L"help",
                             1,
                             0,
                             &kLibid,
                             &object_,
                             &kAppId};
  }
  void TearDown() override {
    KXCOM_UnregisterServer(&data_);
    if (object_.pCF) object_.pCF->Release();
    DeleteFileW(full_.c_str());
  }
  static std::wstring Read(const std::wstring& key, const wchar_t* value = nullptr) {
    wchar_t buffer[512] = {0};
    LONG size = sizeof buffer;
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return L"<none>";
    DWORD bytes = sizeof buffer, type = 0;
    const LONG rc = RegQueryValueExW(h, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(h);
    (void)size;
    return rc == ERROR_SUCCESS ? buffer : L"<no value>";
  }

  std::wstring full_;
  KXCOM_OBJECTDATA object_;
  KXCOM_SERVERDATA data_;
};

TEST_F(Server, RegistrationWritesTheClassesKeysAndUnregisteringRemovesThem) {
  ASSERT_EQ(KXCOM_RegisterServer(&data_), S_OK);
  const std::wstring clsid = GuidText(kClsid), key = L"CLSID\\" + clsid, progId = ProgId();
  EXPECT_EQ(Read(key), L"CoClass_order");
  EXPECT_EQ(Read(key + L"\\InprocServer32"), full_);
  EXPECT_EQ(Read(key + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
  EXPECT_EQ(Read(key + L"\\ProgID"), progId + L".1");
  EXPECT_EQ(Read(key + L"\\VersionIndependentProgID"), progId);
  EXPECT_EQ(Read(key + L"\\TypeLib"), GuidText(kLibid));
  EXPECT_EQ(Read(key + L"\\Programmable"), L"");
  EXPECT_EQ(Read(key, L"AppID"), GuidText(kAppId));
  EXPECT_EQ(Read(progId + L".1\\CLSID"), clsid);
  EXPECT_EQ(Read(progId + L"\\CLSID"), clsid);
  EXPECT_EQ(Read(progId + L"\\CurVer"), progId + L".1");
  EXPECT_EQ(Read(L"AppID\\" + GuidText(kAppId)), L"orders");

  // A free-threaded server, and a class that is no automation object.
  data_.eServerThreadModel = KXCOM_ETHREAD_MTA;
  object_.bProgrammable = FALSE;
  ASSERT_EQ(KXCOM_RegisterServer(&data_), S_OK);
  EXPECT_EQ(Read(key + L"\\InprocServer32", L"ThreadingModel"), L"Free");

  // An out-of-process server's classes name their program as the local server.
  data_.eServerType = KXCOM_ESERVER_LOCAL;
  ASSERT_EQ(KXCOM_UnregisterServer(&data_), S_OK);
  ASSERT_EQ(KXCOM_RegisterServer(&data_), S_OK);
  EXPECT_EQ(Read(key + L"\\LocalServer32"), full_);
  EXPECT_EQ(Read(key + L"\\InprocServer32"), L"<none>");

  ASSERT_EQ(KXCOM_UnregisterServer(&data_), S_OK);
  EXPECT_EQ(Read(key), L"<none>");
  EXPECT_EQ(Read(progId), L"<none>");
  EXPECT_EQ(Read(progId + L".1"), L"<none>");
  EXPECT_EQ(Read(L"AppID\\" + GuidText(kAppId)), L"<none>");
  EXPECT_EQ(KXCOM_UnregisterServer(&data_), S_OK);  // nothing left to remove is no failure

  // A ProgID that names another class stays.
  HKEY other = nullptr;
  RegCreateKeyExW(HKEY_CLASSES_ROOT, (progId + L"\\CLSID").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &other, nullptr);
  const std::wstring elsewhere = GuidText(NewGuid());
  RegSetValueExW(other, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(elsewhere.c_str()),
                 static_cast<DWORD>((elsewhere.size() + 1) * 2));
  RegCloseKey(other);
  EXPECT_EQ(KXCOM_UnregisterServer(&data_), S_OK);
  EXPECT_EQ(Read(progId + L"\\CLSID"), elsewhere);
  RegDeleteTreeW(HKEY_CLASSES_ROOT, progId.c_str());
  RegDeleteKeyW(HKEY_CLASSES_ROOT, progId.c_str());

  EXPECT_EQ(KXCOM_RegisterServer(nullptr), E_INVALIDARG);
  data_.pObjDataList = nullptr;
  EXPECT_EQ(KXCOM_RegisterServer(&data_), E_INVALIDARG);
  data_.pObjDataList = &object_;
}

TEST_F(Server, TheClassFactoryMakesTheServersObjects) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(
      KXCOM_DllGetClassObject(&data_, kClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory), s_LockServer),
      S_OK);
  IUnknown* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, kIid, reinterpret_cast<void**>(&object)), S_OK);
  EXPECT_EQ(CoClass_order::live, 1);
  EXPECT_EQ(g_cLocks, 1);
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(CoClass_order::live, 0);
  EXPECT_EQ(g_cLocks, 0);
  // An interface the class refuses frees the object made for it.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(CoClass_order::live, 0);
  EXPECT_EQ(
      factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IUnknown, reinterpret_cast<void**>(&object)),
      CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(g_cLocks, 1);
  factory->LockServer(FALSE);
  factory->Release();
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(KXCOM_DllGetClassObject(&data_, NewGuid(), IID_IClassFactory, &none, s_LockServer),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);
  KXCOM_LockServer(&g_cLocks, FALSE);  // never below 0
  EXPECT_EQ(g_cLocks, 0);
}

TEST_F(Server, TheTypeLibraryBesideTheServer) {
  ITypeLib* library = nullptr;
  EXPECT_NE(KXCOM_LoadServerTypeLib(&data_, &library), S_OK);  // none written yet
  EXPECT_EQ(library, nullptr);
  std::wstring tlb = full_.substr(0, full_.rfind(L'\\') + 1) + L"orders.tlb";
  ICreateTypeLib2* writer = nullptr;
  ASSERT_EQ(CreateTypeLib2(SYS_WIN32, tlb.c_str(), &writer), S_OK);
  writer->SetGuid(kLibid);
  writer->SetName(const_cast<LPOLESTR>(L"ordersLib"));
  writer->SetVersion(1, 0);
  ASSERT_EQ(writer->SaveAllChanges(), S_OK);
  writer->Release();
  ASSERT_EQ(KXCOM_LoadServerTypeLib(&data_, &library), S_OK);
  TLIBATTR* attributes = nullptr;
  library->GetLibAttr(&attributes);
  EXPECT_TRUE(IsEqualGUID(attributes->guid, kLibid));
  library->ReleaseTLibAttr(attributes);
  // Registered, the library goes again with the server's registration.
  ASSERT_EQ(RegisterTypeLib(library, const_cast<LPOLESTR>(tlb.c_str()), nullptr), S_OK);
  library->Release();
  EXPECT_NE(Read(L"TypeLib\\" + GuidText(kLibid)), L"<none>");
  ASSERT_EQ(KXCOM_UnregisterServer(&data_), S_OK);
  EXPECT_EQ(Read(L"TypeLib\\" + GuidText(kLibid)), L"<none>");
  DeleteFileW(tlb.c_str());
  EXPECT_EQ(KXCOM_LoadServerTypeLib(nullptr, &library), E_INVALIDARG);
}

TEST_F(Server, TheRegisteredLibraryListAndTheObjectControl) {
  KXCHAR* list = nullptr;
  ASSERT_EQ(KXCOM_CreateRegLibList(&kAppId, L"a.kxl;b.kxl", &list), S_OK);
  EXPECT_STREQ(list, L"a.kxl;b.kxl");  // no list registered: the server's own
  CoTaskMemFree(list);
  HKEY key = nullptr;
  const std::wstring app = L"AppID\\" + GuidText(kAppId);
  RegCreateKeyExW(HKEY_CLASSES_ROOT, app.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  const wchar_t registered[] = L"C:\\deploy\\orders.dll";
  RegSetValueExW(key, L"LibraryList", 0, REG_SZ, reinterpret_cast<const BYTE*>(registered), sizeof registered);
  RegCloseKey(key);
  ASSERT_EQ(KXCOM_CreateRegLibList(&kAppId, L"a.kxl", &list), S_OK);
  EXPECT_STREQ(list, registered);
  CoTaskMemFree(list);
  std::wstring longList;  // a registered list of any length comes back whole
  for (int i = 0; i < 60; ++i) longList += L"C:\\deploy\\library" + std::to_wstring(i) + L".kxl;";
  RegCreateKeyExW(HKEY_CLASSES_ROOT, app.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  RegSetValueExW(key, L"LibraryList", 0, REG_SZ, reinterpret_cast<const BYTE*>(longList.c_str()),
                 static_cast<DWORD>((longList.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  ASSERT_EQ(KXCOM_CreateRegLibList(&kAppId, L"a.kxl", &list), S_OK);
  EXPECT_EQ(std::wstring(list), longList);
  CoTaskMemFree(list);
  RegDeleteTreeW(HKEY_CLASSES_ROOT, app.c_str());
  RegDeleteKeyW(HKEY_CLASSES_ROOT, app.c_str());
  EXPECT_EQ(KXCOM_CreateRegLibList(nullptr, nullptr, nullptr), E_POINTER);

  // Without an instance the events do nothing; the control answers for its parent.
  CoClass_order* parent = nullptr;
  CoClass_order::Create(reinterpret_cast<IUnknown**>(&parent));
  parent->AddRef();
  KXCOM_MTSOBJECTCONTROL* control = KXCOM_GetMTSOBJECTCONTROL(parent, nullptr, nullptr);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->Activate(), S_OK);
  control->Deactivate();
  EXPECT_FALSE(control->CanBePooled());
  IUnknown* unknown = nullptr;
  EXPECT_EQ(control->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(unknown, static_cast<IUnknown*>(parent));
  unknown->Release();
  IObjectControl* self = nullptr;
  EXPECT_EQ(control->QueryInterface(IID_IObjectControl, reinterpret_cast<void**>(&self)), S_OK);
  self->Release();
  KXCOM_ReleaseMTSOBJECTCONTROL(control);
  parent->Release();
  EXPECT_EQ(CoClass_order::live, 0);
  EXPECT_EQ(KXCOM_InitProcessData(), S_OK);
  EXPECT_EQ(KXCOM_UnInitThreadData(GetCurrentThreadId()), S_OK);
  EXPECT_EQ(KXCOM_UnInitProcessData(), S_OK);
  KXCOM_InTransactionServer();
}

}  // namespace
