/*
 * Drives a pull scanner through its C functions: the caller peeks at the kind of the next token,
 * then takes it by that kind as a counted record, as copied text or merely as consumed. The
 * fixture holds one pool and one scanner at a time, and its helpers turn a whole text into pairs
 * of kind and text for comparison with tables. Other tests make the calls directly to pin down
 * positions, tokens given back, backing up into a token and reference counts. Records are released
 * to the pool, not to the scanner, and can outlive the scanner that made them.
 */
#include "kxcommon/kc_lex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// A token copied out of its record, so that it outlives the release. The tables write kinds as
// bare numbers: 0 is a word, 1 punctuation, 3 an integer, 4 a number with a fraction or exponent,
// 5 a decimal, 6 a string, 9 and 10 the parentheses, 13 an unterminated string, 15 a number after
// #, 7 the dot right behind that, 16 a date, 17 a time and 18 both in one.
struct Tok {
  int kind;
  std::wstring text;
  bool operator==(const Tok&) const = default;
};

// GoogleTest finds this function by its argument type and calls it when a comparison fails.
// Characters outside 0x20 to 0x7e are written in hex, so a lone surrogate shows up as \xd800. The
// switch back to decimal keeps later numbers on the stream from coming out in hex.
void PrintTo(const Tok& t, std::ostream* os) {
  *os << "{" << t.kind << ", \"";
  for (wchar_t c : t.text) {
    if (c >= 0x20 && c < 0x7f) *os << static_cast<char>(c);
    else *os << "\\x" << std::hex << static_cast<unsigned>(c) << std::dec;
  }
  *os << "\"}";
}

class Lex : public ::testing::Test {
 protected:
  void SetUp() override { pool_ = KcPoolCreate(0); }
  // The scanner goes before the pool it was opened on. A test that closes lex_ itself must set it
  // to null, or it would be closed twice here.
  void TearDown() override {
    if (lex_) KcLexClose(lex_);
    KcPoolDestroy(pool_);
  }

  // Can be called repeatedly in a test: the scanner before is closed first, which also drops the
  // tokens still given back to it.
  KCLEX open(const wchar_t* text) {
    if (lex_) KcLexClose(lex_);
    lex_ = KcLexOpen(pool_, nullptr, text);
    EXPECT_NE(lex_, nullptr);
    return lex_;
  }

  // Takes the next token, whatever it is.
  Tok take() {
    // Asking for the very kind the scanner reports makes the take succeed for whatever comes next,
    // the end of the text included.
    int kind = KcLexNextKind(lex_);
    KcLexToken* t = KcLexTakeValue(lex_, kind);
    EXPECT_NE(t, nullptr) << "kind " << kind;
    if (!t) return {-1, L""};
    // A fresh record has one reference, the caller's, and the release must bring it to 0. So this
    // helper does not fit a token to which a test still holds a reference. The text is copied
    // before the release.
    EXPECT_EQ(t->refCount, 1);
    Tok result{kind, t->text};
    EXPECT_EQ(KcLexRelease(pool_, t), 0);
    return result;
  }

  // Every token up to the end of the text (which is not listed).
  std::vector<Tok> all(const wchar_t* text, bool numericEscapes = false) {
    open(text);
    // Has to stand between open and the first peek: the loop below peeks at once, and from then on
    // the call answers 0.
    if (numericEscapes) {
      EXPECT_EQ(KcLexSetNumericEscapes(lex_, 1), 1);
    }
    std::vector<Tok> tokens;
    // A scanner that stopped advancing would loop here for ever; after 1000 tokens the list goes
    // back as it is and fails the comparison.
    for (int guard = 0; guard < 1000 && KcLexNextKind(lex_) != KC_LEX_END; ++guard) tokens.push_back(take());
    return tokens;
  }

  KCPOOL pool_ = nullptr;
  KCLEX lex_ = nullptr;
};

struct KindCase {
  const wchar_t* text;
  std::vector<Tok> tokens;
};

// The number rows turn on significant digits: 15 of them stay an integer, 16 make a decimal,
// leading zeros do not count, and an exponent gives kind 4 however many digits there are.
// Punctuation takes the longest match, so "=<>-" gives =, <> and -, while "[-", "])" and "]," are
// one token each. A dot right behind a # number stands alone, so "#3.5" gives 3, a dot and 5, but
// "#3 .5" gives 3 and .5.
TEST_F(Lex, TokenKinds) {
  // Dates and times are matched whole or not at all: 12:30:5 falls apart into 12, 30 and 5 with
  // colons between them, and does not give 12:30 and a rest. The x in 2024-01-31x likewise undoes
  // the date. A date and a time become one token across a single space; with two spaces they stay
  // two tokens.
  const KindCase cases[] = {
      {L"PRINT.MARGIN.LEFT header.1 t.col.original _x ROWS_PER_DETAIL a1.",
       {{0, L"PRINT.MARGIN.LEFT"},
        {0, L"header.1"},
        {0, L"t.col.original"},
        {0, L"_x"},
        {0, L"ROWS_PER_DETAIL"},
        {0, L"a1."}}},
      {L"12 007 1.5 .5 1e5 2.5E-3 7e+2",
       {{3, L"12"}, {3, L"007"}, {4, L"1.5"}, {4, L".5"}, {4, L"1e5"}, {4, L"2.5E-3"}, {4, L"7e+2"}}},
      // A number does not swallow a letter that cannot continue it.
      {L"1e 2else 3.x", {{3, L"1"}, {0, L"e"}, {3, L"2"}, {0, L"else"}, {3, L"3"}, {1, L"."}, {0, L"x"}}},
      // More significant digits than a double holds: a decimal number.
      {L"123456789012345 1234567890123456 1234567890.1234567 0.0000000000000001 "
       L"00000000000000001 1234567890123456e2",
       {{3, L"123456789012345"},
        {5, L"1234567890123456"},
        {5, L"1234567890.1234567"},
        {4, L"0.0000000000000001"},
        {3, L"00000000000000001"},
        {4, L"1234567890123456e2"}}},
      {L"<= >= <> [- ]) ], =<>- < > ; , | + * / ^ [ ] : ! . ~ \\",
       {{1, L"<="}, {1, L">="}, {1, L"<>"}, {1, L"[-"}, {1, L"])"}, {1, L"],"}, {1, L"="}, {1, L"<>"}, {1, L"-"},
        {1, L"<"},  {1, L">"},  {1, L";"},  {1, L","},  {1, L"|"},  {1, L"+"},  {1, L"*"}, {1, L"/"},  {1, L"^"},
        {1, L"["},  {1, L"]"},  {1, L":"},  {1, L"!"},  {1, L"."},  {1, L"~"},  {1, L"\\"}}},
      {L"f(x)()", {{0, L"f"}, {9, L"("}, {0, L"x"}, {10, L")"}, {9, L"("}, {10, L")"}}},
      {L"#3.original #12 # #3 .5 #3.5",
       {{15, L"3"},
        {7, L"."},
        {0, L"original"},
        {15, L"12"},
        {1, L"#"},
        {15, L"3"},
        {4, L".5"},
        {15, L"3"},
        {7, L"."},
        {3, L"5"}}},
      {L"-5 -1.5", {{1, L"-"}, {3, L"5"}, {1, L"-"}, {4, L"1.5"}}},
      {L"2024-01-31, 12:30 12:30:00 12:30:00:000123 12:30:00.5 9:05 23:59:59:999999",
       {{16, L"2024-01-31"},
        {1, L","},
        {17, L"12:30"},
        {17, L"12:30:00"},
        {17, L"12:30:00:000123"},
        {17, L"12:30:00.5"},
        {17, L"9:05"},
        {17, L"23:59:59:999999"}}},
      {L"2024-01-31 12:30:00:000000,2024-01-31  12:30 1999-12-31 0:00",
       {{18, L"2024-01-31 12:30:00:000000"}, {1, L","}, {16, L"2024-01-31"}, {17, L"12:30"}, {18, L"1999-12-31 0:00"}}},
      // Not quite dates or times: plain numbers and punctuation.
      {L"2024-1-31", {{3, L"2024"}, {1, L"-"}, {3, L"1"}, {1, L"-"}, {3, L"31"}}},
      {L"2024-01-311", {{3, L"2024"}, {1, L"-"}, {3, L"01"}, {1, L"-"}, {3, L"311"}}},
      {L"2024-01-31x", {{3, L"2024"}, {1, L"-"}, {3, L"01"}, {1, L"-"}, {3, L"31"}, {0, L"x"}}},
      {L"20240-01-31", {{3, L"20240"}, {1, L"-"}, {3, L"01"}, {1, L"-"}, {3, L"31"}}},
      {L"123:30 12:3 12:30:5 12:30:00:1234567",
       {{3, L"123"},
        {1, L":"},
        {3, L"30"},
        {3, L"12"},
        {1, L":"},
        {3, L"3"},
        {3, L"12"},
        {1, L":"},
        {3, L"30"},
        {1, L":"},
        {3, L"5"},
        {3, L"12"},
        {1, L":"},
        {3, L"30"},
        {1, L":"},
        {3, L"00"},
        {1, L":"},
        {3, L"1234567"}}},
      {L"\"plain\" 'single' \"\" \"it's\" '\"q\"'",
       {{6, L"plain"}, {6, L"single"}, {6, L""}, {6, L"it's"}, {6, L"\"q\""}}},
      {L"\"a~\"b\" 'it~'s' \"x~~y~\\z\" \"~t~n~r~q~T\" \"two\r\nlines\"",
       {{6, L"a\"b"}, {6, L"it's"}, {6, L"x~y\\z"}, {6, L"\t\n\rqT"}, {6, L"two\r\nlines"}}},
      {L"Gr\u00f6\u00dfe \u00c4B caf\u00e9.x", {{0, L"Gr\u00f6\u00dfe"}, {0, L"\u00c4B"}, {0, L"caf\u00e9.x"}}},
      // A surrogate pair is part of a word; a lone surrogate or a control character is
      // a punctuation token of its own.
      {L"a\U0001F600b \U0001F600", {{0, L"a\U0001F600b"}, {0, L"\U0001F600"}}},
      {L"a\xD800"
       L"b\xDC00 \x01\x7f",
       {{0, L"a"}, {1, L"\xD800"}, {0, L"b"}, {1, L"\xDC00"}, {1, L"\x01"}, {1, L"\x7f"}}},
      {L"\xFEFF"
       L"a /* note\r\n */b/**/c \v\f d",
       {{0, L"a"}, {0, L"b"}, {0, L"c"}, {0, L"d"}}},
  };
  // Whole lists are compared, so a missing, extra or split token fails its row.
  for (const KindCase& c : cases) EXPECT_EQ(all(c.text), c.tokens) << "text: " << c.text;
}

// Posted page contexts write "<" as "~060" so that no "</SCRIPT>" ends their script.
TEST_F(Lex, ContextTextsResolveNumericEscapes) {
  // The three digits are decimal: 060 is 60, the code of "<". ~0601 uses three digits and leaves
  // the 1, giving "<1", and ~255 gives 0xFF. ~000 and ~256 are out of range and ~06 is too short,
  // so they lose just the tilde. In the last row the closing quote is missing, and the text comes
  // back undecoded as a bad token.
  const KindCase cases[] = {
      {L"(\"~060/SCRIPT>\" 'a~~b' \"~n~r~\"~'\")",
       {{9, L"("}, {6, L"</SCRIPT>"}, {6, L"a~b"}, {6, L"\n\r\"'"}, {10, L")"}}},
      // Only 001 to 255 with three digits; anything else keeps the plain rule.
      {L"\"~000 ~256 ~06 ~0601 ~255\"", {{6, L"000 256 06 <1 \xFF"}}},
      {L"\"~06", {{13, L"\"~06"}}},
  };
  for (const KindCase& c : cases) EXPECT_EQ(all(c.text, true), c.tokens) << "text: " << c.text;
  // The report syntax keeps "~0" as a plain escape.
  EXPECT_EQ(all(L"\"~060\""), (std::vector<Tok>{{6, L"060"}}));
  // Set only before the first token is looked at.
  open(L"\"~060\" x");
  // Peeking is enough to settle the matter: nothing has been taken yet, and the switch is already
  // refused.
  EXPECT_EQ(KcLexNextKind(lex_), KC_LEX_STRING);
  EXPECT_EQ(KcLexSetNumericEscapes(lex_, 1), 0);
  EXPECT_EQ(KcLexSetNumericEscapes(nullptr, 1), 0);
}

TEST_F(Lex, DataSectionAsWritten) {
  EXPECT_EQ(all(L"data( 1,null \"a~\"b\", 2024-01-31, 12:30:00:000000, "
                L"2024-01-31 12:30:00:000000,-2.5, \"~~~\\\" ) "),
            (std::vector<Tok>{{0, L"data"},
                              {9, L"("},
                              {3, L"1"},
                              {1, L","},
                              {0, L"null"},
                              {6, L"a\"b"},
                              {1, L","},
                              {16, L"2024-01-31"},
                              {1, L","},
                              {17, L"12:30:00:000000"},
                              {1, L","},
                              {18, L"2024-01-31 12:30:00:000000"},
                              {1, L","},
                              {1, L"-"},
                              {4, L"2.5"},
                              {1, L","},
                              {6, L"~\\"},
                              {10, L")"}}));
}

// The expression is scanned twice: first as one string of the outer text, where ~"y~" is decoded
// to "y", and then by itself, where 'x' and "y" are strings in their turn.
TEST_F(Lex, ReportFragmentAndItsExpression) {
  auto tokens =
      all(L"release 12; gridvale(units=0 print.margin.left=110)\r\n"
          L"column(band=detail id=1 x=\"9\" expression=\"if(a[-1]>0, 'x', ~\"y~\")\")");
  EXPECT_EQ(tokens, (std::vector<Tok>{{0, L"release"},
                                      {3, L"12"},
                                      {1, L";"},
                                      {0, L"gridvale"},
                                      {9, L"("},
                                      {0, L"units"},
                                      {1, L"="},
                                      {3, L"0"},
                                      {0, L"print.margin.left"},
                                      {1, L"="},
                                      {3, L"110"},
                                      {10, L")"},
                                      {0, L"column"},
                                      {9, L"("},
                                      {0, L"band"},
                                      {1, L"="},
                                      {0, L"detail"},
                                      {0, L"id"},
                                      {1, L"="},
                                      {3, L"1"},
                                      {0, L"x"},
                                      {1, L"="},
                                      {6, L"9"},
                                      {0, L"expression"},
                                      {1, L"="},
                                      {6, L"if(a[-1]>0, 'x', \"y\")"},
                                      {10, L")"}}));
  // Stops the test before index 25 is used on a shorter list. The closing parenthesis is token 26,
  // the expression the one before it.
  ASSERT_EQ(tokens.size(), 27u);
  // tokens holds copies, so the text stays valid while open replaces the scanner it came from.
  EXPECT_EQ(all(tokens[25].text.c_str()), (std::vector<Tok>{{0, L"if"},
                                                            {9, L"("},
                                                            {0, L"a"},
                                                            {1, L"[-"},
                                                            {3, L"1"},
                                                            {1, L"]"},
                                                            {1, L">"},
                                                            {3, L"0"},
                                                            {1, L","},
                                                            {6, L"x"},
                                                            {1, L","},
                                                            {6, L"y"},
                                                            {10, L")"}}));
}

TEST_F(Lex, PositionsFollowLineBreaks) {
  // LF, CR LF and a lone CR each end a line; a string's line breaks count too.
  open(L"release 12;\r\n  gridvale(\n\tunits=\"a\nb\" x\ry /* c\n */ z");
  struct Where {
    const wchar_t* text;
    int line, column;
  };
  const Where expected[] = {{L"release", 1, 1}, {L"12", 1, 9},    {L";", 1, 11}, {L"gridvale", 2, 3},
                            {L"(", 2, 11},      {L"units", 3, 2}, {L"=", 3, 7},  {L"a\nb", 3, 8},
                            {L"x", 4, 4},       {L"y", 5, 1},     {L"z", 6, 5},  {L"", 6, 6}};
  for (const Where& w : expected) {
    // The position is that of the next token, with the space and comments before it already
    // skipped. It has to be read before take, which moves on to the token after.
    EXPECT_EQ(KcLexLine(lex_), w.line) << w.text;
    EXPECT_EQ(KcLexColumn(lex_), w.column) << w.text;
    EXPECT_EQ(take().text, w.text);
  }
}

TEST_F(Lex, TakeOfAnotherKindConsumesNothing) {
  open(L"  name 12");
  // Kind 0 is left out, as a word is what comes next. A caller that tries one kind after another
  // relies on a refused take leaving the token there; after 32 refusals the column is still 3, the
  // start of name.
  for (int kind : {1, 3, 4, 5, 6, 7, 9, 10, 12, 15, 16, 17, 18, 2, 99, -1}) {
    EXPECT_EQ(KcLexTakeValue(lex_, kind), nullptr) << kind;
    EXPECT_EQ(KcLexTakeToken(lex_, kind), 0) << kind;
  }
  EXPECT_EQ(KcLexColumn(lex_), 3);
  EXPECT_EQ(KcLexTakeToken(lex_, KC_LEX_WORD), 1);
  EXPECT_EQ(KcLexTakeValue(lex_, KC_LEX_WORD), nullptr);
  KcLexToken* n = KcLexTakeValue(lex_, KC_LEX_INTEGER);
  ASSERT_NE(n, nullptr);
  EXPECT_STREQ(n->text, L"12");
  KcLexRelease(pool_, n);
}

TEST_F(Lex, EndOfTextCanBeTakenAgain) {
  // The end is a token with an empty text that stays next however often it is taken. A null text
  // is scanned like an empty one.
  for (const wchar_t* text : {L"", L" \r\n\t", static_cast<const wchar_t*>(nullptr)}) {
    open(text);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(KcLexTakeToken(lex_, KC_LEX_END), 1);
    KcLexToken* end = KcLexTakeValue(lex_, KC_LEX_END);
    ASSERT_NE(end, nullptr);
    EXPECT_STREQ(end->text, L"");
    KcLexRelease(pool_, end);
    EXPECT_EQ(KcLexNextKind(lex_), KC_LEX_END);
  }
}

TEST_F(Lex, PushedBackTokensComeBackLastFirst) {
  open(L"f (\n 12 ) x");
  KcLexToken* f = KcLexTakeValue(lex_, KC_LEX_WORD);
  KcLexToken* paren = KcLexTakeValue(lex_, KC_LEX_OPEN);
  KcLexToken* n = KcLexTakeValue(lex_, KC_LEX_INTEGER);
  ASSERT_TRUE(f && paren && n);
  // The next token is now ")", which stands on the second line.
  EXPECT_EQ(KcLexLine(lex_), 2);
  // Tokens given back form a stack, so they go in backwards, 12 then ( then f, to come out in
  // reading order. The 1 hands the caller's reference to the scanner, which is why f is still at a
  // count of 1 when it is taken again.
  EXPECT_EQ(KcLexPushBack(lex_, n, 1), 1);
  EXPECT_EQ(KcLexPushBack(lex_, paren, 1), 1);
  EXPECT_EQ(KcLexPushBack(lex_, f, 1), 1);
  // The position is that of the token given back last.
  EXPECT_EQ(KcLexLine(lex_), 1);
  EXPECT_EQ(KcLexColumn(lex_), 1);
  // Each comes back with its kind only; the same record, its reference kept.
  EXPECT_EQ(KcLexTakeValue(lex_, KC_LEX_OPEN), nullptr);
  EXPECT_EQ(KcLexTakeValue(lex_, KC_LEX_WORD), f);
  EXPECT_EQ(f->refCount, 1);
  EXPECT_EQ(KcLexColumn(lex_), 3);
  EXPECT_EQ(KcLexTakeToken(lex_, KC_LEX_OPEN), 1);  // drops the scanner's reference
  EXPECT_EQ(KcLexLine(lex_), 2);
  EXPECT_EQ(KcLexTakeValue(lex_, KC_LEX_INTEGER), n);
  EXPECT_EQ(KcLexTakeToken(lex_, KC_LEX_CLOSE), 1);
  EXPECT_EQ(take(), (Tok{0, L"x"}));
  // paren is not released here: its one reference was handed over, and taking the token without
  // its value dropped it.
  KcLexRelease(pool_, f);
  KcLexRelease(pool_, n);
}

// The text taken into a buffer is the text of the record the same token gives, strings
// decoded; a buffer too small takes the token all the same and says how long it was.
TEST_F(Lex, TakeTextCopiesWhatTheRecordHolds) {
  const wchar_t* source = L"name.x 'it~'s' #12.width ( 2027-01-04 ) 1.5e3 \"a~tb\" ]) /* c */ end";
  // The records of a first scan are the measure for a second scan of the same text.
  std::vector<Tok> records = all(source);
  open(source);
  for (const Tok& expected : records) {
    wchar_t buffer[32];
    // Asks for punctuation where a word stands and for a word anywhere else, so the kind is wrong
    // each time. The -1 must leave the token in place for the next call.
    EXPECT_EQ(KcLexTakeText(lex_, expected.kind == 0 ? 1 : 0, buffer, 32), -1) << "another kind";
    ASSERT_EQ(KcLexTakeText(lex_, expected.kind, buffer, 32), static_cast<int>(expected.text.size()));
    EXPECT_EQ(std::wstring(buffer), expected.text);
  }
  EXPECT_EQ(KcLexNextKind(lex_), KC_LEX_END);

  open(L"abcdef ghi");
  wchar_t small[4] = L"zzz";
  // Six characters and a terminator do not fit into 4: the answer is the full length, the buffer
  // stays untouched and the word is used up. ghi fills the buffer exactly, with its terminator.
  EXPECT_EQ(KcLexTakeText(lex_, KC_LEX_WORD, small, 4), 6);
  EXPECT_STREQ(small, L"zzz");
  EXPECT_EQ(KcLexTakeText(lex_, KC_LEX_WORD, small, 4), 3);
  EXPECT_STREQ(small, L"ghi");

  // A token given back is taken from its record, which the scanner then drops.
  open(L"a b");
  KcLexToken* a = KcLexTakeValue(lex_, KC_LEX_WORD);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(KcLexPushBack(lex_, a, 0), 1);
  // With 0 the caller keeps its reference and the scanner adds one, 1 + 1 = 2.
  EXPECT_EQ(a->refCount, 2);
  // The refused take leaves the record given back where it is; the next one, with the right kind,
  // drops the scanner's reference and brings the count from 2 to 1.
  EXPECT_EQ(KcLexTakeText(lex_, KC_LEX_PUNCT, small, 4), -1);
  EXPECT_EQ(KcLexTakeText(lex_, KC_LEX_WORD, small, 4), 1);
  EXPECT_STREQ(small, L"a");
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(take(), (Tok{0, L"b"}));
  KcLexRelease(pool_, a);
  EXPECT_EQ(KcLexTakeText(nullptr, KC_LEX_WORD, small, 4), -1);
}

TEST_F(Lex, PushBackWithoutHandOverAddsAReference) {
  open(L"a b");
  KcLexToken* a = KcLexTakeValue(lex_, KC_LEX_WORD);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(KcLexPushBack(lex_, a, 0), 1);
  EXPECT_EQ(a->refCount, 2);
  // Just the scanner's reference goes with the take; the caller's keeps the record alive, so it
  // can be given back once more.
  EXPECT_EQ(KcLexTakeToken(lex_, KC_LEX_WORD), 1);
  EXPECT_EQ(a->refCount, 1);
  // Closing the scanner drops the reference of every token still given back.
  EXPECT_EQ(KcLexPushBack(lex_, a, 0), 1);
  EXPECT_EQ(a->refCount, 2);
  KcLexClose(lex_);
  // Keeps TearDown from closing the scanner a second time.
  lex_ = nullptr;
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(KcLexRelease(pool_, a), 0);
}

TEST_F(Lex, TokenRecordsAreCounted) {
  // This scanner is a local one on a subpool, so the test closes both itself, the scanner before
  // the subpool. lex_ stays null, and TearDown has just the pool to destroy.
  KCSUBPOOL sub = KcSubPoolOpen(pool_);
  KCLEX lex = KcLexOpen(pool_, sub, L"word");
  ASSERT_NE(lex, nullptr);
  KcLexToken* t = KcLexTakeValue(lex, KC_LEX_WORD);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->refCount, 1);
  EXPECT_EQ(KcLexAddRef(t), 2);
  EXPECT_EQ(KcLexRelease(pool_, t), 1);
  EXPECT_STREQ(t->text, L"word");
  EXPECT_EQ(KcLexRelease(pool_, t), 0);
  // Null answers 0, just as the release of a last reference does, so the answer does not tell the
  // two apart.
  EXPECT_EQ(KcLexRelease(pool_, nullptr), 0);
  KcLexClose(lex);
  KcSubPoolClose(pool_, sub);
}

TEST_F(Lex, ForeignTokenGivenBackIsJudgedByItsText) {
  open(L"x");
  struct Case {
    const wchar_t* text;
    int kind;
  };
  // These records hold a count and a text but no kind, so the kind has to come from the text: 12
  // reads as an integer and name as a word, while two words or an empty text pass as a string.
  for (const Case& c : {Case{L"12", KC_LEX_INTEGER}, Case{L"name", KC_LEX_WORD}, Case{L"two words", KC_LEX_STRING},
                        Case{L"", KC_LEX_STRING}}) {
    // Room for the count, the characters and the terminator: with the 2-byte wchar_t of Windows,
    // "12" takes 4 + 3 * 2 = 10 bytes.
    size_t bytes = sizeof(int32_t) + (wcslen(c.text) + 1) * sizeof(wchar_t);
    auto* t = static_cast<KcLexToken*>(KcPoolAlloc(pool_, bytes, nullptr));
    // The one reference that the push back hands over and the take below drops.
    t->refCount = 1;
    wcscpy(t->text, c.text);
    ASSERT_EQ(KcLexPushBack(lex_, t, 1), 1);
    EXPECT_EQ(KcLexNextKind(lex_), c.kind) << c.text;
    EXPECT_EQ(KcLexTakeToken(lex_, c.kind), 1);
  }
  EXPECT_EQ(take(), (Tok{0, L"x"}));
}

TEST_F(Lex, BackUpRereadsTheRestOfAGluedToken) {
  open(L"a[-1]) b[2],\n c");
  EXPECT_EQ(KcLexBackUp(lex_, 1), 0);  // nothing taken yet
  EXPECT_EQ(take(), (Tok{0, L"a"}));
  EXPECT_EQ(take(), (Tok{1, L"[-"}));
  EXPECT_EQ(take(), (Tok{3, L"1"}));
  KcLexToken* glued = KcLexTakeValue(lex_, KC_LEX_PUNCT);
  ASSERT_NE(glued, nullptr);
  EXPECT_STREQ(glued->text, L"])");
  // "])" covers columns 5 and 6, and the next token, b, starts at 8.
  EXPECT_EQ(KcLexColumn(lex_), 8);
  // A step of 0, or one longer than the two characters of the token, is refused and moves nothing.
  EXPECT_EQ(KcLexBackUp(lex_, 0), 0);
  EXPECT_EQ(KcLexBackUp(lex_, 3), 0);
  // Counted from the end of the token, not from b: the position goes to column 6, and the ")"
  // there is read again as a parenthesis of kind 10.
  EXPECT_EQ(KcLexBackUp(lex_, 1), 1);
  KcLexRelease(pool_, glued);
  EXPECT_EQ(KcLexColumn(lex_), 6);
  EXPECT_EQ(take(), (Tok{10, L")"}));

  EXPECT_EQ(take(), (Tok{0, L"b"}));
  EXPECT_EQ(take(), (Tok{1, L"["}));
  EXPECT_EQ(take(), (Tok{3, L"2"}));
  // Taken, given back and taken again, the token can still be backed over.
  glued = KcLexTakeValue(lex_, KC_LEX_PUNCT);
  ASSERT_NE(glued, nullptr);
  EXPECT_STREQ(glued->text, L"],");
  EXPECT_EQ(KcLexPushBack(lex_, glued, 1), 1);
  EXPECT_EQ(KcLexBackUp(lex_, 1), 0);  // not while a token is given back
  glued = KcLexTakeValue(lex_, KC_LEX_PUNCT);
  ASSERT_NE(glued, nullptr);
  EXPECT_EQ(KcLexBackUp(lex_, 1), 1);
  KcLexRelease(pool_, glued);
  EXPECT_EQ(KcLexLine(lex_), 1);
  EXPECT_EQ(KcLexColumn(lex_), 12);
  EXPECT_EQ(take(), (Tok{1, L","}));
  EXPECT_EQ(take(), (Tok{0, L"c"}));
  EXPECT_EQ(KcLexBackUp(lex_, 1), 1);  // the whole of "c"
  EXPECT_EQ(KcLexBackUp(lex_, 1), 0);  // nothing of it is left
  EXPECT_EQ(KcLexLine(lex_), 2);
  EXPECT_EQ(take(), (Tok{0, L"c"}));
  // Reading c again makes it the last token read, so it can be backed over once more.
  EXPECT_EQ(KcLexBackUp(lex_, 1), 1);
  EXPECT_EQ(take(), (Tok{0, L"c"}));
}

TEST_F(Lex, BackUpOnlyOverTheLastTokenRead) {
  open(L"]) x");
  KcLexToken* glued = KcLexTakeValue(lex_, KC_LEX_PUNCT);
  ASSERT_NE(glued, nullptr);
  EXPECT_EQ(take(), (Tok{0, L"x"}));
  // "x" was read after it: the position cannot go back into "])" any more.
  EXPECT_EQ(KcLexPushBack(lex_, glued, 1), 1);
  glued = KcLexTakeValue(lex_, KC_LEX_PUNCT);
  ASSERT_NE(glued, nullptr);
  // In the test above a token given back and taken again could be backed over because nothing had
  // been read from the text after it. Here x was, and taking "])" from its record does not undo
  // that.
  EXPECT_EQ(KcLexBackUp(lex_, 1), 0);
  KcLexRelease(pool_, glued);
  EXPECT_EQ(KcLexNextKind(lex_), KC_LEX_END);
}

TEST_F(Lex, UnterminatedStringIsOneBadToken) {
  // In the second text ~' is an escape and closes nothing; in the third the tilde comes last and
  // has nothing to escape. An open comment is treated like an open string.
  for (const wchar_t* text : {L"x = \"abc", L"x = 'ab~'c", L"x = \"abc~", L"x = /* open"}) {
    open(text);
    EXPECT_EQ(take(), (Tok{0, L"x"}));
    EXPECT_EQ(take(), (Tok{1, L"="}));
    EXPECT_EQ(KcLexNextKind(lex_), KC_LEX_BAD) << text;
    EXPECT_EQ(KcLexTakeValue(lex_, KC_LEX_STRING), nullptr);
    EXPECT_EQ(KcLexLine(lex_), 1);
    EXPECT_EQ(KcLexColumn(lex_), 5);
    // text + 4 skips "x = ". The bad token is the raw rest with its opening quote and its escapes
    // undecoded, so 'ab~'c comes back unchanged, and the end of the text follows it.
    EXPECT_EQ(take().text, std::wstring(text + 4));
    EXPECT_EQ(KcLexTakeToken(lex_, KC_LEX_END), 1);
  }
}

TEST_F(Lex, NullArgumentsAreHarmless) {
  EXPECT_EQ(KcLexOpen(nullptr, nullptr, L"x"), nullptr);
  KcLexClose(nullptr);
  EXPECT_EQ(KcLexTakeValue(nullptr, 0), nullptr);
  EXPECT_EQ(KcLexTakeToken(nullptr, 12), 0);
  // -1 and not 0, since 0 is the kind of a word.
  EXPECT_EQ(KcLexNextKind(nullptr), -1);
  EXPECT_EQ(KcLexLine(nullptr), 0);
  EXPECT_EQ(KcLexColumn(nullptr), 0);
  EXPECT_EQ(KcLexBackUp(nullptr, 1), 0);
  EXPECT_EQ(KcLexAddRef(nullptr), 0);
  open(L"x");
  EXPECT_EQ(KcLexPushBack(lex_, nullptr, 1), 0);
  EXPECT_EQ(KcLexPushBack(nullptr, nullptr, 1), 0);
  // The refused push back left nothing behind: x is still the next token.
  EXPECT_EQ(take(), (Tok{0, L"x"}));
}

// Any text, garbage included, is cut into tokens that cover it and end at its end.
TEST_F(Lex, ArbitraryTextAlwaysReachesTheEnd) {
  // Characters that start, join or break tokens: quotes that may lack a partner, the marks of
  // comments, dates and escapes, control characters, and surrogate halves that land alone or as a
  // pair.
  const wchar_t alphabet[] = L"a_Z9.0#-:~\"' \t\r\n()[]<>=,/*\x01\x7f\u00e9\xD800\xDC00\xFFFF";
  // One less for the terminator, which would otherwise get into a text and cut it short.
  const size_t letters = sizeof(alphabet) / sizeof(alphabet[0]) - 1;
  // A fixed seed gives the same texts in each run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (int round = 0; round < 300; ++round) {
    std::wstring text;
    size_t length = round % 40;
    for (size_t i = 0; i < length; ++i) {
      // The unsigned product wraps around by definition. The index is taken from the upper bits
      // because the low bits of such a generator repeat in short cycles.
      seed = seed * 1103515245u + 12345u;
      text.push_back(alphabet[(seed >> 16) % letters]);
    }
    open(text.c_str());
    size_t covered = 0;
    int guard = 0;
    while (KcLexNextKind(lex_) != KC_LEX_END && guard++ <= 200) covered += take().text.size();
    // A text has at most 39 characters, so more than 200 tokens mean a scanner that stands still.
    ASSERT_LE(guard, 200) << "no progress";
    // Quotes, escapes, comments and white space can make the tokens shorter than the text, but
    // nothing may make them longer.
    EXPECT_LE(covered, text.size());
    EXPECT_GE(KcLexLine(lex_), 1);
    EXPECT_EQ(KcLexTakeToken(lex_, KC_LEX_END), 1);
  }
}

}  // namespace
