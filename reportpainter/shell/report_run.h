// A report run: one report object shown with live data in a report control, with its
// connection, retrieval state, governor limits, print switches and find settings. The run
// window keeps one per window; the operations are plain functions over the record.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "gvengine/gve_object.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/painter_context.h"

// Kinds of a retrieve argument: the engine's.
#define GV_ARG_KIND_TEXT 1
#define GV_ARG_KIND_NUMBER 2
#define GV_ARG_KIND_DATETIME 3
#define GV_ARG_KIND_DATE 4
#define GV_ARG_KIND_TIME 5

// One retrieve argument as the engine's retrieve message reads it: the kind, -1 (a single
// value), the value (a text, a double or a KcDateTime in the run's sub-pool).
typedef struct GvRetrieveArg {
  uint8_t kind;
  int16_t elementCount;
  void* value;
} GvRetrieveArg;
static_assert(sizeof(GvRetrieveArg) == 8, "the engine's argument record");

typedef struct GvRetrieveArgs {
  uint16_t count;
  GvRetrieveArg entries[1];
} GvRetrieveArgs;
static_assert(offsetof(GvRetrieveArgs, entries) == 4, "the engine's argument list");

// Find modes and directions.
#define GV_FIND_ASK 1
#define GV_FIND_NEXT 2
#define GV_FIND_PREVIOUS 3
#define GV_FIND_CANCELLED 0
#define GV_FIND_ALL 1
#define GV_FIND_DOWN 2
#define GV_FIND_UP 3

typedef struct GvFindState {
  KCPOOL pool;
  KCSUBPOOL sub;
  SyIdeContext* ide;
  HWND control;
  wchar_t* column;
  wchar_t* text;
  wchar_t* expression;
  int16_t mode;
  int16_t direction;
  int16_t columnNumber;
  int32_t matchCase;
} GvFindState;

typedef struct GvReportRun {
  SyIdeContext* ide;
  KCPOOL pool;
  GveObject* report;
  GvPainterContext* context;
  KCSUBPOOL sub;
  HWND frame;
  uint16_t flags;
  int32_t closing;
  void* connection;
  HWND owner;
  HWND control;
  HWND requester;
  int16_t width, height;
  wchar_t* title;
  int32_t signedOnHere;
  int32_t retrieving;
  int32_t printing;
  int32_t notUpdatable;
  int32_t noRetrieveSource;
  int32_t noRowInsert;
  int32_t printPreview;
  int32_t rulers;
  uint16_t frameKind;
  int32_t forcedPreview;
  int32_t reserved;
  int32_t changesAnswered;
  int32_t hasNestedReports;
  int32_t rowLimitHit;
  int32_t timeLimitHit;
  GvRetrieveArgs* arguments;
  wchar_t* openedName;
  void* retained;
  // The query governor's limits (pgvReportGovernorValues).
  GvGovernorRecord limits;
  int32_t rowsThisRetrieval;
  UINT_PTR timer;
  int32_t timeLimit;
  DWORD startTick;
  int32_t rebuilding;
  int32_t keepRetained;
  int16_t processing;
  int32_t inPlaceActive;
  // The window object's drawing flag is off while an object of the control draws in place;
  // the control's run-time window object keeps it too, so that the control does not paint.
  int32_t drawingOff;
  struct RtWindowObject* windowObject;
  int32_t richTextHeader;
  int32_t isPreview;
  int32_t noPainter;
  int32_t sharesDataViewRows;
  int32_t holdsStoredData;
  int32_t cellEdited;
  GvFindState find;
  HWND painterFrame;
  // The report object this run loaded itself (destroyed with the run).
  GveObject* ownReport;
} GvReportRun;

// The control's id in its owner.
#define GV_RUN_CONTROL_ID 5007

// Retrieve arguments from a text (a leading "-NSA" option is skipped): texts between
// quotes, numbers (kept as doubles), dates "yyyy-mm-dd", times and date-times. Any other
// token, or a date or time that does not parse, leaves the run without arguments. The
// list replaces the run's.
GvRetrieveArgs* pgvtParseRetrieveArgs(GvReportRun* run, const wchar_t* text);
void pgvtFreeRetrieveArgs(GvReportRun* run);

// The run's pool texts.
void pgvtSetText(GvReportRun* run, wchar_t** field, const wchar_t* text);

// Makes and configures the control over the run's report object (the owner's client
// area); the argument text becomes the retrieve arguments. 0 when no control resulted
// (the owner is asked to close with WM_COMMAND 5003).
int pgvtCreateControl(GvReportRun* run, const wchar_t* arguments, int menuFlag);
// Retrieval with the governor's limits: 0.
int pgvtRetrieve(GvReportRun* run, int kind);
// One row retrieved (`last` on the end notice): counts it, stops at the row limit, shows
// the progress every fifth row and on the last one.
void pgvtRetrieveProgress(GvReportRun* run, int last, int kind);
// The control's retrieval started: the row counter cleared, *retrieving* set, the
// toolbar's Retrieve button swapped for Cancel (the painter's frame for the preview, whose
// Cancel command is then given state 0; the run window's own toolbar otherwise).
void pgvtRetrievalStarted(GvReportRun* run);
// Ends the retrieval: the control lets its connection go, the Retrieve button comes back.
void pgvtEndRetrieve(GvReportRun* run);
extern "C" void CALLBACK PGVT_TimerProc(HWND window, UINT message, UINT_PTR id, DWORD tick);
// Binds a run to the window that owns it (null: unbinds), so the time-limit timer of a
// retrieval finds it.
void pgvtBindRunToWindow(HWND window, GvReportRun* run);
// Saves the control's changes to the database: the engine's result, 0 when nothing was
// done.
int pgvtUpdate(GvReportRun* run);
// Whether a configured "AutoCommit" value asks for automatic commit.
bool pgvtAutoCommitSetting(const wchar_t* value);
// 1 when the close must stop (the user cancelled or saving failed).
int pgvtAskSaveChanges(GvReportRun* run);
// 1 when the report has no data source to retrieve from.
int pgvtNoRetrieveSource(GvReportRun* run);
// Applies a modify text to the control keeping "gridvale.syntax.modified" as it was.
void pgvtModifyKeepFlag(GvReportRun* run, const wchar_t* text);
// The control's describe value, empty when there is none.
std::wstring pgvtDescribe(GvReportRun* run, const wchar_t* request);
// Applies a modify text to the control: true when the engine took it.
bool pgvtModify(GvReportRun* run, const wchar_t* text);

// The two status panes' texts for the control as it stands.
void pgvtRowStatusTexts(GvReportRun* run, std::wstring* pane0, std::wstring* pane1);
void pgvtShowRowStatus(GvReportRun* run, HWND owner);
void pgvtShowEngineStatus(GvReportRun* run);
// A status text into the owner's frame pane 0 (and the IDE's status line).
void pgvtStatusText(GvReportRun* run, const std::wstring& text);

// The status bar's parts for a width: one part of the width up to 8, else three.
typedef struct GvStatusBarPart {
  int32_t position;
  int32_t width;
  wchar_t text[40];
} GvStatusBarPart;
typedef struct GvStatusBarParts {
  int32_t count;
  GvStatusBarPart parts[3];
} GvStatusBarParts;
void pgvtStatusBarParts(int width, GvStatusBarParts* parts);
int pgvtStatusBarLayout(GvReportRun* run, int width);

int pgvtResize(GvReportRun* run, int width, int height);
int pgvtSizeChanged(GvReportRun* run, LPARAM size, HWND window);
// Copies the selected rows' text to the clipboard: 1.
int pgvtCopySelection(GvReportRun* run);
// String `id` formatted with the arguments in a box over the owner (error icon).
int pgvtMessage(GvReportRun* run, UINT id, ...);
// The run's connection, signed on first when it has none: null when signing on failed.
void* pgvtConnection(GvReportRun* run);
// A string of the painter's library.
std::wstring pgvtString(UINT id);
// Ends the run: the timer, a running retrieval, a connection made here, the control.
void pgvtCloseRun(GvReportRun* run, HWND owner);

// Retained rows: a pool block holding the rows of a report as the engine writes them in
// report source (its answer to "gridvale.syntax.data", a "data(...)" text), shown without
// retrieving. A copy of `retained` of the same size in the pool, null without one.
void* pgvtCopyRetained(KCPOOL pool, KCSUBPOOL sub, const void* retained);
// Appends the retained rows (a block of `pool`) to the control's rows: the number of rows added (0 when the
// block holds none), -1 when the block is no rows text of the control's columns.
int pgvtLoadRetainedRows(KCPOOL pool, HWND control, const void* retained);
// The control's rows as the new retained block in place of `retained`, which is freed: the
// new block; `retained` as it was when the control gives no rows text.
void* pgvtRetainRows(KCPOOL pool, KCSUBPOOL sub, HWND control, void* retained);
// With *keep retained data* and retained data: the control's rows saved into the run's
// retained data (wait cursor, status "Saving report data").
void pgvtSaveRetainedRows(GvReportRun* run);
// Rebuilds the run's report from the painter's current design (the painter context's
// layout compiled as a save compiles it) and makes the control again over it: 1 when
// rebuilt, 0 when the run has no painter design to build.
int pgvtRebuildFromPainter(GvReportRun* run);
// Ends an in-place activation of an object of the control (*in-place active*): 1 when it
// ended (the flag is cleared), 0 when the object refused.
int pgvtEndInPlace(GvReportRun* run);

// What an owner of a control (the run window, the preview view) keeps while an object of
// the control is active in place: the painter frame the object's tools make room in and
// whose menu it shares, *in-place active* and the window object's drawing flag (kept in
// `drawingOff` and, when the owner has one, given to its run-time window object, which
// gates the control's painting).
typedef struct GvInPlaceOwner {
  HWND control;
  HWND frame;
  int32_t* inPlaceActive;
  int32_t* drawingOff;
  struct RtWindowObject* windowObject;
} GvInPlaceOwner;
// The owner's step for the control's notification `code`, through the control's in-place
// frame record: 2352 asks for the top-level frame when the frame stands in a
// multiple-document frame (one with an MDI client); 2342 names the frame, turns the
// drawing flag off and sets *in-place active*; 2343 turns the drawing flag on and clears
// *in-place active*; 2344 shares two pop-ups of the frame's menu and
// 2345 fills them: the file pop-up (position 0) and the window pop-up (position 4), each
// with its handle, the low byte of its state and its title (cut to 127 characters); 2353
// and 2354 turn the drawing flag on and off. 1 when the code is one of these, else 0.
int pgvtInPlaceNotify(const GvInPlaceOwner* owner, int code);
// Design mode for the control's objects while one is active in place (the owner's
// messages 1065/1066 and 34016/34017): the objects' design mode, and the drawing flag off
// in design mode and on again in run mode. Nothing without an object active in place.
void pgvtInPlaceDesignMode(const GvInPlaceOwner* owner, int on);

// Saves the report with its rows into a report file the user chooses: 0 when cancelled.
int pgvtSaveReportAs(GvReportRun* run, HWND owner);
// Hands the report with its rows to the mail service in a new file of the temporary
// folder, deleted afterwards: 1 when sent.
int pgvtMailReport(GvReportRun* run, HWND owner);
// A text put between the engine's double quotes, its quotes and tildes escaped.
std::wstring pgvtQuoted(const std::wstring& text);

// Commands the run window and the preview view share.
// Whether a default printer is set up.
bool pgvtPrinterAvailable();
// A close asked by a menu or toolbar: an object active in place ends its edit first (0
// when it refused; nothing more is done). A running retrieval or print is told, else the
// changes may be saved (the answer is not used); then WM_CLOSE is posted to `target` when
// there is one (the close is checked again there): 1.
int pgvtQueryCloseMsg(GvReportRun* run, HWND target);
// Print: without a printer the message "Windows cannot print ..." (warning icon) and 0;
// else the row status, the print dialog and, when confirmed, the print (*printing* set
// meanwhile; `how` the print message's word): 1 when printed.
int pgvtPrintReport(GvReportRun* run, WPARAM how);
// A row inserted before row `before` (0 appends): laid out, scrolled to and its first
// column made current unless the report is rich text. The new row, 0 when none resulted.
long pgvtInsertRow(GvReportRun* run, LPARAM before);
// Redraw off, the status text `status` (0 none), the engine message, the rows laid out
// again, redraw on, the engine's status.
void pgvtReworkRows(GvReportRun* run, UINT message, UINT status);
// The filter and the sort dialogs, applied with "Filtering rows" and "Sorting rows": 1,
// 0 when cancelled.
int pgvtFilterRows(GvReportRun* run);
int pgvtSortRows(GvReportRun* run);
// Import of a file the engine asks for, the rows sorted again and laid out: the engine's
// result ("Import file failed." when negative; the rows go into the retained data of a
// run that cannot update).
int pgvtImportRows(GvReportRun* run);
// Print preview on or off: 1; without a printer the message "Windows cannot print ...",
// print preview off and 0.
int pgvtTogglePrintPreview(GvReportRun* run);
// The print preview's rulers on or off, written to the setting "PrintPreviewRulers" of
// section "gridvale" ("yes" or "no").
void pgvtToggleRulers(GvReportRun* run);
// The zoom dialog of the print preview, the zoom then written to the setting
// "PrintPreviewZoom".
void pgvtPrintPreviewZoom(GvReportRun* run);
// The run's connection given to the control: null when there is none (signing on failed).
void* pgvtTransactionForRows(GvReportRun* run);
// Save Rows As with the engine's choice word `which`: 1, 0 after "Save Rows As failed.".
int pgvtSaveRowsAs(GvReportRun* run, WPARAM which);
// The crosstab dialog over the run's connection: 1, 0 without a connection.
int pgvtCrosstab(GvReportRun* run);
