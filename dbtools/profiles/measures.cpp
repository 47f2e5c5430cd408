// The measures the painters share: report units against inches, centimetres and pixels,
// and the default display width of a column.
//
// A report unit is 7/3072 inch across and 1/384 inch down, whatever the screen; the font
// and resolution arguments that the conversions take are the caller's view of the device
// and do not change the result, so that a stored size means the same on every screen.
#include <windows.h>

#include "kxdbtools/kxdbtools.h"
#include "profiles/measures.h"

namespace {

// a * b / c rounded half away from zero, in 64 bits.
int32_t Scale(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  const int64_t product = static_cast<int64_t>(a) * b;
  const int64_t magnitude = product < 0 ? -product : product;
  const int64_t divisor = c < 0 ? -static_cast<int64_t>(c) : c;
  const int64_t quotient = (magnitude + divisor / 2) / divisor;
  return static_cast<int32_t>((product < 0) != (c < 0) ? -quotient : quotient);
}

constexpr int32_t kAcrossNumerator = 7000;  // thousandths of an inch per 3072 units
constexpr int32_t kAcrossDenominator = 3072;
constexpr int32_t kDownNumerator = 1000;  // thousandths of an inch per 384 units
constexpr int32_t kDownDenominator = 384;

// Thousandths of an inch into thousandths of the measurement system (0 centimetres,
// any other inches).
int32_t ToSystem(int32_t thousandthsInch, int32_t system) {
  return system == 0 ? Scale(thousandthsInch, 254, 100) : thousandthsInch;
}
int32_t FromSystem(int32_t value, int32_t system) { return system == 0 ? Scale(value, 100, 254) : value; }

}  // namespace

KXDBAPI int32_t __stdcall PDX_ConvYPoints2Pixels(HDC dc, int32_t points) {
  HDC screen = dc != nullptr ? dc : GetDC(nullptr);
  const int32_t perInch = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (dc == nullptr && screen != nullptr) ReleaseDC(nullptr, screen);
  return Scale(points < 0 ? -points : points, perInch > 0 ? perInch : 96, 72);
}

KXDBAPI int32_t __stdcall PDX_ConvKXHeight2Measure(int32_t value, int32_t system, int32_t, int32_t) {
  return ToSystem(Scale(value, kDownNumerator, kDownDenominator), system);
}

KXDBAPI int32_t __stdcall PDX_ConvKXWidth2Measure(int32_t value, int32_t system, int32_t, int32_t) {
  return ToSystem(Scale(value, kAcrossNumerator, kAcrossDenominator), system);
}

KXDBAPI int32_t __stdcall PDX_ConvMeasureHeight2KX(int32_t value, int32_t system, int32_t, int32_t) {
  return Scale(FromSystem(value, system), kDownDenominator, kDownNumerator);
}

KXDBAPI int32_t __stdcall PDX_ConvMeasureWidth2KX(int32_t value, int32_t system, int32_t, int32_t) {
  return Scale(FromSystem(value, system), kAcrossDenominator, kAcrossNumerator);
}

KXDBAPI int32_t __stdcall PDX_ConvPixels2KXHeight(HDC dc, int32_t pixels) {
  HDC screen = dc != nullptr ? dc : GetDC(nullptr);
  const int32_t perInch = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (dc == nullptr && screen != nullptr) ReleaseDC(nullptr, screen);
  return Scale(pixels, kDownDenominator, perInch > 0 ? perInch : 96);
}

namespace kxdb {

int32_t FormatTypeOf(int32_t dataType) {
  switch (dataType) {
    case 1:
    case 2:
    case 14:
      return 80;
    case 3:
    case 4:
    case 5:
    case 6:
    case 11:
    case 15:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 25:
      return 81;
    case 7:
      return 82;
    case 8:
      return 83;
    case 9:
      return 84;
    default:
      return 0;
  }
}

}  // namespace kxdb

KXDBAPI int32_t __stdcall PDX_DefaultColumnWidth(const LOGFONTW* font, HWND window, int32_t dataType, int32_t length) {
  // Characters shown by type class: texts their length (at least 4, at most 40), numbers
  // 12, dates 10, times 8, date-times 19, anything else 10.
  int32_t characters;
  switch (kxdb::FormatTypeOf(dataType)) {
    case 80:
      characters = length < 4 ? 4 : (length > 40 ? 40 : length);
      break;
    case 81:
      characters = 12;
      break;
    case 82:
      characters = 10;
      break;
    case 83:
      characters = 8;
      break;
    case 84:
      characters = 19;
      break;
    default:
      characters = 10;
      break;
  }
  HDC dc = GetDC(window);
  if (dc == nullptr) return Scale(characters * 7, kAcrossDenominator, 7 * 96);
  int32_t average = 7;
  HFONT made = font != nullptr ? CreateFontIndirectW(font) : nullptr;
  HGDIOBJ previous = made != nullptr ? SelectObject(dc, made) : nullptr;
  TEXTMETRICW metrics{};
  if (GetTextMetricsW(dc, &metrics) && metrics.tmAveCharWidth > 0) average = metrics.tmAveCharWidth;
  const int32_t perInch = GetDeviceCaps(dc, LOGPIXELSX) > 0 ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (previous != nullptr) SelectObject(dc, previous);
  if (made != nullptr) DeleteObject(made);
  ReleaseDC(window, dc);
  // The text and a margin of one character, in report units across.
  return Scale((characters + 1) * average, kAcrossDenominator * 1000, perInch * kAcrossNumerator);
}
