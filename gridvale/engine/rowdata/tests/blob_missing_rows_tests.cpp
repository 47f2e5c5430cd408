// kx_add_test: DATABASE
// Blob and ink cells of rows the table lacks and of rows whose other cells change, on
// SQLite and PostgreSQL (bytea), with gvtool as the host: reading a row the table does
// not have finds no data and leaves the cells null; writing its table-blob or its ink
// cell stops with message 32 and changes no row; replacing one row's document, or
// changing its title, keeps the ink it holds byte for byte.
#include "rowdata/tests/tool_fixture.h"

#include <string>

namespace {

using namespace tooltest;

const char kMessage32[] = "Write of blob failed. Ensure row is inserted before blob is written.";

class GvtoolBlobMissingRows : public GvtoolTest {
 protected:
  void SetUp() override {
    GvtoolTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::wstring binary = IsPg() ? L"BYTEA" : L"BLOB";
    const std::wstring ink = IsPg() ? L"decode('4B58494B0100010000FF', 'hex')" : L"X'4B58494B0100010000FF'";
    Table(
        {L"DROP TABLE IF EXISTS kx_pads",
         L"CREATE TABLE kx_pads (id INTEGER PRIMARY KEY, title VARCHAR(40), doc " + binary + L", ink " + binary + L")",
         L"INSERT INTO kx_pads (id, title, ink) VALUES (1, 'one', " + ink + L"), (2, 'two', NULL)"});
    file_ = TempFile(L"kx_blobmiss_in_");
    back_ = TempFile(L"kx_blobmiss_out_");
  }
  void TearDown() override {
    for (const std::wstring& path : {file_, back_})
      if (!path.empty()) DeleteFileW(path.c_str());
    GvtoolTest::TearDown();
  }

  static std::string Source() {
    return "release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
           "table(column=(type=long update=yes key=yes name=id dbname=\"id\")\r\n"
           " column=(type=char(40) update=yes name=title dbname=\"title\")\r\n"
           " column=(type=blob name=doc dbname=\"doc\") column=(type=blob name=ink dbname=\"ink\")\r\n"
           " retrieve=\"select id, title from kx_pads order by id\" update=\"kx_pads\")\r\n"
           "tableblob(band=detail id=3 x=\"1\" y=\"1\" height=\"50\" width=\"80\" table=\"kx_pads\" "
           "keyclause=\"id = :id\" filetype=\"img\")\r\n"
           "inkpic(band=detail id=4 name=pad x=\"90\" y=\"1\" height=\"50\" width=\"80\" table=\"kx_pads\" "
           "keyclause=\"id = :id\" backimage=\"pad.bmp\")\r\n";
  }

  // id|title|doc|ink of every row, the blobs in hexadecimal or "-" for a null.
  std::wstring Rows() {
    auto hex = [&](const wchar_t* column) {
      const std::wstring c = column;
      return L"CASE WHEN " + c + L" IS NULL THEN '-' ELSE " +
             (IsPg() ? L"upper(encode(" + c + L", 'hex'))" : L"hex(" + c + L")") + L" END";
    };
    return Join(rows_->Query(L"SELECT id, title, " + hex(L"doc") + L", " + hex(L"ink") + L" FROM kx_pads ORDER BY id"));
  }

  void Write(const std::string& bytes) {
    FILE* f = _wfopen(file_.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }

  std::wstring file_, back_;
};

INSTANTIATE_TEST_SUITE_P(Databases, GvtoolBlobMissingRows, ::testing::Values(L"sqlite", L"postgresql"),
                         [](const auto& info) { return Narrow(info.param); });

const wchar_t kBefore[] = L"1|one|-|4B58494B0100010000FF\n2|two|-|-\n";

// Row 3 lives in the report only: its read finds nothing and leaves both cells null;
// each write, of the document and of the ink, stops with message 32.
TEST_P(GvtoolBlobMissingRows, ARowTheTableLacksIsReadAsNullAndRefusesItsWrites) {
  Write("bytes");
  const std::string out = Tool(Source(), {L"-r",
                                          L"--insert",
                                          L"0",
                                          L"--set",
                                          L"3",
                                          L"1",
                                          L"3",
                                          L"--blob-read",
                                          L"3",
                                          L"--blob-get",
                                          L"3",
                                          L"3",
                                          back_,
                                          L"--blob-get",
                                          L"3",
                                          L"4",
                                          back_,
                                          L"--blob-set",
                                          L"3",
                                          L"3",
                                          file_,
                                          L"--blob-write",
                                          L"3",
                                          L"3",
                                          L"--ink-set",
                                          L"pad",
                                          L"3",
                                          file_,
                                          L"--blob-write",
                                          L"3",
                                          L"4"});
  EXPECT_EQ(out, std::string("2\n3\n0\n1\n-2\n-2\n1\n0\n") + kMessage32 + "\n1\n0\n" + kMessage32 + "\n") << out;
  EXPECT_EQ(Rows(), kBefore);
}

// The ink of row 1 stays as it was when the row's document is replaced and its title
// changed by an update.
TEST_P(GvtoolBlobMissingRows, AnUpdateOfTheOtherCellsKeepsTheInk) {
  Write(std::string("\x00\x01\x02", 3));
  const std::string out = Tool(Source(), {L"-r", L"--blob-read", L"1", L"--blob-set", L"1", L"3", file_, L"--set", L"1",
                                          L"2", L"uno", L"-u", L"--ink-data", L"pad", L"1", back_});
  EXPECT_EQ(out, "2\n1\n1\n0\n0\n10\n") << out;
  EXPECT_EQ(Rows(), L"1|uno|000102|4B58494B0100010000FF\n2|two|-|-\n");
}

}  // namespace
