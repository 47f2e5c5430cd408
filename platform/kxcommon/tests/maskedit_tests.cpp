// The masked edit's spin and code-table options, its spin and calendar switches and its
// value and range checks, on real KXEDIT170 windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "kxcommon/kc_maskedit.h"

namespace {

class MaskedEdit : public ::testing::Test {
 protected:
  HWND Make(const wchar_t* mask, int kind) {
    // Runs for each window, so registering a class that is already there must answer 1 as well.
    EXPECT_EQ(KcEditMaskRegisterClass(), 1);
    KcEditMaskCreateInfo info = {};
    info.mask = mask;
    info.dataKind = kind;
    // info reaches the window with its creation messages, which are sent before CreateWindowExW
    // returns; it is a local and gone after that. Without WS_VISIBLE the window does not show on
    // the screen.
    HWND window = CreateWindowExW(0, KC_MASKEDIT_CLASS, L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, &info);
    EXPECT_NE(window, nullptr);
    windows_.push_back(window);
    return window;
  }
  void TearDown() override {
    for (HWND window : windows_) DestroyWindow(window);
  }
  std::vector<HWND> windows_;
};

TEST_F(MaskedEdit, OptionsTakeTheIncrementRangeAndFlags) {
  HWND number = Make(L"#,###.##", KC_MASK_NUMBER);
  int32_t increment = 0, minimum = 0, maximum = 0;
  // The range is written minimum~maximum and may hold thousands separators, so "1,000~2000" gives
  // 1000 and 2000. The two flag bits come back as KC_MASK_READONLY and KC_MASK_CODETABLE.
  ASSERT_EQ(KcEditMaskSetOptions(number, 5, L"1,000~2000", L"a\t1/", 0x10000000u | 0x08000000u), 1);
  const int options = KcEditMaskGetOptions(number, &increment, &minimum, &maximum);
  EXPECT_EQ(options & (KC_MASK_READONLY | KC_MASK_CODETABLE), KC_MASK_READONLY | KC_MASK_CODETABLE);
  EXPECT_EQ(increment, 5);
  EXPECT_EQ(minimum, 1000);
  EXPECT_EQ(maximum, 2000);
  // No flags, increment 0 (read as 1), a range without a maximum.
  ASSERT_EQ(KcEditMaskSetOptions(number, 0, L"7", nullptr, 0), 1);
  // A second call replaces the settings: both flags are off again, and the maximum drops from 2000
  // to 0 because the range has no "~".
  EXPECT_EQ(KcEditMaskGetOptions(number, &increment, &minimum, &maximum) & (KC_MASK_READONLY | KC_MASK_CODETABLE), 0);
  EXPECT_EQ(increment, 1);
  EXPECT_EQ(minimum, 7);
  EXPECT_EQ(maximum, 0);
  // A window that is no masked edit.
  HWND plain = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(KcEditMaskSetOptions(plain, 1, L"1~2", nullptr, 0), 0);
  // -1 and not 0, which would read as a set of options with none turned on.
  EXPECT_EQ(KcEditMaskGetOptions(plain, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(KcEditMaskSpinOn(plain), 0);
  EXPECT_EQ(KcEditMaskParseValue(plain, L"1"), 0);
  // plain was not made by Make, so TearDown does not know of it.
  DestroyWindow(plain);
}

TEST_F(MaskedEdit, SpinAndCalendarExcludeEachOther) {
  HWND date = Make(L"mm/dd/yy", KC_MASK_DATE);
  ASSERT_EQ(KcEditMaskSpinOn(date), 1);
  // Both bits are looked at together, so a switch that failed to turn the other one off would show
  // up.
  EXPECT_EQ(KcEditMaskGetOptions(date, nullptr, nullptr, nullptr) & (KC_MASK_SPIN | KC_MASK_CALENDAR), KC_MASK_SPIN);
  ASSERT_EQ(KcEditMaskCalendarOn(date), 1);
  EXPECT_EQ(KcEditMaskGetOptions(date, nullptr, nullptr, nullptr) & (KC_MASK_SPIN | KC_MASK_CALENDAR),
            KC_MASK_CALENDAR);
  ASSERT_EQ(KcEditMaskCalendarOff(date), 1);
  // Turning the calendar off does not bring back the spin that it replaced.
  EXPECT_EQ(KcEditMaskGetOptions(date, nullptr, nullptr, nullptr) & (KC_MASK_SPIN | KC_MASK_CALENDAR), 0);
  ASSERT_EQ(KcEditMaskSpinOn(date), 1);
  ASSERT_EQ(KcEditMaskSpinOff(date), 1);
  EXPECT_EQ(KcEditMaskGetOptions(date, nullptr, nullptr, nullptr) & KC_MASK_SPIN, 0);
}

TEST_F(MaskedEdit, ValuesAndRangesOfEachKind) {
  HWND number = Make(L"###.##", KC_MASK_NUMBER), date = Make(L"mm/dd/yy", KC_MASK_DATE),
       time = Make(L"hh:mm:ss", KC_MASK_TIME), text = Make(L"XXX", KC_MASK_STRING);
  // A number may hold separators and be longer than its mask, as 1,000 is for ###.##. A date is
  // read as year-month-day although the mask says mm/dd/yy. An empty text is no number, and
  // 25:99:00 has the form of a time but not its values.
  const struct {
    HWND window;
    const wchar_t* value;
    int parses;
  } values[] = {{number, L"12.5", 1},     {number, L"1,000", 1}, {number, L"abc", 0},    {number, L"", 0},
                {date, L"2026-12-30", 1}, {date, L"soon", 0},    {time, L"10:20:30", 1}, {time, L"25:99:00", 0},
                {text, L"anything", 1},   {number, nullptr, 0}};
  for (const auto& v : values)
    EXPECT_EQ(KcEditMaskParseValue(v.window, v.value), v.parses) << (v.value ? v.value : L"-");
  // Equal bounds count as ordered. A bound that does not parse gives 0, the same answer as a wrong
  // order.
  const struct {
    HWND window;
    const wchar_t *minimum, *maximum;
    int ordered;
  } ranges[] = {{number, L"1", L"10", 1},
                {number, L"10", L"5", 0},
                {number, L"5", L"5", 1},
                {number, L"abc", L"5", 0},
                {date, L"2026-01-02", L"2026-01-02", 1},
                {date, L"2026-01-02", L"2026-01-01", 0},
                {time, L"10:00:00", L"09:59:59", 0},
                {time, L"09:00:00", L"10:00:00", 1}};
  for (const auto& r : ranges)
    EXPECT_EQ(KcEditMaskCheckRange(r.window, r.minimum, r.maximum), r.ordered) << r.minimum << L" " << r.maximum;
}

// Random masks, ranges and values through the options, value and range calls of each kind
// never break the window: every answer is 0 or 1.
TEST_F(MaskedEdit, RandomTextsNeverBreakTheCalls) {
  // Whole pieces of masks, ranges, dates and numbers, so that random texts often come close to
  // valid ones.
  const wchar_t* const pieces[] = {L"~", L"#", L"0",  L"9",  L"-",  L"+",  L",", L".", L"/",   L":",
                                   L"[", L"]", L"mm", L"dd", L"yy", L"hh", L"x", L"",  L"e99", L"2026-01-02"};
  uint32_t seed = 109;
  // Steps the generator and gives 16 bits from above its weak low ones. The fixed seed makes a
  // failure repeatable.
  auto next = [&]() { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffff; };
  auto text = [&]() {
    std::wstring out;
    // n is drawn once, from 0 to 6, so empty texts occur too.
    for (uint32_t i = 0, n = next() % 7; i < n; ++i) out += pieces[next() % (sizeof pieces / sizeof pieces[0])];
    return out;
  };
  for (int kind = KC_MASK_STRING; kind <= KC_MASK_DECIMAL; ++kind) {
    HWND window = Make(text().c_str(), kind);
    for (int round = 0; round < 40; ++round) {
      const std::wstring range = text(), low = text(), high = text(), mask = text();
      // The increment runs from -30000 to 35535, so negative ones and 0 are covered. The shift
      // puts the random bits into the upper half of the flags, where the two bits of the first
      // test lie.
      EXPECT_EQ(
          KcEditMaskSetOptions(window, static_cast<int>(next()) - 30000, range.c_str(), low.c_str(), next() << 16), 1);
      const int parses = KcEditMaskParseValue(window, low.c_str());
      EXPECT_TRUE(parses == 0 || parses == 1);
      const int ordered = KcEditMaskCheckRange(window, low.c_str(), high.c_str());
      EXPECT_TRUE(ordered == 0 || ordered == 1);
      // The new mask and text stay in the window for the next round, so its calls also meet a
      // state that random input has left.
      KcEditMaskSetMask(window, mask.c_str(), kind);
      SetWindowTextW(window, high.c_str());
    }
  }
}

}  // namespace
