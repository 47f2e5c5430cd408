// The automation object "Korvexstudio.Application": IDispatch by name over two properties
// (MachineCode, LibraryList) and two methods (GenerateRegFile, GenerateTypeLib). Every
// property put and method call goes to the log with its arguments' types as they came.
#include <windows.h>

#include <oleauto.h>

#include <new>
#include <string>

#include "rtauto.h"

namespace rtauto {
namespace {

enum Member : DISPID { kMachineCode = 1, kLibraryList = 2, kGenerateRegFile = 3, kGenerateTypeLib = 4 };

struct MemberName {
  const wchar_t* name;
  DISPID id;
};
const MemberName kMembers[] = {{L"MachineCode", kMachineCode},
                               {L"LibraryList", kLibraryList},
                               {L"GenerateRegFile", kGenerateRegFile},
                               {L"GenerateTypeLib", kGenerateTypeLib}};

const wchar_t* NameOf(DISPID id) {
  for (const MemberName& member : kMembers)
    if (member.id == id) return member.name;
  return L"";
}

// The parameters of the two methods, in parameter order.
const VARTYPE kRegFileParameters[] = {VT_BSTR, VT_BSTR, VT_BSTR, VT_UI2, VT_UI2, VT_BSTR, VT_BSTR};
const VARTYPE kTypeLibParameters[] = {VT_BSTR, VT_BSTR, VT_BSTR, VT_UI4,  VT_UI2,  VT_UI2,
                                      VT_BSTR, VT_UI4,  VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR};

// The arguments of a call converted to the parameters' types, in parameter order.
class Arguments {
 public:
  ~Arguments() {
    for (VARIANT& value : values_) VariantClear(&value);
  }
  // DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH (with the argument's index) or S_OK.
  HRESULT Take(const DISPPARAMS* params, const VARTYPE* types, UINT count, UINT* argError) {
    if (!params || params->cArgs != count || params->cNamedArgs != 0) return DISP_E_BADPARAMCOUNT;
    for (UINT i = 0; i < count; ++i) {
      VARIANT& value = values_[i];
      VariantInit(&value);
      VARIANT& given = params->rgvarg[count - 1 - i];
      if (FAILED(VariantChangeType(&value, &given, 0, types[i]))) {
        if (argError) *argError = count - 1 - i;
        return DISP_E_TYPEMISMATCH;
      }
    }
    count_ = count;
    return S_OK;
  }
  std::wstring Text(UINT index) const {
    const BSTR text = values_[index].bstrVal;
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
  }
  unsigned Number(UINT index) const {
    return values_[index].vt == VT_UI2 ? values_[index].uiVal : static_cast<unsigned>(values_[index].ulVal);
  }

 private:
  VARIANT values_[12] = {};
  UINT count_ = 0;
};

std::wstring Described(const DISPPARAMS* params) {
  std::wstring line;
  for (UINT i = params ? params->cArgs : 0; i > 0; --i) line += L" " + DescribeVariant(params->rgvarg[i - 1]);
  return line;
}

class Application final : public SingleInterface<IDispatch, IID_IDispatch, Application> {
 public:
  Application() { ObjectCreated(); }
  ~Application() { ObjectDeleted(); }

  HRESULT __stdcall GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT __stdcall GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT __stdcall GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = DISPID_UNKNOWN;
      // Only the member's name is known; parameters are not named.
      if (i == 0 && names[0])
        for (const MemberName& member : kMembers)
          if (_wcsicmp(member.name, names[0]) == 0) ids[0] = member.id;
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  HRESULT __stdcall Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                           UINT* argError) override {
    // No exception leaves the object: memory running out fails the call.
    try {
      return Dispatch(id, flags, params, result, argError);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

 private:
  HRESULT Dispatch(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argError) {
    switch (id) {
      case kMachineCode:
      case kLibraryList:
        return Property(id, flags, params, result);
      case kGenerateRegFile:
      case kGenerateTypeLib:
        if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        return Method(id, params, result, argError);
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

  HRESULT Property(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      LogLine(std::wstring(L"put ") + NameOf(id) + Described(params));
      VARIANT value;
      VariantInit(&value);
      if (FAILED(VariantChangeType(&value, &params->rgvarg[0], 0, id == kMachineCode ? VT_BOOL : VT_BSTR)))
        return DISP_E_TYPEMISMATCH;
      if (id == kMachineCode) machineCode_ = value.boolVal != VARIANT_FALSE;
      else libraryList_.assign(value.bstrVal ? value.bstrVal : L"", value.bstrVal ? SysStringLen(value.bstrVal) : 0);
      VariantClear(&value);
      return S_OK;
    }
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (params && params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    if (!result) return S_OK;
    VariantInit(result);
    if (id == kMachineCode) {
      result->vt = VT_BOOL;
      result->boolVal = machineCode_ ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocStringLen(libraryList_.data(), static_cast<UINT>(libraryList_.size()));
    return result->bstrVal ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT Method(DISPID id, DISPPARAMS* params, VARIANT* result, UINT* argError) {
    const std::wstring name = NameOf(id);
    LogLine(L"call " + name + Described(params));
    Arguments arguments;
    const bool regFile = id == kGenerateRegFile;
    const HRESULT taken = regFile ? arguments.Take(params, kRegFileParameters, 7, argError)
                                  : arguments.Take(params, kTypeLibParameters, 12, argError);
    if (FAILED(taken)) {
      LogLine(L"fail " + name);
      return taken;
    }
    int code = 0;
    if (!ScriptedCode(name, &code)) {
      try {
        code = regFile ? RegFile(arguments) : TypeLib(arguments);
      } catch (const std::bad_alloc&) {
        code = kNoMemory;
      }
    }
    LogLine(L"return " + name + L" " + std::to_wstring(code));
    if (result) {
      VariantInit(result);
      result->vt = VT_I4;
      result->lVal = code;
    }
    return S_OK;
  }

  ServerInfo Server(const Arguments& arguments, UINT descriptionIndex) const {
    ServerInfo server;
    server.clsid = arguments.Text(0);
    server.className = arguments.Text(1);
    server.progId = arguments.Text(2);
    server.description = arguments.Text(descriptionIndex);
    server.libraryList = libraryList_;
    server.machineCode = machineCode_;
    return server;
  }

  // (registry GUID, class, program ID, major, minor, description, registry file)
  int RegFile(const Arguments& arguments) const {
    ServerInfo server = Server(arguments, 5);
    server.major = arguments.Number(3);
    server.minor = arguments.Number(4);
    return WriteRegistryScript(server, arguments.Text(6));
  }

  // (registry GUID, class, program ID, locale, major, minor, description, help context,
  // help file, type-library GUID, type-library file, registry file)
  int TypeLib(const Arguments& arguments) const {
    TypeLibInfo info;
    info.server = Server(arguments, 6);
    info.lcid = arguments.Number(3);
    info.server.major = arguments.Number(4);
    info.server.minor = arguments.Number(5);
    info.helpContext = arguments.Number(7);
    info.helpFile = arguments.Text(8);
    info.typeLibGuid = arguments.Text(9);
    info.typeLibFile = arguments.Text(10);
    info.registryFile = arguments.Text(11);
    return WriteTypeLibrary(info);
  }

  bool machineCode_ = false;
  std::wstring libraryList_;
};

}  // namespace

IDispatch* CreateApplication() { return new (std::nothrow) Application; }

}  // namespace rtauto
