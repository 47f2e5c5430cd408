// gvdesign.dll's dialogs, property-sheet pages and their update callbacks as a host reaches
// them: edit styles and masks, the data source dialogs, the report-level pages and sheets,
// the rich-text host and the object data dialogs. Every export is __stdcall with its C name;
// gvdesign.def gives the ordinals. Records are laid out as the DLL reads them.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "gvdesign/gvdesign.h"

extern "C" {

// ---- Edit-style records and pages -------------------------------------------------------

#pragma pack(push, 1)

struct KcDbEditStyleBlock;  // kxcommon/kc_db.h: the edit style record (164 bytes)
typedef struct GvEditStylePages GvEditStylePages;
typedef struct GvEditStyleRequest GvEditStyleRequest;

// Flags of an edit style request.
#define GV_ES_CATALOGUE 0x80        // the style is a named style of the database catalogue
#define GV_ES_NEW_STYLE 0x40        // a new named style: the name is typed by the user
#define GV_ES_NAMED_SHOWN 0x20      // the pages show a named style unchanged
#define GV_ES_CALLER_RECORD 0x08    // the edit style record is the caller's, never freed
#define GV_ES_NAME_GIVEN 0x04       // the caller gives the name (shown in the name field)
#define GV_ES_MODIFIED 0x02         // pgvModifyEditStyle changed the report
#define GV_ES_PASSWORD_FORMAT 0x01  // the dialog set the password display format

// A property-page host's start-up and apply calls (apply: nonzero when applied).
typedef int(__stdcall* GvEditStyleCallback)(GvEditStyleRequest* request);
// A host's check of a style name: nonzero accepts it (it shows its own message).
typedef int(__stdcall* GvEditStyleNameCheck)(const wchar_t* name, void* data);

// What the edit style dialog, its property page and the describe and modify pair take. The
// caller makes it zeroed in its own pool.
struct GvEditStyleRequest {
  struct SyIdeContext* context;       // 0: run-time session, database transaction, status
  struct KcPool* pool;                // 4: every block the dialog makes
  struct KcSubPool* subPool;          // 8: or null
  int32_t callerKind;                 // 12: not read
  HWND report;                        // 16: the report control described and modified
  const wchar_t* caption;             // 20: the caption of the pages' message boxes
  void* callerData[2];                // 24: not read
  struct KcDbEditStyleBlock* style;   // 32: the style being edited
  struct KcDbEditStyleBlock* loaded;  // 36: a named style or fresh kind being shown
  GvEditStyleCallback startUp;        // 40: property page: before the set-up, or null
  GvEditStyleCallback apply;          // 44: property page: on apply
  GvEditStylePages* pages;            // 48
  void* formatPage;                   // 52: the column's display format page record, or null
  const wchar_t* column;              // 56: the report column's name
  wchar_t styleName[31];              // 60: the named style, at most 30 characters
  uint8_t flags;                      // 122: GV_ES_*
};

// Flags of the page set.
#define GV_ES_PAGES_PENDING_TEXT 0x04   // a page's edit field holds text not yet accepted
#define GV_ES_PAGES_STORE 0x08          // property page: the check is an apply (store the pages)
#define GV_ES_PAGES_CODES_CHANGED 0x10  // the code table changed since the mask test took it
#define GV_ES_PAGES_HOST_NAME 0x20      // a host's name: enabled name field, name-check callback
#define GV_ES_PAGES_CLEAR_TEST 0x80     // clear the mask test value after the next mask change

// The pages of one edit style dialog: each page control is null until it is first shown.
struct GvEditStylePages {
  HWND current;                    // 0: the page shown
  HWND checkBox;                   // 4: 114
  HWND radioButtons;               // 8: 116
  HWND dropDownList;               // 12: 117
  HWND dropDownReport;             // 16: 118
  HWND edit;                       // 20: 115
  HWND masks;                      // 24: 119, the edit mask page's mask and test field
  HWND codeTable;                  // 28: 120
  HWND maskOptions;                // 32: 125
  HWND maskEdit;                   // 36: the edit window of the masks control's mask column
  GvEditStyleNameCheck nameCheck;  // 40: set by a host, or null
  void* nameCheckData;             // 44
  int32_t fontWeight;              // 48: the dialog font's weight
  int16_t kindId;                  // 52: the Style list's kind (130-135)
  uint8_t maskType;                // 54: 1 string, 2 number, 3 datetime, 4 date, 5 time
  uint8_t flags;                   // 55: GV_ES_PAGES_*
};

#pragma pack(pop)

static_assert(offsetof(GvEditStyleRequest, style) == 32, "edit style request layout");
static_assert(offsetof(GvEditStyleRequest, styleName) == 60, "edit style request layout");
static_assert(sizeof(GvEditStyleRequest) == 123, "edit style request layout");
static_assert(offsetof(GvEditStylePages, nameCheck) == 40, "edit style page set layout");
static_assert(sizeof(GvEditStylePages) == 56, "edit style page set layout");

// Kinds of the Style list (control 113) and the controls of templates 3443 and 3444.
#define GV_ES_KIND_CHECKBOX 130
#define GV_ES_KIND_DROPDOWNREPORT 131
#define GV_ES_KIND_DROPDOWNLIST 132
#define GV_ES_KIND_EDIT 133
#define GV_ES_KIND_EDITMASK 134
#define GV_ES_KIND_RADIOBUTTONS 135
#define GV_ES_NAME_LIST 111
#define GV_ES_NAME_FIELD 112
#define GV_ES_STYLE_LIST 113
#define GV_ES_PAGE_CHECKBOX 114
#define GV_ES_PAGE_EDIT 115
#define GV_ES_PAGE_RADIOBUTTONS 116
#define GV_ES_PAGE_DROPDOWNLIST 117
#define GV_ES_PAGE_DROPDOWNREPORT 118
#define GV_ES_PAGE_MASKS 119
#define GV_ES_CODE_TABLE 120
#define GV_ES_CODE_ADD 121
#define GV_ES_CODE_DELETE 122
#define GV_ES_CODE_INSERT 123
#define GV_ES_MASK_LIST 124
#define GV_ES_MASK_OPTIONS 125
#define GV_ES_MASK_LIST_LABEL 126

// The dialog's page table, one entry per kind of the Style list: the page's control, its
// kind bit in the record's style word, its row-1 load and read. A read takes the page's
// row 1 into `out` (a copy of the request's record; its texts go in the request's pool) and
// answers 1, or refuses (a message, the focus on the offending cell) with 0. The edit mask kind's load and read
// are the mask page's, which registers them with pgvSetEditMaskPage (a static initializer
// of its file); without them the kind shows the edit page's.
typedef void (*GvEditStylePageLoad)(HWND dialog, const struct KcDbEditStyleBlock* record, GvEditStylePages* pages);
typedef int (*GvEditStylePageRead)(HWND dialog, GvEditStyleRequest* request, struct KcDbEditStyleBlock* out);
typedef struct GvEditStylePageEntry {
  int16_t kindId;         // 130-135
  int16_t control;        // 114-119
  uint32_t kindBit;       // 0x04, 0x10, 0x02, 0x01, 0x20, 0x08
  const wchar_t* object;  // the page's report object ("es_checkbox", ...)
  int16_t columns;        // row 1's columns when the page cannot describe its count
  GvEditStylePageLoad load;
  GvEditStylePageRead read;
} GvEditStylePageEntry;
// The table's entry of a kind id (130-135), or null.
const GvEditStylePageEntry* pgvEditStylePageOfKind(int kindId);

// The edit mask page (masks 119, options 125, list 124): its load and read. 1.
int pgvSetEditMaskPage(GvEditStylePageLoad load, GvEditStylePageRead read);
// OK in catalogue mode: the named style's store (1 saved: the dialog ends; 0 it stays open),
// registered by the named-style code with pgvSetNamedEditStyleSaver (a static initializer).
typedef int (*GvNamedEditStyleSaver)(HWND dialog, GvEditStyleRequest* request);
int pgvSetNamedEditStyleSaver(GvNamedEditStyleSaver save);
// The page of the kind chosen in the Style list checked and, with GV_ES_PAGES_STORE, stored
// into the request's record: 1, or 0 when refused (the dialog stays open).
int pgvApplyEditStylePage(HWND dialog, GvEditStyleRequest* request);

// The modal edit style dialog (template 3443): 1 when OK saved the style, 0 cancelled.
int16_t __stdcall pdxColEditStyleDialog(HWND owner, GvEditStyleRequest* request);
INT_PTR __stdcall PGV_ColEditStyleProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The property page (template 3444); its parameter is the request.
INT_PTR __stdcall PGV_PropColEditStyleProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
// Fills the request's style from the report column.
void __stdcall pgvDescribeEditStyle(GvEditStyleRequest* request);
// Applies the request's style to the report column; sets GV_ES_MODIFIED when it took it. 1.
int __stdcall pgvModifyEditStyle(GvEditStyleRequest* request);
// The modify text pgvModifyEditStyle applies for the request's style ("COLUMN.PATH=VALUE"
// items, each ended by a tab), a text of the request's pool (KcPoolFree), or null when the
// record has no kind bit.
wchar_t* __stdcall pgvModifyEditStyleText(GvEditStyleRequest* request);
// The Style list's kind (130-135) a record shows as.
int __stdcall pgvEditStyleKindOf(const struct KcDbEditStyleBlock* record);

// ---- Edit masks, named styles, column specifications, large objects ---------------------

// "Edit Mask" (template 3437) over the request's edit style record: catalogue mode
// (GV_ES_CATALOGUE, with GV_ES_NEW_STYLE for a new style) writes the named mask style as
// catalogue rows, otherwise OK stores the style into the record. The request's name is
// given (GV_ES_NAME_GIVEN): with `checkName` nonzero its field is open and `nameCheck`
// (nonzero to accept) tests it. 1 OK, 0 cancelled.
int32_t __stdcall pdoColEditMaskDialog(HWND owner, GvEditStyleRequest* request, GvEditStyleNameCheck nameCheck,
                                       void* data, int32_t checkName);
INT_PTR __stdcall PGV_ColEditMaskProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// "Column Specifications" (template 3440): the data source's columns with their initial
// values, validation expressions and validation messages.
INT_PTR CALLBACK PGV_IVDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// "Data Retained On Save" (template 3438): the rows the report stores with its source.
INT_PTR CALLBACK PGV_DataDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// "Database Binary/Text Large Object": the dialog procedures of a new large-object control's
// OLE form (template 3430) and file-type form (template 3491); lParam at WM_INITDIALOG is the
// placing code's request for the control. The dialog ends with 1 when the control's record
// took the binding, 0 after Cancel.
INT_PTR __stdcall PGV_BlobProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR __stdcall PGV_BlobFileTypeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- SELECT, result set, update settings, methods, governor, criteria -------------------

// The query governor's limits as pgvReportGovernorValues hands them: 30 bytes, no gaps. A
// flag is off at 0 and on above it (a larger value is the stronger setting); the counts and
// limits count only while their flag is on. The time limit is the run time's 12-byte
// date-time (KcDateTime): byte 8 the hour, 9 the minute, 10 the second.
#pragma pack(push, 1)
typedef struct GvGovernorRecord {
  int16_t tablesFlag;
  int16_t tablesCount;
  int16_t crossFlag;
  int16_t outerJoinFlag;
  int16_t distinctFlag;
  int16_t rowsFlag;
  int16_t timeFlag;
  int32_t rowsLimit;
  uint8_t timeLimit[12];
} GvGovernorRecord;
#pragma pack(pop)
static_assert(sizeof(GvGovernorRecord) == 30, "the governor record is 30 bytes");
static_assert(offsetof(GvGovernorRecord, rowsLimit) == 14, "the rows limit at byte 14");
static_assert(offsetof(GvGovernorRecord, timeLimit) == 18, "the time limit at byte 18");

// Fills the record from the settings (section "Gridvale", keys "report_governor_*"): all
// zero unless the IDE's option flags hold 0x2 or 0x4; nothing for a null record.
void __stdcall pgvReportGovernorValues(SyIdeContext* ide, GvGovernorRecord* record);
typedef void(__stdcall* pgvReportGovernorValuesFn)(SyIdeContext*, GvGovernorRecord*);
// The "Query Governor" dialog (template 3452): 1 after OK, 0 after Cancel.
int16_t __stdcall pgvReportGovernorDlg(HWND owner, SyIdeContext* ide);
typedef int16_t(__stdcall* pgvReportGovernorDlgFn)(HWND, SyIdeContext*);
// Its dialog procedure; lParam at WM_INITDIALOG is the address of an IDE context pointer.
INT_PTR __stdcall PGV_ReportGovDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Opens the compiled report in the run window (the caller keeps the object, which must
// outlive the window): flags 0x100 or 0x20 the preview (1031), else 0x80 the borderless
// window (1033), else the plain one (1030); rows are kept when the setting
// "preview_retaindata" (default 1) is above 0. Flag 0x200 alone asks for the window that
// opens a library entry by name, which a compiled object cannot open: nothing opens. A null
// report opens the preview of the run window's own empty report when the flags hold 0x20
// (the ad hoc query window), else nothing. 0.
int32_t __stdcall pgvPreview(HWND parent, SyIdeContext* ide, int32_t reserved1, const wchar_t* title, int32_t reserved2,
                             GveObject* report, uint32_t flags, void* arguments);
typedef int32_t(__stdcall* pgvPreviewFn)(HWND, SyIdeContext*, int32_t, const wchar_t*, int32_t, GveObject*, uint32_t,
                                         void*);
// The catalogue of the report entry `object` of the first library of `libraries` (";"
// between them) that holds it: "gridvale", a tab and the report's attribute names, then per
// object (not those named obj_ and a digit) a line feed, its name, a tab and its attribute
// names. A text of `pool` (a kxcommon pool) and `subPool`, or null when no library holds
// the entry. `loadFlag` is reserved.
wchar_t* __stdcall pgvPreviewObjects(HWND parent, void* pool, void* subPool, const wchar_t* libraries, int32_t loadFlag,
                                     const wchar_t* object);
typedef wchar_t*(__stdcall* pgvPreviewObjectsFn)(HWND, void*, void*, const wchar_t*, int32_t, const wchar_t*);
// The Modify SQL Select road without its dialog: the statement verified on the painter's
// connection (signing on when there is none; prepared and described, never executed) and
// merged into the report of the frame's painter. 1 merged, 0 not (a box tells why).
int32_t __stdcall pgvMergeSelectText(HWND frame, const wchar_t* text);
typedef int32_t(__stdcall* pgvMergeSelectTextFn)(HWND, const wchar_t*);
// The "Modify SQL Select" dialog (template 3408) over the report of the frame's painter: the
// statement typed as text, Verify telling the verdict, OK merging it as pgvMergeSelectText
// does (a refusal keeps the dialog open). 1 merged, 0 cancelled.
int32_t __stdcall pgvModifySelectDialog(HWND frame);
typedef int32_t(__stdcall* pgvModifySelectDialogFn)(HWND);
INT_PTR __stdcall PGV_ModifySelectDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The "Result Set Description" dialog of a new report (template 3416) over the frame's
// painter: on OK 1 with its columns in `out` (cut to `size`), one line each: name, type code,
// length and decimals separated by tabs; 0 when cancelled.
int32_t __stdcall pgvNewResultSetDescription(HWND frame, wchar_t* out, int32_t size);
typedef int32_t(__stdcall* pgvNewResultSetDescriptionFn)(HWND, wchar_t*, int32_t);
INT_PTR __stdcall PGV_RsltDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// ---- A pipeline's result set description -------------------------------------------------

#pragma pack(push, 1)
// One column of a pipeline's source description (98 bytes).
typedef struct GvPipelineColumn {
  wchar_t* name;  // 0
  uint8_t reserved_4[8];
  wchar_t* typeName;  // 12: the database's type name
  uint8_t reserved_16[32];
  int32_t length;    // 48
  int32_t decimals;  // 52: read as 16 bits, written as 32
  int32_t typeId;    // 56: the database type's id (read only; 0 in a description the dialog made)
  uint8_t reserved_60[38];
} GvPipelineColumn;
// A pipeline's source description: its procedure text and retrieval arguments (the
// argument list layout of the arguments editor, 460-byte entries), then its columns from
// byte 328; made zero-filled at 422 + 98 x count bytes.
typedef struct GvPipelineTable {
  uint8_t reserved_0[16];
  wchar_t* procedure;  // 16
  void* arguments;     // 20
  uint8_t reserved_24[36];
  int16_t columnCount;  // 60
  uint8_t reserved_62[266];
  GvPipelineColumn columns[1];  // 328
} GvPipelineTable;
// What the pipeline painter hands over: its pool and sub-pool, its connection (a kxcommon
// transaction record), the source's description (not changed) and the slot of the result.
typedef struct GvPipelineState {
  void* pool;     // 0
  void* subPool;  // 4
  uint8_t reserved_8[24];
  void* connection;  // 32
  uint8_t reserved_36[4];
  GvPipelineTable* source;  // 40
  uint8_t reserved_44[16];
  GvPipelineTable* result;  // 60
} GvPipelineState;
#pragma pack(pop)
static_assert(sizeof(GvPipelineColumn) == 98, "a pipeline column is 98 bytes");
static_assert(offsetof(GvPipelineColumn, typeName) == 12 && offsetof(GvPipelineColumn, length) == 48 &&
                  offsetof(GvPipelineColumn, decimals) == 52 && offsetof(GvPipelineColumn, typeId) == 56,
              "pipeline column layout");
static_assert(offsetof(GvPipelineTable, procedure) == 16 && offsetof(GvPipelineTable, arguments) == 20 &&
                  offsetof(GvPipelineTable, columnCount) == 60 && offsetof(GvPipelineTable, columns) == 328,
              "pipeline table layout");
static_assert(offsetof(GvPipelineState, connection) == 32 && offsetof(GvPipelineState, source) == 40 &&
                  offsetof(GvPipelineState, result) == 60,
              "pipeline state layout");
// The "Modify Result Set Description" dialog (template 3428) over a pipeline's source: the
// columns with the database's own type names (the connection's type list), the procedure
// call with its result-set number and the retrieval arguments. On OK 1 with a new
// description (texts and arguments in the state's pool, type ids 0) in `state->result`;
// 0 when cancelled (no result). The source's description is not changed.
int32_t __stdcall pgvModifyResultSet(SyIdeContext* ide, HWND owner, const wchar_t* caption, GvPipelineState* state);
typedef int32_t(__stdcall* pgvModifyResultSetFn)(SyIdeContext*, HWND, const wchar_t*, GvPipelineState*);
INT_PTR __stdcall PGV_ModifyResultSetProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The same dialog over the report of the frame's painter: the report's result columns (the
// database name, type word, length and decimals of each), its procedure call and its
// retrieval arguments; OK makes the report's columns follow the description (controls of
// dropped columns deleted, new columns placed, the painter modified), Cancel leaves the
// report as it was. 1 after OK, 0 after Cancel.
int32_t __stdcall pgvModifyReportResultSetDialog(HWND frame);
typedef int32_t(__stdcall* pgvModifyReportResultSetDialogFn)(HWND);

// The "Prompt For Criteria" dialog (template 3449) over a report control: the control's
// columns (not the generated compute_NNNN ones), those it asks criteria for selected; OK
// writes each one's criteria.dialog setting back to the control. `pool` and `subPool` are
// the caller's kxcommon pool and sub-pool; `extra` is kept and not read. 1 after OK, 0 after
// Cancel.
int16_t __stdcall pgvRetrievalCriteriaDialog(HWND owner, HWND control, SyIdeContext* ide, void* pool, void* subPool,
                                             int32_t extra);
typedef int16_t(__stdcall* pgvRetrievalCriteriaDialogFn)(HWND, HWND, SyIdeContext*, void*, void*, int32_t);
// Its dialog procedure.
INT_PTR __stdcall PGV_RetrievalCriteriaDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The "Specify Update Properties" dialog procedure over the painter's report (lParam at
// WM_INITDIALOG is the painter's record of the dialog).
INT_PTR __stdcall PGV_UpdtDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The same dialog over a report control the caller owns (a window of the engine's report
// control class), its settings read by describe and written back by modify; the database
// asked is the IDE's transaction, and `caption` titles the dialog's messages. 0 at once
// without a transaction; else 1 after OK, 0 after Cancel.
int16_t __stdcall pgvUpdate(SyIdeContext* ide, HWND owner, HWND control, const wchar_t* caption);
typedef int16_t(__stdcall* pgvUpdateFn)(SyIdeContext*, HWND, HWND, const wchar_t*);
// Its dialog procedure (lParam at WM_INITDIALOG is pgvUpdate's record of the dialog).
INT_PTR __stdcall PGV_UpdtDlgProc2(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Crosstab, options, group report, label, print, nested arguments, suppression, graph data

#pragma pack(push, 1)
// A report under construction as the group report sheet reads it: its columns in column
// order (a column's number is its position, from 1), each first its name.
typedef struct GvReportDescriptionColumn {
  const wchar_t* name;
} GvReportDescriptionColumn;
typedef struct GvReportDescription {
  int16_t count;
  const GvReportDescriptionColumn* columns;
} GvReportDescription;
#pragma pack(pop)
static_assert(sizeof(GvReportDescription) == 6, "a report description is a count and the columns");

// The page record of the group columns, group sort and group title pages (gvdesign's own).
typedef struct GvGroupPage GvGroupPage;

// The crosstab definition dialog (template 3439) over a crosstab record of the painter
// (`required`: Cancel only once the three lists have rows): 1 when accepted (the painter's
// crosstab then reloaded from the crosstab built by the new definition; a first
// definition only stored), else 0. The wizard's form: 1 when accepted, nothing reloaded.
// The retrieval of a static crosstab's rows into `control` under the Crosstab Retrieval
// dialog (template 3447): 1 when rows came. Their dialog procedures. A null crosstab is the
// painter's own.
struct GvControlRecord;
int16_t __stdcall pgvCrosstabDialog(GvPainterContext* painter, struct GvControlRecord* crosstab, int32_t required);
int16_t __stdcall pgvCrosstabWizardDialog(GvPainterContext* painter, struct GvControlRecord* crosstab);
int32_t __stdcall pgvCrosstabRetrieve(GvPainterContext* painter, HWND control, HWND owner);
INT_PTR CALLBACK PGV_CrosstabDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK PGV_CrossRetDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The painter's crosstab record as "columns=TEXT rows=TEXT values=TEXT sources=TEXT
// flags=0x%x" (sources joined by ", ") into `buffer` (cut to `capacity` characters with
// the zero): the text's whole length, -1 without a painter or crosstab.
int32_t __stdcall pgvCrosstabRecordText(GvPainterContext* painter, wchar_t* buffer, int32_t capacity);

// The repeating value suppression dialog's procedure.
INT_PTR CALLBACK PGV_SparseDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The group sort page (template 3468) and its update: the page's sort list stored where
// the page record's sort location points (none for no rows).
INT_PTR CALLBACK PGV_QFXsortgDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
int32_t __stdcall pgvInvokeGroupSortUpdate(GvGroupPage* page);
// The group report sheet: its group columns page (3469), its title page (3448) and their
// updates, which append " group( N... [newpage] [resetpagecount]) " and
// title("TEXT") to the sheet's text. The sheet over `description` (title may be null;
// null: over the painter's own result-set columns; the last three are the text, its
// capacity and its used length, the text may start null): 1 when applied, else 0.
INT_PTR CALLBACK PGV_QFXgrpDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK PGV_QFXgrptDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
int32_t __stdcall pgvInvokeGroupReportUpdate(GvGroupPage* page);
int32_t __stdcall pgvInvokeGroupTitleUpdate(GvGroupPage* page);
int32_t __stdcall pgvGroupReportSheet(GvPainterContext* painter, const GvReportDescription* description,
                                      const wchar_t* title, wchar_t** text, int32_t* capacity, int32_t* used);
// A sheet of the group sort page over group `group`'s sort criteria (from 1; 0 the report's
// row sort): 1 when applied, else 0.
int32_t __stdcall pgvGroupSortSheet(GvPainterContext* painter, int32_t group);
// The print specifications page (template 3432), its update (the page's settings into the
// painter) and a sheet of the page over the painter's print settings (1 when applied).
typedef struct GvPrintSpecPage GvPrintSpecPage;
INT_PTR CALLBACK PGV_QFXpspecDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
int32_t __stdcall pgvInvokePrintSpecUpdate(GvPrintSpecPage* page);
int32_t __stdcall pgvPrintSpecSheet(GvPainterContext* painter);
// The N-up style's rows-in-detail dialog over `owner` showing `rows` (2 when it is 1 or
// less): the rows chosen (2 to 32767), 0 after Cancel; its procedure.
int32_t __stdcall pgvNupDialog(HWND owner, struct SyIdeContext* ide, int32_t rows);
INT_PTR CALLBACK PGV_NupDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The label style's label dialog (template 3433) over `owner`: values 5 to 20 are the
// addresses of the label's sixteen 32-bit values: sheet feed, left to right, units (2 or 3),
// columns, column spacing, rows, row spacing, top, left, right and bottom margins, height,
// width (lengths in thousandths of the units), shape (1 oval, 2 rectangle, 3 rounded
// rectangle), corner width and height. With `useValues` it opens on the given name and
// values, else on the labels file's first predefined label; after OK the name (cut to
// `nameLength` characters with its terminator) and the values are written back: nonzero
// after OK, 0 after Cancel. Its procedure, the label page (template 3421) with its update
// (the page's label into the painter) and a sheet of the page over the painter's label
// settings (1 when applied).
typedef struct GvLabelPage GvLabelPage;
int32_t __stdcall pgvLabelDialog(HWND owner, struct SyIdeContext* ide, wchar_t* name, int32_t nameLength,
                                 int32_t* sheet, int32_t* leftToRight, int32_t* units, int32_t* columns,
                                 int32_t* columnSpacing, int32_t* rows, int32_t* rowSpacing, int32_t* top,
                                 int32_t* left, int32_t* right, int32_t* bottom, int32_t* height, int32_t* width,
                                 int32_t* shape, int32_t* cornerWidth, int32_t* cornerHeight, int32_t useValues);
INT_PTR CALLBACK PGV_LabelDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK PGV_QFXlabelDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
int32_t __stdcall pgvInvokeLabelUpdate(GvLabelPage* page);
int32_t __stdcall pgvLabelSheet(GvPainterContext* painter);
// The nested report arguments page (template 3454), its update (the page's expressions to
// its nested report control: the control's record) and a sheet of the page over the nested
// report control `object` of the painter of `window` (1 applied, 0 cancelled, -1 without
// such a painter or control).
typedef struct GvNestedArgumentsPage GvNestedArgumentsPage;
INT_PTR CALLBACK PGV_QFXnargsDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
void* __stdcall pgvInvokeNargsUpdate(GvNestedArgumentsPage* page);
int32_t __stdcall pgvNestedArgumentsSheet(HWND window, const wchar_t* object);
// The painter's options sheet: its alignment grid page (template 3413), generation options
// page (template 3441), their updates (the settings file's "Gridvale" keys; the grid also
// on the canvas) and the sheet of the two and the Prefixes page, opened on page `start`
// (0-2) over `owner` with the painter's current presentation style: 1 when something was
// applied (the canvas repainted), else 0.
typedef struct GvOptionsPage GvOptionsPage;
INT_PTR CALLBACK PGV_QFXgridDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK PGV_QFXstylesDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
int32_t __stdcall pgvInvokeGridUpdate(GvOptionsPage* page);
int32_t __stdcall pgvInvokeGenOptionsUpdate(GvOptionsPage* page);
int32_t __stdcall pgvOptionsSheet(GvPainterContext* painter, int32_t start, HWND owner, int16_t style);

// ---- Rich-text reports, nested report selection, OLE data, ink pictures -----------------

// The rich-text host and its fields. `painter` is the painter context a rich-text control
// is handed; a name looked up is made lower case in place.
int32_t __stdcall PGV_RTE_UpdateHeaderFooter(GvPainterContext* painter, int32_t flag);
// Adds a computed field at the head of the list: name lower case, the format "[time]" for
// type 5, else "[general]". A name an input field or a computed field already has is
// refused: 0, nothing added; else 1.
int32_t __stdcall PGV_RTE_AddCompute(GvPainterContext* painter, wchar_t* name, const wchar_t* expression,
                                     uint16_t attributes, int16_t width, int16_t type);
// Removes the first computed field of the name that is no default field: 1 when one went.
int32_t __stdcall PGV_RTE_DeleteCompute(GvPainterContext* painter, wchar_t* name);
// Every computed field of the name takes a copy of the expression and the values: the
// number of fields changed.
int32_t __stdcall PGV_RTE_ModifyCompute(GvPainterContext* painter, wchar_t* name, const wchar_t* expression,
                                        uint16_t attributes, int16_t width, int16_t type);
// The Modify Expression dialog over a computed field's expression (the field left out of
// the names offered): the accepted expression after OK (a pool text), else `expression`.
const wchar_t* __stdcall PGV_RTE_ModifyExpr(GvPainterContext* painter, HWND parent, const wchar_t* expression,
                                            wchar_t* name);
const wchar_t* __stdcall PGV_RTE_GetComputeExpression(GvPainterContext* painter, wchar_t* name);
uint16_t __stdcall PGV_RTE_GetComputeAttributes(GvPainterContext* painter, wchar_t* name);
int16_t __stdcall PGV_RTE_GetComputeWidth(GvPainterContext* painter, wchar_t* name);
uint16_t __stdcall PGV_RTE_GetColumnAttributes(GvPainterContext* painter, wchar_t* name);
int16_t __stdcall PGV_RTE_GetColumnWidth(GvPainterContext* painter, wchar_t* name);
// Every input field of the name takes the attributes and width: the number changed.
int32_t __stdcall PGV_RTE_ModifyColumn(GvPainterContext* painter, wchar_t* name, uint16_t attributes, int16_t width);
// 1 when the name can name a new computed field: a valid control name no computed field has.
int32_t __stdcall PGV_RTE_VerifyComputeName(GvPainterContext* painter, wchar_t* name);
// Checks the expression in edit 2022 of `dialog` (pgvVerifyRichTextExpression).
int32_t __stdcall PGV_RTE_VerifyExpr(GvPainterContext* painter, HWND dialog, int32_t showOk);
// Marks the painter modified; the painter back.
GvPainterContext* __stdcall PGV_RTE_SetNeedSave(GvPainterContext* painter);
// The names of the input fields (`computed` 0) or computed fields (1) in list order, TAB
// between them, cut to `size` characters with a terminator: the number of fields.
int32_t __stdcall PGV_RTE_FieldList(GvPainterContext* painter, int32_t computed, wchar_t* names, int32_t size);
// The painter context of a painter's window (its frame, layout view or canvas), or null: what
// a rich-text control hands back to the exports above.
GvPainterContext* __stdcall PGV_RTE_PainterOf(HWND window);
// The change announcement of a rich-text report: the painter is marked modified and its
// views hear 35017 (the report changed). 1, 0 without a painter.
int32_t __stdcall PGV_RTE_RedoView(GvPainterContext* painter);
// The OLE data dialog (template 3490) and the run of it over the OLE object control named
// `object` of the painter of `window`: kind 1 its group-by list, 2 its target-data list; 1 OK,
// 0 Cancel, -1 no such control.
INT_PTR CALLBACK PGV_OleProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
int32_t __stdcall PGV_OleDataDialog(HWND window, const wchar_t* object, int32_t kind);

// The "RichText Definition" dialog's record (template 3435, PGV_RTE_DlgProc): its options,
// the measure (1000 or 2540), the two colours, the initial file buffer and the IDE context.
// OK takes the template's check boxes and colour lists; picture frame, input field names
// visible and input fields visible, which it does not show, keep their values.
typedef struct GvRichTextDefinition {
  int32_t reserved1, reserved2;
  int32_t wordWrap, popMenu, pictureFrame, headerFooter, inputFieldNamesVisible, inputFieldsVisible;
  int32_t tabsVisible, spacesVisible, returnsVisible, rulerBar, tabBar, toolBar, displayOnly;
  int32_t measure;
  uint32_t backColor, inputFieldBackColor;
  wchar_t* initialFile;
  SyIdeContext* ide;
} GvRichTextDefinition;
static_assert(sizeof(void*) != 4 || sizeof(GvRichTextDefinition) == 80, "the definition record is 80 bytes");
INT_PTR CALLBACK PGV_RTE_DlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The general options, colours, pointer and print specifications of the rich-text settings
// as the control's property sheet reads and writes them. GeneralUpdate stores every option but
// header and footer and shows them in the controls when `headerFooter` is the current setting.
int32_t __stdcall PGV_RTE_GeneralInit(GvPainterContext* painter, int32_t* wordWrap, int32_t* popMenu,
                                      int32_t* headerFooter, int32_t* namesVisible, int32_t* fieldsVisible,
                                      int32_t* tabsVisible, int32_t* pictureFrame, int32_t* returnsVisible,
                                      int32_t* spacesVisible, int32_t* toolBar, int32_t* tabBar, int32_t* rulerBar,
                                      int32_t* displayOnly, int16_t* measure, uint32_t* inputFieldBackColor,
                                      uint32_t* backColor);
int32_t __stdcall PGV_RTE_GeneralUpdate(GvPainterContext* painter, int32_t wordWrap, int32_t popMenu,
                                        int32_t headerFooter, int32_t namesVisible, int32_t fieldsVisible,
                                        int32_t tabsVisible, int32_t pictureFrame, int32_t returnsVisible,
                                        int32_t spacesVisible, int32_t toolBar, int32_t tabBar, int32_t rulerBar,
                                        int32_t displayOnly, int16_t measure, uint32_t inputFieldBackColor,
                                        uint32_t backColor);
int32_t __stdcall PGV_RTE_BackColorUpdate(GvPainterContext* painter, uint32_t colour);
int32_t __stdcall PGV_RTE_IFBackColorUpdate(GvPainterContext* painter, uint32_t colour);
const wchar_t* __stdcall PGV_RTE_PtrUpdate(GvPainterContext* painter, const wchar_t* pointer);
const wchar_t* __stdcall PGV_RTE_PtrGet(GvPainterContext* painter);
// The document name is cut to `size` characters (with its terminator) when read and to 31
// when stored.
int32_t __stdcall PGV_RTE_PrintSpecInit(GvPainterContext* painter, wchar_t* documentName, int32_t size, int32_t* left,
                                        int32_t* right, int32_t* top, int32_t* bottom, int16_t* orientation,
                                        int16_t* paperSize, int16_t* paperSource, int16_t* prompt);
int32_t __stdcall PGV_RTE_PrintSpecUpdate(GvPainterContext* painter, const wchar_t* documentName, int32_t left,
                                          int32_t right, int32_t top, int32_t bottom, int16_t orientation,
                                          int16_t paperSize, int16_t paperSource, int16_t prompt);

// The "Ink Picture Database Setup" dialog over the ink picture control of that name in the
// painter of `window`: 1 OK, 0 Cancel, -1 without such a painter or control.
int32_t __stdcall PGV_InkPictureDialog(HWND window, const wchar_t* object);
INT_PTR CALLBACK pgvInkPictureDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Nested report selection. The parameter of "Select Report" (template 3453, PGV_ReportProc):
// the painter or null (outside the painter: no name left out), the IDE context, the pool
// pair the entries are listed in, the nested report control given a report or null, and the
// name offered, which receives the chosen one on OK.
typedef struct GvReportSelection {
  GvPainterContext* painter;
  SyIdeContext* ide;
  struct KcSubPool* subPool;
  struct KcPool* pool;
  void* control;
  wchar_t name[256];
} GvReportSelection;
static_assert(sizeof(void*) != 4 || sizeof(GvReportSelection) == 532, "the selection record is 532 bytes");
// "Select Report" without a painter over the IDE context's library
// list (every report listed), the chosen name copied back into `name` (at most `size` - 1
// characters) whatever the result: 1 OK, 0 Cancel. Its dialog procedure, and the entry
// walk's callback that lists one library entry into the dialog's list.
int32_t __stdcall PGV_DDGVList(HWND owner, struct KcPool* pool, struct KcSubPool* subPool, SyIdeContext* ide,
                               wchar_t* name, int32_t size);
INT_PTR CALLBACK PGV_ReportProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The members of a composite report (`names` comma-separated, `count` of them) laid out as
// nested report controls in the detail band of the painter of `window`: the number of
// controls made, -1 without a painter.
int32_t __stdcall PGV_CompositeLayout(HWND window, const wchar_t* names, int32_t count);

// ---- Graph data -------------------------------------------------------------------------
// The "Graph Data" dialog (template 3478) and its run over the graph control named `object`
// of the painter of `window`: 1 OK (category, value and series expressions, rows and type
// stored), 0 Cancel, -1 no such graph control.
INT_PTR CALLBACK PGV_GraphDataDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
int32_t __stdcall PGV_GraphDataDialog(HWND window, const wchar_t* object);
// The report wizard's settings of a new graph: the texts (none or empty: the graph keeps
// its own), its title and its engine graph type.
#pragma pack(push, 1)
typedef struct GvWizardGraphSettings {
  const wchar_t* category;
  const wchar_t* values;
  const wchar_t* series;
  const wchar_t* title;
  int16_t type;
} GvWizardGraphSettings;
#pragma pack(pop)
static_assert(sizeof(void*) != 4 || sizeof(GvWizardGraphSettings) == 18, "the graph settings are 18 bytes");
// Applies the settings to the painter's current control, a graph, without a dialog: 1, 0
// when the current control is no graph.
int32_t __stdcall pgvApplyWizardGraphSettings(GvPainterContext* painter, const GvWizardGraphSettings* settings);

// ---- Stored-procedure data sources ------------------------------------------------------
// The stored-procedure picker (template 3417) for another painter: 0 at once without a
// transaction on `ide`; "Database does not support stored procedures." and 0 when the
// connection offers none; else 1 when the user chose a procedure, with its execute text
// ("1 execute OWNER.NAME;N " and the bindings "PARAM = :NAME" joined by ", ") and its
// parameters as a retrieval argument list (460-byte entries; null without parameters) in
// the pool of `poolOwner` (the IDE's own when null), which the caller frees. `mode` 1 shows
// the "Manual Result Set" box (setting "stored_procedure_build" of section "Gridvale").
struct GvRetrieveArgumentList;
int __stdcall pgvPickProc(SyIdeContext* poolOwner, SyIdeContext* ide, HWND parent, const wchar_t* caption,
                          wchar_t** executeText, struct GvRetrieveArgumentList** arguments, int mode);
typedef int(__stdcall* pgvPickProcFn)(SyIdeContext*, SyIdeContext*, HWND, const wchar_t*, wchar_t**,
                                      struct GvRetrieveArgumentList**, int);
INT_PTR __stdcall PGV_PickStoredPDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// "Modify Stored Procedure Data Source" (template 3206) over the report of the frame's
// painter: 1 when OK stored the execute text and the arguments, 0 when cancelled.
int32_t __stdcall pgvModifyProcedureSourceDialog(HWND frame);
typedef int32_t(__stdcall* pgvModifyProcedureSourceDialogFn)(HWND);
// "Web Services Update" (templates 3485, 3487, 3486) over the web-service update, insert
// and delete methods of the frame's painter's report: 1 when confirmed or a page applied, 0
// otherwise (at once without a report).
int32_t __stdcall pgvWebServiceUpdateSheet(HWND frame);
typedef int32_t(__stdcall* pgvWebServiceUpdateSheetFn)(HWND);
INT_PTR __stdcall pgvWSUpdatePageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR __stdcall PGV_ProcedureProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // extern "C"
