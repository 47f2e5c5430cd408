// Formatted text for the report painters: DrawText with justified lines, a clip
// region and a line-height correction, and text drawn from a font record.
#include <math.h>

#include <string>
#include <vector>

#include "kxcommon/kc_draw.h"
#include "kxcommon/kc_fontlink.h"

namespace {

std::wstring textOf(const wchar_t* text, int length) {
  return length < 0 ? std::wstring(text) : std::wstring(text, static_cast<size_t>(length));
}

// The text split at line ends (CR LF, CR, LF).
std::vector<std::wstring> linesOf(const std::wstring& text) {
  std::vector<std::wstring> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

int lineHeightOf(HDC dc) {
  TEXTMETRICW metrics = {};
  if (!GetTextMetricsW(dc, &metrics)) return 0;
  return metrics.tmHeight + metrics.tmExternalLeading;
}

int widthOf(HDC dc, const std::wstring& text) {
  SIZE size = {};
  if (text.empty() || !GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size)) return 0;
  return size.cx;
}

// One line of a justified paragraph: its words, and whether it is spread.
struct JustifiedLine {
  std::vector<std::wstring> words;
  bool spread = false;
};

// Greedy breaking of the paragraph at `width`; every line but the last is spread.
std::vector<JustifiedLine> breakParagraph(HDC dc, const std::wstring& paragraph, int width) {
  std::vector<std::wstring> words;
  std::wstring word;
  for (wchar_t c : paragraph) {
    if (c == L' ' || c == L'\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  std::vector<JustifiedLine> lines(1);
  const int space = widthOf(dc, L" ");
  int used = 0;
  for (const std::wstring& w : words) {
    const int needed = widthOf(dc, w);
    if (!lines.back().words.empty() && used + space + needed > width) {
      lines.back().spread = true;
      lines.emplace_back();
      used = 0;
    }
    used += (lines.back().words.empty() ? 0 : space) + needed;
    lines.back().words.push_back(w);
  }
  return lines;
}

int drawJustified(HDC dc, const std::wstring& text, RECT* rect, UINT format, double widthFactor,
                  double heightCorrection) {
  const int width = static_cast<int>((rect->right - rect->left) / widthFactor);
  const double step = lineHeightOf(dc) + heightCorrection;
  const bool draw = !(format & DT_CALCRECT);
  int index = 0;
  for (const std::wstring& paragraph : linesOf(text)) {
    for (const JustifiedLine& line : breakParagraph(dc, paragraph, width)) {
      const int y = rect->top + static_cast<int>(floor(index * step));
      ++index;
      if (!draw || line.words.empty()) continue;
      int words = 0;
      for (const std::wstring& w : line.words) words += widthOf(dc, w);
      const int gaps = static_cast<int>(line.words.size()) - 1;
      const int space = widthOf(dc, L" ");
      const int extra = line.spread && gaps > 0 ? (rect->right - rect->left) - words : gaps * space;
      int x = rect->left;
      for (size_t i = 0; i < line.words.size(); ++i) {
        const std::wstring& w = line.words[i];
        TextOutW(dc, x, y, w.c_str(), static_cast<int>(w.size()));
        // The spare room is shared out so that the last word ends at the right edge.
        const int gap = gaps > 0 ? extra * static_cast<int>(i + 1) / gaps - extra * static_cast<int>(i) / gaps : 0;
        x += widthOf(dc, w) + gap;
      }
    }
  }
  const int height = static_cast<int>(ceil(index * step));
  if (format & DT_CALCRECT) rect->bottom = rect->top + height;
  return height;
}

}  // namespace

KCAPI int KcDrawTextEx(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format, HRGN clip, int32_t,
                       double widthFactor, double heightCorrection, int) {
  if (!dc || !text || !rect) return 0;
  if (widthFactor <= 0.0) widthFactor = 1.0;
  const std::wstring copy = textOf(text, length);
  const bool draw = !(format & DT_CALCRECT);
  const int saved = draw ? SaveDC(dc) : 0;
  if (draw && clip) ExtSelectClipRgn(dc, clip, RGN_AND);
  int height;
  if (format & KC_DT_JUSTIFY) {
    if (draw && !(format & DT_NOCLIP)) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    const UINT align = SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    height = drawJustified(dc, copy, rect, format, widthFactor, heightCorrection);
    SetTextAlign(dc, align);
  } else {
    std::vector<wchar_t> buffer(copy.begin(), copy.end());
    buffer.push_back(L'\0');
    // Characters the font lacks are drawn by a face that has them.
    height = KcDrawLinkedText(dc, copy.c_str(), static_cast<int>(copy.size()), rect, format);
    if (height < 0) height = DrawTextExW(dc, buffer.data(), static_cast<int>(copy.size()), rect, format, nullptr);
    const int line = lineHeightOf(dc);
    if (heightCorrection != 0.0 && line > 0 && height > 0) {
      height += static_cast<int>(ceil(height / line * heightCorrection));
      if (format & DT_CALCRECT) rect->bottom = rect->top + height;
    }
  }
  if (saved) RestoreDC(dc, saved);
  return height;
}

KCAPI UINT KcAlignmentOfFormat(UINT format) {
  UINT alignment = (format & DT_CENTER) ? KC_ALIGN_CENTER : (format & DT_RIGHT) ? KC_ALIGN_RIGHT : KC_ALIGN_LEFT;
  alignment |= (format & DT_VCENTER) ? KC_ALIGN_VCENTER : (format & DT_BOTTOM) ? KC_ALIGN_BOTTOM : KC_ALIGN_TOP;
  return alignment;
}

KCAPI int KcAlignmentPivot(const RECT* rect, UINT alignment, POINT* pivot) {
  if (!rect || !pivot) return 0;
  const UINT horizontal = alignment & (KC_ALIGN_CENTER | KC_ALIGN_LEFT | KC_ALIGN_RIGHT);
  const UINT vertical = alignment & (KC_ALIGN_TOP | KC_ALIGN_VCENTER | KC_ALIGN_BOTTOM);
  const LONG middleX = (rect->left + rect->right) / 2, middleY = (rect->top + rect->bottom) / 2;
  *pivot = {rect->left, rect->top};
  if (horizontal == KC_ALIGN_CENTER && vertical == KC_ALIGN_TOP) *pivot = {middleX, rect->top};
  else if (horizontal == KC_ALIGN_RIGHT && vertical == KC_ALIGN_TOP) *pivot = {rect->right, rect->top};
  else if (horizontal == KC_ALIGN_CENTER && vertical == KC_ALIGN_VCENTER) *pivot = {middleX, middleY};
  else if (horizontal == KC_ALIGN_LEFT && vertical == KC_ALIGN_BOTTOM) *pivot = {rect->left, rect->bottom};
  else return 0;
  return 1;
}

KCAPI int KcDrawTextRecord(HDC dc, const wchar_t* text, const RECT* rect, const LOGFONTW* font, UINT alignment) {
  if (!dc || !text || !rect || !font) return 0;
  HFONT made = CreateFontIndirectW(font);
  if (!made) return 0;
  HGDIOBJ old = SelectObject(dc, made);
  const std::vector<std::wstring> lines = linesOf(text);
  const int line = lineHeightOf(dc);
  const int block = line * static_cast<int>(lines.size());
  int top = rect->top;
  if (alignment & KC_ALIGN_BOTTOM) top = rect->bottom - block;
  else if (alignment & KC_ALIGN_VCENTER) top = rect->top + (rect->bottom - rect->top - block) / 2;
  // The upright text is placed in the rectangle, then turned about the pivot; GDI
  // turns each line's glyphs about its own top-left, which is turned the same way.
  const int angle = -((font->lfEscapement / 10) % 360);
  POINT pivot;
  KcAlignmentPivot(rect, alignment, &pivot);
  const UINT align = SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::wstring& piece = lines[i];
    if (piece.empty()) continue;
    const int width = widthOf(dc, piece);
    int left = rect->left;
    if (alignment & KC_ALIGN_RIGHT) left = rect->right - width;
    else if (alignment & KC_ALIGN_CENTER) left = rect->left + (rect->right - rect->left - width) / 2;
    POINT origin = {left, top + line * static_cast<int>(i)};
    if (angle != 0) origin = KcRotatePoint(origin, pivot, angle);
    TextOutW(dc, origin.x, origin.y, piece.c_str(), static_cast<int>(piece.size()));
  }
  SetTextAlign(dc, align);
  SelectObject(dc, old);
  DeleteObject(made);
  return block;
}
