// What a host reaches of the property model through the painter's exports: the property
// type of a control of an open painter (as a selection makes it) and the painter's
// services (its publisher, undo manager and session).
#include <windows.h>

#include <cwchar>
#include <cwctype>

#include "canvas/kxdraw.h"
#include "kxmetamodel.h"
#include "layout/editable_session.h"
#include "layout/layout_context.h"
#include "propertymodel/gob_types.h"

namespace {

// The painter context of a window of the painter: the layout view or one of its children.
GvPainterContext* ContextAt(HWND window) {
  for (HWND at = window; at && IsWindow(at); at = GetParent(at))
    if (GetPropW(at, L"PROPPGV")) return pgvContextOfWindow(at);
  return nullptr;
}

// A control by name (without regard to case) or "#N", the Nth top-level object from 1.
KXDrawGob* FindControl(GvPainterContext* context, const wchar_t* object) {
  if (!context->canvas || !object || !object[0]) return nullptr;
  long wanted = 0;
  if (object[0] == L'#') {
    wchar_t* end = nullptr;
    wanted = wcstol(object + 1, &end, 10);
    if (!end || *end || wanted < 1) return nullptr;
  }
  long index = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
    if (!record) continue;
    ++index;
    if (wanted ? index == wanted : record->name && _wcsicmp(record->name, object) == 0) return gob;
  }
  return nullptr;
}

}  // namespace

extern "C" HRESULT __stdcall PGV_ControlPropertyType(HWND window, const wchar_t* object, IMT_TypeQuery** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  GvPainterContext* context = ContextAt(window);
  if (!context || !context->site) return E_FAIL;
  KXDrawGob* gob = FindControl(context, object);
  if (!gob) return E_INVALIDARG;
  IGV_EditableSession* session = nullptr;
  if (FAILED(context->site->QueryService(IID_IGV_EditableSession, IID_IGV_EditableSession,
                                         reinterpret_cast<void**>(&session))) ||
      !session)
    return E_FAIL;
  IUnknown* made = nullptr;
  const HRESULT result = session->GetControlType(context, kxDrawGetUserData(context->canvas, gob), gob, &made);
  session->Release();
  if (FAILED(result) || !made) return FAILED(result) ? result : E_FAIL;
  *type = static_cast<IMT_TypeQuery*>(made);
  return S_OK;
}

extern "C" HRESULT __stdcall PGV_PainterServices(HWND window, IKcServiceSite** site) {
  if (!site) return E_POINTER;
  *site = nullptr;
  GvPainterContext* context = ContextAt(window);
  if (!context || !context->site) return E_FAIL;
  *site = context->site;
  context->site->AddRef();
  return S_OK;
}
