// The engine's message texts, loaded from the string table of the module.
#include <gtest/gtest.h>

#include <string>

#include "kxcommon/kc_pool.h"
#include "layout/messages.h"

namespace {

class Messages : public ::testing::Test {
 protected:
  void SetUp() override { pool = KcPoolCreate(0); }
  void TearDown() override { KcPoolDestroy(pool); }
  std::wstring load(uint16_t id) {
    wchar_t* text = gvLoadMessage(pool, nullptr, id, 0);
    std::wstring out = text ? text : L"<null>";
    KcPoolFree(pool, text);
    return out;
  }
  KCPOOL pool = nullptr;
};

TEST_F(Messages, ExpressionMessagesComeFromTheStringTable) {
  static const struct { uint16_t id; const wchar_t* text; } cases[] = {
      {3, L"Group level specified is not valid."},
      {8, L"Expression is not valid."},
      {11, L"'(' expected after function name."},
      {17, L"Expression is not valid."},
      {31, L"Column number is not valid."},
      {35, L"Aggregate functions cannot be nested with an aggregate function."},
      {109, L"Expression types must match."}};
  for (const auto& c : cases) EXPECT_EQ(load(c.id), c.text) << c.id;
}

TEST_F(Messages, OneHasNoTextAndMissingNumbersSaySo) {
  EXPECT_EQ(gvLoadMessage(pool, nullptr, 1, 0), nullptr);
  EXPECT_EQ(load(9999), L"Message 9999 not in resource file.");
  EXPECT_EQ(gvLoadMessage(nullptr, nullptr, 8, 0), nullptr);
}

TEST_F(Messages, TextsLiveInTheGivenSubPool) {
  KCSUBPOOL sub = KcSubPoolOpen(pool);
  KcPoolStatsRecord before{}, after{};
  KcPoolStats(pool, &before);
  wchar_t* text = gvLoadMessage(pool, sub, 14, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, L"Invalid argument to function.");
  KcSubPoolClose(pool, sub);
  KcPoolStats(pool, &after);
  EXPECT_EQ(after.count, before.count);
}

}  // namespace
