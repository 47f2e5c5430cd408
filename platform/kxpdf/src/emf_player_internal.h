// Plays one page's enhanced metafile, record by record, into a libharu page.
#pragma once

#include <windows.h>

#include <hpdf.h>

#include <string>

#include "font_cache_internal.h"

namespace kxpdf {

// The metafile's device pixels become points at dpiX and dpiY, with the page's top at
// pageHeight; jpegPictures makes opaque pictures JPEG. False with the reason in error when
// a record cannot be drawn.
bool PlayMetafile(HPDF_Doc pdf, HPDF_Page page, HENHMETAFILE metafile, int dpiX, int dpiY,
                  HPDF_REAL pageHeight, bool jpegPictures, FontCache& fonts, std::wstring& error);

}  // namespace kxpdf
