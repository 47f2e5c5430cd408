// Creation of a rich-text report's host window: the creation record the rich-text
// presentation reads, the window, and the run-time side a report control window would
// give the instance. The window procedure keeps the instance's run-time side for the
// window's life; the rich-text control itself comes with the presentation's module.
#include "control/richtext_host.h"

#include <string.h>

#include <iterator>

#include "control/control_object.h"
#include "control/instance_api.h"
#include "control/instance_data_internal.h"
#include "control/module_init.h"
#include "control/recovery.h"
#include "control/row_ops.h"
#include "model/gridvale.h"
#include "model/rich_text_settings.h"

namespace {

// The record's setting flags in the order of its fields 5 to 16.
constexpr uint32_t kFlagFields[] = {
    GV_RTF_WORDWRAP,          GV_RTF_PICTUREFRAME,           GV_RTF_RETURNSVISIBLE, GV_RTF_SPACESVISIBLE,
    GV_RTF_TABSVISIBLE,       GV_RTF_INPUTFIELDSVISIBLE,     GV_RTF_INPUTFIELDNAMESVISIBLE,
    GV_RTF_RULERBAR,          GV_RTF_TABBAR,                 GV_RTF_TOOLBAR,        GV_RTF_HEADERFOOTER,
    GV_RTF_POPMENU,
};
static_assert(std::size(kFlagFields) == 12, "fields 5 to 16 take one flag each");

// The second rich-text module, loaded once it is on the search path; its absence is
// no error.
void loadSecondModule(GVInstance* instance) {
  if (instance->richTextModule) return;
  wchar_t path[MAX_PATH] = {};
  if (SearchPathW(nullptr, L"kxrichtextn.dll", nullptr, MAX_PATH, path, nullptr) == 0) return;
  instance->richTextModule = LoadLibraryW(path);
}

GVRichTextCreateRecord* makeRecord(GVInstance* instance, uint32_t style) {
  auto* record = static_cast<GVRichTextCreateRecord*>(gvInstanceAlloc(instance, sizeof(GVRichTextCreateRecord)));
  if (!record) return nullptr;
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
  record->controlParams = gvInstanceAlloc(instance, GV_RTH_CONTROL_PARAMS_SIZE);
  return record;
}

}  // namespace

HWND gvCreateRichTextControl(const wchar_t* windowText, uint32_t style, uint32_t exStyle, int extended,
                             int x, int y, int width, int height, HWND parent, HMENU id,
                             GVInstance* instance) {
  if (!gvIsKnownInstance(instance) || (instance->modeFlags & GV_MODE_DATA_ONLY)) return nullptr;
  loadSecondModule(instance);
  GVRichTextCreateRecord* record = makeRecord(instance, style);
  const uint32_t windowStyle = style & ~static_cast<uint32_t>(WS_HSCROLL | WS_VSCROLL);
  if ((style & GV_STYLE_DATA_ONLY) && !(parent && IsWindow(parent))) parent = GetDesktopWindow();
  HWND window = CreateWindowExW(extended ? exStyle : WS_EX_LEFT, GV_WINDOW_CLASS_RICHTEXT,
                                windowText ? windowText : L"", windowStyle, x, y, width, height, parent, id,
                                gvModule().module, record);
  // The run-time side comes as a control window's does, also when the window failed.
  gvSetUpWindowDataSide(instance, window, style);
  if (GVGridvaleCtrl* control = gvNewControlObject()) {
    control->Attach(window, instance);
    if (window) SetPropW(window, GV_CONTROL_PROPERTY, control);
  }
  if (window) {
    SendMessageW(window, GV_RTH_MSG_LOAD_SETTINGS, 0, 0);
    SendMessageW(window, GV_RTH_MSG_LOAD_TEXT, 0, 0);
    if (instance->rowData && instance->report && gvReportRowCount(instance->report) > 0)
      SendMessageW(window, GV_RTH_MSG_FILL_FROM_ROWS, 0, 0);
  }
  return window;
}

const GVRichTextCreateRecord* gvRichTextCreateRecordOf(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  return reinterpret_cast<const GVRichTextCreateRecord*>(GetWindowLongPtrW(window, sizeof(LONG_PTR)));
}

LRESULT CALLBACK gvRichTextWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, sizeof(LONG_PTR), reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
      return 0;
    }
    case WM_DESTROY: {
      // The run-time side goes with the window, as a report control window's does.
      GVInstance* instance = gvInstanceFromWindow(window);
      if (instance && gvHasInstanceTag(instance) && instance->report) instance->report->ReleaseRuntime();
      SetWindowLongPtrW(window, sizeof(LONG_PTR), 0);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_NCDESTROY:
      gvDeleteControlOfWindow(window);
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// --- the host of rich-text windows ----------------------------------------------------------

HMODULE gvRichTextModule() { return nullptr; }

GVRichTextHost* GVGridvale::RichTextHost() {
  if (!richTextHost_) richTextHost_ = GVRichTextHost::Create(this);
  return richTextHost_;
}

GVRichTextHost* GVRichTextHost::Create(GVGridvale* report) { return new (std::nothrow) GVRichTextHost(report); }
GVRichTextHost::~GVRichTextHost() {
  if (hostWindow_) DestroyWindow(hostWindow_);
}
int GVRichTextHost::CreateColumnEditor(GVGobRecord*, void*) { return 0; }
void GVRichTextHost::DrawValue(GVPaintContext*, int32_t, GVGobRecord*, const RECT&) {}
int32_t GVRichTextHost::MeasureColumn(GVPaintContext*, int32_t, GVGobRecord*, int32_t) { return 0; }
int32_t GVRichTextHost::MeasureCompute(GVPaintContext*, int32_t, GVGobRecord*, int32_t) { return 0; }
int32_t GVRichTextHost::MeasureText(HDC, const wchar_t*, int32_t) { return 0; }
void GVRichTextHost::ShowBlobEditor(GVGobRecord*, int32_t, int, const RECT&) {}
void GVRichTextHost::HideBlobEditor() {}
void GVRichTextHost::ReleaseActiveEditor() {}
void GVRichTextHost::ReloadValue(void*) {}
void GVRichTextHost::SaveItemAsHtml(std::wstring*, int32_t, GVGobRecord*) {}
std::wstring GVRichTextHost::TextAsHtml(const wchar_t*) { return {}; }
void GVRichTextHost::AppendHtmlBody(std::wstring* out, const wchar_t*) {
  if (out) out->append(L"</div>");
}
int32_t GVRichTextHost::PlainTextLength(const wchar_t*) { return 0; }
void GVRichTextHost::CopyPlainText(const wchar_t*, wchar_t* buffer, int32_t size) {
  if (buffer && size > 0) buffer[0] = 0;
}
void GVRichTextHost::ResetHeightCache() {}
bool GVRichTextHost::HeightCacheMiss(int32_t, int32_t) const { return true; }
bool GVRichTextHost::RowShown(int32_t) const { return false; }
int32_t GVRichTextHost::CachedHeight(int32_t, int32_t) const { return 0; }
void GVRichTextHost::StoreHeight(int32_t, int32_t, int32_t) {}
void GVRichTextHost::ResetComputeCache() {}
bool GVRichTextHost::ComputeIndex(const GVGobRecord*, int32_t, int32_t*) const { return false; }
void GVRichTextHost::StoreComputeHeight(const GVGobRecord*, int32_t, int32_t) {}
int32_t GVRichTextHost::CachedComputeHeight(const GVGobRecord*, int32_t) const { return 0; }
bool GVRichTextHost::CacheOn() const { return false; }

void gvRichTextSetOption(HWND, COLORREF) {}
void gvRichTextResetEditor(HWND, const wchar_t*, uint32_t) {}
void gvRichTextGetText(HWND, wchar_t* buffer, int32_t size) {
  if (buffer && size > 0) buffer[0] = 0;
}
int32_t gvRichTextGetTextLength(HWND) { return 0; }
void gvRichTextApplyOptions(HWND) {}
LRESULT gvRichTextOwnsWindow(HWND, HWND) { return 0; }
void gvRichTextRelease(HWND) {}
void gvRichTextSendCommand(HWND) {}
void gvRichTextPlaceEditor(HWND, HDC, const RECT&, int32_t) {}
