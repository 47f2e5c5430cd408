// The report on the canvas: control names and text helpers, the loader's bar texts, the
// reload's reasons and what it frees, the test dump and its hook, the proxy password.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_graph.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_profile.h"
#include "kxcommon/kc_string.h"
#include "layout/column_controls.h"
#include "layout/crosstab_parse.h"
#include "layout/column_insert.h"
#include "layout/column_lists.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/graph_settings.h"
#include "layout/layout_context.h"
#include "layout/report_records.h"
#include "layout/painter_services.h"
#include "layout/layout_writer.h"
#include "layout/nested_reports.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"
#include "layout/table_section.h"
#include "layout/test_dump.h"
#include "kxsupport/temp.h"
#include "kxcommon/kc_base.h"
#include "kxruntime/rt_session.h"

namespace {

// A painter context with a canvas in a hidden window, as the layout view makes it.
class Layout : public painter_tests::PainterContextTest {
 protected:
  // The record comes from the context's own pool and sub-pool, the ones the loader's records are
  // reached through in these tests, so the painter's calls can put names into it. It stands apart
  // from the canvas: a walk over the gobs does not meet it until a test hands it to a canvas call
  // as user data.
  GvControlRecord* Record(int kind) {
    auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context_.pool, sizeof(GvControlRecord), context_.subPool));
    // Zeroing is what makes the record a valid blank one: a null name means unnamed, and null
    // value and expression pointers mean not given. The tests compare against nullptr after
    // clearing a name, so the start must not depend on what the pool returned.
    memset(record, 0, sizeof(GvControlRecord));
    record->kind = static_cast<int16_t>(kind);
    return record;
  }
  // The texts are taken in the canvas's band order from top to bottom, because the tests compare
  // whole vectors: a bar in the wrong place fails just as a wrong label does. The blank that
  // begins a label is part of the text and is kept.
  std::vector<std::wstring> BarTexts() {
    std::vector<std::wstring> texts;
    for (KXDrawBand* band = kxDrawGetSectionFirst(context_.canvas); band;
         band = kxDrawGetSectionNext(context_.canvas, band))
      texts.push_back(kxDrawGetSectionText(context_.canvas, band));
    return texts;
  }
  // A gob without user data is left out, while a record without a name gives an empty string, so
  // an unnamed control still counts in the comparison. The order is the canvas's own; tests that
  // do not care about it sort the result themselves.
  std::vector<std::wstring> Names() {
    std::vector<std::wstring> names;
    for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob; gob = kxDrawGetGobNext(context_.canvas, gob))
      if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob)))
        names.push_back(record->name ? record->name : L"");
    return names;
  }
};

// The format takes three values in this order: the processing number, the band sections and the
// text that follows the table. Its two columns are the ones most tests lean on: id=1 in a control
// means dept_id, a long, and id=2 means dept_name, a char(20).
const wchar_t kHead[] =
    L"release 17;\r\ngridvale(units=1 processing=%d)\r\n%ls"
    L"table(column=(type=long name=dept_id dbname=\"d.dept_id\") column=(type=char(20) name=dept_name "
    L"dbname=\"d.dept_name\") retrieve=\"select dept_id, dept_name from d\")\r\n%ls";

// Bands and controls go in as arguments and not as part of the format, so a percent sign in them
// is copied as it stands. The whole source has to fit 8192 characters with its terminator; the
// result is a copy, so the buffer may go at the return.
std::wstring Source(int processing, const std::wstring& bands, const std::wstring& controls) {
  std::vector<wchar_t> text(8192);
  swprintf(text.data(), text.size(), kHead, processing, bands.c_str(), controls.c_str());
  return text.data();
}

// Failure messages are streamed as narrow text, and a character of 128 or more becomes "?" there.
// The dump tests also build the bytes of a settings file with it, which works for paths of plain
// ASCII characters.
std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// The header and the detail are 20 high, the summary and the footer 0. A band of height 0 still
// has its bar on the canvas, so the tests with these bands see four bars before any group is
// added.
const wchar_t kPlainBands[] = L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n";

}  // namespace

// No report is loaded here, so the first answers depend on the spelling alone. "Column",
// "GRIDVALE" and "Data" are refused while "columns" passes: the reserved words are compared in any
// case, but as whole names. A digit in front, a hyphen and an empty name are refused too.
TEST_F(Layout, ControlNamesFollowTheNamingRules) {
  struct Case {
    const wchar_t* name;
    int valid;
  } cases[] = {{L"Column", 0}, {L"GRIDVALE", 0}, {L"Data", 0}, {L"1abc", 0},   {L"a-b", 0},
               {L"", 0},       {L"a_1$", 1},     {L"Emp9", 1}, {L"columns", 1}};
  for (const Case& c : cases) EXPECT_EQ(pgvIsValidControlName(&context_, c.name, 1), c.valid) << c.name;
  // The length limit is met from both sides: "a" and 389 times "b" make 390 characters, which is
  // still a name, and one more character makes 391, which is not.
  EXPECT_EQ(pgvIsValidControlName(&context_, (L"a" + std::wstring(389, L'b')).c_str(), 0), 1);
  EXPECT_EQ(pgvIsValidControlName(&context_, (L"a" + std::wstring(390, L'b')).c_str(), 0), 0);
  // A registered name is taken, in any case; registering it lower-cases it.
  GvControlRecord* record = Record(GV_KIND_TEXT);
  EXPECT_EQ(pgvRegisterControlName(&context_, record, L"My_Text"), 1);
  EXPECT_STREQ(record->name, L"my_text");
  EXPECT_EQ(pgvIsValidControlName(&context_, L"MY_TEXT", 1), 0);
  // The second record asks for the name the first one holds and is refused. Registering an empty
  // text for the first record is then the way to give a name up: it succeeds, leaves the name
  // null, and the same spelling is free at once.
  EXPECT_EQ(pgvRegisterControlName(&context_, Record(GV_KIND_TEXT), L"my_text"), 0);
  EXPECT_EQ(pgvRegisterControlName(&context_, record, L""), 1);
  EXPECT_EQ(record->name, nullptr);
  EXPECT_EQ(pgvIsValidControlName(&context_, L"my_text", 1), 1);
}

// Clearing the name table takes out every name, however many the table holds and however
// they fall in it: each is free to register again, and none is held twice.
TEST_F(Layout, ClearingTheNameTableFreesEveryName) {
  // The rounds use the same names n_0, n_1 and so on, so a name that outlived the clearing of one
  // round makes a registration of the next round fail. The counts run from a single entry to 600,
  // to have both sparse and crowded tables.
  for (int count : {1, 2, 37, 600}) {
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(pgvRegisterControlName(&context_, Record(GV_KIND_TEXT), (L"n_" + std::to_wstring(i)).c_str()), 1);
    // The count is checked before the clearing as well, since a table that had taken in too few
    // names would make the zero after it prove nothing.
    EXPECT_EQ(KcHashCount(context_.names), static_cast<uint32_t>(count));
    pgvClearNameTable(&context_);
    EXPECT_EQ(KcHashCount(context_.names), 0u) << count;
    EXPECT_EQ(KcHashFirst(context_.names), nullptr) << count;
    // The names are asked for with a capital N although they were registered with a small one.
    // Names are compared without regard to case, so an entry left under its lower-case form would
    // show here.
    for (int i = 0; i < count; ++i)
      EXPECT_EQ(pgvIsValidControlName(&context_, (L"N_" + std::to_wstring(i)).c_str(), 1), 1) << count << " " << i;
  }
}

// Each call both picks a name and takes it, which is why the second text gets t_2 and not t_1
// again. The kind decides the prefix: the text records count up from t_1, and the line record
// starts its own count at l_1.
TEST_F(Layout, DefaultNamesCountUpFromOne) {
  GvControlRecord* first = Record(GV_KIND_TEXT);
  GvControlRecord* second = Record(GV_KIND_TEXT);
  pgvDefaultControlName(&context_, first, 8);
  pgvDefaultControlName(&context_, second, 8);
  EXPECT_STREQ(first->name, L"t_1");
  EXPECT_STREQ(second->name, L"t_2");
  // A record holding a column's name: the name and "_t", then "_t_" and a number.
  const wchar_t* expected[] = {L"emp_t", L"emp_t_1", L"emp_t_2"};
  // Each round makes a fresh record that starts with the column's name. The first finds emp_t free
  // and takes it without a number; the next two find it taken and count from 1, giving emp_t_1 and
  // emp_t_2.
  for (const wchar_t* want : expected) {
    GvControlRecord* label = Record(GV_KIND_TEXT);
    // The starting name is a copy from the context's pool, like the names the painter gives its
    // records itself, because the call puts another name in its place. A literal would not be the
    // record's own text to replace.
    label->name = KcPoolStrDup(context_.pool, L"emp", context_.subPool);
    pgvDefaultControlName(&context_, label, 8);
    EXPECT_STREQ(label->name, want);
  }
  GvControlRecord* line = Record(GV_KIND_LINE);
  pgvDefaultControlName(&context_, line, 10);
  EXPECT_STREQ(line->name, L"l_1");
}

// A report's unnamed controls take the default names of their kinds' prefixes as the
// settings give them when the report loads: the settings' own, else the built-in ones.
TEST_F(Layout, UnnamedControlsTakeThePrefixesOfTheSettings) {
  // Three unnamed texts lie in the header at x 1, 13 and 25, and three unnamed lines in the detail
  // at the same places. Two kinds in one report show that each counts with a prefix and a series
  // of its own.
  std::wstring controls;
  for (int i = 0; i < 3; ++i) {
    const std::wstring x = std::to_wstring(1 + 12 * i);
    controls += L"text(band=header text=\"a\" x=\"" + x + L"\" y=\"1\" height=\"10\" width=\"10\")\r\n";
    controls += L"line(band=detail x1=\"" + x + L"\" y1=\"2\" x2=\"" + x + L"\" y2=\"9\")\r\n";
  }
  // This text brings the name t_2 itself and stands last in the source. The numbering has to work
  // around it: the four texts must end with four different names, which with the built-in prefix
  // are t_1 to t_4.
  controls += L"text(band=header text=\"b\" x=\"60\" y=\"1\" height=\"10\" width=\"10\" name=t_2)\r\n";
  const std::wstring source = Source(0, kPlainBands, controls);
  // The names are sorted because this test asks which names were given, not where the controls
  // stand. The canvas lists header controls before detail controls, so without sorting the lines
  // would come after the texts.
  auto names = [&]() {
    std::vector<std::wstring> out;
    HWND canvas = context_.canvas;
    for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob))
      if (const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob)))
        out.push_back(record->name ? record->name : L"");
    std::sort(out.begin(), out.end());
    return out;
  };
  // The settings are turned to a new file of this test, so prefixes set on the machine cannot
  // reach the result. With nothing written in it yet, the first load must fall back to the
  // built-in t_ and l_.
  const std::wstring settings = kxsupport::FreshTempPath(L"gvprefix", L"kx.ini");
  ASSERT_EQ(KcProfileSetPath(settings.c_str()), 1);
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"l_1", L"l_2", L"l_3", L"t_1", L"t_2", L"t_3", L"t_4"}));
  // The source stays the same and the file alone changes, so a different result means that the
  // load read the settings anew. Now the three unnamed texts become label_1 to label_3, and the
  // given t_2 stays and is in nobody's way.
  KcProfileWriteString(L"gridvale", L"Text", L"label_");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"l_1", L"l_2", L"l_3", L"label_1", L"label_2", L"label_3", L"t_2"}));
  // A prefix is used exactly as written and the number follows directly: "ln" gives ln1, not ln_1.
  // Setting the text prefix to "t_" must give the same names as the built-in one did in the first
  // load.
  KcProfileWriteString(L"gridvale", L"Line", L"ln");
  KcProfileWriteString(L"gridvale", L"Text", L"t_");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"ln1", L"ln2", L"ln3", L"t_1", L"t_2", L"t_3", L"t_4"}));
  // The settings go back to their usual place before the file is deleted, so that later reads do
  // not look for a file that is gone.
  KcProfileSetPath(nullptr);
  DeleteFileW(settings.c_str());
}

TEST_F(Layout, TextHelpers) {
  // A full buffer of capacity 100 grows by 512 and the text's length.
  int capacity = 100, length = 99;
  // The buffer is full on purpose: 99 characters and the terminator fill the capacity of 100. It
  // has to come from the pool that is passed along, because the append replaces it with a larger
  // one from there.
  auto* buffer = static_cast<wchar_t*>(KcPoolAlloc(context_.pool, 100 * sizeof(wchar_t), context_.subPool));
  wmemset(buffer, L'x', 99);
  buffer[99] = L'\0';
  pgvAppendText(context_.pool, context_.subPool, &buffer, &capacity, &length, L"0123456789");
  // The growth is 512 plus the 10 characters added, so the capacity goes from 100 to 622 and the
  // length from 99 to 109. Buffer, capacity and length are passed by address; a caller that kept
  // the old pointer would write into the old block.
  EXPECT_EQ(capacity, 100 + 512 + 10);
  EXPECT_EQ(length, 109);
  EXPECT_EQ(std::wstring(buffer).substr(99), L"0123456789");
  // One more character goes into the room won before: it lands at index 109 and the terminator
  // moves to 110, far below the capacity of 622.
  pgvAppendChar(context_.pool, context_.subPool, &buffer, &capacity, &length, L'!');
  EXPECT_EQ(buffer[109], L'!');
  EXPECT_EQ(buffer[110], L'\0');

  wchar_t* library = nullptr;
  wchar_t* entry = nullptr;
  int size = 0;
  // The name is cut at its parenthesis, and the entry gets ".srd" added since none was written.
  // The size is counted from the whole text: 12 characters of library path and 6 of "(emps)" are
  // 18, and 9 more make 27.
  ASSERT_EQ(pgvSplitEntryName(context_.pool, context_.subPool, L"C:\\lib\\a.kxl(emps)", &library, &entry, &size), 1);
  EXPECT_STREQ(library, L"C:\\lib\\a.kxl");
  EXPECT_STREQ(entry, L"emps.srd");
  EXPECT_EQ(size, 18 + 9);
  // A plain file path has no entry part, so the call answers 0 and sets both outputs to null. They
  // still held the results of the call before, so a caller looking at the pointers alone is not
  // misled by old ones.
  EXPECT_EQ(pgvSplitEntryName(context_.pool, context_.subPool, L"C:\\report.srd", &library, &entry, &size), 0);
  EXPECT_EQ(library, nullptr);
  EXPECT_EQ(entry, nullptr);
  // A parenthesis with nothing in front of it names no library and is refused as well. The size
  // may be left out by passing null, as this call does.
  EXPECT_EQ(pgvSplitEntryName(context_.pool, context_.subPool, L"(emps)", &library, &entry, nullptr), 0);

  wchar_t seconds[32];
  // With 2 as the last argument, 1500 milliseconds become seconds with three decimals; with 1 they
  // stay the plain number 1500.
  pgvFormatMilliseconds(seconds, 1500, 2);
  wchar_t separator[4] = L".";
  // The separator is read from the user's regional settings, as the expected text has to follow
  // them: 1500 gives "1.500" on one machine and "1,500" on another. The point is the fallback when
  // the setting is absent.
  GetProfileStringW(L"intl", L"sDecimal", L".", separator, 4);
  EXPECT_EQ(std::wstring(seconds), std::wstring(L"1") + separator[0] + L"500");
  pgvFormatMilliseconds(seconds, 1500, 1);
  EXPECT_STREQ(seconds, L"1500");

  // Texts of the string table are cut, never overrun.
  const std::wstring huge(40000, L'p');
  const std::wstring message = pgvFormatString(3776, huge.c_str());
  // The 40000 characters put into the message are cut so that the result stays below 16384. The
  // second check looks at its start: a position of 0 from rfind with a start of 0 means "begins
  // with", so the cut falls at the end and the fixed words survive.
  EXPECT_LT(message.size(), 16384u);
  EXPECT_EQ(message.rfind(L"Unable to open library '", 0), 0u);
}

// The scan that finds a source's "(" and "d" eight characters at a time finds what a
// character-by-character search finds, wherever the text starts and its match or end lies.
TEST(LayoutText, FindEitherFindsWhatASearchOneByOneFinds) {
  // Room for 80 characters is more than the longest case needs: a start of up to 15, a text of up
  // to 39 and a terminator take 55. What lies beyond is ordinary filler, so reading ahead in steps
  // of eight stays inside the buffer.
  std::vector<wchar_t> buffer(80, L'x');
  // Sixteen starts take the text through each position within a step of eight characters, twice
  // over. Together with the lengths 0 to 39, the match or the end falls into the first step, a
  // later one or the rest after the last full step.
  for (size_t start = 0; start < 16; ++start)
    for (size_t length = 0; length < 40; ++length)
      for (const wchar_t placed : {L'(', L'D', L'\x4E28', L'\0'})
        for (size_t at = 0; at <= length; ++at) {
          // The whole buffer is filled again for each case, because the case before left its
          // terminator and its placed character in it, and either would end or satisfy the next
          // search too early.
          std::fill(buffer.begin(), buffer.end(), L'y');
          wchar_t* text = buffer.data() + start;
          text[length] = L'\0';
          // Characters beyond ASCII and the ones searched for in other cases are passed.
          if (length > 2) text[length / 2] = L'\x28FF';
          // With at equal to length nothing is placed, so the terminator written above is not
          // overwritten; that is the case without a match. The character 0x4E28 has the code of
          // "(" as its low byte and 0x28FF as its high byte, so a comparison byte by byte would
          // stop at them.
          if (at < length && placed) text[at] = placed;
          // The reference is the plainest possible loop. When neither character occurs it stops on
          // the terminator, and so must the function: the answer for "not found" is the end of the
          // text, not null.
          const wchar_t* expected = text;
          while (*expected && *expected != L'(' && *expected != L'D') ++expected;
          EXPECT_EQ(pgvFindEither(text, L'(', L'D'), expected) << start << " " << length << " " << at;
          // Giving the same character twice turns the call into a search for one. Here wcschr
          // serves as the reference, but it answers null when nothing is found, so its null is
          // turned into the end of the text before comparing.
          EXPECT_EQ(pgvFindEither(text, L'(', L'('), wcschr(text, L'(') ? wcschr(text, L'(') : text + length);
        }
}

// An attribute's text is a value, optionally followed by a TAB and an expression. The number is
// read from the first part: leading blanks are passed, the sign is taken, and the digits stop at
// the TAB, so the 1 and 2 inside the expression do not count.
TEST_F(Layout, AttributeTextsSplitIntoValueAndExpression) {
  EXPECT_EQ(pgvAttributeNumber(L"  -42\tif(a>1,1,2)", 7), -42);
  // The default of 7 stands in for a null text alone. A text that is there but has no digits, like
  // "abc", "-" or an empty one, gives 0.
  EXPECT_EQ(pgvAttributeNumber(L"abc", 7), 0);
  EXPECT_EQ(pgvAttributeNumber(nullptr, 7), 7);
  // Thirty blanks use up the characters the reader looks at, so the 5 behind them is not seen and
  // the result is 0. With 28 blanks in front of "123", further down, two digits still fall within
  // the thirty and the answer is 12.
  EXPECT_EQ(pgvAttributeNumber((std::wstring(30, L' ') + L"5").c_str(), 7), 0);
  // Blanks of every kind lead, a sign may follow, the digits stop at anything else and at the
  // 30th character, and a number past 32 bits stays at its largest.
  EXPECT_EQ(pgvAttributeNumber(L"\t\r\n +17px", 7), 17);
  EXPECT_EQ(pgvAttributeNumber((std::wstring(28, L' ') + L"123").c_str(), 7), 12);
  // The number is held at the largest unsigned 32-bit value and handed back as an int, so the
  // caller sees -1 here. A text of too many digits therefore does not wrap round to some arbitrary
  // number.
  EXPECT_EQ(pgvAttributeNumber(L"99999999999", 7), static_cast<int>(0xFFFFFFFFu));
  EXPECT_EQ(pgvAttributeNumber(L"-", 7), 0);
  EXPECT_EQ(pgvAttributeNumber(L"", 7), 0);
  wchar_t* value = pgvAttributeValue(&context_, L"255\tif(a>1,1,2)");
  wchar_t* expression = pgvAttributeExpression(&context_, L"255\tif(a>1,1,2)");
  EXPECT_STREQ(value, L"255");
  EXPECT_STREQ(expression, L"if(a>1,1,2)");
  // Without a TAB there is no expression, and the answer is null instead of an empty text. The
  // records rely on the difference: a null expression means the attribute is a plain value.
  EXPECT_EQ(pgvAttributeExpression(&context_, L"255"), nullptr);
}

// Texts come onto the records as the report holds them: a "~" stays a "~", quotes stay,
// a values list keeps every TAB, and a value with an expression still splits at its TAB.
TEST_F(Layout, LoadedTextsKeepTildesQuotesAndTabs) {
  // In a source text "~" is the escape character, so "~~" stands for one "~" and "~\"" for a
  // quote. The TABs in this source are real characters: those in the values lists are data, while
  // the one in t_b's color parts value and expression.
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kPlainBands) +
      L"table(column=(type=char(1) name=active dbname=\"e.active\" values=\"Yes\tY/No\tN/\")\r\n"
      L" column=(type=char(20) name=city dbname=\"C:\\PROGRA~~1\" values=\"Rome\tR/New//Old\tN/\")\r\n"
      L" retrieve=\"select active, city from e\")\r\n"
      L"text(band=header text=\"C:\\PROGRA~~1\\a.bmp\" x=\"1\" y=\"1\" height=\"10\" width=\"90\" name=t_a "
      L"tag=\"~~start ~\"q~\" end~~\")\r\n"
      L"text(band=header text=\"x\" x=\"100\" y=\"1\" height=\"10\" width=\"30\" name=t_b tag=\"a~~1\" "
      L"color=\"255\tif(1>0,~\"x~\",~\"y~\")\")\r\n"
      L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=active tag=\"x~~y\" "
      L"ddlb.limit=0 ddlb.allowedit=no)\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  // The records are looked up by name, as the order on the canvas does not matter here. A record
  // that had lost its name would be left out of the map, and the count of three below would then
  // fail.
  std::map<std::wstring, const GvControlRecord*> records;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob; gob = kxDrawGetGobNext(context_.canvas, gob))
    if (auto* r = static_cast<const GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob)); r && r->name)
      records[r->name] = r;
  ASSERT_EQ(records.size(), 3u);
  // The first tag traces the escapes: the source gives ~~start ~"q~" end~~ and the record must
  // hold ~start "q" end~. Undoing the escapes twice, or not at all, would change the count of "~"
  // and quotes.
  const struct {
    const wchar_t* name;
    const wchar_t* tag;
  } kTags[] = {{L"t_a", L"~start \"q\" end~"}, {L"t_b", L"a~1"}, {L"active", L"x~y"}};
  for (const auto& c : kTags) {
    ASSERT_TRUE(records.count(c.name)) << Narrow(c.name);
    EXPECT_STREQ(records[c.name]->tag, c.tag) << Narrow(c.name);
  }
  // The index is good for both arrays of a record: kindValues and kindExpressions are parallel,
  // with one place per attribute of the kind. An index below 0 means the kind has no such
  // attribute, so it is checked before it is used.
  const int color = pgvKindFieldIndex(GV_KIND_TEXT, L"color");
  ASSERT_GE(color, 0);
  EXPECT_STREQ(records[L"t_b"]->kindValues[color], L"255");
  EXPECT_STREQ(records[L"t_b"]->kindExpressions[color], L"if(1>0,\"x\",\"y\")");
  const GvDataDefinition* data = context_.layout->data;
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->columnCount, 2);
  // Here the TAB stands between a display text and its stored value, and "/" between the pairs.
  // Splitting at the first TAB, as is right for color, would cut the list after "Yes"; and "//"
  // stays doubled, since it is undone when the list is split into items.
  EXPECT_STREQ(data->columns[0].values, L"Yes\tY/No\tN/");
  EXPECT_STREQ(data->columns[1].values, L"Rome\tR/New//Old\tN/");
  EXPECT_STREQ(data->columns[1].dbName, L"C:\\PROGRA~1");
}

// The bar texts are compared to the last blank: a lone header is " Header", the first of several
// is " Header[1]", and the second and third end with a blank. Groups nest, so their header bars
// count up before the detail and their trailer bars count down after it.
TEST_F(Layout, BarTextsOfEveryBandKind) {
  struct Case {
    int processing;
    std::wstring bands, controls;
    std::vector<std::wstring> bars;
  } cases[] = {
      {0, kPlainBands, L"", {L" Header", L" Detail", L" Summary", L" Footer"}},
      {0,
       L"header[1](height=20)\r\nheader[2](height=20)\r\nheader[3](height=20)\r\ndetail(height=20)\r\n"
       L"summary(height=0)\r\nfooter(height=0)\r\n",
       L"",
       {L" Header[1]", L" Header[2] ", L" Header[3] ", L" Detail", L" Summary", L" Footer"}},
      {0,
       kPlainBands,
       L"group(level=1 header.height=10 trailer.height=10 by=(\"dept_id\" \"dept_name\"))\r\n"
       L"group(level=2 header.height=10 trailer.height=10 by=(\"dept_name\"))\r\n",
       {L" Header", L" 1: Header group dept_id, dept_name", L" 2: Header group dept_name", L" Detail",
        L" 2: Trailer group dept_name", L" 1: Trailer group dept_id, dept_name", L" Summary", L" Footer"}},
      // A break expression with parentheses of its own is one entry.
      {0,
       kPlainBands,
       L"group(level=1 header.height=10 trailer.height=10 by=(\"upper( dept_name )\" \"dept_id\"))\r\n",
       {L" Header", L" 1: Header group upper( dept_name ), dept_id", L" Detail",
        L" 1: Trailer group upper( dept_name ), dept_id", L" Summary", L" Footer"}},
  };
  // Each case goes in as a compiled report and not as text. The loader leaves such an object with
  // the caller, so the test destroys it after the load; the bars compared are the canvas's own.
  for (const Case& c : cases) {
    GveObject* report = GveCreateFromSyntax(Source(c.processing, c.bands, c.controls).c_str(), nullptr, nullptr, 0);
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(pgvReloadReport(&context_, report, GV_RELOAD_OBJECT), 0);
    EXPECT_EQ(BarTexts(), c.bars);
    GveDestroyObject(report);
  }
}

TEST_F(Layout, ReloadReasonsSetTheState) {
  // One control has a name and one has none, so the loads below have to make a name up. The object
  // is checked afterwards to see that this name stayed on the canvas side.
  const std::wstring source =
      Source(0, kPlainBands,
             L"text(band=header text=\"a\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=t_a)\r\n"
             L"text(band=detail text=\"b\" x=\"1\" y=\"1\" height=\"10\" width=\"10\")\r\n");
  GveObject* report = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  // Reason 3 twice with the same object gives the same layout; the object stays usable.
  ASSERT_EQ(pgvReloadReport(&context_, report, GV_RELOAD_OBJECT), 0);
  // The names after the first load are kept to compare with the second load of the same object. A
  // default name still held from the first load would make the unnamed text t_2 the second time.
  const std::vector<std::wstring> first = Names();
  ASSERT_EQ(pgvReloadReport(&context_, report, GV_RELOAD_OBJECT), 0);
  EXPECT_EQ(Names(), first);
  EXPECT_EQ(first, (std::vector<std::wstring>{L"t_a", L"t_1"}));
  // The walk names nothing in the report it is given.
  wchar_t* syntax = GveDescribe(report, L"gridvale.syntax");
  // The description is a text the engine hands out, so it is freed with GveFreeString once it has
  // been searched. Made-up names would show in it as "obj_", which is what the search looks for.
  ASSERT_NE(syntax, nullptr);
  EXPECT_EQ(std::wstring(syntax).find(L"obj_"), std::wstring::npos);
  GveFreeString(syntax);
  EXPECT_EQ(context_.modified, 1);
  // 4: modified and untitled; 6: modified and titled.
  ASSERT_EQ(pgvReloadReport(&context_, report, GV_RELOAD_NEW_OBJECT), 0);
  // The two reasons differ in the title alone: a new object leaves the report untitled, a titled
  // one clears that mark. The second load thus proves that the mark is reset and not merely set at
  // some point.
  EXPECT_EQ(context_.modified, 1);
  EXPECT_EQ(context_.untitled, 1);
  ASSERT_EQ(pgvReloadReport(&context_, report, GV_RELOAD_TITLED_OBJECT), 0);
  EXPECT_EQ(context_.untitled, 0);
  GveDestroyObject(report);

  // 5: a path whose extension begins with "srd" in any case is read as source text.
  for (const wchar_t* name : {L"a.SRD", L"b.srdx"}) {
    // The source is written to a new file for each spelling of the extension: "SRD" in capitals
    // and "srdx", which only begins with it. Both have to be taken as source text.
    const std::wstring path = kxsupport::FreshTempPath(L"gvlayout", name);
    ASSERT_EQ(pgvWriteSourceText(path.c_str(), source.c_str()), 1);
    // The mark is set by hand before the load. The loads before this one left it at 1 or 0
    // depending on the reason, so setting it makes sure that the 0 afterwards comes from reading
    // the file.
    context_.modified = 1;
    ASSERT_EQ(pgvReloadReport(&context_, path.c_str(), GV_RELOAD_FILE), 0) << name;
    EXPECT_EQ(context_.modified, 0);
    // A report from a file is flagged as no library entry and shows its full path as its name,
    // which a report loaded from an object does not have.
    EXPECT_TRUE(context_.flags & GVF_NOT_ENTRY);
    EXPECT_EQ(std::wstring(context_.displayName), path);
  }
  // Nothing to load: 1, and the layout stays as it was.
  const std::vector<std::wstring> before = Names();
  // A file that is not there, a text that does not compile and a null source under a reason not
  // used elsewhere here fail in different ways. Each answers 1, and the names compared at the end
  // show that the old layout was not taken down first.
  EXPECT_EQ(pgvReloadReport(&context_, kxsupport::FreshTempPath(L"gvlayout", L"none.srd").c_str(), GV_RELOAD_FILE), 1);
  EXPECT_EQ(pgvReloadReport(&context_, L"gridvale(", GV_RELOAD_SYNTAX), 1);
  EXPECT_EQ(pgvReloadReport(&context_, nullptr, 9), 1);
  EXPECT_EQ(Names(), before);
}

// A source file opened from disk: its bytes are kept as the file holds them, whatever its
// encoding, and its stored rows come with the table record.
TEST_F(Layout, SourceFileKeepsItsBytesAndRows) {
  // The source carries two stored rows after the table. Rows are not part of the column
  // definitions, so they have to arrive by a way of their own and be there whichever encoding the
  // file has.
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kPlainBands) +
      L"table(column=(type=long name=id dbname=\"t.id\") column=(type=char(10) name=word dbname=\"t.word\") "
      L"retrieve=\"select id, word from t\")\r\n"
      L"data(7 \"seven\" 8 \"eight\")\r\n";
  // With -1 as the length, the count includes the terminator. The string is therefore made one
  // shorter, and the second call's final zero falls on the place of the string's own terminator.
  const int length = WideCharToMultiByte(CP_UTF8, 0, source.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, source.c_str(), -1, utf8.data(), length, nullptr, nullptr);
  // A mark of two bytes and the characters as they lie in memory make a UTF-16 file with the low
  // byte first. The terminator is not written, as it is not part of a file's text.
  std::string utf16("\xFF\xFE", 2);
  utf16.append(reinterpret_cast<const char*>(source.data()), source.size() * sizeof(wchar_t));
  // The same text comes as UTF-8 without a mark, as UTF-8 with its three-byte mark and as UTF-16
  // with its mark. The rest of the loop does not know which it was, so the decoded result must be
  // alike.
  for (const std::string& bytes : {utf8, std::string("\xEF\xBB\xBF", 3) + utf8, utf16}) {
    const std::wstring path = kxsupport::FreshTempPath(L"gvlayout", L"rows.srd");
    ASSERT_TRUE(kxsupport::WriteFileBytes(path, bytes));
    ASSERT_EQ(pgvReloadReport(&context_, path.c_str(), GV_RELOAD_FILE), 0);
    ASSERT_NE(context_.loadedBytes, nullptr);
    // The bytes are compared by the stored size and not as a terminated text: UTF-16 holds zero
    // bytes between its letters. A mark at the start belongs to the file and has to be in the kept
    // copy too.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(context_.loadedBytes), context_.loadedSize), bytes);
    const GvDataDefinition* data = context_.layout ? context_.layout->data : nullptr;
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->columnCount, 2);
    EXPECT_STREQ(data->columns[1].dbName, L"t.word");
    // The rows are kept as the text that follows the table, beginning with "data(". Finding both
    // words shows that the second row was not lost on the way, as it would be if the text ended at
    // the first.
    ASSERT_NE(data->trailing, nullptr);
    const std::wstring rows = data->trailing;
    EXPECT_EQ(rows.rfind(L"data(", 0), 0u) << rows;
    EXPECT_NE(rows.find(L"\"seven\""), std::wstring::npos) << rows;
    EXPECT_NE(rows.find(L"\"eight\""), std::wstring::npos) << rows;
    DeleteFileW(path.c_str());
  }
}

// Every text the records own goes with the reload: reloading again and again takes no
// more of the pool.
TEST_F(Layout, ReloadFreesEveryText) {
  // The report is chosen to own many kinds of text: a tag, a position with an expression, a
  // condition for being visible, a computed expression and given names. In the source "~t" is the
  // written form of the TAB between a value and its expression.
  const std::wstring source = Source(
      0, kPlainBands,
      L"text(band=header text=\"a\" x=\"1\" y=\"1~tif(dept_id>1,1,2)\" height=\"10\" width=\"10\" tag=\"tagged\" "
      L"name=t_a)\r\n"
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"10\" visible=\"1~tdept_id>0\" name=dept_id)\r\n"
      L"compute(band=detail expression=\"dept_id*2\" x=\"20\" y=\"1\" height=\"10\" width=\"10\" name=c_x)\r\n");
  GveObject* report = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  ASSERT_EQ(pgvReloadReport(&context_, report, GV_RELOAD_OBJECT), 0);
  // The pool is measured after the first load, not before it, because a loaded report does hold
  // blocks. From then on each reload has to give back as many as it takes; even one text lost per
  // load would show as five more blocks.
  KcPoolStatsRecord once{};
  KcPoolStats(context_.pool, &once);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(pgvReloadReport(&context_, report, GV_RELOAD_OBJECT), 0);
  KcPoolStatsRecord after{};
  KcPoolStats(context_.pool, &after);
  EXPECT_EQ(after.count, once.count);
  GveDestroyObject(report);
}

// The dump is steered from outside: an environment variable names a settings file, and that file
// names the output and the controls wanted. The test takes the parts away or changes them one by
// one and looks at both the status and the file.
TEST_F(Layout, DumpOnlyWithTheHookAndItsCodes) {
  const std::wstring source =
      Source(0, kPlainBands,
             L"text(band=header text=\"a\" x=\"1\" y=\"1\" height=\"10\" width=\"10\")\r\n"
             L"compute(band=detail expression=\"dept_id*2\" x=\"20\" y=\"1\" height=\"10\" width=\"10\" name=c_x)\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  const std::wstring settings = kxsupport::FreshTempPath(L"gvdump", L"hook.ini");
  const std::wstring output = kxsupport::FreshTempPath(L"gvdump", L"out.txt");
  WritePrivateProfileStringW(L"Output", L"Filename", output.c_str(), settings.c_str());
  // The settings file exists and names an output, but the variable is unset. The dump must then do
  // nothing: it answers that there is no file, and the output has not been created.
  SetEnvironmentVariableW(L"KX_GVQAHOOK", nullptr);
  EXPECT_EQ(pgvTestDump(&context_, 1), GV_DUMP_NO_FILE);
  EXPECT_EQ(GetFileAttributesW(output.c_str()), INVALID_FILE_ATTRIBUTES);
  SetEnvironmentVariableW(L"KX_GVQAHOOK", settings.c_str());
  auto read = [&]() {
    HANDLE file = CreateFileW(output.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::wstring(L"<none>");
    wchar_t text[2048] = {};
    DWORD got = 0;
    ReadFile(file, text, sizeof(text) - sizeof(wchar_t), &got, nullptr);
    CloseHandle(file);
    return std::wstring(text, got / sizeof(wchar_t));
  };
  // In the first case the kind 8 picks the computed field. Its x stays 20 as written, but its y of
  // 1 becomes 36: the numbers are places on the canvas, where the header and its 20 units lie
  // above the detail. Width and height follow.
  struct Case {
    int type;
    const wchar_t *name, *kind;
    int status;
    const wchar_t* text;
  } cases[] = {
      {3, L"", L"8", 0, L"O&c_x&8&20,36,10,10\r\n"},  {2, L"", L"0", 0, L""},
      {2, L"nosuch", L"0", GV_DUMP_FAILED_NAME, L""}, {2, L"T_1", L"0", GV_DUMP_FAILED_NAME, L""},
      {2, L"t_1", L"0", 0, L"O&t_1&2&1,1,10,10\r\n"}, {9, L"", L"0", GV_DUMP_BAD_TYPE, L""},
  };
  // "T_1" fails where "t_1" is found, so the name in the settings file is compared with its case,
  // unlike the names of the painter's own table. An empty name picks nothing by itself and is no
  // error: the kind then decides.
  for (const Case& c : cases) {
    // The output of the case before is deleted first. Otherwise a dump that wrote nothing could
    // pass by the lines an earlier case had left there.
    DeleteFileW(output.c_str());
    WritePrivateProfileStringW(L"Object", L"ObjectName", c.name, settings.c_str());
    WritePrivateProfileStringW(L"Object", L"ObjectType", c.kind, settings.c_str());
    EXPECT_EQ(pgvTestDump(&context_, c.type), c.status) << c.type << " " << c.name;
    EXPECT_EQ(read(), c.text) << c.type << " " << c.name;
  }
  // An unknown type leaves no earlier dump behind to be read as its answer.
  {
    HANDLE stale = CreateFileW(output.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(stale, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // The length is given in bytes: the line has 17 characters with its line end, and 17 times 2
    // is 34. The terminator is not written.
    WriteFile(stale, L"O&old&2&1,1,1,1\r\n", 34, &written, nullptr);
    CloseHandle(stale);
  }
  EXPECT_EQ(pgvTestDump(&context_, 0), GV_DUMP_BAD_TYPE);
  EXPECT_EQ(read(), L"");
  // A shorter dump over a longer earlier one leaves nothing of the earlier one behind.
  WritePrivateProfileStringW(L"Object", L"ObjectName", L"t_1", settings.c_str());
  // Type 1 gives the long dump of the whole report, and type 2 the single line of t_1. Writing
  // long, short and long again into the same file shows that each call sets the file's length anew
  // and that the first result can be had again.
  EXPECT_EQ(pgvTestDump(&context_, 1), 0);
  const std::wstring whole = read();
  EXPECT_EQ(pgvTestDump(&context_, 2), 0);
  EXPECT_EQ(read(), L"O&t_1&2&1,1,10,10\r\n");
  EXPECT_EQ(pgvTestDump(&context_, 1), 0);
  EXPECT_EQ(read(), whole);
  // ObjectType -1: the report line and every control.
  WritePrivateProfileStringW(L"Object", L"ObjectType", L"-1", settings.c_str());
  EXPECT_EQ(pgvTestDump(&context_, 3), 0);
  // The report's own line has an empty name, the number 99 and the style, here 0, in the places
  // where a control has its name, its kind and its rectangle. The controls follow it, beginning
  // with t_1; the rest of the line is left open.
  EXPECT_EQ(read().rfind(L"O&&99&0\r\nO&t_1&2&", 0), 0u);
  // The variable belongs to the whole process, so it is taken away at the end; a later test that
  // dumps without setting it would otherwise write into this one's file.
  SetEnvironmentVariableW(L"KX_GVQAHOOK", nullptr);
}

// The dump reads the settings file as the profile functions read it, as it is at that moment:
// each form of file and line names the output file GetPrivateProfileStringW names, and a
// file rewritten at once with a text of the same length is read anew.
TEST_F(Layout, DumpReadsTheSettingsFileAsItIsNow) {
  // One named text is enough here: the test asks where the dump goes and not what is in it. The
  // type 1 used for the many file shapes gives a dump of the report as it is.
  const std::wstring source =
      Source(0, kPlainBands, L"text(band=header text=\"a\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=t_a)\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  const std::wstring settings = kxsupport::FreshTempPath(L"gvdumpset", L"hook.ini");
  const std::wstring first = kxsupport::FreshTempPath(L"gvdumpset", L"one.txt");
  const std::wstring second = kxsupport::FreshTempPath(L"gvdumpset", L"two.txt");
  // The settings are written as raw bytes, because the profile functions would tidy the file and
  // could not make the broken shapes needed below. The lambda returns nothing, which an ASSERT
  // inside it requires.
  auto write = [&](const std::string& bytes) {
    HANDLE file = CreateFileW(settings.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  };
  // The flag picks both the mark at the front and the order of the two bytes of each character:
  // low byte first after FF FE, high byte first after FE FF. The texts hold no zero character, and
  // the string keeps the zero bytes between letters.
  auto utf16 = [](const std::wstring& text, bool big) {
    std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
      const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
      bytes += big ? high : low;
      bytes += big ? low : high;
    }
    return bytes;
  };
  const std::string a = Narrow(first), b = Narrow(second);
  // No expected result stands beside these texts on purpose: the system's own profile function
  // gives it for each one. They vary the encoding, blanks, quotes, line ends, repeated sections, a
  // line without "=", an empty value and an empty file.
  const std::string texts[] = {
      "[Output]\r\nFilename=" + a + "\r\n",
      "\xEF\xBB\xBF[Output]\r\nFilename=" + a + "\r\n",
      utf16(L"[Output]\r\nFilename=" + first + L"\r\n", false),
      utf16(L"[Output]\r\nFilename=" + first + L"\r\n", true),
      "; a note\r\n[Other]\r\nFilename=" + b + "\r\n  [ output ]  \r\n  filename  =  \"" + a + "\"  \r\n",
      "[Output]\nName=x\nFilename='" + a + "'\n[Output]\nFilename=" + b + "\n",
      "[Output]\r\nFilename=\"" + a + "\r\n",
      "[Output]\r\nOther=" + b + "\r\n[Output]\r\nFilename=" + a + "\r\n",
      "[Output]\r\nFilename\r\n",
      "[Output]\r\nFilename=\r\n",
      "[Output] Filename=" + a + "\r\n",
      "",
  };
  SetEnvironmentVariableW(L"KX_GVQAHOOK", settings.c_str());
  for (const std::string& text : texts) {
    // Both possible outputs are deleted after each new settings file, so that a file found after
    // the dump was made by this dump.
    write(text);
    DeleteFileW(first.c_str());
    DeleteFileW(second.c_str());
    // What the profile functions name, read from the file as it is now.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, settings.c_str());
    // The name is asked for with an empty default, so a section or key that is not found gives an
    // empty text, which equals neither path. That is what turns into "no file" in the expected
    // status.
    wchar_t named[600] = L"";
    GetPrivateProfileStringW(L"Output", L"Filename", L"", named, 600, settings.c_str());
    const int status = pgvTestDump(&context_, 1);
    // A name no file can be made by ("\"C:\...", unmatched) gives no dump either.
    const bool made = _wcsicmp(named, first.c_str()) == 0 || _wcsicmp(named, second.c_str()) == 0;
    EXPECT_EQ(status, made ? 0 : GV_DUMP_NO_FILE) << text;
    // Each path is checked for being there exactly when it was the one named. A dump that went to
    // the wrong file would fail twice: once for the file that is missing and once for the one that
    // should not be. Paths are compared in any case, as Windows treats them.
    for (const std::wstring* path : {&first, &second}) {
      const bool expected = _wcsicmp(named, path->c_str()) == 0;
      EXPECT_EQ(GetFileAttributesW(path->c_str()) != INVALID_FILE_ATTRIBUTES, expected) << text << " " << Narrow(*path);
    }
  }
  // Rewritten at once, the same length: the dump follows the new name.
  ASSERT_EQ(first.size(), second.size());
  // The two names have the same length, so the settings file keeps its size and is rewritten
  // within moments. A reader that trusted size and time to notice a change would go on with the
  // old name; changing to and fro three times gives it six chances.
  for (int round = 0; round < 3; ++round) {
    for (const std::wstring* path : {&first, &second}) {
      DeleteFileW(first.c_str());
      DeleteFileW(second.c_str());
      write("[Output]\r\nFilename=" + Narrow(*path) + "\r\n");
      ASSERT_EQ(pgvTestDump(&context_, 5), 0);
      EXPECT_NE(GetFileAttributesW(path->c_str()), INVALID_FILE_ATTRIBUTES) << round;
      // The other file was deleted just before, so finding it again would mean that the dump still
      // used the name read in the step before.
      EXPECT_EQ(GetFileAttributesW((path == &first ? second : first).c_str()), INVALID_FILE_ATTRIBUTES) << round;
    }
  }
  SetEnvironmentVariableW(L"KX_GVQAHOOK", nullptr);
  for (const std::wstring* path : {&settings, &first, &second}) DeleteFileW(path->c_str());
}

// A reload shows the wait cursor while it works and gives back the cursor shown before it,
// reload after reload.
TEST_F(Layout, ReloadGivesBackTheCursorBeforeIt) {
  const std::wstring source =
      Source(0, kPlainBands, L"text(band=header text=\"a\" x=\"1\" y=\"1\" height=\"10\" width=\"10\")\r\n");
  // Three shapes are tried so that a reload which simply put back the arrow would fail with the
  // second one. The loaded system cursors are shared, so the handles can be compared directly.
  for (const wchar_t* shape : {IDC_ARROW, IDC_CROSS, IDC_IBEAM}) {
    const HCURSOR before = LoadCursorW(nullptr, shape);
    SetCursor(before);
    ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
    EXPECT_EQ(GetCursor(), before);
    // This looks at the test itself: were the cursor before the load the wait cursor, the equality
    // above would hold even if nothing had been given back.
    EXPECT_NE(before, LoadCursorW(nullptr, IDC_WAIT));
  }
}

// Every number of a dump line is written in decimal as std::to_wstring writes it: the lines
// of a dump of the controls and bands, negative, zero and large places included, match
// lines built here from the canvas's own rectangles.
TEST_F(Layout, DumpNumbersAreTheCanvasRectangles) {
  // The places are picked for their digits: negative ones, zeros and a seven-digit one. The line
  // ends higher than it begins, from y 5 to y -7, to bring a box with a negative height into play.
  const std::wstring source =
      Source(0, L"header(height=20)\r\ndetail(height=120)\r\nsummary(height=0)\r\nfooter(height=0)\r\n",
             L"text(band=header text=\"a\" x=\"-25\" y=\"-3\" height=\"10\" width=\"10\" name=t_left)\r\n"
             L"text(band=header text=\"b\" x=\"0\" y=\"0\" height=\"0\" width=\"0\" name=t_zero)\r\n"
             L"column(band=detail id=1 x=\"1234567\" y=\"90\" height=\"16\" width=\"60\" name=dept_id)\r\n"
             L"line(band=detail x1=\"-40\" y1=\"5\" x2=\"300\" y2=\"-7\" name=l_1)\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  const std::wstring settings = kxsupport::FreshTempPath(L"gvdumpnumbers", L"hook.ini");
  const std::wstring output = kxsupport::FreshTempPath(L"gvdumpnumbers", L"out.txt");
  WritePrivateProfileStringW(L"Output", L"Filename", output.c_str(), settings.c_str());
  SetEnvironmentVariableW(L"KX_GVQAHOOK", settings.c_str());
  // The variable is needed during the call alone, so it is removed right after it, before any
  // check that could end the test early.
  ASSERT_EQ(pgvTestDump(&context_, 5), 0);
  SetEnvironmentVariableW(L"KX_GVQAHOOK", nullptr);
  HANDLE file = CreateFileW(output.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // One character less than the buffer holds is read, and the text is then built from the count of
  // bytes returned. The file's own length decides where the dump ends, not a zero inside the
  // buffer.
  std::vector<wchar_t> text(8192, L'\0');
  DWORD got = 0;
  ReadFile(file, text.data(), static_cast<DWORD>((text.size() - 1) * sizeof(wchar_t)), &got, nullptr);
  CloseHandle(file);
  const std::wstring dump(text.data(), got / sizeof(wchar_t));
  HWND canvas = context_.canvas;
  // A dump line gives left, top, width and height, while a RECT holds right and bottom. The
  // differences are formed here just as the dump has to form them, so that a negative size comes
  // out with its sign.
  auto rect = [](const RECT& r) {
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right - r.left) + L"," +
           std::to_wstring(r.bottom - r.top);
  };
  // The report's own line comes first.
  std::wstring expected =
      L"O&" + std::wstring(context_.displayName) + L"&99&" + std::to_wstring(context_.style) + L"\r\n";
  bool negative = false, large = false;
  // The expected text follows the order of the dump: the report's line, the gobs in canvas order,
  // then the bands. As the texts are compared whole, a line too many or in another place fails
  // too.
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!record) continue;
    // A column control is a group, and its line gives the rectangle of the group's first member.
    // For a group without members, and for gobs that are no group, the gob's own rectangle is
    // taken.
    KXDrawGob* shown =
        gob->kind == KXDRAW_GROUP && kxDrawGetGroupFirst(canvas, gob) ? kxDrawGetGroupFirst(canvas, gob) : gob;
    RECT box{};
    kxDrawGetGobRect(canvas, shown, &box);
    // These marks record what the canvas really holds after the load. Without them the test could
    // pass with tame numbers, if the loader had moved the controls to ordinary places.
    negative = negative || box.left < 0 || box.top < 0 || box.bottom - box.top < 0;
    large = large || box.left > 100000;
    expected += L"O&" + std::wstring(record->name ? record->name : L"") + L"&" + std::to_wstring(record->kind) + L"&" +
                rect(box);
    // A column's line is longer than the others: after its rectangle follows that of its tab mark,
    // asked from the canvas for the group and not for the member.
    if (record->kind == GV_KIND_COLUMN) {
      RECT tab{};
      kxDrawGetTabScreenRect(canvas, gob, &tab);
      expected += L"&" + rect(tab);
    }
    expected += L"\r\n";
  }
  // Bands have lines of their own beginning with "B", with the bar's text in place of a name and 0
  // where a control has its kind. A bar without a text gives an empty one.
  for (KXDrawBand* band = kxDrawGetSectionFirst(canvas); band; band = kxDrawGetSectionNext(canvas, band)) {
    RECT box{};
    kxDrawGetSectionRect(canvas, band, &box);
    const wchar_t* label = kxDrawGetSectionText(canvas, band);
    expected += L"B&" + std::wstring(label ? label : L"") + L"&0&" + rect(box) + L"\r\n";
  }
  // The report's places reach the dump as such: a negative and a large one at least.
  EXPECT_TRUE(negative);
  EXPECT_TRUE(large);
  EXPECT_NE(dump.find(L"O&t_zero&2&"), std::wstring::npos) << Narrow(dump);
  EXPECT_NE(dump.find(L"O&dept_id&"), std::wstring::npos) << Narrow(dump);
  EXPECT_EQ(dump, expected) << Narrow(dump) << "\n" << Narrow(expected);
}

// A password kept in the clear is read once and stored back protected; the protected one
// reads back the same.
TEST_F(Layout, ProxyPasswordIsStoredProtected) {
  // The registry root carries the process number, so that runs side by side do not meet, and the
  // user's own settings are not touched. It has to be set before the store is asked for, since the
  // settings are then looked up below it.
  wchar_t root[64];
  swprintf(root, 64, L"Software\\GvdesignProxyTests\\%lu", GetCurrentProcessId());
  ASSERT_EQ(KxsHostSetRegistryRoot(root), 1);
  IID id = KXS_IDE_GUID(AA);
  ISySettingsKey* store = nullptr;
  ASSERT_HRESULT_SUCCEEDED(painter_tests::PainterIde()->services->QueryService(id, reinterpret_cast<void**>(&store)));
  // Each call makes a new string that belongs to the caller, and so each one below is released
  // after its use. The lambda cannot report a failure; a string that could not be made comes back
  // as null.
  auto text = [](const wchar_t* value) {
    IKcString* string = nullptr;
    KcStringCreate(value, &string);
    return string;
  };
  ISySettingsKey* key = nullptr;
  IKcString* path = text(L"ProxyServer");
  ASSERT_HRESULT_SUCCEEDED(store->CreateChild(path, KEY_ALL_ACCESS, &key));
  // The order counts: the names stand in the order of the context's proxy array, so that entry i
  // of both arrays can be compared with context_.proxy[i] later on.
  const wchar_t* names[] = {L"UseProxy", L"Host", L"Port", L"UserName", L"PassWord"};
  const wchar_t* values[] = {L"1", L"proxy.example", L"8080", L"me", L"s3cret"};
  // The values are written as a user's older settings would hold them, with the password in the
  // clear. SetValue is given both strings, and the test lets go of its own references straight
  // afterwards.
  for (int i = 0; i < 5; ++i) {
    IKcString* name = text(names[i]);
    IKcString* value = text(values[i]);
    key->SetValue(name, value);
    name->Release();
    value->Release();
  }
  // The first round reads the clear password and leaves a protected one; the second has only the
  // protected one to read. Both must give the same five values, which shows that the stored form
  // can be turned back.
  for (int round = 0; round < 2; ++round) {
    pgvReadProxySettings(&context_);
    for (int i = 0; i < 5; ++i) {
      ASSERT_NE(context_.proxy[i], nullptr);
      EXPECT_STREQ(context_.proxy[i], values[i]);
    }
    IKcString* name = text(L"PassWord");
    IKcString* stored = nullptr;
    // The stored value is read past the painter, straight from the key, to see what lies there.
    // The characters belong to the string object, so they are used before it is released.
    ASSERT_HRESULT_SUCCEEDED(key->GetValue(name, &stored));
    const wchar_t* chars = nullptr;
    stored->GetText(&chars);
    // The prefix marks a protected value, which is how a reader can tell it from one in the clear.
    // In the second round the check also shows that a protected value is still stored as such
    // after being read.
    EXPECT_EQ(std::wstring(chars).rfind(L"dpapi:", 0), 0u) << round;
    EXPECT_EQ(std::wstring(chars).find(L"s3cret"), std::wstring::npos);
    stored->Release();
    name->Release();
  }
  // The key is released before its entry is deleted from the store, the name is needed up to that
  // deletion, and the store goes last. Resetting the root ends the redirection for the tests that
  // follow.
  key->Release();
  store->DeleteChild(path);
  path->Release();
  store->Release();
  KxsHostSetRegistryRoot(nullptr);
}

// These are fixed tables between the painter's numbers and the bar's: a border number to its
// command, a control kind to its button group and colour kind, and the state of the alignment
// buttons. No report is loaded for them.
TEST_F(Layout, PainterBarTables) {
  const int commands[][2] = {{0, 1760}, {1, 1766}, {2, 1764}, {3, 1772}, {4, 1762},
                             {5, 1770}, {6, 1768}, {7, 1760}, {-1, 1760}};
  // The numbers 0 to 6 have commands of their own. Beyond both ends, with 7 and -1, the answer is
  // that of 0, so a border number the bar does not know shows as none of the others.
  for (const auto& c : commands) EXPECT_EQ(pgvBorderCommand(c[0]), c[1]) << c[0];
  // (kind, border group, colour kind); 9 stands for "left as the caller had it".
  const int groups[][3] = {{2, 1, 2},  {21, 0, 2}, {3, 2, 3},  {8, 2, 3}, {13, 2, 3}, {4, 9, 1},
                           {5, 9, 1},  {9, 9, 1},  {10, 9, 1}, {7, 0, 0}, {14, 0, 0}, {18, 0, 0},
                           {19, 0, 0}, {20, 9, 5}, {22, 3, 4}, {24, 3, 4}};
  for (const auto& c : groups) {
    // Both results are set to 9 before each call, since the function writes only what it has an
    // answer for. For the kind 4 the group stays at 9 while the colour kind becomes 1; a caller
    // has to set a value of its own beforehand.
    int group = 9, colour = 9;
    pgvBarGroupsOfKind(c[0], &group, &colour);
    EXPECT_EQ(group, c[1]) << c[0];
    EXPECT_EQ(colour, c[2]) << c[0];
  }
  // A plain window serves as the frame, for the state of a command is kept per window. Choosing
  // 1096 must also take 1092 back to 0, as the buttons exclude one another.
  HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  context_.frame = frame;
  pgvUpdateAlignButtons(&context_, 1096);
  EXPECT_EQ(SyGetCommandState(frame, 1092), 0);
  EXPECT_EQ(SyGetCommandState(frame, 1096), 4);
  // The context forgets the window before it is destroyed, so that nothing the fixture does
  // afterwards can reach a window that is gone.
  context_.frame = nullptr;
  DestroyWindow(frame);
}

// The written source: a control placed on the canvas is created with its attributes, a
// deleted one destroyed, a band's new height kept, and the unnamed control the source
// gives stays unnamed.
TEST_F(Layout, WrittenSourceCreatesDestroysAndKeepsUnnamedControls) {
  // Three controls with three fates: t_a stays, the unnamed text must come back without a name,
  // and r_gone is deleted. The written source is judged by compiling it again and asking the
  // result, not by comparing texts.
  const std::wstring source =
      Source(0, kPlainBands,
             L"text(band=header text=\"a\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=t_a)\r\n"
             L"text(band=detail text=\"b\" x=\"1\" y=\"2\" height=\"10\" width=\"10\")\r\n"
             L"rectangle(band=footer x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=r_gone)\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  HWND canvas = context_.canvas;
  KXDrawBand* detail = context_.layout->detail;
  ASSERT_NE(detail, nullptr);
  // Untouched, the source comes back without made-up names.
  wchar_t* written = pgvPrepareSource(&context_);
  // The written source is a text from the context's pool, which the caller frees there. The first
  // writing happens before any change, so that a name made up by the mere writing cannot be
  // mistaken for an effect of the edits.
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(std::wstring(written).find(L"obj_"), std::wstring::npos);
  KcPoolFree(context_.pool, written);

  GvControlRecord* record = Record(GV_KIND_TEXT);
  // The name is taken in the table before the control is placed, as the painter does for its own
  // controls. The place is given in canvas units, so the detail's start has to be added to the y
  // within the band.
  ASSERT_EQ(pgvRegisterControlName(&context_, record, L"t_new"), 1);
  const int top = kxDrawGetSectionStart(canvas, detail);
  KXDrawAttribute* font = kxDrawFont(canvas, -9, 0, 700, 0, 0, 0, 0, 2, 0, L"Arial", 1);
  KXDrawAttribute* bk = kxDrawBkgrnd(canvas, 2, 0xFFFFFF);
  // The rectangle runs from 30 to 70 and from top + 3 to top + 13. Less the band's start this is x
  // 30, y 3, width 40 and height 10, the answers expected below. The quotes in the text have to be
  // escaped when it is written.
  ASSERT_NE(kxDrawText(canvas, detail, record, nullptr, nullptr, nullptr, font, bk, L"made \"here\"", 255, 0, 30,
                       top + 3, 70, top + 13, 0, 0),
            nullptr);
  // The order matters when a control is taken away: the name is given back while the record still
  // holds it, then the gob is deleted, which hands the record back, and the record is freed last.
  // The walk ends there, because the next gob cannot be asked from a deleted one.
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    auto* owned = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (owned && owned->name && wcscmp(owned->name, L"r_gone") == 0) {
      pgvUnregisterControlName(&context_, owned->name);
      pgvFreeControlRecord(&context_, static_cast<GvControlRecord*>(kxDrawGobDelete(canvas, gob, 0)));
      break;
    }
  }
  // Moving the detail's bar down by 7 makes the band higher: its 20 units become the 27 that the
  // written report has to give.
  kxDrawSetSectionPos(canvas, detail, kxDrawGetSectionPos(canvas, detail) + 7);

  written = pgvPrepareSource(&context_);
  ASSERT_NE(written, nullptr);
  // The text is copied and the pool's block freed at once, so the checks below can end the test at
  // any point without holding it.
  const std::wstring text = written;
  KcPoolFree(context_.pool, written);
  EXPECT_EQ(text.find(L"obj_"), std::wstring::npos) << Narrow(text);
  GveObject* saved = GveCreateFromSyntax(text.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(saved, nullptr) << Narrow(text);
  // The answers come from the engine in its own written form, as texts. "!" is its answer for a
  // control that does not exist, which is how r_gone proves to be gone; t_a and the table's column
  // show that the rest was left as it was.
  const struct {
    const wchar_t* request;
    const wchar_t* answer;
  } kAnswers[] = {
      {L"t_new.type", L"text"},
      {L"t_new.band", L"detail"},
      {L"t_new.x", L"30"},
      {L"t_new.y", L"3"},
      {L"t_new.width", L"40"},
      {L"t_new.height", L"10"},
      {L"t_new.text", L"made \"here\""},
      {L"t_new.font.face", L"Arial"},
      {L"t_new.font.height", L"-9"},
      {L"t_new.font.weight", L"700"},
      {L"t_new.color", L"255"},
      {L"gridvale.detail.height", L"27"},
      {L"r_gone.type", L"!"},
      {L"t_a.x", L"1"},
      {L"dept_id.type", L"column"},
  };
  for (const auto& c : kAnswers) {
    wchar_t* answer = GveDescribe(saved, c.request);
    EXPECT_EQ(std::wstring(answer ? answer : L"(null)"), c.answer) << Narrow(c.request);
    GveFreeString(answer);
  }
  GveDestroyObject(saved);

  // A change the engine refuses (a second control named t_a) leaves neither a source nor a
  // report to write.
  GvControlRecord* twin = Record(GV_KIND_TEXT);
  // The name is put into the record directly. Registering it would be refused, since t_a is taken,
  // and the test needs two controls of one name on the canvas to see what the writing does with a
  // change that cannot be made.
  twin->name = KcPoolStrDup(context_.pool, L"t_a", context_.subPool);
  ASSERT_NE(kxDrawText(canvas, detail, twin, nullptr, nullptr, nullptr, font, bk, L"twin", 0, 0, 80, top + 3, 90,
                       top + 13, 0, 0),
            nullptr);
  // Both ways to the saved report are tried: the text and the compiled report. Null from each
  // keeps a caller from writing something that lacks the refused change.
  EXPECT_EQ(pgvPrepareSource(&context_), nullptr);
  EXPECT_EQ(pgvBuildSavedReport(&context_), nullptr);
}

// Each control's tooltip block: the report's values, else the defaults, the tip and title
// as texts the record owns.
TEST_F(Layout, TooltipBlocksFromTheAttributes) {
  // Two controls, one with tooltip attributes and one without, stand in different bands. The
  // header comes first on the canvas, so the first gob is the text and the one after it is the
  // rectangle.
  const std::wstring source = Source(
      0, kPlainBands,
      L"text(band=header text=\"a\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=t_a tooltip.tip=\"Hello\" "
      L"tooltip.title=\"Head\" tooltip.delay.visible=\"500\" tooltip.enabled=\"1\" tooltip.textcolor=\"255\")\r\n"
      L"rectangle(band=detail x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=r_plain)\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  HWND canvas = context_.canvas;
  KXDrawGob* text = kxDrawGetGobFirst(canvas);
  ASSERT_NE(text, nullptr);
  KXDrawGob* rectangle = kxDrawGetGobNext(canvas, text);
  ASSERT_NE(rectangle, nullptr);
  uint32_t block[12] = {};
  // The block is a row of twelve 32-bit words in a fixed order. From the source, the delay of 500
  // is word 2, the enabled mark word 3 and the colour 255 word 8; the tip and the title are words
  // 9 and 10, and word 1 was not given and is 0.
  ASSERT_TRUE(kxDrawGetGobTooltip(canvas, text, block));
  EXPECT_EQ(block[0], 0x8000018u);
  EXPECT_EQ(block[1], 0u);
  EXPECT_EQ(block[2], 500u);
  EXPECT_EQ(block[3], 1u);
  EXPECT_EQ(block[8], 255u);
  ASSERT_NE(block[9], 0u);
  ASSERT_NE(block[10], 0u);
  // Words 9 and 10 hold the addresses of the texts, which is why they are widened and read as
  // pointers. The texts belong to the record, so they are good as long as this report stays
  // loaded.
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(block[9])), L"Hello");
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(block[10])), L"Head");
  // The same block is filled a second time. It still holds the first control's values, so
  // comparing all twelve words also shows that the call writes each of them and leaves no 500 or
  // address behind.
  ASSERT_TRUE(kxDrawGetGobTooltip(canvas, rectangle, block));
  const uint32_t defaults[12] = {0x8000018, 0, 32000, 0, 0, 0, 0, 0, 0x8000017, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(block[i], defaults[i]) << i;
}

// Graphs: the engine type of each report type, and the axis limits and round-to values kept
// at double precision.
TEST_F(Layout, GraphTypesAndAxisValues) {
  // A table of pairs, the report's type first. Type 17 becomes 14, while 15 and 16 keep their
  // numbers. What lies outside, like 18, 0 and -3, becomes 7, the same as type 8.
  const int kTypes[][2] = {{1, 0},   {2, 1},   {7, 6},   {8, 7},  {9, 8}, {14, 13},
                           {15, 15}, {16, 16}, {17, 14}, {18, 7}, {0, 7}, {-3, 7}};
  for (const auto& c : kTypes) EXPECT_EQ(pgvGraphEngineType(c[0]), c[1]) << c[0];
  const struct {
    const wchar_t* text;
    double value;
  } kNumbers[] = {{L"12.5", 12.5}, {L"0.1", 0.1}, {L" -3.25e2", -3.25},        {L"1,5", 1},
                  {L"abc", 0},     {L".5", 0.5},  {L"1234567.89", 1234567.89}, {L"7\tif(a,1,2)", 7},
                  {L"", 0}};
  // The reader stops at the first character that does not belong to a plain decimal number: "
  // -3.25e2" gives -3.25, since an exponent is not read, and "1,5" gives 1. The default of -1 is
  // for a null text alone, as with the whole numbers.
  for (const auto& c : kNumbers) EXPECT_EQ(pgvAttributeDouble(c.text, -1), c.value) << Narrow(c.text);
  EXPECT_EQ(pgvAttributeDouble(nullptr, -1), -1);

  const std::wstring source =
      Source(0, kPlainBands,
             L"graph(band=header x=\"1\" y=\"1\" height=\"50\" width=\"80\" name=gr_one graphtype=\"17\" "
             L"values.maximumvalue=\"1234567.89\" values.minimumvalue=\"-0.1\" values.roundto=\"0.3\" "
             L"category.maximumvalue=\"9\")\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas);
  ASSERT_NE(gob, nullptr);
  auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob));
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->graph, nullptr);
  // The graph was given type 17, so the table above must have been used during the load for the
  // record to hold 14.
  EXPECT_EQ(record->graph->engineType, 14);
  // The values are compared exactly, which holds only if they are kept in double precision:
  // 1234567.89 put through a float would come back changed. The values axis has the index 2 and
  // the category axis 1; index 0 was given nothing and stays 0.
  EXPECT_EQ(record->graph->maximum[2], 1234567.89);
  EXPECT_EQ(record->graph->minimum[2], -0.1);
  EXPECT_EQ(record->graph->roundTo[2], 0.3);
  EXPECT_EQ(record->graph->maximum[1], 9.0);
  EXPECT_EQ(record->graph->maximum[0], 0.0);
}

// The report's own settings: texts cut to their room, the default printer when no printer
// is named whatever the report says, yes/no values, the context's flags, a graph-only
// report without its graph.
TEST_F(Layout, ReportSettingsFromTheReport) {
  // Both names are longer than their fields. Of the 40 characters of the document name 31 are
  // expected back, so the copy is cut to its room and still ends properly.
  const std::wstring documentName(40, L'd'), printerName(70, L'p');
  // The attributes have to go inside the parentheses of the first section. The lambda looks for
  // "processing=" and puts them before the ")" that follows it, which closes that section, as the
  // bands come later in the text.
  auto source = [&](const std::wstring& attributes, int processing) {
    std::wstring text = Source(processing, kPlainBands, L"");
    const size_t at = text.find(L"processing=");
    return text.insert(text.find(L')', at), L" " + attributes);
  };
  ASSERT_EQ(pgvReloadReport(&context_,
                            source(L"print.documentname=\"" + documentName + L"\" print.printername=\"" + printerName +
                                       L"\" print.canusedefaultprinter=no print.margin.left=110 print.prompt=yes "
                                       L"print.collate=yes selected.mouse=yes showbackcoloronxp=yes",
                                   0)
                                .c_str(),
                            GV_RELOAD_SYNTAX),
            0);
  // This is a reference to the context's own settings and not a copy, so the checks after the
  // later loads look through it at the new values.
  const GvReportSettings& r = context_.report;
  EXPECT_EQ(std::wstring(r.documentName), documentName.substr(0, 31));
  // The engine keeps no printer name: the default printer is used.
  EXPECT_EQ(std::wstring(r.printerName), L"");
  // The report says "no", and the result is still 1: with no printer named, the default printer is
  // the only one left to use, so the answer in the report cannot be followed.
  EXPECT_EQ(r.canUseDefaultPrinter, 1);
  EXPECT_EQ(r.marginLeft, 110);
  // The report answers yes for two of the printing flags, which are the entries 0 and 5. Entry 1
  // was not mentioned and stays 0, so a yes does not spill over to its neighbour.
  EXPECT_EQ(r.printFlags[0], 1);
  EXPECT_EQ(r.printFlags[5], 1);
  EXPECT_EQ(r.printFlags[1], 0);
  EXPECT_TRUE(context_.flags & GVF_SELECT_MOUSE);
  EXPECT_TRUE(context_.flags & GVF_BACKCOLOR_XP);

  // An empty printer name, as a save of a report without a printer writes it, is no printer
  // either: the report does not take the current default printer as its own.
  ASSERT_EQ(pgvReloadReport(&context_, source(L"print.printername=\"\" print.canusedefaultprinter=no", 0).c_str(),
                            GV_RELOAD_SYNTAX),
            0);
  EXPECT_EQ(std::wstring(r.printerName), L"");
  EXPECT_EQ(r.canUseDefaultPrinter, 1);

  // The flags of the last report go; the label layout.
  ASSERT_EQ(pgvReloadReport(
                &context_,
                source(L"label.width=200 label.height=70 label.columns=3 print.canusedefaultprinter=no", 2).c_str(),
                GV_RELOAD_SYNTAX),
            0);
  // The new report is a label one and gives three sizes. The empty document name and the cleared
  // mouse flag after it matter as much: neither is mentioned in this source, so they must have
  // been reset and not kept from the first report.
  EXPECT_EQ(r.labelWidth, 200);
  EXPECT_EQ(r.labelHeight, 70);
  EXPECT_EQ(r.labelColumns, 3);
  EXPECT_EQ(r.documentName[0], L'\0');
  EXPECT_FALSE(context_.flags & GVF_SELECT_MOUSE);
  // A graph-only report without a graph is free form.
  ASSERT_EQ(pgvReloadReport(&context_, source(L"", 3).c_str(), GV_RELOAD_SYNTAX), 0);
  // The report asks for processing 3 but holds no graph, so the context's style falls back to 0
  // instead of promising a graph that cannot be found.
  EXPECT_EQ(context_.style, 0);
}

// The header table's entry of each header band (none for other bands), and the rightmost
// edge of the controls.
TEST_F(Layout, HeaderEntriesAndRightmostEdge) {
  // Before anything is loaded there are no controls to measure, and the edge is 0 instead of an
  // error.
  EXPECT_EQ(pgvRightmostEdge(&context_), 0);
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader[1](height=30)\r\nheader[2](height=20)\r\n"
      L"detail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=long name=emp_id dbname=\"employee.emp_id\") retrieve=\"select emp_id from employee\")\r\n"
      L"text(band=header[1] text=\"Top\" x=\"2\" y=\"4\" height=\"16\" width=\"60\" name=t_top)\r\n"
      L"text(band=header[2] text=\"Second\" x=\"200\" y=\"2\" height=\"16\" width=\"60\" name=t_second)\r\n"
      L"line(band=detail x1=\"5\" y1=\"2\" x2=\"410\" y2=\"2\" name=l_wide)\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  HWND canvas = context_.canvas;
  // The two header bands are the first two on the canvas. They are fetched from the canvas and
  // then looked up in the layout's table, so the test ties both views of the same bands together.
  KXDrawBand* first = kxDrawGetSectionFirst(canvas);
  ASSERT_NE(first, nullptr);
  KXDrawBand* second = kxDrawGetSectionNext(canvas, first);
  ASSERT_NE(second, nullptr);
  GvHeaderEntry* one = pgvFindHeaderEntry(&context_, first);
  GvHeaderEntry* two = pgvFindHeaderEntry(&context_, second);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  // An entry refers back to its band, and the indexes count from 0 in the order of the source. The
  // bottoms have to grow with them, as the second header lies below the first.
  EXPECT_EQ(one->band, first);
  EXPECT_EQ(two->band, second);
  EXPECT_EQ(one->index, 0);
  EXPECT_EQ(two->index, 1);
  EXPECT_LT(one->bottom, two->bottom);
  // The table is for header bands, so the detail, a null band and a null context give null and not
  // some nearest entry.
  EXPECT_EQ(pgvFindHeaderEntry(&context_, context_.layout->detail), nullptr);
  EXPECT_EQ(pgvFindHeaderEntry(&context_, nullptr), nullptr);
  EXPECT_EQ(pgvFindHeaderEntry(nullptr, first), nullptr);
  // The line reaches furthest, to its x2 of 410; the texts end at 62 and 260. The edge is thus
  // taken over the controls of all bands and also from a line's end point.
  EXPECT_EQ(pgvRightmostEdge(&context_), 410);
  EXPECT_EQ(pgvRightmostEdge(nullptr), 0);
}

// The painter's report control class: a superclass of the engine's control that runs the
// engine's procedure over the object's report; other class names get the engine's own.
TEST(ReportControl, SuperclassOfTheEngineControl) {
  // No painter context is needed here, so this is a plain test: the control is made from a
  // compiled report and a parent window.
  const std::wstring source = Source(0, kPlainBands,
                                     L"text(band=header text=\"a\" x=\"1\" y=\"1\" height=\"10\" "
                                     L"width=\"10\" name=t_a)\r\n");
  GveObject* report = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  // A class can be registered only once in a process, yet the call is made twice and answers 1
  // both times. Callers may therefore register without knowing whether it was done before.
  ASSERT_EQ(GveRegisterControlClass(), 1);
  EXPECT_EQ(GveRegisterControlClass(), 1);
  HWND ours =
      GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, parent, 7, nullptr, report);
  ASSERT_NE(ours, nullptr);
  wchar_t name[32] = {};
  GetClassNameW(ours, name, 32);
  EXPECT_STREQ(name, L"kxgv170");
  EXPECT_EQ(GetDlgCtrlID(ours), 7);
  // The second control gets a compiled report of its own, so that the two windows do not work on
  // one object while their answers are compared.
  GveObject* second = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(second, nullptr);
  HWND engine = GveCreateControl(L"other", L"", WS_CHILD, 0, 0, 300, 200, parent, 8, nullptr, second);
  ASSERT_NE(engine, nullptr);
  // Any other class name leads to the engine's own control. Its class name is not fixed here, only
  // that it is not the painter's.
  GetClassNameW(engine, name, 32);
  EXPECT_STRNE(name, L"kxgv170");
  // The same procedure answers both.
  EXPECT_EQ(SendMessageW(ours, WM_GETDLGCODE, 0, 0), SendMessageW(engine, WM_GETDLGCODE, 0, 0));
  // A control without a report has nothing to show, and none is made. Without this the window
  // would exist and fail at its first message.
  EXPECT_EQ(GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 10, 10, parent, 9, nullptr, nullptr), nullptr);
  // The controls go before the reports they show, and the parent after its children. Destroying a
  // report first would leave a window whose report is gone.
  DestroyWindow(ours);
  DestroyWindow(engine);
  DestroyWindow(parent);
  GveDestroyObject(second);
  GveDestroyObject(report);
}

namespace {

// A source with the report-level sections after the table.
std::wstring WithSections(int processing, const std::wstring& sections, const std::wstring& controls = L"") {
  // The controls come before the sections, and both follow the table, because they are passed as
  // the last part of the source. The parameters have the other order, so that most callers can
  // leave the controls out.
  return Source(processing, kPlainBands, controls + sections);
}

}  // namespace

// The web generation, export generation and import records, the template sets and the
// viewport: the report's values, the defaults where it gives none, and a report without
// template sets that still has both (empty) sets after loading.
TEST_F(Layout, ReportRecordsOfWebExportImportAndViewport) {
  // Each section gives some settings and leaves others out, so the checks can tell a value read
  // from a default. A real TAB parts the publishing path from its expression, whose quotes are
  // escaped because they stand inside a quoted text.
  const std::wstring sections =
      L"htmltable(border=\"2\" width=\"100\" generateCSS=\"yes\" cellPadding=\"3\")\r\n"
      L"htmlgen(clientEvents=\"no\" objectName=\"emp\" pageSize=\"20\" tabIndexBase=\"5\" pagingMethod=1 "
      L"selfLink=\"emp.aspx\" userJSFile=\"user.js\" generateDDGVFrames=\"no\")\r\n"
      L"cssgen(publishPath=\"/css\tif(dept_id > 0, ~\"/a~\", ~\"/b~\")\" sessionSpecific=\"yes\")\r\n"
      L"xmlgen(inline=\"yes\" resourceBase=\"/xr\")\r\n"
      L"import.xml(trace=yes tracefile=\"C:~\\trace.log\")\r\n"
      L"export.xml(useTemplate=\"t_one\" template=(name=\"t_one\" xml=\"<b/>\") template=(name=\"t_two\" "
      L"xml=\"<c/>\"))\r\n"
      L"viewport3d(camera.distance=40 scaling.width=\"50\")\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, WithSections(0, sections).c_str(), GV_RELOAD_SYNTAX), 0);
  ASSERT_NE(context_.records, nullptr);
  const GvReportRecords& r = *context_.records;
  // The settings of the table and of the page share one record. "no" gives 0 for clientEvents,
  // whose default is 1; clientValidation and clientScriptable are not in the source and show their
  // different defaults, 1 and 0.
  EXPECT_EQ(r.html.border, 2);
  EXPECT_EQ(r.html.width, 100);
  EXPECT_EQ(r.html.cellPadding, 3);
  EXPECT_EQ(r.html.generateCss, 1);
  EXPECT_EQ(r.html.clientEvents, 0);
  EXPECT_EQ(r.html.clientValidation, 1);
  EXPECT_EQ(r.html.clientScriptable, 0);
  EXPECT_EQ(r.html.pageSize, 20);
  EXPECT_EQ(r.html.tabIndexBase, 5);
  EXPECT_EQ(r.html.pagingMethod, 1);
  EXPECT_EQ(r.html.generateDdgvFrames, 0);
  ASSERT_NE(r.html.selfLink, nullptr);
  EXPECT_STREQ(r.html.selfLink, L"emp.aspx");
  ASSERT_NE(r.html.texts[0], nullptr);
  // Texts without a field of their own sit in an array with fixed places: the object name is 0 and
  // the user's script file 8. A shift in the table of names would put one text into another's
  // place.
  EXPECT_STREQ(r.html.texts[0], L"emp");
  ASSERT_NE(r.html.texts[8], nullptr);
  EXPECT_STREQ(r.html.texts[8], L"user.js");
  // cssgen publishpath: the value and its expression.
  ASSERT_NE(r.webGen.texts[2], nullptr);
  EXPECT_STREQ(r.webGen.texts[2], L"/css");
  ASSERT_NE(r.webGen.expressions[2], nullptr);
  EXPECT_NE(std::wstring(r.webGen.expressions[2]).find(L"dept_id > 0"), std::wstring::npos);
  EXPECT_EQ(r.webGen.sessionSpecific, 1);
  // The style sheet and XML sections fill the same web generation record: the path above came from
  // the first, the inline mark and the text at 4 from the second. Neither may wipe out what the
  // other brought.
  EXPECT_EQ(r.webGen.inlineData, 1);
  ASSERT_NE(r.webGen.texts[4], nullptr);
  EXPECT_STREQ(r.webGen.texts[4], L"/xr");
  // This setting is a yes or no and was taken into the number checked above. Its place in the text
  // array exists but stays null, so a writer going by the texts does not give it twice.
  EXPECT_EQ(r.webGen.texts[GV_WEBGEN_SESSIONSPECIFIC], nullptr);
  EXPECT_EQ(r.import.trace, 1);
  ASSERT_NE(r.import.traceFile, nullptr);
  // In the source the backslash is escaped with "~", and the record holds the plain path.
  EXPECT_STREQ(r.import.traceFile, L"C:\\trace.log");
  ASSERT_NE(r.exportTemplates, nullptr);
  // Both templates are kept in the order of the report, and the set remembers by name which one is
  // in use. The import set is there too although the report has no import template; code that
  // walks it needs no check for null.
  ASSERT_EQ(GveTemplateSetCount(r.exportTemplates), 2);
  EXPECT_STREQ(GveTemplateSetName(r.exportTemplates, 0), L"t_one");
  EXPECT_STREQ(GveTemplateSetName(r.exportTemplates, 1), L"t_two");
  EXPECT_STREQ(GveTemplateSetUsed(r.exportTemplates), L"t_one");
  ASSERT_NE(r.importTemplates, nullptr);
  EXPECT_EQ(GveTemplateSetKind(r.importTemplates), GVE_TEMPLATES_IMPORT);
  // The viewport's numbers lie in one array with fixed places. Place 18 was given as 50, whereas
  // 19 and 6 show defaults that are not 0, so a missing setting cannot simply be left as zeroed
  // memory.
  EXPECT_EQ(r.viewport.values[0], 40);
  EXPECT_EQ(r.viewport.values[18], 50);   // scaling.width
  EXPECT_EQ(r.viewport.values[19], 100);  // scaling.height by default
  EXPECT_EQ(r.viewport.values[6], 1);     // pages.total.visible by default
  EXPECT_EQ(r.richText, nullptr);

  // A report without any: the defaults, and both template sets, empty.
  ASSERT_EQ(pgvReloadReport(&context_, WithSections(0, L"").c_str(), GV_RELOAD_SYNTAX), 0);
  // The reference is taken from the context again after the load. The old one may not be used any
  // more, as the records of the report before went with it.
  const GvReportRecords& plain = *context_.records;
  EXPECT_EQ(plain.html.clientEvents, 1);
  EXPECT_EQ(plain.html.generateJavaScript, 1);
  EXPECT_EQ(plain.html.encodeSelfLinkArgs, 1);
  EXPECT_EQ(plain.html.generateDdgvFrames, 1);
  EXPECT_EQ(plain.html.selfLink, nullptr);
  EXPECT_EQ(plain.import.traceFile, nullptr);
  ASSERT_NE(plain.exportTemplates, nullptr);
  ASSERT_NE(plain.importTemplates, nullptr);
  // The sets exist and are empty, and none is in use: a count of 0 and a null name, not a null
  // set.
  EXPECT_EQ(GveTemplateSetCount(plain.exportTemplates), 0);
  EXPECT_EQ(GveTemplateSetUsed(plain.exportTemplates), nullptr);
  EXPECT_EQ(plain.viewport.values[0], 0);

  // Reloading the records again and again takes no more of the pool.
  KcPoolStatsRecord once{};
  // The measure is taken with the plain report loaded, and the plain report is loaded last as
  // well. Only so can the two counts be compared: the report with its sections holds more blocks
  // while it is there.
  KcPoolStats(context_.pool, &once);
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(pgvReloadReport(&context_, WithSections(0, sections).c_str(), GV_RELOAD_SYNTAX), 0);
  ASSERT_EQ(pgvReloadReport(&context_, WithSections(0, L"").c_str(), GV_RELOAD_SYNTAX), 0);
  KcPoolStatsRecord after{};
  KcPoolStats(context_.pool, &after);
  EXPECT_EQ(after.count, once.count);
}

// Each settings section alone reaches its record, whichever others the report leaves out, and
// loading a report without any after one with it leaves the defaults.
TEST_F(Layout, EachSettingsSectionAloneReachesItsRecord) {
  using Records = const GvReportRecords&;
  auto text = [](const wchar_t* got) { return std::wstring(got ? got : L"<none>"); };
  // Each case carries its own check as a function without captures. The web sections share one
  // array, so the places matter: xhtmlgen's browser is 0, cssgen's base 1, xmlgen's path 5,
  // xsltgen's base 7 and jsgen's path 10. The export cases look at the template set.
  const struct {
    const wchar_t* section;
    bool (*loaded)(Records);
  } cases[] = {
      {L"htmltable(border=\"4\")", [](Records r) { return r.html.border == 4; }},
      {L"htmlgen(pageSize=\"7\")", [](Records r) { return r.html.pageSize == 7; }},
      {L"xhtmlgen(browser=\"b1\")",
       [](Records r) { return r.webGen.texts[0] && std::wstring(r.webGen.texts[0]) == L"b1"; }},
      {L"cssgen(resourceBase=\"/c\")",
       [](Records r) { return r.webGen.texts[1] && std::wstring(r.webGen.texts[1]) == L"/c"; }},
      {L"xmlgen(publishPath=\"/x\")",
       [](Records r) { return r.webGen.texts[5] && std::wstring(r.webGen.texts[5]) == L"/x"; }},
      {L"xsltgen(resourceBase=\"/s\")",
       [](Records r) { return r.webGen.texts[7] && std::wstring(r.webGen.texts[7]) == L"/s"; }},
      {L"jsgen(publishPath=\"/j\")",
       [](Records r) { return r.webGen.texts[10] && std::wstring(r.webGen.texts[10]) == L"/j"; }},
      {L"import.xml(trace=yes)", [](Records r) { return r.import.trace == 1; }},
      {L"export.xml(template=(name=\"t_x\" xml=\"<b/>\"))",
       [](Records r) { return GveTemplateSetCount(r.exportTemplates) == 1; }},
      {L"export.xhtml(useTemplate=\"h_1\" template=(name=\"h_1\" xhtml=\"<p/>\"))",
       [](Records r) {
         return GveTemplateSetCount(r.exportTemplates) == 1 && GveTemplateSetUsed(r.exportTemplates) &&
                std::wstring(GveTemplateSetUsed(r.exportTemplates)) == L"h_1";
       }},
      {L"viewport3d(camera.distance=12 reflection=\"3\")",
       [](Records r) { return r.viewport.values[0] == 12 && r.viewport.values[14] == 3; }},
  };
  for (const auto& c : cases) {
    // One section stands alone in the source, so a loader that skips the sections when some other
    // one is absent would fail here, although it would pass with a report that has them all.
    ASSERT_EQ(pgvReloadReport(&context_, WithSections(0, std::wstring(c.section) + L"\r\n").c_str(), GV_RELOAD_SYNTAX),
              0)
        << text(c.section);
    ASSERT_NE(context_.records, nullptr);
    EXPECT_TRUE(c.loaded(*context_.records)) << text(c.section);
    ASSERT_EQ(pgvReloadReport(&context_, WithSections(0, L"").c_str(), GV_RELOAD_SYNTAX), 0);
    const GvReportRecords& plain = *context_.records;
    // The same check must now be false. This proves two things: the value went with its report,
    // and the check does not hold for the defaults, so its success above meant something.
    EXPECT_FALSE(c.loaded(plain)) << text(c.section);
    EXPECT_EQ(plain.html.border, 0);
    EXPECT_EQ(plain.html.pageSize, 0);
    for (int i = 0; i < GV_WEBGEN_SETTINGS; ++i) EXPECT_EQ(plain.webGen.texts[i], nullptr) << i;
    EXPECT_EQ(plain.import.trace, 0);
    EXPECT_EQ(GveTemplateSetCount(plain.exportTemplates), 0);
    EXPECT_EQ(GveTemplateSetKind(plain.importTemplates), GVE_TEMPLATES_IMPORT);
    EXPECT_EQ(plain.viewport.values[0], 0);
    EXPECT_EQ(plain.viewport.values[18], 100);  // scaling.width by default
    for (int i = 0; i < GV_VIEWPORT_EXPRESSIONS; ++i) EXPECT_EQ(plain.viewport.expressions[i], nullptr) << i;
  }
  // A text that spells a section's head is no section: the report still loads its defaults.
  ASSERT_EQ(pgvReloadReport(&context_,
                            WithSections(0, L"",
                                         L"text(band=header text=\"viewport3d( htmlgen( export.xml(\" x=\"1\" "
                                         L"y=\"1\" height=\"10\" width=\"10\")\r\n")
                                .c_str(),
                            GV_RELOAD_SYNTAX),
            0);
  // The names of three sections stand in a control's quoted text. A search for the bare words
  // would find them and expect settings; the values must still be the defaults.
  EXPECT_EQ(context_.records->viewport.values[0], 0);
  EXPECT_EQ(context_.records->html.pageSize, 0);
  EXPECT_EQ(GveTemplateSetCount(context_.records->exportTemplates), 0);
}

// The tree definition with its levels in the report's order; a report without one after it
// leaves none.
TEST_F(Layout, TreeDefinitionAndItsLevels) {
  const std::wstring bands = L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n";
  // The groups and the tree follow the table and are added behind the finished source. The tree's
  // levels are written in order, the second with one icon only, so that both given and absent
  // settings occur.
  std::wstring source = Source(8, bands, L"");
  source +=
      L"group(level=1 header.height=22 trailer.height=0 by=(\"dept_name\"))\r\n"
      L"group(level=2 header.height=22 trailer.height=0 by=(\"dept_id\"))\r\n"
      L"tree(type=1 defaultexpandtolevel=2 indent=20 showconnectlines=yes stateiconalignmode=1\r\n"
      L"level=(expandedtreenodeiconname=\"open.bmp\" collapsedtreenodeIconname=\"shut.bmp\" "
      L"expandedtreenodeicontranscolor=\"255\")\r\n"
      L"level=(collapsedtreenodeIconname=\"two.bmp\"))\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  ASSERT_NE(context_.tree, nullptr);
  const GvTreeDefinition& tree = *context_.tree;
  // The first four numbers are the tree's own settings and do not depend on a level; "yes" for the
  // lines becomes 1. The alignment comes from the attribute stateiconalignmode.
  EXPECT_EQ(tree.indent, 20);
  EXPECT_EQ(tree.showConnectLines, 1);
  EXPECT_EQ(tree.defaultExpandToLevel, 2);
  EXPECT_EQ(tree.iconAlignment, 1);
  ASSERT_EQ(tree.levelCount, 2);
  ASSERT_NE(tree.first, nullptr);
  ASSERT_NE(tree.first->expandedIcon, nullptr);
  EXPECT_STREQ(tree.first->expandedIcon, L"open.bmp");
  ASSERT_NE(tree.first->collapsedIcon, nullptr);
  EXPECT_STREQ(tree.first->collapsedIcon, L"shut.bmp");
  // The entry 0 belongs to the expanded icon, whose colour the source gives as 255. For the
  // collapsed icon no colour was given, and the record holds the engine's default there and not 0,
  // which would be a colour itself.
  EXPECT_EQ(tree.first->transparentColors[0], 255u);
  EXPECT_EQ(tree.first->transparentColors[1], 0x20FFFFFFu);
  // The levels form a chain in both directions. With two of them, the first one's next must be the
  // last and the last one's prior the first; a wrong link would let a walk end early or run on.
  ASSERT_EQ(tree.first->next, tree.last);
  EXPECT_EQ(tree.last->prior, tree.first);
  ASSERT_NE(tree.last->collapsedIcon, nullptr);
  EXPECT_STREQ(tree.last->collapsedIcon, L"two.bmp");

  // A report that is no tree must clear the pointer in the context, since code that asks for a
  // tree goes by whether it is null.
  ASSERT_EQ(pgvReloadReport(&context_, Source(0, kPlainBands, L"").c_str(), GV_RELOAD_SYNTAX), 0);
  EXPECT_EQ(context_.tree, nullptr);
}

// The data definition: source kind and text, columns with their types, flags and texts (an
// unnamed column named from its database name, a computed one from its expression), the
// arguments, the sort list, the filter and the update settings; a report without sort keys
// has no sort list.
TEST_F(Layout, DataDefinitionColumnsAndArguments) {
  // The four columns differ in what they leave out: the second has no name, the third no key, the
  // fourth hardly anything. The sort, the filter and the arguments are texts in the source that
  // become lists or stay texts.
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kPlainBands) +
      L"table(column=(type=long name=emp_id dbname=\"e.emp_id\" key=yes update=yes)\r\n"
      L" column=(type=char(20) dbname=\"e.last_name\" validation=\"len(last_name) > 0\" "
      L"validationmsg=\"'Name needed'\" initial=\"x\")\r\n"
      L" column=(type=decimal(2) name=salary dbname=\"e.salary\" updatewhereclause=no)\r\n"
      L" column=(type=datetime name=hired dbname=\"hired\")\r\n"
      L" retrieve=\"select emp_id, last_name, salary, hired from e where dept_id = :dept\" "
      L"update=\"e\" updatewhere=1 updatekeyinplace=yes arguments=((\"dept\", number),(\"names\", stringlist)) "
      L"sort=\"emp_id A, salary D\" filter=\"salary > 10\")\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  ASSERT_NE(context_.layout, nullptr);
  const GvDataDefinition* data = context_.layout->data;
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->sourceKind, GV_SOURCE_SELECT);
  ASSERT_NE(data->source, nullptr);
  EXPECT_NE(std::wstring(data->source).find(L"from e where"), std::wstring::npos);
  ASSERT_NE(data->updateTable, nullptr);
  EXPECT_STREQ(data->updateTable, L"e");
  // Naming an update table is what allows updates; there is no separate switch in this source. The
  // two numbers after it are the table's own update settings.
  EXPECT_EQ(data->updateAllowed, 1);
  EXPECT_EQ(data->updateWhere, 1);
  EXPECT_EQ(data->updateKeyInPlace, 1);
  ASSERT_NE(data->filter, nullptr);
  EXPECT_STREQ(data->filter, L"salary > 10");
  ASSERT_EQ(data->columnCount, 4);
  const GvColumnEntry* c = data->columns;
  EXPECT_STREQ(c[0].name, L"emp_id");
  EXPECT_EQ(c[0].type, GV_COLUMN_LONG);
  EXPECT_EQ(c[0].key, 1);
  EXPECT_EQ(c[0].update, 1);
  EXPECT_STREQ(c[0].dbName, L"e.emp_id");
  // An unnamed column gets its number, "=" and the database name after the point: the second
  // column with e.last_name becomes "2=last_name". The number keeps such names apart when two
  // columns come from fields of one name.
  EXPECT_STREQ(c[1].name, L"2=last_name");
  EXPECT_EQ(c[1].type, GV_COLUMN_CHAR);
  // The length is part of the type word, as are the decimals further down: char(20) gives a type
  // and 20, decimal(2) a type and 2.
  EXPECT_EQ(c[1].charLength, 20);
  ASSERT_NE(c[1].validation, nullptr);
  EXPECT_STREQ(c[1].validation, L"len(last_name) > 0");
  ASSERT_NE(c[1].initial, nullptr);
  EXPECT_STREQ(c[1].initial, L"x");
  EXPECT_EQ(c[2].type, GV_COLUMN_DECIMAL);
  EXPECT_EQ(c[2].decimals, 2);
  // Two columns show both sides: "no" gives 0, and a column that does not mention the setting has
  // 1. An absent attribute must therefore not be read as a no.
  EXPECT_EQ(c[2].updateWhereClause, 0);
  EXPECT_EQ(c[0].updateWhereClause, 1);
  EXPECT_EQ(c[3].type, GV_COLUMN_DATETIME);
  EXPECT_EQ(data->computedColumns, 0);
  ASSERT_NE(data->arguments, nullptr);
  // The list has exactly as much room as it has arguments, so adding one means making a new list.
  // A list type is the type's number with the list bit added, as "stringlist" shows.
  ASSERT_EQ(data->arguments->count, 2);
  EXPECT_EQ(data->arguments->capacity, 2);
  EXPECT_STREQ(data->arguments->entries[0].name, L"dept");
  EXPECT_EQ(data->arguments->entries[0].type, GV_ARGUMENT_NUMBER);
  EXPECT_STREQ(data->arguments->entries[1].name, L"names");
  EXPECT_EQ(data->arguments->entries[1].type, GV_ARGUMENT_STRING | GV_ARGUMENT_LIST);
  ASSERT_NE(data->sort, nullptr);
  // The text "emp_id A, salary D" becomes two keys, with direction 0 for A and 1 for D. The blank
  // between the name and the letter belongs to neither.
  ASSERT_EQ(data->sort->count, 2);
  EXPECT_EQ(data->sort->count2, 2);
  EXPECT_STREQ(data->sort->keys[0].column, L"emp_id");
  EXPECT_EQ(data->sort->keys[0].direction, 0);
  EXPECT_STREQ(data->sort->keys[1].column, L"salary");
  EXPECT_EQ(data->sort->keys[1].direction, 1);

  // No sort keys: no list; no source: unbound.
  ASSERT_EQ(pgvReloadReport(&context_, Source(0, kPlainBands, L"").c_str(), GV_RELOAD_SYNTAX), 0);
  // A null list, and not one with a count of 0, stands for no sort keys and no arguments. The
  // column count proves that the definition itself was loaded.
  EXPECT_EQ(context_.layout->data->sort, nullptr);
  EXPECT_EQ(context_.layout->data->arguments, nullptr);
  EXPECT_EQ(context_.layout->data->columnCount, 2);

  // The names of unnamed columns and the type words.
  wchar_t name[64];
  // The sources are tried in order: a computed column's expression wins, then the database name,
  // then the name the engine gave. Of a database name the part after the last separator counts:
  // "t.c" gives c, and "max(x)y" gives y, after the parenthesis.
  pgvColumnDefaultName(3, L"a + b", L"t.c", L"obj_1", name, 64);
  EXPECT_STREQ(name, L"3=a + b");
  pgvColumnDefaultName(4, nullptr, L"t.c", L"obj_1", name, 64);
  EXPECT_STREQ(name, L"4=c");
  pgvColumnDefaultName(5, nullptr, L"max(x)y", L"obj_1", name, 64);
  EXPECT_STREQ(name, L"5=y");
  pgvColumnDefaultName(6, nullptr, L"plain", L"obj_1", name, 64);
  EXPECT_STREQ(name, L"6=plain");
  pgvColumnDefaultName(7, nullptr, nullptr, L"obj_1", name, 64);
  EXPECT_STREQ(name, L"7=obj_1");
  // The words are compared in any case, and the number in parentheses goes to the length for char
  // and to the decimals for decimal. "blob" gives 0 here, the same as a word that is no type, so 0
  // alone does not tell the two apart.
  const struct {
    const wchar_t* word;
    int type, length, decimals;
  } kTypes[] = {{L"char(40)", 1, 40, 0},
                {L"number", 2, 0, 0},
                {L"date", 4, 0, 0},
                {L"time", 5, 0, 0},
                {L"timestamp", 6, 0, 0},
                {L"decimal(3)", 10, 0, 3},
                {L"real", 11, 0, 0},
                {L"ulong", 13, 0, 0},
                {L"blob", 0, 0, 0},
                // in any case; a letter beyond ASCII is no type's
                {L"CHAR(8)", 1, 8, 0},
                {L"TimeStamp", 6, 0, 0},
                {L"Decimal(2)", 10, 0, 2},
                {L"d\u00c1te", 0, 0, 0}};
  for (const auto& t : kTypes) {
    // Both outputs start at -1 and have to come back as 0 for types without a length or decimals.
    // The function thus writes them in every case of the table, and a caller need not clear them.
    int32_t length = -1;
    int16_t decimals = -1;
    EXPECT_EQ(pgvColumnType(t.word, &length, &decimals), t.type) << Narrow(t.word);
    EXPECT_EQ(length, t.length) << Narrow(t.word);
    EXPECT_EQ(decimals, t.decimals) << Narrow(t.word);
  }
}

// The kind part of the records: the kind's values and expressions, the flags word, the
// flag byte with the enabled state, the transparency pair with its blur.
// A column of every name shape the engine reads loads with its name and attributes: the
// engine's requests read a word as a name, the others ("3c", "a b", "#1", non-ASCII) go
// by the column's number. An unnamed column keeps its default name.
TEST_F(Layout, DataDefinitionColumnsOfEveryNameShape) {
  // The left text is the name as the source spells it, quoted where it holds a blank, a mark or a
  // leading digit; the right one is what the record must hold. The last has none and is the
  // eleventh, so it becomes "11=c11".
  const struct {
    const wchar_t* written;  // as the source writes the name, empty for none
    const wchar_t* loaded;
  } cases[] = {
      {L"emp_id", L"emp_id"}, {L"\"3c\"", L"3c"},   {L"_under", L"_under"}, {L"pri\u00e9", L"pri\u00e9"},
      {L"\"a b\"", L"a b"},   {L"\"#1\"", L"#1"},   {L"'9'", L"9"},         {L"\"x~\"y\"", L"x\"y"},
      {L"a.b", L"a.b"},       {L"\"a$b\"", L"a$b"}, {L"", L"11=c11"},
  };
  std::wstring table = L"table(";
  int n = 0;
  // The number of the column is worked into each of its attributes: the third is char(3), t.c3, "3
  // > 0" and "v3". An attribute that came from another column is then seen at once, and the
  // failing text tells which one.
  for (const auto& c : cases) {
    ++n;
    table += L"column=(type=char(" + std::to_wstring(n) + L")";
    if (c.written[0]) table += std::wstring(L" name=") + c.written;
    table += L" dbname=\"t.c" + std::to_wstring(n) + L"\" validation=\"" + std::to_wstring(n) + L" > 0\" initial=\"v" +
             std::to_wstring(n) + L"\"" + (n % 2 ? L" key=yes" : L" update=yes") + L")\r\n ";
  }
  table += L"retrieve=\"select * from t\")\r\n";
  const std::wstring source = L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kPlainBands) + table;
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  const GvDataDefinition* data = context_.layout->data;
  ASSERT_NE(data, nullptr);
  // Losing a column would shift all that follow, so the count comes first. It is taken from the
  // table of cases, which may grow without a change here.
  ASSERT_EQ(data->columnCount, static_cast<int>(std::size(cases)));
  // The records count from 0 and the source from 1, hence the i + 1. It also turns the parity
  // round: the columns with an odd number have the key, and those are the even i.
  for (int i = 0; i < data->columnCount; ++i) {
    const GvColumnEntry& c = data->columns[i];
    const std::wstring number = std::to_wstring(i + 1);
    SCOPED_TRACE(Narrow(cases[i].loaded));
    EXPECT_STREQ(c.name, cases[i].loaded);
    EXPECT_EQ(c.type, GV_COLUMN_CHAR);
    EXPECT_EQ(c.charLength, i + 1);
    EXPECT_STREQ(c.dbName, (L"t.c" + number).c_str());
    EXPECT_STREQ(c.validation, (number + L" > 0").c_str());
    EXPECT_STREQ(c.initial, (L"v" + number).c_str());
    EXPECT_EQ(c.key, i % 2 ? 0 : 1);
    EXPECT_EQ(c.update, i % 2 ? 1 : 0);
  }
}

// A column's texts that hold a line break or end with "!" load whole, beside plain ones of
// the next column: the engine's answers to several requests at once cannot be told apart
// there, so such a column's texts are asked one by one.
TEST_F(Layout, DataDefinitionTextsWithLineBreaksAndMarks) {
  // The first column has a line break in its validation, written as "~r~n", and a message ending
  // in "!'"; the second has the mark alone. The third is plain and would show answers that had
  // slipped by one place.
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kPlainBands) +
      L"table(column=(type=long name=a dbname=\"t.a\" validation=\"a > 0~r~nor a < -5\" "
      L"validationmsg=\"'Not zero!'\" initial=\"1\")\r\n"
      L" column=(type=char(9) name=b dbname=\"t.b\" validation=\"len(b) > 0\" validationmsg=\"'Say it!'\")\r\n"
      L" column=(type=char(9) name=c dbname=\"t.c\" validation=\"c <> 'x'\" initial=\"q\")\r\n"
      L" retrieve=\"select a, b, c from t\")\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  const GvDataDefinition* data = context_.layout ? context_.layout->data : nullptr;
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->columnCount, 3);
  const GvColumnEntry* c = data->columns;
  // The escapes have become a real carriage return and line feed, and the text behind them is
  // still there. Cutting the answer at the line break would leave "a > 0", which reads as a good
  // rule and would go unnoticed.
  EXPECT_STREQ(c[0].validation, L"a > 0\r\nor a < -5");
  EXPECT_STREQ(c[0].validationMessage, L"'Not zero!'");
  EXPECT_STREQ(c[0].initial, L"1");
  // The second and third columns must have their own database names and rules. One extra line
  // taken from the first column's answer would hand its second half to a neighbour.
  EXPECT_STREQ(c[1].dbName, L"t.b");
  EXPECT_STREQ(c[1].validation, L"len(b) > 0");
  EXPECT_STREQ(c[1].validationMessage, L"'Say it!'");
  EXPECT_STREQ(c[2].dbName, L"t.c");
  EXPECT_STREQ(c[2].validation, L"c <> 'x'");
  EXPECT_STREQ(c[2].initial, L"q");
  EXPECT_EQ(c[2].type, GV_COLUMN_CHAR);
  EXPECT_EQ(c[2].charLength, 9);
}

TEST_F(Layout, KindFieldsFlagsAndTransparencyPair) {
  const std::wstring source = Source(
      0, kPlainBands,
      L"text(band=header text=\"a\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=t_a html.link=\"a.htm\" "
      L"accessiblename=\"Title~tif(dept_id > 1, 'a', 'b')\" enabled=\"0~tdept_id > 2\" slideup=allabove "
      L"slideleft=yes focusrectangle=yes transparency=\"30\" blur=\"4\")\r\n"
      L"text(band=header text=\"b\" x=\"20\" y=\"1\" height=\"10\" width=\"10\" name=t_b slideup=directlyabove)\r\n"
      L"button(band=detail text=\"Go\" x=\"1\" y=\"1\" height=\"20\" width=\"40\" name=b_go action=\"2\" "
      L"defaultpicture=yes suppresseventprocessing=yes originalsize=yes)\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  // The records are taken in canvas order, which here is the order of the source: the two texts of
  // the header, then the button of the detail. The indexes below rely on it.
  std::vector<GvControlRecord*> records;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob; gob = kxDrawGetGobNext(context_.canvas, gob))
    records.push_back(static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob)));
  ASSERT_EQ(records.size(), 3u);
  const GvControlRecord* a = records[0];
  ASSERT_NE(pgvKindField(a, L"html.link"), nullptr);
  EXPECT_STREQ(pgvKindField(a, L"html.link"), L"a.htm");
  // In the source "~t" is the escaped TAB. The value before it is kept apart from the expression
  // after it, and both are found under the same index of the kind's fields.
  EXPECT_STREQ(pgvKindField(a, L"accessiblename"), L"Title");
  const int at = pgvKindFieldIndex(GV_KIND_TEXT, L"accessiblename");
  ASSERT_GE(at, 0);
  ASSERT_NE(a->kindExpressions[at], nullptr);
  EXPECT_NE(std::wstring(a->kindExpressions[at]).find(L"dept_id > 1"), std::wstring::npos);
  // The value before the TAB is 0, so the bit 0x40 is clear; the condition goes to a field of its
  // own. A reader that looked only at whether the attribute was given would have set the bit.
  EXPECT_EQ(a->flagByte & 0x40, 0);  // not enabled
  ASSERT_NE(a->enabledExpression, nullptr);
  EXPECT_STREQ(a->enabledExpression, L"dept_id > 2");
  // The ways of sliding up exclude one another, and each has its own flag: "allabove" must not set
  // the one for "directlyabove". The second text checks the opposite.
  EXPECT_TRUE(a->flags & GV_RECORD_SLIDE_ALL_ABOVE);
  EXPECT_FALSE(a->flags & GV_RECORD_SLIDE_DIRECTLY_ABOVE);
  EXPECT_TRUE(a->flags & GV_RECORD_SLIDE_LEFT);
  EXPECT_TRUE(a->flags & GV_RECORD_FOCUS_RECTANGLE);
  // The two numbers share one word: the transparency in the upper 16 bits, the blur in the lower.
  // For 30 and 4 this is 30 times 65536 plus 4, which is 1966084.
  EXPECT_EQ(a->transparency, (30 << 16) | 4);
  const GvControlRecord* b = records[1];
  EXPECT_TRUE(b->flagByte & 0x40);  // enabled when the report says nothing
  EXPECT_EQ(b->enabledExpression, nullptr);
  EXPECT_TRUE(b->flags & GV_RECORD_SLIDE_DIRECTLY_ABOVE);
  EXPECT_FALSE(b->flags & (GV_RECORD_SLIDE_ALL_ABOVE | GV_RECORD_SLIDE_LEFT));
  // The button says yes to three settings, which give three bits, and says nothing about being
  // enabled, which gives 0x40. The sum is 0xF0; the comparison is exact, so no other bit may be
  // set.
  EXPECT_EQ(records[2]->flagByte, 0x80 | 0x40 | 0x20 | 0x10);
  // The last pair fills the lower half completely. A second value of 65535 must stay within its 16
  // bits and leave the 100 above it untouched.
  const struct {
    int transparency, second;
    int32_t value;
  } kPairs[] = {{0, 0, 0}, {50, 0, 50 << 16}, {50, 7, (50 << 16) | 7}, {100, 65535, (100 << 16) | 0xFFFF}};
  for (const auto& p : kPairs) EXPECT_EQ(pgvTransparencyValue(p.transparency, p.second), p.value);
}

// A column keeps the settings of its own edit style; those of the other styles are the
// engine's "?" and kept as none (the loader does not ask them), the ink edit's factoid
// its default whatever the style. So are the ink settings of a column that names none; a
// column that names some keeps them whatever its style.
TEST_F(Layout, ColumnKindFieldsOfEachEditStyle) {
  const std::wstring source =
      Source(0, kPlainBands,
             L"column(band=detail id=2 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=c_edit edit.limit=20 "
             L"edit.focusrectangle=no)\r\n"
             L"column(band=detail id=1 x=\"50\" y=\"1\" height=\"16\" width=\"40\" name=c_dddw dddw.name=d_list "
             L"dddw.displaycolumn=name dddw.datacolumn=id dddw.lines=12 dddw.percentwidth=120 ink.color=5 "
             L"ink.antialiased=yes)\r\n"
             L"column(band=detail id=2 x=\"100\" y=\"1\" height=\"16\" width=\"40\" name=c_mask editmask.mask=\"###\" "
             L"editmask.spin=yes editmask.spinincr=2 editmask.ddcalendar=yes editmask.ddcal_backcolor=7)\r\n"
             L"column(band=detail id=2 x=\"150\" y=\"1\" height=\"16\" width=\"40\" name=c_ink inkedit.inkmode=2 "
             L"inkedit.recognitiontimer=300 ink.width=4)\r\n"
             L"column(band=detail id=2 x=\"200\" y=\"1\" height=\"16\" width=\"40\" name=c_ddlb ddlb.limit=5 "
             L"ddlb.allowedit=yes)\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  // The columns are looked up by the names the source gives them, for the cases below are written
  // by name. Checking for five makes sure that none was lost or took another's name.
  std::map<std::wstring, GvControlRecord*> records;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob; gob = kxDrawGetGobNext(context_.canvas, gob))
    if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob)))
      if (record->kind == GV_KIND_COLUMN && record->name) records[record->name] = record;
  ASSERT_EQ(records.size(), 5u);
  // The style column is null for the plain edit and the drop-down list: they have no settings
  // among the prefixes tested below, so there all three prefixes are foreign to them. The list's
  // limit shows up as edit.limit, as the engine answers it.
  const struct {
    const wchar_t* column;
    const wchar_t* style;  // the prefix of its own style's settings, or null
    std::vector<std::pair<const wchar_t*, const wchar_t*>> kept;
  } cases[] = {
      {L"c_edit", nullptr, {{L"edit.limit", L"20"}, {L"edit.focusrectangle", L"no"}, {L"inkedit.factoid", L"DEFAULT"}}},
      {L"c_dddw",
       L"dddw.",
       {{L"dddw.name", L"d_list"},
        {L"dddw.displaycolumn", L"name"},
        {L"dddw.datacolumn", L"id"},
        {L"dddw.lines", L"12"},
        {L"dddw.percentwidth", L"120"},
        {L"ink.color", L"5"},
        {L"ink.antialiased", L"yes"}}},
      {L"c_mask",
       L"editmask.",
       {{L"editmask.mask", L"###"}, {L"editmask.spinincr", L"2"}, {L"editmask.ddcal_backcolor", L"7"}}},
      {L"c_ink",
       L"inkedit.",
       {{L"inkedit.inkmode", L"2"}, {L"inkedit.recognitiontimer", L"300"}, {L"ink.width", L"4"}}},
      {L"c_ddlb", nullptr, {{L"edit.limit", L"5"}, {L"inkedit.factoid", L"DEFAULT"}}},
  };
  // A second, compiled copy of the same report is there to be asked directly. The records must
  // agree with the engine: where it answers "?", the record has to be empty.
  GveObject* report = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  int count = 0;
  // The names come in the order of the record's arrays, so an index found here is good for
  // kindValues and kindExpressions as well.
  const wchar_t* const* names = pgvKindFieldNames(GV_KIND_COLUMN, &count);
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.column));
    ASSERT_EQ(records.count(c.column), 1u);
    const GvControlRecord* record = records[c.column];
    for (const auto& [field, value] : c.kept) EXPECT_STREQ(pgvKindField(record, field), value) << Narrow(field);
    for (int i = 0; i < count; ++i) {
      const std::wstring field = names[i];
      // A field counts as styled when it begins with one of three prefixes; the ink edit's factoid
      // is left out because it has a default in every style. For c_dddw, "dddw.lines" is its own
      // and is skipped, "editmask.mask" is foreign and is checked.
      const bool styled = field.rfind(L"dddw.", 0) == 0 || field.rfind(L"editmask.", 0) == 0 ||
                          (field.rfind(L"inkedit.", 0) == 0 && field != L"inkedit.factoid");
      // The ink settings of a column that names none.
      const bool ink = field.rfind(L"ink.", 0) == 0 && c.style == nullptr;
      if (!ink && (!styled || (c.style && field.rfind(c.style, 0) == 0))) continue;
      // Another style's setting, or an ink setting of a column with none: the engine answers
      // "?" and the record keeps none.
      wchar_t* answer = GveDescribe(report, (std::wstring(c.column) + L"." + field).c_str());
      // First the engine is asked, to prove that the setting really is foreign to this column, and
      // then the record. If the engine began to answer such a field, this line would fail and show
      // that leaving it unasked loses something.
      EXPECT_STREQ(answer, L"?") << Narrow(field);
      GveFreeString(answer);
      EXPECT_EQ(record->kindValues[i], nullptr) << Narrow(field);
      EXPECT_EQ(record->kindExpressions[i], nullptr) << Narrow(field);
    }
  }
  GveDestroyObject(report);
}

// A graph's border attribute decides whether its gob answers that it has a border.
TEST_F(Layout, GraphBorderReachesTheGob) {
  // The attribute's number is not itself the answer: 2, 5 and 8 count as a border, while 0, 9 and
  // an absent attribute do not. The gob gives just 0 or 1.
  const struct {
    const wchar_t* attribute;
    int border;
  } cases[] = {{L"", 0},
               {L" border=\"0\"", 0},
               {L" border=\"2\"", 1},
               {L" border=\"5\"", 1},
               {L" border=\"8\"", 1},
               {L" border=\"9\"", 0}};
  for (const auto& c : cases) {
    const std::wstring source =
        Source(0, kPlainBands,
               std::wstring(L"graph(band=header x=\"1\" y=\"1\" height=\"80\" width=\"120\" name=gr_one "
                            L"graphtype=\"8\"") +
                   c.attribute + L")\r\n");
    ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0) << c.attribute;
    KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas);
    ASSERT_NE(gob, nullptr) << c.attribute;
    // The gob must have its graph before it is asked about the border; otherwise the 0 of the
    // cases without a border could come from a gob with nothing in it.
    ASSERT_NE(kxDrawGraphGetHandle(context_.canvas, gob), nullptr) << c.attribute;
    EXPECT_EQ(kxDrawGraphIsBorder(context_.canvas, gob), c.border) << c.attribute;
  }
  EXPECT_EQ(GveGraphHasBorder(nullptr, 2), 0);
}

// A graph's settings reach the graph of its gob: its engine type, title, 3D values and
// legend; the value conversions of the axis settings.
TEST_F(Layout, GraphSettingsReachTheGraph) {
  // The graph has type 8 in the report's numbering and a legend number 9. Both are turned into the
  // engine's own numbers on the way, so the graph is asked for other values than the source gives.
  const std::wstring source =
      Source(0, kPlainBands,
             L"graph(band=header x=\"1\" y=\"1\" height=\"80\" width=\"120\" name=gr_one graphtype=\"8\" "
             L"title=\"Sales\" rotation=\"30\" elevation=\"25\" legend=\"9\" depth=\"60\")\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas);
  ASSERT_NE(gob, nullptr);
  void* graph = kxDrawGraphGetHandle(context_.canvas, gob);
  ASSERT_NE(graph, nullptr);
  // The graph is asked by the name of its function, passed as a narrow text. Rotation and
  // elevation arrive as written, whereas the type 8 has become 7 and the legend 9 has become 4.
  EXPECT_EQ(GveGraphGetNumber(graph, "GetGraphType"), 7);  // report type 8
  EXPECT_EQ(GveGraphGetNumber(graph, "GetRotation"), 30);
  EXPECT_EQ(GveGraphGetNumber(graph, "GetElevation"), 25);
  EXPECT_EQ(GveGraphGetNumber(graph, "GetLegendLocation"), 4);
  ASSERT_NE(GveGraphGetTitle(graph), nullptr);
  EXPECT_STREQ(GveGraphGetTitle(graph), L"Sales");
  // The canvas's graph calls reach the same graph: its type, whether it is 3D, its colours.
  EXPECT_NE(kxDrawGraphType(context_.canvas, gob, 2), 0);
  // The type was set through the canvas and is read here from the graph's handle. Getting the 2
  // back shows that both reach the same graph, and that the canvas takes the engine's number
  // without turning it.
  EXPECT_EQ(GveGraphGetNumber(graph, "GetGraphType"), 2);
  EXPECT_EQ(kxDrawGraphIs3D(context_.canvas, gob), GveGraphGetNumber(graph, "Is3D") ? 1 : 0);
  EXPECT_NE(kxDrawGraphColor(context_.canvas, gob, 0xFF, 0xFF00), 0);
  EXPECT_NE(kxDrawGraphRepaint(context_.canvas, gob), 0);
  // Each table also holds a number the report does not use, to fix what happens then: the line
  // style 6 becomes 0, a tick of 0 becomes 2, a scale type of 4 and a scale value of 5 become 0,
  // and a legend of -1 becomes 4.
  const int kLines[][2] = {{0, 5}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 0}};
  for (const auto& c : kLines) EXPECT_EQ(pgvGraphLineStyle(c[0]), c[1]) << c[0];
  const int kTicks[][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 2}};
  for (const auto& c : kTicks) EXPECT_EQ(pgvGraphTick(c[0]), c[1]) << c[0];
  const int kScaleTypes[][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 0}};
  for (const auto& c : kScaleTypes) EXPECT_EQ(pgvGraphScaleType(c[0]), c[1]) << c[0];
  const int kScaleValues[][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}};
  for (const auto& c : kScaleValues) EXPECT_EQ(pgvGraphScaleValue(c[0]), c[1]) << c[0];
  const int kUnits[][2] = {{1, 1}, {2, 2}, {3, 0}, {4, 4}, {7, 7}, {8, 0}};
  for (const auto& c : kUnits) EXPECT_EQ(pgvGraphRoundToUnit(c[0]), c[1]) << c[0];
  const int kLegends[][2] = {{0, 0}, {3, 3}, {4, 4}, {-1, 4}};
  for (const auto& c : kLegends) EXPECT_EQ(pgvGraphLegend(c[0]), c[1]) << c[0];
}

namespace {

// The pixels of a 32-bit DIB of the colour (RGB).
int CountColour(const uint32_t* bits, int count, COLORREF colour) {
  // A COLORREF has red in its lowest byte, while a pixel of a 32-bit bitmap has blue there. The
  // bytes are put into the bitmap's order once, and the unused top byte of each pixel is masked
  // away before comparing.
  const uint32_t wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  int n = 0;
  for (int i = 0; i < count; ++i) n += (bits[i] & 0xFFFFFF) == wanted;
  return n;
}

}  // namespace

// Printing a library entry: the layout as the canvas shows it under a heading naming the
// report, onto the device given; the entry's extension left out; nothing printed without
// an abort window; 0 for a library that is not there; nothing left behind.
TEST_F(Layout, PrintingALibraryEntry) {
  // The print needs a main window in the painter's environment. The old one is kept and put back
  // at the end, because the environment is shared by the tests of this process.
  SyIdeContext* ide = painter_tests::PainterIde();
  const HWND mainWindow = ide->mainWindow;
  ide->mainWindow = parent_;
  const std::wstring library = kxsupport::FreshTempPath(L"gvprint", L"print.kxl");
  // The two calls count success in opposite ways: creating the library answers 0, and writing the
  // object answers something other than 0.
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), nullptr), 0);
  // The rectangle is filled and framed in one colour, 255, which is pure red. Its pixels can then
  // be counted without knowing where on the page it lands or how it is scaled.
  const std::wstring source =
      Source(0, kPlainBands,
             L"rectangle(band=detail x=\"10\" y=\"2\" height=\"12\" width=\"80\" name=r_box brush.hatch=\"6\" "
             L"brush.color=\"255\" pen.style=\"0\" pen.width=\"1\" pen.color=\"255\" background.mode=\"2\" "
             L"background.color=\"255\")\r\n");
  GveObject* report = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  ASSERT_NE(GveWriteObjectFile(report, library.c_str(), L"emps"), 0);
  GveDestroyObject(report);

  // The negative height makes the bitmap's first row the top one. A pixel is therefore found at y
  // times 850 plus x; with a positive height the heading would have to be looked for at the other
  // end of the memory.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 850;
  info.bmiHeader.biHeight = -1100;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP page = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(page, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, page);
  // Each page starts with all bytes at 0xFF, which is white. Four bytes a pixel for 850 by 1100
  // pixels are the whole bitmap, whose rows need no padding at 32 bits.
  auto clear = [&] { memset(bits, 0xFF, 850 * 1100 * 4); };
  const auto* pixels = static_cast<const uint32_t*>(bits);
  HWND abortWindow = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

  KcPoolStatsRecord before{};
  // The count is taken from the environment's pool after the test's own preparations. The print
  // makes and drops a whole layout, and the same count afterwards shows that nothing of it stayed.
  KcPoolStats(ide->pool, &before);
  clear();
  EXPECT_EQ(PGV_PrintLibraryEntry(ide, library.c_str(), L"emps.srd", abortWindow, dc), 1);
  // GDI may hold drawing calls back, and the pixels are read straight from memory, past GDI.
  // Without the flush the page could still be white when it is counted.
  GdiFlush();
  EXPECT_GT(CountColour(pixels, 850 * 1100, RGB(255, 0, 0)), 100);
  // The heading: dark text in the top margin.
  int dark = 0;
  // The area looked at is a strip in the top margin, rows 40 to 79 and columns 40 to 599. Pure
  // black pixels there must be the heading's, since the report's own rectangle is red.
  for (int y = 40; y < 80; ++y)
    for (int x = 40; x < 600; ++x) dark += (pixels[y * 850 + x] & 0xFFFFFF) == 0;
  EXPECT_GT(dark, 20);
  KcPoolStatsRecord after{};
  KcPoolStats(ide->pool, &after);
  EXPECT_EQ(after.count, before.count);
  // The caller's device must come back in the mapping mode it had. A new memory device starts in
  // MM_TEXT, so any other mode would be one the print left behind.
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);

  // Without an abort window: loaded, nothing printed.
  clear();
  EXPECT_EQ(PGV_PrintLibraryEntry(ide, library.c_str(), L"emps", nullptr, dc), 1);
  // The call still answers 1, since the entry was found and loaded. That nothing was drawn is
  // shown by the count of white pixels, which has to be all 935000.
  EXPECT_EQ(CountColour(pixels, 850 * 1100, RGB(255, 255, 255)), 850 * 1100);
  // No such library: 0.
  EXPECT_EQ(PGV_PrintLibraryEntry(ide, (library + L"x").c_str(), L"emps", abortWindow, dc), 0);
  // The display name: the library and the entry without its extension, within 359 characters.
  EXPECT_EQ(pgvPrintDisplayName(L"C:\\a.kxl", L"emps.srd"), L"C:\\a.kxl(emps)");
  // The library's name alone is longer than the whole result may be. The result has 359 characters
  // and still ends with "(e)", so it is the library's part that is cut, to 356 characters, and the
  // entry stays readable.
  const std::wstring longName = pgvPrintDisplayName(std::wstring(500, L'p').c_str(), L"e.srd");
  EXPECT_EQ(longName.size(), 359u);
  EXPECT_EQ(longName.substr(longName.size() - 3), L"(e)");

  DestroyWindow(abortWindow);
  // The device gets its old bitmap back before it is deleted, because a bitmap cannot be deleted
  // while it is selected into a device. The main window goes back into the environment last.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(page);
  ide->mainWindow = mainWindow;
}

// A crosstab report: its crosstab-only definition kept with its texts, no gob for it.
TEST_F(Layout, CrosstabDefinitionKept) {
  // The crosstab section follows the controls. It gives no place or size, as it describes how the
  // report is made and is nothing to be drawn.
  std::wstring source = Source(4, kPlainBands, L"");
  source +=
      L"crosstab(band=foreground crosstabonly=yes columns=\"dept_id\" rows=\"dept_name\" "
      L"values=\"count(dept_id for crosstab)\" sourcenames=\"dept_id, dept_name\")\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  ASSERT_NE(context_.layout, nullptr);
  // The record hangs on the layout itself and not on a gob, so a walk over the canvas does not
  // find it. Its texts are read through the same fields of its kind as those of any control.
  const GvControlRecord* crosstab = context_.layout->crosstab;
  ASSERT_NE(crosstab, nullptr);
  EXPECT_EQ(crosstab->kind, GV_KIND_CROSSTAB);
  EXPECT_EQ(crosstab->flagByte & 0x80, 0x80);
  ASSERT_NE(pgvKindField(crosstab, L"columns"), nullptr);
  EXPECT_STREQ(pgvKindField(crosstab, L"columns"), L"dept_id");
  EXPECT_STREQ(pgvKindField(crosstab, L"rows"), L"dept_name");
  EXPECT_STREQ(pgvKindField(crosstab, L"values"), L"count(dept_id for crosstab)");
  EXPECT_STREQ(pgvKindField(crosstab, L"sourcenames"), L"dept_id, dept_name");
  // No control appears on the canvas. The definition must not turn into a gob, which could then be
  // selected or moved like a control.
  EXPECT_EQ(Names(), std::vector<std::wstring>{});
  ASSERT_EQ(pgvReloadReport(&context_, Source(0, kPlainBands, L"").c_str(), GV_RELOAD_SYNTAX), 0);
  EXPECT_EQ(context_.layout->crosstab, nullptr);
}

// "for group N" after deleted groups (numbers as loaded): later groups drop by the deleted
// ones below them, in compute expressions and attribute expressions, not in texts or string
// literals; an expression still naming a deleted group is told.
TEST(LayoutWriter, GroupReferencesRenumbered) {
  // The result has three meanings: 1 for a changed text, 0 for an unchanged one, and -1 when a
  // deleted group is still named. With the groups 3 and 1 deleted, group 4 loses two below it and
  // becomes 2; their order in the list does not matter.
  const struct {
    const wchar_t* before;
    std::vector<int> deleted;
    const wchar_t* after;
    int result;
  } cases[] = {
      {L"compute(expression=\"sum(x for group 2)\")", {1}, L"compute(expression=\"sum(x for group 1)\")", 1},
      {L"compute(expression=\"sum(x FOR  Group 3) + count(y for group 2)\")",
       {1},
       L"compute(expression=\"sum(x FOR  Group 2) + count(y for group 1)\")",
       1},
      {L"compute(expression=\"sum(x for group 4)\")", {3, 1}, L"compute(expression=\"sum(x for group 2)\")", 1},
      {L"compute(expression=\"sum(x for group 1)\")", {2}, L"compute(expression=\"sum(x for group 1)\")", 0},
      {L"compute(expression=\"sum(x for group 1) + sum(x for group 2)\")",
       {1},
       L"compute(expression=\"sum(x for group 1) + sum(x for group 1)\")",
       -1},
      {L"text(color=\"0~tif(sum(x for group 2) > 0, 255, 0)\" text=\"for group 2\")",
       {1},
       L"text(color=\"0~tif(sum(x for group 1) > 0, 255, 0)\" text=\"for group 2\")",
       1},
      {L"text(color=\"0\tif(sum(x for group 3) > 0, 255, 0)\")",
       {2},
       L"text(color=\"0\tif(sum(x for group 2) > 0, 255, 0)\")",
       1},
      {L"compute(expression=\"'for group 2' + string(sum(x for group 2))\")",
       {1},
       L"compute(expression=\"'for group 2' + string(sum(x for group 1))\")",
       1},
      {L"compute(expression=\"~\"for group 2~\" + sum(x for group 12)\")",
       {1},
       L"compute(expression=\"~\"for group 2~\" + sum(x for group 11)\")",
       1},
      {L"compute(expression=\"sum(x for group 2x) + sum(x for groups 2) + sum(x before group 2)\")",
       {1},
       L"compute(expression=\"sum(x for group 2x) + sum(x for groups 2) + sum(x before group 2)\")",
       0},
      {L"compute(expression=\"sum(x for group", {1}, L"compute(expression=\"sum(x for group", 0},
  };
  // Even with the answer -1 the text is rewritten as far as possible: in that case group 2 became
  // 1 beside the untouched group 1. A caller has to go by the answer, for the text alone no longer
  // shows the trouble.
  for (const auto& c : cases) {
    std::wstring text = c.before;
    EXPECT_EQ(pgvRenumberGroupReferences(&text, c.deleted), c.result) << Narrow(c.before);
    EXPECT_EQ(text, c.after) << Narrow(c.before);
  }
  EXPECT_EQ(pgvRenumberGroupReferences(nullptr, {1}), 0);
}

// The parse requests: the engine's terms of each text, a key naming a leading table column
// by its number and type, values as expressions, the source names the definition reads
// over (the table's columns when it names none); a reload gives every list back.
TEST_F(Layout, CrosstabDefinitionParsed) {
  // The first definition names its source columns and the second does not, so that the second has
  // to fall back to the table's own. The second also swaps the two keys, which turns the column
  // numbers round.
  struct Case {
    const wchar_t* definition;
    std::vector<std::wstring> columns, rows, values, sources;
    int columnNumber, rowNumber;
  } cases[] = {
      {L"columns=\"dept_id\" rows=\"dept_name\" values=\"count(dept_id for crosstab)\" "
       L"sourcenames=\"dept_id, dept_name\"",
       {L"dept_id"},
       {L"dept_name"},
       {L"count(dept_id for crosstab)"},
       {L"dept_id", L"dept_name"},
       1,
       2},
      {L"columns=\"dept_name\" rows=\"dept_id\" values=\"count(dept_id for crosstab), max(dept_id for crosstab)\"",
       {L"dept_name"},
       {L"dept_id"},
       {L"count(dept_id for crosstab)", L"max(dept_id for crosstab)"},
       {L"dept_id", L"dept_name"},
       2,
       1},
  };
  // The lambda accepts a null form and gives an empty list for it, so a part that was not parsed
  // shows as a plain difference in the comparison instead of a crash.
  auto terms = [](const GvCrosstabParsed* parsed) {
    std::vector<std::wstring> out;
    for (int i = 0; parsed && i < parsed->count; ++i) out.push_back(parsed->terms[i].text);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.definition));
    std::wstring source = Source(4, kPlainBands, L"");
    source += L"crosstab(band=foreground crosstabonly=yes " + std::wstring(c.definition) + L")\r\n";
    ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
    const GvControlRecord* crosstab = context_.layout->crosstab;
    ASSERT_NE(crosstab, nullptr);
    // Columns, rows and values are parsed apart, each from its own text. The second case has two
    // values, parted at the comma between the calls.
    EXPECT_EQ(terms(crosstab->crosstabParsed[GV_CROSSTAB_PART_COLUMNS]), c.columns);
    EXPECT_EQ(terms(crosstab->crosstabParsed[GV_CROSSTAB_PART_ROWS]), c.rows);
    EXPECT_EQ(terms(crosstab->crosstabParsed[GV_CROSSTAB_PART_VALUES]), c.values);
    ASSERT_NE(crosstab->crosstabParsed[GV_CROSSTAB_PART_COLUMNS], nullptr);
    ASSERT_NE(crosstab->crosstabParsed[GV_CROSSTAB_PART_ROWS], nullptr);
    // The number of a key counts from 1, as in the source, while the table's columns are kept from
    // 0. That is why the type is compared with the entry one below the number.
    const GvCrosstabTerm& column = crosstab->crosstabParsed[GV_CROSSTAB_PART_COLUMNS]->terms[0];
    EXPECT_EQ(column.column, c.columnNumber);
    EXPECT_EQ(column.type, context_.layout->data->columns[c.columnNumber - 1].type);
    EXPECT_EQ(crosstab->crosstabParsed[GV_CROSSTAB_PART_ROWS]->terms[0].column, c.rowNumber);
    // A value is an expression even if it holds a column's name, so its column number is 0. The
    // limits of the loop tolerate a null form; the comparison of the values above has already told
    // of it.
    for (int i = 0; crosstab->crosstabParsed[GV_CROSSTAB_PART_VALUES] &&
                    i < crosstab->crosstabParsed[GV_CROSSTAB_PART_VALUES]->count;
         ++i)
      EXPECT_EQ(crosstab->crosstabParsed[GV_CROSSTAB_PART_VALUES]->terms[i].column, 0);
    std::vector<std::wstring> sources;
    for (int i = 0; crosstab->crosstabSources && i < crosstab->crosstabSources->count; ++i)
      sources.push_back(crosstab->crosstabSources->texts[i]);
    EXPECT_EQ(sources, c.sources);
    // Reloading frees the parsed forms and the source names with the record.
    KcPoolStatsRecord once{};
    // The same source is loaded again between the two counts, so both measure one crosstab report.
    // The parsed forms hang on the record by pointers of their own and are freed with it, else the
    // second count would be higher.
    KcPoolStats(context_.pool, &once);
    ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
    KcPoolStatsRecord again{};
    KcPoolStats(context_.pool, &again);
    EXPECT_EQ(again.count, once.count);
  }
  // A request without the engine's lists or a text parses nothing.
  GvCrosstabParseRequest request{};
  // The request has a pool and a text but no lists, which the engine needs to tell names from
  // words. In the next step the lists are there but empty, and then the request itself is null;
  // none of the three gives a form.
  request.pool = context_.pool;
  request.text = L"dept_id";
  EXPECT_EQ(pgvParseCrosstabText(&request), nullptr);
  GveCrosstabNames none{};
  request.lists = &none;
  EXPECT_EQ(pgvParseCrosstabText(&request), nullptr);
  EXPECT_EQ(pgvParseCrosstabText(nullptr), nullptr);
  EXPECT_EQ(GveGetCrosstabNames(nullptr, &none), -1);
}

// The table section rewritten as text: arguments replaced, added and removed, columns
// appended after the last one; quoted values that look like items are passed over, and a
// source without a table section is left alone.
TEST(TableSection, ArgumentsAndColumnsRewritten) {
  // The names are writable pointers in the structure, hence the casts; the functions under test
  // read them only. The first name holds a quote, to see that it is escaped when it is written
  // into the source.
  GvArgument entries[2] = {{const_cast<wchar_t*>(L"lo\"w"), GV_ARGUMENT_NUMBER},
                           {const_cast<wchar_t*>(L"names"), GV_ARGUMENT_STRING | GV_ARGUMENT_LIST}};
  // The list keeps its entries in the same block behind its head. The storage has room for one
  // argument beyond the structure's own size, so both fit, and its alignment is set because the
  // bytes are used as a structure.
  alignas(GvArgumentList) unsigned char storage[sizeof(GvArgumentList) + sizeof(GvArgument)];
  auto* two = reinterpret_cast<GvArgumentList*>(storage);
  two->capacity = two->count = 2;
  memcpy(two->entries, entries, sizeof entries);
  const wchar_t* const head = L"release 17;\r\nheader(height=1)\r\n";
  // In the first case "arguments=(x)" stands inside the quoted select and must be passed over. In
  // the second there are none yet and they go in before the closing parenthesis. The third takes
  // them out, and the blanks on both sides stay, which leaves two.
  const struct {
    const wchar_t* table;
    const GvArgumentList* arguments;
    const wchar_t* after;
  } cases[] = {
      {L"table(column=(type=long name=a) retrieve=\"select ~\"arguments=(x)~\" from t\" arguments=((\"x\", number)))",
       two,
       L"table(column=(type=long name=a) retrieve=\"select ~\"arguments=(x)~\" from t\" "
       L"arguments=((\"lo~\"w\", number), (\"names\", stringlist)))"},
      {L"table(column=(type=long name=a) retrieve=\"select a from t\")", two,
       L"table(column=(type=long name=a) retrieve=\"select a from t\" arguments=((\"lo~\"w\", number), "
       L"(\"names\", stringlist))\r\n)"},
      {L"table(column=(type=long name=a) arguments=((\"x\", number)) retrieve=\"s\")", nullptr,
       L"table(column=(type=long name=a)  retrieve=\"s\")"},
      {L"text(text=\"table(\")", two, L"text(text=\"table(\")"},
  };
  for (const auto& c : cases) {
    std::wstring text = std::wstring(head) + c.table + L"\r\n";
    // The last case has "table(" only inside a control's text, so no table section exists: the
    // answer is 0 and the text must be unchanged. Whether it is expected is read from the start of
    // the case's own text.
    const bool found = wcsncmp(c.table, L"table", 5) == 0;
    EXPECT_EQ(pgvSetTableArguments(&text, c.arguments), found ? 1 : 0) << Narrow(c.table);
    EXPECT_EQ(text, std::wstring(head) + c.after + L"\r\n") << Narrow(c.table);
  }
  std::wstring text = std::wstring(head) +
                      L"table(column=(type=long name=a dbname=\"t.name=z\")\r\ncolumn=(type=char(4) "
                      L"dbname=\"x\" name=b) retrieve=\"select a, b from t\")\r\n";
  // The first column's database name holds "name=z" within quotes. Were quoted texts not passed
  // over, the list would have z in it.
  EXPECT_EQ(pgvTableColumnNames(text), (std::vector<std::wstring>{L"a", L"b"}));
  // The new column has quotes in its database name and decimals in its type, the two things that
  // need more than copying: the quotes become "~\"" and the type is written as decimal(2).
  GvColumnEntry added{};
  added.name = const_cast<wchar_t*>(L"c");
  added.dbName = const_cast<wchar_t*>(L"t.\"c\"");
  added.type = GV_COLUMN_DECIMAL;
  added.decimals = 2;
  ASSERT_EQ(pgvAppendTableColumn(&text, added), 1);
  EXPECT_EQ(pgvTableColumnNames(text), (std::vector<std::wstring>{L"a", L"b", L"c"}));
  // The new column stands right after the last one, on a line of its own, and before the retrieve.
  // Appending it at the end of the section would put it behind the items that follow the columns.
  EXPECT_NE(text.find(L"name=b)\r\ncolumn=(type=decimal(2) name=c dbname=\"t.~\"c~\"\") retrieve="),
            std::wstring::npos);
  // The value is passed with its quotes, as it goes into the source unchanged. An item that is
  // there is replaced; one that is not, like the procedure in the second call, is not added, and
  // the answer is 0.
  EXPECT_EQ(pgvSetTableValue(&text, L"retrieve", L"\"select c from t\""), 1);
  EXPECT_NE(text.find(L" retrieve=\"select c from t\")"), std::wstring::npos);
  EXPECT_EQ(pgvSetTableValue(&text, L"procedure", L"\"p\""), 0);
  std::wstring none = head;
  EXPECT_EQ(pgvAppendTableColumn(&none, added), 0);
  EXPECT_EQ(none, head);
}

// A column entry rewritten in place (its other attributes kept, its type kept for a code
// the painter has no text for, a missing database name added), and the stored rows
// replaced, removed or put after the table section.
TEST(TableSection, ColumnEntriesAndStoredRowsRewritten) {
  // The texts hold parentheses inside quotes, "t.s(1)" and "a (b)". A search for the end of the
  // column entry that counted them would stop in the wrong place.
  const wchar_t kTable[] =
      L"table(column=(type=char(20) updatewhereclause=yes name=s dbname=\"t.s(1)\" initial=\"a (b)\" )\r\n"
      L"column=(type=blob name=p)\r\n)\r\n";
  // The entry is found in any case: "S" finds s. A null database name leaves the old one, and a
  // type number without a text keeps the word that is there, which is how blob survives the 7 in
  // the third case. That column also gains a dbname it did not have.
  const struct {
    const wchar_t* entry;
    int16_t type;
    int32_t length;
    const wchar_t* name;
    const wchar_t* dbName;
    int found;
    const wchar_t* after;
  } columns[] = {
      {L"s", GV_COLUMN_NUMBER, 0, L"n", L"t.n", 1,
       L"table(column=(type=number updatewhereclause=yes name=n dbname=\"t.n\" initial=\"a (b)\" )\r\n"
       L"column=(type=blob name=p)\r\n)\r\n"},
      {L"S", GV_COLUMN_CHAR, 8, L"s", nullptr, 1,
       L"table(column=(type=char(8) updatewhereclause=yes name=s dbname=\"t.s(1)\" initial=\"a (b)\" )\r\n"
       L"column=(type=blob name=p)\r\n)\r\n"},
      {L"p", 7, 0, L"picture", L"t.p", 1,
       L"table(column=(type=char(20) updatewhereclause=yes name=s dbname=\"t.s(1)\" initial=\"a (b)\" )\r\n"
       L"column=(type=blob name=picture dbname=\"t.p\" )\r\n)\r\n"},
      {L"nosuch", GV_COLUMN_LONG, 0, L"x", nullptr, 0, kTable},
  };
  // Each case starts from the same table again. The answer 0 for a column that is not there goes
  // with an unchanged text, so a caller can try a name without losing anything.
  for (const auto& c : columns) {
    std::wstring text = kTable;
    GvColumnEntry column{};
    column.type = c.type;
    column.charLength = c.length;
    column.name = const_cast<wchar_t*>(c.name);
    column.dbName = const_cast<wchar_t*>(c.dbName);
    EXPECT_EQ(pgvSetTableColumn(&text, c.entry, column), c.found) << Narrow(c.entry);
    EXPECT_EQ(text, c.after) << Narrow(c.entry);
  }

  // A control behind the table has "data(1)" as its quoted text. It has to be left alone by each
  // of the changes, whether rows are replaced, removed or added.
  const wchar_t kBefore[] = L"release 17;\r\ntable(column=(type=long name=a))\r\n";
  const wchar_t kAfter[] = L"text(band=header text=\"data(1)\" name=t)\r\n";
  const std::wstring plain = std::wstring(kBefore) + kAfter;
  const std::wstring stored = std::wstring(kBefore) + L"data( 1, 2,)\r\n" + kAfter;
  // A null and an empty text both mean removing the rows, and the line end goes with them, as the
  // result must equal the text that never had any. The answer tells that a table section was
  // found, so it is 1 even when nothing changed.
  const struct {
    std::wstring text;
    const wchar_t* rows;
    int found;
    std::wstring after;
  } rows[] = {
      {stored, L"data(5,)", 1, std::wstring(kBefore) + L"data(5,)\r\n" + kAfter},
      {stored, nullptr, 1, plain},
      {stored, L"", 1, plain},
      {plain, L"data(5,)", 1, std::wstring(kBefore) + L"data(5,)\r\n" + kAfter},
      {plain, nullptr, 1, plain},
      {L"release 17;\r\ntext(text=\"x\")\r\n", L"data(5,)", 0, L"release 17;\r\ntext(text=\"x\")\r\n"},
  };
  for (const auto& c : rows) {
    std::wstring text = c.text;
    EXPECT_EQ(pgvSetStoredRows(&text, c.rows), c.found) << Narrow(c.text.c_str());
    EXPECT_EQ(text, c.after) << Narrow(c.text.c_str());
  }
}

// Column controls: the visible member the edit style chooses, the accent of drop-downs and
// spins, names from the column, the layout columns of a grid report's detail.
TEST_F(Layout, ColumnControlsByEditStyle) {
  // Each column uses another edit style, so that each brings up another visible member. The report
  // is a grid one, processing 1, where the controls of the detail lie in layout columns; the two
  // computed fields stand in different bands to show the difference.
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=1)\r\n" + std::wstring(kPlainBands) +
      L"table(column=(type=char(1) name=active dbname=\"e.active\")\r\n"
      L" column=(type=char(10) name=kind dbname=\"e.kind\" values=\"One\tA/Two//Three\tB/\")\r\n"
      L" column=(type=char(20) name=city dbname=\"e.city\")\r\n"
      L" column=(type=char(5) name=zip dbname=\"e.zip\")\r\n"
      L" retrieve=\"select active, kind, city, zip from e\")\r\n"
      L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" checkbox.text=\"Active\" "
      L"checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.threed=yes checkbox.lefttext=yes)\r\n"
      L"column(band=detail id=2 x=\"70\" y=\"2\" height=\"16\" width=\"100\" radiobuttons.columns=2 "
      L"radiobuttons.threed=yes)\r\n"
      L"column(band=detail id=3 x=\"180\" y=\"2\" height=\"16\" width=\"80\" ddlb.useasborder=yes "
      L"ddlb.showlist=yes)\r\n"
      L"column(band=detail id=3 x=\"270\" y=\"2\" height=\"16\" width=\"80\" border=\"2\" ddlb.useasborder=yes "
      L"name=city_b)\r\n"
      L"column(band=detail id=4 x=\"360\" y=\"2\" height=\"16\" width=\"80\" editmask.mask=\"#####\" "
      L"editmask.spin=yes)\r\n"
      L"compute(band=header expression=\"1\" x=\"2\" y=\"1\" height=\"10\" width=\"40\" name=c_head)\r\n"
      L"compute(band=detail expression=\"2\" x=\"450\" y=\"2\" height=\"10\" width=\"40\" name=c_detail)\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  HWND canvas = context_.canvas;
  // In canvas order: the header's controls, then the detail's. Unnamed columns take their
  // column's name.
  EXPECT_EQ(Names(),
            (std::vector<std::wstring>{L"c_head", L"active", L"kind", L"city", L"city_b", L"zip", L"c_detail"}));
  // Gobs and records are gathered side by side, so the same index means the same control in both.
  // Computed fields are left out; the five columns keep the order of their places.
  std::vector<KXDrawGob*> gobs;
  std::vector<GvControlRecord*> records;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!record || record->kind != GV_KIND_COLUMN) continue;
    gobs.push_back(gob);
    records.push_back(record);
  }
  ASSERT_EQ(records.size(), 5u);
  // Each column control must be a group, whose first member is what the user sees. The widths
  // compared are those of the group and have to be the source's: 60, 100 and three times 80.
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(records[i], nullptr);
    ASSERT_EQ(records[i]->kind, GV_KIND_COLUMN);
    ASSERT_EQ(gobs[i]->kind, KXDRAW_GROUP);
    // Every column of a grid report's detail lies in a layout column; the loader keeps
    // its rectangle.
    EXPECT_NE(records[i]->layoutColumn, nullptr) << i;
    RECT shown{};
    ASSERT_TRUE(pgvGetGroupRect(&context_, gobs[i], &shown));
    EXPECT_EQ(shown.right - shown.left, i == 0 ? 60 : i == 1 ? 100 : 80) << i;
  }
  // The record counts the columns from 0, so id=1 gives 0. The fourth control has an own name but
  // shows the third column, and its index of 2 comes from the id and not from its place among the
  // controls.
  EXPECT_EQ(records[0]->columnIndex, 0);
  EXPECT_EQ(records[3]->columnIndex, 2);

  // A check box shows the first display text, three-dimensional, its text on the left.
  KXDrawGob* check = kxDrawGetGroupFirst(canvas, gobs[0]);
  ASSERT_NE(check, nullptr);
  ASSERT_EQ(check->kind, KXDRAW_CHECKBOX);
  // The lowest byte of the style word is the edit style, the bits above it are that style's
  // settings. The same bit may mean something else in another style, so the style is looked at
  // first.
  EXPECT_EQ(records[0]->editStyle & 0xFF, static_cast<uint32_t>(GV_EDIT_CHECKBOX));
  EXPECT_TRUE(records[0]->editStyle & 0x20000000);
  const auto* box = kxgvd::PartOf<KXDrawCheckPart>(check);
  // The text is what the check box displays, not the stored Y or N. "lefttext=yes" puts the text
  // on the left, which the part records as its box standing on the right.
  EXPECT_STREQ(box->text, L"Active");
  EXPECT_EQ(box->glyphStyle, 2);
  EXPECT_EQ(box->glyphRight, 1);
  // Radio buttons: every display text of the column's values, two across.
  KXDrawGob* radio = kxDrawGetGroupFirst(canvas, gobs[1]);
  ASSERT_NE(radio, nullptr);
  ASSERT_EQ(radio->kind, KXDRAW_RADIO);
  const auto* buttons = kxgvd::PartOf<KXDrawRadioPart>(radio);
  // The values give "One" with A and "Two//Three" with B. The doubled "/" is a "/" within the text
  // and does not part two items, so there are two buttons and not three.
  ASSERT_EQ(buttons->itemCount, 2);
  EXPECT_STREQ(buttons->items[0], L"One");
  EXPECT_STREQ(buttons->items[1], L"Two/Three");
  EXPECT_EQ(buttons->columns, 2);
  EXPECT_EQ(buttons->glyphStyle, 2);
  // A drop-down list used as border: without a border the accent takes its place, with one
  // it is the second border; a spin edit's accent is 10.
  EXPECT_EQ(records[2]->editStyle, static_cast<uint32_t>(GV_EDIT_DDLB | 0x4000000 | 0x8000000));
  // The style word of this column had the bits for "used as border" and "show the list" both set,
  // and together they give the accent 9. The visible member is a text that shows the column's
  // name.
  KXDrawGob* list = kxDrawGetGroupFirst(canvas, gobs[2]);
  ASSERT_EQ(list->kind, KXDRAW_TEXT);
  EXPECT_STREQ(kxDrawGetText(canvas, list), L"city");
  EXPECT_EQ(kxDrawGetTextAccent(canvas, list), 9);
  EXPECT_EQ(kxgvd::PartOf<KXDrawTextPart>(list)->border2, 0);
  KXDrawGob* bordered = kxDrawGetGroupFirst(canvas, gobs[3]);
  // This control has a border of its own, 2, which stays the first one. The list's accent cannot
  // replace it and goes to border2, where it is 7, because this column does not ask to show its
  // list.
  EXPECT_EQ(kxDrawGetTextAccent(canvas, bordered), 2);
  EXPECT_EQ(kxgvd::PartOf<KXDrawTextPart>(bordered)->border2, 7);
  EXPECT_EQ(kxDrawGetTextAccent(canvas, kxDrawGetGroupFirst(canvas, gobs[4])), 10);
  // A computed field gets a layout column in the detail band only.
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    // Two computed fields were placed, one in the header and one in the detail. Comparing the two
    // yes-or-no values covers both at once: a layout column for c_detail and none for c_head.
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (record && record->kind == GV_KIND_COMPUTE) {
      EXPECT_EQ(record->layoutColumn != nullptr, wcscmp(record->name, L"c_detail") == 0) << Narrow(record->name);
    }
  }

  // Rebuilding in place keeps the group, its band and its attributes.
  GvColumnRequest request{};
  // The request names an existing group and gives neither band nor record, which makes it a
  // rebuild: those are taken from the group. The rectangle is the group's own, so nothing should
  // move.
  request.context = &context_;
  request.group = gobs[2];
  RECT before{};
  ASSERT_TRUE(pgvGetGroupRect(&context_, gobs[2], &before));
  request.x = before.left;
  request.y = before.top;
  request.width = before.right - before.left;
  request.height = before.bottom - before.top;
  // The same gob has to come back, as other code holds pointers to it. Its old member was replaced
  // by a new one, and the second check below makes sure that the old one is not still in the
  // group.
  EXPECT_EQ(pgvCreateColumnControl(&request), gobs[2]);
  KXDrawGob* rebuilt = kxDrawGetGroupFirst(canvas, gobs[2]);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(kxDrawGetGroupNext(canvas, rebuilt), nullptr);
  EXPECT_EQ(kxDrawGetTextAccent(canvas, rebuilt), 9);
  EXPECT_EQ(kxDrawGetSection(canvas, gobs[2]), context_.layout->detail);
  RECT after{};
  ASSERT_TRUE(pgvGetGroupRect(&context_, gobs[2], &after));
  EXPECT_TRUE(EqualRect(&before, &after));

  // A new control of a column whose name is taken: the name, "_" and a number.
  GvControlRecord* record = Record(GV_KIND_COLUMN);
  // The index 3 is the fourth column, zip, which already has a control with that name. The request
  // is cleared first, so that the group from the rebuild does not turn this into another rebuild.
  record->columnIndex = 3;
  request = GvColumnRequest{};
  request.context = &context_;
  ASSERT_NE(context_.layout->headers, nullptr);
  // The header's band is taken from the layout's header table. The choice matters for the last
  // check: a control outside the detail gets no layout column even in a grid report.
  request.band = context_.layout->headers->entries[0].band;
  request.record = record;
  request.x = 10;
  request.y = 2;
  request.width = 50;
  request.height = 12;
  KXDrawGob* made = pgvCreateColumnControl(&request);
  ASSERT_NE(made, nullptr);
  // The record passed in becomes the gob's user data itself and is not copied. From here on it
  // belongs to the control, so the test does not free it.
  EXPECT_EQ(kxDrawGetUserData(canvas, made), record);
  EXPECT_STREQ(record->name, L"zip_1");
  EXPECT_EQ(record->layoutColumn, nullptr);  // outside the detail
}

// Two small functions the column controls are built on: splitting a values text into its display
// texts, and turning a style word into an accent.
TEST_F(Layout, ValueListsAndAccents) {
  // In "a//b" followed by a TAB, x and "/c", the doubled mark stays in the first item as one "/",
  // the stored x is dropped, and c has no stored value. Empty pieces, like those around leading
  // and trailing marks, give no item.
  const struct {
    const wchar_t* text;
    std::vector<std::wstring> items;
  } kLists[] = {{L"Yes\tY/No\tN", {L"Yes", L"No"}},
                {L"a//b\tx/c", {L"a/b", L"c"}},
                {L"/lead/x", {L"lead", L"x"}},
                {L"Alice\ta/Bob\tb/x//y\tc/", {L"Alice", L"Bob", L"x/y"}},
                {L"only", {L"only"}},
                {L"", {}},
                {nullptr, {}}};
  for (const auto& c : kLists) {
    // A list comes back even for an empty or null text, with a count of 0, so a caller can walk it
    // without a check. It belongs to the caller, who frees it through the same context.
    GvTextList* list = pgvSplitValueList(&context_, c.text);
    ASSERT_NE(list, nullptr);
    std::vector<std::wstring> items;
    for (int i = 0; i < list->count; ++i) items.push_back(list->texts[i]);
    EXPECT_EQ(items, c.items) << (c.text ? Narrow(c.text) : "null");
    pgvFreeValueList(&context_, list);
  }
  // For a drop-down list the bit 0x4000000 is what brings an accent at all: with it come 7, 8 or
  // 9, and 0x8000000 alone gives 0. The bit 0x20000000 gives 10 in an edit mask, but nothing in a
  // plain edit or a check box.
  const struct {
    uint32_t style;
    int accent;
  } kAccents[] = {{GV_EDIT_DDLB | 0x4000000, 7},
                  {GV_EDIT_DDLB | 0x4000000 | 0x8000000, 9},
                  {GV_EDIT_DDLB | 0x4000000 | 0x40000000, 8},
                  {GV_EDIT_DDLB | 0x8000000, 0},
                  {GV_EDIT_EDITMASK | 0x20000000, 10},
                  {GV_EDIT_EDITMASK | 0x2000000, 12},
                  {GV_EDIT_DDDW | 0x200000, 7},
                  {GV_EDIT_DDDW | 0x200000 | 0x10000000, 9},
                  {GV_EDIT_DDDW | 0x200000 | 0x80000000u, 8},
                  {GV_EDIT_EDIT | 0x20000000, 0},
                  {GV_EDIT_CHECKBOX | 0x20000000, 0}};
  for (const auto& c : kAccents) EXPECT_EQ(pgvColumnAccent(c.style), c.accent) << std::hex << c.style;
}

// The table-blob and ink-picture gobs are listed in load order; the reload starts the
// lists again.
TEST_F(Layout, BlobGobsListed) {
  const std::wstring source =
      L"release 17;\r\ngridvale(units=0 processing=0)\r\n" + std::wstring(kPlainBands) +
      L"table(column=(type=long name=id dbname=\"id\") column=(type=blob name=doc dbname=\"doc\")\r\n"
      L" column=(type=blob name=ink dbname=\"ink\"))\r\n"
      L"tableblob(band=detail name=doc_a id=2 x=\"1\" y=\"1\" height=\"20\" width=\"40\" table=\"docs\" "
      L"keyclause=\"id = :id\" filetype=\"RTF\")\r\n"
      L"tableblob(band=detail name=doc_b id=2 x=\"50\" y=\"1\" height=\"20\" width=\"40\" table=\"docs\" "
      L"keyclause=\"id = :id\" oleclass=\"KxTest.Drawing\" clientname=\"Doc\")\r\n"
      L"inkpic(band=detail name=sig id=3 x=\"100\" y=\"1\" height=\"20\" width=\"40\" table=\"docs\" "
      L"keyclause=\"id = :id\" backimage=\"pad.bmp\")\r\n";
  // The source is loaded twice. If the lists were carried on instead of begun again, the second
  // round would find four table blobs, two of them gobs that are no longer on the canvas.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
    ASSERT_NE(context_.tableBlobGobs, nullptr);
    ASSERT_NE(context_.inkPictureGobs, nullptr);
    std::vector<std::wstring> blobs;
    // The list remembers its own place between KcListFirst and KcListNext, as the second call is
    // given nothing but the list. Two walks over one list at the same time would disturb each
    // other.
    for (void* gob = KcListFirst(context_.tableBlobGobs); gob; gob = KcListNext(context_.tableBlobGobs))
      blobs.push_back(
          static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, static_cast<KXDrawGob*>(gob)))->name);
    EXPECT_EQ(blobs, (std::vector<std::wstring>{L"doc_a", L"doc_b"}));
    EXPECT_EQ(KcListCount(context_.inkPictureGobs), 1u);
  }
  ASSERT_EQ(pgvReloadReport(&context_, Source(0, kPlainBands, L"").c_str(), GV_RELOAD_SYNTAX), 0);
  // A report without such controls leaves null pointers and not empty lists, so code that uses
  // them has to ask for null first.
  EXPECT_EQ(context_.tableBlobGobs, nullptr);
  EXPECT_EQ(context_.inkPictureGobs, nullptr);
}

// A procedure's update method: where each argument takes its value from.
TEST_F(Layout, UpdateMethodArguments) {
  // The five arguments cover the ways a value can be found: the column's original or new value, a
  // computed field, an expression, and none. The deleting method is given as plain SQL beside
  // them.
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kPlainBands) +
      L"table(column=(type=long name=id dbname=\"t.id\" key=yes update=yes)\r\n"
      L" column=(type=char(20) name=title dbname=\"t.title\" update=yes)\r\n"
      L" retrieve=\"select id, title from t\" update.type=SP update.method=\"p_update\" "
      L"update.arguments=((\"a\", COLUMN=(\"t.id\", ORIG, OUT)), (\"b\", COLUMN=(\"t.title\", NEW, INOUT)), "
      L"(\"c\", COMPUTE=(\"c_x\")), (\"d\", EXPRESSION=(\"1 + 2\")), (\"e\", UNUSED)) delete.type=SQL)\r\n"
      L"compute(band=detail expression=\"id * 2\" x=\"20\" y=\"1\" height=\"10\" width=\"10\" name=c_x)\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  const GvDataDefinition* data = context_.layout->data;
  // The methods lie in an array, with the update's at 0 and the delete's at 1. A method that is
  // plain SQL has no record, so the null for the delete is a statement about the report and not an
  // error.
  ASSERT_NE(data->methods[0], nullptr);
  EXPECT_EQ(data->methods[1], nullptr);  // delete: plain SQL
  const GvProcedureMethod* method = data->methods[0];
  EXPECT_EQ(method->kind, 1);
  ASSERT_NE(method->procedure, nullptr);
  EXPECT_STREQ(method->procedure, L"p_update");
  ASSERT_EQ(method->argumentCount, 5);
  // The columns of this table are name, item, expression, source, mode and original. OUT gives
  // mode 2 and INOUT 3; an argument that says nothing has 1. ORIG sets the last one to 1, NEW
  // leaves it 0.
  const struct {
    const wchar_t *name, *item, *expression;
    int source, mode, original;
  } kExpected[] = {{L"a", L"t.id", nullptr, GV_ARGUMENT_FROM_COLUMN, 2, 1},
                   {L"b", L"t.title", nullptr, GV_ARGUMENT_FROM_COLUMN, 3, 0},
                   {L"c", L"c_x", nullptr, GV_ARGUMENT_FROM_COMPUTE, 1, 0},
                   {L"d", nullptr, L"1 + 2", GV_ARGUMENT_FROM_EXPRESSION, 1, 0},
                   {L"e", nullptr, nullptr, GV_ARGUMENT_UNUSED, 1, 0}};
  for (int i = 0; i < 5; ++i) {
    const GvMethodArgument& got = method->argumentList[i];
    const auto& want = kExpected[i];
    EXPECT_STREQ(got.name, want.name) << i;
    // Whether the text is there is compared first, and its content only if both have one. The
    // expectations do not end the test, so comparing a null text further would be the next step
    // without this.
    EXPECT_EQ(got.item == nullptr, want.item == nullptr) << i;
    if (got.item && want.item) {
      EXPECT_STREQ(got.item, want.item) << i;
    }
    EXPECT_EQ(got.expression == nullptr, want.expression == nullptr) << i;
    if (got.expression && want.expression) {
      EXPECT_STREQ(got.expression, want.expression) << i;
    }
    EXPECT_EQ(got.source, want.source) << i;
    EXPECT_EQ(got.mode, want.mode) << i;
    EXPECT_EQ(got.original, want.original) << i;
  }
  // Texts that are no argument list give none and lose nothing else.
  GvProcedureMethod scratch{};
  // These texts end too early or have the wrong shape. The scratch method has no arguments before
  // and must have none after, so a half-read argument may not be left in it.
  for (const wchar_t* text : {L"", L"((\"a\"", L"(( \"a\", COLUMN=(\"x\"", L"x", L"(\"a\")"})
    EXPECT_EQ(pgvCopyMethodArguments(&context_, &scratch, text), 0) << Narrow(text);
  EXPECT_EQ(scratch.argumentCount, 0);
  // Empty parentheses are a proper list with nothing in it: the answer is 1 here, though the count
  // is the same 0 as for the refused texts. The answer is the only way to tell them apart.
  EXPECT_EQ(pgvCopyMethodArguments(&context_, &scratch, L"( )"), 1);
  EXPECT_EQ(scratch.argumentCount, 0);
}

// The drawn attributes' conditional expressions stay in the record beside the value the
// canvas draws; an attribute the report does not give has neither.
TEST_F(Layout, ExpressionsOfDrawnAttributes) {
  const std::wstring source = Source(
      0, kPlainBands,
      L"text(band=header text=\"a\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=t_plain)\r\n"
      L"text(band=header text=\"b\" x=\"20\" y=\"1\" height=\"10\" width=\"10\" name=t_cond "
      L"border=\"2~tif(dept_id > 1, 2, 0)\" color=\"255~tif(dept_id > 1, 255, 0)\" "
      L"font.weight=\"700~tif(dept_id > 1, 700, 400)\")\r\n"
      L"rectangle(band=detail x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=r_cond "
      L"pen.color=\"0~tif(dept_id > 1, 255, 0)\" brush.hatch=\"6\")\r\n"
      L"line(band=detail x1=\"1\" y1=\"1\" x2=\"40\" y2=\"1\" name=l_cond pen.width=\"1~tif(dept_id > 1, 2, 1)\")\r\n");
  // The controls come in band order: the two texts of the header, then the rectangle and the line
  // of the detail. The record numbers in the cases below are these places.
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  std::vector<const GvControlRecord*> records;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob; gob = kxDrawGetGobNext(context_.canvas, gob))
    records.push_back(static_cast<const GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob)));
  ASSERT_EQ(records.size(), 4u);
  auto expression = [](const GvControlRecord* record, const wchar_t* name) -> std::string {
    const int at = pgvKindFieldIndex(record->kind, name);
    if (at < 0) return "<no field>";
    return record->kindExpressions[at] ? Narrow(record->kindExpressions[at]) : "<none>";
  };
  // The cases mix attributes with a condition and those without on the same control. An expression
  // of the border that was put under the color would show twice, at both places.
  const struct {
    int record;
    const wchar_t* attribute;
    const char* expression;
  } kCases[] = {{0, L"border", "<none>"},
                {0, L"color", "<none>"},
                {0, L"font.weight", "<none>"},
                {1, L"border", "if(dept_id > 1, 2, 0)"},
                {1, L"color", "if(dept_id > 1, 255, 0)"},
                {1, L"font.weight", "if(dept_id > 1, 700, 400)"},
                {1, L"font.italic", "<none>"},
                {2, L"pen.color", "if(dept_id > 1, 255, 0)"},
                {2, L"brush.hatch", "<none>"},
                {3, L"pen.width", "if(dept_id > 1, 2, 1)"}};
  for (const auto& c : kCases)
    EXPECT_EQ(expression(records[c.record], c.attribute), c.expression) << c.record << " " << Narrow(c.attribute);
  // The text without a border attribute has border 0 (the engine answers 0 or nothing).
  const wchar_t* plainBorder = pgvKindField(records[0], L"border");
  EXPECT_TRUE(!plainBorder || wcscmp(plainBorder, L"0") == 0);
  // Beside the expression the plain value from before the TAB has to be kept, as that is what the
  // canvas draws: 2 for a border whose condition could also give 0.
  EXPECT_STREQ(pgvKindField(records[1], L"border"), L"2");
  EXPECT_STREQ(pgvKindField(records[2], L"brush.hatch"), L"6");
}

// Placing with positioning: in the detail a control spans its layout column inside its
// edges; outside the detail it takes the extent of the detail column it stands over.
TEST_F(Layout, ColumnControlsFollowTheirLayoutColumns) {
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=1)\r\n" + std::wstring(kPlainBands) +
      L"table(column=(type=long name=id dbname=\"e.id\") column=(type=char(20) name=city dbname=\"e.city\")\r\n"
      L" retrieve=\"select id, city from e\")\r\n"
      L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=id)\r\n";
  // The loaded report has one column control in the detail, 60 wide. Its rectangle is the measure
  // for both parts of the test: its top for a neighbour, its left and right for the heading over
  // it.
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  HWND canvas = context_.canvas;
  KXDrawGob* first = kxDrawGetGobFirst(canvas);
  ASSERT_NE(first, nullptr);
  RECT detailRect{};
  ASSERT_TRUE(pgvGetGroupRect(&context_, first, &detailRect));

  GvControlRecord* record = Record(GV_KIND_COLUMN);
  // The second column, index 1, is placed at x 200 with positioning on. The caller asks for a
  // width of 90, but the layout column made for the control decides where its edges come to lie.
  record->columnIndex = 1;
  GvColumnRequest request{};
  request.context = &context_;
  request.band = context_.layout->detail;
  request.record = record;
  request.x = 200;
  request.y = detailRect.top;
  request.width = 90;
  request.height = 16;
  request.positioning = 1;
  KXDrawGob* placed = pgvCreateColumnControl(&request);
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(record->layoutColumn, nullptr);
  int32_t columnX = 0, columnWidth = 0;
  // The extent of the layout column is asked from the canvas. The control has to lie strictly
  // inside it on both sides, for an edge is left free there; the last check rules out an empty
  // rectangle that would fit anywhere.
  ASSERT_TRUE(kxDrawColumnPosition(canvas, record->layoutColumn, &columnX, &columnWidth));
  RECT placedRect{};
  ASSERT_TRUE(pgvGetGroupRect(&context_, placed, &placedRect));
  EXPECT_GT(placedRect.left, columnX);
  EXPECT_LT(placedRect.right, columnX + columnWidth);
  EXPECT_GT(placedRect.right, placedRect.left);

  // A heading-like control in the header over the first column takes that column's extent.
  GvControlRecord* over = Record(GV_KIND_COLUMN);
  over->columnIndex = 0;
  request = GvColumnRequest{};
  request.context = &context_;
  ASSERT_NE(context_.layout->headers, nullptr);
  request.band = context_.layout->headers->entries[0].band;
  request.record = over;
  // The request starts 5 units inside the first column and is only 20 wide. With positioning on it
  // must still come out with the column's full extent, so the place asked for serves to find the
  // column and not to set the size.
  request.x = detailRect.left + 5;
  request.y = 2;
  request.width = 20;
  request.height = 12;
  request.positioning = 1;
  KXDrawGob* heading = pgvCreateColumnControl(&request);
  ASSERT_NE(heading, nullptr);
  RECT headingRect{};
  ASSERT_TRUE(pgvGetGroupRect(&context_, heading, &headingRect));
  EXPECT_EQ(headingRect.left, detailRect.left);
  EXPECT_EQ(headingRect.right, detailRect.right);
  // The control took its measures from a column of the detail, yet it does not belong to it: it
  // stands in the header and has no layout column of its own.
  EXPECT_EQ(over->layoutColumn, nullptr);
}

// The layout view's context: bound to its window, its visible canvas with the grid of the
// settings (8 x 8, not shown, not snapping without any), the default font, the menu state;
// freeing it unbinds the window.
TEST(LayoutContext, MadeForTheLayoutView) {
  SyIdeContext* ide = painter_tests::PainterIde();
  ASSERT_NE(ide, nullptr);
  HWND view = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(view, nullptr);
  // The environment is handed over in an array of creation values, as the window's creation passes
  // it. The layout view would give its own window; a plain popup does here.
  void* creation[1] = {ide};
  GvPainterContext* context = pgvCreateLayoutContext(view, nullptr, creation);
  ASSERT_NE(context, nullptr);
  // The context can be found again from the window alone. That is how the window's messages reach
  // it, so the binding has to stand as soon as the creation returns.
  EXPECT_EQ(pgvContextOfWindow(view), context);
  ASSERT_NE(context->canvas, nullptr);
  wchar_t name[32] = L"";
  GetClassNameW(context->canvas, name, 32);
  EXPECT_STREQ(name, L"kxdraw170");
  EXPECT_EQ(GetParent(context->canvas), view);
  EXPECT_EQ(GetDlgCtrlID(context->canvas), 1);
  // Only the upper half of the style word is compared: the general window styles live there, while
  // the lower half belongs to the window class and may differ without mattering here.
  EXPECT_EQ(static_cast<uint32_t>(GetWindowLongW(context->canvas, GWL_STYLE)) & 0xFFFF0000u, 0x56B00000u);
  // These are the values without any settings. The second half of the test gives other ones, each
  // different from these, so a setting that was not read would be seen.
  EXPECT_EQ(kxDrawGetGridX(context->canvas), 8);
  EXPECT_EQ(kxDrawGetGridY(context->canvas), 8);
  EXPECT_EQ(kxDrawGetGridShow(context->canvas), 0);
  EXPECT_EQ(kxDrawGetGridSnap(context->canvas), 0);
  EXPECT_EQ(kxDrawOutlineState(context->canvas), 0);
  EXPECT_NE(context->defaultFont, nullptr);
  EXPECT_GT(context->textHeight, 0);
  EXPECT_EQ(context->insertTool, 1);
  EXPECT_EQ(context->fileMode, 2);
  EXPECT_NE(context->names, nullptr);
  EXPECT_EQ(context->mouseX, -1);
  EXPECT_EQ(context->menuState.first, 1);
  EXPECT_EQ(context->menuState.second, 3055);
  // The menu state begins with room for at least 30 entries; the check leaves open how much more
  // there may be.
  EXPECT_GE(context->menuState.capacity, 30);
  ASSERT_NE(context->painterName, nullptr);
  EXPECT_STREQ(context->painterName, L"Gridvale");
  pgvFreeLayoutContext(context);
  // Freeing the context takes the binding away, but the window stays. The same window is used for
  // the second context below, which would not work if the first were still bound to it.
  EXPECT_EQ(pgvContextOfWindow(view), nullptr);

  // The grid, outline and rulers as the settings give them.
  const std::wstring settings = kxsupport::FreshTempPath(L"gvcontext", L"kx.ini");
  ASSERT_EQ(KcProfileSetPath(settings.c_str()), 1);
  // The two grid steps differ from each other, 16 and 4, so that a mix-up of x and y would be
  // noticed. The switches are set to 1 against defaults of 0.
  KcProfileWriteInt(L"gridvale", L"GridX", 16);
  KcProfileWriteInt(L"gridvale", L"GridY", 4);
  KcProfileWriteInt(L"gridvale", L"GridShow", 1);
  KcProfileWriteInt(L"gridvale", L"GridOn", 1);
  KcProfileWriteInt(L"gridvale", L"ruler", 1);
  KcProfileWriteInt(L"gridvale", L"outline_objects", 1);
  context = pgvCreateLayoutContext(view, nullptr, creation);
  // The settings are read while the context is made, so the file can go straight afterwards. This
  // is done before the first check, and a failure there does not leave the later tests with this
  // file.
  KcProfileSetPath(nullptr);
  DeleteFileW(settings.c_str());
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(kxDrawGetGridX(context->canvas), 16);
  EXPECT_EQ(kxDrawGetGridY(context->canvas), 4);
  EXPECT_EQ(kxDrawGetGridShow(context->canvas), 1);
  EXPECT_EQ(kxDrawGetGridSnap(context->canvas), 1);
  EXPECT_EQ(context->rulersShown, 1);
  EXPECT_EQ(kxDrawOutlineState(context->canvas), 1);
  // The painter bar starts at its defaults: left alignment, no slide.
  EXPECT_EQ(context->bar.alignment, 1092);
  EXPECT_EQ(context->bar.slide, 1812);
  pgvFreeLayoutContext(context);
  DestroyWindow(view);
}

// The loader's edge cases: group submenus for the levels after the first, controls of
// negative size, the label report's detail, the layers, band tops on whole pixels.
TEST_F(Layout, LoaderEdgeCases) {
  // The painter's sheet with the group submenus the menu resource holds (level 1 only).
  HMENU bar = CreateMenu();
  // The menu is built by hand with the two group submenus, each holding the entry for level 1. The
  // loader has to add the entries for further levels itself, and so needs a menu of this shape to
  // work on.
  HMENU popup = CreatePopupMenu();
  HMENU remove = CreatePopupMenu();
  HMENU edit = CreatePopupMenu();
  AppendMenuW(remove, MF_STRING, 3351, L"1");
  AppendMenuW(edit, MF_STRING, 3352, L"1...");
  AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(remove), L"De&lete Group");
  AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"&Edit Group");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"&Design");
  // The sheet owns the menu, and the frame is its child. The context knows the frame alone, so the
  // menu has to be found through the frame's parent.
  HWND sheet = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, bar, nullptr, nullptr);
  ASSERT_NE(sheet, nullptr);
  HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 400, 300, sheet, nullptr, nullptr, nullptr);
  context_.frame = frame;
  // The ids are read by position, so the comparison covers the order and the number of entries and
  // not just whether an id occurs somewhere.
  auto ids = [](HMENU menu) {
    std::vector<UINT> out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) out.push_back(GetMenuItemID(menu, i));
    return out;
  };
  const std::wstring groups =
      Source(0, kPlainBands,
             L"group(level=1 header.height=10 trailer.height=10 by=(\"dept_id\"))\r\n"
             L"group(level=2 header.height=10 trailer.height=10 by=(\"dept_name\"))\r\n"
             L"group(level=3 header.height=10 trailer.height=10 by=(\"dept_id\" \"dept_name\"))\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, groups.c_str(), GV_RELOAD_SYNTAX), 0);
  // The ids go up in twos, the odd ones for deleting and the even ones for editing: level 1 has
  // 3351 and 3352, level 3 has 3355 and 3356. The editing entries end with points, as the one from
  // the menu does.
  EXPECT_EQ(ids(remove), (std::vector<UINT>{3351, 3353, 3355}));
  EXPECT_EQ(ids(edit), (std::vector<UINT>{3352, 3354, 3356}));
  wchar_t text[16] = L"";
  GetMenuStringW(edit, 3356, text, 16, MF_BYCOMMAND);
  EXPECT_STREQ(text, L"3...");
  const std::wstring one =
      Source(0, kPlainBands, L"group(level=1 header.height=10 trailer.height=10 by=(\"dept_id\"))\r\n");
  // With one group left the added entries must go again, and the one for level 1, which was there
  // before, must stay. An entry left over would offer a group the report does not have.
  ASSERT_EQ(pgvReloadReport(&context_, one.c_str(), GV_RELOAD_SYNTAX), 0);
  EXPECT_EQ(ids(remove), (std::vector<UINT>{3351}));
  EXPECT_EQ(ids(edit), (std::vector<UINT>{3352}));
  // The frame is taken out of the context first. Destroying the sheet then takes the frame, the
  // menu and its submenus with it, so none of these is destroyed by hand.
  context_.frame = nullptr;
  DestroyWindow(sheet);

  // Negative sizes: a text of width -1 is left out, one of width 0 and a rectangle of
  // width -1 are placed; layer controls stand from the canvas top.
  const std::wstring sizes =
      Source(0, kPlainBands,
             L"text(band=detail text=\"a\" x=\"1\" y=\"1\" height=\"10\" width=\"-1\" name=t_neg)\r\n"
             L"text(band=detail text=\"b\" x=\"1\" y=\"1\" height=\"10\" width=\"0\" name=t_zero)\r\n"
             L"rectangle(band=detail x=\"1\" y=\"1\" height=\"10\" width=\"-1\" name=r_neg)\r\n"
             L"text(band=background text=\"c\" x=\"5\" y=\"7\" height=\"10\" width=\"20\" name=t_back)\r\n"
             L"text(band=foreground text=\"d\" x=\"5\" y=\"9\" height=\"10\" width=\"20\" name=t_front)\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, sizes.c_str(), GV_RELOAD_SYNTAX), 0);
  std::vector<std::wstring> names = Names();
  // The controls lie in three different places, the detail and the two layers, and their order on
  // the canvas is not the subject here, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"r_neg", L"t_back", L"t_front", L"t_zero"}));
  for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob; gob = kxDrawGetGobNext(context_.canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob));
    if (!record || !record->name) continue;
    const std::wstring name = record->name;
    if (name != L"t_back" && name != L"t_front") continue;
    // A layer is no band, but a gob in it still answers with a handle, made from the layer's
    // number. Such a handle is compared only; it is not a band to be asked for its height or text.
    EXPECT_EQ(kxDrawGetSection(context_.canvas, gob),
              KXDRAW_LAYER_HANDLE(name == L"t_back" ? KXDRAW_LAYER_BACKGROUND : KXDRAW_LAYER_FOREGROUND));
    RECT rect{};
    kxDrawGetGobRect(context_.canvas, gob, &rect);
    // The tops are the 7 and the 9 of the source without anything added. In a band the height of
    // the bands above would come on top, so this tells the two ways of placing apart.
    EXPECT_EQ(rect.top, name == L"t_back" ? 7 : 9);
  }

  // A label report's detail is one unit higher than the label, whatever its own height.
  const std::wstring label =
      L"release 17;\r\ngridvale(units=1 processing=2 label.width=200 label.height=70)\r\n"
      L"header(height=0)\r\ndetail(height=300)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=long name=dept_id dbname=\"d.dept_id\") "
      L"retrieve=\"select dept_id from d\")\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, label.c_str(), GV_RELOAD_SYNTAX), 0);
  ASSERT_NE(context_.layout->detail, nullptr);
  // The detail says 300 and the label 70; the band gets 71. Following the detail's own height
  // would make the canvas show more than one label's room.
  EXPECT_EQ(kxDrawGetSectionHeight(context_.canvas, context_.layout->detail), 71);

  // In report units every band's top lies on a whole pixel: its bottom less its height.
  const std::wstring units =
      L"release 17;\r\ngridvale(units=0 processing=0)\r\n"
      L"header(height=37)\r\ndetail(height=53)\r\nsummary(height=29)\r\nfooter(height=41)\r\n"
      L"table(column=(type=long name=dept_id dbname=\"d.dept_id\") "
      L"retrieve=\"select dept_id from d\")\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, units.c_str(), GV_RELOAD_SYNTAX), 0);
  const GvLayoutRecord* layout = context_.layout;
  ASSERT_NE(layout->headers, nullptr);
  // The bottoms come from the layout record and the heights from the source. The four heights are
  // odd numbers that do not fall on pixels by themselves, so the loader has to move the bands for
  // the check to hold.
  const struct {
    int bottom, height;
  } kBands[] = {{layout->headers->entries[0].bottom, 37},
                {layout->detailBottom, 53},
                {layout->summaryBottom, 29},
                {layout->footerBottom, 41}};
  int previous = -1;
  for (const auto& band : kBands) {
    const int top = band.bottom - band.height;
    // The place is turned into pixels and back. The way back gives the same number only if the
    // place lies on a whole pixel; anything between would be rounded and come back changed.
    EXPECT_EQ(kxDrawGetPYtoLY(context_.canvas, kxDrawGetLYtoPY(context_.canvas, top)), top) << band.bottom;
    EXPECT_GT(top, previous);  // a band bar apart
    previous = band.bottom;
  }
}

// Value lists and method argument texts of any shape: read or refused, never a fault.
TEST_F(Layout, ValueListsAndArgumentTextsFuzzed) {
  // The alphabet is made of what the readers look for: separators, quotes, the escape,
  // parentheses, and letters from the keywords. Random text from it comes much closer to their
  // branches than arbitrary characters would.
  const wchar_t kAlphabet[] = L"/\t~\"(),=aZ_ 9COLUMNEXPRSUD.";
  const size_t letters = wcslen(kAlphabet);
  // The seed is fixed and the numbers come from a simple recurrence kept here, so each run tries
  // the same 3000 texts and a failure can be repeated. The upper bits are used, since the low ones
  // of such a series repeat quickly.
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  GvProcedureMethod method{};
  for (int round = 0; round < 3000; ++round) {
    std::wstring text;
    const int length = static_cast<int>(next() % 60);
    for (int i = 0; i < length; ++i) text += kAlphabet[next() % letters];
    // Every third text gets a proper beginning of an argument list. Without it nearly all would be
    // refused at the first character, and the part that reads the sources would hardly be reached.
    if (round % 3 == 0) text = L"((\"a\", " + text;
    GvTextList* list = pgvSplitValueList(&context_, text.c_str());
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count; ++i) {
      ASSERT_NE(list->texts[i], nullptr);
      // The TAB ends a display text, so none may be left in an item, whatever the input was. The
      // items themselves are not foretold; only such rules can be checked for random texts.
      EXPECT_EQ(wcschr(list->texts[i], L'\t'), nullptr);
    }
    pgvFreeValueList(&context_, list);
    // One method is used for all rounds, so each call has to replace what the round before left. A
    // refused text must end with a count of 0 and not with the old arguments.
    const int read = pgvCopyMethodArguments(&context_, &method, text.c_str());
    if (!read) {
      EXPECT_EQ(method.argumentCount, 0);
    }
    for (int i = 0; i < method.argumentCount; ++i) {
      ASSERT_NE(method.argumentList[i].name, nullptr);
      // The loop runs for read texts and does nothing for refused ones. Each argument has a name
      // and one of the known sources, so code that chooses by the source always finds a branch.
      EXPECT_GE(method.argumentList[i].source, GV_ARGUMENT_FROM_COLUMN);
      EXPECT_LE(method.argumentList[i].source, GV_ARGUMENT_UNUSED);
    }
  }
  // A null text serves to clear the method at the end: the arguments of the last round go and the
  // count is 0.
  pgvCopyMethodArguments(&context_, &method, nullptr);
  EXPECT_EQ(method.argumentCount, 0);
}

// A rich-text report makes no bands; the layout loaded after it gets its visible,
// scrolling canvas back.
TEST_F(Layout, RichTextLayoutLeavesTheCanvasAsTheLayoutHadIt) {
  const std::wstring rich =
      L"release 17;\r\ngridvale(units=1 processing=7 richtext.toolbar=yes richtext.wordwrap=no)\r\n"
      L"detail(text=\"body\")\r\n"
      L"table(column=(type=long name=dept_id dbname=\"d.dept_id\") retrieve=\"select dept_id from d\")\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, rich.c_str(), GV_RELOAD_SYNTAX), 0);
  // The style 7 is taken over from the processing number, and the records hold a rich-text part,
  // which the other tests expect to be null. No band is made, as the text fills the report.
  EXPECT_EQ(context_.style, 7);
  ASSERT_NE(context_.records, nullptr);
  ASSERT_NE(context_.records->richText, nullptr);
  EXPECT_EQ(kxDrawGetSectionFirst(context_.canvas), nullptr);
  // The table is read although nothing is drawn from it: a rich-text report has its columns like
  // any other, so the data definition must not depend on the bands.
  ASSERT_NE(context_.layout->data, nullptr);
  EXPECT_EQ(context_.layout->data->columnCount, 1);
  // The rich-text view hides the canvas's frame while it shows the text.
  SetWindowLongW(context_.canvas, GWL_STYLE, WS_CHILD);
  ASSERT_EQ(pgvReloadReport(&context_, Source(0, kPlainBands, L"").c_str(), GV_RELOAD_SYNTAX), 0);
  // The style was cut down by hand to a bare child window before this load. The upper half must be
  // back to what a new layout context has, otherwise the next report would stay invisible.
  EXPECT_EQ(static_cast<uint32_t>(GetWindowLongW(context_.canvas, GWL_STYLE)) & 0xFFFF0000u, 0x56B00000u);
  EXPECT_EQ(context_.records->richText, nullptr);
  EXPECT_EQ(BarTexts(), (std::vector<std::wstring>{L" Header", L" Detail", L" Summary", L" Footer"}));
}

// Two unnamed column controls of one column: the engine names both after the column, yet
// each shows its own place and border and gets a name of its own on the canvas; the
// written source addresses each alone (a move of the second moves only it) and leaves the
// second unnamed, and it compiles back to both controls.
TEST_F(Layout, UnnamedColumnControlsOfOneColumnStayApart) {
  const std::wstring source =
      Source(0, kPlainBands,
             L"column(band=detail id=1 x=\"10\" y=\"1\" height=\"10\" width=\"30\")\r\n"
             L"column(band=detail id=1 x=\"60\" y=\"5\" height=\"12\" width=\"50\" border=\"2\")\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  HWND canvas = context_.canvas;
  std::vector<KXDrawGob*> columns;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob))
    if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
        record && record->kind == GV_KIND_COLUMN)
      columns.push_back(gob);
  ASSERT_EQ(columns.size(), 2u);
  // The two controls differ in place, size and border, and the second one's values are checked
  // against its own line. If both were asked by the engine's common name, the second would show
  // the first one's 10, 30 and 10.
  const struct { int left, width, height, border; } expected[] = {{10, 30, 10, 0}, {60, 50, 12, 2}};
  for (size_t i = 0; i < 2; ++i) {
    RECT r{};
    ASSERT_TRUE(pgvGetGroupRect(&context_, columns[i], &r));
    EXPECT_EQ(r.left, expected[i].left) << i;
    EXPECT_EQ(r.right - r.left, expected[i].width) << i;
    EXPECT_EQ(r.bottom - r.top, expected[i].height) << i;
    // Both records have the column index 0, as they show the same column. What keeps them apart is
    // the gob, with a record of its own each.
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, columns[i]));
    EXPECT_EQ(record->borderValue, expected[i].border) << i;
    EXPECT_EQ(record->columnIndex, 0) << i;
  }
  const auto* first = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, columns[0]));
  const auto* second = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, columns[1]));
  // The names on the canvas have to differ, as the painter finds controls by name. They exist for
  // the canvas only; the written source is checked for them below.
  ASSERT_NE(first->name, nullptr);
  ASSERT_NE(second->name, nullptr);
  EXPECT_STRNE(first->name, second->name);

  // The second moves; the first stays where it was.
  pgvFitGroupToRect(&context_, columns[1], 80, 5, 12, 50);
  wchar_t* written = pgvPrepareSource(&context_);
  ASSERT_NE(written, nullptr);
  const std::wstring text = written;
  KcPoolFree(context_.pool, written);
  EXPECT_EQ(text.find(L"dept_id_2"), std::wstring::npos) << Narrow(text);
  // The text is compiled again, which shows more than a comparison of texts would: the engine
  // accepts it and sees two controls in it.
  GveObject* saved = GveCreateFromSyntax(text.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(saved, nullptr) << Narrow(text);
  GveWalk* walk = GveWalkOpen(saved);
  ASSERT_NE(walk, nullptr);
  // The controls cannot be asked by name here, as the engine gives both the same one. The walk
  // goes from item to item instead, and each is put down as its x and its border, with 0 for a
  // border that is not given.
  std::vector<std::wstring> places;
  GveWalkBand band{};
  for (int more = GveWalkFirstGroup(walk, &band); more; more = GveWalkNextGroup(walk, &band))
    for (int item = GveWalkFirstItem(walk); item; item = GveWalkNextItem(walk)) {
      const wchar_t* x = GveWalkItemValue(walk, item, L"x");
      const wchar_t* border = GveWalkItemValue(walk, item, L"border");
      places.push_back(std::wstring(x ? x : L"-") + L"/" + (border ? border : L"0"));
    }
  // The walk is closed before the report it goes over is destroyed. What was read is kept in
  // strings of the test's own by then.
  GveWalkClose(walk);
  GveDestroyObject(saved);
  // The first is still at 10 without a border, the second has moved from 60 to 80 and kept its
  // border of 2. A move applied to the wrong control would give 80 first.
  EXPECT_EQ(places, (std::vector<std::wstring>{L"10/0", L"80/2"})) << Narrow(text);
}

// An attribute asked by a text in a buffer the caller writes again is read as the buffer says
// now, whether the same address held another attribute before; a constant text answers alike.
TEST_F(Layout, WalkReadsTheAttributeABufferNamesNow) {
  // Each attribute has a value of its own, 5, 7, 13, 11 and a letter, so an answer for the wrong
  // attribute cannot happen to be right.
  const std::wstring source =
      Source(0, kPlainBands, L"text(band=header text=\"a\" x=\"5\" y=\"7\" height=\"13\" width=\"11\" name=t_a)\r\n");
  GveObject* report = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  for (int round = 0; round < 2; ++round) {  // the second walk starts from what the first learned
    GveWalk* walk = GveWalkOpen(report);
    ASSERT_NE(walk, nullptr);
    GveWalkBand band{};
    ASSERT_TRUE(GveWalkFirstGroup(walk, &band));
    const int item = GveWalkFirstItem(walk);
    ASSERT_NE(item, 0);
    // The names change from one case to the next and come back later. The same buffer thus holds
    // "x", then "y", then "width", and what was learned about its address in one case is wrong in
    // the next.
    const struct {
      const wchar_t* attribute;
      const wchar_t* value;
    } cases[] = {{L"x", L"5"}, {L"y", L"7"},    {L"width", L"11"}, {L"height", L"13"}, {L"x", L"5"},
                 {L"y", L"7"}, {L"text", L"a"}, {L"width", L"11"}, {L"height", L"13"}};
    // Two buffers are used, one on the stack and one on the heap, each with room for the longest
    // name and its terminator. Their addresses stay the same through the whole walk, which is what
    // makes the test.
    wchar_t onStack[16] = L"";
    std::wstring onHeap(15, L'\0');
    for (const auto& c : cases) {
      wcscpy(onStack, c.attribute);
      wcscpy(onHeap.data(), c.attribute);
      // Each attribute is asked three times: from the two buffers and by a constant text. All
      // three must agree, so a shortcut that goes by the address of constant texts is allowed as
      // long as it does not trust a buffer.
      for (const wchar_t* asked : {static_cast<const wchar_t*>(onStack), onHeap.c_str(), c.attribute}) {
        const wchar_t* value = GveWalkItemValue(walk, item, asked);
        ASSERT_NE(value, nullptr) << Narrow(c.attribute) << " round " << round;
        EXPECT_STREQ(value, c.value) << Narrow(c.attribute) << " round " << round;
      }
    }
    GveWalkClose(walk);
  }
  GveDestroyObject(report);
}

// The group operations of column controls: the text colour or the background of the
// visible member, and a font made from the member's own with the bar's settings; a check
// box keeps its group's rectangle.
TEST_F(Layout, ColumnGroupColourAndFont) {
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kPlainBands) +
      L"table(column=(type=char(1) name=active dbname=\"e.active\" values=\"Yes\tY/No\tN\")\r\n"
      L" column=(type=char(20) name=city dbname=\"e.city\")\r\n retrieve=\"select active, city from e\")\r\n"
      L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" checkbox.text=\"Active\" "
      L"checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
      L"column(band=detail id=2 x=\"70\" y=\"2\" height=\"16\" width=\"80\" font.face=\"Arial\" font.height=\"-9\" "
      L"font.weight=\"400\")\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  HWND canvas = context_.canvas;
  std::vector<KXDrawGob*> groups;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) groups.push_back(gob);
  // The two controls are a check box and a plain text. They are told apart by their order, and the
  // group operations are tried on both, as their visible members are of different kinds.
  ASSERT_EQ(groups.size(), 2u);
  KXDrawGob* check = groups[0];
  KXDrawGob* city = groups[1];
  // The operations are called with the group, and the checks look at its last member, the text
  // that is drawn. The group itself has no colour or font to be asked for.
  KXDrawGob* cityText = kxDrawGetGroupLast(canvas, city);
  ASSERT_NE(cityText, nullptr);

  // The last argument chooses what is coloured: 0 the text, 1 the background. Two different
  // colours are used, so that a call which hit the other one would be seen.
  pgvSetColumnGroupColor(&context_, city, 0x0000FF, 0);
  EXPECT_EQ(kxDrawGetTextColor(canvas, cityText), 0x0000FF);
  context_.bar.colours[3][1] = 0x00FF00;
  pgvSetColumnGroupColor(&context_, city, 0x00FF00, 1);
  KXDrawBkInfo bk{};
  // The background is read in two ways: through the attribute the gob uses and through the
  // canvas's own description. Both must show the new colour.
  ASSERT_NE(kxDrawGetGobBk(canvas, cityText), nullptr);
  kxDrawGetBk(canvas, kxDrawGetGobBk(canvas, cityText), &bk);
  EXPECT_EQ(bk.color, 0x00FF00u);
  KXDrawBackground described{};
  ASSERT_TRUE(kxDrawGetGobBackground(canvas, cityText, &described));
  EXPECT_EQ(described.color, 0x00FF00u);
  EXPECT_EQ(kxDrawGetTextColor(canvas, cityText), 0x0000FF);  // the text keeps its colour

  // The face from the painter's list, the bar's size and bold; italic is left alone.
  GvFontList fonts{};
  wchar_t face[] = L"Courier New";
  // The list of faces lives in this test's own variables, and the context only points to it. The
  // pointer is taken back right after the call that needs it, before these variables can go.
  wchar_t* faces[] = {face};
  fonts.count = 1;
  fonts.faces = faces;
  context_.fonts = &fonts;
  context_.bar.bold = 1;
  context_.bar.italic = 1;
  // The request gives a face and a size, and its last mask says what is to be changed: face, size
  // and bold. Bold is taken from the bar. Italic is on in the bar too, but it is not in the mask,
  // so the font must stay upright.
  const GvFontRequest request{L"courier new", -12, GV_FONT_FACE | GV_FONT_SIZE,
                              GV_FONT_FACE | GV_FONT_SIZE | GV_FONT_BOLD};
  EXPECT_EQ(pgvApplyFontToGroup(&context_, city, &request), 1);
  context_.fonts = nullptr;
  KXDrawFontInfo font{};
  ASSERT_TRUE(kxDrawGetFont(canvas, kxDrawGetTextFont(canvas, cityText), &font));
  // The face was asked for in small letters and comes back as the painter's list spells it, so the
  // list's entry is what goes into the font. Bold shows as a weight of 700 in place of the 400
  // loaded.
  EXPECT_STREQ(font.face, L"Courier New");
  EXPECT_EQ(font.height, -12);
  EXPECT_EQ(font.weight, 700);
  EXPECT_EQ(font.italic, 0);
  EXPECT_EQ(context_.bar.fontHeight, -12);
  // A face the painter does not offer is not taken.
  const GvFontRequest unknown{L"No Such Face", 0, GV_FONT_FACE, GV_FONT_FACE};
  EXPECT_EQ(pgvApplyFontToGroup(&context_, city, &unknown), 1);
  // The call still answers 1, as the group was handled; the unknown face is merely passed over.
  // The font read here must therefore be the one from the step before.
  ASSERT_TRUE(kxDrawGetFont(canvas, kxDrawGetTextFont(canvas, cityText), &font));
  EXPECT_STREQ(font.face, L"Courier New");

  // The check box is fitted to the rectangle it had.
  RECT before{}, after{};
  ASSERT_TRUE(pgvGetGroupRect(&context_, check, &before));
  EXPECT_EQ(pgvApplyFontToGroup(&context_, check, &request), 1);
  pgvSetColumnGroupColor(&context_, check, 0x123456, 0);
  ASSERT_TRUE(pgvGetGroupRect(&context_, check, &after));
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
  // Without a group there is nothing to change, and the answer is 0, unlike the 1 for a request
  // that found no usable face.
  EXPECT_EQ(pgvApplyFontToGroup(&context_, nullptr, &request), 0);
}

// A web-service data source keeps every field its source names (quoted texts with their
// escapes) and, with an assembly, the column list built from it for the generator.
// A group's own sort comes with its level: each key's expression (blanks and parentheses
// of its own kept) and order; a group without one has none.
TEST_F(Layout, GroupSortIsLoaded) {
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=long name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
      L"column=(type=number name=c dbname=\"c\") retrieve=\"select a, b, c from t\")\r\n"
      L"group(level=1 header.height=10 trailer.height=10 by=(\"a\") sort=\"sum(c for group 1) D b A\")\r\n"
      L"group(level=2 header.height=10 trailer.height=10 by=(\"b\"))\r\n"
      L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"18\" width=\"50\" name=a)\r\n";
  // The first key holds blanks and a "for group" within its parentheses. Splitting the text at
  // each blank would make several keys out of it, so the parentheses decide where a key ends.
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  const GvDataDefinition* data = context_.layout->data;
  ASSERT_EQ(data->levelCount, 2);
  const GvSortList* sort = data->levels[0].sort;
  ASSERT_NE(sort, nullptr);
  // The order letters follow their expressions: D gives the direction 1 for the sum, A gives 0 for
  // b. The numbers are the same as in the sort list of the whole report.
  ASSERT_EQ(sort->count2, 2);
  EXPECT_STREQ(sort->keys[0].column, L"sum(c for group 1)");
  EXPECT_EQ(sort->keys[0].direction, 1);
  EXPECT_STREQ(sort->keys[1].column, L"b");
  EXPECT_EQ(sort->keys[1].direction, 0);
  // The second level has no sort of its own. Its null must not be filled with that of the level
  // above or of the report.
  EXPECT_EQ(data->levels[1].sort, nullptr);
}

// The suppression list of repeating values comes from the report's sparse section, every
// tab-separated name of it.
TEST_F(Layout, RepeatingValueSuppressionListIsLoaded) {
  // The third text names things that are no columns of the table. They are kept as well, since the
  // list is stored as text and the loader does not judge its names.
  for (const wchar_t* names : {L"a", L"a\tb", L"b\t1\tnone"}) {
    const std::wstring source = L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kPlainBands) +
                                L"table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b "
                                L"dbname=\"b\") retrieve=\"select a, b from t\")\r\n"
                                L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"18\" width=\"50\" name=a)\r\n"
                                L"sparse(names=\"" +
                                std::wstring(names) + L"\")\r\n";
    ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0) << names;
    ASSERT_NE(context_.layout->sparse, nullptr) << names;
    // The whole text is compared, TABs included. Reading it like an attribute, as a value and an
    // expression, would end it at the first TAB and leave a single name.
    EXPECT_STREQ(context_.layout->sparse, names);
  }
}

TEST_F(Layout, WebServiceSourceFields) {
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kPlainBands) +
      L"table(column=(type=long name=id dbname=\"id\") column=(type=char(20) name=name dbname=\"name\")\r\n"
      L" webservice=(WSDL=\"http://host/svc?wsdl\" assembly=\"Svc.dll\" namespace=\"Acme\" classname=\"People\" "
      L"method=\"List\" methoddefinition=\"List(System.Int32 dept)\" structurename=\"Person(System.Int32 id)\" "
      L"inputparms=\"System.Int32 id,System.String name,blob skipped\" resultsetparm=2))\r\n";
  // The source has both a column list of its own, in the table, and the parameter texts of the
  // service. The record keeps the texts as they are; the list for the generator is built from them
  // afterwards.
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  const GvDataDefinition* data = context_.layout->data;
  ASSERT_EQ(data->sourceKind, GV_SOURCE_WEBSERVICE);
  const GvWebServiceSource* ws = data->webService;
  ASSERT_NE(ws, nullptr);
  // The pairs put each field beside its text from the source. The field is checked for null first
  // with an assertion, as a comparison with a null text would not say which one was absent.
  const struct {
    const wchar_t* got;
    const wchar_t* expected;
  } fields[] = {{ws->wsdl, L"http://host/svc?wsdl"},
                {ws->assembly, L"Svc.dll"},
                {ws->nameSpace, L"Acme"},
                {ws->className, L"People"},
                {ws->method, L"List"},
                {ws->methodDefinition, L"List(System.Int32 dept)"},
                {ws->structureName, L"Person(System.Int32 id)"},
                {ws->inputParameters, L"System.Int32 id,System.String name,blob skipped"}};
  for (const auto& field : fields) {
    ASSERT_NE(field.got, nullptr) << Narrow(field.expected);
    EXPECT_STREQ(field.got, field.expected);
  }
  EXPECT_EQ(ws->resultSetParameter, 2);
  const GvColumnListRequest* columns = context_.webServiceColumns;
  ASSERT_NE(columns, nullptr);
  // The input parameters name three entries, and two come into the list: the third, of the type
  // blob, is left out. The types are turned from the service's words, System.Int32 and
  // System.String, into the painter's numbers.
  ASSERT_EQ(columns->count, 2);
  EXPECT_STREQ(columns->entries[0].name, L"id");
  EXPECT_EQ(columns->entries[0].type, GV_COLTYPE_LONG);
  EXPECT_STREQ(columns->entries[1].name, L"name");
  EXPECT_EQ(columns->entries[1].type, GV_COLTYPE_STRING);
  // Here the pointers are compared and not the texts: the list borrows the assembly and the
  // address from the source record. The two must therefore live and go together, as the last part
  // of the test shows for the reload.
  EXPECT_EQ(columns->sourceFields[0], ws->assembly);
  // This is the structure's text from behind its opening parenthesis, so the closing one is still
  // at its end. Whoever reads the list has to expect it.
  EXPECT_STREQ(columns->sourceText, L"System.Int32 id)");
  EXPECT_EQ(columns->argumentText, ws->wsdl);
  EXPECT_EQ(columns->sourceField32, 2);

  // The reader itself: escapes, a bare number, a "webservice=" inside a quoted text that
  // is not the section's, and a source without one.
  GvWebServiceSource* read =
      pgvReadWebServiceSource(&context_,
                              L"table(column=(type=long name=a dbname=\"webservice=(assembly=x)\") "
                              L"webservice=( assembly=\"A~\"B~~C\" method=M resultsetparm=7 ))");
  // The first "webservice=" stands in a column's quoted database name and must be passed over. In
  // the real section a name without quotes and a bare number are read as well, and A~"B~~C becomes
  // A"B~C.
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->assembly, L"A\"B~C");
  EXPECT_STREQ(read->method, L"M");
  EXPECT_EQ(read->resultSetParameter, 7);
  // A field the section does not name is null, not empty. The two calls after this give null for a
  // table without such a section and for one whose section does not end.
  EXPECT_EQ(read->wsdl, nullptr);
  EXPECT_EQ(pgvReadWebServiceSource(&context_, L"table(column=(type=long name=a) retrieve=\"select a\")"), nullptr);
  EXPECT_EQ(pgvReadWebServiceSource(&context_, L"table(column=(type=long name=a) webservice=(assembly=\"x"), nullptr);

  // Every cut of a section reads as no source or as the fields before the cut, never past
  // the text's end.
  const std::wstring whole =
      L"table(column=(type=long name=a) webservice=(WSDL=\"w~\"x\" assembly=\"A\" resultsetparm=3 method=M))";
  // The last two characters close the section and the table. A source is given back as soon as the
  // section's own parenthesis is there, so only the whole text and the one without its last
  // character give a record.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    // The part is a string of its own, and its terminator stands exactly at the cut. Reading on
    // past the end would leave that block, instead of quietly finding the rest of the section.
    const std::wstring part = whole.substr(0, cut);
    GvWebServiceSource* partial = pgvReadWebServiceSource(&context_, part.c_str());
    if (cut < whole.size() - 1) EXPECT_EQ(partial, nullptr) << cut;
    else EXPECT_NE(partial, nullptr) << cut;
  }

  // A reload lets go of the list with the definition.
  ASSERT_EQ(pgvReloadReport(&context_, Source(0, kPlainBands, L"").c_str(), GV_RELOAD_SYNTAX), 0);
  // Both pointers have to be cleared together, since the list points into the record's texts.
  // Keeping the list after the record had gone would leave it with dead pointers.
  EXPECT_EQ(context_.webServiceColumns, nullptr);
  EXPECT_EQ(context_.layout->data->webService, nullptr);
}

// The walk asks a control's attributes together and takes what its source line leaves to
// the defaults, or gives in the same words, from an earlier control of its kind, remembering
// across walks what each kind is asked: every answer must still be the control's own, as
// asked alone. Among the controls: lines that repeat another's groups word for word or in
// another case, a group's words inside a quoted text only (also after an escaped quote or
// blank), and column controls named as their columns.
TEST_F(Layout, WalkAnswersAreEachControlsOwn) {
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kPlainBands) +
      L"table(column=(type=long name=id dbname=\"id\")\r\n column=(type=long name=amount dbname=\"amount\")\r\n"
      L" retrieve=\"select id, amount from t\")\r\n"
      L"text(band=header text=\"a\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=t_a)\r\n"
      L"text(band=header text=\"b\" x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=t_b font.face=\"Courier New\" "
      L"font.height=\"-12\" font.weight=\"700\" tooltip.tip=\"tip b\" tooltip.delay.initial=\"250\" visible=\"0\" "
      L"border=\"2\" color=\"255\" background.mode=\"0\" background.color=\"65280\" pointer=\"Cross!\" "
      L"tag=\"x~\"y\" moveable=1)\r\n"
      L"text(band=header text=\"c\" x=\"60\" y=\"1\" height=\"10\" width=\"20\" name=t_c font.italic=\"1\" "
      L"font.charset=\"2\")\r\n"
      L"text(band=header text=\"e\" x=\"120\" y=\"1\" height=\"10\" width=\"20\" name=t_e)\r\n"
      L"text(band=header text=\"d\" x=\"90\" y=\"1\" height=\"10\" width=\"20\" name=t_d\r\n"
      L" font.face=\"Arial\" tooltip.tip=\"tip d\")\r\n"
      L"rectangle(band=header x=\"1\" y=\"12\" height=\"5\" width=\"5\" name=r_a)\r\n"
      L"rectangle(band=header x=\"9\" y=\"12\" height=\"5\" width=\"5\" name=r_b pen.style=\"2\" pen.color=\"255\" "
      L"brush.hatch=\"3\" brush.color=\"128\")\r\n"
      L"text(band=header text=\"f\" x=\"150\" y=\"1\" height=\"10\" width=\"20\" name=t_f font.face=\"Courier New\" "
      L"font.height=\"-12\" font.weight=\"700\" tooltip.delay.initial=\"250\" visible=\"0\" border=\"2\" color=\"255\" "
      L"background.mode=\"0\" background.color=\"65280\" pointer=\"Cross!\" tag=\"x~\"y\" moveable=1)\r\n"
      L"text(band=header text=\"g moveable=1 visible=0 g\" x=\"180\" y=\"1\" height=\"10\" "
      L"width=\"20\" name=t_g font.face=\"courier new\" tag=\"X~\"y\" background.mode=\"0\" "
      L"background.color=\"65280\")\r\n"
      L"text(band=header text=\"h\" x=\"210\" y=\"1\" height=\"10\" width=\"20\" name=t_h font.face=\"Courier New\" "
      L"tag=\"x~\"y\" background.mode=\"0\" background.color=\"255\" tooltip.delay.initial=\"250\")\r\n"
      L"text(band=header text=\"i~\" visible=0 i~ tooltip.tip=1 (border=3\" x=\"240\" y=\"1\" height=\"10\" "
      L"width=\"20\" name=t_i tooltip.tip=\"own i\" color=\"65535\")\r\n"
      L"column(band=detail id=1 x=\"1\" y=\"2\" height=\"16\" width=\"60\" name=id font.face=\"Arial\" "
      L"tooltip.tip=\"t\" visible=\"1\")\r\n"
      L"column(band=detail id=2 x=\"70\" y=\"2\" height=\"16\" width=\"60\" name=amount font.face=\"Arial\" "
      L"tooltip.tip=\"u\" border=\"5\")\r\n";
  // The attributes are asked of every control, also where the kind has none, like the pen of a
  // text. Such questions must come back empty, whatever an earlier control of another kind has
  // answered.
  const wchar_t* const attributes[] = {L"font.face",
                                       L"font.height",
                                       L"font.weight",
                                       L"font.italic",
                                       L"font.charset",
                                       L"font.underline",
                                       L"tooltip.tip",
                                       L"tooltip.delay.initial",
                                       L"visible",
                                       L"border",
                                       L"color",
                                       L"background.mode",
                                       L"background.color",
                                       L"pointer",
                                       L"tag",
                                       L"moveable",
                                       L"resizeable",
                                       L"pen.style",
                                       L"pen.color",
                                       L"brush.hatch",
                                       L"brush.color",
                                       L"height.autosize",
                                       L"x"};
  for (int round = 0; round < 2; ++round) {  // the second walk starts from what the first learned
    // The report is compiled anew in each round, so nothing can be remembered in the object
    // itself. What the second walk knows beforehand was learned from the kinds of controls in the
    // first.
    GveObject* report = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
    ASSERT_NE(report, nullptr);
    GveWalk* walk = GveWalkOpenEx(report, 1);
    ASSERT_NE(walk, nullptr);
    int seen = 0;
    GveWalkBand band{};
    for (int more = GveWalkFirstGroup(walk, &band); more; more = GveWalkNextGroup(walk, &band))
      for (int item = GveWalkFirstItem(walk); item; item = GveWalkNextItem(walk)) {
        // An item without a name gives an empty one, which would lead to a wrong question further
        // on; here each control is named. The two columns carry their columns' names, which is one
        // of the cases to be covered.
        const std::wstring name = GveWalkItemName(walk, item) ? GveWalkItemName(walk, item) : L"";
        ++seen;
        for (const wchar_t* attribute : attributes) {
          const wchar_t* walked = GveWalkItemValue(walk, item, attribute);
          // The reference is the single question, put to the report by name and attribute. It
          // cannot take anything from another control, so it says what the control's own answer
          // is. The text is freed as soon as it is copied.
          wchar_t* alone = GveDescribe(report, (name + L"." + attribute).c_str());
          std::wstring expected = alone ? alone : L"";
          GveFreeString(alone);
          // The engine has three ways of saying that there is nothing: an empty text, "?" and "!".
          // The walk has one, a null or empty value, and the comparison treats them as the same.
          const bool none = expected.empty() || expected == L"?" || expected == L"!";
          // The single answer may come in its written form, with quotes around it and escapes
          // inside, while the walk gives the plain text. The quotes are taken off and each "~" is
          // dropped in favour of the character behind it, so "x~\"y" becomes x"y.
          if (!none && expected.size() >= 2 && expected.front() == L'"' && expected.back() == L'"') {
            std::wstring plain;
            for (size_t i = 1; i + 1 < expected.size(); ++i) {
              // The limit keeps a "~" that is the last character before the closing quote, as
              // nothing is left for it to escape. The step must not run onto the quote itself.
              if (expected[i] == L'~' && i + 2 < expected.size()) ++i;
              plain += expected[i];
            }
            expected = plain;
          }
          if (none) {
            EXPECT_TRUE(!walked || !walked[0]) << Narrow(name) << "." << Narrow(attribute) << " round " << round;
          } else {
            ASSERT_NE(walked, nullptr) << Narrow(name) << "." << Narrow(attribute);
            EXPECT_EQ(std::wstring(walked), expected) << Narrow(name) << "." << Narrow(attribute) << " round " << round;
          }
        }
      }
    // Nine texts, two rectangles and two columns make thirteen. Without the count a walk that
    // found no controls would pass, since all the comparisons stand inside the loops.
    EXPECT_EQ(seen, 13);
    GveWalkClose(walk);
    GveDestroyObject(report);
  }
}

// A column control placed by the painter: as wide as its column's characters in the font's
// average width, within three quarters of the screen; in the detail the highest tab order
// on the canvas plus 10, none while no control has one, and none in another band.
TEST_F(Layout, InsertedColumnWidthAndTabOrder) {
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kPlainBands) +
      L"table(column=(type=long name=id dbname=\"id\") column=(type=char(4) name=code dbname=\"code\") "
      L"column=(type=char(4000) name=note dbname=\"note\") retrieve=\"select id, code, note from t\")\r\n"
      L"text(band=header text=\"x\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=t_x)\r\n";
  // The columns are picked by their length: one without any, one of 4 characters and one of 4000.
  // The text in the header gives the canvas a control that has no tab order.
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  HWND canvas = context_.canvas;
  KXDrawBand* detail = context_.layout->detail;
  KXDrawBand* header = kxDrawGetSectionFirst(canvas);
  ASSERT_NE(detail, nullptr);
  auto widthOf = [&](KXDrawGob* gob) {
    RECT box{};
    EXPECT_TRUE(pgvGetGroupRect(&context_, gob, &box));
    return box.right - box.left;
  };
  KXDrawAttribute* font = kxDrawFont(canvas, -10, 0, 400, 0, 0, 0, 0, 0, 0, L"Tahoma", 1);
  KXDrawFontInfo metrics{};
  // The expected widths are worked out from the canvas's own measure of the font, so they hold on
  // screens of any resolution. If the canvas gives no width, 33 is used, as the painter's
  // calculation is expected to do.
  ASSERT_TRUE(kxDrawGetFont(canvas, font, &metrics));
  const int average = metrics.width > 0 ? metrics.width : 33;
  // Three quarters of the screen's width, turned from pixels into the layout's units, is the most
  // a new control may take. On a very narrow screen the short columns would meet this limit too,
  // hence the min in the checks.
  const int widest = kxDrawGetPXtoLX(canvas, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);

  KXDrawGob* id = pgvInsertColumn(&context_, detail, 10, 2, 0);  // a long: no length
  ASSERT_NE(id, nullptr);
  // A long has no length in characters, and 8 are taken for it. Its tab order stays 0, because no
  // control on the canvas has one yet to count on from.
  EXPECT_EQ(widthOf(id), std::min(average * 8, widest));
  EXPECT_EQ(kxDrawGetTabOrder(canvas, id), 0);
  KXDrawGob* code = pgvInsertColumn(&context_, detail, 300, 2, 1);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(widthOf(code), std::min(average * 4, widest));
  // The order is set by hand to 20, so there is now a highest one. The next column in the detail
  // has to get 20 + 10 = 30, while the one without an order does not count.
  kxDrawSetTabOrder(canvas, code, 20);
  KXDrawGob* note = pgvInsertColumn(&context_, detail, 400, 2, 2);
  ASSERT_NE(note, nullptr);
  // At 4000 characters the width would be far beyond the screen, so the result is the limit
  // itself. The order of 30 must be on the canvas and in the record, which are kept apart.
  EXPECT_EQ(widthOf(note), widest);
  EXPECT_EQ(kxDrawGetTabOrder(canvas, note), 30);
  EXPECT_EQ(static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, note))->tabSequence, 30);
  KXDrawGob* inHeader = pgvInsertColumn(&context_, header, 400, 2, 1);
  ASSERT_NE(inHeader, nullptr);
  // The same column goes into the header and gets no order, although the highest one on the canvas
  // is 30 by now. Fields outside the detail are not reached by tabbing.
  EXPECT_EQ(kxDrawGetTabOrder(canvas, inHeader), 0);
}

// A source file is written beside the old one and replaces it only when written whole:
// a write that cannot finish leaves the old report and no stray file; a shorter report
// written over a longer one leaves nothing of the old behind.
TEST(SourceFile, ReplacedOnlyWhenWrittenWhole) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvwrite", L"r.srd");
  // The text has plain line feeds; the file must have a carriage return with each and a mark at
  // its start, as the first reading shows. The name is that of a new file, so nothing is replaced
  // yet.
  ASSERT_EQ(pgvWriteSourceText(path.c_str(), L"release 17;\nlonger text of the first report\n"), 1);
  // A file that is not there reads as an empty text. Since a good report begins with its mark, the
  // two cannot be mixed up in the comparisons below.
  auto read = [&] {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::wstring text;
    if (file == INVALID_HANDLE_VALUE) return text;
    wchar_t buffer[256] = {};
    DWORD got = 0;
    ReadFile(file, buffer, sizeof(buffer) - sizeof(wchar_t), &got, nullptr);
    CloseHandle(file);
    return std::wstring(buffer, got / sizeof(wchar_t));
  };
  EXPECT_EQ(read(), L"\xFEFFrelease 17;\r\nlonger text of the first report\r\n");
  // The second text is much shorter. Had it been written over the old file in place, the rest of
  // the longer report would follow it.
  ASSERT_EQ(pgvWriteSourceText(path.c_str(), L"short\n"), 1);
  EXPECT_EQ(read(), L"\xFEFFshort\r\n");

  // The file beside it cannot be made (a folder holds its name): the old report stays.
  const std::wstring beside = path + L".~tmp";
  // A folder with the name of the intermediate file makes it impossible to create that file. The
  // write must fail before it touches the report, which is then read again in its old form.
  ASSERT_TRUE(CreateDirectoryW(beside.c_str(), nullptr));
  EXPECT_EQ(pgvWriteSourceText(path.c_str(), L"lost\n"), 0);
  EXPECT_EQ(read(), L"\xFEFFshort\r\n");
  // The folder goes before the next case, so that the failure there has one cause only, the write
  // protection. Were it still there, the last check would also find it and take it for a stray
  // file.
  RemoveDirectoryW(beside.c_str());

  // The old file cannot be replaced (it is read-only): the old report stays, nothing beside.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  // This time the new text can be written beside the report, and the last step, the replacement,
  // is what fails. The answer is 0 all the same, and the finished file beside it has to be removed
  // again.
  EXPECT_EQ(pgvWriteSourceText(path.c_str(), L"lost\n"), 0);
  EXPECT_EQ(read(), L"\xFEFFshort\r\n");
  EXPECT_EQ(GetFileAttributesW(beside.c_str()), INVALID_FILE_ATTRIBUTES);
  // The protection is taken off again, since a read-only file cannot be overwritten or deleted by
  // whoever clears the folder later.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Nested reports load as kind 18 with their placeholder gob: the arguments they pass, the
// arguments the named report declares (from the session's libraries, capacity equal to
// the count), their flag bits and border; a report no library holds keeps its control
// without declared arguments, and one passing no arguments has no argument list at all.
TEST_F(Layout, NestedReportsLoadWithTheirArguments) {
  // The child report is compiled and stored in a library of this test, so that the loader can look
  // it up by name as it does for the user's own libraries.
  const std::wstring library = kxsupport::FreshTempPath(L"gvnested", L"kids.kxl");
  DeleteFileW(library.c_str());
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), nullptr), 0);
  const std::wstring child =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=30)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=id dbname=\"t.id\") "
      L"retrieve=\"select id from t where id = :id \" arguments=((\"id\", number),(\"who\", string)))\r\n";
  wchar_t error[512] = L"";
  GveObject* made = GveCreateFromSyntax(child.c_str(), error, nullptr, 0);
  ASSERT_NE(made, nullptr) << Narrow(error);
  // The entry is stored as "child", the name the nested report gives as its data object. The
  // compiled object is not needed afterwards, as the loader reads the library.
  ASSERT_NE(GveWriteObjectFile(made, library.c_str(), L"child"), 0);
  GveDestroyObject(made);
  // The first library of the list does not exist. The search has to go on to the second one and
  // find the child there, instead of ending at the first that cannot be opened.
  const std::wstring missing = kxsupport::FreshTempPath(L"gvnested", L"none.kxl");
  const wchar_t* libraries[] = {missing.c_str(), library.c_str()};
  RtSetLibraryList(context_.ide->session, libraries, 2);
  // The first nested report passes two arguments, one of them with quotes and a blank inside. The
  // second names a report that is in no library and writes its border as "2.0", which still has to
  // give the border 2.
  const std::wstring source =
      Source(0, kPlainBands,
             L"report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" border=\"2\" name=kid "
             L"dataobject=\"child\" newpage=yes trail_footer=yes nest_arguments=((\"dept_id\"),(\"'a b'\")))\r\n"
             L"report(band=detail x=\"60\" y=\"40\" height=\"30\" width=\"200\" border=\"2.0\" name=lost "
             L"dataobject=\"nosuch\")\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  std::map<std::wstring, std::pair<KXDrawGob*, GvControlRecord*>> reports;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob; gob = kxDrawGetGobNext(context_.canvas, gob))
    if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob)))
      if (record->kind == GV_KIND_REPORT) reports[record->name ? record->name : L""] = {gob, record};
  ASSERT_EQ(reports.size(), 2u);
  // The two flag bytes differ in the bit 0x80, and newpage is the setting that only the first one
  // gives. The rest, 0x50, is the same: saying yes to the trailing footer gives what is the
  // default here anyway.
  const struct {
    const wchar_t* name;
    const wchar_t* dataObject;
    std::vector<std::wstring> passed;
    std::vector<std::pair<std::wstring, int>> declared;
    int flagByte;
  } cases[] = {
      {L"kid", L"child", {L"dept_id", L"'a b'"}, {{L"id", GV_ARGUMENT_NUMBER}, {L"who", GV_ARGUMENT_STRING}}, 0xD0},
      // A trail footer is the default outside composite reports.
      {L"lost", L"nosuch", {}, {}, 0x50},
  };
  for (const auto& c : cases) {
    // The name is counted before it is used as a key, because asking the map for a name it does
    // not have would add an empty entry with null pointers.
    ASSERT_EQ(reports.count(c.name), 1u) << Narrow(c.name);
    KXDrawGob* gob = reports[c.name].first;
    const GvNestedReport* nested = reports[c.name].second->nested;
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(gob->kind, KXDRAW_REPORT);
    EXPECT_STREQ(nested->dataObject, c.dataObject);
    EXPECT_EQ(kxDrawGetTextAccent(context_.canvas, gob), 2) << Narrow(c.name);
    EXPECT_EQ(reports[c.name].second->flagByte, c.flagByte) << Narrow(c.name);
    // Passing nothing means a null list and not one with a count of 0. The list of declared
    // arguments is treated in the same way further down, though for another reason: the report was
    // not found.
    if (c.passed.empty()) {
      EXPECT_EQ(nested->arguments, nullptr);
    } else {
      ASSERT_NE(nested->arguments, nullptr);
      ASSERT_EQ(nested->arguments->count, static_cast<int>(c.passed.size()));
      for (size_t i = 0; i < c.passed.size(); ++i) EXPECT_EQ(nested->arguments->texts[i], c.passed[i]);
    }
    if (c.declared.empty()) {
      EXPECT_EQ(nested->declared, nullptr);
    } else {
      ASSERT_NE(nested->declared, nullptr);
      ASSERT_EQ(nested->declared->count, static_cast<int>(c.declared.size()));
      // The list is exactly as large as its content. The names and types must be those of the
      // child's own source and not what the parent passes, which is a different list.
      EXPECT_EQ(nested->declared->capacity, nested->declared->count);
      for (size_t i = 0; i < c.declared.size(); ++i) {
        EXPECT_EQ(nested->declared->entries[i].name, c.declared[i].first);
        EXPECT_EQ(nested->declared->entries[i].type, c.declared[i].second);
      }
    }
  }
  // The written source holds both nested reports again with what they pass.
  wchar_t* written = pgvPrepareSource(&context_);
  ASSERT_NE(written, nullptr);
  // The written source must hold the report nobody found, too: saving may not drop a control
  // because its report is not at hand. The arguments are looked for in the form the source has for
  // them, each in its own parentheses.
  const std::wstring text = written;
  KcPoolFree(context_.pool, written);
  EXPECT_NE(text.find(L"dataobject=\"child\""), std::wstring::npos) << Narrow(text);
  EXPECT_NE(text.find(L"dataobject=\"nosuch\""), std::wstring::npos) << Narrow(text);
  EXPECT_NE(text.find(L"(\"dept_id\")"), std::wstring::npos) << Narrow(text);
  EXPECT_NE(text.find(L"(\"'a b'\")"), std::wstring::npos) << Narrow(text);
  // The dump lists them as kind 18.
  const std::wstring settings = kxsupport::FreshTempPath(L"gvnested", L"hook.ini");
  const std::wstring output = kxsupport::FreshTempPath(L"gvnested", L"out.txt");
  WritePrivateProfileStringW(L"Output", L"Filename", output.c_str(), settings.c_str());
  // The -1 asks the dump for each control, whatever its kind. Only the beginning of the two lines
  // is compared, up to the kind, since the places are not the subject here.
  WritePrivateProfileStringW(L"Object", L"ObjectType", L"-1", settings.c_str());
  SetEnvironmentVariableW(L"KX_GVQAHOOK", settings.c_str());
  EXPECT_EQ(pgvTestDump(&context_, 3), 0);
  SetEnvironmentVariableW(L"KX_GVQAHOOK", nullptr);
  HANDLE file = CreateFileW(output.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  wchar_t dump[2048] = {};
  DWORD got = 0;
  ReadFile(file, dump, sizeof(dump) - sizeof(wchar_t), &got, nullptr);
  CloseHandle(file);
  EXPECT_NE(std::wstring(dump).find(L"O&kid&18&"), std::wstring::npos) << Narrow(dump);
  EXPECT_NE(std::wstring(dump).find(L"O&lost&18&"), std::wstring::npos) << Narrow(dump);
  // The library list belongs to the session, which outlives this test. It is emptied before the
  // library is deleted, so that no later search meets a file that has gone.
  RtSetLibraryList(context_.ide->session, nullptr, 0);
  DeleteFileW(library.c_str());
}

// A computed field's expression loads as the report holds it, also one the engine does not
// compile and so gives no value for (a comment, an unknown name): taken from the source,
// its escapes undone; the written source holds each again.
TEST_F(Layout, ComputedExpressionsLoadAsTheReportHoldsThem) {
  // The written form and the loaded one differ in the quoted case alone, where the escapes have to
  // be undone. The last expression names another computed field, c_valid, inside a comment, which
  // must not be taken for that field.
  const struct {
    const wchar_t* name;
    const wchar_t* written;  // as the source gives it
    const wchar_t* loaded;
  } cases[] = {
      {L"c_valid", L"dept_id + 1", L"dept_id + 1"},
      {L"c_comment", L"/* dept_id * 2 */", L"/* dept_id * 2 */"},
      {L"c_unknown", L"nosuch + 1", L"nosuch + 1"},
      {L"c_quoted", L"/* dept_name = ~\"a~\" */", L"/* dept_name = \"a\" */"},
      {L"c_prefix", L"/* c_valid */", L"/* c_valid */"},
  };
  std::wstring controls;
  // The fields are put side by side, each 60 wide with 10 between: at 10, 80, 150 and so on. They
  // do not overlap, so none hides another on the canvas.
  int x = 10;
  for (const auto& c : cases) {
    controls += L"compute(band=detail expression=\"" + std::wstring(c.written) + L"\" x=\"" + std::to_wstring(x) +
                L"\" y=\"2\" height=\"16\" width=\"60\" name=" + c.name + L")\r\n";
    x += 70;
  }
  ASSERT_EQ(pgvReloadReport(&context_, Source(0, kPlainBands, controls).c_str(), GV_RELOAD_SYNTAX), 0);
  for (const auto& c : cases) {
    // The walk ends as soon as the record is found. It is begun anew for each case, as the order
    // of the fields on the canvas is not relied upon.
    const GvControlRecord* record = nullptr;
    for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob && !record;
         gob = kxDrawGetGobNext(context_.canvas, gob))
      if (auto* r = static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob));
          r && r->name && wcscmp(r->name, c.name) == 0)
        record = r;
    ASSERT_NE(record, nullptr) << Narrow(c.name);
    // The expression is the record's source text. For the ones the engine cannot compile it gives
    // no value, so without reading the source these would be empty and the field would lose its
    // expression at the next save.
    EXPECT_STREQ(record->source, c.loaded) << Narrow(c.name);
  }
  wchar_t* written = pgvPrepareSource(&context_);
  ASSERT_NE(written, nullptr);
  const std::wstring text = written;
  KcPoolFree(context_.pool, written);
  // The search is for the expression in its written form, quotes escaped again. Loading undoes the
  // escapes and writing puts them back; a slip on either side changes the text.
  for (const auto& c : cases)
    EXPECT_NE(text.find(L"expression=\"" + std::wstring(c.written) + L"\""), std::wstring::npos)
        << Narrow(c.name) << "\n"
        << Narrow(text);
}

// The nested-report information of report objects from a library: the source text with
// its kind, the language text and the declared arguments (capacity equal to the count),
// each a copy; a report without a source or arguments gives none (unbound, saying so only
// where the table does); the declared-arguments copy alone gives the same list. The property list's
// choice of a nested report takes its declared arguments from this record (see the
// property model's nested-report tests).
TEST_F(Layout, NestedReportInformationCopiesSourceLanguageAndArguments) {
  // The library is made new for this test and holds four reports: a select with all its extras, a
  // procedure, a table that gives no source, and one that says it is unbound.
  const std::wstring library = kxsupport::FreshTempPath(L"gvnestinfo", L"kids.kxl");
  DeleteFileW(library.c_str());
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), nullptr), 0);
  // This head takes the place of the file's own one of the same name within the test. It is a
  // plain text without places to fill, as the tables of the cases are simply put behind it.
  const wchar_t kHead[] =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=30)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\n";
  // The last two cases have the same kind, unbound, and differ in whether the table says so. The
  // record keeps this apart, because writing the report back must not add a word that was not
  // there.
  const struct {
    const wchar_t* entry;
    const wchar_t* table;
    int kind;
    const wchar_t* source;
    const wchar_t* language;
    std::vector<std::pair<std::wstring, int>> declared;
  } cases[] = {
      {L"child",
       L"table(column=(type=long name=id dbname=\"t.id\") retrieve=\"select id from t where id = :id\" "
       L"language=\"en\" arguments=((\"id\", number),(\"who\", string)))",
       GV_SOURCE_SELECT,
       L"select id from t where id = :id",
       L"en",
       {{L"id", GV_ARGUMENT_NUMBER}, {L"who", GV_ARGUMENT_STRING}}},
      {L"proc",
       L"table(column=(type=long name=id dbname=\"id\") procedure=\"1 execute dbo.p;0 @a = :a\" "
       L"arguments=((\"a\", stringlist)))",
       GV_SOURCE_PROCEDURE,
       L"1 execute dbo.p;0 @a = :a",
       nullptr,
       {{L"a", GV_ARGUMENT_STRING | GV_ARGUMENT_LIST}}},
      {L"bare", L"table(column=(type=long name=id dbname=\"id\"))", GV_SOURCE_UNBOUND, nullptr, nullptr, {}},
      {L"free",
       L"table(column=(type=long name=id dbname=\"id\") unbound=\"yes\")",
       GV_SOURCE_UNBOUND,
       nullptr,
       nullptr,
       {}},
  };
  // All four are stored first and read afterwards, so that each is looked up in a library that
  // holds others beside it.
  for (const auto& c : cases) {
    wchar_t error[512] = L"";
    GveObject* made = GveCreateFromSyntax((std::wstring(kHead) + c.table + L"\r\n").c_str(), error, nullptr, 0);
    ASSERT_NE(made, nullptr) << Narrow(error);
    ASSERT_NE(GveWriteObjectFile(made, library.c_str(), c.entry), 0);
    GveDestroyObject(made);
  }
  const wchar_t* libraries[] = {library.c_str()};
  RtSetLibraryList(context_.ide->session, libraries, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.entry));
    // Two things come back from one call: the window as the result and the report through the
    // pointer. Both belong to the caller, who has to end them at the bottom of the loop, the
    // window first.
    GveObject* report = nullptr;
    HWND control = pgvCreateNestedReportControl(&context_, c.entry, &report);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(report, nullptr);
    GvLayoutRecord* info = pgvCopyNestedReportInfo(&context_, report);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->data, nullptr);
    const GvDataDefinition* data = info->data;
    // The kind tells how the source text is to be read: as a select, as a procedure call or as
    // nothing at all. An unbound report has no source text, so there the text must be null.
    EXPECT_EQ(data->sourceKind, c.kind);
    // Only the table that says it is unbound is written back so.
    EXPECT_EQ(data->unboundGiven, wcsstr(c.table, L"unbound=") ? 1 : 0);
    EXPECT_EQ(data->source ? std::wstring(data->source) : L"(none)", c.source ? c.source : L"(none)");
    EXPECT_EQ(data->language ? std::wstring(data->language) : L"(none)", c.language ? c.language : L"(none)");
    // The information is a small part of a layout record: the source, the language and the
    // arguments. Columns and headers are left null, which tells a user of this record not to
    // expect a loaded layout.
    EXPECT_EQ(data->columns, nullptr);
    EXPECT_EQ(info->headers, nullptr);
    // The arguments are also asked for by the call that copies nothing else. Both lists then run
    // through the same checks, so the short way cannot differ from the long one unnoticed.
    GvArgumentList* alone = pgvCopyNestedArguments(&context_, report);
    for (const GvArgumentList* list :
         {static_cast<const GvArgumentList*>(data->arguments), static_cast<const GvArgumentList*>(alone)}) {
      if (c.declared.empty()) {
        EXPECT_EQ(list, nullptr);
        continue;
      }
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->count, static_cast<int>(c.declared.size()));
      EXPECT_EQ(list->capacity, list->count);
      for (size_t i = 0; i < c.declared.size(); ++i) {
        EXPECT_EQ(list->entries[i].name, c.declared[i].first);
        EXPECT_EQ(list->entries[i].type, c.declared[i].second);
      }
    }
    if (alone && data->arguments) {
      // The pointers are compared: the two lists have the same name in different places. Each can
      // thus be freed without harming the other, which is what happens next.
      EXPECT_NE(alone->entries[0].name, data->arguments->entries[0].name);
    }
    pgvFreeArgumentList(&context_, alone);
    pgvFreeNestedReportInfo(&context_, info);
    DestroyWindow(control);
    GveDestroyObject(report);
  }
  // Without a report there is no information, and freeing a null one is allowed, so a caller can
  // clean up without asking first.
  EXPECT_EQ(pgvCopyNestedReportInfo(&context_, nullptr), nullptr);
  EXPECT_EQ(pgvCopyNestedReportInfo(nullptr, nullptr), nullptr);
  pgvFreeNestedReportInfo(&context_, nullptr);
  RtSetLibraryList(context_.ide->session, nullptr, 0);
  DeleteFileW(library.c_str());
}

// The text-array copy: every text copied, none for a null or empty array; nest-argument
// texts in the engine's written form, its escapes undone.
TEST(NestedReports, TextArraysAndArgumentTexts) {
  SyIdeContext* ide = painter_tests::PainterIde();
  ASSERT_NE(ide, nullptr);
  // The context is built by hand with the three things these functions use: the environment, its
  // pool and a sub-pool of the test's own. No window and no canvas are involved.
  GvPainterContext context{};
  context.ide = ide;
  context.pool = ide->pool;
  context.subPool = KcSubPoolOpen(ide->pool);
  // The engine's form is a list in parentheses with each text in its own pair. The case with "hi"
  // has escaped quotes directly before the closing one, and the last case breaks off within a text
  // and gives nothing.
  const struct {
    const wchar_t* text;
    std::vector<std::wstring> values;
  } cases[] = {
      {nullptr, {}},
      {L"?", {}},
      {L"()", {}},
      {L"((\"a\"))", {L"a"}},
      {L"((\"a\"),(\"b + 1\"))", {L"a", L"b + 1"}},
      {L"((\"say ~\"hi~\"\"),(\"~~\"))", {L"say \"hi\"", L"~"}},
      {L"((\"open", {}},
  };
  for (const auto& c : cases) {
    // No usable text gives null instead of an empty list, which is the same rule the loaded nested
    // reports follow. It holds for a null text, the engine's "?", empty parentheses and the broken
    // case alike.
    GvTextList* list = pgvNestArgumentTexts(&context, c.text);
    if (c.values.empty()) {
      EXPECT_EQ(list, nullptr) << (c.text ? Narrow(c.text) : "(null)");
      continue;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, static_cast<int>(c.values.size()));
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(list->texts[i], c.values[i]);
    // The copy must hold the same texts at other addresses. A copy of the pointers alone would
    // pass the comparison of the texts, but would leave two lists with one set of texts.
    GvTextList* copy = pgvCopyTextArray(list, &context);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->count, list->count);
    for (int i = 0; i < list->count; ++i) {
      EXPECT_NE(copy->texts[i], list->texts[i]);
      EXPECT_STREQ(copy->texts[i], list->texts[i]);
    }
  }
  // A list that is there but empty is copied as null, like a null one. Whoever copies has to be
  // ready for that even if the original pointer was not null.
  GvTextList empty{};
  EXPECT_EQ(pgvCopyTextArray(&empty, &context), nullptr);
  EXPECT_EQ(pgvCopyTextArray(nullptr, &context), nullptr);
  GveObject* report = nullptr;
  // The first call has no place for the report and the second no name. Both are refused, and the
  // pointer given in the second stays null, so nothing has to be destroyed.
  EXPECT_EQ(pgvCreateNestedReportControl(&context, L"child", nullptr), nullptr);
  EXPECT_EQ(pgvCreateNestedReportControl(&context, nullptr, &report), nullptr);
  EXPECT_EQ(report, nullptr);
  EXPECT_EQ(pgvGetReportStyle(nullptr), -1);
  // The lists and copies above were made with this sub-pool and are not freed one by one; closing
  // it is the clean-up of this test.
  KcSubPoolClose(context.pool, context.subPool);
}
