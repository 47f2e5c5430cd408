// kxdevhost's generator group: the development core's generator-family objects as a
// generator uses them.
//   --classnames LIB CLASS   the names First and Next give, a line each, then "count N";
//                            "none" when no iterator is made.
//   --build OPERATION ...    one C++ build services object over the IDE's session: new;
//                            output|folder|srcdir|log|extra TEXT (extra: the linker's);
//                            kind|platform|optimize|debug N; include|uninclude|define|
//                            library|export TEXT; includes (|-joined); compile FILE; rc
//                            FILE; link. Each prints "error TEXT" for a build error's
//                            message, then its result.
#include <windows.h>

#include <string>
#include <vector>

#include "host_ops.h"
#include "kxdevcore/kxdevcore_generators.h"
#include "kxsystem.h"

namespace kxdevhost {

namespace {

template <typename F>
F Bind(HMODULE devcore, const char* name) {
  auto function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(devcore, name)));
  if (!function) Fail(L"kxdevcore does not export the generator family");
  return function;
}

std::wstring TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) == S_OK && value ? value : L"";
}

void ClassNames(HMODULE devcore, const std::wstring& library, const std::wstring& className) {
  auto create = Bind<decltype(&CreateKXIClassNameIterator)>(devcore, "CreateKXIClassNameIterator");
  KXIString* lib = nullptr;
  KXIString* cls = nullptr;
  CreateKXIString(library.c_str(), &lib);
  CreateKXIString(className.c_str(), &cls);
  KXIClassNameIterator* iterator = reinterpret_cast<KXIClassNameIterator*>(1);
  create(cls, lib, &iterator);
  if (!iterator) {
    HostLine(L"none");
  } else {
    KXIString* name = nullptr;
    for (HRESULT hr = iterator->First(&name); hr == S_OK; hr = iterator->Next(&name)) {
      HostLine(TextOf(name));
      name->Release();
    }
    uint32_t count = 0;
    iterator->Count(&count);
    HostLine(L"count " + std::to_wstring(count));
    iterator->Release();
  }
  lib->Release();
  cls->Release();
}

// The build services' host: the IDE's session.
class SessionHost final : public KXISessionSite {
 public:
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (!object) return KX_GEN_FAIL;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_KXIUnknown) && !IsEqualGUID(iid, IID_KXISessionSite)) return KX_GEN_FAIL;
    AddRef();
    *object = static_cast<KXISessionSite*>(this);
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return ++references_; }
  ULONG __stdcall Release() override { return --references_; }  // the program's own object
  HRESULT __stdcall GetContext(void** context) override {
    if (!context) return KX_GEN_FAIL;
    *context = SyGetIdeContext();
    return S_OK;
  }
  HRESULT __stdcall GetSession(RtSession** session) override {
    if (!session) return KX_GEN_FAIL;
    *session = SyGetIdeContext()->session;
    return S_OK;
  }

 private:
  ULONG references_ = 1;
};

SessionHost g_host;
KXIBuildServices* g_build = nullptr;

template <typename I>
I* Part(const GUID& iid) {
  if (!g_build) Fail(L"--build new comes first");
  I* part = nullptr;
  g_build->QueryInterface(iid, reinterpret_cast<void**>(&part));
  part->Release();  // the object holds its own reference
  return part;
}

// A string object of the text, released by the caller.
KXIString* Text(const std::wstring& text) {
  KXIString* s = nullptr;
  CreateKXIString(text.c_str(), &s);
  return s;
}

void Report(HRESULT result, KXIBuildError* error) {
  if (error) {
    KXIString* message = nullptr;
    if (error->GetMessage(&message) == S_OK && message) {
      HostLine(L"error " + TextOf(message));
      message->Release();
    }
    error->Release();
  }
  HostLine(HexCode(static_cast<uint32_t>(result)));
}

std::wstring Joined(KXIStringList* list) {
  std::wstring text;
  uint32_t count = 0;
  list->GetCount(&count);
  for (uint32_t i = 0; i < count; ++i) {
    KXIString* item = nullptr;
    list->GetAt(i, &item);
    text += (i ? L"|" : L"") + TextOf(item);
    item->Release();
  }
  list->Release();
  return text;
}

}  // namespace

void BuildOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring op = TakeArgument(args, next, L"OPERATION");
  if (op == L"new") {
    auto create = Bind<decltype(&CreateKXIBuildServices)>(devcore, "CreateKXIBuildServices");
    if (g_build) g_build->Release();
    g_build = nullptr;
    const HRESULT hr = create(&g_host, &CLSID_KXICPPBuildServices, &g_build);
    return Report(hr, nullptr);
  }
  using Setter = HRESULT (*)(KXIString*);
  const struct {
    const wchar_t* name;
    Setter set;
  } texts[] = {
      {L"output", [](KXIString* s) { return Part<KXICPPLinker>(IID_KXICPPLinker)->SetOutputName(s); }},
      {L"folder", [](KXIString* s) { return Part<KXICPPLinker>(IID_KXICPPLinker)->SetWorkingFolder(s); }},
      {L"log", [](KXIString* s) { return Part<KXICPPLinker>(IID_KXICPPLinker)->SetLogFile(s); }},
      {L"extra", [](KXIString* s) { return Part<KXICPPLinker>(IID_KXICPPLinker)->SetLinkerExtra(s); }},
      {L"library", [](KXIString* s) { return Part<KXICPPLinker>(IID_KXICPPLinker)->AddLibrary(s); }},
      {L"export", [](KXIString* s) { return Part<KXICPPLinker>(IID_KXICPPLinker)->AddExport(s); }},
      {L"srcdir",
       [](KXIString* s) { return Part<KXICPPSourceCompiler>(IID_KXICPPSourceCompiler)->SetSourceFolder(s); }},
      {L"include",
       [](KXIString* s) { return Part<KXICPPSourceCompiler>(IID_KXICPPSourceCompiler)->AddIncludeFolder(s); }},
      {L"uninclude",
       [](KXIString* s) { return Part<KXICPPSourceCompiler>(IID_KXICPPSourceCompiler)->RemoveIncludeFolder(s); }},
      {L"define", [](KXIString* s) { return Part<KXICPPSourceCompiler>(IID_KXICPPSourceCompiler)->AddDefinition(s); }},
  };
  for (const auto& t : texts)
    if (op == t.name) {
      KXIString* s = Text(WinePathOf(TakeArgument(args, next, L"TEXT")));
      const HRESULT hr = t.set(s);
      s->Release();
      return Report(hr, nullptr);
    }
  using NumberSetter = HRESULT (*)(int);
  const struct {
    const wchar_t* name;
    NumberSetter set;
  } numbers[] = {
      {L"kind", [](int n) { return Part<KXICPPLinker>(IID_KXICPPLinker)->SetLinkKind(n); }},
      {L"platform", [](int n) { return Part<KXICPPLinker>(IID_KXICPPLinker)->SetPlatform(n); }},
      {L"optimize", [](int n) { return Part<KXICPPSourceCompiler>(IID_KXICPPSourceCompiler)->SetOptimization(n); }},
      {L"debug", [](int n) { return Part<KXICPPSourceCompiler>(IID_KXICPPSourceCompiler)->SetDebugInfo(n); }},
  };
  for (const auto& n : numbers)
    if (op == n.name) return Report(n.set(static_cast<int>(TakeNumber(args, next, L"N"))), nullptr);
  if (op == L"includes") {
    KXIStringList* list = nullptr;
    const HRESULT hr = Part<KXICPPSourceCompiler>(IID_KXICPPSourceCompiler)->GetIncludeFolders(&list);
    HostLine(hr == S_OK ? Joined(list) : L"");
    return Report(hr, nullptr);
  }
  KXIBuildError* error = nullptr;
  if (op == L"compile" || op == L"rc") {
    KXIString* s = Text(TakeArgument(args, next, L"FILE"));
    const HRESULT hr = op == L"rc"
                           ? Part<KXICPPResourceCompiler>(IID_KXICPPResourceCompiler)->CompileResource(s, &error)
                           : Part<KXICPPSourceCompiler>(IID_KXICPPSourceCompiler)->Compile(s, &error);
    s->Release();
    return Report(hr, error);
  }
  if (op == L"link") {
    const HRESULT hr = Part<KXICPPLinker>(IID_KXICPPLinker)->Link(&error);
    return Report(hr, error);
  }
  Fail(L"unknown --build operation " + op);
}

void BuildShutdown() {
  if (g_build) g_build->Release();
  g_build = nullptr;
}

void ClassNamesOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring library = WinePathOf(TakeArgument(args, next, L"LIB"));
  ClassNames(devcore, library, TakeArgument(args, next, L"CLASS"));
}

}  // namespace kxdevhost
