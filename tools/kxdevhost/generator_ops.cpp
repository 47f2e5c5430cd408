// kxdevhost's generator group: the development core's generator-family objects as a
// generator uses them.
//   --classnames LIB CLASS   the names First and Next give, a line each, then "count N";
//                            "none" when no iterator is made.
#include <windows.h>

#include <string>
#include <vector>

#include "host_ops.h"
#include "kxdevcore_generators.h"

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

}  // namespace

void ClassNamesOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring library = WinePathOf(TakeArgument(args, next, L"LIB"));
  ClassNames(devcore, library, TakeArgument(args, next, L"CLASS"));
}

}  // namespace kxdevhost
