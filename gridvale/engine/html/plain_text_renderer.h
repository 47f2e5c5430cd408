// The plain-text page: a report written as a text file, one line per band row, the
// controls of a row in text columns with a chosen separator and quote text, in a
// chosen encoding.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "html/text_renderer.h"
#include "kxcommon/kc_file.h"

struct GVGobRecord;

class GVASCIIRenderer : public GVTextRenderer {
 public:
  // Null texts are none. `encoding` is a KcFileWriteText code.
  GVASCIIRenderer(GVInstance* instance, KCFILE file, const wchar_t* separator, const wchar_t* quote,
                  const wchar_t* lineEnd, int keepLineBreaks, int encoding);
  ~GVASCIIRenderer() override;

  void BeginReport(GVInstance* instance) override;
  void GetRowRange(int32_t* first, int32_t* end, int32_t* step) override;
  void BeginDocument() override;
  void BeginRow(int32_t, int) override {}
  void EndRow(int32_t, int) override {}
  void WriteRegionAttributes(GVTextBuffer*, GVBandRecord*) override {}
  void RenderBand(GVBandRecord* band, int32_t row, int section) override;
  GVTextRegion* CreateRegion(GVBandRecord* band) override;
  void EndDocument(GVTextBuffer*) override {}

  // Set when a write failed; nothing more is written.
  int WriteError() const { return writeError_; }

  // A text column: its horizontal extent in pixels and the controls in it.
  struct TextColumn {
    int32_t left;
    int32_t right;
    std::vector<GVGobRecord*> controls;
  };
  const std::vector<TextColumn>& Columns() const { return columns_; }
  // The text column of a control, or -1.
  int ColumnOf(const GVGobRecord* control) const;

  // The cells of one band laid out in lines; null cells are free.
  struct Line {
    std::vector<GVGobRecord*> cells;
  };
  std::vector<Line> BuildLines(GVBandRecord* band);
  void WriteLines(const std::vector<Line>& lines, int32_t row, int section);

 private:
  int Shown(GVGobRecord* control);
  void BuildColumns();
  void Assign(GVGobRecord* control, int32_t left, int32_t width, bool detail);
  std::wstring ControlText(GVGobRecord* control, int32_t row);
  void AppendCell(const std::wstring& text);
  void EndLine();

  GVInstance* instance_;
  KCFILE file_;
  std::wstring separator_, quote_, lineEnd_;
  bool hasSeparator_, hasQuote_, hasLineEnd_;
  int keepLineBreaks_;
  int encoding_;
  uint32_t encodingState_ = 0;
  int firstWrite_ = 1;
  GVTextBuffer line_ = {};
  std::vector<TextColumn> columns_;
  std::map<GVBandRecord*, GVTextRegion*> sectionRegions_;
  int writeError_ = 0;
};
