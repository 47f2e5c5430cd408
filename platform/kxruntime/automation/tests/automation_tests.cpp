// The automation object "Korvexstudio.Application" through kxrtauto.dll's class factory and
// IDispatch by name, as an automation client reaches it: the registry script and the type
// library it writes (read back with oleaut32), its failure codes, its log and its script.
#include <windows.h>

#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"

namespace {

// {5B0C8E31-6A8D-4C41-9E27-3D7F1A2B4C60}
const CLSID kApplication = {0x5B0C8E31, 0x6A8D, 0x4C41, {0x9E, 0x27, 0x3D, 0x7F, 0x1A, 0x2B, 0x4C, 0x60}};
const wchar_t kClassGuid[] = L"{1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5}";
const wchar_t kTypeLibGuid[] = L"{2E3F4051-6B7C-4D8E-9FA0-B1C2D3E4F506}";

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  std::wstring folder = std::wstring(temp) + L"rtauto";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\";
}

std::string ReadFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

VARIANT Text(const wchar_t* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}
VARIANT Word(unsigned short value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UI2;
  v.uiVal = value;
  return v;
}
VARIANT Long(unsigned long value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UI4;
  v.ulVal = value;
  return v;
}
VARIANT Bool(bool value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

class AutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    module_ = LoadLibraryW(L"kxrtauto.dll");
    ASSERT_NE(module_, nullptr);
    auto get = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
    ASSERT_NE(get, nullptr);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(get(kApplication, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&app_)), S_OK);
    factory->Release();
    folder_ = TempFolder();
  }
  void TearDown() override {
    if (app_) app_->Release();
    SetEnvironmentVariableW(L"KX_RTAUTO_LOG", nullptr);
    SetEnvironmentVariableW(L"KX_RTAUTO_SCRIPT", nullptr);
    CoUninitialize();
  }

  DISPID Id(const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    app_->GetIDsOfNames(IID_NULL, names, 1, 9, &id);
    return id;
  }
  // Calls the method with the arguments in parameter order (cleared after); the answer's
  // code in *code.
  HRESULT Call(const wchar_t* method, std::vector<VARIANT> arguments, long* code) {
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    VARIANT result;
    VariantInit(&result);
    UINT argError = 0;
    const HRESULT hr = app_->Invoke(Id(method), IID_NULL, 9, DISPATCH_METHOD, &params, &result, nullptr, &argError);
    if (code) *code = result.vt == VT_I4 ? result.lVal : -12345;
    VariantClear(&result);
    for (VARIANT& v : arguments) VariantClear(&v);
    return hr;
  }
  HRESULT Put(const wchar_t* property, VARIANT value) {
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&value, &named, 1, 1};
    const HRESULT hr =
        app_->Invoke(Id(property), IID_NULL, 9, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
    VariantClear(&value);
    return hr;
  }
  long RegFile(const std::wstring& guid, const wchar_t* progId, const wchar_t* description, const std::wstring& file) {
    long code = 0;
    EXPECT_EQ(Call(L"GenerateRegFile",
                   {Text(guid.c_str()), Text(L"n_server"), Text(progId), Word(2), Word(3), Text(description),
                    Text(file.c_str())},
                   &code),
              S_OK);
    return code;
  }
  long TypeLib(const wchar_t* className, const std::wstring& classGuid, const std::wstring& typeLibGuid,
               const std::wstring& typeLibFile, const std::wstring& regFile) {
    long code = 0;
    EXPECT_EQ(Call(L"GenerateTypeLib",
                   {Text(classGuid.c_str()), Text(className), Text(L"Acme.Server"), Long(1024), Word(2), Word(3),
                    Text(L"The server, 100% done"), Long(0), Text(L""), Text(typeLibGuid.c_str()),
                    Text(typeLibFile.c_str()), Text(regFile.c_str())},
                   &code),
              S_OK);
    return code;
  }
  // A library holding the compiled nonvisual object n_server.
  std::wstring MakeLibrary(const wchar_t* name) {
    const std::wstring path = folder_ + name;
    DeleteFileW(path.c_str());
    KCPOOL pool = KcPoolCreate(0);
    EXPECT_EQ(KcLibCreate(pool, path.c_str(), L"test"), 0);
    KCLIB lib = KcLibOpen(pool, path.c_str(), KC_LIB_READWRITE, 0);
    EXPECT_NE(lib, nullptr);
    EXPECT_EQ(KcLibEntryOpen(lib, L"n_server.udo", KC_LIB_READWRITE, nullptr), 0);
    EXPECT_EQ(KcLibEntryWrite(lib, "object", 6), 6);
    EXPECT_EQ(KcLibEntryClose(lib), 0);
    KcLibClose(lib);
    KcPoolDestroy(pool);
    return path;
  }

  HMODULE module_ = nullptr;
  IDispatch* app_ = nullptr;
  std::wstring folder_;
};

TEST_F(AutomationTest, RegistryScriptNamesTheServerAndTheRunTimeKeys) {
  ASSERT_EQ(Put(L"MachineCode", Bool(true)), S_OK);
  ASSERT_EQ(Put(L"LibraryList", Text(L"c:\\app\\main.dll;lib2.dll")), S_OK);
  const std::wstring file = folder_ + L"server.reg";
  ASSERT_EQ(RegFile(L"{1d2e3f40-5a6b-4c7d-8e9f-a0b1c2d3e4f5}", L"Acme.Server", L"Say \"hi\"\r\nC:\\x", file), 0);
  const std::string text = ReadFile(file);
  EXPECT_EQ(text.rfind("REGEDIT4\r\n", 0), 0u) << text;
  const char* expected[] = {
      "[HKEY_CLASSES_ROOT\\Acme.Server]\r\n@=\"Say \\\"hi\\\"  C:\\\\x\"\r\n",
      "[HKEY_CLASSES_ROOT\\Acme.Server\\CLSID]\r\n@=\"{1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5}\"\r\n",
      "[HKEY_CLASSES_ROOT\\Acme.Server\\CurVer]\r\n@=\"Acme.Server.2\"\r\n",
      "[HKEY_CLASSES_ROOT\\Acme.Server.2\\CLSID]\r\n",
      "[HKEY_CLASSES_ROOT\\CLSID\\{1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5}]\r\n@=\"Say \\\"hi\\\"  C:\\\\x\"\r\n"
      "\"AppID\"=\"{1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5}\"\r\n",
      "[HKEY_CLASSES_ROOT\\AppID\\{1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5}]\r\n",
      "[HKEY_CLASSES_ROOT\\CLSID\\{1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5}\\ProgID]\r\n@=\"Acme.Server.2\"\r\n",
      "\\VersionIndependentProgID]\r\n@=\"Acme.Server\"\r\n",
      "\\InProcServer32]\r\n@=\"",
      "kxrtauto.dll\"\r\n\"ThreadingModel\"=\"Apartment\"\r\n",
      "\\NotInsertable]\r\n",
      "\\Korvexstudio\\ClassName]\r\n@=\"n_server\"\r\n",
      "\\Korvexstudio\\LibraryList]\r\n@=\"c:\\\\app\\\\main.dll;lib2.dll\"\r\n",
      "\\Korvexstudio\\BinaryType]\r\n@=\"MCODE\"\r\n",
  };
  for (const char* part : expected) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

  ASSERT_EQ(Put(L"MachineCode", Bool(false)), S_OK);
  ASSERT_EQ(RegFile(kClassGuid, L"Acme.Server", L"", file), 0);
  EXPECT_NE(ReadFile(file).find("\\BinaryType]\r\n@=\"PCODE\""), std::string::npos);
}

TEST_F(AutomationTest, RegistryScriptRefusesWhatNamesNoKey) {
  struct Case {
    std::wstring guid;
    const wchar_t* progId;
    std::wstring file;
    long code;
  } cases[] = {
      {kClassGuid, L"Acme.Server", L"", -2},
      {kClassGuid, L"Acme.Server", folder_ + L"missing\\server.reg", -3},
      {kClassGuid, L"Acme\\..\\CLSID", folder_ + L"bad.reg", -5},
      {kClassGuid, L"Acme]\r\n[HKEY_LOCAL_MACHINE", folder_ + L"bad.reg", -5},
      {kClassGuid, L"", folder_ + L"bad.reg", -5},
      {kClassGuid, L"1Acme", folder_ + L"bad.reg", -5},
      {L"{1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5}]", L"Acme.Server", folder_ + L"bad.reg", -6},
      {L"not a guid", L"Acme.Server", folder_ + L"bad.reg", -6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegFile(c.guid, c.progId, L"d", c.file), c.code) << c.progId;
    EXPECT_EQ(GetFileAttributesW((folder_ + L"bad.reg").c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

TEST_F(AutomationTest, TypeLibraryHoldsTheClassCoclassAndItsKeysJoinTheScript) {
  const std::wstring library = MakeLibrary(L"main.kxl");
  ASSERT_EQ(Put(L"LibraryList", Text((folder_ + L"other.kxl;" + library).c_str())), S_OK);
  const std::wstring reg = folder_ + L"tl.reg";
  ASSERT_EQ(RegFile(kClassGuid, L"Acme.Server", L"d", reg), 0);
  // A folder whose name the ANSI code page cannot hold.
  const std::wstring greek = folder_ + L"\x03b1\x03b2\x03b3";
  CreateDirectoryW(greek.c_str(), nullptr);
  const std::wstring tlb = greek + L"\\server.tlb";
  ASSERT_EQ(TypeLib(L"n_server", kClassGuid, kTypeLibGuid, tlb, reg), 0);

  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadTypeLibEx(tlb.c_str(), REGKIND_NONE, &lib), S_OK);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  GUID expectedLib, expectedClass;
  CLSIDFromString(kTypeLibGuid, &expectedLib);
  CLSIDFromString(kClassGuid, &expectedClass);
  EXPECT_TRUE(IsEqualGUID(attr->guid, expectedLib));
  EXPECT_EQ(attr->lcid, 1024u);
  EXPECT_EQ(attr->wMajorVerNum, 2);
  EXPECT_EQ(attr->wMinorVerNum, 3);
  lib->ReleaseTLibAttr(attr);
  BSTR name = nullptr, doc = nullptr;
  ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, nullptr, nullptr), S_OK);
  EXPECT_STREQ(name, L"n_serverLib");
  EXPECT_STREQ(doc, L"The server, 100% done");
  SysFreeString(name);
  SysFreeString(doc);

  ITypeInfo* coclass = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(expectedClass, &coclass), S_OK);
  TYPEATTR* type = nullptr;
  ASSERT_EQ(coclass->GetTypeAttr(&type), S_OK);
  EXPECT_EQ(type->typekind, TKIND_COCLASS);
  EXPECT_TRUE(type->wTypeFlags & TYPEFLAG_FCANCREATE);
  EXPECT_EQ(type->cImplTypes, 1);
  coclass->ReleaseTypeAttr(type);
  int flags = 0;
  EXPECT_EQ(coclass->GetImplTypeFlags(0, &flags), S_OK);
  EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
  HREFTYPE ref = 0;
  ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), S_OK);
  ITypeInfo* dispinterface = nullptr;
  ASSERT_EQ(coclass->GetRefTypeInfo(ref, &dispinterface), S_OK);
  ASSERT_EQ(dispinterface->GetTypeAttr(&type), S_OK);
  EXPECT_EQ(type->typekind, TKIND_DISPATCH);
  dispinterface->ReleaseTypeAttr(type);
  ASSERT_EQ(dispinterface->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_STREQ(name, L"_n_server");
  SysFreeString(name);
  dispinterface->Release();
  coclass->Release();
  lib->Release();

  // The type library's path holds Greek letters: the script is written again in the Unicode
  // form, which keeps them.
  const std::string bytes = ReadFile(reg);
  ASSERT_EQ(bytes.rfind("\xFF\xFE", 0), 0u);
  const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  EXPECT_EQ(text.rfind(L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\Acme.Server]\r\n", 0), 0u);
  EXPECT_NE(text.find(L"\\TypeLib]\r\n@=\"{2E3F4051-6B7C-4D8E-9FA0-B1C2D3E4F506}\"\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"[HKEY_CLASSES_ROOT\\TypeLib\\{2E3F4051-6B7C-4D8E-9FA0-B1C2D3E4F506}\\2.3]\r\n@=\"Type Library "
                      L"for n_server\""),
            std::wstring::npos);
  std::wstring escaped;
  for (wchar_t c : tlb) escaped += c == L'\\' ? std::wstring(L"\\\\") : std::wstring(1, c);
  EXPECT_NE(text.find(L"\\2.3\\400\\win32]\r\n@=\"" + escaped + L"\"\r\n"), std::wstring::npos);

  // A description the code page cannot hold makes the script Unicode from the start.
  ASSERT_EQ(RegFile(kClassGuid, L"Acme.Server", L"\x03a3\x03b5\x03c1\x03b2\x03b5\x03c1", reg), 0);
  const std::string unicode = ReadFile(reg);
  ASSERT_EQ(unicode.rfind("\xFF\xFE", 0), 0u);
  const std::wstring wide(reinterpret_cast<const wchar_t*>(unicode.data() + 2), (unicode.size() - 2) / 2);
  EXPECT_NE(wide.find(L"[HKEY_CLASSES_ROOT\\Acme.Server]\r\n@=\"\x03a3\x03b5\x03c1\x03b2\x03b5\x03c1\"\r\n"),
            std::wstring::npos);
  // Appending what the code page holds keeps the ANSI form.
  ASSERT_EQ(RegFile(kClassGuid, L"Acme.Server", L"plain", reg), 0);
  ASSERT_EQ(TypeLib(L"n_server", kClassGuid, kTypeLibGuid, folder_ + L"plain.tlb", reg), 0);
  const std::string plain = ReadFile(reg);
  EXPECT_EQ(plain.rfind("REGEDIT4\r\n", 0), 0u);
  EXPECT_NE(plain.find("plain.tlb\"\r\n"), std::string::npos) << plain;
}

TEST_F(AutomationTest, TypeLibraryFailuresAnswerTheirCodes) {
  const std::wstring library = MakeLibrary(L"codes.kxl");
  ASSERT_EQ(Put(L"LibraryList", Text(library.c_str())), S_OK);
  const std::wstring tlb = folder_ + L"codes.tlb";
  const std::wstring reg = folder_ + L"codes.reg";
  DeleteFileW(reg.c_str());
  struct Case {
    const wchar_t* className;
    std::wstring classGuid, typeLibGuid, typeLibFile, regFile;
    long code;
  } cases[] = {
      {L"n_server", kClassGuid, kTypeLibGuid, L"", reg, -2},
      {L"n_server", kClassGuid, L"{nonsense}", tlb, reg, -6},
      {L"n_other", kClassGuid, kTypeLibGuid, tlb, reg, -14},
      {L"n_server", L"{1D2E3F40}", kTypeLibGuid, tlb, reg, -18},
      // The registry script to append to is missing.
      {L"n_server", kClassGuid, kTypeLibGuid, tlb, reg, -36},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TypeLib(c.className, c.classGuid, c.typeLibGuid, c.typeLibFile, c.regFile), c.code) << c.className;
  // The run-time's own object needs no library.
  EXPECT_EQ(TypeLib(L"Korvexstudio.Application", kClassGuid, kTypeLibGuid, tlb, L""), 0);
}

TEST_F(AutomationTest, LogGivesEachCallWithItsArgumentTypesAndScriptOverridesTheCode) {
  const std::wstring log = folder_ + L"calls.log";
  const std::wstring script = folder_ + L"calls.script";
  DeleteFileW(log.c_str());
  {
    std::ofstream out(std::filesystem::path(script), std::ios::binary);
    out << "rc.GenerateRegFile=-3\nrc.GenerateTypeLib=-31\n";
  }
  SetEnvironmentVariableW(L"KX_RTAUTO_LOG", log.c_str());
  SetEnvironmentVariableW(L"KX_RTAUTO_SCRIPT", script.c_str());
  ASSERT_EQ(Put(L"MachineCode", Bool(true)), S_OK);
  const std::wstring reg = folder_ + L"scripted.reg";
  EXPECT_EQ(RegFile(kClassGuid, L"Acme.Server", L"a\tb", reg), -3);
  EXPECT_EQ(GetFileAttributesW(reg.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(TypeLib(L"n_server", kClassGuid, kTypeLibGuid, folder_ + L"s.tlb", reg), -31);
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("put MachineCode bool:1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("call GenerateRegFile bstr:{1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5} bstr:n_server "
                      "bstr:Acme.Server ui2:2 ui2:3 bstr:a\\tb bstr:"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("return GenerateRegFile -3\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" ui4:1024 ui2:2 ui2:3 bstr:The server, 100% done ui4:0 bstr: bstr:{2E3F4051"), std::string::npos)
      << text;
  EXPECT_NE(text.find("return GenerateTypeLib -31\n"), std::string::npos) << text;
}

TEST_F(AutomationTest, DispatchRefusesUnknownNamesAndWrongArguments) {
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"Nothing")};
  EXPECT_EQ(app_->GetIDsOfNames(IID_NULL, names, 1, 9, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(Id(L"generateregfile"), Id(L"GenerateRegFile"));
  long code = 0;
  EXPECT_EQ(Call(L"GenerateRegFile", {Text(L"x")}, &code), DISP_E_BADPARAMCOUNT);
  VARIANT blob;
  VariantInit(&blob);
  blob.vt = VT_UNKNOWN;
  blob.punkVal = nullptr;
  EXPECT_EQ(
      Call(L"GenerateRegFile", {Text(kClassGuid), Text(L"n"), Text(L"P"), blob, Word(0), Text(L""), Text(L"f")}, &code),
      DISP_E_TYPEMISMATCH);
  // A long text arrives whole.
  const std::wstring list(700, L'x');
  ASSERT_EQ(Put(L"LibraryList", Text(list.c_str())), S_OK);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT value;
  VariantInit(&value);
  ASSERT_EQ(app_->Invoke(Id(L"LibraryList"), IID_NULL, 9, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr), S_OK);
  ASSERT_EQ(value.vt, VT_BSTR);
  EXPECT_EQ(SysStringLen(value.bstrVal), 700u);
  VariantClear(&value);
}

}  // namespace
