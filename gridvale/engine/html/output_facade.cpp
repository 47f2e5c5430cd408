// The report's output facade: each operation checks the report's state, picks a
// renderer, runs it through the layout driver and hands the text out.
#include "html/output_facade.h"

#include <new>

#include "model/gridvale.h"
#include "model/instance.h"

// Supplies the base renderer's answers: an operation that has nothing to produce clears the
// outputs it was given and returns a fixed result code, or leaves the caller's text buffer as it
// was. Two methods do more than answer for themselves, since the default page call goes through
// the page renderer and the second text mode goes through the general text writer. The result
// codes differ by operation, so a caller can tell nothing produced from not possible or a file
// error. Creation yields null when memory runs out, so the result has to be tested before use.
GVGridvaleRenderer* gvCreateGridvaleRenderer(GVGridvale* report) {
  return new (std::nothrow) GVGridvaleRenderer(report);
}

// Both outputs are optional. Those given are set to null before the return, so a caller that tests
// or frees them finds no stale pointer.
int32_t GVGridvaleRenderer::GenerateXHTML(void** document, void** secondDocument) {
  if (document) *document = nullptr;
  if (secondDocument) *secondDocument = nullptr;
  return GV_OUTPUT_NOTHING;
}

int32_t GVGridvaleRenderer::SaveAs(GVSaveAsRequest*) { return GV_OUTPUT_NOT_POSSIBLE; }

int32_t GVGridvaleRenderer::PDFPageSize(GVSaveAsRequest*) { return 0; }

// The result is null rather than an empty string, so callers must test it before reading.
wchar_t* GVGridvaleRenderer::GenerateHTML(KCPOOL, KCSUBPOOL, const wchar_t*) { return nullptr; }

// The caller's two buffers pass straight through, each as text, length and capacity. The flag that
// says whether anything was written stays local, so this caller cannot learn it.
void GVGridvaleRenderer::GenerateHTMLDefault(int omitTitle, int notWebPage, KCPOOL pool,
                                             KCSUBPOOL subPool, wchar_t** text, uint32_t* length,
                                             uint32_t* capacity, wchar_t** second,
                                             uint32_t* secondLength, uint32_t* secondCapacity) {
  int wrote = 0;
  RenderHTMLPage(omitTitle, notWebPage, pool, subPool, text, length, capacity, second, secondLength,
                 secondCapacity, &wrote, nullptr);
}

int32_t GVGridvaleRenderer::GenerateHTMLParts(wchar_t** page, wchar_t** second, const wchar_t*,
                                              int32_t, int32_t, int32_t, int32_t) {
  if (page) *page = nullptr;
  if (second) *second = nullptr;
  return GV_OUTPUT_NOTHING;
}

// Text, length and capacity stay untouched, so whatever the caller had already appended is kept.
void GVGridvaleRenderer::GenerateXHTMLText(int, KCPOOL, KCSUBPOOL, void*, void*, void*, wchar_t**,
                                           uint32_t*, uint32_t*) {}

// XML, DTD and XSD come with the XML renderers; until then they append nothing.
void GVGridvaleRenderer::GenerateXML(KCPOOL, KCSUBPOOL, wchar_t**, uint32_t*, uint32_t*) {}
void GVGridvaleRenderer::GenerateDTD(KCPOOL, KCSUBPOOL, wchar_t**, uint32_t*, uint32_t*) {}
void GVGridvaleRenderer::GenerateXSD(KCPOOL, KCSUBPOOL, wchar_t**, uint32_t*, uint32_t*) {}
void GVGridvaleRenderer::GenerateXSLFO(KCPOOL, KCSUBPOOL, wchar_t**, uint32_t*, uint32_t*) {}

int32_t GVGridvaleRenderer::LoadRowsFromValues(const GVValueArrayRequest*) {
  return GV_OUTPUT_VALUE_KIND;
}

// Fixes the mode argument at 2 and hands the rest on unchanged, so its result is whatever
// GenerateText returns.
int32_t GVGridvaleRenderer::GenerateTextMode2(const wchar_t* fileName, const wchar_t* separator,
                                              const wchar_t* quote, const wchar_t* lineEnd,
                                              int keepLineBreaks) {
  return GenerateText(fileName, separator, quote, lineEnd, keepLineBreaks, 2);
}

int32_t GVGridvaleRenderer::GenerateText(const wchar_t*, const wchar_t*, const wchar_t*,
                                         const wchar_t*, int, int) {
  return GV_OUTPUT_FILE_ERROR;
}

// The code is narrowed to 16 bits to fit the return type.
int16_t GVGridvaleRenderer::ApplyWebContext(const wchar_t*, const wchar_t*) {
  return static_cast<int16_t>(GV_OUTPUT_NOTHING);
}

int32_t GVGridvaleRenderer::ImportFile(const GVImportRequest*) { return GV_OUTPUT_IMPORT_TYPE; }

// Only the flag is set, to 0, and only when the caller passed one.
void GVGridvaleRenderer::RenderHTMLPage(int, int, KCPOOL, KCSUBPOOL, wchar_t**, uint32_t*,
                                        uint32_t*, wchar_t**, uint32_t*, uint32_t*,
                                        int* wroteToBuffer, GVTextBuffer*) {
  if (wroteToBuffer) *wroteToBuffer = 0;
}

int32_t GVGridvaleRenderer::SaveAsPicture(const wchar_t*, int) { return GV_OUTPUT_FILE_ERROR; }

int32_t GVGridvaleRenderer::SaveAsHTMLFile(const wchar_t*, int) { return GV_OUTPUT_FILE_ERROR; }
