// The update properties of the painter's report, chosen against the database.
#include "dialogs/update_properties_dialog.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <new>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/data_definition.h"
#include "layout/layout_writer.h"
#include "layout/painter_utils.h"

namespace {

constexpr UINT kTemplate = 3419;
constexpr wchar_t kProperty[] = L"PUPDTDLG";
// CheckRadioButton is given the ranges kWhereKey to kWhereModified and kKeyUpdate to
// kKeyDeleteInsert, so the ids of each radio group must stay consecutive.
constexpr int kAllow = 111, kTable = 112, kUpdatable = 113, kKeys = 114, kPrimaryKey = 115, kWhereKey = 116,
              kWhereUpdatable = 117, kWhereModified = 118, kKeyUpdate = 119, kKeyDeleteInsert = 120, kHelp = 121,
              kIdentity = 122;
// The combo box limits typing to this many characters; TableText's buffer is two longer, which
// leaves room for the terminator.
constexpr int kTableChars = 267;
constexpr UINT kHelpTopic = 129;
constexpr UINT kNone = 3803;
constexpr UINT kColumnNotInTable = 3630;
constexpr UINT kTableNotFound = 3631;

// A column the dialog offers: its name, database name, type code and flags.
struct UpdateColumn {
  // The entry text in the lists. Selections are read back by looking this text up, not by index.
  std::wstring name;
  // May carry its table, and an owner before that, as in "sales.orders.id". Empty when the column
  // has none.
  std::wstring dbName;
  // Compared with the GV_COLUMN_ codes; ControlColumnType supplies it in the control variant.
  int16_t type;
  int32_t update;
  int32_t key;
  int32_t identity;
};

// The dialog's record: the painter variant reads and writes the painter's data definition;
// the control variant (`control` set) a report control's settings by describe and modify.
struct UpdateDialog {
  // Null in the control variant, as `data` is, so each use of either must come after a test of
  // `control`.
  GvPainterContext* painter;
  GvDataDefinition* data;
  // The state the dialog opens with. Apply and OkState read the check box instead.
  int32_t allow;
  HWND dialog;
  // Set in the control variant alone; the painter variant reaches its IDE through `painter`.
  SyIdeContext* ide = nullptr;
  HWND control = nullptr;
  // Borrowed from the caller of pgvUpdate, so it has to outlive the dialog.
  const wchar_t* caption = nullptr;
  std::vector<UpdateColumn> columns;  // control variant: one per column of the control
  // Set by ReadControlColumns when at least one column is updatable; InitControl turns updates on
  // only if it is set.
  int32_t anyUpdatable = 0;
};

// The part of a name after its last ".".
std::wstring Tail(const std::wstring& name) {
  // "sales.orders.id" gives "id", and a name without a dot comes back whole.
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(dot + 1);
}

KcDbTransaction* Connection(GvPainterContext* painter) {
  return painter && painter->ide ? static_cast<KcDbTransaction*>(painter->ide->transaction) : nullptr;
}

// Picks the IDE by variant. Null means no connection, which the callers treat as "skip the
// database work" rather than as an error.
KcDbTransaction* Connection(UpdateDialog* record) {
  if (record->control) return record->ide ? static_cast<KcDbTransaction*>(record->ide->transaction) : nullptr;
  return Connection(record->painter);
}

// The control variant's message: the painter module's text (at most 200 characters)
// formatted into 1000 characters, shown over the dialog with the caller's caption.
int ControlBox(UpdateDialog* record, HWND dialog, UINT style, UINT id, ...) {
  wchar_t format[201] = L"";
  LoadStringW(kxgvd::Module(), id, format, 201);
  wchar_t text[1000] = L"";
  va_list arguments;
  va_start(arguments, id);
  // _vsnwprintf writes no terminator when the text fills the 999 characters, so the last element
  // is set by hand.
  _vsnwprintf(text, 999, format, arguments);
  text[999] = L'\0';
  va_end(arguments);
  return MessageBoxW(dialog, text, record->caption ? record->caption : L"", style);
}

// A control's describe answer (cut to 255 characters), empty when there is none.
std::wstring Described(HWND control, const std::wstring& path, bool* answered = nullptr) {
  // The engine's string is copied first and then released, so callers hold no engine memory.
  // `answered` separates a missing answer from an empty one.
  wchar_t* answer = GveDescribeWindow(control, path.c_str());
  std::wstring text = answer ? answer : L"";
  GveFreeString(answer);
  if (text.size() > 255) text.resize(255);
  if (answered) *answered = answer != nullptr;
  return text;
}

// The engine's answer is released unread, so a setting the control refuses passes without a
// message.
void ModifyControl(HWND control, const std::wstring& text) { GveFreeString(GveModifyWindow(control, text.c_str())); }

std::wstring DefaultOwner(KcDbTransaction* t) { return t && t->userName ? t->userName : L""; }

// The database columns: those before the first computed one.
int DatabaseColumns(const GvDataDefinition* data) {
  // With five columns of which the fourth has a compute expression, the result is 3, even if the
  // fifth has none.
  int n = 0;
  while (data->columns && n < data->columnCount && !(data->columns[n].compute && data->columns[n].compute[0])) ++n;
  return n;
}

// The columns the lists offer: the control's, or the painter's database columns.
std::vector<UpdateColumn> Offered(const UpdateDialog* record) {
  if (record->control) return record->columns;
  std::vector<UpdateColumn> offered;
  const GvDataDefinition* data = record->data;
  const int count = DatabaseColumns(data);
  for (int i = 0; i < count; ++i) {
    const GvColumnEntry& column = data->columns[i];
    // Apply leaves nameless columns out of its count of identity entries as well; the two tests
    // must stay alike, or the identity index would point at another column.
    if (!column.name) continue;
    offered.push_back(
        {column.name, column.dbName ? column.dbName : L"", column.type, column.update, column.key, column.identity});
  }
  return offered;
}

// The type code of a control column's type text: the first keyword it begins with (any
// case), char without one.
int16_t ControlColumnType(const std::wstring& text) {
  // Order matters because the test is by prefix: "datetime" must come before "date", and
  // "timestamp" before "time", or the shorter word would match first.
  static const struct {
    const wchar_t* word;
    int16_t type;
  } kWords[] = {{L"char", 1},     {L"number", 2}, {L"decimal", 10},  {L"long", 12}, {L"ulong", 13}, {L"real", 11},
                {L"datetime", 3}, {L"date", 4},   {L"timestamp", 6}, {L"time", 5},  {L"blob", 7}};
  // "char(20)" gives 1 and "DECIMAL(2)" gives 10; the part after the keyword is not looked at.
  for (const auto& word : kWords)
    if (_wcsnicmp(text.c_str(), word.word, wcslen(word.word)) == 0) return word.type;
  return 1;
}

bool Selected(HWND list, const wchar_t* name) {
  // Starting at -1 searches the whole list. A column that was left out of the list is not found
  // and so counts as not selected, which is how timestamp columns end up with cleared flags.
  const LRESULT at = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  return at >= 0 && SendMessageW(list, LB_GETSEL, at, 0) > 0;
}

int SelectedCount(HWND dialog, int id) {
  // The list box answers a negative value on error, which is counted as no selection.
  const LRESULT count = SendDlgItemMessageW(dialog, id, LB_GETSELCOUNT, 0, 0);
  return count > 0 ? static_cast<int>(count) : 0;
}

std::wstring TableText(HWND dialog, bool fromSelection) {
  HWND combo = GetDlgItem(dialog, kTable);
  if (fromSelection) {
    // While CBN_SELCHANGE is being handled the edit field still shows the old text, so the new
    // choice has to be fetched from the list part.
    const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return L"";
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, at, 0);
    // The length the combo box reports leaves out the terminator, hence the extra element; an
    // error value is taken as length zero.
    std::vector<wchar_t> text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text.data()));
    return text.data();
  }
  wchar_t text[kTableChars + 2] = L"";
  GetWindowTextW(combo, text, kTableChars + 2);
  return text;
}

void OkState(HWND dialog, bool fromSelection = false) {
  // With updates off OK is enabled at once. With updates on it needs a table text, at least one
  // updatable column and at least one key column.
  const bool allow = IsDlgButtonChecked(dialog, kAllow) == BST_CHECKED;
  const bool ok = !allow || (!TableText(dialog, fromSelection).empty() && SelectedCount(dialog, kUpdatable) > 0 &&
                             SelectedCount(dialog, kKeys) > 0);
  EnableWindow(GetDlgItem(dialog, IDOK), ok);
}

void ControlState(HWND dialog) {
  // Follows the check box alone and keeps the selections, so switching updates off and on again
  // loses nothing.
  const bool allow = IsDlgButtonChecked(dialog, kAllow) == BST_CHECKED;
  for (int id : {kTable, kUpdatable, kKeys, kIdentity, kPrimaryKey, kWhereKey, kWhereUpdatable, kWhereModified,
                 kKeyUpdate, kKeyDeleteInsert})
    EnableWindow(GetDlgItem(dialog, id), allow);
  if (!allow) SendDlgItemMessageW(dialog, kTable, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

// The tables the report's statement names, as owner.table when the owner is not the
// connection's own.
void FillTables(HWND dialog, const wchar_t* select, const wchar_t* updateTable, KcDbTransaction* t) {
  HWND combo = GetDlgItem(dialog, kTable);
  // Without a SELECT or a connection the list stays empty, but a table name can still be typed
  // into the edit field.
  if (!select || !t) return;
  KcDbStatementDesc* statement = nullptr;
  // A statement the parser rejects is not reported to the user. The connection's error is reset so
  // that it does not linger into the next request.
  if (KcDbParseSelect(t, select, &statement, 0) != 1 || !statement) {
    KcDbResetError(t);
    return;
  }
  const std::wstring own = DefaultOwner(t);
  for (int32_t i = 0; statement->tables && i < statement->tableCount; ++i) {
    const KcDbTableRef& ref = statement->tables[i];
    // For a connection whose user is "dba", the table dba.orders is listed as "orders" and
    // sales.orders as "sales.orders". Case is ignored when owners are compared.
    const std::wstring name =
        ref.owner[0] && _wcsicmp(ref.owner, own.c_str()) != 0 ? std::wstring(ref.owner) + L"." + ref.name : ref.name;
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // The comparison is on the listed form: an update table stored as "dba.orders" does not match
    // the entry "orders". The callers therefore also write the stored name into the edit field
    // afterwards.
    if (at >= 0 && updateTable && _wcsicmp(name.c_str(), updateTable) == 0) SendMessageW(combo, CB_SETCURSEL, at, 0);
  }
  KcDbFreeStatement(t, statement);
}

void FillColumns(HWND dialog, UpdateDialog* record, KcDbTransaction* t) {
  HWND updatable = GetDlgItem(dialog, kUpdatable), keys = GetDlgItem(dialog, kKeys),
       identity = GetDlgItem(dialog, kIdentity);
  wchar_t none[64] = L"";
  LoadStringW(kxgvd::Module(), kNone, none, 64);
  const std::wstring noneEntry = L"(" + std::wstring(none) + L")";
  // The painter variant offers "(None)" first; date-times stay out of its key list when the
  // database asks for it.
  bool omitDatetimes = false;
  if (!record->control) {
    // This entry takes index 0, so the painter's columns start at 1 while the control's start at
    // 0. Apply and ApplyControl count from these same starting values.
    SendMessageW(identity, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(noneEntry.c_str()));
    if (t) {
      // The request code goes in and the answer comes back through the transaction itself. The
      // error state is reset afterwards whether or not the request succeeded.
      t->requestCode = KC_DB_REQ_OMIT_DATETIMES;
      omitDatetimes = KcDbRequest(t) && t->answer.value != 0;
      KcDbResetError(t);
    }
  }
  bool anyIdentity = false;
  HDC dc = GetDC(dialog);
  // Text is measured in the dialog's own font; a fresh device context would measure with its
  // default font and give a wrong scroll width.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  LONG widest = 0;
  // Redrawing is held back while the lists fill and is switched on again below, followed by one
  // repaint.
  for (HWND list : {updatable, keys}) SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (const UpdateColumn& column : Offered(record)) {
    // Timestamp columns appear in none of the three lists. The code that turns an identity index
    // back into a column has to skip them too.
    if (column.type == GV_COLUMN_TIMESTAMP) continue;
    LRESULT at = SendMessageW(updatable, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(column.name.c_str()));
    if (at >= 0 && column.update) SendMessageW(updatable, LB_SETSEL, TRUE, at);
    at = SendMessageW(identity, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(column.name.c_str()));
    // Only the first column flagged as identity is selected, as the combo box holds one choice.
    if (at >= 0 && column.identity && !anyIdentity) {
      SendMessageW(identity, CB_SETCURSEL, at, 0);
      anyIdentity = true;
    }
    // A date-time column that is already a key is still offered. If it were left out, Selected
    // would not find it and OK would silently clear its key flag.
    if (!(omitDatetimes && column.type == GV_COLUMN_DATETIME && !column.key)) {
      at = SendMessageW(keys, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(column.name.c_str()));
      if (at >= 0 && column.key) SendMessageW(keys, LB_SETSEL, TRUE, at);
    }
    SIZE size{};
    if (GetTextExtentPoint32W(dc, column.name.c_str(), static_cast<int>(column.name.size()), &size) && size.cx > widest)
      widest = size.cx;
  }
  // The earlier font goes back before the device context is released, since the font belongs to
  // the dialog.
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  // In the control variant nothing is selected instead; the index then reads as -1, which matches
  // no column in ApplyControl.
  if (!anyIdentity && !record->control) SendMessageW(identity, CB_SETCURSEL, 0, 0);
  for (HWND list : {updatable, keys}) {
    // The width of the longest name plus 8 pixels lets the lists scroll sideways to the end of
    // each name.
    SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
    // LB_SETSEL scrolls a selected entry into view, so the list is brought back to its first
    // entry.
    if (record->control) SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  }
}

// The control variant's settings: the update table (none, or one beginning with "?", or one
// without an updatable column leaves updates off), the key modification and the WHERE
// option; the tables of the control's SELECT, described with the connection given to it.
void InitControl(HWND dialog, UpdateDialog* record) {
  KcDbTransaction* t = Connection(record);
  bool answered = false;
  const std::wstring table = Described(record->control, L"gridvale.table.updatetable", &answered);
  record->allow = 0;
  // An answer beginning with "!" is also taken as no table.
  const bool named = answered && !table.empty() && table[0] != L'?' && table[0] != L'!';
  if (named && record->anyUpdatable) {
    record->allow = 1;
    SetDlgItemTextW(dialog, kTable, table.c_str());
  }
  CheckDlgButton(dialog, kAllow, record->allow ? BST_CHECKED : BST_UNCHECKED);
  // An answer other than "yes", or none, selects delete and insert.
  const bool inPlace = _wcsicmp(Described(record->control, L"gridvale.table.updatekeyinplace").c_str(), L"yes") == 0;
  CheckRadioButton(dialog, kKeyUpdate, kKeyDeleteInsert, inPlace ? kKeyUpdate : kKeyDeleteInsert);
  // _wtoi gives 0 for empty or non-numeric text, so a missing answer falls through to the key-only
  // option.
  const int where = _wtoi(Described(record->control, L"gridvale.table.updatewhere").c_str());
  CheckRadioButton(dialog, kWhereKey, kWhereModified,
                   where == 1   ? kWhereUpdatable
                   : where == 2 ? kWhereModified
                                : kWhereKey);
  // The control holds this connection just for the describe of its SELECT; null is set directly
  // after it.
  GveSetTransObjectWindow(record->control, t);
  // Asked directly because Described would cut the statement at 255 characters and the parser
  // would get a broken SELECT.
  wchar_t* answer = GveDescribeWindow(record->control, L"gridvale.table.sqlselect");
  GveSetTransObjectWindow(record->control, nullptr);
  std::wstring select = answer ? answer : L"";
  GveFreeString(answer);
  if (!select.empty() && select[0] != L'?' && select[0] != L'!') {
    // The tildes are taken out before parsing, so ~"orders~" reaches the parser as "orders" in
    // plain quotes.
    select.erase(std::remove(select.begin(), select.end(), L'~'), select.end());
    FillTables(dialog, select.c_str(), record->anyUpdatable && named ? table.c_str() : nullptr, t);
    // Selecting a list entry in FillTables replaces the edit text with that entry, whose case may
    // differ; this puts the control's own spelling back.
    if (record->allow) SetDlgItemTextW(dialog, kTable, table.c_str());
  }
  FillColumns(dialog, record, t);
}

void Init(HWND dialog, UpdateDialog* record) {
  record->dialog = dialog;
  SendDlgItemMessageW(dialog, kTable, CB_LIMITTEXT, kTableChars, 0);
  if (record->control) {
    // Both variants fill the controls first and run OkState and ControlState last, because these
    // read the check box, the table text and the selection counts.
    InitControl(dialog, record);
    OkState(dialog);
    ControlState(dialog);
    KcDlgCenter(dialog);
    return;
  }
  const GvDataDefinition* data = record->data;
  KcDbTransaction* t = Connection(record->painter);
  record->allow = data->updateAllowed ? 1 : 0;
  CheckDlgButton(dialog, kAllow, record->allow ? BST_CHECKED : BST_UNCHECKED);
  // Only a SELECT source is parsed for tables; for another kind of source the list stays empty.
  FillTables(dialog, data->sourceKind == GV_SOURCE_SELECT ? data->source : nullptr, data->updateTable, t);
  // Written after the list is filled, so a stored table that the statement does not name still
  // shows.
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

// Replaces the key selection with the table's primary key, all or nothing: if one key column is
// not in the list, the whole selection is cleared, since part of a key would not identify a row.
void PrimaryKey(HWND dialog, UpdateDialog* record) {
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  HWND keys = GetDlgItem(dialog, kKeys);
  // Index -1 addresses all entries, so the old selection goes even when no primary key is found.
  SendMessageW(keys, LB_SETSEL, FALSE, -1);
  KcDbTransaction* t = Connection(record);
  const std::wstring text = TableText(dialog, false);
  std::wstring owner, table;
  // With an empty default owner, a table typed without one leaves `owner` empty, and null is then
  // passed to the lookup.
  pgvSplitUpdateTable(text, L"", &owner, &table);
  wchar_t** names = nullptr;
  if (t && !table.empty() &&
      KcDbPrimaryKeyColumns(t, table.c_str(), owner.empty() ? nullptr : owner.c_str(), &names) == 1 && names) {
    const std::vector<UpdateColumn> offered = Offered(record);
    // The names end at a null pointer or at an empty name, whichever comes first.
    for (wchar_t** key = names; *key && (*key)[0]; ++key) {
      const UpdateColumn* found = nullptr;
      for (const UpdateColumn& column : offered) {
        if (found) break;
        if (column.type == GV_COLUMN_TIMESTAMP || column.dbName.empty()) continue;
        const std::wstring& db = column.dbName;
        const size_t dot = db.rfind(L'.');
        const std::wstring prefix = dot == std::wstring::npos ? L"" : db.substr(0, dot);
        const std::wstring part = dot == std::wstring::npos ? db : db.substr(dot + 1);
        // For the table "orders" and the key "id", the database name "sales.orders.id" has the
        // prefix "sales.orders", whose tail "orders" matches, and the part "id". A bare "id"
        // matches as well, while "items.id" does not.
        if ((prefix.empty() || _wcsicmp(Tail(prefix).c_str(), table.c_str()) == 0) && _wcsicmp(part.c_str(), *key) == 0)
          found = &column;
      }
      // A matching column can still be absent from the list, such as a date-time left out by
      // FillColumns; it is then treated like an unknown key.
      const LRESULT at = found ? SendMessageW(keys, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(found->name.c_str()))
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
  // Selections made by message send no LBN_SELCHANGE, so the OK button has to be refreshed here.
  OkState(dialog);
}

// The table's columns, by describing a select of all of them (never run): false when the
// database does not know the table.
bool TableColumns(KcDbTransaction* t, const std::wstring& owner, const std::wstring& table,
                  std::vector<std::wstring>* columns) {
  // Falls back to the plain name when quoting fails or yields nothing.
  auto quoted = [t](const std::wstring& name) {
    wchar_t buffer[KC_DB_NAME_CHARS * 2 + 4] = L"";
    if (!KcDbQuoteName(t, name.c_str(), buffer, static_cast<int>(sizeof buffer / sizeof buffer[0])) || !buffer[0])
      return name;
    return std::wstring(buffer);
  };
  const std::wstring select = L"select * from " + (owner.empty() ? L"" : quoted(owner) + L".") + quoted(table);
  KCLIST list = nullptr;
  const bool described = KcDbDescribeSelect(t, select.c_str(), nullptr, 0, &list) == 1 && list;
  // When the describe failed, the loop starts at null and `columns` stays empty.
  for (auto* column = described ? static_cast<GVSelectColumn*>(KcListFirst(list)) : nullptr; column;
       column = static_cast<GVSelectColumn*>(KcListNext(list)))
    if (column->name) columns->push_back(column->name);
  // A list may be returned even when the describe did not succeed, so it is released on either
  // outcome.
  if (list) KcDbFreeSelectColumns(t, list);
  KcDbErrorDone(t);
  KcDbResetError(t);
  return described;
}

// The control variant's settings written back as modify texts (their answers ignored):
// with updates on, the update table and each column's update and key flags; off, every
// column not updatable and no key, the update table kept; then each column's identity
// flag, the key modification and the WHERE option.
void ApplyControl(HWND dialog, UpdateDialog* record, bool allow, const std::wstring& text) {
  HWND updatable = GetDlgItem(dialog, kUpdatable), keys = GetDlgItem(dialog, kKeys);
  const LRESULT identity = SendDlgItemMessageW(dialog, kIdentity, CB_GETCURSEL, 0, 0);
  wchar_t work[400] = L"";
  if (allow) {
    ModifyControl(record->control, L"gridvale.table.updatetable=" + pgvQuotedValue(text.c_str()));
    for (size_t i = 0; i < record->columns.size(); ++i) {
      const wchar_t* name = record->columns[i].name.c_str();
      // The engine numbers columns from 1, so columns[0] is addressed as "#1". Timestamp columns
      // are not in the lists and therefore get "no" for both flags.
      swprintf(work, 400, L"#%d.update=%ls", static_cast<int>(i + 1), Selected(updatable, name) ? L"yes" : L"no");
      ModifyControl(record->control, work);
      swprintf(work, 400, L"#%d.key=%ls", static_cast<int>(i + 1), Selected(keys, name) ? L"yes" : L"no");
      ModifyControl(record->control, work);
    }
  } else {
    for (size_t i = 0; i < record->columns.size(); ++i) {
      swprintf(work, 400, L"#%d.update = no", static_cast<int>(i + 1));
      ModifyControl(record->control, work);
      swprintf(work, 400, L"#%d.key = no", static_cast<int>(i + 1));
      ModifyControl(record->control, work);
    }
  }
  int position = 0;  // the identity list's entry of each offered column
  for (size_t i = 0; i < record->columns.size(); ++i) {
    bool isIdentity = false;
    // With the columns id, stamp (a timestamp) and qty, the list holds id at 0 and qty at 1.
    // Choosing qty gives index 1, which is reached at i = 2, so "#3.identity=yes" is sent and the
    // other two get "no".
    if (record->columns[i].type != GV_COLUMN_TIMESTAMP) {
      isIdentity = allow && identity == position;
      ++position;
    }
    swprintf(work, 400, L"#%d.identity=%ls", static_cast<int>(i + 1), isIdentity ? L"yes" : L"no");
    ModifyControl(record->control, work);
  }
  // The key modification and WHERE option are sent with updates off too; a disabled radio button
  // keeps its check state.
  ModifyControl(record->control, std::wstring(L"gridvale.table.updatekeyinplace=") +
                                     (IsDlgButtonChecked(dialog, kKeyUpdate) == BST_CHECKED ? L"yes" : L"no"));
  const int where = IsDlgButtonChecked(dialog, kWhereUpdatable) == BST_CHECKED  ? 1
                    : IsDlgButtonChecked(dialog, kWhereModified) == BST_CHECKED ? 2
                                                                                : 0;
  ModifyControl(record->control, L"gridvale.table.updatewhere=" + std::to_wstring(where));
}

// Validates and applies: true when the dialog may end.
bool Apply(HWND dialog, UpdateDialog* record) {
  // Null in the control variant, and used only on the painter's paths.
  GvPainterContext* painter = record->painter;
  KcDbTransaction* t = Connection(record);
  const bool allow = IsDlgButtonChecked(dialog, kAllow) == BST_CHECKED;
  const std::wstring text = TableText(dialog, false);
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  HWND updatable = GetDlgItem(dialog, kUpdatable), keys = GetDlgItem(dialog, kKeys);
  // Without a connection the names cannot be checked and the settings are applied as entered. All
  // checks come before the first write, so a refusal leaves the old settings intact.
  if (allow && t) {
    std::wstring owner, table;
    pgvSplitUpdateTable(text, L"", &owner, &table);
    std::vector<std::wstring> columns;
    if (!TableColumns(t, owner, table, &columns)) {
      // The wait cursor is taken away before a message box opens, as the user has to answer it.
      SetCursor(was);
      const int answer = record->control ? ControlBox(record, dialog, 0x121, kTableNotFound, table.c_str())
                                         : pgvMessageBox(painter, dialog, 0x121, kTableNotFound, table.c_str());
      // OK keeps a table the database does not know and skips the column check; another answer
      // returns to the dialog.
      if (answer != IDOK) return false;
    } else {
      for (const UpdateColumn& column : Offered(record)) {
        if (!Selected(updatable, column.name.c_str())) continue;
        // Only the last parts are compared: "sales.orders.qty" becomes "qty" and must be among the
        // table's columns. A column without a database name is checked under its display name.
        const std::wstring part = Tail(column.dbName.empty() ? column.name : column.dbName);
        bool found = false;
        for (const std::wstring& name : columns) found = found || _wcsicmp(Tail(name).c_str(), part.c_str()) == 0;
        if (!found) {
          SetCursor(was);
          if (record->control)
            ControlBox(record, dialog, MB_OK | MB_ICONWARNING, kColumnNotInTable, part.c_str(), table.c_str());
          else pgvMessageBox(painter, dialog, MB_OK | MB_ICONWARNING, kColumnNotInTable, part.c_str(), table.c_str());
          return false;
        }
      }
    }
  }
  if (record->control) {
    ApplyControl(dialog, record, allow, text);
    SetCursor(was);
    return true;
  }
  GvDataDefinition* data = record->data;
  // Flags are set for these columns alone, while the clearing loop below runs over computed
  // columns too.
  const int count = DatabaseColumns(data);
  data->updateAllowed = 0;
  if (data->updateTable) KcPoolFree(painter->pool, data->updateTable);
  // Cleared along with the release, so with updates off the definition does not keep a pointer to
  // freed memory.
  data->updateTable = nullptr;
  for (int i = 0; data->columns && i < data->columnCount; ++i) {
    data->columns[i].update = 0;
    data->columns[i].key = 0;
    data->columns[i].identity = 0;
  }
  if (allow) {
    data->updateAllowed = 1;
    // Copied into the painter's pool because `text` ends with this function while the definition
    // lives on.
    data->updateTable = KcPoolStrDup(painter->pool, text.c_str(), painter->subPool);
    const LRESULT identity = SendDlgItemMessageW(dialog, kIdentity, CB_GETCURSEL, 0, 0);
    int position = 1;  // the identity list's entries after "(None)"
    for (int i = 0; i < count; ++i) {
      GvColumnEntry& column = data->columns[i];
      // Skips the same columns as Offered and FillColumns, without advancing `position`. With id,
      // a timestamp and qty, the list reads "(None)" 0, id 1, qty 2, so selection 2 marks qty;
      // selection 0 marks no column.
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
  // "sales.orders" gives the owner "sales" and the table "orders"; "a.b.c" gives "a" and "b.c", as
  // only the first dot splits.
  const size_t dot = text.find(L'.');
  if (dot == std::wstring::npos) {
    *owner = defaultOwner;
    *table = text;
  } else {
    *owner = text.substr(0, dot);
    *table = text.substr(dot + 1);
  }
}

namespace {

// The control variant's record: one entry per column of the control, in column order.
void ReadControlColumns(UpdateDialog* record) {
  // A missing or non-numeric count reads as 0 and leaves the record without columns.
  const int count = _wtoi(Described(record->control, L"gridvale.column.count").c_str());
  for (int n = 1; n <= count && n <= 32767; ++n) {
    const std::wstring number = L"#" + std::to_wstring(n);
    UpdateColumn column{};
    column.name = Described(record->control, number + L".name");
    column.dbName = Described(record->control, number + L".dbname");
    // "!" and "?" stand for no value here. An emptied database name makes Apply check the display
    // name and makes PrimaryKey pass over the column.
    for (std::wstring* text : {&column.name, &column.dbName})
      if (*text == L"!" || *text == L"?") text->clear();
    bool typed = false;
    const std::wstring type = Described(record->control, number + L".coltype", &typed);
    // A column whose type is not answered counts as char.
    column.type = typed ? ControlColumnType(type) : 1;
    column.update = _wcsicmp(Described(record->control, number + L".update").c_str(), L"yes") == 0;
    column.key = _wcsicmp(Described(record->control, number + L".key").c_str(), L"yes") == 0;
    column.identity = _wcsicmp(Described(record->control, number + L".identity").c_str(), L"yes") == 0;
    if (column.update) record->anyUpdatable = 1;
    // Exactly one entry is added per number, even with an empty name, because ApplyControl derives
    // "#n" from the position in this vector.
    record->columns.push_back(std::move(column));
  }
}

INT_PTR UpdateProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<UpdateDialog*>(lParam);
    // The record is attached to the window as a property, from which later messages fetch it;
    // WM_DESTROY detaches it without freeing the record, which its caller owns.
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
  // Commands can arrive before the record is attached, for instance while the controls are being
  // created.
  if (!record) return FALSE;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case IDOK:
      // The dialog stays open while Apply refuses. The result 1 is what both callers test for.
      if (Apply(dialog, record)) EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    case kHelp:
      SyShowHelp(record->control ? record->ide : record->painter->ide, kHelpTopic);
      return TRUE;
    case kAllow:
      ControlState(dialog);
      OkState(dialog);
      return TRUE;
    case kTable:
      // The edit field lags behind a list choice, so the text is taken from the selected entry;
      // for typing, the edit field is already current.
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

}  // namespace

// Both exported procedures share one implementation; the record's `control` field decides the
// variant, not the procedure used.
extern "C" INT_PTR __stdcall PGV_UpdtDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return UpdateProc(dialog, message, wParam, lParam);
}

extern "C" INT_PTR __stdcall PGV_UpdtDlgProc2(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return UpdateProc(dialog, message, wParam, lParam);
}

extern "C" int16_t __stdcall pgvUpdate(SyIdeContext* ide, HWND owner, HWND control, const wchar_t* caption) {
  if (!ide || !ide->transaction || !control || !IsWindow(control)) return 0;
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // Null painter and data, with `control` set below, make this the control variant.
  auto* record = new (std::nothrow) UpdateDialog{nullptr, nullptr, 0, nullptr};
  if (!record) {
    SetCursor(was);
    return 0;
  }
  record->ide = ide;
  record->control = control;
  record->caption = caption;
  // Runs before the dialog opens, since its initialization reads the columns and `anyUpdatable`
  // from the record.
  ReadControlColumns(record);
  SetCursor(was);
  const int ended = pgvDialogRun(kTemplate, owner, PGV_UpdtDlgProc2, record);
  delete record;
  return ended == 1 ? 1 : 0;
}

int16_t pgvUpdatePropertiesDialog(GvPainterContext* painter) {
  GvDataDefinition* data = painter && painter->layout ? painter->layout->data : nullptr;
  if (!data || !painter->ide) return 0;
  // The sign-on may leave the IDE without a connection, so the transaction is tested again before
  // the dialog opens.
  if (!painter->ide->transaction) pgvSignon(painter, painter->ide, painter->painterName, painter->viewWindow, 0);
  if (!painter->ide->transaction) return 0;
  // A local record is enough, as it is read only while pgvDialogRun is running. Its null `control`
  // selects the painter variant.
  UpdateDialog record{painter, data, 0, nullptr};
  HWND owner = painter->viewWindow ? painter->viewWindow : painter->frame;
  const int ended = pgvDialogRun(kTemplate, owner, PGV_UpdtDlgProc, &record);
  // After Cancel, or when the dialog could not run, the painter's modified mark stays as it was.
  if (ended != 1) return 0;
  painter->modified = 1;
  return 1;
}
