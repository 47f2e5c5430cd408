// kx_add_test: OLESERVER
// gvtool as a host of OLE objects in a table blob's cells: a new object of the table
// blob's class stored in a cell as its compound file (read back here with the system's
// compound-file reader), and what a cell holds described from its bytes, also in a fresh
// process that was handed only the bytes.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdio.h>

#include <string>

#include "kxsupport/process.h"
#include "ole/tests/ole_test_server.h"

namespace {

const CLSID kDrawingClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD1}};

const char kReport[] =
    "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=0)\r\n"
    "summary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
    "table(column=(type=long name=id dbname=\"id\") column=(type=blob name=doc dbname=\"doc\"))\r\n"
    "tableblob(band=detail id=2 x=\"1\" y=\"1\" height=\"50\" width=\"80\" table=\"t\" keyclause=\"id = :id\" "
    "clientname=\"kx\" oleclass=\"KxTest.Drawing\")\r\n";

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
    FILE* f = _wfopen(report_.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(kReport, 1, sizeof kReport - 1, f);
    fclose(f);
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
  EXPECT_EQ(lines.substr(0, got + 1), "1\n-\n0\n1\t0\t0\tKX Test Drawing\n") << lines;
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

}  // namespace
