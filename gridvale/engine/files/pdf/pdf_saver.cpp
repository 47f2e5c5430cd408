// Save as PDF: the method choice, the native request and the single-graph save.
#include "files/pdf/pdf_saver.h"

#include <windows.h>

#include <string.h>

#include "core/instance.h"
#include "core/instance_api.h"
#include "model/settings/template_lists.h"
#include "files/xml/xml_renderers.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_profile.h"
#include "kxcommon/kc_trace.h"
#include "layout/print_proxy.h"
#include "layout/print_service.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/modify.h"

namespace {

// The trace category of the report file and export code.
constexpr int kTraceExport = 12;

// The result is null for a null string. Otherwise it is the pointer GetText hands out; nothing is
// copied or freed here, so callers only borrow it.
const wchar_t* TextOf(IKcString* string) {
  const wchar_t* text = nullptr;
  if (string) string->GetText(&text);
  return text;
}

}  // namespace

GVInstance* GVPDFSaver::SettingsInstance() const {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  // A crosstab without a source falls through and uses its own settings.
  if (instance && instance->presentationStyle == GV_PRESENTATION_CROSSTAB && instance->crosstabSource)
    return instance->crosstabSource;
  return instance;
}

int32_t GVPDFSaver::Method() const {
  GVInstance* instance = SettingsInstance();
  CGV_ExportDataPDF* settings = instance ? gvExportPdfList(instance, 0) : nullptr;
  int32_t method = settings ? settings->GetMethod() : GV_PDF_METHOD_DISTILL;
  // Read last so that it overrides the settings; values other than 1 leave the method as chosen.
  if (KcProfileGetInt(L"Gridvale", L"NativePDF_Valid", 0) == 1) method = GV_PDF_METHOD_NATIVE;
  return method;
}

// Writes only what it has a value for, so callers pass a zeroed request. Without PDF settings just
// the file name is set, and the zeros left behind choose the page: paper code 0 gives A4 in
// PdfPageSize. The password pointers are borrowed from the settings and must not outlive them.
void GVPDFSaver::FillNativeRequest(GVPdfRenderRequest* request, const wchar_t* path) const {
  request->fileName = path;
  GVInstance* instance = SettingsInstance();
  CGV_ExportDataPDF* settings = instance ? gvExportPdfList(instance, 0) : nullptr;
  if (!settings) return;
  request->usePrintSettings = settings->GetUsePrintSpec();
  request->paperCode = settings->GetCustomSize();
  request->orientation = settings->GetCustomOrientation();
  request->pdfStandard = settings->GetPdfStandard();
  request->imageFormat = settings->GetImageFormat();
  if (const wchar_t* master = TextOf(settings->GetMasterPassword())) request->masterPassword = master;
  int32_t mask = 0;
  // The mask is taken only when the whole text parses and names something: "NoPrint!, nocopy!"
  // gives 65, while a refused text leaves permissions as they were.
  if (const wchar_t* restrictions = TextOf(settings->GetRestrictions()))
    if (gvPdfPermissionTable()->ParseRestrictions(restrictions, &mask) == 0 && mask > 0) request->permissions = mask;
  if (const wchar_t* user = TextOf(settings->GetUserPassword())) request->userPassword = user;
}

int32_t GVPDFSaver::SaveAsPDF(const wchar_t* path) {
  if (!report_ || !report_->Instance()) return -1;
  const int32_t method = Method();
  // The method decides no more than this trace line; the save below is the same for all of them.
  if (method != GV_PDF_METHOD_NATIVE && KcTraceWanted(kTraceExport))
    KcTracePrint(kTraceExport, L"PDF method %d needs a %s, which this platform lacks: saved as native PDF\n",
                 static_cast<int>(method), method == GV_PDF_METHOD_XSLFO ? L"Java formatter" : L"PostScript distiller");
  GVPdfRenderRequest request = {};
  FillNativeRequest(&request, path);
  return gvPrintToNativePDF(report_, &request) == GV_PRINT_DONE ? 0 : -1;
}

int32_t GVPDFSaver::SaveToBuffer(void** block, int32_t* length) {
  *block = nullptr;
  *length = 0;
  if (!report_ || !report_->Instance()) return -1;
  GVPdfRenderRequest request = {};
  FillNativeRequest(&request, nullptr);
  request.toMemory = 1;
  const int32_t result = gvPrintToNativePDF(report_, &request);
  // A result of 1 without a block counts as failure too. A block that came with a failed result is
  // released here, since the caller gets ownership only on success and otherwise sees null and 0.
  if (result != 1 || !request.outBuffer) {
    KcDelete(request.outBuffer);
    return -1;
  }
  *block = request.outBuffer;
  *length = request.outLength;
  return 1;
}

int32_t GVPDFSaver::PageSize(int32_t* width, int32_t* height) const {
  *width = *height = 0;
  GVPrintService* service = report_ ? report_->PrintService() : nullptr;
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!service || !instance) return 0;
  GVPdfRenderRequest request = {};
  FillNativeRequest(&request, nullptr);
  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  if (request.usePrintSettings == 1) {
    // PrinterPageSize takes the report's codes 1 and 2 the other way round; anything else becomes
    // 0. The request's own orientation, in the other branch, is passed unchanged.
    const int orientation = instance->print.orientation == 1 ? 2 : instance->print.orientation == 2 ? 1 : 0;
    service->PrinterPageSize(width, height, screen, instance->print.paperSize, orientation);
  } else {
    service->PdfPageSize(width, height, screen, request.paperCode, request.orientation);
  }
  // Both resolutions are read before the screen context is released.
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Pixels to points, rounded to nearest: at 96 dpi 816 gives 612, and 793 gives 594.75, so 595.
  // The test keeps a resolution of 0 from dividing.
  if (dpiX > 0) *width = static_cast<int32_t>(*width * 72.0 / dpiX + 0.5);
  if (dpiY > 0) *height = static_cast<int32_t>(*height * 72.0 / dpiY + 0.5);
  return 1;
}

int32_t gvSaveGraphAsPDF(GVInstance* instance, const wchar_t* graphName, const wchar_t* path) {
  // The instance is checked against the known ones before its fields are read.
  if (!gvIsKnownInstance(instance) || !instance->report || !graphName || !*graphName || !path) return -1;
  // Asks for one attribute of the graph and returns its own copy, because the answer has to go
  // back to the instance's pool. No answer becomes an empty text.
  auto describe = [&](const wchar_t* attribute) {
    std::wstring text;
    if (wchar_t* answer = Get_Describe(instance, (std::wstring(graphName) + attribute).c_str())) {
      text = answer;
      KcPoolFree(instance->pool, answer);
    }
    return text;
  };
  // What the graph's visibility was, for after every object is hidden.
  const std::wstring visible = describe(L".visible");
  // The visibility is written back into the copy later, so an empty, "!" or "?" answer is refused
  // along with objects of another type.
  if (describe(L".type") != L"graph" || visible.empty() || visible == L"!" || visible == L"?") {
    GVXMLSetLastErrorText(instance, (std::wstring(L"The report has no graph ") + graphName).c_str());
    return -1;
  }
  // The hiding is done on a copy, so the caller's report keeps its objects as they are.
  return gvRunOnProxy(
      instance,
      [&](GVInstance* copy) {
        GVGridvale* report = copy->report;
        // The order matters: the wildcard hides the graph as well, and the second assignment
        // brings it back. For graph g with visibility 1 the text is *.visible="0" g.visible="1".
        std::wstring hide = L"*.visible=\"0\" " + std::wstring(graphName) + L".visible=\"";
        for (const wchar_t c : visible) {
          // A visibility that holds an expression may contain quotes, which would end the value
          // early; a tilde goes before each quote and each tilde, so "a" becomes ~"a~".
          if (c == L'"' || c == L'~') hide += L'~';
          hide += c;
        }
        hide += L'"';
        // A non-null answer is the error text, owned by the copy's pool, and means nothing is
        // saved.
        if (wchar_t* refused = gvModify(report, hide.c_str())) {
          KcPoolFree(copy->pool, refused);
          return -1;
        }
        const int32_t result = GVPDFSaver(report).SaveAsPDF(path);
        // The save leaves its message on the copy, so it is carried to the caller's instance while
        // the copy still exists, provided that instance is still known after the save.
        if (gvIsKnownInstance(instance)) GVXMLSetLastErrorText(instance, GVXMLLastErrorText(copy));
        return result;
      },
      -1);
}
