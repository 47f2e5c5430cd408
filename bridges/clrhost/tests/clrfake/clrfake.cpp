// kxclrfake (tests only): a stand-in runtime library mscoree.dll. It answers the hosting
// steps kxclrhost takes and makes one object whose slots 7-9 answer as the permission helper
// does. Each step and each slot called is a line of KX_CLRFAKE_LOG ("STEP ARGS", "slot N
// ARGS", ARGS "|"-joined; "AppDomain IID" and "Interface IID" for the two interface
// queries). KX_CLRFAKE_SCRIPT holds ";"-separated items ("\;" for a ";" in a value):
// "fail=STEP" fails that step with E_FAIL, "NAME=HR[:VALUE]" gives the step's or the slot's
// ("slot7", "slot8", "slot9") result and out value; several items of one name answer
// the calls in turn, the last repeating (an item "HR[:VALUE]" right after one of a name is
// that name's next answer: "LoadAssembly=0x80004005;0:-1"). Values: IsLoadable 0|1; slot7 the names, "|"-joined;
// slot8 "RESULT|TEXT"; slot9 "RESULT|TEXT|ERROR".
// A CreateInstance of the type Talvern.Korvexstudio.WebService.WSDL.ProxyGenerator makes the
// proxy generator instead: its sixteen operations (slots 7-22) log "slot N ARGS" and answer
// the item named after the operation ("LoadAssembly=0x80004005;0:-1"): flags -1|0 (true when
// not given), lists "|"-joined ("0:" an empty list, "0" no array, "0:@a|!" VARIANTs with a
// null VT_DISPATCH), GetTypeKind a number, strings as given. An operation without an item
// succeeds with true, an empty list, 0 or an empty string.
#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "clr_interfaces.h"

namespace {

using kxclr::CorRuntimeHost;
using kxclr::MetaHost;
using kxclr::RuntimeInfo;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring Variable(const wchar_t* name) {
  wchar_t buffer[8192];
  const DWORD size = GetEnvironmentVariableW(name, buffer, 8192);
  return size && size < 8192 ? std::wstring(buffer, size) : std::wstring();
}

void Log(const std::wstring& line) {
  const std::wstring path = Variable(L"KX_CLRFAKE_LOG");
  if (path.empty()) return;
  FILE* file = _wfopen(path.c_str(), L"ab");
  if (!file) return;
  const std::string text = Utf8(line) + "\n";
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
}

struct Answer {
  HRESULT hr = S_OK;
  std::wstring value;
  bool hasValue = false;
  bool scripted = false;  // an item of the script gave it
};

// The script's answers by name, each list consumed in turn (its last item repeating).
struct Script {
  std::map<std::wstring, std::vector<Answer>> answers;
  std::map<std::wstring, size_t> used;
  std::wstring text;

  // Read again whenever the variable changed (a test program sets it per case).
  void Read() {
    const std::wstring now = Variable(L"KX_CLRFAKE_SCRIPT");
    if (now == text && !answers.empty()) return;
    text = now;
    answers.clear();
    used.clear();
    std::vector<std::wstring> items(1);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == L'\\' && i + 1 < text.size() && (text[i + 1] == L';' || text[i + 1] == L'\\')) {
        items.back() += text[++i];
      } else if (text[i] == L';') {
        items.emplace_back();
      } else {
        items.back() += text[i];
      }
    }
    std::wstring last;
    for (const std::wstring& item : items) {
      // An item that begins with a digit is the next answer of the name before it.
      const bool next = !item.empty() && iswdigit(item[0]) && !last.empty();
      const size_t equals = next ? std::wstring::npos : item.find(L'=');
      if (!next && equals == std::wstring::npos) continue;
      const std::wstring name = next ? last : item.substr(0, equals), rest = next ? item : item.substr(equals + 1);
      last = name == L"fail" ? std::wstring() : name;
      Answer answer;
      if (name == L"fail") {
        answer.hr = E_FAIL;
        answers[rest].push_back(answer);
        continue;
      }
      const size_t colon = rest.find(L':');
      answer.hr = static_cast<HRESULT>(wcstoul(rest.substr(0, colon).c_str(), nullptr, 0));
      if (colon != std::wstring::npos) {
        answer.value = rest.substr(colon + 1);
        answer.hasValue = true;
      }
      answers[name].push_back(answer);
    }
  }

  Answer Next(const std::wstring& name) {
    Read();
    auto found = answers.find(name);
    if (found == answers.end() || found->second.empty()) return {};
    size_t& at = used[name];
    Answer answer = found->second[at < found->second.size() ? at : found->second.size() - 1];
    if (at < found->second.size()) ++at;
    answer.scripted = true;
    return answer;
  }
};

Script g_script;

// A step: its log line, then the script's answer for it.
Answer Step(const std::wstring& name, const std::wstring& args = L"") {
  Log(args.empty() ? name : name + L" " + args);
  return g_script.Next(name);
}

std::vector<std::wstring> Split(const std::wstring& text) {
  std::vector<std::wstring> parts(1);
  for (wchar_t c : text) {
    if (c == L'|') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::wstring GuidText(REFIID iid) {
  wchar_t text[64] = L"";
  StringFromGUID2(iid, text, 64);
  return text;
}

std::wstring Text(BSTR value) { return value ? std::wstring(value, SysStringLen(value)) : L"(null)"; }

// IDispatch's seven slots of a made object: the interface query is logged and scripted, the
// object lives as long as the library, and dispatch by name is not offered.
struct MadeObject : IDispatch {
  HRESULT __stdcall QueryInterface(REFIID iid, void** out) override {
    const Answer answer = Step(L"Interface", GuidText(iid));
    *out = SUCCEEDED(answer.hr) ? this : nullptr;
    return answer.hr;
  }
  ULONG __stdcall AddRef() override { return 2; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT __stdcall GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT __stdcall GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT __stdcall Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};

// The made object: IDispatch's slots, then the helper's three.
struct Helper : MadeObject {
  // 7: GetPermissionSetList(set) -> names.
  virtual HRESULT __stdcall GetPermissionSetList(BSTR set, SAFEARRAY** names) {
    Log(L"slot 7 " + Text(set));
    const Answer answer = g_script.Next(L"slot7");
    if (FAILED(answer.hr)) return answer.hr;
    std::vector<std::wstring> list =
        answer.hasValue && !answer.value.empty() ? Split(answer.value) : std::vector<std::wstring>();
    SAFEARRAYBOUND bound = {static_cast<ULONG>(list.size()), 0};
    *names = SafeArrayCreate(VT_BSTR, 1, &bound);
    for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) {
      BSTR item = SysAllocString(list[i].c_str());
      SafeArrayPutElement(*names, &i, item);
      SysFreeString(item);
    }
    return answer.hr;
  }
  // 8: GetPermissionDetail(set, name, out text) -> result.
  virtual HRESULT __stdcall GetPermissionDetail(BSTR set, BSTR name, BSTR* text, LONG* result) {
    Log(L"slot 8 " + Text(set) + L"|" + Text(name));
    const Answer answer = g_script.Next(L"slot8");
    if (FAILED(answer.hr)) return answer.hr;
    std::vector<std::wstring> parts = answer.hasValue ? Split(answer.value) : std::vector<std::wstring>{L"-1"};
    parts.resize(2);
    *result = wcstol(parts[0].c_str(), nullptr, 10);
    *text = SysAllocString(parts[1].c_str());
    return answer.hr;
  }
  // 9: ValidatePermissionDetail(name, text, out normalised, out error) -> result.
  virtual HRESULT __stdcall ValidatePermissionDetail(BSTR name, BSTR detail, BSTR* normalised, BSTR* error,
                                                     LONG* result) {
    Log(L"slot 9 " + Text(name) + L"|" + Text(detail));
    const Answer answer = g_script.Next(L"slot9");
    if (FAILED(answer.hr)) return answer.hr;
    std::vector<std::wstring> parts = answer.hasValue ? Split(answer.value) : std::vector<std::wstring>{L"1"};
    parts.resize(3);
    *result = wcstol(parts[0].c_str(), nullptr, 10);
    *normalised = parts[1].empty() ? nullptr : SysAllocString(parts[1].c_str());  // none, as the helper's null
    *error = SysAllocString(parts[2].c_str());
    return answer.hr;
  }
};

Helper g_helper;

// A list of BSTRs, or of VARIANTs ("@" in front of the value) where an item "!" is a null
// VT_DISPATCH that no string can be made of.
SAFEARRAY* MakeList(std::wstring value) {
  const bool variants = !value.empty() && value[0] == L'@';
  if (variants) value.erase(0, 1);
  const std::vector<std::wstring> list = value.empty() ? std::vector<std::wstring>() : Split(value);
  SAFEARRAYBOUND bound = {static_cast<ULONG>(list.size()), 0};
  SAFEARRAY* array = SafeArrayCreate(variants ? VT_VARIANT : VT_BSTR, 1, &bound);
  for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) {
    BSTR item = SysAllocString(list[i].c_str());
    if (variants) {
      VARIANT element;
      VariantInit(&element);
      if (list[i] == L"!") {
        V_VT(&element) = VT_DISPATCH;
        V_DISPATCH(&element) = nullptr;
      } else {
        V_VT(&element) = VT_BSTR;
        V_BSTR(&element) = item;
      }
      SafeArrayPutElement(array, &i, &element);
    } else {
      SafeArrayPutElement(array, &i, item);
    }
    SysFreeString(item);
  }
  return array;
}

// The proxy generator: IDispatch's slots, then its sixteen operations.
struct ProxyGenerator : MadeObject {
  // The operation's log line and answer.
  static Answer Call(int slot, const wchar_t* name, const std::wstring& args) {
    Log(L"slot " + std::to_wstring(slot) + (args.empty() ? L"" : L" " + args));
    return g_script.Next(name);
  }
  static HRESULT Flag(const Answer& answer, VARIANT_BOOL* flag) {
    if (SUCCEEDED(answer.hr) && flag)
      *flag = answer.hasValue && wcstol(answer.value.c_str(), nullptr, 10) == 0 ? VARIANT_FALSE : VARIANT_TRUE;
    return answer.hr;
  }
  static HRESULT List(const Answer& answer, SAFEARRAY** list) {
    // An item without a value answers no array at all.
    if (SUCCEEDED(answer.hr) && list) *list = answer.scripted && !answer.hasValue ? nullptr : MakeList(answer.value);
    return answer.hr;
  }
  static HRESULT String(const Answer& answer, BSTR* text) {
    if (SUCCEEDED(answer.hr) && text) *text = SysAllocString(answer.value.c_str());
    return answer.hr;
  }

  virtual HRESULT __stdcall LoadAssembly(BSTR path, VARIANT_BOOL* loaded) {  // 7
    return Flag(Call(7, L"LoadAssembly", Text(path)), loaded);
  }
  virtual HRESULT __stdcall SetPrefix(BSTR prefix, VARIANT_BOOL* accepted) {  // 8
    return Flag(Call(8, L"SetPrefix", Text(prefix)), accepted);
  }
  virtual HRESULT __stdcall GetProxyList(SAFEARRAY** names) {  // 9
    return List(Call(9, L"GetProxyList", L""), names);
  }
  virtual HRESULT __stdcall GetMethodList(BSTR type, SAFEARRAY** names) {  // 10
    return List(Call(10, L"GetMethodList", Text(type)), names);
  }
  virtual HRESULT __stdcall GetFieldList(BSTR type, SAFEARRAY** names) {  // 11
    return List(Call(11, L"GetFieldList", Text(type)), names);
  }
  virtual HRESULT __stdcall GetTypeKind(BSTR type, LONG* kind) {  // 12
    const Answer answer = Call(12, L"GetTypeKind", Text(type));
    if (SUCCEEDED(answer.hr) && kind) *kind = answer.hasValue ? wcstol(answer.value.c_str(), nullptr, 10) : 0;
    return answer.hr;
  }
  virtual HRESULT __stdcall GetProxyDefinition(BSTR type, BSTR* definition) {  // 13
    return String(Call(13, L"GetProxyDefinition", Text(type)), definition);
  }
  virtual HRESULT __stdcall GetLastErrorText(BSTR* text) {  // 14
    return String(Call(14, L"GetLastErrorText", L""), text);
  }
  virtual HRESULT __stdcall CreateAppDomain(BSTR folder, VARIANT_BOOL* created) {  // 15
    return Flag(Call(15, L"CreateAppDomain", Text(folder)), created);
  }
  virtual HRESULT __stdcall UnloadAppDomain(VARIANT_BOOL* unloaded) {  // 16
    return Flag(Call(16, L"UnloadAppDomain", L""), unloaded);
  }
  virtual HRESULT __stdcall GetAssemblyName(BSTR* name) {  // 17
    return String(Call(17, L"GetAssemblyName", L""), name);
  }
  virtual HRESULT __stdcall GetPrefix(BSTR* prefix) {  // 18
    return String(Call(18, L"GetPrefix", L""), prefix);
  }
  virtual HRESULT __stdcall SetKXLName(BSTR folder, VARIANT_BOOL* accepted) {  // 19
    return Flag(Call(19, L"SetKXLName", Text(folder)), accepted);
  }
  virtual HRESULT __stdcall GetParameterList(BSTR type, BSTR method, SAFEARRAY** names) {  // 20
    return List(Call(20, L"GetParameterList", Text(type) + L"|" + Text(method)), names);
  }
  virtual HRESULT __stdcall GetMethodDefinitionList(BSTR type, BSTR method, SAFEARRAY** texts) {  // 21
    return List(Call(21, L"GetMethodDefinitionList", Text(type) + L"|" + Text(method)), texts);
  }
  virtual HRESULT __stdcall GetMethodStructureDefinitionList(BSTR type, BSTR method, SAFEARRAY** texts) {  // 22
    return List(Call(22, L"GetMethodStructureDefinitionList", Text(type) + L"|" + Text(method)), texts);
  }
};

ProxyGenerator g_proxyGenerator;
// The type the last CreateInstance named: it chooses the object Unwrap gives.
bool g_madeProxyGenerator = false;

// Tables laid out by hand: _ObjectHandle (Unwrap at 14) and _AppDomain (CreateInstance at 37).
HRESULT __stdcall PlainQueryInterface(IUnknown* self, REFIID, void** out) {
  *out = self;
  return S_OK;
}
ULONG __stdcall PlainAddRef(IUnknown*) { return 2; }
ULONG __stdcall PlainRelease(IUnknown*) { return 1; }
HRESULT __stdcall NotCalled() { return E_NOTIMPL; }

HRESULT __stdcall Unwrap(IUnknown*, VARIANT* object) {
  const Answer answer = Step(L"Unwrap");
  if (FAILED(answer.hr)) return answer.hr;
  V_VT(object) = VT_DISPATCH;
  V_DISPATCH(object) = g_madeProxyGenerator ? static_cast<IDispatch*>(&g_proxyGenerator) : &g_helper;
  return S_OK;
}

void* g_handleTable[kxclr::kObjectHandleUnwrapSlot + 1];
struct Plain {
  void** table;
};
Plain g_handle = {g_handleTable};

HRESULT __stdcall CreateInstance(IUnknown*, BSTR assembly, BSTR type, IUnknown** handle) {
  const Answer answer = Step(L"CreateInstance", Text(assembly) + L"|" + Text(type));
  if (FAILED(answer.hr)) return answer.hr;
  g_madeProxyGenerator = Text(type) == L"Talvern.Korvexstudio.WebService.WSDL.ProxyGenerator";
  *handle = reinterpret_cast<IUnknown*>(&g_handle);
  return S_OK;
}

HRESULT __stdcall DomainQueryInterface(IUnknown* self, REFIID iid, void** out) {
  const Answer answer = Step(L"AppDomain", GuidText(iid));
  if (FAILED(answer.hr)) return answer.hr;
  *out = self;
  return S_OK;
}

void* g_domainTable[kxclr::kAppDomainCreateInstanceSlot + 1];
Plain g_domain = {g_domainTable};

void FillTables() {
  for (void*& slot : g_handleTable) slot = reinterpret_cast<void*>(NotCalled);
  for (void*& slot : g_domainTable) slot = reinterpret_cast<void*>(NotCalled);
  g_handleTable[0] = reinterpret_cast<void*>(PlainQueryInterface);
  g_handleTable[1] = reinterpret_cast<void*>(PlainAddRef);
  g_handleTable[2] = reinterpret_cast<void*>(PlainRelease);
  g_handleTable[kxclr::kObjectHandleUnwrapSlot] = reinterpret_cast<void*>(Unwrap);
  g_domainTable[0] = reinterpret_cast<void*>(DomainQueryInterface);
  g_domainTable[1] = reinterpret_cast<void*>(PlainAddRef);
  g_domainTable[2] = reinterpret_cast<void*>(PlainRelease);
  g_domainTable[kxclr::kAppDomainCreateInstanceSlot] = reinterpret_cast<void*>(CreateInstance);
}

struct FakeRuntimeHost : CorRuntimeHost {
  HRESULT __stdcall QueryInterface(REFIID, void** out) override {
    *out = this;
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return 2; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall CreateLogicalThreadState() override { return E_NOTIMPL; }
  HRESULT __stdcall DeleteLogicalThreadState() override { return E_NOTIMPL; }
  HRESULT __stdcall SwitchInLogicalThreadState(DWORD*) override { return E_NOTIMPL; }
  HRESULT __stdcall SwitchOutLogicalThreadState(DWORD**) override { return E_NOTIMPL; }
  HRESULT __stdcall LocksHeldByLogicalThread(DWORD*) override { return E_NOTIMPL; }
  HRESULT __stdcall MapFile(HANDLE, HMODULE*) override { return E_NOTIMPL; }
  HRESULT __stdcall GetConfiguration(IUnknown**) override { return E_NOTIMPL; }
  HRESULT __stdcall Start() override { return Step(L"Start").hr; }
  HRESULT __stdcall Stop() override { return Step(L"Stop").hr; }
  HRESULT __stdcall CreateDomain(const wchar_t*, IUnknown*, IUnknown**) override { return E_NOTIMPL; }
  HRESULT __stdcall GetDefaultDomain(IUnknown**) override { return E_NOTIMPL; }
  HRESULT __stdcall EnumDomains(HANDLE*) override { return E_NOTIMPL; }
  HRESULT __stdcall NextDomain(HANDLE, IUnknown**) override { return E_NOTIMPL; }
  HRESULT __stdcall CloseEnum(HANDLE) override { return E_NOTIMPL; }
  HRESULT __stdcall CreateDomainEx(const wchar_t*, IUnknown*, IUnknown*, IUnknown**) override { return E_NOTIMPL; }
  HRESULT __stdcall CreateDomainSetup(IUnknown**) override { return E_NOTIMPL; }
  HRESULT __stdcall CreateEvidence(IUnknown**) override { return E_NOTIMPL; }
  HRESULT __stdcall UnloadDomain(IUnknown*) override { return E_NOTIMPL; }
  HRESULT __stdcall CurrentDomain(IUnknown** domain) override {
    const Answer answer = Step(L"CurrentDomain");
    if (FAILED(answer.hr)) return answer.hr;
    *domain = reinterpret_cast<IUnknown*>(&g_domain);
    return S_OK;
  }
};

FakeRuntimeHost g_host;

struct FakeRuntimeInfo : RuntimeInfo {
  HRESULT __stdcall QueryInterface(REFIID, void** out) override {
    *out = this;
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return 2; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall GetVersionString(wchar_t*, DWORD*) override { return E_NOTIMPL; }
  HRESULT __stdcall GetRuntimeDirectory(wchar_t*, DWORD*) override { return E_NOTIMPL; }
  HRESULT __stdcall IsLoaded(HANDLE, BOOL*) override { return E_NOTIMPL; }
  HRESULT __stdcall LoadErrorString(UINT, wchar_t*, DWORD*, LONG) override { return E_NOTIMPL; }
  HRESULT __stdcall LoadLibrary(const wchar_t*, HMODULE*) override { return E_NOTIMPL; }
  HRESULT __stdcall GetProcAddress(const char*, void**) override { return E_NOTIMPL; }
  HRESULT __stdcall GetInterface(REFCLSID, REFIID, void** out) override {
    const Answer answer = Step(L"GetInterface");
    if (FAILED(answer.hr)) return answer.hr;
    *out = static_cast<CorRuntimeHost*>(&g_host);
    return S_OK;
  }
  HRESULT __stdcall IsLoadable(BOOL* loadable) override {
    const Answer answer = Step(L"IsLoadable");
    *loadable = answer.hasValue ? wcstol(answer.value.c_str(), nullptr, 10) != 0 : TRUE;
    return answer.hr;
  }
};

FakeRuntimeInfo g_info;

struct FakeMetaHost : MetaHost {
  HRESULT __stdcall QueryInterface(REFIID, void** out) override {
    *out = this;
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return 2; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall GetRuntime(const wchar_t* version, REFIID, void** runtime) override {
    const Answer answer = Step(L"GetRuntime", version ? version : L"(null)");
    if (FAILED(answer.hr)) return answer.hr;
    *runtime = static_cast<RuntimeInfo*>(&g_info);
    return S_OK;
  }
};

FakeMetaHost g_meta;

}  // namespace

extern "C" HRESULT __stdcall CLRCreateInstance(REFCLSID clsid, REFIID, void** out) {
  FillTables();
  const Answer answer = Step(L"CLRCreateInstance", GuidText(clsid));
  if (FAILED(answer.hr)) return answer.hr;
  *out = static_cast<MetaHost*>(&g_meta);
  return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
