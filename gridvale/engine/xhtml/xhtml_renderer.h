// The XHTML page renderer: one report instance as an XHTML page built through the XHTML
// element writer, with its style sheet as a companion file (or a style element). The layout
// driver calls its operations band by band and row by row; the absolute-position layout
// places every band as a positioned region and every control at its own coordinates.
//
// Lengths on the page are pixels in a pixel report and thousandths of an inch otherwise.
#pragma once

#include <stdint.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "html/client_rows.h"
#include "html/control_styles.h"
#include "html/script_template.h"
#include "html/text_renderer.h"
#include "html/text_style.h"
#include "kxcommon/kc_textbuf.h"
#include "xhtml/xhtml_writer.h"

class GVGridvale;
class GVXHTMLGenArgs;
struct GVBandRecord;
struct GVColumnGobRecord;
struct GVExprNode;
struct GVGobRecord;
struct GVHtmlLink;
struct GVTextStyle;
struct GVXSLTHeldEdits;

class GVRegionalFormats;
// The GDI handles and size of <windows.h>, which this header leaves to its users.
struct HDC__;
struct HFONT__;
struct tagSIZE;

class GVXHTMLRenderer : public GVTextRenderer {
 public:
  // Takes the arguments (BeginReport makes them when null).
  explicit GVXHTMLRenderer(GVXHTMLGenArgs* args);
  ~GVXHTMLRenderer() override;
  GVXHTMLRenderer(const GVXHTMLRenderer&) = delete;
  GVXHTMLRenderer& operator=(const GVXHTMLRenderer&) = delete;

  void BeginReport(GVInstance* instance) override;
  void GetRowRange(int32_t* first, int32_t* end, int32_t* step) override;
  void BeginDocument() override;
  void BeginRow(int32_t row, int section) override;
  void EndRow(int32_t row, int section) override;
  void WriteRegionAttributes(GVTextBuffer* buffer, GVBandRecord* band) override;
  void EndDocument(GVTextBuffer* output) override;

  // 0, or the control's visible value at the current row, when the control is written.
  virtual int IsControlShown(GVGobRecord* control, GVTextStyle* style, int32_t limit);
  virtual void RenderControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int heading);
  virtual void WriteControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int heading);
  // The dispatch by control kind.
  void WriteControlElement(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int heading);
  // The id of a band's region, or null for a band of no known list.
  virtual const wchar_t* GetBandName(GVBandRecord* band, int32_t row);
  virtual const wchar_t* GetGridvaleName();
  // The element id of a control; `index` below 0 (as 16 bits): none.
  virtual const wchar_t* GetControlName(GVGobRecord* control, GVTextStyle* style, int32_t index);
  virtual void GetBandInfo(GVBandRecord* band, int32_t* id, int32_t* level);

  virtual void WriteTextControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int label);
  virtual void WriteColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  virtual void WriteEditColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  // An edit mask: always a one-line text input.
  virtual void WriteEditMaskColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  // An edit mask with its events, which drop the calendar down when the mask has one.
  virtual void WriteCalendarColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  virtual void WriteCheckBox(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int readOnly);
  virtual void WriteDropDownListColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  // A select of the drop-down report's rows (data value, display label), the row whose
  // display text is the column's text selected; without it that text is one more option.
  virtual void WriteDDGVColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  virtual void WriteRadioButtons(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int readOnly);
  virtual void WriteCompute(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  virtual void WriteText(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int heading);
  virtual void WritePicture(GVGobRecord* control, GVTextStyle* style, const wchar_t* fileName);
  virtual void WriteButton(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  virtual void WriteGroupBox(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  virtual void WriteLine(GVGobRecord* control, GVTextStyle* style);
  virtual void WriteRectangle(GVGobRecord* control, GVTextStyle* style);
  virtual void WriteGraph(GVGobRecord* control, GVTextStyle* style);
  // --- pictures ---
  // A column whose value names a picture file: its image.
  virtual void WriteColumnPicture(GVGobRecord* control, GVTextStyle* style, const wchar_t* fileName);
  // A computed field of a bitmap expression: the image of the file its value names.
  virtual void WriteComputePicture(GVGobRecord* control, GVTextStyle* style, const wchar_t* fileName);
  // The image of a picture, a picture column (`list`) or a compute picture: the file as the
  // report's resource locator places it, every backslash made "/".
  // A picture: its link's anchor (with the control's tooltip when `tooltip`), then the image.
  void WritePictureControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* fileName, const GVHtmlLink* link,
                           bool tooltip, bool list);
  // The anchor of a link whose address is not empty (its arguments and target), with the
  // events and title attribute texts: true when one was opened.
  bool BeginLinkAnchor(const std::wstring& id, const GVHtmlLink* link, const wchar_t* events, const wchar_t* title);
  // The report's display size in pixels, which a graph sized to the display takes when the
  // report has no resource locator; false when it does not apply.
  bool DisplayGraphSize(GVGobRecord* control, int32_t* width, int32_t* height) const;

  // The style of a control for `row` in output units and its value text into `text`.
  void PrepareControl(GVGobRecord* control, GVTextStyle* style, GVTextBuffer* text, int32_t row,
                      int32_t bandBackground);
  // --- context and row data ---
  // The change list of the page context: "(xsl base count " and the tree groups, the
  // instance serial, the row changes and selections, ")".
  virtual void WriteContextChanges(GVTextBuffer* buffer);
  // A text with the context escapes ("<" stays: the page escapes it where it must).
  virtual void WriteContextEscaped(GVTextBuffer* buffer, const wchar_t* text);
  // One column value of a row of a buffer (0 primary, 1 deleted, 2 filter) in context form.
  virtual void WriteContextValue(GVTextBuffer* buffer, int kind, int32_t row, int column);
  // One value as a script literal; strings in single quotes with `singleQuote`.
  virtual void WriteClientValue(GVTextBuffer* buffer, int kind, int32_t row, int column, int singleQuote);
  virtual void WriteRowKey(GVTextBuffer* buffer, int kind, int32_t row);
  // "(object firstRow)" and the change list.
  virtual void WriteContext(GVTextBuffer* buffer);
  virtual void WriteRowCreation(GVTextBuffer* buffer, int32_t row);
  virtual void WriteRowInfoCreation(GVTextBuffer* buffer, int32_t row, int created);
  // The row creation and row info calls of the rows rendered so far.
  const GVTextBuffer& RowScript() const { return rowScript_; }
  // The expanded tree nodes and the selected node that the context reports.
  void SetTreeState(const int32_t* nodes, int32_t count, const wchar_t* selectedNode);

  // --- scripts and client definitions ---
  // A computed field's client definition (with clientComputedFields), once per page; later
  // columns it shows only depend on it.
  virtual void WriteComputeDefinition(GVTextBuffer* buffer, int32_t column, GVGobRecord* compute);
  // A column control's client definition: formatter, display and edit formats, edit flags
  // and code table; a control defined already only depends on the column.
  virtual void WriteColumnDefinition(GVTextBuffer* buffer, int32_t column, GVGobRecord* control);
  // The client column of a column entry (`columnEntry` a GVColumnEntry) and the
  // definitions of the controls that show it, into `buffer` (emptied first).
  virtual void WriteColumnCreation(GVTextBuffer* buffer, int32_t column, const void* columnEntry);
  // The control script at the start of the page: library sections, the submit form, the
  // control creation, the regional formats and the client columns.
  virtual void WritePageScript();
  // The hidden marker elements the client moves to the focused row: four dotted edges of a
  // focus rectangle, or the report's focus picture.
  virtual void WriteRowFocusIndicator();
  // The row script at the end of the page: the rows, the control state, the context and the
  // completion sections.
  virtual void WriteRowScript();
  // A template section once per page, or the library file of its group when one is set.
  virtual void WriteSectionIfNeeded(GVTextBuffer* buffer, const wchar_t* section);
  // Each section of a null-ended list.
  virtual void WriteSectionsIfNeeded(GVTextBuffer* buffer, const wchar_t* const* sections);
  // A report expression as the client function "object_control_kind" into `buffer`, its
  // name into `outName`; "null" without an expression or when it cannot be translated
  // (a comment with the source takes its place).
  virtual void WriteExpressionFunction(GVTextBuffer* buffer, const wchar_t* controlName, const wchar_t* kindWord,
                                       GVExprNode* expression, int kind, GVTextBuffer* outName);
  // The control script of the last page (also when it went to its file).
  const std::wstring& ControlScript() const { return controlScript_; }
  // The whole row script of the last page.
  std::wstring_view FullRowScript() const { return fullRowScript_; }

  // The GDI font of a style's font text: the face between its first two double quotes (a
  // text without them is not measured), the style's height and flags, any weight. Null
  // when there is no face or it cannot be made.
  HFONT__* CreateStyleFont(HDC__* dc, const GVTextStyle* style);
  // The size of `text` in a style's font, in screen pixels ((0, 0) for an empty text):
  // 1, or 0 when no measurement could be made.
  int MeasureText(const GVTextStyle* style, const wchar_t* text, tagSIZE* size);

  // Pixels in the page's length units.
  int32_t PixelsToOutputUnits(int32_t pixels) const;
  // Report units in the page's length units (vertical).
  int32_t UnitsToOutputUnits(int32_t units) const;
  // The column's stored (data) text at the current row; empty when it cannot be read.
  std::wstring ColumnDataText(GVGobRecord* control) const;

  GVInstance* Instance() const { return instance_; }
  GVXHTMLGenArgs* Args() const { return args_; }
  // The script sections the page holds before a nested child's script: the child writes
  // none of them again. Taken when the child's report begins.
  void TakeWrittenSections(const std::set<std::wstring>& sections) { pageSections_ = &sections; }
  const std::set<std::wstring>& WrittenSections() const { return writtenSections_; }
  int32_t CurrentRow() const { return currentRow_; }
  void SetCurrentRow(int32_t row) { currentRow_ = row; }
  int32_t FirstRow() const { return firstRow_; }
  int32_t OnePixel() const { return onePixel_; }
  const std::wstring& DataFormName() const { return dataFormName_; }

  // --- texts, links, tooltips and the events of controls that are not inputs ---
  // A text, column or computed field shown as text: a div with the control's events and
  // tooltip, its link as an anchor around the text, the text as markup when the
  // value-is-HTML attribute is nonzero for the current row (else as text). `label` takes
  // the text's "&" as mnemonic marks; `heading` marks a header text of a grid or
  // crosstab page, which sorts the rows of the detail control below it.
  virtual void WriteTextControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, const GVHtmlLink* link,
                                GVExprNode* valueIsHtml, GVExprNode* tooltip, int label, int heading);
  // The link's arguments as "name=value" items joined by "&" (the values URL-encoded,
  // "NULL" for none), with no "&" before the first when `noSeparator` is set.
  virtual void AppendLinkArguments(GVTextBuffer* buffer, const GVHtmlLink* link, int noSeparator);
  // The "TextEvents" attribute text of a control (column -1) with its tree marker, or that of
  // another section (a linked picture's "AnchorEvents"); empty when the page writes no events.
  std::wstring TextEvents(GVGobRecord* control, const wchar_t* section = L"TextEvents");
  // The control's tooltip for the current row, empty when it has none.
  std::wstring TooltipText(GVGobRecord* control);
  // After BeginEvents for a header text: "TextEventsSort" with the sort arguments when an
  // XSLT grid or crosstab page has a detail column, computed field or text at the text's
  // x (the style's cursor then a hand), else "TextEvents". `column` keeps the argument text.
  const wchar_t* SortEvents(GVGobRecord* control, GVTextStyle* style, std::wstring* column);
  // The events of a check box ("InputEventsCheckbox" with its on and off values) and of
  // radio buttons ("InputEventsRadio"); empty when the page writes no events.
  std::wstring CheckBoxEvents(GVGobRecord* control);
  std::wstring RadioEvents(GVGobRecord* control);

 protected:
  GVInstance* instance_ = nullptr;
  GVGridvale* report_ = nullptr;
  GVXHTMLGenArgs* args_;
  int32_t currentRow_ = -1;
  int sectionFlag_ = 0;
  int32_t firstRow_ = -1;
  int32_t endRow_ = -1;
  int32_t onePixel_ = 1;
  int formOpen_ = 0;
  int callbackDivOpen_ = 0;  // the div a client-callbackable page stands in
  std::wstring dataFormName_;
  std::wstring controlName_;
  std::wstring bandName_;
  // The held inputs (HoldEdit), the element whose styles they take (never in the page)
  // and the element of the run held last.
  std::unique_ptr<GVXSLTHeldEdits> heldEdits_;
  GVXmlRef<IKcXmlElement> heldStyleElement_;
  GVXmlRef<IKcXmlNode> heldRun_;

 private:
  GVClientRowsArgs ClientRowsArgs();
  // What every use of the rows' arguments has: the page's own settings.
  GVClientRowsArgs PageRowsArgs();
  // What the calls of one row need of ClientRowsArgs.
  GVClientRowsArgs RowArgs(int32_t row);
  // PixelsToOutputUnits of a control's length, kept for the page's later rows.
  int32_t OutputLength(int32_t pixels);
  // A text input's size in characters of the style's font (0 without one).
  int32_t InputSize(const GVTextStyle* style);
  // A multi-line column's text area holding `text`.
  void WriteEditArea(const wchar_t* id, GVTextStyle* style, const wchar_t* text, const wchar_t* events,
                     const wchar_t* title, bool softWrap);
  struct ConvertedLength {
    int32_t pixels = 0, units = 0;
    bool known = false;
  };
  static constexpr size_t kConvertedLengths = 64;
  ConvertedLength convertedLengths_[kConvertedLengths];
  // Where gvApplyControlFont keeps the font of a control's font record for later rows.
  GVControlFontKept* KeptFont(const GVFontRecord* font);
  // gvApplyControlFont with the record's kept font; nothing when the page's styles are
  // suppressed.
  void ApplyFont(int netscape, GVTextStyle* style, const GVFontRecord* font, GVExprNode* colour, GVExprNode* alignment,
                 const GVGobBackground* background, int32_t bandBackground, int32_t textColour);
  // The height of a line (" ") in a style's font in screen pixels, the font's pixel height
  // when it cannot be measured; measured once per font.
  int32_t LineHeightOf(const GVTextStyle* style);
  struct MeasuredLine {
    int32_t pixelHeight = 0, italic = 0, underline = 0, strikeout = 0;
    int32_t height = 0;
    std::wstring font;
  };
  std::vector<MeasuredLine> measuredLines_;
  static constexpr size_t kKeptFonts = 32;
  GVControlFontKept keptFonts_[kKeptFonts];
  std::vector<uint8_t> keptColumns_;  // RowArgs' list of the columns kept from the client
  // The primary rows the page shows (without a template row client-side paging did not take).
  int32_t PageRows() const;
  // The facade's template row of client-side paging's first pass.
  bool IsTemplateRow(int32_t row) const;
  // An XSLT page writes its scripts and submit form as text, outside the transformed page.
  bool AsText() const;
  // XSLT mode: the page walked into the style sheet and the data document, which are
  // saved (or the data inlined) and loaded by the client transform; a callback answer
  // without it gives the data with the row script.
  void WriteTransform(GVTextBuffer* output);
  // Expands a template section with the current arguments.
  void Expand(const wchar_t* section, GVTextBuffer* out);
  // The template arguments of a control's events (row, column, the control's name, the
  // required flag, band id and level); false when the page writes no events (a page of
  // suppressed styles writes them only with `withoutStyles`).
  bool BeginEvents(GVGobRecord* control, bool column, bool withoutStyles = false);
  // The attribute text of an event section expanded with the arguments of BeginEvents.
  std::wstring EventText(const wchar_t* section);
  // An XSLT page's detail control of a row after the first rows per detail. The style
  // sheet takes only the value and tab index of such a row's text input (its row's data
  // and per-row tests) and the events from the first rows' template: the input's own
  // events are not made.
  bool EventsUnread(GVGobRecord* control) const;
  // Such a row's one-line text input (xhtml_xslt_rows.cpp): the style sheet reads only its
  // type, name, value, tab index and read-only mark, so its element carries those, its
  // class and `events`, with the class and position rules of its style, and no id or
  // sizes. False, with nothing written, for an input written as on other pages.
  bool WriteUnreadEdit(GVGobRecord* control, GVTextStyle* style, const wchar_t* name, const wchar_t* value,
                       const wchar_t* events, bool password);
  // Where the style sheet holds the rows' data as text (no tree, no client-side paging),
  // such an input is held as a record of its name, value and tab index (with the class
  // and position rules of its style): a run of them is one element in the page.
  bool HoldEdit(GVTextStyle* style, const wchar_t* name, const wchar_t* value, const wchar_t* events);
  // Internet Explorer pages that hook their elements' events themselves.
  bool UsesEventAttributes() const;
  // The events of an editable column, in the renderer's own string (until the next call);
  // for a one-line `input` whose events are unread (EventsUnread), only its tree marker.
  const std::wstring& EditEvents(GVGobRecord* control, bool input);
  // The events of a one-line editable column as a layout, parsed once for each of the
  // section's kept expansions, with the row's texts of its holes (the template
  // arguments' own, until the next call); false when the events are made as text
  // (EditEvents).
  bool EditEventLayout(GVGobRecord* control, const GVXHTMLAttributeLayout** layout, const std::wstring_view** holes);
  // The template arguments of an editable column's (an edit's or an ink edit's) events
  // after BeginEvents, and the section they expand.
  const wchar_t* EditArguments(GVGobRecord* control);
  std::wstring ListEvents(GVGobRecord* control);
  std::wstring ComputeEvents(GVGobRecord* control);
  // The hidden frame the date inputs drop their calendar into, once a page has one.
  void WriteCalendarFrame();

 public:
  // A tree's plus and minus icons of a group row at `level` (0 the outermost).
  // Whether a plain page shows `band` of `row` by the node states of the groups above it.
  bool PlainTreeBandShown(GVBandRecord* band, int32_t row);
  // The script that expands and collapses a plain page's tree on the client.
  void WritePlainTreeScript();
  virtual void WriteTreeExpandIcons(int32_t level, int32_t rowHeight);
  // A tree node's collapsed and expanded pictures at `level` (the rows' level after the
  // group levels), with the tree's node pictures switched on.
  virtual void WriteTreeNodeIcons(int32_t level, int32_t rowHeight);
  // The node pictures of a group header's level, or of the rows' level for the detail band.
  void WriteBandNodeIcons(GVBandRecord* band);
  // The tree's node pictures are on and the rows' expanded picture is computed per row.
  bool RowsPictureByExpression() const;
  // " __kxband=\"detail\"" for a tree's detail control whose visibility is computed per
  // row, in XSLT mode: the style sheet makes its template per row.
  std::wstring TreeMarker(GVGobRecord* control) const;
  // A nested report's child for `row` rendered as a page document of its own, kept until
  // WriteNestedReport imports it at the control's place. Answers the child page's height in
  // this page's units, -1 when no child page was made.
  int32_t PrepareNestedReport(GVGobRecord* control, GVTextStyle* style, int32_t row);
  virtual void WriteNestedReport(GVGobRecord* control, GVTextStyle* style);

  // --- measuring and sliding ---
  // A nested report prepared as PrepareControl does, its height the child's page height in
  // this page's units; in an auto-height detail band a nested report of its own auto
  // height that grows past its designed height slides (`slideHeight`) the controls below it.
  void MeasureNestedReportHeight(GVGobRecord* control, GVTextStyle* style, GVTextBuffer* text, int32_t row,
                                 int32_t bandBackground);
  // The greatest extra height (page units) beyond one line that a one-line column's
  // wrapped text is estimated to need; the layout reads and resets it per region.
  int32_t& TextHeightMax() { return textHeightMax_; }
  // A label report's outlines: an empty bordered div for each label of the detail. Answers
  // `greatestExtent`, set to the greatest right edge.
  virtual int32_t* WriteLabelOutlines(int32_t* greatestExtent);

  // --- thin borders and wrapped lines ---
  // They act only under the process option HTMLThinBorder; a measure of -1 stays -1, and
  // `which` is 1 for the horizontal measures, 2 for the vertical ones, 3 for both.
  // The lines of a text in a box `width` characters wide (gvCountWrappedLines).
  virtual int32_t CountWrappedLines(const wchar_t* text, int32_t width, int wordWrap, int32_t maxLines);
  // Internet Explorer draws a border inside the box: the box grows by it (not on a
  // standard-compliant page, nor in the grid, crosstab and grid tree styles). Answers `style`.
  virtual GVTextStyle* GrowForBorder(GVTextStyle* style, int which);
  // A box moves left and up by its border, never below 0 (not in the grid, crosstab and grid
  // tree styles). Answers `style`.
  virtual GVTextStyle* OffsetForBorder(GVTextStyle* style, int which);
  // A border's width: one pixel for solid and underline borders; the 3D borders thin on
  // Internet Explorer, two pixels on other browsers.
  virtual void ApplyThinBorder(GVTextStyle* style);

 private:
  // A select without a border moves up as a lowered box does.
  void ShiftSelectForBorder(GVTextStyle* style);
  // The grid, crosstab and grid tree styles place their controls without border corrections.
  bool GridLikeStyle() const;
  // A script element for a library file, once per page: false when the reference is empty
  // or cannot be resolved.
  bool IncludeLibrary(const wchar_t* reference);
  // A script element with the body inline, or with `url` and the body written to `path`
  // (when `writeFile`); inline when there is no path.
  // `body` ends at a terminator.
  void WriteScriptElement(const wchar_t* id, std::wstring_view body, const std::wstring& url, const std::wstring& path,
                          bool writeFile);
  // A display or edit format: a constant in double quotes, an expression's client function,
  // or "null".
  std::wstring FormatText(GVTextBuffer* buffer, const wchar_t* controlName, const wchar_t* kindWord,
                          GVExprNode* format);

  GVTextBuffer rowScript_ = {};
  std::unique_ptr<GVHTMLTemplateArgs> templateArgs_;
  SH_TEMPLATE_EXPANDER expander_;
  // The event sections are expanded for every input of every row.
  GVTemplateSectionCache expansions_;
  GVTemplateSectionCache rowSections_;  // the rows' calls'
  GVTextBuffer eventText_ = {};         // EventText's
  std::wstring editEvents_;             // EditEvents'
  // EditEventLayout's: a layout for each kept expansion (invalid for one it cannot take)
  // with the letter asked for each hole and its value's quote (a hole whose letter and
  // quote an earlier one has takes that one's text: `same` is its number, else its own);
  // the section, arguments' flag state, expansion and layout found last; the holes' texts.
  struct EventLayout {
    struct Hole {
      wchar_t letter = 0, quote = 0;
      size_t same = 0;
    };
    GVXHTMLAttributeLayout layout;
    std::vector<Hole> holes;
  };
  std::unordered_map<const void*, EventLayout> eventLayouts_;
  const wchar_t* lastEventSection_ = nullptr;
  GVHTMLTemplateArgs::FlagState lastEventFlags_;
  const GVTemplateSectionCache::Expansion* lastEventExpansion_ = nullptr;
  const EventLayout* lastEventLayout_ = nullptr;
  std::vector<std::wstring_view> holeViews_;
  std::set<std::wstring> writtenSections_;
  const std::set<std::wstring>* pageSections_ = nullptr;  // a nested child's page's, not owned
  // The sections this page's nested children wrote, in the page before the next child.
  std::set<std::wstring> nestedSections_;
  std::set<std::wstring> includedLibraries_;
  std::wstring controlScript_;
  // The rows' calls and what WriteRowScript wrote after them, in rowScript_.
  std::wstring_view fullRowScript_;
  int32_t rowScriptRows_ = -1;  // the length of the rows' calls once WriteRowScript wrote
  GVTextBuffer rowKey_ = {};
  GVClientRowsXHTML rowsForm_;
  std::wstring highlightColour_;
  std::wstring selectedNode_;
  std::vector<int32_t> treeNodes_;
  std::vector<int32_t> treeLevels_;  // per entry of treeNodes_ its level, 0 every node of the row
  std::wstring eventName_;
  int calendarWritten_ = 0;
  bool summaryWritten_ = false;  // BeginRow wrote the summary band of a paged page
  int32_t expandIconLevel_ = -1;
  bool plainTreeScript_ = false;      // the plain page's tree script is written
  std::vector<bool> plainCollapsed_;  // per group level: its current node is collapsed
  // The expanded tree nodes (their first rows) the page context reports: the posted list
  // kept while the page shows the same rows, else the nodes the page finds expanded.
  bool IsNodeExpanded(int32_t row, int32_t level) const;
  void RecordTreeNode(int32_t level);
  // Turns the nodes the page recorded into the list the context reports: a row whose
  // nodes are all expanded once, else each of its expanded nodes with its level.
  void BuildTreeList();
  struct SeenTreeNode {
    int32_t row, level;  // level 1 the outermost group
    bool expanded;
  };
  std::vector<SeenTreeNode> treeSeen_;
  std::unordered_set<uint64_t> treeSeenKeys_;  // row and level of each entry of treeSeen_
  size_t treeBuiltFrom_ = 0;
  // The expanded nodes a posted context listed for this page's first row.
  void TakeTreeState();
  bool treeListKept_ = false;
  bool treeListGiven_ = false;
  std::map<GVGobRecord*, GVXmlRef<IKcXmlDocument>> nestedDocuments_;
  // Measuring and sliding.
  int32_t textHeightMax_ = 0;
  int32_t labelSerial_ = 0;  // numbers the outlines of each label detail written
  // The estimated extra height of a one-line column's text, trimmed in place (page units).
  void EstimateWrap(GVTextBuffer* text, const GVTextStyle* style);
  // A nested child's page height in this page's units (-1 when there is no child page).
  int32_t NestedHeight(int32_t childHeight, const GVInstance* child) const;

  // --- the control script held for the row script ---
  // An XSLT tree page (style 8, or 9 after the first generation) of a report with a script
  // sink: its control script waits for the row script, and both are written inline.
  bool DefersControlScript() const;
  bool scriptsDeferred_ = false;  // WritePageScript left its control script to WriteRowScript

  // The client rows: each detail row's row creation and row information, written when the
  // row is first begun. The rows of the detail begun last: its first row and a mark for
  // each of its rows per detail.
  bool FirstBeginOfRow(int32_t row);
  void WriteClientRow(int32_t row);
  int32_t detailFirstRow_ = 0;
  std::vector<uint8_t> detailRowsBegun_;
  // The control's tooltip as the attribute text of its input's "title"; empty for none.
  std::wstring TooltipAttribute(GVGobRecord* control);
};

class GVXHTMLAbsPositionRenderer : public GVXHTMLRenderer {
 public:
  explicit GVXHTMLAbsPositionRenderer(GVXHTMLGenArgs* args) : GVXHTMLRenderer(args) {}
  ~GVXHTMLAbsPositionRenderer() override = default;

  void BeginDocument() override;
  int WantsBackground() override;
  int WantsForeground() override;
  int WantsLayerBands() override;
  void RenderBand(GVBandRecord* band, int32_t row, int section) override;
  GVTextRegion* CreateRegion(GVBandRecord* band) override;
  void EndDocument(GVTextBuffer* output) override;

  int32_t& Total() { return total_; }
  int32_t& MaxRight() { return maxRight_; }
  int32_t& RegionCount() { return regionCount_; }
  int32_t& DetailCount() { return detailCount_; }
  // The page container's style text ("position:relative; height:...").
  std::wstring ContainerStyle() const;

 private:
  int32_t total_ = 0;
  int32_t maxRight_ = 0;
  int32_t regionCount_ = 0;
  int32_t detailCount_ = 0;
  int containerOpen_ = 0;
};

class GVXHTMLAbsPositionRegion : public GVTextRegion {
 public:
  GVXHTMLAbsPositionRegion(GVXHTMLAbsPositionRenderer* renderer, GVBandRecord* band);
  ~GVXHTMLAbsPositionRegion() override;
  void RenderRows(int32_t row, int section, int32_t endRow) override;

 private:
  GVXHTMLAbsPositionRenderer* renderer_;
  GVInstance* instance_;
  GVBandRecord* band_;
  GVTextBuffer text_ = {};
  // The controls of the band with their styles and texts for the row being rendered.
  struct Prepared {
    GVGobRecord* control = nullptr;
    GVTextStyle style = {};
    std::wstring text;
  };
  std::vector<Prepared> prepared_;
  std::wstring id_;          // the row's band name
  std::vector<bool> begun_;  // the rows of a detail of several rows begun
  // Sliding: the prepared controls that slide the controls below them.
  std::vector<size_t> sliders_;
  // Moves the controls below a sliding one down by its slide; the band grows to hold them.
  void SlideControls(size_t count, int32_t* height, bool flowing);
};

// An edit mask's edit format (a quoted script string, a function name or "null") in the
// regional form of `localeId` (0: the user's settings): a "[currency(n)]" format becomes
// the currency mask of n digits, "[date]"/"[SHORTDATE]" and "[time]"/"[TIME]" the regional
// date and time masks; other formats come back as they are.
std::wstring gvXHTMLRegionalEditMask(const std::wstring& editFormat, uint32_t localeId);
// The same in the given regional formats.
std::wstring gvXHTMLRegionalEditMask(const GVRegionalFormats& regional, const std::wstring& editFormat);
