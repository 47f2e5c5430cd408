// The generated COM fixture server (kxcomfixture.dll) at work: a copy with the fixture's
// objects attached as its library, created through its class factory, called through the
// dual interface's IDispatch and the custom interfaces' vtables. What the calls reach is the
// COM run-time's boundary (KX_COMRT_LOG, KX_COMRT_SCRIPT): property round trips, a method's
// arguments and result, by-reference arguments copied back, a read-only property.
#include <windows.h>

#include <gtest/gtest.h>
#include <oleauto.h>

#include <fstream>
#include <sstream>
#include <string>

#include "_tmpintf.h"
#include "kxcommon/kc_lib.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

std::wstring Windows(const std::string& unixPath) {
  std::wstring path = L"Z:" + kxsupport::FromUtf8(unixPath).value_or(L"");
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::string Read(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

// The server copy, its library, the log and script files; the factory's objects.
class FixtureServer {
 public:
  // `tag` names the test's own folder.
  FixtureServer(const wchar_t* tag, const std::string& script) {
    folder_ = kxsupport::FreshTempPath(L"kxcomsrv", tag);
    CreateDirectoryW(folder_.c_str(), nullptr);
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring built = exe;
    built = built.substr(0, built.find_last_of(L'\\') + 1) + L"kxcomfixture.dll";
    dll_ = folder_ + L"\\kxcomfixture.dll";
    EXPECT_TRUE(CopyFileW(built.c_str(), dll_.c_str(), FALSE));
    const std::wstring library = folder_ + L"\\kxcomfixture.kxl";
    EXPECT_EQ(KcLibCreate(nullptr, library.c_str(), nullptr), 0);
    KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
    for (const char* name : {"n_fxbase.sru", "n_fxcustom.sru", "n_fxuser.sru", "n_fxdual.sru"}) {
      std::wstring text;
      for (wchar_t c : kxsupport::FromUtf8(Read(Windows(std::string(KX_COMFIXTURE_DIR) + "/" + name))).value_or(L"")) {
        if (c == L'\r') continue;
        if (c == L'\n') text += L'\r';
        text += c;
      }
      EXPECT_EQ(KcLibEntryOpen(lib, kxsupport::FromUtf8(name).value_or(L"").c_str(), KC_LIB_READWRITE, nullptr), 0);
      KcLibEntryWrite(lib, text.c_str(), static_cast<uint32_t>((text.size() + 1) * sizeof(wchar_t)));
      KcLibEntryClose(lib);
    }
    KcLibClose(lib);
    EXPECT_EQ(KcAddLibraryToExecutable(nullptr, dll_.c_str(), library.c_str()), 0);
    log_ = folder_ + L"\\calls.log";
    const std::wstring scriptPath = folder_ + L"\\answers.txt";
    std::ofstream(scriptPath.c_str(), std::ios::binary) << script;
    SetEnvironmentVariableW(L"KX_COMRT_LOG", log_.c_str());
    SetEnvironmentVariableW(L"KX_COMRT_SCRIPT", scriptPath.c_str());
    CoInitialize(nullptr);
    module_ = LoadLibraryW(dll_.c_str());
    EXPECT_NE(module_, nullptr);
  }
  ~FixtureServer() {
    if (module_) FreeLibrary(module_);
    CoUninitialize();
    SetEnvironmentVariableW(L"KX_COMRT_LOG", nullptr);
    SetEnvironmentVariableW(L"KX_COMRT_SCRIPT", nullptr);
    for (const wchar_t* file : {L"kxcomfixture.dll", L"kxcomfixture.kxl", L"calls.log", L"answers.txt"})
      DeleteFileW((folder_ + L"\\" + file).c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  // A new object of the class, as the interface asked.
  template <class I>
  I* Create(const CLSID& clsid, const IID& iid) {
    auto get = reinterpret_cast<HRESULT(__stdcall*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
    EXPECT_NE(get, nullptr);
    if (!get) return nullptr;
    IClassFactory* factory = nullptr;
    EXPECT_EQ(get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    if (!factory) return nullptr;
    I* object = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&object)), S_OK);
    factory->Release();
    return object;
  }
  std::string Log() const { return Read(log_); }

 private:
  std::wstring folder_, dll_, log_;
  HMODULE module_ = nullptr;
};

DISPID IdOf(IDispatch* object, const wchar_t* name) {
  OLECHAR copy[64];
  wcscpy(copy, name);
  LPOLESTR names[] = {copy};
  DISPID id = DISPID_UNKNOWN;
  EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << kxsupport::Narrow(name);
  return id;
}

HRESULT Put(IDispatch* object, const wchar_t* name, VARIANT value) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params = {&value, &named, 1, 1};
  return object->Invoke(IdOf(object, name), IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

HRESULT Get(IDispatch* object, const wchar_t* name, VARIANT* result) {
  DISPPARAMS params = {nullptr, nullptr, 0, 0};
  VariantInit(result);
  return object->Invoke(IdOf(object, name), IID_NULL, 0, DISPATCH_PROPERTYGET, &params, result, nullptr, nullptr);
}

}  // namespace

TEST(ComServer, TheDualObjectAnswersThroughItsDispatch) {
  FixtureServer server(L"dual", "return.of_add3=12\n");
  IDispatch* dual = server.Create<IDispatch>(CLSID_CoClass_fxdual, IID_IDispatch);
  ASSERT_NE(dual, nullptr);

  // Properties: a string and a long round trip; the inherited variable is there too.
  VARIANT text;
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(L"Grüße");
  EXPECT_EQ(Put(dual, L"is_text", text), S_OK);
  VariantClear(&text);
  VARIANT back;
  EXPECT_EQ(Get(dual, L"is_text", &back), S_OK);
  EXPECT_EQ(back.vt, VT_BSTR);
  EXPECT_EQ(std::wstring(back.bstrVal ? back.bstrVal : L""), L"Grüße");
  VariantClear(&back);
  VARIANT number;
  number.vt = VT_I4;
  number.lVal = 41;
  EXPECT_EQ(Put(dual, L"il_base", number), S_OK);
  EXPECT_EQ(Get(dual, L"il_base", &back), S_OK);
  EXPECT_EQ(back.vt, VT_I4);
  EXPECT_EQ(back.lVal, 41);
  // A read-only property has no setter.
  EXPECT_NE(Put(dual, L"il_readonly", number), S_OK);

  // A method: its three arguments reach the object, its result comes back.
  VARIANTARG args[3];
  for (int i = 0; i < 3; ++i) {
    VariantInit(&args[i]);
    args[i].vt = VT_I4;
    args[i].lVal = 3 - i;  // last first
  }
  DISPPARAMS params = {args, nullptr, 3, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(dual->Invoke(IdOf(dual, L"of_add3"), IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 12);
  dual->Release();
  EXPECT_NE(server.Log().find("call n_fxdual.of_add3 1 2 3"), std::string::npos) << server.Log();
}

TEST(ComServer, TheCustomObjectCopiesByReferenceArgumentsBack) {
  FixtureServer server(L"custom", "ref.of_swap.1=abc!\nref.of_swap.2=6\nreturn.of_swap=true\n");
  Ifxcustom* custom = server.Create<Ifxcustom>(CLSID_CoClass_fxcustom, IID_Ifxcustom);
  ASSERT_NE(custom, nullptr);
  IDispatch* dispatch = nullptr;
  EXPECT_EQ(custom->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), E_NOINTERFACE);
  BSTR text = SysAllocString(L"abc");
  long count = 5;
  VARIANT_BOOL done = VARIANT_FALSE;
  EXPECT_EQ(custom->of_swap(&text, &count, &done), S_OK);
  EXPECT_EQ(std::wstring(text ? text : L""), L"abc!");
  EXPECT_EQ(count, 6);
  EXPECT_EQ(done, VARIANT_TRUE);
  SysFreeString(text);
  EXPECT_EQ(custom->put_is_label(nullptr), S_OK);
  BSTR label = nullptr;
  EXPECT_EQ(custom->get_is_label(&label), S_OK);
  EXPECT_EQ(std::wstring(label ? label : L""), L"");
  SysFreeString(label);
  custom->Release();
  EXPECT_NE(server.Log().find("call n_fxcustom.of_swap"), std::string::npos) << server.Log();
}

TEST(ComServer, TheUserDataObjectTakesTheRunTimesOwnValues) {
  FixtureServer server(L"user", "return.of_add3=9\n");
  Ifxuser* user = server.Create<Ifxuser>(CLSID_CoClass_fxuser, IID_Ifxuser);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->put_il_value(-5), S_OK);
  KXLONG value = 0;
  EXPECT_EQ(user->get_il_value(&value), S_OK);
  EXPECT_EQ(value, -5);
  KXLONG sum = 0;
  EXPECT_EQ(user->of_add3(2, 3, 4, &sum), S_OK);
  EXPECT_EQ(sum, 9);
  user->Release();
  EXPECT_NE(server.Log().find("call n_fxuser.of_add3 2 3 4"), std::string::npos) << server.Log();
}
