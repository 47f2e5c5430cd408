// The painter's view factory: it makes a view from its four-letter id.
#pragma once

#include "kxcommon/kc_site.h"
#include "kxdevcore/kxdevcore_views.h"

// {393A53A4-9BE7-11D1-985C-00805F8A8869}
inline constexpr IID IID_IVS_ViewFactory = {
    0x393A53A4, 0x9BE7, 0x11D1, {0x98, 0x5C, 0x00, 0x80, 0x5F, 0x8A, 0x88, 0x69}};

namespace gvd {

// A new factory over the painter's site (one reference for the caller), or null.
IVS_ViewFactory* NewViewFactory(IKcServiceSite* site);

}  // namespace gvd

// The layout view (id "GVLO").
extern "C" HRESULT __stdcall KXWS_CreateGridvaleLayoutView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                           IVS_ViewWindow** out);
