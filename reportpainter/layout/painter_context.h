// The painter's working records: the painter context that the layout view owns and every
// painter function takes first, and the records the loader makes for the report's layout.
// The open request the IDE hands over is part of the painter's face, gvdesign/gvdesign.h.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvdesign/gvdesign.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_site.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxsystem.h"

typedef SyFrameDescriptor GvFrameDescriptor;

// Context flags.
#define GVF_CLEARING_SELECTION 0x1
#define GVF_QFR 0x8
#define GVF_DRAGGING 0x40
#define GVF_NOT_ENTRY 0x80
#define GVF_IN_OLE 0x200
#define GVF_SELECT_MOUSE 0x400
#define GVF_COLUMN_MOVE 0x800
#define GVF_NSA 0x80000
#define GVF_SRD 0x100000
#define GVF_BACKCOLOR_XP 0x400000

// The report's own attributes the painter keeps (texts are pool copies the context owns).
typedef struct GvReportSettings {
  int32_t timerInterval;
  wchar_t documentName[32];
  wchar_t printerName[64];
  int16_t orientation;
  int32_t marginLeft, marginRight, marginTop, marginBottom;
  int16_t paperSize, paperSource;
  int32_t canUseDefaultPrinter;
  // prompt, buttons, preview.buttons, overrideprintjob, cliptext, collate, preview.outline,
  // background, preview.background
  int32_t printFlags[9];
  int16_t printColumns;
  int32_t printColumnsWidth;
  wchar_t* labelName;
  int16_t labelWidth, labelHeight, labelRows, labelRowsSpacing, labelColumns, labelColumnsSpacing;
  int32_t labelTopDown, labelSheet;
  int16_t labelShape;  // 3 oval, 5 rectangle, else round rectangle
  int16_t labelEllipseHeight, labelEllipseWidth;
  wchar_t* oleClientClass;
  wchar_t* oleClientName;
  int16_t gridLines;
  int32_t hideGrayLine;
} GvReportSettings;

#define GV_DISPLAY_NAME 360

// The painter bar's state: the font, alignment, border and slide commands the bar shows,
// the (text, background) colour pair of each colour kind 0 to 5, and the border newly
// inserted controls of each border group 0 to 3 get.
typedef struct GvPainterBar {
  int16_t fontHeight;
  int32_t bold, italic, underline, strike;
  int32_t alignment;  // 1092, 1094, 1096 or 1098
  int32_t border;     // 1760 ... 1772
  int32_t slide;      // 1812 ...
  uint32_t colours[6][2];
  int16_t borderKinds[4];
} GvPainterBar;

// What the data source painter handed back for the next report (message 1062).
typedef struct GvPendingSource {
  const wchar_t* text;
  void* second;
  int16_t sourceValue;
  int32_t value;
} GvPendingSource;
// The menu-related state of a context: a table of 32-bit entries filled and read by the
// commands, and the two words that follow its count and capacity.
typedef struct GvMenuState {
  uint32_t* entries;
  int16_t count, capacity;
  int16_t first, second;  // 1 and 3055 for a new context
} GvMenuState;

// The font faces the painter offers, sorted.
typedef struct GvFontList {
  int count;
  wchar_t** faces;
} GvFontList;

struct GvLayoutRecord;
struct GvTreeDefinition;
struct GvReportRecords;

// The canvas's handle of a graphic object and of a band.
typedef void* GvGob;
typedef void* GvBand;

typedef struct GvPainterContext {
  SyIdeContext* ide;
  KCPOOL pool;
  KCSUBPOOL subPool;
  HWND viewWindow;
  HWND menuWindow;
  HWND canvas;
  uint32_t childItem;
  uint32_t pendingRequest;
  int16_t style;  // presentation style
  int16_t insertTool, insertKind;
  GvGob currentControl;
  wchar_t* painterName;
  wchar_t* objectName;
  wchar_t displayName[GV_DISPLAY_NAME];
  HINSTANCE* module;
  int16_t clientWidth, clientHeight;
  GvLayoutRecord* layout;
  int32_t modified;
  int32_t tabOrderEditing;
  int32_t connected;
  void* dataSourceEdit;
  int32_t rulersShown;
  int32_t simplified;
  int32_t openedFromFile;
  int32_t reloading;
  int32_t refuseNextClose;
  uint32_t flags;
  GvGob mainControl;
  int16_t fileMode;
  int16_t currentGroup;
  HWND frame;
  void* runRequest;
  IKcServiceSite* site;
  IKX_UndoManager* undo;
  wchar_t* entryName;  // "%s(%s)", set by message 1110
  wchar_t* fileName;   // set by message 1110
  int32_t loading;
  GvTreeDefinition* tree;
  // Further fields of the layout editing.
  KCHASH names;          // control-name table
  int32_t untitled;      // the report counts as new
  int32_t reportLoaded;  // a report is on the canvas
  int16_t units;         // the report's units
  int16_t bandSelected;
  wchar_t* syntax;  // the source kept at load (the writer's base)
  void* retained;   // retained rows, or null
  HFONT rulerFont;
  int dpiX, dpiY;
  wchar_t* sourceFile;  // a ".srd" start argument
  wchar_t* proxy[5];    // UseProxy, Host, Port, UserName, PassWord
  GvPainterBar bar;
  GvPendingSource* pendingSource;  // made by message 1062 when no edit is active
  HGLOBAL dataSourceResult;        // kept for the active data-source edit
  int16_t sourceValue;             // the data source the painter works with
  int32_t minimized;               // set by the layout view's WM_SIZE (size type 2)
  wchar_t* tempFile;               // the engine's temporary file, deleted with the view
  int32_t rowsPerDetail;
  int32_t loadedControls;  // controls the last load put on the canvas
  GvReportSettings report;
  struct GvReportRecords* records;  // web, export and import settings, template sets, viewport
  // The layout canvas's defaults: the default font and its GDI font, the measures of that
  // font, the font list, the last mouse position, the outline and frame-menu states.
  void* defaultFont;  // the canvas's attribute record
  HFONT defaultGdiFont;
  int16_t averageCharWidth, textHeight;
  struct GvFontList* fonts;
  int16_t mouseX, mouseY;
  int32_t outlineShown;
  int32_t noFrameMenus;
  HWND toolWindow;  // the floating tool window, or null: hidden and shown with the painter
  GvMenuState menuState;
  // The canvas's table-blob and ink-picture gobs in the order they were made (lists made
  // on first use, destroyed by the reload).
  struct KcList* tableBlobGobs;
  struct KcList* inkPictureGobs;
  // The report objects made for the preview's run requests, destroyed with the context.
  struct KcList* previewObjects;
  // The column list of a web-service data source with an assembly (a GvColumnListRequest).
  struct GvColumnListRequest* webServiceColumns;
  // The OLE gobs' sites, the gob active in place and the Insert Object answer (ole_objects.h).
  struct GvOleState* ole;
  // The style of new controls and of the selection: the face of the current font, the
  // line style (0-14) of new lines and shapes (the fill command is menuState.second), and
  // the texts of the frame's status items 2 (kind and name) and 3 (position and size).
  wchar_t fontFace[32];
  int16_t lineStyle;
  wchar_t statusKind[180];
  wchar_t statusPosition[64];
  // The expression check the property pages take and give back, over the report built
  // from `syntax` (expression_check.h); made again when the source changes.
  struct GvKeptCheck* keptCheck;
  // The bytes of the source file the report was opened from (pool memory, null for a
  // report from elsewhere) and whether it is the XML form: a save with no edit since the
  // load writes them as they were.
  unsigned char* loadedBytes;
  uint32_t loadedSize;
  int32_t loadedXml;
  // The comment of the library entry the report was loaded from (empty when it has none),
  // which a save into that entry keeps.
  wchar_t entryComment[256];
} GvPainterContext;
