// The object browser's picture strips (browser_pictures.h): simple shapes in the colours
// of what they stand for, drawn once per request into a bitmap on the strip's mask colour.
#include "objectbrowser/browser_pictures.h"

#include <commctrl.h>

#include <cwchar>

namespace {

// One row of equally sized pictures. The width and height are those of a single picture, so the
// bitmap is width times count across: strip 4566 is 26 * 58 = 1508 pixels wide.
struct Strip {
  UINT id;
  int width, height, count;
  COLORREF mask;
};
// The counts of 4566 and 4567 add up to the member picture numbers: 58 + 48 = 106, which is 0 to
// 105 when the second strip follows the first.
const Strip kStrips[] = {
    {4565, 16, 16, 51, RGB(0xC0, 0xC0, 0xC0)},
    {4566, 26, 15, 58, RGB(0xFF, 0x00, 0xFF)},
    {4567, 26, 15, 48, RGB(0xFF, 0x00, 0xFF)},
    {8169, 16, 16, 10, RGB(0xFF, 0x00, 0xFF)},
};

const Strip* StripOf(UINT id) {
  for (const Strip& strip : kStrips)
    if (strip.id == id) return &strip;
  return nullptr;
}

void Fill(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void Letter(HDC dc, const RECT& rect, const wchar_t* text, COLORREF color) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT at = rect;
  DrawTextW(dc, text, -1, &at, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// A class picture: a framed square of the kind's colour with its letter.
void ClassPicture(HDC dc, int x, int index) {
  struct Kind {
    int index;
    const wchar_t* letter;
    COLORREF color;
  };
  static const Kind kKinds[] = {{2, L"A", RGB(0x80, 0x00, 0x80)}, {3, L"W", RGB(0x00, 0x40, 0xC0)},
                                {4, L"M", RGB(0x00, 0x80, 0x80)}, {5, L"F", RGB(0xC0, 0x60, 0x00)},
                                {7, L"S", RGB(0x60, 0x60, 0x60)}, {8, L"G", RGB(0x00, 0x80, 0x00)},
                                {31, L"U", RGB(0x80, 0x40, 0x00)}};
  const wchar_t* letter = L"";
  COLORREF color = RGB(0x40, 0x40, 0x80);
  // An index without a row keeps the defaults set above: the blue-grey fill and the empty text,
  // for which no letter is drawn.
  for (const Kind& kind : kKinds)
    if (kind.index == index) letter = kind.letter, color = kind.color;
  // The black square is painted first and a square one pixel smaller on each side over it, which
  // leaves a one-pixel frame.
  RECT frame{x + 1, 1, x + 15, 15};
  Fill(dc, frame, RGB(0, 0, 0));
  RECT inner{x + 2, 2, x + 14, 14};
  Fill(dc, inner, index <= 1 ? RGB(0xE0, 0xE0, 0xE0) : color);
  if (*letter) Letter(dc, inner, letter, RGB(0xFF, 0xFF, 0xFF));
}

// A member picture of the right pane's numbers: the headings 1-9 a closed book, the
// members 10-105 a shape by access (green public, yellow protected, red private) with the
// read and write marks below it and a grey frame when inherited.
void MemberPicture(HDC dc, int x, int number) {
  if (number >= 1 && number <= 9) {
    RECT book{x + 6, 2, x + 20, 13};
    Fill(dc, book, RGB(0x80, 0x60, 0x20));
    RECT page{x + 8, 3, x + 19, 12};
    Fill(dc, page, RGB(0xFF, 0xF0, 0xC0));
    return;
  }
  if (number < 10 || number > 105) return;
  // The number packs four choices. For 75, n is 65, so inherited is 1 and c is 17. That gives
  // access 1, read 0 and write 1: a yellow square in a grey frame, with a white upper mark and a
  // green lower one.
  const int n = number - 10, inherited = n / 48, c = n % 48;
  const int access = c / 16, read = (c / 4) % 4, write = c % 4;
  static const COLORREF kAccess[3] = {RGB(0x00, 0xA0, 0x00), RGB(0xE0, 0xC0, 0x00), RGB(0xC0, 0x00, 0x00)};
  static const COLORREF kMark[4] = {RGB(0xFF, 0xFF, 0xFF), RGB(0x00, 0xA0, 0x00), RGB(0xE0, 0xC0, 0x00),
                                    RGB(0xC0, 0x00, 0x00)};
  RECT frame{x + 2, 1, x + 14, 13};
  Fill(dc, frame, inherited ? RGB(0x80, 0x80, 0x80) : RGB(0, 0, 0));
  RECT inner{x + 3, 2, x + 13, 12};
  Fill(dc, inner, kAccess[access < 3 ? access : 0]);
  RECT readMark{x + 16, 2, x + 24, 6}, writeMark{x + 16, 8, x + 24, 12};
  Fill(dc, readMark, kMark[read]);
  Fill(dc, writeMark, kMark[write]);
}

// A Korlang or category item picture (bitmap 8169): a small shape per kind.
void ItemPicture(HDC dc, int x, int index) {
  static const COLORREF kColors[10] = {RGB(0x00, 0x40, 0xC0), RGB(0xC0, 0x60, 0x00), RGB(0x80, 0x00, 0x80),
                                       RGB(0x00, 0x80, 0x80), RGB(0xC0, 0x00, 0x00), RGB(0x00, 0xA0, 0x00),
                                       RGB(0x40, 0x40, 0x40), RGB(0x80, 0x40, 0x00), RGB(0x00, 0x00, 0x80),
                                       RGB(0x80, 0x80, 0x00)};
  RECT frame{x + 2, 2, x + 14, 14};
  Fill(dc, frame, RGB(0, 0, 0));
  RECT inner{x + 3, 3, x + 13, 13};
  Fill(dc, inner, kColors[index % 10]);
}

}  // namespace

// The count is written even when no bitmap results: 0 for an unknown id, the table's count when a
// GDI call fails. A caller must therefore test the returned handle, not the count.
HBITMAP BR_MakePictureStrip(UINT id, int* count) {
  const Strip* strip = StripOf(id);
  if (count) *count = strip ? strip->count : 0;
  if (!strip) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen's context because a new memory context holds a monochrome
  // bitmap, and one made to match it would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, strip->width * strip->count, strip->height);
  ReleaseDC(nullptr, screen);
  if (!dc || !bitmap) {
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, strip->width * strip->count, strip->height};
  Fill(dc, all, strip->mask);
  HGDIOBJ font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  for (int i = 0; i < strip->count; ++i) {
    const int x = i * strip->width;
    if (id == 4565) ClassPicture(dc, x, i);
    else if (id == 4566) MemberPicture(dc, x, i);
    else if (id == 4567) MemberPicture(dc, x, i + 58);
    else ItemPicture(dc, x, i);
  }
  SelectObject(dc, font);
  // The bitmap has to leave the memory context before it is returned, since a bitmap still
  // selected there cannot be added to an image list.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

int BR_AddPictureStrip(HIMAGELIST list, UINT id) {
  const Strip* strip = StripOf(id);
  if (!list || !strip) return -1;
  HBITMAP bitmap = BR_MakePictureStrip(id, nullptr);
  if (!bitmap) return -1;
  // The image list takes its own copy of the pixels, so the strip can be deleted straight
  // afterwards whether or not the call succeeded.
  const int first = ImageList_AddMasked(list, bitmap, strip->mask);
  DeleteObject(bitmap);
  return first;
}

HIMAGELIST BR_MakePictureList(UINT id) {
  const Strip* strip = StripOf(id);
  if (!strip) return nullptr;
  HIMAGELIST list = ImageList_Create(strip->width, strip->height, ILC_COLOR24 | ILC_MASK, strip->count, 1);
  if (!list) return nullptr;
  BR_AddPictureStrip(list, id);
  // Adding 4567 second puts its first picture at index 58, so that list indexes and member picture
  // numbers agree. Both strips have pictures of 26 by 15, as one list requires.
  if (id == 4566) BR_AddPictureStrip(list, 4567);
  return list;
}
