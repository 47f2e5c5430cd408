// The print job of the print service, the module's cancel state and the job's
// message pump.
#include "layout/print_service.h"
#include "layout/page_sink_internal.h"

#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "core/notify.h"
#include "expr/agg.h"
#include "gobs/gob_base.h"
#include "kxcommon/kc_background.h"
#include "kxcommon/kc_datetime.h"
#include "kxrichtext/kxrichtext.h"
#include "layout/colours.h"
#include "layout/layout_visitor.h"
#include "layout/page_layout.h"
#include "layout/paint_entry.h"
#include "layout/print_requests.h"
#include "layout/printer_dc.h"
#include "layout/screen_renderer.h"
#include "core/units.h"
#include "model/bands.h"
#include "model/geometry.h"
#include "model/grid_columns.h"
#include "model/gridvale.h"
#include "model/line_breaks.h"
#include "model/paint_interface.h"
#include "rowdata/group_breaks.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// One job runs at a time on the user-interface thread; these belong to it.
int g_printCancelled = 0;
HWND g_cancelDialog = nullptr;

}  // namespace

int gvPrintCancelled() { return g_printCancelled; }
void gvSetPrintCancelled(int cancelled) { g_printCancelled = cancelled ? 1 : 0; }
HWND gvPrintCancelDialog() { return g_cancelDialog; }
void gvForgetPrintCancelDialog() { g_cancelDialog = nullptr; }

int gvPrintPumpMessages() {
  MSG message;
  while (!g_printCancelled && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The host's own loop must still see it once the job has ended.
      g_printCancelled = 1;
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (g_cancelDialog && IsDialogMessageW(g_cancelDialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return g_printCancelled ? 0 : 1;
}

BOOL CALLBACK gvPrintAbortProc(HDC, int) { return gvPrintPumpMessages(); }

int GVPrintService::ParsePageRanges(int32_t* count, GVPageSpan** list) const {
  *count = 0;
  *list = nullptr;
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance) return 1;
  std::vector<GVPageSpan> spans;
  const int whole = gvParsePageRange(instance->pool, instance->print.pageRange, &spans);
  if (!spans.empty()) {
    *list = new (std::nothrow) GVPageSpan[spans.size()];
    if (!*list) return 0;
    std::copy(spans.begin(), spans.end(), *list);
    *count = static_cast<int32_t>(spans.size());
  }
  return whole;
}

namespace {

// One job at a time for the whole module: a second job asked for from inside the
// first one's events would draw into the same globals and the same document.
bool g_jobRunning = false;

int32_t Pixels(GVInstance* in, int32_t units) { return gvUnitsToPixelsY(in, units); }

// The print file is written over from its start without being cut: a file already there
// is emptied first, so that it holds the new document only. A port or device name is
// no file and is left alone.
void EmptyExistingFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// The view fields the job moves and puts back.
struct SavedView {
  int32_t horizontalPosition, horizontalPosition2, verticalPosition, tallRowOffset, verticalMaximum, visibleHeight,
      verticalLineStep, topRow, firstShown, lastShown, pageHeight;
  int16_t splitOffset, clientWidth, clientHeight, displayWidth, displayHeight;
  uint32_t paintFlags;
};

// The rows of the page whose row area starts at `top` and is `height` high: the first
// row at or below the top and the last one that starts above the bottom. A row of a
// report holding nested reports that begins on an earlier page and reaches into this
// one comes first: its children continue here.
void PlacePage(GVInstance* in, int64_t top, int64_t height) {
  GVTableData* data = in->rowData;
  if (!data || !data->primary) return;
  const int32_t rows = data->primary->rowCount;
  const bool continues = (in->modeFlags & GV_MODE_HAS_NESTED) != 0;
  int32_t first = -1, last = -1;
  for (int32_t row = 0; row < rows; ++row) {
    const int64_t y = gvRowYOffset(data, row);
    if (y < top) {
      if (continues && y + gvRowHeight(data, row) > top) first = last = row;
      continue;
    }
    if (y >= top + height) break;
    if (first < 0) first = row;
    last = row;
  }
  data->firstShownRow = first;
  data->lastShownRow = last;
}

// The report's background over the whole page, for a report that prints it: a gradient
// or picture at the printer's scale, else its colour; a see-through colour fills
// nothing. The fill lifts the page's clip region.
void FillPageBackground(GVInstance* in, HDC dc, int width, int height) {
  constexpr uint32_t kTransparent = 0x20000000u;
  if (!(in->viewFlags & GV_VIEW_PRINT_BACKGROUND) || !dc) return;
  static_assert(sizeof(KcBackground) == sizeof(GVInstanceBackground), "the blocks share a layout");
  KcBackground background;
  memcpy(&background, &in->background, sizeof(background));
  background.color = (in->background.color & kTransparent) | gvResolveColor(in->background.color);
  background.gradientColor =
      (in->background.gradientColor & kTransparent) | gvResolveColor(in->background.gradientColor);
  SelectClipRgn(dc, nullptr);
  const RECT page = {0, 0, width, height};
  if (KcBackgroundIsSpecial(&background)) {
    gvLoadBackgroundPicture(&in->background, in->pool, in->subPool, dc, in->libraryList);
    background.picture = static_cast<KCPICTURE>(in->background.loadedPicture);
    KcBackgroundPaint(dc, &background, &page, 0, gvUnitsToPixelsX(in, 100) / 100.0, gvUnitsToPixelsY(in, 100) / 100.0,
                      0, 0);
    return;
  }
  if (in->background.color & kTransparent) return;
  HBRUSH brush = CreateSolidBrush(gvResolveColor(in->background.color));
  if (!brush) return;
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, 0, 0, width, height, PATCOPY);
  SelectObject(dc, old);
  DeleteObject(brush);
}

// The expected page count: the rows' extent cut into pages of `page` pixels.
int32_t ExpectedPages(GVGridvale* report, GVInstance* in, int64_t page, int64_t detail, int64_t* maximum) {
  GVTableData* data = in->rowData;
  const int32_t rows = data && data->primary ? data->primary->rowCount : 0;
  int64_t last = 0;
  bool rounded = false;
  int64_t fixed = -1;
  auto round = [&] {
    last = page * ((last + page - 1) / page - 1);
    rounded = true;
  };
  if (rows > 0 && page != 0) {
    last = static_cast<int64_t>(gvRowYOffset(data, rows - 1)) + gvRowHeight(data, rows - 1);
    if (report->SummaryBand() && in->summaryBand) last += Pixels(in, in->summaryBand->height);
    if (in->groups) {
      for (const GVGroupRecord* group = in->groups; group; group = group->next)
        last += Pixels(in, group->trailer.height);
      round();
      if (detail <= page) fixed = (last + page) / page;
    } else if (detail > 0) {
      round();
    }
  } else {
    detail = 0;
  }
  *maximum = last;
  int64_t count;
  if (fixed >= 0) {
    count = fixed;
  } else if (detail > page) {
    const int32_t perDetail = in->rowsPerDetail > 0 ? in->rowsPerDetail : 1;
    count = rows / perDetail + (in->summaryBand && in->summaryBand->height > 0 ? 1 : 0);
  } else if (page <= 0) {
    count = 1;
  } else {
    count = rounded ? (last + page) / page : (last + page - 1) / page;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(count, 1, INT32_MAX));
}

// What a job holds that is not the instance's: its own device context, the cancel
// dialog and the running mark. They go however the job ends, also when the host
// destroyed the report meanwhile.
class JobResources {
 public:
  JobResources() { g_jobRunning = true; }
  ~JobResources() {
    if (document && dc) {
      if (g_printCancelled) AbortDoc(dc);
      else if (EndDoc(dc) <= 0) g_printCancelled = 1;
    }
    if (g_cancelDialog && IsWindow(g_cancelDialog)) DestroyWindow(g_cancelDialog);
    g_cancelDialog = nullptr;
    if (owned && dc) DeleteDC(dc);
    g_jobRunning = false;
  }
  JobResources(const JobResources&) = delete;
  JobResources& operator=(const JobResources&) = delete;

  HDC dc = nullptr;
  bool owned = false;
  bool document = false;
};

class Job {
 public:
  Job(GVPrintService* service, GVGridvale* report, GVInstance* in, GVPageSink* sink = nullptr)
      : service_(service), report_(report), in_(in), window_(in->window), sink_(sink) {}
  ~Job() {
    // An unwind (the host destroyed the report in an event) leaves the instance alone.
    const bool live = Live();
    if (live) PutBackDriverDefaults();
    if (started_ && live) Restore();
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  intptr_t Run(int showCancelDialog, HDC handed, int usePrintDialog);

 private:
  bool Live() const { return gvIsLiveInstance(in_, window_) != 0; }
  // A handed-in context of a report that overrides the print job takes the report's
  // device settings, built for the default printer; the driver's defaults as read are
  // kept to put back when the job ends.
  void ApplyReportDevMode(HDC handed);
  void PutBackDriverDefaults();
  // The host's answer to a print event, with the instance checked afterwards.
  bool Notify(int code, uint32_t first, uint32_t second, int32_t* answer);
  bool TakeSnapshot();
  void Start();
  void Restore();
  // One sheet (with its newspaper columns) at the current positions: false once the
  // instance is gone.
  bool DrawSheet();
  // Whether the sheet at the current positions would draw nothing but background on
  // its page, found by drawing it into a metafile first: false once the instance is
  // gone, else true with `blank` set.
  bool ProbeBlankSheet(bool* blank);
  // Starts the printer's document, into the print file when one is set.
  void StartDocument();
  // With the KX_ForcePrintLineBreakSame switch on (and no native document made) the
  // report measures its text on a context of its window, so that the printed text
  // breaks into lines as it does on screen.
  void TakeScreenMeasuringDC();
  // The rich-text report's pages, which its control window lays out and draws.
  intptr_t PrintRichTextPages();
  // The same pages laid out on the sink's reference context, each drawn into a page of
  // the sink.
  intptr_t PrintRichTextToSink();
  void PumpMessages() {
    if (sink_) sink_->PumpMessages();
    else gvPrintPumpMessages();
  }

  GVPrintService* service_;
  GVGridvale* report_;
  GVInstance* in_;
  HWND window_;
  // Pages that go elsewhere than to the context's document, and the context each is
  // drawn into (the job's own for a printer).
  GVPageSink* sink_;
  HDC pageDC_ = nullptr;
  HDC modeDC_ = nullptr;  // the handed-in context the report's settings went into
  DEVMODEW* driverDefaults_ = nullptr;
  bool probing_ = false;  // a sheet is drawn to find whether it is blank
  JobResources res_;
  bool started_ = false;
  bool gone_ = false;
  bool wasPreview_ = false;
  bool wasEnabled_ = false;
  HWND focus_ = nullptr;
  SavedView saved_{};
  GVPaintContext paint_;
  HRGN pageClip_ = nullptr;
  int pageWidth_ = 0, pageHeight_ = 0;
  int16_t columns_ = 1;
  int32_t columnWidth_ = 0;
  int32_t firstLeft_ = 0;
  int64_t step_ = 0;
};

void Job::ApplyReportDevMode(HDC handed) {
  wchar_t printer[256] = L"";
  DWORD size = 255;
  if (!GetDefaultPrinterW(printer, &size)) printer[0] = L'\0';
  for (wchar_t** name : {&in_->printerDriver, &in_->printerDevice, &in_->printerPort}) {
    if (*name) KcPoolFree(in_->pool, *name);
    *name = nullptr;
  }
  in_->printerDevice = printer[0] ? printer : nullptr;
  DEVMODEW* defaults = nullptr;
  DEVMODEW* mode = service_->BuildDevMode(0, &defaults);
  in_->printerDevice = nullptr;
  if (mode && (in_->flags1 & GV_F1_PRINT_OVERRIDEPRINTJOB) && ResetDCW(handed, mode)) {
    modeDC_ = handed;
    driverDefaults_ = defaults;
    defaults = nullptr;
  }
  if (mode) KcPoolFree(in_->pool, mode);
  if (defaults) KcPoolFree(in_->pool, defaults);
}

void Job::PutBackDriverDefaults() {
  if (!driverDefaults_) return;
  if (modeDC_ && !(in_->stateFlags & GV_STATE_PRINT_RICHTEXT_DC)) ResetDCW(modeDC_, driverDefaults_);
  KcPoolFree(in_->pool, driverDefaults_);
  driverDefaults_ = nullptr;
  modeDC_ = nullptr;
}

bool Job::Notify(int code, uint32_t first, uint32_t second, int32_t* answer) {
  in_->eventArgs[0] = first;
  in_->eventArgs[1] = second;
  const int32_t result = gvNotify(in_, code);
  if (!Live()) {
    gone_ = true;
    g_printCancelled = 1;
    return false;
  }
  if (answer) *answer = result;
  return true;
}

bool Job::TakeSnapshot() {
  if (in_->screenRenderer) in_->screenRenderer->UpdateWindow(window_);
  HDC screen = window_ ? GetDC(window_) : nullptr;
  if (!screen) return false;
  GVLayoutState* state = gvLayoutState(in_);
  const int width = std::min<int>(state ? state->displayWidth : in_->clientWidth, GetDeviceCaps(screen, HORZRES));
  const int height = std::min<int>(state ? state->displayHeight : in_->clientHeight, GetDeviceCaps(screen, VERTRES));
  if (in_->screenSnapshot) DeleteObject(in_->screenSnapshot);
  in_->screenSnapshot = width > 0 && height > 0 ? CreateCompatibleBitmap(screen, width, height) : nullptr;
  if (in_->screenSnapshot) {
    if (HDC memory = CreateCompatibleDC(screen)) {
      HGDIOBJ old = SelectObject(memory, in_->screenSnapshot);
      StretchBlt(memory, 0, 0, width, height, screen, 0, 0, width, height, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
    }
  }
  ReleaseDC(window_, screen);
  return true;
}

void Job::Start() {
  HDC dc = res_.dc;
  started_ = true;
  GVLayoutState* state = gvLayoutState(in_);
  saved_ = SavedView{in_->horizontalPosition,
                     in_->horizontalPosition2,
                     in_->verticalPosition,
                     in_->tallRowOffset,
                     in_->verticalMaximum,
                     in_->visibleHeight,
                     in_->verticalLineStep,
                     in_->topRow,
                     in_->rowData ? in_->rowData->firstShownRow : -1,
                     in_->rowData ? in_->rowData->lastShownRow : -1,
                     state ? state->pageHeight : 0,
                     in_->splitOffset,
                     in_->clientWidth,
                     in_->clientHeight,
                     state ? state->displayWidth : int16_t(0),
                     state ? state->displayHeight : int16_t(0),
                     in_->paintFlags};

  in_->stateFlags |= GV_STATE_PRINTING;
  in_->printStatus &= ~GV_PRINT_STATUS_ABORT;
  // The pages show the aggregates and group breaks of the rows as they are now, also
  // those a hidden window (a print proxy's always is) put off or never made.
  gvRecalcAndRegroup(in_);
  wasPreview_ = (in_->stateFlags & GV_STATE_PRINT_PREVIEW) != 0;
  if (!in_->printTimeStamp) {
    if (auto* stamp = static_cast<KcDateTime*>(gvInstanceAlloc(in_, sizeof(KcDateTime)))) {
      KcDateTimeNow(stamp);
      in_->printTimeStamp = stamp;
    }
  }
  in_->resolutionX = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSX));
  in_->resolutionY = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSY));
  gvSetTextMapMode(dc);

  focus_ = GetFocus();
  wasEnabled_ = window_ && IsWindowEnabled(window_);
  if (wasEnabled_) EnableWindow(window_, FALSE);
  report_->FreePaintCache((in_->modeFlags & GV_MODE_HAS_NESTED) ? 0 : 1);
  gvInvalidateObjectAttrs(report_);
}

void Job::Restore() {
  started_ = false;
  if (pageClip_) DeleteObject(pageClip_);
  pageClip_ = nullptr;
  in_->currentPrintPage = 0;
  in_->printPageCount = 0;
  in_->newspaperColumn = 0;
  report_->FreePaintCache(1);
  gvInvalidateObjectAttrs(report_);
  for (wchar_t** name : {&in_->printerDriver, &in_->printerDevice, &in_->printerPort}) {
    if (*name) KcPoolFree(in_->pool, *name);
    *name = nullptr;
  }
  in_->horizontalPosition = saved_.horizontalPosition;
  in_->horizontalPosition2 = saved_.horizontalPosition2;
  in_->verticalPosition = saved_.verticalPosition;
  in_->tallRowOffset = saved_.tallRowOffset;
  in_->verticalMaximum = saved_.verticalMaximum;
  in_->visibleHeight = saved_.visibleHeight;
  in_->verticalLineStep = saved_.verticalLineStep;
  in_->topRow = saved_.topRow;
  in_->splitOffset = saved_.splitOffset;
  in_->paintFlags = saved_.paintFlags;
  in_->printPageShift = 0;
  in_->printPagesAcross = 0;
  in_->resolutionX = in_->screenResolutionX;
  in_->resolutionY = in_->screenResolutionY;
  memset(in_->printMarginPixels, 0, sizeof(in_->printMarginPixels));
  in_->stateFlags &= ~(GV_STATE_PRINTING | GV_STATE_PRINT_RICHTEXT_DC);
  if (wasPreview_) in_->stateFlags |= GV_STATE_PRINT_PREVIEW;
  in_->printStatus &= ~GV_PRINT_STATUS_ABORT;
  if (in_->printTimeStamp) KcPoolFree(in_->pool, in_->printTimeStamp);
  in_->printTimeStamp = nullptr;
  if (in_->screenSnapshot) DeleteObject(in_->screenSnapshot);
  in_->screenSnapshot = nullptr;

  if (GVLayoutState* state = gvLayoutState(in_)) state->pageHeight = saved_.pageHeight;
  if (wasPreview_) service_->UpdatePreviewLayout();
  // The screen's band layout and display size come back with the client size.
  if (IGVPaintService* paint = report_->PaintApi()) paint->LayoutBands(saved_.clientWidth, saved_.clientHeight);
  report_->SetDisplaySize(saved_.displayWidth, saved_.displayHeight);
  if (HDC measure = report_->WindowDC()) {
    report_->SetWindowDC(nullptr);
    ReleaseDC(window_, measure);
  }
  gvRunLayout(report_, nullptr, 0);
  in_->printPass = 0;
  if (in_->gridColumns) in_->gridColumns->Layout(0, nullptr);
  if (in_->rowData) {
    in_->rowData->firstShownRow = saved_.firstShown;
    in_->rowData->lastShownRow = saved_.lastShown;
  }
  gvComputeVisibleRows(in_, 1);
  if (wasEnabled_ && window_) EnableWindow(window_, TRUE);
  if (in_->screenRenderer && window_) {
    in_->screenRenderer->InvalidateRect(window_, nullptr, TRUE);
    in_->screenRenderer->UpdateWindow(window_);
  }
  if (focus_ && IsWindow(focus_)) SetFocus(focus_);
}

void Job::TakeScreenMeasuringDC() {
  if ((in_->modeFlags & GV_LAYOUT_MODE_NATIVE_DOCUMENT) || !gvForcePrintLineBreakSame() || !window_) return;
  HDC screen = GetDC(window_);
  if (!screen) return;
  if (HDC previous = report_->WindowDC()) ReleaseDC(window_, previous);
  report_->SetWindowDC(screen);
}

bool Job::DrawSheet() {
  const int64_t pageTop = in_->verticalPosition;
  const int16_t columns = columns_ > 1 ? columns_ : 1;
  for (int c = 0; c < columns && !g_printCancelled; ++c) {
    in_->newspaperColumn = static_cast<int16_t>(c + 1);
    if (pageClip_) DeleteObject(pageClip_);
    pageClip_ = CreateRectRgn(0, 0, pageWidth_, pageHeight_);
    if (columns_ > 1) {
      const int64_t left = firstLeft_ + static_cast<int64_t>(c) * columnWidth_;
      const int64_t right = std::min<int64_t>(left + columnWidth_, pageWidth_);
      if (right <= left) break;
      in_->printMarginPixels[0] = static_cast<int16_t>(std::clamp<int64_t>(left, INT16_MIN, INT16_MAX));
    }
    const int64_t y = c * (step_ / columns) + pageTop;
    if (y > in_->verticalMaximum) break;
    in_->verticalPosition = static_cast<int32_t>(y);
    const int32_t oldFirst = in_->rowData ? in_->rowData->firstShownRow : -1;
    const int32_t oldLast = in_->rowData ? in_->rowData->lastShownRow : -1;
    PlacePage(in_, y, step_ / columns);
    if (in_->rowData && (in_->rowData->firstShownRow != oldFirst || in_->rowData->lastShownRow != oldLast))
      gvEvaluatePageAggregates(in_);
    // A blank sheet stays blank with a background: the probe goes without it.
    if (c == 0 && !probing_) FillPageBackground(in_, pageDC_, pageWidth_, pageHeight_);
    paint_ = GVPaintContext{};
    paint_.dc = pageDC_;
    gvPaintReport(report_, &paint_);
    if (!Live()) {
      gone_ = true;
      g_printCancelled = 1;
      return false;
    }
    if (!(in_->modeFlags & GV_LAYOUT_MODE_NATIVE_DOCUMENT)) SelectClipRgn(pageDC_, pageClip_);
    in_->verticalPosition = static_cast<int32_t>(pageTop);
    in_->printPageShift = 0;
    PumpMessages();
    if (!Live()) {
      gone_ = true;
      g_printCancelled = 1;
      return false;
    }
  }
  if (columns_ > 1) in_->printMarginPixels[0] = static_cast<int16_t>(firstLeft_);
  in_->newspaperColumn = 0;
  in_->verticalPosition = static_cast<int32_t>(pageTop);
  return true;
}

namespace {

// What a metafile of one sheet draws inside its page: text, lines, shapes and pictures
// count; fills without a source (band and object backgrounds) do not.
struct SheetInk {
  RECTL page;
  POINTL position = {0, 0};
  bool ink = false;
};

bool Meets(const RECTL& a, const RECTL& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The bounds a drawing record gives, inclusive as metafiles keep them; an empty one
// (right below left) is made by no drawing at all.
bool InkIn(SheetInk* sheet, RECTL bounds) {
  if (bounds.right < bounds.left || bounds.bottom < bounds.top) return false;
  bounds.right += 1;
  bounds.bottom += 1;
  return Meets(bounds, sheet->page);
}

int CALLBACK FindInk(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
  auto* sheet = reinterpret_cast<SheetInk*>(data);
  switch (record->iType) {
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA: {
      const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
      if (text->emrtext.nChars == 0) break;
      RECTL bounds = text->rclBounds;
      // Clipped text draws inside its rectangle only.
      if (text->emrtext.fOptions & ETO_CLIPPED) {
        const RECTL& clip = text->emrtext.rcl;
        bounds = {std::max(bounds.left, clip.left), std::max(bounds.top, clip.top),
                  std::min(bounds.right, clip.right - 1), std::min(bounds.bottom, clip.bottom - 1)};
      }
      sheet->ink = InkIn(sheet, bounds);
      break;
    }
    case EMR_MOVETOEX:
      sheet->position = reinterpret_cast<const EMRMOVETOEX*>(record)->ptl;
      break;
    case EMR_LINETO: {
      const POINTL to = reinterpret_cast<const EMRLINETO*>(record)->ptl;
      sheet->ink = InkIn(sheet, {std::min(to.x, sheet->position.x), std::min(to.y, sheet->position.y),
                                 std::max(to.x, sheet->position.x), std::max(to.y, sheet->position.y)});
      sheet->position = to;
      break;
    }
    case EMR_BITBLT:
      // A fill without a source bitmap is background.
      if (reinterpret_cast<const EMRBITBLT*>(record)->cbBmiSrc == 0) break;
      sheet->ink = InkIn(sheet, reinterpret_cast<const EMRBITBLT*>(record)->rclBounds);
      break;
    case EMR_RECTANGLE:
    case EMR_ROUNDRECT:
    case EMR_ELLIPSE:
    case EMR_ARC:
    case EMR_ARCTO:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ANGLEARC:
      sheet->ink = InkIn(sheet, reinterpret_cast<const EMRRECTANGLE*>(record)->rclBox);
      break;
    case EMR_POLYLINE:
    case EMR_POLYLINE16:
    case EMR_POLYGON:
    case EMR_POLYGON16:
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIERTO:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO:
    case EMR_POLYLINETO16:
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYGON16:
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16:
    case EMR_STRETCHBLT:
    case EMR_MASKBLT:
    case EMR_PLGBLT:
    case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT:
    case EMR_GRADIENTFILL:
    case EMR_POLYTEXTOUTA:
    case EMR_POLYTEXTOUTW:
    case EMR_STROKEPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_FILLPATH:
      // Each of these begins with its bounds after the record header.
      sheet->ink = InkIn(sheet, reinterpret_cast<const EMRPOLYLINE*>(record)->rclBounds);
      break;
    default:
      break;
  }
  return sheet->ink ? 0 : 1;
}

}  // namespace

bool Job::ProbeBlankSheet(bool* blank) {
  *blank = false;
  HDC probe = CreateEnhMetaFileW(res_.dc, nullptr, nullptr, nullptr);
  if (!probe) return true;
  const HDC page = pageDC_;
  pageDC_ = probe;
  gvSetTextMapMode(probe);
  probing_ = true;
  const bool drawn = DrawSheet();
  probing_ = false;
  pageDC_ = page;
  HENHMETAFILE sheet = CloseEnhMetaFile(probe);
  if (!drawn || !sheet) {
    if (sheet) DeleteEnhMetaFile(sheet);
    return drawn;
  }
  SheetInk ink;
  ink.page = {0, 0, pageWidth_, pageHeight_};
  EnumEnhMetaFile(nullptr, sheet, &FindInk, &ink, nullptr);
  DeleteEnhMetaFile(sheet);
  *blank = !ink.ink;
  return true;
}

void Job::StartDocument() {
  DOCINFOW info = {};
  info.cbSize = sizeof(info);
  wchar_t name[256] = L"Gridvale";
  if (in_->print.documentName && *in_->print.documentName) wcsncpy_s(name, in_->print.documentName, _TRUNCATE);
  info.lpszDocName = name;
  // A print file the host set is where this document goes; it serves one document.
  std::wstring output = in_->print.fileName ? in_->print.fileName : L"";
  if (!output.empty()) {
    info.lpszOutput = output.c_str();
    EmptyExistingFile(output);
  }
  if (StartDocW(res_.dc, &info) <= 0) {
    g_printCancelled = 1;
  } else {
    res_.document = true;
    if (in_->print.fileName) KcPoolFree(in_->pool, in_->print.fileName);
    in_->print.fileName = nullptr;
  }
}

intptr_t Job::PrintRichTextPages() {
  HDC dc = res_.dc;
  if (!window_ || !IsWindow(window_)) return GV_PRINT_FAILED;
  Start();
  const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
  service_->ComputeMargins(dc, height, width);
  const int16_t* margins = in_->printMarginPixels;
  SetAbortProc(dc, gvPrintAbortProc);
  StartDocument();
  if (g_printCancelled) return GV_PRINT_FAILED;
  // The rows as they are now: a window made before its rows came (a print proxy's) shows none.
  const int32_t rows = in_->rowData ? std::max(0, in_->rowData->RowCount(0)) : 0;
  KXRTC_PAGE_REQUEST request = {dc, margins[0], margins[1], width - margins[2], height - margins[3], 0, rows};
  const LRESULT pages =
      SendMessageW(window_, KXRTC_MSG_PRINT_PAGES, sizeof(request), reinterpret_cast<LPARAM>(&request));
  if (!Live()) return GV_PRINT_FAILED;
  return pages > 0 && !g_printCancelled ? GV_PRINT_DONE : GV_PRINT_FAILED;
}

namespace {

HDC CALLBACK BeginSinkPage(void* sink) { return static_cast<GVPageSink*>(sink)->BeginPage(); }
int32_t CALLBACK EndSinkPage(void* sink, HDC) { return static_cast<GVPageSink*>(sink)->EndPage(); }

}  // namespace

intptr_t Job::PrintRichTextToSink() {
  HDC dc = res_.dc;
  if (!window_ || !IsWindow(window_)) return GV_PRINT_FAILED;
  Start();
  pageWidth_ = sink_->PageWidth();
  pageHeight_ = sink_->PageHeight();
  // The sink's page is the whole paper, its margins reaching past the reference
  // printer's printable border as the printer's own pages do.
  const GVPrintBorder border = gvPrintableBorder(dc);
  gvComputeMarginsWith(in_, border, pageHeight_ - border.top - border.bottom, pageWidth_ - border.left - border.right);
  const int16_t* m = in_->printMarginPixels;
  const int32_t rows = in_->rowData ? std::max(0, in_->rowData->RowCount(0)) : 0;
  KXRTC_PAGE_SINK request = {{dc, m[0] + border.left, m[1] + border.top, pageWidth_ - m[2] - border.right,
                              pageHeight_ - m[3] - border.bottom, 0, rows},
                             &BeginSinkPage,
                             &EndSinkPage,
                             sink_};
  const LRESULT pages =
      SendMessageW(window_, KXRTC_MSG_DRAW_PAGES, sizeof(request), reinterpret_cast<LPARAM>(&request));
  if (!Live()) return GV_PRINT_FAILED;
  return pages > 0 && !g_printCancelled ? GV_PRINT_DONE : GV_PRINT_FAILED;
}

intptr_t Job::Run(int showCancelDialog, HDC handed, int usePrintDialog) {
  if ((in_->stateFlags & GV_STATE_PRINT_RICHTEXT_DC) && ((in_->stateFlags & GV_STATE_PRINTING) || g_cancelDialog))
    return GV_PRINT_FAILED;
  g_printCancelled = 0;

  // The device context.
  int saved = 0;
  if (sink_) {
    // The sink's reference context: its owner releases it, no document starts on it.
    res_.dc = handed;
    handed = nullptr;
    showCancelDialog = 0;
  } else if (!handed || (in_->stateFlags & GV_STATE_PRINT_RICHTEXT_DC)) {
    if (in_->stateFlags & GV_STATE_PRINT_RICHTEXT_DC) res_.dc = handed;
    else res_.dc = usePrintDialog ? service_->RunPrintDialog() : service_->CreatePrinterDC(1);
    if (!Live()) return GV_PRINT_FAILED;
    res_.owned = true;
  } else {
    res_.dc = handed;
    saved = SaveDC(handed);
    ApplyReportDevMode(handed);
    showCancelDialog = 0;
  }
  if (!res_.dc) return GV_PRINT_FAILED;
  if (window_ && (GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_LAYOUTRTL)) SetLayout(res_.dc, LAYOUT_RTL);
  if (in_->presentationStyle == GV_PRESENTATION_RICHTEXT) {
    // The rich-text report draws its own pages into the prepared context, or into the
    // sink's pages.
    if (sink_) return PrintRichTextToSink();
    if (!handed) return PrintRichTextPages();
    in_->stateFlags |= GV_STATE_PRINT_RICHTEXT_DC;
    res_.owned = false;
    // The context keeps the report's settings for the pages the caller draws.
    if (driverDefaults_) KcPoolFree(in_->pool, driverDefaults_);
    driverDefaults_ = nullptr;
    modeDC_ = nullptr;
    return reinterpret_cast<intptr_t>(res_.dc);
  }
  if (!TakeSnapshot()) return GV_PRINT_FAILED;
  if (in_->stateFlags & GV_STATE_REDRAW_OFF) {
    in_->stateFlags &= ~GV_STATE_REDRAW_OFF;
    gvRunLayout(report_, nullptr, 1);
    in_->stateFlags |= GV_STATE_REDRAW_OFF;
  }
  Start();
  HDC dc = res_.dc;

  if (showCancelDialog && !(in_->modeFlags & GV_MODE_NOUSERPROMPT)) {
    GVPoolText caption(in_,
                       gvLoadMessage(in_->pool, in_->subPool, 148, 0, in_->printerDevice ? in_->printerDevice : L"",
                                     in_->printerPort ? in_->printerPort : L""));
    g_cancelDialog = gvRequestPrintCancelDialog(window_, caption.get());
  } else {
    g_cancelDialog = nullptr;
  }

  in_->horizontalPosition = in_->horizontalPosition2 = 0;
  in_->splitOffset = 0;
  in_->verticalPosition = 0;
  in_->tallRowOffset = 0;
  in_->printPagesAcross = 0;
  in_->stateFlags &= ~GV_STATE_PRINT_PREVIEW;
  if (in_->detailBand) in_->verticalLineStep = Pixels(in_, in_->detailBand->height);

  // Margins, the bands placed inside them on the page, then the printer's layout.
  pageWidth_ = sink_ ? sink_->PageWidth() : GetDeviceCaps(dc, HORZRES);
  pageHeight_ = sink_ ? sink_->PageHeight() : GetDeviceCaps(dc, VERTRES);
  if (sink_) {
    // A sink's page is the whole paper: its margins reach past the printable border of
    // the reference printer as the printer's own pages do, so both hold the same rows.
    const GVPrintBorder border = gvPrintableBorder(dc);
    gvComputeMarginsWith(in_, border, pageHeight_ - border.top - border.bottom,
                         pageWidth_ - border.left - border.right);
    int16_t* m = in_->printMarginPixels;
    m[0] = static_cast<int16_t>(m[0] + border.left);
    m[1] = static_cast<int16_t>(m[1] + border.top);
    m[2] = static_cast<int16_t>(m[2] + border.right);
    m[3] = static_cast<int16_t>(m[3] + border.bottom);
  } else {
    service_->ComputeMargins(dc, pageHeight_, pageWidth_);
  }
  const int16_t* margins = in_->printMarginPixels;
  report_->SetDisplaySize(pageWidth_ - margins[2], pageHeight_ - margins[1] - margins[3]);
  if (IGVPaintService* paint = report_->PaintApi())
    paint->LayoutBands(pageWidth_ - margins[2], pageHeight_ - margins[3]);
  const int64_t page = in_->detailBand ? in_->detailBand->layout[3] - in_->detailBand->layout[1] : 0;
  in_->visibleHeight = static_cast<int32_t>(page);
  if (GVLayoutState* state = gvLayoutState(in_)) state->pageHeight = static_cast<int32_t>(page);
  TakeScreenMeasuringDC();
  gvRunLayout(report_, dc, 0);
  if (!Live()) return GV_PRINT_FAILED;
  in_->printPass = 1;
  // A grid prints its columns in the order and widths the user gave them, placed for
  // the printer: a column that would cross a page's right edge starts the next page
  // across.
  if (in_->gridColumns) in_->gridColumns->Layout(0, dc);

  // The page count, the page step and the widths across.
  const int64_t detail = in_->detailBand ? Pixels(in_, in_->detailBand->height) : 0;
  int64_t maximum = 0;
  int32_t pages = ExpectedPages(report_, in_, page, detail, &maximum);
  in_->verticalMaximum = static_cast<int32_t>(std::clamp<int64_t>(maximum, 0, INT32_MAX));
  if (detail > page) in_->paintFlags |= GV_PAINT_TALL_ROWS;
  if (res_.owned) SetAbortProc(dc, gvPrintAbortProc);

  if (res_.owned) StartDocument();

  columns_ = in_->print.columns;
  int64_t across = 0, total = 0;
  if (in_->presentationStyle == GV_PRESENTATION_LABEL) {
    across = 1;
  } else if (columns_ > 1) {
    across = total = gvUnitsToPixelsX(in_, in_->print.columnsWidth);
  } else {
    total = gvUnitsToPixelsX(in_, in_->reportWidth);
    // The row area of a page: the display less the left margin.
    const GVLayoutState* state = gvLayoutStateIfAny(in_);
    across = (state ? state->displayWidth : 0) - margins[0];
  }
  if (across <= 0) across = 1;
  total = across * ((total + across - 1) / across);
  columnWidth_ = static_cast<int32_t>(across);
  step_ = page;
  if (columns_ > 1) {
    step_ = page * columns_;
    in_->visibleHeight = static_cast<int32_t>(std::min<int64_t>(step_, INT32_MAX));
    pages = std::max(1, (pages + columns_ - 1) / columns_);
  }
  firstLeft_ = margins[0];
  in_->printPageCount = pages;

  if (in_->eventMask & GV_MASKA_PRINT_START) {
    if (handed) RestoreDC(dc, saved);
    if (!Notify(GV_NOTIFY_PRINT_START, static_cast<uint32_t>(pages), 0, nullptr)) return GV_PRINT_FAILED;
    if (handed) {
      saved = SaveDC(dc);
      gvSetTextMapMode(dc);
    }
  }

  GVPageSpan* ranges = nullptr;
  int32_t rangeCount = 0;
  service_->ParsePageRanges(&rangeCount, &ranges);
  std::unique_ptr<GVPageSpan[]> rangesOwner(ranges);

  // The engine prints the copies itself unless the driver takes the count; pages that
  // go to a sink are made once.
  const int copies = sink_ ? 1 : in_->print.copies;
  const bool driverCopies = !(in_->modeFlags & GV_MODE_PRINT_COLLATE) && (in_->flags1 & GV_F1_PRINT_DRIVER_COPIES);
  const int firstCopy = copies < 2 || driverCopies ? std::max(copies, 1) : 1;
  const int lastCopy = std::max(copies, 1);
  const bool engineCopies = copies > 1 && !driverCopies;
  int32_t sent = 0;
  for (int copy = firstCopy; copy <= lastCopy && !g_printCancelled; ++copy) {
    // With driver copies the one pass is the first copy.
    const int shownCopy = engineCopies ? copy : 1;
    int64_t position = 0;
    for (int32_t p = 1; p <= pages && !g_printCancelled; ++p) {
      in_->currentPrintPage = p;
      int32_t continuation = 0;
      bool skip = (rangeCount > 0 && !gvPageInSpans(ranges, rangeCount, p)) ||
                  (in_->print.pageRangeInclude == 1 && p % 2 == 1) || (in_->print.pageRangeInclude == 2 && p % 2 == 0);
      if (!skip && (in_->eventMask & GV_MASKA_PRINT_PAGE)) {
        if (handed) RestoreDC(dc, saved);
        int32_t answer = 0;
        if (!Notify(GV_NOTIFY_PRINT_PAGE, static_cast<uint32_t>(p), static_cast<uint32_t>(shownCopy), &answer))
          return GV_PRINT_FAILED;
        if (answer) skip = true;
        if (handed) {
          saved = SaveDC(dc);
          gvSetTextMapMode(dc);
        }
      }
      if (!skip) {
        PumpMessages();
        if (!Live()) return GV_PRINT_FAILED;
        if (g_cancelDialog && IsWindow(g_cancelDialog)) {
          GVPoolText text(in_, engineCopies
                                   ? gvLoadMessage(in_->pool, in_->subPool, 163, 0, long(p), long(pages), long(copy))
                                   : gvLoadMessage(in_->pool, in_->subPool, 147, 0, long(p), long(pages)));
          SetDlgItemTextW(g_cancelDialog, 147, text.get());
        }
        in_->verticalPosition = static_cast<int32_t>(std::min<int64_t>(position, INT32_MAX));
        in_->horizontalPosition = 0;
        in_->printPagesAcross = 0;
        do {
          in_->tallRowOffset = 0;
          continuation = 0;
          while (!g_printCancelled) {
            // A page across that would hold nothing but the blank tail of the objects
            // the page before it cut off is no sheet.
            bool blank = false;
            if (in_->printPagesAcross > 0 && !ProbeBlankSheet(&blank)) return GV_PRINT_FAILED;
            if (!blank) {
              if (sink_) {
                pageDC_ = sink_->BeginPage();
                if (!pageDC_) {
                  g_printCancelled = 1;
                  break;
                }
                // A sink's page is drawn right to left as the printer's pages are.
                if (const DWORD layout = GetLayout(dc); layout & LAYOUT_RTL) SetLayout(pageDC_, layout);
              } else {
                pageDC_ = dc;
                StartPage(dc);
              }
              gvSetTextMapMode(pageDC_);
              if (!DrawSheet()) return GV_PRINT_FAILED;
              if (sink_ ? sink_->EndPage() != 1 : EndPage(dc) < 0) g_printCancelled = 1;
              ++sent;
            }
            gvSetTextMapMode(dc);
            if (detail > page && !(in_->modeFlags & GV_MODE_HAS_NESTED)) {
              in_->tallRowOffset += static_cast<int32_t>(page);
              if (in_->tallRowOffset <= detail && in_->rowData && in_->rowData->firstShownRow >= 0) {
                ++continuation;
                continue;
              }
            }
            break;
          }
          in_->horizontalPosition += static_cast<int32_t>(across + (gvIsGridStyle(in_) ? margins[0] : 0));
          in_->printPagesAcross += 1;
        } while (!g_printCancelled && total > in_->horizontalPosition);
      }
      position += static_cast<int64_t>(continuation + 1) * step_;
    }
  }

  if (handed) {
    PutBackDriverDefaults();
    if (saved) RestoreDC(dc, saved);
  }
  if (in_->eventMask & GV_MASKA_PRINT_END) {
    if (!Notify(GV_NOTIFY_PRINT_END, static_cast<uint32_t>(sent), 0, nullptr)) return GV_PRINT_FAILED;
  }
  in_->currentPrintPage = 0;
  // A job that sent no page (every page outside the range or skipped by the host) printed
  // nothing: it is no success.
  return g_printCancelled || sent == 0 ? GV_PRINT_FAILED : GV_PRINT_DONE;
}

}  // namespace

intptr_t gvPrintJobToSink(GVPrintService* service, HDC reference, GVPageSink* sink) {
  GVGridvale* report = service ? service->Report() : nullptr;
  GVInstance* in = report ? report->Instance() : nullptr;
  if (!in || !reference || !sink || g_jobRunning) return GV_PRINT_FAILED;
  const HWND window = in->window;
  intptr_t result;
  bool live;
  {
    Job job(service, report, in, sink);
    result = job.Run(0, reference, 0);
    live = gvIsLiveInstance(in, window) != 0;
  }
  if (result == GV_PRINT_DONE && g_printCancelled) result = GV_PRINT_FAILED;
  return live || result != GV_PRINT_DONE ? result : GV_PRINT_FAILED;
}

intptr_t GVPrintService::PrintJob(int showCancelDialog, HDC dc, int usePrintDialog) {
  GVInstance* in = report_ ? report_->Instance() : nullptr;
  // A second job while one runs (asked for from one of its events) is refused.
  if (!in || g_jobRunning) return GV_PRINT_FAILED;
  // The host may destroy the report (and this service) during the job.
  const HWND window = in->window;
  intptr_t result;
  bool live;
  {
    Job job(this, report_, in);
    result = job.Run(showCancelDialog, dc, usePrintDialog);
    live = gvIsLiveInstance(in, window) != 0;
  }
  // An EndDoc that failed cancels the job after the fact.
  if (result == GV_PRINT_DONE && g_printCancelled) result = GV_PRINT_FAILED;
  return live || result != GV_PRINT_DONE ? result : GV_PRINT_FAILED;
}

// --- the report object's forwarders ---------------------------------------------------------

intptr_t gvPrintJob(GVGridvale* report, int showCancelDialog, HDC dc, int usePrintDialog) {
  GVPrintService* service = report ? report->PrintService() : nullptr;
  return service ? service->PrintJob(showCancelDialog, dc, usePrintDialog) : GV_PRINT_FAILED;
}

int gvCancelPrint(GVGridvale* report) {
  if (!report || !report->PrintService()) return 0;
  GVInstance* instance = report->Instance();
  if (!instance || !(instance->stateFlags & GV_STATE_PRINTING)) return -1;
  g_printCancelled = 1;
  instance->printStatus |= GV_PRINT_STATUS_ABORT;
  return 1;
}
