// Entry points of the XHTML export: the page as text, and the page and style documents
// written as files.
#include <windows.h>

#include <type_traits>

#include "control/window_guard.h"
#include "core/instance.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_xml.h"
#include "model/gridvale.h"
#include "model/output_facade.h"

namespace {

// A document written to `path` as UTF-8: true when it was.
bool WriteDocument(IKcXmlDocument* document, const wchar_t* path) {
  IKcString* file = nullptr;
  IKcString* encoding = nullptr;
  bool written = false;
  // The second string is created only if the first one was, so either may still be null
  // afterwards. This is why each is released under its own test.
  if (SUCCEEDED(KcStringCreate(path, &file)) && SUCCEEDED(KcStringCreate(L"UTF-8", &encoding)))
    written = SUCCEEDED(document->WriteToFile(file, encoding, 1));
  if (file) file->Release();
  if (encoding) encoding->Release();
  return written;
}

}  // namespace

extern "C" {

// Returns the length the renderer reported, not the number of characters copied. A caller can
// therefore pass a null buffer to learn the size, and can compare the result with its capacity to
// see whether the text was cut.
int32_t GV_STDCALL gvGenerateXHTMLText(GVInstance* instance, int32_t mode, wchar_t* buffer, int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  if (mode != GV_XHTML_PAGE && mode != GV_XHTML_XSLT) return GV_ERR_NOT_REPORT;
  return gvInstanceForward<int32_t>(instance, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    GVInstance* own = report->Instance();
    wchar_t* text = nullptr;
    uint32_t length = 0, room = 0;
    report->RenderXHTMLText(mode, own->pool, own->subPool, nullptr, nullptr, nullptr, &text, &length, &room);
    if (buffer && capacity > 0) lstrcpynW(buffer, text ? text : L"", capacity);
    // The text was made in the instance's pool and must go back to that same pool, after the copy
    // above has been taken.
    if (text) KcPoolFree(own->pool, text);
    return static_cast<int32_t>(length);
  });
}

int32_t GV_STDCALL gvGenerateXHTMLDocuments(GVInstance* instance, const wchar_t* pagePath, const wchar_t* cssPath) {
  // Paths are tested before the instance, so an empty path gives the file error even when the
  // instance is bad too.
  if (!pagePath || !*pagePath || !cssPath || !*cssPath) return GV_OUTPUT_FILE_ERROR;
  return gvInstanceForward<int32_t>(instance, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    void* page = nullptr;
    void* css = nullptr;
    int32_t result = report->RenderXHTML(&page, &css);
    // A document that was not produced is skipped without an error. The style document is written
    // only while the result is not negative, and a page file already written stays when the second
    // write fails.
    if (result >= 0 && page && !WriteDocument(static_cast<IKcXmlDocument*>(page), pagePath))
      result = GV_OUTPUT_FILE_ERROR;
    if (result >= 0 && css && !WriteDocument(static_cast<IKcXmlDocument*>(css), cssPath)) result = GV_OUTPUT_FILE_ERROR;
    // Both documents are released whatever the result was, since a failed write does not end their
    // ownership here.
    if (page) static_cast<IKcXmlDocument*>(page)->Release();
    if (css) static_cast<IKcXmlDocument*>(css)->Release();
    return result;
  });
}

}  // extern "C"

// A C-linkage name does not carry the parameter types, so a host that finds the function by name
// would not notice a changed signature. These checks stop the build instead.
static_assert(std::is_same_v<decltype(&gvGenerateXHTMLText), GV_PFN_gvGenerateXHTMLText>);
static_assert(std::is_same_v<decltype(&gvGenerateXHTMLDocuments), GV_PFN_gvGenerateXHTMLDocuments>);
