// kxdevcore's own resources read through the loader: the docked views' context menu,
// the button pictures and the cursors, by id with their sizes.
#include <windows.h>

#include <vector>

#include "kxcommon/kc_controls.h"

#include <gtest/gtest.h>

namespace {

HMODULE DevCore() {
  static HMODULE module = LoadLibraryW(L"kxdevcore.dll");
  return module;
}

TEST(DevCoreResources, ViewMenuHoldsItsCommands) {
  ASSERT_NE(DevCore(), nullptr);
  HMENU menu = LoadMenuW(DevCore(), MAKEINTRESOURCEW(107));
  ASSERT_NE(menu, nullptr);
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(popup, nullptr);
  // 0: a separator.
  const std::vector<UINT> ids = {40008, 40009, 0, 40010, 40011, 40013, 0, 40014};
  ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(ids.size()));
  const wchar_t* texts[] = {L"&Restore", L"Ma&ximize", L"", L"&Float", L"&Dock", L"Pinned", L"", L"&Close"};
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(GetMenuItemID(popup, static_cast<int>(i)), ids[i]) << i;
    wchar_t text[32] = L"";
    GetMenuStringW(popup, static_cast<UINT>(i), text, 32, MF_BYPOSITION);
    EXPECT_STREQ(text, texts[i]) << i;
  }
  DestroyMenu(menu);
}

TEST(DevCoreResources, PicturesAndCursorsLoadWithTheirSizes) {
  ASSERT_NE(DevCore(), nullptr);
  struct Picture {
    int id, width, height;
  };
  for (const Picture& picture : {Picture{1009, 96, 14}, Picture{1010, 64, 14}, Picture{1011, 64, 14},
                                 Picture{1027, 48, 16}, Picture{112, 64, 16}}) {
    HANDLE image = LoadImageW(DevCore(), MAKEINTRESOURCEW(picture.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    ASSERT_NE(image, nullptr) << picture.id;
    BITMAP info = {};
    GetObjectW(image, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, picture.width) << picture.id;
    EXPECT_EQ(info.bmHeight, picture.height) << picture.id;
    DeleteObject(image);
  }
  struct Cursor {
    int id;
    DWORD x, y;
  };
  for (const Cursor& cursor : {Cursor{1008, 0, 0}, Cursor{110, 16, 16}, Cursor{1014, 16, 16}, Cursor{1015, 16, 16},
                               Cursor{1022, 16, 16}, Cursor{1023, 0, 0}, Cursor{1024, 0, 0}}) {
    HCURSOR handle = LoadCursorW(DevCore(), MAKEINTRESOURCEW(cursor.id));
    ASSERT_NE(handle, nullptr) << cursor.id;
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(handle, &info)) << cursor.id;
    EXPECT_FALSE(info.fIcon) << cursor.id;
    if (cursor.id != 1008) {
      EXPECT_EQ(info.xHotspot, cursor.x) << cursor.id;
      EXPECT_EQ(info.yHotspot, cursor.y) << cursor.id;
    }
    BITMAP mask = {};
    GetObjectW(info.hbmMask, sizeof(mask), &mask);
    EXPECT_EQ(mask.bmWidth, 32) << cursor.id;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
}

// The title bar's greys mapped to other colours leave no grey and keep every
// magenta (mask) pixel where it was.
TEST(DevCoreResources, TitleButtonGreysMapToOtherColours) {
  ASSERT_NE(DevCore(), nullptr);
  auto load = [] {
    return static_cast<HBITMAP>(LoadImageW(DevCore(), MAKEINTRESOURCEW(1009), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  };
  HBITMAP before = load(), after = load();
  const COLORREF from[3] = {0x808080, 0xC0C0C0, 0xFFFFFF};
  const COLORREF to[3] = {RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)};
  EXPECT_GT(KcBitmapMapColors(after, from, to, 3), 0);
  DIBSECTION a = {}, b = {};
  GetObjectW(before, sizeof(a), &a);
  GetObjectW(after, sizeof(b), &b);
  const auto pixelAt = [](const DIBSECTION& dib, int x, int y) {
    const BYTE* p =
        static_cast<const BYTE*>(dib.dsBm.bmBits) + (dib.dsBm.bmHeight - 1 - y) * dib.dsBm.bmWidthBytes + x * 3;
    return RGB(p[2], p[1], p[0]);
  };
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 96; ++x) {
      const COLORREF was = pixelAt(a, x, y), now = pixelAt(b, x, y);
      COLORREF expected = was;
      for (int i = 0; i < 3; ++i)
        if (was == from[i]) expected = to[i];
      ASSERT_EQ(now, expected) << x << "," << y;
    }
  DeleteObject(before);
  DeleteObject(after);
}

}  // namespace
