// A graph's data imported through bgrImport: rows of series, category and value from a
// string or a file, the reader the flags or the extension choose, the refusals, and
// random and cut input (no crash, the rows before a failure kept).
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <random>
#include <string>

#include "core/module_init.h"
#include "files/import/graph_import.h"
#include "graph/graph_handles.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/temp.h"

namespace {

bool WriteBytes(const std::wstring& path, const char* bytes) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  const bool written = fputs(bytes, file) >= 0;
  return fclose(file) == 0 && written;
}

class GraphImport : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool module = [] {
      gvModuleInit(GetModuleHandleW(nullptr));
      return true;
    }();
    (void)module;
    pool_ = KcPoolCreateAlt(0);
    BGRGRAPHSETTINGS settings{};
    settings.useDefaults = 1;
    settings.width = 400;
    settings.height = 300;
    graph_ = bgrCreateGraph(&settings, nullptr, pool_);
    ASSERT_NE(graph_, nullptr);
  }
  void TearDown() override {
    bgrDestroyGraph(graph_);
    KcPoolDestroy(pool_);
  }

  int32_t Import(const wchar_t* text, uint16_t flags = 2, int32_t first = 0, int32_t last = 0, int16_t column = 0) {
    BGRIMPORTREQUEST request = {text, flags, first, last, column, -1, -1};
    return bgrImport(graph_, &request);
  }
  int32_t Points() {
    int32_t count = 0;
    for (int32_t s = 1; s <= bgrSeriesCount(graph_); ++s)
      for (int32_t p = 1; p <= bgrDataCount(graph_, s); ++p) count += bgrGetDataText(graph_, s, p, 1) ? 1 : 0;
    return count;
  }
  std::wstring Category(int32_t series, int32_t point) {
    const wchar_t* text = bgrGetDataText(graph_, series, point, 0);
    return text ? text : L"<null>";
  }

  KCPOOL pool_ = nullptr;
  BGRGRAPH* graph_ = nullptr;
};

TEST_F(GraphImport, RowsBecomeSeriesAndPoints) {
  EXPECT_EQ(Import(L"S1\ta\t1\r\nS1\tb\t2.5\nS2\ta\t3\r\n"), 3);
  ASSERT_EQ(bgrSeriesCount(graph_), 2);
  EXPECT_STREQ(bgrSeriesName(graph_, 1), L"S1");
  EXPECT_STREQ(bgrSeriesName(graph_, 2), L"S2");
  EXPECT_EQ(bgrGetDataValue(graph_, 1, 2, 1), 2.5);
  EXPECT_EQ(bgrGetDataValue(graph_, 2, 1, 1), 3.0);
  EXPECT_EQ(Category(1, 2), L"b");
  // The value as a record points at the point's double; the category at its text.
  BGRVALUE record{};
  ASSERT_EQ(bgrGetDataItem(graph_, 1, 2, 1, &record), 0);
  EXPECT_EQ(record.type, 4);
  EXPECT_EQ(*static_cast<const double*>(record.value.p), 2.5);
  ASSERT_EQ(bgrGetDataItem(graph_, 1, 2, 0, &record), 0);
  EXPECT_EQ(record.type, 6);
  EXPECT_STREQ(static_cast<const wchar_t*>(record.value.p), L"b");
  EXPECT_EQ(bgrGetDataItem(graph_, 3, 1, 1, &record), -1);
  EXPECT_GT(bgrQueryRedraw(graph_), 0);
}

TEST_F(GraphImport, RowRangeAndFirstColumn) {
  // Rows 2-3, fields from the second on.
  EXPECT_EQ(Import(L"x\tS0\tz\t9\nx\tS1\ta\t1\nx\tS1\tb\t2\nx\tS2\tc\t3\n", 2, 2, 3, 2), 2);
  ASSERT_EQ(bgrSeriesCount(graph_), 1);
  EXPECT_STREQ(bgrSeriesName(graph_, 1), L"S1");
  EXPECT_EQ(bgrGetDataValue(graph_, 1, 2, 1), 2.0);
}

TEST_F(GraphImport, RefusalsKeepTheRowsBefore) {
  // A value that is no number on the value axis: -2, the row before kept.
  EXPECT_EQ(Import(L"S1\ta\t1\nS1\tb\tmany\nS1\tc\t3\n"), -2);
  EXPECT_EQ(Points(), 1);
  // A row without its value is refused the same way.
  EXPECT_EQ(Import(L"S1\tc\t3\nS1\td\n"), -2);
  EXPECT_EQ(Points(), 2);
  EXPECT_EQ(Import(L"S1\ta\t1", 0x40), -3);
  EXPECT_EQ(Import(L"data.bin", 4), -8);
  EXPECT_EQ(Import(L"noextension", 4), -8);
  EXPECT_EQ(Points(), 2);
  EXPECT_EQ(bgrImport(graph_, nullptr), -3);
  EXPECT_EQ(bgrImport(nullptr, nullptr), -1);
}

TEST_F(GraphImport, EndOfFileCharacterEndsWithTheRowsAdded) {
  EXPECT_EQ(Import(L"S1\ta\t1\nS1\tb\t2\n\x1A\nS1\tc\t3\n"), 2);
  EXPECT_EQ(Points(), 2);
}

TEST_F(GraphImport, LongNamesAndLines) {
  // 254 units and a surrogate pair: the name keeps 254, not half of the pair.
  std::wstring name(254, L'n');
  name += L"\U0001F600tail";
  EXPECT_EQ(Import((name + L"\ta\t1\n").c_str()), 1);
  EXPECT_EQ(std::wstring(bgrSeriesName(graph_, 1)), std::wstring(254, L'n'));
  // A line over 1 MB ends the import with the reader's code, the rows before it kept.
  std::wstring text = L"S1\tb\t2\nS1\t" + std::wstring((1 << 20) + 10, L'c') + L"\t3\nS1\td\t4\n";
  EXPECT_EQ(Import(text.c_str()), -16);
  EXPECT_EQ(Points(), 2);
}

TEST_F(GraphImport, FilesByExtension) {
  const std::wstring text = kxsupport::FreshTempPath(L"gi", L"DATA.TXT");
  const std::wstring csv = kxsupport::FreshTempPath(L"gi", L"data.Csv");
  ASSERT_TRUE(WriteBytes(text, "S1\ta\t1\r\nS2\tb\t2\r\n"));
  ASSERT_TRUE(WriteBytes(csv, "S3,\"c, d\",3.5\r\nS3,e,4\r\n"));
  EXPECT_EQ(Import(text.c_str(), 4), 2);
  EXPECT_EQ(Import(csv.c_str(), 4 | 8), 2);
  ASSERT_EQ(bgrSeriesCount(graph_), 3);
  EXPECT_EQ(Category(3, 3), L"c, d");
  EXPECT_EQ(bgrGetDataValue(graph_, 3, 3, 1), 3.5);
  // The CSV flag with the file source reads commas; the text reader would not.
  EXPECT_EQ(Import(csv.c_str(), 0x800 | 8), 2);
  EXPECT_EQ(Import(kxsupport::FreshTempPath(L"gi", L"missing.txt").c_str(), 4), -2);
  DeleteFileW(text.c_str());
  DeleteFileW(csv.c_str());
}

TEST_F(GraphImport, RandomAndCutInputNeitherCrashesNorLosesRows) {
  std::mt19937 random(42);
  const wchar_t pieces[] = {L'\t', L'"', L'\r', L'\n', L',', L'a', L'1', L'.', L'S', L' ', 0x1A, 0xD83D, L'\x00e9'};
  for (int round = 0; round < 400; ++round) {
    std::wstring text;
    const int length = static_cast<int>(random() % 200);
    for (int i = 0; i < length; ++i) {
      if (random() % 50 == 0) text.append(random() % 3000, L'x');  // a long field
      else text.push_back(pieces[random() % std::size(pieces)]);
    }
    // The whole text, then a cut of it.
    for (const std::wstring& input : {text, text.substr(0, random() % (text.size() + 1))}) {
      const int32_t before = Points();
      const int32_t result = Import(input.c_str(), (random() % 2) ? 2 : 0x802);
      const int32_t after = Points();
      ASSERT_TRUE(result >= 0 || result == -2 || result == -4 || result == -16) << result;
      // Rows are added or replace a point of the same category; none goes.
      ASSERT_GE(after, before);
      if (result >= 0) {
        ASSERT_LE(after - before, result);
      }
    }
  }
  // A graph full of random points still saves.
  const std::wstring out = kxsupport::FreshTempPath(L"gi", L"out.txt");
  EXPECT_EQ(bgrSaveAs(graph_, out.c_str(), 2, 0x8000 | 2, 4), 1);
  DeleteFileW(out.c_str());
}

}  // namespace
