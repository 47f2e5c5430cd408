// kx_add_test: OLESERVER
// gvtool as a host of OLE objects in a table blob's cells: a new object of the table
// blob's class, made only when the host allows that class, stored in a cell as its
// compound file (read back here with the system's compound-file reader), and what a cell
// holds described from its bytes, also in a fresh process that was handed only the bytes.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdio.h>

#include <string>

#include "kxsupport/process.h"
#include "ole/tests/ole_test_server.h"

namespace {

const CLSID kDrawingClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD1}};

// A report whose table blob names the class of its objects with `naming` (its oleclass or
// its template).
std::string Report(const std::string& naming) {
  return "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=0)\r\n"
         "summary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
         "table(column=(type=long name=id dbname=\"id\") column=(type=blob name=doc dbname=\"doc\"))\r\n"
         "tableblob(band=detail id=2 x=\"1\" y=\"1\" height=\"50\" width=\"80\" table=\"t\" keyclause=\"id = :id\" "
         "clientname=\"kx\" " +
         naming + ")\r\n";
}
const std::string kReport = Report("oleclass=\"KxTest.Drawing\"");

void WriteText(const std::wstring& path, const std::string& text) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

class OleBlobTool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(&server_); }
  static void TearDownTestSuite() { UnregisterTestServer(server_); }
  void SetUp() override {
    report_ = TempPath(L"kx_ole_blob.srd");
    cell_ = TempPath(L"kx_ole_blob.cell");
    WriteText(report_, kReport);
    DeleteFileW(cell_.c_str());
  }
  void TearDown() override {
    DeleteFileW(report_.c_str());
    DeleteFileW(cell_.c_str());
  }
  static inline HMODULE server_ = nullptr;
  std::wstring report_, cell_;
};

TEST_F(OleBlobTool, ANewObjectIsKeptInItsCellAsItsCompoundFile) {
  const std::wstring tool = kxsupport::ProgramDir() + L"gvtool.exe";
  const auto run = kxsupport::RunProcess(tool, {report_,
                                                L"--ole-allow",
                                                L"KxTest.Drawing",
                                                L"--insert",
                                                L"0",
                                                L"--blob-info",
                                                L"1",
                                                L"2",
                                                L"--blob-insert",
                                                L"1",
                                                L"2",
                                                L"--blob-info",
                                                L"1",
                                                L"2",
                                                L"--blob-get",
                                                L"1",
                                                L"2",
                                                cell_,
                                                L"--blob-insert",
                                                L"2",
                                                L"2",
                                                L"--blob-insert",
                                                L"1",
                                                L"1",
                                                L"--blob-info",
                                                L"1",
                                                L"1"});
  const std::string lines = run.out;
  const size_t got = lines.find("\n", lines.find("KX Test Drawing"));
  ASSERT_NE(got, std::string::npos) << lines;
  EXPECT_EQ(lines.substr(0, got + 1), "1\n1\n-\n0\n1\t0\t0\tKX Test Drawing\n") << lines;
  EXPECT_EQ(lines.substr(lines.find("\n", got + 1) + 1), "-1\n-1\n-1\n") << lines;

  // The cell holds the drawing's compound file: its class and its colour.
  ASSERT_EQ(StgIsStorageFile(cell_.c_str()), S_OK);
  IStorage* storage = nullptr;
  ASSERT_EQ(StgOpenStorage(cell_.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage), S_OK);
  CLSID stored = CLSID_NULL;
  EXPECT_EQ(ReadClassStg(storage, &stored), S_OK);
  EXPECT_TRUE(IsEqualCLSID(stored, kDrawingClass));
  IStream* contents = nullptr;
  ASSERT_EQ(storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &contents), S_OK);
  BYTE colour[4] = {};
  ULONG read = 0;
  contents->Read(colour, 4, &read);
  EXPECT_EQ(read, 4u);
  EXPECT_EQ(colour[0] | (colour[1] << 8) | (colour[2] << 16), 0x0080FF);
  contents->Release();
  storage->Release();

  // A fresh process handed the bytes only describes the same object; bytes that are no
  // compound file hold none.
  const auto again =
      kxsupport::RunProcess(tool, {report_, L"--insert", L"0", L"--blob-set", L"1", L"2", cell_, L"--blob-info", L"1",
                                   L"2", L"--blob-set", L"1", L"2", report_, L"--blob-info", L"1", L"2"});
  EXPECT_EQ(again.out, "1\n1\n1\t0\t0\tKX Test Drawing\n1\n-\n");
}

// The class of a new cell object comes from the report's stored data (the table blob's OLE
// class, or its template: a class, or a compound file naming one): the host's allow list
// decides whether it is made, as it does for drawing and activating a cell.
TEST_F(OleBlobTool, ANewObjectIsMadeOnlyOfAClassTheHostAllows) {
  const std::wstring tool = kxsupport::ProgramDir() + L"gvtool.exe";
  const std::wstring stored = TempPath(L"kx_ole_blob_template.stg");
  IStorage* storage = nullptr;
  ASSERT_EQ(StgCreateDocfile(stored.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage), S_OK);
  ASSERT_EQ(WriteClassStg(storage, kDrawingClass), S_OK);
  IStream* stream = nullptr;
  ASSERT_EQ(storage->CreateStream(L"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
  const BYTE colour[4] = {0x33, 0x22, 0x11, 0x00};
  stream->Write(colour, 4, nullptr);
  stream->Release();
  storage->Release();
  const std::string file(stored.begin(), stored.end());
  const std::string namings[] = {
      "oleclass=\"KxTest.Drawing\"",
      "template=\"KxTest.Drawing\"",
      "oleclass=\"{6B1F3A10-2C4D-4E5F-9A01-0000000000D1}\"",
      "template=\"" + file + "\"",
  };
  for (const std::string& naming : namings) {
    SCOPED_TRACE(naming);
    WriteText(report_, Report(naming));
    // Nothing allowed, another class allowed, then the drawing's class allowed.
    const auto run = kxsupport::RunProcess(tool, {report_,
                                                  L"--insert",
                                                  L"0",
                                                  L"--blob-insert",
                                                  L"1",
                                                  L"2",
                                                  L"--blob-info",
                                                  L"1",
                                                  L"2",
                                                  L"--ole-allow",
                                                  L"KxTest.Link",
                                                  L"--blob-insert",
                                                  L"1",
                                                  L"2",
                                                  L"--blob-info",
                                                  L"1",
                                                  L"2",
                                                  L"--ole-allow",
                                                  L"KxTest.Drawing",
                                                  L"--blob-insert",
                                                  L"1",
                                                  L"2",
                                                  L"--blob-info",
                                                  L"1",
                                                  L"2"});
    EXPECT_EQ(run.out, "1\n-6301\n-\n1\n-6301\n-\n1\n0\n1\t0\t0\tKX Test Drawing\n");
  }
  DeleteFileW(stored.c_str());
}

}  // namespace
