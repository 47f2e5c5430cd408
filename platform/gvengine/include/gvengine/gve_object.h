// Report objects built from their source text and stored as a library's compiled report
// entry, through the external function table of the report engine (gvnetengine.dll,
// loaded by name for each object and freed with it).
#pragma once

#include <windows.h>

#include <stdint.h>
#include <wchar.h>

typedef struct GveObject GveObject;

// Builds the report object of a report source text. `error`: null, or room for 256
// characters that get the engine's message when the text does not build. `session` and
// `flags` are the caller's and are not read. Null when the engine cannot be loaded or the
// text does not build.
GveObject* GveCreateFromSyntax(const wchar_t* text, wchar_t* error, void* session, int flags);
// Stores the object as the library entry `entry` (replacing one of that name): nonzero
// when stored.
int GveWriteObjectFile(GveObject* object, const wchar_t* library, const wchar_t* entry);
// Frees the object and its hold on the engine. Null is ignored.
void GveDestroyObject(GveObject* object);

// The report object of a report file (a ".qfr" file and the like), or null.
GveObject* GveLoadReportFile(const wchar_t* path, const wchar_t* name, void* session);
// The report object of a library's compiled entry, or null.
GveObject* GveLoadObject(const wchar_t* library, const wchar_t* entry);
// The libraries the report's nested reports load from: the library of the entry the object
// was loaded from (GveLoadObject) first, then `paths` (empty ones and repeats left out).
// Nonzero when the engine took the list.
int GveSetLibraryList(GveObject* object, const wchar_t* const* paths, int count);
// Names the report file whose stored rows (and children) the report reads: nonzero when
// given to the engine (an object and a path).
int GveAttachRetainedData(GveObject* object, const wchar_t* path);
// Makes the report's rows ready (the rows the report stores with it among them): nonzero
// when they are.
int GveInitData(GveObject* object);
// The describe answer of a request (freed with GveFreeString), or null.
wchar_t* GveDescribe(GveObject* object, const wchar_t* request);
// Null when the report took the modify text, else the engine's message (GveFreeString).
wchar_t* GveModify(GveObject* object, const wchar_t* text);
void GveFreeString(wchar_t* text);
// The same two requests on the report a report control window shows: null when the
// window is no report control (describe) or "no report" (modify).
wchar_t* GveDescribeWindow(HWND window, const wchar_t* request);
wchar_t* GveModifyWindow(HWND window, const wchar_t* text);
// Gives the report of a control window the database transaction its retrieves and updates
// use (null: none): 1 when the engine took it, 0 for a window that is no report control.
int GveSetTransObjectWindow(HWND window, void* transaction);
// The engine's expression dialog of a report control window, TEXT (LENGTH characters of
// room) in and out: 0 when the user gave a new text.
int GveExpressionDialog(HWND window, HWND owner, wchar_t* text, int length);

// What GveCheckExpression asks an expression to give: any value, a boolean (a condition),
// a number or a string.
enum GveExpressionKind { GVE_EXPR_ANY = -1, GVE_EXPR_BOOLEAN = 0, GVE_EXPR_NUMBER = 2, GVE_EXPR_STRING = 4 };
// Checks an expression over the report's columns: 1 when it parses and gives the kind, 0
// when not (the engine's message in `error`, room for `errorLength` characters, cut), -1
// without an object or text.
int GveCheckExpression(GveObject* object, const wchar_t* text, int kind, wchar_t* error, int errorLength);

// The report's crosstab definition as the engine parsed it: source names (the table's
// columns when the definition names none), rows, columns and values, each a list of texts
// in the report's pool, released with GveReleaseCrosstabNames.
enum { GVE_CROSSTAB_SOURCES = 0, GVE_CROSSTAB_ROWS = 1, GVE_CROSSTAB_COLUMNS = 2, GVE_CROSSTAB_VALUES = 3 };
typedef struct GveCrosstabNames {
  wchar_t** lists[4];
  int counts[4];
} GveCrosstabNames;
// Fills `names`: positive when the report holds a crosstab definition, else the engine's
// status (0 the lists could not be made, negative none or no object) with every list empty.
int GveGetCrosstabNames(GveObject* object, GveCrosstabNames* names);
// Gives the lists' texts back to the report's pool and empties `names`.
void GveReleaseCrosstabNames(GveObject* object, GveCrosstabNames* names);

// Sends every notification of the object's control window to the window's parent as the
// WM_COMMAND a child control sends (the notification code in the high word of wParam, the
// control in lParam); a nonzero answer of the parent becomes the answer to the
// notification. Nonzero when set up (an object shown in a control window).
int GveForwardNotifications(GveObject* object);
// A host's handler of the notifications of an object's control: CODE is the notification
// code, CONTROL the control window; a nonzero result becomes the answer to it.
typedef LRESULT (*GveNoticeHandler)(void* context, HWND control, UINT code);
// Gives every notification of the object's control window to HANDLER with CONTEXT, a call
// with no message in between (null HANDLER: to the parent, as GveForwardNotifications).
// Nonzero when set up.
int GveHandleNotifications(GveObject* object, GveNoticeHandler handler, void* context);
// Argument INDEX (0-7) of the notification being handled: its value, 0 without one.
uint32_t GveEventArgument(GveObject* object, int index);

// The painter's class of report control windows: a superclass of the engine's control
// class, registered in this module on first use.
#define GVE_CONTROL_CLASS L"kxgv170"
// Registers GVE_CONTROL_CLASS: nonzero when it is registered.
int GveRegisterControlClass(void);
// A report control window over the object's report: of GVE_CONTROL_CLASS when
// `className` names it (a rich-text report gets the engine's own rich-text control),
// else of the engine's control class. `instance` is the caller's and is not read. The
// window must be destroyed before the object. Null when it cannot be made.
HWND GveCreateControl(const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int width, int height,
                      HWND parent, int id, HINSTANCE instance, GveObject* object);

// The report engine's services by class.
#define GVE_SERVICE_TEMP_FILE 4114
#undef INTERFACE
#define INTERFACE IGveTempFileService
// The temporary-file service: a fresh file's name for the caller to use and delete.
DECLARE_INTERFACE_(IGveTempFileService, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the full name of a new empty file in the temporary folder, in COM task memory.
  STDMETHOD(GetFileName)(THIS_ wchar_t * *name) PURE;
  // 4: ends the use of the service; `flags` 0.
  STDMETHOD(Finish)(THIS_ int32_t flags) PURE;
};
#undef INTERFACE
// {6A1F4114-0C52-4B8E-9E13-5D7A0F2C4114}
inline constexpr IID IID_IGveTempFileService = {
    0x6A1F4114, 0x0C52, 0x4B8E, {0x9E, 0x13, 0x5D, 0x7A, 0x0F, 0x2C, 0x41, 0x14}};
// The service of a class (GVE_SERVICE_TEMP_FILE answers an IGveTempFileService):
// S_OK, or E_INVALIDARG for an unknown class and E_OUTOFMEMORY.
HRESULT GveCreateService(int serviceClass, IUnknown** out);

// Writes the report engine's client-script file `path` with the function groups and
// options the flags name (common, date-time, number and string functions, client events,
// client scripting; `version40` names the script form the file is written for): S_OK,
// 0x80000000 when the file cannot be opened, E_FAIL for any other failure (an empty path
// or no engine among them).
HRESULT GveGenerateScriptFile(const wchar_t* path, int common, int datetime, int number, int string, int events,
                              int scripts, int version40);

// A condition is an expression that gives a boolean: GveCheckExpression with
// GVE_EXPR_BOOLEAN.
inline int GveCheckCondition(GveObject* object, const wchar_t* text, wchar_t* error, int errorLength) {
  return GveCheckExpression(object, text, GVE_EXPR_BOOLEAN, error, errorLength);
}
// The expressions of a comma-separated list over the report's columns: the text is split at
// the commas outside parentheses and quotes ("~" escapes the next character) and each piece,
// without its surrounding blanks, must compile as an expression. A new array of `*count`
// texts (free it with GveFreeExpressionList), or null with the engine's message (or "NULL
// expression is not valid." for an empty piece, "Expression is not valid: PIECE" when the
// engine names no reason) in `error`, room for `errorLength`
// characters, cut; null without an object or text, and for a text of only blanks.
wchar_t** GveParseExpressionList(GveObject* object, const wchar_t* text, int* count, wchar_t* error, int errorLength);
void GveFreeExpressionList(wchar_t** list, int count);
