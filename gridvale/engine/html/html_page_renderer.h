// The HTML page renderer: one report instance as one HTML page with client script.
// The layout driver calls its begin, row-range, document, row, band and region
// operations; the layout subclasses (html_layout_renderers.h) decide where each
// control lands. This class decides what is written for each control and around the
// page: the container and data form, the event attributes that bind elements to the
// client-script template, the client rows and context, the input controls, pictures,
// graphs and drawing controls.
//
// Element text goes through the writer the generation arguments own; client script
// comes from sections of the template resource expanded with the embedded arguments.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "html/script_template.h"
#include "html/text_renderer.h"
#include "kxcommon/kc_propbag.h"
#include "kxcommon/kc_textbuf.h"

class GVCellPattern;
class GVGridvale;
class GVHTMLGenArgs;
struct GVClientRowsArgs;
struct GVBandRecord;
struct GVColumnGobRecord;
struct GVComputeGobRecord;
struct GVExprNode;
struct GVGobRecord;
struct GVHtmlLink;
struct GVInstance;
struct GVTextStyle;

// Replaces the bitmap by a device-independent section of the same size and depth
// (depths other than 4, 8, 24 and 32 become 32): 1 when done, 0 when the bitmap stays.
int gvBitmapToDIBSection(HBITMAP* bitmap);

// The picture of a graph object for the current row, `width` x `height` pixels, handed
// to the host's picture callback of the report's paging state with the control's name
// and the row: the source it answered, empty without a callback, an answer or a graph.
std::wstring gvGraphPictureSource(GVGridvale* report, GVGobRecord* graph, int32_t width, int32_t height,
                                  const wchar_t* name, int32_t row);
// Frees the graphs a graph object made for the current row (page and group graphs).
void gvFreeRowGraphs(GVInstance* instance, GVGobRecord* graph);

// The lines `text` takes in a box `width` characters wide: each line feed starts a line, a
// longer line wraps at its last blank within the width when `wordWrap` is set (a line with
// no blank stays whole), else every `width` characters. Counting stops past `maxLines`
// (-1 no limit); 1 for no text or a width of 0 or less.
int32_t gvCountWrappedLines(const wchar_t* text, int32_t width, int wordWrap, int32_t maxLines);
// The GDI font of a style's font text for measuring: the face between its first two double
// quotes (none without them), the style's pixel height of a screen of `resolution` dots an
// inch in points, `weight`, the style's italic, underline and strike-out marks; null when
// the text names no face.
HFONT gvCreateStyleFont(HDC dc, const GVTextStyle* style, int32_t resolution, int32_t weight);

// The largest answer of the host's resource locator and picture callback.
constexpr int GV_HTML_LOCATED_NAME_SIZE = 1024;

// The rows of a drop-down report's child as a plain table for the parent page's
// browser into `rows`, and the height the layout wrote: 1, or 0 when nothing rendered
// (dropdown_frames.cpp).
int gvGenerateNestedHTML(GVInstance* child, const GVHTMLGenArgs* parentArgs, GVTextBuffer* rows,
                         int32_t* contentHeight);
// The display values of a drop-down list column's code table as the rows of its frame
// into `rows`: 1, or 0 when nothing rendered (dropdown_frames.cpp).
int gvGenerateNestedHTMLText(GVInstance* instance, GVGobRecord* column, const GVHTMLGenArgs* parentArgs,
                             GVTextBuffer* rows);

class GVHTMLRenderer : public GVTextRenderer {
 public:
  // `genArgs` (owned; may be null: BeginReport makes them from the instance).
  explicit GVHTMLRenderer(GVHTMLGenArgs* genArgs);
  ~GVHTMLRenderer() override;  // 0
  GVHTMLRenderer(const GVHTMLRenderer&) = delete;
  GVHTMLRenderer& operator=(const GVHTMLRenderer&) = delete;

  // --- the text renderer's operations (1-13) ---
  void BeginReport(GVInstance* instance) override;                                // 1
  void GetRowRange(int32_t* first, int32_t* end, int32_t* step) override;         // 2
  void BeginDocument() override;                                                  // 3
  void BeginRow(int32_t row, int section) override;                               // 4
  void EndRow(int32_t row, int section) override;                                 // 5
  void WriteRegionAttributes(GVTextBuffer* buffer, GVBandRecord* band) override;  // 9
  void EndDocument(GVTextBuffer* output) override;                                // 12
  void PrepareRow() override {}                                                   // 13

  // --- controls on the page ---
  // CanRenderControl, then the control's visible attribute at the current row.
  virtual int IsControlShown(GVGobRecord* control, GVTextStyle* cell, int32_t limit);  // 14
  // 1 when the control is written in this layout (kind and button-action rules).
  virtual int CanRenderControl(GVGobRecord* control, GVTextStyle* cell, int32_t limit);  // 15
  // IsControlShown, then WriteControl.
  virtual void RenderControl(GVGobRecord* control, GVTextStyle* cell, int flag);  // 16
  // Event attributes of a control written as plain text; 1 when written.
  virtual int WriteDisplayEvents(GVTextBuffer* buffer, GVGobRecord* control, GVTextStyle* cell);  // 17

  // -- controls: names, input controls, styles and value text, with their bodies in
  //    control_names.cpp, input_controls.cpp and control_styles.cpp --
  virtual const wchar_t* GetBandName(GVBandRecord* band, int32_t row);  // 18
  virtual int32_t* WriteLabelOutlines(int32_t* greatestExtent);         // 19
  // -- end of the controls region --
  virtual void AppendLinkArguments(GVTextBuffer* buffer, const GVHtmlLink* link, int first);  // 20
  // -- controls --
  virtual void WriteTextControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, const GVHtmlLink* link,
                                GVExprNode* valueIsHtml, GVExprNode* appendedHtml,
                                int convert);                                  // 21
  virtual const wchar_t* GetControlName(GVGobRecord* control, int32_t index);  // 22
  virtual const wchar_t* GetGridvaleName();                                    // 23
  // -- end of the controls region --
  virtual void WriteRowFocusIndicator();  // 24
  // -- controls --
  virtual void WriteQuerySortColumn(GVGobRecord* column, GVTextStyle* cell, const wchar_t* text);              // 25
  virtual void WriteDropDownListColumn(GVGobRecord* column, GVTextStyle* cell, const wchar_t* text);           // 26
  virtual void WriteDDGVColumn(GVGobRecord* column, GVTextStyle* cell, const wchar_t* text);                   // 27
  virtual void WriteRadioButtons(GVGobRecord* column, GVTextStyle* style, const wchar_t* text, int readOnly);  // 28
  virtual void WriteCheckBox(GVGobRecord* column, GVTextStyle* style, const wchar_t* text, int readOnly);      // 29
  virtual void WriteEditMaskColumn(GVGobRecord* column, GVTextStyle* cell, const wchar_t* text);               // 30
  virtual void WriteEditColumn(GVGobRecord* column, GVTextStyle* cell, const wchar_t* text);                   // 31
  virtual void WriteInkEditColumn(GVGobRecord* column, GVTextStyle* cell, const wchar_t* text);                // 32
  virtual void WriteColumn(GVGobRecord* column, GVTextStyle* cell, const wchar_t* text);                       // 33
  virtual void WriteColumnPicture(GVGobRecord* column, GVTextStyle* style, const wchar_t* value);              // 34
  virtual void WriteCompute(GVGobRecord* compute, GVTextStyle* cell, const wchar_t* text);                     // 35
  virtual void WriteComputePicture(GVGobRecord* compute, GVTextStyle* style, const wchar_t* value);            // 36
  // -- end of the controls region --
  // WriteTextControl with the text's link, value-is-HTML and appended-HTML attributes.
  virtual void WriteText(GVGobRecord* text, GVTextStyle* style, const wchar_t* value);  // 37
  // -- controls --
  virtual void WritePicture(GVGobRecord* picture, GVTextStyle* style, const wchar_t* value);   // 38
  virtual void WriteButton(GVGobRecord* button, GVTextStyle* style, const wchar_t* text);      // 39
  virtual void WriteGroupBox(GVGobRecord* groupBox, GVTextStyle* style, const wchar_t* text);  // 40
  // -- end of the controls region --
  virtual void WriteEllipse(GVGobRecord* ellipse, GVTextStyle* style);  // 41
  // -- controls --
  virtual void WriteLine(GVGobRecord* line, GVTextStyle* style);  // 42
  // -- end of the controls region --
  virtual void WriteRectangle(GVGobRecord* rectangle, GVTextStyle* style);       // 43
  virtual void WriteRoundRectangle(GVGobRecord* rectangle, GVTextStyle* style);  // 44
  virtual void WriteGraph(GVGobRecord* graph, GVTextStyle* cell);                // 45
  // Dispatch by control kind.
  virtual void WriteControl(GVGobRecord* control, GVTextStyle* cell, int flag);  // 46

  // --- client rows and the page context, over GVClientRowWriter (client_rows.h);
  //     `kind` is the row buffer (0 primary, 1 deleted, 2 filter) ---
  virtual void WriteContextChanges(GVTextBuffer* buffer);                                   // 47
  virtual void WriteContextEscaped(GVTextBuffer* buffer, const wchar_t* text);              // 48
  virtual void WriteContextValue(GVTextBuffer* buffer, int kind, int32_t row, int column);  // 49
  virtual void WriteClientValue(GVTextBuffer* buffer, int kind, int32_t row, int column);   // 50
  virtual void WriteRowKey(GVTextBuffer* buffer, int kind, int32_t row);                    // 51
  virtual void WriteContext(GVTextBuffer* buffer);                                          // 52
  virtual void WriteRowCreation(GVTextBuffer* buffer, int32_t row);                         // 53
  virtual void WriteRowInfoCreation(GVTextBuffer* buffer, int32_t row, int keyKnown);       // 54

  // Band id and group level of the control's band / of a band.
  virtual void GetControlBandInfo(GVGobRecord* control, int32_t* id, int32_t* level);  // 55
  virtual void GetBandInfo(GVBandRecord* band, int32_t* id, int32_t* level);           // 56

  // --- client script: client formats, definitions and the page script, with the
  //     regional formats and the script template ---
  // The client definition of a computed field bound to `column`; sets its mark.
  virtual void WriteComputeDefinition(GVTextBuffer* page, int32_t column, GVGobRecord* compute);  // 57
  // -- end of the client-script region --
  // -- controls --
  virtual void WriteColumnDefinition(GVTextBuffer* buffer, int32_t column, GVGobRecord* control);   // 58
  virtual void WriteColumnCreation(GVTextBuffer* buffer, int32_t column, const void* columnEntry);  // 59
  // -- end of the controls region --
  // -- client script --
  virtual void WriteControlDefinitions(GVTextBuffer* buffer, int32_t column,
                                       const std::vector<GVGobRecord*>& controls);  // 60
  // The page-script header: library references and the sections the page needs.
  virtual void WritePageScript();  // 61
  // -- end of the client-script region --
  // "FormFieldAssign" and "ControlCompletion".
  virtual void WriteFormCompletion();  // 62
  // "NSLayerFormCtrl" with the running layer-form number.
  virtual void WriteLayerFormControl();  // 63
  // One template section at most once per page (nothing expanded when its group
  // has a library file).
  virtual void WriteSectionIfNeeded(GVTextBuffer* buffer, const wchar_t* section);  // 64
  // WriteSectionIfNeeded for each name of a null-ended list.
  virtual void WriteSectionsIfNeeded(GVTextBuffer* buffer, const wchar_t* const* sections);  // 65
  // -- client script --
  // A client function of the expression into `page`; its name (or "null") into `outName`.
  virtual void WriteExpressionFunction(GVTextBuffer* page, const wchar_t* controlName, const wchar_t* kindWord,
                                       GVExprNode* expression, int kind, GVTextBuffer* outName);  // 66
  // -- end of the client-script region --
  // The text of resource "TEMPLATE" `number` behind its byte-order mark, or null.
  virtual const wchar_t* LoadTemplate(int number);                                                        // 67
  virtual int32_t CountWrappedLines(const wchar_t* text, int32_t width, int wordWrap, int32_t maxLines);  // 68
  // -- controls --
  virtual void GrowForBorder(GVTextStyle* style, int factor);    // 69
  virtual void OffsetForBorder(GVTextStyle* style, int factor);  // 70
  // -- end of the controls region --
  // Border fields of an element style under the thin-border setting.
  virtual void ApplyThinBorder(GVTextStyle* style);          // 71
  virtual int32_t GetBorderWidth(const GVTextStyle* style);  // 72
  // 0 here; the absolute-position layout answers the height written.
  virtual int32_t GetContentHeight() { return 0; }  // 73

  // --- non-slot operations ---
  void SetFreeRowGraphs(int flag) { freeRowGraphs_ = flag; }
  // The drop-down frames and the calendar frame, after the driver has finished.
  void WriteTrailer(GVTextBuffer* output);
  // A copy of `text` in the reusable scratch buffer.
  wchar_t* CopyToScratch(const wchar_t* text);
  int32_t ScreenToPagePixels(int32_t n);
  int32_t PageToScreenPixels(int32_t n);
  // 1 when the page carries client option arrays and drop-down frames.
  int HasDynamicOptions();
  // The hidden frame of a drop-down report column under the page `parent`: the child's
  // rows html (or, when the client fetches them later, an empty block), its frame
  // script (also into `script`) and the block's size; `limit` caps the height, `count`
  // is the rows shown or -1 for the child's row count (dropdown_frames.cpp).
  void WriteDDGVFrame(GVInstance* child, GVTextBuffer* html, const GVTextBuffer* rows, GVTextBuffer* script,
                      const wchar_t* parent, const wchar_t* column, int32_t width, int32_t height, int32_t limit,
                      int32_t count);
  // A cell without a border placed as a lowered one is.
  void AdjustBorderlessCell(GVTextStyle* cell);
  // A drop-down whose cell is read-only or out of the tab order written as its text:
  // true when it was.
  bool WroteLockedAsText(GVColumnGobRecord* column, GVTextStyle* cell, const wchar_t* text);
  // The text field and drop-down button of a list or report shown in a frame.
  void WriteDropDownField(const wchar_t* name, const GVTextBuffer& events, GVTextStyle* cell, const wchar_t* shown,
                          int readOnly, const wchar_t* appended, const wchar_t* id);
  // True for the first control of `column` on the page, which writes its client option
  // array; the column is then counted as written.
  bool TakeOptionList(const std::wstring& column);
  // A control text whose "&" are mnemonic marks: "&&" gives "&amp;", "&nbsp;" stays,
  // any other "&" is dropped.
  static void AppendEscapedAmpersands(GVTextBuffer* buffer, const wchar_t* text);

  // Pictures, graphs and drawing controls (html_pictures.cpp).
  void WritePictureWithLink(GVGobRecord* control, GVTextStyle* cell, const wchar_t* pictureName, const GVHtmlLink* link,
                            GVExprNode* appendedHtml);
  // An image element in the cell: sized for Netscape browsers (inside a span with
  // positioned layout), styled by the cell otherwise.
  void WriteImage(const wchar_t* source, const wchar_t* events, GVTextStyle* cell);
  void PrepareEllipse(GVGobRecord* control, GVTextStyle* style);
  void PrepareLine(GVGobRecord* control, GVTextStyle* style);
  void PrepareRectangle(GVGobRecord* control, GVTextStyle* style);
  void PrepareRoundRectangle(GVGobRecord* control, GVTextStyle* style);
  void PrepareGraph(GVGobRecord* control, GVTextStyle* style);

  // --- controls: style preparation and value text (control_styles.cpp) ---
  // The element style and value text of a control for a row; `text` is the value buffer.
  void PrepareControl(GVGobRecord* control, GVTextStyle* style, GVTextBuffer* text, int32_t row, int32_t bandBackground,
                      const GVTextStyle* enclosingBox);
  // The style's font (its face from the font text's quotes, at the style's height) for
  // `dc`, or null; the caller deletes it.
  HFONT CreateStyleFont(HDC dc, const GVTextStyle* style);
  // The extent of `text` in the style's font on the screen, in page pixels: 1, or 0
  // when the font or context cannot be made (an empty text is 0 x 0).
  int MeasureText(const GVTextStyle* style, const wchar_t* text, SIZE* size);
  // The screen line height of the style's font in page pixels (a blank's extent), 0 when
  // it cannot be measured; measured once per font of the page.
  int32_t LineHeightOf(const GVTextStyle* style);
  // The same for the text word-wrapped in the style's width, with its line count and
  // line height.
  int MeasureWrappedText(const GVTextStyle* style, const wchar_t* text, SIZE* size, int32_t* lines,
                         int32_t* lineHeight);
  // The page height of an auto-height rich-text column's text at `row`, as the report's
  // rich-text host lays it out, on a plain page in Internet Explorer; 0 otherwise.
  int32_t RichTextHeight(GVColumnGobRecord* column, int32_t row, const GVTextStyle* style);
  // An auto-height detail control's style grown to the height its text wraps to.
  void GrowToWrappedText(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  // The value text of a column at `row` (its row in the detail added) into `text`, and
  // the colour its format names (0 none): false when that row is outside the rows.
  bool PrepareColumnValue(GVColumnGobRecord* column, int32_t row, GVTextBuffer* text, uint32_t* colour);
  // The page's tab index of a column in the tab order at `row` (its row in the detail
  // added); the rows wrap round at 32768.
  int16_t ColumnTabIndex(GVColumnGobRecord* column, int32_t row);
  // True when a column of an input form in the edit, ink-edit or edit-mask style is
  // written as its input control, not as its text (input_controls.cpp).
  bool WritesAsInput(GVColumnGobRecord* column, const GVTextStyle* cell);
  // -- end of the controls region --

  // --- cells repeated from a pattern (cell_patterns.cpp) ---
  // True when the control's cell in `band` differs by row only in its row number, name
  // and value: an edit column of an input form whose attributes are all constants, its
  // events from the template's sections.
  bool CellRepeatsByRow(GVGobRecord* control, GVBandRecord* band);
  // While on, the control's name, the row of the event sections and the value text are
  // written as the pattern's marks.
  void SetPatternMarks(bool on);
  bool PatternMarks() const { return patternMarks_; }
  // The control's cell at the current row from `pattern` after what `out` holds, with
  // the value text in ValueBuffer(): false, with nothing written, when the row's control
  // name cannot stand in the pattern as it is.
  bool FillCell(const GVCellPattern& pattern, GVGobRecord* control, GVTextBuffer* out);

  GVInstance* Instance() const { return instance_; }
  GVGridvale* Report() const { return report_; }
  GVHTMLGenArgs* GenArgs() const { return genArgs_; }
  int32_t CurrentRow() const { return rowno_; }
  void SetCurrentRow(int32_t row) { rowno_ = row; }
  int SectionFlag() const { return sectionFlag_; }
  int32_t FirstRow() const { return firstRow_; }
  // Called as the markup of each detail row begins: the second row makes room in the body
  // for the rows still to come.
  void ReserveForRows(int32_t row);
  int32_t EndRowOfRange() const { return endRow_; }
  int32_t OnePixel() const { return onePixel_; }
  GVHTMLTemplateArgs& TemplateArgs() { return templateArgs_; }
  const wchar_t* TemplateText() const { return templateText_; }
  GVTextBuffer* Trailer() { return &trailer_; }
  // The value text of the control being written (PrepareControl fills it).
  GVTextBuffer* ValueBuffer() { return &valueText_; }
  GVTextBuffer* DDGVScript() { return &ddgvScript_; }
  const wchar_t* FormName() const;
  void SetCalendarWritten() { calendarWritten_ = 1; }
  // The names of the columns whose client option array is on the page.
  std::vector<std::wstring>& WrittenOptionLists() { return writtenOptionLists_; }

 protected:
  // The section expanded at the current row with the control's name, band and level,
  // or the dynamic event attributes; `optional` adds the double-click and right-button
  // sections when wanted.
  void WriteEventAttributes(GVTextBuffer* buffer, GVGobRecord* control, const wchar_t* section, const wchar_t* name,
                            int optional);
  // 1 when the dynamic event attributes replace the template sections.
  int UsesDynamicEvents() const;
  // What the client-row writer needs of this page.
  GVClientRowsArgs ClientRowsArgs();
  // The page's table of the columns kept from the client (gvColumnKeptFromClient), by
  // column number, and their count; made once a page.
  const uint8_t* KeptColumns(int32_t* count);
  bool ColumnKeptFromClient(int column);

  GVInstance* instance_ = nullptr;
  GVGridvale* report_ = nullptr;
  GVHTMLGenArgs* genArgs_;
  int32_t rowno_ = -1;
  int sectionFlag_ = 0;
  // LineHeightOf by font: the few fonts of a page, compared field by field, so that a
  // cell's question makes no key text.
  struct LineHeight {
    std::wstring font;
    int32_t pixelHeight, weight, italic, underline, strikeout;
    int32_t measured;
  };
  std::vector<LineHeight> lineHeights_;
  const wchar_t* templateText_ = nullptr;
  GVHTMLTemplateArgs templateArgs_;
  int32_t firstRow_ = -1;
  int32_t endRow_ = -1;
  // Where the body stood when the page's first detail row began, and that row; the
  // second row reserves the body for the rest (ReserveForRows).
  int32_t firstRowBody_ = -1;
  int32_t firstRowAt_ = -1;
  bool rowsReserved_ = false;
  IKcPropBag* writtenSections_ = nullptr;
  GVTextBuffer trailer_ = {};
  GVTextBuffer ddgvScript_ = {};
  int32_t onePixel_ = 0;
  int freeRowGraphs_ = 1;
  int calendarWritten_ = 0;
  GVTextBuffer formName_ = {};
  int32_t layerFormCount_ = 0;
  std::vector<std::wstring> writtenOptionLists_;
  std::vector<wchar_t> scratch_;
  GVTextBuffer valueText_ = {};
  GVTextBuffer rowScript_ = {};  // a detail row's client rows, the storage kept
  GVTextBuffer rowKey_ = {};     // a row's key while its client rows are written
  bool patternMarks_ = false;
  // The decimal digits of a row number, kept for the cells of the row that fill patterns.
  wchar_t rowDigits_[24] = {};
  int rowDigitsLength_ = 0;
  int32_t rowDigitsOf_ = 0;
  // The name of a detail control before its row ("name_"), kept for the cells that fill
  // patterns; `plain` when it needs no escaping (see GVCellPattern::NameIsPlain).
  struct CellName {
    const GVGobRecord* control;
    std::wstring prefix;
    bool plain;
  };
  std::vector<CellName> cellNames_;
  // Each column's place in its band's tab order, found once for the page.
  std::vector<std::pair<const GVColumnGobRecord*, int32_t>> tabPlaces_;
  // The client rows' list of the columns kept from the client, found once for the page.
  std::vector<uint8_t> keptColumns_;
  // -- controls: input helpers (input_controls.cpp) and the name buffers, each
  //    overwritten by the next naming call --
  enum : int { kInputColumn = 1, kInputTabOrder = 2, kInputOptional = 4 };
  // The appended-HTML attribute at the current row, or null.
  const wchar_t* AppendedHtml(GVExprNode* appendedHtml);
  // An input's event text: the dynamic attributes (with `markers`) or the section with
  // the $-letters the caller set; kInput* flags add the column, tab order and the
  // double-click and right-button sections.
  void AppendInputEvents(GVTextBuffer* events, GVGobRecord* control, const wchar_t* name, const wchar_t* section,
                         const wchar_t* markers, int inputFlags);
  // "CellControlId" with the current arguments when share-data rendering is on.
  void AppendCellControlId(GVTextBuffer* id);
  // An edit or ink-edit column as a text field, password field or text area.
  void WriteEditField(GVGobRecord* control, GVTextStyle* cell, const wchar_t* text, int ink);
  static constexpr int kBandNameSize = 256;
  static constexpr int kControlNameSize = 398;
  wchar_t bandName_[kBandNameSize] = {};
  wchar_t controlName_[kControlNameSize] = {};
  // -- end of the controls region --
};
