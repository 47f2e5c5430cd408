// What a host reaches of the property model through the painter's exports: the property
// type of a control or a band of an open painter (as a selection makes it), the painter's
// services (its publisher, undo manager and session) and the session's releases.
#include <windows.h>

#include <cwchar>
#include <cwctype>

#include "canvas/kxdraw.h"
#include "kxmetamodel.h"
#include "layout/editable_session.h"
#include "layout/layout_context.h"
#include "layout/painter_bar.h"
#include "propertymodel/gob_types.h"

namespace {

// The painter context of a window of the painter: the layout view or one of its children.
GvPainterContext* ContextAt(HWND window) {
  for (HWND at = window; at && IsWindow(at); at = GetParent(at))
    if (GetPropW(at, L"PROPPGV")) return pgvContextOfWindow(at);
  return nullptr;
}

// "band:N": the Nth band of the canvas from the top (from 1), or null.
KXDrawBand* FindBand(GvPainterContext* context, const wchar_t* object) {
  if (!context->canvas || !object || _wcsnicmp(object, L"band:", 5) != 0) return nullptr;
  wchar_t* end = nullptr;
  const long wanted = wcstol(object + 5, &end, 10);
  if (!end || end == object + 5 || *end || wanted < 1) return nullptr;
  long index = 0;
  for (KXDrawBand* band = kxDrawGetSectionFirst(context->canvas); band;
       band = kxDrawGetSectionNext(context->canvas, band))
    if (++index == wanted) return band;
  return nullptr;
}

bool NamesBand(const wchar_t* object) { return object && _wcsnicmp(object, L"band:", 5) == 0; }

IGV_EditableSession* SessionOf(GvPainterContext* context) {
  IGV_EditableSession* session = nullptr;
  if (FAILED(context->site->QueryService(IID_IGV_EditableSession, IID_IGV_EditableSession,
                                         reinterpret_cast<void**>(&session))))
    return nullptr;
  return session;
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
  KXDrawBand* band = NamesBand(object) ? FindBand(context, object) : nullptr;
  KXDrawGob* gob = band ? nullptr : FindControl(context, object);
  if (!gob && !band) return E_INVALIDARG;
  IGV_EditableSession* session = SessionOf(context);
  if (!session) return E_FAIL;
  IUnknown* made = nullptr;
  const HRESULT result = band ? session->GetBandType(context, band, &made)
                              : session->GetControlType(context, kxDrawGetUserData(context->canvas, gob), gob, &made);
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

extern "C" int32_t __stdcall PGV_SessionRelease(HWND window, const wchar_t* object) {
  GvPainterContext* context = ContextAt(window);
  if (!context || !context->site || !object) return -2;
  IGV_EditableSession* session = SessionOf(context);
  if (!session) return -2;
  int32_t answer = -1;
  if (_wcsicmp(object, L"gridvale") == 0) {
    const int32_t request[6] = {pgvReportTypeId(context->style), 0, 0, 0, 0, 2};
    answer = session->ReleaseReportType(request);
  } else if (NamesBand(object)) {
    if (KXDrawBand* band = FindBand(context, object)) answer = session->ReleaseControlType(band);
  } else if (KXDrawGob* gob = FindControl(context, object)) {
    answer = session->ReleaseControlType(gob);
  }
  session->Release();
  return answer;
}

extern "C" int32_t __stdcall PGV_SessionReleaseAll(HWND window) {
  GvPainterContext* context = ContextAt(window);
  if (!context || !context->site) return -2;
  IGV_EditableSession* session = SessionOf(context);
  if (!session) return -2;
  session->ReleaseAllTypes();
  session->Release();
  return 0;
}
