// The report objects of gvobjtypes.dll, read back as the painter reads them: GveLoadObject
// on the module beside this program, each object's columns and named objects described.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "gvengine/gve_object.h"

namespace {

std::wstring ModuleBesideProgram() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text = path;
  return text.substr(0, text.find_last_of(L"\\/") + 1) + L"gvobjtypes.dll";
}

std::wstring Described(GveObject* object, const std::wstring& request) {
  wchar_t* answer = GveDescribe(object, request.c_str());
  std::wstring text = answer ? answer : L"(null)";
  GveFreeString(answer);
  return text;
}

struct Loaded {
  explicit Loaded(const wchar_t* entry) : object(GveLoadObject(ModuleBesideProgram().c_str(), entry)) {}
  ~Loaded() { GveDestroyObject(object); }
  GveObject* object;
};

class ColumnFieldsTest : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(ColumnFieldsTest, NumbersTheColumnsAndNamesTheObjectsTheViewUses) {
  Loaded loaded(GetParam());
  ASSERT_NE(loaded.object, nullptr);
  const wchar_t* columns[] = {L"name",    L"type",       L"length",        L"decimals", L"criteria",
                              L"initial", L"validation", L"validationmsg", L"dbname"};
  for (int n = 1; n <= 9; ++n)
    EXPECT_EQ(Described(loaded.object, L"#" + std::to_wstring(n) + L".name"), columns[n - 1]) << n;
  EXPECT_EQ(Described(loaded.object, L"gridvale.processing"), L"1");
  for (const wchar_t* name : {L"get_row", L"name", L"type", L"var_row", L"var_name", L"var_type", L"var_dec"}) {
    const std::wstring width = Described(loaded.object, std::wstring(name) + L".width");
    EXPECT_GT(_wtoi(width.c_str()), 0) << name << L" " << width;
  }
  // The modify texts the view sends at every build are taken.
  for (const wchar_t* text : {L"gridvale.color=67108864 gridvale.selected.mouse=no name.Edit.limit=40",
                              L"#3.visible=\"1\tif(#2 = 'string',1,0)\"", L"#4.visible=\"1\tif(#2 = 'decimal',1,0)\"",
                              L"var_row.width=13 var_name.width=69 var_type.width=45 var_dec.width=28"}) {
    wchar_t* error = GveModify(loaded.object, text);
    EXPECT_EQ(error, nullptr) << text << L": " << (error ? error : L"");
    GveFreeString(error);
  }
}

INSTANTIATE_TEST_SUITE_P(Objects, ColumnFieldsTest,
                         ::testing::Values(L"view_column_fields", L"view_column_fields_external",
                                           L"view_column_fields_crosstab"));

TEST(PreviewEmptyTest, IsAReportWithoutRows) {
  Loaded loaded(L"preview_empty");
  ASSERT_NE(loaded.object, nullptr);
  EXPECT_EQ(Described(loaded.object, L"gridvale.processing"), L"0");
  EXPECT_EQ(Described(loaded.object, L"gridvale.detail.height"), L"0");
  EXPECT_EQ(Described(loaded.object, L"#1.name"), L"empty");
}

TEST(ObjectTypesTest, AnUnknownEntryOrModuleLoadsNothing) {
  EXPECT_EQ(GveLoadObject(ModuleBesideProgram().c_str(), L"no_such_object"), nullptr);
  EXPECT_EQ(GveLoadObject(L"Z:\\no\\such\\gvobjtypes.dll", L"preview_empty"), nullptr);
}

}  // namespace
