// Saved controls: a deep copy of each control's painter record and of its gob's attributes,
// and the controls made again from it on any painter's canvas of the process.
#include "shell/saved_controls.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "kxruntime/rt_ole.h"
#include "layout/column_controls.h"
#include "layout/column_insert.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/ole_objects.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "shell/selection_editing.h"

namespace {

using Text = std::optional<std::wstring>;

// The texts at the head of a painter record, up to its visible value.
constexpr size_t kHeadTexts = offsetof(GvControlRecord, visible) / sizeof(wchar_t*);

struct SavedControl {
  KXDrawBand* band = nullptr;  // a layer (1 or 2) is kept; any band is found again by the top
  int layer = 0;
  RECT pixels{};
  GvControlRecord record{};  // every pointer cleared: the texts are below
  Text head[kHeadTexts];
  Text kindTexts[8];
  Text source;
  std::optional<GvGraphPart> graph;
  // The gob's attributes.
  bool hasFont = false, hasBk = false, hasPen = false, hasBrush = false;
  KXDrawFontInfo font{};
  KXDrawBkInfo bk{};
  KXDrawPenInfo pen{};
  KXDrawBrushInfo brush{};
  KXDrawBackground background{};
  Text backgroundPicture;
  uint32_t tooltip[GV_TOOLTIP_TEXTS]{};
  int32_t transparency = 0;
  Text text;
  uint32_t textColor = 0;
  int32_t alignment = 0, border = 0;
  RECT corners{};
  int32_t invert = 0;
  uint32_t transparentColor = 0x20000000;
  int32_t action = 0, hAlign = 0, vAlign = 0;
  Text picture;
  int32_t tabOrder = 0;
  // The state of an OLE control's object (its compound file), empty without one.
  std::vector<uint8_t> oleState;
};

Text Copy(const wchar_t* text) { return text ? Text(text) : std::nullopt; }

wchar_t* PoolCopy(GvPainterContext* context, const Text& text) {
  return text ? KcPoolStrDup(context->pool, text->c_str(), context->subPool) : nullptr;
}

bool IsGridStyle(const GvPainterContext* context) {
  return context->style == 1 || context->style == 4 || context->style == 9;
}

// The gob whose attributes a control shows: a column control's last member.
KXDrawGob* Shown(HWND canvas, KXDrawGob* gob, int kind) {
  if (kind != GV_KIND_COLUMN) return gob;
  KXDrawGob* last = kxDrawGetGroupLast(canvas, gob);
  return last ? last : gob;
}

KXDrawAttribute* Valid(KXDrawAttribute* attribute) {
  return attribute == reinterpret_cast<KXDrawAttribute*>(-1) ? nullptr : attribute;
}

void ReadAttributes(HWND canvas, KXDrawGob* gob, SavedControl* saved) {
  // Sizes are kept in pixels, as the rectangle is, so that a control keeps its look in a
  // report measured in other units.
  if (KXDrawAttribute* font = Valid(kxDrawGetTextFont(canvas, gob)))
    saved->hasFont = kxDrawGetFont(canvas, font, &saved->font) != 0;
  if (saved->hasFont && saved->font.height >= 0)
    saved->font.height = static_cast<int16_t>(kxDrawGetLYtoPY(canvas, saved->font.height));
  if (KXDrawAttribute* bk = kxDrawGetGobBk(canvas, gob)) saved->hasBk = kxDrawGetBk(canvas, bk, &saved->bk) != 0;
  if (KXDrawAttribute* pen = kxDrawGetGobPen(canvas, gob)) saved->hasPen = kxDrawGetPen(canvas, pen, &saved->pen) != 0;
  if (saved->hasPen) saved->pen.width = static_cast<int16_t>(kxDrawGetLXtoPX(canvas, saved->pen.width));
  if (KXDrawAttribute* brush = kxDrawGetGobBrush(canvas, gob))
    saved->hasBrush = kxDrawGetBrush(canvas, brush, &saved->brush) != 0;
  if (kxDrawGetGobBackground(canvas, gob, &saved->background)) {
    saved->backgroundPicture = Copy(saved->background.pictureFile);
    saved->background.pictureFile = nullptr;
  } else {
    memset(&saved->background, 0, sizeof(saved->background));
  }
  kxDrawGetGobTooltip(canvas, gob, saved->tooltip);
  saved->transparency = kxDrawGetGobTransparency(canvas, gob);
  saved->text = Copy(kxDrawGetText(canvas, gob));
  saved->textColor = static_cast<uint32_t>(kxDrawGetTextColor(canvas, gob));
  saved->alignment = kxDrawGetTextAlign(canvas, gob);
  saved->border = kxDrawGetTextAccent(canvas, gob);
  kxDrawGetGobRoundRect(canvas, gob, &saved->corners);
  saved->invert = kxDrawGetBitmapInvert(canvas, gob);
  saved->transparentColor = kxDrawGetBitmapTransparentColor(canvas, gob);
  saved->action = kxDrawGetButtonAction(canvas, gob);
  saved->hAlign = kxDrawGetButtonHTextAlign(canvas, gob);
  saved->vAlign = kxDrawGetButtonVTextAlign(canvas, gob);
  saved->picture = Copy(kxDrawGetButtonPictureFile(canvas, gob));
}

// A painter record made from the saved one: its own copy of every text.
GvControlRecord* NewRecord(GvPainterContext* context, const SavedControl& saved, int mode) {
  auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context->pool, sizeof(GvControlRecord), context->subPool));
  if (!record) return nullptr;
  memcpy(record, &saved.record, sizeof(GvControlRecord));
  auto** head = reinterpret_cast<wchar_t**>(record);
  for (size_t i = 0; i < kHeadTexts; ++i) head[i] = PoolCopy(context, saved.head[i]);
  for (int i = 0; i < 8; ++i) record->kindTexts[i] = PoolCopy(context, saved.kindTexts[i]);
  record->source = PoolCopy(context, saved.source);
  if (saved.graph) {
    record->graph = static_cast<GvGraphPart*>(KcPoolAlloc(context->pool, sizeof(GvGraphPart), context->subPool));
    if (record->graph) *record->graph = *saved.graph;
  }
  // The tooltip block points at the record's own tip and title.
  for (int i = 0; i < GV_TOOLTIP_TEXTS; ++i) record->tooltipBlock[i] = saved.tooltip[i];
  const uint32_t tip = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(saved.record.tooltipTip));
  const uint32_t title = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(saved.record.tooltipTitle));
  for (uint32_t& word : record->tooltipBlock) {
    if (tip && word == tip) word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record->tooltipTip));
    else if (title && word == title) word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record->tooltipTitle));
  }
  // The name is registered again: a copy whose name is taken is named afresh.
  wchar_t* name = record->name;
  record->name = nullptr;
  if (name && name[0]) pgvRegisterControlName(context, record, name);
  if (name) KcPoolFree(context->pool, name);
  if (mode != GV_RESTORE_SAME) {
    // A copy takes its place from the canvas (another report may count other units).
    record->item = 0;
    record->unnamed = 0;
    record->unitsKept = 0;
  }
  return record;
}

// The default-name code of a kind, 0 for none.
int NameCode(int kind) {
  switch (kind) {
    case GV_KIND_COMPUTE:
      return 1;
    case GV_KIND_GROUPBOX:
      return 6;
    case GV_KIND_BUTTON:
      return 7;
    case GV_KIND_TEXT:
      return 8;
    case GV_KIND_PICTURE:
      return 9;
    case GV_KIND_LINE:
      return 10;
    case GV_KIND_OVAL:
      return 11;
    case GV_KIND_RECTANGLE:
      return 12;
    case GV_KIND_ROUNDRECT:
      return 13;
    default:
      return 0;
  }
}

struct Made {
  KXDrawGob* gob = nullptr;
  bool skipped = false;
};

Made MakeGob(GvPainterContext* context, const SavedControl& saved, int mode) {
  HWND canvas = context->canvas;
  Made made;
  const int kind = saved.record.kind;
  RECT box{kxDrawGetPXtoLX(canvas, saved.pixels.left), kxDrawGetPYtoLY(canvas, saved.pixels.top),
           kxDrawGetPXtoLX(canvas, saved.pixels.right), kxDrawGetPYtoLY(canvas, saved.pixels.bottom)};
  KXDrawBand* band = saved.layer ? saved.band : pgvBandAtY(context, box.top);
  if (!band) return made;
  const GvDataDefinition* data = context->layout ? context->layout->data : nullptr;
  if (kind == GV_KIND_COLUMN &&
      (!data || saved.record.columnIndex < 0 || saved.record.columnIndex >= data->columnCount)) {
    made.skipped = true;
    return made;
  }
  if (kind == GV_KIND_COMPUTE && saved.source &&
      pgvIsExpressionValid(context, saved.source->c_str()) == static_cast<uint16_t>(-1)) {
    made.skipped = true;
    return made;
  }
  GvControlRecord* record = NewRecord(context, saved, mode);
  if (!record) return made;
  if (!record->name && kind != GV_KIND_COLUMN && NameCode(kind)) pgvDefaultControlName(context, record, NameCode(kind));
  KXDrawAttribute* font =
      saved.hasFont
          ? kxDrawFont(canvas, saved.font.height >= 0 ? kxDrawGetPYtoLY(canvas, saved.font.height) : saved.font.height,
                       0, saved.font.weight, saved.font.italic, saved.font.underline, saved.font.strikeOut,
                       saved.font.charSet, saved.font.pitch, saved.font.family, saved.font.face, 1)
          : static_cast<KXDrawAttribute*>(context->defaultFont);
  KXDrawAttribute* bk = kxDrawBkgrnd(canvas, saved.hasBk ? saved.bk.mode : 1, saved.hasBk ? saved.bk.color : 0xFFFFFF);
  KXDrawAttribute* pen =
      kxDrawPen(canvas, saved.hasPen ? saved.pen.style : 0, saved.hasPen ? kxDrawGetPXtoLX(canvas, saved.pen.width) : 1,
                saved.hasPen ? saved.pen.color : 0);
  KXDrawAttribute* brush =
      kxDrawBrush(canvas, saved.hasBrush ? saved.brush.style : 0, saved.hasBrush ? saved.brush.color : 0xFFFFFF);
  KXDrawBackground background = saved.background;
  background.pictureFile = saved.backgroundPicture ? saved.backgroundPicture->c_str() : nullptr;
  const int32_t transparency = saved.transparency;
  const wchar_t* text = saved.text ? saved.text->c_str() : L"";
  HWND c = canvas;
  KXDrawGob* gob = nullptr;
  switch (kind) {
    case GV_KIND_TEXT:
      gob =
          kxDrawText(c, band, record, &background, record->tooltipBlock, &transparency, font, bk, text, saved.textColor,
                     (saved.border << 16) | (saved.alignment & 0xFFFF), box.left, box.top, box.right, box.bottom, 0, 0);
      break;
    case GV_KIND_COMPUTE:
      record->layoutColumn = nullptr;
      if (IsGridStyle(context) && context->layout && band == context->layout->detail)
        record->layoutColumn = kxDrawColumn(c, box.left, box.right, box.right - box.left);
      gob = kxDrawText(c, band, record, &background, record->tooltipBlock, &transparency, font, bk,
                       saved.source ? saved.source->c_str() : L"", saved.textColor, saved.border << 16, box.left,
                       box.top, box.right, box.bottom, IsGridStyle(context) ? 1 : 0, 1);
      break;
    case GV_KIND_COLUMN: {
      record->layoutColumn = nullptr;
      GvColumnRequest request{};
      request.context = context;
      request.band = band;
      request.record = record;
      request.background = &background;
      request.tooltip = record->tooltipBlock;
      request.transparency = &transparency;
      request.font = font;
      request.bk = bk;
      request.textColor = saved.textColor;
      request.x = box.left;
      request.y = box.top;
      request.width = box.right - box.left;
      request.height = box.bottom - box.top;
      request.positioning = 1;
      gob = pgvCreateColumnControl(&request);
      break;
    }
    case GV_KIND_RECTANGLE:
      gob = kxDrawRect(c, band, record, &background, record->tooltipBlock, pen, bk, brush, box.left, box.top, box.right,
                       box.bottom);
      break;
    case GV_KIND_OVAL:
      gob = kxDrawEllipse(c, band, record, &background, record->tooltipBlock, pen, bk, brush, box.left, box.top,
                          box.right, box.bottom);
      break;
    case GV_KIND_ROUNDRECT:
      gob = kxDrawRoundRect(c, band, record, &background, record->tooltipBlock, pen, bk, brush, box.left, box.top,
                            box.right, box.bottom, saved.corners.right, saved.corners.bottom);
      break;
    case GV_KIND_LINE:
      gob = kxDrawLine(c, band, record, &background, record->tooltipBlock, pen, bk, box.left, box.top, box.right,
                       box.bottom);
      break;
    case GV_KIND_PICTURE:
      gob = kxDrawBitmap(c, band, record, record->tooltipBlock, &transparency, saved.transparentColor, text, box.left,
                         box.top, box.right, box.bottom, saved.invert, saved.border, (record->flagByte & 0x80) ? 1 : 0);
      break;
    case GV_KIND_BUTTON:
      gob = kxDrawButton(
          c, band, record, &background, record->tooltipBlock, &transparency, font, bk, text, saved.textColor,
          (saved.border << 16) | (saved.alignment & 0xFFFF), box.left, box.top, box.right, box.bottom, 0, saved.action,
          saved.hAlign, saved.vAlign, saved.picture ? saved.picture->c_str() : L"", (record->flagByte & 0x80) ? 1 : 0,
          (record->flagByte & 0x40) ? 1 : 0, (record->flagByte & 0x20) ? 1 : 0, (record->flagByte & 0x10) ? 1 : 0);
      break;
    case GV_KIND_GROUPBOX:
      gob = kxDrawGroupBox(c, band, record, &background, record->tooltipBlock, &transparency, font, bk, text,
                           saved.textColor, saved.border << 16, box.left, box.top, box.right, box.bottom,
                           (record->flagByte & 0x80) ? 1 : 0);
      break;
    case GV_KIND_OLE:
      gob = kxDrawOle(c, band, record, record->tooltipBlock, box.left, box.top, box.right, box.bottom, saved.border);
      break;
    default:
      break;
  }
  if (!gob) {
    if (record->name) pgvUnregisterControlName(context, record->name);
    pgvFreeControlRecord(context, record);
    return made;
  }
  if (saved.tabOrder > 0) kxDrawSetTabOrder(c, gob, saved.tabOrder);
  // An OLE control gets its site (not as a new object) and the object it held.
  if (kind == GV_KIND_OLE && !saved.oleState.empty() && pgvCreateOleObject(context, gob, 0))
    RtOleControlLoadState(pgvOleControl(context, gob), saved.oleState.data(),
                          static_cast<int32_t>(saved.oleState.size()), 1);
  made.gob = gob;
  return made;
}

}  // namespace

struct GvSavedControls {
  std::vector<std::unique_ptr<SavedControl>> controls;
};

GvSavedControls* pgvCreateSavedControls(void) { return new (std::nothrow) GvSavedControls; }

void pgvFreeSavedControls(GvSavedControls* list) { delete list; }

int pgvSavedControlCount(const GvSavedControls* list) { return list ? static_cast<int>(list->controls.size()) : 0; }

int pgvSaveControl(GvPainterContext* context, KXDrawGob* gob, GvSavedControls* list) {
  if (!context || !context->canvas || !gob || !list) return 0;
  HWND canvas = context->canvas;
  const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
  if (!record) return 0;
  auto saved = std::unique_ptr<SavedControl>(new (std::nothrow) SavedControl);
  if (!saved) return 0;
  RECT logical{};
  if (record->kind == GV_KIND_COLUMN) pgvGetGroupRect(context, gob, &logical);
  else kxDrawGetGobRect(canvas, gob, &logical);
  KXDrawBand* band = kxDrawGetSection(canvas, gob);
  saved->layer = band == reinterpret_cast<KXDrawBand*>(1) || band == reinterpret_cast<KXDrawBand*>(2);
  saved->band = saved->layer ? band : pgvBandAtY(context, logical.top);
  saved->pixels = {kxDrawGetLXtoPX(canvas, logical.left), kxDrawGetLYtoPY(canvas, logical.top),
                   kxDrawGetLXtoPX(canvas, logical.right), kxDrawGetLYtoPY(canvas, logical.bottom)};
  // The record's values are kept; its pointers are not shared: the texts are copied and
  // the parts the copy does not carry (layout column, crosstab, nested report) dropped.
  memcpy(&saved->record, record, sizeof(GvControlRecord));
  auto* const* head = reinterpret_cast<wchar_t* const*>(record);
  for (size_t i = 0; i < kHeadTexts; ++i) saved->head[i] = Copy(head[i]);
  for (int i = 0; i < 8; ++i) saved->kindTexts[i] = Copy(record->kindTexts[i]);
  saved->source = Copy(record->source);
  if (record->graph) saved->graph = *record->graph;
  GvControlRecord& kept = saved->record;
  memset(reinterpret_cast<void*>(&kept), 0, kHeadTexts * sizeof(wchar_t*));
  kept.tooltipTip = record->tooltipTip;  // only compared with the tooltip block's words
  kept.tooltipTitle = record->tooltipTitle;
  memset(kept.kindTexts, 0, sizeof(kept.kindTexts));
  kept.source = nullptr;
  kept.graph = nullptr;
  kept.layoutColumn = nullptr;
  memset(kept.crosstabParsed, 0, sizeof(kept.crosstabParsed));
  kept.crosstabSources = nullptr;
  kept.nested = nullptr;
  ReadAttributes(canvas, Shown(canvas, gob, record->kind), saved.get());
  saved->tabOrder = kxDrawGetTabOrder(canvas, gob);
  if (record->kind == GV_KIND_OLE) {
    void* state = nullptr;
    const int32_t length = RtOleControlSaveState(pgvOleControl(context, gob), &state);
    if (length > 0 && state)
      saved->oleState.assign(static_cast<uint8_t*>(state), static_cast<uint8_t*>(state) + length);
    RtOleControlFreeState(state);
  }
  list->controls.push_back(std::move(saved));
  return 1;
}

GvSavedControls* pgvSaveCurrentControl(GvPainterContext* context) {
  if (!context || !context->canvas) return nullptr;
  auto* current = static_cast<KXDrawGob*>(context->currentControl);
  const GvControlRecord* record = pgvRecordOf(context, current);
  if (!record) return nullptr;
  GvSavedControls* list = pgvCreateSavedControls();
  if (!list) return nullptr;
  if (record->kind == GV_KIND_SELECTION) {
    for (KXDrawGob* member = kxDrawGetGroupFirst(context->canvas, current); member;
         member = kxDrawGetGroupNext(context->canvas, member))
      pgvSaveControl(context, member, list);
  } else {
    pgvSaveControl(context, current, list);
  }
  return list;
}

KXDrawGob* pgvRestoreControls(GvPainterContext* context, const GvSavedControls* list, int mode, int* skipped) {
  if (skipped) *skipped = 0;
  if (!context || !context->canvas || !context->layout || !context->reportLoaded || !list) return nullptr;
  HWND canvas = context->canvas;
  pgvClearSelection(context);
  const PgvNamePrefixScope prefixes;
  std::vector<KXDrawGob*> made;
  for (const auto& saved : list->controls) {
    const Made one = MakeGob(context, *saved, mode);
    if (one.skipped && skipped) ++*skipped;
    if (one.gob) made.push_back(one.gob);
  }
  if (made.empty()) return nullptr;
  KXDrawGob* result = made.back();
  if (made.size() > 1) {
    auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context->pool, sizeof(GvControlRecord), context->subPool));
    KXDrawGob* group = nullptr;
    if (record) {
      memset(record, 0, sizeof(GvControlRecord));
      record->kind = GV_KIND_SELECTION;
      group = kxDrawGroup(canvas, kxDrawGetSection(canvas, made.front()), record);
      if (!group) KcPoolFree(context->pool, record);
    }
    if (group) {
      for (KXDrawGob* gob : made) kxDrawGroupAdd(canvas, group, gob);
      kxDrawSetGroupCoord(canvas, group);
      result = group;
    }
  }
  context->currentControl = result;
  kxDrawSetGob(canvas, result);
  kxDrawHilite(canvas, result);
  pgvOnSelectionChanged(context, result);
  return result;
}
