// The parser's value queue, character input with its line counters, and the raw
// token buffer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "kxcommon/kc_pool.h"
#include "parser/gr_parser.h"

namespace {

class ParserInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreate(0);
    parser_ = gr_init_parser(nullptr, 0, nullptr, pool_);
    ASSERT_NE(parser_, nullptr);
    gr_reset(parser_);
  }
  void TearDown() override {
    gr_free_parser(parser_);
    KcPoolDestroy(pool_);
  }

  // Everything gr_input gives until the end of input.
  std::wstring ReadAll() {
    std::wstring text;
    for (int ch; (ch = gr_input(parser_)) != -1;) text += static_cast<wchar_t>(ch);
    return text;
  }

  KCPOOL pool_ = nullptr;
  cm_parser* parser_ = nullptr;
};

const wchar_t* g_source = L"";
size_t g_source_at = 0;

int SourceChar() {
  const wchar_t ch = g_source[g_source_at];
  if (ch != 0) ++g_source_at;
  return ch;
}

void UseSource(cm_parser* parser, const wchar_t* text) {
  g_source = text;
  g_source_at = 0;
  gr_set_char_source(parser, SourceChar);
}

TEST_F(ParserInputTest, ValuesAreTakenInTheOrderTheyWereQueued) {
  wchar_t name[] = L"MixedCase";
  wchar_t text[] = L"As Typed";
  KcDecimal decimal{};
  KcDateTime time{}, date{};
  EXPECT_EQ(gr_set_lex_string(parser_, name), 1);
  EXPECT_EQ(gr_set_lex_integer(parser_, -42), 1);
  EXPECT_EQ(gr_set_lex_float(parser_, 1.5f), 1);
  EXPECT_EQ(gr_set_lex_double(parser_, 2.25), 1);
  EXPECT_EQ(gr_set_lex_longlong(parser_, 0x123456789LL), 1);
  EXPECT_EQ(gr_set_lex_decimal(parser_, &decimal), 1);
  EXPECT_EQ(gr_set_lex_time(parser_, &time), 1);
  EXPECT_EQ(gr_set_lex_date(parser_, &date), 1);
  EXPECT_EQ(gr_set_lex_string(parser_, text), 1);
  EXPECT_EQ(gr_queued_value_count(parser_), 9);

  EXPECT_STREQ(gr_get_lex_name(parser_), L"mixedcase");
  EXPECT_STREQ(name, L"mixedcase") << "lower-cased in place";
  EXPECT_EQ(gr_get_lex_integer(parser_), -42);
  EXPECT_EQ(gr_get_lex_float(parser_), 1.5f);
  EXPECT_EQ(gr_get_lex_double(parser_), 2.25);
  EXPECT_EQ(gr_get_lex_longlong(parser_), 0x123456789LL);
  EXPECT_EQ(gr_get_lex_decimal(parser_), &decimal);
  EXPECT_EQ(gr_get_lex_time(parser_), &time);
  EXPECT_EQ(gr_get_lex_date(parser_), &date);
  EXPECT_STREQ(gr_get_lex_string(parser_), L"As Typed");
  EXPECT_EQ(gr_queued_value_count(parser_), 0);
  // An empty queue gives nothing rather than a stale value.
  EXPECT_EQ(gr_get_lex_string(parser_), nullptr);
  EXPECT_EQ(gr_get_lex_integer(parser_), 0);
}

TEST_F(ParserInputTest, ValueOfAnotherKindIsTakenButNotRead) {
  // An action out of step with its tokens asks for a text where an integer was queued,
  // or for a decimal where a date record was: it gets nothing, and the queue moves on.
  KcDateTime date{};
  EXPECT_EQ(gr_set_lex_integer(parser_, 1), 1);
  EXPECT_EQ(gr_set_lex_date(parser_, &date), 1);
  EXPECT_EQ(gr_set_lex_integer(parser_, 7), 1);
  EXPECT_EQ(gr_get_lex_name(parser_), nullptr);
  EXPECT_EQ(gr_get_lex_decimal(parser_), nullptr);
  EXPECT_EQ(gr_get_lex_integer(parser_), 7);
  EXPECT_EQ(gr_queued_value_count(parser_), 0);
}

TEST_F(ParserInputTest, RecycledCellsAreReused) {
  for (int i = 0; i < 5; ++i) gr_set_lex_integer(parser_, i);
  gr_recycle_values(parser_);
  EXPECT_EQ(gr_queued_value_count(parser_), 0);
  KcPoolStatsRecord before{}, after{};
  KcPoolStats(pool_, &before);
  for (int i = 0; i < 5; ++i) gr_set_lex_integer(parser_, 10 + i);
  KcPoolStats(pool_, &after);
  EXPECT_EQ(after.count, before.count) << "no new cell while the free list has some";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gr_get_lex_integer(parser_), 10 + i);
  // gr_reset empties the queue too.
  gr_set_lex_integer(parser_, 1);
  gr_reset(parser_);
  EXPECT_EQ(gr_queued_value_count(parser_), 0);
}

TEST_F(ParserInputTest, InputEndsOnceAndStaysEnded) {
  UseSource(parser_, L"ab");
  EXPECT_EQ(gr_input(parser_), 'a');
  EXPECT_EQ(gr_input(parser_), 'b');
  EXPECT_EQ(gr_input(parser_), -1);
  g_source = L"late";  // a source that would go on is no longer asked
  g_source_at = 0;
  EXPECT_EQ(gr_input(parser_), -1);
  gr_reset(parser_);
  EXPECT_EQ(gr_input(parser_), 'l');
}

TEST_F(ParserInputTest, LineAdvanceIsTakenWithTheNextCharacter) {
  UseSource(parser_, L"abcd");
  EXPECT_EQ(gr_line(parser_), 1);
  gr_input(parser_);
  gr_line_mark_on(parser_);
  EXPECT_EQ(gr_line(parser_), 1) << "pending until the next character";
  gr_input(parser_);
  EXPECT_EQ(gr_line(parser_), 2);
  EXPECT_EQ(gr_token_line(parser_), 2);
  // A continued line counts but leaves the token line where the token began.
  gr_line_mark_off(parser_);
  gr_input(parser_);
  EXPECT_EQ(gr_line(parser_), 3);
  EXPECT_EQ(gr_token_line(parser_), 2);
  gr_set_line(parser_, 40);
  EXPECT_EQ(gr_line(parser_), 40);
  EXPECT_EQ(gr_token_line(parser_), 40);
}

TEST_F(ParserInputTest, ErrorLineIsKeptUntilCleared) {
  EXPECT_EQ(gr_error_line(parser_), 0);
  gr_remember_error_line(parser_, 5);
  gr_remember_error_line(parser_, 9);
  EXPECT_EQ(gr_error_line(parser_), 5);
  gr_remember_error_line(parser_, 0);
  EXPECT_EQ(gr_error_line(parser_), 0);
  gr_remember_error_line(parser_, 9);
  gr_reset(parser_);
  EXPECT_EQ(gr_error_line(parser_), 0);
}

TEST_F(ParserInputTest, PushedTextIsReadBeforeTheSource) {
  struct Case {
    const char* what;
    const wchar_t* source;
    const wchar_t* first_push;
    int read_between;  // characters read before the second push
    const wchar_t* second_push;
    const wchar_t* expected;
  } cases[] = {
      {"one push", L"xyz", L"ab", 0, nullptr, L"abxyz"},
      // Appended while the first is still being read: the read index stays valid.
      {"append while reading", L"xyz", L"abc", 1, L"de", L"abcdexyz"},
      // The first push is used up: the second replaces it.
      {"after exhaustion", L"xyz", L"ab", 2, L"q", L"abqxyz"},
  };
  for (const Case& c : cases) {
    gr_reset(parser_);
    UseSource(parser_, c.source);
    ASSERT_EQ(gr_push_input(parser_, c.first_push), 1) << c.what;
    std::wstring text;
    for (int i = 0; i < c.read_between; ++i) text += static_cast<wchar_t>(gr_input(parser_));
    if (c.second_push != nullptr) {
      ASSERT_EQ(gr_push_input(parser_, c.second_push), 1) << c.what;
    }
    text += ReadAll();
    EXPECT_EQ(text, c.expected) << c.what;
  }
  EXPECT_EQ(gr_push_input(parser_, nullptr), 0);
}

TEST_F(ParserInputTest, RawTokenCollectsFinishesAndRestarts) {
  const std::wstring word = L"identifier_longer_than_the_growth_step_of_32";
  for (wchar_t ch : word) ASSERT_EQ(gr_token_add(parser_, ch), 1);
  gr_token_add(parser_, L'!');
  gr_unput(parser_, L'!');
  gr_token_end(parser_);
  EXPECT_EQ(parser_->raw_finished, static_cast<int32_t>(word.size() + 1));
  EXPECT_EQ(parser_->raw_length, 0);
  wchar_t* copy = gr_get_raw_token(parser_);
  EXPECT_EQ(std::wstring(copy), word);
  gr_free_raw_token(parser_, copy);

  // The last token continues.
  gr_token_restart(parser_);
  gr_token_add(parser_, L'X');
  gr_token_end(parser_);
  copy = gr_get_raw_token(parser_);
  EXPECT_EQ(std::wstring(copy), word + L"X");
  gr_free_raw_token(parser_, copy);

  ASSERT_EQ(gr_set_raw_token(parser_, L"set"), 1);
  EXPECT_EQ(parser_->raw_length, 3);
  gr_token_end(parser_);
  copy = gr_get_raw_token(parser_);
  EXPECT_STREQ(copy, L"set");
  gr_free_raw_token(parser_, copy);

  // Unput on an empty buffer does nothing.
  gr_unput(parser_, L'z');
  EXPECT_EQ(parser_->raw_length, 0);
}

TEST_F(ParserInputTest, NewParserStartsClean) {
  EXPECT_EQ(parser_->tables, nullptr);
  EXPECT_EQ(parser_->raw_growth, 32);
  EXPECT_EQ(parser_->line, 1);
  EXPECT_EQ(parser_->token_line, 1);
  EXPECT_EQ(parser_->token_line_follows, 1);
  EXPECT_EQ(parser_->halt, 0);
  // Every field is a 32-bit word of the target, in the record's order.
  EXPECT_EQ(sizeof(cm_parser), 25 * 4u);
  EXPECT_EQ(offsetof(cm_parser, raw_token), 9 * 4u);
  EXPECT_EQ(offsetof(cm_parser, error_line), 24 * 4u);
  // A raw token that was never finished reads as empty.
  wchar_t* copy = gr_get_raw_token(parser_);
  EXPECT_STREQ(copy, L"");
  gr_free_raw_token(parser_, copy);
}

}  // namespace
