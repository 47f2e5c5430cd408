// Graph text: escapes, measuring, rotation, alignment, fitting and drawing.
#include "graph/graph_text.h"

#include <math.h>
#include <wchar.h>

#include <vector>

#include "control/dialog_common.h"
#include "kxcommon/kc_format.h"

namespace {

// A little short of pi, so a half turn gives a sine near 6.5e-7 instead of 0; roomFrom therefore
// treats components below 0.00001 as zero.
constexpr double kPi = 3.141592;
// In beginText this value means "take the definition's own alignment"; qfcppDrawTextFlags reads
// the same 88 as centred.
constexpr int32_t kOverride = 88;
// Counted in wchar_t units with the terminator, so the functions that measure a value see at most
// 1023 characters of it.
constexpr int32_t kFormatUnits = 1024;
constexpr int32_t kDrawUnits = 2048;

// Returns -1 for a non-digit, which ends the digit run in qfcppExpandEscapes. Upper-case letters
// alone count: "~h4a" gives unit 4 followed by a plain "a".
int hexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// The expanded text in a vector (terminated).
std::vector<wchar_t> expanded(const wchar_t* text) {
  // A null text still yields one unit, the terminator, so callers may read the first element
  // without a test.
  const size_t units = text ? wcslen(text) + 1 : 1;
  std::vector<wchar_t> out(units, 0);
  if (text) qfcppExpandEscapes(text, out.data(), static_cast<int32_t>(units));
  return out;
}

// Selects the definition's font on `dc` for as long as it lives.
class FontOn {
 public:
  // A missing definition or device context, or a font that cannot be created or selected, leaves
  // `previous` null; ok() reports this and the destructor then has nothing to put back.
  FontOn(QFCPPDISPLAYDEF* definition, HDC target) : dc(target) {
    if (!definition || !dc) return;
    font = CreateFontIndirectW(&definition->fontRecord);
    if (font) previous = SelectObject(dc, font);
  }
  ~FontOn() {
    // The old font goes back first, because GDI must not delete a font that is still selected into
    // a device context.
    if (previous) SelectObject(dc, previous);
    if (font) DeleteObject(font);
  }
  // A copy would restore and delete the same font a second time.
  FontOn(const FontOn&) = delete;
  FontOn& operator=(const FontOn&) = delete;
  bool ok() const { return previous != nullptr; }

 private:
  // Borrowed from the caller and not released here.
  HDC dc;
  HFONT font = nullptr;
  HGDIOBJ previous = nullptr;
};

// Answers 0 when the font or its metrics cannot be had, so qfcppLineOffset then adds no distance
// between lines.
int32_t lineHeight(QFCPPDISPLAYDEF* definition, HDC dc) {
  FontOn font(definition, dc);
  TEXTMETRICW metrics{};
  if (!font.ok() || !GetTextMetricsW(dc, &metrics)) return 0;
  return metrics.tmHeight + metrics.tmExternalLeading;
}

// Escapement is in tenths of a degree: 900 is 90 degrees, about 1.5708.
double radians(int32_t escapement) { return escapement / 10.0 * kPi / 180.0; }

// Rounds half up for values from 0 upwards; the cast cuts towards zero, so qfcppTextExtent passes
// absolute values.
int32_t r05(double x) { return static_cast<int32_t>(x + 0.5); }

// The room on a line from (x, y) at the text's angle inside the box.
double roomFrom(double x, double y, double angle, int32_t bx, int32_t by, int32_t bw, int32_t bh) {
  const double c = cos(angle), s = -sin(angle);  // screen y grows downwards
  // Distance from the point to the nearest box side in one direction: the gap on each axis is
  // divided by the direction's component on that axis. From the middle of a 100 by 50 box at 45
  // degrees, 50 / 0.707 = 70.7 and 25 / 0.707 = 35.4, so the reach is 35.4.
  auto reach = [&](double dc, double ds) {
    double best = 1e300;
    // A direction parallel to these sides does not meet them, and dividing by its tiny component
    // would give a meaningless distance.
    if (fabs(dc) >= 0.00001) best = fmin(best, ((dc > 0 ? bx + bw - x : x - bx)) / fabs(dc));
    if (fabs(ds) >= 0.00001) best = fmin(best, ((ds > 0 ? by + bh - y : y - by)) / fabs(ds));
    // A start outside the box can give a negative distance, which counts as no room.
    return best == 1e300 ? 0 : fmax(best, 0.0);
  };
  // Both directions are added, so the result is the full length of the line through the point,
  // whatever the text's alignment.
  return reach(c, s) + reach(-c, -s);
}

// Names live in a ring of eight static slots: the eighth later call overwrites the returned text,
// so keep a copy for longer use. The code lookups below take at most six slots, so a name fetched
// just before one survives it. The slots and the counter are shared without a lock.
const wchar_t* loadName(UINT id) {
  static wchar_t names[8][64];
  static int next = 0;
  wchar_t* slot = names[next++ % 8];
  if (LoadStringW(gvDialogModule(), id, slot, 64) <= 0) return nullptr;
  return slot;
}

// Saves the old state of `output` in a work block that qfcppEndText uses to restore it, so each
// successful call needs one end. Apart from ending a text still open, a failure returns before the
// device context is changed.
int32_t beginText(QFCPPDISPLAYDEF* definition, HDC output, int32_t horizontal, int32_t vertical, bool orient) {
  if (!definition || !output) return -1;
  // A text still open is ended first; otherwise its font and work block would be lost when
  // definition->work is replaced.
  if (definition->work) qfcppEndText(definition, nullptr, output);
  auto* work = static_cast<QFCPPDISPLAYWORK*>(definition->Alloc(sizeof(QFCPPDISPLAYWORK)));
  if (!work) return -1;
  // A local copy, so the orientation set below does not reach the definition's own font record.
  LOGFONTW record = definition->fontRecord;
  // Escapement turns the line and orientation turns the letters; equal values keep the letters
  // standing on the turned line.
  if (orient) record.lfOrientation = record.lfEscapement;
  work->font = CreateFontIndirectW(&record);
  if (!work->font) {
    // Nothing else refers to the block yet, since definition->work is set at the very end.
    definition->Free(work);
    return -1;
  }
  const uint32_t back = definition->context ? definition->context->Colour(QFCPP_BACKGROUND) : 0xFFFFFF;
  work->previousMode = static_cast<int16_t>(GetBkMode(output));
  // The mode changes only when this bit is set, but the old mode is saved either way, so the end
  // can restore it without a test.
  if (back & 0x20000000u) SetBkMode(output, TRANSPARENT);
  work->previousFont = SelectObject(output, work->font);
  // The colour that formatted() stored wins over the definition's text colour. 0 stands for
  // "none", so a format colour of pure black also falls back.
  const uint32_t text = definition->formatColour ? definition->formatColour : definition->TextColour();
  // GDI gets the low 24 bits, the red, green and blue of a COLORREF.
  work->previousText = SetTextColor(output, text & 0xFFFFFF);
  work->previousBack = SetBkColor(output, qfcppResolveColour(back) & 0xFFFFFF);
  const int32_t h = horizontal == kOverride ? definition->horizontalAlign : horizontal;
  const int32_t v = vertical == kOverride ? definition->verticalAnchor : vertical;
  // Values other than 1 and 2 fall back to left, and on the next line to top.
  UINT align = h == 1 ? TA_CENTER : h == 2 ? TA_RIGHT : TA_LEFT;
  align |= v == 1 ? TA_BOTTOM : v == 2 ? TA_BASELINE : TA_TOP;
  work->previousAlign = static_cast<int16_t>(SetTextAlign(output, align));
  // Set last: a non-null work block marks the text as open for qfcppEndText and for the test
  // above.
  definition->work = work;
  return 0;
}

}  // namespace

// One pass from left to right. Text that does not fit is cut without an error, and the output is
// terminated in both cases.
int32_t qfcppExpandEscapes(const wchar_t* text, wchar_t* output, int32_t size) {
  if (!text || !output || size < 1) return -1;
  int32_t at = 0;
  for (const wchar_t* p = text; *p && at < size - 1;) {
    // A "~" at the very end has nothing to escape and is copied as it is.
    if (*p != L'~' || !p[1]) {
      output[at++] = *p++;
      continue;
    }
    ++p;
    const wchar_t c = *p;
    int code = -1;
    if (c >= L'0' && c <= L'9') {
      code = 0;
      // At most three digits, reduced to 8 bits: "~065" gives "A", and "~300" gives 300 & 255 =
      // 44, a comma.
      for (int i = 0; i < 3 && *p >= L'0' && *p <= L'9'; ++i) code = code * 10 + (*p++ - L'0');
      code &= 0xFF;
    } else if (c == L'h' || c == L'H') {
      ++p;
      code = 0;
      // Two hexadecimal digits cannot exceed 255, so no mask is needed: "~h41" gives 4 * 16 + 1 =
      // 65.
      for (int i = 0; i < 2 && hexDigit(*p) >= 0; ++i) code = code * 16 + hexDigit(*p++);
    } else if (c == L'o' || c == L'O') {
      ++p;
      code = 0;
      // Three octal digits can reach 511, hence the mask after the loop: "~o101" gives 65.
      for (int i = 0; i < 3 && *p >= L'0' && *p <= L'7'; ++i) code = code * 8 + (*p++ - L'0');
      code &= 0xFF;
    } else {
      ++p;
      switch (c) {
        case L'b':
        case L'B':
          code = 8;
          break;
        case L'f':
        case L'F':
        case L'v':
        case L'V':
          code = 11;
          break;
        case L'n':
        case L'N':
          code = 10;
          break;
        case L'r':
        case L'R':
          code = 13;
          break;
        case L't':
        case L'T':
          code = 9;
          break;
        // Another character stands for itself, which is how "~~" writes one tilde.
        default:
          code = c;
          break;
      }
    }
    output[at++] = static_cast<wchar_t>(code);
  }
  output[at] = 0;
  return 0;
}

int32_t qfcppCountLines(const wchar_t* text) {
  const std::vector<wchar_t> line = expanded(text);
  // Starts at 1 because the last line has no line feed of its own; an empty or null text counts as
  // one line.
  int32_t lines = 1;
  for (wchar_t c : line)
    if (c == L'\n') ++lines;
  return lines;
}

int32_t qfcppTextSize(QFCPPDISPLAYDEF* definition, HDC dc, const wchar_t* text, int32_t* width, int32_t* height) {
  // Cleared before the tests, so a caller that ignores the status finds 0 instead of old values.
  if (width) *width = 0;
  if (height) *height = 0;
  if (!text || !*text) return 1;
  FontOn font(definition, dc);
  if (!font.ok()) return -1;
  INT widths[256];
  TEXTMETRICW metrics{};
  if (!GetCharWidth32W(dc, 0, 255, widths) || !GetTextMetricsW(dc, &metrics)) return -2;
  const std::vector<wchar_t> line = expanded(text);
  int32_t widest = 0, current = 0, lines = 1;
  for (const wchar_t* p = line.data(); *p; ++p) {
    // The table holds 256 widths, so the low byte is the index and stays in range; a character
    // above 255 is measured with the width of its low byte.
    const unsigned low = *p & 0xFF;
    if (low == 10) {
      widest = current > widest ? current : widest;
      current = 0;
      ++lines;
    } else if (low != 13) {
      current += widths[low];
    }
  }
  // The last line ends without a line feed and has to be compared here. For "ab~nabcd" this step
  // finds "abcd" as the widest, with a height of two lines.
  widest = current > widest ? current : widest;
  if (width) *width = widest;
  if (height) *height = (metrics.tmHeight + metrics.tmExternalLeading) * lines;
  return 0;
}

// Brings the angle into 0 to 3599 and stores it in the definition, so measuring a text also
// changes its font record.
void qfcppNormaliseEscapement(QFCPPDISPLAYDEF* definition) {
  if (!definition) return;
  int32_t r = definition->fontRecord.lfEscapement % 3600;
  // The remainder keeps the sign in C++: -900 stays -900 and becomes 2700 here.
  if (r < 0) r += 3600;
  definition->fontRecord.lfEscapement = r;
  // Raster fonts cannot be turned freely, so a rotated text restricts the font choice to TrueType;
  // an upright one returns to the default.
  definition->fontRecord.lfOutPrecision = r != 0 ? OUT_TT_ONLY_PRECIS : 0;
}

int32_t qfcppTextExtent(QFCPPDISPLAYDEF* definition, HDC attribute, HDC output, const wchar_t* text, int32_t* width,
                        int32_t* height) {
  int32_t w = 0, h = 0;
  // The attribute context is preferred for measuring; the output serves when there is none.
  const int32_t status = qfcppTextSize(definition, attribute ? attribute : output, text, &w, &h);
  if (status != 0) {
    if (width) *width = 0;
    if (height) *height = 0;
    return status;
  }
  // Status 0 implies a non-null definition, because the measuring above fails without one.
  qfcppNormaliseEscapement(definition);
  const int32_t e = definition->fontRecord.lfEscapement;
  int32_t ew = w, eh = h;
  // Quarter turns swap the two sizes directly and avoid rounding.
  if (e == 900 || e == 2700) {
    ew = h;
    eh = w;
  } else if (e != 0 && e != 1800 && e != 3600) {
    // Each side is projected on both axes. A 100 by 20 text at 30 degrees gives a width of 87 + 10
    // = 97 and a height of 50 + 17 = 67.
    const double t = radians(e), t90 = t + kPi / 2;
    ew = r05(fabs(cos(t)) * w) + r05(fabs(cos(t90)) * h);
    eh = r05(fabs(sin(t)) * w) + r05(fabs(sin(t90)) * h);
  }
  if (width) *width = ew;
  if (height) *height = eh;
  return 0;
}

// Adds to `x` and `y` the way from the corner of the text's bounding box to the point where the
// text must be anchored. The extents are those from qfcppTextExtent; qfcppValueTextOrigin
// subtracts the result from an anchor to find the corner.
int32_t qfcppTextOffset(QFCPPDISPLAYDEF* definition, HDC attribute, HDC output, const wchar_t* text,
                        int32_t extentWidth, int32_t extentHeight, int32_t* x, int32_t* y) {
  if (!text || !*text) return 1;
  int32_t w = 0, h = 0;
  if (qfcppTextSize(definition, attribute ? attribute : output, text, &w, &h) != 0) return -2;
  // `u` and `v` lead from the text's centre to its anchor, along the line and upwards across it.
  double dx, u;
  switch (definition->horizontalAlign) {
    case 0:
      dx = 1;
      u = -w / 2;
      break;
    case 2:
      dx = extentWidth - 1;
      u = w / 2;
      break;
    default:
      dx = extentWidth / 2;
      u = 0;
      break;
  }
  // Upright and 20 high, a top anchor gives 10 - 10 + 1 = 1 for y, a bottom anchor 10 + 10 + 1 =
  // 21.
  double v = h / 2;
  if (definition->verticalAnchor == 1) v = -v;
  double v2 = v;
  qfcppNormaliseEscapement(definition);
  if (definition->fontRecord.lfEscapement != 0) {
    const double t = radians(definition->fontRecord.lfEscapement);
    v2 = static_cast<int16_t>(trunc(sin(t) * u + cos(t) * v));
    dx = static_cast<int16_t>(dx + trunc(cos(t) * u - sin(t) * v));
  }
  if (x) *x += static_cast<int32_t>(dx);
  if (y) *y += static_cast<int32_t>(extentHeight / 2 - v2 + 1);
  return 0;
}

int32_t qfcppLineOffset(QFCPPDISPLAYDEF* definition, HDC attribute, HDC output, int32_t line, int32_t* x, int32_t* y) {
  if (line < 1 || !definition) return -1;
  const int32_t d = (line - 1) * lineHeight(definition, attribute ? attribute : output);
  const int32_t e = definition->fontRecord.lfEscapement;
  if (e != 0) {
    // The next line lies a quarter turn clockwise from the writing direction: for text running
    // upwards (900) it is to the right. y is subtracted because screen y grows downwards.
    const double angle = (e / 10.0 + 270) * kPi / 180.0;
    if (x) *x += static_cast<int32_t>(trunc(cos(angle) * d));
    if (y) *y -= static_cast<int32_t>(trunc(sin(angle) * d));
  } else if (y) {
    *y += d;
  }
  return 0;
}

int32_t qfcppClipLine(QFCPPDISPLAYDEF* definition, HDC attribute, HDC output, int32_t x, int32_t y, int32_t boxX,
                      int32_t boxY, int32_t boxWidth, int32_t boxHeight, wchar_t* text, int32_t size) {
  if (!definition || !text || size < 1) return -1;
  if (!*text) return 1;
  double room = 0;
  const int32_t e = definition->fontRecord.lfEscapement;
  if (boxWidth > 0 && boxHeight > 0) {
    // For text along a box side the whole side counts as room, whatever the start point.
    if (e == 0 || e == 1800) room = boxWidth;
    else if (e == 900 || e == 2700) room = boxHeight;
    else {
      const double angle = radians(e);
      int32_t x2 = x, y2 = y;
      qfcppLineOffset(definition, attribute, output, 2, &x2, &y2);
      room = fmin(roomFrom(x, y, angle, boxX, boxY, boxWidth, boxHeight),
                  roomFrom(x2, y2, angle, boxX, boxY, boxWidth, boxHeight));
    }
  }
  // Without a box, or with no room in it, the text is emptied and the call still succeeds.
  if (room <= 0) {
    text[0] = 0;
    return 0;
  }
  HDC dc = attribute ? attribute : output;
  FontOn font(definition, dc);
  INT widths[256];
  if (!font.ok() || !GetCharWidth32W(dc, 0, 255, widths)) return -2;
  // A separate copy is read because `text` is overwritten during the loop; what stays in it is the
  // expanded form.
  const std::vector<wchar_t> line = expanded(text);
  int32_t at = 0;
  double used = 0;
  for (const wchar_t* p = line.data(); *p && at < size - 1; ++p) {
    if (*p == L'\n' || *p == L'\r') break;
    used += widths[*p & 0xFF];
    // A character that would pass the limit is dropped whole.
    if (used > room) break;
    text[at++] = *p;
  }
  text[at] = 0;
  return 0;
}

// Scales the font height by the smaller of the two ratios, up or down, and stores it in the
// definition, so later drawing uses the new size.
int32_t qfcppFitFont(QFCPPDISPLAYDEF* definition, HDC attribute, HDC output, const wchar_t* text, int32_t boxWidth,
                     int32_t boxHeight) {
  if (!definition || !definition->autosize) return -1;
  if (boxWidth <= 0 || boxHeight <= 0) return -2;
  int32_t w = 0, h = 0;
  // The status can be ignored: a failure or an empty text leaves both sizes at 0, which the next
  // test catches.
  qfcppTextExtent(definition, attribute, output, text, &w, &h);
  if (w <= 0 || h <= 0) return -3;
  // A 200 by 40 text in a 100 by 30 box gives min(0.75, 0.5) = 0.5, so a height of -20 becomes
  // -10.
  double c = fmin(static_cast<double>(boxHeight) / h, static_cast<double>(boxWidth) / w);
  const int32_t lines = qfcppCountLines(text);
  if (lines > 1 && c < 0.5) c *= lines;
  // Scaling keeps the sign, which in a LOGFONT tells character height (negative) from cell height
  // (positive).
  definition->fontRecord.lfHeight = static_cast<int16_t>(trunc(c * definition->fontRecord.lfHeight));
  return 0;
}

int32_t qfcppBeginText(QFCPPDISPLAYDEF* definition, HDC, HDC output, int32_t horizontal, int32_t vertical) {
  return beginText(definition, output, horizontal, vertical, true);
}

int32_t qfcppBeginTextUnoriented(QFCPPDISPLAYDEF* definition, HDC, HDC output, int32_t horizontal, int32_t vertical) {
  return beginText(definition, output, horizontal, vertical, false);
}

// Needs the device context given to the matching begin. Without an open text it answers -1 and
// changes nothing.
int32_t qfcppEndText(QFCPPDISPLAYDEF* definition, HDC, HDC output) {
  if (!definition || !definition->work) return -1;
  QFCPPDISPLAYWORK* work = definition->work;
  // The cast undoes the 16-bit signed storage without extending the sign into the upper bits.
  SetTextAlign(output, static_cast<uint16_t>(work->previousAlign));
  SetBkColor(output, work->previousBack);
  SetTextColor(output, work->previousText);
  // The old font must be selected again before the work font is deleted below.
  SelectObject(output, work->previousFont);
  SetBkMode(output, work->previousMode);
  DeleteObject(work->font);
  definition->work = nullptr;
  definition->Free(work);
  return 0;
}

// The part of a line beyond the buffer is skipped, not returned by the next call. At the end the
// cursor stays on the terminator and further calls give empty lines with 0, so loops have to test
// the cursor.
int32_t qfcppNextLine(wchar_t* output, int32_t size, const wchar_t** cursor) {
  if (!output || size < 1 || !cursor || !*cursor) return -1;
  int32_t at = 0;
  const wchar_t* p = *cursor;
  for (; *p && *p != L'\n'; ++p)
    if (at < size - 1) output[at++] = *p;
  output[at] = 0;
  *cursor = *p ? p + 1 : p;
  return 0;
}

// 88 and 99 both mean centred here. Other values add no flag, which means left and top because
// DT_LEFT and DT_TOP are 0.
UINT qfcppDrawTextFlags(int32_t horizontal, int32_t vertical) {
  UINT flags = DT_NOCLIP;
  if (vertical == 1) flags |= DT_BOTTOM;
  else if (vertical == 2 || vertical == 88 || vertical == 99) flags |= DT_VCENTER;
  if (horizontal == 1 || horizontal == 88 || horizontal == 99) flags |= DT_CENTER;
  else if (horizontal == 2) flags |= DT_RIGHT;
  return flags;
}

// Angles are grouped into five names, and each code in qfcppRotationCode falls into its own name's
// group: 3150 gives 5303 and 2700 gives 5304. Other angles lose precision: 1000 gives 5302, which
// reads back as 900.
const wchar_t* qfcppRotationName(int32_t escapement) {
  int32_t r = (escapement + 3600) % 3600;
  // Adding one turn is not enough for angles below -3600.
  if (r < 0) r += 3600;
  if (r == 0) return loadName(5300);
  if (r <= 450) return loadName(5301);
  if (r <= 1800) return loadName(5302);
  if (r <= 3149) return loadName(5304);
  return loadName(5303);
}

int32_t qfcppRotationCode(const wchar_t* name) {
  // Indexed by string id minus 5300, so the order must follow the string table and not the size of
  // the angles.
  static const int32_t codes[5] = {0, 450, 900, 3150, 2700};
  for (int i = 0; name && i < 5; ++i) {
    const wchar_t* known = loadName(5300 + i);
    if (known && wcscmp(known, name) == 0) return codes[i];
  }
  return -1;
}

const wchar_t* qfcppAlignmentName(int32_t code) { return code >= 0 && code < 3 ? loadName(5200 + code) : nullptr; }
const wchar_t* qfcppLineStyleName(int32_t code) { return code >= 0 && code < 6 ? loadName(5700 + code) : nullptr; }

int32_t qfcppAlignmentCode(const wchar_t* name) {
  for (int32_t i = 0; name && i < 3; ++i)
    if (const wchar_t* known = loadName(5200 + i); known && wcscmp(known, name) == 0) return i;
  return 99;
}

int32_t qfcppLineStyleCode(const wchar_t* name) {
  for (int32_t i = 0; name && i < 6; ++i)
    if (const wchar_t* known = loadName(5700 + i); known && wcscmp(known, name) == 0) return i;
  return 99;
}

// 99 is also the lookups' answer for an unknown name, so one test covers both sources.
int32_t qfcppCheckAlignment(int32_t code) { return code >= 0 && code <= 2 ? code : 99; }
int32_t qfcppCheckLineStyle(int32_t code) { return code >= 0 && code <= 5 ? code : 99; }

// The rows are not in code order: row 0 shows code 1. A chosen row should be turned back through
// its text with qfcppAlignmentCode; a string that cannot be loaded also shifts the rows after it.
void qfcppFillAlignmentList(HWND combo) {
  if (!combo) return;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (UINT id : {5201u, 5200u, 5202u})
    if (const wchar_t* name = loadName(id)) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

void qfcppFillRotationList(HWND combo) {
  if (!combo) return;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (UINT id = 5300; id <= 5304; ++id)
    if (const wchar_t* name = loadName(id)) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

// Code 5 comes first, so with all strings loaded row 0 is code 5 and row n is code n - 1.
void qfcppFillLineStyleList(HWND combo) {
  if (!combo) return;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (UINT id : {5705u, 5700u, 5701u, 5702u, 5703u, 5704u})
    if (const wchar_t* name = loadName(id)) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

namespace {

// The value formatted into `buffer`; its format colour becomes the definition's.
const wchar_t* formatted(QFCPPDATA* value, std::vector<wchar_t>& buffer) {
  uint32_t colour = 0;
  // Format may return null without a text; the buffer is then a valid empty string, which is why
  // it is returned here instead of Format's result.
  buffer[0] = 0;
  value->Format(buffer.data(), static_cast<int32_t>(buffer.size()), &colour);
  buffer.back() = 0;
  // Also stores 0, which clears the colour of an earlier format. beginText reads this field, so
  // formatting has to come first.
  if (value->displayDef) value->displayDef->formatColour = colour;
  return buffer.data();
}

// Formats the value, expands escapes, then draws line by line between one beginText and one
// qfcppEndText.
int32_t drawValue(QFCPPDATA* value, HDC attribute, HDC output, int32_t x, int32_t y, int32_t horizontal,
                  int32_t vertical, int32_t boxX, int32_t boxY, int32_t boxWidth, int32_t boxHeight, bool orient) {
  if (!value || !value->displayDef || !output) return -1;
  QFCPPDISPLAYDEF* definition = value->displayDef;
  std::vector<wchar_t> text(kDrawUnits, 0);
  formatted(value, text);
  const std::vector<wchar_t> line = expanded(text.data());
  // Leaves before beginText, so there is nothing to restore.
  if (!line[0]) return 0;
  if (beginText(definition, output, horizontal, vertical, orient) != 0) return -1;
  // As large as the whole text, so qfcppNextLine cannot cut a line.
  std::vector<wchar_t> piece(line.size(), 0);
  const wchar_t* cursor = line.data();
  for (int32_t n = 1; *cursor || n == 1; ++n) {
    qfcppNextLine(piece.data(), static_cast<int32_t>(piece.size()), &cursor);
    int32_t px = x, py = y;
    // Counted from (x, y) for each line instead of from the line before, so rounding does not add
    // up on slanted text.
    if (n > 1) qfcppLineOffset(definition, attribute, output, n, &px, &py);
    if (boxWidth > 0) {
      // The unoriented form takes (x, y) as the box corner and leaves boxX and boxY unused.
      if (orient)
        qfcppClipLine(definition, attribute, output, px, py, boxX, boxY, boxWidth, boxHeight, piece.data(),
                      static_cast<int32_t>(piece.size()));
      else
        qfcppClipLine(definition, attribute, output, px, py, x, y, boxWidth, boxHeight, piece.data(),
                      static_cast<int32_t>(piece.size()));
    }
    TextOutW(output, px, py, piece.data(), static_cast<int>(wcslen(piece.data())));
    // Ends here after a final line feed too, so no empty last line is drawn.
    if (!*cursor) break;
  }
  qfcppEndText(definition, attribute, output);
  return 0;
}

}  // namespace

int32_t qfcppValueTextExtent(QFCPPDATA* value, HDC attribute, HDC output, int32_t* width, int32_t* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  if (!value || !value->displayDef) return -1;
  std::vector<wchar_t> text(kFormatUnits, 0);
  return qfcppTextExtent(value->displayDef, attribute, output, formatted(value, text), width, height);
}

// Tries in order: the text fits the box, the font may be resized, the text fits the larger limit.
// -1 means none applied and leaves the sizes unset; -2 means the text could not be measured.
// `width` and `height` must not be null.
int32_t qfcppValueFitText(QFCPPDATA* value, HDC attribute, HDC output, int32_t boxWidth, int32_t boxHeight,
                          int32_t limitWidth, int32_t limitHeight, int32_t* width, int32_t* height) {
  int32_t w = 0, h = 0;
  if (!value || !value->displayDef) return -2;
  std::vector<wchar_t> text(kFormatUnits, 0);
  formatted(value, text);
  // An empty text answers 1 with size 0, so it passes this test and fits the box.
  if (qfcppTextExtent(value->displayDef, attribute, output, text.data(), &w, &h) < 0) return -2;
  if (w <= boxWidth && h <= boxHeight) {
    *width = boxWidth;
    *height = boxHeight;
    return 0;
  }
  if (value->displayDef->autosize) {
    *width = boxWidth;
    *height = boxHeight;
    // The box size is reported even if fitting fails; the status tells.
    return qfcppFitFont(value->displayDef, attribute, output, text.data(), boxWidth, boxHeight);
  }
  if (w <= limitWidth && h <= limitHeight) {
    *width = w;
    *height = h;
    return 0;
  }
  return -1;
}

// Finds the corner of the bounding box that puts the text's anchor at the given point. An empty
// text gives the anchor itself and size 0.
int32_t qfcppValueTextOrigin(QFCPPDATA* value, HDC attribute, HDC output, int32_t anchorX, int32_t anchorY, int32_t* x,
                             int32_t* y, int32_t* width, int32_t* height) {
  if (!value || !value->displayDef) return -1;
  std::vector<wchar_t> text(kFormatUnits, 0);
  formatted(value, text);
  int32_t w = 0, h = 0;
  if (qfcppTextExtent(value->displayDef, attribute, output, text.data(), &w, &h) < 0) return -1;
  int32_t dx = 0, dy = 0;
  if (qfcppTextOffset(value->displayDef, attribute, output, text.data(), w, h, &dx, &dy) < 0) return -1;
  if (x) *x = anchorX - dx;
  if (y) *y = anchorY - dy;
  if (width) *width = w;
  if (height) *height = h;
  return 0;
}

int32_t qfcppValueDrawText(QFCPPDATA* value, HDC attribute, HDC output, int32_t x, int32_t y, int32_t horizontal,
                           int32_t vertical, int32_t boxX, int32_t boxY, int32_t boxWidth, int32_t boxHeight) {
  return drawValue(value, attribute, output, x, y, horizontal, vertical, boxX, boxY, boxWidth, boxHeight, true);
}

int32_t qfcppValueDrawTextUnoriented(QFCPPDATA* value, HDC attribute, HDC output, int32_t x, int32_t y,
                                     int32_t horizontal, int32_t vertical, int32_t boxX, int32_t boxY, int32_t boxWidth,
                                     int32_t boxHeight) {
  return drawValue(value, attribute, output, x, y, horizontal, vertical, boxX, boxY, boxWidth, boxHeight, false);
}

// Compiles the format on each call; a null answer leaves `buffer` as it was.
wchar_t* qfcppFormatGeneralNumber(wchar_t* buffer, int32_t capacity, double value) {
  if (!buffer || capacity < 1) return nullptr;
  const wchar_t* general = qfcppDefaultFormatText();
  wchar_t compiled[512];
  if (!general || !*general || KcFormatCompileNumber(compiled, general, 512) != KC_FORMAT_OK) return nullptr;
  KcFormatNumber(buffer, capacity, compiled, value, 0);
  buffer[capacity - 1] = 0;
  return buffer;
}
