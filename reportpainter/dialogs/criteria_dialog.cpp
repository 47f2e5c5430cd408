// The Prompt For Criteria dialog over the painter's column records or a report control's
// columns.
#include "dialogs/criteria_dialog.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsystem.h"
#include "layout/data_definition.h"

namespace {

constexpr UINT kTemplate = 3449;
constexpr wchar_t kProperty[] = L"PRCRITDLG";
constexpr int kList = 110;
constexpr int kHelp = 111;
constexpr UINT kHelpTopic = 128;

// The dialog's record, in the order of its fields.
struct CriteriaDialog {
  int32_t reserved;
  SyIdeContext* ide;
  void* pool;
  void* subPool;
  // The entry points set either painter or control and leave the other null; Columns and Store
  // choose their mode by testing painter.
  GvPainterContext* painter;  // painter mode
  HWND control;               // control mode
  int32_t extra;
};

// The answers "!" and "?" are treated as no value and become the empty string, as does null, so
// callers have one case to test. The engine's string is freed here after copying.
std::wstring Described(HWND control, const std::wstring& path) {
  wchar_t* answer = GveDescribeWindow(control, path.c_str());
  std::wstring text = answer ? answer : L"";
  GveFreeString(answer);
  return text == L"!" || text == L"?" ? std::wstring() : text;
}

// The offered columns: painter mode the indexes of the column records, control mode the
// names of the control's columns.
struct Offered {
  // The three vectors run in parallel: entry i of each belongs to the same column. records stays
  // empty in control mode, where the name alone identifies the column.
  std::vector<int> records;
  std::vector<std::wstring> names;
  std::vector<bool> flags;
};

Offered Columns(const CriteriaDialog* record) {
  Offered offered;
  if (record->painter) {
    const GvDataDefinition* data = record->painter->layout ? record->painter->layout->data : nullptr;
    for (int i = 0; data && data->columns && i < data->columnCount; ++i) {
      const GvColumnEntry& column = data->columns[i];
      // The filter looks at the database name, while the list shows the column's own name where it
      // has one.
      if (!column.dbName || !column.dbName[0] || !pgvIsCriteriaColumnName(column.dbName)) continue;
      offered.records.push_back(i);
      offered.names.push_back(column.name ? column.name : column.dbName);
      offered.flags.push_back(column.criteriaDialog != 0);
    }
    return offered;
  }
  const std::wstring count = Described(record->control, L"gridvale.column.count");
  // An empty count text converts to 0, so the loop below does not run and the list stays empty.
  const int columns = static_cast<int>(wcstol(count.c_str(), nullptr, 10));
  for (int n = 1; n <= columns && n <= 32767; ++n) {
    const std::wstring number = L"#" + std::to_wstring(n);
    // Columns are asked for by number, "#1.name", "#2.name" and so on; an unnamed one yields an
    // empty string, which the name test turns away.
    const std::wstring name = Described(record->control, number + L".name");
    if (!pgvIsCriteriaColumnName(name.c_str())) continue;
    offered.names.push_back(name);
    offered.flags.push_back(Described(record->control, number + L".criteria.dialog") == L"yes");
  }
  return offered;
}

void Fill(HWND dialog, const CriteriaDialog* record) {
  HWND list = GetDlgItem(dialog, kList);
  const Offered offered = Columns(record);
  for (size_t i = 0; i < offered.names.size(); ++i) {
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(offered.names[i].c_str()));
    // The index the list box returned is selected, because it tells where the string landed; a
    // negative one is an error and selects nothing.
    if (at >= 0 && offered.flags[i]) SendMessageW(list, LB_SETSEL, TRUE, at);
  }
}

void Store(HWND dialog, CriteriaDialog* record) {
  HWND list = GetDlgItem(dialog, kList);
  // The columns are gathered again instead of being kept from Fill. Item i of the list is taken
  // for column i, so the set of columns and the order of the list must stay the same while the
  // dialog is open.
  const Offered offered = Columns(record);
  for (size_t i = 0; i < offered.names.size(); ++i) {
    const bool selected = SendMessageW(list, LB_GETSEL, i, 0) > 0;
    if (record->painter) {
      // layout and data are used unchecked here because pgvPromptForCriteria tests them before the
      // dialog runs.
      record->painter->layout->data->columns[offered.records[i]].criteriaDialog = selected ? 1 : 0;
    } else {
      // The name is one the control gave; the value a fixed word.
      const std::wstring text = offered.names[i] + L".CRITERIA.DIALOG=" + (selected ? L"yes" : L"no");
      GveFreeString(GveModifyWindow(record->control, text.c_str()));
    }
  }
  // Set on OK even if no flag changed; in control mode there is no painter to mark.
  if (record->painter) record->painter->modified = 1;
}

// Both entry points end here. The record sits on their stack, which is enough because the dialog
// is modal, and a result other than 1 counts as Cancel.
int16_t Run(CriteriaDialog* record, HWND owner) {
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const int ended = KcDialogBoxParam(kxgvd::Module(), kTemplate, owner, PGV_RetrievalCriteriaDlgProc,
                                     reinterpret_cast<LPARAM>(record));
  SetCursor(was);
  return static_cast<int16_t>(ended == 1 ? 1 : 0);
}

}  // namespace

int pgvIsCriteriaColumnName(const wchar_t* name) {
  if (!name || !name[0]) return 0;
  // Twelve characters cover "compute_" and four digits. "compute_0001" and "COMPUTE_0001x" give 0,
  // while "compute_12" is too short to match and gives 1.
  const std::wstring head = std::wstring(name).substr(0, 12);
  if (head.size() == 12 && _wcsnicmp(head.c_str(), L"compute_", 8) == 0 && iswdigit(head[8]) && iswdigit(head[9]) &&
      iswdigit(head[10]) && iswdigit(head[11]))
    return 0;
  return 1;
}

extern "C" INT_PTR __stdcall PGV_RetrievalCriteriaDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<CriteriaDialog*>(lParam);
    if (!pgvDialogPropertyOpen(dialog, kProperty, record)) return FALSE;
    Fill(dialog, record);
    KcDlgCenter(dialog);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    // The property is removed before the record goes out of scope in the caller; messages after
    // this find no record and are left unhandled.
    pgvDialogPropertyRemove(dialog, kProperty);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* record = static_cast<CriteriaDialog*>(pgvDialogPropertyGet(dialog, kProperty));
  if (!record) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      Store(dialog, record);
      EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    case kHelp:
      SyShowHelp(record->ide, kHelpTopic);
      return TRUE;
    default:
      return FALSE;
  }
}

int16_t pgvPromptForCriteria(GvPainterContext* painter) {
  if (!painter || !painter->layout || !painter->layout->data) return 0;
  CriteriaDialog record{0, painter->ide, painter->pool, painter->subPool, painter, nullptr, 0};
  return Run(&record, painter->viewWindow ? painter->viewWindow : painter->frame);
}

extern "C" int16_t __stdcall pgvRetrievalCriteriaDialog(HWND owner, HWND control, SyIdeContext* ide, void* pool,
                                                        void* subPool, int32_t extra) {
  // The handle comes from an outside caller, so it is checked to be a live window before the
  // engine is asked about it.
  if (!control || !IsWindow(control)) return 0;
  CriteriaDialog record{0, ide, pool, subPool, nullptr, control, extra};
  return Run(&record, owner);
}
