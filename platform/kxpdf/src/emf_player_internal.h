// Plays one page's enhanced metafile, record by record, into a libharu page.
#pragma once

#include <windows.h>

#include <hpdf.h>

#include <map>
#include <string>
#include <unordered_map>

#include "font_cache_internal.h"

namespace kxpdf {

// What the pages of one document share: its fonts, its pictures (one drawn on many
// pages, a logo say, is stored once) and whether opaque pictures become JPEG.
struct DocumentResources {
  FontCache fonts;
  std::unordered_map<std::string, HPDF_Image> pictures;
  std::map<std::string, HPDF_Dict> patterns;  // tiling patterns of pattern brushes
  bool jpegPictures = false;
};

// The metafile's device pixels become points at dpiX and dpiY, with the page's top at
// pageHeight; a right-to-left layout mirrors about pageWidth, the page's width in device
// pixels. False with the reason in error when a record cannot be drawn.
bool PlayMetafile(HPDF_Doc pdf, HPDF_Page page, HENHMETAFILE metafile, int dpiX, int dpiY, int pageWidth,
                  HPDF_REAL pageHeight, DocumentResources& resources, std::wstring& error);

}  // namespace kxpdf
