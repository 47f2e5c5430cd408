// The export-template views: the XML template editor (CKXWS_ExpTemplateXMLView, id "GVEX")
// and the XHTML template editor (CKXWS_ExpTemplateXHTMLView, id "GVEH"), each a painter view
// around the template editor of reportpainter/templates, with the painter's notices, the
// save questions, the print commands and the stash kept while the painter makes its views
// again.
#pragma once

#include <windows.h>

#include "kxcommon/kc_site.h"
#include "kxdevcore/kxdevcore_views.h"

extern "C" HRESULT __stdcall KXWS_CreateExpTemplateXMLView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                           IVS_ViewWindow** out);
extern "C" HRESULT __stdcall KXWS_CreateExpTemplateXHTMLView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                             IVS_ViewWindow** out);
