// The native PDF pages: the print job's page loop drawing each page into an enhanced
// metafile that the PDF writer library turns into a PDF page.
#include "layout/print_service.h"

#include <lmcons.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <utility>

#include "core/instance.h"
#include "core/instance_api.h"
#include "layout/pdf_writer.h"
#include "core/messages.h"
#include "kxcommon/kc_profile.h"
#include "layout/page_sink_internal.h"
#include "layout/paint_entry.h"
#include "layout/paper_sizes.h"
#include "layout/print_proxy.h"
#include "layout/printer_dc.h"
#include "core/wait_cursor.h"
#include "model/gridvale.h"

namespace {

// The application name and an empty picture name, each ended by a NUL.
constexpr wchar_t kDescription[] = L"Korvexstudio Gridvale Enhanced Metafile\0";

struct PaperPoints {
  int32_t width, height;
};

PaperPoints RequestPaper(int code) {
  switch (code) {
    case 1:
      return {1684, 2380};
    case 2:
      return {1190, 1684};
    case 3:
      return {842, 1190};
    case 5:
      return {612, 792};
    case 6:
      return {612, 1008};
    default:
      return {595, 842};
  }
}

int32_t PointsToPixels(int32_t points, int dpi) {
  return static_cast<int32_t>(static_cast<double>(points) * dpi / 72.0 + 0.5);
}

// The reference context of a run: the printer's (deleted) or the screen's (released).
class ReferenceDC {
 public:
  ReferenceDC(GVPrintService* service, int32_t* noPrinter) {
    dc_ = service->AnyPrinterDC(noPrinter);
    if (!dc_) {
      screen_ = true;
      dc_ = GetDC(nullptr);
    }
  }
  ~ReferenceDC() {
    if (!dc_) return;
    if (screen_) ReleaseDC(nullptr, dc_);
    else DeleteDC(dc_);
  }
  ReferenceDC(const ReferenceDC&) = delete;
  ReferenceDC& operator=(const ReferenceDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_ = nullptr;
  bool screen_ = false;
};

// An instance field set for the run and put back on every way out.
template <typename T>
class FieldScope {
 public:
  FieldScope(T* field, T value) : field_(field), saved_(*field) { *field = value; }
  ~FieldScope() { *field_ = saved_; }
  FieldScope(const FieldScope&) = delete;
  FieldScope& operator=(const FieldScope&) = delete;

 private:
  T* field_;
  T saved_;
};

// Each page into a metafile on a memory context like the reference, handed to the
// writer once drawn.
class MetafilePages final : public GVPageSink {
 public:
  MetafilePages(CNorrantPDFDllManageEx* writer, HDC reference, int width, int height)
      : writer_(writer), reference_(reference), width_(width), height_(height) {}
  ~MetafilePages() { Discard(); }
  MetafilePages(const MetafilePages&) = delete;
  MetafilePages& operator=(const MetafilePages&) = delete;

  int PageWidth() const override { return width_; }
  int PageHeight() const override { return height_; }

  HDC BeginPage() override {
    Discard();
    memory_ = CreateCompatibleDC(reference_);
    if (!memory_) return nullptr;
    page_ = CreateEnhMetaFileW(memory_, nullptr, nullptr, kDescription);
    if (!page_) {
      Discard();
      return nullptr;
    }
    SetMapMode(page_, MM_TEXT);
    return page_;
  }

  int EndPage() override {
    HENHMETAFILE metafile = page_ ? CloseEnhMetaFile(page_) : nullptr;
    page_ = nullptr;
    const int answer = metafile ? writer_->CallSavePageEx(metafile, memory_) : 0;
    if (metafile) DeleteEnhMetaFile(metafile);
    Discard();
    if (answer != 1) refused_ = true;
    return answer;
  }

  // Only painting goes on while the pages are made; a quit cancels the run and is
  // posted again for the host's own loop.
  void PumpMessages() override {
    MSG message;
    while (!gvPrintCancelled() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        gvSetPrintCancelled(1);
        PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      if (message.message == WM_PAINT || message.message == WM_NCPAINT) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }

  bool Refused() const { return refused_; }

 private:
  void Discard() {
    if (page_) {
      if (HENHMETAFILE unused = CloseEnhMetaFile(page_)) DeleteEnhMetaFile(unused);
      page_ = nullptr;
    }
    if (memory_) DeleteDC(memory_);
    memory_ = nullptr;
  }

  CNorrantPDFDllManageEx* writer_;
  HDC reference_;
  int width_, height_;
  HDC memory_ = nullptr;
  HDC page_ = nullptr;
  bool refused_ = false;
};

void SetExportMessage(GVInstance* instance, const std::wstring& text) {
  GVXMLSetLastErrorText(instance, text.empty() ? nullptr : text.c_str());
}

}  // namespace

void GVPrintService::StandardPaperPixels(int32_t* width, int32_t* height, HDC dc, int paperCode) {
  const PaperPoints paper = RequestPaper(paperCode);
  *width = PointsToPixels(paper.width, dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96);
  *height = PointsToPixels(paper.height, dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96);
}

int GVPrintService::PdfPageSize(int32_t* width, int32_t* height, HDC dc, int paperCode, int orientation) {
  if (orientation > 2 || orientation < 0) orientation = 0;
  StandardPaperPixels(width, height, dc, paperCode < 7 ? paperCode : 0);
  if (orientation == 0) {
    GVInstance* in = report_ ? report_->Instance() : nullptr;
    if (in && in->print.orientation != 0) {
      orientation = in->print.orientation;
    } else if (HDC printer = AnyPrinterDC(nullptr)) {
      orientation = GetDeviceCaps(printer, VERTRES) < GetDeviceCaps(printer, HORZRES) ? 1 : 2;
      DeleteDC(printer);
    } else {
      orientation = 2;
    }
  }
  if (orientation == 1) std::swap(*width, *height);
  return 1;
}

int GVPrintService::PrinterPageSize(int32_t* width, int32_t* height, HDC reference, int paperCode, int orientation) {
  const GVPaperSizeTable& table = GVPaperSizeTable::Instance();
  if (paperCode != 0 && orientation != 0) return table.PageSizePixels(width, height, paperCode, orientation, reference);
  HDC printer = AnyPrinterDC(nullptr);
  if (!printer) return table.PageSizePixels(width, height, paperCode, orientation, reference);
  const int printerWidth = GetDeviceCaps(printer, HORZRES), printerHeight = GetDeviceCaps(printer, VERTRES);
  if (orientation == 0)
    orientation = printerHeight < printerWidth ? GVPaperSizeTable::kLandscape : GVPaperSizeTable::kPortrait;
  bool fromTable = paperCode != 0;
  if (!fromTable) {
    const int dpiX = GetDeviceCaps(printer, LOGPIXELSX), dpiY = GetDeviceCaps(printer, LOGPIXELSY);
    *width =
        dpiX > 0 ? static_cast<int32_t>(double(GetDeviceCaps(reference, LOGPIXELSX)) * printerWidth / dpiX + 0.5) : 0;
    *height =
        dpiY > 0 ? static_cast<int32_t>(double(GetDeviceCaps(reference, LOGPIXELSY)) * printerHeight / dpiY + 0.5) : 0;
    fromTable = *width <= 0 || *height <= 0;
    const bool portrait = orientation == GVPaperSizeTable::kPortrait;
    if (!fromTable && (portrait ? *height < *width : *width < *height)) std::swap(*width, *height);
  }
  DeleteDC(printer);
  if (fromTable) return table.PageSizePixels(width, height, paperCode, orientation, reference);
  return 1;
}

void GVPrintService::PdfDocumentInfo(wchar_t* title, wchar_t* author, wchar_t* subject, wchar_t* keywords,
                                     int capacity) {
  if (capacity <= 0) return;
  title[0] = author[0] = subject[0] = keywords[0] = L'\0';
  GVInstance* in = report_ ? report_->Instance() : nullptr;
  const wchar_t* name = in && in->print.documentName && *in->print.documentName ? in->print.documentName : L"Gridvale";
  wcsncpy_s(title, static_cast<size_t>(capacity), name, _TRUNCATE);
  wchar_t user[UNLEN + 1] = {};
  DWORD length = UNLEN + 1;
  if (GetUserNameW(user, &length)) wcsncpy_s(author, static_cast<size_t>(capacity), user, _TRUNCATE);
}

void GVPrintService::EnsurePdfExtension(std::wstring* name) {
  if (name->empty()) return;
  const size_t slash = name->find_last_of(L'\\');
  const size_t start = slash == std::wstring::npos ? 0 : slash + 1;
  if (name->find(L'.', start) == std::wstring::npos) *name += L".pdf";
}

int32_t GVPrintService::PrintToNativePDF(GVPdfRenderRequest* q) {
  GVInstance* in = report_ ? report_->Instance() : nullptr;
  if (!in || !q) return GV_PRINT_FAILED;
  SetExportMessage(in, {});
  gvSetPrintCancelled(0);
  const bool toMemory = q->toMemory != 0;
  std::wstring pdf = q->fileName ? q->fileName : L"";
  if (!toMemory && pdf.empty()) return GV_PRINT_FAILED;
  q->noPrinter = 0;
  ReferenceDC reference(this, &q->noPrinter);
  if (!reference.get()) return GV_PRINT_FAILED;

  EnsurePdfExtension(&pdf);
  const size_t dot = pdf.find_last_of(L'.');
  const std::wstring metafileName = (dot == std::wstring::npos ? pdf : pdf.substr(0, dot)) + L"_temp.emf";

  int32_t width = 0, height = 0;
  if (q->usePrintSettings == 1) {
    // The settings say 1 landscape, 2 portrait; the paper table the other way round.
    const int orientation = in->print.orientation == 1 ? 2 : in->print.orientation == 2 ? 1 : 0;
    PrinterPageSize(&width, &height, reference.get(), in->print.paperSize, orientation);
  } else {
    PdfPageSize(&width, &height, reference.get(), q->paperCode, q->orientation);
  }
  const int customFonts = KcProfileGetInt(L"Gridvale", L"NativePDF_IncludeCustomFont", 0);

  CNorrantPDFDllManageEx writer;
  GVPDFSession session;
  session.Attach(&writer);
  session.SetStandard(q->pdfStandard);
  if (toMemory) session.RequestBuffer();
  session.SetSecurity(q->masterPassword, q->permissions, q->userPassword);
  if (writer.SetParamEx(metafileName.c_str(), pdf.empty() ? nullptr : pdf.c_str(), width, height, customFonts) != 1) {
    SetExportMessage(in, writer.FailureText(KXPDF_EXPORT_SET_PARAM_EX));
    return GV_PRINT_FAILED;
  }
  intptr_t run;
  MetafilePages pages(&writer, reference.get(), width, height);
  {
    FieldScope<int16_t> columns(&in->print.columns, 1);
    session.SetImageFormat(q->imageFormat);
    wchar_t title[260], author[260], subject[260], keywords[260];
    PdfDocumentInfo(title, author, subject, keywords, 260);
    session.SetDocumentInfo(title, author, subject, keywords);
    FieldScope<uint16_t> native(&in->nativePdfOutput, 1);
    GVWaitCursor wait;
    wait.Begin(in->window, LoadCursorW(nullptr, IDC_WAIT));
    run = gvPrintJobToSink(this, reference.get(), &pages);
  }
  // A refused page, a cancel or a document that cannot be finished is no PDF.
  if (run != GV_PRINT_DONE || pages.Refused()) {
    SetExportMessage(in, pages.Refused() ? writer.FailureText(KXPDF_EXPORT_SAVE_PAGE_EX)
                                         : std::wstring(L"The PDF pages could not be made"));
    return GV_PRINT_FAILED;
  }
  if (toMemory) {
    if (session.GetBuffer(&q->outBuffer, &q->outLength) != 0) {
      SetExportMessage(in, writer.FailureText(KXPDF_EXPORT_GET_DATA));
      return GV_PRINT_FAILED;
    }
    return 1;
  }
  if (writer.SetProperty(KXPDF_KEY_SAVE, nullptr) != 1) {
    SetExportMessage(in, writer.FailureText(KXPDF_EXPORT_SET_PDF_PROPERTY));
    return GV_PRINT_FAILED;
  }
  return GV_PRINT_DONE;
}

int32_t gvPrintToNativePDF(GVGridvale* report, GVPdfRenderRequest* request) {
  GVPrintService* service = report ? report->PrintService() : nullptr;
  GVInstance* owner = report ? report->Instance() : nullptr;
  if (!service || !owner || !request) return GV_PRINT_FAILED;
  if (owner->window) return service->PrintToNativePDF(request);
  // A window-less report is drawn through a hidden copy; its reason comes back.
  return gvRunOnProxy(
      owner,
      [&](GVInstance* proxy) {
        GVPrintService* proxyService = proxy->report ? proxy->report->PrintService() : nullptr;
        const int32_t result = proxyService ? proxyService->PrintToNativePDF(request) : GV_PRINT_FAILED;
        if (gvIsKnownInstance(owner)) GVXMLSetLastErrorText(owner, GVXMLLastErrorText(proxy));
        return result;
      },
      GV_PRINT_FAILED);
}
