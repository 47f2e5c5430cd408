// The grouped presentation styles of a generated report: the group style
// (one group level with header decorations, page footer and totals) and the tree and
// grid-tree styles (one group level shown as tree nodes).
#include <windows.h>

#include <algorithm>
#include <string>

#include "kxcommon/kc_pool.h"
#include "model/generate/style_writers_internal.h"
#include "model/generate/syntax_generator.h"
#include "model/object_names_internal.h"

using namespace gvgen;

namespace {

// The measures of a grouped style, in report units.
struct GroupMeasures {
  // L is the height of a text line and T that of the column text. E is the extra height of a
  // header with bars, Q the gap above its headings and B the height of a bar.
  int32_t L, T, E, Q, B;
  int N;
  explicit GroupMeasures(const GVSyntaxGenContext* gen) {
    L = gvGenPixelsToUnitsY(gen, gen->textFontInfo.lineHeight);
    T = TextHeight(gen);
    // The fractions are cut to whole pixels before the conversion: a logPixelsY of 96 gives 7
    // pixels for E, 6 for Q and 4 for B.
    E = gvGenPixelsToUnitsY(gen, gen->logPixelsY * 8 / 100);
    Q = gvGenPixelsToUnitsY(gen, gen->logPixelsY / 16);
    B = gvGenPixelsToUnitsY(gen, gen->logPixelsY * 5 / 100);
    const wchar_t* title = gen->options.title;
    // N counts the header lines above the headings: one for the date, plus the lines of the title.
    // No title gives 1, a one-line title 2, and each carriage return in the title one more.
    N = title && title[0] ? 2 + static_cast<int>(std::count(title, title + wcslen(title), L'\r')) : 1;
  }
};

// groupColumns counts columns from 1 and index from 0. Without groups the loop does not run and
// the column counts as a detail column.
bool IsGroupColumn(const GVSyntaxGenContext* gen, int index) {
  for (int32_t g = 0; g < gen->options.groupCount; ++g)
    if (gen->options.groupColumns[g] == index + 1) return true;
  return false;
}

// Decides for the SELECT road which detail columns are totalled; a type code that is not listed
// gets no sum fields. The description road uses IsNumberType instead.
bool IsNumeric(const GVSelectColumn* column) {
  switch (column->type) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 11:
    case 16:
    case 17:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 25:
      return true;
    default:
      return false;
  }
}

// The name a column has in the table section, which groups and totals refer to.
std::wstring ColumnName(GVSyntaxGenContext* gen, int index) {
  const GVSelectColumn* column = gen->columns[index];
  GVObjectNameColumn source{column->name, column->tableName, column->computed, column->computedOverride};
  int tableCount = std::max(gen->tableCount, 1);
  // qualifyNames presents a single table as two, so that the name is made as it would be for a
  // join.
  if (gen->options.qualifyNames && tableCount < 2) tableCount = 2;
  wchar_t* made = gvMakeObjectName(gen->pool, gen->sub, 0, -1, 1, &source, tableCount, 0, index + 1);
  std::wstring name = made ? made : L"";
  // The made name comes from gen->pool and has been copied into the string, so it is freed here. A
  // null result gives an empty name.
  if (made) KcPoolFree(gen->pool, made);
  return name;
}

void WriteColumnEdit(GVSyntaxGenContext* gen, const GVSelectColumn* column) {
  WriteBitmapAndFormat(gen, column);
  // An edit style that was written settles the column's edit attributes; the plain limit and case
  // below apply only when there was none.
  if (gvGenWriteEditStyle(gen, column->editStyle)) return;
  // For these types the limit is one less than the column's length, so a length of 21 writes
  // edit.limit=20.
  if (column->type == 1 || column->type == 2 || column->type == 14)
    gvGenWriteFormatted(gen, L"edit.limit=%ld ", static_cast<long>(column->length - 1));
  if (column->caseCode == 27) gvGenWriteText(gen, L"edit.case=upper ");
  else if (column->caseCode == 28) gvGenWriteText(gen, L"edit.case=lower ");
}

void WriteGeometry(GVSyntaxGenContext* gen, int32_t x, int32_t y, int32_t height, int32_t width, int alignment) {
  gvGenWriteFormatted(gen, L"x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" alignment=\"%d\" ", static_cast<long>(x),
                      static_cast<long>(y), static_cast<long>(height), static_cast<long>(width), alignment);
}

// The two black bars of a grouped header.
void WriteBars(GVSyntaxGenContext* gen, int32_t firstY, int32_t secondY, int32_t height, int32_t width) {
  // Both bars start at x 0 and share height and width. Only y differs, and the callers work it out
  // from their own header layout.
  for (const int32_t y : {firstY, secondY})
    gvGenWriteFormatted(gen,
                        L"\r\nrectangle(band=header x='%ld' y='%ld' height='%ld' width='%ld' brush.hatch='6' "
                        L"brush.color='0' pen.style='5' pen.width='10' pen.color='553648127' background.mode='1' "
                        L"background.color='553648127')",
                        0L, static_cast<long>(y), static_cast<long>(height), static_cast<long>(width));
}

// What the grouped styles read of a column: a result column of the SELECT or an entry
// of a painter's description.
class Road {
 public:
  // A road just borrows gen and reads through it on every call, so it must not outlive gen. The
  // callers below create one for the length of a single style writer.
  explicit Road(GVSyntaxGenContext* gen) : gen_(gen) {}
  virtual ~Road() = default;
  virtual int Count() const = 0;
  virtual bool IsGroup(int i) const = 0;
  virtual bool IsNumeric(int i) const = 0;
  virtual std::wstring Heading(int i) const = 0;
  virtual int HeadingLines(int i) const = 0;
  // The catalogue's raw display height of a group column (0 on the description road).
  virtual int32_t RawHeight(int i) const = 0;
  // Unlike RawHeight, this is the height the object is written with.
  virtual int32_t Height(int i) const = 0;
  virtual int32_t Width(int i) const = 0;
  // The name the table section gives the column, which groups and totals name.
  virtual std::wstring Name(int i) const = 0;
  // The object's start: the description road writes a detail column without a break.
  virtual const wchar_t* Start(bool group) const = 0;
  // Edit style, alignment, attributes and name of a column object, before its ")".
  virtual void WriteColumnBody(int i, int id, int alignment) const = 0;
  virtual int Alignment(int i) const = 0;
  virtual void WriteTotalFormat(int i) const = 0;
  virtual void WriteHeadingName(int i, int id) const = 0;
  virtual int32_t Justification(int i) const = 0;

 protected:
  GVSyntaxGenContext* gen_;
};

// Reads the result columns of the SELECT through gen->columns. Its members hide the helper
// functions of the same name, which is why those are called with the gvgen:: or :: prefix.
class SelectRoad final : public Road {
 public:
  using Road::Road;
  int Count() const override { return gen_->columnCount; }
  bool IsGroup(int i) const override { return IsGroupColumn(gen_, i); }
  bool IsNumeric(int i) const override { return ::IsNumeric(gen_->columns[i]); }
  std::wstring Heading(int i) const override { return gvgen::Heading(gen_, gen_->columns[i]); }
  int HeadingLines(int i) const override { return gvgen::HeadingLines(gen_, gen_->columns[i]); }
  int32_t RawHeight(int i) const override { return gen_->columns[i]->height; }
  int32_t Height(int i) const override { return ColumnHeight(gen_, gen_->columns[i]); }
  int32_t Width(int i) const override { return gvGenColumnWidth(gen_, gen_->columns[i]); }
  std::wstring Name(int i) const override { return ColumnName(gen_, i); }
  const wchar_t* Start(bool group) const override {
    return group ? L"\r\ncolumn(band=header.1 " : L"\r\ncolumn(band=detail ";
  }
  // The alignment is passed in and not looked up here, because the tree style forces 0 for some
  // columns whatever Alignment(i) says.
  void WriteColumnBody(int i, int id, int alignment) const override {
    const GVSelectColumn* column = gen_->columns[i];
    WriteColumnEdit(gen_, column);
    gvGenWriteFormatted(gen_, L"alignment=\"%d\" ", alignment);
    gvGenWriteColumnAttrs(gen_, column);
    gvGenWriteName(gen_, column, 0, 1, id, 0);
  }
  int Alignment(int i) const override { return gvgen::Alignment(gen_->columns[i]->justification); }
  void WriteTotalFormat(int i) const override { gvGenWriteFormat(gen_, gen_->columns[i]->format); }
  void WriteHeadingName(int i, int id) const override { gvGenWriteName(gen_, gen_->columns[i], 1, 1, id, 0); }
  int32_t Justification(int i) const override { return gen_->columns[i]->justification; }
};

// An entry of the description has no total format, raw height or justification, so those members
// do nothing or return 0, and one text height serves every column.
class DescriptionRoad final : public Road {
 public:
  using Road::Road;
  int Count() const override { return gen_->description ? gen_->description->count : 0; }
  bool IsGroup(int i) const override { return IsGroupColumn(gen_, i); }
  bool IsNumeric(int i) const override { return IsNumberType(Entry(i).type); }
  std::wstring Heading(int i) const override {
    return Entry(i).label && Entry(i).label[0] ? Entry(i).label : Entry(i).dbname;
  }
  int HeadingLines(int i) const override {
    const std::wstring heading = Heading(i);
    return 1 + static_cast<int>(std::count(heading.begin(), heading.end(), L'\n'));
  }
  int32_t RawHeight(int) const override { return 0; }
  int32_t Height(int) const override { return TextHeight(gen_); }
  int32_t Width(int i) const override { return EntryWidth(gen_, Entry(i)); }
  std::wstring Name(int i) const override { return Entry(i).name; }
  const wchar_t* Start(bool group) const override {
    return group ? L"\r\ncolumn(band=header.1 " : L"column(band=detail ";
  }
  void WriteColumnBody(int i, int, int alignment) const override {
    gvGenWriteFormatted(gen_, L"alignment=\"%d\" ", alignment);
    gvGenWriteColumnAttrs(gen_, nullptr);
    // Named, so that generated objects can be described and modified by name.
    gvGenWriteFormatted(gen_, L" name=%ls", Entry(i).name);
  }
  int Alignment(int i) const override { return IsNumeric(i) ? 1 : 0; }
  void WriteTotalFormat(int) const override {}
  // The blank at the end separates the name from the text attributes, which are written after it
  // on this road.
  void WriteHeadingName(int i, int) const override { gvGenWriteFormatted(gen_, L"name=%ls_t ", Entry(i).name); }
  int32_t Justification(int) const override { return 0; }

 private:
  // The index is unchecked; loops bounded by Count(), which is 0 without a description, stay
  // within the entries.
  const GVSyntaxDescColumn& Entry(int i) const { return gen_->description->columns[i]; }
};

// The group clause on the GROUP clause's columns; a number that names no column
// leaves its quotes empty.
void WriteGroupClause(GVSyntaxGenContext* gen, const Road& road, int32_t headerHeight, int32_t trailerHeight) {
  // The clause has one quoted name for each group column, in the order of groupColumns: columns 2
  // and 1 give the name of the second column and then that of the first.
  const GVGenOptions& o = gen->options;
  gvGenWriteFormatted(gen,
                      L"\r\ngroup(level=1 header.height=%ld trailer.height=%ld newpage=%ls resetpagecount=%ls by=(",
                      static_cast<long>(headerHeight), static_cast<long>(trailerHeight),
                      o.groupNewPage ? L"yes" : L"no", o.groupResetPageCount ? L"yes" : L"no");
  for (int32_t g = 0; g < o.groupCount; ++g) {
    const int index = o.groupColumns[g] - 1;
    gvGenWriteText(gen, L" \"");
    if (index >= 0 && index < road.Count()) gvGenWriteText(gen, road.Name(index).c_str());
    gvGenWriteChar(gen, L'"');
  }
  gvGenWriteText(gen, L"))");
}

// Writes the group style on either road. select has to agree with the road passed in, because it
// decides whether column heights count and on which side of the text attributes a heading's name
// goes. The bands come first and the objects after them, so the heights are gathered in a separate
// loop over the columns.
int WriteGroupStyle(GVSyntaxGenContext* gen, const Road& road, bool select) {
  gvGenResolveFonts(gen, 0);
  GVGenOptions& o = gen->options;
  const GroupMeasures m(gen);
  // Read once before any heading is written, so that each SetHeadingAlignment call gets the same
  // starting value, whatever an earlier call left in the options.
  const int32_t givenAlignment = o.text.alignment;
  int32_t G = m.L, H = m.T;
  int M = 1;
  bool totals = false;
  for (int i = 0; i < road.Count(); ++i) {
    M = std::max(M, road.HeadingLines(i));
    if (road.IsGroup(i)) {
      G = std::max(G, road.RawHeight(i));  // the catalogue's raw value, as it stands
    } else {
      // On the description road Height is the same text height H starts with, so there is nothing
      // to compare.
      if (select) H = std::max(H, road.Height(i));
      // One numeric column outside the groups is enough for a summary band and a trailer with
      // height.
      totals = totals || road.IsNumeric(i);
    }
  }
  const int32_t band = m.L * 3 / 2;
  if (road.Count() > 0 && totals) gvGenWriteFormatted(gen, L"\r\nsummary(height=%ld)", static_cast<long>(band));
  gvGenWriteFormatted(gen, L"\r\nfooter(height=%ld)", static_cast<long>(band));
  // Page n of m in the footer.
  const std::wstring page = Message(gen, 275, L"Page"), of = Message(gen, 276, L"of");
  // The page text is measured with two five-digit numbers, so the field does not have to grow with
  // the page count.
  int32_t pageHeight = 0, pageWidth = 0;
  gvGenMeasureText(gen, (page + L" 99999 " + of + L" 99999").c_str(), 0, &pageHeight, &pageWidth);
  gvGenWriteText(gen, L"\r\ncompute(band=footer ");
  WriteGeometry(gen, gvGenPixelsToUnitsX(gen, 1), gvGenPixelsToUnitsY(gen, 1), pageHeight, pageWidth, 0);
  // With the texts "Page" and "of" the pieces below make the expression 'Page ' + page() + ' of '
  // + pagecount(). The two texts are escaped because they end up inside a quoted attribute.
  gvGenWriteText(gen, L"expression=\"'");
  gvGenWriteEscaped(gen, page.c_str());
  gvGenWriteText(gen, L" ' + page() + ' ");
  gvGenWriteEscaped(gen, of.c_str());
  gvGenWriteText(gen, L" ' + pagecount()\" ");
  gvGenWriteComputeAttrs(gen);
  gvGenWriteChar(gen, L')');
  // The header holds the N title and date lines and the M lines of the tallest heading, plus E and
  // the margins. A one-line title and two-line headings give four text lines.
  const int32_t HH = TextLines(gen, M + m.N) + m.E + o.headerTopMargin + o.headerBottomMargin;
  gvGenWriteFormatted(gen, L"\r\nheader(height=%ld)", static_cast<long>(HH));
  WriteGroupClause(gen, road, o.headerTopMargin + o.headerBottomMargin + G, totals ? band : 0);
  gvGenWriteFormatted(gen, L"\r\ndetail(height=%ld)", static_cast<long>(o.detailTopMargin + o.detailBottomMargin + H));
  int32_t x = o.leftMargin;
  const int32_t headingY = TextLines(gen, m.N) + m.Q + o.headerTopMargin;
  // Group columns use up horizontal room like the others, so a group value in header.1 stands
  // under its own heading and the detail columns keep their places beside it.
  for (int i = 0; i < road.Count(); ++i) {
    const bool group = road.IsGroup(i);
    const int id = i + 1;
    const int32_t width = road.Width(i);
    gvGenWriteText(gen, road.Start(group));
    gvGenWriteFormatted(gen, L"id=%d x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", id, static_cast<long>(x),
                        static_cast<long>(o.detailTopMargin), static_cast<long>(road.Height(i)),
                        static_cast<long>(width));
    road.WriteColumnBody(i, id, road.Alignment(i));
    gvGenWriteChar(gen, L')');
    // A numeric detail column gets two sums, one in the group trailer and one in the summary. They
    // share the x and width of the column, so the figures line up below it.
    if (!group && road.IsNumeric(i)) {
      const std::wstring name = road.Name(i);
      const wchar_t* bands[] = {L"trailer.1", L"summary"};
      const wchar_t* ranges[] = {L"group 1", L"all"};
      for (int k = 0; k < 2; ++k) {
        gvGenWriteFormatted(gen, L"\r\ncompute(band=%ls ", bands[k]);
        WriteGeometry(gen, x, o.detailTopMargin, m.T, width, 1);
        gvGenWriteFormatted(gen, L"expression=\"sum(%ls for %ls)\" ", name.c_str(), ranges[k]);
        gvGenWriteComputeAttrs(gen);
        road.WriteTotalFormat(i);
        gvGenWriteChar(gen, L')');
      }
    }
    const std::wstring heading = road.Heading(i);
    // Without a heading the slot is as wide as the column; with one it takes the wider of the two,
    // which is also the width of the heading text.
    int32_t step = width;
    if (!heading.empty()) {
      int32_t headingHeight = 0;
      step = std::max(HeadingWidth(gen, heading, &headingHeight), width);
      WriteHeadingText(gen, L"header", heading, x, headingY, headingHeight, step);
      // The two roads write the name on different sides of the text attributes: the description
      // road here, the SELECT road after them. The bracket that closes the text follows in both
      // cases.
      if (!select) road.WriteHeadingName(i, id);
      SetHeadingAlignment(gen, road.Justification(i), givenAlignment);
      gvGenWriteTextAttrs(gen);
      if (select) road.WriteHeadingName(i, id);
      gvGenWriteChar(gen, L')');
    }
    x += o.horizontalSpread + step;
  }
  // Written after the loop because x, by then the right end of the last slot, is the width of the
  // bars. The second bar is placed from the bottom of the header: with a logPixelsY of 96 it
  // starts 5 pixels above it and is 4 pixels high.
  WriteBars(gen, TextLines(gen, m.N) + gvGenPixelsToUnitsX(gen, 1),
            HH - gvGenPixelsToUnitsY(gen, gen->logPixelsY * 5 / 100 + 1), m.B, x);
  if (o.title && o.title[0]) {
    int32_t titleHeight = 0, titleWidth = 0;
    gvGenMeasureText(gen, o.title, 0, &titleHeight, &titleWidth);
    WriteHeadingText(gen, L"header", o.title, 0, gvGenPixelsToUnitsY(gen, 1), titleHeight, titleWidth * 2);
    gvGenWriteText(gen, L"alignment=\"0\" ");
    gvGenWriteComputeAttrs(gen);
    gvGenWriteChar(gen, L')');
  }
  int32_t dateHeight = 0, dateWidth = 0;
  gvGenMeasureText(gen, L"January 16, 1992         ", 0, &dateHeight, &dateWidth);
  gvGenWriteText(gen, L"\r\ncompute(band=header ");
  // The date goes on the line below the title. With N at 2 and a line height of 16 it starts at
  // pixel 17, and without a title at pixel 1. The sample text above serves only to measure the
  // field.
  WriteGeometry(gen, 0, gvGenPixelsToUnitsY(gen, (m.N - 1) * gen->textFontInfo.lineHeight + 1), dateHeight, dateWidth,
                0);
  gvGenWriteText(gen, L"format='[shortdate]' expression=\"today()\" ");
  gvGenWriteComputeAttrs(gen);
  gvGenWriteChar(gen, L')');
  return gen->failed ? 0 : 1;
}

}  // namespace

// The table section has to be written first; when that fails, no style is written and the result
// is 0.
int gvGenGroupFromSelect(GVSyntaxGenContext* gen) {
  if (!gvGenTableFromSelect(gen)) return 0;
  return WriteGroupStyle(gen, SelectRoad(gen), true);
}

int gvGenGroupFromDesc(GVSyntaxGenContext* gen) {
  if (!gvGenTableFromDesc(gen)) return 0;
  return WriteGroupStyle(gen, DescriptionRoad(gen), false);
}

namespace {

// The tree and grid-tree styles on either road.
int WriteTreeStyle(GVSyntaxGenContext* gen, const Road& road, bool select) {
  gvGenResolveFonts(gen, 0);
  GVGenOptions& o = gen->options;
  const GroupMeasures m(gen);
  // Sub style 9 is the grid-tree. It stacks the group columns in one place and has no bars, while
  // the plain tree sets the group columns side by side and draws the bars.
  const bool gridTree = o.subStyle == 9;
  const int32_t givenAlignment = o.text.alignment;
  // The indent of one tree level, 32 pixels in report units.
  const int32_t I = gvGenPixelsToUnitsY(gen, 32);
  gvGenWriteFormatted(gen,
                      select
                          ? L"\r\ntree(type=1 showconnectlines=%ls showleafnodeconnectLines=%ls showtreenodeicon=%ls "
                            L"indent=%ld  defaultexpandtolevel=%d StateIconAlignMode=%d )\r\n"
                          : L"\r\ntree(type=1 showconnectlines=%ls showleafnodeconnectLines=%ls showtreenodeicon=%ls "
                            L"indent=%ld  defaultexpandtolevel=%d  StateIconAlignMode=%d )\r\n",
                      L"yes", L"yes", L"no", static_cast<long>(I), 1, 0);
  int32_t G = gridTree ? 0 : m.L, H = m.T;
  int M = 1, groups = 0;
  for (int i = 0; i < road.Count(); ++i) {
    if (road.IsGroup(i)) {
      ++groups;
      // Stacked group columns add up their heights, and those side by side need just the tallest.
      // With a line height of 60 and raw heights of 50 and 80, the grid-tree gets 60 + 80 = 140
      // and the tree gets 80.
      G = gridTree ? G + std::max(m.L, road.RawHeight(i)) : std::max(G, road.RawHeight(i));
      // Group columns have no heading in this style, so they count by the number of tables and not
      // by their own heading lines.
      if (select) M = std::max(M, gen->tableCount >= 2 ? 2 : 1);
    } else {
      M = std::max(M, road.HeadingLines(i));
      if (select) H = std::max(H, road.Height(i));
    }
  }
  // RawHeight is 0 on the description road, so the height follows from the line height alone, once
  // for each group in the grid-tree.
  if (!select) G = gridTree ? m.L * groups : m.L;
  const int32_t HH =
      (gridTree ? TextLines(gen, M) : m.E + TextLines(gen, M)) + o.headerTopMargin + o.headerBottomMargin;
  gvGenWriteFormatted(gen, L"\r\nheader(height=%ld)", static_cast<long>(HH));
  // The trailer height is 0 because this style writes no totals.
  WriteGroupClause(gen, road, o.headerTopMargin + o.headerBottomMargin + G, 0);
  gvGenWriteFormatted(gen, L"\r\ndetail(height=%ld)", static_cast<long>(o.detailTopMargin + o.detailBottomMargin + H));
  const int32_t O = gvGenPixelsToUnitsY(gen, 32) + o.leftMargin + I;
  // Detail columns start one indent to the right of the group columns, while the first heading
  // starts above the group columns.
  int32_t groupX = O, groupY = o.detailTopMargin, detailX = O + I, headingX = O;
  const int32_t headingY = gridTree ? o.headerTopMargin : m.Q + o.headerTopMargin;
  bool headingWritten = false;
  for (int i = 0; i < road.Count(); ++i) {
    const bool group = road.IsGroup(i);
    const int id = i + 1;
    const std::wstring heading = group ? std::wstring() : road.Heading(i);
    const int32_t height = road.Height(i);
    int32_t width = road.Width(i);
    int32_t headingHeight = 0, headingWidth = 0;
    if (!heading.empty()) headingWidth = HeadingWidth(gen, heading, &headingHeight);
    // In a grid-tree on the SELECT road a group column is only one average character wide, and a
    // detail column is at least as wide as its heading.
    if (gridTree && select) width = group ? gen->columnFontInfo.averageWidth : std::max(width, headingWidth);
    const int32_t x = group ? groupX : detailX;
    const int32_t y = group && gridTree ? groupY : o.detailTopMargin;
    gvGenWriteText(gen, road.Start(group));
    gvGenWriteFormatted(gen, L"id=%d x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", id, static_cast<long>(x),
                        static_cast<long>(y), static_cast<long>(height), static_cast<long>(width));
    // Group columns get alignment 0, and so do detail columns up to and including the one with the
    // first written heading. The columns after that use their own alignment.
    road.WriteColumnBody(i, id, group || !headingWritten ? 0 : road.Alignment(i));
    gvGenWriteChar(gen, L')');
    if (group) {
      // The grid-tree moves down for the next group column and the tree moves right. Neither
      // changes detailX, so group columns take no room from the detail columns.
      if (gridTree) groupY += height;
      else groupX += o.horizontalSpread + width;
      continue;
    }
    if (heading.empty()) {
      // Both positions move by the same amount, so the headings still to come keep their offset
      // from the columns.
      detailX += o.horizontalSpread + width;
      headingX += o.horizontalSpread + width;
      continue;
    }
    const int32_t wider = std::max(headingWidth, width);
    // The first heading is one indent wider and so covers the indent of the detail columns. Until
    // then detailX is ahead of headingX by I; after it both are equal, for example O + I + spread
    // + wider when the first detail column has a heading, and each later heading stands exactly
    // above its column.
    const int32_t objectWidth = wider + (headingWritten ? 0 : I);
    WriteHeadingText(gen, L"header", heading, headingX, headingY, headingHeight, objectWidth);
    headingWritten = true;
    if (!select) road.WriteHeadingName(i, id);
    SetHeadingAlignment(gen, road.Justification(i), givenAlignment);
    gvGenWriteTextAttrs(gen);
    if (select) road.WriteHeadingName(i, id);
    gvGenWriteChar(gen, L')');
    detailX += o.horizontalSpread + wider;
    headingX += o.horizontalSpread + objectWidth;
  }
  // headingX is now the right end of the last heading slot and serves as the width of the bars.
  if (!gridTree)
    WriteBars(gen, gvGenPixelsToUnitsX(gen, 1), HH - gvGenPixelsToUnitsY(gen, gen->logPixelsY * 5 / 100 + 1), m.B,
              headingX);
  return gen->failed ? 0 : 1;
}

}  // namespace

// As with the group style, the table section comes first, and the flag passed on has to match the
// road.
int gvGenTreeFromSelect(GVSyntaxGenContext* gen) {
  if (!gvGenTableFromSelect(gen)) return 0;
  return WriteTreeStyle(gen, SelectRoad(gen), true);
}

int gvGenTreeFromDesc(GVSyntaxGenContext* gen) {
  if (!gvGenTableFromDesc(gen)) return 0;
  return WriteTreeStyle(gen, DescriptionRoad(gen), false);
}
