// 1,000 calls of a three-argument method of the generated COM server kxcomfixture.dll
// (n_fxdual's of_add3 on its dual interface) through IDispatch::Invoke against the same
// calls through the interface's vtable (aim: under 3). Both sides reach the same body,
// which forwards to the Korlang object through the COM run-time; Invoke adds the type
// library's dispatch. The server is a copy in a folder of the bench's own, with the
// fixture's objects attached as its library, the way a server build leaves it.
#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "_tmpintf.h"
#include "bench_ratio.h"
#include "kxcommon/kc_lib.h"

namespace {

constexpr int kCalls = 1000;

[[noreturn]] void Fail(const char* what, HRESULT hr = 0) {
  std::fprintf(stderr, "bench_com_dispatch: %s (0x%08lx)\n", what, static_cast<unsigned long>(hr));
  std::exit(1);
}

std::wstring Wide(const std::string& text) {
  std::wstring out(text.size(), L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                    static_cast<int>(out.size()));
  out.resize(n > 0 ? n : 0);
  return out;
}

// A fixture source with CR LF line ends.
std::wstring Source(const char* name) {
  std::string path = std::string("Z:") + KX_COMFIXTURE_DIR + "/" + name;
  for (char& c : path)
    if (c == '/') c = '\\';
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("a fixture source is missing");
  std::stringstream text;
  text << in.rdbuf();
  std::wstring crlf;
  for (wchar_t c : Wide(text.str())) {
    if (c == L'\r') continue;
    if (c == L'\n') crlf += L'\r';
    crlf += c;
  }
  return crlf;
}

struct Server {
  std::wstring folder;  // the bench's own: the server copy and its library
  HMODULE module = nullptr;
  IDispatch* dispatch = nullptr;
  Ifxdual* vtable = nullptr;
  DISPID add3 = 0;
};

Server& Setup() {
  static Server server = [] {
    Server made;
    wchar_t exe[MAX_PATH], temp[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring built = exe;
    built = built.substr(0, built.find_last_of(L'\\') + 1) + L"kxcomfixture.dll";
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"bench-com-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    made.folder = folder;
    const std::wstring dll = folder + L"\\kxcomfixture.dll", library = folder + L"\\kxcomfixture.kxl";
    if (!CopyFileW(built.c_str(), dll.c_str(), FALSE)) Fail("kxcomfixture.dll is not beside the bench");
    if (KcLibCreate(nullptr, library.c_str(), nullptr) != 0) Fail("no library");
    KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
    for (const char* name : {"n_fxbase.sru", "n_fxcustom.sru", "n_fxdual.sru"}) {
      const std::wstring text = Source(name);
      if (!lib || KcLibEntryOpen(lib, Wide(name).c_str(), KC_LIB_READWRITE, nullptr) != 0) Fail("no entry");
      KcLibEntryWrite(lib, text.c_str(), static_cast<uint32_t>((text.size() + 1) * sizeof(wchar_t)));
      KcLibEntryClose(lib);
    }
    KcLibClose(lib);
    if (KcAddLibraryToExecutable(nullptr, dll.c_str(), library.c_str()) != 0) Fail("the library is not attached");
    CoInitialize(nullptr);
    made.module = LoadLibraryW(dll.c_str());
    if (!made.module) Fail("the server does not load", HRESULT_FROM_WIN32(GetLastError()));
    auto getClassObject = reinterpret_cast<HRESULT(__stdcall*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(GetProcAddress(made.module, "DllGetClassObject")));
    if (!getClassObject) Fail("no DllGetClassObject");
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(CLSID_CoClass_fxdual, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) Fail("no class factory", hr);
    hr = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&made.dispatch));
    factory->Release();
    if (FAILED(hr)) Fail("no object", hr);
    hr = made.dispatch->QueryInterface(IID_Ifxdual, reinterpret_cast<void**>(&made.vtable));
    if (FAILED(hr)) Fail("no dual interface", hr);
    OLECHAR name[] = L"of_add3";
    LPOLESTR names[] = {name};
    hr = made.dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &made.add3);
    if (FAILED(hr)) Fail("of_add3 has no id", hr);
    return made;
  }();
  return server;
}

// One call through Invoke: three VT_I4 arguments (last first), the result.
long ByInvoke(Server& s, long a, long b, long c) {
  VARIANTARG args[3];
  for (VARIANTARG& v : args) VariantInit(&v);
  args[0].vt = args[1].vt = args[2].vt = VT_I4;
  args[2].lVal = a;
  args[1].lVal = b;
  args[0].lVal = c;
  DISPPARAMS params = {args, nullptr, 3, 0};
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = s.dispatch->Invoke(s.add3, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
  if (FAILED(hr)) Fail("Invoke failed", hr);
  const long value = result.lVal;
  VariantClear(&result);
  return value;
}

long ByVtable(Server& s, long a, long b, long c) {
  long value = 0;
  const HRESULT hr = s.vtable->of_add3(a, b, c, &value);
  if (FAILED(hr)) Fail("the vtable call failed", hr);
  return value;
}

void Invoke(benchmark::State& state) {
  Server& s = Setup();
  for (auto _ : state) {
    long sum = 0;
    for (int i = 0; i < kCalls; ++i) sum += ByInvoke(s, i, 2, 3);
    benchmark::DoNotOptimize(sum);
  }
}

void Vtable(benchmark::State& state) {
  Server& s = Setup();
  for (auto _ : state) {
    long sum = 0;
    for (int i = 0; i < kCalls; ++i) sum += ByVtable(s, i, 2, 3);
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Both sides answer the same value for the same call.
  Server& s = Setup();
  if (ByInvoke(s, 5, 6, 7) != ByVtable(s, 5, 6, 7)) Fail("the two calls answer differently");
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("com/invoke", Invoke, 1)->Unit(benchmark::kMillisecond);
    table.Add("com/vtable", Vtable, 1)->Unit(benchmark::kMillisecond);
  }
  const int rc =
      table.Run(argc, argv, {{"1,000 calls of 3 arguments, Invoke over vtable (aim < 3)", "com/invoke", "com/vtable"}});
  s.vtable->Release();
  s.dispatch->Release();
  FreeLibrary(s.module);
  for (const wchar_t* file : {L"\\kxcomfixture.dll", L"\\kxcomfixture.kxl"}) DeleteFileW((s.folder + file).c_str());
  RemoveDirectoryW(s.folder.c_str());
  return rc;
}
