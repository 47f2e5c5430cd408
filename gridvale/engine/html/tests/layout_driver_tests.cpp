// The layout driver's order of calls, recorded by a renderer that writes one line per
// call: headers and sections, group headers and trailers, detail rows, the summary
// only when the walk reaches the last row, page-break requests after new-page groups.
#include <gtest/gtest.h>

#include <string>

#include "html/text_renderer.h"
#include "layout/tests/layout_fixture.h"

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;
using layouttest::Rows;

namespace {

// Records the driver's calls as text, so that a whole run compares as one string. Lines starting
// with "band" come from RenderBand, those starting with "rows" from a region the driver obtained
// through CreateRegion. The range query, the two Wants questions and the region attributes leave
// no line.
class Recorder : public GVTextRenderer {
 public:
  Recorder(int32_t first, int32_t end, int32_t step) : first_(first), end_(end), step_(step) {}

  std::string log;

  void BeginReport(GVInstance* instance) override {
    // Name and PrepareRow read through this pointer, which is null until now, so the driver has to
    // call BeginReport before it renders a band or prepares a row.
    instance_ = instance;
    Line("report");
  }
  // Hands the driver the test's range. The end is exclusive: first 1 and end 3 render rows 1 and
  // 2.
  void GetRowRange(int32_t* first, int32_t* end, int32_t* step) override {
    *first = first_;
    *end = end_;
    *step = step_;
  }
  void BeginDocument() override { Line("document"); }
  void BeginRow(int32_t row, int section) override { Line("begin " + Row(row, section)); }
  void EndRow(int32_t row, int section) override { Line("end " + Row(row, section)); }
  // Answering 1 here and below lets the background and foreground bands through; they still appear
  // only when they have a control.
  int WantsBackground() override { return 1; }
  int WantsForeground() override { return 1; }
  void WriteRegionAttributes(GVTextBuffer*, GVBandRecord*) override {}
  void RenderBand(GVBandRecord* band, int32_t row, int section) override {
    Line("band " + Name(band) + " " + Row(row, section));
  }
  GVTextRegion* CreateRegion(GVBandRecord* band) override { return new Region(this, Name(band)); }
  void EndDocument(GVTextBuffer*) override { Line("done"); }
  // Logs the instance's evaluation row, which the driver must already have moved to the current
  // row by the time of this call.
  void PrepareRow() override { Line("prepare eval=" + std::to_string(instance_->evalRow)); }

  void Line(const std::string& text) { log += text + "\n"; }

 private:
  // Stands for one band's output. It keeps the band's name as a copy and writes to the log of the
  // recorder that made it, which has to outlive it.
  class Region : public GVTextRegion {
   public:
    Region(Recorder* owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    // The end row is logged only when one is given. Detail rows get it, as in "rows detail 0 to
    // 3", while group headers and trailers arrive with GV_TEXT_NO_END_ROW and show just their row.
    void RenderRows(int32_t row, int section, int32_t endRow) override {
      owner_->Line("rows " + name_ + " " + Row(row, section) +
                   (endRow == GV_TEXT_NO_END_ROW ? "" : " to " + std::to_string(endRow)));
    }

   private:
    Recorder* owner_;
    std::string name_;
  };

  static std::string Row(int32_t row, int section) { return std::to_string(row) + (section ? " section" : ""); }
  // Bands are recognised by address. Headers form a chain numbered from 1, and group levels are
  // stored from 0, hence the + 1. An unknown band yields "?", so it shows up in the log as a
  // mismatch.
  std::string Name(const GVBandRecord* band) const {
    if (band == instance_->detailBand) return "detail";
    if (band == instance_->summaryBand) return "summary";
    if (band == instance_->footerBand) return "footer";
    if (band == instance_->backgroundBand) return "background";
    if (band == instance_->foregroundBand) return "foreground";
    int n = 1;
    for (const GVBandRecord* header = instance_->headerBands; header; header = header->next, ++n)
      if (band == header) return "header" + std::to_string(n);
    for (const GVGroupRecord* group = instance_->groups; group; group = group->next) {
      if (band == &group->header) return "gheader" + std::to_string(group->level + 1);
      if (band == &group->trailer) return "gtrailer" + std::to_string(group->level + 1);
    }
    return "?";
  }

  GVInstance* instance_ = nullptr;
  int32_t first_, end_, step_;
};

// A text control in a band.
std::wstring Text(const std::wstring& band, const std::wstring& name) {
  return L"text(band=" + band + L" text=\"" + name + L"\" x=\"0\" y=\"0\" height=\"8\" width=\"40\" name=" + name +
         L")\r\n";
}

struct DriverCase {
  const char* name;
  const wchar_t* rows;    // one group letter per row
  const wchar_t* groups;  // group clauses
  const wchar_t* bands;   // bands that get a control
  // The rendered range, end exclusive. It may cover only part of the rows, which is how a page
  // from the middle is tested.
  int32_t first, end;
  const char* log;
};

// The closing section carries the last rendered row, end - 1: row 2 for the range 0 to 3, and -1
// for the empty range 0 to 0. In the two-level case the walk starts at row 1, inside group A, and
// still writes both headers there; row 2 gets no outer trailer because group B goes on in row 3. A
// page break is requested as band detail with row -99999: it follows the trailer of row 1, but not
// that of row 3, the last.
const DriverCase kCases[] = {
    {"plain rows with every band", L"AAA", L"", L"header detail summary footer background foreground", 0, 3,
     "report\ndocument\nbegin 0 section\nband background 0 section\nband header1 0 section\nend 0 section\n"
     "begin 0\nprepare eval=0\nrows detail 0 to 3\nend 0\n"
     "begin 1\nprepare eval=1\nrows detail 1 to 3\nend 1\n"
     "begin 2\nprepare eval=2\nrows detail 2 to 3\nend 2\n"
     "begin 2 section\nband summary 2\nband footer 2\nband foreground 0 section\nend 2 section\ndone\n"},
    {"bands without controls are skipped, the header chain is not", L"A", L"", L"detail", 0, 1,
     "report\ndocument\nbegin 0 section\nband header1 0 section\nend 0 section\n"
     "begin 0\nprepare eval=0\nrows detail 0 to 1\nend 0\nbegin 0 section\nend 0 section\ndone\n"},
    {"an empty range renders the sections only, no summary", L"AAA", L"", L"detail summary footer", 0, 0,
     "report\ndocument\nbegin 0 section\nband header1 0 section\nend 0 section\n"
     "begin -1 section\nband footer -1\nend -1 section\ndone\n"},
    {"a page from the middle renders no summary", L"AAAA", L"", L"detail summary footer", 1, 3,
     "report\ndocument\nbegin 1 section\nband header1 1 section\nend 1 section\n"
     "begin 1\nprepare eval=1\nrows detail 1 to 3\nend 1\n"
     "begin 2\nprepare eval=2\nrows detail 2 to 3\nend 2\n"
     "begin 2 section\nband footer 2\nend 2 section\ndone\n"},
    {"group headers at starts, trailers at ends", L"AAB",
     L"group(level=1 header.height=10 trailer.height=10 by=(\"g\"))\r\n", L"detail gheader gtrailer", 0, 3,
     "report\ndocument\nbegin 0 section\nband header1 0 section\nend 0 section\n"
     "begin 0\nprepare eval=0\nrows gheader1 0\nrows detail 0 to 3\nend 0\n"
     "begin 1\nprepare eval=1\nrows detail 1 to 3\nrows gtrailer1 1\nend 1\n"
     "begin 2\nprepare eval=2\nrows gheader1 2\nrows detail 2 to 3\nrows gtrailer1 2\nend 2\n"
     "begin 2 section\nend 2 section\ndone\n"},
    {"the first rendered row gets every header, inner before outer trailer", L"AABB",
     L"group(level=1 header.height=10 trailer.height=10 by=(\"g\"))\r\n"
     L"group(level=2 header.height=10 trailer.height=10 by=(\"n\"))\r\n",
     L"detail gheader gtrailer", 1, 3,
     "report\ndocument\nbegin 1 section\nband header1 1 section\nend 1 section\n"
     "begin 1\nprepare eval=1\nrows gheader1 1\nrows gheader2 1\nrows detail 1 to 3\n"
     "rows gtrailer2 1\nrows gtrailer1 1\nend 1\n"
     "begin 2\nprepare eval=2\nrows gheader1 2\nrows gheader2 2\nrows detail 2 to 3\nrows gtrailer2 2\nend 2\n"
     "begin 2 section\nend 2 section\ndone\n"},
    {"new-page groups ask for a break, but not after the last row", L"AABB",
     L"group(level=1 header.height=10 trailer.height=10 by=(\"g\") newpage=yes)\r\n", L"detail gtrailer", 0, 4,
     "report\ndocument\nbegin 0 section\nband header1 0 section\nend 0 section\n"
     "begin 0\nprepare eval=0\nrows detail 0 to 4\nend 0\n"
     "begin 1\nprepare eval=1\nrows detail 1 to 4\nrows gtrailer1 1\nband detail -99999\nend 1\n"
     "begin 2\nprepare eval=2\nrows detail 2 to 4\nend 2\n"
     "begin 3\nprepare eval=3\nrows detail 3 to 4\nrows gtrailer1 3\nend 3\n"
     "begin 3 section\nend 3 section\ndone\n"},
    {"a group band 1 pixel high writes nothing", L"AB",
     L"group(level=1 header.height=1 trailer.height=1 by=(\"g\"))\r\n", L"detail gheader gtrailer", 0, 2,
     "report\ndocument\nbegin 0 section\nband header1 0 section\nend 0 section\n"
     "begin 0\nprepare eval=0\nrows detail 0 to 2\nend 0\n"
     "begin 1\nprepare eval=1\nrows detail 1 to 2\nend 1\n"
     "begin 1 section\nend 1 section\ndone\n"},
};

// Splits the list at single spaces and makes one control per band. The words gheader and gtrailer
// stand for the level 1 bands, header.1 and trailer.1; other words are used as band names
// directly.
std::wstring Controls(const std::wstring& bands) {
  std::wstring out;
  size_t start = 0;
  while (start < bands.size()) {
    size_t stop = bands.find(L' ', start);
    if (stop == std::wstring::npos) stop = bands.size();
    const std::wstring band = bands.substr(start, stop - start);
    if (band == L"gheader") out += Text(L"header.1", L"gh");
    else if (band == L"gtrailer") out += Text(L"trailer.1", L"gt");
    else out += Text(band, L"t_" + band);
    // Skips the space. After the last word, stop is the list's size, so start passes it and the
    // loop ends.
    start = stop + 1;
  }
  return out;
}

// GoogleTest registers its cases as Cases/DriverOrder, apart from the plain TEST(DriverOrder, ...)
// tests below.
class DriverOrder : public ::testing::TestWithParam<DriverCase> {};

TEST_P(DriverOrder, CallsTheRendererInOrder) {
  const DriverCase& c = GetParam();
  Parts parts;
  parts.rows = Rows(c.rows);
  parts.sections = std::wstring(c.groups) + Controls(c.bands);
  // Controls covers level 1 only, so a case with a second group needs its bands filled here; bands
  // without controls would be missing from the log.
  if (std::wstring(c.groups).find(L"level=2") != std::wstring::npos)
    parts.sections += Text(L"header.2", L"gh2") + Text(L"trailer.2", L"gt2");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // No case has a row 7, so this value can survive the run only if the driver puts it back after
  // moving it from row to row.
  report.instance->evalRow = 7;

  Recorder recorder(c.first, c.end, 1);
  GVTextLayoutDriver driver({&recorder, report.instance});
  // The recorder never uses a text buffer, so the run gets none.
  driver.Run(nullptr, 0);
  EXPECT_EQ(recorder.log, c.log);
  EXPECT_EQ(report.instance->evalRow, 7);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverOrder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DriverCase>& info) {
                           // Replaces everything but letters and digits, as GoogleTest accepts no
                           // spaces or commas in names. The cast is needed because isalnum is
                           // undefined for negative char values.
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(DriverOrder, NoGroupPageBreaksFlagSuppressesTheRequests) {
  Parts parts;
  parts.rows = Rows(L"AB");
  // Rows A and B form two groups, so without the flag a break would be requested after row 0, as
  // in the new-page case of the table.
  parts.sections =
      L"group(level=1 header.height=10 trailer.height=10 by=(\"g\") newpage=yes)\r\n" + Controls(L"detail gtrailer");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.instance->viewFlags |= GV_VIEW_NO_GROUP_PAGE_BREAKS;
  Recorder recorder(0, 2, 1);
  GVTextLayoutDriver({&recorder, report.instance}).Run(nullptr, 0);
  EXPECT_EQ(recorder.log.find("-99999"), std::string::npos) << recorder.log;
}

TEST(DriverOrder, StepsOverMultiRowDetails) {
  Parts parts;
  parts.rows = Rows(L"AAAAA");
  parts.sections = Controls(L"detail");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // Five rows in steps of two start lines at rows 0, 2 and 4. The last line is short: it is told
  // to end at 5, not 6, and the closing section carries row 4, the start of that line.
  Recorder recorder(0, 5, 2);
  GVTextLayoutDriver({&recorder, report.instance}).Run(nullptr, 0);
  EXPECT_NE(recorder.log.find("rows detail 4 to 5\nend 4\nbegin 4 section\n"), std::string::npos) << recorder.log;
  // Row 1 belongs to the line begun at row 0 and must not begin one of its own. The newline in the
  // search text keeps it from matching longer numbers or a section line.
  EXPECT_EQ(recorder.log.find("begin 1\n"), std::string::npos) << recorder.log;
}

}  // namespace
