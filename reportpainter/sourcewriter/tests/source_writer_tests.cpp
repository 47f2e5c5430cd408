// The writer context: quoting, the two attribute forms with and without expression, the
// output's growth and long values.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "sourcewriter/source_writer.h"

namespace {

class Writer : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreate(0);
    ASSERT_NE(pool_, nullptr);
    painter_.pool = pool_;
    writer_ = pgvNewSourceWriter(&painter_, GV_SCRATCH_BYTES);
    ASSERT_NE(writer_, nullptr);
  }
  void TearDown() override {
    pgvFreeSourceWriter(writer_);
    KcPoolDestroy(pool_);
  }
  std::wstring Text() const { return writer_->text ? writer_->text : L""; }
  KCPOOL pool_ = nullptr;
  GvPainterContext painter_{};
  GvSourceWriter* writer_ = nullptr;
};

TEST_F(Writer, EscapesQuotesAndTildes) {
  struct Case {
    const wchar_t* text;
    const wchar_t* escaped;
  } cases[] = {
      {L"", L""},
      {L"plain text", L"plain text"},
      {L"say \"hi\" ~ now", L"say ~\"hi~\" ~~ now"},
      {L"C:\\PROGRA~1\\a.bmp", L"C:\\PROGRA~~1\\a.bmp"},
      {L"~~\"", L"~~~~~\""},
      {L"one\r\ntwo\tthree", L"one~r~ntwo~tthree"},
  };
  for (const Case& c : cases) {
    wchar_t* escaped = pgvEscapeText(writer_, c.text);
    ASSERT_NE(escaped, nullptr) << c.text;
    EXPECT_STREQ(escaped, c.escaped) << c.text;
    KcPoolFree(pool_, escaped);
  }
  EXPECT_EQ(pgvEscapeText(writer_, nullptr), nullptr);
  EXPECT_EQ(pgvCountChar(L"a\"b\"~", L'"'), 2);
  EXPECT_EQ(pgvCountChar(nullptr, L'"'), 0);
}

TEST_F(Writer, AttributeFormsWithAndWithoutExpression) {
  struct Case {
    bool number;
    int32_t value;
    const wchar_t* text;
    const wchar_t* expression;
    const wchar_t* written;
  } cases[] = {
      {true, 0, nullptr, nullptr, L"x=\"0\" "},
      {true, -15, nullptr, nullptr, L"x=\"-15\" "},
      {true, 0, nullptr, L"if(a=\"1\",1,0)", L"x=\"0~tif(a=~\"1~\",1,0)\" "},
      {true, 2147483647, nullptr, L"", L"x=\"2147483647~t\" "},
      {false, 0, L"a \"b\"", nullptr, L"x=\"a ~\"b~\"\" "},
      {false, 0, nullptr, L"'c' + d", L"x=\"~t'c' + d\" "},
      {false, 0, L"t~1", L"e", L"x=\"t~~1~te\" "},
      {false, 0, L"", nullptr, L"x=\"\" "},
      {false, 0, nullptr, nullptr, L""},
  };
  for (const Case& c : cases) {
    writer_->length = 0;
    if (writer_->text) writer_->text[0] = L'\0';
    if (c.number) pgvWriteLongAttr(writer_, L"x", c.value, c.expression);
    else pgvWriteTextAttr(writer_, L"x", c.text, c.expression);
    EXPECT_EQ(Text(), c.written) << c.written;
    EXPECT_EQ(writer_->length, static_cast<int32_t>(Text().size()));
  }
}

TEST_F(Writer, OutputGrowsByAQuarterAtLeast512) {
  pgvWriterAppend(writer_, L"0123456789");
  EXPECT_EQ(writer_->capacity, 522);
  EXPECT_EQ(writer_->length, 10);
  // Filling the room exactly grows again: 522 + 522 / 4 (130, under 512: 512) + piece.
  const std::wstring piece(512, L'a');
  pgvWriterAppend(writer_, piece.c_str());
  EXPECT_EQ(writer_->capacity, 522 + 512 + 512);
  EXPECT_EQ(writer_->length, 522);
  EXPECT_EQ(Text(), L"0123456789" + piece);
}

TEST_F(Writer, LongValuesAreWrittenWhole) {
  // Longer than the scratch buffer: formatted pieces and quoted values are never cut.
  const std::wstring tag(40000, L'g');
  pgvWriteTextAttr(writer_, L"tag", tag.c_str(), nullptr);
  EXPECT_EQ(Text(), L"tag=\"" + tag + L"\" ");
  writer_->length = 0;
  const std::wstring printer(20000, L'p');
  pgvWriterFormat(writer_, L"print.printername=\"%ls\" x=%d ", printer.c_str(), 7);
  EXPECT_EQ(Text(), L"print.printername=\"" + printer + L"\" x=7 ");
  int length = 0;
  wchar_t* taken = pgvTakeSourceText(writer_, &length);
  writer_ = nullptr;
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(length, static_cast<int>(wcslen(taken)));
  KcPoolFree(pool_, taken);
}

}  // namespace
