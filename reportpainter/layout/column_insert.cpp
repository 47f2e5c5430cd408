// Column controls placed by the painter: a group gob holding the text that shows the
// column, with its painter record, as the loader makes them.
#include "layout/column_insert.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "kxcommon/kc_db.h"
#include "kxsystem.h"
#include "layout/column_controls.h"
#include "layout/column_dialog.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"

KXDrawBand* pgvBandAtY(GvPainterContext* context, int32_t y) {
  if (!context || !context->canvas) return nullptr;
  for (KXDrawBand* band = kxDrawGetSectionFirst(context->canvas); band;
       band = kxDrawGetSectionNext(context->canvas, band))
    if (y < kxDrawGetSectionPos(context->canvas, band)) return band;
  return nullptr;
}

namespace {

bool GridStyle(int style) { return style == 1 || style == 4 || style == 9; }

// The report's header band: the first entry of the header table, else the first band.
KXDrawBand* HeaderBand(GvPainterContext* context) {
  const GvHeaderTable* headers = context->layout ? context->layout->headers : nullptr;
  if (headers && headers->countLess1 >= 0 && headers->entries[0].band) return headers->entries[0].band;
  return kxDrawGetSectionFirst(context->canvas);
}

// The alignment value (0 left, 1 right, 2 centre, 3 justify) of the bar's alignment command.
int BarAlignment(const GvPainterContext* context) {
  switch (context->bar.alignment) {
    case 1096:
      return 1;
    case 1094:
      return 2;
    case 1098:
      return 3;
    default:
      return 0;
  }
}

// The heading of a column control in a grid report: a text control in the header band at
// the control's left edge, 1 to 20 pixels down, 100 units wide, showing the column's name
// (or database name, after its first "=") in heading form.
void AddHeading(GvPainterContext* context, KXDrawGob* control, const GvControlRecord* column,
                const GvColumnEntry& entry, KXDrawAttribute* font, KXDrawAttribute* bk, uint32_t textColor) {
  HWND canvas = context->canvas;
  KXDrawBand* header = HeaderBand(context);
  RECT box{};
  if (!header || !pgvGetGroupRect(context, control, &box)) return;
  const wchar_t* source = entry.name ? entry.name : entry.dbName;
  if (!source) return;
  if (const wchar_t* equals = wcschr(source, L'=')) source = equals + 1;
  wchar_t* text = KcMakeHeadingText(context->pool, context->subPool, source);
  if (!text) return;
  auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context->pool, sizeof(GvControlRecord), context->subPool));
  if (record) {
    memset(record, 0, sizeof(GvControlRecord));
    record->kind = GV_KIND_TEXT;
    record->visible = 1;
    // Named after the column control: its name cut to 36 characters with "_t" when free.
    record->name = column->name ? KcPoolStrDup(context->pool, column->name, context->subPool) : nullptr;
    pgvDefaultControlName(context, record, 8);
    const int32_t top = kxDrawGetSectionStart(canvas, header) + kxDrawGetPYtoLY(canvas, 1);
    const int32_t bottom = kxDrawGetSectionStart(canvas, header) + kxDrawGetPYtoLY(canvas, 20);
    const KXDrawBackground background{};
    int32_t transparency = 0;
    const int word = (context->bar.borderKinds[2] << 16) | BarAlignment(context);
    kxDrawText(canvas, header, record, &background, record->tooltipBlock, &transparency, font, bk, text, textColor,
               word, box.left, top, box.left + 100, bottom, 0, 0);
  }
  KcPoolFree(context->pool, text);
}

}  // namespace

KXDrawGob* pgvInsertColumn(GvPainterContext* context, KXDrawBand* band, int32_t x, int32_t y, int index) {
  GvInsertColumnRequest request{};
  request.band = band;
  request.x = &x;
  request.y = &y;
  request.index = index;
  request.textColor = -1;
  return pgvInsertColumnEx(context, &request);
}

KXDrawGob* pgvInsertColumnEx(GvPainterContext* context, const GvInsertColumnRequest* request) {
  if (!context || !request || !context->canvas || !context->layout || !context->layout->data) return nullptr;
  const GvDataDefinition* data = context->layout->data;
  int index = request->index;
  // A negative index asks the developer for the column (and the row of a detail of several
  // rows); Cancel places nothing.
  GvSelectColumnRequest chosen{};
  if (index < 0) {
    if (!data->columns || data->columnCount < 1 || !pgvSelectColumnDialog(context, nullptr, &chosen)) return nullptr;
    index = chosen.column;
  }
  if (index < 0 || index >= data->columnCount || !data->columns) return nullptr;
  HWND canvas = context->canvas;
  // Without a band and a place the control goes into the detail, below its top and right
  // of every control.
  KXDrawBand* band = request->band;
  int32_t x = request->x ? *request->x : 0, y = request->y ? *request->y : 0;
  if (!band && !request->x && !request->y) {
    band = context->layout->detail;
    y = band ? kxDrawGetSectionStart(canvas, band) + 1 : 1;
    x = pgvRightmostEdge(context) + 1;
  }
  auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context->pool, sizeof(GvControlRecord), context->subPool));
  if (!record) return nullptr;
  memset(record, 0, sizeof(GvControlRecord));
  record->kind = GV_KIND_COLUMN;
  record->visible = 1;
  record->editStyle = 0x1;  // edit
  record->borderValue = context->bar.borderKinds[2];
  record->columnIndex = static_cast<int16_t>(index);
  const GvColumnEntry& entry = data->columns[index];
  const wchar_t* column = entry.name ? entry.name : L"";
  if (chosen.row > 0 && chosen.name[0] && pgvIsValidControlName(context, chosen.name, 1))
    pgvRegisterControlName(context, record, chosen.name);
  else if (pgvIsValidControlName(context, column, 1)) pgvRegisterControlName(context, record, column);
  else pgvDefaultControlName(context, record, GV_KIND_COLUMN);
  record->source = KcPoolStrDup(context->pool, std::to_wstring(index + 1).c_str(), context->subPool);
  // The given font, else the painter's default font (a painter without one: 10-point
  // Tahoma).
  KXDrawAttribute* font = request->font ? request->font : static_cast<KXDrawAttribute*>(context->defaultFont);
  if (!font) font = kxDrawFont(canvas, -10, 0, 400, 0, 0, 0, 0, 0, 0, L"Tahoma", 1);
  // The width the column's characters take (8 of 33 units for a font and column that say
  // nothing), within three quarters of the screen and at least the minimum; the height the
  // given one (16 pixels), at least the font's line.
  KXDrawFontInfo metrics{};
  if (font) kxDrawGetFont(canvas, font, &metrics);
  const int32_t characters = entry.charLength > 0 ? entry.charLength : 8;
  const int32_t average = metrics.width > 0 ? metrics.width : 33;
  const int32_t widest = kxDrawGetPXtoLX(canvas, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
  int32_t width = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(average) * characters, widest));
  width = std::max<int32_t>(width, request->minWidthPixels > 0 ? kxDrawGetPXtoLX(canvas, request->minWidthPixels) : 1);
  const int32_t height = std::max<int32_t>(
      kxDrawGetPYtoLY(canvas, request->heightPixels > 0 ? request->heightPixels : 16), metrics.lineHeight);
  // In the detail the control follows the highest tab order on the canvas by 10; elsewhere,
  // and while no control has one, it has none.
  if (band && band == context->layout->detail) {
    int16_t highest = 0;
    for (KXDrawGob* other = kxDrawGetGobFirst(canvas); other; other = kxDrawGetGobNext(canvas, other)) {
      const int16_t order = static_cast<int16_t>(kxDrawGetTabOrder(canvas, other));
      if (order > highest) highest = order;
    }
    record->tabSequence = highest == 0 ? 0 : static_cast<int16_t>(highest + 10);
  }
  KXDrawAttribute* bk = request->bk ? request->bk : pgvStandardBackground(context, 1, 3);
  if (!bk) bk = kxDrawBkgrnd(canvas, 1, 0x40000000);
  const uint32_t textColor =
      request->textColor >= 0
          ? static_cast<uint32_t>(request->textColor)
          : static_cast<uint32_t>(SyProfileGetInt(context->ide, L"gridvale", L"DefaultTextColor", 0));
  GvColumnRequest build{};
  build.context = context;
  build.band = band;
  build.record = record;
  build.background = request->background;
  build.tooltip = request->tooltip;
  build.transparency = request->transparency;
  build.font = font;
  build.bk = bk;
  build.textColor = textColor;
  build.x = x;
  build.y = y;
  build.height = height;
  build.width = width;
  build.positioning = 1;
  KXDrawGob* gob = pgvCreateColumnControl(&build);
  if (!gob) return nullptr;
  if (GridStyle(context->style) && band && band == context->layout->detail)
    AddHeading(context, gob, record, entry, font, bk, textColor);
  return gob;
}

int pgvDropColumn(GvPainterContext* context, int column, int32_t screenX, int32_t screenY, KXDrawGob** made) {
  if (made) *made = nullptr;
  if (!context || !context->canvas || !context->layout) return 0;
  HWND canvas = context->canvas;
  POINT point{screenX, screenY};
  ScreenToClient(canvas, &point);
  int32_t x = point.x, y = point.y;
  kxDrawScreenToDocument(canvas, &x, &y);
  x = kxDrawGetPXtoLX(canvas, x);
  y = kxDrawGetPYtoLY(canvas, y);
  KXDrawBand* band = nullptr;
  if (context->layout->detail) {
    if (context->style == 3) band = KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_BACKGROUND);
    else if (context->style == 2) band = context->layout->detail;
    else band = pgvBandAtY(context, y);
    if (!band) {
      MessageBeep(0);
      return 0;
    }
  }
  KXDrawGob* gob = pgvInsertColumn(context, band, x, y, column - 1);
  if (!gob) return 0;
  context->runRequest = nullptr;
  kxDrawSetGob(canvas, gob);
  context->currentControl = gob;
  if (made) *made = gob;
  return 1;
}
