// The insert tool: making the chosen control at the click and selecting it.
#include "shell/insert_tool.h"
#include "shell/undo_records.h"

#include <cstring>
#include <string>

#include "canvas/canvas_module.h"
#include "dialogs/expression_dialog.h"
#include "dialogs/graph_data_dialog.h"
#include "dialogs/nested_report_dialog.h"
#include "dialogs/toolbar_aggregates.h"
#include "gvengine/gve_graph.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_list.h"
#include "layout/column_insert.h"
#include "layout/control_record.h"
#include "layout/ole_objects.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "shell/blob_dialogs.h"
#include "shell/painter.h"
#include "shell/selection_editing.h"
#include "shell/selection_style.h"

namespace {

// Held in the context's flags just while pgvOnCanvasClick runs pgvInsertControl, dialogs included.
constexpr uint32_t kCreating = 0x200000;
// A marker value handed to the drawing calls in place of a band. It points to no band object and
// must not be dereferenced.
KXDrawBand* const kForeground = reinterpret_cast<KXDrawBand*>(2);

// Without a site, or when the site has no painter, the notification is silently dropped.
void Publish(GvPainterContext* context, uint32_t code) {
  if (gvd::CKXWS_GridvalePainter* painter = context->site ? gvd::PainterOfSite(context->site) : nullptr)
    painter->Publish(code, nullptr);
}

GvControlRecord* NewRecord(GvPainterContext* context, int kind) {
  auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context->pool, sizeof(GvControlRecord), context->subPool));
  if (!record) return nullptr;
  // Later code depends on the zeroes: FreeRecord tests the name, and the computed-field case tests
  // layoutColumn, to see whether there is something to undo.
  memset(record, 0, sizeof(GvControlRecord));
  record->kind = static_cast<int16_t>(kind);
  record->visible = 1;
  return record;
}

// A record whose control was not made: its name is free again, the record and its texts
// are freed.
void FreeRecord(GvPainterContext* context, GvControlRecord* record) {
  if (!record) return;
  // The name is unregistered first, because its text is freed together with the record on the next
  // line.
  if (record->name) pgvUnregisterControlName(context, record->name);
  pgvFreeControlRecord(context, record);
}

// The border new controls of the kind take: the bar's border of the kind's border group.
int Accent(GvPainterContext* context, int kind) {
  // Both outputs start at -1, so a kind for which no group is set fails the range check and gets
  // border 0. The check also keeps the index within the entries 0 to 3.
  int group = -1, colour = -1;
  pgvBarGroupsOfKind(kind, &group, &colour);
  return group >= 0 && group <= 3 ? context->bar.borderKinds[group] : 0;
}

// Widths go through Px and heights through Py, since the canvas converts the two axes separately.
// Sizes given in pixels must pass through them before they are added to the logical x and y.
int32_t Px(GvPainterContext* context, int pixels) { return kxDrawGetPXtoLX(context->canvas, pixels); }
int32_t Py(GvPainterContext* context, int pixels) { return kxDrawGetPYtoLY(context->canvas, pixels); }

// The computed-field presets of the insert tool.
constexpr int kToday = 16;
constexpr int kPageOfPages = 17;
// The table blob's insert kind; its record is a blob record (kind 13) as the OLE database
// blob's is.
constexpr int kTableBlob = 23;

// The Modify Expression dialog of a new computed field: true with the expression for OK (a
// host's dialog answerer answers it as kind "modify-expression").
bool AskExpression(GvPainterContext* context, std::wstring* expression) {
  // The dialog gets the address of the text pointer and may put another buffer there. The first
  // buffer is kept in start so that it can still be freed afterwards.
  wchar_t* start = KcPoolStrDup(context->pool, expression->c_str(), context->subPool);
  if (!start) return false;
  wchar_t* text = start;
  GvExpressionCheck* check = pgvNewExpressionCheck(context);
  const int answer = pgvModifyExpressionDialog(context, context->frame, check, &text, 0, nullptr);
  if (check) pgvFreeExpressionCheck(context, check);
  // OK with an empty expression counts as a cancel, so no computed field is left without an
  // expression.
  const bool accepted = answer == 1 && text && text[0];
  // Copied out before the frees below, as text may be the very buffer being freed.
  if (accepted) *expression = text;
  // A replaced buffer is freed here and the first one below. When the dialog kept the pointer, the
  // comparison prevents a double free.
  if (text && text != start) KcPoolFree(context->pool, text);
  KcPoolFree(context->pool, start);
  return accepted;
}

// The one place where an insertion that made a control reaches the undo manager; the
// layout's undo record holds the control.
void AddInsertionUndo(GvPainterContext* context, KXDrawGob* gob) { pgvRecordControlAdd(context->site, context, gob); }

// After the toolbar's aggregate command added its fields: the design changed, the source
// control stays selected (a selection group is cleared), the painter window takes the focus
// and each field made gets its "Control Add" undo record.
void FinishAggregates(GvPainterContext* context, KXDrawGob* source, int single, KXDrawGob* const* made, int count) {
  Publish(context, PGVN_DESIGN_CHANGED);
  // The source is made current before the selection notification is published, so that listeners
  // find the new state. The else branch also covers a null source.
  if (single && source) {
    kxDrawHilite(context->canvas, source);
    context->currentControl = source;
    kxDrawSetGob(context->canvas, source);
    pgvOnSelectionChanged(context, source);
  } else {
    pgvClearSelection(context);
  }
  Publish(context, PGVN_SELECTED_CHANGED);
  if (context->viewWindow) SetFocus(context->viewWindow);
  // Undo records are added in the order of the array, and null entries, fields that were not made,
  // are passed over.
  for (int i = 0; i < count; ++i)
    if (made[i]) AddInsertionUndo(context, made[i]);
}

const GvAggregateShell kAggregateShell{&pgvCurrentFont, &FinishAggregates};
// The comma expression registers the table while this file's globals are initialised, and the 1 is
// only a value to store. It must stay below kAggregateShell, because globals of one file are
// initialised in the order of their definition.
const int kAggregatesRegistered = (pgvSetAggregateShell(&kAggregateShell), 1);

}  // namespace

// Each case that goes on to the end first makes a record, then a gob that carries it, and then,
// for some kinds, asks a dialog. A case that fails or is cancelled leaves gob null and breaks, and
// the common end frees the record and its name. A return from inside the switch is therefore right
// only while no record has been made, or when a called function owns the whole job.
KXDrawGob* pgvInsertControl(GvPainterContext* context, int tool, KXDrawBand* band, int32_t x, int32_t y) {
  (void)kAggregatesRegistered;
  if (!context || !context->canvas) return nullptr;
  HWND canvas = context->canvas;
  const int kind = tool;
  KXDrawGob* gob = nullptr;
  GvControlRecord* record = nullptr;
  auto make = [&](int recordKind, int nameKind) {
    record = NewRecord(context, recordKind);
    if (record && nameKind > 0) pgvDefaultControlName(context, record, nameKind);
    return record != nullptr;
  };
  switch (kind) {
    case GV_KIND_TEXT: {
      if (!make(GV_KIND_TEXT, 8)) return nullptr;
      record->flagByte |= 0x40;
      const int alignment = pgvAlignmentOfCommand(context->bar.alignment);
      // The border goes in the upper 16 bits and the alignment in the lower ones: border 5 with
      // alignment 2 gives 0x50002. A negative alignment, meaning no match for the bar's command,
      // would spoil the border bits, so it becomes 0.
      const int word = (Accent(context, kind) << 16) | (alignment < 0 ? 0 : alignment);
      gob = kxDrawText(canvas, band, record, nullptr, record->tooltipBlock, &record->transparency,
                       pgvCurrentFont(context), pgvStandardBackground(context, 1, 2), L"text",
                       context->bar.colours[2][0] & ~0x20000000u, word, x, y, x + 100, y + 20, 0, 0);
      if (gob) kxDrawSetTabOrder(canvas, gob, 0);
      break;
    }
    case GV_KIND_COLUMN:
      // pgvInsertColumn does the whole insertion. No record was made here, so the result is
      // returned directly, past the common clean-up.
      gob = pgvInsertColumn(context, band, x, y, -1);
      return gob;
    case GV_KIND_RECTANGLE:
    case GV_KIND_OVAL:
    case GV_KIND_ROUNDRECT: {
      if (!make(kind, kind == GV_KIND_RECTANGLE ? 12 : kind == GV_KIND_OVAL ? 11 : 13)) return nullptr;
      context->menuState.second = 3055;
      KXDrawAttribute* pen = pgvStandardPen(context, 1);
      KXDrawAttribute* brush = pgvStandardBrush(context);
      KXDrawAttribute* bk = kxDrawBkgrnd(canvas, 0, context->bar.colours[1][0] & ~0x20000000u);
      const int32_t right = x + Px(context, 30), bottom = y + Py(context, 30);
      if (kind == GV_KIND_RECTANGLE)
        gob = kxDrawRect(canvas, band, record, nullptr, record->tooltipBlock, pen, bk, brush, x, y, right, bottom);
      else if (kind == GV_KIND_OVAL)
        gob = kxDrawEllipse(canvas, band, record, nullptr, record->tooltipBlock, pen, bk, brush, x, y, right, bottom);
      else
        gob = kxDrawRoundRect(canvas, band, record, nullptr, record->tooltipBlock, pen, bk, brush, x, y, right, bottom,
                              40, 36);
      break;
    }
    case GV_KIND_LINE:
      if (!make(GV_KIND_LINE, 10)) return nullptr;
      gob = kxDrawLine(canvas, band, record, nullptr, record->tooltipBlock, pgvStandardPen(context, 0),
                       pgvStandardBackground(context, 1, 1), x, y, x + Px(context, 30), y);
      break;
    case GV_KIND_PICTURE: {
      wchar_t file[256] = L"";
      KcFileDialogRequest request{};
      request.owner = context->viewWindow;
      request.title = L"Select Picture";
      request.filter = L"Pictures (*.bmp;*.gif;*.jpg;*.png)|*.bmp;*.gif;*.jpg;*.jpeg;*.png|All files (*.*)|*.*";
      request.filterIndex = 1;
      // The file is asked for before the record is made, so a cancelled dialog can return at once
      // with nothing to free.
      if (!KcFileDialog(&request, file, 256) || !file[0]) return nullptr;
      if (!make(GV_KIND_PICTURE, 9)) return nullptr;
      record->flagByte |= 0x40;
      gob = kxDrawBitmap(canvas, band, record, record->tooltipBlock, &record->transparency, 0, file, x, y,
                         x + Px(context, 30), y + Py(context, 30), 0, Accent(context, kind), 0x20000000);
      if (gob) kxDrawSetTabOrder(canvas, gob, 0);
      break;
    }
    case GV_KIND_OLE: {
      if (!make(GV_KIND_OLE, 0)) return nullptr;
      record->flagByte |= 0x40;
      // The band passed in is not used: an OLE object goes on the foreground layer wherever the
      // click was.
      gob = kxDrawOle(canvas, kForeground, record, record->tooltipBlock, x, y, x + Px(context, 200),
                      y + Py(context, 150), Accent(context, kind));
      // The name is given only once the object exists, so a failed or cancelled creation never
      // takes one.
      if (gob && pgvCreateOleObject(context, gob, 1)) {
        pgvDefaultControlName(context, record, 4);
        kxDrawSetTabOrder(canvas, gob, 0);
      } else if (gob) {
        kxDrawGobDelete(canvas, gob, 1);
        gob = nullptr;
      }
      break;
    }
    case GV_KIND_BUTTON:
      if (!make(GV_KIND_BUTTON, 7)) return nullptr;
      record->flagByte |= 0x20;
      gob = kxDrawButton(canvas, band, record, nullptr, record->tooltipBlock, &record->transparency,
                         pgvCurrentFont(context), pgvStandardBackground(context, 1, 5), L"none",
                         context->bar.colours[5][0] & ~0x20000000u, 0, x, y, x + Px(context, 70), y + Py(context, 30),
                         0, 0, 0, 0, L"", 0, 0, 1, 0);
      break;
    case GV_KIND_GROUPBOX: {
      if (!make(GV_KIND_GROUPBOX, 6)) return nullptr;
      // This is a reference into the bar, so the correction lasts: a border of 0 becomes 2 for
      // this box and also for later controls that read border group 0.
      int16_t& accent = context->bar.borderKinds[0];
      if (accent != 2 && accent != 5 && accent != 6) accent = 2;
      gob = kxDrawGroupBox(canvas, band, record, nullptr, record->tooltipBlock, &record->transparency,
                           pgvCurrentFont(context), pgvStandardBackground(context, 1, 2), L"none",
                           context->bar.colours[2][0] & ~0x20000000u, accent << 16, x, y, x + Px(context, 150),
                           y + Py(context, 100), 0);
      break;
    }
    case GV_KIND_COMPUTE:
    case kToday:
    case kPageOfPages: {
      std::wstring expression, sample;
      // The two presets bring their own expression and sample text. A plain computed field starts
      // with both empty and gets its expression from the dialog further down.
      if (kind == kToday) {
        expression = L"today()";
        sample = L"10/15/1955";
      } else if (kind == kPageOfPages) {
        const std::wstring page = pgvFormatString(3954), of = pgvFormatString(3965);
        // With the strings "Page" and "of" this builds 'Page ' + page() + ' of ' + pageCount().
        // The single quotes belong to the expression, and the sample has 999 in place of both
        // calls.
        expression = L"'" + page + L" ' + page() + ' " + of + L" ' + pageCount()";
        sample = L"'" + page + L" ' + 999 + ' " + of + L" ' + 999";
      }
      if (!make(GV_KIND_COMPUTE, 1)) return nullptr;
      record->flagByte |= 0x40;
      KXDrawAttribute* font = pgvCurrentFont(context);
      KXDrawFontInfo info{};
      // The size used when there is no font or its measures can't be read.
      int32_t width = 64, height = 20;
      if (font && kxDrawGetFont(canvas, font, &info)) {
        // The field is eight characters wide, so a font width of 7 gives 56. The context's average
        // width is in pixels and needs converting, while the font's own width is used as it is.
        if (info.width > 0) width = 8 * info.width;
        else if (context->averageCharWidth > 0) width = 8 * Px(context, context->averageCharWidth);
        // A font height may be negative, so its absolute value is taken. A line height, when
        // known, wins: height -13 with line height 16 gives 16.
        height = info.height < 0 ? -info.height : info.height;
        if (info.lineHeight > 0) height = info.lineHeight;
      }
      const bool grid = context->style == 1 || context->style == 4 || context->style == 9;
      // Only a field in the detail band of these styles gets a layout column of its own. In their
      // other bands the text is still drawn with the grid argument 1, but the record's
      // layoutColumn stays null.
      if (grid && context->layout && band == context->layout->detail)
        record->layoutColumn = kxDrawColumn(canvas, x, x + width, 0);
      gob = kxDrawText(canvas, band, record, nullptr, record->tooltipBlock, &record->transparency, font,
                       pgvStandardBackground(context, 1, 3), sample.c_str(), context->bar.colours[3][0] & ~0x20000000u,
                       Accent(context, GV_KIND_COMPUTE) << 16, x, y, x + width, y + height, 0, grid ? 1 : 0);
      // The gob is on the canvas before the dialog opens, so a cancel has to delete it again. The
      // presets skip the dialog.
      if (gob && kind == GV_KIND_COMPUTE && !AskExpression(context, &expression)) {
        kxDrawGobDelete(canvas, gob, 1);
        gob = nullptr;
      }
      if (!gob) {
        // The column was made before the gob, so it is removed both when drawing failed and when
        // the dialog was cancelled. It has to happen here, while the record that holds its pointer
        // still exists.
        if (record->layoutColumn) kxDrawColumnDelete(canvas, record->layoutColumn, 0, context);
        break;
      }
      record->source = KcPoolStrDup(context->pool, expression.c_str(), context->subPool);
      // A plain computed field now shows its expression, while the presets keep showing their
      // sample text.
      if (kind == GV_KIND_COMPUTE) kxDrawSetTextString(canvas, gob, expression.c_str(), 0);
      kxDrawSetTabOrder(canvas, gob, 0);
      break;
    }
    case GV_KIND_TABLEBLOB:
    case kTableBlob: {
      // A 30 by 30 "Blob" box, kept only when its dialog ends with OK.
      if (!make(GV_KIND_TABLEBLOB, 5)) return nullptr;
      record->flagByte |= 0x40;
      // A text height that is not known yet falls back to 13 pixels.
      const int height = context->textHeight > 0 ? context->textHeight : 13;
      KXDrawAttribute* font = kxDrawFont(canvas, Py(context, height), 0, 400, 0, 1, 0, 0, 2, 0, L"Tahoma", 1);
      gob = kxDrawText(canvas, band, record, nullptr, record->tooltipBlock, &record->transparency, font,
                       kxDrawBkgrnd(canvas, 0, 0xFFFFFF), L"Blob", 0, (Accent(context, GV_KIND_TABLEBLOB) << 16) | 2, x,
                       y, x + Px(context, 30), y + Py(context, 30), 0, 0);
      if (!gob) break;
      // Both blob kinds share record kind, name kind and box. Only the insert kind still tells
      // them apart, here for the dialog and below for the tab order.
      const INT_PTR answer = kind == kTableBlob ? pgvTableBlobDialog(context, gob) : pgvOleBlobDialog(context, gob);
      if (answer != IDOK) {
        kxDrawGobDelete(canvas, gob, 1);
        gob = nullptr;
        break;
      }
      int32_t tab = 0;
      if (kind == kTableBlob) {
        // An editable table blob comes after every control in the tab sequence.
        for (KXDrawGob* other = kxDrawGetGobFirst(canvas); other; other = kxDrawGetGobNext(canvas, other))
          if (other != gob && kxDrawGetTabOrder(canvas, other) > tab) tab = kxDrawGetTabOrder(canvas, other);
        // With 20 as the highest tab order on the canvas the new blob gets 30, and with no
        // positive one it gets 10. An OLE database blob keeps 0.
        tab += 10;
        if (tab < 1) tab = 0;
      }
      kxDrawSetTabOrder(canvas, gob, tab);
      // The source writer declares a blob column for each blob control, in this order.
      if (!context->tableBlobGobs) context->tableBlobGobs = KcListCreate(context->pool, context->subPool);
      // The gob joins the list only after OK, so a cancelled blob never has to be taken out of it.
      // Despite the list's name, both blob kinds are added.
      if (context->tableBlobGobs) KcListAppend(context->tableBlobGobs, gob);
      break;
    }
    case GV_KIND_GRAPH: {
      // A column graph of 300 by 200 pixels, kept only when its Graph Data dialog ends with
      // OK.
      if (!make(GV_KIND_GRAPH, 2)) return nullptr;
      record->flagByte |= 0x40;
      record->graph = static_cast<GvGraphPart*>(KcPoolAlloc(context->pool, sizeof(GvGraphPart), context->subPool));
      // gob is still null here, so the common end frees the record and gives its name back.
      if (!record->graph) break;
      memset(record->graph, 0, sizeof(GvGraphPart));
      // The same type 6 is passed to kxDrawGraph below, so the two have to be changed together.
      record->graph->engineType = 6;
      GveGraphPin();
      gob = kxDrawGraph(canvas, band, record, nullptr, record->tooltipBlock, x, y, x + Px(context, 300),
                        y + Py(context, 200), 6, 0, 0x20000000, Accent(context, GV_KIND_GRAPH));
      // Any answer but 1 drops the graph, and the common end then frees its record.
      if (gob && pgvGraphDataDialog(context, gob) != 1) {
        kxDrawGobDelete(canvas, gob, 1);
        gob = nullptr;
      }
      break;
    }
    case GV_KIND_REPORT: {
      // A nested report control, kept only when "Select Report" gives it a report.
      if (!make(GV_KIND_REPORT, 3)) return nullptr;
      record->flagByte |= 0x10;
      record->nested =
          static_cast<GvNestedReport*>(KcPoolAlloc(context->pool, sizeof(GvNestedReport), context->subPool));
      if (!record->nested) break;
      // Zeroed before the control is drawn, because the pool's memory can't be taken to be empty
      // and the dialog below works on this control.
      memset(record->nested, 0, sizeof(GvNestedReport));
      gob = kxDrawReport(canvas, band, record, record->tooltipBlock, nullptr, x, y, x + Px(context, 200),
                         y + Py(context, 60), L"");
      if (gob && pgvSelectReportForControl(context, gob) != 1) {
        kxDrawGobDelete(canvas, gob, 1);
        gob = nullptr;
      }
      break;
    }
    default:
      // Ink pictures are kept only when their content dialog ends with OK; the painter's
      // dialog for them answers Cancel.
      return nullptr;
  }
  // Shared by drawing calls that returned null, failed allocations and cancelled dialogs. The
  // cancelling cases have already deleted their gob, so only the record is left to free.
  if (!gob) {
    FreeRecord(context, record);
    return nullptr;
  }
  return gob;
}

// The result is 0 on every path, so it does not tell whether a control was made.
int pgvOnCanvasClick(GvPainterContext* context) {
  if (!context || !context->canvas || !context->reportLoaded) return 0;
  // GetKeyState is negative while the key is down.
  if (GetKeyState(VK_CONTROL) < 0) return 0;
  HWND canvas = context->canvas;
  int tool = context->insertTool;
  bool repeat = false;
  if (tool <= 1) {
    // The pointer tool inserts only with Shift held and a kind remembered from an earlier click.
    // With insertTool 1 and insertKind 7, a Shift-click goes on with tool 7 as a repeat; a plain
    // click ends here.
    if (tool != 1 || GetKeyState(VK_SHIFT) >= 0 || context->insertKind <= 1) return 0;
    tool = context->insertKind;
    repeat = true;
  }
  // A selected column is unselected before the band is looked up. It stays so even when the click
  // then only beeps or its dialog is cancelled.
  if (GvControlRecord* current = pgvRecordOf(context, static_cast<KXDrawGob*>(context->currentControl));
      current && current->kind == GV_KIND_COLUMN) {
    kxDrawHilite(canvas, nullptr);
    context->currentControl = nullptr;
    kxDrawSetGob(canvas, nullptr);
  }
  int32_t x = 0, y = 0;
  kxDrawGetMousePos(canvas, &x, &y);
  KXDrawBand* band = nullptr;
  if (context->layout && context->layout->detail) {
    // Style 3 puts new controls on the foreground layer and style 2 in the detail band, whatever
    // the click's height. The other styles take the band at y. Without a layout or detail band,
    // band stays null and is passed on like that.
    if (context->style == 3) band = kForeground;
    else if (context->style == 2) band = context->layout->detail;
    else band = pgvBandAtY(context, y);
    if (!band) {
      // Below the last band only graphs and OLE objects have a place to go. The return comes
      // before the tool is reset, so the user can click again with the same tool.
      if (tool != GV_KIND_GRAPH && tool != GV_KIND_OLE) {
        MessageBeep(0);
        return 0;
      }
      band = kForeground;
    }
  }
  // Remembered before the attempt, so a Shift-click repeats this kind even if its dialog was
  // cancelled.
  context->insertKind = static_cast<int16_t>(tool);
  context->flags |= kCreating;
  KXDrawGob* gob = pgvInsertControl(context, tool, band, x, y);
  // Cleared right after the call, ahead of the return for a null gob, so that a failed insertion
  // can't leave the flag set.
  context->flags &= ~kCreating;

  if (!repeat) {
    // The tool serves for one click: it falls back to the pointer even when nothing was made, and
    // the command display is refreshed to match.
    context->insertTool = 1;
    SyRefreshCommandUI(context->ide, context->frame);
  }
  // Nothing made: no selection change, nothing published, nothing to undo.
  if (!gob) return 0;
  context->modified = 1;
  context->runRequest = nullptr;
  Publish(context, PGVN_DESIGN_CHANGED);
  if (!repeat) {
    // The old selection goes before the new control becomes current, since clearing afterwards
    // could undo the new one. The notification comes last, when the context already names the new
    // control.
    pgvClearSelection(context);
    context->currentControl = gob;
    kxDrawHilite(canvas, gob);
    kxDrawSetGob(canvas, gob);
    pgvOnSelectionChanged(context, gob);
    Publish(context, PGVN_SELECTED_CHANGED);
    if (context->viewWindow) SetFocus(context->viewWindow);
  }
  // A Shift-click repeat is neither selected nor recorded for undo.
  if (!repeat) AddInsertionUndo(context, gob);
  // Posted rather than sent, so the command is handled after this click has returned, with the
  // selection and undo record in place. This also applies to a Shift-click repeat.
  if (tool == GV_KIND_OLE && context->viewWindow) PostMessageW(context->viewWindow, WM_COMMAND, 3143, 0);
  pgvUpdatePositionStatus(context);
  return 0;
}
