// What a host reaches of the report type through the painter's exports: the report type of
// an open painter's page state, made and published through the editable session, and the
// page state that type shows.
#include <windows.h>

#include "layout/editable_session.h"
#include "layout/layout_context.h"
#include "layout/painter_bar.h"
#include "propertymodel/report/report_gv_type.h"

namespace {

// The painter context of a window of the painter: the layout view or one of its children.
GvPainterContext* ContextAt(HWND window) {
  for (HWND at = window; at && IsWindow(at); at = GetParent(at))
    if (GetPropW(at, L"PROPPGV")) return pgvContextOfWindow(at);
  return nullptr;
}

// The page state the painter selects its report with (pgvShowReportProperties).
GV_ReportPropertyPages PainterPages(const GvPainterContext* context) {
  GV_ReportPropertyPages pages = {};
  pages.key = pgvReportTypeId(context->style);
  pages.pdfMethod = 2;
  return pages;
}

// The report type the session caches for the painter, published first when it has none.
HRESULT SessionReportType(GvPainterContext* context, IMT_TypeQuery** type) {
  IGV_EditableSession* session = nullptr;
  if (FAILED(context->site->QueryService(IID_IGV_EditableSession, IID_IGV_EditableSession,
                                         reinterpret_cast<void**>(&session))) ||
      !session)
    return E_FAIL;
  const GV_ReportPropertyPages pages = PainterPages(context);
  IUnknown* made = nullptr;
  // Publishing makes the type when the session holds none for the key.
  pgvPublishReportType(context, 0, &pages);
  const HRESULT result = session->GetReportType(context, 0, &pages.key, &made);
  session->Release();
  if (FAILED(result) || !made) return FAILED(result) ? result : E_FAIL;
  *type = static_cast<IMT_TypeQuery*>(made);
  return S_OK;
}

}  // namespace

extern "C" HRESULT __stdcall PGV_ReportPropertyType(HWND window, IMT_TypeQuery** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  GvPainterContext* context = ContextAt(window);
  if (!context || !context->site) return E_FAIL;
  return SessionReportType(context, type);
}

extern "C" HRESULT __stdcall PGV_ReportPageState(HWND window, int32_t* pages) {
  if (!pages) return E_POINTER;
  GvPainterContext* context = ContextAt(window);
  if (!context || !context->site) return E_FAIL;
  IMT_TypeQuery* type = nullptr;
  const HRESULT result = SessionReportType(context, &type);
  if (FAILED(result)) return result;
  auto* report = dynamic_cast<CMT_GV_TYPE_gv*>(type);
  const GV_ReportPropertyPages shown = report ? report->Pages() : PainterPages(context);
  pages[0] = shown.key;
  pages[1] = shown.webFormat;
  pages[2] = shown.scriptFormat;
  pages[3] = shown.exportFormat;
  pages[4] = shown.importFormat;
  pages[5] = shown.pdfMethod;
  type->Release();
  return S_OK;
}
