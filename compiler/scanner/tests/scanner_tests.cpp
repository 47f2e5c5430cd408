// The script scanner: texts scanned into (token, value, line) lists, and the lexical error
// entries it leaves in the context's error list.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "context/cm_context.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"
#include "parser/gr_tokens.h"
#include "scanner/lx_scanner.h"

namespace {

// The parser reads through a plain function without arguments, so the text and position are
// globals that begin() sets. Only the pointer is kept: the characters must outlive the scan.
const wchar_t* g_text = L"";
size_t g_at = 0;

// Does not move past the terminator, so repeated calls at the end go on returning 0.
int next_char() { return g_text[g_at] ? g_text[g_at++] : 0; }

// Names for the tokens that the expectations spell out. A token not listed here shows up as its
// number, so a new test may need a new entry.
const std::map<int, const char*>& token_names() {
  static const std::map<int, const char*> names = {
      {TK_SUBROUTINE, "SUBROUTINE"},
      {TK_FUNCTION, "FUNCTION"},
      {TK_END, "END"},
      {TK_IF, "IF"},
      {TK_THEN, "THEN"},
      {TK_EVENT, "EVENT"},
      {TK_DEBUG, "DEBUG"},
      {TK_ALIGN, "ALIGN"},
      {TK_NEXT, "NEXT"},
      {TK_POST, "POST"},
      {TK_STATIC, "STATIC"},
      {TK_DYNAMIC, "DYNAMIC"},
      {TK_TRIGGER, "TRIGGER"},
      {TK_XOR, "XOR"},
      {TK_TRUE_TOKEN, "TRUE"},
      {TK_LPAREN, "LPAREN"},
      {TK_RPAREN, "RPAREN"},
      {TK_COMMA, "COMMA"},
      {TK_CR, "CR"},
      {TK_SEMI, "SEMI"},
      {TK_LCURLY, "LCURLY"},
      {TK_RCURLY, "RCURLY"},
      {TK_LBRAC, "LBRAC"},
      {TK_RBRAC, "RBRAC"},
      {TK_EQUAL, "EQUAL"},
      {TK_PLUS, "PLUS"},
      {TK_PLUSEQUAL, "PLUSEQUAL"},
      {TK_PLUSPLUS, "PLUSPLUS"},
      {TK_DASH, "DASH"},
      {TK_DASHEQUAL, "DASHEQUAL"},
      {TK_DASHDASH, "DASHDASH"},
      {TK_STAR, "STAR"},
      {TK_STAREQUAL, "STAREQUAL"},
      {TK_SLASH, "SLASH"},
      {TK_SLASHEQUAL, "SLASHEQUAL"},
      {TK_CARET, "CARET"},
      {TK_CARETEQUAL, "CARETEQUAL"},
      {TK_NEQ, "NEQ"},
      {TK_GT, "GT"},
      {TK_LT, "LT"},
      {TK_GE, "GE"},
      {TK_LE, "LE"},
      {TK_DOT, "DOT"},
      {TK_DOTDOT, "DOTDOT"},
      {TK_ELLIPSIS, "ELLIPSIS"},
      {TK_VERTVERT, "VERTVERT"},
      {TK_COLON, "COLON"},
      {TK_COLONCOLON, "COLONCOLON"},
      {TK_BANG, "BANG"},
      {TK_BACKQUOTE, "BACKQUOTE"},
      {TK_INT_TOKEN, "INT"},
      {TK_FLOAT_TOKEN, "FLOAT"},
      {TK_DOUBLE_TOKEN, "DOUBLE"},
      {TK_LONGLONG_TOKEN, "LONGLONG"},
      {TK_DECIMAL_TOKEN, "DECIMAL"},
      {TK_STRING_TOKEN, "STRING"},
      {TK_SQ_STRING_TOKEN, "SQSTRING"},
      {TK_IDENTIFIER, "IDENT"},
      {TK_TIME_TOKEN, "TIME"},
      {TK_DATE_TOKEN, "DATE"},
      {TK_ENUM_TOKEN, "ENUM"},
      {TK_DBPARM, "DBPARM"},
      {TK_BRANCH1, "BRANCH1"},
      {TK_BRANCH4, "BRANCH4"},
  };
  return names;
}

// Makes any text comparable as ASCII: a line feed becomes \xA and U+00E9 becomes \xE9. The code is
// not padded, so the next characters follow it directly: \x20ACAA is U+20AC followed by "AA".
std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char code[12];
      std::snprintf(code, sizeof code, "\\x%X", static_cast<unsigned>(c));
      out += code;
    }
  }
  return out;
}

class ScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreate(0);
    ASSERT_NE(pool_, nullptr);
    // The context is filled by hand with just what these tests need; everything else keeps the
    // zero from its initialiser. The parser is created from the same pool, so the pool has to come
    // first.
    context_.pool = pool_;
    context_.temp_subpool = KcSubPoolOpen(pool_);
    context_.perm_subpool = KcSubPoolOpen(pool_);
    context_.routine.pass_type = 2;
    context_.parser = gr_init_parser(nullptr, 0, nullptr, pool_);
    ASSERT_NE(context_.parser, nullptr);
  }

  void TearDown() override {
    // The error list and the parser are released while the pool still exists; the pool goes last.
    cm_free_error_list(&context_);
    gr_free_parser(context_.parser);
    KcPoolDestroy(pool_);
  }

  // Starts a scan of `text`.
  void begin(const wchar_t* text, bool dashes = false) {
    g_text = text;
    g_at = 0;
    // Must be set before lx_begin, which picks the start condition from this option. Changing it
    // later would not affect the running scan.
    context_.dashes_in_identifiers = dashes ? 1 : 0;
    gr_set_char_source(context_.parser, next_char);
    gr_reset(context_.parser);
    lx_begin(&context_);
  }

  // The next token written as NAME or NAME(value), taking its queued value; "" at the end.
  std::string next(int* line = nullptr) {
    // The scanner queues a token's value before it returns the token, so each token with a value
    // must have it taken here. A value left behind would be handed to a later token, and scan()
    // would report it.
    const int token = lx_scan();
    if (line) *line = gr_token_line(context_.parser);
    if (token <= 0) return "";
    auto name = token_names().find(token);
    std::string out = name == token_names().end() ? std::to_string(token) : name->second;
    cm_parser* p = context_.parser;
    char number[64];
    switch (token) {
      case TK_IDENTIFIER:
      case TK_STRING_TOKEN:
      case TK_SQ_STRING_TOKEN:
      case TK_ENUM_TOKEN:
      case TK_DBPARM: {
        const wchar_t* text = gr_get_lex_string(p);
        return out + "(" + narrow(text ? text : L"<null>") + ")";
      }
      case TK_INT_TOKEN:
        // Printed unsigned, so the largest 32-bit constant reads 4294967295 and not -1.
        std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(gr_get_lex_integer(p)));
        return out + "(" + number + ")";
      case TK_LONGLONG_TOKEN:
        // Printed signed, so 18446744073709551615, which fills all 64 bits, reads -1 in the
        // expectations.
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(gr_get_lex_longlong(p)));
        return out + "(" + number + ")";
      case TK_FLOAT_TOKEN:
        // Nine significant digits show the rounding of a 32-bit float: .5e-1 prints as
        // 0.0500000007, which tells a FLOAT apart from a DOUBLE of the same text.
        std::snprintf(number, sizeof number, "%.9g", static_cast<double>(gr_get_lex_float(p)));
        return out + "(" + number + ")";
      case TK_DOUBLE_TOKEN:
        std::snprintf(number, sizeof number, "%.10g", gr_get_lex_double(p));
        return out + "(" + number + ")";
      case TK_DECIMAL_TOKEN: {
        wchar_t text[KC_DEC_TEXT_SIZE];
        KcDecToText(text, gr_get_lex_decimal(p));
        return out + "(" + narrow(text) + ")";
      }
      case TK_TIME_TOKEN:
      case TK_DATE_TOKEN: {
        const KcDateTime* value = token == TK_TIME_TOKEN ? gr_get_lex_time(p) : gr_get_lex_date(p);
        if (!value) return out + "(<null>)";
        wchar_t text[40];
        KcDateTimeToText(text, 40, value, token == TK_TIME_TOKEN ? 3 : 2);
        // A rejected date constant still gives a DATE token, whose value has the year
        // KC_DT_NO_DATE; it is shown as "(no date)" and not as a formatted text.
        if (token == TK_DATE_TOKEN && value->year == KC_DT_NO_DATE) return out + "(no date)";
        // A time value must carry the no-date year. One with a real year prints "(dated)", which
        // no expectation contains, so the test fails.
        if (token == TK_TIME_TOKEN && value->year != KC_DT_NO_DATE) return out + "(dated)";
        return out + "(" + narrow(text) + ")";
      }
      default:
        return out;
    }
  }

  // Every token of `text`, separated by blanks; with `lines`, each followed by "@line".
  std::string scan(const wchar_t* text, bool dashes = false, bool lines = false) {
    begin(text, dashes);
    std::string out;
    // The guard ends the loop even if the scanner never reports the end of input, so such a fault
    // gives a failed comparison and not a hanging test.
    for (int guard = 0; guard < 10000; ++guard) {
      int line = 0;
      std::string token = next(&line);
      if (token.empty()) break;
      if (!out.empty()) out += ' ';
      out += token;
      if (lines) out += "@" + std::to_string(line);
    }
    // Checked after every scan, including those with lexical errors, so a value queued without its
    // token being returned is noticed in any case that goes through here.
    EXPECT_EQ(gr_queued_value_count(context_.parser), 0) << "a value was queued without its token";
    return out;
  }

  // The texts of the error list, one per line.
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    KCLIST list = cm_get_error_list(&context_);
    // No list at all counts as no errors.
    if (!list) return out;
    for (auto* e = static_cast<cm_error_entry*>(KcListFirst(list)); e;
         e = static_cast<cm_error_entry*>(KcListNext(list)))
      out.push_back(narrow(e->text ? e->text : L"") + " @" + std::to_string(e->line));
    return out;
  }

  KCPOOL pool_ = nullptr;
  // Value-initialised, so the fields that SetUp does not assign start as zero or null.
  cm_context context_{};
};

// One text with the dash option and the expected tokens in the notation of next(), separated by
// blanks.
struct TokenCase {
  const wchar_t* text;
  bool dashes;
  const char* tokens;
};

class ScannerTokens : public ScannerTest, public ::testing::WithParamInterface<TokenCase> {};

// These cases must leave the error list empty as well, so a text that yields the right tokens but
// also reports something fails.
TEST_P(ScannerTokens, ScansTheText) {
  const TokenCase& c = GetParam();
  EXPECT_EQ(scan(c.text, c.dashes), c.tokens) << narrow(c.text);
  EXPECT_TRUE(errors().empty()) << narrow(c.text) << ": " << (errors().empty() ? "" : errors()[0]);
}

// A last line without a line feed still ends in CR, which is why each expectation closes with one.
// With dashes allowed, "a-b" is one name and "c--" takes both dashes, but "x -1" still gives DASH,
// as a dash cannot begin a name. In "@a$#_@b%" the "%" ends the parameter and starts an identifier
// of its own.
INSTANTIATE_TEST_SUITE_P(
    Words, ScannerTokens,
    ::testing::Values(
        TokenCase{L"If x THEN", false, "IF IDENT(x) THEN CR"}, TokenCase{L"END end EnD", false, "END END END CR"},
        TokenCase{L"_debug progma_pack next Xor true", false, "DEBUG ALIGN NEXT XOR TRUE CR"},
        TokenCase{L"iffy $a #b %c _d", false, "IDENT(iffy) IDENT($a) IDENT(#b) IDENT(%c) IDENT(_d) CR"},
        // Identifier texts are queued as written; the grammar lowers them.
        TokenCase{L"MyVar", false, "IDENT(MyVar) CR"},
        TokenCase{L"\x00E9t\x00E9 \x0436\x0443\x043A", false, "IDENT(\\xE9t\\xE9) IDENT(\\x436\\x443\\x43A) CR"},
        TokenCase{L"a-b", false, "IDENT(a) DASH IDENT(b) CR"}, TokenCase{L"a-b", true, "IDENT(a-b) CR"},
        TokenCase{L"a- b c--", true, "IDENT(a-) IDENT(b) IDENT(c--) CR"},
        TokenCase{L"i--", false, "IDENT(i) DASHDASH CR"}, TokenCase{L"x -1", true, "IDENT(x) DASH INT(1) CR"},
        TokenCase{L"red! Red-Blue!", true, "ENUM(red) ENUM(Red-Blue) CR"},
        TokenCase{L"a !b", false, "IDENT(a) BANG IDENT(b) CR"},
        TokenCase{L"@ @p1 @a$#_@b% @x-y", false,
                  "DBPARM(@) DBPARM(@p1) DBPARM(@a$#_@b) IDENT(%) DBPARM(@x) DASH IDENT(y) CR"},
        TokenCase{L"#srcx #SRC!", false, "IDENT(#srcx) ENUM(#SRC) CR"}));

// The token kind depends on the spelling as well as the value: 0000000001 with ten digits is an
// INT, while 00000000001 with eleven is a LONGLONG of the same value. A point without an exponent
// gives a DECIMAL that keeps its trailing zero, as in 0.10. With an exponent, seven digits
// (1.123456e0) stay FLOAT and eight (1.1234567e0) become DOUBLE, as do 1e39 and 1e-39, which lie
// outside the normal float range.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ScannerTokens,
    ::testing::Values(TokenCase{L"0 42 4294967295", false, "INT(0) INT(42) INT(4294967295) CR"},
                      TokenCase{L"4294967296 00000000001 0000000001", false,
                                "LONGLONG(4294967296) LONGLONG(1) INT(1) CR"},
                      TokenCase{L"18446744073709551615", false, "LONGLONG(-1) CR"},
                      TokenCase{L"1.5 1. .25 0.10", false, "DECIMAL(1.5) DECIMAL(1) DECIMAL(0.25) DECIMAL(0.10) CR"},
                      TokenCase{L"12345678901234567890.123456789", false, "DECIMAL(12345678901234567890.123456789) CR"},
                      TokenCase{L"1.5e0 2E3 .5e-1 1.e2 3e+2", false,
                                "FLOAT(1.5) FLOAT(2000) FLOAT(0.0500000007) FLOAT(100) FLOAT(300) CR"},
                      TokenCase{L"1.1234567e0 0e0 1e39 1e-39 1e400", false,
                                "DOUBLE(1.1234567) DOUBLE(0) DOUBLE(1e+39) DOUBLE(1e-39) DOUBLE(inf) CR"},
                      TokenCase{L"1.123456e0", false, "FLOAT(1.123456) CR"},
                      // An exponent needs digits; else the number ends before the letter.
                      TokenCase{L"1.5e 2e+x", false, "DECIMAL(1.5) IDENT(e) INT(2) IDENT(e) PLUS IDENT(x) CR"},
                      TokenCase{L"1..5 x.y", false, "DECIMAL(1) DECIMAL(0.5) IDENT(x) DOT IDENT(y) CR"},
                      TokenCase{L"12abc", false, "INT(12) IDENT(abc) CR"}));

// Each field has a fixed width. In "12:30:456" the seconds take two digits and the 6 is left as an
// INT, and "123:45:00" is no time because its first field has three digits. The point after
// "12:30:45" belongs to the time only when a digit follows it.
INSTANTIATE_TEST_SUITE_P(
    DatesAndTimes, ScannerTokens,
    ::testing::Values(
        TokenCase{L"12:30:45 23:59:59.5 00:00:00.123456", false,
                  "TIME(12:30:45.000000) TIME(23:59:59.500000) TIME(00:00:00.123456) CR"},
        TokenCase{L"2024-02-29 1999-12-31 2000-02-29", false, "DATE(2024-02-29) DATE(1999-12-31) DATE(2000-02-29) CR"},
        // Partial forms fall back to the longest shorter token.
        TokenCase{L"12:30 123:45:00 2024-1-01", false,
                  "INT(12) COLON INT(30) INT(123) COLON INT(45) COLON INT(0) "
                  "INT(2024) DASH INT(1) DASH INT(1) CR"},
        TokenCase{L"12:30:45. 12:30:456", false, "TIME(12:30:45.000000) DOT TIME(12:30:45.000000) INT(6) CR"},
        TokenCase{L"2024-01-155", false, "DATE(2024-01-15) INT(5) CR"}));

// A doubled quote is not an escape: 'it''s' is two strings. ~h41, ~o101 and ~065 all spell the
// letter A, in hexadecimal, octal and decimal. Fewer octal or decimal digits are accepted: ~o7
// before "x" gives character 7. An unknown escape such as ~q keeps its letter.
INSTANTIATE_TEST_SUITE_P(
    Strings, ScannerTokens,
    ::testing::Values(TokenCase{L"\"abc\" 'it''s'", false, "STRING(abc) SQSTRING(it) SQSTRING(s) CR"},
                      TokenCase{L"\"~n~t~v~r~f~b\"", false, "STRING(\\xA\\x9\\xB\\xD\\xC\\x8) CR"},
                      TokenCase{L"\"~h41~H20AC~o101~065~~~\"~'\" '~\"'", false,
                                "STRING(A\\x20ACAA~\"') SQSTRING(\") CR"},
                      TokenCase{L"\"~o7x~6y~q\"", false, "STRING(\\x7x\\x6yq) CR"},
                      TokenCase{L"\"a&b\" \"a&\r\nb\" \"c&\nd\"", false, "STRING(a&b) STRING(ab) STRING(cd) CR"},
                      TokenCase{L"\"\" ''", false, "STRING() SQSTRING() CR"}));

// The longest operator wins from the left: "+++" is PLUSPLUS then PLUS, "<>=" is NEQ then EQUAL,
// and "...." is ELLIPSIS then DOT. The split literals are needed because a C++ hex escape takes
// every hex digit that follows; in one piece, \x1E and "1" would become the single character
// \x1E1.
INSTANTIATE_TEST_SUITE_P(
    Punctuation, ScannerTokens,
    ::testing::Values(TokenCase{L"()[]{},;", false, "LPAREN RPAREN LBRAC RBRAC LCURLY RCURLY COMMA SEMI CR"},
                      TokenCase{L"* *= / /= + += ++ - -= -- ^ ^=", false,
                                "STAR STAREQUAL SLASH SLASHEQUAL PLUS PLUSEQUAL PLUSPLUS DASH DASHEQUAL DASHDASH "
                                "CARET CARETEQUAL CR"},
                      TokenCase{L"= > < <> >= <= . .. ... || : :: ! `", false,
                                "EQUAL GT LT NEQ GE LE DOT DOTDOT ELLIPSIS VERTVERT COLON COLONCOLON BANG "
                                "BACKQUOTE CR"},
                      TokenCase{L"a+++b a<>=b ....", false,
                                "IDENT(a) PLUSPLUS PLUS IDENT(b) IDENT(a) NEQ EQUAL IDENT(b) ELLIPSIS DOT CR"},
                      TokenCase{L"\x1E"
                                L"1 \x1E"
                                L"4",
                                false, "BRANCH1 BRANCH4 CR"},
                      // Blanks: space, tab, character 26 and spaces of other scripts.
                      TokenCase{L"a\t\x001A\x00A0\x3000"
                                L"b",
                                false, "IDENT(a) IDENT(b) CR"}));

// A run of line ends gives one CR, and line ends before the first token give none. A carriage
// return on its own also ends a line. Text from #src to #endsrc, in any letter case, is skipped
// like a comment together with its line feeds, and only the complete closing word ends it: "#end"
// and "#endsr" do not.
INSTANTIATE_TEST_SUITE_P(
    LinesAndComments, ScannerTokens,
    ::testing::Values(TokenCase{L"", false, ""}, TokenCase{L"\n\n  \n", false, ""},
                      TokenCase{L"a\n\n\nb\n", false, "IDENT(a) CR IDENT(b) CR"},
                      TokenCase{L"a;b;\r\n\r\n", false, "IDENT(a) SEMI IDENT(b) SEMI CR"},
                      TokenCase{L"a\rb", false, "IDENT(a) CR IDENT(b) CR"},
                      TokenCase{L"a // note\n// only a comment\nb", false, "IDENT(a) CR IDENT(b) CR"},
                      TokenCase{L"a /* one\n two */ b", false, "IDENT(a) IDENT(b) CR"},
                      TokenCase{L"a /* outer /* inner */ still */ b", false, "IDENT(a) IDENT(b) CR"},
                      TokenCase{L"a /*/ x */ b", false, "IDENT(a) IDENT(b) CR"},
                      TokenCase{L"a & \nb", false, "IDENT(a) IDENT(b) CR"},
                      TokenCase{L"a &\r\n  b\nc", false, "IDENT(a) IDENT(b) CR IDENT(c) CR"},
                      TokenCase{L"a #src\nx = 1\n#ENDsrc b", false, "IDENT(a) IDENT(b) CR"},
                      TokenCase{L"#src #end #endsr #endsrc x", false, "IDENT(x) CR"}));

// Reserved words are recognised only while the grammar has keywords on, except the six
// that are always reserved; classifying a word turns keywords on again.
TEST_F(ScannerTest, KeywordSwitchTurnsReservedWordsIntoIdentifiers) {
  begin(L"if if event function post static trigger dynamic");
  // The switch covers one word: the first "if" comes back as a name, classifying it turns keywords
  // on, and the second "if" is IF again.
  lx_set_keywords(&context_, 0);
  EXPECT_EQ(lx_keywords(), 0);
  EXPECT_EQ(next(), "IDENT(if)");
  EXPECT_EQ(lx_keywords(), 1);
  EXPECT_EQ(next(), "IF");
  const char* always[] = {"EVENT", "FUNCTION", "POST", "STATIC", "TRIGGER", "DYNAMIC"};
  for (int i = 0; i < 6; ++i) {
    // Switched off again before each word, since the word before may have turned keywords back on.
    lx_set_keywords(&context_, 0);
    EXPECT_EQ(next(), always[i]);
  }
}

// A reserved word the parse read ahead before the grammar switched keywords off becomes
// the name it is spelt as, once; other tokens and the six always reserved stay as they are.
TEST_F(ScannerTest, WordReadAheadTurnsIntoAName) {
  begin(L"End event x if\n(");
  // Calls lx_scan directly because lx_word_as_identifier needs the bare token number, and END has
  // no queued value to take.
  ASSERT_EQ(lx_scan(), TK_END);
  ASSERT_EQ(lx_word_as_identifier(TK_END), TK_IDENTIFIER);
  // The queued text keeps the spelling of the source, "End", and not the lower-case form of the
  // table.
  EXPECT_STREQ(gr_get_lex_string(context_.parser), L"End");
  // The word can be converted once; a second call returns the token as it is and queues nothing.
  EXPECT_EQ(lx_word_as_identifier(TK_END), TK_END);
  ASSERT_EQ(lx_scan(), TK_EVENT);
  EXPECT_EQ(lx_word_as_identifier(TK_EVENT), TK_EVENT);
  EXPECT_EQ(next(), "IDENT(x)");
  EXPECT_EQ(lx_word_as_identifier(TK_IDENTIFIER), TK_IDENTIFIER);
  ASSERT_EQ(lx_scan(), TK_IF);
  // IF is the word scanned last, but the argument is another token, so nothing is converted.
  EXPECT_EQ(lx_word_as_identifier(TK_CR), TK_CR);
  ASSERT_EQ(lx_scan(), TK_CR);
  // Scanning the CR has replaced IF as the last token, so the word can no longer be turned into a
  // name.
  EXPECT_EQ(lx_word_as_identifier(TK_IF), TK_IF);
  // Shows that the calls that returned their token unchanged queued no text either.
  EXPECT_EQ(gr_queued_value_count(context_.parser), 0);
}

TEST_F(ScannerTest, LineNumbersFollowTheText) {
  EXPECT_EQ(scan(L"a\n\nb /* x\ny */ c\n\"s&\nt\" d\ne", false, true),
            "IDENT(a)@1 CR@1 IDENT(b)@3 IDENT(c)@4 CR@4 STRING(st)@5 IDENT(d)@5 CR@5 IDENT(e)@7 "
            "CR@7");
  EXPECT_EQ(scan(L"x = 1 &\n  + 2\ny", false, true),
            "IDENT(x)@1 EQUAL@1 INT(1)@1 PLUS@1 INT(2)@1 CR@1 IDENT(y)@3 CR@3");
}

TEST_F(ScannerTest, RawTokenIsTheSourceTextOfTheLastToken) {
  begin(L"  Abc \"x~ty\" 12:00:00 ");
  auto raw = [&] {
    // The returned copy belongs to the caller, so it is converted to a std::string first and then
    // given back through gr_free_raw_token.
    wchar_t* copy = gr_get_raw_token(context_.parser);
    std::string text = narrow(copy ? copy : L"<null>");
    gr_free_raw_token(context_.parser, copy);
    return text;
  };
  EXPECT_EQ(next(), "IDENT(Abc)");
  EXPECT_EQ(raw(), "Abc");
  EXPECT_EQ(next(), "STRING(x\\x9y)");
  // The raw token keeps the quotes and the unexpanded escape, while the queued value has a real
  // tab. The blanks between tokens belong to neither.
  EXPECT_EQ(raw(), "\"x~ty\"");
  EXPECT_EQ(next(), "TIME(12:00:00.000000)");
  EXPECT_EQ(raw(), "12:00:00");
}

// The expected tokens show how the scan continues after the fault. Each expected error is the
// message followed by "@" and the line stored in the entry.
struct ErrorCase {
  const wchar_t* text;
  const char* tokens;
  std::vector<std::string> errors;
};

class ScannerErrors : public ScannerTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ScannerErrors, ReportsAndGoesOn) {
  const ErrorCase& c = GetParam();
  EXPECT_EQ(scan(c.text), c.tokens) << narrow(c.text);
  EXPECT_EQ(errors(), c.errors) << narrow(c.text);
  // The context's error flag must agree with the list: set exactly when the case expects entries.
  EXPECT_EQ(context_.error_flag != 0, !c.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lexical, ScannerErrors,
    ::testing::Values(
        ErrorCase{L"\n\nd = 2023-02-29",
                  "IDENT(d) EQUAL DATE(no date) CR",
                  {"(0003): Error       C0079: Invalid date constant @3"}},
        ErrorCase{L"2024-13-01 2023-04-31 0000-01-01",
                  "DATE(no date) DATE(no date) DATE(no date) CR",
                  {"(0001): Error       C0079: Invalid date constant @1",
                   "(0001): Error       C0079: Invalid date constant @1",
                   "(0001): Error       C0079: Invalid date constant @1"}},
        ErrorCase{L"12:30:60\n24:00:00 1:2:3",
                  "TIME(00:00:00.000000) CR TIME(00:00:00.000000) INT(1) COLON INT(2) COLON INT(3) CR",
                  {"(0001): Error       C0078: Invalid time constant @1",
                   "(0002): Error       C0078: Invalid time constant @2"}},
        ErrorCase{
            L"00:00:00.1234567", "TIME(00:00:00.000000) CR", {"(0001): Error       C0078: Invalid time constant @1"}},
        ErrorCase{L"18446744073709551616 123456789012345678901",
                  "INT(4294967295) INT(4294967295) CR",
                  {"(0001): Error       C0077: Integer constant out of range, max = 18446744073709551615 @1",
                   "(0001): Error       C0077: Integer constant out of range, max = 18446744073709551615 @1"}},
        ErrorCase{L"a = \"open\nb",
                  "IDENT(a) EQUAL STRING(open) CR IDENT(b) CR",
                  {"(0001): Error       C0037: Unclosed quoted string @1"}},
        ErrorCase{L"'end", "SQSTRING(end) CR", {"(0001): Error       C0037: Unclosed quoted string @1"}},
        ErrorCase{L"\"a~\nb\"",
                  "STRING(a) CR IDENT(b) STRING() CR",
                  {"(0001): Error       C0037: Unclosed quoted string @1",
                   "(0002): Error       C0037: Unclosed quoted string @2"}},
        ErrorCase{L"x\n/* never\nclosed",
                  "IDENT(x) CR",
                  {"(0003): Error       C0035: Unclosed comment beginning at line: 2 @3"}},
        ErrorCase{L"/* a /* b */\n", "", {"(0002): Error       C0035: Unclosed comment beginning at line: 1 @2"}},
        ErrorCase{
            L"y\n#src\nx\n", "IDENT(y) CR", {"(0004): Error       C0035: Unclosed comment beginning at line: 2 @4"}},
        ErrorCase{L"a ? b", "IDENT(a) IDENT(b) CR", {"(0001): Error       C0036: Illegal symbol: ? @1"}},
        ErrorCase{L"a | ~ \x1E"
                  L"5 \x00A7",
                  "IDENT(a) INT(5) CR",
                  {"(0001): Error       C0036: Illegal symbol: | @1", "(0001): Error       C0036: Illegal symbol: ~ @1",
                   "(0001): Error       C0036: Illegal symbol: \\x1E @1",
                   "(0001): Error       C0036: Illegal symbol: \\xA7 @1"}},
        ErrorCase{L"a & b", "IDENT(a) IDENT(b) CR", {"(0001): Error       C0036: Illegal symbol: & @1"}},
        ErrorCase{L"\"~hZ1\" \"~H12G4\"",
                  "STRING(Z1) STRING(G4) CR",
                  {"(0001): Error       C0065: Invalid ~ hex character sequence in string @1",
                   "(0001): Error       C0065: Invalid ~ hex character sequence in string @1"}},
        ErrorCase{L"\"~o777~o9\"",
                  "STRING(9) CR",
                  {"(0001): Error       C0064: Invalid ~ octal character sequence in string @1",
                   "(0001): Error       C0064: Invalid ~ octal character sequence in string @1"}},
        ErrorCase{L"\"~256~999x\"",
                  "STRING(x) CR",
                  {"(0001): Error       C0066: Invalid ~ decimal character sequence in string @1",
                   "(0001): Error       C0066: Invalid ~ decimal character sequence in string @1"}}));

TEST_F(ScannerTest, LongStringWarnsOnceAndKeepsTheFirst60000Characters) {
  // Five characters over the limit. The surplus must be consumed along with the closing quote, or
  // the scan would not come to y next.
  std::wstring text = L"\"" + std::wstring(60005, L'x') + L"\" y";
  begin(text.c_str());
  ASSERT_EQ(lx_scan(), TK_STRING_TOKEN);
  EXPECT_EQ(std::wstring(gr_get_lex_string(context_.parser)).size(), 60000u);
  EXPECT_EQ(next(), "IDENT(y)");
  EXPECT_EQ(errors(),
            std::vector<std::string>{"(0001): Warning     C0089: Maximum string constant length exceeded. @1"});
}

TEST_F(ScannerTest, LongTokensAreWhole) {
  // Longer than LX_MAX_MATCH, which limits the characters pushed back and not the length of a
  // token.
  std::wstring name(400, L'n');
  EXPECT_EQ(scan(name.c_str()), "IDENT(" + std::string(400, 'n') + ") CR");
  std::wstring digits(300, L'9');
  // All 300 digits form one integer out of range, so they give one token and one error, not a
  // series of smaller numbers.
  EXPECT_EQ(scan((L"x " + digits).c_str()), "IDENT(x) INT(4294967295) CR");
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(ScannerTest, EndOfInputStaysTheEnd) {
  begin(L"a");
  EXPECT_EQ(next(), "IDENT(a)");
  EXPECT_EQ(next(), "CR");
  // Asked twice, because a caller may read again after the end: the answer must stay 0, with no
  // further CR.
  EXPECT_EQ(lx_scan(), 0);
  EXPECT_EQ(lx_scan(), 0);
}

TEST_F(ScannerTest, UnreadIsBoundedAndUncountsLines) {
  begin(L"\nq");
  EXPECT_EQ(lx_read_raw(), '\n');
  EXPECT_EQ(lx_line(), 2);
  // Pushing the line feed back takes the line count from 2 to 1 again, so reading it a second time
  // does not count the line twice.
  EXPECT_EQ(lx_unread('\n'), 0);
  EXPECT_EQ(lx_line(), 1);
  // Starts at 1 because the line feed is already pending. The 299 more pushed here reach
  // LX_MAX_MATCH, so the next one must be refused.
  for (int i = 1; i < LX_MAX_MATCH; ++i) ASSERT_EQ(lx_unread('z'), 0);
  EXPECT_EQ(lx_unread('z'), -1);
  // The character pushed back last is read first, so this gives a "z" and not the line feed.
  EXPECT_EQ(lx_read_class(), 'z');
  EXPECT_EQ(lx_char_class(0x00E9), 'z');
  EXPECT_EQ(lx_char_class(0x00A0), ' ');
  EXPECT_EQ(lx_char_class(0x00A7), 7);
  EXPECT_EQ(lx_char_class('+'), '+');
}

TEST_F(ScannerTest, SavedStateResumesTheOuterScan) {
  begin(L"outer1 outer2");
  EXPECT_EQ(next(), "IDENT(outer1)");
  void* saved = lx_save_state();
  ASSERT_NE(saved, nullptr);
  // The saved state covers the scanner alone. The position in the text is the test's own and has
  // to be kept beside it, since the inner scan overwrites both globals.
  const wchar_t* outerText = g_text;
  size_t outerAt = g_at;
  EXPECT_EQ(scan(L"inner"), "IDENT(inner) CR");
  gr_reset(context_.parser);  // the parser's own input state is its owner's to keep
  g_text = outerText;
  g_at = outerAt;
  // Puts back what the scanner held, including characters it had already taken from the input, and
  // frees the saved state, so saved must not be used again.
  lx_restore_state(saved);
  EXPECT_EQ(next(), "IDENT(outer2)");
}

TEST_F(ScannerTest, NoContextGivesTheEnd) {
  // Unbinding is allowed: the scan then reports the end of input as 0 and the raw reader as -1,
  // without touching a parser.
  lx_begin(nullptr);
  EXPECT_EQ(lx_scan(), 0);
  EXPECT_EQ(lx_read_raw(), -1);
}

// Needs no fixture, since the table functions work without a bound context.
TEST(ReservedWords, AnswerFromTheTable) {
  EXPECT_EQ(lx_reserved_count(), 107);
  for (int i = 0; i < lx_reserved_count(); ++i) {
    // Finding each word at its own index also proves that the table has no duplicates: of two
    // equal entries, one would be found at the other's index.
    EXPECT_EQ(lx_find_reserved(lx_reserved_word(i)), i);
    EXPECT_EQ(cm_is_word_reserved(nullptr, lx_reserved_word(i)), 1);
  }
  EXPECT_EQ(lx_reserved_token(lx_find_reserved(L"SubRoutine")), TK_SUBROUTINE);
  EXPECT_EQ(lx_reserved_token(lx_find_reserved(L"progma_pack")), TK_ALIGN);
  EXPECT_EQ(lx_reserved_token(lx_find_reserved(L"_DEBUG")), TK_DEBUG);
  EXPECT_EQ(lx_reserved_token(lx_find_reserved(L"throws")), TK_THROWS);
  EXPECT_EQ(cm_is_word_reserved(nullptr, L"WHILE"), 1);
  // Near misses and type names: "integer" and "string" are ordinary identifiers, and "debug" and
  // "pack" are free although "_debug" and "progma_pack" are reserved.
  for (const wchar_t* word : {L"", L"iff", L"endif", L"integer", L"string", L"debug", L"pack"})
    EXPECT_EQ(cm_is_word_reserved(nullptr, word), 0) << narrow(word);
  EXPECT_EQ(cm_is_word_reserved(nullptr, nullptr), 0);
  EXPECT_EQ(lx_reserved_word(-1), nullptr);
  // The count itself is the first index past the table, so this tests the upper bound exactly.
  EXPECT_EQ(lx_reserved_token(lx_reserved_count()), 0);
  EXPECT_GE(lx_find_always_reserved(L"Event"), 0);
  EXPECT_EQ(lx_find_always_reserved(L"if"), -1);
}

}  // namespace
