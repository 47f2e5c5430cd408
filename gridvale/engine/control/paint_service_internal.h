// What the paint service's own files share.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "core/instance.h"
#include "kxcommon/kc_picture.h"
#include "layout/colours.h"
#include "layout/page_layout.h"

// Flag bits of the paint service's reading of the instance.
inline bool gvPaintPrinting(const GVInstance* in) { return (in->stateFlags & GV_STATE_PRINTING) != 0; }
inline bool gvPaintPreview(const GVInstance* in) { return (in->stateFlags & GV_STATE_PRINT_PREVIEW) != 0; }
// Metafile (native document) output: no update-region tests, modes and texts also go
// to the reference DC.
inline bool gvPaintMirror(const GVInstance* in) { return (in->modeFlags & GV_LAYOUT_MODE_NATIVE_DOCUMENT) != 0; }
inline bool gvPaintNested(const GVInstance* in) { return (in->modeFlags & GV_MODE_NESTED_CHILD) != 0; }

inline bool gvColorTransparent(uint32_t color) { return (color & 0x20000000u) != 0; }

// A request to the picture loader for a picture the instance shows on `dc`: its pools,
// its library list and the loader's name; flags, colour and size as the caller wants.
inline KcPictureRequest gvPictureRequest(const GVInstance* in, HDC dc, const wchar_t* name) {
  KcPictureRequest request = {};
  request.pool = in->pool;
  request.subPool = in->subPool;
  request.dc = dc;
  request.name = name;
  request.libraryList = in->libraryList;
  request.loader = L"imgman2";
  return request;
}

// The zoom percentages in force (100 when none): the view's and, in print preview,
// the preview's.
int gvPaintZoom(const GVInstance* in);
int gvPaintPreviewZoom(const GVInstance* in);
