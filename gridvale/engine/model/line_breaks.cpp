// Lines of a text measured on one device and drawn on another.
#include "model/line_breaks.h"

#include <stdlib.h>
#include <wchar.h>

#include "core/instance.h"
#include "model/gridvale.h"

int gvForcePrintLineBreakSame() {
  static const int value = [] {
    wchar_t text[16] = {};
    const DWORD length = GetEnvironmentVariableW(L"KX_ForcePrintLineBreakSame", text, 16);
    return length >= 1 && length <= 9 ? _wtoi(text) : 0;
  }();
  return value;
}

HDC gvLineBreakContext(const GVInstance* instance, HDC target) {
  // A nested child breaks its text as the report that prints it does.
  for (int depth = 0; instance && (instance->modeFlags & GV_MODE_NESTED_CHILD) && instance->nestedBlock && depth < 64;
       ++depth) {
    const GVInstance* parent = static_cast<const GVNestedEntry*>(instance->nestedBlock)->parent;
    if (!parent) break;
    instance = parent;
  }
  if (!instance || !instance->report || !target || !(instance->stateFlags & GV_STATE_PRINTING)) return nullptr;
  HDC measure = instance->report->WindowDC();
  return measure && measure != target ? measure : nullptr;
}

namespace {

// The target's font made again for the measuring context's resolution, selected there
// for the object's life.
class ScaledFont {
 public:
  ScaledFont(HDC measure, HDC target) : measure_(measure) {
    LOGFONTW face = {};
    if (!GetObjectW(GetCurrentObject(target, OBJ_FONT), sizeof face, &face)) return;
    const int targetX = GetDeviceCaps(target, LOGPIXELSX), targetY = GetDeviceCaps(target, LOGPIXELSY);
    if (targetX <= 0 || targetY <= 0) return;
    face.lfHeight = MulDiv(face.lfHeight, GetDeviceCaps(measure, LOGPIXELSY), targetY);
    face.lfWidth = MulDiv(face.lfWidth, GetDeviceCaps(measure, LOGPIXELSX), targetX);
    font_ = CreateFontIndirectW(&face);
    if (font_) previous_ = SelectObject(measure, font_);
  }
  ~ScaledFont() {
    if (previous_) SelectObject(measure_, previous_);
    if (font_) DeleteObject(font_);
  }
  ScaledFont(const ScaledFont&) = delete;
  ScaledFont& operator=(const ScaledFont&) = delete;

 private:
  HDC measure_;
  HFONT font_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

bool blank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::wstring gvBreakLinesAs(HDC measure, HDC target, const wchar_t* text, int length, int width) {
  if (!text) return {};
  const std::wstring all = length < 0 ? std::wstring(text) : std::wstring(text, static_cast<size_t>(length));
  if (!measure || !target) return all;
  ScaledFont font(measure, target);
  const int targetX = GetDeviceCaps(target, LOGPIXELSX);
  const int box = targetX > 0 ? MulDiv(width, GetDeviceCaps(measure, LOGPIXELSX), targetX) : width;
  // A stretch fits when the device's own word breaking keeps it on one line.
  TEXTMETRICW metrics = {};
  GetTextMetricsW(measure, &metrics);
  const LONG oneLine = metrics.tmHeight;
  auto fits = [&](size_t from, size_t to) {
    if (to <= from) return true;
    RECT area = {0, 0, box > 0 ? box : 1, 0};
    DrawTextW(measure, all.c_str() + from, static_cast<int>(to - from), &area,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    return area.bottom - area.top <= oneLine;
  };
  std::wstring out;
  size_t at = 0;
  for (bool first = true;; first = false) {
    // One paragraph: up to a CR LF, a CR or a LF.
    size_t end = at;
    while (end < all.size() && all[end] != L'\r' && all[end] != L'\n') ++end;
    if (!first) out += L"\r\n";
    size_t lineStart = at, lineEnd = at;
    bool empty = true;
    for (size_t i = at; i < end;) {
      size_t wordStart = i;
      while (wordStart < end && blank(all[wordStart])) ++wordStart;
      if (wordStart == end) break;
      size_t wordEnd = wordStart;
      while (wordEnd < end && !blank(all[wordEnd])) ++wordEnd;
      // The device measures a word with the blanks that follow it.
      size_t next = wordEnd;
      while (next < end && blank(all[next])) ++next;
      if (empty || fits(lineStart, next)) {
        lineEnd = wordEnd;
      } else {
        out.append(all, lineStart, lineEnd - lineStart);
        out += L"\r\n";
        lineStart = wordStart;
        lineEnd = wordEnd;
      }
      empty = false;
      i = wordEnd;
    }
    out.append(all, lineStart, lineEnd - lineStart);
    if (end >= all.size()) break;
    at = end + (all[end] == L'\r' && end + 1 < all.size() && all[end + 1] == L'\n' ? 2 : 1);
  }
  return out;
}
