// The stored-procedure picker: lists the connection's procedures (the user's own first),
// shows a procedure's source under "More>>", and builds the execute text and the
// retrieval arguments of the chosen one. A host's answerer may choose for the user
// (kind "procedure": the list lines joined by tabs; the answer a line or a name).
#include "dialogs/procedure_picker.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "kxcommon/kc_dialogs.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"

namespace {

constexpr UINT kTemplate = 3417;
constexpr int kList = 110, kSource = 112, kSystem = 113, kHelp = 114, kMore = 115, kSourceLabel = 116, kManual = 117;
constexpr UINT kHelpTopic = 132;
constexpr const wchar_t* kProperty = L"PROCDLG";
constexpr const wchar_t* kSection = L"Gridvale";
// The stored value is the reverse of the kManual box: ticked is written as "0", unticked as "1".
// Reading falls back to 1, so the box starts unticked when nothing is stored.
constexpr const wchar_t* kBuildKey = L"stored_procedure_build";

// The painters' pending picked arguments.
std::map<GvPainterContext*, GvRetrieveArgumentList*> g_picked;

std::wstring Text(const wchar_t* text) { return text ? text : L""; }

// Null gives an empty string and only one leading "@" goes, so "@id" becomes "id". The execute
// text and the argument block both take their names from here, which keeps ":id" in the text equal
// to the argument named "id".
std::wstring BareName(const wchar_t* name) {
  std::wstring bare = Text(name);
  if (!bare.empty() && bare[0] == L'@') bare.erase(0, 1);
  return bare;
}

GvProcedurePickRequest* RequestOf(HWND dialog) {
  return static_cast<GvProcedurePickRequest*>(pgvDialogPropertyGet(dialog, kProperty));
}

// Fills the list: system procedures only while the box is ticked. The selection, the
// source box and OK are cleared.
void FillList(HWND dialog, GvProcedurePickRequest* request) {
  HWND list = GetDlgItem(dialog, kList);
  const bool system = IsDlgButtonChecked(dialog, kSystem) == BST_CHECKED;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  HDC dc = GetDC(list);
  // A fresh DC doesn't carry the list's font. Without this the widths would be measured in another
  // font than the one the lines are drawn in.
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  int widest = 0;
  for (GvProcedureItem& item : request->items) {
    // Reset on each fill, so an item that is now filtered out or fails to be added can't answer to
    // an index from an earlier fill.
    item.listIndex = -1;
    if (item.procedure->system && !system) continue;
    const std::wstring line = pgvProcedureListLine(item);
    // The returned index is the only link from a list row back to its item. It stays right only
    // while the rows keep the order in which they are added, which is the order of the sorted
    // items.
    const LRESULT index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    if (index < 0) continue;
    item.listIndex = static_cast<int32_t>(index);
    SIZE size{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  SelectObject(dc, previous);
  ReleaseDC(list, dc);
  // A list box doesn't work out its own scroll width. The widest line plus one average character
  // is used: 240 and 7 pixels give 247.
  SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + metrics.tmAveCharWidth), 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  // Setting the selection from code sends no LBN_SELCHANGE, so the request, the source box and OK
  // are reset by hand below.
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  request->selected = request->current = -1;
  request->chosen = nullptr;
  SetDlgItemTextW(dialog, kSource, L"");
  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
}

const GvProcedureItem* ItemAt(const GvProcedurePickRequest* request, int index) {
  // Items not in the list carry -1, and LB_GETCURSEL gives -1 for no selection. Without this test,
  // no selection would match the first hidden item.
  if (index < 0) return nullptr;
  for (const GvProcedureItem& item : request->items)
    if (item.listIndex == index) return &item;
  return nullptr;
}

// The selection becomes current; its source is shown when the box is visible.
void ShowSource(HWND dialog, GvProcedurePickRequest* request, bool force) {
  const int index = static_cast<int>(SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0));
  // A double click or OK after a selection change comes here again with the same index, and the
  // early return saves a second database read. `force` is for the moment the source box appears,
  // when the current row was chosen while it was hidden and its text was never loaded.
  if (index == request->current && !force) return;
  request->current = index;
  const GvProcedureItem* item = ItemAt(request, index);
  // Set before the visibility test below, so a procedure can be chosen without its source ever
  // being opened.
  request->chosen = item ? item->procedure : nullptr;
  if (!item) {
    SetDlgItemTextW(dialog, kSource, L"");
    return;
  }
  if (!IsWindowVisible(GetDlgItem(dialog, kSource))) return;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  wchar_t* text = nullptr;
  if (KcDbGetProcedureText(request->transaction, item->procedure, &text) && text) {
    // Line ends the edit shows as breaks.
    std::wstring shown;
    for (const wchar_t* p = text; *p; ++p) {
      // Only a bare line feed gets a carriage return: "a\nb" becomes "a\r\nb", while "a\r\nb"
      // stays as it is. The test for the first character keeps p[-1] from reading before the text.
      if (*p == L'\n' && (p == text || p[-1] != L'\r')) shown += L'\r';
      shown += *p;
    }
    SetDlgItemTextW(dialog, kSource, shown.c_str());
    KcDbFreeList(request->transaction, text);
  }
  SetCursor(previous);
}

// The source box must be visible before ShowSource runs, since that returns early for a hidden
// one. The focus goes to the list before the button is hidden, so it isn't left on an invisible
// control.
void MoreSource(HWND dialog, GvProcedurePickRequest* request) {
  ShowWindow(GetDlgItem(dialog, kSourceLabel), SW_SHOW);
  ShowWindow(GetDlgItem(dialog, kSource), SW_SHOW);
  SetFocus(GetDlgItem(dialog, kList));
  ShowWindow(GetDlgItem(dialog, kMore), SW_HIDE);
  SetWindowPos(dialog, nullptr, 0, 0, request->full.right - request->full.left,
               request->full.bottom - request->full.top, SWP_NOMOVE | SWP_NOZORDER);
  ShowSource(dialog, request, true);
}

void Initialize(HWND dialog, GvProcedurePickRequest* request) {
  wchar_t dbms[128] = {}, database[128] = {}, user[128] = {};
  KcDbConnectionNames(request->transaction, dbms, database, user, 128);
  // The template's caption is the title's format.
  wchar_t format[128] = {}, title[512] = {};
  GetWindowTextW(dialog, format, 127);
  _snwprintf(title, 511, format, dbms[0] ? dbms : L"-", database[0] ? database : L"-",
             request->user.empty() ? L"-" : request->user.c_str());
  // _snwprintf writes no terminator when the result fills the space it was given.
  title[511] = L'\0';
  SetWindowTextW(dialog, title);
  if (request->mode == 1) {
    ShowWindow(GetDlgItem(dialog, kManual), SW_SHOW);
    CheckDlgButton(dialog, kManual,
                   SyProfileGetInt(request->ide, kSection, kBuildKey, 1) == 0 ? BST_CHECKED : BST_UNCHECKED);
  } else {
    ShowWindow(GetDlgItem(dialog, kManual), SW_HIDE);
  }
  SendDlgItemMessageW(dialog, kSource, EM_FMTLINES, TRUE, 0);
  FillList(dialog, request);
  KcDlgCenter(dialog);
  // The whole dialog is remembered, then it ends at the bottom of the "Source:" label.
  GetWindowRect(dialog, &request->full);
  request->full.bottom += GetSystemMetrics(SM_CYDLGFRAME);
  RECT label{};
  GetWindowRect(GetDlgItem(dialog, kSourceLabel), &label);
  ShowWindow(GetDlgItem(dialog, kSourceLabel), SW_HIDE);
  ShowWindow(GetDlgItem(dialog, kSource), SW_HIDE);
  // Both rectangles are in screen coordinates, so the difference is a height: a dialog top of 100
  // and a label bottom of 300 give 200. `full` keeps the larger size that MoreSource restores.
  SetWindowPos(dialog, nullptr, 0, 0, request->full.right - request->full.left, label.bottom - request->full.top,
               SWP_NOMOVE | SWP_NOZORDER);
  SetFocus(GetDlgItem(dialog, kList));
}

void Finish(HWND dialog, GvProcedurePickRequest* request) {
  // With nothing chosen the dialog stays open, for instance after a double click that selects no
  // row.
  if (!request->chosen) return;
  const bool manual =
      IsWindowVisible(GetDlgItem(dialog, kManual)) && IsDlgButtonChecked(dialog, kManual) == BST_CHECKED;
  SyProfileWriteString(request->ide, kSection, kBuildKey, manual ? L"0" : L"1");
  EndDialog(dialog, 1);
}

// The procedure the answer names: a list line, else a name (owner.name or name).
const KcDbProcedure* Answered(const GvProcedurePickRequest* request, const std::wstring& answer) {
  for (const GvProcedureItem& item : request->items)
    if (pgvProcedureListLine(item) == answer) return item.procedure;
  for (const GvProcedureItem& item : request->items) {
    const std::wstring name = Text(item.procedure->name);
    if (name == answer || Text(item.procedure->owner) + L"." + name == answer) return item.procedure;
  }
  return nullptr;
}

// Runs the dialog (or the answerer's choice): 1 with `chosen` set, 0 cancelled.
int RunDialog(GvProcedurePickRequest* request) {
  std::wstring told;
  for (const GvProcedureItem& item : request->items) {
    if (item.procedure->system) continue;
    if (!told.empty()) told += L'\t';
    told += pgvProcedureListLine(item);
  }
  std::wstring answer(1024, L'\0');
  int ok = 0;
  // An `ok` of 0 is a cancel, and a positive one carries an answer. A negative one, or no
  // answerer, falls through to the real dialog.
  if (KcDialogAsk(L"procedure", told.c_str(), answer.data(), static_cast<int>(answer.size()), &ok) && ok >= 0) {
    if (ok == 0) return 0;
    // Comparing std::wstring objects counts the full length, so the unused zeros of the
    // 1024-character buffer must be cut off or no answer would ever match.
    answer.resize(wcsnlen(answer.c_str(), answer.size()));
    request->chosen = Answered(request, answer);
    if (request->chosen && request->mode == 1)
      SyProfileWriteString(request->ide, kSection, kBuildKey, L"1");  // no box ticked
    // An answer that names no listed procedure ends the run like a cancel; the dialog isn't shown
    // as a second try.
    return request->chosen ? 1 : 0;
  }
  return pgvDialogRun(kTemplate, request->parent, PGV_PickStoredPDlgProc, request) == 1 && request->chosen ? 1 : 0;
}

// Builds the execute text and the arguments of the chosen procedure: false on a database
// error listing its parameters.
bool Build(GvProcedurePickRequest* request) {
  KCLIST parameters = nullptr;
  if (!KcDbListProcedureArgs(request->transaction, request->chosen, &parameters)) return false;
  const std::wstring text = pgvProcedureExecuteText(request->resultSet, request->chosen, parameters);
  request->executeText = KcPoolStrDup(request->pool, text.c_str(), request->subPool);
  // Null here is a normal result for a procedure without parameters, so only the execute text
  // decides whether the build succeeded.
  request->arguments = pgvProcedureArgumentBlock(request->pool, request->subPool, parameters);
  KcDbFreeProcedureArgs(request->transaction, parameters);
  return request->executeText != nullptr;
}

// The whole run: list, sort, dialog, build. 1 with the results in the request.
int RunPicker(GvProcedurePickRequest* request, const wchar_t* caption) {
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  KCLIST list = nullptr;
  const int listed = KcDbListProcedures(request->transaction, KC_DB_PROC_ALL, &list);
  SetCursor(previous);
  if (!listed) {
    const std::wstring text =
        pgvFormatString(3615, static_cast<int>(request->transaction->errorCode), request->transaction->message);
    SyMessageBoxText(request->ide, request->parent, caption, text.c_str(), MB_OK | MB_ICONSTOP);
    return 0;
  }
  // A connection that lists no procedure at all has none to offer.
  if (KcListCount(list) == 0) {
    KcDbFreeProcedures(request->transaction, list);
    SyMessageBoxText(request->ide, request->parent, caption, pgvFormatString(3616).c_str(), MB_OK | MB_ICONSTOP);
    return 0;
  }
  wchar_t user[256] = {};
  KcDbConnectionNames(request->transaction, nullptr, nullptr, user, 256);
  request->user = user[0] ? user : Text(request->transaction->userName);
  for (void* entry = KcListFirst(list); entry; entry = KcListNext(list)) {
    const auto* procedure = static_cast<const KcDbProcedure*>(entry);
    GvProcedureItem item{procedure, -1, 0};
    // With no known user, or a procedure without an owner, nothing counts as own and lines keep
    // their owner prefix where there is one. The comparison respects case.
    item.own = procedure->owner && !request->user.empty() && lstrcmpW(procedure->owner, request->user.c_str()) == 0;
    request->items.push_back(item);
  }
  // The order matters beyond display: it is the row order of the list and settles which procedure
  // a bare name from the answerer finds.
  pgvSortProcedureItems(request->items);
  int result = RunDialog(request);
  if (result == 1 && !Build(request)) result = 0;
  request->items.clear();
  KcDbFreeProcedures(request->transaction, list);
  return result;
}

// Fills what both entry points share; the painter and the subpool stay as the caller set them.
// Result set 1 makes the execute text begin with "1 execute ".
void NewRequest(GvProcedurePickRequest& request, SyIdeContext* ide, KCPOOL pool, HWND parent, const wchar_t* caption,
                int mode) {
  request.ide = ide;
  request.pool = pool;
  request.transaction = static_cast<KcDbTransaction*>(ide ? ide->transaction : nullptr);
  request.caption = caption;
  request.mode = mode;
  request.selected = request.current = -1;
  request.resultSet = 1;
  request.parent = parent;
}

// Whether the connection's interface offers stored procedures (request 136).
bool Supported(KcDbTransaction* transaction) {
  // The code must be in place before the request is sent. A failed request counts as no support,
  // so the user sees the same message 3616 as for a connection with no procedures.
  transaction->requestCode = KC_DB_REQ_PROCEDURES;
  return KcDbRequest(transaction) && transaction->answer.value != 0;
}

}  // namespace

// The user's own come first, by name and number; the rest go by owner, then name, then number. So
// an own "zeta" stands before "dbo.alpha", and "dbo.calc" before "dbo.calc;2". Own items skip the
// owner test because they share one owner. Null owners and names compare as empty strings, so they
// never reach lstrcmpW as null.
void pgvSortProcedureItems(std::vector<GvProcedureItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const GvProcedureItem& a, const GvProcedureItem& b) {
    if (a.own != b.own) return a.own > b.own;
    if (!a.own) {
      const int owner =
          lstrcmpW(a.procedure->owner ? a.procedure->owner : L"", b.procedure->owner ? b.procedure->owner : L"");
      if (owner != 0) return owner < 0;
    }
    const int name = lstrcmpW(a.procedure->name ? a.procedure->name : L"", b.procedure->name ? b.procedure->name : L"");
    if (name != 0) return name < 0;
    return a.procedure->number < b.procedure->number;
  });
}

// The owner is shown only when it isn't the user, and the number only from 2 up: owner dbo, name
// calc and number 2 give "dbo.calc;2", number 1 gives "dbo.calc". Answered compares against this
// same text, so a change here also changes which answers are accepted.
std::wstring pgvProcedureListLine(const GvProcedureItem& item) {
  std::wstring line = item.own || !item.procedure->owner
                          ? Text(item.procedure->name)
                          : Text(item.procedure->owner) + L"." + Text(item.procedure->name);
  if (item.procedure->number >= 2) line += L";" + std::to_wstring(item.procedure->number);
  return line;
}

// Several host types share one argument type: 1, 2 and 14 all give 3. An unlisted number gives 1,
// so every parameter ends up with a type.
uint8_t pgvProcedureArgumentType(int32_t hostType) {
  switch (hostType) {
    case 1:
    case 2:
    case 14:
      return 3;
    case 4:
    case 23:
    case 25:
      return 11;
    case 7:
      return 7;
    case 8:
      return 9;
    case 9:
      return 5;
    default:
      return 1;
  }
}

// For result set 1, owner dbo, name calc, number 1 and parameters @id and @day the text is "1
// execute dbo.calc;1 @id = :id, @day = :day". Without an owner the prefix and its dot are dropped.
std::wstring pgvProcedureExecuteText(int resultSet, const KcDbProcedure* procedure, KCLIST parameters) {
  std::wstring text = std::to_wstring(resultSet) + L" execute ";
  if (procedure->owner) text += Text(procedure->owner) + L".";
  // Unlike the list line, the number is written even when it is 0 or 1. The blank after it stays
  // when there are no parameters, so the number always ends at a blank.
  text += Text(procedure->name) + L";" + std::to_wstring(procedure->number) + L" ";
  bool first = true;
  for (void* entry = parameters ? KcListFirst(parameters) : nullptr; entry; entry = KcListNext(parameters)) {
    const auto* parameter = static_cast<const KcDbProcedureArg*>(entry);
    if (!first) text += L", ";
    first = false;
    text += Text(parameter->name) + L" = :" + BareName(parameter->name);
  }
  return text;
}

GvRetrieveArgumentList* pgvProcedureArgumentBlock(KCPOOL pool, KCSUBPOOL sub, KCLIST parameters) {
  const size_t count = parameters ? KcListCount(parameters) : 0;
  // The counts in the block are 16-bit signed, so 32767 is the most they can hold. Null therefore
  // means no parameters, too many, or no memory.
  if (count == 0 || count > 0x7FFF) return nullptr;
  // One entry more than needed is allocated and stays zeroed after the last argument: 3 parameters
  // take 4 entries.
  const size_t size = offsetof(GvRetrieveArgumentList, entries) + sizeof(GvRetrieveArgument) * (count + 1);
  auto* block = static_cast<GvRetrieveArgumentList*>(KcPoolAlloc(pool, size, sub));
  if (!block) return nullptr;
  memset(block, 0, size);
  block->count = block->countCopy = static_cast<int16_t>(count);
  size_t i = 0;
  // The test on `i` keeps the writes inside the block even if the walk yields more entries than
  // were counted.
  for (void* entry = KcListFirst(parameters); entry && i < count; entry = KcListNext(parameters), ++i) {
    const auto* parameter = static_cast<const KcDbProcedureArg*>(entry);
    // Names longer than 127 characters are cut, and the last place is kept for the terminator.
    wcsncpy(block->entries[i].name, BareName(parameter->name).c_str(), 127);
    block->entries[i].name[127] = L'\0';
    block->entries[i].type = pgvProcedureArgumentType(parameter->hostType);
  }
  return block;
}

// Needs an existing connection and doesn't sign on, unlike pgvPainterPickProc. Both outputs are
// nulled first, so every return of 0 after that leaves them null.
extern "C" int __stdcall pgvPickProc(SyIdeContext* poolOwner, SyIdeContext* ide, HWND parent, const wchar_t* caption,
                                     wchar_t** executeText, GvRetrieveArgumentList** arguments, int mode) {
  if (executeText) *executeText = nullptr;
  if (arguments) *arguments = nullptr;
  // No C++ exception may leave through this C-style exported function, so any of them becomes a
  // plain 0.
  try {
    if (!ide || !ide->transaction) return 0;
    auto* transaction = static_cast<KcDbTransaction*>(ide->transaction);
    if (!Supported(transaction)) {
      SyMessageBoxText(ide, parent, caption ? caption : L"", pgvFormatString(3616).c_str(), MB_OK | MB_ICONSTOP);
      return 0;
    }
    GvProcedurePickRequest request{};
    // Results are allocated in the pool owner's pool when it has one, else in the ide's, and the
    // caller must free them to that same pool.
    NewRequest(request, ide, poolOwner && poolOwner->pool ? poolOwner->pool : ide->pool, parent, caption, mode);
    if (!request.pool) return 0;
    if (!RunPicker(&request, caption ? caption : L"")) return 0;
    // A result the caller gave no pointer for is returned to the pool here, since nobody else
    // would know of it.
    if (executeText) *executeText = request.executeText;
    else KcPoolFree(request.pool, request.executeText);
    if (arguments) *arguments = request.arguments;
    else if (request.arguments) KcPoolFree(request.pool, request.arguments);
    return 1;
  } catch (...) {
    return 0;
  }
}

// Signs on first when the ide has no transaction yet, and tests the transaction again because the
// later calls need it. The returned text lives in the painter's pool; the arguments stay pending
// until pgvTakePickedArguments collects them.
wchar_t* pgvPainterPickProc(GvPainterContext* painter, HWND parent, int mode) {
  if (!painter || !painter->ide) return nullptr;
  SyIdeContext* ide = painter->ide;
  const wchar_t* title = painter->painterName ? painter->painterName : L"";
  if (!ide->transaction) {
    if (!pgvSignon(painter, ide, title, parent, 0) || !ide->transaction) return nullptr;
    painter->connected = 1;
  }
  auto* transaction = static_cast<KcDbTransaction*>(ide->transaction);
  if (!Supported(transaction)) {
    SyMessageBoxText(ide, parent, title, pgvFormatString(3616).c_str(), MB_OK | MB_ICONSTOP);
    return nullptr;
  }
  GvProcedurePickRequest request{};
  NewRequest(request, ide, painter->pool, parent, title, mode);
  request.painter = painter;
  request.subPool = painter->subPool;
  if (!RunPicker(&request, title)) return nullptr;
  // Runs only after a successful pick, so a cancelled one keeps the earlier pending block. It must
  // come before the store, which would otherwise overwrite the old pointer unfreed, and it also
  // keeps a procedure without arguments from being paired with the previous one's.
  pgvForgetPickedArguments(painter);
  if (request.arguments) g_picked[painter] = request.arguments;
  return request.executeText;
}

// Hands the block over to the caller, who then has to free it to the painter's pool; a second call
// returns null.
GvRetrieveArgumentList* pgvTakePickedArguments(GvPainterContext* painter) {
  auto found = g_picked.find(painter);
  if (found == g_picked.end()) return nullptr;
  GvRetrieveArgumentList* block = found->second;
  g_picked.erase(found);
  return block;
}

// Entries are keyed by the painter's address, so one left behind could be found by a later painter
// at the same address. The block came from the painter's pool, so this must run while that pool
// still exists.
void pgvForgetPickedArguments(GvPainterContext* painter) {
  if (GvRetrieveArgumentList* block = pgvTakePickedArguments(painter)) KcPoolFree(painter->pool, block);
}

extern "C" INT_PTR __stdcall PGV_PickStoredPDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* request = reinterpret_cast<GvProcedurePickRequest*>(lparam);
      if (!request || !pgvDialogPropertyOpen(dialog, kProperty, request)) return TRUE;
      Initialize(dialog, request);
      // FALSE because Initialize has already put the focus on the list; TRUE would let Windows
      // move it to the default control.
      return FALSE;
    }
    case WM_COMMAND: {
      GvProcedurePickRequest* request = RequestOf(dialog);
      if (!request) return FALSE;
      const WORD id = LOWORD(wparam), code = HIWORD(wparam);
      switch (id) {
        case kList:
          if (code == LBN_SELCHANGE) {
            // `selected` records the row from selection changes only, while ShowSource keeps
            // `current` and `chosen`, on which OK depends.
            request->selected = static_cast<int32_t>(SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0));
            ShowSource(dialog, request, false);
            EnableWindow(GetDlgItem(dialog, IDOK), request->chosen != nullptr);
          } else if (code == LBN_DBLCLK) {
            ShowSource(dialog, request, false);
            Finish(dialog, request);
          }
          return TRUE;
        case kSystem:
          if (code == BN_CLICKED) FillList(dialog, request);
          return TRUE;
        case IDOK:
          // Brings `chosen` in line with the list's present selection before Finish reads it; for
          // an unchanged row it returns at once.
          ShowSource(dialog, request, false);
          Finish(dialog, request);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case kHelp:
          SyShowHelp(request->ide, kHelpTopic);
          return TRUE;
        case kMore:
          MoreSource(dialog, request);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_DESTROY:
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    default:
      return FALSE;
  }
}
