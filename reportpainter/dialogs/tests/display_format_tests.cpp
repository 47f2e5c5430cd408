// kx_add_test: DATABASE FOCUS
// The display formats of a column: the describe and modify texts of a format, read and
// written on a real report control; the number test (a nine-digit integer keeps its
// digits); the page "Display %s Formats" in a real property sheet over the stored formats of
// an SQLite catalogue (through ODBC): its list, heading and caption, the test and its
// refusals, leaving and applying with a good and a bad format, the result drawn in the
// format's colour; and the two stored-format exports.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dialogs/display_format_page.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_format.h"
#include "kxsupport/odbc.h"
#include "layout/tests/painter_context_fixture.h"
#include "propertymodel/display_formats.h"

namespace {

struct Box {
  std::wstring caption, text;
};
std::vector<Box> g_boxes;
std::vector<uint32_t> g_help;

void CALLBACK Listen(void*, int event, uint32_t code, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back({text1 ? text1 : L"", text2 ? text2 : L""});
  if (event == KXS_EVENT_HELP) g_help.push_back(code);
}

const wchar_t kSource[] =
    L"release 17;\r\n"
    L"gridvale(units=1 processing=0)\r\n"
    L"header(height=40)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(20) name=a dbname=\"a\") column=(type=number name=n dbname=\"n\"))\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"4\" height=\"16\" width=\"60\" name=a)\r\n"
    L"column(band=detail id=2 x=\"80\" y=\"4\" height=\"16\" width=\"60\" format=\"[currency]\" name=n)\r\n";

TEST(FormatTexts, DescribeAnswersAndModifyItems) {
  const struct {
    const wchar_t* answer;
    const wchar_t* format;
  } described[] = {
      {L"'[currency]'", L"[currency]"},
      {L"[currency]", L"[currency]"},
      {L"'a'b'", L"'a'b'"},
      {L"?", L"[general]"},
      {nullptr, L"[general]"},
      {L"", L"[general]"},
      {L"0.00\tmore", L"0.00"},
      {L"#,##0'", L"#,##0'"},
      {L"\"~\"a~~b~'\"", L"\"a~~b~'"},
      {L"\"x\"", L"x"},
      {L"'mm/dd'\r\n", L"mm/dd"},
      {L"''", L""},
  };
  for (const auto& c : described)
    EXPECT_EQ(pgvFormatFromDescribe(c.answer), c.format) << (c.answer ? c.answer : L"(none)");
  const struct {
    const wchar_t* format;
    const wchar_t* text;
  } modified[] = {
      {L"0.00", L"n.format='0.00'\t"},
      {L"'x'0", L"n.format='~'x~'0'\t"},
      {L"", L"n.format='[general]'\t"},
      {nullptr, L"n.format='[general]'\t"},
      // The report syntax's escape character is escaped too: a format ending in "~" cannot
      // swallow the closing apostrophe.
      {L"0~", L"n.format='0~~'\t"},
  };
  for (const auto& c : modified)
    EXPECT_EQ(pgvFormatModifyText(L"n", c.format), c.text) << (c.format ? c.format : L"(none)");
  const struct {
    int32_t type;
    int16_t kind;
  } kinds[] = {{1, 80}, {6, 80}, {2, 81}, {10, 81}, {11, 81}, {12, 81}, {13, 81},
               {3, 84}, {4, 82}, {5, 83}, {7, 80},  {0, 80},  {-1, 80}};
  for (const auto& c : kinds) EXPECT_EQ(pgvFormatKindOfColumnType(c.type), c.kind) << c.type;
}

class FormatPage : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    painter_tests::PainterContextTest::SetUp();
    InitCommonControls();
    ASSERT_NE(GveRegisterControlClass(), 0);
    KxsHostSetListener(Listen, nullptr);
    g_boxes.clear();
    g_help.clear();
    wchar_t dir[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, dir);
    path_ = std::wstring(dir) + L"kx_format_page_" + std::to_wstring(GetCurrentProcessId()) + L".db";
    DeleteFileW(path_.c_str());
    const std::wstring params =
        L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_) + L"'";
    KcDbTransInit(context_.pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &db_);
    ASSERT_TRUE(db_ && db_->errorCode == 0 && KcDbConnect(db_, L"", L"", L"", 0) && db_->errorCode == 0);
    report_ = GveCreateFromSyntax(kSource, nullptr, nullptr, 0);
    ASSERT_NE(report_, nullptr);
    control_ = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 300, 200, parent_, 7, nullptr, report_);
    ASSERT_NE(control_, nullptr);
    record_.head.painter = &context_;
    record_.head.ide = context_.ide;
    record_.head.pool = context_.pool;
    record_.head.subPool = context_.subPool;
    record_.caption = L"Gridvale";
    record_.report = control_;
    record_.connection = db_;
    record_.mode = GV_FORMAT_PAGE_COLUMN;
  }
  void TearDown() override {
    if (sheet_) DestroyWindow(sheet_);
    if (record_.listFont) DeleteObject(record_.listFont);
    if (control_) DestroyWindow(control_);
    if (report_) GveDestroyObject(report_);
    SySetCurrentTransaction(context_.ide, nullptr);
    if (db_) KcDbRelease(db_);
    DeleteFileW(path_.c_str());
    KxsHostSetListener(nullptr, nullptr);
    painter_tests::PainterContextTest::TearDown();
  }
  void Exec(const wchar_t* sql) {
    ASSERT_TRUE(KcDbExecImmediate(db_, sql)) << sql;
    ASSERT_TRUE(KcDbCommit(db_));
  }
  void Catalogue() {
    Exec(L"create table kxcatfmt (kxf_name varchar(40), kxf_frmt varchar(254), kxf_type integer, kxf_cntr integer)");
    Exec(L"insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values ('dollars', 81, '$#,##0.00')");
    Exec(L"insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values ('percent', 81, '0.0%')");
    Exec(L"insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values ('iso', 82, 'yyyy-mm-dd')");
    Exec(L"insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values ('upper', 80, '!@@@')");
  }
  HWND Open() {
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.hInstance = kxgvd::Module();
    page.pszTemplate = MAKEINTRESOURCEW(3418);
    page.pfnDlgProc = PGV_QFXfmtdDlgProc;
    page.lParam = reinterpret_cast<LPARAM>(&record_);
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_MODELESS;
    header.hwndParent = parent_;
    header.pszCaption = L"Column";
    header.nPages = 1;
    header.phpage = &handle;
    sheet_ = reinterpret_cast<HWND>(PropertySheetW(&header));
    if (!sheet_) return nullptr;
    ShowWindow(sheet_, SW_SHOW);
    return PropSheet_GetCurrentPageHwnd(sheet_);
  }
  static std::wstring Text(HWND page, int id) {
    wchar_t text[512] = L"";
    GetDlgItemTextW(page, id, text, 512);
    return text;
  }
  static std::vector<std::wstring> Lines(HWND page) {
    std::vector<std::wstring> lines;
    const LRESULT count = SendDlgItemMessageW(page, 117, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      wchar_t line[512] = L"";
      SendDlgItemMessageW(page, 117, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
      lines.push_back(line);
    }
    return lines;
  }
  static void Type(HWND page, int id, const wchar_t* text) {
    SetDlgItemTextW(page, id, text);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
  }
  static void Click(HWND page, int id) {
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
  }
  // The page's answer to PSN_KILLACTIVE or PSN_APPLY.
  LRESULT Leave(HWND page, int code) {
    NMHDR notice{sheet_, 0, static_cast<UINT>(code)};
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
    return GetWindowLongPtrW(page, DWLP_MSGRESULT);
  }
  std::wstring path_;
  KcDbTransaction* db_ = nullptr;
  GveObject* report_ = nullptr;
  HWND control_ = nullptr;
  HWND sheet_ = nullptr;
  GvFormatPage record_{};
};

// The control's format read from the report and written back: apostrophes and a tilde in
// the format survive the round trip; "#N" finds the control's name.
TEST_F(FormatPage, DescribeAndModifyOnTheReportControl) {
  record_.reference = L"n";
  pgvDescribeFormat(&record_);
  ASSERT_NE(record_.format, nullptr);
  EXPECT_STREQ(record_.format, L"[currency]");
  EXPECT_STREQ(record_.name, L"n");
  // A format already there is kept.
  pgvDescribeFormat(&record_);
  EXPECT_STREQ(record_.format, L"[currency]");
  const wchar_t* written[] = {L"0.00' units'", L"#,##0~", L"[general]"};
  for (const wchar_t* format : written) {
    record_.format = KcPoolStrDup(context_.pool, format, context_.subPool);
    record_.head.flags = 0;
    EXPECT_EQ(pgvModifyFormat(&record_), 1);
    EXPECT_EQ(record_.head.flags & GV_FORMAT_PAGE_MODIFIED, GV_FORMAT_PAGE_MODIFIED) << format;
    record_.format = nullptr;
    pgvDescribeFormat(&record_);
    ASSERT_NE(record_.format, nullptr);
    EXPECT_STREQ(record_.format, format);
  }
  // By number: the name comes from the report; an unknown number names nothing.
  GvFormatPage byNumber = record_;
  byNumber.format = nullptr;
  byNumber.reference = L"#2";
  pgvDescribeFormat(&byNumber);
  EXPECT_STREQ(byNumber.name, L"n");
  GvFormatPage none = record_;
  none.format = nullptr;
  none.reference = L"#9";
  pgvDescribeFormat(&none);
  EXPECT_STREQ(none.name, L"");
  EXPECT_STREQ(none.format, L"[general]");
  // The report refuses a modify of a control it does not have: a box, no flag.
  none.head.flags = 0;
  none.reference = L"nosuch";
  EXPECT_EQ(pgvModifyFormat(&none), 1);
  EXPECT_EQ(none.head.flags & GV_FORMAT_PAGE_MODIFIED, 0);
  EXPECT_EQ(g_boxes.size(), 1u);
}

// Random formats written into the control and read back: the text comes back as written,
// or the report refuses it with a box; nothing else happens.
TEST_F(FormatPage, RandomFormatsRoundTrip) {
  std::mt19937 random(107);
  const std::wstring alphabet = L"0#,.;'\"~[]@!%$ ymdhs\\\t";
  record_.reference = L"n";
  for (int round = 0; round < 200; ++round) {
    std::wstring format;
    const int length = static_cast<int>(random() % 12) + 1;
    for (int i = 0; i < length; ++i) format += alphabet[random() % alphabet.size()];
    g_boxes.clear();
    record_.format = KcPoolStrDup(context_.pool, format.c_str(), context_.subPool);
    record_.head.flags = 0;
    EXPECT_EQ(pgvModifyFormat(&record_), 1);
    const bool taken = (record_.head.flags & GV_FORMAT_PAGE_MODIFIED) != 0;
    EXPECT_EQ(g_boxes.empty(), taken) << testing::PrintToString(format);
    record_.format = nullptr;
    pgvDescribeFormat(&record_);
    ASSERT_NE(record_.format, nullptr);
    if (taken && format.find(L'\t') == std::wstring::npos) {
      EXPECT_EQ(std::wstring(record_.format), format) << testing::PrintToString(format);
    }
  }
}

// The number test reads the value as a double: a nine-digit integer keeps its digits.
TEST_F(FormatPage, NumberTestKeepsNineDigits) {
  wchar_t* compiled =
      PDX_CompileFormat(L"[GENERAL]", context_.ide, L"", 81, nullptr, L"", context_.pool, context_.subPool);
  ASSERT_NE(compiled, nullptr);
  const struct {
    const wchar_t* value;
    bool ok;
    const wchar_t* shown;
  } cases[] = {{L"123456789", true, L"123456789"},
               {L" 987654321 ", true, L"987654321"},
               {L"1,234.5", true, L"1234.5"},
               {L"-0.25", true, L"-0.25"},
               {L"12abc", false, L""},
               {L"", false, L""}};
  for (const auto& c : cases) {
    std::wstring out;
    EXPECT_EQ(pgvFormatTestNumber(c.value, compiled, &out, nullptr), c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(out, c.shown) << c.value;
    }
  }
  KcPoolFree(context_.pool, compiled);
}

// The list of the kind's stored formats, its heading with "Format" at the name width, the
// caption with the kind's name; the kind list disabled; a line chosen into the format.
TEST_F(FormatPage, ListHeadingAndChoice) {
  Catalogue();
  record_.columnType = 2;
  record_.reference = L"n";
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 120)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 113)));
  EXPECT_EQ(SendDlgItemMessageW(page, 120, CB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(SendDlgItemMessageW(page, 120, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(record_.kind, 81);
  EXPECT_EQ(record_.nameWidth, 8);
  const std::vector<std::wstring> want = {L"dollars $#,##0.00", L"percent 0.0%"};
  EXPECT_EQ(Lines(page), want);
  EXPECT_EQ(Text(page, 115), L"Name    Format");
  wchar_t caption[64] = L"";
  GetWindowTextW(page, caption, 64);
  EXPECT_STREQ(caption, L"Display Number Formats");
  SendDlgItemMessageW(page, 117, LB_SETCURSEL, 1, 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(117, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, 117)));
  EXPECT_EQ(Text(page, 111), L"0.0%");
  // A kind with no stored format: the heading still shows both words, "Format" at 5.
  SendDlgItemMessageW(page, 120, CB_SETCURSEL, 4, 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(120, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, 120)));
  EXPECT_TRUE(Lines(page).empty());
  EXPECT_EQ(Text(page, 115), L"Name Format");
  // Help opens topic 116.
  NMHDR help{sheet_, 0, static_cast<UINT>(PSN_HELP)};
  SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&help));
  ASSERT_EQ(g_help.size(), 1u);
}

// Test is enabled only with a value; the formatted value shows in the result, drawn in the
// format's colour; an empty date format uses [SHORTDATE]; a date that does not read shows
// the day, month, hour or year message and formats nothing.
TEST_F(FormatPage, TestValuesAndTheirRefusals) {
  record_.columnType = 2;
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  Type(page, 112, L"123456789");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 113)));
  Type(page, 111, L"[RED]#,##0");
  Click(page, 113);
  EXPECT_EQ(Text(page, 116), L"123,456,789");
  // The result's pixels: red text on the button face.
  UpdateWindow(sheet_);
  HWND result = GetDlgItem(page, 116);
  RECT box{};
  GetClientRect(result, &box);
  HDC screen = GetDC(result);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, box.right, box.bottom);
  HGDIOBJ was = SelectObject(memory, bitmap);
  PrintWindow(result, memory, PW_CLIENTONLY);
  int red = 0, face = 0;
  for (int y = 0; y < box.bottom; ++y)
    for (int x = 0; x < box.right; ++x) {
      const COLORREF pixel = GetPixel(memory, x, y);
      if (pixel == RGB(255, 0, 0)) ++red;
      if (pixel == GetSysColor(COLOR_BTNFACE)) ++face;
    }
  SelectObject(memory, was);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(result, screen);
  EXPECT_GT(red, 10);
  EXPECT_GT(face, red);
  Type(page, 112, L"");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 113)));

  const struct {
    int item;  // of the kind list
    const wchar_t* format;
    const wchar_t* value;
    const wchar_t* shown;    // the result, or null for a refusal
    const wchar_t* refusal;  // the box's text
  } cases[] = {
      {0, L"", L"2024-02-29", L"2/29/2024", nullptr},
      {0, L"yyyy/mm/dd", L"2024-2-3", L"2024/02/03", nullptr},
      {0, L"", L"2023-02-29", nullptr, L"Day is not within proper range for month."},
      {0, L"", L"2023-13-01", nullptr, L"Month is not within proper range."},
      {0, L"", L"someday", nullptr, L"Unspecified error."},
      {4, L"hh:mm", L"25:00", nullptr, L"Hour not between 0 and 23."},
      {4, L"hh:mm", L"10:61", nullptr, L"Minute not between 0 and 60."},
      {4, L"hh:mm", L"07:08:09", L"07:08", nullptr},
      {1, L"", L"2024-01-02 03:04:05", L"1/2/2024 3:04:05 AM", nullptr},
      {3, L"@@@", L"abcd", L"abc", nullptr},
      {2, L"0.00", L"twelve", nullptr, L"Unspecified error."},
      // A format that does not compile: its own box, no result.
      {2, L"0.00\"open", L"1", nullptr, L"The format is not valid for the Number data type:\n\n0.00\"open"},
  };
  EnableWindow(GetDlgItem(page, 120), TRUE);
  for (const auto& c : cases) {
    SendDlgItemMessageW(page, 120, CB_SETCURSEL, c.item, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(120, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, 120)));
    SetDlgItemTextW(page, 116, L"before");
    Type(page, 111, c.format);
    Type(page, 112, c.value);
    g_boxes.clear();
    Click(page, 113);
    if (c.shown) {
      EXPECT_TRUE(g_boxes.empty()) << c.value;
      EXPECT_EQ(Text(page, 116), c.shown) << c.value;
    } else {
      ASSERT_EQ(g_boxes.size(), 1u) << c.value;
      EXPECT_EQ(g_boxes[0].text, c.refusal) << c.value;
      EXPECT_EQ(g_boxes[0].caption, L"Gridvale");
      EXPECT_EQ(Text(page, 116), L"before") << c.value;
      EXPECT_EQ(GetFocus(), GetDlgItem(page, 111)) << c.value;
    }
  }
}

// Leaving with a format that compiles keeps it in the record; a bad one is refused (the
// page stays) and empties the record's format; an empty one is taken as empty. Apply calls
// the host's callback.
TEST_F(FormatPage, LeavingAndApplying) {
  static int applied = 0;
  applied = 0;
  record_.head.update = [](GvPropertyPage*) {
    ++applied;
    return 1;
  };
  record_.columnType = 4;
  record_.format = KcPoolStrDup(context_.pool, L"mm/dd", context_.subPool);
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(page, 111), L"mm/dd");
  EXPECT_EQ(record_.kind, 82);
  Type(page, 111, L"dd.mm.yyyy");
  EXPECT_EQ(Leave(page, PSN_KILLACTIVE), 0);
  EXPECT_STREQ(record_.format, L"dd.mm.yyyy");
  Type(page, 111, L"[NOSUCH]");
  g_boxes.clear();
  EXPECT_EQ(Leave(page, PSN_KILLACTIVE), 1);
  EXPECT_EQ(g_boxes.size(), 1u);
  ASSERT_NE(record_.format, nullptr);
  EXPECT_STREQ(record_.format, L"");
  Type(page, 111, L"");
  EXPECT_EQ(Leave(page, PSN_KILLACTIVE), 0);
  EXPECT_STREQ(record_.format, L"");
  Type(page, 111, L"yyyy");
  EXPECT_EQ(Leave(page, PSN_APPLY), 0);
  EXPECT_STREQ(record_.format, L"yyyy");
  EXPECT_EQ(applied, 1);
  // Unchanged and already written: nothing is read again.
  record_.head.flags |= GV_FORMAT_PAGE_MODIFIED;
  SetDlgItemTextW(page, 111, L"[NOSUCH]");
  SendMessageW(sheet_, PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
  EXPECT_EQ(Leave(page, PSN_APPLY), 0);
  EXPECT_STREQ(record_.format, L"yyyy");
}

// A computed field's kind follows its expression at each activation.
TEST_F(FormatPage, ComputedFieldKindFromItsExpression) {
  GvExpressionCheck check{};
  check.report = report_;
  record_.check = &check;
  record_.mode = GV_FORMAT_PAGE_COMPUTE;
  const struct {
    const wchar_t* expression;
    int16_t kind;
  } cases[] = {{L"a + 'x'", 80}, {L"n * 2", 81},  {L"now()", 83}, {L"datetime(date(2024, 1, 2), now())", 84},
               {L"", 80},        {L"nosuch(", 80}};
  for (const auto& c : cases) {
    record_.expression = c.expression;
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(record_.kind, c.kind) << c.expression;
    DestroyWindow(sheet_);
    sheet_ = nullptr;
  }
}

// The exports over the IDE context's connection: the combo box gets the kind's formats in
// order; the choice list names and formats, or the default list without any.
TEST_F(FormatPage, StoredFormatExports) {
  Catalogue();
  Exec(L"insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values ('accounting', 81, '#,##0;(#,##0)')");
  SySetCurrentTransaction(context_.ide, db_);
  ASSERT_EQ(SyGetIdeContext(), context_.ide);
  HWND combo =
      CreateWindowExW(0, L"COMBOBOX", L"", CBS_DROPDOWN | WS_CHILD, 0, 0, 100, 100, parent_, nullptr, nullptr, nullptr);
  shFormatLoad(parent_, context_.ide, nullptr, nullptr, L"Graph", combo, 81);
  std::vector<std::wstring> items;
  for (LRESULT i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
    wchar_t item[256] = L"";
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
    items.push_back(item);
  }
  DestroyWindow(combo);
  const std::vector<std::wstring> want = {L"#,##0;(#,##0)", L"$#,##0.00", L"0.0%"};
  EXPECT_EQ(items, want);
  const struct {
    int16_t type;
    const wchar_t* text;
  } lists[] = {{2, L"Items=accounting|dollars|percent\tValues=#,##0;(#,##0)|$#,##0.00|0.0%"},
               {4, L"Items=iso\tValues=yyyy-mm-dd"},
               {1, L"Items=upper\tValues=!@@@"},
               {3, L"Items=[General]\tValues=[General]"},
               {5, L"Items=[General]\tValues=[General]"}};
  for (const auto& c : lists) {
    wchar_t* text = shGetFormats(nullptr, L"Graph", c.type);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.text) << c.type;
    KcPoolFree(context_.ide->pool, text);
  }
  // Many formats grow the block past its first 1024 characters.
  for (int i = 0; i < 60; ++i) {
    const std::wstring sql = L"insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values ('name" +
                             std::to_wstring(100 + i) + L"', 83, 'hh:mm:ss " + std::wstring(20, L'x') + L"')";
    Exec(sql.c_str());
  }
  SySetCurrentTransaction(context_.ide, nullptr);
  KcDbTransaction* fresh = nullptr;
  const std::wstring params =
      L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_) + L"'";
  KcDbTransInit(context_.pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &fresh);
  ASSERT_TRUE(fresh && KcDbConnect(fresh, L"", L"", L"", 0));
  SySetCurrentTransaction(context_.ide, fresh);
  wchar_t* text = shGetFormats(nullptr, L"Graph", 5);
  ASSERT_NE(text, nullptr);
  const std::wstring list = text;
  KcPoolFree(context_.ide->pool, text);
  EXPECT_GT(list.size(), 2048u);
  EXPECT_EQ(list.rfind(L"Items=name100|name101|", 0), 0u);
  EXPECT_EQ(list.substr(list.size() - 12), std::wstring(12, L'x'));
  SySetCurrentTransaction(context_.ide, nullptr);
  KcDbRelease(fresh);
}

}  // namespace
