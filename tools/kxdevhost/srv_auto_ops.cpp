// kxdevhost's --srv auto group: the support library's automation faces as an automation
// host drives them. One server and one database manager live for the run, made at first use.
//
//   tlb                     registers the type library (CODE), then describes the registered
//                           one: "library NAME {LIBID} MAJOR.MINOR LCID", per interface
//                           "interface NAME {IID}[ dual]" and "member NAME SLOT" per operation
//   call oc|db MEMBER ARG.. IDispatch by name: GetIDsOfNames, then Invoke with the arguments
//                           (l:N a long, else the text); "CODE[ RESULT]" (CODE the member's
//                           own status), then a line per out argument; a profile result
//                           prints "profile NAME"
//   names oc|db             GetProfileNames through the table: "CODE COUNT", a name a line
//   advise                  connects a sink to the server manager's events: "CODE COOKIE"; the
//                           sink prints "event 7" per notice
//   unadvise N              CODE
//   find IID                FindConnectionPoint of the server manager's container: CODE
//   refs oc|db              the references held on the manager (kxdevhost's own is one)
//   release oc|db           drops kxdevhost's reference: what Release answers
//   edited NAME             marks the host's connection of that profile as one whose profile
//                           was edited since it was made (its changed-profile flag): the code
#include <windows.h>

#include <oleauto.h>

#include <string>
#include <vector>

#include "kxdevcore/kxdevcore_db.h"
#include "kxsrvsupport/kxsrv_automation.h"
#include "kxsystem.h"
#include "srv_ops.h"

namespace kxdevhost {
namespace {

IGenericOclProfileManager* g_oc = nullptr;
IGenericDBProfileManager* g_db = nullptr;
IConnectionPoint* g_point = nullptr;

// The manager of the group ("oc" or "db") as IDispatch (no reference added).
IDispatch* Manager(const std::wstring& which) {
  if (which == L"oc") {
    if (!g_oc && FAILED(KX_CreateGenericOclProfileManager(&g_oc))) SrvFail(L"--srv auto: no server manager");
    return g_oc;
  }
  if (which == L"db") {
    if (!g_db && FAILED(KX_CreateGenericDBProfileManager(&g_db))) SrvFail(L"--srv auto: no database manager");
    return g_db;
  }
  SrvFail(L"--srv auto: oc or db, not " + which);
}

std::wstring GuidText(const GUID& id) {
  wchar_t text[64] = L"";
  StringFromGUID2(id, text, 64);
  return text;
}

std::wstring Bstr(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }

// "profile NAME" for an object that has the profile face, else "object".
std::wstring ObjectText(IUnknown* object) {
  if (!object) return L"null";
  IGenericProfile* profile = nullptr;
  if (FAILED(object->QueryInterface(IID_IGenericProfile, reinterpret_cast<void**>(&profile))) || !profile)
    return L"object";
  BSTR name = nullptr;
  profile->GetName(&name);
  const std::wstring text = L"profile " + SrvText(name ? Bstr(name).c_str() : nullptr);
  SysFreeString(name);
  profile->Release();
  return text;
}

std::wstring VariantText(const VARIANT& value) {
  switch (V_VT(&value)) {
    case VT_EMPTY:
      return L"";
    case VT_BSTR:
      return SrvText(Bstr(V_BSTR(&value)).c_str());
    case VT_I4:
      return std::to_wstring(V_I4(&value));
    case VT_DISPATCH:
      return ObjectText(V_DISPATCH(&value));
    case VT_UNKNOWN:
      return ObjectText(V_UNKNOWN(&value));
    default:
      return L"vt " + std::to_wstring(V_VT(&value));
  }
}

// The description of the member in the type information, or null.
FUNCDESC* FindFunction(ITypeInfo* info, DISPID id) {
  TYPEATTR* attributes = nullptr;
  if (FAILED(info->GetTypeAttr(&attributes))) return nullptr;
  const UINT count = attributes->cFuncs;
  info->ReleaseTypeAttr(attributes);
  for (UINT i = 0; i < count; ++i) {
    FUNCDESC* function = nullptr;
    if (FAILED(info->GetFuncDesc(i, &function))) continue;
    if (function->memid == id) return function;
    info->ReleaseFuncDesc(function);
  }
  return nullptr;
}

// An out argument's storage: a long or a pointer to BSTRs.
struct OutSlot {
  VARTYPE type = VT_EMPTY;
  LONG number = 0;
  BSTR* names = nullptr;
};

void Call(SrvCommand& cmd) {
  IDispatch* object = Manager(cmd.Take(L"oc|db"));
  std::wstring member = cmd.Take(L"MEMBER");
  std::vector<std::wstring> given;
  while (cmd.More()) given.push_back(cmd.Take(L"ARG"));
  LPOLESTR names[1] = {member.data()};
  DISPID id = 0;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) {
    SrvCodeLine(hr);
    return;
  }
  // The parameters in declaration order: the given texts for [in], storage for [out].
  ITypeInfo* info = nullptr;
  object->GetTypeInfo(0, 0, &info);
  FUNCDESC* function = info ? FindFunction(info, id) : nullptr;
  const int declared = function ? function->cParams : static_cast<int>(given.size());
  std::vector<VARIANT> arguments;
  std::vector<OutSlot> outs(declared > 0 ? declared : 0);
  size_t nextGiven = 0;
  for (int i = 0; i < declared; ++i) {
    VARIANT argument;
    VariantInit(&argument);
    const USHORT flags = function ? function->lprgelemdescParam[i].paramdesc.wParamFlags : PARAMFLAG_FIN;
    if (flags & PARAMFLAG_FRETVAL) continue;
    if ((flags & PARAMFLAG_FOUT) && !(flags & PARAMFLAG_FIN)) {
      const TYPEDESC* type = &function->lprgelemdescParam[i].tdesc;
      const bool twoLevels = type->vt == VT_PTR && type->lptdesc->vt == VT_PTR;
      if (twoLevels) {
        outs[i].type = VT_BSTR;
        V_VT(&argument) = VT_BYREF | VT_BSTR;
        V_BSTRREF(&argument) = reinterpret_cast<BSTR*>(&outs[i].names);
      } else {
        outs[i].type = VT_I4;
        V_VT(&argument) = VT_BYREF | VT_I4;
        V_I4REF(&argument) = &outs[i].number;
      }
    } else {
      const std::wstring text = nextGiven < given.size() ? given[nextGiven++] : std::wstring();
      if (text.rfind(L"l:", 0) == 0) {
        V_VT(&argument) = VT_I4;
        V_I4(&argument) = static_cast<LONG>(wcstol(text.c_str() + 2, nullptr, 0));
      } else {
        V_VT(&argument) = VT_BSTR;
        V_BSTR(&argument) = SysAllocString(text.c_str());
      }
    }
    arguments.insert(arguments.begin(), argument);  // DISPPARAMS holds them last first
  }
  if (function) info->ReleaseFuncDesc(function);
  if (info) info->Release();
  DISPPARAMS parameters{arguments.empty() ? nullptr : arguments.data(), nullptr, static_cast<UINT>(arguments.size()),
                        0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  UINT wrong = 0;
  hr = object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, &exception, &wrong);
  // A member's failure comes back as an exception carrying the member's own status.
  if (hr == DISP_E_EXCEPTION && exception.scode) hr = exception.scode;
  const std::wstring shown = SUCCEEDED(hr) ? VariantText(result) : std::wstring();
  SrvLine(shown.empty() ? SrvCode(hr) : SrvCode(hr) + L" " + shown);
  for (OutSlot& out : outs) {
    if (FAILED(hr)) break;
    if (out.type == VT_I4) SrvLine(L"out " + std::to_wstring(out.number));
    if (out.type != VT_BSTR) continue;
    SrvLine(L"out names");
    // The array is as long as the long out argument before it says.
    long count = 0;
    for (const OutSlot& other : outs)
      if (other.type == VT_I4) count = other.number;
    for (long k = 0; out.names && k < count; ++k) {
      SrvLine(SrvText(Bstr(out.names[k]).c_str()));
      SysFreeString(out.names[k]);
    }
    CoTaskMemFree(out.names);
  }
  for (VARIANT& argument : arguments)
    if (!(V_VT(&argument) & VT_BYREF)) VariantClear(&argument);
  VariantClear(&result);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
}

void Names(SrvCommand& cmd) {
  const std::wstring which = cmd.Take(L"oc|db");
  Manager(which);
  long count = -1;
  BSTR* names = nullptr;
  const HRESULT hr = which == L"oc" ? g_oc->GetProfileNames(&count, &names) : g_db->GetProfileNames(&count, &names);
  SrvLine(SrvCode(hr) + L" " + std::to_wstring(count));
  if (FAILED(hr)) return;
  for (long i = 0; i < count; ++i) {
    SrvLine(SrvText(Bstr(names[i]).c_str()));
    SysFreeString(names[i]);
  }
  CoTaskMemFree(names);
}

// The library's own registration (a private export, so reached by name).
HRESULT RegisterLibrary() {
  HMODULE support = GetModuleHandleW(L"kxsrvsupport.dll");
  FARPROC entry = support ? GetProcAddress(support, "DllRegisterServer") : nullptr;
  return entry ? reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(entry))() : E_FAIL;
}

void Library() {
  SrvCodeLine(RegisterLibrary());
  ITypeLib* library = nullptr;
  const HRESULT hr = LoadRegTypeLib(LIBID_KxSrvSupport, KXSRV_TYPELIB_MAJOR, KXSRV_TYPELIB_MINOR, 0, &library);
  if (FAILED(hr)) {
    SrvCodeLine(hr);
    return;
  }
  TLIBATTR* attributes = nullptr;
  library->GetLibAttr(&attributes);
  BSTR name = nullptr;
  library->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
  SrvLine(L"library " + Bstr(name) + L" " + GuidText(attributes->guid) + L" " +
          std::to_wstring(attributes->wMajorVerNum) + L"." + std::to_wstring(attributes->wMinorVerNum) + L" " +
          std::to_wstring(attributes->lcid));
  SysFreeString(name);
  library->ReleaseTLibAttr(attributes);
  for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
    ITypeInfo* info = nullptr;
    if (FAILED(library->GetTypeInfo(i, &info))) continue;
    TYPEATTR* type = nullptr;
    info->GetTypeAttr(&type);
    const bool dual = (type->wTypeFlags & TYPEFLAG_FDUAL) != 0;
    library->GetDocumentation(static_cast<INT>(i), &name, nullptr, nullptr, nullptr);
    SrvLine(L"interface " + Bstr(name) + L" " + GuidText(type->guid) + (dual ? L" dual" : L""));
    SysFreeString(name);
    // A dual interface's operations, with their slots, are those of its table face.
    ITypeInfo* table = info;
    table->AddRef();
    if (type->typekind == TKIND_DISPATCH && dual) {
      HREFTYPE reference = 0;
      ITypeInfo* face = nullptr;
      if (SUCCEEDED(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference)) &&
          SUCCEEDED(info->GetRefTypeInfo(reference, &face))) {
        table->Release();
        table = face;
      }
    }
    info->ReleaseTypeAttr(type);
    TYPEATTR* tableType = nullptr;
    table->GetTypeAttr(&tableType);
    for (UINT f = 0; f < tableType->cFuncs; ++f) {
      FUNCDESC* function = nullptr;
      if (FAILED(table->GetFuncDesc(f, &function))) continue;
      table->GetDocumentation(function->memid, &name, nullptr, nullptr, nullptr);
      SrvLine(L"member " + Bstr(name) + L" " + std::to_wstring(function->oVft / static_cast<SHORT>(sizeof(void*))));
      SysFreeString(name);
      table->ReleaseFuncDesc(function);
    }
    table->ReleaseTypeAttr(tableType);
    table->Release();
    info->Release();
  }
  library->Release();
}

// The sink of the server manager's events.
class EventSink final : public IKX_ProfileEvents {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_ProfileEvents)) return E_NOINTERFACE;
    *out = static_cast<IKX_ProfileEvents*>(this);
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP ProfilesChanged() override {
    SrvLine(L"event 7");
    return S_OK;
  }
};

EventSink g_sink;

// The server manager's container, with a reference.
IConnectionPointContainer* Container() {
  IConnectionPointContainer* container = nullptr;
  if (FAILED(Manager(L"oc")->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
    SrvFail(L"--srv auto: the manager has no container");
  return container;
}

// Sets the changed-profile flag of the connection the context's manager holds for the name.
HRESULT MarkEdited(const std::wstring& name) {
  SyIdeContext* ide = SyGetIdeContext();
  IKX_DBConnectionManager* manager = nullptr;
  if (!ide || !ide->services ||
      FAILED(ide->services->QueryService(IID_IKX_DBConnectionManager, reinterpret_cast<void**>(&manager))) || !manager)
    return E_NOINTERFACE;
  IKcString* key = nullptr;
  IKX_DBConnection* connection = nullptr;
  HRESULT hr = KcStringCreate(name.c_str(), &key);
  if (SUCCEEDED(hr)) hr = manager->FindConnection(key, &connection);
  if (SUCCEEDED(hr) && connection) hr = connection->SetUserValue(1);
  else if (SUCCEEDED(hr)) hr = S_FALSE;
  if (connection) connection->Release();
  if (key) key->Release();
  manager->Release();
  return hr;
}

void Run(SrvCommand& cmd) {
  const std::wstring op = cmd.Take(L"tlb|call|names|advise|unadvise|find|refs|release|edited");
  if (op == L"tlb") {
    Library();
  } else if (op == L"call") {
    Call(cmd);
  } else if (op == L"names") {
    Names(cmd);
  } else if (op == L"advise" || op == L"find") {
    IID id = IID_IKX_ProfileEvents;
    if (op == L"find") {
      const std::wstring text = cmd.Take(L"IID");
      if (FAILED(IIDFromString(text.c_str(), &id))) SrvFail(L"--srv auto find: not an IID: " + text);
    }
    IConnectionPointContainer* container = Container();
    IConnectionPoint* point = nullptr;
    HRESULT hr = container->FindConnectionPoint(id, &point);
    container->Release();
    if (op == L"find" || FAILED(hr)) {
      SrvCodeLine(hr);
      if (point) point->Release();
      return;
    }
    if (g_point) g_point->Release();
    g_point = point;
    DWORD cookie = 0;
    hr = g_point->Advise(&g_sink, &cookie);
    SrvLine(SrvCode(hr) + L" " + std::to_wstring(cookie));
  } else if (op == L"unadvise") {
    const DWORD cookie = static_cast<DWORD>(cmd.TakeNumber(L"N"));
    SrvCodeLine(g_point ? g_point->Unadvise(cookie) : E_FAIL);
  } else if (op == L"refs" || op == L"release") {
    IUnknown* object = Manager(cmd.Take(L"oc|db"));
    if (op == L"refs") {
      object->AddRef();
      SrvLine(std::to_wstring(object->Release()));
    } else {
      if (object == g_oc) {
        if (g_point) g_point->Release();
        g_point = nullptr;
        g_oc = nullptr;
      } else {
        g_db = nullptr;
      }
      SrvLine(std::to_wstring(object->Release()));
    }
  } else if (op == L"edited") {
    SrvCodeLine(MarkEdited(cmd.Take(L"NAME")));
  } else {
    SrvFail(L"unknown --srv auto operation " + op);
  }
}

const bool kRegistered = RegisterSrvGroup(L"auto", Run);

}  // namespace
}  // namespace kxdevhost
