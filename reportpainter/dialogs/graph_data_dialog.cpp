// The Graph Data dialog and the wizard's graph settings.
#include "dialogs/graph_data_dialog.h"

#include <commctrl.h>

#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "gvengine/gve_graph.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_controls.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/layout_context.h"
#include "layout/painter_utils.h"
#include "propertymodel/graph/graph_pages.h"

namespace {

// Lets the user choose a graph's category, values, series, rows and type, with a sample that
// follows the type and the series switch. Filling the lists settles the starting series and type,
// from which a copy of the control's graph is set up and drawn; clicks change only this copy. OK
// writes the texts into the control record and the type into the real graph, then repaints it. The
// record behind the dialog lives on the stack of pgvGraphDataDialog, which also releases the copy
// and the images. The wizard's entry applies similar settings without a dialog.
const wchar_t kProperty[] = L"PGRAPHDLG";
constexpr int kSeriesList = 111, kCategory = 112, kValues = 113, kRows = 114, kSample = 115, kSeries = 116;
constexpr int kCategoryLabel = 117, kValuesLabel = 118, kTypes = 119;
// Bases of numbered runs: list position i takes text 2450 + i and icon 11880 + i, so the last
// position, 16, uses 2466 and 11896.
constexpr UINT kTypeTexts = 2450, kTypeIcons = 11880, kAll = 3953, kPage = 3954, kRequired = 3970;
constexpr int kTypeCount = 17;
constexpr int kColumnPosition = 2;  // "Column", the type a new graph starts with
constexpr size_t kTextLimit = 512;

// The engine's graph type of each list position.
const int kTypeCodes[kTypeCount] = {0, 1, 6, 11, 12, 13, 15, 2, 7, 16, 14, 4, 9, 3, 8, 5, 10};

// `control` and `graph` are borrowed from the canvas; `images` and `sample` are made for the
// dialog and must be released with it. `type` starts at 6, the code at list position 2.
struct GraphDataRecord {
  GvPainterContext* painter = nullptr;
  KXDrawGob* gob = nullptr;
  GvControlRecord* control = nullptr;
  HIMAGELIST images = nullptr;
  void* graph = nullptr;   // the control's graph
  void* sample = nullptr;  // a copy drawn in the sample area
  int32_t type = 6;
  int32_t series = 0;
};

bool IsNumberType(int type) { return type == 2 || (type >= 10 && type <= 13); }

wchar_t** Slot(GraphDataRecord* record, const wchar_t* name) {
  return record->control ? pgvKindFieldSlot(record->control, name) : nullptr;
}

// Strips the mark of the keyboard shortcut so that a dialog label can serve as an axis label:
// "&Values" gives "Values". Labels beyond 127 characters are cut.
std::wstring WithoutAmpersand(HWND dialog, int id) {
  wchar_t text[128] = L"";
  GetDlgItemTextW(dialog, id, text, 128);
  std::wstring out;
  for (const wchar_t* c = text; *c; ++c)
    if (*c != L'&') out += *c;
  return out;
}

void AddString(HWND dialog, int id, const std::wstring& text) {
  SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The sample's data: the engine's sample values, three series with Series on, else one.
void SampleSeries(GraphDataRecord* record) {
  GveGraphSetHasSeriesExpression(record->sample, record->series);
  GveGraphSetNumber(record->sample, "SetSampleData", record->series);
}

void RedrawSample(HWND dialog) {
  if (HWND sample = GetDlgItem(dialog, kSample)) {
    InvalidateRect(sample, nullptr, TRUE);
    UpdateWindow(sample);
  }
}

void FillColumns(HWND dialog, GraphDataRecord* record) {
  const GvLayoutRecord* layout = record->painter->layout;
  const GvDataDefinition* data = layout ? layout->data : nullptr;
  for (int i = 0; data && data->columns && i < data->columnCount; ++i) {
    const GvColumnEntry& column = data->columns[i];
    const std::wstring choice = gvgraph::pgvGraphColumnChoice(column.name);
    AddString(dialog, kSeriesList, choice);
    AddString(dialog, kCategory, choice);
    AddString(dialog, kValues, choice);
    // The values list offers each column twice, bare and aggregated. A number column `salary`
    // gives "sum(salary for graph)", others a count; the 32 extra characters are for the words
    // around the name.
    wchar_t total[kTextLimit + 32];
    swprintf(total, kTextLimit + 32, IsNumberType(column.type) ? L"sum(%ls for graph)" : L"count(%ls for graph)",
             choice.c_str());
    AddString(dialog, kValues, total);
  }
  // The rows: all, each group level, the page.
  AddString(dialog, kRows, pgvFormatString(kAll));
  // Fixes the order that Apply reads back by position: 0 is all rows, 1 to `levels` the groups and
  // the last entry the page.
  const int levels = data ? data->levelCount : 0;
  for (int level = 1; level <= levels; ++level) {
    wchar_t text[32];
    swprintf(text, 32, L"Group %d", level);
    AddString(dialog, kRows, text);
  }
  AddString(dialog, kRows, pgvFormatString(kPage));
  // A graph given its data before shows it again; a new one starts with "All".
  const wchar_t* range = pgvKindField(record->control, L"range");
  const int rows = range ? _wtoi(range) : 0;
  // With two group levels, -1 selects position 3, 2 selects position 2, and 5, which names no
  // level of this report, falls back to 0.
  const int position = rows == -1 ? levels + 1 : rows >= 0 && rows <= levels ? rows : 0;
  SendDlgItemMessageW(dialog, kRows, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  if (record->painter->style == 3) EnableWindow(GetDlgItem(dialog, kRows), FALSE);
  const struct {
    const wchar_t* field;
    int id;
  } texts[] = {{L"category", kCategory}, {L"values", kValues}, {L"series", kSeriesList}};
  for (const auto& text : texts) {
    const wchar_t* value = pgvKindField(record->control, text.field);
    if (value && *value) SetDlgItemTextW(dialog, text.id, value);
  }
  const wchar_t* series = pgvKindField(record->control, L"series");
  // A stored series text is what marks the switch as on; the flag then drives the check box, the
  // series list and the sample.
  record->series = series && *series ? 1 : 0;
  CheckDlgButton(dialog, kSeries, record->series ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(dialog, kSeriesList), record->series);
}

void FillTypes(HWND dialog, GraphDataRecord* record) {
  HWND list = GetDlgItem(dialog, kTypes);
  record->images = ImageList_Create(32, 32, ILC_MASK | ILC_COLOR24, kTypeCount, 0);
  if (record->images) {
    for (int i = 0; i < kTypeCount; ++i) {
      HICON icon = LoadIconW(kxgvd::Module(), MAKEINTRESOURCEW(kTypeIcons + static_cast<UINT>(i)));
      // The image list keeps its own copy, and an icon from LoadIconW is shared and must not be
      // destroyed here.
      if (icon) ImageList_AddIcon(record->images, icon);
    }
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(record->images));
  }
  const COLORREF grey = 12632256;
  SendMessageW(list, LVM_SETBKCOLOR, 0, grey);
  SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, grey);
  for (int i = 0; i < kTypeCount; ++i) {
    std::wstring text = pgvFormatString(kTypeTexts + static_cast<UINT>(i));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = i;
    item.pszText = text.data();
    item.iImage = i;
    item.lParam = i;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // A new graph starts as a column graph; one of a type the list shows keeps it.
  int32_t type = -1;
  const int kept = record->graph && GveGraphGetType(record->graph, &type) == 0 ? pgvGraphPositionOfType(type) : -1;
  // A category field that is set marks a graph that was given data before. Type 13 then keeps
  // position 5; without a category the same graph starts at position 2, type 6.
  const int position =
      record->control && pgvKindField(record->control, L"category") && kept >= 0 ? kept : kColumnPosition;
  record->type = kTypeCodes[position];
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  // The selection sends LVN_ITEMCHANGED before it returns, and TypeChosen maps the position back
  // to the type already set above, so the type in the record does not change.
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&state));
  SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(position), FALSE);
}

void PrepareSample(HWND dialog, GraphDataRecord* record) {
  // Works on a copy, so Cancel has nothing to undo in the real graph.
  record->sample = GveGraphCopy(record->graph);
  if (!record->sample) return;
  GveGraphSetType(record->sample, record->type);
  SampleSeries(record);
  // The sample stands on the dialog's own colour (a graph's "transparent" ground has nothing
  // behind it here).
  GveGraphSetNumber(record->sample, "SetBackColor", static_cast<int>(GetSysColor(COLOR_BTNFACE)));
  GveGraphSetAxisLabel(record->sample, 1, WithoutAmpersand(dialog, kCategoryLabel).c_str());
  GveGraphSetAxisLabel(record->sample, 2, WithoutAmpersand(dialog, kValuesLabel).c_str());
  // The axis labels in the dialog's font height, the values label turned upright.
  int height = -11;
  if (HWND sample = GetDlgItem(dialog, kSample)) {
    HDC dc = GetDC(sample);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    // A negative font height means character height without internal leading: a height of 16 with
    // a leading of 3 gives -13. If the measuring fails, -11 stays.
    if (GetTextMetricsW(dc, &metrics)) height = -(metrics.tmHeight - metrics.tmInternalLeading);
    SelectObject(dc, old);
    ReleaseDC(sample, dc);
  }
  // Parts 3 and 4 are the two axis labels. Each is read, changed and written back so its other
  // display settings survive; escapement counts tenths of a degree, so 900 is a quarter turn.
  for (int part = 3; part <= 4; ++part) {
    BGRDISPLAYRECORD display{};
    if (GveGraphGetDisplay(record->sample, part, &display) != 0) continue;
    display.font.lfHeight = height;
    display.font.lfEscapement = display.font.lfOrientation = part == 4 ? 900 : 0;
    GveGraphSetDisplay(record->sample, part, &display);
  }
}

void DrawSample(GraphDataRecord* record, const DRAWITEMSTRUCT* draw) {
  FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(COLOR_BTNFACE));
  const RECT& r = draw->rcItem;
  // A margin of 2 pixels on each side takes 4 off both sizes, so a 200 by 120 area draws 196 by
  // 116.
  GveGraphPaint(record->sample, draw->hDC, r.left + 2, r.top + 2, r.right - r.left - 4, r.bottom - r.top - 4);
}

void Init(HWND dialog, GraphDataRecord* record) {
  // The order matters: the first call sets `series`, the second `type`, and the sample is built
  // from both.
  FillColumns(dialog, record);
  FillTypes(dialog, record);
  PrepareSample(dialog, record);
  KcDlgCenter(dialog);
}

std::wstring ComboText(HWND dialog, int id) {
  wchar_t text[kTextLimit + 1] = L"";
  GetDlgItemTextW(dialog, id, text, static_cast<int>(kTextLimit + 1));
  return text;
}

bool Blank(const std::wstring& text) {
  for (wchar_t c : text)
    if (!iswspace(c)) return false;
  return true;
}

// The old text goes back to the pool before the new one is copied, so `text` must not point into
// the slot being replaced. Null empties the field.
void Store(GraphDataRecord* record, const wchar_t* field, const wchar_t* text) {
  wchar_t** slot = Slot(record, field);
  if (!slot) return;
  GvPainterContext* painter = record->painter;
  if (*slot) KcPoolFree(painter->pool, *slot);
  *slot = text ? KcPoolStrDup(painter->pool, text, painter->subPool) : nullptr;
}

// OK: each text read and stored in turn; an empty one is refused (the texts read before it
// stay stored).
bool Apply(HWND dialog, GraphDataRecord* record) {
  const struct {
    int id;
    const wchar_t* field;
  } texts[] = {{kCategory, L"category"}, {kValues, L"values"}, {kSeriesList, L"series"}};
  for (const auto& text : texts) {
    if (text.id == kSeriesList && !record->series) {
      Store(record, L"series", nullptr);
      continue;
    }
    const std::wstring value = ComboText(dialog, text.id);
    if (Blank(value)) {
      pgvMessageBox(record->painter, record->painter->viewWindow, MB_ICONERROR, kRequired);
      SetFocus(GetDlgItem(dialog, text.id));
      return false;
    }
    Store(record, text.field, value.c_str());
  }
  const LRESULT selected = SendDlgItemMessageW(dialog, kRows, CB_GETCURSEL, 0, 0);
  const LRESULT count = SendDlgItemMessageW(dialog, kRows, CB_GETCOUNT, 0, 0);
  // The last entry is stored as -1: with two group levels the four positions 0, 1, 2, 3 become 0,
  // 1, 2, -1. No selection counts as all rows.
  const int rows = selected == CB_ERR ? 0 : selected == count - 1 ? -1 : static_cast<int>(selected);
  Store(record, L"range", std::to_wstring(rows).c_str());
  GvPainterContext* painter = record->painter;
  // Only here, after the required texts have passed, does the dialog touch the real graph; the
  // type held in the control's record is kept equal to it.
  GveGraphSetHasSeriesExpression(record->graph, record->series);
  GveGraphSetType(record->graph, record->type);
  if (record->control && record->control->graph) record->control->graph->engineType = record->type;
  kxDrawGraphRepaint(painter->canvas, record->gob);
  painter->modified = 1;
  return true;
}

void TypeChosen(HWND dialog, GraphDataRecord* record, const NMLISTVIEW* change) {
  // The list also reports deselection and focus changes, so only a change from not selected to
  // selected counts.
  if (!(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED)) return;
  record->type = pgvGraphTypeOfPosition(change->iItem);
  GveGraphSetType(record->sample, record->type);
  SampleSeries(record);
  RedrawSample(dialog);
}

void SeriesSwitched(HWND dialog, GraphDataRecord* record) {
  record->series = IsDlgButtonChecked(dialog, kSeries) == BST_CHECKED ? 1 : 0;
  EnableWindow(GetDlgItem(dialog, kSeriesList), record->series);
  // Clearing the text means that switching the series on again starts from an empty entry, which
  // OK refuses until it is filled.
  if (!record->series) SetDlgItemTextW(dialog, kSeriesList, L"");
  SampleSeries(record);
  RedrawSample(dialog);
}

}  // namespace

// Position 2 gives 6; a position outside 0 to 16 gives 1.
int pgvGraphTypeOfPosition(int position) { return position >= 0 && position < kTypeCount ? kTypeCodes[position] : 1; }

int pgvGraphPositionOfType(int type) {
  for (int i = 0; i < kTypeCount; ++i)
    if (kTypeCodes[i] == type) return i;
  return -1;
}

extern "C" INT_PTR CALLBACK PGV_GraphDataDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<GraphDataRecord*>(lparam);
      if (!pgvDialogPropertyOpen(dialog, kProperty, record)) return TRUE;
      Init(dialog, record);
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* record = static_cast<GraphDataRecord*>(pgvDialogPropertyGet(dialog, kProperty));
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (!record || !draw || draw->CtlID != kSample) return FALSE;
      DrawSample(record, draw);
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* record = static_cast<GraphDataRecord*>(pgvDialogPropertyGet(dialog, kProperty));
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (record && header && header->idFrom == kTypes && header->code == LVN_ITEMCHANGED)
        TypeChosen(dialog, record, reinterpret_cast<const NMLISTVIEW*>(lparam));
      return FALSE;
    }
    case WM_COMMAND: {
      auto* record = static_cast<GraphDataRecord*>(pgvDialogPropertyGet(dialog, kProperty));
      const int id = LOWORD(wparam);
      if (id == IDOK && record) {
        if (Apply(dialog, record)) EndDialog(dialog, 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == kSeries && record && HIWORD(wparam) == BN_CLICKED) {
        SeriesSwitched(dialog, record);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    default:
      return FALSE;
  }
}

int pgvGraphDataDialog(GvPainterContext* painter, KXDrawGob* graph) {
  if (!painter || !painter->canvas || !graph) return 0;
  GraphDataRecord record;
  record.painter = painter;
  record.gob = graph;
  record.control = static_cast<GvControlRecord*>(kxDrawGetUserData(painter->canvas, graph));
  record.graph = kxDrawGraphGetHandle(painter->canvas, graph);
  if (!record.control || record.control->kind != GV_KIND_GRAPH) return 0;
  // Template controls can only be created from registered classes, so this comes before the run.
  KcControlsRegisterClasses();
  const int result = pgvDialogRun(3478, painter->viewWindow, &PGV_GraphDataDlgProc, &record);
  GveGraphDestroy(record.sample);
  if (record.images) ImageList_Destroy(record.images);
  return result == 1 ? 1 : 0;
}

extern "C" {

int32_t __stdcall PGV_GraphDataDialog(HWND window, const wchar_t* object) {
  GvPainterContext* painter = nullptr;
  // Climbs from the given window through its parents until one belongs to a painter, so a child
  // window of the view will do.
  for (HWND at = window; at && !painter; at = GetParent(at)) painter = pgvContextOfWindow(at);
  if (!painter || !painter->canvas || !object) return -1;
  for (KXDrawGob* gob = kxDrawGetGobFirst(painter->canvas); gob; gob = kxDrawGetGobNext(painter->canvas, gob)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(painter->canvas, gob));
    // The first control with this name, compared without regard to case, decides: if it is no
    // graph the answer is -1 and the search ends.
    if (record && record->name && _wcsicmp(record->name, object) == 0)
      return record->kind == GV_KIND_GRAPH ? pgvGraphDataDialog(painter, gob) : -1;
  }
  return -1;
}

int32_t __stdcall pgvApplyWizardGraphSettings(GvPainterContext* painter, const GvWizardGraphSettings* settings) {
  if (!painter || !painter->canvas || !settings) return 0;
  auto* gob = static_cast<KXDrawGob*>(painter->currentControl);
  auto* control = gob ? static_cast<GvControlRecord*>(kxDrawGetUserData(painter->canvas, gob)) : nullptr;
  if (!control || control->kind != GV_KIND_GRAPH) return 0;
  painter->modified = 1;
  const struct {
    const wchar_t* field;
    const wchar_t* text;
  } texts[] = {{L"category", settings->category}, {L"values", settings->values}, {L"series", settings->series}};
  for (const auto& text : texts) {
    // A missing or empty setting keeps the stored text, where the dialog would clear the series.
    if (!text.text || !*text.text) continue;
    wchar_t** slot = pgvKindFieldSlot(control, text.field);
    if (!slot) continue;
    if (*slot) KcPoolFree(painter->pool, *slot);
    *slot = KcPoolStrDup(painter->pool, text.text, painter->subPool);
  }
  void* graph = kxDrawGraphGetHandle(painter->canvas, gob);
  // Read back from the control, not from the settings, so a series stored earlier still counts
  // when the settings name none.
  const wchar_t* series = pgvKindField(control, L"series");
  GveGraphSetHasSeriesExpression(graph, series && *series ? 1 : 0);
  kxDrawGraphType(painter->canvas, gob, settings->type);
  if (control->graph) control->graph->engineType = settings->type;
  // An empty title leaves the graph's own in place.
  if (settings->title && *settings->title) GveGraphSetTitle(graph, settings->title);
  kxDrawGraphRepaint(painter->canvas, gob);
  return 1;
}

}  // extern "C"
