// The output facade through the report object: results of the operations it does not
// serve, save-as dispatch, the title pair, rows from a value array,
// plain-text files (separators, quotes, line breaks, encodings read back byte by byte)
// and metafile pictures (header, bounds, the 32767-pixel refusal, the preview state).
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

#include "core/module_init.h"
#include "files/gridvale_renderer.h"
#include "gvnetengine/gvnetengine.h"
#include "html/metafile_save.h"
#include "files/reportfile/loaders.h"
#include "kxcommon/kc_lib.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "layout/tests/layout_fixture.h"
#include "model/output_facade.h"
#include "rowstore/value_format.h"
#include "model/settings/settings_records.h"
#include "styles/nested.h"

extern "C" IKX_GV_ExternalFunctions* GV_STDCALL CreateExternalFunctions();

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;

namespace {

std::string ReadBytes(const std::wstring& path) { return kxsupport::ReadFileBytes(path); }

bool Exists(const std::wstring& path) { return kxsupport::FileExists(path); }

// A report with a heading line and a detail line of two columns, a footer of one
// (each band writes as many columns as its own widest line), and no rows.
Parts TwoColumns() {
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=20)\r\nfooter(height=20)\r\n";
  parts.sections =
      L"text(band=header text=\"G\" x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=g_t)\r\n"
      L"text(band=header text=\"N\" x=\"100\" y=\"0\" height=\"16\" width=\"60\" name=n_t)\r\n"
      L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=g)\r\n"
      L"column(band=detail id=2 x=\"100\" y=\"0\" height=\"16\" width=\"60\" format=\"0\" name=n)\r\n"
      L"text(band=footer text=\"end\" x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=f_t)\r\n";
  return parts;
}

// Loads (text, number) rows through the facade.
int32_t Load(Report& report, const std::vector<std::pair<const wchar_t*, double>>& rows, uint32_t flags = 0) {
  std::vector<std::vector<const void*>> values;
  for (const auto& row : rows) values.push_back({row.first, &row.second});
  std::vector<const void* const*> pointers;
  for (const auto& row : values) pointers.push_back(row.data());
  const GVValueColumnDescriptor columns[] = {{GV_VALUE_TEXT}, {GV_VALUE_DOUBLE}};
  GVValueArrayRequest request = {2, static_cast<int32_t>(rows.size()), pointers.data(), columns, flags};
  return report.report()->LoadRowsFromValues(&request);
}

// The report control's class, which the engine's entry point registers in a host.
void EnsureModule() {
  static const bool done = (gvModuleInit(GetModuleHandleW(nullptr)), true);
  (void)done;
}

GVSaveAsRecord Request(int type, const std::wstring& path, int flags = 0) {
  GVSaveAsRecord request = {};
  wcsncpy(request.fileName, path.c_str(), 255);
  request.type = type;
  request.flags = flags;
  return request;
}

// --- the facade's results -----------------------------------------------------------------

TEST(Facade, MadeWithTheReportObject) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_NE(report.report()->Renderer(), nullptr);
  EXPECT_EQ(gvRendererOf(report.report())->Report(), report.report());
}

TEST(Facade, XHTMLDocumentsComeOutWithAReference) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVGridvaleRenderer* facade = gvRendererOf(report.report());
  void* one = nullptr;
  void* two = nullptr;
  ASSERT_EQ(facade->GenerateXHTML(&one, &two), 0);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  // The caller's references are the last ones.
  EXPECT_EQ(static_cast<IUnknown*>(one)->Release(), 0u);
  EXPECT_EQ(static_cast<IUnknown*>(two)->Release(), 0u);
}

TEST(Facade, SaveAsNameOnlyAndWithoutName) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"name.txt");
  GVSaveAsRecord request = Request(16, path, 0x8000 | 3);
  EXPECT_EQ(report.report()->SaveAs(&request), 1);
  EXPECT_EQ(request.flags, 3);
  EXPECT_FALSE(Exists(path));
  GVSaveAsRecord unnamed = Request(16, L"");
  EXPECT_EQ(report.report()->SaveAs(&unnamed), -2);
}

TEST(Facade, ImportTypesAndExtensions) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  struct Case {
    const wchar_t* name;
    int16_t flags;
    int32_t result;
  } cases[] = {
      {L"C:\\data\\rows.foo", 4, -8},     {L"C:\\data\\rows", 4, -8},      {L"C:\\data.d\\rows", 4, -8},
      {L"C:\\data\\rows.CSV", 4, -2},  // a listed extension: the text reader, which finds no file
      {L"C:\\data\\rows.txt", 0x100, -3}, {L"C:\\data\\rows.txt", 64, -3},
  };
  for (const Case& c : cases) {
    GVImportRequest request = {c.name, c.flags};
    EXPECT_EQ(report.report()->ImportFile(&request), c.result) << Narrow(c.name) << " " << c.flags;
  }
  // Without a request the user is asked; a report without a control window cannot ask.
  EXPECT_EQ(report.report()->ImportFile(nullptr), GV_OUTPUT_CANCELLED);
}

TEST(Facade, PageThatIsNoWebPageWritesTheTitlePair) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  wchar_t* text = nullptr;
  uint32_t length = 0, capacity = 0;
  report.report()->Renderer()->GenerateHTMLDefault(0, 1, report.instance->pool, nullptr, &text, &length, &capacity,
                                                   nullptr, nullptr, nullptr);
  ASSERT_NE(text, nullptr);
  // The title part comes first, whatever the page renderer writes after it.
  EXPECT_EQ(std::wstring(text, length).rfind(L"<title></title>\r\n", 0), 0u);
  KcPoolFree(report.instance->pool, text);
  EXPECT_EQ(report.instance->viewFlags & GV_VIEW_WEB_PAGES, 0u);
}

// --- page parts, nested pages and the script sink -------------------------------------------

// The page in parts: rows 2 and 3 (1-based) of four in a POST form to the target, the
// second part two blanks; a report with nothing to render gives -5 and no parts.
TEST(Facade, HTMLPartsOfARowRange) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_EQ(Load(report, {{L"a", 1}, {L"b&c", 2}, {L"d", 3}, {L"e", 4}}, GV_VALUES_RESET), 0);
  wchar_t* page = nullptr;
  wchar_t* second = nullptr;
  ASSERT_EQ(report.report()->GenerateHTMLParts(&page, &second, L"post.asp?a=\"1\"", 2, 3, 0, 0), 0);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Narrow(page),
            "<FORM  NAME=\"\" METHOD=\"POST\" ACTION=\"post.asp?a=&quot;1&quot;\">\r\n<TABLE WIDTH=143>\r\n\r\n"
            "<TR><TD WIDTH=66><TD WIDTH=22><TD WIDTH=55></TR>\r\n"
            "<TR>\r\n    <TH ALIGN=left WIDTH=66><SPAN>G</SPAN></TH>\r\n    <TD></TD>\r\n"
            "    <TH ALIGN=left WIDTH=55><SPAN>N</SPAN></TH>\r\n</TR>\r\n"
            "<TR>\r\n    <TD WIDTH=66><SPAN>b&amp;c</SPAN></TD>\r\n    <TD></TD>\r\n"
            "    <TD WIDTH=55><SPAN>2</SPAN></TD>\r\n</TR>\r\n"
            "<TR>\r\n    <TD WIDTH=66><SPAN>d</SPAN></TD>\r\n    <TD></TD>\r\n"
            "    <TD WIDTH=55><SPAN>3</SPAN></TD>\r\n</TR>\r\n"
            "<TR>\r\n    <TD WIDTH=66><SPAN>end</SPAN></TD>\r\n    <TD></TD>\r\n    <TD></TD>\r\n</TR>\r\n"
            "</TABLE>\r\n</FORM>\r\n");
  EXPECT_STREQ(second, L"  ");
  KcPoolFree(report.instance->pool, page);
  KcPoolFree(report.instance->pool, second);
  EXPECT_EQ(report.instance->viewFlags & GV_VIEW_WEB_PAGES, 0u);

  Parts unnamed = TwoColumns();  // no controls at all
  unnamed.sections = L"";
  Report nothing(unnamed);
  ASSERT_TRUE(nothing.ok()) << Narrow(nothing.error);
  page = second = reinterpret_cast<wchar_t*>(&page);
  EXPECT_EQ(nothing.report()->GenerateHTMLParts(&page, &second, nullptr, 0, 0, 0, 0), -5);
  EXPECT_EQ(page, nullptr);
  EXPECT_EQ(second, nullptr);
}

// A parent whose detail holds the nested report `kid` over library entry "child", a
// child with rows of its own and no object name.
class NestedPage : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = kxsupport::FreshTempPath(L"gvnestedpage", L"");
    CreateDirectoryW(folder_.c_str(), nullptr);
    library_ = folder_ + L"\\children.kxl";
    ASSERT_EQ(KcLibCreate(nullptr, library_.c_str(), nullptr), 0);
    Report child(
        std::wstring(L"release 17;\r\ngridvale(units=1 processing=0)\r\n"
                     L"header(height=0)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
                     L"table(column=(type=char(10) name=v dbname=\"v\"))\r\ndata(\"x<y\", \"z\")\r\n"
                     L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"50\" name=v)\r\n"));
    ASSERT_TRUE(child.ok()) << Narrow(child.error);
    ASSERT_EQ(gvSaveLibrary(child.instance, library_.c_str(), L"child"), 1);
    Parts parts = TwoColumns();
    parts.sections +=
        L"report(band=detail x=\"200\" y=\"0\" height=\"30\" width=\"100\" name=kid dataobject=\"child\")\r\n"
        L"htmlgen(objectName=\"my-ord\")\r\n";
    parent_ = std::make_unique<Report>(parts);
    ASSERT_TRUE(parent_->ok()) << Narrow(parent_->error);
    const wchar_t* libraries[] = {library_.c_str()};
    ASSERT_EQ(gvApplyLibraryList(parent_->instance, libraries, 1), 0);
    ASSERT_EQ(Load(*parent_, {{L"a", 1}, {L"b", 2}}, GV_VALUES_RESET), 0);
    ext_ = CreateExternalFunctions();
    ASSERT_NE(ext_, nullptr);
  }
  void TearDown() override {
    if (ext_) ext_->lpVtbl->Release(ext_);
    parent_.reset();
    DeleteFileW(library_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  std::wstring folder_, library_;
  std::unique_ptr<Report> parent_;
  IKX_GV_ExternalFunctions* ext_ = nullptr;
};

// The child's page by the control's name through external slot 135: named after the
// parent's client object and the control, without form or script; an unknown name
// gives none.
TEST_F(NestedPage, ByControlName) {
  GVInstance* parent = parent_->instance;
  wchar_t* text = reinterpret_cast<wchar_t*>(&text);
  ASSERT_EQ(ext_->lpVtbl->GenerateHTML(ext_, parent, L"KID", &text), 1);
  ASSERT_NE(text, nullptr);
  const std::string events = "{if (typeof(my_ord_kid) != 'object' || my_ord_kid == null) return true; return ";
  EXPECT_EQ(Narrow(text),
            "<TABLE WIDTH=44>\r\n\r\n<TR><TD WIDTH=44></TR>\r\n"
            "<TR onClick=\"" +
                events +
                "my_ord_kid.itemClicked(0,-1,'gridvale',0,0);}\">\r\n"
                "    <TD WIDTH=44><SPAN>x&lt;y</SPAN></TD>\r\n</TR>\r\n"
                "<TR onClick=\"" +
                events +
                "my_ord_kid.itemClicked(1,-1,'gridvale',0,0);}\">\r\n"
                "    <TD WIDTH=44><SPAN>z</SPAN></TD>\r\n</TR>\r\n</TABLE>\r\n");
  KcPoolFree(parent->pool, text);
  ASSERT_EQ(ext_->lpVtbl->GenerateHTML(ext_, parent, L"nosuch", &text), 1);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(parent->viewFlags & GV_VIEW_WEB_PAGES, 0u);
}

// The child's page takes the parent's paging state, but the posted and host blocks it
// points at stay the child's own: they live in its own instance's pool, which frees them.
TEST_F(NestedPage, TheChildKeepsItsOwnPostedBlocks) {
  GVInstance* parent = parent_->instance;
  GVHTMLGenRecord* gen = gvHtmlGenRecord(parent, 1);
  ASSERT_NE(gen, nullptr);
  ASSERT_NE(gen->state, nullptr);
  gen->state->postedSortText = KcPoolStrDup(parent->pool, L"n D", nullptr);
  gen->state->postedSelectedNode = KcPoolStrDup(parent->pool, L"n1", nullptr);
  gen->state->hostText = KcPoolStrDup(parent->pool, L"host", nullptr);
  wchar_t* text = nullptr;
  ASSERT_EQ(ext_->lpVtbl->GenerateHTML(ext_, parent, L"kid", &text), 1);
  ASSERT_NE(text, nullptr);
  KcPoolFree(parent->pool, text);
  GVNestedReport holder;
  GVInstance* child = holder.AttachRetrieved(parent, gvNestedFindObject(parent, L"kid"), 0);
  ASSERT_NE(child, nullptr);
  const GVHTMLGenRecord* childGen = gvHtmlGenRecord(child, 0);
  ASSERT_NE(childGen, nullptr);
  ASSERT_NE(childGen->state, nullptr);
  EXPECT_NE(childGen->state->postedSortText, gen->state->postedSortText);
  EXPECT_NE(childGen->state->postedSelectedNode, gen->state->postedSelectedNode);
  EXPECT_NE(childGen->state->hostText, gen->state->hostText);
}

// Slot 95 sets the report object's option word, 1 from its construction.
TEST_F(NestedPage, OptionWordOfSlot95) {
  EXPECT_EQ(parent_->report()->HtmlOptionWord(), 1);
  EXPECT_EQ(ext_->lpVtbl->SetReportWordB(ext_, parent_->instance, 0), 1);
  EXPECT_EQ(parent_->report()->HtmlOptionWord(), 0);
  EXPECT_EQ(ext_->lpVtbl->SetReportWordB(ext_, nullptr, 1), 0);
}

// What the host's script sink receives of one web page, kind by kind.
std::vector<std::pair<int, std::wstring>>* g_sunk = nullptr;
void Sink(void*, int kind, const wchar_t* text) {
  if (g_sunk) g_sunk->push_back({kind, text ? text : L"<null>"});
}

TEST(Facade, ScriptSinkReceivesTheScriptBlocksOfAPage) {
  Parts parts = TwoColumns();
  parts.sections += L"htmlgen(objectName=\"ord\" commonJSFile=\"common.js\" htmlVersion=\"4.0\")\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_EQ(Load(report, {{L"</SCRIPT>", 1}}, GV_VALUES_RESET), 0);
  std::vector<std::pair<int, std::wstring>> sunk;
  g_sunk = &sunk;
  report.report()->SetScriptSink(&Sink);
  wchar_t* text = nullptr;
  uint32_t length = 0, capacity = 0;
  report.report()->Renderer()->GenerateHTMLDefault(0, 0, report.instance->pool, nullptr, &text, &length, &capacity,
                                                   nullptr, nullptr, nullptr);
  g_sunk = nullptr;
  ASSERT_NE(text, nullptr);
  KcPoolFree(report.instance->pool, text);
  // The style rules, then for the head's and the tail's script blocks their sources
  // and their bodies, without the SCRIPT tags.
  std::string kinds;
  for (const auto& entry : sunk) kinds += std::to_string(entry.first);
  ASSERT_EQ(kinds, "12020");
  EXPECT_EQ(Narrow(sunk[0].second).substr(0, 6), "\r\n.ord");
  EXPECT_EQ(sunk[1].second, L"common.js\n");
  EXPECT_EQ(Narrow(sunk[2].second).substr(0, 53), "// the page object of ord\r\nvar ord = null;\r\nord = new");
  EXPECT_EQ(sunk[3].second, L"<null>");
  EXPECT_EQ(Narrow(sunk[4].second).substr(0, 43), "ord.submitForm = document.ord_submitForm;\r\n");
  for (const auto& entry : sunk) EXPECT_EQ(entry.second.find(L"<SCRIPT"), std::wstring::npos);
}

// --- rows from a value array ----------------------------------------------------------------

TEST(Facade, LoadRowsFromValues) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(Load(report, {{L"alpha", 1}, {L"beta", 2.5}}, GV_VALUES_RESET), 0);
  ASSERT_EQ(report.rows(), 2);
  wchar_t* text = gvCellRawText(report.instance, 1, 1);
  EXPECT_EQ(std::wstring(text), L"beta");
  KcPoolFree(report.instance->pool, text);
  text = gvCellRawText(report.instance, 1, 2);
  EXPECT_EQ(std::wstring(text), L"2.5");
  KcPoolFree(report.instance->pool, text);

  // Checked before anything changes.
  const GVValueColumnDescriptor wrongKind[] = {{GV_VALUE_TEXT}, {GV_VALUE_DATE}};
  const GVValueColumnDescriptor oneColumn[] = {{GV_VALUE_TEXT}};
  const GVValueColumnDescriptor badKind[] = {{GV_VALUE_TEXT}, {9}};
  GVValueArrayRequest kind = {2, 0, nullptr, wrongKind, GV_VALUES_RESET};
  GVValueArrayRequest count = {1, 0, nullptr, oneColumn, GV_VALUES_RESET};
  GVValueArrayRequest unknown = {2, 0, nullptr, badKind, GV_VALUES_RESET};
  EXPECT_EQ(report.report()->LoadRowsFromValues(&kind), -10);
  EXPECT_EQ(report.report()->LoadRowsFromValues(&count), -11);
  EXPECT_EQ(report.report()->LoadRowsFromValues(&unknown), -10);
  EXPECT_EQ(report.rows(), 2);
}

TEST(Facade, LoadRowsRefusesABadDateText) {
  Parts parts;
  parts.columns = L"column=(type=char(20) name=g dbname=\"g\") column=(type=date name=d dbname=\"d\")";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const wchar_t* good[] = {L"a", L"2024-03-05"};
  const wchar_t* bad[] = {L"b", L"2024-13-45"};
  const void* const* rows[] = {reinterpret_cast<const void* const*>(good), reinterpret_cast<const void* const*>(bad)};
  const GVValueColumnDescriptor columns[] = {{GV_VALUE_TEXT}, {GV_VALUE_TEXT}};
  GVValueArrayRequest request = {2, 2, rows, columns, GV_VALUES_RESET};
  EXPECT_EQ(report.report()->LoadRowsFromValues(&request), -12);
}

// --- plain text -----------------------------------------------------------------------------

// A test name from a case's description.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += isalnum(*p) ? *p : '_';
  return name;
}

struct TextCase {
  const char* name;
  const wchar_t* separator;
  const wchar_t* quote;
  const wchar_t* lineEnd;
  int keepBreaks;
  const char* bytes;  // after the UTF-8 byte-order mark
};

const TextCase kTextCases[] = {
    {"tabs without quotes", L"\t", nullptr, L"\r\n", 0, "G\tN\t\r\nsay \"hi\"\t1\t\r\ntwo lines\t2\t\r\nend\t\r\n"},
    {"quotes are doubled inside values", L",", L"\"", L"\n", 0,
     "\"G\",\"N\",\n\"say \"\"hi\"\"\",\"1\",\n\"two lines\",\"2\",\n\"end\",\n"},
    {"line breaks kept", L";", nullptr, L"|", 1, "G;N;|say \"hi\";1;|two\r\nlines;2;|end;|"},
};

class PlainText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PlainText, WritesOneLinePerBandRow) {
  const TextCase& c = GetParam();
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_EQ(Load(report, {{L"say \"hi\"", 1}, {L"two\r\nlines", 2}}, GV_VALUES_RESET), 0);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"plain.txt");
  EXPECT_EQ(report.report()->GenerateText(path.c_str(), c.separator, c.quote, c.lineEnd, c.keepBreaks, 2), 1);
  EXPECT_EQ(ReadBytes(path), std::string("\xEF\xBB\xBF") + c.bytes);
  EXPECT_EQ(report.instance->viewFlags & GV_VIEW_PLAIN_TEXT, 0u);
  DeleteFileW(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainText, ::testing::ValuesIn(kTextCases), CaseName<TextCase>);

TEST(PlainText, EncodingsReadBack) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_EQ(Load(report, {{L"\u00e9t\u00e9", 7}}, GV_VALUES_RESET), 0);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"encoded.txt");
  const std::string body = "G\tN\t\r\n\xC3\xA9t\xC3\xA9\t7\t\r\nend\t\r\n";
  ASSERT_EQ(report.report()->GenerateText(path.c_str(), L"\t", nullptr, L"\r\n", 0, 3), 1);
  EXPECT_EQ(ReadBytes(path), body);
  ASSERT_EQ(report.report()->GenerateTextMode2(path.c_str(), L"\t", nullptr, L"\r\n", 0), 1);
  EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" + body);
  ASSERT_EQ(report.report()->GenerateText(path.c_str(), L"\t", nullptr, L"\r\n", 0, 1), 1);
  const std::string utf16 = ReadBytes(path);
  ASSERT_GE(utf16.size(), 6u);
  EXPECT_EQ(utf16.substr(0, 4), std::string("\xFF\xFE"
                                            "G\0",
                                            4));
  EXPECT_NE(utf16.find(std::string("\xE9\0t\0\xE9\0", 6)), std::string::npos);
  EXPECT_EQ(report.report()->GenerateText(path.c_str(), L"\t", nullptr, L"\r\n", 0, 9), -1);
  DeleteFileW(path.c_str());
}

TEST(PlainText, EmptyReportWritesHeaderAndFooterAndSaveAsOutsideTheListWritesText) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"empty.txt");
  ASSERT_EQ(report.report()->GenerateText(path.c_str(), L",", nullptr, L"\n", 0, 3), 1);
  EXPECT_EQ(ReadBytes(path), "G,N,\nend,\n");
  ASSERT_EQ(Load(report, {{L"x", 1}}, GV_VALUES_RESET), 0);
  // A type outside the list saves the rows as text; type 0 needs the save-as dialog,
  // which a window-less report does not have.
  GVSaveAsRecord outside = Request(24, path);
  EXPECT_EQ(report.report()->SaveAs(&outside), 1);
  EXPECT_EQ(ReadBytes(path), "x\t1\r\n");
  GVSaveAsRecord untyped = Request(0, path);
  EXPECT_EQ(report.report()->SaveAs(&untyped), -2);
  EXPECT_EQ(report.report()->GenerateText(L"Q:\\no\\such\\folder\\x.txt", L",", nullptr, L"\n", 0, 3), -1);
  DeleteFileW(path.c_str());
}

// How the two-column report with `sections` changed writes one row, with "," and "\n".
struct GridCase {
  const char* name;
  const wchar_t* replace;  // a text of the sections, null: none
  const wchar_t* with;     // its replacement, or sections appended
  const wchar_t* value;
  const char* bytes;
};

const GridCase kGridCases[] = {
    // A password column writes its cell but never its value, as on a web page.
    {"a password cell stays empty", L"name=g)", L"name=g edit.password=yes)", L"hunter2", "G,N,\n,1,\nend,\n"},
    // "H" centres within the column of "G": it shares that column, and the header row,
    // where "G" holds the cell, gets a column inserted after it.
    {"controls sharing a text column split it in their row", nullptr,
     L"text(band=header text=\"H\" x=\"40\" y=\"0\" height=\"16\" width=\"20\" name=h_t)\r\n", L"x",
     "G,H,N,\nx,1,\nend,\n"},
};

class PlainTextGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(PlainTextGrid, CellsFollowTheTableGrid) {
  const GridCase& c = GetParam();
  Parts parts = TwoColumns();
  if (c.replace) {
    const std::wstring from = c.replace;
    parts.sections.replace(parts.sections.find(from), from.size(), c.with);
  } else {
    parts.sections += c.with;
  }
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_EQ(Load(report, {{c.value, 1}}, GV_VALUES_RESET), 0);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"grid.txt");
  ASSERT_EQ(report.report()->GenerateText(path.c_str(), L",", nullptr, L"\n", 0, 3), 1);
  EXPECT_EQ(ReadBytes(path), c.bytes);
  DeleteFileW(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainTextGrid, ::testing::ValuesIn(kGridCases), CaseName<GridCase>);

// --- metafile pictures ----------------------------------------------------------------------

TEST(Metafile, PlaceableHeaderChecksum) {
  const GVPlaceableHeader header = gvPlaceableHeader(300, 200);
  const auto* words = reinterpret_cast<const uint16_t*>(&header);
  uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= words[i];
  EXPECT_EQ(header.checksum, sum);
  EXPECT_EQ(words[0], 0xCDD7);
  EXPECT_EQ(words[1], 0x9AC6);
  EXPECT_EQ(header.right, 300);
  EXPECT_EQ(header.bottom, 200);
  EXPECT_EQ(header.unitsPerInch, 1000);
}

TEST(Metafile, SavesBothPictureTypesAndKeepsPreview) {
  EnsureModule();
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_EQ(Load(report, {{L"a", 1}, {L"b", 2}, {L"c", 3}}, GV_VALUES_RESET), 0);
  report.instance->stateFlags |= GV_STATE_PRINT_PREVIEW;
  const std::wstring emf = kxsupport::FreshTempPath(L"gvfacade", L"picture.emf");
  GVSaveAsRecord enhanced = Request(21, emf);
  EXPECT_EQ(report.report()->SaveAs(&enhanced), 3);
  const std::string bits = ReadBytes(emf);
  ASSERT_GE(bits.size(), 88u);
  EXPECT_EQ(bits.substr(0, 4), std::string("\x01\0\0\0", 4));  // EMR_HEADER
  EXPECT_EQ(bits.substr(40, 4), " EMF");
  EXPECT_NE(bits.find(std::string("K\0o\0r\0v\0e\0x", 11)), std::string::npos);
  EXPECT_NE(report.instance->stateFlags & GV_STATE_PRINT_PREVIEW, 0u);
  EXPECT_EQ(report.instance->viewFlags & GV_VIEW_METAFILE_DRAWING, 0u);

  const std::wstring wmf = kxsupport::FreshTempPath(L"gvfacade", L"picture.wmf");
  GVSaveAsRecord placeable = Request(13, wmf);
  EXPECT_EQ(report.report()->SaveAs(&placeable), 3);
  const std::string file = ReadBytes(wmf);
  ASSERT_GT(file.size(), 22u);
  GVPlaceableHeader header;
  memcpy(&header, file.data(), sizeof(header));
  EXPECT_EQ(header.key, 0x9AC6CDD7u);
  EXPECT_GT(header.right, 0);
  EXPECT_GT(header.bottom, 0);
  EXPECT_EQ(header.checksum, gvPlaceableHeader(header.right, header.bottom).checksum);
  EXPECT_NE(report.instance->stateFlags & GV_STATE_PRINT_PREVIEW, 0u);
  DeleteFileW(emf.c_str());
  DeleteFileW(wmf.c_str());
}

TEST(Metafile, RefusesAReportTallerThan32767Pixels) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  std::vector<std::pair<const wchar_t*, double>> rows(1700, {L"r", 1});
  ASSERT_EQ(Load(report, rows, GV_VALUES_RESET), 0);
  const int32_t topRow = report.instance->topRow;
  EXPECT_EQ(GVMetafileSnapshot::CreateFor(report.instance, 0, 0), nullptr);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"tall.emf");
  GVSaveAsRecord request = Request(21, path);
  EXPECT_EQ(report.report()->SaveAs(&request), -1);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(report.instance->topRow, topRow);
  HENHMETAFILE sized = GVMetafileSnapshot::CreateFor(report.instance, 400, 300);
  EXPECT_NE(sized, nullptr);
  if (sized) DeleteEnhMetaFile(sized);
}

BOOL CALLBACK CountReportWindow(HWND window, LPARAM counter) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  if (wcscmp(name, L"rerizir170") == 0) ++*reinterpret_cast<int*>(counter);
  return TRUE;
}

// The report controls of this thread.
int ReportWindows() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountReportWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

// A report without a window is drawn through a hidden control holding its rows, which
// is gone afterwards: more rows give a taller picture, the report itself is untouched.
TEST(Metafile, AWindowLessReportIsDrawnThroughAHiddenControl) {
  EnsureModule();
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"hidden.emf");
  int32_t heights[2] = {};
  for (int pass = 0; pass < 2; ++pass) {
    Report report(TwoColumns());
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    ASSERT_EQ(report.instance->window, nullptr);
    std::vector<std::pair<const wchar_t*, double>> rows(pass ? 5 : 2, {L"r", 1});
    ASSERT_EQ(Load(report, rows, GV_VALUES_RESET), 0);
    const int before = ReportWindows();
    GVSaveAsRecord request = Request(21, path);
    EXPECT_EQ(report.report()->SaveAs(&request), pass ? 5 : 2);
    EXPECT_EQ(ReportWindows(), before);
    EXPECT_EQ(report.instance->window, nullptr);
    EXPECT_EQ(report.instance->rowData->RowCount(0), pass ? 5 : 2);
    const std::string bits = ReadBytes(path);
    ASSERT_GE(bits.size(), 24u);
    memcpy(&heights[pass], bits.data() + 20, 4);  // the header's bounds, bottom
  }
  EXPECT_EQ(heights[1] - heights[0], 3 * 20);  // three more detail rows
  DeleteFileW(path.c_str());
}

// --- gvtool as an outside host ---------------------------------------------------------------

// gvtool on the report source given as standard input.
kxsupport::ProcessRun Gvtool(const std::vector<std::wstring>& args, const std::string& source) {
  return kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args, source);
}

TEST(FacadeTool, TextSaveAsAndPageThroughTheExports) {
  const std::string source =
      "release 17;\ngridvale(units=1 processing=0)\nheader(height=20) detail(height=20) summary(height=0) "
      "footer(height=0)\ntable(column=(type=char(20) name=g dbname=\"g\") column=(type=number name=n dbname=\"n\") "
      "retrieve=\"select g, n from t\")\ndata(\"a,b\" 1, \"c\" 2)\n"
      "text(band=header text=\"G\" x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=g_t)\n"
      "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=g)\n"
      "column(band=detail id=2 x=\"100\" y=\"0\" height=\"16\" width=\"60\" format=\"0\" name=n)\n";
  const std::wstring text = kxsupport::FreshTempPath(L"gvfacade", L"tool.csv");
  const std::wstring other = kxsupport::FreshTempPath(L"gvfacade", L"tool.txt");
  const std::wstring page = kxsupport::FreshTempPath(L"gvfacade", L"tool.html");
  const std::wstring csv = kxsupport::FreshTempPath(L"gvfacade", L"tool3.csv");
  const kxsupport::ProcessRun run = Gvtool({L"-",  L"--text-sep", L",",         L"--text-quote",
                                            L"'",  L"--text-eol", L"\\n",       L"--text-encoding",
                                            L"3",  L"--text",     text,         L"--save-as",
                                            L"24", other,         L"--save-as", L"3",
                                            csv,   L"--locator",  L"--html",    page},
                                           source);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  ASSERT_EQ(run.out.substr(0, 6), "1\n2\n2\n") << run.out;
  EXPECT_EQ(ReadBytes(csv), "\"a,b\",1\r\nc,2\r\n");
  EXPECT_EQ(ReadBytes(text), "'G',\n'a,b','1',\n'c','2',\n");
  EXPECT_EQ(ReadBytes(other), "a,b\t1\r\nc\t2\r\n");
  // The page's printed length is its length in characters, its file UTF-8.
  const auto written = kxsupport::FromUtf8(ReadBytes(page));
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(run.out.substr(6), std::to_string(written->size()) + "\n");
  for (const std::wstring& path : {text, other, page, csv}) DeleteFileW(path.c_str());
}

// The page parts and the script sink as a host reaches them: the sink sees the web
// page's style rules, sources and script bodies, and the parts of row 2 come back in a
// POST form with a second part of two blanks.
TEST(FacadeTool, PartsAndScriptSinkThroughTheExports) {
  const std::string source =
      "release 17;\ngridvale(units=1 processing=0)\nheader(height=0) detail(height=20) summary(height=0) "
      "footer(height=0)\ntable(column=(type=char(20) name=g dbname=\"g\") retrieve=\"select g from t\")\n"
      "data(\"a\", \"b<c\")\nhtmlgen(objectName=\"ord\" generatejavascript=\"no\")\n"
      "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=g)\n";
  const std::wstring page = kxsupport::FreshTempPath(L"gvfacade", L"sunk.html");
  const std::wstring parts = kxsupport::FreshTempPath(L"gvfacade", L"parts.html");
  const kxsupport::ProcessRun run =
      Gvtool({L"-", L"--script-sink", L"--html", page, L"--html-parts", L"2", L"2", L"post.asp", parts}, source);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  const auto written = kxsupport::FromUtf8(ReadBytes(page));
  ASSERT_TRUE(written.has_value());
  // Without client script every list is empty: the head's and the tail's, once per
  // rendering (--html renders to learn the length, then to fill the buffer).
  const std::string empty = "sink 2 null\nsink 0 null\nsink 2 null\nsink 0 null\n";
  EXPECT_EQ(run.out, empty + empty + std::to_string(written->size()) + "\n" + empty + "0 [  ]\n");
  EXPECT_EQ(ReadBytes(parts),
            "<FORM  NAME=\"\" METHOD=\"POST\" ACTION=\"post.asp\">\r\n<TABLE WIDTH=66>\r\n\r\n"
            "<TR><TD WIDTH=66></TR>\r\n<TR>\r\n    <TD WIDTH=66><SPAN>b&lt;c</SPAN></TD>\r\n</TR>\r\n"
            "</TABLE>\r\n</FORM>\r\n");
  for (const std::wstring& path : {page, parts}) DeleteFileW(path.c_str());
}

}  // namespace
