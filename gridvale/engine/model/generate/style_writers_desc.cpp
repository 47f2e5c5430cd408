// The simple presentation styles of a report generated from a painter's description:
// tabular and grid, form and nested, label. Entries carry their own names, headings
// and widths; computed entries become computed fields.
#include <windows.h>

#include <wctype.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "core/band_record.h"
#include "core/instance.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "model/generate/style_writers_internal.h"
#include "model/generate/syntax_generator.h"

using namespace gvgen;

namespace {

// The index is not checked here. EntryCount gives 0 when there is no description, so a loop
// bounded by it does not get this far without one.
const GVSyntaxDescColumn& Entry(const GVSyntaxGenContext* gen, int i) { return gen->description->columns[i]; }
int EntryCount(const GVSyntaxGenContext* gen) { return gen->description ? gen->description->count : 0; }

// The entry's heading or label, else its database name.
std::wstring EntryHeading(const GVSyntaxDescColumn& entry) {
  // An empty label counts as missing. Such an entry must have a dbname, because the returned
  // string is built from it.
  return entry.label && entry.label[0] ? entry.label : entry.dbname;
}

// "name=%s" with the name cut to `cut` characters and, for n-up rows, "_%d" with the copy.
std::wstring CopyName(const wchar_t* name, const wchar_t* suffix, int copy, int copies) {
  // The cuts leave room for what is added: 35 characters plus "_t" and "_1" make 39, and 38 plus
  // either "_1" or "_t" make 40. A name with neither suffix nor copy number is returned at full
  // length.
  std::wstring base(name);
  if (copies != 1) {
    base.resize(std::min<size_t>(base.size(), wcslen(suffix) ? 35 : 38));
    return base + suffix + L"_" + std::to_wstring(copy + 1);
  }
  if (wcslen(suffix)) base.resize(std::min<size_t>(base.size(), 38));
  return base + suffix;
}

// The report a crosstab is rebuilt from, when the description's template names one.
const GVInstance* SourceReport(const GVSyntaxGenContext* gen) {
  // Null means that there is no source, and gvGenTabularFromDesc then works out the band heights
  // from the text measures.
  return gen->description && gen->description->templ ? gen->description->templ->sourceInstance : nullptr;
}

// The height of header band `number` (1 the first) of a report, or of its first header
// band when it has no such band.
int32_t HeaderHeight(const GVInstance* report, int number) {
  const GVBandRecord* first = report->headerBands;
  // headerIndex counts from 0 and number from 1, so number 2 finds the band whose headerIndex is
  // 1.
  for (const GVBandRecord* band = first; band; band = band->next)
    if (band->headerIndex + 1 == number) return band->height;
  return first ? first->height : 0;
}

// The heading texts' names: "NAME_t", made apart from every object name of the entries
// and from each other by a number after it ("amount_t1") where one would repeat.
class HeadingNames {
 public:
  // The entries' names are reserved for each copy before the first heading name is taken, so a
  // heading cannot claim a name that belongs to an entry further on. CopyName gets the same
  // rowsPerDetail as when the columns are written, which keeps the reserved and the written names
  // equal.
  HeadingNames(const GVSyntaxGenContext* gen, int copies) {
    for (int j = 0; j < copies; ++j)
      for (int i = 0; i < EntryCount(gen); ++i)
        taken_.insert(Lower(CopyName(Entry(gen, i).name, L"", j, gen->options.rowsPerDetail)));
  }
  // With entries "amount" and "amount_t", the heading of the first asks for "amount_t", finds it
  // reserved and becomes "amount_t1". The result is reserved in turn, so a later request for the
  // same name moves on to the next number.
  std::wstring Take(const std::wstring& name) {
    std::wstring made = name;
    for (int n = 1; taken_.count(Lower(made)); ++n) made = name + std::to_wstring(n);
    taken_.insert(Lower(made));
    return made;
  }

 private:
  static std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
  }
  // Holds the names in lower case, so two names that differ only in case count as equal. Take
  // still returns the spelling it was given.
  std::set<std::wstring> taken_;
};

}  // namespace

// Writes the table section, the header and detail bands and then, for each copy and entry, a
// detail object followed by its heading text. gvGenCrosstabFromDesc adds totals to this output and
// walks the entries with the same left margin and spread, so a change to the placement here has to
// be matched there.
int gvGenTabularFromDesc(GVSyntaxGenContext* gen) {
  if (!gvGenTableFromDesc(gen)) return 0;
  gvGenResolveFonts(gen, 0);
  const GVGenOptions& o = gen->options;
  const int32_t T = TextHeight(gen);
  // L is the line count of the tallest heading: "Order\nDate" makes it 2.
  int L = 1;
  for (int i = 0; i < EntryCount(gen); ++i) {
    const std::wstring heading = EntryHeading(Entry(gen, i));
    L = std::max(L, 1 + static_cast<int>(std::count(heading.begin(), heading.end(), L'\n')));
  }
  const int32_t headerMargins = o.headerTopMargin + o.headerBottomMargin;
  const GVInstance* source = SourceReport(gen);
  // A single header band has to hold the tallest heading, hence L lines. With several bands each
  // is sized for one line. When there is a source report, its own band heights are used in place
  // of both.
  if (o.headers <= 1) {
    const int32_t height = source ? HeaderHeight(source, 1) : TextLines(gen, L) + headerMargins;
    gvGenWriteFormatted(gen, L"\r\nheader(height=%ld)", static_cast<long>(height));
  } else {
    // A crosstab kept in step with its source (both definition flag words clear) takes
    // each numbered header band's own height.
    const auto* definition =
        source ? static_cast<const int32_t*>(gen->description->templ->crosstabDefinition) : nullptr;
    const bool perBand = source && definition && definition[0] == 0 && definition[1] == 0;
    for (int32_t i = 1; i <= o.headers; ++i) {
      const int32_t height = perBand  ? HeaderHeight(source, static_cast<int>(i))
                             : source ? HeaderHeight(source, 1)
                                      : TextLines(gen, 1) + headerMargins;
      gvGenWriteFormatted(gen, L"\r\nheader[%d](height=%ld)", static_cast<int>(i), static_cast<long>(height));
    }
  }
  const int32_t detailHeight =
      source && source->detailBand ? source->detailBand->height : o.detailTopMargin + o.detailBottomMargin + T;
  gvGenWriteFormatted(gen, L"\r\ndetail(height=%ld)", static_cast<long>(detailHeight));
  const bool crosstab = o.style == GV_GEN_STYLE_CROSSTAB;
  // In sub styles 1 and 4 the object itself is widened to its heading. In the others an object
  // without a template keeps the entry's width, and just the heading text and the step to the next
  // object use the wider value S.
  const bool widen = o.subStyle == 1 || o.subStyle == 4;
  // A rowsPerDetail of 0 or less still gives one pass over the entries.
  const int copies = std::max<int32_t>(1, o.rowsPerDetail);
  const int32_t height = gen->columnHeight ? gen->columnHeight : T;
  HeadingNames textNames(gen, copies);
  int32_t x = o.leftMargin;
  for (int j = 0; j < copies; ++j) {
    // id and tab start again for each copy, because a copy shows the same table columns once more;
    // row_in_detail tells the copies apart.
    int id = 1;
    int32_t tab = 10;
    for (int i = 0; i < EntryCount(gen); ++i) {
      const GVSyntaxDescColumn& entry = Entry(gen, i);
      const bool compute = entry.computedExpression != nullptr;
      const std::wstring heading = EntryHeading(entry);
      int32_t headingHeight = 0;
      const int32_t headingWidth = HeadingWidth(gen, heading, &headingHeight);
      int32_t W = EntryWidth(gen, entry);
      if (widen) W = std::max(W, headingWidth);
      // objectTemplate points to a template pointer, so both levels have to be set before the
      // entry counts as templated.
      const bool templated = entry.objectTemplate && *entry.objectTemplate;
      if (templated) {
        // The repeated object takes its look from the template it is a copy of.
        if (compute) {
          gvGenWriteFormatted(gen, L"\r\ncompute(band=detail expression = \"%ls\" ", entry.computedExpression);
          // The writer returns the width it settled on, and this replaces W so that the heading
          // and the next x follow the object as written. Here W goes in as a floor; the column
          // writer below works out its width without it.
          W = gvGenWriteCrosstabCompute(gen, i, x, W, 0);
        } else {
          // The column writer adds 1 to the id it gets, so it is given id - 1.
          gvGenWriteText(gen, L"\r\ncolumn(band=detail ");
          W = gvGenWriteCrosstabColumn(gen, i, id - 1, x);
        }
      } else if (compute) {
        gvGenWriteFormatted(gen, L"\r\ncompute(band=detail expression = \"%ls\" ", entry.computedExpression);
        gvGenWriteFormatted(gen, L"x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", static_cast<long>(x),
                            static_cast<long>(o.detailTopMargin), static_cast<long>(height), static_cast<long>(W));
      } else {
        gvGenWriteFormatted(gen, L"\r\ncolumn(band=detail id=%d x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", id,
                            static_cast<long>(x), static_cast<long>(o.detailTopMargin), static_cast<long>(height),
                            static_cast<long>(W));
        if (o.rowsPerDetail != 1) gvGenWriteFormatted(gen, L"row_in_detail=%d ", j + 1);
        // Report-only and crosstab columns get no tab sequence. Otherwise the columns are numbered
        // 10, 20, 30 in entry order, and a computed entry uses up no number.
        if (!o.reportOnly && !crosstab) {
          gvGenWriteFormatted(gen, L"tabsequence=%ld ", static_cast<long>(tab));
          tab += 10;
        }
      }
      // A templated object has already been finished and closed by its writer, so alignment,
      // attributes and name are added only to the others.
      if (!templated) {
        gvGenWriteFormatted(gen, L"alignment=\"%d\" ", IsNumberType(entry.type) ? 1 : 0);
        if (compute) {
          if (gen->columnFont) gvGenWriteFont(gen, gen->columnFont, 1);
          else gvGenWriteComputeAttrs(gen);
          if (gen->columnBackground) gvGenWriteBackground(gen, gen->columnBackground);
          if (gen->columnColor) gvGenWriteColor(gen, gen->columnColor);
          if (gen->columnBorder) gvGenWriteBorder(gen, gen->columnBorder);
          gvGenWriteFormatted(gen, L" name=%ls )", entry.name);
        } else {
          gvGenWriteColumnAttrs(gen, nullptr);
          gvGenWriteFormatted(gen, L"name=%ls )", CopyName(entry.name, L"", j, o.rowsPerDetail).c_str());
        }
      }
      // Heading and object share one slot of the wider width. With x at 10, an object 300 wide, a
      // heading 350 wide and a spread of 20, the next slot starts at 10 + 350 + 20 = 380.
      const int32_t S = std::max(headingWidth, W);
      // With several header bands the headings go into the last of them.
      if (o.headers > 1) gvGenWriteFormatted(gen, L"\r\ntext(band=header[%d] text=\"", static_cast<int>(o.headers));
      else gvGenWriteText(gen, L"\r\ntext(band=header text=\"");
      gvGenWriteEscaped(gen, heading.c_str());
      gvGenWriteFormatted(gen, L"\" x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", static_cast<long>(x),
                          static_cast<long>(o.headerTopMargin),
                          static_cast<long>(gen->headingHeight ? gen->headingHeight : headingHeight),
                          static_cast<long>(S));
      gvGenWriteTextAttrs(gen);
      if (crosstab) gvGenWriteText(gen, L" alignment=\"0\" ");
      gvGenWriteFormatted(gen, L" name=%ls)", textNames.Take(CopyName(entry.name, L"_t", j, o.rowsPerDetail)).c_str());
      x += o.horizontalSpread + S;
      // A computed entry has no id of its own, so the sequence column, computed field, column
      // gives the columns ids 1 and 2.
      if (!compute) ++id;
    }
    x += o.leftMargin;
  }
  return gen->failed ? 0 : 1;
}

// Lays the entries out as pairs of label and column from top to bottom, and starts a new block to
// the right once verticalSize is reached. The detail band is written last because its height is
// known only after the last object is placed. The nested style stops after the table section and
// the fonts.
int gvGenFormFromDesc(GVSyntaxGenContext* gen) {
  if (!gvGenTableFromDesc(gen)) return 0;
  const GVGenOptions& o = gen->options;
  // Without a positive vertical size the limit is out of reach and the entries form one single
  // block.
  const int32_t limit = o.verticalSize <= 0 ? INT32_MAX : o.verticalSize;
  gvGenResolveFonts(gen, 1);
  if (o.style == GV_GEN_STYLE_NESTED) return gen->failed ? 0 : 1;
  int32_t separatorHeight = 0, K = 0;
  gvGenMeasureText(gen, L": ", 1, &separatorHeight, &K);
  const int32_t R = TextHeight(gen);
  const int count = EntryCount(gen);
  int32_t x = o.leftMargin, lowest = 0;
  const int copies = std::max<int32_t>(1, o.rowsPerDetail);
  // A label from the entry is used as it stands, while one made from the database name gets a
  // colon. The made text is allocated from gen->pool, so it is copied into the string and freed at
  // once.
  auto label = [&](const GVSyntaxDescColumn& entry) {
    if (entry.label && entry.label[0]) return std::wstring(entry.label);
    std::wstring made;
    if (wchar_t* text = KcMakeHeadingText(gen->pool, gen->sub, entry.dbname)) {
      made = text;
      KcPoolFree(gen->pool, text);
    }
    return made + L":";
  };
  for (int d = 0; d < copies; ++d) {
    int next = 0;
    while (next < count) {
      // The widest column and label over every entry not yet placed.
      int32_t WC = 0, WL = 0;
      // The entries of later blocks are measured too, so a block can be wider than its own entries
      // need. As fewer entries remain each time, a later block is at most as wide as the one
      // before it.
      for (int i = next; i < count; ++i) {
        const GVSyntaxDescColumn& entry = Entry(gen, i);
        int32_t h = 0, w = 0;
        gvGenMeasureText(gen, EntryHeading(entry).c_str(), 1, &h, &w);
        WC = std::max(WC, EntryWidth(gen, entry));
        WL = std::max(WL, w + K);
      }
      int32_t y = o.detailTopMargin;
      const int first = next;
      // The first entry of a block is placed whatever y is; without that test a top margin at or
      // beyond the limit would keep the outer loop running forever. With a top margin of 10, a row
      // height of 80, a spread of 20 and a limit of 200, entries go to y 10 and 110, and the next
      // y of 210 ends the block.
      while (next < count && (next == first || y < limit)) {
        const GVSyntaxDescColumn& entry = Entry(gen, next);
        const std::wstring text = label(entry);
        int32_t h = 0, w = 0;
        gvGenMeasureText(gen, text.c_str(), 0, &h, &w);
        WriteHeadingText(gen, L"detail", text, x, y, h, WL);
        gvGenWriteTextAttrs(gen);
        gvGenWriteFormatted(gen, L" name=%ls)", CopyName(entry.name, L"_t", d, o.rowsPerDetail).c_str());
        // The column starts behind the widest label of the block, so the columns of a block line
        // up whatever the length of their own labels.
        gvGenWriteFormatted(gen, L"\r\ncolumn(band=detail id=%d x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ",
                            next + 1, static_cast<long>(x + o.horizontalSpread + WL), static_cast<long>(y),
                            static_cast<long>(R), static_cast<long>(EntryWidth(gen, entry)));
        // Tab numbers follow the entry's position, so the third entry has id 3 and tab sequence
        // 30, and a further copy repeats both numbers.
        if (!o.reportOnly) gvGenWriteFormatted(gen, L"tabsequence=%ld ", static_cast<long>((next + 1) * 10));
        gvGenWriteFormatted(gen, L"alignment=\"%d\" ", entry.type == 2 ? 1 : 0);
        gvGenWriteColumnAttrs(gen, nullptr);
        // Named like the tabular style's columns, so the form's objects can be
        // described and modified by name.
        gvGenWriteFormatted(gen, L" name=%ls", CopyName(entry.name, L"", d, o.rowsPerDetail).c_str());
        if (o.rowsPerDetail != 1) gvGenWriteFormatted(gen, L" row_in_detail=%d", d + 1);
        gvGenWriteChar(gen, L')');
        y += o.verticalSpread + R;
        // The last block may be shorter than the others, so the detail height has to come from the
        // lowest point over all blocks and copies. That point includes the vertical spread after
        // the row.
        lowest = std::max(lowest, y);
        ++next;
      }
      x += o.horizontalSpread + WC + WL;
    }
    x += o.leftMargin;
  }
  gvGenWriteFormatted(gen, L"\r\ndetail(height=%ld)", static_cast<long>(o.detailBottomMargin + lowest));
  return gen->failed ? 0 : 1;
}

// Stacks the entries one under another at the left margin, each one text line high, and writes the
// detail band afterwards from the accumulated height.
int gvGenLabelFromDesc(GVSyntaxGenContext* gen) {
  if (!gvGenTableFromDesc(gen)) return 0;
  gvGenResolveFonts(gen, 1);
  const GVGenOptions& o = gen->options;
  const int32_t T = TextHeight(gen);
  int32_t sum = 0;
  for (int i = 0; i < EntryCount(gen); ++i) {
    const GVSyntaxDescColumn& entry = Entry(gen, i);
    gvGenWriteFormatted(gen, L"\r\ncolumn(band=detail id=%d x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", i + 1,
                        static_cast<long>(o.leftMargin), static_cast<long>(o.detailTopMargin + sum),
                        static_cast<long>(T), static_cast<long>(EntryWidth(gen, entry)));
    gvGenWriteFormatted(gen, L"alignment=\"%d\" ", entry.type == 2 ? 1 : 0);
    gvGenWriteColumnAttrs(gen, nullptr);
    gvGenWriteFormatted(gen, L"name=%ls )", entry.name);
    // With a text height of 60 and a spread of 10 the entries lie 0, 70 and 140 below the top
    // margin.
    sum += T + o.verticalSpread;
  }
  gvGenWriteFormatted(gen, L"\r\ndetail(height=%ld)", static_cast<long>(sum));
  return gen->failed ? 0 : 1;
}

namespace {

// The computation names of the CROSSTAB clause, one after another.
std::vector<std::wstring> Computations(const GVSyntaxGenContext* gen) {
  // The names are packed into one buffer, each ended by a null character, so the step to the next
  // is the length plus one. Reading stops at an empty name or after computationCount names,
  // whichever comes first, and a null list gives no names.
  std::vector<std::wstring> names;
  const GVGenCrosstabOptions& c = gen->options.crosstab;
  for (const wchar_t* p = c.computations; p && *p && static_cast<int32_t>(names.size()) < c.computationCount;
       p += wcslen(p) + 1)
    names.emplace_back(p);
  return names;
}

// A total's font: the template's (bold), else the computed-field attributes.
void WriteTotalFont(GVSyntaxGenContext* gen, const GVFontText* font) {
  if (font) gvGenWriteFont(gen, font, 1);
  else gvGenWriteComputeAttrs(gen);
}

}  // namespace

// Adds subtotals and grand totals to the output of the tabular writer. The first numRows entries
// are treated as row headings and the later ones as values. Each pass of the outer loop serves one
// row entry and its group trailer, and the first pass also fills the summary band.
int gvGenCrosstabFromDesc(GVSyntaxGenContext* gen) {
  if (!gvGenTabularFromDesc(gen)) return 0;
  const GVGenOptions& o = gen->options;
  // Without computations there is nothing to total, and the tabular output alone is a successful
  // result.
  if (!o.crosstab.computations) return 1;
  const int32_t L = gvGenPixelsToUnitsY(gen, gen->textFontInfo.lineHeight);
  const int32_t T = TextHeight(gen);
  const int32_t TH = std::max(gen->columnHeight, gen->headingHeight);
  // The band is one and a half times the text height, so a height of 80 gives 120. The line height
  // L is used when neither a column nor a heading height is set.
  gvGenWriteFormatted(gen, L"\r\nsummary(height=%ld)", static_cast<long>((TH ? TH : L) * 3 / 2));
  const std::vector<std::wstring> computations = Computations(gen);
  const GVFontText* labelFont = gen->headingFont ? gen->headingFont : gen->columnFont;
  const int rows = o.crosstab.numRows;
  // Kept at 1 or more because the counter below is taken modulo this number.
  const int32_t values = std::max<int32_t>(o.crosstab.numValues, 1);
  for (int i = 0; i < rows; ++i) {
    const bool last = i == rows - 1;
    // The last row entry gets no group, since its rows are the detail lines themselves. With three
    // row entries, groups of level 1 and 2 are made on entries 0 and 1.
    if (!last && i < EntryCount(gen)) {
      gvGenWriteFormatted(gen, L"\r\ngroup(level=%ld header.height=1 trailer.height=%ld  by=( \"%ls\"))",
                          static_cast<long>(i + 1), static_cast<long>((TH ? TH : L) * 3 / 2), Entry(gen, i).name);
    }
    // Every pass walks all the entries from the left margin again, so that totals in each trailer
    // and in the summary stand at the same x as their entry.
    int32_t x = o.leftMargin;
    size_t counter = 0;
    for (int p = 0; p < EntryCount(gen); ++p) {
      const GVSyntaxDescColumn& entry = Entry(gen, p);
      int32_t h = 0, headingWidth = 0;
      gvGenMeasureText(gen, EntryHeading(entry).c_str(), 0, &h, &headingWidth);
      const int32_t W = std::max(EntryWidth(gen, entry), headingWidth);
      // Captures x and W by reference, so a call writes the slot of the entry the loop is at.
      auto geometry = [&] {
        gvGenWriteFormatted(gen, L"x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" alignment=\"1\" ",
                            static_cast<long>(x), static_cast<long>(o.detailTopMargin), static_cast<long>(TH ? TH : T),
                            static_cast<long>(W));
      };
      // The label stands in the group's own column and joins the group's value to " Total"; the ~
      // before the inner quotes keeps them inside the quoted expression.
      if (p == i && !last) {
        gvGenWriteFormatted(gen, L"\r\ncompute(band=trailer.%ld ", static_cast<long>(i + 1));
        geometry();
        gvGenWriteFormatted(gen, L"expression=\"%ls + ~\" Total~\"\" ", entry.name);
        WriteTotalFont(gen, labelFont);
        if (gen->columnBackground) gvGenWriteBackground(gen, gen->columnBackground);
        if (gen->columnColor) gvGenWriteColor(gen, gen->columnColor);
        gvGenWriteChar(gen, L')');
      }
      // Both conditions are needed: there is one summary band, and the label belongs under its
      // first entry.
      if (p == 0 && i == 0) {
        gvGenWriteText(gen, L"\r\ncompute(band=summary ");
        geometry();
        gvGenWriteText(gen, L"expression=\"~\"Grand Total~\"\"");
        WriteTotalFont(gen, labelFont);
        if (const GVBackgroundText* b = gen->headingBackground ? gen->headingBackground : gen->columnBackground)
          gvGenWriteBackground(gen, b);
        if (const wchar_t* c = gen->headingColor ? gen->headingColor : gen->columnColor) gvGenWriteColor(gen, c);
        gvGenWriteChar(gen, L')');
      }
      if (p >= rows && !computations.empty()) {
        // The computations repeat with every set of value entries. With two values and the names
        // sum and avg, the entries after the row headings get sum, avg, sum, avg. With three
        // values and the same two names, a set gets sum, avg, sum before the counter starts over.
        const std::wstring& computation = computations[counter % computations.size()];
        counter = (counter + 1) % static_cast<size_t>(values);
        // A computation outside these five leaves its entry without totals in the trailers and in
        // the summary.
        const bool totals = computation == L"sum" || computation == L"max" || computation == L"min" ||
                            computation == L"count" || computation == L"avg";
        const bool count = computation == L"count";
        if (totals && !last) {
          gvGenWriteFormatted(gen, L"\r\ncompute(band=trailer.%ld ", static_cast<long>(i + 1));
          geometry();
          // The cells of a count already hold counts, so their total is a sum. Cells of 3 and 4
          // give 7, whereas counting them again would give 2.
          if (count)
            gvGenWriteFormatted(gen, L"expression=\"sum(%ls for group %ld )\" ", entry.name, static_cast<long>(i + 1));
          else
            gvGenWriteFormatted(gen, L"expression=\"%ls(%ls for group %ld)\" ", computation.c_str(), entry.name,
                                static_cast<long>(i + 1));
          WriteTotalFont(gen, gen->columnFont);
          if (gen->columnBackground) gvGenWriteBackground(gen, gen->columnBackground);
          if (gen->columnColor) gvGenWriteColor(gen, gen->columnColor);
          gvGenWriteChar(gen, L')');
        }
        // With a single row entry the first pass is also the last one, so no trailer total is
        // written, but the summary total still is.
        if (totals && i == 0) {
          gvGenWriteText(gen, L"\r\ncompute(band=summary ");
          geometry();
          if (count) gvGenWriteFormatted(gen, L"expression=\"sum(%ls for all )\" ", entry.name);
          else gvGenWriteFormatted(gen, L"expression=\"%ls(%ls for all )\" ", computation.c_str(), entry.name);
          WriteTotalFont(gen, gen->columnFont);
          if (gen->columnBackground) gvGenWriteBackground(gen, gen->columnBackground);
          if (gen->columnColor) gvGenWriteColor(gen, gen->columnColor);
          if (gen->columnBorder) gvGenWriteBorder(gen, gen->columnBorder);
          gvGenWriteChar(gen, L')');
        }
      }
      // x moves on for entries that got no total as well, which keeps the later totals under their
      // own columns.
      x += o.horizontalSpread + W;
    }
  }
  return gen->failed ? 0 : 1;
}
