// The tables the rich-text control calls back, handed to the control's rich-text host
// while the program starts (the core's link options take this object into every program
// that links the core).
#include "control/richtext_host.h"
#include "gvnetengine/gvnetengine.h"

extern "C" IKX_GV_SemanticFunctions* GV_STDCALL CreateSemanticFunctions();
extern "C" IKX_GV_ExternalFunctions* GV_STDCALL CreateExternalFunctions();

namespace {

const GVRichTextServiceMakers makers = {CreateSemanticFunctions, CreateExternalFunctions};

}  // namespace

extern "C" const bool gvRichTextServicesSetUp = (gvSetRichTextServiceMakers(&makers), true);
