// The expression to client-script translator: the statements of compiled expressions of
// a report, their null guards and temporaries, and the expressions it refuses.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/expr_context.h"
#include "expr/expr_node.h"
#include "expr/expr_parser.h"
#include "html/script_translator.h"
#include "expr/syntax_context.h"

namespace {

// Each test gets its own compiled report. The table's column order fixes the numbers in the
// expected scripts: s is 1, id is 2, n is 3 and d is 4.
class Translator : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(
        L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=20)\r\n"
        L"table(column=(type=char(10) name=s dbname=\"s\") column=(type=long name=id dbname=\"id\") "
        L"column=(type=number name=n dbname=\"n\") column=(type=datetime name=d dbname=\"d\"))\r\n",
        error, nullptr, nullptr);
    // A fatal failure in SetUp skips the test body, so Translate can use the instance unchecked.
    // TearDown still runs then, which is why it tests for null.
    ASSERT_NE(instance, nullptr) << error;
  }
  void TearDown() override {
    if (instance) gvDestroyInstance(instance);
  }
  // The statements for `text` parsed as a value of `code` (34 boolean, 35 number,
  // 37 text), or "<null>".
  std::wstring Translate(const wchar_t* text, uint16_t code, int kind, bool js40 = true,
                         std::vector<std::wstring>* sections = nullptr) {
    // The parser takes the expression from the context and not as an argument, so the text must be
    // set before gvExprParse is called.
    GVExprContext* context = instance->exprContext;
    context->text = text;
    wchar_t error[GV_EXPR_ERROR_SIZE] = {};
    GVExprNode* root = gvExprParse(context, code, 0, error);
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the function returns by hand. "<no parse>" differs from "<null>", so a test expecting a
    // refusal cannot pass on a source that failed to parse.
    EXPECT_NE(root, nullptr) << text << L": " << error;
    if (!root) return L"<no parse>";
    // A new translator for each call starts the temporaries again at 0, so an expected script does
    // not depend on the expressions translated before it.
    GVExprScriptTranslator translator(instance, js40);
    const wchar_t* statements = translator.Translate(kind, root, L"result", sections);
    // The statements are copied while the translator and the tree still exist; the pointer does
    // not leave this function.
    std::wstring answer = statements ? statements : L"<null>";
    // The tree belongs to the caller of gvExprParse and goes back to the instance's pool, so it
    // must be freed before TearDown destroys the instance.
    gvExprFreeTree(instance->pool, root);
    return answer;
  }
  GVInstance* instance = nullptr;
};

// The plain form of a guarded value: the column is read once into a temporary, and a null there
// makes the result null without evaluating the value.
const wchar_t kColumn3[] =
    L"    /* n */\r\n"
    L"    var temp0 = exprCtx.gv.rows[exprCtx.row][3];\r\n"
    L"    if (temp0 == null)\r\n"
    L"        result = null;\r\n"
    L"    else\r\n"
    L"        result = temp0;\r\n";

TEST_F(Translator, StatementsOfExpressions) {
  // One counter numbers all kinds of temporaries in the order they are taken, not the order they
  // are declared. In the if() case the conditional takes 0 first, then the column takes 1 and the
  // comparison 2, so cond_temp0 is declared after temp1 and bool_temp2.
  const struct {
    const wchar_t* text;
    // The code and the kind go together: 34 with boolean, 35 with number, 37 with text, and
    // further down 39 and 41 with datetime.
    uint16_t code;
    int kind;
    // Null is handled by the kind of expression. A comparison or BETWEEN sets its bool_temp to
    // false, IN gives null, and isnull tests the temporary itself without a guard. Every column
    // reference gets its own temporary, so year(d) + month(d) reads column 4 twice. The added 1900
    // and 1 show that the script's date counts years from 1900 and months from 0.
    const wchar_t* statements;
  } cases[] = {
      {L"n", 35, GV_XLATE_NUMBER, kColumn3},
      {L"1.5", 35, GV_XLATE_NUMBER, L"    /* 1.5 */\r\n    result = 1.5;\r\n"},
      {L"0.1", 35, GV_XLATE_NUMBER, L"    /* 0.1 */\r\n    result = 0.10000000000000000555;\r\n"},
      {L"isnull(1)", 34, GV_XLATE_BOOLEAN, L"    /* isnull(1) */\r\n    result = false;\r\n"},
      {L"isnull(n)", 34, GV_XLATE_BOOLEAN,
       L"    /* isnull(n) */\r\n    var temp0 = exprCtx.gv.rows[exprCtx.row][3];\r\n    result = (temp0 == null);\r\n"},
      {L"if(id > 0, 1, 2)", 35, GV_XLATE_NUMBER,
       L"    /* if(id > 0, 1, 2) */\r\n"
       L"    var temp1 = exprCtx.gv.rows[exprCtx.row][2];\r\n"
       L"    var bool_temp2;\r\n    if (temp1 == null)\r\n        bool_temp2 = false;\r\n"
       L"    else\r\n        bool_temp2 = (temp1 > 0);\r\n"
       L"    var cond_temp0;\r\n    if (bool_temp2)\r\n        {\r\n        cond_temp0 = 1;\r\n        }\r\n"
       L"    else\r\n        {\r\n        cond_temp0 = 2;\r\n        }\r\n    result = cond_temp0;\r\n"},
      {L"n[1] * 2", 35, GV_XLATE_NUMBER,
       L"    /* n[1] * 2 */\r\n    var temp0 = exprCtx.gv.rows[exprCtx.row+1][3];\r\n    if (temp0 == null)\r\n"
       L"        result = null;\r\n    else\r\n        result = (temp0 * 2);\r\n"},
      {L"year(d) + month(d)", 35, GV_XLATE_NUMBER,
       L"    /* year(d) + month(d) */\r\n    var temp0 = exprCtx.gv.rows[exprCtx.row][4];\r\n"
       L"    var temp1 = exprCtx.gv.rows[exprCtx.row][4];\r\n    if (temp0 == null || temp1 == null)\r\n"
       L"        result = null;\r\n    else\r\n        result = ((temp0.year + 1900) + (temp1.month + 1));\r\n"},
      // Translated constants are script strings like any other.
      {L"s + \"it's </\"", 37, GV_XLATE_TEXT,
       L"    /* s + \"it's </\" */\r\n    var temp0 = exprCtx.gv.rows[exprCtx.row][1];\r\n    if (temp0 == null)\r\n"
       L"        result = null;\r\n    else\r\n        result = (temp0 + \"it\\u0027s \\u003C/\");\r\n"},
      {L"n between 1 and 2", 34, GV_XLATE_BOOLEAN,
       L"    /* n between 1 and 2 */\r\n    var temp0 = exprCtx.gv.rows[exprCtx.row][3];\r\n    var bool_temp1;\r\n"
       L"    if (temp0 == null)\r\n        bool_temp1 = false;\r\n    else\r\n        bool_temp1 = "
       L"GV_Between(temp0,1,2);\r\n"
       L"    result = bool_temp1;\r\n"},
      {L"id in (1, 2)", 34, GV_XLATE_BOOLEAN,
       L"    /* id in (1, 2) */\r\n    var temp0 = exprCtx.gv.rows[exprCtx.row][2];\r\n    if (temp0 == null)\r\n"
       L"        result = null;\r\n    else\r\n        result = GV_In(temp0,1,2);\r\n"},
      // A source holding "*/" cannot end the comment early.
      {L"n /*x*/ + 1", 35, GV_XLATE_NUMBER,
       L"    /* n /*x* / + 1 */\r\n    var temp0 = exprCtx.gv.rows[exprCtx.row][3];\r\n    if (temp0 == null)\r\n"
       L"        result = null;\r\n    else\r\n        result = (temp0 + 1);\r\n"},
  };
  // The whole script is compared, with its indentation and line ends, so a change in layout fails
  // here as well as a change in meaning.
  for (const auto& c : cases) EXPECT_EQ(Translate(c.text, c.code, c.kind), c.statements) << c.text;
}

// The statements of an expression over one column: its temporary, then the guarded value.
std::wstring OverColumn(const std::wstring& source, int column, const std::wstring& value) {
  return L"    /* " + source + L" */\r\n    var temp0 = exprCtx.gv.rows[exprCtx.row][" + std::to_wstring(column) +
         L"];\r\n    if (temp0 == null)\r\n        result = null;\r\n    else\r\n        result = " + value + L";\r\n";
}

// Some functions become plain script, such as left(s, 2) with substring(0,2), and ask for no
// section. Others become a call and name the section they need. Arguments can change places:
// string(n, "#,##0") passes the format first and the value second.
TEST_F(Translator, LibraryFunctions) {
  const struct {
    const wchar_t* text;
    uint16_t code;
    int kind;
    int column;  // the one column the expression reads
    // Only the expression after "result = " in the guarded branch; OverColumn builds the lines
    // around it. For date(id, 3, 5) the offsets are written out and not worked out beforehand:
    // temp0 - 1900 for the year and 3 - 1 for the month.
    const wchar_t* value;
    // The sections the translation asks for, in order and with repeats. datetime(date(d)) names
    // DatetimeManagement twice, once for each of the nested functions, so a caller that wants each
    // section once has to remove duplicates itself.
    std::vector<std::wstring> sections;
  } cases[] = {
      {L"left(s, 2)", 37, GV_XLATE_TEXT, 1, L"temp0.substring(0,2)", {}},
      {L"right(s, 2)", 37, GV_XLATE_TEXT, 1, L"GV_Right(temp0, 2)", {L"GV_Right"}},
      {L"mid(s, 2)", 37, GV_XLATE_TEXT, 1, L"GV_Mid(temp0, 2)", {L"GV_Mid"}},
      {L"mid(s, 2, 3)", 37, GV_XLATE_TEXT, 1, L"GV_Mid(temp0, 2, 3)", {L"GV_Mid"}},
      {L"replace(s, 1, 2, \"</\")", 37, GV_XLATE_TEXT, 1, L"GV_Replace(temp0, 1, 2, \"\\u003C/\")", {L"GV_Replace"}},
      {L"fill(s, 5)", 37, GV_XLATE_TEXT, 1, L"GV_Fill(temp0, 5)", {L"GV_Fill"}},
      // Positions count as the server does (an empty text or pattern gives 0), so they
      // go through the string library.
      {L"pos(s, \"a\")", 35, GV_XLATE_NUMBER, 1, L"GV_Pos(temp0, \"a\")", {L"StringManagement"}},
      {L"pos(s, \"\")", 35, GV_XLATE_NUMBER, 1, L"GV_Pos(temp0, \"\")", {L"StringManagement"}},
      {L"pos(s, \"a\", 2)", 35, GV_XLATE_NUMBER, 1, L"GV_Pos(temp0, \"a\", 2)", {L"StringManagement"}},
      {L"lastpos(s, \"\")", 35, GV_XLATE_NUMBER, 1, L"GV_LastPos(temp0, \"\")", {L"StringManagement"}},
      {L"lastpos(s, \"a\", 3)", 35, GV_XLATE_NUMBER, 1, L"GV_LastPos(temp0, \"a\", 3)", {L"StringManagement"}},
      {L"string(n)", 37, GV_XLATE_TEXT, 3, L"(temp0).toString()", {}},
      {L"string(n, \"#,##0\")", 37, GV_XLATE_TEXT, 3, L"GV_FormatNumber(\"#,##0\", temp0)", {L"GV_FormatNumber"}},
      {L"string(d)", 37, GV_XLATE_TEXT, 4, L"temp0.toString()", {L"DatetimeManagement"}},
      {L"string(d, \"yyyy\")",
       37,
       GV_XLATE_TEXT,
       4,
       L"GV_FormatDate(\"yyyy\", temp0)",
       {L"DatetimeManagement", L"GV_FormatDate"}},
      {L"string(s)", 37, GV_XLATE_TEXT, 1, L"temp0", {}},
      {L"string(s, \"@@\")", 37, GV_XLATE_TEXT, 1, L"GV_FormatString(\"@@\", temp0)", {L"GV_FormatString"}},
      {L"date(id, 3, 5)",
       39,
       GV_XLATE_DATETIME,
       2,
       L"(new GV_DateClass(temp0 - 1900, 3 - 1, 5))",
       {L"DatetimeManagement"}},
      {L"datetime(date(d))",
       41,
       GV_XLATE_DATETIME,
       4,
       L"(new GV_DatetimeClass(GV_DatetimeToDate(temp0),null))",
       {L"DatetimeManagement", L"DatetimeManagement", L"GV_DatetimeToDate"}},
      // PROFILESTRING and PROFILEINT are their default value.
      {L"profilestring(\"a.ini\", \"x\", \"k\", s)", 37, GV_XLATE_TEXT, 1, L"temp0", {}},
      {L"profileint(\"a.ini\", \"x\", \"k\", n)", 35, GV_XLATE_NUMBER, 3, L"temp0", {}},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that each case starts with an empty list and is compared with
    // its own names only.
    std::vector<std::wstring> sections;
    // The js40 flag is written out, although true is its default, because the sections argument
    // comes after it.
    EXPECT_EQ(Translate(c.text, c.code, c.kind, true, &sections), OverColumn(c.text, c.column, c.value)) << c.text;
    EXPECT_EQ(sections, c.sections) << c.text;
  }
}

// Several column reads share one guard: their temporaries are declared in the order read and their
// null tests joined with ||. In left(s, id) + string(s) the second s is temp2 and not a reuse of
// temp0, so the guard tests three values.
TEST_F(Translator, LibraryFunctionsOfTwoValues) {
  const struct {
    const wchar_t* text;
    uint16_t code;
    int kind;
    // LIKE turns its pattern into a test on the text, with the escape character as a second
    // argument when one is given. As a condition it gives false for a null text, where the other
    // cases here give null.
    const wchar_t* statements;
  } cases[] = {
      {L"datetime(date(d), time(d))", 41, GV_XLATE_DATETIME,
       L"    /* datetime(date(d), time(d)) */\r\n    var temp0 = exprCtx.gv.rows[exprCtx.row][4];\r\n"
       L"    var temp1 = exprCtx.gv.rows[exprCtx.row][4];\r\n    if (temp0 == null || temp1 == null)\r\n"
       L"        result = null;\r\n    else\r\n"
       L"        result = (new GV_DatetimeClass(GV_DatetimeToDate(temp0),GV_DatetimeToTime(temp1)));\r\n"},
      {L"mid(s, id, n)", 37, GV_XLATE_TEXT,
       L"    /* mid(s, id, n) */\r\n    var temp0 = exprCtx.gv.rows[exprCtx.row][1];\r\n"
       L"    var temp1 = exprCtx.gv.rows[exprCtx.row][2];\r\n    var temp2 = exprCtx.gv.rows[exprCtx.row][3];\r\n"
       L"    if (temp0 == null || temp1 == null || temp2 == null)\r\n        result = null;\r\n    else\r\n"
       L"        result = GV_Mid(temp0, temp1, temp2);\r\n"},
      // A null operand makes the value null.
      {L"left(s, id) + string(s)", 37, GV_XLATE_TEXT,
       L"    /* left(s, id) + string(s) */\r\n    var temp0 = exprCtx.gv.rows[exprCtx.row][1];\r\n"
       L"    var temp1 = exprCtx.gv.rows[exprCtx.row][2];\r\n    var temp2 = exprCtx.gv.rows[exprCtx.row][1];\r\n"
       L"    if (temp0 == null || temp1 == null || temp2 == null)\r\n        result = null;\r\n    else\r\n"
       L"        result = (temp0.substring(0,temp1) + temp2);\r\n"},
      {L"s like \"a%\"", 34, GV_XLATE_BOOLEAN,
       L"    /* s like \"a%\" */\r\n    var temp0 = exprCtx.gv.rows[exprCtx.row][1];\r\n    var bool_temp1;\r\n"
       L"    if (temp0 == null)\r\n        bool_temp1 = false;\r\n    else\r\n"
       L"        bool_temp1 = GV_ConvertLike(\"a%\").test(temp0);\r\n    result = bool_temp1;\r\n"},
      {L"s like \"a!%\" escape \"!\"", 34, GV_XLATE_BOOLEAN,
       L"    /* s like \"a!%\" escape \"!\" */\r\n    var temp0 = exprCtx.gv.rows[exprCtx.row][1];\r\n"
       L"    var bool_temp1;\r\n    if (temp0 == null)\r\n        bool_temp1 = false;\r\n    else\r\n"
       L"        bool_temp1 = GV_ConvertLike(\"a!%\",\"!\").test(temp0);\r\n    result = bool_temp1;\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Translate(c.text, c.code, c.kind), c.statements) << c.text;
  // The loop above passes no list, so the section LIKE needs is checked separately. The helper
  // that converts the pattern is the only one it asks for.
  std::vector<std::wstring> sections;
  Translate(L"s like \"a%\"", 34, GV_XLATE_BOOLEAN, true, &sections);
  EXPECT_EQ(sections, std::vector<std::wstring>{L"GV_ConvertLike"});
}

TEST_F(Translator, TemporariesCountInHexadecimal) {
  // The eleven reads of n take the numbers 0 to 10, written temp0 to tempA with a capital letter.
  // The comparison takes the next number, 11, and so becomes bool_tempB.
  const std::wstring out = Translate(L"n+n+n+n+n+n+n+n+n+n+n > 0", 34, GV_XLATE_BOOLEAN);
  EXPECT_NE(out.find(L"var temp9 = "), std::wstring::npos);
  EXPECT_NE(out.find(L"var tempA = "), std::wstring::npos);
  EXPECT_NE(out.find(L"var bool_tempB;"), std::wstring::npos) << out;
}

TEST_F(Translator, SectionsInTheOrderMet) {
  std::vector<std::wstring> sections;
  // The script itself is not compared here; a source that does not parse still fails the test
  // inside Translate. An outer function names its sections before its arguments are translated, so
  // both names of daysafter come before those of relativedate.
  Translate(L"daysafter(d, relativedate(d, 1)) > 0", 34, GV_XLATE_BOOLEAN, true, &sections);
  EXPECT_EQ(sections, (std::vector<std::wstring>{L"DatetimeManagement", L"GV_DaysAfter", L"DatetimeManagement",
                                                 L"GV_RelativeDate"}));
}

TEST_F(Translator, RefusedExpressions) {
  // With js40 off, match, char and LIKE are refused.
  EXPECT_EQ(Translate(L"match(s, '^a')", 34, GV_XLATE_BOOLEAN, false), L"<null>");
  // One part that cannot be translated refuses the whole expression: match stands only in the
  // condition here, and the branches 1 and 2 would translate by themselves.
  EXPECT_EQ(Translate(L"if(match(s, 'x'), 1, 2)", 35, GV_XLATE_NUMBER, false), L"<null>");
  // The same source as the first check with js40 on, which shows that the flag decides and not the
  // function or its pattern.
  EXPECT_NE(Translate(L"match(s, '^a')", 34, GV_XLATE_BOOLEAN, true), L"<null>");
  // An aggregate over all rows is refused even with js40 on, the default of Translate.
  EXPECT_EQ(Translate(L"sum(n for all)", 35, GV_XLATE_NUMBER), L"<null>");
  EXPECT_EQ(Translate(L"char(65)", 37, GV_XLATE_TEXT, false), L"<null>");
  EXPECT_EQ(Translate(L"s like 'a%'", 34, GV_XLATE_BOOLEAN, false), L"<null>");
  // CASE is left to the server in every context.
  EXPECT_EQ(Translate(L"case(id when 1 then 2 else 3)", 35, GV_XLATE_NUMBER), L"<null>");
  // The three CASE checks ask for a number, a text and a datetime, all with js40 on, so neither
  // the flag nor the kind of value explains the refusal.
  EXPECT_EQ(Translate(L"case(id when 1 then 'a' else s)", 37, GV_XLATE_TEXT), L"<null>");
  EXPECT_EQ(Translate(L"case(id when 1 then d else d)", 41, GV_XLATE_DATETIME), L"<null>");
}

}  // namespace
