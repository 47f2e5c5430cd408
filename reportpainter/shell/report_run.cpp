// The report run's operations: the control made over the report object, retrieval with the
// query governor's limits, saving changes, the status panes, report files and the
// retrieve arguments.
#include "shell/report_run.h"

#include <windows.h>

#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "dialogs/governor_dialog.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_storage.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_lex.h"
#include "kxruntime/rt_ole.h"
#include "layout/layout_writer.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "shell/run_window.h"

namespace {

// Engine control messages.
constexpr UINT kUpdate = 1304;
constexpr UINT kRetrieveMessage = 1306;
constexpr UINT kRowCount = 1320;
constexpr UINT kDeletedCount = 1321;
constexpr UINT kModifiedCount = 1323;
constexpr UINT kAcceptText = 1338;
constexpr UINT kEditWindow = 1353;
// An answer below 1 makes pgvtCreateControl set noRowInsert.
constexpr UINT kInsertPossible = 1357;
constexpr UINT kNestedRows = 1358;
constexpr UINT kRichTextHasHeader = 3071;

// Strings of the run.
constexpr UINT kReady = 5400;
constexpr UINT kAutoCommitNoRollback = 5403;
constexpr UINT kProgress = 5404;
constexpr UINT kPagesOf = 5405;
constexpr UINT kRowsOf = 5406;
constexpr UINT kEngineStatus = 5407;
constexpr UINT kSaveChanges = 5408;
constexpr UINT kRowOf = 5409;
constexpr UINT kSaveAsTitle = 5425;
constexpr UINT kSavingDefinition = 5426;
constexpr UINT kSavingData = 5427;
constexpr UINT kLoadingData = 5428;
constexpr UINT kNestProgress = 5434;
constexpr UINT kRowLimitReached = 5435;
constexpr UINT kTimeLimitReached = 5436;
constexpr UINT kReportFilter = 5437;
constexpr UINT kHorizontalPage = 5439;
constexpr UINT kPreviewOfRow = 5440;
constexpr UINT kNoRows = 5444;
constexpr UINT kWebProgress = 5509;
constexpr UINT kCannotConnect = 5187;
// The toolbar's Retrieve button and the Cancel it becomes while retrieving.
constexpr UINT kRetrieveCommand = 1994;
constexpr UINT kCancelCommand = 1998;

// Gives 0 when there is no live control, the same value as an answer of 0. For a count that reads
// as no rows, so callers that need to tell the two apart test run->control first.
LRESULT Send(GvReportRun* run, UINT message, WPARAM w = 0, LPARAM l = 0) {
  return run && run->control && IsWindow(run->control) ? SendMessageW(run->control, message, w, l) : 0;
}

bool EqualsNoCase(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

// A property counts as missing when it is empty or starts with "!". pgvtDescribe already turns a
// bare "!" into an empty text; this also catches a longer answer that begins with it.
bool Missing(const std::wstring& value) { return value.empty() || value[0] == L'!'; }

// The arguments must match the inserts of the string resource in number and type, as the compiler
// cannot check them. wvsprintfW writes at most 1024 characters, so the buffer of 2000 holds the
// result.
std::wstring Format(UINT id, ...) {
  const std::wstring pattern = pgvtString(id);
  wchar_t text[2000] = L"";
  va_list list;
  va_start(list, id);
  wvsprintfW(text, pattern.c_str(), list);
  va_end(list);
  return text;
}

// The progress text of a retrieval: the pattern of message ID (read from the module once,
// as a retrieval shows it every fifth row) with ROWS and, when given, NESTED rows. A
// pattern whose one insert is the row count is kept as the texts before and after it.
std::wstring ProgressText(UINT id, long rows, long nested = -1) {
  struct Pattern {
    HMODULE module;
    UINT id;
    std::wstring text;
    size_t insert;  // where the one "%s" stands, or npos when the pattern has others
  };
  // Three entries match the three progress patterns in use: kProgress, kNestProgress and
  // kWebProgress. A further pattern would make entries replace one another in turn, costing a new
  // read of the string but giving the same text.
  static Pattern patterns[3];
  const HMODULE module = kxgvd::Module();
  Pattern* pattern = nullptr;
  for (Pattern& p : patterns)
    if (p.module == module && p.id == id) pattern = &p;
  if (!pattern) {
    static size_t next = 0;
    pattern = &patterns[next++ % 3];
    *pattern = Pattern{module, id, pgvtString(id), std::wstring::npos};
    // wsprintfW writes at most 1024 characters: a longer pattern is left to it.
    const size_t insert = pattern->text.find(L"%s");
    // The quick way is taken when "%s" is the first and last percent sign of the pattern. For
    // "Rows: %s" the insert is 6, and 25 rows give "Rows: " followed by "25". Other patterns go
    // through wsprintfW.
    if (insert != std::wstring::npos && pattern->text.size() < 1000 &&
        pattern->text.find(L'%', insert + 2) == std::wstring::npos && pattern->text.find(L'%') == insert)
      pattern->insert = insert;
  }
  wchar_t first[24] = L"", second[24] = L"";
  wsprintfW(first, L"%ld", rows);
  if (nested < 0 && pattern->insert != std::wstring::npos) {
    std::wstring text;
    text.reserve(pattern->text.size() + 22);
    text.append(pattern->text, 0, pattern->insert).append(first).append(pattern->text, pattern->insert + 2);
    return text;
  }
  wchar_t text[2000] = L"";
  if (nested >= 0) {
    wsprintfW(second, L"%ld", nested);
    wsprintfW(text, pattern->text.c_str(), first, second);
  } else {
    wsprintfW(text, pattern->text.c_str(), first);
  }
  return text;
}

// Signs on at the first need and keeps the connection in the run. signedOnHere records that this
// run opened it, so that pgvtCloseRun signs off just what was opened here. The result is null when
// the IDE has no transaction.
void* SignOn(GvReportRun* run) {
  if (!run->connection) {
    if (pgvSignon(run->context, run->ide, run->title, run->owner, 0)) run->signedOnHere = 1;
    run->connection = run->ide ? run->ide->transaction : nullptr;
  }
  return run->connection;
}

}  // namespace

// Holds up to 199 characters; a longer string is cut. An ID without a string gives an empty text.
std::wstring pgvtString(UINT id) {
  wchar_t text[200] = L"";
  LoadStringW(kxgvd::Module(), id, text, 200);
  return text;
}

// The old text is freed before the new one is copied, so text must not point into the field's
// present value. Null clears the field.
void pgvtSetText(GvReportRun* run, wchar_t** field, const wchar_t* text) {
  if (*field) KcPoolFree(run->pool, *field);
  *field = text ? KcPoolStrDup(run->pool, text, run->sub) : nullptr;
}

// Puts the text in double quotes for a modify request and sets a tilde before quotes and tildes,
// which would otherwise end the value early or be read as an escape. The text a"b becomes "a~"b".
std::wstring pgvtQuoted(const std::wstring& text) {
  std::wstring quoted = L"\"";
  for (wchar_t c : text) {
    if (c == L'"' || c == L'\'' || c == L'~') quoted += L'~';
    quoted += c;
  }
  return quoted + L"\"";
}

// Asks the live control first and falls back to the report object, so it also works before the
// control exists. The engine's string is copied and then freed; a missing answer, "!" and "?" come
// back as an empty text.
std::wstring pgvtDescribe(GvReportRun* run, const wchar_t* request) {
  wchar_t* answer = nullptr;
  if (run && run->control && IsWindow(run->control)) answer = GveDescribeWindow(run->control, request);
  else if (run && run->report) answer = GveDescribe(run->report, request);
  std::wstring value = answer ? answer : L"";
  GveFreeString(answer);
  // The engine answers "!" for what a report does not have and "?" for what it cannot say.
  if (value == L"!" || value == L"?") return L"";
  return value;
}

// Goes to the control or, without one, to the report object. The engine answers with an error
// text, so null or an empty string means the change was taken; with neither target the result is
// false.
bool pgvtModify(GvReportRun* run, const wchar_t* text) {
  wchar_t* error = nullptr;
  if (run && run->control && IsWindow(run->control)) error = GveModifyWindow(run->control, text);
  else if (run && run->report) error = GveModify(run->report, text);
  else return false;
  const bool taken = !error || !error[0];
  GveFreeString(error);
  return taken;
}

// Changes a view setting without making the design look edited. The modified flag has to be read
// before the change and written back after it; when it cannot be read, it is set to "no".
void pgvtModifyKeepFlag(GvReportRun* run, const wchar_t* text) {
  const std::wstring modified = pgvtDescribe(run, L"gridvale.syntax.modified");
  pgvtModify(run, text);
  const std::wstring back = L"gridvale.syntax.modified=" + (modified.empty() ? std::wstring(L"no") : modified);
  pgvtModify(run, back.c_str());
}

// ---- retrieve arguments

void pgvtFreeRetrieveArgs(GvReportRun* run) {
  if (!run || !run->arguments) return;
  // The values are blocks of their own and must go before the list. Entries whose value was not
  // made hold null and are passed over.
  for (int i = 0; i < run->arguments->count; ++i)
    if (run->arguments->entries[i].value) KcPoolFree(run->pool, run->arguments->entries[i].value);
  KcPoolFree(run->pool, run->arguments);
  run->arguments = nullptr;
}

// Replaces the run's arguments with those in text. The old list is freed first, so null text
// simply clears it. A bad token or a failed allocation drops the whole list and gives null, so the
// engine does not get part of the arguments. An empty text gives a list with count 0.
GvRetrieveArgs* pgvtParseRetrieveArgs(GvReportRun* run, const wchar_t* text) {
  if (!run) return nullptr;
  pgvtFreeRetrieveArgs(run);
  if (!text) return nullptr;
  // The start option of an open request's text goes first.
  while (*text == L' ' || *text == L'\t') ++text;
  // The option is skipped if white space or the end follows it; a longer word that starts the same
  // way stays in the text and goes to the lexer.
  if (_wcsnicmp(text, L"-NSA", 4) == 0 && (text[4] == L'\0' || iswspace(text[4]))) text += 4;
  KCLEX lex = KcLexOpen(run->pool, run->sub, text);
  if (!lex) return nullptr;
  auto* list = static_cast<GvRetrieveArgs*>(KcPoolAlloc(run->pool, sizeof(GvRetrieveArgs), run->sub));
  bool bad = !list;
  if (list) list->count = 0;
  while (!bad) {
    const int kind = KcLexNextKind(lex);
    if (kind == KC_LEX_END) break;
    KcLexToken* token = KcLexTakeValue(lex, kind);
    if (!token) {
      bad = true;
      break;
    }
    // One entry more.
    const size_t bytes = offsetof(GvRetrieveArgs, entries) + sizeof(GvRetrieveArg) * (list->count + 1u);
    // The block is resized for the header and count + 1 entries, so the first argument asks for
    // room for one. If this fails, list still points to the old block, which is freed after the
    // loop.
    auto* grown = static_cast<GvRetrieveArgs*>(KcPoolRealloc(run->pool, list, bytes, run->sub));
    if (!grown) {
      KcLexRelease(run->pool, token);
      bad = true;
      break;
    }
    list = grown;
    GvRetrieveArg& entry = list->entries[list->count++];
    // The entry is already counted, so its value must be null before anything can fail:
    // pgvtFreeRetrieveArgs would otherwise free a stray pointer.
    entry.elementCount = -1;
    entry.value = nullptr;
    if (kind == KC_LEX_STRING) {
      entry.kind = GV_ARG_KIND_TEXT;
      entry.value = KcPoolStrDup(run->pool, token->text, run->sub);
    } else if (kind == KC_LEX_INTEGER || kind == KC_LEX_REAL || kind == KC_LEX_DECIMAL) {
      entry.kind = GV_ARG_KIND_NUMBER;
      // The number keeps the double's precision: 123456789 reaches the engine as it is.
      auto* value = static_cast<double*>(KcPoolAlloc(run->pool, sizeof(double), run->sub));
      if (value) *value = wcstod(token->text, nullptr);
      entry.value = value;
    } else if (kind == KC_LEX_DATE || kind == KC_LEX_TIME || kind == KC_LEX_DATETIME) {
      entry.kind = kind == KC_LEX_DATE   ? GV_ARG_KIND_DATE
                   : kind == KC_LEX_TIME ? GV_ARG_KIND_TIME
                                         : GV_ARG_KIND_DATETIME;
      // The lexer's kind also picks the parser's mode, 2 for a date, 3 for a time and 1 for both,
      // so the text is read as what it was recognized to be.
      const int parse = kind == KC_LEX_DATE ? 2 : kind == KC_LEX_TIME ? 3 : 1;
      auto* value = static_cast<KcDateTime*>(KcPoolAlloc(run->pool, sizeof(KcDateTime), run->sub));
      entry.value = value;
      if (!value || KcDateTimeParse(value, token->text, parse) != KC_DT_OK) bad = true;
    } else {
      entry.kind = 0;
      bad = true;
    }
    if (!entry.value) bad = true;
    KcLexRelease(run->pool, token);
  }
  KcLexClose(lex);
  // The list is handed to the run even after a failure, so that the one free routine releases the
  // entries made so far and clears the pointer.
  run->arguments = list;
  if (bad) pgvtFreeRetrieveArgs(run);
  return run->arguments;
}

// ---- the control

int pgvtNoRetrieveSource(GvReportRun* run) {
  if (run->flags & 0x20) return 0;
  if (!Missing(pgvtDescribe(run, L"gridvale.table.select.attribute"))) return 0;
  const std::wstring procedure = pgvtDescribe(run, L"gridvale.table.procedure");
  // The procedure's name: the text after "N execute ", or the whole text.
  std::wstring name = procedure;
  const size_t execute = name.find(L" execute ");
  // For "1 execute dbo.p" the digits end at 1, where " execute " was found, and the nine
  // characters of that word and its spaces are skipped, leaving "dbo.p". Without a leading number
  // the whole text is the name.
  if (execute != std::wstring::npos && execute > 0 && name.find_first_not_of(L"0123456789") == execute)
    name = name.substr(execute + 9);
  if (!name.empty() && EqualsNoCase(name, L"ADO Dataset")) return 1;
  return Missing(procedure) && Missing(pgvtDescribe(run, L"gridvale.table.webservice")) ? 1 : 0;
}

// Makes or remakes the control over run->report, sets its properties from the run and the profile,
// reads the facts the commands depend on, and then shows it. The control is set up while hidden.
// It may start a retrieval before it returns, so the run's fields must be ready by then.
int pgvtCreateControl(GvReportRun* run, const wchar_t* arguments, int menuFlag) {
  if (!run || !run->report) return 0;
  HMENU menu = run->frame ? SyGetFrameMenu(nullptr, run->frame) : nullptr;
  if (menuFlag && menu) {
    DeleteMenu(menu, (run->flags & 0x200) ? 5017 : 2138, MF_BYCOMMAND);
    // No mail service here: Send Report is grayed.
    EnableMenuItem(menu, 5032, MF_BYCOMMAND | MF_GRAYED);
  }
  pgvReportGovernorValues(run->ide, &run->limits);
  // The old control and its window object go before new ones are made, and the fields are cleared
  // so that a failure below leaves no handle to a destroyed window.
  if (run->control && IsWindow(run->control)) DestroyWindow(run->control);
  run->control = nullptr;
  RtWindowObjectDestroy(run->windowObject);
  run->windowObject = nullptr;
  run->drawingOff = 0;
  DWORD style = 0x46300002u;
  if (!(run->flags & 0x80)) style |= 0x1;
  if (run->ide && (run->ide->mode & 0x80)) style |= 0x100;
  const bool borderless = (run->flags & 0x80) != 0;
  // Without a border the control starts at -1 and is two pixels larger each way: a run of 640 by
  // 480 gets 642 by 482 at (-1, -1). Its outer edge then lies outside the owner's client area.
  // pgvtResize uses the same figures.
  const int x = borderless ? -1 : 0;
  const int width = run->width + (borderless ? 2 : 0);
  const int height = run->height + (borderless ? 2 : 0);
  run->control = GveCreateControl(GVE_CONTROL_CLASS, nullptr, style & ~WS_VISIBLE, x, x, width, height, run->owner,
                                  GV_RUN_CONTROL_ID, kxgvd::Module(), run->report);
  if (!run->control) {
    // Posted, not sent, so the owner handles the command after this call has returned to its
    // caller.
    PostMessageW(run->owner, WM_COMMAND, 5003, 0);
    return 0;
  }
  // Its nested reports load from the session's libraries.
  pgvGiveLibraryList(run->ide, run->report);
  run->windowObject = RtWindowObjectCreate(run->control);
  run->find.pool = run->pool;
  run->find.sub = run->sub;
  run->find.ide = run->ide;
  run->find.control = run->control;
  GveSetEventMask(run->control, 0x42407, 0x18800000, 0);

  if (run->flags & 0x20) pgvtModify(run, L"gridvale.readonly=yes");
  if (run->title) pgvtModify(run, (L"gridvale.message.title=" + pgvtQuoted(run->title)).c_str());
  // Rows stored with the definition are noted here, before a retrieval can add others;
  // pgvtAskSaveChanges does not ask about such a report.
  run->holdsStoredData = !pgvtDescribe(run, L"gridvale.data").empty();
  wchar_t help[320] = L"";
  SyProfileGetString(run->ide, L"kx", L"HelpFile", L"", help, 320);
  if (help[0]) pgvtModify(run, (L"gridvale.help.file=" + pgvtQuoted(help)).c_str());
  pgvtModify(run, L"gridvale.help.command=1");

  run->processing = static_cast<int16_t>(_wtoi(pgvtDescribe(run, L"gridvale.processing").c_str()));
  // Style 2 is shown in print preview and marks it as forced. Nested reports, below, turn preview
  // on as well but leave forcedPreview alone.
  if (run->processing == 2) {
    run->printPreview = 1;
    run->forcedPreview = 1;
    if (menu) CheckMenuItem(menu, 5023, MF_BYCOMMAND | MF_CHECKED);
  }
  if (menu && run->processing != 4) EnableMenuItem(menu, 5033, MF_BYCOMMAND | MF_GRAYED);
  if (EqualsNoCase(pgvtDescribe(run, L"gridvale.nested"), L"yes")) {
    run->printPreview = 1;
    run->hasNestedReports = 1;
    if (menu) CheckMenuItem(menu, 5023, MF_BYCOMMAND | MF_CHECKED);
  }
  // A stored zoom of 0 or less leaves the control's own zoom in place. pgvtPrintPreviewZoom writes
  // this entry.
  const int zoom = static_cast<int16_t>(SyProfileGetInt(run->ide, L"gridvale", L"PrintPreviewZoom", 0));
  if (zoom > 0) pgvtModify(run, (L"gridvale.print.preview.zoom= " + std::to_wstring(zoom)).c_str());
  wchar_t rulers[5] = L"";
  SyProfileGetString(run->ide, L"gridvale", L"PrintPreviewRulers", L"no", rulers, 5);
  run->rulers = _wcsicmp(rulers, L"yes") == 0;
  pgvtModify(run, run->rulers ? L"gridvale.print.preview.rulers=yes" : L"gridvale.print.preview.rulers=no");
  if (menu) CheckMenuItem(menu, 5026, MF_BYCOMMAND | (run->rulers ? MF_CHECKED : MF_UNCHECKED));
  if ((run->flags & 0x80) && run->processing != 7) run->printPreview = 1;
  // Sent once, after the report's style, its nested reports and the run's flags have had their say
  // on printPreview.
  if (run->printPreview) {
    pgvtModify(run, L"gridvale.print.preview=yes");
    if (menu) CheckMenuItem(menu, 5023, MF_BYCOMMAND | MF_CHECKED);
  }

  if (run->connection) GveSetTransObject(run->control, run->connection);
  if (run->ide && run->ide->transaction) run->connection = run->ide->transaction;

  // Frees the arguments of an earlier control too, so a null text leaves the run without
  // arguments.
  pgvtParseRetrieveArgs(run, arguments);

  const std::wstring update = pgvtDescribe(run, L"gridvale.table.updatetable");
  run->notUpdatable = update.empty() || update[0] == L'?' || (run->flags & 0x80) ? 1 : 0;
  run->noRetrieveSource = pgvtNoRetrieveSource(run);
  run->noRowInsert = (run->flags & 0x80) || Send(run, kInsertPossible) < 1 ? 1 : 0;
  run->richTextHeader = static_cast<int32_t>(Send(run, kRichTextHasHeader, 3076));
  // The settings made above go through the same modify call as design changes. Clearing the flag
  // after them keeps a freshly opened report from looking edited.
  pgvtModify(run, L"gridvale.syntax.modified=no");
  ShowWindow(run->control, SW_SHOW);

  // Retained rows are loaded if the run keeps them and the control came up empty, so they do not
  // mix with rows the report already holds.
  if (run->keepRetained && run->retained && Send(run, kRowCount) < 1) {
    pgvtStatusText(run, pgvtString(kLoadingData));
    if (pgvtLoadRetainedRows(run->pool, run->control, run->retained) > 0) GveReformat(run->control);
    pgvtShowEngineStatus(run);
  }
  if (Send(run, kRowCount) < 1) {
    // Still empty: the owner gets the Retrieve command, unless neither flag asks for it and the
    // previewretrieve setting is 0. It is sent, so the retrieval runs before this function
    // returns.
    if ((run->flags & 0x2400) || SyProfileGetInt(run->ide, L"gridvale", L"previewretrieve", 1) != 0)
      SendMessageW(run->owner, WM_COMMAND, 1994, 0);
  } else {
    // A rich-text control hands the focus on to its editor; its message 3051 fills it
    // with rows and is not sent for the focus.
    SetFocus(run->control);
  }
  return 1;
}

// ---- retrieval

void pgvtStatusText(GvReportRun* run, const std::wstring& text) {
  if (!run) return;
  if (run->frame) SySetPaneText(nullptr, run->frame, text.c_str(), 0);
  SyStatusText(run->ide, kxgvd::Module(), kEngineStatus, 0, text.c_str());
}

namespace {

// The time limit is reached: the timer goes and the retrieval ends at its next row.
void StopAtTimeLimit(GvReportRun* run) {
  if (run->timer) KillTimer(run->owner, run->timer);
  run->timer = 0;
  run->timeLimitHit = 1;
  GveSetActionCode(run->control, 1, 0);
}

}  // namespace

// Runs a retrieval from sign-on to the final messages. The call into the engine lasts until the
// rows are in; meanwhile the notifications work on the same run. The result is 0 on all paths, and
// how the retrieval ended stands in rowLimitHit and timeLimitHit.
int pgvtRetrieve(GvReportRun* run, int kind) {
  if (!run || !run->report || !run->control || run->noRetrieveSource) return 0;
  // Without a connection nothing is retrieved, and the user is told why.
  if (!SignOn(run)) {
    pgvtMessage(run, kCannotConnect);
    return 0;
  }
  GveSetTransObject(run->control, run->connection);
  pgvtStatusText(run, Format(kind == 5 ? kWebProgress : kProgress, L"0"));
  run->timer = 0;
  if (run->limits.timeFlag > 0) {
    const KcDateTime t = pgvGovernorTime(run->limits);
    // The limit is kept in milliseconds to compare with tick counts: 0:01:30 gives 90 seconds, or
    // 90000. The timer ticks once a second and compares the elapsed time itself.
    run->timeLimit = ((t.hour * 60 + t.minute) * 60 + t.second) * 1000;
    run->startTick = GetTickCount();
    run->timer = SetTimer(run->owner, 1, 1000, PGVT_TimerProc);
  }
  run->retrieving = 1;
  run->rowLimitHit = 0;
  run->timeLimitHit = 0;
  run->rowsThisRetrieval = 0;
  // The owner is copied before the call, since its window may be destroyed while the engine works.
  // If it is gone, the function returns without touching run again.
  HWND owner = run->owner;
  Send(run, kRetrieveMessage, 1, reinterpret_cast<LPARAM>(run->arguments));
  if (!IsWindow(owner)) return 0;
  if (run->timer) KillTimer(owner, run->timer);
  run->timer = 0;
  // The timer procedure may already have ended the retrieval; the flag keeps the toolbar and the
  // status from being handled twice.
  if (run->retrieving) pgvtEndRetrieve(run);
  // The rows retrieved are laid out for the control.
  GveReformat(run->control);
  if (run->rowLimitHit) {
    pgvtMessage(run, kRowLimitReached, static_cast<long>(run->limits.rowsLimit));
    return 0;
  }
  if (run->timeLimitHit) {
    const KcDateTime t = pgvGovernorTime(run->limits);
    pgvtMessage(run, kTimeLimitReached, t.hour, t.minute, t.second);
  }
  if (run->control) SetFocus(run->control);
  return 0;
}

// Called as rows arrive and once at the end. It counts the row, applies the row and time limits,
// and then shows the progress. A limit that is reached turns the call into a last step, so the
// final count is shown at once.
void pgvtRetrieveProgress(GvReportRun* run, int last, int kind) {
  if (!run || !run->control) return;
  // A row's notification carries the primary row count as its first argument; a report
  // with nested reports (whose rows notify through the top report) and the last step ask
  // the control.
  long rows = 0;
  if (!last && !run->hasNestedReports && run->report) rows = static_cast<long>(GveEventArgument(run->report, 0));
  if (rows <= 0) rows = static_cast<long>(Send(run, kRowCount));
  // Only a report with nested reports has nested rows to count.
  const long nested = run->hasNestedReports ? static_cast<long>(Send(run, kNestedRows)) : 0;
  if (!last) ++run->rowsThisRetrieval;
  // The limit counts as reached at the limit itself: with 100 rows allowed, the 100th row sets the
  // action code that stops the retrieval.
  if (!last && run->limits.rowsFlag > 0 && run->limits.rowsLimit > 0 && rows >= run->limits.rowsLimit) {
    run->rowLimitHit = 1;
    GveSetActionCode(run->control, 1, 0);
    last = 1;
  }
  // The engine retrieves without dispatching messages, so the limit's timer cannot
  // interrupt it: each row checks the time as the timer would.
  if (!last && run->timer && GetTickCount() - run->startTick >= static_cast<DWORD>(run->timeLimit)) {
    StopAtTimeLimit(run);
    last = 1;
  }
  // The text changes when primary and nested rows together make a multiple of five: 12 rows and 3
  // nested rows are shown, 12 and 4 are not. The last step is shown regardless.
  if ((rows + nested) % 5 != 0 && !last) return;
  if (nested > 0) pgvtStatusText(run, ProgressText(kNestProgress, rows, nested));
  else pgvtStatusText(run, ProgressText(kind == 5 ? kWebProgress : kProgress, rows));
}

namespace {

// The window whose toolbar holds the Retrieve button: the painter's frame for the
// preview, the run window itself otherwise.
HWND ToolbarWindow(GvReportRun* run) { return run->isPreview ? run->painterFrame : run->owner; }

}  // namespace

void pgvtRetrievalStarted(GvReportRun* run) {
  if (!run) return;
  run->rowsThisRetrieval = 0;
  run->retrieving = 1;
  // The Retrieve button turns into Cancel; pgvtEndRetrieve swaps the two back, with the arguments
  // reversed.
  if (HWND toolbar = ToolbarWindow(run)) {
    SyFrameSetToolbars(run->ide, toolbar, kRetrieveCommand, kCancelCommand);
    if (run->isPreview) SySetCommandState(run->ide, toolbar, kCancelCommand, 0);
  }
}

void pgvtEndRetrieve(GvReportRun* run) {
  if (!run) return;
  // Remembered before the flag is cleared, so the toolbar is swapped back once even if this is
  // called again. The flag must be clear before pgvtShowEngineStatus, which does nothing during a
  // retrieval.
  const bool wasRetrieving = run->retrieving != 0;
  GveResetData(run->control);
  SignOn(run);
  run->retrieving = 0;
  if (HWND toolbar = ToolbarWindow(run); toolbar && wasRetrieving)
    SyFrameSetToolbars(run->ide, toolbar, kCancelCommand, kRetrieveCommand);
  pgvtShowEngineStatus(run);
}

extern "C" void CALLBACK PGVT_TimerProc(HWND window, UINT, UINT_PTR, DWORD) {
  GvReportRun* run = pgvtRunOfWindow(window);
  // A tick already in the message queue can still arrive after KillTimer; run->timer is 0 by then
  // and the tick is ignored.
  if (!run || !run->timer) return;
  if (GetTickCount() - run->startTick < static_cast<DWORD>(run->timeLimit)) return;
  StopAtTimeLimit(run);
  pgvtEndRetrieve(run);
}

// ---- saving changes

bool pgvtAutoCommitSetting(const wchar_t* value) {
  return value && (_wcsicmp(value, L"true") == 0 || _wcsicmp(value, L"yes") == 0 || wcscmp(value, L"1") == 0);
}

// Saves the control's changes in a transaction of its own, or directly when the connection commits
// by itself. The result is the engine's answer to the update, or 0 when the update was not
// reached.
int pgvtUpdate(GvReportRun* run) {
  auto* t = static_cast<KcDbTransaction*>(SignOn(run));
  if (!t) return 0;
  GveSetTransObject(run->control, t);
  // The text still in the edit field is taken over before a transaction begins, so a refused entry
  // leaves none open.
  if (Send(run, kAcceptText) < 0) return 0;
  wchar_t setting[200] = L"";
  SyProfileGetString(run->ide, L"database", L"AutoCommit", L"0", setting, 200);
  bool automatic = false;
  // The profile setting alone is not enough: the connection is asked too, and its answer is set to
  // 0 beforehand so that an unanswered request counts as no automatic commit.
  if (pgvtAutoCommitSetting(setting)) {
    t->requestCode = KC_DB_REQ_AUTOCOMMIT_QUERY;
    t->answer.value = 0;
    KcDbRequest(t);
    automatic = t->answer.value != 0;
  }
  if (!automatic) {
    KcDbBeginTransaction(t);
    if (t->errorCode < 0) {
      SyMessageBoxText(run->ide, run->owner, run->title, t->message, MB_ICONERROR);
      return 0;
    }
  }
  const int result = static_cast<int>(Send(run, kUpdate));
  if (!automatic) {
    if (result >= 0) KcDbCommit(t);
    else KcDbRollback(t);
  } else if (result < 0) {
    pgvtMessage(run, kAutoCommitNoRollback);
    KcDbResetError(t);
  }
  if (t->errorCode < 0) SyMessageBoxText(run->ide, run->owner, run->title, t->message, MB_ICONERROR);
  else if (result >= 0) pgvtSaveRetainedRows(run);
  if (run->control) SetFocus(run->control);
  return result;
}

// Gives 0 when the caller may go on and 1 when it should stay, after Cancel or an update answered
// below 0. Reports whose rows are not theirs to save are passed over without a question.
int pgvtAskSaveChanges(GvReportRun* run) {
  if (run->notUpdatable || run->changesAnswered || (run->flags & 0x80) || run->sharesDataViewRows ||
      run->holdsStoredData)
    return 0;
  // Takes over the entry being typed, which would otherwise be missing from the modified count
  // below.
  Send(run, kAcceptText);
  if (Send(run, kDeletedCount) == 0 && Send(run, kModifiedCount) == 0) return 0;
  const UINT buttons = (run->ide && (run->ide->mode & 0x8000)) ? MB_YESNO : MB_YESNOCANCEL;
  const int answer = SyMessageBoxText(run->ide, run->owner, run->title ? run->title : L"",
                                      pgvtString(kSaveChanges).c_str(), buttons | MB_ICONQUESTION);
  if (answer == IDYES) {
    if (pgvtUpdate(run) < 0) return 1;
    // Remembers the answer, so a second closing step does not ask again.
    run->changesAnswered = 1;
    return 0;
  }
  if (answer == IDNO) {
    run->changesAnswered = 1;
    return 0;
  }
  return 1;
}

// ---- status

void pgvtShowEngineStatus(GvReportRun* run) {
  if (!run || run->retrieving) return;
  pgvtStatusText(run, pgvtString(kReady));
}

// Fills both panes, or clears them when there is nothing to say. The normal view shows a row
// range, a rich-text preview its row, and other previews the page, with the page across in the
// second pane when pages lie side by side.
void pgvtRowStatusTexts(GvReportRun* run, std::wstring* pane0, std::wstring* pane1) {
  pane0->clear();
  pane1->clear();
  if (!run || !run->control || run->processing == 6) return;
  const long count = static_cast<long>(Send(run, kRowCount));
  if (count <= 0) {
    if (!run->printPreview) *pane0 = pgvtString(kNoRows);
    return;
  }
  // An empty, zero or unreadable answer becomes 1, so the panes do not speak of row or page 0.
  auto numberOf = [&](const std::wstring& request) {
    const std::wstring value = pgvtDescribe(run, request.c_str()).substr(0, 50);
    const long number = wcstol(value.c_str(), nullptr, 10);
    return number > 0 ? number : 1L;
  };
  const long first = numberOf(L"gridvale.firstrowonpage");
  if (!run->printPreview) {
    const long last = numberOf(L"gridvale.lastrowonpage");
    *pane0 = first == last ? Format(kRowOf, first, count) : Format(kRowsOf, first, last, count);
    return;
  }
  if (run->processing == 7) {
    *pane0 = Format(kPreviewOfRow, first);
    return;
  }
  // The page functions are evaluated for the first visible row: with row 12 the request is
  // evaluate('page()', 12).
  const std::wstring row = std::to_wstring(first);
  const long page = numberOf(L"evaluate('page()', " + row + L")");
  const long pages = numberOf(L"evaluate('pagecount()', " + row + L")");
  *pane0 = Format(kPagesOf, page, pages);
  const long across = numberOf(L"evaluate('pagecountAcross()', " + row + L")");
  if (across > 1) *pane1 = Format(kHorizontalPage, numberOf(L"evaluate('pageAcross()', " + row + L")"), across);
}

void pgvtShowRowStatus(GvReportRun* run, HWND) {
  if (!run || !run->control) return;
  std::wstring pane0, pane1;
  pgvtRowStatusTexts(run, &pane0, &pane1);
  if (run->frame) {
    SySetPaneText(nullptr, run->frame, pane0.c_str(), 0);
    SySetPaneText(nullptr, run->frame, pane1.c_str(), 1);
  }
}

void pgvtStatusBarParts(int width, GvStatusBarParts* parts) {
  *parts = GvStatusBarParts{};
  if (width <= 8) {
    parts->count = 1;
    parts->parts[0].width = width;
    return;
  }
  parts->count = 3;
  // Half of the width goes to the first part and a quarter to each of the others, with gaps of 2.
  // A width of 100 gives widths 48, 22 and 22 at positions 0, 50 and 74.
  parts->parts[0].width = (width - 4) / 2;
  parts->parts[1].width = (width - 4) / 4 - 2;
  parts->parts[2].width = (width - 4) / 4 - 2;
  parts->parts[1].position = parts->parts[0].width + 2;
  parts->parts[2].position = parts->parts[1].position + parts->parts[1].width + 2;
}

int pgvtStatusBarLayout(GvReportRun* run, int width) {
  GvStatusBarParts parts{};
  pgvtStatusBarParts(width, &parts);
  if (run && run->frame) SyStatusBarLayout(run->frame, run->ide, run->owner, &parts);
  pgvtShowRowStatus(run, run ? run->owner : nullptr);
  return 1;
}

// ---- small operations

int pgvtResize(GvReportRun* run, int width, int height) {
  // The size is kept even when it is zero, but the control is moved only for a real size. A window
  // minimized to 0 by 0 thus leaves the control as it was.
  run->width = static_cast<int16_t>(width);
  run->height = static_cast<int16_t>(height);
  if (width && height && run->control && IsWindow(run->control)) {
    if (run->flags & 0x80) MoveWindow(run->control, -1, -1, width + 2, height + 2, TRUE);
    else MoveWindow(run->control, 0, 0, width, height, TRUE);
    InvalidateRect(run->control, nullptr, TRUE);
    UpdateWindow(run->control);
  }
  return 1;
}

int pgvtSizeChanged(GvReportRun* run, LPARAM size, HWND window) {
  if (!run) return 1;
  // The halves of the message parameter are read as signed 16-bit numbers, matching the fields
  // that hold the size.
  pgvtResize(run, static_cast<int16_t>(LOWORD(size)), static_cast<int16_t>(HIWORD(size)));
  pgvtShowRowStatus(run, window);
  return 1;
}

int pgvtCopySelection(GvReportRun* run) {
  const std::wstring data = pgvtDescribe(run, L"gridvale.selected.data");
  // Without selected rows the copy falls to the edit field, which copies its own selection.
  if (data.empty()) {
    if (HWND edit = reinterpret_cast<HWND>(Send(run, kEditWindow))) SendMessageW(edit, WM_COPY, 0, 0);
    return 1;
  }
  // The clipboard needs a movable block with the terminator: "ab" takes 4 bytes and 2 more for the
  // closing null.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, data.size() * 2 + 2);
  if (!block) return 1;
  if (auto* text = static_cast<wchar_t*>(GlobalLock(block))) {
    memcpy(text, data.c_str(), data.size() * 2 + 2);
    GlobalUnlock(block);
  }
  if (OpenClipboard(GetActiveWindow())) {
    EmptyClipboard();
    // Once SetClipboardData succeeds the system owns the block and it must not be freed; it is
    // released here when the clipboard refuses it or cannot be opened.
    if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
    CloseClipboard();
  } else {
    GlobalFree(block);
  }
  return 1;
}

void* pgvtConnection(GvReportRun* run) { return run ? SignOn(run) : nullptr; }

// Like Format, this needs arguments that match the resource string. It works without a run too,
// with no owner window and an empty title.
int pgvtMessage(GvReportRun* run, UINT id, ...) {
  const std::wstring pattern = pgvtString(id);
  wchar_t text[2000] = L"";
  va_list list;
  va_start(list, id);
  wvsprintfW(text, pattern.c_str(), list);
  va_end(list);
  return SyMessageBoxText(run ? run->ide : nullptr, run ? run->owner : nullptr, run && run->title ? run->title : L"",
                          text, MB_ICONERROR);
}

// Takes the run apart in order: timer, retrieval, sign-off, control, arguments. Ending the
// retrieval may sign on again, so the sign-off has to follow it. The run itself is not freed here.
void pgvtCloseRun(GvReportRun* run, HWND owner) {
  if (!run) return;
  if (run->timer) KillTimer(owner, run->timer);
  run->timer = 0;
  if (run->retrieving) {
    pgvtEndRetrieve(run);
    pgvtShowEngineStatus(run);
  }
  if (run->signedOnHere && run->ide && run->ide->transaction) {
    run->signedOnHere = 0;
    PDX_Signoff(run->ide);
  }
  // Set before the control is destroyed, so that code called during the destruction can see that
  // the run is closing.
  run->closing = 1;
  if (run->control && IsWindow(run->control)) DestroyWindow(run->control);
  run->control = nullptr;
  RtWindowObjectDestroy(run->windowObject);
  run->windowObject = nullptr;
  pgvtFreeRetrieveArgs(run);
}

// ---- the painter's design, objects active in place

int pgvtRebuildFromPainter(GvReportRun* run) {
  // Shows the painter's present design: a new report object is built from the layout and the
  // control is made again over it. If the report cannot be built, the old report and control stay.
  if (!run) return 0;
  SignOn(run);
  GvPainterContext* context = run->context;
  GveObject* report = context && context->layout ? pgvBuildSavedReport(context) : nullptr;
  if (!report) return 0;
  GveObject* previous = run->ownReport;
  run->report = report;
  run->ownReport = report;
  // The flag is up for the whole making of the control, including a Retrieve command that
  // pgvtCreateControl may send to the owner.
  run->rebuilding = 1;
  pgvtCreateControl(run, nullptr, 0);
  run->rebuilding = 0;
  // The control over the previous report is gone: so may its report be.
  GveDestroyObject(previous);
  run->printPreview = 0;
  HMENU menu = run->frame ? SyGetFrameMenu(nullptr, run->frame) : nullptr;
  if (menu) CheckMenuItem(menu, 5023, MF_BYCOMMAND | MF_UNCHECKED);
  return 1;
}

// Gives 1 when no object is active in place any more and 0 when the engine could not end the
// activation; pgvtQueryCloseMsg then stops.
int pgvtEndInPlace(GvReportRun* run) {
  if (!run || !run->inPlaceActive) return 1;
  // The engine tells the end of the activation (2343) while it ends it.
  // A window that is no report control any more holds no object.
  if (GveSaveChanges(run->control, 0, 0) == 0 && run->inPlaceActive) return 0;
  run->inPlaceActive = 0;
  return 1;
}

namespace {

// The pop-up at `position` of the frame's menu as an entry of the object's shared menu.
void SharePopup(HMENU menu, int position, int32_t group, GVInPlaceMenuEntry* entry) {
  *entry = GVInPlaceMenuEntry{};
  entry->group = group;
  if (!menu) return;
  entry->popup = GetSubMenu(menu, position);
  const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // For an item that opens a pop-up, the low byte of the state holds the flags and the next byte
  // the number of items: 0x0510 is a pop-up of five items and is kept as 0x10. A position without
  // an item gives 0.
  entry->flags = state == static_cast<UINT>(-1) ? 0 : state & 0xFFu;
  const int kept = sizeof entry->caption / sizeof entry->caption[0];
  if (GetMenuStringW(menu, static_cast<UINT>(position), entry->caption, kept, MF_BYPOSITION) <= 0)
    entry->caption[0] = L'\0';
  entry->caption[kept - 1] = L'\0';
}

int16_t FrameIsMdi(HWND frame) {
  HWND top = frame ? GetAncestor(frame, GA_ROOT) : nullptr;
  return top && FindWindowExW(top, nullptr, L"MDICLIENT", nullptr) ? 1 : 0;
}

void SetDrawing(const GvInPlaceOwner* owner, int on) {
  // The flag holds the opposite of the drawing state: drawing on stores 0. Either pointer may be
  // absent in the owner record.
  if (owner->drawingOff) *owner->drawingOff = on ? 0 : 1;
  if (owner->windowObject) RtPaintDrawingMode(owner->windowObject, on);
}

}  // namespace

// Handles the engine's in-place notifications for an owner described by pointers, so the state
// changes reach the owner's own fields. It gives 1 for the codes it knows and 0 for others. Most
// steps need the engine's frame record and are skipped without it.
int pgvtInPlaceNotify(const GvInPlaceOwner* owner, int code) {
  if (!owner) return 0;
  GVInPlaceFrameRecord* record = nullptr;
  switch (code) {
    case GV_NOTIFY_OLE_OPENING:
      // The object's frame is the top-level window only where that window is a
      // multiple-document frame: the container merges the shared menu through its
      // MDI client there, and a frame without one would refuse the menu.
      if ((record = GveInPlaceFrameInfo(owner->control)) != nullptr) record->topLevelFrame = FrameIsMdi(owner->frame);
      return 1;
    case GV_NOTIFY_OLE_UI_ACTIVATE:
      if ((record = GveInPlaceFrameInfo(owner->control)) != nullptr) {
        record->movedChild = owner->frame;
        SetDrawing(owner, 0);
        if (owner->inPlaceActive) *owner->inPlaceActive = 1;
      }
      return 1;
    case GV_NOTIFY_OLE_UI_DEACTIVATE:
      SetDrawing(owner, 1);
      if (owner->inPlaceActive) *owner->inPlaceActive = 0;
      return 1;
    case GV_NOTIFY_OLE_GET_FRAME_MENU:
      // Two pop-ups of the frame's menu go into the object's shared menu.
      if ((record = GveInPlaceFrameInfo(owner->control)) != nullptr)
        record->frameMenu = reinterpret_cast<HMENU>(static_cast<intptr_t>(2));
      return 1;
    case GV_NOTIFY_OLE_FRAME_MENU_SET:
      // The entries are written when both fields name the same array, meaning the field that
      // carried the number 2 now holds a pointer. Two entries are filled, as many as were asked
      // for: the pop-ups at positions 0 and 4.
      if ((record = GveInPlaceFrameInfo(owner->control)) != nullptr && record->objectMenu &&
          record->objectMenu == reinterpret_cast<GVInPlaceMenuEntry*>(record->frameMenu)) {
        HMENU menu = owner->frame ? SyGetFrameMenu(nullptr, owner->frame) : nullptr;
        SharePopup(menu, 0, 0, &record->objectMenu[0]);
        SharePopup(menu, 4, 2, &record->objectMenu[1]);
      }
      return 1;
    case GV_NOTIFY_OLE_FRAME_INACTIVE:
      SetDrawing(owner, 1);
      return 1;
    case GV_NOTIFY_OLE_FRAME_ACTIVE:
      SetDrawing(owner, 0);
      return 1;
    default:
      return 0;
  }
}

// Without an active object this does nothing. Design mode and the container's drawing are
// opposites: turning the mode on turns drawing off.
void pgvtInPlaceDesignMode(const GvInPlaceOwner* owner, int on) {
  if (!owner || !owner->inPlaceActive || !*owner->inPlaceActive) return;
  GveSetDesignMode(owner->control, on);
  SetDrawing(owner, !on);
}

// ---- report files

namespace {

// Writes the report with its rows into the file: true when written.
bool WriteReportFile(GvReportRun* run, const std::wstring& path) {
  pgvtStatusText(run, pgvtString(kSavingDefinition));
  if (!run->report) return false;
  pgvtStatusText(run, pgvtString(kSavingData));
  return GveSaveReportFile(run->report, path.c_str()) >= 0;
}

}  // namespace

int pgvtSaveReportAs(GvReportRun* run, HWND owner) {
  wchar_t filter[256] = L"";
  // The buffer starts as zeros and at most 254 of its 256 characters are filled, so the list keeps
  // the two closing nulls the file dialog requires.
  wcsncpy(filter, pgvtString(kReportFilter).c_str(), 254);
  // The resource separates names and patterns with tabs, and the dialog wants nulls. The loop
  // moves past a replaced character before it tests again, so its own nulls do not stop it.
  for (wchar_t* c = filter; *c; ++c)
    if (*c == L'\t') *c = L'\0';
  wchar_t file[512] = L"";
  wchar_t title[512] = L"";
  const std::wstring caption = pgvtString(kSaveAsTitle);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
  dialog.hwndOwner = owner;
  dialog.hInstance = kxgvd::Module();
  dialog.lpstrFilter = filter;
  dialog.lpstrFile = file;
  dialog.nMaxFile = 512;
  dialog.lpstrFileTitle = title;
  dialog.nMaxFileTitle = 512;
  dialog.lpstrTitle = caption.c_str();
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT;
  dialog.lpstrDefExt = L"qfr";
  if (!GetSaveFileNameW(&dialog)) return 0;
  HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  WriteReportFile(run, file);
  pgvtShowEngineStatus(run);
  pgvtShowRowStatus(run, owner);
  SetCursor(cursor);
  return 1;
}

// Writes the report to a temporary file, hands it to the mail step and deletes it afterwards,
// whether or not it was sent. The file is therefore gone once this returns, and pgvtSendMailFile
// has to be done with it by then.
int pgvtMailReport(GvReportRun* run, HWND owner) {
  // A new file of the temporary folder, made exclusively, so that no file of the user's
  // is written over.
  wchar_t folder[MAX_PATH] = L"";
  wchar_t path[MAX_PATH] = L"";
  const DWORD length = GetTempPathW(MAX_PATH, folder);
  if (!length || length >= MAX_PATH || !GetTempFileNameW(folder, L"rpt", 0, path)) {
    pgvtShowEngineStatus(run);
    return 0;
  }
  std::wstring report = path;
  report += L".qfr";
  // GetTempFileNameW made an empty file to reserve its name; the report takes that name with its
  // extension added. CREATE_NEW fails if such a file exists, and the reserved file is removed in
  // both cases.
  HANDLE made = CreateFileW(report.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  DeleteFileW(path);
  if (made == INVALID_HANDLE_VALUE) {
    pgvtShowEngineStatus(run);
    return 0;
  }
  CloseHandle(made);
  HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  int sent = 0;
  if (WriteReportFile(run, report)) {
    pgvtShowRowStatus(run, owner);
    sent = pgvtSendMailFile(run, report.c_str());
  }
  DeleteFileW(report.c_str());
  SetCursor(cursor);
  pgvtShowEngineStatus(run);
  return sent;
}

// ---- commands the run window and the preview view share

namespace {

constexpr UINT kPrint = 1303;
constexpr UINT kSaveRowsAs = 1305;
constexpr UINT kSort = 1308;
// The dialog messages ask for the criteria; kSort and kFilter apply them to the rows. pgvtSortRows
// and pgvtFilterRows send the two in that order.
constexpr UINT kSortDialog = 1309;
constexpr UINT kFilter = 1310;
constexpr UINT kFilterDialog = 1311;
constexpr UINT kInsertRow = 1312;
constexpr UINT kScrollToRow = 1315;
constexpr UINT kFirstColumn = 1325;
constexpr UINT kImport = 1328;
constexpr UINT kImportFailed = 5401;
constexpr UINT kSaveRowsAsFailed = 5402;
constexpr UINT kPrintingNow = 5410;
constexpr UINT kRetrievingNow = 5420;
constexpr UINT kFiltering = 5441;
constexpr UINT kSorting = 5442;
constexpr UINT kNoPrinter = 5443;

void Redraw(GvReportRun* run, BOOL on) {
  if (run->control && IsWindow(run->control)) SendMessageW(run->control, WM_SETREDRAW, on, 0);
}

void Invalidate(GvReportRun* run) {
  if (run->control && IsWindow(run->control)) InvalidateRect(run->control, nullptr, TRUE);
}

void NoPrinterMessage(GvReportRun* run) {
  SyMessageBoxText(run->ide, run->owner, run->title ? run->title : L"", pgvtString(kNoPrinter).c_str(), MB_ICONWARNING);
}

}  // namespace

// Asks for the length of the default printer's name without a buffer. The call itself fails, but
// it sets the length needed, which stays 0 when there is no default printer.
bool pgvtPrinterAvailable() {
  DWORD needed = 0;
  GetDefaultPrinterW(nullptr, &needed);
  return needed > 0;
}

int pgvtQueryCloseMsg(GvReportRun* run, HWND target) {
  if (!run) return 0;
  // An object active in place is ended first; if it will not end, nothing is asked and no close is
  // posted.
  if (run->inPlaceActive && !pgvtEndInPlace(run)) return 0;
  if (run->retrieving) pgvtMessage(run, kRetrievingNow);
  else if (run->printing) pgvtMessage(run, kPrintingNow);
  else pgvtAskSaveChanges(run);
  if (target) PostMessageW(target, WM_CLOSE, 0, 0);
  return 1;
}

int pgvtPrintReport(GvReportRun* run, WPARAM how) {
  if (!run || !run->control) return 0;
  if (!pgvtPrinterAvailable()) {
    NoPrinterMessage(run);
    return 0;
  }
  pgvtShowRowStatus(run, run->owner);
  if (!pgvtPrintDialog(run)) return 0;
  // Raised while the control prints, so pgvtQueryCloseMsg can tell the user that printing is under
  // way.
  run->printing = 1;
  Send(run, kPrint, how, 0);
  run->printing = 0;
  return 1;
}

// Gives the new row's number, or 0 when none was inserted. Drawing is off during the insertion,
// layout and scrolling, so the steps in between do not flicker.
long pgvtInsertRow(GvReportRun* run, LPARAM before) {
  if (!run || !run->control) return 0;
  Redraw(run, FALSE);
  const long row = static_cast<long>(Send(run, kInsertRow, 0, before));
  // Rich-text reports skip the layout and the scrolling.
  if (row > 0 && run->processing != 7) {
    GveReformat(run->control);
    Send(run, kScrollToRow, 0, row);
    Send(run, kFirstColumn);
  }
  Redraw(run, TRUE);
  Invalidate(run);
  return row > 0 ? row : 0;
}

void pgvtReworkRows(GvReportRun* run, UINT message, UINT status) {
  if (!run || !run->control) return;
  Redraw(run, FALSE);
  if (status) pgvtStatusText(run, pgvtString(status));
  Send(run, message);
  GveReformat(run->control);
  Redraw(run, TRUE);
  // Turning redraw on again does not repaint what changed meanwhile, so the control is invalidated
  // as well.
  Invalidate(run);
  pgvtShowEngineStatus(run);
}

int pgvtFilterRows(GvReportRun* run) {
  // An answer below 0 from the dialog leaves the rows as they are; otherwise the new criteria are
  // applied at once.
  if (!run || !run->control || Send(run, kFilterDialog) < 0) return 0;
  pgvtReworkRows(run, kFilter, kFiltering);
  return 1;
}

int pgvtSortRows(GvReportRun* run) {
  if (!run || !run->control || Send(run, kSortDialog) < 0) return 0;
  pgvtReworkRows(run, kSort, kSorting);
  return 1;
}

int pgvtImportRows(GvReportRun* run) {
  if (!run || !run->control) return -1;
  const int imported = static_cast<int>(Send(run, kImport));
  // The rows imported are sorted again and laid out.
  Redraw(run, FALSE);
  Send(run, kSort);
  GveReformat(run->control);
  Redraw(run, TRUE);
  Invalidate(run);
  if (imported < 0) pgvtMessage(run, kImportFailed);
  else if (run->notUpdatable) pgvtSaveRetainedRows(run);
  return imported;
}

int pgvtTogglePrintPreview(GvReportRun* run) {
  if (!run) return 0;
  if (!pgvtPrinterAvailable()) {
    NoPrinterMessage(run);
    // Without a printer the preview is turned off rather than toggled, in the run and in the
    // control alike, so the two agree.
    run->printPreview = 0;
    pgvtModifyKeepFlag(run, L"gridvale.print.preview=no");
    return 0;
  }
  run->printPreview = !run->printPreview;
  pgvtModifyKeepFlag(run, run->printPreview ? L"gridvale.print.preview=yes" : L"gridvale.print.preview=no");
  return 1;
}

void pgvtToggleRulers(GvReportRun* run) {
  if (!run) return;
  run->rulers = !run->rulers;
  pgvtModifyKeepFlag(run, run->rulers ? L"gridvale.print.preview.rulers=yes" : L"gridvale.print.preview.rulers=no");
  // Stored for the next control: pgvtCreateControl reads the same entry.
  SyProfileWriteString(run->ide, L"gridvale", L"PrintPreviewRulers", run->rulers ? L"yes" : L"no");
}

void pgvtPrintPreviewZoom(GvReportRun* run) {
  if (!run || !run->control) return;
  pgvtZoomDialog(run->owner, run->control, 0, run->ide);
  SyProfileWriteString(run->ide, L"gridvale", L"PrintPreviewZoom",
                       pgvtDescribe(run, L"gridvale.print.preview.zoom").c_str());
}

// Gives the control the connection before work that may need the database. Null means there is no
// control or no connection, and callers such as pgvtCrosstab then stop.
void* pgvtTransactionForRows(GvReportRun* run) {
  void* connection = run && run->control ? pgvtConnection(run) : nullptr;
  if (connection) GveSetTransObject(run->control, connection);
  return connection;
}

int pgvtSaveRowsAs(GvReportRun* run, WPARAM which) {
  if (!run || !run->control) return 0;
  // Every failure is told, whatever negative value the control gives.
  if (Send(run, kSaveRowsAs, which, 0) >= 0) return 1;
  pgvtMessage(run, kSaveRowsAsFailed, L"");
  return 0;
}

int pgvtCrosstab(GvReportRun* run) {
  if (!pgvtTransactionForRows(run)) return 0;
  GveCrosstabDialog(run->control);
  return 1;
}
