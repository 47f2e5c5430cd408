// The plain-text page: a report written as a text file, one line per row of the
// table grid, the controls of a row in text columns with a chosen separator and
// quote text, in a chosen encoding. It is the HTML table layout with its own column
// rule (each control gets exactly one text column) and its own cell placement; the
// HTML the table layout writes stays in the element writer and is never output.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "html/text_support.h"
#include "html/html_layout_renderers.h"
#include "kxcommon/kc_file.h"

class GVASCIIRenderer : public GVHTMLTableRenderer {
 public:
  // Null texts are none. `encoding` is a KcFileWriteText code.
  GVASCIIRenderer(GVInstance* instance, KCFILE file, const wchar_t* separator, const wchar_t* quote,
                  const wchar_t* lineEnd, int keepLineBreaks, int encoding);
  ~GVASCIIRenderer() override;

  void GetRowRange(int32_t* first, int32_t* end, int32_t* step) override;
  GVTextRegion* CreateRegion(GVBandRecord* band) override;
  void EndDocument(GVTextBuffer*) override {}
  // Text columns instead of the table's boundaries.
  void BuildColumns() override;
  // The table's controls but graphs, which have no text.
  int AcceptsControl(GVGobRecord* control) override;

  // Set when a write failed; nothing more is written.
  int WriteError() const { return writeError_; }

  // The text columns: each span's horizontal extent in grid units, its cells the
  // controls in it (a std::vector<GVGobRecord*> the renderer owns).
  const GVSpanArray& TextColumns() const { return textColumns_; }

  // 1 when a control takes a text column: visible and of nonzero design width.
  int HasTextColumn(GVGobRecord* control);
  // One cell of the current line: quoted, line breaks folded unless kept, then the
  // separator.
  void AppendCell(const wchar_t* text, int32_t length);
  // Ends the current line and writes it to the file.
  void EndLine();

 private:
  void Assign(GVCellRect* rect, bool detail);
  // A new text column of one control at `index`; false when memory runs out.
  bool OpenColumn(int32_t index, int32_t left, int32_t right, GVGobRecord* control);
  void ClearTextColumns();

  GVInstance* fileInstance_;
  KCFILE file_;
  std::wstring separator_, quote_, lineEnd_;
  bool hasSeparator_, hasQuote_, hasLineEnd_;
  int keepLineBreaks_;
  int encoding_;
  uint32_t encodingState_ = 0;
  int firstWrite_ = 1;
  GVTextBuffer line_ = {};
  GVSpanArray textColumns_{15};
  int writeError_ = 0;
};
