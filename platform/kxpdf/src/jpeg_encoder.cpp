/*
 * Encodes RGB pixels as a JPEG through the Windows Imaging Component, writing to a stream in
 * global memory and copying the finished bytes out. A failed step skips the encoding steps after
 * it, and everything past the size check ends in one shared cleanup. On failure the caller's jpeg
 * is left as it was.
 */
#include "jpeg_encoder_internal.h"

#include <objidl.h>
#include <wincodec.h>

namespace kxpdf {

namespace {

// Takes null as well, so the cleanup can name pointers whose creation was never reached.
template <typename T>
void Drop(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

bool EncodeJpeg(const std::vector<BYTE>& rgb, int width, int height, std::vector<BYTE>& jpeg) {
  if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * height * 3) return false;
  // The host may have COM in either model already; only a start made here is ended here.
  HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                       reinterpret_cast<void**>(&factory))) &&
            SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
            SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder)) &&
            SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
            SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)));
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  // The encoder may put another format in place of the one asked for; the rows below are laid out
  // as blue, green, red, so any other format ends the attempt.
  ok = ok && SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR);
  if (ok) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15, rounded up to 16.
    UINT stride = static_cast<UINT>(((width * 3) + 3) & ~3);
    std::vector<BYTE> bgr(size_t(stride) * height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const BYTE* in = rgb.data() + (size_t(y) * width + x) * 3;
        BYTE* out = bgr.data() + size_t(y) * stride + size_t(x) * 3;
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
    ok = SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(bgr.size()), bgr.data())) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  HGLOBAL memory = nullptr;
  if (ok && SUCCEEDED(GetHGlobalFromStream(stream, &memory))) {
    // The global block can be larger than what was written, so the length comes from the stream.
    STATSTG stat{};
    ok = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart > 0 &&
         stat.cbSize.QuadPart < 0x7FFFFFFF;
    const BYTE* bytes = ok ? static_cast<const BYTE*>(GlobalLock(memory)) : nullptr;
    if (bytes) {
      jpeg.assign(bytes, bytes + static_cast<size_t>(stat.cbSize.QuadPart));
      GlobalUnlock(memory);
    }
    ok = bytes != nullptr;
  } else {
    ok = false;
  }
  // Releasing the stream frees its memory block, so the copy had to come first; the interfaces in
  // turn must go before CoUninitialize.
  Drop(frame);
  Drop(encoder);
  Drop(stream);
  Drop(factory);
  if (SUCCEEDED(started)) CoUninitialize();
  return ok;
}

}  // namespace kxpdf
