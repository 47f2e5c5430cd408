// The report description's band order and fillers, the expression checks and the
// function list.
#include <gtest/gtest.h>

#include <windows.h>

#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "control/report_description.h"
#include "core/gob_record.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "model/band_records.h"
#include "expr/syntax_context.h"
#include "rowstore/table_data.h"

namespace {

// Compiles a two-group report, has it described band by band and compares the entries, then runs
// one text and one column gob through their fillers. The expression checks work on a hand-built
// context of two names and again on the compiled report's own columns, and the function list is
// filled into a pool's list or a list box. The source below fixes the numbers expected later:
// dept, team and pay are columns 1, 2 and 3, so by=(1 , "team") has to come back as 1 and 2.
const wchar_t kGroups[] =
    L"release 17;\r\ngridvale(processing=0)\r\n"
    L"header(height=40)\r\nheader[2](height=20 height.autosize=yes)\r\n"
    L"detail(height=60)\r\nsummary(height=5)\r\nfooter(height=6)\r\n"
    L"table(column=(type=char(20) name=dept dbname=\"emp.dept\") column=(type=char(20) name=team dbname=\"emp.team\") "
    L"column=(type=long name=pay dbname=\"emp.pay\") retrieve=\"select dept, team, pay from emp\")\r\n"
    L"group(level=1 header.height=15 trailer.height=5 by=(1 , \"team\") newpage=yes sort=\"dept A team D\")\r\n"
    L"group(level=2 header.height=11 trailer.height=4 by=(\"team\") resetpagecount=yes)\r\n"
    L"text(band=header text=\"Dept\" x=\"1\" y=\"2\" height=\"10\" width=\"50\" font.face=\"Tahoma\" "
    L"font.height=\"-9\" color=\"255\" name=t_dept tooltip.tip=\"the department\")\r\n"
    L"column(band=detail id=3 x=\"1\" y=\"1\" height=\"10\" width=\"50\" format=\"#,##0\" name=pay "
    L"dddw.name=d_pay dddw.displaycolumn=name dddw.datacolumn=id slideleft=yes)\r\n";

// Owns the compiled instance for one test and destroys it at the end of the scope. A constructor
// cannot use gtest's ASSERT macros, which return from the function, so a failed compile leaves the
// instance null and the tests assert on it before going on.
struct Compiled {
  GVInstance* instance = nullptr;
  explicit Compiled(const wchar_t* source) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source, error, nullptr, nullptr);
    EXPECT_NE(instance, nullptr) << kxsupport::Narrow(error);
  }
  ~Compiled() {
    if (instance) gvDestroyInstance(instance);
  }
};

// Read before and after a describe and free pair, the pool's count shows whether the pair gave
// back what it took.
uint32_t Blocks(KCPOOL pool) {
  KcPoolStatsRecord stats{};
  KcPoolStats(pool, &stats);
  return stats.count;
}

TEST(ReportDescription, BandOrderWithTwoGroups) {
  Compiled report(kGroups);
  ASSERT_NE(report.instance, nullptr);
  const uint32_t before = Blocks(report.instance->pool);
  GVReportDescription d;
  gvDescribeReport(report.instance, &d);
  EXPECT_EQ(d.instance, report.instance);
  EXPECT_EQ(d.marker, -1);
  EXPECT_EQ(d.definition, nullptr);
  struct Want {
    int16_t kind, index;
  };
  // Kind and index in the expected order: headers are kind 1, group headers 5, detail 2, group
  // trailers 6, summary 3, footer 4. Group headers run from the outer group to the inner one (1,
  // 2) and trailers back out (2, 1); detail, summary and footer carry index 0.
  const std::vector<Want> want = {{1, 1}, {1, 2}, {5, 1}, {5, 2}, {2, 0}, {6, 2}, {6, 1}, {3, 0}, {4, 0}};
  std::vector<GVDescBandEntry*> got;
  // KcListNext is given the list and no position, so the walk must not be mixed with another one
  // over the same list; a null item ends it.
  for (void* e = KcListFirst(d.entries); e; e = KcListNext(d.entries)) got.push_back(static_cast<GVDescBandEntry*>(e));
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i]->kind, want[i].kind) << i;
    EXPECT_EQ(got[i]->index, want[i].index) << i;
  }
  EXPECT_EQ(got[0]->height, 40);
  EXPECT_EQ(got[1]->autoHeight, 1);
  EXPECT_NE(got[0]->objects, nullptr);
  const GVDescBandEntry& group1 = *got[2];
  EXPECT_EQ(group1.height, 15);
  ASSERT_EQ(group1.columnCount, 2);
  EXPECT_EQ(group1.groupColumns[0], 1);
  EXPECT_EQ(group1.groupColumns[1], 2);
  EXPECT_EQ(group1.groupFlag1, 1);
  EXPECT_EQ(group1.groupFlag2, 0);
  ASSERT_NE(group1.sortList, nullptr);
  // The sort list is raw bytes: a 2-byte key count, then 5 bytes for each key, a 4-byte column
  // number and a lower-case direction letter. For "dept A team D" column 1 is at offset 2, 'a' at
  // 6, column 2 at 7 and 'd' at 11. The numbers are copied out with memcpy because offset 7 is not
  // aligned for an int32_t.
  uint16_t keys = 0;
  memcpy(&keys, group1.sortList, 2);
  ASSERT_EQ(keys, 2);
  int32_t column = 0;
  memcpy(&column, group1.sortList + 2, 4);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(group1.sortList[6], 'a');
  memcpy(&column, group1.sortList + 7, 4);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(group1.sortList[11], 'd');
  // Entry 3 is the header of group 2: resetpagecount=yes shows in groupFlag2, as newpage=yes does
  // in groupFlag1 for group 1, and without a sort= there is no list at all.
  EXPECT_EQ(got[3]->groupFlag2, 1);
  EXPECT_EQ(got[3]->sortList, nullptr);
  EXPECT_EQ(got[5]->columnCount, 1);  // the trailer of group 2 keeps its key columns
  EXPECT_EQ(got[5]->groupColumns[0], 2);
  EXPECT_EQ(got[5]->sortList, nullptr);
  EXPECT_EQ(got[5]->height, 4);
  gvFreeReportDescription(&d);
  EXPECT_EQ(d.entries, nullptr);
  EXPECT_EQ(Blocks(report.instance->pool), before);
}

// The entries are packed: the fields follow each other without gaps.
TEST(ReportDescription, BandEntryIsPacked) {
  EXPECT_EQ(offsetof(GVDescBandEntry, kind), 2 * sizeof(void*));
  EXPECT_EQ(offsetof(GVDescBandEntry, groupColumns), 2 * sizeof(void*) + 6);
  // With 8-byte pointers this is 128 + 26 = 154. Naturally aligned pointers would round the size
  // up to a multiple of 8, so a lost packing directive fails here.
  EXPECT_EQ(sizeof(GVDescBandEntry), 16 * sizeof(void*) + 4 + 6 + 16);
}

TEST(ReportDescription, ColumnAndTextFillers) {
  Compiled report(kGroups);
  ASSERT_NE(report.instance, nullptr);
  const GVGobRecord* text = report.instance->headerBands->firstGob;
  const GVGobRecord* column = report.instance->detailBand->firstGob;
  ASSERT_NE(text, nullptr);
  ASSERT_NE(column, nullptr);
  GVDescTextEntry t{};
  gvDescribeTextObject(nullptr, text, &t);
  EXPECT_STREQ(t.name, L"t_dept");
  EXPECT_STREQ(t.text, L"Dept");
  EXPECT_STREQ(t.y, L"2");
  EXPECT_STREQ(t.color, L"255");
  // The font texts go by slot, font.height in 0 and font.face in 9, and numbers stay the text
  // written in the source.
  EXPECT_STREQ(t.font[0], L"-9");
  EXPECT_STREQ(t.font[9], L"Tahoma");
  EXPECT_STREQ(t.tooltip[1], L"the department");
  GVDescColumnEntry c{};
  gvDescribeColumnObject(nullptr, column, &c);
  EXPECT_STREQ(c.name, L"pay");
  EXPECT_STREQ(c.format, L"#,##0");
  EXPECT_EQ(c.columnNumber, 3);
  EXPECT_STREQ(c.dddwTexts[0], L"d_pay");
  EXPECT_EQ(c.display.slideLeft, 1);
  EXPECT_EQ(c.display.moveable, 0);
  // Another kind fills nothing.
  GVDescColumnEntry untouched{};
  gvDescribeColumnObject(nullptr, text, &untouched);
  EXPECT_EQ(untouched.name, nullptr);
}

// --- the checks ----------------------------------------------------------------------------

class CheckContext {
 public:
  // The context ends in an array of names, so its storage is a byte buffer sized for the fixed
  // part plus three entries. The vector zeroes it, and slot 0 stays empty because columns count
  // from 1; the count of 3 includes that slot. context_ points into bytes_, which must therefore
  // never be resized.
  CheckContext() : pool_(KcPoolCreateAlt(0)), bytes_(offsetof(GVCheckContext, names) + 3 * sizeof(GVCheckName)) {
    context_ = reinterpret_cast<GVCheckContext*>(bytes_.data());
    context_->pool = pool_;
    context_->count = 3;
    context_->names[1] = {GV_COL_NUMBER, L"n", 0};
    context_->names[2] = {GV_COL_CHAR, L"s", 0};
  }
  ~CheckContext() { KcPoolDestroy(pool_); }
  GVCheckContext* operator->() { return context_; }
  GVCheckContext* get() { return context_; }
  std::string Error() const { return kxsupport::Narrow(context_->error); }

 private:
  KCPOOL pool_;
  std::vector<uint8_t> bytes_;
  GVCheckContext* context_;
};

TEST(ExpressionChecks, FilterMessages) {
  CheckContext context;
  struct Case {
    const wchar_t* text;
    int valid;
    const char* message;
  };
  // The aggregate case does give true/false and is refused all the same; the last two parse but
  // give a number and a string.
  const Case cases[] = {
      {L"n > 5", 1, ""},
      {L"s = 'x' and n < 2", 1, ""},
      {L"sum(n for all) > 0", 0, "Expression cannot contain an aggregate function."},
      {L"n + 1", 0, "Expression does not evaluate to true/false."},
      {L"s", 0, "Expression does not evaluate to true/false."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gvInfoVerifyFilter(context.get(), c.text), c.valid) << kxsupport::Narrow(c.text);
    EXPECT_EQ(context.Error(), c.message) << kxsupport::Narrow(c.text);
    // Whatever the outcome, a check must leave no working table or sub-pool behind in the context,
    // which the next case uses again.
    EXPECT_EQ(context->table, nullptr);
    EXPECT_EQ(context->subPool, nullptr);
  }
  // A text that does not parse keeps the parser's own message.
  EXPECT_EQ(gvInfoVerifyFilter(context.get(), L"n >"), 0);
  EXPECT_FALSE(context.Error().empty());
  EXPECT_EQ(gvInfoVerifyFilter(context.get(), L"nope = 1"), 0);
  EXPECT_FALSE(context.Error().empty());
  // The check numbers the names by their slot: s was set up with 0 and now has 2.
  EXPECT_EQ(context->names[2].number, 2);
  EXPECT_EQ(gvInfoVerifyFilter(nullptr, L"n > 5"), 0);
}

TEST(ExpressionChecks, ComputeAndStatement) {
  CheckContext context;
  EXPECT_EQ(gvInfoVerifyCompute(context.get(), L"n + 1"), 1);
  EXPECT_EQ(gvInfoVerifyCompute(context.get(), L"sum(n for all)"), 1);
  EXPECT_EQ(gvInfoVerifyCompute(context.get(), L"n +"), 0);
  EXPECT_FALSE(context.Error().empty());
  KCLIST names = gvInfoVerifyStmt(context.get(), L"n, s");
  ASSERT_NE(names, nullptr);
  std::vector<std::wstring> got;
  for (void* item = KcListFirst(names); item; item = KcListNext(names)) got.push_back(static_cast<wchar_t*>(item));
  EXPECT_EQ(got.size(), 2u);
  // One bad expression fails the whole statement: no partial list comes back for the good s.
  EXPECT_EQ(gvInfoVerifyStmt(context.get(), L"n +, s"), nullptr);
  EXPECT_FALSE(context.Error().empty());
}

TEST(ExpressionChecks, FilterOverAnInstancesColumns) {
  Compiled report(kGroups);
  ASSERT_NE(report.instance, nullptr);
  wchar_t error[64] = {};
  EXPECT_EQ(gvInfoVerifyInstanceFilter(report.instance, L"pay > 5 and team = 'x'", error, 64), 1);
  EXPECT_STREQ(error, L"");
  EXPECT_EQ(gvInfoVerifyInstanceFilter(report.instance, L"pay + 1", error, 64), 0);
  EXPECT_STREQ(error, L"Expression does not evaluate to true/false.");
  wchar_t small[8] = {};
  EXPECT_EQ(gvInfoVerifyInstanceFilter(report.instance, L"sum(pay for all) > 1", small, 8), 0);
  // A message too long for the buffer is cut, not dropped: 8 characters hold 7 of the text and the
  // terminator.
  EXPECT_STREQ(small, L"Express");
  EXPECT_EQ(gvInfoVerifyInstanceFilter(nullptr, L"1 = 1", error, 64), 0);
}

// --- the function list ------------------------------------------------------------------------

std::vector<std::wstring> Listed(int32_t scope, int32_t* count) {
  KCPOOL pool = KcPoolCreateAlt(0);
  KCLIST list = KcListCreate(pool, nullptr);
  gvFillFunctionList(pool, nullptr, scope, count, list);
  std::vector<std::wstring> lines;
  // The lines are copied into strings here because the list belongs to the pool, which is
  // destroyed before the return.
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) lines.push_back(static_cast<wchar_t*>(item));
  KcPoolDestroy(pool);
  return lines;
}

TEST(FunctionList, ScopeTexts) {
  struct Case {
    int32_t scope;
    const wchar_t* avg;
  };
  // A positive scope is a group number and gives "for group 2"; -3 means crosstab and -2 page,
  // while -7, 0 and -1 all give "for all".
  for (const Case& c :
       {Case{2, L"avg( #x for group 2 )"}, Case{-3, L"avg( #x for crosstab )"}, Case{-7, L"avg( #x for all )"},
        Case{-2, L"avg( #x for page )"}, Case{0, L"avg( #x for all )"}, Case{-1, L"avg( #x for all )"}}) {
    int32_t count = 0;
    const std::vector<std::wstring> lines = Listed(c.scope, &count);
    EXPECT_EQ(count, 133);
    ASSERT_EQ(lines.size(), 133u);
    EXPECT_EQ(lines[0], L"abs( x )");
    EXPECT_EQ(lines[6], c.avg);
    EXPECT_EQ(lines[132], L"year( d )");
  }
  int32_t count = 7;
  // With neither a list box nor a list to fill, the count is left as the caller set it.
  gvFillFunctionList(nullptr, nullptr, 1, &count, nullptr);
  EXPECT_EQ(count, 7);
}

TEST(FunctionList, IntoAListBox) {
  HWND box = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  int32_t count = 0;
  gvFillFunctionList(nullptr, box, 1, &count, nullptr);
  EXPECT_EQ(count, 133);
  EXPECT_EQ(SendMessageW(box, LB_GETCOUNT, 0, 0), 133);
  wchar_t line[64] = {};
  // The box is created without LBS_SORT, so index 13 is the fourteenth line in the order of
  // filling.
  SendMessageW(box, LB_GETTEXT, 13, reinterpret_cast<LPARAM>(line));
  EXPECT_STREQ(line, L"count( #x for group 1 )");
  DestroyWindow(box);
}

}  // namespace
