// Column controls placed by the painter: a group gob holding the text that shows the
// column, with its painter record, as the loader makes them.
#include "layout/column_insert.h"

#include <algorithm>
#include <string>

#include "layout/column_dialog.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_utils.h"

KXDrawBand* pgvBandAtY(GvPainterContext* context, int32_t y) {
  if (!context || !context->canvas) return nullptr;
  for (KXDrawBand* band = kxDrawGetSectionFirst(context->canvas); band;
       band = kxDrawGetSectionNext(context->canvas, band))
    if (y < kxDrawGetSectionPos(context->canvas, band)) return band;
  return nullptr;
}

KXDrawGob* pgvInsertColumn(GvPainterContext* context, KXDrawBand* band, int32_t x, int32_t y, int index) {
  if (!context || !context->canvas || !context->layout || !context->layout->data) return nullptr;
  const GvDataDefinition* data = context->layout->data;
  // A negative index asks the developer for the column (and the row of a detail of several
  // rows); Cancel places nothing.
  GvSelectColumnRequest chosen{};
  if (index < 0) {
    if (!data->columns || data->columnCount < 1 || !pgvSelectColumnDialog(context, nullptr, &chosen)) return nullptr;
    index = chosen.column;
  }
  if (index < 0 || index >= data->columnCount || !data->columns) return nullptr;
  HWND canvas = context->canvas;
  auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context->pool, sizeof(GvControlRecord), context->subPool));
  if (!record) return nullptr;
  memset(record, 0, sizeof(GvControlRecord));
  record->kind = GV_KIND_COLUMN;
  record->visible = 1;
  record->columnIndex = static_cast<int16_t>(index);
  const wchar_t* column = data->columns[index].name ? data->columns[index].name : L"";
  if (chosen.row > 0 && chosen.name[0] && pgvIsValidControlName(context, chosen.name, 1))
    pgvRegisterControlName(context, record, chosen.name);
  else if (pgvIsValidControlName(context, column, 1)) pgvRegisterControlName(context, record, column);
  else pgvDefaultControlName(context, record, GV_KIND_COLUMN);
  record->source = KcPoolStrDup(context->pool, std::to_wstring(index + 1).c_str(), context->subPool);
  KXDrawAttribute* font = kxDrawFont(canvas, -10, 0, 400, 0, 0, 0, 0, 0, 0, L"Tahoma", 1);
  // The width the column's characters take (8 of 33 units for a font and column that say
  // nothing), within three quarters of the screen; the height at least the font's line.
  KXDrawFontInfo metrics{};
  if (font) kxDrawGetFont(canvas, font, &metrics);
  const int32_t characters = data->columns[index].charLength > 0 ? data->columns[index].charLength : 8;
  const int32_t average = metrics.width > 0 ? metrics.width : 33;
  const int32_t widest = kxDrawGetPXtoLX(canvas, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
  int32_t width = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(average) * characters, widest));
  if (width < 1) width = 1;
  const int32_t height = std::max<int32_t>(kxDrawGetPYtoLY(canvas, 16), metrics.lineHeight);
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
  KXDrawAttribute* bk = kxDrawBkgrnd(canvas, 1, 0x40000000);
  const KXDrawBackground background{};
  int32_t transparency = 0;
  KXDrawGob* gob = kxDrawGroupBegin(canvas, band, record, nullptr);
  kxDrawText(canvas, band, nullptr, &background, nullptr, &transparency, font, bk, record->name ? record->name : L"", 0,
             0, x, y, x + width, y + height, 0, 0);
  KXDrawGob* ended = kxDrawGroupEnd(canvas);
  if (!gob) gob = ended;
  if (!gob) return nullptr;
  kxDrawSetTabOrder(canvas, gob, record->tabSequence);
  const int style = context->style;
  if ((style == 1 || style == 4 || style == 9) && band && band == context->layout->detail)
    kxDrawColumn(canvas, x, x + width, 0);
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
