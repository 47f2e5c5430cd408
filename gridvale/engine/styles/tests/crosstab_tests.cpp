// The crosstab report: its definition object (compile, describe, written syntax,
// object image), the names and texts derived from the definition, the source-name
// list, and the computation of the cells and data columns.
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "gvnetengine/gvnetengine.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "expr/expr_node.h"
#include "kxcommon/kc_pool.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/modify.h"
#include "model/object_image.h"
#include "model/report_syntax.h"
#include "styles/crosstab_build.h"
#include "styles/crosstab_headers.h"
#include "styles/crosstab_in_place.h"
#include "styles/crosstab_names.h"
#include "styles/crosstab_rebuild.h"
#include "styles/crosstab_retrieve.h"
#include "rowstore/table_data.h"
#include "styles/crosstab_source.h"
#include "styles/crosstab_copy.h"
#include "styles/crosstab_define.h"
#include "styles/crosstab_template.h"
#include "styles/crosstab_objects.h"
#include "styles/crosstab_source_rows.h"
#include "styles/report_styles.h"
#include "expr/tree_helpers.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_hash.h"
#include "gobs/gob_objects.h"

// The crosstab entries a host reaches by name.
extern "C" GVCrosstabMatch* GV_STDCALL gvCrosstabMatchDefinition(GVInstance* instance, const wchar_t* columns,
                                                                 const wchar_t* rows, const wchar_t* values);
extern "C" HWND GV_STDCALL gvCrosstabModifyStatic(GVInstance* instance, GVInstance** made, GVCrosstabMatch* match);
extern "C" HWND GV_STDCALL gvCrosstabModifyDynamic(GVInstance* instance, GVInstance** made, GVCrosstabMatch* match);
extern "C" HWND GV_STDCALL gvCrossTabDef(GVInstance* instance, GVInstance** made);
extern "C" HWND GV_STDCALL gvCrossTabDefDynamic(GVInstance* instance, GVInstance** made);
extern "C" int32_t GV_STDCALL gvCrosstabDefine(GVInstance* instance, const wchar_t* columns, const wchar_t* rows,
                                               const wchar_t* values);

namespace {

const wchar_t kHead[] =
    L"release 17;\r\n"
    L"gridvale(units=0 color=1073741824 processing=4)\r\n"
    L"header(height=100)\r\n"
    L"summary(height=0)\r\n"
    L"footer(height=0)\r\n"
    L"detail(height=80)\r\n"
    L"table(column=(type=char(20) updatewhereclause=yes name=region dbname=\"region\")\r\n"
    L" column=(type=long updatewhereclause=yes name=year dbname=\"year\")\r\n"
    L" column=(type=number updatewhereclause=yes name=amount dbname=\"amount\"))\r\n";

const wchar_t kCrosstab[] =
    L"crosstab(band=foreground crosstabonly=yes columns=\"year\" rows=\"region\" "
    L"values=\"sum(amount for crosstab), count(amount for crosstab)\" sourcenames=\"region, year, amount\" "
    L"accessiblename=\"Sales\" accessiblerole=7)\r\n";

struct Report {
  GVInstance* instance = nullptr;
  wchar_t error[512] = {};
  explicit Report(const std::wstring& source) { instance = gvCompile(source.c_str(), error, nullptr, nullptr); }
  explicit Report(GVInstance* made) : instance(made) {}
  // The rows of the report's data section, as a report holds them once shown.
  Report(bool withRows, const std::wstring& source) : Report(source) {
    if (withRows && instance && instance->report) instance->report->LoadRetainedRows();
  }
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;
  ~Report() {
    if (instance) gvDestroyInstance(instance);
  }
};

GVCrosstabGobRecord* CrosstabOf(GVInstance* instance) {
  GVBandRecord* band = instance ? instance->foregroundBand : nullptr;
  for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob; gob = gob->next)
    if (gob->kind == GV_GOB_CROSSTAB) return reinterpret_cast<GVCrosstabGobRecord*>(gob);
  return nullptr;
}

std::wstring ListText(const GVExprNode* node) {
  if (!node || node->code != GV_EXPR_LIST) return L"<none>";
  return reinterpret_cast<const GVExprList*>(node)->text;
}

std::wstring WrittenSyntax(GVInstance* instance) {
  wchar_t* text = gvWriteReportSyntax(instance, nullptr);
  if (!text) return L"";
  std::wstring all = text;
  KcPoolFree(instance->pool, text);
  return all;
}

std::wstring CrosstabLine(GVInstance* instance) {
  const std::wstring all = WrittenSyntax(instance);
  const size_t at = all.find(L"crosstab(");
  if (at == std::wstring::npos) return L"";
  return all.substr(at, all.find(L"\r\n", at) - at);
}

std::wstring Describe(GVInstance* instance, const std::wstring& request) {
  wchar_t* answer = Get_Describe(instance, request.c_str());
  if (!answer) return L"(null)";
  std::wstring text = answer;
  KcPoolFree(instance->pool, answer);
  return text;
}

// --- the definition object ------------------------------------------------------------

TEST(CrosstabObject, CompilesIntoTheForegroundBandWithItsLists) {
  Report report(std::wstring(kHead) + kCrosstab);
  ASSERT_NE(report.instance, nullptr) << report.error;
  GVCrosstabGobRecord* r = CrosstabOf(report.instance);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(ListText(r->columns), L"year");
  EXPECT_EQ(ListText(r->rows), L"region");
  EXPECT_EQ(ListText(r->values), L"sum(amount for crosstab), count(amount for crosstab)");
  EXPECT_EQ(reinterpret_cast<const GVExprList*>(r->values)->count, 2);
  ASSERT_NE(r->sourceNames, nullptr);
  EXPECT_STREQ(r->sourceNames, L"region, year, amount");
  EXPECT_EQ(r->crosstabOnly, 1);
  EXPECT_EQ(r->dynamic, 0);
  EXPECT_EQ(r->accessibleRole, 7);
}

TEST(CrosstabObject, TakesTheDynamicFlagOfTheReport) {
  std::wstring head = kHead;
  head.replace(head.find(L"processing=4)"), 13, L"processing=4 crosstab.dynamic=yes)");
  Report report(head + kCrosstab);
  ASSERT_NE(report.instance, nullptr) << report.error;
  ASSERT_NE(CrosstabOf(report.instance), nullptr);
  EXPECT_EQ(CrosstabOf(report.instance)->dynamic, 1);
  // Its written syntax reads back dynamic, and a static one's static.
  for (const bool dynamic : {true, false}) {
    CrosstabOf(report.instance)->dynamic = dynamic ? 1 : 0;
    wchar_t* text = gvWriteReportSyntax(report.instance, nullptr);
    ASSERT_NE(text, nullptr);
    Report again{std::wstring(text)};
    KcPoolFree(report.instance->pool, text);
    ASSERT_NE(again.instance, nullptr) << again.error;
    ASSERT_NE(CrosstabOf(again.instance), nullptr);
    EXPECT_EQ(CrosstabOf(again.instance)->dynamic, dynamic ? 1 : 0);
  }
}

TEST(CrosstabObject, RefusesBadSections) {
  for (const wchar_t* bad : {
           L"crosstab(band=foreground colour=\"x\")\r\n",        // unknown word
           L"crosstab(band=foreground columns \"x\")\r\n",       // no "="
           L"crosstab(band=foreground columns=\"x\" 5)\r\n",     // list ends on a number
           L"crosstab(band=foreground crosstabonly=maybe)\r\n",  // not a boolean
           L"crosstab(band=foreground sourcenames=5)\r\n",       // not a string
           L"crosstab(columns=\"year\" rows=\"region\")\r\n",    // no band to hold it
       }) {
    Report report(std::wstring(kHead) + bad);
    EXPECT_EQ(report.instance, nullptr) << "accepted: " << std::string(bad, bad + wcslen(bad));
  }
}

TEST(CrosstabObject, WritesItsSectionOnTheForegroundBand) {
  Report report(std::wstring(kHead) + L"crosstab(band=detail columns=\"year\" rows=\"region\" values=\"amount\")\r\n");
  ASSERT_NE(report.instance, nullptr) << report.error;
  EXPECT_EQ(CrosstabLine(report.instance),
            L"crosstab(columns=\"year\" rows=\"region\" values=\"amount\" crosstabonly=no  band=foreground )");

  Report full(std::wstring(kHead) + kCrosstab);
  ASSERT_NE(full.instance, nullptr) << full.error;
  const std::wstring line = CrosstabLine(full.instance);
  EXPECT_NE(line.find(L"sourcenames = \"region, year, amount\" crosstabonly=yes  band=foreground "), std::wstring::npos)
      << std::string(line.begin(), line.end());
  EXPECT_NE(line.find(L"accessiblerole=7 )"), std::wstring::npos);

  // The written source compiles to the same definition.
  wchar_t* text = gvWriteReportSyntax(full.instance, nullptr);
  ASSERT_NE(text, nullptr);
  Report again{std::wstring(text)};
  KcPoolFree(full.instance->pool, text);
  ASSERT_NE(again.instance, nullptr) << again.error;
  EXPECT_EQ(CrosstabLine(again.instance), line);
}

TEST(CrosstabObject, SourceNamesWithAQuoteSurviveTheWrittenSyntax) {
  Report report(std::wstring(kHead) + L"crosstab(band=foreground sourcenames=\"a~\"b\" columns=\"year\")\r\n");
  ASSERT_NE(report.instance, nullptr) << report.error;
  ASSERT_STREQ(CrosstabOf(report.instance)->sourceNames, L"a\"b");
  wchar_t* text = gvWriteReportSyntax(report.instance, nullptr);
  ASSERT_NE(text, nullptr);
  Report again{std::wstring(text)};
  KcPoolFree(report.instance->pool, text);
  ASSERT_NE(again.instance, nullptr) << again.error;
  EXPECT_STREQ(CrosstabOf(again.instance)->sourceNames, L"a\"b");
}

TEST(CrosstabObject, KeepsEveryFieldInTheObjectImage) {
  Report report(std::wstring(kHead) + kCrosstab);
  ASSERT_NE(report.instance, nullptr) << report.error;
  GVCrosstabGobRecord* r = CrosstabOf(report.instance);
  r->firstAggregate = 3;
  r->aggregateEnd = 5;
  r->dynamic = 1;
  for (int otherOrder : {0, 1}) {
    uint32_t length = 0;
    void* bytes = gvObjectImageSave(report.instance, &length, otherOrder);
    ASSERT_NE(bytes, nullptr);
    wchar_t error[256] = {};
    Report loaded(gvObjectImageLoad(bytes, length, nullptr, error, 256));
    KcPoolFree(report.instance->pool, bytes);
    ASSERT_NE(loaded.instance, nullptr) << std::string(error, error + wcslen(error));
    GVCrosstabGobRecord* back = CrosstabOf(loaded.instance);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ListText(back->columns), L"year");
    EXPECT_EQ(ListText(back->rows), L"region");
    EXPECT_EQ(ListText(back->values), ListText(r->values));
    ASSERT_NE(back->sourceNames, nullptr);
    EXPECT_STREQ(back->sourceNames, r->sourceNames);
    EXPECT_EQ(back->firstAggregate, 3);
    EXPECT_EQ(back->aggregateEnd, 5);
    EXPECT_EQ(back->crosstabOnly, 1);
    EXPECT_EQ(back->dynamic, 1);
    EXPECT_EQ(back->accessibleRole, 7);
    EXPECT_EQ(CrosstabLine(loaded.instance), CrosstabLine(report.instance));
  }
}

TEST(CrosstabObject, TheReportDescribesTheDefinition) {
  Report report(std::wstring(kHead) + kCrosstab);
  ASSERT_NE(report.instance, nullptr) << report.error;
  EXPECT_EQ(Describe(report.instance, L"gridvale.crosstab.columns"), L"year");
  EXPECT_EQ(Describe(report.instance, L"gridvale.crosstab.rows"), L"region");
  EXPECT_EQ(Describe(report.instance, L"gridvale.crosstab.values"),
            L"sum(amount for crosstab), count(amount for crosstab)");
  EXPECT_EQ(Describe(report.instance, L"gridvale.crosstab.sourcenames"), L"region, year, amount");

  Report plain(kHead);
  ASSERT_NE(plain.instance, nullptr) << plain.error;
  EXPECT_EQ(Describe(plain.instance, L"gridvale.crosstab.columns"), L"!");
}

std::wstring Modify(GVInstance* instance, const std::wstring& text) {
  wchar_t* error = gvModify(instance->report, text.c_str());
  if (!error) return L"";
  std::wstring out = error;
  KcPoolFree(instance->pool, error);
  return out.empty() ? L"?" : out;
}

TEST(CrosstabObject, TheReportChangesItsDefinitionAtRunTime) {
  Report report(std::wstring(kHead) + kCrosstab);
  ASSERT_NE(report.instance, nullptr) << report.error;
  EXPECT_EQ(Describe(report.instance, L"gridvale.crosstab.dynamic gridvale.crosstab.ignorenew"), L"no\nyes");
  EXPECT_EQ(Modify(report.instance, L"gridvale.crosstab.columns='region' gridvale.crosstab.rows='year, amount'"), L"");
  EXPECT_EQ(Describe(report.instance, L"gridvale.crosstab.columns gridvale.crosstab.rows"), L"region\nyear, amount");
  EXPECT_EQ(reinterpret_cast<const GVExprList*>(CrosstabOf(report.instance)->rows)->count, 2);
  // A new list makes the crosstab dynamic; ignorenew makes it static again.
  EXPECT_EQ(Describe(report.instance, L"gridvale.crosstab.dynamic"), L"yes");
  EXPECT_EQ(Modify(report.instance, L"gridvale.crosstab.ignorenew=yes"), L"");
  EXPECT_EQ(CrosstabOf(report.instance)->dynamic, 0);
  // A list that does not parse leaves the old one, also when only a later part of it
  // does not read.
  for (const wchar_t* list : {L"sum(", L"sum(amount for crosstab), nosuch", L"sum(amount for crosstab),",
                              L"sum(amount for crosstab), , amount"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(list)));
    EXPECT_NE(Modify(report.instance, std::wstring(L"gridvale.crosstab.values='") + list + L"'"), L"");
    EXPECT_EQ(Describe(report.instance, L"gridvale.crosstab.values"),
              L"sum(amount for crosstab), count(amount for crosstab)");
  }

  Report plain(kHead);
  ASSERT_NE(plain.instance, nullptr) << plain.error;
  EXPECT_NE(Modify(plain.instance, L"gridvale.crosstab.columns='region'"), L"");
  EXPECT_NE(Modify(plain.instance, L"gridvale.crosstab.dynamic=yes"), L"");
}

// While crosstab.staticmode is off, a crosstab with a source instance describes and
// modifies the source; set, it stays on the shown report, and the request list ends
// after it. A report without a source instance has no static mode.
TEST(CrosstabObject, StaticModeKeepsDescribeAndModifyOnTheShownReport) {
  Report source(std::wstring(kHead) +
                L"text(band=header x=\"1\" y=\"1\" height=\"5\" width=\"5\" text=\"s\" name=t)\r\n");
  Report shown(std::wstring(kHead) +
               L"text(band=header x=\"2\" y=\"1\" height=\"5\" width=\"5\" text=\"c\" name=t)\r\n");
  ASSERT_NE(source.instance, nullptr) << source.error;
  ASSERT_NE(shown.instance, nullptr) << shown.error;
  EXPECT_EQ(Describe(shown.instance, L"gridvale.crosstab.staticmode"), L"!");
  EXPECT_NE(Modify(shown.instance, L"gridvale.crosstab.staticmode=yes"), L"");
  shown.instance->crosstabSource = source.instance;
  EXPECT_EQ(Describe(shown.instance, L"gridvale.crosstab.staticmode t.x"), L"no\n1");
  EXPECT_EQ(Modify(shown.instance, L"t.x=7"), L"");
  EXPECT_EQ(Describe(source.instance, L"t.x"), L"7");
  EXPECT_EQ(Modify(shown.instance, L"gridvale.crosstab.staticmode=yes t.x=9"), L"");
  EXPECT_EQ(Describe(shown.instance, L"gridvale.crosstab.staticmode t.x"), L"yes\n2");
  EXPECT_EQ(Describe(source.instance, L"t.x"), L"7");
  EXPECT_EQ(Modify(shown.instance, L"t.x=5"), L"");
  EXPECT_EQ(Describe(shown.instance, L"t.x"), L"5");
  EXPECT_EQ(Modify(shown.instance, L"gridvale.crosstab.staticmode=no"), L"");
  EXPECT_EQ(Describe(shown.instance, L"gridvale.crosstab.staticmode t.x"), L"no\n7");
  shown.instance->crosstabSource = nullptr;
}

// --- names and texts --------------------------------------------------------------------

TEST(CrosstabNames, ValidNames) {
  struct Case {
    std::wstring text;
    int valid;
  };
  const Case cases[] = {
      {L"amount", 1},
      {L"a_1$", 1},
      {L"A b", 1},
      {L"", 0},
      {L"1a", 0},
      {L"_a", 0},
      {L"a-b", 0},
      {L"a(b", 0},
      {L"a)b", 0},
      {L"a\"b", 0},
      {L"a%b", 0},
      {L"a'b", 0},
      {L"a*b", 0},
      {L"a+b", 0},
      {L"a/b", 0},
      {L"a:b", 0},
      {L"a=b", 0},
      {L"\x00e9t\x00e9", 1},
      {std::wstring(390, L'a'), 1},
      {std::wstring(391, L'a'), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(gvCrosstabValidName(c.text), c.valid) << c.text.size();
}

TEST(CrosstabNames, StemsHeadersAndRowNames) {
  struct Case {
    std::wstring value, stem, header;
  };
  const Case cases[] = {
      {L"sum(amount for crosstab)", L"amount", L"Sum Of Amount"},
      {L"count(  qty for crosstab)", L"qty", L"Count Of Qty"},
      {L"max(qty  FOR CROSSTAB)", L"qty", L"Max Of Qty"},
      {L"sum(a * b for crosstab)", L"a", L"Sum Of A"},  // the argument is cut at its first blank
      {L"sum(a*b for crosstab)", L"val", L"Sum Of Val"},
      {L"sum(amount)", L"val", L"Sum Of Val"},
      {L"sum( for crosstab)", L"val", L"Sum Of Val"},
      {L"amount", L"amount", L" "},
      {L"amount * 2", L"val", L" "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gvCrosstabValueStem(c.value), c.stem) << std::string(c.value.begin(), c.value.end());
    EXPECT_EQ(gvCrosstabValueHeader(c.value), c.header) << std::string(c.value.begin(), c.value.end());
  }
  EXPECT_EQ(gvCrosstabIsAggregateValue(L"sum(a for crosstab)"), 1);
  EXPECT_EQ(gvCrosstabIsAggregateValue(L"avg(x)"), 1);
  EXPECT_EQ(gvCrosstabIsAggregateValue(L"sum(a"), 0);                // five characters
  EXPECT_EQ(gvCrosstabIsAggregateValue(L"Sum(a for crosstab)"), 0);  // case matters
  EXPECT_EQ(gvCrosstabIsAggregateValue(L"amount"), 0);
  EXPECT_EQ(gvCrosstabRowColumnName(L"region"), L"region");
  EXPECT_EQ(gvCrosstabRowColumnName(L"upper(region)"), L"row_column");
  EXPECT_EQ(gvCrosstabPlaceholder(L"year"), L"@year");
  EXPECT_EQ(gvCrosstabPlaceholder(L"year + 1"), L"@col");
  EXPECT_EQ(gvCrosstabEscape(L"a\"b~c"), L"a~\"b~~c");
  EXPECT_EQ(gvCrosstabHeaderText(L"a\tb\r\nc"), L"a b  c");
  EXPECT_EQ(gvCrosstabColumnType(35, false), 2);
  EXPECT_EQ(gvCrosstabColumnType(39, false), 4);
  EXPECT_EQ(gvCrosstabColumnType(40, false), 5);
  EXPECT_EQ(gvCrosstabColumnType(41, false), 3);
  EXPECT_EQ(gvCrosstabColumnType(41, true), 4);
  EXPECT_EQ(gvCrosstabColumnType(299, false), 10);
  EXPECT_EQ(gvCrosstabColumnType(37, false), 1);
}

TEST(CrosstabNames, SourceNames) {
  struct Case {
    const wchar_t* text;
    std::vector<std::wstring> names;  // empty: refused
  };
  const Case cases[] = {
      {L"region,year, amount", {L"region", L"year", L"amount"}},
      {L"Region,  Sum$_1", {L"Region", L"Sum$_1"}},
      {L"a", {L"a"}},
      {L"", {}},
      {L"a,,b", {}},
      {L"a,", {}},
      {L"a ,b", {}},  // a blank before the comma is part of the name
      {L"1a", {}},
      {L"a-b", {}},
      {L"a,Data", {}},  // reserved words, any case
      {L"column", {}},
      {L"GRIDVALE", {}},
      {L"amount,Amount", {}},  // repeated after lower-casing
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> names{L"stale"};
    const bool ok = gvCrosstabSourceNames(c.text, &names);
    EXPECT_EQ(ok, !c.names.empty()) << std::wstring(c.text).size();
    EXPECT_EQ(names, c.names);
  }
  std::vector<std::wstring> names;
  EXPECT_TRUE(gvCrosstabSourceNames(std::wstring(390, L'n').c_str(), &names));
  EXPECT_FALSE(gvCrosstabSourceNames(std::wstring(391, L'n').c_str(), &names));
  EXPECT_FALSE(gvCrosstabSourceNames(nullptr, &names));
}

// --- the computation ----------------------------------------------------------------------

// Source rows of texts: column levels, row levels and one number (NaN for null).
struct Row {
  std::vector<std::wstring> columns, rows;
  double amount;
};

class TableSource : public GVCrosstabSource {
 public:
  explicit TableSource(std::vector<Row> rows) : rows_(std::move(rows)) {}
  int32_t RowCount() const override { return static_cast<int32_t>(rows_.size()); }
  GVCrosstabKey ColumnKey(int level, int32_t row) override {
    return GVCrosstabKey::OfText(rows_[row].columns[level].c_str());
  }
  GVCrosstabKey RowKey(int level, int32_t row) override {
    return GVCrosstabKey::OfText(rows_[row].rows[level].c_str());
  }
  // Value 0: the sum of the cell's rows; value 1: their count.
  GVCrosstabValue Value(int value, const std::vector<int32_t>& rows) override {
    double total = 0;
    for (int32_t r : rows) total += value == 0 ? rows_[r].amount : 1;
    return GVCrosstabValue::OfNumber(total, std::to_wstring(total));
  }

 private:
  std::vector<Row> rows_;
};

GVCrosstabShape Shape(int columnLevels, int rowLevels, std::vector<std::wstring> stems) {
  GVCrosstabShape shape;
  shape.columnLevels = columnLevels;
  shape.rowLevels = rowLevels;
  shape.valueCount = static_cast<int>(stems.size());
  for (int i = 0; i < rowLevels; ++i) shape.rowNames.push_back(L"row_column");
  shape.valueStems = std::move(stems);
  return shape;
}

// The crosstab as row texts: the row columns, then each data cell ("-" for null), numbers
// as whole numbers or, with `everyDigit`, as shown.
std::vector<std::wstring> Grid(const GVCrosstabBuild& build, bool everyDigit = false) {
  std::vector<std::wstring> grid;
  for (int32_t r = 0; r < build.RowCount(); ++r) {
    std::wstring line;
    for (const GVCrosstabColumn& column : build.Columns()) {
      const GVCrosstabValue& cell = column.cells[r];
      line += (line.empty() ? L"" : L"|") + (cell.kind == GVCrosstabValue::Null ? std::wstring(L"-")
                                             : cell.kind == GVCrosstabValue::Number && !everyDigit
                                                 ? std::to_wstring(static_cast<long>(cell.number))
                                                 : cell.Shown());
    }
    grid.push_back(line);
  }
  return grid;
}

std::vector<std::wstring> Names(const GVCrosstabBuild& build) {
  std::vector<std::wstring> names;
  for (const GVCrosstabColumn& column : build.Columns()) names.push_back(column.name);
  return names;
}

TEST(CrosstabBuild, SumsPerRowKeyAndColumnValueWithNullsWhereNoRowExists) {
  TableSource source({{{L"2001"}, {L"east"}, 5},
                      {{L"2000"}, {L"east"}, 1},
                      {{L"2000"}, {L"east"}, 2},
                      {{L"2002"}, {L"west"}, 7},
                      {{L"2000"}, {L"west"}, 4}});
  GVCrosstabShape shape = Shape(1, 1, {L"amount"});
  shape.rowNames = {L"region"};
  GVCrosstabBuild build(shape);
  ASSERT_TRUE(build.Compute(source));
  EXPECT_FALSE(build.Overflowed());
  EXPECT_EQ(build.GroupCount(), 3);
  EXPECT_EQ(Names(build), (std::vector<std::wstring>{L"region", L"amount", L"amount_1", L"amount_2"}));
  EXPECT_EQ(Grid(build), (std::vector<std::wstring>{L"east|3|5|-", L"west|4|-|7"}));
  EXPECT_EQ(build.HeaderTexts(), (std::vector<std::wstring>{L"2000", L"2001", L"2002"}));
  EXPECT_EQ(build.FindGroup({L"2001"}), 2);
  EXPECT_EQ(build.FindGroup({L"1999"}), -1);
}

TEST(CrosstabBuild, KeysAreTuplesNotJoinedTexts) {
  // ("a_b","c") and ("a","b_c") are two rows; the same for two column levels.
  TableSource source(
      {{{L"x_y", L"z"}, {L"a_b", L"c"}, 1}, {{L"x", L"y_z"}, {L"a", L"b_c"}, 2}, {{L"x_y", L"z"}, {L"a", L"b_c"}, 4}});
  GVCrosstabBuild build(Shape(2, 2, {L"amount"}));
  ASSERT_TRUE(build.Compute(source));
  EXPECT_EQ(build.GroupCount(), 2);
  EXPECT_EQ(build.RowCount(), 2);
  EXPECT_EQ(Names(build), (std::vector<std::wstring>{L"row_column", L"row_column_1", L"amount", L"amount_1"}));
  // Groups in key order: ("x","y_z") before ("x_y","z").
  EXPECT_EQ(Grid(build), (std::vector<std::wstring>{L"a|b_c|2|4", L"a_b|c|-|1"}));
  EXPECT_EQ(build.HeaderTexts(), (std::vector<std::wstring>{L"x\ty_z", L"x_y\tz"}));
  // The first group closes its outer level ("x" ends), the last closes every outer level.
  EXPECT_EQ(build.Columns()[2].closedLevels, 1);
  EXPECT_EQ(build.Columns()[3].closedLevels, 1);
}

TEST(CrosstabBuild, ANumberKeyTakesMinusZeroAsZeroAndKeepsEveryOtherValueBitForBit) {
  auto bits = [](double value) {
    uint64_t word;
    memcpy(&word, &value, sizeof word);
    return word;
  };
  const double quietNaN = std::numeric_limits<double>::quiet_NaN();
  const double signalingNaN = std::numeric_limits<double>::signaling_NaN();
  const struct {
    double value, key;
  } cases[] = {{-0.0, 0.0},
               {0.0, 0.0},
               {1.5, 1.5},
               {-2, -2},
               {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::denorm_min()},
               {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()},
               {quietNaN, quietNaN},
               {-signalingNaN, -signalingNaN}};
  for (const auto& c : cases) {
    const GVCrosstabKey key = GVCrosstabKey::OfNumber(c.value);
    EXPECT_EQ(key.kind, GVCrosstabValue::Number);
    EXPECT_EQ(key.text, nullptr);
    EXPECT_EQ(bits(key.number), bits(c.key)) << c.value;
  }
}

// Source rows with a number as the column key.
class NumberColumnSource : public GVCrosstabSource {
 public:
  explicit NumberColumnSource(std::vector<std::pair<double, std::wstring>> rows) : rows_(std::move(rows)) {}
  int32_t RowCount() const override { return static_cast<int32_t>(rows_.size()); }
  GVCrosstabKey ColumnKey(int, int32_t row) override { return GVCrosstabKey::OfNumber(rows_[row].first); }
  GVCrosstabKey RowKey(int, int32_t row) override { return GVCrosstabKey::OfText(rows_[row].second.c_str()); }
  GVCrosstabValue Value(int, const std::vector<int32_t>& rows) override {
    return GVCrosstabValue::OfNumber(static_cast<double>(rows.size()), std::wstring());
  }

 private:
  std::vector<std::pair<double, std::wstring>> rows_;
};

TEST(CrosstabBuild, ColumnValuesMinusZeroAndZeroAreOneGroupShownAsZero) {
  NumberColumnSource source({{-0.0, L"east"}, {2.5, L"east"}, {0.0, L"west"}, {-0.0, L"west"}, {-1, L"east"}});
  GVCrosstabBuild build(Shape(1, 1, {L"rows"}));
  ASSERT_TRUE(build.Compute(source));
  EXPECT_EQ(build.HeaderTexts(), (std::vector<std::wstring>{L"-1", L"0", L"2.5"}));
  EXPECT_EQ(Grid(build), (std::vector<std::wstring>{L"east|1|1|1", L"west|-|2|-"}));
}

TEST(CrosstabBuild, GeneratedNamesNeverRepeat) {
  // sum(x) and count(x) share the stem x; a row column named like a stem and a name
  // the report holds already are avoided too.
  TableSource source({{{L"1"}, {L"r"}, 1}, {{L"2"}, {L"r"}, 2}});
  GVCrosstabShape shape = Shape(1, 1, {L"x", L"x"});
  shape.rowNames = {L"x_2"};
  shape.takenNames = {L"X_1"};
  GVCrosstabBuild build(shape);
  ASSERT_TRUE(build.Compute(source));
  const std::vector<std::wstring> names = Names(build);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"x_2", L"x", L"x_3", L"x_4", L"x_5"}));
  EXPECT_EQ(Grid(build), (std::vector<std::wstring>{L"r|1|1|2|1"}));
}

TEST(CrosstabBuild, HoldsAtMostThreeHundredColumns) {
  std::vector<Row> rows;
  for (int v = 0; v < 150; ++v) {
    wchar_t key[8];
    swprintf(key, 8, L"%03d", v);
    rows.push_back({{key}, {L"r"}, static_cast<double>(v)});
  }
  TableSource source(rows);
  GVCrosstabBuild build(Shape(1, 1, {L"amount", L"amount"}));
  ASSERT_TRUE(build.Compute(source));
  EXPECT_TRUE(build.Overflowed());
  EXPECT_EQ(build.Columns().size(), 299u);
  EXPECT_EQ(build.GroupCount(), 149);
  EXPECT_EQ(build.Columns().back().headers, (std::vector<std::wstring>{L"148"}));
  EXPECT_EQ(build.Columns().back().name, L"amount_297");

  // One value: 299 column values fit exactly (1 + 299 = 300); the 300th is dropped.
  for (int v = 150; v < 300; ++v) rows.push_back({{std::to_wstring(v)}, {L"r"}, 1});
  TableSource many(rows);
  GVCrosstabBuild single(Shape(1, 1, {L"amount"}));
  ASSERT_TRUE(single.Compute(many));
  EXPECT_EQ(single.Columns().size(), 300u);
  EXPECT_TRUE(single.Overflowed());
  rows.pop_back();
  TableSource fits(rows);
  GVCrosstabBuild exact(Shape(1, 1, {L"amount"}));
  ASSERT_TRUE(exact.Compute(fits));
  EXPECT_EQ(exact.Columns().size(), 300u);
  EXPECT_FALSE(exact.Overflowed());
}

TEST(CrosstabBuild, AColumnValueWithATabOrLineBreakKeepsOneHeaderPerColumn) {
  TableSource source({{{L"a\tb"}, {L"r"}, 1}, {{L"c\r\nd"}, {L"r"}, 2}});
  GVCrosstabBuild build(Shape(1, 1, {L"amount"}));
  ASSERT_TRUE(build.Compute(source));
  EXPECT_EQ(build.HeaderTexts(), (std::vector<std::wstring>{L"a b", L"c  d"}));
  EXPECT_EQ(build.FindGroup({L"a b"}), 1);
}

TEST(CrosstabBuild, RefusesAShapeWithoutLevelsOrValues) {
  TableSource source({{{L"1"}, {L"r"}, 1}});
  EXPECT_FALSE(GVCrosstabBuild(Shape(0, 1, {L"a"})).Compute(source));
  EXPECT_FALSE(GVCrosstabBuild(Shape(1, 1, {})).Compute(source));
  TableSource empty({});
  GVCrosstabBuild build(Shape(1, 1, {L"a"}));
  EXPECT_TRUE(build.Compute(empty));
  EXPECT_EQ(build.RowCount(), 0);
  EXPECT_EQ(build.Columns().size(), 1u);
}

// --- the crosstabdata texts ------------------------------------------------------------------

TEST(CrosstabData, WritesAndReadsTheHeadersOfThreeLevels) {
  TableSource source({{{L"2000", L"q1", L"jan"}, {L"r"}, 1},
                      {{L"2000", L"q1", L"feb"}, {L"r"}, 2},
                      {{L"2000", L"q2", L"apr"}, {L"r"}, 3},
                      {{L"2001 x", L"q1", L"jan"}, {L"r"}, 4}});
  GVCrosstabBuild build(Shape(3, 1, {L"amount", L"val"}));
  ASSERT_TRUE(build.Compute(source));
  const std::vector<std::wstring> texts = gvCrosstabDataTexts(build);
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"feb\tfeb\tjan\tjan\tapr\tapr\tjan\tjan", L"q1 4\tq2 2\tq1 2",
                                              L"2000 6\t2001 x 2"}));
  std::vector<std::vector<std::wstring>> headers;
  ASSERT_TRUE(gvCrosstabParseHeaders(texts, 8, &headers));
  ASSERT_EQ(headers.size(), 8u);
  EXPECT_EQ(headers[0], (std::vector<std::wstring>{L"2000", L"q1", L"feb"}));
  EXPECT_EQ(headers[5], (std::vector<std::wstring>{L"2000", L"q2", L"apr"}));
  EXPECT_EQ(headers[7], (std::vector<std::wstring>{L"2001 x", L"q1", L"jan"}));
  // Every group is found again from its headers.
  EXPECT_EQ(gvCrosstabMatchStatic(build, headers, 2), (std::vector<int>{1, 3, 5, 7}));
}

TEST(CrosstabData, RefusesTextsThatDoNotFitTheDataColumns) {
  struct Case {
    std::vector<std::wstring> texts;
    bool fits;
  };
  const Case cases[] = {
      {{L"a\tb\tc", L"x 2\ty 1"}, true},    {{L"a\tb\tc", L"x 2"}, false},  // one column short
      {{L"a\tb\tc", L"x 2\ty 2"}, false},                                   // runs past the last column
      {{L"a\tb\tc", L"x 3\ty 0"}, true},                                    // an empty span adds nothing
      {{L"a\tb\tc", L"x -1\ty 4"}, false},                                  // not a count
      {{L"a\tb\tc", L"x two\ty 1"}, false},                                 // not a count
      {{L"a\tb\tc", L"x\ty 3"}, true},                                      // an entry without a blank is skipped
      {{L"a\tb\tc", L""}, false},           {{L"a\tb"}, true},              // the last column gets no headers
  };
  for (const Case& c : cases) {
    std::vector<std::vector<std::wstring>> headers;
    EXPECT_EQ(gvCrosstabParseHeaders(c.texts, 3, &headers), c.fits)
        << std::string(c.texts.back().begin(), c.texts.back().end());
  }
  std::vector<std::vector<std::wstring>> headers;
  ASSERT_TRUE(gvCrosstabParseHeaders({L"a\tb"}, 3, &headers));
  EXPECT_TRUE(headers[2].empty());
}

TEST(CrosstabData, AStaticTableIgnoresColumnValuesItDoesNotName) {
  TableSource source({{{L"2000"}, {L"r"}, 1}, {{L"2001"}, {L"r"}, 2}, {{L"2002"}, {L"r"}, 3}});
  GVCrosstabBuild build(Shape(1, 1, {L"amount"}));
  ASSERT_TRUE(build.Compute(source));
  std::vector<std::vector<std::wstring>> headers;
  ASSERT_TRUE(gvCrosstabParseHeaders({L"2002\t1999\t2000"}, 3, &headers));
  EXPECT_EQ(gvCrosstabMatchStatic(build, headers, 1), (std::vector<int>{3, -1, 1}));
}

// --- damaged input ------------------------------------------------------------------------------

// Cut and changed crosstab sections and crosstabdata texts are refused or read, never
// more: the same seed gives the same cases on every run.
TEST(CrosstabDamagedInput, SectionsImagesAndHeaderTextsNeverFailTheEngine) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  const std::wstring section = kCrosstab;
  const wchar_t alphabet[] = L"()=\"~, \tabc1xyz;";
  for (int round = 0; round < 200; ++round) {
    std::wstring damaged = section.substr(0, next(static_cast<uint32_t>(section.size()) + 1));
    for (int n = static_cast<int>(next(4)); n > 0 && !damaged.empty(); --n)
      damaged[next(static_cast<uint32_t>(damaged.size()))] = alphabet[next(static_cast<uint32_t>(wcslen(alphabet)))];
    Report report(std::wstring(kHead) + damaged + L"\r\n");
    if (report.instance) {
      wchar_t* text = gvWriteReportSyntax(report.instance, nullptr);
      if (text) KcPoolFree(report.instance->pool, text);
    }
  }
  // An image whose crosstab part is changed byte by byte loads or is refused.
  Report report(std::wstring(kHead) + kCrosstab);
  ASSERT_NE(report.instance, nullptr) << report.error;
  uint32_t length = 0;
  void* bytes = gvObjectImageSave(report.instance, &length, 0);
  ASSERT_NE(bytes, nullptr);
  std::vector<uint8_t> image(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + length);
  KcPoolFree(report.instance->pool, bytes);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> damaged = image;
    for (int n = 0; n < 4; ++n)
      damaged[8 + next(static_cast<uint32_t>(damaged.size() - 8))] = static_cast<uint8_t>(next(256));
    wchar_t error[256] = {};
    Report loaded(gvObjectImageLoad(damaged.data(), damaged.size(), nullptr, error, 256));
  }
  const wchar_t pieces[] = L"a 1\t -2x 99999999999 ";
  for (int round = 0; round < 500; ++round) {
    std::vector<std::wstring> texts(1 + next(3));
    for (std::wstring& text : texts)
      for (int n = static_cast<int>(next(12)); n > 0; --n) text += pieces[next(static_cast<uint32_t>(wcslen(pieces)))];
    std::vector<std::vector<std::wstring>> headers;
    const int columns = static_cast<int>(next(6));
    if (gvCrosstabParseHeaders(texts, columns, &headers)) {
      EXPECT_EQ(headers.size(), static_cast<size_t>(columns));
      for (const std::vector<std::wstring>& list : headers)
        if (!list.empty()) {
          EXPECT_EQ(list.size(), texts.size());
        }
    }
  }
}

// --- the computation over a report's rows -------------------------------------------------

std::vector<std::wstring> heardMessages;
void __stdcall Hear(const GVInstance*, const wchar_t* text) { heardMessages.push_back(text ? text : L""); }

// A report of the head's columns with `rows` as its data and `definition` as its crosstab.
std::wstring WithRows(const std::wstring& definition, const std::wstring& rows) {
  return std::wstring(kHead) + L"data(" + rows + L")\r\n" + definition;
}

TEST(CrosstabRows, ComputesTheReportsRowsWithSumsAndNulls) {
  Report report(true,
                WithRows(L"crosstab(band=foreground columns=\"year\" rows=\"region\" "
                         L"values=\"sum(amount for crosstab), count(amount for crosstab), amount * 2\")\r\n",
                         L"\"east\" 2000 1, \"east\" 2000 2, \"east\" 2001 5, \"west\" 2002 7, \"west\" 2000 null,"
                         L" \"west\" 2000 4"));
  ASSERT_NE(report.instance, nullptr) << report.error;
  ASSERT_EQ(report.instance->rowData->RowCount(0), 6);
  std::unique_ptr<GVCrosstabBuild> build;
  const GVCrosstabOutcome outcome = gvCrosstabComputeRows(report.instance, &build);
  ASSERT_TRUE(outcome.computed);
  EXPECT_EQ(outcome.message, 0);
  ASSERT_NE(build, nullptr);
  EXPECT_EQ(build->GroupCount(), 3);
  // Per year: the sum and the count of the amounts that are not null, and the plain
  // value at the cell's last row (sorted by region within the year).
  EXPECT_EQ(Names(*build), (std::vector<std::wstring>{L"region", L"amount", L"amount_1", L"val", L"amount_2",
                                                      L"amount_3", L"val_1", L"amount_4", L"amount_5", L"val_2"}));
  EXPECT_EQ(Grid(*build), (std::vector<std::wstring>{L"east|3|2|4|5|1|10|-|-|-", L"west|4|1|8|-|-|-|7|1|14"}));
  EXPECT_EQ(build->HeaderTexts()[0], L"2000");
  EXPECT_EQ(build->HeaderTexts()[3], L"2001");
}

std::vector<std::wstring> ComputedCells(const std::wstring& definition, const std::wstring& rows) {
  Report report(true, WithRows(definition, rows));
  EXPECT_NE(report.instance, nullptr) << report.error;
  std::unique_ptr<GVCrosstabBuild> build;
  if (!report.instance || !gvCrosstabComputeRows(report.instance, &build).computed) return {};
  return Grid(*build, true);
}

// Aggregates alone are added up row by row into their cells; with a plain value, or with
// far more cells than rows, each cell's rows are gathered first. Keys read straight from
// a column and keys evaluated from an expression give the same crosstab.
TEST(CrosstabRows, EveryWayOfComputingGivesTheSameCells) {
  const std::wstring rows =
      L"\"east\" 2000 1, \"east\" 2000 2.5, \"east\" 2001 null, \"west\" 2002 7, \"west\" 2000 null,"
      L" \"west\" 2000 -4, \"east\" 2000 null";
  const std::wstring aggregates =
      L"sum(amount for crosstab), count(amount for crosstab), min(amount for crosstab), max(amount for crosstab), "
      L"avg(amount for crosstab)";
  const std::vector<std::wstring> expected{L"east|3.5|2|1|2.5|1.75|-|0|-|-|-|-|-|-|-|-",
                                           L"west|-4|1|-4|-4|-4|-|-|-|-|-|7|1|7|7|7"};
  // With the amount of each cell's last row after the aggregates.
  const std::vector<std::wstring> withLast{L"east|3.5|2|1|2.5|1.75|-|-|0|-|-|-|-|-|-|-|-|-|-",
                                           L"west|-4|1|-4|-4|-4|-4|-|-|-|-|-|-|7|1|7|7|7|7"};
  struct Case {
    const wchar_t* columns;
    const wchar_t* rows;
    const wchar_t* last;  // a plain value after the aggregates, or none
    const std::vector<std::wstring>& cells;
  };
  for (const Case& c : {Case{L"year", L"region", L"", expected}, Case{L"year + 0", L"lower(region)", L"", expected},
                        Case{L"year", L"region", L", amount", withLast}}) {
    SCOPED_TRACE(std::wstring(c.columns) + L" / " + c.rows + c.last);
    EXPECT_EQ(ComputedCells(L"crosstab(band=foreground columns=\"" + std::wstring(c.columns) + L"\" rows=\"" + c.rows +
                                L"\" values=\"" + aggregates + c.last + L"\")\r\n",
                            rows),
              c.cells);
  }

  // Rows on a diagonal, with keys read from columns and evaluated: 40 rows make 1,600
  // cells, whose slots the rows met still fit; 100 rows make 10,000, far more than the
  // slots may take, so that each cell is found by its rows.
  for (const int size : {40, 100}) {
    std::wstring diagonal;
    for (int i = 0; i < size; ++i)
      diagonal += (i ? L", \"r" : L"\"r") + std::to_wstring(100 + i) + L"\" " + std::to_wstring(1000 + i) + L" " +
                  std::to_wstring(i) + L".5";
    for (const wchar_t* keys : {L"columns=\"year\" rows=\"region\"", L"columns=\"year + 0\" rows=\"lower(region)\""}) {
      SCOPED_TRACE(std::to_wstring(size) + L" " + keys);
      const std::vector<std::wstring> cells = ComputedCells(
          L"crosstab(band=foreground " + std::wstring(keys) + L" values=\"sum(amount for crosstab)\")\r\n", diagonal);
      ASSERT_EQ(cells.size(), static_cast<size_t>(size));
      for (int i = 0; i < size; ++i) {
        std::wstring line = L"r" + std::to_wstring(100 + i);
        for (int g = 0; g < size; ++g) line += g == i ? L"|" + std::to_wstring(i) + L".5" : std::wstring(L"|-");
        EXPECT_EQ(cells[static_cast<size_t>(i)], line);
      }
    }
  }
}

TEST(CrosstabRows, SourceNamesNameTheSourceColumns) {
  Report report(true, WithRows(L"crosstab(band=foreground columns=\"yr\" rows=\"area\" "
                               L"values=\"sum(total for crosstab)\" sourcenames=\"Area, yr,total\")\r\n",
                               L"\"east\" 2000 1, \"east\" 2000 2, \"west\" 2001 5"));
  ASSERT_NE(report.instance, nullptr) << report.error;
  std::unique_ptr<GVCrosstabBuild> build;
  ASSERT_TRUE(gvCrosstabComputeRows(report.instance, &build).computed);
  EXPECT_EQ(Names(*build), (std::vector<std::wstring>{L"area", L"total", L"total_1"}));
  EXPECT_EQ(Grid(*build), (std::vector<std::wstring>{L"east|3|-", L"west|-|5"}));
  // The report's columns are the source columns: they keep the source names.
  EXPECT_EQ(Describe(report.instance, L"#1.name #2.name #3.name"), L"area\nyr\ntotal");
  EXPECT_EQ(Describe(report.instance, L"evaluate('total', 3)"), L"5");
}

// A generated crosstab whose definition names its source columns by source names: a
// changed list of the shown report reads over its kept source, the source's columns
// named by them, and a new definition matched against it reads so too.
TEST(CrosstabRows, ListsOverSourceNamesReadAgainstTheKeptSource) {
  Report report(true, WithRows(L"crosstab(band=foreground columns=\"yr\" rows=\"area\" "
                               L"values=\"sum(total for crosstab)\" sourcenames=\"area, yr, total\" "
                               L"crosstabonly=yes)\r\n",
                               L"\"east\" 2000 1, \"east\" 2000 2, \"west\" 2001 5"));
  ASSERT_NE(report.instance, nullptr) << report.error;
  Report generated(gvCrosstabRebuild(report.instance));
  ASSERT_NE(generated.instance, nullptr);
  GVInstance* g = generated.instance;
  Report source(gvCrosstabReadSource(g));
  ASSERT_NE(source.instance, nullptr);
  GVCrosstabGobRecord* shown = CrosstabOf(g);
  GVExprNode* columns = gvCrosstabParseListOver(g, source.instance, L"area");
  GVExprNode* rows = gvCrosstabParseListOver(g, source.instance, L"yr");
  ASSERT_NE(columns, nullptr);
  ASSERT_NE(rows, nullptr);
  gvExprFree(g, shown->columns);
  gvExprFree(g, shown->rows);
  shown->columns = columns;
  shown->rows = rows;
  ASSERT_TRUE(gvCrosstabTakeDefinition(g, source.instance));
  EXPECT_EQ(ListText(CrosstabOf(source.instance)->columns), L"area");
  std::unique_ptr<GVCrosstabBuild> build;
  ASSERT_TRUE(gvCrosstabComputeRows(source.instance, &build).computed);
  EXPECT_EQ(Grid(*build), (std::vector<std::wstring>{L"2000|3|-", L"2001|-|5"}));

  GVInstance* made = nullptr;
  gvCrosstabModifyDynamic(g, &made, gvCrosstabMatchDefinition(g, L"yr", L"area", L"count(total for crosstab)"));
  ASSERT_NE(made, nullptr);
  Report redefined(made);
  EXPECT_EQ(Describe(made, L"gridvale.table.crosstabdata evaluate('total', 1) evaluate('total_1', 2)"),
            L"2000\t2001\n2\n1");
}

TEST(CrosstabRows, SeparatesRowKeysThatOnlyAJoiningUnderscoreWouldMerge) {
  std::wstring head = kHead;
  head.replace(head.find(L" column=(type=long"), 0,
               L" column=(type=char(10) updatewhereclause=yes name=city dbname=\"city\")\r\n");
  Report report(
      true,
      head + L"data(\"a_b\" \"c\" 1 10, \"a\" \"b_c\" 1 20)\r\n" +
          L"crosstab(band=foreground columns=\"year\" rows=\"region, city\" values=\"sum(amount for crosstab)\")\r\n");
  ASSERT_NE(report.instance, nullptr) << report.error;
  std::unique_ptr<GVCrosstabBuild> build;
  ASSERT_TRUE(gvCrosstabComputeRows(report.instance, &build).computed);
  EXPECT_EQ(Grid(*build), (std::vector<std::wstring>{L"a|b_c|20", L"a_b|c|10"}));
}

TEST(CrosstabRows, TheColumnLimitEndsInItsWarningOnce) {
  std::wstring rows;
  for (int v = 0; v < 150; ++v) rows += (v ? L", " : L"") + std::wstring(L"\"r\" ") + std::to_wstring(1000 + v) + L" 1";
  Report report(true, WithRows(L"crosstab(band=foreground columns=\"year\" rows=\"region\" "
                               L"values=\"sum(amount for crosstab), amount * 2\")\r\n",
                               rows));
  ASSERT_NE(report.instance, nullptr) << report.error;
  std::unique_ptr<GVCrosstabBuild> build;
  const GVCrosstabOutcome outcome = gvCrosstabComputeRows(report.instance, &build);
  ASSERT_TRUE(outcome.computed);
  EXPECT_EQ(outcome.message, GV_CROSSTAB_MESSAGE_OVERFLOW);
  EXPECT_EQ(build->Columns().size(), 299u);
  EXPECT_EQ(build->Columns()[297].name, L"amount_148");
  EXPECT_EQ(build->Columns()[298].name, L"val_148");
  heardMessages.clear();
  gvSetMessageListener(Hear);
  gvCrosstabShowMessage(report.instance, outcome.message);
  gvSetMessageListener(nullptr);
  EXPECT_EQ(heardMessages, (std::vector<std::wstring>{L"Warning: Crosstab can hold only up to 300 columns."}));
}

// The crosstab made from a report retrieves as its source does: by its SELECT or its
// procedure call, with the same arguments.
TEST(CrosstabRebuild, RetrievesByTheSourcesStatementAndArguments) {
  for (const std::wstring statement : {L"retrieve=\"select region, year, amount from sales where region = :who\"",
                                       L"procedure=\"execute sp_sales :who\""}) {
    std::wstring head = kHead;
    const std::wstring last = L"dbname=\"amount\"))";
    head.replace(head.find(last), last.size(),
                 L"dbname=\"amount\")\r\n " + statement + L"\r\n arguments=((\"who\", string)))");
    Report report(true, head + L"data(\"east\" 2000 1 \"west\" 2001 5)\r\n" +
                            L"crosstab(band=foreground columns=\"year\" rows=\"region\" "
                            L"values=\"sum(amount for crosstab)\" crosstabonly=yes)\r\n");
    ASSERT_NE(report.instance, nullptr) << report.error;
    Report rebuilt(gvCrosstabRebuild(report.instance));
    ASSERT_NE(rebuilt.instance, nullptr);
    const std::wstring written = WrittenSyntax(rebuilt.instance);
    EXPECT_NE(written.find(statement), std::wstring::npos) << written;
    EXPECT_NE(written.find(L"arguments=((\"who\", string))"), std::wstring::npos) << written;
    EXPECT_EQ(rebuilt.instance->rowData->RowCount(0), 2);
  }
}

TEST(CrosstabRebuild, MakesOneColumnPerColumnValueAndItsCells) {
  std::wstring head = kHead;
  head.replace(head.find(L"processing=4)"), 13, L"processing=4 crosstab.dynamic=yes)");
  Report report(true, head + L"data(\"east\" 2000 1 \"east\" 2000 2 \"east\" 2001 5 \"west\" 2002 7)\r\n" +
                          L"crosstab(band=foreground columns=\"year\" rows=\"region\" "
                          L"values=\"sum(amount for crosstab)\" crosstabonly=yes)\r\n");
  ASSERT_NE(report.instance, nullptr) << report.error;
  Report rebuilt(gvCrosstabRebuild(report.instance));
  ASSERT_NE(rebuilt.instance, nullptr);
  GVInstance* r = rebuilt.instance;
  EXPECT_EQ(Describe(r, L"gridvale.column.count"), L"4");
  EXPECT_EQ(Describe(r, L"#1.name #2.name #3.name #4.name"), L"region\namount\namount_1\namount_2");
  EXPECT_EQ(Describe(r, L"gridvale.table.crosstabdata"), L"2000\t2001\t2002");
  EXPECT_EQ(Describe(r, L"gridvale.crosstab.columns"), L"year");
  EXPECT_EQ(r->rowData->RowCount(0), 2);
  EXPECT_EQ(Describe(r, L"evaluate('amount', 1) evaluate('amount_1', 1) evaluate('isnull(amount_2)', 1)"),
            L"3\n5\ntrue");
  EXPECT_EQ(Describe(r, L"evaluate('region', 2) evaluate('amount_2', 2) evaluate('isnull(amount)', 2)"),
            L"west\n7\ntrue");
  EXPECT_EQ(CrosstabOf(r)->dynamic, 1);
  EXPECT_EQ(Describe(r, L"amount_t.text amount_1_t.text region_t.text grand_sum_amount_t.text"),
            L"2000\n2001\nRegion\nGrand Total ");
  EXPECT_EQ(Describe(r, L"grand_sum_amount.expression evaluate('grand_sum_amount', 1)"), L"crosstabsum(1)\n8");

  // Its written source compiles again to the same columns.
  wchar_t* text = gvWriteReportSyntax(r, nullptr);
  ASSERT_NE(text, nullptr);
  Report again{std::wstring(text)};
  KcPoolFree(r->pool, text);
  ASSERT_NE(again.instance, nullptr) << again.error;
  EXPECT_EQ(Describe(again.instance, L"#1.name #2.name #3.name #4.name"), L"region\namount\namount_1\namount_2");
}

// A report source splits into its top-level sections: quoted texts (with "~"
// escapes and either quote) and nested parentheses stay inside, statements are
// skipped, and a section that does not close ends the source.
TEST(CrosstabInPlace, SplitsASourceIntoItsSections) {
  struct Case {
    const wchar_t* source;
    std::vector<std::wstring> keywords;
    std::vector<std::wstring> texts;
  };
  const Case cases[] = {
      {L"release 17;\r\ntable(column=(type=long name=a) retrieve=\"select (a) from t\")\r\ntext(text=\"x\")",
       {L"table", L"text"},
       {L"table(column=(type=long name=a) retrieve=\"select (a) from t\")", L"text(text=\"x\")"}},
      {L"header[2](height=60 ) compute(expression=\"f(~\") )\" x='a)b') tail",
       {L"header[2]", L"compute"},
       {L"header[2](height=60 )", L"compute(expression=\"f(~\") )\" x='a)b')"}},
      {L"detail (height=1) text(text=\"never closed)", {L"detail"}, {L"detail (height=1)"}},
      {L"", {}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<GVSyntaxSection> sections = gvCrosstabSplitSections(c.source);
    std::vector<std::wstring> keywords, texts;
    for (const GVSyntaxSection& section : sections) {
      keywords.push_back(section.keyword);
      texts.push_back(section.text);
    }
    EXPECT_EQ(keywords, c.keywords) << c.source;
    EXPECT_EQ(texts, c.texts) << c.source;
  }
}

// A generated dynamic crosstab computed again from rows with another column value is
// rebuilt in place: the same instance gets a data column and a header text for it,
// the look its columns were given, and its template answers describe meanwhile.
TEST(CrosstabInPlace, AGeneratedCrosstabGrowsByANewColumnValue) {
  std::wstring head = kHead;
  head.replace(head.find(L"processing=4)"), 13, L"processing=4 crosstab.dynamic=yes)");
  const std::wstring definition =
      L"crosstab(band=foreground columns=\"year\" rows=\"region\" values=\"sum(amount for crosstab)\" "
      L"crosstabonly=yes)\r\n";
  Report report(true, head + L"data(\"east\" 2000 1 \"east\" 2001 5)\r\n" + definition);
  Report more(true, head + L"data(\"east\" 2000 1 \"east\" 2001 5 \"west\" 2002 7)\r\n" + definition);
  ASSERT_NE(report.instance, nullptr) << report.error;
  ASSERT_NE(more.instance, nullptr) << more.error;
  Report rebuilt(gvCrosstabRebuild(report.instance));
  ASSERT_NE(rebuilt.instance, nullptr);
  GVInstance* r = rebuilt.instance;
  ASSERT_EQ(gvModify(r->report, L"amount.color=255"), nullptr);
  ASSERT_EQ(Describe(r, L"gridvale.column.count"), L"3");

  std::unique_ptr<GVCrosstabBuild> build;
  ASSERT_TRUE(gvCrosstabComputeRows(more.instance, &build).computed);
  ASSERT_TRUE(gvCrosstabRebuildInPlace(r, more.instance, *build));
  // The template is the report as it was generated.
  EXPECT_EQ(Describe(r, L"gridvale.column.count"), L"3");
  r->crosstabStaticMode = 1;
  EXPECT_EQ(Describe(r, L"gridvale.column.count #4.name gridvale.table.crosstabdata"),
            L"4\namount_2\n2000\t2001\t2002");
  // Every data column takes the look of its value's first column.
  EXPECT_EQ(Describe(r, L"amount_2_t.text amount_1_t.text amount_2.color amount_1.color"), L"2002\n2001\n255\n255");
  EXPECT_EQ(r->rowData->RowCount(0), 0);

  // A source whose definition does not compute leaves the report as it was.
  Report none(true, head + L"data(\"east\" 2000 1)\r\n");
  ASSERT_NE(none.instance, nullptr) << none.error;
  EXPECT_FALSE(gvCrosstabRebuildInPlace(r, none.instance, *build));
  EXPECT_EQ(Describe(r, L"gridvale.column.count #4.name"), L"4\namount_2");
}

// After a rebuild, a change of the template's objects shows at once: every data
// column made from the changed column takes its look, the rows computed again.
TEST(CrosstabInPlace, AChangedTemplateShowsAtOnce) {
  std::wstring head = kHead;
  head.replace(head.find(L"processing=4)"), 13, L"processing=4 crosstab.dynamic=yes)");
  const std::wstring definition =
      L"crosstab(band=foreground columns=\"year\" rows=\"region\" values=\"sum(amount for crosstab)\" "
      L"crosstabonly=yes)\r\n";
  Report report(true, head + L"data(\"east\" 2000 1 \"east\" 2001 5 \"west\" 2002 7)\r\n" + definition);
  ASSERT_NE(report.instance, nullptr) << report.error;
  Report rebuilt(gvCrosstabRebuild(report.instance));
  ASSERT_NE(rebuilt.instance, nullptr);
  GVInstance* r = rebuilt.instance;
  std::unique_ptr<GVCrosstabBuild> build;
  ASSERT_TRUE(gvCrosstabComputeRows(report.instance, &build).computed);
  ASSERT_TRUE(gvCrosstabRebuildInPlace(r, report.instance, *build));
  gvCrosstabShowBuild(r, report.instance, *build, 0, nullptr);

  ASSERT_EQ(gvModify(r->report, L"amount.color=65280 region.font.weight=700"), nullptr);
  r->crosstabStaticMode = 1;
  EXPECT_EQ(Describe(r, L"amount.color amount_1.color amount_2.color region.font.weight gridvale.column.count"),
            L"65280\n65280\n65280\n700\n4");
  EXPECT_EQ(Describe(r, L"evaluate('region', 2) evaluate('amount_2', 2)"), L"west\n7");
}

// A definition given at run time rebuilds the same generated crosstab in place: static
// while it is in static mode, dynamic otherwise; a refused one keeps the definition.
TEST(CrosstabInPlace, ADefinitionIsStaticInStaticMode) {
  const std::wstring definition =
      L"crosstab(band=foreground columns=\"year\" rows=\"region\" values=\"sum(amount for crosstab)\" "
      L"crosstabonly=yes)\r\n";
  Report report(true, std::wstring(kHead) + L"data(\"east\" 2000 1 \"east\" 2001 5 \"west\" 2002 7)\r\n" + definition);
  ASSERT_NE(report.instance, nullptr) << report.error;
  for (const uint8_t mode : {uint8_t{1}, uint8_t{0}}) {
    SCOPED_TRACE(mode);
    Report rebuilt(gvCrosstabRebuild(report.instance));
    ASSERT_NE(rebuilt.instance, nullptr);
    GVInstance* r = rebuilt.instance;
    r->crosstabStaticMode = mode;
    ASSERT_EQ(gvCrosstabApplyDefinition(r, L"year", L"region", L"count(amount for crosstab)"), 0);
    EXPECT_EQ(CrosstabOf(r)->dynamic, mode ? 0 : 1);
    EXPECT_EQ(r->crosstabStaticMode, mode);
    r->crosstabStaticMode = 1;
    EXPECT_EQ(Describe(r, L"gridvale.crosstab.values gridvale.table.crosstabdata evaluate('amount_1', 1)"),
              L"count(amount for crosstab)\n2000\t2001\t2002\n1");
    EXPECT_EQ(gvCrosstabApplyDefinition(r, L"nosuch", L"region", L"count(amount for crosstab)"), 38);
    EXPECT_EQ(Describe(r, L"gridvale.crosstab.columns gridvale.column.count"), L"year\n4");
  }
}

// A generated crosstab takes crosstab.staticmode before its template exists. In static
// mode a new definition given through gvCrosstabModifyStatic makes a static crosstab of
// the rows it keeps, with a column group per column value those rows hold; shown rows
// that bring another column value later fill the columns it has and add none.
TEST(CrosstabRebuild, StaticModeAndTheStaticRebuildOfANewDefinition) {
  std::wstring head = kHead;
  head.replace(head.find(L"processing=4)"), 13, L"processing=4 crosstab.dynamic=yes)");
  Report report(true, head + L"data(\"east\" 2000 1 \"east\" 2001 5 \"west\" 2000 2)\r\n" +
                          L"crosstab(band=foreground columns=\"year\" rows=\"region\" "
                          L"values=\"sum(amount for crosstab)\" crosstabonly=yes)\r\n");
  ASSERT_NE(report.instance, nullptr) << report.error;
  Report generated(gvCrosstabRebuild(report.instance));
  ASSERT_NE(generated.instance, nullptr);
  GVInstance* g = generated.instance;
  ASSERT_EQ(g->crosstabSource, nullptr);
  EXPECT_EQ(Describe(g, L"gridvale.crosstab.staticmode"), L"no");
  EXPECT_EQ(Modify(g, L"gridvale.crosstab.staticmode=yes"), L"");
  EXPECT_EQ(Describe(g, L"gridvale.crosstab.staticmode"), L"yes");

  GVInstance* made = nullptr;
  gvCrosstabModifyStatic(g, &made, gvCrosstabMatchDefinition(g, L"region", L"year", L"sum(amount for crosstab)"));
  ASSERT_NE(made, nullptr);
  Report swapped(made);
  EXPECT_EQ(Describe(made, L"gridvale.crosstab.dynamic gridvale.crosstab.columns gridvale.crosstab.staticmode"),
            L"no\nregion\nno");
  EXPECT_EQ(Describe(made, L"gridvale.column.count #1.name #2.name #3.name gridvale.table.crosstabdata"),
            L"3\nyear\namount\namount_1\neast\twest");
  EXPECT_EQ(Describe(made,
                     L"evaluate('year', 1) evaluate('amount', 1) evaluate('amount_1', 1) "
                     L"evaluate('amount', 2) evaluate('isnull(amount_1)', 2)"),
            L"2000\n1\n2\n5\ntrue");

  Report more(true, head + L"data(\"east\" 2000 1 \"north\" 2000 8 \"west\" 2001 3)\r\n" +
                        L"crosstab(band=foreground columns=\"region\" rows=\"year\" "
                        L"values=\"sum(amount for crosstab)\" crosstabonly=yes)\r\n");
  ASSERT_NE(more.instance, nullptr) << more.error;
  std::unique_ptr<GVCrosstabBuild> build;
  ASSERT_TRUE(gvCrosstabComputeRows(more.instance, &build).computed);
  int message = 0;
  EXPECT_EQ(gvCrosstabShowBuild(made, more.instance, *build, 0, &message), 2);
  EXPECT_EQ(message, 0);
  EXPECT_EQ(Describe(made,
                     L"gridvale.column.count gridvale.table.crosstabdata evaluate('amount', 1) "
                     L"evaluate('amount_1', 2)"),
            L"3\neast\twest\n1\n3");
}

// Two row expressions: the report is made, sorted on both row columns.
TEST(CrosstabRebuild, TwoRowExpressionsSortOnBothRowColumns) {
  Report report(true, std::wstring(kHead) +
                          L"data(\"west\" 2000 4 \"east\" 2001 2 \"east\" 2000 1 \"east\" 2002 3)\r\n" +
                          L"crosstab(band=foreground columns=\"amount\" rows=\"region, year\" "
                          L"values=\"count(amount for crosstab)\")\r\n");
  ASSERT_NE(report.instance, nullptr) << report.error;
  Report rebuilt(gvCrosstabRebuild(report.instance));
  ASSERT_NE(rebuilt.instance, nullptr);
  GVInstance* r = rebuilt.instance;
  EXPECT_EQ(Describe(r, L"gridvale.table.sort"), L"region A,year A");
  std::wstring order;
  for (int row = 1; row <= 4; ++row)
    order += Describe(r, (L"evaluate('region + string(year)', " + std::to_wstring(row) + L")").c_str()) + L" ";
  EXPECT_EQ(order, L"east2000 east2001 east2002 west2000 ");
}

TEST(CrosstabRebuild, KeepsEveryDigitAndNamesHeadersApartFromColumns) {
  // A row column named like a header text's name pushes that name on.
  std::wstring head = kHead;
  head.replace(head.find(L"name=region dbname"), 18, L"name=amount_t dbname");
  Report report(true, head + L"data(\"east\" 2000 0.1 \"east\" 2000 0.2)\r\n" +
                          L"crosstab(band=foreground columns=\"year\" rows=\"amount_t\" "
                          L"values=\"sum(amount for crosstab)\")\r\n");
  ASSERT_NE(report.instance, nullptr) << report.error;
  Report rebuilt(gvCrosstabRebuild(report.instance));
  ASSERT_NE(rebuilt.instance, nullptr);
  EXPECT_EQ(Describe(rebuilt.instance, L"#1.name #2.name amount_t1.text"), L"amount_t\namount\n2000");
  EXPECT_EQ(Describe(rebuilt.instance, L"evaluate('amount = 0.1 + 0.2', 1)"), L"true");
}

// Two column expressions and two aggregate values: after every outer column value a
// subtotal per value (count totalled with crosstabsum), and a grand total per value;
// the totals add up the row's data columns of their value and outer column value.
TEST(CrosstabRebuild, SubtotalsAndGrandTotalsOfEachValue) {
  Report report(true, std::wstring(L"release 17;\r\ngridvale(units=0 processing=4)\r\nheader(height=100)\r\n"
                                   L"summary(height=0)\r\nfooter(height=0)\r\ndetail(height=80)\r\n"
                                   L"table(column=(type=char(20) name=region dbname=\"region\")\r\n"
                                   L" column=(type=char(5) name=product dbname=\"product\")\r\n"
                                   L" column=(type=long name=year dbname=\"year\")\r\n"
                                   L" column=(type=number name=amount dbname=\"amount\"))\r\n"
                                   L"data(\"east\" \"a\" 2000 1 \"east\" \"b\" 2000 2 \"we~\"st\" \"a\" 2000 4 "
                                   L"\"east\" \"a\" 2001 8)\r\n"
                                   L"crosstab(band=foreground columns=\"region, product\" rows=\"year\" "
                                   L"values=\"sum(amount for crosstab), count(amount for crosstab)\" "
                                   L"crosstabonly=yes)\r\n"));
  ASSERT_NE(report.instance, nullptr) << report.error;
  Report rebuilt(gvCrosstabRebuild(report.instance));
  ASSERT_NE(rebuilt.instance, nullptr);
  GVInstance* r = rebuilt.instance;
  EXPECT_EQ(Describe(r, L"gridvale.column.count"), L"7");
  EXPECT_EQ(Describe(r,
                     L"sum_amount.expression count_amount.expression grand_sum_amount.expression "
                     L"grand_count_amount.expression sum_amount_1.expression"),
            L"crosstabsum(1, 2, \"east\")\ncrosstabsum(2, 2, \"east\")\ncrosstabsum(1)\ncrosstabsum(2)\n"
            L"crosstabsum(1, 2, \"we~\"st\")");
  EXPECT_EQ(Describe(r,
                     L"evaluate('year', 1) evaluate('sum_amount', 1) evaluate('count_amount', 1) "
                     L"evaluate('sum_amount_1', 1) evaluate('grand_sum_amount', 1) "
                     L"evaluate('grand_count_amount', 1)"),
            L"2000\n3\n2\n4\n7\n3");
  EXPECT_EQ(Describe(r, L"evaluate('sum_amount', 2) evaluate('grand_sum_amount', 2) evaluate('grand_count_amount', 2)"),
            L"8\n8\n1");
  // Headers: the value headers over the data columns, the row column in heading form;
  // with several values the grand totals' blank headings give way to their labels.
  EXPECT_EQ(Describe(r, L"year_t.text amount_t.text grand_sum_amount_t.text"), L"Year\nSum Of Amount!");
  // The column expressions' names on top, each region above its run, each product above
  // its values, the subtotal labels, then "Total" with each value header.
  EXPECT_EQ(Describe(r, L"obj_1.text obj_2.text obj_3.text obj_4.text obj_5.text obj_3.band obj_5.band"),
            L"Region\nProduct\neast\nwe\"st\na\nheader[2]\nheader[3]");
  EXPECT_EQ(Describe(r, L"obj_8.text obj_9.text obj_12.text obj_13.text obj_12.band"),
            L"east Sum Of Amount\neast Count Of Amount\nTotal Sum Of Amount\nTotal Count Of Amount\nheader[2]");
}

int heardStatus = 0;
LRESULT CALLBACK HearStatus(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  if (HIWORD(wParam) == 2338) ++heardStatus;
  return 0;
}

TEST(CrosstabRebuild, TellsTheHostEachStepWhenAsked) {
  Report report(true, WithRows(L"crosstab(band=foreground columns=\"year\" rows=\"region\" "
                               L"values=\"sum(amount for crosstab)\")\r\n",
                               L"\"east\" 2000 1"));
  ASSERT_NE(report.instance, nullptr) << report.error;
  heardStatus = 0;
  gvSetHostCallback(report.instance, HearStatus, 0);
  gvSetEventMasks(report.instance, ~0x2000u, 0);
  { Report quiet(gvCrosstabRebuild(report.instance)); }
  EXPECT_EQ(heardStatus, 0);  // not asked for
  gvSetEventMasks(report.instance, 0x2000, 0);
  { Report told(gvCrosstabRebuild(report.instance)); }
  // Columns, rows, building; the text argument is gone once each is delivered.
  EXPECT_EQ(heardStatus, 3);
  EXPECT_EQ(report.instance->eventText, nullptr);
}

TEST(CrosstabRows, NothingIsComputedWithoutADefinitionOrRows) {
  std::unique_ptr<GVCrosstabBuild> build;
  Report none(true, WithRows(L"", L"\"east\" 2000 1"));
  ASSERT_NE(none.instance, nullptr) << none.error;
  EXPECT_EQ(gvCrosstabComputeRows(none.instance, &build).message, 0);
  EXPECT_EQ(build, nullptr);

  Report empty(std::wstring(kHead) + kCrosstab);
  ASSERT_NE(empty.instance, nullptr) << empty.error;
  const GVCrosstabOutcome outcome = gvCrosstabComputeRows(empty.instance, &build);
  EXPECT_FALSE(outcome.computed);
  EXPECT_EQ(outcome.message, 0);

  // Lists that name no column of the report end in the refresh message.
  Report stale(true, WithRows(L"crosstab(band=foreground columns=\"nosuch\" rows=\"region\" values=\"amount\")\r\n",
                              L"\"east\" 2000 1"));
  ASSERT_NE(stale.instance, nullptr) << stale.error;
  const GVCrosstabOutcome refused = gvCrosstabComputeRows(stale.instance, &build);
  EXPECT_FALSE(refused.computed);
  EXPECT_EQ(refused.message, GV_CROSSTAB_MESSAGE_REFRESH);
  heardMessages.clear();
  gvSetMessageListener(Hear);
  gvCrosstabShowMessage(stale.instance, refused.message);
  gvSetMessageListener(nullptr);
  EXPECT_EQ(heardMessages, (std::vector<std::wstring>{L"Please refresh your crosstab definition."}));
}

}  // namespace

// The definition lists: the source report names its own columns, a report of computed
// crosstab rows its definition's source names; the expressions split at the commas outside quotes and
// parentheses, and an empty one or a missing source gives its own status.
TEST(CrosstabLists, SourceNamesAndTheExpressionsAsWritten) {
  std::vector<std::wstring> names, rows, columns, values;
  Report report(std::wstring(kHead) + kCrosstab);
  ASSERT_NE(report.instance, nullptr) << report.error;
  EXPECT_EQ(gvCrosstabDefinitionLists(report.instance, &names, &rows, &columns, &values), GV_CROSSTAB_LISTS_DONE);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"region", L"year", L"amount"}));
  EXPECT_EQ(rows, std::vector<std::wstring>{L"region"});
  EXPECT_EQ(columns, std::vector<std::wstring>{L"year"});
  EXPECT_EQ(values, (std::vector<std::wstring>{L"sum(amount for crosstab)", L"count(amount for crosstab)"}));

  const std::wstring computed =
      std::wstring(kHead).replace(std::wstring(kHead).find(L"))\r\n"), 4, L") crosstabdata=\"2000\")\r\n");
  struct Case {
    const wchar_t* definition;
    int status;
    std::vector<std::wstring> names, values;
  } cases[] = {
      {L"crosstab(band=foreground columns=\"y\" rows=\"r\" sourcenames=\"r, y, amt\" "
       L"values=\"sum(a for crosstab), if(r = ~\"a, (b~\", 1, 2)\")",
       GV_CROSSTAB_LISTS_DONE,
       {L"r", L"y", L"amt"},
       {L"sum(a for crosstab)", L"if(r = \"a, (b\", 1, 2)"}},
      {L"crosstab(band=foreground columns=\"y\" rows=\"r\" sourcenames=\"r, y, a\" values=\"sum(a for crosstab),,\")",
       GV_CROSSTAB_LISTS_BAD_LIST,
       {},
       {}},
      {L"crosstab(band=foreground columns=\"y\" rows=\"r\" values=\"sum(a for crosstab)\")",
       GV_CROSSTAB_LISTS_NO_SOURCE,
       {},
       {}},
  };
  for (const Case& c : cases) {
    Report generated(computed + c.definition + L"\r\n");
    ASSERT_NE(generated.instance, nullptr) << generated.error;
    EXPECT_EQ(gvCrosstabDefinitionLists(generated.instance, &names, &rows, &columns, &values), c.status)
        << generated.error;
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(values, c.values);
  }
  Report none(kHead);
  EXPECT_EQ(gvCrosstabDefinitionLists(none.instance, &names, &rows, &columns, &values), GV_CROSSTAB_LISTS_NO_SOURCE);
}

// --- copying a template's objects -------------------------------------------------------

// A generated dynamic crosstab with two column levels and two values: row column year,
// data columns per region and product, a subtotal of each value after every region, and
// a grand total of each value.
GVInstance* TwoLevelCrosstab(Report& report) {
  EXPECT_NE(report.instance, nullptr) << report.error;
  return report.instance ? gvCrosstabRebuild(report.instance) : nullptr;
}

const wchar_t kTwoLevels[] =
    L"release 17;\r\ngridvale(units=0 processing=4 crosstab.dynamic=yes)\r\nheader(height=100)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\ndetail(height=80)\r\n"
    L"table(column=(type=char(20) name=region dbname=\"region\")\r\n"
    L" column=(type=char(5) name=product dbname=\"product\")\r\n"
    L" column=(type=long name=year dbname=\"year\")\r\n"
    L" column=(type=number name=amount dbname=\"amount\"))\r\n"
    L"data(\"east\" \"a\" 2000 1 \"east\" \"b\" 2000 2 \"west\" \"a\" 2000 4 \"east\" \"a\" 2001 8)\r\n"
    L"crosstab(band=foreground columns=\"region, product\" rows=\"year\" "
    L"values=\"sum(amount for crosstab), count(amount for crosstab)\" crosstabonly=yes)\r\n";

// The object of that name, found as describe finds it.
GVGobRecord* Named(GVInstance* instance, const wchar_t* name) {
  GVGridvale* report = instance ? instance->report : nullptr;
  if (!report) return nullptr;
  if (!report->GobTable()) report->RebuildNameTables();
  auto* gob = static_cast<GVGob*>(KcHashFind(report->GobTable(), name));
  return gob ? gob->Record() : nullptr;
}

TEST(CrosstabCopy, UniqueNamesAreFreeInTheReportAndItsTemplate) {
  Report source(true, kTwoLevels);
  Report made(TwoLevelCrosstab(source));
  ASSERT_NE(made.instance, nullptr);
  GVGridvale* report = made.instance->report;
  auto unique = [&](unsigned long counter, const wchar_t* stem) {
    wchar_t* name = report->UniqueObjectName(nullptr, counter, stem);
    std::wstring text = name ? name : L"(null)";
    if (name) KcPoolFree(made.instance->pool, name);
    return text;
  };
  ASSERT_NE(Named(made.instance, L"amount_1"), nullptr);
  ASSERT_EQ(Named(made.instance, L"amount_1_1"), nullptr);
  const std::wstring longStem(41, L'q'), freeStem(40, L'q');
  const struct {
    unsigned long counter;
    const wchar_t* stem;
    std::wstring name;
  } cases[] = {
      {1, L"amount_9", L"amount_9"},    // a free stem is the name
      {1, L"Amount_9", L"amount_9"},    // names are kept in lower case
      {1, L"amount_1", L"amount_1_1"},  // a taken stem takes a number
      {1, L"amount", L"amount_6"},      // the first free number from the counter on
      {7, L"amount", L"amount_7"},
      {1, longStem.c_str(), std::wstring(34, L'q') + L"_1"},  // 41 characters: cut to 34, even when free
      {1, freeStem.c_str(), freeStem},
      {1, nullptr, L"obj_14"},  // no stem: the first free obj name
      {1, L"", L"obj_14"},
  };
  for (const auto& c : cases) EXPECT_EQ(unique(c.counter, c.stem), c.name) << (c.stem ? c.stem : L"(none)");

  // The template holds the names the report had when it was made.
  std::vector<GVCrosstabTemplateColumn> list;
  ASSERT_TRUE(gvCrosstabTemplatePrepare(made.instance, &list));
  // With an object the name is its own and taken from then on; its old name stays
  // taken by the template.
  GVGobRecord* text = Named(made.instance, L"obj_1");
  ASSERT_NE(text, nullptr);
  wchar_t* given = report->UniqueObjectName(text, 1, L"year_label");
  ASSERT_NE(given, nullptr);
  EXPECT_STREQ(text->name, L"year_label");
  EXPECT_EQ(Named(made.instance, L"year_label"), text);
  EXPECT_EQ(Named(made.instance, L"obj_1"), nullptr);
  EXPECT_EQ(unique(1, L"year_label"), L"year_label_1");
  EXPECT_EQ(unique(1, L"obj_1"), L"obj_1_1");
  EXPECT_EQ(unique(1, nullptr), L"obj_14");
  // A column and its object hold the same name.
  EXPECT_EQ(unique(1, L"year"), L"year_1");

  // Without a template an object's old name is free again.
  Report other(TwoLevelCrosstab(source));
  ASSERT_NE(other.instance, nullptr);
  ASSERT_NE(other.instance->report->SetObjectName(Named(other.instance, L"obj_1"), L"renamed"), nullptr);
  wchar_t* name = other.instance->report->UniqueObjectName(nullptr, 1, L"obj_1");
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, L"obj_1");
  KcPoolFree(other.instance->pool, name);
}

TEST(CrosstabCopy, TemplateColumnsInTheOrderARebuildCopiesThem) {
  Report source(true, kTwoLevels);
  Report made(TwoLevelCrosstab(source));
  ASSERT_NE(made.instance, nullptr);
  std::vector<GVCrosstabTemplateColumn> list;
  ASSERT_TRUE(gvCrosstabTemplatePrepare(made.instance, &list));
  GVInstance* t = made.instance->crosstabSource;
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t, made.instance);
  std::wstring order;
  for (const GVCrosstabTemplateColumn& c : list) {
    order += std::wstring(c.object->name) + L":" + std::to_wstring(c.kind) + L":" + std::to_wstring(c.level) + L" ";
    EXPECT_EQ(c.headerSlots, std::vector<int16_t>(4, 0));
    EXPECT_EQ(c.copies, 0);
  }
  // year; the data columns of east/a, east/b, west/a; the subtotals after east and west
  // (level 2); the grand totals.
  EXPECT_EQ(order,
            L"year:0:0 amount:1:0 amount_1:1:0 amount_2:1:0 amount_3:1:0 amount_4:1:0 amount_5:1:0 "
            L"sum_amount:3:2 count_amount:3:2 sum_amount_1:3:2 count_amount_1:3:2 "
            L"grand_sum_amount:4:0 grand_count_amount:4:0 ");
  // A second call keeps the template.
  ASSERT_TRUE(gvCrosstabTemplatePrepare(made.instance, &list));
  EXPECT_EQ(made.instance->crosstabSource, t);

  // Each template object's band is the report's band of the same place.
  GVGridvale* report = made.instance->report;
  EXPECT_EQ(report->BandMatchingObject(Named(t, L"amount_1")), made.instance->detailBand);
  GVGobRecord* header = Named(t, L"obj_3");
  ASSERT_NE(header, nullptr);
  ASSERT_NE(header->band, t->headerBands);
  EXPECT_EQ(report->BandMatchingObject(header), Named(made.instance, L"obj_3")->band);
  EXPECT_EQ(report->BandMatchingObject(Named(t, L"year_t")), Named(made.instance, L"year_t")->band);
  EXPECT_EQ(report->BandMatchingObject(Named(t, L"obj_1")), made.instance->headerBands);
  EXPECT_EQ(report->BandMatchingObject(Named(made.instance, L"year_t")), nullptr);  // not a template object
}

TEST(CrosstabCopy, TextsOfCopies) {
  EXPECT_EQ(GVCrosstabGV::ExpandPlaceholders(L"2001", L"@year Sum Of Amount"), L"2001 Sum Of Amount");
  EXPECT_EQ(GVCrosstabGV::ExpandPlaceholders(L"x", L"a @b @c"), L"a x x");
  EXPECT_EQ(GVCrosstabGV::ExpandPlaceholders(L"x", L"no placeholder"), L"no placeholder");
  EXPECT_EQ(gvCrosstabExpandSubtotal(L"crosstabsum(1, 2, \"@region\")", L"we\"st"), L"crosstabsum(1, 2, \"we~\"st\")");
  EXPECT_EQ(gvCrosstabExpandSubtotal(L"crosstabsum(1, 2, \"@a~\"b\") + 1", L"east"),
            L"crosstabsum(1, 2, \"east\") + 1");
  EXPECT_EQ(gvCrosstabExpandSubtotal(L"crosstabsum(1)", L"east"), L"crosstabsum(1)");
  EXPECT_EQ(
      gvCrosstabRenameInText(L"Amount * 2 + amount_1 + 'amount' + \"a~\"amount\" + f(amount)", L"amount", L"amount_2"),
      L"amount_2 * 2 + amount_1 + 'amount' + \"a~\"amount\" + f(amount_2)");
  // Names of rebuilt columns: 389 characters and a group number pass 390.
  EXPECT_EQ(gvCrosstabGroupColumnName(L"amount", 3, 1), L"amount_1");
  EXPECT_EQ(gvCrosstabGroupColumnName(std::wstring(388, L'a'), 3, 1), std::wstring(388, L'a') + L"_1");
  EXPECT_EQ(gvCrosstabGroupColumnName(std::wstring(389, L'a'), 3, 1), L"column_3_1");
  EXPECT_EQ(gvCrosstabGroupColumnName(std::wstring(389, L'a'), 5, 12), L"column_5_12");
  // Rebuilt columns: the first group keeps the template's names, later groups take
  // their number; names of two values of one stem never meet.
  EXPECT_EQ(gvCrosstabRebuiltColumnNames({L"region", L"amount"}, 1, 1, 4),
            (std::vector<std::wstring>{L"region", L"amount", L"amount_1", L"amount_2"}));
  EXPECT_EQ(gvCrosstabRebuiltColumnNames({L"region", L"amount", L"amount_1"}, 1, 2, 7),
            (std::vector<std::wstring>{L"region", L"amount", L"amount_1", L"amount_1_1", L"amount_1_1_1", L"amount_2",
                                       L"amount_1_2"}));
  const std::wstring long389(389, L'a');
  EXPECT_EQ(gvCrosstabRebuiltColumnNames({L"region", long389}, 1, 1, 3),
            (std::vector<std::wstring>{L"region", long389, L"column_2_1"}));
  EXPECT_TRUE(gvCrosstabRebuiltColumnNames({L"region"}, 1, 1, 3).empty());
  std::wstring copyable;
  for (uint16_t kind = 0; kind <= 15; ++kind) copyable += gvCrosstabCopyableKind(kind) ? L'1' : L'0';
  EXPECT_EQ(copyable, L"1111111101010100");
}

// A generated dynamic crosstab of one column level (amount, amount_1 for 2000 and
// 2001), its amount column coloured by an expression and its heading a placeholder.
GVInstance* OneLevelCrosstab(Report& source) {
  EXPECT_NE(source.instance, nullptr) << source.error;
  GVInstance* r = source.instance ? gvCrosstabRebuild(source.instance) : nullptr;
  if (!r) return nullptr;
  wchar_t* failed = gvModify(r->report,
                             L"amount.color=\"0~tif(amount > 2, 255, 0)\" amount_t.text=\"@year Total\" "
                             L"grand_sum_amount.color=\"0~tif(grand_sum_amount > 5, 255, 0)\"");
  EXPECT_EQ(failed, nullptr);
  return r;
}

std::wstring OneLevelSource() {
  std::wstring head = kHead;
  head.replace(head.find(L"processing=4)"), 13, L"processing=4 crosstab.dynamic=yes)");
  return head + L"data(\"east\" 2000 1 \"east\" 2001 5 \"west\" 2000 7)\r\n" +
         L"crosstab(band=foreground columns=\"year\" rows=\"region\" "
         L"values=\"sum(amount for crosstab)\" crosstabonly=yes)\r\n";
}

// The one-level crosstab with its template made.
struct WithTemplate {
  Report source{true, OneLevelSource()};
  Report made{OneLevelCrosstab(source)};
  GVInstance* r = made.instance;
  GVInstance* t = nullptr;
  WithTemplate() {
    std::vector<GVCrosstabTemplateColumn> list;
    if (r && gvCrosstabTemplatePrepare(r, &list)) t = r->crosstabSource;
  }
};

TEST(CrosstabCopy, AttributeValuesOfACopyFollowItsColumn) {
  WithTemplate w;
  ASSERT_NE(w.t, nullptr);
  GVInstance *r = w.r, *t = w.t;
  auto* from = reinterpret_cast<GVColumnGobRecord*>(Named(t, L"amount"));
  auto* to = reinterpret_cast<GVColumnGobRecord*>(Named(r, L"amount_1"));
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  ASSERT_NE(from->color, nullptr);
  // An expression: a copy reading the copy's column, its text written so.
  GVExprNode* translated = gvCrosstabTranslateExpression(r, &to->head, from->color, &from->head, from->color, true);
  ASSERT_NE(translated, nullptr);
  ASSERT_NE(translated, from->color);
  auto* value = reinterpret_cast<GVExprValue*>(translated);
  EXPECT_STREQ(value->text, L"0\tif(amount_1 > 2, 255, 0)");
  EXPECT_STREQ(reinterpret_cast<GVExprValue*>(from->color)->text, L"0\tif(amount > 2, 255, 0)");
  GVExprCollector refs{r, r->pool, r->subPool, KcListCreate(r->pool, r->subPool)};
  gvExprCollectColumnRefs(&refs, value->tree);
  ASSERT_NE(KcListFirst(refs.list), nullptr);
  EXPECT_EQ(static_cast<GVExprColumnRef*>(KcListFirst(refs.list))->column, to->columnNumber);
  KcListDestroy(refs.list);
  gvExprFree(r, translated);
  // Without the rename flag the copy reads what the template reads.
  translated = gvCrosstabTranslateExpression(r, &to->head, from->color, &from->head, from->color, false);
  ASSERT_NE(translated, nullptr);
  EXPECT_STREQ(reinterpret_cast<GVExprValue*>(translated)->text, L"0\tif(amount > 2, 255, 0)");
  gvExprFree(r, translated);
  // A constant is shared with the template, which keeps it.
  GVExprNode* y = from->y;
  ASSERT_NE(y, nullptr);
  ASSERT_EQ(reinterpret_cast<GVExprValue*>(y)->tree, nullptr);
  EXPECT_EQ(gvCrosstabTranslateExpression(r, &to->head, y, &from->head, to->y, true), y);
  EXPECT_EQ(reinterpret_cast<GVExprValue*>(y)->shared, 1);
  // A copied value with "@" placeholders in its text takes the given text.
  GVExprNode* heading = reinterpret_cast<GVTextGobRecord*>(Named(t, L"amount_t"))->text;
  GVExprNode* clone = gvCrosstabCloneAttribute(r, heading, L"2002");
  ASSERT_NE(clone, nullptr);
  EXPECT_STREQ(reinterpret_cast<GVExprValue*>(clone)->text, L"2002 Total");
  EXPECT_STREQ(reinterpret_cast<GVExprValue*>(clone)->value.text.constant, L"2002 Total");
  EXPECT_STREQ(reinterpret_cast<GVExprValue*>(heading)->value.text.constant, L"@year Total");
  gvExprFree(r, clone);
  EXPECT_EQ(gvCrosstabCloneAttribute(r, nullptr, L"x"), nullptr);
}

TEST(CrosstabCopy, CopiesOfTemplateObjectsAndTheirCleanUp) {
  WithTemplate w;
  ASSERT_NE(w.t, nullptr);
  GVInstance *r = w.r, *t = w.t;

  // A data column copied for the second group's column: its name made unique, its
  // colour reading its own column.
  GVCrosstabCopyRequest column;
  column.counter = 1;
  column.stem = L"amount_1";
  column.column = 3;
  GVGobRecord* copy = gvCrosstabCloneObject(r, Named(t, L"amount"), column);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->name, L"amount_1_1");
  EXPECT_EQ(copy->band, r->detailBand);
  EXPECT_EQ(Describe(r, L"amount_1_1.x amount_1_1.width amount_1_1.band"),
            Describe(t, L"amount.x amount.width amount.band"));
  EXPECT_STREQ(reinterpret_cast<GVExprValue*>(reinterpret_cast<GVColumnGobRecord*>(copy)->color)->text,
               L"0\tif(amount_1 > 2, 255, 0)");
  // Its own position and size, the template's other constants shared.
  auto* from = reinterpret_cast<GVColumnGobRecord*>(Named(t, L"amount"));
  auto* to = reinterpret_cast<GVColumnGobRecord*>(copy);
  EXPECT_NE(to->x, from->x);
  EXPECT_NE(to->width, from->width);
  EXPECT_STREQ(reinterpret_cast<GVExprValue*>(to->x)->text, reinterpret_cast<GVExprValue*>(from->x)->text);
  EXPECT_EQ(to->font, from->font);

  // A heading copied for a column value: its placeholder expanded.
  GVCrosstabCopyRequest heading;
  heading.counter = 1;
  heading.expand = L"2003";
  GVGobRecord* text = gvCrosstabCloneObject(r, Named(t, L"amount_t"), heading);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->name, L"amount_t_1");
  EXPECT_EQ(Describe(r, L"amount_t_1.text amount_t_1.band"), L"2003 Total\n" + Describe(t, L"amount_t.band"));
  EXPECT_EQ(Describe(t, L"amount_t.text"), L"@year Total");

  // A computed field keeping the template's name, which the report holds already: it
  // takes a number, and its expressions name it.
  GVGobRecord* total = gvCrosstabCloneObject(r, Named(t, L"grand_sum_amount"), {});
  ASSERT_NE(total, nullptr);
  EXPECT_STREQ(total->name, L"grand_sum_amount_1");
  EXPECT_STREQ(reinterpret_cast<GVExprValue*>(reinterpret_cast<GVComputeGobRecord*>(total)->color)->text,
               L"0\tif(grand_sum_amount_1 > 5, 255, 0)");
  EXPECT_EQ(Describe(r, L"grand_sum_amount_1.expression"), L"crosstabsum(1)");
  // Kinds that are not copied, and objects of no template.
  GVGobRecord* definition = t->report->FindCrosstabObject();
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(gvCrosstabCloneObject(r, definition, {}), nullptr);
  EXPECT_EQ(gvCrosstabCloneObject(r, Named(r, L"amount"), {}), nullptr);

  // The clean-up removes every copy; the template and the report's own objects stay.
  EXPECT_EQ(CrossTabCleanupDynamic(r), 3);
  EXPECT_EQ(Named(r, L"amount_1_1"), nullptr);
  EXPECT_EQ(Named(r, L"amount_t_1"), nullptr);
  EXPECT_EQ(Describe(r, L"amount_t.text amount_1.name"), L"@year Total\namount_1");
  EXPECT_STREQ(reinterpret_cast<GVExprValue*>(reinterpret_cast<GVColumnGobRecord*>(Named(t, L"amount"))->color)->text,
               L"0\tif(amount > 2, 255, 0)");
  EXPECT_EQ(CrossTabCleanupDynamic(r), 0);
  EXPECT_EQ(gvCrosstabCloneObject(r, Named(t, L"amount_t"), heading) != nullptr, true);
  EXPECT_STREQ(Named(r, L"amount_t_1") ? Named(r, L"amount_t_1")->name : L"", L"amount_t_1");
}

// A generated crosstab keeps its source rows in a temporary file that goes with it; read
// back, they are the source report's rows.
TEST(CrosstabSourceRows, KeptInATemporaryFileThatGoesWithTheReport) {
  Report source(true, OneLevelSource());
  ASSERT_NE(source.instance, nullptr) << source.error;
  EXPECT_FALSE(gvCrosstabHoldsComputedRows(source.instance));
  EXPECT_EQ(gvCrosstabReadSource(source.instance), nullptr);  // a source report keeps none
  std::wstring file;
  {
    Report made(gvCrosstabRebuild(source.instance));
    ASSERT_NE(made.instance, nullptr);
    EXPECT_TRUE(gvCrosstabHoldsComputedRows(made.instance));
    file = static_cast<GVCrosstabGV*>(made.instance->report)->Source().streamFile;
    ASSERT_FALSE(file.empty());
    EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    Report read(gvCrosstabReadSource(made.instance));
    ASSERT_NE(read.instance, nullptr);
    ASSERT_EQ(read.instance->rowData->RowCount(0), 3);
    EXPECT_EQ(Describe(read.instance, L"evaluate('region + string(year) + string(amount)', 3)"), L"west20007");
    EXPECT_FALSE(gvCrosstabHoldsComputedRows(read.instance));
    // Its definition lists name the kept source's columns.
    std::vector<std::wstring> names, rows, columns, values;
    EXPECT_EQ(gvCrosstabDefinitionLists(made.instance, &names, &rows, &columns, &values), GV_CROSSTAB_LISTS_DONE);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"region", L"year", L"amount"}));
    EXPECT_EQ(columns, (std::vector<std::wstring>{L"year"}));
  }
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Values that are no aggregates make a crosstab without totals, static or dynamic.
TEST(CrosstabRebuild, ValuesWithoutAnAggregateMakeACrosstabWithoutTotals) {
  Report report(true, WithRows(L"crosstab(band=foreground columns=\"year\" rows=\"region\" values=\"amount * 2\" "
                               L"crosstabonly=yes)\r\n",
                               L"\"east\" 2000 1, \"east\" 2001 5, \"west\" 2000 7"));
  ASSERT_NE(report.instance, nullptr) << report.error;
  for (auto generate : {gvCrossTabDef, gvCrossTabDefDynamic}) {
    GVInstance* made = nullptr;
    generate(report.instance, &made);
    ASSERT_NE(made, nullptr);
    Report generated(made);
    EXPECT_EQ(Describe(made, L"gridvale.column.count #1.name #2.name #3.name gridvale.table.crosstabdata"),
              L"3\nregion\nval\nval_1\n2000\t2001");
    EXPECT_EQ(
        Describe(made, L"evaluate('val', 1) evaluate('val_1', 1) evaluate('val', 2) evaluate('isnull(val_1)', 2)"),
        L"2\n10\n14\ntrue");
  }
}

// A dynamic crosstab generated over no rows takes a new definition, given in place or
// by a modified list, and makes its placeholder group by it.
TEST(CrosstabInPlace, ANewDefinitionOverNoRowsMakesThePlaceholderGroup) {
  std::wstring head = kHead;
  head.replace(head.find(L"processing=4)"), 13, L"processing=4 crosstab.dynamic=yes)");
  Report report(head +
                L"crosstab(band=foreground columns=\"year\" rows=\"region\" "
                L"values=\"sum(amount for crosstab)\" crosstabonly=yes)\r\n");
  ASSERT_NE(report.instance, nullptr) << report.error;
  GVInstance* made = nullptr;
  gvCrossTabDefDynamic(report.instance, &made);
  ASSERT_NE(made, nullptr);
  Report generated(made);
  ASSERT_EQ(gvCrosstabDefine(made, L"region", L"year", L"count(amount for crosstab)"), 0);
  made->crosstabStaticMode = 1;
  EXPECT_EQ(Describe(made, L"gridvale.crosstab.rows gridvale.column.count #1.name #2.name"), L"year\n2\nyear\namount");
  made->crosstabStaticMode = 0;
  EXPECT_EQ(Modify(made, L"gridvale.crosstab.rows='amount'"), L"");
  made->crosstabStaticMode = 1;
  EXPECT_EQ(Describe(made, L"gridvale.crosstab.rows gridvale.column.count #1.name #2.name"),
            L"amount\n2\namount\namount_1");
  EXPECT_EQ(made->rowData->RowCount(0), 0);
}

// --- random definitions --------------------------------------------------------------

namespace {

// A list text of a definition and whether it reads over the fuzzed table's columns.
struct ListChoice {
  const wchar_t* text;
  bool reads;
};

const ListChoice kColumnLists[] = {
    {L"year", true},         {L"region", true},
    {L"city", true},         {L"upper(region)", true},
    {L"year, region", true}, {L"string(year) + 'q'", true},
    {L"mod(year, 2)", true}, {L"if(isnull(city), 'none', city)", true},
    {L"nosuch", false},      {L"year, nosuch", false},
    {L"upper(", false},      {L"", false},
    {L"year,", false},       {L" , ", false},
};
const ListChoice kRowLists[] = {
    {L"region", true},  {L"city", true}, {L"region, city", true}, {L"upper(region)", true}, {L"year", true},
    {L"nosuch", false}, {L"", false},    {L"region,", false},     {L"(region", false},
};
const ListChoice kValueLists[] = {
    {L"sum(amount for crosstab)", true},
    {L"count(amount for crosstab)", true},
    {L"max(year for crosstab)", true},
    {L"min(amount for crosstab)", true},
    {L"avg(amount for crosstab)", true},
    {L"amount * 2", true},
    {L"sum(amount for crosstab), count(region for crosstab)", true},
    {L"region", true},
    {L"sum(nosuch for crosstab)", false},
    {L"", false},
    {L"sum(amount for crosstab", false},
    {L"nosuch * 2", false},
};

struct Definition {
  ListChoice lists[3];  // columns, rows, values
  bool Reads() const { return lists[0].reads && lists[1].reads && lists[2].reads; }
};

std::wstring Squeezed(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text)
    if (!std::iswspace(c)) out += static_cast<wchar_t>(std::towlower(c));
  return out;
}

std::vector<std::wstring> SplitList(const std::wstring& text) {
  std::vector<std::wstring> parts(1);
  int depth = 0;
  bool quoted = false;
  for (wchar_t c : text) {
    if (c == L'\'') quoted = !quoted;
    if (!quoted && c == L'(') ++depth;
    if (!quoted && c == L')') --depth;
    if (!quoted && depth == 0 && c == L',') {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
  }
  for (std::wstring& part : parts) part = Squeezed(part);
  return parts;
}

bool IsName(const std::wstring& text) { return std::regex_match(text, std::wregex(L"[a-z][a-z0-9_]*")); }

// The name a generated crosstab gives the column of a row expression or a value, before
// the "_n" that keeps names apart.
std::wstring RowStem(const std::wstring& row) { return IsName(row) ? row : L"row_column"; }
std::wstring ValueStem(const std::wstring& value) {
  std::wsmatch m;
  if (std::regex_match(value, m, std::wregex(L"(sum|count|max|min|avg)\\(([a-z][a-z0-9_]*)forcrosstab\\)")))
    return m[2].str();
  return IsName(value) ? value : L"val";
}

bool MadeFrom(const std::wstring& name, const std::wstring& stem) {
  return name == stem || std::regex_match(name, std::wregex(stem + L"_[0-9]+"));
}

// What the shown report holds, whatever crosstab.staticmode addresses: the request is
// answered in static mode, which is then put back.
std::wstring DescribeShown(GVInstance* instance, const std::wstring& request) {
  const std::wstring mode = Describe(instance, L"gridvale.crosstab.staticmode");
  Modify(instance, L"gridvale.crosstab.staticmode=yes");
  const std::wstring answer = Describe(instance, request);
  Modify(instance, L"gridvale.crosstab.staticmode=" + mode);
  return answer;
}

// An answer of success holds: the shown report's definition is `want` and its columns
// are those the definition makes, a row column for each row expression and whole groups
// of data columns, one for each value.
void ExpectApplied(GVInstance* made, const Definition& want, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(want.Reads()) << "success for a definition that does not read";
  const std::wstring lists =
      DescribeShown(made, L"gridvale.crosstab.columns gridvale.crosstab.rows gridvale.crosstab.values");
  EXPECT_EQ(Squeezed(lists),
            Squeezed(std::wstring(want.lists[0].text) + L"\n" + want.lists[1].text + L"\n" + want.lists[2].text));
  const std::vector<std::wstring> rows = SplitList(want.lists[1].text);
  const std::vector<std::wstring> values = SplitList(want.lists[2].text);
  const int count = _wtoi(DescribeShown(made, L"gridvale.column.count").c_str());
  const int rowColumns = static_cast<int>(rows.size());
  const int valueCount = static_cast<int>(values.size());
  ASSERT_GT(count, rowColumns);
  EXPECT_EQ((count - rowColumns) % valueCount, 0) << count << " columns";
  std::wstring request;
  for (int c = 1; c <= count; ++c) request += L"#" + std::to_wstring(c) + L".name ";
  std::vector<std::wstring> names;
  const std::wstring answer = DescribeShown(made, request);
  for (size_t at = 0; at <= answer.size();) {
    const size_t end = std::min(answer.find(L'\n', at), answer.size());
    names.push_back(answer.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(static_cast<int>(names.size()), count) << answer;
  for (int c = 0; c < count; ++c) {
    const std::wstring stem = c < rowColumns ? RowStem(rows[static_cast<size_t>(c)])
                                             : ValueStem(values[static_cast<size_t>((c - rowColumns) % valueCount)]);
    EXPECT_TRUE(MadeFrom(names[static_cast<size_t>(c)], stem))
        << "column " << c + 1 << " is " << testing::PrintToString(names[static_cast<size_t>(c)]) << ", not from "
        << testing::PrintToString(stem);
  }
}

std::wstring FuzzedReport(const Definition& d, bool dynamic, bool withRows) {
  std::wstring text =
      L"release 17;\r\n"
      L"gridvale(units=0 processing=4" +
      std::wstring(dynamic ? L" crosstab.dynamic=yes" : L"") +
      L")\r\n"
      L"header(height=100)\r\n"
      L"detail(height=80)\r\n"
      L"table(column=(type=char(10) name=region dbname=\"region\")\r\n"
      L" column=(type=char(10) name=city dbname=\"city\")\r\n"
      L" column=(type=long name=year dbname=\"year\")\r\n"
      L" column=(type=number name=amount dbname=\"amount\"))\r\n";
  if (withRows)
    text +=
        L"data(\"east\" \"oslo\" 2000 1, \"east\" null 2000 2, \"west\" \"rome\" 2001 null, "
        L"\"west\" \"rome\" 2002 7, \"north\" \"oslo\" 2001 3.5)\r\n";
  return text + L"crosstab(band=foreground columns=\"" + d.lists[0].text + L"\" rows=\"" + d.lists[1].text +
         L"\" values=\"" + d.lists[2].text + L"\" crosstabonly=yes)\r\n";
}

template <size_t N>
const ListChoice& Pick(std::mt19937& random, const ListChoice (&choices)[N], bool reading) {
  // Most picks read, so that the definitions made reach the computation.
  if (reading) {
    std::vector<const ListChoice*> good;
    for (const ListChoice& c : choices)
      if (c.reads) good.push_back(&c);
    return *good[std::uniform_int_distribution<size_t>(0, good.size() - 1)(random)];
  }
  return choices[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

Definition RandomDefinition(std::mt19937& random) {
  const bool reading = std::uniform_int_distribution<int>(0, 2)(random) != 0;
  return {{Pick(random, kColumnLists, reading), Pick(random, kRowLists, reading), Pick(random, kValueLists, reading)}};
}

}  // namespace

// Seeded random definitions over a small table, generated static and dynamic, over rows
// and over none, then changed at run time by each road a host has (a new report of a
// matched definition, the definition applied in place, each list modified): nothing
// crashes, a definition that does not read is refused, and every success shows the
// definition it answered for with the columns that definition makes.
TEST(CrosstabFuzz, RandomDefinitionsAreAppliedOrRefused) {
  std::mt19937 random(20270101);
  int made = 0, changed = 0;
  for (int n = 0; n < 300; ++n) {
    const Definition first = RandomDefinition(random);
    const bool dynamic = random() % 2 == 0, withRows = random() % 4 != 0, kind = random() % 2 == 0;
    const std::string what =
        "case " + std::to_string(n) + ": " + testing::PrintToString(FuzzedReport(first, dynamic, withRows));
    SCOPED_TRACE(what);
    Report report(withRows, FuzzedReport(first, dynamic, withRows));
    if (!report.instance) {
      EXPECT_FALSE(first.Reads()) << report.error;
      continue;
    }
    GVInstance* generated = nullptr;
    (kind ? gvCrossTabDefDynamic : gvCrossTabDef)(report.instance, &generated);
    if (!generated) {
      // Only a static crosstab over no rows has nothing to show.
      EXPECT_FALSE(first.Reads() && (kind || withRows)) << "a definition that reads made nothing";
      continue;
    }
    Report shown(generated);
    ++made;
    ExpectApplied(generated, first, "generated");
    if (testing::Test::HasFatalFailure()) return;

    const Definition second = RandomDefinition(random);
    SCOPED_TRACE(testing::PrintToString(std::wstring(L"then: ") + second.lists[0].text + L" | " + second.lists[1].text +
                                        L" | " + second.lists[2].text));
    switch (random() % 3) {
      case 0: {
        GVInstance* again = nullptr;
        const bool dynamicAgain = random() % 2 == 0;
        GVCrosstabMatch* match =
            gvCrosstabMatchDefinition(generated, second.lists[0].text, second.lists[1].text, second.lists[2].text);
        if (match) (dynamicAgain ? gvCrosstabModifyDynamic : gvCrosstabModifyStatic)(generated, &again, match);
        if (again) {
          Report redefined(again);
          ++changed;
          ExpectApplied(again, second, "a new report of a matched definition");
        } else {
          EXPECT_FALSE(second.Reads() && (dynamicAgain || withRows)) << "a matched definition that reads made nothing";
        }
        break;
      }
      case 1: {
        const int32_t refused =
            gvCrosstabDefine(generated, second.lists[0].text, second.lists[1].text, second.lists[2].text);
        if (refused == 0) {
          ++changed;
          ExpectApplied(generated, second, "the definition applied in place");
        } else {
          EXPECT_FALSE(second.Reads()) << "a definition that reads was refused: " << refused;
          ExpectApplied(generated, first, "the refused definition left the crosstab as it was");
        }
        break;
      }
      default: {
        Definition now = first;
        const wchar_t* keys[] = {L"columns", L"rows", L"values"};
        for (int i = 0; i < 3; ++i) {
          const std::wstring answer =
              Modify(generated, std::wstring(L"gridvale.crosstab.") + keys[i] + L"=\"" + second.lists[i].text + L"\"");
          if (answer.empty()) {
            EXPECT_TRUE(second.lists[i].reads) << "a list that does not read was taken";
            now.lists[i] = second.lists[i];
          } else {
            EXPECT_FALSE(second.lists[i].reads) << "a list that reads was refused: " << testing::PrintToString(answer);
          }
        }
        changed += now.lists[0].text != first.lists[0].text || now.lists[1].text != first.lists[1].text ||
                   now.lists[2].text != first.lists[2].text;
        ExpectApplied(generated, now, "each list modified");
        break;
      }
    }
    if (testing::Test::HasFatalFailure()) return;
  }
  // The cases reach the computation, not only the refusals.
  EXPECT_GT(made, 100);
  EXPECT_GT(changed, 50);
}
