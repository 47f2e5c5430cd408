// kx_add_test: DATABASE
// Blob and ink cells through the report on SQLite and PostgreSQL (bytea), with gvtool as
// the host: a retrieve reads every row's cells whole (NULs, a cell past the 64 KB chunk,
// a null one), an update writes the changed cells, a new row's after its INSERT, and
// keeps the ink of a row whose other columns changed; a cell whose row the table lacks
// stops the write with message 32; key values that hold quotes and ";" are bound, not
// pasted into the statement.
#include "rowdata/tests/tool_fixture.h"

#include <string>

namespace {

using namespace tooltest;

class GvtoolBlobDatabases : public GvtoolTest {
 protected:
  void SetUp() override {
    GvtoolTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::wstring binary = IsPg() ? L"BYTEA" : L"BLOB";
    Table(
        {L"DROP TABLE IF EXISTS kx_docs",
         L"CREATE TABLE kx_docs (id INTEGER PRIMARY KEY, title VARCHAR(40), doc " + binary + L", ink " + binary + L")",
         L"INSERT INTO kx_docs (id, title) VALUES (1, 'one'), (2, 'O''Brien; DROP TABLE kx_docs'), (3, 'three')"});
    picture_ = TempFile(L"kx_blobdb_in_");
    back_ = TempFile(L"kx_blobdb_out_");
  }
  void TearDown() override {
    for (const std::wstring& path : {picture_, back_})
      if (!path.empty()) DeleteFileW(path.c_str());
    GvtoolTest::TearDown();
  }

  // The report: a table blob on doc selecting its row by id and title, an ink picture on
  // ink by id.
  static std::string Source(const char* clause = "id = :id and title = :title") {
    return std::string(
               "release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
               "table(column=(type=long update=yes key=yes name=id dbname=\"id\")\r\n"
               " column=(type=char(40) update=yes name=title dbname=\"title\")\r\n"
               " column=(type=blob name=doc dbname=\"kx_docs.doc\") column=(type=blob name=ink dbname=\"ink\")\r\n"
               " retrieve=\"select id, title from kx_docs order by id\" update=\"kx_docs\")\r\n"
               "tableblob(band=detail id=3 x=\"1\" y=\"1\" height=\"50\" width=\"80\" table=\"kx_docs\" keyclause=\"") +
           clause +
           "\" filetype=\"img\")\r\n"
           "inkpic(band=detail id=4 name=pad x=\"90\" y=\"1\" height=\"50\" width=\"80\" table=\"kx_docs\" "
           "keyclause=\"id = :#1\" backimage=\"pad.bmp\")\r\n";
  }

  // The bytes as an SQL literal of the database's kind.
  std::wstring Literal(const std::string& hex) const {
    const std::wstring wide(hex.begin(), hex.end());
    return IsPg() ? L"decode('" + wide + L"', 'hex')" : L"X'" + wide + L"'";
  }
  std::wstring SetHex(const wchar_t* column, int id, const std::string& hex) const {
    return L"UPDATE kx_docs SET " + std::wstring(column) + L" = " + Literal(hex) + L" WHERE id = " +
           std::to_wstring(id);
  }
  // id|doc|ink of every row: "-" for a null, the bytes in hexadecimal, or "#" and the
  // length for a cell over 64 bytes.
  std::wstring Cells() {
    auto of = [&](const std::wstring& column) {
      const std::wstring hex = IsPg() ? L"upper(encode(" + column + L", 'hex'))" : L"hex(" + column + L")";
      return L"CASE WHEN " + column + L" IS NULL THEN '-' WHEN length(" + column + L") > 64 THEN '#' || length(" +
             column + L") ELSE " + hex + L" END";
    };
    return Join(rows_->Query(L"SELECT id, " + of(L"doc") + L", " + of(L"ink") + L" FROM kx_docs ORDER BY id"));
  }
  // Whether row `id`'s column holds exactly these bytes.
  bool Holds(const wchar_t* column, int id, const std::string& hex) {
    return Join(rows_->Query(L"SELECT id FROM kx_docs WHERE id = " + std::to_wstring(id) + L" AND " + column + L" = " +
                             Literal(hex))) == std::to_wstring(id) + L"\n";
  }

  std::wstring picture_, back_;
};

INSTANTIATE_TEST_SUITE_P(Databases, GvtoolBlobDatabases, ::testing::Values(L"sqlite", L"postgresql"),
                         [](const auto& info) { return Narrow(info.param); });

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

std::string ReadFileBytes(const std::wstring& path) {
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return "<missing>";
  std::string bytes;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  fclose(f);
  return bytes;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// Cells as the database holds them come whole into the report at the retrieve, and an
// update writes back only what changed: row 1's ink stays while its title changes, row
// 2's doc is replaced, row 3's ink is stored by the host (slot 107), the new row 4 gets
// its ink after its INSERT.
TEST_P(GvtoolBlobDatabases, RetrieveReadsAndUpdateWritesTheCells) {
  std::string large(70000, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 13 + (i >> 9));
  const std::string ink("KXIK\1\0\0\0", 8);
  Table({SetHex(L"doc", 1, Hex(large)), SetHex(L"ink", 1, Hex(ink)), SetHex(L"doc", 3, "00FF00")});
  const std::string out = Tool(Source(), {L"-r", L"--blob-get", L"1", L"3", back_, L"--ink-data", L"pad", L"1",
                                          picture_, L"--blob-get", L"2", L"3", back_ + L"x"});
  EXPECT_EQ(out, "3\n70000\n8\n-2\n") << out;
  EXPECT_TRUE(ReadFileBytes(back_) == large);
  EXPECT_EQ(ReadFileBytes(picture_), ink);

  const std::string replaced("new\0bytes\0", 10);
  WriteFileBytes(picture_, replaced);
  const std::string update =
      Tool(Source(), {L"-r",    L"--set",    L"1",     L"title",     L"uno", L"--blob-set", L"2",     L"3",
                      picture_, L"--insert", L"0",     L"--set",     L"4",   L"1",          L"4",     L"--blob-set",
                      L"4",     L"4",        picture_, L"--ink-set", L"pad", L"3",          picture_, L"-u"});
  EXPECT_EQ(update.substr(update.size() - 3), "\n0\n") << update;
  EXPECT_EQ(Cells(),
            L"1|#70000|4B58494B01000000\n2|6E657700627974657300|-\n3|00FF00|6E657700627974657300\n4|-|"
            L"6E657700627974657300\n");
  EXPECT_TRUE(Holds(L"doc", 1, Hex(large)));
  EXPECT_EQ(Join(rows_->Query(L"SELECT title FROM kx_docs WHERE id = 1")), L"uno\n");
}

// A cell whose row the table lacks: the write stops with message 32 and the table keeps
// its rows as they were; a clause that would end the statement is refused.
TEST_P(GvtoolBlobDatabases, MissingRowsAndRefusedClauses) {
  WriteFileBytes(picture_, "bytes");
  const std::string missing = Tool(Source(), {L"-r", L"--insert", L"0", L"--set", L"4", L"1", L"9", L"--blob-set", L"4",
                                              L"4", picture_, L"--blob-write", L"4", L"4"});
  EXPECT_NE(missing.find("0\nWrite of blob failed. Ensure row is inserted before blob is written.\n"),
            std::string::npos)
      << missing;
  const std::string refused = Tool(Source("id = :id; DROP TABLE kx_docs"),
                                   {L"-r", L"--blob-set", L"1", L"3", picture_, L"--blob-write", L"1", L"3"});
  EXPECT_NE(refused.find("The condition of a blob statement holds a \";\" outside quotes."), std::string::npos)
      << refused;
  EXPECT_EQ(Cells(), L"1|-|-\n2|-|-\n3|-|-\n");
}

// The title of row 2 holds a quote and a ";": bound as a value, it selects its row and
// the write lands there and nowhere else.
TEST_P(GvtoolBlobDatabases, KeyValuesAreBound) {
  WriteFileBytes(picture_, std::string("\x01\x02", 2));
  const std::string out = Tool(
      Source(), {L"-r", L"--blob-where", L"2", L"3", L"--blob-set", L"2", L"3", picture_, L"--blob-write", L"2", L"3"});
  EXPECT_EQ(out, "3\nid = 2 and title = 'O''Brien; DROP TABLE kx_docs'\n1\n1\n") << out;
  EXPECT_EQ(Cells(), L"1|-|-\n2|0102|-\n3|-|-\n");
}

// Titles that would end, comment out or widen a statement pasted together: each row's
// write, selected by its title alone, lands in that row and no other, and the table
// keeps its rows.
TEST_P(GvtoolBlobDatabases, HostileKeyValuesSelectOnlyTheirRow) {
  const wchar_t* titles[] = {
      L"x' OR '1'='1", L"'); DROP TABLE kx_docs; --", L"a -- b", L"/* c */ d", L"back\\slash\\'",
      L"%_*?",         L"\u00e9t\u00e9 \u4e2d",       L"'';;''",
  };
  std::vector<std::wstring> statements = {L"DELETE FROM kx_docs"};
  for (size_t i = 0; i < std::size(titles); ++i) {
    std::wstring quoted;
    for (const wchar_t* c = titles[i]; *c; ++c) quoted += *c == L'\'' ? L"''" : std::wstring(1, *c);
    statements.push_back(L"INSERT INTO kx_docs (id, title) VALUES (" + std::to_wstring(i + 1) + L", '" + quoted +
                         L"')");
  }
  Table(statements);
  std::vector<std::wstring> ops = {L"-r"};
  std::string expected = std::to_string(std::size(titles)) + "\n";
  std::wstring cells;
  for (size_t i = 0; i < std::size(titles); ++i) {
    const std::wstring file = picture_ + L"." + std::to_wstring(i);
    WriteFileBytes(file, std::string(1, static_cast<char>(0xA0 + i)));
    const std::wstring row = std::to_wstring(i + 1);
    ops.insert(ops.end(), {L"--blob-set", row, L"3", file, L"--blob-write", row, L"3"});
    expected += "1\n1\n";
    wchar_t hex[8];
    swprintf(hex, 8, L"%02X", 0xA0 + static_cast<int>(i));
    cells += row + L"|" + hex + L"|-\n";
  }
  const std::string out = Tool(Source("title = :title"), ops);
  for (size_t i = 0; i < std::size(titles); ++i) DeleteFileW((picture_ + L"." + std::to_wstring(i)).c_str());
  EXPECT_EQ(out, expected);
  EXPECT_EQ(Cells(), cells);
}

}  // namespace
