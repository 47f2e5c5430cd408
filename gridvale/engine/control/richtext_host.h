// The rich-text host: a report of the rich-text presentation is shown in a window of
// the rich-text host class, not in a report control window; its procedure hands the
// messages to the rich-text control module. GVRichTextHost drives windows of that
// module for everything else that shows rich text: a hidden window measures, prints
// and converts; editor windows edit rich-text columns and table blobs.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "gvnetengine/gvnetengine.h"

class GVGridvale;
struct GVGobRecord;
struct GVInstance;
struct GVPaintContext;

// The makers of the tables the rich-text control calls back: the data services (the
// semantic table) and the pool it gives their texts back to (the external table). The
// interfaces (interfaces/tables/richtext_services.cpp) install them while the program
// starts; every program that links the engine's core takes them (the core's link
// options name them). Without them the control gets no tables.
struct GVRichTextServiceMakers {
  IKX_GV_SemanticFunctions*(GV_STDCALL* semantic)();
  IKX_GV_ExternalFunctions*(GV_STDCALL* external)();
};
// Installs the makers (they must outlive the program's rich-text windows).
void gvSetRichTextServiceMakers(const GVRichTextServiceMakers* makers);

// The host's private messages the control and the presentation exchange.
enum : UINT {
  GV_RTH_MSG_FILL_FROM_ROWS = 3051,  // fill the fields from the retained rows
  GV_RTH_MSG_LOAD_TEXT = 3104,       // load the report's rich text
  GV_RTH_MSG_LOAD_SETTINGS = 3106,   // load the report's rich-text settings
  GV_RTH_MSG_ACTIVE_EDITOR = 3136,   // lParam a window: nonzero when it lies in the active editor
  GV_RTH_MSG_RELEASE_EDITOR = 3137,  // release the rich-text editor
};

#pragma pack(push, 2)
// The creation record of a host window (its creation parameter): a zeroed 170-byte
// block of the instance's pool. Fields not named stay 0.
struct GVRichTextCreateRecord {
  int32_t fields[41];
  uint16_t reserved;
  void* controlParams;  // a zeroed block for the rich-text control, filled from the host object
};
#pragma pack(pop)
static_assert(sizeof(GVRichTextCreateRecord) == 170, "the rich-text creation record is 170 bytes");

// The record's fields by index.
enum : int {
  GV_RTC_MEASURE = 1,      // the settings' measure (1000 inch, 2540 cm)
  GV_RTC_HSCROLL = 2,      // 1 when the requested style had WS_HSCROLL
  GV_RTC_VSCROLL = 3,      // 1 when it had WS_VSCROLL
  GV_RTC_FLAGS_FIRST = 5,  // 5-16: one setting flag each (wordwrap ... popmenu)
  GV_RTC_BACKCOLOR = 17,
  GV_RTC_INPUTFIELD_BACKCOLOR = 18,
  GV_RTC_GENERATOR_WORD = 24,  // the second word of the report's rich-text settings object
  GV_RTC_ALWAYS_ONE = 29,
  GV_RTC_READONLY = 30,
  GV_RTC_VIEW_FIRST = 32,        // 32-35: the instance's four view values (first, third, second, fourth)
  GV_RTC_VIEW_EXTRA_FIRST = 37,  // 37-38: its two 16-bit view values, second then first
};

// Bytes of the rich-text control's parameter block.
#define GV_RTH_CONTROL_PARAMS_SIZE 796

// Makes the host window of a rich-text report and gives the instance the run-time
// side a control window would give it, in the rich-text form: the window, or null for
// a null instance, a data-only one or a failed window creation (the run-time side is
// still made then). `extended` 0 ignores exStyle.
HWND gvCreateRichTextControl(const wchar_t* windowText, uint32_t style, uint32_t exStyle, int extended, int x, int y,
                             int width, int height, HWND parent, HMENU id, GVInstance* instance);
// Gives a rich-text instance the run-time side in `window`, a window of the host class
// the host made (on this thread) that has no instance yet: 1, or 0 with nothing changed
// for another instance, a window of another class or thread, or an instance or window
// already attached.
int gvAttachRichTextWindow(GVInstance* instance, HWND window);
// Hands the report's window its document text and fields (binding them when needed)
// and shows its rows: one document per row, its input fields filled.
void gvRichTextLoadReport(GVInstance* instance, HWND window);
// Shows the rows again as they are now (before each paint).
void gvRichTextRefreshRows(GVInstance* instance, HWND window);
// Fills the settings fields of a creation record from the instance's rich-text settings
// and view values (scroll fields from `style`); every other field becomes 0 and the
// record's control parameters stay as they were.
void gvFillRichTextSettings(const GVInstance* instance, uint32_t style, GVRichTextCreateRecord* record);
// The creation record a window of the host class was made with, or null.
const GVRichTextCreateRecord* gvRichTextCreateRecordOf(HWND window);

// The rich-text control module ("kxrichtextn.dll"), loaded once per process when it
// can be found; null when it cannot.
HMODULE gvRichTextModule();

// The engine's driver of rich-text control windows: one per report object, made on
// first use (GVGridvale::RichTextHost) and deleted with it.
class GVRichTextHost {
 public:
  // Loads the module and creates the hidden window; a host without the module has no
  // window, and every operation then answers its neutral value.
  static GVRichTextHost* Create(GVGridvale* report);
  ~GVRichTextHost();
  GVRichTextHost(const GVRichTextHost&) = delete;
  GVRichTextHost& operator=(const GVRichTextHost&) = delete;

  HWND HostWindow() const { return hostWindow_; }
  // The height caches are used only while the switch is on: the control turns it on
  // while it hit-tests a position and off right afterwards.
  void SwitchCache(bool on);

  // A rich-text column's editor window (the edit-style flag 0x80): -1 when the
  // instance's edit-style table holds exactly one entry afterwards, 0 when it fell
  // back to the ordinary editor, else 1.
  int CreateColumnEditor(GVGobRecord* column, void* value);
  // Prints the value of `object` at `row` into `rect` of the paint context's device.
  void DrawValue(GVPaintContext* paint, int32_t row, GVGobRecord* object, const RECT& rect);
  // Pixel heights of a value laid out at `width` pixels; 0 without a device context or
  // the module.
  int32_t MeasureColumn(GVPaintContext* paint, int32_t row, GVGobRecord* column, int32_t width);
  int32_t MeasureCompute(GVPaintContext* paint, int32_t row, GVGobRecord* compute, int32_t width);
  // Height of a rich text at `width` pixels on `dc` (the screen's when null).
  int32_t MeasureText(HDC dc, const wchar_t* richText, int32_t width);

  // The editor over a table-blob cell of `row` (0-based); hiding it raises
  // notification 3090 when the host asked for it. Blob values hold no document yet, so
  // the editor shows an empty one.
  void ShowBlobEditor(GVGobRecord* object, int32_t row, int flag, const RECT& cell);
  void HideBlobEditor();
  void ReleaseActiveEditor();
  // The editor shown over a table-blob cell, or null when none is shown.
  HWND ActiveBlobEditor() const {
    return activeObject_ && activeEditor_ && IsWindow(activeEditor_) && IsWindowVisible(activeEditor_) ? activeEditor_
                                                                                                       : nullptr;
  }
  void ReloadValue(void* value);

  // The item's document as an HTML fragment (a div), appended to `out`; nothing
  // without the module, the host window or a value.
  void SaveItemAsHtml(std::wstring* out, int32_t row, GVGobRecord* column);
  // Converts a rich text to HTML through the module (empty when it cannot).
  std::wstring TextAsHtml(const wchar_t* richText);
  // Appends the body of `html` to `out` as a div whose paragraphs have no margins.
  static void AppendHtmlBody(std::wstring* out, const wchar_t* html);

  // Rich text into plain text: the length first, then the copy (`size` = length + 1).
  int32_t PlainTextLength(const wchar_t* richText);
  void CopyPlainText(const wchar_t* richText, wchar_t* buffer, int32_t size);

  // Height caches over the rows the report shows; a height of 0 is not measured yet.
  void ResetHeightCache();
  bool HeightCacheMiss(int32_t column, int32_t row) const;
  bool RowShown(int32_t row) const;
  int32_t CachedHeight(int32_t column, int32_t row) const;
  void StoreHeight(int32_t column, int32_t row, int32_t height);
  void ResetComputeCache();
  bool ComputeIndex(const GVGobRecord* compute, int32_t row, int32_t* index) const;
  void StoreComputeHeight(const GVGobRecord* compute, int32_t row, int32_t height);
  int32_t CachedComputeHeight(const GVGobRecord* compute, int32_t row) const;

 private:
  HWND CreateEditorWindow(GVInstance* instance, int id);
  explicit GVRichTextHost(GVGridvale* report) : report_(report) {}
  bool CacheOn() const;

  GVGridvale* report_;
  HWND hostWindow_ = nullptr;
  HWND activeEditor_ = nullptr;
  std::vector<int32_t> cellHeights_;  // column count x row count, row-major by row
  int16_t columnCount_ = 0;
  int32_t rowCount_ = 0;
  int32_t firstRow_ = 0;
  std::vector<const GVGobRecord*> computes_;
  std::vector<int32_t> computeHeights_;  // field count x row count
  int32_t computeRowCount_ = 0;
  void* activeValue_ = nullptr;
  GVGobRecord* activeObject_ = nullptr;  // the table blob the active editor shows
  int32_t activeRow_ = -1;
  bool cacheOn_ = false;
};

// Messages of the control that the report object and the control send.
void gvRichTextSetOption(HWND window, COLORREF color);
// Loads an editor with a text and the column's options; false when the control could
// not read the text (the editor is then empty and display-only).
bool gvRichTextResetEditor(HWND window, const wchar_t* text, uint32_t optionBits);
void gvRichTextGetText(HWND window, wchar_t* buffer, int32_t size);
int32_t gvRichTextGetTextLength(HWND window);
void gvRichTextApplyOptions(HWND window);
LRESULT gvRichTextOwnsWindow(HWND editor, HWND other);
void gvRichTextRelease(HWND window);
void gvRichTextSendCommand(HWND window);
void gvRichTextPlaceEditor(HWND window, HDC dc, const RECT& cell, int32_t height);
