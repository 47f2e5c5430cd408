// The type library of an automation server run by the run-time: the library (named for the
// class, with the project's GUID, locale, version, description and help), one
// dispinterface "_CLASS" over IDispatch, whose members the run-time's IDispatch finds by
// name at run time, and the coclass CLASS with the server's CLSID that implements it.
#include <windows.h>

#include <oleauto.h>

#include <string>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "rtauto.h"

namespace rtauto {
namespace {

template <typename T>
struct Held {
  T* object = nullptr;
  ~Held() {
    if (object) object->Release();
  }
  T** operator&() { return &object; }
  T* operator->() const { return object; }
};

// A type library name: letters, digits and underscores, not starting with a digit.
std::wstring Identifier(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) out += c < 128 && (iswalnum(c) || c == L'_') ? c : L'_';
  if (!out.empty() && iswdigit(out[0])) out.insert(out.begin(), L'_');
  return out;
}

bool ParseGuid(const std::wstring& text, GUID* guid) {
  return text.size() == 38 && SUCCEEDED(CLSIDFromString(text.c_str(), guid));
}

std::wstring GuidText(const GUID& guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

std::wstring FullPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, buffer, nullptr);
  return length == 0 || length >= MAX_PATH * 4 ? path : std::wstring(buffer, length);
}

}  // namespace

bool LibraryListHoldsClass(const std::wstring& libraryList, const std::wstring& className) {
  if (_wcsicmp(className.c_str(), kProgId) == 0) return true;
  if (className.empty()) return false;
  KCPOOL pool = KcPoolCreate(0);
  if (!pool) return false;
  bool found = false;
  size_t start = 0;
  while (!found && start <= libraryList.size()) {
    size_t end = libraryList.find(L';', start);
    if (end == std::wstring::npos) end = libraryList.size();
    const std::wstring library = libraryList.substr(start, end - start);
    start = end + 1;
    if (library.empty()) continue;
    KCLIB handle = KcLibOpen(pool, library.c_str(), KC_LIB_READ, 0);
    if (!handle) continue;
    // The compiled nonvisual object or its source.
    found = KcLibEntryFind(handle, (className + L".udo").c_str()) == 0 ||
            KcLibEntryFind(handle, (className + L".sru").c_str()) == 0;
    KcLibClose(handle);
  }
  KcPoolDestroy(pool);
  return found;
}

int WriteTypeLibrary(const TypeLibInfo& info) {
  const ServerInfo& server = info.server;
  if (info.typeLibFile.empty()) return kNoFileName;
  const std::wstring path = FullPath(info.typeLibFile);
  Held<ICreateTypeLib2> library;
  if (FAILED(CreateTypeLib2(SYS_WIN32, path.c_str(), &library))) return kCannotOpen;
  const std::wstring name = Identifier(server.className);
  if (name.empty() || FAILED(library->SetName(const_cast<LPOLESTR>((name + L"Lib").c_str())))) return kWriteError;
  if (FAILED(library->SetLcid(info.lcid))) return kLcid;
  GUID typeLibGuid;
  if (!ParseGuid(info.typeLibGuid, &typeLibGuid)) return kTypeLibGuidText;
  if (FAILED(library->SetGuid(typeLibGuid))) return kTypeLibGuid;
  const std::wstring description =
      server.description.empty() ? L"Type Library for " + server.className : server.description;
  if (FAILED(library->SetDocString(const_cast<LPOLESTR>(description.c_str())))) return kDescription;
  if (FAILED(library->SetVersion(static_cast<WORD>(server.major), static_cast<WORD>(server.minor)))) return kVersion;
  if (FAILED(library->SetHelpContext(info.helpContext))) return kHelpContext;
  if (!info.helpFile.empty() && FAILED(library->SetHelpFileName(const_cast<LPOLESTR>(info.helpFile.c_str()))))
    return kHelpFile;
  if (!LibraryListHoldsClass(server.libraryList, server.className)) return kClassNotFound;
  GUID clsid;
  if (!ParseGuid(server.clsid, &clsid)) return kClassGuidText;

  Held<ITypeLib> stdole;
  if (FAILED(LoadTypeLib(L"stdole2.tlb", &stdole))) return kStdole;
  Held<ITypeInfo> unknownInfo;
  if (FAILED(stdole->GetTypeInfoOfGuid(IID_IUnknown, &unknownInfo))) return kUnknownInfo;
  Held<ITypeInfo> dispatchInfo;
  if (FAILED(stdole->GetTypeInfoOfGuid(IID_IDispatch, &dispatchInfo))) return kDispatchInfo;

  // The dispinterface's id is the CLSID's with the first word one higher: the same class
  // gives the same id on every build.
  GUID interfaceId = clsid;
  ++interfaceId.Data1;
  Held<ICreateTypeInfo> dispinterface;
  HREFTYPE dispatchRef = 0;
  if (FAILED(library->CreateTypeInfo(const_cast<LPOLESTR>((L"_" + name).c_str()), TKIND_DISPATCH, &dispinterface)) ||
      FAILED(dispinterface->SetGuid(interfaceId)) ||
      FAILED(dispinterface->AddRefTypeInfo(dispatchInfo.object, &dispatchRef)) ||
      FAILED(dispinterface->AddImplType(0, dispatchRef)) || FAILED(dispinterface->LayOut()))
    return kCannotOpen;
  Held<ITypeInfo> dispinterfaceInfo;
  if (FAILED(dispinterface->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&dispinterfaceInfo))))
    return kCannotOpen;

  Held<ICreateTypeInfo> coclass;
  HREFTYPE interfaceRef = 0;
  if (FAILED(library->CreateTypeInfo(const_cast<LPOLESTR>(name.c_str()), TKIND_COCLASS, &coclass)) ||
      FAILED(coclass->SetGuid(clsid)) || FAILED(coclass->SetTypeFlags(TYPEFLAG_FCANCREATE)) ||
      FAILED(coclass->SetDocString(const_cast<LPOLESTR>(description.c_str()))) ||
      FAILED(coclass->AddRefTypeInfo(dispinterfaceInfo.object, &interfaceRef)) ||
      FAILED(coclass->AddImplType(0, interfaceRef)) || FAILED(coclass->SetImplTypeFlags(0, IMPLTYPEFLAG_FDEFAULT)) ||
      FAILED(coclass->LayOut()))
    return kCannotOpen;
  if (FAILED(library->SaveAllChanges())) return kCannotOpen;
  return AppendTypeLibKeys(info, GuidText(clsid), GuidText(typeLibGuid), path);
}

}  // namespace rtauto
