// Client rows and the page context as a page carries them, and the posted context as a
// fresh instance applies it: what it replays, and what a hostile context cannot do.
#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "model/settings/settings.h"
#include "model/settings/settings_records.h"
#include "html/client_rows.h"
#include "html/posted_context.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "model/output_facade.h"
#include "expr/syntax_context.h"
#include "rowdata/row_edit.h"
#include "rowstore/item_access.h"
#include "rowstore/table_data.h"

namespace {

// id (key, shown and editable), s (editable), d (datetime, editable), pw (a password
// edit), ro (shown but not in the tab order).
std::wstring Report(const std::wstring& data, const std::wstring& htmlgen = L"htmlgen(pagesize=\"10\")") {
  // The tests address columns by their order in the table, 1 for id to 5 for ro, both through Item
  // and inside context texts. The htmlgen part can be replaced, which is how a test turns off the
  // page's script.
  return L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
         L"table(column=(type=long name=id dbname=\"id\" key=yes update=yes) "
         L"column=(type=char(40) name=s dbname=\"s\" update=yes) "
         L"column=(type=datetime name=d dbname=\"d\" update=yes) "
         L"column=(type=char(10) name=pw dbname=\"pw\" update=yes) "
         L"column=(type=char(10) name=ro dbname=\"ro\" update=yes) update=\"t\")\r\n"
         L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"40\" name=id tabsequence=10 edit.limit=0)\r\n"
         L"column(band=detail id=2 x=\"50\" y=\"0\" height=\"16\" width=\"80\" name=s tabsequence=20 edit.limit=0)\r\n"
         L"column(band=detail id=3 x=\"140\" y=\"0\" height=\"16\" width=\"80\" name=d tabsequence=30 edit.limit=0)\r\n"
         L"column(band=detail id=4 x=\"230\" y=\"0\" height=\"16\" width=\"40\" name=pw tabsequence=40 "
         L"edit.limit=0 edit.password=yes)\r\n"
         L"column(band=detail id=5 x=\"280\" y=\"0\" height=\"16\" width=\"40\" name=ro edit.limit=0)\r\n" +
         htmlgen + L"\r\n" + data;
}

// In the source text, ~" stands for a quote and ~~ for a tilde, so row 1's s is a"b~c</SCRIPT>.
// The fifteen values fill three rows of five columns, in column order.
const wchar_t kRows[] =
    L"data(1, \"a~\"b~~c</SCRIPT>\", 2024-03-05 12:30:05.000250, \"secret\", \"r1\", "
    L"2, \"it's\", null, \"pw2\", \"r2\", 3, \"x\", null, null, \"r3\")\r\n";

std::wstring Rows(int count) {
  std::wstring data = L"data(";
  // Row i holds id i and s "v" followed by i, with the other three columns null; the separator
  // comes before each row but the first.
  for (int i = 1; i <= count; ++i)
    data += (i > 1 ? L", " : L"") + std::to_wstring(i) + L", \"v" + std::to_wstring(i) + L"\", null, null, null";
  return data + L")\r\n";
}

GVInstance* Open(const std::wstring& source) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
  // A failed compile is reported with its message and still returns null, so tests that go on to
  // use the instance check it first. The caller owns the instance and has to destroy it.
  EXPECT_NE(instance, nullptr) << error;
  if (instance) instance->report->InitData();
  return instance;
}

std::wstring Text(GVTextBuffer* buffer) {
  // Copies by the stored length rather than up to a terminator, then frees the buffer, so each
  // buffer can be read here once.
  std::wstring text = buffer->text ? std::wstring(buffer->text, static_cast<size_t>(buffer->length)) : L"";
  KcTextBufFree(buffer);
  return text;
}

std::wstring Item(GVInstance* instance, int32_t row, int column) {
  wchar_t buffer[64] = {};
  wchar_t* text = buffer;
  const int rc = gvItemGetText(instance->rowData, instance, 0, row, column, &text, 0, 64, nullptr, nullptr, 0, nullptr);
  // Null and failure come back as marker words, so neither can pass for an empty text in a
  // comparison. Rows and columns count from 1.
  return rc == GV_ITEM_NULL ? L"<null>" : rc == GV_ITEM_OK ? std::wstring(buffer) : L"<error>";
}

class Context : public ::testing::Test {
 protected:
  void TearDown() override {
    // Runs after a fatal assertion too, so a test that stops early still releases both instances.
    // A test that destroys an instance itself must keep it out of these two fields.
    for (GVInstance* instance : {a, b})
      if (instance) gvDestroyInstance(instance);
  }
  // The object name and the serial reappear at the head of each context: the defaults produce
  // "(gv_1 0)(7 ...".
  GVClientRowsArgs Args(GVInstance* instance, int32_t serial = 7) {
    GVClientRowsArgs args;
    args.instance = instance;
    args.objectName = L"gv_1";
    args.serial = serial;
    return args;
  }
  std::wstring ContextOf(GVInstance* instance, int32_t serial = 7) {
    GVTextBuffer out = {};
    GVClientRowWriter(Args(instance, serial)).WriteContext(&out);
    return Text(&out);
  }
  GVInstance* a = nullptr;
  GVInstance* b = nullptr;
};

// --- script and context literals ------------------------------------------------------

TEST(ScriptLiterals, EscapesEverythingThatCouldEndAStringOrBlock) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"plain text 1.5", L"plain text 1.5"},
      {L"say \"hi\"", L"say \\u0022hi\\u0022"},
      {L"it's", L"it\\u0027s"},
      {L"a\\b", L"a\\u005Cb"},
      {L"</SCRIPT>", L"\\u003C/SCRIPT>"},
      {L"1\r\n2", L"1\\u000D\\u000A2"},
      {L"\u2028\u2029", L"\\u2028\\u2029"},
      {L"caf\u00e9 ~", L"caf\\u00E9 ~"},
  };
  for (const auto& c : cases) {
    GVTextBuffer out = {};
    ASSERT_EQ(gvAppendScriptEscaped(&out, c.in), KC_TEXTBUF_OK);
    EXPECT_EQ(Text(&out), c.out) << c.in;
  }
  GVTextBuffer quoted = {};
  gvAppendScriptString(&quoted, L"x");
  // A null text is written as the bare word null, without quotes, which keeps it distinct from an
  // empty string.
  gvAppendScriptString(&quoted, nullptr);
  EXPECT_EQ(Text(&quoted), L"\"x\"null");
}

TEST(ScriptLiterals, NumbersUseAPointWhateverTheLocale) {
  // Copied into a string because a later setlocale call may overwrite the text it returned.
  const std::string saved = setlocale(LC_NUMERIC, nullptr);
  // Two names for the same locale are tried. If neither is installed the test still runs under the
  // current locale, and the failure message tells which case it was.
  const bool comma = setlocale(LC_NUMERIC, "German_Germany.1252") || setlocale(LC_NUMERIC, "de-DE");
  GVTextBuffer out = {};
  gvAppendScriptNumber(&out, 1234.5, 20);
  KcTextBufAppendChar(&out, L' ');
  gvAppendScriptNumber(&out, -0.25, 10);
  KcTextBufAppendChar(&out, L' ');
  // The division gives infinity, which has no script literal and is therefore written as null.
  gvAppendScriptNumber(&out, 1.0 / 0.0, 20);
  setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(Text(&out), L"1234.5 -0.25 null") << (comma ? "under a comma locale" : "");
}

TEST(ContextLiterals, Escapes) {
  GVTextBuffer out = {};
  // The tilde is the escape character of a context, so it is doubled; both kinds of quote get one
  // in front. The less-than sign becomes ~060, its decimal character code in three digits.
  gvAppendContextEscaped(&out, L"a'b~c<d\ne\rf\"g");
  EXPECT_EQ(Text(&out), L"a~'b~~c~060d~ne~rf~\"g");
}

// --- rows and context of a page -------------------------------------------------------

TEST_F(Context, RowScriptLiterals) {
  a = Open(Report(kRows));
  GVTextBuffer out = {};
  ASSERT_EQ(gvWriteClientRowScript(&out, Args(a), 0, true, true), KC_TEXTBUF_OK);
  // The date class takes the year from 1900 and the month from 0, so 2024-03-05 appears as
  // 124,2,5. The password's place holds null. The row id is asked of the report rather than
  // written as a fixed number.
  EXPECT_EQ(Text(&out),
            L"gv_1.rows[0] = new HTGV_RowClass(\"((1 0 \\u00271\\u0027))\",0,1,"
            L"\"a\\u0022b~c\\u003C/SCRIPT>\",new GV_DatetimeClass(124,2,5,12,30,5,250),null,\"r1\");\r\n"
            L"gv_1.rowInfos[0] = new HTGV_RowInfoClass(gv_1.rows[0][0].rowId," +
                std::to_wstring(gvReportRowId(a->report, 1, 0)) + L");\r\n");
}

// The whole page of the instance, as the page renderer writes it.
std::wstring PageText(GVInstance* instance) {
  IGVGridvaleRenderer* facade = gvRequestOutputFacade(instance->report);
  wchar_t* page = nullptr;
  uint32_t length = 0, capacity = 0;
  // The page comes from the instance's pool, so it is copied and then given back to that same
  // pool; the facade is deleted here as well.
  facade->GenerateHTMLDefault(0, 0, instance->pool, nullptr, &page, &length, &capacity, nullptr, nullptr, nullptr);
  delete facade;
  const std::wstring text = page ? page : L"";
  if (page) KcPoolFree(instance->pool, page);
  return text;
}

// The rows' script of a whole page leaves the password column's value out in every row.
TEST_F(Context, ThePagesRowScriptLeavesThePasswordOut) {
  a = Open(Report(kRows));
  const std::wstring text = PageText(a);
  // Between the date and "r1" lies the password's place, which has to hold null. The two searches
  // at the end then cover the whole page, not just the script.
  EXPECT_NE(text.find(L"new GV_DatetimeClass(124,2,5,12,30,5,250),null,\"r1\");"), std::wstring::npos);
  EXPECT_NE(text.find(L"\"it\\u0027s\",null,null,\"r2\");"), std::wstring::npos);
  EXPECT_EQ(text.find(L"secret"), std::wstring::npos);
  EXPECT_EQ(text.find(L"pw2"), std::wstring::npos);
}

TEST_F(Context, ContextOfAnUnchangedPageAndItsValues) {
  a = Open(Report(kRows));
  // Without changes the second group carries its serial and nothing else.
  EXPECT_EQ(ContextOf(a), L"(gv_1 0)(7 )");
  GVTextBuffer out = {};
  GVClientRowWriter writer(Args(a));
  // Rows count from 0 here and columns from 1. The second number of an entry tells whether a value
  // follows: 0 with a text, 1 for none, as for the password and for the null date of row 2.
  writer.WriteContextValue(&out, 0, 0, 2);
  writer.WriteContextValue(&out, 0, 0, 3);
  writer.WriteContextValue(&out, 0, 0, 4);  // the password column
  writer.WriteContextValue(&out, 0, 1, 3);
  EXPECT_EQ(Text(&out), L"(2 0 'a~\"b~~c~060/SCRIPT>')(3 0 '2024-03-05 12:30:05:000250')(4 1 )(3 1 )");
}

TEST_F(Context, ChangeGroupListsChangedColumnsNewRowsAndSelection) {
  a = Open(Report(kRows));
  // The context counts rows from 0, so this change of row 2 is expected as ModifyRow 1, with the
  // key value '2' beside the number.
  ASSERT_EQ(gvItemSetString(a->rowData, a, 0, 2, 2, L"new'"), 0);
  ASSERT_EQ(gvInsertRow(a, 0, 0, 0), 4);  // all null: no UnModifyRow
  ASSERT_EQ(gvInsertRow(a, 0, 0, 0), 5);
  const int32_t id = 9;
  ASSERT_EQ(gvItemSetLong(a->rowData, a, 0, 5, 1, &id), 0);
  // Row 5 now holds a value while its status says new. The expected text states this with an
  // UnModifyRow 4 after the insert; the untouched row 4 needs none.
  ASSERT_EQ(gvItemSetRowStatus(a->rowData, a, 0, 5, GV_ROWSTATUS_NEW), 0);
  EXPECT_EQ(ContextOf(a),
            L"(gv_1 0)(7 (ModifyRow 1 ((1 0 '2')) ((2 0 'new~'')))"
            L"(InsertRow 3 ((1 1 )(2 1 )(3 1 )(4 1 )(5 1 )))"
            L"(InsertRow 4 ((1 0 '9')(2 1 )(3 1 )(4 1 )(5 1 )))(UnModifyRow 4 ))");
}

// --- applying posted contexts ---------------------------------------------------------

TEST_F(Context, ServerGroupReplaysOnlyUnderTheInstancesKey) {
  a = Open(Report(kRows));
  ASSERT_EQ(gvSetWebContextSecret(a, "k3y", 3), 1);
  ASSERT_EQ(gvItemSetString(a->rowData, a, 0, 2, 2, L"server"), 0);
  const std::wstring context = ContextOf(a, 41);
  // With a key set, the writer puts a quoted tag in a group of its own behind the server group.
  // Without it the steps below would prove nothing, so the test stops here.
  ASSERT_NE(context.find(L")('"), std::wstring::npos) << context;

  b = Open(Report(kRows));  // no key: the server group is never replayed
  EXPECT_EQ(gvApplyWebContext(b, L"", context.c_str()), 0);
  EXPECT_EQ(Item(b, 2, 2), L"it's");
  // Under another key the tag does not match: the whole context is refused and the row keeps its
  // text, unlike the case without a key, where the group is passed over and the call succeeds.
  ASSERT_EQ(gvSetWebContextSecret(b, "other", 5), 1);
  EXPECT_EQ(gvApplyWebContext(b, L"", context.c_str()), -5);
  EXPECT_EQ(Item(b, 2, 2), L"it's");
  ASSERT_EQ(gvSetWebContextSecret(b, "k3y", 3), 1);
  std::wstring forged = context;
  // Only the signed text changes and the tag stays as it was, so the right key alone is not
  // enough.
  forged.replace(forged.find(L"server"), 6, L"forged");
  EXPECT_EQ(gvApplyWebContext(b, L"", forged.c_str()), -5);
  // The untouched context goes through on the same instance, which shows that the refusals before
  // it left the instance usable.
  EXPECT_EQ(gvApplyWebContext(b, L"", context.c_str()), 0);
  EXPECT_EQ(Item(b, 2, 2), L"server");
}

// The context a page of the instance carries, as its script assigns it.
std::wstring PageContext(GVInstance* instance) {
  const std::wstring text = PageText(instance);
  const std::wstring assignment = L"htmlgv.context = \"";
  const size_t start = text.find(assignment);
  if (start == std::wstring::npos) return L"";
  std::wstring context;
  for (size_t i = start + assignment.size(); i < text.size() && text[i] != L'"'; ++i) {
    if (text[i] == L'\\' && i + 5 < text.size() && text[i + 1] == L'u') {
      context += static_cast<wchar_t>(std::stoi(text.substr(i + 2, 4), nullptr, 16));
      i += 5;
    } else {
      context += text[i];
    }
  }
  return context;
}

// A tree page's client rewrites the tree groups of its context as the user expands and
// collapses nodes: the tag leaves them out, so the server group still replays, and the
// rewritten tree reaches the paging state; a change to the rest of the signed text does not.
TEST_F(Context, TheTagLeavesOutTheTreeGroupsTheClientRewrites) {
  const std::wstring tree =
      L"release 17;\r\ngridvale(processing=8)\r\ndetail(height=20)\r\n"
      L"table(column=(type=long name=id dbname=\"id\" key=yes update=yes) "
      L"column=(type=char(10) name=s dbname=\"s\" update=yes) update=\"t\")\r\n"
      L"group(level=1 header.height=10 trailer.height=0 by=(\"id\"))\r\n"
      L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"40\" name=id tabsequence=10 edit.limit=0)\r\n"
      L"column(band=detail id=2 x=\"50\" y=\"0\" height=\"16\" width=\"80\" name=s tabsequence=20 edit.limit=0)\r\n"
      L"htmlgen(pagesize=\"10\")\r\ndata(1, \"a\", 2, \"b\", 3, \"c\")\r\n"
      L"tree(type=1 defaultexpandtolevel=1 indent=64)\r\n";
  a = Open(tree);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(gvSetWebContextSecret(a, "k3y", 3), 1);
  // A server change is needed for the test: its replay shows later on that the tag was accepted.
  ASSERT_EQ(gvItemSetString(a->rowData, a, 0, 2, 2, L"server"), 0);
  const int32_t nodes[] = {0, 2};
  GVClientRowsXHTML xhtml;
  // The arguments refer to this record and the record to the node array, so all three have to live
  // until WriteContext returns.
  xhtml.treeNodes = nodes;
  xhtml.treeNodeCount = 2;
  xhtml.selectedNode = L"n0";
  GVClientRowsArgs args = Args(a, 41);
  args.xhtml = &xhtml;
  GVTextBuffer out = {};
  GVClientRowWriter(args).WriteContext(&out);
  const std::wstring context = Text(&out);
  const size_t at = context.find(L"(tree 0 2)(SelectNode n0) ");
  ASSERT_NE(at, std::wstring::npos) << context;
  ASSERT_NE(context.find(L"(ModifyRow "), std::wstring::npos) << context;

  std::wstring rewritten = context;
  // 26 is the exact length of the text found above, trailing blank included: 10 for the tree
  // group, 15 for the selection and 1 for the blank. A change to that text has to change this
  // number too.
  rewritten.replace(at, 26, L"(tree (1 1) 2)(SelectNode n1) ");
  b = Open(tree);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(gvSetWebContextSecret(b, "k3y", 3), 1);
  std::wstring forged = rewritten;
  forged.replace(forged.find(L"server"), 6, L"forged");
  // The forged copy goes first, while b has not taken anything over, so the value checked
  // afterwards can come only from the accepted context.
  EXPECT_EQ(gvApplyWebContext(b, L"", forged.c_str()), -5) << forged;
  EXPECT_EQ(gvApplyWebContext(b, L"", rewritten.c_str()), 0) << rewritten;
  EXPECT_EQ(Item(b, 2, 2), L"server");
  const GVHTMLGenRecord* record = gvHtmlGenRecord(b, 0);
  ASSERT_TRUE(record && record->state);
  const GVHTMLGenState& state = *record->state;
  ASSERT_EQ(state.postedTreeNodeCount, 2);
  ASSERT_NE(state.postedTreeLevels, nullptr);
  // A pair such as (1 1) gives a node and its level; a bare 2 gives node 2 with level 0.
  EXPECT_EQ(state.postedTreeNodes[0], 1);
  EXPECT_EQ(state.postedTreeLevels[0], 1);
  EXPECT_EQ(state.postedTreeNodes[1], 2);
  EXPECT_EQ(state.postedTreeLevels[1], 0);
  ASSERT_NE(state.postedSelectedNode, nullptr);
  EXPECT_STREQ(state.postedSelectedNode, L"n1");
}

TEST_F(Context, APagesOwnContextReplaysOnlyItsClientGroupOnItsInstance) {
  a = Open(Report(kRows));
  ASSERT_EQ(gvSetWebContextSecret(a, "k3y", 3), 1);
  ASSERT_EQ(gvItemSetString(a->rowData, a, 0, 2, 2, L"server"), 0);
  const std::wstring context = PageContext(a);
  // Writing the page sets the instance's serial, and the context carries it. That number lets the
  // instance know its own page when the context comes back.
  ASSERT_NE(context.find(L"(" + std::to_wstring(a->webGenSerial) + L" (ModifyRow 1 "), std::wstring::npos) << context;
  // The instance that wrote the page has its server changes already.
  ASSERT_EQ(gvItemSetString(a->rowData, a, 0, 2, 2, L"later"), 0);
  EXPECT_EQ(gvApplyWebContext(a, L"", (context + L"((CURRENTCOL 2))").c_str()), 0);
  EXPECT_EQ(Item(a, 2, 2), L"later");
  // Another instance holding the same key takes them from the context.
  b = Open(Report(kRows));
  ASSERT_EQ(gvSetWebContextSecret(b, "k3y", 3), 1);
  // The serial is not b's own, so here the server group does run.
  EXPECT_EQ(gvApplyWebContext(b, L"", context.c_str()), 0);
  EXPECT_EQ(Item(b, 2, 2), L"server");
}

TEST_F(Context, ThePostedSortTextAndActionRowWaitInThePagingState) {
  b = Open(Report(kRows));
  // With an empty action, the sort text and the row are kept and not carried out.
  ASSERT_EQ(gvApplyWebContext(b, L"", L"(gv_1 0)(3 )((SORTSTRING 's D')(ROW 1 (((1 0 '2')))))"), 0);
  const GVHTMLGenState* state = gvHtmlGenRecord(b, 0)->state;
  ASSERT_NE(state, nullptr);
  ASSERT_NE(state->postedSortText, nullptr);
  EXPECT_EQ(std::wstring(state->postedSortText), L"s D");
  EXPECT_EQ(state->postedActionRow, 1);
  // The action of the next request sorts by the kept text, which it uses up.
  EXPECT_GE(gvApplyWebContext(b, L"SORT", L""), 0);
  EXPECT_EQ(Item(b, 1, 2), L"x");
  EXPECT_EQ(state->postedSortText, nullptr);
  // A context without a keyed row leaves no row for a row action.
  EXPECT_EQ(gvApplyWebContext(b, L"DELETEROW", L"(gv_1 0)(3 )"), -5);
  EXPECT_EQ(state->postedActionRow, -1);
  EXPECT_EQ(b->rowData->RowCount(0), 3);
}

TEST_F(Context, ClientChangeAfterServerChangeTargetsTheRowTheServerFound) {
  a = Open(Report(kRows));
  gvSetWebContextSecret(a, "k", 1);
  ASSERT_EQ(gvItemSetString(a->rowData, a, 0, 2, 2, L"server"), 0);
  // The client group follows the tag and is therefore not signed. Both groups change the same
  // cell, and the expected result shows that the client's change is applied last.
  const std::wstring context = ContextOf(a, 5) + L"((ModifyRow 1 ((1 0 '2')) ((2 0 'client'))))";
  b = Open(Report(kRows));
  gvSetWebContextSecret(b, "k", 1);
  EXPECT_EQ(gvApplyWebContext(b, L"", context.c_str()), 0);
  EXPECT_EQ(Item(b, 2, 2), L"client");
}

TEST_F(Context, ClientEditsPasswordAndTildeRoundTrip) {
  b = Open(Report(kRows));
  EXPECT_EQ(
      gvApplyWebContext(b, L"",
                        L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((2 0 'x~~y~060~'z') (3 0 '2025-12-31 23:59:58:000001')"
                        L"(4 0 'stolen')(5 0 'ro!'))))"),
      0);
  // x~~y~060~'z decodes step by step: ~~ to a tilde, ~060 to the less-than sign, ~' to a quote.
  EXPECT_EQ(Item(b, 1, 2), L"x~y<'z");
  // The entries for columns 4 and 5 are passed over without refusing the context: the call
  // returned 0 and the other two edits took effect.
  EXPECT_EQ(Item(b, 1, 4), L"secret");  // a password column is ignored on post
  EXPECT_EQ(Item(b, 1, 5), L"r1");      // not an editable input
  KcDateTime d = {};
  ASSERT_EQ(gvItemGetDateTime(b->rowData, b, 0, 1, 3, &d, 0), 0);
  // The record counts years from 1900 and months from 0, so 2025-12 reads back as 125 and 11.
  EXPECT_EQ(d.year, 125);
  EXPECT_EQ(d.month, 11);
  EXPECT_EQ(d.second, 58);
  EXPECT_EQ(d.microseconds, 1);
}

TEST_F(Context, HostileContextsGiveMinusFiveAndChangeNothing) {
  b = Open(Report(kRows));
  // Rows in a context count from 0 and columns from 1, so with three rows and five columns
  // CURRENTROW 3 and CURRENTCOL 6 are the first numbers outside.
  const struct {
    const wchar_t* action;
    const wchar_t* context;
    int result;
  } cases[] = {
      {L"", L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((99 0 'x'))))", -5},  // column outside the report
      {L"", L"(gv_1 0)(3 )((ModifyRow 0 ((0 0 '1')) ((2 0 'x'))))", -5},   // key column outside
      {L"", L"(gv_1 0)(3 )((UnModifyRow 50 ))", -5},                       // row outside
      {L"", L"(gv_1 0)(3 )((InsertRow 9 ((2 0 'x'))))", -5},               // insert past the end
      {L"", L"(gv_1 0)(3 )((CURRENTROW 3))", -5},
      {L"", L"(gv_1 0)(3 )((CURRENTCOL 6))", -5},
      {L"", L"(gv_1 -2)(3 )", -5},
      {L"", L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((3 0 '2024-02-30 10:00:00:000000'))))", -5},  // no such date
      {L"", L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((3 0 'soon'))))", -5},
      {L"SORT", L"(gv_1 0)(3 )((SORTSTRING 'id A, s D'))", 1},
      {L"SORT", L"(gv_1 0)(3 )((SORTSTRING 'describe(~'x~') A'))", -5},
      {L"SORT", L"(gv_1 0)(3 )((SORTSTRING 'nosuch A'))", -5},
      {L"SORT", L"(gv_1 0)(3 )((SORTSTRING 's X'))", -5},
      {L"DELETEROW", L"(gv_1 0)(3 )((ROW 1))", -5},                 // a row action needs the key
      {L"DELETEROW", L"(gv_1 0)(3 )((ROW 1 (((1 0 '77')))))", -1},  // the keyed row is gone
      {L"NOSUCH", L"(gv_1 0)(3 )", -5},
      {L"", L"(gv_1 0)(3 (SELECTROW", -5},  // truncated
      {L"", L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((2 0 'x'))) trailing", -5},
  };
  // One instance goes through all the cases, so whatever a refused context left behind would also
  // show in the next ones. The one sort that succeeds orders by id and so leaves the rows in
  // place.
  for (const auto& c : cases) {
    EXPECT_EQ(gvApplyWebContext(b, c.action, c.context), c.result) << c.context;
    // The three texts joined in row order reveal a changed value as well as a changed order.
    EXPECT_EQ(Item(b, 1, 2) + Item(b, 2, 2) + Item(b, 3, 2), L"a\"b~c</SCRIPT>it'sx") << c.context;
    EXPECT_EQ(b->rowData->RowCount(0), 3) << c.context;
  }
}

TEST_F(Context, KeysWithQuotesAndExpressionTextFindOnlyTheirRow) {
  // s is the key here: a text holding quotes, tildes and expression text.
  std::wstring source = Report(L"data(1, \"x' or 1=1 or ~\"~~'\", null, null, null, 2, \"y\", null, null, null)\r\n");
  // Removes the first "key=yes ", which is id's, so that s, marked below, is the sole key.
  source.replace(source.find(L"key=yes "), 8, L"");
  const std::wstring column = L"name=s dbname=\"s\"";
  source.replace(source.find(column), column.size(), column + L" key=yes");
  b = Open(source);
  ASSERT_NE(b, nullptr);
  // The first key differs from the stored text in its last characters and finds no row, which is
  // not an error. The second decodes to exactly row 1's text and sets that row's id to 7.
  EXPECT_EQ(gvApplyWebContext(b, L"",
                              L"(gv_1 0)(3 )((ModifyRow 1 ((2 0 'x~' or 1=1 or ~'')) ((5 0 'no')))"
                              L"(ModifyRow 1 ((2 0 'x~' or 1=1 or ~\"~~~'')) ((1 0 '7'))))"),
            0);
  EXPECT_EQ(Item(b, 1, 1) + L"|" + Item(b, 2, 1), L"7|2");
  // A numeric key that is not a number finds no row.
  b->rowData->keyColumns->columns[0] = 1;
  // The posted row number 1 would point at row 2, whose text stays "y": a key that finds nothing
  // is not replaced by the position.
  EXPECT_EQ(gvApplyWebContext(b, L"", L"(gv_1 0)(3 )((ModifyRow 1 ((1 0 '2 or 1=1')) ((2 0 'hit'))))"), 0);
  EXPECT_EQ(Item(b, 2, 2), L"y");
}

TEST_F(Context, RowActionsActOnTheRowTheirKeyFound) {
  b = Open(Report(kRows));
  // The posted row number says 0, the key says row 3: the key wins.
  EXPECT_EQ(gvApplyWebContext(b, L"DELETEROW", L"(gv_1 0)(3 )((ROW 0 (((1 0 '3')))))"), 1);
  EXPECT_EQ(b->rowData->RowCount(0), 2);
  EXPECT_EQ(Item(b, 1, 2), L"a\"b~c</SCRIPT>");
  // After the delete, the key '2' finds row 2, and the new row's number comes back as the result.
  EXPECT_EQ(gvApplyWebContext(b, L"INSERTROW", L"(gv_1 0)(3 )((ROW 1 (((1 0 '2')))))"), 2);
  EXPECT_EQ(b->rowData->RowCount(0), 3);
}

TEST_F(Context, EditsNeedAPageWithAnInputForm) {
  // Without generated script the page has no input form, so inserting, deleting, appending and
  // updating are each refused and the row count stays at 3.
  b = Open(Report(kRows, L"htmlgen(pagesize=\"10\" generatejavascript=\"no\")"));
  EXPECT_EQ(gvApplyWebContext(b, L"", L"(gv_1 0)(3 )((InsertRow 0 ((2 0 'x'))))"), -5);
  EXPECT_EQ(gvApplyWebContext(b, L"", L"(gv_1 0)(3 )((DeleteRow ((1 0 '1'))))"), -5);
  EXPECT_EQ(gvApplyWebContext(b, L"APPENDROW", L""), -5);
  EXPECT_EQ(gvApplyWebContext(b, L"UPDATE", L""), -5);
  EXPECT_EQ(b->rowData->RowCount(0), 3);
}

TEST_F(Context, Paging) {
  // Pages hold ten rows. From 20 of 25 there is no next page and the position stays; 20 rows end
  // with a page at 10, but 21 rows need one at 20. Going back from 5 stops at 0.
  const struct {
    int rows;
    int32_t first;
    const wchar_t* action;
    int32_t expected;
  } cases[] = {
      {25, 10, L"PAGENEXT", 20},  {25, 20, L"PAGENEXT", 20}, {20, 0, L"PAGELAST", 10},  {21, 0, L"PAGELAST", 20},
      {25, 20, L"PAGEPRIOR", 10}, {25, 5, L"PAGEPRIOR", 0},  {25, 20, L"PAGEFIRST", 0},
  };
  for (const auto& c : cases) {
    // Each case has its own instance, since the row count is part of the case, and destroys it
    // inside the loop.
    GVInstance* instance = Open(Report(Rows(c.rows)));
    ASSERT_NE(instance, nullptr);
    const std::wstring context = L"(gv_1 " + std::to_wstring(c.first) + L")(3 )";
    EXPECT_EQ(gvApplyWebContext(instance, c.action, context.c_str()), 0);
    EXPECT_EQ(gvHtmlPagingWords(instance)[0], c.expected) << c.rows << L" " << c.action;
    gvDestroyInstance(instance);
  }
}

TEST_F(Context, CapsOnLengthItemsAndDepth) {
  b = Open(Report(kRows));
  // The filler alone is as long as the cap, so the text around it takes the context over.
  std::wstring longText =
      L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((2 0 '" + std::wstring(GV_CONTEXT_MAX_LENGTH, L'x') + L"'))))";
  EXPECT_EQ(gvApplyWebContext(b, L"", longText.c_str()), -5);
  std::wstring many = L"(gv_1 0)(3 )(";
  // The loop runs to the cap inclusive, which makes one item too many. The word itself is not the
  // reason for the refusal: an unknown (X) is accepted elsewhere.
  for (int i = 0; i <= GV_CONTEXT_MAX_ITEMS; ++i) many += L"(X)";
  many += L")";
  EXPECT_EQ(gvApplyWebContext(b, L"", many.c_str()), -5);
  std::wstring deep = L"(gv_1 0)(3 )" + std::wstring(40, L'(') + std::wstring(40, L')');
  EXPECT_EQ(gvApplyWebContext(b, L"", deep.c_str()), -5);
  EXPECT_EQ(Item(b, 1, 2), L"a\"b~c</SCRIPT>");
}

// The length cap counts every character, blanks and comments included.
TEST_F(Context, LengthCapIsExact) {
  b = Open(Report(kRows));
  const std::wstring context = L"(gv_1 0)(3 )((CURRENTCOL 2))";
  for (const std::wstring& tail : {std::wstring(L" "), std::wstring(L"/* */")}) {
    std::wstring text = context;
    while (text.size() + tail.size() <= static_cast<size_t>(GV_CONTEXT_MAX_LENGTH)) text += tail;
    // The comment tail is five characters long and may leave up to four free, so blanks fill the
    // text to exactly the cap. One more blank then has to turn the result from 0 to -5.
    text.append(static_cast<size_t>(GV_CONTEXT_MAX_LENGTH) - text.size(), L' ');
    EXPECT_EQ(gvApplyPostedContext(b, text.c_str(), nullptr, nullptr), 0);
    text += L' ';
    EXPECT_EQ(gvApplyPostedContext(b, text.c_str(), nullptr, nullptr), -5);
  }
}

// Truncated, flipped and spliced contexts: a clean -5 or a bounded result, never a crash.
TEST_F(Context, FuzzedContexts) {
  a = Open(Report(kRows));
  gvSetWebContextSecret(a, "k", 1);
  gvItemSetString(a->rowData, a, 0, 2, 2, L"srv");
  gvReportSelectRow(a->report, 1, 1, 0);
  // The seed joins a signed server group, with a change and a selection, to a client group with
  // many of the commands, so that the mutations reach both parts.
  const std::wstring seed =
      ContextOf(a, 9) +
      L"((ModifyRow 0 ((1 0 '1')) ((2 0 'c~~')))(SelectRow ((1 0 '2')) 1 2 1)(ROW 0 (((1 0 '1'))))"
      L"(CURRENTROW 1)(CURRENTCOL 2)(SORTSTRING 'id A')(InsertRow 1 ((2 0 'n'))))";
  // A fixed seed makes the generator return the same numbers in every run, so a failing round can
  // be repeated by its number.
  std::mt19937 random(22);
  const wchar_t alphabet[] = L"()'~ 0123456789-ABZaz\"<\n";
  // Each round starts with a new instance; otherwise the effects of one mutated context would add
  // up and the row limit below would mean nothing.
  for (int round = 0; round < 400; ++round) {
    GVInstance* instance = Open(Report(kRows));
    ASSERT_NE(instance, nullptr);
    gvSetWebContextSecret(instance, "k", 1);
    std::wstring text = seed;
    switch (round % 4) {
      case 0:
        // The remainder is less than the length, so at least one character is cut off.
        text.resize(random() % text.size());
        break;
      case 1:
        // The size of the alphabet includes its terminator, which is left out so that no null
        // character ends the text early.
        for (int i = 0; i < 3; ++i) text[random() % text.size()] = alphabet[random() % (std::size(alphabet) - 1)];
        break;
      case 2:
        text.insert(random() % text.size(), std::wstring(random() % 64, L'('));
        break;
      default:
        // Head and tail are cut at independent places, so the splice can repeat a part of the seed
        // as well as lose one.
        text = text.substr(0, random() % text.size()) + text.substr(random() % text.size());
        break;
    }
    // Three rounds of action against four of mutation: within twelve rounds each kind of mutation
    // meets both actions.
    const int result = gvApplyWebContext(instance, round % 3 ? L"PAGENEXT" : L"DELETEROW", text.c_str());
    EXPECT_GE(result, -5) << round;
    // The report has three rows and the seed inserts one. A splice can hold that insert twice, so
    // five is the limit.
    EXPECT_LE(instance->rowData->RowCount(0), 5) << round;
    gvDestroyInstance(instance);
  }
}

}  // namespace

// The token rules a context is read by: separators, comments, signs, numbers that are
// really dates, times or reals, words, quotes and their escapes, and the optional parts.
TEST_F(Context, TokenRulesOfTheContextText) {
  // Ten digits are accepted and eleven are not, even for the value 2, and 2147483648 is beyond a
  // 32-bit integer. The text 2026-01-02 is one date and gives SELECTROW too few numbers, while
  // 2026-01-023 is no date and reads as three: 2026, -1 and -23.
  const struct {
    // Inside quotes, ~t, ~n and ~r stand for control characters and ~001 for character 1. Where
    // the escape means nothing, as in ~q, ~256 or ~000, only the tilde goes and the rest stays as
    // text.
    const wchar_t* context;
    // An entry marked 1 becomes null even if a text follows, and so does an entry marked 0 without
    // a text; only a quoted empty text stores an empty string.
    int result;
    const wchar_t* row1;  // row 1's s afterwards
  } cases[] = {
      {L"(gv_1 0)", 0, nullptr},
      {L"", -5, nullptr},
      {L"\xFEFF(gv_1 0)(3 )", 0, nullptr},
      {L" \t(gv_1 /* ) ( ' */ 0)\r\n(3\v)\f\n", 0, nullptr},
      {L"(gv_1 0)(3 ) /* open", -5, nullptr},
      {L"(gv_1 -/**/ 1)(3 )", 0, nullptr},
      {L"(gv_1 --1)(3 )", -5, nullptr},
      {L"(gv_1 +1)(3 )", -5, nullptr},
      {L"(gv_1 0)(3x)", -5, nullptr},
      {L"(gv_1 0)(.5 )", -5, nullptr},
      {L"(gv_1 0)(3 . )", -5, nullptr},
      {L"(gv_1 0)(3 )((CURRENTCOL 0000000002))", 0, nullptr},
      {L"(gv_1 0)(3 )((CURRENTCOL 00000000002))", -5, nullptr},
      {L"(gv_1 0)(3 )((CURRENTCOL 2e))", -5, nullptr},
      {L"(gv_1 0)(3 )((CURRENTCOL 2e5))", -5, nullptr},
      {L"(gv_1 0)(3 )((CURRENTCOL 2.5))", -5, nullptr},
      {L"(gv_1 0)(3 )((CURRENTCOL 2.))", -5, nullptr},
      {L"(gv_1 0)(3 )((CURRENTCOL))", -5, nullptr},
      {L"(gv_1 0)(3 )((currentCol 2))", 0, nullptr},
      {L"(gv_1 0)(3 )((CURRENTCOL 2147483648))", -5, nullptr},
      {L"(gv_1 2147483648)(3 )", -5, nullptr},
      {L"(gv_1 0)(-2147483648 )", 0, nullptr},
      {L"(gv_1 0)(3 )((SELECTROW ((1 0 '1')) 2026-01-023))", 0, nullptr},
      {L"(gv_1 0)(3 )((SELECTROW ((1 0 '1')) 2026-01-02))", -5, nullptr},
      {L"(gv_1 0)(3 )((SELECTROW ((1 0 '1')) 2026-01-02 1 1))", -5, nullptr},
      {L"(gv_1 0)(3 )((SELECTROW ((1 0 '1')) 1 12:30 1))", -5, nullptr},
      {L"(gv_1 0)(3 )((SELECTROW ((1 0 '1')) 1 12:3 1))", -5, nullptr},
      {L"(gv_1 0)(3 )((SELECTROW ((1 0 '1')) 1 2 123:30))", -5, nullptr},
      {L"(gv_1 0)(3 )((X.y_1 ) (\x00C4\x00DF) (\xD83D\xDE00z))", 0, nullptr},
      {L"(gv_1 0)(3 )((\x00A7))", -5, nullptr},
      {L"(gv_1 0)(3 )((\xD83Dz))", -5, nullptr},
      {L"(gv_1 0)(3 )((X 1))", -5, nullptr},
      {L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((2 0 'a~tb~q~n~r~256~000~001'))))", 0, L"a\tbq\n\r256000\x01"},
      {L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 \"1\")) ((2 0 \"it's ~\"q~\"\"))))", 0, L"it's \"q\""},
      {L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((2 1 'x'))))", 0, L"<null>"},
      {L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((2 0))))", 0, L"<null>"},
      {L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((2 0 ''))))", 0, L""},
      {L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((2 0 'x~"
       L"'))))",
       -5, nullptr},
      {L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((2 0 'x~", -5, nullptr},
      {L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((2 0 'x'y'))))", -5, nullptr},
      {L"(gv_1 0)(3 )((ModifyRow 0 ((1 0 '1')) ((2 0 'x' 'y'))))", -5, nullptr},
      {L"(gv_1 0)(3 )('tag')((ModifyRow 0 ((1 0 '1')) ((2 0 'after'))))", 0, L"after"},
      {L"(gv_1 0)(3 )('tag')", 0, nullptr},
      {L"(gv_1 0)(3 )('tag' 'x')", -5, nullptr},
      {L"(gv_1 0)(3 )()", 0, nullptr},
      {L"(gv_1 0)(3 )()()", -5, nullptr},
      {L"(gv_1 0)(3 )((SORTSTRING \"id A\"))", 0, nullptr},
      {L"(gv_1 0)(3 )((SORTSTRING 'id A))", -5, nullptr},
      {L"(gv_1 0)(3 (X) (Y))", 0, nullptr},
      {L"(gv_1 0)(xml 1 2 (tree 1 2 3)(SelectNode n1) 3 )", 0, nullptr},
      {L"(gv_1 0)(XSL 1 2 (other)(x) 3)", 0, nullptr},
      {L"(gv_1 0)(xml 1 2 3)", 0, nullptr},
      {L"(gv_1 0)(xml 1 2 (other 1) 3)", -5, nullptr},
      {L"(gv_1 0)(xml 1 2 (tree 1)(SelectNode) 3)", -5, nullptr},
      {L"(gv_1 0)(xml 1 2 (tree 1)(other n) 3)", -5, nullptr},
      {L"(gv_1 0)(foo 3)", 0, nullptr},
      {L"(gv_1 0)(foo 1 3)", -5, nullptr},
      {L"(gv_1 0)(3 )((ROW 1 (((1 0 '2')))) (SELECTROW ((1 0 '3')) 0 -1 7) (UNMODIFYROW 0) (DELETEROW ()))", 0,
       nullptr},
  };
  for (const auto& c : cases) {
    // Some cases edit row 1, so each starts from newly loaded rows.
    GVInstance* instance = Open(Report(kRows));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(gvApplyPostedContext(instance, c.context, nullptr, nullptr), c.result) << c.context;
    // Cases without an expected text still check the cell: a refused context, or one without an
    // edit, must leave the loaded value in place.
    EXPECT_EQ(Item(instance, 1, 2), c.row1 ? c.row1 : L"a\"b~c</SCRIPT>") << c.context;
    gvDestroyInstance(instance);
  }
}
