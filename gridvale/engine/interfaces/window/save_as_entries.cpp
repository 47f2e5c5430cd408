// Entry point of the save-as with a text encoding: semantic slot 101's save-as for a
// host that chooses how the text and data files are encoded.
#include <wchar.h>

#include <type_traits>

#include "control/window_guard.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_savefile.h"
#include "model/gridvale.h"
#include "model/output_facade.h"

static_assert(GV_SAVE_ENCODING_ANSI == KC_SAVE_ANSI && GV_SAVE_ENCODING_UTF8 == KC_SAVE_UTF8 &&
              GV_SAVE_ENCODING_UTF16LE == KC_SAVE_UTF16LE && GV_SAVE_ENCODING_UTF16BE == KC_SAVE_UTF16BE &&
              GV_SAVE_ENCODING_NONE == KC_SAVE_NO_ENCODING);

extern "C" int32_t GV_STDCALL gvSaveAsEncoded(GVInstance* instance, int32_t type, const wchar_t* file, int32_t flags,
                                              int32_t encoding) {
  return gvInstanceForward<int32_t>(instance, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    IGVGridvaleRenderer* facade = report->Renderer();
    if (!facade) return GV_OUTPUT_NOTHING;
    GVSaveAsRecord request = {};
    if (file) wcsncpy(request.fileName, file, 255);
    request.fileName[255] = L'\0';
    request.type = type;
    request.flags = flags;
    return facade->SaveAsEncoded(&request, encoding);
  });
}

static_assert(std::is_same_v<decltype(&gvSaveAsEncoded), GV_PFN_gvSaveAsEncoded>);
