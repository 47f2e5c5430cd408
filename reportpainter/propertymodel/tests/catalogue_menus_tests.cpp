// kx_add_test: DATABASE
// The format and edit-style menus over random rows of a real SQLite catalogue (through
// ODBC): the Format menu text parses back, with the property list's own rules, into the
// names and formats of its class, and a column's list offers every stored style name it can
// hold and takes back every edit style code, whatever the rows hold.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxsupport/odbc.h"
#include "propertymodel/display_formats.h"
#include "propertymodel/tests/column_fixture.h"

using column_tests::Columns;
using column_tests::Fill;
using column_tests::ItemValue;
using column_tests::Text;

namespace {

const wchar_t kMenuSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=60)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=code dbname=\"code\")\r\n"
    L" column=(type=date name=day dbname=\"day\")\r\n"
    L" column=(type=number name=amount dbname=\"amount\")\r\n"
    L" retrieve=\"select code, day, amount from t\")\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code format=\"@@@\" edit.limit=10)\r\n"
    L"column(band=detail id=2 x=\"80\" y=\"2\" height=\"16\" width=\"60\" name=day format=\"dd/mm\" edit.limit=0)\r\n"
    L"column(band=detail id=3 x=\"150\" y=\"2\" height=\"16\" width=\"60\" name=amount edit.limit=0)\r\n";

// Splits at every `separator`, as the property list reads its lists.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
    if (at == std::wstring::npos) return parts;
    start = at + 1;
  }
}

bool Fits(const std::wstring& text) { return text.find_first_of(L"|\t") == std::wstring::npos; }

std::wstring Quoted(const std::wstring& value) {
  std::wstring out = L"'";
  for (wchar_t ch : value) out += ch == L'\'' ? std::wstring(L"''") : std::wstring(1, ch);
  return out + L"'";
}

class CatalogueMenus : public Columns {
 protected:
  const wchar_t* Source() override { return kMenuSource; }
  void SetUp() override {
    Columns::SetUp();
    if (HasFatalFailure()) return;
    wchar_t dir[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, dir);
    path_ = std::wstring(dir) + L"kx_menus_" + std::to_wstring(GetCurrentProcessId()) + L".db";
    DeleteFileW(path_.c_str());
    const std::wstring params =
        L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_) + L"'";
    KcDbTransInit(context_.pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &db_);
    ASSERT_NE(db_, nullptr);
    ASSERT_EQ(db_->errorCode, 0);
    ASSERT_TRUE(KcDbConnect(db_, L"", L"", L"", 0));
    ASSERT_EQ(db_->errorCode, 0);
    kept_ = context_.ide->transaction;
    context_.ide->transaction = db_;
  }
  void TearDown() override {
    context_.ide->transaction = kept_;
    Columns::TearDown();
    if (db_) KcDbRelease(db_);
    DeleteFileW(path_.c_str());
  }
  void Exec(const std::wstring& sql) {
    ASSERT_TRUE(KcDbExecImmediate(db_, sql.c_str())) << sql;
    ASSERT_TRUE(KcDbCommit(db_));
  }
  // A random text of up to `most` characters of `letters`.
  std::wstring Random(const wchar_t* letters, size_t most) {
    std::wstring out;
    const size_t count = wcslen(letters), length = random_() % (most + 1);
    for (size_t i = 0; i < length; ++i) out += letters[random_() % count];
    return out;
  }

  std::wstring path_;
  KcDbTransaction* db_ = nullptr;
  void* kept_ = nullptr;
  std::mt19937 random_{5702};
};

// Random rows of every class, names and formats holding separators, quotes, "=" and long
// runs: each menu holds exactly the rows of its class it can hold, in name order, each name
// beside its own format, then the current format when it is none of them.
TEST_F(CatalogueMenus, FormatMenusParseBackIntoTheirRows) {
  Exec(L"create table kxcatfmt (kxf_name varchar(600), kxf_frmt varchar(600), kxf_type integer, kxf_cntr integer)");
  struct Row {
    std::wstring name, format;
    int32_t formatClass;
  };
  std::vector<Row> rows;
  const wchar_t letters[] = L"aZ|\t=[]#0 ';~\"";
  for (int i = 0; i < 80; ++i) {
    Row row{L"n" + std::to_wstring(i) + Random(letters, i % 5 == 0 ? 500 : 20),
            L"f" + Random(letters, i % 7 == 0 ? 500 : 20), 78 + static_cast<int32_t>(random_() % 9)};
    Exec(L"insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values (" + Quoted(row.name) + L", " +
         std::to_wstring(row.formatClass) + L", " + Quoted(row.format) + L")");
    rows.push_back(row);
  }
  for (int round = 0; round < 40; ++round) {
    const int32_t formatClass = 77 + static_cast<int32_t>(random_() % 11);
    // The current format: none, "[General]", a stored one or a random text.
    std::wstring current;
    switch (round % 4) {
      case 1:
        current = L"[General]";
        break;
      case 2:
        current = rows[random_() % rows.size()].format;
        break;
      case 3:
        current = Random(letters, 30);
        break;
    }
    bool failed = true;
    const std::wstring menu = pgvFormatMenuText(db_, current.c_str(), formatClass, &failed);
    EXPECT_FALSE(failed);
    const std::vector<std::wstring> parts = Split(menu, L'\t');
    ASSERT_EQ(parts.size(), 3u) << menu;
    EXPECT_EQ(parts[0], L"Style=EditMenu");
    ASSERT_EQ(parts[1].rfind(L"Items=", 0), 0u);
    ASSERT_EQ(parts[2].rfind(L"Values=", 0), 0u);
    const std::vector<std::wstring> items = Split(parts[1].substr(6), L'|'), values = Split(parts[2].substr(7), L'|');
    std::vector<std::pair<std::wstring, std::wstring>> expected;
    for (const Row& row : rows)
      if (row.formatClass == formatClass && Fits(row.name) && Fits(row.format))
        expected.push_back({row.name, row.format});
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return _wcsicmp(a.first.c_str(), b.first.c_str()) < 0; });
    const bool stored =
        std::any_of(expected.begin(), expected.end(), [&](const auto& e) { return e.second == current; });
    const bool offered = !current.empty() && Fits(current) && !stored;
    if (expected.empty()) {
      if (offered && current != L"[General]") expected.push_back({current, current});
      expected.push_back({L"[General]", L"[General]"});
    } else if (offered) {
      expected.push_back({current, current});
    }
    ASSERT_EQ(items.size(), values.size()) << menu;
    std::vector<std::pair<std::wstring, std::wstring>> read;
    for (size_t k = 0; k < items.size(); ++k) read.push_back({items[k], values[k]});
    EXPECT_EQ(read, expected) << formatClass << " " << round;
  }
}

// Random stored styles (names with tabs, slashes and quotes, any words and limits) and
// random formats: a column's list is filled without a fault, its Format item shows the
// column's format, its Edit.Name item takes back every stored name without a tab and none
// with one, and its EditStyle item takes back every edit style code.
TEST_F(CatalogueMenus, ColumnItemsOverRandomCatalogueRows) {
  Exec(L"create table kxcatfmt (kxf_name varchar(200), kxf_frmt varchar(200), kxf_type integer, kxf_cntr integer)");
  Exec(
      L"create table kx_catalog_editstyles (name varchar(80), option_word integer, value_text varchar(300), "
      L"format varchar(80), limit_value integer, data_type varchar(4))");
  const wchar_t letters[] = L"abXY _'/\t~|=09";
  for (int i = 0; i < 40; ++i)
    Exec(L"insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values (" +
         Quoted(L"n" + std::to_wstring(i) + Random(letters, 30)) + L", " +
         std::to_wstring(78 + static_cast<int32_t>(random_() % 9)) + L", " + Quoted(Random(letters, 30)) + L")");
  // Styles other than edit masks, which are offered to every column.
  const int32_t words[] = {-2147483647, 2, 4, 8, 16, 64, 128};
  std::vector<std::wstring> names;
  for (int i = 0; i < 30; ++i) {
    const std::wstring name = L"s" + std::to_wstring(i) + Random(letters, i % 3 == 0 ? 60 : 10);
    names.push_back(name);
    Exec(L"insert into kx_catalog_editstyles values (" + Quoted(name) + L", " + std::to_wstring(words[random_() % 7]) +
         L", " + Quoted(Random(letters, 200)) + L", " + Quoted(Random(letters, 40)) + L", " +
         std::to_wstring(static_cast<int32_t>(random_() % 70000)) + L", null)");
  }
  const struct {
    const wchar_t* column;
    const wchar_t* format;
  } columns[] = {{L"code", L"@@@"}, {L"day", L"dd/mm"}, {L"amount", L"[general]"}};
  for (const auto& c : columns) {
    IKX_PropertyList* list = Fill(parent_, Make(c.column), 0);
    ASSERT_NE(list, nullptr) << c.column;
    EXPECT_EQ(ItemValue(list, L"Format"), c.format) << c.column;
    Text nameKey(L"Edit.Name"), styleKey(L"EditStyle");
    IKX_Property* nameItem = nullptr;
    IKX_Property* styleItem = nullptr;
    ASSERT_EQ(list->FindProperty(nameKey.object, &nameItem), S_OK);
    ASSERT_EQ(list->FindProperty(styleKey.object, &styleItem), S_OK);
    for (const std::wstring& name : names) {
      Text value(name.c_str()), shown;
      nameItem->SetValueAsString(value.object);
      nameItem->GetValueAsString(shown.out());
      EXPECT_EQ(shown.object && shown.str() == name, name.find(L'\t') == std::wstring::npos)
          << c.column << " " << name.size();
    }
    for (const wchar_t* code : {L"1", L"4", L"16", L"2", L"32", L"8", L"64", L"128"}) {
      Text value(code), shown;
      styleItem->SetValueAsString(value.object);
      styleItem->GetValueAsString(shown.out());
      EXPECT_EQ(shown.str(), code) << c.column;
    }
    nameItem->Release();
    styleItem->Release();
    list->Release();
  }
}

}  // namespace
