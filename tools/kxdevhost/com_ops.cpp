// kxdevhost --com: an automation object through IDispatch by name (com_ops.h).
#include "com_ops.h"

#include <windows.h>

#include <oaidl.h>
#include <objbase.h>

#include <cwchar>
#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "host_ops.h"

namespace kxdevhost {

namespace {

IDispatch* g_object = nullptr;

std::wstring Hex(const BYTE* bytes, size_t count) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text;
  for (size_t i = 0; i < count; ++i) text += kDigits[bytes[i] >> 4], text += kDigits[bytes[i] & 15];
  return text;
}

// A value's text in the forms the arguments take.
std::wstring Shown(const VARIANT& given) {
  VARIANT v;
  VariantInit(&v);
  if (FAILED(VariantCopyInd(&v, const_cast<VARIANT*>(&given)))) return L"?";
  wchar_t buffer[64] = {0};
  std::wstring text;
  switch (V_VT(&v)) {
    case VT_EMPTY:
      text = L"empty";
      break;
    case VT_NULL:
      text = L"null";
      break;
    case VT_I2:
      swprintf(buffer, 64, L"i2:%d", V_I2(&v)), text = buffer;
      break;
    case VT_I4:
      swprintf(buffer, 64, L"i4:%ld", V_I4(&v)), text = buffer;
      break;
    case VT_I8:
      swprintf(buffer, 64, L"i8:%lld", V_I8(&v)), text = buffer;
      break;
    case VT_UI1:
      swprintf(buffer, 64, L"ui1:%u", V_UI1(&v)), text = buffer;
      break;
    case VT_UI2:
      swprintf(buffer, 64, L"ui2:%u", V_UI2(&v)), text = buffer;
      break;
    case VT_UI4:
      swprintf(buffer, 64, L"ui4:%lu", V_UI4(&v)), text = buffer;
      break;
    case VT_R4:
      swprintf(buffer, 64, L"r4:%.9g", V_R4(&v)), text = buffer;
      break;
    case VT_R8:
      swprintf(buffer, 64, L"r8:%.17g", V_R8(&v)), text = buffer;
      break;
    case VT_BOOL:
      text = V_BOOL(&v) ? L"bool:true" : L"bool:false";
      break;
    case VT_BSTR:
      text = L"bstr:" + ShownText(V_BSTR(&v) ? std::wstring(V_BSTR(&v), SysStringLen(V_BSTR(&v))).c_str() : L"", true);
      break;
    case VT_DATE: {
      SYSTEMTIME t{};
      if (VariantTimeToSystemTime(V_DATE(&v), &t)) {
        swprintf(buffer, 64, L"date:%04u-%02u-%02uT%02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                 t.wSecond);
        text = buffer;
      } else {
        text = L"date:?";
      }
      break;
    }
    case VT_DISPATCH:
      text = V_DISPATCH(&v) ? L"dispatch" : L"dispatch:null";
      break;
    case VT_ARRAY | VT_UI1: {
      SAFEARRAY* sa = V_ARRAY(&v);
      LONG low = 0, high = -1;
      void* data = nullptr;
      if (sa && SafeArrayGetDim(sa) == 1) SafeArrayGetLBound(sa, 1, &low), SafeArrayGetUBound(sa, 1, &high);
      if (sa && high >= low && SUCCEEDED(SafeArrayAccessData(sa, &data))) {
        text = L"bytes:" + Hex(static_cast<BYTE*>(data), static_cast<size_t>(high - low + 1));
        SafeArrayUnaccessData(sa);
      } else {
        text = L"bytes:";
      }
      break;
    }
    default:
      if (V_VT(&v) & VT_ARRAY) {
        text = L"array";
      } else if (SUCCEEDED(VariantChangeType(&v, &v, 0, VT_BSTR))) {
        text = L"bstr:" + ShownText(V_BSTR(&v), true);
      } else {
        text = L"?";
      }
  }
  VariantClear(&v);
  return text;
}

// The storage of the arguments: by-reference ones point into it, so it stays put.
struct Argument {
  VARIANT value;
  bool byReference = false;
  VARIANT reference;
};

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

void Parse(const std::wstring& given, Argument* a) {
  VariantInit(&a->value);
  VariantInit(&a->reference);
  std::wstring text = given;
  if (text.rfind(L"ref:", 0) == 0) a->byReference = true, text = text.substr(4);
  const size_t colon = text.find(L':');
  const std::wstring kind = colon == std::wstring::npos ? text : text.substr(0, colon);
  const std::wstring rest = colon == std::wstring::npos ? L"" : text.substr(colon + 1);
  VARIANT& v = a->value;
  wchar_t* end = nullptr;
  if (kind == L"empty" && colon == std::wstring::npos) {
    V_VT(&v) = VT_EMPTY;
  } else if (kind == L"i2" || kind == L"i4" || kind == L"i8" || kind == L"ui1") {
    errno = 0;
    const long long n = wcstoll(rest.c_str(), &end, 10);
    if (rest.empty() || *end || errno) Fail(L"--com: not a number: " + given);
    if (kind == L"i2") V_VT(&v) = VT_I2, V_I2(&v) = static_cast<SHORT>(n);
    if (kind == L"i4") V_VT(&v) = VT_I4, V_I4(&v) = static_cast<LONG>(n);
    if (kind == L"i8") V_VT(&v) = VT_I8, V_I8(&v) = n;
    if (kind == L"ui1") V_VT(&v) = VT_UI1, V_UI1(&v) = static_cast<BYTE>(n);
  } else if (kind == L"r8") {
    const double d = wcstod(rest.c_str(), &end);
    if (rest.empty() || *end) Fail(L"--com: not a number: " + given);
    V_VT(&v) = VT_R8, V_R8(&v) = d;
  } else if (kind == L"bool") {
    if (rest != L"true" && rest != L"false") Fail(L"--com: bool:true or bool:false: " + given);
    V_VT(&v) = VT_BOOL, V_BOOL(&v) = rest == L"true" ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (kind == L"bstr") {
    V_VT(&v) = VT_BSTR, V_BSTR(&v) = SysAllocStringLen(rest.c_str(), static_cast<UINT>(rest.size()));
  } else if (kind == L"date") {
    SYSTEMTIME t{};
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    int used = 0;
    if (swscanf(rest.c_str(), L"%4u-%2u-%2uT%2u:%2u:%2u%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
        static_cast<size_t>(used) != rest.size())
      Fail(L"--com: date:YYYY-MM-DDTHH:MM:SS: " + given);
    t.wYear = static_cast<WORD>(y), t.wMonth = static_cast<WORD>(mo), t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h), t.wMinute = static_cast<WORD>(mi), t.wSecond = static_cast<WORD>(s);
    DATE date = 0;
    if (!SystemTimeToVariantTime(&t, &date)) Fail(L"--com: no such date: " + given);
    V_VT(&v) = VT_DATE, V_DATE(&v) = date;
  } else if (kind == L"bytes") {
    if (rest.size() % 2) Fail(L"--com: bytes:HEX takes pairs of digits: " + given);
    SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(rest.size() / 2));
    BYTE* data = nullptr;
    SafeArrayAccessData(sa, reinterpret_cast<void**>(&data));
    for (size_t i = 0; i < rest.size(); i += 2) {
      const int hi = HexDigit(rest[i]), lo = HexDigit(rest[i + 1]);
      if (hi < 0 || lo < 0) Fail(L"--com: bytes:HEX takes hexadecimal digits: " + given);
      data[i / 2] = static_cast<BYTE>(hi * 16 + lo);
    }
    SafeArrayUnaccessData(sa);
    V_VT(&v) = VT_ARRAY | VT_UI1, V_ARRAY(&v) = sa;
  } else {
    Fail(L"--com: unknown value form: " + given);
  }
  if (a->byReference) {
    // A reference to the value's own storage, of its own kind.
    V_VT(&a->reference) = V_VT(&v) | VT_BYREF;
    if (V_VT(&v) == VT_EMPTY) V_VT(&a->reference) = VT_BYREF | VT_VARIANT, V_VARIANTREF(&a->reference) = &v;
    else V_BYREF(&a->reference) = &V_I8(&v);  // the union's start: every kind's storage
  }
}

IDispatch* Object() {
  if (!g_object) Fail(L"--com: no object (--com create first)");
  return g_object;
}

DISPID IdOf(const std::wstring& name, HRESULT* hr) {
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name.c_str())};
  DISPID id = DISPID_UNKNOWN;
  *hr = Object()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

void PrintAnswer(HRESULT hr, const VARIANT* result, const EXCEPINFO& exception, bool withValue) {
  std::wstring line = HexCode(static_cast<uint32_t>(hr));
  if (withValue) line += L" " + (SUCCEEDED(hr) && result ? Shown(*result) : std::wstring(L"-"));
  HostLine(line);
  if (hr == DISP_E_EXCEPTION)
    HostLine(L"exception " + HexCode(static_cast<uint32_t>(exception.scode)) + L" " +
             ShownText(exception.bstrDescription ? exception.bstrDescription : L"", true));
}

void Invoke(const std::wstring& name, WORD flags, std::deque<Argument>& arguments, bool withValue) {
  HRESULT hr = S_OK;
  const DISPID id = IdOf(name, &hr);
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  if (SUCCEEDED(hr)) {
    std::vector<VARIANT> given;
    for (auto a = arguments.rbegin(); a != arguments.rend(); ++a)  // the last argument first
      given.push_back(a->byReference ? a->reference : a->value);
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params = {given.empty() ? nullptr : given.data(), nullptr, static_cast<UINT>(given.size()), 0};
    if (flags & DISPATCH_PROPERTYPUT) params.rgdispidNamedArgs = &put, params.cNamedArgs = 1;
    UINT bad = 0;
    hr = Object()->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, withValue ? &result : nullptr, &exception,
                          &bad);
  }
  PrintAnswer(hr, &result, exception, withValue);
  for (size_t i = 0; i < arguments.size(); ++i)
    if (arguments[i].byReference) HostLine(L"ref " + std::to_wstring(i + 1) + L" " + Shown(arguments[i].value));
  VariantClear(&result);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  for (Argument& a : arguments) VariantClear(&a.value);
}

}  // namespace

void ComOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring op = TakeArgument(args, next, L"--com operation");
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  (void)init;  // S_FALSE or RPC_E_CHANGED_MODE: COM is there already
  if (op == L"create") {
    const std::wstring id = TakeArgument(args, next, L"PROGID or {CLSID}");
    CLSID clsid{};
    HRESULT hr = id.size() && id[0] == L'{' ? CLSIDFromString(id.c_str(), &clsid) : CLSIDFromProgID(id.c_str(), &clsid);
    if (SUCCEEDED(hr)) {
      if (g_object) g_object->Release(), g_object = nullptr;
      hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                            reinterpret_cast<void**>(&g_object));
    }
    HostLine(HexCode(static_cast<uint32_t>(hr)));
  } else if (op == L"call") {
    const std::wstring name = TakeArgument(args, next, L"method name");
    std::deque<Argument> arguments;
    while (HasArgument(args, next)) {
      arguments.emplace_back();
      Parse(TakeArgument(args, next, L"argument"), &arguments.back());
    }
    Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments, true);
  } else if (op == L"get") {
    std::deque<Argument> none;
    Invoke(TakeArgument(args, next, L"property name"), DISPATCH_PROPERTYGET, none, true);
  } else if (op == L"put") {
    const std::wstring name = TakeArgument(args, next, L"property name");
    std::deque<Argument> value(1);
    Parse(TakeArgument(args, next, L"value"), &value.front());
    Invoke(name, DISPATCH_PROPERTYPUT, value, false);
  } else {
    Fail(L"--com: unknown operation " + op + L" (create, call, get, put)");
  }
}

void ComShutdown() {
  if (g_object) g_object->Release();
  g_object = nullptr;
}

}  // namespace kxdevhost
