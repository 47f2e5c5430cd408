// The animated picture over the busy GIF of the commit dialogs, GIFs cut from it and a
// bitmap: the block walk, still and animated loading, the thread, the window and its
// property; and damaged GIFs, which load or fail without reading past their data.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "../picture_ex.h"

using SourceControlNS::CPictureEx;
using SourceControlNS::GifFrames;
using SourceControlNS::GifFrameSpan;
using SourceControlNS::GifFrameWait;
using SourceControlNS::GifReadScreen;
using SourceControlNS::GifScreen;

namespace {

using Bytes = std::vector<uint8_t>;

// A file that does not open gives an empty vector, which the size check in SetUp catches.
Bytes BusyGif() {
  std::ifstream file(KX_SOURCE_DIR "/libpainter/gitsvn/res/busy.gif", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The caller frees the block. Empty data still gets one byte, since a movable block of size zero
// is created discarded and GlobalLock would return null for it.
HGLOBAL Memory(const Bytes& data) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, data.size() ? data.size() : 1);
  std::memcpy(GlobalLock(memory), data.data(), data.size());
  GlobalUnlock(memory);
  return memory;
}

// The block is freed as soon as Load returns, so whatever the tests do with the picture
// afterwards, playing included, runs without it.
bool Load(CPictureEx& picture, const Bytes& data) {
  HGLOBAL memory = Memory(data);
  const bool loaded = picture.Load(memory, static_cast<DWORD>(data.size()));
  GlobalFree(memory);
  return loaded;
}

// The screen, the colour table and the frames [first, last) of the source, then ";".
Bytes Cut(const Bytes& source, size_t first, size_t last) {
  // The source must be a readable GIF, for the result of GifReadScreen is not checked. A range
  // past the last frame is clipped, and an empty one such as [0, 0) gives a GIF with no frame at
  // all.
  GifScreen screen;
  GifReadScreen(source.data(), source.size(), screen);
  const auto frames = GifFrames(source.data(), source.size(), screen);
  Bytes out(source.begin(), source.begin() + static_cast<long>(screen.firstBlock));
  for (size_t i = first; i < last && i < frames.size(); ++i)
    out.insert(out.end(), source.begin() + static_cast<long>(frames[i].start),
               source.begin() + static_cast<long>(frames[i].end));
  out.push_back(';');
  return out;
}

// A 24-bit bitmap file of one colour.
Bytes BitmapFile(int width, int height, COLORREF colour) {
  // Bitmap rows are padded to a multiple of four bytes: 30 pixels take 90 bytes, and (90 + 3) & ~3
  // makes 92.
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * height);
  Bytes out(file.bfSize, 0);
  std::memcpy(out.data(), &file, sizeof file);
  std::memcpy(out.data() + sizeof file, &info, sizeof info);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // With a positive height the rows are stored bottom up, which does not matter in a picture
      // of one colour. The bytes of a pixel run blue, green, red.
      uint8_t* pixel = out.data() + file.bfOffBits + y * stride + x * 3;
      pixel[0] = GetBValue(colour);
      pixel[1] = GetGValue(colour);
      pixel[2] = GetRValue(colour);
    }
  return out;
}

// Every graphic control extension's delay set to `delay` hundredths.
Bytes WithDelays(Bytes data, uint16_t delay) {
  // The data is taken by value, so the caller's GIF stays as it was while the copy is patched.
  GifScreen screen;
  GifReadScreen(data.data(), data.size(), screen);
  for (const GifFrameSpan& frame : GifFrames(data.data(), data.size(), screen)) {
    // A span may open with another block, such as a comment or the image itself; such a frame
    // keeps what it has.
    if (data[frame.start] != '!' || data[frame.start + 1] != 0xF9) continue;
    // The delay is stored low byte first: 6000 is 0x1770, written as 0x70 and then 0x17.
    data[frame.start + 4] = static_cast<uint8_t>(delay & 0xFF);
    data[frame.start + 5] = static_cast<uint8_t>(delay >> 8);
  }
  return data;
}

class PictureTest : public ::testing::Test {
 protected:
  // OLE is initialised on the test's thread and ended in TearDown, by which time the pictures
  // local to the test body have been destroyed.
  void SetUp() override {
    OleInitialize(nullptr);
    busy_ = BusyGif();
    ASSERT_GT(busy_.size(), 100u);
  }
  void TearDown() override { OleUninitialize(); }
  Bytes busy_;
};

TEST_F(PictureTest, WalkFindsEveryFrameWithItsDelayAndDisposal) {
  GifScreen screen;
  ASSERT_TRUE(GifReadScreen(busy_.data(), busy_.size(), screen));
  EXPECT_EQ(screen.width, 48);
  EXPECT_EQ(screen.height, 48);
  EXPECT_EQ(screen.background, RGB(255, 255, 255));
  const auto frames = GifFrames(busy_.data(), busy_.size(), screen);
  ASSERT_EQ(frames.size(), 12u);
  for (const GifFrameSpan& frame : frames) {
    EXPECT_TRUE(frame.hasImage);
    EXPECT_EQ(frame.delay, 8);
    EXPECT_EQ(frame.disposal, 2);
    EXPECT_LE(frame.left + frame.width, 48);
  }
  // The walk's cases at the first block: frames by what lies between.
  struct Case {
    const char* name;
    Bytes blocks;
    size_t frames;
  };
  const Bytes image = {',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0};
  const Bytes control = {'!', 0xF9, 4, 8, 25, 0, 0, 0};
  const Bytes comment = {'!', 0xFE, 3, 'a', 'b', 'c', 0};
  const Bytes text = {'!', 0x01, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 'h', 'i', 0};
  auto join = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // The expected counts show the walk's rules: a comment and a control belong to the image after
  // them, plain text closes a frame of its own, an unknown block ends the walk even with an image
  // behind it, an image that breaks off is not counted, and a missing trailer costs nothing.
  const Case cases[] = {
      {"trailer before any image", {';'}, 0},
      {"unknown block before any image", join({Bytes{'!', 0x42, 0}, image}), 0},
      {"comment, control, image", join({comment, control, image, Bytes{';'}}), 1},
      {"plain text ends a frame", join({control, text, image, Bytes{';'}}), 2},
      {"image cut in its sub-blocks", Bytes(image.begin(), image.end() - 2), 0},
      {"no trailer after two images", join({image, image}), 2},
  };
  // Each case follows the real screen and colour table, so the screen read above, with its
  // firstBlock, holds for all of them.
  for (const Case& item : cases) {
    Bytes data(busy_.begin(), busy_.begin() + static_cast<long>(screen.firstBlock));
    data.insert(data.end(), item.blocks.begin(), item.blocks.end());
    EXPECT_EQ(GifFrames(data.data(), data.size(), screen).size(), item.frames) << item.name;
  }
  // The delay of a frame reads bytes 4 and 5 of its control extension.
  Bytes one(busy_.begin(), busy_.begin() + static_cast<long>(screen.firstBlock));
  one.insert(one.end(), control.begin(), control.end());
  one.insert(one.end(), image.begin(), image.end());
  const auto read = GifFrames(one.data(), one.size(), screen);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].delay, 25);
  EXPECT_EQ(read[0].disposal, 2);
  // The span opens at the control extension and not at the image, which is what WithDelays relies
  // on to find the delay.
  EXPECT_EQ(read[0].start, screen.firstBlock);
}

TEST_F(PictureTest, FrameWaitsByDelay) {
  // Delays are hundredths of a second and waits milliseconds. From 5 up the wait is ten times the
  // delay; 0 and 4 give 100 instead. A negative delay is not raised to 100: -1 becomes -10, which
  // as a DWORD is 4294967286.
  const struct {
    int32_t delay;
    DWORD wait;
  } cases[] = {{0, 100}, {4, 100}, {5, 50}, {10, 100}, {25, 250}, {-1, 4294967286u}};
  for (const auto& item : cases) EXPECT_EQ(GifFrameWait(item.delay), item.wait) << item.delay;
}

TEST_F(PictureTest, AnimatedGifPlaysOnItsThreadAndStops) {
  CPictureEx picture;
  ASSERT_TRUE(Load(picture, busy_));
  EXPECT_TRUE(picture.isGif());
  EXPECT_EQ(picture.frames().size(), 12u);
  EXPECT_TRUE(picture.ready());
  EXPECT_EQ(picture.size().cx, 48);
  EXPECT_EQ(picture.Play(), 0);
  // Polls for two seconds at most and leaves as soon as three frames are drawn; at a delay of 8 a
  // frame lasts 80 milliseconds.
  for (int i = 0; i < 100 && picture.drawnFrames() < 3; ++i) Sleep(20);
  EXPECT_GE(picture.drawnFrames(), 3);
  EXPECT_TRUE(picture.playing());
  picture.Stop();
  EXPECT_FALSE(picture.playing());
  // Played again, it starts over from the first frame.
  EXPECT_EQ(picture.Play(), 0);
  for (int i = 0; i < 100 && picture.drawnFrames() < 1; ++i) Sleep(20);
  EXPECT_GE(picture.drawnFrames(), 1);
  picture.Stop();
}

TEST_F(PictureTest, StopWakesTheThreadFromALongDelay) {
  CPictureEx picture;
  ASSERT_TRUE(Load(picture, WithDelays(busy_, 6000)));
  EXPECT_EQ(picture.frames()[0].delay, 6000);
  picture.Play();
  for (int i = 0; i < 100 && picture.drawnFrames() < 1; ++i) Sleep(20);
  // Exactly one frame: the second is due only after 6000 hundredths, so the thread is in its wait
  // when Stop is called.
  ASSERT_EQ(picture.drawnFrames(), 1);
  const DWORD before = GetTickCount();
  picture.Stop();
  // A minute's delay: Stop does not wait it out.
  EXPECT_LT(GetTickCount() - before, 5000u);
  EXPECT_FALSE(picture.playing());
}

TEST_F(PictureTest, SingleImageAndOtherPicturesShowStill) {
  CPictureEx single;
  // A GIF with one image loads, but as a still picture: it lists no frames, and Play returns 1
  // without starting to play.
  ASSERT_TRUE(Load(single, Cut(busy_, 0, 1)));
  EXPECT_FALSE(single.isGif());
  EXPECT_TRUE(single.frames().empty());
  EXPECT_EQ(single.Play(), 1);
  EXPECT_FALSE(single.playing());

  CPictureEx none;
  // With no image between the colour table and the trailer there is nothing to show, so Load
  // itself fails.
  EXPECT_FALSE(Load(none, Cut(busy_, 0, 0)));
  EXPECT_FALSE(none.ready());

  CPictureEx bitmap;
  ASSERT_TRUE(Load(bitmap, BitmapFile(30, 20, RGB(10, 200, 30))));
  // Its size in HIMETRIC, turned back into pixels at the screen's DPI.
  EXPECT_NEAR(bitmap.size().cx, 30, 1);
  EXPECT_NEAR(bitmap.size().cy, 20, 1);
  EXPECT_EQ(bitmap.Play(), 1);
  // The three channels differ, so a swap of red and blue would show in the pixel read from the
  // middle.
  EXPECT_EQ(GetPixel(bitmap.backBuffer(), bitmap.size().cx / 2, bitmap.size().cy / 2), RGB(10, 200, 30));
}

TEST_F(PictureTest, WindowIsCentredAndPicturesShareTheirPropertyAtom) {
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(parent);
  {
    // The inner scopes destroy the pictures at known points, so that LiveCount can be checked at
    // two, one and zero.
    CPictureEx first;
    ASSERT_TRUE(Load(first, busy_));
    ATOM atom = CPictureEx::PropertyAtom();
    EXPECT_NE(atom, 0);
    {
      CPictureEx second;
      EXPECT_EQ(CPictureEx::PropertyAtom(), atom);
      EXPECT_EQ(CPictureEx::LiveCount(), 2);
    }
    EXPECT_EQ(CPictureEx::LiveCount(), 1);
    ASSERT_TRUE(first.CreatePictureWindow(parent, nullptr));
    RECT client = {}, shown = {};
    GetClientRect(parent, &client);
    GetWindowRect(first.window(), &shown);
    // Both corners go from screen to parent client coordinates, for the comparison with the
    // centred position. The borderless popup has a client area of 200 by 100, which puts the
    // picture at 76, 26.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&shown), 2);
    EXPECT_EQ(shown.left, (client.right - 48) / 2);
    EXPECT_EQ(shown.top, (client.bottom - 48) / 2);
    EXPECT_EQ(shown.right - shown.left, 48);
    // The parent was never shown, and IsWindowVisible is true only when the ancestors are visible
    // too.
    EXPECT_FALSE(IsWindowVisible(first.window()));
    // GetPropW takes an atom in place of a name when it is passed in the low word of the pointer.
    EXPECT_EQ(GetPropW(first.window(), reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom))), &first);
    EXPECT_EQ(GetDlgCtrlID(first.window()), 1);
  }
  EXPECT_EQ(CPictureEx::LiveCount(), 0);
  // The global atom goes with the last picture, so its name is no longer found.
  EXPECT_EQ(GlobalFindAtomW(L"PROP_CPictureEx"), 0);
  DestroyWindow(parent);
}

TEST_F(PictureTest, ResourceOfTheCommitDialogsLoads) {
  // The busy GIF as kxlibrary carries it.
  HMODULE library = LoadLibraryExW(L"kxlibrary.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(library);
  CPictureEx picture;
  EXPECT_TRUE(picture.LoadFromResource(library, 1047, L"GIF"));
  EXPECT_EQ(picture.frames().size(), 12u);
  EXPECT_FALSE(picture.LoadFromResource(library, 1048, L"GIF"));
  FreeLibrary(library);
}

// Damaged GIFs: cut, with bytes changed and with block sizes raised. Each loads or
// fails; the walk, over data that ends at an inaccessible page, never reads past it.
TEST_F(PictureTest, DamagedGifsLoadOrFailWithoutReadingPastTheirData) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const size_t page = system.dwPageSize;
  // Rounds up to whole pages with room to spare: for 10000 bytes and pages of 4096, 10064 / 4096 +
  // 1 is 3 pages. One more page follows as the barrier.
  const size_t span = ((busy_.size() + 64) / page + 1) * page;
  auto* region = static_cast<uint8_t*>(VirtualAlloc(nullptr, span + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_TRUE(region);
  DWORD old = 0;
  ASSERT_TRUE(VirtualProtect(region + span, page, PAGE_NOACCESS, &old));
  std::mt19937 random(4711);
  int loaded = 0, failed = 0;
  for (int round = 0; round < 300; ++round) {
    Bytes data = busy_;
    switch (round % 3) {
      case 0:
        // The new length is at least one byte short of the whole and may be zero.
        data.resize(random() % data.size());
        break;
      case 1:
        for (int n = 0; n < 1 + round % 7; ++n) data[random() % data.size()] = static_cast<uint8_t>(random());
        break;
      default:
        // Starts behind the 13 bytes of signature and screen descriptor. Zero bytes stay, so block
        // terminators survive while a raised size byte claims 255 bytes and runs over what
        // follows.
        for (size_t i = 13; i < data.size(); ++i)
          if (data[i] != 0 && random() % 40 == 0) data[i] = 0xFF;
        break;
    }
    // The data is set against the end of the span, so that reading a single byte too many touches
    // the inaccessible page and faults.
    uint8_t* at = region + span - data.size();
    std::memcpy(at, data.data(), data.size());
    GifScreen screen;
    if (GifReadScreen(at, data.size(), screen)) {
      for (const GifFrameSpan& frame : GifFrames(at, data.size(), screen)) {
        EXPECT_LE(frame.end, data.size());
        EXPECT_LT(frame.start, frame.end);
      }
    }
    CPictureEx picture;
    // Load works on a copy in global memory; only the walk above runs against the barrier.
    if (Load(picture, data)) {
      ++loaded;
      // The short sleep gives the thread time to work on damaged frames before it is stopped.
      if (picture.Play() == 0 && picture.isGif()) Sleep(5);
      picture.Stop();
    } else {
      ++failed;
    }
  }
  // Both outcomes must occur, or the damage would be too mild or too heavy to test anything.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(failed, 0);
  VirtualFree(region, 0, MEM_RELEASE);
}

}  // namespace
