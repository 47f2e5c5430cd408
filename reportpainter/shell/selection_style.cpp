// The style of the selection: fonts, colours, fills, pens and alignment of the current
// control or of every member of a selection group, and the position status.
#include "shell/selection_style.h"

#include <cstdio>
#include <cwchar>
#include <vector>

#include "canvas/canvas_module.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/editable_session.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "shell/painter.h"
#include "shell/selection_editing.h"

namespace {

// Applies fonts, colours, fills, pens and alignment to the selection, and formats the status line.
// A request first updates the context's bar state, which also serves as the standard for later
// controls, and is then applied to each member of the selection as a new canvas attribute. A
// change marks the report as modified and is told to the property list, mostly with the window's
// painting switched off. The unit conversion at the end rewrites the stored measures and refreshes
// the same status line.
constexpr uint32_t kTransparent = 0x20000000u;
// Both marks lie above the 24 colour bits of a COLORREF, so a single value can carry the colour
// and its meaning. This one asks for the background and is removed before the colour is stored;
// the transparent mark is stored with it.
constexpr uint32_t kBackgroundMark = 0x80000000u;

bool IsGroup(GvControlRecord* record) { return record && record->kind == GV_KIND_SELECTION; }

// A null gob gives an empty list, so loops over the selection do nothing when nothing is selected.
std::vector<KXDrawGob*> Members(GvPainterContext* context, KXDrawGob* gob) {
  std::vector<KXDrawGob*> members;
  if (!IsGroup(pgvRecordOf(context, gob))) {
    if (gob) members.push_back(gob);
    return members;
  }
  for (KXDrawGob* m = kxDrawGetGroupFirst(context->canvas, gob); m; m = kxDrawGetGroupNext(context->canvas, m))
    members.push_back(m);
  return members;
}

// Without a frame the view window is used. Both can be null, so the callers test the result.
HWND PainterWindow(GvPainterContext* context) { return context->frame ? context->frame : context->viewWindow; }

// WM_SETREDRAW is not counted, so a RedrawOn in between ends the quiet period at once. Each path
// that calls this has to reach RedrawOn, or the window stays unpainted.
void RedrawOff(GvPainterContext* context) {
  if (HWND window = PainterWindow(context)) SendMessageW(window, WM_SETREDRAW, FALSE, 0);
}

void RedrawOn(GvPainterContext* context) {
  if (HWND window = PainterWindow(context)) {
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    // Windows does not repaint by itself what changed while drawing was off, so the whole window
    // and its children are invalidated and painted at once.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  }
}

void Tell(GvPainterContext* context, KXDrawGob* gob, const wchar_t* property) {
  pgvNotifyControlChanged(context, pgvRecordOf(context, gob), gob, property);
}

// When this returns false the contents of out mean nothing, and the callers fall back to the
// context's text height or fixed values.
bool DefaultFontInfo(GvPainterContext* context, KXDrawFontInfo* out) {
  return context->defaultFont &&
         kxDrawGetFont(context->canvas, static_cast<KXDrawAttribute*>(context->defaultFont), out);
}

bool OfferedFace(GvPainterContext* context, const wchar_t* face, const wchar_t** offered) {
  if (!face || !face[0]) return false;
  const GvFontList* list = context->fonts;
  // Without a font list any non-empty face is accepted as given.
  if (!list || list->count == 0) {
    *offered = face;
    return true;
  }
  for (int i = 0; i < list->count; ++i)
    if (list->faces[i] && _wcsicmp(list->faces[i], face) == 0) {
      *offered = list->faces[i];
      return true;
    }
  return false;
}

// A text, button, group box or computed field takes the request's parts of the context's
// current font: 1 when its font was set.
bool ApplyFont(GvPainterContext* context, KXDrawGob* gob, int kind, uint32_t apply) {
  HWND canvas = context->canvas;
  // The canvas can answer with null or with -1 instead of a font. Neither may be read as one, so
  // the control is left unchanged.
  KXDrawAttribute* current = kxDrawGetTextFont(canvas, gob);
  KXDrawFontInfo font{};
  if (!current || current == reinterpret_cast<KXDrawAttribute*>(-1) || !kxDrawGetFont(canvas, current, &font))
    return false;
  // Each part named in apply comes from the context and the others from the control's own font. A
  // group of mixed fonts therefore keeps its differences when only the size is changed. An empty
  // face or a height of 0 in the context also leaves the control's own value.
  const wchar_t* face = (apply & GV_FONT_FACE) && context->fontFace[0] ? context->fontFace : font.face;
  const int height = (apply & GV_FONT_SIZE) && context->bar.fontHeight ? context->bar.fontHeight : font.height;
  // Bold gives 700 and not bold 400, but only on request: a control with weight 600 keeps it when
  // just its face changes.
  const int weight = (apply & GV_FONT_BOLD) ? (context->bar.bold ? 700 : 400) : font.weight;
  const int italic = (apply & GV_FONT_ITALIC) ? (context->bar.italic ? 1 : 0) : font.italic;
  const int underline = (apply & GV_FONT_UNDERLINE) ? (context->bar.underline ? 1 : 0) : font.underline;
  const int strike = (apply & GV_FONT_STRIKE) ? (context->bar.strike ? 1 : 0) : font.strikeOut;
  KXDrawAttribute* made =
      kxDrawFont(canvas, height, 0, weight, italic, underline, strike, font.charSet, font.pitch, font.family, face, 1);
  if (!made) return false;
  kxDrawSetTextFont(canvas, gob, made);
  // The three kinds that show a text of their own are measured again for the new font. A computed
  // field keeps its size.
  if (kind == GV_KIND_TEXT) kxDrawTextResize(canvas, gob);
  else if (kind == GV_KIND_BUTTON) kxDrawButtonTextResize(canvas, gob);
  else if (kind == GV_KIND_GROUPBOX) kxDrawGroupBoxTextResize(canvas, gob);
  return true;
}

// The pen of a line or shape keeping its style and width with a new colour: a transparent
// colour draws no line, a line that drew none is solid again.
void Recolour(GvPainterContext* context, KXDrawGob* gob, uint32_t color) {
  HWND canvas = context->canvas;
  // The fallback for a control without a pen: solid, width 1, black.
  KXDrawPenInfo pen{0, 1, 0};
  if (KXDrawAttribute* record = kxDrawGetGobPen(canvas, gob)) kxDrawGetPen(canvas, record, &pen);
  int style = pen.style;
  // PS_NULL is how a transparent line is stored. Going back to a visible colour must therefore
  // also replace the style, or the line would stay invisible.
  if (color & kTransparent) style = PS_NULL;
  else if (style == PS_NULL) style = PS_SOLID;
  if (KXDrawAttribute* made = kxDrawPen(canvas, style, pen.width, color & ~kTransparent))
    kxDrawSetGobPen(canvas, gob, made);
}

KXDrawAttribute* SolidBackground(GvPainterContext* context, uint32_t color) {
  return kxDrawBkgrnd(context->canvas, (color & kTransparent) ? 1 : 0, color);
}

void ApplyAlignment(GvPainterContext* context, KXDrawGob* gob, int value) {
  GvControlRecord* record = pgvRecordOf(context, gob);
  if (!record) return;
  HWND canvas = context->canvas;
  // A text keeps its alignment on the canvas, while columns and computed fields also keep it in
  // the record. Other kinds return before the report is marked as modified or anyone is told.
  switch (record->kind) {
    case GV_KIND_TEXT:
      kxDrawSetTextAlign(canvas, gob, value);
      break;
    case GV_KIND_COLUMN: {
      record->alignment = static_cast<int16_t>(value);
      // The column's field shows the alignment; a check box is laid out again around it.
      if (KXDrawGob* field = kxDrawGetGroupLast(canvas, gob)) kxDrawSetTextAlign(canvas, field, value);
      if (record->editStyle & GV_EDIT_CHECKBOX) {
        RECT r{};
        // The group is fitted to the rectangle it already has, which only lays out its inside
        // again. The call takes the height before the width.
        if (pgvGetGroupRect(context, gob, &r))
          pgvFitGroupToRect(context, gob, r.left, r.top, r.bottom - r.top, r.right - r.left);
      }
      break;
    }
    case GV_KIND_COMPUTE:
      kxDrawSetTextAlign(canvas, gob, value);
      record->alignment = static_cast<int16_t>(value);
      break;
    default:
      return;
  }
  context->modified = 1;
  RedrawOff(context);
  Tell(context, gob, L"Alignment");
  RedrawOn(context);
}

}  // namespace

// ---- Fonts.

KXDrawAttribute* pgvCurrentFont(GvPainterContext* context) {
  if (!context || !context->canvas) return nullptr;
  KXDrawFontInfo standard{};
  const bool known = DefaultFontInfo(context, &standard);
  // The height comes from the bar, else from the default font, else from the context's text
  // height. The face follows the same order and ends with Arial.
  const int height =
      context->bar.fontHeight ? context->bar.fontHeight : (known ? standard.height : context->textHeight);
  const wchar_t* face = context->fontFace[0] ? context->fontFace : known ? standard.face : L"Arial";
  return kxDrawFont(context->canvas, height, 0, context->bar.bold ? 700 : 400, context->bar.italic ? 1 : 0,
                    context->bar.underline ? 1 : 0, 0, known ? standard.charSet : DEFAULT_CHARSET,
                    known ? standard.pitch : 0, known ? standard.family : 0, face, 1);
}

int pgvApplyFontRequest(GvPainterContext* context, const GvFontRequest* request) {
  if (!context || !context->canvas || !request) return 0;
  GvPainterBar& bar = context->bar;
  const uint32_t given = request->given;
  const wchar_t* offered = nullptr;
  // A face that is not offered is ignored without an error, and the rest of the request still
  // applies.
  if ((given & GV_FONT_FACE) && OfferedFace(context, request->face, &offered)) {
    wcsncpy(context->fontFace, offered, 31);
    // wcsncpy writes no terminator when the name fills the 31 characters, so the last place is set
    // by hand.
    context->fontFace[31] = L'\0';
  }
  if (given & GV_FONT_SIZE) {
    KXDrawFontInfo standard{};
    // A size of 0 asks for the standard height. It is resolved here, so the bar holds a real
    // height from now on.
    bar.fontHeight = request->size                         ? request->size
                     : DefaultFontInfo(context, &standard) ? standard.height
                                                           : context->textHeight;
  }
  // A given style bit flips the bar's state and does not set it: asking for bold while bold is on
  // turns it off. The new state is then applied to every control, whatever each one had before.
  if (given & GV_FONT_BOLD) bar.bold = !bar.bold;
  if (given & GV_FONT_ITALIC) bar.italic = !bar.italic;
  if (given & GV_FONT_UNDERLINE) bar.underline = !bar.underline;
  if (given & GV_FONT_STRIKE) bar.strike = !bar.strike;

  KXDrawGob* current = static_cast<KXDrawGob*>(context->currentControl);
  // With nothing selected the request has still changed the context's font, which pgvCurrentFont
  // then returns.
  if (!current) return 0;
  // The group's column controls take the context's values through the column functions.
  GvFontRequest columnRequest{context->fontFace, bar.fontHeight, request->given & ~GV_FONT_SIZE, request->apply};
  // Pairs each font bit with the property name the list knows it by, so one request tells as many
  // properties as it has bits in apply.
  static const struct {
    uint32_t bit;
    const wchar_t* property;
  } kParts[] = {{GV_FONT_FACE, L"Font.Face"},           {GV_FONT_SIZE, L"Font.Height"},
                {GV_FONT_BOLD, L"Font.Weight"},         {GV_FONT_ITALIC, L"Font.Italic"},
                {GV_FONT_UNDERLINE, L"Font.Underline"}, {GV_FONT_STRIKE, L"Font.Strikethrough"}};
  for (KXDrawGob* gob : Members(context, current)) {
    GvControlRecord* record = pgvRecordOf(context, gob);
    if (!record) continue;
    bool changed = false;
    switch (record->kind) {
      case GV_KIND_TEXT:
      case GV_KIND_BUTTON:
      case GV_KIND_GROUPBOX:
      case GV_KIND_COMPUTE:
        changed = ApplyFont(context, gob, record->kind, request->apply);
        break;
      case GV_KIND_COLUMN:
        changed = pgvApplyFontToGroup(context, gob, &columnRequest) != 0;
        break;
      default:
        break;
    }
    // A control whose font was not set neither marks the report as modified nor causes a
    // notification.
    if (!changed) continue;
    context->modified = 1;
    RedrawOff(context);
    for (const auto& part : kParts)
      if (request->apply & part.bit) Tell(context, gob, part.property);
    RedrawOn(context);
  }
  pgvUpdatePositionStatus(context);
  return 0;
}

// ---- Colours, fills and pens.

int pgvColourSlotOfKind(int kind) {
  // 4 is the slot for kinds to which pgvBarGroupsOfKind assigns none, and also the one used when
  // no control is selected.
  int group = -1, slot = 4;
  pgvBarGroupsOfKind(kind, &group, &slot);
  return slot;
}

KXDrawAttribute* pgvStandardBrush(GvPainterContext* context) {
  if (!context || !context->canvas) return nullptr;
  const int fill = context->menuState.second;
  int style = 6;
  uint32_t color = context->bar.colours[1][0];
  // The menu commands 3056 to 3061 are the hatches 0 to 5, drawn in the second colour: 3058 gives
  // style 2 with colours[1][1]. Any other command means a solid fill, style 6, in the first
  // colour.
  if (fill >= 3056 && fill <= 3061) {
    style = fill - 3056;
    color = context->bar.colours[1][1];
  }
  // A solid fill in a transparent colour becomes style 7 and keeps its mark. A hatch has no
  // transparent form, so its mark is dropped and the hatch drawn in the plain colour.
  if ((color & kTransparent) && style == 6) style = 7;
  else color &= ~kTransparent;
  return kxDrawBrush(context->canvas, style, color);
}

KXDrawAttribute* pgvStandardPen(GvPainterContext* context, int first) {
  if (!context || !context->canvas) return nullptr;
  const int line = context->lineStyle;
  int style = PS_SOLID, width = 1;
  if (line == 0) style = PS_NULL;
  else if (line >= 2 && line <= 5) style = line - 1;
  else if (line >= 6 && line <= 14) width = line - 4;
  const uint32_t color = context->bar.colours[1][first ? 1 : 0];
  // A transparent colour wins over the chosen line style, so the shape has no outline.
  if (color & kTransparent) style = PS_NULL;
  // The width is chosen in pixels, but a pen is measured in layout units, so it is converted for
  // the canvas's present units.
  return kxDrawPen(context->canvas, style, kxDrawGetPXtoLX(context->canvas, width), color & ~kTransparent);
}

void pgvApplyStandardFill(int kind, GvPainterContext* context, KXDrawGob* gob) {
  if (!context || !context->canvas || !gob) return;
  // Other kinds are left alone, so a caller can pass the members of a mixed group without sorting
  // them first.
  if (kind != GV_KIND_RECTANGLE && kind != GV_KIND_OVAL && kind != GV_KIND_ROUNDRECT) return;
  HWND canvas = context->canvas;
  if (KXDrawAttribute* brush = pgvStandardBrush(context)) kxDrawSetGobBrush(canvas, gob, brush);
  if (KXDrawAttribute* pen = pgvStandardPen(context, 1)) kxDrawSetGobPen(canvas, gob, pen);
  if (KXDrawAttribute* bk = SolidBackground(context, context->bar.colours[1][0])) kxDrawSetGobBk(canvas, gob, bk);
}

void pgvSetControlColor(GvPainterContext* context, KXDrawGob* gob, uint32_t color, int kind, int background) {
  if (!context || !context->canvas) return;
  HWND canvas = context->canvas;
  color &= ~kBackgroundMark;
  const int slot = gob ? pgvColourSlotOfKind(kind) : 4;
  // The colour is stored before it is applied, because the brush, pen and background built below
  // read the bar's colours and not the argument. It stays there even when no control takes it.
  context->bar.colours[slot][background ? 1 : 0] = color;
  const bool transparent = (color & kTransparent) != 0;
  // Painting is off from here to the end, so the cases below leave with break and not return;
  // RedrawOn would otherwise be skipped.
  RedrawOff(context);
  if (!background) {
    switch (gob ? kind : 0) {
      case GV_KIND_TEXT:
      case GV_KIND_COMPUTE:
      case GV_KIND_BUTTON:
      case GV_KIND_GROUPBOX:
        // Text cannot be drawn transparently, so such a colour stays in the bar and the control
        // keeps its own.
        if (!transparent) {
          kxDrawSetTextColor(canvas, gob, color);
          context->modified = 1;
          Tell(context, gob, L"Color");
        }
        break;
      case GV_KIND_COLUMN:
        if (!transparent) {
          pgvSetColumnGroupColor(context, gob, color, 0);
          context->modified = 1;
          Tell(context, gob, L"Color");
        }
        break;
      case GV_KIND_RECTANGLE:
      case GV_KIND_OVAL:
      case GV_KIND_ROUNDRECT:
        // The text colour is the shape's fill: its solid brush, or the colour behind its hatch.
        if (context->menuState.second == 3055) {
          if (KXDrawAttribute* brush = pgvStandardBrush(context)) kxDrawSetGobBrush(canvas, gob, brush);
        } else if (KXDrawAttribute* bk = kxDrawBkgrnd(canvas, 0, color & ~kTransparent)) {
          kxDrawSetGobBk(canvas, gob, bk);
        }
        if (KXDrawAttribute* pen = pgvStandardPen(context, 1)) kxDrawSetGobPen(canvas, gob, pen);
        context->modified = 1;
        Tell(context, gob, L"Color");
        break;
      case GV_KIND_LINE:
        Recolour(context, gob, color);
        context->modified = 1;
        Tell(context, gob, L"Color");
        break;
      default:
        break;
    }
  } else {
    switch (gob ? kind : 0) {
      case GV_KIND_TEXT:
      case GV_KIND_LINE:
      case GV_KIND_COMPUTE:
      case GV_KIND_BUTTON:
      case GV_KIND_GROUPBOX: {
        // The standard background supplies the mode, and the colour is then written into the
        // description read back from the control, so it ends up with exactly the one asked for.
        KXDrawAttribute* bk = pgvStandardBackground(context, 1, static_cast<uint32_t>(slot));
        if (bk) kxDrawSetGobBk(canvas, gob, bk);
        KXDrawBackground description{};
        if (kxDrawGetGobBackground(canvas, gob, &description)) {
          description.color = color;
          kxDrawSetGobBackground(canvas, gob, &description);
        }
        context->modified = 1;
        Tell(context, gob, L"background.color");
        break;
      }
      case GV_KIND_COLUMN:
        pgvSetColumnGroupColor(context, gob, color, 1);
        context->modified = 1;
        Tell(context, gob, L"background.color");
        break;
      case GV_KIND_RECTANGLE:
      case GV_KIND_OVAL:
      case GV_KIND_ROUNDRECT:
        // The background colour is the shape's outline.
        if (KXDrawAttribute* brush = pgvStandardBrush(context)) kxDrawSetGobBrush(canvas, gob, brush);
        Recolour(context, gob, color);
        if (KXDrawAttribute* bk = SolidBackground(context, context->bar.colours[1][0])) kxDrawSetGobBk(canvas, gob, bk);
        context->modified = 1;
        Tell(context, gob, L"background.color");
        break;
      case GV_KIND_GRAPH:
        // The graph keeps its own colours in its definition.
        break;
      default:
        // Without a control the background colour belongs to the canvas itself, so there is no gob
        // to tell the property list about.
        kxDrawSetBkColor(canvas, color);
        context->modified = 1;
        break;
    }
  }
  RedrawOn(context);
}

int pgvColorSelection(GvPainterContext* context, uint32_t color) {
  if (!context || !context->canvas) return 1;
  const int background = (color & kBackgroundMark) ? 1 : 0;
  KXDrawGob* current = static_cast<KXDrawGob*>(context->currentControl);
  GvControlRecord* record = pgvRecordOf(context, current);
  if (IsGroup(record)) {
    for (KXDrawGob* m : Members(context, current)) {
      // Each member is coloured by its own kind, so one call can change several colour slots of
      // the bar. A member without a record counts as kind 0.
      GvControlRecord* member = pgvRecordOf(context, m);
      pgvSetControlColor(context, m, color, member ? member->kind : 0, background);
    }
  } else {
    // A gob without a record is handled like an empty selection, which puts the colour into slot
    // 4.
    pgvSetControlColor(context, record ? current : nullptr, color, record ? record->kind : 0, background);
  }
  return 1;
}

int pgvFillSelection(GvPainterContext* context, KXDrawGob* gob) {
  if (!context || !context->canvas || !gob) return 0;
  GvControlRecord* record = pgvRecordOf(context, gob);
  for (KXDrawGob* m : Members(context, gob)) {
    GvControlRecord* member = pgvRecordOf(context, m);
    if (member) pgvApplyStandardFill(member->kind, context, m);
  }
  if (!record) return 1;
  // These two calls work on the context's current control and not on gob, so gob has to be the
  // current selection for the colours to reach it. The mark sends the first colour to the outline
  // and the second call sets the fill.
  pgvColorSelection(context, context->bar.colours[1][1] | kBackgroundMark);
  pgvColorSelection(context, context->bar.colours[1][0]);
  return 1;
}

// ---- Alignment.

int pgvAlignmentOfCommand(int command) {
  // The values do not follow the command numbers: 1096 is 1 and 1094 is 2, so they cannot be
  // computed from them. -1 tells the caller that no alignment is chosen.
  switch (command) {
    case 1092:
      return 0;
    case 1096:
      return 1;
    case 1094:
      return 2;
    case 1098:
      return 3;
    default:
      return -1;
  }
}

int pgvApplyAlignmentToSelection(GvPainterContext* context) {
  if (!context || !context->canvas) return 1;
  const int value = pgvAlignmentOfCommand(context->bar.alignment);
  if (value >= 0)
    for (KXDrawGob* gob : Members(context, static_cast<KXDrawGob*>(context->currentControl)))
      ApplyAlignment(context, gob, value);
  // The buttons are brought up to date even when the command gave no alignment or nothing is
  // selected.
  pgvUpdateAlignButtons(context, context->bar.alignment);
  return 1;
}

// ---- Position status.

std::wstring pgvFormatUnits(int units, int32_t value, const wchar_t* decimal) {
  wchar_t text[32];
  if (units == 2 || units == 3) {
    // The sign is written once, before the whole part.
    const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    // Units 2 and 3 count thousandths: 12345 shows as "12.345". The sign is taken from the value,
    // because -50 has a whole part of 0 and would otherwise lose it; it shows as "-0.050".
    swprintf(text, 32, L"%s%lld%s%03lld", value < 0 ? L"-" : L"", static_cast<long long>(magnitude / 1000),
             decimal ? decimal : L".", static_cast<long long>(magnitude % 1000));
  } else {
    swprintf(text, 32, L"%ld", static_cast<long>(value));
  }
  std::wstring shown = text;
  // The text is cut after ten characters, not rounded: "-1234567.890" becomes "-1234567.8".
  if (shown.size() > 10) shown.resize(10);
  return shown;
}

void pgvPositionStatusTexts(GvPainterContext* context, KXDrawGob* gob, const wchar_t* decimal, std::wstring* kind,
                            std::wstring* position) {
  std::wstring description, place;
  // A null context gives no record, which ends in "Nothing Selected" with an empty position.
  GvControlRecord* record = context ? pgvRecordOf(context, gob) : nullptr;
  static const struct {
    int kind;
    const wchar_t* format;
  } kTexts[] = {
      {GV_KIND_TEXT, L"Text: "},     {GV_KIND_COLUMN, L"Column: "},        {GV_KIND_RECTANGLE, L"Rectangle: "},
      {GV_KIND_LINE, L"Line: "},     {GV_KIND_PICTURE, L"Bitmap: "},       {GV_KIND_COMPUTE, L"Compute: "},
      {GV_KIND_OVAL, L"Oval: "},     {GV_KIND_ROUNDRECT, L"Round Rect: "}, {GV_KIND_TABLEBLOB, L"Blob: "},
      {GV_KIND_GRAPH, L"Graph: "},   {GV_KIND_REPORT, L"Report: "},        {GV_KIND_OLE, L"OLE: "},
      {GV_KIND_BUTTON, L"Button: "}, {GV_KIND_GROUPBOX, L"GroupBox: "},    {GV_KIND_INKPICTURE, L"InkPic: "}};
  const wchar_t* prefix = nullptr;
  for (const auto& entry : kTexts)
    if (record && entry.kind == record->kind) prefix = entry.format;
  if (record && record->kind == GV_KIND_SELECTION) {
    description = L"Group Selected";
  } else if (!prefix) {
    description = L"Nothing Selected";
  } else {
    std::wstring name = record->name && record->name[0] ? record->name : L"";
    // An unnamed column shows the name from its column entry, or else its number counted from 1,
    // so index 0 reads "#1".
    if (record->kind == GV_KIND_COLUMN && name.empty()) {
      const GvColumnEntry* column = pgvColumnEntryOf(context, record);
      if (column && column->name && column->name[0]) name = column->name;
      else name = L"#" + std::to_wstring(record->columnIndex + 1);
    }
    description = prefix + (name.empty() ? std::wstring(L"<no name>") : name);
    RECT r{};
    if (pgvControlRect(context, gob, &r)) {
      KXDrawBand* band = kxDrawGetSection(context->canvas, gob);
      // Heights are shown from the start of the band, while the canvas gives them from the top of
      // the report. Band values up to 2 are no real bands, so those positions stay as they are.
      const int32_t start =
          band && reinterpret_cast<uintptr_t>(band) > 2 ? kxDrawGetSectionStart(context->canvas, band) : 0;
      // Where the decimal sign is not a point it may be a comma, so a semicolon keeps the two
      // coordinates apart.
      const wchar_t* separator = decimal && wcscmp(decimal, L".") == 0 ? L"," : L";";
      auto number = [&](int32_t value) { return pgvFormatUnits(context->units, value, decimal); };
      // A line shows both end points, other controls their origin and size. With a band start of
      // 200 and units 0, {10, 230, 110, 260} reads "10,30 - 110,60" for a line and "10,30 100x30"
      // for a rectangle.
      if (record->kind == GV_KIND_LINE)
        place = number(r.left) + separator + number(r.top - start) + L" - " + number(r.right) + separator +
                number(r.bottom - start);
      else
        place = number(r.left) + separator + number(r.top - start) + L" " + number(r.right - r.left) + L"x" +
                number(r.bottom - r.top);
    }
  }
  // 179 characters and a terminator are what the context's status buffer takes.
  if (description.size() > 179) description.resize(179);
  if (kind) *kind = description;
  if (position) *position = place;
}

void pgvUpdatePositionStatus(GvPainterContext* context) {
  if (!context || !context->canvas) return;
  auto* current = static_cast<KXDrawGob*>(context->currentControl);
  // Only a single control's place is written with the separator: a group or no selection
  // leaves the profile unread.
  const GvControlRecord* record = pgvRecordOf(context, current);
  wchar_t decimal[8] = L".";
  if (record && record->kind != GV_KIND_SELECTION) GetProfileStringW(L"intl", L"sDecimal", L".", decimal, 8);
  std::wstring kind, position;
  pgvPositionStatusTexts(context, current, decimal, &kind, &position);
  wcsncpy(context->statusKind, kind.c_str(), 179);
  context->statusKind[179] = L'\0';
  wcsncpy(context->statusPosition, position.c_str(), 63);
  context->statusPosition[63] = L'\0';
  // The toolbar gets pointers to the context's buffers. The texts are copied there first because
  // the local strings end with this function.
  SyPainterToolbarItem(context->ide, context->frame, 2, reinterpret_cast<intptr_t>(context->statusKind));
  SyPainterToolbarItem(context->ide, context->frame, 3, reinterpret_cast<intptr_t>(context->statusPosition));
  SyStatusText(context->ide, kxgvd::Module(), 3600, 0);
}

// ---- Units.

namespace {
// The report type's units property converts the layout through this.
const int kUnitsRegistered = (pgvSetUnitsChanger(&pgvChangeUnits), 1);
}  // namespace

void pgvChangeUnits(GvPainterContext* context, int units) {
  (void)kUnitsRegistered;
  if (!context || !context->canvas) return;
  // Choosing the units already in use returns before the report is marked as modified.
  if (static_cast<int16_t>(units) == context->units) return;
  HWND canvas = context->canvas;
  context->units = static_cast<int16_t>(units);
  context->modified = 1;
  GvReportSettings& report = context->report;
  struct Wide {
    int32_t* value;
    bool x;
  };
  struct Narrow {
    int16_t* value;
    bool x;
  };
  // Each entry pairs a field's address with its axis, because horizontal and vertical measures may
  // have different pixel scales. The 16-bit label measures need a list of their own, since they
  // cannot be written through a 32-bit pointer.
  std::vector<Wide> wide = {{&report.marginLeft, true},
                            {&report.marginRight, true},
                            {&report.marginTop, false},
                            {&report.marginBottom, false},
                            {&report.printColumnsWidth, true}};
  if (context->tree) wide.push_back({&context->tree->indent, true});
  std::vector<Narrow> narrow;
  if (context->style == 2)
    narrow = {{&report.labelWidth, true},
              {&report.labelHeight, false},
              {&report.labelRowsSpacing, false},
              {&report.labelColumnsSpacing, true}};
  // The bands' heights as the source gave them and as they were loaded, which the written
  // source compares with the canvas's.
  for (KXDrawBand* band = kxDrawGetSectionFirst(canvas); band; band = kxDrawGetSectionNext(canvas, band))
    if (auto* record = static_cast<GvBandRecord*>(kxDrawSectionGetUserdata(canvas, band))) {
      wide.push_back({&record->sourceHeight, false});
      wide.push_back({&record->loadedHeight, false});
    }
  // Through whole pixels in the old units, then back in the new ones.
  std::vector<int32_t> pixels;
  // All measures are turned into pixels before kxDrawSetUnits, because the canvas converts by its
  // present units. The pixels are stored in the order wide, then narrow, and the loops below must
  // read them in that order.
  for (const Wide& m : wide)
    pixels.push_back(m.x ? kxDrawGetLXtoPX(canvas, *m.value) : kxDrawGetLYtoPY(canvas, *m.value));
  for (const Narrow& m : narrow)
    pixels.push_back(m.x ? kxDrawGetLXtoPX(canvas, *m.value) : kxDrawGetLYtoPY(canvas, *m.value));
  kxDrawSetUnits(canvas, units);
  // One index runs through both loops, so the narrow values continue where the wide ones end.
  size_t i = 0;
  for (const Wide& m : wide) {
    *m.value = m.x ? kxDrawGetPXtoLX(canvas, pixels[i]) : kxDrawGetPYtoLY(canvas, pixels[i]);
    ++i;
  }
  for (const Narrow& m : narrow) {
    *m.value = static_cast<int16_t>(m.x ? kxDrawGetPXtoLX(canvas, pixels[i]) : kxDrawGetPYtoLY(canvas, pixels[i]));
    ++i;
  }
  if (context->viewWindow && IsWindowVisible(context->viewWindow)) {
    InvalidateRect(context->viewWindow, nullptr, TRUE);
    UpdateWindow(context->viewWindow);
  }
  // The status shows the control's place in the report's units, so it has to be written again in
  // the new ones.
  if (context->currentControl) pgvUpdatePositionStatus(context);
}
