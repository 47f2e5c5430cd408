// The simple presentation styles of a generated report: tabular, grid and query, form,
// label and nested, graph and OLE. Each writes the table section, then its bands and
// objects; the entry closes with the htmltable clause.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/messages.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "model/generate/style_writers_internal.h"
#include "model/generate/syntax_generator.h"

namespace gvgen {

int32_t TextHeight(const GVSyntaxGenContext* gen) {
  return gvGenPixelsToUnitsY(gen, gen->columnFontInfo.lineHeight + 3);
}

int32_t TextLines(const GVSyntaxGenContext* gen, int lines) {
  return gvGenPixelsToUnitsY(gen, gen->textFontInfo.lineHeight * lines);
}

int32_t ColumnHeight(const GVSyntaxGenContext* gen, const GVSelectColumn* column) {
  if (column->height == 0) return TextHeight(gen);
  return gvGenPixelsToUnitsY(gen, column->height * gen->charHeight * 2 / 128);
}

bool IsBinary(const GVSelectColumn* column) { return column->sqlType >= -4 && column->sqlType <= -2; }

std::wstring Heading(GVSyntaxGenContext* gen, const GVSelectColumn* column) {
  if (column->heading && column->heading[0] && !gen->options.queryMode) return column->heading;
  std::wstring heading;
  if (gen->tableCount >= 2 && column->tableName && column->tableName[0])
    heading = std::wstring(column->tableName) + L"\r\n";
  const wchar_t* name = column->name ? column->name : L"";
  if (!column->computed)
    if (const wchar_t* dot = wcsrchr(name, L'.')) name = dot + 1;
  if (wchar_t* made = KcMakeHeadingText(gen->pool, gen->sub, name)) {
    heading += made;
    KcPoolFree(gen->pool, made);
  }
  return heading;
}

int HeadingLines(const GVSyntaxGenContext* gen, const GVSelectColumn* column) {
  if (!column->heading || !column->heading[0] || gen->options.queryMode) return gen->tableCount >= 2 ? 2 : 1;
  return 1 + static_cast<int>(std::count(column->heading, column->heading + wcslen(column->heading), L'\n'));
}

bool WantsTabOrder(GVSyntaxGenContext* gen, const GVSelectColumn* column) {
  if (!gen->updatable && !gen->options.queryMode) return false;
  if ((column->identity && !gen->options.queryMode) || column->type == 18) return false;
  if (column->computed) return false;
  if (!IsBinary(column)) return true;
  // The driver says whether a binary column can be edited in place.
  gen->transaction->requestCode = 378;
  return KcDbRequest(gen->transaction) != 0;
}

void WriteFallbackEdit(GVSyntaxGenContext* gen, const GVSelectColumn* column) {
  if (column->type == 1 || column->type == 2 || column->type == 14)
    gvGenWriteFormatted(gen, L"edit.limit=%ld ", gen->options.queryMode ? 0L : static_cast<long>(column->length - 1));
  if (column->caseCode == 27) gvGenWriteText(gen, L"edit.case=upper ");
  else if (column->caseCode == 28) gvGenWriteText(gen, L"edit.case=lower ");
  if (IsBinary(column)) {
    gvGenWriteText(gen, L"edit.autohscroll=yes ");
    if (column->nullableMark == 20) gvGenWriteText(gen, L"edit.nilisnull=yes ");
  }
}

void WriteBitmapAndFormat(GVSyntaxGenContext* gen, const GVSelectColumn* column) {
  if (gen->options.queryMode) return;
  if (column->bitmap) gvGenWriteText(gen, L"bitmapname=yes ");
  if (column->format) {
    gvGenWriteText(gen, L"format=\"");
    gvGenWriteEscaped(gen, column->format);
    gvGenWriteText(gen, L"\" ");
  }
}

int Alignment(int32_t justification) { return justification == 25 ? 2 : justification == 24 ? 1 : 0; }

void SetHeadingAlignment(GVSyntaxGenContext* gen, int32_t justification, int32_t given) {
  gen->options.text.alignment = justification == 23 ? 0 : justification == 24 ? 1 : justification == 25 ? 2 : given;
}

void WriteHeadingText(GVSyntaxGenContext* gen, const wchar_t* band, const std::wstring& heading, int32_t x, int32_t y,
                      int32_t height, int32_t width) {
  gvGenWriteFormatted(gen, L"\r\ntext(band=%ls text=\"", band);
  gvGenWriteEscaped(gen, heading.c_str());
  gvGenWriteFormatted(gen, L"\" x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", static_cast<long>(x),
                      static_cast<long>(y), static_cast<long>(height), static_cast<long>(width));
}

int32_t EntryWidth(const GVSyntaxGenContext* gen, const GVSyntaxDescColumn& entry) {
  int32_t width = entry.displayWidth;
  if (width == 0)
    width = gvGenPixelsToUnitsX(gen, (entry.length > 0 ? entry.length : 8) * gen->columnFontInfo.averageWidth);
  if (gen->options.maxColumnWidth > 0) width = std::min(width, gen->options.maxColumnWidth);
  return width;
}

bool IsNumberType(uint8_t type) { return type == 2 || (type >= 10 && type <= 13); }

std::wstring Message(GVSyntaxGenContext* gen, uint16_t id, const wchar_t* fallback) {
  wchar_t* text = gvLoadMessage(gen->pool, gen->sub, id, 0);
  std::wstring out = text ? text : fallback;
  if (text) KcPoolFree(gen->pool, text);
  return out;
}

int32_t HeadingWidth(GVSyntaxGenContext* gen, const std::wstring& heading, int32_t* height) {
  int32_t width = 0;
  gvGenMeasureText(gen, heading.c_str(), 0, height, &width);
  return width;
}

}  // namespace gvgen

using namespace gvgen;

int gvGenTabularFromSelect(GVSyntaxGenContext* gen) {
  if (!gvGenTableFromSelect(gen)) return 0;
  gvGenResolveFonts(gen, 0);
  GVGenOptions& o = gen->options;
  const int32_t T = TextHeight(gen);
  const int32_t givenAlignment = o.text.alignment;
  int lines = 1;
  int32_t H = T;
  for (int i = 0; i < gen->columnCount; ++i) {
    const GVSelectColumn* column = gen->columns[i];
    lines = std::max(lines, HeadingLines(gen, column));
    if (!o.queryMode) H = std::max(H, ColumnHeight(gen, column));
  }
  gvGenWriteFormatted(gen, L"\r\nheader(height=%ld)",
                      static_cast<long>(TextLines(gen, lines) + o.headerTopMargin + o.headerBottomMargin));
  gvGenWriteFormatted(gen, L"\r\ndetail(height=%ld)", static_cast<long>(o.detailTopMargin + o.detailBottomMargin + H));
  const bool widen = o.subStyle == 1 || o.subStyle == 4 || o.style == GV_GEN_STYLE_TABULAR;
  int32_t x = o.leftMargin;
  int32_t tab = 10;
  const int copies = std::max<int32_t>(1, o.rowsPerDetail);
  for (int r = 0; r < copies; ++r) {
    int id = 1;
    for (int i = 0; i < gen->columnCount; ++i, ++id) {
      const GVSelectColumn* column = gen->columns[i];
      const std::wstring heading = Heading(gen, column);
      int32_t W = gvGenColumnWidth(gen, column);
      int32_t headingHeight = 0, headingWidth = 0;
      if (!heading.empty()) headingWidth = HeadingWidth(gen, heading, &headingHeight);
      if (widen && !heading.empty()) {
        const int32_t n = static_cast<int32_t>(heading.size());
        const int32_t perChar = headingWidth / std::max<int32_t>(n, 1);
        W = std::max(W, headingWidth + perChar * std::min<int32_t>(n / 5 + 1, 5));
      }
      const int32_t height = column->height && !o.queryMode ? ColumnHeight(gen, column) : T;
      gvGenWriteFormatted(gen, L"\r\ncolumn(band=detail id=%d x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", id,
                          static_cast<long>(x), static_cast<long>(o.detailTopMargin), static_cast<long>(height),
                          static_cast<long>(W));
      if (o.rowsPerDetail != 1) gvGenWriteFormatted(gen, L"row_in_detail=%d ", r + 1);
      if (WantsTabOrder(gen, column)) {
        gvGenWriteFormatted(gen, L"tabsequence=%ld ", static_cast<long>(tab));
        tab += 10;
      }
      WriteBitmapAndFormat(gen, column);
      if (!gvGenWriteEditStyle(gen, column->editStyle)) WriteFallbackEdit(gen, column);
      gvGenWriteFormatted(gen, L"alignment=\"%d\" ", o.queryMode ? 0 : Alignment(column->justification));
      gvGenWriteColumnAttrs(gen, column);
      gvGenWriteName(gen, column, 0, r, id, 0);
      gvGenWriteChar(gen, L')');
      int32_t S = W;
      if (!heading.empty()) {
        S = std::max(headingWidth, W);
        WriteHeadingText(gen, L"header", heading, x, o.headerTopMargin, headingHeight, S);
        SetHeadingAlignment(gen, column->justification, givenAlignment);
        gvGenWriteTextAttrs(gen);
        gvGenWriteName(gen, column, 1, r, id, 1);
        gvGenWriteChar(gen, L')');
      }
      x += o.horizontalSpread + S;
    }
    x += o.leftMargin;
  }
  return gen->failed ? 0 : 1;
}

int gvGenLabelFromSelect(GVSyntaxGenContext* gen) {
  if (!gvGenTableFromSelect(gen)) return 0;
  gvGenResolveFonts(gen, 1);
  const GVGenOptions& o = gen->options;
  int32_t sum = 0;
  for (int i = 0; i < gen->columnCount; ++i) {
    const GVSelectColumn* column = gen->columns[i];
    const int32_t height = ColumnHeight(gen, column);
    gvGenWriteFormatted(gen, L"\r\ncolumn(band=detail id=%d x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", i + 1,
                        static_cast<long>(o.leftMargin), static_cast<long>(o.detailTopMargin + sum),
                        static_cast<long>(height), static_cast<long>(gvGenColumnWidth(gen, column)));
    WriteBitmapAndFormat(gen, column);
    gvGenWriteEditStyle(gen, column->editStyle);
    gvGenWriteFormatted(gen, L"alignment=\"%d\" ",
                        column->justification == 23   ? 0
                        : column->justification == 24 ? 1
                                                      : 2);
    gvGenWriteColumnAttrs(gen, column);
    gvGenWriteName(gen, column, 0, -1, i + 1, 0);
    gvGenWriteChar(gen, L')');
    sum += height + o.verticalSpread;
  }
  gvGenWriteFormatted(gen, L"\r\ndetail(height=%ld)", static_cast<long>(sum));
  return gen->failed ? 0 : 1;
}

int gvGenFormFromSelect(GVSyntaxGenContext* gen) {
  if (!gvGenTableFromSelect(gen)) return 0;
  const GVGenOptions& o = gen->options;
  const int32_t limit = o.verticalSize < 1 ? INT32_MAX : o.verticalSize;
  gvGenResolveFonts(gen, 1);
  const int32_t defaultHeight = gvGenPixelsToUnitsY(gen, gen->columnFontInfo.lineHeight + 3);
  struct Laid {
    std::wstring label;
    int32_t labelWidth, labelHeight, width, height;
    bool right;
  };
  std::vector<Laid> laid(static_cast<size_t>(gen->columnCount));
  for (int i = 0; i < gen->columnCount; ++i) {
    const GVSelectColumn* column = gen->columns[i];
    Laid& l = laid[static_cast<size_t>(i)];
    l.height = column->height ? ColumnHeight(gen, column) : defaultHeight;
    l.width = gvGenColumnWidth(gen, column);
    if (column->label && column->label[0]) {
      l.label.assign(column->label, std::min<size_t>(wcslen(column->label), 1047));
    } else {
      const wchar_t* name = column->name ? column->name : L"";
      const wchar_t* dot = column->keepWholeName ? nullptr : wcsrchr(name, L'.');
      if (wchar_t* made = KcMakeHeadingText(gen->pool, gen->sub, dot ? dot + 1 : name)) {
        l.label = made;
        KcPoolFree(gen->pool, made);
      }
      l.label += L':';
    }
    gvGenMeasureText(gen, l.label.c_str(), 0, &l.labelHeight, &l.labelWidth);
    const int32_t n = static_cast<int32_t>(l.label.size());
    if (n >= 1) l.labelWidth += (l.labelWidth / n) * std::min<int32_t>(n / 5 + 2, 5);
    l.right = column->labelPosition == 24;
  }
  int32_t X = o.leftMargin, id = 1, tab = 10, lowest = 0;
  const int copies = std::max<int32_t>(1, o.rowsPerDetail);
  for (int r = 0; r < copies; ++r) {
    int first = 0;
    while (first < gen->columnCount) {
      // Measuring pass: which columns join the block, and its widest parts.
      int32_t y = o.detailTopMargin, widestLeft = 0, widestRight = 0, widestColumn = 0;
      int end = first;
      while (end < gen->columnCount && (end == first || y < limit)) {
        const Laid& l = laid[static_cast<size_t>(end)];
        widestColumn = std::max(widestColumn, l.width);
        (l.right ? widestRight : widestLeft) = std::max(l.right ? widestRight : widestLeft, l.labelWidth);
        y += std::max(l.height, l.labelHeight) + o.verticalSpread;
        ++end;
      }
      // Writing pass over the same columns.
      y = o.detailTopMargin;
      for (int i = first; i < end; ++i) {
        const GVSelectColumn* column = gen->columns[i];
        const Laid& l = laid[static_cast<size_t>(i)];
        if (!l.label.empty()) {
          const int32_t labelX = l.right ? X + widestLeft + 2 * o.horizontalSpread + widestColumn : X;
          WriteHeadingText(gen, L"detail", l.label, labelX, y, l.labelHeight, l.right ? widestRight : widestLeft);
          gvGenWriteTextAttrs(gen);
          gvGenWriteName(gen, column, 1, r, id, 1);
          gvGenWriteChar(gen, L')');
        }
        gvGenWriteFormatted(gen, L"\r\ncolumn(band=detail id=%d x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", id,
                            static_cast<long>(X + widestLeft + o.horizontalSpread / 2), static_cast<long>(y),
                            static_cast<long>(l.height), static_cast<long>(l.width));
        const int written = id++;
        if (gen->updatable && !column->computed && column->type != 18 &&
            (!IsBinary(column) || WantsTabOrder(gen, column))) {
          gvGenWriteFormatted(gen, L"tabsequence=%ld ", static_cast<long>(tab));
          tab += 10;
        }
        if (column->bitmap) gvGenWriteText(gen, L"bitmapname=yes ");
        if (column->format) {
          gvGenWriteText(gen, L"format=\"");
          gvGenWriteEscaped(gen, column->format);
          gvGenWriteText(gen, L"\" ");
        }
        if (!gvGenWriteEditStyle(gen, column->editStyle)) WriteFallbackEdit(gen, column);
        gvGenWriteFormatted(gen, L"alignment=\"%d\" ",
                            column->justification == 23   ? 0
                            : column->justification == 24 ? 1
                                                          : 2);
        gvGenWriteColumnAttrs(gen, column);
        gvGenWriteName(gen, column, 0, r, written, 0);
        gvGenWriteChar(gen, L')');
        y += std::max(l.height, l.labelHeight) + o.verticalSpread;
        lowest = std::max(lowest, y);
      }
      X += o.horizontalSpread + widestLeft + widestRight + widestColumn;
      first = end;
    }
    X += o.leftMargin;
  }
  gvGenWriteFormatted(gen, L"\r\ndetail(height=%ld)", static_cast<long>(o.detailBottomMargin + lowest));
  return gen->failed ? 0 : 1;
}

// ---- graph and OLE -----------------------------------------------------------------------

namespace {

// The display attributes of one text group of the generated graph.
void WriteDispAttr(GVSyntaxGenContext* gen, const wchar_t* group, long backcolor, int alignment, int escapement,
                   int weight, const wchar_t* format) {
  gvGenWriteFormatted(gen,
                      L" %ls.alignment='%d' %ls.autosize='1' %ls.backcolor='%ld' %ls.font.charset='0' "
                      L"%ls.font.escapement='%d' %ls.font.face='Tahoma' %ls.font.family='2' %ls.font.height='1' "
                      L"%ls.font.italic='0' %ls.font.orientation='0' %ls.font.pitch='2' %ls.font.strikethrough='0' "
                      L"%ls.font.underline='0' %ls.font.weight='%d' %ls.format='%ls' %ls.textcolor='0'",
                      group, alignment, group, group, backcolor, group, group, escapement, group, group, group, group,
                      group, group, group, group, group, weight, group, format, group);
}

void WriteAxis(GVSyntaxGenContext* gen, const wchar_t* axis, const wchar_t* none, int originLine, int shadeBackEdge,
               const wchar_t* range) {
  gvGenWriteFormatted(gen,
                      L" %ls.label='%ls' %ls.majordivisions='0' %ls.majorgridline='0' %ls.autoscale='1' "
                      L"%ls.droplines='0' %ls.frame='1' %ls.majortic='3' %ls.minordivisions='0' "
                      L"%ls.minorgridline='0' %ls.minortic='1' %ls.originline='%d' %ls.primaryline='1' "
                      L"%ls.roundto='0' %ls.scaletype='1' %ls.scalevalue='1' %ls.secondaryline='0' "
                      L"%ls.shadebackedge='%d'%ls",
                      axis, none, axis, axis, axis, axis, axis, axis, axis, axis, axis, axis, originLine, axis, axis,
                      axis, axis, axis, axis, shadeBackEdge, range);
}

// The table section of the road, then one object.
int WithObject(GVSyntaxGenContext* gen, int (*table)(GVSyntaxGenContext*), void (*object)(GVSyntaxGenContext*)) {
  if (!table(gen)) return 0;
  object(gen);
  return gen->failed ? 0 : 1;
}

}  // namespace

void gvGenWriteGraphObject(GVSyntaxGenContext* gen) {
  gvGenWriteText(gen, L"\r\ndetail(height=0)");
  gvGenWriteText(gen,
                 L"graph(band=background x='1' y='1' height='1' width='1' graphtype='7' perspective='2' "
                 L"rotation='-20' color='0' backcolor='16777215' shadecolor='8355711' range= 0 border='3' "
                 L"overlappercent='0' spacing='100' plotnulldata='0' elevation='20' depth='100' name=gr_1  "
                 L"resizeable=0 moveable=0 sizetodisplay=1 ");
  std::wstring title = Message(gen, 277, L"Title");
  gvGenWriteText(gen, L" category='' values='' title='");
  gvGenWriteEscaped(gen, title.c_str());
  gvGenWriteText(gen, L"'");
  const std::wstring none = Message(gen, 278, L"(None)");
  WriteDispAttr(gen, L"title.dispattr", 553648127L, 2, 0, 700, L"[general]");
  gvGenWriteText(gen, L" legend='4'");
  WriteDispAttr(gen, L"legend.dispattr", 536870912L, 0, 0, 400, L"[general]");
  WriteAxis(gen, L"series", none.c_str(), 1, 0, L" series.maximumvalue='0' series.minimumvalue='0'");
  WriteDispAttr(gen, L"series.dispattr", 536870912L, 0, 0, 400, L"[general]");
  WriteDispAttr(gen, L"series.labeldispattr", 553648127L, 2, 0, 400, L"[general]");
  WriteAxis(gen, L"category", none.c_str(), 0, 1, L" category.maximumvalue='5' category.minimumvalue='0'");
  WriteDispAttr(gen, L"category.dispattr", 556870912L, 2, 0, 400, L"[general]");
  WriteDispAttr(gen, L"category.labeldispattr", 556870912L, 2, 0, 400, L"[general]");
  WriteAxis(gen, L"values", none.c_str(), 1, 0, L"");
  WriteDispAttr(gen, L"values.dispattr", 556870912L, 1, 0, 400, L"[General]");
  WriteDispAttr(gen, L"values.labeldispattr", 553648127L, 2, 900, 400, L"[general]");
  gvGenWriteText(gen, L" )");
}

void gvGenWriteOleObject(GVSyntaxGenContext* gen) {
  gvGenWriteText(gen, L"\r\ndetail(height=0)ole(band=background x='1' y='1' height='1' width='1' sizetodisplay=1)");
}

int gvGenGraphFromSelect(GVSyntaxGenContext* gen) {
  return WithObject(gen, gvGenTableFromSelect, gvGenWriteGraphObject);
}
int gvGenGraphFromDesc(GVSyntaxGenContext* gen) { return WithObject(gen, gvGenTableFromDesc, gvGenWriteGraphObject); }
int gvGenOleFromSelect(GVSyntaxGenContext* gen) { return WithObject(gen, gvGenTableFromSelect, gvGenWriteOleObject); }
int gvGenOleFromDesc(GVSyntaxGenContext* gen) { return WithObject(gen, gvGenTableFromDesc, gvGenWriteOleObject); }
