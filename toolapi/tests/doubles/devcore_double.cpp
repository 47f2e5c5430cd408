// A scripted stand-in for the development core, built as "kxdevcore.dll" in a
// folder of its own for the tests (never installed). Each call appends a line to the file
// KXDOUBLE_LOG names and answers as the environment says:
//   KXDOUBLE_STATUS    ImportAsciiKxl's status word (default 0)
//   KXDOUBLE_MESSAGES  compiler messages ImportAsciiKxl adds to the session's list
//   KXDOUBLE_NOCOPY    1: no work copies are written
//   KXDOUBLE_PAIRS     ConvertAsciiKxls's pairs, texts separated by "|"
//   KXDOUBLE_LISTED    fListAnsiEntries's result (default 1)
//   KXDOUBLE_NOBUILDER 1: KX_CreateComponentBuilder fails
//   KXDOUBLE_INIT      InitializeBuild's status (default 0); KXDOUBLE_DETAIL the detail
//                      word it writes when it fails
//   KXDOUBLE_BUILD     RunBuild's messages, separated by "|"; KXDOUBLE_RUN its status
//   KXDOUBLE_READ      ProfileReadAppInfo's status (default 0)
#include <windows.h>

#include "double_log.h"
#include "kxcommon/kc_propset.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each work copy holds "converted " and the library's file name.
std::wstring Convert(const wchar_t* const* libraries, const wchar_t* const* work, int count) {
  std::wstring line;
  for (int i = 0; i < count; ++i) {
    line += L" " + Text(libraries[i]) + L">" + Text(work[i]);
    // Skips the file but not the log text, so a test can still see which names were handed over.
    if (Env(L"KXDOUBLE_NOCOPY") == L"1") continue;
    FILE* file = _wfopen(work[i], L"wb");
    if (!file) continue;
    const std::wstring path = libraries[i];
    // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole path is taken
    // as the name.
    const std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    fprintf(file, "converted %ls", name.c_str());
    fclose(file);
  }
  return line;
}

// The component builder: slots 0-2 of IUnknown, 3 InitializeBuild, 4 RunBuild.
struct Builder {
  // The caller reaches these methods by their slot, so the order of the declarations is the
  // contract and must not change.
  virtual HRESULT __stdcall QueryInterface(REFIID, void**) { return E_NOINTERFACE; }
  virtual ULONG __stdcall AddRef() { return 1; }
  // References are not counted: the first Release destroys the object, whatever AddRef calls came
  // before. The log line lets a test check that the builder was let go.
  virtual ULONG __stdcall Release() {
    Log(L"Release");
    delete this;
    return 0;
  }
  virtual HRESULT __stdcall InitializeBuild(IKcString* library, IKcString* project, void* third, void* fourth,
                                            IKX_PropertySet* overrides, int32_t* detail) {
    std::wstring line = L"InitializeBuild library=" + TextOf(library) + L" project=" + TextOf(project) + L" third=" +
                        (third ? L"set" : L"null") + L" fourth=" + (fourth ? L"set" : L"null") + L" overrides=";
    if (!overrides) line += L"(none)";
    // Stays null without overrides or when Enumerate fails, and the loop and the release below
    // then do nothing.
    IEnumUnknown* names = nullptr;
    if (overrides && FAILED(overrides->Enumerate(&names))) line += L"(no names)";
    IUnknown* listed = nullptr;
    // Takes one name at a time, for which COM allows a null fetched count; the index serves only
    // to put commas between the entries.
    for (int i = 0; names && names->Next(1, &listed, nullptr) == S_OK; ++i) {
      IKcString* name = static_cast<IKcString*>(listed);
      // Set to null for each name, so a property that gives no value is logged as "(null)" and not
      // with the value before it.
      IKcString* value = nullptr;
      overrides->GetPropertyAsString(name, &value);
      line += (i ? L"," : L"") + TextOf(name) + L"=" + TextOf(value);
      name->Release();
      if (value) value->Release();
    }
    if (names) names->Release();
    Log(line);
    // The script must give the status in decimal: -2147467259 is E_FAIL, whereas _wtoi reads
    // "0x80004005" as 0, a success.
    const HRESULT status = _wtoi(Env(L"KXDOUBLE_INIT", L"0").c_str());
    // The detail word is left alone on success or when none is scripted, so the caller's own
    // initial value remains.
    if (FAILED(status) && !Env(L"KXDOUBLE_DETAIL").empty()) *detail = _wtoi(Env(L"KXDOUBLE_DETAIL").c_str());
    return status;
  }
  // The strings created here pass to the caller, and the status is scripted separately, so a
  // failing run can still deliver messages.
  virtual HRESULT __stdcall RunBuild(int32_t room, IKcString** messages, int32_t* count) {
    Log(L"RunBuild room=" + std::to_wstring(room));
    *count = 0;
    // The count grows only when a string was created, so the filled slots have no gaps. With room
    // for 2, the script "a|b|c" delivers a and b.
    for (const std::wstring& text : Split(Env(L"KXDOUBLE_BUILD")))
      if (*count < room && SUCCEEDED(KcStringCreate(text.c_str(), &messages[*count]))) ++*count;
    return _wtoi(Env(L"KXDOUBLE_RUN", L"0").c_str());
  }
  virtual ~Builder() = default;
};

// Reads six words. A null pointer is logged as six times -1, which keeps it apart from options
// that are zero.
std::wstring Options(const int32_t* options) {
  std::wstring text;
  for (int i = 0; i < 6; ++i) text += (i ? L"," : L"") + std::to_wstring(options ? options[i] : -1);
  return text;
}

}  // namespace

extern "C" __declspec(dllexport) int ImportAsciiKxl(void* session, const wchar_t* const* libraries,
                                                    const wchar_t* const* work, int count, const wchar_t* application,
                                                    const wchar_t* applicationWork, int* status, int32_t* options) {
  // The copies are made before the status is looked at, so a scripted failure still leaves work
  // files for the caller to deal with.
  const std::wstring copies = Convert(libraries, work, count);
  Log(L"ImportAsciiKxl session=" + std::wstring(session ? L"yes" : L"no") + L" count=" + std::to_wstring(count) +
      L" app=" + Text(application) + L" appwork=" + Text(applicationWork) + L" options=" + Options(options) + copies);
  // The messages go to the compiler context the run-time session holds.
  using CompilerFn = void* (*)(void*);
  using ErrorFn = int (*)(void*, int, ...);
  // Only finds a module that is already loaded and adds no reference to it. If either module or
  // procedure is absent, the message loop below does not run.
  HMODULE runtime = GetModuleHandleW(L"kxruntime.dll");
  HMODULE compiler = GetModuleHandleW(L"kxcompiler.dll");
  auto context =
      runtime ? reinterpret_cast<CompilerFn>(reinterpret_cast<void*>(GetProcAddress(runtime, "RtGetSessionCompiler")))
              : nullptr;
  auto error = compiler
                   ? reinterpret_cast<ErrorFn>(reinterpret_cast<void*>(GetProcAddress(compiler, "_cm_compiler_error")))
                   : nullptr;
  const int messages = _wtoi(Env(L"KXDOUBLE_MESSAGES", L"0").c_str());
  // The arguments are numbered from 1, so KXDOUBLE_MESSAGES=2 raises messages about object1 and
  // object2, in that order.
  for (int i = 0; i < messages && context && error; ++i)
    error(context(session), 718, (L"object" + std::to_wstring(i + 1)).c_str());
  *status = _wtoi(Env(L"KXDOUBLE_STATUS", L"0").c_str());
  // A value unlike any status word, so a caller that took the return value for the result would be
  // noticed.
  return 12345;
}

extern "C" __declspec(dllexport) wchar_t** ConvertAsciiKxls(void* session, const wchar_t* const* libraries,
                                                            const wchar_t* const* work, int count,
                                                            const wchar_t* application, const wchar_t* second,
                                                            int* word, int32_t* options, int* pairs) {
  const std::wstring copies = Convert(libraries, work, count);
  Log(L"ConvertAsciiKxls session=" + std::wstring(session ? L"yes" : L"no") + L" count=" + std::to_wstring(count) +
      L" app=" + Text(application) + L" second=" + Text(second) + L" options=" + Options(options) + copies);
  *word = 0;
  // Static, because the caller reads the returned pointers after this function has ended; they
  // hold until the next call clears both vectors.
  static std::vector<std::wstring> texts;
  static std::vector<wchar_t*> array;
  texts.clear();
  array.clear();
  texts = Split(Env(L"KXDOUBLE_PAIRS"));
  // The pointers are taken once the texts are complete, since a growing vector would move its
  // strings and leave earlier pointers dangling.
  for (std::wstring& text : texts) array.push_back(text.data());
  *pairs = static_cast<int>(texts.size() / 2);
  // Without a script the answer is a null array and a pair count of 0. Four texts count as two
  // pairs; an odd last text would be in the array but not in the count.
  return array.empty() ? nullptr : array.data();
}

extern "C" __declspec(dllexport) int fListAnsiEntries(void* session, const wchar_t* library, const wchar_t* text) {
  Log(L"fListAnsiEntries session=" + std::wstring(session ? L"yes" : L"no") + L" library=" + Text(library) + L" text=" +
      Text(text));
  // The scripted number is returned as it is; 1 stands for a successful listing unless the script
  // says otherwise.
  return _wtoi(Env(L"KXDOUBLE_LISTED", L"1").c_str());
}

// {331E3E91-E5BC-11D1-92C0-00A0247712F1}
extern "C" __declspec(dllexport) HRESULT KX_CreateComponentBuilder(IUnknown* host, const IID* iid, void** out) {
  const IID builder = {0x331e3e91, 0xe5bc, 0x11d1, {0x92, 0xc0, 0x00, 0xa0, 0x24, 0x77, 0x12, 0xf1}};
  IUnknown* unknown = nullptr;
  // Checks that the host really answers as a COM object. The outcome is only logged: a host that
  // refuses IUnknown still gets a builder.
  const bool answers = host && SUCCEEDED(host->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
  // Logged ahead of the argument checks, so refused calls show up too. An interface id other than
  // the builder's changes the log line but not the answer.
  Log(L"KX_CreateComponentBuilder host=" + std::wstring(answers ? L"yes" : L"no") + L" iid=" +
      std::wstring(iid && IsEqualIID(*iid, builder) ? L"builder" : L"other"));
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!host) return E_INVALIDARG;
  // The out pointer is already null at this point, so a caller never sees a stale builder after
  // the failure.
  if (Env(L"KXDOUBLE_NOBUILDER") == L"1") return E_OUTOFMEMORY;
  *out = new Builder;
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT
    ProfileReadAppInfo(void* context, const wchar_t* application, const wchar_t* library, void* record) {
  // Viewed as bytes because the offsets are in bytes: the second text starts 1032 bytes in, which
  // is 516 wide characters. Both texts must be NUL-terminated, and the record is not changed.
  const auto* bytes = static_cast<const unsigned char*>(record);
  Log(L"ProfileReadAppInfo context=" + std::wstring(context ? L"yes" : L"no") + L" app=" + Text(application) +
      L" library=" + Text(library) + L" record=" + reinterpret_cast<const wchar_t*>(bytes) + L"," +
      reinterpret_cast<const wchar_t*>(bytes + 1032));
  return _wtoi(Env(L"KXDOUBLE_READ", L"0").c_str());
}

// Logs three texts of the record, at bytes 0, 512 and 1032. Unlike the read call it has no
// scripted status and succeeds each time.
extern "C" __declspec(dllexport) HRESULT ProfileWriteAppInfo(void* context, const void* record) {
  const auto* bytes = static_cast<const unsigned char*>(record);
  Log(L"ProfileWriteAppInfo context=" + std::wstring(context ? L"yes" : L"no") + L" record=" +
      reinterpret_cast<const wchar_t*>(bytes) + L"," + reinterpret_cast<const wchar_t*>(bytes + 512) + L"," +
      reinterpret_cast<const wchar_t*>(bytes + 1032));
  return S_OK;
}
