// kxdevhost's component group: the development core's component builder over the IDE's
// service provider, and the tests' generator double in the run-time's generator registry.
//   --generator-double CLSID   registers kxgendouble.dll (beside kxdevhost) for the class
//                              id; the double's lines ("generator ...") are printed.
//   --component load LIB PROJECT EXPECTED|- OBJECT|-   a new builder loads the project:
//                              "0x... STATUS" (-1 when the status was not written)
//               override NAME VALUE   a build override for the loads that follow
//               build MAX      "0x... COUNT", then each message handed out, a line each
//               third MAX      the same for the run interface's third operation
//               run | debug    the result
//               runflag        "0x... FLAG" (-1 when the flag was not written)
#include <windows.h>

#include <string>
#include <vector>

#include "host_ops.h"
#include "kxcommon/kc_propset.h"
#include "kxdevcore/kxdevcore_component.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_generator.h"
#include "kxsystem.h"

namespace kxdevhost {

namespace {

ICA_ComponentBuilder* g_builder = nullptr;
IKX_PropertySet* g_overrides = nullptr;

void __stdcall DoubleLine(const wchar_t* text) { HostLine(text ? text : L""); }

// A string object of the argument, "-" giving none.
IKcString* Optional(const std::wstring& text) {
  IKcString* s = nullptr;
  if (text != L"-") KcStringCreate(text.c_str(), &s);
  return s;
}

void Release(IKcString* s) {
  if (s) s->Release();
}

ICA_ComponentBuilder* Builder() {
  if (!g_builder) Fail(L"--component load comes first");
  return g_builder;
}

void Messages(HRESULT hr, int count, IKcString** slots, int maximum) {
  HostLine(HexCode(static_cast<uint32_t>(hr)) + L" " + std::to_wstring(count));
  for (int i = 0; i < maximum && i < count; ++i) {
    const wchar_t* text = nullptr;
    if (slots[i] && SUCCEEDED(slots[i]->GetText(&text))) HostLine(text);
    Release(slots[i]);
  }
}

}  // namespace

void GeneratorDoubleOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring id = TakeArgument(args, next, L"CLSID");
  GUID clsid{};
  if (!RtGuidFromString(id.c_str(), &clsid)) Fail(L"not a class id: " + id);
  const std::wstring path = ProgramFolder() + L"kxgendouble.dll";
  HMODULE module = LoadLibraryW(path.c_str());
  auto sink = module ? reinterpret_cast<void(__stdcall*)(void(__stdcall*)(const wchar_t*))>(
                           reinterpret_cast<void*>(GetProcAddress(module, "KxGenDoubleSetSink")))
                     : nullptr;
  if (!sink) Fail(L"kxgendouble.dll does not load");
  sink(DoubleLine);
  KXIGeneratorRegistry* registry = nullptr;
  KXIString* file = nullptr;
  CreateKXIString(path.c_str(), &file);
  if (CreateKXIGeneratorRegistry(&registry) != S_OK || registry->Register(clsid, 0, file) != S_OK)
    Fail(L"the generator double cannot be registered");
  registry->Release();
  file->Release();
}

void ComponentOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring op = TakeArgument(args, next, L"OPERATION");
  if (op == L"load") {
    auto create = reinterpret_cast<decltype(&KX_CreateComponentBuilder)>(
        reinterpret_cast<void*>(GetProcAddress(devcore, "KX_CreateComponentBuilder")));
    if (!create) Fail(L"kxdevcore does not export KX_CreateComponentBuilder");
    IKcString* library = Optional(WinePathOf(TakeArgument(args, next, L"LIB")));
    IKcString* project = Optional(TakeArgument(args, next, L"PROJECT"));
    IKcString* expected = Optional(TakeArgument(args, next, L"EXPECTED|-"));
    IKcString* object = Optional(TakeArgument(args, next, L"OBJECT|-"));
    if (g_builder) g_builder->Release();
    g_builder = nullptr;
    HRESULT hr = create(SyGetIdeContext()->services, IID_ICA_ComponentBuilder, reinterpret_cast<void**>(&g_builder));
    int status = -1;
    if (hr == S_OK) hr = g_builder->LoadProject(library, project, expected, object, g_overrides, &status);
    HostLine(HexCode(static_cast<uint32_t>(hr)) + L" " + std::to_wstring(status));
    for (IKcString* s : {library, project, expected, object}) Release(s);
    return;
  }
  if (op == L"override") {
    if (!g_overrides) KcPropertyBagCreate(&g_overrides);
    IKcString* name = Optional(TakeArgument(args, next, L"NAME"));
    IKcString* value = Optional(TakeArgument(args, next, L"VALUE"));
    HostLine(HexCode(static_cast<uint32_t>(g_overrides->SetPropertyAsString(name, value))));
    Release(name);
    Release(value);
    return;
  }
  if (op == L"build" || op == L"third") {
    const int maximum = static_cast<int>(TakeNumber(args, next, L"MAX"));
    std::vector<IKcString*> slots(static_cast<size_t>(maximum > 0 ? maximum : 0) + 1, nullptr);
    int count = -1;
    const HRESULT hr = op == L"build" ? Builder()->Build(maximum, slots.data(), &count)
                                      : Builder()->RunThird(maximum, slots.data(), &count);
    return Messages(hr, count, slots.data(), maximum);
  }
  if (op == L"run") return HostLine(HexCode(static_cast<uint32_t>(Builder()->Run())));
  if (op == L"debug") return HostLine(HexCode(static_cast<uint32_t>(Builder()->Debug())));
  if (op == L"runflag") {
    int flag = -1;
    const HRESULT hr = Builder()->GetRunFlag(&flag);
    return HostLine(HexCode(static_cast<uint32_t>(hr)) + L" " + std::to_wstring(flag));
  }
  Fail(L"unknown --component operation " + op);
}

void ComponentShutdown() {
  if (g_builder) g_builder->Release();
  if (g_overrides) g_overrides->Release();
  g_builder = nullptr;
  g_overrides = nullptr;
}

}  // namespace kxdevhost
