// The rendering engine's base bodies: text through kxcommon's painters, turned or
// transparent text through an off-screen surface, and the window calls that keep
// their outcome.
#include <iterator>
#include <string>
#include <vector>

#include "layout/theme_draw.h"
#include "core/instance.h"
#include "kxcommon/kc_draw.h"
#include "kxcommon/kc_fontlink.h"
#include "layout/rotated_text.h"
#include "layout/screen_renderer.h"

namespace {

// The text's characters (`length` -1: up to its NUL) as a NUL-terminated copy.
std::vector<wchar_t> copyOf(const wchar_t* text, int length) {
  const size_t count = length < 0 ? wcslen(text) : static_cast<size_t>(length);
  std::vector<wchar_t> copy(text, text + count);
  copy.push_back(L'\0');
  return copy;
}

// A window that is not on the screen (itself or a parent hidden) keeps no update region and
// is painted whole when it shows: invalidating it is a round trip to the window system that
// does nothing, and succeeds.
bool OffScreen(HWND window) { return window && IsWindow(window) && !IsWindowVisible(window); }

}  // namespace

GVRenderingEngine::GVRenderingEngine(GVInstance* instance, void* output) { Bind(instance, output); }

GVRenderingEngine::~GVRenderingEngine() { delete themePainter_; }

void GVRenderingEngine::Bind(GVInstance* instance, void* output) {
  instance_ = instance;
  output_ = output;
  outputRecord_ = nullptr;
  delete themePainter_;
  themePainter_ = nullptr;
  // Made on first use: opening the three themes costs each window that never paints (a
  // hidden control, a dialog closed before it shows) a part of its creation.
  themeWindow_ = instance ? instance->window : nullptr;
}

GVCtrlDrawService* GVRenderingEngine::ThemePainter() const {
  // Without a window or visual styles there is none, and every painter draws its
  // classic frames.
  if (themeWindow_) {
    themePainter_ = GVCtrlDrawService::CreateFor(themeWindow_);
    themeWindow_ = nullptr;
  }
  return themePainter_;
}

void GVRenderingEngine::Reset() { Bind(instance_, output_); }

int GVRenderingEngine::DrawFormattedText(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format,
                                         int transparency, int, HRGN clip, int32_t word, double layoutWidth,
                                         double heightCorrection) {
  if (!dc || !text || !rect) return 0;
  const int printRendering = 0;
  if (transparency < 1 || (format & DT_CALCRECT))
    return KcDrawTextEx(dc, text, length, rect, format, clip, word, layoutWidth, heightCorrection, printRendering);
  GVRotatedText surface;
  if (!surface.Begin(dc, *rect, 0, transparency)) return 0;
  const int height = KcDrawTextEx(surface.OffscreenDC(), text, length, rect, format, nullptr, word, layoutWidth,
                                  heightCorrection, printRendering);
  surface.Blit();
  surface.End();
  return height;
}

int GVRenderingEngine::DrawCellText(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format, int transparency,
                                    int) {
  if (transparency < 1 || (format & DT_CALCRECT)) return DrawTextDirect(dc, text, length, rect, format);
  if (!dc || !text || !rect) return 0;
  GVRotatedText surface;
  if (!surface.Begin(dc, *rect, 0, transparency)) return 0;
  const int height = DrawTextDirect(surface.OffscreenDC(), text, length, rect, format);
  surface.Blit();
  surface.End();
  return height;
}

int GVRenderingEngine::DrawRotatedText(HDC dc, const wchar_t* text, int, RECT* rect, UINT format, int transparency, int,
                                       const LOGFONTW* font) {
  const UINT alignment = KcAlignmentOfFormat(format);
  if (!font) return static_cast<int>(alignment);
  if (!dc || !text || !rect) return 0;
  LOGFONTW record = *font;
  if (transparency < 1) return KcDrawTextRecord(dc, text, rect, &record, alignment);
  // Drawn upright into the surface and laid onto the target turned about the
  // alignment's pivot; other alignments are drawn unturned.
  const int angle = -((record.lfEscapement / 10) % 360);
  POINT pivot = {rect->left, rect->top};
  const bool turned = angle != 0 && KcAlignmentPivot(rect, alignment, &pivot);
  LOGFONTW upright = record;
  upright.lfEscapement = upright.lfOrientation = 0;
  GVRotatedText surface;
  if (!surface.Begin(dc, *rect, static_cast<int16_t>(turned ? angle : 0), transparency)) return 0;
  surface.SetPivot(pivot);
  const int height = KcDrawTextRecord(surface.OffscreenDC(), text, rect, &upright, alignment);
  surface.Blit();
  surface.End();
  return height;
}

int GVRenderingEngine::DrawTextDirect(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format) {
  if (!dc || !text || !rect) return 0;
  // DrawTextExW may write into the text it is given (DT_MODIFYSTRING).
  std::vector<wchar_t> copy = copyOf(text, length);
  // Characters the font lacks are drawn by a face that has them.
  const int linked = KcDrawLinkedText(dc, copy.data(), static_cast<int>(copy.size() - 1), rect, format);
  if (linked >= 0) {
    Record(true);
    return linked;
  }
  DRAWTEXTPARAMS params = {sizeof(params), 1, 0, 0, 0};
  const int height = DrawTextExW(dc, copy.data(), static_cast<int>(copy.size() - 1), rect,
                                 format | DT_EXPANDTABS | DT_TABSTOP, &params);
  Record(height > 0);
  return height;
}

int GVRenderingEngine::Render() { return 0; }

int GVRenderingEngine::InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  const BOOL done = OffScreen(window) ? TRUE : ::InvalidateRect(window, rect, erase);
  Record(done != FALSE);
  return done ? 1 : 0;
}

int GVRenderingEngine::UpdateWindow(HWND window) {
  const BOOL done = ::UpdateWindow(window);
  Record(done != FALSE);
  return done ? 1 : 0;
}

void GVRenderingEngine::FormatFraction(std::wstring* text, int32_t value) const {
  if (!text || value == 0) return;
  wchar_t fraction[16] = {};
  AppendFraction(fraction, std::size(fraction), value);
  text->append(fraction);
}

void GVRenderingEngine::AppendFraction(wchar_t* text, size_t capacity, int32_t value) const {
  if (!text || capacity == 0 || value == 0) return;
  wchar_t digits[16];
  swprintf(digits, 16, L"%06ld", static_cast<long>(value < 0 ? -value : value));
  size_t end = wcslen(digits);
  while (end > 0 && digits[end - 1] == L'0') --end;
  size_t at = wcsnlen(text, capacity - 1);
  const wchar_t separator = instance_ && instance_->decimalChar ? instance_->decimalChar : L'.';
  if (at + 1 < capacity) text[at++] = separator;
  for (size_t i = 0; i < end && at + 1 < capacity; ++i) text[at++] = digits[i];
  text[at] = L'\0';
}

uint32_t GVRenderingEngine::WriteBytes(const void* data, uint32_t count) {
  if (count == 0) return 0;
  const uint32_t written = outputRecord_ ? KcTextFileWriteBytes(outputRecord_->file, data, count) : 0;
  if (written < count) throw GVSaveAsWriteException{written};
  return written;
}

uint32_t GVRenderingEngine::WriteText(const wchar_t* text) {
  if (!text || !text[0]) return 0;
  const size_t length = wcslen(text);
  if (length > UINT32_MAX / sizeof(wchar_t)) throw GVSaveAsWriteException{0};
  const auto bytes = static_cast<uint32_t>(length * sizeof(wchar_t));
  const uint32_t written =
      outputRecord_ ? KcTextFileWrite(outputRecord_->file, text, bytes, outputRecord_->encoding) : 0;
  if (written < bytes) throw GVSaveAsWriteException{written};
  return written;
}
