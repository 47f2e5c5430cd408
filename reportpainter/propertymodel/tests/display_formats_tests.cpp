// kx_add_test: DATABASE
// The display formats of the Format items: format classes, samples formatted with the
// user's settings (en-US under Wine), the edit menu of the stored formats of a real SQLite
// catalogue (through ODBC) and of one the menu fails to read, the item's menu through a
// real property list, and the property types' dialogs answered by the host's answerer.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxsupport/odbc.h"
#include "layout/tests/dialog_answers.h"
#include "layout/tests/painter_context_fixture.h"
#include "propertymodel/display_formats.h"
#include "propertymodel/gob_types.h"
#include "propertymodel/property_dialogs.h"

namespace {

// A format class is found by two routes: from a numeric type code, or from the type text a control
// describes. They differ on unknown input: code 0 falls back to the text class 80, an unknown text
// gives 0. The text is matched whole and by case, so "Date" and "datetime2" give 0, while a length
// or scale in parentheses makes no difference: "decimal(10,2)" and "decimal" both give 81.
// "timestamp" is classed as text (80), unlike "datetime" (84).
TEST(DisplayFormats, ClassesOfTypeCodesAndDescribedTypes) {
  const struct {
    int32_t code, formatClass;
  } codes[] = {{1, 80}, {2, 81}, {3, 84}, {4, 82}, {5, 83}, {6, 80}, {10, 81}, {11, 81}, {12, 81}, {13, 81}, {0, 80}};
  for (const auto& c : codes) EXPECT_EQ(pgvFormatClassOfTypeCode(c.code), c.formatClass) << c.code;
  const struct {
    const wchar_t* type;
    int32_t formatClass;
  } described[] = {{L"char(20)", 80}, {L"timestamp", 80}, {L"datetime", 84},      {L"date", 82}, {L"time", 83},
                   {L"number", 81},   {L"long", 81},      {L"decimal(10,2)", 81}, {L"Date", 0},  {L"real", 0},
                   {L"", 0},          {L"datetime2", 0},  {L"decimal", 81},       {L"ulong", 0}};
  for (const auto& c : described) EXPECT_EQ(pgvFormatClassOfDescribedType(c.type), c.formatClass) << c.type;
  // A null type text is answered like an empty one, with class 0.
  EXPECT_EQ(pgvFormatClassOfDescribedType(nullptr), 0);
}

class FormatSamples : public painter_tests::PainterContextTest {};

// The expected texts hold under en-US settings alone, since an empty format takes the user's own.
// The class decides which sample value is formatted: "#,##0.00" rounds 1234.5678 to 1,234.57, and
// "@@@" takes the first three letters of the alphabet. Class 0 is treated as text. The number
// shown for a format that fails, 1234567890, differs from the formatted 1234.5678, so the table
// can tell the fallback from a normal result.
TEST_F(FormatSamples, SamplesUseTheDefaultOrGivenFormat) {
  const struct {
    const wchar_t* format;
    int32_t formatClass;
    const wchar_t* sample;
  } cases[] = {
      {L"", 83, L"1:02:34 AM"},
      {L"hh:mm:ss", 83, L"01:02:34"},
      {L"", 82, L"10/11/2012"},
      {L"yyyy-mm-dd", 82, L"2012-10-11"},
      {L"", 84, L"10/11/2012 5:06:07 AM"},
      {L"", 81, L"1234.5678"},
      {L"#,##0.00", 81, L"1,234.57"},
      {L"", 80, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {L"@@@", 80, L"ABC"},
      {L"", 0, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      // A format that does not compile shows the bare sample.
      {L"0.00\"open", 81, L"1234567890"},
      {L"[NOSUCH]", 82, L"10/11/12"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pgvFormatSampleOf(c.format, c.formatClass, context_.ide, nullptr, L"", context_.pool, context_.subPool),
              c.sample)
        << c.formatClass << " " << testing::PrintToString(std::wstring(c.format));
  // A format past 300 characters is used cut to 300.
  const std::wstring longFormat = L"@@@" + std::wstring(400, L'x');
  // The format has 403 characters; the cut to 300 leaves three "@" and 297 "x". The sample
  // expected is shorter still, "ABC" and 250 "x", so its length is bounded apart from the
  // format's.
  EXPECT_EQ(pgvFormatSampleOf(longFormat.c_str(), 80, context_.ide, nullptr, L"", context_.pool, context_.subPool),
            L"ABC" + std::wstring(251, L'x').substr(0, 250));
}

TEST_F(FormatSamples, CompileFormatGivesAPoolTextOrNull) {
  wchar_t* compiled =
      PDX_CompileFormat(L"#,##0", context_.ide, L"#,##0", 81, nullptr, L"", context_.pool, context_.subPool);
  ASSERT_NE(compiled, nullptr);
  // The compiled text belongs to the caller and goes back to the pool that was passed in.
  KcPoolFree(context_.pool, compiled);
  // 79 and 85 are the neighbours of the range 80 to 84, so both ends are tested. Class 0 is
  // refused here, although pgvFormatSampleOf accepts it and shows the text sample.
  for (int32_t formatClass : {79, 85, 0})
    EXPECT_EQ(
        PDX_CompileFormat(L"[GENERAL]", context_.ide, L"", formatClass, nullptr, L"", context_.pool, context_.subPool),
        nullptr)
        << formatClass;
  // An unclosed quote and a null format both end in a null result, which a caller has to check
  // before using the text.
  EXPECT_EQ(PDX_CompileFormat(L"0\"", context_.ide, L"", 81, nullptr, L"", context_.pool, context_.subPool), nullptr);
  EXPECT_EQ(PDX_CompileFormat(nullptr, context_.ide, L"", 81, nullptr, L"", context_.pool, context_.subPool), nullptr);
}

// The positioned kinds' operations: the sample as a pool text in painter mode, and in
// control-window mode the class of the column type the control describes.
TEST_F(FormatSamples, PositionedKindsSampleAndClassifyTheirColumns) {
  // Painter mode: a context is passed, and neither a control nor a column name. The one reference
  // taken here is given back by Release below.
  auto* painter = new CMT_GV_TYPE_positionGob(&context_, nullptr, nullptr, 0, 0);
  painter->AddRef();
  // The second argument is a type code, not a format class: code 5 maps to class 83, which gives
  // the time sample.
  wchar_t* sample = painter->FormatSample(L"", 5);
  ASSERT_NE(sample, nullptr);
  EXPECT_STREQ(sample, L"1:02:34 AM");
  KcPoolFree(context_.pool, sample);
  // Without a control the type code decides, by the same mapping as pgvFormatClassOfTypeCode.
  EXPECT_EQ(painter->FormatClassOfType(10), 81);
  EXPECT_EQ(painter->FormatClassOfType(4), 82);
  painter->Release();

  const wchar_t source[] =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=24)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=char(10) name=c_char dbname=\"t.c_char\")\r\n"
      L" column=(type=decimal(2) name=c_dec dbname=\"t.c_dec\")\r\n"
      L" column=(type=date name=c_date dbname=\"t.c_date\")\r\n"
      L" column=(type=datetime name=c_stamp dbname=\"t.c_stamp\")\r\n"
      L" column=(type=long name=c_long dbname=\"t.c_long\")\r\n"
      L" retrieve=\"select c_char, c_dec, c_date, c_stamp, c_long from t\")\r\n";
  // The control below is created over this report, so the report has to outlive the window; the
  // end of the test destroys them in that order.
  GveObject* report = GveCreateFromSyntax(source, nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  // The window class has to be registered before GveCreateControl can make a window of it.
  ASSERT_NE(GveRegisterControlClass(), 0);
  HWND control = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 300, 200, parent_, 3, nullptr, report);
  ASSERT_NE(control, nullptr);
  const struct {
    const wchar_t* column;
    int32_t formatClass;
  } cases[] = {{L"c_char", 80}, {L"c_dec", 81}, {L"c_date", 82}, {L"c_stamp", 84}, {L"c_long", 81}, {L"none", 0}};
  for (const auto& c : cases) {
    IKcString* name = nullptr;
    KcStringCreate(c.column, &name);
    auto* type = new CMT_GV_TYPE_positionGob(nullptr, control, name, 0, 0);
    type->AddRef();
    // Type code 1 alone would give class 80. That c_date gives 82 and an unknown column 0 shows
    // that the type described by the control is used and the code is ignored.
    EXPECT_EQ(type->FormatClassOfType(1), c.formatClass) << c.column;
    // No painter context was passed to this object, and it has no sample to give.
    EXPECT_EQ(type->FormatSample(L"", 1), nullptr);
    type->Release();
    name->Release();
  }
  DestroyWindow(control);
  GveDestroyObject(report);
}

// A SQLite database file with a connected record over it.
class StoredFormats : public painter_tests::PainterContextTest {
 protected:
  // The process id in the file name keeps test processes that run at the same time from sharing
  // one database.
  void SetUp() override {
    painter_tests::PainterContextTest::SetUp();
    wchar_t dir[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, dir);
    path_ = std::wstring(dir) + L"kx_formats_" + std::to_wstring(GetCurrentProcessId()) + L".db";
    // A file left behind under the same name would already hold a kxcatfmt table, and the tests'
    // "create table" would fail.
    DeleteFileW(path_.c_str());
    db_ = Connect();
    ASSERT_NE(db_, nullptr);
  }
  void TearDown() override {
    // The connections are released first: Windows does not delete a file that is still held open
    // without delete sharing, and the records were made with context_.pool, so they go before the
    // base fixture is torn down.
    for (KcDbTransaction* t : records_) KcDbRelease(t);
    DeleteFileW(path_.c_str());
    painter_tests::PainterContextTest::TearDown();
  }
  KcDbTransaction* Connect() {
    const std::wstring params =
        L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_) + L"'";
    KcDbTransaction* t = nullptr;
    KcDbTransInit(context_.pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &t);
    // Both the returned value and errorCode are looked at, after the setup of the record and again
    // after the connect.
    if (!t || t->errorCode != 0 || !KcDbConnect(t, L"", L"", L"", 0) || t->errorCode != 0) {
      ADD_FAILURE() << "no connection";
      return nullptr;
    }
    // The fixture keeps the record for TearDown, so callers of Connect must not release it.
    records_.push_back(t);
    return t;
  }
  // Each statement is committed at once. A failing ASSERT leaves just this helper, not the test
  // that called it, so the test runs on with the failure recorded.
  void Exec(const wchar_t* sql) {
    ASSERT_TRUE(KcDbExecImmediate(db_, sql)) << sql;
    ASSERT_TRUE(KcDbCommit(db_));
  }
  std::wstring path_;
  KcDbTransaction* db_ = nullptr;
  std::vector<KcDbTransaction*> records_;
};

TEST_F(StoredFormats, MenusOfTheStoredFormatsOfTheClass) {
  // The inserts below leave kxf_cntr null, and the menu still has to list such rows.
  Exec(L"create table kxcatfmt (kxf_name varchar(40), kxf_frmt varchar(80), kxf_type integer, kxf_cntr integer)");
  // "Short date" goes in before "ISO date", so the expected order shows sorting by name and not
  // the order of insertion.
  Exec(L"insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values ('Short date', 82, '[SHORTDATE]')");
  Exec(L"insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values ('ISO date', 82, 'yyyy-mm-dd')");
  Exec(L"insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values ('Money', 81, '$#,##0.00')");
  const struct {
    const wchar_t* current;
    int32_t formatClass;
    // Tabs part the three sections and "|" parts the entries; the n-th item belongs to the n-th
    // value. Stored formats show their name as item and their text as value, while a current
    // format that is not stored stands for itself in both. It comes after the stored ones, but
    // before [General] when the class has none.
    const wchar_t* menu;
  } cases[] = {
      // Neither stored format: both by name, then the current one, in items and values.
      {L"dd/mm", 82, L"Style=EditMenu\tItems=ISO date|Short date|dd/mm\tValues=yyyy-mm-dd|[SHORTDATE]|dd/mm"},
      // A stored one is not repeated.
      {L"yyyy-mm-dd", 82, L"Style=EditMenu\tItems=ISO date|Short date\tValues=yyyy-mm-dd|[SHORTDATE]"},
      {L"", 82, L"Style=EditMenu\tItems=ISO date|Short date\tValues=yyyy-mm-dd|[SHORTDATE]"},
      {L"0.0", 81, L"Style=EditMenu\tItems=Money|0.0\tValues=$#,##0.00|0.0"},
      // No stored format of the class.
      {L"", 83, L"Style=EditMenu\tItems=[General]\tValues=[General]"},
      {L"[General]", 83, L"Style=EditMenu\tItems=[General]\tValues=[General]"},
      {L"hh:mm", 83, L"Style=EditMenu\tItems=hh:mm|[General]\tValues=hh:mm|[General]"},
  };
  for (const auto& c : cases) {
    // Starting from true proves that a successful load clears the flag.
    bool failed = true;
    EXPECT_EQ(pgvFormatMenuText(db_, c.current, c.formatClass, &failed), c.menu) << c.formatClass;
    EXPECT_FALSE(failed);
  }
  // Without a connection the current format "hh:mm" is not offered, unlike after a failed load,
  // and the flag pointer may be null.
  EXPECT_EQ(pgvFormatMenuText(nullptr, L"hh:mm", 83, nullptr), L"Style=EditMenu\tItems=[General]\tValues=[General]");
}

TEST_F(StoredFormats, AFailedLoadOffersTheCurrentFormat) {
  // The table has no kxf_frmt column, so the formats cannot be read from it.
  Exec(L"create table kxcatfmt (kxf_name varchar(40), kxf_type integer)");
  bool failed = false;
  EXPECT_EQ(pgvFormatMenuText(db_, L"hh:mm", 83, &failed),
            L"Style=EditMenu\tItems=hh:mm|[General]\tValues=hh:mm|[General]");
  EXPECT_TRUE(failed);
  // The error stays on the record for the caller to report; the next call shows that a menu can
  // still be asked for afterwards.
  EXPECT_NE(db_->errorCode, 0);
  EXPECT_EQ(pgvFormatMenuText(db_, L"", 83, &failed), L"Style=EditMenu\tItems=[General]\tValues=[General]");
}

// The property types' dialogs, answered by the host's answerer.
class PropertyDialogs : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    painter_tests::PainterContextTest::SetUp();
    // The answers and the log of offers are globals shared by the tests, so leftovers of an
    // earlier test have to go before the answerer is installed.
    painter_tests::g_answers.clear();
    painter_tests::g_told.clear();
    KcSetDialogAnswerer(painter_tests::Answer, nullptr);
  }
  void TearDown() override {
    // The answerer is not tied to the fixture object; left installed, it would go on answering
    // dialogs in later tests.
    KcSetDialogAnswerer(nullptr, nullptr);
    painter_tests::PainterContextTest::TearDown();
  }
};

TEST_F(PropertyDialogs, SelectReportOffersTheNameAndTakesTheChoice) {
  wchar_t name[16] = L"d_old";
  // Each dialog takes the next answer, and "-" cancels it.
  painter_tests::g_answers = {L"-", L"d_chosen", L"d_a_much_longer_report_name"};
  EXPECT_EQ(pgvSelectReportDialog(&context_, name, 16), IDCANCEL);
  EXPECT_STREQ(name, L"d_old");
  EXPECT_EQ(pgvSelectReportDialog(&context_, name, 16), IDOK);
  EXPECT_STREQ(name, L"d_chosen");
  // The choice is cut to the buffer.
  EXPECT_EQ(pgvSelectReportDialog(&context_, name, 16), IDOK);
  // A buffer of 16 holds 15 characters and the terminating null, and "d_a_much_longer" is exactly
  // 15 long.
  EXPECT_STREQ(name, L"d_a_much_longer");
  // The log shows what was offered: d_old twice, because the cancel left the buffer alone, then
  // the name chosen before.
  const std::vector<std::wstring> told = {L"select-report d_old", L"select-report d_old", L"select-report d_chosen"};
  EXPECT_EQ(painter_tests::g_told, told);
  // At most 255 characters of the buffer are offered.
  std::vector<wchar_t> big(400, L'r');
  big[399] = 0;
  // The three answers are used up by now, and a dialog without an answer counts as cancelled.
  EXPECT_EQ(pgvSelectReportDialog(&context_, big.data(), 400), IDCANCEL);
  EXPECT_EQ(painter_tests::g_told.back(), L"select-report " + std::wstring(255, L'r'));
  // The offer is cut to 255 characters, but the caller's 399 stay untouched.
  EXPECT_EQ(std::wstring(big.data()), std::wstring(399, L'r'));
}

TEST_F(PropertyDialogs, CodeTableAndArgumentsGivePoolTextsOnOk) {
  const struct {
    int (*dialog)(GvPainterContext*, const wchar_t*, wchar_t**);
    const wchar_t* kind;
  } dialogs[] = {{pgvCodeTableDialog, L"code-table"}, {pgvEditArgumentsDialog, L"edit-arguments"}};
  for (const auto& d : dialogs) {
    painter_tests::g_told.clear();
    painter_tests::g_answers = {L"-", L"Yes\tY/No\tN", L""};
    context_.modified = 0;
    // The non-null marker makes sure that a cancelled dialog really writes null to the output.
    wchar_t* out = reinterpret_cast<wchar_t*>(1);
    EXPECT_EQ(d.dialog(&context_, L"A\ta", &out), 0) << d.kind;
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(context_.modified, 0);
    ASSERT_NE(d.dialog(&context_, L"A\ta", &out), 0) << d.kind;
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, L"Yes\tY/No\tN");
    // OK marks the report as modified, while the cancel above left the mark at 0.
    EXPECT_EQ(context_.modified, 1);
    KcPoolFree(context_.pool, out);
    // An empty answer is an empty text.
    ASSERT_NE(d.dialog(&context_, nullptr, &out), 0) << d.kind;
    EXPECT_STREQ(out, L"");
    KcPoolFree(context_.pool, out);
    // The null text of the third call is offered as an empty one, so nothing follows the blank.
    const std::vector<std::wstring> told = {std::wstring(d.kind) + L" A\ta", std::wstring(d.kind) + L" A\ta",
                                            std::wstring(d.kind) + L" "};
    EXPECT_EQ(painter_tests::g_told, told) << d.kind;
  }
}

TEST_F(PropertyDialogs, NestedReportControlOfAMissingReportIsNull) {
  // The marker shows that a failed call leaves the output as it was, unlike the two dialogs above,
  // which set it to null.
  wchar_t* syntax = reinterpret_cast<wchar_t*>(2);
  EXPECT_EQ(pgvCreateNestedReportControl(&context_, L"d_nowhere", &syntax), nullptr);
  EXPECT_EQ(syntax, reinterpret_cast<wchar_t*>(2));
  EXPECT_EQ(pgvCreateNestedReportControl(&context_, L"", &syntax), nullptr);
  EXPECT_EQ(pgvCreateNestedReportControl(nullptr, L"d_x", nullptr), nullptr);
}

// Random catalogue rows: every menu lists exactly the formats of its class in name order,
// items and values in step, leaving out the rows whose name or text holds "|" or a tab.
TEST_F(StoredFormats, MenusOverRandomCatalogueRows) {
  Exec(L"create table kxcatfmt (kxf_name varchar(400), kxf_frmt varchar(400), kxf_type integer, kxf_cntr integer)");
  // A fixed seed, with plain remainders instead of a library distribution, gives the same rows on
  // each run.
  std::mt19937 random(11);
  // Eleven characters, matching the remainder by 11 below, so the terminating null is never
  // picked. They include both menu separators, the SQL quote and the brackets of named formats.
  const wchar_t alphabet[] = L"ab|\t=[]#0 '";
  std::vector<std::pair<std::wstring, std::pair<int32_t, std::wstring>>> rows;
  for (int i = 0; i < 60; ++i) {
    std::wstring name = L"n" + std::to_wstring(i), format;
    const int extra = static_cast<int>(random() % 300);
    // Even steps lengthen the name and odd ones the format: at most 299 extras give 150 and 149
    // characters, within the 400 of the columns. With no extra or one, the format stays empty.
    for (int k = 0; k < extra; ++k) (k % 2 ? format : name) += alphabet[random() % 11];
    // 78 to 86, which is two classes beyond each end of 80 to 84.
    const int32_t formatClass = 78 + static_cast<int32_t>(random() % 9);
    std::wstring sql = L"insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values ('";
    // A quote inside an SQL text literal is written twice.
    for (wchar_t c : name) sql += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
    sql += L"', " + std::to_wstring(formatClass) + L", '";
    for (wchar_t c : format) sql += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
    sql += L"')";
    Exec(sql.c_str());
    rows.push_back({name, {formatClass, format}});
  }
  for (int32_t formatClass = 78; formatClass <= 86; ++formatClass) {
    const std::wstring menu = pgvFormatMenuText(db_, L"", formatClass, nullptr);
    ASSERT_EQ(menu.rfind(L"Style=EditMenu\tItems=", 0), 0u);
    std::vector<std::pair<std::wstring, std::wstring>> ofClass;
    // A name or format holding the menu's separators is no entry of it.
    auto fits = [](const std::wstring& text) { return text.find_first_of(L"|\t") == std::wstring::npos; };
    // A row with an empty format is kept, and leaves an empty entry in the values.
    for (const auto& row : rows)
      if (row.second.first == formatClass && fits(row.first) && fits(row.second.second))
        ofClass.push_back({row.first, row.second.second});
    // Names are compared without case, and rows with equal names keep the order of insertion.
    std::stable_sort(ofClass.begin(), ofClass.end(),
                     [](const auto& a, const auto& b) { return _wcsicmp(a.first.c_str(), b.first.c_str()) < 0; });
    std::wstring items, values;
    for (size_t k = 0; k < ofClass.size(); ++k) {
      items += (k ? L"|" : L"") + ofClass[k].first;
      values += (k ? L"|" : L"") + ofClass[k].second;
    }
    // The count covers the whole catalogue, whatever the class, including rows the menu leaves
    // out.
    EXPECT_EQ(KcDbDisplayFormatCount(db_), 60);
    // A class whose rows all hold separators gets the same [General] menu as a class without rows.
    EXPECT_EQ(menu, ofClass.empty() ? L"Style=EditMenu\tItems=[General]\tValues=[General]"
                                    : L"Style=EditMenu\tItems=" + items + L"\tValues=" + values)
        << formatClass;
  }
}

}  // namespace
