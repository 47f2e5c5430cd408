#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_picture.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <wincodec.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "picture_seeds.h"

namespace {

using seeds::Bytes;
using seeds::Canvas;
using seeds::Rgba;

constexpr Rgba kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255},
               kWhite = {255, 255, 255, 255};
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// 3 x 2: red green blue / white blue red.
const std::vector<Rgba> kSix = {kRed, kGreen, kBlue, kWhite, kBlue, kRed};

KCPICTURE Load(const std::wstring& name, uint32_t flags = 0, COLORREF key = 0) {
  KcPictureRequest request = {};
  request.name = name.c_str();
  request.loader = L"imgman2";
  request.flags = flags;
  request.transparentColor = key;
  return KcPictureLoad(&request);
}

KCPICTURE LoadBytes(const Bytes& bytes) {
  KcPictureBlob blob = {static_cast<uint32_t>(bytes.size()), bytes.data()};
  KcPictureRequest request = {};
  request.name = reinterpret_cast<const wchar_t*>(&blob);
  request.isBlob = 1;
  return KcPictureLoad(&request);
}

// A JPEG of the pixels through the imaging component's encoder; empty when it has none.
Bytes Jpeg(int width, int height, const std::vector<Rgba>& pixels) {
  Bytes out;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                 reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
      SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder)) &&
      SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
      SUCCEEDED(frame->SetSize(width, height))) {
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    frame->SetPixelFormat(&format);
    Bytes bgr;
    for (const Rgba& p : pixels) bgr.insert(bgr.end(), {p.b, p.g, p.r});
    if (format == GUID_WICPixelFormat24bppBGR &&
        SUCCEEDED(frame->WritePixels(height, width * 3, static_cast<UINT>(bgr.size()), bgr.data())) &&
        SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit())) {
      HGLOBAL memory = nullptr;
      GetHGlobalFromStream(stream, &memory);
      STATSTG stat = {};
      stream->Stat(&stat, STATFLAG_NONAME);
      const uint8_t* data = static_cast<const uint8_t*>(GlobalLock(memory));
      out.assign(data, data + stat.cbSize.QuadPart);
      GlobalUnlock(memory);
    }
  }
  if (frame) frame->Release();
  if (encoder) encoder->Release();
  if (stream) stream->Release();
  if (factory) factory->Release();
  CoUninitialize();
  return out;
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = seeds::TempDir(L"kcpicture");
    KcPictureFlushLoaderCache();
  }
  std::wstring Path(const wchar_t* name) const { return dir_ + L"\\" + name; }
  std::wstring Seed(const wchar_t* name, const Bytes& bytes) const {
    const std::wstring path = Path(name);
    EXPECT_TRUE(seeds::Write(path, bytes));
    return path;
  }
  std::wstring dir_;
};

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TEST_F(PictureTest, EachFormatLoadsAndDrawsItsPixelsAtThePoint) {
  std::vector<Rgba> square(16 * 16, kBlue);
  for (int i = 0; i < 16 * 8; ++i) square[i] = kRed;  // top half red
  struct Case {
    const wchar_t* name;
    Bytes bytes;
    int width, height, tolerance;
  };
  std::vector<Case> cases = {
      {L"six.bmp", seeds::Bmp(3, 2, kSix), 3, 2, 0},
      {L"six.png", seeds::Png(3, 2, kSix), 3, 2, 0},
      {L"six.gif", seeds::Gif(3, 2, {kRed, kGreen, kBlue, kWhite}, {{{0, 1, 2, 3, 2, 0}, 0, -1}}), 3, 2, 0},
      {L"square.ico", seeds::Ico(16, square), 16, 16, 0},
  };
  const Bytes jpeg = Jpeg(16, 16, square);
  if (!jpeg.empty()) cases.push_back({L"square.jpg", jpeg, 16, 16, 40});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
    KCPICTURE picture = Load(Seed(c.name, c.bytes));
    ASSERT_NE(picture, nullptr);
    int width = 0, height = 0;
    EXPECT_EQ(KcPictureSize(picture, &width, &height), 0);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(KcPictureIsAnimated(picture), 0);
    Canvas canvas(24, 24);
    ASSERT_EQ(KcPictureDraw(picture, canvas.dc(), 2, 3), 1);
    EXPECT_EQ(canvas.At(1, 3), kMagenta);
    EXPECT_EQ(canvas.At(2, 2), kMagenta);
    EXPECT_TRUE(Near(canvas.At(2, 3), RGB(255, 0, 0), c.tolerance));
    EXPECT_TRUE(Near(canvas.At(2 + c.width - 1, 3 + c.height - 1), c.width == 3 ? RGB(255, 0, 0) : RGB(0, 0, 255),
                     c.tolerance));
    if (c.width == 3) {
      EXPECT_EQ(canvas.At(3, 3), RGB(0, 255, 0));
      EXPECT_EQ(canvas.At(2, 4), RGB(255, 255, 255));
      EXPECT_EQ(canvas.At(5, 3), kMagenta);
    }
    KcPictureFree(picture);
  }
  if (jpeg.empty()) GTEST_LOG_(INFO) << "no JPEG encoder here: the JPEG case was not run";
}

TEST_F(PictureTest, AlphaAndTheTransparentColourShowWhatLiesBehind) {
  const std::vector<Rgba> alpha = {{255, 0, 0, 255}, {0, 0, 255, 0}, {255, 255, 255, 128}};
  KCPICTURE png = Load(Seed(L"alpha.png", seeds::Png(3, 1, alpha)));
  ASSERT_NE(png, nullptr);
  Canvas canvas(4, 1, RGB(0, 0, 0));
  ASSERT_EQ(KcPictureDraw(png, canvas.dc(), 0, 0), 1);
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 0));
  EXPECT_TRUE(Near(canvas.At(2, 0), RGB(128, 128, 128), 2));
  KcPictureFree(png);

  const std::wstring bmp = Seed(L"key.bmp", seeds::Bmp(3, 2, kSix));
  KCPICTURE keyed = Load(bmp, KC_PICTURE_TRANSPARENT_COLOR, RGB(0, 0, 255));
  ASSERT_NE(keyed, nullptr);
  COLORREF key = 0;
  EXPECT_EQ(KcPictureTransparentColor(keyed, &key), 1);
  EXPECT_EQ(key, RGB(0, 0, 255));
  Canvas keyedCanvas(3, 2);
  ASSERT_EQ(KcPictureDraw(keyed, keyedCanvas.dc(), 0, 0), 1);
  EXPECT_EQ(keyedCanvas.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(keyedCanvas.At(2, 0), kMagenta);
  EXPECT_EQ(keyedCanvas.At(1, 1), kMagenta);
  KcPictureFree(keyed);

  // Half transparent drawing, and another key colour for the call.
  KCPICTURE plain = Load(bmp);
  Canvas half(3, 2, RGB(0, 0, 0));
  RECT at = {0, 0, 3, 2};
  ASSERT_EQ(KcPictureDrawTransparent(plain, half.dc(), &at, 50, RGB(255, 0, 0)), 1);
  EXPECT_EQ(half.At(0, 0), RGB(0, 0, 0));
  EXPECT_TRUE(Near(half.At(1, 0), RGB(0, 128, 0), 2));
  KcPictureFree(plain);
}

TEST_F(PictureTest, AnimatedGifStepsThroughComposedFrames) {
  // Frame 1: all red; frame 2 paints green over the left half only (index 3 transparent).
  const Bytes gif = seeds::Gif(2, 1, {kRed, kGreen, kBlue, kWhite}, {{{0, 0}, 20, -1}, {{1, 3}, 5, 3}});
  KCPICTURE picture = Load(Seed(L"anim.gif", gif));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(KcPictureIsAnimated(picture), 1);
  Canvas canvas(2, 1);
  KcPictureDraw(picture, canvas.dc(), 0, 0);
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(KcPictureNextFrame(picture), 50);
  KcPictureDraw(picture, canvas.dc(), 0, 0);
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(canvas.At(1, 0), RGB(255, 0, 0));   // the first frame shows through
  EXPECT_EQ(KcPictureNextFrame(picture), 200);  // round to the first frame again
  EXPECT_EQ(KcPictureFirstFrame(picture), 1);
  KcPictureFree(picture);

  KCPICTURE still = LoadBytes(seeds::Bmp(3, 2, kSix));
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(KcPictureNextFrame(still), 0);
  EXPECT_EQ(KcPictureFirstFrame(still), 0);
  KcPictureFree(still);
}

TEST_F(PictureTest, RequestSettingsTurnStretchAndPickAFrame) {
  KcPictureRequest request = {};
  const std::wstring path = Seed(L"turn.bmp", seeds::Bmp(3, 2, kSix));
  request.name = path.c_str();
  request.rotation = 90;
  request.width = 6;
  request.height = 9;
  KCPICTURE turned = KcPictureLoad(&request);
  ASSERT_NE(turned, nullptr);
  int width = 0, height = 0;
  KcPictureSize(turned, &width, &height);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 3);
  Canvas canvas(8, 10);
  KcPictureDraw(turned, canvas.dc(), 0, 0);
  EXPECT_EQ(canvas.At(1, 0), RGB(255, 0, 0));  // the top-left pixel goes to the top right
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
  canvas.Fill(kMagenta);
  ASSERT_EQ(KcPictureDrawStretched(turned, canvas.dc(), 0, 0, 0, 0), 1);  // the request's 6 x 9
  EXPECT_EQ(canvas.At(5, 8), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(6, 8), kMagenta);
  EXPECT_EQ(canvas.At(5, 9), kMagenta);
  KcPictureFree(turned);

  const Bytes gif = seeds::Gif(1, 1, {kRed, kGreen}, {{{0}, 10, -1}, {{1}, 10, -1}});
  request = {};
  const std::wstring gifPath = Seed(L"pages.gif", gif);
  request.name = gifPath.c_str();
  request.page = 2;
  KCPICTURE second = KcPictureLoad(&request);
  ASSERT_NE(second, nullptr);
  Canvas one(1, 1);
  KcPictureDraw(second, one.dc(), 0, 0);
  EXPECT_EQ(one.At(0, 0), RGB(0, 255, 0));
  HBITMAP bitmap = KcPictureBitmap(second);
  ASSERT_NE(bitmap, nullptr);
  one.Fill(kMagenta);
  EXPECT_EQ(KcDrawBitmapTransparent(one.dc(), bitmap, 0, 0, RGB(0, 255, 0)), 1);
  EXPECT_EQ(one.At(0, 0), kMagenta);
  DeleteObject(bitmap);
  KcPictureFree(second);
}

TEST_F(PictureTest, NamesAreFoundInTheLibrariesOfTheRequest) {
  const std::wstring library = Path(L"pictures.kxl");
  DeleteFileW(library.c_str());
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), L"pictures"), 0);
  KCLIB handle = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(handle, nullptr);
  const Bytes png = seeds::Png(3, 2, kSix);
  ASSERT_EQ(KcLibEntryOpen(handle, L"logo.png", KC_LIB_READWRITE, nullptr), 0);
  ASSERT_EQ(KcLibEntryWrite(handle, png.data(), static_cast<uint32_t>(png.size())), static_cast<int>(png.size()));
  ASSERT_EQ(KcLibEntryClose(handle), 0);
  KcLibClose(handle);

  const std::wstring missing = Path(L"nowhere.kxl");
  const wchar_t* list[] = {missing.c_str(), library.c_str(), nullptr};
  KcPictureRequest request = {};
  request.name = L"logo.png";
  EXPECT_EQ(KcPictureLoad(&request), nullptr);  // not a file, and no list
  request.libraryList = list;
  KCPICTURE picture = KcPictureLoad(&request);
  ASSERT_NE(picture, nullptr);
  int width = 0, height = 0;
  KcPictureSize(picture, &width, &height);
  EXPECT_EQ(width, 3);
  KcPictureFree(picture);
  request.name = L"other.png";
  EXPECT_EQ(KcPictureLoad(&request), nullptr);
}

TEST_F(PictureTest, TheLoaderSeesAFileThatChanged) {
  const std::wstring path = Seed(L"change.bmp", seeds::Bmp(3, 2, kSix));
  KCPICTURE first = Load(path);
  ASSERT_NE(first, nullptr);
  Seed(L"change.bmp", seeds::Bmp(2, 2, {kGreen, kGreen, kGreen, kGreen}));
  KCPICTURE second = Load(path);
  ASSERT_NE(second, nullptr);
  int width = 0, height = 0;
  KcPictureSize(second, &width, &height);
  EXPECT_EQ(width, 2);
  KcPictureSize(first, &width, &height);
  EXPECT_EQ(width, 3);  // a picture loaded before keeps its frames
  EXPECT_EQ(KcPictureFileSize(path.c_str(), &width, &height), 0);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(KcPictureFileSize(Path(L"absent.bmp").c_str(), &width, &height), -1);
  EXPECT_EQ(width, -1);
  KcPictureFree(first);
  KcPictureFree(second);
}

TEST(PictureCache, KeepsPicturesByOwnerAndKeyAndFreesThem) {
  KCPICTURECACHE cache = KcPictureCacheCreate();
  ASSERT_NE(cache, nullptr);
  int owner = 0, other = 0;
  KCPICTURE a = LoadBytes(seeds::Bmp(1, 1, {kRed}));
  KCPICTURE b = LoadBytes(seeds::Bmp(1, 1, {kBlue}));
  KCPICTURE c = LoadBytes(seeds::Bmp(1, 1, {kGreen}));
  KcPictureCacheEntry* entry = KcPictureCacheAdd(cache, &owner, -1, a);
  ASSERT_NE(entry, nullptr);
  entry->delay = 70;
  EXPECT_EQ(KcPictureCacheAdd(cache, &owner, -1, b), entry);  // present: b stays the caller's
  EXPECT_EQ(entry->picture, a);
  KcPictureCacheAdd(cache, &owner, 4, c);
  KcPictureCacheAdd(cache, &other, -1, b);
  EXPECT_EQ(KcPictureCacheCount(cache), 3);
  EXPECT_EQ(KcPictureCacheFind(cache, &owner, -1)->delay, 70);
  EXPECT_EQ(KcPictureCacheFind(cache, &owner, 5), nullptr);
  EXPECT_EQ(KcPictureCacheRemove(cache, &owner, -2), 2);
  EXPECT_EQ(KcPictureCacheCount(cache), 1);
  EXPECT_EQ(KcPictureCacheAt(cache, 0)->owner, &other);
  EXPECT_EQ(KcPictureCacheAt(cache, 1), nullptr);
  KcPictureCacheDestroy(cache);
}

TEST(PictureLoad, RefusesEmptyAndMissingRequests) {
  EXPECT_EQ(KcPictureLoad(nullptr), nullptr);
  KcPictureRequest request = {};
  EXPECT_EQ(KcPictureLoad(&request), nullptr);
  request.name = L"";
  EXPECT_EQ(KcPictureLoad(&request), nullptr);
  KcPictureBlob empty = {0, nullptr};
  request.name = reinterpret_cast<const wchar_t*>(&empty);
  request.isBlob = 1;
  EXPECT_EQ(KcPictureLoad(&request), nullptr);
  const char text[] = "not a picture at all";
  KcPictureBlob words = {sizeof(text), text};
  request.name = reinterpret_cast<const wchar_t*>(&words);
  EXPECT_EQ(KcPictureLoad(&request), nullptr);
  EXPECT_EQ(KcPictureDraw(nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(KcPictureSize(nullptr, nullptr, nullptr), -1);
  KcPictureFree(nullptr);
}

// Every damaged copy either fails to load or loads a picture that draws; none crashes.
TEST(PictureFuzz, TruncatedAndBitFlippedFilesFailCleanly) {
  std::vector<Rgba> pixels(7 * 5);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 11), static_cast<uint8_t>(i * 5),
                 static_cast<uint8_t>(i % 3 ? 255 : 90)};
  std::vector<uint8_t> indices(7 * 5);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 4);
  const struct {
    const char* name;
    Bytes bytes;
  } sources[] = {
      {"bmp", seeds::Bmp(7, 5, pixels)},
      {"png", seeds::Png(7, 5, pixels)},
      {"gif", seeds::Gif(7, 5, {kRed, kGreen, kBlue, kWhite}, {{indices, 3, 2}, {indices, 3, -1}})},
  };
  Canvas canvas(16, 16);
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (const auto& source : sources) {
    SCOPED_TRACE(source.name);
    KCPICTURE whole = LoadBytes(source.bytes);
    ASSERT_NE(whole, nullptr);
    KcPictureFree(whole);
    int loaded = 0, refused = 0;
    auto attempt = [&](const Bytes& damaged) {
      KCPICTURE picture = LoadBytes(damaged);
      if (!picture) {
        ++refused;
        return;
      }
      ++loaded;
      int width = 0, height = 0;
      EXPECT_EQ(KcPictureSize(picture, &width, &height), 0);
      EXPECT_GT(width, 0);
      EXPECT_GT(height, 0);
      KcPictureDraw(picture, canvas.dc(), 0, 0);
      for (int i = 0; i < 3 && KcPictureIsAnimated(picture); ++i) KcPictureNextFrame(picture);
      KcPictureFree(picture);
    };
    for (size_t length = 0; length < source.bytes.size(); length += 1 + length / 16)
      attempt(Bytes(source.bytes.begin(), source.bytes.begin() + length));
    for (int round = 0; round < 300; ++round) {
      Bytes damaged = source.bytes;
      for (int flips = 1 + next() % 4; flips > 0; --flips) damaged[next() % damaged.size()] ^= 1u << (next() % 8);
      attempt(damaged);
    }
    EXPECT_GT(refused, 0);
  }
}

}  // namespace
