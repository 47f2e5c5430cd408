// The instance record: one running report. Every record of the report lives in
// the instance's own pool, and destroying that pool frees them all at once.
//
// The record is one zeroed pool block laid out in 2-byte packing. Field order
// follows the report's own needs first (tag, pool, window, the record heads),
// then the view, control and data-side state. Fields owned by subsystems not
// built yet are declared here so that every part of the engine reaches them
// through the same record; add new ones at the end of the group they belong to.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "core/host_hooks.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "gvnetengine/gvnetengine.h"

struct GVTableData;
struct GVBandRecord;
struct GVGroupRecord;
struct GVGobRecord;
struct GVExprContext;
struct GVRecoveryFrame;
struct GVRichTextSettings;
struct GVInstance;
class GVGridvale;
class GVDataBuffer;
class GVRenderingEngine;
class GVScreenRenderer;
class GVRowSlabs;
struct GVGridColumnTable;
struct GVFontEntry;
struct GVBrushEntry;
struct GVPenEntry;

// The head of a nested child report's nested-report entry: the rest of the entry
// belongs to the nested-report code.
struct GVNestedEntry {
  GVInstance* parent;  // the parent report's instance, null once the parent is gone
  // Where the child stands while its parent paints it: the x offset of its content and
  // the top of its first detail row, both in the parent's client (device) pixels.
  int32_t originX;
  int32_t originTop;
};

#pragma pack(push, 2)

// The report's own background settings.
struct GVInstanceBackground {
  uint16_t brushMode;  // 1-6, anything else 0
  uint32_t color;      // 0x40000000: the window colour
  uint16_t transparency;
  uint32_t gradientColor;  // 0x808080
  uint16_t gradientTransparency;
  uint16_t gradientAngle;
  uint16_t gradientRepetitionMode;
  uint32_t gradientRepetitionCount;
  uint32_t gradientRepetitionLength;  // 100
  uint16_t gradientFocus;
  uint16_t gradientScale;   // 100
  uint16_t gradientSpread;  // 100
  wchar_t* pictureFile;
  uint16_t pictureMode;
  uint16_t pictureScaleX;  // 100
  uint16_t pictureScaleY;  // 100
  uint16_t pictureClipLeft, pictureClipRight, pictureClipTop, pictureClipBottom;
  uint16_t pictureBlur;
  uint16_t pictureTransparency;
  void* loadedPicture;  // run-time cache, freed before the record is replaced
};

// The print settings of the report section.
struct GVPrintSettings {
  wchar_t* documentName;
  wchar_t* printerName;
  wchar_t* fileName;
  wchar_t* pageRange;
  int32_t marginLeft, marginRight, marginTop, marginBottom;
  int32_t columnsWidth;
  int16_t orientation, paperSize, paperSource, copies, quality, color, duplex, scale, columns, pageRangeInclude;
};

// The label settings of the report section.
struct GVLabelSettings {
  wchar_t* name;
  int16_t width, height, rows, rowsSpacing, columns, columnsSpacing, topDown, sheet, shape, ellipseHeight, ellipseWidth;
};

struct GVInstance {
  // --- the report's records ---
  char tag[4];                // "pgv\0"; the first letter becomes 'x' once the run-time side is released
  KCPOOL pool;                // every block of the instance comes from here
  KCSUBPOOL subPool;          // passed with every allocation of the instance (0: the pool itself)
  HWND window;                // the control window, null for a window-less instance
  uint32_t style;             // the control's window style as created (GV_STYLE_*)
  GVTableData* rowData;       // the table record with the three row buffers; null until a table is read
  GVBandRecord* headerBands;  // first header band record (always present)
  GVBandRecord* footerBand;
  GVBandRecord* detailBand;
  GVBandRecord* summaryBand;
  GVBandRecord* backgroundBand;  // null until named
  GVBandRecord* foregroundBand;  // null until named
  GVGroupRecord* groups;         // sorted by level
  int32_t groupHeaderHeight;     // sum of the group header band heights
  uint32_t notifyAnswer;         // the host's answer to the notification being sent
  int32_t clickedRow;            // row under the last right click, -1 none
  void* clickedObject;
  wchar_t* numberFormat;       // compiled "[GENERAL]" for the user's settings (item texts and statements)
  wchar_t* datetimeFormat;     // compiled "[SHORTDATE] [TIME]" for the report's locale
  wchar_t* dateFormat;         // compiled "[SHORTDATE]" for the report's locale
  wchar_t* timeFormat;         // compiled "[TIME]" for the report's locale
  wchar_t* localeName;         // gridvale.locale: a Windows locale name (de-DE), null for the user's settings
  uint32_t localeId;           // the locale id of localeName, 0 for the user's settings
  wchar_t* shownNumberFormat;  // "[GENERAL]" compiled for localeId; null without a locale (numberFormat shows)
  wchar_t* datetimeEditMask;
  wchar_t* dateEditMask;
  wchar_t* timeEditMask;
  int16_t charWidth;          // 16 without a screen device context
  int16_t charHeight;         // 10 without a screen device context
  int16_t resolutionX;        // of the device being drawn to
  int16_t screenResolutionX;  // 96 without a screen device context
  int16_t resolutionY;
  int16_t screenResolutionY;
  uint16_t groupCount;
  GVInstanceBackground background;
  uint16_t backgroundReserved;    // cleared by every report section
  uint16_t units;                 // 0 report units, 1 pixels, 2 1/1000 inch, 3 1/1000 cm
  void* ocxHost;                  // set while the instance runs inside the OCX host control
  uint32_t timerIntervalSetting;  // TIMER_INTERVAL as compiled
  GVExprContext* exprContext;     // keeps its own copy of nameTable
  KCHASH nameTable;               // gob records by lower-case name
  uint32_t namedObjectCount;      // sizes the name tables
  wchar_t* sparseText;            // tab-separated column names or numbers
  GVGobRecord** sparseList;       // the objects the sparse text names
  uint16_t sparseCount;
  uint16_t sparseCapacity;
  int16_t presentationStyle;  // GV_PRESENTATION_*, 0-9 as written
  int32_t gridColor;          // -1 when not given
  GVPrintSettings print;
  uint32_t flags1;  // flag word 1 (GV_F1_*)
  GVLabelSettings label;
  int32_t rowsPerDetail;  // 1 normally
  void* mousePointer;     // POINTER: kept text while read, then its attribute value
  int16_t nextObjectId;   // 1000 up to 32000
  int16_t gridLines;
  wchar_t* messageTitle;
  int16_t fontBias;
  int16_t rowResize;
  int16_t richTextMarker;  // set to -1 by a compile
  GVRichTextSettings* richTextSettings;
  void* htmlTableSettings;
  void* htmlGenSettings;
  void* xhtmlGenSettings;
  void* cssGenSettings;
  void* xmlGenSettings;
  void* xsltGenSettings;
  void* jsGenSettings;
  void* exportTemplates;
  void* importTemplates;
  uint32_t stateFlags;  // flag word 2 (GV_STATE_*)
  uint32_t modeFlags;   // flag word 3 (GV_MODE_*)
  uint32_t viewFlags;   // flag word 4 (GV_VIEW_*)
  int32_t customPageWidth;
  int32_t customPageLength;

  // --- the objects and the host ---
  GVGridvale* report;
  void* control;  // the control object, null for a window-less instance
  void* treeSettings;
  void* hostData;  // what the host handed to the compile
  void* viewportSettings;
  int32_t viewportFocalPage;    // the viewport's pages.focal.page less 1 (0 gives page 1)
  int32_t viewportSetupPage;    // the viewport's page being set up while it paints (1-based), else 0
  int32_t viewportPointerPage;  // the viewport's page under the pointer at the last paint, 0 none
  GVResourceLocatorHook resourceLocator;
  GVHostFunctionHook externalFunction;
  GVInstance* crosstabSource;  // a crosstab report's source instance
  uint8_t crosstabStaticMode;  // crosstab.staticmode: describe and modify stay on the shown report
  void* nestedBlock;           // a nested child's GVNestedEntry; a parent's 96-byte block
  void* runtimeContext;        // the host's run-time session a loader was given, or null
  wchar_t** libraryList;       // lower-cased pool copies of the library paths, null-terminated;
                               // kept only when one names a container (.exe, .dll, .kxd) or a .kxl library
  uint16_t libraryCount;
  wchar_t* entryName;  // the library entry the instance was loaded from

  // --- the view and control state ---
  int16_t rowFocusKind;  // 1 focus rectangle, 2 hand bitmap
  int16_t rowFocusOffset;
  HBITMAP rowFocusBitmap;
  int16_t rowFocusHeight, rowFocusWidth;
  int32_t topRow;
  HANDLE ownScrollBars[6];  // two horizontal bars, splitter, vertical bar, corner, split cursor
  int16_t splitOffset;      // horizontal split position
  // A split asked for while the control has no width yet, with the right pane's position
  // asked for with it: both are applied at the first size (split 0: none waiting).
  int32_t waitingSplit;
  int32_t waitingPosition2;
  bool waitingPosition2Given;
  int16_t clientWidth, clientHeight;
  void* editTable;
  HWND editWindow;
  int16_t currentEdit;  // -1 none
  RECT editRect;        // left -1: none
  uint32_t changeCount;
  int32_t evalRow;           // the row attribute expressions are evaluated for
  int32_t currentPrintPage;  // -1 none
  void* hostObject;
  GVRecoveryFrame* recoveryFrame;
  uint32_t timerEnabled;
  uint32_t timerInterval;  // ms; 0 is 60000, more than 60000 is cut
  uint32_t timerActive;
  void* sortCriteria;
  uint16_t pendingSysChar;
  int32_t richTextView[4];
  int16_t richTextViewExtra[2];
  uint16_t scrollTimer;
  HWND childEdit, childList, childStatic;
  HCURSOR dragCursor;
  HCURSOR ownCursor;
  GVInstance* dropDownInstance;
  void* queryRowData;
  wchar_t* emptyText;
  void* richText;
  void* reportFile;
  uint32_t eventArgs[8];
  wchar_t* eventText;
  uint32_t hostCallbackData;
  uint32_t hostSetting;
  void* hostCallback;
  void* hostHandler;  // GVHostNotifyHandler, in place of the callback when set
  uint16_t decimalChar;
  uint32_t eventMask;   // -1: all events
  uint32_t eventMask2;  // -1
  void* lastObject;
  int32_t lastObjectRow;
  void* workBlocks[6];
  void* exprRuntime;    // the expression engine's run-time state (aggregates, dependencies)
  void* layoutState;    // display size, page geometry, page table, computed band heights
  uint8_t* wheelState;  // 14-byte block of a control window
  uint32_t pendingMark;
  wchar_t* rowFocusPictureName;
  uint32_t objectTimerCount;
  void* objectTimers;
  uint32_t objectTimerWords[2];
  GVInstance* parentInstance;   // for a control nested in another report's window
  GVRenderingEngine* renderer;  // the renderer drawing now
  GVScreenRenderer* screenRenderer;
  void* accessibleObject;
  void* altView;
  void** tabObjects;
  int32_t tabObjectCount;
  int32_t lastTabIndex;
  uint32_t reportOwnedElsewhere;  // the report object is not deleted with the run-time side
  uint32_t hostOwned;             // made for a host, which destroys it: a control window only borrows it
  uint32_t styleWithoutWindow;    // the style word before a control window took the instance
  GVRowSlabs* rowSlabs;           // where the row records are carved from (rowstore/row_slabs.h)
  wchar_t* pendingEditText;       // a window-less instance's editor text (pool), or null
  int16_t pendingEditColumn;      // a window-less instance's current column without an object, 0 none

  // --- words a host keeps in the instance through the window-handle entry points ---
  uint16_t hostSwitch;  // 0 or 1
  int32_t hostWord;
  int32_t hostWord2;       // the instance form's word
  int32_t hostNotifyWord;  // kept beside the event mask

  // --- words the external table keeps for the report and control objects, and the
  // host's retrieval hook: stored and read back for the host, read by nothing else ---
  uint16_t reportWordA;
  int32_t reportWordC;  // the report object's first setting word
  int32_t reportWordD;
  int32_t reportWordE;
  int32_t controlWordA;
  int32_t controlWordB;  // a change repaints the control
  void* retrieveHook;

  // --- the control window, its messages, zoom, help and the test hook ---
  uint16_t zoom;         // percentage of the view; 0 none (as 100)
  uint16_t previewZoom;  // percentage of the print preview; 0 none
  wchar_t* helpFile;     // the host's help file (pool), optionally ">window"; null none
  wchar_t* helpContext;  // the default help context (pool), or null
  uint16_t helpKind;     // 1 context number, 2 keyword, other values the contents

  // --- painting the control: the paint road, the renderers, scrolling ---
  int32_t verticalPosition;  // pixels of the row area above the view (a row top)
  int32_t verticalMaximum;   // the largest vertical position
  int32_t visibleHeight;     // of the detail area, in pixels
  int32_t verticalLineStep;
  uint32_t paintFlags;  // GV_PAINT_*

  // --- the paint service, its caches, bands and borders ---
  GVFontEntry* fontCache;  // the paint service's GDI object caches (control/paint_service.h)
  GVBrushEntry* brushCache;
  GVPenEntry* penCache;
  uint32_t printStatus;          // sign bit: abort the pass at the next band or row
  uint32_t paintSwitches;        // GV_PAINT_*
  int16_t newspaperColumn;       // the newspaper column being painted, from 1 (0: none)
  uint32_t objectTimerCapacity;  // entries room in objectTimers

  // --- grid columns, colours and report geometry ---
  GVGridColumnTable* gridColumns;  // grid styles: the column table once built, else null
  HCURSOR columnResizeCursor;      // shown over a column's right edge in the header area
  int32_t reportWidth;             // report units: the right-most extent of the objects
  uint16_t nativePdfOutput;        // 1 while native PDF pages are drawn

  // --- scrolling, navigation and the current cell ---
  int32_t horizontalPosition;   // pixels of the left (or only) pane's offset
  int32_t horizontalPosition2;  // the right pane's of a split view
  int32_t horizontalMaximum;    // largest position of each pane, at least 0
  int32_t horizontalMaximum2;
  int32_t paneWidth, paneWidth2;  // visible width of each pane
  int32_t horizontalLineStep;     // an eighth of the client width, at least 10
  int32_t tallRowOffset;          // tall-row mode: pixels inside the current row
  int16_t splitBarDrawnAt;        // x + 1 of the dragged split bar drawn in XOR, 0 none

  // --- keys, focus, child notifications, instance operations, the rich-text host ---
  HMODULE richTextModule;  // the second rich-text module once loaded, else null

  // --- in-place editors and the editor service ---
  int32_t editCellRow;  // the cell whose item text the editor was last given (0-based), -1 none
  int16_t editCellColumn;

  // --- static and list children, cell selection ---
  struct KcList* cellSelection;  // KCLIST of GVCellRange (control/cell_selection.h), null none

  // --- hit testing, the mouse, tooltips and resizing ---
  int16_t mouseAction;         // GV_MOUSE_* (layout/hit_test.h): what the cursor logic found
  GVGobRecord* mouseObject;    // the object under the mouse as the cursor logic found it
  HCURSOR rowResizeCursor;     // loaded once from the engine's cursor resource 5
  int32_t lastClickTime;       // GetMessageTime of the last left click
  GVGobRecord* pressedButton;  // the button pressed by the left button, or null
  int32_t pressedRow;          // its row, -1 none
  int16_t dragStartY;          // where a row-height drag started
  int16_t lastDragY;           // where its XOR line stands now
  int32_t resizedRow;          // the row being resized (0-based)
  GVGobRecord* dragObject;     // the object under the mouse when an object drag started
  void* dragState;             // the object drag record (control/resize.cpp), or null
  uint16_t mouseFlags;         // GV_MOUSEFLAG_* (control/control_mouse.cpp)

  // --- query mode and criteria ---
  wchar_t* criteriaData;    // the criteria rows of the last confirmed criteria dialog (pool), or null
  wchar_t* criteriaSelect;  // the SELECT that dialog made, for the caller of slot 16 (pool), or null
  uint16_t querySort;       // the sort row of query mode: 0 none, 1 shown, 2 shown and sorting by names

  // --- nested reports ---
  void* nestedReports;  // a parent's nested objects with their children and row entries (styles/nested)

  // --- item access through the data owner ---

  // --- the rich-text report and its host ---

  // --- the print job ---
  // The printer of the last context made (pool copies, or null); freed after a job.
  wchar_t* printerDriver;
  wchar_t* printerDevice;
  wchar_t* printerPort;
  int16_t printMarginPixels[4];  // left, top, right, bottom in the context's pixels; 0 after a job
  int32_t printPass;             // 1 from the printer layout pass to the end of the job
  void* printTimeStamp;          // the job's start (a KcDateTime) while it runs, else null
  HBITMAP screenSnapshot;        // the client area as the job started; the paint handler shows it
  HBITMAP crosstabSnapshot;      // a crosstab's client area as its retrieve began; shown meanwhile
  int32_t printPageShift;        // how far placing the page moved the vertical position
  int32_t printPagesAcross;      // pages across drawn so far for the page down
  int32_t printPageCount;        // the running job's page count, 0 outside a job

  // --- the printer context and paper ---

  // --- print preview and the print dialog ---
  int16_t previewDragKind;       // GV_PREVIEW_DRAG_* (layout/print_preview.h) while a margin is dragged, 0 none
  int16_t previewDragLine[2];    // x or y of the XOR line of the drag, twice
  HFONT previewRulerFont;        // made once for the ruler numbers, deleted with the instance
  int32_t previewPhysicalWidth;  // the whole paper in screen pixels at 100 %
  int32_t previewPhysicalHeight;
  int32_t previewRowAreaHeight;  // printer pixels of a page less margins, header and footer
  int16_t previewMargins[4];     // left, top, right, bottom in preview pixels from the sheet's outer edge
  int32_t previewPageOffset;     // how far the sheet is scrolled down inside the page shown
  int32_t previewStrip;          // the page across shown of a report wider than the paper (0 the first)
  int32_t previewStripX;         // where that page across starts in the report, preview pixels
  int32_t previewScrollMaximum;  // the vertical bar's range over every sheet, less the part shown

  // --- the print proxy and per-row objects ---

  // --- web generation arguments ---
  // The serial of the instance's last web generation (html/web_gen_args.h), which its
  // page's context carries: a posted context with another serial came from another page.
  int32_t webGenSerial;
  // --- client rows and the posted context ---
  uint8_t* webContextSecret;  // the host's key for the server-group tag (pool block), or null
  int32_t webContextSecretLength;
  // --- report file data streams ---
  int32_t rowHeaderSaves;  // the host asked that saves and loads of files carry row headers
  // --- XML export ---
  wchar_t* xmlErrorText;  // the messages of the last export template that did not parse (pool), or null
  // --- spreadsheet ---
  wchar_t* saveAsErrorText;  // why the last save-as was refused (pool), or null
};

#pragma pack(pop)

// Presentation style codes (GVInstance::presentationStyle); the other codes up to 9
// are kept as written.
enum : int16_t {
  GV_PRESENTATION_GRID = 1,
  GV_PRESENTATION_LABEL = 2,
  GV_PRESENTATION_GRAPH = 3,
  GV_PRESENTATION_CROSSTAB = 4,
  GV_PRESENTATION_COMPOSITE = 5,
  GV_PRESENTATION_OLE = 6,
  GV_PRESENTATION_RICHTEXT = 7,
  GV_PRESENTATION_TREE = 8,
  GV_PRESENTATION_GRID_TREE = 9,
};

// Window style bits of a control (GVInstance::style).
enum : uint32_t {
  GV_STYLE_OWN_SCROLLBARS = 0x1,
  GV_STYLE_LIVE_SCROLL = 0x2,  // the thumb moves the view while it is dragged
  GV_STYLE_FOCUS_RECT = 0x4,
  GV_STYLE_NESTED = 0x10,
  GV_STYLE_NO_FOCUS_MARK = 0x40,
  GV_STYLE_NAMED_REPORT = 0x80,
  GV_STYLE_NO_PRINT_MARGINS = 0x100,  // printed pages have no margins
  GV_STYLE_DATA_ONLY = 0x400,
  GV_STYLE_RIGHT_TO_LEFT = 0x800,
  GV_STYLE_CREATE_RECORD = 0x1000,
};

// Flags of the paint road (GVInstance::paintFlags).
enum : uint32_t {
  GV_PAINT_VBAR_SHOWN = 0x1,       // the vertical bar has its 0..10000 range
  GV_PAINT_UPDATING_BARS = 0x2,    // re-entry guard of the bar update
  GV_PAINT_HRANGE_SET = 0x4,       // the horizontal bar has its 0..10000 range
  GV_PAINT_TALL_ROWS = 0x8,        // tall-row mode: the vertical position is the row offset
  GV_PAINT_THUMB_TRACKING = 0x10,  // a thumb drag is in progress
  GV_PAINT_LINE_SCROLL = 0x20,     // a row step runs: a nested go-to-row does not scroll
  GV_PAINT_RIGHT_PANE = 0x40,      // the current cell lies in the right pane
};

// Flag word 1.
enum : uint32_t {
  GV_F1_PRINT_CANUSEDEFAULTPRINTER = 1u << 27,
  GV_F1_PRINT_DRIVER_COPIES = 1u << 28,  // the driver prints the copies (the device mode asks)
  GV_F1_PRINT_OVERRIDEPRINTJOB = 1u << 29,
  GV_F1_PRINT_CLIPTEXT = 1u << 30,
};

// Flag word 2 (stateFlags).
enum : uint32_t {
  GV_STATE_NO_NOTIFY_WINDOW = 0x1,
  GV_STATE_QUERY_MODE = 0x2,
  // A rich-text report was handed a printer context; the same bit the layout clears
  // when a preview pass ends (GV_LAYOUT_STATE_PREVIEW_ENDED).
  GV_STATE_PRINT_RICHTEXT_DC = 0x40,
  GV_STATE_HAS_EXPRESSIONS = 1u << 7,
  GV_STATE_SELECTED_MOUSE = 1u << 8,
  GV_STATE_LAYOUT_DUE = 1u << 9,
  GV_STATE_AGGREGATES_DUE = 1u << 10,
  GV_STATE_REDRAW_OFF = 1u << 11,
  GV_STATE_PREVIEW_RULERS = 0x4,  // print preview shows rulers
  GV_STATE_PREVIEW_FIT = 0x8,     // the preview zoom fits the sheet into the window
  GV_STATE_PRINT_PREVIEW = 0x1000,
  GV_STATE_COLUMNS_CHANGED = 0x2000,  // a grid column was moved or resized
  GV_STATE_HAS_FOCUS = 1u << 24,      // the control window has the input focus
  GV_STATE_GRAPH_ROW_INSTANCES = 0x4000,
  GV_STATE_SYSKEY_TAKEN = 1u << 18,  // a system key was taken: its WM_SYSCOMMAND is swallowed
  GV_STATE_CAPTURE = 1u << 25,       // the control holds the mouse capture
  GV_STATE_OBJECT_POINTERS = 1u << 17,
  GV_STATE_PRINTING = 1u << 26,          // printer units in force; the window refuses to close
  GV_STATE_EDIT_TEXT_STALE = 1u << 27,   // the editor's text is to be put in again
  GV_STATE_ENGINE_SETS_TEXT = 1u << 19,  // the engine sets the editor's text: its changes are no user's
  GV_STATE_DROPDOWN_SHOWN = 1u << 22,    // the current cell's drop-down is to be shown
  GV_STATE_EDITOR_HIDDEN = 1u << 28,     // the editor is hidden, to be shown when placed
};

// Flag word 3 (modeFlags).
enum : uint32_t {
  GV_MODE_LEFT_BUTTON = 0x1,
  GV_MODE_ROW_FOCUS_SENDING = 0x10,  // 2048 is being sent: not again from within
  GV_MODE_WINDOWS4 = 0x20,
  // NOUSERPROMPT: no message boxes. The window-less data side sets it too, so a
  // host without a window is never blocked by a box.
  GV_MODE_NOUSERPROMPT = 0x80,
  GV_MODE_DATA_ONLY = 0x80,
  GV_MODE_OLE_ROW_OBJECTS = 0x400,
  GV_MODE_GRID_COLUMNMOVE = 1u << 17,
  GV_MODE_PRINT_COLLATE = 1u << 19,
  GV_MODE_NESTED_ATTACHED = 1u << 15,  // a nested child holds one parent row's rows
  GV_MODE_NESTED_CHILD = 1u << 24,
  GV_MODE_HAS_NESTED = 0x2000000,
  GV_MODE_PRINT_PROMPT = 1u << 28,
  GV_MODE_PREVIEW_NO_DRAG_LINE = 1u << 20,  // a margin drag has drawn no XOR line yet
  GV_MODE_PREVIEW_DRAG_PENDING = 1u << 21,  // a margin drag waits for its button-up
  GV_MODE_ROW_HEADERS = 1u << 27,           // data streams written or read now carry row headers
};

// Flag word 4 (viewFlags).
enum : uint32_t {
  GV_VIEW_PRINT_PREVIEW_BACKGROUND = 1u << 3,
  GV_VIEW_PRINT_BACKGROUND = 1u << 4,
  GV_VIEW_SHOWBACKCOLORONXP = 1u << 6,
  GV_VIEW_GOBS_REMOVED = 1u << 7,         // gobs of the report were removed
  GV_VIEW_NO_ARGUMENT_PROMPT = 1u << 10,  // "Cancel All" of the argument dialog: ask no more
  GV_VIEW_DESCRIBE_EVALUATING = 1u << 8,
  GV_VIEW_PRINT_PREVIEW_OUTLINE = 1u << 11,
  GV_VIEW_WHEEL_PAGES = 1u << 14,  // the wheel turns pages
  GV_VIEW_MEASURING = 1u << 15,    // a gob is visited for measurement
  GV_VIEW_XSLFO = 1u << 20,
  GV_VIEW_HIDEGRAYLINE = 1u << 21,
  GV_VIEW_WEB_PAGES = 1u << 24,
  GV_VIEW_PLAIN_TEXT = 1u << 25,
  GV_VIEW_HTMLGV = 1u << 26,
  GV_VIEW_HOVER_EFFECT = 1u << 29,  // a hover effect is shown
  GV_VIEW_PRINT_PREVIEW_BUTTONS = 1u << 30,
  GV_VIEW_PRINT_BUTTONS = 1u << 31,
  GV_VIEW_NO_GROUP_PAGE_BREAKS = 1u << 27,  // text output ignores the groups' new-page flags
  GV_VIEW_METAFILE_DRAWING = 1u << 28,      // the report is drawn into a metafile snapshot
};

// Switches of the paint service (GVInstance::paintSwitches).
enum : uint32_t {
  GV_PAINT_RELEASE_GDI = 0x1,              // delete an object's font, pen and brush right after drawing it
  GV_PAINT_NO_SEPARATORS = 0x2,            // no etched separators between lines
  GV_PAINT_NESTED_BACKGROUNDS = 0x4,       // a nested child paints its detail backgrounds
  GV_PAINT_SUMMARY_BACKGROUND = 0x8,       // the summary background is printed too
  GV_PAINT_COLOR_PRINTING = 0x10,          // keep colours on a two-colour printer
  GV_PAINT_NESTED_ASKS_BACKGROUND = 0x20,  // the nested object asks for its child's backgrounds
  GV_PAINT_BANDS_LAID_OUT = 0x40,          // the bands hold their client rectangles (hit tests read them)
};

// 1 when the record's tag reads "pgv" and a NUL.
inline int gvHasInstanceTag(const GVInstance* instance) {
  if (!instance) return 0;
  // The four characters compared as one word.
  uint32_t tag;
  memcpy(&tag, instance->tag, sizeof tag);
  return tag == (uint32_t{'p'} | uint32_t{'g'} << 8 | uint32_t{'v'} << 16) ? 1 : 0;
}

// A new zeroed block of the instance's pool (and sub-pool); null when exhausted.
void* gvInstanceAlloc(GVInstance* instance, size_t bytes);
// A pool copy of a text, null for a null text.
wchar_t* gvInstanceStrDup(GVInstance* instance, const wchar_t* text);

// A pool text of the instance (or null), freed when the holder goes.
class GVPoolText {
 public:
  GVPoolText(GVInstance* instance, wchar_t* text) : instance_(instance), text_(text) {}
  ~GVPoolText() {
    if (text_) KcPoolFree(instance_->pool, text_);
  }
  GVPoolText(const GVPoolText&) = delete;
  GVPoolText& operator=(const GVPoolText&) = delete;
  const wchar_t* get() const { return text_; }

 private:
  GVInstance* instance_;
  wchar_t* text_;
};

// The instance's evaluation row set to `row` for the life of the object, then put back.
class GVEvalRowScope {
 public:
  GVEvalRowScope(GVInstance* instance, int32_t row) : instance_(instance), saved_(instance->evalRow) {
    instance_->evalRow = row;
  }
  ~GVEvalRowScope() { instance_->evalRow = saved_; }
  GVEvalRowScope(const GVEvalRowScope&) = delete;
  GVEvalRowScope& operator=(const GVEvalRowScope&) = delete;

 private:
  GVInstance* instance_;
  int32_t saved_;
};
