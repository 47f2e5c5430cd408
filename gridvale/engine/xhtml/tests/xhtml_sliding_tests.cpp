// Measuring and sliding on XHTML pages: the rows a one-line text is estimated to wrap to,
// the names a report shows instead of its data, and a label report's outlines and rows,
// through the pages of real reports.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "layout/tests/layout_fixture.h"
#include "xhtml/tests/xhtml_page_fixture.h"
#include "model/gridvale.h"
#include "model/output_facade.h"
#include "rowdata/query_mode.h"
#include "rowstore/item_access.h"

namespace {

using layouttest::Parts;
using layouttest::Report;
using xhtmltest::PageOf;

// The pixels of the first "height:" after `key` on a line of the page's own (not of a
// nested child's) elements, -1 when there is none.
int32_t HeightAfter(const std::wstring& page, const wchar_t* key) {
  for (size_t from = page.find(key); from != std::wstring::npos; from = page.find(key, from + 1)) {
    const size_t line = page.rfind(L'\n', from);
    if (line != std::wstring::npos && page.compare(line + 1, 6, L".webGV") && page.compare(line + 1, 4, L"<div"))
      continue;
    const size_t at = page.find(L"height:", from);
    return at == std::wstring::npos ? -1 : static_cast<int32_t>(wcstol(page.c_str() + at + 7, nullptr, 10));
  }
  return -1;
}

const wchar_t* const kFirstDetailRule = L"_band_1{position";
const wchar_t* const kContainer = L"<div style=\"position:relative; ";

// A one-line column in an auto-height detail band is estimated to wrap at its blanks (or,
// without blanks, at its hyphens): the row's region grows by a font height (13 pixels for
// 10 points) for each break, and the text loses its outer blanks. Arial 10 points is 7
// pixels a character: a column 40 pixels wide holds 5.
TEST(XHTMLSliding, AWrappedOneLineTextGrowsItsRegion) {
  const struct {
    const char* what;
    const wchar_t* value;
    const wchar_t* columnHeight;
    bool autoHeight;
    int32_t region;
    const wchar_t* shown;
  } cases[] = {
      {"three words of four letters", L"  abcd efgh ijkl  ", L"16", true, 46, L">abcd efgh ijkl<"},
      {"hyphens in a text without blanks", L"abcd-efgh-ijkl", L"16", true, 46, L">abcd-efgh-ijkl<"},
      {"a last word running on", L"abcd efghijklmnop", L"16", true, 33, L">abcd efghijklmnop<"},
      {"one word of twenty letters", L"abcdefghijklmnopqrst", L"16", true, 20, L">abcdefghijklmnopqrst<"},
      {"a text that fits", L"ab cd", L"16", true, 20, L">ab cd<"},
      {"a band of fixed height", L"  abcd efgh ijkl  ", L"16", false, 20, L">  abcd efgh ijkl  <"},
      {"a column of several lines", L"abcd efgh ijkl", L"48", true, 20, L">abcd efgh ijkl<"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Parts parts;
    parts.bands = std::wstring(L"header(height=20)\r\ndetail(height=20") +
                  (c.autoHeight ? L" height.autosize=yes" : L"") + L")\r\n";
    parts.columns = L"column=(type=char(40) name=g dbname=\"g\") column=(type=number name=n dbname=\"n\")";
    parts.rows = std::wstring(L"\"") + c.value + L"\" 1";
    parts.sections = std::wstring(L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"") + c.columnHeight +
                     L"\" width=\"40\" name=g font.face=\"Arial\" font.height=\"-10\")\r\n";
    Report report(parts);
    ASSERT_NE(report.instance, nullptr) << report.error;
    const std::wstring page = PageOf(report.instance);
    EXPECT_EQ(HeightAfter(page, kFirstDetailRule), c.region) << page;
    EXPECT_EQ(HeightAfter(page, kContainer), 20 + c.region) << page;
    EXPECT_NE(page.find(c.shown), std::wstring::npos) << page;
  }
}

// A report showing names instead of data: a column shows its control's name, else its
// column's; a computed field its name, else its expression; a text its name.
TEST(XHTMLSliding, NamesModeShowsTheControlsNames) {
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=20)\r\n";
  parts.rows = L"\"x\" 1";
  parts.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=gc)\r\n"
      L"column(band=detail id=2 x=\"50\" y=\"1\" height=\"16\" width=\"40\")\r\n"
      L"compute(band=detail x=\"100\" y=\"1\" height=\"16\" width=\"60\" expression=\"n * 2\" name=twice)\r\n"
      L"compute(band=detail x=\"170\" y=\"1\" height=\"16\" width=\"60\" expression=\"n * 3\")\r\n"
      L"text(band=header x=\"1\" y=\"1\" height=\"16\" width=\"80\" text=\"Title\" name=t_title)\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring data = PageOf(report.instance);
  report.instance->stateFlags |= 0x20;
  const std::wstring names = PageOf(report.instance);
  for (const wchar_t* shown : {L">x<", L">Title<", L"value=\"2\"", L"value=\"3\""})
    EXPECT_NE(data.find(shown), std::wstring::npos) << shown << data;
  for (const wchar_t* shown : {L">gc<", L">n<", L"value=\"twice\"", L"value=\"n * 3\"", L">t_title<"})
    EXPECT_NE(names.find(shown), std::wstring::npos) << shown << names;
  for (const wchar_t* data : {L">x<", L">Title<", L"value=\"2\""})
    EXPECT_EQ(names.find(data), std::wstring::npos) << data << names;
}

// A report in query mode shows each row's criteria as typed; the sort row of query-sort
// mode shows no text that begins with "(".
TEST(XHTMLSliding, QueryModeShowsTheCriteria) {
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=20)\r\n";
  parts.rows = L"\"x\" 1";
  parts.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=g)\r\n"
      L"column(band=detail id=2 x=\"50\" y=\"1\" height=\"16\" width=\"40\" name=n)\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  GVQueryMode query(report.instance);
  ASSERT_EQ(query.Toggle(0), 1);
  // As the report's editor does: the criteria and the text typed.
  const auto type = [&](const wchar_t* text, int32_t row, int column) {
    ASSERT_EQ(query.SetCriteria(text, row, column), 0);
    ASSERT_EQ(gvItemSetString(report.instance->rowData, report.instance, 0, row + 1, column, text), 0);
  };
  // The text of the element whose id ends with `id`.
  const auto textOf = [](const std::wstring& page, const std::wstring& id) {
    const size_t at = page.find(L"_" + id + L"\" ");
    if (at == std::wstring::npos) return std::wstring(L"<none>");
    const size_t open = page.find(L'>', at) + 1;
    return page.substr(open, page.find(L'<', open) - open);
  };
  type(L"> a", 0, 1);
  type(L"abc", 1, 1);
  const std::wstring page = PageOf(report.instance);
  EXPECT_EQ(textOf(page, L"g_0"), L"&gt; a") << page;
  EXPECT_EQ(textOf(page, L"g_1"), L"abc") << page;
  EXPECT_EQ(page.find(L">x<"), std::wstring::npos) << page;
  query.ToggleSort();
  type(L"(a", 0, 1);
  const std::wstring sorted = PageOf(report.instance);
  EXPECT_EQ(textOf(sorted, L"g_0"), L"") << sorted;
  // The criteria rows follow the sort row.
  EXPECT_EQ(textOf(sorted, L"g_1"), L"&gt; a") << sorted;
}

// Whether the page's element of id `id` (the client name, "_" and the control's name and
// row) is an editable text input rather than a block showing the text.
bool IsInput(const std::wstring& page, const std::wstring& id) {
  const size_t at = page.find(L"_" + id + L"\"");
  if (at == std::wstring::npos) return false;
  const size_t tag = page.rfind(L'<', at);
  return tag != std::wstring::npos && page.compare(tag, 6, L"<input") == 0;
}

// In query mode each row says how a column is edited: on the sort row of query sort only
// the current column takes a sort choice, the others are not editable; on the criteria
// rows a display-only column whose criteria override its edit style takes a plain edit,
// one without the override stays display-only.
TEST(XHTMLSliding, QueryModeRowsTakeTheirEditKinds) {
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=20)\r\n";
  parts.rows = L"\"x\" 1";
  parts.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=g edit.limit=0 "
      L"tabsequence=10)\r\n"
      L"column(band=detail id=2 x=\"50\" y=\"1\" height=\"16\" width=\"40\" name=n edit.limit=0 "
      L"edit.displayonly=yes criteria.override_edit=yes tabsequence=20)\r\n"
      L"column(band=detail id=2 x=\"100\" y=\"1\" height=\"16\" width=\"40\" name=m edit.limit=0 "
      L"edit.displayonly=yes tabsequence=30)\r\n"
      L"htmlgen(clientscriptable=\"yes\")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring plain = PageOf(report.instance);
  EXPECT_TRUE(IsInput(plain, L"g_0")) << plain;
  EXPECT_FALSE(IsInput(plain, L"n_0")) << plain;
  GVQueryMode query(report.instance);
  ASSERT_EQ(query.Toggle(0), 1);
  const struct {
    const char* what;
    bool sort;
    int32_t current;  // the current column
    bool g0, n0, m0, g1, n1, m1;
  } cases[] = {
      {"criteria rows", false, 1, true, true, false, true, true, false},
      {"the sort row, g current", true, 1, true, false, false, true, true, false},
      {"the sort row, n current", true, 2, false, true, true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if ((report.instance->querySort != 0) != c.sort) query.ToggleSort();
    ASSERT_EQ(gvReportSetCurrentCell(report.instance->report, 1, c.current), 0);
    const std::wstring page = PageOf(report.instance);
    EXPECT_EQ(IsInput(page, L"g_0"), c.g0) << page;
    EXPECT_EQ(IsInput(page, L"n_0"), c.n0) << page;
    EXPECT_EQ(IsInput(page, L"m_0"), c.m0) << page;
    EXPECT_EQ(IsInput(page, L"g_1"), c.g1) << page;
    EXPECT_EQ(IsInput(page, L"n_1"), c.n1) << page;
    EXPECT_EQ(IsInput(page, L"m_1"), c.m1) << page;
  }
}

// A label report of 2 x 2 labels a detail: each detail region draws four outlines, placed
// by label size and gaps, and each label's controls take that label's row.
TEST(XHTMLSliding, LabelReportsDrawOutlinesAndGiveEachLabelItsRow) {
  Parts parts;
  parts.report =
      L"processing=2 label.width=100 label.height=50 label.columns=2 label.columns.spacing=10 "
      L"label.rows=2 label.rows.spacing=5 rows_per_detail=4";
  parts.bands = L"header(height=0)\r\ndetail(height=110)\r\n";
  parts.rows = layouttest::Rows(L"abcdef");
  parts.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=g)\r\n"
      L"text(band=detail x=\"1\" y=\"20\" height=\"16\" width=\"40\" text=\"lbl\" name=t1)\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  ASSERT_EQ(report.instance->rowsPerDetail, 4);
  const std::wstring page = PageOf(report.instance);
  const struct {
    const wchar_t* rule;
  } outlines[] = {
      {L".webGV_label00{position:absolute;left:0px;top:0px;width:100px;height:50px;}"},
      {L".webGV_label01{position:absolute;left:110px;top:0px;width:100px;height:50px;}"},
      {L".webGV_label02{position:absolute;left:0px;top:55px;width:100px;height:50px;}"},
      {L".webGV_label03{position:absolute;left:110px;top:55px;width:100px;height:50px;}"},
      {L".webGV_label10{position:absolute;left:0px;top:0px;width:100px;height:50px;}"},
  };
  for (const auto& outline : outlines) EXPECT_NE(page.find(outline.rule), std::wstring::npos) << outline.rule << page;
  EXPECT_NE(page.find(L"<div class=\"webGV_label00\" id=\"webGV_label00\"></div>"), std::wstring::npos) << page;
  // Each label's text is that label's: its id carries the label's row, at the label's place.
  for (const wchar_t* rule :
       {L"_t1_0{position:absolute;left:1px;top:20px;", L"_t1_1{position:absolute;left:111px;top:20px;",
        L"_t1_2{position:absolute;left:1px;top:75px;", L"_t1_3{position:absolute;left:111px;top:75px;",
        L"_t1_4{position:absolute;left:1px;top:20px;", L"_t1_5{position:absolute;left:111px;top:20px;"})
    EXPECT_NE(page.find(rule), std::wstring::npos) << rule << page;
}

// Every row of an N-up or a label detail has its client row, once: the detail's later rows
// as its region begins them, a label's row once however many of its controls are shown.
TEST(XHTMLSliding, EveryRowOfADetailHasItsClientRowOnce) {
  const struct {
    const char* what;
    const wchar_t* report;
    const wchar_t* sections;
  } cases[] = {
      {"three rows a detail", L"rows_per_detail=3",
       L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=g)\r\n"
       L"column(band=detail id=1 x=\"50\" y=\"1\" height=\"16\" width=\"40\" name=g_2 row_in_detail=2)\r\n"
       L"column(band=detail id=1 x=\"100\" y=\"1\" height=\"16\" width=\"40\" name=g_3 row_in_detail=3)\r\n"},
      {"the third row's column first", L"rows_per_detail=3",
       L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=g_3 row_in_detail=3)\r\n"
       L"column(band=detail id=1 x=\"50\" y=\"1\" height=\"16\" width=\"40\" name=g)\r\n"
       L"column(band=detail id=1 x=\"100\" y=\"1\" height=\"16\" width=\"40\" name=g_2 row_in_detail=2)\r\n"},
      {"labels of two controls", L"processing=2 label.width=100 label.height=40 label.columns=2 rows_per_detail=2",
       L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=g)\r\n"
       L"column(band=detail id=2 x=\"1\" y=\"20\" height=\"16\" width=\"40\" name=n)\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Parts parts;
    parts.report = c.report;
    parts.bands = L"header(height=0)\r\ndetail(height=40)\r\n";
    parts.rows = layouttest::Rows(L"abcde");
    parts.sections = std::wstring(c.sections) + L"htmlgen(clientscriptable=\"yes\")\r\n";
    Report report(parts);
    ASSERT_NE(report.instance, nullptr) << report.error;
    const std::wstring page = PageOf(report.instance);
    for (int row = 0; row < 5; ++row) {
      SCOPED_TRACE(row);
      const std::wstring created = L".rows[" + std::to_wstring(row) + L"] = new HTGV_RowClass(";
      const std::wstring info = L".rowInfos[" + std::to_wstring(row) + L"] = new HTGV_RowInfoClass(";
      const size_t first = page.find(created);
      ASSERT_NE(first, std::wstring::npos) << page;
      EXPECT_EQ(page.find(created, first + 1), std::wstring::npos) << page;
      const size_t infoAt = page.find(info);
      ASSERT_NE(infoAt, std::wstring::npos) << page;
      EXPECT_EQ(page.find(info, infoAt + 1), std::wstring::npos) << page;
    }
    EXPECT_EQ(page.find(L".rows[5] ="), std::wstring::npos) << page;
  }
}

bool WriteText(const std::wstring& path, const std::string& text) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
  return fclose(file) == 0 && written;
}

// The style rule of a control of the page: "left:..;top:..;..." after its class name.
std::wstring RuleOf(const std::wstring& page, const std::wstring& control) {
  const size_t at = page.find(control + L"{position");
  if (at == std::wstring::npos) return L"";
  return page.substr(at + control.size() + 1, page.find(L'}', at) - at - control.size() - 1);
}

// A nested report is as high as its child's page (three rows of 20 pixels), and its band
// grows to hold it; in an auto-height detail band a nested report of its own auto height
// that grew slides the controls below it down by its growth, and the band grows to hold
// them; a control beside it stays.
// A nested report's page takes the parent's paging switches: on a display-only parent the
// child's editable column is shown as text; without the switch it is an input.
TEST(XHTMLSliding, ANestedReportTakesTheParentsPagingSwitches) {
  const std::wstring folder = kxsupport::FreshTempPath(L"gvslide", L"switches");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring library = folder + L"\\kids.kxl";
  ASSERT_EQ(kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxlibtool.exe", {L"create", library}).exitCode, 0u);
  ASSERT_EQ(kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", {L"-", L"--save-library", library, L"kid"},
                                  "release 17;\ngridvale(units=1 processing=0)\n"
                                  "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
                                  "table(column=(type=char(10) name=v dbname=\"v\"))\n"
                                  "column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"50\" name=v "
                                  "tabsequence=10 edit.limit=10)\n"
                                  "data(\"x1\")\n")
                .out,
            "1\n");
  const std::wstring sourcePath = folder + L"\\parent.srd", pagePath = folder + L"\\page.xhtml";
  ASSERT_TRUE(WriteText(sourcePath,
                        "release 17;\ngridvale(units=1 processing=0)\n"
                        "header(height=0) summary(height=0) footer(height=0) detail(height=40)\n"
                        "table(column=(type=char(10) name=p dbname=\"p\"))\n"
                        "column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"50\" name=p "
                        "tabsequence=10 edit.limit=10)\n"
                        "report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" name=kid dataobject=\"kid\")\n"
                        "data(\"p1\")\n"));
  for (const bool displayOnly : {false, true}) {
    SCOPED_TRACE(displayOnly ? "display only" : "input form");
    std::vector<std::wstring> args = {sourcePath, L"--lib", library};
    if (displayOnly) args.insert(args.end(), {L"--modify", L"gridvale.htmlgen.displayonly=yes"});
    args.insert(args.end(), {L"--xhtml", L"0", pagePath});
    kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args);
    const std::wstring page = kxsupport::FromUtf8(kxsupport::ReadFileBytes(pagePath)).value_or(L"");
    DeleteFileW(pagePath.c_str());
    // The parent holds a nested report, so it has no tab order and shows its own column
    // as text either way.
    EXPECT_NE(page.find(L">p1<"), std::wstring::npos) << page;
    EXPECT_EQ(page.find(L"value=\"p1\""), std::wstring::npos) << page;
    EXPECT_EQ(page.find(L"value=\"x1\"") != std::wstring::npos, !displayOnly) << page;
    EXPECT_EQ(page.find(L">x1<") != std::wstring::npos, displayOnly) << page;
  }
  DeleteFileW(sourcePath.c_str());
  DeleteFileW(library.c_str());
  RemoveDirectoryW(folder.c_str());
}

TEST(XHTMLSliding, ANestedReportsHeightSlidesTheControlsBelowIt) {
  const std::wstring folder = kxsupport::FreshTempPath(L"gvslide", L"");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring library = folder + L"\\kids.kxl";
  DeleteFileW(library.c_str());
  ASSERT_EQ(kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxlibtool.exe", {L"create", library}).exitCode, 0u);
  const std::string kid =
      "release 17;\ngridvale(units=1 processing=0)\n"
      "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
      "table(column=(type=char(10) name=v dbname=\"v\"))\n"
      "column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"50\" name=v)\n"
      "data(\"x1\", \"x2\", \"x3\")\n";
  ASSERT_EQ(
      kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", {L"-", L"--save-library", library, L"kid"}, kid)
          .out,
      "1\n");
  const struct {
    const char* what;
    const wchar_t* detail;
    const wchar_t* reportFlags;
    int32_t region;
    const wchar_t* below;  // the rule of the text below the nested report
  } cases[] = {
      {"sliding", L"detail(height=40 height.autosize=yes)", L" height.autosize=yes", 78,
       L"position:absolute;left:70px;top:62px;width:80px;height:16px;"},
      {"a band of fixed height", L"detail(height=40)", L" height.autosize=yes", 61,
       L"position:absolute;left:70px;top:32px;width:80px;height:16px;"},
      {"a report of fixed height", L"detail(height=40 height.autosize=yes)", L"", 61,
       L"position:absolute;left:70px;top:32px;width:80px;height:16px;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring source = std::wstring(
                                    L"release 17;\ngridvale(units=1 processing=0)\n"
                                    L"header(height=0) summary(height=0) footer(height=0) ") +
                                c.detail +
                                L"\ntable(column=(type=long name=id dbname=\"id\"))\n"
                                L"report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" name=kid "
                                L"dataobject=\"kid\"" +
                                c.reportFlags +
                                L")\n"
                                L"text(band=detail x=\"70\" y=\"32\" height=\"16\" width=\"80\" text=\"below\" "
                                L"name=below font.face=\"Arial\" font.height=\"-10\")\n"
                                L"text(band=detail x=\"1\" y=\"32\" height=\"16\" width=\"40\" text=\"beside\" "
                                L"name=beside font.face=\"Arial\" font.height=\"-10\")\n"
                                L"data(1)\n";
    const std::wstring sourcePath = folder + L"\\parent.srd", pagePath = folder + L"\\page.xhtml";
    ASSERT_TRUE(WriteText(sourcePath, kxsupport::Narrow(source)));
    kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe",
                          {sourcePath, L"--lib", library, L"--xhtml", L"0", pagePath});
    const std::wstring page = kxsupport::FromUtf8(kxsupport::ReadFileBytes(pagePath)).value_or(L"");
    DeleteFileW(sourcePath.c_str());
    DeleteFileW(pagePath.c_str());
    EXPECT_EQ(HeightAfter(page, L"_band_0{position"), c.region) << page;
    EXPECT_EQ(HeightAfter(page, kContainer), c.region) << page;
    EXPECT_EQ(RuleOf(page, L"_below_0"), c.below) << page;
    EXPECT_EQ(RuleOf(page, L"_beside_0"), L"position:absolute;left:1px;top:32px;width:40px;height:16px;") << page;
    EXPECT_NE(page.find(L">x3<"), std::wstring::npos) << page;
  }
  {
    // A child in pixels on a page in thousandths of an inch: 11 thousandths a pixel.
    SCOPED_TRACE("a pixel child on a page in inches");
    const std::wstring sourcePath = folder + L"\\inches.srd", pagePath = folder + L"\\inches.xhtml";
    ASSERT_TRUE(WriteText(sourcePath,
                          "release 17;\ngridvale(units=2 processing=0)\n"
                          "header(height=0) summary(height=0) footer(height=0) detail(height=400)\n"
                          "table(column=(type=long name=id dbname=\"id\"))\n"
                          "report(band=detail x=\"600\" y=\"10\" height=\"300\" width=\"2000\" name=kid "
                          "dataobject=\"kid\")\n"
                          "data(1)\n"));
    kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe",
                          {sourcePath, L"--lib", library, L"--xhtml", L"0", pagePath});
    const std::wstring page = kxsupport::FromUtf8(kxsupport::ReadFileBytes(pagePath)).value_or(L"");
    DeleteFileW(sourcePath.c_str());
    DeleteFileW(pagePath.c_str());
    // The child's page keeps its pixels; the parent's band reaches its bottom at 0.010in + 0.660in.
    EXPECT_NE(page.find(L"<div style=\"position:absolute; height:60px;"), std::wstring::npos) << page;
    EXPECT_NE(page.find(L"<div style=\"position:relative; height:0.670in;"), std::wstring::npos) << page;
  }
  DeleteFileW(library.c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
