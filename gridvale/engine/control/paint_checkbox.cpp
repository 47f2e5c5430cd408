// Check-box and radio-button cells: drawing, their rectangles, and new values on a click
// or a key. Values match their display texts case-sensitively, both when a box is drawn
// and when a click steps it, so that what is shown is what a click starts from.
#include <wchar.h>

#include <algorithm>
#include <vector>

#include "control/cell_selection.h"
#include "control/paint_cells.h"
#include "control/paint_cells_internal.h"
#include "control/paint_service.h"
#include "expr/attr_eval.h"
#include "expr/item_text.h"
#include "layout/theme_draw.h"
#include "core/instance.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxcommon/kc_fontlink.h"
#include "kxcommon/kc_picture.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_theme.h"
#include "layout/colours.h"
#include "layout/screen_renderer.h"
#include "model/gridvale.h"
#include "rowdata/accept_text.h"
#include "rowdata/code_tables.h"
#include "rowstore/item_values.h"
#include "rowstore/table_data.h"

namespace gvcells {

// The cast is valid only for a record of kind GV_GOB_COLUMN, so the kind is tested first. Callers
// may pass a null column and get null back, which CheckSettings and ValueList in turn accept.
GVColumnGobRecord* ColumnRecord(GVGob* column) {
  GVGobRecord* record = column ? column->Record() : nullptr;
  return record && record->kind == GV_GOB_COLUMN ? reinterpret_cast<GVColumnGobRecord*>(record) : nullptr;
}

// The row is written before the column is looked up, so a caller gets the current row even when
// the answer is null. Without an instance or row data the row is -1.
GVColumnGobRecord* CurrentColumn(GVInstance* instance, int32_t* row) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (row) *row = data ? data->currentRow : -1;
  GVGobRecord* record = data ? data->CurrentColumnGob() : nullptr;
  return record && record->kind == GV_GOB_COLUMN ? reinterpret_cast<GVColumnGobRecord*>(record) : nullptr;
}

// The columns array is indexed from 1 here, so column 0 and anything above ColumnCount() are
// refused before the array is read.
GVColumnGobRecord* ColumnOf(GVInstance* instance, int column) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || column < 1 || column > data->ColumnCount()) return nullptr;
  GVGobRecord* record = data->columns[column].boundControl;
  return record && record->kind == GV_GOB_COLUMN ? reinterpret_cast<GVColumnGobRecord*>(record) : nullptr;
}

std::wstring ItemText(GVInstance* instance, int32_t row, GVColumnGobRecord* record) {
  GVTableData* data = instance->rowData;
  if (data && data->primary && record->columnNumber >= 1 && record->columnNumber <= data->ColumnCount()) {
    // A null item is decided on the stored value, before any display text is built. The null text
    // it gives then goes through the same comparisons as other texts, so a cell whose value
    // matches none of the defined ones is drawn and stepped as unmatched.
    GVFetchedItem value(data->primary, row, record->columnNumber);
    if (!value) return GV_CODE_NULL_TEXT;
  }
  // The text comes from the instance's pool and must go back to it. It is copied first, so callers
  // hold an ordinary string and have nothing to free.
  wchar_t* text = gvGetItemText(instance, row, record);
  std::wstring copy = text ? text : L"";
  if (text) KcPoolFree(instance->pool, text);
  return copy;
}

// Only the instance's state is tested here. Whether there is a current column of the right style
// is left to the callers: CurrentColumn may give them null, which CheckSettings and ValueList turn
// into no settings or no table, and the operation then ends with 0.
bool CanEdit(GVInstance* instance) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  return data && data->primary && data->RowCount(0) > 0 && data->ColumnCount() > 0 &&
         !(instance->stateFlags & GV_STATE_PRINT_PREVIEW);
}

// The cheap identity test comes first, so the protect attribute is evaluated only for the one cell
// that is current.
bool IsHot(GVInstance* instance, int32_t row, GVColumnGobRecord* record) {
  int32_t currentRow = -1;
  if (CurrentColumn(instance, &currentRow) != record || currentRow != row) return false;
  if (instance->stateFlags & GV_STATE_PRINT_PREVIEW) return false;
  return record->tabSequence != 32766 && gvEvalAttrLong(instance, record->protect) == 0;
}

// Without an update region nothing misses, and the whole cell is painted.
bool Misses(const GVPaintContext* context, const RECT* rect) {
  return context->updateRegion && !RectInRegion(context->updateRegion, rect);
}

void Remember(GVPaintedCell& cell, GVInstance* instance, int32_t row, GVColumnGobRecord* record,
              const GVPaintContext* context, const RECT* rect) {
  int32_t currentRow = -1;
  if (CurrentColumn(instance, &currentRow) != record || currentRow != row) return;
  const int pane = context->pane ? 1 : 0;
  // When the current cell has moved, the whole record is reset, so that the other pane does not
  // keep a rectangle belonging to the previous cell. When the cell is the same, only the pane
  // being painted is replaced and the other pane's rectangle stays usable.
  if (cell.row != row || cell.column != record->columnNumber) cell = GVPaintedCell{};
  cell.row = row;
  cell.column = record->columnNumber;
  cell.rect[pane] = *rect;
  cell.painted[pane] = true;
}

// The remembered cell must still be the current one. If the row or column has changed since the
// last paint, the rectangle belongs to another cell and a click must not be tested against it.
bool CurrentRect(const GVPaintedCell& cell, GVInstance* instance, int x, RECT* rect) {
  int32_t row = -1;
  GVColumnGobRecord* record = CurrentColumn(instance, &row);
  if (!record || cell.row != row || cell.column != record->columnNumber) return false;
  // With a split at 200, x = 250 belongs to pane 1 and x = 199 to pane 0. The keyboard's x of -1
  // is below any positive split and so falls in pane 0, as does every x when there is no split.
  const int pane = instance->splitOffset > 0 && x >= instance->splitOffset ? 1 : 0;
  if (!cell.painted[pane]) return false;
  *rect = cell.rect[pane];
  return true;
}

// The flag bits are tested in this order and the first one set wins. The word 0x08000005 gives
// GetSysColor(5), because the index is in the low 16 bits. A word with none of the four flags is a
// plain RGB value, and its top byte is masked off.
COLORREF TextColour(GVInstance* instance, GVColumnGobRecord* record) {
  const int32_t word = gvEvalAttrLong(instance, record->color);
  if (word & 0x08000000) return GetSysColor(word & 0xFFFF);
  if (word & 0x40000000) return GetSysColor(COLOR_WINDOW);
  if (word & 0x02000000) return GetSysColor(COLOR_WINDOWTEXT);
  if (word & 0x04000000) return GetSysColor(COLOR_BTNFACE);
  return static_cast<COLORREF>(word) & 0xFFFFFF;
}

GVCtrlDrawService* ThemeOf(GVInstance* instance) {
  return instance->screenRenderer ? instance->screenRenderer->ThemePainter() : nullptr;
}

// A null rectangle stands for the whole window, which is how Accept uses it. The renderer is
// preferred when there is one; otherwise the window is invalidated directly with the same erase
// setting.
void InvalidateArea(GVInstance* instance, const RECT* rect) {
  if (!instance->window) return;
  if (instance->screenRenderer) instance->screenRenderer->Invalidate(instance->window, rect, TRUE);
  else InvalidateRect(instance->window, rect, TRUE);
}

// The changed flag is raised before the value is handed over. The repaint that follows does not
// depend on what became of the value, and the update call makes it happen at once instead of with
// the next paint message. Without a window only the value is passed on.
void Accept(GVInstance* instance, const wchar_t* value) {
  instance->stateFlags |= GV_STATE_EDIT_CHANGED;
  gvAcceptText(instance, value, 0);
  if (!instance->window) return;
  InvalidateArea(instance, nullptr);
  if (instance->screenRenderer) instance->screenRenderer->Update(instance->window);
  else UpdateWindow(instance->window);
}

}  // namespace gvcells

using namespace gvcells;

namespace {

// The type behind editSettings depends on the edit style, so the pointer may be cast only when the
// check-box bit is set. Null covers both a missing record and a column of another style.
const GVCheckboxSettings* CheckSettings(const GVColumnGobRecord* record) {
  return record && (record->editStyle & GV_EDIT_STYLE_CHECKBOX)
             ? static_cast<const GVCheckboxSettings*>(record->editSettings)
             : nullptr;
}

bool Printing(const GVInstance* instance) { return (instance->stateFlags & GV_STATE_PRINTING) != 0; }

// The box side: the font's line height when printing or scaled, else the system's.
int BoxSize(HDC dc, const GVInstance* instance, bool scale) {
  // The measured size depends on the font selected into the device context at the time, so the
  // column's font must be selected before this is called. The result is kept at 1 or more, because
  // DrawBox and DrawButton draw nothing for a size of 0.
  if (!Printing(instance) && !scale) return KcCheckBoxSize();
  TEXTMETRICW metrics;
  return GetTextMetricsW(dc, &metrics) ? std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading)
                                       : KcCheckBoxSize();
}

// The line height of the column's font on the device.
int LineHeight(HDC dc) {
  TEXTMETRICW metrics;
  // The 0 given on failure is also the value that makes LabelRect keep the height of its area.
  return GetTextMetricsW(dc, &metrics) ? metrics.tmHeight + metrics.tmExternalLeading : 0;
}

// The label beside a box or button of side s in `area`: the rest of the area, ended at
// the text's measured width (and `height` high when that is above 0).
RECT LabelRect(HDC dc, const RECT& area, int s, bool leftText, const wchar_t* text, int height) {
  // The box takes its side and half as much again for the gap. With s = 13 that is 13 + 6 = 19, so
  // in an area from 10 to 110 a text 40 wide gets a label from 29 to 69, or from 10 to 50 with
  // left text. The right end never passes the end of the room that is left.
  RECT label = area;
  if (height > 0) label.bottom = label.top + height;
  if (leftText) label.right -= s + s / 2;
  else label.left += s + s / 2;
  SIZE extent = {};
  GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &extent);
  label.right = std::min<LONG>(label.right, label.left + extent.cx);
  return label;
}

// Selects the column's font for measuring on the window's device context.
class MeasureDC {
 public:
  // Callers test the window before making one of these, because GetDC with a null window gives the
  // device context of the screen. They must also test dc(), which is null when none could be had.
  // If no font could be made, measuring goes on with the font the context already has.
  MeasureDC(GVGridvale* report, GVColumnGobRecord* record) : instance_(report->Instance()) {
    dc_ = GetDC(instance_->window);
    if (dc_) {
      font_ = gvCreateGobFont(instance_, dc_, &record->head);
      if (font_) old_ = SelectObject(dc_, font_);
    }
  }
  // The object owns the device context and the font, so a copy would release and delete them a
  // second time.
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
  ~MeasureDC() {
    if (!dc_) return;
    if (font_) {
      // The old font goes back before the column's font is deleted, since a GDI object must not be
      // deleted while it is selected. The context is released last, after its font is out.
      SelectObject(dc_, old_);
      DeleteObject(font_);
    }
    ReleaseDC(instance_->window, dc_);
  }
  HDC dc() const { return dc_; }

 private:
  GVInstance* instance_;
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// The alignment attribute's centred value.
constexpr int kCentred = 2;

// Selects the column's font into the pass and paints the object's background; answers
// the box side.
int PrepareCell(GVGridvale* report, GVPaintContext* context, GVColumnGobRecord* record, const RECT* cell, bool scale) {
  GVPaintService* service = report->PaintService();
  GVInstance* instance = report->Instance();
  if (service) {
    // The font has to be selected before BoxSize runs at the end, because a scaled or printed box
    // takes its side from the metrics of the selected font.
    service->SelectFont(record->font, context, 0, 0);
    service->SetBackground(&record->background, context, cell, 0.0, 0.0, 0.0);
  }
  return BoxSize(context->dc, instance, scale);
}

// Sets the text colour of the column (or the highlight text for a selected row).
COLORREF SetCellTextColour(GVGridvale* report, GVPaintContext* context, GVColumnGobRecord* record) {
  GVInstance* instance = report->Instance();
  const COLORREF colour = TextColour(instance, record);
  // The colour is set through the service and then on the device context itself, so the context
  // has it even when there is no paint service.
  if (GVPaintService* service = report->PaintService()) service->SetTextColor(static_cast<int32_t>(colour), context);
  ::SetTextColor(context->dc, colour);
  // A selected cell takes the selection's colours, its fill included.
  if (gvHasCellSelection(instance)) {
    gvPaintSelectedCells(report, report->FindGob(&record->head), context);
    // Painting the selection can change the context's text colour, so it is read back instead of
    // returning the column's own. Callers use the answer as the pen for boxes and buttons, which
    // therefore match the text.
    return GetTextColor(context->dc);
  }
  return colour;
}

// An opaque cell is filled in the pass's background colour, and its boxes and buttons
// take that colour. Over a see-through cell they take the report's background: the
// colour the pass keeps then is only what a transparent colour word left behind.
COLORREF FillOpaqueCell(GVInstance* instance, HDC dc, const RECT* cell) {
  // This reads the mode and the colour the pass left in the context, so it must run after the
  // background and the selection have been applied, and before the painters switch to transparent
  // text. Called after that switch, it would take an opaque cell for a see-through one and leave
  // it unfilled.
  if (GetBkMode(dc) != OPAQUE) return gvResolveColor(instance->background.color);
  const COLORREF back = GetBkColor(dc);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, cell, brush);
  DeleteObject(brush);
  return back;
}

}  // namespace

// --- check boxes ---------------------------------------------------------------------------

int GVCheckBoxService::StateOf(const wchar_t* text, const wchar_t* on, const wchar_t* off, const wchar_t* other) {
  // The first match wins, so if on and off hold the same text the cell shows as on. With on "Y"
  // and off "N", the text "y" matches neither and is off; with no off value defined it is on.
  if (text && on && wcscmp(text, on) == 0) return GV_CHECK_ON;
  if (text && off && wcscmp(text, off) == 0) return GV_CHECK_OFF;
  if (text && other && wcscmp(text, other) == 0) return GV_CHECK_OTHER;
  return off ? GV_CHECK_OFF : GV_CHECK_ON;
}

const wchar_t* GVCheckBoxService::NextValue(const wchar_t* current, const wchar_t* on, const wchar_t* off,
                                            const wchar_t* other) {
  // With on "Y", off "N" and other "?", the steps are Y, N, ?, Y. Without an other value, or with
  // an empty one, N goes straight back to Y. Without an off value, on stays on. A text that
  // matches neither on nor off, the other value included, goes to on.
  if (current && on && wcscmp(current, on) == 0) return off ? off : on;
  if (current && off && wcscmp(current, off) == 0) return other && *other ? other : on;
  return on;
}

int GVCheckBoxService::Toggle(int x, int y) {
  GVInstance* instance = report_->Instance();
  if (!CanEdit(instance)) return 0;
  int32_t row = -1;
  GVColumnGobRecord* record = CurrentColumn(instance, &row);
  const GVCheckboxSettings* settings = CheckSettings(record);
  if (!settings || !settings->on) return 0;
  // Only the exact pair (-1, -1) is the keyboard and skips the hit test. Every other point must
  // fall in the rectangle the last paint recorded, and PtInRect leaves out that rectangle's right
  // and bottom edges.
  if (x != -1 || y != -1) {
    RECT cell;
    const POINT point = {x, y};
    if (!CurrentRect(current_, instance, x, &cell) || !PtInRect(&cell, point)) return 0;
  }
  // The text is read through ItemText just as PaintCell reads it, so the step starts from the
  // state that is on screen.
  const std::wstring text = ItemText(instance, row, record);
  const wchar_t* next = NextValue(text.c_str(), settings->on, settings->off, settings->other);
  if (next) Accept(instance, next);
  return 0;
}

int GVCheckBoxService::TextRect(int32_t row, int column, RECT* rect) {
  GVInstance* instance = report_->Instance();
  GVColumnGobRecord* record = ColumnOf(instance, column);
  const GVCheckboxSettings* settings = CheckSettings(record);
  if (!rect || !settings || !settings->text || !*settings->text || !instance->window) return 0;
  // The answer rests on the remembered rectangle of the left pane, so it can be given only for the
  // cell that was current when it was last painted there. Any other cell gives 0 and leaves the
  // caller's rectangle as it was.
  if (current_.row != row || current_.column != column || !current_.painted[0]) return 0;
  RECT cell = current_.rect[0];
  MeasureDC measure(report_, record);
  if (!measure.dc()) return 0;
  const int s = BoxSize(measure.dc(), instance, (record->editStyle & GV_CHECKBOX_SCALE) != 0);
  const bool leftText = (record->editStyle & GV_CHECKBOX_LEFTTEXT) != 0;
  RECT label = LabelRect(measure.dc(), cell, s, leftText, settings->text, LineHeight(measure.dc()));
  if (record->head.flags & GV_GOB_FLAG_RIGHTTOLEFT) {
    const LONG width = label.right - label.left;
    label.right = cell.right - (leftText ? 2 * s : 0);
    label.left = label.right - width;
  }
  *rect = label;
  return 1;
}

void GVCheckBoxService::Invalidate(const RECT* cell, GVGob* column, int withLabel) {
  GVInstance* instance = report_->Instance();
  GVColumnGobRecord* record = ColumnRecord(column);
  const GVCheckboxSettings* settings = CheckSettings(record);
  // The window is tested before MeasureDC is made, which needs it for its device context.
  if (!cell || !settings || !instance->window) return;
  MeasureDC measure(report_, record);
  const int s =
      measure.dc() ? BoxSize(measure.dc(), instance, (record->editStyle & GV_CHECKBOX_SCALE) != 0) : KcCheckBoxSize();
  // When no device context can be had, the system's box size stands in for the line height, and
  // the label's frame is skipped because its text cannot be measured.
  const int line = measure.dc() ? LineHeight(measure.dc()) : s;
  const bool leftText = (record->editStyle & GV_CHECKBOX_LEFTTEXT) != 0;
  if (withLabel && settings->text && *settings->text && measure.dc()) {
    const RECT label = LabelRect(measure.dc(), *cell, s, leftText, settings->text, line);
    // The focus frame is invalidated as four strips one pixel thick, so the label inside is not
    // erased and redrawn. For a label from 29 to 69 the left strip covers 28 to 29 and the right
    // one 70 to 71.
    const RECT lines[4] = {{label.left - 1, label.top - 1, label.right + 2, label.top},
                           {label.left - 1, label.bottom, label.right + 2, label.bottom + 1},
                           {label.left - 1, label.top - 1, label.left, label.bottom + 1},
                           {label.right + 1, label.top - 1, label.right + 2, label.bottom + 1}};
    for (const RECT& r : lines) InvalidateArea(instance, &r);
  }
  LONG left = cell->left;
  if (leftText && cell->right - s >= cell->left) left = cell->right - s;
  const RECT box = {left + 1, cell->top + 1, left + s + 1, cell->top + line + 1};
  InvalidateArea(instance, &box);
}

void GVCheckBoxService::PaintCell(GVPaintContext* context, int32_t row, GVGob* column, const RECT* cell) {
  GVInstance* instance = report_->Instance();
  GVColumnGobRecord* record = ColumnRecord(column);
  const GVCheckboxSettings* settings = CheckSettings(record);
  // A column without an on value is not painted here, just as Toggle does nothing for it. A cell
  // outside the update region returns before Remember, so the rectangle of its last real paint is
  // kept.
  if (!context || !context->dc || !cell || !settings || !settings->on || Misses(context, cell)) return;
  Remember(current_, instance, row, record, context, cell);
  HDC dc = context->dc;
  const std::wstring text = ItemText(instance, row, record);
  const int state = StateOf(text.c_str(), settings->on, settings->off, settings->other);
  const uint32_t options = record->editStyle;
  const int s = PrepareCell(report_, context, record, cell, (options & GV_CHECKBOX_SCALE) != 0);
  RECT box = *cell, label = *cell;
  const bool empty = !settings->text || !*settings->text;
  // The cell is divided between box and label. With s = 13 and a cell from 10 to 110, left text
  // gives the label 10 to 91 and the box 91 to 110; otherwise the box starts at 10 and the label
  // runs from 29 to 110.
  if (options & GV_CHECKBOX_LEFTTEXT) {
    box.left = cell->right - s - s / 2;
    label.right = box.left;
  } else {
    label.left = cell->left + s + s / 2;
    if (empty && gvEvalAttrLong(instance, record->alignment) == kCentred)
      box.left = std::max<LONG>(cell->left, (cell->left + cell->right - s) / 2);
    box.right = box.left + s + s / 2;
  }
  // These two calls must stay in this order: the selection may change the context's background
  // colour, and the fill then reads it.
  const COLORREF colour = SetCellTextColour(report_, context, record);
  const COLORREF back = FillOpaqueCell(instance, dc, cell);
  // The fill has already laid the background, so the label is drawn transparent and does not paint
  // a second one behind its letters.
  const int mode = SetBkMode(dc, TRANSPARENT);
  if (!empty) {
    RECT r = label;
    UINT flags = DT_SINGLELINE;
    if (record->head.flags & GV_GOB_FLAG_RIGHTTOLEFT) {
      flags = DT_RTLREADING | DT_SINGLELINE | DT_RIGHT;
      if (options & GV_CHECKBOX_LEFTTEXT) r.right -= 2 * s;
    }
    // A negative answer means the linked-font drawing did not take place, and plain DrawTextW
    // draws the label instead.
    if (KcDrawLinkedText(dc, settings->text, -1, &r, flags) < 0) DrawTextW(dc, settings->text, -1, &r, flags);
  }
  SetBkMode(dc, mode);
  if (!Misses(context, &box)) {
    // A scaled or themed box can be larger than the cell, so drawing is clipped to the cell.
    // Restoring the saved state takes the clip off again, so it does not affect the cells painted
    // next.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, cell->left, cell->top, cell->right, cell->bottom);
    DrawBox(dc, options, state, s, &box, colour, back, column, IsHot(instance, row, record) ? 1 : 0);
    RestoreDC(dc, saved);
  }
  GVPaintService::ForgetSelections(context);
}

void GVCheckBoxService::DrawBox(HDC dc, uint32_t options, int state, int size, const RECT* box, COLORREF pen,
                                COLORREF background, GVGob* column, int hot) {
  if (!dc || !box || size <= 0) return;
  GVInstance* instance = report_->Instance();
  GVColumnGobRecord* record = ColumnRecord(column);
  const int oldMode = SetBkMode(dc, OPAQUE);
  const COLORREF oldBack = SetBkColor(dc, background);
  HPEN framePen = CreatePen(PS_SOLID, 1, pen);
  // The other state has no brush of its own and uses the stock light grey one. Stock brushes are
  // not ours to delete, which is why fill stays null and is tested before it is deleted at the
  // end.
  HBRUSH fill = state == GV_CHECK_OTHER ? nullptr : CreateSolidBrush(background);
  HGDIOBJ oldPen = SelectObject(dc, framePen);
  HGDIOBJ oldBrush = SelectObject(dc, fill ? static_cast<HGDIOBJ>(fill) : GetStockObject(LTGRAY_BRUSH));
  LONG left = box->left;
  const bool empty = !CheckSettings(record) || !CheckSettings(record)->text || !*CheckSettings(record)->text;
  if (options & GV_CHECKBOX_LEFTTEXT) left = std::max<LONG>(box->left, box->right - size);
  else if (empty && record && gvEvalAttrLong(instance, record->alignment) == kCentred)
    left = std::max<LONG>(box->left, (box->left + box->right - size) / 2);
  const LONG top = box->top;
  const bool scaleFlat = (options & GV_CHECKBOX_SCALE) && !(options & GV_CHECKBOX_THREED);
  GVCtrlDrawService* theme = ThemeOf(instance);
  // The theme is left aside when printing, and the plain box is drawn instead.
  if (theme && !Printing(instance)) {
    // The hot variant is always the next number: an on box is drawn as 5, or as 6 when it is hot.
    // The size is asked for with the plain state, and part keeps the given size as its starting
    // value.
    const int themed = state == GV_CHECK_ON ? 5 : state == GV_CHECK_OFF ? 1 : 9;
    SIZE part = {size, size};
    theme->CheckBoxSize(dc, themed, &part);
    const RECT at = {left, top, left + part.cx, top + part.cy};
    theme->DrawCheckBox(dc, themed + (hot ? 1 : 0), &at);
  } else if (Printing(instance) || scaleFlat) {
    // The plain box: a frame and, for on, a check glyph in the box's size.
    Rectangle(dc, left, top, left + size, top + size);
    // Only on gets a glyph. The other state is told from off by its light grey fill alone, which
    // Rectangle has already painted with the selected brush.
    if (state == GV_CHECK_ON) {
      HFONT glyph = CreateFontW(size, 0, 0, 0, FW_BOLD, 0, 0, 0, SYMBOL_CHARSET, 0, 0, PROOF_QUALITY, VARIABLE_PITCH,
                                L"Wingdings");
      HGDIOBJ oldFont = SelectObject(dc, glyph);
      // The glyph is drawn transparent so that its character cell does not paint over the frame,
      // and in the pen colour so that it matches it.
      const int mode = SetBkMode(dc, TRANSPARENT);
      const COLORREF oldText = ::SetTextColor(dc, pen);
      RECT r = {left, top, left + size, top + size};
      DrawTextW(dc, L"\x00FC", 1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
      ::SetTextColor(dc, oldText);
      SetBkMode(dc, mode);
      SelectObject(dc, oldFont);
      DeleteObject(glyph);
    }
  } else {
    const int kcState = state == GV_CHECK_ON ? KC_CHECK_ON : state == GV_CHECK_OFF ? KC_CHECK_OFF : KC_CHECK_OTHER;
    HBITMAP bitmap = KcCreateCheckBitmap(KC_CHECK_KIND_CHECKBOX, kcState, static_cast<int32_t>(background),
                                         (options & GV_CHECKBOX_THREED) ? 1 : 0);
    // If no bitmap could be made the box is left out, and the cleanup below still runs.
    if (bitmap) {
      KcDrawBitmapTransparent(dc, bitmap, left, top, KC_CHECK_TRANSPARENT);
      DeleteObject(bitmap);
    }
  }
  // The old pen and brush are selected back first, because the ones made here can be deleted only
  // once they are out of the context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(framePen);
  if (fill) DeleteObject(fill);
  SetBkColor(dc, oldBack);
  SetBkMode(dc, oldMode);
}

// --- radio buttons ---------------------------------------------------------------------------

namespace {

// Options run down the first column and then down the next. Option() divides by rows, which stays
// 0 when there are no options or no columns, so usable() must be checked before Option() is called
// or a point is divided by the option size.
struct RadioLayout {
  int count = 0, columns = 0, rows = 0, optionWidth = 0, optionHeight = 0;
  bool usable() const { return count > 0 && columns > 0 && optionWidth > 0 && optionHeight > 0; }
  // The option rectangle of option i in the cell.
  RECT Option(const RECT& cell, int i) const {
    const int column = i / rows, row = i % rows;
    const LONG left = cell.left + column * optionWidth, top = cell.top + row * optionHeight;
    return {left, top, left + optionWidth, top + optionHeight};
  }
};

RadioLayout LayoutOf(GVColumnGobRecord* record, const GVCodeTable* table, const RECT& cell) {
  RadioLayout layout;
  layout.count = table ? table->count : 0;
  layout.columns = record->limit;
  if (layout.count <= 0 || layout.columns <= 0) return layout;
  // The row count is rounded up. Five options in two columns give (5 + 2 - 1) / 2 = 3 rows, so
  // options 0 to 2 stand in the first column and 3 and 4 in the second. In a cell 100 wide and 60
  // high each option is 50 by 20. A cell with fewer pixels than rows gives height 0 and is not
  // usable.
  layout.rows = (layout.count + layout.columns - 1) / layout.columns;
  layout.optionHeight = (cell.bottom - cell.top) / layout.rows;
  layout.optionWidth = (cell.right - cell.left) / layout.columns;
  return layout;
}

GVCodeTable* ValueList(GVInstance* instance, GVColumnGobRecord* record) {
  return record && (record->editStyle & GV_EDIT_STYLE_RADIOBUTTONS) ? gvBuildValueList(instance, record->columnNumber)
                                                                    : nullptr;
}

// The index of the entry whose data value is the text (case-sensitive), else the count.
int SelectedIndex(const GVCodeTable* table, const std::wstring& text) {
  // Entries without a data value are passed over, and the first of several equal values is taken.
  // The count as an answer means that no option is selected, so callers must test for it before
  // indexing the entries.
  for (int i = 0; i < table->count; ++i)
    if (table->entries[i].data && text == table->entries[i].data) return i;
  return table->count;
}

// The button's top inside the option: centred, within the cell.
LONG ButtonTop(const RECT& cell, const RECT& option, int s) {
  // An option 20 high at top 100 with a button of side 13 gives 100 + 10 - 6 = 104. The second
  // limit keeps the button's bottom inside the cell; a button taller than the cell starts at the
  // cell's top.
  const LONG top = std::max<LONG>(cell.top, option.top + (option.bottom - option.top) / 2 - s / 2);
  return std::min<LONG>(top, std::max<LONG>(cell.top, cell.bottom - s));
}

}  // namespace

int GVRadioButtonService::Select(int x, int y) {
  GVInstance* instance = report_->Instance();
  if (!CanEdit(instance)) return 0;
  int32_t row = -1;
  GVColumnGobRecord* record = CurrentColumn(instance, &row);
  GVCodeTable* table = ValueList(instance, record);
  if (!table || table->count < 2) return 0;
  const int o = SelectedIndex(table, ItemText(instance, row, record));
  int t;
  // The arrow steps do not wrap: previous on the first option and next on the last do nothing.
  // When no option matches the value, either key selects the first one.
  if (x == -1 && y == -1) {
    if (o == 0) return 0;
    t = o == table->count ? 0 : o - 1;
  } else if (x == -2 && y == -2) {
    if (o == table->count - 1) return 0;
    t = o == table->count ? 0 : o + 1;
  } else if (x == -3) {
    t = y;
  } else {
    RECT cell;
    const POINT point = {x, y};
    if (!CurrentRect(current_, instance, x, &cell) || !PtInRect(&cell, point)) return 0;
    const RadioLayout layout = LayoutOf(record, table, cell);
    if (!layout.usable()) return 0;
    // This is the reverse of RadioLayout::Option. In a cell at (0, 0) with three rows and options
    // of 50 by 20, a click at (60, 25) gives 1 + 3 * 1 = 4.
    t = (y - cell.top) / layout.optionHeight + layout.rows * ((x - cell.left) / layout.optionWidth);
  }
  // This check covers every way in, including an option number passed straight through as y. With
  // five options, a click on the empty sixth place gives 5 and is ignored, and choosing the
  // selected option again does not send its value.
  if (t == o || t < 0 || t >= table->count || !table->entries[t].data) return 0;
  Accept(instance, table->entries[t].data);
  return 0;
}

int GVRadioButtonService::ButtonRect(int32_t row, int column, RECT* rect) {
  GVInstance* instance = report_->Instance();
  GVColumnGobRecord* record = ColumnOf(instance, column);
  GVCodeTable* table = ValueList(instance, record);
  if (!rect || !table || !instance->window || current_.row != row || current_.column != column || !current_.painted[0])
    return 0;
  const RECT cell = current_.rect[0];
  const RadioLayout layout = LayoutOf(record, table, cell);
  if (!layout.usable()) return 0;
  int index = SelectedIndex(table, ItemText(instance, row, record));
  // When the value matches no option, the rectangle of the first one is given, which is also where
  // the arrow keys would go.
  if (index == table->count) index = 0;
  MeasureDC measure(report_, record);
  if (!measure.dc()) return 0;
  const int s = BoxSize(measure.dc(), instance, (record->editStyle & GV_RADIO_SCALE) != 0);
  const RECT option = layout.Option(cell, index);
  const wchar_t* label = table->entries[index].display ? table->entries[index].display : L"";
  RECT r = option;
  // Only the right end is taken from the label, so the rectangle runs from the option's left edge
  // over button and text. For an option from 0 to 100, s = 13 and a text 40 wide, it is 0 to 59.
  r.right = LabelRect(measure.dc(), option, s, false, label, 0).right;
  if (record->head.flags & GV_GOB_FLAG_RIGHTTOLEFT) {
    const LONG width = r.right - r.left;
    r.right = cell.right;
    r.left = r.right - width;
  }
  *rect = r;
  return 1;
}

void GVRadioButtonService::Invalidate(const RECT* cell, GVGob* column, int withLabel) {
  GVInstance* instance = report_->Instance();
  GVColumnGobRecord* record = ColumnRecord(column);
  GVCodeTable* table = ValueList(instance, record);
  if (!cell || !table || !instance->window) return;
  const RadioLayout layout = LayoutOf(record, table, *cell);
  if (!layout.usable()) return;
  MeasureDC measure(report_, record);
  const int s =
      measure.dc() ? BoxSize(measure.dc(), instance, (record->editStyle & GV_RADIO_SCALE) != 0) : KcCheckBoxSize();
  const bool leftText = (record->editStyle & GV_RADIO_LEFTTEXT) != 0;
  // All options are covered, because a new value changes two buttons: the one that was selected
  // and the one that is now.
  for (int i = 0; i < layout.count; ++i) {
    const RECT option = layout.Option(*cell, i);
    const LONG top = ButtonTop(*cell, option, s);
    const LONG x = leftText ? std::max<LONG>(option.left, option.right - 2 * s) : option.left;
    const RECT button = {x, top, x + s + 6, top + s + 1};
    InvalidateArea(instance, &button);
    if (withLabel && measure.dc()) {
      const wchar_t* text = table->entries[i].display ? table->entries[i].display : L"";
      const RECT label = LabelRect(measure.dc(), option, s, leftText, text, 0);
      // Unlike the check box, the label's whole area is invalidated, frame included. The height of
      // 0 passed to LabelRect makes it as high as the option.
      const RECT frame = {label.left - 1, label.top - 1, label.right + 2, label.bottom + 1};
      InvalidateArea(instance, &frame);
    }
  }
}

void GVRadioButtonService::PaintCell(GVPaintContext* context, int32_t row, GVGob* column, const RECT* cell) {
  GVInstance* instance = report_->Instance();
  GVColumnGobRecord* record = ColumnRecord(column);
  GVCodeTable* table = ValueList(instance, record);
  // A list of fewer than two options is not painted, and Select ignores clicks on it as well.
  if (!context || !context->dc || !cell || !table || table->count < 2 || Misses(context, cell)) return;
  Remember(current_, instance, row, record, context, cell);
  HDC dc = context->dc;
  const int selected = SelectedIndex(table, ItemText(instance, row, record));
  const uint32_t options = record->editStyle;
  const int s = PrepareCell(report_, context, record, cell, (options & GV_RADIO_SCALE) != 0);
  const COLORREF colour = SetCellTextColour(report_, context, record);
  const COLORREF back = FillOpaqueCell(instance, dc, cell);
  const RadioLayout layout = LayoutOf(record, table, *cell);
  const bool hot = IsHot(instance, row, record);
  GVCtrlDrawService* theme = ThemeOf(instance);
  const bool leftText = (options & GV_RADIO_LEFTTEXT) != 0;
  const int mode = SetBkMode(dc, TRANSPARENT);
  // If the cell is too small for its options, the loop does not run and only the background is
  // left.
  for (int i = 0; layout.usable() && i < layout.count; ++i) {
    const RECT option = layout.Option(*cell, i);
    RECT button = option, label = option;
    if (leftText) {
      button.left = option.right - s - s / 2;
      label.right = button.left;
    } else {
      button.right = option.left + s + s / 2;
      label.left = button.right;
    }
    UINT flags = DT_SINGLELINE | DT_NOPREFIX;
    if (record->head.flags & GV_GOB_FLAG_RIGHTTOLEFT) {
      flags = DT_RTLREADING | DT_SINGLELINE | DT_RIGHT;
      if (leftText) label.right -= 2 * s;
    }
    const wchar_t* text = table->entries[i].display ? table->entries[i].display : L"";
    if (KcDrawLinkedText(dc, text, -1, &label, flags) < 0) DrawTextW(dc, text, -1, &label, flags);
    button.top = ButtonTop(*cell, option, s);
    // The bottom edge matters only for the region test that follows, since DrawButton works from
    // the top and the size. The label has been drawn by then, so missing the region skips the
    // button alone.
    button.bottom = std::min<LONG>(button.top + s, cell->bottom);
    if (Misses(context, &button)) continue;
    // Being the current, editable cell is not enough: only the one option the theme service names
    // as hot is drawn that way, so without a theme no button is hot.
    const bool optionHot = hot && theme && theme->hotOption == i;
    DrawButton(dc, options, i == selected ? 1 : 0, s, &button, colour, back, optionHot ? 1 : 0);
  }
  SetBkMode(dc, mode);
  GVPaintService::ForgetSelections(context);
}

void GVRadioButtonService::DrawButton(HDC dc, uint32_t options, int selected, int size, const RECT* option,
                                      COLORREF pen, COLORREF background, int hot) {
  if (!dc || !option || size <= 0) return;
  GVInstance* instance = report_->Instance();
  const int oldMode = SetBkMode(dc, OPAQUE);
  const COLORREF oldBack = oldMode == OPAQUE ? GetBkColor(dc) : SetBkColor(dc, background);
  HPEN framePen = CreatePen(PS_SOLID, 1, pen);
  HBRUSH fill = CreateSolidBrush(background);
  HGDIOBJ oldPen = SelectObject(dc, framePen);
  HGDIOBJ oldBrush = SelectObject(dc, fill);
  LONG x = option->left;
  if (options & GV_RADIO_LEFTTEXT) x = std::max<LONG>(option->left, option->right - 2 * size);
  const LONG top = option->top;
  GVCtrlDrawService* theme = ThemeOf(instance);
  // This case is tested before the theme, so a scaled button without the 3D option is drawn plain
  // even when a theme is there.
  const bool scaleFlat = (options & GV_RADIO_SCALE) && !(options & GV_RADIO_THREED);
  if (Printing(instance) || scaleFlat) {
    Ellipse(dc, x + 3, top, x + 3 + size, top + size);
    if (selected) {
      HBRUSH dot = CreateSolidBrush(pen);
      HGDIOBJ previous = SelectObject(dc, dot);
      // The dot keeps 3 pixels from the circle on every side. With size 13 the circle runs from x
      // + 3 to x + 16 and the dot from x + 6 to x + 13.
      Ellipse(dc, x + 6, top + 3, x + size, top + size - 3);
      SelectObject(dc, previous);
      DeleteObject(dot);
    }
  } else if (theme) {
    const int state = (selected ? 5 : 1) + (hot ? 1 : 0);
    SIZE part = {size, size};
    theme->RadioButtonSize(dc, state, &part);
    const RECT at = {x + 3, top, x + 3 + part.cx, top + part.cy};
    theme->DrawRadioButton(dc, state, &at);
  } else {
    HBITMAP bitmap = KcCreateCheckBitmap(KC_CHECK_KIND_RADIO, selected ? KC_CHECK_ON : KC_CHECK_OFF,
                                         static_cast<int32_t>(background), (options & GV_RADIO_THREED) ? 1 : 0);
    if (bitmap) {
      KcDrawBitmapTransparent(dc, bitmap, x + 3, top, KC_CHECK_TRANSPARENT);
      DeleteObject(bitmap);
    }
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(framePen);
  DeleteObject(fill);
  SetBkColor(dc, oldBack);
  SetBkMode(dc, oldMode);
}

// --- the paint service's slots and painters ----------------------------------------------------

void GVPaintService::CreateCellServices() {
  // The services keep the report pointer without owning it, so the report must outlive them.
  // Calling this again without DeleteCellServices in between would lose the first set.
  checkBox_ = new GVCheckBoxService(report_);
  dropDown_ = new GVDropDownService(report_);
  radioButton_ = new GVRadioButtonService(report_);
}

void GVPaintService::DeleteCellServices() {
  delete checkBox_;
  delete dropDown_;
  delete radioButton_;
  // With the pointers cleared, the forwarding methods below answer 0 or do nothing, and a second
  // call deletes only null pointers.
  checkBox_ = nullptr;
  dropDown_ = nullptr;
  radioButton_ = nullptr;
}

int GVPaintService::CheckBoxHit(int x, int y) { return checkBox_ ? checkBox_->Toggle(x, y) : 0; }
int GVPaintService::CheckBoxRect(int32_t row, int column, RECT* rect) {
  return checkBox_ ? checkBox_->TextRect(row, column, rect) : 0;
}
// Despite its name this only invalidates the box; the drawing itself goes through
// PaintCheckBoxCell, which needs the pass's context.
void GVPaintService::PaintCheckBox(const RECT* cell, GVGob* column, int withLabel) {
  if (checkBox_) checkBox_->Invalidate(cell, column, withLabel);
}
int GVPaintService::RadioButtonHit(int x, int y) { return radioButton_ ? radioButton_->Select(x, y) : 0; }
int GVPaintService::RadioButtonRect(int32_t row, int column, RECT* rect) {
  return radioButton_ ? radioButton_->ButtonRect(row, column, rect) : 0;
}
// This too only invalidates, for every option of the cell; PaintRadioButtonCell does the drawing.
void GVPaintService::PaintRadioButtons(const RECT* cell, GVGob* column, int withLabel) {
  if (radioButton_) radioButton_->Invalidate(cell, column, withLabel);
}
void GVPaintService::PaintCheckBoxCell(GVPaintContext* context, int32_t row, GVGob* column, const RECT* cell) {
  if (checkBox_) checkBox_->PaintCell(context, row, column, cell);
}
void GVPaintService::PaintRadioButtonCell(GVPaintContext* context, int32_t row, GVGob* column, const RECT* cell) {
  if (radioButton_) radioButton_->PaintCell(context, row, column, cell);
}
