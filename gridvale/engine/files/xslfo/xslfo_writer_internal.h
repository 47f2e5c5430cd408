// The XSL-FO document writer: turns the pieces the XSL-FO renderer hands it (texts
// with a text style already holding positions, sizes, colours and fonts) into
// formatting objects. It knows nothing of reports, rows or bands.
//
// A page sequence needs its static contents (the regions before and after the body)
// ahead of the body flow, while the renderer produces the page header and footer in
// between body rows: every write goes to one of three texts by the current region,
// and the document is assembled from them at the end.
//
// While a writer exists the instance's resolution is 1000 dots per inch, so every
// coordinate the attribute evaluators give is in thousandths of an inch (a report
// measured in pixels keeps pixels).
#pragma once

#include <stdint.h>

#include <string>

struct GVInstance;
struct GVTextStyle;

class GVXSLFO {
 public:
  // Regions a write goes to.
  enum : int16_t { kBefore = 1, kBody = 2, kAfter = 4 };
  // Every 31st page break of the body flow restarts the page sequence.
  static constexpr int32_t kBreaksPerSequence = 30;

  explicit GVXSLFO(GVInstance* instance);
  ~GVXSLFO();
  GVXSLFO(const GVXSLFO&) = delete;
  GVXSLFO& operator=(const GVXSLFO&) = delete;

  // The XML declaration, the page masters and the opening of the page sequence. A
  // region whose static content is empty is left out of the masters (formatters
  // refuse an empty static content and one without its region).
  // `topExtent`: the height of the page header, the region before's extent.
  void WriteProlog(std::wstring* out, int32_t width, int32_t height, int32_t bottomExtent, int32_t topExtent = 0);
  void BeginBodyFlow();
  void BeginAfterRegion();
  void EndAfterRegion();
  void BeginBeforeRegion();
  void EndBeforeRegion();
  void BeginPositionedContainer(GVTextStyle* style);
  void EndContainer();
  void PageBreak();
  void WritePicture(const wchar_t* source, int32_t height, int32_t width, GVTextStyle* style);
  // A picture filling the open container: a block as high as the picture alone.
  void WriteGraphic(const wchar_t* source, int32_t height, int32_t width);
  void WriteButton(const wchar_t* name, const wchar_t* text, GVTextStyle* style);
  void WriteCheckBoxMark(const wchar_t* name, const wchar_t* value, GVTextStyle* style, int checked, int threeD,
                         int scale);
  void WritePictureButton(const wchar_t* name, const wchar_t* source, const wchar_t* label, GVTextStyle* style);
  void WritePasswordField(const wchar_t* name, const wchar_t* text, GVTextStyle* style);
  int MarkSize(const GVTextStyle* style, int threeD, int scale) const;
  void WriteRadioMark(const wchar_t* name, const wchar_t* value, GVTextStyle* style, int checked, int threeD,
                      int scale);
  void WriteBoxedText(const wchar_t* name, const wchar_t* text, GVTextStyle* style);
  void WriteBoxedTextAlt(const wchar_t* name, const wchar_t* text, GVTextStyle* style);
  void WriteLine(GVTextStyle* style);
  void BeginTable(std::wstring* out, int bordered, const GVTextStyle* sizeStyle);
  void EndTable();
  void WriteTableColumn(std::wstring* out, int32_t width);
  void BeginTableBody();
  void EndTableBody();
  void BeginTableRow();
  void EndTableRow();
  void BeginTableCell(GVTextStyle* style, int columnSpan, int rowSpan, int widthPercent);
  void EndTableCell();
  void BeginTextBox(const wchar_t* name, int32_t height, int wrap, GVTextStyle* style);
  void EndTextBox();
  void WriteComment(const wchar_t* text);
  // `pageElements`: the text may hold "<fo:page-number/>" and "<fo:page-count/>"
  // made by the page functions, which pass unescaped; data never does.
  void WriteBlock(const wchar_t* text, GVTextStyle* style, int mode, int pageElements = 0);
  void WriteInline(const wchar_t* text, GVTextStyle* style, int mode, int pageElements = 0);
  void WriteText(const wchar_t* text, int codePage, int mode, int pageElements = 0);
  void WriteRaw(const wchar_t* text);
  void WriteNewLine();
  static void UrlEncode(std::wstring* out, const wchar_t* text);
  static void ScriptEscape(std::wstring* out, const wchar_t* text);
  // The static contents: before, then after (when its region is in the masters).
  void AppendRegions(std::wstring* out);
  // Closes the flow, the page sequence and the root, and appends the body.
  void EndDocument(std::wstring* out);
  // The text that ends the page sequence and opens the next with the same static
  // contents.
  std::wstring BuildPageSequenceRestart() const;

  // The escaping of data text into `out`: mode 1 or 3 puts a line end before, 2 or 3
  // after. Every "&" and "<" is escaped, "&nbsp;" becomes "&#160;".
  static void EscapeText(std::wstring* out, const wchar_t* text, int mode, int pageElements);
  // L(x): thousandths of an inch as inches with three decimals ("8.500in"), pixels
  // of a report measured in pixels as pixels.
  // One inch in the lengths the writer is given: thousandths, or the pixels of a report
  // measured in pixels.
  int32_t Inch() const;
  // A length given in thousandths of an inch, in the writer's lengths (rounded up).
  int32_t Thousandths(int32_t value) const;
  void FormatLength(int32_t value, std::wstring* out) const;
  std::wstring Length(int32_t value) const;

  // The instance's resolution fields before the writer set them (gvUseResolution's order).
  const int16_t* SavedResolution() const { return savedResolution_; }
  int16_t Region() const { return region_; }
  int32_t PageBreaks() const { return pageBreaks_; }
  const std::wstring& Body() const { return body_; }
  const std::wstring& Before() const { return before_; }
  const std::wstring& After() const { return after_; }

 private:
  std::wstring* Current();
  void WriteLength(int32_t value);
  void WriteColor(uint32_t value, std::wstring* out) const;
  void WriteFontAttributes(GVTextStyle* style);
  void WritePositionAttributes(GVTextStyle* style);
  void WriteBorder(int kind);
  void WriteBoxed(const wchar_t* text, GVTextStyle* style, bool asterisks);
  // The block-container opening of the boxed, text-box and button forms.
  void OpenBox(const wchar_t* attributes, GVTextStyle* style);
  void WriteSvgOpen(const std::wstring& size);
  bool HasAfterRegion() const { return afterExtent_ != 0 && !after_.empty(); }

  GVInstance* instance_;
  std::wstring body_, after_, before_;
  int16_t region_ = kBody;
  int16_t savedResolution_[4] = {};
  int32_t pageBreaks_ = 0;
  size_t regionStart_ = 0;   // where the open static content's text began
  size_t flowStart_ = 0;     // where the body flow's content began
  int32_t afterExtent_ = 0;  // the bottom extent the masters were written with
};
