// kxdevhost --grid: the property grid service of the --views painter (its publisher and
// undo manager), as the IDE's grid window calls it back by row name. The host's grid
// window prints what the service tells it ("gridwin SLOT ARG...").
#include <windows.h>
#include <oleauto.h>

#include "host_ops.h"
#include "kxdevcore/kxdevcore_grid.h"

namespace kxdevhost {

namespace {

IUnknown* g_service = nullptr;
IGVD_PropertyGridServiceCallBack* g_callBack = nullptr;

IGVD_PropertyGridServiceCallBack* CallBack() {
  if (!g_callBack) Fail(L"--grid new comes first");
  return g_callBack;
}

std::wstring Taken(BSTR text) {
  std::wstring out = text ? std::wstring(text) : std::wstring(L"null");
  SysFreeString(text);
  return out;
}

}  // namespace

void GridOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring op = TakeArgument(args, next, L"OPERATION");
  if (op == L"new") {
    using CreateFn = HRESULT (*)(IUnknown*, IUnknown**);
    auto create =
        reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(devcore, "KX_CreatePropertyGridService")));
    if (!create) Fail(L"kxdevcore.dll has no KX_CreatePropertyGridService");
    GridShutdown();
    const HRESULT status = create(ViewsHost(), &g_service);
    if (g_service)
      g_service->QueryInterface(IID_IGVD_PropertyGridServiceCallBack, reinterpret_cast<void**>(&g_callBack));
    HostLine(HexCode(static_cast<uint32_t>(status)));
    return;
  }
  const std::wstring name = TakeArgument(args, next, L"NAME");
  if (op == L"set") {
    const std::wstring value = TakeArgument(args, next, L"V");
    HostLine(HexCode(static_cast<uint32_t>(CallBack()->SetPropertyValue(name.c_str(), value.c_str()))));
  } else if (op == L"items" || op == L"values") {
    BSTR text = nullptr;
    if (op == L"items") CallBack()->GetPropertyItems(name.c_str(), &text);
    else CallBack()->GetPropertyValues(name.c_str(), &text);
    HostLine(Taken(text));
  } else if (op == L"visible" || op == L"readonly") {
    int32_t flag = -1;
    if (op == L"visible") CallBack()->IsPropertyVisible(name.c_str(), &flag);
    else CallBack()->IsPropertyReadOnly(name.c_str(), &flag);
    HostLine(std::to_wstring(flag));
  } else if (op == L"command" || op == L"browse") {
    BSTR text = nullptr;
    const HRESULT status = op == L"command" ? CallBack()->RunPropertyCommand(name.c_str(), &text)
                                            : CallBack()->BrowsePropertyObject(name.c_str(), &text);
    HostLine(HexCode(static_cast<uint32_t>(status)) + L" " + Taken(text));
  } else if (op == L"expr") {
    HostLine(HexCode(static_cast<uint32_t>(CallBack()->EditPropertyExpression(name.c_str()))));
  } else {
    Fail(L"unknown --grid operation " + op);
  }
}

void GridShutdown() {
  if (g_callBack) g_callBack->Release();
  g_callBack = nullptr;
  if (g_service) {
    IGVD_PropertyGridService* service = nullptr;
    if (SUCCEEDED(g_service->QueryInterface(IID_IGVD_PropertyGridService, reinterpret_cast<void**>(&service)))) {
      service->Uninitialize();
      service->Release();
    }
    g_service->Release();
  }
  g_service = nullptr;
}

}  // namespace kxdevhost
