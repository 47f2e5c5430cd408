// Pictures: loading through the imaging component, drawing and the picture cache.
//
// A file is decoded once into 32-bit premultiplied frames of its full size (a GIF's
// frames are composed onto its canvas as a viewer shows them) and kept by name; each
// picture handle shares those frames and keeps its own drawing bitmap of the current
// frame, rotated and with its transparent colour taken out.
#include "kxcommon/kc_picture.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "dib_internal.h"
#include "picture_internal.h"

namespace {

// Limits a hostile or damaged file cannot pass.
constexpr uint32_t kMaxFileBytes = 64u << 20;
// Applies to each side of a frame and of a GIF's canvas. Two sides at the limit give 268,435,456
// pixels, which still fits an int.
constexpr uint32_t kMaxSide = 16384;
// At 4 bytes a pixel this is 128 MB, so a frame's byte count fits the 32-bit size that CopyPixels
// takes.
constexpr uint64_t kMaxPixels = 32u << 20;  // over all frames of a file
constexpr UINT kMaxFrames = 1024;
constexpr size_t kLoaderCacheEntries = 32;

// Rows follow one another without padding, so pixel (x, y) is at y * width + x.
struct Frame {
  int width = 0, height = 0;
  int delay = 0;                 // milliseconds (animated files)
  std::vector<uint32_t> pixels;  // premultiplied BGRA, top-down
};

// Handles and the loader cache share one object, which is why it is const once built: rotation and
// colour keys go into each handle's own bitmap. DecodeBytes returns none without a frame.
struct Decoded {
  std::vector<Frame> frames;
  bool animated = false;  // a GIF of several frames
  int defaultFrame = 0;   // the frame a request without a page shows (an icon's largest)
};
using DecodedPtr = std::shared_ptr<const Decoded>;

// Owns one reference to an interface and releases it at the end of the scope. Copying is barred,
// as two owners would release the same reference twice.
template <class T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p_) p_->Release();
  }
  // Hands out the bare slot for an out parameter without releasing what it holds, so use it only
  // on an empty object.
  T** operator&() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// COM for the length of one call on this thread.
class ComScope {
 public:
  // A thread already in a multithreaded apartment makes this fail with RPC_E_CHANGED_MODE. COM is
  // usable there all the same, so the failure is not reported; it only means there is nothing to
  // undo.
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    // S_FALSE, for a thread that was already initialised, is a success as well and needs its
    // matching call.
    if (SUCCEEDED(hr_)) CoUninitialize();
  }

 private:
  HRESULT hr_;
};

// Gives `fallback` for a missing reader, a missing entry or a value of a type not listed, so
// callers need no error path of their own.
int MetadataInt(IWICMetadataQueryReader* reader, const wchar_t* name, int fallback) {
  if (!reader) return fallback;
  PROPVARIANT value;
  PropVariantInit(&value);
  int result = fallback;
  if (SUCCEEDED(reader->GetMetadataByName(name, &value))) {
    switch (value.vt) {
      case VT_UI1:
        result = value.bVal;
        break;
      case VT_UI2:
        result = value.uiVal;
        break;
      case VT_UI4:
        // Clearing the top bit keeps the value from turning negative as an int.
        result = static_cast<int>(value.ulVal & 0x7FFFFFFF);
        break;
      case VT_I2:
        result = value.iVal;
        break;
      case VT_I4:
        result = value.lVal;
        break;
      default:
        break;
    }
  }
  PropVariantClear(&value);
  return result;
}

// The frame's pixels converted to premultiplied BGRA; false when refused or too large.
bool ReadPixels(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, Frame& out, uint64_t& budget) {
  UINT width = 0, height = 0;
  if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
    return false;
  const uint64_t pixels = static_cast<uint64_t>(width) * height;
  // Checked before the pixels are allocated, so that a small file declaring huge frames costs no
  // memory.
  if (pixels > budget) return false;
  Com<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return false;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.assign(static_cast<size_t>(pixels), 0);
  if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels * 4),
                                   reinterpret_cast<BYTE*>(out.pixels.data()))))
    return false;
  // Only a frame that was read is charged. The caller passes the same budget for each frame, which
  // makes the limit one for the whole file.
  budget -= pixels;
  return true;
}

// Composes the frames of a GIF onto its canvas, honouring each frame's place and
// disposal.
bool ComposeGif(IWICImagingFactory* factory, IWICBitmapDecoder* decoder, UINT count, Decoded& out) {
  int canvasWidth = 0, canvasHeight = 0;
  {
    Com<IWICMetadataQueryReader> reader;
    if (SUCCEEDED(decoder->GetMetadataQueryReader(&reader))) {
      canvasWidth = MetadataInt(reader.get(), L"/logscrdesc/Width", 0);
      canvasHeight = MetadataInt(reader.get(), L"/logscrdesc/Height", 0);
    }
  }
  // Each frame is charged twice, once for its own pixels and once for the copy of the canvas kept
  // for it.
  uint64_t budget = kMaxPixels;
  // `canvas` carries the picture from frame to frame; `saved` is the canvas as it was before a
  // frame that asks to be undone.
  std::vector<uint32_t> canvas, saved;
  RECT previous = {0, 0, 0, 0};
  int previousDisposal = 0;
  for (UINT i = 0; i < count; ++i) {
    Com<IWICBitmapFrameDecode> frame;
    Frame part;
    if (FAILED(decoder->GetFrame(i, &frame)) || !ReadPixels(factory, frame.get(), part, budget)) {
      if (i == 0) return false;
      break;  // a damaged later frame ends the animation where it breaks
    }
    int left = 0, top = 0, delay = 0, disposal = 0;
    {
      Com<IWICMetadataQueryReader> reader;
      if (SUCCEEDED(frame->GetMetadataQueryReader(&reader))) {
        left = MetadataInt(reader.get(), L"/imgdesc/Left", 0);
        top = MetadataInt(reader.get(), L"/imgdesc/Top", 0);
        delay = MetadataInt(reader.get(), L"/grctlext/Delay", 0);
        disposal = MetadataInt(reader.get(), L"/grctlext/Disposal", 0);
      }
    }
    if (i == 0) {
      // A canvas size that is missing or beyond the limits is replaced by the size of the first
      // frame.
      if (canvasWidth <= 0 || canvasHeight <= 0 || static_cast<uint32_t>(canvasWidth) > kMaxSide ||
          static_cast<uint32_t>(canvasHeight) > kMaxSide) {
        canvasWidth = part.width;
        canvasHeight = part.height;
      }
      canvas.assign(static_cast<size_t>(canvasWidth) * canvasHeight, 0);
    } else if (previousDisposal == 2) {
      // Disposal 2 clears the area of the frame before to transparent. This and the restore below
      // belong to the previous frame and must come before the current one is drawn.
      for (int y = previous.top; y < previous.bottom; ++y)
        std::fill(canvas.begin() + y * canvasWidth + previous.left, canvas.begin() + y * canvasWidth + previous.right,
                  0u);
    } else if (previousDisposal == 3 && saved.size() == canvas.size()) {
      canvas = saved;
    }
    // Taken after the previous frame's disposal and before this frame is drawn, so that disposal 3
    // brings back exactly what lay beneath it.
    if (disposal == 3) saved = canvas;
    if (canvas.size() > budget) {
      if (i == 0) return false;
      break;
    }
    budget -= canvas.size();
    // The part is clipped to the canvas. On a canvas 100 wide, a part 40 wide at left 80 is drawn
    // for x from 80 up to 100, reading its own columns 0 to 19.
    const int x0 = std::min(std::max(left, 0), canvasWidth), y0 = std::min(std::max(top, 0), canvasHeight);
    const int x1 = std::min(left + part.width, canvasWidth), y1 = std::min(top + part.height, canvasHeight);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t pixel = part.pixels[static_cast<size_t>(y - top) * part.width + (x - left)];
        // A transparent pixel leaves what earlier frames drew. GIF pixels are either opaque or
        // transparent, so no blending is needed.
        if (pixel >> 24) canvas[static_cast<size_t>(y) * canvasWidth + x] = pixel;
      }
    // The larger value keeps the rectangle from turning inside out when the part lies wholly off
    // the canvas; a later clear then touches nothing.
    previous = {x0, y0, std::max(x0, x1), std::max(y0, y1)};
    previousDisposal = disposal;
    Frame composed;
    composed.width = canvasWidth;
    composed.height = canvasHeight;
    // The file counts in hundredths of a second: 5 becomes 50 ms. Delays of 0 and 1 would come out
    // below 20 ms and become 100 ms.
    composed.delay = delay * 10 < 20 ? 100 : delay * 10;
    composed.pixels = canvas;
    out.frames.push_back(std::move(composed));
  }
  out.animated = out.frames.size() > 1;
  return !out.frames.empty();
}

// Decodes a file's bytes; null when they are no picture the component reads.
DecodedPtr DecodeBytes(const void* bytes, uint32_t size) {
  if (!bytes || size == 0 || size > kMaxFileBytes) return nullptr;
  // Declared before the interface holders, so it is destroyed after them: the interfaces must be
  // released before COM is closed.
  ComScope com;
  Com<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&factory))))
    return nullptr;
  Com<IWICStream> stream;
  // The stream reads from the caller's memory without copying it. That holds because the pixels
  // are copied out before this function returns.
  if (FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), size)))
    return nullptr;
  Com<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)))
    return nullptr;
  UINT count = 0;
  if (FAILED(decoder->GetFrameCount(&count)) || count == 0) return nullptr;
  count = std::min(count, kMaxFrames);
  GUID container = GUID_NULL;
  // If this fails, the container stays GUID_NULL and the file takes the general path below.
  decoder->GetContainerFormat(&container);
  auto decoded = std::make_shared<Decoded>();
  if (container == GUID_ContainerFormatGif) {
    if (!ComposeGif(factory.get(), decoder.get(), count, *decoded)) return nullptr;
    return decoded;
  }
  uint64_t budget = kMaxPixels;
  for (UINT i = 0; i < count; ++i) {
    Com<IWICBitmapFrameDecode> frame;
    Frame part;
    // The first frame that cannot be read, or does not fit the budget, ends the loop; the frames
    // before it are kept.
    if (FAILED(decoder->GetFrame(i, &frame)) || !ReadPixels(factory.get(), frame.get(), part, budget)) break;
    decoded->frames.push_back(std::move(part));
  }
  if (decoded->frames.empty()) return nullptr;
  if (container == GUID_ContainerFormatIco) {
    size_t best = 0;
    // Only a strictly larger area wins, so among images of equal size the first one in the file is
    // the default.
    for (size_t i = 1; i < decoded->frames.size(); ++i)
      if (decoded->frames[i].width * decoded->frames[i].height >
          decoded->frames[best].width * decoded->frames[best].height)
        best = i;
    decoded->defaultFrame = static_cast<int>(best);
  }
  return decoded;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// Empty files and files over the limit are refused before anything is allocated, and a read that
// comes up short counts as a failure.
bool ReadFileBytes(const wchar_t* path, std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= kMaxFileBytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
  }
  CloseHandle(file);
  return ok;
}

// Decoded files by name, checked against the source's size and time stamp.
struct LoaderEntry {
  DecodedPtr decoded;
  // The size in bytes, then the time of the last change.
  uint64_t stamp[2];
  // The value of `loaderClock` at the last store or hit; the smallest one is the next to go.
  uint64_t used;
};
// Guards `loaderCache` and `loaderClock`. Reading and decoding run outside it, so two threads may
// decode the same file at once; the later store then replaces the earlier one.
std::mutex loaderLock;
std::map<std::wstring, LoaderEntry> loaderCache;
uint64_t loaderClock = 0;

DecodedPtr CacheFind(const std::wstring& key, const uint64_t stamp[2]) {
  std::lock_guard<std::mutex> hold(loaderLock);
  auto found = loaderCache.find(key);
  if (found == loaderCache.end()) return nullptr;
  // A source that has changed drops its entry here, and the caller decodes it anew.
  if (found->second.stamp[0] != stamp[0] || found->second.stamp[1] != stamp[1]) {
    loaderCache.erase(found);
    return nullptr;
  }
  found->second.used = ++loaderClock;
  // The returned pointer shares ownership, so the frames outlive the removal of the entry.
  return found->second.decoded;
}

void CacheStore(const std::wstring& key, const uint64_t stamp[2], const DecodedPtr& decoded) {
  std::lock_guard<std::mutex> hold(loaderLock);
  // Room is made only for a new key; storing under a known key replaces its entry and leaves the
  // count as it is.
  if (loaderCache.size() >= kLoaderCacheEntries && !loaderCache.count(key)) {
    auto oldest = std::min_element(loaderCache.begin(), loaderCache.end(),
                                   [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    loaderCache.erase(oldest);
  }
  loaderCache[key] = LoaderEntry{decoded, {stamp[0], stamp[1]}, ++loaderClock};
}

DecodedPtr LoadFromFile(const wchar_t* name) {
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  // The stamp is taken before the bytes are read. If the file changes in between, the entry
  // carries the old stamp and the next load discards it.
  if (!GetFileAttributesExW(name, GetFileExInfoStandard, &attributes) ||
      (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return nullptr;
  wchar_t full[MAX_PATH * 2];
  const DWORD length = GetFullPathNameW(name, MAX_PATH * 2, full, nullptr);
  // Full path and lower case let different spellings of one file share an entry. The prefix keeps
  // files apart from library entries of the same name.
  const std::wstring key = L"file:" + Lower(length > 0 && length < MAX_PATH * 2 ? full : name);
  const uint64_t stamp[2] = {(static_cast<uint64_t>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow,
                             (static_cast<uint64_t>(attributes.ftLastWriteTime.dwHighDateTime) << 32) |
                                 attributes.ftLastWriteTime.dwLowDateTime};
  if (DecodedPtr cached = CacheFind(key, stamp)) return cached;
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(name, bytes)) return nullptr;
  DecodedPtr decoded = DecodeBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (decoded) CacheStore(key, stamp, decoded);
  return decoded;
}

// The entry's size and time come from its info record, so a cache hit needs the library opened but
// not the entry read.
DecodedPtr LoadFromLibrary(KCPOOL pool, const wchar_t* library, const wchar_t* name) {
  KCLIB handle = KcLibOpen(pool, library, KC_LIB_READ, 0);
  if (!handle) return nullptr;
  DecodedPtr decoded;
  KcLibEntryInfoRecord info = {};
  if (KcLibEntryInfo(handle, name, &info) == 0 && info.size > 0 && info.size <= kMaxFileBytes) {
    const std::wstring key = L"lib:" + Lower(library) + L"|" + Lower(name);
    const uint64_t stamp[2] = {info.size, info.time};
    decoded = CacheFind(key, stamp);
    if (!decoded && KcLibEntryOpen(handle, name, KC_LIB_READ, nullptr) == 0) {
      std::vector<uint8_t> bytes(info.size);
      uint32_t total = 0;
      // One read may return less than was asked for, so the loop goes on until the entry is
      // complete or a read gives nothing more.
      for (int got; total < info.size && (got = KcLibEntryRead(handle, bytes.data() + total, info.size - total)) > 0;)
        total += static_cast<uint32_t>(got);
      KcLibEntryClose(handle);
      // An entry that came up short is not decoded, so half a picture never reaches the cache.
      if (total == info.size) decoded = DecodeBytes(bytes.data(), total);
      if (decoded) CacheStore(key, stamp, decoded);
    }
  }
  KcLibFree(handle);
  return decoded;
}

}  // namespace

struct KcPicture {
  DecodedPtr decoded;
  int frame = 0;       // the current frame
  int rotation = 0;    // 0, 90, 180 or 270
  bool keyed = false;  // the request's transparent colour applies
  COLORREF key = 0;
  // The size asked for at loading; 0 means none. KcPictureDrawStretched falls back on it.
  int targetWidth = 0, targetHeight = 0;
  // The drawing bitmap of `preparedFrame` with `preparedKey` (-1 none) taken out.
  HBITMAP prepared = nullptr;
  // Points into the memory of `prepared` and is valid only as long as that bitmap.
  uint32_t* preparedBits = nullptr;
  int preparedFrame = -1;
  // Real keys are -1 or a colour from 0 up, so the initial -2 matches none of them.
  int64_t preparedKey = -2;
  int width = 0, height = 0;  // after rotation

  ~KcPicture() {
    if (prepared) DeleteObject(prepared);
  }
};

namespace {

HBITMAP MakeDib(int width, int height, uint32_t** bits) {
  void* data = nullptr;
  HBITMAP bitmap = kcCreateDib(width, height, 32, &data);
  *bits = static_cast<uint32_t*>(data);
  return bitmap;
}

// The bitmap of the current frame with `key` (-1 none) taken out; null when GDI refuses.
HBITMAP Prepare(KcPicture* picture, int64_t key) {
  // Rotation needs no check here, as it is set at loading and does not change. A new frame or
  // another key forces the pixels to be written again.
  if (picture->prepared && picture->preparedFrame == picture->frame && picture->preparedKey == key)
    return picture->prepared;
  const Frame& frame = picture->decoded->frames[picture->frame];
  const bool turned = picture->rotation == 90 || picture->rotation == 270;
  const int width = turned ? frame.height : frame.width;
  const int height = turned ? frame.width : frame.height;
  // A bitmap of the right size is written over, so stepping through an animation allocates no new
  // one per frame.
  if (!picture->prepared || width != picture->width || height != picture->height) {
    if (picture->prepared) DeleteObject(picture->prepared);
    picture->prepared = MakeDib(width, height, &picture->preparedBits);
    if (!picture->prepared) return nullptr;
  }
  // GDI may still have batched calls on this bitmap; they must be finished before its memory is
  // written directly.
  GdiFlush();
  // A COLORREF has red in its low byte, the pixels have blue there, so the bytes are swapped: red,
  // 0x0000FF as a key, becomes 0xFF0000.
  const uint32_t keyBgr = key < 0 ? 0 : (GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      uint32_t pixel = frame.pixels[static_cast<size_t>(y) * frame.width + x];
      // Only fully opaque pixels are compared, since the premultiplied channels of the others no
      // longer hold the plain colour. Zero is transparent in premultiplied form.
      if (key >= 0 && (pixel >> 24) == 0xFF && (pixel & 0xFFFFFF) == keyBgr) pixel = 0;
      int tx = x, ty = y;
      // Turns are clockwise. In a frame 3 wide and 2 high, pixel (0, 0) goes to (1, 0) at 90
      // degrees, the top right corner, and to (0, 2) at 270, the bottom left.
      switch (picture->rotation) {
        case 90:
          tx = frame.height - 1 - y;
          ty = x;
          break;
        case 180:
          tx = frame.width - 1 - x;
          ty = frame.height - 1 - y;
          break;
        case 270:
          tx = y;
          ty = frame.width - 1 - x;
          break;
        default:
          break;
      }
      picture->preparedBits[static_cast<size_t>(ty) * width + tx] = pixel;
    }
  picture->width = width;
  picture->height = height;
  picture->preparedFrame = picture->frame;
  picture->preparedKey = key;
  return picture->prepared;
}

int64_t KeyOf(const KcPicture* picture) { return picture->keyed ? static_cast<int64_t>(picture->key) : -1; }

// Blends the bitmap onto the device, or, on a device without alpha blending, copies it
// composed over white.
bool Blend(HDC dc, int x, int y, int width, int height, const KcPicture* picture, HBITMAP bitmap, BYTE constantAlpha) {
  bool drawn = false;
  HDC memory = CreateCompatibleDC(dc);
  if (memory) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The constant alpha multiplies each pixel's own alpha. AC_SRC_ALPHA requires premultiplied
    // pixels, which is why the frames are kept that way.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
    drawn = AlphaBlend(dc, x, y, width, height, memory, 0, 0, picture->width, picture->height, blend) != FALSE;
    // The bitmap must be out of this context before the next draw, as GDI does not let it be
    // selected into two at once.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  if (drawn) return true;
  std::vector<uint32_t> white(static_cast<size_t>(picture->width) * picture->height);
  for (size_t i = 0; i < white.size(); ++i) {
    const uint32_t pixel = picture->preparedBits[i];
    const uint32_t alpha = ((pixel >> 24) * constantAlpha) / 255;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      // White shows through by what the alpha leaves. A premultiplied channel of 128 with alpha
      // 128 gives 128 + 127 = 255; opaque black at constant alpha 127 gives 0 + 128.
      const uint32_t channel = (((pixel >> shift) & 0xFF) * constantAlpha) / 255 + (255 - alpha);
      out |= std::min<uint32_t>(channel, 255) << shift;
    }
    white[i] = out;
  }
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture->width;
  // A negative height marks the rows as top-down, the order of the array.
  info.bmiHeader.biHeight = -picture->height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return StretchDIBits(dc, x, y, width, height, 0, 0, picture->width, picture->height, white.data(), &info,
                       DIB_RGB_COLORS, SRCCOPY) != 0;
}

// A width or height of 0 or less stands for the picture's own size after rotation. Failures, a
// lack of memory among them, come back as 0.
int DrawAt(KcPicture* picture, HDC dc, int x, int y, int width, int height, int64_t key, BYTE alpha) {
  if (!picture || !dc) return 0;
  try {
    HBITMAP bitmap = Prepare(picture, key);
    if (!bitmap) return 0;
    if (width <= 0) width = picture->width;
    if (height <= 0) height = picture->height;
    return Blend(dc, x, y, width, height, picture, bitmap, alpha) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

int kcPictureBlend(KCPICTURE picture, HDC dc, int x, int y, int width, int height, BYTE alpha) {
  // KeyOf reads the picture, so null is sorted out before it is called; DrawAt then answers 0.
  return DrawAt(picture, dc, x, y, width, height, picture ? KeyOf(picture) : -1, alpha);
}

KCAPI KCPICTURE KcPictureLoad(const KcPictureRequest* request) {
  if (!request || !request->name) return nullptr;
  try {
    DecodedPtr decoded;
    if (request->isBlob) {
      // For a blob the name field holds a pointer to a KcPictureBlob instead of a text.
      const auto* blob = reinterpret_cast<const KcPictureBlob*>(request->name);
      decoded = DecodeBytes(blob->bytes, blob->size);
    } else if (*request->name) {
      decoded = LoadFromFile(request->name);
      // The file system goes first, then the libraries in their order until one yields a picture.
      // A null pointer ends the list.
      for (const wchar_t* const* library = request->libraryList; !decoded && library && *library; ++library)
        decoded = LoadFromLibrary(request->pool, *library, request->name);
    }
    if (!decoded) return nullptr;
    auto* picture = new KcPicture;
    picture->decoded = decoded;
    const int frames = static_cast<int>(decoded->frames.size());
    // Pages count from 1: page 3 of 5 is frame 2. Page 0 and pages out of range give the default
    // frame.
    picture->frame = request->page > 0 && request->page <= frames ? request->page - 1 : decoded->defaultFrame;
    // Brings negative and large angles into 0 to 359: -90 becomes 270 and 450 becomes 90. An angle
    // that is no quarter turn, such as 45, is then treated as 0.
    const int rotation = ((request->rotation % 360) + 360) % 360;
    picture->rotation = rotation % 90 == 0 ? rotation : 0;
    picture->keyed = (request->flags & KC_PICTURE_TRANSPARENT_COLOR) != 0;
    picture->key = request->transparentColor & 0xFFFFFF;
    picture->targetWidth = std::max(0, static_cast<int>(request->width));
    picture->targetHeight = std::max(0, static_cast<int>(request->height));
    const Frame& first = decoded->frames[picture->frame];
    const bool turned = picture->rotation == 90 || picture->rotation == 270;
    // Set here already, so that the size can be asked for before the first drawing.
    picture->width = turned ? first.height : first.width;
    picture->height = turned ? first.width : first.height;
    return picture;
  } catch (...) {
    return nullptr;
  }
}

KCAPI void KcPictureFree(KCPICTURE picture) { delete picture; }

// Answers 0 with the size after rotation, or -1 with both values at -1 when there is no picture.
KCAPI int KcPictureSize(KCPICTURE picture, int* width, int* height) {
  if (width) *width = picture ? picture->width : -1;
  if (height) *height = picture ? picture->height : -1;
  return picture ? 0 : -1;
}

// Loads the whole picture, so the decoded file stays in the loader cache and a load that follows
// is cheap. The zeroed request means default frame and no rotation.
KCAPI int KcPictureFileSize(const wchar_t* path, int* width, int* height) {
  KcPictureRequest request = {};
  request.name = path;
  KCPICTURE picture = path && *path ? KcPictureLoad(&request) : nullptr;
  const int result = KcPictureSize(picture, width, height);
  KcPictureFree(picture);
  return result;
}

KCAPI int KcPictureDraw(KCPICTURE picture, HDC dc, int x, int y) {
  return DrawAt(picture, dc, x, y, 0, 0, picture ? KeyOf(picture) : -1, 255);
}

KCAPI int KcPictureDrawStretched(KCPICTURE picture, HDC dc, int x, int y, int width, int height) {
  if (!picture) return 0;
  // Each side is settled by itself: the argument, then the size from the request, then, in DrawAt,
  // the picture's own size.
  if (width <= 0) width = picture->targetWidth;
  if (height <= 0) height = picture->targetHeight;
  return DrawAt(picture, dc, x, y, width, height, KeyOf(picture), 255);
}

KCAPI int KcPictureDrawTransparent(KCPICTURE picture, HDC dc, const RECT* rect, int transparency,
                                   int32_t transparentColor) {
  if (!picture || !rect) return 0;
  // Transparency is a percentage, 0 being opaque. A value of 30 gives an opacity of 70 and an
  // alpha of 70 * 255 / 100 = 178.
  const int opacity = 100 - std::min(std::max(transparency, 0), 100);
  // A negative colour means that the picture's own key applies, if it has one. The rectangle gives
  // only the top left corner; the picture is not scaled to it.
  const int64_t key = transparentColor >= 0 ? static_cast<int64_t>(transparentColor & 0xFFFFFF) : KeyOf(picture);
  return DrawAt(picture, dc, rect->left, rect->top, 0, 0, key, static_cast<BYTE>(opacity * 255 / 100));
}

KCAPI int KcPictureIsAnimated(KCPICTURE picture) { return picture && picture->decoded->animated ? 1 : 0; }

KCAPI int KcPictureFirstFrame(KCPICTURE picture) {
  if (!KcPictureIsAnimated(picture)) return 0;
  picture->frame = 0;
  return 1;
}

KCAPI int KcPictureNextFrame(KCPICTURE picture) {
  if (!KcPictureIsAnimated(picture)) return 0;
  // After the last frame comes the first again. The result is the delay in milliseconds of the
  // frame now current, and 0 for a picture that is not animated.
  picture->frame = (picture->frame + 1) % static_cast<int>(picture->decoded->frames.size());
  return picture->decoded->frames[picture->frame].delay;
}

KCAPI int KcPictureDrawFrame(KCPICTURE picture, HWND window, int x, int y) {
  if (!picture || !window) return 0;
  HDC dc = GetDC(window);
  if (!dc) return 0;
  const int drawn = KcPictureDraw(picture, dc, x, y);
  ReleaseDC(window, dc);
  return drawn;
}

KCAPI HBITMAP KcPictureBitmap(KCPICTURE picture) {
  if (!picture) return nullptr;
  try {
    if (!Prepare(picture, KeyOf(picture))) return nullptr;
    uint32_t* bits = nullptr;
    // The caller gets a bitmap of its own and must delete it; the prepared one stays with the
    // picture and is written over by later draws.
    HBITMAP copy = MakeDib(picture->width, picture->height, &bits);
    if (copy) std::copy_n(picture->preparedBits, static_cast<size_t>(picture->width) * picture->height, bits);
    return copy;
  } catch (...) {
    return nullptr;
  }
}

KCAPI int KcPictureTransparentColor(KCPICTURE picture, COLORREF* color) {
  if (!picture || !picture->keyed) return 0;
  if (color) *color = picture->key;
  return 1;
}

KCAPI int KcDrawBitmapTransparent(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparentColor) {
  BITMAP info;
  if (!dc || !bitmap || GetObjectW(bitmap, sizeof(info), &info) < static_cast<int>(sizeof(info)) || info.bmWidth <= 0 ||
      info.bmHeight <= 0)
    return 0;
  // The colour is compared on a 24-bit copy, so that an alpha byte of the source does
  // not hide a match.
  void* bits = nullptr;
  HBITMAP copy = kcCreateDib(info.bmWidth, info.bmHeight, 24, &bits);
  // Each step depends on the one before, so `target` being set means that all three objects exist.
  HDC source = copy ? CreateCompatibleDC(dc) : nullptr;
  HDC target = source ? CreateCompatibleDC(dc) : nullptr;
  BOOL drawn = FALSE;
  if (target) {
    HGDIOBJ oldSource = SelectObject(source, bitmap);
    HGDIOBJ oldTarget = SelectObject(target, copy);
    BitBlt(target, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    drawn = TransparentBlt(dc, x, y, info.bmWidth, info.bmHeight, target, 0, 0, info.bmWidth, info.bmHeight,
                           transparentColor & 0xFFFFFF);
    // Both bitmaps are taken out before the contexts go: the copy must not be selected when it is
    // deleted, and the caller needs its own bitmap free again.
    SelectObject(target, oldTarget);
    SelectObject(source, oldSource);
  }
  if (target) DeleteDC(target);
  if (source) DeleteDC(source);
  if (copy) DeleteObject(copy);
  return drawn ? 1 : 0;
}

struct KcPictureCache {
  // Entries are allocated one by one, so a pointer given to a caller stays valid while the vector
  // grows, until that entry is removed.
  std::vector<std::unique_ptr<KcPictureCacheEntry>> entries;
};

KCAPI KCPICTURECACHE KcPictureCacheCreate(void) { return new (std::nothrow) KcPictureCache; }

// The cache owns the pictures of its entries, so handles obtained through it are invalid from here
// on.
KCAPI void KcPictureCacheDestroy(KCPICTURECACHE cache) {
  if (!cache) return;
  for (auto& entry : cache->entries) KcPictureFree(entry->picture);
  delete cache;
}

KCAPI KcPictureCacheEntry* KcPictureCacheFind(KCPICTURECACHE cache, const void* owner, int32_t key) {
  if (!cache) return nullptr;
  for (auto& entry : cache->entries)
    if (entry->owner == owner && entry->key == key) return entry.get();
  return nullptr;
}

KCAPI KcPictureCacheEntry* KcPictureCacheAdd(KCPICTURECACHE cache, const void* owner, int32_t key, KCPICTURE picture) {
  if (!cache) return nullptr;
  // An existing entry is returned unchanged. The picture passed in is then not taken over and
  // remains the caller's, as it does when null is returned.
  if (KcPictureCacheEntry* found = KcPictureCacheFind(cache, owner, key)) return found;
  try {
    auto entry = std::make_unique<KcPictureCacheEntry>();
    *entry = KcPictureCacheEntry{owner, key, picture, 0, 0, 0, 0};
    cache->entries.push_back(std::move(entry));
    return cache->entries.back().get();
  } catch (...) {
    return nullptr;
  }
}

KCAPI int KcPictureCacheRemove(KCPICTURECACHE cache, const void* owner, int32_t key) {
  if (!cache) return 0;
  int removed = 0;
  auto& entries = cache->entries;
  for (auto it = entries.begin(); it != entries.end();) {
    // The key -2 stands for all entries of the owner. The pictures are freed along with their
    // entries.
    if ((*it)->owner == owner && (key == -2 || (*it)->key == key)) {
      KcPictureFree((*it)->picture);
      it = entries.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  return removed;
}

KCAPI int KcPictureCacheCount(KCPICTURECACHE cache) { return cache ? static_cast<int>(cache->entries.size()) : 0; }

KCAPI KcPictureCacheEntry* KcPictureCacheAt(KCPICTURECACHE cache, int index) {
  // Indexes follow the order of adding, and a removal moves later entries down, so they do not
  // name an entry for good.
  if (!cache || index < 0 || index >= static_cast<int>(cache->entries.size())) return nullptr;
  return cache->entries[static_cast<size_t>(index)].get();
}

KCAPI void KcPictureFlushLoaderCache(void) {
  std::lock_guard<std::mutex> hold(loaderLock);
  // Pictures already loaded keep their frames through their own shared pointers; only later loads
  // have to decode again.
  loaderCache.clear();
}
