// The painter bar, the rulers' invalidation, the editing commands and the property list's
// view of the report.
#include "layout/painter_bar.h"

#include <cwchar>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "layout/editable_session.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"

namespace {

// Keeps the painter's buttons and font bar in step with the context: commands go to the frame, and
// what they show is kept in context->bar, context->flags and context->fontFace. A control's font
// and border kind come in through the show functions, while pgvResetPainterBar rebuilds the state
// from the IDE's profile defaults. The rest places the canvas beside the rulers, sends editing
// messages to the focus window and feeds the property list.
void Command(GvPainterContext* context, UINT control, intptr_t value) {
  SyPainterCommand(context, context->frame, control, value);
}

}  // namespace

void pgvUpdateToggleButtons(GvPainterContext* context) {
  if (!context) return;
  const struct {
    UINT command;
    uint32_t flag;
  } toggles[] = {{1808, 0x20000}, {1802, 0x8000}, {1810, 0x10000}};
  for (const auto& toggle : toggles)
    SySetCommandState(context, context->frame, toggle.command, (context->flags & toggle.flag) ? 4 : 0);
  Command(context, 728, context->bar.border);
  Command(context, 734, context->bar.slide);
}

void pgvSetToolbarColors(GvPainterContext* context, int colourKind, uint32_t text, uint32_t background) {
  if (!context || colourKind < 0 || colourKind > 5) return;
  SyPainterNotify(context, context->frame, 700, static_cast<intptr_t>(text));
  SyPainterNotify(context, context->frame, 702, static_cast<intptr_t>(background));
  context->bar.colours[colourKind][0] = text;
  context->bar.colours[colourKind][1] = background;
}

int pgvShowSelectionFont(GvPainterContext* context, KXDrawGob* gob) {
  if (!context || !context->canvas || !gob) return -1;
  KXDrawAttribute* record = kxDrawGetTextFont(context->canvas, gob);
  KXDrawFontInfo info{};
  if (!record || record == reinterpret_cast<KXDrawAttribute*>(-1) || !kxDrawGetFont(context->canvas, record, &info))
    return -1;
  LOGFONTW font{};
  font.lfHeight = info.height;
  font.lfWidth = info.width;
  font.lfWeight = info.weight;
  font.lfItalic = info.italic;
  font.lfUnderline = info.underline;
  font.lfStrikeOut = info.strikeOut;
  font.lfCharSet = info.charSet;
  font.lfPitchAndFamily = static_cast<BYTE>(info.pitch | info.family);
  // font starts zeroed, so copying at most 31 characters leaves the 32nd as the terminator;
  // fontFace may hold an older name and is terminated by hand below.
  wcsncpy(font.lfFaceName, info.face, 31);
  SyPainterFont(context, context->frame, &font);
  GvPainterBar& bar = context->bar;
  bar.fontHeight = info.height;
  bar.bold = info.weight > 400;
  bar.italic = info.italic != 0;
  bar.underline = info.underline != 0;
  bar.strike = info.strikeOut != 0;
  wcsncpy(context->fontFace, info.face, 31);
  context->fontFace[31] = L'\0';
  return info.underline;
}

void pgvShowBorderKind(GvPainterContext* context, int borderGroup, int borderKind) {
  if (!context) return;
  Command(context, 728, pgvBorderCommand(borderKind));
  if (borderGroup >= 0 && borderGroup <= 3) context->bar.borderKinds[borderGroup] = static_cast<int16_t>(borderKind);
}

LOGFONTW pgvDefaultFont(GvPainterContext* context) {
  LOGFONTW font{};
  SyIdeContext* ide = context ? context->ide : nullptr;
  SyProfileGetString(ide, L"gridvale", L"DefaultFontFace", L"Arial", font.lfFaceName, 32);
  font.lfFaceName[31] = L'\0';
  int height = SyProfileGetInt(ide, L"gridvale", L"DefaultFontHeight", -10);
  // Only a positive height is converted through the canvas. A negative one, like the default -10,
  // goes to GDI unchanged, where it means a character height; without a canvas a positive value
  // also stays as read.
  if (height > 0 && context && context->canvas) height = kxDrawGetLYtoPY(context->canvas, height);
  font.lfHeight = height;
  font.lfWeight = SyProfileGetInt(ide, L"gridvale", L"DefaultFontWeight", 400);
  font.lfItalic = static_cast<BYTE>(SyProfileGetInt(ide, L"gridvale", L"DefaultFontItalic", 0) != 0);
  font.lfUnderline = static_cast<BYTE>(SyProfileGetInt(ide, L"gridvale", L"DefaultFontUnderline", 0) != 0);
  font.lfCharSet = static_cast<BYTE>(SyProfileGetInt(ide, L"gridvale", L"DefaultFontCharSet", DEFAULT_CHARSET));
  font.lfPitchAndFamily = static_cast<BYTE>(SyProfileGetInt(ide, L"gridvale", L"DefaultFontPitch", 0));
  return font;
}

void pgvResetPainterBar(GvPainterContext* context) {
  if (!context) return;
  const LOGFONTW font = pgvDefaultFont(context);
  SyPainterFont(context, context->frame, &font);
  GvPainterBar& bar = context->bar;
  bar.fontHeight = static_cast<int16_t>(font.lfHeight);
  bar.bold = font.lfWeight > 400;
  bar.italic = font.lfItalic != 0;
  bar.underline = font.lfUnderline != 0;
  bar.strike = 0;
  bar.alignment = 1092;
  pgvUpdateAlignButtons(context, bar.alignment);
  // A border command already in the bar survives the reset; only a zero one is filled with the
  // command of kind 0.
  if (!bar.border) bar.border = pgvBorderCommand(0);
  Command(context, 728, bar.border);
  bar.slide = 1812;
  Command(context, 734, bar.slide);
  for (int16_t& kind : bar.borderKinds) kind = 0;
  // The flags are cleared together with the buttons they drive, or the next pgvUpdateToggleButtons
  // would switch the buttons on again.
  context->flags &= ~static_cast<uint32_t>(0x20000 | 0x8000 | 0x10000);
  for (UINT command : {1808u, 1802u, 1810u}) SySetCommandState(context, context->frame, command, 0);
  const uint32_t text = static_cast<uint32_t>(SyProfileGetInt(context->ide, L"gridvale", L"DefaultTextColor", 0));
  const uint32_t background =
      static_cast<uint32_t>(SyProfileGetInt(context->ide, L"gridvale", L"DefaultBackColor", 0x40000000));
  // Each pass sends its pair to controls 700 and 702, so the pair of kind 5 is the last they get,
  // while bar.colours keeps all six.
  for (int kind = 0; kind < 6; ++kind) pgvSetToolbarColors(context, kind, text, kind == 5 ? 0x4000000 : background);
  SySetPaneText(context, context->frame, L"", 0);
}

// Both divisions drop the remainder: 96 dpi gives 24 * 12 / 16 = 18 pixels, 120 dpi gives 360 / 16
// = 22.
int pgvRulerThickness(int dpi) { return (dpi / 4) * 12 / 16; }

void pgvInvalidateRulers(GvPainterContext* context, int left, int top) {
  if (!context || !context->viewWindow) return;
  if (context->rulersShown) {
    RECT client{};
    GetClientRect(context->viewWindow, &client);
    const int topHeight = pgvRulerThickness(context->dpiY);
    const int leftWidth = pgvRulerThickness(context->dpiX);
    if (top) {
      // The top strip starts right of the left ruler, so the corner between them belongs to the
      // left strip alone.
      const RECT strip{leftWidth, 0, client.right, topHeight};
      InvalidateRect(context->viewWindow, &strip, FALSE);
    }
    if (left) {
      const RECT strip{0, 0, leftWidth, client.bottom};
      InvalidateRect(context->viewWindow, &strip, FALSE);
    }
  }
  // Paints at once instead of waiting for the message queue; areas invalidated elsewhere are
  // painted too, even with the rulers hidden.
  UpdateWindow(context->viewWindow);
}

int pgvPositionCanvas(GvPainterContext* context, LPARAM size, int sizeType) {
  if (!context) return 0;
  const int width = LOWORD(size), height = HIWORD(size);
  context->clientWidth = static_cast<int16_t>(width);
  context->clientHeight = static_cast<int16_t>(height);
  // A zero width is recorded above but moves nothing and leaves the minimized flag as it was.
  if (!width) return 0;
  if (context->canvas) {
    // Between the rulers the canvas overlaps each by a pixel; without them it covers the client.
    if (context->rulersShown) {
      const int r = pgvRulerThickness(context->dpiX), h = pgvRulerThickness(context->dpiY);
      // At 96 dpi and a client width of 800, r is 18: the canvas starts at 17 and is 784 wide,
      // ending at 801, one pixel past the client's right edge.
      MoveWindow(context->canvas, r - 1, h - 1, width - r + 2, height - h + 2, TRUE);
    } else {
      MoveWindow(context->canvas, 0, 0, width, height, TRUE);
    }
    if (context->style == 7) pgvRunRichTextArrange(context);
  }
  context->minimized = sizeType == SIZE_MAXIMIZED;
  return 0;
}

int pgvIsPainterMenuCurrent(GvPainterContext* context) {
  if (!context) return 0;
  HMENU menu = SyGetFrameMenu(context, context->frame);
  HMENU first = menu ? GetSubMenu(menu, 0) : nullptr;
  if (!first) return 0;
  wchar_t text[256] = {};
  GetMenuStringW(first, 0, text, 256, MF_BYPOSITION);
  const std::wstring newText = pgvFormatString(3021);
  // Only as many characters as newText has are compared, so a shortcut after the caption does not
  // matter. An empty text is tested first, since a comparison of length 0 would count as a match.
  return newText.empty() || wcsncmp(text, newText.c_str(), newText.size()) != 0 ? 1 : 0;
}

int pgvEditCommand(GvPainterContext* context, GvEditCommand command) {
  if (!context || !SyPainterQuery(context->ide, context->frame)) return 0;
  static const UINT kMessages[] = {WM_COPY, WM_CUT, WM_PASTE};
  // Handled before the lookup because kMessages has entries only for copy, cut and paste, in the
  // order of the enum.
  if (command == GV_EDIT_CLEAR_PANE) {
    SySetPaneText(context, context->frame, L"", 1);
    return 1;
  }
  HWND focus = GetFocus();
  if (!focus) return 0;
  SendMessageW(focus, kMessages[command], 0, 0);
  return 1;
}

int32_t pgvReportTypeId(int style) {
  static const int32_t kTypes[] = {3030, 3031, 3032, 3111, 3035, 3033, 3034};
  if (style == 7) return 0;
  // The style is the index itself, so 3 gives 3111 and 4 gives 3035; 0, negative values and those
  // above 7 fall back to 3030.
  return style >= 1 && style <= 6 ? kTypes[style] : 3030;
}

void pgvShowReportProperties(GvPainterContext* context) {
  if (!context || !context->reportLoaded || context->style == 7) return;
  const int32_t request[6] = {pgvReportTypeId(context->style), 0, 0, 0, 0, 2};
  pgvNotifyReportSelected(context, 0, request);
}

void pgvRefreshPropertyList(GvPainterContext* context) {
  if (!context || !context->reportLoaded) return;
  pgvShowReportProperties(context);
  // In style 7 the call above sends nothing, but the gobs are still refreshed.
  for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob))
    pgvNotifyRefresh(context, gob);
}
