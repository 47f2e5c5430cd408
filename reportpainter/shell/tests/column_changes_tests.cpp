// A change of the report's column list through the columns view's rules, and what it
// leaves of the report: computed fields, the filter, the sort keys, the group levels'
// break expressions and the OLE controls' client names that no longer compile become
// comments or go, each told by its warning, and the written report holds them so; a
// rich-text report's computed input fields are checked the same way.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "gvengine/gve_walk.h"
#include "kxsystem.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/report_loader.h"
#include "layout/report_records.h"
#include "layout/richtext_fields.h"
#include "layout/tests/painter_context_fixture.h"
#include "shell/column_changes.h"
#include "shell/columns_view.h"
#include "sourcewriter/source_sections.h"

namespace {

std::vector<std::wstring> g_boxes;
void CALLBACK HearBoxes(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text ? text : L"");
}

const wchar_t kSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=b dbname=\"b\") column=(type=char(20) name=s dbname=\"s\") "
    L"column=(type=long name=n dbname=\"n\") retrieve=\"select b, s, n from t\" filter=\"s = 'a' and b > 0\" "
    L"sort=\"b A, s D, n A\")\r\n"
    L"group(level=1 header.height=20 trailer.height=20 by=(\"b\", \"s\") )\r\n"
    L"group(level=2 header.height=20 trailer.height=20 by=(\"s\") )\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=b)\r\n"
    L"column(band=detail id=2 x=\"80\" y=\"2\" height=\"16\" width=\"60\" name=s)\r\n"
    L"column(band=detail id=3 x=\"150\" y=\"2\" height=\"16\" width=\"60\" name=n)\r\n"
    L"compute(band=detail expression=\"b + n\" x=\"220\" y=\"2\" height=\"16\" width=\"60\" name=c_sum)\r\n"
    L"compute(band=detail expression=\"upper(s) + 'x'\" x=\"290\" y=\"2\" height=\"16\" width=\"60\" name=c_text)\r\n"
    L"compute(band=detail expression=\"/* s */\" x=\"360\" y=\"2\" height=\"16\" width=\"60\" name=c_note)\r\n"
    L"ole(band=summary x=\"10\" y=\"0\" height=\"30\" width=\"60\" name=o_1 clientname=\"'row ' + s\")\r\n";

class ColumnChanges : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    PainterContextTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(pgvReloadReport(&context_, kSource, GV_RELOAD_SYNTAX), 0);
    ASSERT_NE(Data(), nullptr);
    ASSERT_EQ(Data()->columnCount, 3);
    ASSERT_EQ(Data()->levelCount, 2);
  }
  GvDataDefinition* Data() { return context_.layout ? context_.layout->data : nullptr; }
  KXDrawGob* Named(const wchar_t* name) {
    for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob; gob = kxDrawGetGobNext(context_.canvas, gob))
      if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob));
          record && record->name && wcscmp(record->name, name) == 0)
        return gob;
    return nullptr;
  }
  const GvControlRecord* Record(const wchar_t* name) {
    KXDrawGob* gob = Named(name);
    return gob ? static_cast<const GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob)) : nullptr;
  }
  // The written report, compiled again: the expressions of the computed fields named (as
  // its source holds them: the engine gives no value for a comment), the describe answers,
  // one a line, then the group levels' break columns as the report's walk gives them.
  std::wstring Written(const std::vector<const wchar_t*>& computes, const std::vector<const wchar_t*>& requests) {
    wchar_t* source = nullptr;
    if (pgvPrepareSource(&context_, &source) <= 0 || !source) return L"(no source)";
    GveObject* report = GveCreateFromSyntax(source, nullptr, nullptr, 0);
    KcPoolFree(context_.pool, source);
    if (!report) return L"(no report)";
    std::wstring out;
    wchar_t* syntax = GveDescribe(report, L"gridvale.syntax");
    const std::wstring text = syntax ? syntax : L"";
    GveFreeString(syntax);
    for (const wchar_t* compute : computes) {
      const size_t line = text.find(L"compute(name=" + std::wstring(compute) + L" ");
      const size_t open = line == std::wstring::npos ? line : text.find(L"expression=\"", line);
      const size_t close = open == std::wstring::npos ? open : text.find(L'"', open + 12);
      out +=
          (close == std::wstring::npos ? std::wstring(L"(none)") : text.substr(open + 12, close - open - 12)) + L"\n";
    }
    for (const wchar_t* request : requests) {
      wchar_t* answer = GveDescribe(report, request);
      out += std::wstring(answer ? answer : L"(null)") + L"\n";
      GveFreeString(answer);
    }
    if (GveWalk* walk = GveWalkOpen(report)) {
      GveWalkBand band{};
      for (int more = GveWalkFirstGroup(walk, &band); more; more = GveWalkNextGroup(walk, &band))
        if (band.kind == GVE_BAND_GROUP_HEADER)
          out += L"by " + std::to_wstring(band.level) + L": " + (band.groupColumns ? band.groupColumns : L"") + L"\n";
      GveWalkClose(walk);
    }
    GveDestroyObject(report);
    return out;
  }
};

}  // namespace

// Each change through the columns view's rules, with the report's expressions after it (as
// the written report holds them) and the warnings told, in order; in the free-form and
// the grid styles.
TEST_F(ColumnChanges, ExpressionsOverTheNewColumnsAreKeptCommentedOrDropped) {
  enum Change { kNone, kDeleteS, kDeleteN, kRenameS, kInsertFirst };
  const struct {
    Change change;
    const wchar_t* written;  // compute expressions, filter, sort, client name, group by
    std::vector<std::wstring> boxes;
  } cases[] = {
      {kNone, L"b + n\nupper(s) + 'x'\n/* s */\ns = 'a' and b > 0\nb A,s D,n A\n'row ' + s\nby 1: b, s\nby 2: s\n", {}},
      {kDeleteS,
       L"b + n\n/* upper(s) + 'x' */\n/* s */\n/* s = 'a' and b > 0 */\nb A,n A\n/* 'row ' + s */\nby 1: b\nby 2: 1\n",
       {L"Compute expression: 'upper(s) + 'x'' is no longer valid.",
        L"Filter expression: 's = 'a' and b > 0' is no longer valid.", L"Sort criteria have been changed.",
        L"Group by criteria for level 1 have been changed.", L"Group by criteria for level 2 have been changed.",
        L"OLE clientname expression: ''row ' + s' is no longer valid."}},
      {kDeleteN,
       L"/* b + n */\nupper(s) + 'x'\n/* s */\ns = 'a' and b > 0\nb A,s D\n'row ' + s\nby 1: b, s\nby 2: s\n",
       {L"Compute expression: 'b + n' is no longer valid.", L"Sort criteria have been changed."}},
      // A renamed column: its column control keeps the old name, through which the engine
      // still finds the column, so what named it so compiles and stays.
      {kRenameS,
       L"b + n\nupper(s) + 'x'\n/* s */\ns = 'a' and b > 0\nb A s D n A\n'row ' + s\nby 1: b, s\nby 2: s\n",
       {}},
      // A new column leaves every expression valid.
      {kInsertFirst,
       L"b + n\nupper(s) + 'x'\n/* s */\ns = 'a' and b > 0\nb A,s D,n A\n'row ' + s\nby 1: b, s\nby 2: s\n",
       {}},
  };
  const std::vector<const wchar_t*> computes = {L"c_sum", L"c_text", L"c_note"};
  const std::vector<const wchar_t*> requests = {L"gridvale.table.filter", L"gridvale.table.sort", L"o_1.clientname"};
  // The free-form report and the same report in the grid style.
  std::wstring grid = kSource;
  grid.replace(grid.find(L"processing=0"), 12, L"processing=1");
  for (const std::wstring& source : {std::wstring(kSource), grid})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.change);
      SCOPED_TRACE(source.substr(30, 30));
      ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
      context_.modified = 0;
      g_boxes.clear();
      KxsHostSetListener(HearBoxes, nullptr);
      std::wstring modify, name;
      switch (c.change) {
        case kNone: {
          const int identity[] = {0, 1, 2};
          EXPECT_EQ(pgvApplyColumnSpecification(&context_, 0, identity, 3), 0);
          break;
        }
        case kDeleteS:
          EXPECT_EQ(gvd::pgvColumnSpecDelete(&context_, 2, nullptr, nullptr), 1);
          break;
        case kDeleteN:
          EXPECT_EQ(gvd::pgvColumnSpecDelete(&context_, 3, nullptr, nullptr), 1);
          break;
        case kRenameS:
          EXPECT_EQ(gvd::pgvColumnSpecEdit(&context_, 2, 1, L"t", &modify, &name), 1);
          break;
        case kInsertFirst:
          EXPECT_EQ(gvd::pgvColumnSpecInsert(&context_, 1, nullptr, nullptr), 0);
          break;
      }
      KxsHostSetListener(nullptr, nullptr);
      EXPECT_EQ(g_boxes, c.boxes);
      EXPECT_EQ(Written(computes, requests), c.written);
      if (!c.boxes.empty()) {
        EXPECT_EQ(context_.modified, 1);
      }
    }
}

// After a deletion the layout shows what the records hold: the commented computed field's
// gob shows its comment, the group bands' records and bars their new break columns, the
// sort list holds the keys kept; applying the same change again tells nothing more.
TEST_F(ColumnChanges, TheLayoutFollowsTheRepairAndASecondPassFindsNothing) {
  KxsHostSetListener(HearBoxes, nullptr);
  g_boxes.clear();
  ASSERT_EQ(gvd::pgvColumnSpecDelete(&context_, 2, nullptr, nullptr), 1);
  EXPECT_EQ(g_boxes.size(), 6u);
  EXPECT_EQ(Named(L"s"), nullptr);
  KXDrawGob* text = Named(L"c_text");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(kxDrawGetText(context_.canvas, text), L"/* upper(s) + 'x' */");
  EXPECT_STREQ(Record(L"c_text")->source, L"/* upper(s) + 'x' */");
  ASSERT_NE(Data()->sort, nullptr);
  ASSERT_EQ(Data()->sort->count, 2);
  EXPECT_EQ(Data()->sort->count2, 2);
  EXPECT_STREQ(Data()->sort->keys[0].column, L"b");
  EXPECT_STREQ(Data()->sort->keys[1].column, L"n");
  EXPECT_EQ(Data()->sort->keys[1].direction, 0);
  const wchar_t* expected[] = {L"b", L"1"};
  for (int i = 0; i < 2; ++i) {
    const GvGroupLevel& level = Data()->levels[i];
    EXPECT_STREQ(level.columns, expected[i]);
    EXPECT_EQ(level.columnCount, 1);
    for (KXDrawBand* band : {level.header, level.trailer}) {
      ASSERT_NE(band, nullptr);
      const auto* record = static_cast<const GvBandRecord*>(kxDrawSectionGetUserdata(context_.canvas, band));
      ASSERT_NE(record, nullptr);
      EXPECT_STREQ(record->group, expected[i]);
      const wchar_t* label = kxDrawGetSectionText(context_.canvas, band);
      ASSERT_NE(label, nullptr);
      const std::wstring shown = label;
      EXPECT_EQ(shown.substr(shown.size() - wcslen(expected[i])), expected[i]) << shown;
    }
  }
  // The same map again: every expression is valid or a comment now.
  g_boxes.clear();
  const int same[] = {0, 1};
  EXPECT_EQ(pgvApplyColumnSpecification(&context_, 0, same, 2), 0);
  EXPECT_TRUE(g_boxes.empty());
  KxsHostSetListener(nullptr, nullptr);
  // A sort list left without keys is dropped.
  g_boxes.clear();
  KxsHostSetListener(HearBoxes, nullptr);
  ASSERT_EQ(gvd::pgvColumnSpecDelete(&context_, 1, nullptr, nullptr), 1);
  ASSERT_EQ(gvd::pgvColumnSpecDelete(&context_, 1, nullptr, nullptr), 1);
  KxsHostSetListener(nullptr, nullptr);
  EXPECT_EQ(Data()->sort, nullptr);
  EXPECT_EQ(pgvApplyColumnSpecification(nullptr, 0, same, 2), -1);
  EXPECT_EQ(pgvApplyColumnSpecification(&context_, 0, nullptr, 2), -1);
  // Without a report there is nothing to repair and nothing is told.
  pgvFreeLayout(&context_);
  context_.reportLoaded = 0;
  context_.modified = 0;
  g_boxes.clear();
  KxsHostSetListener(HearBoxes, nullptr);
  EXPECT_EQ(pgvApplyColumnSpecification(&context_, 0, same, 2), 0);
  context_.style = 7;
  EXPECT_EQ(pgvApplyColumnSpecification(&context_, 0, same, 2), -1);
  KxsHostSetListener(nullptr, nullptr);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(context_.modified, 0);
}

// The check after a change knows the report's computed fields and named controls as the
// engine does: expressions over them that the change leaves valid stay as they are.
TEST_F(ColumnChanges, ExpressionsOverComputedFieldsStay) {
  std::wstring source = kSource;
  source +=
      L"compute(band=detail expression=\"c_sum * 2\" x=\"430\" y=\"2\" height=\"16\" width=\"60\" name=c_twice)\r\n"
      L"compute(band=detail expression=\"abs(c_sum) + b\" x=\"500\" y=\"2\" height=\"16\" width=\"60\" "
      L"name=c_abs)\r\n";
  const std::wstring filter = L"filter=\"s = 'a' and b > 0\"";
  source.replace(source.find(filter), filter.size(), L"filter=\"c_sum > 0 and b > 0\"");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  KxsHostSetListener(HearBoxes, nullptr);
  g_boxes.clear();
  const int identity[] = {0, 1, 2};
  EXPECT_EQ(pgvApplyColumnSpecification(&context_, 0, identity, 3), 0);
  EXPECT_TRUE(g_boxes.empty()) << (g_boxes.empty() ? std::wstring() : g_boxes[0]);
  // Deleting s comments out what named s and nothing over c_sum.
  ASSERT_EQ(gvd::pgvColumnSpecDelete(&context_, 2, nullptr, nullptr), 1);
  KxsHostSetListener(nullptr, nullptr);
  EXPECT_EQ(Written({L"c_sum", L"c_text", L"c_twice", L"c_abs"}, {L"gridvale.table.filter"}),
            L"b + n\n/* upper(s) + 'x' */\nc_sum * 2\nabs(c_sum) + b\nc_sum > 0 and b > 0\nby 1: b\nby 2: 1\n");
  for (const std::wstring& box : g_boxes) EXPECT_EQ(box.find(L"c_sum"), std::wstring::npos) << box;
}

// Each kind of expression is checked when it is the report's only one, and a report with
// none tells nothing: deleting s leaves each case's one warning.
TEST_F(ColumnChanges, EachKindOfExpressionAloneIsChecked) {
  const struct {
    const wchar_t* table;     // inside table(...)
    const wchar_t* group;     // the group line
    const wchar_t* controls;  // after the column controls
    const wchar_t* box;       // null: none
  } cases[] = {
      {L"", L"", L"", nullptr},
      {L"filter=\"s = 'a'\" ", L"", L"", L"Filter expression: 's = 'a'' is no longer valid."},
      {L"sort=\"s D\" ", L"", L"", L"Sort criteria have been changed."},
      {L"", L"group(level=1 header.height=20 trailer.height=20 by=(\"s\") )\r\n", L"",
       L"Group by criteria for level 1 have been changed."},
      {L"", L"",
       L"compute(band=detail expression=\"upper(s)\" x=\"220\" y=\"2\" height=\"16\" width=\"60\" name=c_text)\r\n",
       L"Compute expression: 'upper(s)' is no longer valid."},
      {L"", L"",
       L"ole(band=summary x=\"10\" y=\"0\" height=\"30\" width=\"60\" name=o_1 clientname=\"'row ' + s\")\r\n",
       L"OLE clientname expression: ''row ' + s' is no longer valid."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box ? c.box : L"(none)");
    const std::wstring source =
        std::wstring(
            L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
            L"summary(height=40)\r\nfooter(height=0)\r\n"
            L"table(column=(type=long name=b dbname=\"b\") column=(type=char(20) name=s dbname=\"s\") "
            L"retrieve=\"select b, s from t\" ") +
        c.table + L")\r\n" + c.group +
        L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=b)\r\n"
        L"column(band=detail id=2 x=\"80\" y=\"2\" height=\"16\" width=\"60\" name=s)\r\n" +
        c.controls;
    ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
    g_boxes.clear();
    KxsHostSetListener(HearBoxes, nullptr);
    ASSERT_EQ(gvd::pgvColumnSpecDelete(&context_, 2, nullptr, nullptr), 1);
    KxsHostSetListener(nullptr, nullptr);
    EXPECT_EQ(g_boxes, c.box ? std::vector<std::wstring>{c.box} : std::vector<std::wstring>{});
  }
}

namespace {

const wchar_t kRichText[] =
    L"release 17;\r\ngridvale(processing=7)\r\ndetail(text=\"<<who>> <<twice>>\")\r\n"
    L"table(column=(type=char(20) name=who dbname=\"who\") column=(type=long name=n dbname=\"n\") "
    L"retrieve=\"select who, n from t\")\r\n"
    L"column(band=detail id=1 name=Who)\r\n"
    L"column(band=detail id=2 name=N)\r\n"
    L"compute(band=detail name=Twice expression=\"n * 2\")\r\n"
    L"compute(band=detail name=Shout expression=\"upper(who)\")\r\n"
    L"compute(band=detail name=Note expression=\"/* who */\")\r\n";

}  // namespace

// A rich-text report: a computed input field naming a removed column becomes a comment
// (its record with it) and is told; the others stay; the written report holds them so.
TEST_F(ColumnChanges, RichTextInputFieldsAreCheckedAgain) {
  ASSERT_EQ(pgvReloadReport(&context_, kRichText, GV_RELOAD_SYNTAX), 0);
  ASSERT_EQ(context_.style, 7);
  ASSERT_NE(context_.records, nullptr);
  ASSERT_NE(context_.records->richText, nullptr);
  context_.modified = 0;
  g_boxes.clear();
  KxsHostSetListener(HearBoxes, nullptr);
  ASSERT_EQ(gvd::pgvColumnSpecDelete(&context_, 1, nullptr, nullptr), 1);
  KxsHostSetListener(nullptr, nullptr);
  EXPECT_EQ(g_boxes, std::vector<std::wstring>{L"Compute expression: 'upper(who)' is no longer valid."});
  EXPECT_EQ(context_.modified, 1);
  for (const GvInputField* field = context_.records->richText->computedFields; field; field = field->next) {
    ASSERT_NE(field->record, nullptr);
    EXPECT_STREQ(field->record->source, field->expression);
  }
  EXPECT_EQ(Written({L"twice", L"shout", L"note"}, {L"gridvale.column.count"}),
            L"n * 2\n/* upper(who) */\n/* who */\n1\n");
}
