// The built-in pictures of button actions, from the engine's resources.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "gobs/button_picture.h"

namespace {

// The picture's pixels as 32-bit values, empty for none.
std::vector<uint32_t> Pixels(HBITMAP bitmap) {
  BITMAP info = {};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return {};
  BITMAPINFO header = {};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = info.bmWidth;
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, info.bmHeight, pixels.data(), &header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  return pixels;
}

}  // namespace

TEST(ButtonPicture, EveryActionHasItsOwnPictureAndOneAndTwoShareOne) {
  std::vector<std::vector<uint32_t>> seen;
  for (int action = 1; action <= 20; ++action) {
    HBITMAP bitmap = gvLoadButtonPicture(action, 0);
    ASSERT_NE(bitmap, nullptr) << action;
    BITMAP info = {};
    ASSERT_TRUE(GetObjectW(bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
    seen.push_back(Pixels(bitmap));
    DeleteObject(bitmap);
  }
  EXPECT_EQ(seen[0], seen[1]) << "actions 1 and 2";
  for (size_t a = 1; a < seen.size(); ++a)
    for (size_t b = a + 1; b < seen.size(); ++b) EXPECT_NE(seen[a], seen[b]) << a + 1 << " and " << b + 1;
}

TEST(ButtonPicture, OtherCodesHaveNoneAndTheDibFlagGivesASection) {
  for (int action : {0, 21, -1, 200}) EXPECT_EQ(gvLoadButtonPicture(action, 0), nullptr) << action;
  HBITMAP section = gvLoadButtonPicture(4, 1);
  ASSERT_NE(section, nullptr);
  DIBSECTION dib = {};
  EXPECT_EQ(GetObjectW(section, sizeof dib, &dib), static_cast<int>(sizeof dib));
  DeleteObject(section);
  HBITMAP plain = gvLoadButtonPicture(4, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(GetObjectW(plain, sizeof dib, &dib), static_cast<int>(sizeof(BITMAP)));
  DeleteObject(plain);
}
