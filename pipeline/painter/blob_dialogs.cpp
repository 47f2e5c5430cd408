// The database blob dialogs: the page "General" of the blob sheet (PDP_QFXblobDlgProc), the
// stand-alone dialog (PDP_ModifyXblobDlgProc), the callback that turns the choices into a
// blob column of the pipeline (PDP_BlobCallback), and the painter's sheet around them.
#include "painter/blob_dialogs.h"

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <cwchar>
#include <cwctype>
#include <string>

#include "core/messages.h"
#include "core/pipe_module.h"
#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxpipepainter/kxpipepainter.h"
#include "kxsystem.h"
#include "painter/grids.h"
#include "painter/window.h"

namespace kxpp {
namespace {

// Lets the user pick a source table, one of its columns and a destination name, and turns the
// choice into a blob column of the pipeline. A BlobDialogRequest carries the state:
// MakeBlobRequest fills it, StartUp and OnCommand load the boxes, Validate writes the choices
// back, and PDP_BlobCallback copies them to the pipeline's list and grid. The sheet runs Validate
// and the callback when it is applied; the stand-alone dialog runs Validate and reports 1 to its
// caller. Request texts live in the painter's pool and blob texts in the pipeline's, so each must
// be freed to its own.
constexpr wchar_t kDialogProperty[] = L"PIPEBLOBDLG";
constexpr int kNameChars = 200;
// Counted without the terminator: destinationName is written at index 40, so it needs room for 41
// characters.
constexpr int kDestinationChars = 40;
constexpr int kKeyChars = 511;
constexpr int kListTextChars = 220;

KCPOOL PoolOf(const BlobDialogRequest* request) { return request->painter->pool; }
KCSUBPOOL SubPoolOf(const BlobDialogRequest* request) { return request->painter->subPool; }

// Replaces a text of the request by a pool copy of `text`.
void SetText(BlobDialogRequest* request, wchar_t** field, const std::wstring& text) {
  // The old text can go first, because `text` is a std::wstring with its own storage and cannot
  // point into the field.
  if (*field) KcPoolFree(PoolOf(request), *field);
  *field = KcPoolStrDup(PoolOf(request), text.c_str(), SubPoolOf(request));
}

void FreeText(KCPOOL pool, wchar_t** field) {
  if (*field) KcPoolFree(pool, *field);
  *field = nullptr;
}

// Reads at most `chars` characters; the extra one in the buffer and in the call is for the
// terminator. A null control or an empty one gives an empty text.
std::wstring WindowText(HWND control, int chars) {
  std::wstring text(static_cast<size_t>(chars) + 1, L'\0');
  const int length = control ? GetWindowTextW(control, text.data(), chars + 1) : 0;
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text;
}

// Without a blank, find returns npos and substr keeps the whole text. "PHOTO   image" gives
// "PHOTO".
std::wstring UpToBlank(const std::wstring& text) { return text.substr(0, text.find(L' ')); }

// Null matches nothing, not even another null, so a missing owner or table name counts as
// different.
bool SameNoCase(const wchar_t* a, const wchar_t* b) { return a && b && _wcsicmp(a, b) == 0; }

std::wstring Cut(const wchar_t* text, size_t chars) {
  std::wstring cut = text ? text : L"";
  if (cut.size() > chars) cut.resize(chars);
  return cut;
}

// Asks the connection for its type table and returns the pointer from the answer, which the
// callers here read and do not free. Null when not connected or when the request fails; FindType
// accepts that null.
const KcDbTypeList* TypeList(KcDbTransaction* connection) {
  if (!connection || !connection->connected) return nullptr;
  connection->requestCode = KC_DB_REQ_TYPE_LIST;
  if (!KcDbRequest(connection)) return nullptr;
  return static_cast<const KcDbTypeList*>(connection->answer.pointer);
}

// The type of the column in the database's type table: the entry of its type number, or for
// a column without one the entry of its type id.
const KcDbTypeEntry* FindType(const KcDbTypeList* types, int32_t typeNumber, int32_t typeId) {
  if (!types) return nullptr;
  for (int i = 0; i < types->count; ++i) {
    const KcDbTypeEntry& entry = types->entries[i];
    // The type id counts only for a column whose type number is 0; otherwise the number alone
    // decides.
    if (entry.typeId == typeNumber || (typeNumber == 0 && entry.typeId == typeId)) return &entry;
  }
  return nullptr;
}

// The pipeline type id of a table column (the engine reads it from its declared type).
int32_t ColumnTypeId(const KcDbTypeList* types, const KcDbTableColumn* column) {
  ColumnDescription description{};
  // The description lasts for this call only, so it borrows the column's type text instead of
  // copying it.
  description.typeText = column->typeName ? column->typeName : const_cast<wchar_t*>(L"");
  description.dbTypeNumber = column->typeNumber;
  description.width = column->length;
  description.decimals = column->scale;
  if (!PlUpdateColumn(types, &description, 1, 0)) return 0;
  return description.typeId;
}

// The same test picks the source columns offered in list 403 and the existing destination columns
// offered as targets.
bool Large(int32_t typeId) { return typeId == PL_TYPE_LONGTEXT || typeId == PL_TYPE_LONGBINARY; }

// The type name with its size as list 403 and the blob column show it.
std::wstring TypeWithSize(const KcDbTypeEntry& entry, int32_t width, int32_t decimals) {
  std::wstring text = entry.name;
  wchar_t size[48];
  // Width 10 and decimals 2 give "(10.2)" after the name, with a dot between them; a type with a
  // length but no decimals gives "(10)", and a type without length its bare name.
  if (entry.takesLength) {
    if (entry.takesDecimals) swprintf(size, 48, L"(%ld.%d)", static_cast<long>(width), static_cast<int>(decimals));
    else swprintf(size, 48, L"(%ld)", static_cast<long>(width));
    text += size;
  }
  return text;
}

// The position in the candidate list can differ from the combo index, since system tables are
// candidates but are not shown. They carry index -1, which the check for negative values keeps
// from matching.
BlobCandidate* CandidateAt(BlobDialogRequest* request, int comboIndex) {
  if (!request->candidates || comboIndex < 0) return nullptr;
  for (auto* c = static_cast<BlobCandidate*>(KcListFirst(request->candidates)); c;
       c = static_cast<BlobCandidate*>(KcListNext(request->candidates)))
    if (c->comboIndex == comboIndex) return c;
  return nullptr;
}

// Whether a source column of the pipeline carries the key mark and comes from the table.
bool KeyedColumnOf(const ColumnDescription& column, const KcDbTable* table) {
  return column.keyMark == 1 && SameNoCase(column.columnTable, table->name);
}

// FillTables offers a table on this condition, and Validate builds its key text with the same
// KeyedColumnOf test.
bool TableHasKeyedColumn(const BlobDialogRequest* request, const KcDbTable* table) {
  const TableDescription* source = request->source;
  if (!source) return false;
  for (int i = 0; i < source->columnCount; ++i)
    if (KeyedColumnOf(source->columns[i], table)) return true;
  return false;
}

// Puts the user's own tables first, by name, then the others by owner and name. Own "zeta" comes
// before "a.beta", which comes before "b.alpha". The owner is left out for own tables because it
// is not shown for them.
int CompareCandidates(const void* a, const void* b) {
  const auto* x = static_cast<const BlobCandidate*>(a);
  const auto* y = static_cast<const BlobCandidate*>(b);
  if (x->own != y->own) return x->own ? -1 : 1;
  if (!x->own) {
    const int byOwner = wcscmp(x->table->owner ? x->table->owner : L"", y->table->owner ? y->table->owner : L"");
    if (byOwner) return byOwner;
  }
  return wcscmp(x->table->name, y->table->name);
}

// The SQL of the painter's data source without leading blanks and line ends; a structured
// select is turned into SQL first.
std::wstring SourceSql(BlobDialogRequest* request) {
  PipelinePainter* painter = request->painter;
  const wchar_t* text = painter->dataSource ? painter->dataSource->select : nullptr;
  if (!text) return std::wstring();
  while (*text == L'\t' || *text == L'\n' || *text == L'\r' || *text == L' ') ++text;
  std::wstring sql = text;
  // The built statement comes from the painter's pool, so it is copied and freed at once. When the
  // build fails, the text stays as it was.
  if (_wcsnicmp(sql.c_str(), L"KXSELECT", 8) == 0) {
    wchar_t* built = nullptr;
    if (KcDbBuildSelect(sql.c_str(), painter->pool, painter->subPool, request->sourceConnection, &built) && built) {
      sql = built;
      KcPoolFree(painter->pool, built);
    }
  }
  return sql;
}

// Candidates point at tables held by request->tables, which stays in place, so FillTables can
// rebuild the candidates without listing the tables again.
void ClearCandidates(BlobDialogRequest* request) {
  if (request->candidates) KcListDestroyWithItems(request->candidates);
  request->candidates = nullptr;
}

// Fills list 402 with the tables of the source statement that have a keyed column in the
// pipeline's source.
void FillTables(HWND dialog, BlobDialogRequest* request) {
  KcDbTransaction* source = request->sourceConnection;
  if (!source) return;
  // The table list is fetched once per request and kept until FreeBlobRequest, because the
  // candidates and the columns described later hang on its entries.
  if (!request->tables) {
    WaitCursor wait;
    KCLIST tables = nullptr;
    // A call can report success and still leave a negative error code, so both are tested, and a
    // list already handed out is given back.
    if (!KcDbListTables(source, 0, &tables) || source->errorCode < 0) {
      if (tables) KcDbFreeResult(source, tables);
      return;
    }
    request->tables = tables;
  }
  ClearCandidates(request);
  request->candidates = KcListCreate(PoolOf(request), SubPoolOf(request));
  if (!request->candidates) return;
  const std::wstring sql = SourceSql(request);
  KcDbStatementDesc* statement = nullptr;
  // Without a statement that parses, the candidate list stays empty and the boxes keep their
  // content; CandidateAt then finds nothing.
  if (sql.empty() || !KcDbParseSelect(source, sql.c_str(), &statement, 0) || !statement) return;
  const wchar_t* user = source->userName;
  for (auto* table = static_cast<KcDbTable*>(KcListFirst(request->tables)); table;
       table = static_cast<KcDbTable*>(KcListNext(request->tables))) {
    for (int i = 0; i < statement->tableCount; ++i) {
      const KcDbTableRef& ref = statement->tables[i];
      // A table the statement names without owner is the connection's own (its search path).
      const bool ownerMatches = !ref.owner[0] || SameNoCase(ref.owner, table->owner ? table->owner : L"");
      if (!SameNoCase(ref.name, table->name) || !ownerMatches) continue;
      // The first matching reference settles the table, whether or not it has a key, and the loop
      // ends. A statement that joins a table with itself therefore yields one candidate for it.
      if (TableHasKeyedColumn(request, table)) {
        auto* candidate =
            static_cast<BlobCandidate*>(KcPoolAlloc(PoolOf(request), sizeof(BlobCandidate), SubPoolOf(request)));
        if (candidate) {
          candidate->table = table;
          // -1 means not shown; the real index is known once CB_ADDSTRING has returned it.
          candidate->comboIndex = -1;
          // A table without an owner counts as the user's own, like one whose owner equals the
          // connection's user without regard to case.
          candidate->own = !table->owner || !table->owner[0] || SameNoCase(table->owner, user);
          KcListAppend(request->candidates, candidate);
        }
      }
      break;
    }
  }
  KcDbSetStatement(source, statement);
  // Sorting comes before the strings are added, since the indexes taken from the box below belong
  // to that order of adding.
  KcListSort(request->candidates, &CompareCandidates, 3);

  HWND list = GetDlgItem(dialog, PDP_BLOB_TABLES);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (auto* c = static_cast<BlobCandidate*>(KcListFirst(request->candidates)); c;
       c = static_cast<BlobCandidate*>(KcListNext(request->candidates))) {
    if (c->table->system) {
      c->comboIndex = -1;
      continue;
    }
    // An own table "orders" is shown bare, a foreign one as "sales.orders". MakeBlobRequest writes
    // the wanted table in the same form, so that StartUp can find it in the list.
    const std::wstring shown = c->own || !c->table->owner || !c->table->owner[0]
                                   ? Cut(c->table->name, kNameChars)
                                   : std::wstring(c->table->owner) + L"." + c->table->name;
    c->comboIndex = static_cast<int16_t>(SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str())));
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  SendDlgItemMessageW(dialog, PDP_BLOB_COLUMNS, CB_RESETCONTENT, 0, 0);
  // The columns shown belonged to the old list. Without this reset ListColumns would take an equal
  // index for the table already listed and do nothing.
  request->listedIndex = -1;
}

// The width is in the font selected into `dc`, so the caller must select the list's font first.
int TextWidth(HDC dc, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Lists the large columns of the table at combo index `index` in 403, their types lined up.
void ListColumns(HWND dialog, BlobDialogRequest* request, int index) {
  // An index of -1 (no selection) ends here, and so does choosing the listed table again, which
  // keeps the column the user has set.
  if (index < 0 || index == request->listedIndex) return;
  BlobCandidate* candidate = CandidateAt(request, index);
  if (!candidate) return;
  {
    WaitCursor wait;
    // Validate finds the chosen table through this index, so it must follow the table whose
    // columns are listed.
    request->listedIndex = static_cast<int16_t>(index);
    // Columns are described on the first visit and kept with the table. If they are still null
    // afterwards, the box is emptied and gets no entries.
    if (!candidate->table->columns) KcDbDescribeTable(request->sourceConnection, candidate->table, 0);
  }
  HWND list = GetDlgItem(dialog, PDP_BLOB_COLUMNS);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  // CB_RESETCONTENT also clears the edit part of the combo box, so its text is saved here and put
  // back after the fill.
  const std::wstring kept = WindowText(list, kListTextChars);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  const KcDbTypeList* types = TypeList(request->sourceConnection);
  std::wstring first;
  if (KCLIST columns = candidate->table->columns) {
    HDC dc = GetDC(list);
    // A new device context has the system font selected; measuring with the list's own font is
    // what makes the types line up.
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    int widest = 0;
    // The widest name is taken over every column of the table, including those too small to be
    // listed below.
    for (auto* c = static_cast<KcDbTableColumn*>(KcListFirst(columns)); c;
         c = static_cast<KcDbTableColumn*>(KcListNext(columns)))
      widest = std::max(widest, TextWidth(dc, Cut(c->name, kNameChars)));
    // At least 1, because the padding loop divides by this width.
    const int blank = std::max(1, TextWidth(dc, L" "));
    // With a widest name of 80 pixels and a blank of 4, the types start at pixel 88.
    const int target = widest + 2 * blank;
    for (auto* c = static_cast<KcDbTableColumn*>(KcListFirst(columns)); c;
         c = static_cast<KcDbTableColumn*>(KcListNext(columns))) {
      const int32_t typeId = ColumnTypeId(types, c);
      if (!Large(typeId)) continue;
      const KcDbTypeEntry* entry = FindType(types, c->typeNumber, typeId);
      if (!entry) continue;
      std::wstring text = Cut(c->name, kNameChars);
      const std::wstring type = TypeWithSize(*entry, c->length, c->scale);
      // Blanks up to the target width, in batches, leaving room for the type in the buffer.
      for (int width = TextWidth(dc, text); width < target && text.size() + type.size() + 1 < kListTextChars;) {
        // A name 48 pixels wide, with target 88 and blank 4, gets 10 blanks in one go. When less
        // than one blank is missing the division gives 0, and the minimum of 1 keeps the loop
        // moving.
        const int batch = std::max(1, (target - width) / blank);
        // The loop condition guarantees that at least one character is left here, so the unsigned
        // subtraction cannot wrap below zero.
        text.append(std::min<size_t>(batch, kListTextChars - 1 - type.size() - text.size()), L' ');
        width = TextWidth(dc, text);
      }
      text += type;
      SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      // The full name is kept, not the one cut for display, as it becomes the request's source
      // column.
      if (first.empty()) first = c->name;
    }
    // The old font must be back in the device context before it is released, as the list's font is
    // not ours to leave selected.
    SelectObject(dc, oldFont);
    ReleaseDC(list, dc);
  }
  SetWindowTextW(list, kept.c_str());
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  // The first large column becomes the suggestion, except while a dialog for an existing blob
  // starts up: there the blob's stored column must survive the filling of the list.
  if (!first.empty() && (!request->blob || !request->startingUp)) {
    SetText(request, &request->sourceColumn, first);
    SetWindowTextW(list, first.c_str());
  }
}

void ShowDestinationName(HWND dialog, BlobDialogRequest* request) {
  if (request->freeName) {
    SetDlgItemTextW(dialog, PDP_BLOB_DEST_EDIT, request->destinationName);
  } else {
    HWND list = GetDlgItem(dialog, PDP_BLOB_DEST_LIST);
    // If the name is not in the list, an index of -1 passed to CB_SETCURSEL clears the selection.
    const int found = KcComboFindString(list, request->destinationName, -1);
    SendMessageW(list, CB_SETCURSEL, found, 0);
  }
}

void AdoptSourceColumnAsDestination(BlobDialogRequest* request) {
  // Fills an empty destination name only, so a name already set is not replaced.
  if (!request->destinationName[0] && request->sourceColumn && request->sourceColumn[0]) {
    wcsncpy(request->destinationName, request->sourceColumn, kDestinationChars);
    // wcsncpy writes no terminator when the source has 40 characters or more; a name of 45 is cut
    // to its first 40 and ended here.
    request->destinationName[kDestinationChars] = L'\0';
  }
}

void StartUp(HWND dialog, BlobDialogRequest* request) {
  // While this is set, ListColumns leaves an edited blob's column alone and the page ignores the
  // notifications that filling the boxes causes.
  request->startingUp = 1;
  HWND edit = GetDlgItem(dialog, PDP_BLOB_DEST_EDIT);
  HWND list = GetDlgItem(dialog, PDP_BLOB_DEST_LIST);
  // With a free name the edit is used, else the list of existing columns. The other control is
  // hidden and also disabled, so the keyboard cannot reach it.
  if (request->freeName) {
    ShowWindow(list, SW_HIDE);
    EnableWindow(list, FALSE);
    SendMessageW(edit, EM_LIMITTEXT, kDestinationChars, 0);
  } else {
    ShowWindow(edit, SW_HIDE);
    EnableWindow(edit, FALSE);
    auto add = [&](const wchar_t* name) {
      // Empty names and names that begin with a blank are not offered.
      if (name && name[0] && name[0] != L' ') SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    };
    // The edited blob's own name goes in first, so it can be selected even if the destination has
    // no large column of that name.
    if (request->blob) add(request->blob->destination.name);
    if (const TableDescription* destination = request->destination)
      for (int i = 0; i < destination->columnCount; ++i)
        if (Large(destination->columns[i].typeId)) add(destination->columns[i].name);
  }
  FillTables(dialog, request);
  HWND tables = GetDlgItem(dialog, PDP_BLOB_TABLES);
  const wchar_t* wanted = request->sourceTable ? request->sourceTable : L"";
  // CB_SELECTSTRING accepts an entry that merely begins with the wanted text, so the selection it
  // makes does not yet cause columns to be listed; the lookup below decides that.
  SendMessageW(tables, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wanted));
  const int exact = wanted[0] ? KcComboFindString(tables, wanted, -1) : -1;
  if (exact >= 0) {
    SendMessageW(tables, CB_SETCURSEL, exact, 0);
    ListColumns(dialog, request, exact);
  } else if (request->freeName) {
    // For a free name, the first table is preselected when the wanted one is not listed. With an
    // existing destination the user has to choose.
    SendMessageW(tables, CB_SETCURSEL, 0, 0);
    ListColumns(dialog, request, 0);
  }
  SetDlgItemTextW(dialog, PDP_BLOB_COLUMNS, request->sourceColumn ? request->sourceColumn : L"");
  // This needs the source column that ListColumns may just have set, and must come before the name
  // is shown.
  AdoptSourceColumnAsDestination(request);
  ShowDestinationName(dialog, request);
  request->startingUp = 0;
}

// Owned by the dialog, so the box blocks it while open. A `focus` of 0 leaves the focus where it
// was.
void Complain(BlobDialogRequest* request, HWND dialog, const std::wstring& text, int focus) {
  PipelinePainter* painter = request->painter;
  SyMessageBoxText(painter->ide, dialog, painter->caption ? painter->caption : L"", text.c_str(), MB_OK | MB_ICONERROR);
  if (focus) SetFocus(GetDlgItem(dialog, focus));
}

// Reads the choices into the request: true when they name a keyed table, a destination
// name and a large column of the table with a known type.
bool Validate(HWND dialog, BlobDialogRequest* request) {
  const std::wstring tableText = WindowText(GetDlgItem(dialog, PDP_BLOB_TABLES), kNameChars);
  // Choices are stored as they are read, so a failed check leaves the request partly updated;
  // callers go on only after true.
  SetText(request, &request->sourceTable, tableText);
  if (tableText.empty()) return false;
  // The table comes from the index last listed, not from a search for the text, so ListColumns
  // must have run for it.
  BlobCandidate* candidate = CandidateAt(request, request->listedIndex);
  if (!candidate) return false;
  const KcDbTable* table = candidate->table;
  // An empty owner is stored for a table without one; PDP_BlobCallback then falls back to the
  // connection's user.
  SetText(request, &request->owner, table->owner ? table->owner : L"");

  std::wstring keys;
  if (const TableDescription* source = request->source)
    for (int i = 0; i < source->columnCount; ++i) {
      const ColumnDescription& column = source->columns[i];
      if (!KeyedColumnOf(column, table) || !column.name) continue;
      // Key columns "id" and "line" become "id/line".
      const std::wstring next = keys.empty() ? std::wstring(column.name) : keys + L"/" + column.name;
      // The key text ends at the last name that fits into 511 characters, so a name is not cut in
      // the middle.
      if (next.size() > kKeyChars) break;
      keys = next;
    }
  SetText(request, &request->keyText, keys);
  if (keys.empty()) {
    Complain(request, dialog, Format(8363, tableText.c_str()), 0);
    return false;
  }

  // Reads the control StartUp left visible; its counterpart is hidden and may hold a stale name.
  const int nameControl = request->freeName ? PDP_BLOB_DEST_EDIT : PDP_BLOB_DEST_LIST;
  const std::wstring destination = WindowText(GetDlgItem(dialog, nameControl), kDestinationChars);
  wcsncpy(request->destinationName, destination.c_str(), kDestinationChars);
  request->destinationName[kDestinationChars] = L'\0';
  if (destination.empty()) {
    Complain(request, dialog, Text(8361), nameControl);
    return false;
  }

  // The box holds either a typed name or a list entry such as "PHOTO   image(16)", and the part
  // before the first blank serves for both.
  const std::wstring columnName = UpToBlank(WindowText(GetDlgItem(dialog, PDP_BLOB_COLUMNS), kListTextChars));
  SetText(request, &request->sourceColumn, columnName);
  if (columnName.empty()) {
    Complain(request, dialog, Text(8362), PDP_BLOB_COLUMNS);
    return false;
  }
  if (!table->columns) return false;
  const KcDbTableColumn* found = nullptr;
  // The loop steps once more after a match before it tests `found`, so the result is in `found`
  // and not in `c`.
  for (auto* c = static_cast<KcDbTableColumn*>(KcListFirst(table->columns)); c && !found;
       c = static_cast<KcDbTableColumn*>(KcListNext(table->columns)))
    if (SameNoCase(c->name, columnName.c_str())) found = c;
  if (!found) {
    Complain(request, dialog, Format(8364, columnName.c_str(), tableText.c_str()), PDP_BLOB_COLUMNS);
    return false;
  }
  const KcDbTypeList* types = TypeList(request->sourceConnection);
  const int32_t typeId = ColumnTypeId(types, found);
  const KcDbTypeEntry* entry = FindType(types, found->typeNumber, typeId);
  if (!entry) return false;
  // The number comes from the type table's entry, not from the column, whose own type number can
  // be 0.
  request->dbTypeNumber = entry->typeId;
  request->typeId = typeId;
  request->width = found->length;
  request->decimals = found->scale;
  SetText(request, &request->typeText, TypeWithSize(*entry, found->length, found->scale));
  return true;
}

// The commands both procedures share; `page` for the page's own.
void OnCommand(HWND dialog, BlobDialogRequest* request, WPARAM wparam, bool page) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if (id == PDP_BLOB_TABLES && code == CBN_SELCHANGE) {
    ListColumns(dialog, request, static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)));
    // Choosing a table suggests a destination name only while there is none. The text goes to the
    // edit control, which is the visible one when the name is free.
    if (!request->destinationName[0] && request->sourceColumn && request->sourceColumn[0]) {
      AdoptSourceColumnAsDestination(request);
      SetDlgItemTextW(dialog, PDP_BLOB_DEST_EDIT, request->destinationName);
    }
  } else if (page && id == PDP_BLOB_COLUMNS && code == CBN_SELCHANGE) {
    HWND list = GetDlgItem(dialog, id);
    const int chosen = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
    // CB_GETLBTEXTLEN does not count the terminator, so the buffer gets one more. No selection
    // gives -1 and leaves the name alone.
    const int length = chosen >= 0 ? static_cast<int>(SendMessageW(list, CB_GETLBTEXTLEN, chosen, 0)) : -1;
    if (length >= 0) {
      std::wstring text(static_cast<size_t>(length) + 1, L'\0');
      // At CBN_SELCHANGE the edit part of the box still shows the old text, so the new one is read
      // from the list entry.
      SendMessageW(list, CB_GETLBTEXT, chosen, reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<size_t>(length));
      // Unlike a table change, this replaces a name already in the edit. The request itself gets
      // it when Validate reads the control.
      SetDlgItemTextW(dialog, PDP_BLOB_DEST_EDIT, Cut(UpToBlank(text).c_str(), kDestinationChars).c_str());
    }
  }
}

// Null before the request is stored and after WM_DESTROY has dropped it, so callers must test the
// result.
BlobDialogRequest* DialogRequest(HWND dialog) {
  HGLOBAL block = static_cast<HGLOBAL>(GetPropW(dialog, kDialogProperty));
  auto* address = block ? static_cast<BlobDialogRequest**>(GlobalLock(block)) : nullptr;
  BlobDialogRequest* request = address ? *address : nullptr;
  if (address) GlobalUnlock(block);
  return request;
}

void KeepDialogRequest(HWND dialog, BlobDialogRequest* request) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BlobDialogRequest*));
  if (!block) return;
  if (auto* address = static_cast<BlobDialogRequest**>(GlobalLock(block))) {
    *address = request;
    GlobalUnlock(block);
  }
  // If the property cannot be set, nothing else would hold the block, so it is freed here;
  // DialogRequest then returns null and commands are ignored.
  if (!SetPropW(dialog, kDialogProperty, block)) GlobalFree(block);
}

// RemovePropW hands back the block and clears the property, so a second call finds nothing to
// free. The request the block points at stays with the caller.
void DropDialogRequest(HWND dialog) {
  if (HGLOBAL block = static_cast<HGLOBAL>(RemovePropW(dialog, kDialogProperty))) GlobalFree(block);
}

// Writes the blob's row of the column grid (`row` 0: a new row at the end).
void WriteBlobRow(PipelinePainter* painter, PipelineBlobColumn* blob, int32_t row) {
  GridPane* grid = painter->columnGrid;
  if (!grid || !grid->control) return;
  BeginUpdate(grid);
  if (row <= 0) {
    row = static_cast<int32_t>(GveSendMessage(grid->control, GV_MSG_INSERT_ROW, 0, 0));
    // Remembered so that a later change of the same blob rewrites this row instead of adding one.
    painter->blobRow = row;
  }
  // An insert that gives no row leaves the cells untouched, but still reaches EndUpdate, which
  // must match BeginUpdate.
  if (row > 0) {
    HWND c = grid->control;
    const ColumnDescription& d = blob->destination;
    // Number cells are passed by address as double, hence the local copies of the integer fields.
    const double width = d.width, decimals = d.decimals, one = 1;
    // The grid holds these flags as 1 and -1, not as 1 and 0.
    const double hasWidth = d.hasWidth ? 1 : -1, hasDecimals = d.hasDecimals ? 1 : -1;
    GveSetItemString(c, row, kSourceName, blob->sourceColumn ? blob->sourceColumn : L"");
    GveSetItemString(c, row, kSourceType, blob->sourceTypeText ? blob->sourceTypeText : L"");
    GveSetItemString(c, row, kDestName, d.name ? d.name : L"");
    GveSetItemString(c, row, kDestType, d.typeText ? d.typeText : L"");
    GveSetItemNumber(c, row, kDestPrecision, &width);
    GveSetItemNumber(c, row, kDestScale, &decimals);
    GveSetItemNumber(c, row, kDestBlob, &one);
    GveSetItemNumber(c, row, kDestHasPrecision, &hasWidth);
    GveSetItemNumber(c, row, kDestHasScale, &hasDecimals);
    GveSetItemNumber(c, row, kDestNull, &one);
  }
  EndUpdate(grid);
}

void GrayBlobCommandWhenImpossible(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter->pipeline;
  // Nothing is enabled here: with both conditions met, the menu and the command state stay as they
  // are.
  if (pipeline->blobCapable && pipeline->sourceHasKey) return;
  if (HMENU menu = SyGetFrameMenu(painter, painter->painterWindow))
    EnableMenuItem(menu, PDP_CMD_BLOB, MF_BYCOMMAND | MF_GRAYED);
  SySetCommandState(painter, painter->painterWindow, PDP_CMD_BLOB, 2);
}

// The existing destination table was chosen from: its description, the grid's state and
// rows again.
void RefreshExistingDestination(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter->pipeline;
  // A description already present is reused; otherwise the table name comes from row 1 of the
  // options grid, cut to 388 characters, and an empty name describes nothing.
  if (!pipeline->destinationTable && painter->optionsGrid && painter->optionsGrid->control) {
    const std::wstring table = Cut(CellText(painter->optionsGrid->control, 1, kTable).c_str(), 388);
    if (!table.empty()) pipeline->destinationTable = PlDescribeTable(pipeline, table.c_str());
  }
  ComputeBlobCapable(painter);
  FillColumnGrid(painter);
  // Runs last because it reads blobCapable, which the steps before may have changed.
  GrayBlobCommandWhenImpossible(painter);
}

}  // namespace

// Builds the request for a new blob when `column` is null, else for editing that one. The caller
// releases it with FreeBlobRequest; null means no pipeline or no memory.
BlobDialogRequest* MakeBlobRequest(PipelinePainter* painter, PipelineBlobColumn* column) {
  if (!painter || !painter->pipeline) return nullptr;
  PipelineDefinition* pipeline = painter->pipeline;
  auto* request =
      static_cast<BlobDialogRequest*>(KcPoolAlloc(painter->pool, sizeof(BlobDialogRequest), painter->subPool));
  if (!request) return nullptr;
  // Zeroing matters twice: SetText frees a field that is not null, and the wcsncpy below relies on
  // the zero at index 40 as terminator.
  memset(request, 0, sizeof(BlobDialogRequest));
  request->painter = painter;
  request->source = pipeline->source;
  request->destination = pipeline->destination;
  request->columnGrid = painter->columnGrid ? painter->columnGrid->control : nullptr;
  request->sourceConnection = pipeline->sourceConnection;
  request->destinationConnection = pipeline->destinationConnection;
  request->callback = &PDP_BlobCallback;
  request->listedIndex = -1;
  request->freeName = pipeline->option < 2 ? 1 : 0;
  // The table: the edited blob's, else the source's; owner-qualified when not the user's own.
  const wchar_t* table = column ? column->sourceTable : (pipeline->source ? pipeline->source->tableName : nullptr);
  const wchar_t* owner = column ? column->sourceOwner : (pipeline->source ? pipeline->source->owner : nullptr);
  std::wstring name = table ? table : L"";
  const wchar_t* user = pipeline->sourceConnection ? pipeline->sourceConnection->userName : nullptr;
  if (!name.empty() && owner && owner[0] && !SameNoCase(owner, user)) name = std::wstring(owner) + L"." + name;
  // Keeps the part before the first slash: "orders/items" gives "orders", and a name without a
  // slash stays whole.
  name = name.substr(0, name.find(L'/'));
  SetText(request, &request->sourceTable, name);
  SetText(request, &request->sourceColumn, column && column->sourceColumn ? column->sourceColumn : L"");
  if (column) {
    request->blob = column;
    request->editedColumn = &column->destination;
    wcsncpy(request->destinationName, column->destination.name ? column->destination.name : L"", kDestinationChars);
  }
  return request;
}

// Releases the request with its texts, candidates and table list. The blob column it refers to
// belongs to the pipeline and stays.
void FreeBlobRequest(BlobDialogRequest* request) {
  if (!request) return;
  KCPOOL pool = PoolOf(request);
  FreeText(pool, &request->sourceTable);
  FreeText(pool, &request->owner);
  FreeText(pool, &request->sourceColumn);
  FreeText(pool, &request->typeText);
  FreeText(pool, &request->keyText);
  ClearCandidates(request);
  if (request->tables) KcDbFreeResult(request->sourceConnection, request->tables);
  KcPoolFree(pool, request);
}

int ShowBlobSheet(PipelinePainter* painter, PipelineBlobColumn* column) {
  BlobDialogRequest* request = nullptr;
  {
    // The inner block ends the wait cursor before the sheet opens.
    WaitCursor wait;
    request = MakeBlobRequest(painter, column);
  }
  if (!request) return 0;
  const std::wstring caption = Text(8365);
  PROPSHEETPAGEW page{};
  // The V1 sizes tell the common controls to expect the structures without their later fields.
  page.dwSize = PROPSHEETPAGEW_V1_SIZE;
  page.dwFlags = PSP_HASHELP;
  page.hInstance = painter->instance ? painter->instance : ThisModule();
  page.pszTemplate = MAKEINTRESOURCEW(PDP_BLOB_PAGE);
  page.pfnDlgProc = &PDP_QFXblobDlgProc;
  page.lParam = reinterpret_cast<LPARAM>(request);
  PROPSHEETHEADERW header{};
  header.dwSize = PROPSHEETHEADERW_V1_SIZE;
  header.dwFlags = PSH_PROPSHEETPAGE;
  header.hwndParent = painter->painterWindow;
  header.hInstance = page.hInstance;
  header.pszCaption = caption.c_str();
  header.nPages = 1;
  header.ppsp = &page;
  // The sheet must have closed when this returns, since `page`, `header` and `caption` are locals
  // and the request is freed on the next line.
  const int applied = KcPropertySheetShowHeader(&header);
  FreeBlobRequest(request);
  return applied > 0 ? 1 : 0;
}

}  // namespace kxpp

extern "C" INT_PTR __stdcall PDP_QFXblobDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  using namespace kxpp;
  // WM_INITDIALOG attaches the request to the page and later messages fetch it. Messages that
  // arrive before that have none and get the default handling alone.
  auto* request =
      static_cast<BlobDialogRequest*>(message == WM_INITDIALOG ? KcDlgSetData(page, lparam) : KcDlgGetData(page));
  INT_PTR result = 0;
  if (request) {
    switch (message) {
      case WM_INITDIALOG:
        StartUp(page, request);
        // Filling the boxes can mark the page as changed, so the mark is taken back once StartUp
        // is done.
        PropSheet_UnChanged(GetParent(page), page);
        result = TRUE;
        break;
      case WM_COMMAND:
        KcDlgCommand(page, message, wparam, lparam);
        if (!request->startingUp) OnCommand(page, request, wparam, true);
        break;
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lparam);
        if (header->code == PSN_HELP) {
          SyShowHelp(request->painter->ide, PDP_BLOB_HELP);
        } else if (header->code == PSN_APPLY) {
          LONG_PTR answer = PSNRET_NOERROR;
          // The first apply goes through even if nothing was touched, because the suggested values
          // still have to be stored. After a success, an unchanged page is not applied again.
          if (KcPropPageIsDirty(page) || !request->applied) {
            if (Validate(page, request) && request->callback && request->callback(request)) {
              PropSheet_UnChanged(GetParent(page), page);
              request->applied = 1;
            } else {
              // This answer keeps the sheet open on the page, so the user can correct the choice.
              answer = PSNRET_INVALID;
            }
          }
          // A dialog procedure passes the answer to a notification through DWLP_MSGRESULT, and it
          // counts only when TRUE is returned.
          SetWindowLongPtrW(page, DWLP_MSGRESULT, answer);
          result = TRUE;
        }
        break;
      }
      default:
        break;
    }
  }
  KcDlgDefaultMessage(page, message);
  return result;
}

extern "C" INT_PTR __stdcall PDP_ModifyXblobDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  using namespace kxpp;
  if (message == WM_INITDIALOG) {
    auto* request = reinterpret_cast<BlobDialogRequest*>(lparam);
    // Without a request or its painter there is nothing to work on, so the dialog ends with 0, the
    // same result as Cancel.
    if (!request || !request->painter) {
      EndDialog(dialog, 0);
      return TRUE;
    }
    KeepDialogRequest(dialog, request);
    StartUp(dialog, request);
    KcDlgCenter(dialog);
    return TRUE;
  }
  BlobDialogRequest* request = DialogRequest(dialog);
  switch (message) {
    case WM_COMMAND:
      if (!request) break;
      if (LOWORD(wparam) == IDOK) {
        // Only the choices are stored in the request; the callback is not called here, so the
        // caller acts on the result 1. If a check fails, the dialog stays open.
        if (Validate(dialog, request)) EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      // Only the table box is passed on, so choosing a column here does not change the destination
      // name, as it does on the page.
      if (LOWORD(wparam) == PDP_BLOB_TABLES) OnCommand(dialog, request, wparam, false);
      break;
    case WM_DESTROY:
      DropDialogRequest(dialog);
      break;
    default:
      break;
  }
  return FALSE;
}

extern "C" int32_t __stdcall PDP_BlobCallback(BlobDialogRequest* request) {
  using namespace kxpp;
  if (!request || !request->painter || !request->painter->pipeline) return 0;
  PipelinePainter* painter = request->painter;
  PipelineDefinition* pipeline = painter->pipeline;
  KCPOOL pool = pipeline->pool;
  KCSUBPOOL subPool = pipeline->subPool;
  // Decided before anything is stored, since request->blob is set below for a new blob.
  const bool adding = request->blob == nullptr;
  PipelineBlobColumn* blob = request->blob;
  if (adding) {
    blob = static_cast<PipelineBlobColumn*>(KcPoolAlloc(pool, sizeof(PipelineBlobColumn), subPool));
    if (!blob) return 0;
    memset(blob, 0, sizeof(PipelineBlobColumn));
  } else {
    // FreeText also nulls each field, so none points at freed text while the new values are filled
    // in. The request holds its own copies of what it needs.
    for (wchar_t** text : {&blob->sourceTable, &blob->sourceOwner, &blob->keyText, &blob->sourceColumn,
                           &blob->sourceTypeText, &blob->destination.name, &blob->destination.typeText})
      FreeText(pool, text);
  }
  // Creating or replacing the table makes the blob a new column; with the other options it goes to
  // a column that exists.
  const int16_t newColumn = pipeline->option == PL_OPTION_CREATE || pipeline->option == PL_OPTION_REPLACE ? 1 : 0;
  blob->newColumn = newColumn;
  auto copy = [&](const wchar_t* text) { return KcPoolStrDup(pool, text ? text : L"", subPool); };
  blob->sourceColumn = copy(request->sourceColumn);
  blob->sourceTypeText = copy(request->typeText);
  blob->dbTypeNumber = request->dbTypeNumber;
  blob->typeId = request->typeId;
  // The table as the source names it, without an owner prefix the list added.
  std::wstring table = request->sourceTable ? request->sourceTable : L"";
  const std::wstring owner = request->owner && request->owner[0]
                                 ? std::wstring(request->owner)
                                 : (pipeline->sourceConnection && pipeline->sourceConnection->userName
                                        ? std::wstring(pipeline->sourceConnection->userName)
                                        : std::wstring());
  // Owner "sales" turns "sales.orders" into "orders". The table text must be longer than the
  // owner, so the character tested for the dot lies inside it.
  if (!owner.empty() && table.size() > owner.size() && _wcsnicmp(table.c_str(), owner.c_str(), owner.size()) == 0 &&
      table[owner.size()] == L'.')
    table.erase(0, owner.size() + 1);
  blob->sourceTable = copy(table.c_str());
  blob->sourceOwner = owner.empty() ? nullptr : copy(owner.c_str());
  blob->destination.name = copy(request->destinationName);

  ColumnDescription& column = blob->destination;
  bool described = false;
  if (!newColumn && pipeline->destinationTable) {
    const TableDescription* existing = pipeline->destinationTable;
    for (int i = 0; i < existing->columnCount && !described; ++i) {
      const ColumnDescription& found = existing->columns[i];
      // The name must match exactly, case included, before the type of the existing column is
      // taken over.
      if (!found.name || wcscmp(found.name, request->destinationName) != 0) continue;
      column.typeText = copy(found.typeText);
      column.dbTypeNumber = found.dbTypeNumber;
      column.typeId = found.typeId;
      column.width = found.width;
      column.decimals = found.decimals;
      column.hasWidth = found.hasWidth;
      column.hasDecimals = found.hasDecimals;
      column.length = found.length;
      described = true;
    }
  }
  // With a new column, or no existing one of that name, the type is derived from the source's type
  // id and the destination's type table.
  if (!described) {
    column.typeId = request->typeId;
    column.typeText = copy(request->typeText);
    PlSetColumnType(pool, subPool, TypeList(pipeline->destinationConnection), &column, request->typeId, 0);
    if (request->width > 0) {
      // Set after PlSetColumnType so that the source's width has the last word; a width of 0
      // leaves what that call chose.
      column.width = request->width;
      column.length = request->width;
    }
  }
  blob->keyText = copy(request->keyText);

  if (adding) {
    // From here on the request edits this blob, so applying the sheet again changes it instead of
    // adding a second one.
    request->blob = blob;
    // The list is created with the first blob, from the painter's pool, while the blob itself
    // comes from the pipeline's.
    if (!pipeline->blobs) pipeline->blobs = KcListCreate(painter->pool, painter->subPool);
    blob->inList = 1;
    if (pipeline->blobs) KcListAppend(pipeline->blobs, blob);
    if (newColumn) WriteBlobRow(painter, blob, 0);
    else RefreshExistingDestination(painter);
  } else if (newColumn) {
    // Rewrites the row in painter->blobRow; if that is 0, WriteBlobRow inserts a new one.
    WriteBlobRow(painter, blob, painter->blobRow);
  } else {
    RefreshExistingDestination(painter);
  }
  // Reached after adding and editing alike; the early returns above leave these marks untouched.
  painter->modified = 1;
  painter->untitled = 1;
  painter->gridsChanged = 1;
  return 1;
}
