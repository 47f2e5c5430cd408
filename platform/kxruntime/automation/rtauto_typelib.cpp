// The type library of an automation server run by the run-time: the library (named for the
// class, with the project's GUID, locale, version, description and help), one
// dispinterface "_CLASS" over IDispatch with the class's public functions as its methods
// (as the current run-time session knows the class; none without one), and the coclass
// CLASS with the server's CLSID that implements it.
#include <windows.h>

#include <oleauto.h>

#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"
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

template <typename T>
std::wstring NameOf(T* object) {
  KXIString* name = nullptr;
  std::wstring text;
  if (object && object->GetName(&name) >= 0 && name) {
    const wchar_t* value = nullptr;
    if (name->GetText(&value) >= 0 && value) text = value;
    name->Release();
  }
  return text;
}

// The automation type of a Korlang type: the simple types by name, an enumeration as a long,
// a class as an object; arrays and anything else as a variant.
VARTYPE AutomationType(KXITypeDef* type, int arrayKind) {
  if (!type || arrayKind != KXI_ARRAY_NONE) return VT_VARIANT;
  int category = KXI_CATEGORY_SIMPLE;
  if (type->GetCategory(&category) < 0) return VT_VARIANT;
  if (category == KXI_CATEGORY_ENUMERATION) return VT_I4;
  if (category == KXI_CATEGORY_CLASS) return VT_DISPATCH;
  static const struct {
    const wchar_t* name;
    VARTYPE vt;
  } kSimple[] = {{L"", VT_VOID},        {L"boolean", VT_BOOL},     {L"character", VT_UI2},
                 {L"byte", VT_UI1},     {L"integer", VT_I2},       {L"unsignedinteger", VT_UI2},
                 {L"long", VT_I4},      {L"unsignedlong", VT_UI4}, {L"longlong", VT_I8},
                 {L"real", VT_R4},      {L"double", VT_R8},        {L"decimal", VT_DECIMAL},
                 {L"string", VT_BSTR},  {L"date", VT_DATE},        {L"time", VT_DATE},
                 {L"datetime", VT_DATE}};
  const std::wstring name = NameOf(type);
  for (const auto& simple : kSimple)
    if (_wcsicmp(simple.name, name.c_str()) == 0) return simple.vt;
  return VT_VARIANT;
}

// The class of the current run-time session (the IDE's, when the generator runs there),
// with a reference; null without a session or when the session does not know the class.
KXIClassDef* SessionClass(const std::wstring& className) {
  RtSession* session = RtGetCurrentSession();
  KXIUnknown* model = nullptr;
  if (!session || RtGetClassModel(session, &model) < 0 || !model) return nullptr;
  KXIClassLookup* lookup = nullptr;
  if (model->QueryInterface(IID_KXIClassLookup, reinterpret_cast<void**>(&lookup)) < 0) lookup = nullptr;
  model->Release();
  if (!lookup) return nullptr;
  KXIString* name = nullptr;
  KXIClassDef* definition = nullptr;
  if (CreateKXIString(className.c_str(), &name) >= 0 && lookup->FindClass(name, &definition) < 0) definition = nullptr;
  if (name) name->Release();
  lookup->Release();
  return definition;
}

// One method of the dispinterface per public function of the class, DISPIDs from 1 in the
// class's order; a function that cannot be described is left out.
void AddMethods(ICreateTypeInfo* dispinterface, const std::wstring& className) {
  KXIClassDef* definition = SessionClass(className);
  if (!definition) return;
  KXIScriptDefList* scripts = nullptr;
  uint32_t count = 0;
  if (definition->GetScriptList(&scripts) < 0 || !scripts || scripts->GetCount(&count) < 0) count = 0;
  UINT index = 0;
  for (uint32_t i = 0; i < count; ++i) {
    KXIScriptDef* script = nullptr;
    if (scripts->GetAt(i, &script) < 0 || !script) continue;
    int kind = -1, access = -1;
    uint32_t arguments = 0;
    KXITypeDef* returned = nullptr;
    if (script->GetKind(&kind) >= 0 && kind == KXI_SCRIPT_FUNCTION && script->GetAccess(&access) >= 0 &&
        access == KXI_ACCESS_PUBLIC && script->GetArgumentCount(&arguments) >= 0 && arguments <= 64 &&
        script->GetReturnType(&returned) >= 0) {
      std::vector<std::wstring> names = {NameOf(script)};
      std::vector<TYPEDESC> pointed(arguments);
      std::vector<ELEMDESC> params(arguments);
      for (uint32_t a = 0; a < arguments; ++a) {
        KXIVariableDef* argument = nullptr;
        KXITypeDef* type = nullptr;
        int arrayKind = KXI_ARRAY_NONE, mode = KXI_PASS_VALUE;
        if (script->GetArgument(a, &argument) >= 0 && argument) {
          argument->GetTypeInfo(&type);
          argument->GetArrayKind(&arrayKind);
          argument->GetPassingMode(&mode);
          names.push_back(NameOf(argument));
          argument->Release();
        } else {
          names.push_back(L"argument" + std::to_wstring(a + 1));
        }
        const VARTYPE vt = AutomationType(type, arrayKind);
        if (type) type->Release();
        ELEMDESC& param = params[a];
        if (mode == KXI_PASS_REFERENCE) {
          pointed[a].vt = vt;
          param.tdesc.vt = VT_PTR;
          param.tdesc.lptdesc = &pointed[a];
          param.paramdesc.wParamFlags = PARAMFLAG_FIN | PARAMFLAG_FOUT;
        } else {
          param.tdesc.vt = vt;
          param.paramdesc.wParamFlags = PARAMFLAG_FIN;
        }
      }
      FUNCDESC function = {};
      function.memid = static_cast<MEMBERID>(index + 1);
      function.funckind = FUNC_DISPATCH;
      function.invkind = INVOKE_FUNC;
      function.callconv = CC_STDCALL;
      function.cParams = static_cast<SHORT>(arguments);
      function.lprgelemdescParam = params.empty() ? nullptr : params.data();
      function.elemdescFunc.tdesc.vt = AutomationType(returned, KXI_ARRAY_NONE);
      std::vector<LPOLESTR> texts;
      for (std::wstring& text : names) texts.push_back(text.data());
      if (!names[0].empty() && SUCCEEDED(dispinterface->AddFuncDesc(index, &function)) &&
          SUCCEEDED(dispinterface->SetFuncAndParamNames(index, texts.data(), static_cast<UINT>(texts.size()))))
        ++index;
    }
    if (returned) returned->Release();
    script->Release();
  }
  if (scripts) scripts->Release();
  definition->Release();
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
      FAILED(dispinterface->AddImplType(0, dispatchRef)))
    return kCannotOpen;
  AddMethods(dispinterface.object, server.className);
  if (FAILED(dispinterface->LayOut())) return kCannotOpen;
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
