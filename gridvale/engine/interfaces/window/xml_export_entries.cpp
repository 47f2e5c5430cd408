// Entry points of the XML export: the generated text of a report and the messages of
// its last export template that did not parse.
#include <windows.h>

#include <type_traits>

#include "control/window_guard.h"
#include "core/instance.h"
#include "files/xml/xml_renderers.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "model/output_facade.h"

namespace {

// The text's length; at most `capacity` - 1 characters of it into the buffer.
int32_t CopyOut(const wchar_t* text, int32_t length, wchar_t* buffer, int32_t capacity) {
  // With a length of 500 and a capacity of 100, the buffer gets 99 characters and a terminator
  // while 500 is returned, so the caller can tell that the text was cut. A null text is copied as
  // an empty one.
  if (buffer && capacity > 0) lstrcpynW(buffer, text ? text : L"", capacity);
  return length;
}

}  // namespace

extern "C" {

int32_t GV_STDCALL gvGenerateXMLText(GVInstance* instance, int32_t kind, wchar_t* buffer, int32_t capacity) {
  // Emptied before the checks, so that each early return leaves a terminated string in the buffer.
  if (buffer && capacity > 0) buffer[0] = L'\0';
  // The kind is tested as a range, which relies on the data, schema and DTD constants being
  // consecutive; a new kind also needs its own branch below.
  if (kind < GV_XML_TEXT_DATA || kind > GV_XML_TEXT_DTD) return GV_ERR_NOT_REPORT;
  return gvInstanceForward<int32_t>(instance, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    IGVGridvaleRenderer* facade = report->Renderer();
    // A report without a renderer gives a length of 0, which looks the same as an empty text and
    // not like an error.
    if (!facade) return 0;
    GVInstance* own = report->Instance();
    wchar_t* text = nullptr;
    uint32_t length = 0, room = 0;
    if (kind == GV_XML_TEXT_DATA) facade->GenerateXML(own->pool, own->subPool, &text, &length, &room);
    if (kind == GV_XML_TEXT_SCHEMA) facade->GenerateXSD(own->pool, own->subPool, &text, &length, &room);
    if (kind == GV_XML_TEXT_DTD) facade->GenerateDTD(own->pool, own->subPool, &text, &length, &room);
    const int32_t result = CopyOut(text, static_cast<int32_t>(length), buffer, capacity);
    // CopyOut has to run before this, as it reads the pool text that is freed here.
    if (text) KcPoolFree(own->pool, text);
    return result;
  });
}

int32_t GV_STDCALL gvGetXMLErrorText(GVInstance* instance, wchar_t* buffer, int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  return gvInstanceForward<int32_t>(instance, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    // This text is only borrowed, so it is not freed, unlike the generated text above. Without an
    // error message the result is 0 and the buffer is empty.
    const wchar_t* text = GVXMLLastErrorText(report->Instance());
    return CopyOut(text, text ? lstrlenW(text) : 0, buffer, capacity);
  });
}

}  // extern "C"

// Ties each definition to its published function pointer type, so that a change to only one of
// them does not compile.
static_assert(std::is_same_v<decltype(&gvGenerateXMLText), GV_PFN_gvGenerateXMLText>);
static_assert(std::is_same_v<decltype(&gvGetXMLErrorText), GV_PFN_gvGetXMLErrorText>);
