// The update properties of the painter's report, chosen against the database.
#include "dialogs/update_properties_dialog.h"

#include <cwchar>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/data_definition.h"
#include "layout/painter_utils.h"

namespace {

constexpr UINT kTemplate = 3419;
constexpr wchar_t kProperty[] = L"PUPDTDLG";
constexpr int kAllow = 111, kTable = 112, kUpdatable = 113, kKeys = 114, kPrimaryKey = 115, kWhereKey = 116,
              kWhereUpdatable = 117, kWhereModified = 118, kKeyUpdate = 119, kKeyDeleteInsert = 120, kHelp = 121,
              kIdentity = 122;
constexpr int kTableChars = 267;
constexpr UINT kHelpTopic = 129;
constexpr UINT kNone = 3803;
constexpr UINT kColumnNotInTable = 3630;
constexpr UINT kTableNotFound = 3631;

struct UpdateDialog {
  GvPainterContext* painter;
  GvDataDefinition* data;
  int32_t allow;
  HWND dialog;
};

// The part of a name after its last ".".
std::wstring Tail(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(dot + 1);
}

KcDbTransaction* Connection(GvPainterContext* painter) {
  return painter && painter->ide ? static_cast<KcDbTransaction*>(painter->ide->transaction) : nullptr;
}

std::wstring DefaultOwner(KcDbTransaction* t) { return t && t->userName ? t->userName : L""; }

// The database columns: those before the first computed one.
int DatabaseColumns(const GvDataDefinition* data) {
  int n = 0;
  while (data->columns && n < data->columnCount && !(data->columns[n].compute && data->columns[n].compute[0])) ++n;
  return n;
}

bool Selected(HWND list, const wchar_t* name) {
  const LRESULT at = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  return at >= 0 && SendMessageW(list, LB_GETSEL, at, 0) > 0;
}

int SelectedCount(HWND dialog, int id) {
  const LRESULT count = SendDlgItemMessageW(dialog, id, LB_GETSELCOUNT, 0, 0);
  return count > 0 ? static_cast<int>(count) : 0;
}

std::wstring TableText(HWND dialog, bool fromSelection) {
  HWND combo = GetDlgItem(dialog, kTable);
  if (fromSelection) {
    const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return L"";
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, at, 0);
    std::vector<wchar_t> text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text.data()));
    return text.data();
  }
  wchar_t text[kTableChars + 2] = L"";
  GetWindowTextW(combo, text, kTableChars + 2);
  return text;
}

void OkState(HWND dialog, bool fromSelection = false) {
  const bool allow = IsDlgButtonChecked(dialog, kAllow) == BST_CHECKED;
  const bool ok = !allow || (!TableText(dialog, fromSelection).empty() && SelectedCount(dialog, kUpdatable) > 0 &&
                             SelectedCount(dialog, kKeys) > 0);
  EnableWindow(GetDlgItem(dialog, IDOK), ok);
}

void ControlState(HWND dialog) {
  const bool allow = IsDlgButtonChecked(dialog, kAllow) == BST_CHECKED;
  for (int id : {kTable, kUpdatable, kKeys, kIdentity, kPrimaryKey, kWhereKey, kWhereUpdatable, kWhereModified,
                 kKeyUpdate, kKeyDeleteInsert})
    EnableWindow(GetDlgItem(dialog, id), allow);
  if (!allow) SendDlgItemMessageW(dialog, kTable, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

// The tables the report's statement names, as owner.table when the owner is not the
// connection's own.
void FillTables(HWND dialog, UpdateDialog* record, KcDbTransaction* t) {
  const GvDataDefinition* data = record->data;
  HWND combo = GetDlgItem(dialog, kTable);
  if (data->sourceKind != GV_SOURCE_SELECT || !data->source) return;
  KcDbStatementDesc* statement = nullptr;
  if (KcDbParseSelect(t, data->source, &statement, 0) != 1 || !statement) {
    KcDbResetError(t);
    return;
  }
  const std::wstring own = DefaultOwner(t);
  for (int32_t i = 0; statement->tables && i < statement->tableCount; ++i) {
    const KcDbTableRef& ref = statement->tables[i];
    const std::wstring name =
        ref.owner[0] && _wcsicmp(ref.owner, own.c_str()) != 0 ? std::wstring(ref.owner) + L"." + ref.name : ref.name;
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (at >= 0 && data->updateTable && _wcsicmp(name.c_str(), data->updateTable) == 0)
      SendMessageW(combo, CB_SETCURSEL, at, 0);
  }
  KcDbFreeStatement(t, statement);
}

void FillColumns(HWND dialog, UpdateDialog* record, KcDbTransaction* t) {
  const GvDataDefinition* data = record->data;
  HWND updatable = GetDlgItem(dialog, kUpdatable), keys = GetDlgItem(dialog, kKeys),
       identity = GetDlgItem(dialog, kIdentity);
  wchar_t none[64] = L"";
  LoadStringW(kxgvd::Module(), kNone, none, 64);
  const std::wstring noneEntry = L"(" + std::wstring(none) + L")";
  SendMessageW(identity, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(noneEntry.c_str()));
  // Date-times stay out of the key list when the database asks for it.
  t->requestCode = KC_DB_REQ_OMIT_DATETIMES;
  const bool omitDatetimes = KcDbRequest(t) && t->answer.value != 0;
  KcDbResetError(t);
  bool anyIdentity = false;
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  LONG widest = 0;
  for (HWND list : {updatable, keys}) SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  const int count = DatabaseColumns(data);
  for (int i = 0; i < count; ++i) {
    const GvColumnEntry& column = data->columns[i];
    if (column.type == GV_COLUMN_TIMESTAMP || !column.name) continue;
    LRESULT at = SendMessageW(updatable, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(column.name));
    if (at >= 0 && column.update) SendMessageW(updatable, LB_SETSEL, TRUE, at);
    at = SendMessageW(identity, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(column.name));
    if (at >= 0 && column.identity && !anyIdentity) {
      SendMessageW(identity, CB_SETCURSEL, at, 0);
      anyIdentity = true;
    }
    if (!(omitDatetimes && column.type == GV_COLUMN_DATETIME && !column.key)) {
      at = SendMessageW(keys, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(column.name));
      if (at >= 0 && column.key) SendMessageW(keys, LB_SETSEL, TRUE, at);
    }
    SIZE size{};
    if (GetTextExtentPoint32W(dc, column.name, static_cast<int>(wcslen(column.name)), &size) && size.cx > widest)
      widest = size.cx;
  }
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  if (!anyIdentity) SendMessageW(identity, CB_SETCURSEL, 0, 0);
  for (HWND list : {updatable, keys}) {
    SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  }
}

void Init(HWND dialog, UpdateDialog* record) {
  record->dialog = dialog;
  const GvDataDefinition* data = record->data;
  KcDbTransaction* t = Connection(record->painter);
  record->allow = data->updateAllowed ? 1 : 0;
  CheckDlgButton(dialog, kAllow, record->allow ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageW(dialog, kTable, CB_LIMITTEXT, kTableChars, 0);
  FillTables(dialog, record, t);
  if (data->updateTable) SetDlgItemTextW(dialog, kTable, data->updateTable);
  CheckRadioButton(dialog, kKeyUpdate, kKeyDeleteInsert, data->updateKeyInPlace ? kKeyUpdate : kKeyDeleteInsert);
  CheckRadioButton(dialog, kWhereKey, kWhereModified,
                   data->updateWhere == 1   ? kWhereUpdatable
                   : data->updateWhere == 2 ? kWhereModified
                                            : kWhereKey);
  FillColumns(dialog, record, t);
  OkState(dialog);
  ControlState(dialog);
  KcDlgCenter(dialog);
}

void PrimaryKey(HWND dialog, UpdateDialog* record) {
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  HWND keys = GetDlgItem(dialog, kKeys);
  SendMessageW(keys, LB_SETSEL, FALSE, -1);
  KcDbTransaction* t = Connection(record->painter);
  const std::wstring text = TableText(dialog, false);
  std::wstring owner, table;
  pgvSplitUpdateTable(text, L"", &owner, &table);
  wchar_t** names = nullptr;
  if (t && !table.empty() &&
      KcDbPrimaryKeyColumns(t, table.c_str(), owner.empty() ? nullptr : owner.c_str(), &names) == 1 && names) {
    const GvDataDefinition* data = record->data;
    const int count = DatabaseColumns(data);
    for (wchar_t** key = names; *key && (*key)[0]; ++key) {
      const GvColumnEntry* found = nullptr;
      for (int i = 0; i < count && !found; ++i) {
        const GvColumnEntry& column = data->columns[i];
        if (column.type == GV_COLUMN_TIMESTAMP || !column.dbName || !column.name) continue;
        const std::wstring db = column.dbName;
        const size_t dot = db.rfind(L'.');
        const std::wstring prefix = dot == std::wstring::npos ? L"" : db.substr(0, dot);
        const std::wstring part = dot == std::wstring::npos ? db : db.substr(dot + 1);
        if ((prefix.empty() || _wcsicmp(Tail(prefix).c_str(), table.c_str()) == 0) && _wcsicmp(part.c_str(), *key) == 0)
          found = &column;
      }
      const LRESULT at =
          found ? SendMessageW(keys, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(found->name))
                : LB_ERR;
      if (at < 0) {
        SendMessageW(keys, LB_SETSEL, FALSE, -1);
        break;
      }
      SendMessageW(keys, LB_SETSEL, TRUE, at);
    }
    KcDbFreeList(t, names);
  } else if (t) {
    KcDbResetError(t);
  }
  SetCursor(was);
  OkState(dialog);
}

// The table's columns, by describing a select of all of them (never run): false when the
// database does not know the table.
bool TableColumns(KcDbTransaction* t, const std::wstring& owner, const std::wstring& table,
                  std::vector<std::wstring>* columns) {
  auto quoted = [t](const std::wstring& name) {
    wchar_t buffer[KC_DB_NAME_CHARS * 2 + 4] = L"";
    if (!KcDbQuoteName(t, name.c_str(), buffer, static_cast<int>(sizeof buffer / sizeof buffer[0])) || !buffer[0])
      return name;
    return std::wstring(buffer);
  };
  const std::wstring select = L"select * from " + (owner.empty() ? L"" : quoted(owner) + L".") + quoted(table);
  KCLIST list = nullptr;
  const bool described = KcDbDescribeSelect(t, select.c_str(), nullptr, 0, &list) == 1 && list;
  for (auto* column = described ? static_cast<GVSelectColumn*>(KcListFirst(list)) : nullptr; column;
       column = static_cast<GVSelectColumn*>(KcListNext(list)))
    if (column->name) columns->push_back(column->name);
  if (list) KcDbFreeSelectColumns(t, list);
  KcDbErrorDone(t);
  KcDbResetError(t);
  return described;
}

// Validates and applies: true when the dialog may end.
bool Apply(HWND dialog, UpdateDialog* record) {
  GvPainterContext* painter = record->painter;
  GvDataDefinition* data = record->data;
  KcDbTransaction* t = Connection(painter);
  const bool allow = IsDlgButtonChecked(dialog, kAllow) == BST_CHECKED;
  const std::wstring text = TableText(dialog, false);
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  HWND updatable = GetDlgItem(dialog, kUpdatable), keys = GetDlgItem(dialog, kKeys);
  const int count = DatabaseColumns(data);
  if (allow && t) {
    std::wstring owner, table;
    pgvSplitUpdateTable(text, L"", &owner, &table);
    std::vector<std::wstring> columns;
    if (!TableColumns(t, owner, table, &columns)) {
      SetCursor(was);
      if (pgvMessageBox(painter, dialog, 0x121, kTableNotFound, table.c_str()) != IDOK) return false;
    } else {
      for (int i = 0; i < count; ++i) {
        const GvColumnEntry& column = data->columns[i];
        if (!column.name || !Selected(updatable, column.name)) continue;
        const std::wstring part = Tail(column.dbName ? column.dbName : column.name);
        bool found = false;
        for (const std::wstring& name : columns) found = found || _wcsicmp(Tail(name).c_str(), part.c_str()) == 0;
        if (!found) {
          SetCursor(was);
          pgvMessageBox(painter, dialog, MB_OK | MB_ICONWARNING, kColumnNotInTable, part.c_str(), table.c_str());
          return false;
        }
      }
    }
  }
  data->updateAllowed = 0;
  if (data->updateTable) KcPoolFree(painter->pool, data->updateTable);
  data->updateTable = nullptr;
  for (int i = 0; data->columns && i < data->columnCount; ++i) {
    data->columns[i].update = 0;
    data->columns[i].key = 0;
    data->columns[i].identity = 0;
  }
  if (allow) {
    data->updateAllowed = 1;
    data->updateTable = KcPoolStrDup(painter->pool, text.c_str(), painter->subPool);
    const LRESULT identity = SendDlgItemMessageW(dialog, kIdentity, CB_GETCURSEL, 0, 0);
    int position = 1;  // the identity list's entries after "(None)"
    for (int i = 0; i < count; ++i) {
      GvColumnEntry& column = data->columns[i];
      if (column.type == GV_COLUMN_TIMESTAMP || !column.name) continue;
      column.update = Selected(updatable, column.name) ? 1 : 0;
      column.key = Selected(keys, column.name) ? 1 : 0;
      if (identity == position) column.identity = 1;
      ++position;
    }
  }
  data->updateKeyInPlace = IsDlgButtonChecked(dialog, kKeyUpdate) == BST_CHECKED ? 1 : 0;
  data->updateWhere = static_cast<int16_t>(IsDlgButtonChecked(dialog, kWhereUpdatable) == BST_CHECKED  ? 1
                                           : IsDlgButtonChecked(dialog, kWhereModified) == BST_CHECKED ? 2
                                                                                                       : 0);
  SetCursor(was);
  return true;
}

}  // namespace

void pgvSplitUpdateTable(const std::wstring& text, const std::wstring& defaultOwner, std::wstring* owner,
                         std::wstring* table) {
  const size_t dot = text.find(L'.');
  if (dot == std::wstring::npos) {
    *owner = defaultOwner;
    *table = text;
  } else {
    *owner = text.substr(0, dot);
    *table = text.substr(dot + 1);
  }
}

extern "C" INT_PTR __stdcall PGV_UpdtDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<UpdateDialog*>(lParam);
    if (!pgvDialogPropertyOpen(dialog, kProperty, record)) return FALSE;
    Init(dialog, record);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    pgvDialogPropertyRemove(dialog, kProperty);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* record = static_cast<UpdateDialog*>(pgvDialogPropertyGet(dialog, kProperty));
  if (!record) return FALSE;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case IDOK:
      if (Apply(dialog, record)) EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    case kHelp:
      SyShowHelp(record->painter->ide, kHelpTopic);
      return TRUE;
    case kAllow:
      ControlState(dialog);
      OkState(dialog);
      return TRUE;
    case kTable:
      if (code == CBN_SELCHANGE) OkState(dialog, true);
      else if (code == CBN_EDITCHANGE) OkState(dialog);
      return TRUE;
    case kUpdatable:
    case kKeys:
      if (code == LBN_SELCHANGE) OkState(dialog);
      return TRUE;
    case kPrimaryKey:
      PrimaryKey(dialog, record);
      return TRUE;
    default:
      return FALSE;
  }
}

int16_t pgvUpdatePropertiesDialog(GvPainterContext* painter) {
  GvDataDefinition* data = painter && painter->layout ? painter->layout->data : nullptr;
  if (!data || !painter->ide) return 0;
  if (!painter->ide->transaction) pgvSignon(painter, painter->ide, painter->painterName, painter->viewWindow, 0);
  if (!painter->ide->transaction) return 0;
  UpdateDialog record{painter, data, 0, nullptr};
  HWND owner = painter->viewWindow ? painter->viewWindow : painter->frame;
  const int ended = pgvDialogRun(kTemplate, owner, PGV_UpdtDlgProc, &record);
  if (ended != 1) return 0;
  painter->modified = 1;
  return 1;
}
