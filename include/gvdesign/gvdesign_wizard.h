// gvdesign.dll's functions of the new-report wizard. The wizard is a script: the run-time
// calls each script-callable `kxpgv_` function with its call context and argument count; the
// function reads its arguments in declaration order, sets its result (or none) and returns
// 1, also after a failure. Every export is __stdcall with its C name; gvdesign.def gives the
// ordinals. Strings handed to the script live in sub-pools of the IDE pool.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvdesign/gvdesign.h"

typedef struct RtCallContext RtCallContext;

extern "C" {

// ---- Data sources, validation, report creation and the painter launch ----------------

// Forgets the SELECT host, destroys the stored-procedure host and clears the current query
// description. No value.
int __stdcall kxpgv_init_opendatasource(RtCallContext* call, int count);
// (long owner window, string, string) -> the SELECT the SQL painter's data-source builder
// makes of an ADO data set, null when the first text is null, or no value.
int __stdcall kxpgv_ado_dataset(RtCallContext* call, int count);
// (long, string, string): clears the current query description. No value.
int __stdcall kxpgv_web_service(RtCallContext* call, int count);
// (integer result-set parameter index, string result-set columns, string input parameters)
// -> long 1 when the types are known and may be arguments, else -1 after a message box.
int __stdcall kxpgv_gv_validatewebserviceparms(RtCallContext* call, int count);
// (string style options, eight strings of the web-service description, long result-set
// parameter index) -> the report syntax of the web-service source, null when none is made.
int __stdcall kxpgv_getwsgvsyntax(RtCallContext* call, int count);

// The painter functions: each builds a wizard request and opens the painter over it (or,
// in the layout-only and database-components hosts, saves the report into the host's
// library entry). No value.
int __stdcall kxpgv_gv_painter(RtCallContext* call, int count);
int __stdcall kxpgv_gv_painter_ole(RtCallContext* call, int count);
int __stdcall kxpgv_gv_painter_crosstab(RtCallContext* call, int count);
int __stdcall kxpgv_gv_painter_composite(RtCallContext* call, int count);
int __stdcall kxpgv_gv_painter_graph(RtCallContext* call, int count);
int __stdcall kxpgv_gv_painterwebservice(RtCallContext* call, int count);
int __stdcall kxpgv_wsgv_painter_crosstab(RtCallContext* call, int count);
int __stdcall kxpgv_wsgv_painter_graph(RtCallContext* call, int count);

// Plain exports: parses "KXSELECT() " and the text as the current query description (a
// null text changes nothing); the retrieval arguments block of the stored-procedure host's
// last execute text, or null.
void __stdcall kxpgv_setArgs(const wchar_t* text);
void* __stdcall kxpgv_GetGVWizardProcArgs(void);

// ---- SQL, queries, stored procedures, colours, labels, lists and options -------------

// (long owner window, boolean option) -> the SELECT of the SQL painter's quick-select step,
// or no value when none was chosen.
int __stdcall kxpgv_quick_select(RtCallContext* call, int count);
// (long presentation style): opens the SQL painter in a frame of its own, whose
// SELECT becomes the wizard's. No value.
int __stdcall kxpgv_sql_select(RtCallContext* call, int count);
// () -> the SELECT the SQL painter handed back (no value before it did, or without a SELECT
// host); hides the SQL painter.
int __stdcall kxpgv_get_select_stmt(RtCallContext* call, int count);
// (string source, string style options, long source kind 0 SELECT or procedure call, 1
// column list) -> the report syntax, null with a null source; no value after message 3784.
int __stdcall kxpgv_getgvsyntax(RtCallContext* call, int count);
// (long owner window) -> the query object chosen in the library painter's open dialog as
// NAME, a tab and the library; a lone tab when none was chosen.
int __stdcall kxpgv_gv_get_query(RtCallContext* call, int count);
// (string query reference: NAME, or NAME, a tab and the library) -> long 1 when the query
// entry NAME.srq exists, else 0.
int __stdcall kxpgv_gv_validate_query(RtCallContext* call, int count);
// (string query reference) -> the query's stored source, or no value.
int __stdcall kxpgv_gv_query2kxselect(RtCallContext* call, int count);
// Makes the stored-procedure host and reads the connection's procedures. No value.
int __stdcall kxpgv_storedproc_init(RtCallContext* call, int count);
// (long include system procedures, long) -> a line per procedure ("NAME", "NAME;N",
// "OWNER.NAME", "OWNER.NAME;N"), each ended by CR LF; the lines number the list from 1.
int __stdcall kxpgv_gv_proclist(RtCallContext* call, int count);
// (long list index, string) -> the execute text of the listed procedure (its retrieval
// arguments become kxpgv_GetGVWizardProcArgs's block), or an empty string.
int __stdcall kxpgv_get_execsyn(RtCallContext* call, int count);
// (long list index) -> the listed procedure's source text, or an empty string.
int __stdcall kxpgv_gv_getspsource(RtCallContext* call, int count);
// (string SELECT or procedure call) -> its result columns' names, each followed by ",", or
// the null string.
int __stdcall kxpgv_gv_getspcolnames(RtCallContext* call, int count);
// () -> boolean: the database interface tells the database's own procedures apart.
int __stdcall kxpgv_gv_canidentifysystemprocs(RtCallContext* call, int count);

// (string colour name) -> the decimal report colour number of a named system colour.
int __stdcall kxpgv_gv_getsyscolornumber(RtCallContext* call, int count);
// (long window of a ComboBoxEx, list view or tree view): reads the custom colours
// ("colors", "color1" ... "color16") and fills the control's image list with the 66 swatches
// of the report colour table. No value.
int __stdcall kxpgv_gv_getcolors(RtCallContext* call, int count);
// (string key) -> the setting of section "colors" (default "0").
int __stdcall kxpgv_gv_getcoloroption(RtCallContext* call, int count);
// () -> the names of the report entries of the session's libraries, each followed by ",".
int __stdcall kxpgv_getgvlist(RtCallContext* call, int count);
// (string report name, long) -> long 1 when the report loads and is no rich-text report.
int __stdcall kxpgv_validatenestgv(RtCallContext* call, int count);
// (long manual): writes "stored_procedure_build", "0" for a nonzero argument, else "1".
int __stdcall kxpgv_gv_setmanual(RtCallContext* call, int count);
// (string key, string value): writes a setting of section "Gridvale"; (string key) -> its
// value (default "-1").
int __stdcall kxpgv_gv_saveoptions(RtCallContext* call, int count);
int __stdcall kxpgv_gv_getoptions(RtCallContext* call, int count);
// (long window) -> the path of the label definitions file (KXLABELS.INI).
int __stdcall kxpgv_gv_getlabelinifile(RtCallContext* call, int count);
// (string kind "int" or "string", string section, string key, long default number, string
// default text, string file) -> one value of a label definitions file.
int __stdcall kxpgv_gv_getlabelinfo(RtCallContext* call, int count);
// (string file) -> the predefined labels' names, each followed by ";".
int __stdcall kxpgv_gv_getpredefinedlabels(RtCallContext* call, int count);
// (long text colour, long text border, long column colour, long column border, boolean form
// style) -> the default text(...) and column(...) attributes.
int __stdcall kxpgv_gv_getstyle(RtCallContext* call, int count);
// () -> integer: 0 the development environment, 1 Velidor, 2 the layout-only or the
// project-based host, 3 any other.
int __stdcall kxpgv_gv_iswho(RtCallContext* call, int count);

}  // extern "C"
