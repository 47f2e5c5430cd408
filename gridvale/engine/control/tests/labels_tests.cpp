// Label reports: rows per detail and the detail height the sheet gives, the clones
// of the detail objects (built again after a label modify), their positions and
// outlines, and extreme label settings that must neither overflow nor crash.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/tree_helpers.h"
#include "gobs/gob_base.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "gvnetengine/gvnetengine.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "layout/layout_visitor.h"
#include "model/bands.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/labels.h"

namespace {

// Seven rows; `label` holds the label settings of the report section.
std::string LabelReport(const std::string& label) {
  // Sizes are plain pixels in this report (units=1), so the tests can compare label settings with
  // pixel results directly. The designed detail height of 60 is deliberately none of the heights
  // the sheets give, so a result of 60 would show that the label settings were ignored.
  return "release 17;\n"
         "gridvale(units=1 processing=2 " +
         label +
         ")\n"
         "header(height=0) detail(height=60) summary(height=0) footer(height=0)\n"
         "table(column=(type=long name=n dbname=\"n\") retrieve=\"select n from t\")\n"
         "column(band=detail id=1 x=\"2\" y=\"2\" height=\"18\" width=\"50\" name=n)\n"
         "text(band=detail text=\"Label\" x=\"60\" y=\"2\" height=\"18\" width=\"80\" name=t)\n"
         "data(1, 2, 3, 4, 5, 6, 7)\n";
}

// The reference sheet has 10 * 3 = 30 positions. A column step is 100 + 6 = 106 and a row step 50
// + 4 = 54; most expected numbers below come from these two steps.
const std::string kSheet =
    "label.width=100 label.height=50 label.rows=10 label.rows.spacing=4 label.columns=3 label.columns.spacing=6";

// Splits on '\n' and drops whatever follows the last one, so "a\nb\n" gives two lines and "a\nb"
// only "a". Empty lines in between are kept, which keeps the indexes of later results stable.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Unlike Lines, keeps the piece after the last separator, even an empty one. The result therefore
// has at least one word, and the callers may use back() without a check.
std::vector<std::string> Tabs(const std::string& line) {
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t end; (end = line.find('\t', start)) != std::string::npos; start = end + 1)
    words.push_back(line.substr(start, end - start));
  words.push_back(line.substr(start));
  return words;
}

// Runs the tool on a source handed over as process input, with "-" as the first argument and the
// operations after it in the given order. The output lines come in that same order, which is how
// the tests know which index belongs to which operation.
std::vector<std::string> Gvtool(const std::string& source, const std::vector<std::wstring>& operations) {
  std::vector<std::wstring> args = {L"-"};
  args.insert(args.end(), operations.begin(), operations.end());
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args, source);
  // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void. A
  // failed run still returns its lines, so callers check the size before they index.
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  return Lines(run.out);
}

// The clones of `name` in a --band-objects line.
int ClonesOf(const std::string& line, const std::string& name) {
  int count = 0;
  // rfind with position 0 is a prefix test. With the '#' added, "n#1" counts for "n" while the
  // designed object "n" itself does not.
  for (const std::string& word : Tabs(line))
    if (word.rfind(name + "#", 0) == 0) ++count;
  return count;
}

// Owns one compiled instance for the length of a scope. Copying is deleted because two owners
// would destroy the same instance twice.
class Compiled {
 public:
  explicit Compiled(const std::string& source) {
    wchar_t text[GV_SYNTAX_ERROR_SIZE] = {};
    // The converted string is a temporary that lives until the end of this statement, long enough
    // for the call. The error text is not kept: a failed compile shows only as a null instance, so
    // each test asserts on that first.
    instance = gvCompile(kxsupport::FromUtf8(source).value_or(L"").c_str(), text, nullptr, nullptr);
  }
  ~Compiled() {
    if (instance) gvDestroyInstance(instance);
  }
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
  GVInstance* instance = nullptr;
};

// Rows per detail is rows * columns, but at least 1: 10 * 3 = 30, while 10 * 0 and 2 * -4 both
// give 1. The detail height is rows * (height + spacing), the spacing after the last row included:
// 10 * (50 + 4) = 540, 10 * 50 = 500 and 2 * (20 + 5) = 50.
TEST(Labels, RowsPerDetailAndDetailHeightFollowTheSheet) {
  struct Case {
    const char* label;
    const char* rowsPerDetail;
    const char* rowHeight;  // of every row in --layout: the detail band's height
    // The second case has seven details of 500, of which two fit on a page, hence 4 pages. In the
    // first all seven rows share one detail, and in the third 7 * 50 = 350 fits one page.
    const char* pages;      // on Letter sheets at the screen's resolution, 1056 pixels high
  } cases[] = {
      {"label.width=100 label.height=50 label.rows=10 label.rows.spacing=4 label.columns=3", "30", "540", "pages 1"},
      {"label.width=100 label.height=50 label.rows=10 label.columns=0", "1", "500", "pages 4"},
      {"label.width=100 label.height=20 label.rows=2 label.rows.spacing=5 label.columns=-4", "1", "50", "pages 1"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> out =
        Gvtool(LabelReport(c.label), {L"-d", L"gridvale.rows_per_detail", L"--layout"});
    ASSERT_GE(out.size(), 3u) << c.label;
    EXPECT_EQ(out[0], c.rowsPerDetail) << c.label;
    EXPECT_EQ(out[1], c.pages) << c.label;
    EXPECT_EQ(out[2], std::string("1 0 ") + c.rowHeight) << c.label;
  }
}

// Lists the band before and after the modify within one run, so the second listing must come from
// clones built again. The new sheet has 10 rows * 2 columns = 20 positions; clones left from the
// first 30 would raise the counts.
TEST(Labels, EveryDetailObjectHasOneClonePerPositionAfterALabelWidthModify) {
  const std::vector<std::string> out = Gvtool(
      LabelReport(kSheet), {L"--band-objects", L"detail", L"-m", L"gridvale.label.width=40 gridvale.label.columns=2",
                            L"--band-objects", L"detail", L"-d", L"gridvale.rows_per_detail"});
  // One line per operation: the first listing, the modify's answer, the second listing and the
  // described value. That is why the later checks use indexes 2 and 3.
  ASSERT_EQ(out.size(), 4u);
  const std::vector<std::string> before = Tabs(out[0]);
  ASSERT_GE(before.size(), 3u);
  // The designed objects come first, then the clones position by position: n, t, n#1, and so on up
  // to t#30.
  EXPECT_EQ(before[0], "n");
  EXPECT_EQ(before[1], "t");
  EXPECT_EQ(before[2], "n#1");
  EXPECT_EQ(ClonesOf(out[0], "n"), 30);
  EXPECT_EQ(ClonesOf(out[0], "t"), 30);
  EXPECT_EQ(Tabs(out[0]).back(), "t#30");
  // The old generation is gone: exactly one clone per new position.
  EXPECT_EQ(ClonesOf(out[2], "n"), 20);
  EXPECT_EQ(ClonesOf(out[2], "t"), 20);
  EXPECT_EQ(Tabs(out[2]).back(), "t#20");
  EXPECT_EQ(out[3], "20");
}

// Guards against clones being doubled by a round trip: if the image brought its clones along and
// the layout added its own, the counts would be 60 instead of 30.
TEST(Labels, AnImageSavedAfterTheLayoutLoadsWithOneGenerationOfClones) {
  const std::wstring path = kxsupport::FreshTempPath(L"labels", L"sheet.gvo");
  // The sheet is laid out (the clones made) before the image is taken.
  Gvtool(LabelReport(kSheet), {L"--band-objects", L"detail", L"--save-image", path});
  const std::vector<std::wstring> args = {L"--image", path,  L"--band-objects",
                                          L"detail",  L"-d", L"gridvale.rows_per_detail"};
  // Calls RunProcess directly because Gvtool puts "-" in front of the operations, and here the
  // report comes from the image, not from a source.
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args, "");
  // Deleted before the first check that can leave the test, so a failure leaves no file behind.
  DeleteFileW(path.c_str());
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  const std::vector<std::string> out = Lines(run.out);
  ASSERT_EQ(out.size(), 2u) << run.out;
  EXPECT_EQ(ClonesOf(out[0], "n"), 30);
  EXPECT_EQ(ClonesOf(out[0], "t"), 30);
  EXPECT_EQ(out[1], "30");
}

TEST(Labels, PositionsRunAcrossOrDownTheSheet) {
  Compiled across(LabelReport(kSheet));
  ASSERT_NE(across.instance, nullptr);
  // Starts at -1, which no valid position gives, so outputs left unwritten fail the checks.
  int32_t row = -1, column = -1;
  // Positions count from 0. Across, position 4 is row 4 / 3 = 1, column 4 % 3 = 1; down the sheet
  // it is column 4 / 10 = 0, row 4 % 10 = 4.
  gvLabelPosition(across.instance, 4, &row, &column);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  Compiled down(LabelReport(kSheet + " label.topdown=yes"));
  ASSERT_NE(down.instance, nullptr);
  gvLabelPosition(down.instance, 4, &row, &column);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(column, 0);
  // Row 1, column 1 starts at 106,54, one step in each direction. The far edges are start + size +
  // 1: 106 + 100 + 1 = 207 and 54 + 50 + 1 = 105.
  const RECT cell = gvLabelCell(across.instance, 4);
  EXPECT_EQ(cell.left, 106);
  EXPECT_EQ(cell.top, 54);
  EXPECT_EQ(cell.right, 207);
  EXPECT_EQ(cell.bottom, 105);
}

TEST(Labels, TheLastLabelRowsOutlineIsOnePixelShorter) {
  Compiled report(LabelReport(kSheet));
  ASSERT_NE(report.instance, nullptr);
  const RECT first = gvLabelOutline(report.instance, 0);
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(first.top, 0);
  EXPECT_EQ(first.right, 101);
  EXPECT_EQ(first.bottom, 51);
  // Left is 2 * 106 = 212 and top 9 * 54 = 486. The right edge keeps its extra pixel (212 + 101 =
  // 313), the bottom does not (486 + 50 = 536).
  const RECT last = gvLabelOutline(report.instance, 29);  // row 9, column 2
  EXPECT_EQ(last.left, 212);
  EXPECT_EQ(last.top, 486);
  EXPECT_EQ(last.right, 313);
  EXPECT_EQ(last.bottom, 536);
}

TEST(Labels, ExtremeLabelSettingsNeitherOverflowNorCrash) {
  const char* sheets[] = {
      "label.width=32767 label.height=-32768 label.rows=32767 label.rows.spacing=-32768 label.columns=32767 "
      "label.columns.spacing=32767",
      "label.width=-32768 label.height=32767 label.rows=-32768 label.rows.spacing=-32768 label.columns=-32768 "
      "label.columns.spacing=-32768",
      "label.width=0 label.height=0 label.rows=200 label.columns=200",
  };
  // The products are 32767 * 32767, -32768 * -32768 (positive again) and 200 * 200 = 40000, all
  // beyond the limit of 30000 rows per detail.
  const char* rowsPerDetail[] = {"30000", "30000", "30000"};
  for (size_t i = 0; i < std::size(sheets); ++i) {
    const std::vector<std::string> out =
        Gvtool(LabelReport(sheets[i]), {L"-d", L"gridvale.rows_per_detail", L"--layout"});
    ASSERT_GE(out.size(), 3u) << sheets[i];
    EXPECT_EQ(out[0], rowsPerDetail[i]) << sheets[i];
    EXPECT_EQ(out[1], "pages 1") << sheets[i];
    Compiled report(LabelReport(sheets[i]));
    ASSERT_NE(report.instance, nullptr);
    // For the first sheet rows * (height + spacing) would be 32767 * -65536, far below zero, yet
    // the height given must not be negative.
    EXPECT_GE(gvLabelDetailHeight(report.instance), 0);
    const RECT cell = gvLabelCell(report.instance, GV_LABEL_MAX_POSITIONS - 1);
    // Subtracts in 64 bits because the difference of two 32-bit edges can itself overflow. The
    // bound is the narrowest width setting plus the outline's extra pixel: -32768 + 1 = -32767.
    EXPECT_GE(int64_t{cell.right} - cell.left, INT64_C(-32767)) << sheets[i];
  }
}

TEST(Labels, TheDesignedVisibilityIsWrittenAndDescribedAfterTheLayout) {
  // The designed object hides behind its clones; what the user wrote must survive saving.
  std::string source = LabelReport(kSheet);
  const std::string plain = "name=t)";
  // The value holds a fixed part and, after the tab, an expression that differs by row. The
  // searched text occurs once in the report; if it were absent, replace would throw instead of
  // testing the wrong source.
  source.replace(source.find(plain), plain.size(), "name=t visible=\"1\tif(n>3,1,0)\")");
  const std::wstring path = kxsupport::FreshTempPath(L"labels", L"visible.gvo");
  const std::vector<std::string> before = Gvtool(source, {L"-d", L"t.visible", L"-s"});
  const std::vector<std::string> after =
      Gvtool(source, {L"--band-objects", L"detail", L"-d", L"t.visible", L"-s", L"--save-image", path});
  ASSERT_GE(before.size(), 2u);
  EXPECT_NE(before[0].find("if(n"), std::string::npos) << before[0];
  ASSERT_FALSE(after.empty());
  ASSERT_EQ(after.size(), before.size() + 2);  // the band objects, then the save's empty result
  // Without the first and last line, the run with a layout must match the run without one line for
  // line, in both the described visibility and the written syntax.
  EXPECT_EQ(std::vector<std::string>(after.begin() + 1, after.end() - 1), before);
  const kxsupport::ProcessRun reloaded =
      kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", {L"--image", path, L"-d", L"t.visible"}, "");
  DeleteFileW(path.c_str());
  EXPECT_EQ(Lines(reloaded.out), std::vector<std::string>{before[0]}) << reloaded.out;
}

TEST(Labels, ComputedFieldClonesReadTheRowOfTheirPosition) {
  std::string source = LabelReport(kSheet);
  // The compute has to stand before the data, so it goes in at the data clause rather than at the
  // end of the source.
  source.insert(source.find("data("),
                "compute(band=detail expression=\"n*10\" x=\"2\" y=\"30\" height=\"18\" width=\"50\" name=c)\n");
  Compiled report(source);
  ASSERT_NE(report.instance, nullptr);
  // The rows must be loaded before the layout runs, and the clones looked for below exist only
  // after it.
  ASSERT_EQ(report.instance->report->InitData(), 1);
  gvRunLayout(report.instance->report, nullptr, 1);
  GVDetailBand* band = report.instance->report->DetailBand();
  ASSERT_NE(band, nullptr);
  // Indexed by labelCopy, which counts from 1; element 0 stays unused.
  std::vector<std::wstring> texts(8);
  // Stays at row 0 for every clone, so differing texts can only come from each clone's own
  // position: the clone of position 3 reads the third row, 3, and gives "30".
  report.instance->evalRow = 0;
  for (GVGob* gob = band->FirstGob(); gob; gob = gob->next) {
    const GVGobRecord* record = gob->Record();
    const GVGobState* state = record ? gvGobState(record) : nullptr;
    // Skips the designed object, whose labelCopy is below 1, and the clones of positions 8 to 30,
    // for which the seven rows hold no data. The kind check also has to precede the cast to a
    // compute record.
    if (!record || record->kind != GV_GOB_COMPUTE || !state || state->labelCopy < 1 || state->labelCopy > 7) continue;
    wchar_t* text = gvFormatComputeText(report.instance, reinterpret_cast<const GVComputeGobRecord*>(record), nullptr);
    texts[state->labelCopy] = text ? text : L"";
    // The text comes from the instance's pool, so it goes back to that pool and not to the C++
    // heap.
    if (text) KcPoolFree(report.instance->pool, text);
  }
  for (int position = 1; position <= 7; ++position)
    EXPECT_EQ(texts[position], std::to_wstring(position * 10)) << position;
}

// The window is larger than the sheet of 318 by 540 units, so no outline is cut off. The samples
// in position 0 lie at y 25 and 40, below the objects, which end at y 20, so text cannot colour
// them.
TEST(Labels, EveryPositionsOutlineIsDrawnAndTheLastRowsIsOnePixelShorter) {
  painttest::Control control(kxsupport::FromUtf8(LabelReport(kSheet)).value_or(L""), 400, 600);
  ASSERT_TRUE(control.ok()) << control.error;
  painttest::Dib dib(400, 600);
  control.Print(dib);
  const COLORREF black = RGB(0, 0, 0);
  // Position 0: 0,0 - 101,51; the next column starts 6 units further.
  EXPECT_EQ(dib.Pixel(100, 25), black);
  EXPECT_EQ(dib.Pixel(0, 40), black);
  EXPECT_NE(dib.Pixel(103, 25), black);
  EXPECT_EQ(dib.Pixel(106, 40), black);
  // Position 29, the last label row: 212,486 - 313,536 without the + 1.
  EXPECT_EQ(dib.Pixel(250, 486), black);
  EXPECT_EQ(dib.Pixel(250, 535), black);
  EXPECT_NE(dib.Pixel(250, 536), black);
}

}  // namespace
