// Creation of a rich-text report's host window: the creation record the rich-text
// presentation reads, the window, and the run-time side a report control window would
// give the instance. The window procedure keeps the instance's run-time side for the
// window's life; the rich-text control itself comes with the presentation's module.
#include "control/richtext_host.h"

#include <stddef.h>
#include <string.h>
#include <wchar.h>

#include <atomic>
#include <mutex>
#include <new>

#include <iterator>

#include "control/control_create.h"
#include "control/control_object.h"
#include "control/instance_data_internal.h"
#include "control/row_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/recovery.h"
#include "expr/expr_node.h"
#include "expr/tree_helpers.h"
#include "core/gob_record.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_pool.h"
#include "kxrichtext/kxrichtext.h"
#include "model/band_records.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "model/rich_text_settings.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/richtext_report.h"
#include "layout/page_layout.h"
#include "layout/print_service.h"

namespace {

// The record's setting flags in the order of its fields 5 to 16.
constexpr uint32_t kFlagFields[] = {
    GV_RTF_WORDWRAP,
    GV_RTF_PICTUREFRAME,
    GV_RTF_RETURNSVISIBLE,
    GV_RTF_SPACESVISIBLE,
    GV_RTF_TABSVISIBLE,
    GV_RTF_INPUTFIELDSVISIBLE,
    GV_RTF_INPUTFIELDNAMESVISIBLE,
    GV_RTF_RULERBAR,
    GV_RTF_TABBAR,
    GV_RTF_TOOLBAR,
    GV_RTF_HEADERFOOTER,
    GV_RTF_POPMENU,
};
static_assert(std::size(kFlagFields) == 12, "fields 5 to 16 take one flag each");

// The rich-text module, loaded once it is on the search path; its absence is no error.
void loadSecondModule(GVInstance* instance) {
  if (!instance->richTextModule) instance->richTextModule = gvRichTextModule();
}

GVRichTextCreateRecord* makeRecord(GVInstance* instance, uint32_t style) {
  auto* record = static_cast<GVRichTextCreateRecord*>(gvInstanceAlloc(instance, sizeof(GVRichTextCreateRecord)));
  if (!record) return nullptr;
  gvFillRichTextSettings(instance, style, record);
  record->controlParams = gvInstanceAlloc(instance, GV_RTH_CONTROL_PARAMS_SIZE);
  return record;
}

// The run-time side of a host window: the data side as a report control window's, the
// control object, then the rows sorted and filtered and the window told to load the
// settings, the text and, when there are rows, the fields.
void setUpRunTimeSide(GVInstance* instance, HWND window, uint32_t style) {
  gvSetUpWindowDataSide(instance, window, style);
  if (GVGridvaleCtrl* control = gvNewControlObject()) {
    control->Attach(window, instance);
    if (window) SetPropW(window, GV_CONTROL_PROPERTY, control);
  }
  const bool rows = instance->rowData && instance->report && gvReportRowCount(instance->report) > 0;
  if (rows) {
    gvReportSort(instance->report);
    const GVTableData* data = instance->rowData;
    if (data->filter && data->filter->filterExpression) gvReportFilter(instance->report);
  }
  if (window) {
    SendMessageW(window, GV_RTH_MSG_LOAD_SETTINGS, 0, 0);
    gvRichTextLoadReport(instance, window);
  }
}

}  // namespace

namespace {

// The makers of the semantic and external tables, as the interfaces installed them.
std::atomic<const GVRichTextServiceMakers*> serviceMakers{nullptr};

}  // namespace

void gvSetRichTextServiceMakers(const GVRichTextServiceMakers* makers) { serviceMakers.store(makers); }

namespace {

// The data services the control calls back, and the pool it gives their texts back
// to: one table each for the process.
IKX_GV_SemanticFunctions* dataServices() {
  static IKX_GV_SemanticFunctions* table = [] {
    const GVRichTextServiceMakers* makers = serviceMakers.load();
    return makers && makers->semantic ? makers->semantic() : nullptr;
  }();
  return table;
}
IKX_GV_ExternalFunctions* poolServices() {
  static IKX_GV_ExternalFunctions* table = [] {
    const GVRichTextServiceMakers* makers = serviceMakers.load();
    return makers && makers->external ? makers->external() : nullptr;
  }();
  return table;
}

int32_t rowCountOf(GVInstance* instance) {
  const int32_t rows = instance->rowData && instance->report ? gvReportRowCount(instance->report) : 0;
  return rows > 0 ? rows : 0;
}

void showRows(GVInstance* instance, HWND window) {
  SendMessageW(window, GV_RTH_MSG_FILL_FROM_ROWS, static_cast<WPARAM>(rowCountOf(instance)), 0);
}

}  // namespace

// The rich-text module calls the slots of the two tables it is handed by their places in
// its own face (kxrichtext.h); they are the engine's.
static_assert(offsetof(IKX_GV_SemanticFunctionsVtbl, RtcDescribeColumn) ==
              offsetof(KXRTC_REPORT_SERVICES_VTBL, DescribeColumn));
static_assert(offsetof(IKX_GV_SemanticFunctionsVtbl, RtcFieldNameOfColumn) ==
              offsetof(KXRTC_REPORT_SERVICES_VTBL, FieldNameOfColumn));
static_assert(offsetof(IKX_GV_SemanticFunctionsVtbl, RtcDescribeCompute) ==
              offsetof(KXRTC_REPORT_SERVICES_VTBL, DescribeCompute));
static_assert(offsetof(IKX_GV_SemanticFunctionsVtbl, RtcComputeText) ==
              offsetof(KXRTC_REPORT_SERVICES_VTBL, ComputeText));
static_assert(offsetof(IKX_GV_SemanticFunctionsVtbl, RtcFormatItem) ==
              offsetof(KXRTC_REPORT_SERVICES_VTBL, FormatItem));
static_assert(offsetof(IKX_GV_SemanticFunctionsVtbl, RtcSetPreview) ==
              offsetof(KXRTC_REPORT_SERVICES_VTBL, SetPreview));
static_assert(offsetof(IKX_GV_ExternalFunctionsVtbl, PoolFree) == offsetof(KXRTC_REPORT_EXTERNALS_VTBL, PoolFree));
static_assert(sizeof(GVRtcColumnDescription) == sizeof(KXRTC_COLUMN_DESCRIPTION) &&
              offsetof(GVRtcColumnDescription, format) == offsetof(KXRTC_COLUMN_DESCRIPTION, format) &&
              offsetof(GVRtcColumnDescription, width) == offsetof(KXRTC_COLUMN_DESCRIPTION, width));
static_assert(sizeof(GVRtcComputeDescription) == sizeof(KXRTC_COMPUTE_DESCRIPTION) &&
              offsetof(GVRtcComputeDescription, format) == offsetof(KXRTC_COMPUTE_DESCRIPTION, format) &&
              offsetof(GVRtcComputeDescription, width) == offsetof(KXRTC_COMPUTE_DESCRIPTION, width));
static_assert(sizeof(GVRtcFieldList) == sizeof(KXRTC_FIELD_LIST));

void gvRichTextLoadReport(GVInstance* instance, HWND window) {
  if (!instance || !window || !IsWindow(window) || !instance->report) return;
  if (!instance->richText) gvRichTextBindFields(instance->report);
  const auto* definition = static_cast<const GVRichTextDefinition*>(instance->richText);
  if (!definition) return;
  const GVRichTextSettings* settings = instance->richTextSettings;
  KXRTC_REPORT record = {sizeof(KXRTC_REPORT),
                         dataServices(),
                         poolServices(),
                         instance,
                         &definition->columns,
                         &definition->computes,
                         settings ? settings->detailText : nullptr};
  SendMessageW(window, GV_RTH_MSG_LOAD_TEXT, sizeof(record), reinterpret_cast<LPARAM>(&record));
  // The header and footer texts head and end each printed page while the report's
  // setting shows them.
  SendMessageW(window, KXRTC_MSG_SET_OPTION, KXRTC_OPT_HEADERFOOTER,
               !settings || (settings->flags & GV_RTF_HEADERFOOTER) ? 1 : 0);
  SendMessageW(window, KXRTC_MSG_SET_PART_TEXT, 1,
               reinterpret_cast<LPARAM>(settings && settings->headerText ? settings->headerText : L""));
  SendMessageW(window, KXRTC_MSG_SET_PART_TEXT, 2,
               reinterpret_cast<LPARAM>(settings && settings->footerText ? settings->footerText : L""));
  showRows(instance, window);
}

namespace {

// In print preview the window shows the pages as the report's printer gets them.
void showPreview(GVInstance* instance, HWND window) {
  if (!(instance->stateFlags & GV_STATE_PRINT_PREVIEW) || !instance->report) {
    SendMessageW(window, KXRTC_MSG_PREVIEW, 0, 0);
    return;
  }
  GVPrintService* service = instance->report->PrintService();
  HDC printer = service ? service->CreatePrinterDC(0) : nullptr;
  if (!printer) {
    SendMessageW(window, KXRTC_MSG_PREVIEW, 0, 0);
    return;
  }
  const int width = GetDeviceCaps(printer, HORZRES), height = GetDeviceCaps(printer, VERTRES);
  // The margins as the print job takes them; the instance keeps its own.
  int16_t saved[std::size(instance->printMarginPixels)];
  memcpy(saved, instance->printMarginPixels, sizeof saved);
  service->ComputeMargins(printer, height, width);
  const int16_t* m = instance->printMarginPixels;
  const int zoom = instance->previewZoom > 0 ? instance->previewZoom : 100;
  KXRTC_PAGE_REQUEST request = {printer, m[0], m[1], width - m[2], height - m[3], zoom, -1};
  memcpy(instance->printMarginPixels, saved, sizeof saved);
  SendMessageW(window, KXRTC_MSG_PREVIEW, sizeof(request), reinterpret_cast<LPARAM>(&request));
  DeleteDC(printer);
}

}  // namespace

void gvRichTextRefreshRows(GVInstance* instance, HWND window) {
  if (!instance || !window || !instance->richText) return;
  showRows(instance, window);
  showPreview(instance, window);
}

void gvFillRichTextSettings(const GVInstance* instance, uint32_t style, GVRichTextCreateRecord* record) {
  if (!instance || !record) return;
  memset(record->fields, 0, sizeof record->fields);
  record->reserved = 0;
  int32_t* f = record->fields;
  f[GV_RTC_HSCROLL] = (style & WS_HSCROLL) ? 1 : 0;
  f[GV_RTC_VSCROLL] = (style & WS_VSCROLL) ? 1 : 0;
  if (const GVRichTextSettings* settings = instance->richTextSettings) {
    f[GV_RTC_MEASURE] = settings->measure;
    for (size_t i = 0; i < std::size(kFlagFields); ++i)
      f[GV_RTC_FLAGS_FIRST + static_cast<int>(i)] = (settings->flags & kFlagFields[i]) ? 1 : 0;
    f[GV_RTC_BACKCOLOR] = settings->backColor;
    f[GV_RTC_INPUTFIELD_BACKCOLOR] = settings->inputFieldBackColor;
    f[GV_RTC_READONLY] = (settings->flags & GV_RTF_READONLY) ? 1 : 0;
  }
  f[GV_RTC_ALWAYS_ONE] = 1;
  const int32_t* view = instance->richTextView;
  f[GV_RTC_VIEW_FIRST] = view[0];
  f[GV_RTC_VIEW_FIRST + 1] = view[2];
  f[GV_RTC_VIEW_FIRST + 2] = view[1];
  f[GV_RTC_VIEW_FIRST + 3] = view[3];
  f[GV_RTC_VIEW_EXTRA_FIRST] = instance->richTextViewExtra[1];
  f[GV_RTC_VIEW_EXTRA_FIRST + 1] = instance->richTextViewExtra[0];
}

HWND gvCreateRichTextControl(const wchar_t* windowText, uint32_t style, uint32_t exStyle, int extended, int x, int y,
                             int width, int height, HWND parent, HMENU id, GVInstance* instance) {
  if (!gvIsKnownInstance(instance) || (instance->modeFlags & GV_MODE_DATA_ONLY)) return nullptr;
  loadSecondModule(instance);
  GVRichTextCreateRecord* record = makeRecord(instance, style);
  const uint32_t windowStyle = style & ~static_cast<uint32_t>(WS_HSCROLL | WS_VSCROLL);
  if ((style & GV_STYLE_DATA_ONLY) && !(parent && IsWindow(parent))) parent = GetDesktopWindow();
  HWND window =
      CreateWindowExW(extended ? exStyle : WS_EX_LEFT, GV_WINDOW_CLASS_RICHTEXT, windowText ? windowText : L"",
                      windowStyle, x, y, width, height, parent, id, gvModule().module, record);
  // The run-time side comes as a control window's does, also when the window failed.
  setUpRunTimeSide(instance, window, style);
  return window;
}

int gvAttachRichTextWindow(GVInstance* instance, HWND window) {
  if (!gvIsKnownInstance(instance) || instance->presentationStyle != GV_PRESENTATION_RICHTEXT) return 0;
  if (!window || !IsWindow(window) || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return 0;
  // Attaching writes the window's instance word: only a window of the host class has it.
  wchar_t className[32] = {};
  if (!GetClassNameW(window, className, 32) || _wcsicmp(className, GV_WINDOW_CLASS_RICHTEXT) != 0) return 0;
  // An instance that has its window keeps it, and a window keeps its instance.
  if ((instance->window && IsWindow(instance->window)) || gvInstanceFromWindow(window)) return 0;
  loadSecondModule(instance);
  setUpRunTimeSide(instance, window, static_cast<uint32_t>(GetWindowLongW(window, GWL_STYLE)));
  return 1;
}

const GVRichTextCreateRecord* gvRichTextCreateRecordOf(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  return reinterpret_cast<const GVRichTextCreateRecord*>(GetWindowLongPtrW(window, sizeof(LONG_PTR)));
}

namespace {

// Editor option bits of a column's edit style.
constexpr uint32_t kOptionAutoSelect = 0x80000000u;
constexpr uint32_t kOptionDisplayOnly = 0x4000000u;
constexpr uint32_t kOptionVScrollBar = 0x8000000u;

template <class T>
T moduleExport(const char* name) {
  HMODULE module = gvRichTextModule();
  return module ? reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name))) : nullptr;
}

// The module's window procedure, through which every message of a host-class window
// goes once the module made the window one of its controls.
WNDPROC controlProcedure() {
  static WNDPROC procedure = moduleExport<WNDPROC>(KXRTC_EXPORT_WNDPROC);
  return procedure;
}

// Twips per pixel of a device context, truncated as the control expects.
// Twips are 1440 to the inch. Pixels of a device of 96 dots per inch (the fallback)
// are 15 twips each; a printer's may be a fraction (4.8 at 300), so the conversions
// scale the whole length rather than multiply by a truncated step.
int devicePixelsPerInch(HDC dc, int index) {
  const int dpi = dc ? GetDeviceCaps(dc, index) : 0;
  return dpi > 0 ? dpi : 96;
}
int32_t toTwips(HDC dc, int index, int32_t pixels) { return MulDiv(pixels, 1440, devicePixelsPerInch(dc, index)); }
int32_t fromTwips(HDC dc, int index, int32_t twips) {
  return static_cast<int32_t>(static_cast<int64_t>(twips) * devicePixelsPerInch(dc, index) / 1440);
}

// A screen device context for the length of a measurement.
class ScreenDC {
 public:
  ScreenDC() : dc_(GetDC(nullptr)) {}
  ~ScreenDC() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

// The item's text as a pool text of the instance (null for a null value).
wchar_t* itemText(GVInstance* instance, int32_t row, int column) {
  if (!instance || !instance->rowData) return nullptr;
  wchar_t* text = nullptr;
  gvItemGetText(instance->rowData, instance, 0, row + 1, column, &text, 0, 0, nullptr, instance->pool,
                instance->subPool, nullptr);
  return text;
}

struct PoolText {
  GVInstance* instance;
  wchar_t* text;
  ~PoolText() {
    if (text) KcPoolFree(instance->pool, text);
  }
};

bool mirrorDrawing(const GVInstance* instance) {
  return instance && (instance->modeFlags & GV_LAYOUT_MODE_NATIVE_DOCUMENT);
}

int columnNumberOf(const GVGobRecord* object) {
  return object && object->kind == GV_GOB_COLUMN ? reinterpret_cast<const GVColumnGobRecord*>(object)->columnNumber : 0;
}

}  // namespace

LRESULT CALLBACK gvRichTextWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, sizeof(LONG_PTR), reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
      // The module makes the window one of its controls.
      if (WNDPROC procedure = controlProcedure()) return CallWindowProcW(procedure, window, message, wParam, lParam);
      return 0;
    }
    case WM_DESTROY: {
      if (WNDPROC procedure = GetPropW(window, KXRTC_STATE_PROPERTY) ? controlProcedure() : nullptr)
        CallWindowProcW(procedure, window, message, wParam, lParam);
      // The run-time side goes with the window, as a report control window's does.
      GVInstance* instance = gvInstanceFromWindow(window);
      if (instance && gvHasInstanceTag(instance) && instance->report) instance->report->ReleaseRuntime();
      SetWindowLongPtrW(window, sizeof(LONG_PTR), 0);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case GV_MSG_PRINT: {
      // The report prints its pages through the print job, which hands them to the
      // control: wParam 0x10 asks for gvPrintEx, 0x1 for the cancel dialog.
      GVInstance* instance = gvInstanceFromWindow(window);
      if (!instance || !gvHasInstanceTag(instance)) return GV_PRINT_FAILED;
      const int cancelDialog = (wParam & 0x1) ? 1 : 0;
      return (wParam & 0x10) ? gvPrintEx(instance, cancelDialog, reinterpret_cast<void*>(lParam))
                             : gvPrint(instance, cancelDialog, reinterpret_cast<void*>(lParam));
    }
    case GV_MSG_ROW_COUNT: {
      // The rows of the report the window shows, as a report control window answers them.
      GVInstance* instance = gvInstanceFromWindow(window);
      return instance && gvHasInstanceTag(instance) && instance->report ? gvReportRowCount(instance->report) : 0;
    }
    case WM_NCDESTROY: {
      if (WNDPROC procedure = GetPropW(window, KXRTC_STATE_PROPERTY) ? controlProcedure() : nullptr)
        CallWindowProcW(procedure, window, message, wParam, lParam);
      gvDeleteControlOfWindow(window);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    default: {
      // Only the module's exported procedure is called: the "RTC" property says that
      // the module owns the window, and nothing in its state is taken for code.
      WNDPROC procedure = GetPropW(window, KXRTC_STATE_PROPERTY) ? controlProcedure() : nullptr;
      if (!procedure) return DefWindowProcW(window, message, wParam, lParam);
      // Each paint shows the rows as they are now: retrieved, inserted, deleted or edited.
      if (message == WM_PAINT || message == WM_PRINTCLIENT) {
        GVInstance* instance = gvInstanceFromWindow(window);
        if (instance && gvHasInstanceTag(instance)) gvRichTextRefreshRows(instance, window);
      }
      return CallWindowProcW(procedure, window, message, wParam, lParam);
    }
  }
}

// --- the host of rich-text windows ----------------------------------------------------------

HMODULE gvRichTextModule() {
  static std::once_flag once;
  static HMODULE module = nullptr;
  std::call_once(once, [] {
    // Beside the engine first, where its build puts it; then along the search path.
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(gvModule().module, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
      wchar_t* slash = wcsrchr(path, L'\\');
      if (slash && static_cast<size_t>(slash + 1 - path) + wcslen(KXRTC_MODULE_NAME) < MAX_PATH) {
        wcscpy(slash + 1, KXRTC_MODULE_NAME);
        if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) module = LoadLibraryW(path);
      }
    }
    if (!module && SearchPathW(nullptr, KXRTC_MODULE_NAME, nullptr, MAX_PATH, path, nullptr) > 0)
      module = LoadLibraryW(path);
  });
  return module;
}

GVRichTextHost* GVRichTextHost::Create(GVGridvale* report) {
  auto* host = new (std::nothrow) GVRichTextHost(report);
  if (!host || !gvRichTextModule()) return host;
  GVRichTextCreateRecord record{};
  record.fields[40] = 1;  // byte 160: the hidden host window
  uint8_t parameters[GV_RTH_CONTROL_PARAMS_SIZE] = {};
  record.controlParams = parameters;
  host->hostWindow_ = CreateWindowExW(0, KXRTC_WINDOW_CLASS, L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, &record);
  return host;
}

GVRichTextHost::~GVRichTextHost() {
  if (activeEditor_ && IsWindow(activeEditor_)) DestroyWindow(activeEditor_);
  if (hostWindow_ && IsWindow(hostWindow_)) DestroyWindow(hostWindow_);
}

void GVRichTextHost::DrawValue(GVPaintContext* paint, int32_t row, GVGobRecord* object, const RECT& rect) {
  if (!paint || !paint->dc || !object || !report_ || !hostWindow_) return;
  GVInstance* instance = report_->Instance();
  HDC dc = paint->dc;
  if (!mirrorDrawing(instance) && !RectVisible(dc, &rect)) return;
  // The current cell's shown editor shows the value itself.
  if (object->kind == GV_GOB_COLUMN && instance->editWindow && IsWindow(instance->editWindow) &&
      IsWindowVisible(instance->editWindow) && instance->editCellRow == row &&
      instance->editCellColumn == columnNumberOf(object))
    return;
  // The value: a column's text, a computed field's text, or the file a file-reading
  // field names, found along the search path.
  PoolText text{instance, nullptr};
  bool file = false;
  wchar_t path[MAX_PATH] = {};
  if (object->kind == GV_GOB_COLUMN) {
    text.text = itemText(instance, row, columnNumberOf(object));
    if (!text.text) return;
  } else if (object->kind == GV_GOB_COMPUTE) {
    auto* field = reinterpret_cast<GVComputeGobRecord*>(object);
    GVEvalRowScope scope(instance, row);
    text.text = gvFormatComputeTextLocale(instance, field, nullptr);
    if (!text.text) return;
    if (field->expression && field->expression->code == GV_EXPR_VALUE_RICHTEXTFILE) {
      file = SearchPathW(nullptr, text.text, nullptr, MAX_PATH, path, nullptr) > 0;
      if (!file) return;
    }
  } else {
    return;
  }
  KXRTC_PRINT_REQUEST request{};
  request.dc = dc;
  request.valueKind = KXRTC_VALUE_TEXT;
  request.value = file ? static_cast<const void*>(path) : static_cast<const void*>(text.text);
  request.zoom = 100;
  int left = rect.left + 1, top = rect.top + 1;
  if (GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER) {
    left += GetDeviceCaps(dc, PHYSICALOFFSETX);
    top += GetDeviceCaps(dc, PHYSICALOFFSETY);
  } else if ((instance->stateFlags & GV_STATE_PRINT_PREVIEW) && instance->previewZoom != 0 &&
             instance->previewZoom != 100) {
    request.zoom = static_cast<int16_t>(instance->previewZoom);
  } else if (instance->zoom > 0) {
    request.zoom = static_cast<int16_t>(instance->zoom);
  }
  request.topTwips = toTwips(dc, LOGPIXELSY, top);
  request.leftTwips = toTwips(dc, LOGPIXELSX, left);
  request.rightTwips = toTwips(dc, LOGPIXELSX, left + (rect.right - rect.left));
  request.topPixels = rect.top;
  request.twipsPerPixelY = 1440.0 / devicePixelsPerInch(dc, LOGPIXELSY);
  request.leftPixels = rect.left;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  SendMessageW(hostWindow_, file ? KXRTC_MSG_PRINT_DOCUMENT : KXRTC_MSG_PRINT_TEXT, sizeof(request),
               reinterpret_cast<LPARAM>(&request));
  if (saved) RestoreDC(dc, saved);
}

int32_t GVRichTextHost::MeasureText(HDC dc, const wchar_t* richText, int32_t width) {
  if (!hostWindow_) return 0;
  ScreenDC screen;
  if (!dc) dc = screen.Get();
  if (!dc) return 0;
  int32_t twips = toTwips(dc, LOGPIXELSX, width);
  if (twips < 0) twips = 0;
  const LRESULT height = SendMessageW(hostWindow_, KXRTC_MSG_MEASURE_TEXT, static_cast<WPARAM>(twips),
                                      reinterpret_cast<LPARAM>(richText ? richText : L""));
  if (height <= 0) return 0;
  return fromTwips(dc, LOGPIXELSY, static_cast<int32_t>(height));
}

int32_t GVRichTextHost::MeasureColumn(GVPaintContext* paint, int32_t row, GVGobRecord* column, int32_t width) {
  const int number = columnNumberOf(column);
  if (!number || !report_) return 0;
  if (CacheOn() && !HeightCacheMiss(number, row)) return CachedHeight(number, row);
  GVInstance* instance = report_->Instance();
  PoolText text{instance, itemText(instance, row, number)};
  const int32_t height = MeasureText(paint ? paint->dc : nullptr, text.text, width);
  if (CacheOn()) StoreHeight(number, row, height);
  return height;
}

int32_t GVRichTextHost::MeasureCompute(GVPaintContext* paint, int32_t row, GVGobRecord* compute, int32_t width) {
  if (!compute || compute->kind != GV_GOB_COMPUTE || !report_) return 0;
  if (CacheOn()) {
    const int32_t cached = CachedComputeHeight(compute, row);
    if (cached > 0) return cached;
  }
  GVInstance* instance = report_->Instance();
  wchar_t* made = nullptr;
  {
    GVEvalRowScope scope(instance, row);
    made = gvFormatComputeText(instance, reinterpret_cast<GVComputeGobRecord*>(compute), nullptr);
  }
  PoolText text{instance, made};
  const int32_t height = MeasureText(paint ? paint->dc : nullptr, text.text, width);
  if (CacheOn()) StoreComputeHeight(compute, row, height);
  return height;
}

void GVRichTextHost::ReleaseActiveEditor() {
  if (activeEditor_) SendMessageW(activeEditor_, KXRTC_MSG_RELEASE, 0, 0);
}
void GVRichTextHost::ReloadValue(void* value) {
  if (hostWindow_ && value)
    SendMessageW(hostWindow_, KXRTC_MSG_RELOAD_DOCUMENT, KXRTC_VALUE_DOCUMENT, reinterpret_cast<LPARAM>(value));
}

void GVRichTextHost::SaveItemAsHtml(std::wstring* out, int32_t row, GVGobRecord* column) {
  const int number = columnNumberOf(column);
  if (!out || !number || !report_ || !hostWindow_) return;
  GVInstance* instance = report_->Instance();
  PoolText text{instance, itemText(instance, row, number)};
  if (text.text) out->append(TextAsHtml(text.text));
}

std::wstring GVRichTextHost::TextAsHtml(const wchar_t* richText) {
  std::wstring html;
  auto save = moduleExport<KXRTC_SAVE_TO_MEMORY>(KXRTC_EXPORT_SAVE_TO_MEMORY);
  if (!hostWindow_ || !save || !richText) return html;
  SendMessageW(hostWindow_, KXRTC_MSG_MEASURE_TEXT, 0, reinterpret_cast<LPARAM>(richText));
  if (wchar_t* document = save(hostWindow_, KXRTC_FORMAT_HTML)) {
    AppendHtmlBody(&html, document);
    KcDelete(document);
  }
  return html;
}

void GVRichTextHost::AppendHtmlBody(std::wstring* out, const wchar_t* html) {
  if (!out) return;
  const std::wstring text = html ? html : L"";
  auto startsAt = [&](size_t at, const wchar_t* word) { return _wcsnicmp(text.c_str() + at, word, wcslen(word)) == 0; };
  size_t at = 0;
  // Nothing is copied before the body; its tag's attributes move to the div.
  for (; at < text.size() && !startsAt(at, L"<body"); ++at) {
  }
  if (at < text.size()) {
    const size_t close = text.find(L'>', at);
    const size_t end = close == std::wstring::npos ? text.size() : close + 1;
    out->append(L"<div ").append(text, at + 5, end - at - 5);
    at = end;
    while (at < text.size()) {
      if (startsAt(at, L"</body>")) break;
      // A paragraph tag is "<p" followed by ">" or white space, not "<pre" or "<param".
      if (startsAt(at, L"<p") && at + 2 < text.size() && (text[at + 2] == L'>' || iswspace(text[at + 2]))) {
        const size_t tagEnd = text.find(L'>', at);
        if (tagEnd != std::wstring::npos) {
          // A tag with a style of its own gets the margins first inside it, since an
          // attribute given twice is no HTML.
          std::wstring tag = text.substr(at, tagEnd - at);
          std::wstring lower = tag;
          for (wchar_t& c : lower) c = towlower(c);
          const size_t style = lower.find(L"style=");
          if (style != std::wstring::npos && style + 6 < tag.size() &&
              (tag[style + 6] == L'"' || tag[style + 6] == L'\''))
            out->append(tag.insert(style + 7, L"margin:0pt;")).push_back(L'>');
          else out->append(tag).append(L" style=\"margin:0pt\">");
          at = tagEnd + 1;
          continue;
        }
      }
      out->push_back(text[at++]);
    }
  }
  out->append(L"</div>");
}

int32_t GVRichTextHost::PlainTextLength(const wchar_t* richText) {
  if (!hostWindow_) return 0;
  SendMessageW(hostWindow_, KXRTC_MSG_LOAD_TEXT, 0, reinterpret_cast<LPARAM>(richText ? richText : L""));
  const LRESULT length = SendMessageW(hostWindow_, KXRTC_MSG_PLAIN_LENGTH, 0, 0);
  return length > 0 ? static_cast<int32_t>(length) : 0;
}

void GVRichTextHost::CopyPlainText(const wchar_t*, wchar_t* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  buffer[0] = 0;
  if (hostWindow_)
    SendMessageW(hostWindow_, KXRTC_MSG_GET_PLAIN, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer));
  buffer[size - 1] = 0;
}

// --- height caches --------------------------------------------------------------------------

void GVRichTextHost::SwitchCache(bool on) { cacheOn_ = on; }
bool GVRichTextHost::CacheOn() const { return cacheOn_; }

void GVRichTextHost::ResetHeightCache() {
  const GVTableData* data = report_ && report_->Instance() ? report_->Instance()->rowData : nullptr;
  columnCount_ = static_cast<int16_t>(data ? data->ColumnCount() : 0);
  firstRow_ = data && data->firstShownRow >= 0 ? data->firstShownRow : 0;
  rowCount_ = data && data->lastShownRow >= firstRow_ ? data->lastShownRow - firstRow_ + 1 : 0;
  cellHeights_.assign(static_cast<size_t>(columnCount_) * static_cast<size_t>(rowCount_), 0);
}

bool GVRichTextHost::RowShown(int32_t row) const {
  const GVTableData* data = report_ && report_->Instance() ? report_->Instance()->rowData : nullptr;
  return data && data->lastShownRow >= 0 && row >= data->firstShownRow && row <= data->lastShownRow;
}

bool GVRichTextHost::HeightCacheMiss(int32_t column, int32_t row) const { return CachedHeight(column, row) <= 0; }

int32_t GVRichTextHost::CachedHeight(int32_t column, int32_t row) const {
  if (column < 1 || column > columnCount_ || row < firstRow_ || row >= firstRow_ + rowCount_) return 0;
  return cellHeights_[static_cast<size_t>(row - firstRow_) * columnCount_ + (column - 1)];
}

void GVRichTextHost::StoreHeight(int32_t column, int32_t row, int32_t height) {
  if (!RowShown(row)) return;
  if (column < 1 || column > columnCount_ || row < firstRow_ || row >= firstRow_ + rowCount_) ResetHeightCache();
  if (column < 1 || column > columnCount_ || row < firstRow_ || row >= firstRow_ + rowCount_) return;
  cellHeights_[static_cast<size_t>(row - firstRow_) * columnCount_ + (column - 1)] = height;
}

void GVRichTextHost::ResetComputeCache() {
  computes_.clear();
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  for (const GVGobRecord* gob = instance && instance->detailBand ? instance->detailBand->firstGob : nullptr; gob;
       gob = gob->next)
    if (gob->kind == GV_GOB_COMPUTE) computes_.push_back(gob);
  const GVTableData* data = instance ? instance->rowData : nullptr;
  firstRow_ = data && data->firstShownRow >= 0 ? data->firstShownRow : 0;
  computeRowCount_ = data && data->lastShownRow >= firstRow_ ? data->lastShownRow - firstRow_ + 1 : 0;
  computeHeights_.assign(computes_.size() * static_cast<size_t>(computeRowCount_), 0);
}

bool GVRichTextHost::ComputeIndex(const GVGobRecord* compute, int32_t row, int32_t* index) const {
  if (row < firstRow_ || row >= firstRow_ + computeRowCount_) return false;
  for (size_t i = 0; i < computes_.size(); ++i) {
    if (computes_[i] != compute) continue;
    if (index) *index = static_cast<int32_t>(i);
    return true;
  }
  return false;
}

void GVRichTextHost::StoreComputeHeight(const GVGobRecord* compute, int32_t row, int32_t height) {
  if (!RowShown(row)) return;
  int32_t index = 0;
  if (!ComputeIndex(compute, row, &index)) {
    ResetComputeCache();
    if (!ComputeIndex(compute, row, &index)) return;
  }
  computeHeights_[static_cast<size_t>(row - firstRow_) * computes_.size() + index] = height;
}

int32_t GVRichTextHost::CachedComputeHeight(const GVGobRecord* compute, int32_t row) const {
  int32_t index = 0;
  if (!ComputeIndex(compute, row, &index)) return 0;
  return computeHeights_[static_cast<size_t>(row - firstRow_) * computes_.size() + index];
}

// --- messages of editor windows ---------------------------------------------------------------

void gvRichTextSetOption(HWND window, COLORREF color) {
  if (window) SendMessageW(window, KXRTC_MSG_SET_OPTION, KXRTC_OPT_BACKCOLOR, static_cast<LPARAM>(color));
}

bool gvRichTextResetEditor(HWND window, const wchar_t* text, uint32_t optionBits) {
  if (!window) return false;
  SendMessageW(window, KXRTC_MSG_CLEAR, 0, 0);
  SendMessageW(window, KXRTC_MSG_SET_OPTION, KXRTC_OPT_DISPLAYONLY, 0);
  const bool loaded =
      SendMessageW(window, KXRTC_MSG_LOAD_TEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) == KXRTC_OK;
  // A document the control cannot read is shown empty and read-only, so that no edit
  // replaces the stored item unseen.
  if (!loaded) optionBits |= kOptionDisplayOnly;
  if (optionBits & kOptionAutoSelect) SendMessageW(window, KXRTC_MSG_AUTOSELECT_ON, 0, 0);
  if (optionBits & kOptionDisplayOnly) SendMessageW(window, KXRTC_MSG_SET_OPTION, KXRTC_OPT_DISPLAYONLY, 1);
  SendMessageW(window, KXRTC_MSG_SET_OPTION, KXRTC_OPT_VSCROLLBAR, (optionBits & kOptionVScrollBar) ? 1 : 0);
  gvRichTextApplyOptions(window);
  return loaded;
}

void gvRichTextGetText(HWND window, wchar_t* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  buffer[0] = 0;
  if (window) SendMessageW(window, KXRTC_MSG_GET_TEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer));
  buffer[size - 1] = 0;
}

int32_t gvRichTextGetTextLength(HWND window) {
  const LRESULT length = window ? SendMessageW(window, KXRTC_MSG_GET_TEXT_LENGTH, 0, 0) : 0;
  return length > 0 ? static_cast<int32_t>(length) : 0;
}

void gvRichTextApplyOptions(HWND window) {
  if (window) SendMessageW(window, KXRTC_MSG_SET_OPTION, KXRTC_OPT_APPLY, 0);
}

LRESULT gvRichTextOwnsWindow(HWND editor, HWND other) {
  return editor ? SendMessageW(editor, KXRTC_MSG_OWNS_WINDOW, reinterpret_cast<WPARAM>(other), 0) : 0;
}

void gvRichTextRelease(HWND window) {
  if (window) SendMessageW(window, KXRTC_MSG_RELEASE, 0, 0);
}

void gvRichTextSendCommand(HWND window) {
  if (window) SendMessageW(window, KXRTC_MSG_COMMAND, 0, 0);
}

void gvRichTextPlaceEditor(HWND window, HDC dc, const RECT& cell, int32_t height) {
  if (!window) return;
  MoveWindow(window, cell.left, cell.top, cell.right - cell.left, height, TRUE);
  SendMessageW(window, KXRTC_MSG_SET_WIDTH, 0, toTwips(dc, LOGPIXELSX, cell.right - cell.left));
}

// --- host entry points ------------------------------------------------------------------------

namespace {

// Runs `work` with the report's host and the item's rich text (null for a null item),
// after checking the handle, the row, the column and the module.
template <class F>
int32_t withItem(GVInstance* instance, int32_t row, int32_t column, F&& work) {
  if (!gvIsKnownInstance(instance) || !instance->report) return GV_ERR_NOT_REPORT;
  return gvRecover(instance, int32_t{-1}, [&]() -> int32_t {
    const GVTableData* data = instance->rowData;
    if (!data || column < 1 || column > data->ColumnCount()) return -2;
    if (row < 1 || row > data->RowCount(0)) return -1;
    GVRichTextHost* host = instance->report->RichTextHost();
    if (!host || !host->HostWindow()) return -4;
    PoolText text{instance, itemText(instance, row - 1, column)};
    return work(host, text.text ? text.text : L"");
  });
}

int32_t copyOut(const std::wstring& text, wchar_t* buffer, int32_t capacity) {
  if (buffer && capacity > 0) lstrcpynW(buffer, text.c_str(), capacity);
  return static_cast<int32_t>(text.size());
}

}  // namespace

extern "C" {

int32_t GV_STDCALL gvRichTextItemPlain(GVInstance* instance, int32_t row, int32_t column, wchar_t* buffer,
                                       int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = 0;
  return withItem(instance, row, column, [&](GVRichTextHost* host, const wchar_t* rich) {
    const int32_t length = host->PlainTextLength(rich);
    std::wstring plain(static_cast<size_t>(length) + 1, L'\0');
    host->CopyPlainText(rich, plain.data(), length + 1);
    plain.resize(wcslen(plain.c_str()));
    return copyOut(plain, buffer, capacity);
  });
}

int32_t GV_STDCALL gvRichTextItemHtml(GVInstance* instance, int32_t row, int32_t column, wchar_t* buffer,
                                      int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = 0;
  return withItem(instance, row, column, [&](GVRichTextHost* host, const wchar_t* rich) {
    return copyOut(host->TextAsHtml(rich), buffer, capacity);
  });
}

int32_t GV_STDCALL gvRichTextItemHeight(GVInstance* instance, int32_t row, int32_t column, int32_t width) {
  return withItem(instance, row, column,
                  [&](GVRichTextHost* host, const wchar_t* rich) { return host->MeasureText(nullptr, rich, width); });
}

int32_t GV_STDCALL gvHostRichTextFindField(GVInstance* instance, const wchar_t* name, void** object) {
  if (object) *object = nullptr;
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  GVGobRecord* field = gvRichTextFindField(instance, name);
  if (object) *object = field;
  return field ? 1 : 0;
}

}  // extern "C"
