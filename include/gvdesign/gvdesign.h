// gvdesign.dll, the report painter, as a host reaches it: the requests a host hands to
// PGV_Create and PGVT_Create, the records the painter's messages and notifications carry,
// and the painter's exports with a function-pointer type each (<export>Fn) for hosts that
// bind them by GetProcAddress. Every export is __stdcall with its C name; gvdesign.def
// gives the ordinals. The records are laid out as the DLL reads them: their field order,
// types and packing are the interface.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <stddef.h>
#include <stdint.h>

#include <type_traits>

// Types of the platform the exports take by pointer (kxsystem.h, kxmetamodel.h,
// kxcommon/kc_site.h, kxcommon/kc_string.h and gvengine/gve_object.h define them).
struct SyIdeContext;
struct IMT_TypeQuery;
struct IKcServiceSite;
struct IKcString;
struct GveObject;
// The painter's context of a layout view: the painter's own record, opaque to hosts.
struct GvPainterContext;

// ---- Open requests ----------------------------------------------------------------------

// Request kinds of an open request.
#define GV_REQUEST_ZOOM 1
#define GV_REQUEST_ENTRY 2
#define GV_REQUEST_FILE 4
#define GV_REQUEST_OLE 5
// Record kinds.
#define GV_RECORD_KIND 1006
#define GV_RECORD_KIND_VARIANT 1034

// Open modes of PGV_Create (any other opens the open request as its kind says).
#define GV_OPEN_VARIANT 1028
#define GV_OPEN_WIZARD 1046

#pragma pack(push, 2)
// Made by the IDE: the report's entry and library (or file) path, what is asked and an
// option text (property text of the embedded host, or start options such as "-NSA"). The
// painter frame's Save As (message 1110) takes one too, its entry and path filled.
typedef struct GvOpenRequest {
  wchar_t entry[260];         // byte 0
  wchar_t path[260];          // byte 520
  uint16_t requestKind;       // byte 1040
  const wchar_t* optionText;  // byte 1042, in the IDE pool
  uint16_t recordKind;        // byte 1046
} GvOpenRequest;

// The new-report wizard's request (the open request of open mode 1046): texts, numbers, the
// retrieval arguments, the column list text, the column-list request and the data source.
typedef struct GvNewReportRequest {
  const wchar_t* name;          // byte 0
  int16_t reportKind;           // byte 4: 1 a composite of nested reports
  const wchar_t* texts[5];      // bytes 6-22
  int32_t values[2];            // bytes 26, 30
  void* arguments;              // byte 34: the retrieval argument list
  const wchar_t* text38;        // byte 38
  int32_t value42;              // byte 42
  const wchar_t* moreTexts[4];  // bytes 46-58
  int16_t value62;              // byte 62
  const wchar_t* lastTexts[2];  // bytes 64, 68
  const wchar_t* columnList;    // byte 72
  void* columnRequest;          // byte 76
  const wchar_t* text80;        // byte 80
  void* dataSource;             // byte 84
} GvNewReportRequest;
#pragma pack(pop)
static_assert(offsetof(GvOpenRequest, requestKind) == 1040, "request kind at byte 1040");
static_assert(offsetof(GvOpenRequest, optionText) == 1042, "option text at byte 1042");
static_assert(sizeof(GvOpenRequest) == 1048, "the open request is 1048 bytes");
static_assert(sizeof(GvNewReportRequest) == 88, "the new-report request is 88 bytes");
static_assert(offsetof(GvNewReportRequest, columnList) == 72, "column list text at byte 72");

// ---- Run requests -----------------------------------------------------------------------

// Modes of PGVT_Create: 1032 and 1034 take an open request (a library entry, a report file),
// the others a run request.
#define GV_RUN_MODE_PLAIN 1030
#define GV_RUN_MODE_PREVIEW 1031
#define GV_RUN_MODE_OPEN_ENTRY 1032
#define GV_RUN_MODE_BORDERLESS 1033
#define GV_RUN_MODE_OPEN_REPORT 1034

// Run flags of a run request.
#define GV_RUN_DATA_ENTRY_MENU 0x10  // the run shows a data-entry menu
#define GV_RUN_FROM_PAINTER 0x20     // read-only, rebuilt from the painter's definition
#define GV_RUN_NO_BORDER 0x80        // no border, no row insertion or update, print preview
#define GV_RUN_PREVIEW_MODE 0x100
#define GV_RUN_TELL_RESULT 0x200
#define GV_RUN_RETRIEVE 0x400
#define GV_RUN_RETRIEVE_SETTING 0x2000  // retrieve at once ("previewretrieve")

// What a caller gives to run a report (the painter's preview answers notification 34019
// with the one it holds).
typedef struct GvRunRequest {
  GveObject* report;
  GvPainterContext* context;  // may be null
  wchar_t* title;             // may be null
  wchar_t* tooltip;           // may be null
  uint32_t flags;
  void* retained;                // a pool block of retained rows ("data(...)" text), or null
  int32_t retain;                // 1: rows are saved back into the retained data after a run
  HWND frame;                    // the painter's frame window
  IUnknown* connectionProvider;  // null: the IDE context's connection
} GvRunRequest;
static_assert(sizeof(GvRunRequest) == 36, "nine 32-bit fields");

// ---- Records of messages and notifications ----------------------------------------------

#pragma pack(push, 2)
// A report modify text for the painter: the record of the frame's message 3202, which the
// painter's publisher passes on with notification 34003.
typedef struct GvModifyRecord {
  int16_t kind;  // 1
  const wchar_t* text;
  GvPainterContext* context;
  int32_t error;
  int32_t rebuild;
} GvModifyRecord;
#pragma pack(pop)
static_assert(sizeof(GvModifyRecord) == 18, "the modify record is 18 bytes");

// The options sheet's record the Prefixes page is given (its PROPSHEETPAGE's lParam).
struct GvOptionsRecord {
  SyIdeContext* ide;
  // The sheet's shared flag byte: 0x20 forbids applying, 0x80 forbids it while the page is
  // unchanged.
  uint8_t flags;
};

// The OLE container's callback of an embedded painter: (code, its user data, code) -> its
// answer.
typedef int32_t(__stdcall* PGV_OleDocumentCallback)(int32_t code, void* user, int32_t again);

// ---- Exports ----------------------------------------------------------------------------

extern "C" {

// The painter: opens the request in a painter frame of the IDE (mode 0, GV_OPEN_VARIANT or
// GV_OPEN_WIZARD, whose request is a GvNewReportRequest): the window shown, or null.
HWND __stdcall PGV_Create(uint32_t ignored, uint32_t mode, uint32_t callerValue, GvOpenRequest* request,
                          SyIdeContext* ide);
// Publishes on the painter of a frame: the answer, 0 without a painter.
int32_t __stdcall PGV_PainterPublish(HWND frame, uint32_t code, void* data);
// The property-list calls the layout editing of the frame's painter recorded (one a line,
// each ended by a line feed) into the buffer, cut to fit and terminated: their full length,
// -1 without a painter.
int32_t __stdcall PGV_PainterCalls(HWND frame, wchar_t* buffer, int32_t size);

// The run window: a frame of its own running one report (see the run modes): its sheet,
// or null.
HWND __stdcall PGVT_Create(HWND owner, uint32_t mode, uint32_t reserved, void* request, SyIdeContext* ide);

// The painter as an OLE document, on its layout view; PGV_ole_create keeps the container's
// callback and answers its record, null without a painter.
void* __stdcall PGV_ole_create(HWND window, void* user, PGV_OleDocumentCallback callback);
void __stdcall PGV_ole_destroy(HWND window);
int32_t __stdcall PGV_ole_notify(HWND window, int32_t code);
int32_t __stdcall PGV_ole_getextent(HWND window, int32_t aspect, SIZE* size);
int32_t __stdcall PGV_ole_initnew(HWND window, void* storage);
int32_t __stdcall PGV_ole_loadfromstorage(HWND window, IStorage* storage);
int32_t __stdcall PGV_ole_savetostorage(HWND window, IStorage* storage);
int32_t __stdcall PGV_ole_sethostnames(HWND window, const wchar_t* application, const wchar_t* name);
HRESULT __stdcall PGV_ole_querygetdata(HWND window, const FORMATETC* format);
HRESULT __stdcall PGV_ole_getdata(HWND window, const FORMATETC* format, STGMEDIUM* medium, int32_t width,
                                  int32_t height);

// The property types, on a window of an open painter (its layout view or a child): a
// control's by name (without regard to case) or "#N", the Nth top-level object from 1; the
// report's, of the painter's page state; that page state; the painter's services (its
// publisher, undo manager and session).
HRESULT __stdcall PGV_ControlPropertyType(HWND window, const wchar_t* object, IMT_TypeQuery** type);
HRESULT __stdcall PGV_ReportPropertyType(HWND window, IMT_TypeQuery** type);
HRESULT __stdcall PGV_ReportPageState(HWND window, int32_t* pages);
HRESULT __stdcall PGV_PainterServices(HWND window, IKcServiceSite** site);
// The editable session of the painter: the type cached for OBJECT (a control name, "#N",
// "band:N" for the Nth band from the top, or "gridvale") dropped: 0, 1 when none was
// cached, -1 for no such object, -2 without a painter; every cached type dropped: 0.
int32_t __stdcall PGV_SessionRelease(HWND window, const wchar_t* object);
int32_t __stdcall PGV_SessionReleaseAll(HWND window);
// The control-window factories, one per control kind (services, control window, type name,
// out type): the property type of a report control window of that kind, S_OK with one
// reference, E_OUTOFMEMORY with a null out.
HRESULT __stdcall PGV_MTCreateText(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateBitmap(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateOval(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateRect(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateRoundRect(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateCompute(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateEdit(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateDDLB(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateRich(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateDDGV(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateCheckbox(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateRadioButton(IKcServiceSite* services, HWND control, IKcString* name,
                                          IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateInkEdit(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateEditMask(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateLine(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type);
HRESULT __stdcall PGV_MTCreateGV(IKcServiceSite* services, HWND control, IKcString* ignored, IMT_TypeQuery** type);
// Where label reports read their predefined labels from now on (a full path); null or empty
// restores KXLABELS.INI beside the host program.
void __stdcall PGV_SetLabelIniFile(const wchar_t* path);

// The saves over a painter's layout view: 0 for a window without a painter.
// The report saved to its file target, asked for when `askForFile` is nonzero: 1 saved.
int32_t __stdcall PGV_SaveSource(HWND view, int32_t askForFile);
// The save state: the painter's own modified flag, the new-object flag and the canvas's
// modified flag. 1, or 0 for a window without a painter (nothing written).
int32_t __stdcall PGV_SaveState(HWND view, int32_t* second, int32_t* isNew, int32_t* canvas);
// The question before a modified report closes: 1 when the close must stop (a view refused,
// Cancel, the save failed, or the report is embedded in a container), else 0.
int32_t __stdcall PGV_QuerySave(HWND view);
// The painter's Save (0) or Save As (1).
int32_t __stdcall PGV_SaveReport(HWND view, int32_t saveAs);
// The report saved as an OLE document into a new compound file `path`, committed: 1 saved,
// else 0.
int32_t __stdcall PGV_SaveContainer(HWND view, const wchar_t* path);
// Writes the source of the report in the layout view (the whole source, or with `crosstab`
// nonzero the crosstab-only source) to `path` as UTF-16LE with a byte-order mark: its length
// in characters, or -1 when there is no report or the file cannot be written.
int32_t __stdcall PGV_WriteSourceFile(HWND window, int32_t crosstab, const wchar_t* path);
// The report's XML source written to `path`: its length in characters, or -1.
int32_t __stdcall PGV_WriteXmlSourceFile(HWND window, const wchar_t* path);

// Loads the report of a library entry and, given an abort window, prints its definition on
// `printer` (a started document): 1 when the entry loaded, else 0.
int __stdcall PGV_PrintLibraryEntry(SyIdeContext* ide, const wchar_t* library, const wchar_t* entry, HWND abortWindow,
                                    HDC printer);
// The file the painter's print jobs write to in place of the printer's port; null for the
// port.
void __stdcall PGV_SetPrintOutput(const wchar_t* file);
// The Prefixes page of the painter's options sheet (dialog 3208 of the DLL's resources, its
// lParam a GvOptionsRecord): fills the fields at WM_INITDIALOG and, on apply with changes,
// writes every prefix whose field differs from what is stored (default included).
INT_PTR CALLBACK pgvPrefixesPageProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The kind text of the control that list item ITEM of the control list window stands for,
// into TEXT (room for SIZE characters): its length, -1 when the window is no control list
// or has no such item.
int __stdcall PGV_ControlListItemKind(HWND list, int item, wchar_t* text, int size);

}  // extern "C"

// ---- The exports' types, for binding by GetProcAddress ----------------------------------

typedef HWND(__stdcall* PGV_CreateFn)(uint32_t ignored, uint32_t mode, uint32_t callerValue, GvOpenRequest* request,
                                      SyIdeContext* ide);
typedef int32_t(__stdcall* PGV_PainterPublishFn)(HWND frame, uint32_t code, void* data);
typedef int32_t(__stdcall* PGV_PainterCallsFn)(HWND frame, wchar_t* buffer, int32_t size);
typedef HWND(__stdcall* PGVT_CreateFn)(HWND owner, uint32_t mode, uint32_t reserved, void* request, SyIdeContext* ide);

typedef void*(__stdcall* PGV_ole_createFn)(HWND window, void* user, PGV_OleDocumentCallback callback);
typedef void(__stdcall* PGV_ole_destroyFn)(HWND window);
typedef int32_t(__stdcall* PGV_ole_notifyFn)(HWND window, int32_t code);
typedef int32_t(__stdcall* PGV_ole_getextentFn)(HWND window, int32_t aspect, SIZE* size);
typedef int32_t(__stdcall* PGV_ole_initnewFn)(HWND window, void* storage);
// PGV_ole_loadfromstorage and PGV_ole_savetostorage.
typedef int32_t(__stdcall* PGV_ole_storageFn)(HWND window, IStorage* storage);
typedef int32_t(__stdcall* PGV_ole_sethostnamesFn)(HWND window, const wchar_t* application, const wchar_t* name);
typedef HRESULT(__stdcall* PGV_ole_querygetdataFn)(HWND window, const FORMATETC* format);
typedef HRESULT(__stdcall* PGV_ole_getdataFn)(HWND window, const FORMATETC* format, STGMEDIUM* medium, int32_t width,
                                              int32_t height);

typedef HRESULT(__stdcall* PGV_ControlPropertyTypeFn)(HWND window, const wchar_t* object, IMT_TypeQuery** type);
typedef HRESULT(__stdcall* PGV_ReportPropertyTypeFn)(HWND window, IMT_TypeQuery** type);
typedef HRESULT(__stdcall* PGV_ReportPageStateFn)(HWND window, int32_t* pages);
typedef HRESULT(__stdcall* PGV_PainterServicesFn)(HWND window, IKcServiceSite** site);
typedef int32_t(__stdcall* PGV_SessionReleaseFn)(HWND window, const wchar_t* object);
typedef int32_t(__stdcall* PGV_SessionReleaseAllFn)(HWND window);
// Every PGV_MTCreate<kind> factory.
typedef HRESULT(__stdcall* PGV_MTCreateFn)(IKcServiceSite* services, HWND control, IKcString* name,
                                           IMT_TypeQuery** type);
typedef void(__stdcall* PGV_SetLabelIniFileFn)(const wchar_t* path);

typedef int32_t(__stdcall* PGV_SaveSourceFn)(HWND view, int32_t askForFile);
typedef int32_t(__stdcall* PGV_SaveStateFn)(HWND view, int32_t* second, int32_t* isNew, int32_t* canvas);
typedef int32_t(__stdcall* PGV_QuerySaveFn)(HWND view);
typedef int32_t(__stdcall* PGV_SaveReportFn)(HWND view, int32_t saveAs);
typedef int32_t(__stdcall* PGV_SaveContainerFn)(HWND view, const wchar_t* path);
typedef int32_t(__stdcall* PGV_WriteSourceFileFn)(HWND window, int32_t crosstab, const wchar_t* path);
typedef int32_t(__stdcall* PGV_WriteXmlSourceFileFn)(HWND window, const wchar_t* path);

typedef int(__stdcall* PGV_PrintLibraryEntryFn)(SyIdeContext* ide, const wchar_t* library, const wchar_t* entry,
                                                HWND abortWindow, HDC printer);
typedef void(__stdcall* PGV_SetPrintOutputFn)(const wchar_t* file);
typedef int(__stdcall* PGV_ControlListItemKindFn)(HWND list, int item, wchar_t* text, int size);

// Each type is its export's.
static_assert(std::is_same_v<decltype(&PGV_Create), PGV_CreateFn>);
static_assert(std::is_same_v<decltype(&PGV_PainterPublish), PGV_PainterPublishFn>);
static_assert(std::is_same_v<decltype(&PGV_PainterCalls), PGV_PainterCallsFn>);
static_assert(std::is_same_v<decltype(&PGVT_Create), PGVT_CreateFn>);
static_assert(std::is_same_v<decltype(&PGV_ole_create), PGV_ole_createFn>);
static_assert(std::is_same_v<decltype(&PGV_ole_destroy), PGV_ole_destroyFn>);
static_assert(std::is_same_v<decltype(&PGV_ole_notify), PGV_ole_notifyFn>);
static_assert(std::is_same_v<decltype(&PGV_ole_getextent), PGV_ole_getextentFn>);
static_assert(std::is_same_v<decltype(&PGV_ole_initnew), PGV_ole_initnewFn>);
static_assert(std::is_same_v<decltype(&PGV_ole_loadfromstorage), PGV_ole_storageFn>);
static_assert(std::is_same_v<decltype(&PGV_ole_savetostorage), PGV_ole_storageFn>);
static_assert(std::is_same_v<decltype(&PGV_ole_sethostnames), PGV_ole_sethostnamesFn>);
static_assert(std::is_same_v<decltype(&PGV_ole_querygetdata), PGV_ole_querygetdataFn>);
static_assert(std::is_same_v<decltype(&PGV_ole_getdata), PGV_ole_getdataFn>);
static_assert(std::is_same_v<decltype(&PGV_ControlPropertyType), PGV_ControlPropertyTypeFn>);
static_assert(std::is_same_v<decltype(&PGV_ReportPropertyType), PGV_ReportPropertyTypeFn>);
static_assert(std::is_same_v<decltype(&PGV_ReportPageState), PGV_ReportPageStateFn>);
static_assert(std::is_same_v<decltype(&PGV_PainterServices), PGV_PainterServicesFn>);
static_assert(std::is_same_v<decltype(&PGV_SessionRelease), PGV_SessionReleaseFn>);
static_assert(std::is_same_v<decltype(&PGV_SessionReleaseAll), PGV_SessionReleaseAllFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateText), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateBitmap), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateOval), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateRect), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateRoundRect), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateCompute), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateEdit), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateDDLB), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateRich), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateDDGV), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateCheckbox), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateRadioButton), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateInkEdit), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateEditMask), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateLine), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_MTCreateGV), PGV_MTCreateFn>);
static_assert(std::is_same_v<decltype(&PGV_SetLabelIniFile), PGV_SetLabelIniFileFn>);
static_assert(std::is_same_v<decltype(&PGV_SaveSource), PGV_SaveSourceFn>);
static_assert(std::is_same_v<decltype(&PGV_SaveState), PGV_SaveStateFn>);
static_assert(std::is_same_v<decltype(&PGV_QuerySave), PGV_QuerySaveFn>);
static_assert(std::is_same_v<decltype(&PGV_SaveReport), PGV_SaveReportFn>);
static_assert(std::is_same_v<decltype(&PGV_SaveContainer), PGV_SaveContainerFn>);
static_assert(std::is_same_v<decltype(&PGV_WriteSourceFile), PGV_WriteSourceFileFn>);
static_assert(std::is_same_v<decltype(&PGV_WriteXmlSourceFile), PGV_WriteXmlSourceFileFn>);
static_assert(std::is_same_v<decltype(&PGV_PrintLibraryEntry), PGV_PrintLibraryEntryFn>);
static_assert(std::is_same_v<decltype(&PGV_SetPrintOutput), PGV_SetPrintOutputFn>);
static_assert(std::is_same_v<decltype(&PGV_ControlListItemKind), PGV_ControlListItemKindFn>);
static_assert(std::is_same_v<decltype(&pgvPrefixesPageProc), DLGPROC>);
