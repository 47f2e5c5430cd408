// kxdevhost --wsnet, --hkcu, --crypt: the WSDL proxy library's exports called one by one, the
// current user's registry moved below a key of the check's own, and kxcrypto's stored form.
#include "wsnet_ops.h"

#include <windows.h>

#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "host_ops.h"
#include "kxcrypto/kxcrypto.h"

namespace kxdevhost {

namespace {

// The argument forms of the exports: V none, T a text, TT two, TI a text and a number,
// and the getters G (a buffer), IG (an index and a buffer), TG (a text and a buffer).
enum class Form { V, T, TT, TI, G, IG, TG };

const std::map<std::wstring, Form>& Forms() {
  static const std::map<std::wstring, Form> forms = {
      {L"init", Form::T},
      {L"init1", Form::TT},
      {L"uninit", Form::V},
      {L"NewAppDomain", Form::T},
      {L"setWSDLLocation", Form::T},
      {L"getWSDLLocation", Form::G},
      {L"setKXLName", Form::T},
      {L"setPrefix", Form::T},
      {L"getPrefix", Form::G},
      {L"getManagedPrefix", Form::G},
      {L"setDllName", Form::T},
      {L"getDllName", Form::G},
      {L"getDllManagedName", Form::G},
      {L"getLastError", Form::G},
      {L"GenerateCSCode", Form::TI},
      {L"getSuggestedDllName", Form::G},
      {L"GetProxyCount", Form::V},
      {L"GetProxyName", Form::IG},
      {L"IsProxyOrStruct", Form::T},
      {L"GetProxyDefinition", Form::TG},
      {L"GetMethodCount", Form::T},
      {L"GetMethodName", Form::IG},
      {L"GetParameterCount", Form::TT},
      {L"GetParameterName", Form::IG},
      {L"GetMethodDefinitionCount", Form::TT},
      {L"GetMethodDefinition", Form::IG},
      {L"GetMethodStructureDefinitionCount", Form::TT},
      {L"GetMethodStructureDefinition", Form::IG},
      {L"GetFieldCount", Form::T},
      {L"GetFieldName", Form::IG},
  };
  return forms;
}

using VoidFn = int(__cdecl*)();
using TextFn = int(__cdecl*)(const wchar_t*);
using TwoTextFn = int(__cdecl*)(const wchar_t*, const wchar_t*);
using TextNumberFn = int(__cdecl*)(const wchar_t*, int);
using BufferFn = int(__cdecl*)(wchar_t*);
using IndexBufferFn = int(__cdecl*)(int, wchar_t*);
using TextBufferFn = int(__cdecl*)(const wchar_t*, wchar_t*);

HMODULE Library() {
  static HMODULE library = LoadBeside(L"kxwsdlproxy.dll");
  if (!library) Fail(L"kxwsdlproxy.dll does not load");
  return library;
}

// A text argument: "-" is null, a Linux path Wine's.
struct TextArgument {
  bool null = false;
  std::wstring text;
  const wchar_t* get() const { return null ? nullptr : text.c_str(); }
};

TextArgument TakeText(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  TextArgument argument;
  const std::wstring text = TakeArgument(args, next, what);
  if (text == L"-") {
    argument.null = true;
  } else {
    argument.text = WinePathOf(text);
  }
  return argument;
}

// The getter twice: for the length, then into R + 1 zeroed units with a sentinel behind them.
template <typename Call>
void PrintGetter(Call call) {
  constexpr wchar_t kSentinel = 0xA5A5;
  const int length = call(nullptr);
  if (length < 0) {
    HostLine(std::to_wstring(length));
    return;
  }
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 2, L'\0');
  buffer[length + 1] = kSentinel;
  const int result = call(buffer.data());
  std::wstring line = std::to_wstring(result);
  if (result >= 0) {
    const size_t shown = static_cast<size_t>(result) <= static_cast<size_t>(length) ? result : length;
    line += L" " + EscapedText(std::wstring(buffer.data(), shown).c_str());
    if (buffer[length] != L'\0' || buffer[length + 1] != kSentinel) line += L" !overrun";
  }
  HostLine(line);
}

}  // namespace

void WsnetOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring name = TakeArgument(args, next, L"NAME");
  const auto form = Forms().find(name);
  if (form == Forms().end()) Fail(L"unknown --wsnet export: " + name);
  const std::string exportName = "wsnet_" + std::string(name.begin(), name.end());
  FARPROC function = GetProcAddress(Library(), exportName.c_str());
  if (!function) Fail(L"kxwsdlproxy.dll does not export wsnet_" + name);
  void* address = reinterpret_cast<void*>(function);
  switch (form->second) {
    case Form::V:
      HostLine(std::to_wstring(reinterpret_cast<VoidFn>(address)()));
      break;
    case Form::T: {
      const TextArgument text = TakeText(args, next, L"TEXT");
      HostLine(std::to_wstring(reinterpret_cast<TextFn>(address)(text.get())));
      break;
    }
    case Form::TT: {
      const TextArgument first = TakeText(args, next, L"TEXT");
      const TextArgument second = TakeText(args, next, L"TEXT");
      HostLine(std::to_wstring(reinterpret_cast<TwoTextFn>(address)(first.get(), second.get())));
      break;
    }
    case Form::TI: {
      const TextArgument text = TakeText(args, next, L"TEXT");
      const int number = static_cast<int>(TakeNumber(args, next, L"N"));
      HostLine(std::to_wstring(reinterpret_cast<TextNumberFn>(address)(text.get(), number)));
      break;
    }
    case Form::G:
      PrintGetter([&](wchar_t* buffer) { return reinterpret_cast<BufferFn>(address)(buffer); });
      break;
    case Form::IG: {
      const int index = static_cast<int>(TakeNumber(args, next, L"INDEX"));
      PrintGetter([&](wchar_t* buffer) { return reinterpret_cast<IndexBufferFn>(address)(index, buffer); });
      break;
    }
    case Form::TG: {
      const TextArgument text = TakeText(args, next, L"TEXT");
      PrintGetter([&](wchar_t* buffer) { return reinterpret_cast<TextBufferFn>(address)(text.get(), buffer); });
      break;
    }
  }
}

void WsnetOverrideUserKey(const std::wstring& key) {
  HKEY user = nullptr;
  if (key.empty() ||
      RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user, nullptr) !=
          ERROR_SUCCESS ||
      RegOverridePredefKey(HKEY_CURRENT_USER, user) != ERROR_SUCCESS)
    Fail(L"HKEY_CURRENT_USER cannot be overridden by " + key);
  // The override is the handle itself, so it stays open for the process's life.
}

void WsnetPrintStoredForm(const std::wstring& text) {
  IKxCryptor* cryptor = nullptr;
  if (FAILED(CyCreateCryptor(&cryptor, 0, nullptr)) || !cryptor) Fail(L"kxcrypto's cryptor cannot be made");
  BYTE* bytes = nullptr;
  DWORD length = 0;
  wchar_t* stored = nullptr;
  if (SUCCEEDED(cryptor->Encrypt(text.c_str(), &bytes, &length)) &&
      SUCCEEDED(cryptor->Encode(bytes, length, &stored)) && stored) {
    HostLine(stored);
  } else {
    HostLine(L"failed");
  }
  cryptor->Free(stored);
  cryptor->Free(bytes);
  cryptor->Destroy();
}

}  // namespace kxdevhost
