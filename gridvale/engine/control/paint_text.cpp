// The text painters of the paint service: table columns with their edit styles and
// display formats, computed fields and static texts; and the steps every gob
// painter shares (the object's client rectangle, the update-region test, the focus
// rectangle rule, the rotation pivot, text onto the device).
#include <windows.h>

#include <stdlib.h>
#include <wchar.h>

#include <optional>
#include <string>

#include "control/cell_selection.h"
#include "control/control_object.h"
#include "control/edit_table.h"
#include "control/paint_cells_internal.h"
#include "control/paint_gobs_internal.h"
#include "control/paint_service.h"
#include "core/instance.h"
#include "expr/expr_node.h"
#include "core/module_init.h"
#include "expr/attr_eval.h"
#include "expr/tree_helpers.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "layout/colours.h"
#include "layout/screen_renderer.h"
#include "core/units.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "model/line_breaks.h"
#include "rowdata/group_breaks.h"
#include "rowdata/shown_text.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The justify flag of this system's formatted text; the device's own text drawing
// reads the same bit as DT_INTERNAL, so it never reaches it.
constexpr UINT kJustify = 0x1000;

// Values beyond 16 bits stick at the limit instead of wrapping: 40000 becomes 32767, where a bare
// cast would give -25536 and throw the edge to the other side.
int16_t clamp16(int32_t value) { return static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value); }

// Without row data or a primary buffer the count is 0, so VisitColumn turns down every row.
int32_t primaryRows(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  return data && data->primary ? data->primary->rowCount : 0;
}

// The escapement's pivot mode (KXESCAPEMENTMODE of section KX), read once.
int escapementMode() {
  // The static is set on the first call and kept for the life of the process, so a changed setting
  // shows after a restart. Text that is not a number reads as 0, the same as the default.
  static const int mode = [] {
    wchar_t text[32];
    gvReadProductSetting(L"KX", L"KXESCAPEMENTMODE", L"0", text, 32);
    return _wtoi(text);
  }();
  return mode;
}

// Alignment flags of columns and computed fields (texts take no DT_NOPREFIX).
UINT alignmentFlags(int alignment) {
  // Value 0 and unknown values give no flag, which means left aligned. Value 3 yields this
  // system's own justify bit, and gvPaintText looks for that bit to choose the formatted drawing.
  switch (alignment) {
    case 1:
      return DT_RIGHT;
    case 2:
      return DT_CENTER;
    case 3:
      return kJustify;
    default:
      return 0;
  }
}

// A rectangle shorter than one and a half lines holds a single line; it is centred
// vertically only while printing.
UINT lineFlags(const GVInstance* instance, const RECT& rect, int lineHeight, UINT flags) {
  // For a line height of 16 the limit is 24: a box 23 high gets one line, a box 24 high may wrap.
  // A line height of 0 makes the limit 0, and the flags come back unchanged.
  if (rect.bottom - rect.top < lineHeight + lineHeight / 2) {
    flags = (flags & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE;
    // DT_VCENTER has an effect only together with DT_SINGLELINE, so it is added inside this
    // branch.
    if (instance->stateFlags & GV_STATE_PRINTING) flags |= DT_VCENTER;
  }
  return flags;
}

// The row's selected mark.
bool rowSelected(GVInstance* instance, int32_t row) {
  // A row outside the primary buffer counts as not selected, which lets callers pass a row without
  // checking it first.
  GVTableData* data = instance->rowData;
  if (!data || !data->primary || row < 0 || row >= data->primary->rowCount) return false;
  const GVRowLayout* layout = gvRowOwnLayout(data, data->primary->RowAt(row));
  return layout && (layout->flags & GV_LAYOUT_SELECTED);
}

// The transparency and blur of an object's effects.
GVTextLook effectsLook(GVInstance* instance, const GVEffectsBlock& effects) {
  // Fills in transparency and blur alone; the painters set the formatted mark and the layout width
  // themselves afterwards.
  GVTextLook look;
  look.transparency = effects.transparency ? gvAttrLong(instance, effects.transparency) : 0;
  look.blur = effects.blur ? gvAttrLong(instance, effects.blur) : 0;
  return look;
}

}  // namespace

// --- what every gob painter shares ---------------------------------------------------------

RECT gvPaintGobRect(GVPaintService* service, GVGob* gob, GVGobHeightRule height, bool wide) {
  // Missing parts give an all-zero rectangle rather than an error. Placement reads
  // instance->evalRow, so the row to be painted must be in force before the call.
  RECT rect = {0, 0, 0, 0};
  GVInstance* instance = service ? service->Instance() : nullptr;
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  GVPaintContext* context = service ? service->Context() : nullptr;
  if (!instance || !record || !context) return rect;
  GVGridvale* report = service->Report();
  const int32_t row = instance->evalRow;
  const int32_t x = report->GobXAtRow(gob, context, row);
  const int32_t y = report->GobYAtRow(gob, context, row) + context->rowOffset;
  const int32_t width = gvGobWidth(instance, record);
  int32_t tall = report->GobHeightAtRow(record, context, row, 0, 0);
  // Two things must agree for the automatic height: the caller asks for it and the gob carries the
  // autosize flag. Otherwise the height at the row stands.
  if (height == GV_HEIGHT_AUTOSIZED && (record->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE))
    tall = report->GobAutoHeightAtRow(record, context, row);
  const int32_t left = gvReportToClientX(instance, context->pane, x, 1);
  const int32_t top = gvReportToClientY(instance, context->band, y, wide ? 0 : 1);
  rect.left = clamp16(left);
  rect.right = clamp16(left + width);
  // The wide form keeps the vertical edges in 32 bits. With top 32760 and height 20 it gives
  // bottom 32780, while the clamped form stops at 32767 and leaves 7 pixels. The horizontal edges
  // are clamped in both forms.
  rect.top = wide ? top : clamp16(top);
  rect.bottom = wide ? top + tall : clamp16(top + tall);
  return rect;
}

// A reference DC in the context is what marks metafile output, and the tests throughout the
// painters rest on this.
int gvPaintToMetafile(const GVPaintContext* context) { return context && context->referenceDC ? 1 : 0; }

// The order matters: a metafile takes everything, an update region is asked next, and the update
// rectangle counts only when there is no region.
int gvPaintMeets(const GVPaintContext* context, const RECT* rect) {
  if (!context || !rect) return 0;
  if (gvPaintToMetafile(context)) return 1;
  if (context->updateRegion) return RectInRegion(context->updateRegion, rect) ? 1 : 0;
  const RECT& update = context->updateRect;
  // An empty update rectangle means that no limit was given, so everything is painted.
  if (update.right <= update.left || update.bottom <= update.top) return 1;
  RECT meet;
  return IntersectRect(&meet, &update, rect) ? 1 : 0;
}

// Besides answering through flag, this hands the rectangle to the control when the answer is yes.
// Painters call it before drawing and draw the focus rectangle at the end. The flag is cleared
// first, so every early return means no.
void gvFocusRectWanted(int* flag, GVInstance* instance, GVGob* gob, const RECT* rect) {
  if (!flag) return;
  *flag = 0;
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  GVGridvaleCtrl* control = nullptr;
  if (!instance || !record || !rect || !gvControlOfInstance(instance, &control) || !control) return;
  bool asks = (record->flags & GV_GOB_FLAG_FOCUSRECT) != 0;
  if (record->kind == GV_GOB_COLUMN) {
    // For a column the record's own focus flag is ignored and its edit settings decide. They are
    // read as GVEditSettings only for the edit and edit mask styles, and the style test must
    // therefore come before the cast.
    const auto* column = reinterpret_cast<const GVColumnGobRecord*>(record);
    asks = column->editSettings && (column->editStyle & (GV_EDIT_STYLE_EDIT | GV_EDIT_STYLE_EDITMASK)) &&
           static_cast<const GVEditSettings*>(column->editSettings)->focusRectangle;
  }
  if (!asks || !(instance->stateFlags & GV_STATE_HAS_FOCUS) || control->CurrentTabObject() != record) return;
  // An object in the detail band appears once for each row, so only the copy at the current row
  // may show the focus.
  if (record->band == instance->detailBand) {
    const GVTableData* data = instance->rowData;
    // Outside the detail band the control's group link row picks the copy. A negative link row
    // sets no limit.
    if (!data || data->currentRow != instance->evalRow) return;
  } else if (control->GroupLinkRow() >= 0 && control->GroupLinkRow() != instance->evalRow) {
    return;
  }
  *flag = 1;
  control->SetFocusRect(rect);
}

void gvPaintFocusRect(GVInstance* instance, HDC dc, const RECT* rect) {
  if (!dc || !rect) return;
  RECT inner = *rect;
  // One pixel comes off each side, so a box 2 pixels wide, say 10 to 12, shrinks to nothing and
  // gets no focus rectangle.
  InflateRect(&inner, -1, -1);
  if (inner.right > inner.left && inner.bottom > inner.top) gvDrawFocusRect(instance, dc, &inner);
}

// The point about which rotated text and its background turn. Both out pointers may be null, and x
// is also the return value. Halves are kept as doubles so that an odd width does not shift the
// centre.
double gvTextRotationOrigin(double* pivotY, const RECT* rect, double* pivotX, int alignment) {
  double x = 0, y = 0;
  if (rect) {
    // For a rectangle (10, 20, 110, 60) a nonzero mode gives (60, 20) whatever the alignment. In
    // mode 0, right gives (110, 20), centre (60, 40), and left or justified (10, 60).
    if (escapementMode() != 0) {
      x = (rect->left + rect->right) / 2.0;
      y = rect->top;
    } else if (alignment == 1) {
      x = rect->right;
      y = rect->top;
    } else if (alignment == 2) {
      x = (rect->left + rect->right) / 2.0;
      y = (rect->top + rect->bottom) / 2.0;
    } else {
      x = rect->left;
      y = rect->bottom;
    }
  }
  if (pivotX) *pivotX = x;
  if (pivotY) *pivotY = y;
  return x;
}

// The height kept with the font entry is preferred; otherwise the DC is asked about the font it
// has selected. A result of 0 means unknown.
int gvPaintLineHeight(const GVPaintContext* context) {
  if (!context) return 0;
  if (context->font && context->font->lineHeight > 0) return context->font->lineHeight;
  TEXTMETRICW metrics = {};
  if (!context->dc || !GetTextMetricsW(context->dc, &metrics)) return 0;
  return metrics.tmHeight + metrics.tmExternalLeading;
}

// In tenths of a degree, as LOGFONT keeps it, and 0 without a font. The painters divide by 10 and
// turn the sign before they pass it to SetBackground.
int gvPaintEscapement(const GVPaintContext* context) {
  return context && context->font ? context->font->logFont.lfEscapement : 0;
}

void gvPaintReleaseFont(const GVInstance* instance, GVPaintContext* context) {
  // Without the release switch the font stays in the context for the next painter.
  if (!instance || !context || !(instance->paintSwitches & GV_PAINT_RELEASE_GDI) || !context->font) return;
  GVFontEntry* entry = context->font;
  HFONT* handles[3] = {&entry->screenFont, &entry->printerFont, &entry->measureFont};
  for (HFONT* handle : handles) {
    if (!*handle) continue;
    // A font still selected would not be deleted.
    if (context->dc && GetCurrentObject(context->dc, OBJ_FONT) == *handle)
      SelectObject(context->dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(*handle);
    *handle = nullptr;
    break;
  }
  // Line height and escapement are read through this pointer, so painters must ask for both before
  // they release the font.
  context->font = nullptr;
}

// The common way out for text. Metafile output leaves first, then rotated text; what remains gets
// its opaque background filled here and goes to one of two engine calls. The caller must have set
// font, colours and background beforehand.
void gvPaintText(GVPaintService* service, GVPaintContext* context, const wchar_t* text, const RECT* rect, UINT flags,
                 const GVTextLook& look) {
  GVInstance* instance = service ? service->Instance() : nullptr;
  if (!instance || !context || !context->dc || !rect) return;
  // A missing text is drawn as an empty one rather than skipped, so an opaque background still
  // fills its box.
  if (!text) text = L"";
  HDC dc = context->dc;
  const LOGFONTW* font = context->font ? &context->font->logFont : nullptr;
  // The recorder gets the text and flags as they came, before any line breaking, and nothing is
  // drawn on the DC here.
  if (gvPaintToMetafile(context)) {
    service->RecordMetafileText(text, rect, font, flags);
    return;
  }
  // The engine drawing now; a window-less pass that has none draws through a plain one.
  GVRenderingEngine* engine = instance->renderer;
  // Built only when the instance has no engine. It is declared at this level because engine points
  // into it until the function ends.
  std::optional<GVRenderingEngine> plain;
  if (!engine) engine = &plain.emplace(instance, nullptr);
  // A report that breaks its printed text as its measuring context does draws the
  // lines measured there.
  std::wstring lines;
  if ((flags & DT_WORDBREAK) && !(flags & (DT_SINGLELINE | DT_CALCRECT | kJustify)))
    if (HDC measure = gvLineBreakContext(instance, dc)) {
      // The broken text lives in lines, which has to outlast the drawing because text now points
      // into it. The word-break flag then goes, or the finished lines could be broken a second
      // time at other places.
      lines = gvBreakLinesAs(measure, dc, text, -1, rect->right - rect->left);
      text = lines.c_str();
      flags &= ~static_cast<UINT>(DT_WORDBREAK);
    }
  // Measured after the line breaking, since that may have replaced the text.
  const int length = static_cast<int>(wcslen(text));
  // The engine gets a writable pointer to this copy, so the caller's rectangle stays as it was and
  // can still be used for the background fill.
  RECT area = *rect;
  // Rotated text returns before the background fill below, which would cover the upright box. Its
  // painters have already given SetBackground the angle and pivot.
  if (font && font->lfEscapement) {
    engine->DrawRotatedText(dc, text, length, &area, flags, look.transparency, look.blur, font);
    return;
  }
  // The mode kept in the context wins; a negative value means unknown, and then the DC is asked.
  const int mode = context->backMode >= 0 ? context->backMode : (GetBkMode(dc) == TRANSPARENT ? 1 : 0);
  if (mode == 0) {
    // An opaque background fills the whole rectangle, not only the text's lines.
    HBRUSH brush = CreateSolidBrush(GetBkColor(dc));
    if (brush) {
      FillRect(dc, rect, brush);
      DeleteObject(brush);
    }
    // The box is filled now, so the text is drawn transparent and doesn't paint its own background
    // again. The DC gets its opaque mode back after the drawing, in keeping with
    // context->backMode, which never changed.
    SetBkMode(dc, TRANSPARENT);
  }
  // Justified text needs the formatted drawing even when the object has no automatic height. The
  // clip region and the layout width are used on this path alone.
  if (look.formatted || (flags & kJustify))
    engine->DrawFormattedText(dc, text, length, &area, flags, look.transparency, look.blur, context->clipRegion, 0,
                              look.layoutWidth, 0.0);
  else engine->DrawCellText(dc, text, length, &area, flags, look.transparency, look.blur);
  if (mode == 0) SetBkMode(dc, OPAQUE);
}

// --- columns ------------------------------------------------------------------------------------

int GVPaintService::VisitColumn(GVColumnGob* gob) {
  GVInstance* instance = Instance();
  GVPaintContext* context = context_;
  auto* record = gob ? reinterpret_cast<GVColumnGobRecord*>(gob->Record()) : nullptr;
  if (!instance || !context || !context->dc || !record) return 0;
  // One detail can show several rows side by side or stacked. With evalRow 6 and rowInDetail 2 the
  // cell shows row 8; when the data has just 8 rows, 0 to 7, nothing is drawn.
  const int32_t row = instance->evalRow + record->rowInDetail;
  if (row < 0 || row >= primaryRows(instance)) return 0;
  // Opened before anything is evaluated or placed, because gvPaintGobRect and the focus test take
  // the row from the instance. It stays in force until the function returns.
  GVEvalRowScope scope(instance, row);
  HDC dc = context->dc;
  // Selected early, since the escapement for the visibility test and the line height for the flags
  // both come from the context's font.
  SelectFont(record->font, context, 0, 0);

  const RECT rect = gvPaintGobRect(this, gob, GV_HEIGHT_AUTOSIZED, true);
  const uint32_t style = record->editStyle;
  const uint32_t kind = style & GV_EDIT_STYLE_MASK;
  const int border = gvGobBorderKind(instance, gob->Record());
  // A drop-down whose arrow always shows and a drop-down report that takes no typing
  // are framed like border 2.
  const bool alwaysArrow = (kind & GV_EDIT_STYLE_DDLB) && (style & 0x4000000);
  RECT outer;
  BorderOuterRect(alwaysArrow || ((kind & GV_EDIT_STYLE_DDDW) && (style & 0x200000)) ? 2 : border, &rect, &outer);
  const int escapement = gvPaintEscapement(context);
  // Rotated text can reach beyond its upright box, so a cell with an escapement is drawn even when
  // the box misses the update area.
  if (!gvPaintToMetafile(context) && !gvPaintMeets(context, &outer) && !escapement) return 1;

  if (border) DrawBorder(context, gob, &rect, border, nullptr);
  const bool singleLineStyle = ((kind & (GV_EDIT_STYLE_EDIT | GV_EDIT_STYLE_INKEDIT)) && (style & 0x8000000)) ||
                               ((kind & GV_EDIT_STYLE_DDLB) && (style & 0x20000000)) ||
                               ((kind & GV_EDIT_STYLE_DDDW) && (style & 0x40000000));
  UINT flags = singleLineStyle ? DT_NOPREFIX : DT_NOPREFIX | DT_WORDBREAK;
  const bool rightToLeft = (gob->Record()->flags & GV_GOB_FLAG_RIGHTTOLEFT) != 0;
  // A right-to-left column may wrap even if its edit style asks for a single line. lineFlags can
  // still take the wrapping away when the box is too low.
  if (rightToLeft) flags |= DT_WORDBREAK;
  if (record->columnFlags & GV_COLUMN_USEINTERNALLEADING) flags |= DT_EXTERNALLEADING;
  int focus = 0;
  gvFocusRectWanted(&focus, instance, gob, &rect);

  // A drop-down list without a permanent arrow matches none of these special branches and is drawn
  // as plain text at the end.
  if (kind & GV_EDIT_STYLE_CHECKBOX) {
    PaintCheckBoxCell(context, row, gob, &rect);
  } else if (kind & GV_EDIT_STYLE_RADIOBUTTONS) {
    PaintRadioButtonCell(context, row, gob, &rect);
  } else if ((kind & GV_EDIT_STYLE_DDLB) && alwaysArrow) {
    PaintDropDownCell(context, row, gob, &rect);
  } else if (kind & GV_EDIT_STYLE_RICHEDIT) {
    // The cell's background, then its document as the rich-text control lays it out.
    const bool highlight = rowSelected(instance, row) && gob->Record()->band == instance->detailBand &&
                           instance->presentationStyle == GV_PRESENTATION_LABEL;
    if (highlight) {
      FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else {
      // SetBackground sets the mode in the context, and the fill below follows it. An opaque
      // background is laid over the whole cell before the document is drawn on it.
      SetBackground(&record->background, context, &rect, 0, 0, 0);
      if (context->backMode == 0)
        if (HBRUSH brush = CreateSolidBrush(GetBkColor(dc))) {
          FillRect(dc, &rect, brush);
          DeleteObject(brush);
        }
    }
    DrawRichText(context, row, gob, &rect);
  } else {
    GVPoolText text(instance, gvColumnShownText(instance, record, row));
    // Selected rows of a label report show in the highlight colours.
    const bool selected = rowSelected(instance, row);
    const bool highlight =
        selected && gob->Record()->band == instance->detailBand && instance->presentationStyle == GV_PRESENTATION_LABEL;
    if (highlight) {
      ::SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      // The colour was set on the DC directly, past the service, so the context must stop naming
      // the earlier one.
      context->textColor = -1;
    } else {
      SetTextColor(gvAttrLong(instance, record->color), context);
    }
    const int alignmentValue = record->alignment ? gvAttrLong(instance, record->alignment) : 0;
    // Right-to-left columns are forced to the right unless the module switch says otherwise. The
    // result feeds both the pivot and the flags, which keeps rotated text and its background
    // together.
    const int alignment = rightToLeft && !gvModule().rtlNoAlignment ? 1 : alignmentValue;
    double pivotX = 0, pivotY = 0;
    gvTextRotationOrigin(&pivotY, &rect, &pivotX, alignment);
    const bool printed = (instance->stateFlags & (GV_STATE_PRINTING | GV_STATE_PRINT_PREVIEW)) != 0;
    // With several rows in one detail, the selected cell carries the highlight itself. Label
    // reports keep it in print and preview, while other styles show it on screen only.
    if (instance->rowsPerDetail > 1 && selected && (instance->presentationStyle == GV_PRESENTATION_LABEL || !printed)) {
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
      // The value 0 marks the background as opaque, and that makes gvPaintText fill the whole cell
      // with the highlight colour.
      context->backMode = 0;
      context->backColor = -1;
    } else if (highlight) {
      SetBkMode(dc, TRANSPARENT);
      context->backMode = 1;
    } else {
      // The sign is turned and tenths become degrees: an escapement of 900 gives -90.0.
      SetBackground(&record->background, context, &rect, -escapement / 10.0, pivotX, pivotY);
    }
    // Comes after the background, which would cover it, and before the text, which must stay
    // readable on top.
    if (gvHasCellSelection(instance)) gvPaintSelectedCells(instance->report, gob, context);
    flags |= alignmentFlags(alignment);
    flags = lineFlags(instance, rect, gvPaintLineHeight(context), flags);
    if (style & (0x40000 | 0x1000000)) flags |= DT_END_ELLIPSIS;
    if (rightToLeft) flags |= DT_RTLREADING;
    GVTextLook look = effectsLook(instance, record->effects);
    // Right-to-left text is kept off the formatted drawing here, even in a column with automatic
    // height.
    look.formatted = !rightToLeft && (gob->Record()->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE);
    gvPaintText(this, context, text.get(), &rect, flags, look);
  }
  if (focus) gvPaintFocusRect(instance, dc, &rect);
  // The current cell's editor lies over the cell just drawn, in the pane the cell is current
  // in: a split view draws the cell in both panes, and an editor placed in each would move
  // between them on every paint, each move asking for the next paint.
  const int currentPane = (instance->paintFlags & GV_PAINT_RIGHT_PANE) ? 1 : 0;
  // Without a split there is one pane and it always qualifies. With a split, only the pane that
  // the instance's paint flags name may move the editor.
  const bool editedPane = instance->splitOffset <= 0 || (context->pane ? 1 : 0) == currentPane;
  if (instance->window && editedPane && !gvPaintToMetafile(context) &&
      !(instance->stateFlags & (uint32_t{GV_STATE_PRINTING} | uint32_t{GV_STATE_PRINT_PREVIEW}))) {
    int32_t currentRow = -1;
    // The current row is that of the detail, so the cell's own offset is added: current row 6 with
    // rowInDetail 2 matches row 8.
    if (gvcells::CurrentColumn(instance, &currentRow) == record && currentRow + record->rowInDetail == row)
      gvPositionEditControl(instance, &rect);
  }
  gvPaintReleaseFont(instance, context);
  return 1;
}

// --- computed fields -----------------------------------------------------------------------------

int GVPaintService::VisitCompute(GVComputeGob* gob) {
  GVInstance* instance = Instance();
  GVPaintContext* context = context_;
  auto* record = gob ? reinterpret_cast<GVComputeGobRecord*>(gob->Record()) : nullptr;
  if (!instance || !context || !context->dc || !record) return 0;
  // Leaves before the font is selected, so there is nothing to release.
  if (!record->expression) return 1;
  SelectFont(record->font, context, 0, 0);
  const RECT rect = gvPaintGobRect(this, gob, GV_HEIGHT_AUTOSIZED, false);
  const int border = gvGobBorderKind(instance, gob->Record());
  RECT outer;
  BorderOuterRect(border, &rect, &outer);
  const int escapement = gvPaintEscapement(context);
  // As with columns, a rotated field is not skipped on account of its upright box.
  if (!gvPaintMeets(context, &outer) && !escapement) return 0;
  int focus = 0;
  gvFocusRectWanted(&focus, instance, gob, &rect);
  // A rich-text value shows its document, framed by the field's border.
  const int operation = record->expression->code;
  if (operation == GV_EXPR_VALUE_RICHTEXT || operation == GV_EXPR_VALUE_RICHTEXTFILE) {
    // This path returns early, so it releases the font and draws the focus rectangle itself. The
    // border follows the document and stays visible over it.
    DrawRichText(context, instance->evalRow, gob, &rect);
    if (border) DrawBorder(context, gob, &rect, border, nullptr);
    gvPaintReleaseFont(instance, context);
    if (focus) gvPaintFocusRect(instance, context->dc, &rect);
    return 1;
  }

  GVPoolText text(instance, gvFormatComputeTextLocale(instance, record, nullptr));
  SetTextColor(gvAttrLong(instance, record->color), context);
  const int alignment = record->alignment ? gvAttrLong(instance, record->alignment) : 0;
  double pivotX = 0, pivotY = 0;
  gvTextRotationOrigin(&pivotY, &rect, &pivotX, alignment);
  SetBackground(&record->background, context, &rect, -escapement / 10.0, pivotX, pivotY);
  if (gvHasCellSelection(instance)) gvPaintSelectedCells(instance->report, gob, context);
  UINT flags = DT_NOPREFIX | DT_WORDBREAK | alignmentFlags(alignment);
  flags = lineFlags(instance, rect, gvPaintLineHeight(context), flags);
  // Drawn after the background and before the text, so the background can't cover the frame.
  if (border) DrawBorder(context, gob, &rect, border, nullptr);
  GVTextLook look = effectsLook(instance, record->effects);
  look.formatted = (gob->Record()->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE) != 0;
  gvPaintText(this, context, text.get(), &rect, flags, look);
  gvPaintReleaseFont(instance, context);
  if (focus) gvPaintFocusRect(instance, context->dc, &rect);
  return 1;
}

// --- texts ---------------------------------------------------------------------------------------

int GVPaintService::VisitText(GVTextGob* gob) {
  GVInstance* instance = Instance();
  GVPaintContext* context = context_;
  GVGobRecord* head = gob ? gob->Record() : nullptr;
  if (!instance || !context || !context->dc || !head) return 0;
  // Other kinds count as handled. The check must come before the cast, which is valid only for a
  // text record.
  if (head->kind != GV_GOB_TEXT) return 1;
  auto* record = reinterpret_cast<GVTextGobRecord*>(head);
  SelectFont(record->font, context, 0, 0);
  const RECT rect = gvPaintGobRect(this, gob, GV_HEIGHT_AUTOSIZED, false);
  const int border = gvGobBorderKind(instance, head);
  RECT outer;
  BorderOuterRect(border, &rect, &outer);
  const int escapement = gvPaintEscapement(context);
  if (!gvPaintMeets(context, &outer) && !escapement) return 1;
  int focus = 0;
  gvFocusRectWanted(&focus, instance, gob, &rect);
  const int alignment = record->alignment ? gvAttrLong(instance, record->alignment) : 0;
  double pivotX = 0, pivotY = 0;
  gvTextRotationOrigin(&pivotY, &rect, &pivotX, alignment);
  SetBackground(&record->background, context, &rect, -escapement / 10.0, pivotX, pivotY);
  SetTextColor(gvAttrLong(instance, record->color), context);
  const wchar_t* text = record->text ? gvEvalAttrString(instance, record->text) : nullptr;
  UINT flags = alignmentFlags(alignment) | DT_WORDBREAK;
  flags = lineFlags(instance, rect, gvPaintLineHeight(context), flags);
  const int16_t style = instance->presentationStyle;
  // Printed text without a border may run past its box, so a printer font slightly wider than the
  // screen's doesn't lose its last letters. Grid, grid tree and crosstab keep the clipping, as
  // their cells lie next to each other.
  if ((instance->stateFlags & GV_STATE_PRINTING) && border == 0 && style != GV_PRESENTATION_GRID &&
      style != GV_PRESENTATION_CROSSTAB && style != GV_PRESENTATION_GRID_TREE && !(instance->printStatus & 0x40000000u))
    flags |= DT_NOCLIP;
  GVTextLook look = effectsLook(instance, record->effects);
  look.formatted = (head->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE) != 0;
  // Reaches the engine only when the text takes the formatted path.
  look.layoutWidth = 1.0;
  gvPaintText(this, context, text, &rect, flags, look);
  // Here the border comes after the text, unlike in the computed field, so it lies over any text
  // that touches the edge.
  if (border) DrawBorder(context, gob, &rect, border, nullptr);
  gvPaintReleaseFont(instance, context);
  if (focus) gvPaintFocusRect(instance, context->dc, &rect);
  return 1;
}
