// The rich-text host over a loaded rich-text report: the band controls of the rich-text
// module laid over the canvas under their bars, header and footer switched off and on with
// their texts kept, the settings read from the report's own source, the input and computed
// fields as the rich-text control changes them, and its sheet's settings calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "dialogs/richtext_definition_dialog.h"
#include "dialogs/richtext_host.h"
#include "dialogs/richtext_input_fields.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/report_records.h"
#include "layout/richtext_fields.h"

namespace {

SyIdeContext* Ide() {
  static SyIdeContext* ide = [] {
    KcSetQuiet(1);
    SyIdeContext* made = KxsHostCreate(0);
    kxgvd::SetModule(GetModuleHandleW(nullptr));
    KXGVD_Init(GetModuleHandleW(nullptr));
    return made;
  }();
  return ide;
}

std::wstring Report(const wchar_t* options) {
  return std::wstring(L"release 17;\r\ngridvale(processing=7") + options +
         L")\r\nheader(text=\"Top words\")\r\ndetail(text=\"Row <<who>>\")\r\nfooter(text=\"Bottom words\")\r\n"
         L"table(column=(type=char(20) name=who dbname=\"who\") column=(type=time name=at dbname=\"at\") "
         L"retrieve=\"select who, at from t\")\r\n"
         L"column(band=detail id=1 name=who)\r\n";
}

std::wstring PlainText(HWND control) {
  const LRESULT length = SendMessageW(control, 3158, 0, 0);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  if (length > 0) SendMessageW(control, 3159, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return text;
}

class RichTextHost : public ::testing::Test {
 protected:
  void SetUp() override {
    SyIdeContext* ide = Ide();
    ASSERT_NE(ide, nullptr);
    context_.ide = ide;
    context_.pool = ide->pool;
    context_.subPool = KcSubPoolOpen(ide->pool);
    context_.painterName = const_cast<wchar_t*>(L"Gridvale");
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    context_.viewWindow = parent_;
    context_.canvas = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD, 0, 0, 800, 600, parent_,
                                      reinterpret_cast<HMENU>(1), kxgvd::Module(), nullptr);
    ASSERT_TRUE(pgvMakeNameTable(&context_));
  }
  void TearDown() override {
    pgvFreeReportRecords(&context_);
    DestroyWindow(parent_);
  }
  void Load(const std::wstring& source) {
    ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
    ASSERT_EQ(context_.style, 7);
    rich_ = pgvRichTextSettings(&context_);
    ASSERT_NE(rich_, nullptr);
  }
  // A control's place on the canvas: top and height.
  std::pair<int, int> Place(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, context_.canvas, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.top, rect.bottom - rect.top};
  }
  int Height() {
    RECT client{};
    GetClientRect(context_.canvas, &client);
    return client.bottom;
  }

  GvPainterContext context_{};
  HWND parent_ = nullptr;
  GvRichTextSettings* rich_ = nullptr;
};

}  // namespace

TEST_F(RichTextHost, BandControlsLieUnderTheirBars) {
  Load(Report(L""));
  for (HWND control : rich_->windows) {
    ASSERT_NE(control, nullptr);
    wchar_t name[32] = L"";
    GetClassNameW(control, name, 32);
    EXPECT_STREQ(name, L"KXRICHTEXT");
    EXPECT_EQ(GetParent(control), context_.canvas);
  }
  EXPECT_EQ(GetPropW(context_.canvas, L"RTC"), rich_->windows[GV_RTE_DETAIL]);
  EXPECT_EQ(PlainText(rich_->windows[GV_RTE_HEADER]), L"Top words");
  EXPECT_EQ(PlainText(rich_->windows[GV_RTE_DETAIL]), L"Row <<who>>");
  EXPECT_EQ(PlainText(rich_->windows[GV_RTE_FOOTER]), L"Bottom words");
  // Header and footer a fifth each of what the three 15-pixel bars leave, the detail the rest.
  const int h = Height(), a = (h - 45) / 5, d = h - 45 - 2 * a;
  EXPECT_EQ(Place(rich_->windows[GV_RTE_HEADER]), std::make_pair(-1, a + 2));
  EXPECT_EQ(Place(rich_->windows[GV_RTE_DETAIL]), std::make_pair(a + 14, d + 2));
  EXPECT_EQ(Place(rich_->windows[GV_RTE_FOOTER]), std::make_pair(h - a - 16, a + 2));
  // The canvas shows the controls with its frame.
  EXPECT_TRUE(GetWindowLongW(context_.canvas, GWL_STYLE) & WS_BORDER);

  // Without header and footer the detail fills the canvas above its bar.
  Load(Report(L" richtext.headerfooter=no"));
  EXPECT_EQ(rich_->windows[GV_RTE_HEADER], nullptr);
  EXPECT_EQ(rich_->windows[GV_RTE_FOOTER], nullptr);
  ASSERT_NE(rich_->windows[GV_RTE_DETAIL], nullptr);
  EXPECT_EQ(Place(rich_->windows[GV_RTE_DETAIL]), std::make_pair(-1, Height() - 13));
}

// The settings come from the report's own source: a window-less report describes its
// rich-text options as those of no control (all off, black).
TEST_F(RichTextHost, SettingsAreTheSources) {
  Load(Report(L" richtext.toolbar=yes richtext.wordwrap=no richtext.backcolor=255 richtext.inputfieldbackcolor=65280"));
  EXPECT_EQ(rich_->flags[0], 1);   // headerfooter, on by default
  EXPECT_EQ(rich_->flags[1], 0);   // wordwrap
  EXPECT_EQ(rich_->flags[2], 1);   // popmenu, on by default
  EXPECT_EQ(rich_->flags[11], 1);  // toolbar
  EXPECT_EQ(rich_->flags[12], 0);  // displayonly
  EXPECT_EQ(rich_->backColor, 255u);
  EXPECT_EQ(rich_->inputFieldBackColor, 65280u);
}

TEST_F(RichTextHost, HeaderAndFooterOffAndOnKeepTheirEdits) {
  Load(Report(L""));
  context_.modified = 0;
  EXPECT_EQ(PGV_RTE_UpdateHeaderFooter(&context_, 1), 1);  // the current setting: nothing changes
  EXPECT_EQ(context_.modified, 0);
  SendMessageW(rich_->windows[GV_RTE_HEADER], 3140, 0, reinterpret_cast<LPARAM>(L"Edited head"));
  SendMessageW(rich_->windows[GV_RTE_DETAIL], 3140, 0, reinterpret_cast<LPARAM>(L"Edited body"));
  EXPECT_NE(PGV_RTE_UpdateHeaderFooter(&context_, 0), 0);
  EXPECT_EQ(rich_->flags[0], 0);
  EXPECT_EQ(rich_->windows[GV_RTE_HEADER], nullptr);
  EXPECT_EQ(rich_->windows[GV_RTE_FOOTER], nullptr);
  EXPECT_EQ(PlainText(rich_->windows[GV_RTE_DETAIL]), L"Edited body");
  EXPECT_EQ(context_.modified, 1);
  EXPECT_EQ(PGV_RTE_UpdateHeaderFooter(&context_, 0), 0);
  EXPECT_NE(PGV_RTE_UpdateHeaderFooter(&context_, 1), 0);
  ASSERT_NE(rich_->windows[GV_RTE_HEADER], nullptr);
  EXPECT_EQ(PlainText(rich_->windows[GV_RTE_HEADER]), L"Edited head");
  EXPECT_EQ(PlainText(rich_->windows[GV_RTE_FOOTER]), L"Bottom words");
  EXPECT_EQ(GetPropW(context_.canvas, L"RTC"), rich_->windows[GV_RTE_DETAIL]);
}

TEST_F(RichTextHost, ComputedFieldsAreOneANameAndKnownByName) {
  Load(Report(L""));
  wchar_t name[] = L"ToTal";
  EXPECT_EQ(PGV_RTE_AddCompute(&context_, name, L"1 + 2", 0x20, 40, 2), 1);
  EXPECT_STREQ(name, L"total");  // lower case in place
  EXPECT_EQ(pgvIsValidControlName(&context_, L"total", 1), 0);
  // A second field of the name, or one named as an input field, is refused.
  wchar_t again[] = L"TOTAL";
  EXPECT_EQ(PGV_RTE_AddCompute(&context_, again, L"3", 0x20, 0, 2), 0);
  wchar_t who[] = L"Who";
  EXPECT_EQ(PGV_RTE_AddCompute(&context_, who, L"4", 0x20, 0, 2), 0);
  wchar_t count[] = L"x";
  EXPECT_EQ(PGV_RTE_FieldList(&context_, 1, count, 2), 1);
  // A name an input field has can still be checked as a new computed field's.
  wchar_t whoName[] = L"WHO";
  EXPECT_EQ(PGV_RTE_VerifyComputeName(&context_, whoName), 1);
  struct Case {
    const wchar_t* name;
    int32_t verified;
  } cases[] = {{L"Total", 0}, {L"fresh", 1}, {L"9lives", 0}, {L"gridvale", 0}, {L"", 0}};
  for (const Case& c : cases) {
    std::wstring text = c.name;
    text.push_back(L'\0');
    EXPECT_EQ(PGV_RTE_VerifyComputeName(&context_, text.data()), c.verified) << c.name;
  }
  wchar_t lookup[] = L"TOTAL";
  ASSERT_NE(PGV_RTE_GetComputeExpression(&context_, lookup), nullptr);
  EXPECT_STREQ(PGV_RTE_GetComputeExpression(&context_, lookup), L"1 + 2");
  EXPECT_EQ(PGV_RTE_GetComputeAttributes(&context_, lookup), 0x20);
  EXPECT_EQ(PGV_RTE_GetComputeWidth(&context_, lookup), 40);
  EXPECT_STREQ(pgvGetComputeFormat(&context_, lookup), L"[general]");
  EXPECT_EQ(PGV_RTE_ModifyCompute(&context_, lookup, L"now()", 0x120, 10, 5), 1);
  EXPECT_STREQ(PGV_RTE_GetComputeExpression(&context_, lookup), L"now()");
  EXPECT_EQ(PGV_RTE_GetComputeAttributes(&context_, lookup), 0x120);
  EXPECT_EQ(pgvIsValidControlName(&context_, L"total", 1), 0);

  // The default date field is never deleted; another field is, with its name.
  wchar_t date[] = L"GVDATE";
  EXPECT_EQ(PGV_RTE_AddCompute(&context_, date, L"today()", 0x20, 0, 5), 1);
  EXPECT_STREQ(pgvGetComputeFormat(&context_, date), L"[time]");
  EXPECT_EQ(pgvIsValidControlName(&context_, L"gvdate", 1), 1);  // not in the name table
  wchar_t dateUpper[] = L"GvDate";
  EXPECT_EQ(PGV_RTE_DeleteCompute(&context_, dateUpper), 0);
  EXPECT_NE(PGV_RTE_GetComputeExpression(&context_, dateUpper), nullptr);
  EXPECT_EQ(PGV_RTE_DeleteCompute(&context_, lookup), 1);
  EXPECT_EQ(PGV_RTE_GetComputeExpression(&context_, lookup), nullptr);
  EXPECT_EQ(pgvIsValidControlName(&context_, L"total", 1), 1);
  EXPECT_EQ(PGV_RTE_DeleteCompute(&context_, lookup), 0);

  // Input fields: the column's attributes and width, a time column's format.
  wchar_t at[] = L"AT";
  EXPECT_EQ(pgvSetRichTextInputField(&context_, at, 0x24, 12), 1);
  EXPECT_STREQ(at, L"at");
  EXPECT_STREQ(pgvGetInputFieldFormat(&context_, at), L"[time]");
  EXPECT_EQ(PGV_RTE_GetColumnAttributes(&context_, at), 0x24);
  EXPECT_EQ(PGV_RTE_ModifyColumn(&context_, at, 0x20, 30), 1);
  EXPECT_EQ(PGV_RTE_GetColumnWidth(&context_, at), 30);
  wchar_t missing[] = L"nothing";
  EXPECT_EQ(PGV_RTE_GetColumnAttributes(&context_, missing), 0);
  EXPECT_EQ(PGV_RTE_GetComputeExpression(&context_, missing), nullptr);
}

TEST_F(RichTextHost, ExpressionsAreCheckedOverTheReport) {
  Load(Report(L""));
  struct Case {
    const wchar_t* text;
    bool valid;
  } cases[] = {{L"\t\n \r", false}, {L"", false}, {L"who + 'x'", true}, {L"1 + 2", true}, {L"nosuch(", false}};
  for (const Case& c : cases)
    EXPECT_EQ(pgvVerifyRichTextExpression(&context_, nullptr, c.text, 0) != 0, c.valid) << c.text;
  EXPECT_EQ(pgvVerifyRichTextExpression(&context_, nullptr, L"who", 0), 1);  // a string
}

TEST_F(RichTextHost, SheetCallsReadAndWriteTheSettings) {
  Load(Report(L" richtext.tabsvisible=yes richtext.backcolor=255"));
  int32_t flags[13] = {};
  int16_t measure = -1;
  uint32_t inputColour = 0, colour = 0;
  ASSERT_EQ(PGV_RTE_GeneralInit(&context_, &flags[0], &flags[1], &flags[2], &flags[3], &flags[4], &flags[5], &flags[6],
                                &flags[7], &flags[8], &flags[9], &flags[10], &flags[11], &flags[12], &measure,
                                &inputColour, &colour),
            1);
  // word wrap, pop-up menu, header and footer on; tabs visible from the source.
  EXPECT_EQ(std::vector<int32_t>(flags, flags + 13), (std::vector<int32_t>{1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(colour, 255u);
  // A changed header-and-footer value leaves that setting and the controls to its own call.
  EXPECT_EQ(PGV_RTE_GeneralUpdate(&context_, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 2540, 65280, 128), 1);
  EXPECT_EQ(rich_->flags[0], 1);
  EXPECT_NE(rich_->windows[GV_RTE_HEADER], nullptr);
  EXPECT_EQ(rich_->flags[1], 0);
  EXPECT_EQ(rich_->flags[3], 1);
  EXPECT_EQ(rich_->setting, 2540);
  EXPECT_EQ(rich_->backColor, 128u);
  // The same value shows the options in every control.
  EXPECT_EQ(PGV_RTE_GeneralUpdate(&context_, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 65280, 255), 1);
  for (HWND control : rich_->windows) {
    EXPECT_EQ(SendMessageW(control, 3071, 3072, 0), 1);
    EXPECT_EQ(SendMessageW(control, 3071, 3082, 0), 255);
  }
  EXPECT_EQ(PGV_RTE_BackColorUpdate(&context_, 65535), 1);
  EXPECT_EQ(SendMessageW(rich_->windows[GV_RTE_FOOTER], 3071, 3082, 0), 65535);
  EXPECT_EQ(PGV_RTE_IFBackColorUpdate(&context_, 8421504), 1);
  EXPECT_EQ(rich_->inputFieldBackColor, 8421504u);

  // Print specifications: the document name cut to 31 characters when stored and to the
  // caller's buffer when read.
  const std::wstring forty(40, L'd');
  EXPECT_EQ(PGV_RTE_PrintSpecUpdate(&context_, forty.c_str(), 10, 20, 30, 40, 2, 9, 7, -1), 1);
  EXPECT_EQ(std::wstring(context_.report.documentName), std::wstring(31, L'd'));
  EXPECT_EQ(context_.report.printFlags[0], -1);
  wchar_t name[8] = L"";
  int32_t margins[4] = {};
  int16_t values[4] = {};
  EXPECT_EQ(PGV_RTE_PrintSpecInit(&context_, name, 8, &margins[0], &margins[1], &margins[2], &margins[3], &values[0],
                                  &values[1], &values[2], &values[3]),
            1);
  EXPECT_STREQ(name, L"ddddddd");
  EXPECT_EQ(std::vector<int32_t>(margins, margins + 4), (std::vector<int32_t>{10, 20, 30, 40}));
  EXPECT_EQ(std::vector<int16_t>(values, values + 4), (std::vector<int16_t>{2, 9, 7, -1}));

  EXPECT_STREQ(PGV_RTE_PtrUpdate(&context_, L"HyperLink!"), L"HyperLink!");
  EXPECT_STREQ(PGV_RTE_PtrGet(&context_), L"HyperLink!");
}

// The input fields follow the report's columns: a column without one gets one with its
// format, a field there keeps its attributes, width and format; the described catalogue
// format of the connected database is a new field's format.
TEST_F(RichTextHost, InputFieldsFollowTheColumnsAndTheCatalogueFormats) {
  Load(Report(L""));
  wchar_t who[] = L"who";
  ASSERT_EQ(pgvSetInputFieldFormat(&context_, who, L"@@@"), 1);
  ASSERT_EQ(PGV_RTE_ModifyColumn(&context_, who, 0x120, 33), 1);
  EXPECT_EQ(pgvColumnExtendedFormat(&context_, L"who"), nullptr);  // no connection
  context_.modified = 0;
  EXPECT_EQ(pgvSyncRichTextInputFields(&context_), 1);
  EXPECT_EQ(context_.modified, 1);
  wchar_t at[] = L"at";
  EXPECT_STREQ(pgvGetInputFieldFormat(&context_, at), L"[time]");
  EXPECT_STREQ(pgvGetInputFieldFormat(&context_, who), L"@@@");
  EXPECT_EQ(PGV_RTE_GetColumnAttributes(&context_, who), 0x120);
  EXPECT_EQ(PGV_RTE_GetColumnWidth(&context_, who), 33);
  context_.modified = 0;
  EXPECT_EQ(pgvSyncRichTextInputFields(&context_), 0);  // nothing new: nothing changed
  EXPECT_EQ(context_.modified, 0);

  // A database whose catalogue gives "at" a format: a field set anew takes it.
  const std::wstring path = kxsupport::FreshTempPath(L"gvrichfmt", L"cat.db");
  const std::wstring connect =
      L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path) + L"'";
  KcDbTransaction* t = nullptr;
  KcDbTransInit(context_.pool, L"ODBC", L"", L"", L"", connect.c_str(), 0, &t);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(KcDbConnect(t, L"", L"", L"", 0), 1);
  KcDbExecImmediate(t, L"create table t (who varchar(20), at time)");
  KcDbExecImmediate(t,
                    L"create table kx_catalog_columns (table_name varchar(40), column_name varchar(40), "
                    L"label varchar(40), heading varchar(40), format varchar(40), edit_style varchar(40))");
  KcDbExecImmediate(t, L"insert into kx_catalog_columns values ('t', 'at', null, null, 'hh:mm', null)");
  KcDbCommit(t);
  SySetCurrentTransaction(context_.ide, t);
  wchar_t* format = pgvColumnExtendedFormat(&context_, L"AT");
  EXPECT_STREQ(format ? format : L"(none)", L"hh:mm");
  EXPECT_EQ(pgvColumnExtendedFormat(&context_, L"who"), nullptr);
  EXPECT_EQ(pgvColumnExtendedFormat(&context_, L"nosuch"), nullptr);
  EXPECT_EQ(pgvSetRichTextInputField(&context_, at, 0x20, 0), 1);
  EXPECT_STREQ(pgvGetInputFieldFormat(&context_, at), L"hh:mm");
  SySetCurrentTransaction(context_.ide, nullptr);
  KcDbDisconnect(t, 0);
  KcDbRelease(t);
  DeleteFileW(path.c_str());
}
