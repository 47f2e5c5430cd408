// The group report sheet: the group columns page, the title page and their updates.
#include "dialogs/group_report_sheet.h"

#include <prsht.h>

#include <cstring>

#include "canvas/canvas_module.h"
#include "dialogs/drag_lists.h"
#include "dialogs/group_sort_page.h"
#include "dialogs/property_page.h"
#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/painter_utils.h"
#include "layout/report_names.h"

namespace {

// Shows two modal property sheets for groups. pgvGroupReportSheet runs a columns page and a title
// page whose updates append a group clause and a title clause to the caller's growable text;
// pgvGroupSortSheet runs a single page on one sort list of the report. The page records live on
// the stack of these two functions, while the private data of the columns and title pages is made
// at WM_INITDIALOG and deleted at WM_DESTROY. On apply a page stores what it read before its
// update runs, because the update takes its input from that data.
constexpr UINT kDefinitionTemplate = 3469;
constexpr UINT kTitleTemplate = 3448;
constexpr UINT kDefinitionTitle = 3564;
constexpr UINT kTitleTitle = 3576;
constexpr UINT kSheetCaption = 3577;
constexpr UINT kSortTemplate = 3468;
constexpr UINT kSortTitle = 3565;
constexpr UINT kSortCaption = 3566;
constexpr int kNewPage = 117;
constexpr int kResetPageCount = 118;
constexpr int kEditHint = 114;
constexpr int kTitleEdit = 112;
constexpr int kTitleLimit = 254;
// Characters read from the title edit; the buffer adds one for the terminator. The limit of 254
// binds typing but not SetDlgItemTextW, so a longer initial title can be in the edit and is read
// up to 256 characters.
constexpr int kTitleRead = 256;

// The group columns page's private data: the group as pgvInvokeGroupUpdate reads it (first,
// so that the record's data is one), the drag state and the expression check.
struct DefinitionData {
  GvGroupPageData group{};
  GvDragLists lists{};
  // Null in wizard mode, where items are plain column names and ReadDefinition reads the lists
  // without a check.
  GvExpressionCheck* check = nullptr;
  bool wizard = false;
  // The same items as in the group member, kept as strings: pgvGroupClause reads these,
  // pgvInvokeGroupUpdate the pool array.
  std::vector<std::wstring> items;
};

// The title page's: the escaped title once applied.
struct TitleData {
  std::wstring escaped;
  // Set once PSN_APPLY has read the title; until then pgvInvokeGroupTitleUpdate refuses, so an
  // unread title is not appended as an empty one.
  bool applied = false;
};

GvGroupPage* RecordOf(HWND page) { return reinterpret_cast<GvGroupPage*>(pgvPageRecord(page)); }
DefinitionData* DefinitionOf(GvGroupPage* record) {
  return record ? static_cast<DefinitionData*>(record->head.data) : nullptr;
}

// The items as the group's pool array (from the record's sub-pool).
void StoreItems(GvGroupPage* record, DefinitionData* data, const std::vector<std::wstring>& items) {
  GvPainterContext* painter = record->head.painter;
  KCSUBPOOL sub = record->head.subPool ? record->head.subPool : painter->subPool;
  data->items = items;
  data->group.items = nullptr;
  data->group.count = 0;
  // The count is a signed 16-bit value, so more than 32767 items cannot be stored. That case, an
  // empty list and a failed array allocation leave items null and count 0, which
  // pgvInvokeGroupUpdate answers with 0.
  if (items.empty() || items.size() > 32767) return;
  auto* array = static_cast<wchar_t**>(KcPoolAlloc(painter->pool, sizeof(wchar_t*) * items.size(), sub));
  if (!array) return;
  for (size_t i = 0; i < items.size(); ++i) array[i] = KcPoolStrDup(painter->pool, items[i].c_str(), sub);
  data->group.items = array;
  data->group.count = static_cast<int16_t>(items.size());
}

void FillDefinition(HWND page, GvGroupPage* record, DefinitionData* data) {
  GvPainterContext* painter = record->head.painter;
  pgvDragListsOpen(&data->lists, page, painter);
  record->dragCursor = data->lists.cursor;
  pgvDragListsBegin(&data->lists);
  HWND target = GetDlgItem(page, GV_LIST_TARGET);
  for (const std::wstring& item : data->items) pgvAppendListRow(target, item);
  unsigned flags = GV_NAMES_REPORT | GV_NAMES_COLUMNS | GV_NAMES_ARGUMENTS;
  if (!data->wizard) flags |= GV_NAMES_COMPUTES;
  HWND source = GetDlgItem(page, GV_LIST_SOURCE);
  // In the wizard the choices are the names in the description, since pgvGroupClause later looks
  // each item up there; a name from elsewhere would have no number. Unnamed columns are left out.
  if (data->wizard && record->description) {
    for (int i = 0; i < record->description->count; ++i)
      if (const wchar_t* name = record->description->columns[i].name) pgvAppendListRow(source, name);
  } else {
    pgvFillColumnList(painter, source, nullptr, flags);
  }
  pgvDragListsFinish(&data->lists);
  CheckDlgButton(page, kNewPage, data->group.newPage ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, kResetPageCount, data->group.resetPageCount ? BST_CHECKED : BST_UNCHECKED);
  // Double-clicking a row edits it only on an open report, so this control is hidden in the
  // wizard.
  if (data->wizard) ShowWindow(GetDlgItem(page, kEditHint), SW_HIDE);
}

DefinitionData* NewDefinition(GvGroupPage* record) {
  GvPainterContext* painter = record->head.painter;
  auto* data = new DefinitionData{};
  data->group.painter = painter;
  data->wizard = (record->head.flags & GV_PAGE_WIZARD) != 0;
  // -1 means a new group and stays so for group 0 and in the wizard. Group 2 of an open report
  // with two levels becomes index 1 and starts from the columns and flags of levels[1].
  data->group.index = -1;
  const GvDataDefinition* report = painter->layout ? painter->layout->data : nullptr;
  if (!data->wizard && report && record->group > 0 && record->group <= report->levelCount) {
    const GvGroupLevel& level = report->levels[record->group - 1];
    data->group.index = static_cast<int16_t>(record->group - 1);
    data->items = pgvGroupItems(level.columns);
    data->group.newPage = level.newPage;
    data->group.resetPageCount = level.resetPageCount;
  }
  if (!data->wizard) data->check = pgvNewExpressionCheck(painter);
  return data;
}

// Copies the page's controls into its private data; returns 0 when the lists cannot be read, else
// 1. The items are stored on every successful read, the check boxes only when apply is set.
int ReadDefinition(HWND page, GvPropertyPage* head, int apply) {
  auto* record = reinterpret_cast<GvGroupPage*>(head);
  DefinitionData* data = DefinitionOf(record);
  if (!data) return 1;
  std::vector<std::wstring> items;
  if (!pgvDragListsRead(&data->lists, data->wizard ? nullptr : data->check, 1, &items)) return 0;
  StoreItems(record, data, items);
  if (apply) {
    data->group.newPage = IsDlgButtonChecked(page, kNewPage) == BST_CHECKED ? 1 : 0;
    data->group.resetPageCount = IsDlgButtonChecked(page, kResetPageCount) == BST_CHECKED ? 1 : 0;
    // The wizard's sheet takes the group also from a page left as it came.
    if (data->wizard && !KcPropPageIsDirty(page) && head->update) head->update(head);
  }
  return 1;
}

const GvPageHandlers kDefinitionHandlers = {GV_HELP_GROUP, nullptr, &ReadDefinition, 0, nullptr};

// The cast from the common head holds because head is the first member of GvGroupPage, and it has
// to stay first. TitleUpdate and RecordOf rely on the same layout.
int DefinitionUpdate(GvPropertyPage* page) { return pgvInvokeGroupReportUpdate(reinterpret_cast<GvGroupPage*>(page)); }
int TitleUpdate(GvPropertyPage* page) { return pgvInvokeGroupTitleUpdate(reinterpret_cast<GvGroupPage*>(page)); }

// A modal sheet is owned by the painter's top-level window, which it disables while it shows.
HWND SheetOwner(HWND painterWindow) {
  HWND root = painterWindow ? GetAncestor(painterWindow, GA_ROOT) : nullptr;
  return root ? root : painterWindow;
}

void Append(GvGroupPage* record, const std::wstring& text) {
  GvPainterContext* painter = record->head.painter;
  pgvAppendText(painter->pool, painter->subPool, record->text, record->capacity, record->used, text.c_str());
}

}  // namespace

// Items become positions in the description, counted from 1. With columns dept, region, city and
// items region, city plus newPage, the result is " group( 2 3 newpage) ". The first item that
// matches no column ends the list, so later items are dropped too; a null description gives no
// numbers at all.
std::wstring pgvGroupClause(const GvReportDescription* description, const std::vector<std::wstring>& items, int newPage,
                            int resetPageCount) {
  std::wstring text = L" group(";
  for (const std::wstring& item : items) {
    int number = 0;
    for (int i = 0; description && i < description->count && !number; ++i)
      if (description->columns[i].name && item == description->columns[i].name) number = i + 1;
    if (!number) break;
    text += L" " + std::to_wstring(number);
  }
  if (newPage) text += L" newpage";
  if (resetPageCount) text += L" resetpagecount";
  return text + L") ";
}

// Puts a tilde before each double quote and each tilde: A"b~c becomes A~"b~~c. The tilde needs it
// too, because otherwise a title's own tilde would read as the start of an escape.
std::wstring pgvEscapeTitle(const std::wstring& title) {
  std::wstring escaped;
  for (wchar_t c : title) {
    if (c == L'"' || c == L'~') escaped += L'~';
    escaped += c;
  }
  return escaped;
}

// Takes text already passed through pgvEscapeTitle; a bare quote would end the quoted title early.
std::wstring pgvTitleClause(const std::wstring& escaped) { return L"title(\"" + escaped + L"\") "; }

extern "C" INT_PTR CALLBACK PGV_QFXgrpDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR handled = FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<GvGroupPage*>(pgvPageAttach(page, lparam));
      if (!record || !record->head.painter) break;
      GveRegisterControlClass();
      DefinitionData* data = NewDefinition(record);
      record->head.data = data;
      FillDefinition(page, record, data);
      // Comes after the fill, so that a freshly opened page counts as unchanged.
      pgvPageChanged(page, 0);
      handled = TRUE;
      break;
    }
    case WM_DESTROY: {
      GvGroupPage* record = RecordOf(page);
      if (DefinitionData* data = DefinitionOf(record)) {
        // The lists are a member of the data and are closed before it is deleted. Clearing
        // dragCursor and the data pointer keeps later messages, and the cursor cleanup in
        // pgvGroupReportSheet, from using what is gone.
        pgvDragListsClose(&data->lists);
        record->dragCursor = nullptr;
        if (data->check) pgvFreeExpressionCheck(data->group.painter, data->check);
        delete data;
        record->head.data = nullptr;
      }
      break;
    }
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      DefinitionData* data = DefinitionOf(RecordOf(page));
      if (!data) break;
      GvDropResult dropped = GV_DROP_NONE;
      if (pgvDragMouse(&data->lists, message, lparam, nullptr, &dropped)) {
        // A handled mouse message without a drop, such as a move during a drag, does not mark the
        // page changed.
        if (dropped != GV_DROP_NONE) pgvPageChanged(page, 1);
        handled = TRUE;
      }
      break;
    }
    case WM_COMMAND: {
      GvGroupPage* record = RecordOf(page);
      DefinitionData* data = DefinitionOf(record);
      if (!data) break;
      if (!data->wizard) KcDlgCommand(page, message, wparam, lparam);
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      if (pgvDragListCommand(page, &data->lists, id, code, &handled)) break;
      if (id == GV_LIST_TARGET && code == GV_NOTIFY_DOUBLE_CLICKED) {
        if (!data->wizard) {
          pgvEditClickedRow(page, data->group.painter, data->check, 0, true);
          pgvPageChanged(page, 1);
        }
        handled = TRUE;
      } else if (data->wizard && (id == kNewPage || id == kResetPageCount) && code == BN_CLICKED) {
        // The wizard skips KcDlgCommand above, so it marks the page changed for its check boxes
        // here.
        pgvPageChanged(page, 1);
      }
      break;
    }
    case WM_NOTIFY:
      handled = pgvPageNotifyAnswer(page, reinterpret_cast<const NMHDR*>(lparam), &kDefinitionHandlers, handled);
      break;
    default:
      break;
  }
  KcDlgDefaultMessage(page, message);
  return handled;
}

extern "C" INT_PTR CALLBACK PGV_QFXgrptDlgProc(HWND page, UINT message, WPARAM, LPARAM lparam) {
  INT_PTR handled = FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<GvGroupPage*>(pgvPageAttach(page, lparam));
      if (!record) break;
      record->head.data = new TitleData{};
      SendDlgItemMessageW(page, kTitleEdit, EM_LIMITTEXT, kTitleLimit, 0);
      if (record->title && record->title[0]) SetDlgItemTextW(page, kTitleEdit, record->title);
      handled = TRUE;
      break;
    }
    case WM_DESTROY: {
      GvGroupPage* record = RecordOf(page);
      if (record && record->head.data) {
        delete static_cast<TitleData*>(record->head.data);
        record->head.data = nullptr;
      }
      break;
    }
    case WM_NOTIFY: {
      GvGroupPage* record = RecordOf(page);
      const auto* notice = reinterpret_cast<const NMHDR*>(lparam);
      // PSN_APPLY is a negative constant while the code in NMHDR is unsigned, so the cast makes
      // the two comparable. Other notifications stay unhandled.
      if (!record || !record->head.data || !notice || notice->code != static_cast<UINT>(PSN_APPLY)) break;
      auto* data = static_cast<TitleData*>(record->head.data);
      wchar_t title[kTitleRead + 1] = {};
      GetDlgItemTextW(page, kTitleEdit, title, kTitleRead + 1);
      data->escaped = pgvEscapeTitle(title);
      data->applied = true;
      // Runs without a test for changes, so an untouched title also gives a clause, and an empty
      // one gives title("").
      if (record->head.update) record->head.update(&record->head);
      // A result of 0 is PSNRET_NOERROR and accepts the apply; the procedure also has to return
      // TRUE for DWLP_MSGRESULT to count.
      SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
      handled = TRUE;
      break;
    }
    default:
      break;
  }
  KcDlgDefaultMessage(page, message);
  return handled;
}

extern "C" int32_t __stdcall pgvInvokeGroupReportUpdate(GvGroupPage* page) {
  const DefinitionData* data = page ? static_cast<const DefinitionData*>(page->head.data) : nullptr;
  if (!data || !page->head.painter || !page->text || !page->capacity || !page->used) return 0;
  Append(page, pgvGroupClause(page->description, data->items, data->group.newPage, data->group.resetPageCount));
  return 1;
}

extern "C" int32_t __stdcall pgvInvokeGroupTitleUpdate(GvGroupPage* page) {
  const TitleData* data = page ? static_cast<const TitleData*>(page->head.data) : nullptr;
  if (!data || !data->applied || !page->head.painter || !page->text || !page->capacity || !page->used) return 0;
  Append(page, pgvTitleClause(data->escaped));
  return 1;
}

extern "C" int32_t __stdcall pgvGroupReportSheet(GvPainterContext* painter, const GvReportDescription* description,
                                                 const wchar_t* title, wchar_t** text, int32_t* capacity,
                                                 int32_t* used) {
  if (!painter || !text || !capacity || !used) return 0;
  // Without a description the sheet is over the painter's own result-set columns.
  std::vector<GvReportDescriptionColumn> columns;
  GvReportDescription own{};
  if (!description) {
    const GvDataDefinition* data = painter->layout ? painter->layout->data : nullptr;
    const int results = data ? data->columnCount - (data->computedColumns > 0 ? data->computedColumns : 0) : 0;
    for (int i = 0; i < results; ++i) columns.push_back({data->columns[i].name});
    // The address of the storage is taken only after the last push_back, which could move it. The
    // vector and the description stand at function scope because the pages read them while the
    // sheet runs.
    own.count = static_cast<int16_t>(columns.size());
    own.columns = columns.data();
    description = &own;
  }
  // Holds the initial title and the item arrays for the time of the sheet. If none is opened,
  // StoreItems falls back to the painter's sub-pool.
  KCSUBPOOL sub = KcSubPoolOpen(painter->pool);
  GvGroupPage definition{}, heading{};
  definition.head.painter = heading.head.painter = painter;
  definition.head.ide = painter->ide;
  definition.head.pool = heading.head.pool = painter->pool;
  definition.head.subPool = heading.head.subPool = sub;
  definition.head.update = &DefinitionUpdate;
  definition.head.flags = GV_PAGE_WIZARD;
  definition.description = heading.description = description;
  definition.text = heading.text = text;
  definition.capacity = heading.capacity = capacity;
  definition.used = heading.used = used;
  heading.head.update = &TitleUpdate;
  if (title && title[0]) heading.title = KcPoolStrDup(painter->pool, title, sub);
  PROPSHEETPAGEW pages[2];
  wchar_t titles[2][32];
  pgvFillPageDescription(&pages[0], painter, kDefinitionTemplate, PGV_QFXgrpDlgProc, &definition.head, kDefinitionTitle,
                         titles[0]);
  pgvFillPageDescription(&pages[1], painter, kTitleTemplate, PGV_QFXgrptDlgProc, &heading.head, kTitleTitle, titles[1]);
  // The sheet reads its page descriptions at the stride of their own size (40 bytes).
  alignas(PROPSHEETPAGEW) unsigned char packed[2 * PROPSHEETPAGEW_V1_SIZE];
  // The second page starts at PROPSHEETPAGEW_V1_SIZE instead of sizeof(PROPSHEETPAGEW); passing
  // the pages array itself would put it at the wrong offset whenever the two sizes differ.
  for (int i = 0; i < 2; ++i) memcpy(packed + i * PROPSHEETPAGEW_V1_SIZE, &pages[i], PROPSHEETPAGEW_V1_SIZE);
  PROPSHEETHEADERW header;
  wchar_t caption[128];
  pgvFillSheetHeader(&header, painter, kSheetCaption, caption, reinterpret_cast<PROPSHEETPAGEW*>(packed), 2, 0);
  header.hwndParent = SheetOwner(header.hwndParent);
  GveRegisterControlClass();
  const int shown = KcPropertySheetShowHeader(&header);
  int result = 0;
  // Only an answer of 1 counts as accepted. The clauses are not written here; appending them is
  // the work of the page updates while the sheet runs.
  if (shown == 1) {
    painter->modified = 1;
    if (painter->canvas) InvalidateRect(painter->canvas, nullptr, TRUE);
    result = 1;
  }
  if (definition.dragCursor) DestroyCursor(definition.dragCursor);
  if (heading.title) KcPoolFree(painter->pool, const_cast<wchar_t*>(heading.title));
  if (sub) KcSubPoolClose(painter->pool, sub);
  return result;
}

extern "C" int32_t __stdcall pgvGroupSortSheet(GvPainterContext* painter, int32_t group) {
  GvDataDefinition* data = painter && painter->layout ? painter->layout->data : nullptr;
  if (!data || group < 0 || group > data->levelCount) return 0;
  KCSUBPOOL sub = KcSubPoolOpen(painter->pool);
  GvGroupPage record{};
  record.head.painter = painter;
  record.head.ide = painter->ide;
  record.head.pool = painter->pool;
  record.head.subPool = sub;
  record.head.update = &pgvGroupSortPageUpdate;
  record.group = static_cast<int16_t>(group);
  // Group 0 is the sort of the report itself, 1 to levelCount are the group levels: group 2 edits
  // the list of levels[1]. The address points into the level table, so the table must not be
  // reallocated, as adding a group does, while the sheet is open.
  record.sort = group == 0 ? &data->sort : &data->levels[group - 1].sort;
  PROPSHEETPAGEW page;
  wchar_t title[32];
  pgvFillPageDescription(&page, painter, kSortTemplate, PGV_QFXsortgDlgProc, &record.head, kSortTitle, title);
  PROPSHEETHEADERW header;
  wchar_t caption[128];
  pgvFillSheetHeader(&header, painter, kSortCaption, caption, &page, 1, 0);
  header.hwndParent = SheetOwner(header.hwndParent);
  GveRegisterControlClass();
  const int result = KcPropertySheetShowHeader(&header) == 1 ? 1 : 0;
  if (result) {
    painter->modified = 1;
    // Sorting the report itself marks only the painter modified; a group's sort also flags the
    // group table as changed.
    if (group > 0) data->groupsChanged = 1;
  }
  if (sub) KcSubPoolClose(painter->pool, sub);
  return result;
}
