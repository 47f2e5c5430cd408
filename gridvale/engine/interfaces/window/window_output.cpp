// Entry points of the output facade by control window: the XHTML documents, the HTML
// page in parts, the plain-text file and the posted web page.
#include "control/window_guard.h"
#include "files/gridvale_renderer.h"
#include "interfaces/window/window_entries.h"
#include "model/output_facade.h"
#include "model/settings/settings_records.h"

int32_t GV_STDCALL gvWndGenerateXHTML(HWND window, void* output) {
  // `output` takes the page document; the style document is not handed out here.
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    void* second = nullptr;
    const int32_t result = report->RenderXHTML(static_cast<void**>(output), &second);
    if (second) static_cast<IUnknown*>(second)->Release();
    return result;
  });
}

// Page and second part: pool strings of the instance. Rows 1-based, columns as the
// table layout counts them.
int32_t GV_STDCALL gvWndGenerateHTMLParts(HWND window, void* page, void* second, void* target, void* firstRow,
                                          void* lastRow, void* firstColumn, void* lastColumn) {
  auto word = [](void* value) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(value)); };
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) {
    return report->GenerateHTMLParts(static_cast<wchar_t**>(page), static_cast<wchar_t**>(second),
                                     static_cast<const wchar_t*>(target), word(firstRow), word(lastRow),
                                     word(firstColumn), word(lastColumn));
  });
}

// File, column separator, quote text and line end; line breaks inside values become blanks.
int32_t GV_STDCALL gvWndGenerateTextMode2(HWND window, void* file, void* separator, void* quote, void* lineEnd) {
  return gvWndForward<int32_t>(window, -1, [&](GVGridvale* report) {
    return report->GenerateTextMode2(static_cast<const wchar_t*>(file), static_cast<const wchar_t*>(separator),
                                     static_cast<const wchar_t*>(quote), static_cast<const wchar_t*>(lineEnd), 0);
  });
}

// The posted context alone: applied with no action word, which nothing runs for.
int32_t GV_STDCALL gvWndApplyWebContext(HWND window, void* context) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    return report->ApplyWebContext(nullptr, static_cast<const wchar_t*>(context));
  });
}

extern "C" {

int32_t GV_STDCALL gvGenerateHTMLPage(GVInstance* instance, wchar_t* buffer, int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  return gvInstanceForward<int32_t>(instance, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    GVGridvaleRenderer* facade = gvRendererOf(report);
    if (!facade) return 0;
    GVTextBuffer page = {};
    int wrote = 0;
    facade->RenderHTMLPage(0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &wrote, &page);
    const int32_t length = page.length;
    if (buffer && capacity > 0 && page.text) lstrcpynW(buffer, page.text, capacity);
    KcTextBufFree(&page);
    return length;
  });
}

int32_t GV_STDCALL gvSetResourceLocator(GVInstance* instance, GV_RESOURCE_LOCATOR locator) {
  return gvInstanceForward<int32_t>(instance, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    report->Instance()->resourceLocator = locator;
    return 1;
  });
}

int32_t GV_STDCALL gvSetScriptSink(GVInstance* instance, GV_SCRIPT_SINK sink) {
  return gvInstanceForward<int32_t>(instance, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    report->SetScriptSink(sink);
    return 1;
  });
}

int32_t GV_STDCALL gvSetPictureCallback(GVInstance* instance, GV_PICTURE_CALLBACK callback) {
  return gvInstanceForward<int32_t>(instance, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    GVHTMLGenRecord* gen = gvHtmlGenRecord(report->Instance(), 1);
    if (!gen) return 0;
    if (!gen->state) gen->state = gvNewHtmlGenState(report->Instance());
    if (!gen->state) return 0;
    gen->state->pictureCallback = callback;
    return 1;
  });
}

}  // extern "C"
