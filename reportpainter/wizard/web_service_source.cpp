// The WSDL proxy binding, the input-parameter list of a method definition and the type
// checks of parameter lists.
#include "wizard/web_service_source.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "layout/column_lists.h"
#include "wizard/outside_library.h"

const char* const kPgvWsdlProxyFunctions[19] = {"wsnet_init",
                                                "wsnet_uninit",
                                                "wsnet_setWSDLLocation",
                                                "wsnet_GenerateCSCode",
                                                "wsnet_getDllManagedName",
                                                "wsnet_GetMethodCount",
                                                "wsnet_GetMethodName",
                                                "wsnet_GetMethodDefinitionCount",
                                                "wsnet_GetMethodDefinition",
                                                "wsnet_GetMethodStructureDefinitionCount",
                                                "wsnet_GetMethodStructureDefinition",
                                                "wsnet_GetParameterCount",
                                                "wsnet_GetParameterName",
                                                "wsnet_GetProxyCount",
                                                "wsnet_GetProxyName",
                                                "wsnet_getLastError",
                                                "wsnet_setDllName",
                                                "wsnet_IsProxyOrStruct",
                                                "wsnet_getWSDLLocation"};

namespace {

enum Slot {
  kInit,
  kUninit,
  kSetWsdlLocation,
  kGenerateCode,
  kDllManagedName,
  kMethodCount,
  kMethodName,
  kMethodDefinitionCount,
  kMethodDefinition,
  kStructureDefinitionCount,
  kStructureDefinition,
  kParameterCount,
  kParameterName,
  kProxyCount,
  kProxyName,
  kLastError,
  kSetDllName,
  kIsProxyOrStruct,
  kWsdlLocation
};

// The longest text the binding takes from the library.
constexpr int kMostText = 1 << 20;

using TextArgFn = int(__cdecl*)(const wchar_t*);
using TwoTextFn = int(__cdecl*)(const wchar_t*, const wchar_t*);
using VoidFn = int(__cdecl*)();
using GenerateFn = int(__cdecl*)(const wchar_t*, int);

}  // namespace

PgvWsdlProxyBinding::PgvWsdlProxyBinding(KCPOOL pool, KCSUBPOOL sub, bool olderLibrary) : pool_(pool), sub_(sub) {
  libraryName_ = olderLibrary ? L"gvwsdlproxy126.dll" : L"kxwsdlproxy.dll";
  module_ = pgvLoadOutsideLibrary(libraryName_.c_str(), L"KX_WSDLPROXY_DIR");
  if (!module_) {
    lastError_ = L"The library " + libraryName_ + L" could not be loaded.";
    return;
  }
  for (int slot = 0; slot < 19; ++slot)
    functions_[slot] = reinterpret_cast<void*>(GetProcAddress(module_, kPgvWsdlProxyFunctions[slot]));
}

PgvWsdlProxyBinding::~PgvWsdlProxyBinding() {
  if (module_) FreeLibrary(module_);
}

void* PgvWsdlProxyBinding::Function(int slot) {
  void* function = functions_[slot];
  if (!function) {
    lastError_ = module_ ? L"The library " + libraryName_ + L" has no function " +
                               std::wstring(kPgvWsdlProxyFunctions[slot],
                                            kPgvWsdlProxyFunctions[slot] + strlen(kPgvWsdlProxyFunctions[slot])) +
                               L"."
                         : L"The library " + libraryName_ + L" could not be loaded.";
  }
  return function;
}

void PgvWsdlProxyBinding::RefreshError() {
  auto fn = reinterpret_cast<TextFn>(functions_[kLastError]);
  if (!fn) return;
  std::wstring text;
  if (Text(fn, text)) lastError_ = text;
  else lastError_.clear();
}

int PgvWsdlProxyBinding::Failed(int result) {
  if (result != 0) RefreshError();
  return result;
}

bool PgvWsdlProxyBinding::Text(TextFn fn, std::wstring& text) {
  text.clear();
  const int length = fn(nullptr);
  if (length < 0) return false;
  if (length > kMostText) return false;
  // The library copies the characters without a terminator: the buffer is cleared first.
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  const int copied = fn(buffer.data());
  if (copied < 0) return false;
  buffer[static_cast<size_t>(length)] = L'\0';
  text.assign(buffer.data());
  return true;
}

bool PgvWsdlProxyBinding::IndexText(int slot, int index, std::wstring& text) {
  text.clear();
  auto fn = reinterpret_cast<IndexTextFn>(Function(slot));
  if (!fn) return false;
  const int length = fn(index, nullptr);
  if (length < 0 || length > kMostText) {
    RefreshError();
    return false;
  }
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  if (fn(index, buffer.data()) < 0) {
    RefreshError();
    return false;
  }
  buffer[static_cast<size_t>(length)] = L'\0';
  text.assign(buffer.data());
  return true;
}

int PgvWsdlProxyBinding::Init(const wchar_t* directory) {
  auto fn = reinterpret_cast<TextArgFn>(Function(kInit));
  return fn ? Failed(fn(directory)) : -1;
}

int PgvWsdlProxyBinding::Uninit() {
  auto fn = reinterpret_cast<VoidFn>(Function(kUninit));
  return fn ? fn() : -1;
}

int PgvWsdlProxyBinding::SetWsdlLocation(const wchar_t* wsdl) {
  auto fn = reinterpret_cast<TextArgFn>(Function(kSetWsdlLocation));
  return fn ? Failed(fn(wsdl)) : -1;
}

int PgvWsdlProxyBinding::GenerateCode(const wchar_t* assembly, int flag) {
  auto fn = reinterpret_cast<GenerateFn>(Function(kGenerateCode));
  return fn ? Failed(fn(assembly, flag)) : -1;
}

int PgvWsdlProxyBinding::SetDllName(const wchar_t* assembly) {
  auto fn = reinterpret_cast<TextArgFn>(Function(kSetDllName));
  return fn ? fn(assembly) : -1;
}

int PgvWsdlProxyBinding::ProxyCount() {
  auto fn = reinterpret_cast<VoidFn>(Function(kProxyCount));
  const int count = fn ? fn() : -1;
  if (fn && count < 0) RefreshError();
  return count;
}

int PgvWsdlProxyBinding::IsProxyOrStruct(const wchar_t* className) {
  auto fn = reinterpret_cast<TextArgFn>(Function(kIsProxyOrStruct));
  return fn ? fn(className) : -1;
}

int PgvWsdlProxyBinding::MethodCount(const wchar_t* className) {
  auto fn = reinterpret_cast<TextArgFn>(Function(kMethodCount));
  const int count = fn ? fn(className) : -1;
  if (fn && count < 0) RefreshError();
  return count;
}

int PgvWsdlProxyBinding::MethodDefinitionCount(const wchar_t* className, const wchar_t* method) {
  auto fn = reinterpret_cast<TwoTextFn>(Function(kMethodDefinitionCount));
  const int count = fn ? fn(className, method) : -1;
  if (fn && count < 0) RefreshError();
  return count;
}

int PgvWsdlProxyBinding::ParameterCount(const wchar_t* className, const wchar_t* method) {
  auto fn = reinterpret_cast<TwoTextFn>(Function(kParameterCount));
  const int count = fn ? fn(className, method) : -1;
  if (fn && count < 0) RefreshError();
  return count;
}

bool PgvWsdlProxyBinding::DllManagedName(std::wstring& text) {
  auto fn = reinterpret_cast<TextFn>(Function(kDllManagedName));
  return fn && Text(fn, text);
}

bool PgvWsdlProxyBinding::WsdlLocation(std::wstring& text) {
  auto fn = reinterpret_cast<TextFn>(Function(kWsdlLocation));
  return fn && Text(fn, text);
}

bool PgvWsdlProxyBinding::ProxyName(int index, std::wstring& text) { return IndexText(kProxyName, index, text); }
bool PgvWsdlProxyBinding::MethodName(int index, std::wstring& text) { return IndexText(kMethodName, index, text); }
bool PgvWsdlProxyBinding::MethodDefinition(int index, std::wstring& text) {
  return IndexText(kMethodDefinition, index, text);
}
bool PgvWsdlProxyBinding::ParameterName(int index, std::wstring& text) {
  return IndexText(kParameterName, index, text);
}

namespace {

// The argument type of an item's type text (cut to 127 characters), -1 when unknown.
int ArgumentType(std::wstring_view type) {
  if (type.size() > 127) type = type.substr(0, 127);
  return pgvManagedArgumentType(type.data(), type.size());
}

std::vector<std::wstring_view> Items(std::wstring_view text) {
  std::vector<std::wstring_view> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(L',', start);
    items.push_back(text.substr(start, comma == std::wstring_view::npos ? std::wstring_view::npos : comma - start));
    if (comma == std::wstring_view::npos) return items;
    start = comma + 1;
  }
}

// The text between `key` (searched from `from`) and the next "'": false when either is
// missing.
bool Quoted(std::wstring_view text, size_t from, std::wstring_view key, std::wstring_view* value) {
  const size_t at = text.find(key, from);
  if (at == std::wstring_view::npos) return false;
  const size_t begin = at + key.size();
  const size_t end = text.find(L'\'', begin);
  if (end == std::wstring_view::npos) return false;
  *value = text.substr(begin, end - begin);
  return true;
}

}  // namespace

int pgvCheckInputParameterTypes(const wchar_t* list, int skip) {
  if (!list) return 0;
  const std::wstring_view text(list);
  if (text.find(L':') == std::wstring_view::npos) return 0;
  const std::vector<std::wstring_view> items = Items(text);
  for (size_t i = 0; i < items.size(); ++i) {
    const size_t colon = items[i].find(L':');
    // A "," must be followed by another item with ":".
    if (colon == std::wstring_view::npos) return 0;
    if (static_cast<int>(i) == skip) continue;
    if (ArgumentType(items[i].substr(0, colon)) <= 0) return 0;
  }
  return 1;
}

int pgvCheckParameterTypesKnown(const wchar_t* list) {
  if (!list) return 0;
  for (const std::wstring_view& item : Items(list)) {
    const size_t blank = item.find(L' ');
    if (blank == std::wstring_view::npos) return 0;
    if (ArgumentType(item.substr(0, blank)) < 0) return 0;
  }
  return 1;
}

std::wstring pgvInputParameterListText(const wchar_t* definition) {
  static constexpr std::wstring_view kParam = L"<param name='";
  static constexpr size_t kMost = 4999;
  std::wstring list;
  if (!definition) return list;
  const std::wstring_view text(definition);
  bool written = false;
  for (size_t at = text.find(kParam); at != std::wstring_view::npos; at = text.find(kParam, at + kParam.size())) {
    const size_t dir = text.find(L"dir='", at);
    if (dir != std::wstring_view::npos) {
      const std::wstring_view rest = text.substr(dir);
      if (rest.substr(0, 8) != L"dir='in'" && rest.substr(0, 11) != L"dir='inout'") continue;
    }
    std::wstring_view type, name;
    if (!Quoted(text, at, L"type='", &type) || !Quoted(text, at, L"name='", &name)) break;
    const size_t grow = (written ? 1 : 0) + type.size() + 1 + name.size();
    if (list.size() + grow > kMost) break;
    if (written) list += L',';
    list.append(type);
    list += L':';
    list.append(name);
    written = true;
  }
  return list;
}

wchar_t* pgvInputParameterList(KCPOOL pool, KCSUBPOOL sub, const wchar_t* definition) {
  return KcPoolStrDup(pool, pgvInputParameterListText(definition).c_str(), sub);
}

wchar_t* pgvFindMethodDefinition(PgvWsdlProxyBinding* binding, KCPOOL pool, KCSUBPOOL sub, const wchar_t* service,
                                 const wchar_t* method) {
  if (!binding || !method) return nullptr;
  const int count = binding->MethodDefinitionCount(service, method);
  const size_t length = wcslen(method);
  for (int i = 0; i < count; ++i) {
    std::wstring text;
    if (!binding->MethodDefinition(i, text)) continue;
    if (text.size() >= 14 + length && text.compare(14, length, method) == 0)
      return KcPoolStrDup(pool, text.c_str(), sub);
  }
  return nullptr;
}
