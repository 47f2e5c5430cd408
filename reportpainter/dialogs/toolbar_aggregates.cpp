// The toolbar's aggregate functions and the dialog that binds one to a custom button.
#include "dialogs/toolbar_aggregates.h"

#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "layout/column_controls.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"

// Turns the current selection into computed fields that hold aggregates, and lets the user pick an
// aggregate function by name. The command derives a reference from each selected control, finds
// the band below it, builds the expression text and puts a field there unless one with the same
// text exists. Another entry point makes a computed field from a ready expression, at a point its
// caller chooses. The painter's shell registers callbacks in one file-wide structure; they supply
// the current font and finish a successful command. The dialog uses a list position directly as an
// index into this table, so list and table must keep the same order and length.
const wchar_t* const kGvAggregateFunctions[13] = {L"avg",  L"count", L"first",  L"last", L"max", L"median", L"min",
                                                  L"mode", L"stdev", L"stdevp", L"sum",  L"var", L"varp"};

namespace {

constexpr wchar_t kProperty[] = L"CMPDILOG";
constexpr UINT kTemplate = 3450;
constexpr int kList = 110;
constexpr int kHelpButton = 111;
constexpr UINT kHelpTopic = 121;
constexpr UINT kSelectFirst = 3647;
constexpr int kComputeNameKind = 1;
// In characters; a longer column name is referred to by number instead.
constexpr size_t kLongestReference = 389;

// Shared by all painters in the process. Either callback may be null, so each is tested before it
// is called.
GvAggregateShell g_shell{};

bool GridStyle(int style) { return style == 1 || style == 4 || style == 9; }

// Accepts a null object, so callers can pass the current control or a lookup result unchecked; the
// canvas must exist.
GvControlRecord* RecordOf(GvPainterContext* painter, KXDrawGob* gob) {
  return gob ? static_cast<GvControlRecord*>(kxDrawGetUserData(painter->canvas, gob)) : nullptr;
}

// Falls back from the shell's font to the painter's default, then to a plain Tahoma, so a field
// can be made before the shell has registered anything.
KXDrawAttribute* CurrentFont(GvPainterContext* painter) {
  KXDrawAttribute* font = g_shell.font ? g_shell.font(painter) : nullptr;
  if (!font) font = static_cast<KXDrawAttribute*>(painter->defaultFont);
  if (!font) font = kxDrawFont(painter->canvas, -10, 0, 400, 0, 0, 0, 0, 0, 0, L"Tahoma", 1);
  return font;
}

// A zeroed computed-field record of the expression and format (pool copies), visible.
GvControlRecord* NewComputeRecord(GvPainterContext* painter, const wchar_t* expression, const wchar_t* format) {
  auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(painter->pool, sizeof(GvControlRecord), painter->subPool));
  if (!record) return nullptr;
  // Later code relies on the zeros: a null name or layout column tells the cleanup that there is
  // nothing to unregister or delete.
  memset(record, 0, sizeof(GvControlRecord));
  record->kind = GV_KIND_COMPUTE;
  record->visible = 1;
  record->flagByte |= 0x40;
  // The record gets its own copy, so the caller may free its expression buffer once the field is
  // made.
  record->source = KcPoolStrDup(painter->pool, expression, painter->subPool);
  if (wchar_t** slot = pgvKindFieldSlot(record, L"format"))
    *slot = KcPoolStrDup(painter->pool, format && format[0] ? format : L"[general]", painter->subPool);
  return record;
}

void FreeRecord(GvPainterContext* painter, GvControlRecord* record) {
  if (!record) return;
  // The name is unregistered first, while the record that holds it still exists. Without this step
  // a failed insertion would leave the name taken.
  if (record->name) pgvUnregisterControlName(painter, record->name);
  pgvFreeControlRecord(painter, record);
}

// The rectangle of a control (a column's is its group's), false without one.
bool ControlRect(GvPainterContext* painter, KXDrawGob* gob, const GvControlRecord* record, RECT* out) {
  if (record->kind == GV_KIND_COLUMN) return pgvGetGroupRect(painter, gob, out) != 0;
  return kxDrawGetGobRect(painter->canvas, gob, out) != 0;
}

// What an aggregate of the control refers to: a column's name when the report's name of it
// begins with a letter, else "#N"; a computed field's expression; empty for anything else.
std::wstring ReferenceOf(GvPainterContext* painter, const GvControlRecord* record) {
  if (record->kind == GV_KIND_COMPUTE) return record->source ? record->source : L"";
  if (record->kind != GV_KIND_COLUMN) return L"";
  const GvColumnEntry* entry = pgvColumnEntryOf(painter, record);
  if (!entry) return L"";
  const wchar_t* name = entry->name;
  // The length limit counts as well as the first letter: a column with index 2 named "_x", or with
  // a name of 390 characters, becomes "#3", while "salary" is used as it is.
  if (name && iswalpha(name[0]) && wcslen(name) <= kLongestReference) return name;
  return L"#" + std::to_wstring(record->columnIndex + 1);
}

}  // namespace

void pgvSetAggregateShell(const GvAggregateShell* shell) { g_shell = shell ? *shell : GvAggregateShell{}; }

KXDrawBand* pgvNextBandDown(GvPainterContext* painter, KXDrawBand* band) {
  if (!painter || !painter->layout || !band) return nullptr;
  const GvLayoutRecord* layout = painter->layout;
  const GvDataDefinition* data = layout->data;
  // Zero when the definition or its level array is missing, so the loops below never touch a null
  // pointer.
  const int levels = data && data->levels ? data->levelCount : 0;
  // The trailers from the innermost group outwards, then the summary band.
  auto outward = [&](int from) -> KXDrawBand* {
    // Level 0 is the outermost group, and levels without a trailer are skipped. With three levels
    // of which levels[1] has no trailer, the detail leads to levels[2], that trailer to levels[0],
    // and that one to the summary band.
    for (int i = from; i >= 0; --i)
      if (data->levels[i].trailer) return data->levels[i].trailer;
    return layout->summary;
  };
  if (band == layout->detail) return outward(levels - 1);
  for (int i = 0; i < levels; ++i)
    if (data->levels[i].trailer == band) return outward(i - 1);
  // The summary band itself ends here, so a field in it has no band to put an aggregate in.
  return nullptr;
}

int pgvFindComputedExpression(GvPainterContext* painter, KXDrawGob* first, const wchar_t* text) {
  if (!painter || !painter->canvas || !text) return 0;
  HWND canvas = painter->canvas;
  for (KXDrawGob* gob = first; gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const GvControlRecord* record = RecordOf(painter, gob);
    if (!record) continue;
    if (record->kind == GV_KIND_SELECTION) {
      // Members of a selection group are searched through the group's own chain, one level deep.
      // The comparison is case-sensitive: "SUM(a for all)" does not match "sum(a for all)".
      for (KXDrawGob* member = kxDrawGetGroupFirst(canvas, gob); member; member = kxDrawGetGroupNext(canvas, member)) {
        const GvControlRecord* inner = RecordOf(painter, member);
        if (inner && inner->kind == GV_KIND_COMPUTE && inner->source && wcscmp(inner->source, text) == 0) return 1;
      }
    } else if (record->kind == GV_KIND_COMPUTE && record->source && wcscmp(record->source, text) == 0) {
      return 1;
    }
  }
  return 0;
}

KXDrawGob* pgvCreateComputedControl(GvPainterContext* painter, const wchar_t* expression, KXDrawBand* band,
                                    KXDrawAttribute* font, KXDrawAttribute* background, uint32_t textColor,
                                    const wchar_t* sample, int32_t x, int32_t y, int nameKind) {
  if (!painter || !painter->canvas || !expression || !expression[0]) return nullptr;
  HWND canvas = painter->canvas;
  GvControlRecord* record = NewComputeRecord(painter, expression, L"[general]");
  if (!record) return nullptr;
  if (GridStyle(painter->style) && painter->layout && band == painter->layout->detail) {
    record->layoutColumn = kxDrawColumn(canvas, x, x + 100, 0);
    // The position is read back from the new layout column, and the field starts where the column
    // really lies; if the query fails, the requested x stands.
    int32_t at = x, width = 0;
    if (record->layoutColumn && kxDrawColumnPosition(canvas, record->layoutColumn, &at, &width)) x = at;
  }
  if (!font) font = CurrentFont(painter);
  int32_t height = 0, width = 0;
  kxDrawTextSize(canvas, sample && sample[0] ? sample : expression, font, &height, &width);
  // A text that measures as nothing still gets a visible field, 64 by 16 pixels converted to
  // logical units.
  if (width <= 0) width = kxDrawGetPXtoLX(canvas, 64);
  if (height <= 0) height = kxDrawGetPYtoLY(canvas, 16);
  int isString = 0, isNumber = 0;
  // The checker is borrowed and must be given back after use. When none is available both flags
  // stay 0 and the field is not right-aligned.
  if (GvExpressionCheck* check = pgvTakeExpressionCheck(painter)) {
    pgvCheckExpressionKinds(check, expression, &isString, &isNumber);
    pgvGiveBackExpressionCheck(painter, check);
  }
  record->alignment = isNumber ? 1 : 0;
  if (!record->name) pgvDefaultControlName(painter, record, nameKind);
  if (!background) background = pgvStandardBackground(painter, 1, 3);
  KXDrawGob* gob = kxDrawText(canvas, band, record, nullptr, record->tooltipBlock, &record->transparency, font,
                              background, expression, textColor, record->alignment, x, y, x + width, y + height, 0,
                              GridStyle(painter->style) ? 1 : 0);
  if (!gob) {
    // The layout column goes before the record, because the record holds the only pointer to it
    // here.
    if (record->layoutColumn) kxDrawColumnDelete(canvas, record->layoutColumn, 0, painter);
    FreeRecord(painter, record);
    return nullptr;
  }
  kxDrawSetTabOrder(canvas, gob, 0);
  return gob;
}

int pgvInsertAggregateControl(const wchar_t* reference, const wchar_t* function, GvPainterContext* painter,
                              KXDrawGob* source, KXDrawGob** made) {
  // Cleared before any test, so that a return without a new field leaves the caller with null.
  if (made) *made = nullptr;
  if (!reference || !reference[0] || !function || !function[0] || !painter || !painter->canvas || !painter->layout)
    return 0;
  HWND canvas = painter->canvas;
  const GvControlRecord* from = RecordOf(painter, source);
  // A missing source or one without a record yields no band, so the next test also guards the
  // later uses of the source's record.
  KXDrawBand* band = from ? pgvNextBandDown(painter, kxDrawGetSection(canvas, source)) : nullptr;
  if (!band) return 0;
  const wchar_t* suffix = L" for all)";
  wchar_t group[32] = L"";
  if (band != painter->layout->summary) {
    const GvDataDefinition* data = painter->layout->data;
    // Group numbers in expressions start at 1 while levels start at 0: "sum" of "salary" for the
    // trailer of levels[1] becomes "sum(salary for group 2)", and for the summary band "sum(salary
    // for all)".
    for (int i = data ? data->levelCount - 1 : -1; i >= 0 && !group[0]; --i)
      if (data->levels[i].trailer == band) swprintf(group, 32, L" for group %d)", i + 1);
    if (!group[0]) return 0;
    suffix = group;
  }
  wchar_t* expression = nullptr;
  int capacity = 0, length = 0;
  for (const wchar_t* piece : {function, L"(", reference, suffix})
    pgvAppendText(painter->pool, painter->subPool, &expression, &capacity, &length, piece);
  if (!expression) return 0;
  // Each exit from here on goes through this helper, which frees the expression buffer.
  auto done = [&](int result) {
    KcPoolFree(painter->pool, expression);
    return result;
  };
  if (pgvIsExpressionValid(painter, expression) & 0x8000) return done(0);
  // An existing field with this expression counts as success, with nothing made, so repeating the
  // command does not stack duplicates. The search covers the whole canvas, not just the target
  // band.
  if (pgvFindComputedExpression(painter, kxDrawGetGobFirst(canvas), expression)) return done(1);
  RECT rect{};
  if (!ControlRect(painter, source, from, &rect)) return done(0);
  const wchar_t* format = pgvKindField(from, L"format");
  // The aggregate takes over the source's format, alignment and flags; a source without a format
  // gives "[general]".
  GvControlRecord* record = NewComputeRecord(painter, expression, format);
  if (!record) return done(0);
  record->alignment = from->alignment;
  record->flags = from->flags;
  pgvDefaultControlName(painter, record, kComputeNameKind);
  // The field starts one pixel below the top of its band and keeps the source's left and right
  // edges and height, so it lines up under the control it summarises.
  const int32_t top = kxDrawGetSectionStart(canvas, band) + kxDrawGetPYtoLY(canvas, 1);
  const int32_t height = rect.bottom - rect.top;
  KXDrawGob* gob = kxDrawText(canvas, band, record, nullptr, record->tooltipBlock, &record->transparency,
                              CurrentFont(painter), pgvStandardBackground(painter, 1, 3), expression,
                              painter->bar.colours[3][0] & ~0x20000000u, record->alignment < 0 ? 0 : record->alignment,
                              rect.left, top, rect.right, top + height, 0, GridStyle(painter->style) ? 1 : 0);
  if (!gob) {
    FreeRecord(painter, record);
    return done(0);
  }
  kxDrawSetTabOrder(canvas, gob, 0);
  // A band lower than the new field grows to hold it, with 4 pixels to spare.
  const int32_t bottom = kxDrawGetSectionPos(canvas, band);
  // The shortfall is found in logical units and then converted to pixels. If the field ends at 110
  // and the band at 100, the 10 missing units are converted and 4 pixels added.
  if (top + height > bottom) {
    kxDrawSectionSize(canvas, band, kxDrawGetLYtoPY(canvas, top + height - bottom) + 4);
    // The view window is repainted because the bands below the resized one have moved against the
    // rulers.
    if (painter->rulersShown && painter->viewWindow) InvalidateRect(painter->viewWindow, nullptr, TRUE);
  }
  if (made) *made = gob;
  return done(1);
}

int pgvInsertAggregateControls(GvPainterContext* painter, const wchar_t* function) {
  if (!painter || !painter->canvas) return 0;
  SyRefreshCommandUI(painter->ide, painter->frame);
  auto* current = static_cast<KXDrawGob*>(painter->currentControl);
  const GvControlRecord* record = RecordOf(painter, current);
  std::vector<KXDrawGob*> made;
  bool succeeded = false;
  const bool single = record && record->kind != GV_KIND_SELECTION;
  // Reports success also when the aggregate already existed, but collects just the objects made
  // now. A control with an empty reference, such as a plain text, fails here.
  auto one = [&](KXDrawGob* gob, const GvControlRecord* of) {
    const std::wstring reference = ReferenceOf(painter, of);
    if (reference.empty()) return false;
    KXDrawGob* added = nullptr;
    if (!pgvInsertAggregateControl(reference.c_str(), function, painter, gob, &added)) return false;
    if (added) made.push_back(added);
    return true;
  };
  if (record && !single) {
    HWND canvas = painter->canvas;
    // The call stands left of the "or" on purpose: the other way round, the first success would
    // short-circuit and skip the remaining members. One success is enough for the whole command.
    for (KXDrawGob* member = kxDrawGetGroupFirst(canvas, current); member; member = kxDrawGetGroupNext(canvas, member))
      if (const GvControlRecord* of = RecordOf(painter, member)) succeeded = one(member, of) || succeeded;
  } else if (record) {
    succeeded = one(current, record);
  }
  // Reached with no selection too, since neither branch above then runs.
  if (!succeeded) {
    pgvMessageBox(painter, nullptr, MB_OK | MB_ICONEXCLAMATION, kSelectFirst);
    return 0;
  }
  SyRefreshCommandUI(painter->ide, painter->frame);
  painter->modified = 1;
  ReleaseCapture();
  // The list can be empty when the aggregates were there already, so the callback must accept a
  // count of 0.
  if (g_shell.finish) g_shell.finish(painter, current, single ? 1 : 0, made.data(), static_cast<int>(made.size()));
  return 1;
}

extern "C" INT_PTR CALLBACK PGV_ToolFunctionDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<GvToolFunctionDialog*>(lparam);
      if (!pgvDialogPropertyOpen(dialog, kProperty, record)) return TRUE;
      HWND list = GetDlgItem(dialog, kList);
      for (const wchar_t* name : kGvAggregateFunctions)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      SendMessageW(list, LB_SETCURSEL, 0, 0);
      // Set by hand because LB_SETCURSEL sends no LBN_SELCHANGE; OK without touching the list
      // therefore returns "avg".
      record->index = 0;
      KcDlgCenter(dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      // Commands can arrive while the dialog has no record attached, for instance during its
      // creation.
      auto* record = static_cast<GvToolFunctionDialog*>(pgvDialogPropertyGet(dialog, kProperty));
      if (!record) return FALSE;
      const int id = LOWORD(wparam);
      if (id == kList && HIWORD(wparam) == LBN_SELCHANGE) {
        const LRESULT index = SendMessageW(GetDlgItem(dialog, kList), LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL returns -1 without a selection; the last valid choice is then kept.
        if (index >= 0 && index < 13) record->index = static_cast<int16_t>(index);
        return TRUE;
      }
      // Enter and Escape arrive as IDOK and IDCANCEL with a zero high word, which equals
      // BN_CLICKED, so they pass this test like real clicks.
      if (HIWORD(wparam) != BN_CLICKED) return FALSE;
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id == IDOK ? 1 : 0);
        return TRUE;
      }
      if (id == kHelpButton) {
        SyShowHelp(record->ide, kHelpTopic);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      // Only the property is removed; the record belongs to the function that ran the dialog.
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    default:
      return FALSE;
  }
}

extern "C" wchar_t* __stdcall pgvToolFunctionDlg(HWND owner, SyIdeContext* ide) {
  if (!ide) ide = SyGetIdeContext();
  if (!ide || !ide->pool) return nullptr;
  // Lives on this stack frame, which outlasts the modal dialog, so the procedure can write the
  // choice straight into it.
  GvToolFunctionDialog record{ide, 0};
  const int ended = pgvDialogRun(kTemplate, owner, PGV_ToolFunctionDlgProc, &record);
  if (ended != 1 || record.index < 0 || record.index >= 13) return nullptr;
  return KcPoolStrDup(ide->pool, kGvAggregateFunctions[record.index], nullptr);
}
