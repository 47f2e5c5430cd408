// kx_add_test: DATABASE FOCUS
// The table and column choices of database blobs and ink pictures from a real SQLite and
// PostgreSQL catalogue (through ODBC; the PostgreSQL cases skip without the test cluster):
// the connection's own tables first, then the others by owner, the column type texts, a
// table chosen in the list refilling the column choices, and a catalogue that cannot be
// read told in a box the painter owns.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxsupport/odbc.h"
#include "kxsupport/pgtest.h"
#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "propertymodel/objects/choice_lists.h"
#include "propertymodel/tests/column_fixture.h"

using namespace gvprop;
using column_tests::Columns;
using column_tests::Fill;
using column_tests::ItemValue;
using column_tests::Text;

namespace {

const wchar_t kSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=60)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=emp_id dbname=\"emp_id\" key=yes)\r\n"
    L" column=(type=blob name=photo dbname=\"photo\")\r\n"
    L" retrieve=\"select emp_id from kx_blob_emp\" update=\"kx_blob_emp\" updatewhere=0)\r\n"
    L"tableblob(band=detail name=doc id=2 x=\"1\" y=\"1\" height=\"20\" width=\"40\" table=\"kx_blob_emp\" "
    L"keyclause=\"emp_id = :emp_id\" filetype=\"img\")\r\n"
    L"inkpic(band=detail name=sig id=2 x=\"50\" y=\"1\" height=\"20\" width=\"40\" table=\"kx_blob_emp\" "
    L"keyclause=\"emp_id = :emp_id\" backimage=\"photo\")\r\n";

std::wstring Doubled(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) out += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
  return out;
}

std::vector<std::wstring> g_boxes;
void CALLBACK HearBoxes(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text ? text : L"");
}

// The parameter: true for PostgreSQL, false for SQLite.
class Catalogue : public Columns, public ::testing::WithParamInterface<bool> {
 protected:
  const wchar_t* Source() override { return kSource; }
  void SetUp() override {
    Columns::SetUp();
    if (HasFatalFailure()) return;
    // The session makes the types with the property model's factory.
    pgvSetPropertyTypeFactory(&pgvCreatePropertyType);
    std::wstring connect, user, password;
    if (GetParam()) {
      const kxsupport::PgSettings pg = kxsupport::ReadPgSettings();
      if (!pg.ok) GTEST_SKIP() << pg.reason;
      connect = pg.connect;
      user = pg.user;
      password = pg.password;
    } else {
      wchar_t dir[MAX_PATH + 1] = {};
      GetTempPathW(MAX_PATH + 1, dir);
      path_ = std::wstring(dir) + L"kx_blob_tables_" + std::to_wstring(GetCurrentProcessId()) + L".db";
      DeleteFileW(path_.c_str());
      connect = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_);
    }
    const std::wstring params = L"ConnectString='" + Doubled(connect) + L"'";
    KcDbTransInit(context_.pool, L"ODBC", L"", user.c_str(), password.c_str(), params.c_str(), 0, &db_);
    ASSERT_NE(db_, nullptr);
    ASSERT_EQ(db_->errorCode, 0);
    ASSERT_TRUE(KcDbConnect(db_, L"", L"", L"", 0));
    ASSERT_EQ(db_->errorCode, 0);
    Drop();
    const wchar_t* blob = GetParam() ? L"bytea" : L"blob";
    Exec((L"create table kx_blob_emp (emp_id integer, code varchar(40), photo " + std::wstring(blob) +
          L", hired date, stamp timestamp, rate double precision)")
             .c_str());
    Exec((L"create table kx_blob_pads (pad_id integer, strokes " + std::wstring(blob) + L")").c_str());
    if (GetParam()) {
      Exec(L"create schema kx_blob_other");
      Exec(L"create table kx_blob_other.kx_blob_audit (entry varchar(12))");
    }
    kept_ = context_.ide->transaction;
    context_.ide->transaction = db_;
  }
  void TearDown() override {
    if (db_) {
      context_.ide->transaction = kept_;
      KcDbRollback(db_);
      Drop();
    }
    Columns::TearDown();
    if (db_) KcDbRelease(db_);
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  void Drop() {
    KcDbExecImmediate(db_, L"DROP TABLE IF EXISTS kx_blob_emp");
    KcDbExecImmediate(db_, L"DROP TABLE IF EXISTS kx_blob_pads");
    KcDbCommit(db_);
    if (GetParam()) {
      KcDbExecImmediate(db_, L"DROP SCHEMA IF EXISTS kx_blob_other CASCADE");
      KcDbCommit(db_);
    }
    KcDbResetError(db_);
  }
  void Exec(const wchar_t* sql) {
    ASSERT_TRUE(KcDbExecImmediate(db_, sql)) << std::string(db_->message, db_->message + wcslen(db_->message));
    ASSERT_TRUE(KcDbCommit(db_));
  }
  // Chooses `value` in the list's item and tells the type.
  void Choose(IMT_TypeQuery* type, IKX_PropertyList* list, const wchar_t* name, const wchar_t* value) {
    Text key(name);
    IKX_Property* item = nullptr;
    ASSERT_EQ(list->FindProperty(key.object, &item), S_OK) << name;
    Text text(value);
    item->SetValueAsString(text.object);
    type->OnPropertyChanged(list, item, 0);
    item->Release();
  }
  KcDbTransaction* db_ = nullptr;
  void* kept_ = nullptr;
  std::wstring path_;
};

}  // namespace

// The connection's tables come first without their owner, the others after them as
// owner.name; the columns are offered with their type texts.
TEST_P(Catalogue, TablesOwnedFirstAndColumnTypes) {
  GvTableChoices tables;
  std::wstring error;
  ASSERT_TRUE(tables.Load(db_, &error)) << std::string(error.begin(), error.end());
  const std::vector<std::wstring> choices = tables.TableChoices();
  auto at = [&](const wchar_t* text) { return std::find(choices.begin(), choices.end(), text) - choices.begin(); };
  const auto emp = at(L"kx_blob_emp"), pads = at(L"kx_blob_pads");
  ASSERT_LT(emp, static_cast<std::ptrdiff_t>(choices.size()));
  EXPECT_LT(emp, pads);
  if (GetParam()) {
    const auto audit = at(L"kx_blob_other.kx_blob_audit");
    ASSERT_LT(audit, static_cast<std::ptrdiff_t>(choices.size()));
    EXPECT_LT(pads, audit);
    // Every owned entry comes before every other one.
    bool other = false;
    for (const GvTableEntry& entry : tables.entries()) {
      if (!entry.owned) other = true;
      EXPECT_FALSE(other && entry.owned) << std::string(entry.name.begin(), entry.name.end());
    }
  }
  const std::vector<std::wstring> columns = tables.ColumnChoices(db_, L"kx_blob_emp");
  EXPECT_EQ(columns,
            (std::vector<std::wstring>{L"emp_id: number\temp_id", L"code: text(40)\tcode", L"photo: blob\tphoto",
                                       L"hired: date\thired", L"stamp: datetime\tstamp", L"rate: number\trate"}));
  EXPECT_TRUE(tables.ColumnChoices(db_, L"no_such_table").empty());
}

// Through the blob's list: the stored table shown, a column of it chosen, then another
// table chosen, whose columns are then offered.
TEST_P(Catalogue, ChoosingATableRefillsTheColumns) {
  IMT_TypeQuery* blob = Selected(L"doc");
  ASSERT_NE(blob, nullptr);
  IKX_PropertyList* list = Fill(parent_, blob, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemValue(list, L"blobtable"), L"kx_blob_emp");
  Choose(blob, list, L"blobcolumn", L"photo");
  EXPECT_STREQ(Record(L"doc")->source, L"photo");
  Choose(blob, list, L"blobtable", L"kx_blob_pads");
  EXPECT_STREQ(pgvKindField(Record(L"doc"), L"table"), L"kx_blob_pads");
  // A column of the old table is no choice any more; one of the new table is.
  Choose(blob, list, L"blobcolumn", L"code");
  EXPECT_EQ(ItemValue(list, L"blobcolumn"), L"");
  Choose(blob, list, L"blobcolumn", L"strokes");
  EXPECT_STREQ(Record(L"doc")->source, L"strokes");
  list->Release();

  // The ink picture offers the same columns as ink and as picture column.
  IMT_TypeQuery* ink = Selected(L"sig");
  ASSERT_NE(ink, nullptr);
  list = Fill(parent_, ink, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemValue(list, L"background.image"), L"photo");
  Choose(ink, list, L"blobcolumn", L"photo");
  Choose(ink, list, L"blobtable", L"kx_blob_pads");
  Choose(ink, list, L"blobcolumn", L"strokes");
  Choose(ink, list, L"background.image", L"strokes");
  GvControlRecord* record = Record(L"sig");
  EXPECT_STREQ(pgvKindField(record, L"table"), L"kx_blob_pads");
  EXPECT_STREQ(record->source, L"strokes");
  EXPECT_STREQ(pgvKindField(record, L"backimage"), L"strokes");
  list->Release();
}

// A catalogue that cannot be read: the database's message in a box (string 3615), the
// choices empty, the stored table still shown.
TEST_P(Catalogue, TableListErrorIsToldInABox) {
  KcDbDisconnect(db_, 0);
  g_boxes.clear();
  KxsHostSetListener(HearBoxes, nullptr);
  IMT_TypeQuery* blob = Selected(L"doc");
  ASSERT_NE(blob, nullptr);
  IKX_PropertyList* list = Fill(parent_, blob, 0);
  KxsHostSetListener(nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].rfind(L"Database error ", 0), 0u) << std::string(g_boxes[0].begin(), g_boxes[0].end());
  EXPECT_EQ(ItemValue(list, L"blobtable"), L"kx_blob_emp");
  list->Release();
  KcDbConnect(db_, L"", L"", L"", 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, Catalogue, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "PostgreSQL" : "SQLite";
                         });
