// The parts of the column edit styles that stand on their own: the check box's code table
// parser and composer, the edit mask's data-type rules, spin range splitter, digit limit
// and hidden masked edit, the ink edit's factoid menu and the drop-down report's column
// choices from a report in a library of the session's search list.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_maskedit.h"
#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "layout/tests/painter_context_fixture.h"
#include "propertymodel/editstyles/checkbox_codetable.h"
#include "propertymodel/editstyles/dropdown_columns.h"
#include "propertymodel/editstyles/editmask_rules.h"
#include "propertymodel/editstyles/ink_factoids.h"

using namespace gvprop;

namespace {

// Gives the test its host context. The tests below take `pool` from it for making controls and
// libraries, and `session` for the library search list.
SyIdeContext* Ide() { return painter_tests::PainterIde(); }

// The string comes from the resources of the running test program, since
// `GetModuleHandleW(nullptr)` names the executable, so the string table has to be linked into it.
// The buffer starts empty, so an id without a string gives an empty result, and a text over 511
// characters is cut.
std::wstring ModuleString(UINT id) {
  wchar_t buffer[512] = L"";
  LoadStringW(GetModuleHandleW(nullptr), id, buffer, 512);
  return buffer;
}

// ---- Check box code table

TEST(CheckboxCodeTable, PartsGoToTheirItems) {
  // At 300 characters this passes the 255 an item keeps. The row uses it as the text of both
  // states, so `off` is only found if the parser reads past the cut text twice.
  const std::wstring longText(300, L'w');
  const std::wstring longRow = longText + L"\tY/" + longText + L"\tN";
  // Rows are split at single slashes and text from value at the tab; a doubled slash stands for
  // one slash. The first row fills `text` and `on`, the second `off`, the third `other`. With
  // `T\t1/T\t2/T\t3/T\t4` that gives T, 1, 2 and 3, and the fourth row is dropped. A row without a
  // tab is all value, so `Y/N` leaves the text empty. One slash at the very start is skipped,
  // which is why a text that really begins with a slash carries a blank in front.
  struct Case {
    const wchar_t* table;
    const wchar_t *text, *on, *off, *other;
  } cases[] = {
      {nullptr, L"", L"", L"", L""},
      {L"", L"", L"", L"", L""},
      {L"Yes\tY/Yes\tN", L"Yes", L"Y", L"N", L""},
      {L"Y/N", L"", L"Y", L"N", L""},
      {L"a//b\tY/a//b\tN", L"a/b", L"Y", L"N", L""},
      {L" //x\tY/ //x\tN", L" /x", L"Y", L"N", L""},
      {L"/Yes\tY/Yes\tN", L"Yes", L"Y", L"N", L""},
      {L"T\t1/T\t2/T\t3/T\t4", L"T", L"1", L"2", L"3"},
      {L"T\tY/", L"T", L"Y", L"", L""},
      {L"T\t//a/T\tb", L"T", L"/a", L"b", L""},
      // A value that ends in a doubled slash at the very end of the table is kept.
      {L"T\ta///T\tb//", L"T", L"a/", L"b/", L""},
      {L"T\ton/T\toff/T\t?//", L"T", L"on", L"off", L"?/"},
      {L"T\t/T\tN", L"T", L"", L"N", L""},
      {L"\t\t\t", L"", L"", L"", L""},
      {L"//", L"", L"", L"", L""},
  };
  for (const Case& c : cases) {
    const GvCheckboxValues values = ParseCheckboxCodeTable(c.table);
    // The null case needs its own label, because building a `std::wstring` from a null pointer is
    // undefined.
    const std::wstring label = c.table ? c.table : L"(null)";
    EXPECT_EQ(values.text, c.text) << label;
    EXPECT_EQ(values.on, c.on) << label;
    EXPECT_EQ(values.off, c.off) << label;
    EXPECT_EQ(values.other, c.other) << label;
  }
  // A part longer than the items take is read whole: the item keeps its first 255
  // characters and the values after it are still found.
  const GvCheckboxValues values = ParseCheckboxCodeTable(longRow.c_str());
  EXPECT_EQ(values.text, std::wstring(kCheckboxItemMax, L'w'));
  EXPECT_EQ(values.on, L"Y");
  EXPECT_EQ(values.off, L"N");
  // Here the value is too long instead of the text: 1000 characters are read, 255 stay in `on`,
  // and the next row still has to give N for `off`.
  const std::wstring longValue = L"T\t" + std::wstring(1000, L'v') + L"/T\tN";
  const GvCheckboxValues big = ParseCheckboxCodeTable(longValue.c_str());
  EXPECT_EQ(big.on, std::wstring(kCheckboxItemMax, L'v'));
  EXPECT_EQ(big.off, L"N");
}

TEST(CheckboxCodeTable, ComposedRowsReadBack) {
  // `in` goes into the composer and `shown` is what the items hold afterwards, because composing
  // also fills in missing values. An empty `on` or `off` becomes 0, and an empty `other` becomes 0
  // only with three states: T, 1, 2 and an empty `other` give `T\t1/T\t2/T\t0`.
  struct Case {
    GvCheckboxValues in;
    bool threeStates;
    const wchar_t* table;
    GvCheckboxValues shown;  // the items after composing
    bool clash;
  } cases[] = {
      {{L"Yes", L"Y", L"N", L""}, false, L"Yes\tY/Yes\tN", {L"Yes", L"Y", L"N", L""}, false},
      {{L"Yes", L"Y", L"N", L"?"}, true, L"Yes\tY/Yes\tN/Yes\t?", {L"Yes", L"Y", L"N", L"?"}, false},
      {{L"a/b", L"Y", L"N", L""}, false, L"a//b\tY/a//b\tN", {L"a/b", L"Y", L"N", L""}, false},
      {{L"/x", L"Y", L"N", L""}, false, L" //x\tY/ //x\tN", {L"/x", L"Y", L"N", L""}, false},
      {{L"T", L"", L"", L""}, false, L"T\t0/T\t0", {L"T", L"0", L"0", L""}, true},
      {{L"T", L"1", L"2", L""}, true, L"T\t1/T\t2/T\t0", {L"T", L"1", L"2", L"0"}, false},
      {{L"T", L"0", L"2", L""}, true, L"T\t0/T\t2/T\t0", {L"T", L"0", L"2", L"0"}, true},
      {{L"T", L"a/", L"b/", L""}, false, L"T\ta///T\tb//", {L"T", L"a/", L"b/", L""}, false},
      {{L"", L"1", L"1", L"1"}, false, L"\t1/\t1", {L"", L"1", L"1", L"1"}, true},
  };
  for (Case& c : cases) {
    // The composer changes the items it is given, so it works on a copy and `c.in` keeps the
    // original text for the read-back check.
    GvCheckboxValues values = c.in;
    const std::wstring table = ComposeCheckboxCodeTable(values, c.threeStates);
    EXPECT_EQ(table, c.table);
    EXPECT_EQ(values.on, c.shown.on) << c.table;
    EXPECT_EQ(values.off, c.shown.off) << c.table;
    EXPECT_EQ(values.other, c.shown.other) << c.table;
    // The clash is asked for after composing, so that filled-in zeros count. Empty `on` and `off`
    // both turn into 0 and clash; with three states, `on` 0 clashes with an empty `other` that
    // became 0.
    EXPECT_EQ(CheckboxValuesClash(values, c.threeStates), c.clash) << c.table;
    // The expected text below looks at the first character without testing for an empty string.
    // That holds for the row with an empty text, since `operator[]` at the size of a
    // `std::wstring` gives the null character, which is not a slash.
    const GvCheckboxValues back = ParseCheckboxCodeTable(table.c_str());
    // A leading slash of the text reads back behind its blank.
    EXPECT_EQ(back.text, c.in.text[0] == L'/' ? L" " + c.in.text : c.in.text) << c.table;
    EXPECT_EQ(back.on, values.on) << c.table;
    EXPECT_EQ(back.off, values.off) << c.table;
    // A two-state table has no third row, so `other` reads back empty even where the items still
    // hold a value, as in the last case with its 1.
    EXPECT_EQ(back.other, c.threeStates ? values.other : L"") << c.table;
  }
}

// Random tables never overrun an item or crash; random items without tabs compose into a
// table that reads back to the same items.
TEST(CheckboxCodeTable, FuzzedTables) {
  // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing round
  // comes up again in the next run.
  std::mt19937 random(5701);
  // Ten characters, matching the `% 10` below, which leaves out the terminating null. Slash and
  // tab are listed twice so that separators, doubled slashes and empty parts turn up often.
  const wchar_t alphabet[] = L"//\t\tab ?0Y";
  for (int round = 0; round < 3000; ++round) {
    std::wstring table;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) table += alphabet[random() % 10];
    // The 0 to 39 characters above can't reach the item limit. Every hundredth round therefore
    // adds up to 699 more, which can push the last part past 255.
    if (round % 100 == 0) table += std::wstring(random() % 700, L'z');
    const GvCheckboxValues values = ParseCheckboxCodeTable(table.c_str());
    for (const std::wstring* item : {&values.text, &values.on, &values.off, &values.other})
      ASSERT_LE(item->size(), kCheckboxItemMax) << table.size();
  }
  // Seven characters without a tab, because a tab inside an item would be read as the border
  // between text and value.
  const wchar_t letters[] = L"/ab?0Y ";
  // Words have 1 to 12 characters: never empty, as an empty value would be replaced by 0, and
  // never near the item limit. Only the text may not start with a slash, because it would come
  // back with a blank in front and differ from the input.
  auto word = [&](bool mayLeadSlash) {
    std::wstring text;
    const int length = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) text += letters[random() % 7];
    if (!mayLeadSlash && text[0] == L'/') text[0] = L'a';
    return text;
  };
  for (int round = 0; round < 2000; ++round) {
    // The braces matter: a braced list is evaluated from left to right, so the four words take
    // their random numbers in a fixed order and the rounds stay repeatable.
    GvCheckboxValues values{word(false), word(true), word(true), word(true)};
    const bool threeStates = round % 2 == 0;
    // Taken before composing, so the read-back is compared with the words as drawn and not with
    // anything the composer wrote into `values`.
    const GvCheckboxValues in = values;
    const std::wstring table = ComposeCheckboxCodeTable(values, threeStates);
    const GvCheckboxValues back = ParseCheckboxCodeTable(table.c_str());
    ASSERT_EQ(back.text, in.text) << table;
    ASSERT_EQ(back.on, in.on) << table;
    ASSERT_EQ(back.off, in.off) << table;
    ASSERT_EQ(back.other, threeStates ? in.other : L"") << table;
  }
}

// ---- Edit mask

TEST(EditMaskRules, DataTypesGiveTheirTextMaskMenuAndCode) {
  // One row for each data type number with the rules expected of it. The minimum and maximum
  // prefixes are separate columns because they can differ in letter case: type 3 has `UI=DateTime`
  // for the minimum and `UI=Datetime` for the maximum, and the comparison is case sensitive.
  struct Case {
    int type;
    const wchar_t* text;
    const wchar_t* mask;
    int code;
    const wchar_t* menuStart;
    const wchar_t *minPrefix, *maxPrefix;
    bool spin, calendar;
  } cases[] = {
      {2, L"number", L"###,###.00", KC_MASK_NUMBER, L"Style=EditMenu\tItems=# - Number|", L"Style=Number\t",
       L"Style=Number\t", true, false},
      {11, L"number", L"###,###.00", KC_MASK_NUMBER, L"Style=EditMenu\tItems=# - Number|", L"Style=Number\t",
       L"Style=Number\t", true, false},
      {12, L"number", L"###,###.00", 2, L"Style=EditMenu\tItems=# - Number|", L"Style=Number\t", L"Style=Number\t",
       true, false},
      {13, L"number", L"###,###.00", 2, L"Style=EditMenu\tItems=# - Number|", L"Style=Number\t", L"Style=Number\t",
       true, false},
      {10, L"number", L"###,###.00", KC_MASK_DECIMAL, L"Style=EditMenu\tItems=# - Number|", L"Style=Number\t",
       L"Style=Number\t", true, false},
      {3, L"datetime", L"mm/dd/yy hh:mm:ss:fff", KC_MASK_DATETIME, L"Style=EditMenu\tItems=dd - Day of Month|",
       L"Style=DateTime\tUI=DateTime\t", L"Style=DateTime\tUI=Datetime\t", true, true},
      {4, L"date", L"mm/dd/yy", KC_MASK_DATE, L"Style=EditMenu\tItems=dd - Day of Month|", L"Style=DateTime\tUI=Date\t",
       L"Style=DateTime\tUI=Date\t", true, true},
      {5, L"time", L"hh:mm:ss:fff", KC_MASK_TIME, L"Style=EditMenu\tItems=hh:mm:ss:fff - Hour",
       L"Style=DateTime\tUI=Time\t", L"Style=DateTime\tUI=Time\t", true, false},
      {1, L"string", L"XXXXXXXXXXXXXXXXXXXX", KC_MASK_STRING, L"Style=EditMenu\tItems=! - Upper case|", L"", L"", false,
       false},
      {6, L"string", L"XXXXXXXXXXXXXXXXXXXX", KC_MASK_STRING, L"Style=EditMenu\tItems=XXXXXXXXXXXXXXXXXXXX|", L"", L"",
       true, true},
      {0, L"string", L"XXXXXXXXXXXXXXXXXXXX", KC_MASK_STRING, L"Style=EditMenu\tItems=XXXXXXXXXXXXXXXXXXXX|", L"", L"",
       true, false},
  };
  for (const Case& c : cases) {
    const GvMaskTypeRules& rules = MaskRulesOf(c.type);
    EXPECT_EQ(ModuleString(rules.typeText), c.text) << c.type;
    EXPECT_STREQ(rules.mask, c.mask) << c.type;
    EXPECT_EQ(rules.testCode, c.code) << c.type;
    // `rfind` with position 0 can only match at the very start, so this is a test for a prefix;
    // anything else gives `npos`.
    EXPECT_EQ(std::wstring(rules.menu).rfind(c.menuStart, 0), 0u) << c.type << L" " << rules.menu;
    EXPECT_STREQ(rules.minPrefix, c.minPrefix) << c.type;
    EXPECT_STREQ(rules.maxPrefix, c.maxPrefix) << c.type;
    EXPECT_EQ(SpinAllowed(c.type), c.spin) << c.type;
    EXPECT_EQ(CalendarAllowed(c.type), c.calendar) << c.type;
    // Every menu offers as many values as names.
    const std::wstring menu = rules.menu;
    const size_t values = menu.find(L"\tValues=");
    // This has to stop the test, since `substr` with `npos` would throw.
    ASSERT_NE(values, std::wstring::npos) << c.type;
    const std::wstring names = menu.substr(0, values), list = menu.substr(values);
    // Equal numbers of bars mean equal numbers of entries: the date menu has 14 names and 14
    // values, so 13 bars on each side. An entry added to one list only would shift the values
    // against their names.
    EXPECT_EQ(std::count(names.begin(), names.end(), L'|'), std::count(list.begin(), list.end(), L'|')) << c.type;
  }
  // One menu is compared in full, so a change to any entry of the date menu has to be repeated
  // here.
  EXPECT_EQ(std::wstring(MaskRulesOf(4).menu),
            L"Style=EditMenu\tItems=dd - Day of Month|mm - Month Number|yy - Year|jjj - Julian Day|mmm - Month "
            L"Abbreviation|yyyy - Century and Year|[date] - International|mm/dd/yy|dd/mm/yy|mm/dd/yyyy|dd/mm/yyyy|"
            L"dd/mmm/yy|jjj/yy|jjj/yyyy\tValues=dd|mm|yy|jjj|mmm|yyyy|[date]|mm/dd/yy|dd/mm/yy|mm/dd/yyyy|"
            L"dd/mm/yyyy|dd/mmm/yy|jjj/yy|jjj/yyyy");
  EXPECT_EQ(ModuleString(kMaskInvalidMessage), L"Specified edit mask is invalid.");
  EXPECT_EQ(ModuleString(kMaskTooManyDigitsMessage), L"Invalid numeric editmask. Cannot be greater than 28 digits.");
}

TEST(EditMaskRules, NumericMasksHoldAtMost28Digits) {
  const std::wstring hashes28(28, L'#'), hashes29(29, L'#');
  // 15 hashes and 14 zeros make 29 places. Both characters count as digits and the comma does not,
  // so the mask is one over the limit although neither run is.
  const std::wstring mixed = std::wstring(15, L'#') + L"," + std::wstring(14, L'0');
  // `places` is the plain count and `refused` the verdict for the type. The count ignores the
  // type: 29 hashes count 29 for types 1 and 4 too but are not refused there. `###,###.00` gives 6
  // + 2 = 8, and the 7 in `[currency(7)]` does not count.
  struct Case {
    int type;
    const std::wstring mask;
    int places;
    bool refused;
  } cases[] = {
      {12, hashes28, 28, false}, {12, hashes29, 29, true},         {2, mixed, 29, true},
      {10, hashes29, 29, true},  {11, hashes29, 29, true},         {13, hashes29, 29, true},
      {1, hashes29, 29, false},  {4, hashes29, 29, false},         {2, L"###,###.00", 8, false},
      {2, L"", 0, false},        {12, L"[currency(7)]", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskDigitPlaces(c.mask.c_str()), c.places) << c.mask;
    EXPECT_EQ(MaskHasTooManyDigits(c.type, c.mask.c_str()), c.refused) << c.type << L" " << c.mask;
  }
  EXPECT_EQ(MaskDigitPlaces(nullptr), 0);
}

TEST(EditMaskRules, SpinRangeSplitsAndJoins) {
  // The first tilde after the first character ends the minimum; the rest, without tildes at its
  // ends, is the maximum. `-5~~10~` gives -5 and 10, `a~b~c` gives a and `b~c`. A tilde in first
  // place does not separate: `~5` gives nothing, and `~~3~4` has a tilde as its minimum. The range
  // `0~` counts as no range at all, while `0~~` still gives the minimum 0.
  struct Case {
    const wchar_t* range;
    const wchar_t *minimum, *maximum;
  } cases[] = {
      {nullptr, L"", L""},        {L"", L"", L""},          {L"0~", L"", L""},    {L"1~10", L"1", L"10"},
      {L"~5", L"", L""},          {L"abc", L"", L""},       {L"1~", L"1", L""},   {L"0~~", L"0", L""},
      {L"-5~~10~", L"-5", L"10"}, {L"~~3~4", L"~", L"3~4"}, {L"2~~~", L"2", L""}, {L"a~b~c", L"a", L"b~c"},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that a splitter which leaves its outputs alone when there is no range
    // would fail; they have to be set to empty.
    std::wstring minimum = L"x", maximum = L"y";
    SplitSpinRange(c.range, &minimum, &maximum);
    const std::wstring label = c.range ? c.range : L"(null)";
    EXPECT_EQ(minimum, c.minimum) << label;
    EXPECT_EQ(maximum, c.maximum) << label;
  }
  EXPECT_EQ(JoinSpinRange(L"1", L"10"), L"1~10");
  EXPECT_EQ(JoinSpinRange(L"", L""), L"~");
}

// Random ranges never crash; a range joined from a minimum without tildes and a maximum
// without tildes at its ends splits back into them.
TEST(EditMaskRules, FuzzedSpinRanges) {
  std::mt19937 random(5702);
  // Nine characters for the `% 9` below, three of them tildes, so that runs of tildes and tildes
  // at the ends are common.
  const wchar_t alphabet[] = L"~~~0-19 a";
  for (int round = 0; round < 4000; ++round) {
    std::wstring range;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) range += alphabet[random() % 9];
    std::wstring minimum, maximum;
    SplitSpinRange(range.c_str(), &minimum, &maximum);
    ASSERT_LE(minimum.size() + maximum.size(), range.size());
    // `front` and `back` are undefined on an empty string, and an empty maximum is a valid result.
    if (!maximum.empty()) {
      ASSERT_NE(maximum.front(), L'~') << range;
      ASSERT_NE(maximum.back(), L'~') << range;
    }
  }
  // No tilde among these eleven characters, so the only one in the joined range is the separator.
  const wchar_t digits[] = L"-0123456789";
  for (int round = 0; round < 2000; ++round) {
    std::wstring minimum, maximum;
    // `n` is drawn once in the loop's start, so the length is fixed before the characters are
    // drawn. Both parts get at least one character; a minimum of 0 with an empty maximum would
    // join to `0~`, which splits into two empty parts.
    for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n; ++i) minimum += digits[random() % 11];
    for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n; ++i) maximum += digits[random() % 11];
    std::wstring a, b;
    SplitSpinRange(JoinSpinRange(minimum, maximum).c_str(), &a, &b);
    ASSERT_EQ(a, minimum);
    ASSERT_EQ(b, maximum);
  }
}

// The hidden masked edit is a child of the painter window that takes the masks the
// run-time control takes and refuses the others, keeping its mask.
TEST(EditMaskRules, TheTestControlTriesMasks) {
  SyIdeContext* ide = Ide();
  ASSERT_NE(ide, nullptr);
  // A plain window without `WS_VISIBLE`, so nothing appears on the screen while the test runs.
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  HWND control = CreateMaskTestControl(parent, GetModuleHandleW(nullptr), ide->pool, nullptr, nullptr, 4);
  ASSERT_NE(control, nullptr);
  wchar_t name[64] = L"";
  GetClassNameW(control, name, 64);
  EXPECT_STREQ(name, KC_MASKEDIT_CLASS);
  EXPECT_EQ(GetParent(control), parent);
  // `IsWindowVisible` is also false when only the parent is hidden, as it is here. The style check
  // that follows shows that the control itself lacks `WS_VISIBLE`.
  EXPECT_FALSE(IsWindowVisible(control));
  // The mask blanks bits 8 to 15, so those may vary. The upper half of the expected value is
  // `WS_CHILD`, `WS_CLIPSIBLINGS` and `WS_CLIPCHILDREN`. The cast keeps the comparison unsigned.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & 0xFFFF00FFu, 0x46000084u);
  // The verdict depends on the type as well as on the mask: `#.#.#` is refused for type 12 and
  // taken for type 1. An empty mask is taken for both types tried. All cases run on the same
  // control, so each one also follows whatever mask the case before left.
  struct Case {
    const wchar_t* mask;
    int type;
    bool accepted;
  } cases[] = {
      {L"mm/dd/yy", 4, true}, {L"[date]", 4, true},        {L"abc", 4, false},
      {L"[date", 4, false},   {L"date]", 4, false},        {L"[[date]]", 4, false},
      {L"hh:mm", 5, true},    {L"##/##", 4, true},         {L"--:--", 5, false},
      {L"[time]", 5, true},   {L"[date] [time]", 3, true}, {L"###,###.00", 12, true},
      {L"#.#.#", 12, false},  {L"##.##", 10, true},        {L"[currency(7)]", 2, true},
      {L"XXXX", 1, true},     {L"###-##-####", 1, true},   {L"", 4, true},
      {L"", 12, true},        {L"#.#.#", 1, true},         {L"mm/dd/yy", 6, true},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskAccepted(control, c.mask, c.type), c.accepted) << c.mask << L" " << c.type;
  // A refused mask leaves the control's own: a date typed in still reads as a date.
  ASSERT_TRUE(MaskAccepted(control, L"mm/dd/yyyy", 4));
  ASSERT_FALSE(MaskAccepted(control, L"abc", 4));
  // Relies on `MaskAccepted` leaving an accepted mask in the control: the text below is read under
  // `mm/dd/yyyy`, set two calls earlier, and not under the refused `abc`.
  KcEditMaskSetText(control, L"2026-12-30");
  wchar_t value[64] = L"";
  KcEditMaskGetValueText(control, value, 64);
  EXPECT_STREQ(value, L"2026-12-30");
  DestroyWindow(control);
  // Without a test control every mask passes; without a parent none is made.
  EXPECT_TRUE(MaskAccepted(nullptr, L"abc", 4));
  EXPECT_EQ(CreateMaskTestControl(nullptr, GetModuleHandleW(nullptr), ide->pool, nullptr, L"##", 2), nullptr);
  DestroyWindow(parent);
}

// ---- Ink edit factoids

TEST(InkFactoids, TheMenuOffersTheTwentySevenContexts) {
  int count = 0;
  const GvFactoid* rows = InkFactoids(&count);
  ASSERT_EQ(count, 27);
  const std::wstring names =
      L"Default|None|Currency|Date|E-mail|Filename|Number|Percent|Postal Code|System Dictionary|Telephone|Time|Web|"
      L"Word List|Digit|One Char|Upper Char|Bopomofo|Hangul Common|Hiragana|Jamo|Japanese Common|Kanji Common|"
      L"Katakana|Korean Common|Simplified Chinese Common|Traditional Chinese Common";
  const std::wstring values =
      L"DEFAULT|NONE|CURRENCY|DATE|EMAIL|FILENAME|NUMBER|PERCENT|POSTALCODE|SYSDICT|TELEPHONE|TIME|WEB|WORDLIST|"
      L"DIGIT|ONECHAR|UPPERCHAR|BOPOMOFO|HANGUL_COMMON|HIRAGANA|JAMO|JPN_COMMON|KANJI_COMMON|KATAKANA|KOR_COMMON|"
      L"CHS_COMMON|CHT_COMMON";
  // Names and values are written out in the same row order, so both lists above must be changed
  // together. The reduced form, checked next, only drops the leading `Style=EditMenu\tItems=`.
  EXPECT_EQ(FactoidMenuText(rows, count, false), L"Style=EditMenu\tItems=" + names + L"\tValues=" + values);
  EXPECT_EQ(FactoidMenuText(rows, count, true), names + L"\tValues=" + values);

  // Only the first and last rows are complete. A row with an empty or null name, or with a null
  // value, is left out of both lists, so the five rows give `A|E` and `a|e`.
  const GvFactoid partial[] = {{L"A", L"a"}, {L"", L"b"}, {L"C", nullptr}, {nullptr, L"d"}, {L"E", L"e"}};
  // Having no usable row differs from having no rows: the three broken rows still give the
  // `Style=EditMenu\tItems=` heading without a `Values` part, while a count of zero or less, or a
  // null array, gives an empty text.
  struct Case {
    const GvFactoid* rows;
    int count;
    bool reduced;
    const wchar_t* text;
  } cases[] = {
      {partial, 5, false, L"Style=EditMenu\tItems=A|E\tValues=a|e"},
      {partial + 1, 3, false, L"Style=EditMenu\tItems="},
      {partial + 1, 3, true, L""},
      {partial, 0, false, L""},
      {partial, -3, false, L""},
      {nullptr, 5, false, L""},
  };
  for (const Case& c : cases) EXPECT_EQ(FactoidMenuText(c.rows, c.count, c.reduced), c.text) << c.count;

  // At most 1000 rows are taken.
  std::vector<GvFactoid> many(1200, GvFactoid{L"n", L"v"});
  // The reduced form is needed for the counts below: the full heading has an n in `EditMenu`,
  // which would make 1001.
  const std::wstring text = FactoidMenuText(many.data(), static_cast<int>(many.size()), true);
  EXPECT_EQ(std::count(text.begin(), text.end(), L'n'), 1000);
  EXPECT_EQ(std::count(text.begin(), text.end(), L'v'), 1000);
}

// ---- Drop-down report columns

const wchar_t kDropDown[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=40)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=code dbname=\"code\") column=(type=char(30) name=label dbname=\"label\")"
    L" column=(type=long name=hidden_id dbname=\"id\") retrieve=\"select code, label, id from t\")\r\n"
    L"text(band=header text=\"Code\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code_t)\r\n"
    L"column(band=detail id=2 x=\"80\" y=\"2\" height=\"16\" width=\"60\" name=label)\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code)\r\n"
    L"compute(band=summary expression=\"count(code for all)\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" "
    L"name=rows_c)\r\n";

TEST(DropDownColumns, ChoicesComeFromTheReportInTheSearchList) {
  SyIdeContext* ide = Ide();
  ASSERT_NE(ide, nullptr);
  const std::wstring library = kxsupport::FreshTempPath(L"gvddgv", L"drop.kxl");
  DeleteFileW(library.c_str());
  // Success is 0 for this call, while `GveWriteObjectFile` and `RtSetLibraryList` below report it
  // with a nonzero value.
  ASSERT_EQ(KcLibCreate(ide->pool, library.c_str(), nullptr), 0);
  wchar_t error[512] = L"";
  GveObject* report = GveCreateFromSyntax(kDropDown, error, nullptr, 0);
  ASSERT_NE(report, nullptr) << error;
  ASSERT_NE(GveWriteObjectFile(report, library.c_str(), L"d_codes"), 0);
  // The object was only needed to write the library entry. With it gone, the choices below have to
  // come from the library.
  GveDestroyObject(report);

  const std::wstring missing = kxsupport::FreshTempPath(L"gvddgv", L"missing.kxl");
  // The library that does not exist stands first, so finding the report also shows that the search
  // goes on past it.
  const wchar_t* libraries[] = {missing.c_str(), library.c_str()};
  ASSERT_NE(RtSetLibraryList(ide->session, libraries, 2), 0);
  // Controls come first in the order of the syntax, so `label` stands before `code` although the
  // table lists them the other way round, and the computed `rows_c` follows. Table columns without
  // a control come last, here `hidden_id`. The text `code_t` is not offered.
  const std::vector<std::wstring> expected = {L"label", L"code", L"rows_c", L"hidden_id"};
  EXPECT_EQ(DropDownColumnChoices(ide->session, L"d_codes"), expected);

  const std::wstring longName(kDropDownNameMax + 11, L'd');
  // The cast gives all entries of the braced list one type; a bare `nullptr` would have its own
  // type and the list would not compile. The last name is 11 characters over the limit.
  for (const wchar_t* name : {L"d_nothere", L"", static_cast<const wchar_t*>(nullptr), longName.c_str()})
    EXPECT_TRUE(DropDownColumnChoices(ide->session, name).empty()) << (name ? name : L"(null)");
  EXPECT_TRUE(DropDownColumnChoices(nullptr, L"d_codes").empty());

  // Outside the search list the report is not found.
  ASSERT_NE(RtSetLibraryList(ide->session, libraries, 1), 0);
  // The same array with a count of 1 leaves only the missing library in the list, so the name that
  // was found above now gives no choices.
  EXPECT_TRUE(DropDownColumnChoices(ide->session, L"d_codes").empty());
  // The session belongs to the shared context and not to this test, so the list is emptied;
  // otherwise it would go on naming this test's temporary path.
  RtSetLibraryList(ide->session, nullptr, 0);
  DeleteFileW(library.c_str());
}

}  // namespace
