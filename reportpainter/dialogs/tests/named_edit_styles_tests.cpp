// Named edit styles of the catalogue: the rows each kind's record becomes (the edge cases
// of their values), the name check (30 characters, names alike in them, a new style whose
// name is stored), and records written as rows on a real SQLite file and read back through
// the named-style reader as the same record.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <functional>
#include <vector>

#include "dialogs/named_edit_styles.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/dialog_script.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

// The rows as "VALUE|VALUE2" ("-" for none), flags of row 1 first.
std::vector<std::wstring> Texts(const std::vector<GvStyleRowText>& rows) {
  // An absent value prints as "-", so a case can tell it from an empty string, which prints as
  // nothing.
  std::vector<std::wstring> texts;
  for (const GvStyleRowText& row : rows)
    texts.push_back((row.hasValue ? row.value : L"-") + L"|" + (row.hasValue2 ? row.value2 : L"-"));
  return texts;
}

// Takes the word unsigned so that cases can combine flags up to 0x80000000; the cast keeps the
// bits. All other fields start zero or null, so a case sets just what it needs.
KcDbEditStyleBlock Block(uint32_t word) {
  KcDbEditStyleBlock block{};
  block.editStyle = static_cast<int32_t>(word);
  return block;
}

TEST(NamedStyleRows, EachKindAndItsEdgeCases) {
  // Entries are text, tab, data, parted by "/". The check box rows hold the text "Done" once and
  // then the data value of each entry.
  wchar_t onOff[] = L"Done\tY/Done\tN";
  wchar_t onOffOther[] = L"Done\tY/Done\tN/Done\t?";
  // Tests both edge cases of the code table: "//" stands for a literal slash, so "a//b" becomes
  // the row "a/b", and the closing "/" adds no empty entry. The rows are One, 1, a/b, ab.
  wchar_t codes[] = L"One\t1/a//b\tab/";
  wchar_t format[] = L"@@@";
  wchar_t mask[] = L"##0";
  wchar_t range[] = L"1~10";
  wchar_t report[] = L"d_states", display[] = L"state_name", data[] = L"state_code";
  // The block holds bare pointers to the arrays above, and copying a case copies just the
  // pointers, so those arrays must outlive the loop that runs the cases.
  struct Case {
    const char* name;
    int kind;
    KcDbEditStyleBlock block;
    std::vector<std::wstring> rows;
  };
  std::vector<Case> cases;
  {
    // A check box without the "other" state writes exactly three rows.
    KcDbEditStyleBlock b = Block(0x04);
    b.codeTable = onOff;
    cases.push_back({"check box", GV_ES_KIND_CHECKBOX, b, {L"Done|-", L"Y|-", L"N|-"}});
    b = Block(0x04 | 0x40000000u);
    b.codeTable = onOffOther;
    cases.push_back({"check box, other", GV_ES_KIND_CHECKBOX, b, {L"Done|-", L"Y|-", L"N|-", L"?|-"}});
  }
  {
    // Focus rectangle off: no second value in row 2; no format: no value in row 2.
    KcDbEditStyleBlock b = Block(0x01);
    b.kindValue = 40;
    cases.push_back({"edit", GV_ES_KIND_EDIT, b, {L"40|-", L"-|-"}});
    // The block is carried on from the case before, so kindValue is still 40. The accelerator
    // lands in the second value of row 1, the focus rectangle in that of row 2.
    b.texts[0] = format;
    b.focusRectangle = 1;
    b.accelerator = L'e';
    cases.push_back({"edit, format", GV_ES_KIND_EDIT, b, {L"40|e", L"@@@|1"}});
    // Starting afresh leaves kindValue at 0, which is written as "0" and not left out. The code
    // table rows come after the two fixed rows, even when row 2 is empty.
    b = Block(0x01 | 0x00800000u);
    b.codeTable = codes;
    cases.push_back({"edit, code table", GV_ES_KIND_EDIT, b, {L"0|-", L"-|-", L"One|-", L"1|-", L"a/b|-", L"ab|-"}});
  }
  {
    // Radio buttons have one fixed row, so the code table starts at row 2 here, not at row 3 as
    // for an edit.
    KcDbEditStyleBlock b = Block(0x08);
    b.kindValue = 3;
    b.codeTable = codes;
    cases.push_back({"radio buttons", GV_ES_KIND_RADIOBUTTONS, b, {L"3|-", L"One|-", L"1|-", L"a/b|-", L"ab|-"}});
    b = Block(0x02);
    b.kindValue = 12;
    b.accelerator = L'L';
    cases.push_back({"list box", GV_ES_KIND_DROPDOWNLIST, b, {L"12|L"}});
  }
  {
    // Width percent 0 and 12 lines: "100,12".
    KcDbEditStyleBlock b = Block(0x10);
    // The rows don't follow the order of the slots: texts[1] fills row 1, texts[3] row 2 and
    // texts[2] row 3.
    b.texts[1] = report;
    b.texts[2] = display;
    b.texts[3] = data;
    b.kindValue = 20;
    b.kindShorts[1] = 12;
    cases.push_back(
        {"drop-down report", GV_ES_KIND_DROPDOWNREPORT, b, {L"d_states|20", L"state_code|-", L"state_name|100,12"}});
  }
  {
    // Without spin one row, even with the code-table option.
    KcDbEditStyleBlock b = Block(0x20 | 0x08000000u);
    // The second value of row 1 packs kindShorts[2], recoded, then the focus digit, then the
    // accelerator. Here 2 becomes 1 and the focus is 1, giving "11". In the spin cases 4 becomes 2
    // and 3 becomes 4, so with focus 0 and the accelerator m they give "20m" and "40m".
    b.texts[0] = mask;
    b.kindShorts[2] = 2;
    b.codeTable = codes;
    b.focusRectangle = 1;
    cases.push_back({"mask", GV_ES_KIND_EDITMASK, b, {L"##0|11"}});
    b = Block(0x20 | 0x20000000u | 0x08000000u);
    b.texts[0] = mask;
    // With spin, the range goes into row 2 beside kindValue. That is 0 in this case and is
    // expected as "1"; the next case shows that a negative value is kept.
    b.texts[2] = range;
    b.kindShorts[2] = 4;
    b.accelerator = L'm';
    b.codeTable = codes;
    cases.push_back(
        {"mask, spin", GV_ES_KIND_EDITMASK, b, {L"##0|20m", L"1~10|1", L"One|-", L"1|-", L"a/b|-", L"ab|-"}});
    b.kindValue = -3;
    b.kindShorts[2] = 3;
    // Mask, range, accelerator and code table stay set from the case before. Dropping 0x08000000
    // alone must remove the code rows.
    b.editStyle = static_cast<int32_t>(0x20 | 0x20000000u);
    cases.push_back({"mask, date-time spin", GV_ES_KIND_EDITMASK, b, {L"##0|40m", L"1~10|-3"}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<GvStyleRowText> rows = pgvEditStyleCatalogueRows(&c.block, c.kind);
    EXPECT_EQ(Texts(rows), c.rows);
    // Stops the test before rows[0] is read from an empty vector.
    ASSERT_FALSE(rows.empty());
    // The style word is stored once, in the first row; later rows must carry 0.
    EXPECT_EQ(rows[0].flags, c.block.editStyle);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].flags, 0);
  }
  EXPECT_TRUE(pgvEditStyleCatalogueRows(nullptr, GV_ES_KIND_EDIT).empty());
  EXPECT_TRUE(pgvEditStyleCatalogueRows(&cases[0].block, 99).empty());
  // The codes don't rise with the kinds: 135 maps to 86, between those of 130 and 131. 129 and 136
  // lie just outside the range and must give 0.
  const struct {
    int kind;
    int32_t type;
  } types[] = {{130, 85}, {131, 88}, {132, 87}, {133, 89}, {134, 90}, {135, 86}, {129, 0}, {136, 0}};
  for (const auto& t : types) EXPECT_EQ(pgvCatalogueTypeOfKind(t.kind), t.type) << t.kind;
}

// Gives each test its own SQLite file and a connected transaction on it.
class NamedStyles : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    // The base class must be set up first, because the transaction is created from context_.pool.
    PainterContextTest::SetUp();
    path_ = kxsupport::FreshTempPath(L"gvnamed", L"styles.db");
    KcDbTransInit(
        context_.pool, L"ODBC", L"", L"", L"",
        (L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_) + L"'").c_str(), 0,
        &db_);
    ASSERT_NE(db_, nullptr);
    ASSERT_EQ(KcDbConnect(db_, L"", L"", L"", 0), 1);
  }
  void TearDown() override {
    // A fatal failure in SetUp still leads here, so db_ may be null. The transaction is released
    // before its file is deleted and before the base class tears down the context it was created
    // from.
    if (db_) KcDbRelease(db_);
    DeleteFileW(path_.c_str());
    PainterContextTest::TearDown();
  }
  // Writes the record's rows as the named style `name`: 1 when written.
  int Write(const wchar_t* name, const KcDbEditStyleBlock& block, int kind, int isNew) {
    const std::vector<GvStyleRowText> texts = pgvEditStyleCatalogueRows(&block, kind);
    // Sized once and never grown, because the list is given the addresses of these elements.
    std::vector<KcDbEditStyleRow> rows(texts.size());
    std::wstring own = name;
    KCLIST list = KcListCreate(context_.pool, nullptr);
    for (size_t i = 0; i < texts.size(); ++i) {
      rows[i] = KcDbEditStyleRow{};
      rows[i].name = own.data();
      // Null stands for an absent value, as distinct from an empty string. The pointers borrow
      // from texts, which lives until the write is done.
      rows[i].value = texts[i].hasValue ? const_cast<wchar_t*>(texts[i].value.c_str()) : nullptr;
      rows[i].value2 = texts[i].hasValue2 ? const_cast<wchar_t*>(texts[i].value2.c_str()) : nullptr;
      rows[i].typeCode = pgvCatalogueTypeOfKind(kind);
      rows[i].isNew = isNew;
      rows[i].flags = texts[i].flags;
      // Row numbers start at 1.
      rows[i].sequence = static_cast<int16_t>(i + 1);
      KcListAppend(list, &rows[i]);
    }
    const int written = KcDbWriteCatalogRows(db_, list, nullptr);
    KcListDestroy(list);
    return written;
  }
  std::wstring path_;
  KcDbTransaction* db_ = nullptr;
};

// Keeps std::wstring from being built from a null pointer, and makes null and empty text compare
// as different.
std::wstring Or(const wchar_t* text) { return text ? text : L"(none)"; }

TEST_F(NamedStyles, RecordsWrittenAsRowsReadBackAsTheSameRecord) {
  wchar_t codes[] = L"One\t1/a//b\tab/";
  wchar_t mask[] = L"###-##";
  wchar_t range[] = L"0~~5";
  wchar_t report[] = L"d_states", display[] = L"state_name", data[] = L"state_code";
  struct Case {
    const wchar_t* name;
    int kind;
    KcDbEditStyleBlock block;
  };
  std::vector<Case> cases;
  KcDbEditStyleBlock b = Block(0x08);
  b.kindValue = 2;
  b.codeTable = codes;
  cases.push_back({L"radio", GV_ES_KIND_RADIOBUTTONS, b});
  // The top bit makes editStyle negative as an int32_t, so this case also checks that the sign
  // survives storage.
  b = Block(0x10 | 0x80000000u);
  b.texts[1] = report;
  b.texts[2] = display;
  b.texts[3] = data;
  b.kindValue = 20;
  // Not 0, since a width percent of 0 is written as 100 and the record read back would differ. The
  // same goes for kindValue in the spin case below, where 0 is written as 1.
  b.kindShorts[0] = 50;
  b.kindShorts[1] = 12;
  b.accelerator = L'd';
  cases.push_back({L"picker", GV_ES_KIND_DROPDOWNREPORT, b});
  b = Block(0x20 | 0x20000000u | 0x08000000u);
  b.texts[0] = mask;
  b.texts[2] = range;
  b.kindValue = 5;
  b.kindShorts[2] = 2;
  b.accelerator = L'z';
  b.codeTable = codes;
  cases.push_back({L"spun", GV_ES_KIND_EDITMASK, b});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
    ASSERT_EQ(Write(c.name, c.block, c.kind, 1), 1) << db_->message;
    KcDbEditStyleRequest request{};
    request.pool = context_.pool;
    ASSERT_EQ(KcDbLoadNamedEditStyle(db_, &request, c.name), 1);
    const KcDbEditStyleBlock& r = *request.block;
    EXPECT_EQ(r.editStyle, c.block.editStyle);
    // The rows hold "a/b" and no closing slash, so the reader has to double the slash again and
    // put the last "/" back to match.
    EXPECT_EQ(Or(r.codeTable), Or(c.block.codeTable));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Or(r.texts[i]), Or(c.block.texts[i])) << i;
    EXPECT_EQ(r.kindValue, c.block.kindValue);
    EXPECT_EQ(r.kindShorts[0], c.block.kindShorts[0]);
    EXPECT_EQ(r.kindShorts[1], c.block.kindShorts[1]);
    EXPECT_EQ(r.kindShorts[2], c.block.kindShorts[2]);
    EXPECT_EQ(r.accelerator, c.block.accelerator);
    // The loader hands back a block that the caller must free, with the same pool that was put in
    // the request.
    KcDbFreeEditStyleBlock(context_.pool, request.block, 1);
  }
}

TEST_F(NamedStyles, NamesAreCheckedCutToThirtyCharacters) {
  // Room for 30 characters and the terminator.
  wchar_t out[31];
  EXPECT_EQ(pgvCheckEditStyleName(L"", 1, db_, out), 3840u);
  EXPECT_EQ(pgvCheckEditStyleName(nullptr, 1, db_, out), 3840u);
  const std::wstring longName(40, L'n');
  // A name that is too long is accepted and shortened, not refused; the shortened name in out is
  // the one stored below.
  EXPECT_EQ(pgvCheckEditStyleName(longName.c_str(), 1, db_, out), 0u);
  EXPECT_EQ(std::wstring(out), std::wstring(30, L'n'));
  KcDbEditStyleBlock b = Block(0x01);
  b.kindValue = 9;
  ASSERT_EQ(Write(out, b, GV_ES_KIND_EDIT, 1), 1) << db_->message;
  // Another long name alike in its first 30 characters is the same style.
  const std::wstring other = std::wstring(30, L'n') + L"other";
  EXPECT_EQ(pgvCheckEditStyleName(other.c_str(), 1, db_, out), 3839u);
  // Capitals clash with the stored small letters, so the lookup ignores case.
  EXPECT_EQ(pgvCheckEditStyleName(std::wstring(30, L'N').c_str(), 1, db_, out), 3839u);
  // Changing the stored style under its own name is no clash.
  EXPECT_EQ(pgvCheckEditStyleName(other.c_str(), 0, db_, out), 0u);
  EXPECT_EQ(pgvCheckEditStyleName(L"fresh", 1, db_, out), 0u);
  // Without a transaction there is nothing to look the name up in, and the name is accepted.
  EXPECT_EQ(pgvCheckEditStyleName(L"fresh", 1, nullptr, out), 0u);
}

// A timer callback has no parameter for user data, so the action for the dialog is passed through
// this global.
std::function<void(HWND)> g_act;
// Runs from the message loop while the dialog is open. Ticks that come before the dialog exists do
// nothing and the timer goes on; the first one to find it stops the timer, runs the action and
// cancels the dialog.
void CALLBACK PollStyleDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = kxsupport::FindProcessDialog(L"Edit Style");
  if (!dialog) return;
  // Stopped before the action runs, so that messages handled during it can't start a second round.
  KillTimer(nullptr, id);
  auto act = std::move(g_act);
  g_act = nullptr;
  if (act) act(dialog);
  // Posted, not sent, so this callback returns before the dialog closes. The action may already
  // have closed it, hence the check.
  if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

// The painter's Name list lists a stored mask style only for a column of its mask type.
TEST_F(NamedStyles, TheNameListKeepsMaskStylesOfTheColumnsType) {
  KcDbEditStyleBlock number = {}, date = {}, edit = {};
  std::wstring numberMask = L"##0", dateMask = L"dd/mm/yy";
  number.editStyle = 0x20;
  number.texts[0] = numberMask.data();
  number.kindShorts[2] = 2;
  date.editStyle = 0x20;
  date.texts[0] = dateMask.data();
  date.kindShorts[2] = 4;
  edit.editStyle = 0x01;
  edit.kindValue = 10;
  ASSERT_EQ(Write(L"num_mask", number, GV_ES_KIND_EDITMASK, 1), 1);
  ASSERT_EQ(Write(L"day_mask", date, GV_ES_KIND_EDITMASK, 1), 1);
  ASSERT_EQ(Write(L"plain_edit", edit, GV_ES_KIND_EDIT, 1), 1);
  // The dialog takes its transaction from the context, so the test's own is lent to it and the
  // former one put back at the end, before TearDown releases db_.
  void* const kept = context_.ide->transaction;
  context_.ide->transaction = db_;
  const struct {
    // The plain edit style is listed for every column type here; type 1 matches neither stored
    // mask, so it stands alone.
    int16_t type;
    std::vector<std::wstring> names;
  } cases[] = {{2, {L"num_mask", L"plain_edit"}}, {4, {L"day_mask", L"plain_edit"}}, {1, {L"plain_edit"}}};
  for (const auto& c : cases) {
    KcDbEditStyleBlock block = {};
    block.editStyle = 0x20;
    block.kindShorts[2] = c.type;
    GvEditStyleRequest request = {};
    request.context = context_.ide;
    request.pool = context_.pool;
    request.subPool = context_.subPool;
    request.style = &block;
    request.caption = L"Named Styles";
    std::vector<std::wstring> names;
    // Captures names by reference, so the action must have run by the time the dialog call
    // returns.
    g_act = [&](HWND dialog) { names = kxsupport::DialogScript::Items(GetDlgItem(dialog, GV_ES_NAME_LIST)); };
    // With no window the id passed is ignored; the system picks one and hands it to the callback,
    // which uses it to stop the timer.
    SetTimer(nullptr, 0, 20, PollStyleDialog);
    pdxColEditStyleDialog(parent_, &request);
    // Sorted because the order of the list is not under test.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.type;
  }
  context_.ide->transaction = kept;
}

}  // namespace
