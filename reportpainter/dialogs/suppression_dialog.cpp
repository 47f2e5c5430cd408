// The "Specify Repeating Value Suppression List" dialog and the suppression text's rebuild.
#include "dialogs/suppression_dialog.h"

#include <algorithm>
#include <cwctype>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "dialogs/dialog_property.h"
#include "gvdesign/gvdesign.h"
#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"

namespace {

constexpr wchar_t kProperty[] = L"PSPARSEDLG";
constexpr UINT kTemplate = 3431;
constexpr int kHelp = 116;
constexpr UINT kHelpTopic = 125;
// A name read from the suppression text, and one read back from the list.
constexpr size_t kNameLimit = 256;
constexpr int kRowLimit = 99;

GvSuppressionDialog* RecordOf(HWND dialog) {
  return static_cast<GvSuppressionDialog*>(pgvDialogPropertyGet(dialog, kProperty));
}

// Null when the painter, its layout or the layout's data is missing, so callers need a single
// test.
const GvDataDefinition* DataOf(GvPainterContext* painter) {
  return painter && painter->layout ? painter->layout->data : nullptr;
}

// The result-set column `index` (from 0)'s name, or empty.
std::wstring ColumnName(GvPainterContext* painter, int index) {
  const GvDataDefinition* data = DataOf(painter);
  // The index may come straight from parsed text, so both ends are checked: an entry "0" arrives
  // here as -1 and gives an empty name.
  if (!data || index < 0 || index >= data->columnCount || !data->columns[index].name) return L"";
  return data->columns[index].name;
}

bool InExcludedBand(GvPainterContext* painter, KXDrawBand* band) {
  const GvLayoutRecord* layout = painter->layout;
  if (!layout || !band) return false;
  if (band == layout->summary || band == layout->footer) return true;
  // `countLess1` is the last valid index, not a count, hence the `<=`: a value of 0 still tests
  // entries[0].
  if (const GvHeaderTable* headers = layout->headers)
    for (int i = 0; i <= headers->countLess1; ++i)
      if (headers->entries[i].band == band) return true;
  return false;
}

// Walks one level of the canvas and calls itself for groups. `members` picks the iterator: group
// members have their own chain, so following the canvas chain inside a group would leave the
// group.
void Collect(GvPainterContext* painter, KXDrawGob* first, bool members, std::vector<GvSuppressionCandidate>* out) {
  HWND canvas = painter->canvas;
  for (KXDrawGob* gob = first; gob; gob = members ? kxDrawGetGroupNext(canvas, gob) : kxDrawGetGobNext(canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    // A group without a record, or one that is merely a selection, is no control itself, so its
    // members are collected in its place. A group with any other record falls through and is
    // treated as one control.
    if (gob->kind == KXDRAW_GROUP && (!record || record->kind == GV_KIND_SELECTION)) {
      Collect(painter, kxDrawGetGroupFirst(canvas, gob), true, out);
      continue;
    }
    if (!record || InExcludedBand(painter, kxDrawGetSection(canvas, gob))) continue;
    // The column's name wins over the control's own. The own name serves for other kinds, and for
    // a column control whose index finds no named column. Two controls on one column give two
    // candidates with the same name.
    std::wstring name = record->kind == GV_KIND_COLUMN ? ColumnName(painter, record->columnIndex) : L"";
    if (name.empty() && record->name) name = record->name;
    if (!name.empty()) out->push_back({gob, name});
  }
}

// "a=b" gives "a", text without "=" comes back unchanged, and text starting with "=" gives an
// empty string.
std::wstring CutAtEquals(const std::wstring& text) {
  const size_t equals = text.find(L'=');
  return equals == std::wstring::npos ? text : text.substr(0, equals);
}

// The name a suppression-list entry is written with: the control's own name, or for a
// column control without one its column's name, cut at its first "=".
std::wstring WrittenName(GvPainterContext* painter, const GvSuppressionCandidate& candidate) {
  const auto* record =
      static_cast<const GvControlRecord*>(kxDrawGetUserData(painter->canvas, static_cast<KXDrawGob*>(candidate.gob)));
  // The control's own name is returned whole; the cut applies to the fallback name alone.
  if (record && record->name && record->name[0]) return record->name;
  return CutAtEquals(candidate.name);
}

std::vector<std::wstring> ListTexts(HWND list) {
  std::vector<std::wstring> texts;
  const int32_t count = pgvListRowCount(list);
  // List rows count from 1, so the text at index i belongs to row i + 1.
  for (int32_t row = 1; row <= count; ++row) texts.push_back(pgvListCell(list, row, 1, kRowLimit));
  return texts;
}

// A name dropped into the suppression list stands there once: at the drop, the other rows
// of that name are deleted.
void KeepDroppedOnce(HWND list, const std::vector<std::wstring>& before) {
  const std::vector<std::wstring> after = ListTexts(list);
  // Exactly one more row than before is what identifies an insertion; with any other difference
  // the list is left as it is.
  if (after.size() != before.size() + 1) return;
  // The first difference marks the new row. Before {a, b, c} and after {a, c, b, c} differ at
  // index 1, so index 3 is deleted and {a, c, b} remains. When the new row lands beside its twin,
  // the later of the two counts as inserted, with the same resulting list.
  size_t inserted = 0;
  while (inserted < before.size() && before[inserted] == after[inserted]) ++inserted;
  // Runs from the bottom up, because a deletion shifts the rows below it and would spoil the
  // indexes still to be visited.
  for (size_t row = after.size(); row-- > 0;)
    if (row != inserted && after[row] == after[inserted])
      SendMessageW(list, GV_MSG_DELETE_ROW, 0, static_cast<LPARAM>(row + 1));
}

void Fill(HWND dialog, GvSuppressionDialog* record) {
  pgvDragListsOpen(&record->lists, dialog, record->painter);
  pgvDragListsBegin(&record->lists);
  HWND source = GetDlgItem(dialog, GV_LIST_SOURCE);
  HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
  for (const GvSuppressionCandidate& candidate : record->candidates) pgvAppendListRow(source, candidate.name);
  // Shows the candidate's name rather than the text's wording, so an entry given as a column
  // number appears as that column's name.
  for (int entry : record->entries) pgvAppendListRow(target, record->candidates[static_cast<size_t>(entry)].name);
  pgvDragListsFinish(&record->lists);
}

void Read(HWND dialog, GvSuppressionDialog* record) {
  HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
  // Sent before the rows are read, so that ListTexts sees the cells as accepting leaves them.
  SendMessageW(target, GV_MSG_ACCEPT_TEXT, 0, 0);
  std::wstring text;
  for (const std::wstring& row : ListTexts(target)) {
    // The tab goes in front of a name once there is text, so no leading tab arises. A later row
    // that is cut to nothing leaves an extra tab, which pgvSuppressionEntries skips.
    if (!text.empty()) text += L'\t';
    text += CutAtEquals(row);
  }
  record->text = text;
}

GvSuppressionDialog* NewRecord(GvPainterContext* painter) {
  auto* record = new GvSuppressionDialog{};
  record->painter = painter;
  record->text = painter->layout && painter->layout->sparse ? painter->layout->sparse : L"";
  // The candidates must be built before the entries, which are indexes into this vector;
  // reordering it later would make them point at other controls.
  record->candidates = pgvSuppressionCandidates(painter);
  record->entries = pgvSuppressionEntries(painter, record->text, record->candidates);
  return record;
}

void StoreText(GvPainterContext* painter, const std::wstring& text) {
  if (!painter->layout) return;
  // The old string goes back to the pool before the copy is made, so `text` must not depend on it;
  // callers pass a string of their own.
  if (painter->layout->sparse) KcPoolFree(painter->pool, painter->layout->sparse);
  painter->layout->sparse = KcPoolStrDup(painter->pool, text.c_str(), painter->subPool);
}

HWND OwnerOf(GvPainterContext* painter) { return painter->frame ? painter->frame : painter->viewWindow; }

}  // namespace

std::vector<GvSuppressionCandidate> pgvSuppressionCandidates(GvPainterContext* painter) {
  std::vector<GvSuppressionCandidate> candidates;
  if (painter && painter->canvas) Collect(painter, kxDrawGetGobFirst(painter->canvas), false, &candidates);
  return candidates;
}

std::vector<int> pgvSuppressionEntries(GvPainterContext* painter, const std::wstring& text,
                                       const std::vector<GvSuppressionCandidate>& candidates) {
  std::vector<int> entries;
  size_t start = 0;
  // With `<=` an empty text or a trailing tab gets one more pass, whose empty name is skipped. For
  // "a", tab, "b" the size is 3: the passes start at 0 and 2, then start becomes 4 and the loop
  // ends.
  while (start <= text.size()) {
    size_t tab = text.find(L'\t', start);
    if (tab == std::wstring::npos) tab = text.size();
    // The limit shortens the name, but the next start is still taken from the tab, so the cut-off
    // rest is not read as another name.
    std::wstring name = text.substr(start, std::min(tab - start, kNameLimit));
    start = tab + 1;
    // "3" becomes index 2. _wtoi stops at the first non-digit, so "12abc" also means column 12,
    // and a name that begins with a digit is not matched literally.
    if (!name.empty() && iswdigit(name[0])) name = ColumnName(painter, _wtoi(name.c_str()) - 1);
    if (name.empty()) continue;
    for (size_t i = 0; i < candidates.size(); ++i)
      if (candidates[i].name == name) {
        // The first match ends the search, but a name repeated in the text is entered again each
        // time.
        entries.push_back(static_cast<int>(i));
        break;
      }
  }
  return entries;
}

std::wstring pgvSuppressionModifyText(const std::wstring& text) {
  std::wstring modify = L"gridvale.sparse=\"";
  for (wchar_t c : text) {
    // The name a"b~ is written as a~"b~~, so its quote does not end the quoted value early.
    if (c == L'"' || c == L'~') modify += L'~';
    modify += c;
  }
  return modify + L"\"";
}

extern "C" INT_PTR CALLBACK PGV_SparseDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // At WM_INITDIALOG the property is not set yet, so the record comes from lparam. Messages can
  // arrive even before that, which is why the cases below test for null.
  GvSuppressionDialog* record =
      message == WM_INITDIALOG ? reinterpret_cast<GvSuppressionDialog*>(lparam) : RecordOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      if (!pgvDialogPropertyOpen(dialog, kProperty, record)) return TRUE;
      Fill(dialog, record);
      KcDlgCenter(dialog);
      return TRUE;
    case WM_DESTROY:
      // Only the lists are closed here. The record belongs to pgvSparseDialog, which still reads
      // its text after the dialog has gone.
      if (record) pgvDragListsClose(&record->lists);
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      if (!record) return FALSE;
      HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
      // Both the drag state and the rows are taken before pgvDragMouse runs, since the drop can
      // change them. The rows are read just for a drop, not for every mouse move.
      const bool dropping = message == WM_LBUTTONUP && record->lists.dragging;
      const std::vector<std::wstring> before = dropping ? ListTexts(target) : std::vector<std::wstring>();
      GvDropResult dropped = GV_DROP_NONE;
      if (!pgvDragMouse(&record->lists, message, lparam, nullptr, &dropped)) return FALSE;
      if (dropped == GV_DROP_COPIED) KeepDroppedOnce(target, before);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!record) return FALSE;
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      if ((id == GV_LIST_TARGET || id == GV_LIST_SOURCE) && code == GV_NOTIFY_ENTER) {
        GveSetActionCode(GetDlgItem(dialog, id), 1, 0);
        // Posted, not sent, so the list finishes its own notification before the dialog closes.
        // The high word of IDOK is 0, which equals BN_CLICKED, so the test for OK below accepts
        // it.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
      }
      if ((id == GV_LIST_TARGET || id == GV_LIST_SOURCE) && code == GV_NOTIFY_CLICKED) {
        pgvDragBegin(&record->lists, id);
        return TRUE;
      }
      if (id == IDOK && code == BN_CLICKED) {
        // The rows must be read while the list window still exists; the caller picks up the text
        // from the record.
        Read(dialog, record);
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == kHelp && code == BN_CLICKED) {
        SyShowHelp(record->painter->ide, kHelpTopic);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int pgvSparseDialog(GvPainterContext* painter) {
  if (!painter || !painter->layout || !painter->canvas) return 0;
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  GvSuppressionDialog* record = NewRecord(painter);
  record->check = pgvNewExpressionCheck(painter);
  GveRegisterControlClass();
  const int answer = KcDialogBoxParam(kxgvd::Module(), kTemplate, OwnerOf(painter), PGV_SparseDlgProc,
                                      reinterpret_cast<LPARAM>(record));
  // A zero or negative answer counts as Cancel.
  const int result = answer > 0 ? 1 : 0;
  if (result) {
    painter->modified = 1;
    const std::wstring modify = pgvSuppressionModifyText(record->text);
    GvModifyRecord notice{};
    notice.kind = 1;
    notice.text = KcPoolStrDup(painter->pool, modify.c_str(), painter->subPool);
    notice.context = painter;
    // SendMessageW returns after the frame has handled the message, so the notice may live on the
    // stack and its text can be freed right after. Without a frame nothing is sent, but the text
    // is still stored.
    if (notice.text && painter->frame) SendMessageW(painter->frame, 3202, 0, reinterpret_cast<LPARAM>(&notice));
    if (notice.text) KcPoolFree(painter->pool, const_cast<wchar_t*>(notice.text));
    // Comes after the message, so the frame handles the modify text while the old one is still
    // stored.
    StoreText(painter, record->text);
  }
  if (record->check) pgvFreeExpressionCheck(painter, record->check);
  delete record;
  SetCursor(was);
  return result;
}

void pgvRebuildSuppressionText(GvPainterContext* painter) {
  if (!painter || !painter->layout || !painter->layout->sparse || !painter->canvas) return;
  const std::vector<GvSuppressionCandidate> candidates = pgvSuppressionCandidates(painter);
  std::wstring text;
  // Entries whose control is gone match no candidate and drop out; the survivors keep their order.
  // If none survives, an empty text is stored.
  for (int entry : pgvSuppressionEntries(painter, painter->layout->sparse, candidates)) {
    if (!text.empty()) text += L'\t';
    text += WrittenName(painter, candidates[static_cast<size_t>(entry)]);
  }
  StoreText(painter, text);
}
