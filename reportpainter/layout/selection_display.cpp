// The selection shown in the painter's frame (message 1064 and the selection handlers).
#include "layout/selection_display.h"

#include <cwchar>

#include "gvengine/gve_graph.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/painter_bar.h"
#include "layout/painter_utils.h"

namespace {

// Context flag set while the edit pane (pane 0) is written, so that its change is not taken
// back.
constexpr uint32_t kPaneWriting = 0x100;

bool ShowsText(int kind) {
  return kind == GV_KIND_TEXT || kind == GV_KIND_GRAPH || kind == GV_KIND_BUTTON || kind == GV_KIND_GROUPBOX ||
         kind == GV_KIND_WPF;
}

void WritePane(GvPainterContext* context, const wchar_t* text) {
  context->flags |= kPaneWriting;
  SySetPaneText(context, context->frame, pgvEscapePaneText(text).c_str(), 0);
  context->flags &= ~kPaneWriting;
}

void ShowFont(GvPainterContext* context, KXDrawGob* gob) {
  KXDrawAttribute* font = kxDrawGetTextFont(context->canvas, gob);
  KXDrawFontInfo info{};
  if (!font || font == reinterpret_cast<KXDrawAttribute*>(-1) || !kxDrawGetFont(context->canvas, font, &info)) return;
  LOGFONTW shown{};
  shown.lfHeight = info.height;
  shown.lfWeight = info.weight;
  shown.lfItalic = info.italic;
  shown.lfUnderline = info.underline;
  shown.lfStrikeOut = info.strikeOut;
  shown.lfCharSet = info.charSet;
  wcsncpy(shown.lfFaceName, info.face, LF_FACESIZE - 1);
  SyPainterFont(context, context->frame, &shown);
  GvPainterBar& bar = context->bar;
  bar.fontHeight = info.height;
  bar.bold = info.weight > 400;
  bar.italic = info.italic != 0;
  bar.underline = info.underline != 0;
  bar.strike = info.strikeOut != 0;
}

uint32_t BackColor(GvPainterContext* context, KXDrawGob* gob) {
  KXDrawBkInfo bk{};
  KXDrawAttribute* record = kxDrawGetGobBk(context->canvas, gob);
  return record && kxDrawGetBk(context->canvas, record, &bk) ? bk.color : 0xFFFFFF;
}

// Alignment 0 left, 1 right, 2 centre, 3 justify on buttons 1092-1098; a negative one is
// not shown.
void ShowAlignment(GvPainterContext* context, int alignment) {
  if (alignment < 0 || alignment > 3) return;
  static const int kCommands[] = {1092, 1096, 1094, 1098};
  context->bar.alignment = kCommands[alignment];
  pgvUpdateAlignButtons(context, context->bar.alignment);
}

}  // namespace

std::wstring pgvEscapePaneText(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* c = text; c && *c && out.size() < 256; ++c) {
    switch (*c) {
      case L'\t':
        out += L"~t";
        break;
      case L'\n':
        out += L"~n";
        break;
      case L'\v':
        out += L"~v";
        break;
      case L'\f':
        out += L"~f";
        break;
      case L'\r':
        out += L"~r";
        break;
      case L'~':
        out += L"~~";
        break;
      default:
        out += *c;
        break;
    }
  }
  return out;
}

void pgvOnSelectionChanged(GvPainterContext* context, KXDrawGob* gob) {
  if (!context || !context->canvas) return;
  const auto* record = gob ? static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob)) : nullptr;
  SetFocus(context->canvas);
  if (!record) {
    SySetPaneText(context, context->frame, L"", 0);
    return;
  }
  const int kind = record->kind;
  if (!ShowsText(kind)) SySetPaneText(context, context->frame, L"", 0);
  int borderGroup = -1, colourKind = -1;
  pgvBarGroupsOfKind(kind, &borderGroup, &colourKind);
  int accent = kxDrawGetTextAccent(context->canvas, gob);
  if (ShowsText(kind)) {
    if (kind == GV_KIND_GRAPH) {
      WritePane(context, GveGraphGetTitle(kxDrawGraphGetHandle(context->canvas, gob)));
    } else {
      WritePane(context, kxDrawGetText(context->canvas, gob));
      ShowFont(context, gob);
      pgvSetToolbarColors(context, kind == GV_KIND_BUTTON ? 5 : 2,
                          static_cast<uint32_t>(kxDrawGetTextColor(context->canvas, gob)), BackColor(context, gob));
      ShowAlignment(context, kxDrawGetTextAlign(context->canvas, gob));
    }
  } else if (kind == GV_KIND_COLUMN || kind == GV_KIND_COMPUTE) {
    // A column shows its field: the last member of its group.
    KXDrawGob* field = gob;
    if (kind == GV_KIND_COLUMN)
      if (KXDrawGob* last = kxDrawGetGroupLast(context->canvas, gob)) field = last;
    ShowFont(context, field);
    pgvSetToolbarColors(context, 3, static_cast<uint32_t>(kxDrawGetTextColor(context->canvas, field)),
                        BackColor(context, field));
    ShowAlignment(context, record->alignment & 0x3);
    if (kind == GV_KIND_COLUMN) accent = record->borderValue;
  } else if (kind == GV_KIND_RECTANGLE || kind == GV_KIND_OVAL || kind == GV_KIND_ROUNDRECT || kind == GV_KIND_LINE) {
    KXDrawPenInfo pen{};
    if (KXDrawAttribute* p = kxDrawGetGobPen(context->canvas, gob)) kxDrawGetPen(context->canvas, p, &pen);
    if (kind == GV_KIND_LINE) {
      pgvSetToolbarColors(context, 1, BackColor(context, gob), pen.color);
    } else {
      KXDrawBrushInfo brush{};
      if (KXDrawAttribute* b = kxDrawGetGobBrush(context->canvas, gob)) kxDrawGetBrush(context->canvas, b, &brush);
      pgvSetToolbarColors(context, 1, pen.color, brush.style < 6 ? brush.color : BackColor(context, gob));
    }
  }
  if (accent >= 0) pgvShowBorderKind(context, borderGroup, accent);
  // The record's layout flags set the toggles.
  uint32_t flags = context->flags & ~static_cast<uint32_t>(0x10000 | 0x8000 | 0x20000);
  if (record->flags & GV_RECORD_HIDE_SNAKED) flags |= 0x10000;
  if (record->flags & GV_RECORD_SLIDE_LEFT) flags |= 0x8000;
  if (record->flags & GV_RECORD_HEIGHT_AUTOSIZE) flags |= 0x20000;
  context->flags = flags;
  context->bar.slide = (record->flags & GV_RECORD_SLIDE_ALL_ABOVE)        ? 1804
                       : (record->flags & GV_RECORD_SLIDE_DIRECTLY_ABOVE) ? 1806
                                                                          : 1812;
  pgvUpdateToggleButtons(context);
  // The property list hears of the control, but not of the report's own graph or OLE gob.
  const bool styleGob = gob == context->mainControl && (kind == GV_KIND_GRAPH || kind == GV_KIND_OLE);
  if (!styleGob) pgvNotifySelection(context, record, gob);
}
