// Pictures as JPEG, for documents that ask for the smaller, lossy form.
#pragma once

#include <windows.h>

#include <vector>

namespace kxpdf {

// rgb holds width x height pixels, three bytes each, top row first. False when the
// system's codecs cannot make the JPEG (the caller then keeps the picture lossless).
bool EncodeJpeg(const std::vector<BYTE>& rgb, int width, int height, std::vector<BYTE>& jpeg);

}  // namespace kxpdf
