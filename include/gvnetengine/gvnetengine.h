/* gvnetengine.dll: what a host calls.
 *
 * A host reaches the engine through five function-table factories exported by ordinal
 * (100-104), through the window-handle entry points, the loaders and a few host entry
 * points exported by name, and through the records below, whose layouts are part of the
 * interface. Every slot and entry point uses the standard call (the callee removes the
 * arguments) and takes 32-bit arguments; texts are zero-terminated UTF-16. A table slot
 * takes its object first and returns 1 when it carried out the call, 0 when its handle
 * named nothing, with the operation's result in its last argument, unless its comment
 * says otherwise. The deleting destructors are member functions (this in ECX).
 *
 * Handles: a GVInstance pointer is an instance handle, made by a loader or a create slot
 * and destroyed by external slot 15; a control window holds its instance in window word
 * 0. A handle that is no live instance counts as a null handle.
 */
#ifndef GVNETENGINE_H
#define GVNETENGINE_H

#include <windows.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GV_STDCALL __stdcall
#if defined(__GNUC__)
#define GV_THISCALL __attribute__((thiscall))
#else
#define GV_THISCALL __thiscall
#endif

#ifdef __cplusplus
#define GV_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define GV_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* Opaque handles. */
typedef struct GVInstance GVInstance;

/* ==== result codes ======================================================== */

/* Codes of the window-handle entry points, passed on by the slots. */
#define GV_OK 0
#define GV_ERR_ROW (-1)        /* row out of range */
#define GV_ERR_COLUMN (-2)     /* column out of range, or refused for the style */
#define GV_ERR_NO_CURRENT (-3) /* no current row or item */
#define GV_ERR_NO_OBJECT (-4)  /* the column has no object */
#define GV_ERR_NOT_REPORT                                                               \
  (-5)                         /* not a report control, window-less, a null pointer, or \
                                * an argument the call cannot take */
#define GV_ERR_NOT_FOUND (-6)  /* object not found */
#define GV_ERR_EXPRESSION (-7) /* an expression does not compile */
#define GV_ERR_CANCELLED (-9)  /* a dialog was cancelled or failed */
#define GV_ERR_INDEX (-15)     /* index out of range */
/* What a semantic slot stores for a null instance handle. */
#define GV_ERR_NO_INSTANCE (-13)
/* The table's retrieval strategy has no object that takes a record. */
#define GV_ERR_NO_STRATEGY_OBJECT (-17)
/* What a slot or message whose operation the engine does not carry out stores or
 * returns (print slots store -1); the value is GV_ERR_NOT_REPORT's, which hosts rely on. */
#define GV_ERR_NOT_BUILT (-5)

/* ==== messages a host sends the control window ============================ */

/* The control's own messages (WM_USER + n); the result of each is the entry point's. */
#define GV_MSG_RESTORE_EDIT_TEXT 1302 /* the editor shows the current item's text again */
#define GV_MSG_PRINT 1303             /* wParam 0x10 gvPrintEx, 0x1 the cancel dialog */
#define GV_MSG_UPDATE 1304
#define GV_MSG_SAVE_ROWS_AS 1305
#define GV_MSG_RETRIEVE 1306
#define GV_MSG_DELETE_ROW 1307
#define GV_MSG_SORT 1308
#define GV_MSG_SET_SORT 1309
#define GV_MSG_FILTER 1310
#define GV_MSG_SET_FILTER 1311
#define GV_MSG_INSERT_ROW 1312
#define GV_MSG_CURRENT_ROW 1313
#define GV_MSG_CURRENT_COLUMN 1314
#define GV_MSG_SCROLL_TO_ROW 1315 /* the scroll commands 1315-1319, 1324-1327, 1348 */
#define GV_MSG_NEXT_ROW 1316
#define GV_MSG_PRIOR_ROW 1317
#define GV_MSG_NEXT_PAGE 1318
#define GV_MSG_PRIOR_PAGE 1319
#define GV_MSG_ROW_COUNT 1320
#define GV_MSG_DELETED_COUNT 1321
#define GV_MSG_FILTERED_COUNT 1322
#define GV_MSG_MODIFIED_COUNT 1323
#define GV_MSG_FIRST_ROW 1324
#define GV_MSG_FIRST_COLUMN 1325
#define GV_MSG_LAST_ROW 1326
#define GV_MSG_LAST_COLUMN 1327
#define GV_MSG_IMPORT 1328
#define GV_MSG_RESET 1329
#define GV_MSG_SET_TAB_ORDER 1330
#define GV_MSG_SELECT_ROW 1333
#define GV_MSG_NEXT_SELECTED_ROW 1334
#define GV_MSG_CLICKED_COLUMN 1335
#define GV_MSG_CLICKED_ROW 1336
#define GV_MSG_IS_ROW_SELECTED 1337
#define GV_MSG_ACCEPT_TEXT 1338
#define GV_MSG_GET_SELECT 1339
#define GV_MSG_LOCKED_NO_OP 1340
#define GV_MSG_SET_SELECT 1341
#define GV_MSG_RESELECT_ROW 1342
#define GV_MSG_COLUMN_STYLE_CODE 1343
#define GV_MSG_SET_COLUMN_STYLE_CODE 1344
#define GV_MSG_ROW_FOCUS_INDICATOR 1345
#define GV_MSG_HIDE 1346
#define GV_MSG_PENDING_SYSCHAR 1347
#define GV_MSG_SCROLL_TO_COLUMN 1348
#define GV_MSG_SYSKEY 1349
#define GV_MSG_TRANSACTION_GONE 1350 /* lParam: the transaction the host ends */
#define GV_MSG_CANCEL_PRINT 1351
#define GV_MSG_OLE_NOTICE 1352 /* also: a blob's rich-text editor was left */
#define GV_MSG_EDIT_CONTROL_WINDOW 1353
#define GV_MSG_GRAPH_BY_NAME 1354
#define GV_MSG_CHILD_WINDOW 1355
#define GV_MSG_QUERY_CRITERIA 1356
#define GV_MSG_TAB_COLUMN_COUNT 1357
#define GV_MSG_ROW_DATA_WORD 1358
#define GV_MSG_DEACTIVATE_OLE 1360
#define GV_MSG_TEST_HOOK 1362
#define GV_MSG_LAST_OBJECT_NAME 1364
#define GV_MSG_IS_NESTED 1365
#define GV_MSG_PRINT_DIALOG_JOB 1366
#define GV_MSG_EDITOR_OBJECT 1367 /* WM_GETOBJECT of the cell editor, passed on */
#define GV_MSG_EDITOR_CLIENT_OBJECT 1368
#define GV_MSG_FOCUS_CLICK 1370
#define GV_MSG_CLICKED_RICHTEXT_COLUMN 1371
#define GV_MSG_ALTERNATE_VIEW 1372
#define GV_MSG_RETRIEVE_FROM_DATA_TABLE 1373
#define GV_MSG_READ_FROM_DATA_TABLE 1374

/* ==== notifications ======================================================= */

/* The codes in the high word of the WM_COMMAND (or the callback's wParam) the control
 * sends its host; the arguments are in the instance's event-argument words. */
#define GV_NOTIFY_ITEM_CHANGED 256
#define GV_NOTIFY_ITEM_SET 258
#define GV_NOTIFY_ITEM_ERROR 512
#define GV_NOTIFY_RETRIEVE_START 768
#define GV_NOTIFY_RETRIEVE_END 769
#define GV_NOTIFY_ROW_FETCHED 770
#define GV_NOTIFY_UPDATE_START 1024
#define GV_NOTIFY_UPDATE_END 1025
#define GV_NOTIFY_DOUBLE_CLICKED 1280
#define GV_NOTIFY_CLICKED 1281
#define GV_NOTIFY_RBUTTON_DBLCLK 1282
#define GV_NOTIFY_DB_ERROR 1536
#define GV_NOTIFY_WS_ERROR 1537
#define GV_NOTIFY_ITEM_FOCUS_CHANGED 1792
#define GV_NOTIFY_ROW_FOCUS_CHANGED 2048
#define GV_NOTIFY_KEY_MOVED 2049          /* after a keyboard move with control style 0x4 */
#define GV_NOTIFY_ROW_FOCUS_CHANGING 2050 /* a nonzero answer refuses */
#define GV_NOTIFY_TAB_OUT 2304            /* Tab past the last cell */
#define GV_NOTIFY_BACKTAB_OUT 2305        /* Shift+Tab before the first */
#define GV_NOTIFY_ROW_BEFORE_FIRST 2306
#define GV_NOTIFY_ROW_AFTER_LAST 2307
#define GV_NOTIFY_ENTER 2308
#define GV_NOTIFY_FOCUS_LOST 2309
#define GV_NOTIFY_FOCUS_GOT 2310
#define GV_NOTIFY_MOUSE_MOVE 2311
#define GV_NOTIFY_LBUTTON_UP 2313
#define GV_NOTIFY_RBUTTON_DOWN 2314
#define GV_NOTIFY_RBUTTON_UP 2315
#define GV_NOTIFY_EDIT_CHANGED 2316
#define GV_NOTIFY_SCROLLED_ACROSS 2317
#define GV_NOTIFY_SCROLLED_DOWN 2318
#define GV_NOTIFY_SQL_PREVIEW 2319
#define GV_NOTIFY_RESIZED 2320
#define GV_NOTIFY_MOVED 2321
#define GV_NOTIFY_SYSCHAR 2322
#define GV_NOTIFY_PRINT_START 2323 /* first argument word: the expected page count */
#define GV_NOTIFY_PRINT_PAGE 2324  /* page, copy; a nonzero answer skips the page */
#define GV_NOTIFY_PRINT_END 2325   /* the number of pages sent to the device */
#define GV_NOTIFY_KEYDOWN 2326
#define GV_NOTIFY_GRAPH_BUILT 2328 /* a graph object's graph was built; its name is the event text */
#define GV_NOTIFY_PREVIEW_MARGIN 2329
#define GV_NOTIFY_HITTEST 2336
#define GV_NOTIFY_NC_RBUTTON_DOWN 2337
#define GV_NOTIFY_NC_LBUTTON_DOWN 2339
#define GV_NOTIFY_NC_LBUTTON_DBLCLK 2340
#define GV_NOTIFY_CONNECTION_MISSING 2341
#define GV_NOTIFY_OLE_UI_ACTIVATE 2342    /* an OLE object of the report becomes UI-active */
#define GV_NOTIFY_OLE_UI_DEACTIVATE 2343  /* it leaves UI activation */
#define GV_NOTIFY_OLE_GET_FRAME_MENU 2344 /* its frame menu is about to be read */
#define GV_NOTIFY_OLE_FRAME_MENU_SET 2345 /* its frame menu was set */
#define GV_NOTIFY_OLE_OPENING 2352        /* an ole( gob's object is about to run an opening verb */
#define GV_NOTIFY_OLE_FRAME_INACTIVE 2353 /* the report window was deactivated with an object in place */
#define GV_NOTIFY_OLE_FRAME_ACTIVE 2354   /* it was activated with an object in place */
#define GV_NOTIFY_BUTTON_CLICKING 2355
#define GV_NOTIFY_BUTTON_CLICKED 2356
#define GV_NOTIFY_DRAG_ENDED 2357         /* a drag moved or resized columns or objects */
#define GV_NOTIFY_GRID_DRAG_ENDED 2358    /* follows 2357 at the end of a grid-column drag */
#define GV_NOTIFY_LIST_SCROLLED_PAST 2358 /* the keyboard moved past the rows of a list */
#define GV_NOTIFY_POSTED_ACTION 3072      /* an answer 1 refuses the posted web action */
#define GV_NOTIFY_TREE_EXPANDING 3073     /* the refusable tree events answer nonzero to refuse */
#define GV_NOTIFY_TREE_COLLAPSING 3074
#define GV_NOTIFY_TREE_EXPANDED 3075
#define GV_NOTIFY_TREE_COLLAPSED 3076
#define GV_NOTIFY_TREE_SELECTING 3077
#define GV_NOTIFY_TREE_SELECTED 3078
#define GV_NOTIFY_BLOB_EDITOR_HIDDEN 3090

/* The two codes of the semantic TransactionNotify slot that end a report's bond to its
 * transaction. */
#define GV_TRANSACTION_NOTIFY 16528
#define GV_TRANSACTION_NOTIFY_DISCONNECT GV_MSG_TRANSACTION_GONE

/* ==== records that cross the edge ========================================= */

/* Save-as request (semantic slots 101, 102 and 194; sent with message 1305 to a
 * rich-text control): the file name cut to 255 characters and terminated, the save-as
 * type, the flag word, and two words the engine fills in for slot 102 (the page width
 * and height of the PDF type). */
#pragma pack(push, 4)
typedef struct GVSaveAsRecord {
  wchar_t fileName[256];
  int32_t type;
  int32_t flags;
  int32_t pageWidth;
  int32_t pageHeight;
} GVSaveAsRecord;
#pragma pack(pop)
GV_STATIC_ASSERT(offsetof(GVSaveAsRecord, fileName) == 0, "GVSaveAsRecord.fileName");
GV_STATIC_ASSERT(offsetof(GVSaveAsRecord, type) == 512, "GVSaveAsRecord.type");
GV_STATIC_ASSERT(offsetof(GVSaveAsRecord, flags) == 516, "GVSaveAsRecord.flags");
GV_STATIC_ASSERT(offsetof(GVSaveAsRecord, pageWidth) == 520, "GVSaveAsRecord.pageWidth");
GV_STATIC_ASSERT(offsetof(GVSaveAsRecord, pageHeight) == 524, "GVSaveAsRecord.pageHeight");
GV_STATIC_ASSERT(sizeof(GVSaveAsRecord) == 528, "GVSaveAsRecord size");

/* A report's in-place frame record, which its host reaches through
 * gvWndInPlaceFrameInfo while an OLE object of an ole( gob opens and stays active in place
 * (notifications 2342-2345 and 2352-2354). The engine fills the first four fields when
 * the object becomes UI-active. The host may leave in FRAME_MENU the number of its own
 * pop-ups the object's shared menu takes: the object's frame then hands the host an
 * array of that many entries (OBJECT_MENU, announced by 2345) to fill, and merges each
 * filled pop-up into the shared menu by its group (0 the file group, 4 the container
 * group, 2 the window group). MOVED_CHILD is the window that makes room for the
 * object's tools; with TOP_LEVEL_FRAME set, the object's frame is the top-level window
 * above the report's parent instead of the parent. The record lives as long as the
 * report. */
#pragma pack(push, 4)
typedef struct GVInPlaceMenuEntry {
  HMENU popup;
  UINT flags; /* MF_ flags the pop-up is inserted with (the low byte of its menu state) */
  wchar_t caption[128];
  int32_t group;
} GVInPlaceMenuEntry;
typedef struct GVInPlaceFrameRecord {
  GVInstance* instance;
  HWND window;
  void* gob;     /* the UI-active gob record */
  void* control; /* its control object */
  HMENU frameMenu;
  GVInPlaceMenuEntry* objectMenu;
  HWND movedChild;
  int16_t topLevelFrame;
  int16_t reserved;
} GVInPlaceFrameRecord;
#pragma pack(pop)
GV_STATIC_ASSERT(offsetof(GVInPlaceMenuEntry, popup) == 0, "GVInPlaceMenuEntry.popup");
GV_STATIC_ASSERT(offsetof(GVInPlaceMenuEntry, flags) == 4, "GVInPlaceMenuEntry.flags");
GV_STATIC_ASSERT(offsetof(GVInPlaceMenuEntry, caption) == 8, "GVInPlaceMenuEntry.caption");
GV_STATIC_ASSERT(offsetof(GVInPlaceMenuEntry, group) == 264, "GVInPlaceMenuEntry.group");
GV_STATIC_ASSERT(sizeof(GVInPlaceMenuEntry) == 268, "GVInPlaceMenuEntry size");
GV_STATIC_ASSERT(offsetof(GVInPlaceFrameRecord, instance) == 0, "GVInPlaceFrameRecord.instance");
GV_STATIC_ASSERT(offsetof(GVInPlaceFrameRecord, window) == 4, "GVInPlaceFrameRecord.window");
GV_STATIC_ASSERT(offsetof(GVInPlaceFrameRecord, gob) == 8, "GVInPlaceFrameRecord.gob");
GV_STATIC_ASSERT(offsetof(GVInPlaceFrameRecord, control) == 12, "GVInPlaceFrameRecord.control");
GV_STATIC_ASSERT(offsetof(GVInPlaceFrameRecord, frameMenu) == 16, "GVInPlaceFrameRecord.frameMenu");
GV_STATIC_ASSERT(offsetof(GVInPlaceFrameRecord, objectMenu) == 20, "GVInPlaceFrameRecord.objectMenu");
GV_STATIC_ASSERT(offsetof(GVInPlaceFrameRecord, movedChild) == 24, "GVInPlaceFrameRecord.movedChild");
GV_STATIC_ASSERT(offsetof(GVInPlaceFrameRecord, topLevelFrame) == 28, "GVInPlaceFrameRecord.topLevelFrame");
GV_STATIC_ASSERT(sizeof(GVInPlaceFrameRecord) == 32, "GVInPlaceFrameRecord size");

/* Connect and disconnect parameters of the transaction table (slots 1 and 2): the host's
 * image of one transaction. The slots read the texts (a null text counts as empty) and
 * fill the codes and the two texts. */
#pragma pack(push, 1)
typedef struct GVTransactionParams {
  const wchar_t* interfaceName; /* 0 */
  const wchar_t* connectText1;  /* 4: the database */
  const wchar_t* loginName;     /* 8 */
  const wchar_t* loginPassword; /* 12 */
  const wchar_t* serverName;    /* 16 */
  const wchar_t* connectText2;  /* 20: the user id */
  const wchar_t* connectText3;  /* 24: the database password */
  const wchar_t* connectText4;  /* 28 */
  const wchar_t* connectParams; /* 32 */
  uint8_t unused;               /* 36 */
  int32_t status;               /* 37: the record's error code after a failed connect */
  int32_t secondCode;           /* 41: the database's own error number then */
  int32_t thirdCode;            /* 45: always 0 */
  wchar_t message[1024];        /* 49 */
  wchar_t answer[1024];         /* 2097 */
} GVTransactionParams;
#pragma pack(pop)
GV_STATIC_ASSERT(offsetof(GVTransactionParams, interfaceName) == 0, "interface name at 0");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, connectText1) == 4, "first connect text at 4");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, loginName) == 8, "login name at 8");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, loginPassword) == 12, "login password at 12");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, serverName) == 16, "server name at 16");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, connectText2) == 20, "second connect text at 20");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, connectText3) == 24, "third connect text at 24");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, connectText4) == 28, "fourth connect text at 28");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, connectParams) == 32, "connect parameters at 32");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, unused) == 36, "unused byte at 36");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, status) == 37, "status at 37");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, secondCode) == 41, "second code at 41");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, thirdCode) == 45, "third code at 45");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, message) == 49, "message at 49");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, answer) == 2097, "answer at 2097");
GV_STATIC_ASSERT(sizeof(GVTransactionParams) == 4145, "4145 bytes");

/* Window creation record that external slot 66 prepares for a host-created control
 * (six 32-bit words, the caller's). */
#pragma pack(push, 1)
typedef struct GVCreateRecord {
  const wchar_t* className; /* 0: set to the engine's class */
  uint32_t style;           /* 4 */
  uint32_t exStyle;         /* 8 */
  void* createParam;        /* 12: the instance when it was 0 */
  int32_t reserved5;        /* 16: cleared */
  int32_t reserved6;        /* 20: cleared */
} GVCreateRecord;
#pragma pack(pop)
GV_STATIC_ASSERT(offsetof(GVCreateRecord, className) == 0, "class name at 0");
GV_STATIC_ASSERT(offsetof(GVCreateRecord, style) == 4, "style at 4");
GV_STATIC_ASSERT(offsetof(GVCreateRecord, exStyle) == 8, "extended style at 8");
GV_STATIC_ASSERT(offsetof(GVCreateRecord, createParam) == 12, "creation parameter at 12");
GV_STATIC_ASSERT(offsetof(GVCreateRecord, reserved5) == 16, "word 5 at 16");
GV_STATIC_ASSERT(offsetof(GVCreateRecord, reserved6) == 20, "word 6 at 20");
GV_STATIC_ASSERT(sizeof(GVCreateRecord) == 24, "24 bytes");

/* Retrieval argument list of SQL substitution (external slot 29): a 16-bit word the
 * engine does not read, the argument count, then `count` entries of 460 bytes. Only the
 * name and the type code are read; the value text is the caller's. */
#define GV_SQLARG_NUMBER 1
#define GV_SQLARG_NUMBER_ARRAY 2
#define GV_SQLARG_STRING 3
#define GV_SQLARG_STRING_ARRAY 4
#define GV_SQLARG_DATETIME 5
#define GV_SQLARG_DATETIME_ARRAY 6
#define GV_SQLARG_DATE 7
#define GV_SQLARG_DATE_ARRAY 8
#define GV_SQLARG_TIME 9
#define GV_SQLARG_TIME_ARRAY 10
#define GV_SQLARG_DECIMAL 11
#define GV_SQLARG_DECIMAL_ARRAY 12
typedef struct GV_SqlArgument {
  wchar_t name[128]; /* zero-terminated, at most 127 significant characters */
  uint8_t type;      /* GV_SQLARG_* */
  uint8_t reserved[3];
  wchar_t value[100]; /* not read by the substitution */
} GV_SqlArgument;
typedef struct GV_SqlArgumentList {
  uint16_t reserved;
  uint16_t count;
  GV_SqlArgument entries[1]; /* `count` entries follow, the first here */
} GV_SqlArgumentList;
GV_STATIC_ASSERT(offsetof(GV_SqlArgument, name) == 0, "argument name");
GV_STATIC_ASSERT(offsetof(GV_SqlArgument, type) == 256, "argument type");
GV_STATIC_ASSERT(offsetof(GV_SqlArgument, reserved) == 257, "argument alignment");
GV_STATIC_ASSERT(offsetof(GV_SqlArgument, value) == 260, "argument value");
GV_STATIC_ASSERT(sizeof(GV_SqlArgument) == 460, "argument entry");
GV_STATIC_ASSERT(offsetof(GV_SqlArgumentList, reserved) == 0, "list word");
GV_STATIC_ASSERT(offsetof(GV_SqlArgumentList, count) == 2, "list count");
GV_STATIC_ASSERT(offsetof(GV_SqlArgumentList, entries) == 4, "list entries");
/* Bytes of a list of n arguments. */
#define GV_SQLARG_LIST_SIZE(n) (4 + 460 * (size_t)(n))

/* ---- syntax generation: the description of a report to generate (external slot 22) ----
 * Allocated, zero-filled and owned by the caller; the generator only reads it (and fills
 * each column's `name`). Texts are wide strings, null when not given. */
#define GV_SYNTAX_NAME_CHARS 512
typedef struct GVFontText {
  const wchar_t* height; /* 16-bit negative: points; else report units */
  const wchar_t* width;
  const wchar_t* weight;
  const wchar_t* italic;    /* set unless it starts with "0" */
  const wchar_t* underline; /* set unless it starts with "0" */
  const wchar_t* strikethrough;
  const wchar_t* charset;
  const wchar_t* pitch;  /* 0, 1 or 2 */
  const wchar_t* family; /* 1 to 5 */
  const wchar_t* face;
} GVFontText;
typedef struct GVBackgroundText {
  const wchar_t* mode;
  const wchar_t* color;
} GVBackgroundText;
typedef struct GVObjectTemplate GVObjectTemplate; /* attribute texts of an existing object */
/* One column. Type: 2 number, 3 datetime, 4 date, 5 time, 7 blob, 10 decimal, 11 real,
 * 12 long, 13 ulong, any other (8 included) char(length). */
typedef struct GVSyntaxDescColumn {
  wchar_t dbname[GV_SYNTAX_NAME_CHARS];
  wchar_t dbalias[GV_SYNTAX_NAME_CHARS];
  wchar_t name[GV_SYNTAX_NAME_CHARS]; /* filled from dbname by the generator */
  uint8_t type;
  int32_t length;
  const wchar_t* label; /* heading or label, or null */
  int16_t decimals;
  int32_t displayWidth;              /* report units; 0: from the length */
  const wchar_t* computedExpression; /* a computed field, not a table column */
  GVObjectTemplate** objectTemplate; /* crosstab rebuild only, or null */
  int32_t key;                       /* 1: part of the key */
} GVSyntaxDescColumn;
/* How headings and columns look, taken from an existing report; any entry may be null. */
typedef struct GVSyntaxDescTemplate {
  GVInstance* sourceInstance;
  void* crosstabDefinition;
  GVFontText* headingFont;
  GVBackgroundText* headingBackground;
  const wchar_t* headingColor;
  const wchar_t* headingBorder;
  int32_t headingHeight;
  GVFontText* columnFont;
  GVBackgroundText* columnBackground;
  const wchar_t* columnColor;
  int32_t columnHeight;
  const wchar_t* columnBorder;
} GVSyntaxDescTemplate;
/* `count` columns (room for count + 1); a web service when `assembly` is given. */
typedef struct GVSyntaxDescription {
  GVSyntaxDescTemplate* templ;
  int16_t count;
  const wchar_t* assembly;
  const wchar_t* nameSpace;
  const wchar_t* className;
  const wchar_t* method;
  const wchar_t* methodDefinition;
  const wchar_t* structureName;
  const wchar_t* inputParameters;
  const wchar_t* wsdl;
  int32_t resultSetParameter;
  GVSyntaxDescColumn* columns;
} GVSyntaxDescription;
GV_STATIC_ASSERT(sizeof(GVFontText) == 40, "ten font texts");
GV_STATIC_ASSERT(offsetof(GVSyntaxDescColumn, type) == 3072, "column type");
GV_STATIC_ASSERT(offsetof(GVSyntaxDescColumn, length) == 3076, "column length");
GV_STATIC_ASSERT(offsetof(GVSyntaxDescColumn, decimals) == 3084, "column decimals");
GV_STATIC_ASSERT(offsetof(GVSyntaxDescColumn, key) == 3100, "column key");
GV_STATIC_ASSERT(sizeof(GVSyntaxDescColumn) == 3104, "description column");
GV_STATIC_ASSERT(sizeof(GVSyntaxDescTemplate) == 48, "twelve template words");
GV_STATIC_ASSERT(offsetof(GVSyntaxDescription, count) == 4, "description count");
GV_STATIC_ASSERT(offsetof(GVSyntaxDescription, resultSetParameter) == 40, "result-set parameter");
GV_STATIC_ASSERT(sizeof(GVSyntaxDescription) == 48, "description");
/* The error record of the generation slots: one message, always terminated. */
#define GV_SYNTAX_ERROR_CHARS 256

/* ==== semantic function table (CreateSemanticFunctions, ordinal 101) ======= */

/* The table a host's language run time drives reports with. Every slot takes the object
 * first; `instance` is an instance handle, `window` a control window (its instance is read
 * from window word 0). A slot returns 1 when it carried out the call and 0 when its handle
 * named no live instance; it then stores GV_ERR_NO_INSTANCE (-13) in its result argument
 * (the last one, `out`), unless its comment says otherwise. "no code": nothing is stored
 * for a null handle. For a rich-text instance (style 7) the slots that have a message send
 * it to the control window, so the operation runs under the window's recovery frame.
 *
 * Texts the engine makes for a slot (describe answers, modify errors, item strings, the
 * SELECT) are new blocks of the instance's pool: the host gives them back through
 * external slot 19 (PoolFree), else they go with the instance. Texts of slots 21 and 49
 * are the report's own and are not freed.
 *
 * Item strings (slots 55-59): the text (null for a null value) and its length in
 * characters. */
typedef struct GVItemString {
  wchar_t* text;
  int32_t length;
} GVItemString;
GV_STATIC_ASSERT(offsetof(GVItemString, text) == 0, "GVItemString.text");
GV_STATIC_ASSERT(offsetof(GVItemString, length) == 4, "GVItemString.length");
GV_STATIC_ASSERT(sizeof(GVItemString) == 8, "GVItemString size");

/* Slots 15 and 16 write at most this many characters, the terminator included. */
#define GV_POINTER_TEXT_CHARS 512
/* Slot 138 writes at most this many characters, the terminator included; slot 139 the
 * second. */
#define GV_OBJECT_DESCRIPTION_CHARS 1024
#define GV_COLUMN_DESCRIPTION_CHARS 256

/* Records of the rich-text data services (slots 155-182). A field list (the control
 * gets the report's two, of column fields and of computed fields) is a count and the
 * field objects. A field description: option bits 0x20 visible, 0x01 aligned other than
 * left, 0x40 and 0x100 the field's two further options, 0x80 the width is not sized
 * automatically, 0x04 in the tab order; the width in pixels; the display format (a pool
 * copy of the instance, or untouched when the field has none). */
#pragma pack(push, 2)
typedef struct GVRtcFieldList {
  int32_t count;
  void** objects;
} GVRtcFieldList;
typedef struct GVRtcColumnDescription {
  const wchar_t* name;
  uint16_t options;
  uint16_t width;
  void* object;
  wchar_t* format;
} GVRtcColumnDescription;
typedef struct GVRtcComputeDescription {
  const wchar_t* name;
  const wchar_t* expression;
  uint16_t options;
  uint16_t width;
  void* object;
  wchar_t* format;
} GVRtcComputeDescription;
/* The print settings; the texts are the report's own (169) or copied (172). Flags are
 * 1 or 0. */
typedef struct GVRtcPrintSettings {
  const wchar_t* pageRange;
  const wchar_t* documentName;
  const wchar_t* printerName;
  const wchar_t* output; /* the print file when one is set */
  int32_t marginLeft, marginRight, marginTop, marginBottom;
  int16_t copies, pageRangeInclude, paperSize, paperSource, orientation;
  int32_t collate;      /* byte 42 */
  int32_t jobOpen;      /* byte 46: the engine opened a print job for the report */
  int32_t reserved;     /* byte 50 */
  int32_t prompt;       /* byte 54 */
  int32_t noUserPrompt; /* byte 58 */
} GVRtcPrintSettings;
typedef struct GVRtcMargins {
  int32_t left, right, top, bottom;
} GVRtcMargins;
#pragma pack(pop)
GV_STATIC_ASSERT(sizeof(GVRtcFieldList) == 8, "GVRtcFieldList size");
GV_STATIC_ASSERT(sizeof(GVRtcColumnDescription) == 16, "GVRtcColumnDescription size");
GV_STATIC_ASSERT(sizeof(GVRtcComputeDescription) == 20, "GVRtcComputeDescription size");
GV_STATIC_ASSERT(offsetof(GVRtcPrintSettings, collate) == 42, "GVRtcPrintSettings.collate");
GV_STATIC_ASSERT(offsetof(GVRtcPrintSettings, jobOpen) == 46, "GVRtcPrintSettings.jobOpen");
GV_STATIC_ASSERT(offsetof(GVRtcPrintSettings, prompt) == 54, "GVRtcPrintSettings.prompt");
GV_STATIC_ASSERT(offsetof(GVRtcPrintSettings, noUserPrompt) == 58, "GVRtcPrintSettings.noUserPrompt");
GV_STATIC_ASSERT(sizeof(GVRtcMargins) == 16, "GVRtcMargins size");

struct GVImportRowsRequest; /* the import descriptor of slot 195, below */
typedef struct IKX_GV_SemanticFunctions IKX_GV_SemanticFunctions;
typedef struct IKX_GV_SemanticFunctionsVtbl {
  /* Frees the object (through slot 197); 1, also for a null object. */
  int32_t(GV_STDCALL* Release)(IKX_GV_SemanticFunctions* self);                                        /* 0 */
  int32_t(GV_STDCALL* AcceptText)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out); /* 1 */
  int32_t(GV_STDCALL* ClearValues)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column,
                                   int32_t* out); /* 2 */
  /* Compiles source into a new instance (null when it does not compile); returns 1. */
  int32_t(GV_STDCALL* Create)(IKX_GV_SemanticFunctions* self, const wchar_t* source, const wchar_t* options,
                              GVInstance** out); /* 3 */
  /* `status` is the result argument. */
  int32_t(GV_STDCALL* CreateFromResultSet)(IKX_GV_SemanticFunctions* self, HWND window, GVInstance* instance,
                                           void* resultSet, GVInstance** newInstance, int32_t* status); /* 4 */
  /* 0 and nothing stored when the window has no instance. */
  int32_t(GV_STDCALL* CrosstabDialog)(IKX_GV_SemanticFunctions* self, HWND window, int32_t* out); /* 5 */
  int32_t(GV_STDCALL* DescribeByWindow)(IKX_GV_SemanticFunctions* self, HWND window, const wchar_t* request,
                                        wchar_t** answer); /* 6 */
  /* The answer text (instance's pool) or null; no code. */
  int32_t(GV_STDCALL* Describe)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* request,
                                wchar_t** answer); /* 7 */
  /* Gives the host text to the report and every nested report below it; no code. */
  int32_t(GV_STDCALL* SetTextOnReportTree)(IKX_GV_SemanticFunctions* self, GVInstance* instance,
                                           const wchar_t* text); /* 8 */
  int32_t(GV_STDCALL* Find)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* expression,
                            int32_t start, int32_t end, int32_t buffer, int32_t* row); /* 9 */
  int32_t(GV_STDCALL* FindPrimary)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* expression,
                                   int32_t start, int32_t end, int32_t* row); /* 10 */
  int32_t(GV_STDCALL* FindGroupChange)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t start,
                                       int32_t level, int32_t* row); /* 11 */
  /* `columnName`: a buffer of 256 characters, or null. */
  int32_t(GV_STDCALL* FindRequired)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t buffer, int32_t* row,
                                    int32_t* column, wchar_t* columnName, int32_t modifiedOnly, int32_t* out); /* 12 */
  /* Empty: return 1, also for a null handle. */
  int32_t(GV_STDCALL* Empty13)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t a, int32_t b,
                               int32_t c);                                                                  /* 13 */
  int32_t(GV_STDCALL* Empty14)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t a, int32_t b); /* 14 */
  /* 0 for a null window; the buffer holds GV_POINTER_TEXT_CHARS characters. */
  int32_t(GV_STDCALL* GetBandAtPointer)(IKX_GV_SemanticFunctions* self, HWND window, wchar_t* text);   /* 15 */
  int32_t(GV_STDCALL* GetObjectAtPointer)(IKX_GV_SemanticFunctions* self, HWND window, wchar_t* text); /* 16 */
  /* No code. */
  int32_t(GV_STDCALL* GetChild)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* name,
                                GVInstance** child, HWND* childWindow); /* 17 */
  int32_t(GV_STDCALL* GetItemStatus)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t column,
                                     int32_t buffer, int32_t* out); /* 18 */
  int32_t(GV_STDCALL* GetNextModifiedByWindow)(IKX_GV_SemanticFunctions* self, HWND window, int32_t start,
                                               int32_t buffer, int32_t* row); /* 19 */
  int32_t(GV_STDCALL* GetNextModified)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t start,
                                       int32_t buffer, int32_t* row); /* 20 */
  /* No code. */
  int32_t(GV_STDCALL* GetSQLPreview)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t** text); /* 21 */
  /* No code. */
  int32_t(GV_STDCALL* GetUpdateStatus)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* row,
                                       int32_t* buffer); /* 22 */
  /* A null handle stores -13 in `size`, not in `out`. */
  int32_t(GV_STDCALL* GetChanges)(IKX_GV_SemanticFunctions* self, GVInstance* instance, void** blob, int32_t ignored,
                                  int32_t* size, int32_t* out);                                       /* 23 */
  int32_t(GV_STDCALL* GroupCalc)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out); /* 24 */
  /* A null handle stores -13 in `size`, not in `out`. */
  int32_t(GV_STDCALL* SaveToMemoryImage)(IKX_GV_SemanticFunctions* self, GVInstance* instance, void** block,
                                         int32_t* size, int32_t* out); /* 25 */
  int32_t(GV_STDCALL* GetRowIdFromRow)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                                       int32_t buffer, int32_t* id); /* 26 */
  int32_t(GV_STDCALL* GetRowFromRowId)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t id, int32_t buffer,
                                       int32_t* row); /* 27 */
  int32_t(GV_STDCALL* ModifyByWindow)(IKX_GV_SemanticFunctions* self, HWND window, const wchar_t* text,
                                      wchar_t** error); /* 28 */
  /* Null on success, else the error text (instance's pool); no code. */
  int32_t(GV_STDCALL* Modify)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* text,
                              wchar_t** error); /* 29 */
  int32_t(GV_STDCALL* OleActivate)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t column,
                                   int32_t verb, int32_t* out);                                         /* 30 */
  int32_t(GV_STDCALL* ResetUpdate)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out); /* 31 */
  int32_t(GV_STDCALL* SetItemStatus)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t column,
                                     int32_t buffer, int32_t status, int32_t* out); /* 32 */
  int32_t(GV_STDCALL* SetPosition)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* object,
                                   const wchar_t* band, int32_t toFront, int32_t* out); /* 33 */
  int32_t(GV_STDCALL* SetSQLPreview)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* sql,
                                     int32_t* out); /* 34 */
  /* A null `other` counts as a null handle. */
  int32_t(GV_STDCALL* ShareData)(IKX_GV_SemanticFunctions* self, GVInstance* instance, GVInstance* other,
                                 int32_t* out);                                                          /* 35 */
  int32_t(GV_STDCALL* ShareDataOff)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out); /* 36 */
  int32_t(GV_STDCALL* DBCancel)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out);     /* 37 */
  int32_t(GV_STDCALL* GetDbError)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t* message,
                                  int32_t length, int32_t* code);                                          /* 38 */
  int32_t(GV_STDCALL* DeletedCount)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* count); /* 39 */
  int32_t(GV_STDCALL* DeleteRowEx)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t second,
                                   int32_t* out); /* 40 */
  int32_t(GV_STDCALL* DeleteRow)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                                 int32_t* out); /* 41 */
  /* No result argument. */
  int32_t(GV_STDCALL* Filter)(IKX_GV_SemanticFunctions* self, GVInstance* instance);                        /* 42 */
  int32_t(GV_STDCALL* FilteredCount)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* count); /* 43 */
  int32_t(GV_STDCALL* GetColumnStyleCode)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column,
                                          int32_t* out);                                                    /* 44 */
  int32_t(GV_STDCALL* GetSettingWordA)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out); /* 45 */
  int32_t(GV_STDCALL* GetSettingWordB)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out); /* 46 */
  int32_t(GV_STDCALL* GetColumnByWindow)(IKX_GV_SemanticFunctions* self, HWND window, int32_t* out);        /* 47 */
  int32_t(GV_STDCALL* GetColumn)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* column);    /* 48 */
  /* No code. */
  int32_t(GV_STDCALL* GetColumnName)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t** name); /* 49 */
  /* `*buffer` is the caller's buffer of `length` characters; no code. */
  int32_t(GV_STDCALL* GetColumnTextAttribute)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column,
                                              wchar_t** buffer, int32_t length); /* 50 */
  int32_t(GV_STDCALL* GetItemDateByWindow)(IKX_GV_SemanticFunctions* self, HWND window, int32_t row, int32_t column,
                                           void* value, int32_t buffer, int32_t original, int32_t* out); /* 51 */
  /* `value` receives a 12-byte date-time. */
  int32_t(GV_STDCALL* GetItemDate)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t column,
                                   void* value, int32_t buffer, int32_t original, int32_t* out); /* 52 */
  /* `value` receives a 16-byte decimal. */
  int32_t(GV_STDCALL* GetItemDecimal)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t column,
                                      void* value, int32_t buffer, int32_t original, int32_t* out); /* 53 */
  /* `value` receives a double. */
  int32_t(GV_STDCALL* GetItemNumber)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t column,
                                     void* value, int32_t buffer, int32_t original, int32_t* out); /* 54 */
  int32_t(GV_STDCALL* GetItemString)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t column,
                                     GVItemString* text, int32_t buffer, int32_t original, int32_t* out); /* 55 */
  int32_t(GV_STDCALL* GetItemStringByWindow)(IKX_GV_SemanticFunctions* self, HWND window, int32_t row, int32_t column,
                                             GVItemString* text, int32_t buffer, int32_t original,
                                             int32_t* out); /* 56 */
  int32_t(GV_STDCALL* GetItemStringDefault)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                                            int32_t column, GVItemString* text, int32_t buffer, int32_t original,
                                            int32_t second, int32_t* out); /* 57 */
  /* `extra` follows the result argument. */
  int32_t(GV_STDCALL* GetItemStringEx2)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                                        int32_t column, GVItemString* text, int32_t buffer, int32_t original,
                                        int32_t second, int32_t* out, int32_t extra); /* 58 */
  int32_t(GV_STDCALL* GetItemFormattedString)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                                              int32_t column, GVItemString* text, int32_t buffer, int32_t original,
                                              int32_t second, int32_t* out);                       /* 59 */
  int32_t(GV_STDCALL* GetRow)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* row); /* 60 */
  int32_t(GV_STDCALL* GetSelectedRow)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t start,
                                      int32_t* row); /* 61 */
  int32_t(GV_STDCALL* GetSQLSelect)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t** text,
                                    int32_t* out); /* 62 */
  int32_t(GV_STDCALL* GetText)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t* buffer, int32_t length,
                               int32_t* out); /* 63 */
  /* The eight connection texts into the caller's buffer. */
  int32_t(GV_STDCALL* GetTransText1)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t* buffer,
                                     int32_t length, int32_t* out); /* 64 interface name */
  int32_t(GV_STDCALL* GetTransText2)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t* buffer,
                                     int32_t length, int32_t* out); /* 65 login name */
  /* The password has no getter: an empty text and -5. */
  int32_t(GV_STDCALL* GetTransText3)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t* buffer,
                                     int32_t length, int32_t* out); /* 66 login password */
  int32_t(GV_STDCALL* GetTransText4)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t* buffer,
                                     int32_t length, int32_t* out); /* 67 server name */
  int32_t(GV_STDCALL* GetTransText5)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t* buffer,
                                     int32_t length, int32_t* out); /* 68 first connect text */
  int32_t(GV_STDCALL* GetTransText6)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t* buffer,
                                     int32_t length, int32_t* out); /* 69 second connect text */
  int32_t(GV_STDCALL* GetTransText7)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t* buffer,
                                     int32_t length, int32_t* out); /* 70 third connect text */
  int32_t(GV_STDCALL* GetTransText8)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t* buffer,
                                     int32_t length, int32_t* out); /* 71 connect parameters */
  int32_t(GV_STDCALL* GetValidate)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column,
                                   wchar_t* buffer, int32_t length, int32_t* out); /* 72 */
  int32_t(GV_STDCALL* GetValue)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column, int32_t index,
                                wchar_t* buffer, int32_t length, int32_t* out); /* 73 */
  int32_t(GV_STDCALL* GetColumnHasValues)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column,
                                          int32_t* flag, int32_t* out); /* 74 */
  int32_t(GV_STDCALL* ImportFile)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t request,
                                  const wchar_t* file, int32_t* out); /* 75 */
  int32_t(GV_STDCALL* InsertRowEx)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t second,
                                   int32_t* out); /* 76 */
  int32_t(GV_STDCALL* InsertRow)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                                 int32_t* out); /* 77 */
  int32_t(GV_STDCALL* IsSelected)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                                  int32_t* out); /* 78 */
  /* No code. */
  int32_t(GV_STDCALL* GetExportMessage)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t** text); /* 79 */
  int32_t(GV_STDCALL* SetDetailHeight)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t start, int32_t end,
                                       int32_t height, int32_t* out); /* 80 */
  int32_t(GV_STDCALL* ApplyWebContext)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t action,
                                       const wchar_t* context, int32_t* out); /* 81 */
  int32_t(GV_STDCALL* Print)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t cancelDialog,
                             int32_t* out); /* 82 */
  /* No handle: the printer-support functions' result, and 1. */
  int32_t(GV_STDCALL* PrinterHookA)(IKX_GV_SemanticFunctions* self, int32_t argument); /* 83 */
  int32_t(GV_STDCALL* PrinterHookB)(IKX_GV_SemanticFunctions* self, int32_t argument); /* 84 */
  int32_t(GV_STDCALL* PrintEx)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t alternative,
                               int32_t* out);                                                           /* 85 */
  int32_t(GV_STDCALL* CancelPrint)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out); /* 86 */
  /* No result argument: 1 when printed, -1 otherwise (also for a null handle). */
  int32_t(GV_STDCALL* PrintThroughControl)(IKX_GV_SemanticFunctions* self, GVInstance* instance,
                                           void* options); /* 87 */
  int32_t(GV_STDCALL* RowsCopyMove)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t start, int32_t end,
                                    int32_t sourceBuffer, GVInstance* target, int32_t targetRow, int32_t targetBuffer,
                                    int32_t copyOrMove, int32_t* out); /* 88 */
  int32_t(GV_STDCALL* RowsDiscardByWindow)(IKX_GV_SemanticFunctions* self, HWND window, int32_t start, int32_t end,
                                           int32_t buffer, int32_t* out); /* 89 */
  int32_t(GV_STDCALL* RowsDiscard)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t start, int32_t end,
                                   int32_t buffer, int32_t* out);                                         /* 90 */
  int32_t(GV_STDCALL* ModifiedCount)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out); /* 91 */
  int32_t(GV_STDCALL* ResetByWindow)(IKX_GV_SemanticFunctions* self, HWND window, int32_t* out);          /* 92 */
  int32_t(GV_STDCALL* Reset)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out);         /* 93 */
  int32_t(GV_STDCALL* ReselectRow)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                                   int32_t* out);                                                            /* 94 */
  int32_t(GV_STDCALL* ResetTransObject)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out); /* 95 */
  /* `arguments`: an argument array made by external slots 106 and 107, or null. */
  int32_t(GV_STDCALL* Retrieve)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t count, void* arguments,
                                int32_t* out); /* 96 */
  /* The rows of a host's table (`request` a GVDataTableRequest with `source`) into the
   * primary buffer; `first` GV_DT_REPLACE or GV_DT_APPEND. *out: the rows imported, or a
   * GV_DT_ERR_* status, -2 while another exchange runs, -1 after an error; on any
   * failure the report's rows are as before. */
  int32_t(GV_STDCALL* ImportDataTable)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t first,
                                       void* request, int32_t* out); /* 97 */
  /* The rows of buffer `first` (0 primary, 1 delete, 2 filter) handed to the `sink` of a
   * GVDataTableRequest, columns first: *out the rows handed over, or a status as slot 97. */
  int32_t(GV_STDCALL* ExportDataTable)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t first,
                                       void* request, int32_t* out); /* 98 */
  int32_t(GV_STDCALL* InkResetCells)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* name,
                                     int32_t start, int32_t* out);                                     /* 99 */
  int32_t(GV_STDCALL* RowCount)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* count); /* 100 */
  int32_t(GV_STDCALL* SaveAs)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t type, const wchar_t* file,
                              int32_t flags, int32_t* out); /* 101 */
  /* Returns the status itself, not 1. */
  int32_t(GV_STDCALL* GetPDFPageSize)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t type,
                                      int32_t ignored, int32_t* width, int32_t* height, int32_t* status); /* 102 */
  int32_t(GV_STDCALL* GenerateTextMode2)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t a, int32_t b,
                                         int32_t c, int32_t d, int32_t e, int32_t* out); /* 103 */
  int32_t(GV_STDCALL* GenerateText)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t a, int32_t b,
                                    int32_t c, int32_t d, int32_t e, int32_t f, int32_t* out); /* 104 */
  int32_t(GV_STDCALL* InkPlaceCell)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* name,
                                    int32_t row, void* placement, int32_t a, int32_t b, int32_t* out); /* 105 */
  int32_t(GV_STDCALL* InkGetCellData)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* name,
                                      int32_t row, void** block, int32_t* out); /* 106 */
  int32_t(GV_STDCALL* InkSetCellData)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* name,
                                      int32_t row, void* record, int32_t a, int32_t b, int32_t* out); /* 107 */
  int32_t(GV_STDCALL* ScrollCommand)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t command,
                                     int32_t argument, int32_t* out); /* 108 */
  int32_t(GV_STDCALL* SelectRow)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t select,
                                 int32_t* out); /* 109 */
  int32_t(GV_STDCALL* SetColumnStyleCode)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column,
                                          int32_t code, int32_t* out); /* 110 */
  int32_t(GV_STDCALL* SetColumnByWindow)(IKX_GV_SemanticFunctions* self, HWND window, int32_t column,
                                         int32_t* out); /* 111 */
  int32_t(GV_STDCALL* SetColumn)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column,
                                 int32_t* out); /* 112 */
  int32_t(GV_STDCALL* SetFilter)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* filter,
                                 int32_t* out); /* 113 */
  int32_t(GV_STDCALL* SetColumnTextAttribute)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column,
                                              const wchar_t* text, int32_t* out); /* 114 */
  int32_t(GV_STDCALL* SetChanges)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const void* blob,
                                  int32_t length, int32_t ignored, int32_t* out); /* 115 */
  /* `status` is the result argument; 0 when an out argument is missing. */
  int32_t(GV_STDCALL* CreateFromMemory)(IKX_GV_SemanticFunctions* self, GVInstance* oldInstance, const void* block,
                                        int32_t length, void** storage, GVInstance** newInstance,
                                        int32_t* status); /* 116 */
  int32_t(GV_STDCALL* CreateFromMemoryWithWindow)(IKX_GV_SemanticFunctions* self, GVInstance* oldInstance, HWND window,
                                                  const void* block, int32_t length, int32_t windowless, void* context,
                                                  int32_t ignored1, int32_t ignored2, void** storage,
                                                  GVInstance** newInstance, HWND* newWindow, int32_t* status); /* 117 */
  int32_t(GV_STDCALL* SetItemPrimary)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t type, int32_t row,
                                      int32_t column, const void* value, int32_t* out); /* 118 */
  /* `type`: 1 string, 2 double, 3-5 date-time, 10 decimal, 11 real, 12 long, 13 ulong. */
  int32_t(GV_STDCALL* SetItem)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t type, int32_t row,
                               int32_t column, int32_t buffer, const void* value, int32_t* out); /* 119 */
  int32_t(GV_STDCALL* SetItemText)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t column,
                                   int32_t buffer, const wchar_t* text, int32_t* out);                         /* 120 */
  int32_t(GV_STDCALL* SetRowByWindow)(IKX_GV_SemanticFunctions* self, HWND window, int32_t row, int32_t* out); /* 121 */
  int32_t(GV_STDCALL* SetRow)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                              int32_t* out); /* 122 */
  int32_t(GV_STDCALL* SetSQLSelect)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* select,
                                    int32_t* out); /* 123 */
  int32_t(GV_STDCALL* SetSort)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* sort,
                               int32_t* out); /* 124 */
  int32_t(GV_STDCALL* SetTabOrder)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column, int32_t value,
                                   int32_t* out); /* 125 */
  int32_t(GV_STDCALL* SetText)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* text,
                               int32_t* out); /* 126 */
  /* T1 first connect text, T2 interface, T3 third connect text, T4 login, T5 password,
   * T6 server, T7 second connect text, T8 connect parameters; a null text is left as it is. */
  int32_t(GV_STDCALL* SetTransTextsEx)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* t1,
                                       const wchar_t* t2, const wchar_t* t3, const wchar_t* t4, const wchar_t* t5,
                                       const wchar_t* t6, const wchar_t* t7, const wchar_t* t8, void* connection,
                                       int32_t* out); /* 127 */
  int32_t(GV_STDCALL* SetTransTexts)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* t1,
                                     const wchar_t* t2, const wchar_t* t3, const wchar_t* t4, const wchar_t* t5,
                                     const wchar_t* t6, const wchar_t* t7, const wchar_t* t8, int32_t* out); /* 128 */
  int32_t(GV_STDCALL* SetTransObject)(IKX_GV_SemanticFunctions* self, GVInstance* instance, void* transaction,
                                      int32_t* out); /* 129 */
  int32_t(GV_STDCALL* SetValidate)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column,
                                   const wchar_t* rule, int32_t* out); /* 130 */
  int32_t(GV_STDCALL* SetValue)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column,
                                const wchar_t* value, int32_t index, int32_t* out);              /* 131 */
  int32_t(GV_STDCALL* Sort)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out); /* 132 */
  int32_t(GV_STDCALL* Update)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t accept, int32_t reset,
                              int32_t* out); /* 133 */
  int32_t(GV_STDCALL* SetRowFocusBitmap)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* bitmap,
                                         int32_t indicator, int32_t* out); /* 134 */
  int32_t(GV_STDCALL* SetRowFocusIndicator)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t kind,
                                            int32_t indicator, int32_t* out); /* 135 */
  /* `value` receives the row data's value slot. */
  int32_t(GV_STDCALL* GetItemRaw)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t column,
                                  int32_t buffer, int32_t flag, void** value, int32_t* out); /* 136 */
  int32_t(GV_STDCALL* SetItemNull)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t column,
                                   int32_t* out); /* 137 */
  /* The buffer holds GV_OBJECT_DESCRIPTION_CHARS characters. */
  int32_t(GV_STDCALL* DescribeObjectByName)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* name,
                                            wchar_t* buffer, int32_t* out); /* 138 */
  /* The buffer holds GV_COLUMN_DESCRIPTION_CHARS characters; `out` is left as it was on
   * success. */
  int32_t(GV_STDCALL* DescribeColumnByNumber)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column,
                                              wchar_t* buffer, int32_t* out); /* 139 */
  int32_t(GV_STDCALL* GetTabOrder)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* name,
                                   int32_t* value, int32_t* out); /* 140 */
  int32_t(GV_STDCALL* SetItemDecimal)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t column,
                                      const wchar_t* text, int32_t buffer, int32_t* out); /* 141 */
  int32_t(GV_STDCALL* PrintExDirect)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t flag,
                                     int32_t* out); /* 142 */
  int32_t(GV_STDCALL* ExpandTreeNode)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t level,
                                      int32_t* out); /* 143 */
  int32_t(GV_STDCALL* CollapseTreeNode)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                                        int32_t level, int32_t* out);                                   /* 144 */
  int32_t(GV_STDCALL* ExpandAll)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out);   /* 145 */
  int32_t(GV_STDCALL* CollapseAll)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out); /* 146 */
  int32_t(GV_STDCALL* ExpandAllChildren)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                                         int32_t level, int32_t* out); /* 147 */
  int32_t(GV_STDCALL* CollapseAllChildren)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                                           int32_t level, int32_t* out); /* 148 */
  int32_t(GV_STDCALL* ExpandLevel)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t level,
                                   int32_t* out); /* 149 */
  int32_t(GV_STDCALL* CollapseLevel)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t level,
                                     int32_t* out); /* 150 */
  int32_t(GV_STDCALL* IsExpanded)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t level,
                                  int32_t* expanded, int32_t* out); /* 151 */
  int32_t(GV_STDCALL* SelectTreeNode)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t level,
                                      int32_t fireEvents, int32_t* out); /* 152 */
  int32_t(GV_STDCALL* SetRetrieveStrategyRecord)(IKX_GV_SemanticFunctions* self, GVInstance* instance, void* record,
                                                 int32_t* out); /* 153 */
  /* Null for a null handle. */
  int32_t(GV_STDCALL* GetWindowOfInstance)(IKX_GV_SemanticFunctions* self, GVInstance* instance,
                                           HWND* window); /* 154 */
  /* 155-182: the data services the rich-text control calls back. Each returns 1 for a
   * live instance and 0 (a null result stored) otherwise; 156, 158, 159, 166 and 167
   * take no instance and return 1. Lists and objects are those of the report's
   * field lists; any other pointer counts as none. */
  int32_t(GV_STDCALL* RtcColumnHasCompute)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column,
                                           int32_t* out);                                               /* 155 */
  int32_t(GV_STDCALL* RtcObjectInTabOrder)(IKX_GV_SemanticFunctions* self, void* object, int32_t* out); /* 156 */
  int32_t(GV_STDCALL* RtcDescribeColumn)(IKX_GV_SemanticFunctions* self, GVInstance* instance, void* column,
                                         GVRtcColumnDescription* out); /* 157 */
  int32_t(GV_STDCALL* RtcFieldNameOfColumn)(IKX_GV_SemanticFunctions* self, void* list, int32_t column,
                                            wchar_t** name); /* 158 */
  int32_t(GV_STDCALL* RtcColumnInTabOrder)(IKX_GV_SemanticFunctions* self, void* list, int32_t column,
                                           int32_t* out); /* 159 */
  int32_t(GV_STDCALL* RtcDescribeCompute)(IKX_GV_SemanticFunctions* self, GVInstance* instance, void* compute,
                                          GVRtcComputeDescription* out); /* 160 */
  int32_t(GV_STDCALL* RtcDeleteRow)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                                    int32_t* out); /* 161 */
  /* The text is the instance's pool's (free it with the external table's FreeBlock). */
  int32_t(GV_STDCALL* RtcComputeText)(IKX_GV_SemanticFunctions* self, GVInstance* instance, void* compute, int32_t row,
                                      int32_t pageFlag, wchar_t** text); /* 162 */
  int32_t(GV_STDCALL* RtcFormatItem)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* format,
                                     int32_t row, int32_t column, wchar_t** text); /* 163 */
  int32_t(GV_STDCALL* RtcColumnInitial)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t column,
                                        wchar_t** text); /* 164 */
  int32_t(GV_STDCALL* RtcInsertRow)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row,
                                    int32_t* out); /* 165 */
  /* The value a pointer points at; 0 for a null pointer. */
  int32_t(GV_STDCALL* RtcReadValueA)(IKX_GV_SemanticFunctions* self, const int32_t* word, int32_t* out); /* 166 */
  int32_t(GV_STDCALL* RtcReadValueB)(IKX_GV_SemanticFunctions* self, const int32_t* word, int32_t* out); /* 167 */
  int32_t(GV_STDCALL* RtcNotify)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t code,
                                 int32_t* out); /* 168 */
  int32_t(GV_STDCALL* RtcGetPrintSettings)(IKX_GV_SemanticFunctions* self, GVInstance* instance,
                                           GVRtcPrintSettings* out);                            /* 169 */
  int32_t(GV_STDCALL* RtcClearPrintFlag)(IKX_GV_SemanticFunctions* self, GVInstance* instance); /* 170 */
  int32_t(GV_STDCALL* RtcEndPrint)(IKX_GV_SemanticFunctions* self, GVInstance* instance);       /* 171 */
  int32_t(GV_STDCALL* RtcSetPrintSettings)(IKX_GV_SemanticFunctions* self, GVInstance* instance,
                                           const GVRtcPrintSettings* settings); /* 172 */
  int32_t(GV_STDCALL* RtcSetMargins)(IKX_GV_SemanticFunctions* self, GVInstance* instance,
                                     const GVRtcMargins* margins);                                          /* 173 */
  int32_t(GV_STDCALL* RtcSetPreview)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t flag);   /* 174 */
  int32_t(GV_STDCALL* RtcTableFlag)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out);    /* 175 */
  int32_t(GV_STDCALL* RtcRetrieveMore)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* out); /* 176 */
  /* Indexes 0-7; others store nothing. */
  int32_t(GV_STDCALL* RtcSetEventValue)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t index,
                                        int32_t value, int32_t* out); /* 177 */
  int32_t(GV_STDCALL* RtcSetEventColumnName)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t index,
                                             void* list, int32_t column, int32_t* out);                  /* 178 */
  int32_t(GV_STDCALL* RtcSetUnits)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t units); /* 179 */
  /* Copies the instance's frame record into `frame` (64 bytes) and stores 0: no jump
   * point is armed, an error in engine code ends in that code's own frame. */
  int32_t(GV_STDCALL* RtcEnterRecovery)(IKX_GV_SemanticFunctions* self, GVInstance* instance, void* frame,
                                        int32_t* out); /* 180 */
  int32_t(GV_STDCALL* RtcRestoreRecovery)(IKX_GV_SemanticFunctions* self, GVInstance* instance,
                                          const void* frame); /* 181 */
  /* Row 1-based; the status of the text's conversion, 0 when the item-changed event
   * rejected it. */
  int32_t(GV_STDCALL* RtcSetItemText)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t row, int32_t column,
                                      const wchar_t* text, void* list, int32_t eventFlag, int32_t clearFlag,
                                      int32_t* out); /* 182 */
  /* The control's own window procedure (past any subclass) with the message: its answer
   * stored and 1; 0 (and 0 stored) when the instance has no window. */
  int32_t(GV_STDCALL* CallControlProc)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t message,
                                       int32_t wparam, int32_t lparam, int32_t* result); /* 183 */
  /* 184-193: the format of the selection in the current rich-text editor (the editor over
   * a table-blob cell, else the current column's): 184/185 bold, italic, strikeout,
   * superscript, subscript and underline (index 0-5; the values in the order of the
   * arguments), 186/187 the text colour, 188/189 the size in points, 190/191 the alignment
   * (0 left, 1 centre, 2 right, 3 justified), 192/193 the face name (the text read stays
   * the editor's until its next read). `status` is the result argument: 0; -2 when the
   * selection is mixed or the index is not 0-5; -1 without an editor. */
  int32_t(GV_STDCALL* RichTextGetFlag)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t index,
                                       int32_t* value, int32_t* status); /* 184 */
  int32_t(GV_STDCALL* RichTextSetFlags)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t v3145,
                                        int32_t v3147, int32_t v3150, int32_t v3149, int32_t v3146, int32_t v3148,
                                        int32_t* status); /* 185 */
  int32_t(GV_STDCALL* RichTextGetValue3151)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* value,
                                            int32_t* status); /* 186 */
  int32_t(GV_STDCALL* RichTextSetValue3151)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t value,
                                            int32_t* status); /* 187 */
  int32_t(GV_STDCALL* RichTextGetValue3152)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* value,
                                            int32_t* status); /* 188 */
  int32_t(GV_STDCALL* RichTextSetValue3152)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t value,
                                            int32_t* status); /* 189 */
  int32_t(GV_STDCALL* RichTextGetAlignment)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* value,
                                            int32_t* status); /* 190 */
  int32_t(GV_STDCALL* RichTextSetAlignment)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t value,
                                            int32_t* status); /* 191 */
  int32_t(GV_STDCALL* RichTextGetText3154)(IKX_GV_SemanticFunctions* self, GVInstance* instance, wchar_t** text,
                                           int32_t* status); /* 192 */
  int32_t(GV_STDCALL* RichTextSetText3154)(IKX_GV_SemanticFunctions* self, GVInstance* instance, const wchar_t* text,
                                           int32_t* status); /* 193 */
  /* `fileName` holds 260 characters. */
  int32_t(GV_STDCALL* SaveAsDialog)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t* type,
                                    wchar_t* fileName, int32_t* flags, int32_t* out); /* 194 */
  /* The import of `descriptor` (a GVImportRowsRequest) with its flag word negated: a
   * positive word lets the user choose the file in the import dialog, its format bits
   * and the descriptor's part of the source applying; a negative word imports the
   * descriptor's source at once with the negated flags (as gvImportRows). `request` is
   * not used and the descriptor is left as it came. A null descriptor counts as a null
   * handle. */
  int32_t(GV_STDCALL* ImportFileNegated)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t request,
                                         const struct GVImportRowsRequest* descriptor, int32_t* out); /* 195 */
  /* Codes 16528 and 1350 end the report's bond to `transaction`; other codes return 1
   * and touch nothing, also for a null handle. */
  int32_t(GV_STDCALL* TransactionNotify)(IKX_GV_SemanticFunctions* self, GVInstance* instance, int32_t code1,
                                         int32_t code2, int32_t ignored, void* transaction, int32_t* out); /* 196 */
  /* Frees the object when bit 0 of `flags` is set; gives the object back. */
  void*(GV_THISCALL* DeletingDestructor)(IKX_GV_SemanticFunctions* self, uint32_t flags); /* 197 */
} IKX_GV_SemanticFunctionsVtbl;
struct IKX_GV_SemanticFunctions {
  const IKX_GV_SemanticFunctionsVtbl* lpVtbl;
};
GV_STATIC_ASSERT(sizeof(IKX_GV_SemanticFunctionsVtbl) == 198 * sizeof(void*), "198 slots");

#define GV_ORDINAL_CreateSemanticFunctions 101
/* A new object on each call, null when memory ran out; the caller frees it with slot 0. */
typedef IKX_GV_SemanticFunctions*(GV_STDCALL* GV_PFN_CreateSemanticFunctions)(void);

/* Slots the engine answers without carrying out their operation: they keep their
 * argument count and null-handle rule, store GV_ERR_NOT_BUILT (-5) in their result
 * argument (null where it is a text) and return 1. */
#define GV_SEMANTIC_NOT_BUILT_SLOTS 5, 30

/* ==== data tables (semantic slots 97 and 98) ================================== */

/* A host's table of typed rows that the engine reads (import) or fills (export). Both
 * sides are plain function tables the host implements: every call answers a status (0
 * accepted), nothing is thrown across, and the engine frees nothing of the host's. */

/* Column types and cell kinds. A decimal travels as text ('.' the decimal mark, '-' in
 * front) so that no digit is lost; an import into a decimal column also takes numbers. */
enum {
  GV_DT_NULL = 0, /* a cell without a value; no column type */
  GV_DT_TEXT = 1,
  GV_DT_NUMBER = 2, /* double */
  GV_DT_DECIMAL = 3,
  GV_DT_DATE = 4,
  GV_DT_DATETIME = 5,
  GV_DT_TIME = 6
};

/* Modes of an import (the slot's first argument). */
enum {
  GV_DT_REPLACE = 0, /* the table's rows take the place of every row of the report */
  GV_DT_APPEND = 1   /* the table's rows follow the primary rows */
};

/* Statuses of the exchange, besides -1 (an error caught) and -2 (another exchange runs).
 * The request's errorRow and errorColumn name the cell where there is one. */
#define GV_DT_ERR_REQUEST (-20) /* null or short request, null table or sink, bad mode or buffer */
#define GV_DT_ERR_TABLE (-21)   /* the table's shape: no or too many columns, a negative row count */
#define GV_DT_ERR_COLUMN (-22)  /* a column names no column of the report, or names one twice */
#define GV_DT_ERR_TYPE (-23)    /* a column or cell of a type the report's column does not take */
#define GV_DT_ERR_VALUE (-24)   /* a value the column cannot hold (range, calendar, NUL in a text) */
#define GV_DT_ERR_HOST (-25)    /* the host's table answered a call with a failure */

/* One cell. Texts are UTF-16 of `length` characters (no terminator needed); the host's
 * texts stay its own until its next call returns, the engine's until AddRow returns.
 * Dates: month 1-12, day 1-31; a date has no time fields, a time no date fields. */
typedef struct GVDataCell {
  int32_t kind; /* GV_DT_* */
  int32_t length;
  const wchar_t* text; /* GV_DT_TEXT, GV_DT_DECIMAL */
  double number;       /* GV_DT_NUMBER */
  int32_t year, month, day, hour, minute, second, microsecond;
} GVDataCell;

/* The host's table an import reads: columns and rows are 1-based. */
#ifdef __cplusplus
struct IGVDataTable;
#else
typedef struct IGVDataTable IGVDataTable;
#endif
typedef struct IGVDataTableVtbl {
  int32_t(GV_STDCALL* ColumnCount)(IGVDataTable* self);
  /* The column's name, kept by the host until the exchange ends: 0, else a failure. */
  int32_t(GV_STDCALL* ColumnName)(IGVDataTable* self, int32_t column, const wchar_t** name);
  /* GV_DT_TEXT .. GV_DT_TIME. */
  int32_t(GV_STDCALL* ColumnType)(IGVDataTable* self, int32_t column);
  int32_t(GV_STDCALL* RowCount)(IGVDataTable* self);
  /* The cell into `cell`: 0, else a failure. */
  int32_t(GV_STDCALL* GetCell)(IGVDataTable* self, int32_t row, int32_t column, GVDataCell* cell);
} IGVDataTableVtbl;
struct IGVDataTable {
  const IGVDataTableVtbl* lpVtbl;
};

/* The host's table an export fills: its columns once, then each row in order. */
#ifdef __cplusplus
struct IGVDataTableSink;
#else
typedef struct IGVDataTableSink IGVDataTableSink;
#endif
typedef struct IGVDataTableSinkVtbl {
  /* `names` and `types` (GV_DT_*) of `count` columns: 0 accepted, else a failure. */
  int32_t(GV_STDCALL* SetColumns)(IGVDataTableSink* self, int32_t count, const wchar_t* const* names,
                                  const int32_t* types);
  /* One row of `count` cells: 0 accepted, else a failure that ends the export. */
  int32_t(GV_STDCALL* AddRow)(IGVDataTableSink* self, const GVDataCell* cells, int32_t count);
} IGVDataTableSinkVtbl;
struct IGVDataTableSink {
  const IGVDataTableSinkVtbl* lpVtbl;
};

/* The request of slots 97 and 98. The engine sets errorRow (0 none; rows of the host's
 * table for an import, of the buffer for an export) and errorColumn (0 none) on every call. */
typedef struct GVDataTableRequest {
  int32_t size; /* sizeof(GVDataTableRequest) */
  IGVDataTable* source;
  IGVDataTableSink* sink;
  int32_t errorRow;
  int32_t errorColumn;
} GVDataTableRequest;

/* ==== external function table (CreateExternalFunctions, ordinal 100) ======= */

/* The host's general entry points: creating and freeing instances and control windows,
 * pool blocks, library entry lists, lengths of the texts the semantic table copies, and
 * instance settings. The instance is resolved to its report where a slot needs one; a null
 * handle (or one that is no live instance) makes the slot return 0 and, where its result
 * argument is a code or a length, store GV_ERR_NOT_REPORT (-5) there. */
typedef struct IKX_GV_ExternalFunctions IKX_GV_ExternalFunctions;
typedef struct IKX_GV_ExternalFunctionsVtbl {
  int32_t(GV_STDCALL* Release)(IKX_GV_ExternalFunctions* self);                           /* 0 */
  void*(GV_THISCALL* DeletingDestructor)(IKX_GV_ExternalFunctions* self, uint32_t flags); /* 1 */
  int32_t(GV_STDCALL* CreateControlEx)(IKX_GV_ExternalFunctions* self, uint32_t exStyle, const wchar_t* className,
                                       const wchar_t* title, uint32_t style, int32_t x, int32_t y, int32_t width,
                                       int32_t height, HWND parent, int32_t id, int32_t ignored, GVInstance* instance,
                                       HWND* outWindow); /* 2 */
  int32_t(GV_STDCALL* CreateControl)(IKX_GV_ExternalFunctions* self, const wchar_t* className, const wchar_t* title,
                                     uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height, HWND parent,
                                     int32_t menuOrId, int32_t ignored, GVInstance* instance, HWND* outWindow); /* 3 */
  int32_t(GV_STDCALL* IsValidInstance)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t ignored1,
                                       int32_t ignored2, int32_t ignored3);                                      /* 4 */
  int32_t(GV_STDCALL* LoadAnsiReportData)(IKX_GV_ExternalFunctions* self, GVInstance* instance, void* storage);  /* 5 */
  int32_t(GV_STDCALL* SetInstanceHostWord)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t value); /* 6 */
  int32_t(GV_STDCALL* CreateFromLibrary)(IKX_GV_ExternalFunctions* self, const wchar_t* const* libraries, int32_t count,
                                         const wchar_t* entry, void* context, GVInstance** outInstance); /* 7 */
  int32_t(GV_STDCALL* CreateFromReportFile)(IKX_GV_ExternalFunctions* self, const wchar_t* path, void* context,
                                            GVInstance** outInstance); /* 8 */
  /* errorText: null or room for 255 characters. */
  int32_t(GV_STDCALL* Create)(IKX_GV_ExternalFunctions* self, const wchar_t* source, const wchar_t* options,
                              wchar_t* errorText, int32_t flag, GVInstance** outInstance); /* 9 */
  int32_t(GV_STDCALL* IsLiveInstance)(IKX_GV_ExternalFunctions* self, GVInstance* instance, HWND window,
                                      int32_t* outFlag); /* 10 */
  int32_t(GV_STDCALL* SetOwnerValue)(IKX_GV_ExternalFunctions* self, HWND window, GVInstance* instance,
                                     int32_t value);                                         /* 11 */
  int32_t(GV_STDCALL* ReleaseRuntime)(IKX_GV_ExternalFunctions* self, GVInstance* instance); /* 12 */
  int32_t(GV_STDCALL* SetNotifyWords)(IKX_GV_ExternalFunctions* self, HWND window, GVInstance* instance, int32_t word,
                                      int32_t eventMask); /* 13 */
  int32_t(GV_STDCALL* SetLibraryList)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const wchar_t* const* paths,
                                      int32_t count);                                         /* 14 */
  int32_t(GV_STDCALL* DestroyInstance)(IKX_GV_ExternalFunctions* self, GVInstance* instance); /* 15 */
  int32_t(GV_STDCALL* SaveIntoLibrary)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const wchar_t* library,
                                       const wchar_t* entry); /* 16 */
  int32_t(GV_STDCALL* PoolAlloc)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t size,
                                 void** outBlock); /* 17 */
  int32_t(GV_STDCALL* PoolAllocByWindow)(IKX_GV_ExternalFunctions* self, HWND window, int32_t size,
                                         void** outBlock);                                          /* 18 */
  int32_t(GV_STDCALL* PoolFree)(IKX_GV_ExternalFunctions* self, GVInstance* instance, void* block); /* 19 */
  int32_t(GV_STDCALL* PoolFreeByWindow)(IKX_GV_ExternalFunctions* self, HWND window, void* block);  /* 20 */
  int32_t(GV_STDCALL* PoolFreeIn)(IKX_GV_ExternalFunctions* self, void* pool, void* block);         /* 21 */
  /* Report source generated from a description, a select text (may be null) and its
   * retrieval arguments, shaped by a presentation string: 1 with the text in *outText (in
   * `pool` and `subPool`, freed with PoolFreeIn), 0 with the message in `error`
   * (GV_SYNTAX_ERROR_CHARS). `richText` is not read. */
  int32_t(GV_STDCALL* SyntaxFromDescription)(IKX_GV_ExternalFunctions* self, void* pool, void* subPool,
                                             const GVSyntaxDescription* description, const wchar_t* selectText,
                                             const GV_SqlArgumentList* arguments, const wchar_t* presentation,
                                             wchar_t* error, const void* richText, wchar_t** outText); /* 22 */
  /* The same from a SELECT described (never executed) on a connection (a KcDbTransaction):
   * the text and an error record are made in the connection's pool. */
  int32_t(GV_STDCALL* SyntaxFromSQLInTransaction)(IKX_GV_ExternalFunctions* self, void* transaction,
                                                  const wchar_t* selectText, const GV_SqlArgumentList* arguments,
                                                  const wchar_t* presentation, wchar_t** outError,
                                                  wchar_t** outText); /* 23 */
  /* The same with the caller's pool and sub-pool and error record. */
  int32_t(GV_STDCALL* SyntaxFromSQL)(IKX_GV_ExternalFunctions* self, void* pool, void* subPool, void* transaction,
                                     const wchar_t* selectText, const GV_SqlArgumentList* arguments,
                                     const wchar_t* presentation, wchar_t* error, wchar_t** outText);  /* 24 */
  int32_t(GV_STDCALL* SetControlStyleWord)(IKX_GV_ExternalFunctions* self, HWND window, int32_t word); /* 25 */
  int32_t(GV_STDCALL* ListReportReferences)(IKX_GV_ExternalFunctions* self, void* pool, void* subPool,
                                            const wchar_t* library, const wchar_t* entry, void** outList); /* 26 */
  int32_t(GV_STDCALL* Empty27)(IKX_GV_ExternalFunctions* self, int32_t ignored1, int32_t ignored2, int32_t ignored3,
                               int32_t ignored4, int32_t ignored5);                                 /* 27 */
  int32_t(GV_STDCALL* Empty28)(IKX_GV_ExternalFunctions* self, int32_t ignored1, int32_t ignored2); /* 28 */
  int32_t(GV_STDCALL* SubstituteSqlArguments)(IKX_GV_ExternalFunctions* self, void* pool, const wchar_t* sql,
                                              void* transaction, const GV_SqlArgumentList* arguments,
                                              int32_t* outStatus, wchar_t** outText);                         /* 29 */
  int32_t(GV_STDCALL* PoolFreeIfAny)(IKX_GV_ExternalFunctions* self, void* pool, void* block);                /* 30 */
  int32_t(GV_STDCALL* GetOleManager)(IKX_GV_ExternalFunctions* self, HWND window, void** out);                /* 31 */
  int32_t(GV_STDCALL* OleActiveObjectCommand)(IKX_GV_ExternalFunctions* self, HWND window, int32_t argument); /* 32 */
  int32_t(GV_STDCALL* OleUIDeactivate)(IKX_GV_ExternalFunctions* self, HWND window, int32_t noRetry, void* data,
                                       int32_t* out);                                   /* 33 */
  int32_t(GV_STDCALL* OleFitActiveObject)(IKX_GV_ExternalFunctions* self, HWND window); /* 34 */
  int32_t(GV_STDCALL* GetHostWordArray)(IKX_GV_ExternalFunctions* self, HWND window, GVInstance* instance,
                                        void** outAddress); /* 35 */
  int32_t(GV_STDCALL* LookupName)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const wchar_t* name,
                                  int32_t* outNumber); /* 36 */
  int32_t(GV_STDCALL* GetDbErrorLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                        int32_t* outLength); /* 37 */
  int32_t(GV_STDCALL* GetColumnTextAttributeLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                                    int32_t column, int32_t* outLength); /* 38 */
  int32_t(GV_STDCALL* GetColumnTypeCode)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t column,
                                         int32_t* outCode); /* 39 */
  int32_t(GV_STDCALL* GetItemLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t row, int32_t column,
                                     int32_t buffer, int32_t oldValue, int32_t* outLength); /* 40 */
  int32_t(GV_STDCALL* GetItemLengthByWindow)(IKX_GV_ExternalFunctions* self, HWND window, int32_t row, int32_t column,
                                             int32_t buffer, int32_t oldValue, int32_t* outLength); /* 41 */
  int32_t(GV_STDCALL* GetItemStringLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t row,
                                           int32_t column, int32_t optionA, int32_t optionB,
                                           int32_t* outLength); /* 42 */
  int32_t(GV_STDCALL* GetItemStringLengthByWindow)(IKX_GV_ExternalFunctions* self, HWND window, int32_t row,
                                                   int32_t column, int32_t optionA, int32_t optionB,
                                                   int32_t* outLength); /* 43 */
  int32_t(GV_STDCALL* GetItemStringLengthEx)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t row,
                                             int32_t column, int32_t optionA, int32_t optionB,
                                             int32_t* outLength); /* 44 */
  int32_t(GV_STDCALL* GetItemFormattedLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t row,
                                              int32_t column, int32_t optionA, int32_t optionB,
                                              int32_t* outLength);                                              /* 45 */
  int32_t(GV_STDCALL* GetTextLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t* outLength); /* 46 */
  int32_t(GV_STDCALL* GetTransTextLength1)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 47 */
  int32_t(GV_STDCALL* GetTransTextLength2)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 48 */
  int32_t(GV_STDCALL* GetTransTextLength3)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 49 */
  int32_t(GV_STDCALL* GetTransTextLength4)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 50 */
  int32_t(GV_STDCALL* GetTransTextLength5)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 51 */
  int32_t(GV_STDCALL* GetTransTextLength6)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 52 */
  int32_t(GV_STDCALL* GetTransTextLength7)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 53 */
  int32_t(GV_STDCALL* GetTransTextLength8)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 54 */
  int32_t(GV_STDCALL* GetValidateLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t column,
                                         int32_t* outLength); /* 55 */
  int32_t(GV_STDCALL* GetValueLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t column,
                                      int32_t index, int32_t* outLength);              /* 56 */
  int32_t(GV_STDCALL* InitData)(IKX_GV_ExternalFunctions* self, GVInstance* instance); /* 57 */
  LRESULT(GV_STDCALL* RouteMessage)
  (HWND window, GVInstance* instance, uint32_t message, WPARAM wparam,
   LPARAM lparam); /* 58: the window in the object's place */
  LRESULT(GV_STDCALL* RouteMessage2)
  (HWND window, GVInstance* instance, uint32_t message, WPARAM wparam,
   LPARAM lparam); /* 59: the window in the object's place */
  int32_t(GV_STDCALL* SetWindowlessSwitch)(IKX_GV_ExternalFunctions* self, int32_t value, int32_t* outOld); /* 60 */
  int32_t(GV_STDCALL* GetLibraryEntryListLength)(IKX_GV_ExternalFunctions* self, const wchar_t* library,
                                                 int32_t* outLength); /* 61 */
  int32_t(GV_STDCALL* GetLibraryEntryList)(IKX_GV_ExternalFunctions* self, const wchar_t* library, wchar_t* buffer,
                                           int32_t bufferLength); /* 62 */
  int32_t(GV_STDCALL* GetLibraryEntryDetailsLength)(IKX_GV_ExternalFunctions* self, const wchar_t* library,
                                                    int32_t* outLength); /* 63 */
  int32_t(GV_STDCALL* GetLibraryEntryDetails)(IKX_GV_ExternalFunctions* self, const wchar_t* library, wchar_t* buffer,
                                              int32_t bufferLength);                                         /* 64 */
  int32_t(GV_STDCALL* GetEditWindow)(IKX_GV_ExternalFunctions* self, GVInstance* instance, HWND* outWindow); /* 65 */
  int32_t(GV_STDCALL* PrepareCreateRecord)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           GVCreateRecord* record); /* 66 */
  int32_t(GV_STDCALL* GetRichTextSettings)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           void* settings); /* 67 */
  /* Gives a rich-text instance its run-time side in `window`, a window of the class slot
   * 66 names made on the calling thread: 1, or 0 (nothing changed) for another style, a
   * missing window or one of another class, or an instance or window already attached. */
  int32_t(GV_STDCALL* AttachRichTextWindow)(IKX_GV_ExternalFunctions* self, GVInstance* instance, HWND window); /* 68 */
  int32_t(GV_STDCALL* LoadDataFromStorage)(IKX_GV_ExternalFunctions* self, GVInstance* instance, void* storage,
                                           int32_t ignored); /* 69 */
  int32_t(GV_STDCALL* GetPresentationCode)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outCode);                                               /* 70 */
  int32_t(GV_STDCALL* ScrollCommand1325)(IKX_GV_ExternalFunctions* self, GVInstance* instance);             /* 71 */
  int32_t(GV_STDCALL* SetReportWordA)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t value); /* 72 */
  int32_t(GV_STDCALL* SetDateNames)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const wchar_t* const* months1,
                                    const wchar_t* const* months2, const wchar_t* const* days1,
                                    const wchar_t* const* days2); /* 73 */
  int32_t(GV_STDCALL* SetSecondTextOnReportTree)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                                 const wchar_t* text);                                       /* 74 */
  int32_t(GV_STDCALL* GetChildKind)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t* outKind); /* 75 */
  int32_t(GV_STDCALL* SetRightToLeft)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t flag);   /* 76 */
  int32_t(GV_STDCALL* GetInstanceFlags)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t* outFlags,
                                        int32_t ignored); /* 77 */
  int32_t(GV_STDCALL* SetInstanceFlags)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t flags,
                                        int32_t ignored); /* 78 */
  int32_t(GV_STDCALL* GetGraphOption)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const wchar_t* name,
                                      int32_t* outFlag, int32_t* outStatus); /* 79 */
  int32_t(GV_STDCALL* HasRetrieveStatement)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                            int32_t* outFlag); /* 80 */
  int32_t(GV_STDCALL* CheckDecimalText)(IKX_GV_ExternalFunctions* self, const wchar_t* text, void* decimal,
                                        int32_t* outFlag); /* 81 */
  /* decimal: a 16-byte decimal value; buffer: room for 48 characters. */
  int32_t(GV_STDCALL* DecimalToText)(IKX_GV_ExternalFunctions* self, const void* decimal, wchar_t* buffer,
                                     int32_t* outFlag); /* 82 */
  int32_t(GV_STDCALL* GetDataSourceKind)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                         int32_t* outKind); /* 83 */
  int32_t(GV_STDCALL* PaintToDevice)(IKX_GV_ExternalFunctions* self, GVInstance* instance, HDC dc,
                                     const RECT* rect);                                                       /* 84 */
  int32_t(GV_STDCALL* SetWebStateWordA)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t value); /* 85 */
  int32_t(GV_STDCALL* GetColumnCount)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int16_t* outCount,
                                      int32_t* outStatus); /* 86 */
  int32_t(GV_STDCALL* GetColumnNamePointer)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t column,
                                            const wchar_t** outName, int32_t ignored); /* 87 */
  int32_t(GV_STDCALL* ExpressionDialog)(IKX_GV_ExternalFunctions* self, GVInstance* instance, HWND owner, int32_t value,
                                        int32_t secondValue, wchar_t** expression, int32_t* outStatus); /* 88 */
  int32_t(GV_STDCALL* SaveDataToMemory)(IKX_GV_ExternalFunctions* self, GVInstance* instance, void** outBlob,
                                        int32_t* outSize, int32_t* outStatus); /* 89 */
  int32_t(GV_STDCALL* LoadDataFromMemory)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const void* blob,
                                          int32_t length, int32_t* outStatus); /* 90 */
  int32_t(GV_STDCALL* WriteClientScriptLibrary)(IKX_GV_ExternalFunctions* self, const wchar_t* path, int32_t optionsA,
                                                int32_t optionsB, int32_t* outStatus);                         /* 91 */
  int32_t(GV_STDCALL* SetModeBit40000000)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t flag); /* 92 */
  int32_t(GV_STDCALL* RuntimeReset)(IKX_GV_ExternalFunctions* self);                                           /* 93 */
  int32_t(GV_STDCALL* RefreshGraphs)(IKX_GV_ExternalFunctions* self, GVInstance* instance);                    /* 94 */
  int32_t(GV_STDCALL* SetReportWordB)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t value);    /* 95 */
  int32_t(GV_STDCALL* GetSharePrimary)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                       GVInstance** outInstance);                                            /* 96 */
  int32_t(GV_STDCALL* IsNotSharing)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t* outFlag); /* 97 */
  int32_t(GV_STDCALL* SetReportWordC)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t value);  /* 98 */
  int32_t(GV_STDCALL* SetExternalFunctionContext)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                                  int32_t value); /* 99 */
  int32_t(GV_STDCALL* SetExternalFunctionHook)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                               void* hook); /* 100 */
  int32_t(GV_STDCALL* SetExternalFunctionHookChecked)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                                      void* hook); /* 101 */
  int32_t(GV_STDCALL* GetFunctionPrototypeListLength)(IKX_GV_ExternalFunctions* self, int32_t range,
                                                      int32_t* outLength); /* 102 */
  int32_t(GV_STDCALL* GetFunctionPrototypeList)(IKX_GV_ExternalFunctions* self, int32_t range, wchar_t* buffer,
                                                int32_t bufferLength); /* 103 */
  int32_t(GV_STDCALL* CheckExpression)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const wchar_t* text,
                                       int32_t expectedType, int32_t* outValid, wchar_t* errorBuffer,
                                       int32_t errorLength); /* 104 */
  int32_t(GV_STDCALL* VerifyFilter)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const wchar_t* text,
                                    int32_t* outValid, wchar_t* errorBuffer, int32_t errorLength); /* 105 */
  int32_t(GV_STDCALL* BuildRetrieveArgs)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                         const wchar_t* const* texts, int32_t count, void** outArguments); /* 106 */
  int32_t(GV_STDCALL* FreeRetrieveArgs)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                        void* arguments); /* 107 */
  int32_t(GV_STDCALL* GetNestedReportChild)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const wchar_t* name,
                                            int32_t row, GVInstance** outChild, HWND* outWindow); /* 108 */
  int32_t(GV_STDCALL* GetChild)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const wchar_t* name,
                                GVInstance** outChild, HWND* outWindow); /* 109 */
  int32_t(GV_STDCALL* ReleaseNestedChild)(IKX_GV_ExternalFunctions* self, int32_t ignored, GVInstance* child,
                                          int32_t value); /* 110 */
  int32_t(GV_STDCALL* GetCrosstabDefinition)(IKX_GV_ExternalFunctions* self, GVInstance* instance, wchar_t*** outList1,
                                             int32_t* outCount1, wchar_t*** outList2, int32_t* outCount2,
                                             wchar_t*** outList3, int32_t* outCount3, wchar_t*** outList4,
                                             int32_t* outCount4, int32_t* outStatus);                     /* 111 */
  int32_t(GV_STDCALL* SetRetrieveHook)(IKX_GV_ExternalFunctions* self, GVInstance* instance, void* hook); /* 112 */
  int32_t(GV_STDCALL* QueryModeAllowed)(IKX_GV_ExternalFunctions* self, const wchar_t* text,
                                        int32_t* outFlag); /* 113 */
  int32_t(GV_STDCALL* GenerateGridSyntax)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const wchar_t* text,
                                          void* settings, wchar_t** outText); /* 114 */
  int32_t(GV_STDCALL* PrepareCriteriaReport)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                             GVInstance* other);                                            /* 115 */
  int32_t(GV_STDCALL* CopyDataText)(IKX_GV_ExternalFunctions* self, void* target, GVInstance* source);      /* 116 */
  int32_t(GV_STDCALL* GetModeBit2)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t* outFlag); /* 117 */
  int32_t(GV_STDCALL* AcceptCriteriaText)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t row,
                                          int32_t column, const wchar_t* text, int32_t* out); /* 118 */
  int32_t(GV_STDCALL* QueryCriteriaText)(IKX_GV_ExternalFunctions* self, GVInstance* instance, wchar_t** outText,
                                         int32_t row, int32_t column, int32_t* out); /* 119 */
  int32_t(GV_STDCALL* CountCursorColumns)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                          int16_t* outCount); /* 120 */
  int32_t(GV_STDCALL* ListCursorColumnWindows)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                               HWND* outWindows);                      /* 121 */
  int32_t(GV_STDCALL* HasGraph)(IKX_GV_ExternalFunctions* self, GVInstance* instance); /* 122 */
  int32_t(GV_STDCALL* ListCursorColumnIds)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outColumns); /* 123 */
  int32_t(GV_STDCALL* GetWebStateWordB)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                        int32_t* outValue);                                                   /* 124 */
  int32_t(GV_STDCALL* SetWebStateWordB)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t value); /* 125 */
  int32_t(GV_STDCALL* GraphObjectAtPoint)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const wchar_t* graph,
                                          int32_t x, int32_t y, int32_t* outData, int32_t* outPart,
                                          int32_t* outSeries); /* 126 */
  int32_t(GV_STDCALL* GetBandHeight)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const wchar_t* band,
                                     int32_t row, int32_t* outHeight); /* 127 */
  int32_t(GV_STDCALL* GetRowExtraHeight)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t row,
                                         int32_t* outHeight);                                                 /* 128 */
  int32_t(GV_STDCALL* IsEmptyLayout)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t* outFlag); /* 129 */
  /* The web-generation state the host keeps on an instance (85, 124, 125, 130-133): two
   * words, a text (132: a copy, none for a null or empty text) and a list of keys kept
   * sorted ascending (131 inserts after equal keys, 130 removes the first equal one), which
   * mark group items: 133 stores 1 when the item of the 1-based row and group level (2 and
   * deeper; the items shown up to the row are numbered from 1 in the order shown) is in the
   * list, else 0, and GV_ERR_INDEX (-15) with return 0 for a row outside the rows. 134
   * stores the level of the report's last group plus one (0 without groups). */
  int32_t(GV_STDCALL* RemoveWebStateKey)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t key); /* 130 */
  int32_t(GV_STDCALL* InsertWebStateKey)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t key); /* 131 */
  int32_t(GV_STDCALL* SetWebStateText)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                       const wchar_t* text); /* 132 */
  int32_t(GV_STDCALL* IsWebStateRowMarked)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t row,
                                           int32_t level, int32_t* outFlag); /* 133 */
  int32_t(GV_STDCALL* GetGroupLevelCount)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                          int32_t* outCount); /* 134 */
  int32_t(GV_STDCALL* GenerateHTML)(IKX_GV_ExternalFunctions* self, GVInstance* instance, const wchar_t* options,
                                    wchar_t** outText);                                                       /* 135 */
  int32_t(GV_STDCALL* SetModeBit8000000)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t flag); /* 136 */
  int32_t(GV_STDCALL* GetModeBit8000000)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                         int32_t* outFlag); /* 137 */
  int32_t(GV_STDCALL* Empty138)(IKX_GV_ExternalFunctions* self, int32_t ignored1, int32_t ignored2, int32_t ignored3,
                                int32_t ignored4);                                                   /* 138 */
  int32_t(GV_STDCALL* Empty139)(IKX_GV_ExternalFunctions* self, int32_t ignored1, int32_t ignored2); /* 139 */
  int32_t(GV_STDCALL* Empty140)(IKX_GV_ExternalFunctions* self);                                     /* 140 */
  int32_t(GV_STDCALL* Empty141)(IKX_GV_ExternalFunctions* self);                                     /* 141 */
  int32_t(GV_STDCALL* Empty142)(IKX_GV_ExternalFunctions* self, int32_t ignored);                    /* 142 */
  int32_t(GV_STDCALL* Empty143)(IKX_GV_ExternalFunctions* self, int32_t ignored1, int32_t ignored2,
                                int32_t ignored3);                                      /* 143 */
  int32_t(GV_STDCALL* RuntimeNotify)(IKX_GV_ExternalFunctions* self, int32_t argument); /* 144 */
  int32_t(GV_STDCALL* AppendEmptyRows)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t bufferKind,
                                       int32_t count); /* 145 */
  int32_t(GV_STDCALL* GetDataSourceKindMapped)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                               int32_t* outKind);                                              /* 146 */
  int32_t(GV_STDCALL* ClearReportWordD)(IKX_GV_ExternalFunctions* self, GVInstance* instance);                 /* 147 */
  int32_t(GV_STDCALL* GetReportWordD)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t* outFlag); /* 148 */
  int32_t(GV_STDCALL* SetControlWordA)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t value);   /* 149 */
  int32_t(GV_STDCALL* SetReportWordE)(IKX_GV_ExternalFunctions* self, GVInstance* instance);                   /* 150 */
  int32_t(GV_STDCALL* SetControlWordB)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t value);   /* 151 */
} IKX_GV_ExternalFunctionsVtbl;
struct IKX_GV_ExternalFunctions {
  const IKX_GV_ExternalFunctionsVtbl* lpVtbl;
};
GV_STATIC_ASSERT(sizeof(IKX_GV_ExternalFunctionsVtbl) == 152 * sizeof(void*), "152 slots");
#define GV_ORDINAL_CreateExternalFunctions 100
typedef IKX_GV_ExternalFunctions*(GV_STDCALL* GV_PFN_CreateExternalFunctions)(void);

/* Slots the engine answers without carrying out their operation: they keep their argument
 * count and their null-handle rule, store GV_ERR_NOT_BUILT (-5) in their result argument (a
 * null pointer where it is a text, window or block) and return 1. */
#define GV_EXTERNAL_NOT_BUILT_SLOTS 31, 32, 33, 34
/* Slots that check their handle although they work on the instance record alone: a null
 * handle returns 0 and leaves the result argument as it was (slot 96 stores null). */
#define GV_EXTERNAL_CHECKED_SLOTS 96, 97, 136, 137, 147, 148, 149, 150, 151

/* ==== transaction function table (GV_CreateTransactionFunctions, 102) ====== */

/* Connecting and disconnecting a transaction for the host, and the few operations on a live
 * transaction record it needs. The record (kxcommon's transaction record, handled here as
 * void*) lives in a pool of its own from slot 1 to slot 2. Slots return 1 when done, 0 for a
 * missing record or argument. */
typedef struct IGV_TransactionFunctions IGV_TransactionFunctions;
typedef struct IGV_TransactionFunctionsVtbl {
  int32_t(GV_STDCALL* Release)(IGV_TransactionFunctions* self); /* 0 */
  /* Fills params' codes and texts; a failed connect stores a null record and returns 1. */
  int32_t(GV_STDCALL* Connect)(IGV_TransactionFunctions* self, GVTransactionParams* params,
                               void** outTransaction); /* 1 */
  int32_t(GV_STDCALL* Disconnect)(IGV_TransactionFunctions* self, void* transaction,
                                  GVTransactionParams* params);                             /* 2: params may be null */
  int32_t(GV_STDCALL* Commit)(IGV_TransactionFunctions* self, void* transaction);           /* 3 */
  int32_t(GV_STDCALL* Rollback)(IGV_TransactionFunctions* self, void* transaction);         /* 4 */
  int32_t(GV_STDCALL* BeginTransaction)(IGV_TransactionFunctions* self, void* transaction); /* 5 */
  int32_t(GV_STDCALL* RequestWithArgument)(IGV_TransactionFunctions* self, void* transaction, int32_t argument); /* 6 */
  int32_t(GV_STDCALL* RequestValue)(IGV_TransactionFunctions* self, void* transaction, int32_t argument,
                                    int32_t* outValue);                                                    /* 7 */
  int32_t(GV_STDCALL* FreeBlock)(IGV_TransactionFunctions* self, void* transaction, void* block);          /* 8 */
  int32_t(GV_STDCALL* GetErrorCode)(IGV_TransactionFunctions* self, void* transaction, int32_t* outCode);  /* 9 */
  int32_t(GV_STDCALL* GetSecondCode)(IGV_TransactionFunctions* self, void* transaction, int32_t* outCode); /* 10 */
  int32_t(GV_STDCALL* GetRecordIfValid)(IGV_TransactionFunctions* self, void* transaction,
                                        void** outTransaction);                                               /* 11 */
  int32_t(GV_STDCALL* GetValueIfValid)(IGV_TransactionFunctions* self, void* transaction, int32_t* outValue); /* 12 */
  int32_t(GV_STDCALL* GetAnswerText)(IGV_TransactionFunctions* self, void* transaction,
                                     const wchar_t** outText); /* 13 */
} IGV_TransactionFunctionsVtbl;
struct IGV_TransactionFunctions {
  const IGV_TransactionFunctionsVtbl* lpVtbl;
};
GV_STATIC_ASSERT(sizeof(IGV_TransactionFunctionsVtbl) == 14 * sizeof(void*), "14 slots");
#define GV_ORDINAL_GV_CreateTransactionFunctions 102
/* Stores the new object and returns 1; stores null and returns 0 when it cannot be made. */
typedef int32_t(GV_STDCALL* GV_PFN_GV_CreateTransactionFunctions)(IGV_TransactionFunctions** outObject);

/* ==== graph function tables (ordinals 103 and 104) ========================= */

/* The stand-alone graph table (104, IKX_GraphFunctions) and the report-graph table (103,
 * IKX_GV_GraphFunctions) are declared with the graph handle, whose records they take. */

/* ==== IGridvaleFunctions ==================================================== */

/* The static Gridvale functions object: row and item access on an instance for a
 * component outside the engine (gvGetGridvaleFunctions gives it). No reference count:
 * AddRef and Release answer 1 and the object is never freed. Results are COM codes:
 * S_OK, E_FAIL for a null instance or a failed operation, E_NOINTERFACE. The EmptyN
 * slots take their stated number of values and do nothing (S_OK). */
typedef struct IGridvaleFunctions IGridvaleFunctions;
typedef struct IGridvaleFunctionsVtbl {
  HRESULT(GV_STDCALL* QueryInterface)(IGridvaleFunctions* self, const IID* iid, void** object); /* 0 */
  ULONG(GV_STDCALL* AddRef)(IGridvaleFunctions* self);                                          /* 1 */
  ULONG(GV_STDCALL* Release)(IGridvaleFunctions* self);                                         /* 2 */
  HRESULT(GV_STDCALL* IsItemNull)
  (IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t column, int32_t buffer, int32_t original,
   int32_t* isNull);                                                                         /* 3: -1 null, 0 not */
  HRESULT(GV_STDCALL* Empty4)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t); /* 4 */
  HRESULT(GV_STDCALL* InsertRow)
  (IGridvaleFunctions* self, GVInstance* instance, int32_t beforeRow, int32_t second, int32_t* newRow);        /* 5 */
  HRESULT(GV_STDCALL* DeleteRow)(IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t second); /* 6 */
  HRESULT(GV_STDCALL* ColumnCount)(IGridvaleFunctions* self, GVInstance* instance, int32_t* count);            /* 7 */
  HRESULT(GV_STDCALL* SetItemStatus)
  (IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t column, int32_t buffer, int32_t status); /* 8 */
  HRESULT(GV_STDCALL* Empty9)(IGridvaleFunctions* self, int32_t);                                                /* 9 */
  HRESULT(GV_STDCALL* Empty10)(IGridvaleFunctions* self, int32_t);                            /* 10 */
  HRESULT(GV_STDCALL* Empty11)(IGridvaleFunctions* self, int32_t, int32_t);                   /* 11 */
  HRESULT(GV_STDCALL* Empty12)(IGridvaleFunctions* self, int32_t, int32_t);                   /* 12 */
  HRESULT(GV_STDCALL* Empty13)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t); /* 13 */
  HRESULT(GV_STDCALL* Empty14)(IGridvaleFunctions* self, int32_t);                            /* 14 */
  HRESULT(GV_STDCALL* SetItemDouble)
  (IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
   double value); /* 15: the value by value */
  HRESULT(GV_STDCALL* Empty16)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t); /* 16 */
  HRESULT(GV_STDCALL* Empty17)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t, int32_t);          /* 17 */
  HRESULT(GV_STDCALL* SetItemString)
  (IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
   const wchar_t* text);                                                                              /* 18 */
  HRESULT(GV_STDCALL* RowCount)(IGridvaleFunctions* self, GVInstance* instance, int32_t* count);      /* 19 */
  HRESULT(GV_STDCALL* FilteredCount)(IGridvaleFunctions* self, GVInstance* instance, int32_t* count); /* 20 */
  HRESULT(GV_STDCALL* DeletedCount)(IGridvaleFunctions* self, GVInstance* instance, int32_t* count);  /* 21 */
  HRESULT(GV_STDCALL* GetItemString)
  (IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t column, int32_t buffer, int32_t original,
   BSTR* text); /* 22: freed with SysFreeString */
  HRESULT(GV_STDCALL* Empty23)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t); /* 23 */
  HRESULT(GV_STDCALL* Empty24)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t); /* 24 */
  HRESULT(GV_STDCALL* Empty25)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t); /* 25 */
  HRESULT(GV_STDCALL* GetItemStatus)
  (IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
   int16_t* status); /* 26 */
  HRESULT(GV_STDCALL* GetColumnTypeCode)
  (IGridvaleFunctions* self, GVInstance* instance, int32_t column, int16_t* code); /* 27 */
  HRESULT(GV_STDCALL* GetColumnNumber)
  (IGridvaleFunctions* self, GVInstance* instance, const wchar_t* name, int32_t* number); /* 28 */
  HRESULT(GV_STDCALL* Empty29)
  (IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t); /* 29 */
} IGridvaleFunctionsVtbl;
struct IGridvaleFunctions {
  const IGridvaleFunctionsVtbl* lpVtbl;
};
GV_STATIC_ASSERT(sizeof(IGridvaleFunctionsVtbl) == 30 * sizeof(void*), "30 slots");
/* The interface id {A0BDF675-0B33-491E-B987-ED428F74D209}. */
static const IID IID_IGridvaleFunctions = {
    0xA0BDF675, 0x0B33, 0x491E, {0xB9, 0x87, 0xED, 0x42, 0x8F, 0x74, 0xD2, 0x09}};
/* The reserved slots, which do nothing. */
#define GV_GRIDVALE_FUNCTIONS_EMPTY_SLOTS 4, 9, 10, 11, 12, 13, 14, 16, 17, 23, 24, 25, 29

/* ==== window-handle entry points (by name, from ordinal 200) =============== */

/* Entry points keyed by a control window (or, where named, an instance or the report
 * object), exported by name at these ordinals. A window that is no report control gives
 * -5 unless the comment says otherwise; results of the engine's operations pass through.
 * gvWndOleActivateCell, gvWndExpressionDialog and gvWndExpressionDialogAlt do not carry
 * out their operation: they give -5 and change nothing; gvWndCrosstabDialog gives 0
 * outside a crosstab report. */
/* new pool string: the object's name (at most 390 characters), "#index", or "gridvale" */
#define GV_ORDINAL_gvGetObjectName 200
typedef wchar_t*(GV_STDCALL* GV_PFN_gvGetObjectName)(GVInstance*, void*, int32_t);
/* 0; -5 bad window or null out pointer; the name is a new pool string */
#define GV_ORDINAL_gvWndGetObjectAtPoint 201
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetObjectAtPoint)(HWND, int32_t, int32_t, wchar_t**, int32_t*);
/* 1 when a row lies at the point, else 0 */
#define GV_ORDINAL_gvWndRowColumnAtPoint 202
typedef int32_t(GV_STDCALL* GV_PFN_gvWndRowColumnAtPoint)(HWND, int32_t, int32_t, int32_t*, int16_t*);
/* 1 when no object lies at the point, 0 when one does (0 for a bad window) */
#define GV_ORDINAL_gvWndObjectAtPoint 203
typedef int32_t(GV_STDCALL* GV_PFN_gvWndObjectAtPoint)(HWND, int32_t, int32_t);
/* 0; -5; -6 no object of that name; point: two words, made relative to the object */
#define GV_ORDINAL_gvWndPointToObject 204
typedef int32_t(GV_STDCALL* GV_PFN_gvWndPointToObject)(HWND, const wchar_t*, int32_t*, int32_t);
/* 1; -5; the text needs room for 40 characters */
#define GV_ORDINAL_gvWndGetBandAtPointer 205
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetBandAtPointer)(HWND, wchar_t*);
/* 1; -5; the text needs room for 430 characters */
#define GV_ORDINAL_gvWndGetObjectAtPointer 206
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetObjectAtPointer)(HWND, wchar_t*);
/* 0; -2; -5 */
#define GV_ORDINAL_gvWndAutoSizeColumn 207
typedef int32_t(GV_STDCALL* GV_PFN_gvWndAutoSizeColumn)(HWND, int32_t, int32_t, int32_t, const wchar_t*);
/* the control's answer; 0 when the window is no report control */
#define GV_ORDINAL_gvWndSendMessage 208
typedef LRESULT(GV_STDCALL* GV_PFN_gvWndSendMessage)(HWND, UINT, WPARAM, LPARAM);
/* 0; -5 */
#define GV_ORDINAL_gvSetLibraryList 209
typedef int32_t(GV_STDCALL* GV_PFN_gvSetLibraryList)(GVInstance*, const wchar_t* const*, int32_t);
/* 0; -7 does not compile; -5 */
#define GV_ORDINAL_gvWndCheckExpression 210
typedef int32_t(GV_STDCALL* GV_PFN_gvWndCheckExpression)(HWND, const wchar_t*);
/* 1 accepted; 0 unknown or clashing (reference: GVDataReference) */
#define GV_ORDINAL_gvParseDataDesignator 211
typedef int32_t(GV_STDCALL* GV_PFN_gvParseDataDesignator)(void*, void*, const wchar_t*);
/* 0; -5: stores the answer to the notification being handled */
#define GV_ORDINAL_gvWndSetOwnerValue 212
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetOwnerValue)(HWND, int32_t, GVInstance*);
/* options taken as 16 bits; *length: the capacity on entry, the length on return */
#define GV_ORDINAL_gvWndGetItemString 213
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemString)(HWND, int32_t, int32_t, int32_t, int32_t, wchar_t*, int32_t*);
/* options taken as 32 bits */
#define GV_ORDINAL_gvWndGetItemStringAlt 214
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemStringAlt)(HWND, int32_t, int32_t, int32_t, int32_t, wchar_t*, int32_t*);
/* text: a new block of the pool (null: the instance's); the further word is not used */
#define GV_ORDINAL_gvWndGetItemStringEx 215
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemStringEx)(HWND, int32_t, int32_t, wchar_t**, int32_t, int32_t, int32_t,
                                                         int32_t*, void*, void*);
/* value: a double */
#define GV_ORDINAL_gvWndGetItemValue 216
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemValue)(HWND, int32_t, int32_t, void*, int32_t, int32_t);
/* value: a 12-byte date-time */
#define GV_ORDINAL_gvWndGetItemDate 217
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemDate)(HWND, int32_t, int32_t, void*, int32_t, int32_t);
/* value: a 16-byte decimal */
#define GV_ORDINAL_gvWndGetItemDecimal 218
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemDecimal)(HWND, int32_t, int32_t, void*, int32_t, int32_t);
#define GV_ORDINAL_gvWndGetItemLength 219
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemLength)(HWND, int32_t, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndGetItemLengthAlt 220
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemLengthAlt)(HWND, int32_t, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndGetItemStatus 221
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemStatus)(HWND, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndGetColumnType 222
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetColumnType)(HWND, int32_t);
#define GV_ORDINAL_gvWndGetColumnValueKind 223
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetColumnValueKind)(HWND, int32_t);
#define GV_ORDINAL_gvWndSetItemString 224
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemString)(HWND, int32_t, int32_t, const wchar_t*);
#define GV_ORDINAL_gvWndSetItemDouble 225
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemDouble)(HWND, int32_t, int32_t, const double*);
/* value: a 12-byte date-time */
#define GV_ORDINAL_gvWndSetItemDate 226
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemDate)(HWND, int32_t, int32_t, const void*);
/* value: a 16-byte decimal */
#define GV_ORDINAL_gvWndSetItemDecimal 227
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemDecimal)(HWND, int32_t, int32_t, const void*);
#define GV_ORDINAL_gvWndSetItemReal 228
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemReal)(HWND, int32_t, int32_t, float);
#define GV_ORDINAL_gvWndSetItemLong 229
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemLong)(HWND, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndSetItemULong 230
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemULong)(HWND, int32_t, int32_t, uint32_t);
#define GV_ORDINAL_gvWndSetItemNull 231
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemNull)(HWND, int32_t, int32_t);
#define GV_ORDINAL_gvWndSetItemStatus 232
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemStatus)(HWND, int32_t, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndRowId 233
typedef int32_t(GV_STDCALL* GV_PFN_gvWndRowId)(HWND, int32_t, int32_t);
#define GV_ORDINAL_gvWndRowFromId 234
typedef int32_t(GV_STDCALL* GV_PFN_gvWndRowFromId)(HWND, int32_t, int32_t);
#define GV_ORDINAL_gvWndNextModifiedRow 235
typedef int32_t(GV_STDCALL* GV_PFN_gvWndNextModifiedRow)(HWND, int32_t, int32_t);
#define GV_ORDINAL_gvWndFindRow 236
typedef int32_t(GV_STDCALL* GV_PFN_gvWndFindRow)(HWND, const wchar_t*, int32_t, int32_t);
#define GV_ORDINAL_gvWndFindGroupChange 237
typedef int32_t(GV_STDCALL* GV_PFN_gvWndFindGroupChange)(HWND, int32_t, int32_t);
/* columnName: 256 characters, or null */
#define GV_ORDINAL_gvWndFindRequired 238
typedef int32_t(GV_STDCALL* GV_PFN_gvWndFindRequired)(HWND, int32_t, int32_t*, int32_t*, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetCurrentPosition 239
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetCurrentPosition)(HWND, int32_t*, int32_t*);
/* the number, or with the flag the name (a pointer) */
#define GV_ORDINAL_gvWndCurrentColumn 240
typedef int32_t(GV_STDCALL* GV_PFN_gvWndCurrentColumn)(HWND, int32_t);
#define GV_ORDINAL_gvWndSetCurrentCell 241
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetCurrentCell)(HWND, int32_t, int32_t);
#define GV_ORDINAL_gvWndGetEditText 242
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetEditText)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetEditTextLength 243
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetEditTextLength)(HWND);
#define GV_ORDINAL_gvWndSetEditText 244
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetEditText)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetValidationRule 245
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetValidationRule)(HWND, int32_t, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetValidationRuleLength 246
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetValidationRuleLength)(HWND, int32_t);
#define GV_ORDINAL_gvWndSetValidationRule 247
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetValidationRule)(HWND, int32_t, const wchar_t*);
#define GV_ORDINAL_gvWndGetValueListItem 248
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetValueListItem)(HWND, int32_t, wchar_t*, int32_t, int32_t);
#define GV_ORDINAL_gvWndGetValueListItemLength 249
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetValueListItemLength)(HWND, int32_t, int32_t);
#define GV_ORDINAL_gvWndSetValueListItem 250
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetValueListItem)(HWND, int32_t, const wchar_t*, int32_t);
#define GV_ORDINAL_gvWndClearColumnValues 251
typedef int32_t(GV_STDCALL* GV_PFN_gvWndClearColumnValues)(HWND, int32_t);
#define GV_ORDINAL_gvWndSetColumnExpression 252
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetColumnExpression)(HWND, int32_t, const wchar_t*);
#define GV_ORDINAL_gvWndGetColumnObjectText 253
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetColumnObjectText)(HWND, int32_t, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetColumnObjectTextLength 254
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetColumnObjectTextLength)(HWND, int32_t);
#define GV_ORDINAL_gvWndLookupName 255
typedef int32_t(GV_STDCALL* GV_PFN_gvWndLookupName)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndMoveObjectToBand 256
typedef int32_t(GV_STDCALL* GV_PFN_gvWndMoveObjectToBand)(HWND, const wchar_t*, const wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionText1 257
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText1)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength1 258
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength1)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText1 259
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText1)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText2 260
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText2)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength2 261
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength2)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText2 262
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText2)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText3 263
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText3)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength3 264
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength3)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText3 265
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText3)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText4 266
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText4)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength4 267
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength4)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText4 268
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText4)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText5 269
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText5)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength5 270
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength5)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText5 271
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText5)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText6 272
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText6)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength6 273
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength6)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText6 274
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText6)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText7 275
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText7)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength7 276
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength7)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText7 277
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText7)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText8 278
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText8)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength8 279
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength8)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText8 280
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText8)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTableText 281
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTableText)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTableTextLength 282
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTableTextLength)(HWND);
#define GV_ORDINAL_gvWndEndDbRequest 283
typedef int32_t(GV_STDCALL* GV_PFN_gvWndEndDbRequest)(HWND);
#define GV_ORDINAL_gvWndSetTransaction 284
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransaction)(HWND, void*);
#define GV_ORDINAL_gvWndResetTransaction 285
typedef int32_t(GV_STDCALL* GV_PFN_gvWndResetTransaction)(HWND);
/* the retrieve with an argument block of count arguments */
#define GV_ORDINAL_gvWndRetrieve 286
typedef int32_t(GV_STDCALL* GV_PFN_gvWndRetrieve)(HWND, const void*, int32_t);
#define GV_ORDINAL_gvWndResetUpdate 287
typedef int32_t(GV_STDCALL* GV_PFN_gvWndResetUpdate)(HWND);
#define GV_ORDINAL_gvWndGroupCalc 288
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGroupCalc)(HWND);
#define GV_ORDINAL_gvWndGetChanges 289
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetChanges)(HWND, void**, int32_t, int32_t*);
#define GV_ORDINAL_gvWndSetChanges 290
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetChanges)(HWND, const void*, int32_t);
#define GV_ORDINAL_gvWndShareData 291
typedef int32_t(GV_STDCALL* GV_PFN_gvWndShareData)(HWND, HWND);
#define GV_ORDINAL_gvWndShareDataOff 292
typedef int32_t(GV_STDCALL* GV_PFN_gvWndShareDataOff)(HWND);
#define GV_ORDINAL_gvWndRowsDiscard 293
typedef int32_t(GV_STDCALL* GV_PFN_gvWndRowsDiscard)(HWND, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndRowsTransfer 294
typedef int32_t(GV_STDCALL* GV_PFN_gvWndRowsTransfer)(HWND, int32_t, int32_t, int32_t, HWND, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndSetDetailHeight 295
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetDetailHeight)(HWND, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndOleActivateCell 296
typedef int32_t(GV_STDCALL* GV_PFN_gvWndOleActivateCell)(HWND, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndSaveToStorage 297
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSaveToStorage)(HWND, void*, int32_t);
#define GV_ORDINAL_gvWndSaveToMemoryImage 298
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSaveToMemoryImage)(HWND, void**, int32_t*);
#define GV_ORDINAL_gvWndCreateFromMemoryImage 299
typedef int32_t(GV_STDCALL* GV_PFN_gvWndCreateFromMemoryImage)(HWND, const void*, void*, int32_t, void**, GVInstance**);
#define GV_ORDINAL_gvWndLoadAnsiData 300
typedef int32_t(GV_STDCALL* GV_PFN_gvWndLoadAnsiData)(void*, HWND);
#define GV_ORDINAL_gvLoadAnsiData 301
typedef int32_t(GV_STDCALL* GV_PFN_gvLoadAnsiData)(void*, GVInstance*);
#define GV_ORDINAL_gvWndGenerateXHTML 302
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGenerateXHTML)(HWND, void*);
#define GV_ORDINAL_gvWndGenerateHTMLParts 303
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGenerateHTMLParts)(HWND, void*, void*, void*, void*, void*, void*, void*);
#define GV_ORDINAL_gvWndGenerateTextMode2 304
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGenerateTextMode2)(HWND, void*, void*, void*, void*);
#define GV_ORDINAL_gvWndApplyWebContext 305
typedef int32_t(GV_STDCALL* GV_PFN_gvWndApplyWebContext)(HWND, void*);
#define GV_ORDINAL_gvWndGetExternalFunctionHook 306
typedef void*(GV_STDCALL* GV_PFN_gvWndGetExternalFunctionHook)(HWND);
#define GV_ORDINAL_gvWndCrosstabDialog 307
typedef int32_t(GV_STDCALL* GV_PFN_gvWndCrosstabDialog)(HWND);
#define GV_ORDINAL_gvWndExpressionDialog 308
typedef int32_t(GV_STDCALL* GV_PFN_gvWndExpressionDialog)(HWND, HWND, int32_t, void*, int32_t);
#define GV_ORDINAL_gvWndExpressionDialogAlt 309
typedef int32_t(GV_STDCALL* GV_PFN_gvWndExpressionDialogAlt)(HWND, HWND, int32_t, void*, int32_t);
#define GV_ORDINAL_gvWndSetStyle 310
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetStyle)(HWND, uint32_t);
#define GV_ORDINAL_gvWndSetDisplayMode 311
typedef void(GV_STDCALL* GV_PFN_gvWndSetDisplayMode)(HWND, int32_t);
#define GV_ORDINAL_gvWndGetInstance 312
typedef GVInstance*(GV_STDCALL* GV_PFN_gvWndGetInstance)(HWND);
#define GV_ORDINAL_gvGetInstanceAddress 313
typedef void*(GV_STDCALL* GV_PFN_gvGetInstanceAddress)(HWND, GVInstance*);
#define GV_ORDINAL_gvWndSetSwitch 314
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetSwitch)(HWND, int32_t);
#define GV_ORDINAL_gvWndSetHostWord 315
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetHostWord)(HWND, int32_t);
#define GV_ORDINAL_gvSetInstanceWord 316
typedef int32_t(GV_STDCALL* GV_PFN_gvSetInstanceWord)(GVInstance*, int32_t);
#define GV_ORDINAL_gvWndSetNotifyWords 317
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetNotifyWords)(int32_t, HWND, int32_t, uint32_t, GVInstance*);
#define GV_ORDINAL_gvWndGetAuxWord 318
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetAuxWord)(HWND);
#define GV_ORDINAL_gvWndGetReportCounterA 319
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetReportCounterA)(HWND);
#define GV_ORDINAL_gvWndGetReportCounterB 320
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetReportCounterB)(HWND);
#define GV_ORDINAL_gvWndGetHostText 321
typedef wchar_t*(GV_STDCALL* GV_PFN_gvWndGetHostText)(HWND);
#define GV_ORDINAL_gvGetInstanceBit7 322
typedef int32_t(GV_STDCALL* GV_PFN_gvGetInstanceBit7)(GVInstance*);
#define GV_ORDINAL_gvWndSetBufferText 323
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetBufferText)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndFreeBlock 324
typedef int32_t(GV_STDCALL* GV_PFN_gvWndFreeBlock)(HWND, void*);
#define GV_ORDINAL_gvWndStub 325
typedef int32_t(GV_STDCALL* GV_PFN_gvWndStub)(HWND, int32_t);
#define GV_ORDINAL_gvReleaseRuntime 326
typedef void(GV_STDCALL* GV_PFN_gvReleaseRuntime)(GVInstance*);
#define GV_ORDINAL_gvReportStyleCode 327
typedef int32_t(GV_STDCALL* GV_PFN_gvReportStyleCode)(void*);
#define GV_ORDINAL_gvReportControlWindow 328
typedef HWND(GV_STDCALL* GV_PFN_gvReportControlWindow)(void*);
#define GV_ORDINAL_gvWndGetLayoutWidthPixels 329
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetLayoutWidthPixels)(HWND);
#define GV_ORDINAL_gvExtendBufferToRow 330
typedef int32_t(GV_STDCALL* GV_PFN_gvExtendBufferToRow)(void*, GVInstance*, void*, int32_t);
#define GV_ORDINAL_gvCompareColumnObjects 331
typedef int32_t(GV_STDCALL* GV_PFN_gvCompareColumnObjects)(const void*, const void*);
#define GV_ORDINAL_gvGetGridvaleFunctions 332
typedef IGridvaleFunctions*(GV_STDCALL* GV_PFN_gvGetGridvaleFunctions)(void);
/* Cell selection (no slot gives these). The description is blocks separated by ";",
 * each its first and last row (1-based, at most 10 digits each), "/", and "/" and a
 * column name per column: "2/4/emp_id/emp_name;7/7/salary". Set: 1 read (a null or
 * empty text clears the selection), 0 refused with the selection unchanged, -5 not a
 * report control. Get: a new block of the instance's pool (free it with
 * gvWndFreeBlock), empty when nothing is selected; null for no report control. The
 * selected cells' texts: tab between cells, carriage return and line feed between
 * rows. */
#define GV_ORDINAL_gvWndSetCellSelection 333
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetCellSelection)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetCellSelection 334
typedef wchar_t*(GV_STDCALL* GV_PFN_gvWndGetCellSelection)(HWND);
#define GV_ORDINAL_gvWndGetSelectedCellText 335
typedef wchar_t*(GV_STDCALL* GV_PFN_gvWndGetSelectedCellText)(HWND);

/* ==== loaders and savers (by name, from ordinal 400) ======================= */

/* Loaders create a window-less instance (destroyed with external slot 15, or attached to
 * a control); they give null on any failure and leave nothing allocated.
 *
 * Library entries: a report is stored in a library as two entries, NAME.gvo and its
 * companion NAME.bin. The .bin entry holds the whole binary object image; the .gvo entry
 * holds the image's first 12 bytes (tag and version, byte-order mark, block count), so
 * that a listing of "\.gvo$" names the reports and a loader refuses an old image before
 * it reads the body; the pair loads only when both headers agree. An entry name without a
 * period gets ".gvo" appended, one with a period is used as given; the companion
 * is the name with its extension replaced by ".bin". The libraries are searched in list
 * order; with a run-time context only a one-library list is accepted.
 *
 * QFR report files and storages are read and written by the report-file object: a QFR
 * loader gives null for what it cannot load, the QFR savers of definitions give -1 when
 * they fail (-5 for a null storage or path), gvLoadOleObjectsFromFile loads a file's OLE
 * objects into the report and gvAttachQFRFile names the file the report reads its
 * children and data from. The data entries
 * (gvLoadDataFromStorage, gvGetQFRDataVersion, gvSaveQFRData, gvSaveQFRDataToStorage,
 * gvCopyQFRData, gvCopyQFRDataBetweenStorages) do their work: -5 for a missing
 * argument, -8 for a file, storage or stream that cannot be opened, read or written. */

/* The image record of gvLoadMemory: the image's first two 32-bit header words as they
 * lie in memory (the tag letters and the first version digit; the other three version
 * digits and the writer's byte-order mark), the block count, and the blocks, each a
 * 32-bit length and that many bytes, one after the other. The tag letters are not
 * looked at; the version must read 1700 or more; count and lengths are in the writer's
 * byte order. A count or a length that runs past readable memory refuses the record. */
typedef struct GV_MemoryImage {
  uint32_t header1;
  uint32_t header2;
  uint32_t count;
  const void* chunks;
} GV_MemoryImage;
GV_STATIC_ASSERT(offsetof(GV_MemoryImage, header1) == 0, "image header 1");
GV_STATIC_ASSERT(offsetof(GV_MemoryImage, header2) == 4, "image header 2");
GV_STATIC_ASSERT(offsetof(GV_MemoryImage, count) == 8, "image count");
GV_STATIC_ASSERT(offsetof(GV_MemoryImage, chunks) == 12, "image chunks");
GV_STATIC_ASSERT(sizeof(GV_MemoryImage) == 16, "image record");

/* gvLoadLibrary(library paths, count, entry name, run-time context or null) */
#define GV_ORDINAL_gvLoadLibrary 400
typedef GVInstance*(GV_STDCALL* GV_PFN_gvLoadLibrary)(const wchar_t* const* libraries, int32_t count,
                                                      const wchar_t* entry, void* context);
#define GV_ORDINAL_gvLoadMemory 401
typedef GVInstance*(GV_STDCALL* GV_PFN_gvLoadMemory)(const GV_MemoryImage* image);
/* gvSaveLibrary(instance, library path, entry name): 1 saved; -5 for a null or dead
 * instance or an empty path or name; 0 when the library cannot be opened (it must
 * exist) or the image cannot be made; a library writer's negative code when an entry
 * cannot be written. After a save the source-control module kxsrcctl.dll beside the
 * engine, when there is one, is handed the entry (ExportObjectFile). */
#define GV_ORDINAL_gvSaveLibrary 402
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveLibrary)(GVInstance* instance, const wchar_t* library, const wchar_t* entry);
/* gvListReportReferences(pool, sub-pool, library path, entry name): a new kxcommon list
 * (KCLIST) in the pool of pool copies of the child report entries (NAME.gvo) and bitmap
 * files the entry refers to; empty when the entry cannot be loaded, null for a null
 * pool. The caller owns the list and its strings. */
#define GV_ORDINAL_gvListReportReferences 403
typedef void*(GV_STDCALL* GV_PFN_gvListReportReferences)(void* pool, void* subPool, const wchar_t* library,
                                                         const wchar_t* entry);
#define GV_ORDINAL_gvCreateFromQFRFile 404
typedef GVInstance*(GV_STDCALL* GV_PFN_gvCreateFromQFRFile)(const wchar_t* path, void* context);
#define GV_ORDINAL_gvLoadFromQFRStorage 405
typedef GVInstance*(GV_STDCALL* GV_PFN_gvLoadFromQFRStorage)(void* storage, void* context, int32_t length,
                                                             void* outerStorage);
#define GV_ORDINAL_gvLoadFromStorageObject 406
typedef GVInstance*(GV_STDCALL* GV_PFN_gvLoadFromStorageObject)(void* storage, void* context);
#define GV_ORDINAL_gvLoadDataFromStorage 407
typedef int32_t(GV_STDCALL* GV_PFN_gvLoadDataFromStorage)(void* storage, GVInstance* instance, int32_t flag);
#define GV_ORDINAL_gvLoadChildFromQFR 408
typedef GVInstance*(GV_STDCALL* GV_PFN_gvLoadChildFromQFR)(GVInstance* instance, const wchar_t* child);
#define GV_ORDINAL_gvLoadOleObjectsFromFile 409
typedef void(GV_STDCALL* GV_PFN_gvLoadOleObjectsFromFile)(const wchar_t* path, GVInstance* instance);
#define GV_ORDINAL_gvGetQFRDataVersion 410
typedef int32_t(GV_STDCALL* GV_PFN_gvGetQFRDataVersion)(const wchar_t* path);
#define GV_ORDINAL_gvAttachQFRFile 411
typedef void(GV_STDCALL* GV_PFN_gvAttachQFRFile)(GVInstance* instance, const wchar_t* path);
/* The QFR savers' status is 16-bit, in the low half of the result. */
#define GV_ORDINAL_gvSaveQFRFile 412
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveQFRFile)(const wchar_t* path, int32_t value, GVInstance* instance,
                                                  int32_t value2, int32_t value3);
#define GV_ORDINAL_gvSaveQFRStorage 413
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveQFRStorage)(void* storage, int32_t value, GVInstance* instance, int32_t value2,
                                                     int32_t value3);
#define GV_ORDINAL_gvSaveQFRObjects 414
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveQFRObjects)(const wchar_t* path, HWND window);
#define GV_ORDINAL_gvSaveQFROleObjects 415
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveQFROleObjects)(const wchar_t* path, HWND window);
#define GV_ORDINAL_gvSaveQFRData 416
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveQFRData)(const wchar_t* path, HWND window);
#define GV_ORDINAL_gvSaveQFRDataToStorage 417
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveQFRDataToStorage)(void* storage, HWND window);
#define GV_ORDINAL_gvCopyQFRData 418
typedef int32_t(GV_STDCALL* GV_PFN_gvCopyQFRData)(const wchar_t* source, const wchar_t* target, int32_t value,
                                                  int32_t value2);
#define GV_ORDINAL_gvCopyQFRDataBetweenStorages 419
typedef int32_t(GV_STDCALL* GV_PFN_gvCopyQFRDataBetweenStorages)(void* source, void* target, int32_t value,
                                                                 int32_t value2);

/* Report file data streams. gvLoadDataFromFile(instance, path): the rows of the file's
 * data streams into the report (with row headers when the host asked for them through
 * gvSetQFRRowHeaders); 0, -5 without an instance or path, -8 when the file has no
 * readable data (the rows read before a damaged stream stay). gvSetQFRRowHeaders(instance,
 * on): from then on the report's data saves and loads of files carry row headers (1) or
 * not (0, the default); 0, or -5 for a handle that is no live instance. */
#define GV_ORDINAL_gvLoadDataFromFile 545
typedef int32_t(GV_STDCALL* GV_PFN_gvLoadDataFromFile)(GVInstance* instance, const wchar_t* path);
#define GV_ORDINAL_gvSetQFRRowHeaders 546
typedef int32_t(GV_STDCALL* GV_PFN_gvSetQFRRowHeaders)(GVInstance* instance, int32_t on);

/* ==== host entry points (by name, from ordinal 460) ======================== */

/* What no table slot gives a host: its notification callback, the answer it leaves
 * while it handles a notification, the binary object image of an instance, and the
 * message of the last refused item text. Each returns 0 (null for the pointers) for a
 * handle that is no live instance. */

/* The host's notification callback: (control window or null, WM_COMMAND, wParam with
 * the notification code in its high word, control window, the instance's host object,
 * the callback data given with it). The arguments of a notification are in the
 * instance, not in the message; the host answers with gvSetNotifyAnswer, the callback's
 * own result is not used. */
typedef LRESULT(GV_STDCALL* GV_HostNotifyCallback)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                   void* hostObject, uint32_t callbackData);

/* Registers the callback and its data (a null callback removes it): 1, 0 for a bad
 * handle. */
#define GV_ORDINAL_gvSetHostCallback 460
typedef int32_t(GV_STDCALL* GV_PFN_gvSetHostCallback)(GVInstance* instance, GV_HostNotifyCallback callback,
                                                      uint32_t callbackData);
/* The host's notification handler: (control window or null, the notification code, the
 * instance's host object, the handler data given with it), called with no message; its
 * nonzero result is the answer (else the one left with gvSetNotifyAnswer). */
typedef int32_t(GV_STDCALL* GV_HostNotifyHandler)(HWND window, int32_t code, void* hostObject, uint32_t handlerData);
/* Registers the handler and its data in place of the callback (a null handler removes
 * it); gvSetHostCallback in turn removes the handler: 1, 0 for a bad handle. */
#define GV_ORDINAL_gvSetHostHandler 850
typedef int32_t(GV_STDCALL* GV_PFN_gvSetHostHandler)(GVInstance* instance, GV_HostNotifyHandler handler,
                                                     uint32_t handlerData);
/* The answer to the notification being handled: 1, 0 for a bad handle. */
#define GV_ORDINAL_gvSetNotifyAnswer 461
typedef int32_t(GV_STDCALL* GV_PFN_gvSetNotifyAnswer)(GVInstance* instance, int32_t answer);

/* The instance's binary object image: a block of *length bytes that the host owns
 * until it gives it to gvFreeObjectImage (it outlives the instance). Null (*length 0)
 * for a bad handle, a null length pointer or exhausted memory. */
#define GV_ORDINAL_gvSaveObjectImage 462
typedef void*(GV_STDCALL* GV_PFN_gvSaveObjectImage)(GVInstance* instance, int32_t* length);
/* Frees a block made by gvSaveObjectImage: 1; 0 (and nothing freed) for any other
 * pointer, a block freed before included. */
#define GV_ORDINAL_gvFreeObjectImage 463
typedef int32_t(GV_STDCALL* GV_PFN_gvFreeObjectImage)(void* image);
/* A new instance from an image, as the compile slot (external 9) gives one: its data
 * side comes with external slot 57. Null with the reason in `refusal` (cut to
 * `capacity` characters with the terminator; may be null) when the image is refused. */
#define GV_ORDINAL_gvLoadObjectImage 464
typedef GVInstance*(GV_STDCALL* GV_PFN_gvLoadObjectImage)(const void* bytes, int32_t length, wchar_t* refusal,
                                                          int32_t capacity);

/* The message of the instance's last refused item text (what the validation box showed
 * or would have shown), cut to `capacity` characters with the terminator: its whole
 * length, 0 when there is none (the buffer emptied), -5 for a bad handle. Every
 * accepted text clears it. */
#define GV_ORDINAL_gvGetItemErrorText 465
typedef int32_t(GV_STDCALL* GV_PFN_gvGetItemErrorText)(GVInstance* instance, wchar_t* buffer, int32_t capacity);

/* Tree, labels and buttons. */
/* Argument `index` (0-7) of the notification being handled: its value, 0 for a bad handle
 * or index. */
#define GV_ORDINAL_gvGetEventArgument 466
typedef uint32_t(GV_STDCALL* GV_PFN_gvGetEventArgument)(GVInstance* instance, int32_t index);
/* Moves a tree's selection to the next or previous node shown, with the selection
 * events: 1 moved, 0 no selection, no such node or refused, -16 not a tree. */
#define GV_ORDINAL_gvTreeSelectNext 467
typedef int32_t(GV_STDCALL* GV_PFN_gvTreeSelectNext)(GVInstance* instance);
#define GV_ORDINAL_gvTreeSelectPrevious 468
typedef int32_t(GV_STDCALL* GV_PFN_gvTreeSelectPrevious)(GVInstance* instance);
/* The tree's nodes in row order, ignoring collapse: with *row 0 the first node, else
 * the node after (*row, *level) (1-based). 1 with the node's row, level and state
 * (GV_TREE_NODE_*), 0 after the last, -5 for an unknown node, -16 not a tree. */
#define GV_TREE_NODE_COLLAPSED 0x1
#define GV_TREE_NODE_LEAF 0x2
#define GV_TREE_NODE_SHOWN 0x4
#define GV_TREE_NODE_SELECTED 0x8
#define GV_ORDINAL_gvTreeNextNode 469
typedef int32_t(GV_STDCALL* GV_PFN_gvTreeNextNode)(GVInstance* instance, int32_t* row, int32_t* level, int32_t* state);
/* Lays the report out now: the pages of the pass (1 on screen), -5 for a bad handle. */
#define GV_ORDINAL_gvLayoutReport 470
typedef int32_t(GV_STDCALL* GV_PFN_gvLayoutReport)(GVInstance* instance);
/* A row's place after the last layout (1-based row; pixels from the top of the row
 * area): 1, 0 for a row outside the primary rows, -5 for a bad handle. */
/* Sets the process's listener of every message the engine raises, shown in a box or
 * not (null removes it): the instance (or null) and the message text. 1. */
typedef void(GV_STDCALL* GV_MessageListener)(GVInstance* instance, const wchar_t* text);
#define GV_ORDINAL_gvSetMessageListener 472
typedef int32_t(GV_STDCALL* GV_PFN_gvSetMessageListener)(GV_MessageListener listener);
#define GV_ORDINAL_gvGetRowLayout 471
typedef int32_t(GV_STDCALL* GV_PFN_gvGetRowLayout)(GVInstance* instance, int32_t row, int32_t* y, int32_t* height);
/* The label clones of the detail band in list order as NAME#N (N the 1-based label
 * position), tab-separated, into `buffer` (`capacity` characters, always terminated):
 * the length of the whole text, -5 for a bad handle. */
#define GV_ORDINAL_gvGetLabelClones 473
typedef int32_t(GV_STDCALL* GV_PFN_gvGetLabelClones)(GVInstance* instance, wchar_t* buffer, int32_t capacity);

/* Item access through the data owner. */
/* An item's text (column above 1000: computed field n - 1000) into `text`, whose
 * capacity `*length` gives on entry (characters, the terminator included); `*length`
 * receives the whole length. options: 1 through the display format, 2 the original
 * value. 0, -1 bad row, -2 bad column, -5 no data owner or bad buffer, -6 null. */
#define GV_ORDINAL_gvGetItemString 490
typedef int32_t(GV_STDCALL* GV_PFN_gvGetItemString)(GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                                                    int32_t options, wchar_t* text, int32_t* length);
/* A column's stored type code, a computed field's (above 1000) value type: the code,
 * -2 bad column, -5 no data owner. */
#define GV_ORDINAL_gvGetColumnType 491
typedef int32_t(GV_STDCALL* GV_PFN_gvGetColumnType)(GVInstance* instance, int32_t column);
/* Rich text. An item's rich text (1-based row and column of the primary buffer) turned
 * by the rich-text control into plain text or an HTML fragment (a div whose paragraphs
 * have no margins), into `buffer` (`capacity` characters, always terminated): the
 * length of the whole text; -1 a bad row, -2 a bad column, -4 without the rich-text
 * module, -5 a bad handle. A null item gives an empty text. */
#define GV_ORDINAL_gvRichTextItemPlain 500
typedef int32_t(GV_STDCALL* GV_PFN_gvRichTextItemPlain)(GVInstance* instance, int32_t row, int32_t column,
                                                        wchar_t* buffer, int32_t capacity);
#define GV_ORDINAL_gvRichTextItemHtml 501
typedef int32_t(GV_STDCALL* GV_PFN_gvRichTextItemHtml)(GVInstance* instance, int32_t row, int32_t column,
                                                       wchar_t* buffer, int32_t capacity);
/* The item's rich text laid out at `width` pixels on the screen: its height in pixels,
 * or the codes above. */
#define GV_ORDINAL_gvRichTextItemHeight 502
typedef int32_t(GV_STDCALL* GV_PFN_gvRichTextItemHeight)(GVInstance* instance, int32_t row, int32_t column,
                                                         int32_t width);
/* The field object of a bound rich-text report by name (any letter case), as the
 * rich-text entries of the semantic table take it: 1, 0 with null for none, -5. */
#define GV_ORDINAL_gvRichTextFindField 503
typedef int32_t(GV_STDCALL* GV_PFN_gvRichTextFindField)(GVInstance* instance, const wchar_t* name, void** object);
/* Result sets: a rectangle of rows and columns exchanged between a host and the engine,
 * whose cells are fetched one at a time by type; rows and columns count from 1. A host
 * may implement one to build a report from its rows (semantic slot 4), and the engine
 * offers a report's buffer as one. Texts cross as kxcommon's IKcString objects, date,
 * time and date-time cells as IKcDateTimeObject, decimals as IKcDecimalObject, each
 * handed to the caller with one reference (kxcommon/kc_string.h, kc_value_object.h). */
#ifdef __cplusplus
struct IKcString;
struct IKcDateTimeObject;
struct IKcDecimalObject;
#else
typedef struct IKcString IKcString;
typedef struct IKcDateTimeObject IKcDateTimeObject;
typedef struct IKcDecimalObject IKcDecimalObject;
#endif

/* Type codes of DescribeColumn. */
enum {
  GV_RS_LONG = 1, /* 1, 2 and 9 all mean long */
  GV_RS_LONG2 = 2,
  GV_RS_REAL = 3,
  GV_RS_NUMBER = 4,
  GV_RS_DECIMAL = 5,
  GV_RS_CHAR = 6,
  GV_RS_BOOLEAN = 7,
  GV_RS_LONG9 = 9,
  GV_RS_ULONG = 10,
  GV_RS_BLOB = 11,
  GV_RS_DATE = 12,
  GV_RS_TIME = 13,
  GV_RS_DATETIME = 14
};

/* Laid out slot by slot as hosts see it: no destructor in the table. */
#undef INTERFACE
#define INTERFACE IKX_ResultSet
DECLARE_INTERFACE_(IKX_ResultSet, IUnknown) {
  /* 0-2: IUnknown; QueryInterface answers IUnknown and IID_IKX_ResultSet. */
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  /* 3, 4: the numbers of rows and columns. */
  STDMETHOD(GetRowCount)(THIS_ int32_t * count) PURE;
  STDMETHOD(GetColumnCount)(THIS_ int32_t * count) PURE;
  /* 5: a column's name (null when it has none), type code (GV_RS_*) and size (decimal
   * places of a decimal, characters of a char column); the reserved outputs are 0. */
  STDMETHOD(DescribeColumn)
  (THIS_ int32_t column, IKcString * *name, int32_t * reserved1, int16_t * type, int32_t * size, int32_t * reserved2)
      PURE;
  /* 6: a string cell; a null cell gives a null object and S_OK. */
  STDMETHOD(GetString)(THIS_ int32_t row, int32_t column, IKcString * *value) PURE;
  /* 7-9: date-time, date and time cells; a column of another type leaves the value alone. */
  STDMETHOD(GetDateTime)(THIS_ int32_t row, int32_t column, IKcDateTimeObject * *value) PURE;
  STDMETHOD(GetDate)(THIS_ int32_t row, int32_t column, IKcDateTimeObject * *value) PURE;
  STDMETHOD(GetTime)(THIS_ int32_t row, int32_t column, IKcDateTimeObject * *value) PURE;
  /* 10: a number cell; a null cell sets *isNull and a 0 value. */
  STDMETHOD(GetNumber)(THIS_ int32_t row, int32_t column, double* value, int32_t* isNull) PURE;
  /* 11: a decimal cell; a null cell gives a null object. */
  STDMETHOD(GetDecimal)(THIS_ int32_t row, int32_t column, IKcDecimalObject * *value) PURE;
  /* 12: E_NOTIMPL. */
  STDMETHOD(NotImplemented)(THIS) PURE;
  /* 13: sets *value to 1. */
  STDMETHOD(QueryConstant)(THIS_ int32_t * value) PURE;
};
#undef INTERFACE

/* A result set (IKX_ResultSet) over the instance's buffer (0 primary,
 * 1 delete, 2 filter; a report that shows another's rows offers the owner's), with one
 * reference the caller releases: 0, -5 a bad handle or out pointer. */
#define GV_ORDINAL_gvCreateResultSet 535
typedef int32_t(GV_STDCALL* GV_PFN_gvCreateResultSet)(GVInstance* instance, int32_t buffer, void** resultSet);
/* Report source with one column per column of a result set (IKX_ResultSet), freed by
 * the caller with kxcommon's KcDelete; null when a column cannot be described. */
#define GV_ORDINAL_gvSyntaxFromResultSet 536
typedef wchar_t*(GV_STDCALL* GV_PFN_gvSyntaxFromResultSet)(void* resultSet);

/* Output facade. */
/* The report as a web page (HTML, both page flags clear) into `buffer` (`capacity`
 * characters, always terminated; null asks for the length): the page's length in
 * characters, 0 when nothing was rendered, -5 a bad handle. */
#define GV_ORDINAL_gvGenerateHTMLPage 510
typedef int32_t(GV_STDCALL* GV_PFN_gvGenerateHTMLPage)(GVInstance* instance, wchar_t* buffer, int32_t capacity);
/* The host's resource locator of a compiled report (null removes it): (name, out buffer,
 * capacity, two flags) -> nonzero when it wrote the located name. 1, -5 a bad handle. */
typedef int (*GV_RESOURCE_LOCATOR)(const wchar_t* name, wchar_t* buffer, int capacity, int flags1, int flags2);
#define GV_ORDINAL_gvSetResourceLocator 511
typedef int32_t(GV_STDCALL* GV_PFN_gvSetResourceLocator)(GVInstance* instance, GV_RESOURCE_LOCATOR locator);

/* HTML parts. The host's script sink of a compiled report (null removes it): the page
 * writers call it as (null, kind, text) with kind 0 the page's inline script bodies,
 * 1 the style-sheet rules, 2 the list of script sources, each ended by "\n"; the text
 * may be null and is only valid during the call. Nested reports use their parent's.
 * 1, -5 a bad handle. */
typedef void (*GV_SCRIPT_SINK)(void* reserved, int kind, const wchar_t* text);
#define GV_ORDINAL_gvSetScriptSink 512
typedef int32_t(GV_STDCALL* GV_PFN_gvSetScriptSink)(GVInstance* instance, GV_SCRIPT_SINK sink);

/* The host's picture callback of a report's web pages (null removes it), kept with the
 * report's paging state: each graph object written on a page is painted at its size
 * into a device-independent bitmap and handed over as (bitmap, the control's name on
 * the page, the current row, out buffer, capacity 1024); a nonzero answer makes the
 * buffer's text the image's source. The bitmap is the engine's and is deleted after
 * the call: the host copies or writes it during the call. Without a callback the
 * image has an empty source. 1, -5 a bad handle. */
typedef int (*GV_PICTURE_CALLBACK)(HBITMAP bitmap, const wchar_t* controlName, int row, wchar_t* buffer, int capacity);
#define GV_ORDINAL_gvSetPictureCallback 513
typedef int32_t(GV_STDCALL* GV_PFN_gvSetPictureCallback)(GVInstance* instance, GV_PICTURE_CALLBACK callback);

/* Client script. Writes the client-script library file of `groups` (1 common, 2 date-time,
 * 4 number, 8 string) with `options` (1 client events, 2 client scripting) as ANSI text.
 * Answers 0 for a null path (nothing done, *result -1), else 1 with *result 0 written,
 * -2 the file could not be created, -3 an empty path, a missing template or another
 * failure. `result` may be null. */
#define GV_ORDINAL_gvGenerateScriptLibrary 520
typedef int32_t(GV_STDCALL* GV_PFN_gvGenerateScriptLibrary)(const wchar_t* path, int32_t groups, int32_t options,
                                                            int32_t* result);

/* Client rows and the posted context. The key of the tag the engine adds to the server
 * group of a page's context (`length` bytes, copied; null or 0 clears it): a posted
 * server group replays only under a tag made with the same key, so a host that keeps
 * no key never replays one. 1, 0 for a bad handle or exhausted memory. */
#define GV_ORDINAL_gvSetWebContextSecret 525
typedef int32_t(GV_STDCALL* GV_PFN_gvSetWebContextSecret)(GVInstance* instance, const void* secret, int32_t length);
/* Applies a posted page: the context text (its changes and state) and then the action
 * word (PAGENEXT, UPDATE, ...; null or empty: none). 0 or a row number; -2 an edit of a
 * report without data columns or an update without an update table; -4 the host
 * cancelled the action; -5 a bad handle, an unknown action, a context that does not
 * parse or asks more than its page could; else the failing report operation's result. */
#define GV_ORDINAL_gvApplyWebContextText 526
typedef int32_t(GV_STDCALL* GV_PFN_gvApplyWebContextText)(GVInstance* instance, const wchar_t* action,
                                                          const wchar_t* context);

/* Report files. */
/* The complete save (file information, definition, children, rows) into a storage the
 * host holds (an IStorage*): the primary buffer's row count; 0 when the rows could not
 * be saved and there are none; -1 failure; -5 without storage or instance. Row headers
 * are written when `rowHeaders` is 1, and with -1 when the instance's own flag says so. */
#define GV_ORDINAL_gvSaveReportToStorage 540
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveReportToStorage)(void* storage, GVInstance* instance, int32_t rowHeaders);
/* The same into a new platform-independent storage image file at `path` (what save-as
 * type 12 writes); -1 as well when the file cannot be made. */
#define GV_ORDINAL_gvSaveReportToImageFile 541
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveReportToImageFile)(const wchar_t* path, GVInstance* instance,
                                                            int32_t rowHeaders);
/* The rows of the file a report was loaded from (gvCreateFromQFRFile), through the
 * reader it was loaded with: 0 or -8; -5 for an instance loaded from no file. */
#define GV_ORDINAL_gvLoadReportFileData 542
typedef int32_t(GV_STDCALL* GV_PFN_gvLoadReportFileData)(GVInstance* instance, int32_t rowHeaders);
/* Whether OLE data of report files may be handed to an OLE server (off unless a host
 * allows it; skipped objects are logged). */
#define GV_ORDINAL_gvAllowReportFileOleData 543
typedef void(GV_STDCALL* GV_PFN_gvAllowReportFileOleData)(int32_t allow);

/* XHTML export. gvGenerateXHTMLText(instance, mode, buffer, capacity): the report as an
 * XHTML 1.0 page (mode 0; mode 1, the XSLT mode, writes no page in this engine) into
 * `buffer` (`capacity` characters, always terminated; null asks for the length), its style
 * sheet published where the cssgen settings say: the page's length in characters, 0 when
 * nothing was made, -5 a bad handle or mode. gvGenerateXHTMLDocuments(instance, page, css):
 * the page and style documents saved as UTF-8 files: 0, -1 a file that cannot be written,
 * -5 nothing renderable or a bad handle. */
#define GV_XHTML_PAGE 0
#define GV_XHTML_XSLT 1
#define GV_ORDINAL_gvGenerateXHTMLText 560
typedef int32_t(GV_STDCALL* GV_PFN_gvGenerateXHTMLText)(GVInstance* instance, int32_t mode, wchar_t* buffer,
                                                        int32_t capacity);
#define GV_ORDINAL_gvGenerateXHTMLDocuments 561
typedef int32_t(GV_STDCALL* GV_PFN_gvGenerateXHTMLDocuments)(GVInstance* instance, const wchar_t* pagePath,
                                                             const wchar_t* cssPath);

/* XML export. gvGenerateXMLText(instance, kind, buffer, capacity): the report's XML data
 * (kind 0), its XML Schema (1) or its DTD (2) as its export settings and current template
 * make them, into `buffer` (`capacity` characters, always terminated; null asks for the
 * length): the text's length in characters, 0 when nothing was made (the instance's last
 * XML error text then says why when the template did not parse), -5 a bad handle or kind.
 * gvGetXMLErrorText(instance, buffer, capacity): that error text the same way (0: none). */
#define GV_XML_TEXT_DATA 0
#define GV_XML_TEXT_SCHEMA 1
#define GV_XML_TEXT_DTD 2
#define GV_ORDINAL_gvGenerateXMLText 570
typedef int32_t(GV_STDCALL* GV_PFN_gvGenerateXMLText)(GVInstance* instance, int32_t kind, wchar_t* buffer,
                                                      int32_t capacity);
#define GV_ORDINAL_gvGetXMLErrorText 571
typedef int32_t(GV_STDCALL* GV_PFN_gvGetXMLErrorText)(GVInstance* instance, wchar_t* buffer, int32_t capacity);

/* Save as text. gvSaveAsEncoded(instance, type, file, flags, encoding): semantic slot 101's
 * save-as (type negative for headings, flags bit 0 headings) with the text encoding of the
 * text and data files: 2 ANSI, 4 UTF-8 after a byte-order mark, 8 UTF-16LE after a mark,
 * 9 UTF-16BE after a mark, -1 (what slot 101 passes) UTF-8 without a mark; any other code
 * fails those types with -1. The rows written or a negative code; -5 a bad handle. */
#define GV_SAVE_ENCODING_ANSI 2
#define GV_SAVE_ENCODING_UTF8 4
#define GV_SAVE_ENCODING_UTF16LE 8
#define GV_SAVE_ENCODING_UTF16BE 9
#define GV_SAVE_ENCODING_NONE (-1)
#define GV_ORDINAL_gvSaveAsEncoded 580
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveAsEncoded)(GVInstance* instance, int32_t type, const wchar_t* file,
                                                    int32_t flags, int32_t encoding);

/* Import readers. gvImportRows(instance, request): what semantic slot 75 (ImportFile)
 * does with the request's flags and source, for a part of the source: its rows
 * `startRow` (below 1: the first) to `endRow` (0 or less: the last), its fields
 * `startColumn` to `endColumn` (0: all), stored from the report column `targetColumn`
 * on. The result is ImportFile's: the rows imported or a negative code (-5 a bad handle
 * or a null request). */
typedef struct GVImportRowsRequest {
  const wchar_t* source; /* the file's name, or the text itself for the string source (flag 2) */
  int32_t flags;         /* slot 75's request word */
  int32_t startRow;
  int32_t endRow;
  int32_t startColumn;
  int32_t endColumn;
  int32_t targetColumn;
} GVImportRowsRequest;
#define GV_ORDINAL_gvImportRows 590
typedef int32_t(GV_STDCALL* GV_PFN_gvImportRows)(GVInstance* instance, const GVImportRowsRequest* request);

/* ==== Crosstab generation (by name) ===================================== */
/* The crosstab of the instance's rows by its crosstab definition, as a new report: its
   control window (null for the window-less report these make), the new instance in
   *made (null when nothing was generated). Dynamic: the new report computes its columns
   again at every computation. */
#define GV_ORDINAL_gvCrossTabDef 595
#define GV_ORDINAL_gvCrossTabDefDynamic 596
typedef HWND(GV_STDCALL* GV_PFN_gvCrossTabDef)(GVInstance* instance, GVInstance** made);
typedef HWND(GV_STDCALL* GV_PFN_gvCrossTabDefDynamic)(GVInstance* instance, GVInstance** made);

/* A new definition for the instance's crosstab: the column, row and value list texts
   parsed against the report's columns. Null when the report has no crosstab object or
   a list does not parse or is empty. The record belongs to the engine and is consumed
   by gvCrosstabModifyDynamic or gvCrosstabModifyStatic of the same instance. */
typedef struct GVCrosstabMatch GVCrosstabMatch;
#define GV_ORDINAL_gvCrosstabMatchDefinition 597
typedef GVCrosstabMatch*(GV_STDCALL* GV_PFN_gvCrosstabMatchDefinition)(GVInstance* instance, const wchar_t* columns,
                                                                       const wchar_t* rows, const wchar_t* values);
/* The crosstab takes the matched lists (it keeps them whatever the outcome) and the
   report of the instance's rows by them is made as by gvCrossTabDefDynamic or
   gvCrossTabDef; the results are theirs. */
#define GV_ORDINAL_gvCrosstabModifyDynamic 598
#define GV_ORDINAL_gvCrosstabModifyStatic 599
typedef HWND(GV_STDCALL* GV_PFN_gvCrosstabModifyDynamic)(GVInstance* instance, GVInstance** made,
                                                         GVCrosstabMatch* match);
typedef HWND(GV_STDCALL* GV_PFN_gvCrosstabModifyStatic)(GVInstance* instance, GVInstance** made,
                                                        GVCrosstabMatch* match);

/* A new definition for the instance's crosstab, as OK in its crosstab dialog gives it:
   the same instance (and window) rebuilt in place into the crosstab of the three list
   texts over its source rows (those a generated crosstab keeps, or the report's own),
   static while its crosstab.staticmode is set, else dynamic. 0 when applied; else the
   message shown for the refusal, the definition and report then kept: 38 when a list
   does not read over the source columns, 100 when the crosstab cannot be computed or
   rebuilt; -1 when the instance shows no crosstab. */
#define GV_ORDINAL_gvCrosstabDefine 594
typedef int32_t(GV_STDCALL* GV_PFN_gvCrosstabDefine)(GVInstance* instance, const wchar_t* columns, const wchar_t* rows,
                                                     const wchar_t* values);

/* ==== Graph handles (by name, from ordinal 600) ========================== */

/* A business graph behind a graph handle: created from a settings record or empty for a
 * report's graph object, filled with categories, series and data points, laid out and
 * drawn into a cached picture, painted into any device context and hit-tested. Every
 * function checks its handle against the live graphs and answers -1 (null for the
 * pointers, 0 for bgrGetDataValue) for one that is not; none lets an exception out.
 * Series, data points and categories are 1-based. Setters answer 0 when they stored
 * the value, 1 when they clamped it or nothing changed, negative codes when they refuse;
 * every change that affects the picture makes the next paint render again. */
typedef struct BGRGRAPH BGRGRAPH;

/* The settings record a stand-alone graph is created from. With the defaults flag set
 * only window, size and colours are read (the shade is then half the background);
 * without it the values are taken as they stand, percentages divided by 100. Axis
 * records are the axis settings of the axis interface, display records the display
 * attributes of the text elements. Reserved bytes are zero. */
#pragma pack(push, 2)
typedef struct BGRGRAPHSETTINGS {
  int32_t useDefaults;           /*    0 */
  HWND host;                     /*    4 */
  int32_t type;                  /*    8 */
  int32_t render3D;              /*   12 */
  int32_t width;                 /*   16 */
  int32_t height;                /*   20: the default text height is its low 16 bits / 20 */
  const wchar_t* title;          /*   24: null or empty, an empty title */
  uint32_t textColour;           /*   28 */
  uint32_t shadeColour;          /*   32 */
  uint32_t backgroundColour;     /*   36 */
  uint8_t reserved40[12];        /*   40 */
  uint32_t optionWord;           /*   52 */
  int32_t plotNullData;          /*   56 */
  int16_t overlapPercent;        /*   60 */
  int16_t spacingPercent;        /*   62 */
  int16_t elevation;             /*   64 */
  int16_t rotation;              /*   66 */
  int16_t perspective;           /*   68 */
  int16_t depthPercent;          /*   70 */
  uint8_t seriesAxis[370];       /*   72 */
  uint8_t categoryAxis[370];     /*  442 */
  uint8_t valueAxis[370];        /*  812 */
  uint8_t reserved1182[126];     /* 1182 */
  uint8_t titleDisplay[126];     /* 1308 */
  uint8_t reserved1434[2];       /* 1434 */
  int32_t legendLocation;        /* 1436 */
  uint8_t graphDisplay[126];     /* 1440: also the legend's */
  int32_t seriesSort;            /* 1566 */
  int32_t categorySort;          /* 1570 */
  uint8_t dataLabelDisplay[126]; /* 1574 */
} BGRGRAPHSETTINGS;
#pragma pack(pop)

/* A typed value: a 32-bit value or a pointer to it (double, decimal, date, text), flags
 * (bit 0 null) and the type code (1 int16, 2 int32, 3 float, 4 double, 5 decimal, 6 text,
 * 9 uint16, 10 uint32, 12 date, 13 time, 14 date-time). */
typedef struct BGRVALUE {
  union {
    int32_t i;
    uint32_t u;
    float f;
    void* p;
  } value;
  uint16_t flags;
  uint16_t type;
} BGRVALUE;

/* The 12-byte date-time record: microseconds, year - 1900 (-32767 no date), month 0-11,
 * day, hour (255 no time), minute, second, a zero byte. */
typedef struct BGRDATETIME {
  int32_t microseconds;
  int16_t year;
  uint8_t month, day, hour, minute, second, reserved;
} BGRDATETIME;

/* The ten draw areas of the last layout (0 title, 1 legend, 2 graph area, 3-5 the axis
 * titles, 6-8 the axis label bands, 9 the plot), the centre and the diameter. */
typedef struct BGRDRAWAREASRECORD {
  int32_t x[10], y[10], width[10], height[10];
  int32_t centreX, centreY, diameter;
} BGRDRAWAREASRECORD;

/* Part codes of bgrObjectAtPoint: 0 graph, 1 series, 2 data point, 3 category, 4 title,
 * 5-7 series, category and value axis label, 8 legend, 9-11 series, category and value
 * axis. bgrCreateGraph's pool (and bgrCreateReportGraph's) may be null for the owning
 * report's pool; one of the two is needed. bgrInsertData's kind: 1 one value, 2 an x and
 * a y value (scatter). bgrGetDrawAreas: 0, -1. */
#define GV_ORDINAL_bgrCreateGraph 600
typedef BGRGRAPH*(GV_STDCALL* GV_PFN_bgrCreateGraph)(const BGRGRAPHSETTINGS* settings, GVInstance* owner, void* pool);
#define GV_ORDINAL_bgrCreateReportGraph 601
typedef BGRGRAPH*(GV_STDCALL* GV_PFN_bgrCreateReportGraph)(GVInstance* owner, void* pool, HWND host, int32_t width,
                                                           int32_t height);
#define GV_ORDINAL_bgrCopyGraph 602
typedef BGRGRAPH*(GV_STDCALL* GV_PFN_bgrCopyGraph)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrDestroyGraph 603
typedef int32_t(GV_STDCALL* GV_PFN_bgrDestroyGraph)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrDestroyViewWindow 604
typedef int32_t(GV_STDCALL* GV_PFN_bgrDestroyViewWindow)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrGetWindow 605
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetWindow)(BGRGRAPH* graph, HWND* window);
#define GV_ORDINAL_bgrSetWindow 606
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetWindow)(BGRGRAPH* graph, HWND window);
#define GV_ORDINAL_bgrSetSampleData 607
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSampleData)(BGRGRAPH* graph, int32_t layout);
#define GV_ORDINAL_bgrReset 608
typedef int32_t(GV_STDCALL* GV_PFN_bgrReset)(BGRGRAPH* graph, int32_t what);
#define GV_ORDINAL_bgrPaint 609
typedef int32_t(GV_STDCALL* GV_PFN_bgrPaint)(BGRGRAPH* graph, HDC dc, int32_t x, int32_t y, int32_t width,
                                             int32_t height);
#define GV_ORDINAL_bgrPaintDirect 610
typedef int32_t(GV_STDCALL* GV_PFN_bgrPaintDirect)(BGRGRAPH* graph, HDC reference, HDC dc, int32_t x, int32_t y,
                                                   int32_t width, int32_t height);
#define GV_ORDINAL_bgrDiscard3DChart 611
typedef int32_t(GV_STDCALL* GV_PFN_bgrDiscard3DChart)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrDiscardPicture 612
typedef int32_t(GV_STDCALL* GV_PFN_bgrDiscardPicture)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetRender3D 613
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetRender3D)(BGRGRAPH* graph, int32_t flag);
#define GV_ORDINAL_bgrGetRender3D 614
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetRender3D)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrGetDiameter 615
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDiameter)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetGraphType 616
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetGraphType)(BGRGRAPH* graph, int32_t type);
#define GV_ORDINAL_bgrGetGraphType 617
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetGraphType)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrIs3D 618
typedef int32_t(GV_STDCALL* GV_PFN_bgrIs3D)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetRotation 619
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetRotation)(BGRGRAPH* graph, int32_t degrees);
#define GV_ORDINAL_bgrGetRotation 620
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetRotation)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetElevation 621
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetElevation)(BGRGRAPH* graph, int32_t degrees);
#define GV_ORDINAL_bgrGetElevation 622
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetElevation)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetPerspective 623
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetPerspective)(BGRGRAPH* graph, int32_t value);
#define GV_ORDINAL_bgrGetPerspective 624
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetPerspective)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetDepth 625
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDepth)(BGRGRAPH* graph, int32_t percent);
#define GV_ORDINAL_bgrGetDepth 626
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDepth)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetSpacing 627
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSpacing)(BGRGRAPH* graph, int32_t percent);
#define GV_ORDINAL_bgrGetSpacing 628
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetSpacing)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetOverlapPercent 629
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetOverlapPercent)(BGRGRAPH* graph, int32_t percent);
#define GV_ORDINAL_bgrGetOverlapPercent 630
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetOverlapPercent)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetLegendLocation 631
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetLegendLocation)(BGRGRAPH* graph, int32_t location);
#define GV_ORDINAL_bgrGetLegendLocation 632
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetLegendLocation)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetTitle 633
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetTitle)(BGRGRAPH* graph, const wchar_t* text);
#define GV_ORDINAL_bgrGetTitle 634
typedef const wchar_t*(GV_STDCALL* GV_PFN_bgrGetTitle)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetSeriesSort 635
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSeriesSort)(BGRGRAPH* graph, int32_t order);
#define GV_ORDINAL_bgrGetSeriesSort 636
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetSeriesSort)(BGRGRAPH* graph, int32_t* order);
#define GV_ORDINAL_bgrSetCategorySort 637
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetCategorySort)(BGRGRAPH* graph, int32_t order);
#define GV_ORDINAL_bgrGetCategorySort 638
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetCategorySort)(BGRGRAPH* graph, int32_t* order);
#define GV_ORDINAL_bgrSetPlotNullData 639
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetPlotNullData)(BGRGRAPH* graph, int32_t flag);
#define GV_ORDINAL_bgrGetPlotNullData 640
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetPlotNullData)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetGraphOption 641
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetGraphOption)(BGRGRAPH* graph, int32_t value);
#define GV_ORDINAL_bgrGetGraphOption 642
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetGraphOption)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetSeriesAxisType 643
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSeriesAxisType)(BGRGRAPH* graph, int32_t type);
#define GV_ORDINAL_bgrSetCategoryAxisType 644
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetCategoryAxisType)(BGRGRAPH* graph, int32_t type);
#define GV_ORDINAL_bgrSetValueAxisType 645
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetValueAxisType)(BGRGRAPH* graph, int32_t type);
#define GV_ORDINAL_bgrCategoryCount 646
typedef int32_t(GV_STDCALL* GV_PFN_bgrCategoryCount)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrCategoryName 647
typedef const wchar_t*(GV_STDCALL* GV_PFN_bgrCategoryName)(BGRGRAPH* graph, int32_t index);
#define GV_ORDINAL_bgrFindCategory 648
typedef int32_t(GV_STDCALL* GV_PFN_bgrFindCategory)(BGRGRAPH* graph, const BGRVALUE* value);
#define GV_ORDINAL_bgrInsertCategory 649
typedef int32_t(GV_STDCALL* GV_PFN_bgrInsertCategory)(BGRGRAPH* graph, const BGRVALUE* value, int32_t position);
#define GV_ORDINAL_bgrDeleteCategory 650
typedef int32_t(GV_STDCALL* GV_PFN_bgrDeleteCategory)(BGRGRAPH* graph, const BGRVALUE* value);
#define GV_ORDINAL_bgrSeriesCount 651
typedef int32_t(GV_STDCALL* GV_PFN_bgrSeriesCount)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSeriesName 652
typedef const wchar_t*(GV_STDCALL* GV_PFN_bgrSeriesName)(BGRGRAPH* graph, int32_t index);
#define GV_ORDINAL_bgrFindSeries 653
typedef int32_t(GV_STDCALL* GV_PFN_bgrFindSeries)(BGRGRAPH* graph, const wchar_t* name);
#define GV_ORDINAL_bgrAddSeries 654
typedef int32_t(GV_STDCALL* GV_PFN_bgrAddSeries)(BGRGRAPH* graph, const wchar_t* name, int32_t position);
#define GV_ORDINAL_bgrDeleteSeries 655
typedef int32_t(GV_STDCALL* GV_PFN_bgrDeleteSeries)(BGRGRAPH* graph, int32_t index);
#define GV_ORDINAL_bgrDataCount 656
typedef int32_t(GV_STDCALL* GV_PFN_bgrDataCount)(BGRGRAPH* graph, int32_t series);
#define GV_ORDINAL_bgrInsertData 657
typedef int32_t(GV_STDCALL* GV_PFN_bgrInsertData)(BGRGRAPH* graph, int32_t series, int32_t position,
                                                  const BGRVALUE* values, int32_t kind);
#define GV_ORDINAL_bgrModifyData 658
typedef int32_t(GV_STDCALL* GV_PFN_bgrModifyData)(BGRGRAPH* graph, int32_t series, int32_t position,
                                                  const BGRVALUE* values, int32_t kind);
#define GV_ORDINAL_bgrClearData 659
typedef int32_t(GV_STDCALL* GV_PFN_bgrClearData)(BGRGRAPH* graph, int32_t series, int32_t position);
#define GV_ORDINAL_bgrDeleteData 660
typedef int32_t(GV_STDCALL* GV_PFN_bgrDeleteData)(BGRGRAPH* graph, int32_t series, int32_t position);
#define GV_ORDINAL_bgrGetDataValue 661
typedef double(GV_STDCALL* GV_PFN_bgrGetDataValue)(BGRGRAPH* graph, int32_t series, int32_t position, int32_t part);
#define GV_ORDINAL_bgrGetDataDateTime 662
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDataDateTime)(BGRGRAPH* graph, int32_t series, int32_t position, int32_t part,
                                                       BGRDATETIME* out);
#define GV_ORDINAL_bgrGetDataText 663
typedef const wchar_t*(GV_STDCALL* GV_PFN_bgrGetDataText)(BGRGRAPH* graph, int32_t series, int32_t position,
                                                          int32_t part);
#define GV_ORDINAL_bgrObjectAtPoint 664
typedef int32_t(GV_STDCALL* GV_PFN_bgrObjectAtPoint)(BGRGRAPH* graph, POINT point, int32_t* part, int32_t* series,
                                                     int32_t* data);
#define GV_ORDINAL_bgrGetDrawAreas 665
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDrawAreas)(BGRGRAPH* graph, BGRDRAWAREASRECORD* out);
/* bgrHighlightArea: inverts the outline of a part's area (part codes 4-11 as
 * bgrObjectAtPoint gives them, the graph drawn at dx, dy of the window's client area) on
 * the window; a second call restores it. 0 done (also for part 12, which has nothing to
 * show), -1 for another part, a graph never laid out, no window or no graph. */
#define GV_ORDINAL_bgrHighlightArea 842
typedef int32_t(GV_STDCALL* GV_PFN_bgrHighlightArea)(BGRGRAPH* graph, HWND window, int32_t dx, int32_t dy,
                                                     int32_t part);

/* ==== Graph styles, axes and text elements (by name, from ordinal 700) ==== */

/* Colours are colour words (RGB in the low 24 bits, the flags of the report's colours in
 * the high byte; 0x20000000 transparent); getters answer the resolved colour. A data
 * point takes every style from its series until it is given one of its own; getters
 * answer the value in force. Series and points are 1-based; -1 for a missing series or
 * point unless stated. Colour setters: 0 changed, 1 already that colour.
 * Line style words: style in the low byte (0 solid, 1 dash, 2 dot, 3 dash-dot,
 * 4 dash-dot-dot, 5 none; 88 the series'), width in the next; 5, 88 and 99 carry no width.
 * Symbols: 0 none, 1-13 the built-in symbols, 88 the series'; 77 is refused (-1). A
 * missing point reports style and symbol 99 with 0, a missing series 99 with -2.
 * bgrGetSeriesLineColor, -LineStyle(Width), -Symbol, -Overlay and bgrGetDataLineColor,
 * bgrGetDataPieExplode answer -2 for a missing series. bgrSetSeriesOverlay answers 1 and
 * clears the flag on line, pie and scatter graphs; bgrSetSeriesTransparency and
 * bgrSetSeriesLabels answer the value they stored. bgrSetDataPieExplode: 0-500, else -1;
 * bgrSetDataTransparency: -1 (the series') to 100, else -1.
 *
 * Axes: 0 series, 1 category, 2 value; any other -1. Number bounds: 1 on an axis that
 * is not a number axis, -1 when the maximum would not exceed the minimum. Date-time
 * bounds: bgrSetAxisMaximumDateTime -1 without a minimum, -3 not a valid date-time, -4
 * not later than the minimum; bgrSetAxisMinimumDateTime -2 not valid, -3 not earlier
 * than the maximum; bgrSetAxisRangeDateTime -1, -2 minimum or maximum not valid, -3
 * maximum not later. bgrSetAxisRoundToUnit: 0 always; a text axis takes 9, a number axis
 * 8, a date-time axis 1-7, a date axis 1-3, a time axis 4-7; any other -1.
 * Text elements: 0 and 8 the legend, 1 title, 2-4 the series, category and value axis
 * labels, 5-7 their values, 9 the pie labels; any other -1. */
#pragma pack(push, 1)
/* The display attributes of a text element: 126 bytes. */
typedef struct BGRDISPLAYRECORD {
  uint8_t reserved[8];
  uint32_t textColour;
  uint32_t backColour;
  int16_t pattern;
  int32_t autosize;
  int32_t alignment; /* 1 centre, 2 right, else left */
  LOGFONTW font;     /* height 0 with autosize */
  const wchar_t* format;
  const wchar_t* expression;
} BGRDISPLAYRECORD;

/* An axis: 370 bytes, also three times inside BGRGRAPHSETTINGS. The minimum and maximum
 * are filled only with autoscale off: the doubles for a number axis, the date-time
 * records for the date-time types. */
typedef struct BGRAXISRECORD {
  const wchar_t* label;          /*   0 */
  int32_t autoscale;             /*   4 */
  double minimum;                /*   8 */
  double maximum;                /*  16 */
  double roundTo;                /*  24 */
  int16_t majorDivisions;        /*  32 */
  int16_t minorDivisions;        /*  34 */
  int32_t scaleValue;            /*  36: 0 actual, 1 cumulative, 2 percentage, 3 cumulative percent */
  int32_t scaleType;             /*  40: 0 linear, 1 log 10, 2 log e */
  int32_t frame;                 /*  44: line styles ... */
  int32_t primaryLine;           /*  48 */
  int32_t secondaryLine;         /*  52 */
  int32_t majorGrid;             /*  56 */
  int32_t minorGrid;             /*  60 */
  int32_t dropLines;             /*  64 */
  int32_t originLine;            /*  68 */
  int32_t majorTics;             /*  72: 0 none, 1 inside, 2 outside, 3 straddle */
  int32_t minorTics;             /*  76 */
  int32_t shadeBackEdge;         /*  80 */
  BGRDISPLAYRECORD valueDisplay; /*  84 */
  BGRDISPLAYRECORD labelDisplay; /* 210 */
  int32_t dataType;              /* 336: 0 none, 1 text, 2 number, 3 date-time, 4 date, 5 time */
  int32_t roundToUnit;           /* 340: 0 default, 1-7 years to microseconds, 8 units, 9 default */
  int16_t labelEvery;            /* 344 */
  BGRDATETIME dateMinimum;       /* 346 */
  BGRDATETIME dateMaximum;       /* 358 */
} BGRAXISRECORD;
#pragma pack(pop)

#define GV_ORDINAL_bgrGetForeColor 700
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetForeColor)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrGetBackColor 701
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetBackColor)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrGetShadeColor 702
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetShadeColor)(BGRGRAPH* graph);
#define GV_ORDINAL_bgrSetForeColor 703
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetForeColor)(BGRGRAPH* graph, uint32_t colour);
#define GV_ORDINAL_bgrSetBackColor 704
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetBackColor)(BGRGRAPH* graph, uint32_t colour);
#define GV_ORDINAL_bgrSetForeColorAlways 705
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetForeColorAlways)(BGRGRAPH* graph, uint32_t colour);
#define GV_ORDINAL_bgrSetBackColorAlways 706
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetBackColorAlways)(BGRGRAPH* graph, uint32_t colour);
#define GV_ORDINAL_bgrSetShadeColor 707
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetShadeColor)(BGRGRAPH* graph, uint32_t colour);
#define GV_ORDINAL_bgrGetSeriesForeColor 708
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetSeriesForeColor)(BGRGRAPH* graph, int32_t series, uint32_t* out);
#define GV_ORDINAL_bgrGetSeriesBackColor 709
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetSeriesBackColor)(BGRGRAPH* graph, int32_t series, uint32_t* out);
#define GV_ORDINAL_bgrGetSeriesShadeColor 710
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetSeriesShadeColor)(BGRGRAPH* graph, int32_t series, uint32_t* out);
#define GV_ORDINAL_bgrSetSeriesForeColor 711
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSeriesForeColor)(BGRGRAPH* graph, int32_t series, uint32_t colour);
#define GV_ORDINAL_bgrSetSeriesBackColor 712
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSeriesBackColor)(BGRGRAPH* graph, int32_t series, uint32_t colour);
#define GV_ORDINAL_bgrSetSeriesShadeColor 713
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSeriesShadeColor)(BGRGRAPH* graph, int32_t series, uint32_t colour);
#define GV_ORDINAL_bgrGetSeriesLineColor 714
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetSeriesLineColor)(BGRGRAPH* graph, int32_t series, uint32_t* out);
#define GV_ORDINAL_bgrSetSeriesLineColor 715
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSeriesLineColor)(BGRGRAPH* graph, int32_t series, uint32_t colour);
#define GV_ORDINAL_bgrGetSeriesLineStyle 716
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetSeriesLineStyle)(BGRGRAPH* graph, int32_t series, int32_t* style);
#define GV_ORDINAL_bgrGetSeriesLineStyleWidth 717
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetSeriesLineStyleWidth)(BGRGRAPH* graph, int32_t series, int32_t* style,
                                                               int32_t* width);
#define GV_ORDINAL_bgrSetSeriesLineStyle 718
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSeriesLineStyle)(BGRGRAPH* graph, int32_t series, int32_t style);
#define GV_ORDINAL_bgrSetSeriesLineStyleWidth 719
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSeriesLineStyleWidth)(BGRGRAPH* graph, int32_t series, int32_t style,
                                                               int32_t width);
#define GV_ORDINAL_bgrGetSeriesPattern 720
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetSeriesPattern)(BGRGRAPH* graph, int32_t series, int32_t* pattern);
#define GV_ORDINAL_bgrSetSeriesPattern 721
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSeriesPattern)(BGRGRAPH* graph, int32_t series, int32_t pattern);
#define GV_ORDINAL_bgrGetSeriesSymbol 722
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetSeriesSymbol)(BGRGRAPH* graph, int32_t series, int32_t* code);
#define GV_ORDINAL_bgrSetSeriesSymbol 723
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSeriesSymbol)(BGRGRAPH* graph, int32_t series, int32_t code);
#define GV_ORDINAL_bgrGetSeriesOverlay 724
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetSeriesOverlay)(BGRGRAPH* graph, int32_t series, int32_t* flag);
#define GV_ORDINAL_bgrSetSeriesOverlay 725
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSeriesOverlay)(BGRGRAPH* graph, int32_t series, int32_t flag);
#define GV_ORDINAL_bgrGetSeriesTransparency 726
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetSeriesTransparency)(BGRGRAPH* graph, int32_t series, int32_t* value);
#define GV_ORDINAL_bgrSetSeriesTransparency 727
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSeriesTransparency)(BGRGRAPH* graph, int32_t series, int32_t value);
#define GV_ORDINAL_bgrGetSeriesLabels 728
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetSeriesLabels)(BGRGRAPH* graph, int32_t series, int32_t* flag);
#define GV_ORDINAL_bgrSetSeriesLabels 729
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetSeriesLabels)(BGRGRAPH* graph, int32_t series, int32_t flag);
#define GV_ORDINAL_bgrGetDataForeColor 730
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDataForeColor)(BGRGRAPH* graph, int32_t series, int32_t point, uint32_t* out);
#define GV_ORDINAL_bgrGetDataBackColor 731
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDataBackColor)(BGRGRAPH* graph, int32_t series, int32_t point, uint32_t* out);
#define GV_ORDINAL_bgrGetDataShadeColor 732
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDataShadeColor)(BGRGRAPH* graph, int32_t series, int32_t point, uint32_t* out);
#define GV_ORDINAL_bgrGetDataLineColor 733
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDataLineColor)(BGRGRAPH* graph, int32_t series, int32_t point, uint32_t* out);
#define GV_ORDINAL_bgrSetDataForeColor 734
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDataForeColor)(BGRGRAPH* graph, int32_t series, int32_t point,
                                                        uint32_t colour);
#define GV_ORDINAL_bgrSetDataBackColor 735
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDataBackColor)(BGRGRAPH* graph, int32_t series, int32_t point,
                                                        uint32_t colour);
#define GV_ORDINAL_bgrSetDataShadeColor 736
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDataShadeColor)(BGRGRAPH* graph, int32_t series, int32_t point,
                                                         uint32_t colour);
#define GV_ORDINAL_bgrSetDataLineColor 737
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDataLineColor)(BGRGRAPH* graph, int32_t series, int32_t point,
                                                        uint32_t colour);
#define GV_ORDINAL_bgrGetDataLineStyle 738
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDataLineStyle)(BGRGRAPH* graph, int32_t series, int32_t point, int32_t* style);
#define GV_ORDINAL_bgrGetDataLineStyleWidth 739
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDataLineStyleWidth)(BGRGRAPH* graph, int32_t series, int32_t point,
                                                             int32_t* style, int32_t* width);
#define GV_ORDINAL_bgrSetDataLineStyle 740
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDataLineStyle)(BGRGRAPH* graph, int32_t series, int32_t point, int32_t style);
#define GV_ORDINAL_bgrSetDataLineStyleWidth 741
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDataLineStyleWidth)(BGRGRAPH* graph, int32_t series, int32_t point,
                                                             int32_t style, int32_t width);
#define GV_ORDINAL_bgrGetDataPattern 742
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDataPattern)(BGRGRAPH* graph, int32_t series, int32_t point, int32_t* pattern);
#define GV_ORDINAL_bgrSetDataPattern 743
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDataPattern)(BGRGRAPH* graph, int32_t series, int32_t point, int32_t pattern);
#define GV_ORDINAL_bgrGetDataSymbol 744
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDataSymbol)(BGRGRAPH* graph, int32_t series, int32_t point, int32_t* code);
#define GV_ORDINAL_bgrSetDataSymbol 745
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDataSymbol)(BGRGRAPH* graph, int32_t series, int32_t point, int32_t code);
#define GV_ORDINAL_bgrGetDataPieExplode 746
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDataPieExplode)(BGRGRAPH* graph, int32_t series, int32_t point,
                                                         int32_t* percent);
#define GV_ORDINAL_bgrSetDataPieExplode 747
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDataPieExplode)(BGRGRAPH* graph, int32_t series, int32_t point,
                                                         int32_t percent);
#define GV_ORDINAL_bgrGetDataTransparency 748
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDataTransparency)(BGRGRAPH* graph, int32_t series, int32_t point,
                                                           int32_t* value);
#define GV_ORDINAL_bgrSetDataTransparency 749
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDataTransparency)(BGRGRAPH* graph, int32_t series, int32_t point,
                                                           int32_t value);
#define GV_ORDINAL_bgrResetDataTransparency 750
typedef int32_t(GV_STDCALL* GV_PFN_bgrResetDataTransparency)(BGRGRAPH* graph, int32_t series, int32_t point);
#define GV_ORDINAL_bgrGetDataLabels 751
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDataLabels)(BGRGRAPH* graph, int32_t series, int32_t point, int32_t* flag);
#define GV_ORDINAL_bgrSetDataLabels 752
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDataLabels)(BGRGRAPH* graph, int32_t series, int32_t point, int32_t flag);
#define GV_ORDINAL_bgrResetDataLabels 753
typedef int32_t(GV_STDCALL* GV_PFN_bgrResetDataLabels)(BGRGRAPH* graph, int32_t series, int32_t point);
#define GV_ORDINAL_bgrResetDataColors 754
typedef int32_t(GV_STDCALL* GV_PFN_bgrResetDataColors)(BGRGRAPH* graph, int32_t series, int32_t point);
#define GV_ORDINAL_bgrSetAxisAutoscale 755
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisAutoscale)(BGRGRAPH* graph, int32_t axis, int32_t flag);
#define GV_ORDINAL_bgrSetAxisLabel 756
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisLabel)(BGRGRAPH* graph, int32_t axis, const wchar_t* text);
#define GV_ORDINAL_bgrSetAxisLabelEvery 757
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisLabelEvery)(BGRGRAPH* graph, int32_t axis, int32_t every);
#define GV_ORDINAL_bgrSetAxisMajorDivisions 758
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisMajorDivisions)(BGRGRAPH* graph, int32_t axis, int32_t count);
#define GV_ORDINAL_bgrSetAxisMinorDivisions 759
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisMinorDivisions)(BGRGRAPH* graph, int32_t axis, int32_t count);
#define GV_ORDINAL_bgrSetAxisMaximum 760
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisMaximum)(BGRGRAPH* graph, int32_t axis, const double* value);
#define GV_ORDINAL_bgrSetAxisMinimum 761
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisMinimum)(BGRGRAPH* graph, int32_t axis, const double* value);
#define GV_ORDINAL_bgrSetAxisRange 762
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisRange)(BGRGRAPH* graph, int32_t axis, const double* minimum,
                                                    const double* maximum);
#define GV_ORDINAL_bgrSetAxisMaximumDateTime 763
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisMaximumDateTime)(BGRGRAPH* graph, int32_t axis, const BGRDATETIME* value);
#define GV_ORDINAL_bgrSetAxisMinimumDateTime 764
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisMinimumDateTime)(BGRGRAPH* graph, int32_t axis, const BGRDATETIME* value);
#define GV_ORDINAL_bgrSetAxisRangeDateTime 765
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisRangeDateTime)(BGRGRAPH* graph, int32_t axis, const BGRDATETIME* minimum,
                                                            const BGRDATETIME* maximum);
#define GV_ORDINAL_bgrSetAxisRoundTo 766
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisRoundTo)(BGRGRAPH* graph, int32_t axis, double value);
#define GV_ORDINAL_bgrSetAxisRoundToUnit 767
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisRoundToUnit)(BGRGRAPH* graph, int32_t axis, int32_t unit);
#define GV_ORDINAL_bgrSetAxisScaleType 768
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisScaleType)(BGRGRAPH* graph, int32_t axis, int32_t code);
#define GV_ORDINAL_bgrSetAxisScaleValue 769
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisScaleValue)(BGRGRAPH* graph, int32_t axis, int32_t code);
#define GV_ORDINAL_bgrSetAxisFrame 770
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisFrame)(BGRGRAPH* graph, int32_t axis, int32_t style);
#define GV_ORDINAL_bgrSetAxisPrimaryLine 771
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisPrimaryLine)(BGRGRAPH* graph, int32_t axis, int32_t style);
#define GV_ORDINAL_bgrSetAxisSecondaryLine 772
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisSecondaryLine)(BGRGRAPH* graph, int32_t axis, int32_t style);
#define GV_ORDINAL_bgrSetAxisOriginLine 773
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisOriginLine)(BGRGRAPH* graph, int32_t axis, int32_t style);
#define GV_ORDINAL_bgrSetAxisMajorGrid 774
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisMajorGrid)(BGRGRAPH* graph, int32_t axis, int32_t style);
#define GV_ORDINAL_bgrSetAxisMinorGrid 775
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisMinorGrid)(BGRGRAPH* graph, int32_t axis, int32_t style);
#define GV_ORDINAL_bgrSetAxisDropLines 776
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisDropLines)(BGRGRAPH* graph, int32_t axis, int32_t style);
#define GV_ORDINAL_bgrSetAxisMajorTics 777
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisMajorTics)(BGRGRAPH* graph, int32_t axis, int32_t style);
#define GV_ORDINAL_bgrSetAxisMinorTics 778
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisMinorTics)(BGRGRAPH* graph, int32_t axis, int32_t style);
#define GV_ORDINAL_bgrSetAxisShadeBackEdge 779
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxisShadeBackEdge)(BGRGRAPH* graph, int32_t axis, int32_t flag);
#define GV_ORDINAL_bgrGetAxis 780
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetAxis)(BGRGRAPH* graph, int32_t axis, BGRAXISRECORD* out);
#define GV_ORDINAL_bgrSetAxis 781
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetAxis)(BGRGRAPH* graph, int32_t axis, const BGRAXISRECORD* record);
#define GV_ORDINAL_bgrGetDisplayDef 782
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDisplayDef)(BGRGRAPH* graph, int32_t element, BGRDISPLAYRECORD* out);
#define GV_ORDINAL_bgrSetDisplayDef 783
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDisplayDef)(BGRGRAPH* graph, int32_t element, const BGRDISPLAYRECORD* record);
#define GV_ORDINAL_bgrSetDisplayFontHeight 784
typedef int32_t(GV_STDCALL* GV_PFN_bgrSetDisplayFontHeight)(BGRGRAPH* graph, int32_t element, int32_t height);
/* The font height a text element keeps (bgrGetDisplayDef gives 0 for an autosized one):
 * 0 with *height filled, -1 for a missing graph, element or out pointer. */
#define GV_ORDINAL_bgrGetDisplayFontHeight 845
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDisplayFontHeight)(BGRGRAPH* graph, int32_t element, int32_t* height);

/* ==== graph function tables (ordinals 103 and 104) ========================= */

/* The stand-alone graph table: one business graph of no report, held by the object
 * (three words: the table, the graph handle, the pool that holds it). Slot 165 makes the
 * graph from a settings record (again: the old graph and its pool go first), slot 1
 * attaches the host's window (its first window word then holds the graph handle), slot
 * 0 frees everything. Setters repaint: the host window is invalidated after the change,
 * for some slots with the cached picture discarded first; slot 35 (plot null data) and
 * the getters do not. An object that holds no graph answers every slot 1-163 as "no
 * graph": -1 (null for the texts, nothing for the slots of no result), writing nothing.
 * Indexes are 1-based; a series given by name that no series has gives -1 in *rc.
 * Value arguments: a text, a double by value, or a date-time record's address followed
 * by its kind (12 a date, 13 a time, any other a date and time). Two-value data slots
 * take the category (or x) value first and the value second; on a scatter graph the
 * first is the x value. Colour kinds: 0 foreground, 1 background, 2 shade, any other
 * the line colour. Slot 133 saves through bgrSaveAs, its flag asking for the header
 * row; slots 99-101 import (bgrImport's answer); slots 92 and 95 clear the record's
 * first word and answer bgrGetDataItem's result. */
typedef struct IKX_GraphFunctions IKX_GraphFunctions;
typedef struct IKX_GraphFunctionsVtbl {
  int32_t(GV_STDCALL* Release)(IKX_GraphFunctions* self);                                         /* 0 */
  int32_t(GV_STDCALL* AttachWindow)(IKX_GraphFunctions* self, HWND window);                       /* 1 */
  int32_t(GV_STDCALL* SetSampleData)(IKX_GraphFunctions* self);                                   /* 2 */
  void(GV_STDCALL* SetGraphType)(IKX_GraphFunctions* self, int32_t type);                         /* 3 */
  int32_t(GV_STDCALL* GetGraphType)(IKX_GraphFunctions* self);                                    /* 4 */
  int32_t(GV_STDCALL* SetRender3D)(IKX_GraphFunctions* self, int32_t flag);                       /* 5 */
  int32_t(GV_STDCALL* GetRender3D)(IKX_GraphFunctions* self);                                     /* 6 */
  void(GV_STDCALL* Empty7)(IKX_GraphFunctions* self, int32_t unused);                             /* 7 */
  void(GV_STDCALL* Empty8)(IKX_GraphFunctions* self, int32_t unused);                             /* 8 */
  void(GV_STDCALL* SetTitle)(IKX_GraphFunctions* self, const wchar_t* text);                      /* 9 */
  const wchar_t*(GV_STDCALL* GetTitle)(IKX_GraphFunctions* self);                                 /* 10 */
  void(GV_STDCALL* SetColor)(IKX_GraphFunctions* self, uint32_t colour);                          /* 11 */
  uint32_t(GV_STDCALL* GetColor)(IKX_GraphFunctions* self);                                       /* 12 */
  void(GV_STDCALL* SetShadeColor)(IKX_GraphFunctions* self, uint32_t colour);                     /* 13 */
  uint32_t(GV_STDCALL* GetShadeColor)(IKX_GraphFunctions* self);                                  /* 14 */
  int32_t(GV_STDCALL* GetGraphOption)(IKX_GraphFunctions* self);                                  /* 15 */
  void(GV_STDCALL* SetGraphOption)(IKX_GraphFunctions* self, int32_t option);                     /* 16 */
  void(GV_STDCALL* SetBackColor)(IKX_GraphFunctions* self, uint32_t colour);                      /* 17 */
  uint32_t(GV_STDCALL* GetBackColor)(IKX_GraphFunctions* self);                                   /* 18 */
  int32_t(GV_STDCALL* GetOverlapPercent)(IKX_GraphFunctions* self);                               /* 19 */
  void(GV_STDCALL* SetOverlapPercent)(IKX_GraphFunctions* self, int32_t percent);                 /* 20 */
  int32_t(GV_STDCALL* GetSpacing)(IKX_GraphFunctions* self);                                      /* 21 */
  void(GV_STDCALL* SetSpacing)(IKX_GraphFunctions* self, int32_t percent);                        /* 22 */
  void(GV_STDCALL* SetElevation)(IKX_GraphFunctions* self, int16_t degrees);                      /* 23 */
  int32_t(GV_STDCALL* GetElevation)(IKX_GraphFunctions* self);                                    /* 24 */
  int32_t(GV_STDCALL* GetRotation)(IKX_GraphFunctions* self);                                     /* 25 */
  void(GV_STDCALL* SetRotation)(IKX_GraphFunctions* self, int16_t degrees);                       /* 26 */
  int32_t(GV_STDCALL* GetPerspective)(IKX_GraphFunctions* self);                                  /* 27 */
  void(GV_STDCALL* SetPerspective)(IKX_GraphFunctions* self, int16_t value);                      /* 28 */
  void(GV_STDCALL* SetDepth)(IKX_GraphFunctions* self, int16_t percent);                          /* 29 */
  int32_t(GV_STDCALL* GetDepth)(IKX_GraphFunctions* self);                                        /* 30 */
  void(GV_STDCALL* SetSeriesSort)(IKX_GraphFunctions* self, int32_t order);                       /* 31 */
  int32_t(GV_STDCALL* GetSeriesSort)(IKX_GraphFunctions* self);                                   /* 32 */
  void(GV_STDCALL* SetCategorySort)(IKX_GraphFunctions* self, int32_t order);                     /* 33 */
  int32_t(GV_STDCALL* GetCategorySort)(IKX_GraphFunctions* self);                                 /* 34 */
  int32_t(GV_STDCALL* SetPlotNullData)(IKX_GraphFunctions* self, int32_t flag);                   /* 35 */
  int32_t(GV_STDCALL* GetPlotNullData)(IKX_GraphFunctions* self);                                 /* 36 */
  void(GV_STDCALL* SetLegendLocation)(IKX_GraphFunctions* self, int32_t location);                /* 37 */
  int32_t(GV_STDCALL* GetLegendLocation)(IKX_GraphFunctions* self);                               /* 38 */
  int32_t(GV_STDCALL* IsAvailable)(IKX_GraphFunctions* self);                                     /* 39 */
  void(GV_STDCALL* SetTitleDisplay)(IKX_GraphFunctions* self, const BGRDISPLAYRECORD* record);    /* 40 */
  int32_t(GV_STDCALL* GetTitleDisplay)(IKX_GraphFunctions* self, BGRDISPLAYRECORD* record);       /* 41 */
  void(GV_STDCALL* SetLegendDisplay)(IKX_GraphFunctions* self, const BGRDISPLAYRECORD* record);   /* 42 */
  int32_t(GV_STDCALL* GetLegendDisplay)(IKX_GraphFunctions* self, BGRDISPLAYRECORD* record);      /* 43 */
  void(GV_STDCALL* SetPieLabelDisplay)(IKX_GraphFunctions* self, const BGRDISPLAYRECORD* record); /* 44 */
  int32_t(GV_STDCALL* GetPieLabelDisplay)(IKX_GraphFunctions* self, BGRDISPLAYRECORD* record);    /* 45 */
  void(GV_STDCALL* SetCategoryAxis)(IKX_GraphFunctions* self, const BGRAXISRECORD* record);       /* 46 */
  int32_t(GV_STDCALL* GetCategoryAxis)(IKX_GraphFunctions* self, BGRAXISRECORD* record);          /* 47 */
  void(GV_STDCALL* SetSeriesAxis)(IKX_GraphFunctions* self, const BGRAXISRECORD* record);         /* 48 */
  int32_t(GV_STDCALL* GetSeriesAxis)(IKX_GraphFunctions* self, BGRAXISRECORD* record);            /* 49 */
  void(GV_STDCALL* SetValueAxis)(IKX_GraphFunctions* self, const BGRAXISRECORD* record);          /* 50 */
  int32_t(GV_STDCALL* GetValueAxis)(IKX_GraphFunctions* self, BGRAXISRECORD* record);             /* 51 */
  wchar_t*(GV_STDCALL* DuplicateString)(IKX_GraphFunctions* self, const wchar_t* text);           /* 52 */
  void(GV_STDCALL* FreeBlock)(IKX_GraphFunctions* self, void* block);                             /* 53 */
  int32_t(GV_STDCALL* Paint)(IKX_GraphFunctions* self, HDC dc, int32_t x, int32_t y, int32_t width,
                             int32_t height); /* 54 */
  int32_t(GV_STDCALL* AddCategoryDateTime)(IKX_GraphFunctions* self, const BGRDATETIME* value, int32_t kind,
                                           int32_t* rc);                                               /* 55 */
  int32_t(GV_STDCALL* AddCategoryNumber)(IKX_GraphFunctions* self, double value, int32_t* rc);         /* 56 */
  int32_t(GV_STDCALL* AddCategoryString)(IKX_GraphFunctions* self, const wchar_t* value, int32_t* rc); /* 57 */
  int32_t(GV_STDCALL* AddDataStringDateTime)(IKX_GraphFunctions* self, int32_t series, const wchar_t* first,
                                             const BGRDATETIME* second, int32_t secondKind, int32_t* rc); /* 58 */
  int32_t(GV_STDCALL* AddDataStringNumber)(IKX_GraphFunctions* self, int32_t series, const wchar_t* first,
                                           double second, int32_t* rc); /* 59 */
  int32_t(GV_STDCALL* AddDataStringString)(IKX_GraphFunctions* self, int32_t series, const wchar_t* first,
                                           const wchar_t* second, int32_t* rc); /* 60 */
  int32_t(GV_STDCALL* AddDataNumberDateTime)(IKX_GraphFunctions* self, int32_t series, double first,
                                             const BGRDATETIME* second, int32_t secondKind, int32_t* rc); /* 61 */
  int32_t(GV_STDCALL* AddDataNumberNumber)(IKX_GraphFunctions* self, int32_t series, double first, double second,
                                           int32_t* rc); /* 62 */
  int32_t(GV_STDCALL* AddDataNumberString)(IKX_GraphFunctions* self, int32_t series, double first,
                                           const wchar_t* second, int32_t* rc); /* 63 */
  int32_t(GV_STDCALL* AddDataDateTimeString)(IKX_GraphFunctions* self, int32_t series, const BGRDATETIME* first,
                                             int32_t firstKind, const wchar_t* second, int32_t* rc); /* 64 */
  int32_t(GV_STDCALL* AddDataDateTimeNumber)(IKX_GraphFunctions* self, int32_t series, const BGRDATETIME* first,
                                             int32_t firstKind, double second, int32_t* rc); /* 65 */
  int32_t(GV_STDCALL* AddDataDateTimeDateTime)(IKX_GraphFunctions* self, int32_t series, const BGRDATETIME* first,
                                               int32_t firstKind, const BGRDATETIME* second, int32_t secondKind,
                                               int32_t* rc); /* 66 */
  int32_t(GV_STDCALL* AddDataString)(IKX_GraphFunctions* self, int32_t series, const wchar_t* first,
                                     int32_t* rc);                                                         /* 67 */
  int32_t(GV_STDCALL* AddDataNumber)(IKX_GraphFunctions* self, int32_t series, double first, int32_t* rc); /* 68 */
  int32_t(GV_STDCALL* AddDataDateTime)(IKX_GraphFunctions* self, int32_t series, const BGRDATETIME* first,
                                       int32_t firstKind, int32_t* rc);                          /* 69 */
  int32_t(GV_STDCALL* AddSeries)(IKX_GraphFunctions* self, const wchar_t* name, int32_t* index); /* 70 */
  int32_t(GV_STDCALL* AddSeriesAt)(IKX_GraphFunctions* self, const wchar_t* name, int32_t position,
                                   int32_t* index);                                                 /* 71 */
  int32_t(GV_STDCALL* CategoryCount)(IKX_GraphFunctions* self);                                     /* 72 */
  int32_t(GV_STDCALL* CategoryName)(IKX_GraphFunctions* self, int32_t index, const wchar_t** text); /* 73 */
  int32_t(GV_STDCALL* Clipboard)(IKX_GraphFunctions* self);                                         /* 74 */
  int32_t(GV_STDCALL* DataCount)(IKX_GraphFunctions* self, const wchar_t* series, int32_t* count);  /* 75 */
  int32_t(GV_STDCALL* DataColour)(IKX_GraphFunctions* self, int32_t series, int32_t point, int16_t kind,
                                  uint32_t* colour, int32_t* rc); /* 76 */
  int32_t(GV_STDCALL* DataLineStyle)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t* style,
                                     int32_t* rc); /* 77 */
  int32_t(GV_STDCALL* DataLineStyleWidth)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t* style,
                                          int32_t* width, int32_t* rc); /* 78 */
  int32_t(GV_STDCALL* DataPattern)(IKX_GraphFunctions* self, int32_t series, int32_t point, int16_t* pattern,
                                   int32_t* rc); /* 79 */
  int32_t(GV_STDCALL* DataSymbol)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t* symbol,
                                  int32_t* rc); /* 80 */
  int32_t(GV_STDCALL* DeleteCategoryDateTime)(IKX_GraphFunctions* self, const BGRDATETIME* value, int32_t kind,
                                              int32_t* rc);                                               /* 81 */
  int32_t(GV_STDCALL* DeleteCategoryNumber)(IKX_GraphFunctions* self, double value, int32_t* rc);         /* 82 */
  int32_t(GV_STDCALL* DeleteCategoryString)(IKX_GraphFunctions* self, const wchar_t* value, int32_t* rc); /* 83 */
  int32_t(GV_STDCALL* DeleteData)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t* rc);  /* 84 */
  int32_t(GV_STDCALL* DeleteSeries)(IKX_GraphFunctions* self, const wchar_t* series, int32_t* rc);        /* 85 */
  int32_t(GV_STDCALL* FindCategoryDateTime)(IKX_GraphFunctions* self, const BGRDATETIME* value, int32_t kind,
                                            int32_t* index);                                               /* 86 */
  int32_t(GV_STDCALL* FindCategoryNumber)(IKX_GraphFunctions* self, double value, int32_t* index);         /* 87 */
  int32_t(GV_STDCALL* FindCategoryString)(IKX_GraphFunctions* self, const wchar_t* value, int32_t* index); /* 88 */
  int32_t(GV_STDCALL* FindSeries)(IKX_GraphFunctions* self, const wchar_t* name, int32_t* index);          /* 89 */
  int32_t(GV_STDCALL* GetDataPart)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t part,
                                   double* value);                                                      /* 90 */
  int32_t(GV_STDCALL* GetData)(IKX_GraphFunctions* self, int32_t series, int32_t point, double* value); /* 91 */
  int32_t(GV_STDCALL* GetDataValuePartRecord)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t part,
                                              int32_t ignored, BGRVALUE* record); /* 92 */
  int32_t(GV_STDCALL* GetDataValuePartText)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t part,
                                            const wchar_t** text); /* 93 */
  int32_t(GV_STDCALL* GetDataValuePartNumber)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t part,
                                              double* value); /* 94 */
  int32_t(GV_STDCALL* GetDataValueRecord)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t ignored,
                                          BGRVALUE* record); /* 95 */
  int32_t(GV_STDCALL* GetDataValueText)(IKX_GraphFunctions* self, int32_t series, int32_t point,
                                        const wchar_t** text); /* 96 */
  int32_t(GV_STDCALL* GetDataValueNumber)(IKX_GraphFunctions* self, int32_t series, int32_t point,
                                          double* value); /* 97 */
  int32_t(GV_STDCALL* GetDataPieExplode)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t* percent,
                                         int32_t* rc); /* 98 */
  int32_t(GV_STDCALL* ImportClipboard)(IKX_GraphFunctions* self, int32_t options, int32_t rangeA, int32_t rangeB,
                                       int16_t column); /* 99 */
  int32_t(GV_STDCALL* ImportFile)(IKX_GraphFunctions* self, int32_t options, const wchar_t* file, int32_t rangeA,
                                  int32_t rangeB, int16_t column); /* 100 */
  int32_t(GV_STDCALL* ImportString)(IKX_GraphFunctions* self, int32_t options, const wchar_t* text, int32_t rangeA,
                                    int32_t rangeB, int16_t column); /* 101 */
  int32_t(GV_STDCALL* InsertCategoryDateTime)(IKX_GraphFunctions* self, const BGRDATETIME* value, int32_t kind,
                                              int32_t position, int32_t* rc); /* 102 */
  int32_t(GV_STDCALL* InsertCategoryNumber)(IKX_GraphFunctions* self, double value, int32_t position,
                                            int32_t* rc); /* 103 */
  int32_t(GV_STDCALL* InsertCategoryString)(IKX_GraphFunctions* self, const wchar_t* value, int32_t position,
                                            int32_t* rc); /* 104 */
  int32_t(GV_STDCALL* InsertDataDateTimeString)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                                const BGRDATETIME* first, int32_t firstKind,
                                                const wchar_t* second); /* 105 */
  int32_t(GV_STDCALL* InsertDataDateTimeNumber)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                                const BGRDATETIME* first, int32_t firstKind, double second); /* 106 */
  int32_t(GV_STDCALL* InsertDataDateTimeDateTime)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                                  const BGRDATETIME* first, int32_t firstKind,
                                                  const BGRDATETIME* second, int32_t secondKind); /* 107 */
  int32_t(GV_STDCALL* InsertDataNumberDateTime)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                                double first, const BGRDATETIME* second, int32_t secondKind); /* 108 */
  int32_t(GV_STDCALL* InsertDataNumberString)(IKX_GraphFunctions* self, int32_t series, int32_t position, double first,
                                              const wchar_t* second); /* 109 */
  int32_t(GV_STDCALL* InsertDataNumberNumber)(IKX_GraphFunctions* self, int32_t series, int32_t position, double first,
                                              double second); /* 110 */
  int32_t(GV_STDCALL* InsertDataStringDateTime)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                                const wchar_t* first, const BGRDATETIME* second,
                                                int32_t secondKind); /* 111 */
  int32_t(GV_STDCALL* InsertDataStringString)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                              const wchar_t* first, const wchar_t* second); /* 112 */
  int32_t(GV_STDCALL* InsertDataStringNumber)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                              const wchar_t* first, double second); /* 113 */
  int32_t(GV_STDCALL* InsertDataString)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                        const wchar_t* first); /* 114 */
  int32_t(GV_STDCALL* InsertDataNumber)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                        double first); /* 115 */
  int32_t(GV_STDCALL* InsertDataDateTime)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                          const BGRDATETIME* first, int32_t firstKind); /* 116 */
  int32_t(GV_STDCALL* ModifyDataDateTimeString)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                                const BGRDATETIME* first, int32_t firstKind,
                                                const wchar_t* second); /* 117 */
  int32_t(GV_STDCALL* ModifyDataDateTimeNumber)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                                const BGRDATETIME* first, int32_t firstKind, double second); /* 118 */
  int32_t(GV_STDCALL* ModifyDataDateTimeDateTime)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                                  const BGRDATETIME* first, int32_t firstKind,
                                                  const BGRDATETIME* second, int32_t secondKind); /* 119 */
  int32_t(GV_STDCALL* ModifyDataNumberDateTime)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                                double first, const BGRDATETIME* second, int32_t secondKind); /* 120 */
  int32_t(GV_STDCALL* ModifyDataNumberString)(IKX_GraphFunctions* self, int32_t series, int32_t position, double first,
                                              const wchar_t* second); /* 121 */
  int32_t(GV_STDCALL* ModifyDataNumberNumber)(IKX_GraphFunctions* self, int32_t series, int32_t position, double first,
                                              double second); /* 122 */
  int32_t(GV_STDCALL* ModifyDataStringDateTime)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                                const wchar_t* first, const BGRDATETIME* second,
                                                int32_t secondKind); /* 123 */
  int32_t(GV_STDCALL* ModifyDataStringString)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                              const wchar_t* first, const wchar_t* second); /* 124 */
  int32_t(GV_STDCALL* ModifyDataStringNumber)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                              const wchar_t* first, double second); /* 125 */
  int32_t(GV_STDCALL* ModifyDataString)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                        const wchar_t* first); /* 126 */
  int32_t(GV_STDCALL* ModifyDataNumber)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                        double first); /* 127 */
  int32_t(GV_STDCALL* ModifyDataDateTime)(IKX_GraphFunctions* self, int32_t series, int32_t position,
                                          const BGRDATETIME* first, int32_t firstKind); /* 128 */
  int32_t(GV_STDCALL* ObjectAtPoint)(IKX_GraphFunctions* self, int32_t* first, int32_t* second, int32_t* third,
                                     int32_t x, int32_t y); /* 129 */
  int32_t(GV_STDCALL* ObjectAtCursor)(IKX_GraphFunctions* self, int32_t* first, int32_t* second,
                                      int32_t* third);                                                        /* 130 */
  int32_t(GV_STDCALL* Reset)(IKX_GraphFunctions* self, int32_t what, int32_t* rc);                            /* 131 */
  int32_t(GV_STDCALL* ResetDataColors)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t* rc); /* 132 */
  int32_t(GV_STDCALL* SaveAs)(IKX_GraphFunctions* self, const wchar_t* file, int32_t format, int32_t flag,
                              int32_t encoding, int32_t* rc);                                     /* 133 */
  int32_t(GV_STDCALL* SeriesCount)(IKX_GraphFunctions* self, int32_t* count);                     /* 134 */
  int32_t(GV_STDCALL* SeriesName)(IKX_GraphFunctions* self, int32_t index, const wchar_t** text); /* 135 */
  int32_t(GV_STDCALL* SeriesColour)(IKX_GraphFunctions* self, const wchar_t* series, int16_t kind, uint32_t* colour,
                                    int32_t* rc); /* 136 */
  int32_t(GV_STDCALL* SeriesLineStyle)(IKX_GraphFunctions* self, const wchar_t* series, int32_t* style,
                                       int32_t* rc); /* 137 */
  int32_t(GV_STDCALL* SeriesLineStyleWidth)(IKX_GraphFunctions* self, const wchar_t* series, int32_t* style,
                                            int32_t* width, int32_t* rc); /* 138 */
  int32_t(GV_STDCALL* SeriesPattern)(IKX_GraphFunctions* self, const wchar_t* series, int16_t* pattern,
                                     int32_t* rc); /* 139 */
  int32_t(GV_STDCALL* SeriesSymbol)(IKX_GraphFunctions* self, const wchar_t* series, int16_t* symbol,
                                    int32_t* rc); /* 140 */
  int32_t(GV_STDCALL* SeriesOverlay)(IKX_GraphFunctions* self, const wchar_t* series, int32_t* flag,
                                     int32_t* rc); /* 141 */
  int32_t(GV_STDCALL* SetDataPieExplode)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t percent,
                                         int32_t* rc); /* 142 */
  int32_t(GV_STDCALL* SetDataColour)(IKX_GraphFunctions* self, int32_t series, int32_t point, int16_t kind,
                                     uint32_t colour, int32_t* rc); /* 143 */
  int32_t(GV_STDCALL* SetDataLineStyle)(IKX_GraphFunctions* self, int32_t series, int32_t point, int16_t style,
                                        int32_t* rc); /* 144 */
  int32_t(GV_STDCALL* SetDataLineStyleWidth)(IKX_GraphFunctions* self, int32_t series, int32_t point, int16_t style,
                                             int32_t width, int32_t* rc); /* 145 */
  int32_t(GV_STDCALL* SetDataPattern)(IKX_GraphFunctions* self, int32_t series, int32_t point, int16_t pattern,
                                      int32_t* rc); /* 146 */
  int32_t(GV_STDCALL* SetDataSymbol)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t symbol,
                                     int32_t* rc); /* 147 */
  int32_t(GV_STDCALL* SetSeriesColour)(IKX_GraphFunctions* self, const wchar_t* series, int16_t kind, uint32_t colour,
                                       int32_t* rc); /* 148 */
  int32_t(GV_STDCALL* SetSeriesLineStyle)(IKX_GraphFunctions* self, const wchar_t* series, int16_t style,
                                          int32_t* rc); /* 149 */
  int32_t(GV_STDCALL* SetSeriesLineStyleWidth)(IKX_GraphFunctions* self, const wchar_t* series, int16_t style,
                                               int32_t width, int32_t* rc); /* 150 */
  int32_t(GV_STDCALL* SetSeriesPattern)(IKX_GraphFunctions* self, const wchar_t* series, int32_t pattern,
                                        int32_t* rc); /* 151 */
  int32_t(GV_STDCALL* SetSeriesSymbol)(IKX_GraphFunctions* self, const wchar_t* series, int32_t symbol,
                                       int32_t* rc); /* 152 */
  int32_t(GV_STDCALL* SetSeriesOverlay)(IKX_GraphFunctions* self, const wchar_t* series, int32_t flag,
                                        int32_t* rc); /* 153 */
  int32_t(GV_STDCALL* GetDataTransparency)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t* percent,
                                           int32_t* rc); /* 154 */
  int32_t(GV_STDCALL* GetSeriesTransparency)(IKX_GraphFunctions* self, const wchar_t* series, int32_t* percent,
                                             int32_t* rc); /* 155 */
  int32_t(GV_STDCALL* SetDataTransparency)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t percent,
                                           int32_t* rc); /* 156 */
  int32_t(GV_STDCALL* ResetDataTransparency)(IKX_GraphFunctions* self, int32_t series, int32_t point,
                                             int32_t* rc); /* 157 */
  int32_t(GV_STDCALL* SetSeriesTransparency)(IKX_GraphFunctions* self, const wchar_t* series, int32_t percent,
                                             int32_t* rc); /* 158 */
  int32_t(GV_STDCALL* GetDataLabelling)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t* flag,
                                        int32_t* rc); /* 159 */
  int32_t(GV_STDCALL* GetSeriesLabelling)(IKX_GraphFunctions* self, const wchar_t* series, int32_t* flag,
                                          int32_t* rc); /* 160 */
  int32_t(GV_STDCALL* SetDataLabelling)(IKX_GraphFunctions* self, int32_t series, int32_t point, int32_t flag,
                                        int32_t* rc); /* 161 */
  int32_t(GV_STDCALL* ResetDataLabelling)(IKX_GraphFunctions* self, int32_t series, int32_t point,
                                          int32_t* rc); /* 162 */
  int32_t(GV_STDCALL* SetSeriesLabelling)(IKX_GraphFunctions* self, const wchar_t* series, int32_t flag,
                                          int32_t* rc);                                             /* 163 */
  int32_t(GV_STDCALL* IsValid)(IKX_GraphFunctions* self);                                           /* 164 */
  BGRGRAPH*(GV_STDCALL* CreateGraph)(IKX_GraphFunctions* self, const BGRGRAPHSETTINGS* definition); /* 165 */
} IKX_GraphFunctionsVtbl;
struct IKX_GraphFunctions {
  const IKX_GraphFunctionsVtbl* lpVtbl;
};
GV_STATIC_ASSERT(sizeof(IKX_GraphFunctionsVtbl) == 166 * sizeof(void*), "166 slots");
#define GV_ORDINAL_CreateGraphFunctions 104
/* Stores the new object and returns 1; stores null and returns 0 when it cannot be made. */
typedef int32_t(GV_STDCALL* GV_PFN_CreateGraphFunctions)(IKX_GraphFunctions** outObject);

/* The report-graph table: the graphs of a report's graph objects, named by the report
 * instance and the object's name (GVGridvale::GraphByName builds the graph when it has
 * none). The object is one word, the table. Unless a slot says otherwise: a dead or null
 * instance writes -13 into the last out and the slot returns 0; no graph of that name
 * writes -14 there and the slot returns 1; else the slot returns 1 with the operation's
 * result folded into *rc (1 success, -1 failure or no such series). A change repaints
 * the report's control window (invalidated without erasing, then updated). Exceptions:
 * slots 1, 2, 24 and 29 write nothing for a dead instance, slot 5 writes -14 there;
 * slot 2 gives an empty text and slot 29 an empty text of the instance's pool for no
 * graph, slot 28 -1; slots 40-49 write nothing for no graph; slots 9 and 10 write no
 * double without a graph; slot 25 and slots 35, 37-39 leave *rc unwritten when the
 * change fails (35-39: no graph or series -14); slot 27 saves type 19 as the graph
 * alone as a PDF, and every other type through bgrSaveAs in the mapped format (1 1,
 * 3-10 the same, 15 11, 17 12, 20 13, 22 16, 23 17, any other 2); a value the file
 * cannot hold fails it (-1) and the report's save-as error text names its row and
 * column. */
typedef struct IKX_GV_GraphFunctions IKX_GV_GraphFunctions;
typedef struct IKX_GV_GraphFunctionsVtbl {
  int32_t(GV_STDCALL* Release)(IKX_GV_GraphFunctions* self); /* 0 */
  int32_t(GV_STDCALL* CategoryCount)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                     int32_t* count); /* 1 */
  int32_t(GV_STDCALL* CategoryName)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                    int32_t index, const wchar_t** text); /* 2 */
  int32_t(GV_STDCALL* Clipboard)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                 int32_t* result); /* 3 */
  int32_t(GV_STDCALL* DataCount)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                 const wchar_t* series, int32_t* count); /* 4 */
  int32_t(GV_STDCALL* FindCategoryDate)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                        const BGRDATETIME* date, int32_t* index); /* 5 */
  int32_t(GV_STDCALL* FindCategoryString)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                          const wchar_t* text, int32_t* index); /* 6 */
  int32_t(GV_STDCALL* FindCategoryNumber)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                          double number, int32_t* index); /* 7 */
  int32_t(GV_STDCALL* FindSeries)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                  const wchar_t* series, int32_t* index); /* 8 */
  int32_t(GV_STDCALL* GetData)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph, int32_t series,
                               int32_t point, double* value); /* 9 */
  int32_t(GV_STDCALL* GetDataPart)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                   int32_t series, int32_t point, int16_t part, double* value); /* 10 */
  int32_t(GV_STDCALL* GetDataPieExplode)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                         int32_t series, int32_t point, int32_t* percent, int32_t* rc); /* 11 */
  int32_t(GV_STDCALL* DataColour)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                  int32_t series, int32_t point, int16_t kind, uint32_t* colour, int32_t* rc); /* 12 */
  int32_t(GV_STDCALL* DataLineStyleWidth)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                          int32_t series, int32_t point, int32_t* style, int32_t* width,
                                          int32_t* rc); /* 13 */
  int32_t(GV_STDCALL* DataPattern)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                   int32_t series, int32_t point, int16_t* pattern, int32_t* rc); /* 14 */
  int32_t(GV_STDCALL* DataSymbol)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                  int32_t series, int32_t point, int32_t* symbol, int32_t* rc); /* 15 */
  int32_t(GV_STDCALL* GetDataValueRecord)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                          int32_t series, int32_t point, int16_t part, BGRVALUE* value,
                                          int32_t* rc); /* 16 */
  int32_t(GV_STDCALL* GetDataValueText)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                        int32_t series, int32_t point, int16_t part, const wchar_t** text,
                                        int32_t* rc); /* 17 */
  int32_t(GV_STDCALL* GetDataValueNumber)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                          int32_t series, int32_t point, int16_t part, double* value,
                                          int32_t* rc); /* 18 */
  int32_t(GV_STDCALL* SeriesColour)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                    const wchar_t* series, int16_t kind, uint32_t* colour, int32_t* rc); /* 19 */
  int32_t(GV_STDCALL* SeriesLineStyleWidth)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                            const wchar_t* series, int32_t* style, int32_t* width,
                                            int32_t* rc); /* 20 */
  int32_t(GV_STDCALL* SeriesPattern)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                     const wchar_t* series, int32_t* pattern, int32_t* rc); /* 21 */
  int32_t(GV_STDCALL* SeriesSymbol)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                    const wchar_t* series, int32_t* symbol, int32_t* rc); /* 22 */
  int32_t(GV_STDCALL* SeriesOverlay)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                     const wchar_t* series, int32_t* flag, int32_t* rc); /* 23 */
  int32_t(GV_STDCALL* ObjectAtPointer)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                       int32_t* first, int32_t* second, int32_t* third); /* 24 */
  int32_t(GV_STDCALL* Reset)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph, int32_t what,
                             int32_t* rc); /* 25 */
  int32_t(GV_STDCALL* ResetDataColors)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                       int32_t series, int32_t point, int32_t* rc); /* 26 */
  int32_t(GV_STDCALL* SaveAs)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                              const wchar_t* file, int32_t type, int32_t flag, int32_t encoding, int32_t* rc); /* 27 */
  int32_t(GV_STDCALL* SeriesCount)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                   int32_t* count); /* 28 */
  int32_t(GV_STDCALL* SeriesName)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                  int32_t index, const wchar_t** text); /* 29 */
  int32_t(GV_STDCALL* SetDataPieExplode)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                         int32_t series, int32_t point, int32_t percent, int32_t* rc); /* 30 */
  int32_t(GV_STDCALL* SetDataColour)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                     int32_t series, int32_t point, int16_t kind, uint32_t colour,
                                     int32_t* rc); /* 31 */
  int32_t(GV_STDCALL* SetDataLineStyleWidth)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                             int32_t series, int32_t point, int16_t style, int32_t width,
                                             int32_t* rc); /* 32 */
  int32_t(GV_STDCALL* SetDataPattern)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                      int32_t series, int32_t point, int32_t pattern, int32_t* rc); /* 33 */
  int32_t(GV_STDCALL* SetDataSymbol)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                     int32_t series, int32_t point, int32_t symbol, int32_t* rc); /* 34 */
  int32_t(GV_STDCALL* SetSeriesColour)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                       const wchar_t* series, int16_t kind, uint32_t colour, int32_t* rc); /* 35 */
  int32_t(GV_STDCALL* SetSeriesLineStyleWidth)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                               const wchar_t* series, int16_t style, int32_t width,
                                               int32_t* rc); /* 36 */
  int32_t(GV_STDCALL* SetSeriesPattern)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                        const wchar_t* series, int32_t pattern, int32_t* rc); /* 37 */
  int32_t(GV_STDCALL* SetSeriesSymbol)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                       const wchar_t* series, int32_t symbol, int32_t* rc); /* 38 */
  int32_t(GV_STDCALL* SetSeriesOverlay)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                        const wchar_t* series, int32_t flag, int32_t* rc); /* 39 */
  int32_t(GV_STDCALL* GetDataTransparency)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                           int32_t series, int32_t point, int32_t* percent, int32_t* rc); /* 40 */
  int32_t(GV_STDCALL* GetSeriesTransparency)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                             const wchar_t* series, int32_t* percent, int32_t* rc); /* 41 */
  int32_t(GV_STDCALL* SetDataTransparency)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                           int32_t series, int32_t point, int32_t percent, int32_t* rc); /* 42 */
  int32_t(GV_STDCALL* ResetDataTransparency)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                             int32_t series, int32_t point, int32_t* rc); /* 43 */
  int32_t(GV_STDCALL* SetSeriesTransparency)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                             const wchar_t* series, int32_t percent, int32_t* rc); /* 44 */
  int32_t(GV_STDCALL* GetDataLabelling)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                        int32_t series, int32_t point, int32_t* flag, int32_t* rc); /* 45 */
  int32_t(GV_STDCALL* GetSeriesLabelling)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                          const wchar_t* series, int32_t* flag, int32_t* rc); /* 46 */
  int32_t(GV_STDCALL* SetDataLabelling)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                        int32_t series, int32_t point, int32_t flag, int32_t* rc); /* 47 */
  int32_t(GV_STDCALL* ResetDataLabelling)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                          int32_t series, int32_t point, int32_t* rc); /* 48 */
  int32_t(GV_STDCALL* SetSeriesLabelling)(IKX_GV_GraphFunctions* self, GVInstance* instance, const wchar_t* graph,
                                          const wchar_t* series, int32_t flag, int32_t* rc); /* 49 */
} IKX_GV_GraphFunctionsVtbl;
struct IKX_GV_GraphFunctions {
  const IKX_GV_GraphFunctionsVtbl* lpVtbl;
};
GV_STATIC_ASSERT(sizeof(IKX_GV_GraphFunctionsVtbl) == 50 * sizeof(void*), "50 slots");
#define GV_ORDINAL_GV_CreateGraphFunctions 103
/* Stores the new object and returns 1; stores null and returns 0 when it cannot be made. */
typedef int32_t(GV_STDCALL* GV_PFN_GV_CreateGraphFunctions)(IKX_GV_GraphFunctions** outObject);

/* The graph painted into a bitmap of its size, put on the clipboard as CF_BITMAP: 0, or
 * -1 when the graph has no size, the picture cannot be drawn or the clipboard refuses. */
#define GV_ORDINAL_bgrClipboard 785
typedef int32_t(GV_STDCALL* GV_PFN_bgrClipboard)(BGRGRAPH* graph);

/* The data points saved as a table of three columns (series name; category, or the x
 * value of a scatter graph; value), one row per present point, through the save-as
 * writer of `format` (KcSaveAsWriterCreate: 2 text, 3 CSV, 9 dBase III, ...) in
 * `encoding`; bit 15 of flags writes the axis labels as a header row. Columns 2 and 3
 * take their axis's data type. 1 written; 0 when no file name is given for a format
 * other than 15 (the clipboard): a graph shows no dialog, so the save counts as
 * cancelled; -1 when the format has no writer, the file cannot be made or a value
 * cannot be written (no file is left then). */
#define GV_ORDINAL_bgrSaveAs 786
typedef int32_t(GV_STDCALL* GV_PFN_bgrSaveAs)(BGRGRAPH* graph, const wchar_t* fileName, int32_t format, int32_t flags,
                                              int32_t encoding);
/* A point's value as a value record (first word a pointer into the graph, valid while
 * the point is unchanged: the text, the double or the 12-byte date-time record; type 6,
 * 4, or 12 date, 13 time, 14 date and time): part 0 the category or x value, 1 the
 * value, 2 the series name (a text). 0, or -1 for no such series or point. */
#define GV_ORDINAL_bgrGetDataItem 787
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDataItem)(BGRGRAPH* graph, int32_t series, int32_t position, int32_t part,
                                                   BGRVALUE* out);
/* 1 when the graph has changed since it was last drawn, 0 when not, -1 for no graph. */
#define GV_ORDINAL_bgrQueryRedraw 788
typedef int32_t(GV_STDCALL* GV_PFN_bgrQueryRedraw)(BGRGRAPH* graph);

/* The graph's import request (20 bytes, no gaps): the file name or the text (null for
 * the clipboard); the source and format word (1 clipboard, 2 string, 4 a file whose
 * extension gives the format, 8 file; 0x100 text, 0x200 dBase III, 0x400 XML, 0x800
 * CSV); the first and last row (0 or less: to the end); the first column; the last
 * column and a mode word, which bgrImport fills. */
#pragma pack(push, 2)
typedef struct BGRIMPORTREQUEST {
  const wchar_t* text;
  uint16_t flags;
  int32_t firstRow;
  int32_t lastRow;
  int16_t firstColumn;
  int16_t lastColumn;
  int16_t mode;
} BGRIMPORTREQUEST;
#pragma pack(pop)
GV_STATIC_ASSERT(sizeof(BGRIMPORTREQUEST) == 20, "the import request holds 20 bytes");
/* Rows of three fields (series name, category or x value, value) added as data points,
 * a series made for each new name (at most 255 units of it kept): the number of rows
 * added, also when a first field starting with character 26 ends the import; or -3 an
 * unknown source word, -8 a file extension none of .txt .dbf .xml .csv, -2 a field that
 * is no value of its axis (a category or value missing too), -4 a point that cannot be
 * stored, or the reader's code (-16 a line over 1 MB). The rows added before a failure
 * stay. */
#define GV_ORDINAL_bgrImport 789
typedef int32_t(GV_STDCALL* GV_PFN_bgrImport)(BGRGRAPH* graph, BGRIMPORTREQUEST* request);
/* The cell the graph's last save refused: its row (0 the header row, then 1 for the
 * first point written), column (1 series, 2 category or x, 3 value) and the writer's
 * reason (KC_DATA_ERROR_*: 1 the value does not fit, 2 too long, 3 a character the
 * encoding lacks); 0, or -1 when the last save refused no cell. */
#define GV_ORDINAL_bgrLastSaveRefusal 790
typedef int32_t(GV_STDCALL* GV_PFN_bgrLastSaveRefusal)(BGRGRAPH* graph, int32_t* row, int32_t* column, int32_t* error);
/* The run-time property sheet of a graph: its five pages (graph, series, category and
 * value axis, text) are prepared over a working copy of the graph, opened at `startPage`
 * (0 the graph page, 1-3 the axis pages, 4-12 the text page with that text element),
 * then released again: no window is opened and the graph is unchanged. 0 prepared, -1
 * no working copy, -11 a page title could not be made. */
typedef struct BGRSHEETGRAPH {
  BGRGRAPH* graph;
  int32_t word;
} BGRSHEETGRAPH;
/* The Direct3D bridge: its state (0 not tried, 1 unavailable, 2 no session, 3 setup
   running, 4 ready), the loads of kxchart3d tried, the charts built, and 1 when the graph
   (may be null) holds a chart. */
#define GV_ORDINAL_bgrGetDirect3DStatus 800
typedef int32_t(GV_STDCALL* GV_PFN_bgrGetDirect3DStatus)(BGRGRAPH* graph, int32_t* loadsTried, int32_t* chartsBuilt,
                                                         int32_t* chartHeld);
#define GV_ORDINAL_bgrGraphPropertySheet 791
typedef int32_t(GV_STDCALL* GV_PFN_bgrGraphPropertySheet)(int32_t ignored, int32_t startPage,
                                                          const BGRSHEETGRAPH* graph);

/* PDF. */
/* The report saved as a PDF in memory, as save-as type 19 saves it into a file: 1 with
 * the block and its length in bytes (the host's until it gives it to gvFreePDFBuffer;
 * it outlives the instance); -1 (both null) when no PDF was made, the reason then being
 * the export message (semantic slot 79); -5 for a bad handle. */
#define GV_ORDINAL_gvSavePDFToBuffer 670
typedef int32_t(GV_STDCALL* GV_PFN_gvSavePDFToBuffer)(GVInstance* instance, void** block, int32_t* length);
/* Frees a block made by gvSavePDFToBuffer: 1; 0 (and nothing freed) for any other
 * pointer, a block freed before included. */
#define GV_ORDINAL_gvFreePDFBuffer 671
typedef int32_t(GV_STDCALL* GV_PFN_gvFreePDFBuffer)(void* block);

/* Blob columns. A row's cells of blob columns whose control is a table blob or an ink
 * picture, read from or written to the database table the control names, in the row its
 * key clause selects (the clause's column references bound to the row's values); the
 * report's transaction is the host's, else a connection of its own for the call. ROW is
 * 1-based; COLUMN a blob column, or 0 for every such column of the row. */
/* Reads the cells: 1 all read (a column whose row the database lacks is left as it
 * was), 0 with the database's message in MESSAGE, -1 for a bad row or column, -5 for a
 * bad handle. */
#define GV_ORDINAL_gvTableBlobRead 680
typedef int32_t(GV_STDCALL* GV_PFN_gvTableBlobRead)(GVInstance* instance, int32_t row, int32_t column, wchar_t* message,
                                                    int32_t capacity);
/* Writes the cells (a null cell as no bytes), committing on a connection of the report's
 * own: 1, or 0 with the message (message 32 when the row is not in the table). */
#define GV_ORDINAL_gvTableBlobWrite 681
typedef int32_t(GV_STDCALL* GV_PFN_gvTableBlobWrite)(GVInstance* instance, int32_t row, int32_t column,
                                                     wchar_t* message, int32_t capacity);
/* The column's key clause for the row as the statements show it, the values written as
 * SQL literals: its length, or -1. */
#define GV_ORDINAL_gvTableBlobWhere 682
typedef int32_t(GV_STDCALL* GV_PFN_gvTableBlobWhere)(GVInstance* instance, int32_t row, int32_t column, wchar_t* buffer,
                                                     int32_t capacity);
/* Puts LENGTH bytes into the cell, the row marked changed: 1, or -1. */
#define GV_ORDINAL_gvTableBlobSetData 683
typedef int32_t(GV_STDCALL* GV_PFN_gvTableBlobSetData)(GVInstance* instance, int32_t row, int32_t column,
                                                       const void* bytes, int32_t length);
/* Copies up to CAPACITY bytes of the cell into BUFFER (null: none): the cell's length,
 * -2 for a null cell, -1 for a bad row or column. */
#define GV_ORDINAL_gvTableBlobGetData 684
typedef int32_t(GV_STDCALL* GV_PFN_gvTableBlobGetData)(GVInstance* instance, int32_t row, int32_t column, void* buffer,
                                                       int32_t capacity);
/* A new OLE object in a table blob's cell: of the file the table blob's template names,
 * else of its OLE class (a ProgID, or the template's text), stored as the object's
 * compound file with the row marked changed: 0, -1 for a bad row or a column without an
 * OLE table blob, -2 when the text typed into the current cell is refused by its item (or
 * the report is a nested child): nothing is made then, or the container's negative code
 * (-6301 when the list gvSetOleAllowList sets does not name the class, the file's or the
 * text's: nothing is made). */
#define GV_ORDINAL_gvTableBlobInsert 697
typedef int32_t(GV_STDCALL* GV_PFN_gvTableBlobInsert)(GVInstance* instance, int32_t row, int32_t column);
/* What the cell holds, as gvOleObjectInfo's text ("-" for no object), read from the
 * stored compound file without loading the object: the text's length, -1 for a bad row
 * or column. */
#define GV_ORDINAL_gvTableBlobInfo 698
typedef int32_t(GV_STDCALL* GV_PFN_gvTableBlobInfo)(GVInstance* instance, int32_t row, int32_t column, wchar_t* buffer,
                                                    int32_t capacity);
/* The OLE objects of a table blob's cells: a cell shown, placed or activated holds its
 * object in a control of its own and the object's data in a temporary file; the object is
 * made from the cell's data only when the class it names is on gvSetOleAllowList. */
/* Runs verb VERB on the cell's object (made from the cell's data when missing); an object
 * that saved itself is stored into the row: 0, the container's code packed as the high
 * half with a class in the low half (-6301 and class -1 for a class not allowed, class -9
 * for other failures), -1 for a bad row or a column without an OLE table blob, or -2 when
 * the text typed into the current cell is refused by its item (or the report is a nested
 * child): nothing is activated then. */
#define GV_ORDINAL_gvTableBlobActivate 825
typedef int32_t(GV_STDCALL* GV_PFN_gvTableBlobActivate)(GVInstance* instance, int32_t row, int32_t column,
                                                        int32_t verb);
/* The cell's control placed for the row, its rectangle in `rect`: 1, 0 when the cell has
 * no object (or its class is not allowed, or the text typed into the current cell is
 * refused by its item, or the report is a nested child), -1 for a bad row or column. */
#define GV_ORDINAL_gvTableBlobControlAt 826
typedef int32_t(GV_STDCALL* GV_PFN_gvTableBlobControlAt)(GVInstance* instance, int32_t row, int32_t column, RECT* rect);
/* Stores the cell's object into its file and, with `mark`, into the row (marked changed):
 * 0, the container's negative code, -1 for a bad row or column or a cell without object. */
#define GV_ORDINAL_gvTableBlobStoreCell 827
typedef int32_t(GV_STDCALL* GV_PFN_gvTableBlobStoreCell)(GVInstance* instance, int32_t row, int32_t column,
                                                         int32_t mark);
/* The whole path of the cell's temporary file: its length, -2 when the row has no cell,
 * -1 for a bad row or column. */
#define GV_ORDINAL_gvTableBlobCellFile 828
typedef int32_t(GV_STDCALL* GV_PFN_gvTableBlobCellFile)(GVInstance* instance, int32_t row, int32_t column,
                                                        wchar_t* buffer, int32_t capacity);
/* Releases the cell of a row (its object closed, its file deleted): 1, 0 when it had none;
 * row 0 releases every cell of the report and answers their number. -1 for a bad row. */
#define GV_ORDINAL_gvTableBlobReleaseCell 829
typedef int32_t(GV_STDCALL* GV_PFN_gvTableBlobReleaseCell)(GVInstance* instance, int32_t row, int32_t column);

/* OLE objects. OBJECT names an ole( gob; each call answers -1 when the report has no
 * such gob, -5 for a bad handle. The gob's object is made on the calling thread. */
/* Gives the gob a new object of CLASS: a ProgID, or a braced class id (an ActiveX
 * control). 0, or the container's negative code (the gob then shows nothing). */
#define GV_ORDINAL_gvOleInsertObject 685
typedef int32_t(GV_STDCALL* GV_PFN_gvOleInsertObject)(GVInstance* instance, const wchar_t* object,
                                                      const wchar_t* classText);
/* Gives the gob the object the compound file PATH holds: 0 or the container's code. */
#define GV_ORDINAL_gvOleOpenObject 686
typedef int32_t(GV_STDCALL* GV_PFN_gvOleOpenObject)(GVInstance* instance, const wchar_t* object, const wchar_t* path);
/* What the gob holds: "-" without a control, else has object, is control, link kind and
 * user type, tab-separated. The text's length. */
#define GV_ORDINAL_gvOleObjectInfo 687
typedef int32_t(GV_STDCALL* GV_PFN_gvOleObjectInfo)(GVInstance* instance, const wchar_t* object, wchar_t* buffer,
                                                    int32_t capacity);
/* Runs a verb on the gob's object (KIND 0 open, 1 show, 2 hide, 3 UI-activate, 4 and 7
 * primary, 5 discard undo, 6 VERB, 8 in-place deactivation) in the box it was last drawn
 * in: 0, or the container's code (-4008 without an object, -6055 for a bad kind). */
#define GV_ORDINAL_gvOleObjectVerb 688
typedef int32_t(GV_STDCALL* GV_PFN_gvOleObjectVerb)(GVInstance* instance, const wchar_t* object, int32_t kind,
                                                    int32_t verb);

/* OLE data of reports. The classes whose stored objects (report files, blobs) may be
 * loaded: ProgIDs and braced class ids separated by '|'; an empty or null list allows
 * none. The number of entries kept. */
#define GV_ORDINAL_gvSetOleAllowList 810
typedef int32_t(GV_STDCALL* GV_PFN_gvSetOleAllowList)(const wchar_t* list);
/* Gives the gob's object a text in a clipboard format (1 CF_TEXT: multibyte; any other:
 * UTF-16), each with its terminator: 0, or the container's code (-6185 no data object,
 * -6188 refused, -4008 without a control). */
#define GV_ORDINAL_gvOleSetDataText 811
typedef int32_t(GV_STDCALL* GV_PFN_gvOleSetDataText)(GVInstance* instance, const wchar_t* object, int32_t format,
                                                     const wchar_t* text);
/* The gob's links as a links dialog sees them: "N\tHRESULT\tNAME", N the first link's
 * number (1), HRESULT (0x%08X) and NAME the source's display name from GetLinkSource
 * (empty without a link); "-" without a control. The text's length. */
#define GV_ORDINAL_gvOleObjectLinks 812
typedef int32_t(GV_STDCALL* GV_PFN_gvOleObjectLinks)(GVInstance* instance, const wchar_t* object, wchar_t* buffer,
                                                     int32_t capacity);
/* Puts a private copy of the gob's object on the clipboard (its formats, an object
 * descriptor, "Embedded Object" and its user type as text): 0, -4008 without an object,
 * or the failing HRESULT. */
#define GV_ORDINAL_gvOleCopyObject 813
typedef int32_t(GV_STDCALL* GV_PFN_gvOleCopyObject)(GVInstance* instance, const wchar_t* object);
/* Gives the gob the clipboard's object, embedded (LINK 0) or linked: 0, -4033 when the
 * clipboard holds nothing that can be taken (the gob is then empty), -6057 without a
 * clipboard, -6116 when no object can be made of the data. */
#define GV_ORDINAL_gvOlePasteObject 814
typedef int32_t(GV_STDCALL* GV_PFN_gvOlePasteObject)(GVInstance* instance, const wchar_t* object, int32_t link);

/* The stored data of ole( gobs, for a host that keeps a gob's object in another report.
 * The gob's data block (its object saved into it first, else the data it was given): the
 * compound file's length, copied into BUFFER when CAPACITY holds it; 0 for a gob without
 * data, -1 no such gob, -5 for a bad handle, or the container's code of a failed save. */
#define GV_ORDINAL_gvOleGetObjectData 830
typedef int32_t(GV_STDCALL* GV_PFN_gvOleGetObjectData)(GVInstance* instance, const wchar_t* object, void* buffer,
                                                       int32_t capacity);
/* Gives the gob LENGTH bytes of a compound file as its data: kept only (LOAD 0), or also
 * loaded as its object when the allow list (gvSetOleAllowList) takes the class the data
 * names: 0, -6301 class not allowed (the data kept), -1 no such gob, -5 bad handle, or the
 * container's code. */
#define GV_ORDINAL_gvOleSetObjectData 831
typedef int32_t(GV_STDCALL* GV_PFN_gvOleSetObjectData)(GVInstance* instance, const wchar_t* object, const void* bytes,
                                                       int32_t length, int32_t load);
/* The data of the report's ole( gobs as the companion entry (ENTRY's name with ".bin") of
 * library entry ENTRY in LIBRARY, each gob by its place in band and gob order; without
 * data an earlier companion of this form is deleted. The number of gobs written, or -1
 * when the library cannot be written, -5 for a bad handle. */
#define GV_ORDINAL_gvOleSaveLibraryObjects 832
typedef int32_t(GV_STDCALL* GV_PFN_gvOleSaveLibraryObjects)(GVInstance* instance, const wchar_t* library,
                                                            const wchar_t* entry);
/* The companion gvOleSaveLibraryObjects wrote given back to the report's gobs: kept only
 * (LOAD 0), or also loaded where the allow list takes the class: the number of gobs given
 * data, 0 without a companion of this form, -1 when it cannot be read, -5 for a bad
 * handle. */
#define GV_ORDINAL_gvOleLoadLibraryObjects 833
typedef int32_t(GV_STDCALL* GV_PFN_gvOleLoadLibraryObjects)(GVInstance* instance, const wchar_t* library,
                                                            const wchar_t* entry, int32_t load);
/* Whether LENGTH bytes are a sound compound file: header, sector allocation table,
 * directory tree and sector chains inside the bytes and looping nowhere (1), else 0. */
#define GV_ORDINAL_gvOleCompoundFileSound 838
typedef int32_t(GV_STDCALL* GV_PFN_gvOleCompoundFileSound)(const void* bytes, int32_t length);
/* The container options of an ole( gob: what paste and drop may make (0 embedded, 1
 * linked, 2 any), the display type (0 icon, 1 content) and the link update mode (0
 * automatic, 1 manual), stored with the gob and passed to its control when it has one:
 * 0, -1 without such a gob, -5 for a bad handle, or the control's code. */
#define GV_ORDINAL_gvOleSetContentsAllowed 839
typedef int32_t(GV_STDCALL* GV_PFN_gvOleSetContentsAllowed)(GVInstance* instance, const wchar_t* object, int32_t value);
#define GV_ORDINAL_gvOleSetDisplayType 840
typedef int32_t(GV_STDCALL* GV_PFN_gvOleSetDisplayType)(GVInstance* instance, const wchar_t* object, int32_t value);
#define GV_ORDINAL_gvOleSetLinkUpdate 841
typedef int32_t(GV_STDCALL* GV_PFN_gvOleSetLinkUpdate)(GVInstance* instance, const wchar_t* object, int32_t value);
/* The control of an ole( gob (made when missing) holds the host's own control site
 * (roi_control_site.h) in place of the report's: the object's requests go to it. A null
 * site leaves the control without one. 0, -1 without such a gob, -5 for a bad handle, or
 * the container's code when the control cannot be made. */
#define GV_ORDINAL_gvOleSetControlSite 846
typedef int32_t(GV_STDCALL* GV_PFN_gvOleSetControlSite)(GVInstance* instance, const wchar_t* object,
                                                        struct IROIControlSite* site);
/* Whether the ole( gob's object changed since it was last loaded or saved (its storage
 * persistence is dirty): 1, 0 when not or without an object, -1 without such a gob, -5 for
 * a bad handle. */
#define GV_ORDINAL_gvOleObjectChanged 847
typedef int32_t(GV_STDCALL* GV_PFN_gvOleObjectChanged)(GVInstance* instance, const wchar_t* object);
/* A property of the gob's ActiveX control, by name through its automation interface:
 * VALUE (when not null) is set first as a text, then the property is read as a text into
 * BUFFER. The text's length, -1 without such a gob, -4008 without an object, or the
 * failing HRESULT. */
#define GV_ORDINAL_gvOleControlProperty 815
typedef int32_t(GV_STDCALL* GV_PFN_gvOleControlProperty)(GVInstance* instance, const wchar_t* object,
                                                         const wchar_t* name, const wchar_t* value, wchar_t* buffer,
                                                         int32_t capacity);

/* The report control's in-place frame record (made when it has none), or null for a
 * window that is no report control. */
#define GV_ORDINAL_gvWndInPlaceFrameInfo 848
typedef GVInPlaceFrameRecord*(GV_STDCALL* GV_PFN_gvWndInPlaceFrameInfo)(HWND window);
/* Puts the report control's OLE objects into design mode (1) or run mode (0): the site's
 * design mode and the ambient user mode answer it, and each ActiveX control of the report
 * hears the ambient user mode change. 0, GV_ERR_NOT_REPORT for a window that is no
 * report control. */
#define GV_ORDINAL_gvWndSetDesignMode 849
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetDesignMode)(HWND window, int32_t on);

/* Lays the report control's rows out again for the window's size and shows the first
 * rows, as a change of the window's height does: 1, GV_ERR_NOT_REPORT for a window that
 * is no report control. */
#define GV_ORDINAL_gvWndLayOutRows 851
typedef int32_t(GV_STDCALL* GV_PFN_gvWndLayOutRows)(HWND window);

#ifdef __cplusplus
}
#endif

/* ==== GvEngineModule: loading the DLL as a host does (C++) ================= */

#ifdef __cplusplus
#include <string>

/* {D8B27656-393B-11D2-92D4-080009DC1C95} */
inline constexpr IID IID_IKX_ResultSet = {0xd8b27656, 0x393b, 0x11d2, {0x92, 0xd4, 0x08, 0x00, 0x09, 0xdc, 0x1c, 0x95}};
__CRT_UUID_DECL(IKX_ResultSet, 0xd8b27656, 0x393b, 0x11d2, 0x92, 0xd4, 0x08, 0x00, 0x09, 0xdc, 0x1c, 0x95)

/* Loads gvnetengine.dll (by default the one beside the calling program) and finds its
 * exports by ordinal or name. The module is freed with the object. */
class GvEngineModule {
 public:
  explicit GvEngineModule(const wchar_t* path = nullptr) {
    std::wstring file = path ? std::wstring(path) : Beside(L"gvnetengine.dll");
    module_ = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module_) error_ = L"cannot load " + file + L" (" + std::to_wstring(GetLastError()) + L")";
  }
  ~GvEngineModule() {
    if (module_) FreeLibrary(module_);
  }
  GvEngineModule(const GvEngineModule&) = delete;
  GvEngineModule& operator=(const GvEngineModule&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  HMODULE Handle() const { return module_; }
  /* Why the last load or lookup failed, empty when nothing failed. */
  const std::wstring& Error() const { return error_; }

  /* An export by ordinal or by name, null (and Error() set) when it is missing. */
  template <typename Function>
  Function ByOrdinal(unsigned ordinal) {
    /* Through void (*)(void), which converts to any function type without a warning. */
    return reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(
        Find(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal)), L"ordinal " + std::to_wstring(ordinal))));
  }
  template <typename Function>
  Function ByName(const char* name) {
    std::wstring wide(name, name + strlen(name));
    return reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(Find(name, wide)));
  }

 private:
  static std::wstring Beside(const wchar_t* name) {
    wchar_t self[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self, n);
    size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
    return folder + name;
  }
  /* As void (*)(): the one function type that casts to any other without a warning. */
  typedef void (*AnyFunction)(void);
  AnyFunction Find(LPCSTR what, const std::wstring& label) {
    if (!module_) return nullptr;
    FARPROC found = GetProcAddress(module_, what);
    if (!found) error_ = L"the engine has no export " + label;
    return reinterpret_cast<AnyFunction>(found);
  }

  HMODULE module_ = nullptr;
  std::wstring error_;
};
#endif

#endif /* GVNETENGINE_H */
