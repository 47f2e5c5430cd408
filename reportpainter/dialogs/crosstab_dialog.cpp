// The Crosstab Definition dialog and the Crosstab Retrieval dialog.
#include "dialogs/crosstab_dialog.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <set>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "dialogs/dialog_property.h"
#include "dialogs/drag_lists.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_crosstab.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "layout/control_kinds.h"
#include "layout/crosstab_definition.h"
#include "layout/expression_check.h"
#include "layout/painter_dialogs.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "propertymodel/property_variable.h"
#include "sourcewriter/source_sections.h"

namespace {

constexpr int kColumns = 111, kRows = 112, kValues = 113, kSource = 114, kDynamic = 118, kHelp = 110;
// The order matters: index 0, 1 and 2 here match the columns, rows and values entries of kParts
// and of the texts[3] arrays in Accept and Build.
constexpr int kTargets[] = {kColumns, kRows, kValues};
constexpr wchar_t kProperty[] = L"CRFDILOG";
constexpr wchar_t kRetrieveProperty[] = L"CRRDILOG";
// The Crosstab Retrieval dialog shows once its retrieval has lasted this long.
constexpr UINT kShowAfterMs = 400;
constexpr UINT kNoTable = 3893, kNoRows = 3894, kCorrect = 3876, kNullExpression = 3766, kBuilding = 3658,
               kReady = 3600, kNoLists = 3999;
constexpr int kHelpTopic = 104;
constexpr int kCellLimit = 4096;

// State of one run of the definition dialog, or of one build without it. It lives on the stack of
// the entry point; RestoreTable gives back the table, ReleaseBuild the objects and windows of a
// build, and Finish the syntax and the check record. The first two clear the pointers they
// release, so repeating them does no harm.
struct CrosstabDialogRecord {
  GvPainterContext* painter = nullptr;
  GvControlRecord* crosstab = nullptr;
  // When nonzero, Cancel is held back like OK until the three target lists have rows.
  int required = 0;
  // Its report is what the expressions are parsed against. It stays null when the crosstab is not
  // the painter's own or the report could not be made.
  GvExpressionCheck* check = nullptr;
  GvDataDefinition* table = nullptr;  // the source column table, current while the dialog runs
  GvDataDefinition* saved = nullptr;  // the painter's own table record
  GvDragLists lists{};
  // The build of an accepted definition.
  GveObject* oldObject = nullptr;
  // A small child window of the canvas over oldObject; for a static crosstab the rows are
  // retrieved into it.
  HWND child = nullptr;
  GveObject* newObject = nullptr;
  HWND popup = nullptr;
  GveCrosstabHandle* base = nullptr;
  GveCrosstabHandle* layout = nullptr;
  HWND built = nullptr;
  // The syntax of the built report, an engine string. It outlives ReleaseBuild because the entry
  // points reload the report from it after the dialog has closed; Finish frees it.
  wchar_t* syntax = nullptr;
  // The dialog and its controls found so far (Item): a look-up by id asks the window
  // manager for the dialog's whole child list, so each control is looked up once.
  HWND dialog = nullptr;
  struct {
    int id;
    HWND window;
  } items[12] = {};
  int itemCount = 0;
  // OK's build runs (its retrieval pumps the thread's messages): the dialog's commands wait.
  bool building = false;
};

// Lives on the stack of pgvCrosstabRetrieve. The timer and dialog procedures change it while the
// retrieval pumps messages; they run on the same thread, so no lock is needed.
struct RetrieveRecord {
  GvPainterContext* painter = nullptr;
  HWND control = nullptr;
  HWND owner = nullptr;   // the window the Crosstab Retrieval dialog is owned by
  HWND dialog = nullptr;  // the Crosstab Retrieval dialog, once shown
  // Nonzero while the show timer is pending. ShowRetrieval compares it with the timer that fired
  // and sets it to 0, which tells pgvCrosstabRetrieve that nothing is left to kill.
  UINT_PTR timer = 0;
  int cancelled = 0;
  int retrieving = 0;
  int ended = 0;
};

// The retrieval running on this thread, which the show timer's procedure reads.
thread_local RetrieveRecord* runningRetrieval = nullptr;

// The dialogs' records travel as their window property (what finds the dialog from
// outside) and in the dialog's user slot, which the procedures read on every message: a
// property is looked up by name in the window manager, the slot read in place.
bool OpenRecord(HWND dialog, const wchar_t* name, void* record) {
  if (!pgvDialogPropertyOpen(dialog, name, record)) return false;
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
  return true;
}

// Null until OpenRecord has filled the slot and again after CloseRecord, so messages that arrive
// before or after that time go unhandled.
void* RecordOf(HWND dialog) { return reinterpret_cast<void*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

void CloseRecord(HWND dialog, const wchar_t* name) {
  SetWindowLongPtrW(dialog, DWLP_USER, 0);
  pgvDialogPropertyRemove(dialog, name);
}

// The show timer's procedure: the Crosstab Retrieval dialog of the running retrieval made,
// placed over its owner and shown (painted at once: the retrieval holds the thread between
// its pumps).
void CALLBACK ShowRetrieval(HWND, UINT, UINT_PTR timer, DWORD) {
  // A Windows timer keeps firing until it is killed, and the dialog is to be made once.
  KillTimer(nullptr, timer);
  RetrieveRecord* record = runningRetrieval;
  // A tick that does not belong to the retrieval now running is dropped.
  if (!record || record->timer != timer) return;
  record->timer = 0;
  if (record->ended || record->dialog) return;
  record->dialog = CreateDialogParamW(kxgvd::Module(), MAKEINTRESOURCEW(3447), record->owner, PGV_CrossRetDlgProc,
                                      reinterpret_cast<LPARAM>(record));
  if (!record->dialog) return;
  KcDlgCenter(record->dialog);
  ShowWindow(record->dialog, SW_SHOWNORMAL);
  UpdateWindow(record->dialog);
}

// The definition dialog's control `id` (null when it has none).
HWND Item(CrosstabDialogRecord* record, int id) {
  for (int i = 0; i < record->itemCount; ++i)
    if (record->items[i].id == id) return record->items[i].window;
  // A control that is not found is not remembered, so it is looked up again next time. Once the 12
  // entries are in use, further controls are still found, just without being kept.
  HWND window = record->dialog ? GetDlgItem(record->dialog, id) : nullptr;
  if (window && record->itemCount < static_cast<int>(sizeof record->items / sizeof record->items[0]))
    record->items[record->itemCount++] = {id, window};
  return window;
}

bool Blank(const std::wstring& text) {
  for (wchar_t c : text)
    if (!iswspace(c)) return false;
  return true;
}

std::wstring Trimmed(const std::wstring& text) {
  size_t first = 0, last = text.size();
  while (first < last && iswspace(text[first])) ++first;
  while (last > first && iswspace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// The lists count their rows from 1. The result is in row order, which Accept relies on when it
// joins the texts into a definition.
std::vector<std::wstring> Column1(HWND list) {
  std::vector<std::wstring> texts;
  const int32_t count = pgvListRowCount(list);
  for (int32_t row = 1; row <= count; ++row) texts.push_back(pgvListCell(list, row, 1, kCellLimit));
  return texts;
}

// Entries a and b become "a, b", the form that SourceNames splits again and GveParseExpressionList
// reads.
std::wstring Joined(const std::vector<std::wstring>& texts) {
  std::wstring text;
  for (size_t i = 0; i < texts.size(); ++i) text += (i ? L", " : L"") + texts[i];
  return text;
}

// The source names the definition gives: its list, else its loaded "sourcenames" text.
std::vector<std::wstring> SourceNames(const GvControlRecord* crosstab) {
  std::vector<std::wstring> names;
  if (!crosstab) return names;
  if (const GvTextList* list = crosstab->crosstabSources) {
    for (int i = 0; i < list->count; ++i) names.push_back(list->texts[i] ? list->texts[i] : L"");
    return names;
  }
  const wchar_t* loaded = pgvKindField(crosstab, L"sourcenames");
  if (!loaded || Blank(loaded)) return names;
  std::wstring text = loaded;
  size_t start = 0;
  for (;;) {
    // Cuts at each comma and trims the pieces: "id, dept ,pay" gives id, dept and pay. An empty
    // piece is kept as an empty name, because a name belongs to the source column at the same
    // position.
    const size_t comma = text.find(L',', start);
    names.push_back(Trimmed(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start)));
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  return names;
}

// Frees the list the crosstab holds and installs copies of `names`. With no names it just frees,
// leaving crosstabRebuilt alone; callers use that to drop a temporary list. A caller that wants to
// keep the old list must take it out of crosstabSources first, or it is freed here.
void SetSourceNames(GvPainterContext* painter, GvControlRecord* crosstab, const std::vector<std::wstring>& names) {
  if (GvTextList* old = crosstab->crosstabSources) {
    for (int i = 0; i < old->count; ++i)
      if (old->texts[i]) KcPoolFree(painter->pool, old->texts[i]);
    KcPoolFree(painter->pool, old);
    crosstab->crosstabSources = nullptr;
  }
  if (names.empty() || names.size() > 0x7FFF) return;
  // GvTextList already contains room for one pointer, hence names.size() - 1 more: three names
  // need the struct and two extra pointers.
  const size_t bytes = sizeof(GvTextList) + sizeof(wchar_t*) * (names.size() - 1);
  auto* list = static_cast<GvTextList*>(KcPoolAlloc(painter->pool, bytes, painter->subPool));
  if (!list) return;
  memset(list, 0, bytes);
  for (const std::wstring& name : names) {
    if (!(list->texts[list->count] = KcPoolStrDup(painter->pool, name.c_str(), painter->subPool))) break;
    // The count grows after a copy has succeeded, so it covers valid texts alone when the pool
    // runs out midway.
    ++list->count;
  }
  crosstab->crosstabSources = list;
  // The writer writes the names of the list.
  crosstab->crosstabRebuilt = 1;
}

// Replaces one text of the definition with a pool copy. A name that has no field of this kind is
// ignored.
void SetKindText(GvPainterContext* painter, GvControlRecord* crosstab, const wchar_t* name, const std::wstring& text) {
  const int index = pgvKindFieldIndex(GV_KIND_CROSSTAB, name);
  if (index < 0 || index >= GV_KIND_FIELDS) return;
  if (crosstab->kindValues[index]) KcPoolFree(painter->pool, crosstab->kindValues[index]);
  crosstab->kindValues[index] = KcPoolStrDup(painter->pool, text.c_str(), painter->subPool);
}

// True when the crosstab is the one in the painter's layout. The source table is made, and the
// report built, for that case alone.
bool IsPainterCrosstab(GvPainterContext* painter, GvControlRecord* crosstab) {
  return painter && painter->layout && crosstab && painter->layout->crosstab == crosstab;
}

// The crosstab-only source written over the source column table (current while the
// dialog runs): the report the lists and their expressions are read over.
std::wstring CrosstabSource(GvPainterContext* painter) {
  // Writes from whatever painter->layout->data points to at the moment, so callers make the source
  // table current first. The pool text is freed whether or not it was usable; a failure gives an
  // empty string.
  wchar_t* text = nullptr;
  std::wstring source;
  if (pgvPrepareCrosstabSource(painter, &text) > 0 && text) source = text;
  if (text) KcPoolFree(painter->pool, text);
  return source;
}

// Lets go of a build in reverse: the crosstab handles, then the windows, then the report objects
// those windows show. The pointers are cleared, so it can run after a refused OK and again in
// Finish. `syntax` is left for the caller.
void ReleaseBuild(CrosstabDialogRecord* record) {
  GveFreeCrosstabHandle(record->layout);
  record->layout = nullptr;
  GveFreeCrosstabHandle(record->base);
  record->base = nullptr;
  for (HWND* window : {&record->built, &record->popup, &record->child})
    if (*window) {
      // A window may already have gone with its parent, so the handle is tested before it is
      // destroyed.
      if (IsWindow(*window)) DestroyWindow(*window);
      *window = nullptr;
    }
  GveDestroyObject(record->newObject);
  record->newObject = nullptr;
  GveDestroyObject(record->oldObject);
  record->oldObject = nullptr;
}

void FillTargets(CrosstabDialogRecord* record) {
  static const wchar_t* const kParts[] = {L"columns", L"rows", L"values"};
  for (int i = 0; i < 3; ++i) {
    const wchar_t* text = record->crosstab ? pgvKindField(record->crosstab, kParts[i]) : nullptr;
    // Without a check report the text cannot be split into items, so the list stays empty.
    if (!text || Blank(text) || !record->check) continue;
    int count = 0;
    wchar_t error[256] = {};
    // The engine splits the text because an expression may hold commas of its own: "round(a, 2),
    // b" is two items, which a cut at commas would make three.
    wchar_t** items = GveParseExpressionList(record->check->report, text, &count, error, 256);
    HWND list = Item(record, kTargets[i]);
    for (int n = 0; items && n < count; ++n) pgvAppendListRow(list, items[n]);
    GveFreeExpressionList(items, count);
  }
}

// A list the dialog can use: a report control showing the list definition it names.
bool IsList(HWND list) {
  // The column count is 0 or not available when the control shows no list definition, so a
  // positive count is the test.
  wchar_t* columns = list ? GveDescribeWindow(list, L"gridvale.column.count") : nullptr;
  const bool shown = columns && wcstol(columns, nullptr, 10) > 0;
  if (columns) GveFreeString(columns);
  return shown;
}

bool AllTargetsHaveRows(CrosstabDialogRecord* record) {
  for (int id : kTargets)
    if (pgvListRowCount(Item(record, id)) == 0) return false;
  return true;
}

// Run after each drop and each double click. `focus` moves the focus to OK when the definition has
// become complete; the first call, on opening, passes false and leaves the focus alone.
void UpdateButtons(CrosstabDialogRecord* record, bool focus) {
  const bool ready = AllTargetsHaveRows(record);
  EnableWindow(Item(record, IDOK), ready);
  if (record->required) EnableWindow(Item(record, IDCANCEL), ready);
  if (ready && focus) SetFocus(Item(record, IDOK));
}

void Initialize(HWND dialog, CrosstabDialogRecord* record) {
  // Has to come first: it prepares record->lists, whose pixelsPerInch is a divisor further down.
  pgvDragListsOpen(&record->lists, dialog, record->painter);
  if (!record->crosstab) return;
  for (int id : {kColumns, kRows, kValues, kSource})
    if (HWND list = Item(record, id)) GveSetEventMask(list, 0xFFFFFFFFu, 0xFFFFFFFFu, 0);
  HWND source = Item(record, kSource);
  // Names of the definition take precedence; the columns of the described table fill in when it
  // has none.
  std::vector<std::wstring> names = SourceNames(record->crosstab);
  if (names.empty() && record->table)
    for (int i = 0; i < record->table->columnCount; ++i) {
      std::wstring name = record->table->columns[i].name ? record->table->columns[i].name : L"";
      // A name that starts with a digit is shown as a column number, cut before its "=":
      // "12=total" becomes "#12". Without a "=" at most 49 characters are taken.
      if (!name.empty() && iswdigit(name[0])) name = L"#" + name.substr(0, std::min<size_t>(name.find(L'='), 49));
      names.push_back(name);
    }
  for (const std::wstring& name : names) pgvAppendListRow(source, name);
  // The instruction texts in the lists' Tahoma; the markers hidden; the targets' markers
  // as wide as the lists.
  GvPainterContext* painter = record->painter;
  if (painter && painter->canvas)
    if (KXDrawAttribute* font = kxDrawFont(painter->canvas, -8, 0, 400, 0, 0, 0, 0, 2, 2, L"Tahoma", 0))
      if (HFONT handle = kxDrawGetFontHandle(painter->canvas, font))
        for (int id : {115, 116, 117})
          if (HWND text = Item(record, id)) SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(handle), FALSE);
  RECT client{};
  GetClientRect(Item(record, kRows), &client);
  // Converts pixels to thousandths of an inch: 192 pixels at 96 per inch give 2000. r3.x then
  // becomes 1000 / 96 + 2000 - 41 = 1969, with the integer division giving 10.
  const long width = static_cast<long>(client.right) * 1000 / record->lists.pixelsPerInch;
  // The markers hidden and, in the targets, sized in the same modify.
  const std::wstring hidden = L"r1.visible=0 r2.visible=0 r3.visible=0";
  const std::wstring sized = hidden + L" r1.width=" + std::to_wstring(width) + L" r3.x=" +
                             std::to_wstring(1000 / record->lists.pixelsPerInch + width - 41);
  for (int id : {kColumns, kRows, kValues, kSource})
    if (wchar_t* error = GveModifyWindow(Item(record, id), (id == kSource ? hidden : sized).c_str()))
      GveFreeString(error);
  FillTargets(record);
  SendMessageW(Item(record, kDynamic), BM_SETCHECK, (record->crosstab->flagByte & 0x40) ? BST_CHECKED : BST_UNCHECKED,
               0);
  // Comes after FillTargets, because the buttons depend on the rows just added.
  UpdateButtons(record, false);
  KcDlgCenter(dialog);
}

// The target list under the screen point, with its drop row: 0 over none.
int TargetAt(CrosstabDialogRecord* record, const POINT& at, int32_t* dropRow, bool marker) {
  // The first target that contains the point wins and later ones are not tracked. While the marker
  // is being shown, the lists that were not hit have theirs hidden, so that one list at most
  // displays a drop position. The source list is not a target, and a point over it gives 0.
  int found = 0;
  for (int id : kTargets) {
    HWND list = Item(record, id);
    int32_t row = 0;
    if (!found && pgvDragTrackList(&record->lists, list, &row, marker ? 1 : 0, &at)) {
      found = id;
      *dropRow = row;
    } else if (marker) {
      pgvHideDropMarker(list);
    }
  }
  return found;
}

void Drop(HWND dialog, CrosstabDialogRecord* record, const POINT& at) {
  GvDragLists& lists = record->lists;
  // Capture and the dragging flag are ended before any row is touched, so that mouse messages
  // caused by the changes below are not taken for more dragging.
  if (GetCapture() == dialog) ReleaseCapture();
  lists.dragging = 0;
  const int from = lists.from;
  const int32_t dragged = lists.row;
  HWND fromList = Item(record, from);
  if (fromList && dragged > 0) SendMessageW(fromList, GV_MSG_SELECT_ROW, 0, dragged);
  int32_t drop = 0;
  const int to = TargetAt(record, at, &drop, false);
  if (fromList && dragged > 0) {
    HWND target = to ? Item(record, to) : nullptr;
    if (to && to == from) {
      // A drop at the row itself or just after it would change nothing and is skipped. For row 2
      // these are positions 2 and 3; a drop at 5 is passed on as 4 and a drop at 1 as 1.
      if (drop != dragged && drop != dragged + 1)
        GveMoveOrCopyRows(target, dragged, dragged, 0, target, drop > dragged ? drop - 1 : drop, 0, 1);
    } else if (to && (to == kValues || from == kValues)) {
      const std::wstring text = pgvListCell(fromList, dragged, 1, kCellLimit);
      // Entries of the values list are aggregates, the others plain expressions, so crossing the
      // border converts the text: pay becomes "sum(pay for crosstab)" on the way in and pay again
      // on the way out.
      const std::wstring item = to == kValues
                                    ? pgvCrosstabValueItem(record->check ? record->check->report : nullptr, text)
                                    : pgvCrosstabValueSource(text);
      if (!item.empty()) {
        const int32_t count = pgvListRowCount(target);
        // Position 0 appends, used when the drop lies past the last row.
        const LRESULT row = SendMessageW(target, GV_MSG_INSERT_ROW, 0, drop > count ? 0 : drop);
        if (row > 0) pgvSetListCell(target, static_cast<int32_t>(row), 1, item);
      }
    } else if (to) {
      const int32_t count = pgvListRowCount(target);
      // Between the other lists the row goes over unchanged; a drop past the end is limited to
      // count + 1.
      GveMoveOrCopyRows(fromList, dragged, dragged, 0, target, drop > count ? count + 1 : drop, 0, 2);
    }
    // A row dragged from a target to another place leaves that target, also when it was dropped
    // over no target, which is how an entry is removed. Rows of the source list stay, so a column
    // can be used more than once.
    if (from != kSource && to != from) SendMessageW(fromList, GV_MSG_DELETE_ROW, 0, dragged);
  }
  for (int id : {kColumns, kRows, kValues, kSource}) {
    pgvHideDropMarker(Item(record, id));
    UpdateWindow(Item(record, id));
  }
  lists.row = 0;
  lists.from = 0;
  // Passes true, so the drop that completes the definition moves the focus to OK.
  UpdateButtons(record, true);
}

// Renames a source column through the New Name dialog: the row, the uses of exactly that
// text in the three lists and the table's column take the new name.
void RenameSource(HWND dialog, CrosstabDialogRecord* record, int32_t row) {
  HWND source = Item(record, kSource);
  const std::wstring old = pgvListCell(source, row, 1, 40);
  wchar_t name[41] = {};
  // At most 40 characters are copied into a zeroed buffer of 41, so the name stays terminated.
  wcsncpy(name, old.c_str(), 40);
  if (!pgvNameDialog(record->painter, dialog, name) || old == name) return;
  pgvSetListCell(source, row, 1, name);
  for (int id : kTargets) {
    HWND list = Item(record, id);
    const int32_t count = pgvListRowCount(list);
    // Whole cells are compared, so renaming pay changes an entry "pay" but not "pay * 2" or
    // "sum(pay for crosstab)".
    for (int32_t at = 1; at <= count; ++at)
      if (pgvListCell(list, at, 1, kCellLimit) == old) pgvSetListCell(list, at, 1, name);
  }
  if (GvDataDefinition* table = record->table)
    for (int i = 0; i < table->columnCount; ++i)
      if (table->columns[i].name && old == table->columns[i].name) {
        KcPoolFree(record->painter->pool, table->columns[i].name);
        table->columns[i].name = KcPoolStrDup(record->painter->pool, name, record->painter->subPool);
      }
  // The check record reads the new name; the definition takes it only on OK.
  GvControlRecord* crosstab = record->crosstab;
  GvTextList* kept = crosstab->crosstabSources;
  const int32_t rebuilt = crosstab->crosstabRebuilt;
  // The definition's own list is taken out first, because SetSourceNames would free it. A
  // temporary list with the new names is put in while the source is written, then freed, and the
  // kept list and its flag are put back.
  crosstab->crosstabSources = nullptr;
  SetSourceNames(record->painter, crosstab, Column1(source));
  const std::wstring renamed = CrosstabSource(record->painter);
  SetSourceNames(record->painter, crosstab, {});
  crosstab->crosstabSources = kept;
  crosstab->crosstabRebuilt = rebuilt;
  // The old check report is replaced after the new one exists; if that cannot be made, checking
  // goes on with the old one.
  if (GveObject* report = record->check ? pgvNewCheckReport(record->painter, renamed.c_str()) : nullptr) {
    GveDestroyObject(record->check->report);
    record->check->report = report;
  }
}

void DoubleClick(HWND dialog, CrosstabDialogRecord* record, int id) {
  HWND list = Item(record, id);
  SendMessageW(list, GV_MSG_ACCEPT_TEXT, 0, 0);
  const LRESULT row = SendMessageW(list, GV_MSG_CLICKED_ROW, 0, 0);
  if (row <= 0) return;
  // Marks the row while its editor is open; the call at the end takes the mark off again.
  SendMessageW(list, GV_MSG_SELECT_ROW, 1, row);
  if (id == kSource) {
    RenameSource(dialog, record, static_cast<int32_t>(row));
  } else {
    GvPainterContext* painter = record->painter;
    const std::wstring was = pgvListCell(list, static_cast<int32_t>(row), 1, kCellLimit);
    wchar_t* text = KcPoolStrDup(painter->pool, was.c_str(), painter->subPool);
    // The compute dialog gets the address of `text` and may put another pool text there. `start`
    // keeps the first pointer, so that both can be freed and neither twice.
    wchar_t* start = text;
    if (pgvModifyComputeDialog(painter, dialog, record->check, &text, -3, nullptr) == 1 && text) {
      pgvSetListCell(list, static_cast<int32_t>(row), 1, text);
      if (text != start) KcPoolFree(painter->pool, text);
    }
    if (start) KcPoolFree(painter->pool, start);
  }
  SendMessageW(list, GV_MSG_SELECT_ROW, 0, row);
}

// Builds the report of the accepted definition: true when built (its syntax in the record).
bool Build(HWND dialog, CrosstabDialogRecord* record, const std::wstring texts[3], bool dynamic) {
  GvPainterContext* painter = record->painter;
  // Written over the source column table, which is current at this point. The old object therefore
  // has the source's columns, not those of the finished crosstab.
  const std::wstring only = CrosstabSource(painter);
  record->oldObject =
      only.empty() ? nullptr
                   : GveCreateFromSyntax(only.c_str(), nullptr, painter->ide ? painter->ide->session : nullptr, 0);
  if (!record->oldObject) return false;
  record->child = GveCreateControl(GVE_CONTROL_CLASS, nullptr, WS_CHILD, 0, 0, 10, 10, painter->canvas, 2000,
                                   kxgvd::Module(), record->oldObject);
  if (!record->child) return false;
  // A static crosstab takes its columns from the data, so the rows are retrieved first, and a
  // retrieval that gives none or is cancelled refuses the build. A dynamic one is built without
  // data.
  if (!dynamic && !pgvCrosstabRetrieve(painter, record->child, dialog)) {
    DestroyWindow(record->child);
    // Cleared so that ReleaseBuild does not go after the destroyed window.
    record->child = nullptr;
    return false;
  }
  // The whole report over the painter's own table.
  painter->layout->data = record->saved;
  wchar_t* whole = nullptr;
  if (pgvPrepareSource(painter, &whole) > 0 && whole)
    record->newObject = GveCreateFromSyntax(whole, nullptr, painter->ide ? painter->ide->session : nullptr, 0);
  if (whole) KcPoolFree(painter->pool, whole);
  // The source table is made current again, since after a refused build the dialog stays open and
  // works on it.
  painter->layout->data = record->table;
  if (record->newObject) {
    record->popup = GveCreateControl(GVE_CONTROL_CLASS, nullptr, WS_POPUP, 0, 0, 10, 10, dialog, 0, kxgvd::Module(),
                                     record->newObject);
    // The base comes from the object with the source's columns, the layout from the new report and
    // the three texts. The build calls below need both, so without a base no layout is tried.
    record->base = GveCrosstabBase(record->oldObject);
    record->layout = record->base ? GveCrosstabLayout(record->newObject, texts[0].c_str(), texts[1].c_str(),
                                                      texts[2].c_str(), record->base, 0)
                                  : nullptr;
  }
  // The texts are stored before the outcome is known; when the build is refused, Accept puts the
  // former ones back.
  SetKindText(painter, record->crosstab, L"columns", texts[0]);
  SetKindText(painter, record->crosstab, L"rows", texts[1]);
  SetKindText(painter, record->crosstab, L"values", texts[2]);
  if (!record->layout || !record->newObject) return false;
  if (dynamic) {
    record->built = GveBuildDynamicCrosstab(record->newObject, &record->syntax, record->layout, record->base);
  } else {
    SyStatusText(painter->ide, kxgvd::Module(), kBuilding, 0);
    record->built = GveBuildStaticCrosstab(record->newObject, &record->syntax, record->layout, record->base);
  }
  // The build counts as successful when the engine delivered a syntax; the window it returned is
  // kept for release alone.
  return record->syntax != nullptr;
}

// OK: the three lists read and checked; a first definition is stored, another is built.
bool Accept(HWND dialog, CrosstabDialogRecord* record) {
  GvPainterContext* painter = record->painter;
  std::wstring texts[3];
  for (int i = 0; i < 3; ++i) {
    HWND list = Item(record, kTargets[i]);
    // Commits an entry still being edited, so that the joined text holds what the user sees.
    SendMessageW(list, GV_MSG_ACCEPT_TEXT, 0, 0);
    texts[i] = Joined(Column1(list));
    if (Blank(texts[i])) {
      pgvMessageBox(painter, dialog, MB_OK | MB_ICONWARNING, kNullExpression);
      return false;
    }
    int count = 0;
    wchar_t error[256] = {};
    // Parsed for validity alone; the items are freed at once. The engine's error text and the
    // message with the offending list are shown as one text, and the dialog stays open.
    wchar_t** items =
        record->check ? GveParseExpressionList(record->check->report, texts[i].c_str(), &count, error, 256) : nullptr;
    if (!items) {
      wchar_t tail[501] = {};
      pgvLoadMessage(kxgvd::Module(), tail, kCorrect, texts[i].c_str());
      SyMessageBoxText(painter->ide, dialog, painter->painterName ? painter->painterName : L"",
                       (std::wstring(error) + tail).c_str(), MB_OK | MB_ICONERROR);
      return false;
    }
    GveFreeExpressionList(items, count);
  }
  GvControlRecord* crosstab = record->crosstab;
  // What the OK changes, put back when the build is refused: a Cancel after it leaves the
  // definition as it was.
  const uint8_t keptFlags = crosstab->flagByte;
  GvTextList* keptSources = crosstab->crosstabSources;
  const int32_t keptRebuilt = crosstab->crosstabRebuilt;
  std::wstring keptTexts[3];
  bool keptGiven[3] = {};
  static const wchar_t* const kParts[] = {L"columns", L"rows", L"values"};
  for (int i = 0; i < 3; ++i)
    if (const wchar_t* text = pgvKindField(crosstab, kParts[i])) {
      keptTexts[i] = text;
      keptGiven[i] = true;
    }
  // Detached, not freed: the next SetSourceNames would otherwise free the list that a refused
  // build has to put back.
  crosstab->crosstabSources = nullptr;
  const bool dynamic = SendMessageW(Item(record, kDynamic), BM_GETCHECK, 0, 0) == BST_CHECKED;
  // Clears 0x80 and 0x40, then sets 0x40 for a dynamic crosstab. 0xC1 becomes 0x41 when the box is
  // checked and 0x01 when it is not.
  crosstab->flagByte = static_cast<uint8_t>((crosstab->flagByte & ~0xC0) | (dynamic ? 0x40 : 0));
  SetSourceNames(painter, crosstab, Column1(Item(record, kSource)));
  bool accepted = true;
  // With no earlier columns text this is a first definition, and the texts are just stored;
  // record->syntax stays null, which tells pgvCrosstabDialog that there is no report to reload.
  if (!keptGiven[0] || keptTexts[0].empty() || !IsPainterCrosstab(painter, crosstab)) {
    for (int i = 0; i < 3; ++i) SetKindText(painter, crosstab, kParts[i], texts[i]);
  } else if (!Build(dialog, record, texts, dynamic)) {
    accepted = false;
  }
  if (accepted) {
    // Drops the temporary list, then hands the former one back so that the next call frees it
    // while it stores the final names.
    SetSourceNames(painter, crosstab, {});
    crosstab->crosstabSources = keptSources;
    SetSourceNames(painter, crosstab, Column1(Item(record, kSource)));
    return true;
  }
  // From here the definition is returned to its state before OK, starting with the windows and
  // objects of the failed build, so that another OK can start afresh.
  ReleaseBuild(record);
  SetSourceNames(painter, crosstab, {});
  crosstab->crosstabSources = keptSources;
  crosstab->crosstabRebuilt = keptRebuilt;
  crosstab->flagByte = keptFlags;
  for (int i = 0; i < 3; ++i) {
    const int index = pgvKindFieldIndex(GV_KIND_CROSSTAB, kParts[i]);
    if (keptGiven[i]) {
      SetKindText(painter, crosstab, kParts[i], keptTexts[i]);
    } else if (index >= 0 && index < GV_KIND_FIELDS && crosstab->kindValues[index]) {
      // A field that was absent before goes back to null and not to an empty text, because
      // keptGiven treats the two as different.
      KcPoolFree(painter->pool, crosstab->kindValues[index]);
      crosstab->kindValues[index] = nullptr;
    }
  }
  MessageBeep(0);
  return false;
}

// Puts the painter's table record back and frees the source column table.
void RestoreTable(CrosstabDialogRecord* record) {
  GvPainterContext* painter = record->painter;
  // The layout must stop pointing at the source table before that table is freed. A second call
  // finds both pointers null and does nothing.
  if (record->saved && painter->layout) painter->layout->data = record->saved;
  pgvFreeSourceColumnTable(painter, record->table);
  record->table = nullptr;
  record->saved = nullptr;
}

// Steps common to both entries: the table made current, the check record, the dialog run.
int RunDialog(CrosstabDialogRecord* record) {
  GvPainterContext* painter = record->painter;
  if (IsPainterCrosstab(painter, record->crosstab)) {
    // The painter's record is remembered before the source table takes its place in the layout; it
    // is what RestoreTable puts back.
    record->saved = painter->layout->data;
    record->table = pgvNewSourceColumnTable(painter, record->crosstab);
    if (!record->table) {
      // Nothing was swapped yet, so `saved` is cleared and RestoreTable has nothing to put back.
      // The -1 tells the entry points that no dialog was shown.
      record->saved = nullptr;
      pgvMessageBox(painter, painter->viewWindow, MB_OK, kNoTable);
      return -1;
    }
    painter->layout->data = record->table;
    // Needs the source table current, as CrosstabSource writes from it. Failing here is not fatal
    // for opening the dialog: the check stays null.
    if (GveObject* report = pgvNewCheckReport(painter, CrosstabSource(painter).c_str())) {
      record->check =
          static_cast<GvExpressionCheck*>(KcPoolAlloc(painter->pool, sizeof(GvExpressionCheck), painter->subPool));
      if (record->check) {
        memset(record->check, 0, sizeof(GvExpressionCheck));
        record->check->pool = painter->pool;
        record->check->report = report;
      } else {
        GveDestroyObject(report);
      }
    }
  }
  // The lists in the template are report controls, so their window class must be registered before
  // the dialog is created.
  GveRegisterControlClass();
  return pgvDialogRun(3439, painter->viewWindow, PGV_CrosstabDlgProc, record);
}

// Last step of an entry point, after record.syntax has been used for the reload, because the
// string is freed here.
void Finish(CrosstabDialogRecord* record) {
  ReleaseBuild(record);
  if (record->syntax) GveFreeString(record->syntax);
  record->syntax = nullptr;
  if (record->check) pgvFreeExpressionCheck(record->painter, record->check);
  record->check = nullptr;
}

}  // namespace

// Tries a sum and falls back to a count when the engine does not accept it, as for a text column:
// pay gives "sum(pay for crosstab)", name gives "count(name for crosstab)". Without a check report
// the answer is a count.
std::wstring pgvCrosstabValueItem(GveObject* check, const std::wstring& text) {
  const std::wstring sum = L"sum(" + text + L" for crosstab)";
  wchar_t error[256] = {};
  if (check && GveCheckExpression(check, sum.c_str(), GVE_EXPR_ANY, error, 256) == 1) return sum;
  return L"count(" + text + L" for crosstab)";
}

// The reverse of pgvCrosstabValueItem, for whatever function the item uses. In "sum(pay for
// crosstab)" the parenthesis is at 3 and the tail at 7, so characters 4 to 6, "pay", come back. An
// item without either part gives an empty string.
std::wstring pgvCrosstabValueSource(const std::wstring& item) {
  const size_t open = item.find(L'(');
  if (open == std::wstring::npos) return L"";
  std::wstring lower = item;
  // The tail is looked for in a lower-case copy of equal length, so it is found in any case while
  // the result keeps the spelling of the item.
  for (wchar_t& c : lower) c = towlower(c);
  const size_t tail = lower.find(L" for crosstab)", open + 1);
  if (tail == std::wstring::npos) return L"";
  size_t start = open + 1;
  while (start < tail && iswspace(item[start])) ++start;
  return item.substr(start, tail - start);
}

// Asks the database which columns the report's select delivers and makes a table of them. Null
// means the source cannot be described: no data or source, an unsupported kind of source, no
// connection, a database error or no columns. The caller frees the result with
// pgvFreeSourceColumnTable.
GvDataDefinition* pgvNewSourceColumnTable(GvPainterContext* painter, GvControlRecord* crosstab) {
  GvDataDefinition* data = painter && painter->layout ? painter->layout->data : nullptr;
  SyIdeContext* ide = painter ? painter->ide : nullptr;
  if (!data || !data->source || !ide || !painter->pool) return nullptr;
  const std::wstring text = Trimmed(data->source);
  // The graphical select syntax and stored-procedure calls are not described here.
  if (_wcsnicmp(text.c_str(), L"KXSELECT", 8) == 0 || _wcsnicmp(text.c_str(), L"execute", 7) == 0 ||
      (!text.empty() && iswdigit(text[0])))
    return nullptr;
  // Signs on when there is no connection yet; the transaction is read again afterwards, as a
  // sign-on may be cancelled.
  if (!ide->transaction) pgvSignon(painter, ide, painter->painterName, painter->viewWindow, 0);
  auto* t = static_cast<KcDbTransaction*>(ide->transaction);
  if (!t) return nullptr;
  std::vector<const wchar_t*> arguments;
  for (int i = 0; data->arguments && i < data->arguments->count; ++i)
    if (data->arguments->entries[i].name) arguments.push_back(data->arguments->entries[i].name);
  KCLIST list = nullptr;
  if (KcDbDescribeSelect(t, text.c_str(), arguments.data(), static_cast<int32_t>(arguments.size()), &list) != 1 ||
      !list) {
    // The error is finished and reset, so that it does not stay on the shared transaction for the
    // next user of the connection.
    KcDbErrorDone(t);
    KcDbResetError(t);
    if (list) KcDbFreeSelectColumns(t, list);
    return nullptr;
  }
  KcDbErrorDone(t);
  std::vector<GVSelectColumn*> described;
  for (auto* column = static_cast<GVSelectColumn*>(KcListFirst(list)); column;
       column = static_cast<GVSelectColumn*>(KcListNext(list)))
    described.push_back(column);
  // columnCount is a 16-bit signed number, so more than 32767 columns cannot be held.
  if (described.empty() || described.size() > 0x7FFF) {
    KcDbFreeSelectColumns(t, list);
    return nullptr;
  }
  auto* table = static_cast<GvDataDefinition*>(KcPoolAlloc(painter->pool, sizeof(GvDataDefinition), painter->subPool));
  auto* columns = static_cast<GvColumnEntry*>(
      KcPoolAlloc(painter->pool, sizeof(GvColumnEntry) * described.size(), painter->subPool));
  // Either allocation may have failed alone, so each is tested before it is freed.
  if (!table || !columns) {
    if (table) KcPoolFree(painter->pool, table);
    if (columns) KcPoolFree(painter->pool, columns);
    KcDbFreeSelectColumns(t, list);
    return nullptr;
  }
  // The painter's definition with the source's columns: every other member is the
  // painter's own (not owned by the table).
  *table = *data;
  memset(columns, 0, sizeof(GvColumnEntry) * described.size());
  table->columns = columns;
  table->columnCount = table->engineColumnCount = static_cast<int16_t>(described.size());
  // Members that describe the painter's own columns do not fit the new ones and are cleared after
  // the copy.
  table->computedColumns = 0;
  table->crosstabData = nullptr;
  table->trailing = nullptr;
  table->sourceKind = GV_SOURCE_SELECT;
  const std::vector<std::wstring> given = SourceNames(crosstab);
  std::set<std::wstring> taken;
  int counter = 1;
  std::vector<std::wstring> names;
  for (size_t i = 0; i < described.size(); ++i) {
    const GVSelectColumn* column = described[i];
    // A name given by the definition wins over the one the database reports for the same position.
    std::wstring name = i < given.size() && !given[i].empty() ? given[i] : (column->name ? column->name : L"");
    const size_t dot = name.rfind(L'.');
    // The table prefix is dropped from reported names past the given ones: "dept.name" becomes
    // "name".
    if (i >= given.size() && dot != std::wstring::npos) name = name.substr(dot + 1);
    if (name.empty()) name = L"compute_" + std::to_wstring(i + 1);
    // Names must differ for expressions to tell the columns apart. A second "id" becomes "id_1";
    // the counter runs on over the whole table, so a repeated "name" after it becomes "name_2".
    if (taken.count(name)) name += L"_" + std::to_wstring(counter++);
    taken.insert(name);
    names.push_back(name);
    GvColumnEntry& entry = columns[i];
    entry.name = KcPoolStrDup(painter->pool, name.c_str(), painter->subPool);
    entry.dbName = column->name ? KcPoolStrDup(painter->pool, column->name, painter->subPool) : nullptr;
    entry.type = pgvDatabaseColumnType(column->type);
    entry.decimals = entry.type == GV_COLUMN_DECIMAL ? static_cast<int16_t>(column->decimals) : 0;
    // The character length is one less than the reported length: 21 gives 20. A reported length of
    // 1 or less gives 255, and types other than char get 0.
    entry.charLength = entry.type == GV_COLUMN_CHAR ? (column->length > 1 ? column->length - 1 : 255) : 0;
  }
  KcDbFreeSelectColumns(t, list);
  // When the definition had no source names, the ones worked out here become its names, so that
  // later steps use the same ones.
  if (crosstab && given.empty()) SetSourceNames(painter, crosstab, names);
  return table;
}

void pgvFreeSourceColumnTable(GvPainterContext* painter, GvDataDefinition* table) {
  if (!painter || !table) return;
  // Frees the column names, the column array and the record alone. The other members were copied
  // from the painter's definition and still belong to it.
  for (int i = 0; table->columns && i < table->columnCount; ++i) {
    if (table->columns[i].name) KcPoolFree(painter->pool, table->columns[i].name);
    if (table->columns[i].dbName) KcPoolFree(painter->pool, table->columns[i].dbName);
  }
  if (table->columns) KcPoolFree(painter->pool, table->columns);
  KcPoolFree(painter->pool, table);
}

// The build of the dialog's OK without the dialog: the caller supplies the texts, the dynamic
// choice and, where wanted, the source names. Gives 1 when the painter has loaded the built
// report, else 0.
int pgvBuildCrosstabReport(GvPainterContext* painter, GvControlRecord* crosstab, const std::wstring texts[3],
                           bool dynamic, const std::vector<std::wstring>& sourceNames) {
  if (!IsPainterCrosstab(painter, crosstab) || !painter->pool || !texts) return 0;
  CrosstabDialogRecord record;
  record.painter = painter;
  record.crosstab = crosstab;
  crosstab->flagByte = static_cast<uint8_t>((crosstab->flagByte & ~0xC0) | (dynamic ? 0x40 : 0));
  if (!sourceNames.empty()) SetSourceNames(painter, crosstab, sourceNames);
  // The source is described on the connection; a source that is not (a column list) is
  // the painter's own table.
  record.saved = painter->layout->data;
  record.table = pgvNewSourceColumnTable(painter, crosstab);
  if (record.table) painter->layout->data = record.table;
  const bool built = Build(nullptr, &record, texts, dynamic);
  // Copied before RestoreTable clears record.saved and before the reload replaces the definition
  // it belongs to.
  const std::wstring retrieve = record.saved && record.saved->source ? record.saved->source : L"";
  RestoreTable(&record);
  int result = 0;
  if (built && record.syntax && pgvReloadReport(painter, record.syntax, GV_RELOAD_SYNTAX) == 0) {
    GvDataDefinition* data = painter->layout ? painter->layout->data : nullptr;
    // The reloaded report gets the painter's former retrieve text back in place of the one that
    // came with the built syntax.
    if (data && !retrieve.empty()) {
      if (data->source) KcPoolFree(painter->pool, data->source);
      data->source = KcPoolStrDup(painter->pool, retrieve.c_str(), painter->subPool);
    }
    painter->modified = 1;
    result = 1;
  }
  // The static build put the building text in the status line, so it is replaced whether or not
  // the build succeeded.
  if (!dynamic) SyStatusText(painter->ide, kxgvd::Module(), kReady, 0);
  Finish(&record);
  return result;
}

// Edits a crosstab and, on OK, reloads the report from the built syntax; a first definition is
// stored without a reload. Without a crosstab argument the layout's own is used. Gives 1 after OK,
// 0 after Cancel or when the dialog could not run.
extern "C" int16_t __stdcall pgvCrosstabDialog(GvPainterContext* painter, GvControlRecord* crosstab, int32_t required) {
  if (!crosstab && painter && painter->layout) crosstab = painter->layout->crosstab;
  if (!painter || !crosstab || !painter->pool) return 0;
  CrosstabDialogRecord record;
  record.painter = painter;
  record.crosstab = crosstab;
  record.required = required;
  const int ended = RunDialog(&record);
  if (ended < 0) {
    // Refused or not shown: the painter's own table back, nothing changed.
    RestoreTable(&record);
    Finish(&record);
    return 0;
  }
  // Taken out of the record now, because RestoreTable sets record.saved to null.
  const GvDataDefinition* saved = record.saved;
  int16_t result = 0;
  if (ended != 1) {
    if (!(crosstab->flagByte & 0x40)) SyStatusText(painter->ide, kxgvd::Module(), kReady, 0);
    RestoreTable(&record);
  } else {
    RestoreTable(&record);
    result = 1;
    if (saved && record.syntax) {
      // The retrieve text is copied before the reload, since `saved` belongs to the definition the
      // reload replaces.
      const std::wstring retrieve = saved->source ? saved->source : L"";
      pgvReloadReport(painter, record.syntax, GV_RELOAD_SYNTAX);
      GvDataDefinition* data = painter->layout ? painter->layout->data : nullptr;
      if (data && !retrieve.empty()) {
        if (data->source) KcPoolFree(painter->pool, data->source);
        data->source = KcPoolStrDup(painter->pool, retrieve.c_str(), painter->subPool);
      }
    }
    painter->modified = 1;
  }
  Finish(&record);
  return result;
}

// Stores the definition for a report still being created: nothing is reloaded here, the result
// stays in the crosstab record, and Finish discards what the run produced.
extern "C" int16_t __stdcall pgvCrosstabWizardDialog(GvPainterContext* painter, GvControlRecord* crosstab) {
  if (!crosstab && painter && painter->layout) crosstab = painter->layout->crosstab;
  if (!painter || !crosstab || !painter->pool) return 0;
  CrosstabDialogRecord record;
  record.painter = painter;
  record.crosstab = crosstab;
  const int ended = RunDialog(&record);
  // Runs for each outcome, so the painter has its own table back before the result is looked at.
  RestoreTable(&record);
  if (ended < 0) {
    Finish(&record);
    return 0;
  }
  // Set after the dialog has ended, because Accept clears this bit on OK.
  if (ended == 1) crosstab->flagByte |= 0x80;
  Finish(&record);
  return ended == 1 ? 1 : 0;
}

// Runs the retrieval of `control` on the painter's transaction and gives 1 when rows are there,
// else 0 after a message. The call returns when the retrieval has ended, but other messages of the
// thread are handled meanwhile.
extern "C" int32_t __stdcall pgvCrosstabRetrieve(GvPainterContext* painter, HWND control, HWND owner) {
  if (!painter || !control) return 0;
  RetrieveRecord record;
  record.painter = painter;
  record.control = control;
  // The retrieval holds off the owner's input as a modal dialog would: its top-level window
  // disabled meanwhile and the keys ignored (no focus) until the Crosstab Retrieval dialog
  // shows and takes them; the focus given back after.
  HWND shownOver = owner ? owner : painter->viewWindow;
  HWND top = shownOver ? GetAncestor(shownOver, GA_ROOT) : nullptr;
  record.owner = top ? top : shownOver;
  HWND focus = GetFocus();
  // Remembers whether this call disabled the window, so that one already disabled by somebody else
  // is not enabled at the end.
  const bool disabled = top && IsWindowEnabled(top);
  if (disabled) EnableWindow(top, FALSE);
  const bool heldFocus = focus && top && (focus == top || IsChild(top, focus));
  if (heldFocus) SetFocus(nullptr);
  // A retrieval can start while another one is pumping messages, so the outer record is kept and
  // put back afterwards.
  RetrieveRecord* outer = runningRetrieval;
  runningRetrieval = &record;
  // The Crosstab Retrieval dialog is made and shown once the retrieval has lasted
  // kShowAfterMs (its pumping dispatches the timer): a short one ends without it.
  record.timer = SetTimer(nullptr, 0, kShowAfterMs, ShowRetrieval);
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  SyIdeContext* ide = painter->ide;
  auto* t = ide ? static_cast<KcDbTransaction*>(ide->transaction) : nullptr;
  record.retrieving = 1;
  GveSetTransObject(control, ide ? ide->transaction : nullptr);
  // Retrieved yielding (wparam 1): the retrieval pumps the thread's messages, so that the
  // show timer and Cancel are seen while it runs.
  SendMessageW(control, GV_MSG_RETRIEVE, 1, 0);
  record.retrieving = 0;
  if (!record.cancelled) {
    GveResetData(control);
    if (t) KcDbRollback(t);
  }
  const LRESULT rows = record.cancelled ? 0 : SendMessageW(control, GV_MSG_ROW_COUNT, 0, 0);
  record.ended = 1;
  // Still set when the retrieval ended before the dialog was due. Without the kill the timer could
  // fire after this record has left the stack.
  if (record.timer) KillTimer(nullptr, record.timer);
  runningRetrieval = outer;
  // The owner enabled before the dialog goes, so that it is the window activated then.
  if (disabled) EnableWindow(top, TRUE);
  if (record.dialog) DestroyWindow(record.dialog);
  // Given back whether or not the dialog showed: the owner's reactivation after a shown
  // dialog would move it to its first control.
  if (heldFocus && IsWindow(focus) && IsWindowEnabled(focus) && GetFocus() != focus) SetFocus(focus);
  SetCursor(cursor);
  // A cancelled retrieval counts as one without rows and ends with the same message.
  if (rows < 1) {
    pgvMessageBox(painter, owner, MB_OK, kNoRows);
    return 0;
  }
  return 1;
}

extern "C" INT_PTR CALLBACK PGV_CrosstabDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<CrosstabDialogRecord*>(lparam);
    if (!OpenRecord(dialog, kProperty, record)) return FALSE;
    record->dialog = dialog;
    // Without its lists (the run time's list definitions missing) nothing could be dragged,
    // OK would never be enabled and, with the required flag, Cancel neither: the dialog
    // is refused before it shows.
    for (int id : {kSource, kColumns, kRows, kValues})
      if (!IsList(Item(record, id))) {
        pgvMessageBox(record->painter, dialog, MB_OK | MB_ICONERROR, kNoLists);
        // The -1 comes back through RunDialog, and the entry points treat it as a dialog that was
        // not shown.
        EndDialog(dialog, -1);
        return TRUE;
      }
    Initialize(dialog, record);
    return TRUE;
  }
  auto* record = static_cast<CrosstabDialogRecord*>(RecordOf(dialog));
  if (!record) return FALSE;
  switch (message) {
    case WM_DESTROY:
      pgvDragListsClose(&record->lists);
      CloseRecord(dialog, kProperty);
      return FALSE;
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      // The cast to short keeps coordinates left of or above the dialog negative, which happens
      // when the mouse is captured during a drag. For WM_SETCURSOR lparam holds no position, and
      // `at` is not used.
      POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      if (message != WM_SETCURSOR) ClientToScreen(dialog, &at);
      if (message == WM_LBUTTONUP) {
        // Without a drag in progress the button release is left to the default handling.
        if (!record->lists.dragging) return FALSE;
        Drop(dialog, record, at);
        return TRUE;
      }
      if (record->lists.dragging && message == WM_MOUSEMOVE) {
        int32_t row = 0;
        TargetAt(record, at, &row, true);
      }
      SetCursor(record->lists.dragging && record->lists.cursor ? record->lists.cursor
                                                               : LoadCursorW(nullptr, IDC_ARROW));
      // A dialog procedure hands back a message's result through this slot; 1 for WM_SETCURSOR
      // stops further handling, which would set the cursor back.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
      return TRUE;
    }
    case WM_COMMAND: {
      // While OK builds, commands are swallowed, a second OK and Cancel among them; either would
      // act on a record that Accept is still using.
      if (record->building) return TRUE;
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      const bool list = id == kColumns || id == kRows || id == kValues || id == kSource;
      if (list && code == GV_NOTIFY_CLICKED) {
        pgvDragBeginList(&record->lists, id);
        return TRUE;
      }
      if (list && code == GV_NOTIFY_DOUBLE_CLICKED) {
        DoubleClick(dialog, record, id);
        UpdateButtons(record, false);
        return TRUE;
      }
      if (list && code == GV_NOTIFY_ENTER) {
        GveSetActionCode(Item(record, id), 1, 0);
        // Posted, not sent, so that the list is done with its Enter notification before OK can
        // close the dialog.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
      }
      if (id == IDOK) {
        // Tested here too, because Enter in a list posts IDOK even while the button is disabled.
        if (!AllTargetsHaveRows(record)) return TRUE;
        record->building = true;
        const bool accepted = Accept(dialog, record);
        record->building = false;
        if (accepted) EndDialog(dialog, 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        // Esc sends IDCANCEL without the button, so a required definition is guarded here as well.
        if (record->required && !AllTargetsHaveRows(record)) return TRUE;
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == kHelp) {
        SyShowHelp(record->painter ? record->painter->ide : nullptr, kHelpTopic);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

extern "C" INT_PTR CALLBACK PGV_CrossRetDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<RetrieveRecord*>(lparam);
    if (!OpenRecord(dialog, kRetrieveProperty, record)) return FALSE;
    return TRUE;
  }
  auto* record = static_cast<RetrieveRecord*>(RecordOf(dialog));
  if (!record) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == IDCANCEL) {
        // The retrieval stops; the dialog goes once it has returned.
        if (!record->cancelled && record->retrieving) {
          // Set before the reset, and tested above, so that a second Cancel does nothing and
          // pgvCrosstabRetrieve learns of the cancel when its call returns. Destroying the dialog
          // is left to that function.
          record->cancelled = 1;
          GveResetData(record->control);
          SyIdeContext* ide = record->painter ? record->painter->ide : nullptr;
          if (auto* t = ide ? static_cast<KcDbTransaction*>(ide->transaction) : nullptr) KcDbRollback(t);
        }
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      CloseRecord(dialog, kRetrieveProperty);
      return FALSE;
    default:
      return FALSE;
  }
}

// Writes the layout's crosstab definition as one line of text. The result is the full length
// without the terminator, even when the buffer is too small or absent, so a caller can ask for the
// size first; -1 means there is no crosstab.
extern "C" int32_t __stdcall pgvCrosstabRecordText(GvPainterContext* painter, wchar_t* buffer, int32_t capacity) {
  const GvControlRecord* crosstab = painter && painter->layout ? painter->layout->crosstab : nullptr;
  if (!crosstab) return -1;
  auto field = [&](const wchar_t* name) {
    const wchar_t* text = pgvKindField(crosstab, name);
    return std::wstring(text ? text : L"");
  };
  wchar_t flags[16] = {};
  swprintf(flags, 16, L"0x%x", static_cast<unsigned>(crosstab->flagByte));
  const std::wstring text = L"columns=" + field(L"columns") + L" rows=" + field(L"rows") + L" values=" +
                            field(L"values") + L" sources=" + Joined(SourceNames(crosstab)) + L" flags=" + flags;
  if (buffer && capacity > 0) {
    // One character is kept for the terminator: a capacity of 8 takes "columns" and the closing
    // zero, and the rest is cut off.
    const size_t room = static_cast<size_t>(capacity) - 1;
    wmemcpy(buffer, text.c_str(), std::min(room, text.size()));
    buffer[std::min(room, text.size())] = L'\0';
  }
  return static_cast<int32_t>(text.size());
}
