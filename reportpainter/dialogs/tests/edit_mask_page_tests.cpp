// kx_add_test: FOCUS
// The edit style dialog's edit mask page over report columns, driven as a user drives it:
// a number mask with spin and a range of a tilde and 10 shows 0 and 10 and reads back as the
// record; a string mask shows the increment 1; each type's Masks list with its
// descriptions; a picked entry's inserted text; an emptied mask refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/drag_lists.h"
#include "dialogs/edit_mask_page.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_db.h"
#include "kxsupport/dialog_script.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

const wchar_t kSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=number name=m dbname=\"m\") column=(type=char(10) name=s dbname=\"s\") "
    L"retrieve=\"select m, s from t\")\r\n"
    L"column(band=detail id=1 x=\"1\" y=\"2\" height=\"16\" width=\"40\" name=m editmask.mask=\"##0\" "
    L"editmask.spin=yes editmask.spinrange=\"~~10\" editmask.spinincr=2)\r\n"
    L"column(band=detail id=2 x=\"50\" y=\"2\" height=\"16\" width=\"40\" name=s editmask.mask=\"!!!\")\r\n";

std::function<void(HWND)> g_act;
const wchar_t* g_caption = L"Edit Style";
void CALLBACK Poll(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = kxsupport::FindProcessDialog(g_caption);
  if (!dialog) return;
  KillTimer(nullptr, id);
  auto act = std::move(g_act);
  g_act = nullptr;
  if (act) act(dialog);
  if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}
void OnDialog(std::function<void(HWND)> act, const wchar_t* caption = L"Edit Style") {
  g_caption = caption;
  g_act = std::move(act);
  SetTimer(nullptr, 0, 20, Poll);
}

std::vector<std::wstring> ListItems(HWND list) {
  std::vector<std::wstring> items;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[300] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

class MaskPage : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    PainterContextTest::SetUp();
    ASSERT_NE(GveRegisterControlClass(), 0);
    report_ = GveCreateFromSyntax(kSource, nullptr, nullptr, 0);
    ASSERT_NE(report_, nullptr);
    control_ = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 300, 200, parent_, 7, nullptr, report_);
    ASSERT_NE(control_, nullptr);
  }
  void TearDown() override {
    if (control_) DestroyWindow(control_);
    if (report_) GveDestroyObject(report_);
    PainterContextTest::TearDown();
  }
  // The column's style run through the dialog: its result.
  int16_t Run(const wchar_t* column, KcDbEditStyleBlock* block) {
    GvEditStyleRequest request = {};
    request.context = context_.ide;
    request.pool = context_.pool;
    request.subPool = context_.subPool;
    request.report = control_;
    request.column = column;
    request.style = block;
    request.caption = L"Mask Styles";
    pgvDescribeEditStyle(&request);
    request.flags = GV_ES_CALLER_RECORD;
    return pdxColEditStyleDialog(parent_, &request);
  }
  GveObject* report_ = nullptr;
  HWND control_ = nullptr;
};

TEST_F(MaskPage, ANumberSpinMaskShowsItsRangeAndReadsBack) {
  std::wstring minimum, maximum, increment, mask, type;
  std::vector<std::wstring> masks;
  OnDialog([&](HWND dialog) {
    HWND options = GetDlgItem(dialog, GV_ES_MASK_OPTIONS), page = GetDlgItem(dialog, GV_ES_PAGE_MASKS);
    minimum = pgvListCell(options, 1, 9);
    maximum = pgvListCell(options, 1, 10);
    increment = pgvListCell(options, 1, 6);
    type = pgvListCell(options, 1, 1);
    mask = pgvListCell(page, 1, 1);
    masks = ListItems(GetDlgItem(dialog, GV_ES_MASK_LIST));
    pgvSetListCell(page, 1, 1, L"#,##0");
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  });
  KcDbEditStyleBlock block = {};
  EXPECT_EQ(Run(L"m", &block), 1);
  EXPECT_EQ(minimum, L"0");
  EXPECT_EQ(maximum, L"10");
  EXPECT_EQ(increment, L"2");
  EXPECT_EQ(type, L"1");
  EXPECT_EQ(mask, L"##0");
  EXPECT_EQ(masks,
            (std::vector<std::wstring>{L"# - Number", L"[currency(7)] - International", L"###,###.00", L"#####"}));
  EXPECT_EQ(block.editStyle & 0x20, 0x20);
  EXPECT_NE(static_cast<uint32_t>(block.editStyle) & 0x20000000u, 0u);
  ASSERT_NE(block.texts[0], nullptr);
  EXPECT_STREQ(block.texts[0], L"#,##0");
  ASSERT_NE(block.texts[2], nullptr);
  EXPECT_STREQ(block.texts[2], L"0~10");
  EXPECT_EQ(static_cast<int16_t>(block.kindValue), 2);
  EXPECT_EQ(block.kindShorts[2], 2);
}

TEST_F(MaskPage, AStringMaskShowsIncrementOneAndAnEmptyMaskIsRefused) {
  std::wstring increment, minimum;
  bool open = false;
  OnDialog([&](HWND dialog) {
    HWND options = GetDlgItem(dialog, GV_ES_MASK_OPTIONS);
    increment = pgvListCell(options, 1, 6);
    minimum = pgvListCell(options, 1, 9);
    pgvSetListCell(GetDlgItem(dialog, GV_ES_PAGE_MASKS), 1, 1, L"");
    // The refusal's box is answered as it shows.
    OnDialog([](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); }, L"Mask Styles");
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    open = IsWindow(dialog) != 0;
  });
  KcDbEditStyleBlock block = {};
  EXPECT_EQ(Run(L"s", &block), 0);
  EXPECT_EQ(increment, L"1");
  EXPECT_EQ(minimum, L"");
  EXPECT_TRUE(open);
}

// Random masks, spin ranges, increments, data types and code tables loaded into the page and
// read back never break it: each comes back as a mask style or is refused.
TEST_F(MaskPage, RandomRecordsLoadAndReadBack) {
  uint32_t seed = 86;
  auto next = [&]() { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffff; };
  const wchar_t* const pieces[] = {
      L"~",  L"~~", L"'", L"\"", L"#", L"0", L"9", L"-", L",", L".", L"/", L"\t", L"[currency(7)]",
      L"mm", L"x",  L"",  L"%s", L"\\"};
  auto text = [&](size_t most) {
    std::wstring out;
    const size_t count = next() % most;
    for (size_t i = 0; i < count; ++i) out += pieces[next() % (sizeof pieces / sizeof pieces[0])];
    return out;
  };
  for (int round = 0; round < 12; ++round) {
    std::wstring mask = text(8), range = text(6), codes = text(6);
    KcDbEditStyleBlock block = {};
    block.editStyle = static_cast<int32_t>(0x20u | ((next() & 1) ? 0x20000000u : 0) | ((next() & 1) ? 0x08000000u : 0));
    block.texts[0] = mask.data();
    block.texts[2] = range.data();
    block.codeTable = codes.data();
    block.kindValue = static_cast<int32_t>(next()) - 32768;
    block.kindShorts[2] = static_cast<int16_t>(next() % 15);
    block.accelerator = static_cast<wchar_t>(next() % 3 ? L'a' + next() % 26 : 0);
    GvEditStyleRequest request = {};
    request.context = context_.ide;
    request.pool = context_.pool;
    request.subPool = context_.subPool;
    request.report = control_;
    request.column = L"m";
    request.style = &block;
    request.caption = L"Mask Styles";
    request.flags = GV_ES_CALLER_RECORD;
    bool shown = false;
    OnDialog([&](HWND dialog) {
      shown = true;
      OnDialog([](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); }, L"Mask Styles");
      SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    const int16_t result = pdxColEditStyleDialog(parent_, &request);
    EXPECT_TRUE(shown) << round;
    if (result == 1) {
      EXPECT_EQ(block.editStyle & 0xFF, 0x20) << round;
    }
  }
}

// A mask holding an apostrophe reaches the test field whole: it sets no second attribute.
TEST_F(MaskPage, AMaskCannotSetASecondAttributeOfTheTestField) {
  std::wstring mask = L"a' #2.EditMask.Required=YES '", required;
  std::wstring shown;
  KcDbEditStyleBlock block = {};
  block.editStyle = 0x20;
  block.texts[0] = mask.data();
  block.kindShorts[2] = 1;
  GvEditStyleRequest request = {};
  request.context = context_.ide;
  request.pool = context_.pool;
  request.subPool = context_.subPool;
  request.report = control_;
  request.column = L"s";
  request.style = &block;
  request.caption = L"Mask Styles";
  request.flags = GV_ES_CALLER_RECORD;
  OnDialog([&](HWND dialog) {
    HWND page = GetDlgItem(dialog, GV_ES_PAGE_MASKS);
    wchar_t* answer = GveDescribeWindow(page, L"tstring.editmask.required");
    required = answer ? answer : L"";
    GveFreeString(answer);
    answer = GveDescribeWindow(page, L"tstring.editmask.mask");
    shown = answer ? answer : L"";
    GveFreeString(answer);
  });
  pdxColEditStyleDialog(parent_, &request);
  EXPECT_EQ(required, L"no");
  EXPECT_EQ(shown, mask);
}

TEST(MaskLists, EachTypesEntriesAndPickedTexts) {
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  const struct {
    int type;
    size_t count;
    const wchar_t* first;
    const wchar_t* last;
  } cases[] = {{0, 7, L"! - Uppercase", L"#####"},
               {1, 4, L"# - Number", L"#####"},
               {2, 14, L"dd - Day of Month", L"jjj/yyyy"},
               {3, 5, L"hh:mm:ss:fff - Hour:Min:Sec:Frctn", L"hh:mm:ss:ffffff"},
               {4, 15, L"dd - Day of Month", L"mm/dd/yy hh:mm:ss:ffffff"},
               {9, 7, L"! - Uppercase", L"#####"}};
  for (const auto& c : cases) {
    pgvFillMaskList(list, c.type);
    const std::vector<std::wstring> items = ListItems(list);
    ASSERT_EQ(items.size(), c.count) << c.type;
    EXPECT_EQ(items.front(), c.first) << c.type;
    EXPECT_EQ(items.back(), c.last) << c.type;
  }
  pgvFillMaskList(list, 4);
  EXPECT_EQ(ListItems(list)[7], L"[date] [time] - International ");
  DestroyWindow(list);
  EXPECT_EQ(pgvPickedMaskText(L"dd - Day of Month"), L"dd");
  EXPECT_EQ(pgvPickedMaskText(L"[currency(7)] - International"), L"[currency(7)]");
  EXPECT_EQ(pgvPickedMaskText(L"###-##-####"), L"###-##-####");
  EXPECT_EQ(pgvPickedMaskText(L"- x"), L"- x");
  EXPECT_EQ(pgvPickedMaskText(L""), L"");
}

}  // namespace
