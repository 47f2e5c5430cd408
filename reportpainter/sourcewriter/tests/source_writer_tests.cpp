// The writer context: quoting, the two attribute forms with and without expression, the
// output's growth, long values, numbers and the look for words in the source kept at load.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "layout/control_kinds.h"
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

TEST_F(Writer, NumbersAreWrittenAsTheRuntimeFormatsThem) {
  std::vector<int32_t> values = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, 8421504, 536870912, 134217752};
  for (int64_t ten = 1; ten <= 1000000000; ten *= 10)
    for (int64_t around : {ten - 1, ten, ten + 1}) {
      values.push_back(static_cast<int32_t>(around));
      values.push_back(static_cast<int32_t>(-around));
    }
  for (const int32_t value : values) {
    wchar_t expected[32];
    swprintf(expected, 32, L"%ld", static_cast<long>(value));
    writer_->length = 0;
    if (writer_->text) writer_->text[0] = L'\0';
    pgvWriterAppendLong(writer_, value);
    EXPECT_EQ(Text(), expected) << value;
    writer_->length = 0;
    pgvWriteLongAttr(writer_, L"x", value, nullptr);
    EXPECT_EQ(Text(), std::wstring(L"x=\"") + expected + L"\" ") << value;
    // A run of attributes, the last with an expression.
    writer_->length = 0;
    const GvLongAttr run[] = {{L"a", 1, value, nullptr}, {L"bb", 2, value, L"e\"1"}};
    pgvWriteLongAttrs(writer_, run, 2);
    EXPECT_EQ(Text(), std::wstring(L"a=\"") + expected + L"\" bb=\"" + expected + L"~te~\"1\" ") << value;
    EXPECT_EQ(writer_->length, static_cast<int32_t>(Text().size()));
  }
}

TEST_F(Writer, KeptSourceNamesANestedReportOnlyWithTheWord) {
  EXPECT_FALSE(pgvKeptMayNestReports(writer_));
  struct Case {
    const wchar_t* text;
    bool names;
  } cases[] = {
      {L"", false},
      {L"r", false},
      {L"rep", false},
      {L"repor", false},
      {L"report", true},
      {L"REPORT", true},
      {L"xxRePoRt(", true},
      {L"rreport", true},
      {L"repreport", true},
      {L"re port", false},
      {L"reportx", true},
      {L"rep\x0152ort", false},
      {L"r\x0145port", false},
      {L"text(band=detail)", false},
  };
  std::wstring text;
  for (const Case& c : cases) {
    // The text at every offset behind a filler of near misses, and before one.
    for (size_t before = 0; before < 20; ++before) {
      text = std::wstring(before, L'r').substr(0, before / 2) + std::wstring(before - before / 2, L'e') + c.text;
      for (const std::wstring& candidate : {text, text + L"rEp re", text + L"reporT"}) {
        painter_.syntax = const_cast<wchar_t*>(candidate.c_str());
        const bool expected = c.names || candidate.find(L"reporT") != std::wstring::npos;
        EXPECT_EQ(pgvKeptMayNestReports(writer_), expected) << candidate;
      }
    }
  }
  // A kept source that ends where its memory ends is read no further, wherever the word lies.
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const size_t page = system.dwPageSize;
  auto* pages = static_cast<wchar_t*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  DWORD was = 0;
  ASSERT_TRUE(VirtualProtect(reinterpret_cast<char*>(pages) + page, page, PAGE_NOACCESS, &was));
  const size_t chars = page / sizeof(wchar_t);
  for (size_t length = 0; length < 24; ++length)
    for (const bool named : {false, true}) {
      wchar_t* start = pages + chars - 1 - length;
      for (size_t i = 0; i < length; ++i) start[i] = L'e';
      if (named && length >= 6) wmemcpy(start + length - 6, L"Report", 6);
      start[length] = L'\0';
      painter_.syntax = start;
      EXPECT_EQ(pgvKeptMayNestReports(writer_), named && length >= 6) << length;
      // The export sections are looked for the same way: a source naming none gives none.
      writer_->keptSectionsScanned = 0;
      EXPECT_EQ(pgvKeptSection(writer_, L"export.xml("), L"") << length;
    }
  painter_.syntax = nullptr;
  VirtualFree(pages, 0, MEM_RELEASE);
}

// A kind field's slot follows the asked name's text: a literal asked again, and a buffer
// whose text changes between two asks at the same address, each find their own field.
TEST_F(Writer, AFieldSlotFollowsTheNamesTextNotItsAddress) {
  int count = 0;
  const wchar_t* const* names = pgvKindFieldNames(GV_KIND_TEXT, &count);
  ASSERT_GE(count, 2);
  const std::wstring first = names[0], second = names[1];
  for (int turn = 0; turn < 3; ++turn) {
    EXPECT_EQ(pgvWriterFieldSlot(writer_, GV_KIND_TEXT, names[0]), 0);
    EXPECT_EQ(pgvWriterFieldSlot(writer_, GV_KIND_TEXT, names[1]), 1);
  }
  wchar_t asked[40] = {};
  for (int turn = 0; turn < 3; ++turn) {
    wcscpy(asked, first.c_str());
    EXPECT_EQ(pgvWriterFieldSlot(writer_, GV_KIND_TEXT, asked), 0);
    wcscpy(asked, second.c_str());
    EXPECT_EQ(pgvWriterFieldSlot(writer_, GV_KIND_TEXT, asked), 1);
    wcscpy(asked, L"no.such.field");
    EXPECT_EQ(pgvWriterFieldSlot(writer_, GV_KIND_TEXT, asked), -1);
  }
  // The same literal for another kind is that kind's field.
  EXPECT_EQ(pgvWriterFieldSlot(writer_, GV_KIND_COLUMN, L"no.such.field"), -1);
  EXPECT_EQ(pgvWriterFieldSlot(writer_, GV_KIND_TEXT, L"no.such.field"), -1);
}

// A run written again through the writer's memory of runs is what writing it gives, whether it
// is the run kept, a changed one, another run in between, one with an expression or one too
// long to keep; and a piece of any length is copied whole.
TEST_F(Writer, ARunWrittenAgainIsWhatWritingItGives) {
  static const wchar_t kLong[] = L"background.gradient.repetition.length";
  const size_t longLength = wcslen(kLong);
  auto run = [&](int32_t value, size_t count, const wchar_t* expression) {
    std::vector<GvLongAttr> attrs;
    for (size_t i = 0; i < count; ++i)
      attrs.push_back(GvLongAttr{i % 2 ? kLong : L"tip", i % 2 ? longLength : 3, value + static_cast<int32_t>(i),
                                 i == 1 ? expression : nullptr});
    return attrs;
  };
  const std::vector<GvLongAttr> other = {{L"x", 1, 5, nullptr}, {L"y", 1, -6, nullptr}};
  const std::vector<std::vector<GvLongAttr>> steps = {run(0, 12, nullptr),
                                                      run(0, 12, nullptr),
                                                      run(7, 12, nullptr),
                                                      other,
                                                      run(7, 12, nullptr),
                                                      run(0, 12, nullptr),
                                                      run(0, 11, nullptr),
                                                      run(0, 12, L"a\"b"),
                                                      run(0, 12, nullptr),
                                                      run(0, 16, nullptr),
                                                      run(0, 16, nullptr),
                                                      run(-2147483647, 16, nullptr),
                                                      run(0, 17, nullptr),
                                                      run(0, 17, nullptr),
                                                      other,
                                                      other};
  GvSourceWriter* plain = pgvNewSourceWriter(&painter_, GV_SCRATCH_BYTES);
  ASSERT_NE(plain, nullptr);
  for (size_t i = 0; i < steps.size(); ++i) {
    const int32_t before = writer_->length;
    pgvWriteLongAttrsAgain(writer_, steps[i].data(), steps[i].size());
    pgvWriteLongAttrs(plain, steps[i].data(), steps[i].size());
    const std::wstring written = Text().substr(static_cast<size_t>(before));
    EXPECT_EQ(written, std::wstring(plain->text).substr(static_cast<size_t>(before))) << i;
    EXPECT_EQ(writer_->length, plain->length) << i;
  }
  EXPECT_EQ(Text(), std::wstring(plain->text));
  EXPECT_NE(Text().find(L"tip=\"7\" background.gradient.repetition.length=\"8\" "), std::wstring::npos);
  pgvFreeSourceWriter(plain);
  // Pieces around the lengths copied eight characters at a time.
  std::wstring all;
  writer_->length = 0;
  for (size_t length = 0; length <= 70; ++length) {
    std::wstring piece;
    for (size_t i = 0; i < length; ++i) piece += static_cast<wchar_t>(L'A' + (length + i) % 26);
    pgvWriterAppendCount(writer_, piece.c_str(), piece.size());
    all += piece;
  }
  EXPECT_EQ(Text(), all);
}

// A field key finds in every kind the slot the look-up by name finds, on the first ask and
// again from what it remembers; a name no kind has is none in each.
TEST_F(Writer, AFieldKeyFindsTheSlotOfItsNameInEveryKind) {
  static GvFieldKey format{L"format"}, border{L"border"}, missing{L"no.such.field"};
  for (int turn = 0; turn < 2; ++turn)
    for (int kind = -1; kind <= GV_FIELD_KEY_KINDS + 1; ++kind) {
      SCOPED_TRACE(kind);
      GvControlRecord record{};
      record.kind = static_cast<int16_t>(kind);
      const int at = pgvWriterFieldIndex(kind, L"format");
      if (at >= 0) {
        record.kindValues[at] = const_cast<wchar_t*>(L"[general]");
        record.kindExpressions[at] = const_cast<wchar_t*>(L"e");
      }
      EXPECT_EQ(pgvWriterKeySlot(format, kind), at);
      EXPECT_EQ(pgvWriterKeySlot(border, kind), pgvWriterFieldIndex(kind, L"border"));
      EXPECT_EQ(pgvWriterKeySlot(missing, kind), -1);
      const wchar_t* expression = nullptr;
      EXPECT_EQ(pgvWriterFieldPair(&record, format, &expression), pgvWriterField(&record, L"format"));
      EXPECT_EQ(expression, pgvWriterFieldExpression(&record, L"format"));
      EXPECT_EQ(pgvWriterFieldExpression(&record, format), expression);
      EXPECT_EQ(pgvWriterField(&record, missing), nullptr);
    }
  EXPECT_GE(pgvWriterKeySlot(format, GV_KIND_COLUMN), 0);
  EXPECT_GE(pgvWriterKeySlot(border, GV_KIND_TEXT), 0);
  EXPECT_EQ(pgvWriterField(nullptr, format), nullptr);
}

}  // namespace
