// The crosstab builders: a new definition matched against a base report of source rows and
// the crosstab report built from those rows, static (one column per column value the rows
// hold) and dynamic; refusals of lists that do not read and of handles that do not belong.
#include <gtest/gtest.h>

#include <string>

#include "gvengine/gve_crosstab.h"
#include "gvengine/gve_object.h"

namespace {

// A crosstab report over its own source rows: two countries over two years.
const wchar_t kBase[] =
    L"release 17;\r\ngridvale(units=0 processing=4)\r\nheader(height=24)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(40) name=country dbname=\"country\")\r\n"
    L" column=(type=long name=yr dbname=\"yr\")\r\n"
    L" column=(type=number name=amount dbname=\"amount\"))\r\n"
    L"crosstab(band=foreground crosstabonly=yes columns=\"yr\" rows=\"country\" "
    L"values=\"sum(amount for crosstab)\" sourcenames=\"country, yr, amount\")\r\n"
    L"data(\"Brazil\", 2024, 1, \"Brazil\", 2024, 2, \"Brazil\", 2025, 10, \"Chile\", 2024, 4, \"Chile\", 2026, 8)\r\n";

struct Built {
  std::wstring syntax;
  GveObject* report = nullptr;
  ~Built() { GveDestroyObject(report); }
};

// Builds the base's crosstab by the lists: the built syntax and the report compiled from it.
void Build(const wchar_t* columns, const wchar_t* rows, const wchar_t* values, bool dynamic, Built* out) {
  GveObject* base = GveCreateFromSyntax(kBase, nullptr, nullptr, 0);
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(GveInitData(base));
  GveObject* current = GveCreateFromSyntax(kBase, nullptr, nullptr, 0);
  GveCrosstabHandle* handle = GveCrosstabBase(base);
  ASSERT_NE(handle, nullptr);
  GveCrosstabHandle* layout = GveCrosstabLayout(current, columns, rows, values, handle, 0);
  ASSERT_NE(layout, nullptr);
  wchar_t* syntax = nullptr;
  if (dynamic) GveBuildDynamicCrosstab(current, &syntax, layout, handle);
  else GveBuildStaticCrosstab(current, &syntax, layout, handle);
  ASSERT_NE(syntax, nullptr);
  out->syntax = syntax;
  GveFreeString(syntax);
  GveFreeCrosstabHandle(layout);
  GveFreeCrosstabHandle(handle);
  GveDestroyObject(current);
  GveDestroyObject(base);
  wchar_t error[256] = {};
  out->report = GveCreateFromSyntax(out->syntax.c_str(), error, nullptr, 0);
  ASSERT_NE(out->report, nullptr) << error;
}

TEST(CrosstabBuilders, StaticBuildHasAColumnPerYearTheRowsHold) {
  Built built;
  Build(L"yr", L"country", L"sum(amount for crosstab)", false, &built);
  if (HasFatalFailure()) return;
  EXPECT_NE(built.syntax.find(L"processing=4"), std::wstring::npos) << built.syntax;
  // One data column per year, headed by it, and the years kept as the crosstab's data.
  EXPECT_NE(built.syntax.find(L"crosstabdata=\"2024\t2025\t2026\""), std::wstring::npos) << built.syntax;
  for (const wchar_t* column : {L"name=amount band=detail", L"name=amount_1 band=detail", L"name=amount_2 band=detail",
                                L"text=\"2024\"", L"text=\"2025\"", L"text=\"2026\""})
    EXPECT_NE(built.syntax.find(column), std::wstring::npos) << column << "\n" << built.syntax;
  EXPECT_EQ(built.syntax.find(L"name=amount_3 "), std::wstring::npos) << built.syntax;
  EXPECT_EQ(built.syntax.find(L"crosstab.dynamic=yes"), std::wstring::npos) << built.syntax;
  EXPECT_NE(built.syntax.find(L"columns=\"yr\""), std::wstring::npos) << built.syntax;
}

TEST(CrosstabBuilders, DynamicBuildKeepsTheDefinitionDynamic) {
  Built built;
  Build(L"country", L"yr", L"count(amount for crosstab)", true, &built);
  if (HasFatalFailure()) return;
  EXPECT_NE(built.syntax.find(L"dynamic"), std::wstring::npos) << built.syntax;
  EXPECT_NE(built.syntax.find(L"count(amount for crosstab)"), std::wstring::npos) << built.syntax;
}

TEST(CrosstabBuilders, RefusesWhatDoesNotBelong) {
  GveObject* base = GveCreateFromSyntax(kBase, nullptr, nullptr, 0);
  ASSERT_NE(base, nullptr);
  GveCrosstabHandle* handle = GveCrosstabBase(base);
  ASSERT_NE(handle, nullptr);
  // Lists that do not read over the source columns, or are empty.
  struct Case {
    const wchar_t *columns, *rows, *values;
  } cases[] = {{L"nosuch", L"country", L"sum(amount for crosstab)"},
               {L"yr", L"", L"sum(amount for crosstab)"},
               {L"yr", L"country", L"sum(amount for crosstab"}};
  for (const Case& c : cases) EXPECT_EQ(GveCrosstabLayout(base, c.columns, c.rows, c.values, handle, 0), nullptr);
  // A base is no layout, a layout no base; nulls are refused.
  wchar_t* syntax = reinterpret_cast<wchar_t*>(1);
  EXPECT_EQ(GveBuildStaticCrosstab(base, &syntax, handle, handle), nullptr);
  EXPECT_EQ(syntax, nullptr);
  EXPECT_EQ(GveCrosstabLayout(base, L"yr", L"country", L"amount", nullptr, 0), nullptr);
  EXPECT_EQ(GveCrosstabBase(nullptr), nullptr);
  // A report that holds no crosstab is no base.
  GveObject* plain = GveCreateFromSyntax(
      L"release 17;\r\ngridvale(units=0 processing=0)\r\ndetail(height=20)\r\n"
      L"table(column=(type=long name=a dbname=\"a\"))\r\n",
      nullptr, nullptr, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(GveCrosstabBase(plain), nullptr);
  // A layout never built with is freed with its base.
  GveFreeCrosstabHandle(GveCrosstabLayout(base, L"yr", L"country", L"sum(amount for crosstab)", handle, 0));
  GveFreeCrosstabHandle(handle);
  GveDestroyObject(plain);
  GveDestroyObject(base);
}

}  // namespace
