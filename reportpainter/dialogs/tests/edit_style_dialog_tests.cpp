// Column edit styles over a report control: each kind described into the edit style record
// and written back as a modify text that the report takes and describes back as the same
// record; the answers' edge forms (no accelerator, rich-text limit, ink and calendar
// defaults, tildes of a spin range, quoted masks, check-box lists); values that cannot set a
// second attribute; and random records and sources that never break the pair.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <random>
#include <string>
#include <utility>

#include "canvas/canvas_module.h"
#include "dialogs/drag_lists.h"
#include "dialogs/edit_style_dialog.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "layout/edit_style.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

const wchar_t kHead[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=e dbname=\"e\") column=(type=char(10) name=l dbname=\"l\" "
    L"values=\"One\tA/Two\tB/\") "
    L"column=(type=char(1) name=c dbname=\"c\") column=(type=long name=r dbname=\"r\" values=\"One\t1/Two\t2/\") "
    L"column=(type=long name=g dbname=\"g\") column=(type=number name=m dbname=\"m\") "
    L"column=(type=char(10) name=k dbname=\"k\") column=(type=char(99) name=t dbname=\"t\") "
    L"column=(type=date name=d dbname=\"d\") column=(type=char(10) name=x dbname=\"x\") "
    L"column=(type=char(1) name=y dbname=\"y\") retrieve=\"select e, l, c, r, g, m, k, t, d, x, y from z\")\r\n";

std::wstring Column(int id, const wchar_t* name, const wchar_t* style) {
  return L"column(band=detail id=" + std::to_wstring(id) + L" x=\"" + std::to_wstring(id * 50) +
         L"\" y=\"2\" height=\"16\" width=\"40\" name=" + name + L" " + style + L")\r\n";
}

class EditStyle : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    painter_tests::PainterContextTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(GveRegisterControlClass(), 0);
  }
  void TearDown() override {
    Close();
    painter_tests::PainterContextTest::TearDown();
  }
  void Close() {
    if (control_) DestroyWindow(control_);
    if (report_) GveDestroyObject(report_);
    control_ = nullptr;
    report_ = nullptr;
  }
  // A report control over the head and these columns.
  bool Open(const std::wstring& columns) {
    Close();
    const std::wstring source = kHead + columns;
    wchar_t error[256] = L"";
    report_ = GveCreateFromSyntax(source.c_str(), error, nullptr, 0);
    EXPECT_NE(report_, nullptr) << error;
    if (!report_) return false;
    control_ = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 300, 200, parent_, 7, nullptr, report_);
    return control_ != nullptr;
  }
  GvEditStyleRequest Request(const wchar_t* column, KcDbEditStyleBlock* block) {
    GvEditStyleRequest request = {};
    request.context = context_.ide;
    request.pool = context_.pool;
    request.subPool = context_.subPool;
    request.report = control_;
    request.column = column;
    request.style = block;
    request.caption = L"Edit Style";
    return request;
  }
  KcDbEditStyleBlock Described(const wchar_t* column, GvEditStyleRequest* out = nullptr) {
    KcDbEditStyleBlock block = {};
    GvEditStyleRequest request = Request(column, &block);
    pgvDescribeEditStyle(&request);
    if (out) *out = request;
    return block;
  }
  std::wstring ModifyText(const wchar_t* column, KcDbEditStyleBlock* block) {
    GvEditStyleRequest request = Request(column, block);
    wchar_t* text = pgvEditStyleModifyText(&request);
    std::wstring out = text ? text : L"";
    if (text) KcPoolFree(context_.pool, text);
    return out;
  }
  std::wstring Describe(const std::wstring& what) {
    wchar_t* answer = GveDescribeWindow(control_, what.c_str());
    std::wstring out = answer ? answer : L"";
    if (answer) GveFreeString(answer);
    return out;
  }
  GveObject* report_ = nullptr;
  HWND control_ = nullptr;
};

std::wstring Text(const wchar_t* text) { return text ? text : L"(null)"; }

// A one-line value as it comes back: without its tabs and line ends.
std::wstring OneLine(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text)
    if (c != L'\t' && c != L'\n' && c != L'\r') out += c;
  return out;
}

// Every field the pair carries, as a line to compare.
std::wstring Fields(const KcDbEditStyleBlock& b) {
  std::wstring out = L"style=" + std::to_wstring(static_cast<uint32_t>(b.editStyle)) + L" values=" + Text(b.codeTable) +
                     L" name=" + b.name + L" limit=" + std::to_wstring(b.kindValue) + L" accel=" +
                     std::to_wstring(b.accelerator) + L" focus=" + std::to_wstring(b.focusRectangle);
  for (int i = 0; i < 4; ++i) out += L" t" + std::to_wstring(i) + L"=" + Text(b.texts[i]);
  out += L" w=" + std::to_wstring(b.kindShorts[0]) + L" lines=" + std::to_wstring(b.kindShorts[1]);
  out += L" ink=" + std::to_wstring(b.inkColor) + L"," + std::to_wstring(b.inkHeight) + L"," +
         std::to_wstring(b.inkWidth) + L"," + std::to_wstring(b.penTip) + L"," + std::to_wstring(b.inkTransparency) +
         L"," + std::to_wstring(b.inkFlags) + L"," + Text(b.factoid) + L"," + std::to_wstring(b.recognitionTimer) +
         L"," + std::to_wstring(b.inkMode) + L"," + std::to_wstring(b.inkEditFlags);
  out += L" cal=" + std::to_wstring(b.calendarTextColor) + L"," + std::to_wstring(b.calendarTitleTextColor) + L"," +
         std::to_wstring(b.calendarTrailingColor) + L"," + std::to_wstring(b.calendarBackColor) + L"," +
         std::to_wstring(b.calendarTitleBackColor) + L"," + std::to_wstring(b.calendarAlignment);
  return out;
}

const std::wstring kColumns =
    Column(1, L"e", L"edit.limit=5 edit.case=upper edit.format=\"###\"") +
    Column(2, L"l", L"ddlb.limit=4 ddlb.sorted=yes") +
    Column(3, L"c", L"checkbox.text=\"Hired\" checkbox.on=\"Y\" checkbox.off=\"N\"") +
    Column(4, L"r", L"radiobuttons.columns=3") +
    Column(5, L"g", L"dddw.name=people dddw.displaycolumn=name dddw.datacolumn=id dddw.lines=12") +
    Column(6, L"m", L"editmask.mask=\"###\" editmask.spin=yes editmask.spinrange=\"1~~9\"") +
    Column(7, L"k", L"inkedit.limit=3 ink.width=4") + Column(8, L"t", L"richedit.limit=9 richedit.vscrollbar=yes") +
    Column(9, L"d", L"editmask.mask=\"mm/dd/yy\"");

struct KindCase {
  const wchar_t* column;
  int kind;          // the Style list's kind
  uint32_t bit;      // the record's kind bit
  uint32_t options;  // every option bit the kind writes
};
const KindCase kKinds[] = {
    {L"e", 133, 0x01, 0xBFF80000u}, {L"l", 132, 0x02, 0xFE800000u}, {L"c", 130, 0x04, 0xF0000000u},
    {L"r", 135, 0x08, 0xE0000000u}, {L"g", 131, 0x10, 0xFBE00000u}, {L"m", 134, 0x20, 0xFC000000u},
    {L"k", 133, 0x40, 0x23380000u}, {L"t", 133, 0x80, 0xFF080000u},
};

// Each kind: described, written back by pgvModifyEditStyle and described again as the same
// record, first as the report holds it and then with every option of the kind set, a style
// name and texts that hold quotes, tildes and slashes.
TEST_F(EditStyle, EachKindDescribesBackAsItsRecord) {
  ASSERT_TRUE(Open(kColumns));
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.column);
    KcDbEditStyleBlock block = Described(c.column);
    EXPECT_EQ(static_cast<uint32_t>(block.editStyle) & 0xFF, c.bit);
    EXPECT_EQ(pgvEditStyleKindOf(&block), c.kind);
    // A rich-text edit is written without a limit.
    if (c.bit == 0x80) block.kindValue = 0;
    const std::wstring before = Fields(block);
    GvEditStyleRequest request = Request(c.column, &block);
    EXPECT_EQ(pgvModifyEditStyle(&request), 1);
    EXPECT_TRUE(request.flags & GV_ES_MODIFIED);
    EXPECT_EQ(Fields(Described(c.column)), before);

    // Every option, a name and awkward texts.
    block.editStyle = static_cast<int32_t>(c.bit | c.options);
    wcscpy(block.name, L"style it's ~\"x\"");
    block.accelerator = L'q';
    block.focusRectangle = 1;
    if (c.bit == 0x01) block.texts[0] = const_cast<wchar_t*>(L"'x'~\"###\"");
    if (c.bit == 0x20) {
      block.texts[0] = const_cast<wchar_t*>(L"##'#");
      block.texts[2] = const_cast<wchar_t*>(L"1~9");
    }
    if (c.bit == 0x04) block.codeTable = const_cast<wchar_t*>(L"It's\tY/It's\tN/It's\tX/");
    if (c.bit == 0x02 || c.bit == 0x08 || c.bit == 0x01)
      block.codeTable = const_cast<wchar_t*>(L"A 'b'\t1/C~d\t2/E//F\t3/");
    request = Request(c.column, &block);
    request.flags = 0;
    pgvModifyEditStyle(&request);
    EXPECT_TRUE(request.flags & GV_ES_MODIFIED);
    KcDbEditStyleBlock back = Described(c.column);
    // A rich-text edit keeps no limit, a check box no accelerator; the rest comes back.
    if (c.bit == 0x80) block.kindValue = 0;
    if (c.bit == 0x04 || c.bit == 0x08 || c.bit == 0x80) block.accelerator = 0;
    if (c.bit == 0x04 || c.bit == 0x08 || c.bit == 0x10 || c.bit == 0x02) block.focusRectangle = back.focusRectangle;
    EXPECT_EQ(Fields(back), Fields(block));
  }
}

// The answers' edge forms and what the writers make of them.
TEST_F(EditStyle, EdgeFormsOfTheAnswersAndTheText) {
  ASSERT_TRUE(Open(kColumns + Column(10, L"x", L"inkedit.inkmode=5 ink.width=0 ink.height=0 ink.pentip=2") +
                   Column(11, L"y", L"checkbox.text=\"\" checkbox.on=\"1\" checkbox.off=\"0\"")));
  struct {
    const wchar_t* column;
    const wchar_t* expected;  // a part of the modify text
  } const cases[] = {
      {L"e", L"e.accelerator=' '\t"},            // no accelerator: a space between apostrophes
      {L"t", L"t.richedit.limit=0\t"},           // the rich-text limit is always 0
      {L"m", L"m.editmask.spinrange='1~~9'\t"},  // the one tilde doubled again
      {L"m", L"m.editmask.mask='###'\t"},        // the mask between apostrophes
      {L"m",
       L"m.editmask.ddcal_backcolor=1073741824\tm.editmask.ddcal_textcolor=33554432\t"
       L"m.editmask.ddcal_titlebackcolor=134217741\tm.editmask.ddcal_titletextcolor=134217742\t"
       L"m.editmask.ddcal_trailingtextcolor=134217745\t"},
      {L"x", L"x.inkedit.inkmode=2\t"},
      {L"x", L"x.ink.width=1\tx.ink.height=53\tx.ink.pentip=0\t"},
      {L"y", L"y.checkbox.text=''\ty.checkbox.on='1'\ty.checkbox.off='0'\ty.checkbox.other=''\t"},
      {L"g", L"g.ddgv.name=people\t"},
  };
  for (const auto& c : cases) {
    KcDbEditStyleBlock block = Described(c.column);
    EXPECT_NE(ModifyText(c.column, &block).find(c.expected), std::wstring::npos) << c.column << " " << c.expected;
  }
  KcDbEditStyleBlock mask = Described(L"m");
  EXPECT_STREQ(mask.texts[2], L"1~9");
  EXPECT_STREQ(mask.texts[0], L"###");
  KcDbEditStyleBlock ink = Described(L"x");
  EXPECT_EQ(ink.inkMode, 2);
  EXPECT_EQ(ink.inkWidth, 1);
  EXPECT_EQ(ink.inkHeight, 53);
  EXPECT_EQ(ink.penTip, 0);
  // A check box with an empty text: the entries still begin with their tab.
  KcDbEditStyleBlock check = Described(L"y");
  EXPECT_STREQ(check.codeTable, L"\t1/\t0/");
  EXPECT_EQ(static_cast<uint32_t>(check.editStyle) & 0x40000000u, 0u);
  // Without a list a check box writes its lefttext, its name and an empty text only.
  check.codeTable = nullptr;
  EXPECT_EQ(ModifyText(L"y", &check), L"y.checkbox.lefttext=no\ty.edit.name=''\ty.checkbox.text=''\t");
  // A drop-down report without a name writes no name; its columns as empty plain texts.
  KcDbEditStyleBlock drop = Described(L"g");
  drop.texts[1] = nullptr;
  drop.texts[2] = drop.texts[3] = nullptr;
  const std::wstring text = ModifyText(L"g", &drop);
  EXPECT_EQ(text.find(L"g.ddgv.name="), std::wstring::npos);
  EXPECT_NE(text.find(L"g.ddgv.datacolumn=\tg.ddgv.displaycolumn=\t"), std::wstring::npos);
  // A long style name is cut to 30; a password sets the request's flag; the data type.
  GvEditStyleRequest request = {};
  GveFreeString(
      GveModifyWindow(control_, (L"e.edit.name='" + std::wstring(40, L'n') + L"' e.edit.password=yes").c_str()));
  KcDbEditStyleBlock edit = Described(L"e", &request);
  EXPECT_EQ(std::wstring(edit.name), std::wstring(30, L'n'));
  EXPECT_EQ(std::wstring(request.styleName), std::wstring(30, L'n'));
  EXPECT_TRUE(request.flags & GV_ES_PASSWORD_FORMAT);
  EXPECT_EQ(edit.kindShorts[2], 1);
  EXPECT_EQ(Described(L"m").kindShorts[2], 2);
  EXPECT_EQ(Described(L"d").kindShorts[2], 4);
  // No such column: the record is left as it was.
  KcDbEditStyleBlock none = {};
  none.kindValue = 77;
  GvEditStyleRequest missing = Request(L"nosuch", &none);
  pgvDescribeEditStyle(&missing);
  EXPECT_EQ(none.kindValue, 77);
}

// A value cannot end its item: apostrophes, tabs and attribute-like texts in every text
// field come back as the same text and set nothing else.
TEST_F(EditStyle, ValuesCannotSetASecondAttribute) {
  ASSERT_TRUE(Open(kColumns));
  const wchar_t* const attacks[] = {L"x' e.edit.limit=99 e.edit.format='y", L"a\te.edit.limit=99\tb",
                                    L"~' e.edit.password=yes '", L"q\" e.edit.limit=99 \""};
  for (const wchar_t* attack : attacks) {
    SCOPED_TRACE(attack);
    KcDbEditStyleBlock block = Described(L"e");
    block.texts[0] = const_cast<wchar_t*>(attack);
    wcsncpy(block.name, attack, 30);
    GvEditStyleRequest request = Request(L"e", &block);
    pgvModifyEditStyle(&request);
    ASSERT_TRUE(request.flags & GV_ES_MODIFIED);
    KcDbEditStyleBlock back = Described(L"e");
    EXPECT_EQ(back.kindValue, 5);
    EXPECT_EQ(static_cast<uint32_t>(back.editStyle) & 0x10000000u, 0u);
    EXPECT_EQ(Text(back.texts[0]), OneLine(attack));
    EXPECT_EQ(std::wstring(back.name), OneLine(std::wstring(attack).substr(0, 30)));
  }
  // Drop-down names are plain words: what could end the item is left out.
  KcDbEditStyleBlock drop = Described(L"g");
  drop.texts[1] = const_cast<wchar_t*>(L"people g.ddgv.limit=7");
  GvEditStyleRequest request = Request(L"g", &drop);
  pgvModifyEditStyle(&request);
  EXPECT_EQ(Described(L"g").kindValue, 0);
}

// Random records of every kind: the text is always taken, or refused with a box, never a
// crash; texts and numbers in range come back.
TEST_F(EditStyle, RandomRecordsNeverBreakThePair) {
  ASSERT_TRUE(Open(kColumns));
  std::mt19937 random(86);
  const wchar_t alphabet[] = L"ab ~'\"\t\n/=#.,;()!?";
  auto text = [&] {
    std::wstring out;
    for (int n = static_cast<int>(random() % 12); n > 0; --n) out += alphabet[random() % (std::size(alphabet) - 1)];
    return out;
  };
  for (int round = 0; round < 150; ++round) {
    const KindCase& c = kKinds[random() % std::size(kKinds)];
    KcDbEditStyleBlock block = Described(c.column);
    block.editStyle = static_cast<int32_t>(c.bit | (random() & c.options));
    std::wstring texts[5] = {text(), text(), text(), text(), text()};
    if (c.bit == 0x01) block.texts[0] = texts[0].data();
    wcsncpy(block.name, texts[1].c_str(), 30);
    block.kindValue = static_cast<int32_t>(random() % 100);
    block.accelerator = static_cast<wchar_t>(L'a' + random() % 26);
    block.inkMode = static_cast<int16_t>(random() % 3);
    GvEditStyleRequest request = Request(c.column, &block);
    EXPECT_EQ(pgvModifyEditStyle(&request), 1);
    KcDbEditStyleBlock back = Described(c.column);
    if (!(request.flags & GV_ES_MODIFIED)) continue;
    EXPECT_EQ(std::wstring(back.name), OneLine(texts[1].substr(0, 30))) << round;
    if (c.bit == 0x01) {
      EXPECT_EQ(Text(back.texts[0]), OneLine(texts[0])) << round;
    }
  }
}

// Random attribute values in the report (what the describe answers carry): every report
// that builds is described, written back and described again without a crash, and the
// second description is the first.
TEST_F(EditStyle, RandomAnswersNeverBreakTheReaders) {
  std::mt19937 random(8686);
  const wchar_t* const paths[] = {L"edit.format",
                                  L"editmask.mask",
                                  L"editmask.spinrange",
                                  L"checkbox.text",
                                  L"checkbox.on",
                                  L"checkbox.other",
                                  L"dddw.displaycolumn",
                                  L"inkedit.factoid",
                                  L"edit.name",
                                  L"ink.transparency",
                                  L"editmask.spinincr",
                                  L"dddw.percentwidth",
                                  L"radiobuttons.columns",
                                  L"editmask.ddcal_backcolor",
                                  L"edit.limit"};
  const wchar_t alphabet[] = L"ab0~'/\t#-;";
  int built = 0;
  for (int round = 0; round < 120; ++round) {
    std::wstring value;
    for (int n = static_cast<int>(random() % 10); n > 0; --n) value += alphabet[random() % (std::size(alphabet) - 1)];
    std::wstring quoted;
    for (wchar_t c : value) quoted += c == L'"' || c == L'~' ? std::wstring(L"~") + c : std::wstring(1, c);
    const wchar_t* path = paths[random() % std::size(paths)];
    const std::wstring number = std::to_wstring(static_cast<int>(random() % 70000) - 1000);
    const bool numeric = wcsstr(path, L"transparency") || wcsstr(path, L"incr") || wcsstr(path, L"width") ||
                         wcsstr(path, L"columns") || wcsstr(path, L"color") || wcsstr(path, L"limit");
    const std::wstring attribute = std::wstring(path) + L"=" + (numeric ? number : L"\"" + quoted + L"\"");
    wchar_t error[256] = L"";
    Close();
    const std::wstring source = kHead + Column(1, L"e", attribute.c_str());
    report_ = GveCreateFromSyntax(source.c_str(), error, nullptr, 0);
    if (!report_) continue;
    control_ = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 300, 200, parent_, 7, nullptr, report_);
    ASSERT_NE(control_, nullptr);
    ++built;
    KcDbEditStyleBlock block = Described(L"e");
    const std::wstring first = Fields(block);
    GvEditStyleRequest request = Request(L"e", &block);
    EXPECT_EQ(pgvModifyEditStyle(&request), 1);
    if (request.flags & GV_ES_MODIFIED) {
      // A rich-text limit is written as 0.
      KcDbEditStyleBlock again = Described(L"e");
      // The engine keeps a factoid in its own form: only the crash is watched there.
      if ((block.editStyle & 0xFF) != 0x80 && !wcsstr(path, L"factoid")) {
        // A text the report had none of comes back empty; a one-line text without its tabs.
        auto same = [](std::wstring text) {
          for (size_t at; (at = text.find(L"(null)")) != std::wstring::npos;) text.erase(at, 6);
          return OneLine(text);
        };
        EXPECT_EQ(same(Fields(again)), same(first)) << attribute;
      }
    }
  }
  EXPECT_GT(built, 30);
}

// The property page (template 3444) in a host's sheet: it opens on the column's kind with
// its settings in row 1; an apply stores the page into the record and calls the host's
// apply, which writes it into the report; a page that fails its check keeps the sheet
// (result 1) and leaves the record as it was; a kind switch shows the new kind's defaults.
int g_applied = 0;
int __stdcall ApplyToReport(GvEditStyleRequest* request) {
  ++g_applied;
  return pgvModifyEditStyle(request);
}

// The drop-down report page lists the report entries of the session's libraries (an entry
// with "@" in its name and the run time's own library left out, each without its extension,
// sorted) and the columns of the report it names; a report that does not load leaves both
// column lists empty, and its display and data cells are emptied.
TEST_F(EditStyle, TheDropDownReportPageListsTheReportsAndTheirColumns) {
  const std::wstring library = kxsupport::FreshTempPath(L"gvddlist", L"lists.kxl");
  const std::wstring runtime = kxsupport::FreshTempPath(L"gvddlist", L"own_kxruntime.dll.kxl");
  const wchar_t kReport[] =
      L"release 17;\r\ngridvale(units=1 processing=1)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
      L"summary(height=20)\r\nfooter(height=0)\r\n"
      L"table(column=(type=long name=code dbname=\"code\") column=(type=char(20) name=label dbname=\"label\") "
      L"column=(type=long name=hidden_id dbname=\"hidden_id\"))\r\n"
      L"column(band=detail id=2 x=\"80\" y=\"2\" height=\"16\" width=\"60\" name=label)\r\n"
      L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code)\r\n"
      L"compute(band=summary expression=\"count(code for all)\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" "
      L"name=rows_c)\r\n";
  GveObject* report = GveCreateFromSyntax(kReport, nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  for (const auto& [path, entry] : {std::pair{library, L"d_codes"}, std::pair{library, L"b_first"},
                                    std::pair{library, L"d@skipped"}, std::pair{runtime, L"d_runtime"}}) {
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
      ASSERT_EQ(KcLibCreate(context_.pool, path.c_str(), nullptr), 0);
    }
    ASSERT_NE(GveWriteObjectFile(report, path.c_str(), entry), 0);
  }
  GveDestroyObject(report);
  const wchar_t* libraries[] = {library.c_str(), runtime.c_str()};
  ASSERT_NE(RtSetLibraryList(context_.ide->session, libraries, 2), 0);

  HWND page = CreateWindowExW(0, GVE_CONTROL_CLASS, L"gvo(es_ddgv)", WS_CHILD, 0, 0, 500, 200, parent_,
                              reinterpret_cast<HMENU>(118), nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  SendMessageW(page, GV_MSG_INSERT_ROW, 0, 0);
  GvEditStylePages pages = {};
  pages.dropDownReport = page;
  KcDbEditStyleBlock block = {};
  GvEditStyleRequest request = Request(L"", &block);
  request.pages = &pages;
  auto values = [&](const wchar_t* column) {
    wchar_t* answer = GveDescribeWindow(page, (std::wstring(column) + L".values").c_str());
    std::wstring text = answer ? answer : L"(none)";
    GveFreeString(answer);
    return text;
  };
  pgvListDropDownReports(&request);
  EXPECT_EQ(values(L"egridvale"), L"b_first\tb_first/d_codes\td_codes/");

  pgvSetListCell(page, 1, 2, L"old display");
  pgvSetListCell(page, 1, 3, L"old data");
  pgvListDropDownColumns(L"d_codes", page, &request);
  EXPECT_EQ(values(L"edisplaycolumn"), L"label\tlabel/code\tcode/rows_c\trows_c/hidden_id\thidden_id/");
  EXPECT_EQ(values(L"edatacolumn"), values(L"edisplaycolumn"));
  EXPECT_EQ(pgvListCell(page, 1, 2, 64), L"");
  EXPECT_EQ(pgvListCell(page, 1, 3, 64), L"");

  // A report that does not load: both lists empty; no name: nothing changes.
  pgvListDropDownColumns(L"d_nothere", page, &request);
  EXPECT_EQ(values(L"edisplaycolumn"), values(L"edatacolumn"));
  EXPECT_EQ(values(L"edisplaycolumn").find(L"label"), std::wstring::npos) << values(L"edisplaycolumn");
  pgvListDropDownColumns(L"d_codes", page, &request);
  pgvListDropDownColumns(L"", page, &request);
  EXPECT_NE(values(L"edisplaycolumn").find(L"label"), std::wstring::npos);

  RtSetLibraryList(context_.ide->session, nullptr, 0);
  DestroyWindow(page);
  DeleteFileW(library.c_str());
  DeleteFileW(runtime.c_str());
}

TEST_F(EditStyle, PropertyPageStoresAndApplies) {
  InitCommonControls();
  ASSERT_TRUE(Open(kColumns));
  KcDbEditStyleBlock block = Described(L"e");
  GvEditStylePages pages = {};
  GvEditStyleRequest request = Request(L"e", &block);
  request.pages = &pages;
  request.apply = ApplyToReport;
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.hInstance = kxgvd::Module();
  page.pszTemplate = MAKEINTRESOURCEW(3444);
  page.pfnDlgProc = PGV_PropColEditStyleProc;
  page.lParam = reinterpret_cast<LPARAM>(&request);
  HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_MODELESS;
  header.hwndParent = parent_;
  header.pszCaption = L"Column";
  header.nPages = 1;
  header.phpage = &handle;
  HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
  ASSERT_NE(sheet, nullptr);
  ShowWindow(sheet, SW_SHOW);
  HWND shown = PropSheet_GetCurrentPageHwnd(sheet);
  ASSERT_NE(shown, nullptr);
  auto leave = [&](int code) {
    NMHDR notice{sheet, 0, static_cast<UINT>(code)};
    SendMessageW(shown, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
    return GetWindowLongPtrW(shown, DWLP_MSGRESULT);
  };
  HWND edit = GetDlgItem(shown, GV_ES_PAGE_EDIT);
  EXPECT_EQ(pages.current, edit);
  EXPECT_EQ(pages.kindId, GV_ES_KIND_EDIT);
  EXPECT_EQ(pgvListCell(edit, 1, 1), L"5");
  EXPECT_EQ(pgvListCell(edit, 1, 4), L"###");
  EXPECT_EQ(pgvListCell(edit, 1, 2), L"1");  // upper case
  // The limit changed and applied: the record and the report take it.
  pgvSetListCell(edit, 1, 1, L"9");
  EXPECT_EQ(leave(PSN_KILLACTIVE), 0);
  EXPECT_EQ(block.kindValue, 5);  // leaving checks only
  EXPECT_EQ(leave(PSN_APPLY), 0);
  EXPECT_EQ(g_applied, 1);
  EXPECT_EQ(block.kindValue, 9);
  EXPECT_EQ(Describe(L"e.edit.limit"), L"9");
  // Radio buttons with one display value are refused and change nothing.
  HWND kinds = GetDlgItem(shown, GV_ES_STYLE_LIST);
  for (LRESULT i = 0, n = SendMessageW(kinds, CB_GETCOUNT, 0, 0); i < n; ++i)
    if (SendMessageW(kinds, CB_GETITEMDATA, i, 0) == GV_ES_KIND_RADIOBUTTONS) SendMessageW(kinds, CB_SETCURSEL, i, 0);
  SendMessageW(shown, WM_COMMAND, MAKEWPARAM(GV_ES_STYLE_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(kinds));
  HWND radio = GetDlgItem(shown, GV_ES_PAGE_RADIOBUTTONS);
  EXPECT_EQ(pages.current, radio);
  EXPECT_EQ(pgvListCell(radio, 1, 1), L"1");  // one column across by default
  HWND table = GetDlgItem(shown, GV_ES_CODE_TABLE);
  EXPECT_EQ(pgvListRowCount(table), 1);
  pgvSetListCell(table, 1, 1, L"Yes");
  pgvSetListCell(table, 1, 2, L"Y");
  EXPECT_EQ(leave(PSN_APPLY), 1);
  EXPECT_EQ(g_applied, 1);
  EXPECT_EQ(block.editStyle & 0xFF, GV_ES_BIT_EDIT);
  // A second display value makes the page acceptable.
  SendMessageW(shown, WM_COMMAND, MAKEWPARAM(GV_ES_CODE_ADD, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(shown, GV_ES_CODE_ADD)));
  pgvSetListCell(table, 2, 1, L"No");
  pgvSetListCell(table, 2, 2, L"N");
  EXPECT_EQ(leave(PSN_APPLY), 0);
  EXPECT_EQ(g_applied, 2);
  EXPECT_EQ(block.editStyle & 0xFF, GV_ES_BIT_RADIOBUTTONS);
  EXPECT_STREQ(block.codeTable, L"Yes\tY/No\tN/");
  EXPECT_EQ(Describe(L"e.edit.style"), L"radiobuttons");
  // The drop-down list box page keeps Always Show List and the arrow together: the option
  // cleared clears the other; setting one while the other is clear keeps it set.
  for (LRESULT i = 0, n = SendMessageW(kinds, CB_GETCOUNT, 0, 0); i < n; ++i)
    if (SendMessageW(kinds, CB_GETITEMDATA, i, 0) == GV_ES_KIND_DROPDOWNLIST) SendMessageW(kinds, CB_SETCURSEL, i, 0);
  SendMessageW(shown, WM_COMMAND, MAKEWPARAM(GV_ES_STYLE_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(kinds));
  HWND list = GetDlgItem(shown, GV_ES_PAGE_DROPDOWNLIST);
  ASSERT_EQ(pages.current, list);
  auto changed = [&](int column, const wchar_t* value) {
    GveSetCurrentCell(list, 1, column);
    pgvSetListCell(list, 1, column, value);
    SendMessageW(shown, WM_COMMAND, MAKEWPARAM(GV_ES_PAGE_DROPDOWNLIST, 256), reinterpret_cast<LPARAM>(list));
  };
  changed(5, L"1");
  EXPECT_EQ(pgvListCell(list, 1, 5), L"1");
  changed(8, L"1");
  EXPECT_EQ(pgvListCell(list, 1, 5) + pgvListCell(list, 1, 8), L"11");
  changed(5, L"0");
  EXPECT_EQ(pgvListCell(list, 1, 8), L"0");
  changed(5, L"1");
  changed(8, L"0");
  EXPECT_EQ(pgvListCell(list, 1, 5), L"0");
  DestroyWindow(sheet);
}

}  // namespace
