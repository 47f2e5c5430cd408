// The XSL-FO renderer: the report's controls written as formatting objects through
// the document writer, driven by the text layout driver. GVXSLFORenderer decides per
// row and per control what is written; GVXSLFOAbsPositionRenderer places every
// control at its own position on pages of ten inches of body, writes the header band
// as every page's region before and the footer band as its region after, and
// assembles the document at the end.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "html/text_renderer.h"
#include "html/text_style.h"

class GVGridvale;
class GVXSLFO;
struct GVBandRecord;
struct GVExprNode;
struct GVFontRecord;
struct GVGobBackground;
struct GVGobRecord;
struct GVInstance;

// The family of a font text: the Windows face for a text the code page 1252 cannot
// show, with "sans-serif", "serif" or "monospace" as the fallback a formatter takes
// when it lacks the face; else the formatter's own family of that kind (Helvetica,
// Times, Courier, Symbol, ZapfDingbats). `family` is the font's family attribute. With
// the text, the faces that draw what the Windows face lacks follow it in the list (as the
// screen falls back to them), as many as keep the list within `room` characters. A face
// the system draws with another face's file is followed by that file's family.
std::wstring gvXSLFOFontFamily(const wchar_t* face, int family, int unicode, const wchar_t* text = nullptr,
                               size_t room = static_cast<size_t>(-1));

class GVXSLFORenderer : public GVTextRenderer {
 public:
  GVXSLFORenderer();
  ~GVXSLFORenderer() override;
  GVXSLFORenderer(const GVXSLFORenderer&) = delete;
  GVXSLFORenderer& operator=(const GVXSLFORenderer&) = delete;

  void BeginReport(GVInstance* instance) override;
  void GetRowRange(int32_t* first, int32_t* end, int32_t* step) override;
  void BeginDocument() override;
  void BeginRow(int32_t row, int section) override;
  void EndRow(int32_t, int) override {}
  void WriteRegionAttributes(GVTextBuffer*, GVBandRecord*) override {}
  void EndDocument(GVTextBuffer* output) override;
  // The page break before a row whose bands pass the page's ten inches.
  void PrepareRow() override { NextRow(); }
  void NextRow();

  int IsRendered(GVGobRecord* control);
  void RenderControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  // The control measured into `style` for `row`; its text (empty for kinds without).
  const wchar_t* GetControlText(GVGobRecord* control, GVTextStyle* style, int32_t row, int32_t bandColor);
  // A band's height at a row: measured when auto-sized, else its design height.
  int32_t BandHeight(GVBandRecord* band, int32_t row);

  GVInstance* Instance() const { return instance_; }
  GVXSLFO* Writer() const { return writer_.get(); }

  // Page bookkeeping, thousandths of an inch.
  int32_t bandTallest = 0;
  int32_t widestRight = 0;
  int32_t totalHeight = 0;
  int paged = 0;
  int32_t pagePosition = 0;
  int32_t pictureTop = 0;
  int32_t afterHeight = 0;
  int32_t beforeHeight = 0;
  int32_t pageCount = 1;
  // A nested report's rows: every band goes into the body, one after the other from the
  // top, without a flow or page breaks (the parent places the body in its own page).
  int nested = 0;

 protected:
  const wchar_t* ControlName(GVGobRecord* control);
  void RenderText(GVTextStyle* style, const wchar_t* text, int filter, int pageElements);
  void RenderColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  void RenderCheckBox(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  void RenderRadioButtons(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  void RenderPicture(GVTextStyle* style, const wchar_t* source);
  void RenderLine(GVTextStyle* style);
  void RenderButton(GVGobRecord* control, GVTextStyle* style, const wchar_t* text);
  // A graph object: the picture the engine paints for the row, embedded as BMP data.
  void RenderGraph(GVGobRecord* control, GVTextStyle* style);
  // A nested report: its rows for `row` laid out as its own bands are, kept until
  // RenderNestedReport writes them in a container at the object's place. An object that
  // grows makes its height the rows' height.
  void PrepareNestedReport(GVGobRecord* control, GVTextStyle* style, int32_t row);
  void RenderNestedReport(GVTextStyle* style);
  void ApplyFont(GVTextStyle* style, const GVFontRecord* font, const GVGobBackground* background, GVExprNode* alignment,
                 uint32_t textColor, int32_t bandColor, const wchar_t* text);
  void EstimateWrappedHeight(const wchar_t* text, GVTextStyle* style);

  GVInstance* instance_ = nullptr;
  GVGridvale* report_ = nullptr;
  std::unique_ptr<GVXSLFO> writer_;
  int32_t currentRow_ = -1;
  int positioned_ = 1;
  std::wstring text_;
  std::wstring name_;
  std::wstring nestedBody_;
};

class GVXSLFOAbsPositionRenderer : public GVXSLFORenderer {
 public:
  GVXSLFOAbsPositionRenderer() { paged = 1; }
  ~GVXSLFOAbsPositionRenderer() override = default;

  void RenderBand(GVBandRecord* band, int32_t row, int section) override;
  GVTextRegion* CreateRegion(GVBandRecord* band) override;
  // Assembles the document into `output`. With no output (or memory running out) the
  // text is lost; Failed() tells.
  void EndDocument(GVTextBuffer* output) override;
  int Failed() const { return failed_; }

 private:
  int failed_ = 0;
};

// "&&" is one "&" and a lone "&" a mnemonic mark that is dropped; "&nbsp;" stays.
std::wstring gvXSLFOFilterAmpersands(const wchar_t* text);
