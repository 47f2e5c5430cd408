// kx_add_test: DATABASE
// Blob columns through gvtool as a host's black box: a table blob's and an ink
// picture's cells written to a SQLite table by their key clauses and read back by a
// fresh process, the clause as the statements show it, a row the table lacks, and key
// values that must not become SQL.
#include "rowdata/tests/retrieve_fixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxsupport/process.h"

namespace {

using namespace retrievetest;

std::wstring ToolPath() { return kxsupport::ProgramDir() + L"gvtool.exe"; }

kxsupport::ProcessRun RunTool(const std::vector<std::wstring>& args) { return kxsupport::RunProcess(ToolPath(), args); }

std::string ReadBytes(const std::wstring& path) {
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return "<missing>";
  std::string bytes;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  fclose(f);
  return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

class GvtoolBlobs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetFileAttributesW(ToolPath().c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "gvtool.exe is not built";
    database_ = TempFile(L"kx_blob_");
    connect_ = L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(database_);
    DirectConnection direct(Database{L"sqlite", connect_, L"", L""});
    ASSERT_TRUE(direct.Ok()) << direct.Message();
    ASSERT_TRUE(direct.Run(L"CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(40), doc BLOB, ink BLOB)"));
    ASSERT_TRUE(direct.Run(L"INSERT INTO docs (id, title) VALUES (1, 'one'), (2, 'O''Brien; DROP TABLE docs')"));
    report_ = TempFile(L"kx_blob_report_") + L".srd";
    Report(L"id = :id and title = :title");
    picture_ = TempFile(L"kx_blob_in_");
    back_ = TempFile(L"kx_blob_out_");
  }
  void TearDown() override {
    for (const std::wstring& path : {database_, report_, picture_, back_})
      if (!path.empty()) DeleteFileW(path.c_str());
  }

  // The report over the table with a table blob on doc and an ink picture on ink, both
  // selecting their row by `clause`.
  void Report(const std::wstring& clause) {
    std::string narrow(clause.begin(), clause.end());
    const std::string source =
        "release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
        "table(column=(type=long update=yes key=yes name=id dbname=\"id\")\r\n"
        " column=(type=char(40) update=yes name=title dbname=\"title\")\r\n"
        " column=(type=blob name=doc dbname=\"docs.doc\") column=(type=blob name=ink dbname=\"ink\")\r\n"
        " retrieve=\"select id, title from docs order by id\" update=\"docs\")\r\n"
        "tableblob(band=detail id=3 x=\"1\" y=\"1\" height=\"50\" width=\"80\" table=\"docs\" keyclause=\"" +
        narrow +
        "\" filetype=\"img\")\r\n"
        "inkpic(band=detail id=4 x=\"90\" y=\"1\" height=\"50\" width=\"80\" table=\"docs\" keyclause=\"id = :#1\" "
        "backimage=\"pad.bmp\")\r\n";
    WriteBytes(report_, source);
  }

  std::vector<std::wstring> Retrieved(std::initializer_list<std::wstring> more) {
    std::vector<std::wstring> args{report_, L"--db", L"ODBC", connect_, L"-r"};
    args.insert(args.end(), more);
    return args;
  }

  std::wstring database_, connect_, report_, picture_, back_;
};

// Bytes put into both cells of a row are written by --blob-write and read back whole by
// a fresh process, whose retrieve already holds them; the other row keeps its null cells.
TEST_F(GvtoolBlobs, WrittenAndReadBack) {
  std::string picture(70000, '\0');
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7 + (i >> 8));
  WriteBytes(picture_, picture);
  const auto written = RunTool(
      Retrieved({L"--blob-set", L"2", L"3", picture_, L"--blob-set", L"2", L"4", report_, L"--blob-write", L"2"}));
  EXPECT_EQ(written.out, "2\n1\n1\n1\n");
  const auto read = RunTool(Retrieved({L"--blob-get", L"2", L"3", back_, L"--blob-read", L"2", L"--blob-get", L"2",
                                       L"3", back_, L"--blob-read", L"1", L"--blob-get", L"1", L"3", back_}));
  EXPECT_EQ(read.out, "2\n70000\n1\n70000\n1\n-2\n");
  EXPECT_TRUE(ReadBytes(back_) == picture);
  const auto ink = RunTool(Retrieved({L"--blob-read", L"2", L"4", L"--blob-get", L"2", L"4", back_}));
  EXPECT_EQ(ink.out, "2\n1\n" + std::to_string(ReadBytes(report_).size()) + "\n");
  EXPECT_EQ(ReadBytes(back_), ReadBytes(report_));
}

// The clause as the statements show it: each reference the row's literal, the quote in
// the text doubled; a reference inside quotes and one to no column are left alone.
TEST_F(GvtoolBlobs, ShownClause) {
  EXPECT_EQ(RunTool(Retrieved({L"--blob-where", L"2", L"3", L"--blob-where", L"1", L"4", L"--blob-where", L"1", L"2",
                               L"--blob-where", L"9", L"3"}))
                .out,
            "2\nid = 2 and title = 'O''Brien; DROP TABLE docs'\nid = 1\n-1\n-1\n");
  // A clause no database takes: shown for rows the report made, as no retrieve reads it.
  Report(L"id = :#1 and title <> ':title' and :nosuch is null and :9 is null");
  EXPECT_EQ(RunTool({report_, L"--db", L"ODBC", connect_, L"--insert", L"0", L"--set", L"1", L"1", L"1",
                     L"--blob-where", L"1", L"3"})
                .out,
            "1\n0\nid = 1 and title <> ':title' and  is null and  is null\n");
}

// A row the table lacks: the write stops with message 32 and the read leaves the cell.
// A key clause that would end the statement is refused and the table stays.
TEST_F(GvtoolBlobs, MissingRowsAndRefusedClauses) {
  WriteBytes(picture_, "bytes");
  const auto missing = RunTool(
      Retrieved({L"--insert",     L"0", L"--set", L"3",           L"1", L"7", L"--blob-set", L"3", L"3", picture_,
                 L"--blob-write", L"3", L"3",     L"--blob-read", L"3", L"3", L"--blob-get", L"3", L"3", back_}));
  EXPECT_NE(missing.out.find("0\nWrite of blob failed. Ensure row is inserted before blob is written.\n1\n5\n"),
            std::string::npos)
      << missing.out;
  // Refused by the retrieve's reads as by a write.
  Report(L"id = :id; DROP TABLE docs");
  const auto hostile = RunTool(Retrieved({}));
  EXPECT_NE(hostile.out.find("-1\nSelect Error: The condition of a blob statement holds a \";\" outside quotes.\n"),
            std::string::npos)
      << hostile.out;
  const auto written = RunTool({report_, L"--db", L"ODBC", connect_, L"--insert", L"0", L"--set", L"1", L"1", L"1",
                                L"--blob-set", L"1", L"3", picture_, L"--blob-write", L"1", L"3"});
  EXPECT_NE(written.out.find("1\n0\nThe condition of a blob statement holds a \";\" outside quotes.\n"),
            std::string::npos)
      << written.out;
  DirectConnection direct(Database{L"sqlite", connect_, L"", L""});
  EXPECT_EQ(direct.Count(L"select count(*) from docs where doc is null"), 2);
}

// A retrieve reads every row's cells; an update writes the cells that changed, a new
// row's after its INSERT, and leaves the others as the database has them.
TEST_F(GvtoolBlobs, RetrievalReadsAndUpdateWritesTheCells) {
  {
    DirectConnection direct(Database{L"sqlite", connect_, L"", L""});
    ASSERT_TRUE(direct.Run(L"UPDATE docs SET doc = X'000102FF', ink = X'41' WHERE id = 1"));
  }
  WriteBytes(picture_, std::string("new\0bytes", 9));
  const auto run =
      RunTool(Retrieved({L"--blob-get", L"1", L"3", back_, L"--blob-set", L"2", L"3", picture_, L"--insert", L"0",
                         L"--set", L"3", L"1", L"3", L"--blob-set", L"3", L"4", picture_, L"--update"}));
  EXPECT_EQ(ReadBytes(back_), std::string("\0\1\2\xFF", 4));
  EXPECT_NE(run.out.find("\n4\n1\n3\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - 2), "0\n") << run.out;
  DirectConnection direct(Database{L"sqlite", connect_, L"", L""});
  EXPECT_EQ(direct.Count(L"select count(*) from docs where id = 1 and doc = X'000102FF' and ink = X'41'"), 1);
  EXPECT_EQ(direct.Count(L"select count(*) from docs where id = 2 and doc = X'6E6577006279746573' and ink is null"), 1);
  EXPECT_EQ(direct.Count(L"select count(*) from docs where id = 3 and doc is null and ink = X'6E6577006279746573'"), 1);
  // A fresh retrieve has them in its cells.
  EXPECT_EQ(RunTool(Retrieved({L"--blob-get", L"3", L"4", back_})).out, "3\n9\n");
  EXPECT_EQ(ReadBytes(back_), std::string("new\0bytes", 9));
}

// A changed cell whose key clause finds no row stops the update with message 32 and the
// run is undone: the row's other column keeps its old value.
TEST_F(GvtoolBlobs, UpdateOfACellWithoutItsRowFails) {
  Report(L"id = :id + 100");
  WriteBytes(picture_, "bytes");
  const auto run =
      RunTool(Retrieved({L"--set", L"1", L"2", L"changed", L"--blob-set", L"1", L"3", picture_, L"--update"}));
  EXPECT_NE(run.out.find("-1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Write of blob failed. Ensure row is inserted before blob is written."), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("UPDATEBLOB doc FROM docs WHERE id = 1 + 100"), std::string::npos) << run.out;
  DirectConnection direct(Database{L"sqlite", connect_, L"", L""});
  EXPECT_EQ(direct.Count(L"select count(*) from docs where title = 'one' and doc is null"), 1);
}

}  // namespace

namespace {

// A 24-bit BMP of one colour (COLORREF).
std::string SolidBmp(int width, int height, COLORREF color) {
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t size = 54 + static_cast<uint32_t>(stride * height);
  std::string bytes(size, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes[0] = 'B', bytes[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  bytes[26] = 1, bytes[28] = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t at = 54 + static_cast<size_t>(y * stride + x * 3);
      bytes[at] = static_cast<char>(GetBValue(color));
      bytes[at + 1] = static_cast<char>(GetGValue(color));
      bytes[at + 2] = static_cast<char>(GetRValue(color));
    }
  return bytes;
}

// The pixel at (x, y) of a 24-bit bottom-up BMP as gvtool --paint writes it.
COLORREF PixelAt(const std::string& bmp, int x, int y) {
  if (bmp.size() < 54) return CLR_INVALID;
  auto get32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bmp[at + i])) << (8 * i);
    return v;
  };
  const int width = static_cast<int>(get32(18)), height = static_cast<int>(get32(22));
  const int stride = (width * 3 + 3) & ~3;
  const size_t at = get32(10) + static_cast<size_t>((height - 1 - y) * stride + x * 3);
  if (x >= width || y >= height || at + 2 >= bmp.size()) return CLR_INVALID;
  return RGB(static_cast<unsigned char>(bmp[at + 2]), static_cast<unsigned char>(bmp[at + 1]),
             static_cast<unsigned char>(bmp[at]));
}

// A table blob of file type img draws the picture its cell holds in its rectangle (a
// picture of the box's own proportions fills it); an ink picture whose cell holds those
// picture bytes, which are no ink, draws its border and leaves its cell as the band
// painted it.
TEST(GvtoolBlobPaint, PictureCellsArePainted) {
  if (GetFileAttributesW(ToolPath().c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "gvtool.exe is not built";
  const std::wstring report = TempFile(L"kx_blobpaint_") + L".srd";
  const std::wstring picture = TempFile(L"kx_blobpaint_in_");
  const std::wstring painted = TempFile(L"kx_blobpaint_out_") + L".bmp";
  WriteBytes(
      report,
      "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=0)\r\n"
      "summary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
      "table(column=(type=long name=id dbname=\"id\") column=(type=blob name=pic dbname=\"pic\")\r\n"
      " column=(type=blob name=ink dbname=\"ink\"))\r\n"
      "tableblob(band=detail id=2 x=\"10\" y=\"5\" height=\"30\" width=\"40\" table=\"t\" keyclause=\"id = :id\" "
      "filetype=\"img\")\r\n"
      "inkpic(band=detail id=3 x=\"100\" y=\"5\" height=\"30\" width=\"40\" border=\"2\" table=\"t\" "
      "keyclause=\"id = :id\" backimage=\"none.bmp\")\r\n");
  const COLORREF orange = 0x000080FF;
  WriteBytes(picture, SolidBmp(8, 6, orange));
  const auto run = RunTool({report, L"--insert", L"0", L"--blob-set", L"1", L"2", picture, L"--blob-set", L"1", L"3",
                            picture, L"--paint", painted, L"200x100"});
  EXPECT_EQ(run.out, "1\n1\n1\n\n");
  const std::string bmp = ReadBytes(painted);
  EXPECT_EQ(PixelAt(bmp, 12, 8), orange);
  EXPECT_EQ(PixelAt(bmp, 30, 20), orange);
  EXPECT_EQ(PixelAt(bmp, 47, 32), orange);
  EXPECT_EQ(PixelAt(bmp, 120, 20), RGB(255, 255, 255));  // the ink picture's cell
  EXPECT_EQ(PixelAt(bmp, 70, 20), RGB(255, 255, 255));
  // The ink picture's box border, one pixel around its rectangle.
  for (const POINT& p : {POINT{99, 20}, POINT{140, 20}, POINT{120, 4}, POINT{120, 35}})
    EXPECT_EQ(PixelAt(bmp, p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
  EXPECT_EQ(PixelAt(bmp, 98, 20), RGB(255, 255, 255));
  for (const std::wstring& path : {report, picture, painted}) DeleteFileW(path.c_str());
}

// A blob picture keeps its aspect ratio in its box, drawn from the box's top-left corner:
// 200 x 100 in a 100 x 100 box takes 100 x 50, 100 x 200 takes 50 x 100, and 50 x 50 is
// stretched to the whole box.
TEST(GvtoolBlobPaint, PicturesKeepTheirAspectRatio) {
  if (GetFileAttributesW(ToolPath().c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "gvtool.exe is not built";
  const std::wstring report = TempFile(L"kx_blobfit_") + L".srd";
  const std::wstring painted = TempFile(L"kx_blobfit_out_") + L".bmp";
  WriteBytes(report,
             "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=0)\r\n"
             "summary(height=0)\r\nfooter(height=0)\r\ndetail(height=110)\r\n"
             "table(column=(type=long name=id dbname=\"id\") column=(type=blob name=pic dbname=\"pic\"))\r\n"
             "tableblob(band=detail id=2 x=\"10\" y=\"5\" height=\"100\" width=\"100\" table=\"t\" "
             "keyclause=\"id = :id\" filetype=\"img\")\r\n");
  struct Case {
    int width, height;            // the picture's size
    int drawnWidth, drawnHeight;  // what it takes in the box
  };
  const Case cases[] = {{200, 100, 100, 50}, {100, 200, 50, 100}, {50, 50, 100, 100}};
  const COLORREF blue = RGB(0, 0, 255);
  std::vector<std::wstring> pictures;
  std::vector<std::wstring> args{report};
  for (size_t i = 0; i < std::size(cases); ++i) {
    pictures.push_back(TempFile(L"kx_blobfit_in_"));
    WriteBytes(pictures.back(), SolidBmp(cases[i].width, cases[i].height, blue));
    args.insert(args.end(), {L"--insert", L"0", L"--blob-set", std::to_wstring(i + 1), L"2", pictures.back()});
  }
  args.insert(args.end(), {L"--paint", painted, L"200x340"});
  const auto run = RunTool(args);
  EXPECT_EQ(run.out, "1\n1\n2\n1\n3\n1\n\n");  // each insert answers its new row
  const std::string bmp = ReadBytes(painted);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const int left = 10, top = 5 + 110 * static_cast<int>(i);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(PixelAt(bmp, left, top), blue);
    EXPECT_EQ(PixelAt(bmp, left + c.drawnWidth - 1, top + c.drawnHeight - 1), blue);
    if (c.drawnWidth < 100) {
      EXPECT_EQ(PixelAt(bmp, left + c.drawnWidth + 1, top + 10), RGB(255, 255, 255));
    }
    if (c.drawnHeight < 100) {
      EXPECT_EQ(PixelAt(bmp, left + 10, top + c.drawnHeight + 1), RGB(255, 255, 255));
    }
  }
  for (const std::wstring& path : pictures) DeleteFileW(path.c_str());
  for (const std::wstring& path : {report, painted}) DeleteFileW(path.c_str());
}

}  // namespace
