// kxrichtextn.dll: the rich-text control module the engine loads by name. Loading it
// registers the window class KXRICHTEXT; the engine drives its windows with the
// private messages below and reads documents back through RTC_SaveToMemory.
//
// The module trusts no record without its size: a message whose lParam points at a
// record carries the record's size in bytes in wParam (a document carries its own in
// its first field), and a size that does not match answers KXRTC_ERROR without
// touching the record. Texts are wide and end in
// a zero; a text that begins with "{\rtf" is read as RTF, any other as plain text. Bad
// RTF is an error answer, never a crash. A picture group of an RTF text ({\pict...}, or
// {\*\shppict...} with its {\nonshppict...}) is written back as it came.
#pragma once

#include <windows.h>

#include <stdint.h>

#define KXRTC_MODULE_NAME L"kxrichtextn.dll"
#define KXRTC_WINDOW_CLASS L"KXRICHTEXT"
// Window property of a control window: a global memory handle whose locked first 32
// bits point at the control's state. Only its presence means anything outside the
// module: messages go through RTC_WndProc, never through a pointer read from the state.
#define KXRTC_STATE_PROPERTY L"RTC"

// Export names (GetProcAddress) and their types.
#define KXRTC_EXPORT_WNDPROC "RTC_WndProc"
#define KXRTC_EXPORT_SAVE_TO_MEMORY "RTC_SaveToMemory"
// The module's window procedure. A window of another class whose procedure hands every
// message to it (from WM_CREATE on) becomes a control window of the module.
typedef LRESULT(CALLBACK* KXRTC_WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The window's document as a newly allocated zero-terminated wide text in the given
// format (KcNew; the caller frees it with KcDelete), or null for an unknown format or
// a window that is not a control window.
typedef wchar_t*(WINAPI* KXRTC_SAVE_TO_MEMORY)(HWND window, int32_t format);

// Formats of RTC_SaveToMemory.
enum : int32_t {
  KXRTC_FORMAT_RTF = 1,
  KXRTC_FORMAT_TEXT = 2,
  KXRTC_FORMAT_HTML = 7,  // an HTML document; paragraphs have zero margins, text is escaped
};

// Answers.
#define KXRTC_OK 1
#define KXRTC_ERROR (-1)  // a bad record size, bad RTF, a missing window or document

// Private messages (numbers decimal), as the engine sends them.
enum : UINT {
  KXRTC_MSG_REFRESH = 3001,             // repaint the document
  KXRTC_MSG_PAGE_COUNT = 3010,          // answer: pages of the document (this module: 1)
  KXRTC_MSG_PREVIEW = 3011,             // (sizeof(KXRTC_PAGE_REQUEST), request) show the bound report's
                                        // pages as they print on the request's printer, as sheets;
                                        // (0, 0) the document again; answer: the pages shown
  KXRTC_MSG_PRINT_PAGES = 3012,         // (sizeof(KXRTC_PAGE_REQUEST), request) print the bound report's
                                        // rows as pages (StartPage/EndPage) into the request's context,
                                        // whose document the caller started; answer: pages printed
  KXRTC_MSG_DRAW_PAGES = 3014,          // (sizeof(KXRTC_PAGE_SINK), sink) draw the bound report's rows as
                                        // pages laid out on the sink's context, each page into the context
                                        // its begin callback gives; answer: pages drawn
  KXRTC_MSG_SETTINGS = 3013,            // (preview, 0) apply the options set so far (as 3070/3134); a
                                        // bound report's print preview goes on (1) or off (0), told
                                        // to the engine through its entry 174
  KXRTC_MSG_AUTOSELECT_OFF = 3022,      // (0, 0) auto-select off
  KXRTC_MSG_AUTOSELECT_ON = 3023,       // (0, 0) auto-select on: focusing the editor selects all
  KXRTC_MSG_TRUNCATE = 3041,            // (0, 0) undo the last change (the text exceeded its column)
  KXRTC_MSG_GET_TEXT = 3048,            // (buffer size in characters, buffer) copy the current part's RTF;
                                        // wParam 0 means the size the answer of 3049 plus 1
  KXRTC_MSG_GET_TEXT_LENGTH = 3049,     // (0, 0) answer: the current part's RTF length in characters
  KXRTC_MSG_SET_PART_TEXT = 3050,       // (part, text) set a part's text: part 0 detail, 1 header, 2 footer
  KXRTC_MSG_FILL_FROM_ROWS = 3051,      // (row count, 0) show the bound report's rows: one document per
                                        // row, its input fields filled; answer: the rows shown
  KXRTC_MSG_SELECT_HEADER = 3057,       // (0, 0) make the header the current part
  KXRTC_MSG_SELECT_FOOTER = 3058,       // (0, 0) make the footer the current part
  KXRTC_MSG_SELECT_DETAIL = 3059,       // (0, 0) make the detail the current part
  KXRTC_MSG_SET_OPTION = 3070,          // (option, value) set an option (below)
  KXRTC_MSG_GET_OPTION = 3071,          // (option, 0) answer: the option's value
  KXRTC_MSG_DEFINE_FIELD = 3095,        // (sizeof(KXRTC_FIELD_DEFINITION), definition) define or redefine
                                        // a computed input field (names ignore case); answer: the
                                        // number of fields defined
  KXRTC_MSG_LOAD_REPORT = 3104,         // (sizeof(KXRTC_REPORT), report) bind the window to a report: its
                                        // document text and fields (texts are copied)
  KXRTC_MSG_LOAD_SETTINGS = 3106,       // (0, 0) apply the options set so far (as 3070/3134)
  KXRTC_MSG_REMOVE_FIELD = 3115,        // (0, name) take every input field <<name>> (names ignore case)
                                        // out of the detail, header and footer, and a computed
                                        // field's definition of that name; answer: the fields taken
  KXRTC_MSG_PAGE_ROW = 3096,            // (0 first, 1 last, 0) answer: the row shown first or last on the
                                        // page (this module shows no rows itself: 0)
  KXRTC_MSG_OWNS_WINDOW = 3136,         // (window, 0) answer: nonzero when that window belongs to the editor
  KXRTC_MSG_RELEASE = 3137,             // (0, 0) release the editing state
  KXRTC_MSG_FOCUS_WINDOW = 3138,        // (0, 0) answer: the window that took the focus from the editor
  KXRTC_MSG_PRINT_TEXT = 3139,          // (sizeof(KXRTC_PRINT_REQUEST), request) print a text
  KXRTC_MSG_LOAD_TEXT = 3140,           // (0, text) load a text
  KXRTC_MSG_MEASURE_TEXT = 3141,        // (width in twips, text) load it; answer: its height in twips
                                        // (width 0: unwrapped lines)
  KXRTC_MSG_COMMAND = 3142,             // (0, 0) the editor got the focus or the host scrolled; no answer
  KXRTC_MSG_CLEAR = 3143,               // (0, 0) clear the document
  KXRTC_MSG_CARET = 3144,               // (0, 0) show the caret
  KXRTC_MSG_SET_WIDTH = 3156,           // (0, width in twips) set the layout width (this module wraps
                                        // at its window's width)
  KXRTC_MSG_PLAIN_LENGTH = 3158,        // (0, 0) answer: the plain text's length in characters
  KXRTC_MSG_GET_PLAIN = 3159,           // (buffer size in characters, buffer) copy the plain text (CR LF
                                        // line ends), cut to the buffer and terminated; answer: the
                                        // characters copied
  KXRTC_MSG_SET_ZOOM = 3164,            // (sizeof(uint16_t), pointer to the 16-bit zoom percentage)
  KXRTC_MSG_PRINT_DOCUMENT = 3165,      // (sizeof(KXRTC_PRINT_REQUEST), request) print a file or document
  KXRTC_MSG_MEASURE_DOCUMENT = 3166,    // (width in twips, file path or document) load; answer: height in twips
  KXRTC_MSG_LOAD_DOCUMENT = 3167,       // (KXRTC_VALUE_DOCUMENT, document) load a document
  KXRTC_MSG_RELOAD_DOCUMENT = 3016,     // (KXRTC_VALUE_DOCUMENT, document) reload a document
  KXRTC_MSG_INSERT_FILE = 3000,         // (KXRTC_FILE_*, path) insert the file's document at the caret
                                        // of the part edited, as an edit; answer: KXRTC_OK, or
                                        // KXRTC_ERROR for a format the module cannot read, a file
                                        // that is not of its format or cannot be read (the document
                                        // unchanged)
  KXRTC_MSG_INSERT_PICTURE = 3009,      // (0, path) insert the picture file (bitmap, PNG, JPEG, enhanced
                                        // or placeable metafile, told by its content) at the caret of
                                        // the part edited, as an edit; the document's RTF keeps the
                                        // picture's bytes as the file held them; answer: KXRTC_OK, or
                                        // KXRTC_ERROR for a file of another kind or one not read
  KXRTC_MSG_FIELD_DIALOG = 3060,        // (0, 0) the "Computed Field" dialog over the window: a name
                                        // (2021) and an expression (2022) checked and added through
                                        // the field host (3061), then <<name>> put at the caret and the
                                        // field defined; answer: nonzero when the text changed (0
                                        // without a host or after Cancel)
  KXRTC_MSG_SET_FIELD_HOST = 3061,      // (sizeof(KXRTC_FIELD_HOST), host) the calls of 3060 (the record
                                        // is copied; a null record or null calls: no host)
  KXRTC_MSG_EDIT_HEADER_FOOTER = 3027,  // (1, 1) edit the header, (1, 0) the footer, (0, 0) back to
                                        // the detail; while the header or footer is edited the
                                        // bound report's rows are not shown
  KXRTC_MSG_CURRENT_PART = 3117,        // (0, 0) answer: the part edited: 0 detail, 1 header, 2 footer
  KXRTC_MSG_HEADFOOT_SHOWN = 3052,      // (0, 0) answer: nonzero while the header or the footer is
                                        // shown (edited) in place of the detail, 0 otherwise
  // The edit answers, asked by the hosts' command states: each (0, 0) answers nonzero when
  // the action is not possible and 0 when it is.
  KXRTC_MSG_CANNOT_UNDO = 3038,      // nothing to undo in the part edited
  KXRTC_MSG_CANNOT_CUT_COPY = 3053,  // no selection to cut or copy
  KXRTC_MSG_CANNOT_PASTE = 3054,     // the clipboard holds nothing the editor can paste
};

// Formats of 3000, from the file's extension. A text file is UTF-16 with its byte-order
// mark, UTF-8 or of the system's code page.
enum : WPARAM {
  KXRTC_FILE_TEXT = 1,  // any other extension: the file's text, as plain text
  KXRTC_FILE_RTF = 3,
  KXRTC_FILE_HTML = 7,  // not read by this module (an error answer)
  KXRTC_FILE_WORD = 8,  // not read by this module (an error answer)
};

// Options of 3070 (set) and 3071 (get). On/off options take and answer 0 or 1.
enum : UINT {
  KXRTC_OPT_WORDWRAP = 3072,
  KXRTC_OPT_RETURNSVISIBLE = 3073,
  KXRTC_OPT_SPACESVISIBLE = 3074,
  KXRTC_OPT_TABSVISIBLE = 3075,
  KXRTC_OPT_HEADERFOOTER = 3076,
  KXRTC_OPT_INPUTFIELDSVISIBLE = 3077,
  KXRTC_OPT_PICTUREFRAME = 3078,
  KXRTC_OPT_INPUTFIELDNAMESVISIBLE = 3079,
  KXRTC_OPT_POPMENU = 3080,
  KXRTC_OPT_BACKCOLOR = 3082,             // a COLORREF
  KXRTC_OPT_INPUTFIELD_BACKCOLOR = 3083,  // a COLORREF
  KXRTC_OPT_TABBAR = 3084,
  KXRTC_OPT_RULERBAR = 3085,
  KXRTC_OPT_TOOLBAR = 3086,
  KXRTC_OPT_DISPLAYONLY = 3087,
  KXRTC_OPT_STATUSBAR = 3089,
  KXRTC_OPT_CONTROLCHARSVISIBLE = 3128,
  KXRTC_OPT_APPLY = 3134,  // (3134, 0): apply the options set so far
  KXRTC_OPT_EDITOR_COLUMN = 3135,
  KXRTC_OPT_VSCROLLBAR = 3157,
  KXRTC_OPT_FOCUS_COLUMN = 3162,
};

// The selection's format through 3070 (set) and 3071 (get): what a formatting toolbar
// shows and changes. The on/off ones answer 0 or 1, and -1 when the selection is mixed;
// the colour answers KXRTC_MIXED, the size 0 and the alignment -1 when mixed; the face
// answers a pointer to the window's copy of the name (valid until the next 3071), an
// empty text when mixed. Setting applies to the selection (at the caret: to what is
// typed next); the face is copied; a value a property cannot take changes nothing.
enum : UINT {
  KXRTC_SEL_BOLD = 3145,
  KXRTC_SEL_ITALIC = 3146,
  KXRTC_SEL_UNDERLINE = 3147,
  KXRTC_SEL_STRIKEOUT = 3148,
  KXRTC_SEL_SUBSCRIPT = 3149,
  KXRTC_SEL_SUPERSCRIPT = 3150,
  KXRTC_SEL_COLOR = 3151,      // a COLORREF
  KXRTC_SEL_SIZE = 3152,       // points, above 0
  KXRTC_SEL_ALIGNMENT = 3153,  // 0 left, 1 right, 2 centre, 3 justified
  KXRTC_SEL_FACE = 3154,       // const wchar_t*
};
#define KXRTC_MIXED ((LPARAM)0x80000000)

// Notification codes a control window sends its parent in WM_COMMAND (HIWORD of
// wParam; LOWORD the window's id, lParam the window).
enum : UINT {
  KXRTC_NOTIFY_DOUBLE_CLICK = 3,
  KXRTC_NOTIFY_MODIFIED = 7,
  KXRTC_NOTIFY_RIGHT_CLICK = 8,
  KXRTC_NOTIFY_CLICK = 11,
  KXRTC_NOTIFY_FOCUS_IN = 16,
  KXRTC_NOTIFY_FOCUS_OUT = 17,
  KXRTC_NOTIFY_LIMIT = 19,
  KXRTC_NOTIFY_VALIDATE = 20,
};

// Kinds of value in a print request and of 3167/3016's wParam.
enum : int32_t {
  KXRTC_VALUE_TEXT = 0,      // a text (3139) or a file path (3165)
  KXRTC_VALUE_DOCUMENT = 3,  // a KXRTC_DOCUMENT
};

#pragma pack(push, 1)

// A document handle: a sized record holding an RTF or plain text. A value of 3165 and
// 3166 is a document when its first 32 bits are sizeof(KXRTC_DOCUMENT), else a file path.
typedef struct KXRTC_DOCUMENT {
  uint32_t size;        // sizeof(KXRTC_DOCUMENT)
  uint32_t length;      // characters of text, without a terminator
  const wchar_t* text;  // at least `length` characters
} KXRTC_DOCUMENT;

// A report the window shows (3104). Its document text (the detail part's) is RTF or
// plain text in which an input field stands as <<name>>, name being a column or
// computed field of the report in any letter case; other text between << and >> stays
// as it is. Without a text each row shows one line per field, "name: value". The
// values come from the engine's data services: `services` is its semantic function
// table, whose entries 157 and 160 describe the fields of the two lists, 158 finds a
// column's field, 163 formats a column's item (rows from 1) and 162 a computed
// field's text (rows from 0; in print with the page flag, "$$PAGENO$$" standing for
// the page number). The texts they answer go back to the engine through `externals`,
// its external function table (slot 19).
typedef struct KXRTC_REPORT {
  uint32_t size;              // sizeof(KXRTC_REPORT)
  void* services;             // the semantic function table, kept for the window's life
  void* externals;            // the external function table, kept for the window's life
  void* instance;             // the report's instance handle, passed back to the services
  const void* columns;        // field list of column fields: int32_t count, void** objects
  const void* computes;       // field list of computed fields
  const wchar_t* detailText;  // may be null or empty
} KXRTC_REPORT;

// Pages of the bound report (3012), in pixels of the context: the printable area's
// rectangle the text is laid out in. Each row's document starts a page. The header
// part's text (3050, part 1) heads every page and the footer part's ends it, their input
// fields filled from the page's row and page number, while the header-and-footer
// option is on.
// For a preview (3011) the context is the printer's, only measured, and the zoom is
// the sheets' size on screen in percent (0 is 100).
typedef struct KXRTC_PAGE_REQUEST {
  HDC dc;
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t zoom;
  int32_t rows;  // the report's rows, shown first; -1 the rows shown already
} KXRTC_PAGE_REQUEST;

// Pages drawn elsewhere than on a printer's document (3014): the request's context is
// the one the pages are laid out on (only measured); each page is drawn into the context
// `beginPage` answers (null ends the pages with a failure) and handed back to `endPage`,
// which answers 1 to go on.
typedef HDC(CALLBACK* KXRTC_BEGIN_PAGE)(void* context);
typedef int32_t(CALLBACK* KXRTC_END_PAGE)(void* context, HDC page);
typedef struct KXRTC_PAGE_SINK {
  KXRTC_PAGE_REQUEST page;
  KXRTC_BEGIN_PAGE beginPage;
  KXRTC_END_PAGE endPage;
  void* context;
} KXRTC_PAGE_SINK;

// Computed-field definition (3095).
typedef struct KXRTC_FIELD_DEFINITION {
  const wchar_t* name;
  const wchar_t* expression;
  int32_t reserved1;      // 0
  int32_t reserved2;      // 0
  const wchar_t* format;  // display format, may be null
} KXRTC_FIELD_DEFINITION;

// The host's calls behind the "Computed Field" dialog (3061, 3060), each handed `owner`:
// `verifyName` answers 1 when the name can name a new computed field (it may make the name
// lower case in place); `verifyExpression` checks the expression in edit 2022 of the dialog,
// telling the user why it is refused, and answers its value type (0 refused); `addCompute`
// adds the field (1) or refuses it (0).
typedef struct KXRTC_FIELD_HOST {
  void* owner;
  int32_t(__stdcall* verifyName)(void* owner, wchar_t* name);
  int32_t(__stdcall* verifyExpression)(void* owner, HWND dialog, int32_t showOk);
  int32_t(__stdcall* addCompute)(void* owner, wchar_t* name, const wchar_t* expression, uint16_t attributes,
                                 int16_t width, int16_t type);
} KXRTC_FIELD_HOST;

// Print request (3139, 3165). Twips are 1440 per inch.
typedef struct KXRTC_PRINT_REQUEST {
  HDC dc;
  int32_t valueKind;  // KXRTC_VALUE_TEXT (0) or, for 3165, KXRTC_VALUE_DOCUMENT
  const void* value;  // text, file path or document
  int32_t topTwips;
  int32_t leftTwips;
  int32_t rightTwips;
  int32_t topPixels;
  double twipsPerPixelY;
  int32_t leftPixels;
  int16_t zoom;  // percent; 0 is 100
} KXRTC_PRINT_REQUEST;

// Print settings the control asks the engine for (semantic entries 169 and 172).
typedef struct KXRTC_PRINT_SETTINGS {
  const wchar_t* pageRange;     // print.page.range
  const wchar_t* documentName;  // print.documentname
  const wchar_t* printerName;
  const wchar_t* output;  // the output port, or print.filename when set
  int32_t marginLeft;
  int32_t marginRight;
  int32_t marginTop;
  int32_t marginBottom;
  int16_t copies;
  int16_t pageRangeInclude;
  int16_t paperSize;
  int16_t paperSource;
  int16_t orientation;
  int32_t collate;       // byte 42
  int32_t printJobOpen;  // byte 46
  int32_t reserved50;
  int32_t prompt;        // byte 54
  int32_t noUserPrompt;  // byte 58
} KXRTC_PRINT_SETTINGS;

// Margins (semantic entry 173).
typedef struct KXRTC_MARGINS {
  int32_t left;
  int32_t right;
  int32_t top;
  int32_t bottom;
} KXRTC_MARGINS;

#pragma pack(pop)

// What the module calls of the report that loads it (KXRTC_REPORT): slots of the engine's
// semantic function table (`services`) and external function table (`externals`), at their
// fixed places; the slots it does not call are left unnamed. The engine hands its own
// tables and checks their layouts against these. A field description: option bits 0x20
// visible, 0x01 aligned other than left, 0x04 in the tab order, 0x80 the width not sized
// automatically; the width in pixels; the display format (a copy in the instance's pool, or
// untouched when the field has none).
#pragma pack(push, 2)
typedef struct KXRTC_FIELD_LIST {
  int32_t count;
  void** objects;
} KXRTC_FIELD_LIST;
typedef struct KXRTC_COLUMN_DESCRIPTION {
  const wchar_t* name;
  uint16_t options;
  uint16_t width;
  void* object;
  wchar_t* format;
} KXRTC_COLUMN_DESCRIPTION;
typedef struct KXRTC_COMPUTE_DESCRIPTION {
  const wchar_t* name;
  const wchar_t* expression;
  uint16_t options;
  uint16_t width;
  void* object;
  wchar_t* format;
} KXRTC_COMPUTE_DESCRIPTION;
#pragma pack(pop)

typedef struct KXRTC_REPORT_SERVICES KXRTC_REPORT_SERVICES;
typedef struct KXRTC_REPORT_SERVICES_VTBL {
  void* unnamed0[157];
  int32_t(__stdcall* DescribeColumn)(KXRTC_REPORT_SERVICES* self, void* instance, void* column,
                                     KXRTC_COLUMN_DESCRIPTION* out);  // 157
  int32_t(__stdcall* FieldNameOfColumn)(KXRTC_REPORT_SERVICES* self, void* list, int32_t column,
                                        wchar_t** name);  // 158
  void* unnamed159;
  int32_t(__stdcall* DescribeCompute)(KXRTC_REPORT_SERVICES* self, void* instance, void* compute,
                                      KXRTC_COMPUTE_DESCRIPTION* out);  // 160
  void* unnamed161;
  int32_t(__stdcall* ComputeText)(KXRTC_REPORT_SERVICES* self, void* instance, void* compute, int32_t row,
                                  int32_t pageFlag, wchar_t** text);  // 162: rows from 0
  int32_t(__stdcall* FormatItem)(KXRTC_REPORT_SERVICES* self, void* instance, const wchar_t* format, int32_t row,
                                 int32_t column, wchar_t** text);  // 163: rows from 1
  void* unnamed164[10];
  int32_t(__stdcall* SetPreview)(KXRTC_REPORT_SERVICES* self, void* instance, int32_t flag);  // 174
} KXRTC_REPORT_SERVICES_VTBL;
struct KXRTC_REPORT_SERVICES {
  const KXRTC_REPORT_SERVICES_VTBL* lpVtbl;
};

typedef struct KXRTC_REPORT_EXTERNALS KXRTC_REPORT_EXTERNALS;
typedef struct KXRTC_REPORT_EXTERNALS_VTBL {
  void* unnamed0[19];
  int32_t(__stdcall* PoolFree)(KXRTC_REPORT_EXTERNALS* self, void* instance, void* block);  // 19
} KXRTC_REPORT_EXTERNALS_VTBL;
struct KXRTC_REPORT_EXTERNALS {
  const KXRTC_REPORT_EXTERNALS_VTBL* lpVtbl;
};

static_assert(sizeof(void*) != 4 || sizeof(KXRTC_FIELD_DEFINITION) == 20, "the field definition is 20 bytes");
static_assert(sizeof(void*) != 4 || sizeof(KXRTC_FIELD_HOST) == 16, "the field host is 16 bytes");
static_assert(sizeof(void*) != 4 || sizeof(KXRTC_PRINT_REQUEST) == 42, "the print request is 42 bytes");
static_assert(sizeof(void*) != 4 || sizeof(KXRTC_PRINT_SETTINGS) == 62, "the print settings are 62 bytes");
static_assert(sizeof(void*) != 4 || sizeof(KXRTC_DOCUMENT) == 12, "a document is 12 bytes");
static_assert(sizeof(void*) != 4 || sizeof(KXRTC_REPORT) == 28, "a report is 28 bytes");
static_assert(sizeof(void*) != 4 || sizeof(KXRTC_PAGE_REQUEST) == 28, "a page request is 28 bytes");
static_assert(sizeof(void*) != 4 || sizeof(KXRTC_PAGE_SINK) == 40, "a page sink is 40 bytes");
