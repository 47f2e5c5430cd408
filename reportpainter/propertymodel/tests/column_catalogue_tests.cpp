// kx_add_test: DATABASE SHARDS 2
// The stored edit styles of a real SQLite and PostgreSQL catalogue (through ODBC; the
// PostgreSQL cases skip without the test cluster) in a column's property
// list: the Edit.Name choices by the column's data type, a chosen stored style applied to
// the column (message 3203), and a catalogue that cannot be read.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxsupport/odbc.h"
#include "kxsupport/pgtest.h"
#include "layout/column_controls.h"
#include "layout/control_kinds.h"
#include "propertymodel/tests/column_fixture.h"

using namespace gvprop;
using column_tests::Columns;
using column_tests::Fill;
using column_tests::ItemValue;
using column_tests::Pump;
using column_tests::Text;

namespace {

// The four columns differ in the ways the cases depend on: two character columns, one date and one
// number for the data type of a mask, and a code table plus drop-down style on kind alone, so that
// a style without a code table has something to remove there.
const wchar_t kCatalogueSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=60)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=code dbname=\"code\")\r\n"
    L" column=(type=char(1) name=kind dbname=\"kind\" values=\"Alpha\tA/Beta\tB/\")\r\n"
    L" column=(type=date name=day dbname=\"day\")\r\n"
    L" column=(type=number name=amount dbname=\"amount\")\r\n"
    L" retrieve=\"select code, kind, day, amount from t\")\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code edit.limit=10)\r\n"
    L"column(band=detail id=2 x=\"80\" y=\"2\" height=\"16\" width=\"60\" name=kind "
    L"ddlb.limit=0 ddlb.allowedit=no ddlb.case=any)\r\n"
    L"column(band=detail id=3 x=\"150\" y=\"2\" height=\"16\" width=\"60\" name=day edit.limit=0)\r\n"
    L"column(band=detail id=4 x=\"220\" y=\"2\" height=\"16\" width=\"60\" name=amount edit.limit=0)\r\n";

// The connect string is wrapped in single quotes inside the parameter text, so a quote within it
// must be doubled to stay part of the value: a'b becomes a''b.
std::wstring Doubled(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) out += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
  return out;
}

// The parameter: true for PostgreSQL, false for SQLite.
class StoredStyles : public Columns, public ::testing::WithParamInterface<bool> {
 protected:
  const wchar_t* Source() override { return kCatalogueSource; }
  void SetUp() override {
    Columns::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so it has to be asked for
    // here before context_ is used.
    if (HasFatalFailure()) return;
    std::wstring connect, user, password;
    if (GetParam()) {
      const kxsupport::PgSettings pg = kxsupport::ReadPgSettings();
      // The skip leaves SetUp at once, but TearDown still runs, with db_ null and path_ empty; its
      // guards rely on both.
      if (!pg.ok) GTEST_SKIP() << pg.reason;
      connect = pg.connect;
      user = pg.user;
      password = pg.password;
    } else {
      wchar_t dir[MAX_PATH + 1] = {};
      GetTempPathW(MAX_PATH + 1, dir);
      // The process id keeps test processes running side by side on separate files, and the delete
      // clears a file left by an earlier run with the same id.
      path_ = std::wstring(dir) + L"kx_editstyles_" + std::to_wstring(GetCurrentProcessId()) + L".db";
      DeleteFileW(path_.c_str());
      connect = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_);
    }
    const std::wstring params = L"ConnectString='" + Doubled(connect) + L"'";
    KcDbTransInit(context_.pool, L"ODBC", L"", user.c_str(), password.c_str(), params.c_str(), 0, &db_);
    ASSERT_NE(db_, nullptr);
    ASSERT_EQ(db_->errorCode, 0);
    ASSERT_TRUE(KcDbConnect(db_, L"", L"", L"", 0));
    ASSERT_EQ(db_->errorCode, 0);
    // The PostgreSQL database outlives a run, so a table left by an interrupted one would make the
    // next create table fail.
    Drop();
    kept_ = context_.ide->transaction;
    context_.ide->transaction = db_;
  }
  void TearDown() override {
    if (db_) {
      context_.ide->transaction = kept_;
      // PostgreSQL refuses further statements in a transaction after one has failed, so without
      // the rollback the drop would fail too and leave the table to the next case.
      KcDbRollback(db_);
      Drop();
    }
    Columns::TearDown();
    // The base fixture is torn down while the transaction still exists, and the file is deleted
    // only after the release because Windows refuses to delete a file held open without delete
    // sharing.
    if (db_) KcDbRelease(db_);
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  void Drop() {
    KcDbExecImmediate(db_, L"DROP TABLE IF EXISTS kx_catalog_editstyles");
    KcDbCommit(db_);
  }
  void Exec(const wchar_t* sql) {
    // The message is narrowed character by character for the test output. A failure here returns
    // from Exec only, and the calling case runs on.
    ASSERT_TRUE(KcDbExecImmediate(db_, sql)) << std::string(db_->message, db_->message + wcslen(db_->message));
    ASSERT_TRUE(KcDbCommit(db_));
  }
  void Catalogue() {
    Exec(
        L"create table kx_catalog_editstyles (name varchar(40), option_word integer, value_text varchar(200), "
        L"format varchar(80), limit_value integer, data_type varchar(4))");
    // The integer column is signed, so a style word with its top bit set is written as a negative
    // number: -2147483647 is 0x80000001.
    Exec(L"insert into kx_catalog_editstyles values ('Upper code', -2147483647, null, null, 5, null)");
    Exec(L"insert into kx_catalog_editstyles values ('Choices', 2, 'One\t1/Two\t2/', null, 0, null)");
    Exec(L"insert into kx_catalog_editstyles values ('Date mask', 32, null, 'dd/mm/yyyy', 0, '2')");
    Exec(L"insert into kx_catalog_editstyles values ('Any mask', 32, null, '###', 0, null)");
    Exec(L"insert into kx_catalog_editstyles values ('Number mask', 32, null, '#,##0', 0, '1')");
    Exec(L"insert into kx_catalog_editstyles values ('Odd mask', 32, null, 'x', 0, '7')");
    // '12' begins with the number column's '1' and contains the date column's '2', so it would
    // show up wrongly if data types were compared by prefix or by part. Neither this row nor the
    // '7' above is expected for any of the four columns.
    Exec(L"insert into kx_catalog_editstyles values ('Two digit mask', 32, null, 'x', 0, '12')");
  }
  // The Edit.Name choices of a list filled for the column: the stored names the item takes
  // as its value (a choice item shows only one of its choices).
  std::wstring Choices(const wchar_t* column) {
    IKX_PropertyList* list = Fill(parent_, Make(column), 0);
    // The bracketed texts equal no expected list, so a missing list or item shows up as itself
    // instead of passing for an empty choice.
    if (!list) return L"(no list)";
    Text key(L"Edit.Name");
    IKX_Property* item = nullptr;
    std::wstring taken = L"(no item)";
    if (SUCCEEDED(list->FindProperty(key.object, &item)) && item) {
      taken.clear();
      // The names are tried in a fixed alphabetical order, so the joined result does not depend on
      // the order in which the catalogue returns its rows.
      for (const wchar_t* name :
           {L"Any mask", L"Choices", L"Date mask", L"Number mask", L"Odd mask", L"Two digit mask", L"Upper code"}) {
        Text value(name), shown;
        item->SetValueAsString(value.object);
        item->GetValueAsString(shown.out());
        // The results of the two calls are not looked at; reading the same name back is what
        // counts as being offered.
        if (shown.object && shown.str() == name) taken += (taken.empty() ? L"" : L"|") + std::wstring(name);
      }
      item->Release();
    }
    list->Release();
    return taken;
  }
  // Chooses a stored style in the column's Edit.Name item, as the list reports the choice.
  void Choose(const wchar_t* column, const wchar_t* style) {
    IMT_TypeQuery* type = Selected(column);
    ASSERT_NE(type, nullptr);
    // An edit made beforehand gives the undo history something to lose, so that UndoEmpty
    // afterwards tells an emptied history from one that was never filled.
    ASSERT_EQ(Set(type, L"Accelerator", L"q"), S_OK);
    IKX_PropertyList* list = Fill(parent_, type, 0);
    ASSERT_NE(list, nullptr);
    Text key(L"Edit.Name"), value(style);
    IKX_Property* item = nullptr;
    ASSERT_EQ(list->FindProperty(key.object, &item), S_OK);
    item->SetValueAsString(value.object);
    // Setting the item's value changes the list only. The column learns of it through this call,
    // and the style arrives by message, so Pump must run before the record is read.
    type->OnPropertyChanged(list, item, 0);
    Pump();
    item->Release();
    list->Release();
  }
  std::wstring Field(const wchar_t* column, const wchar_t* name) {
    const wchar_t* text = pgvKindField(Record(column), name);
    return text ? text : L"(none)";
  }
  std::wstring CodeTable(const wchar_t* column) {
    // A missing entry and an entry without values both read as "(none)".
    const GvColumnEntry* entry = pgvColumnEntryOf(&context_, Record(column));
    return entry && entry->values ? entry->values : L"(none)";
  }
  bool UndoEmpty() {
    // Both flags start at 1, so a call that fails without writing its answer counts as a history
    // that is not empty.
    int32_t undo = 1, redo = 1;
    undo_->CanUndo(&undo);
    undo_->CanRedo(&redo);
    return !undo && !redo;
  }

  std::wstring path_;
  KcDbTransaction* db_ = nullptr;
  void* kept_ = nullptr;
};

// A mask without a data type goes to the character columns only. For day, '2' admits Date mask,
// while Any mask and Number mask drop out; Choices and Upper code are not masks and stay.
TEST_P(StoredStyles, EditMasksAreOfferedForTheirDataTypeOtherStylesForEveryColumn) {
  Catalogue();
  struct Case {
    const wchar_t* column;
    const wchar_t* choices;
  } cases[] = {{L"code", L"Any mask|Choices|Upper code"},
               {L"kind", L"Any mask|Choices|Upper code"},
               {L"day", L"Choices|Date mask|Upper code"},
               {L"amount", L"Choices|Number mask|Upper code"}};
  for (const Case& c : cases) EXPECT_EQ(Choices(c.column), c.choices) << c.column;
}

TEST_P(StoredStyles, AChosenStoredStyleReplacesTheColumnsStyle) {
  Catalogue();
  Choose(L"code", L"Choices");
  GvControlRecord* code = Record(L"code");
  EXPECT_EQ(code->editStyle, static_cast<uint32_t>(GV_EDIT_DDLB));
  EXPECT_EQ(CodeTable(L"code"), L"One\t1/Two\t2/");
  EXPECT_EQ(Field(L"code", L"edit.name"), L"Choices");
  EXPECT_TRUE(UndoEmpty());
  int32_t id = 0;
  Selected(L"code")->GetSystemTypeID(&id);
  EXPECT_EQ(id, 333);
  EXPECT_EQ(Value(Selected(L"code"), L"Values"), L"One\t1/Two\t2/");

  // A style without a code table removes the column's.
  Choose(L"kind", L"Upper code");
  GvControlRecord* kind = Record(L"kind");
  // This is the stored -2147483647 read back as an unsigned word.
  EXPECT_EQ(kind->editStyle, 0x80000001u);
  EXPECT_EQ(CodeTable(L"kind"), L"(none)");
  EXPECT_EQ(Field(L"kind", L"edit.limit"), L"5");
  EXPECT_EQ(Value(Selected(L"kind"), L"Edit.Case"), L"1");

  // An edit mask brings its mask.
  Choose(L"day", L"Date mask");
  EXPECT_EQ(Record(L"day")->editStyle, static_cast<uint32_t>(GV_EDIT_EDITMASK));
  EXPECT_EQ(Field(L"day", L"edit.format"), L"dd/mm/yyyy");
  EXPECT_EQ(Field(L"day", L"edit.name"), L"Date mask");

  // A name the catalogue does not hold changes nothing but the undo history.
  const uint32_t word = Record(L"amount")->editStyle;
  Choose(L"amount", L"No such style");
  EXPECT_EQ(Record(L"amount")->editStyle, word);
  EXPECT_EQ(Field(L"amount", L"edit.name"), L"(none)");
  EXPECT_TRUE(UndoEmpty());
}

TEST_P(StoredStyles, ACatalogueThatCannotBeReadEmptiesTheStoredName) {
  // The table exists but lacks four of the usual six columns, so a query naming any of those fails
  // on a working connection.
  Exec(L"create table kx_catalog_editstyles (name varchar(40), option_word integer)");
  IMT_TypeQuery* type = Make(L"code");
  Text stored(L"Remembered");
  // The call answers E_ACCESSDENIED and still keeps the text, as the "Remembered" read back at the
  // end shows. The name must be set before the list is filled, because filling is what empties it.
  EXPECT_EQ(type->SetPropertyValue(331, stored.object), E_ACCESSDENIED);
  IKX_PropertyList* list = Fill(parent_, type, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemValue(list, L"Edit.Name"), L"");
  Text name;
  type->GetPropertyValue(331, name.out());
  EXPECT_EQ(name.str(), L"");
  list->Release();
  // No catalogue at all: nothing is offered and the name stays.
  EXPECT_EQ(type->SetPropertyValue(331, stored.object), E_ACCESSDENIED);
  context_.ide->transaction = nullptr;
  list = Fill(parent_, type, 0);
  ASSERT_NE(list, nullptr);
  // The first string is released and cleared before out() receives the second, which would
  // otherwise overwrite the only pointer to it.
  name.object->Release();
  name.object = nullptr;
  type->GetPropertyValue(331, name.out());
  EXPECT_EQ(name.str(), L"Remembered");
  list->Release();
  context_.ide->transaction = db_;
}

// Random catalogue rows (names up to 60 characters, any words, any data type texts): the
// choices are filled and random names chosen for every column without a fault, and a column
// ends with the word of a style it was given or the one it had.
TEST_P(StoredStyles, RandomCatalogueRowsNeverFault) {
  Exec(
      L"create table kx_catalog_editstyles (name varchar(80), option_word integer, value_text varchar(300), "
      L"format varchar(80), limit_value integer, data_type varchar(4))");
  // The fixed seed repeats the same sequence of draws in each run and for both databases, so a
  // failure can be reproduced.
  std::mt19937 random(57);
  std::vector<std::wstring> names;
  std::vector<uint32_t> words;
  const wchar_t letters[] = L"abcXYZ _'/\t~0123456789";
  auto text = [&](size_t most) {
    std::wstring out;
    const size_t length = random() % (most + 1);
    // The array size counts the terminating null, and the subtraction keeps that character out of
    // the SQL text.
    for (size_t i = 0; i < length; ++i) out += letters[random() % (sizeof letters / sizeof letters[0] - 1)];
    return out;
  };
  auto quoted = [](const std::wstring& value) {
    std::wstring out = L"'";
    for (wchar_t ch : value) out += ch == L'\'' ? std::wstring(L"''") : std::wstring(1, ch);
    return out + L"'";
  };
  for (int row = 0; row < 40; ++row) {
    // The longest name is "s39" plus 60 characters, 63 in all, which fits varchar(80). PostgreSQL
    // rejects longer values, so lengths and column widths must be changed together.
    std::wstring name = L"s" + std::to_wstring(row) + text(row % 3 == 0 ? 60 : 12);
    // The word is kept unsigned to compare with editStyle and cast to signed only for the insert.
    const uint32_t word = static_cast<uint32_t>(random());
    names.push_back(name);
    words.push_back(word);
    const std::wstring digit = row % 4 == 0 ? L"null" : quoted(text(2));
    Exec((L"insert into kx_catalog_editstyles values (" + quoted(name) + L", " +
          std::to_wstring(static_cast<int32_t>(word)) + L", " + quoted(text(200)) + L", " + quoted(text(40)) + L", " +
          std::to_wstring(static_cast<int32_t>(random() % 70000)) + L", " + digit + L")")
             .c_str());
  }
  for (int round = 0; round < 3; ++round)
    for (const wchar_t* column : {L"code", L"kind", L"day", L"amount"}) {
      // The result is dropped: the random names start with "s" and a digit, so none is among those
      // Choices tries. The call is there to fill the list and put values to its item.
      Choices(column);
      const uint32_t before = Record(column)->editStyle;
      const size_t pick = random() % names.size();
      Choose(column, names[pick].c_str());
      const uint32_t after = Record(column)->editStyle;
      // A name the item does not take leaves the old word in place, so both outcomes pass; a word
      // from any other row, or a mixture, fails.
      EXPECT_TRUE(after == before || after == words[pick]) << column << " " << pick;
    }
}

// Each case runs once per database. The names become part of the test names, where only letters,
// digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(Databases, StoredStyles, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("PostgreSQL") : std::string("SQLite");
                         });

}  // namespace
