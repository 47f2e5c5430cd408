// The look of generated column, text and computed objects (font, border, colours,
// background, gradient, tooltip, edit flags) and the measuring of heading and label
// texts in the generation's real screen fonts.
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "kxcommon/kc_pool.h"
#include "model/generate/syntax_generator.h"

namespace {

int Pitch(BYTE pitchAndFamily) {
  const int pitch = pitchAndFamily & 0x0f;
  return pitch <= 2 ? pitch : 0;
}

int Family(BYTE pitchAndFamily) {
  if (pitchAndFamily <= 15) return 0;
  switch (pitchAndFamily & 0xf0) {
    case 16:
      return 1;
    case 32:
      return 2;
    case 48:
      return 3;
    case 64:
      return 4;
    case 80:
      return 5;
    default:
      return 0;
  }
}

std::wstring Printed(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = _vscwprintf(format, copy);
  va_end(copy);
  std::wstring text(length > 0 ? static_cast<size_t>(length) : 0, L'\0');
  if (length > 0) _vsnwprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

// The gradient and tooltip settings every generated column and text carries; the text
// form has two blanks before tooltip.isbubble.
std::wstring FixedPart(bool textForm) {
  return Printed(
      L"background.brushmode=\"0\" background.gradient.color=\"8421504\" "
      L"background.gradient.scale=\"100\" background.gradient.spread=\"100\" "
      L"background.gradient.repetition.mode=\"0\" background.gradient.repetition.count=\"0\" "
      L"background.gradient.repetition.length=\"100\" tooltip.enabled=\"0\" tooltip.icon=\"0\" "
      L"tooltip.backcolor=\"%ld\" tooltip.textcolor=\"%ld\" tooltip.delay.initial=\"0\" "
      L"tooltip.delay.visible=\"32000\" %lstooltip.isbubble=\"0\" ",
      134217752L, 134217751L, textForm ? L" " : L"");
}

// The font, border and colour attributes of a column or text object.
std::wstring FontPart(const GVGenFont& font, int32_t border, int32_t color, int32_t mode, int32_t background,
                      bool strikethrough, int32_t weight) {
  const LOGFONTW& given = font.given;
  std::wstring text = Printed(
      L"font.face=\"%ls\" font.height=\"-%d\" font.weight=\"%d\" font.charset=\"%d\" font.pitch=\"%d\" "
      L"font.family=\"%d\" font.underline=\"%d\" font.italic=\"%d\" ",
      given.lfFaceName, static_cast<int>(font.points), static_cast<int>(weight), given.lfCharSet,
      Pitch(given.lfPitchAndFamily), Family(given.lfPitchAndFamily), given.lfUnderline ? 1 : 0, given.lfItalic ? 1 : 0);
  if (strikethrough) text += Printed(L"font.strikethrough=\"%d\" ", given.lfStrikeOut ? 1 : 0);
  text +=
      Printed(L"border=\"%d\" color=\"%ld\" background.mode=\"%d\" background.color=\"%ld\" ", static_cast<int>(border),
              static_cast<long>(color), static_cast<int>(mode), static_cast<long>(background));
  return text;
}

// The attribute text kept for every later object of the kind: built once per generation.
const wchar_t* Cached(GVSyntaxGenContext* gen, wchar_t** slot, const std::wstring& text) {
  if (!*slot) *slot = KcPoolStrDup(gen->pool, text.c_str(), gen->sub);
  return *slot;
}

void WriteEditFlags(GVSyntaxGenContext* gen) {
  const GVGenColumnOptions& o = gen->options.column;
  auto yesNo = [](int32_t flag) { return flag ? L"yes" : L"no"; };
  gvGenWriteFormatted(gen, L" edit.autoselect=%ls edit.autohscroll=%ls edit.autovscroll=%ls edit.focusrectangle=%ls ",
                      yesNo(o.autoSelect), yesNo(o.autoHScroll), yesNo(o.autoVScroll), yesNo(o.focusRectangle));
}

}  // namespace

void gvGenWriteColumnAttrs(GVSyntaxGenContext* gen, const GVSelectColumn* column) {
  const bool namesStyle = column && column->editStyle && column->editStyle[0];
  if (gen->columnFont) {
    gvGenWriteFont(gen, gen->columnFont, 0);
  } else {
    const GVGenColumnOptions& o = gen->options.column;
    std::wstring text;
    if (!gen->cachedColumnText)
      text = FontPart(gen->columnFontInfo, o.border, o.color, o.backgroundMode, o.backgroundColor, true,
                      gen->columnFontInfo.given.lfWeight) +
             FixedPart(false);
    gvGenWriteText(gen, Cached(gen, &gen->cachedColumnText, text));
  }
  if (!namesStyle) WriteEditFlags(gen);
  if (gen->columnBackground) gvGenWriteBackground(gen, gen->columnBackground);
  if (gen->columnColor) gvGenWriteColor(gen, gen->columnColor);
  if (gen->columnBorder) gvGenWriteBorder(gen, gen->columnBorder);
}

void gvGenWriteTextAttrs(GVSyntaxGenContext* gen) {
  const GVGenTextOptions& o = gen->options.text;
  if (gen->headingFont) {
    gvGenWriteFont(gen, gen->headingFont, 0);
  } else {
    std::wstring text;
    if (!gen->cachedTextText)
      text = FontPart(gen->textFontInfo, o.border, o.color, o.backgroundMode, o.backgroundColor, true,
                      gen->textFontInfo.given.lfWeight) +
             FixedPart(true);
    gvGenWriteText(gen, Cached(gen, &gen->cachedTextText, text));
  }
  gvGenWriteFormatted(gen, L"alignment=\"%d\" ", static_cast<int>(o.alignment));
  if (gen->headingBackground) gvGenWriteBackground(gen, gen->headingBackground);
  if (gen->headingColor) gvGenWriteColor(gen, gen->headingColor);
  if (gen->headingBorder) gvGenWriteBorder(gen, gen->headingBorder);
}

void gvGenWriteComputeAttrs(GVSyntaxGenContext* gen) {
  // Computed fields are always bold in the column font, never cached.
  const GVGenColumnOptions& o = gen->options.column;
  gvGenWriteText(
      gen, FontPart(gen->columnFontInfo, o.border, o.color, o.backgroundMode, o.backgroundColor, false, 700).c_str());
}

// The screen's DC and, for the heading (0) and column (1) fonts, the font made from the
// LOGFONT it was made for and the width of each character measured in it.
struct GVGenMeasure {
  HDC dc = nullptr;
  struct Kind {
    bool made = false;
    LOGFONTW logFont{};
    HFONT font = nullptr;
    std::unordered_map<wchar_t, LONG> widths;
  } kinds[2];
};

void gvGenMeasureDone(GVSyntaxGenContext* gen) {
  GVGenMeasure* measure = gen ? gen->measure : nullptr;
  if (!measure) return;
  for (GVGenMeasure::Kind& kind : measure->kinds)
    if (kind.font) DeleteObject(kind.font);
  if (measure->dc) ReleaseDC(nullptr, measure->dc);
  delete measure;
  gen->measure = nullptr;
}

int32_t gvGenMeasureText(GVSyntaxGenContext* gen, const wchar_t* text, int columnFont, int32_t* height,
                         int32_t* width) {
  const GVGenFont& font = columnFont ? gen->columnFontInfo : gen->textFontInfo;
  // Each character is measured alone in the font on the screen's DC: the DC and the font
  // are kept over the generation and a character's width is measured once a font.
  if (!gen->measure) {
    gen->measure = new (std::nothrow) GVGenMeasure;
    if (gen->measure) gen->measure->dc = GetDC(nullptr);
  }
  GVGenMeasure* measure = gen->measure;
  HDC dc = measure ? measure->dc : nullptr;
  GVGenMeasure::Kind* kind = measure ? &measure->kinds[columnFont ? 1 : 0] : nullptr;
  if (dc && (!kind->made || memcmp(&kind->logFont, &font.resolved, sizeof(LOGFONTW)) != 0)) {
    if (kind->font) DeleteObject(kind->font);
    kind->font = CreateFontIndirectW(&font.resolved);
    kind->logFont = font.resolved;
    kind->widths.clear();
    kind->made = true;
  }
  HGDIOBJ old = nullptr;
  bool selected = false;
  int32_t lines = 1, widest = 0, line = 0;
  for (const wchar_t* p = text ? text : L""; *p; ++p) {
    if (*p == L'\r') {
      ++lines;
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    if (*p == L'\n') continue;
    if (!dc) {
      line += 6;
      continue;
    }
    auto known = kind->widths.find(*p);
    if (known == kind->widths.end()) {
      if (!selected) {
        old = kind->font ? SelectObject(dc, kind->font) : nullptr;
        selected = true;
      }
      SIZE size{6, 0};
      if (!GetTextExtentPoint32W(dc, p, 1, &size)) size.cx = 6;
      known = kind->widths.emplace(*p, size.cx).first;
    }
    line += known->second;
  }
  widest = std::max(widest, line);
  if (old) SelectObject(dc, old);
  const int32_t measured = gvGenPixelsToUnitsY(gen, font.lineHeight * lines);
  if (width) *width = gvGenPixelsToUnitsX(gen, widest);
  if (height) *height = measured;
  return measured;
}
